// A level's navigation in the older path-mesh form (level chunk 10, tag "PTH"): a mesh of an
// outside path-mesh library, the regions it covers and the height sources it asks for their
// ground. Our levels carry their navigation as Recast meshes (PathMeshRecast); no library of this
// form is linked, so a mesh reads only where a library has been handed in, and a level that
// brings a PTH chunk without one fails to read it.
//
// The chunk, little-endian:
//   "PTH", uint8 version (4)
//   records to the end: int32 type, int32 size, then the body
//     type 1 (once, first; `size` body bytes): uint32 region count; per region its Guid
//            (16 bytes) and an int32 height flag; box centre x, y, z and half extents x, y, z
//            (int32); the rest of the record is the library's own mesh data ("tok" format)
//     types 2, 3, 4: the library's further data, only after a type-1 record; their size counts
//            four bytes more than the body that follows
//     any other type: `size` body bytes, skipped
//
// Mesh coordinates are those of PathMeshRecast: world-integer units from the box's minimum corner;
// the library works in integer units of `scale` world units.
//
// Owned by its level. Main thread.
#pragma once

#include "Engine/Level/IntBox.h"
#include "Engine/World/WorldCoords.h"
#include "Utility/Math/Geometry.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace GAME {

class BinaryWriter;
class MemoryReader;
class Path;
class Portal;
class Region;

/// A position the outside library answers: its cell is -1 when none was found.
struct PathMeshPosition {
    int32_t cell = -1;
    int32_t x = 0;
    int32_t z = 0;
    int32_t y = 0;
    bool Found() const { return cell != -1; }
};

/// Where a mesh of the outside library asks for the height of its ground.
class PathMeshHeightSource {
public:
    virtual ~PathMeshHeightSource() = default;
    /// Height at mesh point (x + dx, y + dy), in mesh units.
    virtual float HeightAtWithOffset(int32_t x, int32_t y, float dx, float dy) = 0;
    float HeightAt(int32_t x, int32_t y) { return HeightAtWithOffset(x, y, 0.0f, 0.0f); }
};

/// The operations of the outside path-mesh library that the path mesh calls.
class PathMeshLibraryAgent {
public:
    virtual ~PathMeshLibraryAgent() = default;
    virtual const class PathMeshLibraryMesh* GetMesh() const = 0;
};

class PathMeshLibraryContext {
public:
    virtual ~PathMeshLibraryContext() = default;
    virtual void RemoveAgent(PathMeshLibraryAgent& agent) = 0;
};

class PathMeshLibraryMesh {
public:
    virtual ~PathMeshLibraryMesh() = default;
    virtual void SetHeightSource(int32_t layer, PathMeshHeightSource* source) = 0;
    virtual PathMeshPosition PositionFor(int32_t x, int32_t z, int32_t y) const = 0;
    virtual PathMeshPosition PositionNear(int32_t x, int32_t z, int32_t y, int32_t horizontalRange,
                                          int32_t verticalRange) const = 0;
    virtual std::unique_ptr<PathMeshLibraryContext> CreateContext() = 0;
};

class PathMeshLibrary {
public:
    virtual ~PathMeshLibrary() = default;
    /// A mesh from the bytes in the named format, or null.
    virtual std::unique_ptr<PathMeshLibraryMesh> LoadMesh(std::string_view format, std::span<const uint8_t> data) = 0;
};

/// The ground of one region as a height source: the terrain of the region's loaded level.
class PathHeightCallback final : public PathMeshHeightSource {
public:
    PathHeightCallback(Region* region, const IntVec3& meshMin, float scale)
        : meshMin_(meshMin), region_(region), scale_(scale) {}
    /// 0 without a loaded level or a terrain.
    float HeightAtWithOffset(int32_t x, int32_t y, float dx, float dy) override;

private:
    IntVec3 meshMin_;
    Region* region_;
    float scale_;
};

class PathMesh {
public:
    static constexpr char kTag[3] = {'P', 'T', 'H'};
    static constexpr uint8_t kVersion = 4;
    /// Data format name the library loads a mesh from.
    static constexpr std::string_view kMeshFormat = "tok";
    enum class RecordType : int32_t { Mesh = 1, Extra1 = 2, Extra2 = 3, Extra3 = 4 };

    /// library: the outside library the mesh loads through (null: it never loads); not owned.
    explicit PathMesh(PathMeshLibrary* library = nullptr, float scale = 1.0f);
    ~PathMesh();
    PathMesh(const PathMesh&) = delete;
    PathMesh& operator=(const PathMesh&) = delete;

    /// The chunk body; false for a wrong tag or version, a short chunk, no library, a second mesh
    /// record, library data before the mesh record, a region id that names no region, or a mesh
    /// the library does not load.
    bool Read(MemoryReader& reader);
    /// Writes the chunk body of a mesh record with these regions, box and library data.
    static void Write(BinaryWriter& writer, const std::vector<Guid>& regionIds, const std::vector<int32_t>& heightFlags,
                      const IntBox& box, std::span<const uint8_t> meshData);
    void Clear();
    bool IsLoaded() const { return externalMesh_ != nullptr; }
    PathMeshLibraryContext* GetContext();
    const IntBox& GetBox() const { return box_; }
    PathMeshLibraryMesh* GetMesh() const { return externalMesh_.get(); }
    const std::vector<Guid>& GetRegionIds() const { return regionIds_; }
    Vec3 ToMeshSpace(const WorldVec3& position) const;
    /// A position of the mesh lies within 2 units of the point.
    bool ContainsPoint(const WorldVec3& position) const;
    /// The position near the mesh point (x, y up, z), within a horizontal and vertical range in
    /// world units; cell -1 when none.
    PathMeshPosition FindPositionNear(const Vec3& point, float horizontalRange, float verticalRange) const;
    /// The outside library makes no obstacle agents here.
    std::unique_ptr<PathMeshLibraryAgent> AddBoxObstacle(const OrientedBox&) { return nullptr; }
    std::unique_ptr<PathMeshLibraryAgent> AddCylinderObstacle(const Vec3&, float) { return nullptr; }
    void AddPortal(Portal* portal) { portals_.push_back(portal); }
    void RemovePortal(Portal* portal);
    const std::vector<Portal*>& GetPortals() const { return portals_; }

private:
    void InstallHeightCallbacks(const std::vector<int32_t>& heightFlags);
    int32_t ToUnits(float value) const;

    PathMeshLibrary* library_;
    std::unique_ptr<PathMeshLibraryMesh> externalMesh_;
    IntBox box_;
    std::vector<Guid> regionIds_;
    std::vector<std::unique_ptr<PathHeightCallback>> heightCallbacks_;
    std::unique_ptr<PathMeshLibraryContext> context_;
    float scale_;
    std::vector<Path*> paths_;
    std::vector<Portal*> portals_;
};

} // namespace GAME
