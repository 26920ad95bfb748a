// The browsing back end behind the server browser menus: the list of games found, the mode
// (local network or internet) and the query flags. The local-network search is the client
// connection manager's broadcast query; the hosts' announcements that come back on its control
// socket are handed here and become entries keyed by the host's address. On the internet it asks
// the matchmaking service named by the connection settings (see Matchmaking.h): a query sends the
// filter, the service's answer says how many games follow, and each game fills one of the
// placeholder entries made for them. A query ends when every game has come or after
// kQueryLimitMs; it is sent again when no answer came within kQueryRetryMs.
//
// Joining a listed game through address translators also runs here, since the service is the
// meeting place: a path of this machine's own learns its public address from the STUN server of
// the connection settings, the service is told it with the game it is for and a tag, and the
// host's public address comes back from the service under that tag. The client connection
// manager then makes its link on the path's socket.
//
// A member of the client connection manager, which starts it, lets it think every update and
// resets it. The menus read the entries; an entry belongs to the back end and may go at any
// Think, Reset or announcement, so callers hold ids, not entries, across updates. Main thread
// only.
#pragma once

#include "Engine/Network/GameInfo.h"
#include "Engine/Network/Matchmaking.h"
#include "Engine/Network/NatPath.h"

#include <netinet/in.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace GAME {

class ServerAnnouncePacket;

/// Where an entry was found.
namespace ServerEntryState {
inline constexpr int32_t kLan = 1;
inline constexpr int32_t kInternet = 2;
} // namespace ServerEntryState

/// Browsing modes.
namespace ServerBrowserMode {
inline constexpr int32_t kNone = 0;
inline constexpr int32_t kLan = 1;
inline constexpr int32_t kInternet = 2;
} // namespace ServerBrowserMode

/// One game a browser can show.
struct ServerEntry {
    /// Key of the entry and of its list row; for local-network entries the host's IPv4 address in
    /// network byte order.
    uint32_t ServerId = 0;
    /// The host's control port, in host byte order.
    uint32_t Port = 0;
    int32_t EntryState = 0;
    /// The number the list shows in its last column: for local-network entries the milliseconds
    /// between the query and the answer.
    int32_t ResponseTime = 0;
    GameInfo Info;
    bool HasPassword = false;
    /// When the back end last heard of the server (the system clock, ms); 0 for an internet
    /// game whose description has not come yet.
    int32_t LastHeardMs = 0;
    /// The host's IPv4 address in network byte order as the matchmaking service saw it; 0 for
    /// local-network entries, whose id is their address.
    uint32_t Address = 0;
};

class NetworkServerBrowser {
public:
    /// Entries whose name and map are these two are the internet service's unfilled slots.
    static constexpr const wchar_t* kPlaceholderName = L"NO_GAME_NAME";
    static constexpr const wchar_t* kPlaceholderMap = L"NO_MAP_NAME";

    /// How long an internet query may take at most, and when it is asked again without an
    /// answer (at most kQueryAttempts times in all).
    static constexpr int32_t kQueryLimitMs = 8000;
    static constexpr int32_t kQueryRetryMs = 1000;
    static constexpr int32_t kQueryAttempts = 3;
    /// Games one answer may list, and service datagrams read in one Think.
    static constexpr uint32_t kMaxListedGames = 200;
    static constexpr int kMaxDatagramsPerThink = 256;

    /// How long a negotiation may take from its start to the host's answer, and how often the
    /// service is told of it at most (once a second).
    static constexpr int32_t kNegotiationLimitMs = 10000;
    static constexpr int32_t kNegotiationAttempts = 4;

    enum class Negotiation : uint8_t { None, Running, Done, Failed };

    NetworkServerBrowser();
    virtual ~NetworkServerBrowser();
    NetworkServerBrowser(const NetworkServerBrowser&) = delete;
    NetworkServerBrowser& operator=(const NetworkServerBrowser&) = delete;

    /// The local-network search may run from now on.
    void Start() { lanQueryActive_ = true; }
    /// Drops local-network entries not heard of within the time-out, moves a negotiation on,
    /// reads what the service sent, and ends the internet query or asks again.
    void Think();
    void Think(int32_t nowMs);
    /// Abandons the running query and the servers it found.
    void Reset();
    /// True when the matchmaking service of the connection settings can be used. The two texts
    /// name the game to services that serve several; ours serves one and needs neither.
    bool InitializeInternet(const std::wstring& gameName, const std::wstring& secretKey);
    void ShutdownInternet();
    /// This machine's IPv4 address (network byte order) as the service saw it in the last
    /// answer; 0 before one came.
    uint32_t GetPublicAddress() const { return publicAddress_; }

    void SetMode(int32_t mode) { mode_ = mode; }
    int32_t GetMode() const { return mode_; }
    void SetTimeout(int32_t timeoutMs) { timeoutMs_ = timeoutMs; }
    int32_t GetTimeout() const { return timeoutMs_; }
    const std::vector<std::unique_ptr<ServerEntry>>& GetServers() const { return servers_; }

    void StartServiceQuery(const std::wstring& filter);
    /// The service query's flag in internet mode, the local search's in local-network mode.
    bool IsQuerying() const;
    int32_t GetTotalCount() const { return totalCount_; }
    int32_t GetReceivedCount() const { return receivedCount_; }
    bool IsBusy() const { return queryBusy_; }
    void ClearBusy() { queryBusy_ = false; }
    void CancelQuery();
    /// Removes the internet service's placeholder entries, keeping the order of the others.
    void RemovePlaceholders();
    bool IsServerListed(uint32_t serverId) const { return FindServer(serverId) != nullptr; }
    ServerEntry* FindServer(uint32_t serverId) const;

    /// Notes when the local-network query left, so answers can be timed.
    void OnQuerySent(int32_t nowMs) { lastQueryMs_ = nowMs; }
    /// Takes a host's answer to the local-network query, received from `source`: adds the host
    /// or refreshes its entry. Ignored outside local-network mode and before Start. The entry is
    /// keyed by the datagram's source, never by the address the host wrote into the packet.
    void AddAnnouncement(const ServerAnnouncePacket& announce, const sockaddr_in& source, int32_t nowMs);
    /// Adds an entry as a service would (tests and the internet service use it).
    ServerEntry& AddEntry(std::unique_ptr<ServerEntry> entry);

    /// Starts negotiating a path to the listed game at the address (network byte order) and game
    /// port; false, with a log line, when no service or no STUN server can be used.
    bool StartNegotiation(uint32_t hostAddress, uint16_t hostPort);
    Negotiation GetNegotiation() const { return negotiation_; }
    /// Once Done: hands over the path's socket with the host's public address and the tag, and
    /// ends the negotiation. -1 otherwise.
    int TakeNegotiatedPath(sockaddr_in& host, int32_t& tag);
    /// Ends a running or ended negotiation and closes its socket.
    void EndNegotiation();

    bool IsLanQueryActive() const { return lanQueryActive_; }
    bool IsServiceQueryActive() const { return serviceQueryActive_; }

private:
    void ReceiveFromService(int32_t nowMs);
    void SendQuery();
    void EndServiceQuery();
    void OnAnswer(const Matchmaking::Answer& answer);
    void OnGame(const Matchmaking::Game& game, int32_t nowMs);
    void OnPeer(const Matchmaking::Peer& peer);
    void UpdateNegotiation(int32_t nowMs);

    bool lanQueryActive_ = false;
    bool serviceQueryActive_ = false;
    int32_t mode_ = ServerBrowserMode::kNone;
    std::vector<std::unique_ptr<ServerEntry>> servers_;
    int32_t timeoutMs_ = std::numeric_limits<int32_t>::max();
    bool queryBusy_ = false;
    int32_t lastQueryMs_ = 0;

    std::unique_ptr<Matchmaking::DatagramSocket> service_;
    sockaddr_in serviceAddress_{};
    uint32_t publicAddress_ = 0;
    uint32_t queryId_ = 0;
    std::string queryFilter_;
    bool answered_ = false;
    int32_t attempts_ = 0;
    int32_t queryStartMs_ = 0;
    int32_t querySentMs_ = 0;
    int32_t totalCount_ = 0;
    int32_t receivedCount_ = 0;
    /// Internet entries' ids: the query's games are numbered from here.
    uint32_t firstGameId_ = 1;

    Negotiation negotiation_ = Negotiation::None;
    std::unique_ptr<NatPath> path_;
    /// The negotiation's own socket to the service: the host's answer comes back on it.
    std::unique_ptr<Matchmaking::DatagramSocket> negotiationService_;
    Matchmaking::Negotiate negotiate_;
    int32_t negotiationStartMs_ = 0;
    int32_t negotiateSentMs_ = 0;
    int32_t negotiateAttempts_ = 0;
    sockaddr_in negotiatedHost_{};
};

} // namespace GAME
