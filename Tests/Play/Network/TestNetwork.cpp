#include "Tests/Play/Network/TestNetwork.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

extern char** environ;

namespace GAME::Testing {

namespace {

/// The program's full path when the search path holds it; empty otherwise.
std::string FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path != nullptr ? path : "/usr/sbin:/usr/bin:/sbin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        const std::filesystem::path candidate = std::filesystem::path(folder) / name;
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate.string();
        }
    }
    return {};
}

std::vector<char*> ArgumentPointers(const std::vector<std::string>& arguments) {
    std::vector<char*> pointers;
    for (const std::string& argument : arguments) {
        pointers.push_back(const_cast<char*>(argument.c_str()));
    }
    pointers.push_back(nullptr);
    return pointers;
}

std::string Joined(const std::vector<std::string>& arguments) {
    std::string text;
    for (const std::string& argument : arguments) {
        text += (text.empty() ? "" : " ") + argument;
    }
    return text;
}

/// The process's environment with the assignments added (an assignment replaces a variable of
/// the same name).
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& assignments) {
    std::vector<std::string> result;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string entry = *variable;
        const std::string name = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const std::string& assignment : assignments) {
            replaced = replaced || assignment.substr(0, assignment.find('=')) == name;
        }
        if (!replaced) {
            result.push_back(entry);
        }
    }
    result.insert(result.end(), assignments.begin(), assignments.end());
    return result;
}

int StatusOf(int raw) {
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
}

bool Alive(pid_t pid) {
    return pid > 0 && ::kill(pid, 0) == 0;
}

/// The port of the probes that find a damaged link carrying: below the link ports, so that the
/// loss rule leaves them whole.
constexpr uint16_t kProbePort = 29300;

/// Where `ip netns` keeps the names of the namespaces, for every process of the machine.
const char* const kNamespaceFolder = "/run/netns";
/// What the name of every namespace these networks make begins with.
const std::string kNamespacePrefix = "oska";
/// The first letters of the names of the links and bridges a network makes in the namespace it
/// runs in; the device tag follows each.
const char* const kDevicePrefixes[] = {"ob", "ov", "oh", "ota", "otb"};

/// When the process started, in clock ticks since the machine booted (the 22nd field of its
/// stat); empty when there is no such process. With the pid it names one process for good: a pid
/// comes back, its start time does not.
std::string StartTimeOf(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    std::getline(in, stat);
    // The program's name, in brackets, may hold blanks of its own; the fields after it do not.
    const size_t end = stat.rfind(')');
    if (end == std::string::npos) {
        return {};
    }
    std::istringstream fields(stat.substr(end + 1));
    std::string field;
    // The state is the third field.
    for (int number = 3; number <= 22 && fields >> field; ++number) {
        if (number == 22) {
            return field;
        }
    }
    return {};
}

/// The process that made a namespace, as its name tells it: "oska<pid>.<start time>.<letter>-..."
/// and, in the form of earlier runs, "oska<pid>-...".
struct NamespaceOwner {
    pid_t pid = 0;
    /// Empty for a name of the earlier form, which holds no start time.
    std::string start;
};

std::optional<NamespaceOwner> OwnerOf(const std::string& name) {
    if (name.rfind(kNamespacePrefix, 0) != 0) {
        return std::nullopt;
    }
    const auto digitsEnd = [&name](size_t from) {
        size_t end = from;
        while (end < name.size() && std::isdigit(static_cast<unsigned char>(name[end])) != 0) {
            ++end;
        }
        return end;
    };
    const size_t pidBegin = kNamespacePrefix.size();
    const size_t pidEnd = digitsEnd(pidBegin);
    if (pidEnd == pidBegin || pidEnd - pidBegin > 9 || pidEnd == name.size()) {
        return std::nullopt;
    }
    NamespaceOwner owner;
    owner.pid = static_cast<pid_t>(std::stol(name.substr(pidBegin, pidEnd - pidBegin)));
    if (name[pidEnd] == '-') {
        return owner;
    }
    const size_t startEnd = digitsEnd(pidEnd + 1);
    if (name[pidEnd] != '.' || startEnd == pidEnd + 1 || startEnd == name.size() || name[startEnd] != '.') {
        return std::nullopt;
    }
    owner.start = name.substr(pidEnd + 1, startEnd - pidEnd - 1);
    return owner;
}

/// Whether the process that made the namespace still runs. A name of the earlier form tells only
/// the pid: any process of that pid counts as its maker.
bool OwnerRuns(const NamespaceOwner& owner) {
    if (owner.start.empty()) {
        return owner.pid > 0 && (::kill(owner.pid, 0) == 0 || errno == EPERM);
    }
    return StartTimeOf(owner.pid) == owner.start;
}

/// Moves the calling thread into the namespace; whether it could.
bool EnterNamespace(const std::string& space) {
    const int fd = open(("/run/netns/" + space).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool entered = setns(fd, CLONE_NEWNET) == 0;
    close(fd);
    return entered;
}

/// A datagram socket of the calling thread's namespace bound to the port (0 for any); -1 when
/// none could be made.
int BoundDatagramSocket(uint16_t port) {
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    if (fd >= 0 && bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

} // namespace

bool TestNetwork::Carries(int from, int to, std::chrono::milliseconds limit) const {
    // A socket keeps the namespace it was made in, so one thread of its own makes the receiving
    // socket in the one host's namespace and the sending one in the other's, and ends with them.
    bool heard = false;
    std::thread probe([&] {
        if (!EnterNamespace(NamespaceOf(to))) {
            return;
        }
        const int in = BoundDatagramSocket(kProbePort);
        if (in < 0) {
            return;
        }
        if (EnterNamespace(NamespaceOf(from))) {
            const int out = BoundDatagramSocket(0);
            sockaddr_in target{};
            target.sin_family = AF_INET;
            target.sin_addr.s_addr = NetworkAddressOf(to);
            target.sin_port = htons(kProbePort);
            // One probe every tenth of a second until one comes through or the time is up.
            const auto end = std::chrono::steady_clock::now() + limit;
            while (out >= 0 && !heard && std::chrono::steady_clock::now() < end) {
                const char word[] = "probe";
                sendto(out, word, sizeof(word), 0, reinterpret_cast<const sockaddr*>(&target), sizeof(target));
                pollfd wait{in, POLLIN, 0};
                heard = poll(&wait, 1, 100) > 0;
            }
            if (out >= 0) {
                close(out);
            }
        }
        close(in);
    });
    probe.join();
    return heard;
}

bool TestNetwork::CanBeMade(const LinkDamage& damage, std::string& why) {
    std::vector<std::string> needed{"ip"};
    if (damage.lossPercent > 0) {
        needed.push_back("nft");
    }
    if (damage.delayMs > 0) {
        needed.insert(needed.end(), {"vde_switch", "wirefilter"});
    }
    for (const std::string& program : needed) {
        if (FindProgram(program).empty()) {
            why = program + " is not installed";
            return false;
        }
    }
    // Trying is the one sure test of the right: a probe namespace, made and taken down again.
    TestNetwork none(0, {}, std::filesystem::temp_directory_path());
    if (none.Failed()) {
        why = none.Error();
        return false;
    }
    const std::string probe = none.spaceTag_ + "-probe";
    std::string output;
    if (none.Run({"ip", "netns", "add", probe}, &output) != 0) {
        why = "no network namespace can be made here: " + output;
        return false;
    }
    none.Run({"ip", "netns", "del", probe});
    return true;
}

TestNetwork::TestNetwork(int hosts, const LinkDamage& damage, const std::filesystem::path& workFolder)
    : work_(workFolder) {
    // One /24 of 10.0.0.0/8 for this process, so that tests running side by side differ.
    const uint32_t pid = static_cast<uint32_t>(getpid());
    subnet_ = (10u << 24) | ((200u + pid % 50u) << 16) | ((pid / 50u % 256u) << 8);
    SweepLeftOvers();
    if (!ChooseTags() || hosts <= 0) {
        return;
    }
    if (hosts > 200) {
        error_ = "too many hosts for one /24";
        return;
    }
    bridge_ = "ob" + tag_;
    if (!Must({"ip", "link", "add", bridge_, "type", "bridge"})) {
        return;
    }
    devices_.push_back(bridge_);
    if (!Must({"ip", "link", "set", bridge_, "up"})) {
        return;
    }
    for (int host = 0; host < hosts; ++host) {
        if (!MakeHost(host, damage)) {
            return;
        }
    }
    if (damage.delayMs > 0) {
        // A wire filter carries nothing until it has plugged into its hub and its tap, which
        // takes a while once the machine is busy: the network is there once every link carries
        // both ways.
        for (int host = 1; host < hosts; ++host) {
            if (!Carries(host, 0, kHelperStart) || !Carries(0, host, kHelperStart)) {
                error_ = "the damaged link between host " + std::to_string(host) + " and host 0 carries nothing";
                return;
            }
        }
    }
}

TestNetwork::~TestNetwork() {
    TearDown();
}

std::string TestNetwork::AddressOf(int host) const {
    in_addr address{};
    address.s_addr = NetworkAddressOf(host);
    return inet_ntoa(address);
}

uint32_t TestNetwork::NetworkAddressOf(int host) const {
    for (const auto& [behind, address] : privateAddresses_) {
        if (behind == host) {
            return htonl(address);
        }
    }
    return htonl(subnet_ + static_cast<uint32_t>(host) + 1u);
}

int TestNetwork::AddHostBehind(int gateway, Translation translation) {
    if (Failed() || gateway < 0 || gateway >= HostCount()) {
        error_ = error_.empty() ? "no such gateway" : error_;
        return -1;
    }
    const int host = HostCount();
    const std::string index = std::to_string(host);
    const std::string space = spaceTag_ + "-" + index;
    if (!Must({"ip", "netns", "add", space})) {
        return -1;
    }
    namespaces_.push_back(space);
    // Both ends leave this namespace at once; they go with the namespaces they end in.
    const std::string outside = "ov" + tag_ + "g" + index;
    const std::string inside = "ov" + tag_ + "h" + index;
    const uint32_t net = (192u << 24) | (168u << 16) | (static_cast<uint32_t>(10 + host) << 8);
    const auto dotted = [](uint32_t address) {
        in_addr made{};
        made.s_addr = htonl(address);
        return std::string(inet_ntoa(made));
    };
    const std::string gatewaySpace = namespaces_.at(gateway);
    if (!Must({"ip", "link", "add", outside, "type", "veth", "peer", "name", inside}) ||
        !Must({"ip", "link", "set", outside, "netns", gatewaySpace}) ||
        !Must({"ip", "link", "set", inside, "netns", space}) ||
        !Must({"ip", "-n", gatewaySpace, "addr", "add", dotted(net + 1) + "/24", "dev", outside}) ||
        !Must({"ip", "-n", gatewaySpace, "link", "set", outside, "up"}) ||
        !Must({"ip", "-n", space, "link", "set", inside, "name", "eth0"}) ||
        !Must({"ip", "-n", space, "addr", "add", dotted(net + 2) + "/24", "dev", "eth0"}) ||
        !Must({"ip", "-n", space, "link", "set", "eth0", "up"}) ||
        !Must({"ip", "-n", space, "link", "set", "lo", "up"}) ||
        !Must({"ip", "-n", space, "route", "add", "default", "via", dotted(net + 1)}) ||
        !Must({"ip", "netns", "exec", gatewaySpace, "sysctl", "-qw", "net.ipv4.ip_forward=1"})) {
        return -1;
    }
    privateAddresses_.emplace_back(host, net + 2);
    const std::filesystem::path rules = work_ / ("nat" + index + ".nft");
    std::ofstream(rules) << "table ip translate {\n"
                         << "  chain out {\n"
                         << "    type nat hook postrouting priority 100;\n"
                         << "    oifname \"eth0\" ip saddr " << dotted(net) << "/24 masquerade"
                         << (translation == Translation::RandomPorts ? " random" : "") << "\n"
                         << "  }\n"
                         // As a home router does, it drops what comes to it unasked: a datagram
                         // that no mapping of its own expects leaves no trace in its tracking.
                         << "  chain in {\n"
                         << "    type filter hook input priority 0;\n"
                         << "    iifname \"eth0\" meta l4proto udp ct state new drop\n"
                         << "  }\n"
                         << "}\n";
    if (RunIn(gateway, {"nft", "-f", rules.string()}) != 0) {
        error_ = "nftables refused the translation of host " + index;
        return -1;
    }
    return host;
}

bool TestNetwork::MakeHost(int host, const LinkDamage& damage) {
    const std::string space = spaceTag_ + "-" + std::to_string(host);
    const std::string index = std::to_string(host);
    if (!Must({"ip", "netns", "add", space})) {
        return false;
    }
    namespaces_.push_back(space);
    const std::string outside = "ov" + tag_ + "a" + index;
    const std::string inside = "ov" + tag_ + "b" + index;
    if (!Must({"ip", "link", "add", outside, "type", "veth", "peer", "name", inside})) {
        return false;
    }
    devices_.push_back(outside);
    const std::string address = AddressOf(host) + "/24";
    if (!Must({"ip", "link", "set", inside, "netns", space}) ||
        !Must({"ip", "-n", space, "link", "set", inside, "name", "eth0"}) ||
        !Must({"ip", "-n", space, "addr", "add", address, "dev", "eth0"}) ||
        !Must({"ip", "-n", space, "link", "set", "eth0", "up"}) ||
        !Must({"ip", "-n", space, "link", "set", "lo", "up"}) ||
        // The bridge is the namespace's only way out, so a broadcast or any other address stays
        // among the test's hosts.
        !Must({"ip", "-n", space, "route", "add", "default", "dev", "eth0"})) {
        return false;
    }

    if (damage.delayMs <= 0) {
        return Must({"ip", "link", "set", outside, "master", bridge_}) && Must({"ip", "link", "set", outside, "up"});
    }
    // The host's link, tap A and the hub on a bridge of the host's own; the wire filter carries
    // the hub's traffic to tap B on the network's bridge, and back, each way delayed.
    const std::string hostBridge = "oh" + tag_ + "x" + index;
    const std::string tapA = "ota" + tag_ + index;
    const std::string tapB = "otb" + tag_ + index;
    if (!Must({"ip", "link", "add", hostBridge, "type", "bridge"})) {
        return false;
    }
    devices_.push_back(hostBridge);
    for (const std::string& tap : {tapA, tapB}) {
        if (!Must({"ip", "tuntap", "add", "dev", tap, "mode", "tap"})) {
            return false;
        }
        devices_.push_back(tap);
    }
    if (!Must({"ip", "link", "set", hostBridge, "up"}) || !Must({"ip", "link", "set", outside, "master", hostBridge}) ||
        !Must({"ip", "link", "set", outside, "up"}) || !Must({"ip", "link", "set", tapA, "master", hostBridge}) ||
        !Must({"ip", "link", "set", tapA, "up"}) || !Must({"ip", "link", "set", tapB, "master", bridge_}) ||
        !Must({"ip", "link", "set", tapB, "up"})) {
        return false;
    }
    const std::string hub = (work_ / ("hub" + index)).string();
    const std::string delay =
        std::to_string(damage.delayMs) + (damage.jitterMs > 0 ? "+" + std::to_string(damage.jitterMs) + "U" : "");
    if (!StartHelper({"vde_switch", "--hub", "--tap", tapA, "--sock", hub}, work_ / ("hub" + index + ".log"))) {
        return false;
    }
    // The wire filter plugs into the hub's socket, which the hub makes a moment after it starts,
    // later on a busy machine.
    const auto end = std::chrono::steady_clock::now() + kHelperStart;
    while (!std::filesystem::exists(std::filesystem::path(hub) / "ctl") && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!std::filesystem::exists(std::filesystem::path(hub) / "ctl")) {
        error_ = "the hub of host " + index + " made no socket";
        return false;
    }
    if (!StartHelper({"wirefilter", "-v", hub + ":tap://" + tapB, "-d", delay},
                     work_ / ("wirefilter" + index + ".log"))) {
        return false;
    }

    if (damage.lossPercent > 0) {
        const std::filesystem::path rules = work_ / ("loss" + index + ".nft");
        std::ofstream(rules) << "table inet damage {\n"
                             << "  chain out {\n"
                             << "    type filter hook output priority 0;\n"
                             << "    udp dport 49152-65535 numgen random mod 100 lt " << damage.lossPercent << " drop\n"
                             << "  }\n"
                             << "}\n";
        if (RunIn(host, {"nft", "-f", rules.string()}) != 0) {
            error_ = "nftables refused the loss rule of host " + index;
            return false;
        }
    }
    return true;
}

void TestNetwork::SweepLeftOvers() const {
    // A run that was killed took nothing down, and its namespaces outlive it: a later run whose
    // pid came back would find its names taken. Those whose maker has ended, with nothing left
    // running in them, go; the others belong to runs still under way, of this machine's other
    // test programs too.
    std::error_code error;
    std::vector<std::string> leftOver;
    for (const auto& entry : std::filesystem::directory_iterator(kNamespaceFolder, error)) {
        const std::string name = entry.path().filename().string();
        const std::optional<NamespaceOwner> owner = OwnerOf(name);
        if (owner.has_value() && !OwnerRuns(*owner)) {
            leftOver.push_back(name);
        }
    }
    for (const std::string& space : leftOver) {
        std::string inside;
        if (Run({"ip", "netns", "pids", space}, &inside) == 0 && inside.find_first_not_of(" \n") == std::string::npos) {
            Run({"ip", "netns", "del", space});
        }
    }
}

bool TestNetwork::ChooseTags() {
    // The pid and the start time name this process for good; the first free letter tells apart
    // the networks it has up at once and passes over one whose names something of its own left
    // behind.
    const pid_t pid = getpid();
    const std::string owner = kNamespacePrefix + std::to_string(pid) + "." + StartTimeOf(pid) + ".";
    std::string links;
    Run({"ip", "-o", "link", "show"}, &links);
    for (char next = 'a'; next <= 'z'; ++next) {
        const std::string spaceTag = owner + next;
        const std::string tag = std::to_string(pid) + next;
        bool taken = false;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(kNamespaceFolder, error)) {
            taken = taken || entry.path().filename().string().rfind(spaceTag + "-", 0) == 0;
        }
        for (const char* prefix : kDevicePrefixes) {
            taken = taken || links.find(std::string(": ") + prefix + tag) != std::string::npos;
        }
        if (!taken) {
            spaceTag_ = spaceTag;
            tag_ = tag;
            return true;
        }
    }
    error_ = "every name of a network of this process is taken";
    return false;
}

bool TestNetwork::StartHelper(const std::vector<std::string>& arguments, const std::filesystem::path& log) {
    // Hubs and wire filters end when their input does, so their input is a pipe that stays open
    // for as long as the network exists, and closes with this process whatever happens to it.
    int input[2];
    if (pipe2(input, O_CLOEXEC) != 0) {
        error_ = "no pipe for " + arguments[0];
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    std::vector<char*> argv = ArgumentPointers(arguments);
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(input[0]);
    if (spawned != 0) {
        close(input[1]);
        error_ = arguments[0] + " could not be started";
        return false;
    }
    helpers_.push_back(pid);
    helperInputs_.push_back(input[1]);
    return true;
}

int TestNetwork::Run(const std::vector<std::string>& arguments, std::string* output) const {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) {
        return -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, out[1], 2);
    std::vector<char*> argv = ArgumentPointers(arguments);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string text;
    if (spawned == 0) {
        char buffer[512];
        ssize_t count = 0;
        while ((count = read(out[0], buffer, sizeof(buffer))) > 0) {
            text.append(buffer, static_cast<size_t>(count));
        }
    }
    close(out[0]);
    if (output != nullptr) {
        *output = text;
    }
    if (spawned != 0) {
        return -1;
    }
    int raw = 0;
    waitpid(pid, &raw, 0);
    return StatusOf(raw);
}

int TestNetwork::RunIn(int host, const std::vector<std::string>& arguments, std::string* output) const {
    std::vector<std::string> command{"ip", "netns", "exec", namespaces_.at(host)};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return Run(command, output);
}

bool TestNetwork::Must(const std::vector<std::string>& arguments) {
    std::string output;
    if (Run(arguments, &output) != 0) {
        error_ = Joined(arguments) + ": " + output;
        return false;
    }
    return true;
}

TestNetwork::Child& TestNetwork::Start(int host, const std::vector<std::string>& arguments,
                                       const std::vector<std::string>& environment, const std::filesystem::path& log) {
    Child& child = children_.emplace_back();
    child.host = host;
    child.log = log;
    std::vector<std::string> command{"ip", "netns", "exec", namespaces_.at(host)};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const std::vector<std::string> variables = EnvironmentWith(environment);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<char*> argv = ArgumentPointers(command);
    std::vector<char*> envp = ArgumentPointers(variables);
    if (posix_spawnp(&child.pid, "ip", &actions, nullptr, argv.data(), envp.data()) != 0) {
        child.pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return child;
}

bool TestNetwork::WaitAll(int seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (;;) {
        bool running = false;
        for (Child& child : children_) {
            if (child.pid <= 0) {
                continue;
            }
            int raw = 0;
            if (waitpid(child.pid, &raw, WNOHANG) == child.pid) {
                child.status = StatusOf(raw);
                child.pid = -1;
            } else {
                running = true;
            }
        }
        if (!running) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

void TestNetwork::Kill(Child& child) {
    if (child.pid <= 0) {
        return;
    }
    ::kill(child.pid, SIGKILL);
    int raw = 0;
    waitpid(child.pid, &raw, 0);
    child.status = StatusOf(raw);
    child.pid = -1;
}

void TestNetwork::TearDown() {
    for (Child& child : children_) {
        Kill(child);
    }
    for (int input : helperInputs_) {
        close(input);
    }
    helperInputs_.clear();
    for (pid_t pid : helpers_) {
        ::kill(pid, SIGTERM);
    }
    for (pid_t pid : helpers_) {
        int raw = 0;
        for (int i = 0; i < 50 && waitpid(pid, &raw, WNOHANG) == 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (Alive(pid)) {
            ::kill(pid, SIGKILL);
            waitpid(pid, &raw, 0);
        }
    }
    helpers_.clear();
    for (auto device = devices_.rbegin(); device != devices_.rend(); ++device) {
        Run({"ip", "link", "del", *device});
    }
    devices_.clear();
    for (const std::string& space : namespaces_) {
        Run({"ip", "netns", "del", space});
    }
    namespaces_.clear();
}

} // namespace GAME::Testing
