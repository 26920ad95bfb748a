// One machine's half of a path through address translators: a socket of its own, the public
// address and port a STUN server saw that socket's datagrams come from, and the few datagrams that
// open the machine's translator toward the other machine. Once the path is known the socket is
// handed to a link, which keeps the same public port, so that what the other machine was told
// holds.
//
// Every loop that sends is bounded: the STUN request goes at most kStunAttempts times, the path is
// opened with kPunches datagrams. Owned by the connection manager or the browser that negotiates;
// main thread only.
#pragma once

#include "Engine/Network/Matchmaking.h"
#include "Engine/Network/Stun.h"

#include <netinet/in.h>

#include <array>
#include <cstdint>
#include <optional>

namespace GAME {

class NatPath {
public:
    static constexpr int32_t kStunRetryMs = 500;
    static constexpr int32_t kStunAttempts = 8;
    static constexpr int kPunches = 3;
    /// What a datagram that opens the path carries: too short to be any packet, so that a link
    /// it reaches drops it unread.
    static constexpr std::array<uint8_t, 4> kPunch{'O', 'S', 'P', 'H'};

    enum class State : uint8_t { Asking, Known, Failed };

    /// Opens the socket on a free port and asks the STUN server; Failed when no socket opens.
    void Start(const sockaddr_in& stunServer, int32_t nowMs);
    /// Reads the server's answer and asks again while none came; Failed after the last attempt
    /// has had its time.
    void Update(int32_t nowMs);
    State GetState() const { return state_; }
    /// The public address (network byte order) and port (host byte order); valid once Known.
    uint32_t GetPublicAddress() const { return publicAddress_; }
    uint16_t GetPublicPort() const { return publicPort_; }

    /// Sends the datagrams that open this machine's translator toward the other machine.
    void Open(const sockaddr_in& peer);
    /// Throws away what reached the socket so far (answers of the STUN server, the other side's
    /// opening datagrams), so that the link it goes to starts clean.
    void Drain();
    /// Hands the socket over; -1 when there is none. The path then owns nothing.
    int ReleaseSocket() { return socket_.Release(); }

private:
    void Ask();

    Matchmaking::DatagramSocket socket_;
    sockaddr_in stunServer_{};
    Stun::TransactionId transaction_{};
    State state_ = State::Failed;
    int32_t attempts_ = 0;
    int32_t askedMs_ = 0;
    uint32_t publicAddress_ = 0;
    uint16_t publicPort_ = 0;
};

} // namespace GAME
