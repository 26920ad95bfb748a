// The host's packets to itself. What the host's own shims and controller send to host 0 is
// written to bytes, read back into a new packet as if it had arrived, and queued here until the
// host's next update hands it to the controller as a packet from host 0. A full queue doubles its
// room rather than refuse a packet: the host's own actions and commands, the items it drops and
// its messages to its own player reach every machine only through here, and a frame in which
// many things happen at once sends more than the first room holds. Owned by the server
// connection manager; any thread, under its own lock.
#pragma once

#include "Utility/Threads/CriticalSection.h"

#include <cstddef>
#include <deque>
#include <memory>

namespace GAME {

class NetPacket;

class LoopbackQueue {
public:
    /// Room for 1,000 bytes of packet references at first.
    static constexpr size_t kCapacityBytes = 1000;
    static constexpr size_t kEntryBytes = 8;

    LoopbackQueue() = default;
    ~LoopbackQueue();
    LoopbackQueue(const LoopbackQueue&) = delete;
    LoopbackQueue& operator=(const LoopbackQueue&) = delete;

    /// Queues the packet behind the others, growing the room when it is full; false only for no
    /// packet.
    bool QueueAdd(std::unique_ptr<NetPacket> packet);
    /// The oldest packet, or none.
    std::unique_ptr<NetPacket> QueueRemove();
    size_t GetUsedBytes() const;
    size_t GetCapacityBytes() const;

private:
    mutable CriticalSection lock_;
    std::deque<std::unique_ptr<NetPacket>> packets_;
    size_t capacityBytes_ = kCapacityBytes;
};

} // namespace GAME
