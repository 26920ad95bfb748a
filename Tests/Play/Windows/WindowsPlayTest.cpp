// The character window of the built sample game played by touch in the real program: the window
// opens from the button over the portrait, an item is carried across the sack grid by a finger,
// and an item still on the finger when the window loses focus, or when a save is asked for, ends
// up in the character's save file.
#include "Engine/Core/Engine.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Objects/ObjectManager.h"
#include "Game/AI/ControllerPlayer.h"
#include "Game/Characters/Player.h"
#include "Game/Items/EquipmentCtrl.h"
#include "Game/Items/Inventory.h"
#include "Game/Items/Item.h"
#include "Game/Items/ItemReplicaInfo.h"
#include "Game/Items/PlayerInventoryCtrl.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/Skill.h"
#include "Game/Skills/SkillManager.h"
#include "Main/App/CharacterListEntry.h"
#include "Main/App/Game.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Widgets/UIRollOverManager.h"
#include "Main/Windows/UIInventory.h"
#include "Main/Windows/UIInventoryItemCursor.h"
#include "Main/Windows/UISkillPane.h"
#include "Main/Windows/UIWindowCharacterMarket.h"
#include "Main/Windows/UIWindowSkills.h"
#include "Tests/Play/BuiltGamePlay.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>

namespace GAME::Testing {
namespace {

constexpr const char* kSword = "Records/Items/Weapons/ShortSword.dbr";
constexpr const char* kRing = "Records/Items/Armor/CopperRing.dbr";
constexpr SDL_TouchID kTouchDevice = 78;

class WindowsPlay : public BuiltGamePlay {
protected:
    void SetUp() override {
        BuiltGamePlay::SetUp();
        // The in-game screen draws the world itself, under its windows.
        gEngine->RemoveDisplayWidget(&view_);
        StartNewHero();
        ui_ = gGame->GetInGameUI();
        ASSERT_NE(ui_, nullptr);
        width_ = gEngine->GetGraphicsEngine()->GetScreenWidth();
        height_ = gEngine->GetGraphicsEngine()->GetScreenHeight();
    }
    void TearDown() override {
        EXPECT_EQ(UnexpectedErrorLines(log_), "");

        BuiltGamePlay::TearDown();
    }

    UIWindowCharacterMarket& Window() { return ui_->GetPlayerHud()->GetCharacterWindow(); }
    UIInventoryItemCursor& Cursor() { return *ui_->GetItemCursor(); }
    PlayerInventoryCtrl& Sacks() { return Brain()->GetInventoryCtrl(); }
    Vec2 Scale() const { return {static_cast<float>(width_) / 1024.0f, static_cast<float>(height_) / 768.0f}; }

    /// A finger event at a point of the screen in pixels.
    void Finger(uint32_t type, float x, float y) {
        SDL_Event event{};
        event.tfinger.type = type;
        event.tfinger.touchId = kTouchDevice;
        event.tfinger.fingerId = 1;
        event.tfinger.x = x / static_cast<float>(width_);
        event.tfinger.y = y / static_cast<float>(height_);
        event.tfinger.pressure = type == SDL_FINGERUP ? 0.0f : 1.0f;
        event.tfinger.windowID = SDL_GetWindowID(gGame->GetSDLWindow());
        play_.Push(event);
        Step();
    }
    /// The mouse moved with no button held: a pointer that only points.
    void Hover(Vec2 at) {
        SDL_Event event{};
        event.motion.type = SDL_MOUSEMOTION;
        event.motion.windowID = SDL_GetWindowID(gGame->GetSDLWindow());
        event.motion.x = static_cast<int32_t>(at.x);
        event.motion.y = static_cast<int32_t>(at.y);
        play_.Push(event);
        Step();
    }
    void Steps(int frames) {
        for (int i = 0; i < frames; ++i) {
            Step();
        }
    }
    void Tap(Vec2 at) {
        Finger(SDL_FINGERDOWN, at.x, at.y);
        Finger(SDL_FINGERUP, at.x, at.y);
        Step();
    }
    /// The screen point at the middle of a cell of the main sack's grid.
    Vec2 Cell(int32_t x, int32_t y) {
        const Vec2 content = Window().ContentOrigin({0.0f, 0.0f});
        const float u = Window().ContentScale(Scale());
        const Vec2 pane = Window().GetInventoryPane().PaneOrigin(content, {u, u});
        const Rect grid = Window().GetInventoryPane().GetGrid(0).GetRect();
        return {pane.x + (grid.x + static_cast<float>(x) * 40.0f + 20.0f) * u,
                pane.y + (grid.y + static_cast<float>(y) * 40.0f + 20.0f) * u};
    }
    /// The cell of the main sack that holds the item, (-1, -1) when none does.
    std::pair<int32_t, int32_t> CellOf(uint32_t itemId) {
        const auto* placements = Sacks().GetSackPlacements(0);
        if (placements == nullptr || !placements->contains(itemId)) {
            return {-1, -1};
        }
        const SackRect& rect = placements->at(itemId);
        return {static_cast<int32_t>(rect.x / 40.0f), static_cast<int32_t>(rect.y / 40.0f)};
    }
    /// A new item of a record put into the hero's main sack at a cell.
    uint32_t Stored(const char* record, int32_t x, int32_t y) {
        ItemReplicaInfo info;
        info.baseName = record;
        info.seed = 11;
        Item* item = Item::CreateFromReplicaInfo(info);
        EXPECT_NE(item, nullptr) << record;
        if (item == nullptr) {
            return 0;
        }
        Hero()->GetInventory().AddItem(item->GetObjectId(), 0);
        EXPECT_TRUE(Sacks().AddItemAt({1.0f, 1.0f}, item->GetObjectId(), 0, static_cast<float>(x) * 40.0f,
                                      static_cast<float>(y) * 40.0f));
        return item->GetObjectId();
    }
    /// How many times the hero's last saved character file names a record: once for each item of
    /// that record it holds. Read from the backup copy, which every save writes after the primary.
    int SavedCount(const char* record) {
        std::ifstream in(gGame->GetCharacterFolder(Hero()->GetSaveId(), Hero()->IsInMainQuest()) + "backup/" +
                             Game::kCharacterFile,
                         std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const auto lower = [](std::string text) {
            std::transform(text.begin(), text.end(), text.begin(), [](char c) {
                return c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            });
            return text;
        };
        const std::string haystack = lower(bytes);
        const std::string needle = lower(record);
        int count = 0;
        for (size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) {
            ++count;
        }
        return count;
    }
    /// Whether the hero holds the item in a sack or wears it.
    bool HeroHolds(uint32_t itemId) {
        if (CellOf(itemId).first >= 0) {
            return true;
        }
        for (int32_t place = 1; place <= 9; ++place) {
            if (Brain()->GetEquipmentCtrl().GetItemInPlace(place, 0) == itemId) {
                return true;
            }
        }
        return false;
    }
    void OpenCharacterWindow() {
        const Rect button = ui_->GetPlayerHud()->GetLevelUpButton().GetRect();
        const float u = std::min(Scale().x, Scale().y);
        Tap({(button.x + button.width / 2.0f) * u, (button.y + button.height / 2.0f) * u});
        ASSERT_TRUE(Window().IsOpen());
        ASSERT_TRUE(Window().IsCharacterMode());
        // Long enough that the next release is not taken for the second tap of a double tap.
        for (int i = 0; i < 12; ++i) {
            Step();
        }
    }

    InGameUI* ui_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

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
    Tap(at(88.0f, 704.0f));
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

} // namespace
} // namespace GAME::Testing
