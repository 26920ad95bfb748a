/*
 * Gathers skill bonuses from item and affix records and puts them on a character or takes them off
 * again. Load appends to the lists and sums the cost, CreateGrantedSkills turns granted record
 * names into Skill objects, and ApplyTo hands the lists and object ids to the character's
 * SkillManager. RemoveFrom works from the same lists, so it has to run before Clear or another
 * Load changes them. Without CreateGrantedSkills, granted skills have no id and ApplyTo passes
 * over them.
 */
#include "Game/Items/ItemSkillAugment.h"
#include "Game/Characters/Character.h"
#include "Game/Skills/SkillManager.h"

#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Rules/DescriptionLine.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/Skill.h"
#include "Game/Skills/SkillProfile.h"
#include "Utility/Hash/MD5.h"
#include "Utility/Strings/Paths.h"

namespace GAME {

namespace {

// Handles the two numbered pairs of one key family, such as augmentSkillLevel1 with
// augmentSkillName1. A pair counts only when its level is not 0 and its name is not empty; a
// negative level is kept.
void LoadIncrements(const LoadTable& record, const char* levelKey, const char* nameKey,
                    std::vector<ItemSkillAugment::Increment>& out, CostInfo_SkillAugment& cost) {
    for (int pair = 1; pair <= 2; ++pair) {
        const std::string level = std::string(levelKey) + std::to_string(pair);
        const int32_t value = record.GetInt(level, 0);
        if (value == 0) {
            continue;
        }
        std::string name = record.GetString(std::string(nameKey) + std::to_string(pair), "");
        if (name.empty()) {
            continue;
        }
        NormalizePath(name);
        out.push_back({std::move(name), value});
        // Skills, masteries and the all-skills bonus share one cost record: +2 to a skill, +1 to a
        // mastery and +1 to all give levelSum 4 and count 3. Granted skills add nothing to it.
        cost.levelSum += static_cast<uint32_t>(value);
        cost.count += 1;
    }
}

} // namespace

ItemSkillAugment::~ItemSkillAugment() {
    Clear();
}

void ItemSkillAugment::Load(const LoadTable& record) {
    LoadIncrements(record, "augmentSkillLevel", "augmentSkillName", skills_, cost_);
    LoadIncrements(record, "augmentMasteryLevel", "augmentMasteryName", masteries_, cost_);
    const int32_t all = record.GetInt("augmentAllLevel", 0);
    if (all != 0) {
        // Added in unsigned arithmetic, so a level of -2 wraps around here and turns back into -2
        // at the int32_t cast in ApplyTo.
        allSkillsLevel_ += static_cast<uint32_t>(all);
        cost_.levelSum += static_cast<uint32_t>(all);
        cost_.count += 1;
    }
    const std::string granted = record.GetString("itemSkillName", "");
    if (!granted.empty()) {
        granted_.push_back({granted, record.GetInt("itemSkillLevel", 0), 0});
    }
}

void ItemSkillAugment::LoadByName(const std::string& recordName) {
    Load(ObjectManager::Instance().LoadTable(recordName));
}

void ItemSkillAugment::Clear() {
    ObjectManager& objects = ObjectManager::Instance();
    for (const GrantedSkill& skill : granted_) {
        // The ids in granted_ are the link to the objects, so the objects go before the list is
        // cleared. An id whose object no longer exists is passed over.
        if (Object* object = skill.skillId != 0 ? objects.GetObject(skill.skillId) : nullptr) {
            objects.DestroyObject(object, __FILE__, __LINE__);
        }
    }
    skills_.clear();
    masteries_.clear();
    allSkillsLevel_ = 0;
    granted_.clear();
    cost_ = {};
}

void ItemSkillAugment::CreateGrantedSkills() {
    ObjectManager& objects = ObjectManager::Instance();
    for (GrantedSkill& skill : granted_) {
        // Entries that already have an object are skipped, so calling this again after another
        // Load creates just the new ones.
        if (skill.skillId != 0) {
            continue;
        }
        auto* created = objects.CreateObjectFromFile<Skill>(skill.recordName);
        if (created == nullptr) {
            // skillId stays 0, which ApplyTo, RemoveFrom and AppendDescription skip; a later call
            // tries this entry again.
            continue;
        }
        created->SetItemSkill(true);
        skill.skillId = created->GetObjectId();
    }
}

void ItemSkillAugment::ApplyTo(Character& character) const {
    SkillManager& skills = character.GetSkillManager();
    for (const Increment& skill : skills_) {
        skills.AddBonusLevelsToSkill(skill.recordName, skill.level);
    }
    for (const Increment& mastery : masteries_) {
        skills.AddBonusLevelsToSkillOrMastery(mastery.recordName, mastery.level);
    }
    if (allSkillsLevel_ != 0) {
        skills.AddBonusLevelsToAllExcept(static_cast<int32_t>(allSkillsLevel_), "");
    }
    for (const GrantedSkill& skill : granted_) {
        // A granted skill of level 0 keeps its object but is not handed to the character.
        if (skill.skillId != 0 && skill.level != 0) {
            skills.AddItemSkill(skill.skillId, skill.level);
        }
    }
}

void ItemSkillAugment::RemoveFrom(Character& character) const {
    SkillManager& skills = character.GetSkillManager();
    for (const Increment& skill : skills_) {
        skills.RemoveBonusLevelsFromSkill(skill.recordName, skill.level);
    }
    for (const Increment& mastery : masteries_) {
        skills.RemoveBonusLevelsFromSkillOrMastery(mastery.recordName, mastery.level);
    }
    if (allSkillsLevel_ != 0) {
        skills.RemoveBonusLevelsFromAllExcept(static_cast<int32_t>(allSkillsLevel_), "");
    }
    for (const GrantedSkill& skill : granted_) {
        if (skill.skillId != 0) {
            skills.RemoveItemSkill(skill.skillId);
        }
    }
}

void ItemSkillAugment::AppendDescription(int32_t textStyle, std::vector<DescriptionLine>& lines) const {
    LocalizationManager& texts = LocalizationManager::Instance();
    // The profile's display name is a text tag, which the format looks up.
    const auto profileName = [](const std::string& recordName) -> std::string {
        // Profiles are found by the hash of the record name; an unknown one gives an empty name,
        // and its line is still added.
        const SkillProfile* profile = TheGameEngine().FindSkillProfile(HashName(recordName));
        return profile != nullptr ? profile->GetDisplayName() : std::string();
    };
    for (const Increment& skill : skills_) {
        lines.emplace_back(textStyle, texts.Format("ItemSkillIncrement", skill.level, profileName(skill.recordName)),
                           false);
    }
    for (const Increment& mastery : masteries_) {
        lines.emplace_back(textStyle,
                           texts.Format("ItemMasteryIncrement", mastery.level, profileName(mastery.recordName)), false);
    }
    if (allSkillsLevel_ != 0) {
        lines.emplace_back(textStyle, texts.Format("ItemAllSkillIncrement", allSkillsLevel_), false);
    }
    // The heading depends on the granted entries, the lines below it on their objects, so before
    // CreateGrantedSkills the heading stands alone.
    if (!granted_.empty()) {
        lines.emplace_back(0, L" ", false);
        lines.emplace_back(26, texts.Format("SimpleStringFormat", "tagItemGrantSkill"), false);
        ObjectManager& objects = ObjectManager::Instance();
        for (const GrantedSkill& skill : granted_) {
            if (const Skill* object = skill.skillId != 0 ? objects.GetObject<Skill>(skill.skillId) : nullptr) {
                object->AddItemSkillLines(27, lines);
            }
        }
    }
}

} // namespace GAME
