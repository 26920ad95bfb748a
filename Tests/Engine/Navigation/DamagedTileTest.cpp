// Path meshes whose tile layers unpack into grids that no baker writes: connections that lead out
// of the layer, that the neighbour does not return, or that end in a cell nobody can stand on,
// and grids that come out shorter than the header says. Detour builds its contours from these
// grids without checking them (one such tile divided by zero); the mesh must refuse them whole.
#include "Engine/Navigation/PathMeshRecast.h"
#include "Engine/Navigation/TileCacheGlue.h"
#include "Tests/Engine/Navigation/NavigationFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Utility/Bytes/BinaryWriter.h"
#include "Utility/Bytes/MemoryReader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace GAME {
namespace {

using Testing::NavigationWorld;

constexpr size_t kHeaderSize = (sizeof(dtTileCacheLayerHeader) + 3) & ~size_t{3};

/// One tile's grids as the baker packed them: heights, areas, then connections, a byte a cell.
struct Grids {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> bytes;
    uint8_t& Area(int x, int y) { return bytes[static_cast<size_t>(width * height + x + y * width)]; }
    uint8_t& Cons(int x, int y) { return bytes[static_cast<size_t>(2 * width * height + x + y * width)]; }
};

class DamagedTile : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world_.Ok());
        MemoryReader reader(NavigationWorld::RecBytes().data(), NavigationWorld::RecBytes().size());
        ASSERT_TRUE(baked_.Read(reader));
        ASSERT_FALSE(baked_.GetLayer(0).tiles.empty());
    }

    /// The baked mesh written again, with the first tile of layer 0 unpacked, changed and packed.
    std::vector<uint8_t> WithFirstTile(const std::function<void(Grids&)>& damage) {
        const CompressedTileRecord& first = baked_.GetLayer(0).tiles.front();
        dtTileCacheLayerHeader header;
        std::memcpy(&header, first.data, sizeof header);
        Grids grids{header.width, header.height, {}};
        grids.bytes.resize(static_cast<size_t>(grids.width * grids.height * 3));
        int unpacked = 0;
        EXPECT_TRUE(dtStatusSucceed(
            compressor_.decompress(first.data + kHeaderSize, first.size - static_cast<int>(kHeaderSize),
                                   grids.bytes.data(), static_cast<int>(grids.bytes.size()), &unpacked)));
        EXPECT_EQ(static_cast<size_t>(unpacked), grids.bytes.size());
        damage(grids);
        std::vector<uint8_t> tile(first.data, first.data + kHeaderSize);
        tile.resize(kHeaderSize + static_cast<size_t>(compressor_.maxCompressedSize(int(grids.bytes.size()))));
        int packed = 0;
        EXPECT_TRUE(dtStatusSucceed(compressor_.compress(grids.bytes.data(), static_cast<int>(grids.bytes.size()),
                                                         tile.data() + kHeaderSize,
                                                         static_cast<int>(tile.size() - kHeaderSize), &packed)));
        tile.resize(kHeaderSize + static_cast<size_t>(packed));

        std::vector<CompressedTileRecord> layer0 = baked_.GetLayer(0).tiles;
        layer0.front().data = tile.data();
        layer0.front().size = static_cast<int32_t>(tile.size());
        BinaryWriter writer(1024);
        PathMeshRecast::WriteData(writer, baked_.GetRegionIds(), baked_.GetBox(),
                                  {&baked_.GetLayer(0).params, &baked_.GetLayer(1).params, &baked_.GetLayer(2).params},
                                  {&layer0, &baked_.GetLayer(1).tiles, &baked_.GetLayer(2).tiles});
        return {writer.GetData(), writer.GetData() + writer.GetSize()};
    }

    /// The baked mesh written again with layer 0's tile-cache parameters changed.
    std::vector<uint8_t> WithLayer0Params(const std::function<void(dtTileCacheParams&)>& change) {
        dtTileCacheParams params = baked_.GetLayer(0).params;
        change(params);
        BinaryWriter writer(1024);
        PathMeshRecast::WriteData(writer, baked_.GetRegionIds(), baked_.GetBox(),
                                  {&params, &baked_.GetLayer(1).params, &baked_.GetLayer(2).params},
                                  {&baked_.GetLayer(0).tiles, &baked_.GetLayer(1).tiles, &baked_.GetLayer(2).tiles});
        return {writer.GetData(), writer.GetData() + writer.GetSize()};
    }

    static bool Reads(const std::vector<uint8_t>& bytes, PathMeshRecast& mesh) {
        MemoryReader reader(bytes.data(), bytes.size());
        return mesh.Read(reader);
    }

    NavigationWorld world_;
    PathMeshRecast baked_;
    OVCompressor compressor_;
};

TEST_F(DamagedTile, AnUntouchedTileWrittenAgainStillReads) {
    PathMeshRecast mesh;
    EXPECT_TRUE(Reads(WithFirstTile([](Grids&) {}), mesh));
    EXPECT_TRUE(mesh.IsLoaded());
}

TEST_F(DamagedTile, GridsThatNoBakerWritesFailTheWholeMesh) {
    struct Case {
        const char* what;
        std::function<void(Grids&)> damage;
    };
    // Directions as the tile cache numbers them: 0 is -x, 1 is +y, 2 is +x, 3 is -y.
    const Case cases[] = {
        {"every cell connected four ways, out over the borders too",
         [](Grids& g) {
             for (int y = 0; y < g.height; ++y) {
                 for (int x = 0; x < g.width; ++x) {
                     g.Area(x, y) = DT_TILECACHE_WALKABLE_AREA;
                     g.Cons(x, y) = 0x0f;
                 }
             }
         }},
        {"one corner cell connected out of the layer",
         [](Grids& g) {
             g.Area(0, 0) = DT_TILECACHE_WALKABLE_AREA;
             g.Cons(0, 0) |= 1u << 3;
         }},
        {"a connection the neighbour does not return",
         [](Grids& g) {
             g.Area(5, 5) = DT_TILECACHE_WALKABLE_AREA;
             g.Area(6, 5) = DT_TILECACHE_WALKABLE_AREA;
             g.Cons(5, 5) |= 1u << 2;
             g.Cons(6, 5) &= static_cast<uint8_t>(~(1u << 0));
         }},
        {"a connection into a cell nobody can stand on",
         [](Grids& g) {
             g.Area(5, 5) = DT_TILECACHE_WALKABLE_AREA;
             g.Cons(5, 5) |= 1u << 2;
             g.Cons(6, 5) |= 1u << 0;
             g.Area(6, 5) = DT_TILECACHE_NULL_AREA;
         }},
        {"grids shorter than the header says", [](Grids& g) { g.bytes.resize(g.bytes.size() / 2); }},
    };
    for (const Case& c : cases) {
        PathMeshRecast mesh;
        EXPECT_FALSE(Reads(WithFirstTile(c.damage), mesh)) << c.what;
        EXPECT_FALSE(mesh.IsLoaded()) << c.what;
    }
}

// Detour sizes its caches from these numbers before it checks them against what its 32-bit
// references can address: a file asking for two thousand million obstacles asked for gigabytes.
TEST_F(DamagedTile, CacheSizesBeyondWhatTheReferencesAddressAreRefusedBeforeAnythingIsMade) {
    const int32_t tiles = baked_.GetLayer(0).params.maxTiles;
    const int32_t obstacles = baked_.GetLayer(0).params.maxObstacles;
    struct Case {
        int32_t maxTiles;
        int32_t maxObstacles;
        bool reads;
    };
    // 1000 polygons a tile take ten bits of a reference and the salt ten more: 4096 tiles.
    const Case cases[] = {{4096, obstacles, true}, {4097, obstacles, false}, {0x7fffffff, obstacles, false},
                          {tiles, 65536, true},    {tiles, 65537, false},    {tiles, 0x7fffffff, false}};
    for (const Case& c : cases) {
        PathMeshRecast mesh;
        const auto sizes = [&c](dtTileCacheParams& p) {
            p.maxTiles = c.maxTiles;
            p.maxObstacles = c.maxObstacles;
        };
        EXPECT_EQ(Reads(WithLayer0Params(sizes), mesh), c.reads)
            << c.maxTiles << " tiles, " << c.maxObstacles << " obstacles";
    }
}

TEST_F(DamagedTile, ALayerOfNegativeWidthIsWrittenAsItIsWithAnErrorAndRefusedOnReading) {
    Testing::LogCapture log;
    const std::vector<uint8_t> bytes = WithLayer0Params([](dtTileCacheParams& p) { p.width = -4; });
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_NE(log.ErrorLines().find("ERROR"), std::string::npos) << log.ErrorLines();
    EXPECT_EQ(bytes.size(), NavigationWorld::RecBytes().size()) << "the layer is written whole";
    // Tag and version, the record's header, the region count and ids, the box, then the layer's
    // origin, cell size and cell height come before its width.
    const size_t widthAt = 4 + 8 + 4 + 16 * baked_.GetRegionIds().size() + 24 + 5 * 4;
    int32_t width = 0;
    std::memcpy(&width, &bytes[widthAt], sizeof width);
    EXPECT_EQ(width, -4);
    log.Clear();
    PathMeshRecast mesh;
    EXPECT_FALSE(Reads(bytes, mesh));
    EXPECT_FALSE(mesh.IsLoaded());
    EXPECT_TRUE(log.Contains("bad tile-cache parameters")) << log.ErrorLines();
}

} // namespace
} // namespace GAME
