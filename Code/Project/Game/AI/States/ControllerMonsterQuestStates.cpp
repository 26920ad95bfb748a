/*
 * Runs the states a quest puts a monster in: moving, walking, playing an animation or using a
 * skill. What to do is read from the controller on entry, so the quest's values must be stored
 * there before the state is set. Move and walk reserve their end point first and jump to it when
 * no path leads there. The states go to Idle when the move ends or the "End" animation event
 * arrives, except for a looping animation.
 */
#include "Engine/Objects/ObjectManager.h"
#include "Game/AI/ControllerMonster.h"
#include "Game/AI/States/ControllerMonsterStates.h"
#include "Game/Characters/Character.h"
#include "Game/Rules/Commands/ConfigCommands.h"
#include "Game/Skills/Skill.h"
#include "Utility/Log.h"

namespace GAME {

namespace {

// The name is hashed on the first call, and later events are compared with the kept digest.
const Md5Digest& EndEvent() {
    static const Md5Digest kEnd = HashName("End");
    return kEnd;
}

/// A quest state reacts to the world only while its command allows it.
constexpr uint32_t kQuestRouting =
    (MonsterRoute::Alert & ~(MonsterRoute::Scared | MonsterRoute::RoamRequest)) | MonsterRoute::QuestGated;

} // namespace

ControllerMonsterStateQuestMove::ControllerMonsterStateQuestMove(ControllerMonster& controller)
    : MonsterStateBase(controller, kQuestRouting) {}

// The reserved point may differ from the quest's destination when others crowd it, so reachability
// is tested on the point returned.
void ControllerMonsterStateQuestMove::OnEnter() {
    ControllerMonster& controller = GetController();
    Character* self = GetCharacter();
    if (self == nullptr) {
        return;
    }
    const WorldVec3 point = controller.ReserveDestination(controller.GetQuestDestination());
    if (self->IsReachable(point, 0.5f)) {
        controller.RequestMoveTo(point, 0, 0);
    } else {
        self->SetPosition(point);
        controller.SetState("Idle");
    }
}

// The reservation is released before the character is looked up, so it goes even when there is
// none. The completion command is sent on any exit, not just on arrival, and the spawn coordinates
// move to where the monster stands.
void ControllerMonsterStateQuestMove::OnExit() {
    ControllerMonster& controller = GetController();
    controller.ReleaseDestination();
    if (Character* self = GetCharacter()) {
        self->SubmitConfigCommand(std::make_unique<QuestMoveCompletedConfigCmd>(self->GetObjectId()));
        self->SetSpawnCoords(self->GetCoords());
    }
}

void ControllerMonsterStateQuestMove::OnMoveEnded() {
    if (Character* self = GetCharacter()) {
        self->SetSpawnCoords(self->GetCoords());
    }
    GetController().SetState("Idle");
}

void ControllerMonsterStateQuestMove::ReportAnimationCompleted() {
    if (Character* self = GetCharacter()) {
        self->SubmitConfigCommand(std::make_unique<QuestAnimationCompletedConfigCmd>(self->GetObjectId()));
    }
}

void ControllerMonsterStateQuestWalk::OnEnter() {
    ControllerMonster& controller = GetController();
    Character* self = GetCharacter();
    if (self == nullptr) {
        return;
    }
    const WorldVec3 point = controller.ReserveDestination(controller.GetQuestDestination());
    if (self->IsReachable(point, 0.5f)) {
        controller.RequestWalk(point, 0);
    } else {
        self->SetPosition(point);
        controller.SetState("Idle");
    }
}

void ControllerMonsterStateQuestPlayAnimation::OnEnter() {
    ControllerMonster& controller = GetController();
    controller.RequestPlayAnimation(controller.GetQuestAnimation(), Md5Digest{}, controller.GetQuestAnimationLoop(),
                                    false, 1.0f);
}

// A looping animation ignores "End" and keeps the state until something else changes it.
void ControllerMonsterStateQuestPlayAnimation::OnAnimationEvent(const Md5Digest& event) {
    if (event == EndEvent() && !GetController().GetQuestAnimationLoop()) {
        GetController().SetState("Idle");
    }
}

void ControllerMonsterStateQuestUseSkill::OnEnter() {
    ControllerMonster& controller = GetController();
    Character* self = GetCharacter();
    if (self == nullptr) {
        return;
    }
    const auto skillId = static_cast<uint32_t>(controller.GetSkillId());
    // Id 0 skips the lookup. With no skill found the readiness test is passed over and Attack
    // still gets the id.
    const Skill* skill = skillId == 0 ? nullptr : ObjectManager::Instance().GetObject<Skill>(skillId);
    if (skill != nullptr && skill->GetUseFailure() != SkillUseFailure::Usable) {
        Log(LogLevel::Detail, "Skill is not ready in ControllerMonsterStateQuestUseSkill - %s", self->GetObjectName());
        return;
    }
    auto* target = ObjectManager::Instance().GetObject<Character>(controller.GetTargetId());
    // Without a target character the skill is aimed at the monster itself, at its own position.
    if (target != nullptr) {
        Attack(target->GetObjectId(), target->GetPosition(), skillId);
    } else {
        Attack(self->GetObjectId(), self->GetPosition(), skillId);
    }
}

void ControllerMonsterStateQuestUseSkill::OnAnimationEvent(const Md5Digest& event) {
    if (event == EndEvent()) {
        GetController().SetState("Idle");
    }
}

} // namespace GAME
