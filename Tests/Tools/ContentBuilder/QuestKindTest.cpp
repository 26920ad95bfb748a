/*
 * Builds small quest trees with the content builder and checks both ends: the packed quest as the
 * repository loads it, and the text and line of each refusal. The fixture writes the same four
 * sources for every build, two of them supplied by the test, and joins the problems into one
 * string. An empty string therefore means success. The waiting quest and the giving quest are
 * built together, because a token is checked against the actions of all quests.
 */
#include "Tools/ContentBuilder/Builder/ContentBuilder.h"

#include "Game/Quests/Quest.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Quests/RewardActions.h"
#include "Game/Quests/Trigger.h"
#include "Tests/Support/GameFolder.h"
#include "Tests/Support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace GAME {
namespace {

using ::testing::HasSubstr;
using Testing::WriteFile;

// Defines the two tags the sample quest names. A quest that names another tag, such as
// tagQuestMissing, is refused.
constexpr std::string_view kTexts = "tagQuestHunt=The Hunt\ntagQuestHuntNext=Go on.\n";
// Each table becomes a record below the file's own name: [Wolf] in Creatures.toml is what the
// quest calls Records/Creatures/Wolf.dbr.
constexpr std::string_view kRecords = "[Wolf]\nClass = \"Monster\"\n\n[Elder]\nClass = \"Npc\"\n";

std::string Quest(std::string_view extra = "") {
    return std::string(R"(title = "tagQuestHunt"
rewardGold = [10, 20, 30]

[[step]]
name = "first"
enablingTokenFunction = "given & !done"
nextTaskDescription = "tagQuestHuntNext"
  [[step.trigger]]
    [[step.trigger.condition]]
    class = "Condition_KillCreature"
    creatureRecord = "Records/Creatures/Wolf.dbr"
    isNot = false
    [[step.trigger.condition]]
    class = "Condition_ConversationStart"
    personRecord = "Records/Creatures/Elder.dbr"
    [[step.trigger.action]]
    class = "Action_GiveMoney"
    "moneyAmount[0]" = 5
    "moneyAmount[2]" = 9
  [[step.action]]
  class = "Action_BestowTriggerToken"
  tokenName = "done"
)") + std::string(extra);
}

// The quest that gives the token the hunt waits for.
const std::string kCall =
    "title = \"tagQuestHunt\"\n[[step]]\n  [[step.action]]\n  class = \"Action_BestowTriggerToken\"\n"
    "  tokenName = \"given\"\n";

class QuestKindTest : public ::testing::Test {
protected:
    // The repository is a singleton, so it is destroyed after each test to keep a loaded quest
    // from reaching the next one.
    void TearDown() override { QuestRepository::DestroyInstance(); }
    std::string Build(const std::string& quest, const std::string& call = kCall) {
        WriteFile(content_.path() / "Text/Text_EN/Quest.txt", kTexts);
        WriteFile(content_.path() / "Records/Creatures.toml", kRecords);
        WriteFile(content_.path() / "Quests/Valley/Hunt.toml", quest);
        // The token the hunt waits for, given by another quest.
        WriteFile(content_.path() / "Quests/Valley/Call.toml", call);
        ContentBuilder builder;
        AddStandardKinds(builder);
        std::string all;
        for (const BuildProblem& problem : builder.Run(content_.path(), data_.path())) {
            all += problem.ToString() + "\n";
        }
        return all;
    }
    Testing::TempDir content_;
    Testing::TempDir data_;
};

TEST_F(QuestKindTest, AQuestSourceBecomesTheQuestFileTheGameReads) {
    ASSERT_EQ(Build(Quest()), "");
    Testing::GameFolder folder;
    ASSERT_TRUE(folder.AddSource(data_.path() / "Resource", true));
    // Inside this unnamed namespace the helper function Quest hides the class of the same name,
    // hence the GAME:: in front.
    GAME::Quest* quest = QuestRepository::Get().LoadQuestFile("Quests/Valley/Hunt.qst");
    ASSERT_NE(quest, nullptr);
    EXPECT_EQ(quest->GetTitle(), "tagQuestHunt");
    EXPECT_EQ(quest->GetRewardGold(2), 30);
    ASSERT_EQ(quest->GetStepCount(), 1);
    const QuestStep& step = *quest->GetStep(0);
    EXPECT_EQ(step.GetNextTaskDescription(), "tagQuestHuntNext");
    // The source has one [[step.trigger]]. The [[step.action]] is not counted here; it is found in
    // the step's own trigger further down.
    ASSERT_EQ(step.GetTriggerCount(), 1);
    const Trigger& trigger = *step.GetTrigger(0);
    EXPECT_TRUE(trigger.IsActive());
    ASSERT_EQ(trigger.GetConditionCount(), 2);
    EXPECT_STREQ(trigger.GetCondition(0)->GetTypeName(), "Condition_KillCreature");
    EXPECT_EQ(trigger.GetCondition(1)->BuildDescription(), "On Interact with {BElder}");
    ASSERT_EQ(trigger.GetActionCount(), 1);
    // A cast to a reference throws when the action is of another class, so a wrong kind fails the
    // test here.
    const auto& money = dynamic_cast<const Action_GiveMoney&>(*trigger.GetAction(0));
    EXPECT_EQ(money.GetAmount(0), 5);
    // The source sets only the entries 0 and 2; the one left out reads as zero.
    EXPECT_EQ(money.GetAmount(1), 0);
    EXPECT_EQ(money.GetAmount(2), 9);
    const Trigger& stepTrigger = const_cast<QuestStep&>(step).GetStepTrigger();
    ASSERT_EQ(stepTrigger.GetActionCount(), 1);
    EXPECT_EQ(const_cast<TriggerAction*>(stepTrigger.GetAction(0))->BuildDescription(), "Give Token {Rdone}");
}

TEST_F(QuestKindTest, RefusalsNameTheLine) {
    struct Case {
        std::string extra;
        std::string problem;
    };
    const std::vector<Case> cases = {
        {"  [[step.trigger]]\n    [[step.trigger.condition]]\n    class = \"Condition_Kill\"\n",
         "Hunt.toml:24: no condition kind is called \"Condition_Kill\""},
        {"  [[step.trigger]]\n    [[step.trigger.action]]\n    class = \"Action_GiveMoney\"\n    moneyAmount = 5\n",
         "Hunt.toml:26: Action_GiveMoney has no entry \"moneyAmount\""},
        {"  [[step.trigger]]\n    [[step.trigger.action]]\n    class = \"Action_GiveMoney\"\n    region = \"two\"\n",
         "Hunt.toml:26: \"region\" must be an integer"},
        {"  [[step.trigger]]\n    [[step.trigger.condition]]\n    class = \"Condition_KillCreature\"\n"
         "    creatureRecord = \"Records/Creatures/Bear.dbr\"\n",
         "Hunt.toml:26: the record Records/Creatures/Bear.dbr does not exist"},
        {"[[step]]\nenablingTokenFunction = \"a&(\"\n",
         "Hunt.toml:23: the step's enablingTokenFunction does not compile"},
        {"[[step]]\nnextTaskDescription = \"tagQuestMissing\"\n",
         "Hunt.toml:23: the text tag tagQuestMissing is not defined"},
        // Tokens come only from the token action of a quest, so nothing would ever open the step.
        {"[[step]]\nenablingTokenFunction = \"given&(!done|lost)\"\n",
         "Hunt.toml:24: the step waits for the token \"lost\", which no Action_BestowTriggerToken of any quest gives"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.problem);
        EXPECT_THAT(Build(Quest(c.extra)), HasSubstr(c.problem));
    }
    // A token a step only wants the player not to own needs no giver.
    EXPECT_EQ(Build(Quest("[[step]]\nenablingTokenFunction = \"!never\"\n")), "");
}

TEST_F(QuestKindTest, AQuestThatIsRefusedLeavesTheTokensItWouldGiveUnjudged) {
    // The giver's own mistake is told; the step waiting for its token is no second fault.
    std::string call = kCall;
    call.replace(call.find("tokenName"), 9, "tokenNam");
    const std::string problems = Build(Quest(), call);
    EXPECT_THAT(problems, HasSubstr("Call.toml:5: Action_BestowTriggerToken has no entry \"tokenNam\""));
    EXPECT_THAT(problems, ::testing::Not(HasSubstr("waits for the token")));
}

} // namespace
} // namespace GAME
