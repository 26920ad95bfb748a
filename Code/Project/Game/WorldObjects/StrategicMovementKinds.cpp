/*
 * Decides for three kinds of point when each counts as found and what using it does. The local
 * player holds the record: CanActivate writes the point's unique id there and GetInitialState
 * reads it back, so the base class's rechecks follow the player's data. With no local player the
 * answer is Undecided and the base asks again later. The respawn shrine adds a timed heal, in
 * which Update gathers ids and submits a command, and ApplyToTargets applies the reward.
 */
#include "Game/WorldObjects/StrategicMovementKinds.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/EventManager.h"
#include "Engine/Core/GameEvents.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Entities/MapMarker.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/World/World.h"
#include "Game/Characters/Bonus.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/Player.h"
#include "Game/Rules/Commands/ConfigCommands.h"
#include "Game/Rules/GameEngine.h"

#include <memory>

namespace GAME {

GAME_REGISTER_CLASS(StrategicMovementMarker, StrategicMovementBase);
GAME_REGISTER_CLASS(StrategicMovementRespawnShrine, StrategicMovementBase);
GAME_REGISTER_CLASS(StrategicMovementTeleportShrine, StrategicMovementBase);

namespace {

// Looked up on each call, so no pointer outlives the player object; callers must handle null.
Player* LocalPlayer() {
    return ObjectManager::Instance().GetObject<Player>(TheGameEngine().GetLocalPlayerId());
}

void AppendMarker(StrategicMovementBase& point, MapMarkerKind kind, std::vector<MapMarker>& markers) {
    MapMarker marker;
    marker.kind = kind;
    marker.name = point.GetDisplayName(false);
    const WorldCoords coords = point.GetCoords();
    marker.position = coords.GetOrigin();
    marker.facing = coords.GetRow(2);
    markers.push_back(marker);
}

} // namespace

// --- StrategicMovementMarker ---

StrategicMovementMarker::StrategicMovementMarker() {
    // Without this, the base InitialUpdate would disable a marker that belongs to no entity group.
    SetGroupMembershipRequired(false);
}

void StrategicMovementMarker::OnAddedToLevel(Level& level) {
    CreateObstacles();
}

void StrategicMovementMarker::OnMovedInLevel(Level& level) {
    CreateObstacles();
}

StrategicMovementState StrategicMovementMarker::GetInitialState() {
    Player* player = LocalPlayer();
    if (player == nullptr) {
        return StrategicMovementState::Undecided;
    }
    return player->HasMarker(GetUniqueId()) ? StrategicMovementState::Active : StrategicMovementState::Dormant;
}

bool StrategicMovementMarker::CanActivate(Player& player) {
    // Recorded before the base switches to Active; otherwise the next recheck would find no marker
    // and turn the point dormant again.
    player.AddMarker(GetUniqueId());
    return true;
}

// --- StrategicMovementRespawnShrine ---

void StrategicMovementRespawnShrine::Load(const LoadTable& record) {
    StrategicMovementBase::Load(record);
    healthAbsolute_ = record.GetFloat("healthAbsolute", 0.0f);
    healthPercent_ = record.GetFloat("healthPercent", 0.0f);
}

void StrategicMovementRespawnShrine::AddMapMarkers(std::vector<MapMarker>& markers) {
    AppendMarker(*this, MapMarkerKind::RespawnShrine, markers);
}

void StrategicMovementRespawnShrine::OnAddedToLevel(Level& level) {
    CreateObstacles();
}

void StrategicMovementRespawnShrine::OnMovedInLevel(Level& level) {
    CreateObstacles();
}

bool StrategicMovementRespawnShrine::IsCurrentRespawnPoint() {
    Player* player = LocalPlayer();
    return player != nullptr && player->IsCurrentRespawnPoint(GetUniqueId());
}

StrategicMovementState StrategicMovementRespawnShrine::GetInitialState() {
    if (LocalPlayer() == nullptr) {
        return StrategicMovementState::Undecided;
    }
    // Follows the player's current choice: once another shrine becomes the current respawn point,
    // this one answers Dormant at its next recheck and goes out.
    return IsCurrentRespawnPoint() ? StrategicMovementState::Active : StrategicMovementState::Dormant;
}

bool StrategicMovementRespawnShrine::CanActivate(Player& player) {
    // A shrine found before does not wake on approach: it must be used to become current again.
    if (player.HasRespawnPoint(GetUniqueId())) {
        return false;
    }
    player.SetRespawnPoint(GetUniqueId());
    return true;
}

void StrategicMovementRespawnShrine::Use(uint32_t characterId) {
    auto* player = ObjectManager::Instance().GetObject<Player>(characterId);
    // Acts only on the machine that controls the player, and only from Dormant: an active shrine
    // needs no change, and a disabled or undecided one does not respond.
    if (player == nullptr || !player->IsLocallyControlled() || GetState() != StrategicMovementState::Dormant) {
        return;
    }
    player->SetRespawnPoint(GetUniqueId());
    SetState(StrategicMovementState::Active, false);
}

void StrategicMovementRespawnShrine::ApplyToTargets(const std::vector<uint32_t>& targetIds) {
    // One bonus carries both the percentage and the fixed points and is reused for each target.
    // Ids that do not resolve to a character on this machine are skipped.
    Bonus heal;
    heal.lifePercent = healthPercent_;
    heal.lifePoints = healthAbsolute_;
    heal.effectName = kHealEffect;
    ObjectManager& objects = ObjectManager::Instance();
    for (uint32_t id : targetIds) {
        if (auto* character = objects.GetObject<Character>(id)) {
            character->ApplyReward(heal, 1, 0);
        }
    }
}

void StrategicMovementRespawnShrine::Update(int elapsedMs) {
    // Must come first: it refreshes GetFrameMs, which the heal countdown subtracts.
    StrategicMovementBase::Update(elapsedMs);
    // The pulse is decided where the rules run; the command heals on every machine.
    if (TheEngine().IsEditorMode() || TheEngine().IsClient()) {
        return;
    }
    healCountdownMs_ -= GetFrameMs();
    if (healCountdownMs_ >= 1) {
        return;
    }
    // Restarted before the tests below, so a shrine with nothing to give or nobody near waits a
    // full interval before trying again.
    healCountdownMs_ = kHealIntervalMs;
    // One amount above zero is enough: 0 percent with 25 points goes on, 0 with 0 stops. Written
    // as negated comparisons, the test also stops when both values are NaN.
    if (!(healthPercent_ > 0.0f) && !(healthAbsolute_ > 0.0f)) {
        return;
    }
    World* world = gEngine->GetWorld();
    const WorldVec3 origin = GetCoords().GetOrigin();
    if (world == nullptr || origin.GetRegion() == nullptr) {
        return;
    }
    std::vector<Entity*> found;
    world->GetEntitiesInRadius(found, origin.GetRegion(), origin.GetRegionPosition(), GetBindDistance(), false, 2);
    std::vector<uint32_t> ids;
    for (Entity* entity : found) {
        if (entity != nullptr && entity->IsA<Character>()) {
            // Ids rather than pointers go into the command, since ApplyToTargets looks the
            // characters up again where it runs.
            ids.push_back(entity->GetObjectId());
        }
    }
    if (!ids.empty()) {
        SubmitConfigCommand(std::make_unique<StrategicMovementTargetConfigCmd>(GetObjectId(), ids));
    }
}

// --- StrategicMovementTeleportShrine ---

void StrategicMovementTeleportShrine::AddMapMarkers(std::vector<MapMarker>& markers) {
    AppendMarker(*this, MapMarkerKind::TeleportShrine, markers);
}

WorldVec3 StrategicMovementTeleportShrine::GetUsePosition(uint32_t /*userId*/) const {
    WorldVec3 position = GetCoords().GetOrigin();
    // Unlike the base version, which returns the origin as it is, this one moves the spot to the
    // ground.
    position.SnapToGround();
    return position;
}

StrategicMovementState StrategicMovementTeleportShrine::GetInitialState() {
    Player* player = LocalPlayer();
    if (player == nullptr) {
        return StrategicMovementState::Undecided;
    }
    return player->HasTeleportPoint(GetUniqueId()) ? StrategicMovementState::Active : StrategicMovementState::Dormant;
}

bool StrategicMovementTeleportShrine::CanActivate(Player& player) {
    player.AddTeleportPoint(GetUniqueId());
    TheGameEngine().UnlockTutorial(kTutorialPage, true);
    return true;
}

void StrategicMovementTeleportShrine::Use(uint32_t characterId) {
    // Id 0 is refused on its own, so it cannot pass by matching a local player id of 0. Uses by
    // other players end here too, so the menu event is sent only for the local player.
    if (characterId == 0 || characterId != TheGameEngine().GetLocalPlayerId() ||
        ObjectManager::Instance().GetObject<Player>(characterId) == nullptr) {
        return;
    }
    GameEvent_ActivateTeleportMenu menu;
    // The event carries the object id, whereas the player's teleport records hold the unique id;
    // the two are not interchangeable.
    menu.shrineId = GetObjectId();
    EventManager::Instance()->SendEvent(menu, "GameEvent_ActivateTeleportMenu");
}

} // namespace GAME
