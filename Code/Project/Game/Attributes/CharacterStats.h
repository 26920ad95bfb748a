// A character's 47 statistics, each a base part and a percent part. Rebuilt in place from
// everything that contributes to it whenever one of those changes; a flat block that allocates
// nothing. Owned by its
// character's bio (and, as scratch, by whoever asks for a statistic's total); one thread.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>

namespace GAME {

/// The statistic indices. The numbers index saves and requirement checks, so they stay.
enum class CharacterStat : int32_t {
    None = 0,
    Strength = 1,
    Dexterity = 2,
    Intelligence = 3,
    Life = 4,
    Mana = 5,
    LifeRegen = 6,
    ManaRegen = 7,
    ManaLimitReserve = 8,
    ManaLimitReserveReduction = 9,
    TotalSpeed = 10,
    RunSpeed = 11,
    AttackSpeed = 12,
    SpellCastSpeed = 13,
    BaseAttackSpeed = 14,
    OffensiveAbility = 15,
    OffensiveAbilityModifier = 16,
    DefensiveAbility = 17,
    DefensiveAbilityModifier = 18,
    DefensiveBlockRecoveryReduction = 19,
    EnergyAbsorptionPercent = 20,
    DodgePercent = 21,
    DeflectProjectile = 22,
    WeaponStrengthReqReduction = 23,
    WeaponDexterityReqReduction = 24,
    WeaponIntelligenceReqReduction = 25,
    MeleeStrengthReqReduction = 26,
    MeleeDexterityReqReduction = 27,
    MeleeIntelligenceReqReduction = 28,
    HuntingStrengthReqReduction = 29,
    HuntingDexterityReqReduction = 30,
    HuntingIntelligenceReqReduction = 31,
    StaffStrengthReqReduction = 32,
    StaffDexterityReqReduction = 33,
    StaffIntelligenceReqReduction = 34,
    ShieldStrengthReqReduction = 35,
    ShieldDexterityReqReduction = 36,
    ShieldIntelligenceReqReduction = 37,
    ArmorStrengthReqReduction = 38,
    ArmorDexterityReqReduction = 39,
    ArmorIntelligenceReqReduction = 40,
    JewelryStrengthReqReduction = 41,
    JewelryDexterityReqReduction = 42,
    JewelryIntelligenceReqReduction = 43,
    GlobalReqReduction = 44,
    LevelReqReduction = 45,
    IncreasedExperience = 46,
};

constexpr int32_t kCharacterStatCount = 47;

constexpr int32_t StatIndex(CharacterStat stat) {
    return static_cast<int32_t>(stat);
}

/// Indices are not range-checked beyond an assertion: callers pass 0 to 46.
class CharacterStats {
public:
    void Clear() {
        base_.fill(0.0f);
        percent_.fill(0.0f);
    }
    void AddBase(int32_t index, float amount) { base_[index] += amount; }
    void AddPercent(int32_t index, float amount) { percent_[index] += amount; }
    void AddBase(CharacterStat stat, float amount) { AddBase(StatIndex(stat), amount); }
    void AddPercent(CharacterStat stat, float amount) { AddPercent(StatIndex(stat), amount); }

    /// base + |base| x percent / 100: a positive percent raises a negative base toward zero.
    float GetTotal(int32_t index) const { return base_[index] + std::abs(base_[index]) * percent_[index] / 100.0f; }
    float GetTotal(CharacterStat stat) const { return GetTotal(StatIndex(stat)); }
    float GetBase(int32_t index) const { return base_[index]; }
    float GetPercent(int32_t index) const { return percent_[index]; }
    float GetPercent(CharacterStat stat) const { return GetPercent(StatIndex(stat)); }

    bool operator==(const CharacterStats&) const = default;

private:
    std::array<float, kCharacterStatCount> base_{};
    std::array<float, kCharacterStatCount> percent_{};
};

} // namespace GAME
