// Player-to-player trade on the local player's machine: the partner's messages arrive through the
// rules' inbound interface as the network controller hands them over, the hero's offers are made
// with the item cursor, and what the hero owns afterwards is read from his sacks and purse.
#include "Engine/Core/EventManager.h"
#include "Engine/Core/GameEvents.h"
#include "Engine/Entities/ItemReplicaInfo.h"
#include "Engine/Files/IOStreamRead.h"
#include "Engine/Files/IOStreamWrite.h"
#include "Engine/Network/NetworkPacketCreator.h"
#include "Engine/Network/TradePackets.h"
#include "Engine/Objects/ObjectManager.h"
#include "Game/Combat/CombatManager.h"
#include "Game/Items/EquipManager.h"
#include "Game/Items/Inventory.h"
#include "Game/Items/Item.h"
#include "Game/Items/TradeManager.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameEngineInboundInterface.h"
#include "Game/Rules/MessageQueue.h"
#include "Game/Rules/PlayerManager.h"
#include "Main/Windows/CursorHandlerItemMove.h"
#include "Tests/Main/Windows/WindowsFixture.h"
#include "Tests/Support/Game/QuietGameUI.h"
#include "Tests/Support/TempDir.h"
#include "Utility/Random/CRandom.h"

#include <gtest/gtest.h>

#include <array>

#include <algorithm>
#include <cmath>
#include <deque>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace GAME {
namespace {

using Testing::WindowsGame;

constexpr uint32_t IdOfSlot(uint32_t slot, uint32_t counter) {
    return (slot << 28) | counter;
}

class TradeTest : public WindowsGame {
protected:
    void SetUp() override {
        WindowsGame::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        trades_ = gGameEngine->GetTradeManager();
        ASSERT_NE(trades_, nullptr);
        inbound_ = gGameEngine->GetInboundInterface();
        hero_->AddMoney(100);
    }
    void TearDown() override {
        trades_->Reset();
        WindowsGame::TearDown();
    }
    uint32_t Hero() const { return hero_->GetObjectId(); }
    /// The partner's invitation accepted with a yes.
    void StartTrade() {
        inbound_->TradeInitiate(kPartner, Hero());
        gGameEngine->GetMessageQueue().AddReply(TradeManager::kInviteQuestionType, true);
        trades_->Update();
        ASSERT_TRUE(trades_->IsTrading());
    }
    /// The partner accepts the offers as this machine has them; a second time, he seals them.
    void PartnerAccepts() {
        inbound_->TradeFinalize(kPartner, Hero(), trades_->GetPartnerChanges(), trades_->GetMyChanges());
    }
    /// Carries an item from the sacks onto the local offer with the item cursor.
    bool Offer(uint32_t itemId) {
        CursorHandlerItemMove mode;
        mode.SetOwner(hero_);
        mode.TakeFromInventory(itemId);
        return mode.DropOnTrade();
    }
    /// A trade opened with the sword offered against the partner's ring in the cell and 30 gold.
    void OpenSwordForRing(uint32_t sword, const std::array<float, 2>& cell, const ItemReplicaInfo& ring) {
        ASSERT_NO_FATAL_FAILURE(StartTrade());
        ASSERT_TRUE(Offer(sword));
        inbound_->TradeAddItem(kPartner, Hero(), cell, ring);
        inbound_->TradeSetGold(kPartner, Hero(), 30);
    }
    static ItemReplicaInfo Record(const std::string& name, uint32_t id, uint32_t seed) {
        ItemReplicaInfo info;
        info.objectId = id;
        info.baseName = "records/item/" + name + ".dbr";
        info.seed = seed;
        return info;
    }
    /// The hero's gold and what he carries, as a save of him would keep them.
    std::string WhatIsKept() const {
        std::string kept = "gold " + std::to_string(hero_->GetMoney());
        for (const std::string& item : Carried()) {
            kept += ", " + item;
        }
        return kept;
    }
    /// "record|seed" of every item the hero carries or wears, sorted. An item given back may be
    /// put on at once.
    std::vector<std::string> Carried() const {
        std::vector<uint32_t> ids = hero_->GetInventory().GetItems();
        hero_->GetCombatManager().GetEquipManager().AppendItemIds(ids);
        std::vector<std::string> keys;
        for (uint32_t id : ids) {
            const Item* item = ObjectManager::Instance().GetObject<Item>(id);
            EXPECT_NE(item, nullptr);
            if (item != nullptr) {
                const ItemReplicaInfo& info = item->GetCurrentReplicaInfo();
                keys.push_back(info.baseName + "|" + std::to_string(info.seed));
            }
        }
        std::sort(keys.begin(), keys.end());
        return keys;
    }

    /// The trade questions on screen. Notices meant for the other player are shown here too, as a
    /// game alone shows every remote message.
    static size_t Questions() {
        const auto& all = gGameEngine->GetMessageQueue().GetMessages();
        return static_cast<size_t>(std::count_if(all.begin(), all.end(), [](const QueuedMessage& message) {
            return message.type == TradeManager::kInviteQuestionType;
        }));
    }

    static constexpr uint32_t kPartner = IdOfSlot(1, 7);
    static constexpr uint32_t kStranger = IdOfSlot(2, 9);
    TradeManager* trades_ = nullptr;
    GameEngineInboundInterface* inbound_ = nullptr;
};

// An invitation is asked on screen and a yes opens the trade; a no ends it. Two players who invite
// each other trade at once. While a trade or an invitation is out, a stranger neither cancels it
// nor starts another; the partner's cancel ends it.
TEST_F(TradeTest, InvitationsAnswersAndCancels) {
    MessageQueue& messages = gGameEngine->GetMessageQueue();
    inbound_->TradeInitiate(kPartner, Hero());
    ASSERT_EQ(Questions(), 1u);
    EXPECT_EQ(messages.GetFirst().type, TradeManager::kInviteQuestionType);
    EXPECT_EQ(messages.GetFirst().buttons, MessageButtons::YesOrNo);
    EXPECT_FALSE(trades_->CanStartTrade());
    trades_->Update();
    EXPECT_EQ(trades_->GetPendingInviterId(), kPartner) << "no answer yet";
    messages.AddReply(TradeManager::kInviteQuestionType, false);
    trades_->Update();
    EXPECT_FALSE(trades_->IsTrading());
    EXPECT_TRUE(trades_->CanStartTrade());
    messages.RemoveType(TradeManager::kInviteQuestionType);

    inbound_->TradeInitiate(kPartner, IdOfSlot(3, 3));
    EXPECT_EQ(Questions(), 0u) << "an invitation for another player";

    trades_->RequestTrade(kPartner, true);
    inbound_->TradeCancel(kStranger, Hero());
    EXPECT_TRUE(trades_->IsInvitationSent()) << "a stranger's cancel";
    inbound_->TradeInitiate(kStranger, Hero());
    EXPECT_TRUE(trades_->IsInvitationSent());
    EXPECT_EQ(Questions(), 0u) << "a busy player is not asked";
    inbound_->TradeInitiate(kPartner, Hero());
    EXPECT_TRUE(trades_->IsTrading()) << "crossed invitations";
    EXPECT_EQ(trades_->GetPartnerId(), kPartner);
    EXPECT_EQ(Questions(), 0u);

    inbound_->TradeCancel(kStranger, Hero());
    inbound_->TradeInitiate(kStranger, Hero());
    EXPECT_TRUE(trades_->IsTrading());
    EXPECT_EQ(trades_->GetPartnerId(), kPartner);
    inbound_->TradeCancel(kPartner, Hero());
    EXPECT_FALSE(trades_->IsTrading());
    EXPECT_EQ(trades_->GetPartnerId(), 0u);

    trades_->RequestTrade(kPartner, true);
    inbound_->TradeCancel(kPartner, Hero());
    EXPECT_FALSE(trades_->IsInvitationSent()) << "the invited player's refusal";
}

// Both sides offer items and gold; a change after an acceptance withdraws both, and once both
// accept the offers as they stand the hero has the partner's ring and gold in place of his sword
// and his own gold. No copy is left over and nothing is owned twice.
TEST_F(TradeTest, AnAcceptedTradeSwapsTheOffersOnce) {
    const uint32_t sword = Stored("sword", 0, 0, 11);
    Stored("helm", 1, 0, 12);
    EXPECT_FALSE(trades_->AddItem(sword)) << "no trade runs";
    StartTrade();
    ASSERT_FALSE(HasFatalFailure());
    const size_t objects = ObjectManager::Instance().GetObjectCount();

    ASSERT_TRUE(Offer(sword));
    EXPECT_FALSE(HeroHolds(sword));
    EXPECT_EQ(ObjectManager::Instance().GetObject(sword), nullptr) << "the original left the hero";
    EXPECT_EQ(trades_->GetMyState().GetItems().GetPlacements().size(), 1u);
    const uint32_t ring = IdOfSlot(1, 500);
    inbound_->TradeAddItem(kPartner, Hero(), {1.0f, 0.0f}, Record("ring", ring, 7));
    const auto& theirs = trades_->GetPartnerState().GetItems().GetPlacements();
    ASSERT_EQ(theirs.size(), 1u);
    EXPECT_EQ(theirs.begin()->first, ring);
    EXPECT_EQ(theirs.begin()->second.x, 40.0f);
    EXPECT_EQ(theirs.begin()->second.y, 0.0f);
    inbound_->TradeSetGold(kPartner, Hero(), 30);
    trades_->SetGold(50);

    inbound_->TradeFinalize(kPartner, Hero(), 2, 1);
    EXPECT_FALSE(trades_->GetPartnerState().IsAccepted()) << "the partner had not yet seen the hero's gold";
    inbound_->TradeFinalize(kPartner, Hero(), 2, 2);
    EXPECT_TRUE(trades_->GetPartnerState().IsAccepted());
    trades_->SetGold(60);
    EXPECT_FALSE(trades_->GetPartnerState().IsAccepted()) << "the partner accepted another offer";
    trades_->Finalize();
    EXPECT_TRUE(trades_->IsTrading());
    EXPECT_TRUE(trades_->GetMyState().IsAccepted());
    inbound_->TradeFinalize(kStranger, Hero(), 0, 3);
    EXPECT_TRUE(trades_->IsTrading()) << "a stranger's acceptance";
    inbound_->TradeFinalize(kPartner, Hero(), 2, 3);
    EXPECT_TRUE(trades_->IsSealed());
    EXPECT_TRUE(trades_->IsTrading()) << "the partner has not sealed";
    inbound_->TradeFinalize(kPartner, Hero(), 2, 3);

    EXPECT_FALSE(trades_->IsTrading());
    EXPECT_EQ(hero_->GetMoney(), 100 + 30 - 60);
    EXPECT_EQ(Carried(), (std::vector<std::string>{"records/item/helm.dbr|12", "records/item/ring.dbr|7"}));
    EXPECT_EQ(ObjectManager::Instance().GetObject(ring), nullptr) << "the partner's copy is gone";
    EXPECT_EQ(ObjectManager::Instance().GetObjectCount(), objects);
}

// Offers of nothing on both sides complete with nothing exchanged.
TEST_F(TradeTest, EmptyOffersCompleteWithNothingExchanged) {
    const uint32_t ring = Stored("ring", 0, 0, 3);
    StartTrade();
    ASSERT_FALSE(HasFatalFailure());
    trades_->Finalize();
    PartnerAccepts();
    PartnerAccepts();
    EXPECT_FALSE(trades_->IsTrading());
    EXPECT_EQ(hero_->GetMoney(), 100);
    EXPECT_TRUE(HeroHolds(ring));
}

/// The trade messages of two machines in one process. What either trade manager sends is written
/// into its packet and waits on the wire as bytes; the test delivers them one by one, in the order
/// it chooses, to the receiver's manager, read back by the packet creator. Gold goes straight to
/// the player, as on the machine that owns him.
class TradeWire : public GameEngineInboundInterface {
public:
    void TradeInitiate(uint32_t from, uint32_t to) override { Put<TradeInitiatePacket>(from, to); }
    void TradeCancel(uint32_t from, uint32_t to) override { Put<TradeCancelPacket>(from, to); }
    void TradeFinalize(uint32_t from, uint32_t to, uint32_t fromChanges, uint32_t toChanges) override {
        Put<TradeFinalizePacket>(from, to, [&](TradeFinalizePacket& packet) {
            packet.SenderChanges = fromChanges;
            packet.ReceiverChanges = toChanges;
        });
    }
    void TradeSetGold(uint32_t from, uint32_t to, int32_t amount) override {
        Put<TradeSetGoldPacket>(from, to,
                                [&](TradeSetGoldPacket& packet) { packet.GoldAmount = static_cast<uint32_t>(amount); });
    }
    void TradeAddItem(uint32_t, uint32_t, const std::array<float, 2>&, const ItemReplicaInfo&) override {
        ADD_FAILURE() << "both machines share one object manager: items cannot cross here";
    }
    void TradeRemoveItem(uint32_t, uint32_t, uint32_t) override { ADD_FAILURE() << "no items cross here"; }
    /// The game's trade manager is the hero's: the arrival of the partner's own gold is heard by
    /// the manager of the partner's machine, as it would be there.
    void GiveGold(uint32_t playerId, int32_t amount) override {
        if (partnerTrades == nullptr || playerId != partnerId) {
            GameEngineInboundInterface::GiveGold(playerId, amount);
            return;
        }
        Player* player = ObjectManager::Instance().GetObject<Player>(playerId);
        ASSERT_NE(player, nullptr);
        if (amount > 0) {
            player->AddMoney(amount);
        } else {
            player->RemoveMoney(-static_cast<int64_t>(amount));
        }
        partnerTrades->OnGoldArrived(amount);
    }

    struct InFlight {
        uint32_t receiver;
        std::vector<uint8_t> bytes;
    };
    std::deque<InFlight> wire;
    TradeManager* partnerTrades = nullptr;
    uint32_t partnerId = 0;

private:
    template <class Packet, class Fill = void (*)(Packet&)>
    void Put(
        uint32_t from, uint32_t to, Fill fill = [](Packet&) {}) {
        Packet packet;
        packet.Sender = from;
        packet.Receiver = to;
        fill(packet);
        const uint32_t size = packet.Write();
        wire.push_back({to, {packet.GetBuffer(), packet.GetBuffer() + size}});
    }
};

/// Two machines in one process, each with its own trade manager and player, trading gold over a
/// wire the test delivers in the order it chooses. Each side runs as its own machine: while its
/// manager acts, its player is the local one.
class TradeMachines : public TradeTest {
protected:
    void SetUp() override {
        TradeTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        partner_ = ObjectManager::Instance().CreateObjectFromFile<Player>("records/creature/pc/hero.dbr");
        ASSERT_NE(partner_, nullptr);
        partner_->AddMoney(100);
        wire_ = new TradeWire;
        wire_->partnerTrades = &partnerTrades_;
        wire_->partnerId = Partner();
        gGameEngine->SetOutboundInterface(std::unique_ptr<GameEngineNetworkInterface>(wire_));
        gGameEngine->SetServerMode();
    }
    void TearDown() override {
        partnerTrades_.Reset();
        gGameEngine->SetSinglePlayerMode();
        gGameEngine->SetOutboundInterface(nullptr);
        if (partner_ != nullptr) {
            ObjectManager::Instance().DestroyObject(partner_);
        }
        TradeTest::TearDown();
    }
    uint32_t Partner() const { return partner_->GetObjectId(); }
    TradeManager& ManagerOf(uint32_t player) { return player == Partner() ? partnerTrades_ : *trades_; }
    /// Runs as the machine of the player: his manager, his local player.
    template <class What>
    void As(uint32_t player, What&& what) {
        PlayerManagerClient& players = *gGameEngine->GetPlayerManagerClient();
        players.SetLocalPlayer(player);
        what(ManagerOf(player));
        players.SetLocalPlayer(Hero());
    }
    /// The oldest message on its way to the receiver arrives, read back from its bytes.
    void DeliverTo(uint32_t receiver) {
        const auto sent = std::find_if(wire_->wire.begin(), wire_->wire.end(),
                                       [&](const TradeWire::InFlight& f) { return f.receiver == receiver; });
        ASSERT_NE(sent, wire_->wire.end()) << "nothing on its way to " << receiver;
        const std::vector<uint8_t> bytes = sent->bytes;
        wire_->wire.erase(sent);
        PacketHeader header;
        ASSERT_TRUE(header.Parse(bytes.data(), bytes.size()));
        std::unique_ptr<NetPacket> packet = creator_.CreatePacket(header.packetType);
        ASSERT_NE(packet, nullptr);
        packet->Read(bytes.data(), static_cast<int32_t>(bytes.size()));
        ASSERT_FALSE(packet->HasReadFailed());
        As(receiver, [&](TradeManager& trades) {
            switch (packet->GetHeader().packetType) {
            case ToId(PacketType::TradeInitiate):
                trades.OnTradeInitiate(static_cast<TradeInitiatePacket&>(*packet).Sender);
                break;
            case ToId(PacketType::TradeCancel):
                trades.OnTradeCancel(static_cast<TradeCancelPacket&>(*packet).Sender);
                break;
            case ToId(PacketType::TradeSetGold): {
                auto& gold = static_cast<TradeSetGoldPacket&>(*packet);
                trades.OnTradeSetGold(gold.Sender, static_cast<int32_t>(gold.GoldAmount));
                break;
            }
            case ToId(PacketType::TradeFinalize): {
                auto& accept = static_cast<TradeFinalizePacket&>(*packet);
                trades.OnTradeFinalize(accept.Sender, accept.SenderChanges, accept.ReceiverChanges);
                break;
            }
            default:
                ADD_FAILURE() << "packet type " << packet->GetHeader().packetType;
            }
        });
    }
    size_t OnTheWayTo(uint32_t receiver) const {
        return static_cast<size_t>(std::count_if(wire_->wire.begin(), wire_->wire.end(),
                                                 [&](const TradeWire::InFlight& f) { return f.receiver == receiver; }));
    }
    void DeliverAll() {
        for (int bound = 0; bound < 50 && !wire_->wire.empty(); ++bound) {
            DeliverTo(wire_->wire.front().receiver);
        }
        EXPECT_TRUE(wire_->wire.empty());
    }
    /// The two open a trade and offer 10 (the hero) and 20 gold.
    void OpenWithGold() {
        As(Hero(), [&](TradeManager& trades) { trades.RequestTrade(Partner(), true); });
        As(Partner(), [&](TradeManager& trades) { trades.RequestTrade(Hero(), true); });
        DeliverAll();
        ASSERT_TRUE(trades_->IsTrading());
        ASSERT_TRUE(partnerTrades_.IsTrading());
        As(Hero(), [](TradeManager& trades) { trades.SetGold(10); });
        As(Partner(), [](TradeManager& trades) { trades.SetGold(20); });
        DeliverAll();
    }
    /// The invited player answers yes on his own machine, and both machines trade.
    void SaysYes(uint32_t invited) {
        As(invited, [](TradeManager& trades) {
            gGameEngine->GetMessageQueue().AddReply(TradeManager::kInviteQuestionType, true);
            trades.Update();
        });
        DeliverAll();
        ASSERT_TRUE(trades_->IsTrading());
        ASSERT_TRUE(partnerTrades_.IsTrading());
        gGameEngine->GetMessageQueue().RemoveType(TradeManager::kInviteQuestionType);
    }
    /// Neither machine trades any more, and each player has what his own machine decided.
    void ExpectEnded(int32_t heroGold, int32_t partnerGold) {
        EXPECT_FALSE(trades_->IsTrading());
        EXPECT_FALSE(partnerTrades_.IsTrading());
        EXPECT_EQ(hero_->GetMoney(), heroGold);
        EXPECT_EQ(partner_->GetMoney(), partnerGold);
    }

    /// The host's lists of players as a client receives them: one that names both players and one
    /// that names the hero alone. The client's own list is put back as it was at the end.
    class HostLists {
    public:
        HostLists(uint32_t hero, uint32_t partner)
            : both{Entry(hero), Entry(partner)}, heroAlone{Entry(hero)}, before_(Players().GetPlayers()) {}
        ~HostLists() { Players().SetPlayerList(before_); }
        HostLists(const HostLists&) = delete;
        HostLists& operator=(const HostLists&) = delete;

        const std::vector<PlayerNetBasicInfo> both;
        const std::vector<PlayerNetBasicInfo> heroAlone;

    private:
        static PlayerManagerClient& Players() { return *gGameEngine->GetPlayerManagerClient(); }
        static PlayerNetBasicInfo Entry(uint32_t id) {
            PlayerNetBasicInfo entry;
            entry.PlayerId = id;
            return entry;
        }
        const std::vector<PlayerNetBasicInfo> before_;
    };

    Player* partner_ = nullptr;
    TradeWire* wire_ = nullptr;
    TradeManager partnerTrades_;
    NetworkPacketCreator creator_;
};

// The hero accepts just as the partner raises his offer, so the acceptance and the change cross on
// the wire. Whichever arrives first, the partner's machine does not take the hero's acceptance for
// one of the new offer, and neither machine completes alone; once both accept the new offer, each
// completes once and the gold of the two adds up to what it was.
TEST_F(TradeMachines, AnAcceptanceThatCrossedAChangeNamesTheOlderOffer) {
    for (const bool changeFirst : {false, true}) {
        SCOPED_TRACE(changeFirst ? "the partner's change arrives first" : "the hero's acceptance arrives first");
        const int32_t heroGold = hero_->GetMoney();
        const int32_t partnerGold = partner_->GetMoney();
        ASSERT_NO_FATAL_FAILURE(OpenWithGold());

        As(Hero(), [](TradeManager& trades) { trades.Finalize(); });
        As(Partner(), [](TradeManager& trades) { trades.SetGold(30); });
        ASSERT_EQ(wire_->wire.size(), 2u);
        DeliverTo(changeFirst ? Hero() : Partner());
        DeliverAll();
        EXPECT_FALSE(partnerTrades_.GetPartnerState().IsAccepted()) << "the acceptance named the older offer";
        EXPECT_FALSE(trades_->GetMyState().IsAccepted()) << "the change withdrew the hero's acceptance";

        As(Partner(), [](TradeManager& trades) { trades.Finalize(); });
        DeliverAll();
        EXPECT_TRUE(trades_->IsTrading()) << "the hero has not accepted 30";
        EXPECT_TRUE(partnerTrades_.IsTrading()) << "the partner completed alone";
        EXPECT_TRUE(trades_->GetPartnerState().IsAccepted());

        As(Hero(), [](TradeManager& trades) { trades.Finalize(); });
        DeliverAll();
        ExpectEnded(heroGold + 30 - 10, partnerGold + 10 - 30);
    }
}

// The partner has accepted and the hero accepts too, but before the hero's acceptance reaches him
// the partner changes his gold or cancels. The hero's machine holds both acceptances and must not
// complete on them: the partner, who has not seen the hero's, takes his gold back or changes it.
// In every order in which the three messages can arrive, either neither machine completes and the
// trade goes on with the new offer, or both end it with nothing exchanged; the new offer then
// completes on both, once.
TEST_F(TradeMachines, AChangeOrCancelAfterThePartnersAcceptanceLeftCompletesNowhere) {
    for (const bool cancel : {false, true}) {
        // How many of the hero's two messages reach the partner before the partner's one reaches the hero.
        for (const int heroMessagesFirst : {0, 1, 2}) {
            SCOPED_TRACE(std::string(cancel ? "cancel" : "change") + ", the partner's message arrives after " +
                         std::to_string(heroMessagesFirst) + " of the hero's");
            const int32_t heroGold = hero_->GetMoney();
            const int32_t partnerGold = partner_->GetMoney();
            ASSERT_NO_FATAL_FAILURE(OpenWithGold());
            As(Partner(), [](TradeManager& trades) { trades.Finalize(); });
            DeliverAll();
            As(Hero(), [](TradeManager& trades) { trades.Finalize(); });
            EXPECT_TRUE(trades_->IsSealed());
            EXPECT_TRUE(trades_->IsTrading()) << "the partner has not seen the hero's acceptance";
            As(Partner(), [&](TradeManager& trades) {
                if (cancel) {
                    trades.Cancel(Hero());
                } else {
                    trades.SetGold(25);
                }
            });
            ASSERT_EQ(OnTheWayTo(Partner()), 2u) << "the acceptance and the seal";
            for (int i = 0; i < heroMessagesFirst; ++i) {
                DeliverTo(Partner());
            }
            DeliverTo(Hero());
            DeliverAll();
            if (cancel) {
                ExpectEnded(heroGold, partnerGold);
                continue;
            }
            EXPECT_TRUE(trades_->IsTrading());
            EXPECT_TRUE(partnerTrades_.IsTrading());
            EXPECT_FALSE(trades_->IsSealed());
            EXPECT_FALSE(partnerTrades_.IsSealed());
            EXPECT_EQ(hero_->GetMoney(), heroGold);
            EXPECT_EQ(partner_->GetMoney(), partnerGold);
            As(Hero(), [](TradeManager& trades) { trades.Finalize(); });
            As(Partner(), [](TradeManager& trades) { trades.Finalize(); });
            DeliverAll();
            ExpectEnded(heroGold + 25 - 10, partnerGold + 10 - 25);
        }
    }
}

// Once the hero's machine has sealed the offers, neither a change nor a cancel of the hero's undoes
// them: the partner may already have completed. A second press of accept sends nothing. The trade
// completes on both as it was sealed.
TEST_F(TradeMachines, SealedOffersNoLongerChange) {
    const int32_t heroGold = hero_->GetMoney();
    const int32_t partnerGold = partner_->GetMoney();
    ASSERT_NO_FATAL_FAILURE(OpenWithGold());
    As(Hero(), [](TradeManager& trades) { trades.Finalize(); });
    As(Hero(), [](TradeManager& trades) { trades.Finalize(); });
    EXPECT_EQ(OnTheWayTo(Partner()), 1u) << "one acceptance";
    DeliverAll();
    As(Partner(), [](TradeManager& trades) { trades.Finalize(); });
    EXPECT_TRUE(partnerTrades_.IsSealed());
    ASSERT_EQ(OnTheWayTo(Hero()), 2u);
    DeliverTo(Hero());
    EXPECT_TRUE(trades_->IsSealed());
    As(Hero(), [&](TradeManager& trades) {
        trades.SetGold(5);
        trades.Cancel(Partner());
    });
    EXPECT_TRUE(trades_->IsTrading());
    EXPECT_EQ(trades_->GetMyState().GetGold(), 10);
    DeliverAll();
    ExpectEnded(heroGold + 20 - 10, partnerGold + 10 - 20);
}

// The hero's machine has sealed the offers when the partner leaves, his seal not arrived. If the
// hero had accepted first, the partner sealed on that acceptance and his save holds the exchange:
// the hero's machine completes it too. If the partner had accepted first, he left before the
// hero's acceptance reached him and his save holds his offer: the trade ends. Either way the gold
// the two keep adds up to what they had.
TEST_F(TradeMachines, APartnerWhoLeavesSealedLeavesWhatHisSaveHolds) {
    for (const bool heroFirst : {true, false}) {
        SCOPED_TRACE(heroFirst ? "the hero accepted first" : "the partner accepted first");
        const int32_t heroGold = hero_->GetMoney();
        const int32_t partnerGold = partner_->GetMoney();
        ASSERT_NO_FATAL_FAILURE(OpenWithGold());
        const uint32_t first = heroFirst ? Hero() : Partner();
        const uint32_t second = heroFirst ? Partner() : Hero();
        As(first, [](TradeManager& trades) { trades.Finalize(); });
        DeliverAll();
        As(second, [](TradeManager& trades) { trades.Finalize(); });
        if (heroFirst) {
            DeliverTo(Hero());
            EXPECT_TRUE(partnerTrades_.IsSealed());
        }
        ASSERT_TRUE(trades_->IsSealed());
        wire_->wire.clear();
        int32_t partnerKept = 0;
        As(Partner(),
           [&](TradeManager& trades) { partnerKept = partner_->GetMoney() + trades.GetOwedGoods(Partner()).gold; });
        trades_->OnPlayerLeft(Partner());
        partnerTrades_.Reset();

        EXPECT_FALSE(trades_->IsTrading());
        const int32_t heroKept = hero_->GetMoney() + trades_->GetOwedGoods(Hero()).gold;
        EXPECT_EQ(heroKept, heroFirst ? heroGold + 20 - 10 : heroGold);
        EXPECT_EQ(heroKept + partnerKept, heroGold + partnerGold);
        partner_->RemoveMoney(partner_->GetMoney());
        partner_->AddMoney(partnerKept);
    }
}

// The hero's machine, a client, has sealed the offers when its link to the host is lost: the host,
// whose player is the partner, was killed or cut off, and what was on the wire is lost with it.
// The game ends on the hero's machine as the link goes, and the trade window closes as the menus
// come back; each keeps what his save then holds. A trade sealed on the hero's own press, after
// the host's acceptance came, ends with each keeping his offer: the host never had the hero's
// acceptance, or called the trade off or changed it before it came, and his save holds his offer.
// One sealed on the host's acceptance of the hero's is exchanged: the host sealed as he accepted.
// Last, the host had the hero's acceptance and seal and completed, and only his own seal was lost:
// the hero's machine heard exactly what it heard in the first case and ends the same way, while
// the host's save holds the exchange. Nothing a client hears tells the two apart; they differ only
// while the host's seal is on its way.
TEST_F(TradeMachines, AHostLostMidTradeEndsItAsAPartnerWhoLeft) {
    enum class Lost { HerAcceptance, HisCancel, HisChange, HisSealAsHeAccepted, HisSealAsHeCompleted };
    struct Case {
        const char* what;
        Lost lost;
        bool heroExchanges;
        bool hostExchanges;
    };
    const Case cases[] = {
        {"the host accepted first; the hero's acceptance was lost", Lost::HerAcceptance, false, false},
        {"the host accepted first, then cancelled; his cancel was lost", Lost::HisCancel, false, false},
        {"the host accepted first, then changed his gold; the change was lost", Lost::HisChange, false, false},
        {"the hero accepted first; the host's seal was lost", Lost::HisSealAsHeAccepted, true, true},
        {"the host accepted first and completed; his seal was lost", Lost::HisSealAsHeCompleted, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int32_t heroGold = hero_->GetMoney();
        const int32_t partnerGold = partner_->GetMoney();
        ASSERT_NO_FATAL_FAILURE(OpenWithGold());
        const auto accept = [](TradeManager& trades) { trades.Finalize(); };
        if (c.lost == Lost::HisSealAsHeAccepted) {
            As(Hero(), accept);
            DeliverAll();
            As(Partner(), accept);
            ASSERT_TRUE(partnerTrades_.IsSealed());
            DeliverTo(Hero());
        } else {
            As(Partner(), accept);
            DeliverAll();
            As(Hero(), accept);
            if (c.lost == Lost::HisCancel) {
                As(Partner(), [&](TradeManager& trades) { trades.Cancel(Hero()); });
            } else if (c.lost == Lost::HisChange) {
                As(Partner(), [](TradeManager& trades) { trades.SetGold(15); });
                DeliverTo(Partner());
                ASSERT_FALSE(partnerTrades_.IsSealed()) << "the acceptance named the older offer";
            } else if (c.lost == Lost::HisSealAsHeCompleted) {
                DeliverTo(Partner());
                DeliverTo(Partner());
                ASSERT_FALSE(partnerTrades_.IsTrading()) << "the host completed";
            }
        }
        ASSERT_TRUE(trades_->IsSealed());
        wire_->wire.clear();
        int32_t hostKept = 0;
        As(Partner(),
           [&](TradeManager& trades) { hostKept = partner_->GetMoney() + trades.GetOwedGoods(Partner()).gold; });
        partnerTrades_.Reset();

        // As the client's link to the host goes, then as the trade window closes on the way back
        // to the menus.
        GameEvent_ExitGame exit;
        exit.messageTag = "tagMenuError15";
        EventManager::Instance()->SendEvent(exit, "GameEvent_ExitGame");
        trades_->TellPartnerOfLeaving();
        trades_->Cancel(trades_->GetPartnerId());
        wire_->wire.clear();

        EXPECT_FALSE(trades_->IsTrading());
        const int32_t heroKept = hero_->GetMoney() + trades_->GetOwedGoods(Hero()).gold;
        EXPECT_EQ(heroKept, c.heroExchanges ? heroGold + 20 - 10 : heroGold);
        EXPECT_EQ(hostKept, c.hostExchanges ? partnerGold + 10 - 20 : partnerGold);
        if (c.heroExchanges == c.hostExchanges) {
            EXPECT_EQ(heroKept + hostKept, heroGold + partnerGold);
        }
        partner_->RemoveMoney(partner_->GetMoney());
        partner_->AddMoney(hostKept);
    }
}

// On a client the host's list of players is what tells that one has left. The partner accepted
// first and the hero sealed on his own press, but the partner left before the hero's acceptance
// reached him: once the host no longer lists him, the hero's trade ends and the hero keeps his
// gold, as the partner's save keeps his. An invitation of a player who left is no longer asked.
TEST_F(TradeMachines, APartnerTheHostNoLongerListsHasLeft) {
    const HostLists lists(Hero(), Partner());
    const int32_t heroGold = hero_->GetMoney();
    inbound_->UpdateAllPlayersBasicInfo(lists.both);
    ASSERT_NO_FATAL_FAILURE(OpenWithGold());
    As(Partner(), [](TradeManager& trades) { trades.Finalize(); });
    DeliverAll();
    As(Hero(), [](TradeManager& trades) { trades.Finalize(); });
    ASSERT_TRUE(trades_->IsSealed());
    wire_->wire.clear();
    inbound_->UpdateAllPlayersBasicInfo(lists.both);
    EXPECT_TRUE(trades_->IsTrading()) << "a list that still names him ends nothing";
    inbound_->UpdateAllPlayersBasicInfo(lists.heroAlone);
    EXPECT_FALSE(trades_->IsTrading());
    EXPECT_EQ(hero_->GetMoney() + trades_->GetOwedGoods(Hero()).gold, heroGold);
    partnerTrades_.Reset();

    inbound_->UpdateAllPlayersBasicInfo(lists.both);
    As(Partner(), [&](TradeManager& trades) { trades.RequestTrade(Hero(), true); });
    DeliverAll();
    ASSERT_EQ(Questions(), 1u);
    inbound_->UpdateAllPlayersBasicInfo(lists.heroAlone);
    EXPECT_EQ(Questions(), 0u);
    EXPECT_TRUE(trades_->CanStartTrade());
}

// The host's lists reach a client in the order the host made them: its rules send each through
// the host's own queue, which keeps their order, and the client's link delivers in order. But a
// trade message of a player who has just joined is relayed at once, so a list made before his
// join can still arrive after it: that list ends nothing, as the client never knew him. The list
// that names him keeps the trade, and only a later one that no longer names him ends it.
TEST_F(TradeMachines, AListMadeBeforeThePartnerJoinedLeavesTheTradeOpen) {
    const HostLists lists(Hero(), Partner());
    PlayerManagerClient& players = *gGameEngine->GetPlayerManagerClient();
    const int32_t heroGold = hero_->GetMoney();
    ASSERT_NO_FATAL_FAILURE(OpenWithGold());
    // Acting as the partner's machine made him a local player of this list: the hero's machine
    // has not heard of him yet.
    players.SetPlayerList(lists.heroAlone);
    inbound_->UpdateAllPlayersBasicInfo(lists.heroAlone);
    EXPECT_TRUE(trades_->IsTrading()) << "a list made before he joined";
    inbound_->UpdateAllPlayersBasicInfo(lists.both);
    EXPECT_TRUE(trades_->IsTrading());
    inbound_->UpdateAllPlayersBasicInfo(lists.heroAlone);
    EXPECT_FALSE(trades_->IsTrading()) << "he has left";
    EXPECT_EQ(hero_->GetMoney() + trades_->GetOwedGoods(Hero()).gold, heroGold);
    partnerTrades_.Reset();
}

// Whoever completes first asks the other to trade again before the other has completed. Nothing
// the other's completion sends ends that new invitation: it is asked on screen, and a yes opens the
// new trade on both machines.
TEST_F(TradeMachines, ACompletedTradeLeavesTheNextInvitationStanding) {
    for (const bool heroFirst : {true, false}) {
        SCOPED_TRACE(heroFirst ? "the hero completes first" : "the partner completes first");
        const uint32_t first = heroFirst ? Hero() : Partner();
        const uint32_t second = heroFirst ? Partner() : Hero();
        const int32_t heroGold = hero_->GetMoney();
        const int32_t partnerGold = partner_->GetMoney();
        ASSERT_NO_FATAL_FAILURE(OpenWithGold());
        As(Hero(), [](TradeManager& trades) { trades.Finalize(); });
        As(Partner(), [](TradeManager& trades) { trades.Finalize(); });
        DeliverTo(second);
        DeliverTo(first);
        ASSERT_TRUE(ManagerOf(first).IsSealed());
        ASSERT_TRUE(ManagerOf(second).IsSealed());
        DeliverTo(first);
        ASSERT_FALSE(ManagerOf(first).IsTrading()) << "the seal arrived";
        ASSERT_TRUE(ManagerOf(second).IsTrading());

        As(first, [&](TradeManager& trades) { trades.RequestTrade(second, true); });
        DeliverAll();
        ExpectEnded(heroGold + 20 - 10, partnerGold + 10 - 20);
        EXPECT_TRUE(ManagerOf(first).IsInvitationSent()) << "the invitation still waits for its answer";
        EXPECT_EQ(ManagerOf(second).GetPendingInviterId(), first);
        EXPECT_EQ(Questions(), 1u);

        ASSERT_NO_FATAL_FAILURE(SaysYes(second));
        As(Hero(), [&](TradeManager& trades) { trades.Cancel(Partner()); });
        DeliverAll();
        ExpectEnded(heroGold + 20 - 10, partnerGold + 10 - 20);
    }
}

// The hero asks again while his first request still waits for the partner's answer. The second
// asks nothing new: the partner is not told the hero is another inviter, the hero is not told the
// partner is busy, and once the partner says yes both trade and a trade both accept completes.
TEST_F(TradeMachines, ARepeatedRequestWaitsForTheFirstAnswer) {
    const int32_t heroGold = hero_->GetMoney();
    const int32_t partnerGold = partner_->GetMoney();
    As(Hero(), [&](TradeManager& trades) { trades.RequestTrade(Partner(), true); });
    DeliverAll();
    ASSERT_EQ(partnerTrades_.GetPendingInviterId(), Hero());
    As(Hero(), [&](TradeManager& trades) {
        EXPECT_TRUE(trades.IsAwaitingAnswerFrom(Partner()));
        trades.RequestTrade(Partner(), true);
    });
    EXPECT_EQ(OnTheWayTo(Partner()), 0u) << "a repeated request sends nothing";
    // An older machine's repeat arrives all the same: it is the question already up.
    wire_->TradeInitiate(Hero(), Partner());
    DeliverAll();
    EXPECT_TRUE(trades_->IsInvitationSent()) << "no busy reply ended the first request";
    EXPECT_EQ(partnerTrades_.GetPendingInviterId(), Hero());
    EXPECT_EQ(Questions(), 1u);

    ASSERT_NO_FATAL_FAILURE(SaysYes(Partner()));
    As(Hero(), [](TradeManager& trades) { trades.SetGold(10); });
    As(Partner(), [](TradeManager& trades) { trades.SetGold(20); });
    DeliverAll();
    As(Hero(), [](TradeManager& trades) { trades.Finalize(); });
    As(Partner(), [](TradeManager& trades) { trades.Finalize(); });
    DeliverAll();
    ExpectEnded(heroGold + 20 - 10, partnerGold + 10 - 20);
}

// Both players cancel at once, or one alone, and then one of them asks the other to trade again
// before the other's cancel or its answer has arrived. Neither ends the new invitation: it is asked
// on screen, and a no to it still ends it on the inviter's machine.
TEST_F(TradeMachines, CancelsOfTheLastTradeLeaveTheNextInvitationStanding) {
    for (const bool bothCancel : {true, false}) {
        for (const bool heroInvites : {true, false}) {
            SCOPED_TRACE(std::string(bothCancel ? "both cancel" : "the inviter cancels") + ", " +
                         (heroInvites ? "the hero invites" : "the partner invites"));
            const uint32_t inviter = heroInvites ? Hero() : Partner();
            const uint32_t invited = heroInvites ? Partner() : Hero();
            const int32_t heroGold = hero_->GetMoney();
            const int32_t partnerGold = partner_->GetMoney();
            ASSERT_NO_FATAL_FAILURE(OpenWithGold());
            As(inviter, [&](TradeManager& trades) { trades.Cancel(invited); });
            if (bothCancel) {
                As(invited, [&](TradeManager& trades) { trades.Cancel(inviter); });
            }
            As(inviter, [&](TradeManager& trades) { trades.RequestTrade(invited, true); });
            DeliverAll();
            EXPECT_TRUE(ManagerOf(inviter).IsInvitationSent()) << "the invitation still waits for its answer";
            EXPECT_EQ(ManagerOf(invited).GetPendingInviterId(), inviter);
            EXPECT_EQ(Questions(), 1u);
            ExpectEnded(heroGold, partnerGold);

            As(invited, [](TradeManager& trades) {
                gGameEngine->GetMessageQueue().AddReply(TradeManager::kInviteQuestionType, false);
                trades.Update();
            });
            DeliverAll();
            EXPECT_FALSE(ManagerOf(inviter).IsInvitationSent()) << "the no ended the invitation";
            EXPECT_TRUE(ManagerOf(inviter).CanStartTrade());
            EXPECT_TRUE(ManagerOf(invited).CanStartTrade());
            gGameEngine->GetMessageQueue().RemoveType(TradeManager::kInviteQuestionType);
        }
    }
}

/// Saves of the hero fail while failing is set; every other save goes through.
class SavesThatFail : public Testing::QuietGameUI {
public:
    explicit SavesThatFail(uint32_t hero) : hero_(hero) {}
    bool SaveCharacter() override { return !(failing && gGameEngine->GetLocalPlayerId() == hero_); }
    bool failing = false;

private:
    uint32_t hero_;
};

/// For one test, the hero is saved through the given interface; the engine's own interface is put
/// back, and saving turned off, at the end.
class SavingThrough {
public:
    explicit SavingThrough(GameUIInterface& ui) : ui_(gGameEngine->GetGameUIInterface()) {
        gGameEngine->SetGameUIInterface(&ui);
        gGameEngine->SetSavingEnabled(true);
    }
    ~SavingThrough() {
        gGameEngine->SetSavingEnabled(false);
        gGameEngine->SetGameUIInterface(ui_);
    }
    SavingThrough(const SavingThrough&) = delete;
    SavingThrough& operator=(const SavingThrough&) = delete;

private:
    GameUIInterface* ui_;
};

// The hero's machine holds both acceptances, whichever came first, but his save before sealing
// fails: his file still holds his offer as his. The seal is not sent and the trade ends as a
// cancel on both machines, the partner's sealed one included, with nothing exchanged.
TEST_F(TradeMachines, ASealWhoseSaveFailedIsNotSent) {
    SavesThatFail ui(Hero());
    SavingThrough saving(ui);
    for (const bool partnerFirst : {true, false}) {
        SCOPED_TRACE(partnerFirst ? "the partner accepted first" : "the hero accepted first");
        const int32_t heroGold = hero_->GetMoney();
        const int32_t partnerGold = partner_->GetMoney();
        ASSERT_NO_FATAL_FAILURE(OpenWithGold());
        if (partnerFirst) {
            As(Partner(), [](TradeManager& trades) { trades.Finalize(); });
            DeliverAll();
            ui.failing = true;
            As(Hero(), [](TradeManager& trades) { trades.Finalize(); });
        } else {
            As(Hero(), [](TradeManager& trades) { trades.Finalize(); });
            DeliverAll();
            As(Partner(), [](TradeManager& trades) { trades.Finalize(); });
            EXPECT_TRUE(partnerTrades_.IsSealed());
            ui.failing = true;
            DeliverTo(Hero());
        }
        ui.failing = false;
        EXPECT_FALSE(trades_->IsSealed());
        EXPECT_FALSE(trades_->IsTrading());
        DeliverAll();
        ExpectEnded(heroGold, partnerGold);
        EXPECT_TRUE(trades_->CanStartTrade());
        EXPECT_TRUE(partnerTrades_.CanStartTrade());
    }
}

/// The network as a client has it: items and gold given to the hero reach him only when the host
/// hands them back, here when the test lets them arrive. Trade messages go nowhere.
class GoodsThroughTheHost : public GameEngineInboundInterface {
public:
    void CreateItem(uint32_t characterId, const WorldCoords& coords, const ItemReplicaInfo& info,
                    std::wstring* /*displayName*/) override {
        later_.push_back([=, this] { GameEngineInboundInterface::CreateItem(characterId, coords, info, nullptr); });
    }
    void GiveGold(uint32_t playerId, int32_t amount) override {
        later_.push_back([=, this] { GameEngineInboundInterface::GiveGold(playerId, amount); });
    }
    void Arrive() {
        for (const auto& arrive : std::exchange(later_, {})) {
            arrive();
        }
    }
    /// Only the oldest of what is on its way arrives.
    void ArriveFirst() {
        ASSERT_FALSE(later_.empty());
        const std::function<void()> arrive = later_.front();
        later_.erase(later_.begin());
        arrive();
    }

private:
    std::vector<std::function<void()>> later_;
};

/// For one test, the hero is saved through the given interface, and the goods he is given come
/// through the host as on a client; the engine's own interfaces and mode are put back at the end.
class SavingThroughTheHost {
public:
    explicit SavingThroughTheHost(GameUIInterface& ui) : saving_(ui) {
        gGameEngine->SetOutboundInterface(std::unique_ptr<GameEngineNetworkInterface>(host_));
        gGameEngine->SetServerMode();
    }
    ~SavingThroughTheHost() {
        gGameEngine->SetSinglePlayerMode();
        gGameEngine->SetOutboundInterface(nullptr);
    }
    SavingThroughTheHost(const SavingThroughTheHost&) = delete;
    SavingThroughTheHost& operator=(const SavingThroughTheHost&) = delete;
    GoodsThroughTheHost* Host() const { return host_; }

private:
    SavingThrough saving_;
    GoodsThroughTheHost* host_ = new GoodsThroughTheHost; // owned by the engine once set
};

/// Writes down what each save of the hero would keep.
class SavesWatched : public Testing::QuietGameUI {
public:
    bool SaveCharacter() override {
        saves.push_back(whatIsKept());
        return true;
    }
    std::function<std::string()> whatIsKept;
    std::vector<std::string> saves;
};

// The trade window saves the hero as it closes, before the goods of a completed trade, or the
// offer a cancel gives back, have come back from the host. What a cancel gives back is saved once
// more when it has arrived; a completed trade's goods are not written again, as every save since
// the offers were sealed owes them.
TEST_F(TradeTest, WhatATradeLeavesIsSavedOnce) {
    SavesWatched ui;
    ui.whatIsKept = [&] { return WhatIsKept(); };
    SavingThroughTheHost saving(ui);
    GoodsThroughTheHost* host = saving.Host();

    for (const bool complete : {true, false}) {
        SCOPED_TRACE(complete ? "completed" : "cancelled");
        const int32_t gold = hero_->GetMoney();
        const uint32_t sword = Stored("sword", complete ? 0 : 4, 0, complete ? 21 : 22);
        ASSERT_NO_FATAL_FAILURE(
            OpenSwordForRing(sword, {8.0f, 0.0f}, Record("ring", IdOfSlot(1, complete ? 800 : 801), 7)));
        if (complete) {
            trades_->Finalize();
            PartnerAccepts();
            PartnerAccepts();
        } else {
            trades_->Cancel(kPartner);
        }
        ASSERT_FALSE(trades_->IsTrading());
        gGameEngine->SavePlayer();
        const size_t saves = ui.saves.size();
        trades_->Update();
        EXPECT_EQ(ui.saves.size(), saves) << "nothing has arrived yet";

        host->Arrive();
        EXPECT_EQ(hero_->GetMoney(), complete ? gold + 30 : gold);
        const std::string kept = ui.whatIsKept();
        EXPECT_NE(kept.find(complete ? "ring.dbr|7" : "sword.dbr|22"), std::string::npos) << kept;
        trades_->Update();
        const size_t more = complete ? 0 : 1;
        ASSERT_EQ(ui.saves.size(), saves + more);
        if (!complete) {
            EXPECT_EQ(ui.saves.back(), kept);
        }
        trades_->Update();
        EXPECT_EQ(ui.saves.size(), saves + more) << "saved once";
    }
}

// Goods still on their way are owed for as long as they take: a host that restarts is noticed only
// after a minute, and the game that ends meanwhile gives them at the next load. Every save until
// then carries them; once they arrive, the next save holds them and owes nothing.
TEST_F(TradeTest, LateGoodsStayOwedUntilTheyArrive) {
    SavesWatched ui;
    ui.whatIsKept = [&] {
        const TradeManager::OwedGoods owed = trades_->GetOwedGoods(Hero());
        std::string kept = WhatIsKept() + "; owed gold " + std::to_string(owed.gold);
        for (const ItemReplicaInfo& info : owed.items) {
            kept += ", " + info.baseName + "|" + std::to_string(info.seed);
        }
        return kept;
    };
    SavingThroughTheHost saving(ui);
    const int32_t gold = hero_->GetMoney();
    const uint32_t sword = Stored("sword", 0, 0, 31);
    ASSERT_NO_FATAL_FAILURE(OpenSwordForRing(sword, {8.0f, 0.0f}, Record("ring", IdOfSlot(1, 802), 9)));
    trades_->Finalize();
    PartnerAccepts();
    PartnerAccepts();
    ASSERT_FALSE(trades_->IsTrading());

    // A hundred seconds of frames.
    for (int frame = 0; frame < 3000; ++frame) {
        trades_->Update();
    }
    EXPECT_TRUE(trades_->IsAwaitingGoods());
    const size_t saves = ui.saves.size();
    gGameEngine->SavePlayer();
    ASSERT_EQ(ui.saves.size(), saves + 1);
    EXPECT_NE(ui.saves.back().find("owed gold 30, records/item/ring.dbr|9"), std::string::npos) << ui.saves.back();

    saving.Host()->Arrive();
    trades_->Update();
    EXPECT_FALSE(trades_->IsAwaitingGoods());
    EXPECT_EQ(ui.saves.size(), saves + 1) << "the file owes them already";
    gGameEngine->SavePlayer();
    EXPECT_EQ(ui.saves.back(), "gold " + std::to_string(gold + 30) + ", records/item/ring.dbr|9; owed gold 0");
}

// The hero sells a sword to a merchant for exactly the gold a trade then gives him. The sale's gold
// comes back from the host first, and it is not taken for the trade's: a save until the trade's
// gold has arrived still has it owed.
TEST_F(TradeTest, GoldOfTheSameAmountIsNotTakenForTheTradesOwn) {
    SavesWatched ui;
    ui.whatIsKept = [] { return std::string(); };
    SavingThroughTheHost saving(ui);
    const int32_t gold = hero_->GetMoney();
    const uint32_t sword = Stored("sword", 0, 0, 51);
    const auto price = static_cast<int32_t>(market_->GetSellValue(sword));
    ASSERT_GT(price, 0);
    StartTrade();
    ASSERT_FALSE(HasFatalFailure());
    inbound_->TradeSetGold(kPartner, Hero(), price);
    ASSERT_TRUE(market_->Sell(sword, true));
    trades_->Finalize();
    PartnerAccepts();
    PartnerAccepts();
    ASSERT_FALSE(trades_->IsTrading());
    EXPECT_EQ(trades_->GetOwedGoods(Hero()).gold, price);

    ASSERT_NO_FATAL_FAILURE(saving.Host()->ArriveFirst());
    EXPECT_EQ(hero_->GetMoney(), gold + price) << "the sale's gold";
    EXPECT_TRUE(trades_->IsAwaitingGoods());
    EXPECT_EQ(trades_->GetOwedGoods(Hero()).gold, price) << "the trade's gold is still on its way";

    saving.Host()->Arrive();
    EXPECT_EQ(hero_->GetMoney(), gold + 2 * price);
    EXPECT_FALSE(trades_->IsAwaitingGoods());
    EXPECT_EQ(trades_->GetOwedGoods(Hero()).gold, 0);
}

// Gold the hero has given away leaves his purse only once the host hands the change back, and
// until then it is not his to offer again: a trade that would pay with it ends as the hero
// accepts. Gold coming to him, from a sale, counts only once it is here.
TEST_F(TradeTest, GoldSpentOnItsWayIsNotOfferedAgain) {
    SavesWatched ui;
    ui.whatIsKept = [] { return std::string(); };
    SavingThroughTheHost saving(ui);
    const int32_t gold = hero_->GetMoney();
    ASSERT_GE(gold, 60);
    StartTrade();
    ASSERT_FALSE(HasFatalFailure());
    trades_->SetGold(60);
    trades_->Finalize();
    PartnerAccepts();
    PartnerAccepts();
    ASSERT_FALSE(trades_->IsTrading());
    EXPECT_EQ(hero_->GetMoney(), gold) << "the 60 are still on their way";

    const uint32_t sword = Stored("sword", 0, 0, 52);
    const auto price = static_cast<int32_t>(market_->GetSellValue(sword));
    ASSERT_GT(price, 0);
    ASSERT_TRUE(market_->Sell(sword, true));
    StartTrade();
    ASSERT_FALSE(HasFatalFailure());
    trades_->SetGold(gold - 60 + 1);
    PartnerAccepts();
    trades_->Finalize();
    EXPECT_FALSE(trades_->IsTrading()) << "one more than is left is not accepted";
    EXPECT_FALSE(trades_->IsSealed());

    StartTrade();
    ASSERT_FALSE(HasFatalFailure());
    trades_->SetGold(gold - 60);
    trades_->Finalize();
    PartnerAccepts();
    PartnerAccepts();
    EXPECT_FALSE(trades_->IsTrading()) << "what is left is paid";
    saving.Host()->Arrive();
    EXPECT_EQ(hero_->GetMoney(), price) << "both trades' gold has gone and the sale's has come";
}

// A completed trade is written once, as its offers are sealed: that save owes the hero the
// partner's ring and gold, and gives the same hero as the next save, made once they came (at once,
// as on the host). The trade's end writes nothing more.
TEST_F(TradeTest, ACompletedTradeIsWrittenOnceAsItsOffersAreSealed) {
    SavesWatched ui;
    // The hero a load of the save would give: his purse with the gold owed, and his items with
    // the items owed.
    ui.whatIsKept = [&] {
        const TradeManager::OwedGoods owed = trades_->GetOwedGoods(Hero());
        std::vector<std::string> items = Carried();
        for (const ItemReplicaInfo& info : owed.items) {
            items.push_back(info.baseName + "|" + std::to_string(info.seed));
        }
        std::sort(items.begin(), items.end());
        std::string kept = "gold " + std::to_string(hero_->GetMoney() + owed.gold);
        for (const std::string& item : items) {
            kept += ", " + item;
        }
        return kept;
    };
    SavingThrough saving(ui);

    const int32_t gold = hero_->GetMoney();
    const uint32_t sword = Stored("sword", 0, 0, 41);
    ASSERT_NO_FATAL_FAILURE(OpenSwordForRing(sword, {4.0f, 0.0f}, Record("ring", IdOfSlot(1, 950), 42)));
    const size_t before = ui.saves.size();
    trades_->Finalize();
    PartnerAccepts();
    ASSERT_TRUE(trades_->IsSealed());
    ASSERT_EQ(ui.saves.size(), before + 1) << "saved as the offers were sealed";
    const std::string exchanged = "gold " + std::to_string(gold + 30) + ", records/item/ring.dbr|42";
    EXPECT_EQ(ui.saves.back(), exchanged);
    PartnerAccepts();
    ASSERT_FALSE(trades_->IsTrading());
    EXPECT_EQ(hero_->GetMoney(), gold + 30);
    trades_->Update();
    trades_->Update();
    EXPECT_EQ(ui.saves.size(), before + 1) << "not written again";
    EXPECT_FALSE(trades_->IsAwaitingGoods());
    gGameEngine->SavePlayer();
    EXPECT_EQ(ui.saves.back(), exchanged);
}

/// Each save of the hero writes his character block into a file as the game writes it; a load
/// reads the last one into a new hero, as the next start of the game would.
class SavesOnDisk : public Testing::QuietGameUI {
public:
    SavesOnDisk(Player*& hero, std::string path) : hero_(hero), path_(std::move(path)) {}
    bool SaveCharacter() override {
        IOStreamWrite writer(path_, 1, false, 0);
        hero_->StreamCharacterBlock(writer);
        return writer.Close();
    }
    /// "gold N" and "record|seed" of everything the hero of the last save holds, sorted.
    std::vector<std::string> Load() const {
        Player* loaded = ObjectManager::Instance().CreateObjectFromFile<Player>("records/creature/pc/hero.dbr");
        EXPECT_NE(loaded, nullptr);
        if (loaded == nullptr) {
            return {};
        }
        loaded->SetLocallyControlled(true);
        IOStreamRead reader(path_, 1, false, 0);
        EXPECT_TRUE(reader.IsOpen());
        loaded->StreamCharacterBlock(reader);
        std::vector<std::string> held = Holdings(*loaded);
        for (uint32_t id : loaded->GetInventory().GetItems()) {
            if (Object* item = ObjectManager::Instance().GetObject(id); item != nullptr) {
                ObjectManager::Instance().DestroyObject(item);
            }
        }
        ObjectManager::Instance().DestroyObject(loaded);
        return held;
    }
    static std::vector<std::string> Holdings(Player& player) {
        std::vector<uint32_t> ids = player.GetInventory().GetItems();
        player.GetCombatManager().GetEquipManager().AppendItemIds(ids);
        std::vector<std::string> keys{"gold " + std::to_string(player.GetMoney())};
        for (uint32_t id : ids) {
            if (const Item* item = ObjectManager::Instance().GetObject<Item>(id); item != nullptr) {
                const ItemReplicaInfo& info = item->GetCurrentReplicaInfo();
                keys.push_back(info.baseName + "|" + std::to_string(info.seed));
            }
        }
        std::sort(keys.begin(), keys.end());
        return keys;
    }

private:
    Player*& hero_;
    std::string path_;
};

// The game of a client ends at once, no destructor run, at a step of a trade: the hero offers a
// sword and 10 gold for a ring and 30. Loaded from his last save, he holds what the trade gives him
// once his machine has sealed the offers (the partner completes on that seal), and what he had
// before while the trade may still end with nothing exchanged, whatever else saved him meanwhile.
TEST_F(TradeTest, AGameThatEndsMidTradeIsLoadedWithNeitherTooMuchNorTooLittle) {
    Testing::TempDir folder;
    SavesOnDisk ui(hero_, (folder.path() / "Player.chr").string());
    SavingThroughTheHost saving(ui);
    GoodsThroughTheHost* host = saving.Host();

    enum class Ends { WhileOpen, AfterSealing, AfterCompleting, AfterTheSealWasUndone };
    const std::pair<Ends, const char*> cases[] = {
        {Ends::WhileOpen, "an autosave while the offers are open"},
        {Ends::AfterSealing, "after the hero's machine sealed"},
        {Ends::AfterCompleting, "after completing, before the goods came"},
        {Ends::AfterTheSealWasUndone, "after a change of the partner's undid the seal"},
    };
    uint32_t counter = 900;
    for (const auto& [ends, what] : cases) {
        SCOPED_TRACE(what);
        const uint32_t seed = 31 + counter;
        const uint32_t sword = Stored("sword", 0, 0, seed);
        gGameEngine->SavePlayer();
        const std::vector<std::string> before = SavesOnDisk::Holdings(*hero_);
        ASSERT_EQ(ui.Load(), before) << "the save before the trade";
        const int32_t gold = hero_->GetMoney();
        std::vector<std::string> exchanged = before;
        std::erase(exchanged, "gold " + std::to_string(gold));
        std::erase(exchanged, "records/item/sword.dbr|" + std::to_string(seed));
        exchanged.push_back("gold " + std::to_string(gold - 10 + 30));
        exchanged.push_back("records/item/ring.dbr|" + std::to_string(seed));
        std::sort(exchanged.begin(), exchanged.end());

        StartTrade();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(Offer(sword));
        trades_->SetGold(10);
        inbound_->TradeAddItem(kPartner, Hero(), {4.0f, 0.0f}, Record("ring", IdOfSlot(1, ++counter), seed));
        inbound_->TradeSetGold(kPartner, Hero(), 30);
        if (ends == Ends::WhileOpen) {
            gGameEngine->SavePlayer();
        } else {
            trades_->Finalize();
            PartnerAccepts();
            ASSERT_TRUE(trades_->IsSealed());
            if (ends == Ends::AfterCompleting) {
                PartnerAccepts();
                ASSERT_FALSE(trades_->IsTrading());
                ASSERT_TRUE(trades_->IsAwaitingGoods());
            } else if (ends == Ends::AfterTheSealWasUndone) {
                inbound_->TradeSetGold(kPartner, Hero(), 25);
                ASSERT_FALSE(trades_->IsSealed());
            }
        }
        const bool partnerCompletes = ends == Ends::AfterSealing || ends == Ends::AfterCompleting;
        EXPECT_EQ(ui.Load(), partnerCompletes ? exchanged : before);

        // The game goes on instead, and the trade ends as the partner has it.
        if (ends == Ends::AfterSealing) {
            PartnerAccepts();
        } else if (trades_->IsTrading()) {
            inbound_->TradeCancel(kPartner, Hero());
        }
        host->Arrive();
        trades_->Update();
        ASSERT_FALSE(trades_->IsAwaitingGoods());
        EXPECT_EQ(SavesOnDisk::Holdings(*hero_), partnerCompletes ? exchanged : before);
        EXPECT_EQ(ui.Load(), partnerCompletes ? exchanged : before) << "saved once it all came";
        for (uint32_t id : hero_->GetInventory().GetItems()) {
            made_.push_back(id);
        }
    }
}

// The hero's sacks and ring places are full when his save, which owes him a ring from a trade, is
// loaded. The ring cannot be dropped beside him, as he is in no world yet: it stays owed, and the
// load draws nothing from the game's random numbers.
TEST_F(TradeTest, AnOwedItemWithoutRoomAtTheLoadStaysOwed) {
    Testing::TempDir folder;
    const std::string path = (folder.path() / "Player.chr").string();
    SavesOnDisk ui(hero_, path);
    SavingThroughTheHost saving(ui);
    for (int ring = 0; ring < 200; ++ring) {
        Item* item = NewItem("ring", 40);
        hero_->GetInventory().AddItem(item->GetObjectId(), 0);
        if (!Controller()->TakeItem(item->GetObjectId())) {
            hero_->GetInventory().RemoveItem(item->GetObjectId());
            ObjectManager::Instance().DestroyObject(item);
            break;
        }
        made_.push_back(item->GetObjectId());
    }
    StartTrade();
    ASSERT_FALSE(HasFatalFailure());
    inbound_->TradeAddItem(kPartner, Hero(), {0.0f, 0.0f}, Record("ring", IdOfSlot(1, 803), 77));
    trades_->Finalize();
    PartnerAccepts();
    PartnerAccepts();
    ASSERT_FALSE(trades_->IsTrading());
    ASSERT_TRUE(trades_->IsAwaitingGoods());
    gGameEngine->SavePlayer();
    const std::vector<std::string> held = SavesOnDisk::Holdings(*hero_);
    // The game goes on here and the ring comes, while the save as it stood is loaded elsewhere.
    const std::string copy = (folder.path() / "Copy.chr").string();
    std::filesystem::copy_file(path, copy);
    saving.Host()->Arrive();
    trades_->Update();
    ASSERT_FALSE(trades_->IsAwaitingGoods());

    Player* loaded = ObjectManager::Instance().CreateObjectFromFile<Player>("records/creature/pc/hero.dbr");
    ASSERT_NE(loaded, nullptr);
    loaded->SetLocallyControlled(true);
    SeedCRand(5);
    const int32_t next = CRand();
    SeedCRand(5);
    IOStreamRead reader(copy, 1, false, 0);
    ASSERT_TRUE(reader.IsOpen());
    loaded->StreamCharacterBlock(reader);
    EXPECT_EQ(CRand(), next) << "the load drew nothing";
    EXPECT_EQ(SavesOnDisk::Holdings(*loaded), held) << "what fits is his, the owed ring is not placed";
    gGameEngine->GetPlayerManagerClient()->SetLocalPlayer(loaded->GetObjectId());
    trades_->Update();
    const TradeManager::OwedGoods owed = trades_->GetOwedGoods(loaded->GetObjectId());
    ASSERT_EQ(owed.items.size(), 1u) << "the ring is owed still, outside any world";
    EXPECT_EQ(owed.items[0].baseName, "records/item/ring.dbr");
    EXPECT_EQ(owed.items[0].seed, 77u);

    // Written again before he plays, as joining a game for another difficulty or an import writes
    // a hero who is not the local player, the file still owes him the ring.
    gGameEngine->GetPlayerManagerClient()->SetLocalPlayer(Hero());
    const std::string rewritten = (folder.path() / "Rewritten.chr").string();
    {
        IOStreamWrite writer(rewritten, 1, false, 0);
        loaded->StreamCharacterBlock(writer);
        ASSERT_TRUE(writer.Close());
    }
    const uint32_t loadedId = loaded->GetObjectId();
    for (uint32_t id : loaded->GetInventory().GetItems()) {
        made_.push_back(id);
    }
    ObjectManager::Instance().DestroyObject(loaded);
    trades_->Update();
    EXPECT_TRUE(trades_->GetOwedGoods(loadedId).items.empty()) << "what the load owed went with the loaded hero";

    Player* again = ObjectManager::Instance().CreateObjectFromFile<Player>("records/creature/pc/hero.dbr");
    ASSERT_NE(again, nullptr);
    again->SetLocallyControlled(true);
    IOStreamRead second(rewritten, 1, false, 0);
    ASSERT_TRUE(second.IsOpen());
    again->StreamCharacterBlock(second);
    EXPECT_EQ(SavesOnDisk::Holdings(*again), held);
    const TradeManager::OwedGoods still = trades_->GetOwedGoods(again->GetObjectId());
    ASSERT_EQ(still.items.size(), 1u) << "the rewritten file owes the ring";
    EXPECT_EQ(still.items[0].seed, 77u);
    for (uint32_t id : again->GetInventory().GetItems()) {
        made_.push_back(id);
    }
    ObjectManager::Instance().DestroyObject(again);
}

// A trade gave the hero of a client the most gold there is, still on its way from the host, and a
// second one sealed with as much again: his save holds a full purse, not a debt.
TEST_F(TradeTest, GoldOwedByTwoTradesAddsUpWithoutWrapping) {
    Testing::TempDir folder;
    SavesOnDisk ui(hero_, (folder.path() / "Player.chr").string());
    SavingThroughTheHost saving(ui);
    GoodsThroughTheHost* host = saving.Host();

    for (const bool second : {false, true}) {
        StartTrade();
        ASSERT_FALSE(HasFatalFailure());
        inbound_->TradeSetGold(kPartner, Hero(), Character::kMaxGold);
        trades_->Finalize();
        PartnerAccepts();
        ASSERT_TRUE(trades_->IsSealed());
        if (!second) {
            PartnerAccepts();
            ASSERT_TRUE(trades_->IsAwaitingGoods());
        }
    }
    EXPECT_EQ(trades_->GetOwedGoods(Hero()).gold, Character::kMaxGold);
    const std::vector<std::string> loaded = ui.Load();
    EXPECT_NE(std::find(loaded.begin(), loaded.end(), "gold " + std::to_string(Character::kMaxGold)), loaded.end())
        << testing::PrintToString(loaded);

    PartnerAccepts();
    host->Arrive();
    trades_->Update();
    EXPECT_EQ(hero_->GetMoney(), Character::kMaxGold);
}

// A cancel gives the offered items back, a whole potion stack included, and leaves no copy; so does
// taking an item back out of the offer.
TEST_F(TradeTest, ACancelGivesTheOfferBack) {
    const uint32_t top = Stored("potion", 0, 0, 1);
    for (uint32_t seed : {2u, 3u}) {
        Item* potion = NewItem("potion", seed);
        hero_->GetInventory().AddItem(potion->GetObjectId(), 0);
        ASSERT_TRUE(Sacks().AddItem(potion->GetObjectId(), true));
    }
    const uint32_t ring = Stored("ring", 2, 0, 4);
    const std::vector<std::string> before = Carried();
    StartTrade();
    ASSERT_FALSE(HasFatalFailure());
    const size_t objects = ObjectManager::Instance().GetObjectCount();

    ASSERT_TRUE(Offer(top));
    EXPECT_EQ(trades_->GetMyState().GetItems().GetPlacements().size(), 3u) << "the stack, potion by potion";
    EXPECT_TRUE(hero_->GetInventory().GetItems().size() == 1u);
    ASSERT_TRUE(Offer(ring));
    const uint32_t ringCopy = std::prev(trades_->GetMyState().GetItems().GetPlacements().end())->first;
    trades_->RemoveItem(ringCopy);
    EXPECT_EQ(trades_->GetMyState().GetItems().GetPlacements().size(), 3u);
    EXPECT_EQ(ObjectManager::Instance().GetObject(ringCopy), nullptr);
    EXPECT_EQ(Carried().size(), 1u) << "the ring is back, the potions are on offer";

    trades_->Cancel(kPartner);
    EXPECT_FALSE(trades_->IsTrading());
    EXPECT_TRUE(trades_->GetMyState().GetItems().GetPlacements().empty());
    EXPECT_EQ(Carried(), before);
    EXPECT_EQ(ObjectManager::Instance().GetObjectCount(), objects);
}

// What the partner sends cannot take the hero's gold or make items out of nothing: a negative
// amount, an item under an id already in use, a record that makes no item, a cell outside the
// grid, or an item too large for the cell's place is ignored.
TEST_F(TradeTest, AnUnsoundOfferFromThePartnerIsIgnored) {
    StartTrade();
    ASSERT_FALSE(HasFatalFailure());
    inbound_->TradeSetGold(kPartner, Hero(), 20);
    inbound_->TradeSetGold(kPartner, Hero(), -500);
    EXPECT_EQ(trades_->GetPartnerState().GetGold(), 20);

    const size_t objects = ObjectManager::Instance().GetObjectCount();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        ItemReplicaInfo record;
        std::array<float, 2> cell;
    };
    const Case cases[] = {
        {"an id in use", Record("ring", Hero(), 1), {0.0f, 0.0f}},
        {"id 0", Record("ring", 0, 1), {0.0f, 0.0f}},
        {"no such record", Record("nothing", IdOfSlot(1, 600), 1), {0.0f, 0.0f}},
        {"a cell left of the grid", Record("ring", IdOfSlot(1, 601), 1), {-1.0f, 0.0f}},
        {"a cell below the grid", Record("ring", IdOfSlot(1, 602), 1), {0.0f, 5.0f}},
        {"a cell far away", Record("ring", IdOfSlot(1, 603), 1), {1.0e9f, 0.0f}},
        {"no number", Record("ring", IdOfSlot(1, 604), 1), {nan, 0.0f}},
        {"a sword hanging out of the grid", Record("sword", IdOfSlot(1, 605), 1), {0.0f, 3.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        inbound_->TradeAddItem(kPartner, Hero(), c.cell, c.record);
        EXPECT_TRUE(trades_->GetPartnerState().GetItems().GetPlacements().empty());
        EXPECT_EQ(ObjectManager::Instance().GetObjectCount(), objects);
    }
    inbound_->TradeAddItem(kPartner, Hero(), {11.0f, 4.0f}, Record("ring", IdOfSlot(1, 606), 1));
    EXPECT_EQ(trades_->GetPartnerState().GetItems().GetPlacements().size(), 1u) << "the last cell";
    inbound_->TradeAddItem(kStranger, Hero(), {0.0f, 0.0f}, Record("ring", IdOfSlot(2, 607), 1));
    EXPECT_EQ(trades_->GetPartnerState().GetItems().GetPlacements().size(), 1u) << "a stranger's offer";
    inbound_->TradeRemoveItem(kPartner, Hero(), IdOfSlot(1, 606));
    EXPECT_TRUE(trades_->GetPartnerState().GetItems().GetPlacements().empty());
    EXPECT_EQ(ObjectManager::Instance().GetObject(IdOfSlot(1, 606)), nullptr);
}

// Gold the hero does not carry is never given: accepting such an offer ends the trade instead,
// and the hero keeps what he had.
TEST_F(TradeTest, AnOfferAboveThePurseEndsTheTrade) {
    const uint32_t ring = Stored("ring", 0, 0, 5);
    const std::vector<std::string> before = Carried();
    StartTrade();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Offer(ring));
    trades_->SetGold(-5);
    EXPECT_EQ(trades_->GetMyState().GetGold(), 0);
    trades_->SetGold(150);
    PartnerAccepts();
    trades_->Finalize();
    EXPECT_FALSE(trades_->IsTrading());
    EXPECT_EQ(hero_->GetMoney(), 100);
    EXPECT_EQ(Carried(), before);
}

// A partner who leaves the game mid-trade ends it, also once the hero sealed on his own acceptance:
// the hero has his offer back, the partner's offer is gone with him, and no copy is left. An
// invitation from a player who leaves is dropped with its question.
TEST_F(TradeTest, APartnerWhoLeavesEndsTheTrade) {
    PlayerManagerClient* players = gGameEngine->GetPlayerManagerClient();
    ASSERT_NE(players, nullptr);
    std::vector<PlayerNetBasicInfo> list = players->GetPlayers();
    PlayerNetBasicInfo partner;
    partner.PlayerId = kPartner;
    list.push_back(partner);
    players->SetPlayerList(list);

    const uint32_t ring = Stored("ring", 0, 0, 8);
    const std::vector<std::string> before = Carried();
    StartTrade();
    ASSERT_FALSE(HasFatalFailure());
    const size_t objects = ObjectManager::Instance().GetObjectCount();
    ASSERT_TRUE(Offer(ring));
    inbound_->TradeAddItem(kPartner, Hero(), {2.0f, 0.0f}, Record("helm", IdOfSlot(1, 700), 9));
    PartnerAccepts();
    trades_->Finalize();
    ASSERT_TRUE(trades_->IsSealed()) << "a partner who leaves now may or may not have completed";

    gGameEngine->RemovePlayersOfSlot(1);
    EXPECT_FALSE(trades_->IsTrading());
    EXPECT_EQ(Carried(), before);
    EXPECT_EQ(ObjectManager::Instance().GetObject(IdOfSlot(1, 700)), nullptr);
    EXPECT_EQ(ObjectManager::Instance().GetObjectCount(), objects);

    players->SetPlayerList(list);
    inbound_->TradeInitiate(kPartner, Hero());
    ASSERT_EQ(trades_->GetPendingInviterId(), kPartner);
    gGameEngine->RemovePlayersOfSlot(1);
    EXPECT_EQ(trades_->GetPendingInviterId(), 0u);
    EXPECT_EQ(Questions(), 0u);
    EXPECT_TRUE(trades_->CanStartTrade());
}

} // namespace
} // namespace GAME
