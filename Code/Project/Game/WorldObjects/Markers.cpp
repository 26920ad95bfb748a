#include "Game/WorldObjects/Markers.h"

#include "Engine/Core/Engine.h"
#include "Engine/Entities/EditorFilter.h"
#include "Engine/Entities/MapMarker.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/WorldObjects/BoundingVolume.h"

namespace GAME {

GAME_REGISTER_CLASS(ScriptPoint, Actor);
GAME_REGISTER_CLASS(PatrolPoint, Actor);
GAME_REGISTER_CLASS(AreaOfInterest, Actor);

namespace {
bool InEditor() {
    return gEngine != nullptr && gEngine->IsToolMode();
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

// --- PatrolPoint ---

PatrolPoint::PatrolPoint() {
    if (!InEditor()) {
        SetVisible(false);
    }
}

PatrolPoint::~PatrolPoint() {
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
        SetScale(radius_);
    }
}

} // namespace GAME
