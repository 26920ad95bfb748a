// Equipping, dropping and using items, random gear, item sets and the collection of attribute
// contributions.
#include "Engine/Animation/SkeletonPose.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Entities/ItemReplicaInfo.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Physics/PhysicsEngine.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/RecordKeys.h"
#include "Engine/World/World.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/Monster.h"
#include "Game/Combat/CombatManager.h"
#include "Game/Items/EquipManager.h"
#include "Game/Items/Inventory.h"
#include "Game/Items/ItemEquipment.h"
#include "Game/Items/ItemRelic.h"
#include "Game/Items/ItemSet.h"
#include "Game/Items/LootLoader.h"
#include "Game/Items/OneShot.h"
#include "Game/Items/Weapon.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/PlayStats.h"
#include "Game/Skills/SkillManager.h"
#include "Utility/Random/CRandom.h"
#include "Utility/Random/RandomUniform.h"
#include "Utility/Strings/Paths.h"

#include <algorithm>
#include <cmath>

namespace GAME {

namespace {

// Moves items between the inventory, the equipment and the world, rolls a character's random gear,
// and gathers what worn items, skills and item sets add to its attributes. Equipping takes an item
// out of the inventory and unequipping puts it back, so removal and dropping can unequip first and
// then deal with the inventory alone. Dropped items leave the inventory only after the world has
// accepted them. Random gear depends on a stored seed, level and list of ids, which lets the same
// roll be repeated. Set members are kept by normalised name, and their number decides what the set
// is asked to apply.
constexpr float kTwoPi = 6.28318530718f;

/// A uniform value in [-limit, limit) from the C library's generator.
float Spread(float limit) {
    // Computed in double so that the 31-bit value keeps its digits. With a limit of 8, a draw of 0
    // gives -8 and a draw of 1073741824 gives 0.
    return static_cast<float>(static_cast<double>(CRand()) * 2.0 * limit / 2147483648.0) - limit;
}

// Both callers launch an item only after the world has taken it. Without physics it simply stays
// where it was placed.
void Launch(Entity& item, float spin) {
    if (TheEngine().GetPhysicsEngine() == nullptr) {
        return;
    }
    PhysicsEngine& physics = *gEngine->GetPhysicsEngine();
    physics.SetLinearVelocity(&item, Vec3{0.0f, 4.0f, 0.0f});
    // Braces evaluate from left to right, so the three random draws go to x, y and z in that
    // order.
    physics.SetAngularVelocity(&item, Vec3{Spread(spin), Spread(spin), Spread(spin)});
    physics.SetKillHeight(&item, -25.0f);
}

} // namespace

void Character::ThrowItemFromHand(Actor& item) {
    TossFromHand(item, 0.0f, 0.0f);
}

void Character::DropItem(Item& item, float offsetX, float offsetZ) {
    TossFromHand(item, offsetX, offsetZ);
}

// Turns the item to a random heading at the left hand, hands it to the world and then launches it.
// Inventory ownership changes last, so each early return leaves the item carried.
void Character::TossFromHand(Actor& item, float offsetX, float offsetZ) {
    const float yaw = static_cast<float>(static_cast<double>(CRand()) * kTwoPi / 2147483648.0);
    WorldCoords at = GetAttachPointCoordsOrOrigin(HashName("L Hand"));
    WorldVec3 origin = at.GetOrigin();
    origin.TranslateLocal(Vec3{offsetX, 0.0f, offsetZ});
    WorldVec3 ahead = origin;
    // A point one unit away in the direction of the yaw, used only to aim the item: a yaw of 0
    // looks along +z.
    ahead.TranslateLocal(Vec3{std::sin(yaw), 0.0f, std::cos(yaw)});
    at = WorldCoords::MakeLookAtLevel(origin, ahead, Vec3{0.0f, 1.0f, 0.0f});
    // The world takes no item that still lies in a region (one lying about, or one still worn),
    // and none to a place outside every region. Such a toss changes nothing: the item stays where
    // it is, and the reason is written, since a machine that keeps an item its peers saw let go
    // no longer agrees with them.
    World* world = TheEngine().GetWorld();
    // The first reason that applies is reported.
    const char* refusal = world == nullptr              ? "there is no world"
                          : at.GetRegion() == nullptr   ? "the hand lies in no region"
                          : item.GetRegion() != nullptr ? "it is already in a region"
                                                        : nullptr;
    if (refusal != nullptr) {
        Log(LogLevel::Error, "%s (id: %d) could not let go of %s (id: %d): %s.", GetObjectNameString(),
            static_cast<int32_t>(GetObjectId()), item.GetObjectNameString(), static_cast<int32_t>(item.GetObjectId()),
            refusal);
        return;
    }
    // Remembered so that a refusal by the region can put the physics type back.
    const PhysicsType before = item.GetPhysicsType();
    // A default pose replaces whatever pose the item had; DropEquippedItem instead gives it the
    // wearer's.
    item.ApplyPose(SkeletonPose());
    item.SetPhysicsType(PhysicsType::RigidBody);
    // A drop or throw is a command that every machine carries out on its own copy of the item, so
    // each tells its network controller: the host waits for every client's copy, and a client
    // confirms its own rather than being sent the item again.
    if (!world->AddEntity(&item, at, false)) {
        item.SetPhysicsType(before);
        Log(LogLevel::Error, "%s (id: %d) could not let go of %s (id: %d): its region did not take it.",
            GetObjectNameString(), static_cast<int32_t>(GetObjectId()), item.GetObjectNameString(),
            static_cast<int32_t>(item.GetObjectId()));
        return;
    }
    Launch(item, 8.0f);
    // The parameter is an Actor, and the landing sound exists on Item, so the type is tested
    // before the cast.
    if (item.IsA<Item>()) {
        static_cast<Item&>(item).ArmLandingSound();
    }
    inventory_->RemoveItem(item.GetObjectId());
}

void Character::EquipItem(uint32_t itemId, int32_t slot) {
    // Taken out of the inventory before it is attached, so the item is not held in both places.
    GetInventory().RemoveItem(itemId);
    GetCombatManager().GetEquipManager().AttachItem(itemId, slot);
    // An attack already under way is broken off, because the equipment it began with has changed.
    if (CanAct() && actionState_ == ActionState::Attacking) {
        StopAndIdle();
    }
}

void Character::UnequipItem(uint32_t itemId) {
    EquipManager& equipment = GetCombatManager().GetEquipManager();
    // Makes the call harmless for an item that is not worn, which RemoveItem, UseRelic and
    // DropItemFromEquipLocation rely on. Without it a loose item would be added to the inventory.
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
    // A worn item passes into the inventory first, so the next line removes worn and carried items
    // alike. The object itself is not destroyed here.
    UnequipItem(itemId);
    GetInventory().RemoveItem(itemId);
    OnItemRemoved(itemId);
}

void Character::RemoveItemsByName(const std::string& recordName) {
    ObjectManager& objects = ObjectManager::Instance();
    // A copy of the ids, since RemoveItem changes both the inventory and the equipment during the
    // loop.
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
    // The accessors are not const; the cast serves lookups only and changes nothing.
    auto& self = const_cast<Character&>(*this);
    return self.GetInventory().HasItemWithRecord(recordName) ||
           self.GetCombatManager().GetEquipManager().HasItemWithRecord(recordName);
}

bool Character::HoldsItem(uint32_t itemId) const {
    auto& self = const_cast<Character&>(*this);
    // Id 0 stands for no item and is refused before either container is asked.
    return itemId != 0 &&
           (self.GetInventory().HasItem(itemId) || self.GetCombatManager().GetEquipManager().HasItem(itemId));
}

void Character::UseItem(uint32_t itemId, bool consume) {
    ObjectManager& objects = ObjectManager::Instance();
    // Anything other than a OneShot gives null, so using ordinary gear has no effect.
    auto* oneShot = itemId != 0 ? objects.GetObject<OneShot>(itemId) : nullptr;
    if (oneShot == nullptr) {
        return;
    }
    oneShot->Use(*this);
    // Reads the item, so it must come before the item is destroyed below.
    GetPlayStats().OnItemUsed(*oneShot);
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
    const bool local = TheGameEngine().GetLocalPlayerId() == GetObjectId();
    relic->CombineInto(target, local);
    // No shards left after combining means the relic was used up, so it is taken from the
    // character and destroyed. Otherwise the remainder stays where it was.
    if (relic->GetShardCount() == 0) {
        UnequipItem(relicId);
        GetInventory().RemoveItem(relicId);
        OnItemRemoved(relicId);
        objects.DestroyObject(relic, __FILE__, __LINE__);
    }
}

// Places the item at its equipment slot in the wearer's current pose. It does not detach the item,
// and a worn item still lies in a region, so DropItemFromEquipLocation unequips it first.
void Character::DropEquippedItem(EquipSlotEntry& entry, int32_t slot, bool withPhysics) {
    auto* item = ObjectManager::Instance().GetObject<Item>(entry.itemId);
    if (item != nullptr) {
        const WorldCoords at = combatManager_->GetEquipManager().GetSlotCoords(slot);
        SkeletonPose pose;
        CopyPose(pose);
        item->ApplyPose(pose);
        // Without physics the item stays at the slot's position and is not launched.
        item->SetPhysicsType(withPhysics ? PhysicsType::RigidBody : PhysicsType::None);
        World* world = TheEngine().GetWorld();
        // An item the world refuses stays carried rather than being lost from both places. Every
        // machine drops its own copy of a dead monster's gear, under the ids the host gave it, so
        // the network controller is told: the host waits for each client's copy and a client
        // confirms its own.
        if (world != nullptr && world->AddEntity(item, at, false)) {
            if (withPhysics) {
                Launch(*item, 4.0f);
            }
            item->ArmLandingSound();
            inventory_->RemoveItem(entry.itemId);
        }
    }
    // Cleared whether or not the drop worked, so the same entry cannot drop twice.
    entry.itemId = 0;
}

void Character::DropItemFromEquipLocation(uint32_t itemId, int32_t slot, bool toss) {
    UnequipItem(itemId);
    // A temporary entry, because DropEquippedItem reads the id from one and clears it.
    EquipSlotEntry entry;
    entry.itemId = itemId;
    DropEquippedItem(entry, slot, toss);
}

namespace {

/// The random-gear rolls in order: the chance key, the loot slot and the equipment slot.
struct GearRow {
    const char* chanceKey;
    int32_t lootSlot;
    int32_t equipSlot;
};

// The order matters: the rows draw in turn from one seeded generator, so moving a row changes the
// gear a given seed yields. The position also indexes randomGearIds_. Both finger rows share
// equipment slot 7.
constexpr std::array<GearRow, Character::kRandomGearSlots> kGearRows{{
    {"chanceToEquipHead", 0, 5},
    {"chanceToEquipNeck", 1, 6},
    {"chanceToEquipTorso", 2, 3},
    {"chanceToEquipLowerBody", 3, 4},
    {"chanceToEquipForearm", 4, 8},
    {"chanceToEquipLeftHand", 5, 2},
    {"chanceToEquipRightHand", 6, 1},
    {"chanceToEquipFinger1", 7, 7},
    {"chanceToEquipFinger2", 8, 7},
}};

// Positions in kGearRows, which must follow if rows are inserted or moved.
constexpr size_t kLeftHandRow = 5;
constexpr size_t kRightHandRow = 6;

/// What the random-gear roll reads from the character's record: each row's chance and the loot
/// tables of its slot.
void DescribeRandomGearKeys(std::vector<RecordKeyRead>& reads) {
    // Walks the same table as the roll itself, so a new row is described and rolled together.
    for (const GearRow& row : kGearRows) {
        reads.push_back({row.chanceKey, LoadTableBinary::ValueType::Float});
        LootLoader::DescribeSlotTables(row.lootSlot, reads);
    }
}

} // namespace

GAME_REGISTER_RECORD_KEYS(Character, DescribeRandomGearKeys);

// Picks new object ids for the gear, whereas SetRandomGear is given them. Both store seed, level
// and ids before rolling, because EquipRandomGear reads them from the fields.
void Character::CreateEquipment(uint16_t seed, uint16_t levelFigure) {
    randomGearSeed_ = seed;
    randomGearLevel_ = levelFigure;
    for (uint32_t& id : randomGearIds_) {
        id = ObjectManager::Instance().NewObjectId();
    }
    EquipRandomGear();
    CreateAnimationSets();
    LoadAnimationSets();
}

void Character::SetRandomGear(const RandomGearSeed& seed) {
    randomGearSeed_ = seed.seed;
    randomGearLevel_ = seed.level;
    randomGearIds_ = seed.ids;
    EquipRandomGear();
    CreateAnimationSets();
    LoadAnimationSets();
}

void Character::EquipRandomGear() {
    ObjectManager& objects = ObjectManager::Instance();
    const LoadTable& record = objects.GetLoadTable(GetObjectNameString());
    RandomUniform random;
    random.Seed(randomGearSeed_);
    for (size_t row = 0; row < kGearRows.size(); ++row) {
        if (row == kRightHandRow) {
            // A two-handed weapon in the left hand leaves no hand for a second roll.
            const auto* left = objects.GetObject<Weapon>(randomGearIds_[kLeftHandRow]);
            // A skipped roll draws nothing from the generator, so the finger rows continue right
            // after the left hand's draws. An empty left hand gives null here, and the right hand
            // is rolled.
            if (left != nullptr && (left->GetWeaponKind() == 6 || left->GetWeaponKind() == 7)) {
                continue;
            }
        }
        // A reference, so the roll can store the id of the item it creates.
        uint32_t& id = randomGearIds_[row];
        RollRandomGearSlot(record, kGearRows[row].chanceKey, kGearRows[row].lootSlot, id, random);
        // The slot has an id even when the roll produced nothing, so the object is looked up
        // rather than the id tested.
        if (objects.GetObject<Item>(id) != nullptr) {
            EquipItem(id, kGearRows[row].equipSlot);
        }
    }
}

void Character::RollRandomGearSlot(const LoadTable& record, const std::string& key, int32_t lootSlot, uint32_t& id,
                                   RandomUniform& random) {
    const float chance = record.GetFloat(key, 0.0f);
    // The least draw is 0.1, so a chance of 0 cannot succeed. A chance of 30 fails against 30.5
    // and passes against 30. The number is drawn even for a chance of 0, which keeps the sequence
    // in step.
    if (chance < random.RandomFloat(0.1f, 100.0f)) {
        return;
    }
    LootLoader loader;
    loader.SetLevelInfo(static_cast<uint32_t>(GetLevel()), randomGearLevel_);
    // Monsters add their own settings, and this happens before the loot tables are loaded.
    if (IsA<Monster>()) {
        loader.SetMonsterSettings(static_cast<const Monster&>(*this));
    }
    const auto difficulty = static_cast<uint32_t>(TheGameEngine().GetDifficulty());
    loader.LoadEquipSlotTables(record, lootSlot, LootLoader::kMaxSlotTables, difficulty);
    std::string base;
    std::string prefix;
    std::string suffix;
    loader.GenerateLoot(base, prefix, suffix, random);
    // The tables may yield no item; the slot then keeps its id without an object behind it.
    if (base.empty()) {
        return;
    }
    ItemReplicaInfo replica;
    replica.objectId = id;
    replica.baseName = base;
    replica.prefixName = prefix;
    replica.suffixName = suffix;
    // Drawn from the same generator, so the item's own seed repeats along with the rest of the
    // roll.
    replica.seed = static_cast<uint32_t>(random.RandomInt(0, 10000));
    if (Item* item = Item::CreateFromReplicaInfo(replica)) {
        id = item->GetObjectId();
    }
}

namespace {

/// The equipped items, weapons left out when asked.
std::vector<Item*> EquippedItems(const EquipManager& equipment, bool withWeapons) {
    std::vector<uint32_t> ids;
    equipment.AppendItemIds(ids);
    std::vector<Item*> items;
    ObjectManager& objects = ObjectManager::Instance();
    for (uint32_t id : ids) {
        auto* item = objects.GetObject<Item>(id);
        // Ids whose object is missing or is not an Item are left out, so callers get no null
        // pointers.
        if (item != nullptr && (withWeapons || !item->IsA<Weapon>())) {
            items.push_back(item);
        }
    }
    return items;
}

} // namespace

template <typename Apply>
void Character::ForEachItemSet(Apply&& apply) const {
    for (const auto& [setName, members] : itemSets_) {
        // RemoveItemSetMember can leave an empty list behind, which must not count as a set being
        // worn.
        if (members.empty()) {
            continue;
        }
        if (const ItemSet* set = TheGameEngine().GetItemSet(setName)) {
            // The count is the number of entries, duplicates included: two members with the same
            // name count as 2.
            apply(*set, static_cast<uint32_t>(members.size()));
        }
    }
}

void Character::CollectCharAttributes(CharacterStats& stats) {
    for (const Item* item : EquippedItems(combatManager_->GetEquipManager(), true)) {
        item->AddCharAttributes(stats, 1);
    }
    CollectSkillCharAttributes(stats);
    ForEachItemSet([&](const ItemSet& set, uint32_t count) { set.ApplyCharAttributes(stats, count); });
}

void Character::CollectSkillCharAttributes(CharacterStats& stats) {
    skillManager_->ContributeCharAttributes(stats);
}

void Character::CollectSkillAttributes(SkillAttributeAccumulator& accumulator) {
    for (const Item* item : EquippedItems(combatManager_->GetEquipManager(), true)) {
        item->AddSkillAttributes(accumulator, 1);
    }
    ForEachItemSet([&](const ItemSet& set, uint32_t count) { set.ApplySkillAttributes(accumulator, count); });
    ApplyBalanceSkillAttributes(accumulator);
}

void Character::CollectDamageAttributes(CombatAttributeAccumulator& accumulator) {
    // Weapons are left out here, unlike in the other collectors. Set damage is still added in
    // full.
    for (const Item* item : EquippedItems(combatManager_->GetEquipManager(), false)) {
        item->AddDamageAttributes(accumulator, 1);
    }
    ForEachItemSet([&](const ItemSet& set, uint32_t count) { set.ApplyDamage(accumulator, count); });
}

void Character::CollectModifierAttributes(CombatAttributeAccumulator& accumulator) {
    for (const Item* item : EquippedItems(combatManager_->GetEquipManager(), true)) {
        item->AddDamageModifiers(accumulator, 1);
    }
    ForEachItemSet([&](const ItemSet& set, uint32_t count) { set.ApplyDamageModifiers(accumulator, count); });
}

void Character::CollectRetaliationAttributes(CombatAttributeAccumulator& accumulator) {
    for (const Item* item : EquippedItems(combatManager_->GetEquipManager(), true)) {
        item->AddRetaliationAttributes(accumulator, 1);
    }
    ForEachItemSet([&](const ItemSet& set, uint32_t count) { set.ApplyRetaliation(accumulator, count); });
    ApplyBalanceRetaliationAttributes(accumulator);
}

// Gathers defence from the widest range of sources: items, skills, the bio and item sets, with the
// balance adjustment applied last.
void Character::CollectAttributeBonuses(CombatAttributeAccumulator& accumulator) {
    for (const Item* item : EquippedItems(combatManager_->GetEquipManager(), true)) {
        item->AddDefenseAttributes(accumulator, 1);
    }
    skillManager_->ContributeDefenseAttributes(accumulator);
    bio_.ApplyDefenseAttributes(accumulator);
    ForEachItemSet([&](const ItemSet& set, uint32_t count) { set.ApplyDefense(accumulator, count); });
    ApplyBalanceDefenseAttributes(accumulator);
}

// Returns the ids of the equipped items, not slot numbers.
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
    // RemoveItemSetMember compares names exactly, so both sides normalise the path first;
    // otherwise a different spelling would leave the member behind.
    NormalizePath(name);
    itemSets_[setName].push_back(std::move(name));
    // Membership feeds the attribute collectors, so the stats have to be worked out again.
    bio_.MarkStatsDirty();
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
        // Erases one entry, so of two equal members the other still counts. The stats are marked
        // only when something was really removed.
        members.erase(it);
        bio_.MarkStatsDirty();
    }
}

std::vector<std::string> Character::GetItemSetMembers(const std::string& setName) const {
    const auto set = itemSets_.find(setName);
    // Returns a copy, and an unknown set gives an empty list without being added to the map.
    return set != itemSets_.end() ? set->second : std::vector<std::string>();
}

} // namespace GAME
