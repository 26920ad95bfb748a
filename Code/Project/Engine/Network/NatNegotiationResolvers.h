// The connect handshake over a link that exists before the handshake starts: a UDP path that a
// negotiation opened between two machines behind address translators, and a tag that names the
// attempt on both sides. The same request, checks and answers as the direct kinds, but every
// packet travels over the reliable link, the host finds the client's entry by the tag, and the
// client sends no verify: its link keeps the address it was made with. Finding the public
// addresses and opening the path is not done here. Main thread only.
#pragma once

#include "Engine/Network/NetworkAddressResolver.h"

namespace GAME {

class NetworkARNatNegotiationServer : public NetworkARServer {
public:
    using NetworkARServer::NetworkARServer;

    void HandlePacket(NetPacket& packet, const PacketOrigin& origin) override;
    /// Keeps only the tag.
    void Start(uint32_t address, uint32_t port, int32_t tag) override;
    void Cleanup() override;
    /// A request carrying this resolver's tag, arriving on the link of the host with that tag.
    bool IsMyPacket(NetPacket& packet, const PacketOrigin& origin) override;
};

class NetworkARNatNegotiationClient : public NetworkARClient {
public:
    explicit NetworkARNatNegotiationClient(ClientConnectionManager& manager)
        : NetworkARClient(manager, AddressResolverType::NatNegotiation) {}

    void HandlePacket(NetPacket& packet, const PacketOrigin& origin) override;
    /// Keeps the negotiated tag, so that the host's entry made by the negotiation finds it.
    void Start(uint32_t address, uint32_t port, int32_t tag) override;
    void SendConnectRequest() override;
    uint32_t GetLocalAddress() const override { return 0xFFFFFFFF; }
};

} // namespace GAME
