// The light kinds built on Light: a torch whose colour flickers like a flame, a light that shines
// only at night, and the light a particle emitter carries. Torches and night lights are placed
// from records and owned by the ObjectManager; an emitter light is owned by its emitter, never
// placed in a region, and answers Light as its class. Main thread only.
#pragma once

#include "Engine/Entities/Light.h"
#include "Engine/World/WorldCoords.h"

namespace GAME {

class LightTorch : public Light {
    GAME_DECLARE_CLASS(LightTorch)

public:
    /// The Light step, then a flicker phase of rand() x 1000 / 2^31 seconds, so that torches
    /// placed together flicker out of step.
    void InitialUpdate() override;
    /// Colour (c, 0.5 c, 0.16 c, 1) from two octaves of gradient noise over the game clock.
    void Update(int elapsedMs) override;

    /// The flicker brightness at a time in seconds (game time plus phase).
    static float FlickerAt(float seconds);
    float GetPhase() const { return phase_; }

private:
    float phase_ = 0.0f;
};

class NightLight : public Light {
    GAME_DECLARE_CLASS(NightLight)

public:
    /// Falloff from the environment's twilight level, intensity from its night level.
    void Update(int elapsedMs) override;
};

/// The light of a particle emitter. The emitter creates it on its first lit step, then moves,
/// colours, sizes and fades it every step and sets its intensity when it adds itself to the scene.
class EmitterLight : public Light {
public:
    /// Hands the light to the scene with an identity rotation at its position.
    void CollectRenderables(GraphicsSceneRenderer& scene, const ConvexVolume& planes) override;
    /// Emitter lights keep no bounds.
    void UpdateBounds() override {}

    void SetPosition(const WorldVec3& position) { position_ = position; }
    const WorldVec3& GetPosition() const { return position_; }

private:
    WorldVec3 position_;
};

} // namespace GAME
