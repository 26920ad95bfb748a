// The plain record in which a light is handed to the scene renderers: light entities and emitter
// lights fill one when they add themselves to a scene, the backdrop scenes build fixed ones, and
// the shadow-map renderer keeps one for its light. A value; no behaviour beyond its defaults.
#pragma once

#include "Engine/World/WorldCoords.h"

#include <array>
#include <cstdint>

namespace GAME {

class LightDescription {
public:
    static constexpr uint32_t kDirectional = 0;
    static constexpr uint32_t kPoint = 1;

    LightDescription() = default;

    void SetType(uint32_t type) { type_ = type; }
    void SetCoordinateFrame(const WorldCoords& frame) { frame_ = frame; }
    void SetColor(float r, float g, float b, float a) { color_ = {r, g, b, a}; }
    void SetRadius(float radius) { radius_ = radius; }
    void SetFalloff(float falloff) { falloff_ = falloff; }
    void SetCastsShadows(bool casts) { castsShadows_ = casts; }
    /// How dark the light's shadows are (the shaders' "lightShadowIntensity").
    void SetShadowIntensity(float intensity) { shadowIntensity_ = intensity; }

    uint32_t GetType() const { return type_; }
    const WorldCoords& GetCoordinateFrame() const { return frame_; }
    const std::array<float, 4>& GetColor() const { return color_; }
    float GetRadius() const { return radius_; }
    float GetFalloff() const { return falloff_; }
    bool GetCastsShadows() const { return castsShadows_; }
    float GetShadowIntensity() const { return shadowIntensity_; }

private:
    uint32_t type_ = kPoint;
    WorldCoords frame_;
    std::array<float, 4> color_{1.0f, 1.0f, 1.0f, 1.0f};
    float radius_ = 10.0f;
    float falloff_ = 1.0f;
    float shadowIntensity_ = 1.0f;
    bool castsShadows_ = false;
};

} // namespace GAME
