// What the world tests share: entity classes of their own, a record database naming them, an
// engine with a file system over a temporary folder, and hand-assembled MAP and LVL bytes laid
// out field by field from the formats.
#pragma once

#include "Engine/Core/Engine.h"
#include "Engine/Entities/Entity.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/World/WorldCoords.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace GAME::Testing {

/// A placed thing: a box of fixed half extents around its origin, hit by rays on that box. It
/// waits for its region's level rather than being thrown away.
class TestProp : public Entity {
    GAME_DECLARE_CLASS(TestProp)
public:
    bool DiscardIfLevelNotLoaded() const override { return false; }
    void UpdateBounds() override;
    void IntersectRay(const Ray& ray, RayHit& hit, uint32_t flags) const override;
    void PreloadResources(bool withTextures) override { ++preloads; }
    void ReadLevelData(MemoryReader& reader) override;
    void WriteLevelData(BinaryWriter& writer) const override;
    void Update(int elapsedMs) override;

    Vec3 half{0.5f, 0.5f, 0.5f};
    float growBy = 0.0f; ///< added to the half extents by the next update
    int updates = 0;
    int preloads = 0;
    uint32_t levelData = 0;
};

/// A prop whose hit points outlive an unload of its level.
class TestKeeper : public TestProp {
    GAME_DECLARE_CLASS(TestKeeper)
public:
    bool IsKeptInLevelState() const override { return true; }
    void SaveState(BinaryWriter& writer) const override;
    void LoadState(MemoryReader& reader) override;

    uint32_t hitPoints = 100;
};

/// A prop that is thrown away rather than waited for when its level is not loaded.
class TestDiscardable : public TestProp {
    GAME_DECLARE_CLASS(TestDiscardable)
public:
    bool DiscardIfLevelNotLoaded() const override { return true; }
};

inline constexpr const char* kPropRecord = "Records\\Test\\Prop.dbr";
inline constexpr const char* kKeeperRecord = "Records\\Test\\Keeper.dbr";
inline constexpr const char* kDiscardRecord = "Records\\Test\\Discard.dbr";
inline constexpr const char* kNotEntityRecord = "Records\\Test\\Plain.dbr";

/// Little-endian bytes laid out by hand.
struct Bytes {
    std::vector<uint8_t> data;

    Bytes& U8(uint8_t v) {
        data.push_back(v);
        return *this;
    }
    Bytes& U32(uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            data.push_back(static_cast<uint8_t>(v >> (8 * i)));
        }
        return *this;
    }
    Bytes& I32(int32_t v) { return U32(static_cast<uint32_t>(v)); }
    Bytes& F32(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        return U32(bits);
    }
    Bytes& Str(const std::string& s) {
        U32(static_cast<uint32_t>(s.size()));
        data.insert(data.end(), s.begin(), s.end());
        return *this;
    }
    Bytes& Raw(const std::vector<uint8_t>& b) {
        data.insert(data.end(), b.begin(), b.end());
        return *this;
    }
    Bytes& Coords(const GAME::Coords& c) {
        for (const Vec3& v : {c.row0, c.row1, c.row2, c.t}) {
            F32(v.x).F32(v.y).F32(v.z);
        }
        return *this;
    }
    /// Writes id, a placeholder size and the content, then fills the size in.
    Bytes& Chunk(uint32_t id, const std::vector<uint8_t>& content) {
        U32(id).U32(static_cast<uint32_t>(content.size()));
        return Raw(content);
    }
    size_t Size() const { return data.size(); }
    std::string AsString() const { return std::string(data.begin(), data.end()); }
};

/// One entity record of a level file.
struct LevelEntity {
    std::string record;
    GAME::Coords coords;
    bool hasId = false;
    UniqueId id;
};

/// The LVL bytes of a level with the given entities (chunk 5) and optional extra chunks.
std::vector<uint8_t> LevelBytes(int version, const std::vector<LevelEntity>& entities,
                                const std::vector<uint8_t>& extraChunks = {});

/// One region record of a MAP file.
struct MapRegion {
    Vec3 centre;
    Vec3 half;
    IntVec3 offset{0, 0, 0};
    Guid id;
    std::string mapName;
    std::string name;
    int32_t levelOffset = 0;
    int32_t levelSize = 0;
};

/// A MAP file: header, chunk area of the given chunks, then the blobs (level data) appended;
/// each region whose level is a blob gets its offset and size patched in.
struct MapBuilder {
    int version = 5;
    std::vector<MapRegion> regions;
    std::vector<std::vector<uint8_t>> levels; ///< level data for region i when not empty
    std::vector<std::pair<int32_t, Vec3>> startPoints;
    bool startPointsFirst = false;
    std::vector<uint8_t> extraChunks;

    std::vector<uint8_t> Build() const;
};

/// Engine, file system over a temporary folder, and the test records.
class WorldFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Writes a file into the temporary folder that the file system serves.
    void Put(const std::string& name, const std::vector<uint8_t>& bytes);
    /// A prop placed at a local position of the region.
    static GAME::Coords At(Vec3 p) { return GAME::Coords::FromTranslation(p); }

    TempDir dir_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<FileSystem> fileSystem_;
    DatabaseArchive archive_;
    FileSystem* previousFileSystem_ = nullptr;
};

} // namespace GAME::Testing
