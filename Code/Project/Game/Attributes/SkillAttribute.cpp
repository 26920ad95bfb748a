/*
 * Builds one static table of kinds and lets it drive the loading, rolling, describing and pricing
 * of attributes. A store's Load goes through LoadKinds, which fills an attribute per row from the
 * item, prefix and suffix records and keeps it only if it holds something. Apply then rolls each
 * kept attribute with the accumulator's generator and adds the result to the base or percent sum
 * at the index of its statistic, and GetValue combines the two. The store's own generator is a
 * separate one, used for jitter and not for chances.
 */
#include "Game/Attributes/SkillAttribute.h"

#include "Engine/Records/LoadTable.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Attributes/AttributeValues.h"
#include "Game/Attributes/CharAttribute.h"

#include <algorithm>
#include <cmath>

namespace GAME {

namespace {

// Row order matters: LoadKinds creates attributes in this order and Apply walks them in it, both
// drawing from generators, so moving a row changes which numbers each kind gets.
std::vector<SkillAttributeKindRow> BuildRows() {
    struct KindSource {
        std::string_view name;
        SkillStat stat;
        bool isModifier;
        const char* key;
    };
    constexpr KindSource kSources[] = {
        {"SkillAttributeVal_CooldownReduction", SkillStat::CooldownReduction, false, "skillCooldownReduction"},
        {"SkillAttributeVal_ManaCostReduction", SkillStat::ManaCostReduction, false, "skillManaCostReduction"},
        {"SkillAttributeVal_ProjectileSpeedModifier", SkillStat::ProjectileSpeedModifier, false,
         "skillProjectileSpeedModifier"},
        {"SkillAttributeMod_CooldownReduction", SkillStat::CooldownReduction, true, "skillCooldownReductionModifier"},
        {"SkillAttributeMod_ManaCostReduction", SkillStat::ManaCostReduction, true, "skillManaCostReductionModifier"},
    };
    std::vector<SkillAttributeKindRow> rows;
    for (const KindSource& source : kSources) {
        SkillAttributeKindRow row;
        row.name = source.name;
        row.stat = source.stat;
        row.isModifier = source.isModifier;
        row.recordKey = source.key;
        // The other two names derive from the record key: "skillManaCostReduction" gives the
        // chance key "skillManaCostReductionChance" and the text tag "SkillManaCostReduction".
        row.chanceKey = row.recordKey + "Chance";
        row.textTag = row.recordKey;
        row.textTag[0] = 'S';
        rows.push_back(std::move(row));
    }
    return rows;
}

// Each attribute keeps a plain pointer to its row, so the table must not grow or move once the
// first call has built it.
const std::vector<SkillAttributeKindRow>& Rows() {
    static const std::vector<SkillAttributeKindRow> rows = BuildRows();
    return rows;
}

} // namespace

std::span<const SkillAttributeKindRow> SkillAttributeKindRows() {
    return Rows();
}

// The absolute value lets a positive percentage raise the result whatever the sign of the base: 20
// with 50 percent gives 30, and -20 gives -10 rather than -30. The index is not checked and must
// lie below kSkillStatCount.
float SkillAttributeAccumulator::GetValue(int32_t index) const {
    return base_[index] + std::abs(base_[index]) * percent_[index] * 0.01f;
}

// The generator is not reseeded, so rolls after a clear continue its sequence.
void SkillAttributeAccumulator::Clear() {
    base_.fill(0.0f);
    percent_.fill(0.0f);
    rolledByChance_ = false;
}

void SkillAttribute::Load(const LoadTable& record) {
    record.GetFloatArray(kind_->recordKey, values_);
    record.GetFloatArray(kind_->chanceKey, chances_);
    // IsPresent asks only whether values_ is empty, so what remains after this call decides if a
    // record without affix values keeps the attribute. Chances alone do not count.
    DropLoneZero(values_);
}

void SkillAttribute::LoadPrefix(const LoadTable& record, RandomUniform* random) {
    prefixValue_ = LoadAffixValue(record, kind_->recordKey, random);
    // A missing chance reads as 0, which GetRolledValue takes as "applies every time", not as
    // "never applies".
    prefixChance_ = record.GetFloat(kind_->chanceKey, 0.0f);
}

void SkillAttribute::LoadSuffix(const LoadTable& record, RandomUniform* random) {
    suffixValue_ = LoadAffixValue(record, kind_->recordKey, random);
    suffixChance_ = record.GetFloat(kind_->chanceKey, 0.0f);
}

float SkillAttribute::GetRolledValue(RandomUniform& random, uint32_t level) const {
    const float chance = LevelValue(chances_, level);
    float value = 0.0f;
    // Drawn before the test, so a level of 0 or an absent chance still uses its number; skipping
    // it would shift the later rolls of the same generator.
    const float x1 = random.RandomFloat(0.0f, 100.0f);
    // With a chance of 30, a draw of 30 adds the value and 30.5 does not. Level 0 leaves out the
    // level's value but not the prefix and suffix.
    if (level != 0 && !(chance != 0.0f && x1 > chance)) {
        value += LevelValue(values_, level);
    }
    const float x2 = random.RandomFloat(0.0f, 100.0f);
    // Each part has its own roll: with a level value of 10, a prefix of 5 and a suffix of 3,
    // failing only here gives 13.
    if (!(prefixChance_ != 0.0f && x2 > prefixChance_)) {
        value += prefixValue_;
    }
    const float x3 = random.RandomFloat(0.0f, 100.0f);
    if (!(suffixChance_ != 0.0f && x3 > suffixChance_)) {
        value += suffixValue_;
    }
    return value;
}

// Any non-zero chance counts, even 100 or one whose value is 0, so true means that the roll may
// vary, not that it does.
bool SkillAttribute::AppliesByChance(uint32_t level) const {
    return (level != 0 && LevelValue(chances_, level) != 0.0f) || prefixChance_ != 0.0f || suffixChance_ != 0.0f;
}

void SkillAttribute::Apply(SkillAttributeAccumulator& accumulator, uint32_t level) const {
    // Noted whether or not the roll succeeds, since a failed roll is also just one possible
    // outcome in the sums.
    if (AppliesByChance(level)) {
        accumulator.NoteChance();
    }
    const float value = GetRolledValue(accumulator.GetRandom(), level);
    if (kind_->isModifier) {
        // Percentages have their own sum, taken of the whole base in GetValue, so they also count
        // for base values added later.
        accumulator.AddPercent(GetType(), value);
    } else {
        accumulator.AddBase(GetType(), value);
    }
}

std::wstring SkillAttribute::BuildLine(float chance, float value) const {
    LocalizationManager& texts = LocalizationManager::Instance();
    std::wstring line;
    // A chance of 0 means unconditional, so the line then carries no chance text.
    if (chance > 0.0f) {
        line += texts.Format("ChanceOfTag", static_cast<double>(chance));
    }
    line += texts.Format(kind_->textTag, static_cast<double>(value));
    return line;
}

// Only what is above 0 is shown, although Apply also adds negative values.
void SkillAttribute::AddDescription(uint32_t level, DescriptionLines& lines) const {
    if (level != 0 && !values_.empty()) {
        const float value = LevelValue(values_, level);
        if (value > 0.0f) {
            lines.push_back(BuildLine(LevelValue(chances_, level), value));
        }
    }
    if (prefixValue_ > 0.0f) {
        lines.push_back(BuildLine(prefixChance_, prefixValue_));
    }
    if (suffixValue_ > 0.0f) {
        lines.push_back(BuildLine(suffixChance_, suffixValue_));
    }
}

// Prefix and suffix are left out because they do not depend on the level. The line shows the other
// level alone: 10 against 12 gives a line with 12.
void SkillAttribute::AddComparison(uint32_t level, uint32_t otherLevel, DescriptionLines& lines) const {
    const float a = LevelValue(values_, level);
    const float b = LevelValue(values_, otherLevel);
    const float ca = LevelValue(chances_, level);
    const float cb = LevelValue(chances_, otherLevel);
    if (a == b && ca == cb) {
        return;
    }
    lines.push_back(BuildLine(cb, b));
}

// Covers the level values only; prefix and suffix receive the generator when they are loaded.
void SkillAttribute::JitterValues(RandomUniform* random, float percent) {
    if (random == nullptr || !(percent > 0.0f)) {
        return;
    }
    const float factor = std::min(percent, kMaxJitterPercent) * 0.01f;
    for (float& value : values_) {
        // Zero entries stay 0 and are not passed to the generator.
        if (value != 0.0f) {
            value = JitterWhole(*random, value, factor);
        }
    }
}

// The added part is cut toward zero, so whole values stay whole: 15 at 10 percent gains 1.5, cut
// to 1, and becomes 16, while 5 gains 0.5 and stays 5. Chances are not scaled, and repeated calls
// compound.
void SkillAttribute::ScaleValues(float percent) {
    if (percent == 0.0f) {
        return;
    }
    // Skill values scale as v x percentage x 0.01, in that order.
    const auto scale = [percent](float value) { return value + std::trunc(value * percent * 0.01f); };
    for (float& value : values_) {
        value = scale(value);
    }
    prefixValue_ = scale(prefixValue_);
    suffixValue_ = scale(suffixValue_);
}

void SkillAttribute::AddCost(CostInfo_SkillAttributes& cost) const {
    // The price rests on the first entry, whatever the level, and a chance does not lower it.
    const float first = values_.empty() ? 0.0f : values_.front();
    if (kind_->isModifier) {
        cost.skillAttrModifier += first;
    } else {
        cost.skillAttrBase += first - prefixValue_ - suffixValue_;
        if (prefixValue_ > 0.0f) {
            cost.skillAttrBonus += prefixValue_;
        }
        if (suffixValue_ > 0.0f) {
            cost.skillAttrBonus += suffixValue_;
        }
    }
    // Counted for both sorts of kind, though a modifier kind adds no affix amount to the bonus
    // sum.
    cost.skillAttrBonusCount += (prefixValue_ > 0.0f ? 1 : 0) + (suffixValue_ > 0.0f ? 1 : 0);
}

void SkillAttributeStore::AddDescription(DescriptionLines& lines, uint32_t level) const {
    for (const auto& attribute : attributes_) {
        attribute->AddDescription(level, lines);
    }
}

void SkillAttributeStore::AddComparison(DescriptionLines& lines, uint32_t level, uint32_t otherLevel) const {
    for (const auto& attribute : attributes_) {
        attribute->AddComparison(level, otherLevel, lines);
    }
}

void SkillAttributeStore::Add(std::unique_ptr<SkillAttribute> attribute) {
    // Null is dropped here so that the loops over the store can dereference every entry.
    if (attribute) {
        attributes_.push_back(std::move(attribute));
    }
}

// Each attribute makes three draws, so a store of two advances the accumulator's generator by six.
void SkillAttributeStore::Apply(SkillAttributeAccumulator& accumulator, uint32_t level) const {
    for (const auto& attribute : attributes_) {
        attribute->Apply(accumulator, level);
    }
}

void SkillAttributeStore::JitterValues(float percent) {
    if (random_ == nullptr || !(percent > 0.0f)) {
        return;
    }
    for (const auto& attribute : attributes_) {
        attribute->JitterValues(random_, percent);
    }
}

void SkillAttributeStore::ScaleValues(float percent) {
    for (const auto& attribute : attributes_) {
        attribute->ScaleValues(percent);
    }
}

void SkillAttributeStore::AddCost(CostInfo_SkillAttributes& cost) const {
    for (const auto& attribute : attributes_) {
        attribute->AddCost(cost);
    }
}

void SkillAttributeStore::LoadKinds(const LoadTable& record, const LoadTable* prefixRecord,
                                    const LoadTable* suffixRecord) {
    // Loading again replaces the old attributes instead of stacking on them.
    attributes_.clear();
    for (const SkillAttributeKindRow& kind : Rows()) {
        auto attribute = std::make_unique<SkillAttribute>(kind);
        attribute->Load(record);
        if (prefixRecord != nullptr) {
            attribute->LoadPrefix(*prefixRecord, GetRandom());
        }
        if (suffixRecord != nullptr) {
            attribute->LoadSuffix(*suffixRecord, GetRandom());
        }
        // Tested after the affixes are read, so a kind found only on the prefix or suffix is kept
        // too.
        if (attribute->IsPresent()) {
            Add(std::move(attribute));
        }
    }
}

void SkillAttributeStore_Equipment::Load(const LoadTable& record, const LoadTable* prefixRecord,
                                         const LoadTable* suffixRecord) {
    LoadKinds(record, prefixRecord, suffixRecord);
}

// With no affix records, prefix and suffix stay 0, so at level 0 a skill's loaded attributes add
// nothing.
void SkillAttributeStore_Skill::Load(const LoadTable& record) {
    LoadKinds(record, nullptr, nullptr);
}

} // namespace GAME
