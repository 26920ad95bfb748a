// The current connection manager while this machine hosts a network game. Host 0 is the host
// itself; every remote player gets a link of its own, bound to its own local port, made by the
// address resolver that completes the player's connect handshake. Each frame the manager first
// delivers what the host sent itself since the last frame, then pumps every client's link, checks
// each received packet against the link it came on (the sender is that link's host id, whatever
// the header claims), answers the connection-layer packets, hands the rest to the network
// controller, shows the control socket's connect requests to the resolvers, drops clients that
// leave or fall silent, and delivers what handling all that sent the host itself.
//
// Created once by the engine; owns its resolvers, host links, loopback queue and entity list.
// Main thread only (the loopback queue has its own lock).
#pragma once

#include "Engine/Network/ConnectionManager.h"
#include "Engine/Network/LoopbackQueue.h"
#include "Engine/Network/Matchmaking.h"
#include "Engine/Network/NatPath.h"
#include "Engine/Network/RefusalLog.h"
#include "Utility/Time/Timer.h"

#include <cstdint>
#include <map>
#include <memory>

namespace GAME {

struct PacketOrigin;
class ServerAnnouncePacket;
class ServerConnectRequestPacket;

class ServerConnectionManager : public ConnectionManager {
public:
    /// Resolvers at work at one time; requests beyond them wait for one to finish.
    static constexpr size_t kMaxResolvers = 32;
    /// Paths through address translators negotiated at once; how long one may take to learn this
    /// machine's public address, and how long the host entry it makes waits for the client's
    /// first connect request.
    static constexpr size_t kMaxNegotiations = 8;
    static constexpr int32_t kNegotiationLimitMs = 8000;
    static constexpr int32_t kNegotiatedWaitMs = 20000;
    /// Packets taken from one link in one update, so a flood cannot hold the frame.
    static constexpr int kMaxLinkPacketsPerUpdate = 4096;

    ServerConnectionManager();
    ~ServerConnectionManager() override;

    void Update(int elapsedMs) override;
    void HandleConnectionPacket(NetPacket& packet) override;
    /// Connection-layer handling of a packet that arrived on the link of that host.
    void HandleConnectionPacket(NetPacket& packet, int32_t senderHostId);
    /// Starts a game: what a game hosted before left behind goes first (see ForgetLastGame), then
    /// the host's own link is built as host 0.
    void Start() override;
    bool Stop() override { return false; }
    /// Withdraws the game from the matchmaking service.
    void ShutdownInternet() override;
    void StopServerBrowsing() override {}
    bool ConnectToServer(uint32_t address, uint32_t port, int resolverType) override;
    bool ConnectWithHandle(int32_t handle, const sockaddr_in& address, int32_t tag) override { return false; }
    /// Leaves the game: closes the host's own link, the control socket and the listing. What the
    /// host sent itself is delivered first, every client is told that the game has ended
    /// (DisconnectClientPacket::kHostLeft), each client's link sends what it queued and is seen
    /// off (see IsSeeingOff), and then the clients' links are closed.
    void Disconnect() override;
    /// True while the host has left but some client has not yet acknowledged all it was sent, nor
    /// said that it leaves.
    /// Those links alone are updated, with a heartbeat now and then so that the client sees
    /// where the stream ends and asks again for what it lost; what they receive is dropped. Each
    /// ends once acknowledged, all of them kSeeOffMs after the host left. The engine updates
    /// the manager for it also once another manager is current.
    bool IsSeeingOff() const { return !seenOff_.empty(); }
    static constexpr int32_t kSeeOffMs = 3000;
    static constexpr int32_t kSeeOffHeartbeatMs = 250;
    /// Drops the host: its entry is marked removed and the controller told at once; the entry and
    /// its link are deleted at the end of the update.
    void DisconnectHost(int32_t hostId, bool flag) override;
    /// Tells the client why it goes (the client knows "ban"), lets that leave at once, refuses
    /// the client's address at every later connect request and drops the host. The host's own
    /// slot and unknown hosts are left alone.
    void BanHost(int32_t hostId, const std::string& reason) override;
    bool SendToHost(NetPacket& packet, int32_t hostId) override;
    bool SendPacket(NetPacket& packet) override;
    /// What the host sends to itself: looped back to host 0.
    bool SendToServer(NetPacket& packet) override;
    bool SendToOwners(NetPacket& packet, const std::vector<uint32_t>& objectIds) override;
    void LogHostTable() override;
    void AddHostValue(int32_t hostId, int32_t value) override;
    bool InitializeInternet() override { return false; }
    std::unique_ptr<NetworkAddressResolver> CreateAddressResolver(int32_t type) override;

    /// Binds the new client's link, points it at the client and adds it as a host waiting to be
    /// ready; the host id, or -1 (the link then stays the caller's). Address in network byte
    /// order, port in network byte order. The join stays half-open until ConfirmJoin.
    int32_t AddRemoteHost(std::unique_ptr<NetworkConnection>& connection, uint32_t clientAddress, uint16_t clientPort,
                          int32_t clientTag);

    /// Half-open joins: clients the handshake accepted whose verify has not come over their
    /// link. One source may hold a few at once (several players may share a machine); each is
    /// dropped once the client would have given up asking, and when the game has no place left
    /// but such joins hold some, the oldest that has had the time for its verify makes room for
    /// a new one.
    static constexpr size_t kMaxHalfOpenJoinsPerSource = 4;
    /// New connect attempts taken from one address in a second of the host's clock. A client asks
    /// once a second of its own, and a host whose frames lag may count several of those as one.
    static constexpr int kMaxAttemptsPerSourcePerSecond = 32;
    static constexpr int32_t kVerifyGraceMs = 2000;
    /// Whether a client asking from the address (network byte order) may be accepted now: Free
    /// (a place is free, or has been made), Wait (that address holds its share of half-open joins,
    /// or such joins still within their time hold every place; the client is heard when it asks
    /// again) or Full (players alone fill the game).
    enum class JoinRoom { Free, Wait, Full };
    JoinRoom MakeRoomForJoin(uint32_t sourceAddress);
    /// The client's verify came: the host is a player of the game.
    void ConfirmJoin(int32_t hostId);
    size_t CountHalfOpenJoins() const { return halfOpenJoins_.size(); }

    /// Adds the client of a negotiated path as a host waiting for its connect request: the link,
    /// already bound, is pointed at the client's public address and carries the negotiation's
    /// tag, and a resolver of the negotiated kind waits for that tag. The host id, or -1.
    /// Address in network byte order, port in host byte order.
    int32_t AddNegotiatedHost(std::unique_ptr<NetworkConnection> connection, uint32_t clientAddress,
                              uint16_t clientPort, int32_t tag);
    size_t GetNegotiationCount() const { return negotiations_.size(); }

    /// Lists the game with the matchmaking service of the connection settings: announced now
    /// and every Matchmaking::kAnnounceIntervalMs while the manager updates. False, with a log
    /// line, when no service is set or it cannot be reached.
    bool StartInternetListing();
    bool IsListedOnInternet() const { return listing_ != nullptr; }
    /// The description of the game that browsers are given.
    void BuildAnnouncement(ServerAnnouncePacket& announce) const;

    LoopbackQueue& GetLoopbackQueue() { return *loopbackQueue_; }
    /// Packets refused because their header named another host than their link's.
    uint32_t GetForgedPackets() const { return forgedPackets_; }

private:
    /// Drops what a game this manager hosted before leaves: its clients' entries and links, also
    /// those still being seen off, the connect attempts it was still answering, the paths it was
    /// still opening or waiting on, what it sent itself and had not yet handled, and the entity
    /// list's clients, whose entities belonged to that game's world. The ban lists stay.
    void ForgetLastGame();
    void DrainLocalLink();
    void UpdateHostLinks();
    void HandleLinkPacket(std::unique_ptr<NetPacket> packet, int32_t hostId);
    void HandleLinkRequest(ServerConnectRequestPacket& request, const PacketOrigin& origin);
    void ReadControlSocket();
    void HandleControlPacket(NetPacket& packet, const sockaddr_in& source);
    void AnswerServerQuery(const sockaddr_in& source);
    void AnnounceToService();
    /// Takes the service's words: a client that wants a path through address translators.
    void ReadService();
    void OnPeer(const Matchmaking::Peer& peer);
    void UpdateNegotiations();
    void UpdateResolvers();
    void CheckSilentHosts();
    void ExpireHalfOpenJoins();
    /// Whether a new connect attempt from the address (network byte order) is taken: not while
    /// it holds its share of half-open joins or has made its attempts of this second.
    bool TakeAttempt(uint32_t sourceAddress);
    void PurgeDisconnectedHosts();
    void DeliverLoopback();
    bool LoopBack(NetPacket& packet);
    void SeeOff();
    static void SendLeavingHeartbeat(NetworkConnection& link);

    std::unique_ptr<LoopbackQueue> loopbackQueue_;
    std::vector<int32_t> disconnectedHosts_;
    uint32_t forgedPackets_ = 0;
    uint32_t counters_[3] = {0, 0, 0};
    SystemTimer timer_;
    int32_t value_ = 100;

    std::unique_ptr<Matchmaking::DatagramSocket> listing_;
    sockaddr_in serviceAddress_{};
    SystemTimer announceTimer_;

    /// A client's path being opened: this side's public address is still being learnt.
    struct Negotiation {
        int32_t tag = 0;
        sockaddr_in client{};
        std::unique_ptr<NatPath> path;
        int32_t startedMs = 0;
    };
    std::vector<Negotiation> negotiations_;
    /// A client's link after the host left: done once the client has acknowledged every packet
    /// numbered below the first heartbeat sent on leaving.
    struct SeenOff {
        int32_t hostId = 0;
        uint32_t firstHeartbeat = 0;
        int32_t heartbeatMs = 0;
    };
    std::vector<SeenOff> seenOff_;
    int32_t leftMs_ = 0;
    /// Hosts made by a negotiation, until their client's request came or they were dropped.
    struct NegotiatedHost {
        int32_t hostId = -1;
        int32_t tag = 0;
        int32_t madeMs = 0;
    };
    std::vector<NegotiatedHost> negotiatedHosts_;
    struct HalfOpenJoin {
        int32_t hostId = -1;
        uint32_t source = 0;
        int32_t acceptedMs = 0;
    };
    /// In the order they were accepted.
    std::vector<HalfOpenJoin> halfOpenJoins_;
    struct Attempts {
        int32_t startMs = 0;
        int count = 0;
    };
    /// New attempts by address in the second that began at startMs.
    std::map<uint32_t, Attempts> attempts_;
    /// Datagrams refused for their sender: forged host ids and attempts not taken.
    RefusalLog refusals_{"datagrams"};
};

} // namespace GAME
