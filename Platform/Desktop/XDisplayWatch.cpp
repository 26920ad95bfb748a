// Kept apart from the rest of the platform: the X headers' macros clash with common names.
#include "Platform/Desktop/XDisplayWatch.h"

#include "Utility/Log.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <atomic>

namespace GAME {

namespace {

std::atomic<bool> gDisplayLost{false};
std::atomic<bool> gWindowGone{false};
Display* gWatched = nullptr;
XErrorHandler gOtherErrors = nullptr;

/// Xlib calls this first when a connection breaks; its answer is ignored.
int OnConnectionLost(Display* display) {
    if (display == gWatched && !gDisplayLost.exchange(true)) {
        Log(LogLevel::Error, "The window's display connection was lost: the hero is saved and the game ends.");
    }
    return 0;
}

/// Then this, in place of Xlib's exit: returning leaves the connection marked broken, and every
/// later call on it returns at once.
void OnConnectionLostExit(Display* /*display*/, void* /*userData*/) {}

/// Xlib calls this for a request of the connection that failed. A window destroyed by another
/// client (a window manager's close or destroy) leaves the connection standing, and every request
/// on the window or its drawable then fails: that ends the game as a lost display does. Other
/// failures go on to the handler that was there before.
int OnRequestFailed(Display* display, XErrorEvent* error) {
    if (display == gWatched && (error->error_code == BadWindow || error->error_code == BadDrawable)) {
        if (!gWindowGone.exchange(true)) {
            Log(LogLevel::Error, "The game's window was destroyed from outside: the hero is saved and the game ends.");
        }
        return 0;
    }
    return gOtherErrors != nullptr ? gOtherErrors(display, error) : 0;
}

} // namespace

void WatchXDisplay(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11 ||
        info.info.x11.display == nullptr) {
        return;
    }
    gWatched = info.info.x11.display;
    gDisplayLost = false;
    gWindowGone = false;
    XSetIOErrorHandler(&OnConnectionLost);
    if (XErrorHandler previous = XSetErrorHandler(&OnRequestFailed); previous != &OnRequestFailed) {
        gOtherErrors = previous;
    }
    XSetIOErrorExitHandler(gWatched, &OnConnectionLostExit, nullptr);
}

bool IsXDisplayLost() {
    return gDisplayLost.load();
}

bool IsXWindowGone() {
    return gWindowGone.load();
}

} // namespace GAME
