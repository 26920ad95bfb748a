// The base of every monster state. By itself it reacts only to crowd control and death; each
// ordinary event (an enemy in view, an attack, an ally's distress, a projectile, a leader's
// order, a quest command) reaches one of the shared handlers here only when the state's routing
// says so, so whether a monster reacts to something is a property of the state it is in.
// Concrete states give their routing at construction and replace the events they handle
// themselves. Besides the handlers the base offers the clear-line tests of the engagement
// states, the patrol-point search and follower recruiting; the free functions beside it pick
// random points around a monster and keep the process-wide list of reserved destinations that
// spreads wandering monsters apart.
//
// States are owned by their controller's state table and live as long as it. Main thread only.
#pragma once

#include "Game/AI/ControllerAIState.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace GAME {

class Character;
class ControllerMonster;
class Entity;
class Monster;
class UniqueId;

/// Which ordinary events a monster state hands to the shared handlers.
namespace MonsterRoute {
enum : uint32_t {
    SeekEnemies = 1u << 0, ///< CanSeekEnemies answers true
    EngageEnemy = 1u << 1, ///< CanEngageEnemy answers true
    EnemySeen = 1u << 2,
    EnemyClose = 1u << 3,
    Attacked = 1u << 4,
    AllyAttacked = 1u << 5,
    HealOnAllyAttacked = 1u << 6, ///< an attacked ally is only healed
    LowHealth = 1u << 7,
    LeaderDied = 1u << 8,
    AllyInNeed = 1u << 9,
    RequestAllyAttack = 1u << 10,
    RequestAllyMove = 1u << 11,
    RoamRequest = 1u << 12,
    Projectile = 1u << 13,
    Confuse = 1u << 14,
    Quest = 1u << 15,          ///< the quest commands switch to the quest states
    Scared = 1u << 16,         ///< CanBeScared answers true
    QuestGated = 1u << 17,     ///< routed events (and seek, engage) only while the quest command allows
    IgnoresEffects = 1u << 18, ///< the begin of a stun, trap or hold effect is ignored

    /// What an awake, free monster listens to.
    Alert = SeekEnemies | EngageEnemy | EnemySeen | EnemyClose | Attacked | AllyAttacked | LowHealth | LeaderDied |
            AllyInNeed | RequestAllyAttack | RequestAllyMove | Projectile | Confuse | Quest | Scared,
    /// What a state busy with its own doing still listens to.
    Busy = Confuse | Quest | Scared,
};
} // namespace MonsterRoute

template <class ControllerT, class EntityT>
class ControllerMonsterState : public ControllerAIStateT<ControllerT, EntityT> {
public:
    ControllerMonsterState(ControllerT& controller, uint32_t routing)
        : ControllerAIStateT<ControllerT, EntityT>(controller), routing_(routing) {}

    bool CanSeekEnemies() override { return Routes(MonsterRoute::SeekEnemies); }
    bool CanEngageEnemy(float distance) override { return Routes(MonsterRoute::EngageEnemy); }
    void OnEnemySeen(uint32_t enemyId) override;
    void OnEnemyClose(uint32_t enemyId, float distance) override;
    void OnAttacked(uint32_t attackerId) override;
    void OnAllyAttacked(uint32_t allyId, uint32_t attackerId) override;
    void OnLowHealth() override;
    void OnLeaderDied(uint32_t characterId) override;
    void OnAllyInNeed(uint32_t characterId) override;
    void OnRequestAllyAttack(uint32_t requesterId, uint32_t targetId) override;
    void OnRequestAllyMove(uint32_t requesterId, const WorldVec3& location) override;
    bool OnRoamRequest(uint32_t characterId) override;
    void OnProjectileIncoming(uint32_t projectileId) override;
    void OnConfuse(int32_t durationMs) override;
    void QuestMove(uint32_t characterId, const WorldVec3& location) override;
    void QuestWalk(uint32_t characterId, const WorldVec3& location) override;
    void QuestPlayAnimation(int32_t animationIndex, bool loop) override;
    void QuestUseSkill(uint32_t skillId, uint32_t targetId) override;

    /// Drops the temporary states, stores the stun time and sets "Stunned".
    void OnStun(float seconds) override;
    /// Sets "Panic" against the source; a pushed temporary state keeps running first.
    void OnPanic(uint32_t sourceId) override;
    void OnImmobilizeBegin() override;
    void OnTrapBegin() override;
    void OnStunEffectBegin() override;
    bool CanBeScared() override { return Routes(MonsterRoute::Scared); }
    /// Restarts the reuse timer of a special attack or of the heal skill.
    void OnSkillUsed(uint32_t skillId) override;

protected:
    /// Whether the state hands the event to its shared handler now.
    bool Routes(uint32_t event) const;

    // Shared handlers that the routing (or a concrete state) sends events to.
    void HandleEnemySeen(uint32_t enemyId);
    /// An engaged monster's sighting: another enemy than its target is attacked at once when the
    /// skill chosen for it reaches and the line is clear, else pursued.
    void TurnOnSeenEnemy(uint32_t enemyId);
    void HandleEnemyClose(uint32_t enemyId);
    void HandleAttacked(uint32_t attackerId);
    void HandleAllyAttacked(uint32_t allyId, uint32_t attackerId);
    void HandleLowHealth();
    void HandleLeaderDied(uint32_t characterId);
    void HandleAllyInNeed(uint32_t characterId);
    void HandleRequestAllyAttack(uint32_t requesterId, uint32_t targetId);
    void HandleRequestAllyMove(uint32_t requesterId, const WorldVec3& location);
    bool HandleRoamRequest(uint32_t characterId);
    void HandleConfuse(int32_t durationMs);
    void HandleQuestMove(uint32_t characterId, const WorldVec3& location);
    void HandleQuestWalk(uint32_t characterId, const WorldVec3& location);
    void HandleQuestPlayAnimation(int32_t animationIndex, bool loop);
    void HandleQuestUseSkill(uint32_t skillId, uint32_t targetId);
    void HandleProjectileIncoming(uint32_t projectileId);
    /// Pushes "UseSkillOnAlly" with the heal skill when the ally's life is under its threshold.
    void TryHealAlly(uint32_t allyId);
    /// No obstacle (a solid entity that blocks paths, characters aside) and no world geometry
    /// between the monster and the target; the first blocking entity is handed back.
    bool HasClearLineOfAttack(uint32_t targetId, Entity*& blocker);
    bool HasClearLineOfAttack(uint32_t targetId) {
        Entity* blocker = nullptr;
        return HasClearLineOfAttack(targetId, blocker);
    }
    /// The nearest living enemy barrier on the line to the target, or null.
    Entity* FindBarrierInLineOfAttack(uint32_t targetId);
    /// The index of the nearest patrol point that resolves, or -1.
    int32_t FindNearestPatrolPoint(const std::vector<UniqueId>& points);
    /// Makes the allied monsters within "LeaderDistance" followers while the follower count allows.
    void RecruitFollowers();
    /// Pushes "UseSkillOnAlly" on the monster itself with the skill.
    void PushSelfSkill(uint32_t skillId);
    /// The buff-ally step of an enemy sighting.
    void TryBuffAlly();
    /// Requests an attack with the skill's index, a fresh random value and no lead, and restarts
    /// the skill's reuse timer.
    void Attack(uint32_t targetId, const WorldVec3& location, uint32_t skillId);
    /// Requests a play of the animation kind of the character's set, or of a named special one.
    void PlayAnimation(int32_t kind, const char* name, bool loop);
    /// The monster's "fleeSound".
    void PlayFleeSound();
    /// The monster's behaviour settings.
    const auto& Behavior() const { return this->GetController().GetBehavior(); }

private:
    uint32_t routing_;
};

using MonsterStateBase = ControllerMonsterState<ControllerMonster, Monster>;

/// Up to five tries for a reachable point on the ground between the radii around the centre,
/// farther than minDistance from the monster (and within the height difference unless it is 0).
bool PickRandomPointInVicinity(WorldVec3& point, Character& monster, const WorldVec3& centre, float minRadius,
                               float maxRadius, float minDistance, float maxHeightDifference);
/// The range band of a special attack: "ShortRange" 1, "MediumRange" 2, "LongRange" 3, else 0.
int32_t ParseDistanceProfile(const std::string& text);
/// Reserves a destination near the point that keeps clear of the others' reservations; a
/// character holds at most one.
WorldVec3 ReserveDestination(uint32_t characterId, const WorldVec3& point, float radius);
void ReleaseDestination(uint32_t characterId);
/// A random time from min to max milliseconds; min when max is below it.
int32_t RandomTime(int32_t minMs, int32_t maxMs);

/// Keeps a state that chooses its next move when one ends from choosing again within the same
/// frame. A move that ends where it began (a monster with no walk or run animation ends it as it
/// is asked for) would otherwise be followed by the next at once, and so on without end: the next
/// choice then waits for the state's next update.
class MoveEndDeferral {
public:
    void Reset() {
        askedFrom_.reset();
        deferred_ = false;
    }
    /// Notes where the monster stands as it asks for a move.
    void Asked(Character& self);
    /// At the end of a move: true, with the choice put off to the next update, when the monster
    /// stands where the move began.
    bool DeferIfUnmoved(Character* self);
    /// On an update: true once after a choice was put off.
    bool TakeDeferred() { return std::exchange(deferred_, false); }

private:
    /// Where the monster stood when it asked for the move that runs.
    std::optional<WorldVec3> askedFrom_;
    bool deferred_ = false;
};

} // namespace GAME
