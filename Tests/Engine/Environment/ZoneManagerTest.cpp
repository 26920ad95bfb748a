/*
 * Checks that the zone manager reads act lists and zone records from database files and tells
 * which act a map name belongs to. The tests write records into a temporary game folder, ask for
 * the singleton and query it by list index or record name. The records have to be in place before
 * the manager is first asked for, as it is built on demand.
 */
#include "Engine/Environment/ZoneManager.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/TableDepot.h"
#include "Tests/Support/GameFolder.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

class ZoneManagerTest : public ::testing::Test {
protected:
    // Both singletons are dropped so that nothing read by an earlier test survives. The new table
    // depot is then switched to loose files, which is what folder_ writes.
    void SetUp() override {
        ObjectManager::DeleteInstance();
        ObjectManager::Instance().GetTableDepot().SetReadsFromArchive(false);
        ZoneManager::Destroy();
    }
    void TearDown() override {
        ZoneManager::Destroy();
        ObjectManager::DeleteInstance();
    }
    Testing::GameFolder folder_;
};

TEST_F(ZoneManagerTest, ReadsTheActsAndTheirZones) {
    folder_.Write("records/ingameui/teleportmap/teleportmap.dbr",
                  "Class,TeleportMap,\n"
                  "GreeceZoneList,records/zones/town.dbr;records/zones/coast.dbr,\n"
                  "EgyptZoneList,Records\\Zones\\Dunes.dbr;records/zones/coast.dbr,\n"
                  "OrientZoneList,records/zones/missing.dbr,\n");
    folder_.Write("records/zones/town.dbr",
                  "Class,Zone,\nZoneNameTag,tagTown,\nmapIndex,4,\nTeleportNameTag,tagGate,\n");
    folder_.Write("records/zones/coast.dbr", "Class,Zone,\nZoneNameTag,tagCoast,\n");
    folder_.Write("records/zones/dunes.dbr", "Class,Zone,\nZoneNameTag,tagDunes,\nmapIndex,2,\n");

    ZoneManager* zones = ZoneManager::Get();
    EXPECT_EQ(zones->GetZoneList(0), (std::vector<std::string>{"records/zones/town.dbr", "records/zones/coast.dbr"}));
    // The database's backslashes and capitals are kept as a region's map name spells them.
    EXPECT_EQ(zones->GetZoneList(1), (std::vector<std::string>{"records/zones/dunes.dbr", "records/zones/coast.dbr"}));
    // A list keeps a name whose record doesn't exist: FindZone gives null for it, while
    // GetMapNameAct below still answers 2.
    EXPECT_EQ(zones->GetZoneList(2), std::vector<std::string>{"records/zones/missing.dbr"});
    EXPECT_TRUE(zones->GetZoneList(3).empty());
    // An index beyond the acts gives an empty list, not an error.
    EXPECT_TRUE(zones->GetZoneList(17).empty());

    const ZoneInfo* town = zones->FindZone("records/zones/town.dbr");
    ASSERT_NE(town, nullptr);
    EXPECT_EQ(town->zoneNameTag, "tagTown");
    EXPECT_EQ(town->teleportNameTag, "tagGate");
    EXPECT_EQ(town->mapIndex, 4);
    for (float channel : town->colour) {
        EXPECT_GE(channel, 0.0f);
        // The records set no colour, so just the range is checked; 254 / 255 is about 0.996, with
        // a margin for float rounding.
        EXPECT_LE(channel, 254.0f / 255.0f + 1e-6f);
    }
    const ZoneInfo* coast = zones->FindZone("records/zones/coast.dbr");
    ASSERT_NE(coast, nullptr);
    EXPECT_EQ(coast->mapIndex, 0);
    EXPECT_EQ(zones->FindZone("records/zones/missing.dbr"), nullptr);

    // A zone in two lists answers the first act; a name in no list is counted as the first act.
    EXPECT_EQ(zones->GetMapNameAct("Records\\Zones\\Coast.dbr"), 0);
    EXPECT_EQ(zones->GetMapNameAct("records/zones/dunes.dbr"), 1);
    EXPECT_EQ(zones->GetMapNameAct("records/zones/missing.dbr"), 2);
    EXPECT_EQ(zones->GetMapNameAct("records/zones/nowhere.dbr"), 0);
    EXPECT_EQ(zones->GetRegionAct(nullptr), 0);
}

TEST_F(ZoneManagerTest, StaysEmptyWithoutTheTeleportMap) {
    ZoneManager* zones = ZoneManager::Get();
    for (int act = 0; act < 4; ++act) {
        EXPECT_TRUE(zones->GetZoneList(act).empty());
    }
}

} // namespace
} // namespace GAME
