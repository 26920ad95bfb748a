// WRL world files: the reader's old and chunked forms laid out by hand, and a world written by the
// content builder in both forms, MAP and WRL, which the world loads into the same regions with the
// same portals.
#include "Engine/Core/Engine.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Level/Level.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Records/TableDepot.h"
#include "Engine/Resources/ResourceLoader.h"
#include "Engine/World/Portal.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldFileReader.h"
#include "Tests/Support/ArzFixture.h"
#include "Tests/Support/ByteBuilder.h"
#include "Tests/Support/GameFolder.h"
#include "Tests/Support/GridPieces.h"
#include "Tools/ContentBuilder/World/MapWriter.h"
#include "Tools/ContentBuilder/World/WorldFileWriter.h"
#include "Utility/Bytes/BinaryWriter.h"
#include "Utility/Bytes/MemoryReader.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

using Testing::Bytes;

Bytes Head(int8_t version) {
    // The version is signed; -3 is stored as the byte 0xFD.
    Bytes b;
    b.U8('W').U8('R').U8('L').U8(static_cast<uint8_t>(version));
    return b;
}

/// One chunked-form region record: name, box, integer offset, id, and from version 6 a map name.
Bytes RegionRecord(const std::string& name, Vec3 centre, Vec3 half, IntVec3 offset, const Guid& id,
                   const std::string* mapName) {
    Bytes b;
    b.Str(name).F32(centre.x).F32(centre.y).F32(centre.z).F32(half.x).F32(half.y).F32(half.z);
    b.I32(offset.x).I32(offset.y).I32(offset.z).U32(id.words[0]).U32(id.words[1]).U32(id.words[2]).U32(id.words[3]);
    // Null leaves the field out altogether, as version 5 needs. An empty name would still be
    // written as a string and would shift whatever follows.
    if (mapName != nullptr) {
        b.Str(*mapName);
    }
    return b;
}

bool ReadAll(WorldFileReader& reader, const Bytes& bytes) {
    // Each call gets a cursor of its own at the first byte, so one reader can be given several
    // files in turn. A true result does not mean the file was complete: the damaged files below
    // that are cut inside a chunk or record also give true, and the record counts show what was
    // kept.
    MemoryReader cursor(bytes.data.data(), bytes.Size());
    return reader.Read(cursor);
}

TEST(WorldFileReaderTest, ChunkedFormsKeepRegionsQuestsAndBlocks) {
    const std::string map = "Levels/Crypt";
    // The two versions differ in the region record alone, which gains the map name in 6. If the
    // reader took it in version 5, the second record would start in the wrong place.
    for (int version : {5, 6}) {
        Bytes regions;
        regions.I32(2);
        regions.Raw(
            RegionRecord("a.lvl", {10, 0, 10}, {10, 5, 10}, {0, 0, 0}, Guid(1, 2, 3, 4), version >= 6 ? &map : nullptr)
                .data);
        regions.Raw(
            RegionRecord("b.lvl", {1, 2, 3}, {4, 5, 6}, {-20, 0, 40}, Guid(5, 6, 7, 8), version >= 6 ? &map : nullptr)
                .data);
        Bytes quests;
        quests.U32(1).Str("Quests/Crypt.qst");
        Bytes file = Head(static_cast<int8_t>(version));
        // Nothing is expected from chunk 18. It stands first so that the reader has to step over
        // it by its size to reach the regions in 19 and the quest names in 27.
        file.Chunk(18, {1, 2, 3}).Chunk(19, regions.data).Chunk(27, quests.data);
        WorldFileReader reader;
        ASSERT_TRUE(ReadAll(reader, file)) << version;
        ASSERT_EQ(reader.GetNumRegions(), 2u);
        // The second record is checked because it comes out right only if the first was read to
        // its exact end. Its negative offset also shows that the sign survives.
        const WorldFileReader::RegionRecord& b = reader.GetRegion(1);
        EXPECT_EQ(b.name, "b.lvl");
        EXPECT_EQ(b.box.center, (Vec3{1, 2, 3}));
        EXPECT_EQ(b.box.half, (Vec3{4, 5, 6}));
        EXPECT_EQ(b.offset, IntVec3(-20, 0, 40));
        EXPECT_EQ(b.id, Guid(5, 6, 7, 8));
        EXPECT_EQ(b.mapName, version >= 6 ? map : "");
        ASSERT_EQ(reader.GetNumQuestFiles(), 1u);
        EXPECT_EQ(reader.QuestFileName(0), "Quests/Crypt.qst");
        // The file has no chunk 21 or 17, so the mini map pointer stays null and the group data
        // size zero.
        EXPECT_EQ(reader.GetMiniMapData(), nullptr);
        EXPECT_EQ(reader.GetGroupDataSize(), 0u);
    }

    // Blocks are copied whole; a repeated chunk replaces the earlier one.
    Bytes one;
    one.I32(1).Raw(RegionRecord("first", {}, {}, {}, Guid(), nullptr).data);
    Bytes again;
    again.I32(1).Raw(RegionRecord("second", {}, {}, {}, Guid(9, 9, 9, 9), nullptr).data);
    Bytes file = Head(5);
    // Chunk 21 comes first with two bytes and then with one, and the result is a single byte 8,
    // not three bytes in a row. Likewise the two region chunks leave one region, "second", rather
    // than two.
    file.Chunk(21, {7, 7}).Chunk(17, {1, 2, 3, 4, 5}).Chunk(19, one.data).Chunk(19, again.data).Chunk(21, {8});
    WorldFileReader reader;
    ASSERT_TRUE(ReadAll(reader, file));
    ASSERT_EQ(reader.GetNumRegions(), 1u);
    EXPECT_EQ(reader.GetRegion(0).name, "second");
    ASSERT_EQ(reader.GetMiniMapSize(), 1u);
    EXPECT_EQ(reader.GetMiniMapData()[0], 8);
    ASSERT_EQ(reader.GetGroupDataSize(), 5u);
    EXPECT_EQ(reader.GetGroupData()[4], 5);
}

TEST(WorldFileReaderTest, OldFormsByVersion) {
    // What separates the old forms: leadingString puts a string between the head and the region
    // count, and extra gives each record a tail after its offset.
    struct Case {
        int8_t version;
        bool leadingString;
        bool extra;
    };
    // Of these, only version 3 has the record tail, and versions below 2 have no leading string.
    // The -3 case needs the version byte read as signed: taken as unsigned it would be 253 and
    // fall outside the old forms.
    for (const Case& c : {Case{4, true, false}, Case{3, true, true}, Case{2, true, false}, Case{1, false, false},
                          Case{0, false, false}, Case{-3, false, false}}) {
        Bytes file = Head(c.version);
        if (c.leadingString) {
            file.Str("dropped");
        }
        file.I32(2);
        for (int i = 0; i < 2; ++i) {
            file.Str(i == 0 ? "north.lvl" : "south.lvl").F32(5).F32(0).F32(5).F32(5).F32(3).F32(5);
            // Old records store the offset as floats, and the reader cuts them towards zero: 100.9
            // becomes 100 and -2.5 becomes -2, where rounding down would give -3.
            file.F32(100.9f).F32(-2.5f).F32(7);
            if (c.extra) {
                // A skipped word, then a counted block that is skipped (empty for the second).
                file.U32(0xdeadbeef).U32(i == 0 ? 3 : 0);
                if (i == 0) {
                    file.U8(1).U8(2).U8(3);
                }
            }
        }
        WorldFileReader reader;
        ASSERT_TRUE(ReadAll(reader, file)) << int(c.version);
        ASSERT_EQ(reader.GetNumRegions(), 2u) << int(c.version);
        const WorldFileReader::RegionRecord& south = reader.GetRegion(1);
        EXPECT_EQ(south.name, "south.lvl") << int(c.version);
        EXPECT_EQ(south.offset, IntVec3(100, -2, 7)) << int(c.version);
        EXPECT_EQ(south.box.half, (Vec3{5, 3, 5}));
        // The old record has neither an id nor a map name, so both keep their empty values.
        EXPECT_TRUE(south.id.IsNull());
        EXPECT_TRUE(south.mapName.empty());
    }
}

TEST(WorldFileReaderTest, ForeignOrDamagedFiles) {
    WorldFileReader reader;
    Bytes map;
    // The version and count would suit a world file; the three letters alone make the reader
    // refuse it.
    map.U8('M').U8('A').U8('P').U8(5).I32(0);
    EXPECT_FALSE(ReadAll(reader, map));
    EXPECT_FALSE(ReadAll(reader, Bytes{}));

    // A name whose length runs past the end reads as empty, and the fields after it are read from
    // just after its length.
    Bytes regions;
    // The length claims 2000000 bytes, and no name bytes follow. Since the reader goes on right
    // after the length, the six floats still land in the box and 7, 8, 9 in the offset.
    regions.I32(1).U32(2000000).F32(1).F32(2).F32(3).F32(4).F32(5).F32(6).I32(7).I32(8).I32(9);
    regions.U32(1).U32(1).U32(1).U32(1);
    Bytes file = Head(5);
    file.Chunk(19, regions.data);
    ASSERT_TRUE(ReadAll(reader, file));
    ASSERT_EQ(reader.GetNumRegions(), 1u);
    EXPECT_EQ(reader.GetRegion(0).name, "");
    EXPECT_EQ(reader.GetRegion(0).offset, IntVec3(7, 8, 9));

    // Counts beyond the bytes left make no records; a truncated chunk ends the reading.
    Bytes huge = Head(5);
    Bytes many;
    many.I32(1000000);
    // The region count of a million has no bytes behind it, and the quest count is 0xFFFFFFFF.
    // Neither may lead to records, nor to storage sized by the count.
    huge.Chunk(19, many.data).Chunk(27, {255, 255, 255, 255});
    WorldFileReader empty;
    EXPECT_TRUE(ReadAll(empty, huge));
    EXPECT_EQ(empty.GetNumRegions(), 0u);
    EXPECT_EQ(empty.GetNumQuestFiles(), 0u);
    Bytes cut = Head(5);
    // Written by hand because Chunk would store the true size. The header promises 100 bytes and
    // one follows, so the group data stays empty instead of holding a partial block.
    cut.U32(17).U32(100).U8(1);
    WorldFileReader none;
    EXPECT_TRUE(ReadAll(none, cut));
    EXPECT_EQ(none.GetGroupDataSize(), 0u);

    // A file that ends inside a record keeps the records before it and makes none of that one.
    const std::string northMap = "Levels/North";
    Bytes twoRegions;
    twoRegions.I32(2).Raw(RegionRecord("north", {1, 2, 3}, {4, 5, 6}, {7, 8, 9}, Guid(1, 2, 3, 4), &northMap).data);
    // The second record stops after its offset, with the id and map name still due. Even with
    // name, box and offset complete it must not be kept, or a region with no proper id would reach
    // the world.
    twoRegions.Str("south").F32(1).F32(2).F32(3).F32(4).F32(5).F32(6).I32(7).I32(8).I32(9);
    Bytes endsInRegion = Head(6);
    endsInRegion.Chunk(19, twoRegions.data);
    Bytes twoQuests;
    // Two names are counted and one is present; that one is kept.
    twoQuests.U32(2).Str("quests/a.que");
    Bytes endsInQuests = Head(5);
    endsInQuests.Chunk(27, twoQuests.data);
    Bytes endsInOldRecord = Head(3);
    endsInOldRecord.Str("dropped").I32(2);
    // The two zero words are north's tail in version 3: the skipped word and an empty block. South
    // then breaks off after the first of its three offset values.
    endsInOldRecord.Str("north.lvl").F32(1).F32(2).F32(3).F32(4).F32(5).F32(6).F32(7).F32(8).F32(9).U32(0).U32(0);
    endsInOldRecord.Str("south.lvl").F32(1).F32(2).F32(3).F32(4).F32(5).F32(6).F32(7);
    for (const Bytes* damaged : {&endsInRegion, &endsInOldRecord}) {
        WorldFileReader kept;
        EXPECT_TRUE(ReadAll(kept, *damaged));
        ASSERT_EQ(kept.GetNumRegions(), 1u);
        // North has the offset 7, 8, 9 in both files, as integers in one and floats in the other,
        // so one check serves both.
        EXPECT_EQ(kept.GetRegion(0).offset, IntVec3(7, 8, 9));
    }
    WorldFileReader quests;
    EXPECT_TRUE(ReadAll(quests, endsInQuests));
    ASSERT_EQ(quests.GetNumQuestFiles(), 1u);
    EXPECT_EQ(quests.QuestFileName(0), "quests/a.que");
}

/// A world of two regions, a grid-built crypt whose doorway leads into a second, open one.
class WorldFileWorld : public ::testing::Test {
protected:
    void SetUp() override {
        // Drops whatever manager an earlier test left, so this test starts with a fresh one.
        ObjectManager::DeleteInstance();
        ASSERT_TRUE(graphics_.Initialize(nullptr, RenderSettings{}, &loader_));
        folder_.Write("meshes/slab.msh", Testing::PieceMesh(false));
        folder_.Write("meshes/door.msh", Testing::PieceMesh(true));
        Testing::ArzBuilder arz;
        // The grid body in Regions() names this record by the same path, and the feature list
        // names the two meshes written above. A change to one of these strings has to be made in
        // both places.
        arz.Add("records\\crypt.dbr",
                Testing::RecordBytes()
                    .Entry(2, arz.Str("Class"), {arz.Str("GridSystem")})
                    .Entry(2, arz.Str("feature"), {arz.Str("meshes/slab.msh"), arz.Str("meshes/door.msh")}));
        ASSERT_TRUE(archive_.Load(arz.Build(), false));
        // The depot is handed the member's address, so archive_ must outlive the manager; TearDown
        // deletes the manager while the fixture still stands.
        ObjectManager::Instance().GetTableDepot().SetArchive(&archive_);
        gEngine = &engine_;
    }
    void TearDown() override {
        // The world goes first, while the manager and engine its objects use are still there.
        // Objects waiting for destruction are then flushed, and only after that is the manager
        // deleted and the engine pointer cleared.
        world_.Clear();
        ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
        ObjectManager::DeleteInstance();
        gEngine = nullptr;
    }

    // Builds a new list on each call, so the test can rename the regions of one copy and still get
    // an unchanged one later. The boxes do not touch, spanning world x 0 to 16 and 40 to 56, so
    // the link between them lies in the crypt's entrance data.
    static std::vector<MapSourceRegion> Regions() {
        Bytes entrances;
        // One entrance. The words 11 to 14 come back as the id of the loaded portal.
        entrances.U32(1).U32(11).U32(12).U32(13).U32(14).U32(21).U32(22).U32(23).U32(24);
        // The words 5 to 8 repeat the hall's Guid below; the two must change together.
        entrances.U32(5).U32(6).U32(7).U32(8).I32(1).I32(0).I32(0);
        Bytes payload;
        payload.I32(2)
            .Chunk(1, Testing::GridBody("records\\crypt.dbr", 2, 1, 1, std::vector<int8_t>(15, 0), {1, 0, 2, 0}).data)
            .Chunk(2, entrances.data);
        Bytes hall;
        // A level of nothing but its head, which must still load as a level.
        hall.U8('L').U8('V').U8('L').U8(13);
        std::vector<MapSourceRegion> regions(2);
        regions[0] = {Guid(1, 2, 3, 4), AABB{{8, 0, 8}, {8, 10, 8}},      {0, 0, 0}, "Levels/Crypt",
                      "crypt.lvl",      Testing::GridLevel(payload).data, {}};
        regions[1] = {
            Guid(5, 6, 7, 8), AABB{{8, 0, 8}, {8, 10, 8}}, {40, 0, 0}, "Levels/Hall", "hall.lvl", hall.data, {}};
        return regions;
    }

    // A copy by value of what a region shows, so that the first world's data can be compared after
    // Clear has dropped its regions. The region name is left out because the two forms store
    // different ones. Floats are compared exactly: both forms must give identical values.
    struct Seen {
        std::string mapName;
        Vec3 centre;
        Vec3 half;
        IntVec3 offset;
        Guid id;
        std::vector<std::pair<UniqueId, Vec3>> portals;
        friend bool operator==(const Seen&, const Seen&) = default;
    };
    std::vector<Seen> Look() {
        std::vector<Seen> seen;
        for (int i = 0; i < world_.GetNumRegions(); ++i) {
            Region* region = world_.GetRegion(i);
            // Portals come with the level, so a level that did not load is reported here under its
            // region's name. ASSERT cannot be used, as it returns without a value and this
            // function has one to return.
            EXPECT_NE(region->GetLoadedLevel(false), nullptr) << region->GetName();
            Seen s{region->GetMapName(),
                   region->GetBoundingBox().center,
                   region->GetBoundingBox().half,
                   region->GetOffset(),
                   region->GetId(),
                   {}};
            for (int p = 0; p < region->GetNumPortals(); ++p) {
                s.portals.emplace_back(region->GetPortal(p)->GetId(), region->GetPortal(p)->GetPlacement().t);
            }
            seen.push_back(s);
        }
        return seen;
    }

    // Members are destroyed in reverse order: world_ goes first, and graphics_ goes before the
    // loader_ it was given.
    Testing::GameFolder folder_;
    ResourceLoader loader_;
    GraphicsEngine graphics_;
    Engine engine_;
    DatabaseArchive archive_;
    World world_;
};

// Writes one region list in both forms, loads each in turn into the same world and compares the
// two snapshots.
TEST_F(WorldFileWorld, TheBuildersWorldFileLoadsTheSameWorldAsItsMapFile) {
    std::vector<MapSourceRegion> regions = Regions();
    const std::vector<MapSourceStart> starts = {{0, {3, 0, 1}}};
    std::string error;
    BinaryWriter map(4096);
    ASSERT_TRUE(WriteMap(regions, starts, map, error, {"Quests/Crypt.qst"})) << error;
    // The size is passed explicitly because the bytes contain zeros, at which a plain C string
    // would end.
    folder_.Write("world.map", std::string(reinterpret_cast<const char*>(map.GetData()), map.GetSize()));
    // In the world file each region names its level file, which lies beside it.
    for (MapSourceRegion& region : regions) {
        // The names change only after WriteMap has run, so the map keeps "hall.lvl" while the
        // world file says "levels/hall.lvl". The level bytes go to the path that the new name
        // gives.
        region.name = "levels/" + region.name;
        folder_.Write(region.name, std::string(region.level.begin(), region.level.end()));
    }
    BinaryWriter wrl(1024);
    ASSERT_TRUE(WriteWorldFile(regions, wrl, error, {"Quests/Crypt.qst"})) << error;
    folder_.Write("world.wrl", std::string(reinterpret_cast<const char*>(wrl.GetData()), wrl.GetSize()));

    ASSERT_TRUE(world_.LoadMap("world.map", true));
    const std::vector<Seen> fromMap = Look();
    ASSERT_EQ(world_.GetNumStartPoints(), 1);
    ASSERT_EQ(world_.GetNumQuestFiles(), 1);
    world_.Clear();

    ASSERT_TRUE(world_.LoadMap("world.wrl", true));
    const std::vector<Seen> fromWorldFile = Look();
    // Without this check two empty snapshots would also count as equal.
    ASSERT_EQ(fromMap.size(), 2u);
    EXPECT_EQ(fromWorldFile, fromMap);
    ASSERT_EQ(fromMap[0].portals.size(), 1u);
    EXPECT_EQ(fromMap[0].portals[0].first, UniqueId(11, 12, 13, 14));
    EXPECT_EQ(fromMap[0].portals[0].second, (Vec3{12, 0, 4}));
    ASSERT_EQ(world_.GetNumQuestFiles(), 1);
    EXPECT_EQ(world_.QuestFileName(0), "Quests/Crypt.qst");
    EXPECT_EQ(world_.GetRegion(1)->GetName(), "levels/hall.lvl");
    // The world file form has no start points, and its worlds stream every region.
    EXPECT_EQ(world_.GetNumStartPoints(), 0);
    EXPECT_FALSE(world_.IsStreamingFromViewpointRegions());

    std::vector<MapSourceRegion> nameless = Regions();
    // A world file finds a level through the region's name, so a region without one cannot be
    // written and the writer returns false.
    nameless[1].name.clear();
    BinaryWriter refused(64);
    EXPECT_FALSE(WriteWorldFile(nameless, refused, error));
}

} // namespace
} // namespace GAME
