/*
 * Runs a monster from its first moment through idling and fighting: it waits, notices an enemy,
 * closes in, strikes, shifts place or hovers until there is room. The states share no data
 * directly; the target, skill, other character and location travel in the AIStateParams given to
 * SetState and are read back from the controller. Movement and attacks are only requested here,
 * and their outcome returns later through OnMoveEnded and OnAnimationEvent, so a state usually
 * asks in OnEnter and decides in a callback or in Update. After a SetState the code returns or
 * does little more, since another state is then in charge.
 */
#include "Engine/Animation/AnimationSet.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Objects/ObjectManager.h"
#include "Game/AI/ControllerMonster.h"
#include "Game/AI/States/ControllerMonsterStates.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/PathFollower.h"
#include "Game/Items/Weapon.h"
#include "Game/Rules/GameUtility.h"
#include "Game/Skills/Skill.h"
#include "Game/Skills/SkillActivated.h"
#include "Game/Skills/SkillManager.h"
#include "Game/WorldObjects/ProjectileBase.h"
#include "Utility/Log.h"
#include "Utility/Random/CRandom.h"

#include <cmath>
#include <string>

namespace GAME {

namespace {

// Divisor that turns a CRand draw into a fraction of the roam time span in the Idle state.
constexpr float kTwoToThe31 = 2147483648.0f;

// The name is hashed once, on the first call, and the digest is kept; the animation callbacks
// compare against it rather than hashing the word for each event.
const Md5Digest& EndEvent() {
    static const Md5Digest kEnd = HashName("End");
    return kEnd;
}

// Id 0 means "no character" and gives null without a lookup. States keep ids rather than pointers
// and look the object up again on each use, because it may be gone by the next update.
Character* FindCharacter(uint32_t id) {
    return id == 0 ? nullptr : ObjectManager::Instance().GetObject<Character>(id);
}

Skill* FindSkill(uint32_t id) {
    return id == 0 ? nullptr : ObjectManager::Instance().GetObject<Skill>(id);
}

// The skill id rides in the general signed value field, which is why the states cast GetSkillId()
// back to uint32_t. Leaving the skill out sends 0, no skill chosen; otherId is not filled, so
// states that need another character build their parameters themselves.
AIStateParams Target(uint32_t targetId, uint32_t skillId = 0) {
    AIStateParams params;
    params.targetId = targetId;
    params.value = static_cast<int32_t>(skillId);
    return params;
}

void LogInvalidObject(const char* stateName) {
    Log(LogLevel::Detail, "%s Error - invalid Object ID.", stateName);
}

} // namespace

// ---- Startup ----

ControllerMonsterStateStartup::ControllerMonsterStateStartup(ControllerMonster& controller)
    : MonsterStateBase(controller, MonsterRoute::Scared) {}

// With a spawn animation the state stays here until the End event moves it on; without one it goes
// to Idle at once.
void ControllerMonsterStateStartup::OnEnter() {
    Character* self = GetCharacter();
    if (self != nullptr && self->HasAnimation(static_cast<int>(AnimationKind::Spawn))) {
        // The flag outlives a single entry, so entering the state again does not start the spawn
        // animation a second time; it just goes on waiting for the End event.
        if (!spawnAnimationStarted_) {
            spawnAnimationStarted_ = true;
            PlayAnimation(static_cast<int>(AnimationKind::Spawn), nullptr, false);
        }
        return;
    }
    // Idle is set before the initial skill is pushed, so the skill is asked for with Startup
    // already left behind. The animation path in OnAnimationEvent keeps the same order.
    GetController().SetState("Idle");
    UseInitialSkill();
}

void ControllerMonsterStateStartup::OnAnimationEvent(const Md5Digest& event) {
    if (event != EndEvent()) {
        return;
    }
    GetController().SetState("Idle");
    // An End event can lead to Idle without this state having started the spawn animation; the
    // initial skill is then not used.
    if (spawnAnimationStarted_) {
        UseInitialSkill();
    }
}

void ControllerMonsterStateStartup::UseInitialSkill() {
    if (const uint32_t skill = GetController().GetInitialSkill(); skill != 0) {
        PushSelfSkill(skill);
    }
}

// ---- Idle ----

ControllerMonsterStateIdle::ControllerMonsterStateIdle(ControllerMonster& controller)
    : MonsterStateBase(controller, MonsterRoute::Alert | MonsterRoute::RoamRequest) {}

// A leader who can act takes precedence over idling: his id goes into otherId, and neither the
// idle request nor the roam countdown is made. Otherwise the monster stands and a new roam delay
// is drawn.
void ControllerMonsterStateIdle::OnEnter() {
    ControllerMonster& controller = GetController();
    if (Character* leader = FindCharacter(controller.GetLeaderId()); leader != nullptr && leader->CanAct()) {
        AIStateParams params;
        params.otherId = leader->GetObjectId();
        controller.SetState("DefendLeader", params);
        return;
    }
    controller.RequestIdle();
    const MonsterBehavior& b = Behavior();
    // The draw is scaled onto the span between the two times. With a minimum of 2000 ms, a maximum
    // of 6000 ms and a draw of 1073741824 (half of the divisor) the result is 2000 + 4000 * 0.5 =
    // 4000 ms.
    roamCountdownMs_ = static_cast<int32_t>(
        static_cast<float>(b.minTimeBeforeRoamMs) +
        static_cast<float>(CRand()) * static_cast<float>(b.maxTimeBeforeRoamMs - b.minTimeBeforeRoamMs) / kTwoToThe31);
}

void ControllerMonsterStateIdle::Update(int elapsedMs) {
    ControllerMonster& controller = GetController();
    // Both tests only read; the record's word comes first because it is at hand, while asking
    // whether the monster can move reaches into its animation set.
    if (!Behavior().roams || !controller.CanMove()) {
        return;
    }
    // Time counts only while the monster may roam and can move, so a monster held in place resumes
    // with what was left. The test is strict: 100 ms left and a step of 100 ms gives 0, and the
    // monster waits for one more update.
    roamCountdownMs_ -= elapsedMs;
    if (roamCountdownMs_ >= 0) {
        return;
    }
    // Any leader id, even of a leader who cannot act, leads to Wander and outranks patrol points;
    // those in turn outrank free roaming.
    if (controller.GetLeaderId() != 0) {
        controller.SetState("Wander");
    } else if (controller.GetPatrolPoints().empty()) {
        controller.SetState("Roam");
    } else {
        controller.SetState("Patrol");
    }
}

void ControllerMonsterStateIdle::CollectDebugInfo() {
    GetController().AddDebugLine("Roam Time: " + std::to_string(roamCountdownMs_));
}

// ---- EmoteBeforePursue ----

ControllerMonsterStateEmoteBeforePursue::ControllerMonsterStateEmoteBeforePursue(ControllerMonster& controller)
    : MonsterStateBase(controller, MonsterRoute::Busy) {}

// The target is checked before the emote so that no animation is spent on an enemy no longer
// valid. The state then only waits for the End event.
void ControllerMonsterStateEmoteBeforePursue::OnEnter() {
    ControllerMonster& controller = GetController();
    if (controller.IsValidEnemy(controller.GetTargetId())) {
        PlayAnimation(static_cast<int>(AnimationKind::Special), "Emote", false);
    } else {
        controller.SetState("Return");
    }
}

void ControllerMonsterStateEmoteBeforePursue::OnAnimationEvent(const Md5Digest& event) {
    if (event != EndEvent()) {
        return;
    }
    ControllerMonster& controller = GetController();
    const uint32_t target = controller.GetTargetId();
    // This state is entered without a skill, so one is chosen now, when the emote is over. The
    // target is not tested again here because Pursue checks it on entry.
    controller.SetState("Pursue", Target(target, controller.ChooseBestSkill(target, false)));
}

// ---- Pursue ----

ControllerMonsterStatePursue::ControllerMonsterStatePursue(ControllerMonster& controller)
    : MonsterStateBase(controller, MonsterRoute::Alert & ~MonsterRoute::AllyAttacked) {}

// Callers have already found the skill to be in range, so only the line of attack decides: clear
// means strike, blocked means walk around what is in the way.
void ControllerMonsterStatePursue::AttackOrNavigate(uint32_t targetId, uint32_t skillId) {
    GetController().SetState(HasClearLineOfAttack(targetId) ? "Attack" : "NavigateObstacle", Target(targetId, skillId));
}

// The tests run from the most basic to the most specific: able to move, valid enemy, emote still
// due, a place to stand, already in range, and only then a walk. Every branch but the walk leaves
// for another state.
void ControllerMonsterStatePursue::OnEnter() {
    ControllerMonster& controller = GetController();
    Character* self = GetCharacter();
    const uint32_t target = controller.GetTargetId();
    const auto skill = static_cast<uint32_t>(controller.GetSkillId());
    if (self == nullptr || !controller.CanMove()) {
        controller.SetState("Idle");
        return;
    }
    if (!controller.IsValidEnemy(target)) {
        controller.SetState("Return");
        return;
    }
    if (controller.ShouldEmoteBeforePursue()) {
        // Marked before the change of state, because the emote leads back to Pursue and would
        // otherwise be found due again, sending the monster round between the two states.
        controller.MarkEmotedBeforePursue();
        controller.SetState("EmoteBeforePursue", Target(target));
        return;
    }
    Character* enemy = FindCharacter(target);
    const WorldVec3 place = self->GetApproachPosition(target, static_cast<int32_t>(skill), enemy->GetPosition());
    // A place without a region means there is nowhere to stand against this enemy for now. This is
    // tested before the range, so a monster that is close enough but has no place still waits its
    // turn.
    if (place.GetRegion() == nullptr) {
        controller.SetState("WaitToAttack", Target(target, skill));
        return;
    }
    if (CloseEnoughToUseSkill(target, skill)) {
        AttackOrNavigate(target, skill);
        return;
    }
    // Reached only when the skill is out of range. Standing on the approach place already, the
    // monster would gain nothing by walking there, so it gives up to Idle, as it does when the
    // place cannot be reached.
    if (self->IsAtPathPosition(place)) {
        controller.SetState("Idle");
    } else if (self->IsReachable(place, GetRangeTolerance(target, 0.0f))) {
        // Both countdowns start with the walk. The move also carries the target and skill, which
        // Update compares with the controller's in a local game.
        controller.RequestMoveTo(place, target, skill);
        pursuitCountdownMs_ = Behavior().pursuitTimeMs;
        skillRecheckCountdownMs_ = 200;
    } else {
        controller.SetState("Idle");
    }
}

void ControllerMonsterStatePursue::Update(int elapsedMs) {
    ControllerMonster& controller = GetController();
    const uint32_t target = controller.GetTargetId();
    const auto skill = static_cast<uint32_t>(controller.GetSkillId());
    // A consistency check that only logs; it changes nothing in the pursuit and is left out in
    // network games.
    if (Character* self = GetCharacter(); self != nullptr && !TheEngine().IsNetworkGame()) {
        // The move carries the index of the skill it was started for.
        const int32_t controllerSkill = self->GetSkillIndex(skill);
        const int32_t characterSkill = self->GetMoveTarget().skillId;
        if (self->IsMoving() && controllerSkill != characterSkill) {
            Log(LogLevel::Detail, "Pursue - controller skill (%d) doesn't match character skill (%d) in monster %s",
                controllerSkill, characterSkill, self->GetObjectName());
        }
    }
    // A pursuit time of 0 means no limit. Otherwise the countdown begun in OnEnter ends the chase
    // when it drops below zero, even if the enemy is still valid.
    if (Behavior().pursuitTimeMs != 0) {
        pursuitCountdownMs_ -= elapsedMs;
        if (pursuitCountdownMs_ < 0) {
            controller.SetState("Return");
            return;
        }
    }
    if (!controller.IsValidEnemy(target)) {
        controller.SetState("Return");
        return;
    }
    // The choice of skill is looked at again about every 200 ms rather than on each update, and
    // only when the current skill uses the attack range. A different best skill sets Pursue anew,
    // since the approach place is asked for per skill.
    skillRecheckCountdownMs_ -= elapsedMs;
    if (skillRecheckCountdownMs_ < 0) {
        const Skill* current = FindSkill(skill);
        if (current != nullptr && current->UsesAttackRange()) {
            if (const uint32_t other = controller.ChooseBestSkill(target, false); other != skill) {
                controller.SetState("Pursue", Target(target, other));
                return;
            }
        }
        skillRecheckCountdownMs_ = 200;
    }
    // Something else standing in the line of attack becomes the threat and the new target, with a
    // skill chosen for it. The target itself is excluded; without that test Pursue would be set
    // again on every update and the range check below would not be reached.
    if (Entity* barrier = FindBarrierInLineOfAttack(target); barrier != nullptr && barrier->GetObjectId() != target) {
        controller.SetThreatTarget(barrier->GetObjectId());
        controller.SetState("Pursue",
                            Target(barrier->GetObjectId(), controller.ChooseBestSkill(barrier->GetObjectId(), false)));
        return;
    }
    if (CloseEnoughToUseSkill(target, skill)) {
        AttackOrNavigate(target, skill);
    }
}

void ControllerMonsterStatePursue::OnEnemySeen(uint32_t enemyId) {
    TurnOnSeenEnemy(enemyId);
}

// The walk is over, so there is nothing left to wait for: the monster attacks if it is in range
// with a clear line, else it returns. Unlike in Update, a blocked line does not lead to
// NavigateObstacle here.
void ControllerMonsterStatePursue::OnMoveEnded() {
    ControllerMonster& controller = GetController();
    const uint32_t target = controller.GetTargetId();
    const auto skill = static_cast<uint32_t>(controller.GetSkillId());
    if (CloseEnoughToUseSkill(target, skill) && HasClearLineOfAttack(target)) {
        controller.SetState("Attack", Target(target, skill));
    } else {
        controller.SetState("Return");
    }
}

void ControllerMonsterStatePursue::OnSurroundSlotReassigned() {
    ControllerMonster& controller = GetController();
    Character* self = GetCharacter();
    Character* enemy = FindCharacter(controller.GetTargetId());
    if (self == nullptr || enemy == nullptr) {
        return;
    }
    // Asks for the approach place again now that the slots have changed. If there is none the
    // monster goes to wait, with no skill passed on because WaitToAttack chooses one itself; if
    // there is one, the present walk goes on.
    if (self->GetApproachPosition(enemy->GetObjectId(), controller.GetSkillId(), enemy->GetPosition()).GetRegion() ==
        nullptr) {
        controller.SetState("WaitToAttack", Target(enemy->GetObjectId()));
    }
}

void ControllerMonsterStatePursue::OnRequestAllyAttack(uint32_t requesterId, uint32_t targetId) {
    // A call to attack the enemy already being pursued is dropped, so it does not disturb the
    // chase.
    if (targetId != GetController().GetTargetId()) {
        HandleRequestAllyAttack(requesterId, targetId);
    }
}

void ControllerMonsterStatePursue::CollectDebugInfo() {
    GetController().AddDebugLine("Pursuit Time: " + std::to_string(pursuitCountdownMs_));
}

// ---- NavigateObstacle ----

ControllerMonsterStateNavigateObstacle::ControllerMonsterStateNavigateObstacle(ControllerMonster& controller)
    : ControllerMonsterStatePursue(controller) {}

// Walks toward the enemy's own position instead of an approach place, to get past whatever blocks
// the line. Target and skill are passed as 0 in the move itself, but stay in the state's
// parameters for Update to use.
void ControllerMonsterStateNavigateObstacle::OnEnter() {
    ControllerMonster& controller = GetController();
    Character* self = GetCharacter();
    Character* enemy = FindCharacter(controller.GetTargetId());
    if (enemy == nullptr || self == nullptr) {
        LogInvalidObject("NavigateObstacle");
        controller.SetState("Return");
        return;
    }
    if (!enemy->CanAct()) {
        controller.SetState("Return");
        return;
    }
    const WorldVec3 there = enemy->GetPosition();
    // A walk needs a reachable goal that is not where the monster already stands; failing either,
    // it goes to Idle.
    if (self->IsReachable(there, 0.5f) && !self->IsAtPathPosition(there)) {
        controller.RequestMoveTo(there, 0, 0);
    } else {
        controller.SetState("Idle");
    }
}

// Only the line of attack ends the detour: clear and in range gives Attack, clear but too far
// gives Pursue, and while it is blocked the walk continues. No pursuit countdown or skill recheck
// runs in this update.
void ControllerMonsterStateNavigateObstacle::Update(int elapsedMs) {
    ControllerMonster& controller = GetController();
    const uint32_t target = controller.GetTargetId();
    const auto skill = static_cast<uint32_t>(controller.GetSkillId());
    const bool clear = HasClearLineOfAttack(target);
    if (clear && CloseEnoughToUseSkill(target, skill)) {
        controller.SetState("Attack", Target(target, skill));
    } else if (clear) {
        controller.SetState("Pursue", Target(target, skill));
    }
}

// ---- Attack ----

ControllerMonsterStateAttack::ControllerMonsterStateAttack(ControllerMonster& controller)
    : MonsterStateBase(controller, (MonsterRoute::Alert & ~MonsterRoute::AllyAttacked)) {}

void ControllerMonsterStateAttack::OnEnter() {
    // The wish to reposition belongs to one attack. OnProjectileLanded may set it and the End
    // event reads it, so a value left from an earlier attack must be cleared first.
    repositionRequested_ = false;
    ControllerMonster& controller = GetController();
    const uint32_t target = controller.GetTargetId();
    const auto skill = static_cast<uint32_t>(controller.GetSkillId());
    if (!controller.IsValidEnemy(target)) {
        controller.SetState("Return");
        return;
    }
    // One random number is drawn and handed along with whichever attack request is made below.
    const int32_t random = CRand();
    Character* enemy = FindCharacter(target);
    if (enemy == nullptr) {
        LogInvalidObject("Attack");
        return;
    }
    Character* self = GetCharacter();
    // Aiming ahead needs a monster told to lead its target and a ranged weapon in use. If the
    // weapon object is not found, the code falls through to the plain attack at the enemy's
    // present position.
    if (self != nullptr && controller.ShouldLeadTarget() && self->GetSkillManager().IsRangedWeaponEquipped()) {
        if (const auto* weapon =
                ObjectManager::Instance().GetObject<Weapon>(self->GetSkillManager().GetOffhandWeaponId())) {
            const int32_t index = self->GetSkillIndex(skill);
            const WorldVec3 intercept = LeadPoint(*self, *enemy, *weapon, skill);
            // An intercept point without a region is not usable as an aim; the attack is then
            // requested with an empty position and without lead data, though the target id is
            // still given.
            if (intercept.GetRegion() != nullptr) {
                SkillAimData aim;
                aim.leadTarget = true;
                aim.shooterId = self->GetObjectId();
                aim.targetId = target;
                controller.RequestAttack(target, intercept, index, random, aim);
            } else {
                controller.RequestAttack(target, WorldVec3(), index, random);
            }
            OnSkillUsed(skill);
            return;
        }
    }
    // The request takes the skill's index in the character, not its object id; -1 is sent when
    // there is no character to ask.
    const int32_t index = self != nullptr ? self->GetSkillIndex(skill) : -1;
    controller.RequestAttack(target, enemy->GetPosition(), index, random);
    OnSkillUsed(skill);
}

// Where a shot of the weapon's projectile meets the target walking its path: the projectile's
// speed comes from a passing object of its record, and an activated skill lets its arrow go
// three tenths into the attack animation.
WorldVec3 ControllerMonsterStateAttack::LeadPoint(Character& self, Character& enemy, const Weapon& weapon,
                                                  uint32_t skillId) {
    const std::string& projectileName =
        weapon.GetBasicProjectileName().empty() ? weapon.GetObjectNameString() : weapon.GetBasicProjectileName();
    ObjectManager& objects = ObjectManager::Instance();
    // Both stay 0 when no projectile can be created, and the intercept is computed with those
    // values.
    float speed = 0.0f;
    float delay = 0.0f;
    if (auto* projectile = objects.CreateObjectFromFile<ProjectileBase>(projectileName)) {
        // The bonus is a percentage: a velocity of 20 with a bonus of 50 gives 20 * 1.5 = 30.
        speed = projectile->GetVelocity() * (1.0f + projectile->GetLaunchInfo().speedBonus / 100.0f);
        const float attackSpeed = self.GetAttackSpeed();
        if (objects.GetObject<SkillActivated>(skillId) != nullptr && self.GetAnimationSet() != nullptr &&
            attackSpeed > 0.0f) {
            // The animation length is divided by the attack speed first, so a faster attacker
            // releases sooner: length 1000 at speed 2 gives 0.3 * 500 = 150. The attack speed is
            // tested above zero before this to keep the division valid.
            delay = 0.3f *
                    (self.GetAnimationSet()->GetAnimationLength(static_cast<int>(AnimationKind::Attack)) / attackSpeed);
        }
        // The projectile was made only to read its speed and must be destroyed here, or one more
        // object would stay behind with each aimed shot.
        objects.DestroyObject(projectile, __FILE__, __LINE__);
    }
    Vec3 velocity;
    // An enemy counts as walking only if it is moving and has a path; its direction is normalized
    // so that the follower's speed alone sets the length of the velocity.
    if (enemy.IsMoving() && enemy.GetPathFollower().GetPath() != nullptr) {
        velocity = enemy.GetPathFollower().GetDirection().Normalized() * enemy.GetPathFollower().GetSpeed();
    }
    return ComputeInterceptPoint(enemy.GetPosition(), velocity, self.GetPosition(), speed, delay);
}

// Only the validity of the enemy is watched during the swing. Range and line of attack are left
// until the End event, so an enemy stepping away does not cut the attack short.
void ControllerMonsterStateAttack::Update(int elapsedMs) {
    ControllerMonster& controller = GetController();
    if (!controller.IsValidEnemy(controller.GetTargetId())) {
        controller.SetState("Return");
    }
}

// Decides what follows a finished attack. The order is the priority: rejoin a distant leader, buff
// oneself, continue a skill chain, and only then pick the next attack.
void ControllerMonsterStateAttack::OnAnimationEvent(const Md5Digest& event) {
    if (event != EndEvent()) {
        return;
    }
    ControllerMonster& controller = GetController();
    Character* self = GetCharacter();
    const uint32_t target = controller.GetTargetId();
    const auto skill = static_cast<uint32_t>(controller.GetSkillId());
    const MonsterBehavior& b = Behavior();
    // A teleport distance of 0 turns this off. Otherwise a monster farther from its leader than
    // that distance is warped to him and drops the fight.
    if (Character* leader = FindCharacter(controller.GetLeaderId());
        leader != nullptr && self != nullptr && controller.CanMove() && b.teleportToLeaderDistance != 0.0f &&
        (leader->GetPosition() - self->GetPosition()).Length() > b.teleportToLeaderDistance) {
        controller.WarpNearAndIdle(*leader);
        return;
    }
    // A buff takes the place of the next attack: the monster goes to Return afterwards instead of
    // striking again.
    if (b.buffSelfBehavior != SkillUseBehavior::Never) {
        if (const uint32_t buff = controller.ChooseBuffSelfSkill(); buff != 0) {
            PushSelfSkill(buff);
            controller.SetState("Return");
            return;
        }
    }
    // The chain continues only if the skill just used is its first one and a next one is set. With
    // OnTarget the next skill becomes the state's skill, so at its own End event this test fails
    // and the chain stops, unless both ids are the same.
    if (skill != 0 && skill == controller.GetChainInitialSkill() && controller.GetChainNextSkill() != 0) {
        const uint32_t next = controller.GetChainNextSkill();
        switch (controller.GetChainBehavior()) {
        case ChainBehavior::OnSelf:
            PushSelfSkill(next);
            break;
        case ChainBehavior::OnLeader: {
            AIStateParams params;
            // UseSkillOnAlly looks for its receiver in otherId, not in targetId, so the leader's
            // id goes there.
            params.otherId = controller.GetLeaderId();
            params.value = static_cast<int32_t>(next);
            controller.PushTemporaryState("UseSkillOnAlly", params);
            break;
        }
        case ChainBehavior::OnTarget:
            controller.SetState("Attack", Target(target, next));
            break;
        }
        return;
    }
    // The skill is chosen afresh for each attack and then tested for range and line. Repositioning
    // comes only if the best skill is still the one just used; a change of skill leads straight to
    // the next attack.
    const uint32_t best = controller.ChooseBestSkill(target, false);
    if (!CloseEnoughToUseSkill(target, best) || !HasClearLineOfAttack(target)) {
        controller.SetState("Pursue", Target(target, best));
    } else if (repositionRequested_ && best == skill) {
        controller.SetState("RepositionForAttack", Target(target, best));
    } else {
        controller.SetState("Attack", Target(target, best));
    }
}

void ControllerMonsterStateAttack::OnProjectileLanded(const WorldVec3& location, uint32_t projectileId) {
    // The remainder runs against a percentage: a draw of 1234 leaves 34, which passes a chance of
    // 35 but not one of 34. Each landing overwrites the answer, so with several projectiles the
    // last one before the End event counts.
    repositionRequested_ = CRand() % 100 < Behavior().repositionChance && GetController().CanMove();
}

void ControllerMonsterStateAttack::OnEnemySeen(uint32_t enemyId) {
    TurnOnSeenEnemy(enemyId);
}

void ControllerMonsterStateAttack::OnAttacked(uint32_t attackerId) {
    ControllerMonster& controller = GetController();
    // Damage causes flight only with the OnDamage behavior, and the state is given the attacker,
    // who need not be the monster's current target.
    if (Behavior().fleeBehavior == FleeBehavior::OnDamage && controller.ShouldFlee()) {
        controller.SetState("Flee", Target(attackerId));
    }
}

void ControllerMonsterStateAttack::OnSurroundSlotReassigned() {
    ControllerMonster& controller = GetController();
    const uint32_t target = controller.GetTargetId();
    // Goes back through Pursue, which asks for an approach place under the new slots, instead of
    // striking on from the old one.
    controller.SetState("Pursue", Target(target, controller.ChooseBestSkill(target, false)));
}

void ControllerMonsterStateAttack::OnRequestAllyAttack(uint32_t requesterId, uint32_t targetId) {
    if (targetId != GetController().GetTargetId()) {
        HandleRequestAllyAttack(requesterId, targetId);
    }
}

void ControllerMonsterStateAttack::OnRequestAllyMove(uint32_t requesterId, const WorldVec3& location) {
    if (requesterId != GetController().GetTargetId()) {
        HandleRequestAllyMove(requesterId, location);
    }
}

// ---- RepositionForAttack ----

ControllerMonsterStateRepositionForAttack::ControllerMonsterStateRepositionForAttack(ControllerMonster& controller)
    : MonsterStateBase(controller, MonsterRoute::Alert & ~MonsterRoute::AllyAttacked) {}

void ControllerMonsterStateRepositionForAttack::OnEnter() {
    ControllerMonster& controller = GetController();
    Character* self = GetCharacter();
    WorldVec3 point;
    // The order of the tests matters: the point is picked around the character, so its null test
    // must come first. A failure of any of them ends in Return with no walk requested.
    if (self == nullptr || !controller.IsValidEnemy(controller.GetTargetId()) ||
        !PickRandomPointInVicinity(point, *self, self->GetPosition(), 3.0f, 5.0f, 3.0f, Behavior().maxYViewDistance)) {
        controller.SetState("Return");
        return;
    }
    // The walk goes to the place ReserveDestination returns, which is held until OnExit lets it
    // go.
    controller.RequestMoveTo(controller.ReserveDestination(point), 0, 0);
}

// Releasing on exit covers every way out, whether the walk ended or another event changed the
// state; otherwise the reserved place would stay taken.
void ControllerMonsterStateRepositionForAttack::OnExit() {
    GetController().ReleaseDestination();
}

void ControllerMonsterStateRepositionForAttack::OnMoveEnded() {
    ControllerMonster& controller = GetController();
    const uint32_t target = controller.GetTargetId();
    const auto skill = static_cast<uint32_t>(controller.GetSkillId());
    // The target and skill handed over by Attack are still in the parameters, so the same attack
    // resumes if the new spot has range and a clear line.
    if (CloseEnoughToUseSkill(target, skill) && HasClearLineOfAttack(target)) {
        controller.SetState("Attack", Target(target, skill));
    } else {
        controller.SetState("Return");
    }
}

void ControllerMonsterStateRepositionForAttack::OnEnemySeen(uint32_t enemyId) {
    TurnOnSeenEnemy(enemyId);
}

void ControllerMonsterStateRepositionForAttack::OnRequestAllyAttack(uint32_t requesterId, uint32_t targetId) {
    if (targetId != GetController().GetTargetId()) {
        HandleRequestAllyAttack(requesterId, targetId);
    }
}

// ---- WaitToAttack ----

ControllerMonsterStateWaitToAttack::ControllerMonsterStateWaitToAttack(ControllerMonster& controller)
    : MonsterStateBase(controller, MonsterRoute::Alert) {}

// The fields persist between entries, so they are reset before the first choice. A hover centre
// without a region means "not chosen yet", which makes HoverMove work out a new circle for this
// wait.
void ControllerMonsterStateWaitToAttack::OnEnter() {
    hoverCentre_ = WorldVec3();
    hoverRadius_ = 0.0f;
    waiting_ = false;
    waitCountdownMs_ = 0;
    recheckCountdownMs_ = 333;
    walkAskedThisFrame_ = false;
    chooseInNextFrame_ = false;
    if (!ChooseWaitAction()) {
        GetController().SetState("Idle");
    }
}

// Picks one thing to do while waiting: hover, fidget or stand. With a chance of 25, a remainder of
// 10 goes on to fidget or stand and one of 25 hovers. It returns false only when a hover walk
// cannot be found, and the callers then go to Idle.
bool ControllerMonsterStateWaitToAttack::ChooseWaitAction() {
    ControllerMonster& controller = GetController();
    const MonsterBehavior& b = Behavior();
    if (CRand() % 100 >= b.emoteWhenWaitingChance) {
        return HoverMove();
    }
    Character* self = GetCharacter();
    Character* enemy = FindCharacter(controller.GetTargetId());
    if (self != nullptr && enemy != nullptr) {
        const Vec3 toEnemy = enemy->GetPosition() - self->GetPosition();
        if (Dot(toEnemy, self->GetCoords().GetRow(2)) > 0.5236f &&
            self->HasAnimation(static_cast<int>(AnimationKind::Fidget)) && CRand() % 2 == 0) {
            // No countdown is started for a fidget; the End event of the animation moves the
            // monster on.
            PlayAnimation(static_cast<int>(AnimationKind::Fidget), nullptr, false);
            waiting_ = true;
            return true;
        }
    }
    controller.RequestIdle();
    // Standing still has no event to end it, so a time is drawn for Update to run down.
    waitCountdownMs_ = RandomTime(b.minEmoteTimeMs, b.maxEmoteTimeMs);
    waiting_ = true;
    return true;
}

bool ControllerMonsterStateWaitToAttack::HoverMove() {
    // Cleared first, so that neither the countdown nor a late End event starts another walk while
    // this one is under way.
    waiting_ = false;
    ControllerMonster& controller = GetController();
    Character* self = GetCharacter();
    Character* enemy = FindCharacter(controller.GetTargetId());
    if (self == nullptr || enemy == nullptr) {
        return false;
    }
    // The circle is set once per wait and kept for later walks, so the monster does not drift as
    // the two move. At a distance of 10 it is centred on the monster with radius 5, reaching
    // halfway to the enemy.
    if (hoverCentre_.GetRegion() == nullptr) {
        const Vec3 d = enemy->GetPosition() - self->GetPosition();
        const float length = d.Length();
        if (length >= 4.0f) {
            hoverCentre_ = self->GetPosition();
            hoverRadius_ = length * 0.5f;
        } else {
            hoverCentre_ = enemy->GetPosition();
            hoverCentre_.TranslateLocal(d);
            hoverRadius_ = 2.0f;
        }
    }
    // A random point may be refused, so up to three are tried and the first accepted one is walked
    // to.
    for (int attempt = 0; attempt < 3; ++attempt) {
        WorldVec3 point;
        if (PickRandomPointInVicinity(point, *self, hoverCentre_, hoverRadius_, hoverRadius_, 0.0f,
                                      Behavior().maxYViewDistance)) {
            // Set before the request, because the walk may end inside it and OnMoveEnded must
            // already see the flag.
            walkAskedThisFrame_ = true;
            controller.RequestWalk(point, 0);
            return true;
        }
    }
    return false;
}

void ControllerMonsterStateWaitToAttack::Update(int elapsedMs) {
    ControllerMonster& controller = GetController();
    // From here on, the end of a walk asked for in an earlier frame counts as a real end and may
    // lead to a new choice at once.
    walkAskedThisFrame_ = false;
    recheckCountdownMs_ -= elapsedMs;
    // About three times a second the monster sees whether the fight has opened up. An approach
    // place for the best skill sends it to Pursue; this comes before the waiting actions, so a
    // free place wins over another hover.
    if (recheckCountdownMs_ < 0) {
        const uint32_t target = controller.GetTargetId();
        if (!controller.IsValidEnemy(target)) {
            controller.SetState("Return");
            return;
        }
        const uint32_t skill = controller.ChooseBestSkill(target, false);
        Character* self = GetCharacter();
        Character* enemy = FindCharacter(target);
        if (self != nullptr && enemy != nullptr &&
            self->GetApproachPosition(target, static_cast<int32_t>(skill), enemy->GetPosition()).GetRegion() !=
                nullptr) {
            controller.SetState("Pursue", Target(target, skill));
            return;
        }
        recheckCountdownMs_ = 333;
    }
    // Makes the choice put off by OnMoveEnded. The return keeps a wait time drawn just now from
    // being shortened by this step's elapsed time.
    if (chooseInNextFrame_) {
        chooseInNextFrame_ = false;
        if (!ChooseWaitAction()) {
            controller.SetState("Idle");
        }
        return;
    }
    // Runs only for a timed stand; a fidget started with no time left is not touched here. When
    // the time is used up the monster hovers, or goes to Idle if it finds no point.
    if (waitCountdownMs_ > 0 && waiting_) {
        waitCountdownMs_ -= elapsedMs;
        if (waitCountdownMs_ <= 0 && !HoverMove()) {
            controller.SetState("Idle");
        }
    }
}

void ControllerMonsterStateWaitToAttack::OnMoveEnded() {
    // A walk that ends as it is asked for (one the character cannot walk, or to where it already
    // stands) would otherwise have the next one asked for at once, and so on without end within
    // the same frame: the next choice waits for the next update.
    if (walkAskedThisFrame_) {
        chooseInNextFrame_ = true;
        return;
    }
    if (!ChooseWaitAction()) {
        GetController().SetState("Idle");
    }
}

void ControllerMonsterStateWaitToAttack::OnAnimationEvent(const Md5Digest& event) {
    Character* self = GetCharacter();
    // While a hover walk is under way waiting_ is false, so the End of some other animation does
    // not replace that walk. A monster without a fidget animation depends on the countdown alone.
    if (event != EndEvent() || !waiting_ || self == nullptr ||
        !self->HasAnimation(static_cast<int>(AnimationKind::Fidget))) {
        return;
    }
    if (!HoverMove()) {
        GetController().SetState("Idle");
    }
}

void ControllerMonsterStateWaitToAttack::OnRequestAllyAttack(uint32_t requesterId, uint32_t targetId) {
    if (targetId != GetController().GetTargetId()) {
        HandleRequestAllyAttack(requesterId, targetId);
    }
}

// ---- DodgeAttack ----

ControllerMonsterStateDodgeAttack::ControllerMonsterStateDodgeAttack(ControllerMonster& controller)
    : MonsterStateBase(controller, MonsterRoute::SeekEnemies | MonsterRoute::RequestAllyMove | MonsterRoute::Busy) {}

// The place to dodge to comes with the state's parameters. The skip is a plain move without target
// or skill, and whether it ends or cannot begin, the monster goes to Return.
void ControllerMonsterStateDodgeAttack::OnEnter() {
    ControllerMonster& controller = GetController();
    Character* self = GetCharacter();
    const WorldVec3 location = controller.GetStateLocation();
    if (self != nullptr && self->IsReachable(location, 0.5f)) {
        controller.RequestMoveTo(location, 0, 0);
    } else {
        controller.SetState("Return");
    }
}

void ControllerMonsterStateDodgeAttack::OnMoveEnded() {
    GetController().SetState("Return");
}

// ---- UseSkillOnAlly, UseSkillOnPoint ----

ControllerMonsterStateUseSkillOnAlly::ControllerMonsterStateUseSkillOnAlly(ControllerMonster& controller)
    : MonsterStateBase(controller, MonsterRoute::Quest | MonsterRoute::Scared) {}

void ControllerMonsterStateUseSkillOnAlly::OnEnter() {
    ControllerMonster& controller = GetController();
    const auto skillId = static_cast<uint32_t>(controller.GetSkillId());
    const Skill* skill = FindSkill(skillId);
    Character* other = FindCharacter(controller.GetOtherId());
    // A skill that reports it cannot be used, or a missing receiver, finishes the state at once.
    // No attack is requested then, so no End event could be counted on to finish it later.
    if ((skill != nullptr && skill->GetUseFailure() != SkillUseFailure::Usable) || other == nullptr) {
        SetFinished(true);
        return;
    }
    Attack(other->GetObjectId(), other->GetPosition(), skillId);
}

// The state marks itself finished instead of naming a successor, because it can be pushed as a
// temporary state, as the chain in Attack does.
void ControllerMonsterStateUseSkillOnAlly::OnAnimationEvent(const Md5Digest& event) {
    if (event == EndEvent()) {
        SetFinished(true);
    }
}

ControllerMonsterStateUseSkillOnPoint::ControllerMonsterStateUseSkillOnPoint(ControllerMonster& controller)
    : MonsterStateBase(controller, MonsterRoute::Quest | MonsterRoute::Scared) {}

void ControllerMonsterStateUseSkillOnPoint::OnEnter() {
    ControllerMonster& controller = GetController();
    const auto skillId = static_cast<uint32_t>(controller.GetSkillId());
    const Skill* skill = FindSkill(skillId);
    if (skill != nullptr && skill->GetUseFailure() != SkillUseFailure::Usable) {
        SetFinished(true);
        return;
    }
    // Target id 0 makes this an attack on a place: only the location from the state's parameters
    // says where the skill goes.
    Attack(0, controller.GetStateLocation(), skillId);
}

void ControllerMonsterStateUseSkillOnPoint::OnAnimationEvent(const Md5Digest& event) {
    // As with the ally version, the end of the animation is what finishes a use that was started;
    // other animation events are ignored.
    if (event == EndEvent()) {
        SetFinished(true);
    }
}

} // namespace GAME
