// A host and two clients in one game, three processes of the real program in network namespaces of
// their own, each played by seeded random touches, mouse presses, wheel turns, keys and typed
// letters once every hero came into the valley. OSKAVARDEN_SOAK_MINUTES gives the minutes of
// random input (one by default), OSKAVARDEN_SOAK_SEED the seed (else one from the clock; machine
// N plays from the seed plus N), OSKAVARDEN_SOAK_LOSS the percentage of link datagrams each
// machine's namespace drops and OSKAVARDEN_SOAK_DELAY the milliseconds a datagram takes from one
// machine to another (none of either by default); the seed is printed, and named with any failure.
// The test fails on a sanitizer's report, a crash, an error line nobody expected in any machine's
// log, and a machine that stops answering: one whose frames stand still for two minutes of real
// time, one that ends before its time, or one whose game no longer lists every hero once the input
// ends, and when, with the heroes standing after the input, a client's state does not come to
// agree with the host's. When a seed is given it also reads the three machines' dumps through the
// game and fails where a hero's place or life that one machine held unchanged for two seconds was
// not what another showed (places within half a unit, or a unit between two clients' copies of a
// third machine's hero; life exactly).
// Tools/random-input-soak.sh plays ten minutes each of several seeds under the sanitizers and a
// tenth of the datagrams lost.
#include "Main/App/StateDump.h"
#include "Tests/Play/Network/CoopHarness.h"
#include "Tests/Play/Network/TestNetwork.h"
#include "Tests/Play/RandomEvents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace GAME::Testing {
namespace {

/// What the host logs while a client joins when the client's first action for its hero comes
/// before the hero itself: the action is dropped, and the hero comes just after it.
const char* const kJoiningHeroAction = "[error] NetworkController: CharacterAction filtered, no object with objectID ";
/// What a link logs, at error level, as it sends again what was lost or not acknowledged in time:
/// expected on a damaged link.
const char* const kLinkResends[] = {"[error] Connection ", ": Resending transmit packets ",
                                    ": Resending control packet "};
/// What the node prints as its random input begins.
const char* const kRandomInputBegins = "random input seed ";
/// The first words of the sanitizers' reports.
const char* const kSanitizerReports[] = {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:"};
/// How long a machine's frames may stand still in real time before it counts as not answering.
constexpr std::chrono::minutes kStandStill{2};
/// How long a change of a hero's place or life may take to reach every machine, and how far apart
/// the machines may then show him.
constexpr int64_t kAgreementGraceMs = 2000;
constexpr float kAgreementPlaceTolerance = 0.5f;
/// How often the dumps are read while the machines play: well within the second a program takes
/// to renew its dump, so that each dump counts for about the moment it was written.
constexpr std::chrono::milliseconds kDumpReading{100};

/// The lines of a machine's log that tell of a fault: a sanitizer's report, or an error nobody
/// expected. On damaged links the link's resends are expected.
std::string FaultLines(const std::filesystem::path& log, bool damaged) {
    std::ifstream in(log);
    std::string faults;
    bool joining = true;
    for (std::string line; std::getline(in, line);) {
        joining = joining && line.rfind(kRandomInputBegins, 0) != 0;
        const bool resend = line.rfind(kLinkResends[0], 0) == 0 && (line.find(kLinkResends[1]) != std::string::npos ||
                                                                    line.find(kLinkResends[2]) != std::string::npos);
        bool fault = line.rfind("[error] ", 0) == 0 && !(joining && line.rfind(kJoiningHeroAction, 0) == 0) &&
                     !(damaged && resend);
        for (const char* report : kSanitizerReports) {
            fault = fault || line.find(report) != std::string::npos;
        }
        if (fault) {
            faults += line + "\n";
        }
    }
    return faults;
}

/// Waits until every machine has played, at most the seconds, while each answers: a machine that
/// ended, or whose count of frames of random input (its signal "alive") stood still too long,
/// fails the wait. Meanwhile each machine's dump goes to the watch, when there is one, as often
/// as it may have been renewed. Whether all played; why not, when not.
bool PlayedWhileAnswering(CoopHarness& coop, int seconds, std::string& why, AgreementWatch* watch = nullptr) {
    const auto start = std::chrono::steady_clock::now();
    const auto end = start + std::chrono::seconds(seconds);
    std::map<size_t, std::pair<std::string, std::chrono::steady_clock::time_point>> alive;
    auto nextLook = start;
    for (;;) {
        if (watch != nullptr) {
            for (size_t machine = 0; machine < coop.Machines().size(); ++machine) {
                const auto read = std::chrono::steady_clock::now();
                if (const auto dump = coop.Dump(machine); dump.has_value()) {
                    watch->Take(machine, *dump,
                                std::chrono::duration_cast<std::chrono::milliseconds>(read - start).count());
                }
            }
            if (std::chrono::steady_clock::now() < nextLook) {
                std::this_thread::sleep_for(kDumpReading);
                continue;
            }
        }
        nextLook = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
        bool all = true;
        for (size_t machine = 0; machine < coop.Machines().size(); ++machine) {
            const std::string& hero = coop.Machines()[machine].hero;
            if (std::filesystem::exists(coop.SignalsFolder() / (hero + ".played"))) {
                continue;
            }
            all = false;
            if (coop.Ended(machine)) {
                why = hero + " ended (status " + std::to_string(coop.ChildOf(machine).status) +
                      ") before it played:\n" + CoopHarness::Tail(coop.LogPath(machine));
                return false;
            }
            const std::string frames = coop.SignalText(machine, "alive");
            const auto now = std::chrono::steady_clock::now();
            auto [seen, inserted] = alive.try_emplace(machine, frames, now);
            if (!inserted && seen->second.first != frames) {
                seen->second = {frames, now};
            } else if (!frames.empty() && now - seen->second.second > kStandStill) {
                why = hero + " stopped answering: its frames stood still at " + frames + ":\n" +
                      CoopHarness::Tail(coop.LogPath(machine));
                return false;
            }
        }
        if (all) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= end) {
            why = "not every machine played within " + std::to_string(seconds) + " seconds";
            return false;
        }
        std::this_thread::sleep_for(watch != nullptr ? kDumpReading : std::chrono::milliseconds(500));
    }
}

/// OSKAVARDEN_SOAK_LOSS, the percentage of link datagrams lost: none unless it says some.
int LossFromEnvironment() {
    if (const char* loss = std::getenv("OSKAVARDEN_SOAK_LOSS"); loss != nullptr && *loss != '\0') {
        return std::clamp(std::atoi(loss), 0, 100);
    }
    return 0;
}

/// OSKAVARDEN_SOAK_DELAY, the milliseconds from one machine to another: none unless it says some.
int DelayFromEnvironment() {
    if (const char* delay = std::getenv("OSKAVARDEN_SOAK_DELAY"); delay != nullptr && *delay != '\0') {
        return std::clamp(std::atoi(delay), 0, 2000);
    }
    return 0;
}

TEST(Play, RandomInputTogether) {
    std::string why;
    LinkDamage damage;
    damage.lossPercent = LossFromEnvironment();
    // A datagram crosses the link of the machine it leaves and the one it comes to.
    damage.delayMs = DelayFromEnvironment() / 2;
    if (!CoopGame::CanRun(damage, why)) {
        GTEST_SKIP() << why;
    }
    const uint32_t seed = RandomEvents::SeedFromEnvironment();
    const int minutes = RandomEvents::MinutesFromEnvironment();
    // The agreement through the game is watched only when a seed is given, as the soak gives one.
    // Its two seconds are of real time, which the links' delays are too, so the soak's machines
    // keep their game time to real time.
    const bool soak = std::getenv("OSKAVARDEN_SOAK_SEED") != nullptr;
    std::printf("random input seed %u, %d minutes, %d %% of link datagrams lost, %d ms from machine to machine (set "
                "OSKAVARDEN_SOAK_SEED to play it again)\n",
                seed, minutes, damage.lossPercent, damage.delayMs * 2);
    RecordProperty("seed", std::to_string(seed));
    const std::vector<std::string> heroes{"Sigrun", "Halvard", "Tove"};
    CoopGame game(static_cast<int>(heroes.size()), damage);
    ASSERT_TRUE(game.Ready(why)) << why;
    for (size_t machine = 0; machine < heroes.size(); ++machine) {
        game.coop.Start(static_cast<int>(machine), heroes[machine], machine == 0 ? "host" : "join", "Random Hall", "",
                        static_cast<int>(heroes.size()), 1,
                        {"OSKA_NODE_PARTS=random",
                         "OSKA_NODE_RANDOM_SEED=" + std::to_string(seed + static_cast<uint32_t>(machine)),
                         "OSKA_NODE_RANDOM_SECONDS=" + std::to_string(minutes * 60),
                         std::string("OSKA_NODE_REAL_TIME=") + (soak ? "1" : "0")});
    }
    AgreementWatch watch(heroes.size(), kAgreementPlaceTolerance, kAgreementGraceMs, StateDump::kViewRadius);
    // Coming into the game takes some minutes on a busy machine; the input's minutes of game time
    // take a few times as long in real time under the sanitizers.
    EXPECT_TRUE(PlayedWhileAnswering(game.coop, 600 + minutes * 60 * 5, why, soak ? &watch : nullptr))
        << why << "\nseed " << seed;
    // Whether every machine played its time, answering, whatever the watch found.
    const bool played = !HasFailure();
    if (soak) {
        std::string faults;
        const AgreementWatch::Figures figures = watch.Check(faults);
        std::printf("agreement through the game: %s\n", AgreementWatch::Describe(figures).c_str());
        EXPECT_GT(figures.placeChecks, 0) << "no hero stood long enough to be compared, seed " << seed;
        EXPECT_EQ(faults, "") << "machine 0 is " << heroes[0] << "'s, 1 " << heroes[1] << "'s, 2 " << heroes[2]
                              << "'s; seed " << seed;
    }
    if (played) {
        // Standing after the input, every client comes to agree with the host.
        game.coop.Say("quiet");
        ASSERT_TRUE(game.coop.WaitForAll("dumped", 300, why)) << why << "\nseed " << seed;
        std::vector<ParsedStateDump> dumps;
        const bool agreed = game.coop.WaitForAgreement(90, 10.0f, StateDump::kViewRadius, dumps, why);
        std::printf("agreement at the end: %s\n", agreed ? "every client came to agree with the host" : why.c_str());
        EXPECT_TRUE(agreed) << why << "\nseed " << seed;
        game.Leave();
    }
    for (size_t machine = 0; machine < heroes.size(); ++machine) {
        EXPECT_EQ(FaultLines(game.coop.LogPath(machine), damage.lossPercent > 0 || damage.delayMs > 0), "")
            << heroes[machine] << ", seed " << seed;
    }
}

} // namespace
} // namespace GAME::Testing
