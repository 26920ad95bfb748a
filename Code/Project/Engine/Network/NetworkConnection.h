// One reliable link between this machine and one peer over UDP. In-band packets arrive complete,
// once and in the order they were sent: each is numbered, kept until the peer acknowledges it
// (heartbeat responses carry the acknowledgement), asked for again when a later packet shows a
// gap, held back while the gap before it is open, and cut into fragments when it is larger than
// the MTU. Heartbeats measure the round trip. Resend requests and their acknowledgements travel
// out of band with a numbering and a small resend scheme of their own; no other packet type is
// taken out of band, and datagrams from any address but the peer's are dropped.
//
// Every packet carries an 8-byte tag computed from its wire image and one of the link's keys;
// the first key is the digest of a pass phrase (LinkSettings), the connect handshake adds more.
//
// The link owns its socket and everything it stores; a packet taken with PopReceivedPacket is the
// caller's. Packets given to Send and SendControl stay the caller's (the link keeps byte copies).
// Main thread only. "Now" is the real-time clock (SystemTimer::ReadClock); the heartbeat interval
// runs on the frame clock.
#pragma once

#include "Engine/Network/ByteCounts.h"
#include "Engine/Network/NetworkLinkStats.h"
#include "Engine/Network/RefusalLog.h"
#include "Utility/Time/Timer.h"

#include <netinet/in.h>

#include <array>
#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace GAME {

class NetPacket;
class SettingsTable;
class UdpSocket;

/// Values of the link that are settings rather than rules. The pass phrase is where the link's
/// first key comes from; both ends must use the same one.
struct LinkSettings {
    static constexpr const char* kDefaultPassPhrase = "Oskavarden";
    /// The configuration key that overrides the default.
    static constexpr const char* kPassPhraseKey = "networkPassPhrase";

    std::string passPhrase = kDefaultPassPhrase;

    /// Takes the pass phrase from the game's configuration table; a missing or empty value keeps
    /// the current one.
    void Read(const SettingsTable& table);

    /// The settings new links are made with.
    static LinkSettings& Current();
};

/// Limits that keep what a peer can make a link hold in memory bounded.
namespace LinkLimits {
/// Early packets are kept only this far above the last one delivered.
inline constexpr uint32_t kReceiveWindow = 8192;
/// Bytes the early packets may take together.
inline constexpr size_t kReceiveStoreBytes = 32u << 20;
/// Fragmented packets being joined at one time.
inline constexpr size_t kFragmentSets = 256;
/// An unfinished fragmented packet is given up after this long without a new piece.
inline constexpr int32_t kFragmentSetTimeoutMs = 30000;
/// Pieces a packet of at most 65,535 bytes can have at the smallest MTU.
inline constexpr uint32_t kMaxFragments = (65535 + (128 - 28) - 1) / (128 - 28);
} // namespace LinkLimits

/// A sent packet kept as bytes: the whole image, or the images of its fragments.
struct StoredPacket {
    std::vector<uint8_t> bytes;
    std::vector<std::vector<uint8_t>> fragments;
    uint32_t sequenceNumber = 0;
    int32_t lastSendMs = 0;
    int32_t resendCount = 0;
};

class FragmentPacket;

/// The pieces of one fragmented packet received so far.
struct FragmentSet {
    uint32_t sequenceNumber = 0;
    uint32_t expected = 0;
    std::vector<std::unique_ptr<FragmentPacket>> fragments;
    size_t payloadBytes = 0;
    int32_t lastPieceMs = 0;
};

class NetworkConnection {
public:
    static constexpr uint32_t kMinMtu = 128;
    /// A packet must fit one datagram.
    static constexpr uint32_t kMaxMtu = 65507;
    static constexpr int32_t kHeartbeatIntervalMs = 5000;
    /// The longest a gap waits before it is asked for again, and how long it waits while the
    /// link has measured no round trip (GapTimeoutMs).
    static constexpr int32_t kGapTimeoutMs = 4000;
    static constexpr int32_t kControlResendIntervalMs = 800;
    static constexpr int32_t kControlResendLimit = 1;
    static constexpr uint32_t kPingHistoryLength = 24;
    static constexpr uint32_t kShortPingHistoryLength = 6;
    static constexpr int32_t kNoPing = 9999;
    /// A burst of in-band packets counts as ended once the link has sent nothing for this long.
    static constexpr int32_t kTailQuietMs = 100;
    /// Copies of a burst's last packet sent at most while the peer has not acknowledged it.
    static constexpr int32_t kTailCopies = 2;
    /// What a round trip and a half gets on top before the next copy, and the least and most
    /// time between copies.
    static constexpr int32_t kTailCopyAllowanceMs = 100;
    static constexpr int32_t kLeastTailCopyWaitMs = 250;
    static constexpr int32_t kMostTailCopyWaitMs = 2000;
    /// The least time a gap waits before it is asked for again.
    static constexpr int32_t kLeastGapTimeoutMs = 250;
    /// Answered heartbeats and resend requests whose shortest round trip times the gaps.
    static constexpr size_t kGapRoundTrips = 6;

    /// Opens a new OS socket; unbound and not connected.
    NetworkConnection();
    /// Around a socket handle that already exists: reads its local port and counts as bound. The
    /// address is in host byte order, as Bind takes it.
    NetworkConnection(int32_t handle, uint32_t localAddress);
    /// Over a given socket (one that damages or records datagrams, for tests and fuzzing).
    explicit NetworkConnection(std::unique_ptr<UdpSocket> socket);
    virtual ~NetworkConnection();
    NetworkConnection(const NetworkConnection&) = delete;
    NetworkConnection& operator=(const NetworkConnection&) = delete;

    /// Binds the socket to a local port and IPv4 address (host byte order, 0 = any).
    bool Bind(uint32_t port, uint32_t address);
    /// Points the link at the peer (address and port in network byte order) and takes datagrams
    /// from that address and port only; what waited for the peer's port (AwaitPeerPort) leaves
    /// now, in order. Always true.
    bool Connect(uint32_t address, uint16_t port);
    /// Until the next Connect, also takes datagrams from the other ports of the peer's address:
    /// for a link whose peer's port is learnt from what the peer sends over it. Meanwhile the
    /// in-band packets given to Send are numbered and kept but leave only once Connect names the
    /// port: until the peer speaks over the link it may not yet hold the key they are signed with,
    /// and would refuse them as forged.
    void AwaitPeerPort();
    /// Whether in-band packets wait for the peer's port (AwaitPeerPort).
    bool IsHoldingInBand() const { return holdingInBand_; }
    /// Closes the socket; the link stays bound. Always true.
    bool Disconnect();

    bool IsConnected() const { return connected_; }
    bool IsBound() const { return bound_; }
    int32_t GetLocalPort() const { return localPort_; }
    /// The address the link was bound to, in host byte order.
    uint32_t GetLocalAddress() const { return localAddress_; }
    const sockaddr_in& GetRemoteAddress() const;
    UdpSocket& GetSocket() { return *socket_; }
    /// What the link's socket sent and received, resends, acknowledgements and heartbeats included.
    ByteCounts GetByteCounts() const;

    /// Sends one packet, in band or out of band by its header; answers the bytes the socket
    /// accepted (for a fragmented packet, for its last fragment), 0 when refused; while in-band
    /// packets wait for the peer's port, the bytes kept.
    uint32_t Send(NetPacket& packet);
    /// Sends an out-of-band control packet; with keep it is resent until acknowledged, within
    /// the resend limit. Answers the bytes accepted, 0 when refused or dropped.
    uint32_t SendControl(NetPacket& packet, bool keep);
    /// Once per frame: queued datagrams leave, heartbeats, gap time-outs, receive, in-order
    /// delivery, control resends.
    void Update();
    /// The oldest delivered packet, or none.
    std::unique_ptr<NetPacket> PopReceivedPacket();

    /// The newest answered round trip in ms; kNoPing when none.
    int32_t GetPing() const;
    /// Shortens the ping history to six entries and adds one 0.
    void ResetPingHistory();
    /// True when every entry equals the value (and when there is none).
    bool AllPingsAre(int32_t value) const;

    /// Appends a key of the first 16 bytes given (fewer when fewer are given).
    void AddKey(std::span<const uint8_t> bytes);
    /// Fills the tag of a wire image (16 bytes or more) with the newest key, as this link sends.
    void Sign(std::span<uint8_t> image) const;
    /// Keeps only the newest key.
    void KeepNewestKey();
    size_t GetKeyCount() const { return keys_.size(); }

    void SetStatsEnabled(bool on) { statistics_ = on; }
    void LogLinkStats(const std::string& linkName) const;
    void AppendLinkStatsCsv(const std::string& linkName, std::string& text) const;
    const NetworkLinkStats& GetLinkStats() const { return linkStats_; }

    /// How long a gap may stay open after its packets were asked for before they are asked for
    /// again. Once a heartbeat has been answered it is the time an answer takes: a round trip and
    /// a half with an allowance for the frames on both sides, within 250 ms and the gap time-out
    /// of 4 s; until then the time-out itself. A request that arrived while the packets it
    /// brought were lost is not answered again by itself, and every packet behind the gap waits
    /// with it: a wait of seconds would hold all later traffic that long. The round trip is the
    /// shortest of the last few answered heartbeats and acknowledged resend requests, since a
    /// heartbeat or its answer that waited behind a gap itself measures the wait rather than the
    /// way; a request and its acknowledgement travel out of band and never wait.
    int32_t GapTimeoutMs() const;

    uint32_t GetMtu() const { return mtu_; }
    /// The MTU the option value gives: within 128 to 65,507, the upper limit taken on the value
    /// as unsigned (so a negative value gives the largest).
    static uint32_t ClampMtu(int32_t optionValue);

    // What the link holds, for the layers above and for tests that check it stays bounded.
    size_t GetSentStoreSize() const { return sentStore_.size(); }
    size_t GetReceiveStoreSize() const { return receiveStore_.size(); }
    size_t GetReceiveStoreBytes() const { return receiveStoreBytes_; }
    size_t GetFragmentSetCount() const { return fragmentSets_.size(); }
    size_t GetReadyQueueSize() const { return readyQueue_.size(); }
    size_t GetPendingControlCount() const { return pendingControl_.size(); }
    uint32_t GetLastDelivered() const { return lastDelivered_; }
    uint32_t GetNextSequenceNumber() const { return nextSequenceNumber_; }
    /// The number of the oldest in-band packet the peer has not acknowledged; the next number
    /// when it has acknowledged all.
    uint32_t GetOldestUnacknowledged() const {
        return sentStore_.empty() ? nextSequenceNumber_ : sentStore_.front().sequenceNumber;
    }
    /// Packets refused on receipt: bad tag, out of band of a forbidden type, impossible fragment,
    /// or beyond what the stores may hold.
    uint32_t GetRejectedPackets() const { return rejectedPackets_; }

private:
    struct ReceiveEntry {
        std::unique_ptr<NetPacket> packet;
        int32_t gapStartMs = 0;
    };

    void Initialize();
    uint32_t SendFragmented(NetPacket& packet, std::span<const uint8_t> image);
    /// Hands a kept packet to the socket again: its whole copy, or each piece in order.
    void Transmit(StoredPacket& stored);
    void CheckGapTimeouts();
    /// Sends the last in-band packet of a burst again once the link has gone quiet, and once
    /// more a while later while the peer has not acknowledged it. The peer learns of a gap only
    /// from a later packet, so a lost last packet would otherwise wait for the next burst or the
    /// next heartbeat; a copy that arrives fills the gap itself or shows the gaps before it, and
    /// one the peer already has is a duplicate it drops. Copies take no new sequence number, so
    /// a lost copy holds nothing back.
    void CopyTail();
    int32_t TailCopyWaitMs() const;
    /// A round trip and a half plus an allowance, within the bounds; a round trip below zero
    /// (the stamps are the peer's word) counts as none.
    static int32_t WaitAfterRoundTrip(int32_t roundTripMs, int32_t least, int32_t most);
    void SendHeartbeat();
    std::unique_ptr<NetPacket> ReassembleFragment(std::unique_ptr<NetPacket> packet);
    std::unique_ptr<NetPacket> RebuildFragmentedPacket(FragmentSet& set);
    void ExpireFragmentSets(int32_t now);
    std::unique_ptr<NetPacket> AcceptPacket(std::unique_ptr<NetPacket> packet, bool fromCheckedPieces);
    void ProcessPacket(std::unique_ptr<NetPacket> packet);
    /// Checks the tag at offset in the received bytes, taken as zero, against every key.
    /// Whether a key of the list signed the packet; when none did, the tag it carried is kept
    /// for RefuseUnauthenticated.
    bool Authenticate(NetPacket& packet, uint32_t offset, uint32_t length);
    /// Counts a refused packet; true when its line is to be written (see RefusalLog).
    bool Refuse();
    /// Counts a packet no key signed and, at most once a second, says so.
    void RefuseUnauthenticated(const NetPacket& packet);
    void RequestResend(uint32_t first, uint32_t last);
    void DeliverInOrder();
    void ResendControlPackets();
    void ResendPackets(uint32_t first, uint32_t last);
    void AddPing(int32_t ms);
    /// Keeps a round trip that times the gaps (GapTimeoutMs): the newest few are kept.
    void AddGapRoundTrip(int32_t ms);
    uint32_t CurrentHostId() const;
    uintptr_t Identity() const { return reinterpret_cast<uintptr_t>(this); }

    std::unique_ptr<UdpSocket> socket_;
    int32_t localPort_ = -1;
    uint32_t localAddress_ = 0;
    bool bound_ = false;
    bool connected_ = false;
    bool holdingInBand_ = false;
    std::deque<std::unique_ptr<NetPacket>> readyQueue_;
    bool traceLogging_ = false;
    bool resendLogging_ = true;
    bool statistics_ = false;
    int32_t testDropPercentage_ = 0;
    uint32_t nextSequenceNumber_ = 1;
    std::list<StoredPacket> sentStore_;
    uint32_t lastDelivered_ = 0;
    std::map<uint32_t, ReceiveEntry> receiveStore_;
    size_t receiveStoreBytes_ = 0;
    int32_t gapTimeoutMs_ = kGapTimeoutMs;
    uint32_t mtu_ = 1400;
    std::list<FragmentSet> fragmentSets_;
    std::list<StoredPacket> pendingControl_;
    int32_t controlResendIntervalMs_ = kControlResendIntervalMs;
    uint32_t nextControlNumber_ = 0;
    int32_t controlResendLimit_ = kControlResendLimit;
    std::vector<std::vector<uint8_t>> keys_;
    std::deque<int32_t> pingHistory_;
    uint32_t pingHistoryLength_ = kPingHistoryLength;
    SystemTimer heartbeatTimer_;
    int32_t heartbeatIntervalMs_ = kHeartbeatIntervalMs;
    /// The round trips of the last answered heartbeats and resend requests, newest first
    /// (GapTimeoutMs).
    std::deque<int32_t> gapRoundTrips_;
    /// The number of the newest in-band packet other than a heartbeat or its answer (0 before the
    /// first), the highest number the peer's answers acknowledged, when that packet or its last
    /// copy went out, and how many copies of it went.
    uint32_t tailSequence_ = 0;
    uint32_t acknowledged_ = 0;
    int32_t lastTailSendMs_ = 0;
    int32_t tailCopies_ = 0;
    NetworkLinkStats linkStats_;
    uint32_t rejectedPackets_ = 0;
    RefusalLog refusals_{"packets"};
    std::array<uint8_t, 8> failedTag_{};
    /// Room for the keyed digest, kept between packets.
    mutable std::vector<uint8_t> scratch_;
};

} // namespace GAME
