/*
 * Gathers SDL events into key, mouse and finger state and turns that state into the four event
 * lists when Poll is called. DrainEvents feeds HandleEvent first; the touch steps then compare the
 * fingers with the known touches, and PumpKeyEvents compares the key state with that of the
 * previous poll. Input that begins and ends between two polls would show no difference, so it is
 * kept aside: keys in queuedKeys_, buttons in mouseButtonsPressed_ and fingers through their
 * listed and lifted flags. The steps share modifiers_, the button bytes and activeFingers_, so
 * their order in Poll matters.
 */
#include "Engine/Input/SDLInputDevice.h"

#include "Engine/Text/LocalizationManager.h"
#include "Utility/Unicode.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace GAME {

namespace {

// The states that PollTouches gives a touch and WalkTouches acts on.
constexpr uint32_t kTouchDown = 0x700;
constexpr uint32_t kTouchUp = 0x701;
constexpr uint32_t kTouchMotion = 0x702;

/// Pinch thresholds on the normalised spread of the two fingers.
constexpr float kPinchSpreadX = 0.18f;
// Fingers close together can still become a vertical drag. At x 0.40 and 0.60 the spread is 0.20,
// which reaches the 0.18 limit and makes a pinch at once.
constexpr float kPinchSpreadY = 0.12f;
/// Summed vertical movement of the first finger that decides a two-finger drag.
constexpr float kDragThreshold = 0.1f;

/// The first character of SDL's UTF-8 text: one byte up to 126, or a two-byte sequence.
std::wstring FirstCharacter(const char* text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    if (bytes[0] != 0 && bytes[0] <= 126) {
        return std::wstring(1, static_cast<wchar_t>(bytes[0]));
    }
    // Bytes C3 A9 give (3 << 6) | 0x29 = 0xE9, the letter é. The lead bytes C0 and C1 are left out
    // because they occur only in overlong forms. Longer sequences fall through to the empty
    // string.
    if (bytes[0] >= 0xC2 && bytes[0] <= 0xDF && (bytes[1] & 0xC0) == 0x80) {
        return std::wstring(1, static_cast<wchar_t>(((bytes[0] & 0x1F) << 6) | (bytes[1] & 0x3F)));
    }
    return {};
}

} // namespace

std::unique_ptr<InputDevice> InputDevice::Create() {
    return std::make_unique<SDLInputDevice>();
}

// The modifiers are copied for any kind, and the text of out is left alone. A wheel step has no
// counterpart that goes up, so it appears only as a press.
void InputDevice::ButtonEventFromPointer(const PointerEvent& pointer, ButtonEvent& out) {
    out.modifiers = pointer.modifiers;
    switch (pointer.kind) {
    case PointerKind::kMiddleDown:
        out.keyCode = KeyCode::kMiddleMouse;
        out.released = 0;
        break;
    case PointerKind::kMiddleUp:
        out.keyCode = KeyCode::kMiddleMouse;
        out.released = 1;
        break;
    case PointerKind::kWheelUp:
        out.keyCode = KeyCode::kWheelUp;
        out.released = 0;
        break;
    case PointerKind::kWheelDown:
        out.keyCode = KeyCode::kWheelDown;
        out.released = 0;
        break;
    default:
        break;
    }
}

// Both coordinates use the smaller scale, so the centre keeps its proportions on a wide screen:
// with scales 1.875 and 1.40625 both are multiplied by 1.40625.
std::array<float, 2> SDLInputDevice::StickCentre(std::array<float, 2> layoutScale) {
    const float uniform = std::min(layoutScale[0], layoutScale[1]);
    return {kStickCentreX * uniform, kStickCentreY * uniform};
}

SDLInputDevice::SDLInputDevice() = default;
SDLInputDevice::~SDLInputDevice() = default;

bool SDLInputDevice::Initialize(SDL_Window* window, int, int) {
    window_ = window;
    mouseX_ = 0;
    mouseY_ = 0;
    primary_ = 0;
    secondary_ = 0;
    middle_ = 0;
    modifiers_ = {};
    swapButtons_ = false;
    pointerScaleX_ = 1;
    pointerScaleY_ = 1;
    windowWidth_ = 0;
    windowHeight_ = 0;
    // The touch code turns normalised finger positions into pixels with this size. Without a
    // window it stays 0 and finger positions come out as 0.
    if (window_ != nullptr) {
        SDL_GetWindowSize(window_, &windowWidth_, &windowHeight_);
    }
    releaseTimer_.Reset();
    released_ = false;
    return true;
}

void SDLInputDevice::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_KEYDOWN: {
        const int sc = event.key.keysym.scancode;
        // The running number orders key and text records across polls.
        ++keyboardEvents_;
        if (sc > 0 && sc < kKeyStateSize) {
            // Auto-repeat sends further down events for a held key; the number of the first one
            // has to stay, since it gives the press its place in the order.
            if (keyState_[sc] == 0) {
                pressedAt_[sc] = keyboardEvents_;
            }
            keyState_[sc] = 1;
            // The next text event is credited to this key. Text from an auto-repeat is credited to
            // none, so it stays a record of its own instead of being merged into a press.
            lastKeyDown_ = event.key.repeat ? -1 : sc;
        }
        return;
    }
    case SDL_KEYUP: {
        const int sc = event.key.keysym.scancode;
        ++keyboardEvents_;
        lastKeyDown_ = -1;
        if (sc > 0 && sc < kKeyStateSize) {
            keyState_[sc] = 0;
            // A key that went down and up since the last poll shows no change in the key state;
            // it arrives as a press. One whose going down a poll reported arrives as a release.
            // A press held back behind older records (see PumpKeyEvents) keeps its place among
            // them, and the text it typed.
            if (previousKeyState_[sc] == 0) {
                // The record takes the number of the press, not of the release. For down (1), text
                // (2), up (3) within one poll, the press is inserted ahead of the text record
                // already waiting.
                QueuedKey queued;
                queued.event.keyCode = ScancodeToKeyCode(sc);
                queued.sequence = pressedAt_[sc];
                for (auto it = typedText_.begin(); it != typedText_.end(); ++it) {
                    if (it->first == sc) {
                        queued.event.text = std::move(it->second);
                        typedText_.erase(it);
                        break;
                    }
                }
                QueueInOrder(std::move(queued));
            }
        }
        return;
    }
    case SDL_TEXTINPUT: {
        QueuedKey queued;
        // Typed text arrives under kA whatever the character is, so a reader must take the
        // character from the text and not from the key code.
        queued.event.keyCode = KeyCode::kA;
        queued.event.text = FirstCharacter(event.text.text);
        queued.fromScancode = lastKeyDown_;
        queued.sequence = ++keyboardEvents_;
        queuedKeys_.push_back(std::move(queued));
        lastKeyDown_ = -1;
        return;
    }
    case SDL_MOUSEMOTION:
        mouseX_ = event.motion.x;
        mouseY_ = event.motion.y;
        return;
    case SDL_MOUSEBUTTONDOWN:
        // SDL_BUTTON shifts a bit by the button number less one; 0 or a number above 32 would
        // shift outside the 32-bit mask.
        if (event.button.button == 0 || event.button.button > 32) {
            return; // no bit of the mask stands for it
        }
        mouseX_ = event.button.x;
        mouseY_ = event.button.y;
        mouseButtons_ |= SDL_BUTTON(event.button.button);
        // This second mask is not cleared by the button going up, so that Poll can still see a
        // short click.
        mouseButtonsPressed_ |= SDL_BUTTON(event.button.button);
        return;
    case SDL_MOUSEWHEEL: {
        // Wheel events that SDL makes from touches are dropped.
        if (event.wheel.which == SDL_TOUCH_MOUSEID) {
            return;
        }
        // A flipped wheel reports the opposite sign; turning it back makes a y of -3 three steps
        // up.
        const int32_t amount = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
        for (int32_t i = 0; i < std::abs(amount); ++i) {
            wheelSteps_.push_back(amount > 0 ? 1 : -1);
        }
        return;
    }
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == 0 || event.button.button > 32) {
            return;
        }
        mouseX_ = event.button.x;
        mouseY_ = event.button.y;
        mouseButtons_ &= ~SDL_BUTTON(event.button.button);
        return;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        const auto& f = event.tfinger;
        const auto device = static_cast<int64_t>(f.touchId);
        const auto id = static_cast<int64_t>(f.fingerId);
        // Finger ids are matched together with their touch device, since two devices may use the
        // same id.
        auto it = std::find_if(fingers_.begin(), fingers_.end(),
                               [&](const Finger& finger) { return finger.device == device && finger.id == id; });
        if (event.type == SDL_FINGERUP) {
            if (it == fingers_.end()) {
                return;
            }
            // A listed finger can go at once: PollTouches notices its absence and reports the
            // release. The position of the up event is not taken over, so the release carries the
            // position of the last poll.
            if (it->listed) {
                fingers_.erase(it);
            } else {
                // Down and up between two polls: the finger is listed once, then released.
                it->x = f.x;
                it->y = f.y;
                it->lifted = true;
            }
            return;
        }
        if (it == fingers_.end()) {
            fingers_.push_back(Finger{device, id, f.x, f.y, f.pressure, false, false});
        } else {
            it->x = f.x;
            it->y = f.y;
            it->pressure = f.pressure;
        }
        return;
    }
    default:
        return;
    }
}

void SDLInputDevice::DrainEvents() {
    SDL_PumpEvents();
    // Records left from earlier polls lie before this index.
    const size_t firstNew = queuedKeys_.size();
    lastKeyDown_ = -1;
    // Keyboard, mouse (the wheel too) and fingers are ours; quit, window, application and user
    // events stay in the queue for the window code.
    const std::pair<uint32_t, uint32_t> ranges[] = {
        {SDL_KEYDOWN, SDL_KEYDOWN + 0xFF},
        {SDL_MOUSEMOTION, SDL_MOUSEWHEEL},
        {SDL_FINGERDOWN, SDL_FINGERMOTION},
    };
    SDL_Event events[64];
    // The ranges are read one after another, so order is kept within keyboard, mouse and finger
    // input but not between them.
    for (const auto& [first, last] : ranges) {
        for (;;) {
            const int count = SDL_PeepEvents(events, 64, SDL_GETEVENT, first, last);
            for (int i = 0; i < count; ++i) {
                HandleEvent(events[i]);
            }
            // A full batch may mean that more events are waiting. SDL's error result of -1 also
            // ends the loop, after handling nothing.
            if (count < 64) {
                break;
            }
        }
    }
    // Events nobody reads would pile up: joysticks and controllers, gestures, sensors.
    SDL_FlushEvents(SDL_JOYAXISMOTION, SDL_JOYAXISMOTION + 0xFF);
    SDL_FlushEvents(SDL_DOLLARGESTURE, SDL_DOLLARGESTURE + 0xFF);
    SDL_FlushEvents(SDL_SENSORUPDATE, SDL_SENSORUPDATE);

    // On a desktop a key press is followed by the text it typed. When this poll reports that
    // press, its record carries the typed character (a shifted or composed one too) and the text
    // is not delivered again, so that each character arrives once.
    for (size_t i = firstNew; i < queuedKeys_.size();) {
        const int sc = queuedKeys_[i].fromScancode;
        // The same test that PumpKeyEvents uses to find new presses. If the key is already up
        // again, its text stays queued as a separate record.
        if (sc > 0 && keyState_[sc] != 0 && previousKeyState_[sc] == 0) {
            typedText_.emplace_back(sc, std::move(queuedKeys_[i].event.text));
            // The index stays put after an erase, because the next record has moved into its
            // place.
            queuedKeys_.erase(queuedKeys_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

// Reads whether the keys are held at this moment. For Caps Lock this is the key itself and not
// whether the lock is switched on.
void SDLInputDevice::ReadModifiers() {
    modifiers_.capsLock = IsKeyDown(58) ? 1 : 0;
    modifiers_.shift = (IsKeyDown(42) || IsKeyDown(54)) ? 1 : 0;
    modifiers_.alt = (IsKeyDown(56) || IsKeyDown(118)) ? 1 : 0;
    modifiers_.ctrl = (IsKeyDown(29) || IsKeyDown(107)) ? 1 : 0;
}

// The modifiers must follow DrainEvents and come before any record that copies them. PollTouches
// must set the states before WalkTouches reads them, and PollTwoFingers needs the finger count
// that WalkTouches updates.
void SDLInputDevice::Poll() {
    DrainEvents();

    // A button that went down and up since the last poll still shows as down once.
    const uint32_t buttons = mouseButtons_ | mouseButtonsPressed_;
    mouseButtonsPressed_ = 0;
    const uint8_t left = (buttons & SDL_BUTTON_LMASK) ? 1 : 0;
    const uint8_t right = (buttons & SDL_BUTTON_RMASK) ? 1 : 0;
    primary_ = swapButtons_ ? right : left;
    secondary_ = swapButtons_ ? left : right;
    middle_ = (buttons & SDL_BUTTON_MMASK) ? 1 : 0;

    ReadModifiers();

    pointerEvents_.clear();
    stickEvents_.clear();
    PointerEvent mouse;
    mouse.kind = PointerKind::kMouseState;
    mouse.x = static_cast<float>(mouseX_);
    mouse.y = static_cast<float>(mouseY_);
    mouse.primary = primary_;
    mouse.secondary = secondary_;
    mouse.middle = middle_;
    mouse.modifiers = modifiers_;
    // The mouse state is thus the first pointer record of a poll. It holds the button bytes before
    // WalkTouches changes primary_ for the fingers.
    pointerEvents_.push_back(mouse);
    // Each step of the wheel is a pointer event of its own at the mouse.
    for (const int32_t step : wheelSteps_) {
        PointerEvent wheel = mouse;
        wheel.kind = step > 0 ? PointerKind::kWheelUp : PointerKind::kWheelDown;
        pointerEvents_.push_back(wheel);
    }
    wheelSteps_.clear();

    PollTouches();
    WalkTouches();
    PollTwoFingers();
    PumpKeyEvents();
}

// Every touch is first taken as lifted, and a finger still present corrects that; what remains
// marked up is released by WalkTouches.
void SDLInputDevice::PollTouches() {
    for (Touch& touch : touches_) {
        touch.state = kTouchUp;
    }
    for (Finger& finger : fingers_) {
        auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& touch) {
            return touch.device == finger.device && touch.fingerId == finger.id;
        });
        if (it != touches_.end()) {
            it->state = kTouchMotion;
            it->x = finger.x;
            it->y = finger.y;
            it->pressure = finger.pressure;
        } else {
            Touch touch;
            touch.device = finger.device;
            touch.fingerId = finger.id;
            touch.x = finger.x;
            touch.y = finger.y;
            touch.pressure = finger.pressure;
            touch.state = kTouchDown;
            touch.isNew = 1;
            touch.moved = 0;
            touches_.push_back(touch);
        }
        finger.listed = true;
    }
    // A finger that came and went between polls is removed after its touch has been made. This
    // poll therefore reports the press, and the next one finds no finger and reports the release.
    std::erase_if(fingers_, [](const Finger& finger) { return finger.lifted; });
}

void SDLInputDevice::ClearMovementRing() {
    movementRing_.fill(0);
    ringIndex_ = 0;
}

// Reaching two fingers, from one or from three, starts the drag measurement afresh, so movements
// from an earlier gesture do not count.
void SDLInputDevice::AdjustActiveFingers(int delta) {
    activeFingers_ += delta;
    if (activeFingers_ == 2) {
        ClearMovementRing();
    }
}

void SDLInputDevice::WalkTouches() {
    // One hundredth of the window width: 12.8 pixels for a width of 1280.
    const float deadZone = static_cast<float>(windowWidth_) * 0.01f;
    // Walking backwards lets a released touch be erased without skipping another one. Later
    // touches therefore put their records before those of earlier touches.
    for (size_t i = touches_.size(); i-- > 0;) {
        Touch& touch = touches_[i];
        const int px = static_cast<int>(static_cast<float>(windowWidth_) * touch.x);
        const int py = static_cast<int>(static_cast<float>(windowHeight_) * touch.y);

        PointerEvent pointer;
        pointer.x = static_cast<float>(px);
        pointer.y = static_cast<float>(py);
        pointer.fingerId = touch.fingerId;
        pointer.modifiers = modifiers_;

        const float dx = static_cast<float>(px - touch.stickCentreX);
        const float dy = static_cast<float>(py - touch.stickCentreY);
        const float length = std::sqrt(dx * dx + dy * dy);

        if (touch.state == kTouchDown && touch.isNew) {
            pointer.kind = PointerKind::kPress;
            primary_ = 1;
            pointer.duration = 0;
            // A stick touch begins in the left third and the lower half: in a window of 1024 by
            // 768 that means x below 341 and y above 384. This is decided at the press and holds
            // until the finger lifts.
            touch.stick = (px < windowWidth_ / 3 && py > windowHeight_ / 2) ? 1 : 0;
            if (touch.stick) {
                const std::array<float, 2> centre = StickCentre(
                    screenScaleSource_ ? screenScaleSource_()
                                       : std::array<float, 2>{static_cast<float>(windowWidth_) / kLayoutWidth,
                                                              static_cast<float>(windowHeight_) / kLayoutHeight});
                touch.stickCentreX = static_cast<int32_t>(centre[0]);
                touch.stickCentreY = static_cast<int32_t>(centre[1]);
            }
            touch.timer.Reset();
            AdjustActiveFingers(1);
            touch.isNew = 0;
            pointer.primary = primary_;
            pointer.secondary = secondary_;
            pointer.middle = middle_;
            pointerEvents_.push_back(pointer);
        } else if (touch.state == kTouchMotion) {
            StickEvent stick;
            bool addStick = true;
            if (!touch.stick) {
                stick.outside = 1;
            } else {
                stick.centreX = static_cast<float>(touch.stickCentreX);
                stick.centreY = static_cast<float>(touch.stickCentreY);
                // With the finger 30 pixels right of the centre and 40 above it, the length is 50
                // and the direction (0.6, -0.8); y grows downwards. Inside the dead zone the last
                // direction is reported again, but a touch that has not yet left the zone gives no
                // record.
                if (length > deadZone) {
                    if (length != 0) {
                        lastStickX_ = dx / length;
                        lastStickY_ = dy / length;
                    }
                    touch.moved = 1;
                } else if (!touch.moved) {
                    addStick = false;
                }
                stick.directionX = lastStickX_;
                stick.directionY = lastStickY_;
            }
            if (addStick) {
                stickEvents_.push_back(stick);
            }
            // Reported in each poll while the finger stays down, even when it has not moved.
            pointer.kind = PointerKind::kDrag;
            primary_ = 1;
            pointer.duration = touch.timer.GetElapsed();
            pointer.primary = primary_;
            pointer.secondary = secondary_;
            pointer.middle = middle_;
            pointerEvents_.push_back(pointer);
        } else if (touch.state == kTouchUp) {
            // The first release since start-up has no previous one to pair with.
            const bool doubleTap = released_ && releaseTimer_.GetElapsed() < kDoubleTapMs;
            // Two releases close together make a double tap, whichever fingers they came from and
            // wherever they were. The double tap takes the place of the release, so a consumer
            // that waits for a finger to lift must handle both kinds.
            pointer.kind = doubleTap ? PointerKind::kDoubleTap : PointerKind::kRelease;
            releaseTimer_.Reset();
            released_ = true;
            // Touches handled later in this walk that are still down set this back to 1.
            primary_ = 0;
            pointer.duration = touch.timer.GetElapsed();
            pointer.primary = primary_;
            pointer.secondary = secondary_;
            pointer.middle = middle_;
            pointerEvents_.push_back(pointer);

            StickEvent stick;
            stick.ended = 1;
            if (!touch.stick) {
                stick.outside = 1;
                stickEvents_.push_back(stick);
            } else if (touch.moved) {
                stick.centreX = static_cast<float>(touch.stickCentreX);
                stick.centreY = static_cast<float>(touch.stickCentreY);
                if (length > deadZone && length != 0) {
                    stick.directionX = dx / length;
                    stick.directionY = dy / length;
                } else {
                    stick.directionX = dx;
                    stick.directionY = dy;
                }
                stickEvents_.push_back(stick);
            }
            // Balances the increment made at the press; without it activeFingers_ would no longer
            // match the touches.
            AdjustActiveFingers(-1);
            // The reference touch is invalid after this line.
            touches_.erase(touches_.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

void SDLInputDevice::PollTwoFingers() {
    twoFingerEvents_.clear();
    if (activeFingers_ != 2 || touches_.size() < 2) {
        if (!gestureIdle_) {
            // The closing record carries just the kind and the ended flag; its positions stay 0. A
            // gesture that was never decided closes as kUndecided.
            TwoFingerEvent closing;
            closing.kind = gestureKind_;
            closing.ended = 1;
            twoFingerEvents_.push_back(closing);
        }
        ringIndex_ = 0;
        gestureIdle_ = true;
        return;
    }
    const Touch& a = touches_[0];
    const Touch& b = touches_[1];
    spreadX_ = std::fabs(a.x - b.x);
    spreadY_ = std::fabs(a.y - b.y);
    if (gestureIdle_) {
        gestureKind_ = TwoFingerKind::kUndecided;
        gestureIdle_ = false;
    }
    const float width = static_cast<float>(windowWidth_);
    const float height = static_cast<float>(windowHeight_);
    TwoFingerEvent record;
    record.centreX = (a.x + b.x) * 0.5f * width;
    record.centreY = (a.y + b.y) * 0.5f * height;
    record.spreadX = spreadX_;
    record.spreadY = spreadY_;
    record.firstX = a.x * width;
    record.firstY = a.y * height;
    record.secondX = b.x * width;
    record.secondY = b.y * height;

    // Once a gesture is a pinch it stays one until it closes, even when the fingers come together
    // again. A drag can still turn into a pinch when the spread grows.
    if (spreadX_ >= kPinchSpreadX || spreadY_ >= kPinchSpreadY || gestureKind_ == TwoFingerKind::kPinch) {
        gestureKind_ = TwoFingerKind::kPinch;
        record.kind = gestureKind_;
        twoFingerEvents_.push_back(record);
        ClearMovementRing();
        return;
    }
    movementRing_[ringIndex_] = a.y - lastFirstY_;
    ringIndex_ = (ringIndex_ + 1) % static_cast<int>(movementRing_.size());
    float sum = 0;
    for (float movement : movementRing_) {
        sum += movement;
    }
    // Summing the stored movements lets slow drags reach the threshold: entries adding up to 0.11
    // make a downward drag. A sum between the two limits adds no record in this poll, and the kind
    // stays as it was.
    if (sum > kDragThreshold) {
        gestureKind_ = TwoFingerKind::kDragDown;
        record.kind = gestureKind_;
        twoFingerEvents_.push_back(record);
    } else if (sum < -kDragThreshold) {
        gestureKind_ = TwoFingerKind::kDragUp;
        record.kind = gestureKind_;
        twoFingerEvents_.push_back(record);
    }
    lastFirstY_ = a.y;
}

// Stands in for typed text where none was matched to the key, and supplies the text of releases.
// Letters come out in lower case whatever the modifiers are. Keys without a character, Escape for
// example, give a space, so they must be recognised by key code.
std::wstring SDLInputDevice::KeyText(int scancode) const {
    const SDL_Keycode key = SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(scancode));
    // SDL's key codes for printable keys equal their character codes, so one range covers the
    // comma, the digits and everything up to the semicolon.
    const bool plain = key == SDLK_ASTERISK || (key >= SDLK_COMMA && key <= SDLK_SEMICOLON) || key == SDLK_EQUALS ||
                       key == SDLK_BACKSLASH || (key >= SDLK_a && key <= SDLK_z);
    if (plain) {
        return std::wstring(1, static_cast<wchar_t>(key));
    }
    switch (key) {
    case SDLK_LEFTBRACKET:
        return L"(";
    case SDLK_RIGHTBRACKET:
        return L")";
    case SDLK_KP_MINUS:
        return L"-";
    case SDLK_KP_PLUS:
        return L"+";
    case SDLK_KP_PERIOD:
        return L".";
    case SDLK_KP_EQUALS:
        return L"=";
    case SDLK_KP_0:
        return L"0";
    default:
        break;
    }
    // SDL numbers keypad 1 to 9 consecutively with 0 after 9, which is why 0 has a case of its
    // own. Keypad 3 gives '1' + 2, the character 3.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) {
        return std::wstring(1, static_cast<wchar_t>(L'1' + (key - SDLK_KP_1)));
    }
    return L" ";
}

// Keeps the queue sorted by sequence, so that its front is the oldest record; with no later record
// waiting, the new one goes to the end.
void SDLInputDevice::QueueInOrder(QueuedKey queued) {
    auto later = std::find_if(queuedKeys_.begin(), queuedKeys_.end(),
                              [&](const QueuedKey& waiting) { return waiting.sequence > queued.sequence; });
    queuedKeys_.insert(later, std::move(queued));
}

void SDLInputDevice::PumpKeyEvents() {
    buttonEvents_.clear();
    // The keys that went down since the last poll report their presses in the order they went
    // down, not by scancode, and after the queued records that came before them: the record
    // that this poll delivers comes last, so a press later than it waits for a later poll (its
    // key still shows as up). Letters typed quickly while a frame takes long keep their order.
    const uint64_t oldestQueued = queuedKeys_.empty() ? UINT64_MAX : queuedKeys_.front().sequence;
    // If the front of the queue has number 5, a press numbered 3 is reported now and one numbered
    // 8 is held back. With an empty queue the limit is the largest number and nothing is held
    // back.
    std::vector<int> pressed;
    std::vector<int> heldBack;
    for (int sc = 0; sc < kKeyStateSize; ++sc) {
        if (keyState_[sc] != 0 && previousKeyState_[sc] == 0) {
            (pressedAt_[sc] > oldestQueued ? heldBack : pressed).push_back(sc);
        }
    }
    std::stable_sort(pressed.begin(), pressed.end(), [&](int a, int b) { return pressedAt_[a] < pressedAt_[b]; });
    // Releases go out before the new presses, in scancode order, because the time of a release is
    // not recorded.
    for (int sc = 0; sc < kKeyStateSize; ++sc) {
        if (keyState_[sc] == previousKeyState_[sc] || keyState_[sc] != 0) {
            continue;
        }
        ButtonEvent event;
        event.keyCode = ScancodeToKeyCode(sc);
        event.released = 1;
        event.modifiers = modifiers_;
        event.text = KeyText(sc);
        buttonEvents_.push_back(std::move(event));
    }
    for (const int sc : pressed) {
        ButtonEvent event;
        event.keyCode = ScancodeToKeyCode(sc);
        event.released = 0;
        event.modifiers = modifiers_;
        event.text = KeyText(sc);
        // The typed character replaces the one derived from the key, so a shifted letter arrives
        // as a capital.
        for (auto it = typedText_.begin(); it != typedText_.end(); ++it) {
            if (it->first == sc) {
                event.text = std::move(it->second);
                typedText_.erase(it);
                break;
            }
        }
        buttonEvents_.push_back(std::move(event));
    }
    // The text of a held-back press waits with it.
    std::erase_if(typedText_, [&](const auto& entry) {
        return std::find(heldBack.begin(), heldBack.end(), entry.first) == heldBack.end();
    });
    // Key records from the queue arrive one per poll, in order.
    if (!queuedKeys_.empty()) {
        ButtonEvent event = std::move(queuedKeys_.front().event);
        queuedKeys_.pop_front();
        // Queued records are presses or typed text, so none of them is a release. They take the
        // modifiers of the poll that delivers them.
        event.released = 0;
        event.modifiers = modifiers_;
        buttonEvents_.push_back(std::move(event));
    }
    // Must come last, since the searches above compare with the previous poll. Marking the
    // held-back keys as up makes the next poll find them as new presses again.
    previousKeyState_ = keyState_;
    for (const int sc : heldBack) {
        previousKeyState_[sc] = 0;
    }
}

// Reads the current state, so a key whose press record is held back already counts as down. Mouse
// pseudo-keys and codes without an SDL key lead to scancode 0 and give false.
bool SDLInputDevice::IsKeyDown(int32_t keyCode) const {
    const int32_t sc = KeyCodeToScancode(keyCode);
    return sc > 0 && sc < kKeyStateSize && keyState_[sc] != 0;
}

bool SDLInputDevice::GetKeyName(int32_t keyCode, std::wstring& out) const {
    switch (keyCode) {
    case KeyCode::kMiddleMouse:
        out = ToWideString("Middle Mouse");
        return true;
    case KeyCode::kWheelDown:
        out = ToWideString("Wheel Down");
        return true;
    case KeyCode::kWheelUp:
        out = ToWideString("Wheel Up");
        return true;
    default:
        break;
    }
    const SDL_Keycode key = KeyCodeToSdlKey(keyCode);
    // A code without an SDL key gives an empty name, and the result is still true.
    out = key == SDLK_UNKNOWN ? std::wstring() : Utf8ToWide(SDL_GetKeyName(key));
    if (out.size() > 255) {
        out.resize(255);
    }
    return true;
}

} // namespace GAME
