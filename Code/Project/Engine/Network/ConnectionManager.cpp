#include "Engine/Network/ConnectionManager.h"

#include "Engine/Network/NetworkEntityList.h"
#include "Utility/Format.h"
#include "Utility/Hash/MD5.h"

namespace GAME {

ConnectionManager::ConnectionManager() = default;
ConnectionManager::~ConnectionManager() = default;

void ConnectionManager::Update(int /*elapsedMs*/) {}
void ConnectionManager::HandleConnectionPacket(NetPacket& /*packet*/) {}

void ConnectionManager::Start() {
    started_ = true;
    BindControlSocket();
    // TODO(multiplayer): NetworkConnection: replace the own connection with a new one and switch
    // link statistics off on it and on every host's connection.
    connected_ = false;
    packetTrace_ = false;
    linkStatistics_ = false;
}

bool ConnectionManager::Stop() {
    if (!started_) {
        return true;
    }
    // TODO(multiplayer): UdpSocket: close the control socket.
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

void ConnectionManager::StopServerBrowsing() {
    hosting_ = false;
    lanBrowsing_ = false;
}

bool ConnectionManager::ConnectToServer(uint32_t /*address*/, uint32_t /*port*/, int /*resolverType*/) {
    return false;
}

void ConnectionManager::Disconnect() {}
void ConnectionManager::DisconnectHost(int32_t /*hostId*/, bool /*flag*/) {}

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
    // The address is kept in network order: its first byte is the first number of the quad.
    const auto* bytes = reinterpret_cast<const uint8_t*>(&localAddress_);
    return Format("%d.%d.%d.%d", bytes[0], bytes[1], bytes[2], bytes[3]);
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

void ConnectionManager::BindControlSocket() {
    // TODO(multiplayer): UdpSocket: bind the control socket to the control port with address
    // reuse, logging "Bound control socket (socket %d)" or
    // "ConnectionManager: Failed to bind control socket\n".
}

std::array<uint32_t, 4> ConnectionManager::GetUniqueId() const {
    // The game starts the engine with an empty identity text.
    const Md5Digest digest = HashName("");
    std::array<uint32_t, 4> words{};
    for (size_t i = 0; i < 4; ++i) {
        words[i] = static_cast<uint32_t>(digest.bytes[i * 4]) | static_cast<uint32_t>(digest.bytes[i * 4 + 1]) << 8 |
                   static_cast<uint32_t>(digest.bytes[i * 4 + 2]) << 16 |
                   static_cast<uint32_t>(digest.bytes[i * 4 + 3]) << 24;
    }
    return words;
}

void ConnectionManager::SetEntityList(std::unique_ptr<NetworkEntityList> list) {
    entityList_ = std::move(list);
}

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
