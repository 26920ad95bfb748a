// The quest book, the pause menu, the speech bubble and the actor description in the sample
// skin, loaded from the records the content builder wrote, at a 4:3 and a 16:9 screen, and saved
// as pictures. The elder's quest is under way: the journal holds its entry and the valley's map
// its marker with the first objective.
#include "Tests/Main/Widgets/WidgetFixture.h"

#include "Engine/Core/EventManager.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/TableDepot.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Characters/Monster.h"
#include "Game/Characters/Npc.h"
#include "Game/Quests/DialogPak.h"
#include "Game/Quests/Quest.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Rules/GameEngine.h"
#include "Main/Hud/UIActorDescription.h"
#include "Main/Hud/UIDialogWindow.h"
#include "Main/Hud/UIWindowExit.h"
#include "Main/Hud/UIWindowQuest.h"
#include "Tests/Play/SampleGame.h"
#include "Tests/Support/BuiltData.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace GAME {
namespace {

using Testing::kQuestFile;
using Testing::Pixel;

class HudSkin : public Testing::BuiltSkinScreen {
protected:
    void SetUp() override {
        BuiltSkinScreen::SetUp();
        rules_ = CreateGameEngine();
    }
    void TearDown() override {
        QuestRepository::Get().Reset();
        QuestRepository::Get().SetConversationActive(false);
        DestroyGameEngine();
        BuiltSkinScreen::TearDown();
    }
    Pixel ColourAt(Vec2 point) const { return At(static_cast<int>(point.x), static_cast<int>(point.y)); }
    void Backdrop() {
        canvas_->SetClearColor({0.18f, 0.24f, 0.2f, 1.0f}); // a grassy backdrop standing for the world
        canvas_->Clear(ClearFlags::kColor);
    }

    GameEngine* rules_ = nullptr;
};

TEST_P(HudSkin, TheQuestBookWithTheEldersQuestUnderWay) {
    UIWindowQuest book;
    book.LoadFromRecord("Records/InGameUI/QuestWindow/QuestWindow.dbr");
    // The quest as the repository holds it once started, and the journal and marker updates its
    // first step sends.
    Quest* quest = QuestRepository::Get().LoadQuestFile(kQuestFile);
    ASSERT_NE(quest, nullptr);
    quest->SetStarted();
    GameEvent_UpdateJournal journal;
    journal.questId = quest->GetQuestId();
    journal.region = 1;
    journal.locationTag = "tagQuestRegionValley";
    journal.titleTag = "tagQuestElderFang";
    journal.fullTextTag = "tagQuestElderFangHunt";
    journal.rewardGold = 100;
    journal.rewardExperience = 50;
    journal.playSound = true;
    EventManager::Instance()->SendEvent(journal, "GameEvent_UpdateJournal");
    GameEvent_UpdateMapMarker marker;
    marker.questId = quest->GetQuestId();
    marker.text1 = "tagQuestElderFangHunt";
    marker.text2 = "tagQuestElderFangHunt";
    marker.values = {0, 1, 1};
    EventManager::Instance()->SendEvent(marker, "GameEvent_UpdateMapMarker");

    book.SetOpen(true);
    book.Update(33);
    book.Update(33);
    Backdrop();
    book.Render(*canvas_, {0, 0}, Scale(), 1.0f);
    canvas_->Flush(false);
    Screenshot(Sized("hud_quest_book"));
    EXPECT_EQ(Testing::GLContext::GLError(), 0u);

    UIQuestMapMarker* shown = book.GetQuestMap(0).FindMarkerForQuest(quest->GetQuestId());
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->IsVisible());
    EXPECT_EQ(book.GetSelectedMarker(), shown); // the update selected it
    EXPECT_EQ(book.GetSummaryTab().GetLineBoxes().size(), 1u);
    EXPECT_TRUE(book.GetJournalTree(0).HasEntries());
    // The book lies on the screen whole.
    const Vec2 o = book.ContentOrigin({0, 0});
    const float s = book.ContentScale(Scale());
    EXPECT_GE(o.x, -0.5f);
    EXPECT_GE(o.y, -0.5f);
    EXPECT_LE(o.x + 1000.0f * s, static_cast<float>(GetParam().first) + 0.5f);
    EXPECT_LE(o.y + 700.0f * s, static_cast<float>(GetParam().second) + 0.5f);
}

TEST_P(HudSkin, ThePauseMenu) {
    UIWindowExit menu;
    menu.LoadFromRecord("Records/InGameUI/ExitWindow/ExitWindow.dbr");
    menu.SetOpen(true);
    Backdrop();
    menu.Render(*canvas_, {0, 0}, Scale(), 1.0f);
    canvas_->Flush(false);
    Screenshot(Sized("hud_exit_window"));
    EXPECT_EQ(Testing::GLContext::GLError(), 0u);
    // What is drawn is where it is touched: a press on the save button's middle clicks it.
    const Rect save = menu.GetSaveButton().UIButton::GetRect();
    const float m = menu.ContentScale(Scale());
    const Vec2 o = menu.ContentOrigin({0, 0});
    const Vec2 middle{o.x + (save.x + save.width / 2) * m, o.y + (save.y + save.height / 2) * m};
    InputDevice::PointerEvent press;
    press.kind = PointerKind::kPress;
    press.x = middle.x;
    press.y = middle.y;
    menu.HandlePointerEvent(press, {0, 0}, nullptr, Scale());
    InputDevice::PointerEvent release = press;
    release.kind = PointerKind::kRelease;
    menu.HandlePointerEvent(release, {0, 0}, nullptr, Scale());
    ASSERT_EQ(rules_->GetMessageQueue().GetCount(), 1u); // the notice of the save (it fails here)
    EXPECT_EQ(rules_->GetMessageQueue().GetFirst().type, UIWindowExit::kSavedNoticeType);
}

TEST_P(HudSkin, TheSpeechBubbleAndTheActorDescription) {
    auto* wolf = ObjectManager::Instance().CreateObjectFromFile<Monster>("Records/Quests/ElderFang/Wolf.dbr");
    ASSERT_NE(wolf, nullptr);
    UIActorDescription box;
    box.LoadBackgroundColor(UIActorDescription::kBackgroundRecord);
    box.SetTarget(wolf->GetObjectId());
    box.SetNameOnly(false);

    auto elder = NpcDialogPak::Create("Records/Quests/ElderFang/ElderDialog.dbr");
    ASSERT_NE(elder, nullptr);
    // The elder speaks; he stands at the middle of the screen (the test puts the anchor there, as
    // the projection of his head would).
    auto* speaker = ObjectManager::Instance().CreateObjectFromFile<Npc>("Records/Quests/ElderFang/Elder.dbr");
    ASSERT_NE(speaker, nullptr);
    UIDialogWindow bubble(speaker->GetObjectId(), 2, elder.get(), nullptr);
    bubble.LoadFromRecord("Records/InGameUI/DialogWindow/NpcDialogWindow.dbr");
    bubble.Start();
    const Vec2 head{static_cast<float>(GetParam().first) / 2.0f, static_cast<float>(GetParam().second) * 0.6f};
    bubble.SetAnchor(head);
    for (int i = 0; i < 40; ++i) {
        bubble.Update(100); // four seconds of the reveal
    }

    Backdrop();
    const Vec2 s = Scale();
    box.Render(*canvas_, {static_cast<float>(GetParam().first) / 2.0f, 70.0f * s.y}, s);
    bubble.Render(*canvas_, {0, 0}, {s.y, s.y}, 1.0f);
    canvas_->Flush(false);
    Screenshot(Sized("hud_bubble_and_description"));
    EXPECT_EQ(Testing::GLContext::GLError(), 0u);

    // The box names the wolf at full opacity, centred on the top of the screen.
    EXPECT_NE(box.GetNameBox().GetText().find(UIActorDescription::NameText(*wolf)), std::wstring::npos);
    EXPECT_EQ(box.CurrentAlpha(), 1.0f);
    const Pixel centre = ColourAt({static_cast<float>(GetParam().first) / 2.0f, 70.0f * s.y + 4.0f});
    EXPECT_NE(centre, (Pixel{46, 61, 51, 255})) << "the name panel covers the backdrop";
    // The bubble stands centred above the speaker's head.
    const Rect bubbleRect = bubble.BubbleRect({0, 0}, {s.y, s.y});
    EXPECT_NEAR(bubbleRect.x + bubbleRect.width / 2, head.x, 1.0f);
    EXPECT_NEAR(bubbleRect.y + bubbleRect.height, head.y, 1.0f);
    EXPECT_TRUE(bubble.IsShown());

    // A speaker high on the screen pushes its bubble against the top margin, over the name plate;
    // told where the plate is, the bubble goes below it, still centred on the speaker.
    const Vec2 plateAt{static_cast<float>(GetParam().first) / 2.0f, 70.0f * s.y};
    const Rect plate = box.GetScreenRect(plateAt, s);
    ASSERT_GT(plate.width, 0.0f);
    ASSERT_GT(plate.height, 0.0f);
    const Vec2 high{head.x + 40.0f * s.y, 90.0f * s.y};
    bubble.SetAnchor(high);
    const Rect pressed = bubble.BubbleRect({0, 0}, {s.y, s.y});
    EXPECT_NEAR(pressed.y, UIDialogWindow::kTopMargin * s.y, 1.0f) << "no higher than the top margin";
    EXPECT_LT(pressed.y, plate.y + plate.height) << "which alone leaves the plate covered";
    bubble.SetKeepClear(plate);
    const Rect clear = bubble.BubbleRect({0, 0}, {s.y, s.y});
    EXPECT_GE(clear.y, plate.y + plate.height);
    EXPECT_NEAR(clear.x + clear.width / 2, high.x, 1.0f);
    Backdrop();
    box.Render(*canvas_, plateAt, s);
    bubble.Render(*canvas_, {0, 0}, {s.y, s.y}, 1.0f);
    canvas_->Flush(false);
    Screenshot(Sized("hud_bubble_below_plate"));
    // A bubble off to the side of the plate keeps its place.
    bubble.SetAnchor({plate.x + plate.width + clear.width, high.y});
    EXPECT_NEAR(bubble.BubbleRect({0, 0}, {s.y, s.y}).y, UIDialogWindow::kTopMargin * s.y, 1.0f);
    bubble.Finish();
    ObjectManager::Instance().DestroyObject(wolf, __FILE__, __LINE__);
    ObjectManager::Instance().DestroyObject(speaker, __FILE__, __LINE__);
}

INSTANTIATE_TEST_SUITE_P(Screens, HudSkin, ::testing::Values(std::pair{1024, 768}, std::pair{1920, 1080}));

} // namespace
} // namespace GAME
