// What every test that draws on the GL device runs under, set by the test executable
// itself so that a run by hand and a run by CTest see the same:
// - Mesa's software rasteriser, also on a machine with a GPU, so that pixels match;
// - leaks looked for, leaving out only what Mesa's drivers keep for the process;
//   the sanitizer's tracking of dynamic TLS is off, as its guess of the C library's
//   TLS layout can misread a block of Mesa's and crash the leak check at exit.

#include <cstdlib>

namespace {

[[maybe_unused]] const bool s_bSoftware = [] {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    setenv("GALLIUM_DRIVER", "llvmpipe", 1);
    setenv("TOLVAR_NO_MESSAGEBOX", "1", 1);
    return true;
}();

} // namespace

extern "C" const char* __asan_default_options()
{
    return "handle_segv=0:handle_sigfpe=0:handle_sigill=0:handle_sigbus=0:detect_leaks=1:intercept_tls_get_addr=0";
}

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:swrast_dri.so\n"
           "leak:libgallium\n"
           "leak:libLLVM\n"
           "leak:libEGL_mesa.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:libglapi.so\n"
           "leak:libEGL.so\n"
           "leak:libGLdispatch.so\n"
           "leak:libdrm\n";
}
