// What the travel play tests share: a new hero in the built sample valley, the loading settled,
// the places of the two travel stones and the teleport the travel menu makes to a place, carried
// out as the menu's rows do until the menu itself is on the screen.
#pragma once

#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Game/Characters/Player.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameUtility.h"
#include "Game/WorldObjects/StrategicMovementKinds.h"
#include "Tests/Play/Hud/HudPlay.h"
#include "Tests/Play/SampleGame.h"
#include "Tests/Play/ValleyWalks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace GAME::Testing {

class TravelPlayBase : public HudPlayBase {
protected:
    bool SettleLoading() {
        return play_.RunUntilDone([] { return NothingLoading(); }, std::chrono::seconds(120),
                                  [this] { return Step(); });
    }
    /// Sets the hero down at a point of the valley once the ground there has loaded. A warp leaves
    /// a walk under way to go on, so the hero comes to a stop first.
    void SetDownAt(Vec2 at) {
        ASSERT_TRUE(Until([&] { return !Hero()->IsMoving(); }, 200)) << "the hero comes to a stop";
        Hero()->Warp(WorldCoords(InValley(*world_, at.x, at.y)));
        ASSERT_TRUE(SettleLoading()) << "the ground at " << at.x << " " << at.y << " loads";
        Hero()->Warp(WorldCoords(InValley(*world_, at.x, at.y)));
        Steps(20);
    }
    StrategicMovementTeleportShrine* StoneAt(Vec2 at, const char* record) const {
        const WorldVec3 point = InValley(*world_, at.x, at.y);
        std::vector<Entity*> found;
        world_->GetEntitiesInRadius(found, point.GetRegion(), point.GetRegionPosition(), 2.0f, false, 0);
        for (Entity* entity : found) {
            if (entity->IsA<StrategicMovementTeleportShrine>() && NameIs(*entity, record)) {
                return static_cast<StrategicMovementTeleportShrine*>(entity);
            }
        }
        return nullptr;
    }
    float DistanceTo(Vec2 point) const {
        return world_->GetDistance(Hero()->GetPosition(), InValley(*world_, point.x, point.y));
    }
    float DistanceTo(const WorldVec3& point) const { return world_->GetDistance(Hero()->GetPosition(), point); }
    /// Walks up to the stone until the hero has learned it.
    void LearnStone(Vec2 beside, Vec2 at, const char* record) {
        ASSERT_TRUE(steps_.WalkThrough({beside}, 400, 1.0f)) << steps_.WhyNotWalked();
        StrategicMovementTeleportShrine* stone = StoneAt(at, record);
        ASSERT_NE(stone, nullptr) << record;
        const UniqueId id = stone->GetUniqueId();
        ASSERT_TRUE(Until([&] { return Hero()->HasTeleportPoint(id); }, 120)) << DistanceTo(at);
    }
    /// What a release on a row of the world map does: the teleport to the place in whole world
    /// units, and the map put away.
    void TravelTo(const WorldVec3& at) {
        ASSERT_NE(at.GetRegion(), nullptr);
        const IntVec3& offset = at.GetRegion()->GetOffset();
        const Vec3& local = at.GetRegionPosition();
        TheGameEngine().TeleportLocalPlayer(static_cast<float>(static_cast<int32_t>(offset.x + local.x)),
                                            static_cast<float>(static_cast<int32_t>(offset.y + local.y)),
                                            static_cast<float>(static_cast<int32_t>(offset.z + local.z)));
        Hud().GetWorldMap().SetOpen(false);
    }
    /// The teleport to a stone the hero knows: where its group placed it.
    void TravelTo(const UniqueId& stone) {
        WorldVec3 at;
        ASSERT_TRUE(GetGroupMemberPosition(stone, at)) << "the group knows where the stone stands";
        TravelTo(at);
    }
    /// Waits until a teleport has begun and the screen has gone black; the picture of the
    /// passage, when named, is taken then.
    void UntilInPassage(const std::string& picture = {}) {
        Player* hero = Hero();
        ASSERT_TRUE(Until([&] { return hero->IsTeleporting(); }, 60)) << "the teleport begins";
        ASSERT_TRUE(Until([&] { return TheGameEngine().IsTransferActive() && !TheGameEngine().IsWorldReady(); }, 400))
            << "the screen goes black";
        if (!picture.empty()) {
            Picture(picture);
        }
    }
    /// Waits until the teleport under way has set the hero down and let go of the screen.
    void UntilArrived() {
        Player* hero = Hero();
        ASSERT_TRUE(play_.RunUntilDone([&] { return !hero->IsTeleporting() && !TheGameEngine().IsTransferActive(); },
                                       std::chrono::seconds(120), [this] { return Step(); }))
            << "the teleport ends";
        EXPECT_FALSE(hero->IsInvincible());
    }
};

} // namespace GAME::Testing
