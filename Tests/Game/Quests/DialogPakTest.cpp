/*
 * Plays the lines of speech packs built from small records and checks which text tag comes next.
 * One kind of pack has a default line, numbered lines and an irritation line; the merchant's kind
 * has groups of lines, chosen before it speaks. A shared helper plays one line to its end, so a
 * run of its calls spells out the order in which a pack speaks. The later tests reach packs
 * through spawned characters, where the pack named by the record is read after the initial update
 * and a later order can replace it.
 */
#include "Game/Quests/DialogPak.h"
#include "Tests/Game/Quests/QuestFixture.h"
#include "Utility/Random/CRandom.h"

#include <set>

namespace GAME {
namespace {

class DialogPakTest : public Testing::QuestTest {
protected:
    /// Plays the pack's next line to its end (lines without sound show for 5000 ms) and answers
    /// its text tag.
    template <class Pak>
    std::string Say(Pak& pak) {
        // Counts the callback to prove that a line ends exactly once. A pack with nothing to say
        // has no speaking line after Play and gives an empty string. The tag is taken while the
        // line is speaking, as the pack has no speaking line once it ends.
        int finished = 0;
        pak.Play([&](int) { ++finished; });
        Dialog* line = pak.GetSpeakingDialog();
        if (line == nullptr) {
            return "";
        }
        const std::string tag = line->GetTextTag();
        // 4999 + 1 = 5000: the line must still run one millisecond before its end and be over
        // exactly at it.
        pak.Update(4999);
        EXPECT_EQ(finished, 0);
        pak.Update(1);
        EXPECT_EQ(finished, 1);
        EXPECT_EQ(pak.GetSpeakingDialog(), nullptr);
        return tag;
    }
};

TEST_F(DialogPakTest, ANonPlayerCharacterSaysItsDefaultLineThenItsLinesWithoutRepeating) {
    // The seed makes the order of the lines repeatable, though the checks below compare sets and
    // hold for any order.
    SeedCRand(7);
    folder_.Write("records/dialog/elder.dbr",
                  "defaultDialogTextTag,tagHello,\n"
                  "dialogTextTag1,tagOne,\ndialogTextTag2,tagTwo,\ndialogTextTag3,tagThree,\n"
                  "shortGreetingTimerTime,30,\nresetDistance,12.5,\n");
    auto pak = NpcDialogPak::Create("records/dialog/elder.dbr");
    ASSERT_NE(pak, nullptr);
    EXPECT_EQ(pak->GetShortGreetingTimerTime(), 30);
    EXPECT_FLOAT_EQ(pak->GetResetDistance(), 12.5f);
    EXPECT_EQ(pak->GetCurrentDialog()->GetTextTag(), "tagHello");
    EXPECT_EQ(Say(*pak), "tagHello");
    // Three sayings that fill a set of three tags cannot contain a repeat. The second cycle shows
    // that all three come round again and that the default line does not return.
    for (int cycle = 0; cycle < 2; ++cycle) {
        std::set<std::string> said;
        for (int i = 0; i < 3; ++i) {
            said.insert(Say(*pak));
        }
        EXPECT_EQ(said, (std::set<std::string>{"tagOne", "tagTwo", "tagThree"})) << "cycle " << cycle;
    }
    EXPECT_EQ(pak->GetPlayLength(), -1);
    // A record that does not exist gives no pack at all, whereas one that exists without lines
    // gives a silent pack.
    EXPECT_EQ(NpcDialogPak::Create("records/dialog/nobody.dbr"), nullptr);
}

TEST_F(DialogPakTest, AfterItsRoundTripsACharacterIsIrritatedUntilReset) {
    folder_.Write("records/dialog/grump.dbr", "dialogTextTag1,tagOne,\ndialogTextTag2,tagTwo,\n"
                                              "irritationDialogTextTag,tagGoAway,\nirritationRoundTrips,1,\n");
    auto pak = NpcDialogPak::Create("records/dialog/grump.dbr");
    ASSERT_NE(pak, nullptr);
    EXPECT_EQ(Say(*pak), "tagOne") << "without a default line, line 1 is the default";
    EXPECT_EQ(Say(*pak), "tagTwo");
    // One round trip is allowed: after tagOne and tagTwo the irritation line takes over, and it
    // stays until the reset.
    EXPECT_EQ(Say(*pak), "tagGoAway");
    EXPECT_TRUE(pak->IsIrritated());
    EXPECT_EQ(Say(*pak), "tagGoAway");
    pak->ResetIrritation();
    EXPECT_FALSE(pak->IsIrritated());
    // The reset does not start the pack afresh: the default tagOne has been said, so tagTwo comes
    // next.
    EXPECT_EQ(Say(*pak), "tagTwo");
}

TEST_F(DialogPakTest, ALoneLineIsTheDefaultAndASecondSayingShowsForItsWholeTime) {
    folder_.Write("records/dialog/mute.dbr", "dialogTextTag2,tagOnly,\n");
    auto pak = NpcDialogPak::Create("records/dialog/mute.dbr");
    ASSERT_NE(pak, nullptr);
    EXPECT_EQ(Say(*pak), "tagOnly");
    EXPECT_EQ(Say(*pak), "tagOnly") << "the second saying lasts 5000 ms again";
    folder_.Write("records/dialog/empty.dbr", "Class,Record,\n");
    auto silent = NpcDialogPak::Create("records/dialog/empty.dbr");
    ASSERT_NE(silent, nullptr);
    EXPECT_EQ(Say(*silent), "");
    EXPECT_TRUE(silent->GetText().empty());
}

TEST_F(DialogPakTest, AMerchantGreetsFromItsGroupsAndAlternatesWithinACycle) {
    folder_.Write("records/dialog/trader.dbr", "longDialogTextTag1,tagLongA,\nlongDialogTextTag3,tagLongB,\n"
                                               "goodbyeDialogTextTag5,tagBye,\nshortGreetingTimerTime,20,\n");
    auto pak = MerchantDialogPak::Create("records/dialog/trader.dbr");
    ASSERT_NE(pak, nullptr);
    // Slots follow the numbers in the record's keys: the line of key 3 is in slot 3, and the gap
    // at 2 stays null.
    EXPECT_EQ(pak->GetSlot(3)->GetTextTag(), "tagLongB");
    EXPECT_EQ(pak->GetSlot(2), nullptr);
    pak->SetKind(MerchantDialogPak::kGreeting);
    // Elements in braces are evaluated from left to right, so these are two sayings in turn. A set
    // of two means neither line was repeated.
    std::set<std::string> first{Say(*pak), Say(*pak)};
    EXPECT_EQ(first, (std::set<std::string>{"tagLongA", "tagLongB"})) << "no greeting: a long greeting";
    std::set<std::string> second{Say(*pak), Say(*pak)};
    EXPECT_EQ(second, first);
    pak->SetKind(MerchantDialogPak::kShortGreeting);
    EXPECT_EQ(Say(*pak), "") << "an empty group says nothing";
    pak->SetKind(MerchantDialogPak::kGoodbye);
    EXPECT_EQ(Say(*pak), "tagBye");
    EXPECT_EQ(pak->GetPlayLength(), 0);
    EXPECT_FALSE(pak->IsIrritated());
}

} // namespace
} // namespace GAME

#include "Game/Characters/Npc.h"
#include "Tests/Game/Quests/QuestKinds.h"

namespace GAME {
namespace {

TEST_F(DialogPakTest, ANonPlayerCharacterSpeaksThroughThePackOfItsRecordOrOfAQuest) {
    folder_.Write("records/dialog/elder.dbr", "defaultDialogTextTag,tagHello,\n");
    folder_.Write("records/dialog/later.dbr", "defaultDialogTextTag,tagLater,\ndialogTextTag1,tagMore,\n");
    folder_.Write(kElder, "Class,Npc,\ndialogPak,records/dialog/elder.dbr,\n");
    auto* elder = Track(ObjectManager::Instance().CreateObjectFromFile<Npc>(kElder));
    ASSERT_NE(elder, nullptr);
    elder->InitialUpdate();
    auto* pak = dynamic_cast<NpcDialogPak*>(elder->GetDialogPak());
    ASSERT_NE(pak, nullptr);
    EXPECT_EQ(pak->GetCurrentDialog()->GetTextTag(), "tagHello");
    EXPECT_TRUE(elder->CanBeLooted()) << "a character with something to say can be talked to";
    // The last argument leaves out the primary line: tagLater is marked as played and tagMore is
    // heard first.
    elder->SetDialogPak("records/dialog/later.dbr", nullptr, true);
    // The pointer is fetched again because the character now has another pack.
    pak = dynamic_cast<NpcDialogPak*>(elder->GetDialogPak());
    ASSERT_NE(pak, nullptr);
    EXPECT_TRUE(pak->GetCurrentDialog()->WasPlayed()) << "without its primary line the pack goes on to the others";
    EXPECT_EQ(Say(*pak), "tagMore");
    // A pack that cannot be found clears the old one instead of leaving it in place.
    elder->SetDialogPak("records/dialog/none.dbr", nullptr, false);
    EXPECT_EQ(elder->GetDialogPak(), nullptr);
}

TEST_F(DialogPakTest, ACharacterRemembersItsQuestActionByIdSoThatAResetLeavesNothingDangling) {
    folder_.Write(kElder, "Class,Npc,\n");
    auto* elder = Track(ObjectManager::Instance().CreateObjectFromFile<Npc>(kElder));
    ASSERT_NE(elder, nullptr);
    Quest* quest = Load("quests/talk.qst",
                        Testing::QuestText("Talk", {{"", {Testing::TriggerText({}, {Testing::GiveMoney(1)})}}}));
    ASSERT_NE(quest, nullptr);
    TriggerAction* action = quest->GetStep(0)->GetTrigger(0)->GetAction(0);
    // The pack does not exist, but the action is remembered all the same; the two are kept apart.
    elder->SetDialogPak("records/dialog/none.dbr", action, false);
    EXPECT_EQ(elder->GetDialogAction(), action);
    Quests().Reset();
    EXPECT_EQ(elder->GetDialogAction(), nullptr);
}

} // namespace
} // namespace GAME

#include "Game/Characters/NpcMerchant.h"

namespace GAME {
namespace {

TEST_F(DialogPakTest, AMerchantSpeaksThroughAMerchantPackAndPicksItsGroups) {
    folder_.Write("records/dialog/trader.dbr", "longDialogTextTag1,tagLong,\ngoodbyeDialogTextTag1,tagBye,\n");
    folder_.Write("records/creature/npc/trader.dbr", "Class,NpcMerchant,\ndialogPak,records/dialog/trader.dbr,\n");
    auto* trader =
        Track(ObjectManager::Instance().CreateObjectFromFile<NpcMerchant>("records/creature/npc/trader.dbr"));
    ASSERT_NE(trader, nullptr);
    trader->InitialUpdate();
    auto* pak = dynamic_cast<MerchantDialogPak*>(trader->GetDialogPak());
    ASSERT_NE(pak, nullptr);
    // Choosing a group works on the pack the trader already has, so the pointer taken above serves
    // for both sayings.
    trader->SelectGoodbye();
    EXPECT_EQ(Say(*pak), "tagBye");
    trader->SelectLongGreeting();
    EXPECT_EQ(Say(*pak), "tagLong");
}

} // namespace
} // namespace GAME
