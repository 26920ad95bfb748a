/*
 * Rolls a merchant's goods one kind at a time. A row of the table gives each kind its record keys;
 * GenerateStock then draws a count, loads the loot table for the level, rolls the items and
 * flushes them to the market's queues. Random numbers come from the caller's generator, so equal
 * seeds give equal shelves only while the order and number of draws stay the same. SetMarket has
 * to come before GenerateStock, because a flush without a market discards what was rolled.
 */
#include "Game/Items/MarketMiniMart.h"

#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Game/Items/LootTables.h"
#include "Game/Items/MarketClient.h"
#include "Game/Rules/GameEngine.h"
#include "Utility/Random/RandomUniform.h"

namespace GAME {

// The table is a function-local static, so its rows keep their addresses until the program ends;
// each MarketKind holds a reference to its row, not a copy.
const std::vector<MarketKindRow>& GetMarketKindRows() {
    static const std::vector<MarketKindRow> rows = {
        {"MarketWeapon_Axe", "marketNumAxeMin", "marketNumAxeMax", "marketAxeTable", false},
        {"MarketWeapon_Bow", "marketNumBowMin", "marketNumBowMax", "marketBowTable", false},
        {"MarketWeapon_Mace", "marketNumMaceMin", "marketNumMaceMax", "marketMaceTable", false},
        {"MarketWeapon_Spear", "marketNumSpearMin", "marketNumSpearMax", "marketSpearTable", false},
        {"MarketWeapon_Staff", "marketNumStaffMin", "marketNumStaffMax", "marketStaffTable", false},
        {"MarketWeapon_Sword", "marketNumSwordMin", "marketNumSwordMax", "marketSwordTable", false},
        {"MarketArmor_Armband", "marketNumArmbandMin", "marketNumArmbandMax", "marketArmbandTable", false},
        {"MarketArmor_BodyArmor", "marketNumBodyArmorMin", "marketNumBodyArmorMax", "marketBodyArmorTable", false},
        {"MarketArmor_Greaves", "marketNumGreavesMin", "marketNumGreavesMax", "marketGreavesTable", false},
        {"MarketArmor_Helm", "marketNumHelmMin", "marketNumHelmMax", "marketHelmTable", false},
        {"MarketArmor_Shield", "marketNumShieldMin", "marketNumShieldMax", "marketShieldTable", false},
        {"MarketMisc_Ring", "marketNumRingMin", "marketNumRingMax", "marketRingTable", false},
        {"MarketMisc_Bracelet", "marketNumBraceletMin", "marketNumBraceletMax", "marketBraceletTable", false},
        {"MarketMisc_Amulet", "marketNumAmuletMin", "marketNumAmuletMax", "marketAmuletTable", false},
        {"MarketMisc_Static", "marketNumStaticMin", "marketNumStaticMax", "marketStaticTable", true},
    };
    return rows;
}

std::vector<std::unique_ptr<MarketMiniMart>> CreateMarketKinds() {
    std::vector<std::unique_ptr<MarketMiniMart>> kinds;
    for (const MarketKindRow& row : GetMarketKindRows()) {
        kinds.push_back(std::make_unique<MarketKind>(row));
    }
    return kinds;
}

// The count is an upper limit: with a count of 5 and a table that can yield only 3 different name
// sets, at most 3 items are queued.
void MarketMiniMart::GenerateStock(const LoadTable& record, uint32_t level, RandomUniform& random) {
    const int32_t count = random.RandomInt(GetCountMin(record), GetCountMax(record));
    const std::string name = GetTableName(record, level);
    if (!name.empty()) {
        ObjectManager& objects = ObjectManager::Instance();
        if (auto* table = objects.CreateObjectFromFile<LootBase>(name)) {
            table->SetNoBroken(true);
            table->SetLevelInfo(level, level);
            for (int32_t i = 0; i < count; ++i) {
                AddOneItem(*table, random);
            }
            objects.DestroyObject(table, __FILE__, __LINE__);
        }
    }
    Flush();
}

void MarketMiniMart::AddOneItem(LootBase& table, RandomUniform& random) {
    ItemReplicaInfo record;
    int32_t depth = kLootDepth;
    bool unique = false;
    for (int32_t attempt = 0; attempt < kUniqueAttempts && !unique; ++attempt) {
        table.GenerateItem(record.baseName, record.prefixName, record.suffixName, random, depth);
        unique = IsUnique(record.baseName, record.prefixName, record.suffixName);
    }
    // An empty base name passes IsUnique, since no stored record has one, so such a roll ends the
    // loop at once and is dropped without another attempt. Dropped items draw no seed.
    if (!unique || record.baseName.empty()) {
        return;
    }
    record.seed = static_cast<uint32_t>(random.RandomInt(GameEngine::kSeedMin, GameEngine::kSeedMax));
    generated_.push_back(std::move(record));
}

bool MarketMiniMart::IsUnique(const std::string& base, const std::string& prefix, const std::string& suffix) const {
    for (const ItemReplicaInfo& record : generated_) {
        if (record.baseName == base && record.prefixName == prefix && record.suffixName == suffix) {
            return false;
        }
    }
    return true;
}

// The queue keeps the order of the rolls, on which an item's stock index depends. Clearing
// afterwards limits the duplicate check to one GenerateStock call and keeps a second call from
// queueing the same records again.
void MarketMiniMart::Flush() {
    if (market_ != nullptr) {
        for (const ItemReplicaInfo& record : generated_) {
            market_->QueueStockItem(record);
        }
    }
    generated_.clear();
}

int32_t MarketKind::GetCountMin(const LoadTable& record) const {
    return record.GetInt(row_.countMinKey, 0);
}

int32_t MarketKind::GetCountMax(const LoadTable& record) const {
    return record.GetInt(row_.countMaxKey, 0);
}

// Level 3 of the axe row, for example, reads "marketAxeTable3". A missing key gives an empty name,
// and GenerateStock then rolls nothing.
std::string MarketKind::GetTableName(const LoadTable& record, uint32_t level) const {
    return record.GetString(std::string(row_.tableKey) + std::to_string(level), "");
}

void MarketKind::Flush() {
    if (!row_.unlimited) {
        MarketMiniMart::Flush();
        return;
    }
    if (market_ != nullptr) {
        for (const ItemReplicaInfo& record : generated_) {
            market_->QueueStaticItem(record);
        }
    }
    generated_.clear();
}

} // namespace GAME
