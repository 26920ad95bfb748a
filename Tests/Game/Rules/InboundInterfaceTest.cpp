/*
 * Calls the inbound interface of the rules directly, as a message handler would, and reads the
 * effect from players, notifications, chat lines, portals and market states. SetUp makes the rules
 * first and takes the interface from them. Messages name players and objects by id, so the tests
 * also send ids that match nothing. For market requests the sending host is set beforehand and
 * holds for the calls that follow until it is set again.
 */
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/NpcMerchant.h"
#include "Game/Characters/Player.h"
#include "Game/Items/MarketServer.h"
#include "Game/Rules/GameEngineInboundInterface.h"
#include "Game/Rules/PlayerManager.h"
#include "Game/Rules/ServicesModules.h"
#include "Tests/Game/Rules/GameEngineFixture.h"

namespace GAME {
namespace {

class InboundInterfaceTest : public Testing::GameEngineTest {
protected:
    void SetUp() override {
        GameEngineTest::SetUp();
        rules_ = &Make();
        inbound_ = rules_->GetInboundInterface();
    }
    void TearDown() override {
        // The texts are a process-wide instance that the base fixture does not clear, so a tag
        // parsed by one test would otherwise be found by the next.
        LocalizationManager::DestroyInstance();
        GameEngineTest::TearDown();
    }
    GameEngine* rules_ = nullptr;
    // Taken from the rules object, so like rules_ it must not be used once the base TearDown has
    // destroyed the engine.
    GameEngineInboundInterface* inbound_ = nullptr;
};

TEST_F(InboundInterfaceTest, GoldIsGivenAndTakenButNeverBelowZero) {
    auto* player = static_cast<Player*>(ObjectManager::Instance().CreateObjectByClassName("Player"));
    ASSERT_NE(player, nullptr);
    player->AddMoney(30);
    inbound_->GiveGold(player->GetObjectId(), 0);
    EXPECT_EQ(player->GetMoney(), 30);
    inbound_->GiveGold(player->GetObjectId(), 20);
    EXPECT_EQ(player->GetMoney(), 50);
    // Taking 80 from 50 would leave -30; the purse stops at 0 instead.
    inbound_->GiveGold(player->GetObjectId(), -80);
    EXPECT_EQ(player->GetMoney(), 0);
    // No player has this id, and the gift must pass without effect or crash.
    inbound_->GiveGold(player->GetObjectId() + 77, 10);
    ObjectManager::Instance().DestroyObject(player);
}

TEST_F(InboundInterfaceTest, ARemoteMessageFillsOnlyThePlaceholdersItHasArgumentsFor) {
    LocalizationManager& texts = LocalizationManager::Instance();
    texts.ParseLine("tagTwoNames=%t0 met %t1.", "test.txt", LocalizationManager::Table::Main);
    rules_->GetPlayerManagerClient()->SetPlayerList({});
    PlayerNetBasicInfo astrid;
    astrid.PlayerId = 4;
    astrid.Name = L"Astrid";
    // The name for %t0 is looked up in this list by player id 4, so the list must be filled before
    // the message is sent.
    rules_->GetPlayerManagerClient()->SetPlayerList({astrid});

    inbound_->SendRemoteMessage(1, 4, true, "tagTwoNames");
    ASSERT_EQ(rules_->GetNotificationCount(), 1u);
    const Notification shown = rules_->TakeFirstNotification();
    // There is no second argument, so %t1 becomes empty text instead of showing up as a raw
    // placeholder.
    EXPECT_EQ(shown.lines, (std::vector<std::wstring>{L"Astrid met ."}));

    inbound_->SendRemoteWMessage(1, false, L"plain");
    // The first notification was taken out above, so a count of 0 means that this message, sent
    // with false, added none.
    EXPECT_EQ(rules_->GetNotificationCount(), 0u);
}

TEST_F(InboundInterfaceTest, ChatLinesReachTheInbox) {
    inbound_->SendChat(L"Bo", L"hej", 2, {});
    std::vector<ChatLine> lines;
    rules_->TakeChatLines(lines);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].line, L"hej");
}

TEST_F(InboundInterfaceTest, AnEntityWithoutARecordOrOfAnotherClassLeavesNothing) {
    // Counted before both attempts, so an object left behind by either one shows in the comparison
    // at the end.
    const size_t before = ObjectManager::Instance().GetObjectCount();
    inbound_->CreateEntity(WorldCoords(), "", 0);
    folder_.Write("records/misc/notanentity.dbr", "Class,GameEngineTestNothing,\n");
    inbound_->CreateEntity(WorldCoords(), "records/misc/notanentity.dbr", 0);
    // Objects only marked for destruction are removed first, so that they do not count as left
    // behind.
    ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
    EXPECT_EQ(ObjectManager::Instance().GetObjectCount(), before);
}

TEST_F(InboundInterfaceTest, TheBalanceLevelAndPortalsApplyHere) {
    inbound_->UpdateGameBalance(7);
    EXPECT_EQ(rules_->GetBalanceLevel(), 7);
    // Owner 3 gets portal 40. Destroying by 3 below removes it through its owner, since no portal
    // has that id.
    inbound_->CreateItemTeleport(WorldCoords(), 3, 40, "Valley");
    EXPECT_TRUE(rules_->IsPortal(40));
    inbound_->DestroyItemTeleport(3);
    EXPECT_FALSE(rules_->IsPortal(40));
}

// A market request that came over a link counts only for a player the sending machine made;
// one made on this machine counts for this machine's own player.
TEST_F(InboundInterfaceTest, MarketRequestsCountOnlyForTheSendersOwnPlayer) {
    folder_.Write("records/item/blade.dbr", "Class,WeaponMelee_Sword,\nitemCost,100,\n");
    folder_.Write("records/loot/blades.dbr",
                  "Class,LootItemTable_FixedWeight,\nlootName1,records/item/blade.dbr,\nlootWeight1,1,\n");
    // Minimum and maximum are both 3 and the table lists a single blade, so chance does not decide
    // how many swords are stocked or which.
    folder_.Write("records/market/smith.dbr", "marketNumSwordMin,3,\nmarketNumSwordMax,3,\n"
                                              "marketSwordTable1,records/loot/blades.dbr,\n");
    folder_.Write("records/npc/smith.dbr", "Class,NpcMerchant,\nmarketFileName,records/market/smith.dbr,\n");
    auto* merchant = ObjectManager::Instance().CreateObjectFromFile<NpcMerchant>("records/npc/smith.dbr");
    ASSERT_NE(merchant, nullptr);
    MarketServer* server = rules_->GetServerServicesModule()->GetMarketServer(merchant->GetObjectId());
    ASSERT_NE(server, nullptr);
    // The shelf is filled by the first Update; before it there would be nothing to buy.
    server->Update(0);
    const uint32_t id = merchant->GetObjectId();
    // An index beyond the shelf counts as not sold, so the size is tested before the state is
    // read.
    const auto sold = [server](uint32_t index) {
        return server->GetStates().size() > index && server->GetStates()[index] == 3u;
    };

    // Requests now count as coming from host 2. The top hex digit of a player id names its
    // machine: 0x20000011 belongs to host 2, 0x30000011 to host 3.
    inbound_->SetRequestSenderHost(2);
    inbound_->MarketPurchaseRequest({id, server->GetLevel(), server->GetSeed(), 0, 0x30000011});
    EXPECT_FALSE(sold(0)) << "host 2 buying for a player of host 3";
    inbound_->MarketPurchaseRequestToLocation({id, server->GetLevel(), server->GetSeed(), 0, 0x20000011}, 5);
    EXPECT_TRUE(sold(0));
    inbound_->MarketSellBack({id, server->GetLevel(), server->GetSeed(), 0, 0x30000011});
    // The refused request must leave the item sold; only the buyer's own machine can bring it
    // back, as the next call does.
    EXPECT_TRUE(sold(0)) << "nor may it sell back for another";
    inbound_->MarketSellBack({id, server->GetLevel(), server->GetSeed(), 0, 0x20000011});
    EXPECT_FALSE(sold(0));

    // -1 stands for a request made on this machine, which is then measured against the local
    // player instead of a host number.
    inbound_->SetRequestSenderHost(-1);
    rules_->GetPlayerManagerClient()->SetLocalPlayer(0x00000042);
    // The same player id was accepted from host 2 above; without a link it is refused, because it
    // is not the local player's.
    inbound_->MarketPurchaseRequest({id, server->GetLevel(), server->GetSeed(), 1, 0x20000011});
    EXPECT_FALSE(sold(1)) << "this machine's request names another player";
    inbound_->MarketPurchaseRequest({id, server->GetLevel(), server->GetSeed(), 1, 0x00000042});
    EXPECT_TRUE(sold(1));
    ObjectManager::Instance().DestroyObject(merchant);
}

} // namespace
} // namespace GAME
