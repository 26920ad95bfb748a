// A merchant's shelf and purchases on one machine. Every machine builds the same shelf itself
// from the merchant's market record, a level index and a seed that the host's MarketServer
// chooses, so only stock indices and their states travel; a stock item is known by its index in
// generation order. The client buys and sells for the local player: limited stock is requested
// from the host and arrives with its confirmation, while the unlimited goods (potions and the
// static kind) and the buy-back of items the local player sold here are handled on this machine.
// Buying costs cost plus "marketCostAdjustment" percent; selling pays cost less
// "marketDepreciation" percent, capped by "maxPlayerPurchase", and an item bought here during the
// current visit sells back for what it cost.
//
// Owned by the game rules' client services module, one per merchant id, made when the merchant
// enters a level and dropped when it leaves; the items of its lists are ObjectManager objects it
// creates and destroys. Main thread only.
#pragma once

#include "Engine/Entities/ItemReplicaInfo.h"
#include "Game/Items/InventorySack.h"
#include "Game/Items/MarketMiniMart.h"

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace GAME {

class Character;
class GameEngineNetworkInterface;
class Item;
class Player;
class RandomUniform;
struct DescriptionLine;

/// The states of an offered item.
enum class MarketItemState : uint32_t { None = 0, Available = 1, Requested = 2, Sold = 3 };

/// One offered item.
struct MarketEntry {
    uint32_t index = 0; ///< in the stock list the item's identity on every machine
    uint32_t itemId = 0;
    uint32_t state = static_cast<uint32_t>(MarketItemState::Available);
    uint32_t price = 0;
    bool boughtByMe = false;
    ItemReplicaInfo replica;
};

/// Where a bought item goes: anywhere, a sack position, or an equipment place.
struct MarketDelivery {
    enum class Kind { Anywhere, SackPosition, EquipPlace } kind = Kind::Anywhere;
    std::array<int32_t, 2> sackPosition{};
    int32_t sack = 0;
    int32_t equipPlace = 0;
};

class MarketClient {
public:
    /// The tabs' sacks.
    enum class Tab : int32_t { Armor = 1, Melee = 2, Ranged = 3, Misc = 4, BuyBack = 5 };
    static constexpr int32_t kSackWidth = 256;
    static constexpr int32_t kSackHeight = 448;

    explicit MarketClient(uint32_t merchantId);
    virtual ~MarketClient();
    MarketClient(const MarketClient&) = delete;
    MarketClient& operator=(const MarketClient&) = delete;

    /// Asks the host for the shelf once, then makes at most one stock and one static item.
    void Update();
    /// A shelf from the host: the same record, level and seed only refresh the sold marks,
    /// anything else regenerates the shelf.
    void OnMarketUpdate(const std::string& record, uint32_t level, uint32_t seed, const std::vector<uint32_t>& sold);
    void GenerateStock(RandomUniform& random);
    void LoadSettings();
    void MaterializeStockItem();
    void MaterializeStaticItem();
    void QueueStockItem(const ItemReplicaInfo& replica) { stockQueue_.push_back(replica); }
    void QueueStaticItem(const ItemReplicaInfo& replica) { staticQueue_.push_back(replica); }

    /// Buying for the local player; false with a notice when refused.
    bool Buy(uint32_t itemId);
    bool BuyAtPosition(uint32_t itemId, const std::array<int32_t, 2>& sackPosition, int32_t sack);
    bool BuyIntoSlot(uint32_t itemId, int32_t equipPlace);
    void OnPurchaseConfirmed(uint32_t index, uint32_t buyerId, const MarketDelivery& delivery);
    void OnPurchaseDenied(uint32_t index, uint32_t buyerId, uint32_t state);
    void OnStatusUpdate(uint32_t index, uint32_t state);
    /// What this merchant pays the local player for the item; 0 when it buys nothing.
    uint32_t GetSellValue(uint32_t itemId) const;
    /// Pays the local player and keeps a copy for buy-back, but for an item bought here during
    /// this visit, which goes back to the host's shelf or simply sells back. The caller removes
    /// the sold item.
    bool Sell(uint32_t itemId, bool quiet);
    void AddToBuyBack(uint32_t itemId, uint32_t price);
    void RemoveFromBuyBack(uint32_t itemId);

    /// The requested tab when its sack holds items, else the fullest of melee, ranged, armour.
    int32_t SelectTab(int32_t tab) const;
    /// Tabs 1 to 4; any other the buy-back sack.
    InventorySack& GetSack(int32_t tab);
    /// Ends the visit: full-price sell-back is over.
    void OnPaneClosed();
    void GetCostText(uint32_t itemId, std::vector<DescriptionLine>& lines) const;
    void GetValueText(uint32_t itemId, std::vector<DescriptionLine>& lines) const;

    /// The entry showing the item in any list, or null.
    const MarketEntry* FindEntry(uint32_t itemId) const;
    uint32_t GetEntryState(uint32_t itemId) const;
    /// The buying price of an offered item, 0 when it is not offered.
    uint32_t GetPrice(uint32_t itemId) const;
    bool CanAfford(uint32_t itemId) const;

    uint32_t GetMerchantId() const { return merchantId_; }
    const std::string& GetMerchantRecord() const { return merchantRecord_; }
    uint32_t GetLevel() const { return level_; }
    uint32_t GetSeed() const { return seed_; }
    const std::vector<MarketEntry>& GetStockList() const { return stockList_; }
    const std::vector<MarketEntry>& GetStaticList() const { return staticList_; }
    const std::vector<MarketEntry>& GetBuyBackList() const { return buyBackList_; }
    size_t GetStockQueueSize() const { return stockQueue_.size(); }
    size_t GetStaticQueueSize() const { return staticQueue_.size(); }
    float GetCostAdjustment() const { return costAdjustment_; }
    float GetDepreciation() const { return depreciation_; }
    int32_t GetMaxPlayerPurchase() const { return maxPlayerPurchase_; }

private:
    bool BuyEntry(uint32_t itemId, const MarketDelivery& delivery);
    /// Adds the amount to the player's gold, or takes it when negative.
    void ChangeGold(Character& player, int64_t amount) const;
    /// Takes the price and creates a copy of the replica for the local player; the new id.
    uint32_t GiveCopy(const ItemReplicaInfo& replica, uint32_t price, const MarketDelivery& delivery);
    void CreateForLocalPlayer(const ItemReplicaInfo& replica, const MarketDelivery& delivery);
    /// The stock item that a bought item copies, when both are still the same item.
    const MarketEntry* FindBoughtStockEntry(uint32_t itemId) const;
    bool IsSameItem(uint32_t first, uint32_t second) const;
    void ForgetPurchase(uint32_t itemId);
    MarketEntry* FindMutable(std::vector<MarketEntry>& list, uint32_t itemId);
    /// The gold promised to purchase requests still waiting for the host.
    uint32_t PendingPrice() const;
    void ClearList(std::vector<MarketEntry>& list);
    InventorySack& SackOfCategory(int32_t category);
    static void ShowNotice(const char* tag);
    static Player* LocalPlayer();
    uint32_t PriceOf(const Item& item) const;
    /// The cost with a signed change, kept within 0 and the largest signed 32-bit price.
    static uint32_t AdjustedPrice(uint32_t cost, double change);

    uint32_t merchantId_;
    std::string merchantRecord_;
    uint32_t level_ = 0;
    uint32_t seed_ = 0;
    std::vector<MarketEntry> stockList_;
    std::vector<MarketEntry> staticList_;
    std::vector<MarketEntry> buyBackList_;
    std::map<uint32_t, uint32_t> stockPurchases_;  ///< bought item -> the stock item it copies
    std::map<uint32_t, uint32_t> staticPurchases_; ///< bought item -> price paid
    /// Purchase requests of the local player waiting for the host, by stock index.
    std::map<uint32_t, MarketDelivery> pendingRequests_;
    std::vector<std::unique_ptr<MarketMiniMart>> kinds_;
    std::string healthPotion_;
    std::string manaPotion_;
    bool updateRequestPending_ = true;
    std::array<InventorySack, 5> sacks_; ///< melee, ranged, armour, misc, buy-back
    float costAdjustment_ = 0.0f;
    float depreciation_ = 0.0f;
    int32_t maxPlayerPurchase_ = 0;
    std::deque<ItemReplicaInfo> stockQueue_;
    std::deque<ItemReplicaInfo> staticQueue_;
    std::vector<uint32_t> soldIndices_;
};

} // namespace GAME
