// Welds the directed boundary segments around tiles cut into the editable terrain into shared
// vertices, and triangulates the area they bound. The rebuild around tiles feeds it the stair-
// stepped edge of the cut grid, the outlines of the cutting tiles and the edges of the plugs
// still standing; what comes out fills the ring between the cut ground and the tiles.
//
// Points are snapped to a step before they are compared, so the ends of two outlines that meet
// within the terrain's weld tolerance become one vertex; only x and z take part, height and normal
// come from the first point welded to a vertex.
//
// A welder is a local object of one rebuild. Its lock only keeps a second caller out while the
// triangulation runs.
#pragma once

#include "Engine/Terrain/TerrainObject.h"
#include "Utility/Threads/CriticalSection.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace GAME {

/// Three vertex indices of the welder.
using WeldedTriangle = std::array<int32_t, 3>;

class VertexWelder {
public:
    void SetTolerance(double step) { tolerance_ = step; }
    double GetTolerance() const { return tolerance_; }

    /// The index of the vertex at the snapped point, made when there is none yet.
    int32_t AddVertex(const OutlinePoint& point);
    /// The index of the vertex at the snapped point, or -1.
    int32_t FindVertex(const OutlinePoint& point) const;
    /// Appends the directed segment between the welded ends; nothing is filtered out.
    void AddSegment(const OutlinePoint& from, const OutlinePoint& to);
    /// Removes the first listed segment from first to second, or appends the reverse one when
    /// none is listed; nothing when either end was never welded.
    void ToggleSegment(const OutlinePoint& first, const OutlinePoint& second);
    /// The triangles on the left of the directed segments; none without vertices or segments.
    std::vector<WeldedTriangle> Triangulate();
    OutlinePoint GetVertex(int32_t index) const;

    size_t GetVertexCount() const { return positions_.size(); }
    const std::vector<std::pair<int32_t, int32_t>>& GetSegments() const { return segments_; }

private:
    using Key = std::pair<float, float>;
    struct KeyHash {
        size_t operator()(const Key& key) const;
    };

    Key Snap(const OutlinePoint& point) const;

    mutable CriticalSection lock_;
    double tolerance_ = 0.0;
    std::vector<std::array<float, 2>> positions_;
    std::vector<float> heights_;
    std::vector<std::array<float, 3>> normals_;
    std::vector<std::pair<int32_t, int32_t>> segments_;
    std::unordered_map<Key, int32_t, KeyHash> index_;
};

/// Constrained triangulation of the points (x, z) and the directed segments between them: the
/// triangles inside the area the segments bound that lie on the left of every segment (x to the
/// right, z upward), and none reachable from the right side of a segment without crossing one.
/// Points the triangulation inserts where segments cross are mapped to the nearest input point,
/// and triangles that lose a corner that way are dropped.
std::vector<WeldedTriangle> TriangulateSegments(const std::vector<std::array<float, 2>>& points,
                                                const std::vector<std::pair<int32_t, int32_t>>& segments);

/// Messages of the triangulation, to the engine log at information level, cut to 1,023 bytes.
void TriangleMessage(std::string_view message);

} // namespace GAME
