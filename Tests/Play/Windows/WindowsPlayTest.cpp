// The character window of the built sample game played by touch in the real program: the window
// opens from the button over the portrait, an item is carried across the sack grid by a finger,
// and an item still on the finger when the window loses focus, when a save is asked for, or when a
// trade is sealed, ends up in the character's save file; a stored ring's rollover compares it with
// the worn one, and a mastery is chosen, raised and undone in the skills window while the
// statistics follow; every tab and window switch shows a picture of its own.
#include "Tests/Play/Windows/WindowsPlay.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Items/TradeManager.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameEngineInboundInterface.h"
#include "Game/Skills/Skill.h"
#include "Game/Skills/SkillManager.h"
#include "Main/Widgets/UIRollOverManager.h"
#include "Main/Windows/UIMarketPane.h"
#include "Main/Windows/UISkillPane.h"
#include "Main/Windows/UIWindowSkills.h"

#include <set>

namespace GAME::Testing {
namespace {

// A finger carries a sword across the grid; focus goes while it is still on the finger: the sword
// is back with the hero before the focus-loss save, so the save file holds it.
TEST_F(WindowsPlay, AnItemOnTheFingerAtFocusLossIsSavedWithTheHero) {
    OpenCharacterWindow();
    const int before = SavedCount(kSword);
    const uint32_t sword = Stored(kSword, 0, 0);
    ASSERT_NE(sword, 0u);
    Step();
    const Vec2 from = Cell(0, 1);
    Finger(SDL_FINGERDOWN, from.x, from.y);
    ASSERT_NE(Cursor().GetCursorHandler(), nullptr) << "the press picked the sword up";
    EXPECT_EQ(Cursor().GetCursorHandler()->GetItemId(), sword);
    EXPECT_EQ(CellOf(sword).first, -1) << "a carried item lies in no sack";
    const Vec2 over = Cell(3, 1);
    Finger(SDL_FINGERMOTION, over.x, over.y);
    Picture("windows_play_carry");

    play_.PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    Step();
    EXPECT_FALSE(gGame->HasFocusFlag());
    EXPECT_EQ(Cursor().GetCursorHandler(), nullptr);
    EXPECT_TRUE(HeroHolds(sword)) << "the sword went back to the hero";
    EXPECT_EQ(SavedCount(kSword), before + 1) << "the focus-loss save holds the sword";
    play_.PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    Step();
    EXPECT_TRUE(gGame->HasFocusFlag());
}

// A save asked for while a ring is carried waits until the ring has landed, then holds it.
TEST_F(WindowsPlay, ASaveAskedForWhileCarryingWaitsForTheItemToLand) {
    OpenCharacterWindow();
    const int before = SavedCount(kRing);
    const uint32_t ring = Stored(kRing, 1, 0);
    ASSERT_NE(ring, 0u);
    Step();
    const Vec2 from = Cell(1, 0);
    Finger(SDL_FINGERDOWN, from.x, from.y);
    ASSERT_NE(Cursor().GetCursorHandler(), nullptr);
    EXPECT_TRUE(gGameEngine->SavePlayer());
    EXPECT_TRUE(Cursor().IsSavePending()) << "the save waits for the ring";
    EXPECT_EQ(SavedCount(kRing), before);

    const Vec2 to = Cell(4, 2);
    Finger(SDL_FINGERMOTION, to.x, to.y);
    Finger(SDL_FINGERUP, to.x, to.y);
    Step();
    EXPECT_EQ(CellOf(ring), std::make_pair(4, 2));
    EXPECT_EQ(Cursor().GetCursorHandler(), nullptr);
    EXPECT_FALSE(Cursor().IsSavePending());
    EXPECT_EQ(SavedCount(kRing), before + 1) << "the held-back save was made once the ring landed";
}

// The partner's acceptance seals a trade while a sword is on the finger. The seal leaves only once
// the hero's save stands, and that save cannot wait for the sword to land: the sword goes back to
// the hero first, and the save holds it with the partner's ring, which the sealed trade owes him.
TEST_F(WindowsPlay, ATradeSealedWhileAnItemIsCarriedIsSavedBeforeTheSealLeaves) {
    constexpr uint32_t kPartner = (1u << 28) | 7u;
    TradeManager& trades = *gGameEngine->GetTradeManager();
    GameEngineInboundInterface& inbound = *gGameEngine->GetInboundInterface();
    const uint32_t hero = Hero()->GetObjectId();
    OpenCharacterWindow();
    const uint32_t sword = Stored(kSword, 0, 0);
    ASSERT_NE(sword, 0u);
    const int swords = SavedCount(kSword);
    const int rings = SavedCount(kRing);

    inbound.TradeInitiate(kPartner, hero);
    for (int i = 0; i < 12; ++i) {
        Step();
    }
    // The question's yes button, where the message box lays it out on the 1024 by 768 screen.
    Tap({422.0f * Scale().x, 448.0f * Scale().y});
    Step();
    ASSERT_TRUE(trades.IsTrading()) << "the hero said yes";
    ItemReplicaInfo ring;
    ring.objectId = (1u << 28) | 500u;
    ring.baseName = kRing;
    ring.seed = 7;
    inbound.TradeAddItem(kPartner, hero, {0.0f, 0.0f}, ring);
    inbound.TradeFinalize(kPartner, hero, trades.GetPartnerChanges(), trades.GetMyChanges());
    for (int i = 0; i < 12; ++i) {
        Step();
    }
    ASSERT_TRUE(Window().IsOpen()) << "the trade shows the hero's sacks";
    const Vec2 from = Cell(0, 1);
    Finger(SDL_FINGERDOWN, from.x, from.y);
    ASSERT_NE(Cursor().GetCursorHandler(), nullptr) << "the press picked the sword up";
    ASSERT_EQ(Cursor().GetCursorHandler()->GetItemId(), sword);

    trades.Finalize();
    EXPECT_TRUE(trades.IsSealed());
    EXPECT_EQ(Cursor().GetCursorHandler(), nullptr);
    EXPECT_TRUE(HeroHolds(sword)) << "the sword went back to the hero before the save";
    EXPECT_EQ(SavedCount(kSword), swords + 1) << "the save before the seal holds the sword";
    EXPECT_EQ(SavedCount(kRing), rings + 1) << "and the ring the sealed trade owes him";
    Picture("windows_play_sealed_while_carrying");

    inbound.TradeFinalize(kPartner, hero, trades.GetPartnerChanges(), trades.GetMyChanges());
    Finger(SDL_FINGERUP, from.x, from.y);
    Step();
    EXPECT_FALSE(trades.IsTrading()) << "the partner's seal completes the trade";
    EXPECT_TRUE(HeroHolds(sword));
    EXPECT_EQ(SavedCount(kRing), rings + 1) << "the ring is his once, in his sacks";
}

// The pointer resting on a ring in the sack shows its rollover with the ring worn beside it.
TEST_F(WindowsPlay, ARolloverOfAStoredRingComparesItWithTheWornOne) {
    OpenCharacterWindow();
    const uint32_t worn = Stored(kRing, 5, 0);
    const uint32_t stored = Stored(kRing, 2, 1);
    std::vector<uint32_t> ignored;
    Sacks().RemoveItem(worn, ignored);
    ASSERT_TRUE(Brain()->GetEquipmentCtrl().PlaceItem(5, worn));
    Step();
    UIRollOverManager& rollovers = ui_->GetPlayerHud()->GetRollOverManager();
    const Vec2 at = Cell(2, 1);
    ASSERT_TRUE(Until(
        [&] {
            Hover(at);
            return rollovers.IsShown();
        },
        60));
    EXPECT_EQ(rollovers.GetMainBox().GetContent().comparedWidgets.size(), 1u) << "the worn ring stands beside it";
    EXPECT_FALSE(rollovers.GetMainBox().GetContent().lines.empty());
    EXPECT_EQ(CellOf(stored), std::make_pair(2, 1)) << "pointing picks nothing up";
    // The box shows once the pointer has rested for its style's delay.
    for (int i = 0; i < 40; ++i) {
        Step();
    }
    Picture("windows_play_compare");
}

// At the second level the hero takes the mastery of arms through the character window's skills
// button, raises it and its cleave, takes the cleave's point back with undo and spends it again;
// the statistics page then shows the strength the mastery gives.
TEST_F(WindowsPlay, AMasteryIsChosenRaisedAndUndoneAndTheStatisticsFollow) {
    Hero()->AddExperience(1000, true);
    ASSERT_EQ(Hero()->GetLevel(), 2);
    ASSERT_EQ(Hero()->GetSkillManager().GetMasteriesAllowed(), 1u);
    const int32_t points = Hero()->GetSkillPoints();
    ASSERT_GE(points, 1);
    Hero()->AddSkillPoints(3 - points);
    const float strength = Hero()->GetAttribute(1);
    OpenCharacterWindow();

    UIWindowSkills& skills = ui_->GetPlayerHud()->GetSkillsWindow();
    const float u = std::min(Scale().x, Scale().y);
    const auto at = [&](float x, float y) { return Vec2{x * u, y * u}; };
    const UIButtonStatic& skillsButton = Window().GetCharacterPane().GetSkillButton();
    const Vec2 placed = skillsButton.GetPosition(kButtonPlacedPosition);
    const Vec2 content = Window().ContentOrigin({0.0f, 0.0f});
    const float c = Window().ContentScale(Scale());
    Tap({content.x + (placed.x + skillsButton.GetRect().width / 2.0f) * c,
         content.y + (placed.y + skillsButton.GetRect().height / 2.0f) * c});
    ASSERT_TRUE(skills.IsOpen()) << "the character window's skills button opens the skills window";
    EXPECT_FALSE(Window().IsOpen());
    Steps(12);
    ASSERT_NE(skills.GetPane(0), nullptr);
    EXPECT_EQ(skills.GetPane(0)->GetKind(), UISkillWindowPane::Kind::MasterySelection);
    Tap(at(108.0f, 148.0f));
    Steps(12);
    Picture("windows_play_mastery_choice");
    Tap(at(730.0f, 670.0f));
    Steps(12);
    auto* pane = dynamic_cast<UISkillPane*>(skills.GetPane(0));
    ASSERT_NE(pane, nullptr) << "confirming the choice opens the skills of arms";

    SkillManager& manager = Hero()->GetSkillManager();
    Skill* mastery = ObjectManager::Instance().GetObject<Skill>(
        manager.GetSkillIdByName("Records/Skills/Warfare/WarfareMastery.dbr"));
    Skill* cleave =
        ObjectManager::Instance().GetObject<Skill>(manager.GetSkillIdByName("Records/Skills/Warfare/Cleave.dbr"));
    ASSERT_NE(mastery, nullptr);
    ASSERT_NE(cleave, nullptr);
    const Vec2 plus = at(940.0f, 484.0f);
    Tap(at(112.0f, 148.0f));
    Steps(12);
    Tap(plus);
    Steps(12);
    EXPECT_EQ(mastery->GetLevel(), 1);
    Tap(at(296.0f, 156.0f));
    Steps(12);
    Tap(plus);
    Steps(12);
    EXPECT_EQ(cleave->GetLevel(), 1);
    Picture("windows_play_mastery_raised");
    Tap(at(908.0f, 678.0f));
    Steps(12);
    EXPECT_EQ(cleave->GetLevel(), 0) << "undo";
    EXPECT_EQ(mastery->GetLevel(), 0);
    EXPECT_EQ(Hero()->GetSkillPoints(), 3);

    Tap(at(112.0f, 148.0f));
    Steps(12);
    Tap(plus);
    Steps(12);
    Tap(plus);
    Steps(12);
    EXPECT_EQ(mastery->GetLevel(), 2);
    skills.SetOpen(false);
    OpenCharacterWindow();
    Steps(20);
    EXPECT_GT(Hero()->GetAttribute(1), strength) << "the mastery makes the hero stronger";
    Picture("windows_play_statistics");
}

// The rollover of a skill in the top row of the skills window stands clear of the tab titles
// above it, so the player still sees which mastery's page is open while reading it, and it ends
// with the requirement the skill still waits for.
TEST_F(WindowsPlay, ASkillsRolloverLeavesTheTabTitlesInSight) {
    Hero()->AddExperience(1000, true);
    ASSERT_EQ(Hero()->GetSkillManager().GetMasteriesAllowed(), 1u);
    OpenCharacterWindow();
    UIWindowSkills& skills = ui_->GetPlayerHud()->GetSkillsWindow();
    const float u = std::min(Scale().x, Scale().y);
    const auto at = [&](float x, float y) { return Vec2{x * u, y * u}; };
    const UIButtonStatic& skillsButton = Window().GetCharacterPane().GetSkillButton();
    const Vec2 placed = skillsButton.GetPosition(kButtonPlacedPosition);
    const Vec2 origin = Window().ContentOrigin({0.0f, 0.0f});
    const float c = Window().ContentScale(Scale());
    Tap({origin.x + (placed.x + skillsButton.GetRect().width / 2.0f) * c,
         origin.y + (placed.y + skillsButton.GetRect().height / 2.0f) * c});
    ASSERT_TRUE(skills.IsOpen());
    Steps(12);
    Tap(at(108.0f, 148.0f));
    Steps(12);
    Tap(at(730.0f, 670.0f));
    Steps(12);
    ASSERT_NE(dynamic_cast<UISkillPane*>(skills.GetPane(0)), nullptr);

    // The pointer rests on the cleave, the first skill of the top row.
    UIRollOverManager& rollovers = ui_->GetPlayerHud()->GetRollOverManager();
    Hover(at(296.0f, 156.0f));
    for (int i = 0; i < 60 && !rollovers.IsShown(); ++i) {
        Hover(at(296.0f + static_cast<float>(i % 2), 156.0f));
    }
    ASSERT_TRUE(rollovers.IsShown()) << "the cleave's rollover shows";
    Steps(30);
    Picture("windows_play_skill_rollover");
    // Its last line says what the cleave still waits for, the mastery named in full.
    const std::vector<RolloverLine>& lines = rollovers.GetMainBox().GetContent().lines;
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(ToNarrowString(lines.back().text), "Needs 1 more level of Warfare");

    const Vec2 screen{static_cast<float>(width_), static_cast<float>(height_)};
    const Vec2 box = rollovers.PlaceMainBox(Scale(), screen);
    const Vec2 size = rollovers.GetMainBox().GetSize() * Scale().y;
    const Vec2 content = skills.ContentOrigin({0.0f, 0.0f});
    const float k = skills.ContentScale(Scale());
    for (int32_t tab = 0; tab < 2; ++tab) {
        const UIButtonStatic& button = skills.GetTabButton(tab);
        const Vec2 corner = button.GetPosition(kButtonPlacedPosition);
        const float left = content.x + corner.x * k;
        const float top = content.y + corner.y * k;
        const float right = left + button.GetRect().width * k;
        const float bottom = top + button.GetRect().height * k;
        const bool overlaps = box.x < right && box.x + size.x > left && box.y < bottom && box.y + size.y > top;
        EXPECT_FALSE(overlaps) << "the rollover at " << box.x << " " << box.y << ", " << size.x << " by " << size.y
                               << ", covers tab " << tab << " at " << left << " " << top << " to " << right << " "
                               << bottom;
    }
}

// Tabs and window switches are bare frames but for their pictures: each must have a picture of its
// own, else the player cannot tell the smith's shelves, the sacks or the weapon sets apart.
TEST_F(WindowsPlay, EveryTabAndWindowSwitchShowsAPictureOfItsOwn) {
    UIMarketPane& market = Window().GetMarketPane();
    UIInventoryPane& sacks = Window().GetInventoryPane();
    UIWindowSkills& skills = ui_->GetPlayerHud()->GetSkillsWindow();
    const std::vector<std::pair<std::string, UIButtonStatic*>> buttons = {
        {"shop tab 1", &market.GetTabButton(0)},
        {"shop tab 2", &market.GetTabButton(1)},
        {"shop tab 3", &market.GetTabButton(2)},
        {"shop tab 4", &market.GetTabButton(3)},
        {"shop tab 5", &market.GetTabButton(4)},
        {"sack tab 1", &sacks.GetTabButton(0)},
        {"sack tab 2", &sacks.GetTabButton(1)},
        {"sack tab 3", &sacks.GetTabButton(2)},
        {"sack tab 4", &sacks.GetTabButton(3)},
        {"weapon set 1", &sacks.GetWeaponSetButton(0)},
        {"weapon set 2", &sacks.GetWeaponSetButton(1)},
        {"the sheet's skills switch", &Window().GetCharacterPane().GetSkillButton()},
        {"the sheet's quest switch", &Window().GetCharacterPane().GetQuestButton()},
        {"the skills window's character switch", &skills.GetInventoryButton()},
    };
    std::set<std::string> seen;
    for (const auto& [what, button] : buttons) {
        const std::string& picture = button->GetUpBitmap().GetTextureName();
        EXPECT_FALSE(picture.empty()) << what;
        EXPECT_TRUE(seen.insert(picture).second) << what << " shares its picture " << picture;
    }
    // Both windows switch to the quest book with the same picture.
    EXPECT_EQ(skills.GetQuestButton().GetUpBitmap().GetTextureName(),
              Window().GetCharacterPane().GetQuestButton().GetUpBitmap().GetTextureName());
}

} // namespace
} // namespace GAME::Testing
