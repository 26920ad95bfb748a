// Two reliable links on the loopback, each over a socket the test may damage or capture, with an
// engine that makes packets from their type ids and a clock the test advances.
#pragma once

#include "Engine/Core/Engine.h"
#include "Engine/Network/ConnectionPackets.h"
#include "Engine/Network/NetworkConnection.h"
#include "Engine/Network/NetworkPacketCreator.h"
#include "Engine/Network/UdpSocket.h"
#include "Tests/Support/DamagingSocket.h"
#include "Tests/Support/ManualClock.h"
#include "Utility/Time/Clocks.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace GAME::Testing {

inline constexpr uint32_t kLoopback = 0x7F000001; // 127.0.0.1, host order

/// A packet of the given payload size that the link does not handle itself, so it reaches the
/// ready queue: the MTU test packet, whose payload is free filler.
inline std::unique_ptr<LinkMTUTestPacket> PayloadPacket(const std::vector<uint8_t>& payload) {
    auto packet = std::make_unique<LinkMTUTestPacket>();
    packet->Payload = payload;
    return packet;
}

/// The wire size of a payload packet: header, count, bytes.
inline constexpr uint32_t PayloadWireSize(uint32_t payload) {
    return PacketHeader::kSize + 4 + payload;
}

/// The header of a wire image.
inline PacketHeader HeaderOf(const std::vector<uint8_t>& datagram) {
    PacketHeader header;
    header.Parse(datagram.data(), datagram.size());
    return header;
}

class LinkFixture : public ::testing::Test {
protected:
    LinkFixture() {
        gEngine = &engine_;
        engine_.SetPacketCreator(&creator_);
        InitializeClocks();
    }
    ~LinkFixture() override { gEngine = nullptr; }

    /// A link bound to a free loopback port over the given socket (a plain one when none).
    static std::unique_ptr<NetworkConnection> MakeLink(std::unique_ptr<UdpSocket> socket = nullptr) {
        auto link =
            socket ? std::make_unique<NetworkConnection>(std::move(socket)) : std::make_unique<NetworkConnection>();
        EXPECT_TRUE(link->Bind(0, kLoopback));
        return link;
    }

    static uint16_t PortOf(NetworkConnection& link) { return static_cast<uint16_t>(link.GetSocket().QueryLocalPort()); }

    /// Points each link at the other.
    static void Join(NetworkConnection& a, NetworkConnection& b) {
        a.Connect(htonl(kLoopback), htons(PortOf(b)));
        b.Connect(htonl(kLoopback), htons(PortOf(a)));
    }

    /// Advances the clocks and runs both links' frames.
    void Step(NetworkConnection& a, NetworkConnection& b, int32_t ms) {
        clock_.Advance(ms);
        UpdateClocks();
        a.Update();
        b.Update();
    }

    /// The captured datagrams of a link whose socket captures.
    static DamagingSocket& SocketOf(NetworkConnection& link) { return static_cast<DamagingSocket&>(link.GetSocket()); }

    static std::vector<std::unique_ptr<NetPacket>> Drain(NetworkConnection& link) {
        std::vector<std::unique_ptr<NetPacket>> packets;
        while (auto packet = link.PopReceivedPacket()) {
            packets.push_back(std::move(packet));
        }
        return packets;
    }

    ManualClock clock_;
    Engine engine_;
    NetworkPacketCreator creator_;
};

} // namespace GAME::Testing
