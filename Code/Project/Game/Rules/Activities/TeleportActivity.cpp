#include "Game/Rules/Activities/TeleportActivity.h"

#include "Engine/Core/Engine.h"
#include "Engine/Effects/FxPak.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Meshes/GraphicsMeshInstance.h"
#include "Engine/Network/NetworkEntityList.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Sound/SoundPak.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Game/Characters/Character.h"
#include "Game/Rules/GameEngine.h"

#include <algorithm>

namespace GAME {

namespace {

constexpr int32_t kTeleportKind = static_cast<int32_t>(WorldReadyKind::Teleport);
constexpr float kPhaseSeconds = static_cast<float>(TeleportActivity::kPhaseTimeMs) * 0.001f;

World* CurrentWorld() {
    return gEngine != nullptr ? gEngine->GetWorld() : nullptr;
}

void SetEngineInTransition(bool on) {
    if (gEngine != nullptr) {
        gEngine->SetInTransition(on);
    }
}

void SetTeleportWorldReady(bool ready) {
    if (gGameEngine != nullptr) {
        gGameEngine->SetWorldReady(ready, kTeleportKind);
    }
}

void ReloadGraphics() {
    if (gEngine != nullptr) {
        if (GraphicsEngine* graphics = gEngine->GetGraphicsEngine()) {
            graphics->ReloadResources(false);
        }
    }
}

/// The character drops its paths and takes where it now stands as the origin of its movement.
void ResetMovement(Character& character) {
    character.ResyncPathFollower();
}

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

/// Keeps a set flag of the character on record so that the activity can take it back however it
/// ends.
void SetFlag(Character* character, bool on, bool& recorded, void (Character::*setter)(bool)) {
    if (character != nullptr) {
        (character->*setter)(on);
    }
    recorded = on;
}

void ClearFlagsLeftOn(uint32_t characterId, bool invincible, bool teleporting) {
    auto* character = ObjectManager::Instance().GetObject<Character>(characterId);
    if (character == nullptr) {
        return;
    }
    if (invincible) {
        character->SetInvincible(false);
    }
    if (teleporting) {
        character->SetTeleporting(false);
    }
}

} // namespace

// ---- What every kind shares --------------------------------------------------------------------

TeleportActivity::TeleportActivity() {
    if (auto* sound = ObjectManager::Instance().CreateObjectFromFile<SoundPak>(kOutgoingSound)) {
        soundId_ = sound->GetObjectId();
    }
}

TeleportActivity::~TeleportActivity() {
    ObjectManager& objects = ObjectManager::Instance();
    if (Object* sound = objects.GetObject(soundId_)) {
        objects.DestroyObject(sound, __FILE__, __LINE__);
    }
}

void TeleportActivity::Start(int32_t x, int32_t y, int32_t z, uint32_t characterId) {
    characterId_ = characterId;
    offsetX_ = x;
    offsetY_ = y;
    offsetZ_ = z;
    const World* world = CurrentWorld();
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
    destination_ = WorldVec3(region, Vec3{static_cast<float>(x - origin.x), static_cast<float>(y - origin.y),
                                          static_cast<float>(z - origin.z)});
    if (auto* sound = ObjectManager::Instance().GetObject<SoundPak>(soundId_)) {
        sound->Play3D(destination_, false, true);
    }
    Announce();
    regionLoader_ = MakeRegionLoader();
    regionLoader_->Start(destination_, characterId_);
}

Character* TeleportActivity::GetCharacter() const {
    return ObjectManager::Instance().GetObject<Character>(characterId_);
}

void TeleportActivity::SetState(State state) {
    state_ = state;
    elapsedMs_ = 0;
}

void TeleportActivity::UpdateCommon(int32_t elapsedMs) {
    elapsedMs_ += elapsedMs;
    if (regionLoader_ != nullptr && regionLoader_->IsStarted()) {
        regionLoader_->Update();
    }
}

bool TeleportActivity::UpdateWaiting() {
    if (!destinationLoaded_) {
        if (regionLoader_ == nullptr || !regionLoader_->IsFinished()) {
            return false;
        }
        destinationLoaded_ = true;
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
    World* world = CurrentWorld();
    if (character == nullptr || world == nullptr || !world->AddEntity(effect, character->GetCoords(), true)) {
        objects.DestroyObject(effect, __FILE__, __LINE__);
    }
}

void TeleportActivity::PutDownOnGround() {
    Character* character = GetCharacter();
    World* world = CurrentWorld();
    if (character == nullptr || world == nullptr) {
        return;
    }
    WorldVec3 ground = destination_;
    ground.TranslateOnGround(Vec3{0.0f, 0.0f, 0.0f});
    const WorldCoords place(ground);
    if (character->IsInWorld()) {
        world->MoveEntity(character, place);
    } else {
        world->AddEntity(character, place, false);
    }
    ResetMovement(*character);
}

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
    wheel_.Render(canvas, Vec2{width - 100.0f * scale.x, height - 100.0f * scale.y}, scale);
    hintPage_.Render(canvas, scale.x, scale.y, opacity);
}

// ---- This machine's player, where the rules are decided ----------------------------------------

TeleportLocalServerActivity::TeleportLocalServerActivity() {
    TheGameEngine().BeginTransfer();
}

TeleportLocalServerActivity::~TeleportLocalServerActivity() {
    if (gGameEngine != nullptr) {
        gGameEngine->EndTransfer();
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
    ClearFlagsLeftOn(characterId_, invincibleSet_, teleportingSet_);
}

void TeleportLocalServerActivity::SetTransition(bool on) {
    SetEngineInTransition(on);
    inTransition_ = on;
}

void TeleportLocalServerActivity::SetWorldNotReady(bool notReady) {
    SetTeleportWorldReady(!notReady);
    worldNotReady_ = notReady;
}

void TeleportLocalServerActivity::SetCharacterFlags(bool invincible, bool teleporting) {
    Character* character = GetCharacter();
    SetFlag(character, invincible, invincibleSet_, &Character::SetInvincible);
    SetFlag(character, teleporting, teleportingSet_, &Character::SetTeleporting);
}

void TeleportLocalServerActivity::Announce() {
    TheGameEngine().SendTeleportToAll(characterId_, static_cast<float>(offsetX_), static_cast<float>(offsetY_),
                                      static_cast<float>(offsetZ_));
    TheGameEngine().AddPendingTransfer();
    pendingTransferAdded_ = true;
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
    UpdateCommon(elapsedMs);
    wheel_.Update(static_cast<uint32_t>(std::max(0, elapsedMs)));
    if (noDestination_ || GetCharacter() == nullptr) {
        state_ = State::Finished;
        return;
    }
    switch (state_) {
    case State::Starting:
        SetCharacterFlags(true, true);
        Vanish();
        PlaceEffect();
        SetState(State::Vanishing);
        break;
    case State::Vanishing:
        if (elapsedMs_ > kPhaseTimeMs) {
            SetTransition(true);
            SetWorldNotReady(true);
            ReloadGraphics();
            SetState(State::InTransit);
            wheel_.Show();
            if (World* world = CurrentWorld()) {
                world->ScheduleUnloadAll();
            }
        }
        break;
    case State::InTransit:
        if (!UpdateWaiting()) {
            break;
        }
        SetTransition(false);
        if (elapsedMs_ >= kSecondStepMs) {
            WarpToDestination();
            SetWorldNotReady(false);
            Appear();
            SetState(State::Appearing);
            wheel_.Hide();
        }
        break;
    case State::Appearing:
        if (elapsedMs_ > kPhaseTimeMs) {
            SetCharacterFlags(false, false);
            SetState(State::Finished);
        }
        break;
    default:
        break;
    }
}

void TeleportLocalServerActivity::PrintStatistics() {
    if (gEngine != nullptr) {
        gEngine->PrintStatistics("TeleportLocalServerActivity state %d", static_cast<int32_t>(state_));
    }
}

// ---- A joined client's own player --------------------------------------------------------------

TeleportLocalClientActivity::TeleportLocalClientActivity() {
    TheGameEngine().BeginTransfer();
}

TeleportLocalClientActivity::~TeleportLocalClientActivity() {
    if (gGameEngine != nullptr) {
        gGameEngine->EndTransfer();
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
    ClearFlagsLeftOn(characterId_, invincibleSet_, teleportingSet_);
}

void TeleportLocalClientActivity::SetTransition(bool on) {
    SetEngineInTransition(on);
    inTransition_ = on;
}

void TeleportLocalClientActivity::SetWorldNotReady(bool notReady) {
    SetTeleportWorldReady(!notReady);
    worldNotReady_ = notReady;
}

void TeleportLocalClientActivity::SetCharacterFlags(bool invincible, bool teleporting) {
    Character* character = GetCharacter();
    SetFlag(character, invincible, invincibleSet_, &Character::SetInvincible);
    SetFlag(character, teleporting, teleportingSet_, &Character::SetTeleporting);
}

void TeleportLocalClientActivity::Announce() {
    TheGameEngine().SendTeleportToHost(characterId_, static_cast<float>(offsetX_), static_cast<float>(offsetY_),
                                       static_cast<float>(offsetZ_));
    TheGameEngine().AddPendingTransfer();
    pendingTransferAdded_ = true;
    SetFlag(GetCharacter(), true, teleportingSet_, &Character::SetTeleporting);
}

std::unique_ptr<NetworkRegionLoaderBase> TeleportLocalClientActivity::MakeRegionLoader() {
    return std::make_unique<ClientNetworkRegionLoader>();
}

void TeleportLocalClientActivity::PlaceAtDestination() {
    PutDownOnGround();
}

void TeleportLocalClientActivity::Update(int32_t elapsedMs) {
    UpdateCommon(elapsedMs);
    wheel_.Update(static_cast<uint32_t>(std::max(0, elapsedMs)));
    if (noDestination_ || GetCharacter() == nullptr) {
        state_ = State::Finished;
        return;
    }
    switch (state_) {
    case State::Starting:
        SetCharacterFlags(true, true);
        Vanish();
        PlaceEffect();
        SetState(State::Vanishing);
        break;
    case State::Vanishing:
        if (elapsedMs_ > kPhaseTimeMs) {
            SetTransition(true);
            SetWorldNotReady(true);
            ReloadGraphics();
            SetState(State::InTransit);
            wheel_.Show();
        }
        break;
    case State::InTransit:
        if (UpdateWaiting() && elapsedMs_ >= kSecondStepMs) {
            SetWorldNotReady(false);
            Appear();
            SetState(State::Appearing);
            PlaceAtDestination();
            SetTransition(false);
            wheel_.Hide();
        }
        break;
    case State::Appearing:
        if (elapsedMs_ > kPhaseTimeMs) {
            SetFlag(GetCharacter(), false, invincibleSet_, &Character::SetInvincible);
            SetState(State::Finishing);
        }
        break;
    case State::Finishing:
        SetFlag(GetCharacter(), false, teleportingSet_, &Character::SetTeleporting);
        SetState(State::Finished);
        break;
    default:
        break;
    }
}

void TeleportLocalClientActivity::PrintStatistics() {
    if (gEngine != nullptr) {
        gEngine->PrintStatistics("TeleportLocalClientActivity state %d", static_cast<int32_t>(state_));
    }
}

// ---- Another machine's player, where the rules are decided -------------------------------------

TeleportNonLocalServerActivity::~TeleportNonLocalServerActivity() {
    if (savedRecordTaken_) {
        // The character went before it arrived: its client must not lose what it had been told.
        Arrive();
    }
    if (inTransition_) {
        SetEngineInTransition(false);
    }
    ClearFlagsLeftOn(characterId_, invincibleSet_, teleportingSet_);
}

void TeleportNonLocalServerActivity::SetCharacterFlags(bool invincible, bool teleporting) {
    Character* character = GetCharacter();
    SetFlag(character, invincible, invincibleSet_, &Character::SetInvincible);
    SetFlag(character, teleporting, teleportingSet_, &Character::SetTeleporting);
}

void TeleportNonLocalServerActivity::Announce() {
    TheGameEngine().SendTeleportToOthers(characterId_, static_cast<float>(offsetX_), static_cast<float>(offsetY_),
                                         static_cast<float>(offsetZ_));
}

std::unique_ptr<NetworkRegionLoaderBase> TeleportNonLocalServerActivity::MakeRegionLoader() {
    auto loader = std::make_unique<ServerNetworkRegionLoader>();
    loader->AddListener(this);
    // The client hears that its destination is ready only once its character stands there.
    loader->Hold();
    return loader;
}

void TeleportNonLocalServerActivity::Depart() {
    const auto slot = static_cast<int32_t>(characterId_ >> 28);
    if (NetworkEntityList* list = gEngine != nullptr ? gEngine->GetNetworkEntityList() : nullptr) {
        if (std::unique_ptr<NetworkHostEntry> entry = list->DetachHost(slot)) {
            savedHostId_ = entry->hostId;
            savedReady_ = entry->ready;
            savedEntities_.clear();
            for (const auto& [entity, value] : entry->entities) {
                savedEntities_[entity->GetObjectId()] = value;
            }
            savedRecordTaken_ = true;
        }
    }
    Character* character = GetCharacter();
    World* world = CurrentWorld();
    if (character != nullptr && world != nullptr && character->IsInWorld()) {
        world->RemoveEntity(character);
    }
    waitingForArrival_ = true;
}

void TeleportNonLocalServerActivity::Arrive() {
    const auto slot = static_cast<int32_t>(characterId_ >> 28);
    NetworkEntityList* list = gEngine != nullptr ? gEngine->GetNetworkEntityList() : nullptr;
    if (savedRecordTaken_ && list != nullptr) {
        auto entry = std::make_unique<NetworkHostEntry>();
        entry->hostId = savedHostId_;
        entry->ready = savedReady_;
        if (destination_.GetRegion() != nullptr && gGameEngine != nullptr) {
            entry->viewFrustum = gGameEngine->ComputeViewFrustum(WorldCoords(destination_));
        }
        for (const auto& [objectId, value] : savedEntities_) {
            if (auto* entity = ObjectManager::Instance().GetObject<Entity>(objectId)) {
                entry->entities[entity] = value;
            }
        }
        list->AttachHost(std::move(entry));
    }
    savedRecordTaken_ = false;
    savedEntities_.clear();
    Character* character = GetCharacter();
    World* world = CurrentWorld();
    if (character != nullptr && world != nullptr && destination_.GetRegion() != nullptr) {
        if (character->IsInWorld()) {
            world->MoveEntity(character, WorldCoords(destination_));
        } else {
            world->AddEntity(character, WorldCoords(destination_), false);
        }
        ResetMovement(*character);
    }
    if (gEngine != nullptr && list != nullptr) {
        gEngine->UpdateClientEntities(slot);
    }
    waitingForArrival_ = false;
    if (auto* loader = dynamic_cast<ServerNetworkRegionLoader*>(regionLoader_.get())) {
        loader->Release();
    }
}

void TeleportNonLocalServerActivity::OnDestinationLoaded() {
    if (waitingForArrival_) {
        Arrive();
    } else {
        arrivalPending_ = true;
    }
}

void TeleportNonLocalServerActivity::Update(int32_t elapsedMs) {
    UpdateCommon(elapsedMs);
    if (waitingForArrival_ && arrivalPending_) {
        Arrive();
        arrivalPending_ = false;
    }
    if (noDestination_ || GetCharacter() == nullptr) {
        state_ = State::Finished;
        return;
    }
    switch (state_) {
    case State::Starting:
        SetCharacterFlags(true, true);
        Vanish();
        PlaceEffect();
        SetState(State::Vanishing);
        break;
    case State::Vanishing:
        if (elapsedMs_ > kPhaseTimeMs) {
            Depart();
            SetEngineInTransition(true);
            inTransition_ = true;
            SetState(State::InTransit);
        }
        break;
    case State::InTransit:
        if (UpdateWaiting()) {
            SetEngineInTransition(false);
            inTransition_ = false;
            Appear();
            SetState(State::Appearing);
        }
        break;
    case State::Appearing:
        if (elapsedMs_ > kPhaseTimeMs) {
            SetFlag(GetCharacter(), false, invincibleSet_, &Character::SetInvincible);
            SetState(State::Finishing);
        }
        break;
    case State::Finishing:
        SetFlag(GetCharacter(), false, teleportingSet_, &Character::SetTeleporting);
        SetState(State::Finished);
        break;
    default:
        break;
    }
}

void TeleportNonLocalServerActivity::PrintStatistics() {
    if (gEngine != nullptr) {
        gEngine->PrintStatistics("TeleportNonLocalServerActivity state %d", static_cast<int32_t>(state_));
    }
}

// ---- Another machine's player, on a joined client ----------------------------------------------

TeleportNonLocalClientActivity::~TeleportNonLocalClientActivity() {
    ClearFlagsLeftOn(characterId_, invincibleSet_, teleportingSet_);
}

void TeleportNonLocalClientActivity::SetCharacterFlags(bool invincible, bool teleporting) {
    Character* character = GetCharacter();
    if (character == nullptr) {
        return;
    }
    SetFlag(character, invincible, invincibleSet_, &Character::SetInvincible);
    SetFlag(character, teleporting, teleportingSet_, &Character::SetTeleporting);
}

std::unique_ptr<NetworkRegionLoaderBase> TeleportNonLocalClientActivity::MakeRegionLoader() {
    return std::make_unique<NetworkRegionLoaderBase>();
}

void TeleportNonLocalClientActivity::PlaceAtDestination() {
    PutDownOnGround();
}

void TeleportNonLocalClientActivity::Update(int32_t elapsedMs) {
    UpdateCommon(elapsedMs);
    if (noDestination_) {
        state_ = State::Finished;
        return;
    }
    switch (state_) {
    case State::Starting:
        SetCharacterFlags(true, true);
        Vanish();
        PlaceEffect();
        SetState(State::Vanishing);
        break;
    case State::Vanishing:
        if (elapsedMs_ > kPhaseTimeMs) {
            SetState(State::InTransit);
        }
        break;
    case State::InTransit:
        if (UpdateWaiting()) {
            PlaceAtDestination();
            Appear();
            SetState(State::Appearing);
        }
        break;
    case State::Appearing:
        if (elapsedMs_ > kPhaseTimeMs) {
            SetCharacterFlags(false, false);
            SetState(State::Finished);
        }
        break;
    default:
        break;
    }
}

void TeleportNonLocalClientActivity::PrintStatistics() {
    if (gEngine != nullptr) {
        gEngine->PrintStatistics("TeleportNonLocalClientActivity state %d", static_cast<int32_t>(state_));
    }
}

} // namespace GAME
