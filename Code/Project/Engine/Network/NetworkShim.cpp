/*
 * Turns replicated commands and action packets into sends to the host, and can tally them per
 * object and packet type. Both entry points take ownership, so the packet is freed when the call
 * returns; the connection manager, fetched anew for each send, is lent only a reference.
 */
#include "Engine/Network/NetworkShim.h"

#include "Engine/Core/TheEngine.h"
#include "Engine/Entities/ActorConfigCommand.h"
#include "Engine/Network/ConnectionManager.h"
#include "Engine/Network/NetPacket.h"
#include "Engine/Network/PacketTypes.h"
#include "Engine/Objects/ObjectManager.h"
#include "Utility/Morvic/Morvic.h"

namespace GAME {

// The outer map is keyed by object, the inner by packet type; an object's inner map appears with
// its first packet. All four rate windows take the same sample.
void NetworkShim::RecordPacket(uint32_t objectId, uint32_t type, const std::string& typeName) {
    auto& perObject = statistics_[objectId];
    auto found = perObject.find(type);
    if (found != perObject.end()) {
        ShimPacketStats& stats = *found->second;
        const Object* object = ObjectManager::Instance().GetObject(objectId);
        stats.objectName = object != nullptr ? object->GetObjectNameString() : "Unable to get object name";
        stats.packetTypeName = typeName;
        for (NetworkRateCounter& rate : stats.rates) {
            rate.AddSample(GetTickCountMs());
        }
        ++stats.count;
        return;
    }
    auto stats = std::make_unique<ShimPacketStats>();
    stats->packetTypeName = typeName;
    for (NetworkRateCounter& rate : stats->rates) {
        rate.AddSample(GetTickCountMs());
    }
    stats->count = 1;
    perObject.emplace(type, std::move(stats));
}

// A null or non-replicated command ends here, freed unsent. The command outlives the send because
// its actor id keys the statistics.
void NetworkShim::SubmitConfigCommand(std::unique_ptr<ActorConfigCommand> command) {
    if (command == nullptr || !command->IsReplicated()) {
        return;
    }
    if (std::unique_ptr<NetPacket> packet = command->CreatePacket(); packet != nullptr) {
        SendToHost(*packet, command->GetActorId());
    }
}

void NetworkShim::ReplicateAction(std::unique_ptr<NetPacket> packet, uint32_t characterId) {
    if (packet != nullptr) {
        SendToHost(*packet, characterId);
    }
}

void NetworkShim::SendToHost(NetPacket& packet, uint32_t objectId) {
    if (ConnectionManager* manager = TheEngine().GetConnectionManager()) {
        manager->SendToServer(packet);
    }
    if (statisticsEnabled_) {
        const uint32_t type = packet.GetHeader().packetType;
        RecordPacket(objectId, type, std::string(GetPacketTypeText(type)));
    }
}

// The unnamed by-value parameters still take ownership, so the caller's command or packet is freed
// here too.
void StubNetworkShim::SubmitConfigCommand(std::unique_ptr<ActorConfigCommand>) {}
void StubNetworkShim::ReplicateAction(std::unique_ptr<NetPacket>, uint32_t) {}

// Looks up with find, not operator[], so asking about an unknown pair adds no empty entry. The map
// keeps ownership of the result.
const ShimPacketStats* NetworkShim::FindStats(uint32_t objectId, uint32_t type) const {
    auto object = statistics_.find(objectId);
    if (object == statistics_.end()) {
        return nullptr;
    }
    auto found = object->second.find(type);
    return found == object->second.end() ? nullptr : found->second.get();
}

} // namespace GAME
