// The program started on the built sample game, with the sample valley loaded into its world: the
// test stands where the game rules will stand, so it loads the map, holds the camera, draws the
// world view as the in-game screen will, and walks the figure along a found path. It checks that
// regions stream in and out as the camera crosses a region border, that the figure walks, that the
// torch burns and lights, that ambience plays, and saves pictures to look at.
#include "Engine/World/World.h"
#include "Engine/Animation/GraphicsAnim.h"
#include "Engine/Core/DisplayWidget.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/GameEvents.h"
#include "Engine/Effects/EffectEntity.h"
#include "Engine/Entities/Actor.h"
#include "Engine/Entities/Light.h"
#include "Engine/Environment/DayNightCycle.h"
#include "Engine/Environment/SectorEnvironmentManager.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Navigation/Path.h"
#include "Engine/Scene/WorldCamera.h"
#include "Engine/Scene/WorldView.h"
#include "Engine/Sound/SoundManager.h"
#include "Engine/World/Region.h"
#include "Main/App/Game.h"
#include "Tests/Play/HeldCameraPlay.h"
#include "Tests/Play/PlayHarness.h"
#include "Tests/Play/WorldViews.h"
#include "Tests/Support/GLContext.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <numbers>

namespace GAME::Testing {
namespace {

/// Where the content builder packs the sample valley.
constexpr const char* kMapPath = "Levels/World/World01.map";
constexpr const char* kWalkAnimation = "Creatures/Walker/Walk.anm";
/// How steeply the camera looks down in play and while it travels, in degrees.
constexpr float kGamePitch = 42.0f;
/// The camera's heading in play: it looks east-north-east, up the valley.
constexpr float kGameYaw = -120.0f;
constexpr float kTravelPitch = 80.0f;
/// Walking pace of the figure, in units a second.
constexpr float kWalkSpeed = 2.5f;

/// Counts the arrivals at and departures from trigger volumes of one entity.
class VolumeCrossings {
public:
    explicit VolumeCrossings(uint32_t watched) : watched_(watched) {
        enter_.SetOwner(this);
        exit_.SetOwner(this);
    }
    void OnEnterBoundingVolume(const GameEvent_EnterBoundingVolume& event) {
        entered_ += event.entityId == watched_ ? 1 : 0;
    }
    void OnExitBoundingVolume(const GameEvent_ExitBoundingVolume& event) {
        left_ += event.entityId == watched_ ? 1 : 0;
    }
    int GetEntered() const { return entered_; }
    int GetLeft() const { return left_; }

private:
    uint32_t watched_;
    int entered_ = 0;
    int left_ = 0;
    EnterBoundingVolumeHandler<VolumeCrossings> enter_;
    ExitBoundingVolumeHandler<VolumeCrossings> exit_;
};

template <class T>
std::vector<T*> EntitiesOf(World& world) {
    std::vector<Entity*> all;
    world.CollectAllEntities(all, 0);
    std::vector<T*> out;
    for (Entity* entity : all) {
        if (auto* typed = dynamic_cast<T*>(entity); typed != nullptr) {
            out.push_back(typed);
        }
    }
    return out;
}

int PlayingVoices() {
    SoundManager* sound = gEngine->GetSoundManager();
    int playing = 0;
    for (int slot = 0; sound != nullptr && slot < SoundManager::kSlotCount; ++slot) {
        playing += sound->GetSlot(slot) != nullptr ? 1 : 0;
    }
    return playing;
}

/// The share of the picture's pixels that show something: not the black the frame is cleared to.
double CoveredShare(const std::vector<uint8_t>& rgba) {
    size_t shown = 0;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        shown += rgba[i] + rgba[i + 1] + rgba[i + 2] > 24 ? 1 : 0;
    }
    return rgba.empty() ? 0.0 : static_cast<double>(shown) / static_cast<double>(rgba.size() / 4);
}

class Play : public HeldCameraPlay {
protected:
    Play() : HeldCameraPlay(kGameYaw, kGamePitch, 28.0f) {}
    void TearDown() override {
        walker_ = nullptr;
        path_.reset();
        HeldCameraPlay::TearDown();
    }

    /// Puts the camera on the ground below the position.
    void LookAt(WorldVec3 target) {
        target.SnapToGround();
        camera_.SetTarget(target);
    }

    /// One frame of the program, with the figure taken one frame's walk further.
    bool Frame() {
        if (walker_ != nullptr && path_ != nullptr && path_->GetLength() > 0.0f) {
            const float step = kWalkSpeed * static_cast<float>(gEngine->GetFrameTime()) / 1000.0f;
            WorldVec3 position = walker_->GetCoords().GetOrigin();
            Vec3 direction{0.0f, 0.0f, 1.0f};
            path_->Advance(position, direction, step);
            direction.y = 0.0f;
            if (direction.LengthSquared() > 1e-6f) {
                const WorldVec3 ahead(position.GetRegion(), position.GetRegionPosition() + direction);
                world_->MoveEntity(walker_, WorldCoords::MakeLookAtLevel(position, ahead, {0.0f, 1.0f, 0.0f}));
            }
        }
        // What the rules do each frame for the player's place: the sector environment samples the
        // light, fog and sounds there.
        if (camera_.GetRegion() != nullptr) {
            SectorEnvironmentManager& environment = *gEngine->GetEnvironmentManager();
            environment.SetViewerPosition(camera_.GetTarget());
            environment.SampleAt(camera_.GetTarget());
        }
        return play_.RunFrames(1);
    }
    bool Frames(int count) {
        for (int i = 0; i < count; ++i) {
            if (!Frame()) {
                return false;
            }
        }
        return true;
    }
    /// Runs frames until the region's level is loaded with what it draws. Its loading thread works
    /// in real time, so the wait is bounded by real time, not by frames.
    bool FramesUntilLoaded(Region* region) {
        return play_.RunUntilDone(
            [region] { return region->IsLevelLoaded() && !region->IsLoading() && !region->IsLoadingRenderData(); },
            std::chrono::seconds(60), [this] { return Frame(); });
    }
    /// Moves the camera by the distance in as many frames, looking down steeply on the way, and
    /// back to the game's pitch at the end; calls back before each frame.
    template <class F>
    bool Travel(WorldVec3& target, Vec3 distance, int frames, F&& eachFrame) {
        camera_.SetPitch(Radians(kTravelPitch));
        for (int i = 0; i < frames; ++i) {
            target.Translate(distance * (1.0f / static_cast<float>(frames)), false);
            LookAt(target);
            eachFrame();
            if (!Frame()) {
                return false;
            }
        }
        camera_.SetPitch(Radians(kGamePitch));
        return true;
    }
    std::string Picture(const std::string& name, double* covered = nullptr) {
        const std::string path = play_.Screenshot(name);
        EXPECT_FALSE(path.empty()) << name;
        if (covered != nullptr) {
            *covered = CoveredShare(play_.LastPicture());
        }
        return path;
    }

    Actor* walker_ = nullptr;
    std::unique_ptr<Path> path_;
};

TEST_F(Play, World) {
    ASSERT_TRUE(world_->LoadMap(kMapPath, true)) << kMapPath;
    ASSERT_GE(world_->GetNumRegions(), 2);
    ASSERT_GE(world_->GetNumStartPoints(), 1);
    Region* first = world_->GetRegion(0);
    // The valley's regions lie in a row east of the first; the crypt below the fields lies apart.
    Region* last = first;
    for (int i = 0; i < world_->GetNumRegions(); ++i) {
        Region* region = world_->GetRegion(i);
        if (region->GetOffset().z == first->GetOffset().z && region->GetOffset().x > last->GetOffset().x) {
            last = region;
        }
    }
    const WorldCoords start = world_->GetStartPoint(0);
    ASSERT_EQ(start.GetRegion(), first) << "the walk starts in the first region";

    // The first region streams in around the camera.
    WorldVec3 view = start.GetOrigin();
    view.TranslateLocal({8.0f, 0.0f, 0.0f});
    LookAt(view);
    ASSERT_TRUE(FramesUntilLoaded(first));
    EXPECT_TRUE(Frames(10));

    double covered = 0.0;
    Picture("play_world_start", &covered);
    EXPECT_GT(covered, 0.9) << "the ground fills the view";

    // What the valley holds near the start: trees and rocks, the walking figure, the torch's
    // flame and light.
    std::vector<Actor*> actors = EntitiesOf<Actor>(*world_);
    for (Actor* actor : actors) {
        if (actor->GetMeshName().find("Villager/Villager") != std::string::npos ||
            actor->GetMeshName().find("villager/villager") != std::string::npos) {
            walker_ = actor;
        }
    }
    EXPECT_GE(actors.size(), 6u);
    ASSERT_NE(walker_, nullptr) << "the walking figure stands in the first region";
    EXPECT_FALSE(EntitiesOf<EffectEntity>(*world_).empty()) << "the torch's flame";
    EXPECT_FALSE(EntitiesOf<Light>(*world_).empty()) << "the torch's light";

    // The figure walks along a path the path finder found, with its walk playing.
    const WorldVec3 from = walker_->GetCoords().GetOrigin();
    WorldVec3 goal = from;
    goal.TranslateLocal({14.0f, 0.0f, 10.0f});
    goal.SnapToGround();
    path_ = world_->FindPath(0, from, goal);
    ASSERT_NE(path_, nullptr) << "a path from the figure's place";
    EXPECT_GT(path_->GetLength(), 10.0f);
    GraphicsAnim* walk = gEngine->GetGraphicsEngine()->LoadAnimation(kWalkAnimation);
    ASSERT_NE(walk, nullptr);
    walker_->PlayAnimation(0, walk, true, 200, 1.0f);
    // The camp's trigger volume stands around the figure's first steps.
    VolumeCrossings crossings(walker_->GetObjectId());
    LookAt(from);
    EXPECT_TRUE(Frames(60));
    const WorldVec3 walked = walker_->GetCoords().GetOrigin();
    EXPECT_GT(world_->GetDistance(from, walked), 0.5f) << "the figure moved";
    WorldVec3 ground = walked;
    ASSERT_TRUE(ground.SnapToGround());
    EXPECT_NEAR(walked.GetRegionPosition().y, ground.GetRegionPosition().y, 0.5f) << "it walks on the ground";
    LookAt(walked);
    camera_.SetDistance(16.0f);
    EXPECT_TRUE(Frames(2));
    Picture("play_world_walker");
    EXPECT_TRUE(Frames(30));
    Picture("play_world_walker_later");
    EXPECT_EQ(crossings.GetLeft(), 1) << "the figure walked out of the camp's trigger volume";
    EXPECT_EQ(crossings.GetEntered(), 0) << "and did not come back";

    // Ambience plays once its sounds have loaded, on the loading thread.
    EXPECT_TRUE(
        play_.RunUntilDone([] { return PlayingVoices() > 0; }, std::chrono::seconds(60), [this] { return Frame(); }))
        << "ambient sound";

    // The camera travels east across the borders into the middle of the last region. It looks down
    // steeply on the way, as the view of a region it has left then no longer reaches back over it:
    // the regions ahead stream in, the ones left behind unload once idle long enough, and come
    // back when the camera returns. The figure stops first, as moving it keeps its region in use.
    path_.reset();
    camera_.SetDistance(30.0f);
    WorldVec3 target = camera_.GetTarget();
    const float travel = static_cast<float>(last->GetOffset().x - first->GetOffset().x) +
                         last->GetBoundingBox().center.x - target.GetRegionPosition().x;
    Region* crossedInto = nullptr;
    ASSERT_TRUE(Travel(target, {travel, 0.0f, 0.0f}, 240, [&] {
        if (crossedInto == nullptr && target.GetRegion() != first) {
            // Just over the border the camera turns south-east, to the woods.
            crossedInto = target.GetRegion();
            camera_.SetPitch(Radians(kGamePitch));
            camera_.SetYaw(Radians(-45.0f));
            camera_.SetDistance(50.0f);
            Picture("play_world_border");
            camera_.SetPitch(Radians(kTravelPitch));
            camera_.SetYaw(Radians(kGameYaw));
            camera_.SetDistance(30.0f);
        }
    }));
    ASSERT_NE(crossedInto, nullptr) << "the camera crossed a region border";
    EXPECT_EQ(camera_.GetRegion(), last);
    EXPECT_TRUE(FramesUntilLoaded(last)) << "the far region streamed in";
    // At the valley's end the camera turns to look back up it.
    camera_.SetYaw(Radians(70.0f));
    camera_.SetDistance(34.0f);
    EXPECT_TRUE(Frames(2));
    Picture("play_world_far_region");
    camera_.SetYaw(Radians(kGameYaw));
    camera_.SetDistance(30.0f);
    camera_.SetPitch(Radians(kTravelPitch));
    for (int i = 0; i < 300 && first->IsLevelLoaded(); ++i) {
        ASSERT_TRUE(Frame());
    }
    EXPECT_FALSE(first->IsLevelLoaded()) << "the region left behind unloaded";

    ASSERT_TRUE(Travel(target, {-travel, 0.0f, 0.0f}, 120, [] {}));
    EXPECT_EQ(camera_.GetRegion(), first);
    EXPECT_TRUE(FramesUntilLoaded(first)) << "the first region streamed in again";
    Picture("play_world_back");

    EXPECT_GT(view_.Frames(), 300);
    EXPECT_EQ(GLContext::GLError(), 0u);
    EXPECT_EQ(log_.ErrorLines(), "");
}

} // namespace
} // namespace GAME::Testing
