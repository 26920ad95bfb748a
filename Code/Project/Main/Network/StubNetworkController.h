// The network controller of single play: nothing travels, so every operation does nothing except
// telling the entity list of a new entity (the stub list ignores it too). The host's and the
// client's controllers sit beside it. Owned by the Game; main thread only.
#pragma once

#include "Engine/Network/NetworkController.h"

namespace GAME {

class StubNetworkController : public NetworkController {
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
    /// Hands an added entity to the current entity list, as the host does.
    void OnEntityAddedToWorld(Entity& entity, bool added) override { RegisterAddedEntity(entity, added); }
    void OnEntitySpawnFailed(uint32_t) override {}
    int32_t GetFrustumUpdateCount() const override { return 0; }
    bool SendClientReady() override { return false; }
    bool ResetJoinState() override { return false; }
    bool IsJoinComplete() const override { return false; }
    void QueueEntityAck(uint32_t) override {}

    /// What the stub and the host do with an entity this machine put into the world: the current
    /// entity list records it for every known client.
    static void RegisterAddedEntity(Entity& entity, bool added);
};

} // namespace GAME
