// A host and a client play one game under seeded random input, two processes of the real program
// in network namespaces of their own, and one of them is killed outright at a random moment (in
// the menus, joining, or playing; the first once both play): the client and the host by turns.
// The other is killed with it, both are started again on their own documents, the host hosts
// again and the client joins again, and each hero saved before must be found as the game last
// saved him: the same level, experience, gold and belongings, not a new hero. OSKAVARDEN_KILLS
// gives the kills of each side (one by default), OSKAVARDEN_SOAK_SEED the seed of the moments and
// of the input (else one from the clock; it is printed, and named with any failure).
// Tools/kill-soak.sh plays two hundred kills of each side.
#include "Tests/Play/Network/CoopHarness.h"
#include "Tests/Play/Network/TestNetwork.h"
#include "Tests/Play/RandomEvents.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace GAME::Testing {
namespace {

/// OSKAVARDEN_KILLS, the kills of each side: one unless it says more.
int KillsFromEnvironment() {
    if (const char* kills = std::getenv("OSKAVARDEN_KILLS"); kills != nullptr && *kills != '\0') {
        return std::max(1, std::atoi(kills));
    }
    return 1;
}

/// The longest wait, in real time, from the start of both programs to the kill: long enough to
/// reach the menus, the join, the valley and the random input that follows.
constexpr int kLatestKillMs = 60000;

TEST(Play, KilledMachinesComeBackWithTheirHeroesAsLastSaved) {
    OSKA_SKIP_UNLESS_MACHINES_RUN(why);
    const uint32_t seed = RandomEvents::SeedFromEnvironment();
    const int kills = KillsFromEnvironment();
    std::printf("kill seed %u, %d kills of each side (set OSKAVARDEN_SOAK_SEED to play it again)\n", seed, kills);
    std::fflush(stdout);
    RecordProperty("seed", std::to_string(seed));
    std::mt19937 random(seed);
    const std::vector<std::string> heroes{"Ragna", "Leif"};
    CoopGame game(static_cast<int>(heroes.size()));
    ASSERT_TRUE(game.Ready(why)) << why;
    CoopHarness& coop = game.coop;

    // The machines of the start running now, by hero; what each hero's last save held (empty
    // before his first save).
    std::vector<size_t> running(heroes.size());
    std::vector<std::string> saved(heroes.size());
    int lost = 0;
    int checked = 0;
    const auto startBoth = [&](int round) {
        for (size_t hero = 0; hero < heroes.size(); ++hero) {
            coop.Start(static_cast<int>(hero), heroes[hero], hero == 0 ? "host" : "join", "Kill Hall", "",
                       static_cast<int>(heroes.size()), 1,
                       {"OSKA_NODE_PARTS=random",
                        "OSKA_NODE_RANDOM_SEED=" + std::to_string(seed + static_cast<uint32_t>(round * 2 + hero)),
                        "OSKA_NODE_RANDOM_SECONDS=600"});
            running[hero] = coop.Machines().size() - 1;
        }
    };
    // A hero saved before who came into the valley again came as he was saved; one who came in
    // as a new hero was lost.
    const auto checkBack = [&](int round) {
        for (size_t hero = 0; hero < heroes.size(); ++hero) {
            const bool inTheValley = std::filesystem::exists(coop.SignalsFolder() / (heroes[hero] + ".alive"));
            if (saved[hero].empty() || !inTheValley) {
                continue;
            }
            ++checked;
            const std::string found = coop.SignalFile(heroes[hero], "continued");
            if (found != saved[hero]) {
                ++lost;
                ADD_FAILURE() << heroes[hero] << " after round " << round << ", seed " << seed << ": saved\n"
                              << saved[hero] << "found\n"
                              << (found.empty() ? "a new hero\n" : found);
            }
        }
    };
    // What each hero's start saved last, once both are killed; then their signals go, so that the
    // next start's signals are its own.
    const auto takeSaves = [&] {
        for (size_t hero = 0; hero < heroes.size(); ++hero) {
            if (const std::string text = coop.SignalFile(heroes[hero], "saved"); !text.empty()) {
                saved[hero] = text;
            }
        }
        for (const auto& entry : std::filesystem::directory_iterator(coop.SignalsFolder())) {
            if (entry.is_regular_file()) {
                std::filesystem::remove(entry.path());
            }
        }
    };

    for (int round = 0; round < kills * 2; ++round) {
        startBoth(round);
        // The first kill comes once both heroes are made and in the game, so that each has a save
        // to be found by; later ones at any moment from the start on. The client dies first, the
        // host next, by turns; the other goes with it. Neither may end by itself before.
        if (round == 0) {
            for (size_t hero = 0; hero < heroes.size(); ++hero) {
                ASSERT_TRUE(coop.WaitFor(running[hero], "alive", 1200, why, running)) << why << "\nseed " << seed;
            }
        }
        const size_t victim = round % 2 == 0 ? 1 : 0;
        const auto killAt = std::chrono::steady_clock::now() +
                            std::chrono::milliseconds(std::uniform_int_distribution<int>(0, kLatestKillMs)(random));
        while (std::chrono::steady_clock::now() < killAt) {
            ASSERT_FALSE(coop.AnyEnded(running, "its kill", why))
                << why << "\nround " << round + 1 << ", seed " << seed;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        game.network.Kill(coop.ChildOf(running[victim]));
        game.network.Kill(coop.ChildOf(running[1 - victim]));
        const bool inTheValley = std::filesystem::exists(coop.SignalsFolder() / (heroes[victim] + ".alive"));
        std::printf("round %d: killed %s %s, then %s\n", round + 1, heroes[victim].c_str(),
                    inTheValley ? "in the valley" : "on the way in", heroes[1 - victim].c_str());
        // A long run's output goes to a file: each round is there at once, also when a later one
        // hangs and the run is stopped from outside.
        std::fflush(stdout);
        checkBack(round);
        takeSaves();
    }
    // Last, both come back into the game once more.
    startBoth(kills * 2);
    for (size_t hero = 0; hero < heroes.size(); ++hero) {
        ASSERT_TRUE(coop.WaitFor(running[hero], "alive", 1200, why, running)) << why << "\nseed " << seed;
    }
    checkBack(kills * 2);
    std::printf("kills: %d of the client, %d of the host; heroes checked after a restart: %d, lost or found "
                "otherwise than last saved: %d\n",
                kills, kills, checked, lost);
    EXPECT_GT(checked, 0) << "no hero was saved before a kill, seed " << seed;
    // Their random input plays on for minutes yet: both end here as they did in every round.
    for (const size_t machine : running) {
        game.network.Kill(coop.ChildOf(machine));
    }
}

} // namespace
} // namespace GAME::Testing
