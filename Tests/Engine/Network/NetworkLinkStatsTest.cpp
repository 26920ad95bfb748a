/*
 * Checks the traffic figures kept for a link: the best rate over a window of samples, sizes per
 * packet type, average rates, and the two text reports built from them. The tests of
 * NetworkLinkStats set up a ManualClock before InitializeClocks, and time then moves on by Advance
 * followed by UpdateClocks. Packets are bare headers with a type and a size, since the figures
 * need nothing more.
 */
#include "Engine/Network/NetworkLinkStats.h"
#include "Engine/Network/ConnectionPackets.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ManualClock.h"
#include "Utility/Time/Clocks.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

using Testing::LogCapture;
using Testing::ManualClock;

/// A packet of the given type and wire size, as the link records it.
std::unique_ptr<NetPacket> PacketOf(PacketType type, uint32_t size) {
    auto packet = std::make_unique<NetPacket>(ToId(type));
    // The header field has 16 bits, so a size above 65535 would wrap.
    packet->GetHeader().packetSize = static_cast<uint16_t>(size);
    return packet;
}

TEST(NetworkRateCounter, RemembersTheShortestSpanOfNSamples) {
    NetworkRateCounter five(5);
    for (uint32_t t = 0; t < 4; ++t) {
        five.AddSample(1000 + t * 10);
    }
    EXPECT_EQ(five.GetMaxRate(), 0u); // fewer than five
    five.AddSample(1040);
    // The samples run from 1000 to 1040, a span of 40 ms, which gives 5 * 1000 / 40 = 125 a
    // second.
    EXPECT_EQ(five.GetMaxRate(), 5u * 1000 / 40);
    // The last five samples now run from 1010 to 1200. That span of 190 ms would give only 26 a
    // second.
    five.AddSample(1200); // a slower window does not lower the best
    EXPECT_EQ(five.GetMaxRate(), 125u);

    NetworkRateCounter burst(5);
    for (int i = 0; i < 5; ++i) {
        // Five samples at the same moment span 0 ms. The rate must then read 0 instead of dividing
        // by zero.
        burst.AddSample(7);
    }
    EXPECT_EQ(burst.GetShortestSpan(), 0u);
    EXPECT_EQ(burst.GetMaxRate(), 0u);
}

TEST(NetworkLinkStats, KeepsSizesPerTypeInUnsignedIntegers) {
    ManualClock clock;
    InitializeClocks();
    NetworkLinkStats stats;
    stats.RecordReceived(*PacketOf(PacketType::Chat, 100));
    stats.RecordReceived(*PacketOf(PacketType::Chat, 300));
    const PacketTypeStats& chat = stats.GetReceivedByType().at(ToId(PacketType::Chat));
    EXPECT_EQ(chat.typeName, "ChatPacket");
    EXPECT_EQ(chat.count, 2u);
    EXPECT_EQ(chat.minimumSize, 100u);
    EXPECT_EQ(chat.maximumSize, 300u);
    EXPECT_EQ(chat.averageSize, 200u);
    // The average covers all three packets: (100 + 300 + 50) / 3 = 150.
    stats.RecordReceived(*PacketOf(PacketType::Chat, 50));
    EXPECT_EQ(stats.GetReceivedByType().at(ToId(PacketType::Chat)).averageSize, 150u);
    EXPECT_EQ(stats.GetPacketsReceived(), 3u);
    EXPECT_EQ(stats.GetBytesReceived(), 450u);
    EXPECT_EQ(stats.GetAverageReceivedSize(), 150u);
    EXPECT_TRUE(stats.GetTransmittedByType().empty());
}

TEST(NetworkLinkStats, RatesRunFromTheFirstPacketToTheLast) {
    ManualClock clock;
    InitializeClocks();
    NetworkLinkStats stats;
    // With nothing recorded, both averages must come out as 0 although there is no count or time
    // to divide by.
    EXPECT_EQ(stats.GetAverageReceiveRate(), 0u);
    EXPECT_EQ(stats.GetAverageReceivedSize(), 0u);
    for (int i = 0; i < 5; ++i) {
        stats.RecordTransmitted(*PacketOf(PacketType::Heartbeat, 20));
        // The clock moves after each packet, so they fall at 0, 10, 20, 30 and 40 ms from the
        // start. The last advance comes after the final packet and must not count.
        clock.Advance(10);
        UpdateClocks();
    }
    // Five packets over 40 ms: the first adds no time.
    EXPECT_EQ(stats.GetAverageTransmitRate(), 5u * 1000 / 40);
    EXPECT_EQ(stats.GetMaxTransmitRate(0), 125u);
    EXPECT_EQ(stats.GetMaxTransmitRate(1), 0u);
}

TEST(NetworkLinkStats, ReportsAsABoxAndAsCommaSeparatedText) {
    ManualClock clock;
    InitializeClocks();
    NetworkLinkStats stats;
    // Ping, duplicates, requests and retransmissions all get different values, so a figure printed
    // under the wrong label fails the checks below.
    stats.SetPing(42);
    stats.AddDuplicates(2);
    stats.AddRetransmitRequests(3);
    stats.AddRetransmitted(4);
    stats.RecordReceived(*PacketOf(PacketType::Chat, 64));
    stats.RecordTransmitted(*PacketOf(PacketType::Heartbeat, 20));
    {
        // The capture lives only in this block and holds the lines of the box report, so they can
        // be checked by index from the top border on.
        LogCapture log;
        stats.LogReport("host");
        const auto lines = log.Lines();
        ASSERT_GT(lines.size(), 40u);
        EXPECT_EQ(lines[0].text, "+" + std::string(76, '-'));
        EXPECT_EQ(lines[1].text, "| Link Stats for link \"host\"");
        EXPECT_EQ(lines[4].text, "| Ping: 42");
        EXPECT_TRUE(log.Contains("| Duplicate Packets Received: 2"));
        EXPECT_TRUE(log.Contains("| Max. Packet Receive Rate over 100 packets: 0 pps"));
        EXPECT_TRUE(log.Contains("| Type ChatPacket: Received: 1"));
        EXPECT_TRUE(log.Contains("| Type HeartbeatPacket: Transmitted: 1"));
        EXPECT_TRUE(log.Contains("| Retransmitted Packets: 4"));
        EXPECT_EQ(lines.back().text, "");
    }
    // The text already in the string must survive, as the report is appended to it.
    std::string csv = "start:";
    stats.AppendCsvReport("host", csv);
    const std::string receive =
        "start:ReceiveStats,host,\n\nPing,42,\nPacket Count,1,\nByte Count,64,\nAvg. pkt size,64";
    EXPECT_EQ(csv.substr(0, receive.size()), receive);
    EXPECT_NE(csv.find(",\nRetransmit requests,3,\nDuplicate packets,2,\n\nPacket Type,Count,Size(min),Size(avg),"
                       "Size(max)\nChatPacket,1,64,64,64,\n\nTransmit Stats,host,\n\nPing,42"),
              std::string::npos);
    // The transmit section prints the 4 from AddRetransmitted under the label that carries the 3
    // from AddRetransmitRequests in the receive section, and it has no duplicates row.
    EXPECT_NE(csv.find(",\nRetransmit requests,4,\n\nPacket Type"), std::string::npos);
    // A single packet of 20 bytes makes the minimum, average and maximum equal.
    EXPECT_TRUE(csv.ends_with("\nHeartbeatPacket,1,20,20,20,\n\n"));
}

} // namespace
} // namespace GAME
