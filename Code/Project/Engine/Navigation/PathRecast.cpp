/*
 * Holds a route as a list of segments, each a line of points in region or mesh coordinates, and
 * moves a position along it by distance. Progress lives in the current segment's index and, within
 * a segment, in its leg and the distance walked on that leg; Advance changes these and the length
 * is measured from them. Mesh points become world positions only when needed, so a segment whose
 * mesh has gone is stale and yields no position. After Reset a route can be walked only once
 * AddMeshSegment has been called. Point lists are recycled through the storage to spare
 * allocations.
 */
#include "Engine/Navigation/PathRecast.h"

#include "Engine/Graphics/DebugRenderManager.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Navigation/PathMeshRecast.h"
#include "Engine/World/Region.h"

#include <cmath>

namespace GAME {

namespace {

float Distance(const Vec3& a, const Vec3& b) {
    float dx = b.x - a.x;
    float dy = b.y - a.y;
    float dz = b.z - a.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

} // namespace

// A region takes precedence: its points are read as region-relative even if a mesh is set too.
// Otherwise the mesh converts them, and the result stays empty when the mesh is gone or has no
// polygon near the point.
WorldVec3 PathRecast::PointToWorld(const PathRecastSegment& segment, const Vec3& point) const {
    if (segment.region != nullptr) {
        return WorldVec3(segment.region, point);
    }
    WorldVec3 out;
    if (segment.mesh != nullptr && !segment.IsStale()) {
        segment.mesh->MeshToWorld(point, out);
    }
    return out;
}

// The ground is accepted only within kSnapLimit of the original height, so a point is not pulled
// to a distant floor above or below it.
WorldVec3 PathRecast::SnapWithLimit(const WorldVec3& position) {
    WorldVec3 snapped = position;
    if (snapped.SnapToGround() &&
        std::fabs(snapped.GetRegionPosition().y - position.GetRegionPosition().y) <= kSnapLimit) {
        return snapped;
    }
    return position;
}

void PathRecast::Clear() {
    storage_->Clear();
    currentSegment_ = 0;
}

// Sums what is left to walk. With points at 0, 3 and 7 on a line, leg 1 and 1 walked, that is 4 -
// 1 = 3. One stale segment makes the whole length 0.
float PathRecast::GetLength() const {
    if (currentSegment_ < 0) {
        return 0.0f;
    }
    float total = 0.0f;
    for (size_t i = static_cast<size_t>(currentSegment_); i < segments_.size(); ++i) {
        const PathRecastSegment& s = segments_[i];
        if (s.IsStale()) {
            return 0.0f;
        }
        for (size_t k = static_cast<size_t>(s.leg); k + 1 < s.points.size(); ++k) {
            total += Distance(s.points[k], s.points[k + 1]);
        }
        total -= s.walked;
    }
    return total;
}

// Returns the distance that could not be spent, 0 when the path took it all. Position and
// direction keep their values if no leg is walked.
float PathRecast::Advance(WorldVec3& position, Vec3& direction, float distance) {
    if (!(distance > 0.0f) || currentSegment_ < 0) {
        return distance;
    }
    for (size_t i = static_cast<size_t>(currentSegment_); i < segments_.size(); ++i) {
        if (segments_[i].IsStale()) {
            // The mesh under the path is gone: the path ends here.
            segments_.clear();
            return distance;
        }
        distance = AdvanceSegment(segments_[i], position, direction, distance);
        // Distance left over means the segment is used up, and the rest carries into the next one.
        if (!(distance > 0.0f)) {
            break;
        }
        ++currentSegment_;
    }
    return distance;
}

// Spends d leg by leg. With points at 0, 3 and 7 on a line, d = 5 uses 3 on the first leg and
// stops 2 into the second, at 5, returning 0. From the start again, d = 9 ends at 7 and returns 2.
float PathRecast::AdvanceSegment(PathRecastSegment& s, WorldVec3& position, Vec3& direction, float d) {
    for (;;) {
        if (s.points.empty() || static_cast<size_t>(s.leg) + 1 >= s.points.size()) {
            return d;
        }
        if (!(d > 0.0f)) {
            return 0.0f;
        }
        WorldVec3 w0 = PointToWorld(s, s.points[static_cast<size_t>(s.leg)]);
        WorldVec3 w1 = PointToWorld(s, s.points[static_cast<size_t>(s.leg) + 1]);
        Vec3 v = w1 - w0;
        float len = v.Length();
        // A leg of no length (or one that no longer converts) is passed over with the heading
        // of the leg before it.
        bool usable = std::isfinite(len) && len > 0.0f;
        Vec3 heading = usable ? Vec3{v.x / len, v.y / len, v.z / len} : s.lastDirection;
        // A length of 0 makes the test below succeed, since d is positive, so this leg never
        // reaches the division by len.
        if (!usable) {
            len = 0.0f;
        }
        // The comparison is strict: landing exactly on the end of a leg stays on it with walked
        // equal to len, and the next call moves on.
        if (len < s.walked + d) {
            float rest = d - (len - s.walked);
            if (static_cast<size_t>(s.leg) + 2 < s.points.size()) {
                ++s.leg;
                s.walked = 0.0f;
                s.lastDirection = heading;
                d = rest;
                continue;
            }
            position = SnapWithLimit(w1);
            direction = heading;
            s.lastDirection = heading;
            // An empty list marks the segment as finished, so a later call hands its distance
            // straight back.
            s.points.clear();
            return rest;
        }
        s.walked += d;
        position = SnapWithLimit(w0.Interpolate(w1, s.walked / len));
        direction = heading;
        s.lastDirection = heading;
        return 0.0f;
    }
}

void PathRecast::DebugDraw() const {
    GraphicsEngine* graphics = GetGraphicsEngine();
    GraphicsShader2* shader = graphics != nullptr ? graphics->GetBasicShader() : nullptr;
    for (const PathRecastSegment& s : segments_) {
        if (s.mesh == nullptr || s.IsStale() || s.points.size() < 2) {
            continue;
        }
        for (size_t i = 0; i + 1 < s.points.size(); ++i) {
            WorldVec3 a = PointToWorld(s, s.points[i]);
            WorldVec3 b = PointToWorld(s, s.points[i + 1]);
            if (a.GetRegion() == nullptr) {
                continue;
            }
            // The two ends may lie in different regions, so the second is expressed in the region
            // of the first.
            DebugRenderManager::Instance().AddLine(a.GetRegion(), a.GetRegionPosition(),
                                                   a.GetRegion()->ToLocalCoords(b), {0.2f, 0.2f, 1.0f, 1.0f}, shader);
        }
    }
}

WorldVec3 PathRecast::GetPosition() const {
    if (segments_.empty()) {
        return {};
    }
    const PathRecastSegment& s = segments_.front();
    if (s.points.empty() || s.IsStale()) {
        return {};
    }
    size_t leg = static_cast<size_t>(s.leg);
    Vec3 point = s.points[leg];
    if (leg + 1 < s.points.size()) {
        const Vec3& a = s.points[leg];
        const Vec3& b = s.points[leg + 1];
        float len = Distance(a, b);
        // A leg of no length gives its first point instead of a division by zero.
        float t = len > 0.0f ? s.walked / len : 0.0f;
        point = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    WorldVec3 world = PointToWorld(s, point);
    // This snap has no height limit, unlike the one in GetEnd.
    world.SnapToGround();
    return world;
}

WorldVec3 PathRecast::GetEnd() const {
    if (segments_.empty() || segments_.back().points.empty() || segments_.back().IsStale()) {
        return {};
    }
    const PathRecastSegment& s = segments_.back();
    return SnapWithLimit(PointToWorld(s, s.points.back()));
}

PathRecastStorage::PathRecastStorage() {
    segments.reserve(kSegmentsReserved);
    spareLists.reserve(kSegmentsReserved);
    // One list is ready with its memory, so the first segment need not allocate.
    spareLists.emplace_back().reserve(kPointsReserved);
}

void PathRecastStorage::Clear() {
    for (PathRecastSegment& segment : segments) {
        // Clearing keeps the capacity, and the list is moved out before the segments are
        // destroyed, which would free it.
        segment.points.clear();
        spareLists.push_back(std::move(segment.points));
    }
    segments.clear();
}

std::vector<Vec3> PathRecast::TakePointStorage() {
    std::vector<Vec3> points;
    std::vector<std::vector<Vec3>>& spares = storage_->spareLists;
    if (!spares.empty()) {
        points = std::move(spares.back());
        spares.pop_back();
    }
    // A recycled list may be smaller than the reserve, as may the fresh one used when no spare is
    // left.
    if (points.capacity() < PathRecastStorage::kPointsReserved) {
        points.reserve(PathRecastStorage::kPointsReserved);
    }
    return points;
}

void PathRecast::Reset() {
    storage_->Clear();
    // At -1 GetLength gives 0 and Advance returns its distance unspent, until AddMeshSegment sets
    // the index to 0. Clear leaves 0 instead.
    currentSegment_ = -1;
}

// Both points are stored relative to one region, so a missing region or two different ones add
// nothing, without notice to the caller.
void PathRecast::AppendDirectSegment(const WorldVec3& from, const WorldVec3& to) {
    if (from.GetRegion() == nullptr || to.GetRegion() != from.GetRegion()) {
        return;
    }
    PathRecastSegment s;
    s.region = from.GetRegion();
    s.points = TakePointStorage();
    s.points.push_back(from.GetRegionPosition());
    s.points.push_back(to.GetRegionPosition());
    segments_.push_back(std::move(s));
}

// The mesh must not be null. Its lifetime is kept beside the pointer so that a cleared mesh can be
// noticed before the pointer is used. The points are copied, which lets callers pass a temporary
// list.
void PathRecast::AddMeshSegment(PathMeshRecast* mesh, Region* region, const std::vector<Vec3>& points) {
    PathRecastSegment s;
    s.mesh = mesh;
    s.meshLifetime = mesh->GetLifetime();
    s.region = region;
    s.points = TakePointStorage();
    s.points.assign(points.begin(), points.end());
    segments_.push_back(std::move(s));
    currentSegment_ = 0;
}

// Segments move over with their progress, and the other path is left without any. The current
// segment index of this path does not change.
void PathRecast::AppendPath(PathRecast& other) {
    for (PathRecastSegment& s : other.segments_) {
        segments_.push_back(std::move(s));
    }
    other.segments_.clear();
}

} // namespace GAME
