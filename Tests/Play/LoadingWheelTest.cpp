// The loading emblem as the respawn and loading screens show it: the built sample game's art over
// a black screen, its coloured wedges partly wiped away. Saves a picture to look at.
#include "Engine/Core/DisplayWidget.h"
#include "Engine/Core/Engine.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Game/Rules/Activities/LoadingProgressWheel.h"
#include "Tests/Play/PlayHarness.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace GAME::Testing {
namespace {

/// Draws what a respawn draws while it loads: black, and the wheel in the bottom-right corner.
class WheelLayer : public DisplayWidget {
public:
    explicit WheelLayer(LoadingProgressWheel& wheel) : wheel_(wheel) {}
    void Render(GraphicsCanvas& canvas, const ScreenScale& scale) override {
        const auto width = static_cast<float>(canvas.GetDeviceWidth());
        const auto height = static_cast<float>(canvas.GetDeviceHeight());
        canvas.FillRect(Rect{0.0f, 0.0f, width, height}, CanvasColor{0.0f, 0.0f, 0.0f, 1.0f});
        wheel_.Render(canvas, Vec2{width - 100.0f * scale[0], height - 100.0f * scale[1]}, Vec2{scale[0], scale[1]});
    }

private:
    LoadingProgressWheel& wheel_;
};

TEST(PlayLoadingWheel, TheEmblemWipesItsColourAwayWedgeByWedge) {
    LogCapture log;
    PlayHarness play(PlayHarness::Data::kBuilt);
    ASSERT_TRUE(play.HasDatabase()) << "build the content target first";
    ASSERT_EQ(play.Start(), 0);
    play.LeaveFrontEnd();
    {
        LoadingProgressWheel wheel(LoadingProgressWheel::kGreyArt, LoadingProgressWheel::kColouredArt);
        ASSERT_EQ(wheel.GetSpokes().size(), 30u) << "the coloured art is loaded";
        WheelLayer layer(wheel);
        gEngine->AddDisplayWidget(&layer);
        wheel.Show();
        // A second of fading in, then a third of the wipe: ten wedges have gone or are going.
        for (int i = 0; i < 10; ++i) {
            wheel.Update(100);
        }
        for (int i = 0; i < 5; ++i) {
            wheel.Update(66);
        }
        EXPECT_FALSE(play.Screenshot("loading_wheel").empty());
        gEngine->RemoveDisplayWidget(&layer);

        // The emblem sits 100 pixels in from the bottom-right corner; the rest stays black.
        const std::vector<uint8_t>& rgba = play.LastPicture();
        ASSERT_EQ(rgba.size(), 1024u * 768u * 4u);
        const auto pixel = [&](int x, int y) { return &rgba[(static_cast<size_t>(y) * 1024 + x) * 4]; };
        const uint8_t* corner = pixel(20, 20);
        EXPECT_LT(corner[0] + corner[1] + corner[2], 10);
        const uint8_t* centre = pixel(1024 - 100, 768 - 100);
        EXPECT_GT(centre[0] + centre[1] + centre[2], 60);
    }
    for (const auto& line : log.Lines()) {
        EXPECT_NE(line.level, LogLevel::Error) << line.text;
    }
    play.PushQuit();
    play.RunFrames(3);
    EXPECT_EQ(play.Stop(), 0);
}

} // namespace
} // namespace GAME::Testing
