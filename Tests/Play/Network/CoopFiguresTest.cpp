// The figures of network play, taken on the fight of twenty raiders: first one machine alone,
// then a host with five clients standing aside in the street, each machine in a namespace of its
// own. The host's main thread processor time for each frame of the fight against the same fight
// alone, the bytes a second the host sent to each client's link, and the time from a client's
// tap on the action button to the blow beginning on that client against the link's round trip.
// Disabled in CI, since it measures rather than checks: Tools/coop-figures.sh runs it and the
// figures go to standard output.
#include "Tests/Play/Network/CoopHarness.h"
#include "Tests/Play/Network/TestNetwork.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace GAME::Testing {
namespace {

/// The seconds of fight measured, as OSKA_FIGURE_SECONDS gives them.
std::string FigureSeconds() {
    const char* value = std::getenv("OSKA_FIGURE_SECONDS");
    return value != nullptr && *value != '\0' ? value : "20";
}

/// The number after the word in the figures' text, or -1.
double Figure(const std::string& text, const std::string& word) {
    std::istringstream in(text);
    for (std::string name; in >> name;) {
        if (name == word) {
            double value = -1.0;
            in >> value;
            return value;
        }
    }
    return -1.0;
}

double Median(std::vector<double> values) {
    if (values.empty()) {
        return -1.0;
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

/// Plays one game of the heroes, the first hosting (or alone when it is the only one), until
/// every machine has played its part; the signals' texts the test asks for, by hero and word.
void PlayForFigures(const std::vector<std::string>& heroes, const std::vector<std::vector<std::string>>& extra,
                    const std::vector<std::pair<std::string, std::string>>& wanted, std::vector<std::string>& found) {
    std::string why;
    TempDir work;
    TestNetwork network(static_cast<int>(heroes.size()), {}, work.path());
    ASSERT_FALSE(network.Failed()) << network.Error();
    CoopHarness coop(network, work.path());
    const int players = static_cast<int>(heroes.size());
    for (int machine = 0; machine < players; ++machine) {
        const std::string role = players == 1 ? "alone" : machine == 0 ? "host" : "join";
        coop.Start(machine, heroes[static_cast<size_t>(machine)], role, players == 1 ? "" : "Raider Hall", "", players,
                   1, extra[static_cast<size_t>(machine)]);
    }
    ASSERT_TRUE(coop.WaitForAll("played", 1500, why)) << why;
    for (const auto& [hero, word] : wanted) {
        found.push_back(coop.SignalFile(hero, word));
        std::cout << hero << "." << word << ":\n" << found.back() << std::flush;
    }
    coop.Say("quiet");
    EXPECT_TRUE(coop.WaitForAll("dumped", 300, why)) << why;
    coop.Say("leave");
    EXPECT_TRUE(network.WaitAll(180));
}

TEST(Play, DISABLED_CoopFigures) {
    std::string why;
    if (!TestNetwork::CanBeMade({}, why)) {
        GTEST_SKIP() << why;
    }
    ASSERT_TRUE(std::filesystem::exists(CoopHarness::NodeProgram())) << CoopHarness::NodeProgram();
    const std::string seconds = "OSKA_NODE_FIGURE_SECONDS=" + FigureSeconds();

    std::vector<std::string> alone;
    ASSERT_NO_FATAL_FAILURE(
        PlayForFigures({"Solveig"}, {{"OSKA_NODE_PARTS=raiders", seconds}}, {{"Solveig", "figures"}}, alone));

    const std::vector<std::string> heroes{"Torvald", "Astrid", "Bjorn", "Gudrun", "Ivar", "Runa"};
    std::vector<std::vector<std::string>> extra{{"OSKA_NODE_PARTS=raiders", seconds}, {"OSKA_NODE_PARTS=aside,tapper"}};
    extra.resize(heroes.size(), {"OSKA_NODE_PARTS=aside"});
    std::vector<std::string> together;
    ASSERT_NO_FATAL_FAILURE(PlayForFigures(heroes, extra, {{"Torvald", "figures"}, {"Astrid", "taps"}}, together));

    const double aloneMs = Figure(alone[0], "thread_ms_per_frame");
    const double hostMs = Figure(together[0], "thread_ms_per_frame");
    ASSERT_GT(aloneMs, 0.0) << alone[0];
    ASSERT_GT(hostMs, 0.0) << together[0];
    std::cout << "host against alone: " << hostMs / aloneMs << " times\n";

    std::vector<double> tapMs;
    std::vector<double> tapFrames;
    std::vector<double> pings;
    std::istringstream taps(together[1]);
    for (double ms = 0, frames = 0, ping = 0; taps >> ms >> frames >> ping;) {
        tapMs.push_back(ms);
        tapFrames.push_back(frames);
        pings.push_back(ping);
    }
    std::cout << "taps (ms, frames, ping):\n"
              << together[1] << "median tap to blow " << Median(tapMs) << " ms, " << Median(tapFrames)
              << " frames; median ping " << Median(pings) << " ms\n";
    EXPECT_FALSE(tapMs.empty()) << "the client struck";
}

} // namespace
} // namespace GAME::Testing
