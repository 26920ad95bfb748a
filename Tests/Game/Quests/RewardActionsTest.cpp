/*
 * Fires quest reward actions one quest at a time and checks what they change on the hero, what
 * they announce and whether they repeat on replay. The fixture's builders produce action text;
 * Fire wraps it in a one-step quest whose trigger has no conditions and updates that trigger
 * directly. Quests are reset on each Fire, but the hero carries his money, tokens and items from
 * one to the next, so amounts are compared with a value read beforehand.
 */
#include "Game/Quests/RewardActions.h"
#include "Engine/Sound/SoundManager.h"
#include "Game/Items/Inventory.h"
#include "Game/Items/Item.h"
#include "Game/Quests/Trigger.h"
#include "Tests/Game/Quests/QuestKinds.h"

namespace GAME {
namespace {

using Testing::EventLog;
using Testing::KindText;
using Testing::QuestText;
using Testing::StreamText;
using Testing::TriggerText;

class RewardActionsTest : public Testing::QuestTest {
protected:
    static constexpr const char* kRing = "records/items/ring.dbr";

    /// Fires a quest's one trigger holding the actions, for the target.
    Trigger& Fire(const std::vector<KindText>& actions, uint32_t target = 0) {
        // Each call loads under the same file name, so the old quest is dropped first and a
        // returned Trigger is good until the next Fire. The target must be set before Update,
        // which runs the actions at once.
        Quests().Reset();
        Quest* quest = Load("quests/reward.qst", QuestText("Reward", {{"", {TriggerText({}, actions)}}}));
        EXPECT_NE(quest, nullptr);
        Trigger& trigger = *quest->GetStep(0)->GetTrigger(0);
        trigger.SetTarget(target);
        trigger.Update(false);
        return trigger;
    }
    // Writes the amount times 1, 2 and 3: an amount of 2 becomes 2, 4, 6 in stem[0] to stem[2].
    // The lambda copies the pointers, not the text, so pass string literals.
    static KindText Tiers(const char* className, const char* stem, int32_t amount, const char* extra = nullptr) {
        return {className, [=](StreamText& t) {
                    for (int i = 0; i < 3; ++i) {
                        t.Int(std::string(stem) + "[" + std::to_string(i) + "]", amount * (i + 1));
                    }
                    if (extra != nullptr) {
                        t.Str("skill", extra);
                    }
                    t.Int("region", 0).Str("locationTag", "").Str("titleTag", "");
                }};
    }
    // All three entries name the same record, so the item does not depend on which one is picked.
    // Both tags are set, so a nonzero region gives a banner and a filed reward.
    static KindText GiveItem(const std::string& record, int32_t region) {
        return {"Action_GiveItem", [=](StreamText& t) {
                    t.Str("item[0]", record).Str("item[1]", record).Str("item[2]", record);
                    t.Int("region", region).Str("locationTag", "tagLoc").Str("titleTag", "tagTitle");
                }};
    }
};

// Every action kind of the catalogue by its class name, with what it changes in the world.
TEST_F(RewardActionsTest, EveryRewardAndTokenActionChangesTheWorldAsNamed) {
    struct Case {
        KindText action;
        std::function<int64_t()> measure;
        int64_t change;
    };
    folder_.Write(kRing, "Class,ArmorJewelry_Ring,\n");
    // Order matters, since the cases share one hero: "Oath" must be bestowed before it is removed,
    // and the ring given before it is taken. The bool checks become 0 or 1, so giving measures 1
    // and removing -1. Tiered actions are expected to give their first amount, 2 out of 2, 4, 6.
    const std::vector<Case> cases = {
        {Testing::GiveMoney(25), [&] { return hero_->GetMoney(); }, 25},
        {Tiers("Action_GiveAttributePoints", "attributeAmount", 2), [&] { return hero_->GetAttributePoints(); }, 2},
        {Tiers("Action_GiveSkillPoints", "skillAmount", 3), [&] { return hero_->GetSkillPoints(); }, 3},
        {Testing::GiveExp(40), [&] { return static_cast<int64_t>(hero_->GetExperience()); }, 40},
        {GiveItem(kRing, 0), [&] { return static_cast<int64_t>(hero_->HasItem(kRing)); }, 1},
        {Testing::Bestow("Oath"), [&] { return static_cast<int64_t>(hero_->HasTriggerToken("Oath")); }, 1},
        {Testing::RemoveToken("Oath"), [&] { return static_cast<int64_t>(hero_->HasTriggerToken("Oath")); }, -1},
        {{"Action_RemoveItemFromInventory", [&](StreamText& t) { t.Str("itemName", kRing); }},
         [&] { return static_cast<int64_t>(hero_->HasItem(kRing)); },
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action.className);
        const int64_t before = c.measure();
        Trigger& trigger = Fire({c.action});
        ASSERT_EQ(trigger.GetActionCount(), 1);
        EXPECT_EQ(trigger.GetAction(0)->GetTypeName(), c.action.className);
        hero_->Update(0);
        EXPECT_EQ(c.measure() - before, c.change);
    }
}

TEST_F(RewardActionsTest, AnAmountIsAnnouncedOnlyWithARegionAndFiledOnlyWithBothTags) {
    EventLog<GameEvent_ShowTextBanner> banners("GameEvent_ShowTextBanner");
    EventLog<GameEvent_Reward> rewards("GameEvent_Reward");
    int32_t gold = hero_->GetMoney();
    // The three calls build up the rule: region 0 pays silently, region 2 adds a banner, and
    // region 2 with both tags also files a reward.
    Fire({Testing::GiveMoney(10, 0)});
    EXPECT_EQ(hero_->GetMoney(), gold + 10);
    EXPECT_TRUE(banners.events.empty());
    Fire({Testing::GiveMoney(10, 2)});
    ASSERT_EQ(banners.events.size(), 1u);
    EXPECT_EQ(banners.events[0].text.substr(0, 3), L"10 ") << "the amount, then the gold tag's text";
    EXPECT_TRUE(rewards.events.empty()) << "no title tag: a banner only";
    Trigger& filed = Fire({Testing::GiveMoney(10, 2, "tagLoc", "tagTitle")});
    ASSERT_EQ(rewards.events.size(), 1u);
    EXPECT_EQ(rewards.events[0].region, 2);
    EXPECT_EQ(rewards.events[0].titleTag, "tagTitle");
    EXPECT_EQ(rewards.events[0].questId, Quest::IdOfFileName("quests/reward.qst"));
    EXPECT_EQ(Quests().GetRewards().size(), 1u) << "the repository files what was announced";
    (void)filed;
}

TEST_F(RewardActionsTest, ARewardEarnedByAMonsterOrPetGoesToTheLocalPlayer) {
    Monster* wolf = SpawnWolf();
    ASSERT_NE(wolf, nullptr);
    const int32_t gold = hero_->GetMoney();
    const int32_t wolfGold = wolf->GetMoney();
    Fire({Testing::GiveMoney(15), Testing::GiveExp(5)}, wolf->GetObjectId());
    EXPECT_EQ(hero_->GetMoney(), gold + 15);
    EXPECT_EQ(wolf->GetMoney(), wolfGold);
}

TEST_F(RewardActionsTest, AnItemThatCannotBeMadeIsNeitherGivenNorAnnounced) {
    EventLog<GameEvent_ShowTextBanner> banners("GameEvent_ShowTextBanner");
    folder_.Write("records/loot/empty.dbr", "Class,LootItemTable_FixedWeight,\n");
    // One record is a loot table without entries, the other is never written. Region 2 would
    // announce a success, as the ring with the same region shows afterwards.
    Fire({GiveItem("records/loot/empty.dbr", 2)});
    Fire({GiveItem("records/items/nothing.dbr", 2)});
    EXPECT_TRUE(banners.events.empty());
    EXPECT_TRUE(Quests().GetRewards().empty());
    folder_.Write(kRing, "Class,ArmorJewelry_Ring,\n");
    Fire({GiveItem(kRing, 2)});
    EXPECT_TRUE(hero_->HasItem(kRing));
    EXPECT_EQ(banners.events.size(), 1u);
    EXPECT_EQ(Quests().GetRewards().size(), 1u);
}

TEST_F(RewardActionsTest, AnItemGivenWithoutRegionLeavesTheSoundsFreeAfterwards) {
    SoundManager* before = GetSoundManager();
    SoundManager sounds(nullptr);
    SetSoundManager(&sounds);
    folder_.Write(kRing, "Class,ArmorJewelry_Ring,\n");
    Fire({GiveItem(kRing, 0)});
    EXPECT_TRUE(hero_->HasItem(kRing));
    EXPECT_FALSE(sounds.IsSuppressing2DSounds());
    EXPECT_FALSE(sounds.IsSuppressing3DSounds());
    // Must run before sounds goes out of scope, or the global pointer would outlive it. Keep the
    // checks above as EXPECT: a failing ASSERT would return early and skip this line.
    SetSoundManager(before);
}

TEST_F(RewardActionsTest, SkillPointsOfZeroGiveAndShowNothing) {
    EventLog<GameEvent_PlayerSkillUp> skillUps("GameEvent_PlayerSkillUp");
    const int32_t points = hero_->GetSkillPoints();
    // 0 times 1, 2 and 3 stays 0 in every tier. The call with 1 below shows that the log does
    // catch the event.
    Fire({Tiers("Action_GiveSkillPoints", "skillAmount", 0)});
    EXPECT_EQ(hero_->GetSkillPoints(), points);
    EXPECT_TRUE(skillUps.events.empty());
    Fire({Tiers("Action_GiveSkillPoints", "skillAmount", 1)});
    EXPECT_EQ(skillUps.events.size(), 1u);
}

TEST_F(RewardActionsTest, ReplayAndConversationAnswersFollowTheCatalogue) {
    Trigger& trigger = Fire({Testing::GiveMoney(1), Testing::Bestow("t"), Testing::GiveExp(1)});
    EXPECT_TRUE(trigger.GetAction(0)->IsDeferredDuringConversation());
    EXPECT_FALSE(trigger.GetAction(1)->IsDeferredDuringConversation());
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(trigger.GetAction(i)->IsReplayedOnLoad());
    }
    // The description lists all three tier amounts, 1, 2 and 3 for GiveMoney(1).
    EXPECT_EQ(trigger.GetAction(0)->BuildDescription(), "Give Player {B1,2,3} gold");
    EXPECT_EQ(trigger.GetAction(1)->BuildDescription(), "Give Token {Rt}");
    // Read after Fire has already paid once, so a second payment by ReplayActions would show.
    const int32_t gold = hero_->GetMoney();
    trigger.ReplayActions(hero_->GetObjectId());
    EXPECT_EQ(hero_->GetMoney(), gold) << "rewards are never paid again on loading";
}

} // namespace
} // namespace GAME
