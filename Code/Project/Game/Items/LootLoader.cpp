/*
 * Builds a weighted list of table names from a record's numbered keys, draws one and rolls it into
 * item, prefix and suffix names. LoadNamedTables or LoadEquipSlotTables fills the list, and level
 * info, modifiers and the no-broken flag have to be set before GenerateLoot, which hands them to
 * the LootBase table it creates. A name that gives no LootBase object is rolled as a LootTable
 * record instead, a path that uses none of those settings.
 */
#include "Game/Items/LootLoader.h"

#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/RecordKeys.h"
#include "Game/Characters/Monster.h"
#include "Game/Items/LootTables.h"
#include "Game/Rules/GameEngine.h"
#include "Utility/Log.h"
#include "Utility/Random/RandomUniform.h"

#include <array>

namespace GAME {

namespace {

// The key word of each equipment slot: "lootHeadItem" and "chanceToEquipHeadItem" for slot 0.
constexpr std::array<const char*, 12> kSlotWords = {"Head",    "Neck",     "Torso",     "LowerBody",
                                                    "Forearm", "LeftHand", "RightHand", "Finger1",
                                                    "Finger2", "Misc1",    "Misc2",     "Misc3"};

} // namespace

std::string LootLoader::SlotNameKey(int32_t slot) {
    if (slot < 0 || slot >= static_cast<int32_t>(kSlotWords.size())) {
        return {};
    }
    // Slot 1 gives lootNeckItem, to which LoadNamedTables appends 1, 2 and so on.
    return std::string("loot") + kSlotWords[static_cast<size_t>(slot)] + "Item";
}

std::string LootLoader::SlotWeightKey(int32_t slot) {
    if (slot < 0 || slot >= static_cast<int32_t>(kSlotWords.size())) {
        return {};
    }
    return std::string("chanceToEquip") + kSlotWords[static_cast<size_t>(slot)] + "Item";
}

void LootLoader::DescribeNamedTables(const std::string& nameKey, const std::string& weightKey,
                                     std::vector<RecordKeyRead>& reads) {
    // Lists keys up to kMaxSlotTables whatever count a caller loads, and has to build them just as
    // LoadNamedTables does.
    for (int32_t i = 1; i <= kMaxSlotTables; ++i) {
        const std::string index = std::to_string(i);
        reads.push_back({KeepRecordKeyName(weightKey + index), LoadTableBinary::ValueType::Int});
        reads.push_back({KeepRecordKeyName(nameKey + index), LoadTableBinary::ValueType::String});
    }
}

void LootLoader::DescribeSlotTables(int32_t slot, std::vector<RecordKeyRead>& reads) {
    if (slot >= 0 && slot < static_cast<int32_t>(kSlotWords.size())) {
        DescribeNamedTables(SlotNameKey(slot), SlotWeightKey(slot), reads);
    }
}

void LootLoader::SetMonsterSettings(const Monster& monster) {
    TheGameEngine().GetCreatureLootModifiers(static_cast<int32_t>(monster.GetClassification()), modifiers_);
    // The flag is only ever raised here: a common monster leaves an earlier SetNoBroken in force.
    if (monster.GetClassification() != MonsterClassification::Common) {
        SetNoBroken();
    }
}

void LootLoader::LoadNamedTables(const LoadTable& record, const std::string& nameKey, const std::string& weightKey,
                                 int32_t count, uint32_t arrayIndex) {
    entries_.clear();
    total_ = 0;
    for (int32_t i = 1; i <= count; ++i) {
        const int32_t weight = record.GetInt(weightKey + std::to_string(i), 0);
        // Zero and negative weights drop out, so total_ is the sum of the kept weights and the
        // running sum in GenerateLoot ends exactly on it.
        if (weight <= 0) {
            continue;
        }
        std::string name = record.GetStringAt(nameKey + std::to_string(i), arrayIndex, "");
        if (name.empty()) {
            continue;
        }
        entries_.push_back({std::move(name), weight});
        total_ += weight;
    }
}

void LootLoader::LoadEquipSlotTables(const LoadTable& record, int32_t slot, int32_t count, uint32_t arrayIndex) {
    if (count > kMaxSlotTables) {
        return;
    }
    LoadNamedTables(record, SlotNameKey(slot), SlotWeightKey(slot), count, arrayIndex);
}

void LootLoader::GenerateLoot(std::string& item, std::string& prefix, std::string& suffix, RandomUniform& random) {
    const auto r = static_cast<uint32_t>(random.RandomInt(0, total_));
    uint32_t sum = 0;
    for (const Entry& entry : entries_) {
        sum += static_cast<uint32_t>(entry.weight);
        // The first entry whose running sum reaches r wins. With weights 3 and 1, r = 3 takes the
        // first and r = 4 the second.
        if (sum >= r) {
            item = entry.name;
            break;
        }
    }
    if (item.empty()) {
        return;
    }
    ObjectManager& objects = ObjectManager::Instance();
    if (auto* table = objects.CreateObjectFromFile<LootBase>(item)) {
        table->SetNoBroken(noBroken_);
        table->SetRandomizerModifiers(modifiers_);
        table->SetLevelInfo(parentLevel_, averagePlayerLevel_);
        int32_t depth = kLootDepth;
        table->GenerateItem(item, prefix, suffix, random, depth);
        objects.DestroyObject(table, __FILE__, __LINE__);
        return;
    }
    GenerateFromLootTable(item, prefix, suffix, kLootDepth, random);
}

void LootLoader::GenerateFromLootTable(std::string& item, std::string& prefix, std::string& suffix, int32_t depth,
                                       RandomUniform& random) {
    if (item.empty()) {
        return;
    }
    LootTable table;
    // The usual end of the chain: an item name whose record is not a LootTable is the final item
    // and stays as it is.
    if (!table.LoadByName(item)) {
        return;
    }
    table.Generate(item, prefix, suffix, random);
    // Checked after the roll, so a starting depth of 2 allows three rolls, at 2, 1 and 0, and the
    // third ends the chain.
    if (depth <= 0) {
        Log(LogLevel::Error, "Recursion too deep on LootLoader prefix (%s) or suffix (%s)", prefix, suffix);
        return;
    }
    GenerateFromLootTable(item, prefix, suffix, depth - 1, random);
}

} // namespace GAME
