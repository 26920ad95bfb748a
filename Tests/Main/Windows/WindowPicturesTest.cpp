// The character and merchant window and the skills window drawn from the sample game's built
// records and art, saved as pictures: a hero who wears a sword and a helm and carries rings, a
// sword and a stack of potions in character mode, in merchant mode, and with a ring carried over
// the sack grid; a hero of the second level choosing the mastery of arms, raising it and a skill
// by touch, taking a point back with undo, and reclaiming one for gold. The layout of the window as
// a player reads it: the equipment boxes framed around the figure and clear of it, and the
// statistics rows lined up on one left edge for their names and one right edge for their numbers.
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Records/TableDepot.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Characters/NpcMerchant.h"
#include "Game/Characters/Player.h"
#include "Game/Items/Inventory.h"
#include "Game/Items/Item.h"
#include "Game/Skills/Skill.h"
#include "Game/Skills/SkillManager.h"
#include "Main/Windows/UICharStatsTab1.h"
#include "Main/Windows/UICharacterPane.h"
#include "Main/Windows/UIInventoryItemCursor.h"
#include "Main/Windows/UIInventoryPane.h"
#include "Main/Windows/UISkillPane.h"
#include "Main/Windows/UIWindowCharacterMarket.h"
#include "Main/Windows/UIWindowSkills.h"
#include "Tests/Main/Windows/WindowsFixture.h"
#include "Tests/Support/BuiltData.h"

#include <gtest/gtest.h>

#include <algorithm>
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
        window_ = std::make_unique<UIWindowCharacterMarket>();
        window_->LoadFromRecord("Records/UI/CharacterWindow/CharacterMarketWindow.dbr");
        window_->SetItemCursor(&cursor_);
        window_->SetPlayerId(hero_->GetObjectId());
        cursor_.SetOwner(&host_);
    }
    void TearDown() override {
        if (window_ != nullptr) {
            window_->SetOpen(false);
        }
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

    /// Draws one widget alone on black and gives the leftmost and rightmost columns it lit, or
    /// (-1, -1) when it lit none.
    std::pair<int, int> LitColumns(UIWidget& widget, Vec2 origin) {
        GraphicsCanvas& canvas = *engine_->GetGraphicsEngine()->GetCanvas();
        canvas.BeginFrame(nullptr);
        canvas.SetClearColor({0.0f, 0.0f, 0.0f, 1.0f});
        canvas.Clear(ClearFlags::kColor);
        widget.Render(canvas, origin, {1.0f, 1.0f}, 1.0f);
        canvas.Flush(false);
        const std::vector<uint8_t> pixels = context_.ReadAll();
        int left = -1;
        int right = -1;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const uint8_t* p = &pixels[(static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4];
                if (std::max({p[0], p[1], p[2]}) > 100) {
                    left = left < 0 ? x : std::min(left, x);
                    right = std::max(right, x);
                }
            }
        }
        return {left, right};
    }

    DatabaseArchive archive_;
    Testing::ShapeHost host_;
    UIInventoryItemCursor cursor_;
    /// Made once the engine and the rules exist, as the HUD makes it.
    std::unique_ptr<UIWindowCharacterMarket> window_;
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

TEST_F(WindowPicturesTest, TheMerchantsHeadingNamesHimAndHisTrade) {
    auto* smith = ObjectManager::Instance().CreateObjectFromFile<NpcMerchant>("Records/Creatures/Folk/Smith.dbr");
    ASSERT_NE(smith, nullptr);
    made_.push_back(smith->GetObjectId());
    window_->SetMerchant(smith->GetObjectId());
    window_->SetMode(UIWindowCharacterMarket::Mode::Merchant);
    window_->SetOpen(true);
    window_->Update(33);
    EXPECT_EQ(window_->GetMarketPane().GetMerchantName(), L"Smith");
    EXPECT_EQ(window_->GetMarketPane().GetMerchantTrade(), L"Weapons and armour");
    EXPECT_EQ(smith->GetTitle(), L"Smith - Weapons and armour") << "the title over the smith in the world";
    Picture("windows_merchant_smith");
}

TEST_F(WindowPicturesTest, EachPaneStandsWhereItsRecordPutsIt) {
    EXPECT_EQ(window_->GetInventoryPane().GetRect(), (Rect{512, 40, 480, 690}));
    EXPECT_EQ(window_->GetCharacterPane().GetRect(), (Rect{40, 40, 440, 690}));
    EXPECT_EQ(window_->GetMarketPane().GetRect(), (Rect{40, 40, 440, 690}));
}

/// Whether two rectangles share more than an edge.
bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

TEST_F(WindowPicturesTest, TheEquipmentBoxesStandFramedAroundTheFigure) {
    window_->SetMode(UIWindowCharacterMarket::Mode::Character);
    window_->SetOpen(true);
    window_->Update(33);
    UIInventoryPane& pane = window_->GetInventoryPane();
    const Rect figure = pane.GetCharacterView().GetRect();
    ASSERT_GT(figure.width, 0.0f);
    std::vector<std::pair<std::string, Rect>> others{
        {"weapon set 1", pane.GetWeaponSetButton(0).GetRect()},
        {"weapon set 2", pane.GetWeaponSetButton(1).GetRect()},
        {"gold", pane.GetGoldCount().GetRect()},
        {"main sack", pane.GetGrid(0).GetRect()},
        {"first sack tab", pane.GetTabButton(0).GetRect()},
    };
    std::vector<std::pair<std::string, Rect>> boxes;
    for (int32_t slot = 1; slot <= 9; ++slot) {
        ASSERT_NE(pane.GetBox(slot), nullptr) << slot;
        boxes.emplace_back("box " + std::to_string(slot), pane.GetBox(slot)->GetRect());
    }
    for (size_t i = 0; i < boxes.size(); ++i) {
        const auto& [name, box] = boxes[i];
        EXPECT_GE(box.x, 0.0f) << name;
        EXPECT_LE(box.x + box.width, pane.GetRect().width) << name << " inside the pane";
        EXPECT_FALSE(Overlap(box, figure)) << name << " is drawn over the hero's figure";
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            EXPECT_FALSE(Overlap(box, boxes[j].second)) << name << " and " << boxes[j].first;
        }
        for (const auto& [other, rect] : others) {
            EXPECT_FALSE(Overlap(box, rect)) << name << " and " << other;
        }
    }

    // With nothing worn, every box still shows its frame, brighter than the panel round it.
    Picture("windows_character_empty");
    const std::vector<uint8_t> pixels = context_.ReadAll();
    const Vec2 at = pane.PaneOrigin({0.0f, 0.0f}, {1.0f, 1.0f});
    for (const auto& [name, box] : boxes) {
        const int x = static_cast<int>(at.x + box.x);
        const int y = static_cast<int>(at.y + box.y + box.height / 2.0f);
        const uint8_t* edge = &pixels[(static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4];
        const uint8_t* panel = &pixels[(static_cast<size_t>(y) * kWidth + static_cast<size_t>(x - 6)) * 4];
        EXPECT_GT(edge[0], panel[0] + 30) << name << " shows no frame at " << x << ", " << y;
    }
}

TEST_F(WindowPicturesTest, TheStatisticsRowsLineUp) {
    window_->SetMode(UIWindowCharacterMarket::Mode::Character);
    window_->SetOpen(true);
    window_->Update(33);
    UICharStatsTab1& page = window_->GetCharacterPane().GetTab1();
    using Id = StatRowId;
    const std::vector<Id> attributes{Id::Life, Id::Mana, Id::Strength, Id::Dexterity, Id::Intelligence};
    const std::vector<Id> combat{Id::TotalDamage, Id::AttackSpeed, Id::Dps,
                                 Id::Armor,       Id::BlockChance, Id::DamageBlocked};
    std::vector<Id> named = attributes;
    named.insert(named.end(), combat.begin(), combat.end());

    int left = -1;
    for (Id id : named) {
        ASSERT_NE(page.GetRow(id).label, nullptr);
        const int shown = LitColumns(*page.GetRow(id).label, {0.0f, 0.0f}).first;
        ASSERT_GE(shown, 0) << "row " << static_cast<int>(id) << " draws its name";
        if (left < 0) {
            left = shown;
        }
        EXPECT_NEAR(shown, left, 1) << "the name of row " << static_cast<int>(id) << " starts off the others' edge";
    }
    for (const std::vector<Id>* column : {&attributes, &combat}) {
        int right = -1;
        for (Id id : *column) {
            ASSERT_NE(page.GetRow(id).value, nullptr);
            const int shown = LitColumns(*page.GetRow(id).value, {0.0f, 0.0f}).second;
            ASSERT_GE(shown, 0) << "row " << static_cast<int>(id) << " draws its number";
            if (right < 0) {
                right = shown;
            }
            EXPECT_NEAR(shown, right, 1) << "the number of row " << static_cast<int>(id)
                                         << " ends off the others' edge";
        }
    }
}

TEST_F(WindowPicturesTest, TheStatisticsPageShowsWholeRowsAndScrollsToItsLast) {
    window_->SetMode(UIWindowCharacterMarket::Mode::Character);
    window_->SetOpen(true);
    window_->Update(33);
    UICharStatsTab1& page = window_->GetCharacterPane().GetTab1();
    const Rect clip = page.GetClipRect();
    const float foot = clip.y + clip.height;
    const auto rowsOf = [&](StatRowId id) {
        std::vector<Rect> rects;
        const StatRow& row = page.GetRow(id);
        for (const UIWidget* widget :
             {static_cast<const UIWidget*>(row.label.get()), static_cast<const UIWidget*>(row.value.get())}) {
            if (widget != nullptr && widget->GetRect().height > 0.0f) {
                rects.push_back(widget->GetRect());
            }
        }
        return rects;
    };
    // Opened, the page's foot falls between rows: none is shown cut in half.
    for (int32_t i = 0; i < static_cast<int32_t>(StatRowId::Count); ++i) {
        for (const Rect& r : rowsOf(static_cast<StatRowId>(i))) {
            EXPECT_TRUE(r.y + r.height <= foot || r.y >= foot) << "row " << i << " is cut by the page's foot";
        }
    }
    // Dragged all the way up by a finger, the last row shows whole.
    for (int drag = 0; drag < 4; ++drag) {
        Event(PointerKind::kPress, 240.0f, 600.0f);
        for (float y = 560.0f; y >= 100.0f; y -= 40.0f) {
            Event(PointerKind::kDrag, 240.0f, y);
        }
        Event(PointerKind::kRelease, 240.0f, 100.0f);
    }
    EXPECT_FLOAT_EQ(page.GetScrollY(), page.GetMaxHeight() - clip.height) << "the drag reaches the page's end";
    for (const Rect& r : rowsOf(StatRowId::Deaths)) {
        EXPECT_LE(r.y + r.height - page.GetScrollY(), foot) << "the last row stays below the page's foot";
    }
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
    EXPECT_EQ(hero_->GetClassName(), L"Warrior") << "a learned mastery names the hero's class";
    Tap(window, kPaneX + 256.0f, kPaneY + 76.0f);
    Tap(window, plus.x, plus.y);
    EXPECT_EQ(cleave->GetLevel(), 1);
    EXPECT_EQ(hero_->GetSkillPoints(), 0);
    Picture("windows_skills_raised", window);
    {
        // The learned cleave shows its level in a framed box; the unlearned toughness beside it
        // shows no box at all rather than an empty one.
        const std::vector<uint8_t> pixels = context_.ReadAll();
        const auto boxEdge = [&](const char* record) {
            const uint32_t id = skills.GetSkillIdByName(record);
            for (const auto& entry : pane->GetEntries()) {
                if (entry.skillId == id) {
                    const Rect r = entry.button->GetRect();
                    const auto x = static_cast<size_t>(kPaneX + r.x + 10.0f);
                    const auto y = static_cast<size_t>(kPaneY + r.y + r.height + 10.0f);
                    return int{pixels[(y * kWidth + x) * 4]};
                }
            }
            return -1;
        };
        const int learned = boxEdge("Records/Skills/Warfare/Cleave.dbr");
        const int unlearned = boxEdge("Records/Skills/Warfare/Toughness.dbr");
        ASSERT_GE(unlearned, 0);
        EXPECT_GT(learned, unlearned + 30) << "the cleave's level box is framed, the toughness has none";
    }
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
