/*
 * Steers one particle effect through its object id, looking it up again on each use so that an
 * effect that is no longer found is simply skipped. Attach creates and hangs it on the owner,
 * Start plays it, and Release or Destroy ends the controller's hold by clearing the id.
 */
#include "Engine/Effects/SpecialFX.h"

#include "Engine/Effects/EffectEntity.h"
#include "Engine/Objects/ObjectManager.h"

namespace GAME {

EffectEntity* SpecialFX::GetEffect() const {
    return ObjectManager::Instance().GetObject<EffectEntity>(effectId_);
}

void SpecialFX::Attach(std::string_view recordName, Entity* owner) {
    ownerId_ = owner != nullptr ? owner->GetObjectId() : 0;
    // An empty name creates nothing and attaches the effect already held, if there is one.
    if (!recordName.empty()) {
        auto* effect = ObjectManager::Instance().CreateObjectFromFile<EffectEntity>(recordName);
        effectId_ = effect != nullptr ? effect->GetObjectId() : 0;
    }
    EffectEntity* effect = GetEffect();
    if (effect == nullptr || owner == nullptr) {
        return;
    }
    effect->StopEffect();
    owner->AttachEntity(effect, Coords::Identity(), "");
}

void SpecialFX::Start() {
    if (EffectEntity* effect = GetEffect()) {
        effect->StartEffect();
        // Stop leaves this set, so Release still puts an effect that was started and then stopped
        // into the world.
        started_ = true;
    }
}

void SpecialFX::Stop() {
    if (EffectEntity* effect = GetEffect()) {
        effect->StopEffect();
    }
}

void SpecialFX::Release(const WorldCoords& placement) {
    EffectEntity* effect = GetEffect();
    if (effect == nullptr) {
        return;
    }
    if (Entity* owner = ObjectManager::Instance().GetObject<Entity>(ownerId_); owner != nullptr) {
        owner->DetachEntity(effect);
    }
    if (!started_) {
        Destroy();
        return;
    }
    effect->AddToWorld(placement, true);
    effectId_ = 0;
}

void SpecialFX::Destroy() {
    EffectEntity* effect = GetEffect();
    if (effect == nullptr) {
        return;
    }
    effect->StopEffect();
    if (Entity* owner = ObjectManager::Instance().GetObject<Entity>(ownerId_);
        owner != nullptr && effect->GetParent() == owner) {
        owner->DetachEntity(effect);
    }
    ObjectManager::Instance().DestroyObject(effect, "Code/Project/Engine/Effects/SpecialFX", __LINE__);
    effectId_ = 0;
}

void SpecialFX::QueueResourceLoads(bool withTextures) {
    if (EffectEntity* effect = GetEffect()) {
        effect->PreloadResources(withTextures);
    }
}

} // namespace GAME
