// oskavarden_matchmaker [--listen ADDRESS[:PORT]]
//
// Runs the matchmaking service that internet hosts announce their games to and internet
// browsers ask for games. It listens on the loopback address unless told otherwise: a service
// for players elsewhere is started with the address of the machine's network interface (or
// 0.0.0.0). Port 0 takes a free port. The first line on standard output names the address it
// listens on. It runs until interrupted or terminated.
#include "Tools/Matchmaker/Service/MatchmakingService.h"

#include "Utility/Log.h"

#include <arpa/inet.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>

namespace {

volatile std::sig_atomic_t gStop = 0;

void OnSignal(int) {
    gStop = 1;
}

class StderrSink : public GAME::LogSink {
public:
    void Write(const GAME::LogEntry& entry) override {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(entry.text.size()), entry.text.data());
    }
};

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

int main(int argc, char** argv) {
    std::string listen = "127.0.0.1";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--listen" && i + 1 < argc) {
            listen = argv[++i];
        } else {
            std::fprintf(stderr, "usage: %s [--listen ADDRESS[:PORT]]\n", argv[0]);
            return 2;
        }
    }
    uint16_t port = GAME::Matchmaking::kDefaultPort;
    std::string host = listen;
    if (const size_t colon = listen.rfind(':'); colon != std::string::npos) {
        host = listen.substr(0, colon);
        const std::string digits = listen.substr(colon + 1);
        if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos ||
            std::stoul(digits) > 65535) {
            std::fprintf(stderr, "%s is no port\n", digits.c_str());
            return 2;
        }
        port = static_cast<uint16_t>(std::stoul(digits));
    }
    in_addr address{};
    if (inet_pton(AF_INET, host.c_str(), &address) != 1) {
        std::fprintf(stderr, "%s is no IPv4 address\n", host.c_str());
        return 2;
    }

    StderrSink sink;
    GAME::SetLogSink(&sink);
    GAME::MatchmakingService service;
    if (!service.Open(address.s_addr, port)) {
        std::fprintf(stderr, "cannot listen on %s:%u\n", host.c_str(), static_cast<unsigned>(port));
        return 1;
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::printf("Matchmaking service listening on %s:%u\n", host.c_str(), static_cast<unsigned>(service.GetPort()));
    std::fflush(stdout);
    while (gStop == 0) {
        service.Wait(500);
        service.Poll(NowMs());
    }
    GAME::SetLogSink(nullptr);
    return 0;
}
