// What a change of GPU class does to the ground of the running world: the terrain's layer types
// fetch their bump maps again, which they keep only above shader level four.
#include "Engine/Core/Engine.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Level/Level.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Records/TableDepot.h"
#include "Engine/Resources/ResourceLoader.h"
#include "Engine/Terrain/TerrainBase.h"
#include "Engine/Terrain/TerrainType.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Tests/Engine/Navigation/NavigationFixture.h"
#include "Tests/Engine/Terrain/TerrainFixture.h"
#include "Tests/Support/ArzFixture.h"

#include <gtest/gtest.h>

namespace GAME::Testing {
namespace {

constexpr const char* kBumpyType = "records\\terrain\\bumpy.dbr";

/// Region A's ground: a flat editable terrain of one bump-mapped layer.
std::vector<uint8_t> BumpyGround() {
    Bytes chunk;
    chunk.I32(0).Raw(
        EditableChunk(5, 5, std::vector<float>(25, 0.0f), {{kBumpyType, {}}}, std::vector<int32_t>(16, 0)).data);
    return NavigationWorld::LevelChunk(Level::kChunkTerrain, chunk.data);
}

TEST(WorldRenderData, AChangeOfGpuClassRefreshesTheBumpLayersOfTheWorldsTerrain) {
    NavigationWorld world(BumpyGround());
    ASSERT_TRUE(world.Ok());
    ArzBuilder arz;
    arz.Add(kBumpyType, RecordBytes()
                            .Entry(2, arz.Str("Class"), {arz.Str("TerrainType")})
                            .Entry(2, arz.Str("TextureFileName1"), {arz.Str("Textures/Rock.dds")})
                            .Entry(2, arz.Str("BumpMapFileName1"), {arz.Str("Textures/RockBump.dds")}));
    DatabaseArchive archive;
    ASSERT_TRUE(archive.Load(arz.Build(), false));
    TableDepot& depot = ObjectManager::Instance().GetTableDepot();
    depot.SetArchive(&archive);

    // A graphics engine of the world's engine, without a device: textures are made, not drawn.
    ResourceLoader loader;
    GraphicsEngine graphics;
    ASSERT_TRUE(graphics.Initialize(gEngine, RenderSettings{}, &loader));
    graphics.SetGpuClass(6);
    ASSERT_EQ(graphics.GetShaderModel(), 4);

    Level* level = world.A()->GetLoadedLevel(false);
    ASSERT_NE(level, nullptr);
    ASSERT_NE(level->GetTerrain(), nullptr);
    TerrainType* type = level->GetTerrain()->GetLayerType(0);
    ASSERT_NE(type, nullptr);
    EXPECT_TRUE(type->GetBumpTextures().empty());

    graphics.SetGpuClass(3);
    ASSERT_EQ(graphics.GetShaderModel(), 5);
    EXPECT_EQ(type->GetBumpTextures().size(), 1u) << "the world reloaded its render data";
    graphics.SetGpuClass(6);
    EXPECT_TRUE(type->GetBumpTextures().empty());

    gEngine->GetWorld()->Clear();
    ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
    depot.SetArchive(gEngine->GetDatabaseArchive());
    ClearGraphicsEngine();
}

} // namespace
} // namespace GAME::Testing
