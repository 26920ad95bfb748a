// The test network itself: hosts in namespaces of their own reach each other, a broadcast stays
// among them, the damage asked for shows in the round trips and the losses, and everything is
// gone again once the network is.
#include "Tests/Play/Network/TestNetwork.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace GAME::Testing {
namespace {

using Clock = std::chrono::steady_clock;

constexpr uint16_t kQueryPort = 29100;
constexpr uint16_t kEchoPort = 50000;
constexpr uint16_t kSenderPort = 50001;

/// Runs the work in a child that has entered the namespace; the child's pid. Its exit code is
/// the work's answer.
pid_t InNamespace(const std::string& space, const std::function<int()>& work) {
    const pid_t pid = fork();
    if (pid != 0) {
        return pid;
    }
    const int fd = open(("/run/netns/" + space).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || setns(fd, CLONE_NEWNET) != 0) {
        _exit(100);
    }
    close(fd);
    _exit(work());
}

/// A pipe through which children in the namespaces say that their sockets are bound, so that
/// nothing is sent before a socket is there to take it.
class Readiness {
public:
    Readiness() {
        if (pipe(ends_) != 0) {
            ends_[0] = ends_[1] = -1;
        }
    }
    ~Readiness() {
        for (int end : ends_) {
            if (end >= 0) {
                close(end);
            }
        }
    }
    Readiness(const Readiness&) = delete;
    Readiness& operator=(const Readiness&) = delete;

    /// In a child: says that it is ready.
    void Say() const {
        const char ready = 1;
        [[maybe_unused]] const ssize_t written = write(ends_[1], &ready, 1);
    }
    /// Whether as many children said so within the time, however slowly a busy machine starts them.
    bool Await(int count, std::chrono::seconds limit = std::chrono::seconds(60)) const {
        const auto end = Clock::now() + limit;
        while (count > 0 && Clock::now() < end) {
            pollfd wait{ends_[0], POLLIN, 0};
            char ready = 0;
            if (poll(&wait, 1, 100) > 0 && read(ends_[0], &ready, 1) == 1) {
                --count;
            }
        }
        return count == 0;
    }

private:
    int ends_[2];
};

int ExitCode(pid_t pid) {
    int raw = 0;
    if (waitpid(pid, &raw, 0) != pid) {
        return -1;
    }
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
}

int BoundSocket(uint16_t port) {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof(on));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

sockaddr_in To(uint32_t networkAddress, uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = networkAddress;
    address.sin_port = htons(port);
    return address;
}

/// Waits for one datagram from the address, saying it is ready once its socket is bound; 0 when
/// it came within the time, 1 otherwise.
int AwaitDatagramFrom(uint32_t from, int ms, const Readiness& ready) {
    const int fd = BoundSocket(kQueryPort);
    ready.Say();
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (fd >= 0 && Clock::now() < end) {
        pollfd wait{fd, POLLIN, 0};
        if (poll(&wait, 1, 50) <= 0) {
            continue;
        }
        char buffer[64];
        sockaddr_in source{};
        socklen_t length = sizeof(source);
        if (recvfrom(fd, buffer, sizeof(buffer), 0, reinterpret_cast<sockaddr*>(&source), &length) > 0 &&
            source.sin_addr.s_addr == from) {
            return 0;
        }
    }
    return 1;
}

/// Sends every datagram back where it came from, saying it is ready once its socket is bound,
/// until none has come for the time since the last one (or since it began, for the first one to
/// come).
int Echo(int firstMs, int quietMs, const Readiness& ready) {
    const int fd = BoundSocket(kEchoPort);
    if (fd < 0) {
        return 2;
    }
    ready.Say();
    auto last = Clock::now();
    auto quiet = std::chrono::milliseconds(firstMs);
    while (Clock::now() - last < quiet) {
        pollfd wait{fd, POLLIN, 0};
        if (poll(&wait, 1, 50) <= 0) {
            continue;
        }
        char buffer[64];
        sockaddr_in source{};
        socklen_t length = sizeof(source);
        const ssize_t size = recvfrom(fd, buffer, sizeof(buffer), 0, reinterpret_cast<sockaddr*>(&source), &length);
        if (size > 0) {
            sendto(fd, buffer, static_cast<size_t>(size), 0, reinterpret_cast<sockaddr*>(&source), length);
            last = Clock::now();
            quiet = std::chrono::milliseconds(quietMs);
        }
    }
    return 0;
}

struct RoundTrips {
    int sent = 0;
    std::vector<double> ms;
};

/// Sends numbered datagrams to the echo, ten milliseconds apart, and times those that return.
/// Runs in a child, so the figures come back through a pipe.
int MeasureRoundTrips(uint32_t echo, int count, int pipeOut) {
    const int fd = BoundSocket(kSenderPort);
    if (fd < 0) {
        return 2;
    }
    std::vector<Clock::time_point> sentAt(static_cast<size_t>(count));
    std::vector<double> trips;
    const sockaddr_in target = To(echo, kEchoPort);
    auto receive = [&](int waitMs) {
        pollfd wait{fd, POLLIN, 0};
        while (poll(&wait, 1, waitMs) > 0) {
            int32_t number = -1;
            if (recv(fd, &number, sizeof(number), 0) == sizeof(number) && number >= 0 && number < count) {
                trips.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sentAt[number]).count());
            }
            waitMs = 0;
        }
    };
    for (int32_t number = 0; number < count; ++number) {
        sentAt[static_cast<size_t>(number)] = Clock::now();
        sendto(fd, &number, sizeof(number), 0, reinterpret_cast<const sockaddr*>(&target), sizeof(target));
        receive(10);
    }
    const auto end = Clock::now() + std::chrono::milliseconds(1500);
    while (Clock::now() < end) {
        receive(50);
    }
    const size_t bytes = trips.size() * sizeof(double);
    return write(pipeOut, trips.data(), bytes) == static_cast<ssize_t>(bytes) ? 0 : 3;
}

RoundTrips RoundTripsBetween(TestNetwork& network, int from, int to, int count) {
    RoundTrips result;
    result.sent = count;
    const Readiness ready;
    const pid_t echo = InNamespace(network.NamespaceOf(to), [&] { return Echo(60000, 3000, ready); });
    EXPECT_TRUE(ready.Await(1)) << "the echo is listening";
    int figures[2];
    EXPECT_EQ(pipe(figures), 0);
    const uint32_t echoAddress = network.NetworkAddressOf(to);
    const pid_t sender = InNamespace(network.NamespaceOf(from), [&] {
        close(figures[0]);
        return MeasureRoundTrips(echoAddress, count, figures[1]);
    });
    close(figures[1]);
    double trip = 0.0;
    while (read(figures[0], &trip, sizeof(trip)) == sizeof(trip)) {
        result.ms.push_back(trip);
    }
    close(figures[0]);
    EXPECT_EQ(ExitCode(sender), 0);
    EXPECT_EQ(ExitCode(echo), 0);
    std::sort(result.ms.begin(), result.ms.end());
    return result;
}

bool NamespaceListed(const std::string& space) {
    std::string output;
    FILE* list = popen("ip netns list", "r");
    char line[256];
    while (list != nullptr && fgets(line, sizeof(line), list) != nullptr) {
        output += line;
    }
    if (list != nullptr) {
        pclose(list);
    }
    return output.find(space) != std::string::npos;
}

bool LinkExists(const std::string& name) {
    return system(("ip link show " + name + " >/dev/null 2>&1").c_str()) == 0;
}

TEST(TestNetwork, HostsReachEachOtherABroadcastStaysAmongThemAndAllGoesWithTheNetwork) {
    std::string why;
    if (!TestNetwork::CanBeMade({}, why)) {
        GTEST_SKIP() << why;
    }
    TempDir work;
    std::vector<std::string> spaces;
    std::string bridge;
    {
        TestNetwork network(3, {}, work.path());
        ASSERT_FALSE(network.Failed()) << network.Error();
        ASSERT_EQ(network.HostCount(), 3);
        for (int host = 0; host < 3; ++host) {
            spaces.push_back(network.NamespaceOf(host));
        }
        bridge = network.BridgeName();
        EXPECT_NE(network.AddressOf(0), network.AddressOf(1));

        // Every host of the bridge hears a broadcast of another.
        std::vector<pid_t> listeners;
        const Readiness ready;
        for (int host = 1; host < 3; ++host) {
            const uint32_t from = network.NetworkAddressOf(0);
            listeners.push_back(InNamespace(network.NamespaceOf(host),
                                            [from, &ready] { return AwaitDatagramFrom(from, 30000, ready); }));
        }
        EXPECT_TRUE(ready.Await(2)) << "both hosts are listening";
        const pid_t caller = InNamespace(network.NamespaceOf(0), [] {
            const int fd = BoundSocket(0);
            const sockaddr_in everyone = To(htonl(INADDR_BROADCAST), kQueryPort);
            for (int i = 0; i < 15; ++i) {
                const char query[] = "query";
                sendto(fd, query, sizeof(query), 0, reinterpret_cast<const sockaddr*>(&everyone), sizeof(everyone));
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            return 0;
        });
        EXPECT_EQ(ExitCode(caller), 0);
        for (pid_t listener : listeners) {
            EXPECT_EQ(ExitCode(listener), 0) << "a host heard the broadcast";
        }

        // Without damage, nothing is lost and the round trip is short.
        const RoundTrips trips = RoundTripsBetween(network, 0, 2, 50);
        EXPECT_EQ(trips.ms.size(), 50u);
        ASSERT_FALSE(trips.ms.empty());
        EXPECT_LT(trips.ms[trips.ms.size() / 2], 50.0);
    }
    for (const std::string& space : spaces) {
        EXPECT_FALSE(NamespaceListed(space)) << space << " was taken down";
    }
    EXPECT_FALSE(LinkExists(bridge)) << "the bridge was taken down";
}

TEST(TestNetwork, DelayAndLossShowBetweenTwoHosts) {
    // 75 +- 25 ms on each host's link: 100 to 200 ms from host to host, twice that for a round
    // trip; 10 % of the datagrams to link ports dropped by each sender's namespace.
    const LinkDamage damage{75, 25, 10};
    std::string why;
    if (!TestNetwork::CanBeMade(damage, why)) {
        GTEST_SKIP() << why;
    }
    TempDir work;
    TestNetwork network(2, damage, work.path());
    ASSERT_FALSE(network.Failed()) << network.Error();
    const RoundTrips trips = RoundTripsBetween(network, 0, 1, 300);
    ASSERT_FALSE(trips.ms.empty()) << "nothing came back";
    const double lost = 1.0 - static_cast<double>(trips.ms.size()) / trips.sent;
    // Each way drops a tenth: 19 % of the round trips on average.
    EXPECT_GT(lost, 0.08);
    EXPECT_LT(lost, 0.32);
    EXPECT_GE(trips.ms.front(), 190.0) << "no round trip is shorter than four links' least delay";
    const double median = trips.ms[trips.ms.size() / 2];
    std::printf("round trips: %zu of %d came back; least %.1f ms, median %.1f ms, most %.1f ms\n", trips.ms.size(),
                trips.sent, trips.ms.front(), median, trips.ms.back());
    EXPECT_GT(median, 230.0);
    EXPECT_LT(median, 500.0) << "a busy machine adds to the round trip, but not this much";
}

bool NamespaceThere(const std::string& space) {
    return std::filesystem::exists(std::filesystem::path("/run/netns") / space);
}

/// A test program's network of one host, made in a child process that then waits to be killed,
/// as a run is that never takes its network down. The child is killed, and what it and the test
/// left is taken down, when the object goes, also when the test failed half way.
struct NetworkOfAChild {
    NetworkOfAChild() = default;
    NetworkOfAChild(const NetworkOfAChild&) = delete;
    NetworkOfAChild& operator=(const NetworkOfAChild&) = delete;
    ~NetworkOfAChild() {
        End();
        for (const std::string& space : spaces) {
            system(("ip netns del " + space + " 2>/dev/null").c_str());
        }
        if (!bridge.empty()) {
            system(("ip link del " + bridge + " 2>/dev/null").c_str());
        }
    }
    void End() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            pid = -1;
        }
    }

    pid_t pid = -1;
    std::string space;
    std::string bridge;
    /// The namespaces to take down at the end: the child's and those the test made.
    std::vector<std::string> spaces;
};

void MakeNetworkInAChild(const std::filesystem::path& work, NetworkOfAChild& child) {
    int names[2];
    if (pipe(names) != 0) {
        return;
    }
    child.pid = fork();
    if (child.pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        close(names[0]);
        const TestNetwork network(1, {}, work);
        const std::string said = network.Failed() ? "" : network.NamespaceOf(0) + " " + network.BridgeName();
        [[maybe_unused]] const ssize_t written = write(names[1], said.data(), said.size());
        close(names[1]);
        for (;;) {
            pause();
        }
    }
    close(names[1]);
    std::string said;
    char buffer[256];
    for (ssize_t count = 0; (count = read(names[0], buffer, sizeof(buffer))) > 0;) {
        said.append(buffer, static_cast<size_t>(count));
    }
    close(names[0]);
    if (const size_t blank = said.find(' '); blank != std::string::npos) {
        child.space = said.substr(0, blank);
        child.bridge = said.substr(blank + 1);
        child.spaces.push_back(child.space);
    }
}

// A run that was killed leaves its namespaces, which outlive it, and a later run whose pid repeats
// would find its names taken. A new network clears away what the ended runs left, keeps what
// belongs to runs still under way, and makes its own under names nothing left can hold.
TEST(TestNetwork, WhatKilledRunsLeftIsClearedAwayAndStandsInNoNewNetworksWay) {
    std::string why;
    if (!TestNetwork::CanBeMade({}, why)) {
        GTEST_SKIP() << why;
    }
    TempDir work;
    NetworkOfAChild killed;
    NetworkOfAChild running;
    MakeNetworkInAChild(work.path(), killed);
    MakeNetworkInAChild(work.path(), running);
    ASSERT_TRUE(NamespaceThere(killed.space)) << "the child made its network";
    ASSERT_TRUE(NamespaceThere(running.space)) << "the child made its network";
    killed.End();

    // What a network of this process left behind under the name its next one would take, and a
    // namespace under this process's pid as runs named them before.
    std::string own;
    {
        const TestNetwork first(1, {}, work.path());
        ASSERT_FALSE(first.Failed()) << first.Error();
        own = first.NamespaceOf(0);
    }
    ASSERT_FALSE(NamespaceThere(own));
    const std::string earlier = "oska" + std::to_string(getpid()) + "-0";
    ASSERT_FALSE(NamespaceThere(earlier));
    ASSERT_EQ(system(("ip netns add " + own).c_str()), 0);
    killed.spaces.push_back(own);
    ASSERT_EQ(system(("ip netns add " + earlier).c_str()), 0);
    killed.spaces.push_back(earlier);
    {
        const TestNetwork network(2, {}, work.path());
        EXPECT_FALSE(network.Failed()) << network.Error();
        if (!network.Failed()) {
            EXPECT_NE(network.NamespaceOf(0), own);
            EXPECT_NE(network.NamespaceOf(0), earlier);
            EXPECT_TRUE(network.Carries(1, 0, std::chrono::seconds(10)));
        }
        EXPECT_FALSE(NamespaceThere(killed.space)) << "the killed run's namespace was cleared away";
        EXPECT_TRUE(NamespaceThere(running.space)) << "a run under way keeps its namespace";
        EXPECT_TRUE(NamespaceThere(own)) << "what bears the name of a process that runs stays";
        EXPECT_TRUE(NamespaceThere(earlier));
    }
    // Once its maker has ended, the next network clears the running one's away too.
    running.End();
    {
        const TestNetwork network(1, {}, work.path());
        EXPECT_FALSE(network.Failed()) << network.Error();
    }
    EXPECT_FALSE(NamespaceThere(running.space)) << "the ended run's namespace was cleared away";
}

} // namespace
} // namespace GAME::Testing
