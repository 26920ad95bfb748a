// One operating-system UDP socket with a remote address, a send queue that lets several packets
// leave as one datagram, and a queue of received packets. Every reliable link owns one; every
// connection manager owns one more, its control socket, on which server queries, announcements
// and the connect handshake travel.
//
// The socket moves whole packets: what Send takes is the wire image of one packet (16-byte header
// and body), and what Receive hands back is a packet object made from one wire image of a
// received datagram. A link's socket takes datagrams only from its remote address once it is
// restricted to it (SetPeerOnly); a control socket takes them from anyone and remembers who sent
// each packet. The socket never blocks.
//
// The owner deletes the socket; packets still queued go with it. Called from the main thread; the
// handle and the error flag are nevertheless read and written under their own locks.
#pragma once

#include "Engine/Network/ByteCounts.h"
#include "Utility/Threads/CriticalSection.h"

#include <netinet/in.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace GAME {

class NetPacket;

/// An IPv4 socket address: family AF_INET, port and address in network byte order.
sockaddr_in MakeSocketAddress(uint32_t addressNetworkOrder, uint16_t portNetworkOrder);
/// Address and port equal; the rest of the structure is not compared.
bool SameSocketAddress(const sockaddr_in& a, const sockaddr_in& b);
/// "a.b.c.d" of an IPv4 address in network byte order, for log lines.
std::string AddressText(uint32_t addressNetworkOrder);
/// "a.b.c.d:port", for log lines.
std::string SocketAddressText(const sockaddr_in& address);

/// The most bytes one UDP datagram over IPv4 can carry.
inline constexpr uint32_t kMaxDatagramPayload = 65507;

class Socket {
public:
    static constexpr uint32_t SEND_QUEUE_SIZE = 65536;

    Socket();
    virtual ~Socket();
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    virtual void Reopen() = 0;
    /// Lets queued datagrams leave; called by the owning link at the start of each update.
    virtual void Pump() {}
    /// Binds to a local port and IPv4 address in host byte order (0 = any).
    virtual bool Bind(uint32_t port, uint32_t address);
    virtual bool Accept() { return false; }
    /// Ends the socket's traffic: the handle is closed and what was queued either way is dropped.
    virtual void Close();
    /// Queues (or, with bit 0 of flags or queued false, transmits) one wire image; answers the
    /// bytes accepted, 0 on failure.
    virtual uint32_t Send(const uint8_t* bytes, uint32_t length, uint32_t flags, bool queued);
    virtual void Flush() {}
    /// The next received packet, or none. The packet becomes the caller's.
    virtual std::unique_ptr<NetPacket> Receive();
    /// Sends one datagram to the remote address now; answers the bytes sent.
    virtual uint32_t TransmitNow(const uint8_t* bytes, uint32_t length, uint32_t flags);

    void SetRemoteAddress(const sockaddr_in& address) { remoteAddress_ = address; }
    const sockaddr_in& GetRemoteAddress() const { return remoteAddress_; }
    int32_t GetHandle() const;
    bool HasError() const;

    /// Where the packet that Receive returned last came from.
    const sockaddr_in& GetLastSource() const { return lastSource_; }
    /// Restricts receiving to datagrams from the remote address (a link's socket); others are
    /// dropped unread.
    void SetPeerOnly(bool peerOnly) { peerOnly_ = peerOnly; }
    bool IsPeerOnly() const { return peerOnly_; }
    /// Lets a peer-only socket also take datagrams from the other ports of the remote address's
    /// machine: the port the peer's datagrams will come from may not be known yet.
    void SetAnyPeerPort(bool anyPort) { anyPeerPort_ = anyPort; }
    bool IsAnyPeerPort() const { return anyPeerPort_; }
    /// When the queued bytes plus a new packet would exceed it, the queue leaves first. 0: one
    /// packet to a datagram.
    void SetFlushThreshold(uint32_t bytes) { flushThreshold_ = bytes; }
    uint32_t GetFlushThreshold() const { return flushThreshold_; }
    uint64_t GetQueuedBytes() const { return queuedBytes_; }
    /// Logs every datagram sent and received, at detail level.
    void SetPacketTrace(bool on) { packetTrace_ = on; }
    /// Datagrams dropped on receipt: from a stranger, cut short, or of an unknown type.
    uint32_t GetDroppedDatagrams() const { return droppedDatagrams_; }
    /// Payload bytes of the datagrams the operating system took from this socket and of those
    /// it delivered that the socket kept (a link's socket drops a stranger's unread).
    const ByteCounts& GetByteCounts() const { return byteCounts_; }

protected:
    /// Receives from anyone, remembering the source.
    virtual std::unique_ptr<NetPacket> ReceiveFromAnyone();
    /// Receives only what the remote address sent.
    virtual std::unique_ptr<NetPacket> ReceiveFromPeer();

    void SetHandle(int32_t handle);
    void SetError(bool error);

    int32_t handle_ = -1;
    sockaddr_in remoteAddress_{};
    bool error_ = false;
    CriticalSection errorLock_;
    CriticalSection handleLock_;
    std::vector<uint8_t> sendQueue_;
    uint64_t queuedBytes_ = 0;
    uint32_t flushThreshold_ = 0;
    sockaddr_in lastSource_{};
    bool peerOnly_ = false;
    bool anyPeerPort_ = false;
    bool packetTrace_ = false;
    uint32_t droppedDatagrams_ = 0;
    ByteCounts byteCounts_;
};

class UdpSocket : public Socket {
public:
    /// Opens an OS socket (IPv4, datagram, UDP), non-blocking.
    UdpSocket();
    /// Wraps a handle that already exists; opens nothing. The socket owns the handle from now on.
    explicit UdpSocket(int32_t existingHandle);
    ~UdpSocket() override;

    void Reopen() override;
    void Pump() override { Flush(); }
    bool Bind(uint32_t port, uint32_t address) override;
    bool Accept() override { return true; }
    void Close() override;
    uint32_t Send(const uint8_t* bytes, uint32_t length, uint32_t flags, bool queued) override;
    void Flush() override;
    uint32_t TransmitNow(const uint8_t* bytes, uint32_t length, uint32_t flags) override;

    /// The port the handle is bound to (host byte order), or -1.
    int32_t QueryLocalPort() const;

    /// Splits one datagram into its wire images and queues a packet for each; images cut short,
    /// of an impossible size or of a type that gives no packet end the datagram. Answers the
    /// packets queued.
    uint32_t ParseDatagram(std::span<const uint8_t> datagram, const sockaddr_in& source);
    size_t GetQueuedPacketCount() const { return received_.size(); }

protected:
    std::unique_ptr<NetPacket> ReceiveFromAnyone() override;
    std::unique_ptr<NetPacket> ReceiveFromPeer() override;

    /// Reads one datagram from the OS into buffer; answers its length, or -1 when none waits.
    virtual int32_t ReadDatagram(std::span<uint8_t> buffer, sockaddr_in& source);
    /// Sends one datagram to an address through the OS; answers the bytes sent, 0 on failure.
    virtual uint32_t WriteDatagram(std::span<const uint8_t> bytes, const sockaddr_in& destination);

private:
    struct Received {
        std::unique_ptr<NetPacket> packet;
        sockaddr_in source{};
    };

    /// Reads datagrams until one yields packets or none waits (a bounded number per call).
    void FillReceived();
    std::unique_ptr<NetPacket> PopReceived();

    std::deque<Received> received_;
    std::vector<uint8_t> datagram_;
};

} // namespace GAME
