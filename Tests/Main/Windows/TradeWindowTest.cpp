// The trade window drawn from the sample game's built records and art beside the character window,
// with a trade running against a partner whose messages arrive through the rules' inbound
// interface: the gold entry checked against the purse, items carried onto the hero's grid, the
// partner's offer and acceptance shown, the trade button, and the close and back keys.
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Combat/CombatManager.h"
#include "Game/Items/EquipManager.h"
#include "Game/Items/Inventory.h"
#include "Game/Items/Item.h"
#include "Game/Items/TradeManager.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameEngineInboundInterface.h"
#include "Game/Rules/MessageQueue.h"
#include "Main/Windows/CursorHandlerItemMove.h"
#include "Main/Windows/UIInventoryItemCursor.h"
#include "Main/Windows/UITradeWindow.h"
#include "Main/Windows/UIWindowCharacterMarket.h"
#include "Tests/Main/Windows/WindowsFixture.h"
#include "Tests/Support/BuiltData.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace GAME {
namespace {

class TradeWindowTest : public Testing::WindowsGame {
protected:
    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 768;
    static constexpr uint32_t kPartner = (1u << 28) | 7u;

    TradeWindowTest() : WindowsGame(kWidth, kHeight) {}
    void SetUp() override {
        WindowsGame::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(Testing::UseBuiltData(folder_, archive_));
        LocalizationManager::Instance().Load("English");
        cursor_.SetOwner(&host_);
        character_ = std::make_unique<UIWindowCharacterMarket>();
        window_ = std::make_unique<UITradeWindow>();
        character_->LoadFromRecord("Records/UI/CharacterWindow/CharacterMarketWindow.dbr");
        character_->SetItemCursor(&cursor_);
        character_->SetPlayerId(hero_->GetObjectId());
        window_->LoadFromRecord(UITradeWindow::kRecord);
        window_->SetItemCursor(&cursor_);
        trades_ = gGameEngine->GetTradeManager();
        inbound_ = gGameEngine->GetInboundInterface();
        hero_->AddMoney(100);
    }
    void TearDown() override {
        window_.reset();
        character_.reset();
        LocalizationManager::DestroyInstance();
        WindowsGame::TearDown();
    }
    /// The partner asks, the hero says yes, and the window opens as the HUD opens it.
    void StartTrade() {
        inbound_->TradeInitiate(kPartner, hero_->GetObjectId());
        gGameEngine->GetMessageQueue().AddReply(TradeManager::kInviteQuestionType, true);
        trades_->Update();
        ASSERT_TRUE(trades_->IsTrading());
        character_->SetMode(UIWindowCharacterMarket::Mode::Character);
        character_->SetOpen(true);
        window_->SetOpen(true);
        Frame();
    }
    /// A frame as the HUD runs it: the windows update and draw (the trade window takes touches on
    /// what it drew last).
    void Frame() {
        character_->Update(33);
        window_->Update(33);
        Draw();
    }
    void Draw() {
        GraphicsCanvas& canvas = *engine_->GetGraphicsEngine()->GetCanvas();
        canvas.BeginFrame(nullptr);
        canvas.SetClearColor({0.18f, 0.24f, 0.2f, 1.0f});
        canvas.Clear(ClearFlags::kColor);
        character_->Render(canvas, {0.0f, 0.0f}, {1.0f, 1.0f}, 1.0f);
        window_->Render(canvas, {0.0f, 0.0f}, {1.0f, 1.0f}, 1.0f);
        cursor_.Render(canvas, {1.0f, 1.0f});
        canvas.Flush(false);
    }
    /// How many items of the record the hero carries or wears.
    int Owned(const std::string& record) const {
        std::vector<uint32_t> ids = hero_->GetInventory().GetItems();
        hero_->GetCombatManager().GetEquipManager().AppendItemIds(ids);
        int count = 0;
        for (uint32_t id : ids) {
            const Item* item = ObjectManager::Instance().GetObject<Item>(id);
            count += item != nullptr && item->GetCurrentReplicaInfo().baseName == record ? 1 : 0;
        }
        return count;
    }
    /// A point of the window's layout on this screen.
    Vec2 At(float x, float y) const {
        const Vec2 origin = window_->WindowOrigin({0.0f, 0.0f});
        const float s = window_->WindowScale({1.0f, 1.0f});
        return {origin.x + x * s, origin.y + y * s};
    }
    /// The centre of a button on this screen.
    Vec2 Centre(const UIButton& button) const {
        const Rect r = button.GetRect();
        return At(r.x + r.width / 2.0f, r.y + r.height / 2.0f);
    }
    bool Pointer(int32_t kind, Vec2 at) {
        InputDevice::PointerEvent event;
        event.kind = kind;
        event.x = at.x;
        event.y = at.y;
        cursor_.TrackPointer(event);
        UIWidget* hit = nullptr;
        const bool handled = window_->HandlePointerEvent(event, {0.0f, 0.0f}, &hit, {1.0f, 1.0f});
        Frame();
        return handled;
    }
    void Tap(Vec2 at) {
        Pointer(PointerKind::kPress, at);
        Pointer(PointerKind::kRelease, at);
    }
    /// Picks an item of the sacks up onto the item cursor.
    void Carry(uint32_t itemId) {
        auto mode = std::make_unique<CursorHandlerItemMove>();
        mode->SetOwner(hero_);
        mode->TakeFromInventory(itemId);
        cursor_.SetCursorHandler(std::move(mode), true);
    }
    /// The centre of the hero's grid on this screen.
    Vec2 MyGrid() const {
        const Rect r = window_->GetMyGrid().GetRect();
        return At(r.x + 20.0f, r.y + 20.0f);
    }
    void Picture(const std::string& name) {
        Draw();
        Testing::SaveScreenshot(name, kWidth, kHeight, context_.ReadAll());
    }

    DatabaseArchive archive_;
    Testing::ShapeHost host_;
    UIInventoryItemCursor cursor_;
    /// Made once the engine and the rules exist, as the HUD makes them.
    std::unique_ptr<UIWindowCharacterMarket> character_;
    std::unique_ptr<UITradeWindow> window_;
    TradeManager* trades_ = nullptr;
    GameEngineInboundInterface* inbound_ = nullptr;
};

// A whole trade through the window: an amount above the purse is refused until corrected, the
// sword carried onto the hero's grid is offered and a quest item is not, the partner's ring and
// gold show, both acceptances show as a green veil, a change withdraws them, and the trade button
// seals the trade once both accept, which completes once the partner sealed it too.
TEST_F(TradeWindowTest, ATradeThroughTheWindow) {
    const uint32_t sword = Stored("sword", 0, 0, 11);
    folder_.Write("records/item/fang.dbr", "Class,QuestItem,\nitemClassification,Quest,\nbitmap,items/ring.dds,\n");
    const uint32_t fang = Stored("fang", 2, 0, 12);
    StartTrade();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(window_->IsOpen());
    EXPECT_FALSE(gGameEngine->IsAutoSaveAllowed()) << "no saves while items are on offer";
    EXPECT_EQ(window_->GetGoldEntry().GetText(), L"0");

    window_->GetGoldEntry().SetText(L"500");
    Frame();
    EXPECT_TRUE(window_->GetGoldEntry().IsError());
    EXPECT_EQ(trades_->GetMyState().GetGold(), 0);
    Tap(Centre(window_->GetTradeButton()));
    EXPECT_FALSE(trades_->GetMyState().IsAccepted()) << "the trade button waits for a sound amount";
    window_->GetGoldEntry().SetText(L"40");
    Frame();
    EXPECT_FALSE(window_->GetGoldEntry().IsError());
    EXPECT_EQ(trades_->GetMyState().GetGold(), 40);

    Carry(fang);
    Pointer(PointerKind::kRelease, MyGrid());
    EXPECT_TRUE(trades_->GetMyState().GetItems().GetPlacements().empty()) << "a quest item is not traded";
    ASSERT_NE(cursor_.GetCursorHandler(), nullptr) << "it stays on the cursor";
    cursor_.ReturnCarriedItem();
    Carry(sword);
    Pointer(PointerKind::kRelease, MyGrid());
    EXPECT_EQ(trades_->GetMyState().GetItems().GetPlacements().size(), 1u);
    EXPECT_FALSE(HeroHolds(sword));
    EXPECT_EQ(window_->GetMyGrid().GetEntries().size(), 1u);

    ItemReplicaInfo ring;
    ring.objectId = (1u << 28) | 500u;
    ring.baseName = "records/item/ring.dbr";
    ring.seed = 7;
    inbound_->TradeAddItem(kPartner, hero_->GetObjectId(), {0.0f, 0.0f}, ring);
    inbound_->TradeSetGold(kPartner, hero_->GetObjectId(), 25);
    inbound_->TradeFinalize(kPartner, hero_->GetObjectId(), trades_->GetPartnerChanges(), trades_->GetMyChanges());
    Frame();
    EXPECT_EQ(window_->GetPartnerGrid().GetEntries().size(), 1u);
    EXPECT_EQ(window_->GetPartnerGoldText().GetText(), L"25");
    EXPECT_EQ(window_->GetPartnerNameText().GetText(), L"ErrorName") << "the partner is not in the player list";
    Picture("windows_trade");

    window_->GetGoldEntry().SetText(L"30");
    Frame();
    EXPECT_FALSE(trades_->GetPartnerState().IsAccepted()) << "a new amount withdraws the partner's acceptance";
    inbound_->TradeFinalize(kPartner, hero_->GetObjectId(), trades_->GetPartnerChanges(), trades_->GetMyChanges());
    Tap(Centre(window_->GetTradeButton()));
    EXPECT_TRUE(trades_->IsSealed()) << "both accepted";
    inbound_->TradeFinalize(kPartner, hero_->GetObjectId(), trades_->GetPartnerChanges(), trades_->GetMyChanges());
    EXPECT_FALSE(trades_->IsTrading()) << "the partner sealed the trade too";
    EXPECT_EQ(hero_->GetMoney(), 100 + 25 - 30);
    EXPECT_EQ(Owned("records/item/sword.dbr"), 0);
    EXPECT_EQ(Owned("records/item/ring.dbr"), 1);
    EXPECT_TRUE(HeroHolds(fang));
    window_->SetOpen(false);
    EXPECT_TRUE(gGameEngine->IsAutoSaveAllowed());
}

// The back key closes the window through its close button without being consumed, and closing it
// ends the typing of an amount, cancels the trade and gives the offered sword back.
TEST_F(TradeWindowTest, ClosingTheWindowCancelsTheTrade) {
    const uint32_t sword = Stored("sword", 0, 0, 11);
    StartTrade();
    ASSERT_FALSE(HasFatalFailure());
    Carry(sword);
    Pointer(PointerKind::kRelease, MyGrid());
    ASSERT_EQ(trades_->GetMyState().GetItems().GetPlacements().size(), 1u);
    Picture("windows_trade_offer");

    window_->GetGoldEntry().Focus();
    EXPECT_FALSE(window_->HandleCancel());
    EXPECT_FALSE(window_->IsOpen());
    EXPECT_FALSE(window_->GetGoldEntry().IsFocused()) << "typing ended with the window";
    EXPECT_FALSE(trades_->IsTrading());
    EXPECT_TRUE(gGameEngine->IsAutoSaveAllowed());
    EXPECT_EQ(Owned("records/item/sword.dbr"), 1) << "the sword is back, in a sack or in the hand";
    EXPECT_FALSE(window_->HandlePointerEvent({}, {0.0f, 0.0f}, nullptr, {1.0f, 1.0f})) << "closed";
}

// A trade the partner ended closes the window without touching an invitation that came in the
// same moment: its question still waits for the hero's answer, and a yes opens that trade.
TEST_F(TradeWindowTest, ClosingAfterTheTradeEndedKeepsANewInvitation) {
    constexpr uint32_t kStranger = (2u << 28) | 9u;
    StartTrade();
    ASSERT_FALSE(HasFatalFailure());
    inbound_->TradeCancel(kPartner, hero_->GetObjectId());
    inbound_->TradeInitiate(kStranger, hero_->GetObjectId());
    ASSERT_EQ(trades_->GetPendingInviterId(), kStranger);
    window_->SetOpen(false);
    EXPECT_EQ(trades_->GetPendingInviterId(), kStranger);
    gGameEngine->GetMessageQueue().AddReply(TradeManager::kInviteQuestionType, true);
    trades_->Update();
    EXPECT_TRUE(trades_->IsTrading());
    EXPECT_EQ(trades_->GetPartnerId(), kStranger);
}

} // namespace
} // namespace GAME
