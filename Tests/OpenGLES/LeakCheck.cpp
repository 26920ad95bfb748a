// The GL driver (Mesa's software rasteriser) keeps blocks from its worker threads and generated
// code until the process ends, which the leak checker cannot tell from lost ones, as their call
// stacks run through code it has no module for. This program therefore runs without the leak
// check at exit; the address and undefined-behaviour checks stay on.
#if defined(__SANITIZE_ADDRESS__)
extern "C" int __lsan_is_turned_off() {
    return 1;
}
#endif
