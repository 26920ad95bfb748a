// The player HUD laid out from the sample game's records, with the sample hero as its player: the
// bars follow the hero's state, the hot slots show and start what the hero put on them, the list a
// held slot opens fills a slot, the status icons follow the effects, the stick pad follows the
// thumb and the pause dims the screen, at a 4:3 and a 16:9 screen. Pictures of the HUD go to the
// screenshot folder.
#include "Tests/Main/Widgets/WidgetFixture.h"

#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Input/SDLInputDevice.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/TableDepot.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Attributes/ExperienceLevelControl.h"
#include "Game/Characters/HotSlotOption.h"
#include "Game/Characters/Monster.h"
#include "Game/Characters/Npc.h"
#include "Game/Characters/Player.h"
#include "Game/Characters/PlayerHotSlotCtrl.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/MessageQueue.h"
#include "Game/Rules/PlayerManager.h"
#include "Game/Skills/Skill.h"
#include "Game/Skills/SkillActivated.h"
#include "Game/Skills/SkillManager.h"
#include "Main/Hud/InGameUIPicking.h"
#include "Main/Hud/UIPetManager.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Tests/Play/SampleGame.h"
#include "Tests/Support/BuiltData.h"
#include "Utility/Strings/Paths.h"
#include "Utility/Time/Clocks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace GAME {
namespace {

using Testing::kBattleFury;
using Testing::kBrigand;
using Testing::kHeavyBlow;

// The tests lean on what this record gives a fresh hero: no option on hot slot 1, a potion option
// on each of the last two hot slots, two skills beside the default attacks, and no mastery. A
// change to the record shows up as failed counts in the list, potion and reclaim tests.
constexpr const char* kHero = "Records/Creature/PC/FemalePC01.dbr";

// Builds one pointer event in screen pixels. The duration is how long the finger has been down so
// far, so a hold is played by sending drags with growing values instead of waiting.
InputDevice::PointerEvent Touch(int32_t kind, Vec2 at, int64_t finger = 1, int32_t heldMs = 0) {
    InputDevice::PointerEvent event;
    event.kind = kind;
    event.x = at.x;
    event.y = at.y;
    event.fingerId = finger;
    event.duration = heldMs;
    return event;
}

Vec2 Centre(const Rect& rect) {
    return {rect.x + rect.width / 2.0f, rect.y + rect.height / 2.0f};
}

// Shared fixture: it brings up the rules, a locally controlled hero and a HUD bound to that hero.
// The helpers below feed the HUD events, time and draw calls by hand, so nothing moves between two
// calls and each test decides how many frames pass.
class HudScreen : public Testing::WidgetScreen {
protected:
    HudScreen(int width, int height) : WidgetScreen(width, height) {}

    // The order matters: the data comes first because the rules and the hero are made from its
    // records, and the HUD comes last because it is given the id of a finished hero. A failed
    // ASSERT here leaves SetUp at once; gtest then skips the test body but still runs TearDown,
    // which must cope with members that are still null.
    void SetUp() override {
        WidgetScreen::SetUp();
        ASSERT_TRUE(Testing::UseBuiltData(folder_, archive_));
        LocalizationManager::Instance().Load("English");
        rules_ = CreateGameEngine();
        ASSERT_NE(rules_, nullptr);
        hero_ = ObjectManager::Instance().CreateObjectFromFile<Player>(kHero);
        ASSERT_NE(hero_, nullptr);
        hero_->SetLocallyControlled(true);
        hero_->InitialUpdate();
        // The rules know the local player by object id, so the assertion after this checks that
        // the id leads back to the same hero.
        rules_->GetPlayerManagerClient()->SetLocalPlayer(hero_->GetObjectId());
        ASSERT_EQ(rules_->GetLocalPlayer(), hero_);
        ASSERT_EQ(hero_->GetLifeState(), LifeState::Alive);
        rules_->SetLoadingScreenShown(false);
        ResumeGameTime(); // the game's clock runs once play has begun
        ASSERT_FALSE(rules_->IsPlayerInputBlocked());
        hud_ = std::make_unique<UIPlayerHud>();
        hud_->LoadHudLayout();
        hud_->SetPlayer(hero_->GetObjectId());
    }
    // Undoes SetUp in reverse: the HUD goes before the hero it shows, and the objects go before
    // the engine whose rules they belong to. Clock state is shared by the whole process, so it is
    // reset here for tests that end, or fail, while paused or slowed.
    void TearDown() override {
        hud_.reset();
        SetTimeScale(1.0f);
        ResumeGameTime();
        ResumeGameplayTime();
        // The casts give both pointers one type, which the braced list needs. Either may be null:
        // the hero when SetUp stopped early, the pet in tests that make none.
        for (Object* object : {static_cast<Object*>(hero_), static_cast<Object*>(pet_)}) {
            if (object != nullptr) {
                ObjectManager::Instance().DestroyObject(object);
            }
        }
        // DestroyObject may leave an object waiting for its removal; this empties that queue while
        // the engine is still there.
        ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
        DestroyGameEngine();
        LocalizationManager::DestroyInstance();
        WidgetScreen::TearDown();
    }

    // The HUD keeps its proportions by using the smaller of the two screen factors on both axes.
    // Factors of 1.875 and 1.40625, for example, give 1.40625 twice, so a square button stays
    // square and the spare room is left at the side.
    Vec2 Uniform() const {
        const float s = std::min(Scale().x, Scale().y);
        return {s, s};
    }
    /// A layout rectangle on the screen, as the HUD draws and tests it.
    Rect OnScreen(const Rect& layout) const { return layout.Scale(Uniform().x, Uniform().y); }
    // Returns whether the HUD took the event. It hands over the plain two-axis Scale(), not
    // Uniform(): the HUD works out its own uniform factor, and positions must already be in screen
    // pixels, as OnScreen gives them.
    bool Pointer(int32_t kind, Vec2 at, int64_t finger = 1, int32_t heldMs = 0) {
        return hud_->HandlePointerEvent(Touch(kind, at, finger, heldMs), {0.0f, 0.0f}, nullptr, Scale());
    }
    // A quick click reaches the HUD as a press followed by a double-tap event, with no release
    // event between or after them. One Tap therefore counts as a single click: it flips the hot
    // slot page once.
    void Tap(Vec2 at, int64_t finger = 1) {
        Pointer(PointerKind::kPress, at, finger);
        Pointer(PointerKind::kDoubleTap, at, finger);
    }
    // Advances the HUD by count updates of ms milliseconds each. The time is made up, so timed
    // effects can be checked exactly: 21 default frames are 693 ms.
    void Frames(int count, uint32_t ms = 33) {
        for (int i = 0; i < count; ++i) {
            hud_->Update(ms);
        }
    }
    // Draws one picture of the HUD as it stands, without advancing time. The flush has to come
    // before a test reads pixels with At or takes a screenshot, and the clear keeps traces of an
    // earlier picture out of the comparison.
    void Draw() {
        canvas_->SetClearColor({0.18f, 0.24f, 0.2f, 1.0f}); // a grassy backdrop standing for the world
        canvas_->Clear(ClearFlags::kColor);
        hud_->Render(*canvas_, {0.0f, 0.0f}, Scale(), 1.0f);
        canvas_->Flush(false);
    }
    uint32_t SkillId(const char* record) const { return hero_->GetSkillManager().GetSkillIdByName(record); }
    /// Life and mana of the hero as whole numbers.
    void SetLifeAndMana(float life, float mana) {
        // The casts cut off fractions, so tests that compare a bar with life / maxLife floor their
        // values first. A life between whole numbers has to be reached through TakeDamage instead.
        hero_->GetBio().SetReplicatedState(static_cast<uint32_t>(life), static_cast<uint32_t>(mana), false);
    }

    // Not owned by the fixture: CreateGameEngine hands it out and DestroyGameEngine ends it.
    GameEngine* rules_ = nullptr;
    // Made by the ObjectManager and returned to it in TearDown, never deleted directly.
    Player* hero_ = nullptr;
    // Stays null unless a test makes a pet; storing it here instead of in a local lets TearDown
    // destroy it even when an ASSERT ends the test early.
    Monster* pet_ = nullptr;
    // A pointer rather than a plain member so that SetUp can build the HUD after the hero and
    // TearDown can end it before the hero.
    std::unique_ptr<UIPlayerHud> hud_;
};

// Fixed at one screen size, which lets its tests write raw pixel positions such as {2, 700} or
// At(400, 350).
class PlayerHud : public HudScreen {
protected:
    PlayerHud() : HudScreen(1024, 768) {}
};

// Runs each of its tests once per screen size. Positions must be derived from GetParam(), Scale()
// or OnScreen(), since fixed pixels would fit just one of the sizes.
class PlayerHudScreens : public HudScreen, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    PlayerHudScreens() : HudScreen(GetParam().first, GetParam().second) {}
};

TEST_P(PlayerHudScreens, TheBarsShowTheHerosLifeManaAndExperience) {
    // Attributes 4 and 5 are the maximum life and the maximum mana, the divisors the two bars use.
    const float maxLife = hero_->GetAttribute(4);
    const float maxMana = hero_->GetAttribute(5);
    // With more than 40 points of life, flooring takes less than 2.5 percent off the fill. The bar
    // then ends between 57.5 and 60 percent, well clear of the pixels probed at 30 and 80 percent.
    ASSERT_GT(maxLife, 40.0f);
    ASSERT_GT(maxMana, 20.0f);
    const float life = std::floor(maxLife * 0.6f);
    const float mana = std::floor(maxMana * 0.75f);
    SetLifeAndMana(life, mana);
    hero_->AddExperience(250, true);
    // Read after the experience is added, because the gain may raise the level and with it both
    // bounds. The bar shows progress within the level: with bounds of 200 and 400, a total of 250
    // would fill it to 50 / 200 = 0.25.
    const float start = static_cast<float>(hero_->GetLevelStartExperience());
    const float next = static_cast<float>(hero_->GetNextLevelExperience());
    ASSERT_GT(next, start);
    hero_->SetCompassState(1);
    Frames(1);

    EXPECT_FLOAT_EQ(hud_->GetHealthBar().GetValue(), life / maxLife);
    EXPECT_FLOAT_EQ(hud_->GetManaBar().GetValue(), mana / maxMana);
    EXPECT_FLOAT_EQ(hud_->GetExperienceBar().GetValue(), (250.0f - start) / (next - start));
    EXPECT_FALSE(hud_->IsHealthLow());
    EXPECT_FALSE(hud_->IsManaLow());
    EXPECT_EQ(hud_->GetCharLevelBox().GetText(), std::to_wstring(hero_->GetLevel()));
    EXPECT_EQ(hero_->GetCompassState(), 1) << "the first update keeps the stored compass mode";
    EXPECT_FLOAT_EQ(hud_->GetHudBaseHeight(), 96.0f + 10.0f);

    // The health bar is filled three fifths from the left; beyond that shows the empty groove.
    Draw();
    const Rect bar = OnScreen(hud_->GetHealthBar().GetRect());
    // One probe lies inside the filled part and one beyond its end, both at half the bar's height.
    // The checks compare colour channels with each other instead of with exact colours, so the art
    // may change a little without breaking them.
    const Testing::Pixel red = At(static_cast<int>(bar.x + bar.width * 0.3f), static_cast<int>(bar.y + bar.height / 2));
    const Testing::Pixel groove =
        At(static_cast<int>(bar.x + bar.width * 0.8f), static_cast<int>(bar.y + bar.height / 2));
    EXPECT_GT(red[0], red[1] + 60) << "red where life is";
    EXPECT_LT(groove[0], red[0] - 60) << "no red beyond it";
    // The cluster of hot slots stays at the right edge of a wide screen.
    const Rect potion = OnScreen(hud_->GetHotSlot(8).GetButtonRect());
    EXPECT_GT(potion.x + potion.width, static_cast<float>(GetParam().first) * 0.55f);
    EXPECT_LT(potion.x + potion.width, static_cast<float>(GetParam().first));
    Screenshot("hud_layout_" + std::to_string(GetParam().first) + "x" + std::to_string(GetParam().second));

    // A fifth of the life lies below the record's quarter: the bar and the portrait flash.
    SetLifeAndMana(std::floor(maxLife / 5.0f), mana);
    Frames(1);
    EXPECT_TRUE(hud_->IsHealthLow());
}

TEST_P(PlayerHudScreens, ThePauseCaptionIsCentredOnTheScreen) {
    hud_->SetPaused(true);
    EXPECT_TRUE(IsGameTimePaused());
    // The dim advances with the time given to Update although the game clock is paused. After 693
    // ms it is just short of its end value; the next frame makes 726 ms, where it must stop at 0.7
    // instead of overshooting.
    Frames(21); // 693 ms
    EXPECT_LT(hud_->GetDimAlpha(), 0.7f);
    Frames(1);
    EXPECT_FLOAT_EQ(hud_->GetDimAlpha(), 0.7f) << "the dim reaches 0.7 in 700 ms";
    ASSERT_TRUE(hud_->IsCaptionShown());
    // A white backdrop makes the dimming measurable: a black veil at 0.7 would leave about 255 ×
    // 0.3 = 76 per channel. That lies under both the 100 allowed in the corner and the 120 that
    // counts as bright, so the plain backdrop is not mistaken for the caption.
    canvas_->SetClearColor({1.0f, 1.0f, 1.0f, 1.0f});
    canvas_->Clear(ClearFlags::kColor);
    hud_->Render(*canvas_, {0.0f, 0.0f}, Scale(), 1.0f);
    canvas_->Flush(false);
    // The ornaments and the caption between them are bright on the dimmed screen: their extent
    // along the middle row is centred in device pixels.
    const int width = GetParam().first;
    const int row = GetParam().second / 2;
    // -1 stands for no bright pixel found yet. The scan keeps the first bright column in left and
    // overwrites right with each later one, so their mean is the middle of the caption and its
    // ornaments.
    int left = -1;
    int right = -1;
    for (int x = 0; x < width; ++x) {
        const Testing::Pixel p = At(x, row);
        if (p[0] > 120) {
            left = left < 0 ? x : left;
            right = x;
        }
    }
    ASSERT_GE(left, 0) << "the caption shows";
    EXPECT_NEAR((left + right) / 2.0f, width / 2.0f, 3.0f);
    const Testing::Pixel corner = At(2, 2);
    EXPECT_LT(corner[0], 100) << "the screen is dimmed";
    Screenshot("hud_paused_" + std::to_string(width) + "x" + std::to_string(GetParam().second));

    hud_->SetPaused(false);
    EXPECT_FALSE(IsGameTimePaused());
    // The fade-out is stepped with a frame of 0 ms, so the whole change from 0.7 to 0.65 comes
    // from the fixed step and none from elapsed time.
    Frames(1, 0);
    EXPECT_NEAR(hud_->GetDimAlpha(), 0.65f, 1e-5f) << "a frame without time moves the dim by 0.05";
}

TEST_P(PlayerHudScreens, TheStickPadIsDrawnWhereTheStickIsTouched) {
    // The input device puts the stick's middle where the HUD draws the pad, on a wide screen
    // too: a thumb on the drawn pad is on the stick's centre, and held there the pad stays put.
    const auto [x, y] = SDLInputDevice::StickCentre({Scale().x, Scale().y});
    const Vec2 drawn = Centre(OnScreen(hud_->GetPadBase().GetRect()));
    EXPECT_NEAR(drawn.x, x, 1.0f);
    EXPECT_NEAR(drawn.y, y, 1.0f);
    InputDevice::StickEvent stick;
    // Cutting to whole pixels shifts the centre by less than one pixel, which the tolerance of 1
    // below has to absorb.
    stick.centreX = std::trunc(x);
    stick.centreY = std::trunc(y);
    // Screen y grows downwards, so -1 points up and the knob must end with a smaller y than the
    // pad.
    stick.directionY = -1.0f;
    hud_->HandlePanGesture(stick, Scale());
    const Vec2 held = Centre(OnScreen(hud_->GetPadBase().GetRect()));
    EXPECT_NEAR(held.x, x, 1.0f) << "the pad stays under the thumb";
    EXPECT_NEAR(held.y, y, 1.0f);
    EXPECT_LT(Centre(OnScreen(hud_->GetPadKnob().GetRect())).y, held.y) << "the knob leans the way it walks";
    const float width = static_cast<float>(GetParam().first);
    const float height = static_cast<float>(GetParam().second);
    // The corner is the left third and the lower half of the screen: x below 341.3 and y above 384
    // at 1024x768, x below 640 and y above 540 at 1920x1080.
    EXPECT_TRUE(x < width / 3.0f && y > height / 2.0f) << "the drawn pad lies in the stick's corner";
}

// A layout of one fixed size fits at most one of these two shapes with equal factors on both axes.
// The other run therefore shows mistakes where Scale() and Uniform() are mixed up.
INSTANTIATE_TEST_SUITE_P(Screens, PlayerHudScreens, ::testing::Values(std::pair{1024, 768}, std::pair{1920, 1080}));

// Plays the whole life of the choice list: open it for a slot, drag over a pick, release to
// choose, reopen it for another entry, cancel, and finally choose the empty entry. The list is
// told its target slot on opening, so the same window serves each slot.
TEST_F(PlayerHud, AHotSlotIsFilledFromTheListItsHoldOpens) {
    const uint32_t heavyBlow = SkillId(kHeavyBlow);
    ASSERT_NE(heavyBlow, 0u);
    UIHotSlot& first = hud_->GetHotSlot(0);
    ASSERT_EQ(first.ResolveOption(), nullptr) << "a fresh hero has nothing on hot slot 1";

    hud_->OpenHotSlotSelection(&first);
    UIWindowHudSlotSelect& list = hud_->GetSlotSelectWindow();
    ASSERT_TRUE(hud_->IsHotSlotSelectionOpenFor(&first));
    // The hero's two skills, the two potions and the empty choice; its default attacks are not offered.
    const auto& picks = list.GetPicks();
    ASSERT_EQ(picks.size(), 5u);
    ASSERT_NE(picks[0]->GetOption(), nullptr);
    EXPECT_EQ(picks[0]->GetOption()->GetSkillId(), heavyBlow);
    EXPECT_EQ(picks[1]->GetOption()->GetSkillId(), SkillId(kBattleFury));
    EXPECT_EQ(picks[2]->GetOption()->GetKind(), HotSlotKind::Potion);
    EXPECT_EQ(picks[3]->GetOption()->GetKind(), HotSlotKind::Potion);
    EXPECT_EQ(picks[4]->GetOption(), nullptr);
    EXPECT_EQ(list.GetColumnCount(), 1);
    // The list is drawn before the picks' screen positions are read, here and after it is reopened
    // further down. Keep that order when adding steps.
    Draw();
    Screenshot("hud_slot_list");

    // The finger moves over the blow, which the rollover box then describes, and lifts there.
    const Rect pick = list.GetPicks()[0]->GetRect();
    const Vec2 corner = list.GetPicks()[0]->GetScreenPosition();
    const Vec2 over{corner.x + pick.width / 2.0f, corner.y + pick.height / 2.0f};
    EXPECT_TRUE(Pointer(PointerKind::kDrag, over));
    EXPECT_TRUE(list.GetPicks()[0]->IsHighlighted());
    EXPECT_NE(hud_->GetRollOverManager().GetRolloverWidget(), nullptr);
    Pointer(PointerKind::kRelease, over);
    EXPECT_FALSE(list.IsOpen());
    EXPECT_TRUE(list.GetPicks().empty());
    EXPECT_EQ(hud_->GetRollOverManager().GetRolloverWidget(), nullptr) << "nothing describes a deleted pick";
    // Runs the rollover manager once more after the picks are gone. If it still held the deleted
    // pick, this update would touch freed memory.
    hud_->GetRollOverManager().Update(1000);

    ASSERT_NE(first.ResolveOption(), nullptr);
    EXPECT_EQ(first.ResolveOption()->GetSkillId(), heavyBlow);
    // The slot resolves to its new option straight after the release; its button's picture is
    // checked after an update has run.
    Frames(1);
    EXPECT_EQ(first.GetButton().GetUpBitmap().GetTextureName(), "InGameUI/HUD/Skills/HeavyBlow.tex");

    // The primary entry's list holds attacks only: no potion and no empty choice.
    hud_->OpenHotSlotSelection(&hud_->GetPrimaryHotSlot());
    for (const auto& entry : list.GetPicks()) {
        ASSERT_NE(entry->GetOption(), nullptr);
        EXPECT_EQ(entry->GetOption()->GetKind(), HotSlotKind::Skill);
    }
    // A release outside the list closes it and changes nothing.
    Pointer(PointerKind::kRelease, {2.0f, 700.0f});
    EXPECT_FALSE(list.IsOpen());

    // The empty choice clears the slot again.
    hud_->OpenHotSlotSelection(&first);
    Draw();
    // The empty choice is the last of the five picks, index 4. Four pixels in from its corner is
    // enough to hit it, and releasing there stores no option in the slot.
    const Vec2 emptyCorner = list.GetPicks()[4]->GetScreenPosition();
    Pointer(PointerKind::kRelease, {emptyCorner.x + 4.0f, emptyCorner.y + 4.0f});
    EXPECT_EQ(first.ResolveOption(), nullptr);
}

TEST_F(PlayerHud, TheHeldSlotsRolloverMakesWayForTheListItsHoldOpens) {
    // Held, the empty slot describes itself. Once its list is open the list stands for it: the
    // slot's box, above the slot, would cover the list's lowest picks.
    UIHotSlot& first = hud_->GetHotSlot(0);
    ASSERT_EQ(first.ResolveOption(), nullptr);
    const Vec2 at = Centre(OnScreen(first.GetButtonRect()));
    UIRollOverManager& rollovers = hud_->GetRollOverManager();
    Pointer(PointerKind::kPress, at);
    // The same finger at the same place, now held for 500 ms: this is what brings up the slot's
    // own description.
    Pointer(PointerKind::kDrag, at, 1, 500);
    EXPECT_EQ(rollovers.GetRolloverWidget(), &first.GetButton()) << "the held slot describes itself";
    EXPECT_TRUE(rollovers.IsShown());
    // The hold opens the list through the in-game screen, which this HUD has not; the finger
    // stays on the slot meanwhile.
    hud_->OpenHotSlotSelection(&first);
    // The hold time is now past the threshold for opening the list. The finger has not moved, so
    // the slot would still describe itself if the open list did not take precedence.
    Pointer(PointerKind::kDrag, at, 1, UIHotSlot::kHoldForSelectionMs + 100);
    ASSERT_TRUE(hud_->IsHotSlotSelectionOpenFor(&first));
    // Gives the manager a full second, so a box that is merely late to appear would be caught by
    // the null check below.
    rollovers.Update(1000);
    Draw();
    Screenshot("hud_slot_list_held");
    EXPECT_EQ(rollovers.GetRolloverWidget(), nullptr) << "nothing describes the slot over its open list";
    // Moved onto a pick, the pick is described.
    UIWindowHudSlotSelect& list = hud_->GetSlotSelectWindow();
    // The last pick is the empty choice, which shows that a pick without an option is described
    // too.
    const UIHotPick& last = *list.GetPicks().back();
    const Vec2 over{last.GetScreenPosition().x + last.GetRect().width / 2.0f,
                    last.GetScreenPosition().y + last.GetRect().height / 2.0f};
    Pointer(PointerKind::kDrag, over, 1, UIHotSlot::kHoldForSelectionMs + 200);
    EXPECT_EQ(rollovers.GetRolloverWidget(), &last);
    EXPECT_TRUE(rollovers.IsShown());
    Pointer(PointerKind::kRelease, {2.0f, 700.0f});
    EXPECT_FALSE(list.IsOpen());
}

// A skill is described as wide as the sample line in its style, a potion as its widest fixed
// line and the empty choice as its widest line, on the choice list and on a slot alike.
TEST_F(PlayerHud, HotSlotRolloversTakeTheirWidthFromWhatTheyDescribe) {
    const std::wstring sample = L"The quick brown fox jumped over the lazy dog";
    const std::string sampleStyle = TheGameEngine().GetTextStyle(29);
    hud_->OpenHotSlotSelection(&hud_->GetHotSlot(0));
    UIWindowHudSlotSelect& list = hud_->GetSlotSelectWindow();
    const auto& picks = list.GetPicks();
    ASSERT_EQ(picks.size(), 5u);
    RolloverContent skill;
    picks[0]->GetRolloverText(skill);
    EXPECT_EQ(skill.widthMode, RolloverWidthMode::kSampleLine);
    EXPECT_EQ(skill.sampleText, sample);
    EXPECT_EQ(skill.sampleStyle, sampleStyle);
    EXPECT_FALSE(skill.lines.empty());
    RolloverContent potion;
    picks[2]->GetRolloverText(potion);
    EXPECT_EQ(potion.widthMode, RolloverWidthMode::kWidestFixedLine);
    EXPECT_TRUE(potion.sampleText.empty());
    EXPECT_FALSE(potion.lines.empty());
    RolloverContent none;
    picks[4]->GetRolloverText(none);
    EXPECT_EQ(none.widthMode, RolloverWidthMode::kWidestLine);
    // Closes the list without choosing, so hot slot 1 stays as it was.
    list.SetOpen(false);

    HotSlotOptionSkill blow(SkillId(kHeavyBlow));
    blow.SetOwner(hero_);
    // Controller slots and HUD slots share the same index counted from 0, so index 1 is the second
    // button on the screen.
    hero_->GetHotSlotCtrl().SetSlot(1, &blow);
    // The slot takes over the controller's option and works out its state during Update; the Ready
    // check below needs this frame.
    Frames(1);
    UIHotSlot& second = hud_->GetHotSlot(1);
    ASSERT_EQ(second.GetState(), static_cast<int32_t>(HotSlotState::Ready));
    second.GetButton().SetInFocus(true);
    RolloverContent slot;
    second.GetButton().GetRolloverText(slot);
    EXPECT_EQ(slot.widthMode, RolloverWidthMode::kSampleLine);
    EXPECT_EQ(slot.sampleText, sample);
    EXPECT_EQ(slot.sampleStyle, sampleStyle);
    EXPECT_FALSE(slot.lines.empty());
}

// Follows one aimed skill from press to cancel. The press starts targeting and remembers the
// finger, dragging that finger away shows the line and slows time, and the suspend key must take
// all of it back, the time scale included.
TEST_F(PlayerHud, APressedSkillSlotAimsWithItsFingerAndTheSuspendKeyDropsIt) {
    const uint32_t heavyBlow = SkillId(kHeavyBlow);
    HotSlotOptionSkill blow(heavyBlow);
    blow.SetOwner(hero_);
    PlayerHotSlotCtrl& slots = hero_->GetHotSlotCtrl();
    slots.SetSlot(1, &blow);
    Frames(1);
    UIHotSlot& second = hud_->GetHotSlot(1);
    ASSERT_EQ(second.GetState(), static_cast<int32_t>(HotSlotState::Ready));

    const Vec2 slot = Centre(OnScreen(second.GetButtonRect()));
    // Finger 7 instead of the usual 1 proves that the controller stores the id from the event and
    // does not assume the first finger.
    EXPECT_TRUE(Pointer(PointerKind::kPress, slot, 7));
    EXPECT_TRUE(slots.IsTargeting()) << "a blow waits for its target";
    EXPECT_EQ(slots.GetTargetingTouch(), 7u);
    EXPECT_TRUE(second.IsPending());

    // Dragged off the slot, the line runs from the hero to the finger and the game slows down.
    const Vec2 away{slot.x - 300.0f, slot.y - 200.0f};
    Pointer(PointerKind::kDrag, away, 7, 200);
    EXPECT_TRUE(hud_->GetAimingLine().IsVisible());
    EXPECT_FLOAT_EQ(GetTimeScale(), 0.5f);
    // Another finger does not move the line.
    Pointer(PointerKind::kDrag, {10.0f, 10.0f}, 8, 200);
    EXPECT_TRUE(hud_->GetAimingLine().IsVisible());
    Draw();
    Screenshot("hud_aiming");

    // Holding a ground-label key suspends the hot slots: the waiting blow is dropped.
    KeyBindings bindings;
    // The key is looked up in the default bindings instead of being written out, so the test
    // survives a change of key. A result of 0 would mean that nothing is bound to the action.
    const uint32_t key = bindings.GetKey(HudAction::kGroundItemsFirst, 0);
    ASSERT_NE(key, 0u);
    InputDevice::ButtonEvent down;
    down.keyCode = static_cast<int32_t>(key);
    hud_->HandleButtonEvent(down);
    EXPECT_TRUE(hud_->IsHotSlotSuspendKeyHeld());
    // The key event itself just records that the key is held. The lock, the disabled button and
    // the dropped target are checked after updates have run, and likewise on release below.
    Frames(2);
    EXPECT_TRUE(slots.IsLocked());
    EXPECT_TRUE(second.GetButton().IsDisabled());
    EXPECT_FALSE(slots.IsTargeting());
    EXPECT_FALSE(second.IsPending());
    EXPECT_FLOAT_EQ(GetTimeScale(), 1.0f);
    // Copied from the press so that both events carry the same key code; a release of another key
    // would leave the suspension in place.
    InputDevice::ButtonEvent up = down;
    up.released = 1;
    hud_->HandleButtonEvent(up);
    Frames(2);
    EXPECT_FALSE(slots.IsLocked());
    EXPECT_FALSE(second.GetButton().IsDisabled());
}

TEST_F(PlayerHud, PotionSlotsCountThePotionsLeftAndCycleIntoTheSecondaryEntry) {
    PlayerHotSlotCtrl& slots = hero_->GetHotSlotCtrl();
    Frames(1);
    UIHotSlot& health = hud_->GetHotSlot(PlayerHotSlotCtrl::kHealthPotionSlot);
    ASSERT_NE(health.ResolveOption(), nullptr);
    EXPECT_EQ(health.ResolveOption()->GetKind(), HotSlotKind::Potion);
    EXPECT_EQ(health.GetCount(), 0);
    EXPECT_EQ(health.GetState(), static_cast<int32_t>(HotSlotState::NoneLeft));
    EXPECT_TRUE(health.GetButton().IsDisabled()) << "no potion left: the slot cannot be pressed";
    EXPECT_EQ(health.GetCountText().GetText(), L"0");

    // Cycling steps to the next hot slot that holds a potion: slot 9, then slot 10, then slot 9.
    hud_->CycleSecondaryHotSlot(true);
    ASSERT_NE(slots.GetSecondary(), nullptr);
    // Kind 0 is the potion on index 8 and kind 1 the one on index 9. The cast relies on the cycle
    // stopping at potion options alone; a skill in the secondary entry would make it invalid.
    EXPECT_EQ(static_cast<HotSlotOptionPotion*>(slots.GetSecondary())->GetPotionKind(), 0);
    hud_->CycleSecondaryHotSlot(true);
    EXPECT_EQ(static_cast<HotSlotOptionPotion*>(slots.GetSecondary())->GetPotionKind(), 1);
    hud_->CycleSecondaryHotSlot(true);
    EXPECT_EQ(static_cast<HotSlotOptionPotion*>(slots.GetSecondary())->GetPotionKind(), 0);
    // With no potion on any hot slot nothing changes.
    slots.SetSlot(8, nullptr);
    slots.SetSlot(9, nullptr);
    // Taken after both slots are cleared, so the comparison judges the cycle call alone.
    const HotSlotOption* before = slots.GetSecondary();
    hud_->CycleSecondaryHotSlot(false);
    EXPECT_EQ(slots.GetSecondary(), before);
}

TEST_F(PlayerHud, TheQuestToggleFlashesWithQuestNewsUntilTheQuestBookOpens) {
    EXPECT_FALSE(hud_->IsQuestToggleFlashing());
    hud_->PulseQuestToggle(true);
    EXPECT_TRUE(hud_->IsQuestToggleFlashing());
    // However the book comes open, it has drawn the eye it was flashing for.
    hud_->GetQuestWindow().SetOpen(true);
    EXPECT_FALSE(hud_->IsQuestToggleFlashing());
    hud_->GetQuestWindow().SetOpen(false);
    EXPECT_FALSE(hud_->IsQuestToggleFlashing()) << "closing the book raises no new flash";
}

TEST_F(PlayerHud, TheLevelUpButtonOverThePortraitOpensTheCharacterSheet) {
    const Rect button = OnScreen(hud_->GetLevelUpButton().GetRect());
    // A button without a size would leave the tap below with nothing to hit, so the test stops
    // here with a clearer failure.
    ASSERT_GT(button.width, 0.0f);
    EXPECT_FALSE(hud_->GetCharacterWindow().IsOpen());
    Tap(Centre(button));
    EXPECT_TRUE(hud_->GetCharacterWindow().IsOpen());
    EXPECT_TRUE(hud_->GetCharacterWindow().IsCharacterMode());
    hud_->CloseMainWindows();
    EXPECT_FALSE(hud_->GetCharacterWindow().IsOpen());
}

TEST_F(PlayerHud, TheSkillsWindowTakesTurnsWithTheOtherMainWindowsHidesTheWorldAndLocksTheHotSlots) {
    UIWindowSkills& skills = hud_->GetSkillsWindow();
    GraphicsEngine* graphics = GetGraphicsEngine();
    ASSERT_NE(graphics, nullptr);
    hud_->OpenCharacterWindow();
    ASSERT_TRUE(hud_->GetCharacterWindow().IsOpen());
    hud_->OpenSkillsWindow();
    EXPECT_TRUE(skills.IsOpen());
    EXPECT_FALSE(hud_->GetCharacterWindow().IsOpen()) << "the skills window closes the other main windows";
    EXPECT_FALSE(graphics->IsRenderingEnabled()) << "the world is not drawn behind it";
    // The windows and the rendering switch change within the open call, but the hot slot locks are
    // read after an update. The same holds for unlocking at the end of the test.
    Frames(1);
    EXPECT_TRUE(hud_->GetHotSlot(0).IsLocked());
    EXPECT_TRUE(hero_->GetHotSlotCtrl().IsLocked()) << "nor are hot slots used while it is open";

    hud_->OpenCharacterWindow();
    EXPECT_FALSE(skills.IsOpen()) << "the character window closes the skills window";
    hud_->OpenSkillsWindow();
    hud_->OpenQuestWindow();
    EXPECT_FALSE(skills.IsOpen()) << "so does the quest book";
    EXPECT_FALSE(hud_->GetCharacterWindow().IsOpen());
    // Whether the world is drawn is a setting of the shared graphics engine, not of the window, so
    // closing the windows has to restore it.
    hud_->CloseMainWindows();
    EXPECT_TRUE(graphics->IsRenderingEnabled()) << "the world shows again once they are closed";
    Frames(1);
    EXPECT_FALSE(hud_->GetHotSlot(0).IsLocked());
    EXPECT_FALSE(hero_->GetHotSlotCtrl().IsLocked());
}

TEST_F(PlayerHud, ASkillReclaimWithoutAMasteryOnlySaysThatThereIsNothingToReclaim) {
    ASSERT_EQ(hero_->GetSkillManager().CountMasteries(), 0);
    MessageQueue& messages = rules_->GetMessageQueue();
    // The queue may already hold messages, so the test counts the difference instead of expecting
    // exactly one.
    const size_t before = messages.GetCount();
    EXPECT_FALSE(hud_->OpenSkillReclaim(0));
    EXPECT_FALSE(hud_->GetSkillsWindow().IsOpen());
    ASSERT_EQ(messages.GetCount(), before + 1);
    EXPECT_EQ(messages.GetFirst().text,
              LocalizationManager::Instance().Format("SimpleStringFormat", "tagReclaimNoPoints"));
    // The comparison above would also pass if the tag were missing from the texts, because both
    // sides would then hold the same error text. This line rules that out.
    EXPECT_EQ(messages.GetFirst().text.find(L"Tag not found"), std::wstring::npos);
}

TEST_F(PlayerHud, ANonPlayerCharacterIsTalkableWithAConversationOrOnceTheHerosQuestsGaveItWords) {
    auto* elder = ObjectManager::Instance().CreateObjectFromFile<Npc>("Records/Quests/ElderFang/Elder.dbr");
    auto* healer = ObjectManager::Instance().CreateObjectFromFile<Npc>("Records/Quests/ElderFang/Healer.dbr");
    ASSERT_NE(elder, nullptr);
    ASSERT_NE(healer, nullptr);
    elder->InitialUpdate();
    healer->InitialUpdate();
    EXPECT_TRUE(IsCharacterTalkable(*elder)) << "the elder has a conversation of its own";
    EXPECT_FALSE(IsCharacterTalkable(*healer));
    // The dialog link is kept under the character's normalised record path. A path with other case
    // or slashes could fail to match, hence GetNormalizedPath on the name the object itself
    // reports.
    hero_->SetNpcDialogLink(GetNormalizedPath(healer->GetObjectNameString()), 1);
    EXPECT_TRUE(IsCharacterTalkable(*healer)) << "a quest of the hero's gave the healer words";
    EXPECT_FALSE(IsCharacterTalkable(*hero_)) << "other characters are never talked to";
    // TearDown destroys just the hero and the pet, so characters made inside a test are handed
    // back here.
    ObjectManager::Instance().DestroyObject(elder);
    ObjectManager::Instance().DestroyObject(healer);
}

TEST_F(PlayerHud, ThePageButtonSwapsHotSlotsOneToFourForFiveToEight) {
    for (int i = 0; i < 10; ++i) {
        // On the first page indices 0 to 3 show and 4 to 7 are hidden. Indices 8 and 9, the potion
        // slots, belong to neither page and stay visible, which is why the second page's condition
        // is simply i >= 4.
        EXPECT_EQ(hud_->GetHotSlot(i).IsShown(), i < 4 || i > 7) << i;
    }
    const Vec2 button = Centre(OnScreen(hud_->GetPageSwapButton().GetRect()));
    Tap(button);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(hud_->GetHotSlot(i).IsShown(), i >= 4) << i;
    }
    Tap(button);
    EXPECT_TRUE(hud_->GetHotSlot(0).IsShown());
    EXPECT_FALSE(hud_->GetHotSlot(4).IsShown());
    EXPECT_TRUE(hud_->GetHotSlot(9).IsShown());
}

TEST_F(PlayerHud, ThePageArrowsLightWhilePressedAndJustAfterAFlip) {
    const Rect rect = OnScreen(hud_->GetPageSwapButton().GetRect());
    // Adds up all colour channels over the button's rectangle, reading the picture last drawn.
    // Call Draw first, or it measures an old state.
    const auto brightness = [&] {
        int sum = 0;
        for (int y = static_cast<int>(rect.y); y < static_cast<int>(rect.y + rect.height); ++y) {
            for (int x = static_cast<int>(rect.x); x < static_cast<int>(rect.x + rect.width); ++x) {
                const Testing::Pixel p = At(x, y);
                sum += p[0] + p[1] + p[2];
            }
        }
        return sum;
    };
    Frames(1);
    Draw();
    const int resting = brightness();
    EXPECT_FALSE(hud_->IsPageSwapLit());
    Pointer(PointerKind::kPress, Centre(rect));
    EXPECT_TRUE(hud_->IsPageSwapLit()) << "held down";
    Draw();
    // Lit must be more than a tenth brighter than resting, so a sum of 1000 would have to pass
    // 1100; a stray pixel does not count as light.
    EXPECT_GT(brightness(), resting + resting / 10) << "the arrows light under the finger";
    Pointer(PointerKind::kDoubleTap, Centre(rect));
    Frames(1);
    EXPECT_TRUE(hud_->IsPageSwapLit()) << "a quick click shows as well";
    // One frame after the click the arrows are still lit, and after eleven frames, 363 ms, they
    // must be dark. The glow may last any time between.
    Frames(10);
    EXPECT_FALSE(hud_->IsPageSwapLit());
    Draw();
    // Exact equality works because the layout is the same on both pages and no animation runs
    // inside this rectangle. Although the click has flipped the page, the resting arrows look the
    // same.
    EXPECT_EQ(brightness(), resting);
}

TEST_F(PlayerHud, AHoveringMouseIsNoInputButAPressOnTheHudIsTaken) {
    const Vec2 slot = Centre(OnScreen(hud_->GetHotSlot(0).GetButtonRect()));
    EXPECT_FALSE(Pointer(PointerKind::kMouseState, slot)) << "the stick held meanwhile keeps walking";
    EXPECT_FALSE(hud_->IsPointerCaptured());
    EXPECT_TRUE(Pointer(PointerKind::kPress, slot));
    EXPECT_TRUE(hud_->IsPointerCaptured());
    // No release was sent after the press on the slot, so this also shows that a captured pointer
    // does not make the HUD claim presses elsewhere.
    EXPECT_FALSE(Pointer(PointerKind::kPress, {512.0f, 300.0f})) << "the open world is not the HUD's";
}

TEST_F(PlayerHud, TheStickPadFollowsTheThumbAndStaysOnTheScreen) {
    const Rect base = hud_->GetPadBase().GetRect();
    InputDevice::StickEvent stick;
    // The event carries screen pixels while the pad's rectangle is in layout units. Multiplying by
    // Scale() here and expecting plain 135 and 593 back checks that the HUD divides by the same
    // factors.
    stick.centreX = 135.0f * Scale().x;
    stick.centreY = 593.0f * Scale().y;
    stick.directionX = 1.0f;
    EXPECT_FALSE(hud_->HandlePanGesture(stick, Scale())) << "the stick is the root's";
    EXPECT_FLOAT_EQ(Centre(hud_->GetPadBase().GetRect()).x, 135.0f);
    EXPECT_FLOAT_EQ(Centre(hud_->GetPadBase().GetRect()).y, 593.0f);
    // A full push to the right moves the knob 5 layout units off the pad's centre, from 135 to
    // 140.
    EXPECT_FLOAT_EQ(Centre(hud_->GetPadKnob().GetRect()).x, 140.0f) << "the knob leans the way it walks";
    stick.ended = 1;
    hud_->HandlePanGesture(stick, Scale());
    EXPECT_FLOAT_EQ(Centre(hud_->GetPadKnob().GetRect()).x, 135.0f) << "and comes back when the thumb lifts";
    stick.ended = 0;
    // A centre left of the screen would put part of the pad outside. The pad is moved back until
    // its left edge is at 0, and the width check below makes sure it is shifted and not shrunk.
    stick.centreX = -40.0f;
    hud_->HandlePanGesture(stick, Scale());
    EXPECT_FLOAT_EQ(hud_->GetPadBase().GetRect().x, 0.0f) << "half its width from the left edge";
    EXPECT_FLOAT_EQ(hud_->GetPadBase().GetRect().width, base.width);
}

TEST_F(PlayerHud, StatusIconsComeAndGoWithTheEffectsAndCloseUpTheRow) {
    const std::vector<uint32_t> ids = hero_->GetSkillManager().GetSkillIds();
    ASSERT_GE(ids.size(), 3u);
    UIStatusEffectIcons& icons = hud_->GetStatusIcons();
    for (size_t i = 0; i < 3; ++i) {
        icons.AddOrRefresh(ids[i]);
    }
    // Adding an effect that already has an icon refreshes that icon, so the count stays at three.
    icons.AddOrRefresh(ids[0]);
    ASSERT_EQ(icons.GetIcons().size(), 3u) << "a refreshed effect keeps its one icon";
    const Vec2 s = Uniform();
    const Rect area = icons.GetRect();
    // The distance between neighbouring icons in screen pixels: icon size plus gap, times the
    // uniform factor. The third icon starts two steps from the row's left edge, and 5 pixels
    // further in is safely on it.
    const float step = (UISkillStatusIcon::kSize + static_cast<float>(icons.GetIconGap())) * s.x;
    const Vec2 third{area.x * s.x + 2.0f * step + 5.0f, area.y * s.y + 5.0f};
    EXPECT_TRUE(icons.HitTest(third, {0.0f, 0.0f}, s));
    icons.Remove(ids[1]);
    ASSERT_EQ(icons.GetIcons().size(), 2u);
    EXPECT_EQ(icons.GetIcons()[1]->GetSkillId(), ids[2]) << "the third moves into the middle";
    EXPECT_FALSE(icons.HitTest(third, {0.0f, 0.0f}, s));
    // One step to the left is the middle place, now filled by the former third icon.
    EXPECT_TRUE(icons.HitTest({third.x - step, third.y}, {0.0f, 0.0f}, s));

    // None of them runs on the hero: the first row update keeps the icons the rules added, the
    // second takes them away.
    Frames(1);
    EXPECT_EQ(icons.GetIcons().size(), 2u);
    Frames(1);
    EXPECT_TRUE(icons.GetIcons().empty());

    // The hero's fury shows its icon while it runs and loses it the update after it ends.
    auto* fury = ObjectManager::Instance().GetObject<SkillActivated>(SkillId(kBattleFury));
    ASSERT_NE(fury, nullptr);
    // The skill is started directly, not through a hot slot, and AddOrRefresh is not called. The
    // icon can therefore come only from the row's own update looking at what runs on the hero.
    fury->ActivateSkill(*hero_, Md5Digest{}, hero_->GetObjectId(), hero_->GetCoords().GetOrigin());
    ASSERT_TRUE(fury->IsActive());
    Frames(1);
    ASSERT_EQ(icons.GetIcons().size(), 1u);
    EXPECT_EQ(icons.GetIcons()[0]->GetSkillId(), SkillId(kBattleFury));
    EXPECT_EQ(icons.GetIcons()[0]->GetUpBitmap().GetTextureName(), "InGameUI/HUD/Skills/BattleFury.tex");
    RolloverContent described;
    icons.GetIcons()[0]->GetRolloverText(described);
    EXPECT_FALSE(described.lines.empty()) << "the fury's title and level";
    EXPECT_EQ(described.widthMode, RolloverWidthMode::kSampleLine);
    EXPECT_EQ(described.sampleText, L"The quick brown fox jumped over the lazy dog");
    EXPECT_EQ(described.sampleStyle, TheGameEngine().GetTextStyle(29));
    Draw();
    Screenshot("hud_status_icon");
    fury->Deactivate(*hero_);
    // An icon found by the row's update goes after a single update, unlike those added by hand
    // above, which are kept through one.
    Frames(1);
    EXPECT_TRUE(icons.GetIcons().empty());
}

TEST_F(PlayerHud, TheBarHelpersReadTheHeroAndItsLevelCap) {
    const HealthBarManager& health = hud_->GetHealthBarManager();
    const ExperienceBarManager& experience = hud_->GetExperienceBarManager();
    SetLifeAndMana(0.0f, 0.0f);
    EXPECT_FLOAT_EQ(health.GetFraction(), 0.0f);
    SetLifeAndMana(1.0f, 0.0f);
    // Leaves 1 - 0.6 = 0.4 points of life. The displayed number is rounded up to 1, so a living
    // hero does not read as 0, while the bar keeps the true 0.4 / maximum.
    hero_->GetBio().TakeDamage(0.6f);
    EXPECT_EQ(hero_->GetLifeForDisplay(), 1) << "a spark of life shows as 1";
    EXPECT_NEAR(health.GetFraction(), 0.4f / hero_->GetAttribute(4), 1e-6f);

    ExperienceLevelControl& levels = hero_->GetExperienceControl();
    levels.SetLevelAndExperience(20, 5000000);
    ASSERT_TRUE(levels.IsMaxLevel());
    // At the level cap the helper returns 100, not a value between 0 and 1. The bar limits it to
    // 1, so code that uses the helper directly must do its own limiting.
    EXPECT_FLOAT_EQ(experience.GetFraction(), 100.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(hud_->GetExperienceBar().GetValue(), 1.0f) << "the bar shows the cap as full";

    // Without a player every helper answers 0.
    hud_->SetPlayer(0);
    // Object id 0 stands for no player. The helpers keep working on the same HUD and must test for
    // the missing hero before reading from it.
    EXPECT_FLOAT_EQ(health.GetFraction(), 0.0f);
    EXPECT_FLOAT_EQ(experience.GetFraction(), 0.0f);
    EXPECT_FLOAT_EQ(hud_->GetManaBarManager().GetSecondaryFraction(), 0.0f);

    // A text that would leave the screen below its rectangle goes above it.
    RenderString text;
    text.SetScreenRect({0.0f, 0.0f, 1024.0f, 768.0f});
    // Below the rectangle the text goes 40 units under its lower edge: 100 + 20 + 40 = 160. For
    // the second rectangle that would be 720 + 20 + 40 = 780, past the screen's 768, so the text
    // goes 40 above the top instead: 720 - 40 = 680.
    EXPECT_FLOAT_EQ(text.TextPoint({0.0f, 0.0f}, {100.0f, 100.0f, 40.0f, 20.0f}).y, 160.0f);
    EXPECT_FLOAT_EQ(text.TextPoint({0.0f, 0.0f}, {100.0f, 720.0f, 40.0f, 20.0f}).y, 680.0f);
}

TEST_F(PlayerHud, TheCompassModeStepsRoundItsThreeSizes) {
    hero_->SetCompassState(0);
    // Starting from 0, the third step has to wrap back to 0. The result is read from the hero,
    // since the mode is stored there and not in the HUD.
    for (int32_t expected : {1, 2, 0}) {
        hud_->ToggleCompass();
        EXPECT_EQ(hero_->GetCompassState(), expected);
    }
}

TEST_F(PlayerHud, TheBackgroundBoxFramesARectangleWithItsNinePieces) {
    // Black, so that a pixel the box does not touch adds up to exactly 0.
    canvas_->SetClearColor({0.0f, 0.0f, 0.0f, 1.0f});
    canvas_->Clear(ClearFlags::kColor);
    hud_->DrawBackgroundBox(*canvas_, Scale(), 300.0f, 300.0f, 200.0f, 100.0f, 1.0f);
    canvas_->Flush(false);
    const Testing::Pixel inside = At(400, 350);
    const Testing::Pixel outside = At(200, 200);
    EXPECT_GT(int(inside[0]) + inside[1] + inside[2], 30) << "the filler covers the rectangle";
    EXPECT_EQ(int(outside[0]) + outside[1] + outside[2], 0);
    // The panel reaches past the rectangle by its padding.
    const Testing::Pixel edge = At(297, 350);
    EXPECT_GT(int(edge[0]) + edge[1] + edge[2], 30);
}

TEST_F(PlayerHud, APetIsPickedWithItsBannerOrderedAndDroppedWhenItDies) {
    pet_ = ObjectManager::Instance().CreateObjectFromFile<Monster>(kBrigand);
    ASSERT_NE(pet_, nullptr);
    // A manager of its own, separate from the HUD, needing no more than the player's id to tell
    // whose pets may be picked.
    UIPetManager pets;
    pets.SetPlayerId(hero_->GetObjectId());
    pets.TogglePet(pet_);
    EXPECT_FALSE(pets.HasSelection()) << "only the hero's own pets take its orders";
    // Joining makes the hero the brigand's leader; the same pick that was ignored above is
    // accepted from here on.
    pet_->JoinMe(hero_->GetObjectId(), -1, false);
    pets.TogglePetById(pet_->GetObjectId());
    ASSERT_TRUE(pets.IsSelected(pet_->GetObjectId()));
    EXPECT_TRUE(pets.CommandSelectedPets(0, hero_->GetCoords().GetOrigin()));
    pets.TogglePet(pet_);
    EXPECT_FALSE(pets.HasSelection()) << "picked again, it is let go";
    EXPECT_FALSE(pets.CommandSelectedPets(0, hero_->GetCoords().GetOrigin()));
    pets.TogglePet(pet_);
    pet_->SetLifeState(LifeState::Dead);
    // Death alone does not empty the selection; it is dropped when the selection is pruned.
    pets.PruneSelection();
    EXPECT_FALSE(pets.HasSelection());
    // Id 0 names no object and the selection is already empty: both calls must simply return, so
    // there is no expectation to check.
    pets.TogglePetById(0);
    pets.ClearSelection();
}

} // namespace
} // namespace GAME
