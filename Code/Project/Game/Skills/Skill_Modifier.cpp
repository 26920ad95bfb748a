#include "Game/Skills/Skill_Modifier.h"

#include "Game/Skills/SkillProfile.h"

namespace GAME {

GAME_REGISTER_CLASS(Skill_Modifier, Skill);

Skill_Modifier::Skill_Modifier() {
    kindLabel_ = "^bSkill Modifier";
    canBePrimaryAttack_ = false;
    canBeOnSkillButton_ = false;
}

void Skill_Modifier::ModifyCharAttributes(CharacterStats& stats) const {
    if (!IsEnabledAndLearned()) {
        return;
    }
    GetProfile().ApplyCharAttributes(stats, GetSkillLevel());
    GetProfile().ApplyCharAttributePenalties(stats, GetSkillLevel());
    ForwardCharAttributes(stats);
}

void Skill_Modifier::ModifySkillAttributes(SkillAttributeAccumulator& accumulator) const {
    if (!IsEnabledAndLearned()) {
        return;
    }
    GetProfile().ApplySkillAttributes(accumulator, GetSkillLevel());
    ForwardSkillAttributes(accumulator);
}

void Skill_Modifier::ModifyDamageAttributes(CombatAttributeAccumulator& attack) const {
    if (!IsEnabledAndLearned()) {
        return;
    }
    GetProfile().ApplyDamageAttributes(attack, GetSkillLevel());
    ForwardDamageAttributes(attack);
}

void Skill_Modifier::ModifyDamageModifiers(CombatAttributeAccumulator& attack) const {
    if (!IsEnabledAndLearned()) {
        return;
    }
    GetProfile().ApplyDamageModifiers(attack, GetSkillLevel());
    ForwardDamageModifiers(attack);
}

void Skill_Modifier::ModifyRetaliation(CombatAttributeAccumulator& target) const {
    if (!IsEnabledAndLearned()) {
        return;
    }
    GetProfile().ApplyRetaliation(target, GetSkillLevel());
    ForwardRetaliation(target);
}

void Skill_Modifier::ModifyDefenseAttributes(CombatAttributeAccumulator& accumulator) const {
    if (!IsEnabledAndLearned()) {
        return;
    }
    GetProfile().ApplyDefenseAttributes(accumulator, GetSkillLevel());
    ForwardDefenseAttributes(accumulator);
}

void Skill_Modifier::ModifyRacialBonusDamage(const std::vector<std::string>& races, RacialBonusSum& values) const {
    if (!IsEnabledAndLearned()) {
        return;
    }
    GetProfile().ApplyRacialBonusDamage(races, values, GetSkillLevel());
    ForwardRacialBonusDamage(races, values);
}

void Skill_Modifier::ModifyRacialBonusDefense(const std::vector<std::string>& races, RacialBonusSum& values) const {
    if (!IsEnabledAndLearned()) {
        return;
    }
    GetProfile().ApplyRacialBonusDefense(races, values, GetSkillLevel());
    ForwardRacialBonusDefense(races, values);
}

} // namespace GAME
