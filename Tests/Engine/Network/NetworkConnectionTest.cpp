#include "Tests/Engine/Network/LinkFixture.h"

#include "Engine/Options/GameOptions.h"
#include "Tests/Support/LogCapture.h"
#include "Utility/Time/Timer.h"

#include <unistd.h>

#include <algorithm>
#include <optional>
#include <string>

namespace GAME {
namespace {

using Testing::DamagePlan;
using Testing::DamagingSocket;
using Testing::HeaderOf;
using Testing::kLoopback;
using Testing::PayloadPacket;
using Testing::PayloadWireSize;

std::vector<uint8_t> Bytes(size_t count, uint8_t seed) {
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i) {
        bytes[i] = static_cast<uint8_t>(seed + i * 7);
    }
    return bytes;
}

size_t CountOf(const Testing::LogCapture& log, std::string_view fragment) {
    const auto lines = log.Lines();
    return static_cast<size_t>(std::ranges::count_if(lines, [fragment](const Testing::LogCapture::Line& line) {
        return line.text.find(fragment) != std::string::npos;
    }));
}

std::unique_ptr<UdpSocket> Capturing() {
    DamagePlan plan;
    plan.capture = true;
    return std::make_unique<DamagingSocket>(plan);
}

using NetworkLinkTest = Testing::LinkFixture;

/// A sender whose datagrams the test hands over one by one, and a plain receiver.
class CapturedLinkTest : public Testing::LinkFixture {
protected:
    CapturedLinkTest() : sender_(MakeLink(Capturing())), receiver_(MakeLink(Capturing())) {
        Join(*sender_, *receiver_);
        // One packet to a datagram, so that the test can hand them over one by one.
        sender_->GetSocket().SetFlushThreshold(0);
        receiver_->GetSocket().SetFlushThreshold(0);
    }

    /// Sends payload packets and lets them reach the sender's captured list.
    void SendPayloads(int count, uint32_t size = 10) {
        for (int i = 0; i < count; ++i) {
            auto packet = PayloadPacket(Bytes(size, static_cast<uint8_t>(i)));
            ASSERT_GT(sender_->Send(*packet), 0u);
        }
        sender_->Update(); // the queue leaves into the capture
    }

    /// Hands the sender's captured datagram to the receiver and runs its frame.
    void Deliver(size_t index) {
        SocketOf(*sender_).Transmit(index);
        receiver_->Update();
        receiver_->GetSocket().Flush(); // what it answers leaves into its capture
    }

    std::vector<uint32_t> DrainSequence() {
        std::vector<uint32_t> numbers;
        for (auto& packet : Drain(*receiver_)) {
            numbers.push_back(packet->GetHeader().sequenceNumber);
        }
        return numbers;
    }

    /// The resend requests the receiver has sent, as (first, last).
    std::vector<std::pair<uint32_t, uint32_t>> Requests() {
        std::vector<std::pair<uint32_t, uint32_t>> requests;
        for (const auto& datagram : SocketOf(*receiver_).Captured()) {
            if (HeaderOf(datagram).packetType == ToId(PacketType::RequestResend)) {
                RequestResendPacket request;
                request.Read(datagram.data(), static_cast<int32_t>(datagram.size()));
                requests.emplace_back(request.FirstSequenceNumber, request.LastSequenceNumber);
            }
        }
        return requests;
    }

    /// Hands what a link has captured to its peer, the datagrams of the given type only when one
    /// is given, and forgets the capture.
    static void PassOn(NetworkConnection& from, std::optional<PacketType> only = std::nullopt) {
        DamagingSocket& socket = SocketOf(from);
        for (size_t i = 0; i < socket.Captured().size(); ++i) {
            if (!only || HeaderOf(socket.Captured()[i]).packetType == ToId(*only)) {
                socket.Transmit(i);
            }
        }
        socket.ClearCaptured();
    }

    /// The receiver measures a round trip of the given length: its heartbeat reaches the sender
    /// at once, and the answer comes back that much later. Both links' heartbeats are answered.
    void LearnRoundTrip(int32_t ms) {
        clock_.Advance(NetworkConnection::kHeartbeatIntervalMs);
        UpdateClocks();
        receiver_->Update();
        receiver_->GetSocket().Flush();
        PassOn(*receiver_);
        sender_->Update();
        clock_.Advance(ms);
        sender_->GetSocket().Flush();
        PassOn(*sender_);
        receiver_->Update();
        receiver_->GetSocket().Flush();
        PassOn(*receiver_); // its answer to the sender's own heartbeat
        sender_->Update();
        sender_->GetSocket().Flush();
        SocketOf(*sender_).ClearCaptured();
        Drain(*receiver_);
    }

    std::unique_ptr<NetworkConnection> sender_;
    std::unique_ptr<NetworkConnection> receiver_;
};

TEST_F(CapturedLinkTest, FirstPacketIsNumberedOneAndDeliveredAtOnce) {
    SendPayloads(1);
    ASSERT_EQ(SocketOf(*sender_).Captured().size(), 1u);
    EXPECT_EQ(HeaderOf(SocketOf(*sender_).Captured()[0]).sequenceNumber, 1u);
    Deliver(0);
    EXPECT_EQ(DrainSequence(), std::vector<uint32_t>{1});
    Deliver(0); // the same datagram again is a duplicate
    EXPECT_TRUE(DrainSequence().empty());
    EXPECT_TRUE(Requests().empty());
}

TEST_F(CapturedLinkTest, EarlyPacketsWaitForTheGapAndAreAskedFor) {
    SendPayloads(3);
    Deliver(0);
    Deliver(2);
    EXPECT_EQ(DrainSequence(), std::vector<uint32_t>{1});
    EXPECT_EQ(Requests(), (std::vector<std::pair<uint32_t, uint32_t>>{{1, 3}}));
    Deliver(1);
    EXPECT_EQ(DrainSequence(), (std::vector<uint32_t>{2, 3}));
    EXPECT_EQ(receiver_->GetReceiveStoreSize(), 0u);
}

TEST_F(CapturedLinkTest, ARequestCoversOnlyTheNewGapAboveTheStore) {
    // Last delivered 3, with 5 and 6 stored: 9 asks for 7 and 8; 4 asks for nothing.
    SendPayloads(9);
    for (size_t i : {0, 1, 2, 4, 5}) {
        Deliver(i);
    }
    SocketOf(*receiver_).ClearCaptured();
    Deliver(8);
    EXPECT_EQ(Requests(), (std::vector<std::pair<uint32_t, uint32_t>>{{6, 9}}));
    SocketOf(*receiver_).ClearCaptured();
    Deliver(3);
    EXPECT_TRUE(Requests().empty());
    EXPECT_EQ(DrainSequence(), (std::vector<uint32_t>{1, 2, 3, 4, 5, 6}));
}

TEST_F(CapturedLinkTest, AResendRequestResendsExactlyThePacketsBetweenItsEnds) {
    SendPayloads(8);
    for (size_t i : {0, 1, 2, 3, 6}) {
        Deliver(i);
    }
    ASSERT_EQ(Requests(), (std::vector<std::pair<uint32_t, uint32_t>>{{4, 7}}));
    SocketOf(*sender_).ClearCaptured();
    const auto& requests = SocketOf(*receiver_).Captured();
    for (size_t i = 0; i < requests.size(); ++i) {
        SocketOf(*receiver_).Transmit(i);
    }
    sender_->Update(); // reads the request, answers and resends
    sender_->Update(); // the answers leave
    std::vector<uint32_t> resent;
    bool acknowledged = false;
    for (const auto& datagram : SocketOf(*sender_).Captured()) {
        const PacketHeader header = HeaderOf(datagram);
        if (header.packetType == ToId(PacketType::LinkControlAck)) {
            acknowledged = true;
        } else if (!header.outOfBand) {
            resent.push_back(header.sequenceNumber);
        }
    }
    EXPECT_EQ(resent, (std::vector<uint32_t>{5, 6}));
    EXPECT_TRUE(acknowledged);
}

TEST_F(CapturedLinkTest, AnUnansweredResendRequestIsSentTwiceThenForgotten) {
    SendPayloads(3);
    Deliver(0);
    Deliver(2);
    ASSERT_EQ(receiver_->GetPendingControlCount(), 1u);
    for (int frame = 0; frame < 30; ++frame) {
        clock_.Advance(100);
        UpdateClocks();
        receiver_->Update();
    }
    EXPECT_EQ(Requests().size(), 2u);
    EXPECT_EQ(receiver_->GetPendingControlCount(), 0u);
}

TEST_F(CapturedLinkTest, AGapOnALinkThatHasMeasuredNoRoundTripIsAskedForAgainAfterFourSeconds) {
    SendPayloads(3);
    Deliver(0);
    Deliver(2);
    ASSERT_EQ(Requests().size(), 1u);
    // Frames at 1 s steps: the gap's timer starts on the first, and fires more than 4 s later.
    for (int frame = 0; frame < 7; ++frame) {
        clock_.Advance(1000);
        UpdateClocks();
        receiver_->Update();
    }
    const auto requests = Requests();
    ASSERT_GE(requests.size(), 3u); // the first, its one resend, the time-out's
    EXPECT_EQ(requests.back(), (std::pair<uint32_t, uint32_t>{1, 3}));
}

TEST_F(CapturedLinkTest, AGapWhoseResendWasLostIsAskedForAgainOnceTheAnswerIsOverdue) {
    // The request arrives and is acknowledged, but the packet it brings is lost: nothing else
    // asks for it again, and everything behind it waits. The receiver asks again a round trip
    // and a half and an allowance of 100 ms after the gap opened, within 250 ms and 4 s.
    const std::pair<int32_t, int32_t> cases[] = {{0, 250}, {200, 400}, {1000, 1600}, {3000, 4000}};
    for (const auto& [roundTrip, wait] : cases) {
        SCOPED_TRACE("round trip " + std::to_string(roundTrip) + " ms");
        sender_ = MakeLink(Capturing());
        receiver_ = MakeLink(Capturing());
        Join(*sender_, *receiver_);
        sender_->GetSocket().SetFlushThreshold(0);
        receiver_->GetSocket().SetFlushThreshold(0);
        LearnRoundTrip(roundTrip);
        ASSERT_EQ(receiver_->GetPing(), roundTrip);
        EXPECT_EQ(receiver_->GapTimeoutMs(), wait);
        // The sender's heartbeat and answer took its 1 and 2: the payloads are 3 to 5.
        SendPayloads(3);
        Deliver(0);
        Deliver(2);
        Drain(*receiver_);
        ASSERT_EQ(Requests(), (std::vector<std::pair<uint32_t, uint32_t>>{{3, 5}}));
        PassOn(*receiver_);
        sender_->Update(); // acknowledges and resends 4
        sender_->GetSocket().Flush();
        clock_.Advance(roundTrip); // the acknowledgement takes the same way back
        UpdateClocks();
        PassOn(*sender_, PacketType::LinkControlAck);
        receiver_->Update(); // the gap's timer starts
        receiver_->GetSocket().Flush();
        ASSERT_EQ(receiver_->GetPendingControlCount(), 0u) << "the request was acknowledged";
        ASSERT_TRUE(Requests().empty());

        int32_t askedAgainMs = -1;
        for (int32_t elapsed = 10; elapsed <= 5000 && askedAgainMs < 0; elapsed += 10) {
            clock_.Advance(10);
            UpdateClocks();
            receiver_->Update();
            receiver_->GetSocket().Flush();
            if (!Requests().empty()) {
                askedAgainMs = elapsed;
            }
        }
        EXPECT_GT(askedAgainMs, wait - 10);
        EXPECT_LE(askedAgainMs, wait + 10);
        ASSERT_EQ(Requests(), (std::vector<std::pair<uint32_t, uint32_t>>{{3, 5}}));
        PassOn(*receiver_, PacketType::RequestResend);
        sender_->Update();
        sender_->GetSocket().Flush();
        PassOn(*sender_);
        receiver_->Update();
        EXPECT_EQ(DrainSequence(), (std::vector<uint32_t>{4, 5}));
    }
}

TEST_F(CapturedLinkTest, AHeartbeatThatWaitedBehindAGapDoesNotStretchTheGapsWait) {
    LearnRoundTrip(200);
    LearnRoundTrip(3000);
    EXPECT_EQ(receiver_->GetPing(), 3000);
    EXPECT_EQ(receiver_->GapTimeoutMs(), 400);
}

TEST_F(CapturedLinkTest, AnAcknowledgedResendRequestTimesTheGapsWhenHeartbeatsWaitedBehindThem) {
    // The heartbeats took three seconds, having waited behind gaps; a resend request, out of band,
    // is acknowledged 200 ms after it was made. A request sent twice says nothing of the way.
    LearnRoundTrip(3000);
    ASSERT_EQ(receiver_->GapTimeoutMs(), NetworkConnection::kGapTimeoutMs);
    SendPayloads(3);
    Deliver(0);
    Deliver(2);
    ASSERT_EQ(Requests().size(), 1u);
    clock_.Advance(200);
    UpdateClocks();
    PassOn(*receiver_);
    sender_->Update();
    sender_->GetSocket().Flush();
    PassOn(*sender_, PacketType::LinkControlAck);
    receiver_->Update();
    ASSERT_EQ(receiver_->GetPendingControlCount(), 0u);
    EXPECT_EQ(receiver_->GapTimeoutMs(), 400);

    SendPayloads(3); // 6 to 8
    Deliver(0);
    Deliver(2);
    for (int frame = 0; frame < 9; ++frame) { // past the request's one resend
        clock_.Advance(100);
        UpdateClocks();
        receiver_->Update();
    }
    receiver_->GetSocket().Flush();
    PassOn(*receiver_, PacketType::RequestResend);
    sender_->Update();
    sender_->GetSocket().Flush();
    PassOn(*sender_, PacketType::LinkControlAck);
    receiver_->Update();
    EXPECT_EQ(receiver_->GapTimeoutMs(), 400) << "the answer to a request sent twice";
}

TEST_F(CapturedLinkTest, GapsAndRequestsTimeOutAcrossTheWrapOfTheClock) {
    // The clock reads 1.5 s short of 2^31 ms when the gap opens and wraps to negative readings
    // while it is open: the request's resend and the gap's time-out still come on time.
    clock_.Advance(int64_t{1} << 31);
    clock_.Advance(-1500);
    UpdateClocks();
    ASSERT_GT(SystemTimer::ReadClock(), 0);
    SendPayloads(3);
    Deliver(0);
    Deliver(2);
    ASSERT_EQ(Requests().size(), 1u);
    for (int frame = 0; frame < 20; ++frame) {
        clock_.Advance(100);
        UpdateClocks();
        receiver_->Update();
    }
    EXPECT_EQ(Requests().size(), 2u) << "resent once, then forgotten";
    EXPECT_EQ(receiver_->GetPendingControlCount(), 0u);
    for (int frame = 0; frame < 4; ++frame) {
        clock_.Advance(1000);
        UpdateClocks();
        receiver_->Update();
    }
    ASSERT_LT(SystemTimer::ReadClock(), 0) << "the clock has wrapped";
    const auto requests = Requests();
    ASSERT_GE(requests.size(), 3u);
    EXPECT_EQ(requests.back(), (std::pair<uint32_t, uint32_t>{1, 3}));
}

TEST_F(CapturedLinkTest, TheLastPacketOfABurstGoesAgainOnceTheLinkGoesQuiet) {
    // A burst of three whose last is lost: once the sender has been quiet a moment its last
    // packet goes again, and the receiver has it without asking.
    SendPayloads(3);
    Deliver(0);
    Deliver(1);
    SocketOf(*sender_).ClearCaptured();
    clock_.Advance(NetworkConnection::kTailQuietMs / 2);
    UpdateClocks();
    sender_->Update();
    sender_->Update();
    EXPECT_TRUE(SocketOf(*sender_).Captured().empty()) << "the burst may still go on";
    clock_.Advance(NetworkConnection::kTailQuietMs);
    UpdateClocks();
    sender_->Update();
    sender_->Update();
    ASSERT_EQ(SocketOf(*sender_).Captured().size(), 1u);
    EXPECT_EQ(HeaderOf(SocketOf(*sender_).Captured()[0]).sequenceNumber, 3u);
    Deliver(0);
    EXPECT_EQ(DrainSequence(), (std::vector<uint32_t>{1, 2, 3}));
    EXPECT_TRUE(Requests().empty());
    Deliver(0); // a copy of what arrived is a duplicate
    EXPECT_TRUE(DrainSequence().empty());
}

TEST_F(CapturedLinkTest, ABurstsLastPacketGoesAgainAFewTimesAtMostAndAStreamNever) {
    auto quietFrames = [this](int frames) {
        for (int frame = 0; frame < frames; ++frame) {
            clock_.Advance(100);
            UpdateClocks();
            sender_->Update();
        }
        sender_->GetSocket().Flush();
    };
    auto copiesOf = [this](uint32_t number) {
        return std::ranges::count_if(SocketOf(*sender_).Captured(), [number](const std::vector<uint8_t>& datagram) {
            return HeaderOf(datagram).sequenceNumber == number;
        });
    };
    // All of this lies within the first heartbeat interval. No round trip has been measured yet:
    // the second copy waits the longest time between copies.
    SendPayloads(2);
    quietFrames(NetworkConnection::kMostTailCopyWaitMs / 100);
    EXPECT_EQ(copiesOf(2), 2) << "one copy once the link went quiet";
    quietFrames(30 - NetworkConnection::kMostTailCopyWaitMs / 100);
    EXPECT_EQ(copiesOf(1), 1);
    EXPECT_EQ(copiesOf(2), 1 + NetworkConnection::kTailCopies);

    // Packets every 50 ms: the link never goes quiet for long enough.
    SocketOf(*sender_).ClearCaptured();
    for (int frame = 0; frame < 10; ++frame) {
        auto packet = PayloadPacket(Bytes(10, 0));
        ASSERT_GT(sender_->Send(*packet), 0u);
        clock_.Advance(50);
        UpdateClocks();
        sender_->Update();
    }
    sender_->GetSocket().Flush();
    EXPECT_EQ(SocketOf(*sender_).Captured().size(), 10u);
}

TEST_F(CapturedLinkTest, APacketAboveTheMtuTravelsInPiecesAndArrivesOnce) {
    ASSERT_EQ(sender_->GetMtu(), 1400u);
    // Exactly the MTU: whole. One byte more: two pieces of 1,372 and 29 bytes.
    SendPayloads(1, 1400 - PayloadWireSize(0));
    SendPayloads(1, 1401 - PayloadWireSize(0));
    const auto& sent = SocketOf(*sender_).Captured();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].size(), 1400u);
    EXPECT_EQ(HeaderOf(sent[0]).packetType, ToId(PacketType::LinkMTUTest));
    EXPECT_EQ(sent[1].size(), 1400u);
    EXPECT_EQ(sent[2].size(), 57u);
    for (size_t i : {1, 2}) {
        EXPECT_EQ(HeaderOf(sent[i]).packetType, ToId(PacketType::Fragment));
        EXPECT_EQ(HeaderOf(sent[i]).sequenceNumber, 2u);
    }
    Deliver(2); // the last piece first
    Deliver(0);
    EXPECT_EQ(DrainSequence(), std::vector<uint32_t>{1});
    Deliver(2); // a piece twice
    Deliver(1);
    auto packets = Drain(*receiver_);
    ASSERT_EQ(packets.size(), 1u);
    auto* whole = dynamic_cast<LinkMTUTestPacket*>(packets[0].get());
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->GetHeader().packetSize, 1401u);
    EXPECT_EQ(whole->Payload, Bytes(1401 - PayloadWireSize(0), 0));
    Deliver(1); // a piece of a packet already delivered starts nothing
    EXPECT_EQ(receiver_->GetFragmentSetCount(), 0u);
    EXPECT_TRUE(Drain(*receiver_).empty());
}

TEST(NetworkConnectionMtu, TheOptionIsClampedToWhatADatagramCarries) {
    const std::pair<int32_t, uint32_t> cases[] = {
        {50, 128}, {128, 128}, {1400, 1400}, {65507, 65507}, {65535, 65507}, {100000, 65507}, {-1, 65507},
    };
    for (const auto& [option, mtu] : cases) {
        EXPECT_EQ(NetworkConnection::ClampMtu(option), mtu) << option;
    }
}

TEST_F(CapturedLinkTest, HeartbeatResponsesAcknowledgeAndMeasureTheRoundTrip) {
    SendPayloads(9);
    for (size_t i = 0; i < 9; ++i) {
        Deliver(i);
    }
    EXPECT_EQ(sender_->GetSentStoreSize(), 9u);
    SocketOf(*sender_).ClearCaptured();
    clock_.Advance(NetworkConnection::kHeartbeatIntervalMs);
    UpdateClocks();
    sender_->Update();
    sender_->Update();
    // The heartbeat (10) reaches the receiver, whose answer comes back 30 ms later.
    for (size_t i = 0; i < SocketOf(*sender_).Captured().size(); ++i) {
        Deliver(i);
    }
    receiver_->Update();
    clock_.Advance(30);
    // The receiver's own heartbeat (its 1) and its answer (its 2) arrive; the sender answers
    // that heartbeat with its 11.
    for (size_t i = 0; i < SocketOf(*receiver_).Captured().size(); ++i) {
        SocketOf(*receiver_).Transmit(i);
    }
    sender_->Update();
    // The answer acknowledges 10, the last packet delivered: 1 to 10 go, the sender's 11 stays.
    EXPECT_EQ(sender_->GetSentStoreSize(), 1u);
    EXPECT_EQ(sender_->GetOldestUnacknowledged(), 11u);
    EXPECT_EQ(sender_->GetPing(), 30);
}

TEST_F(NetworkLinkTest, UnansweredHeartbeatsFillThePingHistory) {
    auto a = MakeLink(Capturing());
    auto b = MakeLink(Capturing());
    Join(*a, *b);
    for (int i = 0; i < 23; ++i) {
        Step(*a, *b, NetworkConnection::kHeartbeatIntervalMs);
    }
    EXPECT_FALSE(a->AllPingsAre(NetworkConnection::kNoPing));
    Step(*a, *b, NetworkConnection::kHeartbeatIntervalMs);
    EXPECT_TRUE(a->AllPingsAre(NetworkConnection::kNoPing));

    a->ResetPingHistory();
    EXPECT_FALSE(a->AllPingsAre(NetworkConnection::kNoPing));
    for (int i = 0; i < 6; ++i) {
        Step(*a, *b, NetworkConnection::kHeartbeatIntervalMs);
    }
    EXPECT_TRUE(a->AllPingsAre(NetworkConnection::kNoPing));
}

TEST_F(NetworkLinkTest, SendingNeedsABoundAndConnectedLink) {
    NetworkConnection link;
    auto packet = PayloadPacket(Bytes(4, 0));
    EXPECT_EQ(link.Send(*packet), 0u);
    ASSERT_TRUE(link.Bind(0, kLoopback));
    EXPECT_EQ(link.Send(*packet), 0u);
    link.Connect(htonl(kLoopback), htons(9));
    EXPECT_GT(link.Send(*packet), 0u);
    EXPECT_EQ(link.GetNextSequenceNumber(), 2u);
    // A packet too large for its size field is refused and uses no number, which would leave
    // the peer waiting for it.
    auto huge = PayloadPacket(Bytes(70000, 0));
    EXPECT_EQ(link.Send(*huge), 0u);
    EXPECT_EQ(link.GetNextSequenceNumber(), 2u);
    EXPECT_EQ(link.GetSentStoreSize(), 1u);
    ClientReadyPacket inBand;
    EXPECT_EQ(link.SendControl(inBand, true), 0u);
    EXPECT_EQ(link.GetPendingControlCount(), 0u);
    link.Disconnect();
    EXPECT_TRUE(link.IsBound());
    EXPECT_EQ(link.Send(*packet), 0u);
}

TEST_F(NetworkLinkTest, ALinkAroundAnExistingHandleKnowsItsPort) {
    UdpSocket bound;
    ASSERT_TRUE(bound.Bind(0, kLoopback));
    const int32_t port = bound.QueryLocalPort();
    const int handle = dup(bound.GetHandle());
    NetworkConnection link(handle, kLoopback);
    EXPECT_TRUE(link.IsBound());
    EXPECT_EQ(link.GetLocalPort(), port);
}

// --- Hostile input ---

TEST_F(CapturedLinkTest, ADatagramFromAnotherAddressIsDropped) {
    SendPayloads(1);
    // The very bytes the peer sent, tag and all, from a port that is not the peer's.
    UdpSocket stranger;
    ASSERT_TRUE(stranger.Bind(0, kLoopback));
    stranger.SetRemoteAddress(MakeSocketAddress(htonl(kLoopback), htons(PortOf(*receiver_))));
    const auto& datagram = SocketOf(*sender_).Captured()[0];
    stranger.Send(datagram.data(), static_cast<uint32_t>(datagram.size()), 1, false);
    receiver_->Update();
    EXPECT_TRUE(Drain(*receiver_).empty());
    EXPECT_EQ(receiver_->GetSocket().GetDroppedDatagrams(), 1u);
    Deliver(0);
    EXPECT_EQ(DrainSequence(), std::vector<uint32_t>{1});
}

TEST_F(CapturedLinkTest, OnlyTheLinksControlPacketsComeOutOfBand) {
    ChatPacket chat;
    chat.Message = L"out of band";
    chat.GetHeader().outOfBand = true;
    ASSERT_GT(sender_->Send(chat), 0u);
    sender_->Update();
    Deliver(0);
    EXPECT_TRUE(Drain(*receiver_).empty());
    EXPECT_EQ(receiver_->GetRejectedPackets(), 1u);
    EXPECT_EQ(receiver_->GetLastDelivered(), 0u);
}

TEST_F(CapturedLinkTest, APacketWithABadTagIsDropped) {
    SendPayloads(2);
    auto forged = SocketOf(*sender_).Captured()[0];
    forged.back() ^= 1;
    SocketOf(*sender_).TransmitBytes(forged);
    receiver_->Update();
    EXPECT_TRUE(Drain(*receiver_).empty());
    EXPECT_EQ(receiver_->GetRejectedPackets(), 1u);
    Deliver(0);
    EXPECT_EQ(DrainSequence(), std::vector<uint32_t>{1});
}

TEST_F(CapturedLinkTest, ImpossibleFragmentsAreDroppedBeforeTheyAreKept) {
    struct Case {
        const char* what;
        uint32_t count;
        uint32_t number;
        size_t payload;
    };
    const Case cases[] = {
        {"number not below count", 2, 2, 10},
        {"count zero", 0, 0, 10},
        {"count beyond any packet", LinkLimits::kMaxFragments + 1, 0, 10},
        {"empty piece", 2, 0, 0},
    };
    for (const Case& c : cases) {
        FragmentPacket fragment;
        fragment.FragmentCount = c.count;
        fragment.FragmentNumber = c.number;
        fragment.Payload = Bytes(c.payload, 1);
        ASSERT_GT(sender_->Send(fragment), 0u) << c.what;
    }
    sender_->Update();
    for (size_t i = 0; i < SocketOf(*sender_).Captured().size(); ++i) {
        Deliver(i);
    }
    EXPECT_EQ(receiver_->GetFragmentSetCount(), 0u);
    EXPECT_EQ(receiver_->GetRejectedPackets(), std::size(cases));
}

/// Pieces that no honest sender makes but the peer could: each is sent by a fresh link on the
/// sender's port (so from the peer's address, with the same first key and numbered 1), with an
/// MTU that lets even a large piece travel whole.
class ForgedPieceTest : public CapturedLinkTest {
protected:
    void Forge(uint32_t count, uint32_t number, const std::vector<uint8_t>& payload) {
        if (port_ == 0) {
            port_ = PortOf(*sender_);
            sender_->Disconnect();
        }
        engine_.GetOptions().SetInt(OptionInt::kNetworkMtu, 65507);
        NetworkConnection forger;
        ASSERT_TRUE(forger.Bind(port_, kLoopback));
        forger.Connect(htonl(kLoopback), htons(PortOf(*receiver_)));
        FragmentPacket piece;
        piece.FragmentCount = count;
        piece.FragmentNumber = number;
        piece.Payload = payload;
        ASSERT_GT(forger.Send(piece), 0u);
        forger.GetSocket().Flush();
        receiver_->Update();
    }

    uint16_t port_ = 0;
};

TEST_F(ForgedPieceTest, PiecesThatDisagreeOnTheirCountEndNothingButThemselves) {
    Forge(3, 0, Bytes(100, 0));
    EXPECT_EQ(receiver_->GetFragmentSetCount(), 1u);
    Forge(2, 1, Bytes(100, 0));
    EXPECT_EQ(receiver_->GetFragmentSetCount(), 1u);
    EXPECT_EQ(receiver_->GetRejectedPackets(), 1u);
}

TEST_F(ForgedPieceTest, PiecesLargerTogetherThanAnyPacketEndTheirSet) {
    Forge(3, 0, Bytes(40000, 0));
    EXPECT_EQ(receiver_->GetFragmentSetCount(), 1u);
    Forge(3, 1, Bytes(40000, 0));
    EXPECT_EQ(receiver_->GetFragmentSetCount(), 0u);
    EXPECT_TRUE(Drain(*receiver_).empty());
}

TEST_F(ForgedPieceTest, APieceHoldingAPieceIsNoPacket) {
    // A whole "packet" of 48 bytes that is itself a fragment, cut into two pieces.
    FragmentPacket inner;
    inner.GetHeader().sequenceNumber = 1;
    inner.FragmentCount = 1;
    inner.FragmentNumber = 0;
    inner.Payload = Bytes(20, 0);
    const uint32_t size = inner.Write();
    ASSERT_EQ(size, 48u);
    const std::vector<uint8_t> image(inner.GetBuffer(), inner.GetBuffer() + size);
    Forge(2, 0, std::vector<uint8_t>(image.begin(), image.begin() + 24));
    Forge(2, 1, std::vector<uint8_t>(image.begin() + 24, image.end()));
    EXPECT_EQ(receiver_->GetFragmentSetCount(), 0u);
    EXPECT_TRUE(Drain(*receiver_).empty());
}

TEST_F(CapturedLinkTest, UnfinishedFragmentSetsAreBoundedAndExpire) {
    // Many packets of which only the first piece arrives.
    const int packets = static_cast<int>(LinkLimits::kFragmentSets) + 50;
    for (int i = 0; i < packets; ++i) {
        auto packet = PayloadPacket(Bytes(2000, static_cast<uint8_t>(i)));
        ASSERT_GT(sender_->Send(*packet), 0u);
    }
    sender_->Update();
    const auto& sent = SocketOf(*sender_).Captured();
    // Packet 1 arrives whole so that the rest are early; every other packet only in part.
    Deliver(0);
    Deliver(1);
    for (size_t i = 2; i < sent.size(); i += 2) {
        Deliver(i);
    }
    EXPECT_EQ(receiver_->GetLastDelivered(), 1u);
    EXPECT_EQ(receiver_->GetFragmentSetCount(), LinkLimits::kFragmentSets);
    clock_.Advance(LinkLimits::kFragmentSetTimeoutMs + 1);
    receiver_->Update();
    EXPECT_EQ(receiver_->GetFragmentSetCount(), 0u);
}

TEST_F(CapturedLinkTest, PacketsTooFarAheadAreNotStored) {
    const uint32_t count = LinkLimits::kReceiveWindow + 2;
    for (uint32_t i = 0; i < count; ++i) {
        auto packet = PayloadPacket(Bytes(1, 0));
        sender_->Send(*packet);
    }
    sender_->Update();
    const auto& sent = SocketOf(*sender_).Captured();
    ASSERT_EQ(sent.size(), count);
    Deliver(count - 1); // window + 2, with nothing delivered yet
    EXPECT_EQ(receiver_->GetReceiveStoreSize(), 0u);
    Deliver(count - 2); // window + 1
    EXPECT_EQ(receiver_->GetReceiveStoreSize(), 0u);
    Deliver(count - 3); // exactly the window
    EXPECT_EQ(receiver_->GetReceiveStoreSize(), 1u);
}

TEST_F(CapturedLinkTest, KeysAreAddedAndTheNewestKept) {
    EXPECT_EQ(sender_->GetKeyCount(), 1u);
    const std::vector<uint8_t> key = Bytes(20, 9);
    sender_->AddKey(key);
    // The sender signs with its newest key, which the receiver does not have yet: one failure,
    // reported once however many keys were tried.
    receiver_->AddKey(Bytes(16, 3));
    Testing::LogCapture log;
    SendPayloads(1);
    Deliver(0);
    EXPECT_TRUE(Drain(*receiver_).empty());
    EXPECT_EQ(CountOf(log, "Packet Authentication Failure."), 1u);
    EXPECT_EQ(CountOf(log, "Received Data: "), 1u);
    // With the key last of three, the packet is accepted and nothing is reported for the other two.
    receiver_->AddKey(key);
    log.Clear();
    Deliver(0);
    EXPECT_EQ(DrainSequence(), std::vector<uint32_t>{1});
    EXPECT_EQ(log.Count(LogLevel::Error), 0u) << log.ErrorLines();
    receiver_->KeepNewestKey();
    EXPECT_EQ(receiver_->GetKeyCount(), 1u);
    SendPayloads(1);
    Deliver(1);
    EXPECT_EQ(DrainSequence(), std::vector<uint32_t>{2});
}

TEST(LinkSettings, ThePassPhraseIsASettingBothEndsShare) {
    EXPECT_EQ(std::string(LinkSettings::kDefaultPassPhrase).size(), 10u);
    EXPECT_EQ(LinkSettings::Current().passPhrase, LinkSettings::kDefaultPassPhrase);
}

} // namespace
} // namespace GAME
