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
    OSKA_SKIP_UNLESS_MACHINES_RUN(why);
    CoopGame game(3);
    ASSERT_TRUE(game.Play("Party Hall", 2,
                          {{"Torvald", "partywindow"}, {"Astrid", "invitee,portraits"}, {"Bjorn", "invitee,portraits"}},
                          1200, why))
        << why;

    ExpectOneParty(game.coop, {"Torvald", "Astrid", "Bjorn"});

    game.Finish();
}

} // namespace
} // namespace GAME::Testing
