// The machines of one network game in a multi-process play test: one oskavarden_play_node per
// host of a TestNetwork, the first hosting and the others joining through the browser of nearby
// games, kept in step through a folder of signal files (see the node's own description). Reads
// back each machine's state dump and log. Main thread only.
#pragma once

#include "Tests/Play/Network/StateDumps.h"
#include "Tests/Play/Network/TestNetwork.h"
#include "Tests/Support/TempDir.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace GAME::Testing {

class CoopHarness {
public:
    struct Machine {
        std::string hero;
        /// "host" or "join".
        std::string role;
        /// Index of the node's child in the network's list.
        size_t child = 0;
        /// The name of its log, dump and pictures: the hero's, and for a later start of the same
        /// hero with ".again" added, and a count from the third start on.
        std::string files;
    };

    /// The node program beside the test programs.
    static std::filesystem::path NodeProgram();
    /// What every machine's software renderer is given: no rasteriser threads of its own, so that
    /// each frame is drawn on the thread that flushes it. With a rasteriser thread the driver may
    /// see a frame's fence signalled and free it while that thread, still inside the signal, has
    /// yet to unlock the fence's mutex, and the unlock then writes into the freed block. Several
    /// renderers share the machine anyway, so a thread each buys little.
    static constexpr const char* kRendererEnvironment = "LP_NUM_THREADS=0";
    /// The last part of a log, for a failure's message.
    static std::string Tail(const std::filesystem::path& log, size_t bytes = 3000);

    CoopHarness(TestNetwork& network, const std::filesystem::path& work);
    /// Keeps every machine's log and dump in the folder "coop" beside the pictures.
    ~CoopHarness();
    CoopHarness(const CoopHarness&) = delete;
    CoopHarness& operator=(const CoopHarness&) = delete;

    /// Starts the host (machine 0) or a client on the host of the same index, with the game's
    /// name, password, the count of heroes each waits for and the seconds each plays. Each hero
    /// has a documents folder of its own, kept across its starts, so that a hero started again
    /// finds what it saved before.
    void Start(int host, const std::string& hero, const std::string& role, const std::string& game,
               const std::string& password, int players, int seconds, const std::vector<std::string>& extra = {});

    /// Waits until every machine wrote the signal "HERO.<what>", at most the time; false, with why,
    /// when one ended before or the time ran out.
    bool WaitForAll(const std::string& what, int seconds, std::string& why,
                    const std::vector<std::string>& except = {});
    /// Whether the machine's process has ended; its status is then in its child's record.
    bool Ended(size_t machine);
    /// Waits until the machine's hero wrote the signal "HERO.<what>", at most the time; false,
    /// with why, when the machine or one of the watched ones ended before or the time ran out.
    /// A machine whose partner has died would otherwise wait out its own time for him.
    bool WaitFor(size_t machine, const std::string& what, int seconds, std::string& why,
                 const std::vector<size_t>& watched = {});
    /// The first of the machines whose process has ended, with why; false when all still run.
    bool AnyEnded(const std::vector<size_t>& machines, const std::string& before, std::string& why);
    /// What the machine wrote into its signal "HERO.<what>".
    std::string SignalText(size_t machine, const std::string& what) const;
    /// The whole text of the hero's signal "HERO.<what>".
    std::string SignalFile(const std::string& hero, const std::string& what) const;
    /// How many threads of the machine's running process have a name that starts with the prefix;
    /// 0 once it has ended.
    int ThreadsNamed(size_t machine, const std::string& prefix);
    /// Tells every machine the word ("quiet", "leave").
    void Say(const std::string& word) const;
    /// Kills the machine's process outright and waits until the host (machine 0) lists one hero
    /// less and not the killed machine's. The host drops a client that answers none of six
    /// heartbeats five seconds apart on its own clock, which its frames move by a fixed step each
    /// however long they take: a busy host takes longer in real time, so the wait counts the
    /// host's time as its dumps give it. False, with why, once the host's time has gone well past
    /// the drop's, or after ten minutes of real time.
    bool KillAndAwaitDrop(size_t machine, std::string& why);

    std::optional<ParsedStateDump> Dump(size_t machine, std::string* error = nullptr) const;
    /// Reads every machine's dump, as the programs renew them, until each client's agrees with the
    /// host's (`CompareStateDumps` with the tolerance and the view radius) or the time runs out.
    /// `dumps` holds what was read last, one a machine; false, with what still differed in `why`,
    /// when the time ran out. A client's view of the others may trail the host's by some frames
    /// when the machine is busy, so the test waits for the agreement it checks. The machines of
    /// the heroes named in `except` (one whose process was killed) are left out, also of `dumps`.
    bool WaitForAgreement(int seconds, float placeTolerance, float viewRadius, std::vector<ParsedStateDump>& dumps,
                          std::string& why, const std::vector<std::string>& except = {}) const;
    std::filesystem::path DumpPath(size_t machine) const;
    std::filesystem::path LogPath(size_t machine) const;
    const std::vector<Machine>& Machines() const { return machines_; }
    TestNetwork::Child& ChildOf(size_t machine) { return network_.Children()[machines_.at(machine).child]; }
    /// The folder of the signal files.
    const std::filesystem::path& SignalsFolder() const { return signals_; }

private:
    TestNetwork& network_;
    std::filesystem::path work_;
    std::filesystem::path signals_;
    std::vector<Machine> machines_;
};

/// One machine's hero in a game: its name, the parts of the play its node plays (the node's
/// OSKA_NODE_PARTS; none when empty) and any further environment assignments its machine gets.
struct CoopHero {
    std::string name;
    std::string parts = {};
    std::vector<std::string> extra = {};
};

/// What a multi-process play test stands on: a work folder, a network of one namespace a machine
/// and the harness over them, made in that order and ended in reverse. A test first asks CanRun
/// and skips when it cannot (OSKA_SKIP_UNLESS_MACHINES_RUN), then checks Ready (Play does).
class CoopGame {
public:
    /// Whether the namespaces can be made here; why not, when not (the test is then skipped).
    static bool CanRun(const LinkDamage& damage, std::string& why) { return TestNetwork::CanBeMade(damage, why); }

    explicit CoopGame(int machines, const LinkDamage& damage = {})
        : network(machines, damage, work.path()), coop(network, work.path()) {}

    /// Whether the network stands and the node program is there; why not, when not.
    bool Ready(std::string& why) const;
    /// Once Ready, starts the first hero as the host of the game of the name and each other on
    /// the next machine as its client, each waiting for all of them and playing the seconds, and
    /// waits, at most `waitSeconds`, until every machine has played. Whether all did; why not,
    /// when not.
    bool Play(const std::string& game, int seconds, const std::vector<CoopHero>& heroes, int waitSeconds,
              std::string& why);
    /// Asks every machine to stand quiet and write its dump, then to leave, and expects each to
    /// end well; a failure names the machine and the end of its log.
    void Finish();
    /// Asks every machine to leave and expects each to end well, but the one left out (a
    /// machine whose process was killed); a failure names the machine's hero and the end of its
    /// log.
    void Leave(std::optional<size_t> leftOut = std::nullopt);

    TempDir work;
    TestNetwork network;
    CoopHarness coop;
};

/// Skips the test, with the reason, where the machines' network namespaces cannot be made here.
/// Declares `why`, which the test's own waits go on to fill.
#define OSKA_SKIP_UNLESS_MACHINES_RUN(why)                                                                             \
    std::string why;                                                                                                   \
    if (!CoopGame::CanRun({}, why)) {                                                                                  \
        GTEST_SKIP() << why;                                                                                           \
    }

} // namespace GAME::Testing
