// The network side of one game mode. The engine creates a client, a server and a stub manager at
// start-up and keeps one current; the engine update calls the current one's Update every frame,
// and the network controllers, shims and address resolvers send through it. The base holds what
// all three share; the stub, current in single play, does nothing on the network.
//
// Each manager owns its entity replication list. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace GAME {

class NetPacket;
class NetworkEntityList;

class ConnectionManager {
public:
    static constexpr uint32_t kFirstPort = 49152;

    ConnectionManager();
    virtual ~ConnectionManager();
    ConnectionManager(const ConnectionManager&) = delete;
    ConnectionManager& operator=(const ConnectionManager&) = delete;

    /// Receives, resends and delivers packets; the base does nothing.
    virtual void Update(int elapsedMs);
    virtual void HandleConnectionPacket(NetPacket& packet);
    virtual void Start();
    /// Closes the control socket and resets the state when started; true.
    virtual bool Stop();
    virtual bool SetHosting();
    virtual void ShutdownInternet();
    /// Clears hosting and LAN browsing.
    virtual void StopServerBrowsing();
    virtual bool ConnectToServer(uint32_t address, uint32_t port, int resolverType);
    virtual void Disconnect();
    virtual void DisconnectHost(int32_t hostId, bool flag);
    virtual bool SendToHost(NetPacket& packet, int32_t hostId);
    virtual bool SendPacket(NetPacket& packet);
    virtual bool SendToServer(NetPacket& packet);
    virtual bool SendToOwners(NetPacket& packet, const std::vector<uint32_t>& objectIds);
    virtual void LogHostTable();
    virtual void LogLinkStats();
    virtual void AppendLinkStatsCsv(std::string& text);
    virtual uint32_t GetLocalAddress() const { return localAddress_; }
    /// The local address as a dotted quad.
    virtual std::string GetLocalAddressText() const;
    virtual NetworkEntityList* GetEntityList() const { return entityList_.get(); }
    virtual void AddHostValue(int32_t hostId, int32_t value);
    virtual bool InitializeInternet();
    virtual bool StartServerBrowsing();
    virtual void BindControlSocket();

    bool IsStarted() const { return started_; }
    bool IsInternetReady() const { return internetReady_; }
    bool HasFailed() const { return failed_; }
    bool IsHosting() const { return hosting_; }
    bool IsLanBrowsing() const { return lanBrowsing_; }
    bool IsReady() const { return ready_; }
    void SetReady(bool ready) { ready_ = ready; }
    bool IsConnectionReady() const { return connectionReady_; }
    bool IsConnected() const { return connected_; }
    /// This machine's host id in the current game; -1 when none.
    int32_t GetHostId() const { return hostId_; }
    /// The network slot new object ids carry: the host id (-1 when none).
    int32_t GetLocalSlot() const { return hostId_; }
    uint32_t GetControlPort() const { return controlPort_; }
    uint32_t GetPortCounter() const { return portCounter_; }
    /// The digest of the engine's identity text as four words, the id a client joins with.
    std::array<uint32_t, 4> GetUniqueId() const;

protected:
    void SetEntityList(std::unique_ptr<NetworkEntityList> list);

    // TODO(multiplayer): the address resolvers, control socket, own NetworkConnection and HostTable.
    bool started_ = false;
    bool internetReady_ = false;
    bool failed_ = false;
    bool hosting_ = false;
    bool lanBrowsing_ = false;
    bool ready_ = false;
    bool connectionReady_ = false;
    uint32_t localAddress_ = 0;
    int32_t hostId_ = -1;
    uint32_t portCounter_ = kFirstPort;
    uint32_t controlPort_ = 0;
    bool connected_ = false;
    bool packetTrace_ = false;
    bool linkStatistics_ = false;

private:
    std::unique_ptr<NetworkEntityList> entityList_;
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
