/*
 * Moves packet images between the game and one UDP handle. On the way out, Send transmits at once
 * or gathers images in sendQueue_, which Flush sends as one datagram through TransmitNow and
 * WriteDatagram. On the way in, Receive reaches PopReceived, which hands out parsed packets and,
 * when received_ is empty, has FillReceived read datagrams, filter them by sender and pass them to
 * ParseDatagram. Both directions depend on remoteAddress_, the destination of TransmitNow and the
 * address the peer filter compares, so it must be set before either is used.
 */
#include "Engine/Network/UdpSocket.h"

#include "Engine/Core/TheEngine.h"
#include "Engine/Network/NetPacket.h"
#include "Engine/Network/PacketHeader.h"
#include "Utility/Log.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace GAME {

namespace {

/// Datagrams read in one receive call at most, so that a flood cannot hold up a frame forever.
constexpr int kDatagramsPerFill = 256;

/// What the kernel is asked to keep of arrived datagrams a socket has not read yet. Its default
/// (about 200 KB, some ninety full datagrams) overflows when a link's resends or a frame's worth
/// of pieces arrive together, and the datagrams it drops then look like loss on the network. The
/// kernel grants at most its own limit (net.core.rmem_max).
constexpr int kReceiveBufferBytes = 4 * 1024 * 1024;

void MakeNonBlocking(int handle) {
    // F_SETFL replaces the whole flag set, so the present flags are read first and kept. Without
    // O_NONBLOCK, ReadDatagram would stall in recvfrom whenever nothing waits.
    const int flags = fcntl(handle, F_GETFL, 0);
    if (flags >= 0) {
        fcntl(handle, F_SETFL, flags | O_NONBLOCK);
    }
}

int OpenUdpHandle() {
    const int handle = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (handle >= 0) {
        MakeNonBlocking(handle);
        // The result is not checked: a smaller buffer than asked for is no reason to give up the
        // handle.
        setsockopt(handle, SOL_SOCKET, SO_RCVBUF, &kReceiveBufferBytes, sizeof(kReceiveBufferBytes));
    } else {
        Log(LogLevel::Error, "UdpSocket: socket() failed (%s)", std::strerror(errno));
    }
    return handle;
}

} // namespace

sockaddr_in MakeSocketAddress(uint32_t addressNetworkOrder, uint16_t portNetworkOrder) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = portNetworkOrder;
    address.sin_addr.s_addr = addressNetworkOrder;
    return address;
}

bool SameSocketAddress(const sockaddr_in& a, const sockaddr_in& b) {
    return a.sin_addr.s_addr == b.sin_addr.s_addr && a.sin_port == b.sin_port;
}

std::string AddressText(uint32_t addressNetworkOrder) {
    in_addr address{};
    address.s_addr = addressNetworkOrder;
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address, text, sizeof(text));
    return text;
}

std::string SocketAddressText(const sockaddr_in& address) {
    // The port is stored in network order and must be swapped before printing; the address is not,
    // since inet_ntop expects network order.
    return Format("%s:%u", AddressText(address.sin_addr.s_addr), static_cast<uint32_t>(ntohs(address.sin_port)));
}

// --- Socket ---

Socket::Socket() = default;

Socket::~Socket() = default;

bool Socket::Bind(uint32_t port, uint32_t address) {
    return true;
}

void Socket::Close() {}

uint32_t Socket::Send(const uint8_t* bytes, uint32_t length, uint32_t flags, bool queued) {
    return 0;
}

std::unique_ptr<NetPacket> Socket::Receive() {
    // Both calls are virtual; in UdpSocket they share one path, and the peer filter is applied
    // while datagrams are read.
    std::unique_ptr<NetPacket> packet = peerOnly_ ? ReceiveFromPeer() : ReceiveFromAnyone();
    if (packet != nullptr && packetTrace_) {
        // lastSource_ already belongs to this packet, because PopReceived sets it before
        // returning.
        Log(LogLevel::Detail, "Socket %d: received packet type %u, %u bytes, from %s", GetHandle(),
            static_cast<uint32_t>(packet->GetHeader().packetType),
            static_cast<uint32_t>(packet->GetHeader().packetSize), SocketAddressText(lastSource_));
    }
    return packet;
}

uint32_t Socket::TransmitNow(const uint8_t* bytes, uint32_t length, uint32_t flags) {
    return 0;
}

std::unique_ptr<NetPacket> Socket::ReceiveFromAnyone() {
    return nullptr;
}

std::unique_ptr<NetPacket> Socket::ReceiveFromPeer() {
    return nullptr;
}

int32_t Socket::GetHandle() const {
    // The lock members are not mutable, so a const getter has to cast to take them.
    CriticalSectionLock lock(const_cast<CriticalSection&>(handleLock_));
    return handle_;
}

bool Socket::HasError() const {
    CriticalSectionLock lock(const_cast<CriticalSection&>(errorLock_));
    return error_;
}

void Socket::SetHandle(int32_t handle) {
    CriticalSectionLock lock(handleLock_);
    handle_ = handle;
}

void Socket::SetError(bool error) {
    CriticalSectionLock lock(errorLock_);
    error_ = error;
}

// --- UdpSocket ---

UdpSocket::UdpSocket() {
    // The queue gets its full size once; queuedBytes_, not the vector's size, tells how much of it
    // is in use.
    sendQueue_.resize(SEND_QUEUE_SIZE);
    SetHandle(OpenUdpHandle());
    SetError(false);
}

UdpSocket::UdpSocket(int32_t existingHandle) {
    sendQueue_.resize(SEND_QUEUE_SIZE);
    // A handle made elsewhere may be blocking, which the read loop cannot work with. A negative
    // one is stored as it is and leaves the socket closed.
    if (existingHandle >= 0) {
        MakeNonBlocking(existingHandle);
    }
    SetHandle(existingHandle);
}

UdpSocket::~UdpSocket() {
    const int32_t handle = GetHandle();
    if (handle >= 0) {
        ::close(handle);
    }
}

// The new handle is unbound, so the caller has to bind it again. Queued bytes and received packets
// are kept, unlike in Close.
void UdpSocket::Reopen() {
    const int32_t old = GetHandle();
    if (old >= 0) {
        ::close(old);
    }
    SetHandle(OpenUdpHandle());
    SetError(false);
}

bool UdpSocket::Bind(uint32_t port, uint32_t address) {
    int32_t handle = GetHandle();
    if (handle < 0) {
        // A closed socket (after Close) is opened again before it binds, so that a manager can
        // close and rebind its control socket.
        Reopen();
        handle = GetHandle();
        if (handle < 0) {
            return false;
        }
    }
    if (port > 0xFFFF) {
        return false;
    }
    // Both arguments arrive in host byte order. Port 0 lets the system choose one, which
    // QueryLocalPort then reports.
    const sockaddr_in local = MakeSocketAddress(htonl(address), htons(static_cast<uint16_t>(port)));
    if (::bind(handle, reinterpret_cast<const sockaddr*>(&local), sizeof(local)) != 0) {
        return false;
    }
    return true;
}

void UdpSocket::Close() {
    const int32_t handle = GetHandle();
    if (handle >= 0) {
        ::close(handle);
    }
    // With -1 stored, later sends and reads return early and the destructor does not close the
    // same handle twice.
    SetHandle(-1);
    queuedBytes_ = 0;
    received_.clear();
}

uint32_t UdpSocket::Send(const uint8_t* bytes, uint32_t length, uint32_t flags, bool queued) {
    // Bit 0 of flags overrides queued. Such a packet bypasses the queue, so it leaves ahead of
    // bytes still waiting there.
    if ((flags & 1u) != 0 || !queued) {
        if (length > SEND_QUEUE_SIZE) {
            Log(LogLevel::Error, "UdpSocket::Send() - tried to send more than SEND_QUEUE_SIZE.");
            return 0;
        }
        return TransmitNow(bytes, length, flags);
    }
    // With a threshold of 1400 and 1000 bytes queued, a packet of 500 makes 1500, so the 1000
    // leave first and the packet starts a new datagram. With a threshold of 0, every packet that
    // has bytes pushes out the one before it.
    if (queuedBytes_ + length > flushThreshold_) {
        Flush();
    }
    if (queuedBytes_ + length > SEND_QUEUE_SIZE) {
        Log(LogLevel::Detail, "UdpSocket::Send() - send buffer was full.");
        return 0;
    }
    if (length > 0) {
        std::memcpy(sendQueue_.data() + queuedBytes_, bytes, length);
    }
    queuedBytes_ += length;
    return length;
}

void UdpSocket::Flush() {
    if (queuedBytes_ == 0) {
        return;
    }
    TransmitNow(sendQueue_.data(), static_cast<uint32_t>(queuedBytes_), 0);
    // The queue is emptied whatever TransmitNow answered: a failed datagram is lost here, not kept
    // for another try.
    queuedBytes_ = 0;
}

uint32_t UdpSocket::TransmitNow(const uint8_t* bytes, uint32_t length, uint32_t flags) {
    if (length == 0) {
        return 0;
    }
    if (length > kMaxDatagramPayload) {
        Log(LogLevel::Error, "UdpSocket: a datagram of %u bytes does not fit UDP; not sent", length);
        return 0;
    }
    if (packetTrace_) {
        Log(LogLevel::Detail, "Socket %d: sending %u bytes to %s", GetHandle(), length,
            SocketAddressText(remoteAddress_));
    }
    return WriteDatagram(std::span<const uint8_t>(bytes, length), remoteAddress_);
}

uint32_t UdpSocket::WriteDatagram(std::span<const uint8_t> bytes, const sockaddr_in& destination) {
    const int32_t handle = GetHandle();
    if (handle < 0) {
        return 0;
    }
    const ssize_t sent = ::sendto(handle, bytes.data(), bytes.size(), 0,
                                  reinterpret_cast<const sockaddr*>(&destination), sizeof(destination));
    if (sent < 0) {
        // A full kernel buffer or an unreachable port loses the datagram; the link asks again.
        if (packetTrace_) {
            Log(LogLevel::Detail, "Socket %d: sendto failed (%s)", handle, std::strerror(errno));
        }
        return 0;
    }
    // Only bytes the system accepted are counted, so failed sends leave the total unchanged.
    byteCounts_.sent += static_cast<uint64_t>(sent);
    return static_cast<uint32_t>(sent);
}

int32_t UdpSocket::ReadDatagram(std::span<uint8_t> buffer, sockaddr_in& source) {
    const int32_t handle = GetHandle();
    if (handle < 0) {
        return -1;
    }
    for (;;) {
        // recvfrom overwrites the length, so it is set afresh for each try.
        socklen_t sourceLength = sizeof(source);
        const ssize_t got =
            ::recvfrom(handle, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&source), &sourceLength);
        // Zero is a valid result, an empty datagram; callers must test for a negative value to
        // learn that nothing waits.
        if (got >= 0) {
            return static_cast<int32_t>(got);
        }
        // ICMP errors from an earlier send show up here on Linux; they say nothing about what
        // waits, so read on. Anything else means nothing waits now.
        if (errno != ECONNREFUSED && errno != EINTR) {
            return -1;
        }
    }
}

// Walks the images by the size each header states. A datagram of 100 bytes holding images of 40
// and 60 moves offset from 0 to 40 to 100, where the loop ends. A tail shorter than a header is
// ignored without counting as a drop.
uint32_t UdpSocket::ParseDatagram(std::span<const uint8_t> datagram, const sockaddr_in& source) {
    uint32_t queued = 0;
    size_t offset = 0;
    // The subtraction cannot wrap, because an accepted packetSize never exceeds what is left. It
    // is also at least a header long, so each pass moves forward.
    while (datagram.size() - offset >= PacketHeader::kSize) {
        const std::span<const uint8_t> rest = datagram.subspan(offset);
        PacketHeader header;
        header.Parse(rest.data(), rest.size());
        // A size below the header's own, or beyond what arrived, leaves the rest unreadable.
        if (header.packetSize < PacketHeader::kSize || header.packetSize > rest.size()) {
            ++droppedDatagrams_;
            break;
        }
        std::unique_ptr<NetPacket> packet = TheEngine().CreatePacket(header.packetType);
        if (packet == nullptr) {
            ++droppedDatagrams_;
            break;
        }
        // The packet needs its own copy, as the datagram buffer is reused by the next read. Moving
        // the pointer into the packet after Read leaves the bytes at the same place in memory.
        auto bytes = std::make_unique_for_overwrite<uint8_t[]>(header.packetSize);
        std::memcpy(bytes.get(), rest.data(), header.packetSize);
        packet->Read(bytes.get(), header.packetSize);
        packet->SetReceivedData(std::move(bytes), header.packetSize);
        // Advanced before the failure check, so that a packet whose fields do not fit is skipped
        // and the next image is still tried.
        offset += header.packetSize;
        if (packet->HasReadFailed()) {
            // Its own length was right but its fields do not fit it: only this image is lost.
            ++droppedDatagrams_;
            continue;
        }
        received_.push_back({std::move(packet), source});
        ++queued;
    }
    return queued;
}

void UdpSocket::FillReceived() {
    if (datagram_.empty()) {
        // Allocated at the first read and then reused. It is larger than the biggest UDP payload,
        // so recvfrom never cuts a datagram short.
        datagram_.resize(SEND_QUEUE_SIZE);
    }
    // Stops as soon as one datagram has yielded a packet, so the rest wait in the kernel's buffer.
    // Datagrams that are dropped or yield nothing use up the count too.
    for (int i = 0; i < kDatagramsPerFill && received_.empty(); ++i) {
        sockaddr_in source{};
        const int32_t length = ReadDatagram(datagram_, source);
        if (length < 0) {
            return;
        }
        // The port comparison is waived under anyPeerPort_, but the address must still match.
        const bool fromPeer = SameSocketAddress(source, remoteAddress_) ||
                              (anyPeerPort_ && source.sin_addr.s_addr == remoteAddress_.sin_addr.s_addr);
        if (peerOnly_ && !fromPeer) {
            ++droppedDatagrams_;
            if (packetTrace_) {
                Log(LogLevel::Detail, "Socket %d: dropped a datagram from %s, not the peer", GetHandle(),
                    SocketAddressText(source));
            }
            continue;
        }
        byteCounts_.received += static_cast<uint64_t>(length);
        ParseDatagram(std::span<const uint8_t>(datagram_.data(), static_cast<size_t>(length)), source);
    }
}

std::unique_ptr<NetPacket> UdpSocket::PopReceived() {
    if (received_.empty()) {
        FillReceived();
    }
    if (received_.empty()) {
        return nullptr;
    }
    // The entry is moved out before pop_front destroys it. Its own source is kept with it because
    // later datagrams may come from other senders.
    Received front = std::move(received_.front());
    received_.pop_front();
    lastSource_ = front.source;
    return std::move(front.packet);
}

std::unique_ptr<NetPacket> UdpSocket::ReceiveFromAnyone() {
    return PopReceived();
}

std::unique_ptr<NetPacket> UdpSocket::ReceiveFromPeer() {
    return PopReceived();
}

int32_t UdpSocket::QueryLocalPort() const {
    const int32_t handle = GetHandle();
    if (handle < 0) {
        return -1;
    }
    sockaddr_in local{};
    socklen_t length = sizeof(local);
    if (::getsockname(handle, reinterpret_cast<sockaddr*>(&local), &length) != 0) {
        return -1;
    }
    return ntohs(local.sin_port);
}

} // namespace GAME
