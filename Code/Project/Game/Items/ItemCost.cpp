/*
 * Answers the item equations' questions about a cost record, counts its attributes, dumps it to
 * the log and turns an equation's result into a whole cost. A constant table pairs each equation
 * name with a small reader function, so a lookup is a search for the name followed by one call on
 * the record. A second list holds names that are known but read as 0. The total count is itself a
 * table row, which makes it readable by equations as well as by the dump. The rounding functions
 * at the end work on plain numbers and touch no record.
 */
#include "Game/Items/ItemCost.h"

#include "Utility/Log.h"
#include "Utility/Math/Scalar.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

namespace GAME {

namespace {

/// One equation variable: its name and where its value lives in the records.
struct CostVariable {
    // Compared exactly, including case. The view does not own its text, so a row needs a name that
    // outlives the table, as the string literals below do.
    std::string_view name;
    // A plain function pointer, so the generated field readers and the captureless lambda of the
    // last row fit the same member.
    float (*read)(const ItemCostInfo&);
};

// Both member pointers are template arguments, so every pair of record and field yields its own
// function with the signature that CostVariable::read expects.
template <auto Record, auto Field>
float FieldOf(const ItemCostInfo& info) {
    // The first member pointer picks the sub-record inside the cost info, the second the field
    // inside that sub-record. The cast lets integer counts and float strengths share one return
    // type; a count of 3 reads as 3.0.
    return static_cast<float>((info.*Record).*Field);
}

// The record's type has to be given beside its member name because a pointer to a field is written
// with the class that declares it. A wrong pairing of the two does not compile.
#define GAME_COST_FIELD(name, record, type, field)                                                                     \
    CostVariable {                                                                                                     \
        name, &FieldOf<&ItemCostInfo::record, &type::field>                                                            \
    }

// The array size is deduced from the rows, so adding a variable takes one new row and no count to
// adjust. Deduction needs all rows to have the same type, which is why the lambda row also spells
// out CostVariable. The quoted name is what equations use and may differ from the field:
// "skillAugmentLevel" reads levelSum.
const std::array kCostVariables = {
    GAME_COST_FIELD("charPrimaryAtt", character, CostInfo_CharAttributes, charPrimaryAtt),
    GAME_COST_FIELD("charPrimaryAttCount", character, CostInfo_CharAttributes, charPrimaryAttCount),
    GAME_COST_FIELD("charSecondaryAtt", character, CostInfo_CharAttributes, charSecondaryAtt),
    GAME_COST_FIELD("charSecondaryAttCount", character, CostInfo_CharAttributes, charSecondaryAttCount),
    GAME_COST_FIELD("charBonus", character, CostInfo_CharAttributes, charBonus),
    GAME_COST_FIELD("charBonusCount", character, CostInfo_CharAttributes, charBonusCount),
    GAME_COST_FIELD("charPrimaryMod", character, CostInfo_CharAttributes, charPrimaryMod),
    GAME_COST_FIELD("charPrimaryModCount", character, CostInfo_CharAttributes, charPrimaryModCount),
    GAME_COST_FIELD("charSecondaryMod", character, CostInfo_CharAttributes, charSecondaryMod),
    GAME_COST_FIELD("charSecondaryModCount", character, CostInfo_CharAttributes, charSecondaryModCount),
    GAME_COST_FIELD("charBonusMod", character, CostInfo_CharAttributes, charBonusMod),
    GAME_COST_FIELD("charBonusModCount", character, CostInfo_CharAttributes, charBonusModCount),
    GAME_COST_FIELD("charAttackSpeed", character, CostInfo_CharAttributes, charAttackSpeed),
    GAME_COST_FIELD("charAttackSpeedCount", character, CostInfo_CharAttributes, charAttackSpeedCount),
    GAME_COST_FIELD("charOtherSpeed", character, CostInfo_CharAttributes, charOtherSpeed),
    GAME_COST_FIELD("charOtherSpeedCount", character, CostInfo_CharAttributes, charOtherSpeedCount),
    GAME_COST_FIELD("charAttackSpeedMod", character, CostInfo_CharAttributes, charAttackSpeedMod),
    GAME_COST_FIELD("charAttackSpeedModCount", character, CostInfo_CharAttributes, charAttackSpeedModCount),
    GAME_COST_FIELD("charOtherSpeedMod", character, CostInfo_CharAttributes, charOtherSpeedMod),
    GAME_COST_FIELD("charOtherSpeedModCount", character, CostInfo_CharAttributes, charOtherSpeedModCount),
    GAME_COST_FIELD("skillAttrBase", skill, CostInfo_SkillAttributes, skillAttrBase),
    GAME_COST_FIELD("skillAttrBonus", skill, CostInfo_SkillAttributes, skillAttrBonus),
    GAME_COST_FIELD("skillAttrModifier", skill, CostInfo_SkillAttributes, skillAttrModifier),
    GAME_COST_FIELD("skillAttrBonusCount", skill, CostInfo_SkillAttributes, skillAttrBonusCount),
    GAME_COST_FIELD("defenseAttrArmor", defense, CostInfo_DefenseAttributes, armor),
    GAME_COST_FIELD("defenseAttrBase", defense, CostInfo_DefenseAttributes, base),
    GAME_COST_FIELD("defenseAttrBaseDuration", defense, CostInfo_DefenseAttributes, baseDuration),
    GAME_COST_FIELD("defenseAttrMod", defense, CostInfo_DefenseAttributes, mod),
    GAME_COST_FIELD("defenseAttrModDuration", defense, CostInfo_DefenseAttributes, modDuration),
    GAME_COST_FIELD("defenseAttrCount", defense, CostInfo_DefenseAttributes, count),
    GAME_COST_FIELD("damageAvgBase", damage, CostInfo_DamageAttributes, avgBase),
    GAME_COST_FIELD("damageAvgPierceRatio", damage, CostInfo_DamageAttributes, avgPierceRatio),
    GAME_COST_FIELD("damageAvgBonus", damage, CostInfo_DamageAttributes, avgBonus),
    GAME_COST_FIELD("damageAvgOverTime", damage, CostInfo_DamageAttributes, avgOverTime),
    GAME_COST_FIELD("damageMod", damage, CostInfo_DamageAttributes, mod),
    GAME_COST_FIELD("damageModDur", damage, CostInfo_DamageAttributes, modDur),
    GAME_COST_FIELD("damageCount", damage, CostInfo_DamageAttributes, count),
    GAME_COST_FIELD("retaliationAvgBonus", retaliation, CostInfo_RetaliationAttributes, avgBonus),
    GAME_COST_FIELD("retaliationAvgOverTime", retaliation, CostInfo_RetaliationAttributes, avgOverTime),
    GAME_COST_FIELD("retaliationMod", retaliation, CostInfo_RetaliationAttributes, mod),
    GAME_COST_FIELD("retaliationModDur", retaliation, CostInfo_RetaliationAttributes, modDur),
    GAME_COST_FIELD("retaliationCount", retaliation, CostInfo_RetaliationAttributes, count),
    GAME_COST_FIELD("skillAugmentLevel", augment, CostInfo_SkillAugment, levelSum),
    GAME_COST_FIELD("skillAugmentCount", augment, CostInfo_SkillAugment, count),
    GAME_COST_FIELD("shieldBlockChance", shield, CostInfo_Shield, blockChance),
    GAME_COST_FIELD("shieldBlockDefense", shield, CostInfo_Shield, blockDefense),
    GAME_COST_FIELD("shieldBlockAbsorption", shield, CostInfo_Shield, blockAbsorption),
    GAME_COST_FIELD("shieldBlockRecoveryTime", shield, CostInfo_Shield, blockRecoveryTime),
    CostVariable{"totalAttCount", [](const ItemCostInfo& info) { return info.GetTotalAttributeCount(); }},
};

#undef GAME_COST_FIELD

/// Names the equations may read that stand for nothing the item carries.
constexpr std::array<std::string_view, 5> kZeroVariables = {"charAttrBase", "charAttrBonus", "charAttrModifier",
                                                            "charAttrSpeed", "charAttrBonusCount"};

/// One dump line printed when its value is not 0.
template <class Value>
void DumpField(const char* format, Value value) {
    // Value{} is zero of the argument's own type, so one template serves the float strengths and
    // the integer counts.
    if (value != Value{}) {
        Log(LogLevel::Information, format, value);
    }
}

// Either number being non-zero prints both, so a strength that sums to 0 over two attributes still
// shows up with its count of 2.
void DumpPair(const char* format, float value, int32_t count) {
    if (value != 0.0f || count != 0) {
        Log(LogLevel::Information, format, value, count);
    }
}

} // namespace

// Takes the first row whose name matches, so names in the table must stay unique. When the result
// is false, value is left as the caller had it.
bool ItemCostInfo::GetVariable(std::string_view name, float& value) const {
    for (const CostVariable& variable : kCostVariables) {
        if (variable.name == name) {
            value = variable.read(*this);
            return true;
        }
    }
    // These names succeed with 0 instead of failing, so a caller can tell them from a name that is
    // not known at all.
    for (std::string_view zero : kZeroVariables) {
        if (zero == name) {
            value = 0.0f;
            return true;
        }
    }
    return false;
}

float ItemCostInfo::GetTotalAttributeCount() const {
    const CostInfo_CharAttributes& c = character;
    // The first operand is widened to 64 bits and the sum runs left to right, so every addition is
    // done in 64 bits. That keeps large counts from overflowing and lets the unsigned augment
    // count join without changing its value. Counts of 2, 1 and 3 with the rest at 0 give 6. The
    // shield record has no count and adds nothing.
    const int64_t sum = int64_t{c.charPrimaryAttCount} + c.charSecondaryAttCount + c.charBonusCount +
                        c.charPrimaryModCount + c.charSecondaryModCount + c.charBonusModCount + c.charAttackSpeedCount +
                        c.charOtherSpeedCount + c.charAttackSpeedModCount + c.charOtherSpeedModCount +
                        skill.skillAttrBonusCount + defense.count + damage.count + retaliation.count + augment.count;
    return 0.0f + static_cast<float>(sum);
}

// Assigning an empty record brings back its defaults. The shield values come from loading and not
// from the rebuild, so clearing them here would leave the shield variables reading 0 afterwards.
void ItemCostInfo::ClearStoreRecords() {
    character = {};
    skill = {};
    defense = {};
    damage = {};
    retaliation = {};
    augment = {};
}

// Section titles are printed unconditionally while zero values are dropped, so a title with
// nothing beneath it means that family is empty.
void ItemCostInfo::Dump() const {
    const CostInfo_CharAttributes& c = character;
    Log(LogLevel::Information, "Character Cost Attributes");
    DumpPair("   primaryAtt     (%f)   primaryAttCount       (%d)", c.charPrimaryAtt, c.charPrimaryAttCount);
    DumpPair("   secondaryAtt   (%f)   secondaryAttCount     (%d)", c.charSecondaryAtt, c.charSecondaryAttCount);
    DumpPair("   bonus          (%f)   bonusCount            (%d)", c.charBonus, c.charBonusCount);
    DumpPair("   primaryMod     (%f)   primaryModCount       (%d)", c.charPrimaryMod, c.charPrimaryModCount);
    DumpPair("   secondaryMod   (%f)   secondaryModCount     (%d)", c.charSecondaryMod, c.charSecondaryModCount);
    DumpPair("   bonusMod       (%f)   bonusModCount         (%d)", c.charBonusMod, c.charBonusModCount);
    DumpPair("   attackSpeed    (%f)   attackSpeedCount      (%d)", c.charAttackSpeed, c.charAttackSpeedCount);
    DumpPair("   otherSpeed     (%f)   otherSpeedCount       (%d)", c.charOtherSpeed, c.charOtherSpeedCount);
    DumpPair("   attackSpeedMod (%f)   attackSpeedModCount   (%d)", c.charAttackSpeedMod, c.charAttackSpeedModCount);
    DumpPair("   otherSpeedMod  (%f)   otherSpeedModCount    (%d)", c.charOtherSpeedMod, c.charOtherSpeedModCount);

    Log(LogLevel::Information, "Skill Cost Attributes");
    DumpField("   base        = %f", skill.skillAttrBase);
    DumpField("   bonus       = %f", skill.skillAttrBonus);
    DumpField("   modifier    = %f", skill.skillAttrModifier);
    DumpField("   bonusCount  = %d", skill.skillAttrBonusCount);

    Log(LogLevel::Information, "Defense Cost Attributes");
    DumpField("   armor           = %f", defense.armor);
    DumpField("   base            = %f", defense.base);
    DumpField("   baseDuration    = %f", defense.baseDuration);
    DumpField("   mod             = %f", defense.mod);
    DumpField("   modDuration     = %f", defense.modDuration);
    DumpField("   count           = %d", defense.count);

    Log(LogLevel::Information, "Damage Cost Attributes");
    // Two floats share this line, which DumpPair cannot print because its second value is an
    // integer. As there, one non-zero value is enough to show both.
    if (damage.avgBase != 0.0f || damage.avgPierceRatio != 0.0f) {
        Log(LogLevel::Information, "   avgBase (%f)  avgPierceRatio (%f)", damage.avgBase, damage.avgPierceRatio);
    }
    DumpField("   avgBonus        = %f", damage.avgBonus);
    DumpField("   avgOverTime     = %f", damage.avgOverTime);
    DumpField("   mod             = %f", damage.mod);
    DumpField("   modDur          = %f", damage.modDur);
    DumpField("   count           = %d", damage.count);

    Log(LogLevel::Information, "Retaliation Cost Attributes");
    DumpField("   avgBonus        = %f", retaliation.avgBonus);
    DumpField("   avgOverTime     = %f", retaliation.avgOverTime);
    DumpField("   mod             = %f", retaliation.mod);
    DumpField("   modDur          = %f", retaliation.modDur);
    DumpField("   count           = %d", retaliation.count);

    Log(LogLevel::Information, "Augments Cost Attributes");
    DumpField("   augmentLevel    = %d", augment.levelSum);
    DumpField("   augmentCount    = %d", augment.count);

    Log(LogLevel::Information, "Shield Cost Attributes");
    DumpField("   blockChance         = %f", shield.blockChance);
    DumpField("   blockDefense        = %f", shield.blockDefense);
    DumpField("   blockAbsorption     = %f", shield.blockAbsorption);
    DumpField("   blockRecoveryTime   = %f", shield.blockRecoveryTime);

    // Printed even at 0, so the dump ends with the same figure that equations read as
    // "totalAttCount".
    Log(LogLevel::Information, "Total Attr Count %f", GetTotalAttributeCount());
}

uint32_t RoundItemValue(float value) {
    // The widest cost a signed 32-bit field downstream can hold; a plain conversion of a
    // negative or oversized value would wrap.
    constexpr float kMaxCost = 2147483647.0f;
    // Has to come before the range tests: every ordered comparison with not-a-number is false, so
    // it would pass both of them and reach the conversion.
    if (std::isnan(value)) {
        return 0;
    }
    // Adding a half before the fraction is cut off rounds to the nearest whole number: 12.4
    // becomes 12.9 and gives 12, 12.5 becomes 13.0 and gives 13. A value of -0.3 becomes 0.2,
    // passes the next test and is still cut to 0.
    const float rounded = value + 0.5f;
    if (rounded <= 0.0f) {
        return 0;
    }
    // A float cannot hold 2147483647 exactly, so the constant is really 2147483648. The test
    // therefore has to include equality, and the integer limit is returned instead of a converted
    // constant. Positive infinity ends here too.
    if (rounded >= kMaxCost) {
        return static_cast<uint32_t>(std::numeric_limits<int32_t>::max());
    }
    // At this point the value is above 0 and below 2147483648, so it fits a signed 32-bit integer
    // and the step to unsigned cannot wrap.
    return static_cast<uint32_t>(SaturatingCast<int32_t>(rounded));
}

// With a value of 200 and 15 percent the sum is 200 + 200 x 0.01 x 15 = 230, which rounds to 230;
// at -100 percent it comes to 0. An infinite value with 0 percent gives the largest cost, whereas
// multiplying infinity by 0 would give not-a-number and so a cost of 0.
uint32_t RoundItemCost(float equationValue, float percent) {
    // Without an adjustment the value stands as it is (an infinite one is not made NaN).
    return RoundItemValue(percent == 0.0f ? equationValue : equationValue + equationValue * 0.01f * percent);
}

} // namespace GAME
