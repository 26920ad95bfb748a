/*
 * Carries out character actions as small state machines on a character found again by id at each
 * step. Start checks that the character is fit for the action, then sets states and launches a
 * movement, a skill or an animation; where that cannot begin, most actions end themselves at once.
 * Actions that last are moved on by OnAnimationEvent, which compares hashed event names, or by the
 * character's own movement and death sequences. End overrides undo on the character what Start set
 * up and then, or first, call the base End, so they must also cope with a Start that gave up
 * early.
 */
#include "Game/Characters/CharacterActions.h"

#include "Engine/Animation/AnimationSet.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/AI/ControllerBaseCharacter.h"
#include "Game/AI/ControllerCharacter.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/Npc.h"
#include "Game/Items/Item.h"
#include "Game/Rules/Commands/ConfigCommands.h"
#include "Game/Rules/DeathManager.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/PlayStats.h"
#include "Game/WorldObjects/FixedItem.h"
#include "Game/WorldObjects/StrategicMovementBase.h"

namespace GAME {

namespace {

// The name is hashed once, on the first call. Keeping the digest inside the function also means it
// cannot be used before it is built, whatever the order of static initialization.
const Md5Digest& EndEvent() {
    static const Md5Digest digest = HashName("End");
    return digest;
}

// Callers test the result for null every time, because a character can be gone by the time a later
// animation event reaches its action.
Character* FindCharacter(uint32_t id) {
    return ObjectManager::Instance().GetObject<Character>(id);
}

// Asks for a kind without naming a variant, with hold 0 and normal speed. A character without an
// animation set gives false, the same as an animation that does not play, so callers need one test
// for both.
bool PlayKind(Character& character, AnimationKind kind, bool loop) {
    AnimationSet* set = character.GetAnimationSet();
    return set != nullptr && set->PlayAnimation(character, static_cast<int>(kind), Md5Digest{}, loop, 0, 1.0f);
}

// Passes the same arguments as PlayKind but through TryPlayAnimation. The long idle uses it for
// its optional animations, the transition and the fidget, and has a fallback for each when it
// returns false.
bool TryPlayKind(Character& character, AnimationKind kind, bool loop) {
    AnimationSet* set = character.GetAnimationSet();
    return set != nullptr && set->TryPlayAnimation(character, static_cast<int>(kind), Md5Digest{}, loop, 0, 1.0f);
}

/// Turns the character level toward a point, keeping its position.
void FaceLevel(Character& character, const WorldVec3& point) {
    World* world = TheEngine().GetWorld();
    if (world == nullptr) {
        return;
    }
    // The origin is copied before the move and used as the viewpoint of the new coordinates, which
    // is why only the facing changes. The up vector is the y axis.
    const WorldVec3 here = character.GetCoords().GetOrigin();
    world->MoveEntity(&character, WorldCoords::MakeLookAtLevel(here, point, Vec3{0.0f, 1.0f, 0.0f}));
}

// Null when the character has no controller; both movement actions go on without one.
ControllerBaseCharacter* FindController(const Character& character) {
    return ObjectManager::Instance().GetObject<ControllerBaseCharacter>(character.GetControllerId());
}

} // namespace

// --- IdleAction ---

IdleAction::IdleAction(uint32_t characterId) : CharacterActionBase(characterId, CharacterActionType::Idle, true) {}

// This action does not end by itself after a good start; it stays until something else takes its
// place.
void IdleAction::Start() {
    Character* character = FindCharacter(GetCharacterId());
    if (character == nullptr || !character->CanAct()) {
        End();
        return;
    }
    // A character that is already idle keeps its running animation. Controllers make idle actions
    // again and again, and restarting the animation for each would make it jump back to its
    // beginning.
    if (character->GetActionState() != ActionState::Idle) {
        character->SetActionState(ActionState::Idle);
        PlayKind(*character, AnimationKind::AttackIdle, false);
    }
}

void IdleAction::OnAnimationEvent(const Md5Digest& event) {
    if (!(event == EndEvent())) {
        return;
    }
    if (Character* character = FindCharacter(GetCharacterId())) {
        // The animation is started without looping, so this replay on the end event is what keeps
        // the character idling. If the event failed to arrive, the animation would not be renewed.
        PlayKind(*character, AnimationKind::AttackIdle, false);
    }
}

// --- LongIdleAction ---

LongIdleAction::LongIdleAction(uint32_t characterId)
    : CharacterActionBase(characterId, CharacterActionType::LongIdle, true) {}

// The clock and the wait are renewed together, so the elapsed time is measured from the moment the
// wait was drawn. Both bounds are in milliseconds, giving about 3 to 20 seconds.
void LongIdleAction::DrawWait() {
    timer_.Reset();
    waitMs_ = TheGameEngine().GetRandom().RandomInt(kMinWaitMs, kMaxWaitMs);
}

// Shared by Start and by the return from a transition or fidget. On failure it has already ended
// the action, so callers may ignore the result but must not go on as if the loop were playing.
bool LongIdleAction::StartLoop(Character& character) {
    DrawWait();
    if (PlayKind(character, AnimationKind::LongIdle, true)) {
        phase_ = Phase::Looping;
        return true;
    }
    phase_ = Phase::None;
    End();
    return false;
}

void LongIdleAction::Start() {
    Character* character = FindCharacter(GetCharacterId());
    if (character == nullptr || !character->CanAct()) {
        End();
        return;
    }
    character->SetActionState(ActionState::LongIdle);
    // The transition is optional: with none to play, the loop starts directly. Otherwise the loop
    // waits for the transition's end event.
    if (TryPlayKind(*character, AnimationKind::IdleTransition, false)) {
        phase_ = Phase::Transition;
        return;
    }
    StartLoop(*character);
}

void LongIdleAction::OnAnimationEvent(const Md5Digest& event) {
    if (!(event == EndEvent())) {
        return;
    }
    Character* character = FindCharacter(GetCharacterId());
    if (character == nullptr) {
        return;
    }
    // The phase tells which animation has just ended, since the event itself does not. The usual
    // path is Transition, Looping, Fidget, Looping and so on.
    switch (phase_) {
    case Phase::Transition:
    case Phase::Fidget:
        StartLoop(*character);
        break;
    case Phase::Looping:
        // The wait is checked only when a pass of the loop ends, so a fidget does not cut into a
        // pass. With a wait of 5000 and a pass of 2000 ms, the events at 2000 and 4000 return here
        // and the one at 6000 tries the fidget.
        if (timer_.GetElapsed() < waitMs_) {
            return;
        }
        if (TryPlayKind(*character, AnimationKind::Fidget, false)) {
            phase_ = Phase::Fidget;
        } else {
            // Without a fidget to play, the loop goes on and a new wait is drawn; keeping the old
            // one would repeat the attempt at the end of every pass.
            DrawWait();
        }
        break;
    case Phase::None:
        End();
        break;
    }
}

// --- MoveToAction ---

MoveToAction::MoveToAction(uint32_t characterId, const WorldVec3& from, const WorldVec3& to, uint32_t targetId,
                           int32_t skillIndex, float value)
    : CharacterActionBase(characterId, CharacterActionType::MoveTo, true), from_(from), to_(to), targetId_(targetId),
      skillIndex_(skillIndex), value_(value) {}

// A trapped character may still act in other ways but may not move, hence the extra test here and
// in WalkAction.
void MoveToAction::Start() {
    Character* character = FindCharacter(GetCharacterId());
    if (character == nullptr || !character->CanAct() || character->IsTrapped()) {
        End();
        return;
    }
    ControllerBaseCharacter* controller = FindController(*character);
    if (controller != nullptr) {
        controller->SetMoveTargetId(targetId_);
    }
    World* world = TheEngine().GetWorld();
    const WorldVec3 here = character->GetCoords().GetOrigin();
    // The limit is a squared distance, so it stands for 10 units. A character 12 units from the
    // starting point (144) is placed there outright, while one 8 units away (64) only has its path
    // position reset. A starting point without a region is not measured at all.
    if (world != nullptr && from_.GetRegion() != nullptr && world->GetDistanceSquared(here, from_) > 100.0f) {
        character->SetPosition(from_);
    } else {
        character->ResetPathPosition(from_);
    }
    character->SetTarget(targetId_, to_, skillIndex_);
    // Paired with the call in End, which passes the same skill index with true.
    character->SetMovementSkill(skillIndex_, false);
    character->MoveTo(to_);
    character->StartRunSound();
    // The action state is how Start learns whether MoveTo took effect. If the character is not
    // running, no later update would finish this action, so the controller is told that the move
    // is over and the action ends here.
    if (character->GetActionState() == ActionState::Running) {
        return;
    }
    if (controller != nullptr) {
        controller->OnMoveEnded();
    }
    End();
}

// Also reached when Start refuses the move, so both calls on the character can run without their
// counterparts having run. The character is restored before the base class ends the action.
void MoveToAction::End() {
    if (Character* character = FindCharacter(GetCharacterId())) {
        character->SetMovementSkill(skillIndex_, true);
        character->StopRunSound();
    }
    CharacterActionBase::End();
}

// --- WalkAction ---

WalkAction::WalkAction(uint32_t characterId, const WorldVec3& from, const WorldVec3& to, uint32_t targetId)
    : CharacterActionBase(characterId, CharacterActionType::Walk, true), from_(from), to_(to), targetId_(targetId) {}

// Unlike MoveToAction, this neither compares the character's position with the starting point nor
// checks whether the walk began. The target is set with skill index 0.
void WalkAction::Start() {
    Character* character = FindCharacter(GetCharacterId());
    if (character == nullptr || !character->CanAct() || character->IsTrapped()) {
        End();
        return;
    }
    if (ControllerBaseCharacter* controller = FindController(*character)) {
        controller->SetMoveTargetId(targetId_);
    }
    character->SetTarget(targetId_, to_, 0);
    character->ResetPathPosition(from_);
    character->WalkTo(to_);
}

// --- PickUpAction ---

PickUpAction::PickUpAction(uint32_t characterId, uint32_t targetId)
    : CharacterActionBase(characterId, CharacterActionType::PickUp, true), targetId_(targetId) {}

// The target id may name an item or a fallen character. The item is tried first, and either one
// must still be available when the action starts.
void PickUpAction::Start() {
    Character* character = FindCharacter(GetCharacterId());
    if (character == nullptr || !character->CanAct()) {
        End();
        return;
    }
    ObjectManager& objects = ObjectManager::Instance();
    if (auto* item = objects.GetObject<Item>(targetId_)) {
        // The item object can still exist after someone has taken it, so being found by id is not
        // enough.
        if (!item->IsInWorld()) {
            End();
            return;
        }
        character->SetActionState(ActionState::PickingUp);
        const WorldVec3 itemPosition = item->GetCoords().GetOrigin();
        const Vec3 toItem = itemPosition - character->GetCoords().GetOrigin();
        // The limit is squared, so it means 0.01 units. Closer than that there is no usable
        // direction to face, and the character keeps its present one.
        if (toItem.LengthSquared() > 0.0001f) {
            FaceLevel(*character, itemPosition);
        }
    } else {
        auto* fallen = objects.GetObject<Character>(targetId_);
        if (fallen == nullptr || fallen->CanAct() || !fallen->CanBeLooted()) {
            // Nothing to take: no animation would ever end the action, and a character whose
            // action never ends does nothing else again. That befalls a player's copy on another
            // machine whose item had already been taken away there.
            End();
            return;
        }
        // Cleared at the start, not at the animation's pickup event, so the body stops being
        // lootable while the animation is still playing.
        fallen->ClearLootable();
    }
    if (!PlayKind(*character, AnimationKind::Pickup, false)) {
        End();
    }
}

void PickUpAction::OnAnimationEvent(const Md5Digest& event) {
    // The end event closes the action whether or not the pickup event came first. The request is
    // tied to the pickup event alone, so an animation without it ends with nothing requested.
    if (event == EndEvent()) {
        End();
        return;
    }
    static const Md5Digest kPickup = HashName("Pickup");
    Character* character = FindCharacter(GetCharacterId());
    if (!(event == kPickup) || character == nullptr) {
        return;
    }
    // In a network game only the machine that drives the character asks the host for the item.
    // A copy plays the pick-up its owner sent, at the pace of its own machine's frames, so a
    // request of its own could reach the host after the owner had let the item go again and
    // would take it back out of the world.
    if (TheEngine().IsNetworkGame() && !character->IsLocallyControlled()) {
        return;
    }
    // Only a character driven by a ControllerCharacter submits the command; others just play the
    // animation. The item is not moved here: the command carries both ids and does the taking.
    if (ObjectManager::Instance().GetObject<ControllerCharacter>(character->GetControllerId()) != nullptr) {
        character->SubmitConfigCommand(std::make_unique<CharPickUpConfigCmd>(GetCharacterId(), targetId_));
    }
}

// --- UseAction ---

UseAction::UseAction(uint32_t characterId, uint32_t targetId)
    : CharacterActionBase(characterId, CharacterActionType::Use, true), targetId_(targetId) {}

// The target is looked up first as a fixed item, then as a strategic-movement point. An id that
// matches neither changes nothing, and the action still ends at once.
void UseAction::Start() {
    Character* character = FindCharacter(GetCharacterId());
    if (character == nullptr || !character->CanAct()) {
        End();
        return;
    }
    ObjectManager& objects = ObjectManager::Instance();
    if (auto* item = objects.GetObject<FixedItem>(targetId_)) {
        item->Use(GetCharacterId());
    } else if (auto* point = objects.GetObject<StrategicMovementBase>(targetId_)) {
        point->Use(GetCharacterId());
    }
    End();
}

// --- AttackAction ---

AttackAction::AttackAction(uint32_t characterId, uint32_t targetId, const WorldVec3& targetPosition, int32_t skillIndex,
                           uint16_t seed, const SkillAimData& extras)
    : CharacterActionBase(characterId, CharacterActionType::Attack, true, kRange), targetId_(targetId),
      targetPosition_(targetPosition), skillIndex_(skillIndex), seed_(seed), extras_(extras) {}

void AttackAction::Start() {
    Character* character = FindCharacter(GetCharacterId());
    if (character != nullptr && character->CanAct()) {
        Character* target = FindCharacter(targetId_);
        // A missing target is allowed, because the skill can be aimed at the position alone. A
        // target that exists but can no longer act makes the attack end before the skill starts.
        if (target == nullptr || target->CanAct()) {
            character->SetRotateToTarget(true);
            // The attacking state and the target are set only once the skill has accepted the
            // attack. If it refuses, control falls through to End, which also takes back the
            // rotation switched on just above.
            if (character->StartSkill(skillIndex_, targetId_, targetPosition_, seed_, extras_)) {
                character->SetActionState(ActionState::Attacking);
                character->SetTarget(targetId_, targetPosition_, skillIndex_);
                return;
            }
        }
    }
    End();
}

// The two turn events only switch turning toward the target on and off, letting the animation
// choose when the character may follow it. Other events go to the skill, and its true result ends
// the action.
void AttackAction::OnAnimationEvent(const Md5Digest& event) {
    Character* character = FindCharacter(GetCharacterId());
    if (character == nullptr) {
        return;
    }
    static const Md5Digest kTurnStart = HashName("TurnStart");
    static const Md5Digest kTurnEnd = HashName("TurnEnd");
    if (event == kTurnStart) {
        character->SetRotateToTarget(true);
    } else if (event == kTurnEnd) {
        character->SetRotateToTarget(false);
    } else if (character->OnSkillAnimationEvent(skillIndex_, event, targetId_, targetPosition_)) {
        End();
    }
}

void AttackAction::End() {
    CharacterActionBase::End();
    if (Character* character = FindCharacter(GetCharacterId())) {
        // Id 0 with skill index -1 clears the target. This also runs after a Start that failed, so
        // EndSkill can be called for a skill that was not started.
        character->SetTarget(0, WorldVec3(), -1);
        character->SetRotateToTarget(false);
        character->EndSkill(skillIndex_);
    }
}

// Ends only the skill. The target and the turning flag stay as they are, and the base End is not
// called.
void AttackAction::Cancel() {
    if (Character* character = FindCharacter(GetCharacterId())) {
        character->EndSkill(skillIndex_);
    }
}

// --- Reactions ---

TakeStunAction::TakeStunAction(uint32_t characterId)
    : CharacterActionBase(characterId, CharacterActionType::TakeStun, true) {}

// On success the action is left active, as is ImmobilizeAction; only a character that cannot act
// ends it here.
void TakeStunAction::Start() {
    Character* character = FindCharacter(GetCharacterId());
    if (character == nullptr || !character->CanAct()) {
        End();
        return;
    }
    character->StartStun();
    character->PlayStunSound();
}

ImmobilizeAction::ImmobilizeAction(uint32_t characterId)
    : CharacterActionBase(characterId, CharacterActionType::Immobilize, true) {}

void ImmobilizeAction::Start() {
    Character* character = FindCharacter(GetCharacterId());
    if (character == nullptr || !character->CanAct()) {
        End();
        return;
    }
    character->StartImmobilize();
}

TakeTrapAction::TakeTrapAction(uint32_t characterId)
    : CharacterActionBase(characterId, CharacterActionType::TakeTrap, true) {}

// Ending at once frees the character for other actions, while MoveToAction and WalkAction keep
// refusing to start as long as it is trapped.
void TakeTrapAction::Start() {
    Character* character = FindCharacter(GetCharacterId());
    if (character != nullptr && character->CanAct()) {
        character->StartTrap();
    }
    End();
}

// --- DieAction ---

DieAction::DieAction(uint32_t characterId, std::vector<uint32_t> reservedIds)
    : CharacterActionBase(characterId, CharacterActionType::Die, true), reservedIds_(std::move(reservedIds)) {}

// There is no CanAct test here, unlike in most actions, so a character that can no longer act
// still goes through its death.
void DieAction::Start() {
    Character* character = FindCharacter(GetCharacterId());
    if (character == nullptr) {
        return;
    }
    // A copy of a character driven on another machine dies on its owner's word, which can come
    // before the copy hears of the blow that took the last of its life: the death stands, so the
    // copy keeps no life the owner's character no longer has.
    if (!character->IsLocallyControlled()) {
        character->GetBio().TakeDamage(character->GetLife());
    }
    character->SetLifeState(LifeState::Dying);
    character->SetActionState(ActionState::Dying);
    if (DeathManager* death = character->GetDeathManager()) {
        // The reserved ids are handed over before the sequence begins, so they are already in
        // place for whatever it spawns.
        death->AssignSpawnIds(reservedIds_);
        death->Begin();
    }
    character->GetPlayStats().OnDeath();
}

void DieAction::OnAnimationEvent(const Md5Digest& event) {
    // Events that arrive after the action has ended are not passed on to the death manager.
    if (!IsActive()) {
        return;
    }
    if (Character* character = FindCharacter(GetCharacterId())) {
        if (DeathManager* death = character->GetDeathManager()) {
            death->OnAnimationEvent(event);
        }
    }
}

void DieAction::End() {
    if (Character* character = FindCharacter(GetCharacterId())) {
        // Start sets Dying and this sets Dead, so the character counts as dying for as long as the
        // action lasts.
        character->SetLifeState(LifeState::Dead);
    }
    CharacterActionBase::End();
}

// --- ChatAction ---

ChatAction::ChatAction(uint32_t characterId, uint32_t npcId)
    : CharacterActionBase(characterId, CharacterActionType::Chat, true), npcId_(npcId) {}

void ChatAction::Start() {
    Character* character = FindCharacter(GetCharacterId());
    if (character == nullptr || !character->CanAct()) {
        End();
        return;
    }
    // Without a partner the action stays active but leaves the facing, the state and the animation
    // alone.
    if (npcId_ == 0) {
        return;
    }
    FaceTarget(npcId_);
    character->SetActionState(ActionState::Chatting);
    // The chat animation loops, so no end event is needed to renew it and the chat lasts until End
    // is called from elsewhere.
    PlayKind(*character, AnimationKind::Chat, true);
}

void ChatAction::FaceTarget(uint32_t otherId) {
    Character* character = FindCharacter(GetCharacterId());
    Character* other = FindCharacter(otherId);
    if (character == nullptr || other == nullptr || character == other || !character->RotatesWhenChatting()) {
        return;
    }
    FaceLevel(*character, other->GetCoords().GetOrigin());
}

void ChatAction::End() {
    CharacterActionBase::End();
    // The NPC keeps track of its partners, so the character must be taken off when the chat ends.
    // The NPC is looked up again because it may have gone in the meantime.
    if (Npc* npc = ObjectManager::Instance().GetObject<Npc>(npcId_)) {
        npc->RemovePartner(GetCharacterId());
    }
}

// --- PlayAnimationAction ---

PlayAnimationAction::PlayAnimationAction(uint32_t characterId, int32_t kind, const Md5Digest& name, bool loop,
                                         int32_t hold, float speed)
    : CharacterActionBase(characterId, CharacterActionType::PlayAnimation, true), kind_(kind), name_(name), loop_(loop),
      hold_(hold), speed_(speed) {}

// Only the character's existence is checked, not CanAct, so a scripted animation can also be
// played on a character that cannot act.
void PlayAnimationAction::Start() {
    Character* character = FindCharacter(GetCharacterId());
    if (character == nullptr) {
        End();
        return;
    }
    AnimationSet* set = character->GetAnimationSet();
    if (set == nullptr || !set->PlayAnimation(*character, kind_, name_, loop_, hold_, speed_)) {
        End();
    }
    character->SetActionState(ActionState::PlayingAnimation);
}

// --- SpawnAction ---

SpawnAction::SpawnAction(uint32_t characterId) : CharacterActionBase(characterId, CharacterActionType::Spawn, true) {}

// Nothing is played here: the action only waits for the end event of an animation started
// elsewhere.
void SpawnAction::Start() {
    if (FindCharacter(GetCharacterId()) == nullptr) {
        End();
    }
}

void SpawnAction::OnAnimationEvent(const Md5Digest& event) {
    if (event == EndEvent() && FindCharacter(GetCharacterId()) != nullptr) {
        End();
    }
}

// --- RespawnAction ---

RespawnAction::RespawnAction(uint32_t characterId, const WorldCoords& coords)
    : CharacterActionBase(characterId, CharacterActionType::Respawn, true), coords_(coords) {}

void RespawnAction::Start() {
    Character* character = FindCharacter(GetCharacterId());
    // The test is the reverse of the usual one: only a character that cannot act is respawned. It
    // is moved before the animation plays, so the animation is seen at the new place.
    if (character != nullptr && !character->CanAct()) {
        character->Respawn(coords_);
        if (PlayKind(*character, AnimationKind::Respawn, false)) {
            return;
        }
    }
    // Without an animation no end event would come, so the character is made alive at once through
    // End.
    End();
}

void RespawnAction::OnAnimationEvent(const Md5Digest& event) {
    if (event == EndEvent() && FindCharacter(GetCharacterId()) != nullptr) {
        End();
    }
}

// Every way out of Start and the end event lead here, so the character does not stay dead for want
// of an animation.
void RespawnAction::End() {
    if (Character* character = FindCharacter(GetCharacterId())) {
        character->SetAlive();
    }
    CharacterActionBase::End();
}

// --- EngageNpcAction ---

EngageNpcAction::EngageNpcAction(uint32_t characterId, uint32_t npcId, uint8_t flagA, uint8_t flagB)
    : CharacterActionBase(characterId, CharacterActionType::EngageNpc, true), npcId_(npcId), flagA_(flagA),
      flagB_(flagB) {}

void EngageNpcAction::Start() {
    Character* character = FindCharacter(GetCharacterId());
    if (character == nullptr || !character->CanAct()) {
        End();
        return;
    }
    Npc* npc = ObjectManager::Instance().GetObject<Npc>(npcId_);
    if (npc == nullptr) {
        return;
    }
    // The flags are stored as bytes and any nonzero value counts as true, so 1 and 2 mean the
    // same.
    npc->Engage(GetCharacterId(), flagA_ != 0, flagB_ != 0);
    End();
}

} // namespace GAME
