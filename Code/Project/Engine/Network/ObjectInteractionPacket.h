// The base of packets that name game objects through SmartObjectId handles. Each handle
// registers itself here when constructed, so that once the packet is read the objects that came
// with it can be spawned. Main thread only.
#pragma once

#include "Engine/Network/NetPacket.h"

#include <vector>

namespace GAME {

class SmartObjectId;

class ObjectInteractionPacket : public NetPacket {
public:
    explicit ObjectInteractionPacket(uint32_t typeId) : NetPacket(typeId) {}

    void RegisterSmartObjectId(SmartObjectId* handle) { handles_.push_back(handle); }
    void UnregisterSmartObjectId(SmartObjectId* handle);
    const std::vector<SmartObjectId*>& GetSmartObjectIds() const { return handles_; }

    /// Spawns every handle that came with spawn data.
    void RefreshObjectIds() override;
    // TODO(multiplayer): IsReady decides per receiving host which handles carry spawn data.

private:
    std::vector<SmartObjectId*> handles_;
};

} // namespace GAME
