/*
 * Moves a monster about when it is fleeing, roaming, patrolling, going home, keeping near a leader
 * or obeying a move order. OnEnter picks a destination and requests the move, and OnMoveEnded or a
 * countdown in Update chooses what follows. Return is the junction: it sends the monster to its
 * leader, its origin, an enemy, its home or Idle. With a leader, FollowLeader closes the gap,
 * DefendLeader waits beside it, and Wander and WanderPause stroll around it until the leash sends
 * the monster to Return. Reserved destinations are given back in OnExit, and patrol progress is
 * kept in the controller.
 */
#include "Engine/Entities/EntityGuidMap.h"
#include "Engine/Objects/ObjectManager.h"
#include "Game/AI/ControllerMonster.h"
#include "Game/AI/States/ControllerMonsterStates.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/Monster.h"
#include "Utility/Log.h"
#include "Utility/Random/CRandom.h"

#include <cmath>
#include <utility>

namespace GAME {

namespace {

// Divisor that scales a CRand() draw to a fraction when Flee decides how far to run past an ally.
constexpr float kTwoToThe31 = 2147483648.0f;

// Yields null for id 0 without a lookup, so a monster with no leader or target takes the same path
// as one whose leader or target is gone.
Character* FindCharacter(uint32_t id) {
    return id == 0 ? nullptr : ObjectManager::Instance().GetObject<Character>(id);
}

// Carries the followed character's id into the next state, where GetOtherId reads it.
AIStateParams Other(uint32_t otherId) {
    AIStateParams params;
    params.otherId = otherId;
    return params;
}

void LogInvalidObject(const char* stateName) {
    Log(LogLevel::Detail, "%s Error - invalid Object ID.", stateName);
}

/// Uniform in -1 to 1 from one draw.
float Jitter() {
    return static_cast<float>(CRand()) * (1.0f / 1073741824.0f) - 1.0f;
}

} // namespace

// ---- Flee ----

ControllerMonsterStateFlee::ControllerMonsterStateFlee(ControllerMonster& controller)
    : MonsterStateBase(controller, MonsterRoute::Busy) {}

// Counts the flight even if no point is found. The sound, the timer and the effects in OnExit
// depend on a point having been chosen.
void ControllerMonsterStateFlee::OnEnter() {
    ControllerMonster& controller = GetController();
    controller.CountFlight();
    WorldVec3 point;
    if (ChooseFleePoint(point)) {
        PlayFleeSound();
        controller.RequestMoveTo(point, 0, 0);
        fleeCountdownMs_ = Behavior().fleeTimeMs;
        fled_ = true;
    } else {
        // Set before the state change because OnExit reads it to tell a real flight from a failed
        // one.
        fled_ = false;
        controller.SetState("Idle");
    }
}

// Chooses a point by the configured flee target. Reachability is not tested here, unlike in
// Scared. Without a suitable ally, TowardsAllies falls through to running straight away from the
// enemy.
bool ControllerMonsterStateFlee::ChooseFleePoint(WorldVec3& point) {
    ControllerMonster& controller = GetController();
    Character* self = GetCharacter();
    Character* enemy = FindCharacter(controller.GetTargetId());
    if (self == nullptr || enemy == nullptr) {
        return false;
    }
    const MonsterBehavior& b = Behavior();
    const WorldVec3 here = self->GetPosition();
    const Vec3 away = Vec3(here - enemy->GetPosition()).Normalized();
    switch (b.fleeTarget) {
    case FleeTarget::TowardsHome:
        point = controller.GetOrigin();
        return true;
    case FleeTarget::TowardsAllies: {
        std::vector<Character*> allies;
        // Candidates are gathered around the monster's origin, not around where it now stands.
        controller.CollectAllies(allies, controller.GetOrigin(), b.roamDistance);
        for (Character* ally : allies) {
            if (ObjectManager::Instance().GetObject<Monster>(ally->GetObjectId()) == nullptr) {
                continue;
            }
            const Vec3 toAlly = ally->GetPosition() - here;
            const float length = toAlly.Length();
            // Accepts an ally on the far side from the enemy and more than 3 units away. The first
            // match in the list is taken, not the nearest. Writing the tests as negated
            // comparisons also rejects a NaN.
            if (!(Dot(toAlly, away) > 0.0f) || !(length > 3.0f)) {
                continue;
            }
            const float reach = ally->GetRadius() + self->GetRadius();
            // Runs past the ally by one to two times the summed radii. With radii 0.5 and 1.5 the
            // reach is 2, so an ally 10 units away gives a point 12 to 14 units off.
            const float beyond = reach + static_cast<float>(CRand()) * reach / kTwoToThe31;
            point = here;
            point.TranslateOnGround(toAlly + toAlly.Normalized() * beyond);
            return true;
        }
        [[fallthrough]];
    }
    case FleeTarget::AwayFromEnemy: {
        const float j1 = Jitter();
        const float j2 = Jitter();
        point = here;
        // Jitter of up to one unit goes on x and z, so repeated flights do not end on exactly the
        // same line.
        point.TranslateOnGround(
            Vec3{b.fleeDistance * away.x + j1, b.fleeDistance * away.y, b.fleeDistance * away.z + j2});
        return true;
    }
    }
    return false;
}

void ControllerMonsterStateFlee::Update(int elapsedMs) {
    fleeCountdownMs_ -= elapsedMs;
    // A flight ends at the time limit or at the end of the move, whichever comes first.
    if (fleeCountdownMs_ < 0) {
        GetController().SetState("Idle");
    }
}

void ControllerMonsterStateFlee::OnMoveEnded() {
    GetController().SetState("Idle");
}

// The cooldown starts even after a failed attempt, while the two optional effects need a real
// flight: forgetting threats, and making the place reached the new spawn point.
void ControllerMonsterStateFlee::OnExit() {
    ControllerMonster& controller = GetController();
    controller.StartFleeCooldown();
    if (!fled_) {
        return;
    }
    if (Behavior().clearAngerWhenFleeing) {
        controller.ClearThreat();
    }
    if (Behavior().resetOriginAfterFleeing) {
        if (Character* self = GetCharacter()) {
            self->SetSpawnCoords(self->GetCoords());
        }
    }
}

// ---- Roam ----

ControllerMonsterStateRoam::ControllerMonsterStateRoam(ControllerMonster& controller)
    : MonsterStateBase(controller, MonsterRoute::Alert) {}

// Picks a point around the spawn coordinates, between the minimum and maximum roam distance, and
// walks there. Returns false without requesting a move if no point is found, so callers must
// choose another state.
bool ControllerMonsterStateRoam::ChooseRoamPoint() {
    ControllerMonster& controller = GetController();
    Character* self = GetCharacter();
    if (self == nullptr) {
        return false;
    }
    const MonsterBehavior& b = Behavior();
    WorldVec3 point;
    if (!PickRandomPointInVicinity(point, *self, self->GetSpawnCoords().GetOrigin(), 2.0f * self->GetRadius(),
                                   b.roamDistance, b.minRoamDistance, b.maxYViewDistance)) {
        return false;
    }
    moveEnd_.Asked(*self);
    // The walk goes to the point ReserveDestination returns, which need not be the one picked. The
    // reservation is released in OnExit.
    controller.RequestWalk(controller.ReserveDestination(point), 0);
    return true;
}

void ControllerMonsterStateRoam::OnEnter() {
    moveEnd_.Reset();
    if (!ChooseRoamPoint()) {
        GetController().SetState("Idle");
    }
}

void ControllerMonsterStateRoam::Update(int /*elapsedMs*/) {
    // Takes up a move end that OnMoveEnded left for later, so the choice is then made here and not
    // in the callback.
    if (moveEnd_.TakeDeferred()) {
        RoamOnOrRest();
    }
}

void ControllerMonsterStateRoam::OnMoveEnded() {
    if (moveEnd_.DeferIfUnmoved(GetCharacter())) {
        return;
    }
    RoamOnOrRest();
}

void ControllerMonsterStateRoam::RoamOnOrRest() {
    // Rolls 0 to 19 out of 0 to 99 roam on, a chance of one in five. A point is looked for only
    // after a winning roll, and if none is found the monster rests as well.
    if (CRand() % 100 <= 19 && ChooseRoamPoint()) {
        return;
    }
    GetController().SetState("Idle");
}

void ControllerMonsterStateRoam::OnExit() {
    GetController().ReleaseDestination();
}

// ---- Wander, WanderPause ----

ControllerMonsterStateWander::ControllerMonsterStateWander(ControllerMonster& controller)
    : MonsterStateBase(controller, MonsterRoute::Alert) {}

// Strolls to a point around the leader. The spacing is the sum of both radii, where Roam uses
// twice the monster's own.
void ControllerMonsterStateWander::OnEnter() {
    ControllerMonster& controller = GetController();
    Character* self = GetCharacter();
    Character* leader = FindCharacter(controller.GetLeaderId());
    if (leader == nullptr || self == nullptr) {
        LogInvalidObject("FollowLeader");
        controller.SetState("Idle");
        return;
    }
    const MonsterBehavior& b = Behavior();
    WorldVec3 point;
    if (PickRandomPointInVicinity(point, *self, leader->GetPosition(), leader->GetRadius() + self->GetRadius(),
                                  b.wanderDistance, b.minWanderDistance, b.maxYViewDistance)) {
        controller.RequestWalk(controller.ReserveDestination(point), 0);
    } else {
        controller.SetState("Idle");
    }
}

// Returns true when it has changed the state, either because a character is missing or because the
// leader is farther off than the wander distance. The caller must then stop at once, or it would
// go on running a state that has been left.
bool ControllerMonsterStateWander::CheckLeash() {
    ControllerMonster& controller = GetController();
    Character* self = GetCharacter();
    Character* leader = FindCharacter(controller.GetLeaderId());
    if (leader == nullptr || self == nullptr) {
        LogInvalidObject("Wander");
        controller.SetState("Idle");
        return true;
    }
    if ((leader->GetPosition() - self->GetPosition()).Length() > Behavior().wanderDistance) {
        // Return sends a monster with a leader on to FollowLeader, which closes the gap.
        controller.SetState("Return", Other(leader->GetObjectId()));
        return true;
    }
    return false;
}

void ControllerMonsterStateWander::OnMoveEnded() {
    GetController().SetState("WanderPause");
}

void ControllerMonsterStateWander::OnExit() {
    GetController().ReleaseDestination();
}

// Derives from Wander for its leash check. Its own OnEnter replaces Wander's, so entering the
// pause requests idling and not another walk.
ControllerMonsterStateWanderPause::ControllerMonsterStateWanderPause(ControllerMonster& controller)
    : ControllerMonsterStateWander(controller) {}

void ControllerMonsterStateWanderPause::OnEnter() {
    GetController().RequestIdle();
    // Gives a pause of 3 to 9999 ms.
    pauseCountdownMs_ = CRand() % 9997 + 3;
}

void ControllerMonsterStateWanderPause::Update(int elapsedMs) {
    if (CheckLeash()) {
        return;
    }
    pauseCountdownMs_ -= elapsedMs;
    if (pauseCountdownMs_ < 0) {
        GetController().SetState("Wander");
    }
}

// ---- Return ----

ControllerMonsterStateReturn::ControllerMonsterStateReturn(ControllerMonster& controller)
    : MonsterStateBase(controller, MonsterRoute::Alert) {}

// The order of the tests sets the priority: leader first, then a pursuit that went too far, then
// the angriest enemy, then home, and Idle if the monster is already there.
void ControllerMonsterStateReturn::OnEnter() {
    ControllerMonster& controller = GetController();
    Character* self = GetCharacter();
    if (self == nullptr) {
        return;
    }
    if (const uint32_t leader = controller.GetLeaderId(); leader != 0) {
        controller.SetState("FollowLeader", Other(leader));
        return;
    }
    const MonsterBehavior& b = Behavior();
    const WorldVec3 origin = controller.GetOrigin();
    // A maximum of 0 turns the pursuit limit off. If the origin is too far away but unreachable,
    // the monster keeps its threat list and goes on to the enemy test.
    if (b.maxPursuitDistance != 0.0f && (origin - self->GetPosition()).Length() > b.maxPursuitDistance &&
        self->IsReachable(origin, 0.5f)) {
        // Threats are dropped before the way back starts, so the old enemy does not draw the
        // monster out again.
        controller.ClearThreat();
        controller.RequestMoveTo(origin, 0, 0);
        return;
    }
    if (const uint32_t enemy = controller.GetAngriestEnemy(); controller.IsValidEnemy(enemy)) {
        AIStateParams params;
        params.targetId = enemy;
        params.value = static_cast<int32_t>(controller.ChooseBestSkill(enemy, false));
        controller.SetState("Pursue", params);
        return;
    }
    // The test uses the controller's origin, while the walk goes to the spawn coordinates.
    if (!self->IsAtPathPosition(origin)) {
        const WorldVec3 home = self->GetSpawnCoords().GetOrigin();
        if (self->IsReachable(home, 0.5f)) {
            if (WalksHome()) {
                controller.RequestWalk(home, 0);
            } else {
                controller.RequestMoveTo(home, 0, 0);
            }
        } else {
            Log(LogLevel::Detail, "Monster %s can't return home.", self->GetObjectName());
            // With no way home, the present place becomes the new home. No move was requested, so
            // no move end will follow, and OnMoveEnded is called directly to reach Idle.
            self->SetSpawnCoords(self->GetCoords());
            OnMoveEnded();
        }
        return;
    }
    controller.SetState("Idle");
}

void ControllerMonsterStateReturn::OnMoveEnded() {
    GetController().SetState("Idle");
}

// ---- Patrol ----

ControllerMonsterStatePatrol::ControllerMonsterStatePatrol(ControllerMonster& controller)
    : MonsterStateBase(controller, MonsterRoute::Alert) {}

// Looks for the next usable point from the patrol index on, wrapping at the end: with 4 points and
// index 2 it tries 2, 3, 0, 1. Returns false if none will do. The stored index is left alone even
// when points are skipped.
bool ControllerMonsterStatePatrol::WalkToPatrolPoint() {
    ControllerMonster& controller = GetController();
    Character* self = GetCharacter();
    const std::vector<UniqueId>& points = controller.GetPatrolPoints();
    const auto count = static_cast<int32_t>(points.size());
    const int32_t start = controller.GetPatrolIndex();
    // Also covers an empty list, since any index from 0 up is then out of range; the modulo below
    // thus never divides by zero.
    if (self == nullptr || start < 0 || start >= count) {
        return false;
    }
    for (int32_t step = 0; step < count; ++step) {
        const int32_t index = (start + step) % count;
        Entity* point = EntityGuidMap::Instance().Find(points[static_cast<size_t>(index)]);
        if (point == nullptr || point->GetRegion() == nullptr) {
            continue;
        }
        const WorldVec3 there = point->GetCoords().GetOrigin();
        // A point within 1 unit counts as reached and is skipped, which keeps the monster from
        // requesting a walk to where it already stands.
        if (!((there - self->GetPosition()).Length() > 1.0f) || !self->IsReachable(there, 0.5f)) {
            continue;
        }
        moveEnd_.Asked(*self);
        controller.RequestWalk(there, point->GetObjectId());
        return true;
    }
    return false;
}

void ControllerMonsterStatePatrol::AdvancePatrol() {
    ControllerMonster& controller = GetController();
    const auto count = static_cast<int32_t>(controller.GetPatrolPoints().size());
    // Has to come before the modulo, which would divide by zero on an empty list.
    if (count == 0) {
        controller.SetState("Return");
        return;
    }
    // Wraps after the last point: with 4 points, index 3 is followed by 0.
    controller.SetPatrolIndex((controller.GetPatrolIndex() + 1) % count);
    if (!WalkToPatrolPoint()) {
        controller.SetState("Return");
    }
}

void ControllerMonsterStatePatrol::OnEnter() {
    ControllerMonster& controller = GetController();
    idleCountdownMs_ = 0;
    moveEnd_.Reset();
    const std::vector<UniqueId>& points = controller.GetPatrolPoints();
    if (points.empty()) {
        controller.SetState("Return");
        return;
    }
    // Joins the route at the closest point, so a patrol broken off by a fight need not start over;
    // a negative result means none was found.
    const int32_t nearest = FindNearestPatrolPoint(points);
    if (nearest < 0) {
        controller.SetState("Return");
        return;
    }
    controller.SetPatrolIndex(nearest);
    if (!WalkToPatrolPoint()) {
        controller.SetState("Return");
        return;
    }
    // Followers are recruited only once a walk is under way; the failures above return first.
    if (Behavior().leaderBehavior == LeaderBehavior::OnPatrol) {
        RecruitFollowers();
    }
}

void ControllerMonsterStatePatrol::OnMoveEnded() {
    if (moveEnd_.DeferIfUnmoved(GetCharacter())) {
        return;
    }
    ChooseNextStep();
}

// Decides between resting and walking on. With a chance of 30, rolls 0 to 29 rest. A random rest
// time of 0 counts as no rest and goes straight to AdvancePatrol.
void ControllerMonsterStatePatrol::ChooseNextStep() {
    const MonsterBehavior& b = Behavior();
    if (CRand() % 100 < b.chanceToIdleOnPatrol) {
        idleCountdownMs_ = RandomTime(b.minPatrolIdleTimeMs, b.maxPatrolIdleTimeMs);
        if (idleCountdownMs_ != 0) {
            GetController().RequestIdle();
            return;
        }
    } else {
        idleCountdownMs_ = 0;
    }
    AdvancePatrol();
}

void ControllerMonsterStatePatrol::Update(int elapsedMs) {
    if (moveEnd_.TakeDeferred()) {
        ChooseNextStep();
        return;
    }
    // Zero means the monster is walking, not resting; without this check AdvancePatrol would run
    // during a walk.
    if (idleCountdownMs_ <= 0) {
        return;
    }
    idleCountdownMs_ -= elapsedMs;
    if (idleCountdownMs_ < 1) {
        idleCountdownMs_ = 0;
        AdvancePatrol();
    }
}

// ---- FollowLeader, DefendLeader ----

ControllerMonsterStateFollowLeader::ControllerMonsterStateFollowLeader(ControllerMonster& controller)
    : MonsterStateBase(controller, MonsterRoute::Alert & ~MonsterRoute::AllyAttacked) {}

// Moves to a place near the leader, or goes straight to DefendLeader when that place has no
// region, cannot be reached or is already taken up by this monster. A leader who cannot act ends
// the following in Idle.
void ControllerMonsterStateFollowLeader::OnEnter() {
    ControllerMonster& controller = GetController();
    Character* self = GetCharacter();
    Character* leader = FindCharacter(controller.GetLeaderId());
    if (leader == nullptr || self == nullptr) {
        LogInvalidObject("FollowLeader");
        controller.SetState("Idle");
        return;
    }
    if (!leader->CanAct()) {
        controller.SetState("Idle");
        return;
    }
    const uint32_t other = controller.GetOtherId();
    const WorldVec3 place = self->GetApproachPosition(other, 0, leader->GetPosition());
    if (place.GetRegion() != nullptr && self->IsReachable(place, 0.5f) && !self->IsAtPathPosition(place)) {
        controller.RequestMoveTo(place, other, 0);
    } else {
        controller.SetState("DefendLeader", Other(other));
    }
}

void ControllerMonsterStateFollowLeader::Update(int elapsedMs) {
    ControllerMonster& controller = GetController();
    Character* other = FindCharacter(controller.GetOtherId());
    if (other == nullptr || !other->CanAct()) {
        controller.SetState("Return");
        return;
    }
    Character* self = GetCharacter();
    Character* leader = FindCharacter(controller.GetLeaderId());
    const float warp = Behavior().teleportToLeaderDistance;
    // A teleport distance of 0 turns warping off. At 40, a leader 41 units away makes the monster
    // warp beside it, provided it can move.
    if (self != nullptr && leader != nullptr && controller.CanMove() && warp != 0.0f &&
        (leader->GetPosition() - self->GetPosition()).Length() > warp) {
        controller.WarpNearAndIdle(*leader);
    }
}

void ControllerMonsterStateFollowLeader::OnLeaderDied(uint32_t characterId) {
    // Runs for whichever character is reported; the change to Return below is limited to the one
    // being followed.
    HandleLeaderDied(characterId);
    if (characterId == GetController().GetOtherId()) {
        GetController().SetState("Return");
    }
}

void ControllerMonsterStateFollowLeader::OnMoveEnded() {
    GetController().SetState("DefendLeader", Other(GetController().GetOtherId()));
}

void ControllerMonsterStateFollowLeader::OnSurroundSlotReassigned() {
    GetController().SetState("DefendLeader", Other(GetController().GetOtherId()));
}

ControllerMonsterStateDefendLeader::ControllerMonsterStateDefendLeader(ControllerMonster& controller)
    : MonsterStateBase(controller, MonsterRoute::Alert & ~MonsterRoute::AllyAttacked) {}

// Stands by the followed character and starts two timers: 300 to 699 ms until the leader's place
// is checked, and 3000 to 9999 ms until the monster wanders off.
void ControllerMonsterStateDefendLeader::OnEnter() {
    ControllerMonster& controller = GetController();
    Character* other = FindCharacter(controller.GetOtherId());
    if (other == nullptr) {
        LogInvalidObject("DefendLeader");
        controller.SetState("Idle");
        return;
    }
    if (!other->CanAct()) {
        controller.SetState("Idle");
        return;
    }
    leaderCheckCountdownMs_ = 300 + CRand() % 400;
    controller.RequestIdle();
    wanderCountdownMs_ = 3000 + CRand() % 7000;
}

// Keeps the monster near a leader who moves. The warp test runs on each update that gets that far,
// while the approach position is worked out only when the short timer runs out.
void ControllerMonsterStateDefendLeader::Update(int elapsedMs) {
    ControllerMonster& controller = GetController();
    Character* self = GetCharacter();
    Character* leader = FindCharacter(controller.GetLeaderId());
    if (leader == nullptr || self == nullptr) {
        LogInvalidObject("DefendLeader");
        controller.SetState("Idle");
        return;
    }
    if (!leader->CanAct()) {
        controller.SetState("Idle");
        return;
    }
    const float warp = Behavior().teleportToLeaderDistance;
    if (controller.CanMove() && warp != 0.0f && (leader->GetPosition() - self->GetPosition()).Length() > warp) {
        controller.WarpNearAndIdle(*leader);
        return;
    }
    leaderCheckCountdownMs_ -= elapsedMs;
    if (leaderCheckCountdownMs_ < 0) {
        const WorldVec3 place = self->GetApproachPosition(controller.GetOtherId(), 0, leader->GetPosition());
        // The place has shifted, so FollowLeader takes over. Reachability is left to its OnEnter,
        // which comes back here if there is no way.
        if (place.GetRegion() != nullptr && !self->IsAtPathPosition(place)) {
            controller.SetState("FollowLeader", Other(leader->GetObjectId()));
            return;
        }
        leaderCheckCountdownMs_ = 300 + CRand() % 400;
    }
    wanderCountdownMs_ -= elapsedMs;
    // Reached when the leader has stayed close for long enough, so the monster strolls around it.
    if (wanderCountdownMs_ < 0) {
        controller.SetState("Wander");
    }
}

void ControllerMonsterStateDefendLeader::OnLeaderDied(uint32_t characterId) {
    HandleLeaderDied(characterId);
    if (characterId == GetController().GetOtherId()) {
        GetController().SetState("Return");
    }
}

// ---- Move ----

ControllerMonsterStateMove::ControllerMonsterStateMove(ControllerMonster& controller)
    : MonsterStateBase(controller, MonsterRoute::SeekEnemies | MonsterRoute::RequestAllyMove | MonsterRoute::Busy) {}

// Carries out a move to the quest destination. The acknowledging sound is tied to reachability, so
// an order that cannot be followed stays silent and ends in Idle; a missing owner or sound does
// not stop the move.
void ControllerMonsterStateMove::OnEnter() {
    ControllerMonster& controller = GetController();
    Character* self = GetCharacter();
    const WorldVec3 point = controller.GetQuestDestination();
    if (self != nullptr && self->IsReachable(point, 0.5f)) {
        if (Monster* monster = GetOwner()) {
            if (SoundPak* sound = monster->GetPetAcknowledgeSound()) {
                monster->PlayNetSound(sound);
            }
        }
        controller.RequestMoveTo(point, 0, 0);
    } else {
        controller.SetState("Idle");
    }
}

void ControllerMonsterStateMove::OnMoveEnded() {
    GetController().SetState("Idle");
}

} // namespace GAME
