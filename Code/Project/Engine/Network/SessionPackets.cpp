#include "Engine/Network/SessionPackets.h"

#include "Engine/Core/Engine.h"
#include "Engine/Network/PacketWalkers.h"

namespace GAME {

template <class Walker>
void WorldInitPacket::Walk(Walker& w) {
    w.Float("Time (24hr): ", TimeOfDay);
}

uint32_t SpawnPlayerPacket::Write() {
    PlayerObjectId.SetHasSpawnData(true);
    const uint32_t id = PlayerObjectId.GetObjectId();
    Engine::Log(Engine::kLogInfo, "Replicating entity %d (0x%x) in SpawnPlayerPacket", id, id);
    return WalkedPacket::Write();
}

template <class Walker>
void SpawnPlayerPacket::Walk(Walker& w) {
    w.SmartObjectId("Player Object Id: ", PlayerObjectId);
}

std::string ServerSpawnCompletePacket::Describe(bool /*withOffsets*/) {
    return "ServerSpawnCompletePacket is atomic, containing no member elements";
}

template <class Walker>
void WarpEntityPacket::Walk(Walker& w) {
    w.WorldVec3("Warp Point: ", WarpPoint);
}

template <class Walker>
void FrustumUpdatePacket::Walk(Walker& w) {
    w.Int32("Originator Host ID: ", OriginatorHostId);
    w.WorldVec3("Originator position: ", OriginatorPosition);
}

template <class Walker>
void PlayerPositionUpdatePacket::Walk(Walker& w) {
    if constexpr (Walker::kDescribing) {
        w.Heading("Player Positions: ", 0);
        for (size_t i = 0; i < GetPairCount(); ++i) {
            w.UInt32("Player ID: ", PlayerIds[i]);
            w.WorldVec3("Player Position: ", PlayerPositions[i]);
        }
    } else {
        // A position takes at least a flags word and six bytes.
        WalkList(w, false, nullptr, 4, PlayerIds, [&w](uint32_t& id) { w.UInt32(nullptr, id); });
        WalkList(w, false, nullptr, 8, PlayerPositions, [&w](WorldVec3& at) { w.WorldVec3(nullptr, at); });
    }
}

template <class Walker>
void UpdatePositionPacket::Walk(Walker& w) {
    w.Int32("Originator ID: ", OriginatorId);
    w.UInt32("Entity ID: ", EntityId);
    w.WorldCoords(nullptr, Coords);
}

template <class Walker>
void StartTeleportPacket::Walk(Walker& w) {
    w.UInt32("Player Id: ", PlayerId);
    w.Float("x: ", X);
    w.Float("y: ", Y);
    w.Float("z: ", Z);
}

template <class Walker>
void NRLoaderStatePacket::Walk(Walker& w) {
    w.UInt32("Player Id: ", PlayerId);
    w.Int32("State: ", State);
}

template <class Walker>
void StartServerRespawnPacket::Walk(Walker& w) {
    w.UInt32("Player Id: ", PlayerId);
    w.WorldVec3("Location: ", Location);
}

template class WalkedPacket<WorldInitPacket>;
template class WalkedPacket<SpawnPlayerPacket, ObjectContainerPacket>;
template class WalkedPacket<ServerSpawnCompletePacket>;
template class WalkedPacket<AckEntityPacket>;
template class WalkedPacket<NackEntityPacket>;
template class WalkedPacket<WarpEntityPacket>;
template class WalkedPacket<FrustumUpdatePacket>;
template class WalkedPacket<PlayerPositionUpdatePacket>;
template class WalkedPacket<UpdatePositionPacket>;
template class WalkedPacket<StartTeleportPacket>;
template class WalkedPacket<NRLoaderStatePacket>;
template class WalkedPacket<StartServerRespawnPacket>;

} // namespace GAME
