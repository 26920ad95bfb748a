/*
 * Opens the program's window with its OpenGL contexts and turns SDL's focus and close events into
 * atomic flags. Open works in a fixed order: SDL, size, GL attributes, window, contexts, and last
 * the event filter. From then on AppEventFilter sees events before they are queued, runs the
 * translator and sets the flags, while PollAppEvents clears the queue of what would pile up. The
 * destructor unhooks the filter before it takes down an existing window, unless
 * AbandonToLostDisplay has already let go of it.
 */
#include "Main/App/Window.h"

#include "Engine/Core/Engine.h"
#include "Engine/Options/GameOptions.h"
#include "Utility/Platform/Device.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

namespace GAME {

namespace {

std::atomic<Window*> gWindow{nullptr};
// Atomic because the filter may load it on another thread than the one that sets it; while it is
// null, events pass untranslated.
std::atomic<EventTranslator> gTranslator{nullptr};

bool IsForeground(uint32_t type) {
    return type == SDL_APP_WILLENTERFOREGROUND || type == SDL_APP_DIDENTERFOREGROUND;
}
bool IsBackground(uint32_t type) {
    return type == SDL_APP_WILLENTERBACKGROUND || type == SDL_APP_DIDENTERBACKGROUND;
}

/// Drivers that draw into memory only.
bool IsHeadlessDriver(const char* driver) {
    return SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0;
}

/// Whether SDL_VIDEODRIVER (a name or a comma-separated list of names) names the driver.
bool WasAskedFor(const char* driver) {
    // SDL_GetHint also sees the environment variable of that name, so either way of asking counts.
    const char* requested = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (requested == nullptr) {
        return false;
    }
    std::string_view list = requested;
    // Takes one name off the front each round. For "x11,dummy" the first round compares "x11" and
    // leaves "dummy"; the second finds no comma, compares the rest whole and would end the loop
    // with an empty list.
    while (!list.empty()) {
        const size_t comma = list.find(',');
        const std::string name(list.substr(0, comma));
        if (SDL_strcasecmp(name.c_str(), driver) == 0) {
            return true;
        }
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    }
    return false;
}

} // namespace

Window::Window() {
    gWindow.store(this);
    ReportAppActivated();
}

Window::~Window() {
    Window* self = this;
    // Cleared only while it still names this window, so a window built later keeps its place.
    gWindow.compare_exchange_strong(self, nullptr);
    // The filter was given this object as its user data, so it must go before the object does, or
    // SDL would call into a destroyed window.
    if (window_ != nullptr) {
        SDL_SetEventFilter(nullptr, nullptr);
    }
    DestroyWindow();
}

void Window::AbandonToLostDisplay() {
    if (window_ != nullptr) {
        SDL_SetEventFilter(nullptr, nullptr);
    }
    // With the pointers null, DestroyWindow and the destructor find nothing to take down, and
    // SetSize, Center, SetVisible and Maximize do nothing.
    window_ = nullptr;
    contexts_ = {nullptr, nullptr};
}

void Window::DestroyWindow() {
    // Contexts go before the window they were made on. The loop takes references so that the nulls
    // land in the array, which makes a second call harmless.
    for (void*& context : contexts_) {
        if (context != nullptr) {
            SDL_GL_DeleteContext(context);
            context = nullptr;
        }
    }
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
}

void Window::SetEventTranslator(EventTranslator translator) {
    gTranslator.store(translator);
}

bool Window::Open(const std::string& title, int width, int height, const std::string& /*iconName*/, int mode) {
    // Open may be called again: what an earlier call made, even one that failed at a context, is
    // taken down first.
    DestroyWindow();
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO | SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) !=
        0) {
        // Without video there is no display to open a window on.
        error_ = std::string("no display: ") + SDL_GetError();
        return false;
    }
    // Asked after SDL_Init, since no driver is current before it.
    if (const char* driver = SDL_GetCurrentVideoDriver();
        driver != nullptr && IsHeadlessDriver(driver) && !WasAskedFor(driver)) {
        // SDL falls back on a driver that shows nothing when no display answers; a game running
        // unseen is no use to the player.
        error_ = std::string("no display: none could be opened (SDL fell back on its \"") + driver +
                 "\" driver; set SDL_VIDEODRIVER to it to run without one)";
        return false;
    }
    mode_ = mode;
    width_ = width;
    height_ = height;
    SDL_DisplayMode desktop{};
    // A failed query or a zero size counts as not knowing the desktop; the minimum and fallback
    // sizes are then used uncut.
    const bool knowsDesktop = SDL_GetDesktopDisplayMode(0, &desktop) == 0 && desktop.w > 0 && desktop.h > 0;
    if (mode == kModeFullscreen && knowsDesktop) {
        width_ = desktop.w;
        height_ = desktop.h;
    }
    // Below this the menus do not fit, and the player could not reach the options to mend it; a
    // display smaller still gets all of itself.
    const int minimumWidth =
        knowsDesktop ? std::min(GameOptions::kMinimumWidth, desktop.w) : GameOptions::kMinimumWidth;
    const int minimumHeight =
        knowsDesktop ? std::min(GameOptions::kMinimumHeight, desktop.h) : GameOptions::kMinimumHeight;
    // Were the minimum 1024 and the desktop 800 wide, the bound would be 800, and a request for
    // 640 would be raised to 800. The fullscreen size taken above stays as it is, since the bound
    // never exceeds a known desktop.
    width_ = std::max(width_, minimumWidth);
    height_ = std::max(height_, minimumHeight);

    // The attributes must be set before SDL_CreateWindow, because SDL chooses the window's pixel
    // format from them; the profile and version are used when the contexts are made.
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_SetHint("SDL_RENDER_DRIVER", "opengles2");
    SDL_SetHint("SDL_RENDER_SCALE_QUALITY", "linear");
    SDL_SetHint("SDL_FRAMEBUFFER_ACCELERATION", "1");
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);

    // Created hidden, so the sizing and centring below happen out of sight until SetVisible(true).
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width_, height_,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_INPUT_FOCUS | SDL_WINDOW_HIDDEN);
    const int fallbackWidth = knowsDesktop ? std::min(kFallbackWidth, desktop.w) : kFallbackWidth;
    const int fallbackHeight = knowsDesktop ? std::min(kFallbackHeight, desktop.h) : kFallbackHeight;
    // Tried again only when the fallback differs from the size that has just failed. On a 1920 x
    // 1080 desktop the fallback is 1024 x 768, on an 800 x 600 one it is 800 x 600.
    if (window_ == nullptr && (width_ != fallbackWidth || height_ != fallbackHeight)) {
        // A size the machine cannot give would fail every start: the window takes one it can,
        // for this run only, and the setting stays as the player wrote it.
        Engine::Log(Engine::kLogInfo, "A window of %d x %d cannot be made (%s); using %d x %d.", width_, height_,
                    std::string(SDL_GetError()), fallbackWidth, fallbackHeight);
        width_ = fallbackWidth;
        height_ = fallbackHeight;
        window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width_, height_,
                                   SDL_WINDOW_OPENGL | SDL_WINDOW_INPUT_FOCUS | SDL_WINDOW_HIDDEN);
    }
    if (window_ == nullptr) {
        error_ = std::string("the window could not be created: ") + SDL_GetError();
        return false;
    }
    SDL_SetWindowMinimumSize(window_, minimumWidth, minimumHeight);
    SDL_ShowCursor(SDL_DISABLE);
    SDL_SetWindowTitle(window_, title.c_str());
    // The window was created without a fullscreen flag, so this call is what puts it into the mode
    // asked for.
    SetSize(width_, height_, mode_);
    Center();

    // A failure here leaves the window and any context already made in place for DestroyWindow. On
    // success the last context is the current one on this thread.
    for (void*& context : contexts_) {
        context = SDL_GL_CreateContext(window_);
        if (context == nullptr) {
            Engine::Log(Engine::kLogError, "There was an error creating the OpenGL context!");
            error_ = std::string("no OpenGL ES 3.0 context: ") + SDL_GetError();
            return false;
        }
        SDL_GL_MakeCurrent(window_, context);
    }
    int drawableWidth = 0;
    int drawableHeight = 0;
    SDL_GL_GetDrawableSize(window_, &drawableWidth, &drawableHeight);

    // Comes last, so the filter is handed a window that is fully set up.
    SDL_SetEventFilter(&Window::AppEventFilter, this);
    return true;
}

void Window::SetSize(int width, int height, int mode) {
    if (window_ == nullptr) {
        return;
    }
    mode_ = mode;
    width_ = width;
    height_ = height;
    // Leaving fullscreen comes before the resize so that the size applies to the ordinary window.
    // On the way in the size is set first, and desktop fullscreen then covers the display whatever
    // that size is.
    if (mode == kModeFullscreen) {
        SDL_SetWindowSize(window_, width, height);
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        SDL_SetWindowFullscreen(window_, 0);
        SDL_SetWindowSize(window_, width, height);
    }
}

void Window::Center() {
    if (window_ != nullptr) {
        SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
}

void Window::SetVisible(bool visible) {
    if (window_ == nullptr) {
        return;
    }
    if (visible) {
        SDL_ShowWindow(window_);
    } else {
        SDL_HideWindow(window_);
    }
}

void Window::Maximize() {
    if (window_ != nullptr) {
        SDL_MaximizeWindow(window_);
    }
}

// Returning 0 drops the event and 1 queues it. This may run off the main thread, so the window
// members written here are atomics.
int Window::AppEventFilter(void* userData, SDL_Event* event) {
    auto* window = static_cast<Window*>(userData);
    // The translator runs first and may rewrite the event, so the type read below is the rewritten
    // one; an event it drops changes no flag.
    if (EventTranslator translator = gTranslator.load(); translator != nullptr && !translator(*event)) {
        return 0;
    }
    const uint32_t type = event->type;
    if (IsForeground(type)) {
        ReportAppActivated();
        // The release store pairs with the acquire load in HasFocus.
        window->focus_.store(true, std::memory_order_release);
        return 0;
    }
    if (IsBackground(type)) {
        Engine::Log(Engine::kLogInfo, "FOCUS LOST/HIDDEN");
        window->focus_.store(false, std::memory_order_release);
        return 0;
    }
    // The desktop's counterparts: keyboard focus of the window stands for the foreground.
    if (type == SDL_WINDOWEVENT) {
        if (event->window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
            ReportAppActivated();
            window->focus_.store(true, std::memory_order_release);
        } else if (event->window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            Engine::Log(Engine::kLogInfo, "FOCUS LOST/HIDDEN");
            window->focus_.store(false, std::memory_order_release);
        } else if (event->window.event == SDL_WINDOWEVENT_CLOSE) {
            window->RequestClose();
        }
        // Window events stay in the queue even after they are acted on; PollAppEvents flushes
        // them.
        return 1;
    }
    // A close may bring both a window event and a quit; asking twice only sets the same flag
    // again.
    if (type == SDL_QUIT) {
        window->RequestClose();
    }
    return 1;
}

bool Window::PollAppEvents() {
    // Pumping first sends newly gathered events through the filter, so the flushes below discard
    // only what it has already seen.
    SDL_PumpEvents();
    // The input device leaves in the queue what is not keyboard, mouse (with its wheel) or finger. The event
    // filter has already acted on quit and window events, and nothing reads the others yet; left
    // there they would fill SDL's queue, which then drops new touches and keys.
    SDL_FlushEvent(SDL_QUIT);
    SDL_FlushEvent(SDL_LOCALECHANGED);
    // This range also takes in SDL_WINDOWEVENT, which lies between the two.
    SDL_FlushEvents(SDL_DISPLAYEVENT, SDL_SYSWMEVENT);
    SDL_FlushEvents(SDL_CLIPBOARDUPDATE, SDL_CLIPBOARDUPDATE);
    SDL_FlushEvents(SDL_DROPFILE, SDL_DROPCOMPLETE);
    SDL_FlushEvents(SDL_AUDIODEVICEADDED, SDL_AUDIODEVICEREMOVED);
    SDL_FlushEvents(SDL_RENDER_TARGETS_RESET, SDL_RENDER_DEVICE_RESET);
    // Events of user types are discarded too, so a reader that runs after this call will not find
    // them.
    SDL_FlushEvents(SDL_USEREVENT, SDL_LASTEVENT);
    SDL_Event event;
    // The range holds the two background and the two foreground types. SDL_PeepEvents answers 0
    // for none and a negative number for an error, and both end the call.
    if (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_APP_WILLENTERBACKGROUND, SDL_APP_DIDENTERFOREGROUND) <= 0) {
        return true;
    }
    std::printf("sdlEvent.type: %d\n", static_cast<int>(event.type));
    if (IsForeground(event.type)) {
        ReportAppActivated();
        for (void* context : contexts_) {
            if (context != nullptr) {
                SDL_GL_MakeCurrent(window_, context);
            }
        }
        if (handler_ != nullptr) {
            Engine::Log(Engine::kLogInfo, "FOCUS GAINED/SHOWN");
            handler_->OnFocusGained();
        }
        focus_.store(true, std::memory_order_release);
    } else if (IsBackground(event.type)) {
        if (handler_ != nullptr) {
            Engine::Log(Engine::kLogInfo, "FOCUS LOST/HIDDEN");
            handler_->OnFocusLost();
        }
        focus_.store(false, std::memory_order_release);
    }
    return true;
}

} // namespace GAME
