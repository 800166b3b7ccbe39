/*
 * Builds GL programs from GLSL text and makes them current for draws, with the thread context
 * remembering which one is in use. CompileShader and LinkProgram return a GL name, or 0 with the
 * driver's log in the error string. SetSamplerUnits runs once on a new program, before UseForDraw
 * is told it was just built.
 */
#include "platform/gfx/GlShaders.h"

#include "platform/gfx/GlCore.h"

namespace platform::gfx::gl {

GLuint CompileShader(GLenum kind, const std::string& source, const std::string& what, std::string* error)
{
    const GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = "";
        glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
        *error = what + " does not compile: " + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

GLuint LinkProgram(GLuint vertex, GLuint fragment, const char* what, std::string* error)
{
    const GLuint name = glCreateProgram();
    glAttachShader(name, vertex);
    glAttachShader(name, fragment);
    glLinkProgram(name);
    GLint ok = 0;
    glGetProgramiv(name, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = "";
        glGetProgramInfoLog(name, sizeof(log), nullptr, log);
        *error = std::string(what) + " does not link: " + log;
        // The two shaders are not deleted on either path; they stay with the caller.
        glDeleteProgram(name);
        return 0;
    }
    return name;
}

void SetSamplerUnits(GLuint program, const char* prefix, uint32_t count)
{
    // glUniform1i writes to the program in use, so this one must be current first.
    glUseProgram(program);
    for (uint32_t i = 0; i < count; ++i)
        glUniform1i(glGetUniformLocation(program, (prefix + std::to_string(i)).c_str()), GLint(i));
}

bool UseForDraw(tThreadContext& context, GLuint program, bool justBuilt)
{
    // A failed build records 0, which equals no real program, so the next good program is bound
    // again.
    if (justBuilt)
        context.m_nProgram = program;
    if (!program)
        return false;
    if (context.m_nProgram != program) {
        glUseProgram(program);
        context.m_nProgram = program;
    }
    return true;
}

void DisableVertexAttributes()
{
    // Up to 16: a built-in program's declaration may have used the locations above 12.
    for (GLuint i = 0; i < 16; ++i)
        glDisableVertexAttribArray(i);
}

} // namespace platform::gfx::gl
