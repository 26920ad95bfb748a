// The current connection manager while this machine plays in a game hosted by another. Its own
// link is the one link to the host. It binds that link, starts the address resolver that runs the
// connect handshake, pumps the link every frame, hands received packets to the connection-layer
// handling, the network controller and the resolver, sends the player's packets to the host,
// broadcasts local-network server queries and ends the game when the host bans the player or
// stops answering heartbeats.
//
// Created once by the engine; owns its link, control socket and resolver. Main thread only.
#pragma once

#include "Engine/Network/ConnectionManager.h"
#include "Engine/Network/NetworkServerBrowser.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace GAME {

class ClientConnectionManager : public ConnectionManager {
public:
    /// How long a game listed on the internet is asked straight at its address before, with a
    /// STUN server set, a path through address translators is negotiated instead.
    static constexpr int32_t kDirectTryMs = 5000;

    ClientConnectionManager();
    ~ClientConnectionManager() override;

    void Update(int elapsedMs) override;
    void HandleConnectionPacket(NetPacket& packet) override;
    void Start() override;
    bool Stop() override;
    void ShutdownInternet() override;
    bool ConnectToServer(uint32_t address, uint32_t port, int resolverType) override;
    bool ConnectWithHandle(int32_t handle, const sockaddr_in& address, int32_t tag) override;
    /// Tells the host (the packet leaves before the link closes) and makes a fresh link.
    void Disconnect() override;
    bool SendPacket(NetPacket& packet) override;
    bool SendToServer(NetPacket& packet) override { return SendPacket(packet); }
    bool SendToOwners(NetPacket& packet, const std::vector<uint32_t>&) override { return SendPacket(packet); }
    void LogHostTable() override;
    void LogLinkStats() override;
    void AppendLinkStatsCsv(std::string& text) override;
    bool InitializeInternet() override;
    std::unique_ptr<NetworkAddressResolver> CreateAddressResolver(int32_t type) override;
    /// The client's control socket is never bound.
    void BindControlSocket() override {}
    /// The link's newest answered heartbeat.
    int32_t GetPing() const override;

    /// Address in network byte order, port in host byte order.
    bool ConnectToLANServer(uint32_t address, uint32_t port, int resolverType);
    /// Joins the listed game through address translators: negotiates a path with the help of
    /// the matchmaking service and a STUN server, then runs the negotiated kind of handshake over
    /// it. Address in network byte order, port in host byte order.
    bool ConnectThroughTranslators(uint32_t address, uint32_t port);
    /// Joins a game the internet browser lists: straight at the address the service saw it at,
    /// as a game anyone can reach is joined. With a STUN server set, a game that has not answered
    /// within kDirectTryMs (a host behind a translator drops what it did not ask for) is joined
    /// through translators instead. Address in network byte order, port in host byte order.
    bool ConnectToInternetServer(uint32_t address, uint32_t port);
    virtual void SendServerQuery();
    /// Whether the last search of the local network could not leave this machine, as on a
    /// machine whose only network is its own loopback.
    bool IsNearbySearchUnsent() const { return nearbySearchUnsent_; }
    virtual void OnConnectRejected(const std::string& reason);

    NetworkAddressResolver* GetCurrentResolver() const { return resolver_.get(); }
    NetworkServerBrowser& GetServerBrowser() { return serverBrowser_; }
    const std::vector<int32_t>& GetRejectedPorts() const { return rejectedPorts_; }

private:
    void DropResolver();
    /// Turns a direct attempt that got no answer in time into a negotiated one.
    void UpdateDirectTry();

    NetworkServerBrowser serverBrowser_;
    std::unique_ptr<NetworkAddressResolver> resolver_;
    std::vector<int32_t> rejectedPorts_;
    /// The game a direct attempt asks, while a negotiated one may follow it.
    struct DirectTry {
        bool running = false;
        uint32_t address = 0;
        uint32_t port = 0;
        int32_t startMs = 0;
    };
    DirectTry directTry_;
    bool nearbySearchUnsent_ = false;
};

} // namespace GAME
