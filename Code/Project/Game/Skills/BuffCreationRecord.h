// The value from which a carrier's SkillManager makes one carried buff with up to two modifier
// skills; also the element of the buff list in a character's replication data. A plain value.
#pragma once

#include "Game/Skills/SkillState.h"

#include <cstdint>
#include <string>

namespace GAME {

struct BuffCreationRecord {
    std::string buffName;
    SkillState buffState;
    SkillActiveState buffActiveState;
    std::string modifierName1; ///< empty for none
    SkillState modifierState1;
    SkillActiveState modifierActiveState1;
    std::string modifierName2; ///< empty for none
    SkillState modifierState2;
    SkillActiveState modifierActiveState2;
    int32_t durationMs = 0; ///< 0: no time limit
    uint32_t casterId = 0;
};

/// One skill's entry in a character's replication data.
struct SkillStateEntry {
    std::string skillName;
    SkillState state;
    SkillActiveState activeState;
};

} // namespace GAME
