// The run-time terrain read from a hand-laid kind-2 chunk: layer bits, cut vertices, plugs, and
// the failures of damaged chunks.
#include "Engine/Terrain/TerrainBlock.h"
#include "Engine/Terrain/TerrainPlug.h"
#include "Engine/Terrain/TerrainRT.h"
#include "Engine/Terrain/TerrainTile.h"
#include "Tests/Engine/Terrain/TerrainFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Utility/Bytes/BinaryWriter.h"
#include "Utility/Bytes/MemoryReader.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

using Testing::Bytes;

/// One plug triangle in stored order (x, z, height, normal): the position of (1, 2, 3) is
/// (1, 3, 2).
Bytes& PlugTriangle(Bytes& b) {
    // Each row is x, z and height, and the loop adds an upward normal, so a triangle takes 3 x 24
    // = 72 bytes. The damage cases below rely on that size to find where the plugs start.
    const float points[3][3] = {{1, 2, 3}, {1, 3, 3}, {2, 3, 3}};
    for (const auto& p : points) {
        b.F32(p[0]).F32(p[1]).F32(p[2]).F32(0).F32(1).F32(0);
    }
    return b;
}

/// 3 x 3 vertices, two layers (grass, then one whose record is missing) and one plug.
/// Vertex (1, 0) is cut; grass shows everywhere, the second layer at vertex (0, 1).
Bytes RunTimeChunk() {
    Bytes b;
    // The header is eight words, 32 bytes: the second is the layer count, the third and fourth are
    // the vertices along the two sides. The damage cases patch the sides at byte offsets 8 and 12,
    // so a field put in ahead of them would shift those cases.
    b.U32(1).U32(2).U32(3).U32(3);
    for (int i = 0; i < 4; ++i) {
        b.U32(0);
    }
    for (int i = 0; i < 9; ++i) {
        b.F32(static_cast<float>(i % 3)); // height = x
    }
    for (int z = 0; z < 3; ++z) {
        for (int x = 0; x < 3; ++x) {
            // Bit 0 says that the vertex stands, so a cut vertex has it clear; layer n is bit n +
            // 1. Vertex (0, 1) ends up as 0b111, the cut vertex (1, 0) as 0b010 and the others as
            // 0b011.
            uint8_t bits = 0b010;
            if (!(x == 1 && z == 0)) {
                bits |= 1;
            }
            if (x == 0 && z == 1) {
                bits |= 0b100;
            }
            b.U8(bits);
        }
    }
    // The first layer is stored as a name alone and reads as alpha 255. The second adds one byte
    // for each of the 2 x 2 cells; cell (1, 1) is the last of them, hence the 40 expected below.
    b.Str(Testing::kGrassType);
    b.Str(Testing::kMissingType).Raw({10, 20, 30, 40});
    b.U32(1).U32(1);
    PlugTriangle(b);
    b.U32(2).U32(0).U32(7); // layer 7 does not exist
    return b;
}

class RunTimeTerrain : public Testing::TerrainRecords {};

TEST_F(RunTimeTerrain, ReadsHeightsBitsLayersAndPlugs) {
    // The capture has to be in place before Load to catch the message about the missing record.
    // The load still succeeds and keeps layer 1 with a null type, so the layer numbers do not
    // shift.
    Testing::LogCapture log;
    TerrainRT terrain(nullptr);
    Bytes chunk = RunTimeChunk();
    MemoryReader reader(chunk.data);
    ASSERT_TRUE(terrain.Load(reader, 14));
    EXPECT_TRUE(log.Contains("Failed to load terrain type records\\terrain\\missing.dbr."));
    EXPECT_TRUE(reader.AtEnd());
    ASSERT_EQ(terrain.GetNumLayers(), 2u);
    EXPECT_NE(terrain.GetLayerType(0), nullptr);
    EXPECT_EQ(terrain.GetLayerType(1), nullptr);
    EXPECT_EQ(terrain.GetLayerBitBytes(), 1u);
    EXPECT_EQ(terrain.GetLayerAlpha(0, 1, 1), 255);
    EXPECT_EQ(terrain.GetLayerAlpha(1, 1, 1), 40);
    EXPECT_EQ(terrain.GetLayerAlphaInterpolated(0, 0.7f, 0.2f), 255);
    EXPECT_TRUE(terrain.IsVertexCut(1, 0));
    EXPECT_FALSE(terrain.IsVertexCut(0, 0));
    EXPECT_FALSE(terrain.IsVertexCut(-1, 0));
    EXPECT_FALSE(terrain.IsVertexCut(3, 0));
    EXPECT_TRUE(terrain.HasLayerBit(0, 1, 1));
    EXPECT_FALSE(terrain.HasLayerBit(1, 1, 1));
    std::vector<uint32_t> layers;
    terrain.GetLayersInArea(layers, TerrainArea{0.5f, 0.5f, 0.5f, 0.5f});
    EXPECT_EQ(layers, (std::vector<uint32_t>{0, 1}));
    // The vector still holds {0, 1} here, so the call has to replace its contents, not append.
    // This area lies inside cell (1, 1), none of whose corners has the second layer's bit.
    terrain.GetLayersInArea(layers, TerrainArea{1.5f, 1.5f, 0.2f, 0.2f});
    EXPECT_EQ(layers, (std::vector<uint32_t>{0}));

    ASSERT_EQ(terrain.GetPlugCount(), 1u);
    const TerrainPlug& plug = *terrain.GetPlugs().front();
    // The record lists layers 0 and 7; the terrain has two layers, so 7 is dropped without failing
    // the load.
    EXPECT_EQ(plug.GetLayers(), (std::vector<uint32_t>{0}));
    // Stored (1, 2, 3) stands at (1, 3, 2): the box spans x 1..2, height 3, z 2..3.
    EXPECT_EQ(plug.GetBox().center, (Vec3{1.5f, 3.0f, 2.5f}));
    EXPECT_EQ(plug.GetBox().half, (Vec3{0.5f, 0.0f, 0.5f}));
    // The plug sits in the tree and answers the ray before the ground below it.
    RayHit hit;
    // In x and z the triangle covers z from x + 1 up to 3. At x 1.2 that is 2.2..3, so a ray at z
    // 2.9 passes through it and falls from y 10 to height 3, a distance of 7.
    TerrainObject* object = terrain.RayCast(Ray{{1.2f, 10.0f, 2.9f}, {0, -1, 0}}, hit, 0);
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(object->IsA<TerrainPlug>());
    EXPECT_FLOAT_EQ(hit.distance, 7.0f);
    EXPECT_EQ(hit.detail, static_cast<uint32_t>(kNoSurface));
}

TEST_F(RunTimeTerrain, ACutCornerStopsRaysButContactsNeedOnlyTheFirstCorner) {
    TerrainRT terrain(nullptr);
    Bytes chunk = RunTimeChunk();
    MemoryReader reader(chunk.data);
    ASSERT_TRUE(terrain.Load(reader, 14));
    // Cell (0, 0) has the cut corner (1, 0): no ray hit, yet contacts (its first corner stands).
    float best = kNoHit;
    int32_t x = -1;
    int32_t z = -1;
    terrain.RayCastCells(Ray{{0.5f, 5.0f, 0.5f}, {0, -1, 0}}, 0, 0, 1, 1, best, x, z);
    EXPECT_EQ(best, kNoHit);
    // The miss left best at kNoHit, so it needs no reset. Height equals x, so the ray from y 5
    // meets cell (0, 1) at 0.5, after 4.5 units. The last cell bounds are inclusive, otherwise row
    // 1 would not be searched.
    terrain.RayCastCells(Ray{{0.5f, 5.0f, 1.5f}, {0, -1, 0}}, 0, 0, 1, 1, best, x, z);
    EXPECT_FLOAT_EQ(best, 4.5f);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(z, 1);
    OrientedBox box;
    // The ground under the box's centre is at 0.5 as well, so the box straddles the surface and
    // must give contacts if the cell is clipped at all.
    box.center = {0.5f, 0.5f, 0.5f};
    box.half = {0.3f, 0.3f, 0.3f};
    std::array<Contact, 16> contacts{};
    EXPECT_GT(terrain.ClipCells(box, 0, 0, 0, 0, contacts.data(), 16), 0);
    // Cell (1, 0)'s first corner is the cut vertex: no contacts there.
    box.center = {1.5f, 1.5f, 0.5f};
    // The ground's height at x 1.5 would be 1.5, right through the box, so the zero comes from the
    // cut corner and not from a box that misses.
    EXPECT_EQ(terrain.ClipCells(box, 1, 0, 1, 0, contacts.data(), 16), 0);
}

TEST_F(RunTimeTerrain, LayerBitsTakeOneByteForEveryEightLayersAfterTheCutBit) {
    // 15 layers: 2 bytes a vertex; layer 6 is bit 7 of byte 0, layer 7 bit 0 of byte 1.
    for (auto [layers, bytes] : {std::pair{15u, 2u}, std::pair{16u, 3u}}) {
        Bytes b;
        b.U32(1).U32(layers).U32(2).U32(2);
        for (int i = 0; i < 4; ++i) {
            b.U32(0);
        }
        for (int i = 0; i < 4; ++i) {
            b.F32(0);
        }
        for (int v = 0; v < 4; ++v) {
            std::vector<uint8_t> bits(bytes, 0);
            // All vertices stand (bit 0). Vertex 0 adds bit 7 for layer 6 and vertex 1 uses the
            // next byte for layer 7, so a bit read from the wrong byte or vertex shows up in the
            // checks below.
            bits[0] = v == 0 ? 0x81 : 0x01;
            bits[1] = v == 1 ? 0x01 : 0x00;
            b.Raw(bits);
        }
        for (uint32_t i = 0; i < layers; ++i) {
            b.Str(Testing::kGrassType);
            if (i > 0) {
                // Two by two vertices make one cell, so a mask is a single byte. It holds the
                // layer's own number, which lets the alpha of layer 7 prove that the masks were
                // read in step with the names.
                b.U8(static_cast<uint8_t>(i));
            }
        }
        b.U32(0);
        TerrainRT terrain(nullptr);
        MemoryReader reader(b.data);
        ASSERT_TRUE(terrain.Load(reader, 14)) << layers;
        EXPECT_EQ(terrain.GetLayerBitBytes(), bytes);
        EXPECT_TRUE(terrain.HasLayerBit(0, 0, 6));
        EXPECT_FALSE(terrain.HasLayerBit(0, 0, 7));
        EXPECT_TRUE(terrain.HasLayerBit(1, 0, 7));
        EXPECT_FALSE(terrain.HasLayerBit(1, 0, 6));
        EXPECT_EQ(terrain.GetLayerAlpha(7, 0, 0), 7);
    }
}

TEST_F(RunTimeTerrain, DamagedChunksFailTheirLoad) {
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
    };
    const Bytes good = RunTimeChunk();
    // Counted back from the end: plug count, triangle count, one triangle of 72 bytes, layer count
    // and two layer numbers. The plug count is therefore at plugStart and the triangle count four
    // bytes on.
    const size_t plugStart = good.Size() - (4 + 4 + 72 + 4 + 8);
    const Case cases[] = {
        {"header cut short", [](Bytes& b) { b.data.resize(20); }},
        {"sides of four cells less one", [](Bytes& b) { b.data[8] = 4; }},
        {"one vertex along z", [](Bytes& b) { b.data[12] = 1; }},
        {"heights cut short", [](Bytes& b) { b.data.resize(32 + 20); }},
        {"a mask cut short", [plugStart](Bytes& b) { b.data.resize(plugStart - 2); }},
        {"plug count past the data", [plugStart](Bytes& b) { b.data[plugStart] = 9; }},
        {"plug triangle count past the data", [plugStart](Bytes& b) { b.data[plugStart + 4] = 200; }},
        {"plug layers cut short", [](Bytes& b) { b.data.resize(b.data.size() - 3); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case damages a fresh copy, so the damage does not add up from one case to the next.
        Bytes bytes = good;
        c.damage(bytes);
        TerrainRT terrain(nullptr);
        MemoryReader reader(bytes.data);
        EXPECT_FALSE(terrain.Load(reader, 14));
        // A failed load must leave neither plugs nor a space behind, even when the failure comes
        // as late as the last plug's layers.
        EXPECT_EQ(terrain.GetPlugCount(), 0u);
        EXPECT_EQ(terrain.GetSpace(), nullptr);
    }
}

TEST_F(RunTimeTerrain, TilesNearTheBorderDoNotCut) {
    Bytes b;
    b.U32(1).U32(0).U32(17).U32(17);
    for (int i = 0; i < 4; ++i) {
        b.U32(0);
    }
    for (int i = 0; i < 17 * 17; ++i) {
        b.F32(0);
    }
    // With no layers there are no bit bytes, names or masks, so the plug count follows the heights
    // directly.
    b.U32(0);
    TerrainRT terrain(nullptr);
    MemoryReader reader(b.data);
    ASSERT_TRUE(terrain.Load(reader, 14));
    // With no layer bits stored no vertex is cut.
    EXPECT_FALSE(terrain.IsVertexCut(5, 5));
    // A tile without a mesh is a point at its placement's origin; x = 2.0 is on the margin.
    for (auto [x, touches] :
         {std::pair{2.0f, true}, std::pair{2.01f, false}, std::pair{13.99f, false}, std::pair{14.0f, true}}) {
        // The ground spans 0..16 and the margin of 2 counts as border at both ends: 2.0 and 14.0
        // touch it, 2.01 and 13.99 do not. A touching tile is still listed in the space, only not
        // attached.
        std::unique_ptr<TerrainTile> tile = terrain.AddTile(Coords::FromTranslation({x, 0, 8}), nullptr);
        EXPECT_EQ(terrain.TouchesBorder(*tile), touches) << x;
        EXPECT_EQ(tile->IsAttached(), !touches) << x;
        EXPECT_NE(tile->GetSpaceNode(), nullptr);
        terrain.MoveTile(*tile, Coords::FromTranslation({8, 0, 8}));
        EXPECT_TRUE(tile->IsAttached());
        // RemoveTile takes the owning pointer by reference and leaves it null.
        terrain.RemoveTile(tile);
        EXPECT_EQ(tile, nullptr);
    }
    std::vector<TerrainObject*> all;
    terrain.CollectAllObjects(all);
    EXPECT_EQ(all.size(), 4u); // the blocks alone
}

TEST(TerrainPlugRecord, AnEmptyPlugWritesEightBytesAndOutlinesSkipSharedEdges) {
    Bytes empty;
    empty.U32(0).U32(0);
    MemoryReader reader(empty.data);
    TerrainPlug plug;
    ASSERT_TRUE(plug.Read(reader, 4));
    plug.CreateGraphics();
    // With no points to enclose, the box falls back to 0..0.2 on each axis.
    EXPECT_EQ(plug.GetBox().center, (Vec3{0.1f, 0.1f, 0.1f}));
    EXPECT_EQ(plug.GetBox().half, (Vec3{0.1f, 0.1f, 0.1f}));
    BinaryWriter writer(16);
    plug.Write(writer);
    EXPECT_EQ(std::vector<uint8_t>(writer.GetData(), writer.GetData() + writer.GetSize()), empty.data);

    auto point = [](float x, float z) { return OutlinePoint{x, z, 0, 0, 1, 0}; };
    TerrainPlug square;
    square.AddTriangle({point(0, 0), point(0, 1), point(1, 1)});
    square.AddTriangle({point(1, 1), point(1, 0), point(0, 0)});
    // The triangles share the diagonal between (0, 0) and (1, 1), walked in opposite directions.
    // It has to be matched either way round and dropped from both: 6 edges - 2 = 4.
    square.ComputeOutline();
    EXPECT_EQ(square.GetOutline().size(), 4u);
    TerrainPlug single;
    single.AddTriangle({point(0, 0), point(0, 1), point(1, 1)});
    single.ComputeOutline();
    ASSERT_EQ(single.GetOutline().size(), 3u);
    // A lone triangle keeps its edges in the order and direction of its points.
    EXPECT_EQ(single.GetOutline()[0].first, point(0, 0));
    EXPECT_EQ(single.GetOutline()[0].second, point(0, 1));
}

} // namespace
} // namespace GAME
