// The program started on the built sample game with the valley loaded: the camera held over the
// mere by the village and over the ford where the street crosses the brook, by day and by night,
// with the water met by rays and the paths of walkers going through the ford, never into deep water.
#include "Engine/Core/Engine.h"
#include "Engine/Environment/DayNightCycle.h"
#include "Engine/Environment/SectorEnvironmentManager.h"
#include "Engine/Level/Level.h"
#include "Engine/Navigation/Path.h"
#include "Engine/Water/WaterLayer.h"
#include "Engine/Water/WaterManager.h"
#include "Engine/Water/WaterPath.h"
#include "Engine/Water/WaterType.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Main/App/Game.h"
#include "Tests/Play/HeldCameraPlay.h"

#include <gtest/gtest.h>

#include <chrono>

namespace GAME::Testing {
namespace {

constexpr const char* kMapPath = "Levels/World/World01.map";

class WaterPlay : public HeldCameraPlay {
protected:
    WaterPlay() : HeldCameraPlay(60.0f, 42.0f, 18.0f) {}
    void SetUp() override {
        HeldCameraPlay::SetUp();
        if (!HasFatalFailure()) {
            ASSERT_TRUE(world_->LoadMap(kMapPath, true)) << kMapPath;
        }
    }

    /// Holds the camera over the ground at (x, z) of the region until its level is in, then a
    /// few frames more for the waves to run.
    bool LookAt(int region, float x, float z) {
        Region* r = world_->GetRegion(region);
        WorldVec3 target(r, {x, 0.0f, z});
        target.SnapToGround();
        camera_.SetTarget(target);
        const bool loaded =
            play_.RunUntilDone([r] { return r->IsLevelLoaded() && !r->IsLoading() && !r->IsLoadingRenderData(); },
                               std::chrono::seconds(60), [this] { return Frame(); });
        for (int i = 0; i < 30 && loaded; ++i) {
            if (!Frame()) {
                return false;
            }
        }
        return loaded;
    }
    bool Frame() {
        if (camera_.GetRegion() != nullptr) {
            SectorEnvironmentManager& environment = *gEngine->GetEnvironmentManager();
            environment.SetViewerPosition(camera_.GetTarget());
            environment.SampleAt(camera_.GetTarget());
        }
        return play_.RunFrames(1);
    }
    /// The height of the first thing a ray straight down at (x, z) meets, and whether it was water.
    float Down(int region, float x, float z, bool& water) {
        RayHit hit;
        world_->GetLoadedLevel(region)->CastRay(Ray{{x, 50.0f, z}, {0.0f, -1.0f, 0.0f}}, hit, 1, true);
        water = hit.detail == WaterManager::kWaterSurface;
        return hit.point.y;
    }
    float PathLength(int region, Vec3 from, Vec3 to) {
        WorldVec3 a(world_->GetRegion(region), from);
        WorldVec3 b(world_->GetRegion(region), to);
        a.SnapToGround();
        b.SnapToGround();
        std::unique_ptr<Path> path = world_->FindPath(0, a, b);
        if (path == nullptr) {
            return -1.0f;
        }
        // A goal that cannot be reached gives a path to the nearest place that can.
        const Vec3 end = path->GetEnd().GetRegionPosition();
        EXPECT_NEAR(end.x, to.x, 0.5f);
        EXPECT_NEAR(end.z, to.z, 0.5f);
        return path->GetLength();
    }
};

TEST_F(WaterPlay, TheMereLiesByTheVillageWhereNobodyWalks) {
    ASSERT_TRUE(LookAt(0, 58.0f, 7.0f));
    WaterManager* water = world_->GetLoadedLevel(0)->GetWater();
    ASSERT_NE(water, nullptr);
    ASSERT_EQ(water->GetNumLayers(), 1u);
    ASSERT_NE(water->GetLayer(0), nullptr);
    EXPECT_EQ(water->GetLayer(0)->GetWaterType()->GetName(), "Mere");
    EXPECT_EQ(water->GetNumWaveSets(), 1u);
    bool wet = false;
    EXPECT_NEAR(Down(0, 58.0f, 7.0f, wet), 1.2f, 1e-4f);
    EXPECT_TRUE(wet);
    Down(0, 20.0f, 30.0f, wet);
    EXPECT_FALSE(wet);
    // Walkers go round the water, never through it: the way from one shore to the other is
    // longer than the straight line across it.
    const float around = PathLength(0, {53.4f, 0.0f, 7.0f}, {62.6f, 0.0f, 6.5f});
    EXPECT_GT(around, 10.2f);
    play_.Screenshot("play_water_mere_day");
    DayNightCycle::Get().SetTimeOfDay(23.0f);
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(Frame());
    }
    play_.Screenshot("play_water_mere_night");
}

TEST_F(WaterPlay, TheStreetFordsTheBrook) {
    ASSERT_TRUE(LookAt(1, 29.6f, 30.8f));
    WaterManager* water = world_->GetLoadedLevel(1)->GetWater();
    ASSERT_NE(water, nullptr);
    ASSERT_EQ(water->GetNumPaths(), 1u);
    ASSERT_NE(water->GetPath(0), nullptr);
    EXPECT_EQ(water->GetPath(0)->GetSegments().size(), 4u);
    bool wet = false;
    for (const float z : {10.0f, 20.0f, 30.8f}) {
        EXPECT_NEAR(Down(1, 29.4f, z, wet), 0.9f, 1e-4f) << z;
        EXPECT_TRUE(wet) << z;
    }
    // Along the street the brook is crossed at the ford; across its channel further south the
    // way goes round by the ford too.
    const float ford = PathLength(1, {24.0f, 0.0f, 30.5f}, {35.0f, 0.0f, 31.5f});
    EXPECT_GT(ford, 10.0f);
    EXPECT_LT(ford, 14.0f);
    const float channel = PathLength(1, {26.0f, 0.0f, 18.0f}, {33.0f, 0.0f, 18.0f});
    EXPECT_GT(channel, 25.0f);
    play_.Screenshot("play_water_ford_day");
    DayNightCycle::Get().SetTimeOfDay(23.0f);
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(Frame());
    }
    play_.Screenshot("play_water_ford_night");
}

} // namespace
} // namespace GAME::Testing
