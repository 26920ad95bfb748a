/*
 * Reads a skill's record once into plain members, lists by level and attribute stores, and then
 * answers what the skill does at a given level. LoadFromRecord fills everything; the constructor
 * already makes the stores and the empty modifier sets, so the queries also work before a record
 * is loaded. Levels count from 1: the modifier sets give an empty set below that and the last set
 * for levels beyond the end. The Apply methods hand the level on to a store, which adds its values
 * to the accumulator or sum the caller passes in.
 */
#include "Game/Skills/SkillProfile.h"

#include "Engine/Records/LoadTable.h"
#include "Game/Attributes/CharAttributeStore.h"
#include "Game/Attributes/DamageAttributeStore.h"
#include "Game/Attributes/DefenseAttributeStore.h"
#include "Game/Attributes/SkillAttribute.h"
#include "Game/Combat/RacialBonus.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/SkillProfileModifiers.h"

#include <algorithm>
#include <cmath>

namespace GAME {

namespace {

// Shown as name and description until a record is loaded; after that a record without those texts
// gives empty ones instead.
constexpr const char* kInvalidProfile = "Invalid Skill Profile";

struct WeaponFlag {
    const char* key;
    SkillWeaponKind kind;
};

// The order of the rows is also the order in which the kinds enter `requiredWeaponKinds_`.
constexpr WeaponFlag kWeaponFlags[] = {
    {"Sword", SkillWeaponKind::Sword},     {"Axe", SkillWeaponKind::Axe},       {"Bow", SkillWeaponKind::Bow},
    {"Spear", SkillWeaponKind::Spear},     {"Mace", SkillWeaponKind::Mace},     {"Staff", SkillWeaponKind::Staff},
    {"Magical", SkillWeaponKind::Magical}, {"Shield", SkillWeaponKind::Shield},
};

// One flag in the record may stand for several damage types but has a single tag, so the list of
// types and the list of tags can differ in length and must not be matched by index.
struct DamageQualifier {
    const char* key;
    std::vector<int32_t> types;
    const char* tag;
};

// The elemental row covers the types of the fire, cold and lightning rows under one tag. A record
// with both the fire and elemental flags gives the types 6, 6, 5, 8 and two tags; the repeated 6
// changes nothing, since IsQualifyingDamageType only asks whether a type is present.
const DamageQualifier kDamageQualifiers[] = {
    {"physicalDamageQualifier", {2}, "tagQualifyingDamagePhysical"},
    {"pierceDamageQualifier", {4}, "tagQualifyingDamagePierce"},
    {"lightningDamageQualifier", {8}, "tagQualifyingDamageLightning"},
    {"fireDamageQualifier", {6}, "tagQualifyingDamageFire"},
    {"coldDamageQualifier", {5}, "tagQualifyingDamageCold"},
    {"poisonDamageQualifier", {7}, "tagQualifyingDamagePoison"},
    {"lifeDamageQualifier", {9}, "tagQualifyingDamageLife"},
    {"bleedingDamageQualifier", {13}, "tagQualifyingDamageBleeding"},
    {"elementalDamageQualifier", {6, 5, 8}, "tagQualifyingDamageElemental"},
};

// A key's position here is its index in `soundNames_`, which the constructor sizes from this
// table. Inserting or moving a key shifts the sounds for whoever reads them by index.
constexpr const char* kSoundKeys[] = {
    "skillWarmUpSound", "skillSwipeSound",  "skillHitSound", "skillActivatedSound", "skillDeactivatedSound",
    "skillCastSound",   "skillUnCastSound", "skillSound1",   "skillSound2",
};

// The match is exact, including case; any other word gives None.
CharBuffFxType CharBuffFxTypeFromString(const std::string& text) {
    if (text == "Fire") {
        return CharBuffFxType::Fire;
    }
    if (text == "Poison") {
        return CharBuffFxType::Poison;
    }
    return CharBuffFxType::None;
}

/// Seconds to whole milliseconds, truncated; values too large for 32 bits saturate.
int32_t SecondsToMs(float seconds) {
    // Works in double because a float cannot hold the upper limit of 2147483647 exactly. 2.5
    // seconds give 2500, and 3000000 seconds would be 3000000000, which is held at 2147483647.
    const double ms = std::trunc(static_cast<double>(seconds) * 1000.0);
    // Only a value that is not a number differs from itself. It has to be caught before the clamp,
    // which would let it through to a cast with no defined result.
    if (!(ms == ms)) {
        return 0;
    }
    return static_cast<int32_t>(std::clamp(ms, -2147483648.0, 2147483647.0));
}

} // namespace

// The stores are created here and later only loaded, never replaced, so the Apply methods can use
// them without a null check. The two empty modifier sets serve as the answer for a level without a
// set, which lets the getters return a reference in every case.
SkillProfile::SkillProfile()
    : displayName_(kInvalidProfile), baseDescription_(kInvalidProfile), soundNames_(std::size(kSoundKeys)),
      charAttributes_(std::make_unique<CharAttributeStore_Skill>()),
      charAttributePenalties_(std::make_unique<CharAttributeStore_SkillPenalty>()),
      skillAttributes_(std::make_unique<SkillAttributeStore_Skill>()),
      damageAttributes_(std::make_unique<DamageAttributeStore_Skill>()),
      retaliationAttributes_(std::make_unique<RetaliationAttributeStore_Skill>()),
      defenseAttributes_(std::make_unique<DefenseAttributeStore_Skill>()),
      racialBonus_(std::make_unique<RacialBonus>()), emptyModifiers_(std::make_unique<SkillProfile_Modifiers>()),
      emptyProjectileModifiers_(std::make_unique<SkillProfile_ProjectileModifiers>()) {
    specialAnimationHash_ = HashName("");
}

// Defined here, where the included headers make the store types complete, as a unique_ptr needs to
// delete what it owns.
SkillProfile::~SkillProfile() = default;

// A key missing from the record takes the default beside it. Lists that are built up by appending
// are cleared first, so loading a second record does not add to the first one's entries.
void SkillProfile::LoadFromRecord(const LoadTable& record) {
    displayName_ = record.GetString("skillDisplayName", "");
    baseDescription_ = record.GetString("skillBaseDescription", "");
    tier_ = record.GetInt("skillTier", 0);
    // The tier is turned into a mastery level now and not when it is asked for, so the game engine
    // must exist before the profile is loaded; without it the requirement becomes 0.
    requiredMasteryLevel_ = gGameEngine != nullptr ? gGameEngine->GetMasteryTierLevel(tier_) : 0;
    petDisplayable_ = record.GetBool("isPetDisplayable", false);
    // A negative level counts as 0: the ultimate level sizes the per-level records below.
    maxLevel_ = std::max(record.GetInt("skillMaxLevel", 0), 0);
    // The ultimate level is never below the normal maximum. A maximum of 12 with no ultimate level
    // gives 12, and with an ultimate level of 16 it gives 16, so a set is made below for each
    // level that can be reached.
    ultimateLevel_ = std::max(std::max(record.GetInt("skillUltimateLevel", 0), 0), maxLevel_);

    requiredWeaponKinds_.clear();
    for (const WeaponFlag& flag : kWeaponFlags) {
        if (record.GetBool(flag.key, false)) {
            requiredWeaponKinds_.push_back(static_cast<int32_t>(flag.kind));
        }
    }
    dualWieldOnly_ = record.GetBool("dualWieldOnly", false);
    qualifyingDamageTypes_.clear();
    damageQualifierTags_.clear();
    for (const DamageQualifier& qualifier : kDamageQualifiers) {
        if (record.GetBool(qualifier.key, false)) {
            qualifyingDamageTypes_.insert(qualifyingDamageTypes_.end(), qualifier.types.begin(), qualifier.types.end());
            damageQualifierTags_.emplace_back(qualifier.tag);
        }
    }
    record.GetStringArray("skillDependancy", dependencies_);
    skillUpBitmapName_ = record.GetString("skillUpBitmapName", "");
    skillDownBitmapName_ = record.GetString("skillDownBitmapName", "");
    record.GetStringArray("skillConnectionOn", skillConnectionOn_);
    record.GetStringArray("skillConnectionOff", skillConnectionOff_);
    const std::string specialAnimation = record.GetString("skillSpecialAnimationName", "");
    specialAnimationHash_ = HashName(specialAnimation);
    // Kept beside the hash because a digest does not tell whether there was a name at all.
    hasSpecialAnimation_ = !specialAnimation.empty();
    projectileNumber_ = record.GetInt("skillProjectileNumber", 0);
    projectileTargetGroundOnly_ = record.GetBool("skillProjectileTargetGroundOnly", false);
    record.GetStringArray("skillProjectileName", projectileNames_);
    projectileUsesAllDamage_ = record.GetBool("projectileUsesAllDamage", false);
    record.GetFloatArray("skillProjectileHitTimeToLive", projectileHitTimeToLive_);
    record.GetFloatArray("skillProjectileMissTimeToLive", projectileMissTimeToLive_);
    record.GetIntArray("skillChanceWeight", chanceWeights_);
    record.GetFloatArray("lifeMonitorPercent", lifeMonitorPercent_);
    record.GetFloatArray("expansionTime", expansionTime_);
    radiusMagicName_ = record.GetString("radiusMagicName", "");
    radiusEffectName_ = record.GetString("radiusEffectName", "");
    record.GetFloatArray("onHitActivationChance", onHitActivationChance_);
    actorScaleTimeMs_ = SecondsToMs(record.GetFloat("actorScaleTime", 0.0f));
    actorScale_ = record.GetFloat("actorScale", 0.0f);

    modifiers_.clear();
    projectileModifiers_.clear();
    // Index i in the record holds the values of level i + 1, and GetModifiers subtracts 1 to
    // match. Both lists are filled in the same pass, so they have the same length.
    for (int32_t i = 0; i < ultimateLevel_; ++i) {
        auto modifiers = std::make_unique<SkillProfile_Modifiers>();
        modifiers->Load(record, static_cast<uint32_t>(i));
        modifiers_.push_back(std::move(modifiers));
        auto projectile = std::make_unique<SkillProfile_ProjectileModifiers>();
        projectile->Load(record, static_cast<uint32_t>(i));
        projectileModifiers_.push_back(std::move(projectile));
    }

    for (size_t i = 0; i < std::size(kSoundKeys); ++i) {
        soundNames_[i] = record.GetString(kSoundKeys[i], "");
    }
    record.GetStringArray("weaponEnchantment", weaponEnchantments_);
    activatedAuraName_ = record.GetString("skillActivatedAuraName", "");
    castAuraName_ = record.GetString("skillCastAuraName", "");
    record.GetStringArray("skillChargeAura", chargeAuras_);
    spellAuraName_ = record.GetString("skillSpellAura", "");
    record.GetFloatArray("skillSpellAuraDuration", spellAuraDuration_);
    record.GetStringArray("targetFxPakName", targetFxPakNames_);
    record.GetStringArray("projModImpactFxPakName", projModImpactFxPakNames_);
    const std::string buffFx = record.GetString("charBuffFxType", "");
    // A blank text leaves the current type in place, while a word that is not known sets None.
    if (!buffFx.empty()) {
        charBuffFxType_ = CharBuffFxTypeFromString(buffFx);
    }
    particleEffectName1_ = record.GetString("particleEffectName1", "");
    particleEffectAttachPoint1_ = record.GetString("particleEffectAttachPoint1", "");
    particleEffectName2_ = record.GetString("particleEffectName2", "");
    particleEffectAttachPoint2_ = record.GetString("particleEffectAttachPoint2", "");
    particleEffectName3_ = record.GetString("particleEffectName3", "");
    particleEffectAttachPoint3_ = record.GetString("particleEffectAttachPoint3", "");
    warmUpEffectName_ = record.GetString("warmUpEffectName", "");
    warmUpEffectAttachPoint_ = record.GetString("warmUpEffectAttachPoint", "");
    record.GetStringArray("charFxPakOtherNames", charFxPakOtherNames_);
    record.GetStringArray("charFxPakSelfNames", charFxPakSelfNames_);
    record.GetStringArray("endBuffSelfNames", endBuffSelfNames_);
    record.GetStringArray("endBuffOtherNames", endBuffOtherNames_);
    propName1_ = record.GetString("propName1", "");
    propName2_ = record.GetString("propName2", "");
    puppetName_ = record.GetString("puppetName", "");
    record.GetIntArray("skillChargeLevel", chargeLevels_);
    record.GetFloatArray("skillChargeDuration", chargeDuration_);
    record.GetFloatArray("skillChargeFactor", chargeFactors_);
    allowsWarmUp_ = record.GetBool("skillAllowsWarmUp", false);
    record.GetFloatArray("skillLifeBonus", lifeBonus_);
    record.GetFloatArray("skillManaBonus", manaBonus_);
    bonusEffectName_ = record.GetString("skillBonusEffectName", "");
    record.GetStringArray("spawnObjects", spawnObjects_);
    record.GetFloatArray("spawnObjectsTimeToLive", spawnObjectsTimeToLive_);
    record.GetIntArray("spawnObjectsNumberOfRings", spawnObjectsNumberOfRings_);
    spawnObjectsSpacingAngle_ = record.GetFloat("spawnObjectsSpacingAngle", 0.0f);
    spawnObjectsDistanceInnerCircle_ = record.GetFloat("spawnObjectsDistanceInnerCircle", 0.0f);
    spawnObjectsDistanceIncrement_ = record.GetFloat("spawnObjectsDistanceIncrement", 0.0f);
    record.GetIntArray("petLimit", petLimit_);
    record.GetIntArray("petBurstSpawn", petBurstSpawn_);
    record.GetFloatArray("sparkGap", sparkGap_);
    record.GetFloatArray("sparkChance", sparkChance_);
    record.GetIntArray("sparkMaxNumber", sparkMaxNumber_);
    lightningName_ = record.GetString("lightningName", "");
    ragDollEffect_ = record.GetString("ragDollEffect", "");
    ragDollDirection_ = record.GetString("ragDollDirection", "");
    ragDollPush_ = record.GetString("ragDollPush", "");
    ragDollElevation_ = record.GetString("ragDollElevation", "");
    record.GetFloatArray("ragDollAmplification", ragDollAmplification_);

    // Each store picks its own fields out of the same record.
    charAttributes_->Load(record);
    charAttributePenalties_->Load(record);
    skillAttributes_->Load(record);
    damageAttributes_->Load(record);
    retaliationAttributes_->Load(record);
    defenseAttributes_->Load(record);
    racialBonus_->Load(record);

    excludeRacialDamage_ = record.GetBool("excludeRacialDamage", false);
    record.GetFloatArray("damageAbsorption", damageAbsorption_);
    record.GetFloatArray("damageAbsorptionPercent", damageAbsorptionPercent_);
    record.GetStringArray("racialProfile", racialProfile_);
    notDispelable_ = record.GetBool("notDispelable", false);
    record.GetIntArray("allSkillEnhancement", allSkillEnhancement_);
    record.GetFloatArray("contagionInterval", contagionInterval_);
    record.GetFloatArray("contagionRadius", contagionRadius_);
    record.GetIntArray("contagionLimit", contagionLimit_);
    record.GetIntArray("contagionMaxSpread", contagionMaxSpread_);
}

// A skill without any qualifying flag accepts every damage type. With only the fire flag set, type
// 6 is accepted and type 5 is not.
bool SkillProfile::IsQualifyingDamageType(int32_t type) const {
    return qualifyingDamageTypes_.empty() || std::find(qualifyingDamageTypes_.begin(), qualifyingDamageTypes_.end(),
                                                       type) != qualifyingDamageTypes_.end();
}

// The guard comes first because level - 1 is made unsigned, and a level of 0 would otherwise turn
// into a huge index and yield the last set. With 16 sets, level 1 reads index 0, level 16 reads
// index 15 and level 20 also reads index 15.
const SkillProfile_Modifiers& SkillProfile::GetModifiers(int32_t level) const {
    if (level < 1 || modifiers_.empty()) {
        return *emptyModifiers_;
    }
    return *modifiers_[std::min(static_cast<size_t>(level - 1), modifiers_.size() - 1)];
}

// Follows the same rule as GetModifiers: an empty set below level 1 and the last set above the
// end.
const SkillProfile_ProjectileModifiers& SkillProfile::GetProjectileModifiers(int32_t level) const {
    if (level < 1 || projectileModifiers_.empty()) {
        return *emptyProjectileModifiers_;
    }
    return *projectileModifiers_[std::min(static_cast<size_t>(level - 1), projectileModifiers_.size() - 1)];
}

// Looks at the whole list, so the charge levels need not be in rising order: 1, 3, 2 gives 3. An
// empty list gives 0.
int32_t SkillProfile::GetLargestChargeLevel() const {
    int32_t largest = 0;
    for (int32_t value : chargeLevels_) {
        largest = std::max(largest, value);
    }
    return largest;
}

// The record holds seconds and the caller gets whole milliseconds.
int32_t SkillProfile::GetSpawnObjectsTimeToLive(int32_t level) const {
    return SecondsToMs(PerLevel(spawnObjectsTimeToLive_, level, 0.0f));
}

int32_t SkillProfile::GetContagionInterval(int32_t level) const {
    // Without a level or any listed interval the answer is one second, already in milliseconds, so
    // a timer driven by it is not given an interval of 0 by a missing entry.
    if (level < 1 || contagionInterval_.empty()) {
        return 1000;
    }
    return SecondsToMs(PerLevel(contagionInterval_, level, 1.0f));
}

// The stores answer for a level once the accumulators they apply to exist.
void SkillProfile::ApplyCharAttributes(CharacterStats& stats, int32_t level) const {
    // A negative level is raised to 0 before the cast, since -1 would become 4294967295 as an
    // unsigned level. The other Apply methods guard their level in the same way.
    charAttributes_->Apply(stats, static_cast<uint32_t>(std::max(level, 0)));
}

// The penalties sit in a store of their own, so a caller can apply them apart from the bonuses of
// ApplyCharAttributes.
void SkillProfile::ApplyCharAttributePenalties(CharacterStats& stats, int32_t level) const {
    charAttributePenalties_->Apply(stats, static_cast<uint32_t>(std::max(level, 0)));
}

void SkillProfile::ApplySkillAttributes(SkillAttributeAccumulator& accumulator, int32_t level) const {
    skillAttributes_->Apply(accumulator, static_cast<uint32_t>(std::max(level, 0)));
}

// Adds only the store's plain damage attributes. The modifiers of the same store need the separate
// call to ApplyDamageModifiers, so a caller that wants both must make both calls.
void SkillProfile::ApplyDamageAttributes(CombatAttributeAccumulator& attack, int32_t level) const {
    damageAttributes_->Apply(attack, static_cast<uint32_t>(std::max(level, 0)));
}

void SkillProfile::ApplyDamageModifiers(CombatAttributeAccumulator& attack, int32_t level) const {
    damageAttributes_->ApplyModifier(attack, static_cast<uint32_t>(std::max(level, 0)));
}

// Adds the retaliation attributes and their modifiers in one call, unlike the damage pair above,
// so a caller must not add the modifiers again.
void SkillProfile::ApplyRetaliation(CombatAttributeAccumulator& target, int32_t level) const {
    retaliationAttributes_->Apply(target, static_cast<uint32_t>(std::max(level, 0)));
    retaliationAttributes_->ApplyModifier(target, static_cast<uint32_t>(std::max(level, 0)));
}

void SkillProfile::ApplyDefenseAttributes(CombatAttributeAccumulator& accumulator, int32_t level) const {
    defenseAttributes_->Apply(accumulator, static_cast<uint32_t>(std::max(level, 0)));
}

// Adds to the sums already in `values`, so bonuses from several sources can be gathered one after
// another; the caller has to start with a fresh sum.
void SkillProfile::ApplyRacialBonusDamage(const std::vector<std::string>& races, RacialBonusSum& values,
                                          int32_t level) const {
    racialBonus_->AddDamageBonus(races, values, static_cast<uint32_t>(std::max(level, 0)));
}

// Uses the same racial store as the damage bonus but draws on its defence side, again adding to
// what `values` already holds.
void SkillProfile::ApplyRacialBonusDefense(const std::vector<std::string>& races, RacialBonusSum& values,
                                           int32_t level) const {
    racialBonus_->AddDefenseBonus(races, values, static_cast<uint32_t>(std::max(level, 0)));
}

} // namespace GAME
