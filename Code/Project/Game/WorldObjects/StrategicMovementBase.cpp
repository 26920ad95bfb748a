/*
 * Runs a small state machine that ties each state to an animation, sounds and a light. Within this
 * class only SetState writes state_: InitialUpdate and LoadState enter a state at once, while
 * Update looks for nearby players when dormant and asks GetInitialState again when active. Derived
 * classes steer it through GetInitialState and CanActivate. Load must run before InitialUpdate,
 * which registers the sound names it has read. Obstacles are independent of the state and change
 * only through CreateObstacles and RemoveObstacles.
 */
#include "Game/WorldObjects/StrategicMovementBase.h"

#include "Engine/Animation/GraphicsAnim.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Entities/EntityGroup.h"
#include "Engine/Entities/Light.h"
#include "Engine/Navigation/DynamicObstacle.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Sound/SoundPak.h"
#include "Engine/World/World.h"
#include "Game/Characters/Player.h"
#include "Utility/Bytes/BinaryWriter.h"
#include "Utility/Bytes/MemoryReader.h"

#include <algorithm>

namespace GAME {

GAME_REGISTER_CLASS(StrategicMovementBase, Tile);

namespace {

bool InEditor() {
    return TheEngine().IsEditorMode();
}

// Takes the pointer by reference and clears it, so a second call on the same field does nothing.
// The sounds are stopped while the pack still exists.
void DestroyPack(SoundPak*& pack, int line) {
    if (pack != nullptr) {
        pack->StopAll();
        ObjectManager::Instance().DestroyObject(pack, __FILE__, line);
        pack = nullptr;
    }
}

} // namespace

StrategicMovementBase::StrategicMovementBase() {
    clock_.Reset();
}

StrategicMovementBase::~StrategicMovementBase() {
    DestroyPack(dormantSound_, __LINE__);
    DestroyPack(dormantToActiveSound_, __LINE__);
    DestroyPack(activeSound_, __LINE__);
    // A virtual call made in a destructor runs this class's version, even if a derived class
    // overrides it.
    RemoveObstacles();
}

void StrategicMovementBase::Load(const LoadTable& record) {
    Tile::Load(record);
    bindDistance_ = record.GetFloat("bindDistance", 0.0f);
    for (int n = 1; n <= kSoundEvents; ++n) {
        // Keys count from 1 and the array from 0: "sound1" goes to slot 0, "sound5" to slot 4.
        soundNames_[static_cast<size_t>(n - 1)] = record.GetString("sound" + std::to_string(n), "");
    }
    const std::string dormant = record.GetString("dormantAnimation", "");
    if (!dormant.empty()) {
        dormantAnimation_.Load(dormant, "", record.GetFloat("dormantAnimationSpeed", 0.0f), 1.0f);
    }
    const std::string active = record.GetString("activeAnimation", "");
    if (!active.empty()) {
        activeAnimation_.Load(active, "", record.GetFloat("activeAnimationSpeed", 0.0f), 1.0f);
    }
    ObjectManager& objects = ObjectManager::Instance();
    dormantSound_ = objects.CreateObjectFromFile<SoundPak>(record.GetString("dormantSound", ""));
    dormantToActiveSound_ = objects.CreateObjectFromFile<SoundPak>(record.GetString("dormantToActiveSound", ""));
    activeSound_ = objects.CreateObjectFromFile<SoundPak>(record.GetString("activeSound", ""));
    lightName_ = record.GetString("lightName", "");
    lightAttachPointName_ = record.GetString("lightAttachPointName", "");
    // At least 1 ms, because Update divides by this value: 1.5 s gives 1500, a missing key gives
    // 1.
    lightFadeInMs_ = std::max(1, static_cast<int32_t>(record.GetFloat("lightFadeInTime", 0.0f) * 1000.0f));
}

void StrategicMovementBase::PreloadResources(bool withTextures) {
    Tile::PreloadResources(withTextures);
    dormantAnimation_.RequestLoad(0);
    activeAnimation_.RequestLoad(0);
    for (const SoundPak* pack : {dormantSound_, dormantToActiveSound_, activeSound_}) {
        if (pack != nullptr) {
            pack->RequestLoad(0);
        }
    }
    if (auto* light = ObjectManager::Instance().GetObject<Light>(lightId_)) {
        light->PreloadResources(withTextures);
    }
}

void StrategicMovementBase::PlayLooping(SoundPak* pack) {
    if (pack != nullptr) {
        pack->Play3D(GetCoords().GetOrigin(), true, false);
    }
}

void StrategicMovementBase::SetState(StrategicMovementState state, bool instant) {
    // Requests for the current state end here, so the periodic recheck can call this freely
    // without restarting the animation, the sounds or the light fade.
    if (state == state_) {
        return;
    }
    state_ = state;
    if (instant) {
        suppressAnimationSounds_ = true;
    }
    const float speed = instant ? kInstantAnimationSpeed : kNormalAnimationSpeed;
    if (state == StrategicMovementState::Active) {
        if (dormantSound_ != nullptr) {
            dormantSound_->FadeOut(kDormantSoundFadeMs);
        }
        activeAnimation_.Play(*this, Md5Digest{}, false, 0, speed);
        if (!instant) {
            if (dormantToActiveSound_ != nullptr) {
                dormantToActiveSound_->Play3D(GetCoords().GetOrigin(), false, false);
            }
            PlayLooping(activeSound_);
        }
        lightFadeRemainingMs_ = lightFadeInMs_;
        // The light starts dark and Update brings it up. Testing lightId_ prevents a second light
        // when the point goes from Active to Undecided and back, a path that does not remove
        // attachments.
        if (lightId_ == 0 && !lightName_.empty()) {
            ObjectManager& objects = ObjectManager::Instance();
            if (auto* light = objects.CreateObjectFromFile<Light>(lightName_)) {
                light->SetIntensity(0.0f);
                AttachEntity(light, Coords::Identity(), lightAttachPointName_);
                lightId_ = light->GetObjectId();
            }
        }
    } else if (state == StrategicMovementState::Dormant) {
        if (activeSound_ != nullptr) {
            activeSound_->StopAll();
        }
        // Destroys the light and clears its id, so the next activation creates a fresh one.
        RemoveAttachments();
        dormantAnimation_.Play(*this, Md5Digest{}, true, 0, speed);
        if (!instant) {
            PlayLooping(dormantSound_);
        }
    } else {
        // Undecided, Editor and Disabled all share this still frame of the dormant animation.
        dormantAnimation_.ShowLastFrame(*this);
    }
}

void StrategicMovementBase::RemoveAttachments() {
    lightId_ = 0;
    ObjectManager& objects = ObjectManager::Instance();
    // The loop walks a separate list of ids, so detaching a child cannot disturb the iteration. An
    // id that no longer resolves to an entity is skipped.
    const std::vector<uint32_t> attached = GetAttachedIds();
    for (uint32_t id : attached) {
        if (auto* child = objects.GetObject<Entity>(id)) {
            DetachEntity(child);
            objects.DestroyObject(child, __FILE__, __LINE__);
        }
    }
}

bool StrategicMovementBase::IsPlacedInGroup() {
    if (!groupMembershipRequired_) {
        return true;
    }
    // Being listed in a group is not enough: the region of that listing must also be found in the
    // current world, or InitialUpdate disables the point.
    const EntityGroup::MemberLocation* location = EntityGroupRegistry::Get().FindMemberLocation(GetUniqueId());
    return location != nullptr && TheEngine().GetWorld() != nullptr &&
           TheEngine().GetWorld()->GetRegionById(location->region, true) != nullptr;
}

void StrategicMovementBase::InitialUpdate() {
    Tile::InitialUpdate();
    for (int n = 1; n <= kSoundEvents; ++n) {
        const std::string& name = soundNames_[static_cast<size_t>(n - 1)];
        // Animation events arrive as digests, so each sound is filed under the hash of its key,
        // not under the name of its pack.
        animationSounds_.AddSound(HashName("sound" + std::to_string(n)), name, 100.0f);
    }
    if (InEditor()) {
        SetState(StrategicMovementState::Editor, true);
    } else if (!IsPlacedInGroup()) {
        SetState(StrategicMovementState::Disabled, true);
    }
    // A state already restored by LoadState is kept; only an undecided point asks its kind. If the
    // answer is Undecided again, Update keeps asking on each frame.
    if (state_ == StrategicMovementState::Undecided) {
        SetState(GetInitialState(), true);
    }
    // Instant changes skip the looping sounds, so the loop for the state finally reached is
    // started here.
    if (state_ == StrategicMovementState::Dormant) {
        PlayLooping(dormantSound_);
    } else if (state_ == StrategicMovementState::Active) {
        PlayLooping(activeSound_);
    }
}

void StrategicMovementBase::Update(int elapsedMs) {
    Tile::Update(elapsedMs);
    clock_.Update(false);
    // The countdowns run on this clock, not on elapsedMs. Derived classes read the same value
    // through GetFrameMs, which is current only after this Update has run.
    frameMs_ = clock_.GetDelta();
    switch (state_) {
    case StrategicMovementState::Undecided:
        SetState(GetInitialState(), true);
        return;
    case StrategicMovementState::Active: {
        // Intensity rises as the remaining time falls: with a fade of 1000 ms, 750 left gives
        // 0.25. The countdown advances only while the light exists.
        if (lightFadeRemainingMs_ > 0) {
            if (auto* light = ObjectManager::Instance().GetObject<Light>(lightId_)) {
                lightFadeRemainingMs_ -= frameMs_;
                light->SetIntensity(1.0f -
                                    static_cast<float>(lightFadeRemainingMs_) / static_cast<float>(lightFadeInMs_));
            }
        }
        if (activeSound_ != nullptr && !activeSound_->IsPlaying()) {
            PlayLooping(activeSound_);
        }
        recheckCountdownMs_ -= frameMs_;
        // The countdown is 0 at first, so the first active frame already rechecks. After that, 16
        // ms frames bring the next check on the 16th frame (250 - 256 = -6). An answer of Dormant
        // or Undecided takes the point out of Active here.
        if (recheckCountdownMs_ < 1) {
            recheckCountdownMs_ = kRecheckIntervalMs;
            SetState(GetInitialState(), false);
        }
        return;
    }
    case StrategicMovementState::Dormant: {
        std::vector<Player*> players;
        const WorldVec3 origin = GetCoords().GetOrigin();
        if (World* world = TheEngine().GetWorld(); world != nullptr) {
            std::vector<Entity*> found;
            world->GetEntitiesInRadius(found, origin.GetRegion(), origin.GetRegionPosition(), bindDistance_, true, 0);
            for (Entity* entity : found) {
                if (entity->IsA<Player>()) {
                    players.push_back(static_cast<Player*>(entity));
                }
            }
        }
        if (dormantSound_ != nullptr && !dormantSound_->IsPlaying()) {
            PlayLooping(dormantSound_);
        }
        for (Player* player : players) {
            // Control is tested first because CanActivate can change the player, as the marker
            // kind does by recording itself there; remote players must not reach it.
            if (player->IsLocallyControlled() && CanActivate(*player)) {
                SetState(StrategicMovementState::Active, false);
            }
        }
        return;
    }
    default:
        return;
    }
}

void StrategicMovementBase::OnAnimationEvent(Entity* source, const Md5Digest& event) {
    Tile::OnAnimationEvent(source, event);
    // Cleared before the test below, so a sound bound to the end event itself is no longer held
    // back.
    if (event == GetAnimationEndKey()) {
        suppressAnimationSounds_ = false;
    }
    if (!suppressAnimationSounds_) {
        animationSounds_.PlayForEvent(*this, event, nullptr);
    }
}

WorldVec3 StrategicMovementBase::GetUsePosition(uint32_t /*userId*/) const {
    return GetCoords().GetOrigin();
}

void StrategicMovementBase::CreateObstacles() {
    // Dropping the old set first lets callers use this again after a move without leaving
    // obstacles at the former place.
    RemoveObstacles();
    Region* region = GetRegion();
    for (int i = 0; i < GetNumHitBoxes(); ++i) {
        auto obstacle = std::make_unique<DynamicObstacle>();
        obstacle->SetBox(region, GetHitBox(i));
        obstacle->Add();
        obstacles_.push_back(std::move(obstacle));
    }
}

void StrategicMovementBase::RemoveObstacles() {
    for (const std::unique_ptr<DynamicObstacle>& obstacle : obstacles_) {
        // Each obstacle is unregistered before clear() frees it, so the path finder is not left
        // with a pointer to a destroyed object.
        obstacle->Remove();
    }
    obstacles_.clear();
}

void StrategicMovementBase::OnRemovedFromLevel(Level& level) {
    Tile::OnRemovedFromLevel(level);
    RemoveObstacles();
}

void StrategicMovementBase::SaveState(BinaryWriter& writer) const {
    Tile::SaveState(writer);
    writer.WriteUInt32(static_cast<uint32_t>(state_));
}

void StrategicMovementBase::LoadState(MemoryReader& reader) {
    Tile::LoadState(reader);
    // Reads in the order SaveState writes: the base data, then one 32-bit number. The number is
    // consumed even when it is above 4, in which case the current state stays.
    const uint32_t stored = reader.ReadUInt32();
    if (stored <= static_cast<uint32_t>(StrategicMovementState::Active)) {
        SetState(static_cast<StrategicMovementState>(stored), true);
    }
}

} // namespace GAME
