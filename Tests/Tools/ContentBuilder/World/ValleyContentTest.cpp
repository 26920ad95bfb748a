// The sample valley as the game gets it: the whole content built into a data folder, mounted as the
// program mounts it, and the map loaded through the engine's world by a real engine on the GL device.
#include "Engine/Core/Engine.h"
#include "Engine/Effects/EffectEntity.h"
#include "Engine/Entities/Actor.h"
#include "Engine/Entities/EntityGroup.h"
#include "Engine/Entities/Light.h"
#include "Engine/Environment/SectorData.h"
#include "Engine/Environment/SectorEnvironmentManager.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Level/Level.h"
#include "Engine/Meshes/GraphicsMesh.h"
#include "Engine/Navigation/Path.h"
#include "Engine/Navigation/PathFinder.h"
#include "Engine/Navigation/PathMeshRecast.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Sound/AmbientSession.h"
#include "Engine/Terrain/Terrain.h"
#include "Engine/Terrain/TerrainBase.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Game/Characters/Npc.h"
#include "Game/Characters/NpcMerchant.h"
#include "Game/Rules/GameEngine.h"
#include "Game/WorldObjects/SoundObject.h"
#include "Game/WorldObjects/StrategicMovementKinds.h"
#include "OpenGLES/OpenGLESDevice.h"
#include "Tests/Support/GLContext.h"
#include "Tests/Support/TempDir.h"
#include "Tools/ContentBuilder/Builder/ContentBuilder.h"
#include "Utility/Hash/MD5.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <tuple>

namespace GAME {
namespace {

// Where the valley's layout puts things, in world units.
constexpr const char* kMapFile = "Levels/World/World01.map";
constexpr float kRegionSize = 64.0f;
// The walk of the meadow (region 0), around the outcrop between its ends.
constexpr Vec3 kWalkStart{10.0f, 0.0f, 30.0f};
constexpr Vec3 kWalkEnd{54.0f, 0.0f, 26.0f};

/// The level's entities by record name.
std::multimap<std::string, Entity*> EntitiesOf(const Level& level) {
    std::vector<Entity*> all;
    level.CollectAll(all, 0);
    std::multimap<std::string, Entity*> byRecord;
    for (Entity* entity : all) {
        byRecord.emplace(entity->GetObjectNameString(), entity);
    }
    return byRecord;
}

class ValleyContentTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        data_ = new Testing::TempDir();
        ContentBuilder builder;
        AddStandardKinds(builder);
        problems_ = new std::vector<BuildProblem>(
            builder.Run(std::filesystem::path(OSKA_TEST_SOURCE_DIR) / "Content", data_->path()));
    }
    static void TearDownTestSuite() {
        delete data_;
        delete problems_;
        data_ = nullptr;
        problems_ = nullptr;
    }

    void SetUp() override {
        for (const BuildProblem& problem : *problems_) {
            ADD_FAILURE() << problem.ToString();
        }
        ASSERT_TRUE(problems_->empty());
        ASSERT_TRUE(context_.IsValid()) << context_.Error();
        // The data folder mounted as the program mounts it.
        const std::string resources = data_->path().string() + "/";
        setenv("OSKAVARDEN_RESOURCES", resources.c_str(), 1);
        files_.AddSource(1, resources + "Database", false, false);
        files_.AddSource(1, resources + "Settings", false, false);
        files_.AddSource(1, resources, false, false);
        for (const char* folder : {"Resource", "Audio", "Text"}) {
            files_.AddSource(1, resources + folder, true, false);
        }
        previous_ = GetFileSystem();
        SetRenderDeviceFactory(&CreateOpenGLESDevice);
        engine_ = std::make_unique<Engine>();
        RenderSettings settings;
        settings.width = context_.Width();
        settings.height = context_.Height();
        ASSERT_TRUE(engine_->Initialize(context_.Window(), settings, false, &files_));
        gEngine = engine_.get();
        CreateGameEngine();
        ASSERT_TRUE(engine_->GetWorld()->LoadMap(kMapFile, true));
    }
    void TearDown() override {
        if (engine_ != nullptr) {
            if (engine_->GetWorld() != nullptr) {
                engine_->GetWorld()->Clear();
            }
            PathFinder::Destroy();
            DestroyGameEngine();
            gEngine = nullptr;
            engine_.reset();
        }
        SetRenderDeviceFactory(nullptr);
        SetFileSystem(previous_);
        ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
        ObjectManager::DeleteInstance();
    }

    World& GetWorld() { return *engine_->GetWorld(); }

    static Testing::TempDir* data_;
    static std::vector<BuildProblem>* problems_;
    Testing::GLContext context_{64, 64};
    FileSystem files_;
    FileSystem* previous_ = nullptr;
    std::unique_ptr<Engine> engine_;
};

Testing::TempDir* ValleyContentTest::data_ = nullptr;
std::vector<BuildProblem>* ValleyContentTest::problems_ = nullptr;

TEST_F(ValleyContentTest, ThreeBorderingRegionsLoadWithTerrainLayersAndNavigation) {
    World& world = GetWorld();
    // The three of the valley, and the crypt below the fields after them.
    ASSERT_EQ(world.GetNumRegions(), 4);
    const char* names[] = {"Meadow.lvl", "Woods.lvl", "Ridge.lvl"};
    // Grass everywhere, rock on the high ground and the trodden street through all three; the
    // fields add their wheat.
    const uint32_t layers[] = {3, 4, 3};
    for (int i = 0; i < 3; ++i) {
        Region* region = world.GetRegion(i);
        EXPECT_EQ(region->GetName(), names[i]);
        EXPECT_EQ(region->GetOffset(), IntVec3(static_cast<int32_t>(kRegionSize) * i, 0, 0));
        Level* level = world.GetLoadedLevel(i);
        ASSERT_NE(level, nullptr) << names[i];
        ASSERT_NE(level->GetTerrain(), nullptr) << names[i];
        // The fort keeps its editable ground, and with it the cells nobody may walk on.
        EXPECT_EQ(level->GetTerrain()->GetKind(), i == 2 ? TerrainBase::Kind::Editable : TerrainBase::Kind::RunTime)
            << names[i];
        EXPECT_EQ(level->GetTerrain()->GetNumLayers(), layers[i]) << names[i];
        ASSERT_NE(level->GetPathMesh(), nullptr);
        EXPECT_TRUE(level->GetPathMesh()->IsLoaded()) << names[i];
    }
    if (world.GetLoadedLevel(2)->GetTerrain()->GetKind() == TerrainBase::Kind::Editable) {
        // Its rocky top's block and the rim along its south are blocked; the yard below is not.
        const auto& fort = static_cast<const Terrain&>(*world.GetLoadedLevel(2)->GetTerrain());
        EXPECT_TRUE(fort.IsImpassable(30, 44));
        EXPECT_TRUE(fort.IsImpassable(10, 1));
        EXPECT_FALSE(fort.IsImpassable(32, 38));
    }
    EXPECT_TRUE(world.GetRegion(0)->IsConnectedTo(world.GetRegion(1)));
    EXPECT_TRUE(world.GetRegion(1)->IsConnectedTo(world.GetRegion(2)));
    EXPECT_FALSE(world.GetRegion(0)->IsConnectedTo(world.GetRegion(2)));
    EXPECT_EQ(world.GetStartPoint(0).GetRegion(), world.GetRegion(0));
    // The crypt lies far from the valley, built from a grid, with paths of its own; it is reached
    // only through its doorway.
    Region* crypt = world.GetRegion(3);
    EXPECT_EQ(crypt->GetName(), std::string("Crypt.lvl"));
    EXPECT_EQ(crypt->GetOffset(), IntVec3(64, 0, -120));
    Level* cryptLevel = world.GetLoadedLevel(3);
    ASSERT_NE(cryptLevel, nullptr);
    EXPECT_NE(cryptLevel->GetGridRegion(), nullptr);
    EXPECT_EQ(cryptLevel->GetTerrain(), nullptr);
    ASSERT_NE(cryptLevel->GetPathMesh(), nullptr);
    EXPECT_TRUE(cryptLevel->GetPathMesh()->IsLoaded());
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(crypt->IsConnectedTo(world.GetRegion(i))) << names[i];
    }

    // The ground runs on across each border without a step.
    for (int i = 0; i + 1 < 3; ++i) {
        const TerrainBase& west = *world.GetLoadedLevel(i)->GetTerrain();
        const TerrainBase& east = *world.GetLoadedLevel(i + 1)->GetTerrain();
        for (float z = 0.5f; z < kRegionSize; z += 7.0f) {
            EXPECT_NEAR(west.GetHeight(kRegionSize, z), east.GetHeight(0.0f, z), 1e-3f) << names[i] << " at " << z;
        }
    }
}

TEST_F(ValleyContentTest, EntitiesStandOnTheGroundWithTheirRecords) {
    World& world = GetWorld();
    int trees = 0;
    for (int i = 0; i < 3; ++i) {
        const Level& level = *world.GetLoadedLevel(i);
        const auto entities = EntitiesOf(level);
        // The ridge keeps the wind of its placed sound; the meadow and the fields hear theirs in
        // the ambience of their sector.
        const bool ridge = i == 2;
        ASSERT_EQ(entities.count("records\\sounds\\ambience\\wind.dbr"), ridge ? 1u : 0u) << i;
        if (ridge) {
            EXPECT_NE(dynamic_cast<SoundObject*>(entities.find("records\\sounds\\ambience\\wind.dbr")->second),
                      nullptr);
        }
        for (const auto& [record, entity] : entities) {
            if (record.starts_with("records\\world\\trees\\")) {
                ++trees;
                ASSERT_NE(dynamic_cast<Actor*>(entity), nullptr) << record;
                // A tree stands on the ground, sunk a little so that no root shows on a slope.
                const Coords at = entity->GetCoords().GetRegionCoords();
                EXPECT_NEAR(at.t.y, level.GetTerrain()->GetHeight(at.t.x, at.t.z) - 0.15f, 0.11f) << record;
            }
        }
    }
    EXPECT_GT(trees, 60);

    const auto meadow = EntitiesOf(*world.GetLoadedLevel(0));
    const auto walker = meadow.find("records\\creatures\\villager\\villager.dbr");
    ASSERT_NE(walker, meadow.end());
    const Coords start = walker->second->GetCoords().GetRegionCoords();
    EXPECT_NEAR(start.t.x, kWalkStart.x, 1e-4f);
    EXPECT_NEAR(start.t.z, kWalkStart.z, 1e-4f);
    // Turned a quarter about the up axis.
    EXPECT_NEAR(std::fabs(start.row0.z), 1.0f, 1e-4f);
    EXPECT_NEAR(start.row1.y, 1.0f, 1e-4f);

    // Every torch of the village street has its fire where it stands and its light a little below
    // the top of its pole; some crackle.
    const auto [torchesBegin, torchesEnd] = meadow.equal_range("records\\world\\props\\torch.dbr");
    const auto [flamesBegin, flamesEnd] = meadow.equal_range("records\\effects\\fire\\torchflame.dbr");
    const auto [lightsBegin, lightsEnd] = meadow.equal_range("records\\lights\\fire\\torch.dbr");
    EXPECT_EQ(std::distance(torchesBegin, torchesEnd), 5);
    for (auto torch = torchesBegin; torch != torchesEnd; ++torch) {
        const Vec3 torchAt = torch->second->GetCoords().GetRegionCoords().t;
        auto sameSpot = [&](float lift) {
            return [torchAt, lift](const auto& entry) {
                const Vec3 at = entry.second->GetCoords().GetRegionCoords().t;
                return std::hypot(at.x - torchAt.x, at.z - torchAt.z) < 1e-4f &&
                       std::fabs(at.y - torchAt.y - lift) < 1e-4f;
            };
        };
        const auto flame = std::find_if(flamesBegin, flamesEnd, sameSpot(0.0f));
        ASSERT_NE(flame, flamesEnd) << torchAt.x << " " << torchAt.z;
        EXPECT_NE(dynamic_cast<EffectEntity*>(flame->second), nullptr);
        const auto light = std::find_if(lightsBegin, lightsEnd, sameSpot(1.85f));
        ASSERT_NE(light, lightsEnd) << torchAt.x << " " << torchAt.z;
        auto* lamp = dynamic_cast<Light*>(light->second);
        ASSERT_NE(lamp, nullptr);
        EXPECT_FLOAT_EQ(lamp->GetRadius(), 7.5f);
    }
    EXPECT_GE(meadow.count("records\\sounds\\ambience\\torchcrackle.dbr"), 2u);
    // Each cottage has a window that glows after dark.
    EXPECT_EQ(meadow.count("records\\world\\buildings\\cottage.dbr"), 5u);
    EXPECT_EQ(meadow.count("records\\lights\\fire\\window.dbr"), 5u);

    // The folk of the village stand in it as townsfolk, the smith as a merchant; the wolves are
    // in the fields and the raiders' proxies in the camp.
    for (const char* person : {"records\\quests\\elderfang\\elder.dbr", "records\\quests\\elderfang\\healer.dbr",
                               "records\\creatures\\folk\\smith.dbr", "records\\creatures\\folk\\goodwife.dbr",
                               "records\\creatures\\folk\\farmer.dbr"}) {
        const auto found = meadow.find(person);
        ASSERT_NE(found, meadow.end()) << person;
        EXPECT_NE(dynamic_cast<Npc*>(found->second), nullptr) << person;
    }
    EXPECT_NE(dynamic_cast<NpcMerchant*>(meadow.find("records\\creatures\\folk\\smith.dbr")->second), nullptr);
    const auto fields = EntitiesOf(*world.GetLoadedLevel(1));
    EXPECT_EQ(fields.count("records\\quests\\elderfang\\wolf.dbr"), 3u);
    const auto camp = EntitiesOf(*world.GetLoadedLevel(2));
    EXPECT_EQ(camp.count("records\\creatures\\camp\\raiderwatch.dbr"), 1u);
    EXPECT_EQ(camp.count("records\\creatures\\warlord\\warlordstandard.dbr"), 1u);
    EXPECT_EQ(camp.count("records\\creatures\\camp\\championstandard.dbr"), 0u) << "the warlord stands in its place";
}

TEST_F(ValleyContentTest, TheWaystonesStandInTheirGroupWhichFindsThemFromAnyRegion) {
    World& world = GetWorld();
    std::vector<Entity*> stones;
    for (int i = 0; i < 3; ++i) {
        const auto entities = EntitiesOf(*world.GetLoadedLevel(i));
        const auto [begin, end] = entities.equal_range("records\\world\\shrines\\respawnshrine.dbr");
        for (auto it = begin; it != end; ++it) {
            EXPECT_NE(dynamic_cast<StrategicMovementRespawnShrine*>(it->second), nullptr);
            stones.push_back(it->second);
        }
    }
    // One in the village, one at the end of the fields.
    ASSERT_EQ(stones.size(), 2u);
    EXPECT_EQ(stones[0]->GetRegion(), world.GetRegion(0));
    EXPECT_EQ(stones[1]->GetRegion(), world.GetRegion(1));
    const EntityGroupRegistry& groups = EntityGroupRegistry::Get();
    for (Entity* stone : stones) {
        ASSERT_TRUE(stone->HasUniqueId());
        const EntityGroup::MemberLocation* location = groups.FindMemberLocation(stone->GetUniqueId());
        ASSERT_NE(location, nullptr) << "the group knows the stone";
        EXPECT_EQ(world.GetRegionById(location->region, false), stone->GetRegion());
        const Vec3 at = stone->GetCoords().GetRegionCoords().t;
        EXPECT_LT(std::hypot(location->position.x - at.x, location->position.z - at.z), 1e-3f);
        EXPECT_NEAR(location->position.y, at.y, 0.6f) << "near the ground it stands on";
    }
    EXPECT_FALSE(stones[0]->GetUniqueId() == stones[1]->GetUniqueId());
}

TEST_F(ValleyContentTest, TheValleysAmbientSessionNamesBuiltSounds) {
    Object* session = ObjectManager::Instance().CreateObjectFromFile("records\\sounds\\ambientsessions\\valley.dbr");
    ASSERT_NE(session, nullptr);
    EXPECT_TRUE(session->IsA<AmbientSession>());
    ObjectManager::Instance().DestroyObject(session);
    for (const char* sound :
         {"Ambience/Wind.wav", "Ambience/Chirp.wav", "Ambience/Call.wav", "Ambience/TorchCrackle.wav"}) {
        EXPECT_TRUE(files_.FileExists(sound)) << sound;
    }
}

TEST_F(ValleyContentTest, EachAreaHasItsTitleItsAirAndItsSound) {
    World& world = GetWorld();
    const SectorDataSet& sectors = engine_->GetSectorData();
    const char* titles[] = {"tagAreaVillage", "tagAreaFields", "tagAreaFort"};
    // The village's music plays on in the fields, over their crickets.
    const std::pair<const char*, const char*> sounds[] = {
        {"Records/Sounds/Music/Village.dbr", "Records/Sounds/AmbientSessions/Valley.dbr"},
        {"Records/Sounds/Music/Village.dbr", "Records/Sounds/AmbientSessions/Fields.dbr"},
        {"Records/Sounds/Music/Camp.dbr", "Records/Sounds/AmbientSessions/Camp.dbr"}};
    std::vector<const FogSectorData*> fogs;
    for (int i = 0; i < 3; ++i) {
        Level* level = world.GetLoadedLevel(i);
        ASSERT_NE(level, nullptr) << i;
        // The middle and a corner of each region lie in its own area.
        for (const auto& [x, z] : {std::pair{32, 32}, std::pair{1, 62}}) {
            const auto* name =
                sectors.Find<NameSectorData>(SectorKind::Name, level->GetSectorMap().GetSectorId(1, x, z));
            ASSERT_NE(name, nullptr) << i;
            EXPECT_EQ(name->titleTag, titles[i]);
            const auto* fog = sectors.Find<FogSectorData>(SectorKind::Fog, level->GetSectorMap().GetSectorId(0, x, z));
            ASSERT_NE(fog, nullptr) << i;
            EXPECT_GT(fog->depthFogDensity, 0.0f);
            EXPECT_LT(fog->depthFogStart, fog->depthFogEnd);
            fogs.push_back(fog);
            const auto* sound =
                sectors.Find<AmbientSectorData>(SectorKind::Ambient, level->GetSectorMap().GetSectorId(2, x, z));
            ASSERT_NE(sound, nullptr) << i;
            EXPECT_EQ(sound->musicPlaylist, sounds[i].first);
            EXPECT_EQ(sound->ambientPlaylist, sounds[i].second);
        }
    }
    EXPECT_NE(fogs[0], fogs[2]) << "the village and the fort have an air of their own";
    EXPECT_NE(fogs[2], fogs[4]);
}

TEST_F(ValleyContentTest, TheBossesLairsAreBossAreasAndTheGroundAroundThemIsNot) {
    World& world = GetWorld();
    const SectorDataSet& sectors = engine_->GetSectorData();
    ASSERT_EQ(sectors.GetList(SectorKind::Boss).size(), 3u);
    const auto lairAt = [&](int region, int x, int z) -> std::string {
        const Level* level = world.GetLoadedLevel(region);
        const SectorData* lair =
            level == nullptr
                ? nullptr
                : sectors.Find<BossSectorData>(SectorKind::Boss, level->GetSectorMap().GetSectorId(3, x, z));
        return lair != nullptr ? lair->name : "";
    };
    // The warlord's standard at the back of the fort and the yard before it, the hollow where the
    // cyclops sleeps and the mouth where it fights, on the ridge, and the barrow's top and its
    // foot, in the fields, lie in their lairs; the raiders' fire, the fort's gap, the ground north
    // of the fort, the fields' street and wheat and the village do not.
    for (const auto& [x, z] : {std::pair{38, 20}, std::pair{34, 19}, std::pair{42, 13}, std::pair{36, 32}}) {
        EXPECT_EQ(lairAt(2, x, z), "WarlordStand") << x << " " << z;
    }
    for (const auto& [x, z] : {std::pair{51, 55}, std::pair{50, 45}, std::pair{42, 38}, std::pair{59, 60}}) {
        EXPECT_EQ(lairAt(2, x, z), "CyclopsHollow") << x << " " << z;
    }
    for (const auto& [x, z] : {std::pair{52, 8}, std::pair{52, 15}, std::pair{44, 5}, std::pair{58, 17}}) {
        EXPECT_EQ(lairAt(1, x, z), "WardenBarrow") << x << " " << z;
    }
    for (const auto& [region, x, z] : {std::tuple{2, 32, 23}, std::tuple{2, 21, 24}, std::tuple{2, 41, 38},
                                       std::tuple{2, 50, 37}, std::tuple{1, 52, 18}, std::tuple{1, 43, 8},
                                       std::tuple{1, 50, 30}, std::tuple{1, 20, 13}, std::tuple{0, 32, 32}}) {
        EXPECT_EQ(lairAt(region, x, z), "") << region << ": " << x << " " << z;
    }

    // The environment tells the hero's music that he stands in a boss's lair only there.
    SectorEnvironmentManager& environment = *engine_->GetEnvironmentManager();
    environment.SetViewerPosition(WorldVec3(world.GetRegion(2), {50.5f, 3.0f, 50.5f}));
    environment.Update(33);
    EXPECT_TRUE(environment.IsInBossArea());
    environment.SetViewerPosition(WorldVec3(world.GetRegion(2), {32.5f, 2.0f, 24.5f}));
    environment.Update(33);
    EXPECT_FALSE(environment.IsInBossArea());
}

TEST_F(ValleyContentTest, TheHeroesAndTheFightersHaveThePointsTheirGearHangsOn) {
    GraphicsEngine& graphics = *engine_->GetGraphicsEngine();
    for (const char* figure :
         {"Creatures/Walker/Walker.msh", "Creatures/Walker/Man.msh", "Creatures/Villager/Villager.msh",
          "Creatures/Brigand/Brigand.msh", "Creatures/Raider/Brawler.msh", "Creatures/Raider/Archer.msh",
          "Creatures/Raider/Hexer.msh", "Creatures/Raider/Champion.msh"}) {
        GraphicsMesh* mesh = graphics.LoadMesh(figure);
        ASSERT_NE(mesh, nullptr) << figure;
        mesh->Touch();
        ASSERT_EQ(mesh->GetLoadState(), ResourceLoadState::Loaded) << figure;
        for (const char* point : {"R Hand", "L Hand", "Head", "Upper Body", "Lower Body", "Forearm"}) {
            EXPECT_NE(mesh->FindAttachPoint(HashName(point)), nullptr) << figure << " " << point;
        }
        graphics.UnloadMesh(mesh);
    }
}

TEST_F(ValleyContentTest, TheWalkFindsAPathAroundTheOutcrop) {
    World& world = GetWorld();
    Region* meadow = world.GetRegion(0);
    const TerrainBase& ground = *world.GetLoadedLevel(0)->GetTerrain();
    auto onGround = [&](Vec3 p) { return WorldVec3(meadow, {p.x, ground.GetHeight(p.x, p.z), p.z}); };
    const WorldVec3 from = onGround(kWalkStart);
    const WorldVec3 to = onGround(kWalkEnd);
    std::unique_ptr<Path> path = world.FindPath(1, from, to);
    ASSERT_NE(path, nullptr);
    const Vec3 reached = path->GetEnd() - to;
    EXPECT_LT(std::hypot(reached.x, reached.z), 0.5f);
    // The outcrop stands across the straight line, so the way round it is longer.
    const float straight = std::hypot(kWalkEnd.x - kWalkStart.x, kWalkEnd.z - kWalkStart.z);
    EXPECT_GT(path->GetLength(), straight + 1.0f);
    EXPECT_LT(path->GetLength(), straight * 1.6f);

    // Walking it never steps onto the outcrop's cells (x 28 to 34, z 23 to 36).
    WorldVec3 position = path->GetPosition();
    Vec3 heading;
    for (int step = 0; step < 400 && path->GetLength() > 0.0f; ++step) {
        path->Advance(position, heading, 0.25f);
        const Vec3 p = position.GetRegionPosition();
        EXPECT_FALSE(p.x > 28.2f && p.x < 33.8f && p.z > 23.2f && p.z < 35.8f) << p.x << " " << p.z;
    }
}

TEST_F(ValleyContentTest, TheTravelStonesAreTeleportShrinesOfTheirGroupWithANameEach) {
    World& world = GetWorld();
    struct Stone {
        int region;
        const char* record;
        Vec3 at;
        const char* tag;
    };
    const Stone stones[] = {{0, "records\\world\\waystones\\village.dbr", {5.5f, 0.0f, 34.5f}, "tagTravelStoneVillage"},
                            {1, "records\\world\\waystones\\fields.dbr", {40.0f, 0.0f, 26.5f}, "tagTravelStoneFields"}};
    const EntityGroupRegistry& groups = EntityGroupRegistry::Get();
    for (const Stone& stone : stones) {
        const auto entities = EntitiesOf(*world.GetLoadedLevel(stone.region));
        ASSERT_EQ(entities.count(stone.record), 1u) << stone.record;
        auto* shrine = dynamic_cast<StrategicMovementTeleportShrine*>(entities.find(stone.record)->second);
        ASSERT_NE(shrine, nullptr) << stone.record;
        EXPECT_EQ(shrine->GetDescription(), stone.tag);
        const Vec3 at = shrine->GetCoords().GetRegionCoords().t;
        EXPECT_NEAR(at.x, stone.at.x, 1e-3f);
        EXPECT_NEAR(at.z, stone.at.z, 1e-3f);
        // Without a place in its group a stone never wakes; the group is the one travel shrines join.
        ASSERT_TRUE(shrine->HasUniqueId());
        const EntityGroup::MemberLocation* location = groups.FindMemberLocation(shrine->GetUniqueId());
        ASSERT_NE(location, nullptr) << stone.record;
        EXPECT_EQ(world.GetRegionById(location->region, false), world.GetRegion(stone.region));
        std::vector<int> containing;
        groups.FindGroupsContaining(shrine->GetUniqueId(), containing);
        ASSERT_EQ(containing.size(), 1u);
        EXPECT_EQ(groups.GetGroup(static_cast<size_t>(containing[0]))->GetName(), "TeleportShrine");
        EXPECT_TRUE(groups.CanJoin("TeleportShrine", *shrine));
    }
}

TEST_F(ValleyContentTest, NoWalkerCanStandInsideAStoneOrATent) {
    World& world = GetWorld();
    // A spot on each region's street from which the walkers' ground is reached.
    const Vec3 streets[3] = {kWalkStart, {20.0f, 0.0f, 30.0f}, {12.0f, 0.0f, 28.0f}};
    int things = 0;
    for (int i = 0; i < 3; ++i) {
        Region* region = world.GetRegion(i);
        const Level& level = *world.GetLoadedLevel(i);
        const TerrainBase& ground = *level.GetTerrain();
        auto onGround = [&](Vec3 p) { return WorldVec3(region, {p.x, ground.GetHeight(p.x, p.z), p.z}); };
        const WorldVec3 street = onGround(streets[i]);
        ASSERT_NE(world.FindPath(0, street, onGround(streets[i] + Vec3{1.0f, 0.0f, 0.0f})), nullptr) << i;
        for (const auto& [record, entity] : EntitiesOf(level)) {
            if (!record.starts_with("records\\world\\rocks\\") && record != "records\\world\\buildings\\tent.dbr") {
                continue;
            }
            ++things;
            const auto* actor = dynamic_cast<const Actor*>(entity);
            ASSERT_NE(actor, nullptr) << record;
            // The smallest walker, sent to the middle of the thing, stops well outside it; a middle
            // too far from any walkable ground gives no path at all.
            const Vec3 middle = entity->GetCoords().GetRegionCoords().t;
            std::unique_ptr<Path> path = world.FindPath(0, street, onGround(middle));
            if (path == nullptr) {
                continue;
            }
            const Vec3 reached = path->GetEnd() - onGround(middle);
            EXPECT_GT(std::hypot(reached.x, reached.z), 0.75f * actor->GetActorRadius() * actor->GetScale())
                << record << " in region " << i << " at " << middle.x << " " << middle.z;
        }
    }
    EXPECT_GT(things, 25);
}

} // namespace
} // namespace GAME
