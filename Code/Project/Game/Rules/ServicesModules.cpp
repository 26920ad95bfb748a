/*
 * Builds, finds and updates the player list and the per-merchant market objects of both modules.
 * Each module's map owns its market objects, so the raw pointers handed out last only until the
 * entry is erased or the map is cleared or destroyed. The server's update also folds difficulty
 * and player count into one level and passes it to the network interface when it changes.
 */
#include "Game/Rules/ServicesModules.h"

#include "Game/Items/MarketClient.h"
#include "Game/Items/MarketServer.h"

#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameEngineNetworkInterface.h"
#include "Game/Rules/PlayerManager.h"

namespace GAME {

GameEngineClientServicesModule::GameEngineClientServicesModule()
    : playerManager_(std::make_unique<PlayerManagerClient>(this)) {}

// Defaulted here, where the types behind the unique_ptr members are complete; the header only
// forward-declares them.
GameEngineClientServicesModule::~GameEngineClientServicesModule() = default;

void GameEngineClientServicesModule::Update(int32_t elapsedMs) {
    // A client's update must not remove its own entry, which would invalidate this loop's
    // iterator.
    for (auto& [merchantId, client] : marketClients_) {
        client->Update();
    }
    playerManager_->Update(elapsedMs);
}

MarketClient* GameEngineClientServicesModule::GetMarketClient(int32_t merchantId) const {
    const auto it = marketClients_.find(merchantId);
    return it != marketClients_.end() ? it->second.get() : nullptr;
}

MarketClient* GameEngineClientServicesModule::GetOrCreateMarketClient(int32_t merchantId) {
    // Indexing inserts a null entry for a new merchant, which is filled at once.
    std::unique_ptr<MarketClient>& client = marketClients_[merchantId];
    if (client == nullptr) {
        client = std::make_unique<MarketClient>(static_cast<uint32_t>(merchantId));
    }
    return client.get();
}

void GameEngineClientServicesModule::RemoveMarketClient(int32_t merchantId) {
    marketClients_.erase(merchantId);
}

GameEngineServerServicesModule::GameEngineServerServicesModule()
    : playerManager_(std::make_unique<PlayerManagerServer>(this)) {}

GameEngineServerServicesModule::~GameEngineServerServicesModule() = default;

void GameEngineServerServicesModule::Update(int32_t elapsedMs) {
    playerManager_->Update(elapsedMs);
    const int32_t difficulty = TheGameEngine().GetDifficulty();
    // Difficulty 2 with three players gives 2 * 6 + 3 = 15. The last level starts at 0, so
    // difficulty 0 with no players sends nothing at first.
    const int32_t level = difficulty * 6 + static_cast<int32_t>(playerManager_->GetPlayerCount());
    if (level != lastBalanceLevel_) {
        lastBalanceLevel_ = level;
        if (GameEngineNetworkInterface* network = GetNetworkInterface(); network != nullptr) {
            network->UpdateGameBalance(level);
        }
    }
    for (auto& [merchantId, server] : marketServers_) {
        server->Update(elapsedMs);
    }
}

// Never returns null, unlike the base: an unknown id gets a server, and Init runs only on that
// first request.
MarketServer* GameEngineServerServicesModule::GetMarketServer(int32_t merchantId) {
    std::unique_ptr<MarketServer>& server = marketServers_[merchantId];
    if (server == nullptr) {
        server = std::make_unique<MarketServer>(static_cast<uint32_t>(merchantId));
        server->Init();
    }
    return server.get();
}

void GameEngineServerServicesModule::ResetMarkets(int32_t merchantId) {
    for (auto& [id, server] : marketServers_) {
        // Id 0 selects every server; an id without a server matches nothing and creates none.
        if (merchantId == 0 || id == merchantId) {
            server->RequestRestock();
        }
    }
}

void GameEngineServerServicesModule::ClearMarkets() {
    marketServers_.clear();
}

} // namespace GAME
