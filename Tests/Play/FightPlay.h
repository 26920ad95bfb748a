// Fights in the built sample game: monsters set down by their proxies, and the hero's blows ordered
// through its controller as a press on a hot slot, or a finger held on it, orders them.
#pragma once

#include "Engine/Objects/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/AI/ControllerPlayer.h"
#include "Game/Characters/Monster.h"
#include "Game/Characters/Player.h"
#include "Game/WorldObjects/Proxy.h"
#include "Tests/Play/BuiltGamePlay.h"
#include "Tests/Play/ValleyWalks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace GAME::Testing {

class FightPlay : public BuiltGamePlay {
protected:
    /// The point on the ground the distance ahead of the hero.
    WorldVec3 BeforeHero(float ahead) const {
        const WorldCoords& at = Hero()->GetCoords();
        WorldVec3 place(at.GetOrigin().GetRegion(), at.GetOrigin().GetRegionPosition() + at.GetRow(2) * ahead);
        place.SnapToGround();
        return place;
    }
    /// A proxy of the record set down in the world at the point; null, with a failure, when it
    /// cannot be.
    Proxy* SetDownProxy(const char* record, const WorldVec3& at) {
        auto* proxy = ObjectManager::Instance().CreateObjectFromFile<Proxy>(record);
        EXPECT_NE(proxy, nullptr) << record;
        if (proxy == nullptr) {
            return nullptr;
        }
        const bool added = world_->AddEntity(proxy, WorldCoords(at), true);
        EXPECT_TRUE(added) << record;
        return added ? proxy : nullptr;
    }
    /// The monsters that the proxy of that record brought, within the radius of the point.
    std::vector<Monster*> MonstersOfProxy(const char* proxyRecord, const WorldVec3& at, float radius) const {
        std::vector<Entity*> found;
        world_->GetEntitiesInRadius(found, at.GetRegion(), at.GetRegionPosition(), radius, false, 0);
        std::vector<Monster*> monsters;
        for (Entity* entity : found) {
            if (entity->IsA<Monster>() && static_cast<Monster*>(entity)->GetSpawnProxyName() == proxyRecord) {
                monsters.push_back(static_cast<Monster*>(entity));
            }
        }
        return monsters;
    }
    /// The nearest living one of the monsters to the hero; null when all are dead.
    Monster* NearestLiving(const std::vector<uint32_t>& ids) const {
        return Testing::NearestLiving(*world_, ids, Hero()->GetPosition());
    }
    /// Runs frames until the loader threads have brought in what was asked of them (a weapon just
    /// taken in hand and the blows it swings, monsters just set down); whether they did within
    /// the real time a loaded machine may need.
    bool SettleLoading() {
        return play_.RunUntilDone([] { return NothingLoading(); }, std::chrono::seconds(120),
                                  [this] { return Step(); });
    }
    /// Orders the skill on the enemy as a hot-slot press would.
    bool Strike(uint32_t skillId, Character& enemy) {
        WorldVec3 position = enemy.GetPosition();
        uint32_t target = enemy.GetObjectId();
        Brain()->SetEnemyTarget(target);
        return Brain()->UseSkill(false, skillId, position, target, false);
    }
    /// Holds the skill on the enemy as a finger kept on its hot slot does: the command is held
    /// and repeated every frame.
    bool HoldStrike(uint32_t skillId, Character& enemy) {
        WorldVec3 position = enemy.GetPosition();
        uint32_t target = enemy.GetObjectId();
        Brain()->SetEnemyTarget(target);
        Brain()->HandlePendingSkill(false, true, position, target);
        target = enemy.GetObjectId();
        return Brain()->UseSkill(false, skillId, position, target, true);
    }
};

} // namespace GAME::Testing
