// The network side of one game mode. The engine creates a client, a server and a stub manager at
// start-up and keeps one current; the engine update calls the current one's Update every frame,
// and the network controllers, shims and address resolvers send through it. The base holds what
// all three share: the control socket (server queries, announcements and the connect handshake),
// the manager's own link, the host table, this machine's host id, the local address, the port
// counter used to bind links, the address resolvers at work and the entity replication list. The
// stub, current in single play, does nothing on the network.
//
// Each manager owns its links, sockets, host table, resolvers and entity list. Main thread only.
#pragma once

#include "Engine/Network/ByteCounts.h"
#include "Engine/Network/HostTable.h"

#include <netinet/in.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace GAME {

class NetPacket;
class NetworkAddressResolver;
class NetworkConnection;
class NetworkEntityList;
class SettingsTable;
class UdpSocket;

/// Values of network play that are settings rather than rules.
struct ConnectionSettings {
    /// The port hosts listen on for server queries and connect requests.
    static constexpr uint32_t kDefaultControlPort = 29100;
    /// The configuration keys that override the defaults.
    static constexpr const char* kControlPortKey = "networkControlPort";
    static constexpr const char* kSilenceCheckKey = "networkSilenceCheck";
    static constexpr const char* kMatchmakingKey = "matchmakingService";
    static constexpr const char* kStunKey = "stunService";

    uint32_t controlPort = kDefaultControlPort;
    /// Whether a machine drops a peer that answers no heartbeat within its ping history (the
    /// client its host, the host a client).
    bool silenceCheck = true;
    /// Where internet games are listed and found: "address:port" or "name:port" of a
    /// matchmaking service. Empty, the default, leaves internet play without a service.
    std::string matchmakingService;
    /// The STUN server through which a machine behind an address translator learns its public
    /// address, "address:port" or "name:port". Empty, the default, joins internet games directly,
    /// without a path negotiated through translators.
    std::string stunService;

    /// Takes the values the game's configuration table gives; a missing key keeps the current
    /// value, and a port outside 1 to 65,535 is refused with a log line.
    void Read(const SettingsTable& table);

    /// The settings new managers start with.
    static ConnectionSettings& Current();
};

class ConnectionManager {
public:
    /// The first local port links bind to.
    static constexpr uint32_t kFirstPort = 49152;
    /// The last port of that range; the port counter goes from it back to the first.
    static constexpr uint32_t kLastPort = 65535;
    /// Ports tried in one run of the port search, and the jump between the two runs.
    static constexpr uint32_t kPortsPerRun = 20;
    static constexpr uint32_t kPortJump = 101;
    /// Control datagrams read in one update, so a flood cannot hold the frame.
    static constexpr int kMaxControlPacketsPerUpdate = 256;

    ConnectionManager();
    virtual ~ConnectionManager();
    ConnectionManager(const ConnectionManager&) = delete;
    ConnectionManager& operator=(const ConnectionManager&) = delete;

    /// Receives, resends and delivers packets; the base does nothing.
    virtual void Update(int elapsedMs);
    virtual void HandleConnectionPacket(NetPacket& packet);
    /// Binds the control socket and makes a fresh own link.
    virtual void Start();
    /// Closes the control socket and resets the state when started; true.
    virtual bool Stop();
    virtual bool SetHosting();
    virtual void ShutdownInternet();
    /// Clears hosting and LAN browsing.
    virtual void StopServerBrowsing();
    /// Address in network byte order, port in host byte order.
    virtual bool ConnectToServer(uint32_t address, uint32_t port, int resolverType);
    /// Joins over a socket handle that already exists (a path a negotiation opened).
    virtual bool ConnectWithHandle(int32_t handle, const sockaddr_in& address, int32_t tag);
    virtual void Disconnect();
    virtual void DisconnectHost(int32_t hostId, bool flag);
    /// Sends the player of that host away with the reason and refuses his machine from then on.
    /// Only the host of a game can ban; the base does nothing.
    virtual void BanHost(int32_t hostId, const std::string& reason);
    /// Sends the packet to that host in band; true when it left.
    virtual bool SendToHost(NetPacket& packet, int32_t hostId);
    virtual bool SendPacket(NetPacket& packet);
    virtual bool SendToServer(NetPacket& packet);
    virtual bool SendToOwners(NetPacket& packet, const std::vector<uint32_t>& objectIds);
    virtual void LogHostTable();
    virtual void LogLinkStats();
    virtual void AppendLinkStatsCsv(std::string& text);
    /// In network byte order; 0 binds to any address.
    virtual uint32_t GetLocalAddress() const { return localAddress_; }
    /// The local address as a dotted quad.
    virtual std::string GetLocalAddressText() const;
    virtual NetworkEntityList* GetEntityList() const { return entityList_.get(); }
    virtual void AddHostValue(int32_t hostId, int32_t value);
    virtual bool InitializeInternet();
    virtual bool StartServerBrowsing();
    virtual std::unique_ptr<NetworkAddressResolver> CreateAddressResolver(int32_t type);
    virtual void BindControlSocket();
    /// The round trip to the host in milliseconds, as the player's windows show it: 0 on the host
    /// itself and in single play, and until a heartbeat has been answered.
    virtual int32_t GetPing() const { return 0; }

    /// Marks the manager active for a network start; true.
    bool Activate() {
        activated_ = true;
        return true;
    }
    bool IsActivated() const { return activated_; }
    bool IsStarted() const { return started_; }
    bool IsInternetReady() const { return internetReady_; }
    bool HasFailed() const { return failed_; }
    bool IsHosting() const { return hosting_; }
    bool IsLanBrowsing() const { return lanBrowsing_; }
    bool IsReady() const { return ready_; }
    void SetReady(bool ready) { ready_ = ready; }
    bool IsConnectionReady() const { return connectionReady_; }
    bool IsConnected() const { return connected_; }
    void SetConnected(bool connected) { connected_ = connected; }
    void SetMaxPlayers(int32_t count) { hostTable_.SetMaxHosts(count); }
    /// This machine's host id in the current game; -1 when none.
    int32_t GetHostId() const { return hostId_; }
    void SetHostId(int32_t hostId) { hostId_ = hostId; }
    /// The network slot new object ids carry: the host id (-1 when none).
    int32_t GetLocalSlot() const { return hostId_; }
    uint32_t GetControlPort() const { return controlPort_; }
    void SetControlPort(uint32_t port) { controlPort_ = port; }
    uint32_t GetPortCounter() const { return portCounter_; }
    /// The address the internet address resolvers report; 0 until internet play sets it.
    uint32_t GetResolverValue() const { return resolverValue_; }
    bool IsBanned(const std::vector<uint32_t>& uniqueId) const { return hostTable_.IsBanned(uniqueId); }
    /// Whether connect requests from the IPv4 address (network byte order) are refused.
    bool IsAddressBanned(uint32_t address) const { return hostTable_.IsAddressBanned(address); }
    /// Writes the packet and sends it at once from the control socket to the address (each
    /// control datagram has its own destination); true when the socket took all its bytes.
    bool SendOnControlSocket(const sockaddr_in& address, NetPacket& packet);
    /// The digest of the engine's identity text as four words, the id a client joins with.
    std::array<uint32_t, 4> GetUniqueId() const;
    /// Binds the link on the next free local port from the port counter on (two runs of 20 ports,
    /// 101 apart, then the rest of the range once); the bound port, or -1.
    int32_t BindConnectionOnFreePort(NetworkConnection& connection);

    HostTable& GetHostTable() { return hostTable_; }
    const HostTable& GetHostTable() const { return hostTable_; }
    /// Opened on first use: the stub never opens one.
    UdpSocket& GetControlSocket();
    /// Whether the control socket is open (it is opened on first use, closed by Stop).
    bool HasControlSocket() const { return controlSocket_ != nullptr; }
    /// What the link to that host carried: on the host of a game a client's link by its host id
    /// (0 is the host's own local link), on a client its link to the host (host 0). Zero for a
    /// host it has no link to.
    ByteCounts GetHostByteCounts(int32_t hostId) const;
    /// Everything the manager sent and received since it was made: its control socket, its own
    /// link, every link to another host, and the links and sockets it has closed.
    ByteCounts GetTotalByteCounts() const;
    /// The client's link to the host, or the host's local link; none before Start.
    NetworkConnection* GetConnection() const { return connection_.get(); }
    const std::vector<std::unique_ptr<NetworkAddressResolver>>& GetResolvers() const { return resolvers_; }

    // The download of a newer version of the game, which the patch screen follows. Nothing in
    // this system starts one: a download would report through the last three calls. Main thread
    // only.
    /// Bytes of the patch received so far.
    int32_t GetPatchReceivedSize() const { return patchReceived_; }
    /// The patch's size in bytes; 0 until it is known.
    int32_t GetPatchTotalSize() const { return patchTotal_; }
    /// Whether the download has ended, well or not.
    bool IsPatchDownloadDone() const { return patchDone_; }
    /// Whether the ended download succeeded.
    bool IsPatchDownloadOk() const { return patchOk_; }
    /// There is no download of this system's own to stop.
    void CancelPatchDownload() {}
    /// Nothing received, not ended: the state of a download that has just begun.
    void BeginPatchDownload() {
        patchReceived_ = 0;
        patchTotal_ = 0;
        patchDone_ = false;
        patchOk_ = false;
    }
    void SetPatchProgress(int32_t received, int32_t total) {
        patchReceived_ = received;
        patchTotal_ = total;
    }
    void EndPatchDownload(bool ok) {
        patchDone_ = true;
        patchOk_ = ok;
    }

protected:
    /// Closes the control socket; the next use opens a new one.
    void CloseControlSocket();
    /// Hands each packet waiting on the control socket that reads whole, its object ids
    /// refreshed, to handle with its sender: at most kMaxControlPacketsPerUpdate in one call, and
    /// none without the socket.
    void ReadControlPackets(const std::function<void(NetPacket& packet, const sockaddr_in& source)>& handle);
    void SetEntityList(std::unique_ptr<NetworkEntityList> list);
    void ReplaceConnection(std::unique_ptr<NetworkConnection> connection);

    std::vector<std::unique_ptr<NetworkAddressResolver>> resolvers_;
    bool started_ = false;
    bool activated_ = false;
    bool internetReady_ = false;
    bool failed_ = false;
    bool hosting_ = false;
    bool lanBrowsing_ = false;
    bool ready_ = false;
    std::wstring browserText1_;
    std::wstring browserText2_;
    bool connectionReady_ = false;
    HostTable hostTable_;
    uint32_t localAddress_ = 0;
    uint32_t resolverValue_ = 0;
    int32_t hostId_ = -1;
    uint32_t portCounter_ = kFirstPort;
    uint32_t controlPort_ = 0;
    std::unique_ptr<UdpSocket> controlSocket_;
    int32_t patchReceived_ = 0;
    int32_t patchTotal_ = 0;
    bool patchDone_ = false;
    bool patchOk_ = false;
    bool silenceCheck_ = false;
    std::unique_ptr<NetworkConnection> connection_;
    bool connected_ = false;
    bool packetTrace_ = false;
    bool linkStatistics_ = false;

private:
    std::unique_ptr<NetworkEntityList> entityList_;
    /// What the own links and control sockets replaced or closed so far carried.
    ByteCounts closedBytes_;
};

/// The single-player manager: binds nothing, sends nothing, and is ready from the start.
class StubConnectionManager : public ConnectionManager {
public:
    StubConnectionManager();

    void Update(int elapsedMs) override;
    void HandleConnectionPacket(NetPacket& packet) override;
    void Start() override;
    bool Stop() override { return true; }
    bool SendToHost(NetPacket& packet, int32_t hostId) override;
    bool SendPacket(NetPacket& packet) override;
    bool SendToServer(NetPacket& packet) override;
    bool SendToOwners(NetPacket& packet, const std::vector<uint32_t>& objectIds) override;
};

} // namespace GAME
