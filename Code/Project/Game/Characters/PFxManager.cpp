/*
 * Runs the visual effects attached to one owning actor, handing out object ids as handles.
 * Particle effects and meshes sit in separate maps, each entry holding an attach point and state
 * flags. Adding creates and preloads an effect, and activating attaches and starts it. Meshes stop
 * and detach at once, whereas particle effects fade out first, so their detaching and destruction
 * wait for Update. One-shot effects bypass the maps and end with their parent.
 */
#include "Game/Characters/PFxManager.h"

#include "Engine/Effects/EffectEntity.h"
#include "Engine/Effects/Fx.h"
#include "Engine/Entities/Actor.h"
#include "Engine/Objects/ObjectManager.h"

namespace GAME {

namespace {

template <typename T>
T* Find(uint32_t id) {
    // Effects are looked up by id on each use, so an object destroyed elsewhere shows up as null
    // instead of a dangling pointer.
    return ObjectManager::Instance().GetObject<T>(id);
}

/// Creates the object of the record and keeps it only when it is a T.
template <typename T>
T* CreateAs(const std::string& recordName) {
    // An empty name gives null, which the Add methods turn into id 0, their value for "no effect".
    if (recordName.empty()) {
        return nullptr;
    }
    return ObjectManager::Instance().CreateObjectFromFile<T>(recordName);
}

void Destroy(Object* object) {
    if (object != nullptr) {
        ObjectManager::Instance().DestroyObject(object, __FILE__, __LINE__);
    }
}

} // namespace

PFxManager::~PFxManager() {
    for (const auto& [id, record] : particles_) {
        // Only unattached effects are destroyed here; attached ones are left with the owner.
        if (!record.attached) {
            Destroy(Find<EffectEntity>(id));
        }
    }
    for (const auto& [id, record] : meshes_) {
        if (!record.attached) {
            Destroy(Find<FxMesh>(id));
        }
    }
}

uint32_t PFxManager::AddParticleEffect(const std::string& recordName, const std::string& attachPoint) {
    EffectEntity* effect = CreateAs<EffectEntity>(recordName);
    if (effect == nullptr) {
        return 0;
    }
    effect->PreloadResources(true);
    const uint32_t id = effect->GetObjectId();
    // All flags start false: the effect exists and is preloaded, but is neither attached nor
    // running.
    particles_[id] = EffectRecord{attachPoint, false, false, false};
    return id;
}

void PFxManager::ActivateParticleEffect(uint32_t id) {
    const auto it = particles_.find(id);
    if (it == particles_.end() || it->second.removed) {
        return;
    }
    EffectEntity* effect = Find<EffectEntity>(id);
    if (effect == nullptr) {
        return;
    }
    effect->RefreshEffectData();
    // An effect restarted while its last particles fade is still attached, so it must not be
    // attached a second time. Without an owner it starts unattached.
    if (!it->second.attached && owner_ != nullptr) {
        owner_->AttachEntity(effect, Coords::Identity(), it->second.attachPoint);
        it->second.attached = true;
    }
    effect->StartEffect();
    it->second.active = true;
}

void PFxManager::DeactivateParticleEffect(uint32_t id) {
    const auto it = particles_.find(id);
    if (it == particles_.end() || !it->second.active) {
        return;
    }
    if (EffectEntity* effect = Find<EffectEntity>(id)) {
        effect->StopEffect();
    }
    // The attached flag stays set so that live particles keep following the owner until Update
    // finds none left.
    it->second.active = false;
}

// Only flags the entry; Update destroys the object later. The caller's id is zeroed even when
// unknown, so the handle can't be used again.
void PFxManager::RemoveParticleEffect(uint32_t& id) {
    const auto it = particles_.find(id);
    if (it != particles_.end()) {
        DeactivateParticleEffect(id);
        it->second.removed = true;
    }
    id = 0;
}

void PFxManager::PlayParticleEffect(const std::string& recordName, const std::string& attachPoint) {
    EffectEntity* effect = CreateAs<EffectEntity>(recordName);
    if (effect == nullptr) {
        return;
    }
    // No entry is recorded, so nothing here would clean the effect up later; its lifetime is tied
    // to the parent instead. Without an owner it is destroyed at once.
    effect->SetDestroyWithParent();
    effect->StartEffect();
    if (owner_ != nullptr) {
        owner_->AttachEntity(effect, Coords::Identity(), attachPoint);
    } else {
        Destroy(effect);
    }
}

uint32_t PFxManager::AddMeshEffect(const std::string& recordName) {
    FxMesh* mesh = CreateAs<FxMesh>(recordName);
    if (mesh == nullptr) {
        return 0;
    }
    mesh->PreloadResources(true);
    const uint32_t id = mesh->GetObjectId();
    meshes_[id] = EffectRecord{mesh->GetAttachPoint(), false, false, false};
    return id;
}

void PFxManager::ActivateMeshEffect(uint32_t id) {
    const auto it = meshes_.find(id);
    // For meshes the attached flag also means running, so a second activation does nothing.
    if (it == meshes_.end() || it->second.attached) {
        return;
    }
    FxMesh* mesh = Find<FxMesh>(id);
    if (mesh == nullptr || owner_ == nullptr) {
        return;
    }
    owner_->AttachEntity(mesh, Coords::Identity(), it->second.attachPoint);
    mesh->Start();
    it->second.attached = true;
}

void PFxManager::DeactivateMeshEffect(uint32_t id) {
    const auto it = meshes_.find(id);
    if (it == meshes_.end() || !it->second.attached) {
        return;
    }
    if (FxMesh* mesh = Find<FxMesh>(id)) {
        if (owner_ != nullptr) {
            owner_->DetachEntity(mesh);
        }
        mesh->Stop();
    }
    it->second.attached = false;
}

void PFxManager::RemoveMeshEffect(uint32_t& id) {
    const auto it = meshes_.find(id);
    if (it != meshes_.end()) {
        if (FxMesh* mesh = Find<FxMesh>(id)) {
            if (it->second.attached) {
                if (owner_ != nullptr) {
                    owner_->DetachEntity(mesh);
                }
                mesh->Stop();
            }
            // Unlike a particle effect, a mesh has nothing to fade, so it is destroyed within the
            // call, after detaching and stopping.
            Destroy(mesh);
            meshes_.erase(it);
        }
    }
    id = 0;
}

void PFxManager::Update(int /*elapsedMs*/) {
    for (auto it = particles_.begin(); it != particles_.end();) {
        EffectRecord& record = it->second;
        EffectEntity* effect = Find<EffectEntity>(it->first);
        // A removed effect passes through two updates at least: once its particles are gone, one
        // pass detaches it and clears the flag, and the next takes the branch below and destroys
        // it. An effect that was only deactivated stops after the first step and can be activated
        // again.
        if (!record.active && record.attached) {
            if (effect != nullptr && !effect->HasLiveParticles()) {
                if (owner_ != nullptr) {
                    owner_->DetachEntity(effect);
                }
                record.attached = false;
            }
            ++it;
        } else if (record.removed && !record.active && !record.attached) {
            Destroy(effect);
            // Erasing invalidates the iterator, so the loop goes on from the one erase returns.
            it = particles_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace GAME
