// A monster's death range: a monster whose record gives one dies as soon as an enemy comes
// within it, checked every fifth of a second; one without a range lives beside the same enemy.
#include "Game/AI/ControllerMonster.h"
#include "Game/Characters/Monster.h"
#include "Tests/Game/AI/BossSkillWorld.h"
#include "Tests/Support/ManualClock.h"
#include "Utility/Time/Clocks.h"

namespace GAME::Testing {
namespace {

class MonsterDeathRangeTest : public BossSkillWorld {
protected:
    /// Frames of 50 ms on the gameplay clock, which the characters' controllers run on.
    void Frames(std::initializer_list<Character*> characters, int totalMs) {
        for (int done = 0; done < totalMs; done += 50) {
            clock_.Advance(50);
            UpdateClocks();
            for (Character* character : characters) {
                character->Update(50);
            }
        }
    }

    ManualClock clock_;
};

TEST_F(MonsterDeathRangeTest, AMonsterDiesWhenAnEnemyComesWithinItsDeathRangeAndOneWithoutARangeLives) {
    folder_->Write("records/controllers/brain.dbr", "Class,ControllerMonster,\n");
    auto* bomb = PlaceAs<Monster>("Monster", "records/creature/bomb.dbr", 10.0f, 10.0f, "TeamMajor_Monster",
                                  "controller,records/controllers/brain.dbr,\ndeathFromEnemyRange,5,\n");
    auto* plain = PlaceAs<Monster>("Monster", "records/creature/plain.dbr", 14.0f, 10.0f, "TeamMajor_Monster",
                                   "controller,records/controllers/brain.dbr,\n");
    auto* friendOfBomb = PlaceAs<Monster>("Monster", "records/creature/friend.dbr", 11.0f, 10.0f, "TeamMajor_Monster");
    auto* hero = PlaceAs<Monster>("Monster", "records/creature/hero.dbr", 18.0f, 10.0f, "TeamMajor_Human");
    ASSERT_NE(bomb, nullptr);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(friendOfBomb, nullptr);
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(bomb->GetControllerMonster(), nullptr);
    ASSERT_NE(plain->GetControllerMonster(), nullptr);

    Frames({bomb, plain, friendOfBomb, hero}, 1000);
    EXPECT_EQ(bomb->GetLifeState(), LifeState::Alive) << "an ally within the range and an enemy 8 away";
    EXPECT_EQ(plain->GetLifeState(), LifeState::Alive);

    hero->SetPosition(world_.InA(13.0f, 10.0f));
    Frames({bomb, plain, friendOfBomb, hero}, 500);
    EXPECT_NE(bomb->GetLifeState(), LifeState::Alive) << "the enemy came within 5";
    EXPECT_EQ(plain->GetLifeState(), LifeState::Alive) << "no range, the enemy 1 away";
}

} // namespace
} // namespace GAME::Testing
