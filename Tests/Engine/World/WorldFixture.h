// What the world tests share: entity classes of their own, a record database naming them, an
// engine with a file system over a temporary folder, and hand-assembled MAP and LVL bytes laid
// out field by field from the formats.
#pragma once

#include "Engine/Core/Engine.h"
#include "Engine/Entities/Entity.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/World/WorldCoords.h"
#include "Tests/Support/ByteBuilder.h"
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
/// A prop of class TestHeldProp, which the removal tests declare.
inline constexpr const char* kHeldRecord = "Records\\Test\\Held.dbr";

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
