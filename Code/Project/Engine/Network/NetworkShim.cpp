#include "Engine/Network/NetworkShim.h"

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

const ShimPacketStats* NetworkShim::FindStats(uint32_t objectId, uint32_t type) const {
    auto object = statistics_.find(objectId);
    if (object == statistics_.end()) {
        return nullptr;
    }
    auto found = object->second.find(type);
    return found == object->second.end() ? nullptr : found->second.get();
}

} // namespace GAME
