// The controller of every character that decides for itself: monsters, pets, allies and bosses,
// non-player characters and herd animals, and the player's hero, whose commands arrive as state
// events. Its brain is a state machine of named ControllerAIState objects:
// - a table of main states, one of which is current;
// - a table of temporary states that interrupt the current main state and queue up behind each
//   other until each reports itself finished, after which the main state is entered again;
// - the parameter block of the current state;
// - the quest commands that scripted triggers give the character, queued while the machine has
//   not started and replayed to its first real state;
// - the forwarding of the character's events to the current state.
// It also builds the character actions and configuration commands its states ask for.
//
// Owned by the ObjectManager; it owns its states, the pre-start state, the queue entries and the
// quest commands. Main thread only.
#pragma once

#include "Engine/Objects/ObjectManager.h"
#include "Game/AI/ControllerAIState.h"
#include "Game/AI/ControllerCombat.h"

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace GAME {

class Team;
struct SkillAimData;

class ControllerAI : public ControllerCombat {
    GAME_DECLARE_CLASS(ControllerAI)

public:
    static constexpr float kInitialViewDistance = 20.0f;
    static constexpr float kDefaultViewDistance = 15.0f;

    ControllerAI();
    ~ControllerAI() override;

    /// The base load, then "ViewDistance".
    void Load(const LoadTable& record) override;
    /// The base step, then CreateStates, CreateTemporaryStates and SetInitialState.
    void Initialize() override;
    /// The combat step, the end of finished temporary states, the current state's update and the
    /// replay of queued quest commands.
    void Update(int elapsedMs) override;
    /// The base lines, then the name of the current state and its own lines.
    void CollectDebugInfo() override;

    // Events handed to the current state.
    void OnAnimationEvent(const Md5Digest& event) override;
    void OnLowHealth() override;
    void OnMoveEnded() override;
    void OnSurroundSlotReassigned() override;
    void OnProjectileIncoming(uint32_t projectileId) override;
    void OnProjectileLanded(const WorldVec3& location, uint32_t projectileId) override;
    void OnStun(float seconds) override;
    void OnAttacked(uint32_t attackerId) override;
    void OnAllyAttacked(uint32_t allyId, uint32_t attackerId) override;
    void OnDying() override;
    void OnDead() override;
    virtual void OnPanic(uint32_t sourceId);
    virtual void OnScriptPoint(int32_t index);
    /// The character's team changed.
    virtual void OnTeamChanged() {}

    // ---- State tables and switching ----

    /// Registers a main state; one already under the name is destroyed silently.
    void AddState(const std::string& name, std::unique_ptr<ControllerAIState> state);
    /// Registers a temporary state; one already under the name is reported and destroyed.
    void AddTemporaryState(const std::string& name, std::unique_ptr<ControllerAIState> state);
    /// The registered main state, or null.
    ControllerAIState* FindState(std::string_view name) const;
    ControllerAIState* FindTemporaryState(std::string_view name) const;
    /// Switches the main state; while temporary states are queued it only becomes the state to
    /// resume. An unknown name is logged and changes nothing.
    void SetState(std::string_view name, const AIStateParams& params = {});
    /// Queues a temporary state in front of the current state; the first one is entered at once.
    void PushTemporaryState(std::string_view name, const AIStateParams& params = {});
    /// Empties the queue of temporary states without running any of their operations.
    void ClearTemporaryStates();
    /// The front temporary state, else the current main state.
    ControllerAIState* GetCurrentState() const;
    /// The main state under the queued temporary states.
    ControllerAIState* GetMainState() const { return currentState_; }
    /// The name under which the current state is registered; empty for the pre-start state.
    std::string GetCurrentStateName() const;
    size_t GetTemporaryStateCount() const { return temporaryQueue_.size(); }
    void SetIdleState();

    /// The fields of the effective parameters: those of the first queued temporary state that has
    /// not finished, else those of the main state.
    uint32_t GetTargetId() const;
    uint32_t GetOtherId() const;
    int32_t GetSkillId() const;
    const WorldVec3& GetStateLocation() const;

    void SetStunTime(int32_t seconds) { stunTime_ = static_cast<float>(seconds); }
    float GetStunTime() const { return stunTime_; }
    float GetViewDistance() const { return viewDistance_; }

    // ---- Quest commands ----

    void QueueQuestCommand(const QuestCommand& command);
    const std::vector<QuestCommand>& GetQueuedQuestCommands() const { return questCommands_; }
    void QuestMove(uint32_t characterId, const WorldVec3& location, bool interruptible);
    void QuestWalk(uint32_t characterId, const WorldVec3& location, bool interruptible);
    void QuestPlayAnimation(int32_t animationIndex, bool loop, bool interruptible);
    void QuestUseSkill(uint32_t skillId, uint32_t targetId, bool interruptible);
    void StoreQuestAnimation(int32_t animationIndex, bool loop);
    int32_t GetQuestAnimation() const { return questAnimation_; }
    bool GetQuestAnimationLoop() const { return questAnimationLoop_; }
    bool IsQuestInterruptible() const { return questInterruptible_; }
    const WorldVec3& GetQuestDestination() const { return questDestination_; }
    void SetQuestDestination(const WorldVec3& destination) { questDestination_ = destination; }

    // ---- Orders from a leader ----

    void OnRequestAllyAttack(uint32_t requesterId, uint32_t targetId);
    void OnRequestAllyMove(uint32_t requesterId, const WorldVec3& location);

    // ---- Character actions for the controlled character, through RequestAction ----

    void RequestIdle();
    void RequestLongIdle();
    /// A MoveToAction with the index of the skill in the character's skill list (-1 none).
    void RequestMoveTo(const WorldVec3& location, uint32_t targetId, uint32_t skillId);
    void RequestWalk(const WorldVec3& location, uint32_t targetId);
    /// An AttackAction with the skill's index in the character's skill list; the action keeps the
    /// low 16 bits of the random value as its seed. Without aim data the skill aims where it is told.
    void RequestAttack(uint32_t targetId, const WorldVec3& location, int32_t skillIndex, int32_t randomValue);
    /// The same with the aim data handed to the skill unchanged (a monster leading a moving target).
    void RequestAttack(uint32_t targetId, const WorldVec3& location, int32_t skillIndex, int32_t randomValue,
                       const SkillAimData& aim);
    void RequestTakeStun();
    /// A DieAction carrying the list of the character's death manager.
    void RequestDie();
    void RequestChat(uint32_t partnerId);
    void RequestPlayAnimation(int32_t animationIndex, const Md5Digest& animationKey, bool loop, bool flag, float speed);
    void RequestImmobilize();
    void RequestTakeTrap();

    // ---- Configuration commands for the controlled character ----

    void SubmitReleaseTrap();
    void SubmitSetCausesAnger(bool causesAnger);
    void SubmitSetInvincible(bool invincible);
    void SubmitSetTeam(const Team& team);

    // ---- Choosers over candidate characters; null for an empty list ----

    /// The nearest to the controlled character (squared distance); ties keep the earlier one.
    Character* ChooseClosest(const std::vector<Character*>& candidates) const;
    /// The one with the most life; ties keep the earlier one.
    Character* ChooseHighestLife(const std::vector<Character*>& candidates) const;
    /// The one with the smallest life ratio among those below full life; null when none is.
    Character* ChooseLowestLifeRatio(const std::vector<Character*>& candidates) const;

protected:
    /// Descendants register their main states here.
    virtual void CreateStates() {}
    /// Descendants register their temporary states here.
    virtual void CreateTemporaryStates() {}
    /// Descendants set their first state here.
    virtual void SetInitialState() {}

    ControllerAIStatePreStart& GetPreStartState() const { return *preStartState_; }

private:
    struct QueuedState {
        ControllerAIState* state = nullptr;
        AIStateParams params;
    };

    void Replace(const ControllerAIState* old, ControllerAIState* replacement);
    /// Runs the state's OnExit unless it is already exiting; false when it was.
    bool ExitState(ControllerAIState& state);
    /// The character of the id releases this character's place in its ring of attack places.
    void ReleaseAttackPlace(uint32_t targetId);
    void ReleaseGatherPlace(uint32_t otherId);
    const AIStateParams& GetEffectiveParams() const;
    /// The registered name of a state, looked up by identity in both tables.
    std::string FindStateName(const ControllerAIState* state) const;

    std::vector<QuestCommand> questCommands_;
    std::map<std::string, std::unique_ptr<ControllerAIState>, std::less<>> mainStates_;
    ControllerAIState* currentState_ = nullptr;
    AIStateParams currentParams_;
    std::map<std::string, std::unique_ptr<ControllerAIState>, std::less<>> temporaryStates_;
    std::deque<QueuedState> temporaryQueue_;
    float viewDistance_ = kInitialViewDistance;
    float stunTime_ = 0.0f;
    std::unique_ptr<ControllerAIStatePreStart> preStartState_;
    /// The states whose OnExit is running, so that a switch made inside it does not exit them again.
    std::vector<const ControllerAIState*> exitingStates_;
    /// Counts the switches that entered a state, so that SetState sees one made inside an exit.
    uint64_t switchCount_ = 0;
    WorldVec3 questDestination_;
    int32_t questAnimation_ = 0;
    bool questInterruptible_ = false;
    bool questAnimationLoop_ = false;
};

template <class ControllerT, class EntityT>
EntityT* ControllerAIStateT<ControllerT, EntityT>::GetOwner() const {
    return ObjectManager::Instance().GetObject<EntityT>(GetAIController().GetParentId());
}

} // namespace GAME
