// Many trades between two clients through the host, three processes of the real program in
// network namespaces of their own whose links lose a tenth of their datagrams. Each trade is
// planned from the run's seed: who asks, what each offers, and whether both accept, one cancels
// or one changes his gold after the other accepted. In one trade of twenty a client is stopped at
// a step drawn from the seed and killed outright, and started again on its own saves; once in the
// run the host is killed while both clients hold an open trade, and all three start again.
// Afterwards the two saved heroes hold between them exactly the things (record, affixes, relic
// and seed) and the gold they had, and no thing twice. OSKA_TRADES sets the run's length (CI
// runs a short one; Tools/trade-long.sh the long one), OSKA_TRADE_SEED its seed.
#include "Tests/Play/Network/CoopHarness.h"
#include "Utility/Random/CRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace GAME::Testing {
namespace {

/// What a node words of a saved hero: the gold and the sorted lines of the things he holds.
struct Held {
    int gold = -1;
    std::vector<std::string> things;

    static Held Read(const std::string& text) {
        Held read;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("level ", 0) == 0) {
                const size_t at = line.find(" gold ");
                if (at != std::string::npos) {
                    read.gold = std::atoi(line.c_str() + at + 6);
                }
            } else if (line.rfind("  carries ", 0) == 0) {
                read.things.push_back(line);
            }
        }
        std::sort(read.things.begin(), read.things.end());
        return read;
    }
};

int Setting(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? std::atoi(value) : fallback;
}

constexpr const char* kHost = "Torvald";
constexpr const char* kLead = "Astrid";
constexpr const char* kOther = "Bjorn";
/// The steps at which a client is stopped and killed. Between a machine's seal and its save of
/// the exchange, and while the host passes the seals, a kill would leave the two saves apart:
/// no step of the run lies there.
const std::vector<std::string> kKillSteps{"asked", "open", "offered", "accepted", "done"};

TEST(Play, TradesLoseAndMakeNothing) {
    const int trades = std::max(2, Setting("OSKA_TRADES", 12));
    const auto seed = static_cast<uint32_t>(Setting("OSKA_TRADE_SEED", 36));
    LinkDamage damage;
    damage.lossPercent = 10;
    std::string why;
    if (!CoopGame::CanRun(damage, why)) {
        GTEST_SKIP() << why;
    }
    CoopGame game(3, damage);
    ASSERT_TRUE(game.Ready(why)) << why;
    CoopHarness& coop = game.coop;
    const std::filesystem::path signals = coop.SignalsFolder();

    // One kill in each twenty trades, at a trade and step of the seed's choosing, and the host's
    // restart half way, in a trade that has no kill.
    CRandom draw(seed);
    std::map<int, std::pair<std::string, std::string>> kills; // trade -> (client, step)
    for (int block = 0; block < std::max(1, trades / 20); ++block) {
        const int span = std::min(20, trades - block * 20);
        const int trade = block * 20 + static_cast<int>(draw.Next() % static_cast<uint32_t>(span));
        kills[trade] = {draw.Next() % 2 == 0 ? kLead : kOther,
                        kKillSteps[static_cast<size_t>(draw.Next()) % kKillSteps.size()]};
    }
    int hostRestart = trades / 2;
    while (kills.count(hostRestart) != 0 || hostRestart == 0) {
        hostRestart = (hostRestart + 1) % trades;
    }
    const auto haltsOf = [&](const std::string& client) {
        std::string list;
        for (const auto& [trade, kill] : kills) {
            if (kill.first == client) {
                list += std::to_string(trade) + " " + kill.second + ";";
            }
        }
        return list;
    };
    const std::string hold = std::to_string(hostRestart) + " offered";
    std::map<std::string, size_t> current;
    const auto start = [&](const std::string& hero, int from) {
        const bool host = hero == kHost;
        std::vector<std::string> extra{"OSKA_NODE_PARTS=" + std::string(host ? "swaphost" : "swapper")};
        if (!host) {
            extra.insert(extra.end(),
                         {"OSKA_NODE_SWAPS=" + std::to_string(trades), "OSKA_NODE_SWAP_FROM=" + std::to_string(from),
                          "OSKA_NODE_SWAP_SEED=" + std::to_string(seed),
                          "OSKA_NODE_SWAP_LEAD=" + std::string(hero == kLead ? "1" : "0"),
                          "OSKA_NODE_SWAP_HALT=" + haltsOf(hero), "OSKA_NODE_SWAP_HOLD=" + hold});
        }
        std::error_code error;
        for (const char* stale : {".halted", ".held", ".returned"}) {
            std::filesystem::remove(signals / (hero + stale), error);
        }
        const int machine = hero == kHost ? 0 : hero == kLead ? 1 : 2;
        coop.Start(machine, hero, host ? "host" : "join", "Trading Hall", "", 3, 1, extra);
        current[hero] = coop.Machines().size() - 1;
    };
    const auto kill = [&](const std::string& hero) { game.network.Kill(coop.ChildOf(current.at(hero))); };
    // The machines running now but for the heroes named: a wait for one hero fails at once, naming
    // the machine, when another has died, rather than waiting out its time for a partner gone.
    const auto othersThan = [&](std::initializer_list<const char*> heroes) {
        std::vector<size_t> machines;
        for (const auto& [hero, machine] : current) {
            if (std::find(heroes.begin(), heroes.end(), hero) == heroes.end()) {
                machines.push_back(machine);
            }
        }
        return machines;
    };

    start(kHost, 0);
    start(kLead, 0);
    start(kOther, 0);
    ASSERT_TRUE(coop.WaitFor(current[kLead], "goods", 900, why)) << why;
    ASSERT_TRUE(coop.WaitFor(current[kOther], "goods", 900, why)) << why;
    const Held leadBefore = Held::Read(coop.SignalFile(kLead, "goods"));
    const Held otherBefore = Held::Read(coop.SignalFile(kOther, "goods"));

    // Each event in the order of its trade: a kill, or the host's restart.
    std::vector<int> events;
    for (const auto& [trade, what] : kills) {
        events.push_back(trade);
    }
    events.push_back(hostRestart);
    std::sort(events.begin(), events.end());
    for (int trade : events) {
        SCOPED_TRACE("trade " + std::to_string(trade));
        if (trade == hostRestart) {
            ASSERT_TRUE(coop.WaitFor(current[kLead], "held", 3600, why, othersThan({kLead}))) << why;
            ASSERT_TRUE(coop.WaitFor(current[kOther], "held", 3600, why, othersThan({kOther}))) << why;
            kill(kHost);
            // Both go back to the menus in their own time; once there, or after a while, they go.
            coop.WaitFor(current[kLead], "returned", 180, why);
            coop.WaitFor(current[kOther], "returned", 180, why);
            kill(kLead);
            kill(kOther);
            start(kHost, 0);
            start(kLead, trade + 1);
            start(kOther, trade + 1);
            continue;
        }
        const std::string& victim = kills.at(trade).first;
        const char* const survivor = victim == kLead ? kOther : kLead;
        ASSERT_TRUE(coop.WaitFor(current[victim], "halted", 3600, why, othersThan({victim.c_str()}))) << why;
        EXPECT_EQ(coop.SignalText(current[victim], "halted"), std::to_string(trade) + " " + kills.at(trade).second);
        kill(victim);
        // The host lets the silent link go in its own time; till then the hero cannot come back.
        const auto gone = std::chrono::steady_clock::now() + std::chrono::minutes(3);
        for (bool there = true; there && std::chrono::steady_clock::now() < gone;) {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            ASSERT_FALSE(coop.AnyEnded({current[kHost], current[survivor]}, victim + " was dropped", why)) << why;
            const auto dump = coop.Dump(current[kHost]);
            there = !dump.has_value() || std::any_of(dump->heroes.begin(), dump->heroes.end(),
                                                     [&](const auto& hero) { return hero.second.name == victim; });
        }
        start(victim, trade + 1);
    }
    ASSERT_TRUE(coop.WaitFor(current[kLead], "swapped", 4 * 3600, why, othersThan({kLead}))) << why;
    ASSERT_TRUE(coop.WaitFor(current[kOther], "swapped", 4 * 3600, why, othersThan({kOther}))) << why;

    coop.Say("quiet");
    for (const char* hero : {kHost, kLead, kOther}) {
        ASSERT_TRUE(coop.WaitFor(current[hero], "dumped", 300, why)) << why;
    }
    coop.Say("leave");
    ASSERT_TRUE(game.network.WaitAll(180));
    for (const auto& [hero, machine] : current) {
        EXPECT_EQ(coop.ChildOf(machine).status, 0) << hero << ":\n" << CoopHarness::Tail(coop.LogPath(machine));
    }

    // What the two hold as last saved, against what they held with their goods.
    const std::string leadText = coop.SignalFile(kLead, "saved");
    const std::string otherText = coop.SignalFile(kOther, "saved");
    SCOPED_TRACE(std::string(kLead) + " before:\n" + coop.SignalFile(kLead, "goods") + kLead + " after:\n" + leadText +
                 kOther + " before:\n" + coop.SignalFile(kOther, "goods") + kOther + " after:\n" + otherText);
    const Held leadAfter = Held::Read(leadText);
    const Held otherAfter = Held::Read(otherText);
    EXPECT_EQ(leadAfter.gold + otherAfter.gold, leadBefore.gold + otherBefore.gold) << "gold";
    std::vector<std::string> before = leadBefore.things;
    before.insert(before.end(), otherBefore.things.begin(), otherBefore.things.end());
    std::vector<std::string> after = leadAfter.things;
    after.insert(after.end(), otherAfter.things.begin(), otherAfter.things.end());
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before) << "every thing, by record, affixes, relic and seed, is held as before";
    EXPECT_EQ(std::set<std::string>(after.begin(), after.end()).size(), after.size()) << "no thing is held twice";

    // The run went as planned: every trade ended one way or the other, and some exchanged.
    std::istringstream log(coop.SignalFile(kLead, "swaplog"));
    std::map<std::string, int> outcomes;
    for (std::string line; std::getline(log, line);) {
        ++outcomes[line.substr(line.find(' ') + 1)];
    }
    std::string counted;
    for (const auto& [outcome, count] : outcomes) {
        counted += outcome + " " + std::to_string(count) + "; ";
    }
    std::cout << "trades: " << counted << "\n";
    EXPECT_GT(outcomes["exchanged"], 0) << counted;
    EXPECT_GT(outcomes["kept"], 0) << counted;
}

} // namespace
} // namespace GAME::Testing
