/*
 * Keeps a game's control socket and main link, finds local ports for further links, and accounts
 * for the bytes all of them carry. Start reads the shared settings, binds the control socket and
 * makes a fresh link; Stop closes the socket and resets the port search. Control datagrams leave
 * through SendOnControlSocket and come in through ReadControlPackets, which hands each readable
 * one to a callback. Whenever a socket or link held here is dropped, its counts move into
 * closedBytes_, so totals survive restarts. Connecting and sending to hosts have only fixed
 * answers here, and the stub manager answers its sends the same way.
 */
#include "Engine/Network/ConnectionManager.h"

#include "Engine/Core/TheEngine.h"
#include "Engine/Network/NetPacket.h"
#include "Engine/Network/NetworkAddressResolver.h"
#include "Engine/Network/NetworkConnection.h"
#include "Engine/Network/NetworkEntityList.h"
#include "Engine/Network/UdpSocket.h"
#include "Engine/Options/SettingsTable.h"
#include "Utility/Format.h"
#include "Utility/Hash/MD5.h"
#include "Utility/Log.h"

#include <arpa/inet.h>
#include <cerrno>
#include <sys/socket.h>

namespace GAME {

// A port outside 1 to 65535 is logged and the port already held stays in force: with 2000 held, a
// configured 0 or 70000 leaves 2000.
void ConnectionSettings::Read(const SettingsTable& table) {
    int port = 0;
    if (table.GetInt(kControlPortKey, port)) {
        if (port >= 1 && port <= 65535) {
            controlPort = static_cast<uint32_t>(port);
        } else {
            Log(LogLevel::Error, "%s %d is no port: keeping %u.", std::string(kControlPortKey), port, controlPort);
        }
    }
    table.GetBool(kSilenceCheckKey, silenceCheck);
    table.GetString(kMatchmakingKey, matchmakingService);
    table.GetString(kStunKey, stunService);
}

// The one instance is created on the first call and shared by every caller. A manager copies the
// port and the silence check from it, so a later change reaches the manager only at its next
// Start.
ConnectionSettings& ConnectionSettings::Current() {
    static ConnectionSettings settings;
    return settings;
}

ConnectionManager::ConnectionManager() : controlPort_(ConnectionSettings::Current().controlPort) {}

ConnectionManager::~ConnectionManager() = default;

void ConnectionManager::Update(int /*elapsedMs*/) {}
void ConnectionManager::HandleConnectionPacket(NetPacket& /*packet*/) {}

void ConnectionManager::Start() {
    started_ = true;
    // Must precede BindControlSocket, which binds whatever controlPort_ holds; the constructor's
    // copy may be out of date by now.
    controlPort_ = ConnectionSettings::Current().controlPort;
    silenceCheck_ = ConnectionSettings::Current().silenceCheck;
    BindControlSocket();
    ReplaceConnection(std::make_unique<NetworkConnection>());
    connected_ = false;
    packetTrace_ = false;
    linkStatistics_ = false;
    connection_->SetStatsEnabled(false);
    for (const auto& host : hostTable_.GetHosts()) {
        if (host->connection != nullptr) {
            host->connection->SetStatsEnabled(false);
        }
    }
}

// A manager that is not started reports success and is left untouched, so calling this twice is
// harmless. The main link is not dropped here: it stays until the next Start replaces it, and its
// bytes still count in the totals.
bool ConnectionManager::Stop() {
    if (!started_) {
        return true;
    }
    CloseControlSocket();
    started_ = false;
    hostId_ = -1;
    portCounter_ = kFirstPort;
    ShutdownInternet();
    StopServerBrowsing();
    return true;
}

bool ConnectionManager::SetHosting() {
    hosting_ = true;
    return true;
}

void ConnectionManager::ShutdownInternet() {}

// Ends hosting as well as browsing, so after Stop the manager has to be told again that it hosts.
void ConnectionManager::StopServerBrowsing() {
    hosting_ = false;
    lanBrowsing_ = false;
}

// Refuses every attempt without looking at its arguments, as do the handle variant and the send
// methods below.
bool ConnectionManager::ConnectToServer(uint32_t /*address*/, uint32_t /*port*/, int /*resolverType*/) {
    return false;
}

bool ConnectionManager::ConnectWithHandle(int32_t /*handle*/, const sockaddr_in& /*address*/, int32_t /*tag*/) {
    return false;
}

void ConnectionManager::Disconnect() {}
void ConnectionManager::DisconnectHost(int32_t /*hostId*/, bool /*flag*/) {}

void ConnectionManager::BanHost(int32_t /*hostId*/, const std::string& /*reason*/) {}

bool ConnectionManager::SendToHost(NetPacket& /*packet*/, int32_t /*hostId*/) {
    return false;
}
bool ConnectionManager::SendPacket(NetPacket& /*packet*/) {
    return false;
}
bool ConnectionManager::SendToServer(NetPacket& /*packet*/) {
    return false;
}
bool ConnectionManager::SendToOwners(NetPacket& /*packet*/, const std::vector<uint32_t>& /*objectIds*/) {
    return false;
}

void ConnectionManager::LogHostTable() {}
void ConnectionManager::LogLinkStats() {}
void ConnectionManager::AppendLinkStatsCsv(std::string& /*text*/) {}

std::string ConnectionManager::GetLocalAddressText() const {
    return AddressText(localAddress_);
}

void ConnectionManager::AddHostValue(int32_t /*hostId*/, int32_t /*value*/) {}

bool ConnectionManager::InitializeInternet() {
    internetReady_ = true;
    return true;
}

bool ConnectionManager::StartServerBrowsing() {
    lanBrowsing_ = true;
    return true;
}

// Gives null for every type, so a caller has to test the result before using it.
std::unique_ptr<NetworkAddressResolver> ConnectionManager::CreateAddressResolver(int32_t /*type*/) {
    return nullptr;
}

void ConnectionManager::BindControlSocket() {
    UdpSocket& socket = GetControlSocket();
    const int reuse = 1;
    // Set before the bind, because the option has no effect on a bind already made.
    setsockopt(socket.GetHandle(), SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof(reuse));
    if (socket.Bind(controlPort_, 0)) {
        socket.Accept();
        Log(LogLevel::Information, "Bound control socket (socket %d)", socket.GetHandle());
    } else {
        // A failed bind is only logged: Start carries on and still creates the main link.
        Log(LogLevel::Information, "ConnectionManager: Failed to bind control socket\n");
    }
}

void ConnectionManager::CloseControlSocket() {
    if (controlSocket_ == nullptr) {
        return;
    }
    controlSocket_->Close();
    // The counts must be taken before the reset destroys the socket, or its traffic would vanish
    // from GetTotalByteCounts.
    closedBytes_ += controlSocket_->GetByteCounts();
    controlSocket_.reset();
}

// Creates the socket on first use, so the result is always valid, but a socket made here is not
// bound until BindControlSocket runs.
UdpSocket& ConnectionManager::GetControlSocket() {
    if (controlSocket_ == nullptr) {
        controlSocket_ = std::make_unique<UdpSocket>();
    }
    return *controlSocket_;
}

bool ConnectionManager::SendOnControlSocket(const sockaddr_in& address, NetPacket& packet) {
    UdpSocket& socket = GetControlSocket();
    if (socket.HasError()) {
        // Closes the socket object itself rather than calling CloseControlSocket, which would
        // destroy it and leave the reference above dangling. BindControlSocket then binds the same
        // object again.
        socket.Close();
        BindControlSocket();
    }
    socket.SetRemoteAddress(address);
    const uint32_t size = packet.Write();
    if (size == 0) {
        return false;
    }
    // At once: a queued datagram would wait for the next send and then leave for its address.
    return socket.Send(packet.GetBuffer(), size, 0, false) == size;
}

std::array<uint32_t, 4> ConnectionManager::GetUniqueId() const {
    const Md5Digest digest = HashName(TheEngine().GetIdentityText());
    std::array<uint32_t, 4> words{};
    for (size_t i = 0; i < 4; ++i) {
        // The bytes are joined lowest first by shifts, so the words are the same whatever the
        // machine's byte order: 01 02 03 04 becomes 0x04030201.
        words[i] = static_cast<uint32_t>(digest.bytes[i * 4]) | static_cast<uint32_t>(digest.bytes[i * 4 + 1]) << 8 |
                   static_cast<uint32_t>(digest.bytes[i * 4 + 2]) << 16 |
                   static_cast<uint32_t>(digest.bytes[i * 4 + 3]) << 24;
    }
    return words;
}

int32_t ConnectionManager::BindConnectionOnFreePort(NetworkConnection& connection) {
    // The counter runs on through the range and starts again at its first port, so that a host
    // which has bound many links still finds ports.
    const auto nextPort = [this] {
        // The check comes before the use because the counter may rest past the last port, after
        // the increment below or after a jump between runs.
        if (portCounter_ < kFirstPort || portCounter_ > kLastPort) {
            portCounter_ = kFirstPort;
        }
        return portCounter_++;
    };
    const auto tryPort = [this, &connection](uint32_t port) {
        // localAddress_ is kept in network byte order, hence the conversion. A bind counts only if
        // the link also reports a local port.
        return connection.Bind(port, ntohl(localAddress_)) && connection.GetLocalPort() != -1;
    };
    for (int run = 0; run < 2; ++run) {
        uint32_t tried = portCounter_;
        for (uint32_t i = 0; i < kPortsPerRun; ++i) {
            tried = nextPort();
            if (tryPort(tried)) {
                return connection.GetLocalPort();
            }
        }
        // Leaves a gap before the next run, so that it does not go on directly beside a block of
        // taken ports. A jump past the end of the range is brought back to the first port by
        // nextPort.
        portCounter_ = tried + kPortJump;
    }
    // Every game on this machine starts its search at the same port, so several games (or other
    // programs in the range) can hold all forty: the rest of the range is tried once before the
    // search fails. A quiet socket looks for the free port first, since each failed bind of the
    // link is logged, and the search ends when binding fails for any reason but a taken port.
    UdpSocket probe;
    // The inclusive bound makes one full lap from wherever the counter stands: in a range of 100
    // to 103 with the counter at 102, the order is 102, 103, 100, 101.
    for (uint32_t i = 0; i <= kLastPort - kFirstPort; ++i) {
        const uint32_t port = nextPort();
        if (!probe.Bind(port, ntohl(localAddress_))) {
            if (errno != EADDRINUSE) {
                break;
            }
            continue;
        }
        // The probe has to let go of the port first, or it would itself block the link's bind. If
        // another program takes the port in between, tryPort fails and the search moves on.
        probe.Close();
        if (tryPort(port)) {
            return connection.GetLocalPort();
        }
    }
    return -1;
}

void ConnectionManager::ReadControlPackets(
    const std::function<void(NetPacket& packet, const sockaddr_in& source)>& handle) {
    if (controlSocket_ == nullptr) {
        return;
    }
    // The limit bounds the work of one call; datagrams beyond it wait for the next. Unreadable
    // packets count towards it too, so a stream of them cannot hold the loop.
    for (int i = 0; i < kMaxControlPacketsPerUpdate; ++i) {
        std::unique_ptr<NetPacket> packet = controlSocket_->Receive();
        if (packet == nullptr) {
            break;
        }
        if (packet->HasReadFailed()) {
            continue;
        }
        // Copied before the handler runs, so the sender's address stays right whatever the handler
        // does with the socket. The packet lives only until the handler returns, and the handler
        // must leave the control socket in place, since the loop reads from it again.
        const sockaddr_in source = controlSocket_->GetLastSource();
        packet->RefreshObjectIds();
        handle(*packet, source);
    }
}

void ConnectionManager::SetEntityList(std::unique_ptr<NetworkEntityList> list) {
    entityList_ = std::move(list);
}

// Banks the old link's bytes before the assignment destroys it. A null argument leaves the manager
// without a link.
void ConnectionManager::ReplaceConnection(std::unique_ptr<NetworkConnection> connection) {
    if (connection_ != nullptr) {
        closedBytes_ += connection_->GetByteCounts();
    }
    connection_ = std::move(connection);
}

ByteCounts ConnectionManager::GetHostByteCounts(int32_t hostId) const {
    if (const HostEntry* host = hostTable_.FindHost(hostId); host != nullptr && host->connection != nullptr) {
        return host->connection->GetByteCounts();
    }
    // A client keeps its link to the host outside the table.
    if (hostId == 0 && hostId_ != 0 && connection_ != nullptr) {
        return connection_->GetByteCounts();
    }
    return {};
}

// Adds closed and open traffic so that each link counts once. If the host's local link carried 500
// bytes, they come in through connection_, and its table entry, which owns no link, adds nothing.
ByteCounts ConnectionManager::GetTotalByteCounts() const {
    ByteCounts total = closedBytes_;
    total += hostTable_.GetClosedLinkBytes();
    if (controlSocket_ != nullptr) {
        total += controlSocket_->GetByteCounts();
    }
    if (connection_ != nullptr) {
        total += connection_->GetByteCounts();
    }
    for (const auto& host : hostTable_.GetHosts()) {
        // The host's own local link is borrowed from the manager and counted above.
        if (host->ownedConnection != nullptr) {
            total += host->ownedConnection->GetByteCounts();
        }
    }
    return total;
}

// Ready from construction with an empty entity list of its own; its Start does nothing, so no
// control port is bound.
StubConnectionManager::StubConnectionManager() {
    SetEntityList(std::make_unique<NetworkEntityList>());
    ready_ = true;
}

void StubConnectionManager::Update(int /*elapsedMs*/) {}
void StubConnectionManager::HandleConnectionPacket(NetPacket& /*packet*/) {}
void StubConnectionManager::Start() {}
bool StubConnectionManager::SendToHost(NetPacket& /*packet*/, int32_t /*hostId*/) {
    return false;
}
bool StubConnectionManager::SendPacket(NetPacket& /*packet*/) {
    return false;
}
bool StubConnectionManager::SendToServer(NetPacket& /*packet*/) {
    return false;
}
bool StubConnectionManager::SendToOwners(NetPacket& /*packet*/, const std::vector<uint32_t>& /*objectIds*/) {
    return false;
}

} // namespace GAME
