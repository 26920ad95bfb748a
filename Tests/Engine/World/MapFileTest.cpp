/*
 * Builds small map files in memory, stores them by name with Put and has World::LoadMap read them
 * back. All but the overlong-string test start from TwoRegions and vary the version, the order of
 * chunks or the extra data. The results are read from the World, except for sector data, which is
 * held by engine_ and so could carry over from one load to the next.
 */
#include "Engine/Core/Engine.h"
#include "Engine/Level/Level.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Tests/Engine/World/WorldFixture.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

namespace GAME::Testing {
namespace {

class MapFileTest : public WorldFixture {
protected:
    // Both boxes span 0 to 100 in their own x, and the second sits at offset 101, which leaves a
    // gap of 1 unit. The third start point names region 7 of a two-region map, so tests that count
    // start points expect 2, not 3.
    static MapBuilder TwoRegions(int version) {
        MapBuilder map;
        map.version = version;
        map.regions.push_back({{50, 0, 50}, {50, 20, 50}, {0, 0, 0}, Guid(1, 2, 3, 4), "Levels\\A", "a.lvl"});
        map.regions.push_back({{50, 0, 50}, {50, 20, 50}, {101, 0, 0}, Guid(5, 6, 7, 8), "Levels\\B", "b.lvl"});
        map.startPoints = {{0, {1, 2, 3}}, {1, {4, 5, 6}}, {7, {0, 0, 0}}};
        return map;
    }
};

TEST_F(MapFileTest, ReadsRegionsStartPointsAndMapNamesByVersion) {
    for (int version : {4, 5, 6}) {
        Put("world.map", TwoRegions(version).Build());
        World world;
        ASSERT_TRUE(world.LoadMap("world.map", true)) << version;
        ASSERT_EQ(world.GetNumRegions(), 2);
        Region* b = world.GetRegion(1);
        EXPECT_EQ(b->GetOffset(), IntVec3(101, 0, 0));
        EXPECT_EQ(b->GetId(), Guid(5, 6, 7, 8));
        EXPECT_EQ(b->GetName(), "b.lvl");
        EXPECT_EQ(b->GetBoundingBox().half, Vec3(50, 20, 50));
        // Versions 4 and 6 leave the map name empty; version 5 gives the stored directory in lower
        // case with forward slashes.
        EXPECT_EQ(b->GetMapName(), version == 5 ? "levels/b" : "") << version;
        EXPECT_EQ(world.GetRegionIndex(b), 1);
        EXPECT_EQ(world.GetRegion(2), nullptr);
        // The record naming region 7 is dropped.
        EXPECT_EQ(world.GetNumStartPoints(), 2);
        const WorldCoords start = world.GetStartPoint(5); // 5 mod 2 = 1
        EXPECT_EQ(start.GetRegion(), b);
        EXPECT_EQ(start.GetOrigin().GetRegionPosition(), Vec3(4, 5, 6));
        EXPECT_TRUE(world.IsStreamingFromViewpointRegions());
        // 101 - 100 = 1 unit apart: neighbours.
        EXPECT_TRUE(world.GetRegion(0)->IsConnectedTo(b));
        EXPECT_TRUE(b->IsConnectedTo(world.GetRegion(0)));
    }
}

TEST_F(MapFileTest, StartPointsBeforeRegionsStillCount) {
    MapBuilder map = TwoRegions(5);
    map.startPointsFirst = true;
    Put("world.map", map.Build());
    World world;
    ASSERT_TRUE(world.LoadMap("world.map", false));
    // The record for region 7 is still left out, so the check of region numbers cannot depend on
    // the regions having been read first.
    EXPECT_EQ(world.GetNumStartPoints(), 2);
    EXPECT_FALSE(world.IsStreamingFromViewpointRegions());
    // The boxes are 1 unit apart here too, but with false as the second argument no neighbours are
    // linked.
    EXPECT_TRUE(world.GetRegion(0)->GetConnectedRegions().empty());
}

TEST_F(MapFileTest, RefusesOtherFormsAndVersions) {
    World world;
    EXPECT_FALSE(world.LoadMap("missing.map", true));
    Put("v3.map", TwoRegions(3).Build());
    EXPECT_FALSE(world.LoadMap("v3.map", true));
    Put("neg.map", TwoRegions(-2).Build());
    EXPECT_FALSE(world.LoadMap("neg.map", true));
    Put("junk.map", {'J', 'U', 'N', 'K', 0, 0, 0, 0});
    EXPECT_FALSE(world.LoadMap("junk.map", true));
    // One World goes through all four refusals: none leaves a region behind, yet the map name is
    // that of the last file tried.
    EXPECT_EQ(world.GetNumRegions(), 0);
    EXPECT_EQ(world.GetMapName(), "junk.map");
}

TEST_F(MapFileTest, MiniMapRangesApplyOnlyWhenThereIsOneForEveryRegion) {
    MapBuilder map = TwoRegions(5);
    Bytes ranges;
    ranges.U32(0).I32(1).U32(100).U32(20); // one pair for two regions
    Bytes quests;
    quests.U32(2).Str("Quests\\One.qst").Str("Quests\\Two.qst");
    Bytes unknown;
    unknown.U32(0xdeadbeef);
    Bytes chunks;
    // Chunk 99 stands before the quest chunk, so finding both quest names afterwards shows that an
    // unknown chunk is passed over without losing the place in the file.
    chunks.Chunk(25, ranges.data).Chunk(99, unknown.data).Chunk(27, quests.data).Chunk(22, {});
    map.extraChunks = chunks.data;
    Put("world.map", map.Build());
    LogCapture log;
    World world;
    ASSERT_TRUE(world.LoadMap("world.map", true));
    EXPECT_EQ(world.GetRegion(0)->GetMiniMapTexture(false), nullptr);
    ASSERT_EQ(world.GetNumQuestFiles(), 2);
    EXPECT_EQ(world.QuestFileName(1), "Quests\\Two.qst");
    EXPECT_TRUE(log.Contains("Map file is using old mini-map data format."));
}

// Each map load starts from empty sector lists, so a later map without sector data keeps none of
// the earlier map's records.
TEST_F(MapFileTest, SectorDataStartsEmptyWithEveryMap) {
    const UniqueId fog(4, 3, 2, 1);
    Bytes sectors;
    sectors.I32(0).I32(1).I32(1).U32(1).I32(0).Str("Mist");
    // The id's words are written from index 3 down to 0. Find succeeds below only if the reader
    // puts them back in the same order.
    for (int w = 3; w >= 0; --w) {
        sectors.U32(fog.GetWord(w));
    }
    for (int i = 0; i < 30; ++i) {
        sectors.U32(0);
    }
    Bytes chunks;
    chunks.Chunk(24, sectors.data);
    MapBuilder withSectors = TwoRegions(5);
    withSectors.extraChunks = chunks.data;
    Put("sectors.map", withSectors.Build());
    Put("plain.map", TwoRegions(5).Build());
    World world;
    ASSERT_TRUE(world.LoadMap("sectors.map", true));
    ASSERT_NE(engine_->GetSectorData().Find(SectorKind::Fog, fog), nullptr);
    // The same file again: a list carried over from the first load could now hold the record
    // twice.
    ASSERT_TRUE(world.LoadMap("sectors.map", true));
    EXPECT_EQ(engine_->GetSectorData().GetList(SectorKind::Fog).size(), 1u);
    ASSERT_TRUE(world.LoadMap("plain.map", true));
    EXPECT_EQ(engine_->GetSectorData().Find(SectorKind::Fog, fog), nullptr);
}

TEST_F(MapFileTest, OverlongStringsReadAsEmpty) {
    MapBuilder map;
    map.version = 4;
    Bytes regions;
    regions.I32(1);
    for (int i = 0; i < 6; ++i) {
        regions.I32(10);
    }
    regions.I32(0).I32(0).I32(0).U32(1).U32(1).U32(1).U32(1);
    regions.U32(2000000); // a name longer than 1 MiB: only its length is consumed
    regions.I32(0).I32(0);
    Bytes chunks;
    chunks.Chunk(1, regions.data);
    Bytes file;
    // The header is written by hand: three letters, the version as one byte, the byte count of all
    // chunks, then the chunks themselves.
    file.U8('M').U8('A').U8('P').U8(4).U32(static_cast<uint32_t>(chunks.Size())).Raw(chunks.data);
    Put("long.map", file.data);
    World world;
    ASSERT_TRUE(world.LoadMap("long.map", false));
    // An overlong name costs only the name; the region and the load survive.
    ASSERT_EQ(world.GetNumRegions(), 1);
    EXPECT_EQ(world.GetRegion(0)->GetName(), "");
}

TEST_F(MapFileTest, BadIndicesGiveNoLevelAndClearingStopsViewpointStreaming) {
    MapBuilder map = TwoRegions(5);
    map.levels = {LevelBytes(13, {}), LevelBytes(13, {})};
    Put("world.map", map.Build());
    World world;
    ASSERT_TRUE(world.LoadMap("world.map", true));
    // Both sides of the valid range 0 to 1, with 2 as the first index past the end.
    for (int index : {-1, -7, 2, 1000}) {
        EXPECT_EQ(world.GetLoadedLevel(index), nullptr) << index;
    }
    Level* level = world.GetLoadedLevel(1);
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(level->IsReady());
    // Region 0 is a neighbour of region 1, yet asking for level 1 does not bring it into the
    // loaded list.
    EXPECT_EQ(world.GetLoadedRegions(), std::vector<Region*>{world.GetRegion(1)});

    world.Clear();
    EXPECT_FALSE(world.IsStreamingFromViewpointRegions());
    EXPECT_EQ(world.GetNumRegions(), 0);
    EXPECT_TRUE(world.GetLoadedRegions().empty());
    EXPECT_EQ(world.GetLoadedLevel(0), nullptr);
    // A cleared world still answers, with coordinates that have no region, so callers must check
    // GetRegion for null.
    EXPECT_EQ(world.GetStartPoint(0).GetRegion(), nullptr);
}

} // namespace
} // namespace GAME::Testing
