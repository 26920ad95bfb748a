// A found path, consumed step by step by a walker: how much way is left, advance by the distance
// of a frame (getting the new position and heading), the start and the end. Owned by whoever asked
// for it. Main thread only.
#pragma once

#include "Engine/World/WorldCoords.h"

namespace GAME {

class Path {
public:
    virtual ~Path() = default;

    virtual void Clear() = 0;
    /// The length still to walk.
    virtual float GetLength() const = 0;
    /// Walks the distance; returns what was left over when the path ended first.
    virtual float Advance(WorldVec3& position, Vec3& direction, float distance) = 0;
    virtual void DebugDraw() const = 0;
    /// Where the walk stands on the first segment, on the ground; no region once that segment is
    /// walked to its end.
    virtual WorldVec3 GetPosition() const = 0;
    virtual WorldVec3 GetEnd() const = 0;
    /// A straight piece from one point to another of the same region.
    virtual void AppendDirectSegment(const WorldVec3& from, const WorldVec3& to) = 0;
};

} // namespace GAME
