/*
 * Turns item record data into defensive attributes, which then add entries to a combat
 * accumulator, write tooltip lines and report their worth. One group of methods handles kinds with
 * a single value per level, steered by the kind's row, and the other handles armour protection,
 * where a base list is combined with separate prefix and suffix bonuses. Loading has to come
 * first, because scaling and jitter rewrite the loaded numbers in place and every later query
 * reads the result. Combat, text and cost methods are const, so they leave those numbers as they
 * are.
 */
#include "Game/Attributes/DefenseAttribute.h"

#include "Engine/Records/LoadTable.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Attributes/AttributeCost.h"
#include "Game/Attributes/DefenseAttributeStore.h"
#include "Game/Combat/CombatAttributeAccumulator.h"
#include "Game/Rules/GameEngine.h"
#include "Utility/Random/RandomUniform.h"

#include <algorithm>

namespace GAME {

namespace {

std::wstring Text(std::string_view tag, float value) {
    return LocalizationManager::Instance().Format(tag, static_cast<double>(value));
}

// Returns 0 to mean "do not jitter", both for a null generator and for a percentage that is not
// positive. Callers must test the result before they dereference the generator. The negated
// comparison also turns NaN into 0, which "percent <= 0" would let through.
float CappedPercent(const RandomUniform* random, float percent) {
    if (random == nullptr || !(percent > 0.0f)) {
        return 0.0f;
    }
    return std::min(percent, kMaxJitterPercent);
}

} // namespace

// One value per level.

bool DefenseAttribute_Typical::Load(const LoadTable& record, bool keepEmpty) {
    record.GetFloatArray(kind_->chanceKey, chance_);
    record.GetFloatArray(kind_->valueKey, values_);
    DropLoneZero(values_);
    if (values_.empty()) {
        // A record without values makes the load fail unless the caller wants the attribute kept.
        // In that case a single 0 stands in, so the list is never empty after a successful load.
        if (!keepEmpty) {
            return false;
        }
        values_.push_back(0.0f);
    }
    return true;
}

// With chanceRolled set, the caller has already settled the chance and no second roll is made
// here. The chance is still read, because the amount is multiplied by its factor in both cases.
void DefenseAttribute_Typical::Apply(CombatAttributeAccumulator& accumulator, uint32_t level, RandomUniform& /*random*/,
                                     bool chanceRolled) const {
    const float chance = GetChance(level);
    if (!chanceRolled && !accumulator.RollChance(chance)) {
        return;
    }
    const float amount = accumulator.ChanceFactor(chance) * GetValue(level);
    const int32_t type = static_cast<int32_t>(GetType());
    // This case returns before the variant switch, so the row's own type and variant play no part
    // in what is added.
    if (kind_->special == DefenseSpecial::ElementalResistance) {
        // The full amount each; there is no elemental group entry.
        for (const CombatType element : {CombatType::Cold, CombatType::Fire, CombatType::Lightning}) {
            accumulator.AddDefense(std::make_unique<CombatAttributeAbsDefense>(static_cast<int32_t>(element), amount));
        }
        return;
    }
    // The two modifier variants go to AddDefenseModifier and all others to AddDefense. A new
    // variant needs a case here and in AddCost, since neither switch has a default and an unlisted
    // one would add nothing.
    switch (kind_->variant) {
    case DefenseVariant::Abs:
        accumulator.AddDefense(std::make_unique<CombatAttributeAbsDefense>(type, amount));
        break;
    case DefenseVariant::AbsRestricted:
        accumulator.AddDefense(std::make_unique<CombatAttributeAbsDefenseRestricted>(type, amount));
        break;
    case DefenseVariant::Dur:
        accumulator.AddDefense(std::make_unique<CombatAttributeDurDefense>(type, amount));
        break;
    case DefenseVariant::AbsMod:
        accumulator.AddDefenseModifier(std::make_unique<CombatAttributeAbsDefenseMod>(type, amount));
        break;
    case DefenseVariant::DurMod:
        accumulator.AddDefenseModifier(std::make_unique<CombatAttributeDurDefenseMod>(type, amount));
        break;
    case DefenseVariant::Misc:
        accumulator.AddDefense(std::make_unique<CombatAttributeDefenseMisc>(type, amount));
        break;
    }
}

// A chance of 0 means the value is unconditional, so the chance text is left out. Otherwise it is
// put in front of the value text on the same line.
std::wstring DefenseAttribute_Typical::BuildLine(float chance, float value) const {
    std::wstring line;
    if (chance > 0.0f) {
        line += Text("ChanceOfTag", chance);
    }
    line += Text(kind_->textTag, value);
    return line;
}

void DefenseAttribute_Typical::AddDescription(uint32_t level, DescriptionLines& /*baseLines*/,
                                              DescriptionLines& bonusLines) const {
    if (kind_->special == DefenseSpecial::NoText) {
        return;
    }
    const float value = GetValue(level);
    if (value == 0.0f) {
        return;
    }
    bonusLines.push_back(BuildLine(GetChance(level), value));
}

// Writes the line of otherLevel, not the difference between the two levels. A change in chance
// alone is enough to produce it, even when the value stays equal.
void DefenseAttribute_Typical::AddComparison(uint32_t level, uint32_t otherLevel, DescriptionLines& /*baseLines*/,
                                             DescriptionLines& bonusLines) const {
    if (kind_->special == DefenseSpecial::NoText) {
        return;
    }
    if (GetValue(level) == GetValue(otherLevel) && GetChance(level) == GetChance(otherLevel)) {
        return;
    }
    bonusLines.push_back(BuildLine(GetChance(otherLevel), GetValue(otherLevel)));
}

void DefenseAttribute_Typical::ScaleValues(float percent) {
    if (percent == 0.0f) {
        return;
    }
    for (float& value : values_) {
        value = ScaleValue(value, percent);
    }
}

void DefenseAttribute_Typical::JitterValues(RandomUniform* random, float percent) {
    percent = CappedPercent(random, percent);
    if (!(percent > 0.0f)) {
        return;
    }
    // Each level is jittered separately and in list order, all from the same generator. Changing
    // the order would change which level gets which result for a given seed.
    for (float& value : values_) {
        value = JitterValue(*random, value, percent);
    }
}

// Worth is measured at level 1 only, whatever level the item is used at.
void DefenseAttribute_Typical::AddCost(CostInfo_DefenseAttributes& cost) const {
    const float value = GetValue(1);
    const float chance = GetChance(1);
    // A chance scales the worth as a percentage: value 20 at chance 50 gives 20 * 0.01 * 50 = 10.
    // With no chance the full 20 counts.
    const float worth = chance > 0.0f ? value * 0.01f * chance : value;
    if (worth == 0.0f) {
        return;
    }
    switch (kind_->variant) {
    case DefenseVariant::Dur:
        cost.baseDuration += worth;
        break;
    case DefenseVariant::AbsMod:
        cost.mod += worth;
        break;
    case DefenseVariant::DurMod:
        cost.modDuration += worth;
        break;
    case DefenseVariant::Abs:
    case DefenseVariant::AbsRestricted:
    case DefenseVariant::Misc:
        cost.base += worth;
        break;
    }
    // Counts once per attribute with a nonzero worth, including one that adds three elemental
    // entries in combat.
    ++cost.count;
}

// Armour protection and absorption.

bool DefenseAttribute_BaseProtectionAbsorption::Load(const LoadTable& record, bool /*keepEmpty*/) {
    // Without the game rules the absorption stays 0 and the armour adds no protection entry.
    if (gGameEngine != nullptr) {
        absorption_ = gGameEngine->GetArmorDefensiveAbsorption();
    }
    record.GetFloatArray("defensiveProtection", protection_);
    return true;
}

void DefenseAttribute_BaseProtectionAbsorption::Apply(CombatAttributeAccumulator& accumulator, uint32_t level,
                                                      RandomUniform& /*random*/, bool /*chanceRolled*/) const {
    const float total = GetTotalProtection(level);
    // Both must be positive, so armour with protection but no absorption adds no entry.
    if (total > 0.0f && absorption_ > 0.0f) {
        accumulator.AddDefense(
            std::make_unique<CombatAttributeDefense_AbsorptionProtection>(region_, absorption_, total));
    }
}

// The bonuses stay apart from the base list, because text, scaling and jitter treat them
// differently. A null record leaves its bonus unchanged.
bool DefenseAttribute_BaseProtectionAbsorption::LoadWithBonuses(const LoadTable& record, const LoadTable* prefixRecord,
                                                                const LoadTable* suffixRecord, bool keepEmpty) {
    if (prefixRecord != nullptr) {
        prefixProtection_ = prefixRecord->GetFloat("defensiveProtection", 0.0f);
    }
    if (suffixRecord != nullptr) {
        suffixProtection_ = suffixRecord->GetFloat("defensiveProtection", 0.0f);
    }
    return Load(record, keepEmpty);
}

float DefenseAttribute_BaseProtectionAbsorption::GetTotalProtection(uint32_t level) const {
    // With prefix 5, base 40 and suffix 3 the total is 48. Keep the grouping: float addition can
    // round differently when regrouped, and AddCost sums in the same order.
    return (prefixProtection_ + GetProtection(level)) + suffixProtection_;
}

// Base and bonus protection get separate lines. Base 40 with bonuses 5 and 3 shows 40 in the base
// list and 8 in the bonus list.
void DefenseAttribute_BaseProtectionAbsorption::AddDescription(uint32_t level, DescriptionLines& baseLines,
                                                               DescriptionLines& bonusLines) const {
    const float protection = GetProtection(level);
    if (protection != 0.0f) {
        baseLines.push_back(Text("DefenseAbsorptionProtection", protection));
    }
    const float bonus = prefixProtection_ + suffixProtection_;
    if (bonus != 0.0f) {
        bonusLines.push_back(Text("DefenseAbsorptionProtectionBonus", bonus));
    }
}

void DefenseAttribute_BaseProtectionAbsorption::ScaleValues(float percent) {
    if (percent == 0.0f) {
        return;
    }
    // Only the base list is scaled; the prefix and suffix bonuses keep their values.
    for (float& value : protection_) {
        value = ScaleValue(value, percent);
    }
}

// The reverse of scaling: only the bonuses vary, and the base protection stays as loaded. The
// prefix is handled before the suffix on the same generator, so swapping them would change seeded
// results. A bonus that is not positive is skipped.
void DefenseAttribute_BaseProtectionAbsorption::JitterValues(RandomUniform* random, float percent) {
    percent = CappedPercent(random, percent);
    if (!(percent > 0.0f)) {
        return;
    }
    if (prefixProtection_ > 0.0f) {
        prefixProtection_ = JitterValue(*random, prefixProtection_, percent);
    }
    if (suffixProtection_ > 0.0f) {
        suffixProtection_ = JitterValue(*random, suffixProtection_, percent);
    }
}

void DefenseAttribute_BaseProtectionAbsorption::AddCost(CostInfo_DefenseAttributes& cost) const {
    // Calling front() on an empty vector is undefined, so a record without protection counts as 0
    // here.
    const float first = protection_.empty() ? 0.0f : protection_.front();
    const float worth = (prefixProtection_ + first) + suffixProtection_;
    if (worth != 0.0f) {
        cost.armor += worth;
        ++cost.count;
    }
}

const char* DefenseAttribute_BaseProtectionAbsorption::RegionName(int32_t region) {
    switch (region) {
    case FullyProtected:
        return "FullyProtected";
    case Unprotected:
        return "Unprotected";
    case Head:
        return "Head";
    case Torso:
        return "Torso";
    case Arms:
        return "Arms";
    case Legs:
        return "Legs";
    default:
        return "Unknown Region";
    }
}

// Uses the same text as armour's base protection but writes it to the bonus list, and leaves
// prefix and suffix out.
void DefenseAttribute_SkillProtectionAbsorption::AddDescription(uint32_t level, DescriptionLines& /*baseLines*/,
                                                                DescriptionLines& bonusLines) const {
    const float protection = GetProtection(level);
    if (protection != 0.0f) {
        bonusLines.push_back(Text("DefenseAbsorptionProtection", protection));
    }
}

void DefenseAttribute_SkillProtectionAbsorption::AddComparison(uint32_t level, uint32_t otherLevel,
                                                               DescriptionLines& /*baseLines*/,
                                                               DescriptionLines& bonusLines) const {
    const float other = GetProtection(otherLevel);
    if (other - GetProtection(level) != 0.0f) {
        bonusLines.push_back(Text("DefenseAbsorptionProtection", other));
    }
}

// Loading must precede the jitter, which works on the loaded bonuses. The load result can be
// ignored because this type's Load returns true even for an empty record.
void AddArmourProtection(DefenseAttributeStore& store, const LoadTable& record, const LoadTable* prefixRecord,
                         const LoadTable* suffixRecord, int32_t region, float jitterPercent) {
    auto attribute = std::make_unique<DefenseAttribute_BaseProtectionAbsorption>();
    attribute->LoadWithBonuses(record, prefixRecord, suffixRecord, false);
    attribute->SetRegion(region);
    attribute->JitterValues(store.GetRandom(), jitterPercent);
    // Ownership passes to the store, so the local pointer is null afterwards and any further setup
    // has to come before this line.
    store.Add(std::move(attribute));
}

} // namespace GAME
