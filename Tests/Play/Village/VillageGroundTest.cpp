// The hero against what stands in the village, pushed with the stick as a player does: a cottage's
// wall stops him where nothing of the cottage stands over him, and a tree in his way is walked
// round without a stop, the trunk kept clear of him. Walkers come up to every side of every cottage
// only as near as leaves its eaves over their heads, not over where they stand.
#include "Engine/Core/Engine.h"
#include "Engine/Entities/Actor.h"
#include "Engine/Meshes/GraphicsMesh.h"
#include "Engine/Meshes/GraphicsMeshInstance.h"
#include "Engine/Navigation/PathFinder.h"
#include "Engine/World/World.h"
#include "Tests/Play/Hud/HudPlay.h"
#include "Tests/Play/SampleGame.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace GAME::Testing {
namespace {

constexpr const char* kCottage = "Records/World/Buildings/Cottage.dbr";

class VillageGround : public HudPlayBase {
protected:
    unsigned Seed() const override { return 11; }

    /// Holds the stick pushed toward the point (valley x, z) for the frames, calling back with the
    /// hero's place after each; then lets go.
    void Push(Vec2 toward, int frames, const std::function<void(Vec2)>& each) {
        const Vec2 stick = steps_.StickCentre();
        Finger(SDL_FINGERDOWN, PlayerSteps::kStickFinger, stick);
        Step();
        for (int i = 0; i < frames; ++i) {
            Finger(SDL_FINGERMOTION, PlayerSteps::kStickFinger,
                   StickPushToward(steps_.Hero()->GetPosition(), steps_.InValley(toward.x, toward.y), stick, width_,
                                   height_));
            Step();
            each(steps_.ValleyPoint(steps_.Hero()->GetPosition()));
        }
        Finger(SDL_FINGERUP, PlayerSteps::kStickFinger, stick);
        Steps(20);
    }
    /// The actor of the record standing nearest the point (valley x, z).
    Actor* ActorNear(Vec2 point, const char* record) const {
        const WorldVec3 at = steps_.InValley(point.x, point.y);
        std::vector<Entity*> found;
        world_->GetEntitiesInRadius(found, at.GetRegion(), at.GetRegionPosition(), 4.0f, false, 0);
        Actor* nearest = nullptr;
        float best = 1e9f;
        for (Entity* entity : found) {
            const float d = world_->GetDistance(entity->GetCoords().GetOrigin(), at);
            if (entity->IsA<Actor>() && NameIs(*entity, record) && d < best) {
                best = d;
                nearest = static_cast<Actor*>(entity);
            }
        }
        return nearest;
    }
};

TEST_F(VillageGround, ACottageWallStopsTheHeroClearOfItsRoofAndATreeInHisWayIsWalkedRound) {
    // The cottage south of the street's western end, square to the axes: whatever of it is drawn
    // lies within its mesh's bounds about its place.
    const Vec2 cottagePlace{7.5f, 18.0f};
    Actor* cottage = ActorNear(cottagePlace, kCottage);
    ASSERT_NE(cottage, nullptr);
    ASSERT_NE(cottage->GetMeshInstance()->GetMesh(), nullptr);
    const AABB bounds = cottage->GetMeshInstance()->GetMesh()->GetBoundingBox();
    const Vec2 centre = steps_.ValleyPoint(cottage->GetCoords().GetOrigin());
    const float wall = centre.y + 2.0f; // the front wall's face
    const float roofFront = centre.y + bounds.center.z + bounds.half.z;
    const float roofSide = bounds.half.x;

    // Pushed straight at the front wall from the street.
    ASSERT_TRUE(steps_.WalkThrough({{7.5f, 26.0f}})) << steps_.WhyNotWalked();
    float nearestToWall = 1e9f;
    int underRoof = 0;
    Push({7.5f, 10.0f}, 150, [&](Vec2 at) {
        nearestToWall = std::min(nearestToWall, at.y - wall);
        underRoof += at.y < roofFront && std::fabs(at.x - centre.x) < roofSide ? 1 : 0;
    });
    Picture("village_hero_at_the_cottage_wall");
    EXPECT_LT(nearestToWall, 0.8f) << "the hero walks up to the wall";
    EXPECT_GT(nearestToWall, 0.2f) << "and stops there";
    EXPECT_EQ(underRoof, 0) << "frames with the hero under the roof, which reaches " << roofFront - wall
                            << " past the wall";

    // Two birches stand in a line north of the camp; the stick pushed along it brings the hero
    // past both, round their trunks, without standing still on the way.
    const std::vector<Vec2> birches = {{7.5f, 40.5f}, {7.5f, 45.0f}};
    ASSERT_TRUE(steps_.WalkThrough({{7.5f, 36.0f}})) << steps_.WhyNotWalked();
    float nearestToTrunk = 1e9f;
    int frames = 0;
    int standing = 0;
    Vec2 last = steps_.ValleyPoint(steps_.Hero()->GetPosition());
    bool beyond = false;
    Push({7.5f, 49.0f}, 160, [&](Vec2 at) {
        if (beyond) {
            return;
        }
        ++frames;
        for (const Vec2& birch : birches) {
            nearestToTrunk = std::min(nearestToTrunk, std::hypot(at.x - birch.x, at.y - birch.y));
        }
        standing += std::hypot(at.x - last.x, at.y - last.y) < 0.01f ? 1 : 0;
        last = at;
        beyond = at.y > 47.0f;
    });
    Picture("village_hero_past_the_birches");
    EXPECT_TRUE(beyond) << "the hero is past the birches after " << frames << " frames, at " << last.x << " " << last.y;
    EXPECT_EQ(standing, 0) << "frames the hero stood still on the way";
    // The trunk's own radius (0.14 m, a tall birch's 0.18 m) and the hero's body (0.4 m).
    EXPECT_GT(nearestToTrunk, 0.6f) << "the hero came so near a trunk";
}

// The cottages, square to the axes: a look at each side along the ground, from a step out toward
// the middle, ends where walkers stop, and there no part of the roof hangs over them, whichever
// side and wherever along it they come.
TEST_F(VillageGround, NoWalkerComesUnderTheEavesOfACottageOnAnySide) {
    const std::vector<Vec2> cottages = {{7.5f, 18.0f}, {21.5f, 18.0f}, {50.5f, 18.0f}, {17.5f, 44.0f}, {57.5f, 44.0f}};
    constexpr float kStepOut = 1.0f;
    int looks = 0;
    for (const Vec2& place : cottages) {
        Actor* actor = ActorNear(place, kCottage);
        ASSERT_NE(actor, nullptr) << "a cottage at " << place.x << " " << place.y;
        ASSERT_NE(actor->GetMeshInstance()->GetMesh(), nullptr);
        // The roof is the widest part of the cottage: its eaves are the bounds' sides.
        const AABB bounds = actor->GetMeshInstance()->GetMesh()->GetBoundingBox();
        const Vec2 centre = steps_.ValleyPoint(actor->GetCoords().GetOrigin());
        const Vec2 half{bounds.half.x, bounds.half.z};
        const auto underRoof = [&](Vec2 at) {
            return std::fabs(at.x - centre.x) < half.x && std::fabs(at.y - centre.y) < half.y;
        };
        for (const Vec2 normal : {Vec2{1.0f, 0.0f}, Vec2{-1.0f, 0.0f}, Vec2{0.0f, 1.0f}, Vec2{0.0f, -1.0f}}) {
            const Vec2 along{-normal.y, normal.x};
            const float out = std::fabs(normal.x) * half.x + std::fabs(normal.y) * half.y;
            const float length = std::fabs(along.x) * half.x + std::fabs(along.y) * half.y;
            for (const float t : {-0.8f, -0.4f, 0.0f, 0.4f, 0.8f}) {
                const Vec2 foot{centre.x + along.x * t * length, centre.y + along.y * t * length};
                const Vec2 from{foot.x + normal.x * (out + kStepOut), foot.y + normal.y * (out + kStepOut)};
                const WorldVec3 reached = PathFinder::Get().FindFurthestPoint(
                    steps_.Hero()->GetPathingSize(), steps_.InValley(from.x, from.y), steps_.InValley(foot.x, foot.y));
                if (reached.GetRegion() == nullptr) {
                    // The step out lies where nobody walks: a fence, the valley's edge.
                    continue;
                }
                ++looks;
                const Vec2 at = steps_.ValleyPoint(reached);
                EXPECT_FALSE(underRoof(at))
                    << "the cottage at " << centre.x << " " << centre.y << ": a walker coming from " << from.x << " "
                    << from.y << " stops at " << at.x << " " << at.y << ", under the eaves";
            }
        }
    }
    EXPECT_GT(looks, 50) << "most of the cottages' sides can be walked up to: " << looks << " looks of 100";
}

} // namespace
} // namespace GAME::Testing
