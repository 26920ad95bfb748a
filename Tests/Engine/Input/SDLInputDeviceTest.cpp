/*
 * Feeds made-up SDL events into the real event queue and checks what the input device makes of
 * them: button, pointer, stick and two-finger events. A test pushes events, calls the fixture's
 * Poll, which moves a manual clock and then polls the device, and reads the results before the
 * next poll replaces them. Finger positions go in as fractions of the window and come out in
 * pixels. What one poll holds back, such as a second typed text or the release of a short touch,
 * comes out of a later one, so tests often poll again to see that nothing is left.
 */
#include "Engine/Input/SDLInputDevice.h"

#include "Tests/Support/ManualClock.h"
#include "Utility/Time/Clocks.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include <cstring>

namespace GAME {
namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

class SDLInputDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window_ = SDL_CreateWindow("input", 0, 0, kWidth, kHeight, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
        InitializeClocks();
        SDL_PumpEvents();
        // Creating the window can queue events of its own; they are pumped in and thrown away so
        // that a test starts with an empty queue.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        ASSERT_TRUE(device_.Initialize(window_, 256, 256));
    }
    void TearDown() override {
        SDL_DestroyWindow(window_);
        SDL_Quit();
    }

    /// Advances the clocks as an engine frame would, then polls.
    void Poll(int ms = 16) {
        // The clocks have to be updated before the device polls, since touch durations and tap
        // gaps follow them: Poll(50) after a press makes the duration 50.
        clock_.Advance(ms);
        UpdateClocks();
        device_.Poll();
    }

    // Pushing an event does not change SDL's own keyboard state, so the device has to learn of the
    // key from the queued event. SDL_PushEvent returns 1 when the event was queued and 0 when a
    // filter dropped it.
    static void Key(uint32_t type, SDL_Scancode scancode, bool repeat = false) {
        SDL_Event event{};
        event.type = type;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.repeat = repeat ? 1 : 0;
        event.key.keysym.scancode = scancode;
        event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }
    static void Text(const char* utf8) {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        // The event was zeroed and one byte is left out of the copy, so the text stays terminated
        // even when it is cut.
        std::strncpy(event.text.text, utf8, sizeof(event.text.text) - 1);
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }
    // A finger is told apart by device and id together; x and y are fractions of the window from 0
    // to 1.
    static void Finger(uint32_t type, int64_t id, float x, float y, SDL_TouchID device = 1) {
        SDL_Event event{};
        event.type = type;
        event.tfinger.touchId = device;
        event.tfinger.fingerId = id;
        event.tfinger.x = x;
        event.tfinger.y = y;
        event.tfinger.pressure = 1;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }
    static void MouseButton(uint32_t type, uint8_t button) {
        SDL_Event event{};
        event.type = type;
        event.button.button = button;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = 40;
        event.button.y = 30;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }

    std::vector<InputDevice::ButtonEvent> Buttons() const {
        std::vector<InputDevice::ButtonEvent> out;
        for (int i = 0; i < device_.GetButtonEventCount(); ++i) {
            out.push_back(device_.GetButtonEvent(i));
        }
        return out;
    }
    /// Pointer events after the mouse-state event.
    std::vector<InputDevice::PointerEvent> Touches() const {
        std::vector<InputDevice::PointerEvent> out;
        // A poll reports the mouse state even when nothing happened, which is why the count is 1
        // and not 0 on an idle poll.
        for (int i = 1; i < device_.GetPointerEventCount(); ++i) {
            out.push_back(device_.GetPointerEvent(i));
        }
        return out;
    }

    Testing::ManualClock clock_;
    SDL_Window* window_ = nullptr;
    SDLInputDevice device_;
};

TEST_F(SDLInputDeviceTest, KeyCodesConvertThroughTheSdlTables) {
    EXPECT_EQ(ScancodeToKeyCode(SDL_SCANCODE_KP_7), 71);
    EXPECT_EQ(ScancodeToKeyCode(SDL_SCANCODE_A), 30);
    // The two directions are not inverse to each other: the keypad period gives 83, yet 115 leads
    // back to the same scancode. A code without a key, such as 84 or the pointer code 147, gives
    // 0.
    EXPECT_EQ(ScancodeToKeyCode(SDL_SCANCODE_KP_PERIOD), 83);
    EXPECT_EQ(KeyCodeToScancode(115), SDL_SCANCODE_KP_PERIOD);
    EXPECT_EQ(KeyCodeToScancode(1), SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(KeyCodeToScancode(84), 0);
    EXPECT_EQ(KeyCodeToScancode(147), 0);
    EXPECT_EQ(SdlKeyToKeyCode(SDLK_F12), 86);
    EXPECT_EQ(SdlKeyToKeyCode(SDLK_APPLICATION), 0);
    std::wstring name;
    EXPECT_TRUE(device_.GetKeyName(146, name));
    EXPECT_EQ(name, L"Wheel Down");
    EXPECT_TRUE(device_.GetKeyName(57, name));
    EXPECT_EQ(name, L"Space");
    // GetKeyName succeeds for a code without a name and clears the string, which still held Space.
    EXPECT_TRUE(device_.GetKeyName(90, name));
    EXPECT_EQ(name, L"");
}

TEST_F(SDLInputDeviceTest, KeyPressAndReleaseFromTheQueue) {
    Key(SDL_KEYDOWN, SDL_SCANCODE_KP_7);
    Poll();
    auto buttons = Buttons();
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(buttons[0].keyCode, 71);
    EXPECT_EQ(buttons[0].released, 0);
    // No text event was pushed: the character comes from the key itself.
    EXPECT_EQ(buttons[0].GetText(), L"7");
    EXPECT_TRUE(device_.IsKeyDown(71));

    Poll();
    EXPECT_TRUE(Buttons().empty()); // held, nothing new

    Key(SDL_KEYUP, SDL_SCANCODE_KP_7);
    Poll();
    buttons = Buttons();
    ASSERT_EQ(buttons.size(), 1u); // a release only, no second press
    EXPECT_EQ(buttons[0].keyCode, 71);
    EXPECT_EQ(buttons[0].released, 1);
    EXPECT_FALSE(device_.IsKeyDown(71));
    Poll();
    EXPECT_TRUE(Buttons().empty());
}

// The press must not be lost although the key is up again by the time of the poll, and no release
// is reported for it, in this poll or the next. A short finger touch differs: its release comes
// one poll later.
TEST_F(SDLInputDeviceTest, KeyDownAndUpBetweenPollsIsOnePress) {
    Key(SDL_KEYDOWN, SDL_SCANCODE_RETURN);
    Key(SDL_KEYUP, SDL_SCANCODE_RETURN);
    Poll();
    auto buttons = Buttons();
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(buttons[0].keyCode, 28);
    EXPECT_EQ(buttons[0].released, 0);
    Poll();
    EXPECT_TRUE(Buttons().empty());
}

// Text that belongs to no key press arrives under key code 30, one event a poll. The bytes C3 A9
// decode as (0x03 << 6) + 0x29 = 0xE9. Text of three bytes still takes up its poll, with an empty
// string.
TEST_F(SDLInputDeviceTest, TypedTextArrivesOncePerPoll) {
    Text("\xC3\xA9");     // two bytes: decoded
    Text("\xE2\x82\xAC"); // three bytes: empty text
    Text("q");
    const std::wstring expected[] = {L"\u00e9", L"", L"q"};
    for (const std::wstring& text : expected) {
        Poll();
        auto buttons = Buttons();
        ASSERT_EQ(buttons.size(), 1u);
        EXPECT_EQ(buttons[0].keyCode, 30);
        EXPECT_EQ(buttons[0].released, 0);
        EXPECT_EQ(buttons[0].GetText(), text);
    }
    Poll();
    EXPECT_TRUE(Buttons().empty());
}

// The key event and the text event that follows it are joined into one button event, or the letter
// would be typed twice.
TEST_F(SDLInputDeviceTest, ADesktopKeyTypesItsCharacterOnce) {
    Key(SDL_KEYDOWN, SDL_SCANCODE_A);
    Text("a");
    Poll();
    auto buttons = Buttons();
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(buttons[0].keyCode, 30);
    EXPECT_EQ(buttons[0].GetText(), L"a");
    // Auto-repeat types more characters while the key is held.
    Key(SDL_KEYDOWN, SDL_SCANCODE_A, true);
    Text("a");
    Poll();
    buttons = Buttons();
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(buttons[0].GetText(), L"a");
    Poll();
    EXPECT_TRUE(Buttons().empty());
    Key(SDL_KEYUP, SDL_SCANCODE_A);
    Poll();

    // The press carries what the key typed: a shifted letter, or a letter of a layout whose key
    // has no character of its own here.
    Key(SDL_KEYDOWN, SDL_SCANCODE_LSHIFT);
    // Shift is polled by itself so that its press does not count among the two events expected
    // below.
    Poll();
    Key(SDL_KEYDOWN, SDL_SCANCODE_B);
    Text("B");
    // F5 has no character, so the text after it is taken as its own: D0 B9 decodes as (0x10 << 6)
    // + 0x39 = 0x439.
    Key(SDL_KEYDOWN, SDL_SCANCODE_F5);
    Text("\xD0\xB9");
    Poll();
    buttons = Buttons();
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0].keyCode, 48);
    EXPECT_EQ(buttons[0].GetText(), L"B");
    EXPECT_EQ(buttons[0].modifiers.shift, 1);
    EXPECT_EQ(buttons[1].keyCode, 63);
    EXPECT_EQ(buttons[1].GetText(), L"\u0439");
    Poll();
    EXPECT_TRUE(Buttons().empty());
}

TEST_F(SDLInputDeviceTest, KeysTypedWithinOneFrameArriveInTheOrderTyped) {
    // What the polls hand on, as typed text, until they have nothing more.
    const auto typed = [&] {
        std::wstring text;
        // Events typed in one frame may be spread over several polls; eight are more than these
        // few keys need. Releases are left out so that no letter counts twice.
        for (int poll = 0; poll < 8; ++poll) {
            Poll();
            for (const InputDevice::ButtonEvent& button : Buttons()) {
                if (button.released == 0) {
                    text += button.GetText();
                }
            }
        }
        return text;
    };
    // A shifted letter pressed and let go, then a letter still held when the frame polls; and
    // two held letters whose scancodes run the other way.
    Key(SDL_KEYDOWN, SDL_SCANCODE_LSHIFT);
    Key(SDL_KEYDOWN, SDL_SCANCODE_Y);
    Text("Y");
    Key(SDL_KEYUP, SDL_SCANCODE_Y);
    Key(SDL_KEYUP, SDL_SCANCODE_LSHIFT);
    Key(SDL_KEYDOWN, SDL_SCANCODE_L);
    Text("l");
    EXPECT_EQ(typed(), L"Yl");
    Key(SDL_KEYUP, SDL_SCANCODE_L);
    Poll();
    Key(SDL_KEYDOWN, SDL_SCANCODE_V);
    Text("v");
    // V has scancode 25 and A has 4, so reading the held keys in scancode order would give av.
    Key(SDL_KEYDOWN, SDL_SCANCODE_A);
    Text("a");
    EXPECT_EQ(typed(), L"va");
}

// The right shift key counts as shift, and the modifiers go on pointer events too; the two
// expected here are the mouse state and the finger's press.
TEST_F(SDLInputDeviceTest, ModifiersComeFromHeldKeys) {
    Key(SDL_KEYDOWN, SDL_SCANCODE_RSHIFT);
    Key(SDL_KEYDOWN, SDL_SCANCODE_B);
    Finger(SDL_FINGERDOWN, 5, 0.5f, 0.25f);
    Poll();
    for (const auto& button : Buttons()) {
        EXPECT_EQ(button.modifiers.shift, 1);
        EXPECT_EQ(button.modifiers.ctrl, 0);
    }
    ASSERT_EQ(device_.GetPointerEventCount(), 2);
    for (int i = 0; i < device_.GetPointerEventCount(); ++i) {
        EXPECT_EQ(device_.GetPointerEvent(i).modifiers.shift, 1);
    }
}

TEST_F(SDLInputDeviceTest, QuitAndWindowEventsStayQueuedAndTheWheelBecomesPointerSteps) {
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
    event = {};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.y = 2;
    SDL_PushEvent(&event);
    event = {};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.y = -1;
    SDL_PushEvent(&event);
    event = {};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&event);
    Poll();
    SDL_Event seen[8];
    // SDL_PEEKEVENT counts without removing, so quit and window events can be seen to be still
    // there for the application, while the wheel events are gone.
    EXPECT_EQ(SDL_PeepEvents(seen, 8, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT), 1);
    EXPECT_EQ(SDL_PeepEvents(seen, 8, SDL_PEEKEVENT, SDL_MOUSEWHEEL, SDL_MOUSEWHEEL), 0);
    EXPECT_GE(SDL_PeepEvents(seen, 8, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT), 1);
    // After the mouse's state, one pointer event a step of the wheel, in order.
    std::vector<int32_t> kinds;
    for (int i = 0; i < device_.GetPointerEventCount(); ++i) {
        kinds.push_back(device_.GetPointerEvent(i).kind);
    }
    // A wheel value of 2 becomes two steps up and -1 one step down.
    EXPECT_EQ(kinds, (std::vector<int32_t>{PointerKind::kMouseState, PointerKind::kWheelUp, PointerKind::kWheelUp,
                                           PointerKind::kWheelDown}));
    Poll();
    EXPECT_EQ(device_.GetPointerEventCount(), 1) << "the steps are handed out once";
}

TEST_F(SDLInputDeviceTest, MouseStateKeepsAShortClick) {
    MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
    MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT);
    Poll();
    auto mouse = device_.GetPointerEvent(0);
    EXPECT_EQ(mouse.kind, PointerKind::kMouseState);
    EXPECT_EQ(mouse.x, 40);
    EXPECT_EQ(mouse.y, 30);
    // Both events came in the same poll, yet the button counts as down for this one poll and as up
    // in the next.
    EXPECT_EQ(mouse.primary, 1);
    EXPECT_EQ(mouse.secondary, 0);
    Poll();
    EXPECT_EQ(device_.GetPointerEvent(0).primary, 0);

    device_.SetSwapButtons(true);
    MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
    Poll();
    mouse = device_.GetPointerEvent(0);
    EXPECT_EQ(mouse.primary, 0);
    EXPECT_EQ(mouse.secondary, 1);
}

TEST_F(SDLInputDeviceTest, FingerPressDragAndRelease) {
    Poll(400);
    Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f);
    Poll();
    auto touches = Touches();
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_EQ(touches[0].kind, PointerKind::kPress);
    EXPECT_EQ(touches[0].x, 512);
    EXPECT_EQ(touches[0].y, 192);
    EXPECT_EQ(touches[0].fingerId, 7);
    EXPECT_EQ(touches[0].primary, 1);
    EXPECT_EQ(touches[0].duration, 0);
    EXPECT_EQ(device_.GetStickEventCount(), 0);

    Finger(SDL_FINGERMOTION, 7, 0.6f, 0.25f);
    Poll(50);
    touches = Touches();
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_EQ(touches[0].kind, PointerKind::kDrag);
    // 0.6 * 1024 = 614.4, and the fraction is dropped.
    EXPECT_EQ(touches[0].x, 614);
    EXPECT_EQ(touches[0].duration, 50);
    ASSERT_EQ(device_.GetStickEventCount(), 1); // outside the stick
    EXPECT_EQ(device_.GetStickEvent(0).outside, 1);
    EXPECT_EQ(device_.GetStickEvent(0).ended, 0);

    Finger(SDL_FINGERUP, 7, 0.6f, 0.25f);
    Poll(30);
    touches = Touches();
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_EQ(touches[0].kind, PointerKind::kRelease);
    EXPECT_EQ(touches[0].primary, 0);
    // Counted from the press over both polls: 50 + 30 = 80. A finger that began outside the stick
    // still gets its closing stick event, marked outside.
    EXPECT_EQ(touches[0].duration, 80);
    ASSERT_EQ(device_.GetStickEventCount(), 1);
    EXPECT_EQ(device_.GetStickEvent(0).ended, 1);
    EXPECT_EQ(device_.GetStickEvent(0).outside, 1);
    Poll();
    EXPECT_TRUE(Touches().empty());
}

// The release waits for the next poll, so that code reading one poll at a time sees the press
// first.
TEST_F(SDLInputDeviceTest, AFingerShorterThanAFrameIsPressedThenReleased) {
    Poll(400);
    Finger(SDL_FINGERDOWN, 3, 0.5f, 0.1f);
    Finger(SDL_FINGERUP, 3, 0.5f, 0.1f);
    Poll();
    auto touches = Touches();
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_EQ(touches[0].kind, PointerKind::kPress);
    Poll();
    touches = Touches();
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_EQ(touches[0].kind, PointerKind::kRelease);
}

TEST_F(SDLInputDeviceTest, ReleasesWithin300MsAreDoubleTaps) {
    Poll(400);
    struct Case {
        int gapMs;
        int32_t kind;
    };
    // Each tap: down, then up after the gap since the previous release.
    for (const Case& c : {Case{299, PointerKind::kDoubleTap}, Case{300, PointerKind::kRelease}}) {
        Finger(SDL_FINGERDOWN, 1, 0.5f, 0.1f);
        Poll(400);
        Finger(SDL_FINGERUP, 1, 0.5f, 0.1f);
        Poll(400);
        EXPECT_EQ(Touches().at(0).kind, PointerKind::kRelease);
        Finger(SDL_FINGERDOWN, 1, 0.5f, 0.1f);
        Poll(c.gapMs / 2);
        Finger(SDL_FINGERUP, 1, 0.5f, 0.1f);
        // Splits the gap so that the halves add up exactly for odd values: 149 + 150 = 299.
        Poll(c.gapMs - c.gapMs / 2);
        EXPECT_EQ(Touches().at(0).kind, c.kind) << c.gapMs;
        Poll(400);
    }
}

TEST_F(SDLInputDeviceTest, TheFirstTapAfterStartIsAPlainRelease) {
    // No release came before it, however soon after start-up it ends.
    Finger(SDL_FINGERDOWN, 1, 0.5f, 0.1f);
    Poll(20);
    Finger(SDL_FINGERUP, 1, 0.5f, 0.1f);
    Poll(20);
    EXPECT_EQ(Touches().at(0).kind, PointerKind::kRelease);
}

TEST_F(SDLInputDeviceTest, StickTouchesAndTheirDeadZone) {
    // A third of the width, or the exact vertical middle, is not the stick.
    Finger(SDL_FINGERDOWN, 1, 1.0f / 3.0f, 0.9f);
    Finger(SDL_FINGERDOWN, 2, 0.1f, 0.5f);
    Poll();
    // Where the touch began decides: finger 2 moves on to 0.51, into the lower half, and stays
    // outside the stick.
    Finger(SDL_FINGERMOTION, 1, 1.0f / 3.0f, 0.91f);
    Finger(SDL_FINGERMOTION, 2, 0.1f, 0.51f);
    Poll();
    ASSERT_EQ(device_.GetStickEventCount(), 2);
    EXPECT_EQ(device_.GetStickEvent(0).outside, 1);
    EXPECT_EQ(device_.GetStickEvent(1).outside, 1);
    Finger(SDL_FINGERUP, 1, 0.3f, 0.9f);
    Finger(SDL_FINGERUP, 2, 0.1f, 0.5f);
    Poll();

    // A stick touch near the centre (135, 593): no stick events inside the dead zone, not even on release.
    const float cx = 135.0f / kWidth;
    const float cy = 593.0f / kHeight;
    Finger(SDL_FINGERDOWN, 4, cx, cy);
    Poll();
    // 5 pixels from the centre are inside the dead zone; the 40 used below are beyond it.
    Finger(SDL_FINGERMOTION, 4, cx + 5.0f / kWidth, cy);
    Poll();
    EXPECT_EQ(device_.GetStickEventCount(), 0);
    Finger(SDL_FINGERUP, 4, cx + 5.0f / kWidth, cy);
    Poll();
    EXPECT_EQ(device_.GetStickEventCount(), 0);

    // Leaving the dead zone gives a unit direction; the release carries it too.
    Finger(SDL_FINGERDOWN, 5, cx, cy);
    Poll();
    Finger(SDL_FINGERMOTION, 5, cx + 40.0f / kWidth, cy);
    Poll();
    ASSERT_EQ(device_.GetStickEventCount(), 1);
    auto stick = device_.GetStickEvent(0);
    EXPECT_EQ(stick.outside, 0);
    EXPECT_EQ(stick.centreX, 135);
    EXPECT_EQ(stick.centreY, 593);
    EXPECT_NEAR(stick.directionX, 1.0f, 1e-5);
    EXPECT_NEAR(stick.directionY, 0.0f, 1e-5);
    Finger(SDL_FINGERUP, 5, cx + 40.0f / kWidth, cy);
    Poll();
    ASSERT_EQ(device_.GetStickEventCount(), 1);
    EXPECT_EQ(device_.GetStickEvent(0).ended, 1);
    EXPECT_NEAR(device_.GetStickEvent(0).directionX, 1.0f, 1e-5);
}

TEST_F(SDLInputDeviceTest, FingersOfTwoDevicesWithTheSameNumberStayApart) {
    // The stick is held on the touch screen; the mouse's left button, a made-up finger of the
    // same number on a device of its own, clicks elsewhere meanwhile. The click neither moves
    // nor lifts the stick, which keeps walking after it.
    constexpr SDL_TouchID kScreen = 1;
    constexpr SDL_TouchID kMouse = 0x6d6f757365;
    const float cx = 135.0f / kWidth;
    const float cy = 593.0f / kHeight;
    Finger(SDL_FINGERDOWN, 1, cx, cy, kScreen);
    Poll();
    Finger(SDL_FINGERMOTION, 1, cx + 40.0f / kWidth, cy, kScreen);
    Finger(SDL_FINGERDOWN, 1, 0.7f, 0.2f, kMouse);
    Poll();
    auto touches = Touches();
    ASSERT_EQ(touches.size(), 2u);
    int presses = 0;
    // The order of the two events is left open, so they are told apart by kind. The drag ends at
    // 135 + 40 = 175, which it would not if the click had moved the stick's finger.
    for (const auto& touch : touches) {
        presses += touch.kind == PointerKind::kPress ? 1 : 0;
        if (touch.kind == PointerKind::kDrag) {
            EXPECT_EQ(touch.x, 175);
        }
    }
    EXPECT_EQ(presses, 1) << "the click is a finger of its own";
    ASSERT_EQ(device_.GetStickEventCount(), 1);
    EXPECT_EQ(device_.GetStickEvent(0).outside, 0);
    EXPECT_NEAR(device_.GetStickEvent(0).directionX, 1.0f, 1e-5);

    Finger(SDL_FINGERUP, 1, 0.7f, 0.2f, kMouse);
    Finger(SDL_FINGERMOTION, 1, cx, cy - 40.0f / kHeight, kScreen);
    Poll();
    touches = Touches();
    ASSERT_EQ(touches.size(), 2u);
    bool released = false;
    for (const auto& touch : touches) {
        if (touch.kind == PointerKind::kRelease || touch.kind == PointerKind::kDoubleTap) {
            released = true;
            EXPECT_NEAR(touch.x, 0.7f * kWidth, 1.0f) << "the mouse's finger is the one lifted";
        }
    }
    EXPECT_TRUE(released);
    // The stick's motion that came with the click's release is its own: up, not the way the
    // released finger went.
    bool walking = false;
    // The lifted finger may add a stick event of its own, marked outside and ended, so the loop
    // looks for the walking one. y grows downwards, which makes up (0, -1).
    for (int i = 0; i < device_.GetStickEventCount(); ++i) {
        const auto stick = device_.GetStickEvent(i);
        if (stick.outside == 0 && stick.ended == 0) {
            walking = true;
            EXPECT_NEAR(stick.directionX, 0.0f, 1e-5);
            EXPECT_NEAR(stick.directionY, -1.0f, 1e-5);
        }
    }
    EXPECT_TRUE(walking) << "the stick keeps walking after the click";

    Finger(SDL_FINGERUP, 1, cx, cy - 40.0f / kHeight, kScreen);
    Poll();
    ASSERT_EQ(device_.GetStickEventCount(), 1);
    EXPECT_EQ(device_.GetStickEvent(0).ended, 1);
}

TEST_F(SDLInputDeviceTest, StickCentreFollowsTheScreenScaleHandedIn) {
    // A screen half the reference layout: the centre (135, 593) becomes (67, 296).
    device_.SetScreenScaleSource([] { return std::array<float, 2>{0.5f, 0.5f}; });
    const float cx = 67.0f / kWidth;
    // The window keeps its 768 rows, so the scaled centre row 296 lies above its middle, while a
    // stick touch has to begin below it. The finger therefore goes down at 0.9.
    const float cy = 0.9f;
    Finger(SDL_FINGERDOWN, 6, cx, cy);
    Poll();
    Finger(SDL_FINGERMOTION, 6, cx, cy + 40.0f / kHeight);
    Poll();
    ASSERT_EQ(device_.GetStickEventCount(), 1);
    // 135 * 0.5 = 67.5 and 593 * 0.5 = 296.5 lose their fractions.
    EXPECT_EQ(device_.GetStickEvent(0).centreX, 67);
    EXPECT_EQ(device_.GetStickEvent(0).centreY, 296);
    Finger(SDL_FINGERUP, 6, cx, cy + 40.0f / kHeight);
    Poll();

    // A 16:9 screen, 1024 x 576: the HUD draws the stick at the smaller scale, 0.75, so its middle
    // is (101, 444), not (135, 444). A thumb on the drawn stick's middle, pushed up, walks up and
    // not to the left.
    device_.SetScreenScaleSource([] { return std::array<float, 2>{1.0f, 0.75f}; });
    // The smaller scale goes for both axes: 135 * 0.75 = 101.25 and 593 * 0.75 = 444.75. The extra
    // half pixel keeps float rounding from landing the finger one pixel short.
    const float wx = 101.5f / kWidth;
    const float wy = 444.5f / kHeight;
    Finger(SDL_FINGERDOWN, 8, wx, wy);
    Poll();
    Finger(SDL_FINGERMOTION, 8, wx, wy - 40.0f / kHeight);
    Poll();
    ASSERT_EQ(device_.GetStickEventCount(), 1);
    const auto stick = device_.GetStickEvent(0);
    EXPECT_EQ(stick.centreX, 101);
    EXPECT_EQ(stick.centreY, 444);
    EXPECT_NEAR(stick.directionX, 0.0f, 1e-5);
    EXPECT_NEAR(stick.directionY, -1.0f, 1e-5);
    Finger(SDL_FINGERUP, 8, wx, wy - 40.0f / kHeight);
    Poll();
    // On a 1920 x 1080 screen the middle is where the HUD draws it, 1080 / 768 of the layout's.
    const auto wide = SDLInputDevice::StickCentre({1920.0f / 1024.0f, 1080.0f / 768.0f});
    // The smaller scale is 1080 / 768 = 1.40625, so 135 becomes 189.84 and 593 becomes 833.91.
    EXPECT_NEAR(wide[0], 189.84f, 0.01f);
    EXPECT_NEAR(wide[1], 833.91f, 0.01f);
}

TEST_F(SDLInputDeviceTest, TwoFingerGestures) {
    // 0.2 of the width apart: a pinch from the first common poll.
    Finger(SDL_FINGERDOWN, 1, 0.4f, 0.2f);
    Finger(SDL_FINGERDOWN, 2, 0.6f, 0.2f);
    Poll();
    ASSERT_EQ(device_.GetTwoFingerEventCount(), 1);
    auto record = device_.GetTwoFingerEvent(0);
    EXPECT_EQ(record.kind, TwoFingerKind::kPinch);
    EXPECT_EQ(record.ended, 0);
    // Spread is a fraction of the width, 0.6 - 0.4, while the centre is in pixels, 0.5 * 1024.
    EXPECT_NEAR(record.spreadX, 0.2f, 1e-5);
    EXPECT_NEAR(record.centreX, 512.0f, 1e-3);

    // A third finger closes the gesture.
    Finger(SDL_FINGERDOWN, 3, 0.9f, 0.9f);
    Poll();
    ASSERT_EQ(device_.GetTwoFingerEventCount(), 1);
    // The closing record keeps the kind the gesture had and is sent once; the three resting
    // fingers make no gesture after it.
    EXPECT_EQ(device_.GetTwoFingerEvent(0).ended, 1);
    EXPECT_EQ(device_.GetTwoFingerEvent(0).kind, TwoFingerKind::kPinch);
    Poll();
    EXPECT_EQ(device_.GetTwoFingerEventCount(), 0);

    // Back to two close fingers: a new gesture, a drag once the first finger has moved far enough.
    Finger(SDL_FINGERUP, 3, 0.9f, 0.9f);
    Finger(SDL_FINGERMOTION, 2, 0.45f, 0.2f);
    float y = 0.2f;
    bool dragged = false;
    // Both fingers go down together by 0.03 of the height a poll, at most 0.24 in all, since the
    // distance that starts the drag is not fixed here. y is kept for the release below.
    for (int i = 0; i < 8 && !dragged; ++i) {
        y += 0.03f;
        Finger(SDL_FINGERMOTION, 1, 0.4f, y);
        Finger(SDL_FINGERMOTION, 2, 0.45f, y);
        Poll();
        if (device_.GetTwoFingerEventCount() == 1) {
            EXPECT_EQ(device_.GetTwoFingerEvent(0).kind, TwoFingerKind::kDragDown);
            dragged = true;
        }
    }
    EXPECT_TRUE(dragged);
    Finger(SDL_FINGERUP, 1, 0.4f, y);
    Poll();
    ASSERT_EQ(device_.GetTwoFingerEventCount(), 1);
    EXPECT_EQ(device_.GetTwoFingerEvent(0).ended, 1);
    EXPECT_EQ(device_.GetTwoFingerEvent(0).kind, TwoFingerKind::kDragDown);
}

TEST(InputDevice, ButtonEventFromPointer) {
    struct Case {
        int32_t kind;
        int32_t keyCode;
        int32_t released;
    };
    // Kinds 3 and 6 press and release code 147, and 7 and 8 press 145 and 146. Kind 1 has no
    // button: 99 and 5 are preset to show that both fields are left alone, while the modifiers are
    // copied in each case.
    const Case cases[] = {{3, 147, 0}, {6, 147, 1}, {7, 145, 0}, {8, 146, 0}, {1, 99, 5}};
    for (const Case& c : cases) {
        InputDevice::PointerEvent pointer;
        pointer.kind = c.kind;
        pointer.modifiers.alt = 1;
        InputDevice::ButtonEvent button;
        button.keyCode = 99;
        button.released = 5;
        InputDevice::ButtonEventFromPointer(pointer, button);
        EXPECT_EQ(button.keyCode, c.keyCode) << c.kind;
        EXPECT_EQ(button.released, c.released) << c.kind;
        EXPECT_EQ(button.modifiers.alt, 1);
    }
}

} // namespace
} // namespace GAME
