// Every value of one skill record, read once and shared read-only by every skill made from that
// record on every character. Most values are per-level lists answered for an effective level by
// the per-level rule (PerLevel below). The profile owns the record's six attribute stores, its
// racial bonus and one modifiers record of each kind per level up to the ultimate level.
//
// Owned by the GameEngine's profile cache, which creates and loads a profile under its lock on
// the first request for a record and keeps it for the rest of the game; the default profile is
// constructed with the game and never loaded. Read from the main thread after loading.
#pragma once

#include "Game/Attributes/AttributeValues.h"
#include "Utility/Hash/MD5.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace GAME {

class CharAttributeStore_Skill;
class CharAttributeStore_SkillPenalty;
class CharacterStats;
class CombatAttributeAccumulator;
class DamageAttributeStore_Skill;
class DefenseAttributeStore_Skill;
class LoadTable;
class RacialBonus;
class RetaliationAttributeStore_Skill;
class SkillAttributeAccumulator;
class SkillAttributeStore_Skill;
class SkillProfile_Modifiers;
class SkillProfile_ProjectileModifiers;
struct RacialBonusSum;

/// The weapon kind numbers the profile's weapon flags stand for ("Magical" is 8).
enum class SkillWeaponKind : int32_t {
    Other = 1,
    Axe = 2,
    Sword = 3,
    Mace = 4,
    Spear = 5,
    Bow = 6,
    Staff = 7,
    Magical = 8,
    Shield = 9,
};

/// The character buff effect of "charBuffFxType".
enum class CharBuffFxType : int32_t { None = 0, Fire = 1, Poison = 2 };

class SkillProfile {
public:
    /// Display name and base description "Invalid Skill Profile", every number 0, every list
    /// empty, empty stores and empty modifier records that answer level 0.
    SkillProfile();
    virtual ~SkillProfile();
    SkillProfile(const SkillProfile&) = delete;
    SkillProfile& operator=(const SkillProfile&) = delete;

    /// Reads the record's keys in their fixed order (see the source), then the stores.
    virtual void LoadFromRecord(const LoadTable& record);

    /// The per-level rule: the key's default for a level below 1 or an empty list, else entry
    /// min(level - 1, n - 1). A level below 1 can come unchecked from a save or a received state.
    template <class T>
    static T PerLevel(const std::vector<T>& list, int32_t level, T defaultValue) {
        return level < 1 || list.empty() ? defaultValue : LevelEntry(list, static_cast<uint32_t>(level));
    }

    // Names and texts.
    const std::string& GetDisplayName() const { return displayName_; }
    const std::string& GetBaseDescription() const { return baseDescription_; }
    const std::string& GetSkillUpBitmapName() const { return skillUpBitmapName_; }
    const std::string& GetSkillDownBitmapName() const { return skillDownBitmapName_; }
    const std::vector<std::string>& GetSkillConnectionOn() const { return skillConnectionOn_; }
    const std::vector<std::string>& GetSkillConnectionOff() const { return skillConnectionOff_; }
    const std::vector<std::string>& GetDamageQualifierTags() const { return damageQualifierTags_; }
    const std::vector<std::string>& GetDependencies() const { return dependencies_; }

    // Levels.
    int32_t GetMaxLevel() const { return maxLevel_; }
    int32_t GetUltimateLevel() const { return ultimateLevel_; }
    int32_t GetRequiredMasteryLevel() const { return requiredMasteryLevel_; }
    /// "skillTier", from which the required mastery level is taken.
    int32_t GetTier() const { return tier_; }

    // Requirements.
    const std::vector<int32_t>& GetRequiredWeaponKinds() const { return requiredWeaponKinds_; }
    bool IsDualWieldOnly() const { return dualWieldOnly_; }
    /// True when no qualifier is set or the type is listed.
    bool IsQualifyingDamageType(int32_t type) const;
    const std::vector<int32_t>& GetQualifyingDamageTypes() const { return qualifyingDamageTypes_; }

    // Attribute stores, each applied for a level.
    void ApplyCharAttributes(CharacterStats& stats, int32_t level) const;
    void ApplyCharAttributePenalties(CharacterStats& stats, int32_t level) const;
    void ApplySkillAttributes(SkillAttributeAccumulator& accumulator, int32_t level) const;
    void ApplyDamageAttributes(CombatAttributeAccumulator& attack, int32_t level) const;
    void ApplyDamageModifiers(CombatAttributeAccumulator& attack, int32_t level) const;
    /// Both passes of the retaliation store.
    void ApplyRetaliation(CombatAttributeAccumulator& target, int32_t level) const;
    void ApplyDefenseAttributes(CombatAttributeAccumulator& accumulator, int32_t level) const;
    void ApplyRacialBonusDamage(const std::vector<std::string>& races, RacialBonusSum& values, int32_t level) const;
    void ApplyRacialBonusDefense(const std::vector<std::string>& races, RacialBonusSum& values, int32_t level) const;

    /// The stores and the racial bonus, which the texts read.
    const CharAttributeStore_Skill& GetCharAttributeStore() const { return *charAttributes_; }
    const CharAttributeStore_SkillPenalty& GetCharAttributePenaltyStore() const { return *charAttributePenalties_; }
    const SkillAttributeStore_Skill& GetSkillAttributeStore() const { return *skillAttributes_; }
    const DamageAttributeStore_Skill& GetDamageAttributeStore() const { return *damageAttributes_; }
    const RetaliationAttributeStore_Skill& GetRetaliationAttributeStore() const { return *retaliationAttributes_; }
    const DefenseAttributeStore_Skill& GetDefenseAttributeStore() const { return *defenseAttributes_; }
    const RacialBonus& GetRacialBonus() const { return *racialBonus_; }

    /// The level's record by the per-level rule; the profile's own empty record for level 0 or
    /// when there are none.
    const SkillProfile_Modifiers& GetModifiers(int32_t level) const;
    const SkillProfile_ProjectileModifiers& GetProjectileModifiers(int32_t level) const;
    size_t GetModifierRecordCount() const { return modifiers_.size(); }

    // Single values.
    int32_t GetActorScaleTime() const { return actorScaleTimeMs_; }
    float GetActorScale() const { return actorScale_; }
    int32_t GetProjectileNumber() const { return projectileNumber_ == 0 ? 1 : projectileNumber_; }
    bool IsProjectileTargetGroundOnly() const { return projectileTargetGroundOnly_; }
    bool DoesProjectileUseAllDamage() const { return projectileUsesAllDamage_; }
    const std::vector<float>& GetProjectileHitTimeToLive() const { return projectileHitTimeToLive_; }
    const std::vector<float>& GetProjectileMissTimeToLive() const { return projectileMissTimeToLive_; }
    /// Digest of "skillSpecialAnimationName"; a missing or empty name gives the digest of "".
    const Md5Digest& GetSpecialAnimationHash() const { return specialAnimationHash_; }
    /// Whether the record names a special animation at all.
    bool HasSpecialAnimation() const { return hasSpecialAnimation_; }
    const std::string& GetRadiusMagicName() const { return radiusMagicName_; }
    const std::string& GetRadiusEffectName() const { return radiusEffectName_; }
    const std::string& GetWarmUpSoundName() const { return soundNames_[0]; }
    const std::string& GetSwipeSoundName() const { return soundNames_[1]; }
    const std::string& GetHitSoundName() const { return soundNames_[2]; }
    const std::string& GetActivatedSoundName() const { return soundNames_[3]; }
    const std::string& GetDeactivatedSoundName() const { return soundNames_[4]; }
    const std::string& GetCastSoundName() const { return soundNames_[5]; }
    const std::string& GetUnCastSoundName() const { return soundNames_[6]; }
    const std::string& GetSound1Name() const { return soundNames_[7]; }
    const std::string& GetSound2Name() const { return soundNames_[8]; }
    /// The nine sound names in the order of their keys.
    const std::vector<std::string>& GetSoundNames() const { return soundNames_; }
    const std::string& GetActivatedAuraName() const { return activatedAuraName_; }
    const std::string& GetCastAuraName() const { return castAuraName_; }
    const std::string& GetSpellAuraName() const { return spellAuraName_; }
    CharBuffFxType GetCharBuffFxType() const { return charBuffFxType_; }
    const std::string& GetParticleEffectName1() const { return particleEffectName1_; }
    const std::string& GetParticleEffectAttachPoint1() const { return particleEffectAttachPoint1_; }
    const std::string& GetParticleEffectName2() const { return particleEffectName2_; }
    const std::string& GetParticleEffectAttachPoint2() const { return particleEffectAttachPoint2_; }
    const std::string& GetParticleEffectName3() const { return particleEffectName3_; }
    const std::string& GetParticleEffectAttachPoint3() const { return particleEffectAttachPoint3_; }
    const std::string& GetWarmUpEffectName() const { return warmUpEffectName_; }
    const std::string& GetWarmUpEffectAttachPoint() const { return warmUpEffectAttachPoint_; }
    const std::string& GetPropName1() const { return propName1_; }
    const std::string& GetPropName2() const { return propName2_; }
    const std::string& GetPuppetName() const { return puppetName_; }
    bool AllowsWarmUp() const { return allowsWarmUp_; }
    const std::vector<float>& GetChargeFactors() const { return chargeFactors_; }
    const std::string& GetBonusEffectName() const { return bonusEffectName_; }
    /// The length of the "spawnObjects" list.
    size_t GetSpawnObjectCount() const { return spawnObjects_.size(); }
    float GetSpawnObjectsSpacingAngle() const { return spawnObjectsSpacingAngle_; }
    float GetSpawnObjectsDistanceInnerCircle() const { return spawnObjectsDistanceInnerCircle_; }
    float GetSpawnObjectsDistanceIncrement() const { return spawnObjectsDistanceIncrement_; }
    bool IsPetDisplayable() const { return petDisplayable_; }
    const std::string& GetLightningName() const { return lightningName_; }
    const std::string& GetRagDollEffect() const { return ragDollEffect_; }
    const std::string& GetRagDollDirection() const { return ragDollDirection_; }
    const std::string& GetRagDollPush() const { return ragDollPush_; }
    const std::string& GetRagDollElevation() const { return ragDollElevation_; }
    /// The racial damage bonus applies only while "excludeRacialDamage" is false.
    bool AllowsRacialDamage() const { return !excludeRacialDamage_; }
    const std::vector<std::string>& GetRacialProfile() const { return racialProfile_; }
    bool IsNotDispelable() const { return notDispelable_; }

    // Per-level values.
    const std::string& GetProjectileName(int32_t level) const { return PerLevelString(projectileNames_, level); }
    int32_t GetChanceWeight(int32_t level) const { return PerLevel(chanceWeights_, level, 0); }
    float GetLifeMonitorPercent(int32_t level) const { return PerLevel(lifeMonitorPercent_, level, 0.0f); }
    /// Milliseconds.
    float GetExpansionTime(int32_t level) const { return PerLevel(expansionTime_, level, 0.0f) * 1000.0f; }
    float GetOnHitActivationChance(int32_t level) const { return PerLevel(onHitActivationChance_, level, 0.0f); }
    const std::string& GetWeaponEnchantment(int32_t level) const { return PerLevelString(weaponEnchantments_, level); }
    const std::string& GetChargeAura(int32_t level) const { return PerLevelString(chargeAuras_, level); }
    /// Seconds; 1 for level 0 or an empty list.
    float GetSpellAuraDuration(int32_t level) const { return PerLevel(spellAuraDuration_, level, 1.0f); }
    const std::string& GetTargetFxPakName(int32_t level) const { return PerLevelString(targetFxPakNames_, level); }
    const std::string& GetProjModImpactFxPakName(int32_t level) const {
        return PerLevelString(projModImpactFxPakNames_, level);
    }
    const std::string& GetCharFxPakOtherName(int32_t level) const {
        return PerLevelString(charFxPakOtherNames_, level);
    }
    const std::string& GetCharFxPakSelfName(int32_t level) const { return PerLevelString(charFxPakSelfNames_, level); }
    const std::string& GetEndBuffSelfName(int32_t level) const { return PerLevelString(endBuffSelfNames_, level); }
    const std::string& GetEndBuffOtherName(int32_t level) const { return PerLevelString(endBuffOtherNames_, level); }
    int32_t GetChargeLevel(int32_t level) const { return PerLevel(chargeLevels_, level, 0); }
    /// The largest "skillChargeLevel" of the record, 0 without one.
    int32_t GetLargestChargeLevel() const;
    /// Milliseconds.
    float GetChargeDuration(int32_t level) const { return PerLevel(chargeDuration_, level, 0.0f) * 1000.0f; }
    float GetLifeBonus(int32_t level) const { return PerLevel(lifeBonus_, level, 0.0f); }
    float GetManaBonus(int32_t level) const { return PerLevel(manaBonus_, level, 0.0f); }
    const std::string& GetSpawnObjectName(int32_t level) const { return PerLevelString(spawnObjects_, level); }
    /// Whole milliseconds.
    int32_t GetSpawnObjectsTimeToLive(int32_t level) const;
    int32_t GetSpawnObjectsNumberOfRings(int32_t level) const { return PerLevel(spawnObjectsNumberOfRings_, level, 0); }
    int32_t GetPetLimit(int32_t level) const { return PerLevel(petLimit_, level, 0); }
    int32_t GetPetBurstSpawn(int32_t level) const { return PerLevel(petBurstSpawn_, level, 0); }
    float GetSparkGap(int32_t level) const { return PerLevel(sparkGap_, level, 0.0f); }
    float GetSparkChance(int32_t level) const { return PerLevel(sparkChance_, level, 0.0f); }
    int32_t GetSparkMaxNumber(int32_t level) const { return PerLevel(sparkMaxNumber_, level, 0); }
    float GetRagDollAmplification(int32_t level) const { return PerLevel(ragDollAmplification_, level, 0.0f); }
    float GetDamageAbsorption(int32_t level) const { return PerLevel(damageAbsorption_, level, 0.0f); }
    float GetDamageAbsorptionPercent(int32_t level) const { return PerLevel(damageAbsorptionPercent_, level, 0.0f); }
    float GetAllSkillEnhancement(int32_t level) const {
        return static_cast<float>(PerLevel(allSkillEnhancement_, level, 0));
    }
    /// Whole milliseconds; 1000 for level 0 or an empty list.
    int32_t GetContagionInterval(int32_t level) const;
    float GetContagionRadius(int32_t level) const { return PerLevel(contagionRadius_, level, 2.0f); }
    int32_t GetContagionLimit(int32_t level) const { return PerLevel(contagionLimit_, level, 1); }
    int32_t GetContagionMaxSpread(int32_t level) const { return PerLevel(contagionMaxSpread_, level, 1); }

private:
    const std::string& PerLevelString(const std::vector<std::string>& list, int32_t level) const {
        return level < 1 || list.empty() ? emptyString_ : list[std::min(size_t(level - 1), list.size() - 1)];
    }

    std::string displayName_;
    std::string baseDescription_;
    int32_t tier_ = 0;
    int32_t requiredMasteryLevel_ = 0;
    bool petDisplayable_ = false;
    int32_t maxLevel_ = 0;
    int32_t ultimateLevel_ = 0;
    std::vector<int32_t> requiredWeaponKinds_;
    bool dualWieldOnly_ = false;
    std::vector<int32_t> qualifyingDamageTypes_;
    std::vector<std::string> damageQualifierTags_;
    std::vector<std::string> dependencies_;
    std::string skillUpBitmapName_;
    std::string skillDownBitmapName_;
    std::vector<std::string> skillConnectionOn_;
    std::vector<std::string> skillConnectionOff_;
    Md5Digest specialAnimationHash_;
    bool hasSpecialAnimation_ = false;
    int32_t projectileNumber_ = 0;
    bool projectileTargetGroundOnly_ = false;
    std::vector<std::string> projectileNames_;
    bool projectileUsesAllDamage_ = false;
    std::vector<float> projectileHitTimeToLive_;
    std::vector<float> projectileMissTimeToLive_;
    std::vector<int32_t> chanceWeights_;
    std::vector<float> lifeMonitorPercent_;
    std::vector<float> expansionTime_;
    std::string radiusMagicName_;
    std::string radiusEffectName_;
    std::vector<float> onHitActivationChance_;
    int32_t actorScaleTimeMs_ = 0;
    float actorScale_ = 0.0f;
    std::vector<std::unique_ptr<SkillProfile_Modifiers>> modifiers_;
    std::vector<std::unique_ptr<SkillProfile_ProjectileModifiers>> projectileModifiers_;
    std::vector<std::string> soundNames_;
    std::vector<std::string> weaponEnchantments_;
    std::string activatedAuraName_;
    std::string castAuraName_;
    std::vector<std::string> chargeAuras_;
    std::string spellAuraName_;
    std::vector<float> spellAuraDuration_;
    std::vector<std::string> targetFxPakNames_;
    std::vector<std::string> projModImpactFxPakNames_;
    CharBuffFxType charBuffFxType_ = CharBuffFxType::None;
    std::string particleEffectName1_;
    std::string particleEffectAttachPoint1_;
    std::string particleEffectName2_;
    std::string particleEffectAttachPoint2_;
    std::string particleEffectName3_;
    std::string particleEffectAttachPoint3_;
    std::string warmUpEffectName_;
    std::string warmUpEffectAttachPoint_;
    std::vector<std::string> charFxPakOtherNames_;
    std::vector<std::string> charFxPakSelfNames_;
    std::vector<std::string> endBuffSelfNames_;
    std::vector<std::string> endBuffOtherNames_;
    std::string propName1_;
    std::string propName2_;
    std::string puppetName_;
    std::vector<int32_t> chargeLevels_;
    std::vector<float> chargeDuration_;
    std::vector<float> chargeFactors_;
    bool allowsWarmUp_ = false;
    std::vector<float> lifeBonus_;
    std::vector<float> manaBonus_;
    std::string bonusEffectName_;
    std::vector<std::string> spawnObjects_;
    std::vector<float> spawnObjectsTimeToLive_;
    std::vector<int32_t> spawnObjectsNumberOfRings_;
    float spawnObjectsSpacingAngle_ = 0.0f;
    float spawnObjectsDistanceInnerCircle_ = 0.0f;
    float spawnObjectsDistanceIncrement_ = 0.0f;
    std::vector<int32_t> petLimit_;
    std::vector<int32_t> petBurstSpawn_;
    std::vector<float> sparkGap_;
    std::vector<float> sparkChance_;
    std::vector<int32_t> sparkMaxNumber_;
    std::string lightningName_;
    std::string ragDollEffect_;
    std::string ragDollDirection_;
    std::string ragDollPush_;
    std::string ragDollElevation_;
    std::vector<float> ragDollAmplification_;
    std::unique_ptr<CharAttributeStore_Skill> charAttributes_;
    std::unique_ptr<CharAttributeStore_SkillPenalty> charAttributePenalties_;
    std::unique_ptr<SkillAttributeStore_Skill> skillAttributes_;
    std::unique_ptr<DamageAttributeStore_Skill> damageAttributes_;
    std::unique_ptr<RetaliationAttributeStore_Skill> retaliationAttributes_;
    std::unique_ptr<DefenseAttributeStore_Skill> defenseAttributes_;
    std::unique_ptr<RacialBonus> racialBonus_;
    bool excludeRacialDamage_ = false;
    std::vector<float> damageAbsorption_;
    std::vector<float> damageAbsorptionPercent_;
    std::vector<std::string> racialProfile_;
    bool notDispelable_ = false;
    std::vector<int32_t> allSkillEnhancement_;
    std::vector<float> contagionInterval_;
    std::vector<float> contagionRadius_;
    std::vector<int32_t> contagionLimit_;
    std::vector<int32_t> contagionMaxSpread_;
    std::unique_ptr<SkillProfile_Modifiers> emptyModifiers_;
    std::unique_ptr<SkillProfile_ProjectileModifiers> emptyProjectileModifiers_;
    /// Never assigned: the empty answer of every per-level string.
    std::string emptyString_;
};

} // namespace GAME
