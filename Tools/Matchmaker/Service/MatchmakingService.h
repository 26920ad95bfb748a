// The matchmaking service: keeps the games that hosts announce and answers browsers' queries
// with the games their filter lets through. A host is known by the address and port its
// datagrams come from; it is forgotten when it withdraws or has not announced for a minute.
// Every datagram the service sends answers one it received: one query is answered with at most
// a header and kMaxListed games, and a client's negotiation is handed once to the host it names,
// whose acceptance is handed once back to that client, so the service never sends unasked.
//
// Owns its socket. The program's loop, or a test, calls Poll; one thread at a time.
#pragma once

#include "Engine/Network/Matchmaking.h"

#include <netinet/in.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace GAME {

class MatchmakingService {
public:
    /// Hosts kept at most; announcements of further hosts are dropped until some leave.
    static constexpr size_t kMaxHosts = 4096;
    /// Games listed in one answer at most.
    static constexpr uint32_t kMaxListed = 200;
    /// Datagrams read in one Poll at most.
    static constexpr int kDatagramsPerPoll = 512;

    /// Binds the service's socket (address in network byte order, port in host byte order).
    bool Open(uint32_t address, uint16_t port);
    uint16_t GetPort() const { return socket_.GetLocalPort(); }

    /// Reads the datagrams that wait, answers queries and forgets hosts gone silent. nowMs is a
    /// monotonic clock in milliseconds.
    void Poll(int64_t nowMs);
    /// Waits up to the time for a datagram.
    bool Wait(int32_t timeoutMs) const { return socket_.Wait(timeoutMs); }

    size_t GetHostCount() const { return hosts_.size(); }
    size_t GetNegotiationCount() const { return negotiations_.size(); }
    uint64_t GetQueriesAnswered() const { return queriesAnswered_; }

private:
    struct Host {
        Matchmaking::Announce game;
        int64_t lastHeardMs = 0;
    };
    using Key = std::pair<uint32_t, uint16_t>;

    void OnAnnounce(const Matchmaking::Announce& announce, const sockaddr_in& source, int64_t nowMs);
    void OnQuery(const Matchmaking::Query& query, const sockaddr_in& source);
    void OnNegotiate(const Matchmaking::Negotiate& negotiate, const sockaddr_in& source, int64_t nowMs);
    void OnAccept(const Matchmaking::Accept& accept, const sockaddr_in& source);

    /// A client's negotiation waiting for its host's acceptance.
    struct Negotiation {
        sockaddr_in client{};
        Key host;
        int64_t madeMs = 0;
    };

    Matchmaking::DatagramSocket socket_;
    std::map<Key, Host> hosts_;
    std::map<uint32_t, Negotiation> negotiations_;
    uint64_t queriesAnswered_ = 0;
};

} // namespace GAME
