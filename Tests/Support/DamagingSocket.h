// A UDP socket that damages what it sends by a seeded plan before the real socket sends it: it
// drops datagrams, sends some twice, holds each back for a delay (with a spread, so that some
// overtake others) and lets them leave once the monotonic clock has passed their time. Put under
// a NetworkConnection in place of its own socket. Time is the monotonic clock, so a test that
// installs a ManualClock decides when held datagrams leave. Kept in the header, so that only the
// tests that use it link the network layer. One thread.
#pragma once

#include "Engine/Network/UdpSocket.h"
#include "Utility/Random/CRandom.h"
#include "Utility/Time/MonotonicClock.h"

#include <algorithm>

#include <cstdint>
#include <map>
#include <vector>

namespace GAME::Testing {

struct DamagePlan {
    double loss = 0.0;           ///< share of datagrams dropped
    double duplicate = 0.0;      ///< share of datagrams sent twice
    double reorder = 0.0;        ///< share of datagrams held back longer, so that later ones pass them
    int32_t delayMs = 0;         ///< one-way delay of every datagram
    int32_t reorderSpreadMs = 0; ///< the most a reordered datagram is held back beyond the delay
    uint32_t seed = 1;
    /// Sends nothing by itself: every datagram is kept for the test to send, in any order and
    /// as often as it likes (Transmit).
    bool capture = false;
};

class DamagingSocket : public UdpSocket {
public:
    explicit DamagingSocket(const DamagePlan& plan);

    /// Sends the queue through the damage, then whatever is due.
    void Pump() override;

    uint32_t GetOffered() const { return offered_; }
    uint32_t GetDropped() const { return dropped_; }
    uint32_t GetDuplicated() const { return duplicated_; }
    size_t GetHeld() const { return held_.size(); }
    size_t GetMostHeld() const { return mostHeld_; }

    /// What the link sent while capturing, one datagram each, in order.
    const std::vector<std::vector<uint8_t>>& Captured() const { return captured_; }
    /// Sends a captured datagram to the remote address now.
    void Transmit(size_t index) { UdpSocket::WriteDatagram(captured_.at(index), remoteAddress_); }
    /// Sends bytes of the test's own to the remote address now, past the damage.
    void TransmitBytes(std::span<const uint8_t> bytes) { UdpSocket::WriteDatagram(bytes, remoteAddress_); }
    void ClearCaptured() { captured_.clear(); }

protected:
    uint32_t WriteDatagram(std::span<const uint8_t> bytes, const sockaddr_in& destination) override;

private:
    struct Held {
        std::vector<uint8_t> bytes;
        sockaddr_in destination{};
    };

    bool Draw(double share);
    void Hold(std::span<const uint8_t> bytes, const sockaddr_in& destination, int64_t due);
    void ReleaseDue();

    DamagePlan plan_;
    CRandom random_;
    /// Keyed by due time, then by the order of holding, so that equal times keep their order.
    std::multimap<int64_t, Held> held_;
    uint32_t offered_ = 0;
    uint32_t dropped_ = 0;
    uint32_t duplicated_ = 0;
    size_t mostHeld_ = 0;
    std::vector<std::vector<uint8_t>> captured_;
};

inline DamagingSocket::DamagingSocket(const DamagePlan& plan) : plan_(plan), random_(plan.seed) {}

inline bool DamagingSocket::Draw(double share) {
    if (share <= 0.0) {
        return false;
    }
    return static_cast<double>(random_.Next()) / (static_cast<double>(CRandom::kMax) + 1.0) < share;
}

inline void DamagingSocket::Pump() {
    UdpSocket::Pump();
    ReleaseDue();
}

inline uint32_t DamagingSocket::WriteDatagram(std::span<const uint8_t> bytes, const sockaddr_in& destination) {
    ++offered_;
    if (plan_.capture) {
        captured_.emplace_back(bytes.begin(), bytes.end());
        return static_cast<uint32_t>(bytes.size());
    }
    const int64_t now = MonotonicMilliseconds();
    const int copies = Draw(plan_.duplicate) ? 2 : 1;
    if (copies == 2) {
        ++duplicated_;
    }
    for (int copy = 0; copy < copies; ++copy) {
        if (Draw(plan_.loss)) {
            ++dropped_;
            continue;
        }
        int64_t due = now + plan_.delayMs;
        if (plan_.reorderSpreadMs > 0 && Draw(plan_.reorder)) {
            due += 1 + random_.Next() % plan_.reorderSpreadMs;
        }
        Hold(bytes, destination, due);
    }
    ReleaseDue();
    // The link sees its datagram accepted whatever became of it, as with a real network.
    return static_cast<uint32_t>(bytes.size());
}

inline void DamagingSocket::Hold(std::span<const uint8_t> bytes, const sockaddr_in& destination, int64_t due) {
    held_.emplace(due, Held{std::vector<uint8_t>(bytes.begin(), bytes.end()), destination});
    mostHeld_ = std::max(mostHeld_, held_.size());
}

inline void DamagingSocket::ReleaseDue() {
    const int64_t now = MonotonicMilliseconds();
    while (!held_.empty() && held_.begin()->first <= now) {
        const Held& due = held_.begin()->second;
        UdpSocket::WriteDatagram(due.bytes, due.destination);
        held_.erase(held_.begin());
    }
}

} // namespace GAME::Testing
