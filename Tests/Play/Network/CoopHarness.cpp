/*
 * Runs the machines of a network game as child processes and talks with them through files in one
 * working directory. A program receives its settings in environment variables, reports progress by
 * creating a signal file named hero.word, and is told what to do by a bare word file that Say
 * writes. The waiting methods poll for those files and also look whether processes have ended, so
 * a crash ends a wait early with the tail of its log. State dumps the programs write are read back
 * to compare what the machines hold. CoopGame puts this in order: Play, then Finish, which ends in
 * Leave.
 */
#include "Tests/Play/Network/CoopHarness.h"

#include "Engine/Network/NetworkConnection.h"
#include "Main/App/StateDump.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace GAME::Testing {

// The environment variable, read at run time, wins over the directory compiled in, so a moved
// build tree still finds its program.
std::filesystem::path CoopHarness::NodeProgram() {
    const char* binary = std::getenv("OSKAVARDEN_TEST_BINARY_DIR");
    return std::filesystem::path(binary != nullptr ? binary : OSKA_TEST_BINARY_DIR) / "bin" / "oskavarden_play_node";
}

// Reads the whole log and keeps its end: of 10 bytes with a limit of 4, those from offset 6 on. A
// log that cannot be opened gives an empty text.
std::string CoopHarness::Tail(const std::filesystem::path& log, size_t bytes) {
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    const std::string all = text.str();
    return all.size() > bytes ? all.substr(all.size() - bytes) : all;
}

CoopHarness::CoopHarness(TestNetwork& network, const std::filesystem::path& work)
    : network_(network), work_(work), signals_(work / "signals") {
    // The directory must be there before the first Start or Say, since opening a file for writing
    // does not create its parent.
    std::filesystem::create_directories(signals_);
}

// Copies logs and dumps out of the working directory, so they can still be read if that directory
// is removed after the test. Errors go into an error code that nobody reads: a machine that never
// wrote a dump is passed over, and nothing is thrown out of the destructor. Files of an earlier
// run with the same names are overwritten.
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
    // A hero may be started more than once. Log, dump and pictures get a name of their own for
    // each start: Astrid, then Astrid.again, then Astrid.again2. Signals and documents go by the
    // hero's name alone, so a later start finds the documents of the earlier one, and signals
    // already written still count as given.
    const auto starts =
        std::count_if(machines_.begin(), machines_.end(), [&](const Machine& m) { return m.hero == hero; });
    const std::string files = starts == 0   ? hero
                              : starts == 1 ? hero + ".again"
                                            : hero + ".again" + std::to_string(starts);
    std::vector<std::string> environment{"OSKA_NODE_HERO=" + hero,
                                         "OSKA_NODE_ROLE=" + role,
                                         "OSKA_NODE_GAME=" + game,
                                         "OSKA_NODE_PASSWORD=" + password,
                                         "OSKA_NODE_PLAYERS=" + std::to_string(players),
                                         "OSKA_NODE_SECONDS=" + std::to_string(seconds),
                                         "OSKA_NODE_PICTURES=coop_" + files,
                                         "OSKA_NODE_SIGNALS=" + signals_.string(),
                                         "OSKA_NODE_DOCUMENTS=" + (work_ / "documents" / hero).string(),
                                         std::string(StateDump::kSwitch) + "=" + (work_ / (files + ".dump")).string(),
                                         kRendererEnvironment};
    environment.insert(environment.end(), extra.begin(), extra.end());
    network_.Start(host, {NodeProgram().string()}, environment, work_ / (files + ".log"));
    // The child just started is the last in the network's list. Its index is kept here, which ties
    // a machine to its process.
    machines_.push_back({hero, role, network_.Children().size() - 1, files});
}

// Counts the threads whose name begins with the prefix, from the process's task directory under
// /proc. Linux keeps at most 15 characters of a thread's name, so a longer prefix matches nothing.
int CoopHarness::ThreadsNamed(size_t machine, const std::string& prefix) {
    // An ended child's pid is no longer a process to look up, so it has no threads to count.
    if (Ended(machine)) {
        return 0;
    }
    int count = 0;
    std::error_code error;
    const std::filesystem::path tasks = "/proc/" + std::to_string(ChildOf(machine).pid) + "/task";
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        std::string name;
        std::getline(std::ifstream(task.path() / "comm"), name);
        count += name.rfind(prefix, 0) == 0 ? 1 : 0;
    }
    return count;
}

bool CoopHarness::WaitForAll(const std::string& what, int seconds, std::string& why,
                             const std::vector<std::string>& except) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (;;) {
        bool all = true;
        for (const Machine& machine : machines_) {
            // The signal is looked for before the process, so a machine that wrote it and then
            // ended counts as done.
            if (std::find(except.begin(), except.end(), machine.hero) != except.end() ||
                std::filesystem::exists(signals_ / (machine.hero + "." + what))) {
                continue;
            }
            all = false;
            TestNetwork::Child& child = network_.Children()[machine.child];
            // Ended wants an index, got here from the element's address; the loop must therefore
            // go over references into machines_, not copies. Ended also fills in the status that
            // the message below reads.
            if (Ended(static_cast<size_t>(&machine - machines_.data()))) {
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

// Asks without blocking whether the process has ended. A child can be reaped only once, so its
// status is stored and its pid set to -1, and later calls answer from that. An exit gives its own
// code, a signal 128 plus its number: SIGKILL, 9, gives 137.
bool CoopHarness::Ended(size_t machine) {
    TestNetwork::Child& child = ChildOf(machine);
    int raw = 0;
    if (child.pid > 0 && waitpid(child.pid, &raw, WNOHANG) == child.pid) {
        child.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
        child.pid = -1;
    }
    return child.pid <= 0;
}

bool CoopHarness::AnyEnded(const std::vector<size_t>& machines, const std::string& before, std::string& why) {
    for (size_t machine : machines) {
        if (Ended(machine)) {
            why = machines_.at(machine).files + " ended (status " + std::to_string(ChildOf(machine).status) +
                  ") before " + before + ":\n" + Tail(LogPath(machine));
            return true;
        }
    }
    return false;
}

// Waits for one machine's signal while also watching others it depends on: if the machine itself
// or a watched one ends first, the wait fails at once instead of running out its time.
bool CoopHarness::WaitFor(size_t machine, const std::string& what, int seconds, std::string& why,
                          const std::vector<size_t>& watched) {
    const std::filesystem::path signal = signals_ / (machines_.at(machine).hero + "." + what);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    std::vector<size_t> checked{machine};
    checked.insert(checked.end(), watched.begin(), watched.end());
    while (!std::filesystem::exists(signal)) {
        if (AnyEnded(checked, machines_[machine].hero + "." + what, why)) {
            return false;
        }
        if (std::chrono::steady_clock::now() >= end) {
            why =
                machines_[machine].files + " did not write " + what + " within " + std::to_string(seconds) + " seconds";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return true;
}

// Gives the first line only, without its line break, and an empty text when there is no signal;
// SignalFile gives the whole text, line breaks included.
std::string CoopHarness::SignalText(size_t machine, const std::string& what) const {
    std::ifstream in(signals_ / (machines_.at(machine).hero + "." + what));
    std::string text;
    std::getline(in, text);
    return text;
}

// The file carries no hero's name, so one word addresses all machines. It is not removed here, and
// a machine that looks later still finds it.
void CoopHarness::Say(const std::string& word) const {
    std::ofstream(signals_ / word) << word << "\n";
}

// Kills a machine and waits until the host, which must be machine 0, no longer lists its hero. The
// limit is counted in the host's own time, taken from its dumps, so a slow computer does not fail
// the check; ten minutes of real time bound the wait if the dumps stop advancing.
bool CoopHarness::KillAndAwaitDrop(size_t machine, std::string& why) {
    const std::string& hero = machines_.at(machine).hero;
    // Taken before the kill, as the starting point for both the host's time and the number of
    // heroes.
    const auto before = Dump(0, &why);
    if (!before.has_value()) {
        return false;
    }
    const auto listed = [&](const ParsedStateDump& dump) {
        return std::any_of(dump.heroes.begin(), dump.heroes.end(),
                           [&](const auto& entry) { return entry.second.name == hero; });
    };
    // Six unanswered heartbeats, the one begun before the silence, and two dumps to show it.
    constexpr int64_t kDropMs = 7 * NetworkConnection::kHeartbeatIntervalMs + 2 * StateDump::kIntervalMs;
    network_.Kill(ChildOf(machine));
    const auto start = std::chrono::steady_clock::now();
    const auto end = start + std::chrono::minutes(10);
    int64_t hostMs = 0;
    while (std::chrono::steady_clock::now() < end && hostMs <= kDropMs) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const auto host = Dump(0);
        if (!host.has_value()) {
            continue;
        }
        hostMs = host->timeMs - before->timeMs;
        // The count must have fallen by exactly one: with six heroes before, five must remain, so
        // a host that dropped somebody else as well does not pass.
        if (!listed(*host) && host->heroes.size() + 1 == before->heroes.size()) {
            const auto seconds =
                std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count();
            std::printf("The host dropped %s within %lld ms of its time, %lld s of real time.\n", hero.c_str(),
                        static_cast<long long>(hostMs), static_cast<long long>(seconds));
            return true;
        }
    }
    why = "the host still listed " + hero + " after " + std::to_string(hostMs) + " ms of its time";
    return false;
}

std::filesystem::path CoopHarness::DumpPath(size_t machine) const {
    return work_ / (machines_.at(machine).files + ".dump");
}

std::filesystem::path CoopHarness::LogPath(size_t machine) const {
    return work_ / (machines_.at(machine).files + ".log");
}

std::string CoopHarness::SignalFile(const std::string& hero, const std::string& what) const {
    std::ifstream in(signals_ / (hero + "." + what));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::optional<ParsedStateDump> CoopHarness::Dump(size_t machine, std::string* error) const {
    return ReadStateDump(DumpPath(machine), error);
}

// Repeats rounds of reading the dumps and comparing them with the first until a round finds no
// difference. On success dumps holds the agreeing set; on failure it holds the last round, perhaps
// incomplete, and why names the last obstacle.
bool CoopHarness::WaitForAgreement(int seconds, float placeTolerance, float viewRadius,
                                   std::vector<ParsedStateDump>& dumps, std::string& why,
                                   const std::vector<std::string>& except) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    // Built with the same exceptions and in the same order as dumps, so one index serves both.
    // With the second of three machines left out, names[1] and dumps[1] both belong to the third.
    std::vector<std::string> names;
    for (const Machine& machine : machines_) {
        if (std::find(except.begin(), except.end(), machine.hero) == except.end()) {
            names.push_back(machine.hero);
        }
    }
    for (;;) {
        dumps.clear();
        why.clear();
        for (size_t machine = 0; machine < machines_.size() && why.empty(); ++machine) {
            if (std::find(except.begin(), except.end(), machines_[machine].hero) != except.end()) {
                continue;
            }
            std::string error;
            auto dump = Dump(machine, &error);
            if (!dump.has_value()) {
                why = machines_[machine].files + ": " + error;
            } else {
                dumps.push_back(std::move(*dump));
            }
        }
        // Runs only if every wanted dump was read, since a failed read leaves why filled; a gap
        // would shift the names against the dumps.
        for (size_t machine = 1; machine < dumps.size() && why.empty(); ++machine) {
            const std::string differs = CompareStateDumps(dumps[0], dumps[machine], placeTolerance, viewRadius);
            if (!differs.empty()) {
                why = "the host and " + names[machine] + ": " + differs;
            }
        }
        if (why.empty()) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= end) {
            why = "not agreed within " + std::to_string(seconds) + " seconds; " + why;
            return false;
        }
        // The programs renew their dumps about once a second.
        std::this_thread::sleep_for(std::chrono::milliseconds(StateDump::kIntervalMs));
    }
}

bool CoopGame::Ready(std::string& why) const {
    if (network.Failed()) {
        why = network.Error();
        return false;
    }
    if (!std::filesystem::exists(CoopHarness::NodeProgram())) {
        why = "no node program at " + CoopHarness::NodeProgram().string();
        return false;
    }
    return true;
}

// The first hero hosts and the others join, a hero's place in the list being its machine number.
// The seconds are passed on to the programs, while waitSeconds limits how long the test waits for
// them all to have played.
bool CoopGame::Play(const std::string& game, int seconds, const std::vector<CoopHero>& heroes, int waitSeconds,
                    std::string& why) {
    if (!Ready(why)) {
        return false;
    }
    const int players = static_cast<int>(heroes.size());
    for (int machine = 0; machine < players; ++machine) {
        const CoopHero& hero = heroes[static_cast<size_t>(machine)];
        std::vector<std::string> extra;
        if (!hero.parts.empty()) {
            extra.push_back("OSKA_NODE_PARTS=" + hero.parts);
        }
        extra.insert(extra.end(), hero.extra.begin(), hero.extra.end());
        coop.Start(machine, hero.name, machine == 0 ? "host" : "join", game, "", players, seconds, extra);
    }
    return coop.WaitForAll("played", waitSeconds, why);
}

// The dumps must be written before the programs are told to leave. If one is missing, the
// assertion returns here and Leave is not reached.
void CoopGame::Finish() {
    std::string why;
    coop.Say("quiet");
    ASSERT_TRUE(coop.WaitForAll("dumped", 300, why)) << why;
    Leave();
}

// Exit statuses are looked at only after all processes have ended. A machine killed on purpose can
// be left out, as its status is not 0; with no value given, the comparison below is true for every
// index and all are checked.
void CoopGame::Leave(std::optional<size_t> leftOut) {
    coop.Say("leave");
    ASSERT_TRUE(network.WaitAll(180));
    for (size_t machine = 0; machine < coop.Machines().size(); ++machine) {
        if (machine != leftOut) {
            EXPECT_EQ(coop.ChildOf(machine).status, 0) << coop.Machines()[machine].files << ":\n"
                                                       << CoopHarness::Tail(coop.LogPath(machine));
        }
    }
}

} // namespace GAME::Testing
