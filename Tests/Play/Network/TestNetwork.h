// A network of its own for a multi-process test: one network namespace per host on a bridge that
// the test makes, addresses from one private /24, and, when asked, damage on every host's link:
// delay and jitter through a hub and a wire filter, loss through nftables in the host's own
// namespace. Programs are started inside a host's namespace as children with a log of their own.
//
// Everything it makes (namespaces, bridges, tap devices, hubs, wire filters, children) it takes
// down again in its destructor, also when the test failed half way, each process by its pid.
// Making a network needs the rights to make namespaces; a test asks CanBeMade first and skips
// when it cannot. Main thread only.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace GAME::Testing {

/// Damage on each host's link. A datagram between two hosts crosses two links, so it is delayed
/// twice: 50 +- 25 ms a link makes 100 to 200 ms from host to host.
struct LinkDamage {
    /// Delay of one link, in milliseconds, and how far it varies either way (evenly spread); 0 for
    /// none.
    int delayMs = 0;
    int jitterMs = 0;
    /// Percentage of the datagrams a host sends to link ports (49,152 and up) that its namespace
    /// drops; the control port's handshake datagrams are left whole.
    int lossPercent = 0;
};

class TestNetwork {
public:
    /// A started program in one host's namespace.
    struct Child {
        pid_t pid = -1;
        int host = 0;
        std::filesystem::path log;
        /// Exit status once it ended by itself: 0 to 255, or 128 + the signal.
        int status = -1;
    };

    /// Whether this machine lets the test make namespaces, bridges and (with damage) tap devices
    /// and hubs; when not, why not.
    static bool CanBeMade(const LinkDamage& damage, std::string& why);

    /// Makes the hosts and their links; Failed() and Error() say whether that worked.
    TestNetwork(int hosts, const LinkDamage& damage, const std::filesystem::path& workFolder);
    ~TestNetwork();
    TestNetwork(const TestNetwork&) = delete;
    TestNetwork& operator=(const TestNetwork&) = delete;

    bool Failed() const { return !error_.empty(); }
    const std::string& Error() const { return error_; }

    int HostCount() const { return static_cast<int>(namespaces_.size()); }
    const std::string& BridgeName() const { return bridge_; }
    const std::string& NamespaceOf(int host) const { return namespaces_.at(host); }
    /// How an address translator in front of a host maps its datagrams' source ports.
    enum class Translation : uint8_t {
        /// Each port is kept where it is free: what a STUN server saw is what every peer sees (a
        /// cone, as far as holes go).
        KeepPorts,
        /// Each new destination gets a random port of the translator's own.
        RandomPorts,
    };
    /// Adds a host behind an address translator that the host `gateway` becomes: a namespace of
    /// its own on a private /24 with the gateway's end, forwarding, and nftables masquerading what
    /// leaves by the gateway's link to the others and dropping datagrams that come to the gateway
    /// itself unasked. The new host's index, or -1 with the error set. Its address is the private
    /// one; the others see it as the gateway's.
    int AddHostBehind(int gateway, Translation translation);

    /// The host's address as a dotted quad.
    std::string AddressOf(int host) const;
    /// The host's address in network byte order.
    uint32_t NetworkAddressOf(int host) const;

    /// Runs the program in the host's namespace with the environment assignments added, its
    /// standard output and error going to the log; the child, or one with pid -1 when it could
    /// not be started.
    Child& Start(int host, const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                 const std::filesystem::path& log);
    /// Waits for every started child to end by itself, at most the time; whether all did. Those
    /// still running are left running (the destructor kills them).
    bool WaitAll(int seconds);
    /// Kills one child at once (SIGKILL) and reaps it.
    void Kill(Child& child);
    std::deque<Child>& Children() { return children_; }

    /// Runs a command to its end in the host's namespace; its exit status and, in output, what
    /// it wrote.
    int RunIn(int host, const std::vector<std::string>& arguments, std::string* output = nullptr) const;

    /// Whether a datagram from the one host reaches the other within the time, a probe sent
    /// every tenth of a second until one does.
    bool Carries(int from, int to, std::chrono::milliseconds limit) const;

private:
    /// How long a hub or a wire filter may take to start on a busy machine.
    static constexpr std::chrono::seconds kHelperStart{60};

    /// Runs a command in this namespace; its exit status.
    int Run(const std::vector<std::string>& arguments, std::string* output = nullptr) const;
    /// Runs the command and records its failure as the network's error.
    bool Must(const std::vector<std::string>& arguments);
    bool MakeHost(int host, const LinkDamage& damage);
    /// Takes down the namespaces of these networks whose maker has ended, with no process left
    /// in them.
    void SweepLeftOvers() const;
    /// Picks names for this network's namespaces and devices that no namespace of the machine and
    /// no device of this namespace holds; false, with the error set, when none is free.
    bool ChooseTags();
    /// Starts a hub or wire filter as a child whose input is held open; false with the error set.
    bool StartHelper(const std::vector<std::string>& arguments, const std::filesystem::path& log);
    void TearDown();

    /// What the names of this network's links and bridges hold: the pid and a letter, short enough
    /// for a device's name.
    std::string tag_;
    /// What the names of its namespaces begin with: the prefix, the pid, the start time and the
    /// letter, which name this network among all that ran on the machine.
    std::string spaceTag_;
    std::filesystem::path work_;
    uint32_t subnet_ = 0; // host order, the /24's first address
    std::string bridge_;
    std::vector<std::string> namespaces_;
    /// Private addresses of the hosts behind translators, host order, by host.
    std::vector<std::pair<int, uint32_t>> privateAddresses_;
    /// Links and bridges in this namespace, taken down in reverse order.
    std::vector<std::string> devices_;
    /// Hubs and wire filters, by pid.
    std::vector<pid_t> helpers_;
    /// The ends of the pipes that keep their input open.
    std::vector<int> helperInputs_;
    std::deque<Child> children_;
    std::string error_;
};

} // namespace GAME::Testing
