#include "Game/WorldObjects/SoundObject.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Entities/EditorFilter.h"
#include "Engine/Records/LoadTable.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

GAME_REGISTER_CLASS(SoundObject, Actor);

SoundObject::~SoundObject() {
    if (gEngine != nullptr && gEngine->IsEditorMode() && EditorFilter::Exists()) {
        EditorFilter::Get().RemoveEntity(GetObjectId());
    }
}

void SoundObject::Load(const LoadTable& record) {
    Actor::Load(record);
    ambient_.Load(record);
    periodic_.Load(record);
    startOnLoad_ = record.GetBool("startOnLoad", false);
    // The content builder loads the record, and places it in its level, with no rules: the sound
    // starts only in a game, whose rules draw its first period.
    if (startOnLoad_ && gGameEngine != nullptr) {
        ambient_.Enable(true);
        periodic_.Enable(gGameEngine->GetRandom());
        // Records are read before the object is placed; a sound started now would be left at a
        // position without a region, so the components run only once there is one.
        UpdateComponents(1);
    }
}

void SoundObject::PreloadResources(bool withTextures) {
    Actor::PreloadResources(withTextures);
    ambient_.RequestLoad();
    periodic_.RequestLoad();
}

void SoundObject::InitialUpdate() {
    if (!startOnLoad_) {
        ambient_.Enable(false);
        periodic_.Enable(gGameEngine->GetRandom());
    }
    if (!TheEngine().IsEditorMode()) {
        SetVisible(false);
    } else {
        EditorFilter::Get().AddEntity(GetObjectId(), EditorFilterType::Sound);
    }
    Actor::InitialUpdate();
}

void SoundObject::Update(int elapsedMs) {
    UpdateComponents(elapsedMs);
    Actor::Update(elapsedMs);
}

void SoundObject::UpdateComponents(int32_t ms) {
    const WorldCoords coords = GetCoords();
    if (coords.GetRegion() == nullptr) {
        return;
    }
    ambient_.Update(coords.GetOrigin(), ms);
    periodic_.Update(coords, ms, gGameEngine->GetRandom());
}

} // namespace GAME
