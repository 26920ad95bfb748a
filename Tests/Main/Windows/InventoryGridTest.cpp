#include "Engine/Objects/ObjectManager.h"
#include "Game/Items/Inventory.h"
#include "Game/Items/Item.h"
#include "Main/Windows/CursorHandlerItemMove.h"
#include "Main/Windows/UIInventory.h"
#include "Main/Windows/UIInventoryItemCursor.h"
#include "Tests/Main/Windows/WindowsFixture.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

// The sack grid driven by pointer events at scale 2, its top-left corner at (100, 50) layout
// units, so at (200, 100) on the screen.
class InventoryGridTest : public Testing::WindowsGame {
protected:
    void SetUp() override {
        WindowsGame::SetUp();
        folder_.Write("records/ui/grid.dbr", "inventoryX,100,\ninventoryY,50,\ninventoryXSize,160,\n"
                                             "inventoryYSize,120,\nbackgroundShadeReduction,2,\n");
        grid_.LoadFromRecord("records/ui/grid.dbr");
        grid_.SetPlayerId(hero_->GetObjectId());
        grid_.SetItemCursor(&cursor_);
        cursor_.SetOwner(&host_);
    }
    /// The event at the centre of a cell.
    bool At(int32_t kind, int32_t cellX, int32_t cellY) {
        InputDevice::PointerEvent event;
        event.kind = kind;
        event.x = 200.0f + (cellX * 40.0f + 20.0f) * 2.0f;
        event.y = 100.0f + (cellY * 40.0f + 20.0f) * 2.0f;
        cursor_.TrackPointer(event);
        UIWidget* hit = nullptr;
        const bool consumed = grid_.HandlePointerEvent(event, {0.0f, 0.0f}, &hit, {2.0f, 2.0f});
        grid_.Update(33);
        return consumed;
    }

    Testing::ShapeHost host_;
    UIInventoryItemCursor cursor_;
    UIInventory grid_{0};
};

// A press picks the ring up, a drag shows where it would land, a release puts it there; a
// pointer outside the grid is not taken.
TEST_F(InventoryGridTest, PressDragAndReleaseMoveAnItem) {
    const uint32_t ring = Stored("ring", 0, 0);
    grid_.Update(0);
    ASSERT_EQ(grid_.GetEntries().size(), 1u);

    EXPECT_TRUE(At(PointerKind::kPress, 0, 0));
    ASSERT_NE(cursor_.GetCursorHandler(), nullptr);
    EXPECT_EQ(cursor_.GetCursorHandler()->GetItemId(), ring);
    EXPECT_FALSE(InSacks(ring));

    InputDevice::PointerEvent drag;
    drag.kind = PointerKind::kDrag;
    drag.x = 200.0f + 100.0f * 2.0f;
    drag.y = 100.0f + 60.0f * 2.0f;
    UIWidget* hit = nullptr;
    EXPECT_TRUE(grid_.HandlePointerEvent(drag, {0.0f, 0.0f}, &hit, {2.0f, 2.0f}));
    ASSERT_EQ(grid_.GetHighlights().placement.size(), 1u);
    const Rect place = grid_.GetHighlights().placement.front();
    EXPECT_EQ(place.x, 160.0f) << "cell 2 at scale 2";
    EXPECT_EQ(place.y, 80.0f);

    EXPECT_TRUE(At(PointerKind::kRelease, 2, 1));
    EXPECT_EQ(CellOf(ring), std::make_pair(2, 1));
    ASSERT_NE(cursor_.GetCursorHandler(), nullptr);
    EXPECT_TRUE(cursor_.GetCursorHandler()->IsFinished()) << "placed; the mode ends on the next event";

    InputDevice::PointerEvent outside;
    outside.kind = PointerKind::kPress;
    outside.x = 10.0f;
    outside.y = 10.0f;
    EXPECT_FALSE(grid_.HandlePointerEvent(outside, {0.0f, 0.0f}, &hit, {2.0f, 2.0f}));
}

// A double tap on a potion drinks it even though its second press picked it up first; the rest
// of the stack stays where it lay.
TEST_F(InventoryGridTest, ADoubleTapDrinksAPotion) {
    const uint32_t top = Stored("potion", 1, 1, 1);
    Item* second = NewItem("potion", 2);
    hero_->GetInventory().AddItem(second->GetObjectId(), 0);
    ASSERT_TRUE(Sacks().AddItem(second->GetObjectId(), true));
    ASSERT_EQ(Sacks().CountPotions(0), 2u);
    grid_.Update(0);

    At(PointerKind::kPress, 1, 1);
    At(PointerKind::kRelease, 1, 1);
    ASSERT_TRUE(cursor_.GetCursorHandler()->IsFinished()) << "a tap puts the potion back down";
    At(PointerKind::kPress, 1, 1);
    EXPECT_TRUE(At(PointerKind::kDoubleTap, 1, 1));
    EXPECT_EQ(Sacks().CountPotions(0), 1u) << "one potion drunk";
    EXPECT_EQ(CellOf(top) == std::make_pair(1, 1) || CellOf(second->GetObjectId()) == std::make_pair(1, 1), true)
        << "what is left of the stack lies where it lay";
}

} // namespace
} // namespace GAME
