/*
 * Turns events around a monster into state changes on its controller. Most On... and Quest...
 * calls first pass Routes, which filters them by the state's mask and the quest gate; a Handle...
 * method then picks a target, skill or point, packs it into AIStateParams and calls SetState or
 * PushTemporaryState. Stun, panic and effect events bypass Routes. Helpers beside them test the
 * line of attack, recruit followers and choose random points. Move destinations are shared between
 * characters through one process-wide list, where a reservation stays until it is released,
 * replaced or found stale.
 */
#include "Game/AI/States/ControllerMonsterState.h"

#include "Engine/Animation/AnimationSet.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Entities/EntityGuidMap.h"
#include "Engine/Navigation/DynamicObstacle.h"
#include "Engine/Navigation/PathFinder.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Game/AI/ControllerMonster.h"
#include "Game/Characters/AmbientCharacter.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/Monster.h"
#include "Game/Characters/Team.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/Skill.h"
#include "Game/Skills/SkillActivated.h"
#include "Game/WorldObjects/ProjectileBase.h"
#include "Utility/Log.h"
#include "Utility/Random/CRandom.h"
#include "Utility/ScratchVector.h"

#include <cmath>
#include <limits>
#include <memory>

namespace GAME {

namespace {

// One character's claim on a point. ReserveDestination drops the character's earlier claim before
// adding the new one, so the list holds at most one entry for a character.
struct ReservedDestination {
    uint32_t characterId = 0;
    WorldVec3 destination;
};

/// Destinations closer than this (squared) to a wanted point make their holders obstacles.
constexpr float kCrowdedDistanceSquared = 20.0f;

/// The process-wide list; only the main thread reserves.
std::vector<ReservedDestination>& Reservations() {
    static std::vector<ReservedDestination> reservations;
    return reservations;
}

} // namespace

// Matching is exact and case-sensitive. Any other text, the empty one included, gives 0.
int32_t ParseDistanceProfile(const std::string& text) {
    if (text == "ShortRange") {
        return 1;
    }
    if (text == "MediumRange") {
        return 2;
    }
    if (text == "LongRange") {
        return 3;
    }
    return 0;
}

// Claims a destination and returns the point to use, which may not be the one asked for. Nearby
// holders are turned into temporary obstacles, the path finder looks for a free spot of the given
// radius around them, and the result is recorded. The caller must move to the returned point,
// since that is the one later callers will keep clear of.
WorldVec3 ReserveDestination(uint32_t characterId, const WorldVec3& point, float radius) {
    ObjectManager& objects = ObjectManager::Instance();
    std::vector<ReservedDestination>& reservations = Reservations();
    std::vector<std::unique_ptr<DynamicObstacle>> obstacles;
    for (auto entry = reservations.begin(); entry != reservations.end();) {
        auto* holder = objects.GetObject<Character>(entry->characterId);
        // Stale claims are cleared here: holders that are gone, dead or outside any region, and
        // the caller's own earlier claim, which would otherwise make it an obstacle to itself.
        // Erasing yields the next iterator, hence the continue past the increment.
        if (holder == nullptr || holder->GetLifeState() == LifeState::Dead || holder->GetRegion() == nullptr ||
            entry->characterId == characterId) {
            entry = reservations.erase(entry);
            continue;
        }
        // The limit is a squared distance, about 4.47 units. A claim 4 units away gives 16 and
        // counts as crowding; one 5 units away gives 25 and does not.
        if (holder->GetRegion() == point.GetRegion() &&
            (point - entry->destination).LengthSquared() < kCrowdedDistanceSquared) {
            const WorldVec3 centre = holder->GetMeshCenterPosition();
            const Vec3& at = centre.GetRegionPosition();
            ObstacleCylinder body;
            body.x = at.x;
            body.y = at.y;
            body.z = at.z;
            body.radius = holder->GetRadius();
            auto obstacle = std::make_unique<DynamicObstacle>();
            obstacle->SetCylinder(centre.GetRegion(), body);
            obstacle->Add();
            obstacles.push_back(std::move(obstacle));
        }
        ++entry;
    }
    WorldVec3 chosen = point;
    if (!obstacles.empty()) {
        std::vector<WorldVec3> found;
        // If the search fails, finds nothing or gives a spot without a region, the wanted point is
        // kept, crowded or not. The same holds when no obstacle was needed, as then no search is
        // made.
        if (PathFinder::Get().FindSpawnPositions(point, {radius}, found, false) && !found.empty() &&
            found.front().GetRegion() != nullptr) {
            chosen = found.front();
        }
        // The obstacles exist for this one search. They must be removed on every path after Add,
        // or they would go on blocking navigation around characters that may have moved away.
        for (const std::unique_ptr<DynamicObstacle>& obstacle : obstacles) {
            obstacle->Remove();
        }
    }
    reservations.push_back({characterId, chosen});
    return chosen;
}

// Stopping at the first match is enough because a character has at most one claim, and it is
// needed because erase invalidates the iterator. Releasing without a claim does nothing.
void ReleaseDestination(uint32_t characterId) {
    std::vector<ReservedDestination>& reservations = Reservations();
    for (auto entry = reservations.begin(); entry != reservations.end(); ++entry) {
        if (entry->characterId == characterId) {
            reservations.erase(entry);
            return;
        }
    }
}

namespace {

// Divisor that turns a 31-bit random draw into a fraction of a range; a draw of 1073741824 gives
// 0.5.
constexpr float kTwoToThe31 = 2147483648.0f;

ObjectManager& Objects() {
    return ObjectManager::Instance();
}

// Id 0 stands for no character and gives null without a lookup, so callers need just one null
// test.
Character* FindCharacter(uint32_t id) {
    return id == 0 ? nullptr : Objects().GetObject<Character>(id);
}

} // namespace

int32_t RandomTime(int32_t minMs, int32_t maxMs) {
    // The number is drawn whatever the bounds, so that the draws after it stay the same. Records
    // may give the bounds the wrong way round, which would make the modulus zero or negative: the
    // time is then the first bound.
    const int32_t drawn = CRand();
    if (maxMs < minMs) {
        return minMs;
    }
    // Both bounds can be drawn. With 1000 and 3000 the modulus is 2001, so a draw of 4500 leaves
    // 498 and the time is 1498. Equal bounds give modulus 1 and thus that bound.
    return minMs + drawn % (maxMs - minMs + 1);
}

// Notes where the character stood when it was asked to move, for DeferIfUnmoved to compare with. A
// second call replaces the first position.
void MoveEndDeferral::Asked(Character& self) {
    askedFrom_ = self.GetPosition();
}

// Tells whether a move ended with the character still exactly where it was asked to move from. The
// stored position is taken out whatever the answer, so one request can be deferred once at most; a
// further call returns false until Asked is called again.
bool MoveEndDeferral::DeferIfUnmoved(Character* self) {
    const std::optional<WorldVec3> from = std::exchange(askedFrom_, std::nullopt);
    if (from.has_value() && self != nullptr && self->GetPosition() == *from) {
        deferred_ = true;
        return true;
    }
    return false;
}

// Looks for a reachable point in a ring around centre, in up to five tries. The radii are measured
// from centre, but minDistance and maxHeightDifference are measured from the monster's own
// position. On failure the function returns false and leaves point untouched, so the caller must
// test the result before using it.
bool PickRandomPointInVicinity(WorldVec3& point, Character& monster, const WorldVec3& centre, float minRadius,
                               float maxRadius, float minDistance, float maxHeightDifference) {
    const WorldVec3 here = monster.GetPosition();
    for (int attempt = 0; attempt < 5; ++attempt) {
        // With radii 4 and 10, a draw of 1073741824 gives 4 + 0.5 * 6 = 7 units. Equal radii give
        // a fixed distance, which is how dodging uses it.
        const float distance = minRadius + static_cast<float>(CRand()) * (maxRadius - minRadius) / kTwoToThe31;
        const float angle = static_cast<float>(CRand()) * 2.0f * 3.14159265f / kTwoToThe31;
        WorldVec3 candidate = centre;
        if (!candidate.TranslateOnGround(Vec3{distance * std::sin(angle), distance, distance * std::cos(angle)})) {
            continue;
        }
        // A point outside any region, or in a region whose level is not loaded, is dropped before
        // its offset and path are examined.
        if (candidate.GetRegion() == nullptr || !candidate.GetRegion()->IsLevelLoaded()) {
            continue;
        }
        const Vec3 offset = candidate - here;
        // A maximum of 0 turns the height test off instead of demanding level ground. Both tests
        // are written negated so that a NaN offset also fails them.
        if (maxHeightDifference != 0.0f && !(std::fabs(offset.y) < maxHeightDifference)) {
            continue;
        }
        if (!(offset.Length() > minDistance)) {
            continue;
        }
        if (monster.IsReachable(candidate, 0.5f)) {
            point = candidate;
            return true;
        }
    }
    Log(LogLevel::Detail, "Monster failed to PickRandomPointInVicinity");
    return false;
}

// ---- Routing ----

template <class C, class E>
bool ControllerMonsterState<C, E>::Routes(uint32_t event) const {
    if ((routing_ & event) == 0) {
        return false;
    }
    // For a quest-gated state, having the flag is not enough: the controller must also say that
    // the quest may be interrupted. Quest and Scared events pass the gate regardless, so a new
    // quest command can replace one that is not interruptible.
    if ((routing_ & MonsterRoute::QuestGated) != 0 && event != MonsterRoute::Quest && event != MonsterRoute::Scared) {
        return this->GetController().IsQuestInterruptible();
    }
    return true;
}

template <class C, class E>
void ControllerMonsterState<C, E>::OnEnemySeen(uint32_t enemyId) {
    if (Routes(MonsterRoute::EnemySeen)) {
        HandleEnemySeen(enemyId);
    }
}

template <class C, class E>
void ControllerMonsterState<C, E>::OnEnemyClose(uint32_t enemyId, float distance) {
    if (Routes(MonsterRoute::EnemyClose)) {
        HandleEnemyClose(enemyId);
    }
}

template <class C, class E>
void ControllerMonsterState<C, E>::OnAttacked(uint32_t attackerId) {
    if (Routes(MonsterRoute::Attacked)) {
        HandleAttacked(attackerId);
    }
}

template <class C, class E>
void ControllerMonsterState<C, E>::OnAllyAttacked(uint32_t allyId, uint32_t attackerId) {
    // The full reaction takes precedence and includes healing itself. A state that just heals
    // needs the second flag, which is consulted when the first is not routed.
    if (Routes(MonsterRoute::AllyAttacked)) {
        HandleAllyAttacked(allyId, attackerId);
    } else if (Routes(MonsterRoute::HealOnAllyAttacked)) {
        TryHealAlly(allyId);
    }
}

template <class C, class E>
void ControllerMonsterState<C, E>::OnLowHealth() {
    if (Routes(MonsterRoute::LowHealth)) {
        HandleLowHealth();
    }
}

template <class C, class E>
void ControllerMonsterState<C, E>::OnLeaderDied(uint32_t characterId) {
    if (Routes(MonsterRoute::LeaderDied)) {
        HandleLeaderDied(characterId);
    }
}

template <class C, class E>
void ControllerMonsterState<C, E>::OnAllyInNeed(uint32_t characterId) {
    if (Routes(MonsterRoute::AllyInNeed)) {
        HandleAllyInNeed(characterId);
    }
}

template <class C, class E>
void ControllerMonsterState<C, E>::OnRequestAllyAttack(uint32_t requesterId, uint32_t targetId) {
    if (Routes(MonsterRoute::RequestAllyAttack)) {
        HandleRequestAllyAttack(requesterId, targetId);
    }
}

template <class C, class E>
void ControllerMonsterState<C, E>::OnRequestAllyMove(uint32_t requesterId, const WorldVec3& location) {
    if (Routes(MonsterRoute::RequestAllyMove)) {
        HandleRequestAllyMove(requesterId, location);
    }
}

template <class C, class E>
bool ControllerMonsterState<C, E>::OnRoamRequest(uint32_t characterId) {
    // Returns true when the monster agreed to roam; an unrouted event is answered with false,
    // without calling the handler.
    return Routes(MonsterRoute::RoamRequest) && HandleRoamRequest(characterId);
}

template <class C, class E>
void ControllerMonsterState<C, E>::OnProjectileIncoming(uint32_t projectileId) {
    if (Routes(MonsterRoute::Projectile)) {
        HandleProjectileIncoming(projectileId);
    }
}

template <class C, class E>
void ControllerMonsterState<C, E>::OnConfuse(int32_t durationMs) {
    if (Routes(MonsterRoute::Confuse)) {
        HandleConfuse(durationMs);
    }
}

template <class C, class E>
void ControllerMonsterState<C, E>::QuestMove(uint32_t characterId, const WorldVec3& location) {
    if (Routes(MonsterRoute::Quest)) {
        HandleQuestMove(characterId, location);
    }
}

template <class C, class E>
void ControllerMonsterState<C, E>::QuestWalk(uint32_t characterId, const WorldVec3& location) {
    if (Routes(MonsterRoute::Quest)) {
        HandleQuestWalk(characterId, location);
    }
}

template <class C, class E>
void ControllerMonsterState<C, E>::QuestPlayAnimation(int32_t animationIndex, bool loop) {
    if (Routes(MonsterRoute::Quest)) {
        HandleQuestPlayAnimation(animationIndex, loop);
    }
}

template <class C, class E>
void ControllerMonsterState<C, E>::QuestUseSkill(uint32_t skillId, uint32_t targetId) {
    if (Routes(MonsterRoute::Quest)) {
        HandleQuestUseSkill(skillId, targetId);
    }
}

// ---- Crowd control and death ----

template <class C, class E>
void ControllerMonsterState<C, E>::OnStun(float seconds) {
    C& controller = this->GetController();
    controller.ClearTemporaryStates();
    controller.SetStunTime(static_cast<int32_t>(seconds));
    controller.SetState("Stunned");
}

template <class C, class E>
void ControllerMonsterState<C, E>::OnPanic(uint32_t sourceId) {
    AIStateParams params;
    params.targetId = sourceId;
    this->GetController().SetState("Panic", params);
}

template <class C, class E>
void ControllerMonsterState<C, E>::OnImmobilizeBegin() {
    if ((routing_ & MonsterRoute::IgnoresEffects) != 0) {
        return;
    }
    this->GetController().ClearTemporaryStates();
    this->GetController().SetState("Immobile");
}

template <class C, class E>
void ControllerMonsterState<C, E>::OnTrapBegin() {
    if ((routing_ & MonsterRoute::IgnoresEffects) != 0) {
        return;
    }
    this->GetController().ClearTemporaryStates();
    this->GetController().SetState("Trapped");
}

template <class C, class E>
void ControllerMonsterState<C, E>::OnStunEffectBegin() {
    if ((routing_ & MonsterRoute::IgnoresEffects) != 0) {
        return;
    }
    this->GetController().ClearTemporaryStates();
    this->GetController().SetState("Stunned");
}

template <class C, class E>
void ControllerMonsterState<C, E>::OnSkillUsed(uint32_t skillId) {
    this->GetController().RestartSkillTimer(skillId);
}

// ---- Shared handlers ----

template <class C, class E>
void ControllerMonsterState<C, E>::PushSelfSkill(uint32_t skillId) {
    AIStateParams params;
    params.otherId = this->GetController().GetParentId();
    params.value = static_cast<int32_t>(skillId);
    this->GetController().PushTemporaryState("UseSkillOnAlly", params);
}

template <class C, class E>
void ControllerMonsterState<C, E>::TryBuffAlly() {
    C& controller = this->GetController();
    if (Behavior().buffAllyBehavior != SkillUseBehavior::WhenEnemyIsSeen) {
        return;
    }
    const uint32_t skillId = controller.GetBuffOtherSkill();
    Skill* skill = skillId == 0 ? nullptr : Objects().GetObject<Skill>(skillId);
    if (skill == nullptr || !skill->IsEnabledAndLearned()) {
        return;
    }
    const uint32_t ally = controller.ChooseAllyToBuff();
    if (ally != 0 && skill->CanTarget(ally)) {
        AIStateParams params;
        params.otherId = ally;
        params.value = static_cast<int32_t>(skillId);
        controller.PushTemporaryState("UseSkillOnAlly", params);
    }
}

template <class C, class E>
void ControllerMonsterState<C, E>::HandleEnemySeen(uint32_t enemyId) {
    C& controller = this->GetController();
    // A repeated sighting of the current target stops here; otherwise each one would restart the
    // pursuit and push the buffs again.
    if (enemyId == controller.GetTargetId() || !controller.IsValidEnemy(enemyId)) {
        return;
    }
    AIStateParams params;
    params.targetId = enemyId;
    params.value = static_cast<int32_t>(controller.ChooseBestSkill(enemyId, false));
    controller.SetState("Pursue", params);
    // The work after the switch still runs: buffs, the alert and recruiting go with the sighting.
    if (Behavior().buffSelfBehavior != SkillUseBehavior::Never) {
        if (const uint32_t buff = controller.ChooseBuffSelfSkill(); buff != 0) {
            PushSelfSkill(buff);
        }
    }
    TryBuffAlly();
    // The order of the conditions matters: TakeFirstAlert is called last, so it is not reached
    // when the random roll fails. A roll is drawn whenever there is a monster.
    if (Monster* monster = this->GetOwner(); monster != nullptr &&
                                             static_cast<float>(CRand() % 100) <= monster->GetAlertSoundChance() &&
                                             controller.TakeFirstAlert()) {
        if (SoundPak* sound = monster->GetAlertSound()) {
            monster->PlayNetSound(sound);
        }
    }
    if (Behavior().leaderBehavior == LeaderBehavior::WhenEnemyIsSeen) {
        RecruitFollowers();
    }
}

template <class C, class E>
void ControllerMonsterState<C, E>::TurnOnSeenEnemy(uint32_t enemyId) {
    C& controller = this->GetController();
    if (enemyId == controller.GetTargetId()) {
        return;
    }
    AIStateParams params;
    params.targetId = enemyId;
    params.value = static_cast<int32_t>(controller.ChooseBestSkill(enemyId, false));
    const bool inReach =
        this->CloseEnoughToUseSkill(enemyId, static_cast<uint32_t>(params.value)) && HasClearLineOfAttack(enemyId);
    controller.SetState(inReach ? "Attack" : "Pursue", params);
}

template <class C, class E>
void ControllerMonsterState<C, E>::HandleEnemyClose(uint32_t enemyId) {
    C& controller = this->GetController();
    if (Behavior().fleeBehavior == FleeBehavior::WhenEnemyClose && controller.ShouldFlee()) {
        AIStateParams params;
        params.targetId = enemyId;
        controller.SetState("Flee", params);
    }
}

template <class C, class E>
void ControllerMonsterState<C, E>::HandleAttacked(uint32_t attackerId) {
    C& controller = this->GetController();
    if (attackerId == controller.GetTargetId()) {
        return;
    }
    if (Behavior().leaderBehavior == LeaderBehavior::OnDamage) {
        RecruitFollowers();
    }
    if (Behavior().buffSelfBehavior == SkillUseBehavior::WhenEnemyIsSeen) {
        if (const uint32_t buff = controller.ChooseBuffSelfSkill(); buff != 0) {
            PushSelfSkill(buff);
        }
    }
    if (Behavior().fleeBehavior == FleeBehavior::OnDamage && controller.ShouldFlee()) {
        AIStateParams params;
        params.targetId = attackerId;
        controller.SetState("Flee", params);
    }
}

template <class C, class E>
void ControllerMonsterState<C, E>::HandleAllyAttacked(uint32_t allyId, uint32_t attackerId) {
    C& controller = this->GetController();
    // Healing comes before the chance roll, so an ally may be healed even when the distress call
    // is then ignored.
    TryHealAlly(allyId);
    // The roll is the remainder by 100, compared with the chance. With a chance of 30, remainders
    // 0 to 29 respond and 30 to 99 do not; 0 never responds and 100 always does.
    if (CRand() % 100 >= Behavior().chanceToRespondToDistressCall) {
        return;
    }
    if (attackerId == controller.GetTargetId() || !controller.IsValidEnemy(attackerId) ||
        !controller.RespondsToDistressOf(allyId)) {
        return;
    }
    AIStateParams params;
    params.targetId = attackerId;
    params.otherId = allyId;
    params.value = static_cast<int32_t>(controller.ChooseBestSkill(attackerId, false));
    controller.SetState("Pursue", params);
    if (Behavior().buffSelfBehavior != SkillUseBehavior::Never) {
        if (const uint32_t buff = controller.ChooseBuffSelfSkill(); buff != 0) {
            PushSelfSkill(buff);
        }
    }
}

template <class C, class E>
void ControllerMonsterState<C, E>::HandleLowHealth() {
    C& controller = this->GetController();
    if (Behavior().fleeBehavior == FleeBehavior::OnLowHealth && controller.ShouldFlee()) {
        AIStateParams params;
        params.targetId = controller.GetTargetId();
        controller.SetState("Flee", params);
        return;
    }
    if (controller.GetBerserkSkill() != 0 && controller.GetTargetId() != 0) {
        AIStateParams params;
        params.targetId = controller.GetTargetId();
        params.value = static_cast<int32_t>(controller.GetBerserkSkill());
        controller.SetState("Pursue", params);
    }
}

template <class C, class E>
void ControllerMonsterState<C, E>::HandleLeaderDied(uint32_t characterId) {
    C& controller = this->GetController();
    // Id 0 means no leader. Without the zero test, a report with id 0 would match a monster that
    // follows nobody.
    if (characterId != 0 && characterId == controller.GetLeaderId()) {
        controller.JoinLeader(0);
    }
}

template <class C, class E>
void ControllerMonsterState<C, E>::HandleAllyInNeed(uint32_t characterId) {
    C& controller = this->GetController();
    if (CRand() % 100 >= Behavior().chanceToRespondToDistressCall) {
        return;
    }
    TryBuffAlly();
    if (Behavior().buffSelfBehavior == SkillUseBehavior::WhenEnemyIsSeen) {
        if (const uint32_t buff = controller.ChooseBuffSelfSkill(); buff != 0) {
            PushSelfSkill(buff);
        }
    }
    // The id is pursued when it is a valid enemy. For anyone else the reaction ends with the buffs
    // above.
    if (controller.IsValidEnemy(characterId)) {
        AIStateParams params;
        params.targetId = characterId;
        params.value = static_cast<int32_t>(controller.ChooseBestSkill(characterId, false));
        controller.SetState("Pursue", params);
    }
}

template <class C, class E>
void ControllerMonsterState<C, E>::HandleRequestAllyAttack(uint32_t requesterId, uint32_t targetId) {
    C& controller = this->GetController();
    // Orders are taken from the monster's own leader alone. The test for 0 keeps a leaderless
    // monster, whose leader id is 0, from obeying a request that has no sender. The target must
    // also be valid for this monster, not just for the leader.
    if (requesterId == 0 || requesterId != controller.GetLeaderId() || !controller.IsValidEnemy(targetId)) {
        return;
    }
    controller.SetThreatTarget(targetId);
    AIStateParams params;
    params.targetId = targetId;
    params.value = static_cast<int32_t>(controller.ChooseBestSkill(targetId, false));
    controller.SetState("Pursue", params);
}

template <class C, class E>
void ControllerMonsterState<C, E>::HandleRequestAllyMove(uint32_t requesterId, const WorldVec3& location) {
    C& controller = this->GetController();
    if (requesterId == 0 || requesterId != controller.GetLeaderId()) {
        return;
    }
    // The threat is cleared before moving off. The location goes into the controller's quest
    // destination, the same slot that quest moves and walks write, so the later of them wins.
    controller.ClearThreat();
    controller.SetQuestDestination(location);
    AIStateParams params;
    params.otherId = requesterId;
    controller.SetState("Move", params);
}

template <class C, class E>
bool ControllerMonsterState<C, E>::HandleRoamRequest(uint32_t characterId) {
    C& controller = this->GetController();
    Character* self = this->GetCharacter();
    Character* other = Objects().GetObject<Monster>(characterId);
    if (self == nullptr || other == nullptr || self->GetTeam().IsEnemy(other->GetTeam())) {
        return false;
    }
    AIStateParams params;
    params.otherId = characterId;
    controller.SetState("Roam", params);
    return true;
}

template <class C, class E>
void ControllerMonsterState<C, E>::HandleConfuse(int32_t durationMs) {
    C& controller = this->GetController();
    // This is a reference into the controller, so the assignment below changes its stored time.
    // Confusions do not add up: with 3000 left, 2000 is ignored and 5000 makes it 5000, not 8000.
    int32_t& remaining = controller.GetRemainingConfusion();
    if (durationMs > remaining) {
        remaining = durationMs;
        controller.SetState("Confused");
    }
}

template <class C, class E>
void ControllerMonsterState<C, E>::HandleQuestMove(uint32_t characterId, const WorldVec3& location) {
    C& controller = this->GetController();
    Character* self = this->GetCharacter();
    if (self == nullptr) {
        return;
    }
    // An unreachable quest point leaves the present state running. The destination is stored
    // before the switch because the quest state reads it on entry; it tests reachability again
    // there, on the point it reserves.
    if (!self->IsReachable(location, 0.5f)) {
        Log(LogLevel::Error, "Quest cannot move %s to point", self->GetObjectName());
        return;
    }
    controller.SetQuestDestination(location);
    controller.SetState("QuestMove");
}

template <class C, class E>
void ControllerMonsterState<C, E>::HandleQuestWalk(uint32_t characterId, const WorldVec3& location) {
    C& controller = this->GetController();
    Character* self = this->GetCharacter();
    if (self == nullptr || !self->IsReachable(location, 0.5f)) {
        return;
    }
    controller.SetQuestDestination(location);
    controller.SetState("QuestWalk");
}

template <class C, class E>
void ControllerMonsterState<C, E>::HandleQuestPlayAnimation(int32_t animationIndex, bool loop) {
    C& controller = this->GetController();
    // The index and loop flag must be stored first, as the animation state reads them from the
    // controller when it is entered.
    controller.StoreQuestAnimation(animationIndex, loop);
    controller.SetState("QuestPlayAnimation");
}

template <class C, class E>
void ControllerMonsterState<C, E>::HandleQuestUseSkill(uint32_t skillId, uint32_t targetId) {
    AIStateParams params;
    params.targetId = targetId;
    params.otherId = targetId;
    params.value = static_cast<int32_t>(skillId);
    this->GetController().SetState("QuestUseSkill", params);
}

template <class C, class E>
void ControllerMonsterState<C, E>::HandleProjectileIncoming(uint32_t projectileId) {
    if (CRand() % 100 >= Behavior().dodgeChance) {
        return;
    }
    const auto* projectile = Objects().GetObject<ProjectileBase>(projectileId);
    Character* self = this->GetCharacter();
    if (projectile == nullptr || self == nullptr) {
        return;
    }
    // A shot fired from close by comes too fast to step aside.
    const MonsterBehavior& b = Behavior();
    const float launchedFrom = (projectile->GetLaunchInfo().launchCoords.GetOrigin() - self->GetPosition()).Length();
    // The distance is measured from the launch point, not from the projectile's present position.
    // With a radius of 1 and a minimum of 5, a shot launched 6 or more units away can be dodged.
    if (!(launchedFrom >= self->GetRadius() + b.minDodgeDistance)) {
        return;
    }
    WorldVec3 point;
    // Both radii equal the dodge distance, so just the direction is random. The minimum lies 0.1
    // lower because the test is strict: a step of 4 must exceed 3.9, where a minimum of 4 would
    // reject it.
    if (!PickRandomPointInVicinity(point, *self, self->GetPosition(), b.dodgeDistance, b.dodgeDistance,
                                   b.dodgeDistance - 0.1f, b.maxYViewDistance)) {
        return;
    }
    C& controller = this->GetController();
    AIStateParams params;
    // The current target and other id are handed over with the point, so that the dodge state
    // still has them.
    params.targetId = controller.GetTargetId();
    params.otherId = controller.GetOtherId();
    params.location = point;
    controller.SetState("DodgeAttack", params);
}

template <class C, class E>
void ControllerMonsterState<C, E>::TryHealAlly(uint32_t allyId) {
    C& controller = this->GetController();
    if (controller.GetHealSkill() == 0 || !controller.IsHealReady()) {
        return;
    }
    Character* ally = FindCharacter(allyId);
    // Rejecting a maximum life of zero or less keeps the division below defined.
    if (ally == nullptr || ally->GetMaxLife() <= 0.0f) {
        return;
    }
    const float ratio = ally->GetLife() / ally->GetMaxLife();
    const bool isLeader = allyId == controller.GetLeaderId();
    // The leader has a threshold of its own. At 50 percent, an ally with 40 of 100 life has a
    // ratio of 0.4 and is healed, while one with 60 is not.
    const int32_t percent = isLeader ? Behavior().healLeaderHealthPercentage : Behavior().healAllyHealthPercentage;
    if (ratio < static_cast<float>(percent) * 0.01f) {
        AIStateParams params;
        params.otherId = allyId;
        params.value = static_cast<int32_t>(controller.GetHealSkill());
        controller.PushTemporaryState("UseSkillOnAlly", params);
    }
}

template <class C, class E>
bool ControllerMonsterState<C, E>::HasClearLineOfAttack(uint32_t targetId, Entity*& blocker) {
    blocker = nullptr;
    Character* self = this->GetCharacter();
    Character* target = FindCharacter(targetId);
    if (self == nullptr || target == nullptr || TheEngine().GetWorld() == nullptr) {
        return false;
    }
    const WorldVec3 start = self->GetMeshCenterPosition();
    const WorldVec3 end = target->GetMeshCenterPosition();
    const Vec3 along = end - start;
    const float length = along.Length();
    // Coinciding centres count as clear; the direction below would otherwise be divided by zero.
    if (length <= 0.0f) {
        return true;
    }
    const WorldRay ray{start, along * (1.0f / length)};
    World& world = *gEngine->GetWorld();
    ScratchVector<Entity*> met;
    world.GetEntitiesOnRay(ray, *met, 0, length);
    const float endSquared = length * length;
    for (Entity* entity : *met) {
        // Only an obstacle stops the attack: what walkers may pass through (an invisible marker,
        // grass that paths cross) does not.
        if (entity == self || entity == target || dynamic_cast<Character*>(entity) != nullptr || !entity->IsSolid() ||
            !entity->BlocksPathing()) {
            continue;
        }
        // An entity counts when its origin is nearer than the target's centre, even if the ray
        // enters it elsewhere.
        if ((entity->GetCoords().GetOrigin() - start).LengthSquared() < endSquared) {
            blocker = entity;
            return false;
        }
    }
    WorldRayHit hit;
    world.CastRay(ray, hit, 7, true);
    // A default hit's distance marks that nothing was met, so a real hit must lie below it.
    if (!(hit.distance < WorldRayHit{}.distance)) {
        return true;
    }
    // A hit beyond the target does no harm. With the target 10 units away the limit is 100: a hit
    // at 8 gives 64 and blocks, one at 12 gives 144 and leaves the line clear.
    return (hit.position - start).LengthSquared() > endSquared;
}

template <class C, class E>
Entity* ControllerMonsterState<C, E>::FindBarrierInLineOfAttack(uint32_t targetId) {
    Character* self = this->GetCharacter();
    Character* target = FindCharacter(targetId);
    TeamRelation* teams = TheGameEngine().GetTeamTable();
    World* world = TheEngine().GetWorld();
    if (self == nullptr || target == nullptr || teams == nullptr || world == nullptr) {
        return nullptr;
    }
    const WorldVec3 start = self->GetMeshCenterPosition();
    const Vec3 along = target->GetMeshCenterPosition() - start;
    const float length = along.Length();
    if (!(length > 0.0f)) {
        return nullptr;
    }
    ScratchVector<Entity*> met;
    world->GetEntitiesOnRay(WorldRay{start, along * (1.0f / length)}, *met, 0, length);
    const WorldVec3 here = self->GetPosition();
    Entity* nearest = nullptr;
    float nearestSquared = std::numeric_limits<float>::infinity();
    for (Entity* entity : *met) {
        // The type test must come first, since the static_cast after it does no checking of its
        // own.
        if (!entity->IsA<DynamicBarrier>()) {
            continue;
        }
        auto* barrier = static_cast<DynamicBarrier*>(entity);
        if (barrier->GetLifeState() != LifeState::Alive ||
            !teams->AreEnemiesById(self->GetObjectId(), barrier->GetObjectId())) {
            continue;
        }
        const float squared = (barrier->GetCoords().GetOrigin() - here).LengthSquared();
        if (squared < nearestSquared) {
            nearestSquared = squared;
            nearest = barrier;
        }
    }
    return nearest;
}

template <class C, class E>
int32_t ControllerMonsterState<C, E>::FindNearestPatrolPoint(const std::vector<UniqueId>& points) {
    Character* self = this->GetCharacter();
    if (self == nullptr) {
        return -1;
    }
    const WorldVec3 here = self->GetPosition();
    int32_t best = -1;
    float bestSquared = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < points.size(); ++i) {
        Entity* point = EntityGuidMap::Instance().Find(points[i]);
        if (point == nullptr || point->GetRegion() == nullptr) {
            continue;
        }
        const float squared = (point->GetCoords().GetOrigin() - here).LengthSquared();
        if (squared < bestSquared) {
            bestSquared = squared;
            best = static_cast<int32_t>(i);
        }
    }
    return best;
}

template <class C, class E>
void ControllerMonsterState<C, E>::RecruitFollowers() {
    C& controller = this->GetController();
    Character* self = this->GetCharacter();
    if (self == nullptr) {
        return;
    }
    std::vector<Character*> allies;
    controller.CollectAllies(allies, self->GetPosition(), Behavior().leaderDistance);
    // The count is a reference into the controller, so it carries over between calls and the limit
    // covers all recruiting together. With a maximum of 3 and 2 already counted, one more monster
    // is asked to join.
    int32_t& followers = controller.GetFollowerCount();
    for (Character* ally : allies) {
        if (followers >= Behavior().maxFollowers) {
            break;
        }
        // Allies may be heroes or townsfolk: only monsters follow a leader.
        auto* monster = Objects().GetObject<Monster>(ally->GetObjectId());
        if (monster == nullptr) {
            continue;
        }
        monster->JoinMe(self->GetObjectId(), -1, false);
        ++followers;
    }
}

template <class C, class E>
void ControllerMonsterState<C, E>::Attack(uint32_t targetId, const WorldVec3& location, uint32_t skillId) {
    C& controller = this->GetController();
    Character* self = this->GetCharacter();
    const int32_t index = self != nullptr ? self->GetSkillIndex(skillId) : -1;
    controller.RequestAttack(targetId, location, index, CRand());
    this->OnSkillUsed(skillId);
}

template <class C, class E>
void ControllerMonsterState<C, E>::PlayFleeSound() {
    if (Monster* monster = this->GetOwner()) {
        if (SoundPak* sound = monster->GetFleeSound()) {
            monster->PlayNetSound(sound);
        }
    }
}

template <class C, class E>
void ControllerMonsterState<C, E>::PlayAnimation(int32_t kind, const char* name, bool loop) {
    // A null name is allowed and sends a default digest, leaving kind to identify the animation;
    // hashing a null pointer is thereby avoided.
    const Md5Digest key = name != nullptr ? HashName(name) : Md5Digest{};
    this->GetController().RequestPlayAnimation(kind, key, loop, false, 1.0f);
}

// The template's members are defined in this source file, so other sources can link just to the
// combinations instantiated here. Another controller and owner pair needs its own line.
template class ControllerMonsterState<ControllerMonster, Monster>;

} // namespace GAME
