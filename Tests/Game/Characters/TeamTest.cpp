#include "Game/Characters/Team.h"

#include "Engine/Core/Engine.h"
#include "Tests/Support/Engine/ProcessEngine.h"
#include "Utility/Bytes/MemoryReader.h"

#include <gtest/gtest.h>

#include <vector>

namespace GAME {
namespace {

struct Relation {
    Team a;
    Team b;
    bool allies;
    bool enemies;
    bool enemiesWithPvp;
};

Team T(int major, int minor) {
    return Team(major, minor);
}

TEST(TeamTest, AllyAndEnemyFollowTheFirstRuleThatApplies) {
    Testing::ProcessEngine engine; // teams meet inside a game, whose engine says whether players fight each other
    const Relation cases[] = {
        {T(0, 4), T(0, 0), true, false, false},   // friendly with friendly
        {T(0, 0), T(2, 7), true, false, false},   // friendly with a human
        {T(3, 5), T(0, 0), true, false, false},   // a monster with friendly
        {T(0, 0), T(1, 0), false, true, true},    // the hostile rule comes first
        {T(1, 0), T(3, 0), false, true, true},    // hostile against anything
        {T(2, 9), T(2, 9), true, false, false},   // one party
        {T(2, 0), T(2, 0), false, false, false},  // a human of minor 0 is nobody's ally
        {T(2, 9), T(2, 10), false, false, true},  // two parties: enemies only with PvP
        {T(2, 0), T(2, 10), false, false, false}, // minor 0 is never an enemy
        {T(2, 3), T(3, 3), false, true, true},    // humans against monsters
        {T(3, 4), T(3, 4), true, false, false},   // one colour group
        {T(3, 0), T(3, 6), true, false, false},   // minor 0 with any group but the hostile
        {T(3, 2), T(3, 6), false, true, true},    // two colour groups
        {T(3, 1), T(3, 1), false, true, true},    // the hostile group, itself included
        {T(3, 0), T(3, 1), false, true, true},
    };
    for (const Relation& r : cases) {
        SCOPED_TRACE(testing::Message() << r.a.GetMajor() << "/" << r.a.GetMinor() << " vs " << r.b.GetMajor() << "/"
                                        << r.b.GetMinor());
        EXPECT_EQ(r.a.IsAlly(r.b), r.allies);
        EXPECT_EQ(r.a.IsEnemy(r.b), r.enemies);
    }

    engine.Get().GetGameInfo().SetPvp(1);
    for (const Relation& r : cases) {
        EXPECT_EQ(r.a.IsAlly(r.b), r.allies);
        EXPECT_EQ(r.a.IsEnemy(r.b), r.enemiesWithPvp);
    }
}

TEST(TeamTest, SetFromNamesTakesOnlyTheNamesItKnows) {
    Team team;
    team.SetFromNames("", "");
    EXPECT_FALSE(team.IsSet());

    team = T(2, 0);
    team.SetFromNames("TeamMajor_Nobody", "TeamMinorMonster_Red");
    EXPECT_EQ(team.GetMajor(), 2);
    EXPECT_EQ(team.GetMinor(), 2);
    EXPECT_TRUE(team.IsSet());

    Team monster;
    monster.SetFromNames("TeamMajor_Monster", "TeamMinorMonster_Hostile");
    EXPECT_EQ(monster.GetMajor(), 3);
    EXPECT_EQ(monster.GetMinor(), 0);
    EXPECT_FALSE(monster.IsSet()); // the class default is installed after loading

    Team violet;
    violet.SetFromNames("teammajor_monster", "TeamMinorMonster_Violet"); // names compare exactly
    EXPECT_EQ(violet.GetMajor(), 0);
    EXPECT_EQ(violet.GetMinor(), 8);
}

TEST(TeamTest, PacksIntoTwoOrFiveBytesAndRefusesATruncatedForm) {
    struct Packing {
        Team team;
        std::vector<uint8_t> bytes;
    };
    Team unset;
    const Packing cases[] = {
        {T(3, 255), {0x0F, 0xFF}},
        {T(2, 300), {0x06, 0x2C, 0x01, 0x00, 0x00}},
        {T(2, -1), {0x06, 0xFF, 0xFF, 0xFF, 0xFF}},
        {unset, {0x08, 0x00}},
        {T(7, 1), {0x0F, 0x01}}, // only two bits of the major survive
    };
    for (const Packing& p : cases) {
        std::vector<uint8_t> out;
        p.team.Write(out);
        EXPECT_EQ(out, p.bytes);
        MemoryReader reader(p.bytes.data(), p.bytes.size());
        Team read;
        ASSERT_TRUE(read.Read(reader));
        EXPECT_EQ(read.GetMajor(), p.team.GetMajor() & 3);
        EXPECT_EQ(read.GetMinor(), p.team.GetMinor());
        EXPECT_EQ(read.IsSet(), p.team.IsSet());
    }
    const uint8_t truncated[] = {0x06, 0x2C, 0x01};
    MemoryReader reader(truncated, sizeof truncated);
    Team team = T(3, 4);
    EXPECT_FALSE(team.Read(reader));
    EXPECT_EQ(team, T(3, 4));
}

} // namespace
} // namespace GAME
