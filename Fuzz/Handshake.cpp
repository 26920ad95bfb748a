// A sequence of datagrams into a running host: each record goes to the host's control socket from
// a loopback port it names, or onto the link of one of the host's clients as if the client had
// sent it, and the host runs one update after each. Connect requests, verifies, readiness and
// departures in any order and any shape must leave the host without a crash, a hang or unbounded
// memory. Each input starts a fresh host; whatever the host answers goes to loopback ports only.
//
// Record: target byte (bit 0: a link, the rest picks the host id), source port (u16), length
// (u16), then that many bytes.
#include "Engine/Core/Engine.h"
#include "Engine/Network/ConnectionManager.h"
#include "Engine/Network/NetworkConnection.h"
#include "Engine/Network/NetworkPacketCreator.h"
#include "Engine/Network/ServerConnectionManager.h"
#include "Engine/Network/UdpSocket.h"
#include "Utility/Time/Clocks.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstddef>
#include <cstdint>
#include <span>

namespace {

GAME::Engine& BareEngine() {
    static GAME::Engine* engine = [] {
        GAME::InitializeClocks();
        auto* made = new GAME::Engine;
        static GAME::NetworkPacketCreator creator;
        made->SetPacketCreator(&creator);
        made->GetGameInfo().SetLevelName(std::string_view("Levels/World/World01.map"));
        made->GetGameInfo().SetHostLevel(20);
        made->GetGameInfo().SetLevelRange(5);
        GAME::gEngine = made;
        // Any free port: several fuzzers may run side by side.
        GAME::ConnectionSettings::Current().controlPort = 0;
        return made;
    }();
    return *engine;
}

/// The records of one input, at most this many, so that an input is bounded in time.
constexpr int kMaxRecords = 64;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    BareEngine();
    GAME::ServerConnectionManager host;
    host.Start();
    size_t at = 0;
    for (int record = 0; record < kMaxRecords && at + 5 <= size; ++record) {
        const uint8_t target = data[at];
        const uint16_t sourcePort = static_cast<uint16_t>(data[at + 1] | data[at + 2] << 8);
        size_t length = static_cast<size_t>(data[at + 3] | data[at + 4] << 8);
        at += 5;
        length = std::min(length, size - at);
        const std::span<const uint8_t> bytes(data + at, length);
        at += length;

        if ((target & 1) == 0) {
            const sockaddr_in source =
                GAME::MakeSocketAddress(htonl(INADDR_LOOPBACK), htons(sourcePort == 0 ? 1 : sourcePort));
            host.GetControlSocket().ParseDatagram(bytes, source);
        } else if (GAME::HostEntry* entry = host.GetHostTable().FindHost((target >> 1) % 15);
                   entry != nullptr && entry->connection != nullptr && entry->hostId != 0) {
            entry->connection->GetSocket().ParseDatagram(bytes, entry->connection->GetRemoteAddress());
        }
        GAME::UpdateClocks();
        host.Update(0);
    }
    return 0;
}
