/*
 * Ties the boss to the level's entity groups once, then spends its teleport points one after
 * another. OnParentSet copies the point ids out of the registry, Initialize takes the life that
 * counts as full, and Update or a too-close enemy calls Teleport. Teleport wakes the warriors of
 * the next point, pushes the cast and switches teleporting off until OnTeleported switches it on
 * again, so both callers wait for one arrival before the next cast. Group pointers are used only
 * under the registry's lock; what is kept after it are copied ids.
 */
#include "Game/AI/Bosses/ControllerBandari.h"

#include "Engine/Entities/EntityGroup.h"
#include "Engine/Entities/EntityGuidMap.h"
#include "Engine/Objects/ObjectManager.h"
#include "Game/AI/Bosses/ControllerTerracotta.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/Monster.h"
#include "Game/WorldObjects/Proxy.h"

namespace GAME {

GAME_REGISTER_CLASS(ControllerBandari, ControllerMonster);

namespace {

/// The registry's groups that contain the member, in its order.
std::vector<const EntityGroup*> GroupsContaining(EntityGroupRegistry& registry, const UniqueId& member) {
    // Both callers hold the registry's lock around this call and around their use of the pointers.
    // An index that yields no group is left out, so the result can be shorter than the index list.
    std::vector<int> found;
    registry.FindGroupsContaining(member, found);
    std::vector<const EntityGroup*> groups;
    for (int index : found) {
        if (const EntityGroup* group = registry.GetGroup(static_cast<size_t>(index))) {
            groups.push_back(group);
        }
    }
    return groups;
}

/// A terracotta warrior marches; a proxy's warriors all do.
void Wake(Entity& warrior) {
    auto wakeMonster = [](Monster& monster) {
        if (auto* brain = ObjectManager::Instance().GetObject<ControllerTerracotta>(monster.GetControllerId())) {
            brain->SetState("AttackMarch");
        }
    };
    if (warrior.IsA<Monster>()) {
        wakeMonster(static_cast<Monster&>(warrior));
    } else if (warrior.IsA<Proxy>()) {
        // The spawned ids are object ids, so they go to the ObjectManager and not to the guid map.
        // An id that finds no monster is skipped, and a proxy that reports none wakes nobody.
        std::vector<uint32_t> spawned;
        static_cast<Proxy&>(warrior).GetSpawnedIds(spawned);
        for (uint32_t id : spawned) {
            if (auto* monster = ObjectManager::Instance().GetObject<Monster>(id)) {
                wakeMonster(*monster);
            }
        }
    }
}

} // namespace

void ControllerBandari::OnParentSet() {
    ControllerMonster::OnParentSet();
    Character* boss = GetCharacter();
    if (boss == nullptr) {
        return;
    }
    EntityGroupRegistry& registry = EntityGroupRegistry::Get();
    registry.Lock();
    const EntityGroup* bossGroup = nullptr;
    if (boss->HasUniqueId()) {
        for (const EntityGroup* group : GroupsContaining(registry, boss->GetUniqueId())) {
            if (group->GetName() == kBossGroup) {
                bossGroup = group;
                break;
            }
        }
    } else if (GetSpawningProxy() != UniqueId()) {
        // A spawned Bandari is found through the proxy that made it; the last such group counts.
        Entity* proxy = EntityGuidMap::Instance().Find(GetSpawningProxy());
        if (proxy != nullptr && proxy->IsA<Proxy>()) {
            for (const EntityGroup* group : GroupsContaining(registry, proxy->GetUniqueId())) {
                if (group->GetName() == kBossGroup) {
                    bossGroup = group;
                }
            }
        }
    }
    if (bossGroup != nullptr) {
        // Members of a group can be groups themselves, so each member id is tried as a group id.
        // The first points group wins, and its member order becomes the order of the teleports.
        // Without a match teleportPoints_ stays as it was; while it is empty, Teleport refuses.
        for (size_t i = 0; i < bossGroup->GetMemberCount(); ++i) {
            const EntityGroup* points = registry.FindGroupById(bossGroup->GetMember(i));
            if (points != nullptr && points->GetName() == kPointsGroup) {
                teleportPoints_ = points->GetMembers();
                break;
            }
        }
    }
    registry.Unlock();
}

void ControllerBandari::Initialize() {
    ControllerMonster::Initialize();
    if (Character* boss = GetCharacter()) {
        // Life at this moment, not a maximum, is what the thresholds are fractions of. Without a
        // character the value stays 0, and Update returns before dividing by it.
        referenceLife_ = boss->GetLife();
    }
}

void ControllerBandari::Update(int elapsedMs) {
    ControllerMonster::Update(elapsedMs);
    Character* boss = GetCharacter();
    if (!teleportEnabled_ || boss == nullptr || referenceLife_ <= 0.0f) {
        return;
    }
    // With n points the thresholds are n/(n+1), (n-1)/(n+1) ... of the starting life.
    const auto n = static_cast<float>(teleportPoints_.size());
    const auto d = static_cast<float>(teleportsDone_);
    // With 3 points the boss teleports below 0.75, 0.5 and 0.25 of the reference life; after the
    // third the threshold is 0. A drop from full life to 0.4 gives one teleport now and a second
    // on an update after the arrival, because 0.4 is also below 0.5.
    if (boss->GetLife() / referenceLife_ < (n - d) / (n + 1.0f)) {
        Teleport();
    }
}

bool ControllerBandari::OnEnemyTooCloseOverride(uint32_t /*enemyId*/, float /*distance*/) {
    // A teleport made here uses up a point and with it a life threshold: with 3 points, one early
    // teleport at full life moves the next threshold from 0.75 to 0.5.
    if (teleportsDone_ < teleportPoints_.size() && teleportEnabled_) {
        return Teleport();
    }
    return false;
}

void ControllerBandari::OnTeleported(const WorldVec3& position) {
    teleportEnabled_ = true;
    if (Character* boss = GetCharacter()) {
        WorldCoords home = boss->GetSpawnCoords();
        home.SetOrigin(position);
        boss->SetSpawnCoords(home);
    }
    ClearThreat();
}

bool ControllerBandari::Teleport() {
    // Everything that can fail is checked before anything changes. A false result therefore leaves
    // the count and the enabled flag alone, and the next call tries the same point again.
    if (teleportsDone_ >= teleportPoints_.size()) {
        return false;
    }
    Entity* point = EntityGuidMap::Instance().Find(teleportPoints_[teleportsDone_]);
    if (point == nullptr) {
        return false;
    }
    EntityGroupRegistry& registry = EntityGroupRegistry::Get();
    registry.Lock();
    std::vector<UniqueId> warriors;
    bool found = false;
    for (const EntityGroup* group : GroupsContaining(registry, point->GetUniqueId())) {
        if (group->GetName() != kPointsGroup) {
            continue;
        }
        // A points group without a warriors group is passed over and the search goes on; the first
        // warriors group found ends both loops.
        for (size_t i = 0; i < group->GetMemberCount() && !found; ++i) {
            const EntityGroup* member = registry.FindGroupById(group->GetMember(i));
            if (member != nullptr && member->GetName() == kWarriorsGroup) {
                warriors = member->GetMembers();
                found = true;
            }
        }
        if (found) {
            break;
        }
    }
    registry.Unlock();
    if (!found) {
        return false;
    }
    for (const UniqueId& id : warriors) {
        if (Entity* warrior = EntityGuidMap::Instance().Find(id)) {
            Wake(*warrior);
        }
    }
    AIStateParams params;
    params.value = static_cast<int32_t>(GetSpecialAttack(4).skillId);
    params.location = point->GetCoords().GetOrigin();
    PushTemporaryState("UseSkillOnPoint", params);
    // The point counts as used once the cast is pushed, not when the boss arrives.
    ++teleportsDone_;
    teleportEnabled_ = false;
    return true;
}

} // namespace GAME
