/*
 * Checks the formulas of the rules against small constant tables passed to Make as text:
 * experience for a kill, the death penalty with its bounds, and the variables the equations read.
 * A computation first stores its inputs under their variable names on the engine, where they stay,
 * so the tests read them back through GetVariable. Difficulty names and the balance level event
 * are covered as well. The death penalty tests add real characters, because the penalty takes its
 * levels from the dying player and the killer.
 */
#include "Engine/Core/EventManager.h"
#include "Engine/Core/GameEvents.h"
#include "Game/Characters/Character.h"
#include "Tests/Game/Rules/GameEngineFixture.h"
#include "Tests/Support/LogCapture.h"

namespace GAME {
namespace {

using Testing::GameEngineTest;

TEST_F(GameEngineTest, KillExperienceFollowsTheEquationRoundedToAWholeNonNegativeValue) {
    GameEngine& rules = Make("experienceEquation,monsterExperience*2,\n");
    ASSERT_TRUE(rules.HasExperienceEquation());
    // The first argument becomes monsterLevel and the third monsterExperience, so the equation
    // gives 250 * 2 = 500.
    EXPECT_EQ(rules.ComputeKillExperience(5, 0, 250), 500u);
    EXPECT_EQ(rules.GetEquationLevelStats().difficulty, 0u);
    float level = -1.0f;
    EXPECT_TRUE(rules.GetVariable("monsterLevel", level));
    EXPECT_EQ(level, 5.0f); // the values stay until the next computation
    EXPECT_TRUE(rules.GetVariable("monsterExperience", level));
    EXPECT_EQ(level, 250.0f);
}

TEST_F(GameEngineTest, KillExperienceRounding) {
    GameEngine& rules = Make("experienceEquation,(monsterExperience/100)-4,\n");
    ASSERT_TRUE(rules.HasExperienceEquation());
    // Each pair is the monster's experience and the expected amount. 400 gives 4 - 4 = 0 exactly,
    // and 10400 gives 104 - 4 = 100.
    const std::pair<uint32_t, uint32_t> cases[] = {
        {80, 0},   // -3.2 gives nothing, never a wrapped amount
        {1150, 8}, // 7.5 rounds up
        {1149, 7}, // 7.49 rounds down
        {400, 0},  {10400, 100},
    };
    for (const auto& [experience, expected] : cases) {
        EXPECT_EQ(rules.ComputeKillExperience(3, 0, experience), expected) << experience;
    }
}

TEST_F(GameEngineTest, WithoutAnExperienceEquationAKillIsWorthTheMonstersExperience) {
    GameEngine& rules = Make("deathPenaltyEquation,,\n");
    EXPECT_EQ(rules.ComputeKillExperience(12, 0, 250), 250u);
}

TEST_F(GameEngineTest, AnEquationThatDoesNotParseIsLoggedAndDropped) {
    // The capture has to start before Make, which loads the equations and logs the failure.
    Testing::LogCapture log;
    // The first equation breaks off after an operator with its bracket open. Each equation fails
    // on its own: the second still loads, and a kill falls back to the monster's plain experience,
    // 40.
    GameEngine& rules = Make("experienceEquation,(monsterLevel*,\ndeathPenaltyEquation,currentPlayerLevel*10,\n");
    EXPECT_FALSE(rules.HasExperienceEquation());
    EXPECT_TRUE(rules.HasDeathPenaltyEquation());
    EXPECT_TRUE(log.Contains("-=- GameEngine Equation load failure : experienceEquation "));
    EXPECT_FALSE(log.Contains("deathPenaltyEquation"));
    EXPECT_EQ(rules.ComputeKillExperience(4, 0, 40), 40u);
}

TEST_F(GameEngineTest, EquationVariablesAnswerTheirNamesOnly) {
    GameEngine& rules = Make();
    // The arguments go in order to monsterLevel, averagePartyLevel, monsterExperience and
    // currentPlayerLevel. The other five names in the table are known too, and answer true with a
    // value of 0.
    rules.SetEquationValues(7, 9, 300, 11);
    const std::pair<const char*, float> known[] = {
        {"monsterLevel", 7.0f},        {"averagePartyLevel", 9.0f},  {"monsterExperience", 300.0f},
        {"currentPlayerLevel", 11.0f}, {"averagePlayerLevel", 0.0f}, {"minPlayerLevel", 0.0f},
        {"maxPlayerLevel", 0.0f},      {"numberOfPlayers", 0.0f},    {"gameDifficultyDV", 0.0f},
    };
    for (const auto& [name, expected] : known) {
        float value = -1.0f;
        EXPECT_TRUE(rules.GetVariable(name, value)) << name;
        EXPECT_EQ(value, expected) << name;
    }
    float value = -1.0f;
    // An unknown name answers false and also sets the value to 0, so a default put there
    // beforehand is lost.
    EXPECT_FALSE(rules.GetVariable("MonsterLevel", value)); // case matters
    EXPECT_EQ(value, 0.0f);
    EXPECT_FALSE(rules.GetVariable("playerLevel", value));
}

TEST_F(GameEngineTest, DifficultyNames) {
    EXPECT_EQ(GameEngine::GetDifficultyName(0), "Normal");
    EXPECT_EQ(GameEngine::GetDifficultyName(1), "Epic");
    EXPECT_EQ(GameEngine::GetDifficultyName(2), "Legendary");
    // Numbers on either side of 0 to 2 still get a text, so a caller needs no range check of its
    // own.
    EXPECT_EQ(GameEngine::GetDifficultyName(3), "Invalid");
    EXPECT_EQ(GameEngine::GetDifficultyName(-1), "Invalid");
}

struct BalanceListener {
    // Keeps the levels in order of arrival, so a missed, repeated or swapped event shows in the
    // comparison.
    void OnGameBalanceLevel(const GameEvent_GameBalanceLevel& event) { levels.push_back(event.balanceLevel); }
    std::vector<int32_t> levels;
};

TEST_F(GameEngineTest, ABalanceLevelChangeIsStoredAndAnnounced) {
    GameEngine& rules = Make();
    EXPECT_EQ(rules.GetBalanceLevel(), 0);
    BalanceListener first;
    BalanceListener second;
    // Declared after the listeners, the handlers are destroyed first and do not outlive the owners
    // they are given.
    GameBalanceLevelHandler<BalanceListener> firstHandler;
    GameBalanceLevelHandler<BalanceListener> secondHandler;
    firstHandler.SetOwner(&first);
    secondHandler.SetOwner(&second);
    rules.SetBalanceLevel(8);
    // A negative level is stored and announced as it is, with no limit at 0.
    rules.SetBalanceLevel(-2);
    EXPECT_EQ(rules.GetBalanceLevel(), -2);
    EXPECT_EQ(first.levels, (std::vector<int32_t>{8, -2}));
    EXPECT_EQ(second.levels, first.levels);
}

} // namespace
} // namespace GAME

namespace GAME {
namespace {

class DeathPenaltyTest : public Testing::GameEngineTest {
protected:
    void TearDown() override {
        // Teardown runs in the reverse order of building: the characters go before the base
        // fixture they were made on.
        for (Character* character : made_) {
            ObjectManager::Instance().DestroyObject(character);
        }
        GameEngineTest::TearDown();
    }
    Character& MakeCharacter() {
        auto* character = static_cast<Character*>(ObjectManager::Instance().CreateObjectByClassName("Character"));
        // TearDown destroys every character recorded here, so a test must not destroy one itself,
        // or it would be destroyed twice.
        made_.push_back(character);
        return *character;
    }
    std::vector<Character*> made_;
};

TEST_F(DeathPenaltyTest, TheMaximumWinsWhenTheBoundsCross) {
    // The equation gives 500, and the minimum of 10 lies above the maximum of 5. A result of 5
    // shows that the maximum is applied last; the other order would give 10.
    GameEngine& rules = Make("deathPenaltyEquation,500,\ndeathPenaltyMin,10,\ndeathPenaltyMax,5,\n");
    EXPECT_EQ(rules.ComputeDeathPenalty(MakeCharacter(), 0), 5);
}

TEST_F(DeathPenaltyTest, ThePenaltyReadsTheKillerAndTheDyingPlayer) {
    // The bounds are set wide so that they leave the computed amount alone.
    GameEngine& rules = Make("deathPenaltyEquation,(currentPlayerLevel*100)+monsterLevel,\ndeathPenaltyMin,0,\n"
                             "deathPenaltyMax,100000,\n");
    Character& player = MakeCharacter();
    Character& killer = MakeCharacter();
    EXPECT_EQ(rules.ComputeDeathPenalty(player, killer.GetObjectId()), player.GetLevel() * 100 + killer.GetLevel());
    float value = -1.0f;
    ASSERT_TRUE(rules.GetVariable("monsterExperience", value));
    EXPECT_EQ(value, static_cast<float>(killer.GetExperience()));
    ASSERT_TRUE(rules.GetVariable("currentPlayerLevel", value));
    EXPECT_EQ(value, static_cast<float>(player.GetLevel()));

    // A killer that is gone leaves the monster values at 0.
    EXPECT_EQ(rules.ComputeDeathPenalty(player, 0x0FFFFFFFu), player.GetLevel() * 100);
    ASSERT_TRUE(rules.GetVariable("monsterLevel", value));
    EXPECT_EQ(value, 0.0f);
}

TEST_F(DeathPenaltyTest, WithoutAnEquationOnlyTheBoundsCount) {
    GameEngine& rules = Make("deathPenaltyMin,25,\ndeathPenaltyMax,1000,\n");
    // There is no amount to work out, so the result is the minimum itself and the killer's id
    // plays no part.
    EXPECT_EQ(rules.ComputeDeathPenalty(MakeCharacter(), 12345), 25);
}

} // namespace
} // namespace GAME
