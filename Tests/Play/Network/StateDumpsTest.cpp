// Reading and comparing state dumps, on dumps written out by hand in the game's layout.
#include "Tests/Play/Network/StateDumps.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace GAME::Testing
