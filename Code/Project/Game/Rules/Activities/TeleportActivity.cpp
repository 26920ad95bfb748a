/*
 * Moves a character to another place in the world: it dissolves, waits while the regions at the
 * destination load, and then dissolves back in there. Start fixes the destination, announces the
 * journey and starts a region loader; each Update then adds time, drives the loader and passes
 * through UpdatePhases, whose EndVanishing and UpdateTransit steps each kind fills in its own way.
 * The kinds differ by whose player travels and by whether the machine decides the rules or has
 * joined as a client. On the deciding machine a client's character also leaves the world in
 * between, and that client's entity record is detached and later rebuilt. Flags set on the engine,
 * the game and the character are remembered in members, so that the destructor takes back only
 * what is still set.
 */
#include "Game/Rules/Activities/TeleportActivity.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Effects/FxPak.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Meshes/GraphicsMeshInstance.h"
#include "Engine/Network/HostTable.h"
#include "Engine/Network/NetworkController.h"
#include "Engine/Network/NetworkEntityList.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Sound/SoundPak.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Game/Characters/Character.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameEngineNetworkInterface.h"
#include "Game/Rules/StandingPlaceTeller.h"

#include <algorithm>

namespace GAME {

namespace {

constexpr int32_t kTeleportKind = static_cast<int32_t>(WorldReadyKind::Teleport);
// The dissolve calls take seconds while the phases count milliseconds; a phase of 1500 ms would
// give 1.5 here. Deriving one from the other keeps the dissolve exactly as long as the phase that
// waits for it.
constexpr float kPhaseSeconds = static_cast<float>(TeleportActivity::kPhaseTimeMs) * 0.001f;

void SetEngineInTransition(bool on) {
    TheEngine().SetInTransition(on);
}

void SetTeleportWorldReady(bool ready) {
    TheGameEngine().SetWorldReady(ready, kTeleportKind);
}

void ReloadGraphics() {
    if (GraphicsEngine* graphics = TheEngine().GetGraphicsEngine()) {
        graphics->ReloadResources(false);
    }
}

/// The character drops its paths and takes where it now stands as the origin of its movement.
void ResetMovement(Character& character) {
    character.ResyncPathFollower();
}

// An actor without a mesh instance is skipped. Both directions share the colour, the texture and
// the length, so appearing mirrors vanishing.
void StartDissolve(Actor& actor, bool in) {
    GraphicsMeshInstance* mesh = actor.GetMeshInstance();
    if (mesh == nullptr) {
        return;
    }
    if (in) {
        mesh->StartDissolveIn(0, 0, 255, TeleportActivity::kDissolveTexture, kPhaseSeconds);
    } else {
        mesh->StartDissolveOut(0, 0, 255, TeleportActivity::kDissolveTexture, kPhaseSeconds);
    }
}

// What the character carries must fade with it, or it would hang visibly in the air. Empty
// attachment places and attached objects that are no Actor are passed over.
void DissolveWithAttachments(Character* character, bool in) {
    if (character == nullptr) {
        return;
    }
    StartDissolve(*character, in);
    for (size_t i = 0; i < character->GetAttachedCount(); ++i) {
        Object* attached = character->GetAttachedEntity(i);
        if (attached != nullptr && attached->IsA<Actor>()) {
            StartDissolve(*static_cast<Actor*>(attached), in);
        }
    }
}

/// Moves the character to the place, or adds it there when it is out of the world; it then
/// starts its movement anew from there.
void PutDownAt(World& world, Character& character, const WorldCoords& place) {
    if (character.IsInWorld()) {
        world.MoveEntity(&character, place);
    } else {
        world.AddEntity(&character, place, false);
    }
    ResetMovement(character);
}

} // namespace

// ---- What every kind shares --------------------------------------------------------------------

TeleportActivity::TeleportActivity() {
    // Only the object id is kept, so the sound is looked up anew for playing and for destroying
    // and may be gone by then without leaving a dangling pointer.
    if (auto* sound = ObjectManager::Instance().CreateObjectFromFile<SoundPak>(kOutgoingSound)) {
        soundId_ = sound->GetObjectId();
    }
}

// Each undo depends on the member that recorded the change, so an activity deleted halfway leaves
// no flag behind, and one that ran to its end undoes nothing twice. The game engine may already be
// gone during shutdown, hence the check of the global pointer. A character that no longer exists
// has no flags to clear.
TeleportActivity::~TeleportActivity() {
    if (gGameEngine != nullptr) {
        if (transferBegun_) {
            gGameEngine->EndTransfer();
        }
        if (pendingTransferAdded_) {
            gGameEngine->RemovePendingTransfer();
        }
    }
    if (inTransition_) {
        SetEngineInTransition(false);
    }
    if (worldNotReady_) {
        SetTeleportWorldReady(true);
    }
    if (Character* character = GetCharacter()) {
        if (invincibleSet_) {
            character->SetInvincible(false);
        }
        if (teleportingSet_) {
            character->SetTeleporting(false);
        }
    }
    ObjectManager& objects = ObjectManager::Instance();
    if (Object* sound = objects.GetObject(soundId_)) {
        objects.DestroyObject(sound, __FILE__, __LINE__);
    }
}

// Must run once the object is fully built, because Announce and MakeRegionLoader are chosen by the
// kind. The id and offsets are stored first since Announce sends them. Without a region at the
// offset the loader stays null, and the next Update finishes the activity through noDestination_.
void TeleportActivity::Start(int32_t x, int32_t y, int32_t z, uint32_t characterId) {
    characterId_ = characterId;
    offsetX_ = x;
    offsetY_ = y;
    offsetZ_ = z;
    const World* world = TheEngine().GetWorld();
    Region* region = world != nullptr ? world->GetRegionAtOffset(x, y, z) : nullptr;
    if (region == nullptr) {
        // Nothing could load there, so no loader would ever say done: the teleport is over before
        // it began, and sets nothing it would have to take back.
        Engine::Log(Engine::kLogInfo, "Teleport of %d to (%d, %d, %d) ends at once: no region lies there.",
                    static_cast<int32_t>(characterId), x, y, z);
        noDestination_ = true;
        return;
    }
    const IntVec3& origin = region->GetOffset();
    // The position is held relative to its region: an x offset of 1300 in a region whose origin is
    // at 1000 becomes 300.
    destination_ = WorldVec3(region, Vec3{static_cast<float>(x - origin.x), static_cast<float>(y - origin.y),
                                          static_cast<float>(z - origin.z)});
    if (auto* sound = ObjectManager::Instance().GetObject<SoundPak>(soundId_)) {
        sound->Play3D(destination_, false, true);
    }
    Announce();
    regionLoader_ = MakeRegionLoader();
    regionLoader_->Start(destination_, characterId_);
}

// Looked up by id at each use, because the character can be destroyed between two updates; callers
// have to expect null.
Character* TeleportActivity::GetCharacter() const {
    return ObjectManager::Instance().GetObject<Character>(characterId_);
}

// Restarting the clock makes elapsedMs_ the time spent in the current phase, which the phase
// limits and the fade both rely on. A direct write to state_ would carry the old time over.
void TeleportActivity::SetState(State state) {
    state_ = state;
    elapsedMs_ = 0;
}

// Time is added before the phases are looked at, so this update's share already counts towards
// their limits. The loader may be null when Start found no region.
void TeleportActivity::UpdateCommon(int32_t elapsedMs) {
    elapsedMs_ += elapsedMs;
    if (regionLoader_ != nullptr && regionLoader_->IsStarted()) {
        regionLoader_->Update();
    }
}

// Returns false once the activity is over, and the caller must then leave the phases alone. The
// destructor clears whatever flags were set up to that point.
bool TeleportActivity::UpdateLocal(int32_t elapsedMs) {
    UpdateCommon(elapsedMs);
    // Negative time is cut to 0 before the cast, since -1 would turn into 4294967295 as an
    // unsigned value.
    wheel_.Update(static_cast<uint32_t>(std::max(0, elapsedMs)));
    if (noDestination_ || GetCharacter() == nullptr) {
        state_ = State::Finished;
        return false;
    }
    return true;
}

// False until the regions are loaded, true from then on without asking the loader again. Callers
// that also want a whole second compare elapsedMs_ themselves.
bool TeleportActivity::UpdateWaiting() {
    if (!destinationLoaded_) {
        if (regionLoader_ == nullptr || !regionLoader_->IsFinished()) {
            return false;
        }
        destinationLoaded_ = true;
        // Keeps only the part of the last unfinished step, so the wait ends on a whole step
        // counted from the start of the transit. Loading that took 2.3 steps leaves 0.3, and
        // another 0.7 has to pass. This must happen once only, or the time would never reach a
        // full step.
        elapsedMs_ %= kSecondStepMs;
    }
    return true;
}

void TeleportActivity::Vanish() {
    DissolveWithAttachments(GetCharacter(), false);
}

void TeleportActivity::Appear() {
    DissolveWithAttachments(GetCharacter(), true);
}

void TeleportActivity::PlaceEffect() {
    ObjectManager& objects = ObjectManager::Instance();
    auto* effect = objects.CreateObjectFromFile<FxPak>(kEffectRecord);
    if (effect == nullptr) {
        return;
    }
    Character* character = GetCharacter();
    World* world = TheEngine().GetWorld();
    // An effect that could not be put into the world has no place there to end its life, so it is
    // destroyed here.
    if (character == nullptr || world == nullptr || !world->AddEntity(effect, character->GetCoords(), true)) {
        objects.DestroyObject(effect, __FILE__, __LINE__);
    }
}

// The effect is placed where the character still stands, before any kind moves it. Entering the
// state last starts the phase time at zero.
void TeleportActivity::StartVanishing() {
    SetCharacterFlags(true, true);
    Vanish();
    PlaceEffect();
    SetState(State::Vanishing);
}

// Shared by the kinds for this machine's own player. The vanishing phase has run its full time, so
// the fade is at full black while the graphics resources are reloaded, and GetFadeOpacity holds it
// there for the whole transit.
void TeleportActivity::EnterLocalTransit() {
    SetTransition(true);
    SetWorldNotReady(true);
    ReloadGraphics();
    SetState(State::InTransit);
    wheel_.Show();
}

// In two steps, invincibility ends when the phase is over and the teleporting flag one update
// later, as Finishing has no time limit. In one step both go together. The branches exclude each
// other, so a single call never runs through both steps, and a call in Finished does nothing.
void TeleportActivity::UpdateAppearing(bool inTwoSteps) {
    if (state_ == State::Appearing && elapsedMs_ > kPhaseTimeMs) {
        if (inTwoSteps) {
            SetInvincibleFlag(false);
            SetState(State::Finishing);
        } else {
            SetCharacterFlags(false, false);
            SetState(State::Finished);
        }
    } else if (state_ == State::Finishing) {
        SetTeleportingFlag(false);
        SetState(State::Finished);
    }
}

// Takes at most one phase change per call, and the kind's own EndVanishing must set the next state
// itself. The limit is exceeded, not met: at exactly kPhaseTimeMs the character is still
// vanishing.
void TeleportActivity::UpdatePhases(bool appearInTwoSteps) {
    switch (state_) {
    case State::Starting:
        StartVanishing();
        break;
    case State::Vanishing:
        if (elapsedMs_ > kPhaseTimeMs) {
            EndVanishing();
        }
        break;
    case State::InTransit:
        UpdateTransit();
        break;
    default:
        UpdateAppearing(appearInTwoSteps);
        break;
    }
}

void TeleportActivity::PutDownOnGround() {
    Character* character = GetCharacter();
    World* world = TheEngine().GetWorld();
    if (character == nullptr || world == nullptr) {
        return;
    }
    // Works on a copy, so destination_ keeps the place that Start worked out.
    WorldVec3 ground = destination_;
    ground.TranslateOnGround(Vec3{0.0f, 0.0f, 0.0f});
    PutDownAt(*world, *character, WorldCoords(ground));
}

// With the character gone nothing is called and the remembered flags stay as they are, whereas the
// two single setters below update their member even then.
void TeleportActivity::SetCharacterFlags(bool invincible, bool teleporting) {
    if (GetCharacter() == nullptr) {
        return;
    }
    SetInvincibleFlag(invincible);
    SetTeleportingFlag(teleporting);
}

void TeleportActivity::SetInvincibleFlag(bool on) {
    if (Character* character = GetCharacter()) {
        character->SetInvincible(on);
    }
    // Remembered so that the destructor clears the flag only while this activity still holds it.
    invincibleSet_ = on;
}

void TeleportActivity::SetTeleportingFlag(bool on) {
    if (Character* character = GetCharacter()) {
        character->SetTeleporting(on);
    }
    teleportingSet_ = on;
}

// Goes through here rather than straight to the engine so that inTransition_ stays in step and the
// destructor knows whether to clear the flag.
void TeleportActivity::SetTransition(bool on) {
    SetEngineInTransition(on);
    inTransition_ = on;
}

// The sense is turned round: the member says the world is not ready, while the game engine is told
// whether it is. Passing true therefore reports false.
void TeleportActivity::SetWorldNotReady(bool notReady) {
    SetTeleportWorldReady(!notReady);
    worldNotReady_ = notReady;
}

// Paired with EndTransfer in the destructor. The local kinds call it while being constructed, so
// the transfer counts even if Start finds no destination.
void TeleportActivity::BeginTransfer() {
    TheGameEngine().BeginTransfer();
    transferBegun_ = true;
}

void TeleportActivity::AddPendingTransfer() {
    TheGameEngine().AddPendingTransfer();
    pendingTransferAdded_ = true;
}

void TeleportActivity::PrintStatisticsAs(const char* kind) const {
    TheEngine().PrintStatistics("%s state %d", kind, static_cast<int32_t>(state_));
}

// Called for a machine that leaves. The slot is the top four bits of the character id: 0x30000005
// >> 28 gives 3. Activities for that machine's characters are ended, those for this machine's own
// player are left alone.
void TeleportActivity::EndTeleportsOfSlot(int32_t networkSlot) {
    GameActivityList::Get().ForEachActivity([networkSlot](GameActivity& activity) {
        auto* teleport = dynamic_cast<TeleportActivity*>(&activity);
        if (auto* carrying = dynamic_cast<TeleportNonLocalServerActivity*>(teleport)) {
            // Done before the slot is compared, because the activity of any other player may have
            // noted that the leaving machine knew its character.
            carrying->ForgetMachine(networkSlot);
        }
        // This machine's own player never belongs to a machine that leaves.
        if (teleport == nullptr || dynamic_cast<TeleportLocalServerActivity*>(teleport) != nullptr ||
            dynamic_cast<TeleportLocalClientActivity*>(teleport) != nullptr ||
            static_cast<int32_t>(teleport->characterId_ >> 28) != networkSlot) {
            return;
        }
        // The deciding machine may have the character out of the world and has to put it down
        // first. Elsewhere the mark is enough, and the next Update finishes the activity.
        if (auto* server = dynamic_cast<TeleportNonLocalServerActivity*>(teleport)) {
            server->OnMachineLeft();
        } else {
            teleport->machineLeft_ = true;
        }
    });
}

// A quarter of the way through its phase, vanishing gives 0.25 and appearing 0.75. The clamp
// covers the last update, whose time can run past the phase. States without a fade give 0, which
// leaves the picture untouched.
float TeleportActivity::GetFadeOpacity() const {
    const float part = static_cast<float>(elapsedMs_) / static_cast<float>(kPhaseTimeMs);
    switch (state_) {
    case State::Vanishing:
        return std::clamp(part, 0.0f, 1.0f);
    case State::InTransit:
        return 1.0f;
    case State::Appearing:
        return 1.0f - std::clamp(part, 0.0f, 1.0f);
    default:
        return 0.0f;
    }
}

// Other players' teleports run on this machine too, but must not darken its screen; only a locally
// controlled character gets the fade, the wheel and the hints.
void TeleportActivity::Render(GraphicsCanvas& canvas, const Vec2& scale) {
    const Character* character = GetCharacter();
    if (character == nullptr || !character->IsLocallyControlled()) {
        return;
    }
    const float opacity = GetFadeOpacity();
    const auto width = static_cast<float>(canvas.GetDeviceWidth());
    const auto height = static_cast<float>(canvas.GetDeviceHeight());
    if (opacity > 0.0f) {
        canvas.FillRect(Rect{0.0f, 0.0f, width, height}, CanvasColor{0.0f, 0.0f, 0.0f, opacity});
    }
    // The wheel keeps 100 scaled units from both far edges: on a canvas of 1920 by 1080 at scale
    // 1.5 it is drawn at 1770, 930.
    wheel_.Render(canvas, Vec2{width - 100.0f * scale.x, height - 100.0f * scale.y}, scale);
    hintPage_.Render(canvas, scale.x, scale.y, opacity);
}

// ---- This machine's player, where the rules are decided ----------------------------------------

TeleportLocalServerActivity::TeleportLocalServerActivity() {
    BeginTransfer();
}

void TeleportLocalServerActivity::Announce() {
    TheGameEngine().SendTeleportToAll(characterId_, static_cast<float>(offsetX_), static_cast<float>(offsetY_),
                                      static_cast<float>(offsetZ_));
    AddPendingTransfer();
}

std::unique_ptr<NetworkRegionLoaderBase> TeleportLocalServerActivity::MakeRegionLoader() {
    return std::make_unique<SoloNetworkRegionLoader>();
}

void TeleportLocalServerActivity::WarpToDestination() {
    Character* character = GetCharacter();
    if (character != nullptr && destination_.GetRegion() != nullptr) {
        character->Warp(WorldCoords(destination_));
    }
}

void TeleportLocalServerActivity::Update(int32_t elapsedMs) {
    if (UpdateLocal(elapsedMs)) {
        UpdatePhases(false);
    }
}

// The engine is marked in transition and the world not ready before the unloading is scheduled, so
// the old regions do not start to go while the game still counts them as playable.
void TeleportLocalServerActivity::EndVanishing() {
    EnterLocalTransit();
    if (World* world = TheEngine().GetWorld()) {
        world->ScheduleUnloadAll();
    }
}

void TeleportLocalServerActivity::UpdateTransit() {
    if (!UpdateWaiting()) {
        return;
    }
    // Cleared as soon as the regions are in, and set to the same value again on each update until
    // the whole second is reached.
    SetTransition(false);
    if (elapsedMs_ >= kSecondStepMs) {
        // The warp comes before the world is reported ready and before the dissolve, so the
        // character is first seen at its destination.
        WarpToDestination();
        SetWorldNotReady(false);
        Appear();
        SetState(State::Appearing);
        wheel_.Hide();
    }
}

void TeleportLocalServerActivity::PrintStatistics() {
    PrintStatisticsAs("TeleportLocalServerActivity");
}

// ---- A joined client's own player --------------------------------------------------------------

TeleportLocalClientActivity::TeleportLocalClientActivity() {
    BeginTransfer();
}

// The teleporting flag is set already with the message to the host, ahead of the vanishing phase
// that sets it again along with invincibility.
void TeleportLocalClientActivity::Announce() {
    TheGameEngine().SendTeleportToHost(characterId_, static_cast<float>(offsetX_), static_cast<float>(offsetY_),
                                       static_cast<float>(offsetZ_));
    AddPendingTransfer();
    SetTeleportingFlag(true);
}

std::unique_ptr<NetworkRegionLoaderBase> TeleportLocalClientActivity::MakeRegionLoader() {
    return std::make_unique<ClientNetworkRegionLoader>();
}

void TeleportLocalClientActivity::PlaceAtDestination() {
    PutDownOnGround();
}

void TeleportLocalClientActivity::Update(int32_t elapsedMs) {
    if (UpdateLocal(elapsedMs)) {
        UpdatePhases(true);
    }
}

// Unlike the local kind that decides the rules, this one schedules no unloading of the world.
void TeleportLocalClientActivity::EndVanishing() {
    EnterLocalTransit();
}

// The transition flag is held until the character has been put down on the ground, and the wheel
// disappears in the same update.
void TeleportLocalClientActivity::UpdateTransit() {
    if (UpdateWaiting() && elapsedMs_ >= kSecondStepMs) {
        SetWorldNotReady(false);
        Appear();
        SetState(State::Appearing);
        PlaceAtDestination();
        SetTransition(false);
        wheel_.Hide();
    }
}

void TeleportLocalClientActivity::PrintStatistics() {
    PrintStatisticsAs("TeleportLocalClientActivity");
}

// ---- Another machine's player, where the rules are decided -------------------------------------

TeleportNonLocalServerActivity::~TeleportNonLocalServerActivity() {
    // Deleted before arriving, because the character went or the game is being cleared: the
    // client's record goes back so that nothing it had been told is lost, but nobody is put into
    // a world that may be being torn down.
    PutBackRecord();
}

void TeleportNonLocalServerActivity::Announce() {
    TheGameEngine().SendTeleportToOthers(characterId_, static_cast<float>(offsetX_), static_cast<float>(offsetY_),
                                         static_cast<float>(offsetZ_));
}

// The activity listens to the loader to learn when the destination is in. The hold set here is
// lifted by Arrive, so each way of arriving has to pass through there.
std::unique_ptr<NetworkRegionLoaderBase> TeleportNonLocalServerActivity::MakeRegionLoader() {
    auto loader = std::make_unique<ServerNetworkRegionLoader>();
    loader->AddListener(this);
    // The client hears that its destination is ready only once its character stands there.
    loader->Hold();
    return loader;
}

// Sends the character out of the world and sets its client's record aside until Arrive. From here
// on the client is told nothing through that record, which is why enough is saved to catch up
// later.
void TeleportNonLocalServerActivity::Depart() {
    const auto slot = static_cast<int32_t>(characterId_ >> 28);
    if (NetworkEntityList* list = TheEngine().GetNetworkEntityList()) {
        if (std::unique_ptr<NetworkHostEntry> entry = list->DetachHost(slot)) {
            savedHostId_ = entry->hostId;
            savedReady_ = entry->ready;
            savedEntities_.clear();
            savedAlive_.clear();
            for (const auto& [entity, value] : entry->entities) {
                // Entities are saved by id, since some may be destroyed while the record is away
                // and their pointers would then dangle. PutBackRecord finds those by a failed
                // lookup.
                savedEntities_[entity->GetObjectId()] = value;
                if (const auto* character = dynamic_cast<const Character*>(entity);
                    character != nullptr && character->GetLifeState() == LifeState::Alive) {
                    // Notes who was alive at departure, so that only deaths the client missed are
                    // reported later, not those it had already seen.
                    savedAlive_.insert(entity->GetObjectId());
                }
            }
            savedRecordTaken_ = true;
        }
    }
    Character* character = GetCharacter();
    World* world = TheEngine().GetWorld();
    // Collected while the character is still in the world, before the removal below. Arrive writes
    // these states back for the machines that already hold a copy.
    othersKnew_.clear();
    if (NetworkEntityList* list = TheEngine().GetNetworkEntityList(); list != nullptr && character != nullptr) {
        for (int32_t host = 0; host <= HostTable::kMaxHostId; ++host) {
            if (const NetworkHostEntry* entry = list->FindHost(host); entry != nullptr) {
                if (auto known = entry->entities.find(character); known != entry->entities.end()) {
                    othersKnew_.emplace_back(host, known->second);
                }
            }
        }
    }
    if (character != nullptr && world != nullptr && character->IsInWorld()) {
        world->RemoveEntity(character);
    }
    // Set last, once the character is out: it tells OnDestinationLoaded that it may put the
    // character down at once.
    waitingForArrival_ = true;
}

// Rebuilds the client's record from the saved ids and tells it what it missed. Does nothing but
// clear the saved data when no record was taken, and resets savedRecordTaken_, so the call from
// the destructor after an arrival has no further effect.
void TeleportNonLocalServerActivity::PutBackRecord() {
    NetworkEntityList* list = TheEngine().GetNetworkEntityList();
    if (savedRecordTaken_ && list != nullptr) {
        auto entry = std::make_unique<NetworkHostEntry>();
        entry->hostId = savedHostId_;
        entry->ready = savedReady_;
        if (destination_.GetRegion() != nullptr) {
            // The view is computed from the destination, not from the place the character left.
            entry->viewFrustum = TheGameEngine().ComputeViewFrustum(WorldCoords(destination_));
        }
        // Nothing the client was told of reached it while its record was away: what went from
        // the world meanwhile (a body at its end, a thing destroyed) would stay on that machine
        // for good, what died would stand there alive until its body went, and what moved would
        // stand where it was seen last.
        std::vector<uint32_t> gone;
        std::vector<uint32_t> fallen;
        std::vector<Character*> standing;
        for (const auto& [objectId, value] : savedEntities_) {
            auto* entity = ObjectManager::Instance().GetObject<Entity>(objectId);
            if (entity == nullptr) {
                gone.push_back(objectId);
                continue;
            }
            entry->entities[entity] = value;
            auto* character = dynamic_cast<Character*>(entity);
            // Only characters saved with the value -1 are sorted into the two lists below; other
            // entities go back into the record without a message.
            if (character == nullptr || value != -1) {
                continue;
            }
            if (StandingPlaceTeller::Stands(*character)) {
                // One alive at departure and now dying or dead is reported as fallen. One already
                // dead at departure lands in neither list.
                standing.push_back(character);
            } else if (savedAlive_.count(objectId) != 0 && (character->GetLifeState() == LifeState::Dying ||
                                                            character->GetLifeState() == LifeState::Dead)) {
                fallen.push_back(objectId);
            }
        }
        list->AttachHost(std::move(entry));
        if (NetworkController* controller = TheEngine().GetNetworkController(); controller != nullptr) {
            // The id comes from savedHostId_ because the entry has been moved into the list and
            // can no longer be read here.
            controller->RemoveGoneEntities(savedHostId_, gone);
            controller->TellMissedDeaths(savedHostId_, fallen);
        }
        // One that still walks is told where it stands once it stops; a body or one on a journey
        // of its own is told where it lies by its death or its arrival.
        if (GameEngineNetworkInterface* network = TheGameEngine().GetNetworkInterface(); network != nullptr) {
            for (Character* character : standing) {
                network->SendUpdatePosition(character->GetObjectId(), character->GetCoords());
            }
        }
    }
    savedRecordTaken_ = false;
    savedEntities_.clear();
    savedAlive_.clear();
}

// Ends the absence in a fixed order: the character is put down, the other machines' knowledge is
// restored, the client's record returns, and only then is the loader released. The release happens
// even if the character is gone, so the loader is not left holding.
void TeleportNonLocalServerActivity::Arrive() {
    const auto slot = static_cast<int32_t>(characterId_ >> 28);
    // Put down before the client's record goes back, the character is recorded anew for the
    // other machines only: that record already names it as known to the client's own machine,
    // where recording it again would be reported as a duplicate.
    Character* character = GetCharacter();
    World* world = TheEngine().GetWorld();
    if (character != nullptr && world != nullptr && destination_.GetRegion() != nullptr) {
        PutDownAt(*world, *character, WorldCoords(destination_));
        // Put into the world, it counts as new to every machine, which would each be offered it
        // again although the machines that knew it still hold their copy: such an offer is
        // refused as a duplicate, never acknowledged and made again, while the host, finding it
        // unknown there, relays nothing of it and never takes the copy away once it goes out of
        // view. Those machines know it as they did.
        if (NetworkEntityList* list = TheEngine().GetNetworkEntityList()) {
            for (const auto& [host, state] : othersKnew_) {
                // Looked up again by slot, because a machine that knew the character at departure
                // may have left since.
                if (NetworkHostEntry* entry = list->FindHost(host); entry != nullptr) {
                    entry->entities.insert_or_assign(character, state);
                }
            }
        }
    }
    othersKnew_.clear();
    PutBackRecord();
    NetworkEntityList* list = TheEngine().GetNetworkEntityList();
    if (list != nullptr) {
        gEngine->UpdateClientEntities(slot);
    }
    // With this cleared, a later report of the loader cannot put the character down a second time.
    waitingForArrival_ = false;
    if (auto* loader = dynamic_cast<ServerNetworkRegionLoader*>(regionLoader_.get())) {
        loader->Release();
    }
}

// If a new machine took over the slot, a leftover note would make Arrive mark the character as
// known there although that machine had never received it. The client would then not be offered
// it.
void TeleportNonLocalServerActivity::ForgetMachine(int32_t networkSlot) {
    std::erase_if(othersKnew_, [networkSlot](const auto& knew) { return knew.first == networkSlot; });
}

// If the record is still away, the character is put down and the record returned at once, without
// waiting for the regions. The mark then lets the next Update finish the activity.
void TeleportNonLocalServerActivity::OnMachineLeft() {
    if (savedRecordTaken_) {
        Arrive();
    }
    machineLeft_ = true;
}

// The regions may be in before the character has finished vanishing. The arrival is then only
// noted, Depart runs when the phase ends, and the following Update carries the arrival out.
void TeleportNonLocalServerActivity::OnDestinationLoaded() {
    if (waitingForArrival_) {
        Arrive();
    } else {
        arrivalPending_ = true;
    }
}

void TeleportNonLocalServerActivity::Update(int32_t elapsedMs) {
    UpdateCommon(elapsedMs);
    // Handled before the check for the end and before the phases, so that the character is back in
    // the world when UpdateTransit makes it appear.
    if (waitingForArrival_ && arrivalPending_) {
        Arrive();
        arrivalPending_ = false;
    }
    if (noDestination_ || machineLeft_ || GetCharacter() == nullptr) {
        state_ = State::Finished;
        return;
    }
    UpdatePhases(true);
}

// Only the engine's transition flag is touched; the world-ready mark and the wheel belong to the
// local player's kinds.
void TeleportNonLocalServerActivity::EndVanishing() {
    Depart();
    SetTransition(true);
    SetState(State::InTransit);
}

// Appears as soon as the wait is over, without the extra whole second of the local kinds. The
// character is not moved here, as Arrive does that.
void TeleportNonLocalServerActivity::UpdateTransit() {
    if (UpdateWaiting()) {
        SetTransition(false);
        Appear();
        SetState(State::Appearing);
    }
}

void TeleportNonLocalServerActivity::PrintStatistics() {
    PrintStatisticsAs("TeleportNonLocalServerActivity");
}

// ---- Another machine's player, on a joined client ----------------------------------------------

std::unique_ptr<NetworkRegionLoaderBase> TeleportNonLocalClientActivity::MakeRegionLoader() {
    return std::make_unique<NetworkRegionLoaderBase>();
}

void TeleportNonLocalClientActivity::PlaceAtDestination() {
    PutDownOnGround();
}

void TeleportNonLocalClientActivity::Update(int32_t elapsedMs) {
    UpdateCommon(elapsedMs);
    // A missing character does not end this kind. The phases run on regardless, since the helpers
    // that dissolve, place and flag the character do nothing without one.
    if (noDestination_ || machineLeft_) {
        state_ = State::Finished;
        return;
    }
    UpdatePhases(false);
}

// Another player's journey changes nothing about this machine's own play, so neither the
// transition flag nor the world-ready mark is set.
void TeleportNonLocalClientActivity::EndVanishing() {
    SetState(State::InTransit);
}

void TeleportNonLocalClientActivity::UpdateTransit() {
    if (UpdateWaiting()) {
        // The character is moved before it dissolves in, so it does not reappear at the place it
        // left.
        PlaceAtDestination();
        Appear();
        SetState(State::Appearing);
    }
}

void TeleportNonLocalClientActivity::PrintStatistics() {
    PrintStatisticsAs("TeleportNonLocalClientActivity");
}

} // namespace GAME
