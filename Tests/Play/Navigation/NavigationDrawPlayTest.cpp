// The developer's view of the walkable ground in the real program: started with "/navigation",
// the in-game screen draws the navigation polygons of the hero's region over the world; with the
// switch off again the same view shows the world alone.
#include "Engine/Navigation/PathFinder.h"
#include "Tests/Play/Hud/HudPlay.h"

namespace GAME::Testing {
namespace {

class NavigationDraw : public HudPlayBase {
protected:
    std::vector<std::string> Arguments() const override { return {"/navigation"}; }
    void TearDown() override {
        PathFinder::Get().GetImpl().SetDebugDrawEnabled(false);
        HudPlayBase::TearDown();
    }
};

TEST_F(NavigationDraw, TheWalkableGroundIsDrawnOverTheWorldWhileTheSwitchIsOn) {
    ASSERT_TRUE(PathFinder::Get().IsDebugDrawEnabled()) << "the command line turns the drawing on";
    PlayRepeatably(3);
    Steps(5);
    Picture("navigation_mesh_on");
    const std::vector<uint8_t> on = play_.LastPicture();
    PathFinder::Get().GetImpl().SetDebugDrawEnabled(false);
    Picture("navigation_mesh_off");
    const std::vector<uint8_t> off = play_.LastPicture();
    ASSERT_EQ(on.size(), off.size());
    ASSERT_FALSE(on.empty());
    // The grey polygons cover much of the ground round the hero.
    size_t changed = 0;
    for (size_t i = 0; i + 3 < on.size(); i += 4) {
        const int d = std::abs(int(on[i]) - int(off[i])) + std::abs(int(on[i + 1]) - int(off[i + 1])) +
                      std::abs(int(on[i + 2]) - int(off[i + 2]));
        changed += d > 30 ? 1 : 0;
    }
    EXPECT_GT(changed, on.size() / 4 / 10) << "a tenth of the screen at least";
}

} // namespace
} // namespace GAME::Testing
