// Three players together, three processes of the real program in network namespaces of their own,
// driven by input events. The host asks both clients into his party through the party window and
// both say yes; every machine's party window and portraits show the members with their life and
// mana. One client then chats: a reply with nobody to answer, a line to everyone, a whisper to
// the other client. Last the two clients trade through the trade window, each trade asked for
// from the other's portrait: a cap and a stack of three draughts against 30 gold, first cancelled
// by the one who gives the gold, then by the one who gives the goods, and then accepted by both.
// Afterwards each has what the other gave, and between them nothing was lost or made.
#include "Tests/Play/Network/CoopHarness.h"
#include "Tests/Play/Network/TogetherChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace GAME::Testing {
namespace {

/// A hero as the node words what its save keeps: the gold and a line for each thing it carries
/// ("RECORD seed N"), sorted.
struct Belongings {
    int gold = -1;
    std::vector<std::string> things;

    static Belongings Read(const std::string& text) {
        Belongings read;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            std::istringstream words(line);
            std::string first;
            words >> first;
            if (first == "level") {
                std::string word;
                while (words >> word) {
                    if (word == "gold") {
                        words >> read.gold;
                    }
                }
            } else if (first == "carries") {
                std::string rest;
                std::getline(words, rest);
                read.things.push_back(rest.substr(rest.find_first_not_of(' ')));
            }
        }
        std::sort(read.things.begin(), read.things.end());
        return read;
    }
    size_t CountOf(const std::string& record) const {
        return static_cast<size_t>(std::count_if(
            things.begin(), things.end(), [&](const std::string& thing) { return thing.rfind(record + " ", 0) == 0; }));
    }
};

constexpr const char* kCap = "records\\items\\armor\\leathercap.dbr";
constexpr const char* kDraught = "records\\items\\potions\\healthpotion.dbr";

TEST(Play, Together) {
    OSKA_SKIP_UNLESS_MACHINES_RUN(why);
    CoopGame game(3);
    ASSERT_TRUE(game.Play("Long Hall", 1,
                          {{"Torvald", "partywindow,chatwatch"},
                           {"Astrid", "invitee,portraits,chatter,trader", {"OSKA_NODE_CHAT_TO=Bjorn"}},
                           {"Bjorn", "invitee,portraits,chatwatch,tradee"}},
                          1500, why))
        << why;
    const CoopHarness& coop = game.coop;

    ExpectOneParty(coop, {"Torvald", "Astrid", "Bjorn"});
    ExpectTheChat(coop);

    // Each cancel gave the goods back as they were.
    const std::string goodsText = coop.SignalFile("Astrid", "goods");
    const Belongings goods = Belongings::Read(goodsText);
    EXPECT_EQ(goods.CountOf(kCap), 2u) << goodsText;
    EXPECT_EQ(goods.CountOf(kDraught), 3u) << goodsText;
    EXPECT_EQ(coop.SignalFile("Astrid", "back1"), goodsText) << "after the partner's cancel";
    EXPECT_EQ(coop.SignalFile("Astrid", "back2"), goodsText) << "after her own cancel";

    // The accepted trade: the cap offered and the draughts went across, the gold came back, and
    // the two heroes hold between them exactly what they held before.
    const std::string giverText = coop.SignalFile("Astrid", "traded");
    const std::string takerBefore = coop.SignalFile("Bjorn", "goods");
    const std::string takerText = coop.SignalFile("Bjorn", "traded");
    SCOPED_TRACE("Astrid before:\n" + goodsText + "Astrid after:\n" + giverText + "Bjorn before:\n" + takerBefore +
                 "Bjorn after:\n" + takerText);
    const Belongings giver = Belongings::Read(giverText);
    const Belongings taker = Belongings::Read(takerText);
    const Belongings takerGoods = Belongings::Read(takerBefore);
    ASSERT_GE(takerGoods.gold, 30);
    EXPECT_EQ(giver.gold, goods.gold + 30);
    EXPECT_EQ(taker.gold, takerGoods.gold - 30);
    EXPECT_EQ(giver.CountOf(kCap), 1u);
    EXPECT_EQ(giver.CountOf(kDraught), 0u);
    EXPECT_EQ(taker.CountOf(kCap), takerGoods.CountOf(kCap) + 1);
    EXPECT_EQ(taker.CountOf(kDraught), takerGoods.CountOf(kDraught) + 3);
    std::vector<std::string> before = goods.things;
    before.insert(before.end(), takerGoods.things.begin(), takerGoods.things.end());
    std::vector<std::string> after = giver.things;
    after.insert(after.end(), taker.things.begin(), taker.things.end());
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before) << "every thing, by record and seed, is held once";

    game.Finish();
}

} // namespace
} // namespace GAME::Testing
