#include "Engine/Objects/ObjectManager.h"
#include "Game/Items/Inventory.h"
#include "Game/Items/Item.h"
#include "Main/Windows/CursorHandlerItemMove.h"
#include "Main/Windows/UIEquipBox.h"
#include "Main/Windows/UIInventory.h"
#include "Main/Windows/UIInventoryItemCursor.h"
#include "Main/Windows/UIMarketInventory.h"
#include "Tests/Main/Windows/WindowsFixture.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

// Equipment boxes, the player's sack grid and the merchant's stock grid at scale 1, driven by
// pointer events: the sack grid at (0, 0), the stock grid at (300, 0), the two finger boxes at
// (500, 0) and (560, 0).
class EquipAndMarketTest : public Testing::WindowsGame {
protected:
    void SetUp() override {
        WindowsGame::SetUp();
        folder_.Write("records/ui/grid.dbr",
                      "inventoryX,0,\ninventoryY,0,\ninventoryXSize,160,\ninventoryYSize,120,\n");
        folder_.Write("records/ui/stock.dbr",
                      "inventoryX,300,\ninventoryY,0,\ninventoryXSize,256,\ninventoryYSize,448,\n");
        folder_.Write("records/ui/finger1.dbr", "itemX,500,\nitemY,0,\nitemXSize,50,\nitemYSize,50,\n");
        folder_.Write("records/ui/finger2.dbr", "itemX,560,\nitemY,0,\nitemXSize,50,\nitemYSize,50,\n");
        grid_.LoadFromRecord("records/ui/grid.dbr");
        stock_.LoadFromRecord("records/ui/stock.dbr");
        finger1_.LoadFromRecord("records/ui/finger1.dbr");
        finger2_.LoadFromRecord("records/ui/finger2.dbr");
        grid_.SetPlayerId(hero_->GetObjectId());
        grid_.SetItemCursor(&cursor_);
        stock_.SetPlayerId(hero_->GetObjectId());
        stock_.SetMerchantId(kMerchant);
        stock_.SetItemCursor(&cursor_);
        for (UIEquipBox* box : {static_cast<UIEquipBox*>(&finger1_), static_cast<UIEquipBox*>(&finger2_)}) {
            box->SetPlayerId(hero_->GetObjectId());
            box->SetItemCursor(&cursor_);
        }
        cursor_.SetOwner(&host_);
    }
    /// One event at a point to every widget, as a window offers it.
    void At(int32_t kind, float x, float y) {
        InputDevice::PointerEvent event;
        event.kind = kind;
        event.x = x;
        event.y = y;
        cursor_.TrackPointer(event);
        UIWidget* hit = nullptr;
        for (UIWidget* widget : std::initializer_list<UIWidget*>{&grid_, &stock_, &finger1_, &finger2_}) {
            widget->HandlePointerEvent(event, {0.0f, 0.0f}, &hit, {1.0f, 1.0f});
        }
        for (UIWidget* widget : std::initializer_list<UIWidget*>{&grid_, &stock_, &finger1_, &finger2_}) {
            widget->Update(33);
        }
    }
    /// The screen point of a stock item's centre.
    Vec2 StockPoint(uint32_t itemId) const {
        const SackRect& rect = gGameEngine->GetMarketSack(kMerchant, stock_.GetPage())->GetPlacements().at(itemId);
        return {300.0f + rect.x + rect.width / 2.0f, rect.y + rect.height / 2.0f};
    }

    Testing::ShapeHost host_;
    UIInventoryItemCursor cursor_;
    UIInventory grid_{0};
    UIMarketInventory stock_;
    UIEquipBoxFinger1 finger1_;
    UIEquipBoxFinger2 finger2_;
};

// A ring dropped on the second finger goes to the second finger although the first is free; a
// carried potion turns the box red; a press on an empty box starts nothing but is taken.
TEST_F(EquipAndMarketTest, RingsGoOnTheFingerTheyAreDroppedOn) {
    const uint32_t ring = Stored("ring", 0, 0);
    const uint32_t potion = Stored("potion", 2, 0);
    grid_.Update(0);

    At(PointerKind::kPress, 20.0f, 20.0f);
    ASSERT_NE(cursor_.GetCursorHandler(), nullptr);
    At(PointerKind::kDrag, 585.0f, 25.0f);
    EXPECT_TRUE(finger2_.GetHighlight().accepts);
    At(PointerKind::kRelease, 585.0f, 25.0f);
    EXPECT_EQ(Equipment().GetItemInPlace(6, 0), ring);
    EXPECT_EQ(Equipment().GetItemInPlace(5, 0), 0u);

    At(PointerKind::kPress, 100.0f, 20.0f);
    ASSERT_NE(cursor_.GetCursorHandler(), nullptr);
    EXPECT_EQ(cursor_.GetCursorHandler()->GetItemId(), potion);
    At(PointerKind::kDrag, 525.0f, 25.0f);
    EXPECT_TRUE(finger1_.GetHighlight().blocked) << "a potion goes on no finger";
    At(PointerKind::kRelease, 100.0f, 20.0f);

    InputDevice::PointerEvent press;
    press.kind = PointerKind::kPress;
    press.x = 525.0f;
    press.y = 25.0f;
    cursor_.TrackPointer(press);
    UIWidget* hit = nullptr;
    EXPECT_TRUE(finger1_.HandlePointerEvent(press, {0.0f, 0.0f}, &hit, {1.0f, 1.0f}));
    EXPECT_EQ(cursor_.GetCursorHandler(), nullptr);
}

// A stock item pressed and released over the sack grid is bought into the grid; a sack item
// carried onto the stock grid and let go there is sold.
TEST_F(EquipAndMarketTest, ItemsAreBoughtAndSoldByCarryingThem) {
    hero_->AddMoney(200);
    stock_.SetPage(1);
    stock_.Update(0);
    uint32_t helm = 0;
    for (int32_t page = 1; page <= 4 && helm == 0; ++page) {
        stock_.SetPage(page);
        stock_.Update(0);
        for (const auto& entry : stock_.GetEntries()) {
            const Item* item = ObjectManager::Instance().GetObject<Item>(entry.widget->GetItemId());
            if (item != nullptr && item->GetObjectNameString().find("helm") != std::string::npos) {
                helm = item->GetObjectId();
            }
        }
    }
    ASSERT_NE(helm, 0u) << "the merchant shows a helm";
    const Vec2 at = StockPoint(helm);
    // Resting on the helm marks the item cursor when the hero cannot pay for it.
    const int32_t money = hero_->GetMoney();
    hero_->AddMoney(-money);
    At(PointerKind::kDrag, at.x, at.y);
    EXPECT_TRUE(cursor_.IsUnaffordable());
    hero_->AddMoney(money);
    At(PointerKind::kDrag, at.x, at.y);
    EXPECT_FALSE(cursor_.IsUnaffordable());
    At(PointerKind::kPress, at.x, at.y);
    ASSERT_NE(cursor_.GetCursorHandler(), nullptr);
    EXPECT_EQ(cursor_.GetCursorHandler()->GetItemId(), helm);
    const int32_t before = hero_->GetMoney();
    At(PointerKind::kRelease, 40.0f, 40.0f);
    EXPECT_LT(hero_->GetMoney(), before) << "paid";
    EXPECT_EQ(Sacks().GetSackPlacements(0)->size(), 1u) << "the bought helm lies in the sack";
    const auto [bought, rect] = *Sacks().GetSackPlacements(0)->begin();
    EXPECT_EQ(rect.x, 0.0f);
    EXPECT_EQ(rect.y, 0.0f);

    const int32_t paid = hero_->GetMoney();
    // With the merchant's window open, the sack grid knows the merchant.
    grid_.SetMarketId(kMerchant);
    grid_.Update(0);
    At(PointerKind::kPress, 40.0f, 40.0f);
    ASSERT_NE(cursor_.GetCursorHandler(), nullptr);
    EXPECT_EQ(cursor_.GetCursorHandler()->GetItemId(), bought);
    At(PointerKind::kRelease, 400.0f, 200.0f);
    EXPECT_GT(hero_->GetMoney(), paid) << "sold back";
    EXPECT_FALSE(InSacks(bought));
}

} // namespace
} // namespace GAME
