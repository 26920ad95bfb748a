/*
 * Moves characters by Warp in two stages: ActivateSkill checks the request and sends a result
 * through the skill services, and ExecuteAttack does the moving from that result's arguments. The
 * plain attack-spell teleport overrides only ExecuteAttack and leaves activation to its base. No
 * state is kept between the two stages, so ExecuteAttack looks its target up again by id and must
 * cope with one that is gone.
 */
#include "Game/Skills/Skill_Teleports.h"

#include "Engine/Objects/ObjectManager.h"
#include "Game/AI/ControllerMonster.h"
#include "Game/Characters/Character.h"
#include "Game/Skills/SkillServices.h"

namespace GAME {

GAME_REGISTER_CLASS(Skill_AttackSpellTeleport, Skill_AttackSpell);
GAME_REGISTER_CLASS(Skill_AttackSpellTeleportSelf, Skill_AttackSpell);
GAME_REGISTER_CLASS(Skill_Teleport, SkillActivated);

namespace {

// Tested only in Skill_Teleport::ActivateSkill; ExecuteAttack swaps without measuring again, so a
// target that has moved further off since then is still swapped.
constexpr float kSwapRange = 20.0f;

/// Both places are taken before either character moves; neither move is undone when the other
/// character cannot be placed.
void SwapPlaces(Character& a, Character& b) {
    const WorldCoords atA = a.GetCoords();
    const WorldCoords atB = b.GetCoords();
    b.Warp(atA);
    a.Warp(atB);
}

} // namespace

// ---- Skill_AttackSpellTeleport -------------------------------------------------------------------

Skill_AttackSpellTeleport::Skill_AttackSpellTeleport() {
    kindLabel_ = "^bAttack Spell Teleport";
    canBePrimaryAttack_ = false;
    canBeOnSkillButton_ = true;
    targetMode_ = 0;
}

void Skill_AttackSpellTeleport::ExecuteAttack(Character& owner, const std::vector<uint32_t>& targetIds,
                                              const WorldVec3& position, uint32_t seed, uint32_t weaponId, bool melee) {
    if (targetIds.empty()) {
        return;
    }
    // Only the first id is swapped with. Any further ids matter just to the base strike below.
    if (Character* target = FindCharacter(targetIds.front())) {
        SwapPlaces(owner, *target);
        // Read back after the swap, so the sound and the effect go where the owner stands now, not
        // where it cast from.
        const WorldVec3 at = owner.GetCoords().GetOrigin();
        PlayHitSound(at);
        SpawnTargetFx(at);
    }
    // Strikes after the swap, with the full target list, and also when the first id no longer
    // finds a character.
    Skill_AttackSpell::ExecuteAttack(owner, targetIds, position, seed, weaponId, melee);
}

// ---- Skill_AttackSpellTeleportSelf ---------------------------------------------------------------

Skill_AttackSpellTeleportSelf::Skill_AttackSpellTeleportSelf() {
    kindLabel_ = "^bAttack Spell Teleport Self";
    canBePrimaryAttack_ = false;
    canBeOnSkillButton_ = true;
    targetMode_ = 0;
}

// Moves nobody: it sends an empty target list, and the warp waits for ExecuteAttack.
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
    // Taken from the owner after the warp instead of from position, so the sound and effect follow
    // the place the character really has.
    const WorldVec3 arrival = owner.GetCoords().GetOrigin();
    PlayHitSound(arrival);
    SpawnTargetFx(arrival);
    StrikeTargets(owner, targetIds, seed, {.soundAndAura = true});
    NotifySecondariesHit(owner, 0, targetIds, position);
    // The lookup asks for a ControllerMonster, so an owner without one skips the call. It comes
    // after the warp, when the owner has already been moved.
    if (auto* controller = ObjectManager::Instance().GetObject<ControllerMonster>(owner.GetControllerId())) {
        controller->OnTeleported(position);
    }
}

// ---- Skill_Teleport ------------------------------------------------------------------------------

Skill_Teleport::Skill_Teleport() {
    kindLabel_ = "^bTeleport";
    canBePrimaryAttack_ = false;
    canBeOnSkillButton_ = true;
    targetMode_ = 0;
}

void Skill_Teleport::ActivateSkill(Character& character, const Md5Digest& /*event*/, uint32_t targetId,
                                   const WorldVec3& /*targetPosition*/) {
    SkillServicesBase* services = GetServices();
    // The range test comes last, so it runs only for a target that exists and with services to
    // send through.
    if (FindCharacter(targetId) == nullptr || services == nullptr ||
        !IsTargetInRange(character, targetId, kSwapRange)) {
        return;
    }
    // The position sent is the user's own place, not the target's; the swap takes both places
    // afresh from the characters.
    services->SendSkillTargetResult(GetObjectId(), {targetId}, character.GetCoords().GetOrigin(), NewSeed(), 0, false);
}

void Skill_Teleport::ExecuteAttack(Character& owner, const std::vector<uint32_t>& targetIds, const WorldVec3& position,
                                   uint32_t /*seed*/, uint32_t /*weaponId*/, bool /*melee*/) {
    if (targetIds.empty()) {
        return;
    }
    if (Character* target = FindCharacter(targetIds.front())) {
        // Both places are noted before the swap, so each gets its effect and sound however the
        // warps turn out.
        const WorldVec3 there = target->GetCoords().GetOrigin();
        const WorldVec3 here = owner.GetCoords().GetOrigin();
        SpawnTargetFx(there);
        SpawnTargetFx(here);
        PlayHitSound(there);
        PlayHitSound(here);
        SwapPlaces(owner, *target);
    }
    // Outside the lookup above, so secondary skills are told even when the first target has gone.
    // Only an empty list stops earlier.
    NotifySecondariesHit(owner, 0, targetIds, position);
}

// Enemies come first, and the ally search runs only when the enemy search fails. Both write
// through the same targetId, and useOwnPosition reaches only the ally search.
bool Skill_Teleport::ChooseTarget(Character& character, uint32_t& targetId, const WorldVec3& position,
                                  bool useOwnPosition, float range) {
    if (ChooseEnemyAround(character, targetId, position, range)) {
        return true;
    }
    return ChooseAllyNear(character, targetId, position, useOwnPosition, range);
}

} // namespace GAME
