// A hidden SDL window with an OpenGL ES 3 context, current on the calling thread, for tests that
// render through the real device and read the pixels back. With SDL_VIDEODRIVER=offscreen (set
// for every test) no display is needed. One per test; main thread only.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace GAME::Testing {

/// The GL driver is loaded with the first context and unloaded with the last, taking with it
/// the globals through which it still reaches its blocks; the leak check at exit would report
/// them as lost. Under the address sanitizer every library loaded by the time of the first call
/// stays to the end. GLContext calls it; so does anything else that opens a GL window.
void KeepGLDriverResident();

class GLContext {
public:
    GLContext(int width = 256, int height = 256);
    ~GLContext();
    GLContext(const GLContext&) = delete;
    GLContext& operator=(const GLContext&) = delete;

    /// False (with the reason in Error) when no window or context could be made.
    bool IsValid() const { return context_ != nullptr; }
    const std::string& Error() const { return error_; }
    SDL_Window* Window() const { return window_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

    /// The RGBA pixel at (x, y) of the bound framebuffer, y counted from the top.
    std::array<uint8_t, 4> Pixel(int x, int y) const;
    /// The RGBA pixel at (x, y) of a bound target of that height, y counted from the top.
    static std::array<uint8_t, 4> TargetPixel(int x, int y, int targetHeight);
    /// The whole framebuffer, rows from the top.
    std::vector<uint8_t> ReadAll() const;
    /// The GL error flag (0 when none), cleared by reading.
    static unsigned GLError();

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    int width_;
    int height_;
    std::string error_;
};

/// Writes RGBA rows (top first) as a PNG file into build/<preset>/screenshots/; answers the path.
std::string SaveScreenshot(const std::string& name, int width, int height, const std::vector<uint8_t>& rgba);

} // namespace GAME::Testing
