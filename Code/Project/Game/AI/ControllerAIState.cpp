/*
 * Supplies the default reactions a state inherits and the way the pre-start state keeps quest
 * orders. Stun, dying and death empty the controller's temporary queue before they switch the main
 * state by name, because a switch made under a queued temporary state would only change what is
 * resumed later. The skill distance test reads the character, target and skill afresh on each
 * call. Quest calls made on the pre-start state become QuestCommand records, which go to the
 * controller's queue.
 */
#include "Game/AI/ControllerAIState.h"

#include "Engine/Objects/ObjectManager.h"
#include "Game/AI/ControllerAI.h"
#include "Game/Characters/Character.h"
#include "Game/Skills/Skill.h"
#include "Utility/Log.h"

#include <utility>

namespace GAME {

Character* ControllerAIState::GetCharacter() const {
    return controller_.GetCharacter();
}

bool ControllerAIState::CloseEnoughToUseSkill(uint32_t targetId, uint32_t skillId) {
    Character* self = GetCharacter();
    const char* name = self != nullptr ? self->GetObjectName() : "";
    ObjectManager& objects = ObjectManager::Instance();
    // Id 0 means no skill and skips the lookup. A missing character is refused only further down,
    // so until then the name falls back to an empty string for the log.
    Skill* skill = skillId == 0 ? nullptr : objects.GetObject<Skill>(skillId);
    if (skill == nullptr) {
        Log(LogLevel::Detail,
            "ControllerAIState::CloseEnoughToUseSkill() - invalid skill used by %s.  This is most likely a "
            "database record issue.",
            name);
        return false;
    }
    Character* target = objects.GetObject<Character>(targetId);
    if (target == nullptr || self == nullptr) {
        Log(LogLevel::Detail, "ControllerAIState::CloseEnoughToUseSkill() - invalid enemy being attacked by %s.", name);
        return false;
    }
    const WorldVec3 here = self->GetPosition();
    // A ranged skill, or any skill on a moving target, is measured to the target itself. With a
    // reach of 3.0 and the default tolerance of 0.5, a distance of 3.4 passes and 3.5 fails.
    if (!skill->IsMelee() || target->IsMoving()) {
        const float range = self->GetAttackDistance(targetId, self->GetObjectId(), static_cast<int32_t>(skillId));
        const float distance = (target->GetPosition() - here).Length();
        return distance < range + GetRangeTolerance(targetId, range);
    }
    const WorldVec3 place = self->GetApproachPosition(targetId, static_cast<int32_t>(skillId), target->GetPosition());
    // A place without a region means there is no spot to attack from, so no distance is taken.
    if (place.GetRegion() == nullptr) {
        return false;
    }
    const float distance = (place - here).Length();
    // The tolerance alone decides here: by default the character must stand less than 0.5 from its
    // place.
    return distance < GetRangeTolerance(targetId, distance);
}

void ControllerAIState::OnStun(float seconds) {
    controller_.ClearTemporaryStates();
    // The cast drops the fraction, so 2.7 seconds are stored as 2 and 0.9 as 0. Storing comes
    // before the switch so that "Stunned" finds the new time when it is entered.
    controller_.SetStunTime(static_cast<int32_t>(seconds));
    controller_.SetState("Stunned");
}

void ControllerAIState::OnDying() {
    controller_.ClearTemporaryStates();
    controller_.SetState("Dying");
}

void ControllerAIState::OnDead() {
    controller_.ClearTemporaryStates();
    controller_.SetState("Dead");
}

// ---- Pre-start ----

void ControllerAIStatePreStart::OnEnter() {
    Character* character = GetCharacter();
    if (character != nullptr && character->CanAct()) {
        GetAIController().RequestDie();
    }
}

// The queued record carries the flag the controller holds now: the quest operations of the
// controller store it before they reach this state.
void ControllerAIStatePreStart::Queue(QuestCommand command) {
    command.interruptible = GetAIController().IsQuestInterruptible();
    GetAIController().QueueQuestCommand(command);
}

void ControllerAIStatePreStart::QueueToward(QuestCommandType type, uint32_t characterId, const WorldVec3& location) {
    QuestCommand command;
    command.type = type;
    command.characterId = characterId;
    command.location = location;
    Queue(std::move(command));
}

void ControllerAIStatePreStart::QuestMove(uint32_t characterId, const WorldVec3& location) {
    QueueToward(QuestCommandType::Move, characterId, location);
}

void ControllerAIStatePreStart::QuestWalk(uint32_t characterId, const WorldVec3& location) {
    QueueToward(QuestCommandType::Walk, characterId, location);
}

void ControllerAIStatePreStart::QuestPlayAnimation(int32_t animationIndex, bool loop) {
    QuestCommand command;
    command.type = QuestCommandType::PlayAnimation;
    command.animationIndex = animationIndex;
    command.loop = loop;
    Queue(std::move(command));
}

void ControllerAIStatePreStart::QueueUseSkillCommand(uint32_t skillId, uint32_t targetId,
                                                     const std::string& skillName) {
    QuestCommand command;
    command.type = QuestCommandType::UseSkill;
    command.skillId = skillId;
    // The target travels in characterId, the field in which a move carries the character to move
    // toward, so a reader must check the type first.
    command.characterId = targetId;
    command.skillName = skillName;
    Queue(std::move(command));
}

void ControllerAIStatePreStart::QueuePositionCommand(uint32_t characterId, const WorldVec3& location) {
    QueueToward(QuestCommandType::Position, characterId, location);
}

} // namespace GAME
