/*
 * Adds a modifier skill's own values to accumulators handed in by the caller. The methods share
 * one pattern: return untouched unless the skill is enabled and learned, then pass the accumulator
 * and the current skill level to the matching AddLevel method inherited from Skill. A new kind of
 * contribution needs the same guard, or an unlearned modifier would take effect.
 */
#include "Game/Skills/Skill_Modifier.h"

#include "Game/Skills/SkillProfile.h"

namespace GAME {

GAME_REGISTER_CLASS(Skill_Modifier, Skill);

Skill_Modifier::Skill_Modifier() {
    kindLabel_ = "^bSkill Modifier";
    // It can be neither the primary attack nor on a skill button, as it works through its parent.
    canBePrimaryAttack_ = false;
    canBeOnSkillButton_ = false;
}

void Skill_Modifier::ModifyCharAttributes(CharacterStats& stats) const {
    if (!IsEnabledAndLearned()) {
        return;
    }
    AddLevelCharAttributes(stats, GetSkillLevel());
}

void Skill_Modifier::ModifySkillAttributes(SkillAttributeAccumulator& accumulator) const {
    if (!IsEnabledAndLearned()) {
        return;
    }
    AddLevelSkillAttributes(accumulator, GetSkillLevel());
}

void Skill_Modifier::ModifyDamageAttributes(CombatAttributeAccumulator& attack) const {
    if (!IsEnabledAndLearned()) {
        return;
    }
    AddLevelDamageAttributes(attack, GetSkillLevel());
}

void Skill_Modifier::ModifyDamageModifiers(CombatAttributeAccumulator& attack) const {
    if (!IsEnabledAndLearned()) {
        return;
    }
    AddLevelDamageModifiers(attack, GetSkillLevel());
}

void Skill_Modifier::ModifyRetaliation(CombatAttributeAccumulator& target) const {
    if (!IsEnabledAndLearned()) {
        return;
    }
    AddLevelRetaliation(target, GetSkillLevel());
}

void Skill_Modifier::ModifyDefenseAttributes(CombatAttributeAccumulator& accumulator) const {
    if (!IsEnabledAndLearned()) {
        return;
    }
    AddLevelDefenseAttributes(accumulator, GetSkillLevel());
}

// The races are handed on unchanged; choosing the matching bonuses is left to the inherited
// method.
void Skill_Modifier::ModifyRacialBonusDamage(const std::vector<std::string>& races, RacialBonusSum& values) const {
    if (!IsEnabledAndLearned()) {
        return;
    }
    AddLevelRacialBonusDamage(races, values, GetSkillLevel());
}

void Skill_Modifier::ModifyRacialBonusDefense(const std::vector<std::string>& races, RacialBonusSum& values) const {
    if (!IsEnabledAndLearned()) {
        return;
    }
    AddLevelRacialBonusDefense(races, values, GetSkillLevel());
}

} // namespace GAME
