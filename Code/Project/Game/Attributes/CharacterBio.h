// A character's statistics and its two pools of play, life and mana. The bio rebuilds the
// statistics from its own record and from everything the character wears and knows whenever one of
// those says it changed (and on every update of 0 ms), regenerates life and mana by the equations
// of Records/Game/HealthManaRegen.dbr, feeds restores kept in storage into the pools over time and
// drains burned mana. It also holds the character's own attribute store and base resistances.
// Embedded in its character; main thread only.
#pragma once

#include "Engine/Text/DesignerEquation.h"
#include "Game/Attributes/CharAttributeStore.h"
#include "Game/Attributes/CharacterStats.h"
#include "Game/Attributes/DefenseAttributeStore.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace GAME {

class BinaryWriter;
class Character;
class CombatAttributeAccumulator;
class IOStream;
class LoadTable;
class MemoryReader;
class SharedEquation;

/// A restore of life and mana: flat amounts and percentages of the maxima.
struct BioRestore {
    float life = 0.0f;
    float lifePercent = 0.0f;
    float mana = 0.0f;
    float manaPercent = 0.0f;
};

class CharacterBio : public EquationInterface_Algebra {
public:
    static constexpr const char* kRegenRecord = "Records/Game/HealthManaRegen.dbr";

    CharacterBio();
    ~CharacterBio() override;
    CharacterBio(const CharacterBio&) = delete;
    CharacterBio& operator=(const CharacterBio&) = delete;

    bool GetVariable(const std::string& name, float& value) override;

    float GetCurrentLife() const { return life_ > 0.0f ? life_ : 0.0f; }
    float GetCurrentMana() const { return mana_ > 0.0f ? mana_ : 0.0f; }
    float GetStat(int32_t index) const { return stats_.GetTotal(index); }
    float GetStatPercent(int32_t index) const { return stats_.GetPercent(index); }
    float GetBioStat(int32_t index) const { return bioStats_.GetTotal(index); }
    float GetMaxLife() const { return stats_.GetTotal(CharacterStat::Life); }
    float GetMaxMana() const { return stats_.GetTotal(CharacterStat::Mana); }
    /// The mana kept in reserve: r x (1 - p / 100).
    float GetReservedMana() const;
    bool IsTracking() const { return tracking_; }
    /// The life ApplyRestore without storage would add.
    float GetEffectiveHeal(const BioRestore& restore) const;

    /// The bio store, the regeneration record and the base resistances.
    void LoadFromRecord(const LoadTable& record);
    void Initialize(Character* character);
    void RebuildStats(Character* character);
    /// Rebuilds when something the statistics are made of changed (always at 0 ms), rescales a
    /// pool whose maximum's percentage changed, then regenerates. 0 ms regenerates nothing, and a
    /// character not yet tracked is refilled instead.
    void Update(Character* character, int32_t elapsedMs);
    /// Something this character's statistics are made of changed (its equipment, item sets,
    /// skills, buffs or balance level): the next update rebuilds them.
    void MarkStatsDirty() {
        statsDirty_ = true;
        ++statsInputRevision_;
    }
    /// Something every character's statistics are made of changed: the balance level, the
    /// balance packs, the item sets, or the game rules themselves.
    static void MarkAllStatsDirty() { statsEpoch_.fetch_add(1, std::memory_order_relaxed); }
    /// Counts the changes this character was told of; with the count of changes to every
    /// character, it lets what else is built from the same things (the skill manager's skill
    /// attributes) see a change without a flag of its own at every place that changes them.
    uint32_t GetStatsInputRevision() const { return statsInputRevision_; }
    static uint32_t GetStatsEpoch() { return statsEpoch_.load(std::memory_order_relaxed); }
    /// How many times the statistics were rebuilt.
    uint64_t GetStatsRebuildCount() const { return statsRebuildCount_; }
    void TakeDamage(float amount);
    void AddManaDrain(float amount);
    void AddManaToStorage(float amount);
    void ApplyRestore(const BioRestore& restore, bool intoStorage);
    void IncreaseBaseStat(int32_t stat, Character* character, float amount);
    void DecreaseBaseStat(int32_t stat, Character* character, float amount);
    void SetAcceleratedRegen(bool on) { acceleratedRegen_ = on; }
    void RequestRefill() { refillRequested_ = true; }
    void RequestRescale() { rescaleRequested_ = true; }
    void MarkTracked() {
        if (statsBuilt_) {
            tracking_ = true;
        }
    }

    /// Life (not below 0) and mana as whole numbers, the tracking byte, then the base values of
    /// life, mana, strength, dexterity and intelligence.
    void WriteReplication(BinaryWriter& writer) const;
    /// Takes a peer's current life and mana (whole numbers) and its regeneration flag.
    void SetReplicatedState(uint32_t life, uint32_t mana, bool regenerating) {
        life_ = static_cast<float>(life);
        mana_ = static_cast<float>(mana);
        tracking_ = regenerating;
    }
    /// Takes a peer's current life and mana as they are, fractions and all.
    void SetReplicatedPools(float life, float mana) {
        life_ = life;
        mana_ = mana;
    }
    /// False when the record is cut short; nothing is changed then.
    bool ReadReplication(MemoryReader& reader, bool withBaseValues);
    /// Five "temp" values in one block: strength, dexterity, intelligence, life, mana.
    void Transfer(IOStream& stream);

    float EvaluateLifeRegen(float lifeRegen, float lifeRegenMod, float elapsedTime);
    float EvaluateManaRegen(float manaRegen, float manaRegenMod, float elapsedTime);
    void ApplyBioAttributes(CharacterStats& stats) const;
    void ApplyDefenseAttributes(CombatAttributeAccumulator& accumulator) const;

    const CharAttributeStore_Bio& GetBioStore() const { return bioStore_; }
    CharAttributeStore_Bio& GetBioStore() { return bioStore_; }
    const CharacterStats& GetStats() const { return stats_; }
    float GetLifeStorage() const { return lifeStorage_; }
    float GetManaStorage() const { return manaStorage_; }
    float GetManaDrain() const { return manaDrain_; }

private:
    /// The level the bio's own values apply at: the game difficulty plus 1.
    uint32_t BioLevel() const;
    bool StatsOutOfDate(const Character* character) const;
    float UsableMaxMana(float manaTotal) const;

    // What the per-frame update reads comes first: the pools and their regeneration, the note of
    // what the statistics were built from, then the statistics themselves. The bio's own
    // statistics and its defence store, read only when the statistics are rebuilt, come last, so
    // that with many characters an update reads few cache lines.
    float life_ = 0.0f;
    float mana_ = 0.0f;
    float lifeStorage_ = 0.0f;
    float manaStorage_ = 0.0f;
    float manaDrain_ = 0.0f;
    float damageThisTick_ = 0.0f;
    float healthOverStorageLimit_ = 0.0f;
    float healthFeedTimeMs_ = 0.0f;
    float manaOverStorageLimit_ = 0.0f;
    float manaFeedTimeMs_ = 0.0f;
    float manaDrainTimeMs_ = 0.0f;
    float acceleratedLifeRegenPercent_ = 0.0f;
    float elapsedTime_ = 0.0f;
    float manaRegen_ = 0.0f;
    float lifeRegen_ = 0.0f;
    float manaRegenMod_ = 0.0f;
    float lifeRegenMod_ = 0.0f;
    float manaTotal_ = 0.0f;
    float lifeTotal_ = 0.0f;
    float intelligence_ = 0.0f;
    uint32_t charLevel_ = 0;
    float lastLifePercent_ = 0.0f;
    float lastManaPercent_ = 0.0f;
    bool acceleratedRegen_ = false;
    bool tracking_ = false;
    bool refillRequested_ = false;
    bool rescaleRequested_ = false;
    bool lifePercentChanged_ = false;
    bool manaPercentChanged_ = false;
    bool statsBuilt_ = false;
    // What the statistics were last built from, beside what says it changed.
    bool statsDirty_ = true;
    const Character* statsBuiltFor_ = nullptr;
    uint32_t statsBuiltBioLevel_ = 0;
    uint32_t statsBuiltEpoch_ = 0;
    uint32_t statsBuiltStoreRevision_ = 0;
    uint32_t statsInputRevision_ = 0;
    std::shared_ptr<const SharedEquation> lifeRegenEquation_;
    std::shared_ptr<const SharedEquation> manaRegenEquation_;
    CharAttributeStore_Bio bioStore_;
    CharacterStats stats_;
    CharacterStats bioStats_;
    DefenseAttributeStore_Character defenseStore_;
    uint64_t statsRebuildCount_ = 0;
    // Item sets may be registered while a world loads on its own thread.
    static inline std::atomic<uint32_t> statsEpoch_{0};
};

} // namespace GAME
