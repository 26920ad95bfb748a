// The input device turns the platform's keyboard, mouse and multi-touch input into four lists
// of records once per frame: button events (keys and key-like mouse buttons), pointer events
// (presses, drags, releases and double taps of each finger, plus the mouse state), movement
// stick events (a virtual joystick in the lower left of the screen) and two-finger events
// (pinch and two-finger vertical drags). Owned by the engine; main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

struct SDL_Window;

namespace GAME {

/// Key codes of the system (classic PC scan codes of set 1, then extended keys) and the three
/// mouse pseudo-keys. Shared with the key bindings.
namespace KeyCode {
constexpr int32_t kNone = 0;
constexpr int32_t kEscape = 1;
constexpr int32_t kBackspace = 14;
constexpr int32_t kReturn = 28;
constexpr int32_t kLeftCtrl = 29;
constexpr int32_t kA = 30;
constexpr int32_t kLeftShift = 42;
constexpr int32_t kRightShift = 54;
constexpr int32_t kLeftAlt = 56;
constexpr int32_t kSpace = 57;
constexpr int32_t kCapsLock = 58;
constexpr int32_t kRightCtrl = 107;
constexpr int32_t kRightAlt = 118;
constexpr int32_t kWheelUp = 145;
constexpr int32_t kWheelDown = 146;
constexpr int32_t kMiddleMouse = 147;
/// Entries of a table indexed by key code.
constexpr int32_t kCount = 148;
} // namespace KeyCode

/// Pointer event kinds. The device produces mouse state, press, release, drag, double tap and one
/// wheel event a step of the wheel; it reports the middle button only in the mouse state, and the
/// middle kinds are for consumers that make such events (ButtonEventFromPointer reads them).
namespace PointerKind {
constexpr int32_t kMouseState = 0;
constexpr int32_t kPress = 1;
constexpr int32_t kMiddleDown = 3;
constexpr int32_t kRelease = 4;
constexpr int32_t kMiddleUp = 6;
constexpr int32_t kWheelUp = 7;
constexpr int32_t kWheelDown = 8;
constexpr int32_t kDrag = 9;
constexpr int32_t kDoubleTap = 11;
} // namespace PointerKind

/// Two-finger gesture kinds.
namespace TwoFingerKind {
constexpr int32_t kDragUp = 0;
constexpr int32_t kDragDown = 1;
constexpr int32_t kPinch = 2;
constexpr int32_t kUndecided = 3;
} // namespace TwoFingerKind

class InputDevice {
public:
    /// The four modifier bytes carried by button and pointer events: state at the start of the poll.
    struct Modifiers {
        uint8_t capsLock = 0;
        uint8_t shift = 0;
        uint8_t alt = 0;
        uint8_t ctrl = 0;
        bool operator==(const Modifiers&) const = default;
    };

    class ButtonEvent {
    public:
        virtual ~ButtonEvent() = default;
        /// The typed text: at most one character.
        const std::wstring& GetText() const { return text; }

        int32_t keyCode = 0;
        int32_t released = 0; ///< 1 when the key went up, 0 when it went down
        Modifiers modifiers;
        std::wstring text;
    };

    struct PointerEvent {
        int32_t kind = 0;
        float x = 0;
        float y = 0;
        int64_t fingerId = 0;
        int32_t duration = 0; ///< milliseconds since the finger went down
        uint8_t primary = 0;
        uint8_t secondary = 0;
        uint8_t middle = 0;
        Modifiers modifiers;
    };

    struct StickEvent {
        float centreX = 0;
        float centreY = 0;
        float directionX = 0;
        float directionY = 0;
        int32_t ended = 0;
        uint8_t outside = 0; ///< 1 for a touch that is not a stick touch
    };

    struct TwoFingerEvent {
        int32_t kind = 0;
        int32_t ended = 0; ///< 1 in the record that closes a gesture
        float centreX = 0;
        float centreY = 0;
        float spreadX = 0; ///< absolute difference of the normalised positions
        float spreadY = 0;
        float firstX = 0;
        float firstY = 0;
        float secondX = 0;
        float secondY = 0;
    };

    virtual ~InputDevice() = default;

    /// Prepares the device for the window; the buffer sizes are not used by this device.
    virtual bool Initialize(SDL_Window* window, int bufferSize, int secondBufferSize) = 0;
    /// Rebuilds all four lists from the input since the last poll.
    virtual void Poll() = 0;
    virtual bool IsKeyDown(int32_t keyCode) const = 0;
    virtual int GetButtonEventCount() const = 0;
    virtual ButtonEvent GetButtonEvent(int index) const = 0;
    virtual int GetPointerEventCount() const = 0;
    virtual PointerEvent GetPointerEvent(int index) const = 0;
    virtual int GetStickEventCount() const = 0;
    virtual StickEvent GetStickEvent(int index) const = 0;
    virtual int GetTwoFingerEventCount() const = 0;
    virtual TwoFingerEvent GetTwoFingerEvent(int index) const = 0;
    /// The key's name for the key-binding screens; true when a name was produced.
    virtual bool GetKeyName(int32_t keyCode, std::wstring& out) const = 0;
    /// A device setting; this device ignores it.
    virtual void SetFlag(bool flag) = 0;
    /// Stored only; this device does not scale pointer positions.
    virtual void SetPointerScale(float x, float y) = 0;
    /// The screen scale (screen width / 1024, screen height / 768) as the graphics engine reports
    /// it, handed in at start-up; the stick centre of the reference layout is converted with it.
    /// Without one the window stands for the screen.
    void SetScreenScaleSource(std::function<std::array<float, 2>()> source) { screenScaleSource_ = std::move(source); }

    /// A new, uninitialised SDL device.
    static std::unique_ptr<InputDevice> Create();
    static void Destroy(std::unique_ptr<InputDevice>& device) { device.reset(); }

    /// Turns a middle-button or wheel pointer event into a button event; other kinds leave the
    /// key code and released flag as they were.
    static void ButtonEventFromPointer(const PointerEvent& pointer, ButtonEvent& out);

protected:
    std::function<std::array<float, 2>()> screenScaleSource_;
};

} // namespace GAME
