// Two heroes together, each in the program of its own machine. Each stands on the street in turn
// while the other walks into him and back three times; a machine pushes only the hero it drives,
// and once he stands again tells the others where: a little after the heroes stand, every
// machine shows each of them within half a unit of where his own machine has him. A monster the
// host drives and shoves aside while it stands comes to the same place on the client.
#include "Main/App/StateDump.h"
#include "Tests/Play/Network/CoopHarness.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace GAME::Testing {
namespace {

/// Plays the game of the hall with the heroes, quiets every machine once all have played and
/// waits for their dumps to agree on every place to half a unit; the dumps are then each
/// machine's last. Whether they agreed; why not, when not.
bool PlayUntilTheyAgree(CoopGame& game, const std::string& hall, const std::vector<CoopHero>& heroes,
                        std::vector<ParsedStateDump>& dumps, std::string& why) {
    if (!game.Play(hall, 1, heroes, 600, why)) {
        return false;
    }
    game.coop.Say("quiet");
    if (!game.coop.WaitForAll("dumped", 300, why)) {
        return false;
    }
    // The dumps are renewed about once a second, and a busy machine's frames trail; a place told
    // comes within a round trip, so ten seconds is ample, while a place nobody tells stays apart.
    return game.coop.WaitForAgreement(10, 0.5f, StateDump::kViewRadius, dumps, why);
}

TEST(Play, TogetherStandingHeroesStayWhereTheirOwnersHaveThem) {
    OSKA_SKIP_UNLESS_MACHINES_RUN(why);
    CoopGame game(2);
    std::vector<ParsedStateDump> dumps;
    EXPECT_TRUE(PlayUntilTheyAgree(
        game, "Bump Hall",
        {{"Sigurd", "stand,bump", {"OSKA_NODE_SPOT=0"}}, {"Freya", "bump,stand", {"OSKA_NODE_SPOT=1"}}}, dumps, why))
        << why;
    game.Leave();
}

TEST(Play, TogetherAMonsterShovedWhileItStandsComesToTheHostsPlaceOnTheClient) {
    OSKA_SKIP_UNLESS_MACHINES_RUN(why);
    CoopGame game(2);
    std::vector<ParsedStateDump> dumps;
    EXPECT_TRUE(PlayUntilTheyAgree(game, "Hound Hall", {{"Sigurd", "houndpush"}, {"Freya", "houndwatch"}}, dumps, why))
        << why;
    ASSERT_EQ(dumps.size(), 2u);
    const std::vector<uint32_t> ids{
        static_cast<uint32_t>(std::stoul(game.coop.SignalFile("Sigurd", "houndset"), nullptr, 16))};
    for (const ParsedStateDump& dump : dumps) {
        EXPECT_EQ(dump.things.count(ids.front()), 1u) << "each machine lists the hound";
    }
    game.Leave();
}

// While a client's hero is away in a teleport the host holds back what it tells that machine of
// the world; a hound that goes from the world meanwhile goes on the client too, one that walks
// off or is shoved aside comes to the host's place there, and one that falls falls there too.
TEST(Play, TogetherWhatChangedWhileAHeroWasAwayShowsOnHisMachine) {
    OSKA_SKIP_UNLESS_MACHINES_RUN(why);
    CoopGame game(2);
    std::vector<ParsedStateDump> dumps;
    EXPECT_TRUE(PlayUntilTheyAgree(game, "Away Hall", {{"Sigurd", "awayhounds"}, {"Freya", "awaywatch"}}, dumps, why))
        << why;
    ASSERT_EQ(dumps.size(), 2u);
    std::vector<uint32_t> ids;
    std::istringstream in(game.coop.SignalFile("Sigurd", "awayhounds"));
    for (std::string word; in >> word;) {
        ids.push_back(static_cast<uint32_t>(std::stoul(word, nullptr, 16)));
    }
    ASSERT_EQ(ids.size(), 4u);
    EXPECT_EQ(game.coop.SignalText(1, "awayfall"), "fell") << "the hound that fell while the client's hero was away";
    for (const ParsedStateDump& dump : dumps) {
        EXPECT_EQ(dump.things.count(ids[0]), 0u) << "no machine lists the hound that went";
        EXPECT_EQ(dump.things.count(ids[3]), 0u) << "no machine lists the hound that fell, whose body went";
        EXPECT_EQ(dump.things.count(ids[1]), 1u) << "each machine lists the hound that walked off";
        EXPECT_EQ(dump.things.count(ids[2]), 1u) << "each machine lists the hound shoved aside";
    }
    game.Leave();
}

} // namespace
} // namespace GAME::Testing
