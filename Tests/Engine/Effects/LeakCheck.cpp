// The effect tests draw through Mesa's software rasteriser, which keeps blocks of its worker
// threads and generated code until the process ends; the leak checker cannot tell them from lost
// ones, as their stacks run through code it has no module for. This program runs without the
// leak check at exit; the address and undefined-behaviour checks stay on.
#if defined(__SANITIZE_ADDRESS__)
extern "C" int __lsan_is_turned_off() {
    return 1;
}
#endif
