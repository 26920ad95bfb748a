// The small controller with which skills and characters hang a particle effect on an actor and,
// when done, either leave it in the world to play out or destroy it. It holds the effect entity
// by id and owns nothing once it has released it. Main thread only.
#pragma once

#include "Engine/World/WorldCoords.h"

#include <cstdint>
#include <string_view>

namespace GAME {

class EffectEntity;
class Entity;

class SpecialFX {
public:
    SpecialFX() = default;
    virtual ~SpecialFX() = default;
    SpecialFX(const SpecialFX&) = delete;
    SpecialFX& operator=(const SpecialFX&) = delete;

    /// Makes the record's effect (kept only when it is an EffectEntity), stops it and attaches it
    /// to the owner at its origin.
    virtual void Attach(std::string_view recordName, Entity* owner);
    virtual void Start();
    virtual void Stop();
    /// Detaches the effect; one that never started is destroyed, a started one is put into the
    /// world at the position to finish on its own and forgotten.
    virtual void Release(const WorldCoords& placement);
    /// Stops, detaches and destroys the effect, and forgets it.
    virtual void Destroy();
    void QueueResourceLoads(bool withTextures);

    /// The effect while this controller holds it, or null.
    EffectEntity* GetEffect() const;
    bool IsStarted() const { return started_; }

private:
    uint32_t effectId_ = 0;
    bool started_ = false;
    uint32_t ownerId_ = 0;
};

} // namespace GAME
