/*
 * Turns a record's lists of effect names into live effects at the pack's placement, then removes
 * the pack. Load only reads the names and creates the sound; the first update spawns the effects
 * and plays it. The spawned effects are not tracked and outlive the pack, whereas the sound
 * belongs to it and is destroyed with it.
 */
#include "Engine/Effects/FxPak.h"

#include "Engine/Effects/EffectEntity.h"
#include "Engine/Effects/EffectWorld.h"
#include "Engine/Effects/Fx.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Sound/SoundPak.h"

namespace GAME {

GAME_REGISTER_CLASS(FxPak, Entity);

FxPak::FxPak() = default;

FxPak::~FxPak() {
    if (Object* sound = ObjectManager::Instance().GetObject(activateSoundId_)) {
        ObjectManager::Instance().DestroyObject(sound, "Code/Project/Engine/Effects/FxPak", __LINE__);
    }
}

void FxPak::Load(const LoadTable& record) {
    Entity::Load(record);
    particleEffectNames_.clear();
    meshEffectNames_.clear();
    record.GetStringArray("particleEffectNames", particleEffectNames_);
    record.GetStringArray("meshEffectNames", meshEffectNames_);
    const std::string sound = record.GetString("activateSound", "");
    if (!sound.empty()) {
        if (auto* pak = ObjectManager::Instance().CreateObjectFromFile<SoundPak>(sound)) {
            // Only the id is kept. InitialUpdate and the destructor look the object up again and
            // skip it when none is found.
            activateSoundId_ = pak->GetObjectId();
        }
    }
}

void FxPak::SpawnEffects() {
    ObjectManager& objects = ObjectManager::Instance();
    const WorldCoords placement = GetCoords();
    for (const std::string& name : meshEffectNames_) {
        if (auto* mesh = objects.CreateObjectFromFile<FxMesh>(name)) {
            mesh->AddToWorld(placement);
            mesh->Start();
        }
    }
    // Emptying each list once it is used makes a second SpawnEffects call spawn nothing.
    meshEffectNames_.clear();
    for (const std::string& name : particleEffectNames_) {
        if (auto* effect = objects.CreateObjectFromFile<EffectEntity>(name)) {
            effect->StartEffect();
            effect->AddToWorld(placement, true);
        }
    }
    particleEffectNames_.clear();
}

void FxPak::InitialUpdate() {
    Entity::InitialUpdate();
    SpawnEffects();
    if (auto* sound = ObjectManager::Instance().GetObject<SoundPak>(activateSoundId_)) {
        sound->Play3D(GetCoords().GetOrigin(), false, true);
    }
}

void FxPak::Update(int elapsedMs) {
    Entity::Update(elapsedMs);
    elapsedMs_ += elapsedMs;
    // At least one millisecond must have passed: after updates of 0 and 16 ms the pack goes at the
    // second. Outside a world it stays.
    if (elapsedMs_ >= 1 && IsInWorld()) {
        RemoveAndDestroy(*this, "Code/Project/Engine/Effects/FxPak", __LINE__);
    }
}

void FxPak::UpdateBounds() {
    SetBounds(AABB{GetCoords().GetOrigin().GetRegionPosition(), {1.0f, 1.0f, 1.0f}}, false);
}

} // namespace GAME
