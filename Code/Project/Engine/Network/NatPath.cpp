/*
 * Asks a STUN server for this machine's public endpoint and then opens a way to the peer, all
 * through one socket. Start sends the first request, and the owner calls Update with the same
 * clock until the state leaves Asking. Open and Drain use that socket too, so they belong before
 * ReleaseSocket.
 */
#include "Engine/Network/NatPath.h"

#include "Engine/Network/UdpSocket.h"
#include "Utility/Log.h"

#include <arpa/inet.h>

#include <array>

namespace GAME {

void NatPath::Start(const sockaddr_in& stunServer, int32_t nowMs) {
    stunServer_ = stunServer;
    attempts_ = 0;
    if (!socket_.Open(htonl(INADDR_ANY), 0)) {
        Log(LogLevel::Error, "No socket for a path through address translators.");
        state_ = State::Failed;
        return;
    }
    // Retries reuse this id, so a late answer to an earlier request still counts.
    transaction_ = Stun::NewTransactionId();
    state_ = State::Asking;
    Ask();
    askedMs_ = nowMs;
}

void NatPath::Ask() {
    ++attempts_;
    socket_.SendTo(Stun::BindingRequest(transaction_), stunServer_);
}

void NatPath::Update(int32_t nowMs) {
    if (state_ != State::Asking) {
        return;
    }
    std::array<uint8_t, 548> buffer{};
    // At most 16 datagrams are read per call, so a flood of them cannot hold up the caller.
    for (int i = 0; i < 16; ++i) {
        sockaddr_in source{};
        const int32_t size = socket_.Receive(buffer, source);
        if (size < 0) {
            break;
        }
        // Only the server asked may say where this machine stands.
        if (source.sin_addr.s_addr != stunServer_.sin_addr.s_addr || source.sin_port != stunServer_.sin_port) {
            continue;
        }
        if (const std::optional<sockaddr_in> mapped = Stun::ParseBindingResponse(
                std::span<const uint8_t>(buffer.data(), static_cast<size_t>(size)), transaction_);
            mapped.has_value()) {
            publicAddress_ = mapped->sin_addr.s_addr;
            publicPort_ = ntohs(mapped->sin_port);
            state_ = State::Known;
            Log(LogLevel::Information, "This machine's public address is %s:%d.", AddressText(publicAddress_),
                static_cast<int32_t>(publicPort_));
            return;
        }
    }
    // Tested only after reading, so an answer already waiting can still beat the timeout. With
    // prompt updates the requests go at 0, 500 and so on up to 3500 ms, and the state becomes
    // Failed at 4000 ms.
    if (nowMs - askedMs_ < kStunRetryMs) {
        return;
    }
    if (attempts_ >= kStunAttempts) {
        Log(LogLevel::Information, "The STUN server %s:%d did not answer.", AddressText(stunServer_.sin_addr.s_addr),
            static_cast<int32_t>(ntohs(stunServer_.sin_port)));
        state_ = State::Failed;
        return;
    }
    Ask();
    askedMs_ = nowMs;
}

void NatPath::Open(const sockaddr_in& peer) {
    for (int i = 0; i < kPunches; ++i) {
        socket_.SendTo(kPunch, peer);
    }
}

void NatPath::Drain() {
    std::array<uint8_t, 548> buffer{};
    sockaddr_in source{};
    // The cap of 64 ends the loop even while datagrams keep arriving.
    for (int i = 0; i < 64 && socket_.Receive(buffer, source) >= 0; ++i) {
    }
}

} // namespace GAME
