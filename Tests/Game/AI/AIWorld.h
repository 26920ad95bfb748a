// Controllers driving characters in the shared small world. The characters' own movement is
// theirs: where a move must be over, a test puts the character at the destination and tells the
// controller, as the character does when it arrives.
#pragma once

#include "Game/AI/ControllerAI.h"
#include "Game/Characters/CharacterActionHandler.h"
#include "Game/Characters/CharacterActions.h"
#include "Game/Skills/SkillManager.h"
#include "Tests/Support/Game/CharacterWorld.h"

#include <cstdint>
#include <string>
#include <vector>

namespace GAME::Testing {

class AIWorldTest : public CharacterWorldTest {
protected:
    AIWorldTest() = default;
    explicit AIWorldTest(const std::vector<uint8_t>& levelAChunks) : CharacterWorldTest(levelAChunks) {}

    static int32_t ActionType(Character& character) {
        CharacterAction* action = character.GetActionHandler().GetCurrentAction();
        return action != nullptr ? action->GetActionType() : 0;
    }
    /// Where the character's current move or walk goes; no region for anything else.
    static WorldVec3 Destination(Character& character) {
        CharacterAction* action = character.GetActionHandler().GetCurrentAction();
        if (auto* move = dynamic_cast<MoveToAction*>(action)) {
            return move->GetTo();
        }
        if (auto* walk = dynamic_cast<WalkAction*>(action)) {
            return walk->GetTo();
        }
        return {};
    }
    /// Teaches the character the skill of the record at level 1 and brings its services up; the
    /// skill's object id, 0 when none was made.
    static uint32_t Learn(Character& character, const std::string& record) {
        SkillManager& skills = character.GetSkillManager();
        uint32_t mastery = 0;
        uint32_t parent = 0;
        skills.CreateSkill(record, 1, mastery, parent);
        skills.CreateSkillServices();
        skills.Update(1);
        return skills.GetSkillIdByName(record);
    }
    static void Arrive(Character& character, ControllerAI& brain) {
        character.SetPosition(Destination(character));
        character.GetActionHandler().Stop();
        brain.OnMoveEnded();
    }
};

inline constexpr int kMove = static_cast<int>(CharacterActionType::MoveTo);
inline constexpr int kWalk = static_cast<int>(CharacterActionType::Walk);

} // namespace GAME::Testing
