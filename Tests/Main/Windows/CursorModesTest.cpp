#include "Engine/Objects/ObjectManager.h"
#include "Game/Items/Inventory.h"
#include "Game/Items/OneShot.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/MessageQueue.h"
#include "Main/Windows/CursorHandlerItemBuy.h"
#include "Main/Windows/CursorHandlerItemMove.h"
#include "Main/Windows/CursorHandlerOneShotUse.h"
#include "Main/Windows/CursorHandlerRelicCombine.h"
#include "Main/Windows/UIInventoryItemCursor.h"
#include "Tests/Main/Windows/WindowsFixture.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

using Testing::WindowsGame;

class CursorModesTest : public WindowsGame {
protected:
    /// A mode started the way a grid starts it: owner, merchant, the item taken.
    template <class Mode>
    std::unique_ptr<Mode> Start(uint32_t itemId, uint32_t marketId = 0) {
        auto mode = std::make_unique<Mode>();
        mode->SetOwner(hero_);
        mode->SetMarketId(marketId);
        mode->TakeFromInventory(itemId);
        return mode;
    }
    /// Points the mode at the centre of a cell of the main sack at scale 1.
    static void Aim(CursorHandler& mode, int32_t cellX, int32_t cellY) {
        mode.SetGridPoint(CellCentre(cellX, cellY), {1.0f, 1.0f});
    }
    std::vector<uint32_t> StackOf(uint32_t potionId) const {
        std::vector<uint32_t> ids;
        const Item* potion = ObjectManager::Instance().GetObject<Item>(potionId);
        Sacks().CollectStackIds(PlayerInventoryCtrl::PotionKey(*potion), potionId, ids);
        return ids;
    }
};

// Drops of a carried ring: on a free cell it lands there; on a cell of one other item the two
// swap and the displaced ring goes onto a free finger; over two items nothing is placed and the
// ring goes back to the hero.
TEST_F(CursorModesTest, AMovedItemLandsSwapsOrGoesBack) {
    const uint32_t sword = Stored("sword", 0, 0);
    const uint32_t ring = Stored("ring", 3, 0, 1);
    const uint32_t other = Stored("ring", 2, 0, 2);

    auto mode = Start<CursorHandlerItemMove>(ring);
    EXPECT_FALSE(InSacks(ring)) << "a carried item is in no sack";
    EXPECT_TRUE(hero_->HoldsItem(ring)) << "but the hero holds it, for the host's checks of his commands";
    Aim(*mode, 1, 1);
    EXPECT_TRUE(mode->DropOnInventory());
    EXPECT_TRUE(mode->IsFinished());
    EXPECT_EQ(CellOf(ring), std::make_pair(1, 1));

    mode = Start<CursorHandlerItemMove>(ring);
    Aim(*mode, 2, 0);
    EXPECT_TRUE(mode->DropOnInventory());
    EXPECT_EQ(CellOf(ring), std::make_pair(2, 0));
    EXPECT_TRUE(IsWornAnywhere(other)) << "the displaced ring is put on";

    Stored("ring", 1, 1, 3);
    const uint32_t helm = Stored("helm", 2, 1);
    mode = Start<CursorHandlerItemMove>(helm);
    // A two-by-two picture aimed there covers the two rings.
    mode->SetGridPoint({60.0f, 40.0f}, {1.0f, 1.0f});
    EXPECT_FALSE(mode->DropOnInventory());
    EXPECT_TRUE(mode->IsFinished());
    EXPECT_TRUE(HeroHolds(helm));
    EXPECT_EQ(CellOf(sword), std::make_pair(0, 0));
    EXPECT_EQ(CellOf(ring), std::make_pair(2, 0));
}

// A drop with nothing carried leaves the item under the point where it is.
TEST_F(CursorModesTest, AnEmptyDropLeavesTheSackAlone) {
    const uint32_t ring = Stored("ring", 1, 1);
    auto move = Start<CursorHandlerItemMove>(0);
    Aim(*move, 1, 1);
    move->DropOnInventory();
    EXPECT_EQ(CellOf(ring), std::make_pair(1, 1));

    auto buy = Start<CursorHandlerItemBuy>(0, kMerchant);
    Aim(*buy, 1, 1);
    buy->DropOnInventory();
    EXPECT_EQ(CellOf(ring), std::make_pair(1, 1));
}

// A potion stack travels whole and lands whole.
TEST_F(CursorModesTest, APotionStackMovesAsOne) {
    const uint32_t top = Stored("potion", 0, 0, 1);
    for (uint32_t seed : {2u, 3u}) {
        Item* potion = NewItem("potion", seed);
        hero_->GetInventory().AddItem(potion->GetObjectId(), 0);
        ASSERT_TRUE(Sacks().AddItem(potion->GetObjectId(), true));
    }
    const std::vector<uint32_t> stack = StackOf(top);
    ASSERT_EQ(stack.size(), 2u);

    auto mode = Start<CursorHandlerItemMove>(top);
    EXPECT_EQ(mode->GetStackPotions().size(), 2u);
    EXPECT_TRUE(hero_->HoldsItem(top));
    for (uint32_t id : stack) {
        EXPECT_TRUE(hero_->HoldsItem(id)) << "a carried stack is still the hero's";
    }
    Aim(*mode, 3, 2);
    EXPECT_TRUE(mode->DropOnInventory());
    EXPECT_EQ(CellOf(top), std::make_pair(3, 2));
    EXPECT_EQ(StackOf(top), stack);
}

// A returned stack whose top potion still finds a place on a partly full stack, while the rest
// find none, drops the rest at the hero's feet instead of losing them.
TEST_F(CursorModesTest, PotionsOfAReturnedStackWithoutRoomAreDropped) {
    const uint32_t top = Stored("potion", 0, 0, 1);
    for (uint32_t seed : {2u, 3u}) {
        Item* potion = NewItem("potion", seed);
        hero_->GetInventory().AddItem(potion->GetObjectId(), 0);
        ASSERT_TRUE(Sacks().AddItem(potion->GetObjectId(), true));
    }
    auto mode = Start<CursorHandlerItemMove>(top);
    const std::vector<uint32_t> rest = mode->GetStackPotions();
    ASSERT_EQ(rest.size(), 2u);
    // A stack of two with room for one more, and every cell taken.
    const uint32_t other = Stored("potion", 1, 0, 4);
    Item* second = NewItem("potion", 5);
    hero_->GetInventory().AddItem(second->GetObjectId(), 0);
    ASSERT_TRUE(Sacks().AddItem(second->GetObjectId(), true));
    ASSERT_EQ(StackOf(other).size(), 1u);
    for (int32_t column : {0, 2, 3}) {
        Stored("sword", column, 0, 10 + static_cast<uint32_t>(column));
    }
    Stored("ring", 1, 1, 20);
    Stored("ring", 1, 2, 21);

    EXPECT_FALSE(mode->ReturnToOwner());
    EXPECT_TRUE(mode->IsFinished());
    EXPECT_TRUE(mode->GetStackPotions().empty()) << "the potions that found no room were dropped";
    EXPECT_TRUE(InSacks(top));
    for (uint32_t id : rest) {
        EXPECT_FALSE(InSacks(id));
    }
}

// A double tap on a carried ring puts it on the first finger, sending the worn ring to the sacks;
// a carried potion stays carried.
TEST_F(CursorModesTest, ADoubleTapEquipsByKind) {
    const uint32_t worn = Worn("ring", 5, 1);
    const uint32_t ring = Stored("ring", 0, 0, 2);
    auto mode = Start<CursorHandlerItemMove>(ring);
    EXPECT_TRUE(mode->QuickAction());
    EXPECT_EQ(Equipment().GetItemInPlace(5, 0), ring);
    EXPECT_TRUE(InSacks(worn));

    const uint32_t potion = Stored("potion", 3, 2);
    mode = Start<CursorHandlerItemMove>(potion);
    EXPECT_FALSE(mode->QuickAction());
    EXPECT_EQ(mode->GetItemId(), potion);
    mode->ReturnToOwner();
}

// The item cursor never lets a carried item vanish: replacing the mode, ending the cursor and the
// return before a save all give the item back, and a save asked for while carrying waits.
TEST_F(CursorModesTest, TheItemCursorGivesBackWhatAnUnfinishedModeCarries) {
    const uint32_t sword = Stored("sword", 0, 0, 1);
    const uint32_t ring = Stored("ring", 2, 0, 2);
    Testing::ShapeHost host;
    {
        UIInventoryItemCursor cursor;
        cursor.SetOwner(&host);
        cursor.SetCursorHandler(Start<CursorHandlerItemMove>(sword), true);
        EXPECT_TRUE(cursor.IsCarrying());
        EXPECT_TRUE(cursor.HoldSave());
        EXPECT_TRUE(cursor.IsSavePending());
        cursor.SetCursorHandler(Start<CursorHandlerItemMove>(ring), true);
        EXPECT_TRUE(HeroHolds(sword)) << "the replaced mode's sword came back";
        cursor.ReturnCarriedItem();
        EXPECT_TRUE(HeroHolds(ring));
        EXPECT_EQ(cursor.GetCursorHandler(), nullptr);
        EXPECT_FALSE(cursor.IsSavePending()) << "the held-back save is made when the mode ends";
        cursor.SetCursorHandler(Start<CursorHandlerItemMove>(ring), true);
    }
    EXPECT_TRUE(HeroHolds(ring)) << "the cursor's end gave the ring back";
}

// A release over the world drops the carried item; the Escape key without a mode is not taken.
TEST_F(CursorModesTest, AReleaseOverTheWorldDropsTheItem) {
    const uint32_t ring = Stored("ring", 0, 0);
    Testing::ShapeHost host;
    UIInventoryItemCursor cursor;
    cursor.SetOwner(&host);
    EXPECT_FALSE(cursor.Cancel());
    cursor.SetCursorHandler(Start<CursorHandlerItemMove>(ring), true);
    InputDevice::PointerEvent release;
    release.kind = PointerKind::kRelease;
    EXPECT_TRUE(cursor.HandlePointerEvent(release));
    EXPECT_FALSE(HeroHolds(ring));
    EXPECT_TRUE(cursor.GetCursorHandler()->IsFinished());
    cursor.TrackPointer(release);
    EXPECT_EQ(cursor.GetCursorHandler(), nullptr) << "a finished mode ends on the next pointer event";
}

// Buying by dropping into the grid: on a free cell the item is bought there; a purchase the hero
// cannot afford, dropped on an occupied cell, leaves that cell as it was.
TEST_F(CursorModesTest, APurchaseLandsWhereItIsDropped) {
    hero_->AddMoney(100);
    const uint32_t helm = StockItem("helm");
    ASSERT_NE(helm, 0u);
    auto mode = Start<CursorHandlerItemBuy>(helm, kMerchant);
    Aim(*mode, 0, 0);
    EXPECT_TRUE(mode->DropOnInventory());
    EXPECT_TRUE(mode->IsFinished());
    EXPECT_LT(hero_->GetMoney(), 100);
    bool bought = false;
    for (const auto& [id, rect] : *Sacks().GetSackPlacements(0)) {
        bought = bought || (rect.x == 0.0f && rect.y == 0.0f && id != helm);
    }
    EXPECT_TRUE(bought) << "the bought helm lies at the drop place";

    const uint32_t crown = StockItem("crown");
    ASSERT_NE(crown, 0u);
    const uint32_t ring = Stored("ring", 3, 2);
    const int32_t gold = hero_->GetMoney();
    mode = Start<CursorHandlerItemBuy>(crown, kMerchant);
    mode->SetGridPoint({140.0f, 100.0f}, {1.0f, 1.0f});
    mode->DropOnInventory();
    EXPECT_EQ(CellOf(ring), std::make_pair(3, 2));
    EXPECT_EQ(hero_->GetMoney(), gold);
}

// A purchase onto a worn slot that the merchant refuses leaves the worn item on the body and in
// no sack.
TEST_F(CursorModesTest, ARefusedPurchaseIntoASlotKeepsTheWornItemWorn) {
    const uint32_t worn = Worn("helm", 1, 7);
    const uint32_t crown = StockItem("crown");
    ASSERT_NE(crown, 0u);
    auto mode = Start<CursorHandlerItemBuy>(crown, kMerchant);
    EXPECT_TRUE(mode->EquipIn(1));
    EXPECT_EQ(Equipment().GetItemInPlace(1, 0), worn);
    EXPECT_FALSE(InSacks(worn));
    EXPECT_EQ(mode->GetItemId(), crown) << "a refused purchase stays carried";

    hero_->AddMoney(60);
    const uint32_t helm = StockItem("helm");
    mode = Start<CursorHandlerItemBuy>(helm, kMerchant);
    EXPECT_TRUE(mode->EquipIn(1));
    EXPECT_TRUE(mode->IsFinished());
    EXPECT_NE(Equipment().GetItemInPlace(1, 0), worn);
    EXPECT_TRUE(InSacks(worn)) << "the displaced helm went to the sacks";
}

// The places a carried or offered item cannot go in, and a sale by a drop on the merchant: the
// ring leaves the hero for gold, and without a merchant to take it it goes back.
TEST_F(CursorModesTest, ModesKnowThePlacesOfTheirItemAndADropOnTheMarketSells) {
    const uint32_t ring = Stored("ring", 0, 0);
    auto mode = Start<CursorHandlerItemMove>(ring, kMerchant);
    EXPECT_FALSE(mode->CannotEquipIn(5));
    EXPECT_TRUE(mode->CannotEquipIn(1));
    const uint32_t crown = StockItem("crown");
    ASSERT_NE(crown, 0u);
    auto buy = Start<CursorHandlerItemBuy>(crown, kMerchant);
    EXPECT_FALSE(buy->CannotEquipIn(1));
    EXPECT_TRUE(buy->CannotEquipIn(5));
    buy->ReturnToOwner();

    const int32_t gold = hero_->GetMoney();
    EXPECT_TRUE(mode->DropOnMarket());
    EXPECT_TRUE(mode->IsFinished());
    EXPECT_FALSE(HeroHolds(ring));
    EXPECT_GT(hero_->GetMoney(), gold);

    const uint32_t other = Stored("ring", 1, 0, 2);
    mode = Start<CursorHandlerItemMove>(other);
    EXPECT_FALSE(mode->DropOnMarket());
    EXPECT_TRUE(HeroHolds(other));
}

// A double tap on a potion drinks it through the one-shot mode at once.
TEST_F(CursorModesTest, TheOneShotModeUsesTheItemAtOnce) {
    const uint32_t potion = Stored("potion", 0, 0);
    Testing::ShapeHost host;
    UIInventoryItemCursor cursor;
    cursor.SetOwner(&host);
    auto mode = MakeUseCursorHandler(*ObjectManager::Instance().GetObject<Item>(potion));
    ASSERT_NE(mode, nullptr);
    mode->SetOwner(hero_);
    mode->TakeFromInventory(potion);
    cursor.SetCursorHandler(std::move(mode), false);
    EXPECT_TRUE(cursor.GetCursorHandler()->IsFinished());
    EXPECT_EQ(Sacks().CountPotions(0), 0u) << "drunk";
    EXPECT_EQ(MakeUseCursorHandler(*NewItem("sword")), nullptr);
    EXPECT_NE(dynamic_cast<CursorHandlerItemMove*>(MakeCursorHandler(*NewItem("potion", 9)).get()), nullptr)
        << "a press carries a potion";
}

} // namespace
} // namespace GAME
