/*
 * Checks how a proxy turns its records into monsters and accessories, from the pool it picks to
 * the entities that end up in the world. The monsters are made while the proxy loads its record
 * and wait as pending ids; the first update of the region places them and moves the ids to the
 * spawned list. Records are read at creation, so a test starts the game and writes its records
 * before it calls Build. Tests about choice and cost stop at the pending ids, and two of them
 * create proxies straight from a record with no map; tests about placement go on to UpdateA.
 */
#include "Game/WorldObjects/Proxy.h"

#include "Engine/Core/GameEvents.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/World/Region.h"
#include "Game/Characters/Monster.h"
#include "Game/Rules/GameEngine.h"
#include "Game/WorldObjects/ProxyAccessoryPool.h"
#include "Game/WorldObjects/ProxyPool.h"
#include "Tests/Game/WorldObjects/ProxyTestWorld.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace GAME::Testing {
namespace {

constexpr const char* kWolf = "records/creatures/wolf.dbr";
constexpr const char* kWolfPack = "records/proxies/wolfpack.dbr";
constexpr const char* kCamp = "records/proxies/camp.dbr";
constexpr const char* kTenPoints = "records/proxies/tenpoints.dbr";

class ProxyTest : public ::testing::Test {
protected:
    void SetUp() override {
        world_.Record(kWolf, "Monster", "charLevel,4;5;6,\n");
        // The equation gives a constant 10, so with the default game constants a camp proxy has 10
        // points to spend whatever the players' level is.
        world_.Record(kTenPoints, "ProxyEquations", "difficultyEquation,10+0,\n");
    }
    /// A camp proxy in region A at (20, 0, 10) drawing from the pool record.
    void Camp(const std::string& pool, const std::string& extra = "") {
        world_.Record(kCamp, "Proxy",
                      "pool1," + pool + ",\nweight1,1,\ndifficultyEquationFile," + std::string(kTenPoints) + ",\n" +
                          extra);
    }
    // Without arguments one camp stands at (8, 0, 10). Its records have to exist by now, since
    // loading region A creates the proxies and, with them, their monsters.
    void Build(const std::vector<PlacedRecord>& entities = {{kCamp, {8, 0, 10}, UniqueId(9, 9, 9, 1)}}) {
        ASSERT_TRUE(world_.Build(entities));
        ASSERT_TRUE(world_.LoadA());
    }
    // Uses EXPECT because an ASSERT cannot stand in a function that returns a value. With several
    // proxies it records the failure and still returns the first.
    Proxy* OnlyProxy() {
        const std::vector<Proxy*> proxies = world_.OfClass<Proxy>();
        EXPECT_EQ(proxies.size(), 1u);
        return proxies.empty() ? nullptr : proxies.front();
    }

    ProxyTestWorld world_;
};

TEST_F(ProxyTest, ProxiesSpawnWithinTheirDifficultyBudgetAroundThemselves) {
    world_.StartGame();
    // Six draws are allowed, but each wolf costs 3 of the 10 points: three fit.
    world_.Record(kWolfPack, "ProxyPool",
                  "spawnMax,6,\nname1," + std::string(kWolf) + ",\nweight1,1,\ndifficulty1,3,\n");
    Camp(kWolfPack);
    Build();
    Proxy* proxy = OnlyProxy();
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(proxy->GetGroupValue(), 10);
    std::vector<uint32_t> pending;
    proxy->GetPendingPoolIds(pending);
    EXPECT_EQ(pending.size(), 3u) << "made at the record load, not yet in the world";
    EXPECT_TRUE(world_.OfClass<Monster>().empty());

    world_.UpdateA(16);
    EXPECT_TRUE(proxy->HasSpawned());
    EXPECT_FALSE(proxy->IsVisible());
    const std::vector<Monster*> wolves = world_.OfClass<Monster>();
    ASSERT_EQ(wolves.size(), 3u);
    std::vector<uint32_t> spawned;
    proxy->GetSpawnedIds(spawned);
    // Same ids in the same order: the update places the monsters already made and makes no others.
    EXPECT_EQ(spawned, pending);
    proxy->GetPendingPoolIds(pending);
    // The vector came in with three ids, so this also shows that the call replaces its contents
    // rather than adding to them.
    EXPECT_TRUE(pending.empty());
    for (Monster* wolf : wolves) {
        EXPECT_EQ(wolf->GetSpawnProxyName(), kCamp);
        EXPECT_EQ(wolf->GetSpawnGroupSize(), 3);
        EXPECT_EQ(wolf->GetCoords().GetRegion(), world_.A());
        const Vec3 offset = wolf->GetCoords().GetOrigin() - world_.InA(8, 10);
        // A spawn point is a random point of a navigation polygon that reaches into the clearance
        // circle, so it may lie well past the circle, though never past the spawn search extent.
        EXPECT_LT(offset.Length(), 17.0f) << "placed on free ground near the proxy";
    }
}

// Two wolves, one dead and one alive, go through an unload and a reload. The spawned flag saved
// with the proxy has to stop a second group from joining them.
TEST_F(ProxyTest, NeitherProxyNorItsMonstersComeBackAfterTheRegionReloads) {
    world_.StartGame();
    world_.Record(kWolfPack, "ProxyPool",
                  "spawnMax,2,\nname1," + std::string(kWolf) + ",\nweight1,1,\ndifficulty1,1,\n");
    Camp(kWolfPack);
    Build();
    world_.UpdateA(16);
    std::vector<Monster*> wolves = world_.OfClass<Monster>();
    ASSERT_EQ(wolves.size(), 2u);
    std::set<uint32_t> ids;
    for (Monster* wolf : wolves) {
        // Ids are kept because the pointers die with the level; after the reload the wolves are
        // new objects under their old ids.
        ids.insert(wolf->GetObjectId());
    }
    wolves[0]->SetLifeState(LifeState::Dead);
    const uint32_t deadId = wolves[0]->GetObjectId();

    world_.UnloadA();
    EXPECT_EQ(ObjectManager::Instance().GetObject(deadId), nullptr) << "gone with the level";
    ASSERT_TRUE(world_.LoadA());
    Proxy* proxy = OnlyProxy();
    ASSERT_NE(proxy, nullptr);
    EXPECT_TRUE(proxy->HasSpawned()) << "the spawned flag travels with the level state";
    for (int frame = 0; frame < 3; ++frame) {
        world_.UpdateA(16);
    }
    wolves = world_.OfClass<Monster>();
    ASSERT_EQ(wolves.size(), 2u) << "the two wolves came back and no new ones were made";
    for (Monster* wolf : wolves) {
        EXPECT_TRUE(ids.contains(wolf->GetObjectId()));
        EXPECT_EQ(wolf->GetSpawnProxyName(), kCamp);
        EXPECT_EQ(wolf->GetLifeState(), wolf->GetObjectId() == deadId ? LifeState::Dead : LifeState::Alive);
    }
}

/// Disables every proxy that announces itself.
class ProxyDisabler {
public:
    ProxyDisabler() { handler_.SetOwner(this); }
    // Called during a region update, between the proxy's announcement and its placement of
    // monsters. Entities that are no proxy make the typed lookup return null and are passed over.
    // The pending ids are read before Disable, so seen shows what would have been placed.
    void OnGenericEntityInitialUpdate(const GameEvent_GenericEntityInitialUpdate& event) {
        if (auto* proxy = ObjectManager::Instance().GetObject<Proxy>(event.objectId)) {
            proxy->GetPendingPoolIds(seen);
            proxy->Disable();
        }
    }
    std::vector<uint32_t> seen;

private:
    GenericEntityInitialUpdateHandler<ProxyDisabler> handler_;
};

TEST_F(ProxyTest, AnnouncementHandlersCanStopTheProxyBeforeAnythingIsPlaced) {
    world_.StartGame();
    world_.Record(kWolfPack, "ProxyPool", "spawnMin,1,\nspawnMax,1,\nname1," + std::string(kWolf) + ",\nweight1,1,\n");
    Camp(kWolfPack);
    Build();
    // It has to exist before the first UpdateA, which is when the proxy announces itself, but may
    // come after the load that made the monster.
    ProxyDisabler disabler;
    world_.UpdateA(16);
    EXPECT_EQ(disabler.seen.size(), 1u) << "the handler sees the monster about to appear";
    EXPECT_TRUE(world_.OfClass<Monster>().empty());
    EXPECT_TRUE(OnlyProxy()->HasSpawned());
}

TEST_F(ProxyTest, TheChanceToRunIsAPercentage) {
    world_.StartGame();
    world_.Record(kWolfPack, "ProxyPool", "spawnMin,1,\nspawnMax,1,\nname1," + std::string(kWolf) + ",\nweight1,1,\n");
    struct Case {
        const char* chance;
        bool runs;
    };
    // Zero and a negative chance run just like 100, so a value of 0 or less does not hold a proxy
    // back.
    const Case cases[] = {{"0", true}, {"100", true}, {"-5", true}};
    int n = 0;
    std::vector<PlacedRecord> placed;
    for (const Case& c : cases) {
        // The chance belongs to the record, so each case needs its own; n also sets the place (x =
        // 4, 14, 24) and the last word of the unique id, which keeps the three apart.
        const std::string name = "records/proxies/chance" + std::to_string(n) + ".dbr";
        world_.Record(name, "Proxy",
                      "pool1," + std::string(kWolfPack) + ",\nweight1,1,\nchanceToRun," + c.chance + ",\n");
        placed.push_back({name, {4.0f + 10.0f * static_cast<float>(n), 0, 30}, UniqueId(5, 5, 5, uint32_t(n + 1))});
        ++n;
    }
    Build(placed);
    world_.UpdateA(16);
    for (Proxy* proxy : world_.OfClass<Proxy>()) {
        EXPECT_TRUE(proxy->HasSpawned()) << proxy->GetObjectNameString();
    }
    EXPECT_EQ(world_.OfClass<Monster>().size(), 3u);
}

// Two wolves at 5 use up the 10 points. The third draw does not fit, but spawnMin asks for three,
// so a further pass makes it whatever it costs.
TEST_F(ProxyTest, TheMinimumPassForcesWhatTheBudgetLeftOut) {
    world_.StartGame();
    world_.Record(kWolfPack, "ProxyPool",
                  "spawnMin,3,\nspawnMax,3,\nname1," + std::string(kWolf) + ",\nweight1,1,\ndifficulty1,5,\n");
    Camp(kWolfPack);
    Build();
    std::vector<uint32_t> pending;
    OnlyProxy()->GetPendingPoolIds(pending);
    EXPECT_EQ(pending.size(), 3u) << "two drawn within 10 points, the third forced";
}

TEST_F(ProxyTest, NegativeLimitsAndCountsMakeNothing) {
    world_.StartGame();
    // The equation yields 0 - 5 = -5 and takes the place of the record's spawnMax of 4, and the
    // pool turns it into 0. With no draws, alwaysSpawn1 is the one way left to make a wolf, and
    // its limit of -1 closes that.
    world_.Record("records/proxies/negative.dbr", "ProxyPoolEquations", "spawnMaxEquation,0-5,\n");
    world_.Record(kWolfPack, "ProxyPool",
                  "spawnMax,4,\nname1," + std::string(kWolf) +
                      ",\nweight1,1,\nalwaysSpawn1,1,\nlimit1,-1,\nproxyPoolEquation,records/proxies/negative.dbr,\n");
    Camp(kWolfPack);
    LogCapture log;
    Build();
    Proxy* proxy = OnlyProxy();
    ASSERT_NE(proxy, nullptr);
    ASSERT_NE(proxy->GetPool(), nullptr);
    EXPECT_EQ(proxy->GetPool()->GetSpawnMax(), 0u) << "a negative count is no count";
    std::vector<uint32_t> pending;
    proxy->GetPendingPoolIds(pending);
    EXPECT_TRUE(pending.empty()) << "an always-spawn entry needs a limit above 0";
}

TEST_F(ProxyTest, ABossIsMadeOncePerGameUntilItsPoolGoesUnplaced) {
    world_.StartGame();
    world_.Record("records/creatures/boss.dbr", "Monster", "monsterClassification,Boss,\n");
    world_.Record(kWolfPack, "ProxyPool", "spawnMin,1,\nspawnMax,1,\nname1,records/creatures/boss.dbr,\nweight1,1,\n");
    world_.Record("records/proxies/lair1.dbr", "Proxy", "pool1," + std::string(kWolfPack) + ",\nweight1,1,\n");
    world_.Record("records/proxies/lair2.dbr", "Proxy", "pool1," + std::string(kWolfPack) + ",\nweight1,1,\n");
    Build({{"records/proxies/lair1.dbr", {5, 0, 5}, UniqueId(1, 2, 3, 4)},
           {"records/proxies/lair2.dbr", {30, 0, 30}, UniqueId(1, 2, 3, 5)}});
    // The total is counted over both lairs because it does not matter which of them loads first
    // and so gets the boss. The first marks the boss as placed when it is made; the second finds
    // the mark and makes nothing.
    size_t made = 0;
    for (Proxy* proxy : world_.OfClass<Proxy>()) {
        std::vector<uint32_t> pending;
        proxy->GetPendingPoolIds(pending);
        made += pending.size();
    }
    EXPECT_EQ(made, 1u);
    EXPECT_TRUE(gGameEngine->IsUniqueCreaturePlaced("records/creatures/boss.dbr"));
    // No update has run, so the boss is still pending. That matters: the mark is lifted here for a
    // boss that never reached the world.
    world_.UnloadA(); // the pool that holds the unplaced boss goes with its proxy
    EXPECT_FALSE(gGameEngine->IsUniqueCreaturePlaced("records/creatures/boss.dbr"))
        << "a pool destroyed before placing its boss lets it be made again";
}

TEST_F(ProxyTest, DifficultyModifierAndLimitsShapeTheGroup) {
    world_.StartGame("difficultyModifier,150;100;100,\n");
    // The minimum equation gives 7. The maximum, 9+, lacks an operand and fails to load, which is
    // logged but does not stop the minimum from being applied.
    world_.Record("records/proxies/limits.dbr", "ProxyLimits",
                  "minPlayerLevelEquationNormal,7+0,\nmaxPlayerLevelEquationNormal,9+,\n");
    // The level is limited before the value is worked out: the average rises to 7, 7 + 3 = 10, and
    // 150 percent of that is 15. Had the limit come later, the equation would have seen a lower
    // level and given less.
    world_.Record("records/proxies/levelled.dbr", "ProxyEquations", "difficultyEquation,averagePlayerLevel+3,\n");
    world_.Record(
        kCamp, "Proxy",
        "difficultyEquationFile,records/proxies/levelled.dbr,\ndifficultyLimitsFile,records/proxies/limits.dbr,\n");
    LogCapture log;
    Build();
    Proxy* proxy = OnlyProxy();
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(proxy->GetAveragePlayerLevel(), 7u) << "no players: the average is raised to the minimum";
    EXPECT_EQ(proxy->GetGroupValue(), 15) << "(7 + 3) x 1.5";
    EXPECT_TRUE(log.Contains("-=- Proxy Limit Equation load failure : maxPlayerLevel (9+) "));
    EXPECT_EQ(proxy->GetPool(), nullptr) << "no pools named";
    float value = 0.0f;
    EXPECT_FALSE(proxy->GetVariable("nothing", value));
    EXPECT_TRUE(proxy->GetVariable("averagePlayerLevel", value));
    EXPECT_EQ(value, 7.0f);
}

TEST_F(ProxyTest, AnAccessoryIsDrawnByWeightAndPlacedBesideTheMonsters) {
    world_.StartGame();
    world_.Record("records/items/chest.dbr", "Actor");
    world_.Record("records/items/barrel.dbr", "Actor");
    // Slots 1 and 3 are filled: the gap at 2 is skipped and does not end the list. The barrel's
    // weight of 0 keeps it out of the draw, which leaves the chest.
    world_.Record("records/proxies/loot.dbr", "ProxyAccessory",
                  "fixedItemChance,100,\nfixedItemName1,records/items/barrel.dbr,\nfixedItemWeight1,0,\n"
                  "fixedItemName3,records/items/chest.dbr,\nfixedItemWeight3,5,\n");
    world_.Record(kWolfPack, "ProxyPool", "spawnMin,1,\nspawnMax,1,\nname1," + std::string(kWolf) + ",\nweight1,1,\n");
    Camp(kWolfPack, "accessory1,records/proxies/loot.dbr,\n");
    Build();
    Proxy* proxy = OnlyProxy();
    ASSERT_NE(proxy->GetAccessoryPool(), nullptr);
    EXPECT_EQ(proxy->GetAccessoryPool()->GetEntries().size(), 2u) << "empty names are skipped";
    std::vector<uint32_t> accessory;
    proxy->GetPendingAccessoryIds(accessory);
    ASSERT_EQ(accessory.size(), 1u) << "a chance of 100 always makes one";
    world_.UpdateA(16);
    std::vector<uint32_t> spawned;
    proxy->GetSpawnedIds(spawned);
    ASSERT_EQ(spawned.size(), 2u);
    EXPECT_EQ(spawned[0], accessory[0]) << "accessories are placed first";
    auto* placed = ObjectManager::Instance().GetObject<Entity>(accessory[0]);
    ASSERT_NE(placed, nullptr);
    EXPECT_TRUE(placed->IsInWorld());
}

// A Legendary game without Legendary and Epic pools takes the Normal ones; an Epic game takes its
// own and never reads the Legendary keys; the accessory falls back the same way.
TEST_F(ProxyTest, PoolsAndAccessoriesFallBackToEasierDifficulties) {
    world_.StartGame();
    // The Epic pool sits in slot 2 with no slot 1, so a lookup has to go past an empty slot before
    // it falls back to Normal.
    const std::string lines = "pool1,records/proxies/normal.dbr,\nweight1,1,\npoolEpic2,records/proxies/epic.dbr,\n"
                              "weightEpic2,1,\npoolLegendary1,records/proxies/legendary.dbr,\nweightLegendary1,1,\n"
                              "accessory1,records/proxies/normalloot.dbr,\n";
    world_.Record("records/proxies/onlynormal.dbr", "Proxy",
                  "pool1,records/proxies/normal.dbr,\nweight1,1,\naccessory1,records/proxies/normalloot.dbr,\n");
    world_.Record("records/proxies/all.dbr", "Proxy", lines);
    for (const char* pool : {"normal", "epic", "legendary"}) {
        world_.Record(std::string("records/proxies/") + pool + ".dbr", "ProxyPool");
    }
    world_.Record("records/proxies/normalloot.dbr", "ProxyAccessory");
    struct Case {
        int32_t difficulty;
        const char* proxy;
        const char* pool;
    };
    // Difficulty 0 is Normal, 1 Epic and 2 Legendary. The first case goes down two steps, from 2
    // to 0; the others find a pool for their own difficulty.
    const Case cases[] = {
        {2, "records/proxies/onlynormal.dbr", "records/proxies/normal.dbr"},
        {1, "records/proxies/all.dbr", "records/proxies/epic.dbr"},
        {2, "records/proxies/all.dbr", "records/proxies/legendary.dbr"},
        {0, "records/proxies/all.dbr", "records/proxies/normal.dbr"},
    };
    for (const Case& c : cases) {
        // Set before the proxy is created, because the pool is chosen while the record loads.
        gGameEngine->SetDifficulty(c.difficulty);
        auto* proxy = ObjectManager::Instance().CreateObjectFromFile<Proxy>(c.proxy);
        ASSERT_NE(proxy, nullptr);
        EXPECT_EQ(proxy->GetPoolName(), c.pool) << c.proxy << " at " << c.difficulty;
        ASSERT_NE(proxy->GetAccessoryPool(), nullptr);
        EXPECT_EQ(proxy->GetAccessoryPool()->GetRecordName(), "records/proxies/normalloot.dbr");
        ObjectManager::Instance().DestroyObject(proxy);
    }
}

// Champions draw first from their share of the value; what they leave goes to the commons, and the
// champions made count against the common draws. A champion minimum forced past the budget leaves
// the commons only their own share.
TEST_F(ProxyTest, ChampionsSpendTheirShareAndLeaveTheRestToTheCommons) {
    world_.StartGame();
    world_.Record("records/creatures/alpha.dbr", "Monster");
    // Shared by the cases: up to five monsters, wolves at 4 points, and one champion draw.
    // Champion minimum, cost and further entries come from the case.
    const std::string entries = "spawnMax,5,\nname1," + std::string(kWolf) +
                                ",\nweight1,1,\ndifficulty1,4,\nchampionMax,1,\nnameChampion1,"
                                "records/creatures/alpha.dbr,\nweightChampion1,1,\n";
    struct Case {
        const char* what;
        const char* lines;
        size_t champions;
        size_t commons;
    };
    // In the last case both champions cost 1, so 10 - 2 = 8 points remain; three draws would be
    // allowed, but two wolves at 4 use up the points.
    const Case cases[] = {
        // 10 points: a champion of 2, then four common draws share the 8 left: two wolves.
        {"drawn within the budget", "championMin,1,\ndifficultyChampion1,2,\n", 1, 2},
        // The second champion of 6 is forced past the 10 points: nothing is left for wolves.
        {"forced past the budget", "championMin,2,\ndifficultyChampion1,6,\nlimitChampion1,3,\n", 2, 0},
        // An always-spawn champion does not use up the one champion draw; three common draws are left.
        {"always spawned",
         "alwaysSpawnChampion1,1,\nlimitChampion1,1,\ndifficultyChampion1,1,\nnameChampion2,"
         "records/creatures/alpha.dbr,\nweightChampion2,1,\ndifficultyChampion2,1,\n",
         2, 2},
    };
    int serial = 0;
    for (const Case& c : cases) {
        const std::string tag = std::to_string(serial++);
        const std::string pack = "records/proxies/pack" + tag + ".dbr";
        const std::string camp = "records/proxies/camp" + tag + ".dbr";
        world_.Record(pack, "ProxyPool", entries + c.lines);
        world_.Record(camp, "Proxy",
                      "pool1," + pack + ",\nweight1,1,\ndifficultyEquationFile," + std::string(kTenPoints) + ",\n");
        auto* proxy = ObjectManager::Instance().CreateObjectFromFile<Proxy>(camp);
        ASSERT_NE(proxy, nullptr);
        std::vector<uint32_t> pending;
        proxy->GetPendingPoolIds(pending);
        size_t champions = 0;
        size_t commons = 0;
        for (uint32_t id : pending) {
            const std::string name = ObjectManager::Instance().GetObject(id)->GetObjectNameString();
            // The conditional picks one of the two counters and increments it; alpha is the only
            // other creature in these pools, so any name but the wolf's is a champion.
            ++(name == kWolf ? commons : champions);
        }
        EXPECT_EQ(champions, c.champions) << c.what;
        EXPECT_EQ(commons, c.commons) << c.what;
        ObjectManager::Instance().DestroyObject(proxy);
    }
}

} // namespace
} // namespace GAME::Testing
