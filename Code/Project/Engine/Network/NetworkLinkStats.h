// Counts, sizes and rates of the packets a link received and transmitted, its current ping, and
// its resend requests, duplicates and resends, for debugging: the client's manager prints them as
// a boxed report or appends them as comma-separated text. Apart from the ping, which the link
// stores at every heartbeat, figures are collected only while the link's statistics are on.
// Owned by its link; main thread only.
#pragma once

#include "Utility/Time/Timer.h"

#include <cstdint>
#include <deque>
#include <map>
#include <string>

namespace GAME {

class NetPacket;

/// Remembers the shortest time in which N samples were ever seen.
class NetworkRateCounter {
public:
    explicit NetworkRateCounter(uint32_t windowSize) : windowSize_(windowSize) {}
    virtual ~NetworkRateCounter() = default;

    void AddSample(uint32_t timeMs);
    /// Packets per second over N packets; 0 before N samples or when the shortest span is 0.
    uint32_t GetMaxRate() const;
    uint32_t GetWindowSize() const { return windowSize_; }
    uint32_t GetShortestSpan() const { return shortestSpan_; }

private:
    std::deque<uint32_t> samples_;
    uint32_t shortestSpan_ = 0xFFFFFFFFu;
    uint32_t windowSize_;
};

/// Figures for the packets of one type; sizes are PacketSize values.
struct PacketTypeStats {
    std::string typeName;
    uint32_t count = 0;
    uint32_t averageSize = 0;
    uint32_t minimumSize = 0;
    uint32_t maximumSize = 0;
};

class NetworkLinkStats {
public:
    NetworkLinkStats();
    virtual ~NetworkLinkStats() = default;

    /// Every packet taken from the socket, while statistics are on.
    void RecordReceived(const NetPacket& packet);
    /// Every packet sent (not every fragment), while statistics are on.
    void RecordTransmitted(const NetPacket& packet);
    void SetPing(int32_t ms) { ping_ = static_cast<uint32_t>(ms); }
    void AddRetransmitRequests(uint32_t n) { retransmitRequests_ += n; }
    void AddDuplicates(uint32_t n) { duplicates_ += n; }
    void AddRetransmitted(uint32_t n) { retransmitted_ += n; }

    /// The boxed report, one log line per line, at information level.
    void LogReport(const std::string& linkName) const;
    /// Appends the comma-separated report.
    void AppendCsvReport(const std::string& linkName, std::string& text) const;

    uint32_t GetPing() const { return ping_; }
    uint32_t GetPacketsReceived() const { return received_.packets; }
    uint32_t GetBytesReceived() const { return received_.bytes; }
    uint32_t GetPacketsTransmitted() const { return transmitted_.packets; }
    uint32_t GetBytesTransmitted() const { return transmitted_.bytes; }
    uint32_t GetRetransmitRequests() const { return retransmitRequests_; }
    uint32_t GetDuplicates() const { return duplicates_; }
    uint32_t GetRetransmitted() const { return retransmitted_; }
    const std::map<uint32_t, PacketTypeStats>& GetReceivedByType() const { return received_.byType; }
    const std::map<uint32_t, PacketTypeStats>& GetTransmittedByType() const { return transmitted_.byType; }
    /// Average packet size and packets per second of one direction; 0 without traffic.
    uint32_t GetAverageReceivedSize() const { return received_.AverageSize(); }
    uint32_t GetAverageReceiveRate() const { return received_.AverageRate(); }
    uint32_t GetAverageTransmittedSize() const { return transmitted_.AverageSize(); }
    uint32_t GetAverageTransmitRate() const { return transmitted_.AverageRate(); }
    /// The maximum rate of one of the four counters (N = 5, 10, 50, 100 by index 0 to 3).
    uint32_t GetMaxReceiveRate(int index) const { return received_.rates[index].GetMaxRate(); }
    uint32_t GetMaxTransmitRate(int index) const { return transmitted_.rates[index].GetMaxRate(); }

private:
    /// One direction's figures.
    struct Direction {
        uint32_t packets = 0;
        uint32_t bytes = 0;
        SystemTimer timer;
        uint32_t time = 0;
        bool started = false;
        std::map<uint32_t, PacketTypeStats> byType;
        NetworkRateCounter rates[4] = {NetworkRateCounter(5), NetworkRateCounter(10), NetworkRateCounter(50),
                                       NetworkRateCounter(100)};

        void Record(const NetPacket& packet);
        uint32_t AverageSize() const { return packets == 0 ? 0 : bytes / packets; }
        uint32_t AverageRate() const { return time == 0 ? 0 : packets * 1000u / time; }
    };

    uint32_t ping_ = 0;
    Direction received_;
    uint32_t retransmitRequests_ = 0;
    uint32_t duplicates_ = 0;
    Direction transmitted_;
    uint32_t retransmitted_ = 0;
};

} // namespace GAME
