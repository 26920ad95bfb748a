// The base of every monster state. It reacts to nothing but crowd control and death by itself: a
// concrete state opts into each ordinary event (an enemy in view, an attack, an ally's distress, a
// projectile, a leader's order) by routing it to one of the shared handlers here, so whether a
// monster reacts to something is a property of the state it is in. Besides the handlers it offers
// the clear-line tests of the engagement states, the patrol-point search and follower recruiting;
// the free functions beside it pick random points around a monster and keep the process-wide list
// of reserved destinations that spreads wandering monsters apart.
//
// States are owned by their controller's state table and live as long as it. Main thread only.
#pragma once

#include "Game/AI/ControllerAIState.h"

#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

class ControllerMonster;
class Entity;
class Monster;
struct UniqueId;

// TODO(wiring): ControllerMonster, Monster: the bodies of this template (its defaults and shared
// handlers) and its instantiation for ControllerMonster and Monster land with those classes.
template <class ControllerT, class EntityT>
class ControllerMonsterState : public ControllerAIStateT<ControllerT, EntityT> {
public:
    explicit ControllerMonsterState(ControllerT& controller) : ControllerAIStateT<ControllerT, EntityT>(controller) {}

    // Defaults of every monster state.
    /// Drops the temporary states, stores the stun time and sets "Stunned".
    void OnStun(float seconds) override;
    /// Sets "Panic" against the source; a pushed temporary state keeps running first.
    void OnPanic(uint32_t sourceId) override;
    void OnImmobilizeBegin() override;
    void OnTrapBegin() override;
    void OnStunEffectBegin() override;
    bool CanBeScared() override { return true; }
    /// Restarts the reuse timer of a special attack or of the heal skill.
    void OnSkillUsed(uint32_t skillId) override;

protected:
    // Shared handlers that concrete states route their events to.
    void HandleEnemySeen(uint32_t enemyId);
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
    /// No entity and no world geometry between the monster and the target; the first blocking
    /// entity is handed back.
    bool HasClearLineOfAttack(uint32_t targetId, Entity*& blocker);
    /// The nearest living enemy barrier on the line to the target, or null.
    Entity* FindBarrierInLineOfAttack(uint32_t targetId);
    /// The index of the nearest patrol point that resolves, or -1.
    int32_t FindNearestPatrolPoint(const std::vector<UniqueId>& points);
    /// Makes allies within "LeaderDistance" followers while the follower count allows.
    void RecruitFollowers();
};

/// Up to five tries for a reachable point on the ground between the radii around the centre,
/// farther than minDistance from the monster (and within the height difference unless it is 0).
bool PickRandomPointInVicinity(WorldVec3& point, Monster& monster, const WorldVec3& centre, float minRadius,
                               float maxRadius, float minDistance, float maxHeightDifference);
/// The range band of a special attack: "ShortRange" 1, "MediumRange" 2, "LongRange" 3, else 0.
int32_t ParseDistanceProfile(const std::string& text);
/// Reserves a destination near the point that keeps clear of the others' reservations; a
/// character holds at most one.
WorldVec3 ReserveDestination(uint32_t characterId, const WorldVec3& point, float radius);
void ReleaseDestination(uint32_t characterId);

} // namespace GAME
