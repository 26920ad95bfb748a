/*
 * Turns loot table records into an item name and affix names by weighted random draws. A
 * LootMasterTable draws another table and passes its settings on until an item table is reached;
 * the item tables draw an item, by fixed weights or by weights fitted to level, and then pick
 * affixes through LootItemTableRandomizer. LootTable is a separate kind that rolls item and
 * affixes itself. Settings have to be in place before GenerateItem. Results go into the caller's
 * strings, so a table can be destroyed right after its roll.
 */
#include "Game/Items/LootTables.h"

#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Game/Rules/GameEngine.h"
#include "Utility/Log.h"
#include "Utility/Math/Scalar.h"
#include "Utility/Random/RandomUniform.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace GAME {

GAME_REGISTER_CLASS(LootBase, Object);
GAME_REGISTER_CLASS(LootMasterTable, LootBase);
GAME_REGISTER_CLASS(LootItemTable_FixedWeight, LootBase);
GAME_REGISTER_CLASS(LootItemTable_DynWeight, LootBase);
GAME_REGISTER_CLASS(LootRandomizerTable, Object);
GAME_REGISTER_CLASS(LootTable, Object);

namespace {

std::string Key(const char* stem, int32_t index) {
    return std::string(stem) + std::to_string(index);
}

/// Reads "<nameStem><i>" with "<weightStem><i>" for i = 1..count into a cumulative list.
std::vector<CumulativeLootEntry> ReadCumulative(const LoadTable& record, const char* nameStem, const char* weightStem,
                                                int32_t count) {
    std::vector<CumulativeLootEntry> entries;
    uint32_t sum = 0;
    for (int32_t i = 1; i <= count; ++i) {
        const int32_t weight = record.GetInt(Key(weightStem, i), 0);
        if (weight <= 0) {
            continue;
        }
        std::string name = record.GetString(Key(nameStem, i), "");
        if (name.empty()) {
            continue;
        }
        // Skipped entries leave no gap: weights 5, 0 and 3 give the cumulative weights 5 and 8,
        // which rise from entry to entry as DrawExclusive needs.
        sum += static_cast<uint32_t>(weight);
        entries.push_back({sum, std::move(name)});
    }
    return entries;
}

// Keeps each entry's own weight, for WalkInclusive to add up, and returns the sum through total,
// which is 0 for an empty list.
std::vector<WeightedLootEntry> ReadWeighted(const LoadTable& record, const char* nameStem, const char* weightStem,
                                            int32_t count, int32_t& total) {
    std::vector<WeightedLootEntry> entries;
    total = 0;
    for (int32_t i = 1; i <= count; ++i) {
        const int32_t weight = record.GetInt(Key(weightStem, i), 0);
        if (weight <= 0) {
            continue;
        }
        std::string name = record.GetString(Key(nameStem, i), "");
        if (name.empty()) {
            continue;
        }
        total += weight;
        entries.push_back({std::move(name), weight});
    }
    return entries;
}

uint32_t TotalOf(const std::vector<CumulativeLootEntry>& entries) {
    return entries.empty() ? 0 : entries.back().cumulativeWeight;
}

/// True when the record exists and its "Class" names the class.
bool RecordIsOfClass(const std::string& recordName, const char* className) {
    // An empty name is no table of any class, which also stops a chain of nested tables when a
    // pick came out empty.
    if (recordName.empty()) {
        return false;
    }
    const LoadTable& record = ObjectManager::Instance().LoadTable(recordName);
    return std::string_view(record.GetString("Class", "")) == className;
}

} // namespace

const CumulativeLootEntry* DrawExclusive(const std::vector<CumulativeLootEntry>& entries, RandomUniform& random) {
    if (entries.empty()) {
        return nullptr;
    }
    const uint32_t total = TotalOf(entries);
    // The upper end is total - 1 because the test below is strict. With weights 3 and 1 the
    // cumulative weights are 3 and 4: r from 0 to 2 takes the first entry, r = 3 the second.
    const auto r = static_cast<uint32_t>(random.RandomInt(0, static_cast<int32_t>(total) - 1));
    for (const CumulativeLootEntry& entry : entries) {
        if (entry.cumulativeWeight > r) {
            return &entry;
        }
    }
    return nullptr;
}

// Takes the first entry whose running sum reaches r. With weights 3 and 1, r from 0 to 3 gives the
// first entry and 4 the second; an empty list or an r above the sum gives null. The result points
// into entries.
const WeightedLootEntry* WalkInclusive(const std::vector<WeightedLootEntry>& entries, uint32_t r) {
    uint32_t sum = 0;
    for (const WeightedLootEntry& entry : entries) {
        sum += static_cast<uint32_t>(entry.weight);
        if (sum >= r) {
            return &entry;
        }
    }
    return nullptr;
}

// ---- LootBase ------------------------------------------------------------------------------

void LootBase::PickTableAffixes(std::string& prefix, std::string& suffix, RandomUniform& random, bool forced) const {
    // The affix keys sit in this table's own record. A fresh randomizer is loaded for each pick,
    // so modifiers never pile up from one item to the next. A forced pick uses neither modifiers_
    // nor noBroken_.
    LootItemTableRandomizer randomizer;
    randomizer.Load(GetObjectNameString());
    if (forced) {
        randomizer.ForceAffixes();
    } else {
        // Modifiers come first, so the broken weight is scaled before SuppressBroken moves it: 40
        // with 50 percent more moves as 60. The other way round, the noPrefixNoSuffix percentage
        // would scale it instead.
        randomizer.ApplyModifiers(modifiers_);
        if (noBroken_) {
            randomizer.SuppressBroken();
        }
    }
    randomizer.PickAffixes(prefix, suffix, random);
}

// ---- LootMasterTable -----------------------------------------------------------------------

void LootMasterTable::Load(const LoadTable& record) {
    entries_ = ReadCumulative(record, "lootName", "lootWeight", kMaxEntries);
}

void LootMasterTable::SetLevelInfo(uint32_t parentLevel, uint32_t averagePlayerLevel) {
    parentLevel_ = parentLevel;
    averagePlayerLevel_ = averagePlayerLevel;
}

void LootMasterTable::GenerateItem(std::string& item, std::string& prefix, std::string& suffix, RandomUniform& random,
                                   int32_t& depth) {
    if (entries_.empty() || depth <= 0) {
        return;
    }
    // depth is shared by reference along the whole chain, so master tables that name each other
    // stop when it runs out: starting from 3, the fourth master table returns with the outputs
    // unchanged.
    --depth;
    const CumulativeLootEntry* entry = DrawExclusive(entries_, random);
    if (entry == nullptr) {
        return;
    }
    ObjectManager& objects = ObjectManager::Instance();
    if (auto* table = objects.CreateObjectFromFile<LootBase>(entry->name)) {
        table->SetLevelInfo(parentLevel_, averagePlayerLevel_);
        table->SetNoBroken(noBroken_);
        table->SetRandomizerModifiers(modifiers_);
        table->GenerateItem(item, prefix, suffix, random, depth);
        objects.DestroyObject(table, __FILE__, __LINE__);
        return;
    }
    Log(LogLevel::Error, "LootMasterTable: Unable to create LootBase (%s)", entry->name);
}

// ---- LootItemTable_FixedWeight -------------------------------------------------------------

void LootItemTable_FixedWeight::Load(const LoadTable& record) {
    entries_ = ReadCumulative(record, "lootName", "lootWeight", kMaxEntries);
}

void LootItemTable_FixedWeight::GenerateItem(std::string& item, std::string& prefix, std::string& suffix,
                                             RandomUniform& random, int32_t& /*depth*/) {
    // depth is not used, since an item table ends the chain. An empty list draws null and leaves
    // all three outputs alone.
    const CumulativeLootEntry* entry = DrawExclusive(entries_, random);
    if (entry == nullptr) {
        return;
    }
    item = entry->name;
    PickTableAffixes(prefix, suffix, random, false);
}

void LootItemTable_FixedWeight::GenerateNextItem(std::string& item, std::string& prefix, std::string& suffix,
                                                 RandomUniform& random) {
    if (entries_.empty()) {
        return;
    }
    // Steps through the entries in record order and ignores their weights; with three entries the
    // indexes run 0, 1, 2, 0.
    item = entries_[static_cast<size_t>(nextIndex_)].name;
    nextIndex_ = (nextIndex_ + 1) % static_cast<int32_t>(entries_.size());
    PickTableAffixes(prefix, suffix, random, true);
}

// ---- LootItemTable_DynWeight ---------------------------------------------------------------

LootItemTable_DynWeight::LootItemTable_DynWeight() = default;
LootItemTable_DynWeight::~LootItemTable_DynWeight() = default;

// A missing equation and one that fails to parse both return null, which Evaluate counts as 0;
// only the failure is logged. Parse is given this table, whose GetVariable supplies the variables.
std::unique_ptr<DesignerEquation_Algebra> LootItemTable_DynWeight::LoadEquation(const LoadTable& record,
                                                                                const char* key) {
    const std::string text = record.GetString(key, "");
    if (text.empty()) {
        return nullptr;
    }
    auto equation = std::make_unique<DesignerEquation_Algebra>();
    if (!equation->Parse(text, this)) {
        Log(LogLevel::Error, "-=- LootItemTable_DynWeight:: Equation  load failure : %s ", key);
        return nullptr;
    }
    return equation;
}

void LootItemTable_DynWeight::Load(const LoadTable& record) {
    defaultWeight_ = static_cast<uint32_t>(record.GetFloat("defaultWeight", 0.0f));
    record.GetFloatArray("bellSlope", bellSlope_);
    minEquation_ = LoadEquation(record, "minItemLevelEquation");
    maxEquation_ = LoadEquation(record, "maxItemLevelEquation");
    targetEquation_ = LoadEquation(record, "targetLevelEquation");
    std::vector<std::string> names;
    record.GetStringArray("itemNames", names);
    ObjectManager& objects = ObjectManager::Instance();
    for (std::string& name : names) {
        if (name.empty()) {
            continue;
        }
        Entry entry;
        // The level comes from the item's own record, so it is looked up before name is moved into
        // the entry.
        entry.itemLevel = static_cast<uint32_t>(objects.LoadTable(name).GetInt("itemLevel", 0));
        entry.weight = defaultWeight_;
        entry.name = std::move(name);
        lowestLevel_ = std::min(lowestLevel_, static_cast<int32_t>(entry.itemLevel));
        highestLevel_ = std::max(highestLevel_, static_cast<int32_t>(entry.itemLevel));
        entries_.push_back(std::move(entry));
    }
}

void LootItemTable_DynWeight::SetLevelInfo(uint32_t parentLevel, uint32_t averagePlayerLevel) {
    parentLevel_ = parentLevel;
    averagePlayerLevel_ = averagePlayerLevel;
}

// Values for the equations' variables. The three player ones are fixed at 1, and gameDifficulty_
// is current because Prepare sets it before evaluating. An unknown name gives 0 and false.
bool LootItemTable_DynWeight::GetVariable(const std::string& name, float& value) {
    if (name == "minPlayerLevel" || name == "maxPlayerLevel" || name == "numberOfPlayers") {
        value = 1.0f;
    } else if (name == "gameDifficulty") {
        value = static_cast<float>(gameDifficulty_);
    } else if (name == "parentLevel") {
        value = static_cast<float>(parentLevel_);
    } else if (name == "averagePlayerLevel") {
        value = static_cast<float>(averagePlayerLevel_);
    } else {
        value = 0.0f;
        return false;
    }
    return true;
}

int32_t LootItemTable_DynWeight::Evaluate(const std::unique_ptr<DesignerEquation_Algebra>& equation) {
    return equation ? SaturatingCast<int32_t>(equation->Evaluate() + 0.5f) : 0;
}

// Runs once, at the first GenerateItem, because it scales the entry weights in place and a second
// run would scale them again. SetLevelInfo therefore has to come earlier; a later call no longer
// changes the choice.
void LootItemTable_DynWeight::Prepare() {
    prepared_ = true;
    gameDifficulty_ = TheGameEngine().GetDifficulty();
    // Keeps equation results within the levels the items have: with levels 5, 10 and 20, a result
    // of 0 becomes 5 and one of 40 becomes 20.
    const auto clamp = [this](int32_t v) { return std::min(std::max(v, lowestLevel_), highestLevel_); };
    const auto minLevel = static_cast<uint32_t>(clamp(Evaluate(minEquation_)));
    const auto maxLevel = static_cast<uint32_t>(clamp(Evaluate(maxEquation_)));
    bool any = false;
    for (Entry& entry : entries_) {
        entry.enabled = minLevel <= entry.itemLevel && entry.itemLevel <= maxLevel;
        any = any || entry.enabled;
    }
    // No item fits the range, so take the highest level below it: levels 5, 10 and 20 with a range
    // of 12 to 15 enable 10. Level 0 items are no candidates here, and without a candidate the
    // first entry is used, so a table with entries always has one enabled.
    if (!any && !entries_.empty()) {
        Entry* best = nullptr;
        for (Entry& entry : entries_) {
            if (entry.itemLevel != 0 && entry.itemLevel < minLevel &&
                (best == nullptr || entry.itemLevel > best->itemLevel)) {
                best = &entry;
            }
        }
        (best != nullptr ? *best : entries_.front()).enabled = true;
    }
    const int32_t target = clamp(Evaluate(targetEquation_));
    total_ = 0;
    for (Entry& entry : entries_) {
        if (!entry.enabled) {
            continue;
        }
        // bellSlope_ is indexed by the level distance from the target and holds percentages: a
        // weight of 200 and a slope of 50 give 100. The division drops fractions, and beyond the
        // end of the array the weight stays whole.
        const auto distance =
            static_cast<size_t>(std::fabs(static_cast<float>(static_cast<int32_t>(entry.itemLevel) - target)));
        if (distance < bellSlope_.size()) {
            entry.weight = entry.weight * static_cast<uint32_t>(static_cast<int32_t>(bellSlope_[distance])) / 100u;
        }
        total_ += entry.weight;
    }
}

void LootItemTable_DynWeight::GenerateItem(std::string& item, std::string& prefix, std::string& suffix,
                                           RandomUniform& random, int32_t& /*depth*/) {
    if (!prepared_) {
        Prepare();
    }
    if (entries_.empty()) {
        return;
    }
    const auto r = static_cast<uint32_t>(random.RandomInt(0, static_cast<int32_t>(total_) - 1));
    uint32_t sum = 0;
    for (const Entry& entry : entries_) {
        // Has to skip the same entries as Prepare did for total_, or r and the running sum would
        // not match. With weights 50 and 100, r = 49 takes the first and r = 50 the second.
        if (!entry.enabled) {
            continue;
        }
        sum += entry.weight;
        if (sum > r) {
            item = entry.name;
            PickTableAffixes(prefix, suffix, random, false);
            return;
        }
    }
}

void LootItemTable_DynWeight::GenerateNextItem(std::string& item, std::string& prefix, std::string& suffix,
                                               RandomUniform& random) {
    if (entries_.empty()) {
        return;
    }
    // Takes the listed items in turn without Prepare, so level range and weights play no part.
    item = entries_[static_cast<size_t>(nextIndex_)].name;
    nextIndex_ = (nextIndex_ + 1) % static_cast<int32_t>(entries_.size());
    PickTableAffixes(prefix, suffix, random, true);
}

// ---- LootItemTableRandomizer ---------------------------------------------------------------

void LootItemTableRandomizer::Load(std::string_view recordName) {
    LoadFromRecord(ObjectManager::Instance().GetLoadTable(recordName));
}

void LootItemTableRandomizer::LoadFromRecord(const LoadTable& record) {
    prefixes_.chance = record.GetFloat("prefixRandomizerChance", 0.0f);
    suffixes_.chance = record.GetFloat("suffixRandomizerChance", 0.0f);
    broken_.chance = record.GetFloat("brokenRandomizerChance", 0.0f);
    prefixes_.entries = ReadCumulative(record, "prefixRandomizerName", "prefixRandomizerWeight", kMaxEntries);
    suffixes_.entries = ReadCumulative(record, "suffixRandomizerName", "suffixRandomizerWeight", kMaxEntries);
    broken_.entries = ReadCumulative(record, "brokenRandomizerName", "brokenRandomizerWeight", kMaxEntries);
    bothPrefixSuffix = static_cast<uint32_t>(record.GetInt("bothPrefixSuffix", 0));
    noPrefixNoSuffix = static_cast<uint32_t>(record.GetInt("noPrefixNoSuffix", 0));
    prefixOnly = static_cast<uint32_t>(record.GetInt("prefixOnly", 0));
    suffixOnly = static_cast<uint32_t>(record.GetInt("suffixOnly", 0));
    brokenOnly = static_cast<uint32_t>(record.GetInt("brokenOnly", 0));
}

// Each modifier is a percentage on top: 200 with 50 becomes 300. Whole-number division drops
// fractions, so 3 with 50 becomes 4, and a weight of 0 stays 0 whatever the modifier.
void LootItemTableRandomizer::ApplyModifiers(const LootRandomizerModifiers& m) {
    bothPrefixSuffix += bothPrefixSuffix * m.bothPrefixSuffix / 100u;
    noPrefixNoSuffix += noPrefixNoSuffix * m.noPrefixNoSuffix / 100u;
    prefixOnly += prefixOnly * m.prefixOnly / 100u;
    suffixOnly += suffixOnly * m.suffixOnly / 100u;
    brokenOnly += brokenOnly * m.brokenOnly / 100u;
}

// The weight moves instead of vanishing, so the total and the odds of the other choices stay the
// same.
void LootItemTableRandomizer::SuppressBroken() {
    noPrefixNoSuffix += brokenOnly;
    brokenOnly = 0;
}

// Leaves two outcomes of weight 100: both affixes or a broken one. A chance of 100 passes the test
// in DrawFromList for each value up to 100.
void LootItemTableRandomizer::ForceAffixes() {
    prefixes_.chance = 100.0f;
    suffixes_.chance = 100.0f;
    broken_.chance = 100.0f;
    bothPrefixSuffix = 100;
    brokenOnly = 100;
    noPrefixNoSuffix = 0;
    prefixOnly = 0;
    suffixOnly = 0;
}

void LootItemTableRandomizer::DrawFromList(const AffixList& list, std::string& out, RandomUniform& random) {
    if (list.entries.empty()) {
        return;
    }
    if (random.RandomFloat(0.0f, 100.0f) > list.chance) {
        return;
    }
    const CumulativeLootEntry* entry = DrawExclusive(list.entries, random);
    if (entry == nullptr) {
        return;
    }
    LootRandomizerTable table;
    table.LoadByName(entry->name);
    table.Pick(out, random);
}

// The first choice whose bound reaches r wins. With both 10, prefixOnly 20, suffixOnly 30,
// brokenOnly 5 and noPrefixNoSuffix 35, r up to 10 draws both, up to 30 a prefix, up to 60 a
// suffix, up to 65 a broken affix, and above that the outputs stay as they are.
void LootItemTableRandomizer::PickAffixes(std::string& prefix, std::string& suffix, RandomUniform& random) const {
    const uint32_t total = bothPrefixSuffix + noPrefixNoSuffix + prefixOnly + suffixOnly + brokenOnly;
    const auto r = static_cast<uint32_t>(random.RandomInt(0, static_cast<int32_t>(total)));
    uint32_t bound = bothPrefixSuffix;
    if (r <= bound) {
        DrawFromList(prefixes_, prefix, random);
        DrawFromList(suffixes_, suffix, random);
        return;
    }
    bound += prefixOnly;
    if (r <= bound) {
        DrawFromList(prefixes_, prefix, random);
        return;
    }
    bound += suffixOnly;
    if (r <= bound) {
        DrawFromList(suffixes_, suffix, random);
        return;
    }
    bound += brokenOnly;
    if (r <= bound) {
        // Broken affixes have no output of their own and take the prefix's place.
        DrawFromList(broken_, prefix, random);
    }
}

// ---- LootRandomizerTable -------------------------------------------------------------------

void LootRandomizerTable::Load(const LoadTable& record) {
    entries_ = ReadWeighted(record, "randomizerName", "randomizerWeight", kMaxEntries, total_);
}

bool LootRandomizerTable::LoadByName(const std::string& recordName) {
    // Checked before loading, so false leaves the object as it was. PickRandomizer relies on false
    // to tell a final affix from a nested table.
    if (!RecordIsOfClass(recordName, "LootRandomizerTable")) {
        return false;
    }
    Load(ObjectManager::Instance().GetLoadTable(recordName));
    return true;
}

void LootRandomizerTable::Pick(std::string& out, RandomUniform& random) const {
    if (entries_.empty()) {
        out.clear();
        return;
    }
    const auto r = static_cast<uint32_t>(random.RandomInt(0, total_));
    const WeightedLootEntry* entry = WalkInclusive(entries_, r);
    out = entry != nullptr ? entry->name : std::string();
}

// ---- LootTable -----------------------------------------------------------------------------

void LootTable::Load(const LoadTable& record) {
    items_ = ReadWeighted(record, "lootName", "lootWeight", kMaxEntries, itemTotal_);
    prefixes_ = ReadWeighted(record, "prefixRandomizerName", "prefixRandomizerWeight", kMaxEntries, prefixTotal_);
    suffixes_ = ReadWeighted(record, "suffixRandomizerName", "suffixRandomizerWeight", kMaxEntries, suffixTotal_);
    prefixChance_ = record.GetFloat("prefixRandomizerChance", 0.0f);
    suffixChance_ = record.GetFloat("suffixRandomizerChance", 0.0f);
    bothPrefixSuffix_ = record.GetInt("bothPrefixSuffix", 0);
    noPrefixNoSuffix_ = record.GetInt("noPrefixNoSuffix", 0);
    prefixOnly_ = record.GetInt("prefixOnly", 0);
    suffixOnly_ = record.GetInt("suffixOnly", 0);
}

bool LootTable::LoadByName(const std::string& recordName) {
    if (!RecordIsOfClass(recordName, "LootTable")) {
        return false;
    }
    Load(ObjectManager::Instance().GetLoadTable(recordName));
    return true;
}

void LootTable::PickRandomizer(const std::vector<WeightedLootEntry>& list, std::string& out, RandomUniform& random,
                               float chance, int32_t total) {
    if (random.RandomFloat(0.0f, 100.0f) >= chance) {
        return;
    }
    const auto r = static_cast<uint32_t>(random.RandomInt(0, total));
    const WeightedLootEntry* entry = WalkInclusive(list, r);
    if (entry == nullptr) {
        return;
    }
    out = entry->name;
    // Follows nested randomizer tables: out is replaced by what each one picks until it names no
    // such table, which makes it the final affix. The depth test comes after the pick, so at most
    // kLootDepth + 1 tables are followed.
    for (int32_t depth = kLootDepth;; --depth) {
        LootRandomizerTable nested;
        if (!nested.LoadByName(out)) {
            break;
        }
        nested.Pick(out, random);
        if (depth <= 0) {
            Log(LogLevel::Error, "Recursion too deep on LootTable (%s)", out);
            break;
        }
    }
}

void LootTable::Generate(std::string& item, std::string& prefix, std::string& suffix, RandomUniform& random) const {
    const auto r = static_cast<uint32_t>(random.RandomInt(0, itemTotal_));
    const WeightedLootEntry* entry = WalkInclusive(items_, r);
    if (entry == nullptr) {
        return;
    }
    item = entry->name;
    // Both affixes are rolled first and the choice below only removes them, so an affix needs its
    // own chance as well as a fitting choice.
    PickRandomizer(prefixes_, prefix, random, prefixChance_, prefixTotal_);
    PickRandomizer(suffixes_, suffix, random, suffixChance_, suffixTotal_);
    // With both 10, prefixOnly 20, suffixOnly 30 and noPrefixNoSuffix 40, a choice up to 10 keeps
    // both, up to 30 drops the suffix, up to 60 the prefix, and above that both go.
    const int32_t total = bothPrefixSuffix_ + noPrefixNoSuffix_ + prefixOnly_ + suffixOnly_;
    const auto choice = static_cast<uint32_t>(random.RandomInt(0, total));
    auto bound = static_cast<uint32_t>(bothPrefixSuffix_);
    if (choice <= bound) {
        return;
    }
    bound += static_cast<uint32_t>(prefixOnly_);
    if (choice <= bound) {
        suffix.clear();
        return;
    }
    bound += static_cast<uint32_t>(suffixOnly_);
    if (choice <= bound) {
        prefix.clear();
        return;
    }
    // Clearing also wipes names that an earlier roll left in the strings, as when LootLoader rolls
    // a chain of tables.
    prefix.clear();
    suffix.clear();
}

} // namespace GAME
