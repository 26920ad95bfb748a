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

/// The light of a particle emitter. The emitter moves, colours and sizes it every step
/// (`Step`) and sets its intensity when it adds itself to the scene.
class EmitterLight : public Light {
public:
    EmitterLight();

    /// The emitter's light values of one simulation step: position, the lightEnabled and
    /// lightCastsShadows switches of its definition, the step in seconds, the colour and radius
    /// curve values at the emitter clock. The colour fades in over two seconds from the first lit
    /// step and never fades out again.
    void Step(const WorldVec3& position, bool lightEnabled, bool castsShadows, float dtSeconds,
              const std::array<float, 3>& curveColor, float curveRadius);

    void CollectRenderables(GraphicsSceneRenderer& scene, const ConvexVolume& planes) override;
    /// Emitter lights keep no bounds.
    void UpdateBounds() override {}

    void SetPosition(const WorldVec3& position) { position_ = position; }
    const WorldVec3& GetPosition() const { return position_; }
    float GetFade() const { return fade_; }

private:
    WorldVec3 position_;
    float fade_ = 0.0f;
};

} // namespace GAME
