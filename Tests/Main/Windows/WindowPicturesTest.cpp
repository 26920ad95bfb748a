// The character and merchant window and the skills window drawn from the sample game's built
// records and art, saved as pictures: a hero who wears a sword and a helm and carries rings, a
// sword and a stack of potions in character mode, in merchant mode, and with a ring carried over
// the sack grid; a hero of the second level choosing the mastery of arms, raising it and a skill
// by touch, taking a point back with undo, and reclaiming one for gold.
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Records/TableDepot.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Characters/Player.h"
#include "Game/Items/Inventory.h"
#include "Game/Items/Item.h"
#include "Game/Skills/Skill.h"
#include "Game/Skills/SkillManager.h"
#include "Main/Windows/UIInventoryItemCursor.h"
#include "Main/Windows/UISkillPane.h"
#include "Main/Windows/UIWindowCharacterMarket.h"
#include "Main/Windows/UIWindowSkills.h"
#include "Tests/Main/Windows/WindowsFixture.h"
#include "Tests/Support/BuiltData.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace GAME {
namespace {

class WindowPicturesTest : public Testing::WindowsGame {
protected:
    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 768;

    WindowPicturesTest() : WindowsGame(kWidth, kHeight) {}
    void SetUp() override {
        WindowsGame::SetUp();
        ASSERT_TRUE(Testing::UseBuiltData(folder_, archive_));
        LocalizationManager::Instance().Load("English");
        window_->LoadFromRecord("Records/UI/CharacterWindow/CharacterMarketWindow.dbr");
        window_->SetItemCursor(&cursor_);
        window_->SetPlayerId(hero_->GetObjectId());
        cursor_.SetOwner(&host_);
    }
    void TearDown() override {
        window_->SetOpen(false);
        // The window's button sounds go to the object manager's deferred deletion before it ends.
        window_.reset();
        LocalizationManager::DestroyInstance();
        WindowsGame::TearDown();
    }
    /// Draws the window over a dark backdrop and saves the picture.
    void Picture(const std::string& name) { Picture(name, *window_); }
    void Picture(const std::string& name, UIWidget& window) {
        GraphicsCanvas& canvas = *engine_->GetGraphicsEngine()->GetCanvas();
        canvas.BeginFrame(nullptr);
        canvas.SetClearColor({0.18f, 0.24f, 0.2f, 1.0f});
        canvas.Clear(ClearFlags::kColor);
        const Vec2 scale{1.0f, 1.0f};
        window.Render(canvas, {0.0f, 0.0f}, scale, 1.0f);
        cursor_.Render(canvas, scale);
        canvas.Flush(false);
        Testing::SaveScreenshot(name, kWidth, kHeight, context_.ReadAll());
    }
    void Event(int32_t kind, float x, float y) {
        InputDevice::PointerEvent event;
        event.kind = kind;
        event.x = x;
        event.y = y;
        cursor_.TrackPointer(event);
        UIWidget* hit = nullptr;
        window_->HandlePointerEvent(event, {0.0f, 0.0f}, &hit, {1.0f, 1.0f});
        window_->Update(33);
    }
    /// A tap on the skills window: a press and a release at one point, then two frames (the
    /// buttons a choice brings show from the frame after it).
    void Tap(UIWindowSkills& skills, float x, float y) {
        for (int32_t kind : {PointerKind::kPress, PointerKind::kRelease}) {
            InputDevice::PointerEvent event;
            event.kind = kind;
            event.x = x;
            event.y = y;
            UIWidget* hit = nullptr;
            skills.HandlePointerEvent(event, {0.0f, 0.0f}, &hit, {1.0f, 1.0f});
        }
        skills.Update(33);
        skills.Update(33);
    }

    DatabaseArchive archive_;
    Testing::ShapeHost host_;
    UIInventoryItemCursor cursor_;
    std::unique_ptr<UIWindowCharacterMarket> window_ = std::make_unique<UIWindowCharacterMarket>();
};

TEST_F(WindowPicturesTest, TheCharacterAndMerchantWindow) {
    Worn("sword", 8, 1);
    Worn("helm", 1, 2);
    Worn("ring", 5, 3);
    const uint32_t ring = Stored("ring", 0, 0, 4);
    Stored("sword", 2, 0, 5);
    const uint32_t top = Stored("potion", 3, 0, 7);
    for (uint32_t seed : {8u, 9u}) {
        Item* potion = NewItem("potion", seed);
        hero_->GetInventory().AddItem(potion->GetObjectId(), 0);
        ASSERT_TRUE(Sacks().AddItem(potion->GetObjectId(), true));
    }
    hero_->AddMoney(1234);
    window_->SetMode(UIWindowCharacterMarket::Mode::Character);
    window_->SetOpen(true);
    window_->Update(33);
    Picture("windows_character");
    // The grid of the main sack lies at (512, 420) on this screen.
    EXPECT_EQ(CellOf(top), std::make_pair(3, 0));

    // A ring picked up and carried over the sack grid shows where it would land (the test's hero
    // has a main sack of four by three cells).
    Event(PointerKind::kPress, 512.0f + 20.0f, 420.0f + 20.0f);
    ASSERT_NE(cursor_.GetCursorHandler(), nullptr);
    EXPECT_EQ(cursor_.GetCursorHandler()->GetItemId(), ring);
    Event(PointerKind::kDrag, 512.0f + 140.0f, 420.0f + 60.0f);
    Picture("windows_carry");
    Event(PointerKind::kRelease, 512.0f + 140.0f, 420.0f + 60.0f);
    EXPECT_EQ(CellOf(ring), std::make_pair(3, 1));

    window_->SetOpen(false);
    window_->SetMerchant(kMerchant);
    window_->SetMode(UIWindowCharacterMarket::Mode::Merchant);
    window_->SetOpen(true);
    window_->Update(33);
    Picture("windows_merchant");
    EXPECT_FALSE(window_->GetMarketPane().GetGrid().GetEntries().empty()) << "the merchant shows a stock page";
}

// The screen points of the sample skills window at 1024 by 768: the panes stand at (40, 80).
constexpr float kPaneX = 40.0f;
constexpr float kPaneY = 80.0f;

TEST_F(WindowPicturesTest, TheSkillsWindow) {
    SkillManager& skills = hero_->GetSkillManager();
    skills.LoadConstants(ObjectManager::Instance().LoadTable("Records/Creature/PC/FemalePC01.dbr"));
    skills.LoadSkillTree("Records/Skills/Warfare/WarfareTree.dbr", 7);
    skills.LoadSkillTree("Records/Skills/Storm/StormTree.dbr", 7);
    skills.CheckMasteryUnlock(2);
    ASSERT_EQ(skills.GetMasteriesAllowed(), 1u) << "the second level opens the first mastery";
    hero_->AddSkillPoints(3);
    hero_->AddMoney(400);
    UIWindowSkills window;
    window.LoadFromRecord("Records/UI/SkillsWindow/SkillsWindow.dbr");
    window.SetPlayerId(hero_->GetObjectId());
    window.SetOpen(true);
    window.Update(33);
    ASSERT_NE(window.GetPane(0), nullptr);
    ASSERT_EQ(window.GetPane(0)->GetKind(), UISkillWindowPane::Kind::MasterySelection);

    // The mastery of arms is chosen and confirmed.
    Tap(window, kPaneX + 68.0f, kPaneY + 68.0f);
    Picture("windows_skills_choice", window);
    Tap(window, kPaneX + 690.0f, kPaneY + 590.0f);
    auto* pane = dynamic_cast<UISkillPane*>(window.GetPane(0));
    ASSERT_NE(pane, nullptr) << "confirming opens the skills of arms";
    EXPECT_EQ(pane->GetMasteryIndex(), 0);

    // The mastery takes two points, then the cleave one; undo takes the cleave's back.
    const Vec2 plus{kPaneX + 900.0f, kPaneY + 404.0f};
    Skill* mastery = ObjectManager::Instance().GetObject<Skill>(
        skills.GetSkillIdByName("Records/Skills/Warfare/WarfareMastery.dbr"));
    Skill* cleave =
        ObjectManager::Instance().GetObject<Skill>(skills.GetSkillIdByName("Records/Skills/Warfare/Cleave.dbr"));
    ASSERT_NE(mastery, nullptr);
    ASSERT_NE(cleave, nullptr);
    Tap(window, kPaneX + 72.0f, kPaneY + 68.0f);
    Tap(window, plus.x, plus.y);
    Tap(window, plus.x, plus.y);
    EXPECT_EQ(mastery->GetLevel(), 2);
    Tap(window, kPaneX + 256.0f, kPaneY + 76.0f);
    Tap(window, plus.x, plus.y);
    EXPECT_EQ(cleave->GetLevel(), 1);
    EXPECT_EQ(hero_->GetSkillPoints(), 0);
    Picture("windows_skills_raised", window);
    Tap(window, kPaneX + 868.0f, kPaneY + 598.0f);
    EXPECT_EQ(cleave->GetLevel(), 0) << "undo took every point of this opening back";
    EXPECT_EQ(mastery->GetLevel(), 0);
    EXPECT_EQ(hero_->GetSkillPoints(), 3);

    // Spent again, and after the window has closed a point of the cleave is reclaimed for gold.
    ASSERT_EQ(window.GetPane(0), pane);
    Tap(window, kPaneX + 72.0f, kPaneY + 68.0f);
    EXPECT_EQ(pane->GetSelectedSkill(), mastery->GetObjectId());
    EXPECT_TRUE(pane->CanIncrement());
    Tap(window, plus.x, plus.y);
    EXPECT_EQ(mastery->GetLevel(), 1);
    Tap(window, kPaneX + 256.0f, kPaneY + 76.0f);
    Tap(window, plus.x, plus.y);
    Tap(window, plus.x, plus.y);
    EXPECT_EQ(cleave->GetLevel(), 2);
    window.SetOpen(false);
    window.SetReallocationMode(true);
    window.SetOpen(true);
    window.Update(33);
    pane = dynamic_cast<UISkillPane*>(window.GetPane(0));
    ASSERT_NE(pane, nullptr);
    ASSERT_TRUE(pane->IsReallocationMode());
    Tap(window, kPaneX + 256.0f, kPaneY + 76.0f);
    EXPECT_EQ(pane->GetSelectedSkill(), cleave->GetObjectId());
    EXPECT_TRUE(pane->CanDecrement());
    EXPECT_FALSE(pane->GetDecrementButton().IsHidden()) << "the minus shows once a skill is chosen";
    Tap(window, plus.x, plus.y);
    EXPECT_EQ(cleave->GetLevel(), 1);
    EXPECT_EQ(hero_->GetSkillPoints(), 1);
    EXPECT_EQ(hero_->GetMoney(), 300) << "the first reclaimed point costs 100 gold";
    Picture("windows_skills_reclaim", window);
    window.SetOpen(false);
}

} // namespace
} // namespace GAME
