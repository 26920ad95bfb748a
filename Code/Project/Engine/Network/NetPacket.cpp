/*
 * Supplies the parts of a message that do not depend on its kind: default answers for the virtual
 * calls, and the send buffer. A body handed to AssembleBuffer gets the header put in front, and
 * the total comes back as the size to send. The received datagram is held apart from that buffer.
 */
#include "Engine/Network/NetPacket.h"

#include "Utility/Log.h"

#include <cstring>
#include <limits>

namespace GAME {

NetPacket::NetPacket(uint32_t typeId) {
    header_.packetType = static_cast<uint8_t>(typeId);
}

NetPacket::~NetPacket() = default;

uint32_t NetPacket::Write() {
    return 0;
}

const uint8_t* NetPacket::GetBuffer() const {
    return buffer_.get();
}

uint32_t NetPacket::GetBufferSize() const {
    return bufferSize_;
}

void NetPacket::Read(const uint8_t* data, int32_t length) {}

std::string NetPacket::Describe(bool withOffsets) {
    return "Description Not Available";
}

bool NetPacket::IsReady(uint32_t hostId) {
    return true;
}

void NetPacket::RefreshObjectIds() {}

void NetPacket::AllocateBuffer(uint32_t size) {
    buffer_ = std::make_unique_for_overwrite<uint8_t[]>(size);
}

uint32_t NetPacket::AssembleBuffer(std::span<const uint8_t> body) {
    // At most 65519 body bytes fit, since 16 + 65519 = 65535.
    const size_t total = PacketHeader::kSize + body.size();
    if (total > std::numeric_limits<uint16_t>::max()) {
        // The size field has 16 bits; a larger packet would arrive cut short or misread.
        buffer_.reset();
        Log(LogLevel::Error, "Packet of type %u too large to send (%u bytes)", header_.packetType,
            static_cast<uint64_t>(total));
        return 0;
    }
    // The size must be set before BuildImage, because the image copied below is made from the
    // header's fields.
    header_.packetSize = static_cast<uint16_t>(total);
    AllocateBuffer(static_cast<uint32_t>(total));
    header_.BuildImage();
    std::memcpy(buffer_.get(), header_.image.data(), PacketHeader::kSize);
    if (!body.empty()) {
        std::memcpy(buffer_.get() + PacketHeader::kSize, body.data(), body.size());
    }
    return static_cast<uint32_t>(total);
}

void NetPacket::SetHostId(uint32_t hostId) {
    // Only the low four bits are kept, so 17 becomes 1.
    header_.hostId = static_cast<uint8_t>(hostId & 0x0F);
}

void NetPacket::SetReceivedData(std::unique_ptr<uint8_t[]> bytes, uint32_t length) {
    receivedData_ = std::move(bytes);
    // A null datagram is given length 0, whatever the caller passed.
    receivedSize_ = receivedData_ ? length : 0;
}

} // namespace GAME
