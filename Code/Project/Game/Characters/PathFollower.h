// Moves its character along paths over the navigation mesh: plans a path to a point through the
// engine's path finder, advances a position along it each frame at the speed the run or walk
// animation gives, slows down near the end and places the character's entity in the world. A
// second, corrective path lets an entity that drifted from the path glide back, and one cached
// path lets a reachability test be followed by a move that reuses it. The follower never changes
// its character's state; the character's movement operations decide what a finished or failed
// move means. Owned by its character; main thread only.
#pragma once

#include "Engine/World/WorldCoords.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace GAME {

class Character;
class Path;
class PathRecast;
struct PathStart;

class PathFollower {
public:
    static constexpr float kArrivedDistance = 0.05f;
    static constexpr float kAtDistanceSquared = 0.25f;
    static constexpr float kCorrectionDrift = 0.1f;
    static constexpr int kSearchLimit = 30;

    explicit PathFollower(Character& owner);
    ~PathFollower();
    PathFollower(const PathFollower&) = delete;
    PathFollower& operator=(const PathFollower&) = delete;

    /// The position on the main path, taken from the entity's coordinates when still empty.
    const WorldVec3& GetPosition();
    /// Sets the position only.
    void SetPosition(const WorldVec3& position) { position_ = position; }
    /// Sets the position and the display position (the world has already moved the entity).
    void Teleport(const WorldVec3& position);
    const WorldVec3& GetDestination() const { return destination_; }
    Path* GetPath() const { return path_.get(); }
    Path* GetCorrectionPath() const { return correction_.get(); }
    const Vec3& GetDirection() const { return direction_; }
    const WorldVec3& GetDisplayPosition() const { return displayPosition_; }
    /// True when the position equals the point or lies within 0.5 of it.
    bool IsAt(const WorldVec3& point);

    /// A new path for the owner's pathing size, or none when the points are (nearly) the same or
    /// the path finder finds no way.
    std::unique_ptr<Path> RequestPath(const WorldVec3& from, const WorldVec3& to) const;
    /// Replaces the main path (taking the cached one when it was computed for the same points).
    /// alreadyThere is raised, with true and the paths untouched, when the follower stands at to.
    bool PlanPath(const WorldVec3& from, const WorldVec3& to, bool& alreadyThere);
    /// Caches a path from the position to `to` under (from, to); false when there is no way or,
    /// with a ratio other than 0, when the path is longer than ratio × the straight distance.
    bool PrecomputePath(const WorldVec3& from, const WorldVec3& to, float maxRatio);
    /// One frame of motion; false when the move is over (arrived, or no path).
    bool Update(int elapsedMs);
    /// The speed the next update would move at.
    float GetSpeed() const;
    /// Drops the main and the correction path; the positions stay.
    void Stop();
    /// Stops, then takes the position from the entity's coordinates.
    void StopAndResync();
    /// Re-plans a running move from a position a peer reported.
    void SteerToward(const WorldVec3& reported);
    /// The point `distance` before the target along a path from the position.
    WorldVec3 PointBefore(const WorldVec3& target, float distance);
    /// The furthest point reachable from the position toward the target; empty without a mesh.
    WorldVec3 FindFurthestPoint(const WorldVec3& target);
    /// Markers at the position, the display position and the destination, then both paths.
    void DrawDebug() const;

private:
    /// The paths a follower holds at most at once (see the members below).
    static constexpr std::size_t kPathsHeld = 5;

    void CorrectionStep(float speed);
    /// False at the end of the path.
    bool AdvanceStep(int elapsedMs, float speed);
    void ApplyStep(int elapsedMs);
    void EnsurePosition();
    /// Drops a path the follower no longer needs, keeping it as a spare the next search is built
    /// in while a spare place is free, so that a monster planning again and again reuses its
    /// storage.
    void Retire(std::unique_ptr<Path>& path);

    Character& owner_;
    std::unique_ptr<Path> path_;
    WorldVec3 position_;
    Vec3 direction_;
    WorldVec3 destination_;
    WorldVec3 previousPosition_;
    std::unique_ptr<Path> correction_;
    WorldVec3 displayPosition_;
    int32_t probeTimerMs_ = 0;
    std::unique_ptr<Path> cached_;
    WorldVec3 cachedStart_;
    WorldVec3 cachedEnd_;
    /// Empty, and hold no path the follower walks; none is kept under the address sanitizer. Two,
    /// as a new plan retires the path walked and its correction at once.
    mutable std::array<std::unique_ptr<PathRecast>, 2> spares_;
    /// Where the last search started and what it found there, for the next search from the
    /// same place.
    std::unique_ptr<PathStart> start_;
    /// Whether the paths' blocks were stocked, to be taken back with the follower.
    bool stocked_ = false;
};

} // namespace GAME
