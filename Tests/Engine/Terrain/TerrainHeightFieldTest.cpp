// The editable terrain read from a hand-laid chunk: its layers and coverage, and the height,
// normal and ray queries checked against its triangles worked out by hand.
#include "Engine/Terrain/Terrain.h"
#include "Engine/Terrain/TerrainBlock.h"
#include "Engine/Terrain/TerrainType.h"
#include "Tests/Engine/Terrain/TerrainFixture.h"
#include "Utility/Bytes/BinaryWriter.h"
#include "Utility/Bytes/MemoryReader.h"

#include <gtest/gtest.h>

#include <cmath>

namespace GAME {
namespace {

using Testing::Bytes;
using Testing::ChunkLayer;

class TerrainHeightField : public Testing::TerrainRecords {
protected:
    void TearDown() override {
        // The layers' types go back to the object manager before the records do.
        terrain_.Unload();
        TerrainRecords::TearDown();
    }
    void SetUp() override {
        TerrainRecords::SetUp();
        // Cell (2, 1) impassable; the rock layer's name carries a leading backslash.
        std::vector<int32_t> impassable(16, 0);
        impassable[2 + 1 * 4] = 7;
        chunk_ = Testing::EditableChunk(
            5, 5, Testing::kHeights5,
            {{Testing::kGrassType, {}}, {std::string("\\") + Testing::kRockType, Testing::kRockMask4}}, impassable);
        MemoryReader reader(chunk_.data);
        ASSERT_TRUE(terrain_.Load(reader, 13));
    }

    Bytes chunk_;
    Terrain terrain_{nullptr};
};

void ExpectNear(Vec3 actual, Vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

TEST_F(TerrainHeightField, ReadsGridLayersAndImpassableCells) {
    EXPECT_EQ(terrain_.GetVertexCountX(), 5u);
    EXPECT_EQ(terrain_.GetVertexCountZ(), 5u);
    ASSERT_EQ(terrain_.GetNumLayers(), 2u);
    ASSERT_NE(terrain_.GetLayerType(0), nullptr);
    ASSERT_NE(terrain_.GetLayerType(1), nullptr);
    EXPECT_EQ(terrain_.GetLayerType(0)->GetSurfaceType(), SurfaceType::Grass);
    EXPECT_EQ(terrain_.GetLayerType(1)->GetSurfaceType(), SurfaceType::Stone);
    // The first layer has no stored mask: it covers everything.
    EXPECT_EQ(terrain_.GetLayerAlpha(0, 3, 3), 255);
    EXPECT_EQ(terrain_.GetLayerAlpha(1, 1, 2), 255);
    EXPECT_EQ(terrain_.GetLayerAlpha(1, 3, 0), 0);
    EXPECT_FLOAT_EQ(terrain_.GetVertexHeight(2, 2), 4.0f);
    EXPECT_FLOAT_EQ(terrain_.GetVertexHeight(4, 0), 4.0f);
    EXPECT_TRUE(terrain_.IsImpassable(2, 1));
    EXPECT_FALSE(terrain_.IsImpassable(1, 2));
    // One block of 5 x 5 vertices; its box spans the heights 0 to 4.
    ASSERT_EQ(terrain_.GetBlockCountX(), 1u);
    const TerrainBlock* block = terrain_.GetBlock(0, 0);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->GetVertexCountX(), 5u);
    ExpectNear(block->GetBox().center, {2, 2, 2});
    ExpectNear(block->GetBox().half, {2, 2, 2});
    EXPECT_FALSE(terrain_.IsVertexCut(-1, 0));
    EXPECT_FALSE(terrain_.IsVertexCut(0, 5));
}

TEST_F(TerrainHeightField, HeightIsBilinearOverTheCellAndClampedOutside) {
    // Cell (1, 1): corners 1, 2 (x + 1), 2 (z + 1), 4.
    EXPECT_FLOAT_EQ(terrain_.GetHeight(1.25f, 1.5f), 1.875f);
    EXPECT_FLOAT_EQ(terrain_.GetHeight(2.0f, 2.0f), 4.0f);
    // Outside: the height at the clamped position; on the last row a zero step.
    EXPECT_FLOAT_EQ(terrain_.GetHeight(-3.0f, 10.0f), 2.0f);
    EXPECT_FLOAT_EQ(terrain_.GetHeight(4.0f, 3.5f), 0.5f);
}

TEST_F(TerrainHeightField, VertexNormalsFollowTheNeighboursWithNoSlopeAcrossBorders) {
    const float r6 = std::sqrt(6.0f);
    ExpectNear(terrain_.GetVertexNormal(2, 2), {-1 / r6, 2 / r6, -1 / r6});
    const float r3 = std::sqrt(3.0f);
    ExpectNear(terrain_.GetVertexNormal(1, 1), {-1 / r3, 1 / r3, -1 / r3});
    const float r2 = std::sqrt(2.0f);
    ExpectNear(terrain_.GetVertexNormal(0, 2), {0, 1 / r2, -1 / r2});
    // A position off the grid takes the normal at the clamped position.
    ExpectNear(terrain_.GetNormal(-5.0f, 2.0f), terrain_.GetVertexNormal(0, 2));
    ExpectNear(terrain_.GetNormal(100.0f, -50.0f), terrain_.GetVertexNormal(4, 0));
    // Halfway between two vertices: the normalised sum of their normals.
    ExpectNear(terrain_.GetNormal(1.5f, 1.0f),
               (terrain_.GetVertexNormal(1, 1) + terrain_.GetVertexNormal(2, 1)).Normalized());
    // Layer opacity off the grid is clamped too.
    EXPECT_EQ(terrain_.GetLayerAlphaInterpolated(1, 50.0f, 1.5f), 0);
    EXPECT_EQ(terrain_.GetLayerAlphaInterpolated(1, 1.5f, 1.0f), 255);
    EXPECT_EQ(terrain_.GetLayerAlphaInterpolated(1, 0.5f, 1.0f), 127);
}

TEST_F(TerrainHeightField, RaysHitTheCellTrianglesNotTheBilinearSurface) {
    struct Case {
        float x;
        float z;
        float height; ///< on the triangle, worked out from its corners
        SurfaceType surface;
    };
    // (1.25, 1.5) lies in the first triangle of cell (1, 1): (1, 1, 1), (1, 2, 2), (2, 4, 2).
    // (1.75, 1.25) lies in its second: (2, 4, 2), (2, 2, 1), (1, 1, 1). Rock covers cell (1, 1);
    // cell (0, 3) has only grass: first triangle (0, 2, 3), (0, 2, 4), (1, 2, 4).
    const Case cases[] = {
        {1.25f, 1.5f, 2.0f, SurfaceType::Stone},
        {1.75f, 1.25f, 2.25f, SurfaceType::Stone},
        {0.25f, 3.5f, 2.0f, SurfaceType::Grass},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.z);
        RayHit hit;
        TerrainObject* object = terrain_.RayCast(Ray{{c.x, 10.0f, c.z}, {0, -1, 0}}, hit, 0);
        ASSERT_NE(object, nullptr);
        EXPECT_TRUE(object->IsA<TerrainBlock>());
        EXPECT_NEAR(hit.distance, 10.0f - c.height, 1e-5f);
        ExpectNear(hit.point, {c.x, c.height, c.z});
        EXPECT_EQ(hit.detail, static_cast<uint32_t>(c.surface));
    }
    // A slanted ray from (1.2, 4, 1.5) along (0.1, -1, 0) over the first triangle of cell (1, 1),
    // whose height at x = 1 + u, z = 1.5 is 1.5 + 2u: 4 - t = 1.5 + 2(0.2 + 0.1t) gives t = 1.75.
    RayHit slanted;
    ASSERT_NE(terrain_.RayCast(Ray{{1.2f, 4.0f, 1.5f}, {0.1f, -1, 0}}, slanted, 0), nullptr);
    EXPECT_NEAR(slanted.distance, 1.75f, 1e-5f);
    ExpectNear(slanted.point, {1.375f, 2.25f, 1.5f});
    // Parallel to flat ground above it, or pointing away, nothing is hit.
    RayHit miss;
    EXPECT_EQ(terrain_.RayCast(Ray{{0, 10, 0}, {0, 1, 0}}, miss, 0), nullptr);
    EXPECT_EQ(miss.distance, kNoHit);
    EXPECT_EQ(miss.detail, static_cast<uint32_t>(kNoSurface));
    float best = kNoHit;
    int32_t bx = -1;
    int32_t bz = -1;
    terrain_.RayCastCells(Ray{{0, 10, 0.5f}, {1, 0, 0}}, 0, 0, 3, 3, best, bx, bz);
    EXPECT_EQ(best, kNoHit);
}

TEST_F(TerrainHeightField, CellContactsCarryTheGroundNormalAndNoOwner) {
    // A box sunk 0.25 into cell (0, 3), whose four corners all lie at height 2; cell (1, 3)
    // lies beyond the box.
    OrientedBox box;
    box.center = {0.5f, 2.25f, 3.5f};
    box.half = {0.25f, 0.5f, 0.25f};
    std::array<Contact, 16> contacts{};
    const int n = terrain_.ClipCells(box, 0, 3, 1, 3, contacts.data(), 16);
    ASSERT_GT(n, 0);
    for (int i = 0; i < n; ++i) {
        EXPECT_NEAR(contacts[size_t(i)].point.y, 2.0f, 1e-5f);
        ExpectNear(contacts[size_t(i)].normal, {0, 1, 0});
        EXPECT_NEAR(contacts[size_t(i)].depth, 0.25f, 1e-5f);
        EXPECT_EQ(contacts[size_t(i)].owner, nullptr);
    }
    EXPECT_EQ(terrain_.ClipCells(box, 0, 3, 1, 3, contacts.data(), 0), 0);
    EXPECT_EQ(terrain_.ClipCells(box, 0, 3, 1, 3, contacts.data(), 1), 1);
}

TEST_F(TerrainHeightField, WritesTheChunkItRead) {
    BinaryWriter writer(256);
    terrain_.Write(writer);
    ASSERT_FALSE(writer.Failed());
    // Only the rock layer's name differs: the leading backslash was dropped on reading.
    const Bytes expected = Testing::EditableChunk(
        5, 5, Testing::kHeights5, {{Testing::kGrassType, {}}, {Testing::kRockType, Testing::kRockMask4}}, [] {
            std::vector<int32_t> cells(16, 0);
            cells[2 + 1 * 4] = 1;
            return cells;
        }());
    EXPECT_EQ(std::vector<uint8_t>(writer.GetData(), writer.GetData() + writer.GetSize()), expected.data);
}

TEST_F(TerrainHeightField, DamagedChunksFailTheirLoad) {
    struct Case {
        const char* what;
        Bytes bytes;
        int version;
    };
    auto heights = [](int32_t w, int32_t h) { return std::vector<float>(size_t(w) * size_t(h), 0.0f); };
    std::vector<Case> cases;
    cases.push_back({"three cells along x", Testing::FlatChunk(4, 5), 13});
    cases.push_back({"one vertex along x", Testing::FlatChunk(1, 5), 13});
    cases.push_back({"no vertices", Bytes().I32(0).I32(0).U32(0), 13});
    cases.push_back({"the most negative side", Bytes().I32(INT32_MIN + 1).I32(5).U32(0), 13});
    cases.push_back({"sides larger than the data", Bytes().I32(65537).I32(65537).U32(0), 13});
    cases.push_back({"a layer count past the data", Bytes().I32(5).I32(5).U32(1000000), 13});
    {
        Bytes cut = Testing::FlatChunk(5, 5);
        cut.data.resize(cut.data.size() - 10);
        cases.push_back({"impassable block cut short", cut, 13});
    }
    {
        Bytes cut = Testing::EditableChunk(5, 5, heights(5, 5), {{Testing::kGrassType, {}}}, {});
        cut.data.resize(cut.data.size() - 1);
        cases.push_back({"blend records cut short", cut, 12});
    }
    {
        Bytes shortMask;
        shortMask.I32(5).I32(5).U32(2).Str(Testing::kGrassType).Str(Testing::kRockType).Raw({1, 2, 3});
        cases.push_back({"mask cut short", shortMask, 13});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Terrain terrain(nullptr);
        MemoryReader reader(c.bytes.data);
        EXPECT_FALSE(terrain.Load(reader, c.version));
        EXPECT_EQ(terrain.GetNumLayers(), 0u);
        EXPECT_EQ(terrain.GetSpace(), nullptr);
    }
    // The smallest grids load: one cell, and 3 x 5 (sides of 2 and 4 cells). Before version 13
    // there is no impassable block.
    for (auto [w, h] : {std::pair{2, 2}, std::pair{3, 5}}) {
        Terrain terrain(nullptr);
        Bytes ok = Testing::EditableChunk(w, h, heights(w, h), {{Testing::kGrassType, {}}}, {});
        MemoryReader reader(ok.data);
        EXPECT_TRUE(terrain.Load(reader, 12)) << w << " x " << h;
    }
}

TEST_F(TerrainHeightField, BlocksSpanNineCellsAndTheRootCoversAPowerOfTwoOfThem) {
    struct Case {
        int32_t w;
        int32_t h;
        uint32_t blocksX;
        uint32_t blocksZ;
        uint32_t lastX; ///< vertices of the last block column
        float rootCentre;
        float rootHalf;
    };
    const Case cases[] = {
        {9, 9, 1, 1, 9, 4.5f, 1.09f * 4.5f},    {17, 17, 2, 2, 8, 9.0f, 1.09f * 9.0f},
        {33, 9, 4, 1, 6, 18.0f, 1.09f * 18.0f}, {65, 5, 8, 1, 2, 36.0f, 1.09f * 36.0f},
        {129, 65, 15, 8, 3, 72.0f, 78.48f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        Terrain terrain(nullptr);
        Bytes chunk = Testing::FlatChunk(c.w, c.h);
        MemoryReader reader(chunk.data);
        ASSERT_TRUE(terrain.Load(reader, 13));
        EXPECT_EQ(terrain.GetBlockCountX(), c.blocksX);
        EXPECT_EQ(terrain.GetBlockCountZ(), c.blocksZ);
        EXPECT_EQ(terrain.GetBlock(c.blocksX - 1, 0)->GetVertexCountX(), c.lastX);
        EXPECT_EQ(terrain.GetBlock(0, 0)->GetVertexCountX(), std::min<uint32_t>(10, uint32_t(c.w)));
        const SpaceNode<TerrainObject>* root = terrain.GetSpace()->GetRoot();
        EXPECT_FLOAT_EQ(root->GetCentre().x, c.rootCentre);
        EXPECT_FLOAT_EQ(root->GetCentre().z, c.rootCentre);
        EXPECT_NEAR(root->GetHalfExtents().x, c.rootHalf, 1e-4f);
        std::vector<TerrainObject*> all;
        terrain.CollectAllObjects(all);
        EXPECT_EQ(all.size(), size_t(c.blocksX) * c.blocksZ);
    }
    Terrain empty(nullptr);
    EXPECT_FLOAT_EQ(empty.GetBounds().center.y, 12.0f);
    EXPECT_FLOAT_EQ(empty.GetBounds().half.y, 12.0f);
    RayHit hit;
    EXPECT_EQ(empty.RayCast(Ray{{0, 1, 0}, {0, -1, 0}}, hit, 0), nullptr);
    EXPECT_EQ(hit.detail, static_cast<uint32_t>(kNoSurface));
}

TEST_F(TerrainHeightField, ARayHitsWhatTestingEveryCellFinds) {
    // Hills over 33 x 33 vertices, sixteen blocks; each ray's hit against the nearest of every
    // cell's triangles, tested one by one over the whole grid.
    std::vector<float> heights;
    for (int z = 0; z < 33; ++z) {
        for (int x = 0; x < 33; ++x) {
            heights.push_back(3.0f * std::sin(0.4f * float(x)) * std::cos(0.3f * float(z)) + 0.1f * float(x));
        }
    }
    Bytes chunk =
        Testing::EditableChunk(33, 33, heights, {{Testing::kGrassType, {}}}, std::vector<int32_t>(32 * 32, 0));
    MemoryReader reader(chunk.data);
    Terrain hills(nullptr);
    ASSERT_TRUE(hills.Load(reader, 13));
    std::vector<Ray> rays;
    // Straight down onto cell middles, edges, corners and the blocks' shared rows, and a hair to
    // either side of an edge; straight up from below.
    for (float x : {0.0f, 0.5f, 4.0f, 8.9f, 9.0f, 13.25f, 18.0f, 27.0f, 31.999f, 32.0f, 5.99999f, 6.00001f}) {
        for (float z : {0.0f, 1.0f, 9.0f, 12.5f, 26.75f, 32.0f, 20.99999f, 21.00001f}) {
            rays.push_back({{x, 20.0f, z}, {0, -1, 0}});
            rays.push_back({{x, -20.0f, z}, {0, 1, 0}});
        }
    }
    // Slanted, grazing and along the ground, from above, beside and below the hills.
    const Vec3 origins[] = {{-5, 8, -5}, {16, 10, 16}, {40, 2, 7}, {3, -10, 30}, {16.5f, 1.0f, 0.5f}};
    const Vec3 directions[] = {{1, -0.3f, 1},  {1, -1, 0.2f},      {-1, 0, 0},     {0, 0, 1},
                               {0.05f, -1, 0}, {-1, -0.02f, 0.3f}, {0.2f, 1, 0.1f}};
    for (Vec3 origin : origins) {
        for (Vec3 direction : directions) {
            rays.push_back({origin, direction.Normalized()});
        }
    }
    int hits = 0;
    for (const Ray& ray : rays) {
        SCOPED_TRACE(testing::Message() << ray.origin.x << ", " << ray.origin.y << ", " << ray.origin.z << " along "
                                        << ray.direction.x << ", " << ray.direction.y << ", " << ray.direction.z);
        float every = kNoHit;
        int32_t x = -1;
        int32_t z = -1;
        hills.RayCastCells(ray, 0, 0, 31, 31, every, x, z);
        RayHit hit;
        const TerrainObject* object = hills.RayCast(ray, hit, 0);
        EXPECT_EQ(hit.distance, every);
        EXPECT_EQ(object != nullptr, every < kNoHit);
        hits += every < kNoHit ? 1 : 0;
    }
    EXPECT_GT(hits, 60);
    hills.Unload();
}

/// A 9 x 9 terrain (8 x 8 cells) of grass with a rock layer of the given mask.
class LayerCoverageTest : public Testing::TerrainRecords {
protected:
    void TearDown() override {
        // The layers' types go back to the object manager before the records do.
        terrain_.Unload();
        TerrainRecords::TearDown();
    }
    void Load(const std::vector<uint8_t>& rock) {
        chunk_ = Testing::EditableChunk(9, 9, std::vector<float>(81, 0.0f),
                                        {{Testing::kGrassType, {}}, {Testing::kRockType, rock}},
                                        std::vector<int32_t>(64, 0));
        MemoryReader reader(chunk_.data);
        ASSERT_TRUE(terrain_.Load(reader, 13));
    }
    std::vector<uint32_t> LayersAround(float x, float z, float half) {
        std::vector<uint32_t> out{99};
        terrain_.GetLayersInArea(out, TerrainArea{x, z, half, half});
        return out;
    }

    Bytes chunk_;
    Terrain terrain_{nullptr};
};

TEST_F(LayerCoverageTest, AnOpaqueUpperLayerHidesTheOneBelow) {
    Load(std::vector<uint8_t>(64, 255));
    for (int32_t z = 0; z < 8; ++z) {
        for (int32_t x = 0; x < 8; ++x) {
            ASSERT_EQ(terrain_.GetLayerCoverage(1, x, z), LayerCoverage::Opaque);
            ASSERT_EQ(terrain_.GetLayerCoverage(0, x, z), LayerCoverage::Hidden);
        }
    }
    EXPECT_EQ(LayersAround(4, 4, 2), (std::vector<uint32_t>{1}));
}

TEST_F(LayerCoverageTest, FaintCellsAreTransparentAndOneWeakNeighbourBlends) {
    std::vector<uint8_t> rock(64, 0);
    rock[4 + 4 * 8] = 5;
    Load(rock);
    EXPECT_EQ(terrain_.GetLayerCoverage(1, 4, 4), LayerCoverage::Transparent);
    EXPECT_EQ(terrain_.GetLayerCoverage(0, 4, 4), LayerCoverage::Opaque);
    EXPECT_EQ(LayersAround(4, 4, 1), (std::vector<uint32_t>{0}));

    std::vector<uint8_t> strong(64, 255);
    strong[5 + 4 * 8] = 249;
    terrain_.Unload();
    Load(strong);
    EXPECT_EQ(terrain_.GetLayerCoverage(1, 4, 4), LayerCoverage::Blended);
    EXPECT_EQ(terrain_.GetLayerCoverage(1, 5, 5), LayerCoverage::Blended);
    EXPECT_EQ(terrain_.GetLayerCoverage(1, 1, 1), LayerCoverage::Opaque);
    EXPECT_EQ(terrain_.GetLayerCoverage(0, 4, 4), LayerCoverage::Opaque);
    EXPECT_EQ(terrain_.GetLayerCoverage(0, 1, 1), LayerCoverage::Hidden);
    EXPECT_EQ(LayersAround(4.5f, 4.5f, 0.5f), (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(LayersAround(1.5f, 1.5f, 0.5f), (std::vector<uint32_t>{1}));
}

TEST_F(LayerCoverageTest, TheRunTimeFormBakesCoverageAndCutsIntoLayerBits) {
    std::vector<uint8_t> rock(64, 255);
    rock[5 + 4 * 8] = 249;
    Load(rock);
    terrain_.SetVertexCut(3, 3, true);
    BinaryWriter writer(4096);
    terrain_.WriteRunTime(writer);
    MemoryReader reader(writer.GetData(), writer.GetSize());
    EXPECT_EQ(reader.ReadUInt32(), 1u);
    EXPECT_EQ(reader.ReadUInt32(), 2u);
    EXPECT_EQ(reader.ReadUInt32(), 9u);
    EXPECT_EQ(reader.ReadUInt32(), 9u);
    reader.Skip(16 + 81 * 4);
    std::vector<uint8_t> bits(81);
    reader.ReadBytes(bits.data(), bits.size());
    // Opaque rock leaves only its own bit (bit 2); blended rock over opaque grass sets both;
    // bit 0 marks a vertex that is not cut. Vertex (8, 8) takes cell (7, 7).
    EXPECT_EQ(bits[1 + 1 * 9], 0b101);
    EXPECT_EQ(bits[4 + 4 * 9], 0b111);
    EXPECT_EQ(bits[3 + 3 * 9], 0b100);
    EXPECT_EQ(bits[8 + 8 * 9], 0b101);
    EXPECT_EQ(reader.ReadString(), Testing::kGrassType);
    EXPECT_EQ(reader.ReadString(), Testing::kRockType);
    reader.Skip(64);
    EXPECT_EQ(reader.ReadUInt32(), 0u); // no plugs
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_TRUE(reader.Ok());
}

} // namespace
} // namespace GAME
