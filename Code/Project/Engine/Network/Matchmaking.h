// What the game and its matchmaking service say to each other over UDP, and the filter language
// in which a browser asks for games. Hosts announce their game to the service every little while
// and withdraw it when they stop; a browser sends a query with a filter, and the service answers
// with a header (how many games it lists, and the address it saw the query come from) followed
// by one datagram per listed game. The service keys every host by the address its datagrams come from and
// lists that address, never one the host wrote. A game's description travels as the host's own
// server announcement packet, which the service keeps without reading.
//
// The service is also where two machines behind address translators meet: a joining client
// names the listed game and its own public address (learnt from a STUN server), the service hands
// that to the host over the host's announcing socket, the host answers with its own public
// address, and the service hands that back to the client. Both then open the path between them.
//
// Each message states its fields once, in a Walk that both Encode and Decode run. Values are
// little-endian; texts are UTF-8 with a 16-bit length. Plain data: any thread.
#pragma once

#include <netinet/in.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace GAME {

namespace Matchmaking {

/// "OSMM", first in every datagram, then the version and the message kind.
inline constexpr uint32_t kMagic = 0x4D4D534F;
inline constexpr uint8_t kVersion = 1;
/// No datagram of the protocol is larger.
inline constexpr size_t kMaxDatagram = 1400;
/// The largest description a host may announce and the longest filter a browser may send.
inline constexpr size_t kMaxDescription = 1200;
inline constexpr size_t kMaxFilter = 600;
inline constexpr size_t kMaxText = 255;
/// How often a host repeats its announcement, and how long the service keeps a host it no
/// longer hears from.
inline constexpr int32_t kAnnounceIntervalMs = 15000;
inline constexpr int32_t kHostLifetimeMs = 60000;
/// The service's port when its address names none.
inline constexpr uint16_t kDefaultPort = 29110;

enum class MessageKind : uint8_t {
    Announce = 1,
    Withdraw = 2,
    Query = 3,
    Answer = 4,
    Game = 5,
    Negotiate = 6,
    Accept = 7,
    Peer = 8,
};
inline constexpr uint8_t kLastKind = static_cast<uint8_t>(MessageKind::Peer);
/// How long the service keeps a client's wish to reach a host, and how many it keeps at once.
inline constexpr int32_t kNegotiationLifetimeMs = 30000;
inline constexpr size_t kMaxNegotiations = 1024;

/// A host's game, as the service filters and lists it.
struct Announce {
    static constexpr MessageKind kKind = MessageKind::Announce;
    /// The host's control port, where joining clients send their requests.
    uint16_t gamePort = 0;
    std::string hostName;
    std::string mapName;
    /// "C" for a cooperative game, "P" when players may fight each other.
    std::string gameType;
    std::vector<uint8_t> description;

    template <class Walker>
    void Walk(Walker& w) {
        w.U16(gamePort);
        w.Text(hostName);
        w.Text(mapName);
        w.Text(gameType);
        w.Bytes(description, kMaxDescription);
    }
};

/// The host's game has ended.
struct Withdraw {
    static constexpr MessageKind kKind = MessageKind::Withdraw;
    template <class Walker>
    void Walk(Walker& /*w*/) {}
};

struct Query {
    static constexpr MessageKind kKind = MessageKind::Query;
    /// Chosen by the browser; the answers carry it back.
    uint32_t queryId = 0;
    std::string filter;

    template <class Walker>
    void Walk(Walker& w) {
        w.U32(queryId);
        w.Text(filter, kMaxFilter);
    }
};

/// First answer to a query.
struct Answer {
    static constexpr MessageKind kKind = MessageKind::Answer;
    uint32_t queryId = 0;
    /// Games that follow, one datagram each.
    uint32_t total = 0;
    /// Where the query came from, as the service saw it: the address in network byte order, the
    /// port in host byte order.
    uint32_t publicAddress = 0;
    uint16_t publicPort = 0;

    template <class Walker>
    void Walk(Walker& w) {
        w.U32(queryId);
        w.U32(total);
        w.U32(publicAddress);
        w.U16(publicPort);
    }
};

/// One listed game.
struct Game {
    static constexpr MessageKind kKind = MessageKind::Game;
    uint32_t queryId = 0;
    /// 0 to total - 1.
    uint32_t index = 0;
    /// The host's address as the service sees it (network byte order) and its game port.
    uint32_t address = 0;
    uint16_t port = 0;
    std::vector<uint8_t> description;

    template <class Walker>
    void Walk(Walker& w) {
        w.U32(queryId);
        w.U32(index);
        w.U32(address);
        w.U16(port);
        w.Bytes(description, kMaxDescription);
    }
};

/// A client's wish to reach a listed game through address translators.
struct Negotiate {
    static constexpr MessageKind kKind = MessageKind::Negotiate;
    /// Chosen by the client; it names the attempt to all three and tags the host's link.
    uint32_t tag = 0;
    /// The game as the service listed it: address (network byte order) and game port.
    uint32_t hostAddress = 0;
    uint16_t hostPort = 0;
    /// The client's public address (network byte order) and port as its STUN server saw them.
    uint32_t publicAddress = 0;
    uint16_t publicPort = 0;

    template <class Walker>
    void Walk(Walker& w) {
        w.U32(tag);
        w.U32(hostAddress);
        w.U16(hostPort);
        w.U32(publicAddress);
        w.U16(publicPort);
    }
};

/// The host's answer to a negotiation: where it may be reached.
struct Accept {
    static constexpr MessageKind kKind = MessageKind::Accept;
    uint32_t tag = 0;
    uint32_t publicAddress = 0;
    uint16_t publicPort = 0;

    template <class Walker>
    void Walk(Walker& w) {
        w.U32(tag);
        w.U32(publicAddress);
        w.U16(publicPort);
    }
};

/// From the service: the other side of a negotiation, to the host the client's address and to the
/// client the host's.
struct Peer {
    static constexpr MessageKind kKind = MessageKind::Peer;
    uint32_t tag = 0;
    uint32_t address = 0;
    uint16_t port = 0;

    template <class Walker>
    void Walk(Walker& w) {
        w.U32(tag);
        w.U32(address);
        w.U16(port);
    }
};

/// Reads the kind of a datagram of the protocol; none for anything else.
std::optional<MessageKind> PeekKind(std::span<const uint8_t> datagram);

/// The whole datagram; empty when a text or block is over its limit or the datagram would be
/// larger than kMaxDatagram.
template <class Message>
std::vector<uint8_t> Encode(const Message& message);
/// False, leaving the message as it was, when the datagram is not a whole message of that kind.
template <class Message>
bool Decode(std::span<const uint8_t> datagram, Message& message);

/// Quotes a player's text for a pattern of the filter language: quotes, backslashes and the two
/// wildcards become plain characters.
std::wstring EscapePattern(std::wstring_view text);

/// The fields of a game that a filter may name.
struct FilterFields {
    std::string hostName;
    std::string mapName;
    std::string gameType;
};

/// A parsed filter: clauses "(key = 'value')", "(key <> 'value')" and "(key like 'pattern')"
/// joined by "and", with parentheses for grouping. Keys are hostname, mapname and gametype, in
/// lower case; "and" and "like" may be written in either case. In a quoted value a backslash
/// makes the next character plain. = and <> compare exactly; in a like pattern % stands for any
/// run of characters and _ for one, compared without regard to ASCII letter case.
class Filter {
public:
    /// None for a text that is not such a filter. The empty text lists every game.
    static std::optional<Filter> Parse(std::string_view text);

    bool Matches(const FilterFields& fields) const;

private:
    enum class Key : uint8_t { HostName, MapName, GameType };
    enum class Op : uint8_t { Equal, NotEqual, Like };
    struct Clause {
        Key key = Key::HostName;
        Op op = Op::Equal;
        /// For Like: the pattern with each plain character marked (escaped or not a wildcard).
        std::u32string value;
        std::vector<bool> plain;
    };

    std::vector<Clause> clauses_;
};

/// An IPv4 address and port from "a.b.c.d:port", "name:port" or either without the port (then
/// the default port, the matchmaking service's unless another is given). None for an empty or
/// unresolvable text, or a port that is not 1 to 65535.
std::optional<sockaddr_in> ResolveServiceAddress(const std::string& text, uint16_t defaultPort = kDefaultPort);

/// A non-blocking IPv4 datagram socket. Closed on destruction. One thread at a time.
class DatagramSocket {
public:
    DatagramSocket() = default;
    ~DatagramSocket();
    DatagramSocket(const DatagramSocket&) = delete;
    DatagramSocket& operator=(const DatagramSocket&) = delete;

    /// Opens and binds (address in network byte order, port in host byte order; 0 for any).
    bool Open(uint32_t address, uint16_t port);
    void Close();
    bool IsOpen() const { return handle_ >= 0; }
    /// The bound port, or 0.
    uint16_t GetLocalPort() const;
    bool SendTo(std::span<const uint8_t> bytes, const sockaddr_in& destination);
    /// Gives up the socket without closing it: the handle is the caller's from now on.
    int Release() {
        const int handle = handle_;
        handle_ = -1;
        return handle;
    }
    /// The size of the next waiting datagram read into the buffer, or -1 when none waits. A
    /// datagram larger than the buffer is consumed and reads as 0.
    int32_t Receive(std::span<uint8_t> buffer, sockaddr_in& source);
    /// Waits up to the time for a datagram to arrive; true when one waits.
    bool Wait(int32_t timeoutMs) const;

private:
    int handle_ = -1;
};

} // namespace Matchmaking

} // namespace GAME
