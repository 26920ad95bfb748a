// The states of an ordinary monster, registered by ControllerMonster under their names:
// - engagement: from its appearance through noticing an enemy, closing in, attacking,
//   repositioning and waiting for room around a crowded target, and the two temporary states
//   through which it casts a skill on an ally or on a point;
// - movement: fleeing, roaming round its home, wandering round its leader, returning home,
//   patrolling, following and guarding a leader, obeying a leader's move order;
// - impaired and ending: paralysis, panic, confusion, immobilisation, traps, stuns, fear, dying
//   and death;
// - quest: the scripted moves, walks, animations and skill uses, which report their end back
//   to the waiting script.
// Each state gives the base its routing of the ordinary events and handles its own.
//
// Owned by the controller's state tables. Main thread only.
#pragma once

#include "Game/AI/States/ControllerMonsterState.h"

#include <optional>

namespace GAME {

class Weapon;

// ---- Engagement ----

class ControllerMonsterStateStartup : public MonsterStateBase {
public:
    explicit ControllerMonsterStateStartup(ControllerMonster& controller);
    void OnEnter() override;
    void OnAnimationEvent(const Md5Digest& event) override;

private:
    void UseInitialSkill();
    bool spawnAnimationStarted_ = false;
};

class ControllerMonsterStateIdle : public MonsterStateBase {
public:
    explicit ControllerMonsterStateIdle(ControllerMonster& controller);
    void OnEnter() override;
    void Update(int elapsedMs) override;
    bool OnRoamRequest(uint32_t characterId) override { return HandleRoamRequest(characterId); }
    void CollectDebugInfo() override;

private:
    int32_t roamCountdownMs_ = 0;
};

class ControllerMonsterStateEmoteBeforePursue : public MonsterStateBase {
public:
    explicit ControllerMonsterStateEmoteBeforePursue(ControllerMonster& controller);
    void OnEnter() override;
    void OnAnimationEvent(const Md5Digest& event) override;
};

class ControllerMonsterStatePursue : public MonsterStateBase {
public:
    explicit ControllerMonsterStatePursue(ControllerMonster& controller);
    void OnEnter() override;
    void Update(int elapsedMs) override;
    void OnEnemySeen(uint32_t enemyId) override;
    void OnMoveEnded() override;
    void OnSurroundSlotReassigned() override;
    void OnRequestAllyAttack(uint32_t requesterId, uint32_t targetId) override;
    void CollectDebugInfo() override;

protected:
    /// "Attack" when the line is clear, else "NavigateObstacle".
    void AttackOrNavigate(uint32_t targetId, uint32_t skillId);

    int32_t pursuitCountdownMs_ = 0;
    int32_t skillRecheckCountdownMs_ = 0;
};

class ControllerMonsterStateNavigateObstacle : public ControllerMonsterStatePursue {
public:
    explicit ControllerMonsterStateNavigateObstacle(ControllerMonster& controller);
    void OnEnter() override;
    void Update(int elapsedMs) override;
};

class ControllerMonsterStateAttack : public MonsterStateBase {
public:
    explicit ControllerMonsterStateAttack(ControllerMonster& controller);
    void OnEnter() override;
    void Update(int elapsedMs) override;
    void OnAnimationEvent(const Md5Digest& event) override;
    void OnProjectileLanded(const WorldVec3& location, uint32_t projectileId) override;
    void OnEnemySeen(uint32_t enemyId) override;
    void OnAttacked(uint32_t attackerId) override;
    void OnAllyAttacked(uint32_t allyId, uint32_t attackerId) override { TryHealAlly(allyId); }
    void OnSurroundSlotReassigned() override;
    void OnRequestAllyAttack(uint32_t requesterId, uint32_t targetId) override;
    void OnRequestAllyMove(uint32_t requesterId, const WorldVec3& location) override;

private:
    static WorldVec3 LeadPoint(Character& self, Character& enemy, const Weapon& weapon, uint32_t skillId);
    bool repositionRequested_ = false;
};

class ControllerMonsterStateRepositionForAttack : public MonsterStateBase {
public:
    explicit ControllerMonsterStateRepositionForAttack(ControllerMonster& controller);
    void OnEnter() override;
    void OnExit() override;
    void OnMoveEnded() override;
    void OnEnemySeen(uint32_t enemyId) override;
    void OnRequestAllyAttack(uint32_t requesterId, uint32_t targetId) override;
};

class ControllerMonsterStateWaitToAttack : public MonsterStateBase {
public:
    explicit ControllerMonsterStateWaitToAttack(ControllerMonster& controller);
    void OnEnter() override;
    void Update(int elapsedMs) override;
    void OnMoveEnded() override;
    void OnAnimationEvent(const Md5Digest& event) override;
    void OnRequestAllyAttack(uint32_t requesterId, uint32_t targetId) override;

private:
    bool ChooseWaitAction();
    bool HoverMove();

    int32_t waitCountdownMs_ = 0;
    bool waiting_ = false;
    WorldVec3 hoverCentre_;
    float hoverRadius_ = 0.0f;
    int32_t recheckCountdownMs_ = 0;
    /// A hover walk was asked for since the last update.
    bool walkAskedThisFrame_ = false;
    /// That walk ended before the next update came: the next wait action is chosen there.
    bool chooseInNextFrame_ = false;
};

class ControllerMonsterStateDodgeAttack : public MonsterStateBase {
public:
    explicit ControllerMonsterStateDodgeAttack(ControllerMonster& controller);
    void OnEnter() override;
    void OnMoveEnded() override;
};

/// Temporary: casts the state's skill on the other character.
class ControllerMonsterStateUseSkillOnAlly : public MonsterStateBase {
public:
    explicit ControllerMonsterStateUseSkillOnAlly(ControllerMonster& controller);
    void OnEnter() override;
    void OnAnimationEvent(const Md5Digest& event) override;
};

/// Temporary: casts the state's skill on the state's location.
class ControllerMonsterStateUseSkillOnPoint : public MonsterStateBase {
public:
    explicit ControllerMonsterStateUseSkillOnPoint(ControllerMonster& controller);
    void OnEnter() override;
    void OnAnimationEvent(const Md5Digest& event) override;
};

// ---- Movement ----

class ControllerMonsterStateFlee : public MonsterStateBase {
public:
    explicit ControllerMonsterStateFlee(ControllerMonster& controller);
    void OnEnter() override;
    void OnExit() override;
    void Update(int elapsedMs) override;
    void OnMoveEnded() override;

private:
    bool ChooseFleePoint(WorldVec3& point);
    int32_t fleeCountdownMs_ = 0;
    bool fled_ = false;
};

class ControllerMonsterStateRoam : public MonsterStateBase {
public:
    explicit ControllerMonsterStateRoam(ControllerMonster& controller);
    void OnEnter() override;
    void OnExit() override;
    void OnMoveEnded() override;
    void Update(int elapsedMs) override;

private:
    bool ChooseRoamPoint();
    /// At a point reached: one time in five on to another point, else a rest.
    void RoamOnOrRest();
    MoveEndDeferral moveEnd_;
};

class ControllerMonsterStateWander : public MonsterStateBase {
public:
    explicit ControllerMonsterStateWander(ControllerMonster& controller);
    void OnEnter() override;
    void OnExit() override;
    void Update(int elapsedMs) override { CheckLeash(); }
    void OnMoveEnded() override;

protected:
    /// Sends the follower back when its leader is gone or too far; true when it changed state.
    bool CheckLeash();
};

class ControllerMonsterStateWanderPause : public ControllerMonsterStateWander {
public:
    explicit ControllerMonsterStateWanderPause(ControllerMonster& controller);
    void OnEnter() override;
    void OnExit() override {}
    void Update(int elapsedMs) override;

private:
    int32_t pauseCountdownMs_ = 0;
};

class ControllerMonsterStateReturn : public MonsterStateBase {
public:
    explicit ControllerMonsterStateReturn(ControllerMonster& controller);
    void OnEnter() override;
    void OnMoveEnded() override;
    /// Whether the monster walks home rather than runs.
    virtual bool WalksHome() const = 0;
};

/// The "Return" of every monster: it runs home.
class ControllerMonsterStateReturnFast : public ControllerMonsterStateReturn {
public:
    using ControllerMonsterStateReturn::ControllerMonsterStateReturn;
    bool WalksHome() const override { return false; }
};

class ControllerMonsterStatePatrol : public MonsterStateBase {
public:
    explicit ControllerMonsterStatePatrol(ControllerMonster& controller);
    void OnEnter() override;
    void Update(int elapsedMs) override;
    void OnMoveEnded() override;
    bool UsesCurrentPositionAsOrigin() override { return true; }

private:
    bool WalkToPatrolPoint();
    void AdvancePatrol();
    /// At a point reached: by chance a pause there, else on to the next point.
    void ChooseNextStep();
    int32_t idleCountdownMs_ = 0;
    MoveEndDeferral moveEnd_;
};

class ControllerMonsterStateFollowLeader : public MonsterStateBase {
public:
    explicit ControllerMonsterStateFollowLeader(ControllerMonster& controller);
    void OnEnter() override;
    void Update(int elapsedMs) override;
    void OnLeaderDied(uint32_t characterId) override;
    void OnMoveEnded() override;
    void OnSurroundSlotReassigned() override;
};

class ControllerMonsterStateDefendLeader : public MonsterStateBase {
public:
    explicit ControllerMonsterStateDefendLeader(ControllerMonster& controller);
    void OnEnter() override;
    void Update(int elapsedMs) override;
    void OnLeaderDied(uint32_t characterId) override;

private:
    int32_t leaderCheckCountdownMs_ = 0;
    int32_t wanderCountdownMs_ = 0;
};

class ControllerMonsterStateMove : public MonsterStateBase {
public:
    explicit ControllerMonsterStateMove(ControllerMonster& controller);
    void OnEnter() override;
    void OnMoveEnded() override;
};

// ---- Impaired and ending ----

class ControllerMonsterStateParalyze : public MonsterStateBase {
public:
    explicit ControllerMonsterStateParalyze(ControllerMonster& controller);
    void OnEnter() override;
    void Update(int elapsedMs) override;

private:
    int32_t paralysisCountdownMs_ = 0;
};

class ControllerMonsterStatePanic : public MonsterStateBase {
public:
    explicit ControllerMonsterStatePanic(ControllerMonster& controller);
    void OnEnter() override;

private:
    bool RunAway();
};

class ControllerMonsterStateConfused : public MonsterStateBase {
public:
    explicit ControllerMonsterStateConfused(ControllerMonster& controller);
    void OnEnter() override;
    void OnExit() override;
    void Update(int elapsedMs) override;
    void OnMoveEnded() override { ConfusedWander(); }

private:
    void ConfusedWander();
    int32_t wanderCountdownMs_ = 0;
};

class ControllerMonsterStateImmobile : public MonsterStateBase {
public:
    explicit ControllerMonsterStateImmobile(ControllerMonster& controller);
    void OnEnter() override;
    void OnImmobilizeEnd() override;
};

class ControllerMonsterStateTrapped : public MonsterStateBase {
public:
    explicit ControllerMonsterStateTrapped(ControllerMonster& controller);
    void OnEnter() override;
    void OnEnemySeen(uint32_t enemyId) override;
    void OnTrapEnd() override;
};

class ControllerMonsterStateTrappedAttack : public MonsterStateBase {
public:
    explicit ControllerMonsterStateTrappedAttack(ControllerMonster& controller);
    void OnEnter() override;
    void OnAnimationEvent(const Md5Digest& event) override;
    void OnTrapEnd() override;
};

class ControllerMonsterStateStunned : public MonsterStateBase {
public:
    explicit ControllerMonsterStateStunned(ControllerMonster& controller);
    void OnEnter() override;
    void OnStunEffectEnd() override;
};

class ControllerMonsterStateScared : public MonsterStateBase {
public:
    explicit ControllerMonsterStateScared(ControllerMonster& controller);
    void OnEnter() override;
    void Update(int elapsedMs) override;
    void OnMoveEnded() override;

private:
    bool ChooseScaredPoint(WorldVec3& point);
    void StandStill();
    void MoveOrStand();
    void MoveTo(const WorldVec3& point);
    int32_t moveCountdownMs_ = 0;
    int32_t standCountdownMs_ = 0;
    MoveEndDeferral moveEnd_;
};

/// A dying or dead monster ignores stuns, panic and a second death call.
class ControllerMonsterStateDying : public MonsterStateBase {
public:
    explicit ControllerMonsterStateDying(ControllerMonster& controller);
    void OnEnter() override;
    void OnStun(float seconds) override {}
    void OnPanic(uint32_t sourceId) override {}
    void OnDying() override {}
};

class ControllerMonsterStateDead : public MonsterStateBase {
public:
    explicit ControllerMonsterStateDead(ControllerMonster& controller);
    void OnEnter() override;
    void OnStun(float seconds) override {}
    void OnPanic(uint32_t sourceId) override {}
    void OnDying() override {}
};

// ---- Quest ----

class ControllerMonsterStateQuestMove : public MonsterStateBase {
public:
    explicit ControllerMonsterStateQuestMove(ControllerMonster& controller);
    void OnEnter() override;
    void OnExit() override;
    void OnMoveEnded() override;

protected:
    /// Reports the end of the command to the script.
    void ReportAnimationCompleted();
};

class ControllerMonsterStateQuestWalk : public ControllerMonsterStateQuestMove {
public:
    using ControllerMonsterStateQuestMove::ControllerMonsterStateQuestMove;
    void OnEnter() override;
};

class ControllerMonsterStateQuestPlayAnimation : public ControllerMonsterStateQuestMove {
public:
    using ControllerMonsterStateQuestMove::ControllerMonsterStateQuestMove;
    void OnEnter() override;
    void OnExit() override { ReportAnimationCompleted(); }
    void OnAnimationEvent(const Md5Digest& event) override;
};

class ControllerMonsterStateQuestUseSkill : public ControllerMonsterStateQuestMove {
public:
    using ControllerMonsterStateQuestMove::ControllerMonsterStateQuestMove;
    void OnEnter() override;
    void OnExit() override { ReportAnimationCompleted(); }
    void OnAnimationEvent(const Md5Digest& event) override;
};

} // namespace GAME
