/*
 * Puts three kinds of marker into the world and keeps them hidden outside the editor. The script
 * point has the running logic: it sends its event on its first update, then watches for a living
 * player on every update until one arrives, sends the event again and calls the matching
 * characters nearby through their controllers. Patrol points register with the editor's filter,
 * and areas of interest add a labelled map marker.
 */
#include "Game/WorldObjects/Markers.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/EventManager.h"
#include "Engine/Core/GameEvents.h"
#include "Engine/Entities/EditorFilter.h"
#include "Engine/Entities/MapMarker.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/AI/Bosses/BossQueries.h"
#include "Game/AI/ControllerAI.h"
#include "Game/Characters/Player.h"
#include "Game/WorldObjects/BoundingVolume.h"

#include <algorithm>

namespace GAME {

GAME_REGISTER_CLASS(ScriptPoint, Actor);
GAME_REGISTER_CLASS(PatrolPoint, Actor);
GAME_REGISTER_CLASS(AreaOfInterest, Actor);

namespace {
bool InEditor() {
    // Without an engine the answer is no, so markers made that early are hidden.
    return gEngine != nullptr && gEngine->IsEditorMode();
}

/// A record name with its path separators left out, so either kind of slash matches.
std::string WithoutSlashes(std::string_view name) {
    std::string out;
    // Both "a/b.dbr" and "a\b.dbr" become "ab.dbr". Case is kept, so names that differ in case do
    // not match.
    std::copy_if(name.begin(), name.end(), std::back_inserter(out), [](char c) { return c != '/' && c != '\\'; });
    return out;
}
} // namespace

// --- ScriptPoint ---

void ScriptPoint::Load(const LoadTable& record) {
    SetDefaultMeshName(BoundingVolume::kSphereMesh);
    Actor::Load(record);
    scriptCharacter_ = record.GetString("scriptCharacter", "");
    sequenceNum_ = record.GetInt("sequenceNum", 0);
}

OrientedBox ScriptPoint::GetHitBox(int /*index*/) const {
    return OrientedBox(AABB{});
}

AABB ScriptPoint::GetExtents() const {
    const float r = GetActorRadius();
    return AABB{{0.0f, 0.0f, 0.0f}, {r, r, r}};
}

void ScriptPoint::InitialUpdate() {
    Actor::InitialUpdate();
    // Like every marker, shown only to the editor. The announcement is harmless there: an editor
    // runs no controllers to hear it and has no players to reach the point.
    SetVisible(InEditor());
    Announce();
}

void ScriptPoint::Update(int elapsedMs) {
    Actor::Update(elapsedMs);
    // Watching goes on in both kinds of update, so a player can trigger the point whether or not
    // it is in view.
    WatchForPlayers();
}

void ScriptPoint::UpdateOutOfView(int elapsedMs) {
    Actor::UpdateOutOfView(elapsedMs);
    WatchForPlayers();
}

void ScriptPoint::Announce() const {
    GameEvent_ScriptPoint event;
    event.coords = GetCoords();
    event.characterName = scriptCharacter_;
    event.sequenceNum = sequenceNum_;
    EventManager::Instance()->SendEvent(event, "GameEvent_ScriptPoint");
}

void ScriptPoint::WatchForPlayers() {
    // A point without a character never calls, and one that has called skips the search from then
    // on.
    if (called_ || scriptCharacter_.empty() || !IsInWorld()) {
        return;
    }
    const WorldVec3 at = GetCoords().GetOrigin();
    const float reach = GetActorRadius();
    const auto players = FindEntitiesNear<Player>(at, reach);
    const bool reached = std::any_of(players.begin(), players.end(), [&](const Player* player) {
        // The search result is narrowed to living players whose origin lies within the radius, the
        // edge included.
        return IsAlive(*player) && (player->GetCoords().GetOrigin() - at).Length() <= reach;
    });
    if (!reached) {
        return;
    }
    // Set before the event goes out, so the call happens once, even if no matching character is
    // found below.
    called_ = true;
    // Announced again in case the character entered the world after the point did.
    Announce();
    const std::string wanted = WithoutSlashes(scriptCharacter_);
    // The search is centred on the point, not on the player. Every living match within range is
    // called, so two characters of the same record both set out.
    for (Character* character : FindEntitiesNear<Character>(at, kCallRadius)) {
        if (!IsAlive(*character) || WithoutSlashes(character->GetObjectNameString()) != wanted) {
            continue;
        }
        // A character whose controller is not a ControllerAI is passed over.
        if (auto* brain = ObjectManager::Instance().GetObject<ControllerAI>(character->GetControllerId())) {
            brain->OnScriptPoint(sequenceNum_);
        }
    }
}

// --- PatrolPoint ---

PatrolPoint::PatrolPoint() {
    if (!InEditor()) {
        SetVisible(false);
    }
}

PatrolPoint::~PatrolPoint() {
    // Undoes the registration from InitialUpdate. Exists is asked first because the filter may be
    // gone when the point is destroyed.
    if (InEditor() && EditorFilter::Exists()) {
        EditorFilter::Get().RemoveEntity(GetObjectId());
    }
}

void PatrolPoint::InitialUpdate() {
    Actor::InitialUpdate();
    if (InEditor()) {
        EditorFilter::Get().AddEntity(GetObjectId(), EditorFilterType::PatrolPoint);
    }
}

// --- AreaOfInterest ---

AreaOfInterest::AreaOfInterest() {
    if (!InEditor()) {
        SetVisible(false);
    }
}

void AreaOfInterest::Load(const LoadTable& record) {
    Actor::Load(record);
    radius_ = record.GetFloat("radius", 1.0f);
    areaDescription_ = record.GetString("AreaDescription", "");
    SetColor(kTint);
}

void AreaOfInterest::AddMapMarkers(std::vector<MapMarker>& markers) {
    Actor::AddMapMarkers(markers);
    MapMarker marker;
    marker.kind = MapMarkerKind::AreaOfInterest;
    marker.name = LocalizationManager::Instance().Format("SimpleStringFormat", areaDescription_);
    marker.position = GetCoords().GetOrigin();
    markers.push_back(marker);
}

void AreaOfInterest::InitialUpdate() {
    Actor::InitialUpdate();
    if (InEditor()) {
        // Scaled only in the editor, where the marker is visible: a radius of 5 gives a scale of
        // 5.
        SetScale(radius_);
    }
}

} // namespace GAME
