/*
 * Exercises UdpSocket over real loopback sockets: what its send queue accepts, how queued packets
 * are grouped into datagrams, and how received datagrams are split back into packets. Most tests
 * share a fixture whose sender is already aimed at its receiver, and use packet images built by
 * one helper. Some steps go past the class and call recv or sendto on the raw handles, to see or
 * shape single datagrams. Address comparison and reopening a closed socket are tested without the
 * fixture.
 */
#include "Tests/Engine/Network/LinkFixture.h"
#include "Tests/Support/LogCapture.h"

namespace GAME {
namespace {

using Testing::kLoopback;
using Testing::LogCapture;

/// A bound socket pointed at another bound socket on the loopback.
class UdpSocketTest : public Testing::LinkFixture {
protected:
    // Port 0 lets the system pick a free port, so the receiver has to be bound before its port can
    // be queried for the sender's remote address. The checks are EXPECT because gtest's ASSERT
    // macros return from the function, which a constructor does not allow.
    UdpSocketTest() {
        EXPECT_TRUE(sender_.Bind(0, kLoopback));
        EXPECT_TRUE(receiver_.Bind(0, kLoopback));
        sender_.SetRemoteAddress(
            MakeSocketAddress(htonl(kLoopback), htons(static_cast<uint16_t>(receiver_.QueryLocalPort()))));
    }

    /// The wire image of a payload packet.
    static std::vector<uint8_t> Image(size_t payload) {
        auto packet = Testing::PayloadPacket(std::vector<uint8_t>(payload, 0x5A));
        // Write() fills the buffer and returns the image's length, so it comes before GetBuffer().
        // The bytes are copied out because the packet ends with this function. An image is 20
        // bytes longer than its payload: 10 gives 30, 1376 gives 1396.
        const uint32_t size = packet->Write();
        return std::vector<uint8_t>(packet->GetBuffer(), packet->GetBuffer() + size);
    }

    UdpSocket sender_;
    UdpSocket receiver_;
};

TEST_F(UdpSocketTest, TheQueueHoldsAtMostSixtyFourKilobytes) {
    LogCapture log;
    sender_.SetFlushThreshold(UINT32_MAX); // never flushed on the way
    const std::vector<uint8_t> bytes(Socket::SEND_QUEUE_SIZE, 0);
    EXPECT_EQ(sender_.Send(bytes.data(), Socket::SEND_QUEUE_SIZE, 0, true), Socket::SEND_QUEUE_SIZE);
    // The queue is now exactly full, so one more byte is refused whole: Send returns 0 and the
    // queued count stays as it was.
    EXPECT_EQ(sender_.Send(bytes.data(), 1, 0, true), 0u);
    EXPECT_TRUE(log.Contains("UdpSocket::Send() - send buffer was full."));
    EXPECT_EQ(sender_.GetQueuedBytes(), Socket::SEND_QUEUE_SIZE);
    sender_.Close(); // what was queued is dropped with the socket's traffic
    EXPECT_EQ(sender_.GetQueuedBytes(), 0u);
}

TEST_F(UdpSocketTest, AnImmediateSendLargerThanTheQueueIsRefused) {
    LogCapture log;
    const std::vector<uint8_t> bytes(Socket::SEND_QUEUE_SIZE + 1, 0);
    EXPECT_EQ(sender_.Send(bytes.data(), Socket::SEND_QUEUE_SIZE + 1, 1, true), 0u);
    EXPECT_TRUE(log.Contains("UdpSocket::Send() - tried to send more than SEND_QUEUE_SIZE."));
    // The message just checked contains SEND_QUEUE_SIZE itself, so without clearing the log the
    // check for its absence below would fail.
    log.Clear();
    // 65,536 bytes pass the queue's limit but not what one datagram can carry.
    EXPECT_EQ(sender_.Send(bytes.data(), Socket::SEND_QUEUE_SIZE, 0, false), 0u);
    EXPECT_FALSE(log.Contains("SEND_QUEUE_SIZE"));
    EXPECT_EQ(sender_.Send(bytes.data(), kMaxDatagramPayload, 0, false), kMaxDatagramPayload);
}

TEST_F(UdpSocketTest, PacketsQueuedTogetherLeaveAsOneDatagramAndArriveApart) {
    // The images take 30 and 320 bytes. Their sum of 350 stays under 1400, so both wait in the
    // queue until Pump().
    sender_.SetFlushThreshold(1400);
    sender_.Flush(); // nothing queued: nothing leaves
    EXPECT_EQ(receiver_.Receive(), nullptr);

    const auto first = Image(10);
    const auto second = Image(300);
    sender_.Send(first.data(), static_cast<uint32_t>(first.size()), 0, true);
    sender_.Send(second.data(), static_cast<uint32_t>(second.size()), 0, true);
    EXPECT_EQ(sender_.GetQueuedBytes(), first.size() + second.size());
    EXPECT_EQ(receiver_.Receive(), nullptr); // nothing left yet
    sender_.Pump();

    // One datagram of both images.
    uint8_t datagram[2048];
    // MSG_PEEK leaves the datagram in the kernel's buffer, so the Receive() calls below still get
    // it. The length of 350 proves that both images travelled together.
    const ssize_t got = recv(receiver_.GetHandle(), datagram, sizeof(datagram), MSG_PEEK);
    EXPECT_EQ(got, static_cast<ssize_t>(first.size() + second.size()));
    auto a = receiver_.Receive();
    auto b = receiver_.Receive();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->GetHeader().packetSize, first.size());
    EXPECT_EQ(b->GetHeader().packetSize, second.size());
    EXPECT_EQ(receiver_.Receive(), nullptr);
    EXPECT_EQ(ntohs(receiver_.GetLastSource().sin_port), sender_.QueryLocalPort());
}

TEST_F(UdpSocketTest, WithoutAThresholdEachPacketHasItsOwnDatagram) {
    const auto image = Image(10);
    sender_.Send(image.data(), static_cast<uint32_t>(image.size()), 0, true);
    sender_.Send(image.data(), static_cast<uint32_t>(image.size()), 0, true); // the first leaves
    uint8_t datagram[2048];
    // A length of 30, not 60, shows that the second packet was not joined to the first.
    EXPECT_EQ(recv(receiver_.GetHandle(), datagram, sizeof(datagram), MSG_PEEK), static_cast<ssize_t>(image.size()));
}

TEST_F(UdpSocketTest, DatagramsThatHoldNoWholePacketYieldNothingPastTheDamage) {
    const auto whole = Image(8);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        uint32_t packets;
    };
    // The image is 28 bytes long and its header says so, but only 27 are left here.
    std::vector<uint8_t> cutShort(whole.begin(), whole.end() - 1);
    std::vector<uint8_t> sizeTooSmall = whole;
    // The first two bytes hold the packet size, low byte first. This turns 28 into 8, less than
    // the header alone takes.
    sizeTooSmall[0] = 8;
    sizeTooSmall[1] = 0;
    std::vector<uint8_t> unknownType = whole;
    unknownType[2] = 200;
    std::vector<uint8_t> fieldsTooLong = whole;
    fieldsTooLong[16] = 0xFF; // the payload count says more bytes than the image holds
    std::vector<uint8_t> thenGarbage = whole;
    thenGarbage.insert(thenGarbage.end(), {1, 2, 3, 4, 5});
    std::vector<uint8_t> twiceThenCut = whole;
    twiceThenCut.insert(twiceThenCut.end(), whole.begin(), whole.end());
    // The third copy has its full header, which announces 28 bytes where only 20 remain. The two
    // packets before it still count.
    twiceThenCut.insert(twiceThenCut.end(), whole.begin(), whole.begin() + 20);
    const Case cases[] = {
        {"empty", {}, 0},
        {"shorter than a header", std::vector<uint8_t>(whole.begin(), whole.begin() + 15), 0},
        {"cut short", cutShort, 0},
        {"size below the header's", sizeTooSmall, 0},
        {"unknown type", unknownType, 0},
        {"fields longer than the image", fieldsTooLong, 0},
        {"whole, then garbage", thenGarbage, 1},
        {"two whole, then a cut one", twiceThenCut, 2},
    };
    const sockaddr_in source = MakeSocketAddress(htonl(kLoopback), htons(1));
    for (const Case& c : cases) {
        EXPECT_EQ(receiver_.ParseDatagram(c.bytes, source), c.packets) << c.what;
        // Parsed packets wait in the receiver until they are taken, so each case empties it before
        // the next.
        while (receiver_.Receive() != nullptr) {
        }
    }
}

TEST_F(UdpSocketTest, ABurstOfFullDatagramsWaitsWholeForTheNextRead) {
    // A link's resends can arrive in one go: a thousand datagrams of about the MTU before the
    // receiver reads once. The kernel's default buffer keeps fewer than a hundred of them.
    constexpr int kBurst = 1000;
    const auto image = Image(1376);
    ASSERT_EQ(image.size(), 1396u);
    const sockaddr_in to =
        MakeSocketAddress(htonl(kLoopback), htons(static_cast<uint16_t>(receiver_.QueryLocalPort())));
    for (int i = 0; i < kBurst; ++i) {
        // Sent straight through the handle, each image is a datagram of its own, with no queue or
        // threshold involved. A UDP send can succeed although the receiver's full buffer drops the
        // datagram, so only the count of arrivals below reveals a loss. The burst needs room for
        // 1000 times 1396 bytes, about 1.4 MB.
        ASSERT_EQ(::sendto(sender_.GetHandle(), image.data(), image.size(), 0, reinterpret_cast<const sockaddr*>(&to),
                           sizeof(to)),
                  static_cast<ssize_t>(image.size()));
    }
    int arrived = 0;
    while (receiver_.Receive() != nullptr) {
        ++arrived;
    }
    EXPECT_EQ(arrived, kBurst);
}

TEST(SocketAddresses, CompareAddressAndPort) {
    const sockaddr_in a = MakeSocketAddress(htonl(kLoopback), htons(49152));
    EXPECT_TRUE(SameSocketAddress(a, MakeSocketAddress(htonl(kLoopback), htons(49152))));
    EXPECT_FALSE(SameSocketAddress(a, MakeSocketAddress(htonl(kLoopback), htons(49153))));
    EXPECT_FALSE(SameSocketAddress(a, MakeSocketAddress(htonl(kLoopback + 1), htons(49152))));
    EXPECT_EQ(SocketAddressText(a), "127.0.0.1:49152");
}

TEST(UdpSocketLifetime, AClosedSocketBindsAgain) {
    UdpSocket socket;
    ASSERT_TRUE(socket.Bind(0, kLoopback));
    socket.Close();
    EXPECT_EQ(socket.GetHandle(), -1);
    EXPECT_TRUE(socket.Bind(0, kLoopback));
    EXPECT_GE(socket.GetHandle(), 0);
    EXPECT_FALSE(socket.HasError());
}

} // namespace
} // namespace GAME
