/*
 * Loads a navigation mesh through a library handed in from outside, then answers which mesh
 * position lies at or near a world point. Reading clears the old state, resolves the region ids,
 * loads the mesh and gives it one height source per flagged region. Those sources call back into
 * the terrain of the regions' loaded levels. Queries go the other way: a world position is shifted
 * to the box's minimum corner, rounded to library units and handed to the mesh. Region list,
 * height sources and library layers share one index, so their order must stay the same.
 */
#include "Engine/Navigation/PathMesh.h"

#include "Engine/Core/TheEngine.h"
#include "Engine/Level/Level.h"
#include "Engine/Navigation/PathFinder.h"
#include "Engine/Terrain/TerrainBase.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Utility/Bytes/BinaryWriter.h"
#include "Utility/Bytes/MemoryReader.h"
#include "Utility/Log.h"
#include "Utility/Math/Scalar.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace GAME {

namespace {

// Null without a world as well as for an unknown id, so a mesh can be read only once its regions
// are in the world.
Region* FindRegion(const Guid& id) {
    World* world = TheEngine().GetWorld();
    return world != nullptr ? world->GetRegionById(id, false) : nullptr;
}

/// Bytes of one region entry of the mesh record: its id and its height flag.
constexpr size_t kRegionEntryBytes = 20;

} // namespace

float PathHeightCallback::HeightAtWithOffset(int32_t x, int32_t y, float dx, float dy) {
    Level* level = region_ != nullptr ? region_->GetLoadedLevel(false) : nullptr;
    if (level == nullptr) {
        return 0.0f;
    }
    // The box's minimum corner relative to the region. With a corner x of 100, a region offset of
    // 60 and scale 2, mesh x 5 plus dx 0.5 samples the terrain at 40 + 2 * 5.5 = 51.
    const IntVec3 f = IntVec3::Difference(meshMin_, region_->GetOffset());
    const TerrainBase* terrain = level->GetTerrain();
    if (terrain == nullptr) {
        return 0.0f;
    }
    const float h = terrain->GetHeight(float(f.x) + scale_ * (float(x) + dx), float(f.z) + scale_ * (float(y) + dy));
    return (h - float(f.y)) / scale_;
}

PathMesh::PathMesh(PathMeshLibrary* library, float scale) : library_(library), scale_(scale) {}

PathMesh::~PathMesh() {
    heightCallbacks_.clear();
    context_.reset();
    externalMesh_.reset();
}

// Returns the mesh to its unloaded state, but the portal list and box_ stay as they are. Read
// calls it first and again on most failures, so the path finder can be told twice for one read.
void PathMesh::Clear() {
    // No path is built over these meshes, so none holds parts on it.
    paths_.clear();
    // The library mesh holds raw pointers to the callbacks, so each layer is detached before its
    // callback is freed.
    if (externalMesh_) {
        for (size_t i = 0; i < heightCallbacks_.size(); ++i) {
            externalMesh_->SetHeightSource(static_cast<int32_t>(i), nullptr);
        }
    }
    heightCallbacks_.clear();
    if (PathFinder* finder = PathFinder::Existing()) {
        finder->OnPathMeshCleared();
    }
    // The context was created by the mesh and goes before it.
    context_.reset();
    externalMesh_.reset();
    regionIds_.clear();
}

bool PathMesh::Read(MemoryReader& reader) {
    Clear();
    if (library_ == nullptr || reader.GetRemaining() < 8) {
        return false;
    }
    char tag[3];
    reader.ReadBytes(tag, 3);
    if (std::memcmp(tag, kTag, 3) != 0 || reader.ReadUInt8() != kVersion) {
        return false;
    }
    // Fewer than eight bytes cannot hold a record header, so a shorter tail is ignored.
    while (reader.GetRemaining() >= 8 && reader.Ok()) {
        const auto type = static_cast<RecordType>(reader.ReadInt32());
        const int32_t size = reader.ReadInt32();
        // The library's own records count four bytes more than follow them.
        const bool libraryData = type == RecordType::Extra1 || type == RecordType::Extra2 || type == RecordType::Extra3;
        // Widened to 64 bits so that taking four from a very small size cannot overflow. A library
        // record with size 104 has 100 bytes after its header.
        const int64_t body = libraryData ? int64_t(size) - 4 : int64_t(size);
        if (reader.Failed() || body < 0 || uint64_t(body) > reader.GetRemaining()) {
            Clear();
            return false;
        }
        switch (type) {
        case RecordType::Mesh: {
            if (externalMesh_) {
                Clear();
                return false;
            }
            // Confines parsing to this record, so a wrong region count cannot run into the next
            // one.
            MemoryReader record = reader.ReadSubReader(static_cast<size_t>(size));
            const uint32_t count = record.ReadCount(kRegionEntryBytes);
            if (record.Failed()) {
                Clear();
                return false;
            }
            std::vector<int32_t> heightFlags;
            for (uint32_t i = 0; i < count; ++i) {
                Guid id;
                id.Read(record);
                heightFlags.push_back(record.ReadInt32());
                if (record.Failed() || FindRegion(id) == nullptr) {
                    Clear();
                    return false;
                }
                regionIds_.push_back(id);
            }
            const IntBox box = IntBox::Read(record);
            if (record.Failed()) {
                Clear();
                return false;
            }
            // Must be set before the callbacks are installed, since they take their mesh corner
            // from it.
            box_ = box;
            std::vector<uint8_t> data(record.GetRemaining());
            record.ReadBytes(data.data(), data.size());
            externalMesh_ = library_->LoadMesh(kMeshFormat, data);
            InstallHeightCallbacks(heightFlags);
            if (!externalMesh_) {
                Clear();
                return false;
            }
            break;
        }
        case RecordType::Extra1:
        case RecordType::Extra2:
        case RecordType::Extra3:
            if (!externalMesh_) {
                Clear();
                return false;
            }
            // The further data is stepped over and not passed to the library.
            reader.Skip(static_cast<size_t>(body));
            break;
        default:
            reader.Skip(static_cast<size_t>(size));
            break;
        }
    }
    if (reader.Failed()) {
        Clear();
        return false;
    }
    return externalMesh_ != nullptr;
}

// Writes the header and a single mesh record in the layout Read expects. Regions beyond the end of
// heightFlags get flag 0, meaning no height source.
void PathMesh::Write(BinaryWriter& writer, const std::vector<Guid>& regionIds, const std::vector<int32_t>& heightFlags,
                     const IntBox& box, std::span<const uint8_t> meshData) {
    writer.WriteBytes(kTag, 3);
    writer.WriteByte(kVersion);
    writer.BeginChunk(static_cast<int32_t>(RecordType::Mesh));
    writer.WriteUInt32(static_cast<uint32_t>(regionIds.size()));
    for (size_t i = 0; i < regionIds.size(); ++i) {
        regionIds[i].Write(writer);
        writer.WriteInt32(i < heightFlags.size() ? heightFlags[i] : 0);
    }
    box.Write(writer);
    writer.WriteBytes(meshData.data(), meshData.size());
    writer.EndChunk();
}

void PathMesh::InstallHeightCallbacks(const std::vector<int32_t>& heightFlags) {
    if (!externalMesh_) {
        Log(LogLevel::Detail, "Height callbacks not installed for path mesh");
        return;
    }
    const IntVec3 meshMin = IntVec3::Difference(box_.GetCentre(), box_.GetHalfExtents());
    // One slot per region, with null where no source is wanted, so slot i is always library layer
    // i. Flags 1, 0, 1 give sources to layers 0 and 2. heightFlags must be at least as long as
    // regionIds_; Read fills both together.
    heightCallbacks_.resize(regionIds_.size());
    for (size_t i = 0; i < regionIds_.size(); ++i) {
        Region* region = FindRegion(regionIds_[i]);
        if (region == nullptr || heightFlags[i] == 0) {
            continue;
        }
        heightCallbacks_[i] = std::make_unique<PathHeightCallback>(region, meshMin, scale_);
        externalMesh_->SetHeightSource(static_cast<int32_t>(i), heightCallbacks_[i].get());
    }
}

// Created on first request and kept until Clear, which makes the returned pointer invalid. Null
// while no mesh is loaded.
PathMeshLibraryContext* PathMesh::GetContext() {
    if (!context_ && externalMesh_) {
        context_ = externalMesh_->CreateContext();
    }
    return context_.get();
}

Vec3 PathMesh::ToMeshSpace(const WorldVec3& position) const {
    const IntVec3 offset = position.GetRegion() != nullptr ? position.GetRegion()->GetOffset() : IntVec3(0, 0, 0);
    const IntVec3 meshMin = IntVec3::Difference(box_.GetCentre(), box_.GetHalfExtents());
    // Subtracted as integers before the conversion, so large world offsets lose no precision.
    // Offset 100, corner 40 and region x 5 give mesh x 65.
    const Vec3 shift = IntVec3::Difference(offset, meshMin).ToVec3();
    const Vec3& p = position.GetRegionPosition();
    return {p.x + shift.x, p.y + shift.y, p.z + shift.z};
}

// Adding a half before the cast rounds to the nearest unit: 5 at scale 2 gives 2.5 + 0.5 = 3.
int32_t PathMesh::ToUnits(float value) const {
    return SaturatingCast<int32_t>(value / scale_ + 0.5f);
}

bool PathMesh::ContainsPoint(const WorldVec3& position) const {
    return FindPositionNear(ToMeshSpace(position), 2.0f, 2.0f).Found();
}

PathMeshPosition PathMesh::FindPositionNear(const Vec3& point, float horizontalRange, float verticalRange) const {
    if (!externalMesh_ || !std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z)) {
        return {};
    }
    const int32_t x = ToUnits(point.x);
    const int32_t z = ToUnits(point.z);
    // The direct query comes first, with the height raised by 3 world units; the near queries
    // below use the height unraised.
    PathMeshPosition found = externalMesh_->PositionFor(x, z, ToUnits(point.y + 3.0f));
    // Written as a negation so that a NaN range stops here too, as a negative one does. Range 0
    // still gets a near query.
    if (found.Found() || !(verticalRange + 0.01f >= 0.01f)) {
        return found;
    }
    // The near queries widen by a unit at a time, from 0.01 up to the vertical range. A range that
    // stops short of the mesh's box finds nothing in it and one past its far side finds nothing
    // more, so only the ranges between are asked: whatever the range, even an infinite one, that
    // is at most the box's height in queries. Mesh heights run from 0 at the box's floor.
    const double height = 2.0 * static_cast<double>(box_.GetHalfExtents().y);
    const double y = point.y;
    // Distance from the point to the box's height span, 0 when it lies within.
    const double nearest = y < 0.0 ? -y : (y > height ? y - height : 0.0);
    const double farthest = std::max(std::abs(y), std::abs(y - height));
    // The ranges asked are whole numbers plus 0.01, so this is the smallest one that reaches the
    // box. With height 20, y 25 and range 8, nearest is 5 and farthest 25, so first is 5, last is
    // 8, and 5.01 to 8.01 are asked in four queries.
    const double first = std::max(0.0, std::ceil(nearest - 0.01));
    const double last = std::min(std::floor(static_cast<double>(verticalRange)), std::ceil(farthest));
    if (last < first) {
        return found;
    }
    const int32_t pointY = ToUnits(point.y);
    const auto count = SaturatingCast<int64_t>(last - first) + 1;
    for (int64_t i = 0; i < count; ++i) {
        const auto o = static_cast<float>(first + static_cast<double>(i) + 0.01);
        found = externalMesh_->PositionNear(x, z, pointY, ToUnits(horizontalRange), ToUnits(o));
        if (found.Found()) {
            return found;
        }
    }
    return found;
}

// Takes out one entry and leaves the portal itself alone. AddPortal does not check for duplicates,
// so a portal added twice needs two removals; an unknown one is ignored.
void PathMesh::RemovePortal(Portal* portal) {
    const auto it = std::find(portals_.begin(), portals_.end(), portal);
    if (it != portals_.end()) {
        portals_.erase(it);
    }
}

} // namespace GAME
