// The character and merchant window drawn from the sample game's built records and art, with a
// hero who wears a sword and a helm and carries rings, a sword and a stack of potions, saved as
// pictures: character mode, merchant mode, and a ring carried over the sack grid.
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Records/TableDepot.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Items/Inventory.h"
#include "Game/Items/Item.h"
#include "Main/Windows/UIInventoryItemCursor.h"
#include "Main/Windows/UIWindowCharacterMarket.h"
#include "Tests/Main/Windows/WindowsFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace GAME {
namespace {

std::filesystem::path BuiltData() {
    const char* binary = std::getenv("OSKAVARDEN_TEST_BINARY_DIR");
    return std::filesystem::path(binary != nullptr ? binary : OSKA_TEST_BINARY_DIR) / "data";
}

class WindowPicturesTest : public Testing::WindowsGame {
protected:
    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 768;

    WindowPicturesTest() : WindowsGame(kWidth, kHeight) {}
    void SetUp() override {
        WindowsGame::SetUp();
        ASSERT_TRUE(folder_.AddSource(BuiltData() / "Resource", true));
        ASSERT_TRUE(folder_.AddSource(BuiltData() / "Text", true));
        std::ifstream in(BuiltData() / "Database" / "database.arz", std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        ASSERT_FALSE(bytes.empty());
        ASSERT_TRUE(archive_.Load(bytes, false));
        ObjectManager::Instance().GetTableDepot().SetArchive(&archive_);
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
    void Picture(const std::string& name) {
        GraphicsCanvas& canvas = *engine_->GetGraphicsEngine()->GetCanvas();
        canvas.BeginFrame(nullptr);
        canvas.SetClearColor({0.18f, 0.24f, 0.2f, 1.0f});
        canvas.Clear(ClearFlags::kColor);
        const Vec2 scale{1.0f, 1.0f};
        window_->Render(canvas, {0.0f, 0.0f}, scale, 1.0f);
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

} // namespace
} // namespace GAME
