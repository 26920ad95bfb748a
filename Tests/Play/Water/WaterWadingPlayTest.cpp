// A new hero in the real program, played by touch, walks from the village along the street and
// wades the brook at the ford: rings spread on the water about its legs. Standing in the ford it
// learns to hurl its axe and hurls it down the brook's deep channel, where the axe falls into the
// water, throws up a splash and leaves a ring of its own. Pictures of both go to the screenshot
// folder.
#include "Engine/Effects/EffectEntity.h"
#include "Engine/Level/Level.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Water/WaterManager.h"
#include "Engine/Water/WaterRippleSet.h"
#include "Engine/World/World.h"
#include "Game/Skills/Skill.h"
#include "Game/Skills/SkillManager.h"
#include "Game/WorldObjects/ProjectileBase.h"
#include "Tests/Play/Hud/HudPlay.h"
#include "Tests/Play/PlayerSteps.h"
#include "Tests/Play/ValleyWalks.h"
#include "Utility/Strings/Paths.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <string>
#include <vector>

namespace GAME::Testing {
namespace {

/// The ford where the street crosses the brook, in the valley's world units (the fields' region
/// starts at 64).
constexpr Vec2 kFord{93.6f, 30.8f};
/// Down the brook's channel from the ford, where the water stands too deep to wade.
constexpr Vec2 kChannel{93.4f, 18.0f};
constexpr const char* kSplashRecord = "Records/Effects/Water/Splash.dbr";

class WaterWading : public HudPlayBase {
protected:
    /// The water of the fields, where the brook runs.
    WaterManager* Brook() const {
        Level* level = world_->GetLoadedLevel(1);
        return level != nullptr ? level->GetWater() : nullptr;
    }
    /// The rings on the brook whose centres lie within the distance of the point (valley x, z).
    int RingsNear(Vec2 at, float distance) const {
        WaterManager* water = Brook();
        if (water == nullptr) {
            return 0;
        }
        int rings = 0;
        for (const WaterRippleSet::Ripple& ripple : water->GetRippleSet().GetRipples()) {
            const float dx = ripple.center.x + kRegionSize - at.x;
            const float dz = ripple.center.z - at.y;
            rings += ripple.active && dx * dx + dz * dz < distance * distance ? 1 : 0;
        }
        return rings;
    }
    bool SplashNear(Vec2 at, float distance) const {
        std::vector<Entity*> found;
        const WorldVec3 point = steps_.InValley(at.x, at.y);
        world_->GetEntitiesInRadius(found, point.GetRegion(), point.GetRegionPosition(), distance, false, 0);
        for (Entity* entity : found) {
            if (entity->IsA<EffectEntity>() &&
                NormalizeLookupPath(entity->GetObjectNameString()) == NormalizeLookupPath(kSplashRecord)) {
                return true;
            }
        }
        return false;
    }
    /// Walks the hero with the stick toward the point (valley x, z) until it is near, the frames
    /// run out or the watch says to stop; whether it got there or was stopped.
    bool WalkToward(
        Vec2 point, int frames, const std::function<bool()>& watch = [] { return false; }) {
        const Vec2 stick = StickCentre();
        Finger(SDL_FINGERDOWN, PlayerSteps::kStickFinger, stick);
        Step();
        const WorldVec3 target = steps_.InValley(point.x, point.y);
        const bool reached = Until(
            [&] {
                if (DistanceToHero(target) < 1.0f || watch()) {
                    return true;
                }
                Finger(SDL_FINGERMOTION, PlayerSteps::kStickFinger,
                       StickPushToward(Hero()->GetPosition(), target, stick, width_, height_));
                return false;
            },
            frames);
        Finger(SDL_FINGERUP, PlayerSteps::kStickFinger, stick);
        Step();
        return reached;
    }
    float DistanceToHero(const WorldVec3& at) const { return steps_.DistanceToHero(at); }
    Vec2 HeroPoint() const { return steps_.ValleyPoint(Hero()->GetPosition()); }

    PlayerSteps steps_{play_};
};

TEST_F(WaterWading, AHeroWadingTheFordLeavesRingsAndItsHurledAxeSplashesIntoTheBrook) {
    for (const Vec2& point : {Vec2{24.0f, 31.0f}, Vec2{27.5f, 39.0f}, Vec2{36.0f, 39.0f}, Vec2{39.5f, 31.5f},
                              Vec2{64.0f, 31.0f}, Vec2{88.0f, 31.0f}}) {
        ASSERT_TRUE(WalkToward(point, 600)) << "the hero walks the street to " << point.x << ", " << point.y;
    }
    ASSERT_NE(Brook(), nullptr);
    EXPECT_EQ(RingsNear(HeroPoint(), 3.0f), 0) << "no rings before the hero is in the water";

    // Into the ford: rings spread where the hero wades.
    int most = 0;
    const bool wading = WalkToward(kFord, 300, [&] {
        most = std::max(most, RingsNear(HeroPoint(), 3.0f));
        return most >= 4;
    });
    ASSERT_TRUE(wading);
    EXPECT_GE(most, 4) << "the hero leaves rings in the ford";
    Steps(4);
    Picture("water_ford_rings");

    // The axe, hurled down the channel, falls into the deep water and splashes.
    SkillManager& skills = Hero()->GetSkillManager();
    skills.AddSkillLevels(skills.GetSkillIdByName("Records/Skills/Warfare/WarfareMastery.dbr"), 8);
    const uint32_t hurl = skills.GetSkillIdByName("Records/Skills/Warfare/HurlAxe.dbr");
    skills.AddSkillLevels(hurl, 1);
    Hero()->GetBio().RequestRefill();
    Steps(20);
    EXPECT_EQ(RingsNear(kChannel, 4.0f), 0);
    WorldVec3 aim = steps_.InValley(kChannel.x, kChannel.y);
    uint32_t noTarget = 0;
    ASSERT_TRUE(Until([&] { return Brain()->UseSkill(false, hurl, aim, noTarget, false); }, 60));
    bool splashed = false;
    bool ringed = false;
    EXPECT_TRUE(Until(
        [&] {
            splashed = splashed || SplashNear(kChannel, 6.0f);
            ringed = ringed || RingsNear(kChannel, 6.0f) > 0;
            return splashed && ringed;
        },
        200))
        << "the axe splashes into the brook (splash " << splashed << ", ring " << ringed << ")";
    Steps(3);
    Picture("water_axe_splash");
}

} // namespace
} // namespace GAME::Testing
