// Which shader pass the ground, its plugs and its tiles draw each of their passes with.
#include "Engine/Terrain/Terrain.h"
#include "Engine/Terrain/TerrainPlug.h"
#include "Engine/Terrain/TerrainRenderInterface.h"
#include "Engine/Terrain/TerrainTile.h"
#include "Tests/Support/ByteBuilder.h"
#include "Utility/Bytes/MemoryReader.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

const TerrainStyles& S() {
    return TerrainStyles::Get();
}

TEST(TerrainStyles, TheSolidPassFollowsTheLightingRowsAndFog) {
    // One scene style with the solid pass expected for it: standard when SolidPassStyle's second
    // argument is false, low when it is true.
    struct Row {
        Md5Digest style;
        Md5Digest standard;
        Md5Digest low;
    };
    // The two columns swap roles: the styles that include ambient take depth in standard and a
    // shadow filter in low, the plain diffuse ones the reverse. Ambient light alone takes depth in
    // both, and styles without a solid pass give none.
    const Row rows[] = {
        {S().ambientLight, S().depth, S().depth},
        {S().directionalDiffuseAmbient, S().depth, S().directionalShadowFilter},
        {S().pointDiffuseAmbient, S().depth, S().pointShadowFilter},
        {S().directionalDiffuse, S().directionalShadowFilter, S().depth},
        {S().pointDiffuse, S().pointShadowFilter, S().depth},
        {S().fog, S().fog, S().fog},
        {S().reflection, S().none, S().none},
        {HashName("emissiveStyle"), S().none, S().none},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(S().SolidPassStyle(row.style, false, true), row.standard);
        EXPECT_EQ(S().SolidPassStyle(row.style, true, true), row.low);
    }
    // Fog depends on the last argument: without it there is no solid pass.
    EXPECT_EQ(S().SolidPassStyle(S().fog, false, false), S().none);
}

TEST(TerrainStyles, TheGroundHasThreePassesOnlyWithBlocksInView) {
    Terrain terrain(nullptr);
    TerrainRenderInterfaceBase& render = *terrain.GetRenderInterface();
    // No blocks are in view, so there are no passes, yet the layer of a pass can still be asked.
    // The solid pass answers -1, and a pass beyond the third answers 0.
    EXPECT_EQ(render.GetNumPasses(S().ambientLight, 2), 0);
    EXPECT_EQ(render.GetPassLayer(0, S().ambientLight, 2), -1);
    EXPECT_EQ(render.GetPassLayer(1, S().ambientLight, 2), 3);
    EXPECT_EQ(render.GetPassLayer(2, S().ambientLight, 2), 1000);
    EXPECT_EQ(render.GetPassLayer(3, S().ambientLight, 2), 0);
    // Fog draws only the solid pass; the layers and the grass keep the scene's style.
    EXPECT_EQ(render.GetStyle(0, S().fog, 2), S().fog);
    EXPECT_EQ(render.GetStyle(1, S().fog, 2), S().none);
    EXPECT_EQ(render.GetStyle(2, S().fog, 2), S().fog);
    EXPECT_EQ(render.GetStyle(1, S().ambientLight, 2), S().ambientLight);
}

TEST(TerrainStyles, PlugsDrawEveryLayerAndTilesNothingUnderFog) {
    Testing::Bytes record;
    // One triangle with the points (0, 0), (1, 1) and (2, 0) at height 1, then two layers, 0 and
    // 1.
    record.U32(1);
    for (int i = 0; i < 3; ++i) {
        record.F32(float(i)).F32(float(i % 2)).F32(1).F32(0).F32(1).F32(0);
    }
    record.U32(2).U32(0).U32(1);
    MemoryReader reader(record.data);
    TerrainPlug plug;
    ASSERT_TRUE(plug.Read(reader, 2));
    // Reflection has no solid pass, so only the two layers count; ambient light adds the solid
    // pass for three.
    EXPECT_EQ(plug.GetNumPasses(S().reflection, 2), 2);
    EXPECT_EQ(plug.GetNumPasses(S().ambientLight, 2), 3);
    EXPECT_EQ(plug.GetPassLayer(0, S().ambientLight, 2), -1);
    EXPECT_EQ(plug.GetPassLayer(2, S().ambientLight, 2), 3);
    EXPECT_EQ(plug.GetStyle(0, S().fog, 2), S().fog);
    EXPECT_EQ(plug.GetStyle(1, S().fog, 2), S().none);
    EXPECT_EQ(plug.GetStyle(0, S().directionalDiffuse, 2), S().directionalShadowFilter);
    // Without a solid pass, pass 0 is already a layer and keeps the scene's style.
    EXPECT_EQ(plug.GetStyle(0, S().reflection, 2), S().reflection);

    TerrainTile tile;
    EXPECT_EQ(tile.GetNumPasses(S().ambientLight, 2), 1);
    EXPECT_EQ(tile.GetStyle(0, S().fog, 2), S().none);
    EXPECT_EQ(tile.GetStyle(1, S().fog, 2), S().none);
    // A tile's pass 0 draws depth, while pass 1 gets the scene's style back unchanged.
    EXPECT_EQ(tile.GetStyle(0, S().ambientLight, 2), S().depth);
    EXPECT_EQ(tile.GetStyle(1, S().pointDiffuse, 2), S().pointDiffuse);
}

} // namespace
} // namespace GAME
