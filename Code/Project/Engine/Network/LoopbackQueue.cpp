/*
 * Passes packets through a locked first-in, first-out list that owns them while they wait.
 */
#include "Engine/Network/LoopbackQueue.h"

#include "Engine/Network/NetPacket.h"

namespace GAME {

LoopbackQueue::~LoopbackQueue() = default;

bool LoopbackQueue::QueueAdd(std::unique_ptr<NetPacket> packet) {
    if (packet == nullptr) {
        return false;
    }
    CriticalSectionLock lock(lock_);
    // The room is a count, not an allocation: 1000 bytes hold 125 entries of 8, and the 126th
    // needs 1008 and doubles it to 2000. It never shrinks.
    if ((packets_.size() + 1) * kEntryBytes > capacityBytes_) {
        capacityBytes_ *= 2;
    }
    packets_.push_back(std::move(packet));
    return true;
}

std::unique_ptr<NetPacket> LoopbackQueue::QueueRemove() {
    CriticalSectionLock lock(lock_);
    if (packets_.empty()) {
        return nullptr;
    }
    std::unique_ptr<NetPacket> packet = std::move(packets_.front());
    packets_.pop_front();
    return packet;
}

size_t LoopbackQueue::GetUsedBytes() const {
    CriticalSectionLock lock(lock_);
    return packets_.size() * kEntryBytes;
}

size_t LoopbackQueue::GetCapacityBytes() const {
    CriticalSectionLock lock(lock_);
    return capacityBytes_;
}

} // namespace GAME
