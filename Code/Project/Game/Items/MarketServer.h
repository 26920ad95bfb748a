// The host's side of a merchant: it chooses the shelf's level index and seed, restocks on a
// timer that stands still while somebody talks to the merchant (a requested restock still goes
// ahead), remembers which stock indices are sold and
// decides every purchase, so that one item is bought only once. Answers go to every machine
// through the game's network interface. Owned by the server services module, one per merchant id
// from the first request on; main thread only.
#pragma once

#include "Engine/Text/DesignerEquation.h"
#include "Game/Items/MarketClient.h"
#include "Game/Rules/PlayerLevelStats.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace GAME {

class NpcMerchant;

class MarketServer : public EquationInterface_Algebra {
public:
    static constexpr int32_t kIndexLimit = 600;
    /// Redraws of a restock seed before the next seed in the range is taken.
    static constexpr int32_t kSeedRedraws = 16;

    explicit MarketServer(uint32_t merchantId);
    ~MarketServer() override;

    /// Takes the merchant's market record and reads the restock settings.
    void Init();
    /// The market record in use; reads its restock settings.
    void SetMerchantRecord(const std::string& record);
    void LoadSettings();
    /// Restocks when the countdown runs out or a restock was requested.
    void Update(int32_t elapsedMs);
    void RequestRestock() { restockPending_ = true; }
    /// Decides a purchase; only the requesting player may buy for himself.
    void HandlePurchase(uint32_t level, uint32_t seed, uint32_t index, uint32_t buyerId, uint32_t senderId,
                        const MarketDelivery& delivery);
    /// Makes an index available again, for the player who bought it.
    void HandleSellBack(uint32_t level, uint32_t seed, uint32_t index, uint32_t sellerId);
    void SendUpdate();
    void SendUpdateIfReady();

    /// "averagePlayerLevel", "minPlayerLevel", "maxPlayerLevel", "numberOfPlayers",
    /// "gameDifficulty".
    bool GetVariable(const std::string& name, float& value) override;

    uint32_t GetMerchantId() const { return merchantId_; }
    const std::string& GetMerchantRecord() const { return merchantRecord_; }
    uint32_t GetLevel() const { return level_; }
    uint32_t GetSeed() const { return seed_; }
    int32_t GetCountdown() const { return countdownMs_; }
    int32_t GetRefreshMin() const { return refreshMinMs_; }
    int32_t GetRefreshMax() const { return refreshMaxMs_; }
    bool IsRestockPending() const { return restockPending_; }
    const std::vector<uint32_t>& GetStates() const { return states_; }
    /// The 1-based table index of a level value.
    uint32_t LevelIndexOf(uint32_t value) const;
    /// The stock indices whose state is not available, ascending.
    std::vector<uint32_t> GetUnavailableIndices() const;

private:
    void Restock();
    uint32_t DrawSeed();
    /// The merchant character of merchantId_, null once it is gone.
    NpcMerchant* FindMerchant() const;
    bool IsMerchantInConversation() const;

    int32_t indexLimit_ = kIndexLimit;
    uint32_t merchantId_;
    std::string merchantRecord_;
    uint32_t level_ = 0;
    std::vector<int32_t> levelThresholds_;
    int32_t refreshMinMs_ = 10;
    int32_t refreshMaxMs_ = 10;
    int32_t countdownMs_ = 0;
    uint32_t seed_ = 0;
    std::unique_ptr<DesignerEquation_Algebra> playerLevelEquation_;
    PlayerLevelStats levelStats_;
    bool restockPending_ = true;
    std::vector<uint32_t> states_;
    std::map<uint32_t, uint32_t> buyers_; ///< sold stock index -> the player who bought it
};

} // namespace GAME
