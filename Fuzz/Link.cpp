// A sequence of datagrams and pauses fed into one reliable link, which must survive it without a
// crash, a hang or unbounded memory, and keep what it holds within its limits.
//
// The input is a list of steps, each one byte of kind and two bytes of length (little-endian),
// then that many bytes:
//   0  a datagram from the peer, as it stands;
//   1  a datagram from the peer whose wire images (walked by their size fields) the entry signs
//      with the link's key first, so that they pass authentication and reach the stores;
//   2  a datagram from another address;
//   3  a pause: the first byte times 50 ms pass, then the link runs a frame.
// The link runs a frame after every datagram. Datagrams travel through an in-process socket, so
// nothing is sent anywhere.
#include "Engine/Core/Engine.h"
#include "Engine/Network/NetPacket.h"
#include "Engine/Network/NetworkConnection.h"
#include "Engine/Network/NetworkPacketCreator.h"
#include "Engine/Network/PacketHeader.h"
#include "Engine/Network/UdpSocket.h"
#include "Utility/Time/Clocks.h"
#include "Utility/Time/MonotonicClock.h"

#include <arpa/inet.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

namespace {

using namespace GAME;

/// Time that moves only when an input says so, and never back, across inputs.
class FuzzClock : public MonotonicClockSource {
public:
    int64_t NowMilliseconds() const override { return now; }
    int64_t now = 1000000;
};

/// Hands the link the datagrams of the input and swallows what it sends.
class InputSocket : public UdpSocket {
public:
    InputSocket() : UdpSocket(-1) {}

    std::deque<std::pair<std::vector<uint8_t>, sockaddr_in>> inbox;

protected:
    int32_t ReadDatagram(std::span<uint8_t> buffer, sockaddr_in& source) override {
        if (inbox.empty()) {
            return -1;
        }
        auto& [bytes, from] = inbox.front();
        const size_t length = std::min(bytes.size(), buffer.size());
        if (length > 0) {
            std::memcpy(buffer.data(), bytes.data(), length);
        }
        source = from;
        inbox.pop_front();
        return static_cast<int32_t>(length);
    }
    uint32_t WriteDatagram(std::span<const uint8_t> bytes, const sockaddr_in& destination) override {
        return static_cast<uint32_t>(bytes.size());
    }
};

constexpr uint32_t kPeer = 0x7F000002;
constexpr uint16_t kPeerPort = 50000;

struct Setup {
    FuzzClock clock;
    Engine engine;
    NetworkPacketCreator creator;

    Setup() {
        SetMonotonicClockSource(&clock);
        InitializeClocks();
        gEngine = &engine;
        engine.SetPacketCreator(&creator);
    }
};

Setup& TheSetup() {
    static Setup* setup = new Setup;
    return *setup;
}

void Check(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "link limit broken: %s\n", what);
        std::abort();
    }
}

void CheckLimits(const NetworkConnection& link) {
    Check(link.GetReceiveStoreSize() <= LinkLimits::kReceiveWindow, "receive store entries");
    Check(link.GetReceiveStoreBytes() <= LinkLimits::kReceiveStoreBytes, "receive store bytes");
    Check(link.GetFragmentSetCount() <= LinkLimits::kFragmentSets, "fragment sets");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Setup& setup = TheSetup();
    auto owned = std::make_unique<InputSocket>();
    InputSocket& socket = *owned;
    NetworkConnection link(std::move(owned));
    link.Bind(0, 0x7F000001); // a real handle on the loopback, through which nothing passes
    link.Connect(htonl(kPeer), htons(kPeerPort));
    const sockaddr_in peer = MakeSocketAddress(htonl(kPeer), htons(kPeerPort));
    const sockaddr_in stranger = MakeSocketAddress(htonl(kPeer + 1), htons(kPeerPort));

    size_t at = 0;
    while (size - at >= 3) {
        const uint8_t kind = data[at] % 4;
        const size_t length = std::min<size_t>(data[at + 1] | data[at + 2] << 8, size - at - 3);
        std::vector<uint8_t> bytes(data + at + 3, data + at + 3 + length);
        at += 3 + length;
        if (kind == 3) {
            setup.clock.now += int64_t{bytes.empty() ? 1 : bytes[0]} * 50;
            UpdateClocks();
        } else {
            if (kind == 1) {
                for (size_t image = 0; bytes.size() - image >= PacketHeader::kSize;) {
                    const size_t imageSize = bytes[image] | bytes[image + 1] << 8;
                    if (imageSize < PacketHeader::kSize || imageSize > bytes.size() - image) {
                        break;
                    }
                    link.Sign(std::span<uint8_t>(bytes.data() + image, imageSize));
                    image += imageSize;
                }
            }
            socket.inbox.emplace_back(std::move(bytes), kind == 2 ? stranger : peer);
        }
        link.Update();
        while (auto packet = link.PopReceivedPacket()) {
        }
        CheckLimits(link);
    }
    return 0;
}
