/*
 * Converts header fields to and from their wire image byte by byte, so the result does not depend
 * on the machine's byte order.
 */
#include "Engine/Network/PacketHeader.h"

#include "Utility/Bytes/MemoryReader.h"

#include <cstring>

namespace GAME {

namespace {

void Put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<uint8_t>(v >> (8 * i));
    }
}

} // namespace

// For example, size 300 (0x012C) gives bytes 2C 01, and host 3 with the out-of-band flag gives
// 0x13.
void PacketHeader::BuildImage() {
    image[0] = static_cast<uint8_t>(packetSize);
    image[1] = static_cast<uint8_t>(packetSize >> 8);
    image[2] = packetType;
    image[3] = static_cast<uint8_t>((hostId & 0x0F) | (outOfBand ? 0x10 : 0));
    Put32(&image[4], sequenceNumber);
    Put32(&image[8], auth0);
    Put32(&image[12], auth1);
}

bool PacketHeader::Parse(const uint8_t* data, size_t size) {
    if (!data || size < kSize) {
        return false;
    }
    MemoryReader reader(data, kSize);
    packetSize = reader.ReadUInt16();
    packetType = reader.ReadUInt8();
    const uint8_t hostByte = reader.ReadUInt8();
    hostId = hostByte & 0x0F;
    outOfBand = (hostByte & 0x10) != 0;
    sequenceNumber = reader.ReadUInt32();
    auth0 = reader.ReadUInt32();
    auth1 = reader.ReadUInt32();
    // The copy also keeps bits 5-7 of the host byte, which no field holds; BuildImage would write
    // them as zero.
    std::memcpy(image.data(), data, kSize);
    return true;
}

} // namespace GAME
