#pragma once
// What the generated fixed-function programs (GlProgram.h) and the named built-in
// programs (GlBuiltinPrograms.h) share: compiling, linking, sampler units, making a
// program current for a draw.
// Internal to the graphics layer.

#include <cstdint>
#include <epoxy/gl.h>
#include <string>

namespace platform::gfx::gl {

struct tThreadContext;

// The shader of the kind, or 0 with "<what> does not compile: <log>".
GLuint CompileShader(GLenum kind, const std::string& source, const std::string& what, std::string* error);
// The program of the two shaders, which it leaves to the caller, or 0 with
// "<what> does not link: <log>".
GLuint LinkProgram(GLuint vertex, GLuint fragment, const char* what, std::string* error);
// Makes the program current and points its samplers <prefix>0 to <prefix>count-1 at
// the units of their numbers.
void SetSamplerUnits(GLuint program, const char* prefix, uint32_t count);
// Makes the program (0 when it did not build) current for a draw; false for 0. One
// just built was made current while it set its sampler units.
bool UseForDraw(tThreadContext& context, GLuint program, bool justBuilt);
// Every attribute location a vertex format or a declaration may use off.
void DisableVertexAttributes();

} // namespace platform::gfx::gl
