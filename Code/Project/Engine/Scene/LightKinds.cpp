/*
 * Animates lights from shared state: torches take their colour from noise over the game clock,
 * night lights follow the environment manager, and an emitter's light enters the scene at its
 * stored position.
 */
#include "Engine/Scene/LightKinds.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Environment/SectorEnvironmentManager.h"
#include "Utility/Math/Noise.h"
#include "Utility/Random/CRandom.h"
#include "Utility/Time/Timer.h"

#include <numbers>

namespace GAME {

GAME_REGISTER_CLASS(LightTorch, Light);
GAME_REGISTER_CLASS(NightLight, Light);

void LightTorch::InitialUpdate() {
    Light::InitialUpdate();
    // A draw of 2^30 gives a phase of 500 seconds.
    phase_ = static_cast<float>(static_cast<double>(PresentationRand()) * 1000.0 / 2147483648.0);
}

float LightTorch::FlickerAt(float seconds) {
    // Where both noise terms are 0 the brightness is 1, and Update then sets the colour (1, 0.5,
    // 0.16, 1).
    return Noise1(10.0f * seconds) * 0.25f + 0.5f + Noise1(seconds + std::numbers::pi_v<float>) * 0.5f + 0.5f;
}

void LightTorch::Update(int elapsedMs) {
    Entity::Update(elapsedMs);
    const float c = FlickerAt(static_cast<float>(GameTimer::CurrentTime()) * 0.001f + phase_);
    SetColor({c, 0.5f * c, 0.16f * c, 1.0f});
}

void NightLight::Update(int elapsedMs) {
    Entity::Update(elapsedMs);
    const SectorEnvironmentManager* environment = TheEngine().GetEnvironmentManager();
    if (environment == nullptr) {
        // Without an environment the last falloff and intensity stay.
        return;
    }
    SetFalloff(environment->GetLightsLevel());
    SetIntensity(environment->GetNightLevel());
}

void EmitterLight::CollectRenderables(GraphicsSceneRenderer& scene, const ConvexVolume& planes) {
    HandOff(scene, planes, WorldCoords(position_.GetRegion(), Coords::FromTranslation(position_.GetRegionPosition())));
}

} // namespace GAME
