// Two links exchange payload packets of 1 to 8,000 bytes in both directions while the network
// loses, doubles, reorders and delays their datagrams. Every packet must arrive once, in order
// and byte for byte, and what each link holds must stay within its limits.
//
// Each side offers 200 packets a second, more than the worst plans carry, so the links run full;
// OSKA_LINK_RATE sets another rate. The count is short for CI; OSKA_LINK_PACKETS sets another
// (the full run: 100000, half in each direction). Each run prints its figures: the delivery delay
// percentiles (from the send to the receiver's taking it) and the most each store held.
#include "Tests/Engine/Network/LinkFixture.h"
#include "Tests/Support/NetworkNamespace.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace GAME {
namespace {

using Testing::DamagePlan;
using Testing::DamagingSocket;
using Testing::PayloadPacket;

constexpr int32_t kStepMs = 10;
/// Packets a sender may have on the way before it waits for the peer to take them.
constexpr uint32_t kInFlight = 2048;
constexpr uint32_t kLargestPayload = 8000;

/// Packets each side offers a second.
uint32_t SendRate() {
    if (const char* value = std::getenv("OSKA_LINK_RATE")) {
        return static_cast<uint32_t>(std::clamp(std::strtol(value, nullptr, 10), 1L, 10000L));
    }
    return 200;
}

uint32_t PacketCount() {
    if (const char* value = std::getenv("OSKA_LINK_PACKETS")) {
        return static_cast<uint32_t>(std::max(2L, std::strtol(value, nullptr, 10)));
    }
    return 2000;
}

/// The payload of the index-th packet of a direction: its size and bytes follow from the index
/// alone, so the receiver can rebuild what it must get.
std::vector<uint8_t> PayloadOf(uint32_t direction, uint32_t index, uint32_t largest = kLargestPayload) {
    uint64_t state = (uint64_t{direction} << 32 | index) * 0x9E3779B97F4A7C15ull + 1;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    std::vector<uint8_t> bytes(1 + next() % largest);
    for (uint8_t& byte : bytes) {
        byte = static_cast<uint8_t>(next());
    }
    return bytes;
}

struct StoreHighs {
    size_t sent = 0;
    size_t received = 0;
    size_t receivedBytes = 0;
    size_t fragmentSets = 0;
    size_t pendingControl = 0;

    void Take(const NetworkConnection& link) {
        sent = std::max(sent, link.GetSentStoreSize());
        received = std::max(received, link.GetReceiveStoreSize());
        receivedBytes = std::max(receivedBytes, link.GetReceiveStoreBytes());
        fragmentSets = std::max(fragmentSets, link.GetFragmentSetCount());
        pendingControl = std::max(pendingControl, link.GetPendingControlCount());
    }
};

/// One direction of the exchange.
struct Stream {
    uint32_t direction = 0;
    uint32_t sent = 0;
    uint32_t delivered = 0;
    std::vector<int64_t> sentAt;
    std::vector<int64_t> delays;
    bool intact = true;
};

class LinkExchange : public Testing::LinkFixture {
protected:
    /// Runs the exchange over the two links; answers false when it did not finish in time.
    bool Exchange(NetworkConnection& a, NetworkConnection& b, uint32_t total, int64_t limitMs) {
        Stream streams[2];
        streams[0].direction = 0;
        streams[1].direction = 1;
        const uint32_t each = total / 2;
        for (Stream& stream : streams) {
            stream.sentAt.resize(each);
        }
        NetworkConnection* links[2] = {&a, &b};
        const int64_t start = MonotonicMilliseconds();
        const uint32_t rate = rate_ != 0 ? rate_ : SendRate();
        uint64_t step = 0;
        while (streams[0].delivered < each || streams[1].delivered < each) {
            if (MonotonicMilliseconds() - start > limitMs) {
                break;
            }
            // Sends due by the end of this step at the offered rate.
            ++step;
            const uint64_t due = step * kStepMs * rate / 1000;
            for (int side = 0; side < 2; ++side) {
                Stream& out = streams[side];
                while (out.sent < due && out.sent < each && out.sent - out.delivered < kInFlight) {
                    auto packet = PayloadPacket(PayloadOf(out.direction, out.sent, largest_));
                    links[side]->Send(*packet);
                    out.sentAt[out.sent] = MonotonicMilliseconds();
                    ++out.sent;
                }
            }
            Step(a, b, kStepMs);
            for (int side = 0; side < 2; ++side) {
                Stream& in = streams[1 - side];
                while (auto packet = links[side]->PopReceivedPacket()) {
                    auto* payload = dynamic_cast<LinkMTUTestPacket*>(packet.get());
                    if (payload == nullptr || in.delivered >= each ||
                        payload->Payload != PayloadOf(in.direction, in.delivered, largest_)) {
                        in.intact = false;
                        ADD_FAILURE() << "direction " << in.direction << ": packet " << in.delivered
                                      << " arrived wrong, out of order or twice";
                        return false;
                    }
                    in.delays.push_back(MonotonicMilliseconds() - in.sentAt[in.delivered]);
                    ++in.delivered;
                }
                highs_[side].Take(*links[side]);
            }
        }
        simulatedMs_ = MonotonicMilliseconds() - start;
        delays_.clear();
        for (const Stream& stream : streams) {
            EXPECT_EQ(stream.delivered, each) << "direction " << stream.direction;
            delays_.insert(delays_.end(), stream.delays.begin(), stream.delays.end());
        }
        std::sort(delays_.begin(), delays_.end());
        return streams[0].delivered == each && streams[1].delivered == each;
    }

    int64_t Percentile(double share) const {
        if (delays_.empty()) {
            return 0;
        }
        return delays_[std::min(delays_.size() - 1, static_cast<size_t>(share * static_cast<double>(delays_.size())))];
    }

    /// Every store within the link's own limits; prints what they held at most.
    void CheckAndReport(const char* name) {
        for (const StoreHighs& high : highs_) {
            EXPECT_LE(high.received, LinkLimits::kReceiveWindow);
            EXPECT_LE(high.receivedBytes, LinkLimits::kReceiveStoreBytes);
            EXPECT_LE(high.fragmentSets, LinkLimits::kFragmentSets);
        }
        std::printf("[ figures  ] %s: %zu packets in %.1f s simulated; delay p50 %lld ms, p99 %lld ms, max %lld ms; "
                    "most held: sent %zu/%zu, early %zu/%zu (%zu/%zu bytes), piece sets %zu/%zu, control %zu/%zu\n",
                    name, delays_.size(), static_cast<double>(simulatedMs_) / 1000.0,
                    static_cast<long long>(Percentile(0.5)), static_cast<long long>(Percentile(0.99)),
                    static_cast<long long>(delays_.empty() ? 0 : delays_.back()), highs_[0].sent, highs_[1].sent,
                    highs_[0].received, highs_[1].received, highs_[0].receivedBytes, highs_[1].receivedBytes,
                    highs_[0].fragmentSets, highs_[1].fragmentSets, highs_[0].pendingControl, highs_[1].pendingControl);
    }

    /// Runs the exchange over two links whose sockets damage as the plan says, each with a seed
    /// of its own, and answers the links.
    std::array<std::unique_ptr<NetworkConnection>, 2> RunDamaged(const char* name, DamagePlan plan,
                                                                 int64_t msPerPacket = 100) {
        DamagePlan other = plan;
        other.seed = plan.seed * 7919 + 13;
        std::array<std::unique_ptr<NetworkConnection>, 2> links{MakeLink(std::make_unique<DamagingSocket>(plan)),
                                                                MakeLink(std::make_unique<DamagingSocket>(other))};
        Join(*links[0], *links[1]);
        const uint32_t total = PacketCount();
        // Far more simulated time than the worst plan needs; the loop ends by itself either way.
        EXPECT_TRUE(Exchange(*links[0], *links[1], total, 2000LL * 1000 + int64_t{total} * msPerPacket));
        CheckAndReport(name);
        return links;
    }

    /// Packets each side offers a second; 0 for the rate of SendRate.
    uint32_t rate_ = 0;
    /// The largest payload a packet carries.
    uint32_t largest_ = kLargestPayload;
    StoreHighs highs_[2];
    std::vector<int64_t> delays_;
    int64_t simulatedMs_ = 0;
};

TEST_F(LinkExchange, FivePercentLossAtFiftyMilliseconds) {
    DamagePlan plan;
    plan.loss = 0.05;
    plan.delayMs = 50;
    plan.seed = 11;
    RunDamaged("5% loss, 50 ms", plan);
}

TEST_F(LinkExchange, TenPercentLossAtTwoHundredMillisecondsWithDoublesAndReordering) {
    DamagePlan plan;
    plan.loss = 0.10;
    plan.delayMs = 200;
    plan.duplicate = 0.05;
    plan.reorder = 0.05;
    plan.reorderSpreadMs = 100;
    plan.seed = 23;
    RunDamaged("10% loss, 200 ms, 5% doubled and reordered", plan);
}

TEST_F(LinkExchange, QuarterLossAtOneSecondWithQuarterDoubles) {
    DamagePlan plan;
    plan.loss = 0.25;
    plan.delayMs = 1000;
    plan.duplicate = 0.25;
    plan.seed = 37;
    RunDamaged("25% loss, 1 s, 25% doubled", plan);
}

// A game's changes come a few a second, each alone after a quiet moment, and each must show on the
// other machine within about a round trip more: a lost one shows only when a later packet comes.
// Four packets a second each way of up to 300 bytes over a tenth lost and 100 ms each way (a
// 200 ms round trip).
TEST_F(LinkExchange, SparseChangesUnderTenPercentLossArriveWithinAboutARoundTripMore) {
    DamagePlan plan;
    plan.loss = 0.10;
    plan.delayMs = 100;
    plan.seed = 41;
    rate_ = 4;
    largest_ = 300;
    RunDamaged("4 a second, 10% loss, 100 ms", plan, 300);
    std::printf("[ figures  ] delay p90 %lld ms, p95 %lld ms, p98 %lld ms\n", static_cast<long long>(Percentile(0.90)),
                static_cast<long long>(Percentile(0.95)), static_cast<long long>(Percentile(0.98)));
    // A lost change goes again once the link has been quiet for a moment, and so arrives about a
    // tenth of a second late. When its copy is lost too, the next change shows the gap and a
    // round trip fills it; a request lost on the way goes again 800 ms later. When the request or
    // the packets it brings are lost, the gap is asked for again once the answer is overdue, a
    // round trip and a half and an allowance after the gap opened, and each such try may fail
    // too: the slowest of the run needs a few tries, not a wait of seconds.
    constexpr int64_t kOneWayMs = 100;
    constexpr int64_t kSteps = 3 * kStepMs;
    constexpr int64_t kCopied = kOneWayMs + NetworkConnection::kTailQuietMs + kSteps;
    constexpr int64_t kAskedFor = kOneWayMs + 250 + 2 * kOneWayMs + kSteps;
    constexpr int64_t kAskedAgain = 3 * kOneWayMs + NetworkConnection::kTailCopyAllowanceMs + 2 * kOneWayMs + kSteps;
    EXPECT_LE(Percentile(0.90), kCopied) << "the 90th percentile";
    EXPECT_LE(Percentile(0.98), kAskedFor + NetworkConnection::kControlResendIntervalMs) << "the 98th percentile";
    EXPECT_LE(delays_.empty() ? 0 : delays_.back(), kAskedFor + 3 * kAskedAgain) << "the slowest";
}

// Heavier traffic over the same link: twenty packets a second each way of up to 8,000 bytes, most
// of them in several pieces, so that about a quarter lack a piece and every later packet waits for
// its resend. Heartbeats and their answers wait behind those gaps too and measure seconds for the
// round trip; the gaps are timed by the resend requests' acknowledgements, which never wait, so a
// lost resend is asked for again within about a round trip.
TEST_F(LinkExchange, HeavyChangesUnderTenPercentLossWaitForTheirGapsAboutARoundTrip) {
    DamagePlan plan;
    plan.loss = 0.10;
    plan.delayMs = 100;
    plan.seed = 43;
    rate_ = 20;
    largest_ = kLargestPayload;
    const auto links = RunDamaged("20 a second up to 8,000 bytes, 10% loss, 100 ms", plan);
    for (const auto& link : links) {
        EXPECT_LE(link->GapTimeoutMs(), 3 * 100 + 100 + 3 * kStepMs) << "a round trip and a half and an allowance";
    }
    EXPECT_LE(Percentile(0.50), 1000) << "the median";
    EXPECT_LE(delays_.empty() ? 0 : delays_.back(), 4000) << "the slowest";
}

// --- Loss in the kernel ---

constexpr const char* kInNamespace = "OSKA_LINK_IN_NAMESPACE";

TEST_F(LinkExchange, TenPercentLossInTheKernel) {
    // Outside: a network namespace of our own, in which nftables drops a tenth of the datagrams
    // to the link ports on its loopback; this test then runs again inside it.
    const Testing::NamespaceRun run = Testing::RunInOwnNetworkNamespace(
        kInNamespace,
        "ip link set lo up && nft add table inet damage && "
        "nft add chain inet damage out '{ type filter hook output priority 0; }' && "
        "nft add rule inet damage out udp dport 49152-65535 numgen random mod 100 lt 10 drop",
        "nftables cannot drop packets in the namespace");
    if (!run.skipReason.empty()) {
        GTEST_SKIP() << run.skipReason;
    }
    if (!run.inside) {
        EXPECT_EQ(run.exitCode, 0) << "the run inside the namespace failed";
        return;
    }
    // Inside the namespace: plain sockets on the ports the rule damages.
    auto a = std::make_unique<NetworkConnection>();
    auto b = std::make_unique<NetworkConnection>();
    ASSERT_TRUE(a->Bind(49152, Testing::kLoopback));
    ASSERT_TRUE(b->Bind(49153, Testing::kLoopback));
    Join(*a, *b);
    const uint32_t total = PacketCount();
    EXPECT_TRUE(Exchange(*a, *b, total, 2000LL * 1000 + int64_t{total} * 100));
    CheckAndReport("10% loss in the kernel");
    // Early packets were held, so something was lost on the way.
    EXPECT_GT(highs_[0].received + highs_[1].received, 0u) << "nothing was lost: the kernel's rule did not apply";
}

} // namespace
} // namespace GAME
