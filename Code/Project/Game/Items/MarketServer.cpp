/*
 * Keeps the host's side of a merchant's shelf without holding the items themselves: a level index,
 * a seed, and a state and buyer per stock index. Init loads the settings, and Update counts down
 * to a restock, which picks a new level and seed, forgets the old sales and sends the result out.
 * Purchases and sell-backs arrive as requests that must name the current level and seed, and the
 * first valid purchase of an index wins it.
 */
#include "Game/Items/MarketServer.h"

#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Game/Characters/NpcMerchant.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameEngineNetworkInterface.h"
#include "Utility/Log.h"
#include "Utility/Math/Scalar.h"
#include "Utility/Random/RandomUniform.h"

#include <algorithm>

namespace GAME {

namespace {

GameEngineNetworkInterface* Network() {
    return TheGameEngine().GetNetworkInterface();
}

constexpr uint32_t kAvailable = static_cast<uint32_t>(MarketItemState::Available);
constexpr uint32_t kSold = static_cast<uint32_t>(MarketItemState::Sold);

} // namespace

MarketServer::MarketServer(uint32_t merchantId) : merchantId_(merchantId) {}

MarketServer::~MarketServer() = default;

NpcMerchant* MarketServer::FindMerchant() const {
    return ObjectManager::Instance().GetObject<NpcMerchant>(merchantId_);
}

void MarketServer::Init() {
    if (const NpcMerchant* merchant = FindMerchant()) {
        SetMerchantRecord(merchant->GetMarketFileName());
    }
}

void MarketServer::SetMerchantRecord(const std::string& record) {
    merchantRecord_ = record;
    LoadSettings();
}

void MarketServer::LoadSettings() {
    ObjectManager& objects = ObjectManager::Instance();
    const LoadTable& record = objects.LoadTable(merchantRecord_);
    // The record gives minutes while the countdown runs in milliseconds: 1.5 becomes 90000.
    refreshMinMs_ = static_cast<int32_t>(record.GetFloat("marketRefreshTimeMin", 0.0f) * 60000.0f);
    refreshMaxMs_ = static_cast<int32_t>(record.GetFloat("marketRefreshTimeMax", 0.0f) * 60000.0f);
    levelThresholds_.clear();
    record.GetIntArray("marketPlayerLevel", levelThresholds_);
    playerLevelEquation_.reset();
    const std::string equationFile = record.GetString("marketPlayerLevelEquationFile", "");
    if (!equationFile.empty()) {
        const std::string text = objects.LoadTable(equationFile).GetString("playerLevelEquation", "");
        auto equation = std::make_unique<DesignerEquation_Algebra>();
        // The equation gets this object as its source of variables, which GetVariable answers from
        // levelStats_. An empty or unparsable text leaves the pointer null, and Restock then uses
        // maxPlayerLevel.
        if (!text.empty() && equation->Parse(text, this)) {
            playerLevelEquation_ = std::move(equation);
        } else {
            Log(LogLevel::Error, "-=- Market Equation load failure : playerLevelEquation");
        }
    }
    countdownMs_ = TheGameEngine().GetRandom().RandomInt(refreshMinMs_, refreshMaxMs_);
}

bool MarketServer::GetVariable(const std::string& name, float& value) {
    if (levelStats_.GetVariable(name, value)) {
        return true;
    }
    value = 0.0f;
    return false;
}

// Returns one plus the number of leading thresholds below the value. With thresholds 10, 20 and
// 30, a value of 20 gives 2, 21 gives 3 and 31 gives 4; an empty list gives 1. The list has to
// ascend, because the loop stops at the first threshold that is not below the value.
uint32_t MarketServer::LevelIndexOf(uint32_t value) const {
    uint32_t index = 1;
    for (int32_t threshold : levelThresholds_) {
        if (static_cast<uint32_t>(threshold) >= value) {
            break;
        }
        ++index;
    }
    return index;
}

// The result must differ from the current seed, because clients take an update with the same
// record, level and seed as a mere refresh of the sold marks and would keep the old shelf.
uint32_t MarketServer::DrawSeed() {
    // The shared source can stick at one value, so the redraws are bounded and then the next seed
    // of the range is taken.
    uint32_t seed = TheGameEngine().GenerateRandomSeed();
    for (int32_t i = 0; i < kSeedRedraws && seed == seed_; ++i) {
        seed = TheGameEngine().GenerateRandomSeed();
    }
    if (seed == seed_) {
        seed = seed_ >= static_cast<uint32_t>(GameEngine::kSeedMax) ? static_cast<uint32_t>(GameEngine::kSeedMin)
                                                                    : seed_ + 1;
    }
    return seed;
}

void MarketServer::Restock() {
    RandomUniform& random = TheGameEngine().GetRandom();
    countdownMs_ = random.RandomInt(refreshMinMs_, refreshMaxMs_);
    TheGameEngine().GetPlayerLevelStats(levelStats_);
    const uint32_t value =
        playerLevelEquation_ ? SaturatingCast<uint32_t>(playerLevelEquation_->Evaluate()) : levelStats_.maxPlayerLevel;
    level_ = LevelIndexOf(value);
    // States and buyers refer to indices of the old shelf, so they are cleared before SendUpdate,
    // which then reports no index as sold.
    states_.clear();
    buyers_.clear();
    seed_ = DrawSeed();
    SendUpdate();
}

void MarketServer::Update(int32_t elapsedMs) {
    if (IsMerchantInConversation()) {
        // Each update during a conversation draws a new countdown, so the shelf is not replaced
        // while the merchant has partners. A pending restock is the exception and goes ahead.
        countdownMs_ = TheGameEngine().GetRandom().RandomInt(refreshMinMs_, refreshMaxMs_);
        if (!restockPending_) {
            return;
        }
    }
    countdownMs_ -= elapsedMs;
    if (countdownMs_ >= 1 && !restockPending_) {
        return;
    }
    Restock();
    restockPending_ = false;
}

bool MarketServer::IsMerchantInConversation() const {
    const NpcMerchant* merchant = FindMerchant();
    return merchant != nullptr && merchant->HasPartners();
}

void MarketServer::HandlePurchase(uint32_t level, uint32_t seed, uint32_t index, uint32_t buyerId, uint32_t senderId,
                                  const MarketDelivery& delivery) {
    GameEngineNetworkInterface* network = Network();
    if (network == nullptr) {
        return;
    }
    const auto merchant = static_cast<int32_t>(merchantId_);
    const auto slot = static_cast<int32_t>(index);
    // A player buys only for himself: a request naming another buyer is refused.
    const bool matches = index < static_cast<uint32_t>(indexLimit_) && level == level_ && seed == seed_ &&
                         buyerId == senderId && buyerId != 0;
    // Level and seed tie the request to the current shelf: after a restock the same index means
    // another item, so a late request is denied with state 0. Checking the index limit first also
    // bounds the resize below.
    if (!matches) {
        network->MarketPurchaseDenied(merchant, slot, buyerId, 0);
        return;
    }
    // The list grows on demand, and an index past its end counts as available. A first purchase of
    // index 7 makes 8 entries, of which only the last becomes Sold.
    if (index >= states_.size()) {
        states_.resize(index + 1, kAvailable);
    }
    if (states_[index] != kAvailable) {
        network->MarketPurchaseDenied(merchant, slot, buyerId, static_cast<int32_t>(states_[index]));
        return;
    }
    states_[index] = kSold;
    buyers_[index] = buyerId;
    switch (delivery.kind) {
    case MarketDelivery::Kind::Anywhere:
        network->MarketPurchaseConfirmed(merchant, slot, buyerId);
        break;
    case MarketDelivery::Kind::SackPosition:
        network->MarketPurchaseConfirmedToInventory(merchant, slot, buyerId, delivery.sack, delivery.sackPosition);
        break;
    case MarketDelivery::Kind::EquipPlace:
        network->MarketPurchaseConfirmedToLocation(merchant, slot, buyerId, delivery.equipPlace);
        break;
    }
}

void MarketServer::HandleSellBack(uint32_t level, uint32_t seed, uint32_t index, uint32_t sellerId) {
    if (index >= static_cast<uint32_t>(indexLimit_) || level != level_ || seed != seed_ || index >= states_.size() ||
        states_[index] != kSold) {
        return;
    }
    // Only the player who bought an index may make it available again.
    const auto buyer = buyers_.find(index);
    if (buyer == buyers_.end() || buyer->second != sellerId) {
        return;
    }
    // With the buyer forgotten and the state available, a repeated sell-back of the index has no
    // effect until someone buys it again.
    buyers_.erase(buyer);
    states_[index] = kAvailable;
    if (GameEngineNetworkInterface* network = Network()) {
        network->MarketStatusUpdate(static_cast<int32_t>(merchantId_), static_cast<int32_t>(index),
                                    static_cast<int32_t>(kAvailable));
    }
}

std::vector<uint32_t> MarketServer::GetUnavailableIndices() const {
    std::vector<uint32_t> indices;
    for (size_t i = 0; i < states_.size(); ++i) {
        if (states_[i] != kAvailable) {
            indices.push_back(static_cast<uint32_t>(i));
        }
    }
    return indices;
}

void MarketServer::SendUpdate() {
    GameEngineNetworkInterface* network = Network();
    if (network == nullptr) {
        return;
    }
    network->MarketStockUpdate(static_cast<int32_t>(merchantId_), merchantRecord_, static_cast<int32_t>(level_),
                               static_cast<int32_t>(seed_), GetUnavailableIndices());
}

// While a restock is pending nothing is sent, as Update sends the new shelf itself when it
// restocks.
void MarketServer::SendUpdateIfReady() {
    if (!restockPending_) {
        SendUpdate();
    }
}

} // namespace GAME
