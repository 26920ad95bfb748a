// The developer's view of the cells nobody may walk on, in the real program: started with
// "/impassable", the in-game screen tints them red over the ground of the fort, whose level keeps
// its editable ground; with the switch off again the same view shows the ground alone.
#include "Engine/Level/Level.h"
#include "Engine/Terrain/Terrain.h"
#include "Engine/World/World.h"
#include "Main/App/Game.h"
#include "Tests/Play/Hud/HudPlay.h"
#include "Tests/Play/ValleyWalks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

namespace GAME::Testing {
namespace {

/// Below the fort's rocky top, whose cells (valley x 157 to 163, z 43 to 49) nobody can walk.
constexpr Vec2 kBelowTheRockyTop{160.0f, 38.0f};

class ImpassableCells : public HudPlayBase {
protected:
    std::vector<std::string> Arguments() const override { return {"/impassable"}; }
    void TearDown() override {
        if (gGame != nullptr) {
            gGame->SetShowsImpassableCells(false);
        }
        HudPlayBase::TearDown();
    }
};

TEST_F(ImpassableCells, TheFortsBlockedCellsAreTintedWhileTheSwitchIsOn) {
    ASSERT_TRUE(gGame->ShowsImpassableCells()) << "the command line turns the view on";
    PlayRepeatably(3);
    Player* hero = Hero();
    ASSERT_NE(hero, nullptr);
    World& world = *steps_.TheWorld();
    hero->Warp(WorldCoords(InValley(world, kBelowTheRockyTop.x, kBelowTheRockyTop.y)));
    ASSERT_TRUE(play_.RunUntilDone([] { return NothingLoading(); }, std::chrono::seconds(120)))
        << "the fort's ground loads";
    ASSERT_TRUE(steps_.Until([&] { return !steps_.GroundLoading(hero->GetPosition()); }, 600));
    hero->Warp(WorldCoords(InValley(world, kBelowTheRockyTop.x, kBelowTheRockyTop.y)));
    Steps(5);
    Region* fort = hero->GetPosition().GetRegion();
    ASSERT_EQ(fort, world.GetRegion(2)) << "the hero stands in the fort";
    Level* level = fort->GetLoadedLevel(false);
    ASSERT_NE(level, nullptr);
    ASSERT_NE(level->GetTerrain(), nullptr);
    ASSERT_EQ(level->GetTerrain()->GetKind(), TerrainBase::Kind::Editable) << "the fort ships editable ground";
    const auto& ground = static_cast<const Terrain&>(*level->GetTerrain());
    // Region cells: the rocky top's block from (29, 43), the rim along the south, and open ground.
    EXPECT_TRUE(ground.IsImpassable(30, 44));
    EXPECT_TRUE(ground.IsImpassable(10, 1));
    EXPECT_FALSE(ground.IsImpassable(32, 38));

    Picture("impassable_cells_on");
    const std::vector<uint8_t> on = play_.LastPicture();
    gGame->SetShowsImpassableCells(false);
    Picture("impassable_cells_off");
    const std::vector<uint8_t> off = play_.LastPicture();
    ASSERT_EQ(on.size(), off.size());
    ASSERT_FALSE(on.empty());
    // The tint adds red and takes green and blue: a pixel turned redder by it, not one that only
    // moved with the flicker of torches or leaves.
    size_t reddened = 0;
    for (size_t i = 0; i + 3 < on.size(); i += 4) {
        const int red = int(on[i]) - int(off[i]);
        const int green = int(off[i + 1]) - int(on[i + 1]);
        const int blue = int(off[i + 2]) - int(on[i + 2]);
        reddened += red > 20 && green > 10 && blue > 10 ? 1 : 0;
    }
    EXPECT_GT(reddened, on.size() / 4 / 100) << "a hundredth of the screen at least";
}

} // namespace
} // namespace GAME::Testing
