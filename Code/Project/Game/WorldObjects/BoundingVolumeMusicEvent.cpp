/*
 * Turns arrivals and departures at bounding volumes into calls on the Jukebox and sound effects.
 * The two simple kinds react in their own SendEnter. The multi-radius kinds work through the event
 * bus: Load creates a plain child volume per radius, AttachVolumes sorts the children and hands
 * them to a carrier, and their events come back through the handlers, where Accepts filters them
 * and FindRing turns the volume id into a ring index. An index stands for a place in the size
 * order only after AttachVolumes has run. Once finished_ is set, no ring event gets through.
 */
#include "Game/WorldObjects/BoundingVolumeMusicEvent.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Entities/EditorFilter.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Sound/Jukebox.h"
#include "Engine/Sound/SoundPak.h"
#include "Engine/World/World.h"
#include "Game/Characters/Monster.h"
#include "Game/Characters/Player.h"
#include "Game/Rules/GameEngine.h"

#include <algorithm>
#include <cmath>

namespace GAME {

GAME_REGISTER_CLASS(BoundingVolumeChangePlaylist, BoundingVolume);
GAME_REGISTER_CLASS(BoundingVolumeSoundFxOneShot, BoundingVolume);
GAME_REGISTER_CLASS(BoundingVolumeMultiple, Entity);
GAME_REGISTER_CLASS(BoundingVolumeMusicEvent, BoundingVolumeMultiple);
GAME_REGISTER_CLASS(BoundingVolumeBossMonster, BoundingVolumeMultiple);

namespace {

bool InEditor() {
    return gEngine != nullptr && gEngine->IsEditorMode();
}

// Zero is refused first, so an unset id cannot match a local player id of 0. The object lookup
// then confirms that the id still belongs to a Player.
bool IsLocalPlayer(uint32_t entityId) {
    return entityId != 0 && TheGameEngine().GetLocalPlayerId() == entityId &&
           ObjectManager::Instance().GetObject<Player>(entityId) != nullptr;
}

} // namespace

// --- BoundingVolumeChangePlaylist ---

void BoundingVolumeChangePlaylist::Load(const LoadTable& record) {
    BoundingVolume::Load(record);
    ambientPlaylist_ = record.GetString("ambientPlaylist", "");
    musicPlaylist_ = record.GetString("musicPlaylist", "");
}

void BoundingVolumeChangePlaylist::SendEnter(uint32_t entityId) {
    // The base call comes before the player test, so the enter event goes out for every arriving
    // entity, while the playlists change for the local player only.
    BoundingVolume::SendEnter(entityId);
    if (!IsLocalPlayer(entityId)) {
        return;
    }
    // An empty name means "leave this one alone", so a volume can change the ambience and keep the
    // music, or the reverse.
    if (!ambientPlaylist_.empty()) {
        Jukebox::Get().LoadAmbientPlaylist(ambientPlaylist_, false);
    }
    if (!musicPlaylist_.empty()) {
        Jukebox::Get().LoadMusicPlaylist(musicPlaylist_);
    }
}

// --- BoundingVolumeSoundFxOneShot ---

void BoundingVolumeSoundFxOneShot::Load(const LoadTable& record) {
    BoundingVolume::Load(record);
    soundPak_ = record.GetString("soundPak", "");
}

void BoundingVolumeSoundFxOneShot::SendEnter(uint32_t entityId) {
    BoundingVolume::SendEnter(entityId);
    if (played_ || !IsLocalPlayer(entityId)) {
        return;
    }
    ObjectManager& objects = ObjectManager::Instance();
    // A missing or wrong record leaves the volume to try again at the next arrival.
    SoundPak* pack = objects.CreateObjectFromFile<SoundPak>(soundPak_);
    if (pack == nullptr) {
        return;
    }
    pack->Play3D(GetCoords().GetOrigin(), false, false);
    // The pack was created for this one play and is kept in no member, so it is released here.
    objects.DestroyObject(pack, __FILE__, __LINE__);
    played_ = true;
    // Only a volume without a parent is taken out of the world here; an attached one was not
    // placed there by itself.
    if (TheEngine().GetWorld() != nullptr && GetParent() == nullptr) {
        gEngine->GetWorld()->RemoveEntity(this);
    }
    objects.DestroyObject(this, __FILE__, __LINE__);
}

// --- BoundingVolumeMultiple ---

BoundingVolumeMultiple::BoundingVolumeMultiple() {
    enterHandler_.SetOwner(this);
    exitHandler_.SetOwner(this);
}

BoundingVolumeMultiple::~BoundingVolumeMultiple() {
    if (InEditor() && EditorFilter::Exists()) {
        EditorFilter::Get().RemoveEntity(GetObjectId());
    }
    // The handlers drop their owner before any child is destroyed, so they no longer point at an
    // object that is being torn down.
    enterHandler_.SetOwner(nullptr);
    exitHandler_.SetOwner(nullptr);
    ObjectManager& objects = ObjectManager::Instance();
    for (const Ring& ring : rings_) {
        if (ring.attached) {
            continue;
        }
        // Children are held by id, not by pointer, so one that was destroyed elsewhere is simply
        // not found and is skipped.
        if (Object* volume = objects.GetObject(ring.volumeId)) {
            objects.DestroyObject(volume, __FILE__, __LINE__);
        }
    }
}

void BoundingVolumeMultiple::Load(const LoadTable& record) {
    Entity::Load(record);
    for (int key = 1; key <= kRadiusKeys; ++key) {
        const float radius = record.GetFloat("boundingVolumeRadius" + std::to_string(key), 0.0f);
        // The second key asks for a true positive radius; the others only for one that is not 0.
        const bool accepted =
            key == 2 ? radius >= kMinimumRadius : !(radius > -kMinimumRadius && radius < kMinimumRadius);
        // An absent key reads as 0 and adds no ring, so ring indices count accepted radii and not
        // key numbers. With only keys 1 and 3 set, to 5 and 20, the rings are 0 and 1.
        if (accepted) {
            AddRing(radius);
        }
    }
}

void BoundingVolumeMultiple::AddRing(float radius) {
    ObjectManager& objects = ObjectManager::Instance();
    auto* volume = objects.CreateObjectByClassName<BoundingVolume>("BoundingVolume", 0);
    if (volume == nullptr) {
        return;
    }
    volume->Load(objects.GetLoadTable(""));
    // Has to follow Load, which overwrites the radius from its record.
    volume->SetSphereRadius(radius);
    // The ring starts unattached, which leaves its child for this object's destructor to clean up
    // until a carrier takes it.
    rings_.push_back(Ring{volume->GetObjectId(), radius, false});
}

void BoundingVolumeMultiple::AttachVolumes(Entity& carrier) {
    // The sort gives the indices their meaning: radii 20, 5 and 10 become rings 0 = 5, 1 = 10 and
    // 2 = 20. It also makes rings_.back() the outermost, which GetOuterReach relies on. The order
    // of equal radii is not defined.
    std::sort(rings_.begin(), rings_.end(), [](const Ring& a, const Ring& b) { return a.radius < b.radius; });
    ObjectManager& objects = ObjectManager::Instance();
    for (Ring& ring : rings_) {
        auto* volume = objects.GetObject<BoundingVolume>(ring.volumeId);
        if (volume == nullptr) {
            // A ring whose child is gone keeps its entry, so the indices of the others do not
            // shift.
            continue;
        }
        // From here on the destructor leaves this child to the carrier.
        ring.attached = true;
        carrier.AttachEntity(volume, Coords::Identity(), "");
    }
}

int BoundingVolumeMultiple::FindRing(uint32_t volumeId) const {
    for (size_t i = 0; i < rings_.size(); ++i) {
        if (rings_[i].volumeId == volumeId) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool BoundingVolumeMultiple::Accepts(uint32_t entityId) const {
    // Any player counts here, not just the local one as in IsLocalPlayer. The finished_ test
    // covers exits as well as arrivals.
    return !finished_ && ObjectManager::Instance().GetObject<Player>(entityId) != nullptr;
}

void BoundingVolumeMultiple::OnEnterBoundingVolume(const GameEvent_EnterBoundingVolume& event) {
    if (!Accepts(event.entityId)) {
        return;
    }
    // The bus carries the events of other volumes too; FindRing gives -1 for those and they are
    // dropped.
    if (const int ring = FindRing(event.volumeId); ring >= 0) {
        OnEnterVolume(ring);
    }
}

void BoundingVolumeMultiple::OnExitBoundingVolume(const GameEvent_ExitBoundingVolume& event) {
    if (!Accepts(event.entityId)) {
        return;
    }
    if (const int ring = FindRing(event.volumeId); ring >= 0) {
        OnExitVolume(ring);
    }
}

float BoundingVolumeMultiple::GetOuterReach() const {
    return rings_.empty() ? 1.0f : rings_.back().radius + 1.0f;
}

void BoundingVolumeMultiple::UpdateBounds() {
    const WorldCoords coords = GetCoords();
    const float reach = GetOuterReach();
    Vec3 half;
    for (int row = 0; row < 3; ++row) {
        const Vec3 r = coords.GetRow(row) * reach;
        // Adds the absolute parts of the three scaled axes, which yields the upright box around a
        // rotated cube. Unrotated with reach 10, half is 10 on each axis; turned 45 degrees about
        // y, x and z become 7.07 + 7.07 = 14.14 and y stays 10. Without the absolute values,
        // opposite signs would cancel.
        half = half + Vec3{std::fabs(r.x), std::fabs(r.y), std::fabs(r.z)};
    }
    const AABB box{coords.GetOrigin().GetRegionPosition(), half};
    SetBounds(box, true);
    SetBounds(box, false);
}

OrientedBox BoundingVolumeMultiple::GetHitBox(int /*index*/) const {
    // Without rings there is no outer radius; the bounds themselves serve.
    const float scale = rings_.empty() ? 1.0f : rings_.back().radius;
    return OrientedBox(GetBounds(true).half * scale, GetCoords().GetRegionCoords());
}

void BoundingVolumeMultiple::IntersectRay(const Ray& ray, RayHit& hit, uint32_t flags) const {
    hit.distance = kNoHit;
    if ((flags & kRaySelectHelpers) == 0 || !InEditor()) {
        return;
    }
    // The pick sphere reaches one unit past the outermost ring: 21 for a radius of 20.
    const Sphere sphere{GetCoords().GetOrigin().GetRegionPosition(), GetOuterReach()};
    const float distance = sphere.IntersectRay(ray);
    if (distance != kNoHit) {
        hit.distance = distance;
        hit.point = ray.origin + ray.direction * distance;
    }
}

void BoundingVolumeMultiple::InitialUpdate() {
    Entity::InitialUpdate();
    if (InEditor()) {
        EditorFilter::Get().AddEntity(GetObjectId(), EditorFilterType::Volume);
    }
}

// --- BoundingVolumeMusicEvent ---

void BoundingVolumeMusicEvent::Load(const LoadTable& record) {
    BoundingVolumeMultiple::Load(record);
    eventMusicFile_ = record.GetString("eventMusicFile", "");
}

void BoundingVolumeMusicEvent::Update(int elapsedMs) {
    // The flag limits this to one run; a second would attach the same children again.
    if (attachPending_) {
        AttachVolumes(*this);
        attachPending_ = false;
    }
    BoundingVolumeMultiple::Update(elapsedMs);
}

void BoundingVolumeMusicEvent::OnEnterVolume(int ring) {
    // With radii 5 and 20, crossing 20 starts the fade-out and turning back fades the music in
    // again. Crossing 5 plays the tune and finishes the volume, so leaving ring 1 afterwards no
    // longer calls FadeIn. With a single radius there is a tune but no fade.
    if (ring == 0) {
        Jukebox::Get().PlayEventMusic(eventMusicFile_, false);
        SetFinished();
    } else if (ring == 1) {
        Jukebox::Get().FadeOut(kFadeOutMs);
    }
}

void BoundingVolumeMusicEvent::OnExitVolume(int ring) {
    if (ring == 1) {
        Jukebox::Get().FadeIn();
    }
}

// --- BoundingVolumeBossMonster ---

BoundingVolumeBossMonster::BoundingVolumeBossMonster() {
    deathHandler_.SetOwner(this);
}

void BoundingVolumeBossMonster::Load(const LoadTable& record) {
    BoundingVolumeMultiple::Load(record);
    bossEventMusic_ = record.GetString("bossEventMusic", "");
}

void BoundingVolumeBossMonster::OnEnterVolume(int ring) {
    // Index 2 is the third smallest radius, so a record with fewer than three accepted radii never
    // fades. This class does not attach its rings itself; AttachVolumes has to be called with the
    // carrier first.
    if (ring == 2) {
        Jukebox::Get().FadeOut(kFadeOutMs);
    }
}

void BoundingVolumeBossMonster::OnCreatureStartDeath(const GameEvent_CreatureStartDeath& event) {
    // A bossId_ of 0 means SetBoss has not been called, and no death matches it. The creature must
    // still be found as a Monster when its death begins; finishing then stops further fade-outs.
    if (bossId_ != 0 && event.creatureId == bossId_ &&
        ObjectManager::Instance().GetObject<Monster>(event.creatureId) != nullptr) {
        SetFinished();
    }
}

} // namespace GAME
