// The GL and EGL entries of libepoxy that the device calls, reached through libepoxy
// loaded when the first device opens: a process that opens none (a dedicated server)
// maps no GL, EGL or dispatch library at all.
// - Each entry is a pointer of the device's own under libepoxy's name, copied from
//   libepoxy's dispatch pointer of that name; libepoxy's pointers start at stubs that
//   resolve the real function on their first call, so the copies stay good.
// - An entry added to the device's code must be added to the list below; the link
//   fails until it is.

#include "platform/gfx/GlLoader.h"

#include <dlfcn.h>
#include <epoxy/egl.h>
#include <epoxy/gl.h>
#include <mutex>

#include "platform/system/UncountedScope.h"

#define TOLVAR_EPOXY_ENTRIES(X) \
    X(eglBindAPI) X(eglCreateContext) X(eglDestroyContext) X(eglGetCurrentContext) \
    X(eglGetProcAddress) X(eglInitialize) X(eglMakeCurrent) X(eglQueryAPI) \
    X(glActiveTexture) X(glAttachShader) X(glBindBuffer) X(glBindFramebuffer) \
    X(glBindRenderbuffer) X(glBindSampler) X(glBindTexture) X(glBindVertexArray) \
    X(glBlendFunc) X(glBlitFramebuffer) X(glBufferData) X(glCheckFramebufferStatus) \
    X(glClear) X(glClearColor) X(glClearDepth) X(glClearStencil) \
    X(glColorMask) X(glCompileShader) X(glCompressedTexImage2D) X(glCompressedTexSubImage2D) \
    X(glCreateProgram) X(glCreateShader) X(glCullFace) X(glDeleteBuffers) \
    X(glDeleteProgram) X(glDeleteRenderbuffers) X(glDeleteSamplers) X(glDeleteShader) \
    X(glDeleteTextures) X(glDepthFunc) X(glDepthMask) X(glDepthRange) \
    X(glDisable) X(glDisableVertexAttribArray) X(glDrawArrays) X(glDrawElements) \
    X(glDrawElementsBaseVertex) X(glEnable) X(glEnableVertexAttribArray) X(glFlush) \
    X(glFramebufferRenderbuffer) X(glFramebufferTexture2D) X(glFrontFace) X(glGenBuffers) \
    X(glGenFramebuffers) X(glGenRenderbuffers) X(glGenSamplers) X(glGenTextures) \
    X(glGenVertexArrays) X(glGetCompressedTexImage) X(glGetError) X(glGetIntegerv) \
    X(glGetProgramInfoLog) X(glGetProgramiv) X(glGetShaderInfoLog) X(glGetShaderiv) \
    X(glGetTexImage) X(glGetUniformLocation) X(glLinkProgram) X(glPixelStorei) \
    X(glPolygonMode) X(glPolygonOffset) X(glReadPixels) X(glRenderbufferStorage) \
    X(glSamplerParameteri) X(glScissor) X(glShaderSource) X(glStencilFunc) \
    X(glStencilMask) X(glStencilOp) X(glTexImage2D) X(glTexParameteri) \
    X(glTexSubImage2D) X(glUniform1i) X(glUniform1iv) X(glUniform2f) \
    X(glUniform2i) X(glUniform3fv) X(glUniform3i) X(glUniform3iv) \
    X(glUniform4f) X(glUniform4fv) X(glUniformMatrix4fv) X(glUseProgram) \
    X(glVertexAttrib3f) X(glVertexAttrib4f) X(glVertexAttribPointer) X(glViewport) \
    X(glBufferSubData) X(glFinish) X(glUniform1f) X(glUniform2fv) \
    X(glUniform3f) X(glUniformMatrix2fv) X(glGetFramebufferAttachmentParameteriv)

#define TOLVAR_EPOXY_DEFINE(name) decltype(epoxy_##name) epoxy_##name = nullptr;
TOLVAR_EPOXY_ENTRIES(TOLVAR_EPOXY_DEFINE)
#undef TOLVAR_EPOXY_DEFINE

namespace {

int (*s_pfnGlVersion)() = nullptr;

} // namespace

int epoxy_gl_version(void)
{
    return s_pfnGlVersion ? s_pfnGlVersion() : 0;
}

namespace platform::gfx::gl {

bool LoadEpoxy(std::string* error)
{
    // The library and what it loads stay for the whole run.
    const platform::UncountedScope libraryState;
    static std::once_flag once;
    static std::string failure = "libepoxy is not loaded";
    std::call_once(once, [] {
        void* library = dlopen("libepoxy.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            const char* why = dlerror();
            failure = std::string("libepoxy does not load: ") + (why ? why : "");
            return;
        }
        s_pfnGlVersion = reinterpret_cast<int (*)()>(dlsym(library, "epoxy_gl_version"));
        bool complete = s_pfnGlVersion != nullptr;
#define TOLVAR_EPOXY_LOAD(name)                                                            \
        if (void* at = dlsym(library, "epoxy_" #name))                                     \
            epoxy_##name = *static_cast<decltype(epoxy_##name)*>(at);                      \
        else                                                                               \
            complete = false;
        TOLVAR_EPOXY_ENTRIES(TOLVAR_EPOXY_LOAD)
#undef TOLVAR_EPOXY_LOAD
        failure = complete ? "" : "libepoxy lacks an entry the device calls";
    });
    *error = failure;
    return failure.empty();
}

} // namespace platform::gfx::gl
