/*
 * Turns player input into calls on the current state and carries the hero through death and
 * respawn. Taps, drags and pending skills first pass BeginCommand, which checks that the hero can
 * act and settles the target, then go to the state, which decides what they mean. Stun, trap and
 * item calls are forwarded to the state directly. The remembered command target is shared between
 * SetCommandTarget, held commands and ResetToIdle. A small first-in, first-out queue holds
 * messages for the HUD.
 */
#include "Game/AI/ControllerPlayer.h"

#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Game/AI/States/ControllerPlayerStates.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/CharacterActionHandler.h"
#include "Game/Characters/Monster.h"
#include "Game/Characters/Player.h"
#include "Game/Characters/PlayerHotSlotCtrl.h"
#include "Game/Characters/Team.h"
#include "Game/Rules/Activities/GameActivity.h"
#include "Game/Rules/Activities/RespawnActivity.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

GAME_REGISTER_CLASS(ControllerPlayer, ControllerAI);

ControllerPlayer::ControllerPlayer() = default;

ControllerPlayer::~ControllerPlayer() = default;

void ControllerPlayer::Load(const LoadTable& record) {
    ControllerAI::Load(record);
    // Stored in milliseconds: 1.5 seconds in the record becomes 1500.
    deathDelayMs_ = static_cast<int32_t>(record.GetFloat("controllerDeathDelay", 0.0f) * 1000.0f);
}

void ControllerPlayer::OnParentSet() {
    ControllerAI::OnParentSet();
    // The inventory needs the character's id, which is available once the parent is set, so this
    // can't be done in the constructor.
    inventory_.SetOwner(GetParentId(), this);
}

void ControllerPlayer::Update(int elapsedMs) {
    ControllerAI::Update(elapsedMs);
    inventory_.UpdateCooldowns(elapsedMs);
}

// Moves both the character's life state and the controller's state. Leaving LifeState::Dead also
// makes later UpdateWhileDead calls return early, so one death leads to one respawn.
void ControllerPlayer::Respawn() {
    Character* character = GetCharacter();
    if (character == nullptr) {
        return;
    }
    character->SetLifeState(LifeState::Respawning);
    SetState("Respawning");
}

// Decides what happens to a new action. Without a character it is rejected, with nothing running
// it starts at once, and otherwise the answer depends on the pair of new and running action types.
ActionFilter ControllerPlayer::FilterAction(int32_t actionType) {
    Character* character = GetCharacter();
    if (character == nullptr) {
        return ActionFilter::Reject;
    }
    const CharacterActionHandler& handler = character->GetActionHandler();
    if (!handler.IsActionActive()) {
        return ActionFilter::RunNow;
    }
    return GetActionFilter(actionType, handler.GetActionType());
}

// Called repeatedly while the hero is dead: starts the respawn activity once, then waits for it
// and for the countdown before calling Respawn.
void ControllerPlayer::UpdateWhileDead(int elapsedMs) {
    Character* character = GetCharacter();
    if (character == nullptr || character->GetLifeState() != LifeState::Dead) {
        return;
    }
    // An id of 0 means no respawn has been started for this death; the stored id keeps later
    // updates from starting another.
    if (Player* player = GetPlayer(); respawnActivityId_ == 0 && player != nullptr) {
        respawnActivityId_ =
            static_cast<uint32_t>(TheGameEngine().StartLocalRespawn(player->GetRespawnCoords().GetOrigin()));
    }
    const auto* activity = dynamic_cast<const RespawnActivityBase*>(
        GameActivityList::Get().Find(static_cast<int32_t>(respawnActivityId_)));
    // The countdown runs even while the activity isn't ready, so the two waits overlap instead of
    // adding up. With 3000 ms left and 16 ms updates, 8 ms remain after 187 updates, and the 188th
    // brings it to -8 and lets the respawn through.
    respawnCountdownMs_ -= elapsedMs;
    // An activity that is already gone holds nothing back.
    if (activity != nullptr && (!activity->IsReadyToRespawn() || respawnCountdownMs_ > 0)) {
        return;
    }
    Respawn();
    // Cleared so that the next death starts an activity of its own.
    respawnActivityId_ = 0;
}

// This and the five callbacks after it leave the reaction to the current state, since the same
// effect can mean different things while moving, trapped or using a skill. With no current state
// the notification is dropped.
void ControllerPlayer::OnStunEffectBegin() {
    if (ControllerAIState* state = GetCurrentState()) {
        state->OnStunEffectBegin();
    }
}

void ControllerPlayer::OnStunEffectEnd() {
    if (ControllerAIState* state = GetCurrentState()) {
        state->OnStunEffectEnd();
    }
}

void ControllerPlayer::OnImmobilizeBegin() {
    if (ControllerAIState* state = GetCurrentState()) {
        state->OnImmobilizeBegin();
    }
}

void ControllerPlayer::OnImmobilizeEnd() {
    if (ControllerAIState* state = GetCurrentState()) {
        state->OnImmobilizeEnd();
    }
}

void ControllerPlayer::OnTrapBegin() {
    if (ControllerAIState* state = GetCurrentState()) {
        state->OnTrapBegin();
    }
}

void ControllerPlayer::OnTrapEnd() {
    if (ControllerAIState* state = GetCurrentState()) {
        state->OnTrapEnd();
    }
}

void ControllerPlayer::OnDying() {
    ControllerAI::OnDying();
    SetState("Dying");
}

void ControllerPlayer::OnDead() {
    ControllerAI::OnDead();
    // A dead player's portal closes, on every machine of the game.
    GameEngine& rules = TheGameEngine();
    if (const uint32_t local = rules.GetLocalPlayerId(); local != 0) {
        rules.ClosePortal(local);
    }
}

// As with ReleasePet and UseRelic below, the current state decides whether the request is allowed;
// false also covers having no state.
bool ControllerPlayer::UseItem(uint32_t itemId, bool consume) {
    ControllerAIState* state = GetCurrentState();
    return state != nullptr && state->UseItem(itemId, consume);
}

bool ControllerPlayer::ReleasePet(uint32_t petId) {
    ControllerAIState* state = GetCurrentState();
    return state != nullptr && state->ReleasePet(petId);
}

bool ControllerPlayer::UseRelic(uint32_t relicId, uint32_t targetItemId) {
    ControllerAIState* state = GetCurrentState();
    return state != nullptr && state->UseRelic(relicId, targetItemId);
}

// Looked up by id on each call instead of keeping a pointer, so callers must handle null.
Player* ControllerPlayer::GetPlayer() const {
    return ObjectManager::Instance().GetObject<Player>(GetParentId());
}

void ControllerPlayer::CreateStates() {
    AddState("Startup", std::make_unique<ControllerPlayerStateStartup>(*this));
    AddState("Idle", std::make_unique<ControllerPlayerStateIdle>(*this));
    AddState("LongIdle", std::make_unique<ControllerPlayerStateLongIdle>(*this));
    AddState("MoveTo", std::make_unique<ControllerPlayerStateMoveTo>(*this));
    AddState("MoveToNpc", std::make_unique<ControllerPlayerStateMoveToNpc>(*this));
    AddState("TalkToNpc", std::make_unique<ControllerPlayerStateTalkToNpc>(*this));
    AddState("MoveToItem", std::make_unique<ControllerPlayerStateMoveToItem>(*this));
    AddState("PickupItem", std::make_unique<ControllerPlayerStatePickupItem>(*this));
    AddState("MoveToFixedItem", std::make_unique<ControllerPlayerStateMoveToFixedItem>(*this));
    AddState("UseFixedItem", std::make_unique<ControllerPlayerStateUseFixedItem>(*this));
    AddState("MoveToUseSkill", std::make_unique<ControllerPlayerStateMoveToUseSkill>(*this));
    AddState("UseSkill", std::make_unique<ControllerPlayerStateUseSkill>(*this));
    AddState("MoveToStrategicMovement", std::make_unique<ControllerPlayerStateMoveToStrategicMovement>(*this));
    AddState("DoStrategicMovement", std::make_unique<ControllerPlayerStateDoStrategicMovement>(*this));
    AddState("Dying", std::make_unique<ControllerPlayerStateDying>(*this));
    // "Dead" is a second instance of the dying state's class under another name. SetInitialState
    // enters it directly for a character that already can't act.
    AddState("Dead", std::make_unique<ControllerPlayerStateDying>(*this));
    AddState("Immobilized", std::make_unique<ControllerPlayerStateImmobilized>(*this));
    AddState("Stunned", std::make_unique<ControllerPlayerStateStunned>(*this));
    AddState("Trapped", std::make_unique<ControllerPlayerStateTrapped>(*this));
    AddState("UseSkillWhileTrapped", std::make_unique<ControllerPlayerStateUseSkillWhileTrapped>(*this));
    AddState("Respawning", std::make_unique<ControllerPlayerStateRespawning>(*this));
}

void ControllerPlayer::SetInitialState() {
    // Without its character the machine starts as for a living hero.
    Character* character = GetCharacter();
    const bool alive = character == nullptr || character->CanAct();
    SetState(alive ? "Startup" : "Dead");
}

// ---- Commands ----

bool ControllerPlayer::BeginCommand(bool hold, WorldVec3& position, uint32_t& targetId) {
    // Common gate of taps, drags and pending skills. position and targetId go in as what the input
    // points at and may come out replaced by the remembered target; false means the command must
    // be dropped.
    Character* character = GetCharacter();
    if (character == nullptr) {
        return false;
    }
    // Both the remembered id and the caller's are cleared, so a press held through death or a
    // teleport doesn't resume on the old target.
    if (!character->CanAct() || character->IsTeleporting()) {
        commandTargetId_ = 0;
        targetId = 0;
        return false;
    }
    holdCommand_ = hold;
    // A fresh press forgets the remembered target and leaves the caller's position and target
    // untouched.
    if (!hold) {
        commandTargetId_ = 0;
        commandTargetPosition_ = WorldVec3();
        return true;
    }
    // Holding with nothing remembered keeps following what the caller points at.
    if (commandTargetId_ == 0) {
        return true;
    }
    if (auto* remembered = ObjectManager::Instance().GetObject<Character>(commandTargetId_)) {
        // Once the remembered target can't act, the held command ends here instead of passing to
        // whatever is now under the cursor.
        if (!remembered->CanAct()) {
            commandTargetId_ = 0;
            commandTargetPosition_ = WorldVec3();
            targetId = 0;
            return false;
        }
        // Just a hostile monster becomes the enemy target; holding on a friendly character or
        // another kind of character leaves enemyTargetId_ as it was.
        if (remembered->IsA<Monster>() && remembered->GetTeam().IsEnemy(character->GetTeam())) {
            enemyTargetId_ = commandTargetId_;
        }
    }
    // Holding sticks to its first target: if 42 was remembered and the cursor has slid onto 57,
    // targetId comes in as 57 and leaves as 42, with the position stored for 42. An id that no
    // longer resolves to a character skips the checks above but is still returned.
    targetId = commandTargetId_;
    position = commandTargetPosition_;
    return true;
}

ControllerPlayerState* ControllerPlayer::GetCurrentPlayerState() const {
    // Null when there is no current state or when it isn't a ControllerPlayerState, which makes
    // the callers below give up.
    return dynamic_cast<ControllerPlayerState*>(GetCurrentState());
}

bool ControllerPlayer::HandleTap(bool primary, bool force, bool hold, WorldVec3& position, uint32_t& targetId) {
    if (!BeginCommand(hold, position, targetId)) {
        return false;
    }
    ControllerPlayerState* state = GetCurrentPlayerState();
    if (state == nullptr) {
        return false;
    }
    // A pending skill gets the tap first. If it takes it, the primary or secondary action is
    // skipped, so one click doesn't do two things, and the result is false.
    if (state->HandlePendingSkill(force, position, targetId, false)) {
        return false;
    }
    return primary ? state->HandlePrimary(force, position, targetId, false)
                   : state->HandleSecondary(force, position, targetId, false);
}

bool ControllerPlayer::HandleDrag(bool primary, bool force, bool hold, WorldVec3& position, uint32_t& targetId) {
    if (!BeginCommand(hold, position, targetId)) {
        return false;
    }
    ControllerPlayerState* state = GetCurrentPlayerState();
    if (state == nullptr) {
        return false;
    }
    // Unlike a tap, a drag doesn't offer itself to a pending skill; the final true tells the state
    // that this is a drag.
    return primary ? state->HandlePrimary(force, position, targetId, true)
                   : state->HandleSecondary(force, position, targetId, true);
}

// Returns false on every path, whatever the state answered; the effects show in the state and in
// the two reference parameters.
bool ControllerPlayer::HandlePendingSkill(bool force, bool hold, WorldVec3& position, uint32_t& targetId) {
    if (!BeginCommand(hold, position, targetId)) {
        return false;
    }
    if (ControllerPlayerState* state = GetCurrentPlayerState()) {
        state->HandlePendingSkill(force, position, targetId, false);
    }
    return false;
}

bool ControllerPlayer::UseSkill(bool force, uint32_t skillId, WorldVec3& position, uint32_t& targetId,
                                bool continuous) {
    // Skips BeginCommand, so the remembered target neither replaces the caller's target nor is
    // cleared here.
    ControllerPlayerState* state = GetCurrentPlayerState();
    return state != nullptr && state->UseSkill(force, skillId, position, targetId, continuous);
}

PlayerHotSlotCtrl* ControllerPlayer::GetHotSlotCtrl() const {
    Player* player = GetPlayer();
    return player != nullptr ? &player->GetHotSlotCtrl() : nullptr;
}

// The argument given to the hot slot bar selects the primary option with true and the secondary
// with false; both getters give null without a player.
HotSlotOption* ControllerPlayer::GetPrimaryHotSlotOption() {
    PlayerHotSlotCtrl* bar = GetHotSlotCtrl();
    return bar != nullptr ? bar->TakeOptionToUse(true) : nullptr;
}

HotSlotOption* ControllerPlayer::GetSecondaryHotSlotOption() {
    PlayerHotSlotCtrl* bar = GetHotSlotCtrl();
    return bar != nullptr ? bar->TakeOptionToUse(false) : nullptr;
}

// Remembers what later held commands will return to. An id of 0 makes BeginCommand treat the
// target as absent, whatever the position.
void ControllerPlayer::SetCommandTarget(uint32_t id, const WorldVec3& position) {
    commandTargetId_ = id;
    commandTargetPosition_ = position;
}

void ControllerPlayer::ResetToIdle() {
    // The state changes first and the fields are cleared after it, so targets written during the
    // SetState call are wiped too.
    SetState("Idle");
    enemyTargetId_ = 0;
    skillAimPoint_ = WorldVec3();
    commandTargetId_ = 0;
    commandTargetPosition_ = WorldVec3();
}

bool ControllerPlayer::TakeItem(uint32_t itemId) {
    if (itemId == 0) {
        return false;
    }
    // Equipping is tried first, and the inventory is asked just when that fails, so an item
    // doesn't end up in both places. False means that neither took it.
    return GetEquipmentCtrl().EquipItem(itemId) || inventory_.AddItem(itemId, true);
}

void ControllerPlayer::AddTriggerToken(const std::string& token) {
    // Tokens are kept by the player object, so without one the request is silently dropped;
    // removal below works the same way.
    if (Player* player = GetPlayer()) {
        player->AddTriggerToken(TriggerToken(token));
    }
}

void ControllerPlayer::RemoveTriggerToken(const std::string& token) {
    if (Player* player = GetPlayer()) {
        player->RemoveTriggerToken(TriggerToken(token));
    }
}

// ---- HUD messages ----

void ControllerPlayer::PushMessage(std::string text, int32_t value) {
    // Added at the back while the readers look at the front, so messages come out in the order
    // they were pushed.
    messages_.push_back({std::move(text), value});
}

const std::string& ControllerPlayer::GetFrontMessageText() const {
    // The function returns a reference, so the empty case needs a string that outlives the call. A
    // reference to a queued text lasts until PopMessage removes that message, so copy it before
    // popping.
    static const std::string kEmpty;
    return messages_.empty() ? kEmpty : messages_.front().text;
}

int32_t ControllerPlayer::GetFrontMessageValue() const {
    // 0 also stands for an empty queue, so it can't be told apart from a message pushed with the
    // value 0.
    return messages_.empty() ? 0 : messages_.front().value;
}

void ControllerPlayer::PopMessage() {
    // Calling pop_front on an empty container is undefined, so popping with nothing queued does
    // nothing.
    if (!messages_.empty()) {
        messages_.pop_front();
    }
}

} // namespace GAME
