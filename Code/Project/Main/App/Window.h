// The program's one SDL window with its OpenGL ES 3.0 contexts. It follows the application's
// focus (background and foreground, and on the desktop the window's keyboard focus) in a flag
// that the frame compares with its own, and keeps the close request of the window manager.
// Main thread, except the event filter, which SDL runs on the thread that pushes an event.
#pragma once

#include <array>
#include <atomic>
#include <string>

struct SDL_Window;
union SDL_Event;

namespace GAME {

/// Told of focus changes and fullscreen toggles; the Game is the one handler.
class WindowEventHandler {
public:
    virtual ~WindowEventHandler() = default;
    virtual void ToggleFullscreen() = 0;
    virtual void OnFocusLost() = 0;
    virtual void OnFocusGained() = 0;
};

/// Rewrites an event before it is queued (the desktop turns the mouse into fingers here);
/// answers false to drop it.
using EventTranslator = bool (*)(SDL_Event& event);

class Window {
public:
    static constexpr int kModeWindowed = 0;
    static constexpr int kModeFullscreen = 2;
    /// The size taken, cut to the display, when a window of the size asked for cannot be made.
    static constexpr int kFallbackWidth = 1024;
    static constexpr int kFallbackHeight = 768;

    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Creates the window and its two contexts. Fullscreen takes the desktop's size; a window
    /// keeps the size given, raised to the menus' minimum (the display's size where that is
    /// smaller). False, with the reason in GetError, when SDL's video, the window or a GL context
    /// cannot be made, or when SDL fell back on a driver that shows nothing without being asked.
    bool Open(const std::string& title, int width, int height, const std::string& iconName, int mode);
    void SetSize(int width, int height, int mode);
    void Center();
    void SetVisible(bool visible);
    void Maximize();
    void SetEventHandler(WindowEventHandler* handler) { handler_ = handler; }
    SDL_Window* GetSDLWindow() const { return window_; }
    bool HasFocus() const { return focus_.load(std::memory_order_acquire); }
    void RequestClose() { closeRequested_.store(true, std::memory_order_release); }
    bool IsCloseRequested() const { return closeRequested_.load(std::memory_order_acquire); }
    /// Takes a close request back: the game keeps running.
    void WithdrawClose() { closeRequested_.store(false, std::memory_order_release); }
    /// The display has gone from under the window: nothing of it can be taken down through the
    /// display any more (SDL would wait on it for ever), so the window and its contexts are left
    /// to the end of the process.
    void AbandonToLostDisplay();
    /// Flushes the kinds of event nothing reads, then handles at most one queued background or
    /// foreground event; always true. The event filter drops those events as it sets the focus
    /// flag, so they reach the game through HasFocus, which each frame compares with its own.
    bool PollAppEvents();
    const std::string& GetError() const { return error_; }
    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }

    /// Process-wide: applied by the event filter to every event before it is queued.
    static void SetEventTranslator(EventTranslator translator);

    /// SDL's event filter: runs the translator, follows focus and the close request, and drops
    /// the background and foreground events once the focus flag has taken them.
    static int AppEventFilter(void* userData, SDL_Event* event);

private:
    /// The contexts and then the window, when they exist.
    void DestroyWindow();

    std::atomic<bool> focus_{true};
    SDL_Window* window_ = nullptr;
    WindowEventHandler* handler_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    int mode_ = kModeWindowed;
    std::atomic<bool> closeRequested_{false};
    std::array<void*, 2> contexts_{nullptr, nullptr};
    std::string error_;
};

} // namespace GAME
