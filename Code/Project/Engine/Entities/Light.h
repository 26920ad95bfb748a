// A dynamic point light in the world: placed by level designers, attached to actors (torches,
// spells) or carried by particle emitters. Each frame, while it is enabled and its sphere meets
// the view, it hands the scene renderer one LightDescription. LightAnchor is the preset strong
// blue light of the anchor effect. Owned by the ObjectManager like every entity; main thread only.
#pragma once

#include "Engine/Entities/Entity.h"

#include <array>
#include <cstdint>

namespace GAME {

class LightDescription;

class Light : public Entity {
    GAME_DECLARE_CLASS(Light)

public:
    Light();
    ~Light() override;

    /// "radius" and "color.r/g/b" default to 0 when the record leaves them out; "castsShadows".
    void Load(const LoadTable& record) override;
    /// Adds the light's description when it is enabled and its sphere is not wholly behind one of
    /// the planes (an empty plane set sees nothing), and its marker sphere when the scene asks.
    void CollectRenderables(GraphicsSceneRenderer& scene, const ConvexVolume& planes) override;
    /// A box around the position with half size radius on every axis.
    void UpdateBounds() override;
    /// The editor's pick test of effects, with a sphere of the light's radius.
    void IntersectRay(const Ray& ray, RayHit& hit, uint32_t flags) const override;
    void InitialUpdate() override;
    /// Lights beyond a portal light what the portal shows.
    bool IsDynamic() const override { return true; }
    /// True for every light kind.
    virtual bool IsLight() const { return true; }
    virtual void Enable() { enabled_ = true; }
    virtual void Disable() { enabled_ = false; }

    void SetType(int32_t type) { type_ = type; }
    int32_t GetType() const { return type_; }
    void SetColor(const std::array<float, 4>& color) { color_ = color; }
    const std::array<float, 4>& GetColor() const { return color_; }
    /// Clamped to 0..1.
    void SetIntensity(float intensity);
    float GetIntensity() const { return intensity_; }
    /// Stores the radius and updates the bounds.
    void SetRadius(float radius);
    float GetRadius() const override { return radius_; }
    void SetFalloff(float falloff) { falloff_ = falloff; }
    float GetFalloff() const { return falloff_; }
    void SetCastsShadows(bool casts) { castsShadows_ = casts; }
    bool GetCastsShadows() const { return castsShadows_; }
    /// Keeps the shadow on while the graphics engine uses low-detail lights.
    void SetForceShadows(bool force) { forceShadows_ = force; }
    bool GetForceShadows() const { return forceShadows_; }
    bool IsEnabled() const { return enabled_; }
    /// Marks the light as carried by a character, such as the hero's own light.
    void SetCharacterLight(bool carried) { characterLight_ = carried; }
    bool IsCharacterLight() const { return characterLight_; }

    /// The description the light hands to a scene: type point, colour times intensity with alpha
    /// 1, the frame, radius, falloff, and shadows unless the engine uses low-detail lights (kept
    /// when forced).
    LightDescription MakeDescription(const WorldCoords& frame) const;

protected:
    /// The hand-off shared by every light kind: sphere test against the planes, description to
    /// the scene, marker sphere when the scene's flag 128 is set.
    void HandOff(GraphicsSceneRenderer& scene, const ConvexVolume& planes, const WorldCoords& frame);

private:
    int32_t type_ = 0;
    std::array<float, 4> color_{1.0f, 1.0f, 1.0f, 1.0f};
    float intensity_ = 1.0f;
    float radius_ = 10.0f;
    float falloff_ = 1.0f;
    bool castsShadows_ = false;
    bool forceShadows_ = false;
    bool enabled_ = true;
    bool characterLight_ = false;
};

/// The light of the anchor effect: type 0, colour (0.28, 0.28, 1.96, 1), radius 20.
class LightAnchor : public Light {
    GAME_DECLARE_CLASS(LightAnchor)

public:
    LightAnchor();
};

} // namespace GAME
