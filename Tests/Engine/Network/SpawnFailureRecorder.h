// A network controller for packet tests: it does nothing the engine asks of it, except remember
// the spawns that a received packet reports as failed.
#pragma once

#include "Engine/Network/NetworkController.h"

#include <cstdint>
#include <string>
#include <vector>

namespace GAME::Testing {

class SpawnFailureRecorder : public NetworkController {
public:
    void HandlePacket(NetPacket*) override {}
    void RemoveHost(uint32_t) override {}
    void Update() override {}
    void SendChatMessage(const std::wstring&) override {}
    void SendJoinData(uint32_t) override {}
    void AddEntity(int32_t, Entity&) override {}
    void RemoveEntities(int32_t, const std::vector<Entity*>&) override {}
    void RemoveGoneEntities(int32_t, const std::vector<uint32_t>&) override {}
    void TellMissedDeaths(int32_t, const std::vector<uint32_t>&) override {}
    void OnEntityAddedToWorld(Entity&, bool) override {}
    void OnEntitySpawnFailed(uint32_t objectId) override { failedSpawns.push_back(objectId); }
    int32_t GetFrustumUpdateCount() const override { return 0; }
    bool SendClientReady() override { return false; }
    bool ResetJoinState() override { return false; }
    bool IsJoinComplete() const override { return false; }
    void QueueEntityAck(uint32_t) override {}

    std::vector<uint32_t> failedSpawns;
};

} // namespace GAME::Testing
