// A skill that improves its parent skill: its values are added to the parent's modifiers record,
// contributions and attacks. The manager links it to the parent read before it in a skill list;
// one modifier record listed under two skills is one object linked to both. Owned by the
// ObjectManager like every skill; main thread only.
#pragma once

#include "Game/Skills/Skill.h"

namespace GAME {

class Skill_Modifier : public Skill {
    GAME_DECLARE_CLASS(Skill_Modifier)

public:
    Skill_Modifier();

    // Each does nothing unless the modifier is enabled and learned; otherwise it applies its own
    // profile's store for its effective level and then forwards to its own modifier skills.
    virtual void ModifyCharAttributes(CharacterStats& stats) const;
    virtual void ModifySkillAttributes(SkillAttributeAccumulator& accumulator) const;
    virtual void ModifyDamageAttributes(CombatAttributeAccumulator& attack) const;
    virtual void ModifyDamageModifiers(CombatAttributeAccumulator& attack) const;
    virtual void ModifyRetaliation(CombatAttributeAccumulator& target) const;
    virtual void ModifyDefenseAttributes(CombatAttributeAccumulator& accumulator) const;
    virtual void ModifyRacialBonusDamage(const std::vector<std::string>& races, RacialBonusSum& values) const;
    virtual void ModifyRacialBonusDefense(const std::vector<std::string>& races, RacialBonusSum& values) const;
};

} // namespace GAME
