// The network controller of a machine that has joined a hosted game. It introduces the local
// player to the host, reports the player's position every 500 ms so the host knows what this
// machine sees, acknowledges or refuses the entities created here at the host's request, and acts
// on every packet the host sends. Nothing received is relayed: the host is the hub.
//
// Owned by the Game, which keeps it for the life of the process and makes it current while this
// machine plays as a client. Main thread only: Update from the frame, HandlePacket from the client
// connection manager's tick, the join operations from the loading screen.
#pragma once

#include "Engine/Network/NetworkController.h"
#include "Utility/Time/Timer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

class NetPacket;

class ClientNetworkController : public NetworkController {
public:
    /// Time between two reports of the local player's position.
    static constexpr int32_t kFrustumUpdateMs = 500;
    /// Longest chat text and player name a chat packet carries.
    static constexpr size_t kMaxChatLength = 255;
    static constexpr size_t kMaxChatNameLength = 39;

    ClientNetworkController();

    void HandlePacket(NetPacket* packet) override;
    /// Run when the host names another machine that left.
    void RemoveHost(uint32_t hostId) override;
    /// Sends the view update when due, then the queued acknowledgements and refusals.
    void Update() override;
    void SendChatMessage(const std::wstring& text) override;
    /// Sends the local player and its summary to the host; the host id is not used.
    void SendJoinData(uint32_t hostId) override;
    void AddEntity(int32_t, Entity&) override {}
    void RemoveEntities(int32_t, const std::vector<Entity*>&) override {}
    void RemoveGoneEntities(int32_t, const std::vector<uint32_t>&) override {}
    void TellMissedDeaths(int32_t, const std::vector<uint32_t>&) override {}
    void OnEntityAddedToWorld(Entity& entity, bool added) override;
    void OnEntitySpawnFailed(uint32_t objectId) override;
    int32_t GetFrustumUpdateCount() const override { return frustumUpdateCount_; }
    /// Tells the host this machine is ready and starts reporting the view; true.
    bool SendClientReady() override;
    /// Back to not joined; false.
    bool ResetJoinState() override;
    /// The player was sent and the host has since reported the spawning complete.
    bool IsJoinComplete() const override { return spawnComplete_ && playerSent_; }
    void QueueEntityAck(uint32_t objectId) override;

    /// Builds the chat packet of the local player's line (text and name cut to what travels) and
    /// sends it through the current connection manager.
    static void SendChatPacket(const std::wstring& text);

    const std::vector<uint32_t>& GetPendingAcks() const { return pendingAcks_; }
    const std::vector<uint32_t>& GetPendingNacks() const { return pendingNacks_; }
    bool IsJoined() const { return joined_; }

private:
    /// Reports the local player's position, when it stands in a region and is not teleporting.
    void SendFrustumUpdate();
    void HandleRemoveEntity(NetPacket& packet);
    void HandlePlayerPositionUpdate(NetPacket& packet);
    void HandleSpawnPlayer(NetPacket& packet);
    void HandleSpawnActor(NetPacket& packet);
    void HandleWorldInit(NetPacket& packet);

    std::vector<uint32_t> pendingAcks_;
    std::vector<uint32_t> pendingNacks_;
    bool spawnComplete_ = false;
    bool playerSent_ = false;
    GameTimer frustumTimer_;
    bool joined_ = false;
    int32_t frustumUpdateCount_ = 0;
};

} // namespace GAME
