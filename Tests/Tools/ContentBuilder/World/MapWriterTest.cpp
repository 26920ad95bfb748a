// A map of two hilly regions written from descriptions (levels through the engine's level writer,
// navigation through the baker) and loaded back through the world, as the game loads it.
#include "Tools/ContentBuilder/World/MapWriter.h"
#include "Engine/Core/Engine.h"
#include "Engine/Environment/SectorData.h"
#include "Engine/Environment/SectorEnvironmentManager.h"
#include "Engine/Files/File.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Level/Level.h"
#include "Engine/Navigation/PathFinder.h"
#include "Engine/Navigation/PathMeshRecast.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Records/TableDepot.h"
#include "Engine/Resources/Image.h"
#include "Engine/Terrain/Terrain.h"
#include "Engine/Terrain/TerrainBase.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Tests/Support/ArzFixture.h"
#include "Tests/Support/TempDir.h"
#include "Tools/ContentBuilder/World/LevelWriter.h"
#include "Tools/ContentBuilder/World/MapPicture.h"
#include "Tools/ContentBuilder/World/SourceLines.h"
#include "Utility/Bytes/BinaryWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace GAME {
namespace {

constexpr const char* kMeadow = R"(ground 17 1
hill 8 8 6 3     # a mound in the middle
layer records\terrain\grass.dbr
layer records\terrain\rock.dbr above 3
block 0 0 2 2
)";

constexpr const char* kField = R"(ground 17 1
hill 2 12 5 2
layer records\terrain\grass.dbr
layer records\terrain\rock.dbr along 3 2 4 10 4 10 14
layer records\terrain\rock.dbr along 2 14 1 14 3
)";

class MapWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        Testing::ArzBuilder arz;
        for (const char* record : {"records\\terrain\\grass.dbr", "records\\terrain\\rock.dbr"}) {
            arz.Add(record, Testing::RecordBytes().Entry(2, arz.Str("Class"), {arz.Str("TerrainType")}));
        }
        ASSERT_TRUE(archive_.Load(arz.Build(), false));
        ObjectManager::Instance().GetTableDepot().SetArchive(&archive_);
    }
    /// The engine and its world, for loading what was written; the levels are written before,
    /// with the layer records of the depot, which are read again from the test's records once the
    /// engine has opened its own database.
    void StartEngine() {
        engine_ = std::make_unique<Engine>();
        files_ = std::make_unique<FileSystem>();
        files_->AddSource(0, dir_.path().string(), false, false);
        previous_ = GetFileSystem();
        ASSERT_TRUE(engine_->Initialize(nullptr, RenderSettings{}, true, files_.get()));
        gEngine = engine_.get();
        ObjectManager::Instance().GetTableDepot().SetArchive(&archive_);
    }
    /// Writes the map of the regions, with their starts and the sectors' data, into the test's
    /// folder under the name.
    void WriteMapFile(const char* name, const std::vector<MapSourceRegion>& regions,
                      const std::vector<MapSourceStart>& starts, const MapSourceSectors& sectors = {}) {
        BinaryWriter map(1 << 16);
        std::string error;
        ASSERT_TRUE(WriteMap(regions, starts, map, error, {}, {}, sectors)) << error;
        Testing::WriteFile(dir_.path() / name,
                           std::string(reinterpret_cast<const char*>(map.GetData()), map.GetSize()));
    }
    void TearDown() override {
        if (engine_ != nullptr) {
            if (engine_->GetWorld() != nullptr) {
                engine_->GetWorld()->Clear();
            }
            PathFinder::Destroy();
            gEngine = nullptr;
            engine_.reset();
            SetFileSystem(previous_);
        }
        ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
        ObjectManager::DeleteInstance();
    }

    Testing::TempDir dir_;
    DatabaseArchive archive_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<FileSystem> files_;
    FileSystem* previous_ = nullptr;
};

struct RegionSource {
    const LevelSource& level;
    const char* name;
};

/// Regions side by side, each 16 units east of the one before so that they share its edge, each
/// with its name, box, ground for the navigation bake and the level written from its source.
bool LayOutRegions(std::initializer_list<RegionSource> sources, std::vector<MapSourceRegion>& regions,
                   NavigationBakeInput& navigation, std::string& error) {
    regions.assign(sources.size(), MapSourceRegion{});
    uint32_t i = 0;
    for (const RegionSource& source : sources) {
        regions[i].id = Guid(7, 7, 7, i + 1);
        regions[i].box = source.level.Bounds();
        regions[i].offset = {static_cast<int32_t>(16 * i), 0, 0};
        regions[i].name = source.name;
        navigation.regions.push_back({regions[i].id, regions[i].offset});
        AddGroundTriangles(source.level, i, navigation);
        ++i;
    }
    i = 0;
    for (const RegionSource& source : sources) {
        BinaryWriter level(1 << 16);
        if (!WriteLevel(source.level, navigation, level, error)) {
            return false;
        }
        regions[i++].level.assign(level.GetData(), level.GetData() + level.GetSize());
    }
    return true;
}

TEST_F(MapWriterTest, TwoRegionsLoadWithTerrainAndPathMesh) {
    LevelSource sources[2];
    SourceError parseError;
    ASSERT_TRUE(ParseLevelSource(kMeadow, sources[0], parseError)) << parseError.ToString();
    ASSERT_TRUE(ParseLevelSource(kField, sources[1], parseError)) << parseError.ToString();
    std::string error;
    EXPECT_FLOAT_EQ(sources[0].Height(8, 8), 4.0f);
    EXPECT_FLOAT_EQ(sources[0].Height(16, 0), 1.0f);

    // The regions share the edge x = 16 of the first.
    std::vector<MapSourceRegion> regions;
    NavigationBakeInput navigation;
    ASSERT_TRUE(LayOutRegions({{sources[0], "meadow.lvl"}, {sources[1], "field.lvl"}}, regions, navigation, error))
        << error;
    regions[0].mapName = "Levels/Meadow";
    regions[1].mapName = "Levels/Field";
    ASSERT_NO_FATAL_FAILURE(WriteMapFile("world.map", regions, {{1, {3, 2, 4}}}));

    // The same sources give the same bytes.
    BinaryWriter again(1 << 16);
    ASSERT_TRUE(WriteLevel(sources[1], navigation, again, error)) << error;
    EXPECT_EQ(std::vector<uint8_t>(again.GetData(), again.GetData() + again.GetSize()), regions[1].level);

    // A layer of no terrain type is refused rather than left out.
    LevelSource unknown = sources[1];
    LevelSourceLayer lava;
    lava.record = "records\\terrain\\lava.dbr";
    unknown.layers.push_back(lava);
    BinaryWriter refused(1024);
    EXPECT_FALSE(WriteLevel(unknown, navigation, refused, error));
    EXPECT_EQ(error, "only 2 of the 3 layer records make a terrain type");

    StartEngine();
    World& world = *engine_->GetWorld();
    ASSERT_TRUE(world.LoadMap("world.map", true));
    ASSERT_EQ(world.GetNumRegions(), 2);
    Region* meadow = world.GetRegion(0);
    Region* field = world.GetRegion(1);
    EXPECT_EQ(field->GetOffset(), IntVec3(16, 0, 0));
    EXPECT_EQ(field->GetId(), Guid(7, 7, 7, 2));
    EXPECT_EQ(field->GetName(), "field.lvl");
    EXPECT_EQ(field->GetMapName(), "levels/field");
    EXPECT_EQ(meadow->GetBoundingBox().half.x, 8.0f);
    EXPECT_TRUE(meadow->IsConnectedTo(field));
    EXPECT_EQ(world.GetStartPoint(0).GetRegion(), field);

    Level* level = world.GetLoadedLevel(0);
    ASSERT_NE(level, nullptr);
    ASSERT_NE(level->GetTerrain(), nullptr);
    EXPECT_EQ(level->GetTerrain()->GetKind(), TerrainBase::Kind::RunTime);
    EXPECT_NEAR(level->GetTerrain()->GetHeight(8.0f, 8.0f), 4.0f, 1e-4f);
    EXPECT_NEAR(level->GetTerrain()->GetHeight(12.0f, 3.0f), sources[0].Height(12, 3), 1e-4f);
    // The rock above 3 fades in over the unit on either side: the cell (7, 7) by the top of the
    // mound has a mean height of 3.80, so it is 0.5 + 0.80 / 2 covered; the flat ground has none.
    EXPECT_NEAR(level->GetTerrain()->GetLayerAlpha(1, 7, 7), 230, 1);
    EXPECT_EQ(level->GetTerrain()->GetLayerAlpha(1, 0, 15), 0);
    ASSERT_NE(level->GetPathMesh(), nullptr);
    EXPECT_TRUE(level->GetPathMesh()->IsLoaded());

    // The field's path, three wide, bends from (2, 4) east to (10, 4) and north to (10, 14). A cell
    // whose centre lies on it is covered; the centre of cell (5, 6) lies 2.5 from the line, a unit
    // past its edge, and is bare; cell (11, 10), whose centre lies 1.5 from the line, right on its
    // edge, is half covered; the bend's inner corner cell (9, 5) is covered.
    const TerrainBase& fieldGround = *world.GetLoadedLevel(1)->GetTerrain();
    ASSERT_EQ(fieldGround.GetNumLayers(), 2u);
    EXPECT_EQ(fieldGround.GetLayerAlpha(1, 5, 3), 255);
    EXPECT_EQ(fieldGround.GetLayerAlpha(1, 9, 9), 255);
    EXPECT_EQ(fieldGround.GetLayerAlpha(1, 9, 5), 255);
    EXPECT_EQ(fieldGround.GetLayerAlpha(1, 5, 6), 0);
    EXPECT_NEAR(fieldGround.GetLayerAlpha(1, 11, 10), 128, 1);
    EXPECT_EQ(fieldGround.GetLayerAlpha(1, 14, 14), 0);
    // The second line of rock, two wide along x = 14 from z 1 to 3, adds to the same layer.
    EXPECT_EQ(fieldGround.GetLayerAlpha(1, 13, 2), 255);
    EXPECT_EQ(fieldGround.GetLayerAlpha(1, 15, 2), 0);
}

TEST_F(MapWriterTest, AnEditableLevelKeepsItsGroundAndItsImpassableCells) {
    // The meadow's block covers cells (0, 0) to (1, 1); the same level written plain and with the
    // word that keeps its ground editable.
    LevelSource plain;
    LevelSource kept;
    SourceError parseError;
    ASSERT_TRUE(ParseLevelSource(kMeadow, plain, parseError)) << parseError.ToString();
    ASSERT_TRUE(ParseLevelSource(std::string(kMeadow) + "editable\n", kept, parseError)) << parseError.ToString();
    EXPECT_FALSE(plain.editable);
    EXPECT_TRUE(kept.editable);
    std::vector<MapSourceRegion> regions;
    NavigationBakeInput navigation;
    std::string error;
    ASSERT_TRUE(LayOutRegions({{plain, "plain.lvl"}, {kept, "kept.lvl"}}, regions, navigation, error)) << error;
    ASSERT_NO_FATAL_FAILURE(WriteMapFile("world.map", regions, {}));

    StartEngine();
    World& world = *engine_->GetWorld();
    ASSERT_TRUE(world.LoadMap("world.map", true));
    ASSERT_EQ(world.GetNumRegions(), 2);
    ASSERT_NE(world.GetLoadedLevel(0), nullptr);
    ASSERT_NE(world.GetLoadedLevel(1), nullptr);
    const TerrainBase* shipped = world.GetLoadedLevel(0)->GetTerrain();
    const TerrainBase* ground = world.GetLoadedLevel(1)->GetTerrain();
    ASSERT_NE(shipped, nullptr);
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(shipped->GetKind(), TerrainBase::Kind::RunTime);
    ASSERT_EQ(ground->GetKind(), TerrainBase::Kind::Editable);
    // The same ground in either form: the mound's top and a point on its slope.
    EXPECT_NEAR(ground->GetHeight(8.0f, 8.0f), 4.0f, 1e-4f);
    EXPECT_NEAR(ground->GetHeight(12.0f, 3.0f), shipped->GetHeight(12.0f, 3.0f), 1e-4f);
    EXPECT_EQ(ground->GetNumLayers(), 2u);
    const auto& cells = static_cast<const Terrain&>(*ground);
    for (const auto& [x, z] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{1, 1}}) {
        EXPECT_TRUE(cells.IsImpassable(x, z)) << x << ", " << z;
    }
    for (const auto& [x, z] : {std::pair{2, 0}, std::pair{0, 2}, std::pair{8, 8}, std::pair{15, 15}}) {
        EXPECT_FALSE(cells.IsImpassable(x, z)) << x << ", " << z;
    }
    ASSERT_NE(world.GetLoadedLevel(1)->GetPathMesh(), nullptr);
    EXPECT_TRUE(world.GetLoadedLevel(1)->GetPathMesh()->IsLoaded());
}

TEST_F(MapWriterTest, RegionsCarryTheirMapPicturesDrawnFromTheirGround) {
    // A meadow with a mound of rock, a pond in its south-west and a fir to the north-east; a
    // second region without a picture.
    LevelSource meadow;
    SourceError parseError;
    ASSERT_TRUE(ParseLevelSource(std::string(kMeadow) +
                                     "water Pond colour 0 0 1\nlake Pond height 1.8 outline 1 1 5 1 5 5 1 5\n"
                                     "entity records\\world\\trees\\fir.dbr 13 13\n",
                                 meadow, parseError))
        << parseError.ToString();
    const MapColour grass{0.4f, 0.6f, 0.2f};
    const MapColour rock{0.5f, 0.5f, 0.5f};
    const MapPicture picture = DrawGroundPicture(meadow, {grass, rock});
    ASSERT_EQ(picture.width, 16 * kMapPicturePixelsPerUnit);
    ASSERT_EQ(picture.height, 16 * kMapPicturePixelsPerUnit);
    auto at = [&](float x, float z) {
        return picture.At(static_cast<int32_t>(x * kMapPicturePixelsPerUnit),
                          static_cast<int32_t>((16.0f - z) * kMapPicturePixelsPerUnit));
    };
    // Row 0 lies at the largest z: flat grass in the north-west, unshaded.
    EXPECT_EQ(at(14.5f, 1.5f), (std::array<uint8_t, 3>{102, 153, 51})) << "flat grass, south-east";
    // The top of the mound (height 4, the rock fades in above 3) is nine tenths rock.
    for (size_t c = 0; c < 3; ++c) {
        EXPECT_NEAR(at(8.0f, 8.0f)[c], 128, 16) << c;
    }
    // The pond, 0.8 deep over flat ground, is mostly its own blue.
    const std::array<uint8_t, 3> pond = at(3.0f, 3.0f);
    EXPECT_LT(pond[0], 40);
    EXPECT_GT(pond[2], 200);
    // The slope facing the north-west light is brighter than the one facing away.
    EXPECT_GT(at(6.0f, 10.0f)[1], at(10.0f, 6.0f)[1]);
    // The fir is a dark disc, the ground beside it grass.
    EXPECT_LT(at(13.0f, 13.0f)[1], 90);
    EXPECT_EQ(at(14.5f, 14.5f), at(14.5f, 1.5f));

    // The test's records make no fir; the picture keeps it.
    meadow.entities.clear();
    std::vector<MapSourceRegion> regions;
    NavigationBakeInput navigation;
    std::string error;
    ASSERT_TRUE(LayOutRegions({{meadow, "meadow.lvl"}, {meadow, "copy.lvl"}}, regions, navigation, error)) << error;
    // Without pictures the map has no range chunk; with one, every region has a range.
    ASSERT_NO_FATAL_FAILURE(WriteMapFile("plain.map", regions, {}));
    regions[0].picture = EncodePng(picture);
    EXPECT_EQ(EncodePng(picture), regions[0].picture) << "the same picture gives the same bytes";
    ASSERT_NO_FATAL_FAILURE(WriteMapFile("world.map", regions, {}));

    StartEngine();
    World& world = *engine_->GetWorld();
    ASSERT_TRUE(world.LoadMap("plain.map", true));
    EXPECT_EQ(world.GetRegion(0)->GetMiniMapSize(), 0);
    ASSERT_TRUE(world.LoadMap("world.map", true));
    ASSERT_EQ(world.GetNumRegions(), 2);
    const Region& first = *world.GetRegion(0);
    EXPECT_EQ(first.GetMiniMapSize(), static_cast<int32_t>(regions[0].picture.size()));
    EXPECT_EQ(world.GetRegion(1)->GetMiniMapSize(), 0);
    // The pictures follow the levels.
    EXPECT_EQ(first.GetMiniMapOffset(),
              static_cast<int32_t>(std::filesystem::file_size(dir_.path() / "world.map") - regions[0].picture.size()));
    File* file = world.LockMapFile();
    ASSERT_NE(file, nullptr);
    const uint8_t* bytes =
        file->Map(static_cast<uint32_t>(first.GetMiniMapOffset()), static_cast<uint32_t>(first.GetMiniMapSize()));
    ASSERT_NE(bytes, nullptr);
    Image image;
    const ImageResult decoded =
        image.Decode(bytes, static_cast<size_t>(first.GetMiniMapSize()), static_cast<int>(ImagePixelFormat::Rgb));
    file->Unmap();
    world.UnlockMapFile();
    ASSERT_EQ(decoded, ImageResult::Success);
    ASSERT_EQ(image.GetWidth(), static_cast<uint32_t>(picture.width));
    ASSERT_EQ(image.GetHeight(), static_cast<uint32_t>(picture.height));
    EXPECT_TRUE(std::equal(picture.rgb.begin(), picture.rgb.end(), image.GetPixels()))
        << "the decoded picture has the drawn pixels, rows from the top down";
    // A level loaded by the world keeps its picture's range.
    ASSERT_NE(world.GetLoadedLevel(0), nullptr);
    EXPECT_EQ(world.GetRegion(0)->GetMiniMapSize(), static_cast<int32_t>(regions[0].picture.size()));
}

TEST_F(MapWriterTest, PaintedSectorsGiveTheAreaItsTitleItsFogAndItsBossLair) {
    // The layout defines a named area and a fog; the meadow is named all over and fogged in its
    // south-east corner only.
    MapLayout layout;
    SourceError parseError;
    ASSERT_TRUE(ParseMapLayout("file Levels/W.map\nregion Meadow 0 0\n"
                               "title Meadow tagAreaMeadow\n"
                               "fog Smoke colour 0.4 0.3 0.2 depth 0.5 12 60 height 0.25 4 -1 light 1 0.9 0.8\n"
                               "boss Lair\n",
                               layout, parseError))
        << parseError.ToString();
    LevelSource source;
    ASSERT_TRUE(ParseLevelSource(std::string(kMeadow) +
                                     "sector title Meadow\nsector fog Smoke 10 0 6 5\nsector boss Lair 2 8 3 4\n",
                                 source, parseError))
        << parseError.ToString();
    ASSERT_EQ(source.sectors.size(), 3u);
    EXPECT_EQ(source.sectors[2].kind, SectorKind::Boss);
    EXPECT_EQ(source.sectors[1].kind, SectorKind::Fog);
    EXPECT_EQ(source.sectors[1].width, 6);

    std::vector<MapSourceRegion> regions;
    NavigationBakeInput navigation;
    std::string error;
    ASSERT_TRUE(LayOutRegions({{source, "meadow.lvl"}}, regions, navigation, error)) << error;
    regions[0].mapName = "Levels/Meadow";
    ASSERT_NO_FATAL_FAILURE(WriteMapFile("world.map", regions, {{0, {3, 2, 4}}}, layout.sectors));

    StartEngine();
    World& world = *engine_->GetWorld();
    ASSERT_TRUE(world.LoadMap("world.map", true));
    const SectorDataSet& sectors = engine_->GetSectorData();
    const auto* smoke = sectors.Find<FogSectorData>(SectorKind::Fog, SectorId(SectorKind::Fog, "Smoke"));
    ASSERT_NE(smoke, nullptr);
    EXPECT_EQ(smoke->name, "Smoke");
    EXPECT_EQ(smoke->fogColour, (Rgba{0.4f, 0.3f, 0.2f, 1.0f}));
    EXPECT_EQ(smoke->lightTint, (Rgba{1.0f, 0.9f, 0.8f, 1.0f}));
    EXPECT_EQ(smoke->skyAmbientTint, (Rgba{1.0f, 1.0f, 1.0f, 1.0f}));
    EXPECT_FLOAT_EQ(smoke->depthFogDensity, 0.5f);
    EXPECT_EQ(smoke->depthFogStart, 12);
    EXPECT_EQ(smoke->depthFogEnd, 60);
    EXPECT_FLOAT_EQ(smoke->heightFogDensity, 0.25f);
    EXPECT_EQ(smoke->heightFogStart, 4);
    EXPECT_EQ(smoke->heightFogEnd, -1);
    const auto* meadow = sectors.Find<NameSectorData>(SectorKind::Name, SectorId(SectorKind::Name, "Meadow"));
    ASSERT_NE(meadow, nullptr);
    EXPECT_EQ(meadow->titleTag, "tagAreaMeadow");
    EXPECT_EQ(meadow->showOnce, 1);
    EXPECT_EQ(meadow->showTitle, 1);

    // Every cell is in the meadow; only the cells x 10 to 15, z 0 to 4 are in the smoke.
    const SectorMap& cells = world.GetLoadedLevel(0)->GetSectorMap();
    EXPECT_EQ(cells.GetWidth(), 16u);
    EXPECT_EQ(cells.GetSectorId(1, 0, 15), meadow->id);
    EXPECT_EQ(cells.GetSectorId(1, 12, 2), meadow->id);
    EXPECT_EQ(cells.GetSectorId(0, 12, 2), smoke->id);
    EXPECT_EQ(cells.GetSectorId(0, 15, 4), smoke->id);
    EXPECT_TRUE(cells.GetSectorId(0, 9, 2).IsNull());
    EXPECT_TRUE(cells.GetSectorId(0, 12, 5).IsNull());
    EXPECT_TRUE(cells.GetSectorId(2, 12, 2).IsNull()) << "no ambient sector is painted";
    // The lair comes after an empty ambience block, and only its cells x 2 to 4, z 8 to 11 are in it.
    EXPECT_TRUE(sectors.GetList(SectorKind::Ambient).empty());
    ASSERT_EQ(sectors.GetList(SectorKind::Boss).size(), 1u);
    const auto* lair = sectors.Find<BossSectorData>(SectorKind::Boss, SectorId(SectorKind::Boss, "Lair"));
    ASSERT_NE(lair, nullptr);
    EXPECT_EQ(lair->name, "Lair");
    EXPECT_EQ(cells.GetSectorId(3, 2, 8), lair->id);
    EXPECT_EQ(cells.GetSectorId(3, 4, 11), lair->id);
    EXPECT_TRUE(cells.GetSectorId(3, 5, 8).IsNull());
    EXPECT_TRUE(cells.GetSectorId(3, 2, 12).IsNull());
    EXPECT_TRUE(sectors.GetList(SectorKind::DayNight).empty()) << "nothing is read past the lairs";

    // A viewer walking in is shown the area's title as it fades in.
    SectorEnvironmentManager& environment = *engine_->GetEnvironmentManager();
    environment.SetViewerPosition(WorldVec3(world.GetRegion(0), {12.5f, 1.0f, 2.5f}));
    environment.Update(33);
    environment.Update(1500);
    EXPECT_EQ(engine_->GetAreaTitle(), "tagAreaMeadow");
    EXPECT_NEAR(engine_->GetAreaTitleOpacity(), 0.5f, 0.02f);
}

TEST(LevelSourceTest, FaultsAreRefused) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"ground 16 0\nlayer a", "line 1: the grid size must be 2^n + 1 vertices, at most 1025"},
        {"ground 17 0", "the ground has no layer"},
        {"layer a", "the level gives no ground"},
        {"ground 17 0\nhill 1 1 0 2", "line 2: a hill needs a radius above 0"},
        {"ground 17 0\nlayer a below 3", "line 2: a layer takes only 'above' or 'along'"},
        {"ground 17 0\nlayer a along 2 1 1",
         "line 2: a layer along a line needs a width above 0 and at least two points"},
        {"ground 17 0\nlayer a along 0 1 1 4 4",
         "line 2: a layer along a line needs a width above 0 and at least two points"},
        {"ground 17 0\nmarsh 1", "line 2: unknown keyword 'marsh'"},
        {"ground 17 0\nlayer a\nentity b 1 1 colour 3",
         "line 3: an entity takes only 'turn', 'lift', 'group' and 'gate'"},
        {"ground 17 0 9", "line 1: unexpected words after the statement"},
        {"ground 17 0\nlayer a\nsector music Keep", "line 3: a sector is a 'fog', a 'title', an 'ambient' or a 'boss'"},
        {"ground 17 0\nlayer a\nsector fog Mist 1 1 0 4",
         "line 3: a sector's cells need a width and a depth of 1 or more"},
        {"ground 17 0\nlayer a\nsector title", "line 3: the sector's name is missing"},
    };
    for (const Case& c : cases) {
        LevelSource source;
        SourceError error;
        EXPECT_FALSE(ParseLevelSource(c.text, source, error)) << c.text;
        EXPECT_EQ(error.ToString(), c.error) << c.text;
    }
}

TEST(MapLayoutTest, ReadsRegionsAndStartsAndRefusesFaults) {
    MapLayout layout;
    SourceError error;
    ASSERT_TRUE(ParseMapLayout("file Levels/World/W.map\nregion A 0 0  # west\nregion B 64 0 zone Records/Zones/B.dbr\n"
                               "start B 1 2 3\n",
                               layout, error))
        << error.ToString();
    EXPECT_EQ(layout.file, "Levels/World/W.map");
    ASSERT_EQ(layout.regions.size(), 2u);
    EXPECT_EQ(layout.regions[1].name, "B");
    EXPECT_EQ(layout.regions[1].offset, IntVec3(64, 0, 0));
    EXPECT_EQ(layout.regions[0].zone, "");
    EXPECT_EQ(layout.regions[1].zone, "Records/Zones/B.dbr") << "the world map's zone of the region";
    ASSERT_EQ(layout.starts.size(), 1u);
    EXPECT_EQ(layout.starts[0].region, 1);
    EXPECT_EQ(layout.starts[0].position, Vec3(1, 2, 3));

    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"region A 0 0", "the layout gives no file"},
        {"file Levels/W.map", "the layout gives no region"},
        {"file W.map\nregion A 0 0", "line 1: the map's path needs a folder: the archive it is packed into"},
        {"file L/W.map\nregion A 0 0\nregion A 1 0", "line 3: the region A is given twice"},
        {"file L/W.map\nstart A 1 2 3\nregion A 0 0",
         "line 2: the start names the region A, which is not given before it"},
        {"file L/W.map\nregion A 0", "line 2: the offset z is missing"},
        {"file L/W.map\nregion A 0 0 lake", "line 2: a region's offset may be followed only by its zone"},
        {"file L/W.map\nregion A 0 0 zone", "line 2: the zone's record is missing"},
        {"file L/W.map\nlake 1", "line 2: unknown keyword 'lake'"},
        {"file L/W.map\ntitle A tagA\ntitle A tagB", "line 3: the area A is given twice"},
        {"file L/W.map\nboss A\nboss A", "line 3: the boss area A is given twice"},
        {"file L/W.map\nboss A B", "line 2: unexpected words after the statement"},
        {"file L/W.map\ntitle A tagA once", "line 2: a title takes only 'again' after its tag"},
        {"file L/W.map\nfog F colour 1 1 1", "line 2: a fog needs depth or height fog of some density"},
        {"file L/W.map\nfog F depth 0.5 40 20", "line 2: depth fog ends farther than it starts"},
        {"file L/W.map\nfog F height 0.5 0 3", "line 2: height fog ends lower than it starts"},
        {"file L/W.map\nfog F depth 2 1 20", "line 2: a fog's density lies from 0 to 1"},
        {"file L/W.map\nfog F depth 0.5 1 20 colour 1 -1 1", "line 2: the fog's colour cannot be negative"},
        {"file L/W.map\nfog F depth 0.5 1 20 rain 1", "line 2: a fog takes only 'colour', 'depth', 'height', "
                                                      "'light', 'sky' and 'ground'"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(ParseMapLayout(c.text, layout, error)) << c.text;
        EXPECT_EQ(error.ToString(), c.error) << c.text;
    }
}

TEST(MapSourceTest, FaultsAreRefused) {
    MapSourceRegion region;
    region.box = {{8, 0, 8}, {8, 10, 8}};
    region.name = "a.lvl";
    std::string error;
    BinaryWriter writer(64);
    EXPECT_FALSE(WriteMap({}, {}, writer, error));
    EXPECT_FALSE(WriteMap({region}, {}, writer, error));
    EXPECT_EQ(error, "region 'a.lvl' has no level");
    region.level = {1, 2, 3};
    EXPECT_FALSE(WriteMap({region}, {{1, {}}}, writer, error));
    EXPECT_EQ(error, "a start point names region 1, which the map lacks");
    region.box.half.y = 10.5f;
    EXPECT_FALSE(WriteMap({region}, {}, writer, error));
}

} // namespace
} // namespace GAME
