/*
 * Turns a character's combat record into answers about hits, blocks, armour, shields and slows.
 * Loading fills the hit regions, equations and PTH thresholds. After that a typical method copies
 * its arguments into the DV fields and evaluates one equation, which reads those fields back by
 * name through GetVariable. The DV fields are shared scratch state that outlives a call, so a
 * method has to set what its equation needs before evaluating. Slows and reductions come from the
 * duration manager given to SetOwner.
 */
#include "Game/Combat/CombatRecord.h"

#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Game/Attributes/CharacterBio.h"
#include "Game/Attributes/CharacterStats.h"
#include "Game/Attributes/ExperienceLevelControl.h"
#include "Game/Combat/CombatAttributeAccumulator.h"
#include "Game/Combat/DurationDamageManager.h"
#include "Game/Combat/SharedEquation.h"
#include "Game/Rules/GameEngine.h"
#include "Utility/Log.h"

#include <algorithm>
#include <string>

namespace GAME {

namespace {

// Indexed by region number, so the order has to match HitRegion and the cases of HitRegionName.
constexpr const char* kRegionKeys[] = {
    "combatRegionFullyProtectedChance", "combatRegionUnprotectedChance", "combatRegionHeadChance",
    "combatRegionTorsoChance",          "combatRegionArmsChance",        "combatRegionLegsChance",
};

// These kinds are looked up in DurationDamageManager by number. Its Update also watches 15 and 17
// for changes of speed, so the values in both files have to agree.
constexpr int32_t kAttackSpeedKind = 15;
constexpr int32_t kRunSpeedKind = 17;
constexpr int32_t kOffensiveAbilityKind = 20;
constexpr int32_t kDefensiveAbilityKind = 21;
constexpr int32_t kOffensiveReductionKind = 22;
constexpr int32_t kFumbleKind = 24;
constexpr int32_t kProjectileFumbleKind = 25;
constexpr int32_t kTotalDamageReductionPercentKind = 26;
constexpr int32_t kTotalDamageReductionAbsoluteKind = 27;

// Takes a percentage off and stops at zero: 200 with a slow of 25 gives 150, while a slow of 120
// would give -40 and returns 0.
float AfterSlow(float value, float slowPercent) {
    return std::max(value - value * slowPercent / 100.0f, 0.0f);
}

} // namespace

const char* HitRegionName(int32_t region) {
    switch (region) {
    case 0:
        return "FullyProtected";
    case 1:
        return "Unprotected";
    case 2:
        return "Head";
    case 3:
        return "Torso";
    case 4:
        return "Arms";
    case 5:
        return "Legs";
    default:
        return "Unknown Region";
    }
}

// Position matters here: Load stores the equation of key i in slot i, and Evaluate indexes the
// slots by the Equation enum. Moving a key without its enumerator would run the wrong formula.
const std::array<const char*, CombatRecord::kEquationCount>& CombatRecord::EquationKeys() {
    static const std::array<const char*, kEquationCount> keys = {
        "physicalDamageEquation",
        "pierceDamageEquation",
        "elementalDamageEquation",
        "elementalDurationDamageEquation",
        "physicalDamageDefenseEquationDGP",
        "physcialDamageDefenseEquationDLEP",
        "offensiveAbilityEquation",
        "defensiveAbilityEquation",
        "probabilityToHitEquation",
        "meleeBlockEquation",
        "projectileBlockEquation",
        "shieldDamageReductionEquationDGB",
        "shieldDamageReductionEquationDLEB",
        "normalPTHEquation",
    };
    return keys;
}

CombatRecord::CombatRecord() = default;
CombatRecord::~CombatRecord() = default;

void CombatRecord::LoadCombatRecord(std::string_view recordName) {
    Load(ObjectManager::Instance().LoadTable(recordName));
}

void CombatRecord::Load(const LoadTable& record) {
    // Regions are appended below, so a second load without this reset would double the list and
    // the total that PickHitRegion draws against.
    hitRegions_.clear();
    hitRegionTotal_ = 0;
    for (int32_t region = 0; region < 6; ++region) {
        const int32_t chance = record.GetInt(kRegionKeys[region], 0);
        hitRegions_.emplace_back(region, chance);
        hitRegionTotal_ += chance;
    }
    const auto& keys = EquationKeys();
    for (std::size_t i = 0; i < kEquationCount; ++i) {
        const std::string failure = std::string("-=- Combat Manager Equation load failure : ") + keys[i];
        // A slot can be null; Evaluate then gives its caller's fallback instead of a formula's
        // result.
        equations_[i] = LoadSharedEquation(record.GetString(keys[i], ""), failure);
    }
    for (int i = 0; i < 6; ++i) {
        // Record keys count from 1 and the arrays from 0: pthThreshold1 lands in pthThreshold_[0].
        const std::string suffix = std::to_string(i + 1);
        pthThreshold_[i] = record.GetFloat(("pthThreshold" + suffix).c_str(), 0.0f);
        pthDamageModifier_[i] = record.GetFloat(("pthDamageModifier" + suffix).c_str(), 0.0f);
    }
}

// These numbers sit in the character's own record, so loading another combat record leaves them as
// they were.
void CombatRecord::LoadFromCharacterRecord(const LoadTable& record) {
    handHitDamageMin_ = record.GetFloat("handHitDamageMin", 0.0f);
    handHitDamageMax_ = record.GetFloat("handHitDamageMax", 0.0f);
}

std::string CombatRecord::CombatRecordName(const LoadTable& characterRecord) {
    std::string name = characterRecord.GetString("combatManagerRecord", "");
    if (name.empty() && gGameEngine != nullptr) {
        name = gGameEngine->GetGameEngineTable().GetString("defaultCombatManagerRecord", "");
    }
    return name;
}

// Stores bare pointers without taking ownership, so the three objects have to stay alive until
// another call replaces them.
void CombatRecord::SetOwner(const CharacterBio* bio, const ExperienceLevelControl* experience,
                            const DurationDamageManager* durations) {
    bio_ = bio;
    experience_ = experience;
    durations_ = durations;
}

float CombatRecord::OwnerStat(int32_t index) const {
    return bio_ != nullptr ? bio_->GetStat(index) : 0.0f;
}

// The callback through which an equation finds its inputs. Names must match exactly, case
// included. The DV fields are tried first, then four owner values read live at each call. An
// unknown name returns false and leaves value untouched.
bool CombatRecord::GetVariable(const std::string& name, float& value) {
    const std::pair<const char*, float> variables[] = {
        {"physicalDamageDV", physicalDamageDV_},
        {"pierceDamageDV", pierceDamageDV_},
        {"elementalDamageDV", elementalDamageDV_},
        {"sumProtectionDV", sumProtectionDV_},
        {"sumAbsorptionDV", sumAbsorptionDV_},
        {"bonusDV", bonusDV_},
        {"offensiveAbilityDV", offensiveAbilityDV_},
        {"offensiveAbilityModifierDV", offensiveAbilityModifierDV_},
        {"defensiveAbilityDV", defensiveAbilityDV_},
        {"defensiveAbilityModifierDV", defensiveAbilityModifierDV_},
        {"probabilityToHitDV", probabilityToHitDV_},
        {"blockChanceDV", blockChanceDV_},
        {"blockChanceModifierDV", blockChanceModifierDV_},
        {"damageDV", damageDV_},
        {"shieldDefenseDV", shieldDefenseDV_},
        {"shieldAbsorptionDV", shieldAbsorptionDV_},
    };
    for (const auto& [variable, current] : variables) {
        if (name == variable) {
            value = current;
            return true;
        }
    }
    if (name == "strengthDV") {
        value = OwnerStat(StatIndex(CharacterStat::Strength));
    } else if (name == "dexterityDV") {
        value = OwnerStat(StatIndex(CharacterStat::Dexterity));
    } else if (name == "intelligenceDV") {
        value = OwnerStat(StatIndex(CharacterStat::Intelligence));
    } else if (name == "characterLevelDV") {
        value = experience_ != nullptr ? static_cast<float>(experience_->GetLevel()) : 0.0f;
    } else {
        return false;
    }
    return true;
}

// Each formula runs through here with this record supplying the variables. The fallback states
// what a missing equation means to the caller: the damage methods pass the damage itself, the
// ability and block methods pass 0.
float CombatRecord::Evaluate(Equation equation, float fallback) {
    const auto& shared = equations_[static_cast<std::size_t>(equation)];
    return shared ? shared->Evaluate(*this) : fallback;
}

float CombatRecord::EvaluatePhysicalDamage(float damage) {
    physicalDamageDV_ = damage;
    return Evaluate(Equation::PhysicalDamage, damage);
}

float CombatRecord::EvaluatePierceDamage(float damage) {
    pierceDamageDV_ = damage;
    return Evaluate(Equation::PierceDamage, damage);
}

float CombatRecord::EvaluateElementalDamage(float damage) {
    elementalDamageDV_ = damage;
    return Evaluate(Equation::ElementalDamage, damage);
}

// Shares elementalDamageDV_ with the instant elemental formula, so each of the two calls
// overwrites the other's input.
float CombatRecord::EvaluateElementalDurationDamage(float damage) {
    elementalDamageDV_ = damage;
    return Evaluate(Equation::ElementalDurationDamage, damage);
}

float CombatRecord::ApplyProtection(float damage, float protection, float protectionAbsorption, float bonus) {
    // Leaving here also keeps the division below from meeting a protection of zero.
    if (protection <= 0.0f) {
        return damage;
    }
    physicalDamageDV_ = damage;
    sumProtectionDV_ = protection * (1.0f + bonus);
    const float absorption = protectionAbsorption / protection;
    sumAbsorptionDV_ = absorption * (1.0f + bonus);
    Log(LogLevel::Information, "    protection = %f\n", protection);
    Log(LogLevel::Information, "    protectionAbsorption = %f\n", protectionAbsorption);
    Log(LogLevel::Information, "    absorption = %f\n", absorption);
    Log(LogLevel::Information, "    bonus = %f\n", bonus);
    Log(LogLevel::Information, "    modified protection = %f\n", sumProtectionDV_);
    Log(LogLevel::Information, "    modified absorption = %f\n", sumAbsorptionDV_);
    const Equation chosen =
        physicalDamageDV_ > sumProtectionDV_ ? Equation::PhysicalDamageDefenseDGP : Equation::PhysicalDamageDefenseDLEP;
    // A formula may take off more than the hit carries; the floor keeps armour from turning damage
    // into a negative amount.
    return std::max(Evaluate(chosen, damage), 0.0f);
}

float CombatRecord::ApplyShieldBlock(float damage, float blockValue, float blockAbsorption) {
    damageDV_ = damage;
    shieldDefenseDV_ = blockValue;
    shieldAbsorptionDV_ = blockAbsorption;
    // Damage equal to the block value counts as not greater: 50 against 50 uses DLEB, 51 uses DGB.
    const bool greater = damage > blockValue;
    const Equation chosen = greater ? Equation::ShieldDamageReductionDGB : Equation::ShieldDamageReductionDLEB;
    if (!HasEquation(chosen)) {
        return damage;
    }
    Log(LogLevel::Information,
        greater ? "    Shield Block Reduction (Damage > Block)\n" : "    Shield Block Reduction (Damage <= Block)\n");
    const float result = std::max(Evaluate(chosen, damage), 0.0f);
    Log(LogLevel::Information, "           Damage (%f) Result (%f)\n", damage, result);
    return result;
}

// The stat, its modifier and the bonus are offered to the equation as separate variables. The slow
// comes off the finished result, not off the stat.
float CombatRecord::GetOffensiveAbility(float bonus) {
    bonusDV_ = bonus;
    offensiveAbilityDV_ = OwnerStat(StatIndex(CharacterStat::OffensiveAbility));
    offensiveAbilityModifierDV_ = OwnerStat(StatIndex(CharacterStat::OffensiveAbilityModifier));
    return AfterSlow(Evaluate(Equation::OffensiveAbility, 0.0f), GetDurationValue(kOffensiveAbilityKind));
}

float CombatRecord::GetDefensiveAbility(float bonus) {
    bonusDV_ = bonus;
    defensiveAbilityDV_ = OwnerStat(StatIndex(CharacterStat::DefensiveAbility));
    defensiveAbilityModifierDV_ = OwnerStat(StatIndex(CharacterStat::DefensiveAbilityModifier));
    return AfterSlow(Evaluate(Equation::DefensiveAbility, 0.0f), GetDurationValue(kDefensiveAbilityKind));
}

float CombatRecord::ProbabilityToHit(float attackerOffensiveAbility) {
    // Has to come first: GetDefensiveAbility puts the raw stat in defensiveAbilityDV_, which is
    // replaced below by the finished, slowed value for the PTH formula. It also leaves bonusDV_ at
    // 0.
    const float defensiveAbility = GetDefensiveAbility(0.0f);
    offensiveAbilityDV_ = attackerOffensiveAbility;
    defensiveAbilityDV_ = defensiveAbility;
    const float pth = Evaluate(Equation::ProbabilityToHit, 0.0f);
    Log(LogLevel::Information, "    PTH Offensive Ability %f\n", attackerOffensiveAbility);
    Log(LogLevel::Information, "    PTH Defensive Ability %f\n", defensiveAbility);
    Log(LogLevel::Information, "    PTH %f\n", pth);
    return pth;
}

// One draw serves both the miss test and the choice of modifier. With pth 80, u = 0.9 gives r =
// 89.1, which is above 80 and misses; u = 0.5 gives 49.5 and hits.
float CombatRecord::RollHit(float pth, float u) {
    Log(LogLevel::Information, "    PTH %f, Rand Seed %f\n", pth, u);
    if (pth < kPthCap) {
        // Scaling by the cap brings the miss chance down to zero just at the cap, since r cannot
        // exceed 99 while u is at most 1.
        const float r = kPthCap * u;
        Log(LogLevel::Information, "    PTH Random Number %f\n", r);
        if (r > pth) {
            Log(LogLevel::Information, "    PTH Missed Hit\n");
            return 0.0f;
        }
    }
    if (pth <= pthThreshold_[0]) {
        probabilityToHitDV_ = pth;
        // Without a NormalPTH equation the hit multiplier is 0.75.
        const float modifier = Evaluate(Equation::NormalPTH, 0.75f);
        Log(LogLevel::Information, "    PTH Modifier Equation result %f\n", modifier);
        return modifier;
    }
    // The same u is now scaled by the full pth, so a higher pth can reach higher thresholds: pth
    // 120 and u = 0.9 give 108.
    const float r2 = u * pth;
    Log(LogLevel::Information, "    PTH Random Number %f\n", r2);
    Log(LogLevel::Information, "    PTH Uber Hit\n");
    float modifier = pthDamageModifier_[0];
    // Searches down from the highest index and stops at the first threshold passed, which relies
    // on thresholds rising with the index. If indices 1 to 3 hold 90, 105 and 115 and the rest are
    // higher, 108 picks index 2; at 90 or less the modifier of index 0 stays.
    for (int i = 5; i >= 1; --i) {
        if (r2 > pthThreshold_[i]) {
            modifier = pthDamageModifier_[i];
            break;
        }
    }
    Log(LogLevel::Information, "    PTH Modifier value %f\n", modifier);
    return modifier;
}

bool CombatRecord::RollBlock(Equation equation, const char* label, float blockChance, float blockChanceModifiers,
                             float pth, RandomUniform& random) {
    probabilityToHitDV_ = pth;
    blockChanceDV_ = blockChance;
    blockChanceModifierDV_ = blockChanceModifiers;
    const bool hasEquation = HasEquation(equation);
    const float chance = Evaluate(equation, 0.0f);
    // Drawn even without an equation, so the generator moves on by one draw in either case and
    // later rolls keep their sequence. A chance equal to the draw blocks.
    const float r = random.RandomFloat(1.0f, 100.0f);
    Log(LogLevel::Information, "    %s Block Chance %f\n", label, blockChance);
    Log(LogLevel::Information, "    %s Block Chance Modifiers %f\n", label, blockChanceModifiers);
    Log(LogLevel::Information, "    %s Block PTH %f\n", label, pth);
    Log(LogLevel::Information, "    %s Block Chance %f, Random Chance (%f)\n", label, chance, r);
    const bool blocked = hasEquation && chance >= r;
    Log(LogLevel::Information, "    %s Block %s\n", label, blocked ? "True" : "False");
    return blocked;
}

bool CombatRecord::RollMeleeBlock(float blockChance, float blockChanceModifiers, float pth, RandomUniform& random) {
    return RollBlock(Equation::MeleeBlock, "Melee", blockChance, blockChanceModifiers, pth, random);
}

bool CombatRecord::RollProjectileBlock(float blockChance, float blockChanceModifiers, float pth,
                                       RandomUniform& random) {
    return RollBlock(Equation::ProjectileBlock, "Projectile", blockChance, blockChanceModifiers, pth, random);
}

// Reads the timed-effect groups, not the damage-over-time ones; a kind without a group there also
// gives 0.
float CombatRecord::GetDurationValue(int32_t kind) const {
    return durations_ != nullptr ? durations_->GetValue(kind) : 0.0f;
}

// A slow of 40 turns a speed of 1.5 into 0.9.
float CombatRecord::ApplyAttackSpeedSlow(float speed) const {
    return speed * (1.0f - GetDurationValue(kAttackSpeedKind) / 100.0f);
}

float CombatRecord::ApplySpellCastSpeedSlow(float speed) const {
    // The attack-speed slow also slows casting; the spell-cast kind is not consulted.
    return speed * (1.0f - GetDurationValue(kAttackSpeedKind) / 100.0f);
}

float CombatRecord::ApplyRunSpeedSlow(float speed) const {
    return speed * (1.0f - GetDurationValue(kRunSpeedKind) / 100.0f);
}

float CombatRecord::GetOffensiveReduction() const {
    return GetDurationValue(kOffensiveReductionKind);
}
float CombatRecord::GetTotalDamageReductionPercent() const {
    return GetDurationValue(kTotalDamageReductionPercentKind);
}
float CombatRecord::GetTotalDamageReductionAbsolute() const {
    return GetDurationValue(kTotalDamageReductionAbsoluteKind);
}
float CombatRecord::GetFumbleChance() const {
    return GetDurationValue(kFumbleKind);
}
float CombatRecord::GetProjectileFumbleChance() const {
    return GetDurationValue(kProjectileFumbleKind);
}

// The draw comes before the test, so the generator advances even when nothing is added. Both
// bounds start at 0, so hand damage that was not loaded adds nothing.
void CombatRecord::AddHandDamage(CombatAttributeAccumulator& accumulator) const {
    const float damage = accumulator.GetRandom().RandomFloat(handHitDamageMin_, handHitDamageMax_);
    if (damage > 0.0f) {
        accumulator.AddAttribute(
            std::make_unique<CombatAttributeDamage_BasePhysical>(TypeOf(CombatType::Physical), true, damage, 0.0f));
    }
}

// Weighted pick by running total: chances 10, 20 and 30 total 60, and a draw of 25 passes the
// first sum of 10 and stops at 30, the second region. A chance of 0 does not raise the sum, so
// that region is not picked by a draw of 1 or more.
int32_t CombatRecord::PickHitRegion(RandomUniform& random) const {
    const int32_t draw = random.RandomInt(1, hitRegionTotal_);
    int32_t sum = 0;
    for (const auto& [region, chance] : hitRegions_) {
        sum += chance;
        if (sum >= draw) {
            return region;
        }
    }
    // Reached with an empty list, as before the first Load; region 0 is the fallback.
    return 0;
}

} // namespace GAME
