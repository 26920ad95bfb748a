/*
 * Implements one character bonus, whose behaviour is chosen by a row of a fixed table of kinds.
 * The row gives the record key to load, the text tag to show and the group that decides how the
 * value is applied, jittered, scaled and priced. A value is made of a per-level list plus one
 * prefix and one suffix amount, which GetValue adds up for the descriptions and for Apply. Loading
 * comes first, and jitter and scaling then rewrite the stored numbers in place.
 */
#include "Game/Attributes/CharAttribute.h"

#include "Engine/Records/LoadTable.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Attributes/AttributeValues.h"
#include "Utility/Assert.h"
#include "Utility/Random/RandomUniform.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

namespace GAME {

namespace {

using G = CharAttributeGroup;
using S = CharacterStat;

// The constant form of a kind, from which BuildRows derives the strings. The same statistic may
// appear twice, once as a flat value and once as a modifier; the group tells them apart.
struct KindSource {
    std::string_view name;
    S stat;
    G group;
    std::string_view stem;
};

// The stem is the statistic's name as record keys spell it: the key is "character" + stem (plus
// "Modifier" for modifier kinds).
constexpr KindSource kKinds[] = {
    {"CharAttributeVal_Strength", S::Strength, G::ValPri, "Strength"},
    {"CharAttributeVal_Dexterity", S::Dexterity, G::ValPri, "Dexterity"},
    {"CharAttributeVal_Intelligence", S::Intelligence, G::ValPri, "Intelligence"},
    {"CharAttributeVal_Life", S::Life, G::ValSec, "Life"},
    {"CharAttributeVal_Mana", S::Mana, G::ValSec, "Mana"},
    {"CharAttributeVal_LifeRegen", S::LifeRegen, G::ValPri, "LifeRegen"},
    {"CharAttributeVal_ManaRegen", S::ManaRegen, G::ValPri, "ManaRegen"},
    {"CharAttributeVal_ManaLimitReserve", S::ManaLimitReserve, G::ValManaLimitReserve, "ManaLimitReserve"},
    {"CharAttributeVal_ManaLimitReserveReduction", S::ManaLimitReserveReduction, G::ValBonus,
     "ManaLimitReserveReduction"},
    {"CharAttributeVal_RunSpeed", S::RunSpeed, G::ValOtherSpeed, "RunSpeed"},
    {"CharAttributeVal_AttackSpeed", S::AttackSpeed, G::ValAttackSpeed, "AttackSpeed"},
    {"CharAttributeVal_SpellCastSpeed", S::SpellCastSpeed, G::ValAttackSpeed, "SpellCastSpeed"},
    {"CharAttributeVal_BaseAttackSpeed", S::BaseAttackSpeed, G::ValBaseAttackSpeed, "BaseAttackSpeed"},
    {"CharAttributeVal_OffensiveAbility", S::OffensiveAbility, G::ValSec, "OffensiveAbility"},
    {"CharAttributeVal_OffensiveAbilityModifier", S::OffensiveAbilityModifier, G::ValBonus, "OffensiveAbilityModifier"},
    {"CharAttributeVal_DefensiveAbility", S::DefensiveAbility, G::ValSec, "DefensiveAbility"},
    {"CharAttributeVal_DefensiveAbilityModifier", S::DefensiveAbilityModifier, G::ValBonus, "DefensiveAbilityModifier"},
    {"CharAttributeVal_DefensiveBlockRecoveryReduction", S::DefensiveBlockRecoveryReduction, G::ValBonus,
     "DefensiveBlockRecoveryReduction"},
    {"CharAttributeVal_EnergyAbsorptionPercent", S::EnergyAbsorptionPercent, G::ValBonus, "EnergyAbsorptionPercent"},
    {"CharAttributeVal_DodgePercent", S::DodgePercent, G::ValBonus, "DodgePercent"},
    {"CharAttributeVal_DeflectProjectile", S::DeflectProjectile, G::ValBonus, "DeflectProjectile"},
    {"CharAttributeVal_WeaponStrengthReqReduction", S::WeaponStrengthReqReduction, G::ValBonus,
     "WeaponStrengthReqReduction"},
    {"CharAttributeVal_WeaponDexterityReqReduction", S::WeaponDexterityReqReduction, G::ValBonus,
     "WeaponDexterityReqReduction"},
    {"CharAttributeVal_WeaponIntelligenceReqReduction", S::WeaponIntelligenceReqReduction, G::ValBonus,
     "WeaponIntelligenceReqReduction"},
    {"CharAttributeVal_MeleeStrengthReqReduction", S::MeleeStrengthReqReduction, G::ValBonus,
     "MeleeStrengthReqReduction"},
    {"CharAttributeVal_MeleeDexterityReqReduction", S::MeleeDexterityReqReduction, G::ValBonus,
     "MeleeDexterityReqReduction"},
    {"CharAttributeVal_MeleeIntelligenceReqReduction", S::MeleeIntelligenceReqReduction, G::ValBonus,
     "MeleeIntelligenceReqReduction"},
    {"CharAttributeVal_HuntingStrengthReqReduction", S::HuntingStrengthReqReduction, G::ValBonus,
     "HuntingStrengthReqReduction"},
    {"CharAttributeVal_HuntingDexterityReqReduction", S::HuntingDexterityReqReduction, G::ValBonus,
     "HuntingDexterityReqReduction"},
    {"CharAttributeVal_HuntingIntelligenceReqReduction", S::HuntingIntelligenceReqReduction, G::ValBonus,
     "HuntingIntelligenceReqReduction"},
    {"CharAttributeVal_StaffStrengthReqReduction", S::StaffStrengthReqReduction, G::ValBonus,
     "StaffStrengthReqReduction"},
    {"CharAttributeVal_StaffDexterityReqReduction", S::StaffDexterityReqReduction, G::ValBonus,
     "StaffDexterityReqReduction"},
    {"CharAttributeVal_StaffIntelligenceReqReduction", S::StaffIntelligenceReqReduction, G::ValBonus,
     "StaffIntelligenceReqReduction"},
    {"CharAttributeVal_ShieldStrengthReqReduction", S::ShieldStrengthReqReduction, G::ValBonus,
     "ShieldStrengthReqReduction"},
    {"CharAttributeVal_ShieldDexterityReqReduction", S::ShieldDexterityReqReduction, G::ValBonus,
     "ShieldDexterityReqReduction"},
    {"CharAttributeVal_ShieldIntelligenceReqReduction", S::ShieldIntelligenceReqReduction, G::ValBonus,
     "ShieldIntelligenceReqReduction"},
    {"CharAttributeVal_ArmorStrengthReqReduction", S::ArmorStrengthReqReduction, G::ValBonus,
     "ArmorStrengthReqReduction"},
    {"CharAttributeVal_ArmorDexterityReqReduction", S::ArmorDexterityReqReduction, G::ValBonus,
     "ArmorDexterityReqReduction"},
    {"CharAttributeVal_ArmorIntelligenceReqReduction", S::ArmorIntelligenceReqReduction, G::ValBonus,
     "ArmorIntelligenceReqReduction"},
    {"CharAttributeVal_JewelryStrengthReqReduction", S::JewelryStrengthReqReduction, G::ValBonus,
     "JewelryStrengthReqReduction"},
    {"CharAttributeVal_JewelryDexterityReqReduction", S::JewelryDexterityReqReduction, G::ValBonus,
     "JewelryDexterityReqReduction"},
    {"CharAttributeVal_JewelryIntelligenceReqReduction", S::JewelryIntelligenceReqReduction, G::ValBonus,
     "JewelryIntelligenceReqReduction"},
    {"CharAttributeVal_GlobalReqReduction", S::GlobalReqReduction, G::ValBonus, "GlobalReqReduction"},
    {"CharAttributeVal_LevelReqReduction", S::LevelReqReduction, G::ValLevelReqReduction, "LevelReqReduction"},
    {"CharAttributeVal_IncreasedExperience", S::IncreasedExperience, G::ValBonus, "IncreasedExperience"},
    {"CharAttributeMod_Strength", S::Strength, G::PriMod, "Strength"},
    {"CharAttributeMod_Dexterity", S::Dexterity, G::PriMod, "Dexterity"},
    {"CharAttributeMod_Intelligence", S::Intelligence, G::PriMod, "Intelligence"},
    {"CharAttributeMod_Life", S::Life, G::SecMod, "Life"},
    {"CharAttributeMod_Mana", S::Mana, G::SecMod, "Mana"},
    {"CharAttributeMod_LifeRegen", S::LifeRegen, G::PriMod, "LifeRegen"},
    {"CharAttributeMod_ManaRegen", S::ManaRegen, G::PriMod, "ManaRegen"},
    {"CharAttributeMod_ManaLimitReserve", S::ManaLimitReserve, G::BonusMod, "ManaLimitReserve"},
    {"CharAttributeMod_ManaLimitReserveReduction", S::ManaLimitReserveReduction, G::BonusMod,
     "ManaLimitReserveReduction"},
    {"CharAttributeMod_TotalSpeed", S::TotalSpeed, G::TotalSpeedMod, "TotalSpeed"},
    {"CharAttributeMod_RunSpeed", S::RunSpeed, G::OtherSpeedMod, "RunSpeed"},
    {"CharAttributeMod_AttackSpeed", S::AttackSpeed, G::AttackSpeedMod, "AttackSpeed"},
    {"CharAttributeMod_SpellCastSpeed", S::SpellCastSpeed, G::SpellCastSpeedMod, "SpellCastSpeed"},
};

// Relies on the order of the enumerators: groups from PriMod on are modifiers. A new flat group
// must be declared before PriMod, or its record key would gain "Modifier" and its value would be
// added as a percentage.
bool IsModifierGroup(G group) {
    return group >= G::PriMod;
}

std::vector<CharAttributeKindRow> BuildRows() {
    std::vector<CharAttributeKindRow> rows;
    rows.reserve(std::size(kKinds));
    for (const KindSource& source : kKinds) {
        CharAttributeKindRow row;
        row.name = source.name;
        row.stat = source.stat;
        row.group = source.group;
        // Strength gives "characterStrength" as a flat value and "characterStrengthModifier" as a
        // modifier. OffensiveAbilityModifier is in a flat group with the word already in its stem,
        // so nothing is appended to it.
        row.recordKey = "character" + std::string(source.stem) + (IsModifierGroup(source.group) ? "Modifier" : "");
        row.textTag = row.recordKey;
        // The text tag is the record key with a capital first letter, as in "CharacterStrength".
        // The cast to unsigned char is there because toupper is undefined for negative values.
        row.textTag[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(row.textTag[0])));
        // Two statistics have text tags that do not follow from the key. Only the tag is replaced;
        // the record key keeps the general form.
        if (source.stat == S::GlobalReqReduction) {
            row.textTag = "CharcterItemGlobalReduction";
        } else if (source.stat == S::DeflectProjectile) {
            row.textTag = "CharacterDeflectProjectiles";
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// Built on first use and not changed afterwards, so references to the rows stay valid while the
// program runs.
const std::vector<CharAttributeKindRow>& Rows() {
    static const std::vector<CharAttributeKindRow> rows = BuildRows();
    return rows;
}

} // namespace

// The factor is a fraction, not a percentage: a value of 40 with factor 0.25 has an extent of 10
// and ends between 30 and 50. JitterValue multiplies in another order, and its rounding can give a
// different whole bound, so the two are not interchangeable.
float JitterWhole(RandomUniform& random, float value, float factor) {
    return JitterByExtent(random, value, factor * value);
}

float LoadAffixValue(const LoadTable& record, const std::string& key, RandomUniform* random) {
    const float value = record.GetFloat(key, 0.0f);
    // A zero value leaves before the draw, so an affix that lacks this key does not advance the
    // random sequence. Changing when a draw happens would alter all later results from the same
    // seed.
    if (random == nullptr || value == 0.0f) {
        return value;
    }
    // The percentage is not capped here, unlike in JitterValues. Even at 0 a number is drawn,
    // because JitterByExtent raises an extent of 0 to 1: a value of 10 can become 9 or 11.
    return JitterWhole(*random, value, record.GetFloat("lootRandomizerJitter", 0.0f) * 0.01f);
}

bool CharAttributeKindRow::IsModifier() const {
    return IsModifierGroup(group);
}

std::span<const CharAttributeKindRow> CharAttributeKindRows() {
    return Rows();
}

// The name must be one from the table, since the result is a reference and there is no row to
// return for an unknown name. The search is linear.
const CharAttributeKindRow& CharAttributeKind(std::string_view name) {
    const auto& rows = Rows();
    const auto it =
        std::find_if(rows.begin(), rows.end(), [&](const CharAttributeKindRow& row) { return row.name == name; });
    GAME_ASSERT(it != rows.end());
    return *it;
}

// Kinds whose numbers JitterValues and ScaleValues leave as loaded. Only flat groups are listed;
// the speed modifiers do vary. The jitter that LoadAffixValue applies to a prefix or suffix does
// not ask this.
bool CharAttribute::IsFixedSpeed() const {
    switch (kind_->group) {
    case G::ValAttackSpeed:
    case G::ValOtherSpeed:
    case G::ValBaseAttackSpeed:
    case G::ValLevelReqReduction:
        return true;
    default:
        return false;
    }
}

void CharAttribute::Load(const LoadTable& record) {
    record.GetFloatArray(kind_->recordKey, values_);
    // A lone 0 becomes an empty list, but a longer list keeps its zeros, because they hold the
    // places of their levels.
    DropLoneZero(values_);
    if (kind_->group == G::ValBaseAttackSpeed) {
        speedTag_ = record.GetString("characterBaseAttackSpeedTag", "CharacterAttackSpeedNotSet");
    }
}

void CharAttribute::LoadPrefix(const LoadTable& record, RandomUniform* random) {
    // Base attack speed belongs to the item itself, so affixes add nothing to it, and no random
    // number is drawn for it.
    if (kind_->group != G::ValBaseAttackSpeed) {
        prefixValue_ = LoadAffixValue(record, kind_->recordKey, random);
    }
}

void CharAttribute::LoadSuffix(const LoadTable& record, RandomUniform* random) {
    if (kind_->group != G::ValBaseAttackSpeed) {
        suffixValue_ = LoadAffixValue(record, kind_->recordKey, random);
    }
}

float CharAttribute::GetValue(uint32_t level) const {
    // Level 0 means the bonus is not active, so the affix amounts are withheld too. Otherwise they
    // count in full at each level: with the list 5, 8 and a prefix of 2, level 1 gives 7 and level
    // 4 gives 10, as the last entry repeats.
    if (level == 0) {
        return 0.0f;
    }
    return LevelValue(values_, level) + prefixValue_ + suffixValue_;
}

void CharAttribute::AddDescription(uint32_t level, DescriptionLines& baseLines, DescriptionLines& lines) const {
    // Base attack speed is shown as a named speed without a number. This comes before the level
    // check, so the line appears even at level 0.
    if (kind_->group == G::ValBaseAttackSpeed) {
        baseLines.push_back(LocalizationManager::Instance().Format(speedTag_));
        return;
    }
    if (level == 0) {
        return;
    }
    const float value = GetValue(level);
    if (value != 0.0f) {
        lines.push_back(LocalizationManager::Instance().Format(kind_->textTag, static_cast<double>(value)));
    }
}

void CharAttribute::AddComparison(uint32_t level, uint32_t otherLevel, DescriptionLines& /*baseLines*/,
                                  DescriptionLines& lines) const {
    if (kind_->group == G::ValBaseAttackSpeed) {
        return;
    }
    const float other = GetValue(otherLevel);
    // Shows the value at the other level, and only where it differs. A bonus that is 0 at the
    // other level but not at this one still gets a line, which AddDescription would leave out.
    if (GetValue(level) != other) {
        lines.push_back(LocalizationManager::Instance().Format(kind_->textTag, static_cast<double>(other)));
    }
}

void CharAttribute::Apply(CharacterStats& stats, uint32_t level) const {
    const float value = GetValue(level);
    switch (kind_->group) {
    // Attack speed has two statistics, the bonus and the base speed, and the percentage goes to
    // both. The spell cast modifier has just one and takes the default path.
    case G::AttackSpeedMod:
        stats.AddPercent(S::AttackSpeed, value);
        stats.AddPercent(S::BaseAttackSpeed, value);
        break;
    // Total speed is spread over the individual speeds; nothing is added under S::TotalSpeed
    // itself.
    case G::TotalSpeedMod:
        stats.AddPercent(S::RunSpeed, value);
        stats.AddPercent(S::AttackSpeed, value);
        stats.AddPercent(S::BaseAttackSpeed, value);
        stats.AddPercent(S::SpellCastSpeed, value);
        break;
    default:
        if (kind_->IsModifier()) {
            stats.AddPercent(kind_->stat, value);
        } else {
            stats.AddBase(kind_->stat, value);
        }
        break;
    }
}

void CharAttribute::SetValue(float value) {
    // A single entry serves every level from 1 up, and with the affix amounts cleared GetValue
    // returns exactly this value there.
    values_.assign(1, value);
    prefixValue_ = 0.0f;
    suffixValue_ = 0.0f;
}

void CharAttribute::JitterValues(RandomUniform* random, float percent) {
    // Written as a negated comparison so that a NaN percentage is turned away along with zero and
    // negative ones.
    if (IsFixedSpeed() || random == nullptr || !(percent > 0.0f)) {
        return;
    }
    // A percentage of 80 acts as 50, so a value of 20 moves by at most 10.
    const float factor = std::min(percent, kMaxJitterPercent) * 0.01f;
    // Each nonzero level draws its own number, in list order, so levels can move in different
    // directions. The prefix and suffix are left out because their jitter was applied on loading.
    for (float& value : values_) {
        if (value != 0.0f) {
            value = JitterWhole(*random, value, factor);
        }
    }
}

void CharAttribute::ScaleValues(float percent) {
    if (IsFixedSpeed() || percent == 0.0f) {
        return;
    }
    const float factor = percent * 0.01f;
    // The factor is worked out first, while ScaleValue multiplies the value by 0.01 before the
    // percentage. Rounding can differ between the two, and the cut to a whole number can turn that
    // into a difference of 1.
    const auto scale = [factor](float value) { return value + std::trunc(value * factor); };
    for (float& value : values_) {
        value = scale(value);
    }
    // Each part is cut separately: at 50 percent a list value of 5 and a prefix of 5 become 7
    // each, 14 together, whereas scaling their sum would give 15.
    prefixValue_ = scale(prefixValue_);
    suffixValue_ = scale(suffixValue_);
}

void CharAttribute::AddCost(CostInfo_CharAttributes& cost) const {
    // Worth is taken from the first level only, so a list that starts with 0 and has no affix
    // amount adds neither value nor count, whatever its later levels hold.
    const float value = (values_.empty() ? 0.0f : values_.front()) + prefixValue_ + suffixValue_;
    if (value == 0.0f) {
        return;
    }
    const auto add = [value](float& total, int32_t& count) {
        total += value;
        count += 1;
    };
    // There is no default case, so a group added to the enumeration adds no worth until it is
    // given a case here.
    switch (kind_->group) {
    case G::ValPri:
        add(cost.charPrimaryAtt, cost.charPrimaryAttCount);
        break;
    case G::ValSec:
        add(cost.charSecondaryAtt, cost.charSecondaryAttCount);
        break;
    case G::ValAttackSpeed:
    case G::ValBaseAttackSpeed:
        add(cost.charAttackSpeed, cost.charAttackSpeedCount);
        break;
    case G::ValOtherSpeed:
        add(cost.charOtherSpeed, cost.charOtherSpeedCount);
        break;
    // A flat mana reserve has no part in the worth, though its modifier is counted under BonusMod.
    case G::ValManaLimitReserve:
        break;
    case G::ValLevelReqReduction:
    case G::ValBonus:
        add(cost.charBonus, cost.charBonusCount);
        break;
    case G::PriMod:
        add(cost.charPrimaryMod, cost.charPrimaryModCount);
        break;
    case G::SecMod:
        add(cost.charSecondaryMod, cost.charSecondaryModCount);
        break;
    case G::BonusMod:
        add(cost.charBonusMod, cost.charBonusModCount);
        break;
    case G::AttackSpeedMod:
    case G::SpellCastSpeedMod:
        add(cost.charAttackSpeedMod, cost.charAttackSpeedModCount);
        break;
    case G::OtherSpeedMod:
        add(cost.charOtherSpeedMod, cost.charOtherSpeedModCount);
        break;
    // Counts as two attack speed modifiers and one other speed modifier: a value of 10 adds 20
    // with a count of 2, then 10 with a count of 1, so total divided by count still gives 10.
    case G::TotalSpeedMod:
        cost.charAttackSpeedMod += 2.0f * value;
        cost.charAttackSpeedModCount += 2;
        add(cost.charOtherSpeedMod, cost.charOtherSpeedModCount);
        break;
    }
}

} // namespace GAME
