/*
 * Runs a character's behaviour as a state machine with two layers: one current main state, and a
 * queue of temporary states that interrupts it. The front of the queue receives the events,
 * updates and quest commands while there is one; otherwise the main state does. States act on the
 * character through the Request and Submit methods, which build actions and configuration commands
 * for it. Initialize must have filled the tables before a switch by name can work, and the
 * parameters of a switch are stored before the new state's OnEnter, which reads them through the
 * getters.
 */
#include "Game/AI/ControllerAI.h"

#include "Engine/Records/LoadTable.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/CharacterActions.h"
#include "Game/Rules/Commands/ConfigCommands.h"
#include "Game/Skills/SkillActivated.h"
#include "Utility/Log.h"

#include <algorithm>

namespace GAME {

GAME_REGISTER_CLASS(ControllerAI, ControllerCombat);

ControllerAI::ControllerAI() : preStartState_(std::make_unique<ControllerAIStatePreStart>(*this)) {
    // The machine has a state to forward to even before Initialize. This one is in neither table,
    // so it has no name and SetState can't lead back to it.
    currentState_ = preStartState_.get();
}

// States may look at the controller while they are destroyed, so the tables go first, then the
// pre-start state; the queue holds no ownership.
ControllerAI::~ControllerAI() {
    temporaryQueue_.clear();
    mainStates_.clear();
    temporaryStates_.clear();
    currentState_ = nullptr;
    preStartState_.reset();
}

void ControllerAI::Load(const LoadTable& record) {
    ControllerCombat::Load(record);
    viewDistance_ = record.GetFloat("ViewDistance", kDefaultViewDistance);
}

void ControllerAI::Initialize() {
    ControllerCombat::Initialize();
    // The tables are filled before SetInitialState, since states are looked up by name. The calls
    // are made here and not in the constructor, where a virtual call wouldn't reach a derived
    // class's override.
    CreateStates();
    CreateTemporaryStates();
    SetInitialState();
}

void ControllerAI::Update(int elapsedMs) {
    ControllerCombat::Update(elapsedMs);

    // Only temporary states report themselves finished; a main state never ends this loop.
    while (!temporaryQueue_.empty() && temporaryQueue_.front().state->IsFinished()) {
        ControllerAIState* finished = temporaryQueue_.front().state;
        // The finished flag is still set during the exit, so GetEffectiveParams already skips this
        // entry and OnExit sees the parameters of the next unfinished entry or of the main state.
        ExitState(*finished);
        // The state object is reused, so the flag is cleared for its next run. If the same state
        // is queued twice, the second entry would otherwise end without having done its work.
        finished->SetFinished(false);
        // OnExit may have emptied the queue through ClearTemporaryStates, so the front is removed
        // only if it is still this state.
        if (!temporaryQueue_.empty() && temporaryQueue_.front().state == finished) {
            temporaryQueue_.pop_front();
        }
        if (ControllerAIState* next = GetCurrentState()) {
            // This enters either the next queued state, which has only been waiting so far, or the
            // main state, whose OnExit ran when the first temporary state was pushed. If the next
            // one is finished too, the loop takes it in turn.
            next->OnEnter();
        }
    }

    if (ControllerAIState* state = GetCurrentState()) {
        state->Update(elapsedMs);
    }

    // Commands a state queues again while they are replayed wait for the next update.
    std::vector<QuestCommand> commands;
    // The swap leaves the member empty before the replay, so commands added by a state don't
    // change the vector being walked.
    commands.swap(questCommands_);
    for (const QuestCommand& command : commands) {
        // The flag is set before the command is passed on, so the state handling it already sees
        // the value that belongs to this command.
        questInterruptible_ = command.interruptible;
        // The state is looked up again for each command, because the one before may have switched
        // states.
        ControllerAIState* state = GetCurrentState();
        if (state == nullptr) {
            break;
        }
        switch (command.type) {
        case QuestCommandType::Move:
            state->QuestMove(command.characterId, command.location);
            break;
        case QuestCommandType::Walk:
            state->QuestWalk(command.characterId, command.location);
            break;
        case QuestCommandType::PlayAnimation:
            state->QuestPlayAnimation(command.animationIndex, command.loop);
            break;
        case QuestCommandType::UseSkill:
            state->QuestUseSkill(command.skillId, command.characterId);
            break;
        case QuestCommandType::Position:
            break;
        }
    }
}

void ControllerAI::CollectDebugInfo() {
    ControllerCombat::CollectDebugInfo();
    ControllerAIState* state = GetCurrentState();
    const std::string name = FindStateName(state);
    // The name is also empty for a null state, so past this check the pointer can be used. The
    // pre-start state has no name and adds no lines.
    if (name.empty()) {
        return;
    }
    AddDebugLine(name);
    state->CollectDebugInfo();
}

// ---- Events ----

void ControllerAI::OnAnimationEvent(const Md5Digest& event) {
    ControllerCombat::OnAnimationEvent(event);
    // The state is looked up after the base class has handled the event, so a switch made there
    // decides who receives it.
    if (ControllerAIState* state = GetCurrentState()) {
        state->OnAnimationEvent(event);
    }
}

void ControllerAI::OnLowHealth() {
    if (ControllerAIState* state = GetCurrentState()) {
        state->OnLowHealth();
    }
}

void ControllerAI::OnMoveEnded() {
    if (ControllerAIState* state = GetCurrentState()) {
        state->OnMoveEnded();
    }
}

void ControllerAI::OnSurroundSlotReassigned() {
    if (ControllerAIState* state = GetCurrentState()) {
        state->OnSurroundSlotReassigned();
    }
}

void ControllerAI::OnProjectileIncoming(uint32_t projectileId) {
    if (ControllerAIState* state = GetCurrentState()) {
        state->OnProjectileIncoming(projectileId);
    }
}

void ControllerAI::OnProjectileLanded(const WorldVec3& location, uint32_t projectileId) {
    if (ControllerAIState* state = GetCurrentState()) {
        state->OnProjectileLanded(location, projectileId);
    }
}

void ControllerAI::OnStun(float seconds) {
    if (ControllerAIState* state = GetCurrentState()) {
        state->OnStun(seconds);
    }
}

void ControllerAI::OnAttacked(uint32_t attackerId) {
    if (ControllerAIState* state = GetCurrentState()) {
        state->OnAttacked(attackerId);
    }
}

void ControllerAI::OnAllyAttacked(uint32_t allyId, uint32_t attackerId) {
    if (ControllerAIState* state = GetCurrentState()) {
        state->OnAllyAttacked(allyId, attackerId);
    }
}

void ControllerAI::OnDying() {
    // Dying and death are forwarded like other events: while a temporary state is active it gets
    // the call, and the main state isn't told.
    if (ControllerAIState* state = GetCurrentState()) {
        state->OnDying();
    }
}

void ControllerAI::OnDead() {
    if (ControllerAIState* state = GetCurrentState()) {
        state->OnDead();
    }
}

void ControllerAI::OnPanic(uint32_t sourceId) {
    if (ControllerAIState* state = GetCurrentState()) {
        state->OnPanic(sourceId);
    }
}

void ControllerAI::OnScriptPoint(int32_t index) {
    if (ControllerAIState* state = GetCurrentState()) {
        state->OnScriptPoint(index);
    }
}

void ControllerAI::OnRequestAllyAttack(uint32_t requesterId, uint32_t targetId) {
    if (ControllerAIState* state = GetCurrentState()) {
        state->OnRequestAllyAttack(requesterId, targetId);
    }
}

void ControllerAI::OnRequestAllyMove(uint32_t requesterId, const WorldVec3& location) {
    if (ControllerAIState* state = GetCurrentState()) {
        state->OnRequestAllyMove(requesterId, location);
    }
}

// ---- State tables and switching ----

void ControllerAI::AddState(const std::string& name, std::unique_ptr<ControllerAIState> state) {
    if (const auto found = mainStates_.find(name); found != mainStates_.end()) {
        // The pointers must be handed over before insert_or_assign, which destroys the old state.
        // The new one takes over in place, without OnExit on the old or OnEnter on itself.
        Replace(found->second.get(), state.get());
    }
    mainStates_.insert_or_assign(name, std::move(state));
}

void ControllerAI::AddTemporaryState(const std::string& name, std::unique_ptr<ControllerAIState> state) {
    if (const auto found = temporaryStates_.find(name); found != temporaryStates_.end()) {
        Log(LogLevel::Information, "State %s is being overwritten.", name);
        Replace(found->second.get(), state.get());
    }
    temporaryStates_.insert_or_assign(name, std::move(state));
}

// A state replaced while it is current or queued hands its place to the new one, so that the
// machine never points at a destroyed state.
void ControllerAI::Replace(const ControllerAIState* old, ControllerAIState* replacement) {
    if (currentState_ == old) {
        currentState_ = replacement;
    }
    for (QueuedState& entry : temporaryQueue_) {
        if (entry.state == old) {
            entry.state = replacement;
        }
    }
}

ControllerAIState* ControllerAI::FindState(std::string_view name) const {
    const auto found = mainStates_.find(name);
    return found == mainStates_.end() ? nullptr : found->second.get();
}

ControllerAIState* ControllerAI::FindTemporaryState(std::string_view name) const {
    const auto found = temporaryStates_.find(name);
    return found == temporaryStates_.end() ? nullptr : found->second.get();
}

bool ControllerAI::ExitState(ControllerAIState& state) {
    // A state whose OnExit is already running isn't exited again. This stops endless recursion
    // when OnExit itself calls SetState, which would exit the same state once more.
    if (std::find(exitingStates_.begin(), exitingStates_.end(), &state) != exitingStates_.end()) {
        return false;
    }
    exitingStates_.push_back(&state);
    state.OnExit();
    // The entry is searched for again because OnExit may have exited other states meanwhile, and
    // adding to the vector can invalidate iterators.
    exitingStates_.erase(std::find(exitingStates_.begin(), exitingStates_.end(), &state));
    return true;
}

void ControllerAI::SetState(std::string_view name, const AIStateParams& params) {
    ControllerAIState* next = FindState(name);
    // An unknown name changes nothing: the current state stays and gets no OnExit.
    if (next == nullptr) {
        Log(LogLevel::Detail, "State %s is trying to be set, but not found.", name);
        return;
    }
    // While temporary states run, the switch is only noted. The old main state had its OnExit when
    // the queue started, and Update enters the new one once the queue has drained. Of several
    // switches made in that time, the last one counts.
    if (!temporaryQueue_.empty()) {
        currentParams_ = params;
        currentState_ = next;
        return;
    }
    if (currentState_ != nullptr) {
        // A switch made inside the exit wins over this one.
        const uint64_t switches = switchCount_;
        ExitState(*currentState_);
        // Suppose A is current, B is requested and A's OnExit asks for C. The inner call skips the
        // exit, enters C and raises the count from 4 to 5. Back here the count differs from the
        // saved 4, so B is dropped and C stays current.
        if (switchCount_ != switches) {
            return;
        }
    }
    // This compares with the old parameters, so it has to come before they are overwritten. The
    // places are kept when the target stays the same, as in a change from pursuing to attacking
    // it, and are given up when it changes.
    if (currentParams_.targetId != params.targetId) {
        ReleaseAttackPlace(currentParams_.targetId);
        ReleaseGatherPlace(currentParams_.otherId);
    }
    currentParams_ = params;
    currentState_ = next;
    // The count is raised before OnEnter, so a caller still waiting inside an exit notices this
    // switch even if OnEnter switches again.
    ++switchCount_;
    next->OnEnter();
}

void ControllerAI::PushTemporaryState(std::string_view name, const AIStateParams& params) {
    ControllerAIState* state = FindTemporaryState(name);
    if (state == nullptr) {
        Log(LogLevel::Information, "Temporary State %s is trying to be set, but not found.", name);
        return;
    }
    if (!temporaryQueue_.empty()) {
        // Later temporary states wait their turn in order of arrival. They get no OnEnter yet;
        // Update calls it when they reach the front.
        temporaryQueue_.push_back({state, params});
        return;
    }
    if (currentState_ != nullptr) {
        // Only the first temporary state interrupts the main one. currentState_ and currentParams_
        // stay as they are, so the main state can be entered again with its own parameters
        // afterwards.
        ExitState(*currentState_);
    }
    if (currentParams_.targetId != params.targetId) {
        ReleaseAttackPlace(currentParams_.targetId);
    }
    // The entry is queued before OnEnter, so that GetCurrentState and the parameter getters
    // already answer for the new state while it sets itself up.
    temporaryQueue_.push_back({state, params});
    ++switchCount_;
    state->OnEnter();
}

void ControllerAI::ClearTemporaryStates() {
    // A dropped state must wait for its own work again when it is next pushed.
    for (const QueuedState& entry : temporaryQueue_) {
        entry.state->SetFinished(false);
    }
    // The dropped states get no OnExit here and the main state gets no OnEnter, though it is
    // current again from this point on.
    temporaryQueue_.clear();
}

ControllerAIState* ControllerAI::GetCurrentState() const {
    return temporaryQueue_.empty() ? currentState_ : temporaryQueue_.front().state;
}

std::string ControllerAI::GetCurrentStateName() const {
    return FindStateName(GetCurrentState());
}

void ControllerAI::SetIdleState() {
    SetState("Idle");
}

const AIStateParams& ControllerAI::GetEffectiveParams() const {
    // The parameters belong to the first entry still at work. With a finished entry at the front
    // and an unfinished one behind it, the second one's parameters count; when all are finished or
    // the queue is empty, the main state's do.
    for (const QueuedState& entry : temporaryQueue_) {
        if (!entry.state->IsFinished()) {
            return entry.params;
        }
    }
    return currentParams_;
}

uint32_t ControllerAI::GetTargetId() const {
    return GetEffectiveParams().targetId;
}

uint32_t ControllerAI::GetOtherId() const {
    return GetEffectiveParams().otherId;
}

int32_t ControllerAI::GetSkillId() const {
    // The general value field of the parameters carries the skill id, so whoever switches to a
    // state that uses a skill has to put it there.
    return GetEffectiveParams().value;
}

const WorldVec3& ControllerAI::GetStateLocation() const {
    return GetEffectiveParams().location;
}

std::string ControllerAI::FindStateName(const ControllerAIState* state) const {
    if (state == nullptr) {
        return {};
    }
    // The tables are keyed by name, so finding a name from a pointer takes a walk through both.
    // The result is empty for null and for the pre-start state.
    for (const auto& [name, entry] : mainStates_) {
        if (entry.get() == state) {
            return name;
        }
    }
    for (const auto& [name, entry] : temporaryStates_) {
        if (entry.get() == state) {
            return name;
        }
    }
    return {};
}

void ControllerAI::ReleaseAttackPlace(uint32_t targetId) {
    if (targetId == 0) {
        return;
    }
    // The target is known only by id and may be gone by now, in which case there is no slot left
    // to give back. The slot is held under the id of the controlled character, not of this
    // controller.
    if (auto* target = ObjectManager::Instance().GetObject<Character>(targetId)) {
        target->ReleaseAttackerSlot(GetParentId());
    }
}

void ControllerAI::ReleaseGatherPlace(uint32_t otherId) {
    if (otherId == 0) {
        return;
    }
    if (auto* other = ObjectManager::Instance().GetObject<Character>(otherId)) {
        other->ReleaseDefenderSlot(GetParentId());
    }
}

// ---- Quest commands ----

void ControllerAI::QueueQuestCommand(const QuestCommand& command) {
    // Queued commands wait for Update, which replays them after the current state's own update.
    // The Quest methods below act on the current state at once.
    questCommands_.push_back(command);
}

void ControllerAI::QuestMove(uint32_t characterId, const WorldVec3& location, bool interruptible) {
    questInterruptible_ = interruptible;
    if (ControllerAIState* state = GetCurrentState()) {
        state->QuestMove(characterId, location);
    }
}

void ControllerAI::QuestWalk(uint32_t characterId, const WorldVec3& location, bool interruptible) {
    questInterruptible_ = interruptible;
    if (ControllerAIState* state = GetCurrentState()) {
        state->QuestWalk(characterId, location);
    }
}

void ControllerAI::QuestPlayAnimation(int32_t animationIndex, bool loop, bool interruptible) {
    questInterruptible_ = interruptible;
    if (ControllerAIState* state = GetCurrentState()) {
        state->QuestPlayAnimation(animationIndex, loop);
    }
}

void ControllerAI::QuestUseSkill(uint32_t skillId, uint32_t targetId, bool interruptible) {
    questInterruptible_ = interruptible;
    if (ControllerAIState* state = GetCurrentState()) {
        state->QuestUseSkill(skillId, targetId);
    }
}

void ControllerAI::StoreQuestAnimation(int32_t animationIndex, bool loop) {
    questAnimation_ = animationIndex;
    questAnimationLoop_ = loop;
}

// ---- Character actions ----

namespace {

/// The controlled character's id and position, or nothing when it is gone.
template <class Make>
void RequestFor(ControllerAI& controller, Make&& make) {
    // The action is built only when the character exists, so a request for a missing one does
    // nothing. The callable runs before this returns, which is why the callers can capture their
    // arguments by reference.
    Character* character = controller.GetCharacter();
    if (character == nullptr) {
        return;
    }
    controller.RequestAction(make(*character));
}

} // namespace

void ControllerAI::RequestIdle() {
    RequestFor(*this, [](Character& c) { return std::make_unique<IdleAction>(c.GetObjectId()); });
}

void ControllerAI::RequestLongIdle() {
    RequestFor(*this, [](Character& c) { return std::make_unique<LongIdleAction>(c.GetObjectId()); });
}

void ControllerAI::RequestMoveTo(const WorldVec3& location, uint32_t targetId, uint32_t skillId) {
    RequestFor(*this, [&](Character& c) {
        // A skill id of 0 means a move without a skill and becomes index -1, as 0 could be a real
        // index.
        const int32_t index = skillId == 0 ? -1 : c.GetSkillIndex(skillId);
        return std::make_unique<MoveToAction>(c.GetObjectId(), c.GetPosition(), location, targetId, index, 1.0f);
    });
}

void ControllerAI::RequestWalk(const WorldVec3& location, uint32_t targetId) {
    RequestFor(*this, [&](Character& c) {
        return std::make_unique<WalkAction>(c.GetObjectId(), c.GetPosition(), location, targetId);
    });
}

// The attack action carries a 16-bit seed.
void ControllerAI::RequestAttack(uint32_t targetId, const WorldVec3& location, int32_t skillIndex,
                                 int32_t randomValue) {
    RequestAttack(targetId, location, skillIndex, randomValue, SkillAimData{});
}

void ControllerAI::RequestAttack(uint32_t targetId, const WorldVec3& location, int32_t skillIndex, int32_t randomValue,
                                 const SkillAimData& aim) {
    RequestFor(*this, [&](Character& c) {
        return std::make_unique<AttackAction>(c.GetObjectId(), targetId, location, skillIndex,
                                              static_cast<uint16_t>(randomValue), aim);
    });
}

void ControllerAI::RequestTakeStun() {
    RequestFor(*this, [](Character& c) { return std::make_unique<TakeStunAction>(c.GetObjectId()); });
}

void ControllerAI::RequestDie() {
    RequestFor(*this, [](Character& c) { return std::make_unique<DieAction>(c.GetObjectId(), DeathHandlerIds(c)); });
}

void ControllerAI::RequestChat(uint32_t partnerId) {
    RequestFor(*this, [&](Character& c) { return std::make_unique<ChatAction>(c.GetObjectId(), partnerId); });
}

void ControllerAI::RequestPlayAnimation(int32_t animationIndex, const Md5Digest& animationKey, bool loop, bool flag,
                                        float speed) {
    RequestFor(*this, [&](Character& c) {
        return std::make_unique<PlayAnimationAction>(c.GetObjectId(), animationIndex, animationKey, loop, flag ? 1 : 0,
                                                     speed);
    });
}

void ControllerAI::RequestImmobilize() {
    RequestFor(*this, [](Character& c) { return std::make_unique<ImmobilizeAction>(c.GetObjectId()); });
}

void ControllerAI::RequestTakeTrap() {
    RequestFor(*this, [](Character& c) { return std::make_unique<TakeTrapAction>(c.GetObjectId()); });
}

// ---- Configuration commands ----

void ControllerAI::SubmitReleaseTrap() {
    // The Submit methods hand the change to the character as a command carrying its object id;
    // without a character the request is dropped.
    if (Character* character = GetCharacter()) {
        character->SubmitConfigCommand(std::make_unique<ReleaseTrapConfigCmd>(character->GetObjectId()));
    }
}

void ControllerAI::SubmitSetCausesAnger(bool causesAnger) {
    if (Character* character = GetCharacter()) {
        character->SubmitConfigCommand(
            std::make_unique<SetCausesAngerConfigCmd>(character->GetObjectId(), causesAnger));
    }
}

void ControllerAI::SubmitSetInvincible(bool invincible) {
    if (Character* character = GetCharacter()) {
        character->SubmitConfigCommand(std::make_unique<SetInvincibleConfigCmd>(character->GetObjectId(), invincible));
    }
}

void ControllerAI::SubmitSetTeam(const Team& team) {
    if (Character* character = GetCharacter()) {
        character->SubmitConfigCommand(std::make_unique<SetTeamConfigCmd>(character->GetObjectId(), team));
    }
}

// ---- Choosers ----

Character* ControllerAI::ChooseClosest(const std::vector<Character*>& candidates) const {
    Character* self = GetCharacter();
    if (self == nullptr) {
        return nullptr;
    }
    const WorldVec3 here = self->GetPosition();
    Character* best = nullptr;
    float bestDistance = 0.0f;
    for (Character* candidate : candidates) {
        if (candidate == nullptr) {
            continue;
        }
        // Squared distances order the same way as real ones and need no square root: candidates 3
        // and 2 away compare as 9 and 4, and the second wins. On a tie the earlier one stays. The
        // character itself isn't filtered out and would win at 0, so callers have to leave it out
        // of the list.
        const float distance = (candidate->GetPosition() - here).LengthSquared();
        if (best == nullptr || distance < bestDistance) {
            best = candidate;
            bestDistance = distance;
        }
    }
    return best;
}

Character* ControllerAI::ChooseHighestLife(const std::vector<Character*>& candidates) const {
    Character* best = nullptr;
    for (Character* candidate : candidates) {
        // The comparison is by absolute life, and the first of several equals is kept. Null comes
        // back only when the list holds no candidate.
        if (candidate != nullptr && (best == nullptr || candidate->GetLife() > best->GetLife())) {
            best = candidate;
        }
    }
    return best;
}

Character* ControllerAI::ChooseLowestLifeRatio(const std::vector<Character*>& candidates) const {
    Character* best = nullptr;
    float bestRatio = 1.0f;
    for (Character* candidate : candidates) {
        // A maximum of zero or less is skipped, as it can't be divided by.
        if (candidate == nullptr || candidate->GetMaxLife() <= 0.0f) {
            continue;
        }
        const float ratio = candidate->GetLife() / candidate->GetMaxLife();
        // The search starts at 1 and needs a lower ratio, so characters at full life aren't chosen
        // and the result is null when nobody is hurt. Life 50 of 100 gives 0.5 and beats 30 of 40
        // at 0.75, although 30 is the smaller amount.
        if (ratio < bestRatio) {
            best = candidate;
            bestRatio = ratio;
        }
    }
    return best;
}

} // namespace GAME
