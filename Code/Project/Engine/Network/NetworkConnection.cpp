/*
 * Turns a UDP socket into a signed link to one peer that hands over in-band packets in order. Send
 * numbers and signs each such packet and keeps its bytes until a heartbeat response acknowledges
 * them; packets above the MTU travel as fragments under one number. Received packets go through
 * ReassembleFragment, AcceptPacket and ProcessPacket to the ready queue, or wait in receiveStore_
 * while an earlier number is missing. Resend requests and their acknowledgements travel out of
 * band with numbers of their own. Update must run regularly once the link is bound and connected,
 * because receiving, heartbeats and gap checks happen only there.
 */
#include "Engine/Network/NetworkConnection.h"

#include "Engine/Core/TheEngine.h"
#include "Engine/Network/ConnectionManager.h"
#include "Engine/Network/ConnectionPackets.h"
#include "Engine/Network/NetPacket.h"
#include "Engine/Network/PacketTypes.h"
#include "Engine/Network/UdpSocket.h"
#include "Engine/Options/GameOptions.h"
#include "Engine/Options/SettingsTable.h"
#include "Utility/Hash/MD5.h"
#include "Utility/Log.h"
#include "Utility/Random/CRandom.h"
#include "Utility/UniqueCast.h"

#include <algorithm>
#include <cstring>

namespace GAME {

namespace {

// The tag takes bytes 8 to 15 of each signed image, fragments included. Signing and checking both
// rely on this place.
constexpr uint32_t kTagOffset = 8;
constexpr uint32_t kTagLength = 8;
/// Packets taken from the socket in one update at most, so that a flood cannot hold up a frame.
constexpr int kReceivesPerUpdate = 4096;
// Caps both the payload of one fragment and the sum of the payloads joined into one packet.
constexpr uint32_t kMaxPacketBytes = 65535;

int32_t Now() {
    return SystemTimer::ReadClock();
}

/// Milliseconds from an earlier reading of the clock to a later one, taken in unsigned arithmetic
/// so that it also holds across the wrap of the clock after 2^31 ms. A reading a moment later than
/// the "later" one (a gap's start nudged off zero) gives a small negative count.
int32_t Elapsed(int32_t earlier, int32_t later) {
    // An earlier reading of 2147483647 and a later one of -2147483648 give 1, where a signed
    // subtraction would overflow.
    return static_cast<int32_t>(static_cast<uint32_t>(later) - static_cast<uint32_t>(earlier));
}

/// Whether more than the given milliseconds lie between two readings of the clock.
bool Exceeds(int32_t earlier, int32_t later, int32_t limitMs) {
    // The limit itself does not count as exceeded, and a small negative count stays below any
    // positive limit.
    return Elapsed(earlier, later) > limitMs;
}

std::string TypeText(const NetPacket& packet) {
    return std::string(GetPacketTypeText(packet.GetHeader().packetType));
}

/// The tag of a wire image, taken with its tag field as zero: the first 8 bytes of the keyed
/// digest MD5((K ^ opad) | MD5((K ^ ipad) | image)), so that nobody without the key can forge it.
std::array<uint8_t, kTagLength> ComputeTag(std::span<const uint8_t> key, std::span<const uint8_t> image,
                                           std::vector<uint8_t>& scratch) {
    // MD5 works on blocks of 64 bytes. The keys of this link have at most 16, so the rest of the
    // padded block stays zero.
    constexpr size_t kBlock = 64;
    std::array<uint8_t, kBlock> padded{};
    std::copy_n(key.begin(), std::min(key.size(), kBlock), padded.begin());

    // The caller's buffer is reused from call to call, which saves an allocation per packet once
    // it has grown. Its old contents are overwritten in full.
    scratch.resize(kBlock + image.size());
    for (size_t i = 0; i < kBlock; ++i) {
        scratch[i] = padded[i] ^ 0x36;
    }
    if (!image.empty()) {
        std::memcpy(scratch.data() + kBlock, image.data(), image.size());
    }
    // The zeroing touches only the copy in scratch. A receiver can therefore pass the image with
    // its tag still in place and get the same digest as the sender.
    if (image.size() >= kTagOffset + kTagLength) {
        std::fill_n(scratch.begin() + kBlock + kTagOffset, kTagLength, uint8_t{0});
    }
    uint8_t inner[16];
    ComputeMD5(scratch.data(), scratch.size(), inner);

    uint8_t outerInput[kBlock + 16];
    for (size_t i = 0; i < kBlock; ++i) {
        outerInput[i] = padded[i] ^ 0x5C;
    }
    std::memcpy(outerInput + kBlock, inner, 16);
    uint8_t outer[16];
    ComputeMD5(outerInput, sizeof(outerInput), outer);

    std::array<uint8_t, kTagLength> tag{};
    std::copy_n(outer, kTagLength, tag.begin());
    return tag;
}

} // namespace

void LinkSettings::Read(const SettingsTable& table) {
    std::string phrase;
    // A missing or empty entry leaves the earlier phrase standing. Links derive their first key
    // from the phrase when they are constructed, so a change reaches only links made afterwards.
    if (table.GetString(kPassPhraseKey, phrase) && !phrase.empty()) {
        passPhrase = std::move(phrase);
    }
}

// One instance serves the whole process, and access to it is not locked.
LinkSettings& LinkSettings::Current() {
    static LinkSettings settings;
    return settings;
}

// --- Construction ---

NetworkConnection::NetworkConnection() : socket_(std::make_unique<UdpSocket>()) {
    Initialize();
}

// Takes over a handle that is already bound, which is why the port is asked of the socket and the
// link counts as bound without a call to Bind.
NetworkConnection::NetworkConnection(int32_t handle, uint32_t localAddress)
    : socket_(std::make_unique<UdpSocket>(handle)) {
    Initialize();
    if (!socket_->Accept()) {
        Log(LogLevel::Error, "NetworkConnection socket accept error.");
    }
    localPort_ = socket_->QueryLocalPort();
    localAddress_ = localAddress;
    bound_ = true;
}

// The socket must not be null, since Initialize uses it at once. Unlike the constructor with a
// handle, this one does not mark the link as bound; that is left to Bind.
NetworkConnection::NetworkConnection(std::unique_ptr<UdpSocket> socket) : socket_(std::move(socket)) {
    Initialize();
}

NetworkConnection::~NetworkConnection() {
    if (socket_ != nullptr) {
        socket_->Close();
    }
}

void NetworkConnection::Initialize() {
    // A client manager also makes a fresh link as it disconnects in its destructor, when the engine
    // that owns it may already have handed back its place as the process's engine.
    const int32_t option =
        gEngine != nullptr ? gEngine->GetOptions().GetInt(OptionInt::kNetworkMtu) : static_cast<int32_t>(mtu_);
    mtu_ = ClampMtu(option);
    // Packets of one frame share a datagram up to the MTU; a larger one travels alone.
    socket_->SetFlushThreshold(mtu_);
    heartbeatTimer_.Reset();
    // The history starts full of zeros, and GetPing passes over kNoPing entries, so the ping reads
    // 0 rather than kNoPing until the first answer arrives.
    pingHistory_.assign(kPingHistoryLength, 0);

    // The 16-byte MD5 of the phrase becomes the first key, so two ends with the same phrase can
    // check each other's packets before any further key is added.
    const std::string& phrase = LinkSettings::Current().passPhrase;
    std::vector<uint8_t> key(16);
    ComputeMD5(phrase.data(), phrase.size(), key.data());
    keys_.push_back(std::move(key));

    traceLogging_ = false;
    resendLogging_ = true;
    testDropPercentage_ = 0;
    statistics_ = false;
}

uint32_t NetworkConnection::ClampMtu(int32_t optionValue) {
    // The cast sends negative options to the upper bound: -1 becomes 4294967295 and yields
    // kMaxMtu, while 0 yields kMinMtu.
    const auto asUnsigned = static_cast<uint32_t>(optionValue);
    if (asUnsigned > kMaxMtu) {
        return kMaxMtu;
    }
    return std::max(asUnsigned, kMinMtu);
}

// The link counts as bound only after both socket calls succeed; Send and SendControl drop
// everything before that.
bool NetworkConnection::Bind(uint32_t port, uint32_t address) {
    if (!socket_->Bind(port, address)) {
        Log(LogLevel::Error, "NetworkConnection socket bind error.");
        return false;
    }
    if (!socket_->Accept()) {
        Log(LogLevel::Error, "NetworkConnection socket accept error.");
        return false;
    }
    localPort_ = static_cast<int32_t>(port);
    localAddress_ = address;
    bound_ = true;
    return true;
}

// Nothing is exchanged with the peer here: the call only fixes its address and opens the way for
// sending. It may run a second time, after AwaitPeerPort, once the real port is known.
bool NetworkConnection::Connect(uint32_t address, uint16_t port) {
    socket_->SetRemoteAddress(MakeSocketAddress(address, port));
    socket_->SetPeerOnly(true);
    socket_->SetAnyPeerPort(false);
    connected_ = true;
    // Packets sent while the port was unknown were numbered and stored but not transmitted. They
    // go out now in the order of their numbers, and the tail timer restarts so that CopyTail does
    // not repeat the last one at once.
    if (holdingInBand_) {
        holdingInBand_ = false;
        for (StoredPacket& stored : sentStore_) {
            Transmit(stored);
        }
        lastTailSendMs_ = Now();
    }
    return true;
}

// From here until the next Connect, in-band packets are only stored. Out-of-band packets still go
// to the socket. Send also requires connected_, so a Connect must come before this call for
// packets to be stored at all.
void NetworkConnection::AwaitPeerPort() {
    socket_->SetAnyPeerPort(true);
    holdingInBand_ = true;
}

// Sends the bytes as they were first signed, under the same number, so the peer can recognise a
// copy as a duplicate. A fragmented packet is repeated with all its pieces. Counting the resend is
// left to the caller.
void NetworkConnection::Transmit(StoredPacket& stored) {
    if (stored.fragments.empty()) {
        socket_->Send(stored.bytes.data(), static_cast<uint32_t>(stored.bytes.size()), 0, true);
    } else {
        for (const auto& piece : stored.fragments) {
            socket_->Send(piece.data(), static_cast<uint32_t>(piece.size()), 0, true);
        }
    }
    stored.lastSendMs = Now();
}

// The stores and the ready queue are not cleared, so packets already delivered can still be
// fetched with PopReceivedPacket.
bool NetworkConnection::Disconnect() {
    socket_->Close();
    connected_ = false;
    return true;
}

const sockaddr_in& NetworkConnection::GetRemoteAddress() const {
    return socket_->GetRemoteAddress();
}

// --- Sending ---

void NetworkConnection::Sign(std::span<uint8_t> image) const {
    // An image shorter than a header has no complete tag field to fill and is left unchanged.
    if (keys_.empty() || image.size() < PacketHeader::kSize) {
        return;
    }
    std::fill_n(image.begin() + kTagOffset, kTagLength, uint8_t{0});
    // The newest key signs. The peer tries its whole list, so it accepts the packet as soon as it
    // holds that key too.
    const auto tag = ComputeTag(keys_.back(), image, scratch_);
    std::copy(tag.begin(), tag.end(), image.begin() + kTagOffset);
}

// Returns the count the socket accepted. While packets are held back it returns the size as if
// sent, and for a fragmented packet it returns the count of the last piece alone. An in-band
// packet stays stored even when the socket accepts nothing, so 0 does not always mean that it is
// lost.
uint32_t NetworkConnection::Send(NetPacket& packet) {
    if (!bound_ || !connected_) {
        Log(LogLevel::Detail, "Attempt to send packet on a connection that is unbound or unconnected");
        return 0;
    }
    PacketHeader& header = packet.GetHeader();
    // Out-of-band packets get no number from this method and are not stored, so nothing repeats
    // them after a loss.
    if (header.outOfBand) {
        const uint32_t size = packet.Write();
        if (size == 0 || packet.GetBuffer() == nullptr) {
            return 0;
        }
        std::vector<uint8_t> image(packet.GetBuffer(), packet.GetBuffer() + size);
        Sign(image);
        if (statistics_) {
            linkStats_.RecordTransmitted(packet);
        }
        return socket_->Send(image.data(), size, 0, true);
    }

    // The number must be in the header before Write, because the written image is what gets
    // signed, stored and resent.
    header.sequenceNumber = nextSequenceNumber_++;
    const uint32_t size = packet.Write();
    if (size == 0 || packet.GetBuffer() == nullptr) {
        // A packet that cannot be written must not leave a hole in the numbering: the peer would
        // wait for it for ever.
        --nextSequenceNumber_;
        return 0;
    }
    std::vector<uint8_t> image(packet.GetBuffer(), packet.GetBuffer() + size);

    uint32_t accepted = 0;
    // A packet of exactly mtu_ bytes still travels whole.
    if (size > mtu_) {
        // Each piece carries its own tag, which covers the whole packet's bytes inside it.
        accepted = SendFragmented(packet, image);
    } else {
        Sign(image);
        StoredPacket stored;
        stored.bytes = image;
        stored.sequenceNumber = header.sequenceNumber;
        stored.lastSendMs = Now();
        // Numbers are given out in rising order and appended here, so sentStore_ stays sorted.
        // ResendPackets and the handling of acknowledgements both depend on that.
        sentStore_.push_back(std::move(stored));
        accepted = holdingInBand_ ? size : socket_->Send(image.data(), size, 0, true);
    }
    // The tail is the last packet that CopyTail may have to repeat. Heartbeats are left out
    // because the next one follows by itself, and its higher number shows the peer what was lost
    // before it. Each new tail starts again with no copies made.
    if (header.packetType != ToId(PacketType::Heartbeat) && header.packetType != ToId(PacketType::HeartbeatResponse)) {
        tailSequence_ = header.sequenceNumber;
        lastTailSendMs_ = Now();
        tailCopies_ = 0;
    }
    if (statistics_) {
        linkStats_.RecordTransmitted(packet);
    }
    return accepted;
}

uint32_t NetworkConnection::SendFragmented(NetPacket& packet, std::span<const uint8_t> image) {
    const uint32_t payload = mtu_ - FragmentPacket::GetOverhead();
    const auto size = static_cast<uint32_t>(image.size());
    // Rounds up. With a payload of 1000 bytes, an image of 3000 gives 3 pieces and one of 3001
    // gives 4, the last holding a single byte.
    const uint32_t count = (size + payload - 1) / payload;

    FragmentPacket fragment;
    fragment.SetHostId(packet.GetHeader().hostId);
    // All pieces bear the number of the whole packet, so together they fill one place in the
    // order, and one resend request for that number brings all of them back.
    fragment.GetHeader().sequenceNumber = packet.GetHeader().sequenceNumber;
    fragment.FragmentCount = count;

    StoredPacket stored;
    stored.sequenceNumber = packet.GetHeader().sequenceNumber;
    stored.lastSendMs = Now();
    stored.fragments.reserve(count);
    uint32_t accepted = 0;
    for (uint32_t number = 0; number < count; ++number) {
        const uint32_t start = number * payload;
        const uint32_t length = std::min(payload, size - start);
        fragment.FragmentNumber = number;
        // Write is called afresh for each piece, with only the piece number and payload changed;
        // the header fields set above stay the same throughout.
        fragment.Payload.assign(image.begin() + start, image.begin() + start + length);
        const uint32_t written = fragment.Write();
        std::vector<uint8_t> piece(fragment.GetBuffer(), fragment.GetBuffer() + written);
        Sign(piece);
        accepted = holdingInBand_ ? written : socket_->Send(piece.data(), written, 0, true);
        stored.fragments.push_back(std::move(piece));
    }
    sentStore_.push_back(std::move(stored));
    Log(LogLevel::Detail, "Packet (%s) exceeds MTU of %d.  Fragmenting into %d fragments.", TypeText(packet), mtu_,
        count);
    return accepted;
}

// Sends one of the link's own out-of-band packets. With keep set, a copy waits in pendingControl_
// until its acknowledgement arrives or the resends run out.
uint32_t NetworkConnection::SendControl(NetPacket& packet, bool keep) {
    if (!bound_ || !connected_) {
        Log(LogLevel::Detail, "Attempt to send packet on a connection that is unbound or unconnected");
        return 0;
    }
    if (!packet.GetHeader().outOfBand) {
        Log(LogLevel::Error, "Attempt to send a non-out of band packet on a control link.  Packet dropped");
        return 0;
    }
    // Control packets count separately, so losing one leaves no gap in the in-band numbers. For
    // the same reason the number need not be taken back when Write fails: the receiver does not
    // look for gaps among control numbers.
    packet.GetHeader().sequenceNumber = nextControlNumber_++;
    const uint32_t size = packet.Write();
    if (size == 0 || packet.GetBuffer() == nullptr) {
        return 0;
    }
    std::vector<uint8_t> image(packet.GetBuffer(), packet.GetBuffer() + size);
    Sign(image);
    if (keep) {
        StoredPacket stored;
        stored.bytes = image;
        stored.sequenceNumber = packet.GetHeader().sequenceNumber;
        stored.lastSendMs = Now();
        pendingControl_.push_back(std::move(stored));
    }
    if (statistics_) {
        linkStats_.RecordTransmitted(packet);
    }
    // The copy was stored above, so a kept packet dropped here is still resent later, as after a
    // real loss.
    if (testDropPercentage_ > 0) {
        // Scales the random value to start at 1: a raw 0 gives 1.0 and is dropped at any setting
        // above zero, while 2^30 gives 50.5 and is sent at a setting of 50.
        const float draw = 1.0f + static_cast<float>(CRand()) * 99.0f / 2147483648.0f;
        if (draw <= static_cast<float>(testDropPercentage_)) {
            if (traceLogging_) {
                Log(LogLevel::Detail, "Connection %d: Dropped control transmit packet (sequence number %d) for testing",
                    Identity(), packet.GetHeader().sequenceNumber);
            }
            return 0;
        }
    }
    return socket_->Send(image.data(), size, 0, true);
}

// --- The frame ---

void NetworkConnection::Update() {
    socket_->Pump();

    // A heartbeat is numbered after the tail, so it shows the peer a lost tail as a gap. In an
    // update that sends one, no tail copy is needed.
    if (connected_ && bound_ && heartbeatTimer_.GetElapsed() >= heartbeatIntervalMs_) {
        SendHeartbeat();
    } else {
        CopyTail();
    }

    CheckGapTimeouts();
    ExpireFragmentSets(Now());
    refusals_.Flush(Now());

    for (int i = 0; i < kReceivesPerUpdate; ++i) {
        std::unique_ptr<NetPacket> packet = socket_->Receive();
        if (packet == nullptr) {
            break;
        }
        // Noted before reassembly, since a rebuilt packet has the type of the whole and no longer
        // shows that it came in pieces.
        const bool piece = packet->GetHeader().packetType == ToId(PacketType::Fragment);
        packet = ReassembleFragment(std::move(packet));
        if (packet != nullptr) {
            packet = AcceptPacket(std::move(packet), piece);
        }
        if (packet != nullptr) {
            ProcessPacket(std::move(packet));
        }
    }

    // While anything waits in receiveStore_, new arrivals are parked there too. This call after
    // the loop releases whatever has become contiguous.
    DeliverInOrder();
    ResendControlPackets();
}

void NetworkConnection::SendHeartbeat() {
    // The last measured ping is recorded before the new entry goes in. Each heartbeat pushes a
    // kNoPing and each answer pushes its own entry, so a history made up of kNoPing alone means
    // that no recent heartbeat was answered.
    linkStats_.SetPing(GetPing());
    heartbeatTimer_.Reset();
    AddPing(kNoPing);
    HeartbeatPacket heartbeat;
    heartbeat.SetHostId(CurrentHostId());
    heartbeat.Timestamp = static_cast<uint32_t>(Now());
    Send(heartbeat);
}

int32_t NetworkConnection::WaitAfterRoundTrip(int32_t roundTripMs, int32_t least, int32_t most) {
    // A round trip taken from the peer's stamp may come out negative or huge, so it is bounded
    // before the sum. A value of 100 gives 150 plus the allowance, then held between least and
    // most; least must not exceed most.
    const int32_t measured = std::clamp(roundTripMs, 0, kNoPing);
    return std::clamp(measured + measured / 2 + kTailCopyAllowanceMs, least, most);
}

int32_t NetworkConnection::TailCopyWaitMs() const {
    // Timed like the gaps: the ping reads 0 until a heartbeat has been answered, and seconds once
    // heartbeats wait behind gaps.
    if (gapRoundTrips_.empty()) {
        return kMostTailCopyWaitMs;
    }
    // The smallest recent value is used because it contains the least waiting on top of the way
    // itself.
    return WaitAfterRoundTrip(*std::ranges::min_element(gapRoundTrips_), kLeastTailCopyWaitMs, kMostTailCopyWaitMs);
}

// The member gapTimeoutMs_ is both the value used before any measurement and the upper bound
// afterwards. It must not fall below kLeastGapTimeoutMs, or the clamp has no valid range.
int32_t NetworkConnection::GapTimeoutMs() const {
    if (gapRoundTrips_.empty()) {
        return gapTimeoutMs_;
    }
    return WaitAfterRoundTrip(*std::ranges::min_element(gapRoundTrips_), kLeastGapTimeoutMs, gapTimeoutMs_);
}

// Repeats the last packet that is not a heartbeat when the link falls quiet. If that packet is
// lost, no later number reveals it to the peer, so no resend request would come. Stops once it is
// acknowledged or kTailCopies copies have gone out.
void NetworkConnection::CopyTail() {
    if (!connected_ || !bound_ || holdingInBand_ || tailSequence_ <= acknowledged_ || tailCopies_ >= kTailCopies) {
        return;
    }
    // The first copy waits for a fixed quiet time, later ones for a time based on the round trip.
    const int32_t wait = tailCopies_ == 0 ? kTailQuietMs : TailCopyWaitMs();
    if (!Exceeds(lastTailSendMs_, Now(), wait)) {
        return;
    }
    // Searches from the back, since only heartbeats can stand behind the tail.
    auto stored = std::find_if(sentStore_.rbegin(), sentStore_.rend(),
                               [this](const StoredPacket& s) { return s.sequenceNumber == tailSequence_; });
    if (stored == sentStore_.rend()) {
        // The packet is no longer stored, so its copies count as used up and later updates skip
        // the search.
        tailCopies_ = kTailCopies;
        return;
    }
    Transmit(*stored);
    if (statistics_) {
        linkStats_.AddRetransmitted(1);
    }
    lastTailSendMs_ = Now();
    ++tailCopies_;
}

std::unique_ptr<NetPacket> NetworkConnection::PopReceivedPacket() {
    // Null means that nothing is ready. Otherwise the caller takes ownership, and the packets come
    // out in the order of their numbers.
    if (readyQueue_.empty()) {
        return nullptr;
    }
    std::unique_ptr<NetPacket> packet = std::move(readyQueue_.front());
    readyQueue_.pop_front();
    return packet;
}

uint32_t NetworkConnection::CurrentHostId() const {
    const ConnectionManager* manager = TheEngine().GetConnectionManager();
    if (manager == nullptr) {
        return 0;
    }
    // A negative host id is sent as 0: the cast alone would turn -1 into 4294967295.
    return static_cast<uint32_t>(std::max(0, manager->GetHostId()));
}

// --- Receiving ---

std::unique_ptr<NetPacket> NetworkConnection::ReassembleFragment(std::unique_ptr<NetPacket> packet) {
    // Packets of other types pass through untouched. For a fragment, null means that it was
    // refused, was a repeat or is being kept; the piece that completes a set returns the whole
    // packet.
    if (packet->GetHeader().packetType != ToId(PacketType::Fragment)) {
        return packet;
    }
    auto* fragment = dynamic_cast<FragmentPacket*>(packet.get());
    const uint32_t sequence = packet->GetHeader().sequenceNumber;
    auto refuse = [this, sequence](const char* why) -> std::unique_ptr<NetPacket> {
        if (Refuse()) {
            Log(LogLevel::Detail, "Connection %d: fragment of packet %d dropped: %s", Identity(), sequence, why);
        }
        return nullptr;
    };
    if (fragment == nullptr || packet->HasReadFailed() || packet->GetHeader().outOfBand) {
        return refuse("malformed");
    }
    // A fragment is checked before it is kept, so that nobody without the key fills the sets.
    if (!Authenticate(*packet, kTagOffset, kTagLength)) {
        RefuseUnauthenticated(*packet);
        return nullptr;
    }
    const uint32_t count = fragment->FragmentCount;
    const uint32_t number = fragment->FragmentNumber;
    if (count == 0 || count > LinkLimits::kMaxFragments || number >= count || fragment->Payload.empty() ||
        fragment->Payload.size() > kMaxPacketBytes) {
        return refuse("impossible number or count");
    }
    // Rules out numbers at or below lastDelivered_, which also keeps the subtraction in the window
    // check from wrapping.
    if (sequence <= lastDelivered_ || receiveStore_.contains(sequence)) {
        return refuse("packet already received");
    }
    if (sequence - lastDelivered_ > LinkLimits::kReceiveWindow) {
        return refuse("too far ahead");
    }
    // The datagram is no longer needed: the payload holds what counts.
    packet->SetReceivedData(nullptr, 0);

    const int32_t now = Now();
    auto set = std::find_if(fragmentSets_.begin(), fragmentSets_.end(),
                            [sequence](const FragmentSet& s) { return s.sequenceNumber == sequence; });
    if (set == fragmentSets_.end()) {
        if (fragmentSets_.size() >= LinkLimits::kFragmentSets) {
            // Full: the set furthest ahead gives way to a nearer one, which delivery waits for
            // first; a piece further ahead than all of them waits to be sent again.
            auto furthest = std::max_element(
                fragmentSets_.begin(), fragmentSets_.end(),
                [](const FragmentSet& a, const FragmentSet& b) { return a.sequenceNumber < b.sequenceNumber; });
            if (furthest->sequenceNumber < sequence) {
                return refuse("too many unfinished packets");
            }
            fragmentSets_.erase(furthest);
        }
        FragmentSet fresh;
        fresh.sequenceNumber = sequence;
        fresh.expected = count;
        fragmentSets_.push_back(std::move(fresh));
        // The search had ended at end(), and the append may invalidate iterators, so set is
        // pointed at the new entry.
        set = std::prev(fragmentSets_.end());
    } else if (set->expected != count) {
        return refuse("count differs from the other pieces");
    }
    for (const auto& held : set->fragments) {
        // A repeated piece is dropped before lastPieceMs is updated, so repeats alone do not keep
        // a stalled set alive.
        if (held->FragmentNumber == number) {
            return nullptr;
        }
    }
    // Counted before the check: a set that reaches 65535 bytes stays, while one that reaches 65536
    // is discarded with all its pieces.
    set->payloadBytes += fragment->Payload.size();
    if (set->payloadBytes > kMaxPacketBytes) {
        fragmentSets_.erase(set);
        return refuse("pieces larger than a packet");
    }
    set->lastPieceMs = now;
    set->fragments.push_back(StaticUniqueCast<FragmentPacket>(std::move(packet)));
    // The numbers held are distinct and each lies below expected, so reaching that count means
    // that no piece is missing.
    if (set->fragments.size() < set->expected) {
        return nullptr;
    }
    // The set must outlive this call, which reads the payloads from its pieces. If rebuilding
    // fails, the set is gone as well and the packet has to be sent again.
    std::unique_ptr<NetPacket> rebuilt = RebuildFragmentedPacket(*set);
    fragmentSets_.erase(set);
    return rebuilt;
}

// Pieces may arrive in any order, so they are sorted by number before being joined.
std::unique_ptr<NetPacket> NetworkConnection::RebuildFragmentedPacket(FragmentSet& set) {
    std::stable_sort(set.fragments.begin(), set.fragments.end(),
                     [](const auto& a, const auto& b) { return a->FragmentNumber < b->FragmentNumber; });
    std::vector<uint8_t> joined;
    joined.reserve(set.payloadBytes);
    for (const auto& piece : set.fragments) {
        joined.insert(joined.end(), piece->Payload.begin(), piece->Payload.end());
    }
    if (joined.size() < PacketHeader::kSize) {
        return nullptr;
    }
    PacketHeader header;
    header.Parse(joined.data(), joined.size());
    // The whole packet must be the one the pieces were numbered for, in band, and no piece itself.
    if (joined.size() < header.packetSize || header.packetSize < PacketHeader::kSize ||
        header.sequenceNumber != set.sequenceNumber || header.outOfBand ||
        header.packetType == ToId(PacketType::Fragment)) {
        ++rejectedPackets_;
        return nullptr;
    }
    std::unique_ptr<NetPacket> packet = TheEngine().CreatePacket(header.packetType);
    if (packet == nullptr) {
        ++rejectedPackets_;
        return nullptr;
    }
    // The size in the header decides how much is read; joined bytes beyond it are ignored.
    const uint32_t length = header.packetSize;
    auto bytes = std::make_unique_for_overwrite<uint8_t[]>(length);
    std::memcpy(bytes.get(), joined.data(), length);
    packet->Read(bytes.get(), static_cast<int32_t>(length));
    // The bytes are handed over only after Read has used them. AcceptPacket and DeliverInOrder
    // later take the packet's size from here to keep receiveStoreBytes_ balanced.
    packet->SetReceivedData(std::move(bytes), length);
    if (packet->HasReadFailed()) {
        ++rejectedPackets_;
        return nullptr;
    }
    return packet;
}

void NetworkConnection::ExpireFragmentSets(int32_t now) {
    // The time runs from the last new piece, not the first, so a large packet that keeps making
    // progress is not cut off.
    std::erase_if(fragmentSets_, [now](const FragmentSet& set) {
        return Exceeds(set.lastPieceMs, now, LinkLimits::kFragmentSetTimeoutMs);
    });
}

// Checks the bytes as they were received, so it must run before SetReceivedData replaces them.
// Missing data or an empty key list fails the check.
bool NetworkConnection::Authenticate(NetPacket& packet, uint32_t offset, uint32_t length) {
    const uint8_t* data = packet.GetReceivedData();
    const uint32_t size = packet.GetReceivedSize();
    if (data == nullptr || size < offset + length) {
        return false;
    }
    if (keys_.empty()) {
        return false;
    }
    if (length == 0) {
        return true;
    }
    std::array<uint8_t, kTagLength> received{};
    std::copy_n(data + offset, std::min(length, kTagLength), received.begin());
    const std::span<const uint8_t> image(data, size);
    // While the handshake adds a key the peer may sign with any key of the list, so a key that does
    // not match is no failure yet: only a packet that no key accepts is reported.
    for (const auto& key : keys_) {
        if (ComputeTag(key, image, scratch_) == received) {
            return true;
        }
    }
    // RefuseUnauthenticated logs this tag, so it has to run before another packet is checked.
    failedTag_ = received;
    return false;
}

// Counts each refusal and tells the caller whether to log this one; callers stay silent on false.
bool NetworkConnection::Refuse() {
    ++rejectedPackets_;
    return refusals_.Count(Now());
}

void NetworkConnection::RefuseUnauthenticated(const NetPacket& packet) {
    if (!Refuse()) {
        return;
    }
    const std::array<uint8_t, 8>& tag = failedTag_;
    Log(LogLevel::Error, "Packet Authentication Failure.");
    Log(LogLevel::Error, "    Received Data: 0x%2x, 0x%2x, 0x%2x, 0x%2x, 0x%2x, 0x%2x, 0x%2x, 0x%2x", tag[0], tag[1],
        tag[2], tag[3], tag[4], tag[5], tag[6], tag[7]);
    Log(LogLevel::Error, "Packet tossed due to bad authentication (sequence number: %d, pktType %d)",
        packet.GetHeader().sequenceNumber, static_cast<uint32_t>(packet.GetHeader().packetType));
}

// Returns a packet only when it can be processed now. Null means that it was dropped or parked in
// receiveStore_, from where DeliverInOrder passes it on.
std::unique_ptr<NetPacket> NetworkConnection::AcceptPacket(std::unique_ptr<NetPacket> packet, bool fromCheckedPieces) {
    if (statistics_) {
        linkStats_.RecordReceived(*packet);
    }
    const PacketHeader& header = packet->GetHeader();
    if (packet->HasReadFailed()) {
        if (Refuse()) {
            Log(LogLevel::Detail, "Connection %d: malformed packet of type %d dropped", Identity(),
                static_cast<uint32_t>(header.packetType));
        }
        return nullptr;
    }
    if (header.outOfBand) {
        // Only the link's own control packets come out of band; they carry a tag like the rest.
        const bool control = header.packetType == ToId(PacketType::RequestResend) ||
                             header.packetType == ToId(PacketType::LinkControlAck);
        if (!control) {
            if (Refuse()) {
                Log(LogLevel::Error, "Connection %d: out-of-band packet of type %d dropped", Identity(),
                    static_cast<uint32_t>(header.packetType));
            }
            return nullptr;
        }
        if (!Authenticate(*packet, kTagOffset, kTagLength)) {
            RefuseUnauthenticated(*packet);
            return nullptr;
        }
        return packet;
    }
    if (traceLogging_) {
        Log(LogLevel::Information, "Connection %d: Raw receive of packet seq num %d", Identity(),
            header.sequenceNumber);
    }
    // A packet joined from pieces was checked piece by piece.
    if (!fromCheckedPieces && !Authenticate(*packet, kTagOffset, kTagLength)) {
        RefuseUnauthenticated(*packet);
        return nullptr;
    }

    // Copied because header refers into the packet, which moves into the store below while the
    // number is still needed.
    const uint32_t s = header.sequenceNumber;
    const uint32_t last = lastDelivered_;
    // The short way is open only while nothing is parked. With 5 delivered and 7 waiting, an
    // arriving 6 goes into the store, and DeliverInOrder then releases 6 and 7 together.
    if (receiveStore_.empty() && s == last + 1) {
        lastDelivered_ = s;
        return packet;
    }
    // Duplicates are normal here: tail copies and resends often arrive after the original.
    if (s <= last) {
        if (traceLogging_ || resendLogging_) {
            Log(LogLevel::Detail, "Connection %d: NetworkConnection: Duplicate packet received (seq num %d)",
                Identity(), s);
        }
        if (statistics_) {
            linkStats_.AddDuplicates(1);
        }
        return nullptr;
    }
    // Read before the packet moves away. The subtraction below cannot wrap, since s is greater
    // than last at this point.
    const size_t bytes = packet->GetReceivedSize();
    if (s - last > LinkLimits::kReceiveWindow || receiveStoreBytes_ + bytes > LinkLimits::kReceiveStoreBytes) {
        // Beyond what the store may hold: the packet is asked for again once the gap closes.
        if (Refuse()) {
            Log(LogLevel::Detail, "Connection %d: packet %d is too far ahead and waits to be sent again", Identity(),
                s);
        }
        return nullptr;
    }

    if (!receiveStore_.empty()) {
        const uint32_t highest = receiveStore_.rbegin()->first;
        // Only a gap directly before the new packet is asked for here. With 7 the highest parked
        // and 10 arriving, the request names 7 and 10 and brings 8 and 9. Older gaps are left to
        // CheckGapTimeouts.
        if (highest + 1 < s) {
            if (traceLogging_ || resendLogging_) {
                Log(LogLevel::Detail, "Connection %d: Re-requesting packets %d to %d (it->first == %d)", Identity(),
                    highest, s, highest);
            }
            RequestResend(highest, s);
        }
    } else {
        if (traceLogging_ || resendLogging_) {
            Log(LogLevel::Detail, "Connection %d: Re-requesting packets %d to %d", Identity(), last, s);
        }
        RequestResend(last, s);
    }

    auto [entry, inserted] = receiveStore_.try_emplace(s);
    // The number is already parked, so this copy is dropped and the byte count stays as it was.
    if (!inserted) {
        if (traceLogging_) {
            Log(LogLevel::Error, "Connection %d: Insert of entry %d into receiveStore failed", Identity(), s);
        }
        return nullptr;
    }
    entry->second.packet = std::move(packet);
    // Zero means that no gap clock is running yet; CheckGapTimeouts starts it if the number before
    // this one is missing.
    entry->second.gapStartMs = 0;
    receiveStoreBytes_ += bytes;
    if (traceLogging_) {
        Log(LogLevel::Information, "Connection %d: Inserting entry %d into receiveStore", Identity(), s);
    }
    return nullptr;
}

// Both bounds are excluded: they name the packets on either side of the gap. The request is kept,
// so ResendControlPackets repeats it until the peer confirms it.
void NetworkConnection::RequestResend(uint32_t first, uint32_t last) {
    RequestResendPacket request;
    request.SetHostId(CurrentHostId());
    request.FirstSequenceNumber = first;
    request.LastSequenceNumber = last;
    SendControl(request, true);
    if (statistics_) {
        linkStats_.AddRetransmitRequests(last - first);
    }
}

void NetworkConnection::ProcessPacket(std::unique_ptr<NetPacket> packet) {
    const PacketHeader& header = packet->GetHeader();
    if (traceLogging_) {
        Log(LogLevel::Information, "Connection %d: Processing packet %d, type %s", Identity(), header.sequenceNumber,
            TypeText(*packet));
    }
    switch (static_cast<PacketType>(header.packetType)) {
    case PacketType::Heartbeat: {
        const auto* heartbeat = dynamic_cast<const HeartbeatPacket*>(packet.get());
        if (heartbeat == nullptr) {
            return;
        }
        HeartbeatResponsePacket response;
        response.SetHostId(CurrentHostId());
        response.RemoteTimestamp = heartbeat->Timestamp;
        response.LocalTimestamp = static_cast<uint32_t>(Now());
        // Both delivery paths raise lastDelivered_ before calling ProcessPacket, so the answer
        // already covers the heartbeat it replies to.
        response.AckSequenceNumber = lastDelivered_;
        Send(response);
        return;
    }
    case PacketType::HeartbeatResponse: {
        const auto* response = dynamic_cast<const HeartbeatResponsePacket*>(packet.get());
        if (response == nullptr) {
            return;
        }
        // The stamp is the peer's word: the difference wraps rather than overflows.
        const auto roundTrip = static_cast<int32_t>(static_cast<uint32_t>(Now()) - response->RemoteTimestamp);
        AddPing(roundTrip);
        AddGapRoundTrip(roundTrip);
        // The answer names the last packet the peer delivered in order: that one is acknowledged
        // with everything before it.
        acknowledged_ = std::max(acknowledged_, response->AckSequenceNumber);
        while (!sentStore_.empty() && sentStore_.front().sequenceNumber <= response->AckSequenceNumber) {
            sentStore_.pop_front();
        }
        return;
    }
    case PacketType::RequestResend: {
        const auto* request = dynamic_cast<const RequestResendPacket*>(packet.get());
        if (request == nullptr) {
            return;
        }
        LinkControlAckPacket ack;
        ack.SetHostId(CurrentHostId());
        ack.AckSequenceNumber = header.sequenceNumber;
        // The acknowledgement itself is not kept. If it is lost, the peer repeats its request and
        // gets a new one.
        SendControl(ack, false);
        ResendPackets(request->FirstSequenceNumber, request->LastSequenceNumber);
        return;
    }
    case PacketType::LinkControlAck: {
        const auto* ack = dynamic_cast<const LinkControlAckPacket*>(packet.get());
        if (ack == nullptr) {
            return;
        }
        auto pending = std::find_if(pendingControl_.begin(), pendingControl_.end(), [ack](const StoredPacket& stored) {
            return stored.sequenceNumber == ack->AckSequenceNumber;
        });
        if (pending != pendingControl_.end()) {
            // Neither the request nor its acknowledgement waits behind a gap, as heartbeats do:
            // on a link that keeps losing pieces they are what measures the way. A request sent
            // twice leaves open which copy was answered.
            if (pending->resendCount == 0) {
                AddGapRoundTrip(Elapsed(pending->lastSendMs, Now()));
            }
            pendingControl_.erase(pending);
        }
        return;
    }
    default:
        // Everything that is not the link's own traffic ends here and waits for PopReceivedPacket.
        readyQueue_.push_back(std::move(packet));
        return;
    }
}

// Sends again what lies strictly between the two numbers: bounds of 7 and 10 repeat 8 and 9.
// Numbers no longer in the store are passed over, and the sorted order lets the loop stop at last.
void NetworkConnection::ResendPackets(uint32_t first, uint32_t last) {
    for (StoredPacket& stored : sentStore_) {
        if (stored.sequenceNumber >= last) {
            break;
        }
        if (stored.sequenceNumber <= first) {
            continue;
        }
        Transmit(stored);
        ++stored.resendCount;
    }
    if (resendLogging_) {
        Log(LogLevel::Error, "Connection %d: Resending transmit packets %d to %d", Identity(), first, last);
    }
    if (statistics_ && last > first) {
        linkStats_.AddRetransmitted(last - first);
    }
}

// Asks again for gaps that stay open. With 5 delivered and 7, 8 and 10 parked, gaps lie before 7
// and before 10, and each is timed on the packet behind it. The first update that sees a gap
// starts its clock, and later ones compare against the timeout.
void NetworkConnection::CheckGapTimeouts() {
    const int32_t now = Now();
    const int32_t timeout = GapTimeoutMs();
    uint32_t previous = lastDelivered_;
    bool examined = false;
    for (auto& [number, entry] : receiveStore_) {
        if (number != previous + 1) {
            if (entry.gapStartMs == 0) {
                // Zero is reserved for a clock that is not running, so a reading of exactly 0 is
                // stored as 1.
                entry.gapStartMs = now != 0 ? now : 1;
            } else {
                if (!examined && Exceeds(entry.gapStartMs, now, timeout)) {
                    if (traceLogging_ || resendLogging_) {
                        Log(LogLevel::Detail, "Connection %d: Re-requesting packets %d to %d based on timeout",
                            Identity(), previous, number);
                    }
                    RequestResend(previous, number);
                    // The next update starts the clock afresh, which spaces repeated requests by
                    // at least the timeout.
                    entry.gapStartMs = 0;
                }
                // Only the nearest gap whose clock is running may time out in one update, because
                // delivery waits for that one first. Later gaps can still start their clocks.
                examined = true;
            }
        }
        previous = number;
    }
}

void NetworkConnection::DeliverInOrder() {
    while (!receiveStore_.empty() && receiveStore_.begin()->first == lastDelivered_ + 1) {
        // The entry leaves the map before it is processed, so the packet can be moved out and the
        // loop goes on with the next lowest number.
        auto node = receiveStore_.extract(receiveStore_.begin());
        // Limited to the current total, so that the unsigned count cannot wrap below zero.
        receiveStoreBytes_ -= std::min(receiveStoreBytes_, size_t{node.mapped().packet->GetReceivedSize()});
        // Must come before ProcessPacket, because a heartbeat response sent from there reports
        // this number.
        ++lastDelivered_;
        ProcessPacket(std::move(node.mapped().packet));
    }
}

void NetworkConnection::ResendControlPackets() {
    const int32_t now = Now();
    for (StoredPacket& stored : pendingControl_) {
        // An entry at its limit is no longer sent but stays for one more interval, so that a late
        // acknowledgement still finds it.
        if (stored.resendCount >= controlResendLimit_ || !Exceeds(stored.lastSendMs, now, controlResendIntervalMs_)) {
            continue;
        }
        socket_->Send(stored.bytes.data(), static_cast<uint32_t>(stored.bytes.size()), 0, true);
        if (statistics_) {
            linkStats_.AddRetransmitted(1);
        }
        // Uses the same reading as the removal below, so a packet resent for the last time in this
        // pass is not removed in the same pass.
        stored.lastSendMs = now;
        ++stored.resendCount;
        if (traceLogging_ || resendLogging_) {
            Log(LogLevel::Error, "Connection %d: Resending control packet %d because of ack timeout", Identity(),
                stored.sequenceNumber);
        }
    }
    // Given up one resend interval after the last resend, when no acknowledgement came.
    std::erase_if(pendingControl_, [this, now](const StoredPacket& stored) {
        return stored.resendCount >= controlResendLimit_ && Exceeds(stored.lastSendMs, now, controlResendIntervalMs_);
    });
}

// --- Pings and keys ---

void NetworkConnection::AddGapRoundTrip(int32_t ms) {
    // The newest value stands in front and the oldest falls out. A quick round trip therefore
    // stops setting the waits once enough later ones have come in.
    gapRoundTrips_.push_front(ms);
    if (gapRoundTrips_.size() > kGapRoundTrips) {
        gapRoundTrips_.pop_back();
    }
}

void NetworkConnection::AddPing(int32_t ms) {
    // Loops because ResetPingHistory may have shortened the length: with 5 entries and a length of
    // 3, three are removed before the new one goes in.
    while (!pingHistory_.empty() && pingHistory_.size() >= pingHistoryLength_) {
        pingHistory_.pop_back();
    }
    pingHistory_.push_front(ms);
}

ByteCounts NetworkConnection::GetByteCounts() const {
    return socket_ != nullptr ? socket_->GetByteCounts() : ByteCounts{};
}

int32_t NetworkConnection::GetPing() const {
    // The newest entry comes first, so this finds the latest answered ping and skips heartbeats
    // still open. kNoPing is returned only when no entry holds a measured value.
    for (int32_t ping : pingHistory_) {
        if (ping != kNoPing) {
            return ping;
        }
    }
    return kNoPing;
}

void NetworkConnection::ResetPingHistory() {
    // The shorter length also holds for later pings. The 0 pushed next trims the history and
    // ensures that it does not consist of kNoPing alone.
    pingHistoryLength_ = kShortPingHistoryLength;
    AddPing(0);
}

bool NetworkConnection::AllPingsAre(int32_t value) const {
    // An empty history would count as a match for any value; Initialize fills it, and AddPing ends
    // by adding an entry.
    return std::all_of(pingHistory_.begin(), pingHistory_.end(), [value](int32_t ping) { return ping == value; });
}

void NetworkConnection::AddKey(std::span<const uint8_t> bytes) {
    // Bytes beyond the first 16 are ignored. The new key signs everything sent from now on, so the
    // peer must hold it by then; earlier keys are still accepted on packets received.
    keys_.emplace_back(bytes.begin(), bytes.begin() + std::min<size_t>(bytes.size(), 16));
}

void NetworkConnection::KeepNewestKey() {
    if (!keys_.empty()) {
        // Copied out first, because clearing the list destroys the original. Packets signed with
        // an older key are refused from here on, so the peer should already be signing with the
        // newest.
        std::vector<uint8_t> newest = keys_.back();
        keys_.clear();
        keys_.push_back(std::move(newest));
    }
}

void NetworkConnection::LogLinkStats(const std::string& linkName) const {
    linkStats_.LogReport(linkName);
}

void NetworkConnection::AppendLinkStatsCsv(const std::string& linkName, std::string& text) const {
    linkStats_.AppendCsvReport(linkName, text);
}

} // namespace GAME
