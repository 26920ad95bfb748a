// Skills that act by being learned: a passive adds its profile's stores to its owner's attributes,
// damage and defence while it is enabled and learned, and the mastery that heads a skill tree is
// one. Owned by the ObjectManager like every skill; main thread only.
#pragma once

#include "Game/Skills/Skill.h"

namespace GAME {

class Skill_Passive : public Skill {
    GAME_DECLARE_CLASS(Skill_Passive)

public:
    Skill_Passive();

protected:
    std::optional<int32_t> GetContributingLevel(SkillContribution part) const override {
        return LevelWhile(IsEnabledAndLearned());
    }
};

/// The eight masteries a tree can belong to.
enum class MasteryKind : int32_t {
    Spirit = 0,
    Nature = 1,
    Stealth = 2,
    Hunting = 3,
    Storm = 4,
    Earth = 5,
    Defense = 6,
    Warfare = 7,
};

/// The head of a skill tree: every skill read after it in a skill list belongs to it. It never
/// loses levels one by one, and bonus levels for it go to its skills instead.
class Skill_Mastery : public Skill_Passive {
    GAME_DECLARE_CLASS(Skill_Mastery)

public:
    Skill_Mastery();

    /// The skill load, then "MasteryEnumeration" compared exactly.
    void Load(const LoadTable& record) override;
    bool RemoveLevel() override { return false; }
    void AddBonusLevels(uint32_t count) override {}
    void RemoveBonusLevels(uint32_t count) override {}

    MasteryKind GetMasteryKind() const { return masteryKind_; }

private:
    MasteryKind masteryKind_ = MasteryKind::Spirit;
};

} // namespace GAME
