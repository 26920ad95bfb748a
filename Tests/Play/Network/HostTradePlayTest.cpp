// The host's own hero trades with a client through the trade window, two processes of the real
// program in network namespaces of their own whose links lose a tenth of their datagrams. The
// trades are those of the game of three: a cap and three draughts against 30 gold, cancelled by
// the client, then by the host, then accepted by both. Once the client has her goods, the host
// saves, leaves the game by the pause menu and ends his program at once, within the time his
// links see their last packets through. Afterwards the two saved heroes hold between them exactly
// the things (record and seed) and the gold they held before, each as his own program last saved
// him: the host as he quit, the client once the host's leaving took her back to the menus.
#include "Tests/Play/Network/CoopHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace GAME::Testing {
namespace {

/// A hero as the node words what its save keeps: the gold and the sorted lines of his things.
struct Kept {
    int gold = -1;
    std::vector<std::string> things;

    static Kept Read(const std::string& text) {
        Kept read;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            if (const size_t at = line.find(" gold "); line.rfind("level ", 0) == 0 && at != std::string::npos) {
                read.gold = std::atoi(line.c_str() + at + 6);
            } else if (line.rfind("  carries ", 0) == 0) {
                read.things.push_back(line);
            }
        }
        std::sort(read.things.begin(), read.things.end());
        return read;
    }
};

constexpr int kTradeeGold = 30;

TEST(Play, HostTradesAndLeaves) {
    LinkDamage damage;
    damage.lossPercent = 10;
    std::string why;
    if (!CoopGame::CanRun(damage, why)) {
        GTEST_SKIP() << why;
    }
    CoopGame game(2, damage);
    ASSERT_TRUE(game.Ready(why)) << why;
    CoopHarness& coop = game.coop;
    coop.Start(0, "Torvald", "host", "Trading Hall", "", 2, 1, {"OSKA_NODE_PARTS=inviter,trader,tradewatch,quit"});
    coop.Start(1, "Astrid", "join", "Trading Hall", "", 2, 1,
               {"OSKA_NODE_PARTS=invitee,tradee", "OSKA_NODE_OUTLIVE=1"});

    ASSERT_TRUE(coop.WaitFor(0, "quitting", 1500, why, {1})) << why;
    ASSERT_TRUE(coop.WaitFor(1, "played", 300, why)) << why;
    coop.Say("quiet");
    ASSERT_TRUE(coop.WaitFor(1, "returned", 600, why)) << why;
    ASSERT_TRUE(game.network.WaitAll(180));
    for (size_t machine = 0; machine < coop.Machines().size(); ++machine) {
        EXPECT_EQ(coop.ChildOf(machine).status, 0) << coop.Machines()[machine].files << ":\n"
                                                   << CoopHarness::Tail(coop.LogPath(machine));
    }

    const std::string hostBefore = coop.SignalFile("Torvald", "goods");
    const std::string clientBefore = coop.SignalFile("Astrid", "goods");
    const std::string hostAfter = coop.SignalFile("Torvald", "saved");
    const std::string clientAfter = coop.SignalFile("Astrid", "saved");
    SCOPED_TRACE("Torvald before:\n" + hostBefore + "Torvald after:\n" + hostAfter + "Astrid before:\n" + clientBefore +
                 "Astrid after:\n" + clientAfter);
    const Kept host = Kept::Read(hostAfter);
    const Kept client = Kept::Read(clientAfter);
    const Kept hostGoods = Kept::Read(hostBefore);
    const Kept clientGoods = Kept::Read(clientBefore);
    ASSERT_GE(clientGoods.gold, kTradeeGold);
    EXPECT_EQ(host.gold, hostGoods.gold + kTradeeGold);
    EXPECT_EQ(client.gold, clientGoods.gold - kTradeeGold);
    EXPECT_EQ(host.things.size() + 4, hostGoods.things.size()) << "the cap and the three draughts went";
    std::vector<std::string> before = hostGoods.things;
    before.insert(before.end(), clientGoods.things.begin(), clientGoods.things.end());
    std::vector<std::string> after = host.things;
    after.insert(after.end(), client.things.begin(), client.things.end());
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before) << "every thing, by record and seed, is held once";
}

} // namespace
} // namespace GAME::Testing
