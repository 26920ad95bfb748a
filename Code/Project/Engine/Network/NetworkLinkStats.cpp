/*
 * Each recorded packet runs through Direction::Record, which updates the totals, the four burst
 * counters and the figures of the packet's type. The received and the transmitted side each have a
 * Direction of their own, so neither disturbs the other's clock or counts. Overall averages and
 * maximum rates are worked out when asked for, while the average per type is kept up to date
 * packet by packet. Both reports only read these figures and may be written at any time, also
 * before any traffic, when the rates and averages come out as 0.
 */
#include "Engine/Network/NetworkLinkStats.h"

#include "Engine/Network/NetPacket.h"
#include "Engine/Network/PacketTypes.h"
#include "Utility/Log.h"
#include "Utility/Morvic/Morvic.h"

#include <algorithm>

namespace GAME {

namespace {

constexpr const char* kRule = "+----------------------------------------------------------------------------";

std::string TypeName(uint32_t type) {
    return std::string(GetPacketTypeText(type));
}

} // namespace

// Slides a window over the latest sample times and keeps the shortest span it ever covered. With a
// window of 5, samples at 0, 10, 20, 30 and 40 give a span of 40; one at 45 pushes out the 0 and
// lowers it to 35. Times must arrive in the order they were taken.
void NetworkRateCounter::AddSample(uint32_t timeMs) {
    // Makes room before the push, so the new sample brings the window to exactly its size. The
    // check for an empty deque stops the loop when the window size is 0.
    while (samples_.size() >= windowSize_ && !samples_.empty()) {
        samples_.pop_front();
    }
    samples_.push_back(timeMs);
    if (samples_.size() >= windowSize_) {
        // Unsigned subtraction still gives the right span when the millisecond count wraps between
        // the two samples.
        const uint32_t span = samples_.back() - samples_.front();
        if (span < shortestSpan_) {
            shortestSpan_ = span;
        }
    }
}

uint32_t NetworkRateCounter::GetMaxRate() const {
    if (samples_.size() < windowSize_ || shortestSpan_ == 0 || shortestSpan_ == 0xFFFFFFFFu) {
        return 0;
    }
    // Whole packets per second, rounded down: 5 packets with a shortest span of 40 ms give 5000 /
    // 40 = 125. A span of 0 has been turned away above, as it would divide by zero.
    return windowSize_ * 1000u / shortestSpan_;
}

NetworkLinkStats::NetworkLinkStats() = default;

// The time grows by the gap before each packet, so it runs from the first packet to the latest and
// leaves out the silence since then. The first packet has no gap and just starts the clock.
void NetworkLinkStats::Direction::Record(const NetPacket& packet) {
    if (started) {
        time += static_cast<uint32_t>(timer.GetElapsed());
    } else {
        started = true;
    }
    timer.Reset();
    const uint32_t size = packet.GetHeader().packetSize;
    ++packets;
    bytes += size;
    const uint32_t now = GetTickCountMs();
    for (NetworkRateCounter& counter : rates) {
        counter.AddSample(now);
    }
    const uint32_t type = packet.GetHeader().packetType;
    auto found = byType.find(type);
    if (found != byType.end()) {
        PacketTypeStats& entry = found->second;
        entry.minimumSize = std::min(entry.minimumSize, size);
        entry.maximumSize = std::max(entry.maximumSize, size);
        // Running mean in whole numbers, which needs the count from before this packet: two
        // packets averaging 100 and a new one of 160 give (160 + 200) / 3 = 120. The remainder is
        // dropped at each step, so the result can drift slightly low.
        entry.averageSize = (size + entry.count * entry.averageSize) / (entry.count + 1);
        ++entry.count;
    } else {
        byType.emplace(type, PacketTypeStats{TypeName(type), 1, size, size, size});
    }
}

void NetworkLinkStats::RecordReceived(const NetPacket& packet) {
    received_.Record(packet);
}

void NetworkLinkStats::RecordTransmitted(const NetPacket& packet) {
    transmitted_.Record(packet);
}

void NetworkLinkStats::LogReport(const std::string& linkName) const {
    // The text goes in as an argument and not as the format, so a percent sign in a link name is
    // printed as it stands.
    auto line = [](const std::string& text) { Log(LogLevel::Information, "%s", text); };
    line(kRule);
    line("| Link Stats for link \"" + linkName + "\"");
    line(kRule);
    line("|");
    line(Format("| Ping: %d", ping_));
    line("|");

    line("| Receive Stats:");
    line("|");
    line(Format("| Packets Received: %d", received_.packets));
    line(Format("| Bytes Received: %d", received_.bytes));
    line(Format("| Average Packet Size: %d", received_.AverageSize()));
    line(Format("| Average Packet Receive Rate: %d pps", received_.AverageRate()));
    line("|");
    for (const NetworkRateCounter& counter : received_.rates) {
        line(Format("| Max. Packet Receive Rate over %d packets: %d pps", counter.GetWindowSize(),
                    counter.GetMaxRate()));
    }
    line("|");
    line(Format("| Retransmit Requests: %d", retransmitRequests_));
    line(Format("| Duplicate Packets Received: %d", duplicates_));
    line("|");
    line("| Packet Reception by type:");
    for (const auto& [type, entry] : received_.byType) {
        line(Format("| Type %s: Received: %d", entry.typeName, entry.count));
    }
    line("|");

    line(kRule);
    line("| Transmit Stats:");
    line("|");
    line(Format("| Packets Transmitted: %d", transmitted_.packets));
    line(Format("| Bytes Transmitted: %d", transmitted_.bytes));
    line(Format("| Average Packet Size: %d", transmitted_.AverageSize()));
    line(Format("| Average Packet Transmit Rate: %d pps", transmitted_.AverageRate()));
    line("|");
    for (const NetworkRateCounter& counter : transmitted_.rates) {
        line(Format("| Max. Packet Transmit Rate over %d packets: %d pps", counter.GetWindowSize(),
                    counter.GetMaxRate()));
    }
    line("|");
    line(Format("| Retransmitted Packets: %d", retransmitted_));
    line("|");
    line("| Packet Transmission by type:");
    for (const auto& [type, entry] : transmitted_.byType) {
        line(Format("| Type %s: Transmitted: %d", entry.typeName, entry.count));
    }
    line("|");
    line(kRule);
    line("");
}

void NetworkLinkStats::AppendCsvReport(const std::string& linkName, std::string& text) const {
    // Each row first ends the line before it, so it must follow text without a line break: after
    // "Ping,42" a packet count of 7 gives "Ping,42,", then "Packet Count,7" on the next line.
    auto row = [&text](const char* label, uint32_t value) { text += Format(",\n%s,%d", label, value); };
    auto types = [&text](const std::map<uint32_t, PacketTypeStats>& byType) {
        text += ",\n\nPacket Type,Count,Size(min),Size(avg),Size(max)\n";
        for (const auto& [type, entry] : byType) {
            text += Format("%s,%d,%d,%d,%d,\n", entry.typeName, entry.count, entry.minimumSize, entry.averageSize,
                           entry.maximumSize);
        }
    };
    auto figures = [&row](const Direction& direction) {
        row("Packet Count", direction.packets);
        row("Byte Count", direction.bytes);
        row("Avg. pkt size", direction.AverageSize());
        row("Avg. pkt rate", direction.AverageRate());
        // The labels are fixed text and must match the order and window sizes of the counters in
        // Direction::rates.
        row("Max rate (5 pkt burst)", direction.rates[0].GetMaxRate());
        row("Max rate (10 pkt burst)", direction.rates[1].GetMaxRate());
        row("Max rate (50 pkt burst)", direction.rates[2].GetMaxRate());
        row("Max rate (100 pkt burst)", direction.rates[3].GetMaxRate());
    };

    text += "ReceiveStats," + linkName + ",\n\n" + Format("Ping,%d", ping_);
    figures(received_);
    row("Retransmit requests", retransmitRequests_);
    row("Duplicate packets", duplicates_);
    types(received_.byType);

    text += "\nTransmit Stats," + linkName + ",\n\n" + Format("Ping,%d", ping_);
    figures(transmitted_);
    row("Retransmit requests", retransmitted_);
    types(transmitted_.byType);
    text += "\n";
}

} // namespace GAME
