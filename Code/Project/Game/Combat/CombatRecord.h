// The numbers of combat that designers set: a character's combat record (hit-region chances, the
// fourteen designer equations, the critical-hit thresholds and their damage modifiers) and the
// unarmed damage of its own record, with the equation variables they are evaluated against.
// Everything a combat manager decides by record and equation is answered here: hit, block,
// protection and shield rolls, abilities, slows and hand damage. Embedded in the character's
// combat manager, which points it at the owner's bio, level and effects over time; main thread
// only once loaded. Equations are parsed once per text and shared between characters.
#pragma once

#include "Engine/Text/DesignerEquation.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace GAME {

class CharacterBio;
class CombatAttributeAccumulator;
class DurationDamageManager;
class ExperienceLevelControl;
class LoadTable;
class RandomUniform;
class SharedEquation;

/// Body regions an attack can hit; armour of region 0 covers every region.
enum class HitRegion : int32_t { FullyProtected = 0, Unprotected = 1, Head = 2, Torso = 3, Arms = 4, Legs = 5 };

/// The region name that combat logs; "Unknown Region" for any other value.
const char* HitRegionName(int32_t region);

class CombatRecord : public EquationInterface_Algebra {
public:
    /// The equations in reading order.
    enum class Equation : uint8_t {
        PhysicalDamage,
        PierceDamage,
        ElementalDamage,
        ElementalDurationDamage,
        PhysicalDamageDefenseDGP,
        PhysicalDamageDefenseDLEP,
        OffensiveAbility,
        DefensiveAbility,
        ProbabilityToHit,
        MeleeBlock,
        ProjectileBlock,
        ShieldDamageReductionDGB,
        ShieldDamageReductionDLEB,
        NormalPTH,
    };
    static constexpr std::size_t kEquationCount = 14;
    /// The record key of each equation, in reading order (the DLEP key keeps its spelling).
    static const std::array<const char*, kEquationCount>& EquationKeys();

    /// A PTH at or above this never misses. Not read from any record.
    static constexpr float kPthCap = 99.0f;

    CombatRecord();
    ~CombatRecord() override;
    CombatRecord(const CombatRecord&) = delete;
    CombatRecord& operator=(const CombatRecord&) = delete;

    /// Loads the named record through the object manager (the empty table when it is missing).
    void LoadCombatRecord(std::string_view recordName);
    /// Reads every value of a combat record but the hand damage.
    void Load(const LoadTable& record);
    /// The unarmed damage of the character's own record.
    void LoadFromCharacterRecord(const LoadTable& record);
    /// The combat record a character names: its "combatManagerRecord", or when that is empty the
    /// game record's "defaultCombatManagerRecord" (empty without game rules).
    static std::string CombatRecordName(const LoadTable& characterRecord);

    /// Where the owner variables and the slows are read; any may be null (their values are 0).
    void SetOwner(const CharacterBio* bio, const ExperienceLevelControl* experience,
                  const DurationDamageManager* durations);

    bool GetVariable(const std::string& name, float& value) override;
    bool HasEquation(Equation equation) const { return equations_[static_cast<std::size_t>(equation)] != nullptr; }

    /// Each sets its damage variable and gives the equation's value, or the damage without one.
    float EvaluatePhysicalDamage(float damage);
    float EvaluatePierceDamage(float damage);
    float EvaluateElementalDamage(float damage);
    float EvaluateElementalDurationDamage(float damage);

    /// Armour against physical damage; the damage unchanged for a protection of 0 or less.
    float ApplyProtection(float damage, float protection, float protectionAbsorption, float bonus);
    /// The shield's reduction of a blocked hit; the damage unchanged without the chosen equation.
    float ApplyShieldBlock(float damage, float blockValue, float blockAbsorption);

    float GetOffensiveAbility(float bonus);
    float GetDefensiveAbility(float bonus);
    /// The attacker's PTH against this defender: its defensive ability (bonus 0) after the slow,
    /// then the PTH equation (0 without one).
    float ProbabilityToHit(float attackerOffensiveAbility);
    /// The hit multiplier of a PTH and a uniform draw u in 0..1; 0 is a miss.
    float RollHit(float pth, float u);
    bool RollMeleeBlock(float blockChance, float blockChanceModifiers, float pth, RandomUniform& random);
    bool RollProjectileBlock(float blockChance, float blockChanceModifiers, float pth, RandomUniform& random);

    /// speed x (1 - s / 100) with s the current attack-speed (kind 15) or run-speed (17) slow.
    float ApplyAttackSpeedSlow(float speed) const;
    float ApplySpellCastSpeedSlow(float speed) const;
    float ApplyRunSpeedSlow(float speed) const;
    float GetOffensiveReduction() const;
    float GetTotalDamageReductionPercent() const;
    float GetTotalDamageReductionAbsolute() const;
    float GetFumbleChance() const;
    float GetProjectileFumbleChance() const;
    /// The current value of a duration kind, 0 without effects.
    float GetDurationValue(int32_t kind) const;

    /// Unarmed damage rolled with the accumulator's generator, added when above 0.
    void AddHandDamage(CombatAttributeAccumulator& accumulator) const;
    void GetHandDamageRange(float& minimum, float& maximum) const {
        minimum = handHitDamageMin_;
        maximum = handHitDamageMax_;
    }

    /// The region that a draw of 1 to the chances' total picks with the generator.
    int32_t PickHitRegion(RandomUniform& random) const;
    const std::vector<std::pair<int32_t, int32_t>>& GetHitRegions() const { return hitRegions_; }
    int32_t GetHitRegionTotal() const { return hitRegionTotal_; }
    float GetPthThreshold(int index) const { return pthThreshold_[index]; }
    float GetPthDamageModifier(int index) const { return pthDamageModifier_[index]; }

private:
    float Evaluate(Equation equation, float fallback);
    bool RollBlock(Equation equation, const char* label, float blockChance, float blockChanceModifiers, float pth,
                   RandomUniform& random);
    float OwnerStat(int32_t index) const;

    std::vector<std::pair<int32_t, int32_t>> hitRegions_;
    int32_t hitRegionTotal_ = 0;
    std::array<std::shared_ptr<const SharedEquation>, kEquationCount> equations_;
    std::array<float, 6> pthThreshold_{};
    std::array<float, 6> pthDamageModifier_{};
    float handHitDamageMin_ = 0.0f;
    float handHitDamageMax_ = 0.0f;

    const CharacterBio* bio_ = nullptr;
    const ExperienceLevelControl* experience_ = nullptr;
    const DurationDamageManager* durations_ = nullptr;

    float physicalDamageDV_ = 0.0f;
    float pierceDamageDV_ = 0.0f;
    float elementalDamageDV_ = 0.0f;
    float sumProtectionDV_ = 0.0f;
    float sumAbsorptionDV_ = 0.0f;
    float bonusDV_ = 0.0f;
    float offensiveAbilityDV_ = 0.0f;
    float offensiveAbilityModifierDV_ = 0.0f;
    float defensiveAbilityDV_ = 0.0f;
    float defensiveAbilityModifierDV_ = 0.0f;
    float probabilityToHitDV_ = 0.0f;
    float blockChanceDV_ = 0.0f;
    float blockChanceModifierDV_ = 0.0f;
    float damageDV_ = 0.0f;
    float shieldDefenseDV_ = 0.0f;
    float shieldAbsorptionDV_ = 0.0f;
};

} // namespace GAME
