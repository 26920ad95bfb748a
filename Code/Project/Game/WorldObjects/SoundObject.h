// A placed sound: an invisible actor whose only job is to sound. It holds one looping ambient
// component and one periodic component read from its record ("ambientSound", "periodicSound" and
// the period keys) and "startOnLoad", which makes the ambient sound persistent (heard at any
// distance and restarted whenever it stops) and enables both components as soon as the record is
// read. Sounds start only once the object is placed in a region, and their periods are drawn from
// the game rules' shared random source. Nothing collides with it.
// Owned by the ObjectManager; records load on the level-loading thread, the rest runs on the
// main thread.
#pragma once

#include "Engine/Entities/Actor.h"
#include "Game/WorldObjects/SoundAmbient.h"

namespace GAME {

class SoundObject : public Actor {
    GAME_DECLARE_CLASS(SoundObject)

public:
    SoundObject() = default;
    /// Leaves the editor filter.
    ~SoundObject() override;

    void Load(const LoadTable& record) override;
    void PreloadResources(bool withTextures) override;
    bool IsSolid() const override { return false; }
    bool CanCollideWith(const Entity& /*other*/) const override { return false; }
    void InitialUpdate() override;
    void Update(int elapsedMs) override;

    bool StartsOnLoad() const { return startOnLoad_; }
    const SoundAmbient& GetAmbient() const { return ambient_; }
    const SoundPeriodic& GetPeriodic() const { return periodic_; }

private:
    void UpdateComponents(int32_t ms);

    bool startOnLoad_ = false;
    // Destroyed in reverse order: the periodic component goes before the ambient one.
    SoundAmbient ambient_;
    SoundPeriodic periodic_;
};

} // namespace GAME
