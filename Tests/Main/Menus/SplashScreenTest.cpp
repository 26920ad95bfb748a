// The splash picture: it keeps its shape with black bands on the sides it leaves uncovered and
// fades in from black over its fade time, starting with the second frame it is given.
#include "Main/Menus/SplashScreen.h"

#include "Tests/Main/Menus/MenuFixture.h"

#include <gtest/gtest.h>

namespace GAME::Testing {
namespace {

class SplashScreenTest : public MenuScreen {};

// A wide button picture: on either screen it spans the full width, with bands above and below.
constexpr const char* kPicture = "Menu/ButtonMainUp01.tex";

int Brightness(const std::array<uint8_t, 4>& pixel) {
    return pixel[0] + pixel[1] + pixel[2];
}

TEST_P(SplashScreenTest, APictureFadesInBetweenBlackBands) {
    const auto [width, height] = GetParam();
    SplashScreen splash(kPicture, 1000, true);
    const int midX = width / 2;
    const int midY = height / 2;

    const auto drawn = [&](int elapsedMs) {
        splash.AddTime(elapsedMs);
        canvas_->FillRect({0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)}, {1, 0, 1, 1});
        splash.Render(*canvas_, Scale());
        canvas_->Flush(true);
    };
    drawn(700);
    EXPECT_EQ(splash.GetElapsedMs(), 0) << "the first frame only starts the clock";
    EXPECT_EQ(Brightness(context_.Pixel(midX, midY)), 0) << "black at the start of the fade";

    drawn(500);
    const int half = Brightness(context_.Pixel(midX, midY));
    drawn(600);
    const int full = Brightness(context_.Pixel(midX, midY));
    ASSERT_GT(full, 60) << "the picture shows in the middle";
    EXPECT_NEAR(half, full / 2, full / 10 + 3) << "half way through the fade, half as bright";
    drawn(5000);
    EXPECT_EQ(Brightness(context_.Pixel(midX, midY)), full) << "no brighter than the picture itself";

    // The bands above and below are opaque black, not what was drawn before, and so is what the
    // picture's rounded corners leave see-through.
    int top = 0;
    while (top < midY && Brightness(context_.Pixel(midX, top)) == 0) {
        ++top;
    }
    ASSERT_GT(top, 1);
    for (const auto& [x, y] : {std::pair{midX, 1}, std::pair{midX, height - 2}, std::pair{0, top + 1}}) {
        EXPECT_EQ(Brightness(context_.Pixel(x, y)), 0) << x << ", " << y;
    }
    Screenshot("splash-" + std::to_string(width) + "x" + std::to_string(height));
}

// The picture the game shows at start is 4:3: it fills a 4:3 screen, and on a 16:9 one it spans
// the height between black bands on the left and right.
TEST_P(SplashScreenTest, TheStartPictureFillsTheHeightAndBandsAWideScreen) {
    const auto [width, height] = GetParam();
    SplashScreen splash("Menu/Splash01.tex", 1000, true);
    splash.AddTime(0);
    splash.AddTime(1000);
    canvas_->FillRect({0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)}, {1, 0, 1, 1});
    splash.Render(*canvas_, Scale());
    canvas_->Flush(true);
    const int pictureWidth = height * 4 / 3;
    const int band = (width - pictureWidth) / 2;
    for (int y : {height / 10, height / 2, height - height / 10}) {
        EXPECT_GT(Brightness(context_.Pixel(band + 4, y)), 30) << "the picture's left edge at " << y;
        EXPECT_GT(Brightness(context_.Pixel(band + pictureWidth - 5, y)), 30) << "its right edge at " << y;
        if (band > 0) {
            EXPECT_EQ(Brightness(context_.Pixel(band / 2, y)), 0) << "the left band at " << y;
            EXPECT_EQ(Brightness(context_.Pixel(width - band / 2, y)), 0) << "the right band at " << y;
        }
    }
    Screenshot("splash-start-" + std::to_string(width) + "x" + std::to_string(height));
}

INSTANTIATE_TEST_SUITE_P(Screens, SplashScreenTest, kScreens);

} // namespace
} // namespace GAME::Testing
