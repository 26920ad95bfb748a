// Closing a window from outside its program, as a window manager does. Kept apart from the tests:
// the X headers' macros clash with the test framework's names.
#include "Tests/Play/Window/WindowClose.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <functional>

namespace GAME::Testing {

namespace {

/// Calls the action for every top-level window of the display that takes a close request; how
/// many there were.
int ForEachClosableWindow(const std::string& display, const std::function<void(Display*, ::Window, Atom)>& action) {
    Display* x = XOpenDisplay(display.c_str());
    if (x == nullptr) {
        return 0;
    }
    const Atom deleteWindow = XInternAtom(x, "WM_DELETE_WINDOW", False);
    ::Window root = 0;
    ::Window parent = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    int found = 0;
    if (XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count) != 0) {
        for (unsigned i = 0; i < count; ++i) {
            Atom* offered = nullptr;
            int offeredCount = 0;
            if (XGetWMProtocols(x, children[i], &offered, &offeredCount) == 0) {
                continue;
            }
            const bool takes = std::find(offered, offered + offeredCount, deleteWindow) != offered + offeredCount;
            XFree(offered);
            if (!takes) {
                continue;
            }
            action(x, children[i], deleteWindow);
            ++found;
        }
        XFree(children);
    }
    XFlush(x);
    XCloseDisplay(x);
    return found;
}

} // namespace

int AskWindowsToClose(const std::string& display) {
    return ForEachClosableWindow(display, [](Display* x, ::Window window, Atom deleteWindow) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(deleteWindow);
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(x, window, False, NoEventMask, &event);
    });
}

int KillWindowClients(const std::string& display) {
    return ForEachClosableWindow(display,
                                 [](Display* x, ::Window window, Atom /*deleteWindow*/) { XKillClient(x, window); });
}

int DestroyWindows(const std::string& display) {
    return ForEachClosableWindow(display,
                                 [](Display* x, ::Window window, Atom /*deleteWindow*/) { XDestroyWindow(x, window); });
}

} // namespace GAME::Testing
