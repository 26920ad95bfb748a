// The mouse standing in for the touch screen.
#include "Platform/Desktop/DesktopApp.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace GAME::Testing {
namespace {

// Zeroes the whole event before filling it, so fields not named here stay 0. The default which of
// 0 is an ordinary mouse; passing SDL_TOUCH_MOUSEID instead marks an event that SDL made from a
// touch.
SDL_Event Button(uint32_t type, uint8_t button, int x, int y, uint32_t which = 0) {
    SDL_Event event{};
    event.type = type;
    event.button.button = button;
    event.button.x = x;
    event.button.y = y;
    event.button.which = which;
    return event;
}

TEST(MouseTouch, LeftButtonIsAFingerWhereThePointerIs) {
    SDL_Event down = Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 512, 192);
    ASSERT_TRUE(TranslateMouseToTouch(down, 1024, 768));
    EXPECT_EQ(down.type, SDL_FINGERDOWN);
    // Finger coordinates are fractions of the screen size passed in: 512 / 1024 = 0.5 and 192 /
    // 768 = 0.25.
    EXPECT_FLOAT_EQ(down.tfinger.x, 0.5f);
    EXPECT_FLOAT_EQ(down.tfinger.y, 0.25f);
    SDL_Event up = Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 512, 192);
    ASSERT_TRUE(TranslateMouseToTouch(up, 1024, 768));
    EXPECT_EQ(up.type, SDL_FINGERUP);
    // Press and release must carry the same finger id, or the touch that began would not be the
    // one that ends.
    EXPECT_EQ(up.tfinger.fingerId, down.tfinger.fingerId);
}

TEST(MouseTouch, RightButtonIsASecondFingerOnTheStickPointingFromTheCentre) {
    // Pointer to the right of the screen's centre: the finger sits right of the stick's centre.
    SDL_Event down = Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 900, 384);
    ASSERT_TRUE(TranslateMouseToTouch(down, 1024, 768));
    EXPECT_EQ(down.type, SDL_FINGERDOWN);
    // The stick's centre is pixel (135, 593) on a 1024 by 768 screen, about (0.132, 0.772) as
    // fractions.
    const float centreX = 135.0f / 1024.0f;
    const float centreY = 593.0f / 768.0f;
    EXPECT_GT(down.tfinger.x, centreX);
    // The pointer's y of 384 is half of 768, so the finger has no vertical offset from the stick's
    // centre.
    EXPECT_NEAR(down.tfinger.y, centreY, 1e-4);
    // Within the stick's area: the left third, the lower half.
    EXPECT_LT(down.tfinger.x, 1.0f / 3);
    EXPECT_GT(down.tfinger.y, 0.5f);

    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    // A motion event names no single button; the mask of held buttons is what ties this move to
    // the right button's finger.
    move.motion.state = SDL_BUTTON_RMASK;
    move.motion.x = 512;
    move.motion.y = 10; // straight up from the centre
    ASSERT_TRUE(TranslateMouseToTouch(move, 1024, 768));
    EXPECT_EQ(move.type, SDL_FINGERMOTION);
    EXPECT_EQ(move.tfinger.fingerId, down.tfinger.fingerId);
    EXPECT_NEAR(move.tfinger.x, centreX, 1e-4);
    EXPECT_LT(move.tfinger.y, centreY);

    SDL_Event up = Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 512, 10);
    ASSERT_TRUE(TranslateMouseToTouch(up, 1024, 768));
    EXPECT_EQ(up.type, SDL_FINGERUP);
}

TEST(MouseTouch, RealTouchesPassAndTheirMouseCopiesAreDropped) {
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.x = 0.3f;
    ASSERT_TRUE(TranslateMouseToTouch(finger, 1024, 768));
    EXPECT_EQ(finger.type, SDL_FINGERDOWN);
    EXPECT_FLOAT_EQ(finger.tfinger.x, 0.3f);
    // False means the event is to be dropped; otherwise one touch would arrive twice, as a finger
    // and as a mouse click.
    SDL_Event copy = Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 10, SDL_TOUCH_MOUSEID);
    EXPECT_FALSE(TranslateMouseToTouch(copy, 1024, 768));
    // Plain pointer movement stays a mouse event.
    SDL_Event hover{};
    hover.type = SDL_MOUSEMOTION;
    ASSERT_TRUE(TranslateMouseToTouch(hover, 1024, 768));
    EXPECT_EQ(hover.type, SDL_MOUSEMOTION);
}

TEST(MouseTouch, ThePointerLeavingTheWindowRestsOffTheScreenUnlessAFingerIsDown) {
    SDL_Event leave{};
    leave.type = SDL_WINDOWEVENT;
    leave.window.event = SDL_WINDOWEVENT_LEAVE;
    leave.window.windowID = 3;

    // Translation rewrites the event in place, so each case works on a copy of the template.
    SDL_Event left = leave;
    ASSERT_TRUE(TranslateMouseToTouch(left, 1024, 768));
    ASSERT_EQ(left.type, SDL_MOUSEMOTION);
    EXPECT_EQ(left.motion.windowID, 3u);
    EXPECT_LT(left.motion.x, 0);
    EXPECT_LT(left.motion.y, 0);
    EXPECT_EQ(left.motion.state, 0u);

    // A drag with either button goes on outside the window.
    for (const uint8_t button : {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT}) {
        SDL_Event down = Button(SDL_MOUSEBUTTONDOWN, button, 500, 300);
        ASSERT_TRUE(TranslateMouseToTouch(down, 1024, 768));
        SDL_Event dragged = leave;
        ASSERT_TRUE(TranslateMouseToTouch(dragged, 1024, 768));
        EXPECT_EQ(dragged.type, SDL_WINDOWEVENT) << "button " << int(button);
        // The leave event carries no button state, so a press is remembered between calls.
        // Releasing here keeps it from affecting the next button and the check after the loop.
        SDL_Event up = Button(SDL_MOUSEBUTTONUP, button, 500, 300);
        ASSERT_TRUE(TranslateMouseToTouch(up, 1024, 768));
    }

    // Other window events pass as they are.
    SDL_Event entered = leave;
    entered.window.event = SDL_WINDOWEVENT_ENTER;
    ASSERT_TRUE(TranslateMouseToTouch(entered, 1024, 768));
    EXPECT_EQ(entered.type, SDL_WINDOWEVENT);
}

} // namespace
} // namespace GAME::Testing
