// The common frame of a packet class whose fields one Walk states: Write, Read and Describe all
// run that Walk, under the writer, the reader or the describer. The member definitions live in
// PacketWalkers.h, which the packet's own source file includes and where it instantiates the
// frame for its classes. Main thread only.
#pragma once

#include "Engine/Network/NetPacket.h"

#include <cstdint>
#include <string>

namespace GAME {

/// Base is NetPacket, or one of the packet bases that name objects (ObjectInteractionPacket,
/// ObjectContainerPacket); a read that fails there also drops the objects the read created.
template <class Derived, class Base = NetPacket>
class WalkedPacket : public Base {
public:
    using Base::Base;
    uint32_t Write() override;
    void Read(const uint8_t* data, int32_t length) override;
    std::string Describe(bool withOffsets) override;
};

} // namespace GAME
