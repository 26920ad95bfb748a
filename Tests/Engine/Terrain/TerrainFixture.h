// Terrain chunks laid out by hand, and the record database their layers name.
#pragma once

#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Records/TableDepot.h"
#include "Tests/Support/ArzFixture.h"
#include "Tests/Support/ByteBuilder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace GAME::Testing {

inline constexpr const char* kGrassType = "records\\terrain\\grass.dbr";
inline constexpr const char* kRockType = "records\\terrain\\rock.dbr";
inline constexpr const char* kMissingType = "records\\terrain\\missing.dbr";
/// Four blade variations with only two weights.
inline constexpr const char* kSandType = "records\\terrain\\sand.dbr";

/// The heights of the 5 x 5 test terrain, row z by row, x fastest.
inline const std::vector<float> kHeights5 = {
    0, 0, 1, 2, 4, //
    0, 1, 2, 3, 4, //
    1, 2, 4, 3, 2, //
    2, 2, 3, 2, 1, //
    2, 2, 2, 1, 0, //
};

/// The rock layer's mask over the 4 x 4 cells of the test terrain.
inline const std::vector<uint8_t> kRockMask4 = {
    0, 0,   0,   0, //
    0, 255, 255, 0, //
    0, 255, 255, 0, //
    0, 0,   0,   0, //
};

struct ChunkLayer {
    std::string name;
    std::vector<uint8_t> mask; ///< empty for the first layer
};

/// A kind-0 chunk body: grid, layers, vertex and blend records, and from version 13 the
/// impassable cells.
inline Bytes EditableChunk(int32_t w, int32_t h, const std::vector<float>& heights,
                           const std::vector<ChunkLayer>& layers, const std::vector<int32_t>& impassable) {
    Bytes b;
    b.I32(w).I32(h).U32(static_cast<uint32_t>(layers.size()));
    for (const ChunkLayer& layer : layers) {
        b.Str(layer.name).Raw(layer.mask);
    }
    for (float height : heights) {
        b.F32(height).U32(0);
    }
    for (float height : heights) {
        b.F32(height).F32(0.0f).F32(0.0f);
    }
    for (int32_t cell : impassable) {
        b.I32(cell);
    }
    return b;
}

/// A flat kind-0 chunk of one grass layer, version 13.
inline Bytes FlatChunk(int32_t w, int32_t h) {
    return EditableChunk(w, h, std::vector<float>(size_t(w) * size_t(h), 0.0f), {{kGrassType, {}}},
                         std::vector<int32_t>(size_t(w - 1) * size_t(h - 1), 0));
}

/// The record database of the layer types, installed in the process's object manager.
class TerrainRecords : public ::testing::Test {
protected:
    void SetUp() override {
        ArzBuilder arz;
        arz.Add(kGrassType, RecordBytes()
                                .Entry(2, arz.Str("Class"), {arz.Str("TerrainType")})
                                .Entry(2, arz.Str("surfaceType"), {arz.Str("Grass")})
                                .Entry(0, arz.Str("minimapRed"), {255})
                                .Entry(1, arz.Str("BladeHeight"), {FloatBits(2.0f)})
                                .Entry(0, arz.Str("BladeVariations"), {3})
                                .Entry(0, arz.Str("VariationProbability"), {1, 0, 3}));
        arz.Add(kRockType, RecordBytes()
                               .Entry(2, arz.Str("Class"), {arz.Str("TerrainType")})
                               .Entry(2, arz.Str("surfaceType"), {arz.Str("Stone")}));
        arz.Add(kSandType, RecordBytes()
                               .Entry(2, arz.Str("Class"), {arz.Str("TerrainType")})
                               .Entry(0, arz.Str("BladeVariations"), {4})
                               .Entry(0, arz.Str("VariationProbability"), {5, 5}));
        ASSERT_TRUE(archive_.Load(arz.Build(), false));
        ObjectManager::Instance().GetTableDepot().SetArchive(&archive_);
    }
    void TearDown() override {
        ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
        ObjectManager::DeleteInstance();
    }

    DatabaseArchive archive_;
};

} // namespace GAME::Testing
