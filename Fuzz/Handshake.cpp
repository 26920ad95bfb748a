// A sequence of datagrams into a running host: each record goes to the host's control socket from
// a loopback port it names, or onto the link of one of the host's clients as if the client had
// sent it, and the host runs one update after each. Connect requests, verifies, readiness and
// departures in any order and any shape must leave the host without a crash, a hang or unbounded
// memory. Each input starts a fresh host; whatever the host answers goes to low loopback ports.
//
// Record: a kind byte, a source port (u16), a length (u16), then that many bytes. Kind bits 0-1:
//   0  a datagram to the control socket from that port (mapped below 1024);
//   1  a datagram on the link of the host that bits 2-7 pick, as it stands;
//   2  the same, its wire images (walked by their size fields) signed with the link's key first,
//      so that they pass authentication and reach the handshake;
//   3  a pause: the first byte times a second passes (attempts expire, silent clients drop).
#include "Engine/Core/Engine.h"
#include "Engine/Network/ConnectionManager.h"
#include "Engine/Network/NetworkConnection.h"
#include "Engine/Network/NetworkPacketCreator.h"
#include "Engine/Network/PacketHeader.h"
#include "Engine/Network/ServerConnectionManager.h"
#include "Engine/Network/UdpSocket.h"
#include "Utility/Time/Clocks.h"
#include "Utility/Time/MonotonicClock.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace {

/// Time that only the input moves, so that a run repeats.
struct InputClock : GAME::MonotonicClockSource {
    int64_t NowMilliseconds() const override { return now; }
    int64_t now = 0;
};

InputClock& Clock() {
    static InputClock clock;
    return clock;
}

GAME::Engine& BareEngine() {
    static GAME::Engine* engine = [] {
        GAME::SetMonotonicClockSource(&Clock());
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
    // Each input's host starts its clocks at 0, so that the pauses of many inputs never add up.
    GAME::InitializeClocks();
    GAME::ServerConnectionManager host;
    host.Start();
    size_t at = 0;
    for (int record = 0; record < kMaxRecords && at + 5 <= size; ++record) {
        const uint8_t kind = data[at] & 3;
        const int32_t hostId = (data[at] >> 2) % 15;
        const uint16_t sourcePort = static_cast<uint16_t>(data[at + 1] | data[at + 2] << 8);
        size_t length = static_cast<size_t>(data[at + 3] | data[at + 4] << 8);
        at += 5;
        length = std::min(length, size - at);
        std::vector<uint8_t> bytes(data + at, data + at + length);
        at += length;

        if (kind == 0) {
            // Below 1024 on the loopback, where nothing of a test listens: answers go nowhere.
            const auto port = static_cast<uint16_t>(1 + sourcePort % 1023);
            const sockaddr_in source = GAME::MakeSocketAddress(htonl(INADDR_LOOPBACK), htons(port));
            host.GetControlSocket().ParseDatagram(bytes, source);
        } else if (kind == 3) {
            Clock().now += int64_t{bytes.empty() ? 1 : bytes[0]} * 1000;
        } else if (GAME::HostEntry* entry = host.GetHostTable().FindHost(hostId);
                   entry != nullptr && entry->connection != nullptr && hostId != 0) {
            if (kind == 2) {
                for (size_t image = 0; bytes.size() - image >= GAME::PacketHeader::kSize;) {
                    const size_t imageSize = bytes[image] | bytes[image + 1] << 8;
                    if (imageSize < GAME::PacketHeader::kSize || imageSize > bytes.size() - image) {
                        break;
                    }
                    entry->connection->Sign(std::span<uint8_t>(bytes.data() + image, imageSize));
                    image += imageSize;
                }
            }
            entry->connection->GetSocket().ParseDatagram(bytes, entry->connection->GetRemoteAddress());
        }
        GAME::UpdateClocks();
        host.Update(0);
    }
    return 0;
}
