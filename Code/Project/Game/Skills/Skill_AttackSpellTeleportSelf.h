// The spell that moves its user to the point it was aimed at. The move is made on every machine when
// the skill's replicated result is executed, so all of them see the user arrive at the same place;
// a monster's controller is told of the arrival. Owned by the ObjectManager like every skill; main
// thread only.
#pragma once

#include "Game/Skills/Skill_AttackSpell.h"

namespace GAME {

class Skill_AttackSpellTeleportSelf : public Skill_AttackSpell {
    GAME_DECLARE_CLASS(Skill_AttackSpellTeleportSelf)

public:
    Skill_AttackSpellTeleportSelf();

    /// Sends a result with no target; the aimed point travels as its position.
    void ActivateSkill(Character& character, const Md5Digest& event, uint32_t targetId,
                       const WorldVec3& targetPosition) override;
    /// Warps the user to the position and tells a monster's controller where it arrived.
    void ExecuteAttack(Character& owner, const std::vector<uint32_t>& targetIds, const WorldVec3& position,
                       uint32_t seed, uint32_t weaponId, bool melee) override;
};

} // namespace GAME
