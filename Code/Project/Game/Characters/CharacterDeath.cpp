// Life and action states, the death sequence on the character's side, respawn and warp, distress
// calls and the fatal hit.
#include "Engine/Animation/AnimationSet.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/EventManager.h"
#include "Engine/Core/GameEvents.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Effects/EffectEntity.h"
#include "Engine/Effects/FxPak.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Physics/PhysicsEngine.h"
#include "Engine/Sound/SoundPak.h"
#include "Engine/World/World.h"
#include "Game/AI/ControllerCharacter.h"
#include "Game/AI/ControllerCombat.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/CharacterActionHandler.h"
#include "Game/Characters/CharacterActions.h"
#include "Game/Characters/PathFollower.h"
#include "Game/Combat/CombatManager.h"
#include "Game/Rules/DeathManager.h"
#include "Game/Skills/AuraManager.h"
#include "Game/Skills/SkillManager.h"
#include "Utility/ScratchVector.h"

namespace GAME {

// Carries a character through dying and back, and moves it about the world. Dying first clears
// combat, skills and auras, then tells the controller, and ends by announcing the death as an
// event; a separate finishing step takes the body out of physics. Respawning warps, asks for a
// refill and leaves the life state at Respawning, in which the character cannot act until it is
// set alive. Effects created here belong to the world once it accepts them and are destroyed
// otherwise.
void Character::SetAlive() {
    lifeState_ = LifeState::Alive;
}

bool Character::CanAct() const {
    // Unknown counts as able to act, although IsUntargetable refuses the same state as a target.
    return lifeState_ == LifeState::Unknown || lifeState_ == LifeState::Alive;
}

bool Character::IsUntargetable() const {
    return !IsVisible() || hiddenFromCombat_ || lifeState_ == LifeState::Unknown;
}

bool Character::IsMoving() const {
    return actionState_ == ActionState::Running || actionState_ == ActionState::Walking;
}

void Character::OnDistressCall(uint32_t callerId, uint32_t attackerId) {
    if (ControllerCombat* controller = GetControllerCombat()) {
        controller->OnAllyAttacked(callerId, attackerId);
    }
}

bool Character::CanDistressCall() const {
    return distress_.CanCall();
}

void Character::OnAttackedBy(uint32_t attackerId) {
    if (ControllerCombat* controller = GetControllerCombat()) {
        controller->OnAttacked(attackerId);
    }
    if (CanDistressCall()) {
        DistressCall(attackerId);
        // Spent after the call, even if DistressCall found no world or no region and reached
        // nobody.
        distress_.Spend();
    }
}

// Works in two passes: entities in range are first filtered down to the ids of allied characters,
// and then those allies are told.
void Character::DistressCall(uint32_t attackerId) {
    World* world = TheEngine().GetWorld();
    if (world == nullptr) {
        return;
    }
    const WorldVec3 centre = GetPosition();
    if (centre.GetRegion() == nullptr) {
        return;
    }
    // Every blow a monster takes calls for help, so both lists borrow their room.
    ScratchVector<Entity*> found;
    world->GetEntitiesInRadius(*found, centre.GetRegion(), centre.GetRegionPosition(), distress_.GetRange(), false, 0);
    const Team mine = GetTeam();
    ScratchVector<uint32_t> allies;
    for (Entity* entity : *found) {
        // The search can return the caller itself and things that are not characters; the cast
        // below relies on this test.
        if (entity == this || !entity->IsA<Character>()) {
            continue;
        }
        auto* other = static_cast<Character*>(entity);
        if (mine.IsAlly(other->GetTeam())) {
            allies->push_back(other->GetObjectId());
        }
    }
    // Held by id: a called ally may answer by changing the world.
    ObjectManager& objects = ObjectManager::Instance();
    for (uint32_t id : *allies) {
        if (auto* ally = objects.GetObject<Character>(id)) {
            ally->OnDistressCall(GetObjectId(), attackerId);
        }
    }
}

void Character::StartDying() {
    GetCombatManager().ResetCombatState();
    skillManager_->OnOwnerDeath();
    auras_->RemoveAll(*this);
    if (ControllerCombat* controller = GetControllerCombat()) {
        controller->OnDying();
    }
    if (!dyingFxPak_.empty()) {
        ObjectManager& objects = ObjectManager::Instance();
        if (auto* pack = objects.CreateObjectFromFile<FxPak>(dyingFxPak_)) {
            // If there is no world or it refuses the pack, nothing else would own it, so it is
            // destroyed here.
            if (TheEngine().GetWorld() == nullptr || !TheEngine().GetWorld()->AddEntity(pack, GetCoords(), false)) {
                objects.DestroyObject(pack, __FILE__, __LINE__);
            }
        }
    }
    Die();
}

void Character::Die() {
    // This call neither asks CanDistressCall nor spends anything, so a character whose calls are
    // used up can still call while dying.
    if (distress_.CallsWhenDying()) {
        DistressCall(GetLastAttackerId());
    }
    GameEvent_CreatureDeath death;
    death.recordName = GetObjectNameString();
    death.killerId = GetLastAttackerId();
    death.deadId = GetObjectId();
    EventManager::Instance()->SendEvent(death, "GameEvent_CreatureDeath");
}

void Character::FinishDying() {
    if (PhysicsEngine* physics = TheEngine().GetPhysicsEngine()) {
        physics->RemoveEntity(this);
    }
    if (ControllerCombat* controller = GetControllerCombat()) {
        controller->OnDead();
    }
    OnDeathFinished();
}

void Character::Respawn(const WorldCoords& coords) {
    Warp(coords);
    bio_.RequestRefill();
    trapped_ = false;
    if (deathManager_) {
        deathManager_->Reset();
    }
    lifeState_ = LifeState::Respawning;
    // The effect and sound are placed at the current coordinates, so this has to follow the warp.
    PlaySpawnEffect();
}

void Character::StopMoveAndTell() {
    if (IsMoving()) {
        actionHandler_->Stop();
        pathFollower_->Stop();
        actionState_ = ActionState::Stopped;
    }
    // Told even if the character was already standing still, so the controller must accept an end
    // without a running move.
    if (auto* controller = ObjectManager::Instance().GetObject<ControllerBaseCharacter>(controllerId_)) {
        controller->OnMoveEnded();
    }
}

void Character::Warp(const WorldCoords& coords) {
    // A ControllerCharacter takes over the whole warp; the steps below serve characters with any
    // other controller, or with none.
    if (auto* controller = ObjectManager::Instance().GetObject<ControllerCharacter>(controllerId_)) {
        controller->WarpTo(coords);
        return;
    }
    StopMoveAndTell();
    // Copied because snapping to the ground changes the origin and the caller's coordinates are
    // const.
    WorldCoords target = coords;
    target.GetOrigin().SnapToGround();
    if (World* world = TheEngine().GetWorld()) {
        world->MoveEntity(this, target);
    }
    // Comes after the move so that the path follower resyncs with the new position, not the old
    // one.
    pathFollower_->StopAndResync();
}

void Character::PlaySpawnEffect() {
    ObjectManager& objects = ObjectManager::Instance();
    if (!spawnEffect_.empty()) {
        if (auto* effect = objects.CreateObjectFromFile<EffectEntity>(spawnEffect_)) {
            if (TheEngine().GetWorld() != nullptr) {
                effect->AddToWorld(GetCoords(), true);
            } else {
                objects.DestroyObject(effect, __FILE__, __LINE__);
            }
        }
    }
    // Independent of the effect above: the sound plays even if the effect is missing.
    if (auto* sound = objects.GetObject<SoundPak>(spawnSoundId_)) {
        sound->Play3D(GetCoords().GetOrigin(), false, false);
    }
}

void Character::RecordFatalHit(const FatalHit& hit, bool force) {
    // Unless forced, a hit is kept only once life has run out: with 12 life left it is ignored. A
    // later qualifying hit replaces the earlier one.
    if (!force && GetLife() > 0.0f) {
        return;
    }
    fatalHit_ = hit;
    // Overrides go on after the copy, or the hit would overwrite them. An empty behaviour or a
    // speed of 0 means no override, so the hit's own value stands.
    if (!death_.overrideRagdollBehavior.empty()) {
        fatalHit_.reaction.kind = RagDollReactionFromString(death_.overrideRagdollBehavior);
    }
    if (death_.overrideRagdollSpeed != 0.0f) {
        fatalHit_.reaction.speed = death_.overrideRagdollSpeed;
    }
}

bool Character::CanRagDoll() const {
    return IsInViewThisFrame() && HasRagDollData();
}

void Character::StartPendingAction() {
    if (lifeState_ == LifeState::Dying || lifeState_ == LifeState::Dead) {
        StopAnimations();
        // Without a saved pose there is no body to show as it fell, so it is hidden.
        if (!HasSavedPose()) {
            SetVisible(false);
        }
        if (PhysicsEngine* physics = TheEngine().GetPhysicsEngine()) {
            physics->RemoveEntity(this);
        }
        // The body keeps the pose it arrived with: no later set-up of the mesh may redo it.
        MarkMeshAttachmentsCreated();
        return;
    }
    const WorldVec3 here = GetCoords().GetOrigin();
    // Kind 6 walks to the target and kind 5 moves there with a skill. Any other kind, 0 included,
    // falls through to the attack idle animation.
    if (pendingAction_.kind == 6) {
        actionHandler_->Execute(std::make_unique<WalkAction>(GetObjectId(), here, pendingAction_.target, 0));
    } else if (pendingAction_.kind == 5) {
        // The pending action stores a skill id, while MoveToAction takes an index.
        const int32_t index = GetSkillIndex(static_cast<uint32_t>(pendingAction_.skillId));
        actionHandler_->Execute(
            std::make_unique<MoveToAction>(GetObjectId(), here, pendingAction_.target, 0, index, pendingAction_.value));
    } else if (currentAnimationSet_ != nullptr) {
        currentAnimationSet_->PlayAnimation(*this, static_cast<int>(AnimationKind::AttackIdle), Md5Digest{}, true, 0,
                                            1.0f);
    }
    // Cleared so that a second call does not repeat the action.
    pendingAction_.kind = 0;
}

} // namespace GAME
