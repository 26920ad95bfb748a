// A host and its clients in one test: a bare engine for the game description and the packet
// creator, a controller that records what reaches the game, and a pump that runs every manager's
// update on the real clock. Everything binds to the loopback; every loop is bounded.
#pragma once

#include "Engine/Core/Engine.h"
#include "Engine/Network/ClientConnectionManager.h"
#include "Engine/Network/ConnectionPackets.h"
#include "Engine/Network/NetworkConnection.h"
#include "Engine/Network/NetworkController.h"
#include "Engine/Network/NetworkPacketCreator.h"
#include "Engine/Network/ServerConnectionManager.h"
#include "Engine/Network/UdpSocket.h"
#include "Utility/Log.h"
#include "Utility/Time/Clocks.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace GAME::test {

/// 127.0.0.1 in network byte order, as addresses travel and links connect.
inline uint32_t Loopback() {
    return htonl(INADDR_LOOPBACK);
}
/// 127.0.0.1 in host byte order, as sockets bind.
inline constexpr uint32_t kLoopbackHostOrder = INADDR_LOOPBACK;

/// A UDP port nobody holds right now, as the system hands them out.
inline uint32_t FreeUdpPort() {
    const int handle = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    sockaddr_in address = MakeSocketAddress(Loopback(), 0);
    ::bind(handle, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t length = sizeof(address);
    ::getsockname(handle, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(handle);
    return ntohs(address.sin_port);
}

/// What reached the game side: every packet the managers handed on, by type, and who left.
class RecordingController : public NetworkController {
public:
    struct Seen {
        uint32_t type;
        uint32_t hostId;
        std::wstring text;
    };

    void HandlePacket(NetPacket* packet) override {
        if (packet == nullptr) {
            return;
        }
        Seen seen{packet->GetHeader().packetType, packet->GetHeader().hostId, {}};
        if (seen.type == ToId(PacketType::Chat)) {
            seen.text = static_cast<ChatPacket*>(packet)->Message;
        }
        seen_.push_back(seen);
    }
    void RemoveHost(uint32_t hostId) override { removed_.push_back(hostId); }
    void Update() override {}
    void SendChatMessage(const std::wstring&) override {}
    void SendJoinData(uint32_t) override {}
    void AddEntity(int32_t, Entity&) override {}
    void RemoveEntities(int32_t, const std::vector<Entity*>&) override {}
    void RemoveGoneEntities(int32_t, const std::vector<uint32_t>&) override {}
    void TellMissedDeaths(int32_t, const std::vector<uint32_t>&) override {}
    void OnEntityAddedToWorld(Entity&, bool) override {}
    void OnEntitySpawnFailed(uint32_t) override {}
    int32_t GetFrustumUpdateCount() const override { return 0; }
    bool SendClientReady() override { return false; }
    bool ResetJoinState() override { return false; }
    bool IsJoinComplete() const override { return false; }
    void QueueEntityAck(uint32_t) override {}

    bool SawChat(const std::wstring& text) const {
        for (const Seen& seen : seen_) {
            if (seen.type == ToId(PacketType::Chat) && seen.text == text) {
                return true;
            }
        }
        return false;
    }
    /// The texts of the chat packets handed on, in the order they came.
    std::vector<std::wstring> Chats() const {
        std::vector<std::wstring> texts;
        for (const Seen& seen : seen_) {
            if (seen.type == ToId(PacketType::Chat)) {
                texts.push_back(seen.text);
            }
        }
        return texts;
    }
    const std::vector<uint32_t>& Removed() const { return removed_; }

private:
    std::vector<Seen> seen_;
    std::vector<uint32_t> removed_;
};

/// A client whose refusals the test can read.
class TestClient : public ClientConnectionManager {
public:
    void OnConnectRejected(const std::string& reason) override {
        rejected = true;
        reasons.push_back(reason);
        ClientConnectionManager::OnConnectRejected(reason);
    }
    bool rejected = false;
    std::vector<std::string> reasons;
};

/// With OSKA_NET_LOG set, every log line goes to standard error: for reading a failing run.
class StderrLog : public LogSink {
public:
    StderrLog()
        : previous_(std::getenv("OSKA_NET_LOG") != nullptr ? SetLogSink(this) : nullptr),
          on_(previous_ != nullptr || std::getenv("OSKA_NET_LOG") != nullptr) {}
    ~StderrLog() override {
        if (on_) {
            SetLogSink(previous_);
        }
    }
    void Write(const LogEntry& entry) override {
        std::fprintf(stderr, "[%d %d] %.*s\n", static_cast<int>(getpid()), static_cast<int>(entry.level),
                     static_cast<int>(entry.text.size()), entry.text.data());
    }

private:
    LogSink* previous_;
    bool on_;
};

/// The bare engine every manager reads its game description and packets from.
class EngineScope {
public:
    EngineScope() : previous_(gEngine) {
        InitializeClocks();
        gEngine = &engine_;
        engine_.SetPacketCreator(&creator_);
        engine_.SetNetworkController(&controller_);
        GameInfo& info = engine_.GetGameInfo();
        info.SetLevelName(std::string_view("Levels/World/World01.map"));
        info.SetHostLevel(20);
        info.SetLevelRange(5);
    }
    ~EngineScope() { gEngine = previous_; }

    Engine& GetEngine() { return engine_; }
    GameInfo& Info() { return engine_.GetGameInfo(); }
    RecordingController& Controller() { return controller_; }

private:
    StderrLog log_;
    Engine engine_;
    NetworkPacketCreator creator_;
    RecordingController controller_;
    Engine* previous_;
};

/// Runs the managers' updates until the condition holds or the time is up; true when it held.
inline bool PumpUntil(const std::vector<ConnectionManager*>& managers, const std::function<bool()>& done,
                      int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        UpdateClocks();
        for (ConnectionManager* manager : managers) {
            manager->Update(0);
        }
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

inline void PumpFor(const std::vector<ConnectionManager*>& managers, int ms) {
    PumpUntil(
        managers, [] { return false; }, ms);
}

/// Sets the control port every manager started from now on listens on.
inline uint32_t UseFreshControlPort() {
    const uint32_t port = FreeUdpPort();
    ConnectionSettings::Current().controlPort = port;
    return port;
}

} // namespace GAME::test
