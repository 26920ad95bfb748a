/*
 * Splits a self-teleport into a request and its execution. ActivateSkill sends the aimed point
 * through the skill services as a result with an empty target list, and ExecuteAttack warps the
 * user there, plays the effects and runs the strike. Without services the use ends before anything
 * is sent.
 */
#include "Game/Skills/Skill_AttackSpellTeleportSelf.h"

#include "Engine/Objects/ObjectManager.h"
#include "Game/AI/ControllerMonster.h"
#include "Game/Characters/Character.h"
#include "Game/Skills/SkillServices.h"

namespace GAME {

GAME_REGISTER_CLASS(Skill_AttackSpellTeleportSelf, Skill_AttackSpell);

Skill_AttackSpellTeleportSelf::Skill_AttackSpellTeleportSelf() {
    kindLabel_ = "^bAttack Spell Teleport Self";
    canBePrimaryAttack_ = false;
    canBeOnSkillButton_ = true;
    targetMode_ = 0;
}

void Skill_AttackSpellTeleportSelf::ActivateSkill(Character& /*character*/, const Md5Digest& /*event*/,
                                                  uint32_t /*targetId*/, const WorldVec3& targetPosition) {
    SkillServicesBase* services = GetServices();
    if (services == nullptr) {
        return;
    }
    // Without a target the result is never paid for: the move costs no mana.
    services->SendSkillTargetResult(GetObjectId(), {}, targetPosition, NewSeed(), 0, false);
}

void Skill_AttackSpellTeleportSelf::ExecuteAttack(Character& owner, const std::vector<uint32_t>& targetIds,
                                                  const WorldVec3& position, uint32_t seed, uint32_t weaponId,
                                                  bool melee) {
    owner.Warp(WorldCoords(position));
    // Read back after the warp, so the sound and the effect play where the user now stands.
    const WorldVec3 arrival = owner.GetCoords().GetOrigin();
    PlayHitSound(arrival);
    SpawnTargetFx(arrival);
    StrikeTargets(owner, targetIds, seed, true, nullptr);
    NotifySecondariesHit(owner, 0, targetIds, position);
    // The lookup is by type: a user whose controller is not a ControllerMonster skips this step.
    if (auto* controller = ObjectManager::Instance().GetObject<ControllerMonster>(owner.GetControllerId())) {
        controller->OnTeleported(position);
    }
}

} // namespace GAME
