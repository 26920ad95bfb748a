// The camera at the ends of its zoom, in the real program: with the wheel turned all the way in and
// then all the way out, the whole of the new hero, woman or man, from the soles to the top of the
// hair, stays on a 4:3 and a 16:9 screen, and zoomed in where a new hero starts, close by the
// valley's western edge, the top of the screen shows ground, not the dark beyond the edge.
// Pictures of each end go to the screenshot folder.
#include "Main/Hud/UIDetailMapWidget.h"
#include "Tests/Play/Hud/HudPlay.h"

#include "Utility/Math/Geometry.h"

#include <cmath>
#include <string>

namespace GAME::Testing {
namespace {

struct HeroOnScreen {
    Screen screen;
    bool female;
};

class CloseCameraPlay : public HudPlayBase, public ::testing::WithParamInterface<HeroOnScreen> {
protected:
    Screen GetScreen() const override { return GetParam().screen; }
    bool FemaleHero() const override { return GetParam().female; }

    /// Turns the wheel one notch at a time until the zoom's goal is the end (0 in, 1 out), then
    /// lets the camera glide there.
    bool ZoomToTheEnd(bool in) {
        const float end = in ? 0.0f : 1.0f;
        const bool reached = Until(
            [&] {
                if (ZoomTarget() == end) {
                    return true;
                }
                Wheel(in ? 1 : -1);
                return false;
            },
            200);
        const GameCamera& camera = *gGameEngine->GetCamera();
        return reached && Until([&] { return camera.GetDistanceAxis().value == end; }, 600);
    }

    /// What of the hero's box lies off the screen, empty when all of it shows.
    std::string OffScreen() const {
        Player& hero = *Hero();
        const AABB& box = hero.GetBounds(true);
        Region* region = hero.GetPosition().GetRegion();
        std::string off;
        for (int corner = 0; corner < 8; ++corner) {
            const Vec3 at{box.center.x + ((corner & 1) != 0 ? box.half.x : -box.half.x),
                          box.center.y + ((corner & 2) != 0 ? box.half.y : -box.half.y),
                          box.center.z + ((corner & 4) != 0 ? box.half.z : -box.half.z)};
            const Vec2 shown = OnScreen(WorldVec3(region, at));
            if (shown.x < 0.0f || shown.x > float(width_) || shown.y < 0.0f || shown.y > float(height_)) {
                off += std::string((corner & 2) != 0 ? " top" : " bottom") + " corner at " + std::to_string(shown.x) +
                       " " + std::to_string(shown.y) + ";";
            }
        }
        return off;
    }

    /// The share of the last picture's top quarter, right of the portrait and outside the compass,
    /// that is the black the world is cleared to where nothing is drawn.
    float EmptyShareAtTheTop() const {
        const std::vector<uint8_t>& picture = play_.LastPicture();
        // The compass's own map is dark where no map picture lies under it; its frame reaches a
        // little past its pane.
        const Rect compass = Hud().GetCompass().GetScreenRect({0.0f, 0.0f}, {LayoutScale(), LayoutScale()});
        const float frame = 8.0f * LayoutScale();
        int empty = 0;
        int all = 0;
        for (int y = 0; y < height_ / 4; ++y) {
            for (int x = width_ * 35 / 100; x < width_ * 9 / 10; ++x) {
                if (float(x) >= compass.x - frame && float(x) <= compass.x + compass.width + frame &&
                    float(y) >= compass.y - frame && float(y) <= compass.y + compass.height + frame) {
                    continue;
                }
                const uint8_t* pixel = &picture[(size_t(y) * size_t(width_) + size_t(x)) * 4];
                empty += pixel[0] < 4 && pixel[1] < 4 && pixel[2] < 4 ? 1 : 0;
                ++all;
            }
        }
        return all > 0 ? float(empty) / float(all) : 1.0f;
    }
};

TEST_P(CloseCameraPlay, TheWholeHeroShowsAtBothEndsOfTheZoom) {
    const std::string hero = GetParam().female ? "woman" : "man";
    ASSERT_GT(Hero()->GetBounds(true).half.y, 0.9f) << "the hero's box is the height of its figure";

    // From the default view one notch of the wheel takes the camera well out, as one takes it in.
    const GameCamera& camera = *gGameEngine->GetCamera();
    const float start = camera.GetDistance();
    Wheel(-1);
    Steps(2);
    EXPECT_GT(camera.GetDistanceAxis().target, camera.GetDistanceAxis().value) << "the notch sets the zoom's goal out";
    Until([&] { return std::abs(camera.GetDistanceAxis().value - camera.GetDistanceAxis().target) < 0.002f; }, 600);
    EXPECT_GT(camera.GetDistance(), start + 5.0f) << "the wheel zooms out of the default view";
    Picture("close_camera_out_of_default_" + hero);

    ASSERT_TRUE(ZoomToTheEnd(true)) << "the wheel zooms all the way in";
    EXPECT_EQ(OffScreen(), "") << "zoomed in";
    ASSERT_NE(Picture("close_camera_in_" + hero), "");
    EXPECT_LT(EmptyShareAtTheTop(), 0.01f) << "the view ends on the valley's ground";

    ASSERT_TRUE(ZoomToTheEnd(false)) << "the wheel zooms all the way out";
    EXPECT_EQ(OffScreen(), "") << "zoomed out";
    Picture("close_camera_out_" + hero);
}

INSTANTIATE_TEST_SUITE_P(Screens, CloseCameraPlay,
                         ::testing::Values(HeroOnScreen{{1024, 768}, true}, HeroOnScreen{{1024, 768}, false},
                                           HeroOnScreen{{1280, 720}, true}, HeroOnScreen{{1280, 720}, false}),
                         [](const auto& info) {
                             return std::to_string(info.param.screen.width) + "x" +
                                    std::to_string(info.param.screen.height) + (info.param.female ? "_woman" : "_man");
                         });

} // namespace
} // namespace GAME::Testing
