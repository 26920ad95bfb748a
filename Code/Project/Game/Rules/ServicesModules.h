// What differs between single play, a host and a joined client, reached by the GameEngine through
// two swappable modules. The client module exists on every machine: this machine's view of the
// players and the market clients of the merchants in the loaded levels. The full server module
// exists where the rules are decided (single play and host): the authoritative player list and
// the market servers; a joined client has only its empty base. The modules send through whatever
// network interface is current, read through the GameEngine's current-interface variable at every
// use. All owned by the GameEngine; main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

namespace GAME {

class GameEngineNetworkInterface;
class MarketClient;
class MarketServer;
class PlayerManagerClient;
class PlayerManagerServer;

class GameEngineClientServicesModule {
public:
    GameEngineClientServicesModule();
    virtual ~GameEngineClientServicesModule();
    GameEngineClientServicesModule(const GameEngineClientServicesModule&) = delete;
    GameEngineClientServicesModule& operator=(const GameEngineClientServicesModule&) = delete;

    virtual void SetNetworkInterface(GameEngineNetworkInterface* const* current) { interface_ = current; }
    /// The market clients in ascending merchant order, then the player list.
    virtual void Update(int32_t elapsedMs);
    virtual PlayerManagerClient* GetPlayerManager() const { return playerManager_.get(); }

    /// Null when the merchant has none.
    MarketClient* GetMarketClient(int32_t merchantId) const;
    MarketClient* GetOrCreateMarketClient(int32_t merchantId);
    void RemoveMarketClient(int32_t merchantId);
    /// The current interface; null before the GameEngine set the variable.
    GameEngineNetworkInterface* GetNetworkInterface() const { return interface_ != nullptr ? *interface_ : nullptr; }

private:
    GameEngineNetworkInterface* const* interface_ = nullptr;
    std::unique_ptr<PlayerManagerClient> playerManager_;
    /// Declared after the player list so that they are deleted before it.
    std::map<int32_t, std::unique_ptr<MarketClient>> marketClients_;
};

/// A joined client's server module: no player list, no markets, nothing to update.
class GameEngineServerServicesModuleBase {
public:
    GameEngineServerServicesModuleBase() = default;
    virtual ~GameEngineServerServicesModuleBase() = default;
    GameEngineServerServicesModuleBase(const GameEngineServerServicesModuleBase&) = delete;
    GameEngineServerServicesModuleBase& operator=(const GameEngineServerServicesModuleBase&) = delete;

    virtual void SetNetworkInterface(GameEngineNetworkInterface* const* current) { interface_ = current; }
    virtual void Update(int32_t /*elapsedMs*/) {}
    virtual PlayerManagerServer* GetPlayerManager() const { return nullptr; }
    virtual MarketServer* GetMarketServer(int32_t /*merchantId*/) { return nullptr; }
    virtual void ResetMarkets(int32_t /*merchantId*/) {}

    GameEngineNetworkInterface* GetNetworkInterface() const { return interface_ != nullptr ? *interface_ : nullptr; }

private:
    GameEngineNetworkInterface* const* interface_ = nullptr;
};

class GameEngineServerServicesModule : public GameEngineServerServicesModuleBase {
public:
    GameEngineServerServicesModule();
    ~GameEngineServerServicesModule() override;

    /// The player list's broadcasts, the balance level when it changed, then the markets.
    void Update(int32_t elapsedMs) override;
    PlayerManagerServer* GetPlayerManager() const override { return playerManager_.get(); }
    MarketServer* GetMarketServer(int32_t merchantId) override;
    void ResetMarkets(int32_t merchantId) override;
    /// Deletes every market server. A merchant's id belongs to one game: the next game's
    /// merchants have new ids and ask for servers of their own.
    void ClearMarkets();
    int32_t GetLastBalanceLevelSent() const { return lastBalanceLevel_; }

private:
    std::unique_ptr<PlayerManagerServer> playerManager_;
    /// Made and initialised from the merchant's record on the first request; emptied when a game ends.
    std::map<int32_t, std::unique_ptr<MarketServer>> marketServers_;
    int32_t lastBalanceLevel_ = 0;
};

} // namespace GAME
