// Seeded random input of the kinds a player makes, fed to the program a play harness runs: mouse
// moves, presses and wheel turns, up to three fingers each down, moved and lifted in its own time,
// key presses and typed letters, spread over the whole window. The same seed gives the same
// events. Main thread only.
#pragma once

#include "Main/App/Game.h"
#include "Tests/Play/PlayHarness.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <random>

namespace GAME::Testing {

// Turns one seeded generator into SDL events and pushes them into the harness. A caller runs Frame
// once per frame; it decides how many events come, and Event picks the kind of each and fills it
// in. Two bit masks remember which mouse buttons and fingers are down, so a press follows only a
// release and a finger moves or lifts only after it went down. ReleaseHeld empties both masks
// before scripted steps take over. Construction touches no window, so the object can be made
// before the program starts, but pushing events needs the running game.
class RandomEvents {
public:
    RandomEvents(PlayHarness& play, uint32_t seed, int width, int height, SDL_TouchID device)
        : play_(play), random_(seed), width_(width), height_(height), device_(device) {}

    /// OSKAVARDEN_SOAK_SEED, else a seed from the clock.
    static uint32_t SeedFromEnvironment() {
        if (const char* seed = std::getenv("OSKAVARDEN_SOAK_SEED"); seed != nullptr && *seed != '\0') {
            // Text that does not begin with a number parses as 0, which is then used as a seed
            // like another.
            return static_cast<uint32_t>(std::strtoul(seed, nullptr, 10));
        }
        // The cast keeps the low 32 bits of the clock's tick count, the part that changes from run
        // to run.
        return static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count());
    }
    /// OSKAVARDEN_SOAK_MINUTES, the minutes of random input to play: one unless it says more.
    static int MinutesFromEnvironment() {
        if (const char* minutes = std::getenv("OSKAVARDEN_SOAK_MINUTES"); minutes != nullptr && *minutes != '\0') {
            // Zero, negative or non-numeric text also ends as 1, so a run has at least one minute.
            return std::max(1, std::atoi(minutes));
        }
        return 1;
    }

    // Both ends are included, and low must not exceed high. Each draw advances the shared
    // generator, so adding, removing or reordering calls changes what a given seed plays from
    // there on.
    int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

    /// The events of one frame: most frames none, else one to four.
    void Frame() {
        // One frame in four gets events, 2.5 of them on average, which makes about 0.6 events per
        // frame.
        const int events = Between(0, 3) == 0 ? Between(1, 4) : 0;
        for (int i = 0; i < events; ++i) {
            Event();
        }
    }

    /// One random event.
    void Event() {
        SDL_Event event{};
        // The point is drawn before the kind is known, even for keys, letters and the wheel, which
        // do not use it.
        const int x = Between(0, width_ - 1);
        const int y = Between(0, height_ - 1);
        // The number of cases sets the weights out of ten: fingers three, mouse moves two, mouse
        // buttons two, and keys, letters and the wheel one each.
        switch (Between(0, 9)) {
        case 0:
        case 1: {
            event.type = SDL_MOUSEMOTION;
            event.motion.windowID = Window();
            // Carrying the held buttons makes a move between press and release read as a drag.
            event.motion.state = mouseButtons_;
            event.motion.x = x;
            event.motion.y = y;
            break;
        }
        case 2:
        case 3: {
            const uint8_t button = Between(0, 3) == 0 ? SDL_BUTTON_RIGHT : SDL_BUTTON_LEFT;
            // A held button can only go up and a free one only down, so presses and releases
            // alternate for each button.
            const bool down = (mouseButtons_ & SDL_BUTTON(button)) == 0;
            mouseButtons_ = down ? mouseButtons_ | SDL_BUTTON(button) : mouseButtons_ & ~SDL_BUTTON(button);
            MouseButton(down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP, button, x, y);
            // MouseButton has already pushed its own event; breaking here would push the still
            // empty one as well.
            return;
        }
        case 4:
        case 5:
        case 6: {
            const int finger = Between(0, 2);
            const bool isDown = (fingers_ & (1u << finger)) != 0;
            // A finger that is down lifts one time in three and otherwise moves, so a touch
            // usually lasts a few events.
            event.type = !isDown ? SDL_FINGERDOWN : (Between(0, 2) == 0 ? SDL_FINGERUP : SDL_FINGERMOTION);
            fingers_ = event.type == SDL_FINGERDOWN ? fingers_ | (1u << finger)
                       : event.type == SDL_FINGERUP ? fingers_ & ~(1u << finger)
                                                    : fingers_;
            event.tfinger.touchId = device_;
            event.tfinger.fingerId = finger;
            // SDL gives touch positions as fractions of the window: x 512 in a width of 1024
            // becomes 0.5.
            event.tfinger.x = static_cast<float>(x) / static_cast<float>(width_);
            event.tfinger.y = static_cast<float>(y) / static_cast<float>(height_);
            event.tfinger.pressure = event.type == SDL_FINGERUP ? 0.0f : 1.0f;
            event.tfinger.windowID = Window();
            break;
        }
        case 7: {
            static constexpr SDL_Scancode kKeys[] = {
                SDL_SCANCODE_ESCAPE, SDL_SCANCODE_RETURN, SDL_SCANCODE_SPACE, SDL_SCANCODE_BACKSPACE, SDL_SCANCODE_TAB,
                SDL_SCANCODE_UP,     SDL_SCANCODE_DOWN,   SDL_SCANCODE_LEFT,  SDL_SCANCODE_RIGHT,     SDL_SCANCODE_1,
                SDL_SCANCODE_2,      SDL_SCANCODE_3,      SDL_SCANCODE_I,     SDL_SCANCODE_C,         SDL_SCANCODE_K,
                SDL_SCANCODE_Q,      SDL_SCANCODE_M,      SDL_SCANCODE_S,     SDL_SCANCODE_H,         SDL_SCANCODE_R,
                SDL_SCANCODE_EQUALS, SDL_SCANCODE_MINUS,  SDL_SCANCODE_DELETE};
            const SDL_Scancode key = kKeys[Between(0, static_cast<int>(std::size(kKeys)) - 1)];
            // Down and up go out together, so no key stays held between events and ReleaseHeld has
            // none to let go.
            for (const uint32_t type : {SDL_KEYDOWN, SDL_KEYUP}) {
                SDL_Event press{};
                press.type = type;
                press.key.windowID = Window();
                press.key.keysym.scancode = key;
                press.key.keysym.sym = SDL_GetKeyFromScancode(key);
                play_.Push(press);
            }
            return;
        }
        case 8: {
            event.type = SDL_TEXTINPUT;
            event.text.windowID = Window();
            // One letter in six is a space. The zeroed event supplies the terminator after the
            // single character.
            event.text.text[0] = static_cast<char>(Between(0, 5) == 0 ? ' ' : 'a' + Between(0, 25));
            break;
        }
        default: {
            event.type = SDL_MOUSEWHEEL;
            event.wheel.windowID = Window();
            event.wheel.y = Between(0, 1) == 0 ? -1 : 1;
            break;
        }
        }
        play_.Push(event);
    }

    /// The buttons and fingers the input holds go up at the point, so that steps of a test's own
    /// find nothing held.
    void ReleaseHeld(int x, int y) {
        for (const uint8_t button : {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT}) {
            if ((mouseButtons_ & SDL_BUTTON(button)) != 0) {
                MouseButton(SDL_MOUSEBUTTONUP, button, x, y);
            }
        }
        // MouseButton leaves the mask alone, so it is cleared here; otherwise the next random
        // press would count as a release.
        mouseButtons_ = 0;
        for (int finger = 0; finger < 3; ++finger) {
            if ((fingers_ & (1u << finger)) != 0) {
                SDL_Event lift{};
                lift.type = SDL_FINGERUP;
                // The lift must name the same device and finger as the touch it ends.
                lift.tfinger.touchId = device_;
                lift.tfinger.fingerId = finger;
                lift.tfinger.x = static_cast<float>(x) / static_cast<float>(width_);
                lift.tfinger.y = static_cast<float>(y) / static_cast<float>(height_);
                lift.tfinger.windowID = Window();
                play_.Push(lift);
            }
        }
        fingers_ = 0;
    }

    // Sends the event without recording it in the held buttons, so a caller pressing directly must
    // also send the release.
    void MouseButton(uint32_t type, uint8_t button, int x, int y) {
        SDL_Event event{};
        event.type = type;
        event.button.windowID = Window();
        event.button.button = button;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = x;
        event.button.y = y;
        play_.Push(event);
    }

    uint32_t Window() const { return SDL_GetWindowID(gGame->GetSDLWindow()); }

private:
    PlayHarness& play_;
    std::mt19937 random_;
    int width_;
    int height_;
    SDL_TouchID device_;
    // Held buttons as SDL_BUTTON masks.
    uint32_t mouseButtons_ = 0;
    // Bit n is set while finger n, 0 to 2, is down.
    uint32_t fingers_ = 0;
};

} // namespace GAME::Testing
