#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Resources/ResourceLoader.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/NpcMerchant.h"
#include "Game/Items/Item.h"
#include "Game/Items/MarketClient.h"
#include "Game/Items/MarketServer.h"
#include "Game/Rules/PlayerManager.h"
#include "Game/Rules/ServicesModules.h"
#include "Tests/Game/Rules/GameEngineFixture.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

class MarketTest : public Testing::GameEngineTest {
protected:
    void SetUp() override {
        GameEngineTest::SetUp();
        Make();
        for (int i = 1; i <= 6; ++i) {
            folder_.Write("records/item/sword" + std::to_string(i) + ".dbr",
                          "Class,WeaponMelee_Sword,\nitemCost," + std::to_string(100 * i) + ",\n");
        }
        folder_.Write("records/game/itemcost.dbr",
                      "weaponCostEquation,itemBaseCost+0,\njewelryCostEquation,itemBaseCost+0,\n");
        folder_.Write("records/item/ring.dbr", "Class,ArmorJewelry_Ring,\nitemCost,40,\n");
        folder_.Write("records/item/potion.dbr", "Class,OneShot_PotionHealth,\nitemCost,5,\n");
        folder_.Write("records/loot/swords.dbr", "Class,LootItemTable_FixedWeight,\n"
                                                 "lootName1,records/item/sword1.dbr,\nlootWeight1,1,\n"
                                                 "lootName2,records/item/sword2.dbr,\nlootWeight2,1,\n"
                                                 "lootName3,records/item/sword3.dbr,\nlootWeight3,1,\n"
                                                 "lootName4,records/item/sword4.dbr,\nlootWeight4,1,\n"
                                                 "lootName5,records/item/sword5.dbr,\nlootWeight5,1,\n"
                                                 "lootName6,records/item/sword6.dbr,\nlootWeight6,1,\n");
        folder_.Write("records/loot/rings.dbr", "Class,LootItemTable_FixedWeight,\n"
                                                "lootName1,records/item/ring.dbr,\nlootWeight1,1,\n");
        folder_.Write("records/market/smith.dbr", "marketNumSwordMin,4,\nmarketNumSwordMax,4,\n"
                                                  "marketSwordTable1,records/loot/swords.dbr,\n"
                                                  "marketNumRingMin,2,\nmarketNumRingMax,2,\n"
                                                  "marketRingTable1,records/loot/rings.dbr,\n"
                                                  "marketHealthPotion,records/item/potion.dbr,\n"
                                                  "marketCostAdjustment,50,\nmarketDepreciation,40,\n"
                                                  "maxPlayerPurchase,200,\n"
                                                  "marketRefreshTimeMin,1,\nmarketRefreshTimeMax,2,\n"
                                                  "marketPlayerLevel,10;20;30,\n");
    }

    static void Fill(MarketClient& client) {
        for (int frame = 0; frame < 50 && (client.GetStockQueueSize() != 0 || client.GetStaticQueueSize() != 0);
             ++frame) {
            client.Update();
        }
    }
};

TEST_F(MarketTest, EveryMachineBuildsTheSameShelfFromRecordLevelAndSeed) {
    MarketClient first(7);
    MarketClient second(7);
    first.OnMarketUpdate("records/market/smith.dbr", 1, 1234, {});
    // The second machine hears that index 2 went meanwhile; it is marked as its item appears.
    second.OnMarketUpdate("Records\\Market\\Smith.dbr", 1, 1234, {2});
    Fill(first);
    Fill(second);
    ASSERT_EQ(first.GetStockList().size(), second.GetStockList().size());
    ASSERT_GE(first.GetStockList().size(), 4u);
    for (size_t i = 0; i < first.GetStockList().size(); ++i) {
        const MarketEntry& a = first.GetStockList()[i];
        const MarketEntry& b = second.GetStockList()[i];
        EXPECT_EQ(a.index, i);
        EXPECT_TRUE(a.replica.Equals(b.replica)) << i;
        EXPECT_EQ(a.price, b.price);
        EXPECT_EQ(b.state, i == 2 ? 3u : 1u);
        const Item* item = ObjectManager::Instance().GetObject<Item>(a.itemId);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(a.price, item->GetCost() + item->GetCost() / 2); // cost plus 50 percent
    }
    // Swords go to the melee tab, the ring to the misc tab with the unlimited potion; a second ring
    // would repeat the first, which the shelf refuses.
    EXPECT_EQ(first.GetSack(2).GetPlacements().size(), 4u);
    EXPECT_EQ(first.GetSack(4).GetPlacements().size(), 2u);
    EXPECT_EQ(first.GetStaticList().size(), 1u);
    EXPECT_EQ(first.SelectTab(3), 2); // an empty ranged tab gives the fullest of the others

    // The same shelf again only refreshes the sold marks; another seed is a new shelf.
    second.OnMarketUpdate("records/market/smith.dbr", 1, 1234, {0});
    EXPECT_EQ(second.GetStockList()[0].state, 3u);
    EXPECT_EQ(second.GetStockList()[2].state, 1u);
    const ItemReplicaInfo before = first.GetStockList()[0].replica;
    first.OnMarketUpdate("records/market/smith.dbr", 1, 99, {});
    EXPECT_TRUE(first.GetStockList().empty());
    Fill(first);
    ASSERT_FALSE(first.GetStockList().empty());
    EXPECT_NE(first.GetStockList()[0].replica.seed, before.seed);
}

TEST_F(MarketTest, TheHostSellsEachIndexOnceToItsOwnBuyer) {
    MarketServer server(7);
    server.SetMerchantRecord("records/market/smith.dbr");
    EXPECT_EQ(server.GetRefreshMin(), 60000);
    EXPECT_EQ(server.GetRefreshMax(), 120000);
    EXPECT_EQ(server.LevelIndexOf(5), 1u);
    EXPECT_EQ(server.LevelIndexOf(20), 2u);
    EXPECT_EQ(server.LevelIndexOf(31), 4u);
    ASSERT_TRUE(server.IsRestockPending());
    server.Update(0);
    EXPECT_FALSE(server.IsRestockPending());
    EXPECT_EQ(server.GetLevel(), 1u); // no player: level value 0
    const uint32_t level = server.GetLevel();
    const uint32_t seed = server.GetSeed();
    EXPECT_GE(seed, 1u);

    server.HandlePurchase(level, seed, 3, 42, 42, MarketDelivery{});
    ASSERT_EQ(server.GetStates().size(), 4u);
    EXPECT_EQ(server.GetStates()[3], 3u);
    EXPECT_EQ(server.GetUnavailableIndices(), std::vector<uint32_t>{3});
    // A second buyer of the same index, a stale seed, an index of 600 or more and a request naming
    // another player as buyer change nothing.
    server.HandlePurchase(level, seed, 3, 43, 43, MarketDelivery{});
    server.HandlePurchase(level, seed + 1, 1, 42, 42, MarketDelivery{});
    server.HandlePurchase(level, seed, 600, 42, 42, MarketDelivery{});
    server.HandlePurchase(level, seed, 1, 43, 42, MarketDelivery{});
    EXPECT_EQ(server.GetUnavailableIndices(), std::vector<uint32_t>{3});
    EXPECT_EQ(server.GetStates().size(), 4u);

    // Only its buyer can sell an index back.
    server.HandleSellBack(level, seed, 3, 43);
    EXPECT_EQ(server.GetStates()[3], 3u);
    server.HandleSellBack(level, seed, 3, 42);
    EXPECT_EQ(server.GetStates()[3], 1u);

    // The countdown restocks with a new seed and an empty sold list.
    server.HandlePurchase(level, seed, 0, 42, 42, MarketDelivery{});
    server.Update(server.GetCountdown());
    EXPECT_NE(server.GetSeed(), seed);
    EXPECT_TRUE(server.GetUnavailableIndices().empty());
}

TEST_F(MarketTest, ARestockSeedDiffersEvenFromAStuckSource) {
    MarketServer server(7);
    server.SetMerchantRecord("records/market/smith.dbr");
    // A source whose state has reached 0 answers the same seed for ever.
    gGameEngine->GetRandom().Seed(0);
    server.Update(0);
    const uint32_t seed = server.GetSeed();
    server.RequestRestock();
    server.Update(0);
    EXPECT_NE(server.GetSeed(), seed);
}

TEST_F(MarketTest, SellValues) {
    MarketClient client(7);
    client.OnMarketUpdate("records/market/smith.dbr", 1, 1234, {});
    ItemReplicaInfo info;
    info.baseName = "records/item/sword1.dbr";
    Item* cheap = Item::CreateFromReplicaInfo(info);
    info.baseName = "records/item/sword6.dbr";
    Item* dear = Item::CreateFromReplicaInfo(info);
    ASSERT_NE(cheap, nullptr);
    ASSERT_NE(dear, nullptr);
    EXPECT_EQ(client.GetSellValue(cheap->GetObjectId()), 60u); // 100 less 40 percent
    EXPECT_EQ(client.GetSellValue(dear->GetObjectId()), 200u); // capped by "maxPlayerPurchase"
    EXPECT_EQ(client.GetSellValue(999999), 0u);
    ObjectManager::Instance().DestroyObject(cheap);
    ObjectManager::Instance().DestroyObject(dear);
}

// A discount lowers the buying price; a depreciation beyond the whole cost leaves nothing to pay
// instead of wrapping around to a fortune.
TEST_F(MarketTest, PricesStayWithinZeroAndTheCost) {
    folder_.Write("records/market/odd.dbr", "marketNumSwordMin,1,\nmarketNumSwordMax,1,\n"
                                            "marketSwordTable1,records/loot/swords.dbr,\n"
                                            "marketCostAdjustment,-30,\nmarketDepreciation,150,\n");
    MarketClient client(7);
    client.OnMarketUpdate("records/market/odd.dbr", 1, 99, {});
    Fill(client);
    ASSERT_EQ(client.GetStockList().size(), 1u);
    const MarketEntry& entry = client.GetStockList()[0];
    const Item* item = ObjectManager::Instance().GetObject<Item>(entry.itemId);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(entry.price, item->GetCost() * 7 / 10);
    EXPECT_EQ(client.GetSellValue(entry.itemId), 0u);
}

// The whole round through the single-player interface: the host's server stocks the shelf, the
// client buys, sells and buys back, and the gold adds up.
TEST_F(MarketTest, StockBuySellAndBuyBackThroughTheSinglePlayerInterface) {
    GraphicsEngine graphics;
    ResourceLoader loader;
    ASSERT_TRUE(graphics.Initialize(nullptr, RenderSettings{}, &loader));
    folder_.Write("records/hero.dbr", "Class,Character,\n");
    auto* hero = ObjectManager::Instance().CreateObjectFromFile<Character>("records/hero.dbr");
    ASSERT_NE(hero, nullptr);
    gGameEngine->GetPlayerManagerClient()->SetLocalPlayer(hero->GetObjectId());
    hero->AddMoney(1000);

    // The host's server takes its market record from the merchant character.
    folder_.Write("records/npc/smith.dbr", "Class,NpcMerchant,\nmarketFileName,records/market/smith.dbr,\n");
    auto* merchant = ObjectManager::Instance().CreateObjectFromFile<NpcMerchant>("records/npc/smith.dbr");
    ASSERT_NE(merchant, nullptr);
    const auto merchantId = static_cast<int32_t>(merchant->GetObjectId());
    MarketClient* client = gGameEngine->GetOrCreateMarketClient(merchantId);
    MarketServer* server = gGameEngine->GetServerServicesModule()->GetMarketServer(merchantId);
    ASSERT_NE(client, nullptr);
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(server->GetMerchantRecord(), "records/market/smith.dbr");
    EXPECT_EQ(server->GetRefreshMin(), 60000);
    client->Update(); // asks for the shelf; the pending restock will send it
    EXPECT_TRUE(client->GetStockList().empty());
    server->Update(0);
    EXPECT_EQ(client->GetSeed(), server->GetSeed());
    Fill(*client);
    ASSERT_GE(client->GetStockList().size(), 4u);

    const MarketEntry first = client->GetStockList()[0];
    ASSERT_TRUE(client->BuyIntoSlot(first.itemId, 8));
    EXPECT_EQ(client->GetStockList()[0].state, 3u);
    EXPECT_TRUE(client->GetStockList()[0].boughtByMe);
    EXPECT_EQ(server->GetStates()[0], 3u);
    EXPECT_EQ(hero->GetMoney(), static_cast<int32_t>(1000 - first.price));
    // Sold once: a second purchase is refused.
    const size_t notices = gGameEngine->GetMessageQueue().GetCount();
    EXPECT_FALSE(client->BuyIntoSlot(first.itemId, 8));
    EXPECT_EQ(gGameEngine->GetMessageQueue().GetCount(), notices + 1);
    EXPECT_EQ(hero->GetMoney(), static_cast<int32_t>(1000 - first.price));

    // Too dear for what is left.
    const int32_t gold = hero->GetMoney();
    hero->RemoveMoney(gold);
    EXPECT_FALSE(client->BuyIntoSlot(client->GetStockList()[1].itemId, 8));
    EXPECT_EQ(client->GetStockList()[1].state, 1u);
    hero->AddMoney(gold);

    // Selling one of the player's own items pays the depreciated value and offers it back.
    ItemReplicaInfo own;
    own.baseName = "records/item/sword1.dbr";
    own.seed = 77;
    Item* sword = Item::CreateFromReplicaInfo(own);
    ASSERT_NE(sword, nullptr);
    ASSERT_TRUE(client->Sell(sword->GetObjectId(), true));
    EXPECT_EQ(hero->GetMoney(), gold + 60);
    ASSERT_EQ(client->GetBuyBackList().size(), 1u);
    const MarketEntry back = client->GetBuyBackList()[0];
    EXPECT_EQ(back.price, 60u);
    EXPECT_TRUE(back.replica.Equals(sword->GetCurrentReplicaInfo()));
    ObjectManager::Instance().DestroyObject(sword);
    ASSERT_TRUE(client->BuyIntoSlot(back.itemId, 8));
    EXPECT_EQ(hero->GetMoney(), gold);
    EXPECT_TRUE(client->GetBuyBackList().empty());

    // The unlimited potion can be bought again and again.
    ASSERT_EQ(client->GetStaticList().size(), 1u);
    const MarketEntry potion = client->GetStaticList()[0];
    EXPECT_TRUE(client->BuyIntoSlot(potion.itemId, 8));
    EXPECT_TRUE(client->BuyIntoSlot(potion.itemId, 8));
    EXPECT_EQ(hero->GetMoney(), gold - 2 * static_cast<int32_t>(potion.price));

    // While somebody talks to the merchant the shelf stays; afterwards the countdown restocks it.
    const uint32_t talkedSeed = client->GetSeed();
    merchant->AddPartner(hero->GetObjectId());
    server->Update(server->GetRefreshMax());
    EXPECT_EQ(server->GetSeed(), talkedSeed);
    merchant->RemovePartner(hero->GetObjectId());
    server->Update(server->GetCountdown());
    EXPECT_NE(server->GetSeed(), talkedSeed);

    // A requested restock brings a new shelf to the client with nothing sold.
    server->RequestRestock();
    server->Update(0);
    Fill(*client);
    EXPECT_EQ(client->GetSeed(), server->GetSeed());
    for (const MarketEntry& entry : client->GetStockList()) {
        EXPECT_EQ(entry.state, 1u);
    }
    gGameEngine->GetPlayerManagerClient()->SetLocalPlayer(0);
    ObjectManager::Instance().DestroyObject(hero);
    ObjectManager::Instance().DestroyObject(merchant);
}

// Requests still waiting for the host count against the gold, and a confirmation pays only for a
// request this machine made.
TEST_F(MarketTest, PendingRequestsSpendTheGoldOnce) {
    GraphicsEngine graphics;
    ResourceLoader loader;
    ASSERT_TRUE(graphics.Initialize(nullptr, RenderSettings{}, &loader));
    folder_.Write("records/hero.dbr", "Class,Character,\n");
    auto* hero = ObjectManager::Instance().CreateObjectFromFile<Character>("records/hero.dbr");
    ASSERT_NE(hero, nullptr);
    gGameEngine->GetPlayerManagerClient()->SetLocalPlayer(hero->GetObjectId());
    // A client the host does not answer: its requests stay pending.
    MarketClient client(8);
    client.OnMarketUpdate("records/market/smith.dbr", 1, 1234, {});
    Fill(client);
    ASSERT_GE(client.GetStockList().size(), 2u);
    const MarketEntry a = client.GetStockList()[0];
    const MarketEntry b = client.GetStockList()[1];
    hero->AddMoney(std::max(a.price, b.price) + std::min(a.price, b.price) - 1);

    ASSERT_TRUE(client.BuyIntoSlot(a.itemId, 8));
    EXPECT_EQ(client.GetStockList()[0].state, 2u);
    EXPECT_FALSE(client.CanAfford(b.itemId));
    EXPECT_FALSE(client.BuyIntoSlot(b.itemId, 8));

    // A confirmation for an index nobody here asked for takes no gold.
    const int32_t gold = hero->GetMoney();
    client.OnPurchaseConfirmed(1, hero->GetObjectId(), MarketDelivery{});
    EXPECT_EQ(hero->GetMoney(), gold);
    EXPECT_EQ(client.GetStockList()[1].state, 3u);
    // The awaited one pays once, however often it is confirmed.
    client.OnPurchaseConfirmed(0, hero->GetObjectId(), MarketDelivery{});
    client.OnPurchaseConfirmed(0, hero->GetObjectId(), MarketDelivery{});
    EXPECT_EQ(hero->GetMoney(), gold - static_cast<int32_t>(a.price));
    gGameEngine->GetPlayerManagerClient()->SetLocalPlayer(0);
    ObjectManager::Instance().DestroyObject(hero);
}

} // namespace
} // namespace GAME
