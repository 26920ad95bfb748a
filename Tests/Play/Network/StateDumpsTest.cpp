// Reading and comparing state dumps, on dumps written out by hand in the game's layout.
#include "Tests/Play/Network/StateDumps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace GAME::Testing {
namespace {

// Two heroes in the valley; the first machine's is 10000001. A wolf near both, a sword on the
// ground near the first hero only.
constexpr const char* kFirst = "time 12000\n"
                               "local 10000001\n"
                               "hero 10000001 \"Ylva\" Valley0 at 10.0 5.0 20.0 life 80.5 mana 12.0 gold 37\n"
                               "  carries 10000044 Records/Items/Sword.dbr + Records/Items/Sharp.dbr seed 77\n"
                               "  carries 10000045 Records/Items/Potion.dbr seed 0\n"
                               "hero 20000001 \"Arvid\" Valley0 at 30.0 5.0 20.0 life 100.0 mana 40.0 gold 0\n"
                               "monster 00000310 Records/Creatures/Wolf.dbr Valley0 at 20.0 5.0 20.0 life 35.0\n"
                               "item 00000400 Records/Items/Sword.dbr seed 9 Valley0 at 0.0 5.0 20.0\n";

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

/// The second machine's view of the same moment: its own hero is Arvid.
std::string Second(const std::string& first) {
    return Replaced(first, "local 10000001", "local 20000001");
}

TEST(StateDumps, ReadTheGamesLines) {
    std::string error;
    const auto dump = ParseStateDump(kFirst, &error);
    ASSERT_TRUE(dump.has_value()) << error;
    EXPECT_EQ(dump->timeMs, 12000);
    EXPECT_EQ(dump->local, 0x10000001u);
    ASSERT_EQ(dump->heroes.size(), 2u);
    const DumpHero& ylva = dump->heroes.at(0x10000001u);
    EXPECT_EQ(ylva.name, "Ylva");
    EXPECT_EQ(ylva.region, "Valley0");
    EXPECT_FLOAT_EQ(ylva.at.z, 20.0f);
    EXPECT_FLOAT_EQ(ylva.life, 80.5f);
    EXPECT_FLOAT_EQ(ylva.mana, 12.0f);
    EXPECT_EQ(ylva.gold, 37);
    EXPECT_EQ(ylva.belongings.size(), 2u);
    EXPECT_TRUE(dump->heroes.at(0x20000001u).belongings.empty());
    EXPECT_EQ(dump->things.at(0x310u).kind, "monster");
    EXPECT_FLOAT_EQ(dump->things.at(0x310u).life, 35.0f);
    EXPECT_EQ(dump->things.at(0x400u).what, "Records/Items/Sword.dbr seed 9");

    for (const char* broken : {"local 10000001\n", "time 1\nlocal zz\n", "hero 10000001 \"Ylva\" nowhere\n",
                               "  carries 1 Records/Items/Sword.dbr seed 1\n", "dragon 1\n"}) {
        EXPECT_FALSE(ParseStateDump(broken).has_value()) << broken;
    }
}

TEST(StateDumps, AgreeWithinTheToleranceAndNameEachDisagreement) {
    const auto first = ParseStateDump(kFirst);
    ASSERT_TRUE(first.has_value());
    auto compare = [&](const std::string& second) {
        const auto other = ParseStateDump(second);
        EXPECT_TRUE(other.has_value()) << second;
        return other.has_value() ? CompareStateDumps(*first, *other, 10.0f, 40.0f) : std::string("unreadable");
    };
    // Ylva a few units on, as the other machine last heard of her: the same.
    EXPECT_EQ(compare(Second(Replaced(kFirst, "at 10.0 5.0 20.0", "at 16.0 5.0 23.0"))), "");
    // Her wound a few seconds further healed on the other machine's dump: the same.
    EXPECT_EQ(compare(Second(Replaced(Replaced(kFirst, "life 80.5", "life 84.5"), "mana 12.0", "mana 14.5"))), "");

    struct Case {
        const char* what;
        std::string second;
        const char* expected;
    };
    const Case cases[] = {
        {"a hero too far off", Second(Replaced(kFirst, "at 10.0 5.0 20.0", "at 21.0 5.0 20.0")), "hero Ylva stands"},
        {"life", Second(Replaced(kFirst, "life 80.5", "life 70.5")), "hero Ylva has life"},
        {"belongings", Second(Replaced(kFirst, "seed 77", "seed 78")), "hero Ylva carries different things"},
        {"a hero missing", Second(Replaced(kFirst, "hero 10000001 \"Ylva\"", "hero 10000002 \"Ylva\"")),
         "hero Ylva is missing on the second machine"},
        {"a monster's life", Second(Replaced(kFirst, "life 35.0", "life 0.0")), "has life 35"},
        {"a monster the other should see", Second(Replaced(kFirst, "monster 00000310", "monster 00000311")),
         "does not see monster"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NE(compare(c.second).find(c.expected), std::string::npos) << compare(c.second);
    }
    // Ylva has walked out of Arvid's view, or into another region: his machine was told to let
    // her go.
    const std::string ylva = "hero 10000001 \"Ylva\" Valley0 at 10.0 5.0 20.0 life 80.5 mana 12.0 gold 37\n"
                             "  carries 10000044 Records/Items/Sword.dbr + Records/Items/Sharp.dbr seed 77\n"
                             "  carries 10000045 Records/Items/Potion.dbr seed 0\n";
    for (const char* away : {"Valley0 at 75.0 5.0 20.0", "Valley1 at 10.0 5.0 20.0"}) {
        SCOPED_TRACE(away);
        const auto far = ParseStateDump(Replaced(kFirst, "Valley0 at 10.0 5.0 20.0", away));
        const auto without = ParseStateDump(Second(Replaced(kFirst, ylva, "")));
        ASSERT_TRUE(far.has_value() && without.has_value());
        EXPECT_EQ(CompareStateDumps(*far, *without, 10.0f, 40.0f), "");
        EXPECT_EQ(CompareStateDumps(*without, *far, 10.0f, 40.0f), "");
    }
    // The sword lies 30 units from Arvid, inside his view of 40 but within the tolerance of its
    // edge: the second machine need not list it.
    EXPECT_EQ(
        compare(Second(Replaced(kFirst, "item 00000400 Records/Items/Sword.dbr seed 9 Valley0 at 0.0 5.0 20.0\n", ""))),
        "");
}

/// What a machine's dump holds of one hero at a moment of the game, in milliseconds.
struct HeroAt {
    float x = 0.0f;
    float life = 100.0f;
    /// Whether the machine lists him at all.
    bool listed = true;
};

/// Machines dumping once a second for half a minute, each 300 ms after the one before, each dump
/// taken as it is read. Machine 0 hosts and owns hero 1 (Ylva), machine 1 hero 2 (Arvid), who
/// stands at the origin, and a third machine, when there is one, hero 3 (Bo) beside him; `ylva`
/// gives what each machine holds of Ylva at each moment.
AgreementWatch::Figures Watched(const std::function<HeroAt(size_t, int64_t)>& ylva, std::string& faults,
                                size_t machines = 2) {
    AgreementWatch watch(machines, 0.5f, 2000, 40.0f);
    for (int64_t second = 0; second < 30; ++second) {
        for (size_t machine = 0; machine < machines; ++machine) {
            const int64_t at = second * 1000 + static_cast<int64_t>(machine) * 300;
            ParsedStateDump dump;
            dump.timeMs = at;
            dump.local = static_cast<uint32_t>(machine) + 1;
            dump.heroes[2] = DumpHero{"Arvid", "Valley0", {0.0f, 0.0f, 0.0f}, 100.0f, 10.0f, 0, {}};
            if (machines > 2) {
                dump.heroes[3] = DumpHero{"Bo", "Valley0", {0.0f, 0.0f, 2.0f}, 100.0f, 10.0f, 0, {}};
            }
            if (const HeroAt hero = ylva(machine, at); hero.listed) {
                dump.heroes[1] = DumpHero{"Ylva", "Valley0", {hero.x, 0.0f, 0.0f}, hero.life, 10.0f, 0, {}};
            }
            watch.Take(machine, dump, at);
            // Read again before it was renewed: the same dump, not taken twice.
            watch.Take(machine, dump, at + 100);
        }
    }
    return watch.Check(faults);
}

/// Ylva walks a unit a second for eight seconds and then stands; from 12 s on she loses ten life
/// at once. Her own machine has it at the moment; the other `lagMs` later.
HeroAt Walking(int64_t at, int64_t lagMs) {
    const int64_t shown = std::max<int64_t>(0, at - lagMs);
    return {static_cast<float>(std::min<int64_t>(shown, 8000)) / 1000.0f, shown >= 12000 ? 90.0f : 100.0f};
}

TEST(AgreementWatch, ChangesThatReachEveryMachineWithinTheGraceAgree) {
    std::string faults;
    const auto figures =
        Watched([](size_t machine, int64_t at) { return Walking(at, machine == 0 ? 0 : 900); }, faults);
    EXPECT_EQ(faults, "");
    EXPECT_EQ(figures.dumps, 60);
    EXPECT_GT(figures.placeChecks, 20);
    EXPECT_GT(figures.lifeChecks, 20);
    EXPECT_EQ(figures.placeFaults + figures.lifeFaults, 0);
    EXPECT_EQ(figures.faultRuns, 0);

    // Beyond Arvid's view she need not be listed on his machine.
    const auto far = Watched(
        [](size_t machine, int64_t) {
            return machine == 0 ? HeroAt{60.0f} : HeroAt{60.0f, 100.0f, false};
        },
        faults);
    EXPECT_EQ(faults, "");
    EXPECT_EQ(far.placeFaults, 0);
}

TEST(AgreementWatch, NamesEachRunOfAHeroLeftApartLongerThanTheGrace) {
    struct Case {
        const char* what;
        std::function<HeroAt(size_t, int64_t)> ylva;
        /// Whether places, and whether lives, are found apart.
        bool places;
        bool lives;
        const char* named;
        int64_t longestAtLeastMs;
    };
    const std::vector<Case> cases = {
        {"a copy left three units short of where she stands",
         [](size_t machine, int64_t at) {
             HeroAt hero = Walking(at, 0);
             hero.x = machine == 1 ? std::min(hero.x, 5.0f) : hero.x;
             return hero;
         },
         true, false, "units away", 15000},
        {"changes that come after four seconds",
         [](size_t machine, int64_t at) { return Walking(at, machine == 0 ? 0 : 4000); }, true, true, "units away",
         1000},
        {"a life that stands on its old value for six seconds",
         [](size_t machine, int64_t at) {
             HeroAt hero = Walking(at, 0);
             hero.life = machine == 1 && at < 18000 ? 100.0f : hero.life;
             return hero;
         },
         false, true, "at life 100", 2000},
        {"a copy held still while her own machine heals her",
         [](size_t machine, int64_t at) {
             HeroAt hero = Walking(at, 0);
             hero.life = machine == 1 ? 61.5f : 60.0f + static_cast<float>(at / 1000);
             return hero;
         },
         false, true, "holds Ylva still at life 61.5", 15000},
        {"a hero in view missing from the other machine",
         [](size_t machine, int64_t at) {
             HeroAt hero = Walking(at, 0);
             hero.listed = machine == 0 || at < 15000;
             return hero;
         },
         true, false, "does not list Ylva", 10000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string faults;
        const auto figures = Watched(c.ylva, faults);
        EXPECT_EQ(figures.placeFaults > 0, c.places) << figures.placeFaults;
        EXPECT_EQ(figures.lifeFaults > 0, c.lives) << figures.lifeFaults;
        EXPECT_GE(figures.longestRunMs, c.longestAtLeastMs);
        EXPECT_NE(faults.find(c.named), std::string::npos) << faults;
        EXPECT_NE(faults.find("Ylva"), std::string::npos) << faults;
    }
}

// A client leaves a copy that stands within half a unit of the place the hero's own machine tells
// where it is, and the host puts its copy at the place. Two clients may thus show a hero who
// stands still almost a unit apart, on either side of where he stands, and neither is wrong; a
// copy beyond half a unit of the hero's own machine or of the host is.
TEST(AgreementWatch, TwoClientsMayShowAStandingHeroAsFarApartAsBothMayStandFromThePlaceTold) {
    const struct {
        const char* what;
        float host;
        float first;
        float second;
        bool apart;
    } cases[] = {
        {"each client within half a unit, on either side", 10.0f, 9.55f, 10.45f, false},
        {"one client beyond half a unit", 10.0f, 9.55f, 10.55f, true},
        {"both beyond it, on either side", 10.0f, 9.45f, 10.55f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string faults;
        const auto figures =
            Watched([&](size_t machine,
                        int64_t) { return HeroAt{machine == 0 ? c.host : (machine == 1 ? c.first : c.second)}; },
                    faults, 3);
        EXPECT_GT(figures.placeChecks, 40);
        EXPECT_EQ(figures.placeFaults > 0, c.apart) << faults;
        if (!c.apart) {
            EXPECT_EQ(faults, "");
        }
    }
}

} // namespace
} // namespace GAME::Testing
