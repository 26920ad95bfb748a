// A new hero in the real program, played by touch, walks from the village along the street and
// wades the brook at the ford: rings spread on the water about its legs. Standing in the ford it
// learns to hurl its axe and hurls it down the brook's deep channel, where the axe falls into the
// water, throws up a splash and leaves a ring of its own. Pictures of both go to the screenshot
// folder, the splash's through a camera held on it.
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
#include "Tests/Play/WorldViews.h"
#include "Utility/Strings/Paths.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <numbers>
#include <optional>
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
    /// The splash effect standing within the distance of the point (valley x, z), if any.
    Entity* SplashNear(Vec2 at, float distance) const {
        std::vector<Entity*> found;
        const WorldVec3 point = steps_.InValley(at.x, at.y);
        world_->GetEntitiesInRadius(found, point.GetRegion(), point.GetRegionPosition(), distance, false, 0);
        for (Entity* entity : found) {
            if (entity->IsA<EffectEntity>() &&
                NormalizeLookupPath(entity->GetObjectNameString()) == NormalizeLookupPath(kSplashRecord)) {
                return entity;
            }
        }
        return nullptr;
    }
    /// A picture of the world alone through a camera held over the point from the south, the
    /// screens over the world put aside for it and back afterwards. It looks for a third of a
    /// second: long enough for a splash to rise, short enough that it has not fallen back.
    void PictureHeldOn(const WorldVec3& at, const std::string& name) {
        HeldCamera camera;
        camera.SetSmoothing(0.0f);
        camera.SetYaw(Radians(180.0f));
        camera.SetPitch(Radians(50.0f));
        camera.SetDistance(8.0f);
        camera.SetTarget(at);
        WorldViewWidget near(camera);
        // The harness's picture taker, the first widget, stays.
        std::vector<DisplayWidget*> screens = gEngine->GetDisplayWidgets();
        ASSERT_FALSE(screens.empty());
        screens.erase(screens.begin());
        for (DisplayWidget* screen : screens) {
            gEngine->RemoveDisplayWidget(screen);
        }
        gEngine->AddDisplayWidget(&near);
        gGame->SetViewCamera(&camera);
        for (int frame = 0; frame < 10 && Step(); ++frame) {
            camera.UpdateView();
        }
        EXPECT_FALSE(Picture(name).empty());
        EXPECT_GT(near.Frames(), 0) << "the held camera saw the world";
        gGame->SetViewCamera(nullptr);
        gEngine->RemoveDisplayWidget(&near);
        for (DisplayWidget* screen : screens) {
            gEngine->AddDisplayWidget(screen);
        }
    }
    static float Radians(float degrees) { return degrees * std::numbers::pi_v<float> / 180.0f; }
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
    // The follow camera stays with the hero on the ford; the splash is pictured through a camera
    // held on it while its drops are up.
    // The effect leaves the world once its drops are down, so only where it stood is kept.
    std::optional<WorldVec3> splash;
    bool ringed = false;
    EXPECT_TRUE(Until(
        [&] {
            if (!splash) {
                if (const Entity* effect = SplashNear(kChannel, 6.0f)) {
                    splash = effect->GetCoords().GetOrigin();
                }
            }
            ringed = ringed || RingsNear(kChannel, 6.0f) > 0;
            return splash && ringed;
        },
        200))
        << "the axe splashes into the brook (splash " << splash.has_value() << ", ring " << ringed << ")";
    if (splash) {
        PictureHeldOn(*splash, "water_axe_splash");
    }
}

} // namespace
} // namespace GAME::Testing
