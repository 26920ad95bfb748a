// The packets that bring a joining player into the running game and keep the machines' world in
// step: the time of day, the joining player's own spawn, the end of the host's spawning, the
// client's confirmations of entities, its view, players' and characters' positions, and the
// starts of teleports, network region loading and respawns. Each class states its fields once in
// Walk; fields are public, filled by the sender and read by the receiver. Main thread only.
#pragma once

#include "Engine/Network/ConnectionPackets.h"
#include "Engine/Network/ObjectInteractionPacket.h"
#include "Engine/Network/SmartObjectId.h"
#include "Engine/Network/WalkedPacket.h"
#include "Engine/World/WorldCoords.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

/// Type 25: the host's time of day in hours (0 to 24), in answer to a client's ready packet.
class WorldInitPacket : public WalkedPacket<WorldInitPacket> {
public:
    WorldInitPacket() : WalkedPacket(ToId(PacketType::WorldInit)) {}
    template <class Walker>
    void Walk(Walker& w);

    float TimeOfDay = 0.0f;
};

/// Type 30: a player character with its whole spawn data; the joining client sends its own, the
/// host sends each player's to the clients. Made by the player's spawn-packet operation.
class SpawnPlayerPacket : public WalkedPacket<SpawnPlayerPacket, ObjectContainerPacket> {
public:
    SpawnPlayerPacket() : WalkedPacket(ToId(PacketType::SpawnPlayer)) {}
    /// Marks PlayerObjectId to carry its spawn data before writing it.
    uint32_t Write() override;
    template <class Walker>
    void Walk(Walker& w);

    SmartObjectId PlayerObjectId{this};
};

/// Type 34: the host has spawned what the joining client needs; its join is complete.
class ServerSpawnCompletePacket : public WalkedPacket<ServerSpawnCompletePacket> {
public:
    ServerSpawnCompletePacket() : WalkedPacket(ToId(PacketType::ServerSpawnComplete)) {}
    /// A fixed sentence, without the header lines other packets print.
    std::string Describe(bool withOffsets) override;
    template <class Walker>
    void Walk(Walker&) {}
};

/// The layout of types 35 and 36: the entities a client created, or failed to create, since its
/// last report.
template <class Derived>
class EntityReportPacket : public WalkedPacket<Derived> {
public:
    using WalkedPacket<Derived>::WalkedPacket;
    template <class Walker>
    void Walk(Walker& w) {
        w.WordList(Derived::kHeading, "Entity IDs: ", EntityIds);
    }

    std::vector<uint32_t> EntityIds;
};

/// Type 35.
class AckEntityPacket : public EntityReportPacket<AckEntityPacket> {
public:
    static constexpr const char* kHeading = "Acked Entities: ";
    AckEntityPacket() : EntityReportPacket(ToId(PacketType::AckEntity)) {}
};

/// Type 36.
class NackEntityPacket : public EntityReportPacket<NackEntityPacket> {
public:
    static constexpr const char* kHeading = "Nacked Entities: ";
    NackEntityPacket() : EntityReportPacket(ToId(PacketType::NackEntity)) {}
};

/// Type 37: a target position. Nothing sends it and a received one is dropped.
class WarpEntityPacket : public WalkedPacket<WarpEntityPacket> {
public:
    WarpEntityPacket() : WalkedPacket(ToId(PacketType::WarpEntity)) {}
    template <class Walker>
    void Walk(Walker& w);

    WorldVec3 WarpPoint;
};

/// Type 20: a client's view, reported by where its player stands.
class FrustumUpdatePacket : public WalkedPacket<FrustumUpdatePacket> {
public:
    FrustumUpdatePacket() : WalkedPacket(ToId(PacketType::FrustumUpdate)) {}
    template <class Walker>
    void Walk(Walker& w);

    int32_t OriginatorHostId = 0;
    WorldVec3 OriginatorPosition;
};

/// Type 28: players and their positions, pairwise by index; only pairs below the shorter list's
/// count mean anything.
class PlayerPositionUpdatePacket : public WalkedPacket<PlayerPositionUpdatePacket> {
public:
    PlayerPositionUpdatePacket() : WalkedPacket(ToId(PacketType::PlayerPositionUpdate)) {}
    template <class Walker>
    void Walk(Walker& w);

    /// The number of (id, position) pairs.
    size_t GetPairCount() const { return std::min(PlayerIds.size(), PlayerPositions.size()); }

    std::vector<uint32_t> PlayerIds;
    std::vector<WorldVec3> PlayerPositions;
};

/// Type 106: a character placed anew by the machine OriginatorId.
class UpdatePositionPacket : public WalkedPacket<UpdatePositionPacket> {
public:
    UpdatePositionPacket() : WalkedPacket(ToId(PacketType::UpdatePosition)) {}
    template <class Walker>
    void Walk(Walker& w);

    int32_t OriginatorId = 0;
    uint32_t EntityId = 0;
    WorldCoords Coords;
};

/// Type 46: a player starts a teleport. The teleport activities hold the destination as whole
/// numbers: the sender gives them as floats and the receiver truncates them back.
class StartTeleportPacket : public WalkedPacket<StartTeleportPacket> {
public:
    StartTeleportPacket() : WalkedPacket(ToId(PacketType::StartTeleport)) {}
    template <class Walker>
    void Walk(Walker& w);

    uint32_t PlayerId = 0;
    float X = 0.0f;
    float Y = 0.0f;
    float Z = 0.0f;
};

/// Type 47: a player's network region loader changed state (1 loading started, 2 finished).
class NRLoaderStatePacket : public WalkedPacket<NRLoaderStatePacket> {
public:
    NRLoaderStatePacket() : WalkedPacket(ToId(PacketType::NRLoaderState)) {}
    template <class Walker>
    void Walk(Walker& w);

    uint32_t PlayerId = 0;
    int32_t State = 0;
};

/// Type 48: a client's player respawns at Location.
class StartServerRespawnPacket : public WalkedPacket<StartServerRespawnPacket> {
public:
    StartServerRespawnPacket() : WalkedPacket(ToId(PacketType::StartServerRespawn)) {}
    template <class Walker>
    void Walk(Walker& w);

    uint32_t PlayerId = 0;
    WorldVec3 Location;
};

} // namespace GAME
