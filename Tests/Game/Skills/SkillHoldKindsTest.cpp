// The kinds that hold a character in place, each made from its record: while they last, the
// character carries the matching fixed effect, renewed in short steps; once they end it fades.
#include "Engine/Objects/ObjectManager.h"
#include "Game/Characters/Character.h"
#include "Game/Combat/CombatManager.h"
#include "Game/Skills/SkillManager.h"
#include "Game/Skills/SkillServices.h"
#include "Tests/Game/Skills/SkillArena.h"

#include <gtest/gtest.h>

#include <string>

namespace GAME::Testing {
namespace {

class SkillHoldKindsTest : public SkillArena {};

TEST_F(SkillHoldKindsTest, HoldsLastAsLongAsTheirBuffAndFadeAfterIt) {
    struct Case {
        const char* className;
        bool carried; ///< a buff laid on the character, else the character's own self buff
        int32_t kind; ///< the fixed effect it holds the character with
    };
    const Case cases[] = {
        {"SkillBuff_BuffImmobilize", true, 38},
        {"SkillBuff_DebufFreeze", true, 36},
        {"SkillBuff_DebufTrap", true, 35},
        {"Skill_BuffSelfImmobilize", false, 38},
    };
    int serial = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        const std::string tag = std::to_string(serial);
        Character* held =
            Place("records/held" + tag + ".dbr", 10.0f + 5.0f * static_cast<float>(serial++), 10.0f, "TeamMajor_Human");
        SkillManager& skills = held->GetSkillManager();
        const std::string name = "records/skills/hold" + tag + ".dbr";
        if (c.carried) {
            folder_->Write(name, std::string("Class,") + c.className + ",\nskillMaxLevel,1,\n");
            skills.CreateSkillServices();
            SkillBuffRequest request;
            request.buffName = name;
            request.buffLevel = 1;
            request.durationMs = 1000;
            skills.GetSkillServices()->SendCreateSkillBuff(request, {}, false);
            ASSERT_TRUE(skills.HasBuff(name));
        } else {
            Skill* stance = Learn(*held, name, c.className, "skillActiveDuration,1,\n");
            ASSERT_NE(stance, nullptr);
            Hit(*held, *stance, 0, "Hit");
            ASSERT_TRUE(stance->GetActiveState().skillActive);
        }
        DurationDamageManager& durations = held->GetCombatManager().GetDurationDamageManager();
        for (int frame = 0; frame < 4; ++frame) {
            skills.Update(200);
            EXPECT_GT(durations.GetValue(c.kind), 0.0f) << "held at " << (frame + 1) * 200 << " ms";
            durations.Update(200);
        }
        // The buff ends at 1000 ms; the last step of the hold runs out shortly after.
        for (int frame = 0; frame < 6; ++frame) {
            skills.Update(200);
            durations.Update(200);
        }
        EXPECT_FALSE(skills.HasBuff(name));
        EXPECT_FLOAT_EQ(durations.GetValue(c.kind), 0.0f);
    }
}

} // namespace
} // namespace GAME::Testing
