// A path over Recast meshes: a chain of segments, each either a polyline in the coordinates of one
// PathMeshRecast (converted to world positions as it is walked) or a straight line between two
// points of one region. Paths that cross a portal chain both kinds. A mesh segment holds its mesh
// weakly: once the mesh is cleared the path has length 0 and ends. Owned by the caller of the
// search; main thread only.
#pragma once

#include "Engine/Navigation/Path.h"
#include "Utility/RecycledAllocation.h"
#include "Utility/ReusedStorage.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace GAME {

class PathMeshRecast;
class Region;

struct PathRecastSegment {
    PathMeshRecast* mesh = nullptr; ///< mesh segment; null for a direct segment
    std::weak_ptr<const int> meshLifetime;
    Region* region = nullptr; ///< direct segment; null for a mesh segment
    std::vector<Vec3> points;
    int32_t leg = 0;     ///< the current leg runs from points[leg] to points[leg + 1]
    float walked = 0.0f; ///< distance already walked on the current leg
    /// Heading of the last leg walked, kept over legs of zero length.
    Vec3 lastDirection;

    /// A mesh segment whose mesh has been cleared since.
    bool IsStale() const { return mesh != nullptr && meshLifetime.expired(); }
};

/// The segments of a path, and the point lists of segments cleared before, whose room the next
/// segments take. A path borrows its storage for its life, so a new path finds the room the paths
/// before it grew to.
struct PathRecastStorage {
    /// Room made with the storage: segments for a path across a few regions, and points for a
    /// segment of a few turns, so that most paths never grow it.
    static constexpr std::size_t kSegmentsReserved = 4;
    static constexpr std::size_t kPointsReserved = 16;

    PathRecastStorage();

    std::vector<PathRecastSegment> segments;
    std::vector<std::vector<Vec3>> spareLists;

    /// Drops the segments and keeps their point lists' room.
    void Clear();
};

/// Made and dropped again and again by every walker's searches, so its memory and its storage are
/// both kept for the next.
class PathRecast : public Path, public RecycledAllocation<PathRecast> {
public:
    /// The ground is snapped to only when it lies within this of the computed height.
    static constexpr float kSnapLimit = 2.0f;

    PathRecast() = default;
    ~PathRecast() override = default;

    void Clear() override;
    float GetLength() const override;
    float Advance(WorldVec3& position, Vec3& direction, float distance) override;
    void DebugDraw() const override;
    WorldVec3 GetPosition() const override;
    WorldVec3 GetEnd() const override;
    void AppendDirectSegment(const WorldVec3& from, const WorldVec3& to) override;

    /// A polyline in the mesh's coordinates; starts the walk at the first segment.
    void AddMeshSegment(PathMeshRecast* mesh, Region* region, const std::vector<Vec3>& points);
    /// Empties the path for a new search, as a new path is; the storage of its points is kept for
    /// the segments the search adds.
    void Reset();
    /// Moves the other path's segments to the end of this one.
    void AppendPath(PathRecast& other);

    const std::vector<PathRecastSegment>& GetSegments() const { return segments_; }
    int32_t GetCurrentSegment() const { return currentSegment_; }

private:
    WorldVec3 PointToWorld(const PathRecastSegment& segment, const Vec3& point) const;
    float AdvanceSegment(PathRecastSegment& segment, WorldVec3& position, Vec3& direction, float distance);
    static WorldVec3 SnapWithLimit(const WorldVec3& position);
    /// A segment's empty point list, with storage a cleared segment left when there is one.
    std::vector<Vec3> TakePointStorage();

    ReusedStorage<PathRecastStorage> storage_;
    std::vector<PathRecastSegment>& segments_ = storage_->segments;
    int32_t currentSegment_ = -1;
};

} // namespace GAME
