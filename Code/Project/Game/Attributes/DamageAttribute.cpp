/*
 * Turns the damage values of a record into combat attributes, description text and a cost.
 * CreateDamageAttribute picks a class by the family of a DamageKindRow, and Load then has to fill
 * it before the other calls have values to work with. Apply and ApplyModifier settle one value and
 * pass it to AddMade, which builds the attributes the row names and gives them to the accumulator.
 * Describe and DescribeComparison append to one string, which AddDescription and AddComparison
 * file under a group of lines. ScaleValues and JitterValues change the loaded values in place, so
 * later hits, texts and costs follow them.
 */
#include "Game/Attributes/DamageAttribute.h"

#include "Engine/Records/LoadTable.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Attributes/AttributeCost.h"
#include "Game/Attributes/DamageAttributeStore.h"
#include "Game/Combat/CombatAttributeAccumulator.h"
#include "Utility/Math/Scalar.h"
#include "Utility/Random/RandomUniform.h"

#include <algorithm>
#include <cmath>

namespace GAME {

namespace {

std::wstring Text(std::string_view tag) {
    return LocalizationManager::Instance().Format(tag);
}

std::wstring Text(std::string_view tag, float value) {
    return LocalizationManager::Instance().Format(tag, static_cast<double>(value));
}

std::wstring Text(std::string_view tag, float first, float second) {
    return LocalizationManager::Instance().Format(tag, static_cast<double>(first), static_cast<double>(second));
}

/// Worth of two bounds: their mean when both are above 0, else their sum.
float Average(float a, float b) {
    return a > 0.0f && b > 0.0f ? (a + b) / 2.0f : a + b;
}

// An empty text adds no line. Describe and DescribeComparison rely on this: they leave the string
// empty when there is nothing to show.
void AppendTo(DescriptionLines* lines, std::wstring text) {
    if (lines != nullptr && !text.empty()) {
        lines->push_back(std::move(text));
    }
}

// Picks the caller's list that a group's text belongs in. Null means the kind is not described at
// all, and the callers then return before they build any text.
DescriptionLines* GroupLines(DamageTextGroup group, DescriptionLines& baseLines, DescriptionLines& modifierLines,
                             DescriptionLines& bonusLines) {
    switch (group) {
    case DamageTextGroup::Base:
        return &baseLines;
    case DamageTextGroup::Modifier:
        return &modifierLines;
    case DamageTextGroup::Bonus:
        return &bonusLines;
    case DamageTextGroup::None:
        break;
    }
    return nullptr;
}

// Jitters the minimum and the width of each entry separately, the minimum first. The order decides
// which random number goes to which value, so changing it changes the results for the same
// generator state.
void JitterRanges(std::vector<ValueRange>& ranges, RandomUniform& random, float percent) {
    for (ValueRange& range : ranges) {
        range.min = JitterValue(random, range.min, percent);
        range.range = JitterValue(random, range.range, percent);
    }
}

void JitterList(std::vector<float>& list, RandomUniform& random, float percent) {
    for (float& value : list) {
        value = JitterValue(random, value, percent);
    }
}

// Only the minimum is scaled; the width of the range keeps its loaded value.
void ScaleMinimums(std::vector<ValueRange>& ranges, float percent) {
    for (ValueRange& range : ranges) {
        range.min = ScaleValue(range.min, percent);
    }
}

void ScaleList(std::vector<float>& list, float percent) {
    for (float& value : list) {
        value = ScaleValue(value, percent);
    }
}

// Load judges by an empty list whether the record holds anything of a kind, so DropLoneZero has to
// run before the list is returned. The chance and ratio lists are read without it, since they do
// not decide what Load returns.
std::vector<float> ReadList(const LoadTable& record, const std::string& key) {
    std::vector<float> list;
    record.GetFloatArray(key, list);
    DropLoneZero(list);
    return list;
}

} // namespace

// The common part of every family.

void DamageAttribute::LoadChance(const LoadTable& record) {
    record.GetFloatArray(GetChanceKey(), chance_);
}

// The XOR key is read only when the global key is set; on its own it has no effect. The Load
// methods call this last, after their check for empty lists, so a failed Load leaves the group as
// it was.
void DamageAttribute::ChooseGroup(const LoadTable& record) {
    if (!record.GetBool(GetGlobalKey(), false)) {
        group_ = DamageGroup::Always;
    } else {
        group_ = record.GetBool(GetXORKey(), false) ? DamageGroup::GlobalOne : DamageGroup::GlobalAll;
    }
}

// A grouped attribute gets an indent and no chance of its own, even if it has one. Outside a group
// a chance of 0 prints nothing, because 0 stands for an effect without a chance condition.
void DamageAttribute::AppendPrefix(std::wstring& text, float chance) const {
    if (grouped_) {
        text += Text("tagIndent");
    } else if (chance > 0.0f) {
        text += Text("ChanceOfTag", chance);
    }
}

// Weight of the level 1 chance in a cost: a chance of 25 gives 0.25. A chance of 0 or less gives 1
// and not 0, so an attribute without a chance keeps its full cost.
float DamageAttribute::CostWeight() const {
    const float chance = GetChance(1);
    return chance > 0.0f ? chance * 0.01f : 1.0f;
}

// A result above 0 promises that random is not null, and the JitterValues methods dereference the
// pointer on that promise alone. Negative percentages and NaN give 0 as well, which is why the
// test is written as a negated comparison.
float DamageAttribute::JitterPercent(const RandomUniform* random, float percent) {
    if (random == nullptr || !(percent > 0.0f)) {
        return 0.0f;
    }
    return std::min(percent, kMaxJitterPercent);
}

void DamageAttribute::AddDescription(DescriptionLines& baseLines, DescriptionLines& modifierLines,
                                     DescriptionLines& bonusLines, uint32_t level) const {
    DescriptionLines* lines = GroupLines(GetKind().TextGroup(), baseLines, modifierLines, bonusLines);
    if (lines == nullptr) {
        return;
    }
    std::wstring text;
    Describe(text, level);
    AppendTo(lines, std::move(text));
}

void DamageAttribute::AddComparison(DescriptionLines& baseLines, DescriptionLines& modifierLines,
                                    DescriptionLines& bonusLines, uint32_t level, uint32_t otherLevel) const {
    DescriptionLines* lines = GroupLines(GetKind().TextGroup(), baseLines, modifierLines, bonusLines);
    if (lines == nullptr) {
        return;
    }
    std::wstring text;
    DescribeComparison(text, level, otherLevel);
    AppendTo(lines, std::move(text));
}

// Fills in chance even when chanceRolled is true, because the callers still need it for
// ChanceFactor. When chanceRolled is true the accumulator is not asked to roll, so an attribute
// whose roll was already made is not tested a second time.
bool DamageAttribute::PassesChance(CombatAttributeAccumulator& accumulator, uint32_t level, bool chanceRolled,
                                   float& chance) const {
    chance = GetChance(level);
    return chanceRolled || accumulator.RollChance(chance);
}

namespace {

// Builds the one class that a row names. Only the DurDamage, DurDamageElemental, DurFixedDamage
// and DurDamageMod classes take the duration, and only ManaBurn and BasePhysical take the ratio;
// for the others these arguments are dropped. Null comes back only for a value that no case
// handles, so a new class needs its case here.
std::unique_ptr<CombatAttribute> MakeCombatAttribute(CombatAttributeClass made, int32_t type, float amount,
                                                     float duration, float ratio) {
    using C = CombatAttributeClass;
    switch (made) {
    case C::AbsDamage:
        return std::make_unique<CombatAttributeAbsDamage>(type, amount);
    case C::AbsDamageElemental:
        return std::make_unique<CombatAttributeAbsDamageElemental>(type, amount);
    case C::ReflexDamage:
        return std::make_unique<CombatAttributeReflexDamage>(type, amount);
    case C::DurDamage:
        return std::make_unique<CombatAttributeDurDamage>(type, amount, duration);
    case C::DurDamageElemental:
        return std::make_unique<CombatAttributeDurDamageElemental>(type, amount, duration);
    case C::DurFixedDamage:
        return std::make_unique<CombatAttributeDurFixedDamage>(type, amount, duration);
    case C::AbsDamageMod:
        return std::make_unique<CombatAttributeAbsDamageMod>(type, amount);
    case C::DurDamageMod:
        return std::make_unique<CombatAttributeDurDamageMod>(type, amount, duration);
    case C::AbsDamage_Disruption:
        return std::make_unique<CombatAttributeAbsDamage_Disruption>(type, amount);
    case C::AbsDamage_PercentLife:
        return std::make_unique<CombatAttributeAbsDamage_PercentLife>(type, amount);
    case C::AbsDamage_LifeLeech:
        return std::make_unique<CombatAttributeAbsDamage_LifeLeech>(type, amount);
    case C::AbsDamage_ManaBurn:
        return std::make_unique<CombatAttributeAbsDamage_ManaBurn>(type, amount, ratio);
    case C::InfluenceDamage_Taunt:
        return std::make_unique<CombatAttributeInfluenceDamage_Taunt>(type, amount);
    case C::InfluenceDamage_Convert:
        return std::make_unique<CombatAttributeInfluenceDamage_Convert>(type, amount);
    case C::InfluenceDamage_Fear:
        return std::make_unique<CombatAttributeInfluenceDamage_Fear>(type, amount);
    case C::InfluenceDamage_Confusion:
        return std::make_unique<CombatAttributeInfluenceDamage_Confusion>(type, amount);
    case C::Damage_BasePhysical:
        return std::make_unique<CombatAttributeDamage_BasePhysical>(type, false, amount, ratio);
    case C::Damage_BonusPhysical:
        return std::make_unique<CombatAttributeDamage_BonusPhysical>(type, amount);
    }
    return nullptr;
}

// The nearest single-precision value to a third: elemental damage is shared out in three.
constexpr float kOneThird = 0.33333334f;

} // namespace

// Builds one attribute, or one for each of three types when the kind fans out. The factor weights
// the value alone; duration and ratio reach the made attribute as they are. The value is settled
// before this call, so the types of a fan-out share one roll.
void DamageAttribute::AddMade(CombatAttributeAccumulator& accumulator, float value, float factor, float duration,
                              float ratio) const {
    const float amount = factor * value;
    const DamageKindRow& kind = GetKind();
    // Modifiers go into the accumulator through a call of their own. A new modifier class has to
    // be named here too, or it would be added as a plain attribute.
    const bool modifier =
        kind.makes == CombatAttributeClass::AbsDamageMod || kind.makes == CombatAttributeClass::DurDamageMod;
    // The parameter value hides the outer one: in here it is the finished amount for one type,
    // with the factor already applied. Ownership of the made attribute moves to the accumulator.
    auto add = [&](int32_t type, float value) {
        auto made = MakeCombatAttribute(kind.makes, type, value, duration, ratio);
        if (modifier) {
            accumulator.AddModifier(std::move(made));
        } else {
            accumulator.AddAttribute(std::move(made));
        }
    };
    constexpr int32_t kElements[] = {static_cast<int32_t>(CombatType::Cold), static_cast<int32_t>(CombatType::Fire),
                                     static_cast<int32_t>(CombatType::Lightning)};
    constexpr int32_t kSpeeds[] = {static_cast<int32_t>(CombatType::AttackSpeed),
                                   static_cast<int32_t>(CombatType::SpellCastSpeed),
                                   static_cast<int32_t>(CombatType::RunSpeed)};
    switch (kind.fanOut) {
    case CombatFanOut::None:
        add(static_cast<int32_t>(kind.type), amount);
        break;
    // Splits one value among the three elements: a value of 30 with factor 1 gives about 10 each
    // of cold, fire and lightning.
    case CombatFanOut::ElementalThird:
        for (const int32_t type : kElements) {
            add(type, value * kOneThird * factor);
        }
        break;
    // Each element gets the whole amount, not a share: 30 gives 30 cold, 30 fire and 30 lightning.
    case CombatFanOut::Elemental:
        for (const int32_t type : kElements) {
            add(type, amount);
        }
        break;
    // One value stands for three speeds, and each of them gets the whole amount.
    case CombatFanOut::Speeds:
        for (const int32_t type : kSpeeds) {
            add(type, amount);
        }
        break;
    }
}

// The result holds no values until its Load has run. Null comes back for a family without a case.
std::unique_ptr<DamageAttribute> CreateDamageAttribute(const DamageKindRow& kind) {
    switch (kind.Family()) {
    case DamageFamily::Abs:
        // Mana burn belongs to the Abs family but also carries a damage ratio, so it is told apart
        // by the class it makes and not by its family.
        if (kind.makes == CombatAttributeClass::AbsDamage_ManaBurn) {
            return std::make_unique<DamageAttributeAbs_ManaBurn>(kind);
        }
        return std::make_unique<DamageAttributeAbs>(kind);
    case DamageFamily::AbsMod:
        return std::make_unique<DamageAttributeAbsMod>(kind);
    case DamageFamily::Dur:
        return std::make_unique<DamageAttributeDur>(kind);
    case DamageFamily::DurMod:
        return std::make_unique<DamageAttributeDurMod>(kind);
    case DamageFamily::BasePhysical:
        return std::make_unique<DamageAttribute_BasePhysical>(kind);
    case DamageFamily::Physical:
        return std::make_unique<DamageAttribute_Physical>(kind);
    }
    return nullptr;
}

// Value ranges.

DamageAttributeAbs::DamageAttributeAbs(const DamageKindRow& kind) : DamageAttribute(kind) {
    switch (kind.variant) {
    case DamageVariant::Reflex:
        singleFormat_ = "DamageReflexSingleFormat";
        rangeFormat_ = "DamageReflexRangeFormat";
        break;
    case DamageVariant::Influence:
    case DamageVariant::InfluenceHidden:
        singleFormat_ = "DamageInfluenceSingleFormat";
        rangeFormat_ = "DamageInfluenceRangeFormat";
        break;
    default:
        break;
    }
}

// Returns false when the record yields no values. The chance is already stored by then, but the
// group is not, so the object should not be used after a false result.
bool DamageAttributeAbs::Load(const LoadTable& record) {
    LoadChance(record);
    values_ = MakeRanges(ReadList(record, GetMinKey()), ReadList(record, GetMaxKey()));
    if (values_.empty()) {
        return false;
    }
    ChooseGroup(record);
    return true;
}

void DamageAttributeAbs::Apply(CombatAttributeAccumulator& accumulator, uint32_t level, RandomUniform& random,
                               bool chanceRolled) const {
    float chance = 0.0f;
    if (!PassesChance(accumulator, level, chanceRolled, chance)) {
        return;
    }
    // One draw for the whole attribute; a fan-out in AddMade reuses it.
    const float value = random.RandomFloat(GetMin(level), GetMax(level));
    AddMade(accumulator, value, accumulator.ChanceFactor(chance));
}

// Equal bounds print as a single number, so 10 to 10 reads as 10 and not as a range.
void DamageAttributeAbs::AppendNumbers(std::wstring& text, float min, float max) const {
    text += min == max ? Text(singleFormat_, min) : Text(rangeFormat_, min, max);
}

void DamageAttributeAbs::Describe(std::wstring& text, uint32_t level) const {
    const float min = GetMin(level);
    const float max = GetMax(level);
    if (min == 0.0f && max == 0.0f) {
        return;
    }
    AppendPrefix(text, GetChance(level));
    AppendNumbers(text, min, max);
    text += Text(GetTextTag());
}

// Writes the line of otherLevel as a whole, not the difference. A changed chance is enough to
// write it, even when the numbers are equal. The exact float comparison fits here, since both
// sides come from the same loaded lists.
void DamageAttributeAbs::DescribeComparison(std::wstring& text, uint32_t level, uint32_t otherLevel) const {
    if (GetMin(level) == GetMin(otherLevel) && GetMax(level) == GetMax(otherLevel) &&
        GetChance(level) == GetChance(otherLevel)) {
        return;
    }
    AppendPrefix(text, GetChance(otherLevel));
    AppendNumbers(text, GetMin(otherLevel), GetMax(otherLevel));
    text += Text(GetTextTag());
}

void DamageAttributeAbs::ScaleValues(float percent) {
    if (percent != 0.0f) {
        ScaleMinimums(values_, percent);
    }
}

// Base damage variants are left out before any random number is taken, so they keep their recorded
// values and do not shift the draws of the attributes jittered after them.
void DamageAttributeAbs::JitterValues(RandomUniform* random, float percent) {
    const DamageVariant variant = GetKind().variant;
    if (variant == DamageVariant::AbsBase || variant == DamageVariant::AbsBaseElemental) {
        return;
    }
    percent = JitterPercent(random, percent);
    if (percent > 0.0f) {
        JitterRanges(values_, *random, percent);
    }
}

// Costs look at level 1 only. A range of 10 to 20 with a chance of 50 is worth 15 x 0.5 = 7.5,
// added to the base or the bonus sum by variant. A worth of 0 or less is not counted.
void DamageAttributeAbs::AddCost(CostInfo_DamageAttributes& cost) const {
    const float worth = Average(GetMin(1), GetMax(1)) * CostWeight();
    if (worth > 0.0f) {
        const DamageVariant variant = GetKind().variant;
        const bool base = variant == DamageVariant::AbsBase || variant == DamageVariant::AbsBaseElemental;
        (base ? cost.avgBase : cost.avgBonus) += worth;
        ++cost.count;
    }
}

// The ratios are read first, but the base class alone decides the result: a record with ratios and
// no values still returns false.
bool DamageAttributeAbs_ManaBurn::Load(const LoadTable& record) {
    record.GetFloatArray(GetDamageRatioKey(), damageRatios_);
    return DamageAttributeAbs::Load(record);
}

// Follows the base class step for step, because that one has no way to pass a ratio on. The ratio
// is not weighted by the chance factor.
void DamageAttributeAbs_ManaBurn::Apply(CombatAttributeAccumulator& accumulator, uint32_t level, RandomUniform& random,
                                        bool chanceRolled) const {
    float chance = 0.0f;
    if (!PassesChance(accumulator, level, chanceRolled, chance)) {
        return;
    }
    const float value = random.RandomFloat(GetMin(level), GetMax(level));
    AddMade(accumulator, value, accumulator.ChanceFactor(chance), 0.0f, GetDamageRatio(level));
}

// The ratio is tested apart from the amounts and joins the same string, so it shares one line with
// them.
void DamageAttributeAbs_ManaBurn::Describe(std::wstring& text, uint32_t level) const {
    DamageAttributeAbs::Describe(text, level);
    const float ratio = GetDamageRatio(level);
    if (ratio > 0.0f) {
        text += Text("DamageManaBurnRatio", ratio);
    }
}

void DamageAttributeAbs_ManaBurn::DescribeComparison(std::wstring& text, uint32_t level, uint32_t otherLevel) const {
    DamageAttributeAbs::DescribeComparison(text, level, otherLevel);
    if (GetDamageRatio(level) != GetDamageRatio(otherLevel)) {
        text += Text("DamageManaBurnRatio", GetDamageRatio(otherLevel));
    }
}

// Modifiers.

bool DamageAttributeAbsMod::Load(const LoadTable& record) {
    LoadChance(record);
    modifiers_ = ReadList(record, GetModifierKey());
    if (modifiers_.empty()) {
        return false;
    }
    ChooseGroup(record);
    return true;
}

// The generator goes unused because a modifier has no spread; only the chance can keep it from
// applying.
void DamageAttributeAbsMod::ApplyModifier(CombatAttributeAccumulator& accumulator, uint32_t level,
                                          RandomUniform& /*random*/, bool chanceRolled) const {
    float chance = 0.0f;
    if (!PassesChance(accumulator, level, chanceRolled, chance)) {
        return;
    }
    AddMade(accumulator, GetModifier(level), accumulator.ChanceFactor(chance));
}

void DamageAttributeAbsMod::Describe(std::wstring& text, uint32_t level) const {
    const float modifier = GetModifier(level);
    if (modifier == 0.0f) {
        return;
    }
    AppendPrefix(text, GetChance(level));
    text += Text(GetTextTag(), modifier);
}

void DamageAttributeAbsMod::DescribeComparison(std::wstring& text, uint32_t level, uint32_t otherLevel) const {
    if (GetModifier(level) == GetModifier(otherLevel) && GetChance(level) == GetChance(otherLevel)) {
        return;
    }
    AppendPrefix(text, GetChance(otherLevel));
    text += Text(GetTextTag(), GetModifier(otherLevel));
}

void DamageAttributeAbsMod::ScaleValues(float percent) {
    if (percent != 0.0f) {
        ScaleList(modifiers_, percent);
    }
}

// After JitterPercent a value above 0 means that random can be dereferenced.
void DamageAttributeAbsMod::JitterValues(RandomUniform* random, float percent) {
    percent = JitterPercent(random, percent);
    if (percent > 0.0f) {
        JitterList(modifiers_, *random, percent);
    }
}

void DamageAttributeAbsMod::AddCost(CostInfo_DamageAttributes& cost) const {
    const float worth = GetModifier(1) * CostWeight();
    if (worth > 0.0f) {
        cost.mod += worth;
        ++cost.count;
    }
}

bool DamageAttributeDurMod::Load(const LoadTable& record) {
    LoadChance(record);
    modifiers_ = ReadList(record, GetModifierKey());
    durationModifiers_ = ReadList(record, GetDurationModifierKey());
    // One of the two lists is enough: a kind may change only the strength or only the duration.
    // Compare DamageAttributeDur, which needs both of its lists.
    if (modifiers_.empty() && durationModifiers_.empty()) {
        return false;
    }
    ChooseGroup(record);
    return true;
}

void DamageAttributeDurMod::ApplyModifier(CombatAttributeAccumulator& accumulator, uint32_t level,
                                          RandomUniform& /*random*/, bool chanceRolled) const {
    float chance = 0.0f;
    if (!PassesChance(accumulator, level, chanceRolled, chance)) {
        return;
    }
    // The duration modifier is not weighted by the chance.
    AddMade(accumulator, GetModifier(level), accumulator.ChanceFactor(chance), GetDurationModifier(level));
}

// The line is written when either modifier is not 0. The duration part follows in the same line,
// and only when it is above 0.
void DamageAttributeDurMod::Describe(std::wstring& text, uint32_t level) const {
    const float modifier = GetModifier(level);
    const float durationModifier = GetDurationModifier(level);
    if (modifier == 0.0f && durationModifier == 0.0f) {
        return;
    }
    AppendPrefix(text, GetChance(level));
    text += Text(GetTextTag(), modifier);
    if (durationModifier > 0.0f) {
        text += Text("ImprovedTimeFormat", durationModifier);
    }
}

void DamageAttributeDurMod::DescribeComparison(std::wstring& text, uint32_t level, uint32_t otherLevel) const {
    if (GetModifier(level) == GetModifier(otherLevel) &&
        GetDurationModifier(level) == GetDurationModifier(otherLevel) && GetChance(level) == GetChance(otherLevel)) {
        return;
    }
    AppendPrefix(text, GetChance(otherLevel));
    text += Text(GetTextTag(), GetModifier(otherLevel));
    if (GetDurationModifier(otherLevel) > 0.0f) {
        text += Text("ImprovedTimeFormat", GetDurationModifier(otherLevel));
    }
}

// Both lists are scaled here, unlike DamageAttributeDur, whose durations stay as loaded.
void DamageAttributeDurMod::ScaleValues(float percent) {
    if (percent != 0.0f) {
        ScaleList(modifiers_, percent);
        ScaleList(durationModifiers_, percent);
    }
}

void DamageAttributeDurMod::JitterValues(RandomUniform* random, float percent) {
    percent = JitterPercent(random, percent);
    if (percent > 0.0f) {
        JitterList(modifiers_, *random, percent);
        JitterList(durationModifiers_, *random, percent);
    }
}

// Strength and duration are costed apart and can count twice: 20 and 10 with a chance of 50 add 10
// to mod, 5 to modDur and 2 to count.
void DamageAttributeDurMod::AddCost(CostInfo_DamageAttributes& cost) const {
    const float weight = CostWeight();
    const float modifier = GetModifier(1) * weight;
    const float durationModifier = GetDurationModifier(1) * weight;
    if (modifier > 0.0f) {
        cost.mod += modifier;
        ++cost.count;
    }
    if (durationModifier > 0.0f) {
        cost.modDur += durationModifier;
        ++cost.count;
    }
}

// Over time.

bool DamageAttributeDur::Load(const LoadTable& record) {
    LoadChance(record);
    values_ = MakeRanges(ReadList(record, GetMinKey()), ReadList(record, GetMaxKey()));
    durations_ = MakeRanges(ReadList(record, GetDurationMinKey()), ReadList(record, GetDurationMaxKey()));
    // Both lists are needed: an amount without a duration, or a duration without an amount, is no
    // effect over time.
    if (values_.empty() || durations_.empty()) {
        return false;
    }
    ChooseGroup(record);
    return true;
}

void DamageAttributeDur::Apply(CombatAttributeAccumulator& accumulator, uint32_t level, RandomUniform& random,
                               bool chanceRolled) const {
    float chance = 0.0f;
    if (!PassesChance(accumulator, level, chanceRolled, chance)) {
        return;
    }
    // The amount is drawn before the duration. Swapping the two draws would give other results for
    // the same generator state.
    const float value = random.RandomFloat(GetMin(level), GetMax(level));
    const float factor = accumulator.ChanceFactor(chance);
    // One duration draw, whatever the fan-out; the duration is not weighted by the chance.
    const float duration = random.RandomFloat(GetDurationMin(level), GetDurationMax(level));
    AddMade(accumulator, value, factor, duration);
}

void DamageAttributeDur::BuildLine(std::wstring& text, uint32_t level) const {
    const float min = GetMin(level);
    const float max = GetMax(level);
    const float durationMin = GetDurationMin(level);
    const float durationMax = GetDurationMax(level);
    AppendPrefix(text, GetChance(level));
    // A fixed effect shows its amount as it stands; the other variants show the amount multiplied
    // by the duration.
    if (GetKind().variant == DamageVariant::DurFixed) {
        text += min == max ? Text("DamageSingleFormat", min) : Text("DamageRangeFormat", min, max);
        text += Text(GetTextTag());
        text += durationMin == durationMax ? Text("DamageFixedSingleFormatTime", durationMin)
                                           : Text("DamageFixedRangeFormatTime", durationMin, durationMax);
        return;
    }
    // The text gives the total over the whole time: 4 to 6 for 2 to 3 seconds reads as 8 to 18.
    // The shortest time is paired with the smallest amount and the longest with the largest, so
    // these are the outer bounds.
    const float totalMin = durationMin * min;
    const float totalMax = durationMax * max;
    text += totalMin == totalMax ? Text("DamageSingleFormat", totalMin) : Text("DamageRangeFormat", totalMin, totalMax);
    text += Text(GetTextTag());
    if (durationMin != durationMax) {
        text += Text("DamageRangeFormatTime", durationMin, durationMax);
    } else if (durationMin == 1.0f) {
        text += Text("tagPerSecond");
    } else {
        text += Text("DamageSingleFormatTime", durationMin);
    }
}

void DamageAttributeDur::Describe(std::wstring& text, uint32_t level) const {
    if ((GetMin(level) == 0.0f && GetMax(level) == 0.0f) ||
        (GetDurationMin(level) == 0.0f && GetDurationMax(level) == 0.0f)) {
        return;
    }
    BuildLine(text, level);
}

void DamageAttributeDur::DescribeComparison(std::wstring& text, uint32_t level, uint32_t otherLevel) const {
    if (GetMin(level) == GetMin(otherLevel) && GetMax(level) == GetMax(otherLevel) &&
        GetDurationMin(level) == GetDurationMin(otherLevel) && GetDurationMax(level) == GetDurationMax(otherLevel) &&
        GetChance(level) == GetChance(otherLevel)) {
        return;
    }
    BuildLine(text, otherLevel);
}

// Only the amounts grow; the durations stay as loaded, here and in JitterValues.
void DamageAttributeDur::ScaleValues(float percent) {
    if (percent != 0.0f) {
        ScaleMinimums(values_, percent);
    }
}

void DamageAttributeDur::JitterValues(RandomUniform* random, float percent) {
    percent = JitterPercent(random, percent);
    if (percent > 0.0f) {
        JitterRanges(values_, *random, percent);
    }
}

// The chance weights both the amount and the duration before they are multiplied: 10 for 4 seconds
// with a chance of 50 gives 5 x 2 = 10.
void DamageAttributeDur::AddCost(CostInfo_DamageAttributes& cost) const {
    const float weight = CostWeight();
    const float value = Average(GetMin(1), GetMax(1)) * weight;
    const float duration = Average(GetDurationMin(1), GetDurationMax(1)) * weight;
    if (value * duration > 0.0f) {
        cost.avgOverTime += value * duration;
        ++cost.count;
    }
}

// A weapon's base physical damage.

void DamageAttribute_BasePhysical::Create(DamageAttributeStore& store, const LoadTable& record) {
    const DamageKindRow* kind = DamageStoreOrders().weapon.front();
    auto attribute = std::make_unique<DamageAttribute_BasePhysical>(*kind);
    attribute->Load(record);
    store.AddAlways(std::move(attribute));
}

bool DamageAttribute_BasePhysical::Load(const LoadTable& record) {
    min_ = record.GetFloat(GetKind().minKey, 0.0f);
    // The width is stored instead of the maximum and kept at 0 or more: a minimum of 10 with a
    // maximum of 8 becomes 10 with width 0. Adding to the minimum later moves the upper bound
    // along with it.
    range_ = std::max(record.GetFloat(GetKind().maxKey, 0.0f) - min_, 0.0f);
    pierceRatio_ = record.GetFloat(GetKind().ratioKey, 0.0f);
    return true;
}

void DamageAttribute_BasePhysical::Apply(CombatAttributeAccumulator& accumulator, uint32_t /*level*/,
                                         RandomUniform& random, bool /*chanceRolled*/) const {
    // A weapon's base damage has no chance and no level.
    const float value = random.RandomFloat(GetMin(), GetMax());
    // Built here and not through AddMade, which would pass false as the second argument and weight
    // the value by a chance factor.
    accumulator.AddAttribute(std::make_unique<CombatAttributeDamage_BasePhysical>(static_cast<int32_t>(GetType()), true,
                                                                                  value, GetPierceRatio()));
}

void DamageAttribute_BasePhysical::Describe(std::wstring& text, uint32_t /*level*/) const {
    if (!(min_ > 0.0f || range_ > 0.0f)) {
        return;
    }
    text += range_ > 0.0f ? Text("DamageRangeFormat", min_, min_ + range_) : Text("DamageSingleFormat", min_);
    text += Text("DamageBasePhysical");
}

// Goes to the base lines whatever text group the row names. The pierce ratio gets a line of its
// own, and only below a damage line: with no damage nothing is written.
void DamageAttribute_BasePhysical::AddDescription(DescriptionLines& baseLines, DescriptionLines& /*modifierLines*/,
                                                  DescriptionLines& /*bonusLines*/, uint32_t level) const {
    std::wstring text;
    Describe(text, level);
    if (text.empty()) {
        return;
    }
    baseLines.push_back(std::move(text));
    if (pierceRatio_ > 0.0f) {
        baseLines.push_back(Text("DamageBasePierceRatio", pierceRatio_));
    }
}

void DamageAttribute_BasePhysical::ScaleValues(float percent) {
    if (percent != 0.0f) {
        // The change is cut to a whole number toward zero: 10 percent of 15 is 1.5, so 15 becomes
        // 16, and minus 10 percent makes it 14. Small minimums may therefore not change at all.
        // The width stays.
        min_ += std::trunc(percent * 0.01f * min_);
    }
}

void DamageAttribute_BasePhysical::AddCost(CostInfo_DamageAttributes& cost) const {
    // The middle of the range, from its minimum and width: 10 with width 6 gives 26 / 2 = 13.
    const float average = (2.0f * min_ + range_) / 2.0f;
    if (average > 0.0f || pierceRatio_ > 0.0f) {
        cost.avgBase += average;
        cost.avgPierceRatio += pierceRatio_;
        ++cost.count;
    }
}

// Per-level physical damage.

bool DamageAttribute_Physical::Load(const LoadTable& record) {
    LoadChance(record);
    record.GetFloatArray(GetKind().ratioKey, pierceRatios_);
    // Entries are appended one by one below, so a second Load would pile up without this.
    values_.clear();
    for (const ValueRange& range : MakeRanges(ReadList(record, GetKind().minKey), ReadList(record, GetKind().maxKey))) {
        // The width is kept as a whole number here, unlike in the other families. SaturatingCast
        // is used since a plain cast of a float that does not fit the type is undefined.
        values_.push_back({range.min, SaturatingCast<uint32_t>(range.range)});
    }
    if (values_.empty()) {
        return false;
    }
    ChooseGroup(record);
    return true;
}

void DamageAttribute_Physical::Apply(CombatAttributeAccumulator& accumulator, uint32_t level, RandomUniform& random,
                                     bool chanceRolled) const {
    float chance = 0.0f;
    if (!PassesChance(accumulator, level, chanceRolled, chance)) {
        return;
    }
    const float value = random.RandomFloat(GetMin(level), GetMax(level));
    AddMade(accumulator, value, accumulator.ChanceFactor(chance), 0.0f, GetPierceRatio(level));
}

// The maximum is derived on each call, so it follows the minimum: 10 with width 5 gives 15, and
// once the minimum is scaled to 12 it gives 17.
float DamageAttribute_Physical::GetMax(uint32_t level) const {
    const PhysicalRange range = LevelEntry(values_, level);
    return range.min + static_cast<float>(range.range);
}

// Has no check for zero damage, so it writes a line in every case. AddDescription makes that check
// before it calls this.
void DamageAttribute_Physical::Describe(std::wstring& text, uint32_t level) const {
    const float min = GetMin(level);
    const float max = GetMax(level);
    AppendPrefix(text, GetChance(level));
    text += min == max ? Text("DamageSingleFormat", min) : Text("DamageRangeFormat", min, max);
    text += Text("DamageBasePhysical");
}

void DamageAttribute_Physical::DescribeComparison(std::wstring& text, uint32_t level, uint32_t otherLevel) const {
    if (GetMin(level) == GetMin(otherLevel) && GetMax(level) == GetMax(otherLevel) &&
        GetChance(level) == GetChance(otherLevel)) {
        return;
    }
    Describe(text, otherLevel);
}

// Goes to the modifier lines whatever text group the row names, with the pierce ratio as a second
// line.
void DamageAttribute_Physical::AddDescription(DescriptionLines& /*baseLines*/, DescriptionLines& modifierLines,
                                              DescriptionLines& /*bonusLines*/, uint32_t level) const {
    if (GetMin(level) == 0.0f && GetMax(level) == 0.0f) {
        return;
    }
    std::wstring text;
    Describe(text, level);
    modifierLines.push_back(std::move(text));
    if (GetPierceRatio(level) > 0.0f) {
        modifierLines.push_back(Text("DamageBasePierceRatio", GetPierceRatio(level)));
    }
}

// The pierce ratio is shown only when otherLevel has a higher one, and only below a damage line:
// when the damage and the chance are the same at both levels, nothing is added.
void DamageAttribute_Physical::AddComparison(DescriptionLines& /*baseLines*/, DescriptionLines& modifierLines,
                                             DescriptionLines& /*bonusLines*/, uint32_t level,
                                             uint32_t otherLevel) const {
    std::wstring text;
    DescribeComparison(text, level, otherLevel);
    if (text.empty()) {
        return;
    }
    modifierLines.push_back(std::move(text));
    if (GetPierceRatio(otherLevel) > GetPierceRatio(level)) {
        modifierLines.push_back(Text("DamageBasePierceRatio", GetPierceRatio(otherLevel)));
    }
}

void DamageAttribute_Physical::ScaleValues(float percent) {
    if (percent == 0.0f) {
        return;
    }
    for (PhysicalRange& range : values_) {
        range.min = ScaleValue(range.min, percent);
    }
}

// The random numbers go through the entries first, minimum before width, and then through the
// pierce ratios. The width becomes a whole number again, so the fraction that jitter gives it is
// not kept.
void DamageAttribute_Physical::JitterValues(RandomUniform* random, float percent) {
    percent = JitterPercent(random, percent);
    if (!(percent > 0.0f)) {
        return;
    }
    for (PhysicalRange& range : values_) {
        range.min = JitterValue(*random, range.min, percent);
        range.range = SaturatingCast<uint32_t>(JitterValue(*random, static_cast<float>(range.range), percent));
    }
    JitterList(pierceRatios_, *random, percent);
}

// The chance weights the damage but not the pierce ratio. A ratio above 0 is enough to be counted,
// even without damage.
void DamageAttribute_Physical::AddCost(CostInfo_DamageAttributes& cost) const {
    const float average = Average(GetMin(1), GetMax(1)) * CostWeight();
    const float pierceRatio = GetPierceRatio(1);
    if (average > 0.0f || pierceRatio > 0.0f) {
        cost.avgPierceRatio += pierceRatio;
        cost.avgBonus += average;
        ++cost.count;
    }
}

} // namespace GAME
