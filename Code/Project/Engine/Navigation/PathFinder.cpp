/*
 * Hands queries and obstacles to the Recast implementation, or to the path-mesh one while
 * useRecast_ is off. Registrations ignore that switch: Recast meshes go to the Recast side and
 * portals to both, so flipping it needs no level to register again. The single instance sits
 * behind an atomic pointer; Get makes it under a lock that Destroy takes as well, while Existing
 * only looks.
 */
#include "Engine/Navigation/PathFinder.h"

#include "Engine/Navigation/DynamicObstacle.h"
#include "Engine/Navigation/PathFinderRecastImpl.h"
#include "Engine/Navigation/PathRecast.h"
#include "Utility/Threads/CriticalSection.h"

#include <algorithm>
#include <atomic>

namespace GAME {

namespace {

std::atomic<PathFinder*> gPathFinder{nullptr};

// A function-local static is built on first use, so the lock is ready even when Get is called
// while other globals are still being constructed.
CriticalSection& CreationLock() {
    static CriticalSection lock;
    return lock;
}

} // namespace

PathFinder& PathFinder::Get() {
    PathFinder* finder = gPathFinder.load(std::memory_order_acquire);
    if (finder == nullptr) {
        CriticalSectionLock lock(CreationLock());
        // Another thread may have made the finder while this one waited, hence the second look.
        // Relaxed order is enough here because the lock already orders the two threads.
        finder = gPathFinder.load(std::memory_order_relaxed);
        if (finder == nullptr) {
            finder = new PathFinder();
            // Release pairs with the acquire loads in Get and Existing: a thread that sees the
            // pointer also sees the fully built object.
            gPathFinder.store(finder, std::memory_order_release);
        }
    }
    return *finder;
}

PathFinder* PathFinder::Existing() {
    return gPathFinder.load(std::memory_order_acquire);
}

void PathFinder::Destroy() {
    CriticalSectionLock lock(CreationLock());
    // The pointer is nulled before the destructor runs, so Existing answers null during the
    // teardown. A second call deletes null, which does nothing.
    delete gPathFinder.exchange(nullptr);
}

PathFinder::PathFinder()
    : impl_(std::make_unique<PathFinderImpl>()), recastImpl_(std::make_unique<PathFinderRecastImpl>()) {}

PathFinder::~PathFinder() {
    // Left to themselves the members would go in reverse order of declaration, the Recast side
    // first; these resets end the path-mesh side first.
    impl_.reset();
    recastImpl_.reset();
}

std::unique_ptr<Path> PathFinder::FindPath(int pathingSize, const WorldVec3& from, const WorldVec3& to) {
    if (useRecast_) {
        return recastImpl_->FindPath(pathingSize, from, to);
    }
    return impl_->FindPath(pathingSize, from, to);
}

std::unique_ptr<Path> PathFinder::FindPath(int pathingSize, const WorldVec3& from, const WorldVec3& to,
                                           std::unique_ptr<PathRecast>& spare) {
    if (useRecast_) {
        return recastImpl_->FindPath(pathingSize, from, to, &spare);
    }
    // The path-mesh side takes no spare, so the caller keeps it.
    return impl_->FindPath(pathingSize, from, to);
}

std::unique_ptr<Path> PathFinder::FindPath(int pathingSize, const WorldVec3& from, const WorldVec3& to,
                                           std::unique_ptr<PathRecast>& spare, PathStart& start) {
    if (useRecast_) {
        return recastImpl_->FindPath(pathingSize, from, to, &spare, &start);
    }
    return impl_->FindPath(pathingSize, from, to);
}

WorldVec3 PathFinder::FindFurthestPoint(int pathingSize, const WorldVec3& from, const WorldVec3& to) {
    return useRecast_ ? recastImpl_->FindFurthestPoint(pathingSize, from, to)
                      : impl_->FindFurthestPoint(pathingSize, from, to);
}

bool PathFinder::FindSpawnPositions(const WorldVec3& centre, const std::vector<float>& radii,
                                    std::vector<WorldVec3>& out, bool forget) {
    return useRecast_ ? recastImpl_->FindSpawnPositions(centre, radii, out, forget)
                      : impl_->FindSpawnPositions(centre, radii, out, forget);
}

bool PathFinder::IsOffMesh(const WorldVec3& position) {
    return useRecast_ ? recastImpl_->IsOffMesh(position) : impl_->IsOffMesh(position);
}

bool PathFinder::IsInsideObstacle(const WorldVec3& position) const {
    return useRecast_ ? recastImpl_->IsInsideObstacle(position) : impl_->IsInsideObstacle(position);
}

PathObstacle* PathFinder::AddBoxObstacle(Region* region, const OrientedBox& box) {
    return useRecast_ ? recastImpl_->AddBoxObstacle(region, box) : impl_->AddBoxObstacle(region, box);
}

PathObstacle* PathFinder::AddCylinderObstacle(Region* region, const ObstacleCylinder& cylinder) {
    return useRecast_ ? recastImpl_->AddCylinderObstacle(region, cylinder)
                      : impl_->AddCylinderObstacle(region, cylinder);
}

// A handle belongs to the implementation that made it, so the switch must stand as it did when the
// obstacle was added.
void PathFinder::RemoveObstacle(PathObstacle** handle) {
    if (handle == nullptr || *handle == nullptr) {
        return;
    }
    if (useRecast_) {
        recastImpl_->RemoveObstacle(handle);
    } else {
        impl_->RemoveObstacle(handle);
    }
}

void PathFinder::Update() {
    if (useRecast_) {
        recastImpl_->Update();
    } else {
        impl_->Update();
    }
}

void PathFinder::AddRecastMesh(PathMeshRecast* mesh) {
    recastImpl_->AddRecastMesh(mesh);
}
void PathFinder::RemoveRecastMesh(PathMeshRecast* mesh) {
    recastImpl_->RemoveRecastMesh(mesh);
}

void PathFinder::QueueRecastMeshDeletion(PathMeshRecast* mesh) {
    recastImpl_->QueueMeshDeletion(mesh);
}

void PathFinder::AddPortal(Portal* portal) {
    impl_->AddPortal(portal);
    recastImpl_->AddPortal(portal);
}

void PathFinder::RemovePortal(Portal* portal) {
    impl_->RemovePortal(portal);
    recastImpl_->RemovePortal(portal);
}

bool PathFinder::IsDebugDrawEnabled() const {
    // Read from the path-mesh side whatever useRecast_ says, since the switch is kept there alone.
    return impl_->IsDebugDrawEnabled();
}

} // namespace GAME
