// The relic mode: a wolf fang carried onto a sword it may go into asks first and is set only on
// yes; onto an unfinished fang of its kind it joins without a question; onto itself or onto an
// item it cannot go into it does nothing; while it waits for the answer it shows the relic pointer
// and cannot be cancelled.
#include "Engine/Objects/ObjectManager.h"
#include "Game/AI/ControllerPlayer.h"
#include "Game/Items/Inventory.h"
#include "Game/Items/ItemEquipment.h"
#include "Game/Items/ItemRelic.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/MessageQueue.h"
#include "Main/Windows/CursorHandlerRelicCombine.h"
#include "Main/Windows/UIInventoryItemCursor.h"
#include "Tests/Main/Windows/WindowsFixture.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

class RelicCombineTest : public Testing::WindowsGame {
protected:
    void SetUp() override {
        WindowsGame::SetUp();
        // A charm of three fangs that goes into swords; its shard shows the ring's picture.
        folder_.Write("records/item/fang.dbr", "Class,ItemCharm,\nshardBitmap,items/ring.dds,\n"
                                               "relicBitmap,items/ring.dds,\ncompletedRelicLevel,3,\n"
                                               "itemCost,30,\nsword,1,\n");
        // The player's orders are carried out only once its controller is past its start.
        Controller()->SetState("Idle");
        hero_->Update(0);
        ASSERT_NE(Controller()->GetCurrentStateName(), "Startup");
        cursor_.SetOwner(&host_);
    }
    /// The relic mode started from the grid on a stored fang.
    CursorHandlerRelicCombine* Carry(uint32_t fang) {
        auto mode = MakeCursorHandler(*ObjectManager::Instance().GetObject<Item>(fang));
        EXPECT_NE(dynamic_cast<CursorHandlerRelicCombine*>(mode.get()), nullptr) << "a press on a relic";
        mode->SetOwner(hero_);
        mode->TakeFromInventory(fang);
        cursor_.SetCursorHandler(std::move(mode), true);
        return static_cast<CursorHandlerRelicCombine*>(cursor_.GetCursorHandler());
    }
    /// The next pointer event, which ends a finished mode.
    void Move() {
        InputDevice::PointerEvent event;
        event.kind = PointerKind::kDrag;
        cursor_.TrackPointer(event);
    }
    void Answer(bool yes) {
        MessageQueue& queue = gGameEngine->GetMessageQueue();
        ASSERT_EQ(queue.GetCount(), 1u);
        EXPECT_EQ(queue.GetFirst().type, CursorHandlerRelicCombine::kConfirmDialogType);
        queue.RemoveFirst();
        queue.AddReply(CursorHandlerRelicCombine::kConfirmDialogType, yes);
        cursor_.Update();
        hero_->Update(0);
        Move();
    }
    ItemRelic* Relic(uint32_t id) const { return ObjectManager::Instance().GetObject<ItemRelic>(id); }

    Testing::ShapeHost host_;
    UIInventoryItemCursor cursor_;
};

TEST_F(RelicCombineTest, AFangGoesIntoAWornSwordOnlyWhenTheAnswerIsYes) {
    const uint32_t sword = Worn("sword", 8, 1);
    const uint32_t fang = Stored("fang", 0, 0, 2);
    CursorHandlerRelicCombine* mode = Carry(fang);
    EXPECT_EQ(host_.type, ItemCursorType::kRelic);
    EXPECT_FALSE(mode->CannotEquipIn(8)) << "the sword takes the fang";
    EXPECT_TRUE(mode->CannotEquipIn(5)) << "an empty slot does not";

    // No: both stay as they were and the mode ends.
    EXPECT_TRUE(mode->EquipIn(8));
    EXPECT_TRUE(mode->IsAwaitingConfirmation());
    EXPECT_FALSE(cursor_.Cancel()) << "the question must be answered";
    Answer(false);
    EXPECT_EQ(cursor_.GetCursorHandler(), nullptr);
    EXPECT_EQ(host_.type, ItemCursorType::kNormal);
    EXPECT_EQ(CellOf(fang), std::make_pair(0, 0));
    EXPECT_FALSE(ObjectManager::Instance().GetObject<ItemEquipment>(sword)->HasRelic());

    // Yes: the fang leaves the sack and sits in the sword.
    mode = Carry(fang);
    EXPECT_TRUE(mode->EquipIn(8));
    Answer(true);
    EXPECT_EQ(cursor_.GetCursorHandler(), nullptr);
    EXPECT_FALSE(InSacks(fang));
    EXPECT_TRUE(ObjectManager::Instance().GetObject<ItemEquipment>(sword)->HasRelic());
    EXPECT_EQ(gGameEngine->GetMessageQueue().GetCount(), 0u);
}

TEST_F(RelicCombineTest, DropsInTheGridJoinFangsMoveThemOrLeaveThem) {
    const uint32_t fang = Stored("fang", 0, 0, 2);
    const uint32_t other = Stored("fang", 2, 0, 3);
    const uint32_t potion = Stored("potion", 4, 0, 4);
    ASSERT_EQ(Relic(other)->GetShardCount(), 1);

    // Onto a potion it cannot go into: nothing happens and the fang stays on the finger.
    CursorHandlerRelicCombine* mode = Carry(fang);
    mode->SetGridPoint(CellCentre(4, 0), {1.0f, 1.0f});
    GridHighlights highlights;
    uint32_t under = 0;
    mode->ComputeGridHighlights(highlights, under);
    EXPECT_EQ(under, potion);
    EXPECT_EQ(highlights.blocked.size(), 1u);
    EXPECT_FALSE(mode->DropOnInventory());
    EXPECT_EQ(mode->GetItemId(), fang);

    // Onto itself: the mode ends and the fang stays where it lay.
    mode->SetGridPoint(CellCentre(0, 0), {1.0f, 1.0f});
    EXPECT_FALSE(mode->DropOnInventory());
    Move();
    EXPECT_EQ(cursor_.GetCursorHandler(), nullptr);
    EXPECT_EQ(CellOf(fang), std::make_pair(0, 0));

    // Onto an empty cell: the fang moves there.
    mode = Carry(fang);
    mode->SetGridPoint(CellCentre(1, 2), {1.0f, 1.0f});
    mode->DropOnInventory();
    EXPECT_EQ(CellOf(fang), std::make_pair(1, 2));
    Move();

    // Onto the other unfinished fang: they join without a question.
    mode = Carry(fang);
    mode->SetGridPoint(CellCentre(2, 0), {1.0f, 1.0f});
    highlights.Clear();
    mode->ComputeGridHighlights(highlights, under);
    EXPECT_EQ(highlights.placement.size(), 1u) << "the other fang shows it takes this one";
    EXPECT_TRUE(mode->DropOnInventory());
    EXPECT_EQ(gGameEngine->GetMessageQueue().GetCount(), 0u);
    hero_->Update(0);
    Move();
    EXPECT_EQ(cursor_.GetCursorHandler(), nullptr);
    EXPECT_EQ(Relic(other)->GetShardCount(), 2);
    EXPECT_FALSE(InSacks(fang));
}

} // namespace
} // namespace GAME
