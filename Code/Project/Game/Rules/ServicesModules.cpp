#include "Game/Rules/ServicesModules.h"

#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameEngineNetworkInterface.h"
#include "Game/Rules/PlayerManager.h"

namespace GAME {

GameEngineClientServicesModule::GameEngineClientServicesModule()
    : playerManager_(std::make_unique<PlayerManagerClient>(this)) {}

GameEngineClientServicesModule::~GameEngineClientServicesModule() = default;

void GameEngineClientServicesModule::Update(int32_t elapsedMs) {
    // TODO(wiring): MarketClient: MarketClient::Update on every market client, ascending merchant id.
    playerManager_->Update(elapsedMs);
}

MarketClient* GameEngineClientServicesModule::GetMarketClient(int32_t /*merchantId*/) const {
    // TODO(wiring): MarketClient: the merchant's market client.
    return nullptr;
}

MarketClient* GameEngineClientServicesModule::GetOrCreateMarketClient(int32_t /*merchantId*/) {
    // TODO(wiring): MarketClient: the existing one, or a new one made with this module and the id.
    return nullptr;
}

void GameEngineClientServicesModule::RemoveMarketClient(int32_t /*merchantId*/) {
    // TODO(wiring): MarketClient: deletes the merchant's market client when there is one.
}

GameEngineServerServicesModule::GameEngineServerServicesModule()
    : playerManager_(std::make_unique<PlayerManagerServer>(this)) {}

GameEngineServerServicesModule::~GameEngineServerServicesModule() = default;

void GameEngineServerServicesModule::Update(int32_t elapsedMs) {
    playerManager_->Update(elapsedMs);
    const int32_t difficulty = gGameEngine != nullptr ? gGameEngine->GetDifficulty() : 0;
    const int32_t level = difficulty * 6 + static_cast<int32_t>(playerManager_->GetPlayerCount());
    if (level != lastBalanceLevel_) {
        lastBalanceLevel_ = level;
        if (GameEngineNetworkInterface* network = GetNetworkInterface(); network != nullptr) {
            network->UpdateGameBalance(level);
        }
    }
    // TODO(wiring): MarketServer: MarketServer::Update on every market server, ascending merchant id.
}

MarketServer* GameEngineServerServicesModule::GetMarketServer(int32_t /*merchantId*/) {
    // TODO(wiring): MarketServer: created on first request and initialised from the merchant's record.
    return nullptr;
}

void GameEngineServerServicesModule::ResetMarkets(int32_t /*merchantId*/) {
    // TODO(wiring): MarketServer: RequestRestock on the merchant's market server, or on all for 0.
}

} // namespace GAME
