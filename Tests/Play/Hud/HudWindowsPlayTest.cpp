// The HUD's windows in the real program, played by touch on the sample valley: the hero is sent
// to the elder with the attack button and the elder's line rises into a speech bubble over him;
// walking away fades it, and the quest news it held back comes as a notice pointing at the quest
// book; a tap on the notice opens the book on the elder's quest; the back key closes it and then
// opens the pause menu, whose Save hands a carried item back to the hero, saves and says so, and
// whose Exit asks, saves and leaves for the menus. Pictures of each at 4:3 and 16:9.
#include "Tests/Play/Hud/HudPlay.h"

#include "Engine/Text/LocalizationManager.h"
#include "Game/Characters/Npc.h"
#include "Game/Items/EquipmentCtrl.h"
#include "Game/Quests/DialogPak.h"
#include "Game/Quests/QuestRepository.h"
#include "Main/Hud/UIDialogManager.h"
#include "Main/Hud/UIDialogWindow.h"
#include "Main/Hud/UINotificationManager.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Hud/UIQuestMap.h"
#include "Main/Hud/UIWindowExit.h"
#include "Main/Hud/UIWindowQuest.h"
#include "Main/Windows/CursorHandlerItemMove.h"
#include "Main/Windows/UIInventoryItemCursor.h"
#include "Tests/Play/SampleGame.h"
#include "Utility/Time/Clocks.h"

namespace GAME::Testing {
namespace {

/// The places of the hero's equipment are numbered from 1.
constexpr int32_t kEquipPlaces = 9;

class HudWindowsPlay : public HudPlay {
protected:
    Vec2 ScreenScale() const { return steps_.ScreenScale(); }

    /// The middle of the screen points a hit test answers for, probed every 4 pixels.
    Vec2 MiddleOf(const std::function<bool(Vec2)>& hit, const char* what) const {
        Vec2 sum{0.0f, 0.0f};
        int hits = 0;
        for (int y = 0; y < height_; y += 4) {
            for (int x = 0; x < width_; x += 4) {
                const Vec2 p{static_cast<float>(x), static_cast<float>(y)};
                if (hit(p)) {
                    sum = {sum.x + p.x, sum.y + p.y};
                    ++hits;
                }
            }
        }
        EXPECT_GT(hits, 0) << what << " is on the screen";
        return hits > 0 ? Vec2{sum.x / static_cast<float>(hits), sum.y / static_cast<float>(hits)} : Vec2{0.0f, 0.0f};
    }
    /// Where a button lies as it was last drawn at the scale its window draws it with.
    Vec2 ButtonMiddle(const UIButton& button, Vec2 scale, const char* what) const {
        return MiddleOf([&](Vec2 p) { return button.ContainsPoint(p, 0, {0.0f, 0.0f}, scale); }, what);
    }
    void Tap(Vec2 at, SDL_FingerID finger = 9) {
        Finger(SDL_FINGERDOWN, finger, at.x, at.y);
        Step();
        Finger(SDL_FINGERUP, finger, at.x, at.y);
        Steps(2);
    }
    void Key(SDL_Scancode code) { steps_.Key(code); }
    bool IsWorn(uint32_t itemId) const {
        for (int32_t place = 1; place <= kEquipPlaces; ++place) {
            if (Brain()->GetEquipmentCtrl().GetItemInPlace(place, 0) == itemId) {
                return true;
            }
        }
        return false;
    }
    static std::wstring TextOf(const char* tag) {
        return LocalizationManager::Instance().Format("SimpleStringFormat", tag);
    }
};

TEST_P(HudWindowsPlay, TheBubbleNoticeQuestBookAndPauseMenuShowTheGameAndAnswerTouches) {
    // The elder stands close by: the hero aims at him by itself, the pad offers the talk and the
    // description box names him.
    auto* elder = ObjectManager::Instance().CreateObjectFromFile<Npc>(kElder);
    ASSERT_NE(elder, nullptr);
    ASSERT_TRUE(world_->AddEntity(elder, WorldCoords(NearHero(2.5f, 0.0f)), true));
    const uint32_t elderId = elder->GetObjectId();
    ASSERT_TRUE(Until([&] { return ui_->GetHighlight().GetId() == elderId; }, 60)) << "the elder is aimed at";
    EXPECT_EQ(ui_->GetPadMode(), InGameUI::PadMode::Talk);
    EXPECT_EQ(ui_->GetActorDescription().GetTarget(), elderId);

    // A tap on the attack button sends the hero to talk: the elder's line shows in a bubble over
    // him, and the quest holds back its news while he speaks.
    const Vec2 attack = AttackButtonCentre();
    auto speaking = [&] { return Hud().GetDialogWindow() != nullptr && Hud().GetDialogWindow()->IsShown(); };
    Finger(SDL_FINGERDOWN, 2, attack.x, attack.y);
    for (int i = 0; i < 200 && !speaking(); ++i) {
        Finger(SDL_FINGERMOTION, 2, attack.x, attack.y);
        Step();
    }
    Finger(SDL_FINGERUP, 2, attack.x, attack.y);
    Step();
    ASSERT_TRUE(speaking()) << "the elder speaks; the hero is "
                            << world_->GetDistance(elder->GetPosition(), Hero()->GetPosition())
                            << " from him, in state " << Brain()->GetCurrentStateName();
    UIDialogWindow& bubble = *Hud().GetDialogWindow();
    EXPECT_EQ(bubble.GetNpcId(), elderId);
    EXPECT_EQ(bubble.GetSpeakable()->GetText(), TextOf("tagDialogElderAsk"));
    EXPECT_TRUE(QuestRepository::Get().IsConversationActive());
    Steps(20);
    EXPECT_GT(bubble.GetAnchor().y, 0.0f);
    Picture("hud_speech_bubble");
    EXPECT_FALSE(Hud().GetNotifications().IsShowing()) << "the quest news waits for the talk to end";

    // The stick walks the hero away: the bubble fades and closes, and the news comes as a notice.
    // It starts to fade within a couple of strides, not once the speaker is far behind.
    const float talkedAt = DistanceToHero(elder->GetPosition());
    float fadedAt = -1.0f;
    ASSERT_TRUE(WalkAwayFromTalk(200, &fadedAt)) << "walking away fades the bubble";
    EXPECT_GT(fadedAt, talkedAt);
    EXPECT_LT(fadedAt, talkedAt + 2.5f) << "the bubble stays until the hero is " << fadedAt << " away";
    EXPECT_FALSE(QuestRepository::Get().IsConversationActive());
    UINotificationManager& notice = Hud().GetNotifications();
    ASSERT_TRUE(Until([&] { return notice.IsShowing() && notice.GetAlpha() == 1.0f; }, 60)) << "a notice comes";
    EXPECT_EQ(notice.GetKind(), NotificationKind::kQuestWindow);
    ASSERT_FALSE(notice.GetTexts().empty());
    EXPECT_NE(notice.GetTexts()[0].find(TextOf("tagQuestElderFang")), std::wstring::npos)
        << "the notice names the quest";
    Picture("hud_notice");
    {
        const Rect middle = notice.GetMiddleRect();
        const Rect pointer = notice.GetPointerRect();
        EXPECT_NEAR(pointer.x + pointer.width / 2.0f, middle.x + middle.width / 2.0f, 1.0f)
            << "the notice's pointer hangs under the middle of its bubble";
    }

    // A tap on the notice opens the quest book on the valley, the elder's marker selected and
    // his quest in the journal.
    const Rect middle = notice.GetMiddleRect();
    Tap({middle.x + middle.width / 2.0f, middle.y + middle.height / 2.0f});
    UIWindowQuest& book = Hud().GetQuestWindow();
    ASSERT_TRUE(book.IsOpen()) << "the notice opens the quest book";
    EXPECT_FALSE(notice.IsShowing());
    EXPECT_EQ(book.GetCurrentRegion(), 0);
    ASSERT_NE(book.GetSelectedMarker(), nullptr);
    EXPECT_EQ(book.GetSelectedMarker()->GetObjectiveText(), TextOf("tagQuestElderFangHunt"));
    EXPECT_TRUE(book.GetJournalTree(0).HasEntries());
    Steps(3);
    Picture("hud_quest_book");

    // The back key closes the book.
    Key(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(book.IsOpen());
    Steps(2);

    // The back key again opens the pause menu, which stops the game.
    Key(SDL_SCANCODE_ESCAPE);
    UIWindowExit& menu = Hud().GetExitWindow();
    ASSERT_TRUE(menu.IsOpen()) << "the back key opens the pause menu";
    EXPECT_TRUE(IsGameTimePaused());
    Steps(2);
    Picture("hud_pause_menu");
    {
        // The hero, whom the camera keeps in the middle of the screen, stays in sight below the
        // menu's buttons, and so do the folk around him.
        const float u = menu.ContentScale(ScreenScale());
        const Vec2 exitAt = ButtonMiddle(menu.GetExitButton(), {u, u}, "Exit");
        const AABB& box = Hero()->GetBounds(true);
        const Vec2 head =
            OnScreen(WorldVec3(Hero()->GetPosition().GetRegion(), box.center + Vec3(0.0f, box.half.y, 0.0f)));
        EXPECT_GT(head.y, exitAt.y + 30.0f * u) << "the top of the hero shows below the pause menu";
    }

    // An item still on the cursor goes back to the hero before Save writes him, and Save says
    // that it worked: the hero puts on a cap, then takes it off onto the cursor.
    auto* cap = ObjectManager::Instance().CreateObjectFromFile<Item>(kCap);
    ASSERT_NE(cap, nullptr);
    ASSERT_TRUE(Brain()->TakeItem(cap->GetObjectId()));
    ASSERT_TRUE(IsWorn(cap->GetObjectId()));
    auto carried = std::make_unique<CursorHandlerItemMove>();
    carried->SetOwner(Hero());
    carried->TakeFromEquipment(0, cap->GetObjectId());
    ui_->GetItemCursor()->SetCursorHandler(std::move(carried), true);
    ASSERT_TRUE(ui_->GetItemCursor()->IsCarrying());
    ASSERT_FALSE(IsWorn(cap->GetObjectId()));
    const float m = menu.ContentScale(ScreenScale());
    Tap(ButtonMiddle(menu.GetSaveButton(), {m, m}, "Save"));
    EXPECT_FALSE(ui_->GetItemCursor()->IsCarrying()) << "the carried cap went back before the save";
    EXPECT_TRUE(IsWorn(cap->GetObjectId()));
    MessageQueue& queue = gGameEngine->GetMessageQueue();
    ASSERT_EQ(queue.GetCount(), 1u);
    EXPECT_EQ(queue.GetFirst().text, TextOf(UIWindowExit::kSavedTag)) << "saving worked and says so";
    Steps(2);
    UIDialogManager& box = Hud().GetDialogManager();
    ASSERT_TRUE(box.IsShown());
    Picture("hud_saved_notice");
    Tap(ButtonMiddle(box.GetOkButton(), ScreenScale(), "Ok"));
    EXPECT_EQ(queue.GetCount(), 0u) << "Ok takes the notice away";
    EXPECT_TRUE(menu.IsOpen());

    // Exit asks first; Yes saves and leaves the game for the menus.
    Tap(ButtonMiddle(menu.GetExitButton(), {m, m}, "Exit"));
    ASSERT_EQ(queue.GetCount(), 1u);
    EXPECT_EQ(queue.GetFirst().type, UIWindowExit::kExitConfirmType);
    Steps(2);
    Picture("hud_exit_question");
    Tap(ButtonMiddle(box.GetYesButton(), ScreenScale(), "Yes"));
    EXPECT_TRUE(Until([] { return !Game::IsInPlay(); }, 100)) << "Yes leaves the game";
}

INSTANTIATE_TEST_SUITE_P(Screens, HudWindowsPlay, ::testing::Values(Screen{1024, 768}, Screen{1920, 1080}),
                         [](const ::testing::TestParamInfo<Screen>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

} // namespace
} // namespace GAME::Testing
