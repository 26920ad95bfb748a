// Equipping, dropping and using items, random gear, item sets and the collection of attribute
// contributions.
#include "Engine/Animation/SkeletonPose.h"
#include "Engine/Core/Engine.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Physics/PhysicsEngine.h"
#include "Engine/World/World.h"
#include "Game/Characters/Character.h"
#include "Game/Combat/CombatManager.h"
#include "Game/Items/EquipManager.h"
#include "Game/Items/Inventory.h"
#include "Game/Items/ItemEquipment.h"
#include "Game/Items/ItemRelic.h"
#include "Game/Items/OneShot.h"
#include "Game/Rules/GameEngine.h"
#include "Utility/Random/CRandom.h"
#include "Utility/Strings/Paths.h"

#include <algorithm>
#include <cmath>

namespace GAME {

namespace {

constexpr float kTwoPi = 6.28318530718f;

/// A uniform value in [-limit, limit) from the C library's generator.
float Spread(float limit) {
    return static_cast<float>(static_cast<double>(CRand()) * 2.0 * limit / 2147483648.0) - limit;
}

void Launch(Entity& item, float spin) {
    if (gEngine == nullptr || gEngine->GetPhysicsEngine() == nullptr) {
        return;
    }
    PhysicsEngine& physics = *gEngine->GetPhysicsEngine();
    physics.SetLinearVelocity(&item, Vec3{0.0f, 4.0f, 0.0f});
    physics.SetAngularVelocity(&item, Vec3{Spread(spin), Spread(spin), Spread(spin)});
    physics.SetKillHeight(&item, -25.0f);
}

} // namespace

void Character::ThrowItemFromHand(Actor& item) {
    const float yaw = static_cast<float>(static_cast<double>(CRand()) * kTwoPi / 2147483648.0);
    WorldCoords at = GetAttachPointCoordsOrOrigin(HashName("L Hand"));
    at = WorldCoords::MakeLookAtLevel(at.GetOrigin(), [&] {
        WorldVec3 ahead = at.GetOrigin();
        ahead.TranslateLocal(Vec3{std::sin(yaw), 0.0f, std::cos(yaw)});
        return ahead;
    }(), Vec3{0.0f, 1.0f, 0.0f});
    item.ApplyPose(SkeletonPose());
    item.SetPhysicsType(PhysicsType::RigidBody);
    if (gEngine == nullptr || gEngine->GetWorld() == nullptr || !gEngine->GetWorld()->AddEntity(&item, at, true)) {
        return;
    }
    Launch(item, 8.0f);
    // TODO(wiring): Item: the item's own drop step (Item::OnDropped) and Item::ClearDropFlag.
    inventory_->RemoveItem(item.GetObjectId());
}

void Character::EquipItem(uint32_t itemId, int32_t slot) {
    GetInventory().RemoveItem(itemId);
    GetCombatManager().GetEquipManager().AttachItem(itemId, slot);
    if (CanAct() && actionState_ == ActionState::Attacking) {
        StopAndIdle();
    }
    // TODO(wiring): Character: mark the equipment changed, so that the statistics are rebuilt.
}

void Character::UnequipItem(uint32_t itemId) {
    EquipManager& equipment = GetCombatManager().GetEquipManager();
    if (!equipment.HasItem(itemId)) {
        return;
    }
    equipment.DetachItem(itemId);
    GetInventory().AddItem(itemId, 0);
    if (CanAct() && actionState_ == ActionState::Attacking) {
        StopAndIdle();
    }
}

void Character::RemoveItem(uint32_t itemId) {
    UnequipItem(itemId);
    GetInventory().RemoveItem(itemId);
    OnItemRemoved(itemId);
}

void Character::RemoveItemsByName(const std::string& recordName) {
    ObjectManager& objects = ObjectManager::Instance();
    std::vector<uint32_t> ids = GetInventory().GetItems();
    GetCombatManager().GetEquipManager().AppendItemIds(ids);
    for (uint32_t id : ids) {
        Object* item = objects.GetObject(id);
        if (item != nullptr && item->IsA<Item>() && IsSamePath(item->GetObjectNameString(), recordName)) {
            RemoveItem(id);
            objects.DestroyObject(item, __FILE__, __LINE__);
        }
    }
}

bool Character::HasItem(const std::string& recordName) const {
    auto& self = const_cast<Character&>(*this);
    return self.GetInventory().HasItemWithRecord(recordName) ||
           self.GetCombatManager().GetEquipManager().HasItemWithRecord(recordName);
}

void Character::UseItem(uint32_t itemId, bool consume) {
    ObjectManager& objects = ObjectManager::Instance();
    auto* oneShot = itemId != 0 ? objects.GetObject<OneShot>(itemId) : nullptr;
    if (oneShot == nullptr) {
        return;
    }
    oneShot->Use(*this);
    // TODO(wiring): PlayStats: count drunk health and mana potions (PlayStats::OnItemUsed).
    if (consume) {
        GetInventory().RemoveItem(itemId);
        objects.DestroyObject(oneShot, __FILE__, __LINE__);
    }
}

void Character::UseRelic(uint32_t relicId, uint32_t targetItemId) {
    ObjectManager& objects = ObjectManager::Instance();
    auto* relic = relicId != 0 ? objects.GetObject<ItemRelic>(relicId) : nullptr;
    auto* target = targetItemId != 0 ? objects.GetObject<Item>(targetItemId) : nullptr;
    if (relic == nullptr || target == nullptr) {
        return;
    }
    // Only the machine of the player who combines hears it.
    const bool local = gGameEngine != nullptr && gGameEngine->GetLocalPlayerId() == GetObjectId();
    relic->CombineInto(target, local);
    if (relic->GetShardCount() == 0) {
        UnequipItem(relicId);
        GetInventory().RemoveItem(relicId);
        OnItemRemoved(relicId);
        objects.DestroyObject(relic, __FILE__, __LINE__);
    }
}

void Character::DropEquippedItem(EquipSlotEntry& entry, int32_t slot, bool withPhysics) {
    auto* item = ObjectManager::Instance().GetObject<Item>(entry.itemId);
    if (item != nullptr) {
        const WorldCoords at = combatManager_->GetEquipManager().GetSlotCoords(slot);
        SkeletonPose pose;
        CopyPose(pose);
        item->ApplyPose(pose);
        item->SetPhysicsType(withPhysics ? PhysicsType::RigidBody : PhysicsType::None);
        World* world = gEngine != nullptr ? gEngine->GetWorld() : nullptr;
        // An item the world refuses stays carried rather than being lost from both places.
        if (world != nullptr && world->AddEntity(item, at, true)) {
            if (withPhysics) {
                Launch(*item, 4.0f);
            }
            // TODO(wiring): Item: the item's own drop step (Item::OnDropped).
            inventory_->RemoveItem(entry.itemId);
        }
    }
    entry.itemId = 0;
}

std::vector<uint32_t> Character::GetEquipmentSlots() const {
    std::vector<uint32_t> ids;
    combatManager_->GetEquipManager().AppendItemIds(ids);
    return ids;
}

bool Character::HasWeaponStyleZero() const {
    return combatManager_->GetAnimationStyle() == 0;
}

void Character::AddItemSetMember(const std::string& setName, const std::string& itemName) {
    std::string name = itemName;
    NormalizePath(name);
    itemSets_[setName].push_back(std::move(name));
}

void Character::RemoveItemSetMember(const std::string& setName, const std::string& itemName) {
    const auto set = itemSets_.find(setName);
    if (set == itemSets_.end()) {
        return;
    }
    std::string name = itemName;
    NormalizePath(name);
    auto& members = set->second;
    const auto it = std::find(members.begin(), members.end(), name);
    if (it != members.end()) {
        members.erase(it);
    }
}

std::vector<std::string> Character::GetItemSetMembers(const std::string& setName) const {
    const auto set = itemSets_.find(setName);
    return set != itemSets_.end() ? set->second : std::vector<std::string>();
}

} // namespace GAME
