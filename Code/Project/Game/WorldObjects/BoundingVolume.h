// An invisible sphere placed in a level that notices which entities are inside it. Every frame it
// compares what its sphere holds with what it held the frame before and announces each arrival
// and departure as "GameEvent_EnterBoundingVolume" and "GameEvent_ExitBoundingVolume", which
// quest conditions and the multi-radius music volumes listen to. It also announces its own life
// ("GameEvent_GenericEntitySpawn", "...InitialUpdate", "...Destroy") so that quest triggers find it
// by record name. In editor mode it shows its sphere and joins the editor filter; in a game it is
// hidden. Two kinds live here as well: BoundingVolumeLerpDaylight, which drives the time of day by
// the local player's distance, and BoundingVolumeWind, whose wind is switched off.
//
// Owned by the ObjectManager. The record load may run on the level-loading thread; the spawn
// announcement is then held back and sent on the main thread, when the volume is placed or at the
// latest before its initial update. Everything else is main thread only.
#pragma once

#include "Engine/Entities/Actor.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace GAME {

class BoundingVolume : public Actor {
    GAME_DECLARE_CLASS(BoundingVolume)

public:
    static constexpr const char* kSphereMesh = "System/Meshes/Sphere.msh";
    static constexpr float kInitialRadius = 10.0f;

    BoundingVolume();
    /// Leaves the editor filter and announces "GameEvent_GenericEntityDestroy".
    ~BoundingVolume() override;

    // --- Entity ---

    void Load(const LoadTable& record) override;
    /// An attached volume is in the world when its carrier is.
    bool IsInWorld() const override;
    void OnAddedToLevel(Level& level) override;
    void UpdateBounds() override;
    OrientedBox GetHitBox(int index) const override;
    bool CanCollideWith(const Entity& /*other*/) const override { return false; }
    /// Only an editor picking helpers hits the sphere.
    void IntersectRay(const Ray& ray, RayHit& hit, uint32_t flags) const override;
    void InitialUpdate() override;
    void Update(int elapsedMs) override;

    // --- Volume ---

    /// Reached by no update; kinds may fill it.
    virtual void OnUpdateHook() {}
    virtual void OnEnter(uint32_t entityId);
    /// Sends "GameEvent_EnterBoundingVolume"; kinds add their reaction after it.
    virtual void SendEnter(uint32_t entityId);
    virtual void OnExit(uint32_t entityId);
    /// Sends "GameEvent_ExitBoundingVolume".
    virtual void SendExit(uint32_t entityId);
    /// A box about the local origin with the radius as half extents.
    virtual AABB GetExtents() const;
    /// A position in the cube around the centre, following portals.
    virtual WorldVec3 GetRandomPoint() const;
    /// The same, snapped to the ground.
    virtual WorldVec3 GetRandomGroundPoint() const;

    float GetSphereRadius() const { return radius_; }
    void SetSphereRadius(float radius) { radius_ = radius; }
    /// The entities found inside at the last update.
    const std::vector<uint32_t>& GetInside() const { return inside_; }
    bool IsSpawnAnnouncementPending() const { return spawnPending_.load(); }

private:
    /// The ids of the entities whose bounds meet the sphere, sorted ascending.
    void FindInside(std::vector<uint32_t>& out) const;
    Vec3 RandomOffset() const;
    void SendSpawnAnnouncement();

    std::vector<uint32_t> inside_;
    std::vector<uint32_t> entered_;
    std::vector<uint32_t> exited_;
    float radius_ = kInitialRadius;
    std::atomic<bool> spawnPending_{false};
};

/// Holds the time of day by the local player's farthest distance from its centre, from its first
/// arrival until that distance passes "radiusToEndHour"; once per volume and level load.
class BoundingVolumeLerpDaylight : public BoundingVolume {
    GAME_DECLARE_CLASS(BoundingVolumeLerpDaylight)

public:
    ~BoundingVolumeLerpDaylight() override;

    void Load(const LoadTable& record) override;
    void UpdateOutOfView(int elapsedMs) override;
    void Update(int elapsedMs) override;
    void SendEnter(uint32_t entityId) override;
    void SendExit(uint32_t entityId) override;

    float GetStartHour() const { return startHour_; }
    float GetEndHour() const { return endHour_; }
    float GetRadiusToEndHour() const { return radiusToEndHour_; }
    float GetFarthestDistance() const { return farthestDistance_; }
    bool IsActive() const { return active_; }

private:
    void Activate(uint32_t entityId);
    void Deactivate();

    float startHour_ = 3.0f;
    float endHour_ = 23.0f;
    float radiusToEndHour_ = 0.0f;
    float farthestDistance_ = 0.0f;
    bool savedCycleEnabled_ = true;
    bool active_ = false;
};

/// A volume meant to blow wind on the grass. Its wind is off and nothing turns it on; it keeps
/// its region position and passes only departures to the bus.
class BoundingVolumeWind : public BoundingVolume {
    GAME_DECLARE_CLASS(BoundingVolumeWind)

public:
    static constexpr float kWindX = 5.0f;
    static constexpr float kWindZ = 0.0f;

    void UpdateOutOfView(int elapsedMs) override;
    bool DiscardIfLevelNotLoaded() const override { return false; }
    void Update(int elapsedMs) override;
    /// Arrivals are noted but not announced.
    void SendEnter(uint32_t /*entityId*/) override {}

    bool IsEnabled() const { return enabled_; }
    const Vec3& GetLastPosition() const { return position_; }

private:
    float windX_ = kWindX;
    float windZ_ = kWindZ;
    bool enabled_ = false;
    Vec3 position_;
};

} // namespace GAME
