// Speeds, experience, points and gold, and the rewards handed out by potions, shrines, quests and
// skills.
#include "Game/Characters/Character.h"

#include <algorithm>

namespace GAME {

namespace {

/// Gold after adding a signed amount: summed in 64 bits and kept within 0 to the cap, so that a
/// negative reward never wraps to a fortune and a huge one never wraps to a few coins.
int32_t AddGold(int32_t gold, int64_t amount) {
    const int64_t sum = static_cast<int64_t>(gold) + amount;
    return static_cast<int32_t>(std::clamp<int64_t>(sum, 0, Character::kMaxGold));
}

} // namespace

void Character::AddMoney(int64_t amount) {
    gold_ = AddGold(gold_, amount);
    // TODO(wiring): GameEngine: report "1000000golds", "100000golds" and "10000golds" above
    // 1,000,000, 100,000 and 10,000 gold under the game's achievement prefix
    // (Engine::ReportAchievementProgress with 100).
}

void Character::RemoveMoney(int64_t amount) {
    gold_ = AddGold(gold_, -std::max<int64_t>(amount, 0));
}

void Character::ApplyReward(const Bonus& bonus, uint32_t sourceId, int32_t count) {
    // TODO(wiring): Bonus, CharacterBio, ExperienceLevelControl, PFxManager, PlayStats: update the
    // bio and apply the bonus's life, mana and attributes; add its experience, its gold (signed,
    // through AddMoney), attribute and skill points ("GameEvent_PlayerSkillUp"), start its effect
    // and record the reward under the source.
    (void)bonus;
    (void)sourceId;
    (void)count;
}

} // namespace GAME
