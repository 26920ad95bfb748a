#include "Tests/Play/Network/CoopHarness.h"

#include "Main/App/StateDump.h"

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace GAME::Testing {

std::filesystem::path CoopHarness::NodeProgram() {
    const char* binary = std::getenv("OSKAVARDEN_TEST_BINARY_DIR");
    return std::filesystem::path(binary != nullptr ? binary : OSKA_TEST_BINARY_DIR) / "bin" / "oskavarden_play_node";
}

std::string CoopHarness::Tail(const std::filesystem::path& log, size_t bytes) {
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    const std::string all = text.str();
    return all.size() > bytes ? all.substr(all.size() - bytes) : all;
}

CoopHarness::CoopHarness(TestNetwork& network, const std::filesystem::path& work)
    : network_(network), work_(work), signals_(work / "signals") {
    std::filesystem::create_directories(signals_);
}

CoopHarness::~CoopHarness() {
    const std::filesystem::path kept = std::filesystem::path(OSKA_TEST_BINARY_DIR) / "coop";
    std::error_code error;
    std::filesystem::create_directories(kept, error);
    for (size_t machine = 0; machine < machines_.size(); ++machine) {
        for (const std::filesystem::path& file : {LogPath(machine), DumpPath(machine)}) {
            std::filesystem::copy_file(file, kept / file.filename(), std::filesystem::copy_options::overwrite_existing,
                                       error);
        }
    }
}

void CoopHarness::Start(int host, const std::string& hero, const std::string& role, const std::string& game,
                        const std::string& password, int players, int seconds, const std::vector<std::string>& extra) {
    std::vector<std::string> environment{
        "OSKA_NODE_HERO=" + hero, "OSKA_NODE_ROLE=" + role, "OSKA_NODE_GAME=" + game, "OSKA_NODE_PASSWORD=" + password,
        "OSKA_NODE_PLAYERS=" + std::to_string(players), "OSKA_NODE_SECONDS=" + std::to_string(seconds),
        "OSKA_NODE_PICTURES=coop_" + hero, "OSKA_NODE_SIGNALS=" + signals_.string(),
        std::string(StateDump::kSwitch) + "=" + (work_ / (hero + ".dump")).string(),
        // Several software renderers share the machine.
        "LP_NUM_THREADS=1"};
    environment.insert(environment.end(), extra.begin(), extra.end());
    network_.Start(host, {NodeProgram().string()}, environment, work_ / (hero + ".log"));
    machines_.push_back({hero, role, network_.Children().size() - 1});
}

bool CoopHarness::WaitForAll(const std::string& what, int seconds, std::string& why,
                             const std::vector<std::string>& except) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (;;) {
        bool all = true;
        for (const Machine& machine : machines_) {
            if (std::find(except.begin(), except.end(), machine.hero) != except.end() ||
                std::filesystem::exists(signals_ / (machine.hero + "." + what))) {
                continue;
            }
            all = false;
            TestNetwork::Child& child = network_.Children()[machine.child];
            int raw = 0;
            if (child.pid > 0 && waitpid(child.pid, &raw, WNOHANG) == child.pid) {
                child.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
                child.pid = -1;
            }
            if (child.pid <= 0) {
                why = machine.hero + " ended (status " + std::to_string(child.status) + ") before " + what + ":\n" +
                      Tail(child.log);
                return false;
            }
        }
        if (all) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= end) {
            why = "not every machine " + what + " within " + std::to_string(seconds) + " seconds";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
}

std::string CoopHarness::SignalText(size_t machine, const std::string& what) const {
    std::ifstream in(signals_ / (machines_.at(machine).hero + "." + what));
    std::string text;
    std::getline(in, text);
    return text;
}

void CoopHarness::Say(const std::string& word) const {
    std::ofstream(signals_ / word) << word << "\n";
}

std::filesystem::path CoopHarness::DumpPath(size_t machine) const {
    return work_ / (machines_.at(machine).hero + ".dump");
}

std::filesystem::path CoopHarness::LogPath(size_t machine) const {
    return work_ / (machines_.at(machine).hero + ".log");
}

std::optional<ParsedStateDump> CoopHarness::Dump(size_t machine, std::string* error) const {
    return ReadStateDump(DumpPath(machine), error);
}

} // namespace GAME::Testing
