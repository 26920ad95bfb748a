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
Display* gWatched = nullptr;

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
    XSetIOErrorHandler(&OnConnectionLost);
    XSetIOErrorExitHandler(gWatched, &OnConnectionLostExit, nullptr);
}

bool IsXDisplayLost() {
    return gDisplayLost.load();
}

} // namespace GAME
