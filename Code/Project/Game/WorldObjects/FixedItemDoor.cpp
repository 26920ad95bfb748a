/*
 * Opens and closes doors, with a controller that decides and a door that shows the result. A use
 * reaches the controller, which checks the lock and the side, sets its phase and submits a state
 * change; the door's SetState then switches sounds, doorway portals and looks. Door kinds differ
 * in four hooks, two that play a move and two that snap to its end. The play hooks report whether
 * an animation runs; if so, its "End" event completes the move, otherwise the controller's Update
 * takes the phase from the door's state.
 */
#include "Game/WorldObjects/FixedItemDoor.h"

#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Meshes/GraphicsMesh.h"
#include "Engine/Meshes/GraphicsMeshInstance.h"
#include "Engine/Navigation/DynamicObstacle.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Sound/SoundPak.h"
#include "Engine/World/Portal.h"
#include "Engine/World/Region.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/Player.h"
#include "Game/Rules/Commands/ConfigCommands.h"
#include "Game/WorldObjects/ProjectileBase.h"
#include "Utility/Bytes/BinaryWriter.h"
#include "Utility/Bytes/MemoryReader.h"

#include <memory>

namespace GAME {

GAME_REGISTER_CLASS(FixedItemDoorBase, FixedItem);
GAME_REGISTER_CLASS(FixedItemDoor, FixedItemDoorBase);
GAME_REGISTER_CLASS(FixedItemDoorApolloHack, FixedItemDoor);
GAME_REGISTER_CLASS(FixedItemDoorSwapping, FixedItemDoorBase);

namespace {

// Sounds are held as ids and looked up at each use, so callers test for null instead of keeping a
// pointer to a sound that may be gone.
SoundPak* FindSound(uint32_t id) {
    return ObjectManager::Instance().GetObject<SoundPak>(id);
}

// The name is hashed once, at the first call, and compared by digest afterwards.
const Md5Digest& EndKey() {
    static const Md5Digest kEnd = HashName("End");
    return kEnd;
}

bool HasMesh(const Actor& actor) {
    return actor.GetMeshInstance() != nullptr && actor.GetMeshInstance()->GetMesh() != nullptr;
}

} // namespace

// --- FixedItemDoorBase ---

FixedItemDoorBase::~FixedItemDoorBase() {
    // The door owns its four sounds. An id that no longer finds an object is skipped.
    ObjectManager& objects = ObjectManager::Instance();
    for (uint32_t id : {closeSoundId_, openSoundId_, openSoundLoopId_, closedSoundLoopId_}) {
        if (Object* sound = objects.GetObject(id)) {
            objects.DestroyObject(sound, __FILE__, __LINE__);
        }
    }
}

void FixedItemDoorBase::Load(const LoadTable& record) {
    FixedItem::Load(record);
    openSoundId_ = CreateSoundPak(record.GetString("openSound", ""));
    closeSoundId_ = CreateSoundPak(record.GetString("closeSound", ""));
    openFxPakName_ = record.GetString("openFxPakName", "");
    closeFxPakName_ = record.GetString("closeFxPakName", "");
    openSoundLoopId_ = CreateSoundPak(record.GetString("openSoundLoop", ""));
    openSoundFadeMs_ = record.GetInt("openSoundFadeTime", kDefaultFadeMs);
    closedSoundLoopId_ = CreateSoundPak(record.GetString("closedSoundLoop", ""));
    closedSoundFadeMs_ = record.GetInt("closedSoundFadeTime", kDefaultFadeMs);
    openOnly_ = record.GetBool("openOnly", false);
    autoClose_ = record.GetBool("autoClose", false);
    oneWayDoor_ = record.GetBool("oneWayDoor", false);
    reverseOneWayDirection_ = record.GetBool("reverseOneWayDirection", false);
}

void FixedItemDoorBase::PreloadResources(bool withTextures) {
    FixedItem::PreloadResources(withTextures);
    for (uint32_t id : {openSoundId_, closeSoundId_}) {
        if (SoundPak* sound = FindSound(id)) {
            sound->RequestLoad(0);
        }
    }
}

void FixedItemDoorBase::InitialUpdate() {
    FixedItem::InitialUpdate();
    // A state that is already set, such as a restored one, is kept. The instant close shows the
    // closed look without the closing sound or effect, but starts the closed loop. It comes before
    // the controller is installed, so that the controller starts from a real door state.
    if (GetState() == FixedItemStates::kNone) {
        SetState(FixedItemStates::kDoorClosed, 0, true, true);
    }
    InstallController(std::make_unique<FixedItemDoorController>());
}

// The flag is saved because SetState can clear it during play; the record alone would make a door
// that was opened for good close itself again. LoadState must read in this same order.
void FixedItemDoorBase::SaveState(BinaryWriter& writer) const {
    FixedItem::SaveState(writer);
    writer.WriteUInt32(autoClose_ ? 1u : 0u);
}

void FixedItemDoorBase::LoadState(MemoryReader& reader) {
    FixedItem::LoadState(reader);
    const uint32_t autoClose = reader.ReadUInt32();
    // When the data ends early, the value from the record stays.
    if (reader.Ok()) {
        autoClose_ = autoClose != 0;
    }
}

void FixedItemDoorBase::OnAnimationEvent(Entity* source, const Md5Digest& event) {
    // Only "End" finishes the move; other events along the animation leave the flag set, and the
    // controller goes on waiting.
    if (event == EndKey()) {
        transitionRunning_ = false;
    }
    FixedItem::OnAnimationEvent(source, event);
}

void FixedItemDoorBase::SetState(uint32_t state, uint32_t userId, bool instant, bool withSound) {
    // This comes before the test for an unchanged state, so a door that is already open still
    // stops closing by itself.
    if (state == FixedItemStates::kDoorOpenForGood) {
        autoClose_ = false;
        state = FixedItemStates::kDoorOpen;
    }
    // A repeated state is dropped here, so sounds, effects and the alarm to nearby characters do
    // not start twice.
    if (state == GetState()) {
        return;
    }
    // The loop to fade belongs to the state being left, so this must run before SetStateValue. Any
    // state other than open fades the closed loop.
    if (GetState() == FixedItemStates::kDoorOpen) {
        if (SoundPak* loop = FindSound(openSoundLoopId_)) {
            loop->FadeOut(openSoundFadeMs_);
        }
    } else if (SoundPak* loop = FindSound(closedSoundLoopId_)) {
        loop->FadeOut(closedSoundFadeMs_);
    }
    SetStateValue(state);
    SetDoorwayOpen(state != FixedItemStates::kDoorClosed);
    const WorldVec3 here = GetCoords().GetOrigin();
    if (state == FixedItemStates::kDoorClosed) {
        // An instant change starts no animation, so no "End" will come to clear the flag; it is
        // cleared by hand.
        if (instant) {
            transitionRunning_ = false;
            SnapClosed();
        } else {
            if (withSound) {
                PlaySoundOnce(closeSoundId_);
            }
            // A false result means that nothing is playing. The controller then does not wait for
            // an "End" and takes the phase from the door's state.
            transitionRunning_ = PlayClose();
            PlaceFxPak(closeFxPakName_);
        }
        if (withSound) {
            if (SoundPak* loop = FindSound(closedSoundLoopId_)) {
                loop->Play3D(here, true, true);
            }
        }
    } else if (state == FixedItemStates::kDoorOpen) {
        if (instant) {
            transitionRunning_ = false;
            SnapOpen();
            return;
        }
        if (withSound) {
            PlaySoundOnce(openSoundId_);
        }
        transitionRunning_ = PlayOpen();
        PlaceFxPak(openFxPakName_);
        NotifyNearbyCharacters(userId);
        if (withSound) {
            if (SoundPak* loop = FindSound(openSoundLoopId_)) {
                loop->Play3D(here, true, true);
            }
        }
    }
}

void FixedItemDoorBase::SetDoorwayOpen(bool open) {
    // A door standing in a doorway between regions shuts the doorway with it: the path finder
    // leads through a portal only while it is open. The door's reach is its radius, whatever
    // mesh its state shows, so that opening finds the portal that closing shut.
    Region* region = GetRegion();
    if (region == nullptr) {
        return;
    }
    const float reach = GetActorRadius();
    // The box is a cube around the door's origin with the reach as half its width: a radius of 2
    // covers 4 units along each axis. Every portal it touches is switched, not just the nearest.
    const OrientedBox door(AABB{GetCoords().GetOrigin().GetRegionPosition(), Vec3(reach, reach, reach)});
    for (int i = 0; i < region->GetNumPortals(); ++i) {
        Portal* portal = region->GetPortal(i);
        if (portal != nullptr && door.Intersects(portal->GetWorldBox())) {
            portal->SetOpen(open);
        }
    }
}

// A user is blocked when the side they stand on matches the reverse flag. Normally those behind
// the door are blocked; with the flag set, those in front are. An id that finds no character
// counts as blocked.
bool FixedItemDoorBase::IsOneWayBlocked(uint32_t userId) const {
    if (!oneWayDoor_) {
        return false;
    }
    auto* user = ObjectManager::Instance().GetObject<Character>(userId);
    if (user == nullptr) {
        return true;
    }
    return IsInFront(user->GetCoords().GetOrigin()) == reverseOneWayDirection_;
}

// An open-only door can be used only while closed. A locked door stays usable when it has a text
// for being locked, so the user can still try it; the controller refuses the opening itself.
bool FixedItemDoorBase::IsUsable() const {
    if (openOnly_ && GetState() != FixedItemStates::kDoorClosed) {
        return false;
    }
    return !IsLocked() || !GetLockedTextTag().empty();
}

// This only adds the sound of a refusal. The controller makes the same two tests in OnUse and
// leaves the door as it is.
void FixedItemDoorBase::Use(uint32_t userId) {
    FixedItem::Use(userId);
    if (auto* player = ObjectManager::Instance().GetObject<Player>(userId);
        player != nullptr && (IsLocked() || IsOneWayBlocked(userId))) {
        player->PlayLockedDoorSound();
    }
}

// With a mesh the distance grows with the door's half depth: a user radius of 0.5 and a half depth
// of 0.4 give 1.9. Without a mesh the same user gets 3.5.
float FixedItemDoorBase::GetUseDistance(float userRadius) const {
    if (HasMesh(*this)) {
        return userRadius + 1.0f + GetMeshInstance()->GetWorldBox().half.z;
    }
    return userRadius + 3.0f;
}

// Picks the spot at use distance on the side where the user already stands, so nobody is led
// through the door to use it. Without a character or a mesh it is the door's origin.
WorldVec3 FixedItemDoorBase::GetUsePosition(uint32_t userId) {
    const WorldCoords coords = GetCoords();
    auto* user = ObjectManager::Instance().GetObject<Character>(userId);
    if (user == nullptr || !HasMesh(*this)) {
        return coords.GetOrigin();
    }
    const bool front = IsInFront(user->GetCoords().GetOrigin());
    const float distance = GetUseDistance(user->GetRadius());
    Vec3 offset = coords.GetRow(2) * distance;
    if (!front) {
        offset = -offset;
    }
    WorldVec3 position = coords.GetOrigin();
    position.Translate(offset, false);
    if (user->IsReachable(position, 0.5f)) {
        return position;
    }
    // If the spot cannot be reached, the other side is not tried. Callers get a default position
    // and must tell it from a real one.
    return {};
}

// --- FixedItemDoor ---

void FixedItemDoor::Load(const LoadTable& record) {
    FixedItemDoorBase::Load(record);
    if (const std::string open = record.GetString("openAnimation", ""); !open.empty()) {
        openAnimation_.Load(open, "", record.GetFloat("openAnimationSpeed", 0.0f), 1.0f);
    }
    if (const std::string close = record.GetString("closeAnimation", ""); !close.empty()) {
        closeAnimation_.Load(close, "", record.GetFloat("closeAnimationSpeed", 0.0f), 1.0f);
    }
}

void FixedItemDoor::PreloadResources(bool withTextures) {
    FixedItemDoorBase::PreloadResources(withTextures);
    openAnimation_.RequestLoad(0);
    closeAnimation_.RequestLoad(0);
}

// Obstacles are rebuilt at each animation event, not just at "End", so they can follow the door
// while it moves. The base runs first and has already updated the transition flag.
void FixedItemDoor::OnAnimationEvent(Entity* source, const Md5Digest& event) {
    FixedItemDoorBase::OnAnimationEvent(source, event);
    RebuildObstacles();
}

// The skill's warning belongs to a played opening; SnapOpen, used for instant changes, does not
// trigger it.
bool FixedItemDoor::PlayOpen() {
    const bool played = openAnimation_.Play(*this, Md5Digest{}, false, 0, 1.0f);
    TriggerSkillWarning();
    return played;
}

// No animation events follow a snap, so the obstacle refresh has to be requested here.
void FixedItemDoor::SnapOpen() {
    openAnimation_.ShowLastFrame(*this);
    RequestObstacleRefresh();
}

bool FixedItemDoor::PlayClose() {
    return closeAnimation_.Play(*this, Md5Digest{}, false, 0, 1.0f);
}

void FixedItemDoor::SnapClosed() {
    closeAnimation_.ShowLastFrame(*this);
    RequestObstacleRefresh();
}

// --- FixedItemDoorApolloHack ---

void FixedItemDoorApolloHack::Load(const LoadTable& record) {
    FixedItemDoor::Load(record);
    sphereSize_ = record.GetFloat("sphereSize", 2.0f);
}

// Replaces the usual obstacles with one cylinder at the door's origin, sized by the record and
// independent of the door's state. The old ones are removed first, so repeated calls do not pile
// up, and a door outside any region is left with none.
void FixedItemDoorApolloHack::RebuildObstacles() {
    RemoveObstacles();
    const WorldVec3 here = GetCoords().GetOrigin();
    if (here.GetRegion() == nullptr) {
        return;
    }
    const Vec3& p = here.GetRegionPosition();
    auto obstacle = std::make_unique<DynamicObstacle>();
    obstacle->SetCylinder(here.GetRegion(), ObstacleCylinder{p.x, p.y, p.z, sphereSize_});
    AddObstacle(std::move(obstacle));
}

// --- FixedItemDoorSwapping ---

void FixedItemDoorSwapping::Load(const LoadTable& record) {
    FixedItemDoorBase::Load(record);
    // A record that names no mesh for a state falls back to the item's own mesh, so the base load
    // must come first.
    openMesh_ = record.GetString("openMesh", GetMeshName().c_str());
    closedMesh_ = record.GetString("closedMesh", GetMeshName().c_str());
}

// Paths are normalised before the comparison, so two spellings of one file do not set the same
// mesh again. The obstacles are rebuilt even when the mesh stays.
void FixedItemDoorSwapping::Show(const std::string& mesh) {
    const GraphicsMesh* shown = GetMeshInstance() != nullptr ? GetMeshInstance()->GetMesh() : nullptr;
    if (shown == nullptr || NormalizeTexturePath(shown->GetFileName()) != NormalizeTexturePath(mesh)) {
        SetMesh(mesh);
    }
    // The obstacles follow the mesh shown, open or closed, so an opened door no longer blocks.
    RebuildObstacles();
    RequestObstacleRefresh();
}

// The swap is complete at once and sends no "End"; returning false tells the door that no
// transition is running.
bool FixedItemDoorSwapping::PlayOpen() {
    Show(openMesh_);
    return false;
}

void FixedItemDoorSwapping::SnapOpen() {
    Show(openMesh_);
}

bool FixedItemDoorSwapping::PlayClose() {
    Show(closedMesh_);
    return false;
}

void FixedItemDoorSwapping::SnapClosed() {
    Show(closedMesh_);
}

// --- FixedItemDoorController ---

FixedItemDoorBase* FixedItemDoorController::GetDoor() const {
    // Gives null for a missing item or one that is not a door, so the cast is made only after the
    // class test. Request does not test the result; its callers do so beforehand.
    FixedItem* item = GetFixedItem();
    return item != nullptr && item->IsA<FixedItemDoorBase>() ? static_cast<FixedItemDoorBase*>(item) : nullptr;
}

void FixedItemDoorController::SetRecordName(const std::string& name) {
    FixedItemController::SetRecordName(name);
    openOnly_ = ObjectManager::Instance().LoadTable(name).GetBool("openOnly", false);
}

// Any state other than closed or open leaves the phase unchanged.
void FixedItemDoorController::FollowDoorState(uint32_t state) {
    if (state == FixedItemStates::kDoorClosed) {
        phase_ = Phase::Closed;
    } else if (state == FixedItemStates::kDoorOpen) {
        phase_ = Phase::Open;
    }
}

void FixedItemDoorController::OnStateInitialised() {
    // Kept for the whole life of the controller: Update treats a move away from this state
    // differently from a move back to it.
    initialState_ = GetState();
    FollowDoorState(initialState_);
}

void FixedItemDoorController::Request(uint32_t state, uint32_t userId) {
    FixedItemDoorBase* door = GetDoor();
    // Marks the command as pending until Update sees the door in this state; 0 stands for no
    // pending command.
    requestedState_ = state;
    door->SubmitConfigCommand(
        std::make_unique<FixedItemStateChangeConfigCmd>(door->GetObjectId(), static_cast<int32_t>(state), userId, 1));
}

// A use during Opening or Closing matches neither branch and is ignored, as is one on an open door
// that is open-only. Closing passes user 0 because SetState needs the user only when opening, to
// alert nearby characters.
void FixedItemDoorController::OnUse() {
    FixedItemDoorBase* door = GetDoor();
    if (door == nullptr || door->IsLocked() || door->IsOneWayBlocked(GetUserId())) {
        return;
    }
    if (phase_ == Phase::Open && !openOnly_) {
        phase_ = Phase::Closing;
        Request(FixedItemStates::kDoorClosed, 0);
    } else if (phase_ == Phase::Closed) {
        phase_ = Phase::Opening;
        Request(FixedItemStates::kDoorOpen, GetUserId());
    }
}

void FixedItemDoorController::OnAnimationEvent(const Md5Digest& event) {
    if (event != EndKey()) {
        return;
    }
    // Completes whichever move is under way. An "End" that arrives while the phase is already Open
    // or Closed changes nothing.
    if (phase_ == Phase::Closing) {
        phase_ = Phase::Closed;
    } else if (phase_ == Phase::Opening) {
        phase_ = Phase::Open;
    }
}

void FixedItemDoorController::Update(int elapsedMs) {
    FixedItemController::Update(elapsedMs);
    FixedItemDoorBase* door = GetDoor();
    if (door == nullptr) {
        return;
    }
    // Take a door that starts closed. Once it reports open, that differs from the initial state
    // and the phase becomes Open without waiting. When it closes again, the state equals the
    // initial one, so the phase stays Closing while the animation runs and becomes Closed at its
    // "End".
    const uint32_t state = door->GetState();
    if (requestedState_ == state) {
        requestedState_ = 0;
    }
    // A move away from the initial state completes at once; a move back waits for the "End" of
    // its animation. A door that shows no animation (or was moved by a trigger) would then wait
    // for good, so without a pending command or a running animation the phase follows the door.
    if (state != initialState_ || (requestedState_ == 0 && !door->IsTransitionRunning())) {
        FollowDoorState(state);
    }
    if (phase_ == Phase::Open && door->IsAutoClose()) {
        // The area reaches well past the use distance, so the door does not shut on someone about
        // to use it. With a half depth of 0.5 the distance for radius 1 is 2.5; doubled, with a
        // tolerance of 0.5, it gives 5.5.
        const float radius = 2.0f * door->GetUseDistance(1.0f) + door->GetUseTolerance();
        std::vector<Character*> near;
        FindCharactersInRadius(near, door->GetRegion(), door->GetCoords().GetOrigin(), radius, 2);
        // One character found nearby keeps the door open, and the test is repeated each frame. The
        // request does not pass through OnUse, so the lock, the one-way side and the open-only
        // setting do not hold it back.
        if (near.empty()) {
            phase_ = Phase::Closing;
            Request(FixedItemStates::kDoorClosed, 0);
        }
    }
}

} // namespace GAME
