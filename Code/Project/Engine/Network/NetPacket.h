// The base of every message between host and clients. A packet carries its header, the buffer
// into which it assembles itself for sending and, once received, the datagram it was read from.
// Concrete packets add their fields and override Write, Read and Describe. Whoever holds a packet
// deletes it; packets are not copied. Main thread only.
#pragma once

#include "Engine/Network/PacketHeader.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace GAME {

class NetPacket {
public:
    /// Sets the header's type; every other field starts at 0, false or empty.
    explicit NetPacket(uint32_t typeId);
    virtual ~NetPacket();

    NetPacket(const NetPacket&) = delete;
    NetPacket& operator=(const NetPacket&) = delete;

    /// Assembles the packet into its buffer and answers the total size, header included. The
    /// base writes nothing and answers 0.
    virtual uint32_t Write();
    virtual const uint8_t* GetBuffer() const;
    /// Always 0: senders take the size Write answers.
    virtual uint32_t GetBufferSize() const;
    /// Parses the header and the packet's own fields from a datagram. The base does nothing.
    virtual void Read(const uint8_t* data, int32_t length);
    /// Diagnostic text of the packet.
    virtual std::string Describe(bool withOffsets);
    /// Asked by the sender for each destination host: whether the packet concerns it.
    virtual bool IsReady(uint32_t hostId);
    /// Called after reading, to resolve the objects the packet names. The base does nothing.
    virtual void RefreshObjectIds();

    /// Frees the current buffer and allocates one of size bytes.
    void AllocateBuffer(uint32_t size);
    /// Builds the buffer from the header and the body: the header's size becomes 16 + the body's
    /// length, its image is rebuilt and copied in front of the body. Answers the total; a packet
    /// too large for the 16-bit size field is refused (no buffer, 0).
    uint32_t AssembleBuffer(std::span<const uint8_t> body);

    void SetHostId(uint32_t hostId);
    /// Takes ownership of the received datagram, freeing the one held before.
    void SetReceivedData(std::unique_ptr<uint8_t[]> bytes, uint32_t length);
    const uint8_t* GetReceivedData() const { return receivedData_.get(); }
    uint32_t GetReceivedSize() const { return receivedSize_; }

    /// True when the last Read met bytes that do not form this packet; the receiver drops it.
    bool HasReadFailed() const { return readFailed_; }

    PacketHeader& GetHeader() { return header_; }
    const PacketHeader& GetHeader() const { return header_; }

protected:
    void SetReadFailed(bool failed) { readFailed_ = failed; }

    PacketHeader header_;

private:
    std::unique_ptr<uint8_t[]> buffer_;
    uint32_t bufferSize_ = 0;
    std::unique_ptr<uint8_t[]> receivedData_;
    uint32_t receivedSize_ = 0;
    bool readFailed_ = false;
};

} // namespace GAME
