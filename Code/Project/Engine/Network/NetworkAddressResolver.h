// One attempt of a client to join a host through the connect handshake. The client asks with a
// ServerConnectRequestPacket about once a second; the host checks the request (level window, map
// and mod, version and database checksum, ban list, password) and refuses it or gives the client
// a host id and a link of its own; the client confirms over that link. The client's manager owns
// at most one resolver, its current attempt; the host's manager owns one per attempt it answers.
// Kinds: 0 direct on the local network, 1 direct over the internet, 2 over a link that a
// negotiation opened beforehand (NatNegotiationResolvers.h).
//
// Every packet a resolver sees comes with its origin: the control socket and the datagram's
// source, or the host link it arrived on. Answers are believed only from where they may come.
// Main thread only, driven by the owning manager's update.
#pragma once

#include "Engine/Network/GameInfo.h"
#include "Utility/Log.h"
#include "Utility/Time/Timer.h"

#include <netinet/in.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace GAME {

class ClientConnectionManager;
class NetPacket;
class ServerConnectionManager;
class ServerConnectRequestPacket;

/// Resolver kinds as connect requests announce them.
enum class AddressResolverType : int32_t { DirectLan = 0, DirectInternet = 1, NatNegotiation = 2 };

class NetworkAddressResolver;

/// A new resolver of the given kind from one side's three classes (host or client), made for the
/// manager; none for an unknown kind.
template <class DirectLan, class DirectInternet, class NatNegotiation, class Manager>
std::unique_ptr<NetworkAddressResolver> MakeAddressResolver(int32_t type, Manager& manager) {
    switch (static_cast<AddressResolverType>(type)) {
    case AddressResolverType::DirectLan:
        return std::make_unique<DirectLan>(manager);
    case AddressResolverType::DirectInternet:
        return std::make_unique<DirectInternet>(manager);
    case AddressResolverType::NatNegotiation:
        return std::make_unique<NatNegotiation>(manager);
    }
    return nullptr;
}

/// Where a packet reached a resolver from.
struct PacketOrigin {
    /// The datagram's source address and port.
    sockaddr_in source{};
    /// The host id of the link the packet arrived on; -1 for the control socket.
    int32_t linkHostId = -1;

    bool IsControlSocket() const { return linkHostId < 0; }
};

/// The session key of one attempt. Each side contributes 16 random bytes (the Key fields of
/// request and ack); the key is the digest of the link's pass phrase, both contributions and the
/// attempt's tag, so every accepted link gets a key of its own and never an empty one.
class ConnectionKeyExchange {
public:
    static constexpr int kStrength = 512;
    static constexpr size_t kMaterialSize = 16;

    /// Draws this side's key material.
    explicit ConnectionKeyExchange(int strength = kStrength);

    /// The exchange's parameters; none are needed.
    std::vector<uint8_t> GetParams() const { return {}; }
    const std::vector<uint8_t>& GetKeyMaterial() const { return material_; }
    /// The session key from the peer's material; empty when the peer sent none of the right size.
    std::vector<uint8_t> DeriveSessionKey(const std::vector<uint8_t>& peerMaterial, int32_t tag,
                                          bool thisSideIsClient) const;

private:
    std::vector<uint8_t> material_;
};

class NetworkAddressResolver {
public:
    NetworkAddressResolver() = default;
    virtual ~NetworkAddressResolver();
    NetworkAddressResolver(const NetworkAddressResolver&) = delete;
    NetworkAddressResolver& operator=(const NetworkAddressResolver&) = delete;

    virtual void Update() {}
    virtual void HandlePacket(NetPacket& packet, const PacketOrigin& origin) {}
    /// Address in network byte order, port in host byte order.
    virtual void Start(uint32_t address, uint32_t port, int32_t tag) {}
    virtual void Cleanup();
    virtual bool IsMyPacket(NetPacket& packet, const PacketOrigin& origin) { return false; }
    /// Always none: the session key is handed to the link and kept nowhere else.
    virtual const std::vector<uint8_t>* GetSessionKey() const { return nullptr; }
    virtual uint32_t GetLocalAddress() const { return 0xFFFFFFFF; }

    bool IsStarted() const { return Started; }
    bool IsFinished() const { return Finished; }
    /// Keeps nothing.
    void SetSessionKey(const std::vector<uint8_t>& key) {}

protected:
    bool Finished = false;
    bool Started = false;
    std::unique_ptr<ConnectionKeyExchange> KeyExchange;
    bool AttemptTimerRunning = false;
};

/// The host's side of one attempt.
class NetworkARServer : public NetworkAddressResolver {
public:
    static constexpr int32_t kLifetimeMs = 60000;

    explicit NetworkARServer(ServerConnectionManager& manager);

    void Update() override;
    void HandlePacket(NetPacket& packet, const PacketOrigin& origin) override;
    void Cleanup() override;
    /// A request or verify of this resolver's client, from the address its first request came from.
    bool IsMyPacket(NetPacket& packet, const PacketOrigin& origin) override;

    int32_t GetClientTag() const { return ClientTag; }
    /// True once a verify confirmed the accepted link.
    bool IsVerified() const { return verified_; }
    /// The host accepted for this attempt, or -1.
    int32_t GetAcceptedHostId() const { return acceptedHostId_; }

protected:
    /// The first failing check's reason (empty for the level and map checks) and log line;
    /// false when the request passes. The source is the address the request came from (network
    /// byte order), never the one it names.
    struct Refusal {
        bool refused = false;
        std::string reason;
        std::string logLine;
        LogLevel logLevel = LogLevel::Detail;
    };
    Refusal CheckRequest(const ServerConnectRequestPacket& request, uint32_t sourceAddress) const;
    /// Tells the client why it is refused, on the link of the host id when one is given (a
    /// negotiated path), else on the control socket to the address its request came from; logs
    /// the refusal's line and ends the attempt.
    void Refuse(const Refusal& refusal, std::optional<int32_t> linkHostId);
    void HandleRequest(ServerConnectRequestPacket& request, const PacketOrigin& origin);
    void HandleVerify(NetPacket& packet, const PacketOrigin& origin);

    ServerConnectionManager& Manager;
    SystemTimer AttemptTimer;
    uint32_t ClientIpAddress = 0xFFFFFFFF;
    sockaddr_in ControlAddress{};
    int32_t ClientPort = -1;
    int32_t ClientTag = 0;
    std::vector<int32_t> DeadTags;
    bool verified_ = false;
    int32_t acceptedHostId_ = -1;
};

/// The client's side of the attempt.
class NetworkARClient : public NetworkAddressResolver {
public:
    static constexpr int32_t kResendIntervalMs = 1001;
    static constexpr int32_t kAttemptLimitMs = 15000;

    NetworkARClient(ClientConnectionManager& manager, AddressResolverType type);

    void Update() override;
    void HandlePacket(NetPacket& packet, const PacketOrigin& origin) override;
    void Start(uint32_t address, uint32_t port, int32_t tag) override;
    void Cleanup() override;
    virtual void SendConnectRequest();

    int32_t GetClientTag() const { return ClientTag; }
    uint32_t GetServerAddress() const { return ServerAddress; }
    uint16_t GetServerPort() const { return ServerPort; }
    /// A random tag other than 0, so that no two attempts and no host's own link share one.
    static int32_t DrawTag();

protected:
    /// The request of this attempt, as every kind fills it.
    void FillRequest(ServerConnectRequestPacket& request) const;
    /// Whether an answer came from the host this attempt asks: its control socket, or the link.
    bool IsFromServer(const PacketOrigin& origin) const;
    void OnRejected(NetPacket& packet);

    ClientConnectionManager& Manager;
    SystemTimer ResendTimer;
    SystemTimer AttemptTimer;
    bool Sending = false;
    uint32_t ServerAddress = 0;
    uint16_t ServerPort = 0;
    int32_t ResolverType = 0;
    GameInfo Info;
    int32_t ClientTag = 0;
};

class NetworkARDirectConnectLANServer : public NetworkARServer {
public:
    using NetworkARServer::NetworkARServer;
    uint32_t GetLocalAddress() const override;
};

class NetworkARDirectConnectInternetServer : public NetworkARServer {
public:
    using NetworkARServer::NetworkARServer;
    uint32_t GetLocalAddress() const override;
};

class NetworkARDirectConnectLANClient : public NetworkARClient {
public:
    explicit NetworkARDirectConnectLANClient(ClientConnectionManager& manager)
        : NetworkARClient(manager, AddressResolverType::DirectLan) {}
    uint32_t GetLocalAddress() const override;
};

class NetworkARDirectConnectInternetClient : public NetworkARClient {
public:
    explicit NetworkARDirectConnectInternetClient(ClientConnectionManager& manager)
        : NetworkARClient(manager, AddressResolverType::DirectInternet) {}
    uint32_t GetLocalAddress() const override { return 0; }
};

} // namespace GAME
