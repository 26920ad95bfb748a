// Rolls items one at a time for a roller: a character's starting gear, a monster's extra drops
// at death, a chest. The roller reads a short weighted list of loot table records from its own
// record, configures the loader with level information, affix modifiers and the no-broken flag,
// and asks for one item at a time: base, prefix and suffix record names. A plain object on the
// roller's stack; the tables it creates live inside one GenerateLoot call. Main thread only.
#pragma once

#include "Game/Items/LootRandomizerModifiers.h"

#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

class LoadTable;
class Monster;
class RandomUniform;
struct RecordKeyRead;

class LootLoader {
public:
    struct Entry {
        std::string name;
        int32_t weight = 0;
    };
    /// The largest count the equipment-slot key families have.
    static constexpr int32_t kMaxSlotTables = 6;

    /// Replaces the list with "<nameKey><i>" (the array element at arrayIndex) weighted by
    /// "<weightKey><i>", i = 1..count.
    virtual void LoadNamedTables(const LoadTable& record, const std::string& nameKey, const std::string& weightKey,
                                 int32_t count, uint32_t arrayIndex);
    /// The key family of an equipment slot 0..11; a count above 6 leaves the list as it was.
    virtual void LoadEquipSlotTables(const LoadTable& record, int32_t slot, int32_t count, uint32_t arrayIndex);
    /// Draws a table and rolls it; outputs not rolled keep what the caller put in them.
    virtual void GenerateLoot(std::string& item, std::string& prefix, std::string& suffix, RandomUniform& random);
    virtual void SetRandomizerModifiers(const LootRandomizerModifiers& modifiers) { modifiers_ = modifiers; }
    /// Rolls a "LootTable" record, and again while its item names another one.
    virtual void GenerateFromLootTable(std::string& item, std::string& prefix, std::string& suffix, int32_t depth,
                                       RandomUniform& random);

    void SetLevelInfo(uint32_t parentLevel, uint32_t averagePlayerLevel) {
        parentLevel_ = parentLevel;
        averagePlayerLevel_ = averagePlayerLevel;
    }
    /// There is no way to clear it again.
    void SetNoBroken() { noBroken_ = true; }
    /// The loot settings of a monster's classification: the game's affix modifiers for it, and
    /// no broken items unless the monster is a common one.
    void SetMonsterSettings(const Monster& monster);

    const LootRandomizerModifiers& GetRandomizerModifiers() const { return modifiers_; }
    bool IsNoBroken() const { return noBroken_; }

    /// The name and weight key stems of an equipment slot 0..11; empty outside.
    static std::string SlotNameKey(int32_t slot);
    static std::string SlotWeightKey(int32_t slot);
    /// Appends the keys LoadNamedTables reads for the stems, as many as a slot's family has.
    static void DescribeNamedTables(const std::string& nameKey, const std::string& weightKey,
                                    std::vector<RecordKeyRead>& reads);
    /// The same for an equipment slot's family.
    static void DescribeSlotTables(int32_t slot, std::vector<RecordKeyRead>& reads);

    const std::vector<Entry>& GetEntries() const { return entries_; }
    int32_t GetTotal() const { return total_; }

private:
    std::vector<Entry> entries_;
    int32_t total_ = 0;
    uint32_t parentLevel_ = 0;
    uint32_t averagePlayerLevel_ = 0;
    bool noBroken_ = false;
    LootRandomizerModifiers modifiers_;
};

} // namespace GAME
