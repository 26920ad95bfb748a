/*
 * Detects who is inside a sphere by comparing two sorted id lists at each update. Update asks
 * FindInside for the present set, walks it against inside_, and passes differences to OnEnter and
 * OnExit, which queue the id and then call the virtual SendEnter or SendExit. Those two are where
 * the daylight and wind kinds change the behaviour. The queues are folded into inside_ only after
 * the walk. A second path, through spawnPending_, links Load, OnAddedToLevel and InitialUpdate, so
 * that the spawn is announced before the initial-update event.
 */
#include "Game/WorldObjects/BoundingVolume.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/GameEvents.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Entities/EditorFilter.h"
#include "Engine/Environment/DayNightCycle.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Terrain/TerrainObject.h"
#include "Engine/World/World.h"
#include "Game/Characters/Player.h"
#include "Game/Rules/GameEngine.h"
#include "Utility/Random/CRandom.h"
#include "Utility/Threads/Thread.h"

#include <algorithm>
#include <cmath>

namespace GAME {

GAME_REGISTER_CLASS(BoundingVolume, Actor);
GAME_REGISTER_CLASS(BoundingVolumeLerpDaylight, BoundingVolume);
GAME_REGISTER_CLASS(BoundingVolumeWind, BoundingVolume);

namespace {

bool InEditor() {
    return gEngine != nullptr && gEngine->IsEditorMode();
}

// The event type and its name are passed separately and nothing checks that they agree, so each
// caller must keep the two matching.
template <class Event>
void SendVolumeEvent(const char* name, uint32_t volumeId, uint32_t entityId) {
    Event event;
    event.volumeId = volumeId;
    event.entityId = entityId;
    EventManager::Instance()->SendEvent(event, name);
}

template <class Event>
void SendLifeEvent(const char* name, const std::string& recordName, uint32_t objectId) {
    Event event;
    event.recordName = recordName;
    event.objectId = objectId;
    EventManager::Instance()->SendEvent(event, name);
}

} // namespace

// --- BoundingVolume ---

BoundingVolume::BoundingVolume() {
    SetPhysicsType(PhysicsType::None);
}

BoundingVolume::~BoundingVolume() {
    if (InEditor() && EditorFilter::Exists()) {
        EditorFilter::Get().RemoveEntity(GetObjectId());
    }
    SendLifeEvent<GameEvent_GenericEntityDestroy>("GameEvent_GenericEntityDestroy", GetObjectNameString(),
                                                  GetObjectId());
}

void BoundingVolume::Load(const LoadTable& record) {
    SetDefaultMeshName(kSphereMesh);
    Actor::Load(record);
    // A record without "radius" gives 0, not kInitialRadius; the initial 10 survives only until
    // the first Load. Code that sets its own radius must therefore do so after loading.
    radius_ = record.GetFloat("radius", 0.0f);
    // Quest conditions answer the announcement at once; on the level-loading thread they would
    // run beside the main thread, so the announcement waits for the main thread there.
    if (Thread::IsMainThread()) {
        SendSpawnAnnouncement();
    } else {
        spawnPending_.store(true);
    }
}

void BoundingVolume::SendSpawnAnnouncement() {
    // Cleared before sending, so a listener that leads back into OnAddedToLevel or InitialUpdate
    // finds nothing pending and the spawn is not announced twice.
    spawnPending_.store(false);
    SendLifeEvent<GameEvent_GenericEntitySpawn>("GameEvent_GenericEntitySpawn", GetObjectNameString(), GetObjectId());
}

bool BoundingVolume::IsInWorld() const {
    if (Entity* parent = GetParent()) {
        return parent->IsInWorld();
    }
    return Actor::IsInWorld();
}

void BoundingVolume::OnAddedToLevel(Level& level) {
    Actor::OnAddedToLevel(level);
    // When placement happens off the main thread the flag stays set, and InitialUpdate sends the
    // announcement instead.
    if (spawnPending_.load() && Thread::IsMainThread()) {
        SendSpawnAnnouncement();
    }
}

void BoundingVolume::UpdateBounds() {
    // The box takes radius_ directly and ignores rotation and scale. Update also sets the scale to
    // radius_, so applying the scale here would count the radius twice.
    const AABB box{GetCoords().GetOrigin().GetRegionPosition(), {radius_, radius_, radius_}};
    SetBounds(box, true);
    SetBounds(box, false);
}

OrientedBox BoundingVolume::GetHitBox(int /*index*/) const {
    // The centre is current, but the half extents come from the stored bounds, so a new radius
    // shows here only after UpdateBounds has run.
    return OrientedBox(AABB{GetCoords().GetOrigin().GetRegionPosition(), GetBounds(true).half});
}

void BoundingVolume::IntersectRay(const Ray& ray, RayHit& hit, uint32_t flags) const {
    // Set before the early return, so a caller outside the editor reads a miss and not an old
    // distance.
    hit.distance = kNoHit;
    if ((flags & kRaySelectHelpers) == 0 || !InEditor()) {
        return;
    }
    const Sphere sphere{GetCoords().GetOrigin().GetRegionPosition(), radius_};
    const float distance = sphere.IntersectRay(ray);
    if (distance != kNoHit) {
        hit.distance = distance;
        hit.point = ray.origin + ray.direction * distance;
    }
}

void BoundingVolume::FindInside(std::vector<uint32_t>& out) const {
    // Clearing comes first because an early return must mean "nobody inside". A volume that loses
    // its world or region thus reports an exit for every id still in inside_ at its next update.
    out.clear();
    World* world = TheEngine().GetWorld();
    const WorldVec3 centre = GetCoords().GetOrigin();
    if (world == nullptr || centre.GetRegion() == nullptr) {
        return;
    }
    std::vector<Entity*> found;
    world->GetEntitiesInRadius(found, centre.GetRegion(), centre.GetRegionPosition(), radius_, true, 2);
    out.reserve(found.size());
    for (const Entity* entity : found) {
        out.push_back(entity->GetObjectId());
    }
    // Update's walk needs ascending ids; no order is assumed from the world query.
    std::sort(out.begin(), out.end());
}

void BoundingVolume::InitialUpdate() {
    if (spawnPending_.load()) {
        SendSpawnAnnouncement();
    }
    Actor::InitialUpdate();
    if (InEditor()) {
        SetVisible(true);
        EditorFilter::Get().AddEntity(GetObjectId(), EditorFilterType::Volume);
    } else {
        SetVisible(false);
    }
    // Writing straight to inside_ makes these entities old acquaintances for Update, which will
    // not call OnEnter for them. The loop below bypasses the virtual SendEnter, so even a wind
    // volume, whose SendEnter is empty, announces its first occupants.
    FindInside(inside_);
    SendLifeEvent<GameEvent_GenericEntityInitialUpdate>("GameEvent_GenericEntityInitialUpdate", GetObjectNameString(),
                                                        GetObjectId());
    // What is inside from the start is announced, but the kinds' own reactions wait for an
    // arrival seen by a later update.
    for (uint32_t id : inside_) {
        SendVolumeEvent<GameEvent_EnterBoundingVolume>("GameEvent_EnterBoundingVolume", GetObjectId(), id);
    }
}

void BoundingVolume::Update(int elapsedMs) {
    // Repeated at every update, so a later SetSphereRadius reaches the displayed sphere without
    // further work.
    SetScale(radius_);
    Actor::Update(elapsedMs);
    std::vector<uint32_t> current;
    FindInside(current);
    // New arrivals were appended at the end by the previous update, so the order has to be
    // restored before the walk.
    std::sort(inside_.begin(), inside_.end());
    size_t c = 0;
    size_t i = 0;
    // Walks both lists in step; the smaller id is the one missing from the other list. With
    // inside_ {3, 7} and current {3, 5}, 3 matches and both advance, 5 is below 7 and enters, and
    // the tail loop lets 7 exit.
    while (c < current.size() && i < inside_.size()) {
        if (current[c] < inside_[i]) {
            OnEnter(current[c++]);
        } else if (inside_[i] < current[c]) {
            OnExit(inside_[i++]);
        } else {
            ++c;
            ++i;
        }
    }
    for (; c < current.size(); ++c) {
        OnEnter(current[c]);
    }
    for (; i < inside_.size(); ++i) {
        OnExit(inside_[i]);
    }
    // Applied only now because i indexes inside_ during the walk. In the example above the list
    // becomes {3, 7, 5} and then {3, 5}. GetInside returns the previous set until this point.
    inside_.insert(inside_.end(), entered_.begin(), entered_.end());
    entered_.clear();
    for (uint32_t id : exited_) {
        const auto found = std::find(inside_.begin(), inside_.end(), id);
        if (found != inside_.end()) {
            inside_.erase(found);
        }
    }
    exited_.clear();
}

// The queued id is what makes the arrival count as known. An override that does not call this one
// would see the same entity arrive again at the next update; OnExit has the same rule for
// departures.
void BoundingVolume::OnEnter(uint32_t entityId) {
    entered_.push_back(entityId);
    SendEnter(entityId);
}

void BoundingVolume::SendEnter(uint32_t entityId) {
    SendVolumeEvent<GameEvent_EnterBoundingVolume>("GameEvent_EnterBoundingVolume", GetObjectId(), entityId);
}

void BoundingVolume::OnExit(uint32_t entityId) {
    exited_.push_back(entityId);
    SendExit(entityId);
}

void BoundingVolume::SendExit(uint32_t entityId) {
    SendVolumeEvent<GameEvent_ExitBoundingVolume>("GameEvent_ExitBoundingVolume", GetObjectId(), entityId);
}

AABB BoundingVolume::GetExtents() const {
    return AABB{{0.0f, 0.0f, 0.0f}, {radius_, radius_, radius_}};
}

Vec3 BoundingVolume::RandomOffset() const {
    // Scales a draw to the range -1 to 1: 0 gives -1, 2^30 gives 0, and values just below 2^31
    // give about 1.
    auto draw = [] { return static_cast<float>(CRand()) * 0x1p-30f - 1.0f; };
    const float x = draw();
    const float y = draw();
    const float z = draw();
    // The offset fills a cube, so a point may lie outside the sphere: with radius 10 a corner is
    // about 17.3 from the centre.
    return Vec3{x, y, z} * radius_;
}

WorldVec3 BoundingVolume::GetRandomPoint() const {
    WorldVec3 point = GetCoords().GetOrigin();
    point.Translate(RandomOffset(), false);
    return point;
}

WorldVec3 BoundingVolume::GetRandomGroundPoint() const {
    WorldVec3 point = GetCoords().GetOrigin();
    point.TranslateOnGround(RandomOffset());
    return point;
}

// --- BoundingVolumeLerpDaylight ---

BoundingVolumeLerpDaylight::~BoundingVolumeLerpDaylight() {
    if (active_) {
        TheEngine().RemoveForcedEntity(GetObjectId());
    }
}

void BoundingVolumeLerpDaylight::Load(const LoadTable& record) {
    BoundingVolume::Load(record);
    // Absent keys give 0 here too, replacing the member defaults of 3 and 23.
    startHour_ = record.GetFloat("startHour", 0.0f);
    endHour_ = record.GetFloat("endHour", 0.0f);
    radiusToEndHour_ = record.GetFloat("radiusToEndHour", 0.0f);
}

void BoundingVolumeLerpDaylight::UpdateOutOfView(int elapsedMs) {
    UpdateHierarchy(elapsedMs);
}

void BoundingVolumeLerpDaylight::SendEnter(uint32_t entityId) {
    BoundingVolume::SendEnter(entityId);
    Activate(entityId);
}

void BoundingVolumeLerpDaylight::SendExit(uint32_t entityId) {
    BoundingVolume::SendExit(entityId);
    // A player who was inside from the start never passed through SendEnter, so leaving is the
    // first chance to activate.
    Activate(entityId);
}

void BoundingVolumeLerpDaylight::Activate(uint32_t entityId) {
    // Besides saving work, this protects savedCycleEnabled_: a second pass would store the already
    // stopped state, and Deactivate would then leave the cycle off.
    if (active_) {
        return;
    }
    const Player* player = ObjectManager::Instance().GetObject<Player>(entityId);
    if (player == nullptr || !player->IsLocallyControlled()) {
        return;
    }
    active_ = true;
    DayNightCycle& cycle = DayNightCycle::Get();
    savedCycleEnabled_ = cycle.IsEnabled();
    cycle.Enable(false);
    TheEngine().AddForcedEntity(GetObjectId());
}

void BoundingVolumeLerpDaylight::Deactivate() {
    TheEngine().RemoveForcedEntity(GetObjectId());
    DayNightCycle::Get().Enable(savedCycleEnabled_);
    // farthestDistance_ is kept, so a later activation finds it already past the end radius and
    // ends in the same update.
    active_ = false;
}

void BoundingVolumeLerpDaylight::Update(int elapsedMs) {
    // Runs first because it may activate the volume through SendEnter or SendExit, and the hour is
    // then set in the same update.
    BoundingVolume::Update(elapsedMs);
    if (!active_) {
        return;
    }
    if (const Player* player = TheGameEngine().GetLocalPlayer()) {
        const float distance = (player->GetCoords().GetOrigin() - GetCoords().GetOrigin()).Length();
        // The distance only grows, so walking back towards the centre does not turn the time back.
        if (distance > farthestDistance_) {
            farthestDistance_ = distance;
        }
    }
    const float reached = farthestDistance_;
    // A zero end radius with the player on the centre ends at once instead of dividing 0 by 0.
    if (reached > radiusToEndHour_ || !(radiusToEndHour_ > 0.0f)) {
        Deactivate();
        return;
    }
    // The cycle stands still while the volume holds the hour, and a stopped cycle ignores a new
    // time; it runs for the moment the hour is set.
    DayNightCycle& cycle = DayNightCycle::Get();
    cycle.Enable(true);
    // Linear in the distance: from hour 6 to 18 over a radius of 20, a reach of 5 gives 6 + 12 * 5
    // / 20 = 9, and a reach of exactly 20 gives 18. Nothing wraps at midnight, so 23 to 3 runs
    // backwards through 13.
    cycle.SetTimeOfDay(startHour_ + (endHour_ - startHour_) * reached / radiusToEndHour_);
    cycle.Enable(false);
}

// --- BoundingVolumeWind ---

void BoundingVolumeWind::UpdateOutOfView(int elapsedMs) {
    UpdateHierarchy(elapsedMs);
}

void BoundingVolumeWind::Update(int elapsedMs) {
    BoundingVolume::Update(elapsedMs);
    const WorldVec3 origin = GetCoords().GetOrigin();
    // Stored before the enabled test, so GetLastPosition stays current while the wind is off.
    position_ = origin.GetRegionPosition();
    if (!enabled_ || TheEngine().GetWorld() == nullptr) {
        return;
    }
    TerrainInfluence wind;
    // Strength is the length of the horizontal vector, 5 for the components 5 and 0. The direction
    // fields receive the same components, not a unit vector.
    wind.strength = std::sqrt(windX_ * windX_ + windZ_ * windZ_);
    wind.radius = GetSphereRadius();
    wind.x = position_.x;
    wind.z = position_.z;
    wind.directionX = windX_;
    wind.directionZ = windZ_;
    gEngine->GetWorld()->ApplyWind(wind, origin.GetRegion());
}

} // namespace GAME
