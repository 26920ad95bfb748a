// The process entry of the desktop program.
#include "Platform/Desktop/DesktopApp.h"

int main(int argc, char** argv) {
    return GAME::DesktopMain(argc, argv);
}

#if defined(__SANITIZE_ADDRESS__)
// Built with the address sanitizer, the leak check at exit leaves alone the thread-local blocks
// of libraries loaded at run time (the GL driver's): GCC 12's runtime guesses their size from a
// header that blocks taken from its own heap do not have, and its scan then crashes now and then
// (see Tests/Support/SanitizerOptions.cpp). ASAN_OPTIONS still overrides this.
extern "C" const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}
#endif
