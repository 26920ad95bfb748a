// The ferry over the brook in the woods, in the built sample game, on a 4:3 and a 16:9 screen: its
// boats lie on the water at landings on either bank. A hero set down on the street west of the
// ford taps the boat, walks onto its landing and is asked whether to take the ferry; a tap on yes
// dissolves him, the screen goes black while the far landing loads, and he reappears at the
// landing on the other bank. Pictures go to the screenshot folder as ferry_<step>_<size>.png.
#include "Engine/Objects/ObjectManager.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Game/Characters/Player.h"
#include "Game/Rules/Activities/GameActivity.h"
#include "Game/Rules/GameEngine.h"
#include "Game/WorldObjects/FixedItemTeleport.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Tests/Play/Hud/HudPlay.h"
#include "Tests/Play/SampleGame.h"
#include "Tests/Play/ValleyWalks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace GAME::Testing {
namespace {

constexpr const char* kFerryBoat = "Records/World/Boats/FerryBoat.dbr";
/// The landings on the west and the east bank, and a spot on the street west of the ford (valley
/// x, z).
constexpr Vec2 kWestLanding{91.7f, 26.2f};
constexpr Vec2 kEastLanding{95.0f, 21.5f};
constexpr Vec2 kByTheFord{87.0f, 29.5f};
/// The brook's middle line there (valley x) and the height of its surface, as the woods' level
/// lays them.
constexpr float kBrookMiddle = 93.4f;
constexpr float kBrookSurface = 0.9f;

class FerryPlay : public HudPlay {
protected:
    unsigned Seed() const override { return 7; }

    bool SettleLoading() {
        return play_.RunUntilDone([] { return NothingLoading(); }, std::chrono::seconds(120),
                                  [this] { return Step(); });
    }
    FixedItemTeleport* BoatAt(Vec2 landing) const {
        const WorldVec3 at = InValley(*world_, landing.x, landing.y);
        std::vector<Entity*> found;
        world_->GetEntitiesInRadius(found, at.GetRegion(), at.GetRegionPosition(), 2.0f, false, 0);
        for (Entity* entity : found) {
            if (entity->IsA<FixedItemTeleport>() && NameIs(*entity, kFerryBoat)) {
                return static_cast<FixedItemTeleport*>(entity);
            }
        }
        return nullptr;
    }
    float DistanceTo(Vec2 point) const {
        return world_->GetDistance(Hero()->GetPosition(), InValley(*world_, point.x, point.y));
    }
    /// Whether the boat's hull lies on the brook: the ground under the middle of its hull lies below
    /// the water's surface, and the hull's keel at it.
    bool OnTheWater(const FixedItemTeleport& boat) const {
        const OrientedBox hull = boat.GetHitBox(0);
        const Vec2 middle = ValleyPoint(*world_, WorldVec3(boat.GetCoords().GetRegion(), hull.center));
        const float ground = InValley(*world_, middle.x, middle.y).GetRegionPosition().y;
        const float keel = hull.center.y - hull.half.y;
        return ground < kBrookSurface - 0.2f && std::abs(keel - kBrookSurface) < 0.25f;
    }
};

TEST_P(FerryPlay, TheHeroTakesTheFerryAcrossTheBrook) {
    Player* hero = Hero();
    hero->Warp(WorldCoords(InValley(*world_, kByTheFord.x, kByTheFord.y)));
    ASSERT_TRUE(SettleLoading()) << "the woods load";
    ASSERT_TRUE(
        Until([&] { return InValley(*world_, kByTheFord.x, kByTheFord.y).GetRegionPosition().y < 10.0f; }, 300));
    hero->Warp(WorldCoords(InValley(*world_, kByTheFord.x, kByTheFord.y)));
    Steps(20);
    FixedItemTeleport* boat = BoatAt(kWestLanding);
    ASSERT_NE(boat, nullptr) << "the boat at the west landing";
    FixedItemTeleport* far = BoatAt(kEastLanding);
    ASSERT_NE(far, nullptr) << "and the one across the brook";
    EXPECT_LT(kWestLanding.x, kBrookMiddle);
    EXPECT_GT(kEastLanding.x, kBrookMiddle) << "the landings lie on either bank";
    EXPECT_TRUE(OnTheWater(*boat)) << "the boat lies on the water";
    EXPECT_TRUE(OnTheWater(*far));
    EXPECT_TRUE(boat->IsUsable());
    Picture("ferry_landing");

    // A tap on the boat: the hero walks onto the landing and is asked.
    WorldVec3 position = boat->GetCoords().GetOrigin();
    uint32_t target = boat->GetObjectId();
    Brain()->HandleTap(true, false, false, position, target);
    ASSERT_TRUE(Until([&] { return Hud().GetDialogManager().IsShown(); }, 600))
        << "the ferry's question; the hero stands " << DistanceTo(kWestLanding) << " from the landing";
    Steps(10);
    Picture("ferry_question");
    steps_.TapMessageBox(Hud().GetDialogManager().GetYesButton());

    // He dissolves, the screen darkens and stays dark while he crosses.
    ASSERT_TRUE(Until([&] { return hero->IsTeleporting(); }, 60)) << "the passage begins";
    ASSERT_TRUE(Until([&] { return TheGameEngine().IsTransferActive() && !TheGameEngine().IsWorldReady(); }, 400))
        << "the screen goes black while the far landing loads";
    Picture("ferry_passage");
    ASSERT_TRUE(play_.RunUntilDone([&] { return !hero->IsTeleporting() && !TheGameEngine().IsTransferActive(); },
                                   std::chrono::seconds(120), [this] { return Step(); }))
        << "the passage ends";
    EXPECT_LT(DistanceTo(kEastLanding), 1.5f) << "at the landing on the east bank";
    EXPECT_GT(ValleyPoint(*world_, hero->GetPosition()).x, kBrookMiddle + 1.0f) << "across the brook";
    EXPECT_GT(hero->GetPosition().GetRegionPosition().y, kBrookSurface) << "on dry ground";
    EXPECT_FALSE(hero->IsInvincible());
    Steps(30);
    Picture("ferry_across");
}

INSTANTIATE_TEST_SUITE_P(Screens, FerryPlay, ::testing::Values(Screen{1024, 768}, Screen{1920, 1080}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

} // namespace
} // namespace GAME::Testing
