/*
 * Sets up the plain passive and the mastery that heads a skill tree. The constructors fix the
 * label and the use rules, and a mastery's Load turns a name in its record into a MasteryKind.
 */
#include "Game/Skills/Skill_Passive.h"

#include "Engine/Records/LoadTable.h"
#include "Engine/Records/RecordKeys.h"
#include "Game/Skills/SkillProfile.h"

#include <array>
#include <string_view>

namespace GAME {

GAME_REGISTER_CLASS(Skill_Passive, Skill);
GAME_REGISTER_CLASS(Skill_Mastery, Skill_Passive);

Skill_Passive::Skill_Passive() {
    kindLabel_ = "^bPassive Skill";
    canBePrimaryAttack_ = false;
    canBeOnSkillButton_ = false;
    SetUseCheckFlags(kUseCheckIgnoreMana);
}

// The passive constructor has already run, so only the label is replaced and the button and mana
// settings stay.
Skill_Mastery::Skill_Mastery() {
    kindLabel_ = "^bSkill Mastery";
}

namespace {

constexpr const char* kMasteryKey = "MasteryEnumeration";

void DescribeMasteryKeys(std::vector<RecordKeyRead>& reads) {
    reads.push_back({kMasteryKey, LoadTableBinary::ValueType::String});
}

} // namespace

GAME_REGISTER_RECORD_KEYS(Skill_Mastery, DescribeMasteryKeys);

void Skill_Mastery::Load(const LoadTable& record) {
    Skill::Load(record);
    // The order must match MasteryKind, because the index is cast to it: "MasteryHunting" is at
    // index 3, which is Hunting.
    constexpr std::array<std::string_view, 8> kNames = {"MasterySpirit",  "MasteryNature", "MasteryStealth",
                                                        "MasteryHunting", "MasteryStorm",  "MasteryEarth",
                                                        "MasteryDefense", "MasteryWarfare"};
    // A name that is none of these keeps the first kind.
    const std::string_view name = record.GetString(kMasteryKey, "");
    for (size_t i = 0; i < kNames.size(); ++i) {
        if (name == kNames[i]) {
            masteryKind_ = static_cast<MasteryKind>(i);
        }
    }
}

} // namespace GAME
