// The ferry on the brook in the woods, in the built sample game: a hero set down by the landing
// below the ford taps the boat, walks onto the landing and is asked whether to take the ferry; a
// tap on yes dissolves him, the screen goes black while the far landing loads, and he reappears
// at the landing upstream. Pictures go to the screenshot folder as ferry_<step>.png.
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

#include <vector>

namespace GAME::Testing {
namespace {

constexpr const char* kFerryBoat = "Records/World/Boats/FerryBoat.dbr";
/// The two landings in the woods, and a spot on the street west of the ford (valley x, z).
constexpr Vec2 kLowerLanding{89.5f, 27.5f};
constexpr Vec2 kUpperLanding{89.5f, 8.5f};
constexpr Vec2 kByTheFord{87.0f, 29.5f};

class FerryPlay : public HudPlayBase {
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
};

TEST_F(FerryPlay, TheHeroTakesTheFerryUpTheBrook) {
    Player* hero = Hero();
    hero->Warp(WorldCoords(InValley(*world_, kByTheFord.x, kByTheFord.y)));
    ASSERT_TRUE(SettleLoading()) << "the woods load";
    ASSERT_TRUE(
        Until([&] { return InValley(*world_, kByTheFord.x, kByTheFord.y).GetRegionPosition().y < 10.0f; }, 300));
    hero->Warp(WorldCoords(InValley(*world_, kByTheFord.x, kByTheFord.y)));
    Steps(20);
    FixedItemTeleport* boat = BoatAt(kLowerLanding);
    ASSERT_NE(boat, nullptr) << "the boat at the lower landing";
    ASSERT_NE(BoatAt(kUpperLanding), nullptr) << "and the one upstream";
    EXPECT_TRUE(boat->IsUsable());
    Picture("ferry_landing");

    // A tap on the boat: the hero walks onto the landing and is asked.
    WorldVec3 position = boat->GetCoords().GetOrigin();
    uint32_t target = boat->GetObjectId();
    Brain()->HandleTap(true, false, false, position, target);
    ASSERT_TRUE(Until([&] { return Hud().GetDialogManager().IsShown(); }, 600))
        << "the ferry's question; the hero stands " << DistanceTo(kLowerLanding) << " from the landing";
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
    EXPECT_LT(DistanceTo(kUpperLanding), 1.5f) << "at the upper landing";
    EXPECT_GT(DistanceTo(kLowerLanding), 15.0f);
    EXPECT_FALSE(hero->IsInvincible());
    Steps(30);
    Picture("ferry_upstream");
}

} // namespace
} // namespace GAME::Testing
