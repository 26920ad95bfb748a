// One playing copy of a particle effect file: one Emitter per emitter definition of the file's
// data, in the same order, to which it forwards its owner's calls. Owned by an effect entity;
// main thread only.
#pragma once

#include "Engine/Effects/Emitter.h"

#include <memory>
#include <vector>

namespace GAME {

class Effect {
public:
    using Definitions = std::vector<std::unique_ptr<EmitterDefinition>>;

    explicit Effect(const Definitions& data);
    ~Effect();
    Effect(const Effect&) = delete;
    Effect& operator=(const Effect&) = delete;

    void SetOwner(Entity* owner);
    void SetAnchored(bool anchored);
    void SetIntensity(float value);
    void AddAnchorPosition(const WorldVec3& position);
    void AddSecondAnchorPosition(const WorldVec3& position);
    void Start();
    void Stop();
    /// Resets emitter i with definition i of the data (emitters beyond the data are left).
    void Restart(const Definitions& data);
    void RequestResources(bool now);
    /// Updates emitter i with definition i; the bounds are the union of the emitters' bounds.
    void Update(const WorldCoords& coords, const Definitions& data, AABB& bounds);
    void CollectRenderables(GraphicsSceneRenderer& renderer, const ConvexVolume* frustum);
    /// True when every emitter has finished; true without emitters.
    bool IsFinished() const;
    bool HasParticles() const;

    size_t GetEmitterCount() const { return emitters_.size(); }
    Emitter& GetEmitter(size_t index) { return *emitters_[index]; }

private:
    Entity* owner_ = nullptr;
    std::vector<std::unique_ptr<Emitter>> emitters_;
};

} // namespace GAME
