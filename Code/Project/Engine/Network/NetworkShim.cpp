#include "Engine/Network/NetworkShim.h"

#include "Engine/Core/Engine.h"
#include "Engine/Entities/ActorConfigCommand.h"
#include "Engine/Network/ConnectionManager.h"
#include "Engine/Network/NetPacket.h"
#include "Engine/Objects/ObjectManager.h"

namespace GAME {

void NetworkShim::RecordPacket(uint32_t objectId, uint32_t type, const std::string& typeName) {
    auto& perObject = statistics_[objectId];
    auto found = perObject.find(type);
    if (found != perObject.end()) {
        ShimPacketStats& stats = *found->second;
        const Object* object = ObjectManager::Instance().GetObject(objectId);
        stats.objectName = object != nullptr ? object->GetObjectNameString() : "Unable to get object name";
        stats.packetTypeName = typeName;
        // TODO(multiplayer): NetworkRateCounter: add the current tick to the four rate counters.
        ++stats.count;
        return;
    }
    auto stats = std::make_unique<ShimPacketStats>();
    stats->packetTypeName = typeName;
    stats->count = 1;
    perObject.emplace(type, std::move(stats));
}

void NetworkShim::SubmitConfigCommand(std::unique_ptr<ActorConfigCommand> command) {
    if (command == nullptr || !command->IsReplicated()) {
        return;
    }
    std::unique_ptr<NetPacket> packet = command->CreatePacket();
    if (packet == nullptr) {
        return;
    }
    if (gEngine != nullptr && gEngine->GetConnectionManager() != nullptr) {
        gEngine->GetConnectionManager()->SendToServer(*packet);
    }
    if (statisticsEnabled_) {
        const auto type = static_cast<uint32_t>(command->GetType());
        RecordPacket(command->GetActorId(), type, std::to_string(type));
    }
}

void StubNetworkShim::SubmitConfigCommand(std::unique_ptr<ActorConfigCommand>) {}

const ShimPacketStats* NetworkShim::FindStats(uint32_t objectId, uint32_t type) const {
    auto object = statistics_.find(objectId);
    if (object == statistics_.end()) {
        return nullptr;
    }
    auto found = object->second.find(type);
    return found == object->second.end() ? nullptr : found->second.get();
}

} // namespace GAME
