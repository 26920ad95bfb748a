// The input device over SDL2. Keys, mouse buttons and fingers are followed through SDL's event
// queue, which is drained at every poll, so a press shorter than a frame and events pushed by
// the program are seen. Quit, window, application and user events are left in the queue for the
// window code. Main thread only.
#pragma once

#include "Engine/Input/InputDevice.h"
#include "Utility/Time/Timer.h"

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

union SDL_Event;

namespace GAME {

/// SDL key code of one of our key codes (0 for codes without a key).
int32_t KeyCodeToSdlKey(int32_t keyCode);
/// Our key code of an SDL key code (0 for keys we do not number).
int32_t SdlKeyToKeyCode(int32_t sdlKey);
/// Scancode through the SDL key, as the device converts; 0 for codes without a key.
int32_t KeyCodeToScancode(int32_t keyCode);
int32_t ScancodeToKeyCode(int32_t scancode);

class SDLInputDevice : public InputDevice {
public:
    static constexpr int kKeyStateSize = 512;
    /// A release this soon after the previous one is a double tap.
    static constexpr int kDoubleTapMs = 300;
    /// Reference layout the stick centre is given in.
    static constexpr float kLayoutWidth = 1024;
    static constexpr float kLayoutHeight = 768;
    static constexpr float kStickCentreX = 135;
    static constexpr float kStickCentreY = 593;

    /// The middle of the stick in pixels on a screen of the layout scale (its size over the
    /// reference layout, per axis). The HUD draws the stick at the smaller of the two scales, so
    /// on a screen wider or taller than 4:3 the middle lies where the stick is seen.
    static std::array<float, 2> StickCentre(std::array<float, 2> layoutScale);

    SDLInputDevice();
    ~SDLInputDevice() override;

    bool Initialize(SDL_Window* window, int bufferSize, int secondBufferSize) override;
    void Poll() override;
    bool IsKeyDown(int32_t keyCode) const override;
    int GetButtonEventCount() const override { return static_cast<int>(buttonEvents_.size()); }
    ButtonEvent GetButtonEvent(int index) const override { return buttonEvents_.at(index); }
    int GetPointerEventCount() const override { return static_cast<int>(pointerEvents_.size()); }
    PointerEvent GetPointerEvent(int index) const override { return pointerEvents_.at(index); }
    int GetStickEventCount() const override { return static_cast<int>(stickEvents_.size()); }
    StickEvent GetStickEvent(int index) const override { return stickEvents_.at(index); }
    int GetTwoFingerEventCount() const override { return static_cast<int>(twoFingerEvents_.size()); }
    TwoFingerEvent GetTwoFingerEvent(int index) const override { return twoFingerEvents_.at(index); }
    bool GetKeyName(int32_t keyCode, std::wstring& out) const override;
    void SetFlag(bool) override {}
    void SetPointerScale(float x, float y) override {
        pointerScaleX_ = x;
        pointerScaleY_ = y;
    }
    float GetPointerScaleX() const { return pointerScaleX_; }
    float GetPointerScaleY() const { return pointerScaleY_; }
    /// When set, the primary button is SDL's right button and the secondary its left.
    void SetSwapButtons(bool swap) { swapButtons_ = swap; }

private:
    /// A finger as the event queue reports it. SDL numbers fingers per touch device, so a finger
    /// is known by its device and its number together: the mouse's made-up fingers and those of a
    /// touch screen may carry the same numbers.
    struct Finger {
        int64_t device = 0;
        int64_t id = 0;
        float x = 0;
        float y = 0;
        float pressure = 0;
        bool listed = false; ///< seen by a poll's touch walk
        bool lifted = false; ///< went up before any poll listed it
    };
    struct Touch {
        int64_t device = 0;
        int64_t fingerId = 0;
        float x = 0;
        float y = 0;
        float pressure = 0;
        uint32_t state = 0; ///< 0x700 down, 0x701 up, 0x702 motion
        uint8_t moved = 0;
        uint8_t isNew = 0;
        SystemTimer timer;
        uint8_t stick = 0;
        int32_t stickCentreX = 0;
        int32_t stickCentreY = 0;
    };
    /// A button record waiting to be delivered: at most one of these is delivered per poll.
    struct QueuedKey {
        ButtonEvent event;
        int32_t fromScancode = -1; ///< key whose press typed this text, or -1
        uint64_t sequence = 0;     ///< when it came, in the count of keyboard events
    };

    void DrainEvents();
    void HandleEvent(const SDL_Event& event);
    void ReadModifiers();
    void PollTouches();
    void WalkTouches();
    void PollTwoFingers();
    void PumpKeyEvents();
    void ClearMovementRing();
    void AdjustActiveFingers(int delta);
    std::wstring KeyText(int scancode) const;

    SDL_Window* window_ = nullptr;
    int windowWidth_ = 0;
    int windowHeight_ = 0;

    std::array<uint8_t, kKeyStateSize> keyState_{};
    std::array<uint8_t, kKeyStateSize> previousKeyState_{};
    /// Scancode of the last keyboard event of the drain when it was a fresh press, else -1: the
    /// key whose press typed a text event that follows.
    int32_t lastKeyDown_ = -1;
    std::deque<QueuedKey> queuedKeys_;
    /// Text typed by the key presses this poll reports, by scancode.
    std::vector<std::pair<int32_t, std::wstring>> typedText_;
    /// The count of keyboard events handled so far, and where in it each key last went down.
    uint64_t keyboardEvents_ = 0;
    std::array<uint64_t, kKeyStateSize> pressedAt_{};
    /// Puts the record into the queue before the first one that came after it.
    void QueueInOrder(QueuedKey queued);

    int32_t mouseX_ = 0;
    int32_t mouseY_ = 0;
    uint32_t mouseButtons_ = 0;        ///< SDL button mask as the events left it
    uint32_t mouseButtonsPressed_ = 0; ///< buttons that went down since the last poll
    /// Steps of the mouse wheel since the last poll, in order: +1 away from the user, -1 towards.
    std::vector<int32_t> wheelSteps_;
    uint8_t primary_ = 0;
    uint8_t secondary_ = 0;
    uint8_t middle_ = 0;
    bool swapButtons_ = false;
    Modifiers modifiers_;

    SystemTimer releaseTimer_; ///< time since the previous release
    bool released_ = false;    ///< a release has happened, so the timer means something
    std::vector<Finger> fingers_;
    std::vector<Touch> touches_;
    float lastStickX_ = 0;
    float lastStickY_ = 0;
    int32_t activeFingers_ = 0;

    float spreadX_ = 0;
    float spreadY_ = 0;
    std::array<float, 8> movementRing_{};
    int ringIndex_ = 0;
    float lastFirstY_ = 0;
    bool gestureIdle_ = true;
    int32_t gestureKind_ = 0;

    float pointerScaleX_ = 1;
    float pointerScaleY_ = 1;

    std::vector<ButtonEvent> buttonEvents_;
    std::vector<PointerEvent> pointerEvents_;
    std::vector<StickEvent> stickEvents_;
    std::vector<TwoFingerEvent> twoFingerEvents_;
};

} // namespace GAME
