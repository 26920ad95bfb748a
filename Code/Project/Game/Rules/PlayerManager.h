// The players of a game. Every machine keeps its own copy of the list, with the local player's id
// (PlayerManagerClient); the machine that runs the rules also keeps the authoritative list, which
// it broadcasts (PlayerManagerServer). Joining, leaving and the periodic exchange travel through
// the GameEngine's current network interface, so single play runs the same code with the calls
// applied at once. The client manager belongs to the client services module, the server manager
// to the full server services module. Main thread; the client list is locked against the network
// layer's deliveries.
#pragma once

#include "Engine/Network/PlayerNetInfo.h"
#include "Engine/Text/DesignerEquation.h"
#include "Game/Rules/PlayerLevelStats.h"
#include "Utility/Threads/CriticalSection.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace GAME {

struct Bonus;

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
    /// A shared award arrives: the recipient's player object takes it, unless this machine's
    /// local player is where the award came from.
    void ApplyBonus(const Bonus& bonus) const;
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
    /// Mean level of the entries with the player's party id, rounded up; 0 when none. A player in
    /// no party is averaged with every other player in no party.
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

    static constexpr float kBonusRadius = 25.0f;

    /// Loads the four sharing equations of the bonus-sharing record.
    explicit PlayerManagerServer(GameEngineServerServicesModule* owner);
    ~PlayerManagerServer() override;
    PlayerManagerServer(const PlayerManagerServer&) = delete;
    PlayerManagerServer& operator=(const PlayerManagerServer&) = delete;

    /// A new player: listed, the list broadcast, the portals sent to him and the others told.
    void AddPlayer(const PlayerNetBasicInfo& player);
    void RemovePlayersOfSlot(int32_t networkSlot);
    void UpdatePlayerInfo(const PlayerNetHeartbeatInfo& heartbeat);
    void SetPartyId(uint32_t playerId, int32_t partyId);
    /// One broadcast about every 1.1 seconds: heartbeats, and in every fourth the full list
    /// instead (the first list goes out in the fifth).
    void Update(int32_t elapsedMs);
    void BroadcastHeartbeats();
    size_t GetPlayerCount() const { return playerIds_.size(); }
    const std::vector<uint32_t>& GetPlayerIds() const { return playerIds_; }
    const std::vector<PlayerNetBasicInfo>& GetPlayers() const { return players_; }
    bool IsPlayer(uint32_t id) const;
    void Clear();
    GameEngineServerServicesModule* GetOwner() const { return owner_; }

    /// Shares an award among the players near its position: alone, the earner gets the award's
    /// gold and the experience in proportion to his damage; with several players the sharing
    /// equations give the earner the active and everybody else near it the passive amounts, the
    /// experience weighted by the party's damage share. The shares go out as bonus records.
    void DistributeBonus(const Bonus& award, const WorldVec3& position, uint32_t earnerId);
    /// "amountOfGold", "amountOfExperience" and "evaluatingPartyMemberCount".
    bool GetVariable(const std::string& name, float& value) override;

private:
    /// A missing equation gives 0.
    static uint32_t EvaluateWhole(const DesignerEquation_Algebra* equation);

    GameEngineServerServicesModule* owner_;
    std::vector<uint32_t> playerIds_;
    std::vector<PlayerNetBasicInfo> players_;
    int32_t broadcastTimerMs_ = 0;
    int32_t broadcastCount_ = 0;
    std::unique_ptr<DesignerEquation_Algebra> activeExperienceEquation_;
    std::unique_ptr<DesignerEquation_Algebra> passiveExperienceEquation_;
    std::unique_ptr<DesignerEquation_Algebra> activeGoldEquation_;
    std::unique_ptr<DesignerEquation_Algebra> passiveGoldEquation_;
    float amountOfGold_ = 0.0f;
    float amountOfExperience_ = 0.0f;
    float evaluatingPartyMemberCount_ = 0.0f;
};

} // namespace GAME
