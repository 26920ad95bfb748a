// The registry of the effects on one character: particle effects and mesh effects it carries,
// created from records, attached at named points, started and stopped, and disposed of once no
// longer wanted. Callers keep the object ids it hands out; every operation looks the id up again
// and does nothing when the effect is gone, so an id may outlive its effect. Owned by its
// character; main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace GAME {

class Actor;

class PFxManager {
public:
    /// What the manager knows of one effect. Mesh effects use the point and the attached flag.
    struct EffectRecord {
        std::string attachPoint;
        bool attached = false;
        bool active = false;
        bool removed = false;
    };

    PFxManager() = default;
    /// Destroys every effect that is not attached; attached ones go with the owner.
    virtual ~PFxManager();
    PFxManager(const PFxManager&) = delete;
    PFxManager& operator=(const PFxManager&) = delete;

    void SetOwner(Actor* owner) { owner_ = owner; }

    /// An `EffectEntity` from the record, registered stopped and detached; 0 for an empty name or
    /// another class.
    uint32_t AddParticleEffect(const std::string& recordName, const std::string& attachPoint);
    /// Attaches the effect when it is not yet and (re)starts it.
    void ActivateParticleEffect(uint32_t id);
    /// Stops emitting; the effect stays attached until its last particle has died.
    void DeactivateParticleEffect(uint32_t id);
    /// Stops the effect and marks it for disposal; the caller's id becomes 0.
    void RemoveParticleEffect(uint32_t& id);
    /// Fire and forget: started and attached at the point, destroyed with the owner.
    void PlayParticleEffect(const std::string& recordName, const std::string& attachPoint);

    /// An `FxMesh` from the record, registered at the mesh's own attach point; 0 otherwise.
    uint32_t AddMeshEffect(const std::string& recordName);
    void ActivateMeshEffect(uint32_t id);
    void DeactivateMeshEffect(uint32_t id);
    /// Detaches, stops and destroys the mesh effect; the caller's id becomes 0.
    void RemoveMeshEffect(uint32_t& id);

    /// Takes finished effects off the owner and disposes of removed ones.
    void Update(int elapsedMs);

    const std::map<uint32_t, EffectRecord>& GetParticleEffects() const { return particles_; }
    const std::map<uint32_t, EffectRecord>& GetMeshEffects() const { return meshes_; }

private:
    Actor* owner_ = nullptr;
    std::map<uint32_t, EffectRecord> particles_;
    std::map<uint32_t, EffectRecord> meshes_;
};

} // namespace GAME
