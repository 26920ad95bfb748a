// What the address sanitizer's runtime is told before it reads ASAN_OPTIONS, so that a test
// program started by hand runs as it does under CTest's sanitize preset (whose options say the
// same and, coming later, win).
//
// GCC 12's leak checker follows the thread-local blocks that __tls_get_addr hands out for
// libraries loaded at run time and scans them at exit. When such a block does not lie in the
// static TLS area, it guesses the block's size from a header it expects 16 bytes before any
// block whose address is 16 past a page boundary. Mesa's driver, loaded with the GL context,
// gets its block of 24 bytes from malloc, that is from the sanitizer's own heap; whenever that
// block happens to land at such an address, the "header" read is the sanitizer's chunk header,
// and the exit scan walks a range such as 0x344e-0x1800004550 and dies ("Tracer caught signal
// 11"). The blocks stay reachable through glibc's own table of them, which lies in the static
// TLS area and is scanned anyway, so leaving them out of the roots hides no leak.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}
#endif
