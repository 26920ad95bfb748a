#include "Game/Rules/DeathHandlers.h"

#include "Engine/Animation/AnimationSet.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Effects/EffectEntity.h"
#include "Engine/Entities/Light.h"
#include "Engine/Meshes/GraphicsMeshInstance.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/Monster.h"
#include "Game/Characters/Player.h"
#include "Game/Characters/ToldPlaces.h"

#include <algorithm>
#include <string>

namespace GAME {

namespace {

const Md5Digest& EndEvent() {
    static const Md5Digest digest = HashName("End");
    return digest;
}
const Md5Digest& RagDollEvent() {
    static const Md5Digest digest = HashName("ragDoll");
    return digest;
}
const Md5Digest& SpawnDeathActorEvent() {
    static const Md5Digest digest = HashName("spawnDeathActor");
    return digest;
}
const Md5Digest& DissolveEvent() {
    static const Md5Digest digest = HashName("dissolve");
    return digest;
}
const Md5Digest& PhysicsCompleteEvent() {
    static const Md5Digest digest = HashName("PhysicsComplete");
    return digest;
}

World* GetWorld() {
    return TheEngine().GetWorld();
}

/// An object of the record under the id (0: a new one) when it is of class T; anything else is
/// handed back to the object manager.
template <class T>
T* CreateAs(const std::string& recordName, uint32_t id = 0) {
    if (recordName.empty()) {
        return nullptr;
    }
    return ObjectManager::Instance().CreateObjectFromFile<T>(recordName, id, true);
}

/// Takes the body out of the world and queues its destruction.
void RemoveBody(Character& character) {
    if (World* world = GetWorld(); world != nullptr && character.IsInWorld()) {
        world->RemoveEntity(&character);
    }
    ObjectManager::Instance().DestroyObject(&character, __FILE__, __LINE__);
}

/// Lets the character fall as a rag doll. No fall travels in a network game: every machine, the
/// one that drives the character included, starts it from the place that machine last gave in a
/// packet, as the packet rounds it, turned as it was, and with the motion told with it, so that
/// the bodies of every machine begin their falls from one place alike.
void StartFall(Character& character) {
    character.SetFallsWhereTold(TheEngine().IsNetworkGame() && StandWhereLastTold(character));
    character.SetPhysicsType(PhysicsType::RagDoll);
}

/// Places a creature that comes out of the dying character where the character is.
void PlaceInWorld(Character& creature, const Character& dying) {
    World* world = GetWorld();
    if (world == nullptr || !world->AddEntity(&creature, dying.GetCoords(), false)) {
        // A creature that no world takes would be registered and nowhere.
        ObjectManager::Instance().DestroyObject(&creature, __FILE__, __LINE__);
    }
}

} // namespace

// ---- DefaultDeathHandler ------------------------------------------------------------------------

void DefaultDeathHandler::Begin() {
    SetDone(false);
    Character& character = GetCharacter();
    if (!character.CanRagDoll() || character.GetDoLateCrumple()) {
        AnimationSet* set = character.GetAnimationSet();
        if (set == nullptr ||
            !set->PlayAnimation(character, static_cast<int>(AnimationKind::Die), Md5Digest{}, false, 0, 1.0f)) {
            // A missing die animation must not keep the death running.
            Complete();
        }
    } else {
        StartFall(character);
        character.PlayDeathSound();
    }
    // Bodies out of view are hidden at once; a dying hero stays visible.
    if (!character.IsInViewThisFrame() && !character.IsA<Player>()) {
        character.SetVisible(false);
    }
}

void DefaultDeathHandler::OnAnimationEvent(const Md5Digest& event) {
    if (event == EndEvent()) {
        Complete();
        return;
    }
    Character& character = GetCharacter();
    if (event == RagDollEvent() && character.CanRagDoll() && character.GetDoLateCrumple()) {
        FatalHit crumple;
        crumple.reaction.kind = static_cast<int32_t>(RagDollReactionKind::Crumple);
        character.RecordFatalHit(crumple, true);
        StartFall(character);
    }
}

void DefaultDeathHandler::OnPhysicsEvent(const Md5Digest& event) {
    if (event == PhysicsCompleteEvent()) {
        Complete();
    }
}

void DefaultDeathHandler::Complete() {
    SetDone(true);
    Character& character = GetCharacter();
    for (size_t i = 0; i < character.GetAttachedCount(); ++i) {
        Object* attached = character.GetAttachedEntity(i);
        if (attached != nullptr && attached->IsA<EffectEntity>()) {
            auto* effect = static_cast<EffectEntity*>(attached);
            effect->StopEffect();
            effect->FadeOut();
        }
    }
}

// ---- SpawnActorDeathHandler ----------------------------------------------------------------------

void SpawnActorDeathHandler::Begin() {
    SetDone(false);
    if (!GetCharacter().GetWaitForCallbackToSpawn()) {
        SpawnActor();
    }
}

void SpawnActorDeathHandler::OnAnimationEvent(const Md5Digest& event) {
    if (event == SpawnDeathActorEvent() && GetCharacter().GetWaitForCallbackToSpawn()) {
        SpawnActor();
    }
    if (event == EndEvent()) {
        Complete();
    }
}

void SpawnActorDeathHandler::OnPhysicsEvent(const Md5Digest& event) {
    if (event == PhysicsCompleteEvent()) {
        Complete();
    }
}

void SpawnActorDeathHandler::SpawnActor() {
    if (spawnId_ == 0) {
        return;
    }
    // One creature per reserved id: a second spawn event must not make another under the same id.
    const uint32_t id = spawnId_;
    spawnId_ = 0;
    Character& dying = GetCharacter();
    Character* spawned = CreateAs<Character>(dying.GetActorToSpawnOnDeath(), id);
    if (spawned == nullptr) {
        return;
    }
    spawned->SetSpawnCoords(dying.GetCoords());
    PlaceInWorld(*spawned, dying);
}

// ---- DissolveActorDeathHandler -------------------------------------------------------------------

void DissolveActorDeathHandler::Begin() {
    SetDone(false);
    if (GetCharacter().GetDeleteBehavior() == "Dissolve") {
        StartDissolve();
    }
}

void DissolveActorDeathHandler::StartDissolve() {
    Character& character = GetCharacter();
    if (GraphicsMeshInstance* mesh = character.GetMeshInstance()) {
        const DissolveColor& color = character.GetDissolveColor();
        mesh->StartDissolveOut(color.red, color.green, color.blue, character.GetDissolveTexture(),
                               character.GetDissolveTime());
    }
    EffectEntity* effect = CreateAs<EffectEntity>(character.GetDissolveEffect());
    lightIntensity_ = kLightIntensity;
    if (Light* light = CreateAs<Light>(character.GetDissolveLight())) {
        lightId_ = light->GetObjectId();
        character.AttachEntity(light, Coords::Identity(), "Target");
        light->SetColor({1.0f, 0.0f, 0.0f, 1.0f});
        light->SetIntensity(kLightIntensity);
    }
    if (effect != nullptr) {
        effectId_ = effect->GetObjectId();
        character.AttachEntity(effect, Coords::Identity(), "");
    }
}

void DissolveActorDeathHandler::Update(int32_t elapsedMs) {
    Character& character = GetCharacter();
    if (GraphicsMeshInstance* mesh = character.GetMeshInstance(); mesh != nullptr && mesh->IsDissolved()) {
        Complete();
        return;
    }
    if (auto* light = ObjectManager::Instance().GetObject<Light>(lightId_)) {
        lightIntensity_ = std::max(lightIntensity_ - static_cast<float>(elapsedMs) * kLightFadePerMs, 0.0f);
        light->SetIntensity(lightIntensity_);
    }
}

void DissolveActorDeathHandler::OnAnimationEvent(const Md5Digest& event) {
    Character& character = GetCharacter();
    if (event == DissolveEvent() && character.GetDeleteBehavior() == "DissolveOnCallback") {
        StartDissolve();
        return;
    }
    if (event != EndEvent()) {
        return;
    }
    ObjectManager& objects = ObjectManager::Instance();
    if (auto* light = objects.GetObject<Light>(lightId_)) {
        character.DetachEntity(light);
        objects.DestroyObject(light, __FILE__, __LINE__);
    }
    lightId_ = 0;
    if (auto* effect = objects.GetObject<EffectEntity>(effectId_)) {
        character.DetachEntity(effect);
        effect->StopEffect();
        effect->AddToWorld(character.GetCoords(), true);
    }
    effectId_ = 0;
    Complete();
}

void DissolveActorDeathHandler::OnPhysicsEvent(const Md5Digest& event) {
    if (event == PhysicsCompleteEvent() && GetCharacter().GetDeleteBehavior() != "Dissolve") {
        Complete();
    }
}

void DissolveActorDeathHandler::Finish() {
    RemoveBody(GetCharacter());
}

// ---- FadeActorDeathHandler -----------------------------------------------------------------------

void FadeActorDeathHandler::Begin() {
    Character& character = GetCharacter();
    startColor_ = character.GetColor();
    durationMs_ = character.GetDissolveTime() * 1000.0f;
}

void FadeActorDeathHandler::Update(int32_t elapsedMs) {
    elapsedMs_ += elapsedMs;
    const float elapsed = static_cast<float>(elapsedMs_);
    if (durationMs_ > 0.0f) {
        // Other handlers may keep the death running past the fade: the tint stops at black.
        const float f = std::clamp(1.0f - elapsed / durationMs_, 0.0f, 1.0f);
        GetCharacter().SetColor({startColor_[0] * f, startColor_[1] * f, startColor_[2] * f, 1.0f});
    } else {
        Complete();
    }
    if (elapsed >= durationMs_) {
        Complete();
    }
}

void FadeActorDeathHandler::Finish() {
    RemoveBody(GetCharacter());
}

// ---- SpawnMyBonesDeathHandler --------------------------------------------------------------------

SpawnMyBonesDeathHandler::~SpawnMyBonesDeathHandler() {
    // A corpse that goes before its creature stepped out takes the creature (and the controller
    // it parked) with it.
    ObjectManager& objects = ObjectManager::Instance();
    if (Object* held = objects.GetObject(heldId_)) {
        objects.DestroyObject(held, __FILE__, __LINE__);
    }
    if (Object* controller = objects.GetObject(heldControllerId_)) {
        objects.DestroyObject(controller, __FILE__, __LINE__);
    }
}

void SpawnMyBonesDeathHandler::Begin() {
    SetDone(false);
    if (spawnId_ == 0) {
        return;
    }
    const uint32_t id = spawnId_;
    spawnId_ = 0;
    Character& dying = GetCharacter();
    Monster* held = CreateAs<Monster>(dying.GetActorToSpawnForMyBones(), id);
    if (held == nullptr) {
        return;
    }
    heldId_ = held->GetObjectId();
    // It waits on a stub controller; its own is parked until it steps out.
    heldControllerId_ = held->ReplaceControllerWithStub();
    dying.AttachEntity(held, Coords::Identity(), "");
}

void SpawnMyBonesDeathHandler::Release() {
    Character& dying = GetCharacter();
    if (auto* held = ObjectManager::Instance().GetObject<Monster>(heldId_)) {
        dying.DetachEntity(held);
        held->SetController(heldControllerId_);
        held->SetScale(dying.GetScale());
        PlaceInWorld(*held, dying);
    }
    heldId_ = 0;
    heldControllerId_ = 0;
}

void SpawnMyBonesDeathHandler::OnAnimationEvent(const Md5Digest& event) {
    if (event == EndEvent()) {
        Release();
        Complete();
    }
}

void SpawnMyBonesDeathHandler::OnPhysicsEvent(const Md5Digest& event) {
    if (event == PhysicsCompleteEvent()) {
        Release();
        Complete();
    }
}

void SpawnMyBonesDeathHandler::PreloadResources() {
    if (auto* held = ObjectManager::Instance().GetObject<Monster>(heldId_)) {
        held->PreloadResources(true);
    }
}

// ---- PlayEffectDeathHandler ----------------------------------------------------------------------

void PlayEffectDeathHandler::Begin() {
    Character& character = GetCharacter();
    if (EffectEntity* effect = CreateAs<EffectEntity>(character.GetDeathEffect())) {
        effectId_ = effect->GetObjectId();
        character.AttachEntity(effect, Coords::Identity(), "Target");
        effect->StartEffect();
    }
    Complete();
}

// ---- PlaySoundDeathHandler -----------------------------------------------------------------------

void PlaySoundDeathHandler::Begin() {
    GetCharacter().PlayDeathSound();
    Complete();
}

} // namespace GAME
