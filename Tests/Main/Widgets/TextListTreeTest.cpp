// The quest journal's tree and its bullet points on a 4:3 and a 16:9 screen: entries filed under
// their quest from journal updates, rewards and unsolvable notices, expanding by the button and
// selecting by the title where the title is drawn.
#include "WidgetFixture.h"

#include "Engine/Core/EventManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Main/Hud/UIQuestBulletPoint.h"
#include "Main/Hud/UITextListTree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <utility>
#include <vector>

namespace GAME {
namespace {

constexpr const char* kStyle = "Records/UI/FontStyles/Journal.dbr";

std::filesystem::path BuiltTexts() {
    const char* binary = std::getenv("OSKAVARDEN_TEST_BINARY_DIR");
    return std::filesystem::path(binary != nullptr ? binary : OSKA_TEST_BINARY_DIR) / "data" / "Text";
}

InputDevice::PointerEvent Touch(int32_t kind, float x, float y) {
    InputDevice::PointerEvent event;
    event.kind = kind;
    event.x = x;
    event.y = y;
    return event;
}

GameEvent_UpdateJournal Update(uint32_t id, const std::string& quest, const std::string& title, bool complete = false) {
    GameEvent_UpdateJournal update;
    update.questId = UniqueId(id, 0, 0, 0);
    update.locationTag = quest;
    update.titleTag = title;
    update.fullTextTag = title + "Text";
    update.rewardGold = 50;
    update.doComplete = complete;
    update.playSound = true;
    return update;
}

/// Counts the tree's notices to the quest window.
struct Notices : EventHandlerInterface {
    void HandleEvent(const GameEvent& event) override {
        heard.push_back(static_cast<const GameEvent_UpdatedQuestUI&>(event).flags);
    }
    void SendEvent(const GameEvent& /*event*/) override {}
    const char* GetOwnerTypeName() const override { return "Notices"; }
    std::vector<std::array<bool, 4>> heard;
};

class Journal : public Testing::WidgetScreen, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    Journal() : WidgetScreen(GetParam().first, GetParam().second) {}
    void SetUp() override {
        WidgetScreen::SetUp();
        folder_.Write("ingameui/quest/checked.tex", Testing::SolidDds(14, 14, {0, 200, 0, 255}));
        folder_.Write("ingameui/quest/unchecked.tex", Testing::SolidDds(14, 14, {200, 0, 0, 255}));
        AddRecord(kStyle, Record().Int("fontSize", 16));
        AddRecord("Records/UI/Expand.dbr", Record().Text("bitmapNameUp", Texture("plus", 16, 16, {0, 0, 200, 255})));
        AddRecord("Records/UI/Title.dbr", Record().Text("style", kStyle).Bool("useTextBox", true));
        AddRecord("Records/UI/Tree.dbr", Record()
                                             .Text("expandCollapseButton", "Records/UI/Expand.dbr")
                                             .Text("sampleTextButton", "Records/UI/Title.dbr")
                                             .Text("activeTextStyle", kStyle)
                                             .Text("inactiveTextStyle", kStyle)
                                             .Int("childNodeIndentSize", 20)
                                             .Int("positionX", 10)
                                             .Int("positionY", 20));
        OpenRecords();
        // The game's own texts, so that labels are as short as their tags make them.
        ASSERT_TRUE(folder_.AddSource(BuiltTexts(), true));
        LocalizationManager::Instance().Load("English");
        EventManager::Instance()->RegisterEventHandler("GameEvent_UpdatedQuestUI", &notices_);
        tree_.LoadFromRecord("Records/UI/Tree.dbr");
    }
    void TearDown() override {
        EventManager::Instance()->UnregisterEventHandler("GameEvent_UpdatedQuestUI", &notices_);
        LocalizationManager::DestroyInstance();
        WidgetScreen::TearDown();
    }
    /// Draws and updates the tree as its window does each frame.
    void Frame() {
        tree_.Update(33);
        tree_.Render(*canvas_, {0, 0}, Scale(), 1.0f);
    }
    bool Press(float x, float y, UIWidget** hit = nullptr) {
        const bool taken = tree_.HandlePointerEvent(Touch(PointerKind::kPress, x, y), {0, 0}, hit, Scale());
        tree_.HandlePointerEvent(Touch(PointerKind::kRelease, x, y), {0, 0}, nullptr, Scale());
        return taken;
    }

    Notices notices_;
    UITextListTree tree_;
};

TEST_P(Journal, UpdatesFileEntriesUnderTheirQuestAndSelectTheLatest) {
    tree_.AddEntry(Update(1, "tagQuestWolves", "tagWolvesFound"));
    ASSERT_TRUE(tree_.HasEntries());
    ASSERT_EQ(tree_.GetNodes().size(), 1u);
    UITextTreeNode& quest = *tree_.GetNodes()[0];
    EXPECT_FALSE(quest.IsExpanded());
    ASSERT_EQ(quest.GetNodes().size(), 1u);
    EXPECT_EQ(tree_.GetSelectedNode(), quest.GetNodes()[0].get());
    EXPECT_TRUE(tree_.TakeSelectionChanged());
    EXPECT_FALSE(tree_.TakeSelectionChanged());

    tree_.AddEntry(Update(2, "tagQuestWolves", "tagWolvesSlain"));
    tree_.AddEntry(Update(1, "tagQuestWolves", "tagWolvesFound", true)); // the same entry, now done
    EXPECT_EQ(quest.GetNodes().size(), 2u);
    EXPECT_TRUE(quest.GetNodes()[0]->GetEntry().IsChecked());
    EXPECT_EQ(tree_.GetSelectedNode(), quest.GetNodes()[0].get());
    EXPECT_EQ(notices_.heard, (std::vector<std::array<bool, 4>>(3, {true, false, true, false})));
    // The promised gold is the entry's line until a reward arrives.
    EXPECT_EQ(tree_.GetSelectedLines().size(), 1u);
    EXPECT_FALSE(tree_.SelectedHasAppendedLines());

    GameEvent_Reward reward;
    reward.locationTag = "tagQuestWolves";
    reward.titleTag = "tagWolvesSlain";
    reward.text = L"50 gold received";
    tree_.AppendLine(reward);
    EXPECT_EQ(tree_.GetSelectedNode(), quest.GetNodes()[1].get());
    EXPECT_TRUE(tree_.SelectedHasAppendedLines());
    EXPECT_EQ(tree_.GetSelectedLines(), (std::vector<std::wstring>{L"50 gold received"}));
    reward.locationTag = "tagNoSuchQuest";
    tree_.AppendLine(reward); // nothing to append to
    EXPECT_EQ(quest.GetNodes()[1]->GetEntry().GetRewardLines().size(), 1u);

    tree_.MarkUnsolvable(UniqueId(2, 0, 0, 0), "tagQuestUnsolvable");
    EXPECT_EQ(quest.GetNodes()[1]->GetEntry().GetTextTag(), "tagQuestUnsolvable");
    EXPECT_TRUE(tree_.GetSelectedLines().empty());

    tree_.Clear();
    Frame();
    EXPECT_EQ(tree_.GetSelectedNode(), nullptr);
    EXPECT_FALSE(tree_.HasEntries());
    EXPECT_EQ(tree_.GetRect(), (Rect{10, 20, 0, 0}));
}

TEST_P(Journal, TitlesAreSelectedWhereTheyAreDrawn) {
    tree_.AddEntry(Update(1, "tagQuestWolves", "tagWolvesFound"));
    tree_.AddEntry(Update(2, "tagQuestWolves", "tagWolvesSlain"));
    tree_.TakeSelectionChanged();
    Frame();
    const Vec2 s = Scale();
    const float x = std::trunc(10 * s.x);
    const float y = std::trunc(20 * s.y);
    UITextTreeNode& quest = *tree_.GetNodes()[0];
    const float rowHeight = std::trunc((quest.GetTextButton().GetTextRect().height + 2) * s.y);
    // A title's label is centred on the row's point and drawn with the second scale factor.
    const Rect label = quest.GetTextButton().GetHitRect();
    const float labelMiddle = (label.x + label.width / 2) * s.y;

    // The quest's title lies past its expand button; a press on it is taken but selects nothing.
    EXPECT_TRUE(Press(x + 16 * s.x + labelMiddle, y + 2));
    EXPECT_FALSE(tree_.TakeSelectionChanged());

    // The expand button starts the row, centred on its middle line: a press opens the quest,
    // another closes it.
    UIWidget* hit = nullptr;
    EXPECT_FALSE(Press(x + 2, y + 2, &hit));
    EXPECT_EQ(hit, &quest.GetExpandButton());
    EXPECT_TRUE(quest.IsExpanded());
    Frame();
    const Rect extent = tree_.GetRect();
    EXPECT_EQ(extent.width, 20); // the button columns only, out to the entries' indent
    EXPECT_GT(extent.height, 2 * (quest.GetTextButton().GetTextRect().height + 2));

    // The second entry's title sits past the indent and its check box, as drawn: the check box
    // is drawn at the indent, on the row's middle line, and the title's middle right of it.
    const float entryX = x + 20 + (14 + 3) * s.x;
    const float entryY = y + 2 * rowHeight;
    const float entryMiddle = std::trunc(entryY + quest.GetTextButton().GetTextRect().height / 2 * s.y);
    EXPECT_EQ(At(static_cast<int>(x + 20 + 2), static_cast<int>(entryMiddle)), (Testing::Pixel{200, 0, 0, 255}));
    EXPECT_TRUE(Press(entryX + labelMiddle, entryY + 1, nullptr)); // no hit slot given
    EXPECT_EQ(tree_.GetSelectedNode(), quest.GetNodes()[1].get());
    EXPECT_TRUE(tree_.TakeSelectionChanged());
    EXPECT_FALSE(Press(entryX + labelMiddle, entryY + 2 * rowHeight)); // below the last row
    EXPECT_FALSE(tree_.TakeSelectionChanged());

    EXPECT_FALSE(Press(x + 2, y + 2));
    EXPECT_FALSE(quest.IsExpanded());
    EXPECT_FALSE(Press(entryX + labelMiddle, entryY + 1)); // closed entries take nothing
}

TEST(QuestBulletPoint, RewardLinesFollowTheAmountsUntilRewardsAreReceived) {
    UIQuestBulletPoint item("tagTitle", "tagText", "tagSword", 0, 0, 0, 0);
    EXPECT_EQ(item.GetRewardLines().size(), 1u);
    UIQuestBulletPoint amounts("tagTitle", "", "", 500, 1200, 1, 2);
    const std::vector<std::wstring> lines = amounts.GetRewardLines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].substr(0, 4), L"500 ");
    EXPECT_EQ(lines[1].substr(0, 5), L"1200 ");
    amounts.AddReceivedReward(L"got it");
    EXPECT_TRUE(amounts.HasReceivedRewards());
    EXPECT_EQ(amounts.GetRewardLines(), (std::vector<std::wstring>{L"got it"}));
    amounts = amounts; // self-assignment keeps both lists
    EXPECT_TRUE(amounts.HasReceivedRewards());
    amounts.ClearRewardLines();
    EXPECT_TRUE(amounts.GetRewardLines().empty());
    const std::wstring title = amounts.GetTitleText();
    amounts.SetTitleTag("");
    EXPECT_EQ(amounts.GetTitleText(), title);
    EXPECT_TRUE(item.HasSameTags(UIQuestBulletPoint("tagTitle", "tagText", "", 1, 0, 0, 0)));
    EXPECT_FALSE(item.HasSameTags(amounts));
}

INSTANTIATE_TEST_SUITE_P(Screens, Journal, ::testing::Values(std::pair{1024, 768}, std::pair{1920, 1080}));

} // namespace
} // namespace GAME
