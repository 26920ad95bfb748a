// Turns a received type id into an empty packet of its class, so that the link can read the
// datagram into it. The game makes one at network start-up and gives it to the engine, which
// hands it to every caller of Engine::CreatePacket. Holds no state; main thread only.
#pragma once

#include "Engine/Network/NetworkController.h"

namespace GAME {

class NetworkPacketCreator : public NetworkPacketCreatorBase {
public:
    /// A new packet of the type's class; null for an id without a class (62, 109 to 111, above 131).
    [[nodiscard]] std::unique_ptr<NetPacket> CreatePacket(uint32_t typeId) override;
};

} // namespace GAME
