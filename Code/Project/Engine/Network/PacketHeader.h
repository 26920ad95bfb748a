// The 16 bytes that start every packet on the wire, and their fields. Part of every NetPacket;
// main thread only, like all packet work.
//
// Wire layout (little-endian): size u16 (header included), type u8, host id in bits 0-3 and the
// out-of-band flag in bit 4 of one byte, sequence number u32, two authentication words u32.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace GAME {

struct PacketHeader {
    static constexpr uint32_t kSize = 16;

    uint16_t packetSize = 0;
    uint8_t packetType = 0;
    uint8_t hostId = 0; ///< 0 to 15
    bool outOfBand = false;
    uint32_t sequenceNumber = 0;
    uint32_t auth0 = 0;
    uint32_t auth1 = 0;
    /// The wire image of the fields, as last built or parsed.
    std::array<uint8_t, kSize> image{};

    /// Rebuilds the image from the fields.
    void BuildImage();
    /// Takes the fields and the image from the first 16 bytes of a datagram; false (fields
    /// unchanged) when it is shorter.
    bool Parse(const uint8_t* data, size_t size);
};

} // namespace GAME
