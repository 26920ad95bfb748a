// The texts a skill gives about itself for the skill pane, the hot slots and item rollovers.
#include "Engine/Text/LocalizationManager.h"
#include "Game/Attributes/CharAttributeStore.h"
#include "Game/Attributes/DamageAttributeStore.h"
#include "Game/Attributes/DefenseAttributeStore.h"
#include "Game/Attributes/SkillAttribute.h"
#include "Game/Characters/Monster.h"
#include "Game/Combat/RacialBonus.h"
#include "Game/Rules/DescriptionLine.h"
#include "Game/Skills/Skill.h"
#include "Game/Skills/SkillProfile.h"
#include "Game/Skills/SkillProfileModifiers.h"

namespace GAME {

namespace {

template <class... Args>
std::wstring Text(std::string_view tag, const Args&... args) {
    return LocalizationManager::Instance().Format(tag, args...);
}

template <class... Args>
void AddLine(DescriptionLineList& lines, int32_t style, std::string_view tag, const Args&... args) {
    lines.emplace_back(style, Text(tag, args...), false);
}

void AppendAll(DescriptionLineList& lines, const DescriptionLines& texts, int32_t style) {
    for (const std::wstring& text : texts) {
        lines.emplace_back(style, text, false);
    }
}

/// The pet lines of a spawn template: how long the pet lives, when it does not live for good.
void AddPetLines(const SkillProfile& profile, int32_t level, int32_t style, const Character* spawnTemplate,
                 DescriptionLineList& lines) {
    if (spawnTemplate == nullptr) {
        return;
    }
    if (const int32_t timeToLive = profile.GetSpawnObjectsTimeToLive(level); timeToLive > 0) {
        AddLine(lines, style, "tagSkillPetTimeToLive", static_cast<float>(timeToLive) * 0.001f);
    }
    if (spawnTemplate->IsA<Monster>()) {
        static_cast<const Monster*>(spawnTemplate)->AppendRolloverText(style, lines);
    }
}

/// Which store lists a description shows: the item rollover leaves out the skill-attribute store.
enum class StoreLines { Pane, ItemRollover };

/// The stores' lines for a level in the fixed store order, each list in the style.
void AddStoreLines(const SkillProfile& profile, uint32_t level, int32_t style, StoreLines which,
                   DescriptionLineList& lines) {
    DescriptionLines base;
    DescriptionLines modifiers;
    DescriptionLines bonus;
    profile.GetDamageAttributeStore().AddDescription(base, modifiers, bonus, level);
    AppendAll(lines, base, style);
    AppendAll(lines, modifiers, style);
    AppendAll(lines, bonus, style);
    DescriptionLines charBase;
    DescriptionLines charLines;
    profile.GetCharAttributeStore().AddDescription(charBase, charLines, level);
    AppendAll(lines, charBase, style);
    AppendAll(lines, charLines, style);
    DescriptionLines penaltyBase;
    DescriptionLines penaltyLines;
    profile.GetCharAttributePenaltyStore().AddDescription(penaltyBase, penaltyLines, level);
    AppendAll(lines, penaltyBase, style);
    AppendAll(lines, penaltyLines, style);
    if (which == StoreLines::Pane) {
        DescriptionLines skillLines;
        profile.GetSkillAttributeStore().AddDescription(skillLines, level);
        AppendAll(lines, skillLines, style);
    }
    DescriptionLines retaliationBase;
    DescriptionLines retaliationModifiers;
    DescriptionLines retaliationBonus;
    profile.GetRetaliationAttributeStore().AddDescription(retaliationBase, retaliationModifiers, retaliationBonus,
                                                          level);
    AppendAll(lines, retaliationBase, style);
    AppendAll(lines, retaliationModifiers, style);
    AppendAll(lines, retaliationBonus, style);
    DescriptionLines defenseBase;
    DescriptionLines defenseBonus;
    profile.GetDefenseAttributeStore().AddDescription(defenseBase, defenseBonus, level);
    AppendAll(lines, defenseBase, style);
    AppendAll(lines, defenseBonus, style);
    profile.GetRacialBonus().AppendDescription(level, style, lines);
}

void AddStoreDifferenceLines(const SkillProfile& profile, uint32_t level, uint32_t next, DescriptionLineList& lines) {
    const int32_t style = SkillTextStyle::kNextLevel;
    DescriptionLines base;
    DescriptionLines modifiers;
    DescriptionLines bonus;
    profile.GetDamageAttributeStore().AddComparison(base, modifiers, bonus, level, next);
    AppendAll(lines, base, style);
    AppendAll(lines, modifiers, style);
    AppendAll(lines, bonus, style);
    DescriptionLines charBase;
    DescriptionLines charLines;
    profile.GetCharAttributeStore().AddComparison(charBase, charLines, level, next);
    AppendAll(lines, charBase, style);
    AppendAll(lines, charLines, style);
    DescriptionLines penaltyBase;
    DescriptionLines penaltyLines;
    profile.GetCharAttributePenaltyStore().AddComparison(penaltyBase, penaltyLines, level, next);
    AppendAll(lines, penaltyBase, style);
    AppendAll(lines, penaltyLines, style);
    DescriptionLines skillLines;
    profile.GetSkillAttributeStore().AddComparison(skillLines, level, next);
    AppendAll(lines, skillLines, style);
    DescriptionLines retaliationBase;
    DescriptionLines retaliationModifiers;
    DescriptionLines retaliationBonus;
    profile.GetRetaliationAttributeStore().AddComparison(retaliationBase, retaliationModifiers, retaliationBonus, level,
                                                         next);
    AppendAll(lines, retaliationBase, style);
    AppendAll(lines, retaliationModifiers, style);
    AppendAll(lines, retaliationBonus, style);
    DescriptionLines defenseBase;
    DescriptionLines defenseBonus;
    profile.GetDefenseAttributeStore().AddComparison(defenseBase, defenseBonus, level, next);
    AppendAll(lines, defenseBase, style);
    AppendAll(lines, defenseBonus, style);
    profile.GetRacialBonus().AppendDescriptionChange(level, next, style, lines);
}

uint32_t Unsigned(int32_t level) {
    return level > 0 ? static_cast<uint32_t>(level) : 0;
}

} // namespace

void Skill::AddDisplayNameLine(int32_t style, DescriptionLineList& lines) const {
    AddLine(lines, style, "SimpleStringFormat", GetDisplayNameTag());
}

std::wstring Skill::GetDisplayName() const {
    std::wstring name = Text("SimpleStringFormat", GetDisplayNameTag());
    if (isItemSkill_) {
        name += Text("tagItemSkillShort");
    }
    return name;
}

void Skill::AddTitleLines(DescriptionLineList& lines) const {
    std::wstring title = Text("SimpleStringFormat", GetDisplayNameTag());
    if (isItemSkill_) {
        title += Text("tagItemSkill");
    }
    lines.emplace_back(SkillTextStyle::kTitle, title, false);
    if (GetLevel() == 0) {
        lines.emplace_back(SkillTextStyle::kDescription, Text("SimpleStringFormat", GetProfile().GetBaseDescription()),
                           true);
    }
}

void Skill::AddNameLine(int32_t style, DescriptionLineList& lines) const {
    AddLine(lines, style, "SimpleStringFormat", GetDisplayNameTag());
}

void Skill::AddCurrentLevelLines(DescriptionLineList& lines) const {
    const int32_t level = GetSkillLevel();
    if (level == 0) {
        return;
    }
    AddLine(lines, SkillTextStyle::kLevelHeading, "tagCurrentLevel", level);
    AddLevelValueLines(SkillTextStyle::kCurrentLevel, lines);
    AddModifierLines(SkillTextStyle::kCurrentLevel, lines);
    AddStoreLines(GetProfile(), Unsigned(level), SkillTextStyle::kCurrentLevel, StoreLines::Pane, lines);
}

void Skill::AddNextLevelLines(DescriptionLineList& lines) const {
    const int32_t level = GetSkillLevel();
    const int32_t next = level + 1;
    AddLine(lines, SkillTextStyle::kLevelHeading, "tagNextLevel", next);
    AddNextLevelValueLines(lines);
    AddNextModifierLines(lines);
    AddStoreDifferenceLines(GetProfile(), Unsigned(level), Unsigned(next), lines);
}

void Skill::AddLevelValueLines(int32_t style, DescriptionLineList& lines) const {
    const int32_t level = GetSkillLevel();
    if (level == 0) {
        return;
    }
    const SkillProfile& profile = GetProfile();
    if (const int32_t charge = profile.GetChargeLevel(level); charge != 0) {
        AddLine(lines, style, "SkillIntFormat", charge, "SkillChargeMax");
    }
    if (const int32_t number = profile.GetProjectileNumber(); number >= 2) {
        AddLine(lines, style, "SkillNumProjectilesFormat", number);
    }
    if (const int32_t weight = profile.GetChanceWeight(level); weight != 0) {
        AddLine(lines, style, "SkillChanceWeight", weight);
    }
    if (const float value = profile.GetLifeMonitorPercent(level); value > 0.0f) {
        AddLine(lines, style, "LifeMonitorPercent", value);
    }
    if (const float value = profile.GetOnHitActivationChance(level); value > 0.0f) {
        AddLine(lines, style, "SkillPercentFormat", value, "SkillActivationChance");
    }
    if (const float value = profile.GetLifeBonus(level); value > 0.0f) {
        AddLine(lines, style, "SkillLifeBonus", value);
    }
    if (const float value = profile.GetManaBonus(level); value > 0.0f) {
        AddLine(lines, style, "SkillManaBonus", value);
    }
    if (const float value = profile.GetDamageAbsorption(level); value > 0.0f) {
        AddLine(lines, style, "SkillDamageAbsorption", value);
    }
    if (const float value = profile.GetDamageAbsorptionPercent(level); value > 0.0f) {
        AddLine(lines, style, "SkillDamageAbsorptionPercent", value);
    }
    if (!profile.GetDamageQualifierTags().empty()) {
        AddLine(lines, style, "tagDamageAbsorptionTitle");
        for (const std::string& tag : profile.GetDamageQualifierTags()) {
            AddLine(lines, style, "formatQualifyingDamage", tag);
        }
    }
    if (const int32_t limit = profile.GetPetLimit(level); limit >= 2) {
        AddLine(lines, style, "SkillPetLimit", limit);
    }
    AddPetLines(profile, level, style, GetSpawnTemplate(), lines);
    if (const auto enhancement = static_cast<uint32_t>(profile.GetAllSkillEnhancement(level)); enhancement != 0) {
        AddLine(lines, style, "SkillEnhancement", profile.GetAllSkillEnhancement(level));
    }
}

void Skill::AddNextLevelValueLines(DescriptionLineList& lines) const {
    const int32_t level = GetSkillLevel();
    const int32_t next = level + 1;
    if (next > GetUltimateLevel()) {
        return;
    }
    const int32_t style = SkillTextStyle::kNextLevel;
    const SkillProfile& profile = GetProfile();
    if (profile.GetChargeLevel(next) != profile.GetChargeLevel(level)) {
        AddLine(lines, style, "SkillIntFormat", profile.GetChargeLevel(next), "SkillChargeMaxMod");
    }
    if (profile.GetChanceWeight(next) != profile.GetChanceWeight(level)) {
        AddLine(lines, style, "SkillChanceWeight", profile.GetChanceWeight(next));
    }
    if (profile.GetLifeMonitorPercent(next) > profile.GetLifeMonitorPercent(level)) {
        AddLine(lines, style, "LifeMonitorPercent", profile.GetLifeMonitorPercent(next));
    }
    if (profile.GetOnHitActivationChance(next) > profile.GetOnHitActivationChance(level)) {
        AddLine(lines, style, "SkillPercentFormat", profile.GetOnHitActivationChance(next), "SkillActivationChance");
    }
    if (profile.GetLifeBonus(next) > profile.GetLifeBonus(level)) {
        AddLine(lines, style, "SkillLifeBonus", profile.GetLifeBonus(next));
    }
    if (profile.GetManaBonus(next) > profile.GetManaBonus(level)) {
        AddLine(lines, style, "SkillManaBonus", profile.GetManaBonus(next));
    }
    if (profile.GetDamageAbsorption(next) > profile.GetDamageAbsorption(level)) {
        AddLine(lines, style, "SkillDamageAbsorption", profile.GetDamageAbsorption(next));
    }
    if (profile.GetDamageAbsorptionPercent(next) > profile.GetDamageAbsorptionPercent(level)) {
        AddLine(lines, style, "SkillDamageAbsorptionPercent", profile.GetDamageAbsorptionPercent(next));
    }
    const int32_t limit = profile.GetPetLimit(level);
    const int32_t nextLimit = profile.GetPetLimit(next);
    if (nextLimit != limit && (nextLimit >= 2 || limit >= 2)) {
        AddLine(lines, style, "SkillPetLimit", nextLimit);
    }
    AddPetLines(profile, next, style, GetNextSpawnTemplate(), lines);
    if (profile.GetAllSkillEnhancement(next) != profile.GetAllSkillEnhancement(level)) {
        AddLine(lines, style, "SkillEnhancement", profile.GetAllSkillEnhancement(next));
    }
}

void Skill::AddModifierLines(int32_t style, DescriptionLineList& lines) const {
    SkillProfile_Modifiers modifiers;
    FillModifiers(modifiers);
    modifiers.AddDescriptionLines(style, lines);
    GetProfile().GetProjectileModifiers(GetSkillLevel()).AddDescriptionLines(style, lines);
}

void Skill::AddNextModifierLines(DescriptionLineList& lines) const {
    const int32_t level = GetSkillLevel();
    const int32_t next = level + 1;
    if (next > GetUltimateLevel()) {
        return;
    }
    const SkillProfile& profile = GetProfile();
    profile.GetModifiers(next).AddDifferenceLines(profile.GetModifiers(level), lines);
    profile.GetProjectileModifiers(next).AddDifferenceLines(profile.GetProjectileModifiers(level), lines);
}

void Skill::AddItemSkillLines(int32_t style, DescriptionLineList& lines) const {
    const int32_t shift = style == SkillTextStyle::kNextLevel ? 1 : 0;
    const int32_t valueStyle = SkillTextStyle::kItemSkillValue + shift;
    AddNameLine(SkillTextStyle::kItemSkillName + shift, lines);
    AddLevelValueLines(valueStyle, lines);
    AddModifierLines(valueStyle, lines);
    AddStoreLines(GetProfile(), Unsigned(GetSkillLevel()), valueStyle, StoreLines::ItemRollover, lines);
}

} // namespace GAME
