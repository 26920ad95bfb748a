// A careless hero in the real program, played by touch: it walks from the village through the
// fields, past the waystone at their end, into the raiders' camp, and stands there doing nothing.
// The raiders fell it; the screen fades while input is held back, and it wakes at the waystone,
// whole, on the step in front of the stone rather than inside it, and walks on. Pictures of each
// step go to the screenshot folder.
#include "Game/WorldObjects/StrategicMovementKinds.h"
#include "Tests/Play/Hud/HudPlay.h"
#include "Tests/Play/PlayerSteps.h"
#include "Tests/Play/ValleyWalks.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <vector>

namespace GAME::Testing {
namespace {

class DeathPlay : public HudPlayBase {
protected:
    unsigned Seed() const override { return 11; }

    /// How far the hero's point lies outside the hit box, on the ground: the larger of its
    /// distances beyond the box's sides along the two level axes (negative inside).
    float ClearanceFrom(const OrientedBox& box) const {
        const Vec3 offset = Hero()->GetPosition().GetRegionPosition() - box.center;
        float clearance = -1.0e9f;
        for (const int axis : {0, 2}) {
            clearance = std::max(clearance, std::fabs(Dot(offset, box.axis[axis])) - box.half[axis]);
        }
        return clearance;
    }
};

TEST_F(DeathPlay, ACarelessHeroFallsAtTheCampAndWakesOnTheWaystonesStepToPlayOn) {
    // East along the street, through the fields and past their waystone, which takes the hero.
    ASSERT_TRUE(steps_.WalkThrough(kWayPastTheWaystone, 600)) << steps_.WhyNotWalked();
    auto* waystone = steps_.Near<StrategicMovementRespawnShrine>(kWaystone, 8.0f);
    ASSERT_NE(waystone, nullptr);
    ASSERT_TRUE(Until([&] { return waystone->IsCurrentRespawnPoint(); }, 60)) << "the waystone takes the hero";
    ASSERT_GT(waystone->GetNumHitBoxes(), 0) << "the stone bars the way";
    const uint32_t waystoneId = waystone->GetObjectId();

    // On into the camp, where the hero stands and lets the raiders come; they may fell him on the way.
    steps_.WalkThrough({{128.0f, 31.0f}, {140.0f, 28.0f}, {146.0f, 26.5f}, {160.0f, 30.0f}}, 600, 1.5f, true);
    ASSERT_EQ(Hero()->GetPosition().GetRegion(), world_->GetRegion(2)) << "the hero reached the camp";
    Picture("death_camp");
    ASSERT_TRUE(Until([&] { return Hero()->GetLifeState() != LifeState::Alive; }, 1800))
        << "the raiders fell a hero who does nothing";
    Steps(20);
    Picture("death_fallen");
    EXPECT_TRUE(gGameEngine->IsPlayerInputBlocked()) << "a fallen hero takes no orders";

    // It wakes at the waystone, whole, and the game takes its input again.
    ASSERT_TRUE(Until([&] { return Hero()->GetLifeState() == LifeState::Alive; }, 900)) << "the hero wakes";
    ASSERT_TRUE(Until([&] { return !gGameEngine->IsPlayerInputBlocked(); }, 300));
    // Read at once: a wolf of the fields may come for the woken hero soon after.
    waystone = ObjectManager::Instance().GetObject<StrategicMovementRespawnShrine>(waystoneId);
    ASSERT_NE(waystone, nullptr);
    EXPECT_EQ(Hero()->GetPosition().GetRegion(), waystone->GetCoords().GetOrigin().GetRegion());
    EXPECT_LT(DistanceToHero(waystone->GetCoords().GetOrigin()), 1.5f) << "the hero wakes at the waystone";
    EXPECT_GT(Hero()->GetLife(), 0.9f * Hero()->GetMaxLife()) << "and whole";
    for (int i = 0; i < waystone->GetNumHitBoxes(); ++i) {
        EXPECT_GT(ClearanceFrom(waystone->GetHitBox(i)), 0.2f) << "the hero stands clear of the stone's hit box " << i;
    }
    Steps(30);
    Picture("death_woken");

    // And walks on, back west along the street.
    const Vec2 woke = steps_.ValleyPoint(Hero()->GetPosition());
    EXPECT_TRUE(steps_.WalkThrough({{woke.x - 6.0f, 31.5f}})) << "the woken hero walks: " << steps_.WhyNotWalked();
    Picture("death_walks_on");
}

} // namespace
} // namespace GAME::Testing
