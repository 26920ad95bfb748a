// The 21 states of the player controller's machine. Each reacts to the controller's events
// (enter, leave, update, the "End" animation event, the end of a move, hold effects, death) and to
// the player's commands; a state never moves the character itself, it requests character actions
// through the controller and submits configuration commands through the character. The shared
// command rules (taps on NPCs, items, usable objects, strategic-movement objects, monsters or the
// ground; drags; hot-slot skills) live in the base and are refined by single states.
//
// Owned by their ControllerPlayer's state table. Main thread only.
#pragma once

#include "Game/AI/ControllerPlayer.h"

#include <cstdint>

namespace GAME {

class Player;
class Skill;

/// The base of every player state, with the command resolution they share.
class ControllerPlayerState : public ControllerAIStateT<ControllerPlayer, Player> {
public:
    /// Distance within which a tap on the ground does not move the hero.
    static constexpr float kMinMoveDistance = 1.6f;
    /// Distance within which the hero talks to a tapped NPC at once.
    static constexpr float kTalkDistance = 3.0f;
    /// How far beyond reach an item may lie and still be walked to.
    static constexpr float kItemReachSlack = 6.0f;
    /// How far ahead of the hero a continuous skill without a target aims.
    static constexpr float kContinuousAimDistance = 10.0f;
    /// The radius a skill is handed to find its target near the tapped point, for a held and for a
    /// single command.
    static constexpr float kContinuousSearchRadius = 6.0f;
    static constexpr float kSearchRadius = 1.5f;
    static constexpr float kPathTolerance = 0.5f;

    explicit ControllerPlayerState(ControllerPlayer& controller) : ControllerAIStateT(controller) {}

    bool HandlePrimary(bool force, WorldVec3& position, uint32_t& targetId, bool continuous) override;
    bool HandleSecondary(bool force, WorldVec3& position, uint32_t& targetId, bool continuous) override;
    bool HandlePendingSkill(bool force, WorldVec3& position, uint32_t& targetId, bool continuous) override;
    /// Submit the item, pet and relic commands for the player.
    bool UseItem(uint32_t itemId, bool consume) override;
    bool ReleasePet(uint32_t petId) override;
    bool UseRelic(uint32_t relicId, uint32_t targetItemId) override;
    /// The hold effects that begin switch to "Stunned", "Immobilized" and "Trapped".
    void OnStunEffectBegin() override;
    void OnImmobilizeBegin() override;
    void OnTrapBegin() override;

    /// The shared skill rule: resolve the target, check the skill, then use it here or walk into
    /// range first. True when the command was taken.
    virtual bool UseSkill(bool force, uint32_t skillId, WorldVec3& position, uint32_t& targetId, bool continuous);
    virtual void OnNpc(uint32_t npcId);
    virtual void OnItem(const WorldVec3& position, uint32_t itemId);
    virtual void OnFixedItem(uint32_t objectId);
    virtual void OnStrategicMovement(uint32_t objectId);
    virtual void MoveTo(const WorldVec3& position);

protected:
    /// Where a held walk toward the position goes when what nobody crosses stands right in front
    /// of the hero: the furthest point along it, turned as little as lets him get on the way he is
    /// pushed, so that he slides along a rock or a bank. The position itself when the way to it
    /// is open, or when no turn gets him on.
    WorldVec3 SlideAlongObstacle(const WorldVec3& position);
    /// The skill's target kind: 1 self, 2 enemy, 3 picked object, 4 enemy or picked object.
    static int32_t TargetKindOf(const Skill& skill);
    /// Puts the target the kind names into targetId; false when an enemy skill has no enemy while
    /// something else is picked.
    bool ResolveSkillTarget(int32_t kind, bool continuous, uint32_t& targetId);
    /// The character's default weapon attack; 0 without the character.
    uint32_t DefaultWeaponAttackId() const;

    /// Whether the id is the object the state acts on (the controller's other id).
    bool IsOther(uint32_t objectId);
    /// Switches to "Idle" on the update in which the object the state acts on is no longer a T.
    template <class T>
    void IdleUnlessOtherIs();
    /// Hands the object the hero walked to on to the state that acts on it.
    void ActOnOtherIn(const char* state);
    /// Requests the hero's action on the object the state acts on; nothing without the character.
    template <class Action, class... Extra>
    void RequestOnOther(Extra... extra);
    /// Switches to the state on the "End" animation event.
    void SwitchOnEnd(const Md5Digest& event, const char* state);
    /// Requests the attack of the controller's skill on the state's target, or at the state's
    /// place without one. When the target is gone it switches to the fallback state instead and
    /// returns false.
    bool RequestSkillAttack(const char* targetGoneState);
};

/// Passes at once to "LongIdle"; ignores commands, hold effects and item uses.
class ControllerPlayerStateStartup final : public ControllerPlayerState {
public:
    using ControllerPlayerState::ControllerPlayerState;
    void OnEnter() override;
    bool HandlePrimary(bool, WorldVec3&, uint32_t&, bool) override { return false; }
    bool HandleSecondary(bool, WorldVec3&, uint32_t&, bool) override { return false; }
    bool HandlePendingSkill(bool, WorldVec3&, uint32_t&, bool) override { return false; }
    bool UseItem(uint32_t, bool) override { return false; }
    bool ReleasePet(uint32_t) override { return false; }
    bool UseRelic(uint32_t, uint32_t) override { return false; }
    void OnStunEffectBegin() override {}
    void OnImmobilizeBegin() override {}
    void OnTrapBegin() override {}
};

/// Stands idle; out of combat it passes to "LongIdle" after 8 to 12 seconds.
class ControllerPlayerStateIdle final : public ControllerPlayerState {
public:
    static constexpr int32_t kMinIdleMs = 8000;
    static constexpr int32_t kMaxIdleMs = 12000;
    using ControllerPlayerState::ControllerPlayerState;
    void OnEnter() override;
    void Update(int elapsedMs) override;
    int32_t GetIdleTimer() const { return idleTimerMs_; }

private:
    int32_t idleTimerMs_ = 0;
};

/// The long idle animation; being attacked returns to "Idle".
class ControllerPlayerStateLongIdle final : public ControllerPlayerState {
public:
    using ControllerPlayerState::ControllerPlayerState;
    void OnEnter() override;
    void OnAttacked(uint32_t attackerId) override;
};

/// Runs to the state's position; a new point within 3 degrees of the heading waits until less
/// than 2.5 of the path is left.
class ControllerPlayerStateMoveTo final : public ControllerPlayerState {
public:
    static constexpr float kReplanRemaining = 2.5f;
    static constexpr float kSameHeadingDegrees = 3.0f;
    using ControllerPlayerState::ControllerPlayerState;
    void OnEnter() override;
    void Update(int elapsedMs) override;
    void OnMoveEnded() override;
    void MoveTo(const WorldVec3& position) override;

private:
    Vec3 heading_;
    WorldVec3 pendingDestination_;
};

/// The shared entry of the five approach states: a move to the state's position with its target
/// and skill.
class ControllerPlayerStateApproach : public ControllerPlayerState {
public:
    using ControllerPlayerState::ControllerPlayerState;
    void OnEnter() override;
};

class ControllerPlayerStateMoveToNpc final : public ControllerPlayerStateApproach {
public:
    using ControllerPlayerStateApproach::ControllerPlayerStateApproach;
    void Update(int elapsedMs) override;
    void OnMoveEnded() override;
    void OnNpc(uint32_t npcId) override;
};

class ControllerPlayerStateTalkToNpc final : public ControllerPlayerState {
public:
    using ControllerPlayerState::ControllerPlayerState;
    void OnEnter() override;
    void OnNpc(uint32_t npcId) override;
};

class ControllerPlayerStateMoveToItem final : public ControllerPlayerStateApproach {
public:
    using ControllerPlayerStateApproach::ControllerPlayerStateApproach;
    void Update(int elapsedMs) override;
    void OnMoveEnded() override;
    void OnItem(const WorldVec3& position, uint32_t itemId) override;
};

class ControllerPlayerStatePickupItem final : public ControllerPlayerState {
public:
    using ControllerPlayerState::ControllerPlayerState;
    void OnEnter() override;
    void OnAnimationEvent(const Md5Digest& event) override;
    void OnItem(const WorldVec3& position, uint32_t itemId) override;
};

class ControllerPlayerStateMoveToFixedItem final : public ControllerPlayerStateApproach {
public:
    using ControllerPlayerStateApproach::ControllerPlayerStateApproach;
    void Update(int elapsedMs) override;
    void OnMoveEnded() override;
    void OnFixedItem(uint32_t objectId) override;
};

class ControllerPlayerStateUseFixedItem final : public ControllerPlayerState {
public:
    using ControllerPlayerState::ControllerPlayerState;
    void OnEnter() override;
    void OnAnimationEvent(const Md5Digest& event) override;
    void OnFixedItem(uint32_t objectId) override;
};

/// Walks into range of a skill's target; the same skill on the same target changes nothing.
class ControllerPlayerStateMoveToUseSkill final : public ControllerPlayerStateApproach {
public:
    using ControllerPlayerStateApproach::ControllerPlayerStateApproach;
    void Update(int elapsedMs) override;
    void OnMoveEnded() override;
    bool UseSkill(bool force, uint32_t skillId, WorldVec3& position, uint32_t& targetId, bool continuous) override;
};

/// Requests the attack; a held repeat of the same command fires at most every 200 ms.
class ControllerPlayerStateUseSkill final : public ControllerPlayerState {
public:
    static constexpr int32_t kReuseMs = 200;
    static constexpr float kMovingTargetTolerance = 3.0f;
    static constexpr float kStandingTargetTolerance = 1.0f;
    using ControllerPlayerState::ControllerPlayerState;
    void OnEnter() override;
    void Update(int elapsedMs) override;
    void OnAnimationEvent(const Md5Digest& event) override;
    void MoveTo(const WorldVec3& position) override;
    float GetRangeTolerance(uint32_t targetId, float range) override;
    bool UseSkill(bool force, uint32_t skillId, WorldVec3& position, uint32_t& targetId, bool continuous) override;
    int32_t GetReuseTimer() const { return reuseTimerMs_; }

private:
    int32_t reuseTimerMs_ = 0;
};

class ControllerPlayerStateMoveToStrategicMovement final : public ControllerPlayerStateApproach {
public:
    using ControllerPlayerStateApproach::ControllerPlayerStateApproach;
    void Update(int elapsedMs) override;
    void OnMoveEnded() override;
    void OnStrategicMovement(uint32_t objectId) override;
};

class ControllerPlayerStateDoStrategicMovement final : public ControllerPlayerState {
public:
    using ControllerPlayerState::ControllerPlayerState;
    void OnEnter() override;
    void OnStrategicMovement(uint32_t objectId) override;
};

/// The three held states ignore moves and target commands and refuse skills; each ends in
/// "Idle" when its hold effect ends and releases the hold when it is left.
class ControllerPlayerStateHeld : public ControllerPlayerState {
public:
    using ControllerPlayerState::ControllerPlayerState;
    bool HandlePrimary(bool, WorldVec3&, uint32_t&, bool) override { return false; }
    bool HandleSecondary(bool, WorldVec3&, uint32_t&, bool) override { return false; }
    bool HandlePendingSkill(bool, WorldVec3&, uint32_t&, bool) override { return false; }
    bool UseSkill(bool, uint32_t, WorldVec3&, uint32_t&, bool) override { return false; }
    void OnNpc(uint32_t) override {}
    void OnItem(const WorldVec3&, uint32_t) override {}
    void OnFixedItem(uint32_t) override {}
    void OnStrategicMovement(uint32_t) override {}
    void MoveTo(const WorldVec3&) override {}
    void OnStunEffectBegin() override {}
    void OnImmobilizeBegin() override {}
    void OnTrapBegin() override {}
};

class ControllerPlayerStateImmobilized final : public ControllerPlayerStateHeld {
public:
    using ControllerPlayerStateHeld::ControllerPlayerStateHeld;
    void OnEnter() override;
    void OnExit() override;
    void OnImmobilizeEnd() override;
};

class ControllerPlayerStateStunned final : public ControllerPlayerStateHeld {
public:
    using ControllerPlayerStateHeld::ControllerPlayerStateHeld;
    void OnEnter() override;
    void OnExit() override;
    void OnStunEffectEnd() override;
};

/// Skills are used in place (leading to "UseSkillWhileTrapped"); a distant target is refused
/// unless the command is forced.
class ControllerPlayerStateTrapped final : public ControllerPlayerStateHeld {
public:
    using ControllerPlayerStateHeld::ControllerPlayerStateHeld;
    void OnEnter() override;
    void OnExit() override;
    void OnTrapEnd() override;
    bool HandlePrimary(bool force, WorldVec3& position, uint32_t& targetId, bool continuous) override;
    bool HandleSecondary(bool force, WorldVec3& position, uint32_t& targetId, bool continuous) override;
    bool HandlePendingSkill(bool force, WorldVec3& position, uint32_t& targetId, bool continuous) override;
    bool UseSkill(bool force, uint32_t skillId, WorldVec3& position, uint32_t& targetId, bool continuous) override;
};

class ControllerPlayerStateUseSkillWhileTrapped final : public ControllerPlayerStateHeld {
public:
    using ControllerPlayerStateHeld::ControllerPlayerStateHeld;
    void OnEnter() override;
    void OnAnimationEvent(const Md5Digest& event) override;
    void OnTrapEnd() override;
};

/// "Dying" and "Dead": nothing happens and every command, hold effect, stun and death notice is
/// ignored, so that a body never returns to a living state.
class ControllerPlayerStateDying final : public ControllerPlayerStateHeld {
public:
    using ControllerPlayerStateHeld::ControllerPlayerStateHeld;
    void OnStun(float) override {}
    bool UseItem(uint32_t, bool) override { return false; }
    bool ReleasePet(uint32_t) override { return false; }
    bool UseRelic(uint32_t, uint32_t) override { return false; }
    void OnDying() override {}
    void OnDead() override {}
};

/// Brings the hero back at its respawn place; "End" or the dead notice return to "Idle". A stun or
/// hold effect that begins meanwhile is ignored.
class ControllerPlayerStateRespawning final : public ControllerPlayerStateHeld {
public:
    using ControllerPlayerStateHeld::ControllerPlayerStateHeld;
    void OnStun(float) override {}
    void OnEnter() override;
    void OnAnimationEvent(const Md5Digest& event) override;
    void OnDying() override {}
    void OnDead() override;
    bool UseItem(uint32_t, bool) override { return false; }
    bool ReleasePet(uint32_t) override { return false; }
    bool UseRelic(uint32_t, uint32_t) override { return false; }
};

} // namespace GAME
