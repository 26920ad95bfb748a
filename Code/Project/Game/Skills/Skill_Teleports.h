// The skills that move characters: a spell that swaps places with an enemy and then strikes it, a
// spell that moves its user to the point it was aimed at, and a skill that swaps places with an
// enemy or, failing one, an ally. Every move is made on every machine when the skill's replicated
// result is executed, through each character's own warp, so all of them see the same places; a
// monster's controller is told where a self-teleport took it. Owned by the ObjectManager like every
// skill; main thread only.
#pragma once

#include "Game/Skills/Skill_AttackSpell.h"

namespace GAME {

/// Swaps places with the enemy struck, then strikes it as the plain spell does.
class Skill_AttackSpellTeleport : public Skill_AttackSpell {
    GAME_DECLARE_CLASS(Skill_AttackSpellTeleport)

public:
    Skill_AttackSpellTeleport();

    void ExecuteAttack(Character& owner, const std::vector<uint32_t>& targetIds, const WorldVec3& position,
                       uint32_t seed, uint32_t weaponId, bool melee) override;
};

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

/// Swaps places with a character within 20, doing it no harm; paid like the other attacks.
class Skill_Teleport : public SkillActivatedBuffSelf {
    GAME_DECLARE_CLASS(Skill_Teleport)

public:
    Skill_Teleport();

    void ActivateSkill(Character& character, const Md5Digest& event, uint32_t targetId,
                       const WorldVec3& targetPosition) override;
    void ExecuteAttack(Character& owner, const std::vector<uint32_t>& targetIds, const WorldVec3& position,
                       uint32_t seed, uint32_t weaponId, bool melee) override;
    /// A hostile target, else the nearest enemy; a target that is not hostile falls back to an ally.
    bool ChooseTarget(Character& character, uint32_t& targetId, const WorldVec3& position, bool useOwnPosition,
                      float range) override;
};

} // namespace GAME
