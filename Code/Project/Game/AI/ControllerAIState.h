// The states of an AI controller's state machine. A state is an object owned by its controller's
// state table, one per registered name; it reacts to the controller's events and to the player's
// commands, and switches the machine by name through its controller. States never hold the
// character: every use looks it up by the controller's parent id. Main thread only.
//
// ControllerAIState declares every operation with the reaction of a state that does not replace
// it; ControllerAIStateT gives a family of states typed access to its controller and character;
// ControllerAIStatePreStart is the state every machine is created in.
#pragma once

#include "Engine/World/WorldCoords.h"
#include "Utility/Hash/MD5.h"

#include <cstdint>
#include <string>

namespace GAME {

class Character;
class ControllerAI;

/// The parameters carried into every state switch, copied by value. The monster states use
/// `value` for a skill object id; the player states put the target id in it again.
struct AIStateParams {
    uint32_t targetId = 0; ///< the character acted on (enemy, attacker to flee from); 0 none
    uint32_t otherId = 0;  ///< a second character (ally, leader, partner) or the player's target
    int32_t value = 0;     ///< a state-specific number, usually a skill id
    WorldVec3 location;    ///< a place; no region for none
};

/// What a quest command asks of a character.
enum class QuestCommandType : int32_t {
    Move = 0,
    Walk = 1,
    PlayAnimation = 2,
    UseSkill = 3,
    /// Queued by the pre-start state; the controller drops it.
    Position = 4,
};

/// A quest command waiting for the controller's next update.
struct QuestCommand {
    QuestCommandType type = QuestCommandType::Move;
    uint32_t characterId = 0; ///< move: the character to move toward or 0; use skill: the target
    WorldVec3 location;       ///< destination of moves and walks
    bool interruptible = false;
    bool loop = false;
    int32_t animationIndex = 0;
    uint32_t skillId = 0;
    std::string skillName;
};

class ControllerAIState {
public:
    /// The reach added by CloseEnoughToUseSkill unless a state gives its own.
    static constexpr float kDefaultRangeTolerance = 0.5f;

    explicit ControllerAIState(ControllerAI& controller) : controller_(controller) {}
    virtual ~ControllerAIState() = default;
    ControllerAIState(const ControllerAIState&) = delete;
    ControllerAIState& operator=(const ControllerAIState&) = delete;

    ControllerAI& GetAIController() const { return controller_; }
    /// The controlled character, looked up anew; null when it no longer exists.
    Character* GetCharacter() const;

    /// Adds the state's lines to the controller's debug display.
    virtual void CollectDebugInfo() {}
    /// Whether the character stands close enough to the target to use the skill: within reach
    /// plus GetRangeTolerance for ranged skills and moving targets, else at its attack place.
    virtual bool CloseEnoughToUseSkill(uint32_t targetId, uint32_t skillId);

    // Perception and combat events.
    /// Whether the controller may hand this state a new enemy from its threat table.
    virtual bool CanSeekEnemies() { return false; }
    /// Whether the controller may report an enemy that came within the distance.
    virtual bool CanEngageEnemy(float distance) { return false; }
    virtual void OnEnemySeen(uint32_t enemyId) {}
    virtual void OnEnemyClose(uint32_t enemyId, float distance) {}
    virtual void OnAttacked(uint32_t attackerId) {}
    virtual void OnAllyAttacked(uint32_t allyId, uint32_t attackerId) {}
    virtual void OnLowHealth() {}
    virtual void OnLeaderDied(uint32_t characterId) {}
    virtual void OnAllyInNeed(uint32_t characterId) {}

    // Movement, animation and orders from a leader.
    virtual void OnAnimationEvent(const Md5Digest& event) {}
    virtual void OnMoveEnded() {}
    virtual void OnSurroundSlotReassigned() {}
    virtual void OnRequestAllyAttack(uint32_t requesterId, uint32_t targetId) {}
    virtual void OnRequestAllyMove(uint32_t requesterId, const WorldVec3& location) {}
    /// Another monster asks this one to roam with it; true when it follows.
    virtual bool OnRoamRequest(uint32_t characterId) { return false; }

    // Quest commands; the controller has stored the interruptible flag before each call.
    virtual void QuestMove(uint32_t characterId, const WorldVec3& location) {}
    virtual void QuestWalk(uint32_t characterId, const WorldVec3& location) {}
    virtual void QuestPlayAnimation(int32_t animationIndex, bool loop) {}
    virtual void QuestUseSkill(uint32_t skillId, uint32_t targetId) {}

    // Projectiles, crowd control and death.
    virtual void OnProjectileIncoming(uint32_t projectileId) {}
    virtual void OnProjectileLanded(const WorldVec3& location, uint32_t projectileId) {}
    /// Drops the temporary states, stores the duration in whole seconds as the stun time and sets
    /// "Stunned".
    virtual void OnStun(float seconds);
    virtual void OnPanic(uint32_t sourceId) {}
    /// A request to move to the scripted point of the index.
    virtual void OnScriptPoint(int32_t index) {}
    /// Drops the temporary states and sets "Dying".
    virtual void OnDying();
    /// Drops the temporary states and sets "Dead".
    virtual void OnDead();
    virtual void OnConfuse(int32_t durationMs) {}
    virtual void OnImmobilizeBegin() {}
    virtual void OnImmobilizeEnd() {}
    virtual void OnTrapBegin() {}
    virtual void OnTrapEnd() {}
    virtual void OnStunEffectBegin() {}
    virtual void OnStunEffectEnd() {}
    /// Whether a fear may switch the machine to "Scared".
    virtual bool CanBeScared() { return false; }
    /// Whether the monster's home is where it stands while in this state.
    virtual bool UsesCurrentPositionAsOrigin() { return false; }

    // Player commands; the position and target may be rewritten. True when the command was taken.
    virtual bool HandlePrimary(bool force, WorldVec3& position, uint32_t& targetId, bool continuous) { return false; }
    virtual bool HandleSecondary(bool force, WorldVec3& position, uint32_t& targetId, bool continuous) { return false; }
    virtual bool HandlePendingSkill(bool force, WorldVec3& position, uint32_t& targetId, bool continuous) {
        return false;
    }
    virtual bool UseItem(uint32_t itemId, bool consume) { return false; }
    virtual bool ReleasePet(uint32_t petId) { return false; }
    virtual bool UseRelic(uint32_t relicId, uint32_t targetItemId) { return false; }

    /// Only temporary states report themselves finished.
    virtual bool IsFinished() const { return finished_; }
    virtual void SetFinished(bool finished) { finished_ = finished; }

    virtual void OnEnter() {}
    virtual void OnExit() {}
    virtual void Update(int elapsedMs) {}

    /// The character used a skill.
    virtual void OnSkillUsed(uint32_t skillId) {}
    /// Extra distance CloseEnoughToUseSkill allows against the target at that reach.
    virtual float GetRangeTolerance(uint32_t targetId, float range) { return kDefaultRangeTolerance; }

private:
    ControllerAI& controller_;
    bool finished_ = false;
};

/// A family of states over one controller class and one character class: typed access only.
template <class ControllerT, class EntityT>
class ControllerAIStateT : public ControllerAIState {
public:
    explicit ControllerAIStateT(ControllerT& controller) : ControllerAIState(controller) {}

    ControllerT& GetController() const { return static_cast<ControllerT&>(GetAIController()); }
    /// The controlled entity when it exists and is an EntityT, else null.
    EntityT* GetOwner() const;
};

/// The state every machine is created in, before its first update picks a real state. It holds
/// back quest commands in the controller's queue so that the first real state receives them.
/// Owned by the controller apart from its tables.
class ControllerAIStatePreStart : public ControllerAIState {
public:
    explicit ControllerAIStatePreStart(ControllerAI& controller) : ControllerAIState(controller) {}

    /// Reached only when temporary states end while the machine never started: the living
    /// character is asked to die.
    void OnEnter() override;
    void QuestMove(uint32_t characterId, const WorldVec3& location) override;
    void QuestWalk(uint32_t characterId, const WorldVec3& location) override;
    void QuestPlayAnimation(int32_t animationIndex, bool loop) override;
    /// Queues a use-skill command (skill, target and the skill's name as the trigger gave it).
    void QueueUseSkillCommand(uint32_t skillId, uint32_t targetId, const std::string& skillName);
    /// Queues a position command, which the controller drops when it replays.
    void QueuePositionCommand(uint32_t characterId, const WorldVec3& location);

private:
    /// Queues the command with the quest flag the controller holds now.
    void Queue(QuestCommand command);
    /// Queues a move, walk or position command.
    void QueueToward(QuestCommandType type, uint32_t characterId, const WorldVec3& location);
};

} // namespace GAME
