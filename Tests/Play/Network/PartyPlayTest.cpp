// A party formed through the party window: three processes of the real program, each in a network
// namespace of its own, driven by input events. The host opens the party window with its key and
// asks both clients in by touching their rows and the invite button; each client says yes on its
// screen. Then on every machine the party window lists the three heroes in one party with the
// right role icons, and the status portraits show the two other members with bars that follow
// the life and mana their machines report. Every machine takes its pictures.
#include "Tests/Play/Network/CoopHarness.h"
#include "Tests/Play/Network/TogetherChecks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GAME::Testing {
namespace {

TEST(Play, TogetherParty) {
    std::string why;
    if (!CoopGame::CanRun({}, why)) {
        GTEST_SKIP() << why;
    }
    CoopGame game(3);
    ASSERT_TRUE(game.Ready(why)) << why;
    CoopHarness& coop = game.coop;
    const std::vector<std::string> heroes{"Torvald", "Astrid", "Bjorn"};
    coop.Start(0, heroes[0], "host", "Party Hall", "", 3, 2, {"OSKA_NODE_PARTS=partywindow"});
    coop.Start(1, heroes[1], "join", "Party Hall", "", 3, 2, {"OSKA_NODE_PARTS=invitee,portraits"});
    coop.Start(2, heroes[2], "join", "Party Hall", "", 3, 2, {"OSKA_NODE_PARTS=invitee,portraits"});
    ASSERT_TRUE(coop.WaitForAll("played", 1200, why)) << why;

    ExpectOneParty(coop, heroes);

    game.Finish();
}

} // namespace
} // namespace GAME::Testing
