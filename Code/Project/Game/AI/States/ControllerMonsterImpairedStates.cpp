/*
 * Drives a monster through the times when an effect or fright keeps it from fighting normally, and
 * through its death. OnEnter starts an animation, a request or a timer, Update runs countdowns in
 * elapsed milliseconds, and handlers such as OnTrapEnd move the monster on. A state hands over by
 * calling SetState with a state name, and passes a target or skill along in AIStateParams; the
 * next state reads the target back from the controller. Paralyze leads to Panic, and Trapped
 * alternates with TrappedAttack until the trap ends.
 */
#include "Engine/Animation/AnimationSet.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/AI/ControllerMonster.h"
#include "Game/AI/States/ControllerMonsterStates.h"
#include "Game/Characters/Character.h"
#include "Game/Rules/Commands/ConfigCommands.h"
#include "Game/Skills/Skill.h"
#include "Utility/Log.h"
#include "Utility/Random/CRandom.h"

#include <cmath>
#include <optional>
#include <utility>

namespace GAME {

namespace {

// Divisor that scales a CRand() draw to a fraction in the Scared timers: a draw of 1073741824
// gives 0.5.
constexpr float kTwoToThe31 = 2147483648.0f;
/// The damage effect shown while a monster is confused.
constexpr int32_t kConfusionEffect = 42;

// The static digest is hashed on the first call and reused, so checking an animation event costs
// one digest comparison.
const Md5Digest& EndEvent() {
    static const Md5Digest kEnd = HashName("End");
    return kEnd;
}

// Id 0 stands for "no character" and skips the lookup. Callers have to test the result, since a
// target id can outlive its character.
Character* FindCharacter(uint32_t id) {
    return id == 0 ? nullptr : ObjectManager::Instance().GetObject<Character>(id);
}

// Maps one draw to an offset around zero: a draw of 0 gives -1, 1073741824 gives 0, and one just
// under 2147483648 gives almost 1.
float Jitter() {
    return static_cast<float>(CRand()) * (1.0f / 1073741824.0f) - 1.0f;
}

// Route flags shared by the states from Paralyze to Scared; Panic adds Confuse to them and Trapped
// adds SeekEnemies.
constexpr uint32_t kImpaired = MonsterRoute::Quest | MonsterRoute::Scared;

} // namespace

// ---- Paralyze ----

ControllerMonsterStateParalyze::ControllerMonsterStateParalyze(ControllerMonster& controller)
    : MonsterStateBase(controller, kImpaired) {}

void ControllerMonsterStateParalyze::OnEnter() {
    PlayAnimation(static_cast<int>(AnimationKind::Stun), nullptr, true);
    Character* self = GetCharacter();
    Character* target = FindCharacter(GetController().GetTargetId());
    if (self == nullptr || target == nullptr) {
        GetController().SetState("Idle");
        return;
    }
    const auto distance = static_cast<int32_t>((target->GetPosition() - self->GetPosition()).Length());
    // The whole-number distance wraps every 25 units, so the result stays between 160 and 4000 ms.
    // A distance of 10.7 counts as 10 and gives 2400 ms, 24 gives 160, and 25 is back at 4000.
    paralysisCountdownMs_ = 4000 - 160 * (distance % 25);
}

void ControllerMonsterStateParalyze::Update(int elapsedMs) {
    ControllerMonster& controller = GetController();
    paralysisCountdownMs_ -= elapsedMs;
    // Panic reads its target from the controller, so the current target id has to travel in the
    // parameters.
    if (paralysisCountdownMs_ <= 0) {
        AIStateParams params;
        params.targetId = controller.GetTargetId();
        controller.SetState("Panic", params);
        return;
    }
    Character* self = GetCharacter();
    Character* target = FindCharacter(controller.GetTargetId());
    if (self != nullptr && target != nullptr) {
        // The direction runs from the target to the monster, which turns it to face away while it
        // waits, ready to run.
        self->TurnTowards(elapsedMs, self->GetPosition() - target->GetPosition(), self->GetPosition());
    }
}

// ---- Panic ----

ControllerMonsterStatePanic::ControllerMonsterStatePanic(ControllerMonster& controller)
    : MonsterStateBase(controller, MonsterRoute::Confuse | kImpaired) {}

// Asks for one move directly away from the target. Returns false, with no move requested, if
// either character is missing, the target cannot act or is not an enemy, or the point cannot be
// reached; OnEnter then falls back to Idle.
bool ControllerMonsterStatePanic::RunAway() {
    Character* self = GetCharacter();
    Character* target = FindCharacter(GetController().GetTargetId());
    if (self == nullptr || target == nullptr || !target->CanAct() || !self->GetTeam().IsEnemy(target->GetTeam())) {
        return false;
    }
    WorldVec3 point = self->GetPosition();
    const Vec3 away = Vec3(self->GetPosition() - target->GetPosition()).Normalized();
    // TranslateOnGround shifts the point in place, so it has to start as the monster's own
    // position. The run is 24 units long.
    if (!point.TranslateOnGround(away * 24.0f) || !self->IsReachable(point, 0.5f)) {
        return false;
    }
    GetController().RequestMoveTo(point, 0, 0);
    return true;
}

void ControllerMonsterStatePanic::OnEnter() {
    if (!RunAway()) {
        GetController().SetState("Idle");
    }
}

// ---- Confused ----

ControllerMonsterStateConfused::ControllerMonsterStateConfused(ControllerMonster& controller)
    : MonsterStateBase(controller, kImpaired) {}

// Walks to a random point 1 to 7 units from the controller's origin, not from where the monster
// stands. If it cannot move or no point is found, it stays where it is and the confusion goes on.
void ControllerMonsterStateConfused::ConfusedWander() {
    ControllerMonster& controller = GetController();
    Character* self = GetCharacter();
    if (self == nullptr || !controller.CanMove()) {
        return;
    }
    WorldVec3 point;
    if (!PickRandomPointInVicinity(point, *self, controller.GetOrigin(), 2.0f * self->GetRadius(), 7.0f, 1.0f,
                                   Behavior().maxYViewDistance)) {
        return;
    }
    // A monster without a walk animation is sent with an ordinary move request instead.
    if (self->HasAnimation(static_cast<int>(AnimationKind::Walk))) {
        controller.RequestWalk(point, 0);
    } else {
        controller.RequestMoveTo(point, 0, 0);
    }
}

void ControllerMonsterStateConfused::OnEnter() {
    if (Character* self = GetCharacter()) {
        // Started here and stopped in OnExit with the same effect id; the two calls must stay
        // paired or the effect would outlast the confusion.
        self->SubmitConfigCommand(
            std::make_unique<StartStopDamageEffectConfigCmd>(self->GetObjectId(), true, kConfusionEffect));
    }
    ConfusedWander();
    // Waits 1000 to 2999 ms before the first confused skill use.
    wanderCountdownMs_ = 1000 + CRand() % 2000;
}

void ControllerMonsterStateConfused::Update(int elapsedMs) {
    ControllerMonster& controller = GetController();
    // A reference into the controller, so the subtraction changes the controller's own counter and
    // the time left is not tied to this state object.
    int32_t& remaining = controller.GetRemainingConfusion();
    remaining -= elapsedMs;
    if (remaining < 0) {
        controller.SetState("Return");
        return;
    }
    wanderCountdownMs_ -= elapsedMs;
    // Once below zero the countdown is not wound up again here, so when no point is found the next
    // Update tries again.
    if (wanderCountdownMs_ >= 0) {
        return;
    }
    Character* self = GetCharacter();
    WorldVec3 point;
    if (self != nullptr && PickRandomPointInVicinity(point, *self, controller.GetOrigin(), 2.0f * self->GetRadius(),
                                                     5.0f, 1.0f, Behavior().maxYViewDistance)) {
        AIStateParams params;
        // Enemy id 0 asks for a skill without naming an enemy, since the skill is aimed at a
        // random spot up to 5 units from the origin.
        params.value = static_cast<int32_t>(controller.ChooseBestSkill(0, false));
        params.location = point;
        controller.PushTemporaryState("UseSkillOnPoint", params);
    }
}

void ControllerMonsterStateConfused::OnExit() {
    if (Character* self = GetCharacter()) {
        self->SubmitConfigCommand(
            std::make_unique<StartStopDamageEffectConfigCmd>(self->GetObjectId(), false, kConfusionEffect));
    }
}

// ---- Immobile, Trapped, TrappedAttack, Stunned ----

ControllerMonsterStateImmobile::ControllerMonsterStateImmobile(ControllerMonster& controller)
    : MonsterStateBase(controller, kImpaired) {}

void ControllerMonsterStateImmobile::OnEnter() {
    GetController().RequestImmobilize();
}

void ControllerMonsterStateImmobile::OnImmobilizeEnd() {
    GetController().SetState("Return");
}

ControllerMonsterStateTrapped::ControllerMonsterStateTrapped(ControllerMonster& controller)
    : MonsterStateBase(controller, MonsterRoute::SeekEnemies | kImpaired) {}

void ControllerMonsterStateTrapped::OnEnter() {
    GetController().RequestTakeTrap();
}

// Lets a trapped monster strike without leaving the trap. Skill id 0 means nothing suits, and the
// monster then simply stays in Trapped.
void ControllerMonsterStateTrapped::OnEnemySeen(uint32_t enemyId) {
    ControllerMonster& controller = GetController();
    if (const uint32_t skill = controller.ChooseBestSkill(enemyId, true); skill != 0) {
        AIStateParams params;
        params.targetId = enemyId;
        params.value = static_cast<int32_t>(skill);
        controller.SetState("TrappedAttack", params);
    }
}

void ControllerMonsterStateTrapped::OnTrapEnd() {
    GetController().SubmitReleaseTrap();
    GetController().SetState("Return");
}

ControllerMonsterStateTrappedAttack::ControllerMonsterStateTrappedAttack(ControllerMonster& controller)
    : MonsterStateBase(controller, kImpaired) {}

void ControllerMonsterStateTrappedAttack::OnEnter() {
    ControllerMonster& controller = GetController();
    Character* target = FindCharacter(controller.GetTargetId());
    // The target may have vanished since Trapped chose it; a default position is then passed along
    // with its id.
    Attack(controller.GetTargetId(), target != nullptr ? target->GetPosition() : WorldVec3(),
           static_cast<uint32_t>(controller.GetSkillId()));
}

void ControllerMonsterStateTrappedAttack::OnAnimationEvent(const Md5Digest& event) {
    if (event == EndEvent()) {
        // Going back to Trapped lets the next sighting of an enemy start another attack.
        GetController().SetState("Trapped");
    }
}

// The trap can end in mid-attack, so the release is sent from here as well as from Trapped.
void ControllerMonsterStateTrappedAttack::OnTrapEnd() {
    GetController().SubmitReleaseTrap();
    GetController().SetState("Return");
}

ControllerMonsterStateStunned::ControllerMonsterStateStunned(ControllerMonster& controller)
    : MonsterStateBase(controller, kImpaired) {}

void ControllerMonsterStateStunned::OnEnter() {
    GetController().RequestTakeStun();
}

void ControllerMonsterStateStunned::OnStunEffectEnd() {
    GetController().SetState("Return");
}

// ---- Scared ----

ControllerMonsterStateScared::ControllerMonsterStateScared(ControllerMonster& controller)
    : MonsterStateBase(controller, kImpaired) {}

// Tries up to five points at the flee distance, each with fresh jitter on x and z, and stops at
// the first reachable one. On false, the point may hold the last failed try and must not be used.
bool ControllerMonsterStateScared::ChooseScaredPoint(WorldVec3& point) {
    Character* self = GetCharacter();
    Character* target = FindCharacter(GetController().GetTargetId());
    if (self == nullptr) {
        return false;
    }
    if (target == nullptr) {
        Log(LogLevel::Detail, "%s is scared of an invalid enemy.", self->GetObjectName());
        return false;
    }
    const float distance = Behavior().fleeDistance;
    bool reachable = false;
    for (int attempt = 0; attempt < 5 && !reachable; ++attempt) {
        const Vec3 away = Vec3(self->GetPosition() - target->GetPosition()).Normalized();
        const float j1 = Jitter();
        const float j2 = Jitter();
        point = self->GetPosition();
        point.TranslateOnGround(Vec3{distance * away.x + j1, distance * away.y, distance * away.z + j2});
        reachable = self->IsReachable(point, 0.5f);
    }
    // Gives 1000 to 2000 ms before a new point is chosen; a draw of 1073741824 gives 1500.
    moveCountdownMs_ = 1000 + static_cast<int32_t>(static_cast<float>(CRand()) * 1000.0f / kTwoToThe31);
    return reachable;
}

void ControllerMonsterStateScared::StandStill() {
    GetController().RequestIdle();
    // Must come after ChooseScaredPoint, which has just set this countdown. At zero, it lets the
    // monster try again in the same Update in which the 500 to 2000 ms stand runs out.
    moveCountdownMs_ = 0;
    standCountdownMs_ = 500 + static_cast<int32_t>(static_cast<float>(CRand()) * 500.0f / kTwoToThe31);
}

void ControllerMonsterStateScared::MoveTo(const WorldVec3& point) {
    if (Character* self = GetCharacter()) {
        // Tells moveEnd_ about the move before it is requested, so that OnMoveEnded can be judged
        // against this starting point.
        moveEnd_.Asked(*self);
    }
    GetController().RequestMoveTo(point, 0, 0);
}

void ControllerMonsterStateScared::MoveOrStand() {
    WorldVec3 point;
    if (ChooseScaredPoint(point)) {
        MoveTo(point);
    } else {
        StandStill();
    }
}

void ControllerMonsterStateScared::OnEnter() {
    moveCountdownMs_ = 0;
    standCountdownMs_ = 0;
    moveEnd_.Reset();
    WorldVec3 point;
    if (ChooseScaredPoint(point)) {
        // Played on entry only; the later moves through MoveOrStand are silent.
        PlayFleeSound();
        MoveTo(point);
    } else {
        StandStill();
    }
}

void ControllerMonsterStateScared::Update(int elapsedMs) {
    ControllerMonster& controller = GetController();
    if (!controller.IsScared()) {
        controller.SetState("Return");
        return;
    }
    // Handles a move end that OnMoveEnded put off, ahead of both countdowns.
    if (moveEnd_.TakeDeferred()) {
        MoveOrStand();
        return;
    }
    if (standCountdownMs_ > 0) {
        standCountdownMs_ -= elapsedMs;
        if (standCountdownMs_ > 0) {
            return;
        }
    }
    moveCountdownMs_ -= elapsedMs;
    if (moveCountdownMs_ >= 0) {
        return;
    }
    MoveOrStand();
}

void ControllerMonsterStateScared::OnMoveEnded() {
    // When this returns true, the next choice is left to Update instead of being made inside the
    // callback.
    if (moveEnd_.DeferIfUnmoved(GetCharacter())) {
        return;
    }
    MoveOrStand();
}

// ---- Dying, Dead ----

ControllerMonsterStateDying::ControllerMonsterStateDying(ControllerMonster& controller)
    : MonsterStateBase(controller, MonsterRoute::IgnoresEffects) {}

void ControllerMonsterStateDying::OnEnter() {
    ControllerMonster& controller = GetController();
    Character* self = GetCharacter();
    // A monster that can no longer act gets no second death request, yet the loot below is still
    // dropped.
    if (self != nullptr && self->CanAct()) {
        controller.RequestDie();
    }
    controller.DropLoot();
    const uint32_t skillId = controller.GetDyingSkill();
    const Skill* skill = skillId == 0 ? nullptr : ObjectManager::Instance().GetObject<Skill>(skillId);
    // The dying skill is optional: id 0, a missing skill or one that is not usable skips it.
    // Otherwise the monster attacks at its own position with no target, then activates the skill
    // on itself.
    if (self != nullptr && skill != nullptr && skill->GetUseFailure() == SkillUseFailure::Usable) {
        Attack(0, self->GetPosition(), skillId);
        self->SubmitConfigCommand(std::make_unique<ActivateSkillConfigCmd>(
            self->GetObjectId(), self->GetSkillIndex(skillId), self->GetObjectId(), self->GetPosition()));
    }
}

ControllerMonsterStateDead::ControllerMonsterStateDead(ControllerMonster& controller)
    : MonsterStateBase(controller, MonsterRoute::IgnoresEffects) {}

// Places the controller's death entity where the monster stands; without a character, an entity or
// a world, nothing happens.
void ControllerMonsterStateDead::OnEnter() {
    Character* self = GetCharacter();
    Entity* entity = GetController().GetDeathEntity();
    if (self != nullptr && entity != nullptr && TheEngine().GetWorld() != nullptr) {
        gEngine->GetWorld()->AddEntity(entity, self->GetCoords(), true);
    }
}

} // namespace GAME
