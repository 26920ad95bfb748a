/*
 * Rolls and places the loot of a used fixed item and runs the delay before its skill fires.
 * GenerateLoot is the main path: it refreshes the players' level figures, turns an equation into a
 * level, picks a loot table by that level, then rolls a count and that many items. The equations
 * read their variables back through GetVariable, so the figures must be fresh before any of them
 * is evaluated. The user stored by SetUser later decides the skill's targets, the gold's player
 * level and the number of party drops.
 */
#include "Game/WorldObjects/FixedItemController.h"

#include "Engine/Entities/ItemReplicaInfo.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/RecordKeys.h"
#include "Game/Characters/Character.h"
#include "Game/Items/GoldGenerator.h"
#include "Game/Items/LootLoader.h"
#include "Game/Rules/Commands/ConfigCommands.h"
#include "Game/Rules/GameConstants.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/PartyManager.h"
#include "Game/WorldObjects/FixedItem.h"
#include "Game/WorldObjects/FixedItemSkill.h"
#include "Utility/Log.h"
#include "Utility/Random/RandomUniform.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace GAME {

// The level figures are asked first, so a name they know wins over the item's own. Without an item
// "proxyLevel" is still a known name and reads as 0.
bool FixedItemController::GetVariable(const std::string& name, float& value) {
    if (levelStats_.GetVariable(name, value)) {
        return true;
    }
    uint32_t v = 0;
    if (name == "proxyLevel") {
        v = fixedItem_ != nullptr ? fixedItem_->GetProxyLevel() : 0;
    } else {
        return false;
    }
    value = static_cast<float>(v);
    return true;
}

// The id is stored before OnUse runs because overrides read it there; a door, for instance, tests
// on which side this user stands.
void FixedItemController::SetUser(uint32_t userId) {
    userId_ = userId;
    OnUse();
}

// Calling this while a countdown runs starts the full delay again. A delay below 1 starts nothing,
// since Update takes such values as idle.
void FixedItemController::StartSkillCountdown() {
    if (fixedItem_ != nullptr && fixedItem_->GetSkill() != nullptr) {
        skillCountdownMs_ = fixedItem_->GetSkillDelay();
    }
}

// A countdown below 1 means that none is running, which also makes the skill fire once per start.
// With a delay of 500 and frames of 200 ms it goes 300, 100, -100: the third frame submits the
// command, and later frames return at the first test.
void FixedItemController::Update(int elapsedMs) {
    if (skillCountdownMs_ < 1 || fixedItem_ == nullptr) {
        return;
    }
    skillCountdownMs_ -= elapsedMs;
    if (skillCountdownMs_ > 0) {
        return;
    }
    // Targets are gathered when the delay ends, not at the use, so they reflect who qualifies at
    // that moment. The command is submitted even when the list is empty.
    std::vector<uint32_t> targets;
    if (FixedItemSkill* skill = fixedItem_->GetSkill()) {
        skill->CollectTargets(userId_, targets);
    }
    fixedItem_->SubmitConfigCommand(
        std::make_unique<FixedItemSkillTargetConfigCmd>(fixedItem_->GetObjectId(), userId_, targets));
}

namespace {

/// The loot slots of a loot master table: "loot<n>Chance" with its named tables.
constexpr int32_t kLootSlots = 6;

// Slots count from 1, so slot 3 gives "loot3" and the key "loot3Chance". The key declarations and
// the roll both build their names here and so stay in step.
std::string LootSlotStem(int32_t slot) {
    return "loot" + std::to_string(slot);
}

/// What rolling a chest's or a shrine's loot reads from the fixed item's own record.
void DescribeFixedItemLootKeys(std::vector<RecordKeyRead>& reads) {
    using Type = LoadTableBinary::ValueType;
    for (const char* key : {"lootClassification", "goldGenerator", "levelEquationFile", "tables"}) {
        reads.push_back({key, Type::String});
    }
    reads.push_back({"goldGeneratorChance", Type::Float});
}

/// What the roll reads from the loot master table the fixed item names.
void DescribeLootMasterTableKeys(std::vector<RecordKeyRead>& reads) {
    using Type = LoadTableBinary::ValueType;
    reads.push_back({"goldGeneratorLevel", Type::Int});
    reads.push_back({"numSpawnMinEquation", Type::String});
    reads.push_back({"numSpawnMaxEquation", Type::String});
    reads.push_back({"numberWeights", Type::Int});
    for (int32_t slot = 1; slot <= kLootSlots; ++slot) {
        const std::string stem = LootSlotStem(slot);
        reads.push_back({KeepRecordKeyName(stem + "Chance"), Type::Float});
        LootLoader::DescribeNamedTables(stem + "Name", stem + "Weight", reads);
    }
}

} // namespace

// Containers and shrines roll their loot through this controller; the tables they name are loot
// master tables.
GAME_REGISTER_RECORD_KEYS(FixedItemContainer, DescribeFixedItemLootKeys);
GAME_REGISTER_RECORD_KEYS(FixedItemShrine, DescribeFixedItemLootKeys);
GAME_REGISTER_RECORD_KEYS(LootMasterTable, DescribeLootMasterTableKeys);

// The controller passes itself as the source of variables. Adding 0.5 before the cast rounds to
// nearest: 2.4 gives 2, 2.5 gives 3, and -3 is first raised to 0. A failed parse also returns 0,
// so callers cannot tell it from a true 0.
uint32_t FixedItemController::EvaluateEquation(const std::string& text, const char* what) {
    DesignerEquation_Algebra equation;
    if (!equation.Parse(text, this)) {
        Log(LogLevel::Error, "-=- Fixed Item Controller Equation load failure : %s", what);
        return 0;
    }
    return static_cast<uint32_t>(std::max(equation.Evaluate(), 0.0f) + 0.5f);
}

// Weights count only when both equations are missing; the index of the chosen weight is then the
// number of items. With weights 2, 5, 3 the running sums are 2, 7, 10, so a draw of 6 gives 1
// item. Without weights the result is 0.
uint32_t FixedItemController::RollSpawnCount(const LoadTable& table) {
    const std::string minText = table.GetString("numSpawnMinEquation", "");
    const std::string maxText = table.GetString("numSpawnMaxEquation", "");
    if (minText.empty() && maxText.empty()) {
        std::vector<int32_t> weights;
        table.GetIntArray("numberWeights", weights);
        uint32_t sum = 0;
        for (int32_t w : weights) {
            sum += static_cast<uint32_t>(w);
        }
        const auto r = static_cast<uint32_t>(gGameEngine->GetRandom().RandomInt(0, static_cast<int32_t>(sum)));
        uint32_t running = 0;
        for (size_t i = 0; i < weights.size(); ++i) {
            running += static_cast<uint32_t>(weights[i]);
            if (running >= r) {
                return static_cast<uint32_t>(i);
            }
        }
        return 0;
    }
    // A single missing equation counts as 0, so a maximum of 3 alone draws between 0 and 3. The
    // bounds are sorted before the draw, so a minimum of 5 with a maximum of 2 still draws between
    // 2 and 5.
    const uint32_t low = minText.empty() ? 0 : EvaluateEquation(minText, "minEquation");
    const uint32_t high = maxText.empty() ? 0 : EvaluateEquation(maxText, "maxEquation");
    return static_cast<uint32_t>(gGameEngine->GetRandom().RandomInt(static_cast<int32_t>(std::min(low, high)),
                                                                    static_cast<int32_t>(std::max(low, high))));
}

void FixedItemController::RollItem(const LoadTable& table, uint32_t itemLevel, int32_t classification,
                                   ItemReplicaInfo& out) {
    LootLoader loader;
    LootRandomizerModifiers modifiers;
    gGameEngine->GetChestLootModifiers(classification, modifiers);
    loader.SetRandomizerModifiers(modifiers);
    loader.SetLevelInfo(itemLevel, levelStats_.averagePlayerLevel);

    // Chances are relative and need not add up to 100. Chances of 50, 0, 30 and three zeros give
    // the sums 50, 50, 80, 80, 80, 80: a draw of 20 takes slot 1 and a draw of 60 takes slot 3.
    std::array<float, kLootSlots> cumulative{};
    float total = 0.0f;
    for (size_t n = 0; n < cumulative.size(); ++n) {
        total += table.GetFloat(LootSlotStem(static_cast<int32_t>(n + 1)) + "Chance", 0.0f);
        cumulative[n] = total;
    }
    RandomUniform& random = gGameEngine->GetRandom();
    const float g = random.RandomFloat(0.0f, total);
    for (size_t n = 0; n < cumulative.size(); ++n) {
        if (cumulative[n] >= g) {
            const std::string slot = LootSlotStem(static_cast<int32_t>(n + 1));
            loader.LoadNamedTables(table, slot + "Name", slot + "Weight", LootLoader::kMaxSlotTables,
                                   static_cast<uint32_t>(std::max(gGameEngine->GetDifficulty(), 0)));
            loader.GenerateLoot(out.baseName, out.prefixName, out.suffixName, random);
            return;
        }
    }
}

// Needs a fixed item, which GenerateLoot has checked. The id is new on each call and written into
// the caller's item, so one description can be placed several times. Without newSeed the item
// keeps the seed it came with.
void FixedItemController::CreateAtSpawnPoint(ItemReplicaInfo& item, bool newSeed) const {
    item.objectId = ObjectManager::Instance().NewObjectId();
    if (newSeed) {
        item.seed = gGameEngine->GenerateRandomSeed();
    }
    gGameEngine->CreateItemInWorld(fixedItem_->GetSpawnPoint(), item);
}

void FixedItemController::GenerateLoot() {
    if (fixedItem_ == nullptr) {
        return;
    }
    // This must precede the equations and RollItem, which both read these figures.
    TheGameEngine().GetPlayerLevelStats(levelStats_);
    ObjectManager& objects = ObjectManager::Instance();
    const LoadTable& record = objects.LoadTable(recordName_);
    const auto classification =
        static_cast<int32_t>(ParseLootClassification(record.GetString("lootClassification", "")));
    const float goldChance = record.GetFloat("goldGeneratorChance", 0.0f);
    const std::string goldName = record.GetString("goldGenerator", "");

    // Reset so that a level from an earlier roll cannot choose the table when the record has no
    // equation.
    level_ = 0;
    if (const std::string equationFile = record.GetString("levelEquationFile", ""); !equationFile.empty()) {
        const LoadTable& equationRecord = objects.LoadTable(equationFile);
        if (const std::string text = equationRecord.GetString("levelEquation", ""); !text.empty()) {
            level_ = EvaluateEquation(text, "levelEquation");
        }
    }

    std::vector<std::string> tables;
    record.GetStringArray("tables", tables);
    std::string tableName;
    if (!tables.empty()) {
        // The level is an index from 0, and levels past the end take the last table. With three
        // tables, level 1 takes the second and level 7 the third.
        tableName = level_ < tables.size() ? tables[level_] : tables.back();
    }
    // A shrine or chest without loot tables rolls on an empty table; an empty name is no file to
    // look for.
    static const LoadTable kNoTable;
    // The empty table has no equations and no weights, so the count below is 0; gold and party
    // drops can still appear.
    const LoadTable& table = tableName.empty() ? kNoTable : objects.LoadTable(tableName);
    // This value serves as the level of the items as well as of the gold. It is raised to 0 before
    // the cast because a negative number would become a huge unsigned one.
    const auto itemLevel = static_cast<uint32_t>(std::max(table.GetInt("goldGeneratorLevel", 0), 0));

    const uint32_t count = RollSpawnCount(table);
    for (uint32_t i = 0; i < count; ++i) {
        ItemReplicaInfo item;
        RollItem(table, itemLevel, classification, item);
        // An empty base name means the roll found nothing, so fewer items than the count may
        // appear.
        if (!item.baseName.empty()) {
            CreateAtSpawnPoint(item, true);
        }
    }

    if (goldChance > 0.0f && !goldName.empty()) {
        GoldGenerator gold;
        gold.Load(goldName);
        gold.SetChance(goldChance);
        gold.SetGeneratorLevel(static_cast<float>(itemLevel));
        // The user may be gone by the time the loot is rolled; the gold then uses player level 0.
        const auto* user = objects.GetObject<Character>(userId_);
        gold.SetCurrentPlayerLevel(user != nullptr ? static_cast<float>(user->GetLevel()) : 0.0f);
        std::vector<ItemReplicaInfo> piles;
        gold.Generate(piles);
        for (ItemReplicaInfo& pile : piles) {
            CreateAtSpawnPoint(pile, false);
        }
    }

    ItemReplicaInfo drop = fixedItem_->GetPartyDropDescription();
    if (!drop.baseName.empty()) {
        // A game without a party manager counts the user alone.
        const PartyManager* parties = TheGameEngine().GetPartyManager();
        const auto members = static_cast<uint32_t>(parties != nullptr ? parties->GetPartySize(userId_) : 1);
        // The same description is reused for each member; the new id and seed make every copy an
        // item of its own.
        for (uint32_t i = 0; i < members; ++i) {
            CreateAtSpawnPoint(drop, true);
        }
    }
}

} // namespace GAME
