// 1,000 packets from one reliable link to another on the loopback, against the same payloads
// through two bare UDP sockets. Both send in bursts of 20 and wait for each burst, so that the
// kernel's receive buffer never overflows and nothing is lost. The argument is the payload size:
// 1,000 bytes travel whole, 4,000 in three pieces on the link. Counters: payload bytes a second,
// the bytes each side put on the wire (UDP payloads of every datagram, both directions) for
// each byte of payload, and datagrams per packet.
#include "Engine/Core/Engine.h"
#include "Engine/Network/ConnectionPackets.h"
#include "Engine/Network/NetworkConnection.h"
#include "Engine/Network/NetworkPacketCreator.h"
#include "Engine/Network/UdpSocket.h"

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <vector>

namespace {

using namespace GAME;

constexpr int kPackets = 1000;
constexpr int kBurst = 20;
constexpr uint32_t kLoopback = 0x7F000001;

/// Counts what leaves through the real socket.
class CountingSocket : public UdpSocket {
public:
    uint64_t bytes = 0;
    uint64_t datagrams = 0;

protected:
    uint32_t WriteDatagram(std::span<const uint8_t> data, const sockaddr_in& destination) override {
        bytes += data.size();
        ++datagrams;
        return UdpSocket::WriteDatagram(data, destination);
    }
};

/// For the length of a run, the engine makes packets from their type ids for the receiving link
/// (an engine of its own when none exists).
class CreatorScope {
public:
    CreatorScope() : previous_(gEngine) {
        if (gEngine == nullptr) {
            gEngine = &Engine();
        }
        gEngine->SetPacketCreator(&creator_);
    }
    ~CreatorScope() {
        gEngine->SetPacketCreator(nullptr);
        gEngine = previous_;
    }

private:
    static GAME::Engine& Engine() {
        static GAME::Engine engine;
        return engine;
    }

    GAME::Engine* previous_;
    NetworkPacketCreator creator_;
};

void Link_Throughput(benchmark::State& state) {
    CreatorScope creator;
    const auto payload = static_cast<size_t>(state.range(0));
    LinkMTUTestPacket packet;
    packet.Payload.assign(payload, 0xA5);
    uint64_t wire = 0;
    uint64_t datagrams = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto sendSocket = std::make_unique<CountingSocket>();
        auto receiveSocket = std::make_unique<CountingSocket>();
        CountingSocket& sent = *sendSocket;
        CountingSocket& answered = *receiveSocket;
        NetworkConnection a(std::move(sendSocket));
        NetworkConnection b(std::move(receiveSocket));
        a.Bind(0, kLoopback);
        b.Bind(0, kLoopback);
        a.Connect(htonl(kLoopback), htons(static_cast<uint16_t>(b.GetSocket().QueryLocalPort())));
        b.Connect(htonl(kLoopback), htons(static_cast<uint16_t>(a.GetSocket().QueryLocalPort())));
        state.ResumeTiming();

        int received = 0;
        for (int burst = 0; burst < kPackets; burst += kBurst) {
            for (int i = 0; i < kBurst; ++i) {
                a.Send(packet);
            }
            a.Update();
            for (int spin = 0; received < burst + kBurst && spin < 100000; ++spin) {
                b.Update();
                while (auto got = b.PopReceivedPacket()) {
                    ++received;
                }
            }
        }
        if (received != kPackets) {
            state.SkipWithError("the link lost packets");
            break;
        }
        a.Update();
        b.Update();
        wire += sent.bytes + answered.bytes;
        datagrams += sent.datagrams + answered.datagrams;
    }
    const double payloadBytes = static_cast<double>(state.iterations()) * kPackets * static_cast<double>(payload);
    state.SetBytesProcessed(static_cast<int64_t>(payloadBytes));
    state.counters["wire/payload"] = static_cast<double>(wire) / payloadBytes;
    state.counters["datagrams/packet"] =
        static_cast<double>(datagrams) / (static_cast<double>(state.iterations()) * kPackets);
}
BENCHMARK(Link_Throughput)->Name("Link/Throughput")->Arg(1000)->Arg(4000);

int BoundSocket(uint16_t& port) {
    const int handle = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    sockaddr_in address = MakeSocketAddress(htonl(kLoopback), 0);
    bind(handle, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t length = sizeof(address);
    getsockname(handle, reinterpret_cast<sockaddr*>(&address), &length);
    port = address.sin_port;
    return handle;
}

void Link_Throughput_Reference(benchmark::State& state) {
    const auto payload = static_cast<size_t>(state.range(0));
    const std::vector<uint8_t> bytes(payload, 0xA5);
    std::vector<uint8_t> buffer(65536);
    for (auto _ : state) {
        state.PauseTiming();
        uint16_t fromPort = 0;
        uint16_t toPort = 0;
        const int from = BoundSocket(fromPort);
        const int to = BoundSocket(toPort);
        const sockaddr_in destination = MakeSocketAddress(htonl(kLoopback), toPort);
        state.ResumeTiming();

        int received = 0;
        for (int burst = 0; burst < kPackets; burst += kBurst) {
            for (int i = 0; i < kBurst; ++i) {
                sendto(from, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&destination),
                       sizeof(destination));
            }
            for (int spin = 0; received < burst + kBurst && spin < 100000; ++spin) {
                if (recv(to, buffer.data(), buffer.size(), MSG_DONTWAIT) > 0) {
                    ++received;
                }
            }
        }
        state.PauseTiming();
        close(from);
        close(to);
        state.ResumeTiming();
        if (received != kPackets) {
            state.SkipWithError("the kernel lost datagrams");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kPackets * static_cast<int64_t>(payload));
    state.counters["wire/payload"] = 1.0;
    state.counters["datagrams/packet"] = 1.0;
}
BENCHMARK(Link_Throughput_Reference)->Name("Link/Throughput_Reference")->Arg(1000)->Arg(4000);

} // namespace
