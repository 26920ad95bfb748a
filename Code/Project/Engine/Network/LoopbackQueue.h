// The host's packets to itself. What the host's own shims and controller send to host 0 is
// written to bytes, read back into a new packet as if it had arrived, and queued here until the
// host's next update hands it to the controller as a packet from host 0. Bounded: a full queue
// refuses the packet. Owned by the server connection manager; any thread, under its own lock.
#pragma once

#include "Utility/Threads/CriticalSection.h"

#include <cstddef>
#include <deque>
#include <memory>

namespace GAME {

class NetPacket;

class LoopbackQueue {
public:
    /// Room for 1,000 bytes of packet references.
    static constexpr size_t kCapacityBytes = 1000;
    static constexpr size_t kEntryBytes = 8;

    LoopbackQueue() = default;
    ~LoopbackQueue();
    LoopbackQueue(const LoopbackQueue&) = delete;
    LoopbackQueue& operator=(const LoopbackQueue&) = delete;

    /// False (and the packet is dropped) when the queue is full.
    bool QueueAdd(std::unique_ptr<NetPacket> packet);
    /// The oldest packet, or none.
    std::unique_ptr<NetPacket> QueueRemove();
    size_t GetUsedBytes() const;

private:
    mutable CriticalSection lock_;
    std::deque<std::unique_ptr<NetPacket>> packets_;
};

} // namespace GAME
