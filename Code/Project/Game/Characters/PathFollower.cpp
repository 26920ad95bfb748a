/*
 * Carries a planned path into the world one frame at a time. PlanPath, Stop and the searches hand
 * unwanted paths to Retire, which empties them into spares for RequestPath to reuse. Update takes
 * a speed from GetSpeed, lets CorrectionStep plan a glide back after drift, has AdvanceStep move
 * the stored positions, and ends in ApplyStep, which alone hands them to the world. A position
 * without a region counts as unset throughout, and EnsurePosition fills it from the entity before
 * use.
 */
#include "Game/Characters/PathFollower.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Graphics/DebugRenderManager.h"
#include "Engine/Navigation/Path.h"
#include "Engine/Navigation/PathFinder.h"
#include "Engine/Navigation/PathRecast.h"
#include "Engine/Navigation/PathStart.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/AI/ControllerBaseCharacter.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/Player.h"
#include "Utility/Log.h"
#include "Utility/Random/CRandom.h"
#include "Utility/ReusedStorage.h"
#include "Utility/ScratchVector.h"
#include "Utility/Threads/Thread.h"
#include "Utility/UniqueCast.h"

#include <algorithm>
#include <cmath>

namespace GAME {

namespace {

// Callers compare this with squared limits, which saves the root: a distance of 0.5 is tested as
// 0.25.
float DistanceSquared(const WorldVec3& a, const WorldVec3& b) {
    const Vec3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

float Length(const Vec3& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

bool HasRegion(const WorldVec3& p) {
    return p.GetRegion() != nullptr;
}

} // namespace

PathFollower::PathFollower(Character& owner) : owner_(owner), start_(std::make_unique<PathStart>()) {
    // A follower holds at most its path, its correction, the cached path and two spares. Their
    // memory and storage wait for it from the start, so that a crowd planning its first paths in
    // the middle of a fight takes them from the pools instead of the heap; the stock goes when the
    // follower does. Paths are made on the main thread; a follower made on a loading thread
    // leaves the stock to its searches.
    if (Thread::IsMainThread()) {
        PathRecast::Stock(kPathsHeld);
        ReusedStorage<PathRecastStorage>::Stock(kPathsHeld);
        // Recorded so that the destructor takes back exactly what was added here, whichever thread
        // it runs on.
        stocked_ = true;
    }
}

PathFollower::~PathFollower() {
    if (stocked_) {
        PathRecast::Unstock(kPathsHeld);
        ReusedStorage<PathRecastStorage>::Unstock(kPathsHeld);
    }
}

// An already set position is kept even when the entity stands elsewhere; CorrectionStep depends on
// that difference to notice drift.
void PathFollower::EnsurePosition() {
    if (!HasRegion(position_)) {
        position_ = owner_.GetCoords().GetOrigin();
    }
}

const WorldVec3& PathFollower::GetPosition() {
    EnsurePosition();
    return position_;
}

void PathFollower::Teleport(const WorldVec3& position) {
    position_ = position;
    displayPosition_ = position;
}

// Standing 0.4 away gives 0.16, under 0.25, and counts as there; 0.6 away gives 0.36 and does not.
bool PathFollower::IsAt(const WorldVec3& point) {
    EnsurePosition();
    return position_ == point || DistanceSquared(position_, point) < kAtDistanceSquared;
}

std::unique_ptr<Path> PathFollower::RequestPath(const WorldVec3& from, const WorldVec3& to) const {
    // The limit is squared, so points up to 0.01 apart get no path.
    if (DistanceSquared(from, to) <= 0.0001f) {
        return nullptr;
    }
    // The engine's finder applies the same path costs to every walker, which are those
    // Character::GetPathCosts names, and its own search limit.
    std::unique_ptr<PathRecast>& spare = spares_[0] != nullptr ? spares_[0] : spares_[1];
    return PathFinder::Get().FindPath(owner_.GetPathingSize(), from, to, spare, *start_);
}

// Callers count on the pointer being empty afterwards, since a null path_ is what marks the
// follower as having no path. A null pointer passed in fails the cast and falls through to the
// harmless reset at the end.
void PathFollower::Retire(std::unique_ptr<Path>& path) {
    if constexpr (kKeepsScratchStorage) {
        for (std::unique_ptr<PathRecast>& spare : spares_) {
            if (spare == nullptr && dynamic_cast<PathRecast*>(path.get()) != nullptr) {
                spare = StaticUniqueCast<PathRecast>(std::move(path));
                // Emptied at once, so that a spare holds storage but no route.
                spare->Reset();
                return;
            }
        }
    }
    path.reset();
}

bool PathFollower::PlanPath(const WorldVec3& from, const WorldVec3& to, bool& alreadyThere) {
    alreadyThere = false;
    if (IsAt(to)) {
        alreadyThere = true;
        return true;
    }
    // Both old paths are retired before the new request, so that the search below can already
    // build in their storage.
    Retire(path_);
    Retire(correction_);
    // The cached path serves only the exact pair of points it was stored under, and moving it out
    // leaves the cache empty, so it is walked once at most.
    if (cached_ && cachedStart_ == from && cachedEnd_ == to) {
        path_ = std::move(cached_);
    } else {
        path_ = RequestPath(from, to);
    }
    if (!path_) {
        return false;
    }
    destination_ = to;
    if (DistanceSquared(position_, to) >= kArrivedDistance * kArrivedDistance) {
        // The walk starts at the given point, not where the follower last stood, so both positions
        // jump there together.
        position_ = from;
        displayPosition_ = from;
        return true;
    }
    position_ = to;
    displayPosition_ = to;
    Retire(path_);
    return false;
}

// An earlier cached path survives a failed or refused attempt, because it is replaced only after
// the new one has passed the tests.
bool PathFollower::PrecomputePath(const WorldVec3& from, const WorldVec3& to, float maxRatio) {
    if (DistanceSquared(owner_.GetPosition(), to) <= 0.1f * 0.1f) {
        return true;
    }
    if (cached_ && cachedStart_ == from && cachedEnd_ == to) {
        return true;
    }
    EnsurePosition();
    std::unique_ptr<Path> path = RequestPath(position_, to);
    if (!path) {
        return false;
    }
    const float length = path->GetLength();
    if (length == 0.0f) {
        Retire(path);
        return false;
    }
    // A ratio of 0 switches the detour test off. With 1.5 and points 10 apart, a path of 16 gives
    // 1.6 and is refused, while one of 14 gives 1.4 and is cached.
    if (maxRatio != 0.0f) {
        const float straight = std::sqrt(DistanceSquared(from, to));
        if (straight > 0.0f && length / straight > maxRatio) {
            Retire(path);
            return false;
        }
    }
    Retire(cached_);
    cached_ = std::move(path);
    cachedStart_ = from;
    cachedEnd_ = to;
    return true;
}

float PathFollower::GetSpeed() const {
    if (!path_) {
        Log(LogLevel::Detail, "Path == NULL for %s", owner_.GetObjectNameString());
        return 0.0f;
    }
    float speed = Length(owner_.GetMotionVector());
    // The lower bound of 0.1 keeps the division below from meeting a zero length.
    const float slowdown = std::max(owner_.GetPathSlowdownLength(), 0.1f);
    const float remaining = path_->GetLength();
    if (remaining < slowdown) {
        // Speed falls in proportion to the way left: with a slowdown length of 2 and a base speed
        // of 4, 1 left gives 2. The floor of 1 stops the walker from creeping ever slower without
        // arriving.
        speed = std::max(remaining / slowdown * speed, 1.0f);
    }
    return speed;
}

bool PathFollower::Update(int elapsedMs) {
    if (owner_.IsMoving()) {
        owner_.FollowTarget();
    }
    // Asked again because following the target can itself end the move.
    if (owner_.IsMoving()) {
        const float speed = GetSpeed();
        CorrectionStep(speed);
        if (!AdvanceStep(elapsedMs, speed)) {
            // Leaves before ApplyStep, so the final position is stored but not yet placed in the
            // world; a character that is not moving still gets its placement below.
            return false;
        }
    }
    ApplyStep(elapsedMs);
    return true;
}

void PathFollower::CorrectionStep(float speed) {
    (void)speed;
    // Drift matters only to the eye, so an entity not drawn for more than five frames plans no
    // correction.
    if (TheEngine().GetFrameNumber() - owner_.GetLastDrawnFrame() > 5) {
        return;
    }
    const WorldVec3 real = owner_.GetCoords().GetOrigin();
    EnsurePosition();
    if (!correction_ && DistanceSquared(position_, real) > kCorrectionDrift * kCorrectionDrift) {
        // Planned from where the entity really stands to the same destination, so both routes end
        // together. If no way is found, a later frame tries again.
        if (std::unique_ptr<Path> path = RequestPath(real, destination_)) {
            correction_ = std::move(path);
        }
        probeTimerMs_ = 200 + CRand() % 201;
    }
}

bool PathFollower::AdvanceStep(int elapsedMs, float speed) {
    // Cleared each step, so that ApplyStep falls back on the main position unless a correction
    // supplies a display position below.
    displayPosition_ = WorldVec3();
    if (!path_) {
        return false;
    }
    EnsurePosition();
    previousPosition_ = position_;
    direction_ = Vec3();
    // Milliseconds become seconds: 20 ms at speed 5 is a step of 0.1.
    const float step = static_cast<float>(elapsedMs) * 0.001f * speed;
    const float remaining = path_->GetLength();
    // The last piece is not walked: when it is shorter than one step or than 0.05, the position
    // snaps to the end of the path.
    if (remaining < step || remaining < kArrivedDistance) {
        const WorldVec3 end = path_->GetEnd();
        if (HasRegion(end)) {
            position_ = end;
        }
        return false;
    }
    path_->Advance(position_, direction_, step);
    if (correction_) {
        const float left = correction_->GetLength();
        // Scaled so that both paths run out together: with 6 left on the correction, 4 on the main
        // path and a step of 0.1, the entity glides 0.15.
        const float share = left / remaining * step;
        if (left < kArrivedDistance || share > left) {
            const WorldVec3 end = path_->GetEnd();
            displayPosition_ = HasRegion(end) ? end : destination_;
        } else {
            correction_->Advance(displayPosition_, direction_, share);
        }
    }
    return true;
}

void PathFollower::ApplyStep(int elapsedMs) {
    // The game never runs in editor mode here, so only a parent keeps the follower's hands off.
    if (owner_.GetParent() != nullptr || TheEngine().GetWorld() == nullptr) {
        return;
    }
    WorldCoords target = owner_.GetCoords();
    // The corrected position wins over the one on the path; with neither set, the entity keeps its
    // own origin.
    if (HasRegion(displayPosition_)) {
        target.SetOrigin(displayPosition_);
    } else if (HasRegion(position_)) {
        target.SetOrigin(position_);
    }
    World& world = *gEngine->GetWorld();
    if (!owner_.IsMoving()) {
        world.MoveEntity(&owner_, target);
        return;
    }
    // Without a direction there is nothing to turn to, so the entity is placed directly.
    if (Length(direction_) > 0.0f) {
        owner_.TurnTowards(elapsedMs, direction_, target.GetOrigin());
    } else {
        world.MoveEntity(&owner_, target);
    }
    if (elapsedMs > 0) {
        world.ApplyTerrainInfluence(target.GetOrigin(), owner_.IsA<Player>() ? 1 : 0, owner_.GetRadius(), 2.0f);
    }
}

void PathFollower::Stop() {
    Retire(path_);
    Retire(correction_);
}

void PathFollower::StopAndResync() {
    Stop();
    position_ = owner_.GetCoords().GetOrigin();
    displayPosition_ = position_;
}

void PathFollower::SteerToward(const WorldVec3& reported) {
    if (!owner_.IsMoving()) {
        return;
    }
    EnsurePosition();
    // Differences up to 0.5 are tolerated, so small disagreements with a peer do not restart the
    // path.
    if (DistanceSquared(reported, position_) <= kAtDistanceSquared) {
        return;
    }
    bool alreadyThere = false;
    // Copied first, because PlanPath writes destination_ while still reading its own target
    // argument.
    const WorldVec3 destination = destination_;
    if (!PlanPath(reported, destination, alreadyThere)) {
        owner_.AbortMove();
        return;
    }
    if (alreadyThere) {
        if (auto* controller = ObjectManager::Instance().GetObject<ControllerBaseCharacter>(owner_.GetControllerId())) {
            controller->OnMoveEnded();
        }
    }
}

WorldVec3 PathFollower::PointBefore(const WorldVec3& target, float distance) {
    // Written as a negation so that a NaN distance also returns the target, as zero and negative
    // ones do.
    if (!(distance > 0.0f)) {
        return target;
    }
    EnsurePosition();
    std::unique_ptr<Path> path = RequestPath(position_, target);
    if (!path) {
        return target;
    }
    const float length = path->GetLength();
    if (distance <= length) {
        WorldVec3 reached = position_;
        Vec3 direction;
        // On a path of 10, a distance of 3 means advancing 7. A distance longer than the path
        // returns the current position instead.
        path->Advance(reached, direction, length - distance);
        return reached;
    }
    return position_;
}

WorldVec3 PathFollower::FindFurthestPoint(const WorldVec3& target) {
    EnsurePosition();
    return PathFinder::Get().FindFurthestPoint(owner_.GetPathingSize(), position_, target);
}

void PathFollower::DrawDebug() const {
    DebugRenderManager& debug = DebugRenderManager::Instance();
    const auto mark = [&debug](const WorldVec3& at, const DebugColor& colour) {
        if (at.GetRegion() != nullptr) {
            debug.AddSphere(at.GetRegion(), Sphere{at.GetRegionPosition(), 0.25f}, colour);
        }
    };
    // Green marks the position on the path, blue the displayed one, yellow the destination; those
    // without a region are skipped.
    mark(position_, {0.25f, 1.0f, 0.25f, 1.0f});
    mark(displayPosition_, {0.2f, 0.2f, 1.0f, 1.0f});
    mark(destination_, {1.0f, 1.0f, 0.0f, 1.0f});
    if (path_) {
        path_->DebugDraw();
    }
    if (correction_) {
        correction_->DebugDraw();
    }
}

} // namespace GAME
