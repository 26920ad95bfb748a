// The loot tables that decide which item a monster, a chest or a merchant's shelf produces. One
// roll gives three record names: the base item, a prefix and a suffix (empty: none); the roller
// turns them into an item through a replica record with a fresh seed.
//
// Two families. The LootBase tables (master tables and the fixed- and dynamic-weight item tables)
// are game objects that a roller creates by record name, configures, rolls and destroys at once;
// an item table draws its affixes through the LootItemTableRandomizer of its own record. The
// older LootTable with nested LootRandomizerTable records are plain objects built for one roll.
//
// Every draw comes from the caller's RandomUniform, so the same seed rolls the same item on every
// machine. Weighted lists are drawn in one of two ways, fixed per class: inclusive (a draw in
// [0, total], the first running sum at or above it) and exclusive (a draw in [0, total - 1], the
// first cumulative weight above it). Main thread only; records come from the record cache.
#pragma once

#include "Engine/Objects/Object.h"
#include "Engine/Text/DesignerEquation.h"
#include "Game/Items/LootRandomizerModifiers.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace GAME {

class RandomUniform;

/// The depth a roll starts with; each master or nested table below the roller takes one.
constexpr int32_t kLootDepth = 5;

/// One entry of a cumulative list: the running sum of the weights up to and including it.
struct CumulativeLootEntry {
    uint32_t cumulativeWeight = 0;
    std::string name;
};

/// One entry of a plain weighted list.
struct WeightedLootEntry {
    std::string name;
    int32_t weight = 0;
};

/// Exclusive draw: r in [0, total - 1], the first entry whose cumulative weight is above it;
/// null when the list is empty.
const CumulativeLootEntry* DrawExclusive(const std::vector<CumulativeLootEntry>& entries, RandomUniform& random);
/// Inclusive walk: the first entry whose running sum is at least r; null when none.
const WeightedLootEntry* WalkInclusive(const std::vector<WeightedLootEntry>& entries, uint32_t r);

/// Base of the tables a roller creates for one roll.
class LootBase : public Object {
    GAME_DECLARE_CLASS(LootBase)

public:
    ~LootBase() override = default;

    /// Writes the rolled item and affixes into the outputs; an output not rolled stays as it was.
    /// The depth counter is shared by every level of one roll.
    virtual void GenerateItem(std::string& item, std::string& prefix, std::string& suffix, RandomUniform& random,
                              int32_t& depth) {}
    virtual void SetLevelInfo(uint32_t parentLevel, uint32_t averagePlayerLevel) {}
    /// The entries one after another, with every affix forced; a merchant's full listing.
    virtual void GenerateNextItem(std::string& item, std::string& prefix, std::string& suffix, RandomUniform& random) {}
    virtual void SetNoBroken(bool flag) { noBroken_ = flag; }
    virtual void SetRandomizerModifiers(const LootRandomizerModifiers& modifiers) { modifiers_ = modifiers; }

    bool IsNoBroken() const { return noBroken_; }
    const LootRandomizerModifiers& GetRandomizerModifiers() const { return modifiers_; }

protected:
    /// The affixes of an item table: the randomizer of the table's own record, with the
    /// modifiers and the no-broken flag applied, or every affix forced.
    void PickTableAffixes(std::string& prefix, std::string& suffix, RandomUniform& random, bool forced) const;

    bool noBroken_ = false;
    LootRandomizerModifiers modifiers_;
};

/// "lootName1".."lootName30" naming further LootBase tables, drawn exclusively.
class LootMasterTable : public LootBase {
    GAME_DECLARE_CLASS(LootMasterTable)

public:
    static constexpr int32_t kMaxEntries = 30;

    void Load(const LoadTable& record) override;
    void GenerateItem(std::string& item, std::string& prefix, std::string& suffix, RandomUniform& random,
                      int32_t& depth) override;
    void SetLevelInfo(uint32_t parentLevel, uint32_t averagePlayerLevel) override;

    const std::vector<CumulativeLootEntry>& GetEntries() const { return entries_; }

private:
    std::vector<CumulativeLootEntry> entries_;
    uint32_t parentLevel_ = 0;
    uint32_t averagePlayerLevel_ = 0;
};

/// "lootName1".."lootName30" naming item records, drawn exclusively; level information is
/// ignored.
class LootItemTable_FixedWeight : public LootBase {
    GAME_DECLARE_CLASS(LootItemTable_FixedWeight)

public:
    static constexpr int32_t kMaxEntries = 30;

    void Load(const LoadTable& record) override;
    void GenerateItem(std::string& item, std::string& prefix, std::string& suffix, RandomUniform& random,
                      int32_t& depth) override;
    void GenerateNextItem(std::string& item, std::string& prefix, std::string& suffix, RandomUniform& random) override;

    const std::vector<CumulativeLootEntry>& GetEntries() const { return entries_; }

private:
    std::vector<CumulativeLootEntry> entries_;
    int32_t nextIndex_ = 0;
};

/// "itemNames" with one default weight, enabled by an item-level window from three equations
/// over the party's levels and shaped by a bell slope around the target level.
class LootItemTable_DynWeight : public LootBase, public EquationInterface_Algebra {
    GAME_DECLARE_CLASS(LootItemTable_DynWeight)

public:
    struct Entry {
        std::string name;
        uint32_t itemLevel = 0;
        uint32_t weight = 0;
        bool enabled = false;
    };

    LootItemTable_DynWeight();
    ~LootItemTable_DynWeight() override;

    void Load(const LoadTable& record) override;
    void GenerateItem(std::string& item, std::string& prefix, std::string& suffix, RandomUniform& random,
                      int32_t& depth) override;
    void SetLevelInfo(uint32_t parentLevel, uint32_t averagePlayerLevel) override;
    void GenerateNextItem(std::string& item, std::string& prefix, std::string& suffix, RandomUniform& random) override;
    /// "minPlayerLevel", "maxPlayerLevel", "numberOfPlayers" (all 1), "gameDifficulty",
    /// "parentLevel", "averagePlayerLevel".
    bool GetVariable(const std::string& name, float& value) override;

    /// Enables the entries of the level window and weighs them by the slope; once per object.
    void Prepare();
    const std::vector<Entry>& GetEntries() const { return entries_; }
    uint32_t GetTotal() const { return total_; }

private:
    std::unique_ptr<DesignerEquation_Algebra> LoadEquation(const LoadTable& record, const char* key);
    int32_t Evaluate(const std::unique_ptr<DesignerEquation_Algebra>& equation);

    std::vector<Entry> entries_;
    uint32_t defaultWeight_ = 0;
    std::vector<float> bellSlope_;
    std::unique_ptr<DesignerEquation_Algebra> minEquation_;
    std::unique_ptr<DesignerEquation_Algebra> maxEquation_;
    std::unique_ptr<DesignerEquation_Algebra> targetEquation_;
    int32_t lowestLevel_ = 16777215;
    int32_t highestLevel_ = 0;
    uint32_t total_ = 0;
    bool prepared_ = false;
    int32_t gameDifficulty_ = 0;
    uint32_t parentLevel_ = 0;
    uint32_t averagePlayerLevel_ = 0;
    int32_t nextIndex_ = 0;
};

/// The affix part of an item table record: three lists of randomizer tables with their chances
/// and five affix-choice weights. A temporary of one draw.
class LootItemTableRandomizer {
public:
    static constexpr int32_t kMaxEntries = 15;

    struct AffixList {
        std::vector<CumulativeLootEntry> entries;
        float chance = 0.0f;
    };

    LootItemTableRandomizer() = default;
    virtual ~LootItemTableRandomizer() = default;

    virtual void Load(std::string_view recordName);
    /// Reads the chances, lists and weights from the loot table's record; Load reads them from the
    /// record of that name.
    void LoadFromRecord(const LoadTable& record);
    /// Draws the affix choice and then the chosen lists; outputs not drawn stay as they were.
    virtual void PickAffixes(std::string& prefix, std::string& suffix, RandomUniform& random) const;
    /// All chances 100, both and broken weights 100, the rest 0.
    virtual void ForceAffixes();
    /// The broken weight moves to the plain one.
    virtual void SuppressBroken();
    /// Each weight grows by its percentage.
    virtual void ApplyModifiers(const LootRandomizerModifiers& modifiers);

    const AffixList& GetPrefixes() const { return prefixes_; }
    const AffixList& GetSuffixes() const { return suffixes_; }
    const AffixList& GetBroken() const { return broken_; }
    uint32_t bothPrefixSuffix = 0;
    uint32_t noPrefixNoSuffix = 0;
    uint32_t prefixOnly = 0;
    uint32_t suffixOnly = 0;
    uint32_t brokenOnly = 0;

private:
    static void DrawFromList(const AffixList& list, std::string& out, RandomUniform& random);

    AffixList prefixes_;
    AffixList suffixes_;
    AffixList broken_;
};

/// "randomizerName1".."randomizerName60": affix records, drawn inclusively.
class LootRandomizerTable : public Object {
    GAME_DECLARE_CLASS(LootRandomizerTable)

public:
    static constexpr int32_t kMaxEntries = 60;

    void Load(const LoadTable& record) override;
    /// False for an empty name or a record of another class.
    bool LoadByName(const std::string& recordName);
    /// The chosen affix, or empty for an empty list.
    void Pick(std::string& out, RandomUniform& random) const;

    const std::vector<WeightedLootEntry>& GetEntries() const { return entries_; }

private:
    std::vector<WeightedLootEntry> entries_;
    int32_t total_ = 0;
};

/// The older table: items, prefix and suffix randomizers with chances and four choice weights.
class LootTable : public Object {
    GAME_DECLARE_CLASS(LootTable)

public:
    static constexpr int32_t kMaxEntries = 30;

    void Load(const LoadTable& record) override;
    bool LoadByName(const std::string& recordName);
    /// The item, then both affix lists, then the affix choice; with no items nothing changes.
    void Generate(std::string& item, std::string& prefix, std::string& suffix, RandomUniform& random) const;
    /// One affix from a list; nested randomizer tables are resolved from depth 5 down, and the one
    /// met at depth 0 is the last picked from.
    static void PickRandomizer(const std::vector<WeightedLootEntry>& list, std::string& out, RandomUniform& random,
                               float chance, int32_t total);

    const std::vector<WeightedLootEntry>& GetItems() const { return items_; }

private:
    std::vector<WeightedLootEntry> items_;
    std::vector<WeightedLootEntry> prefixes_;
    std::vector<WeightedLootEntry> suffixes_;
    int32_t itemTotal_ = 0;
    int32_t prefixTotal_ = 0;
    int32_t suffixTotal_ = 0;
    float prefixChance_ = 0.0f;
    float suffixChance_ = 0.0f;
    int32_t bothPrefixSuffix_ = 0;
    int32_t noPrefixNoSuffix_ = 0;
    int32_t prefixOnly_ = 0;
    int32_t suffixOnly_ = 0;
};

} // namespace GAME
