// The players of a game. Every machine keeps its own copy of the list, with the local player's id
// (PlayerManagerClient); the machine that runs the rules also keeps the authoritative list, which
// it broadcasts (PlayerManagerServer). Joining, leaving and the periodic exchange travel through
// the GameEngine's current network interface, so single play runs the same code with the calls
// applied at once. The client manager belongs to the client services module, the server manager
// to the full server services module. Main thread; the client list is locked against the network
// layer's deliveries.
#pragma once

#include "Engine/Text/DesignerEquation.h"
#include "Game/Rules/PlayerLevelStats.h"
#include "Game/Rules/PlayerNetInfo.h"
#include "Utility/Threads/CriticalSection.h"

#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

class GameEngineClientServicesModule;
class GameEngineServerServicesModule;
class Player;

class PlayerManagerClient {
public:
    static constexpr int32_t kHeartbeatIntervalMs = 900;

    explicit PlayerManagerClient(GameEngineClientServicesModule* owner) : owner_(owner) {}
    virtual ~PlayerManagerClient() = default;
    PlayerManagerClient(const PlayerManagerClient&) = delete;
    PlayerManagerClient& operator=(const PlayerManagerClient&) = delete;

    /// The local player entered the world: listed once, with its summary when the object exists,
    /// and handed to the server list where this machine runs the rules.
    void SetLocalPlayer(uint32_t playerId);
    void Update(int32_t elapsedMs);
    void SendHeartbeat();
    /// The server's full list replaces ours.
    void SetPlayerList(const std::vector<PlayerNetBasicInfo>& players);
    void PublishPlayerNames();
    /// Heartbeats of every player but the local one.
    void UpdatePlayerInfos(const std::vector<PlayerNetHeartbeatInfo>& heartbeats);
    /// Removes ids and entries of the slot, each by id, and their portals.
    void RemovePlayersOfSlot(int32_t networkSlot);
    void SetPartyId(uint32_t playerId, int32_t partyId);
    void Clear();

    uint32_t GetLocalPlayerId() const { return localPlayerId_; }
    const std::vector<uint32_t>& GetPlayerIds() const { return playerIds_; }
    const std::vector<PlayerNetBasicInfo>& GetPlayers() const { return players_; }
    bool IsPlayer(uint32_t id) const;
    bool HasPlayerInfo(uint32_t id) const;
    /// 0 when the slot has no player.
    uint32_t GetPlayerIdOfSlot(int32_t networkSlot) const;
    /// An empty summary when the id is not listed.
    PlayerNetBasicInfo GetPlayerInfo(uint32_t id) const;
    /// "ErrorName" when the id is not listed.
    std::wstring GetPlayerName(uint32_t id) const;
    std::string GetPlayerClassName(uint32_t id) const;
    WorldVec3 GetPlayerPosition(uint32_t id) const;
    std::wstring GetPlayerLevelText(uint32_t id) const;
    /// Case-insensitive; a name in double quotes is unwrapped first. 0 when nobody matches.
    uint32_t FindPlayerIdByName(const std::wstring& name) const;
    void GetLevelStats(PlayerLevelStats& out) const;
    /// Mean level of the entries of the player's party, rounded up; 0 when none.
    uint32_t GetPartyLevel(uint32_t playerId) const;
    /// Hands the slot of every existing player of exactly that name to the connection manager.
    void BanPlayer(const std::wstring& name);
    GameEngineClientServicesModule* GetOwner() const { return owner_; }

private:
    const PlayerNetBasicInfo* FindEntry(uint32_t id) const;
    PlayerNetBasicInfo* FindEntry(uint32_t id);
    void RefreshLocalEntry();

    GameEngineClientServicesModule* owner_;
    uint32_t localPlayerId_ = 0;
    std::vector<uint32_t> playerIds_;
    std::vector<PlayerNetBasicInfo> players_;
    int32_t heartbeatTimerMs_ = 0;
    mutable CriticalSection lock_;
};

class PlayerManagerServer : public EquationInterface_Algebra {
public:
    static constexpr int32_t kBroadcastIntervalMs = 1101;

    explicit PlayerManagerServer(GameEngineServerServicesModule* owner) : owner_(owner) {}
    ~PlayerManagerServer() override = default;
    PlayerManagerServer(const PlayerManagerServer&) = delete;
    PlayerManagerServer& operator=(const PlayerManagerServer&) = delete;

    /// A new player: listed, the list broadcast, the portals sent to him and the others told.
    void AddPlayer(const PlayerNetBasicInfo& player);
    void RemovePlayersOfSlot(int32_t networkSlot);
    void UpdatePlayerInfo(const PlayerNetHeartbeatInfo& heartbeat);
    void SetPartyId(uint32_t playerId, int32_t partyId);
    /// Heartbeats three times, then the full list, about every 1.1 seconds.
    void Update(int32_t elapsedMs);
    void BroadcastHeartbeats();
    size_t GetPlayerCount() const { return playerIds_.size(); }
    const std::vector<uint32_t>& GetPlayerIds() const { return playerIds_; }
    const std::vector<PlayerNetBasicInfo>& GetPlayers() const { return players_; }
    bool IsPlayer(uint32_t id) const;
    void Clear();
    GameEngineServerServicesModule* GetOwner() const { return owner_; }

    bool GetVariable(const std::string& name, float& value) override;
    // TODO(wiring): PartyBonus: the bonus equations and their variables, and DistributeBonus, which
    // shares a kill's or a shrine's award among the party.

private:
    GameEngineServerServicesModule* owner_;
    std::vector<uint32_t> playerIds_;
    std::vector<PlayerNetBasicInfo> players_;
    int32_t broadcastTimerMs_ = 0;
    int32_t broadcastCount_ = 0;
};

} // namespace GAME
