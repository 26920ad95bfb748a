/*
 * Puts a point light into the world and passes it to the scene renderer. Load fills colour, radius
 * and shadow flag, InitialUpdate sets the bounds, and CollectRenderables goes through HandOff,
 * which tests the light's sphere against the planes before it builds a description. In tool mode
 * InitialUpdate enters the light in the EditorFilter and the destructor takes it out again by
 * object id.
 */
#include "Engine/Entities/Light.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Effects/EffectWorld.h"
#include "Engine/Entities/EditorFilter.h"
#include "Engine/Graphics/DebugRenderManager.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Scene/GraphicsSceneRenderer.h"
#include "Engine/World/LightDescription.h"

#include <algorithm>

namespace GAME {

GAME_REGISTER_CLASS(Light, Entity);
GAME_REGISTER_CLASS(LightAnchor, Light);

namespace {

constexpr int32_t kLightMarkerFlag = 128;
constexpr float kMarkerRadius = 0.25f;

} // namespace

Light::Light() = default;

Light::~Light() {
    // The content builder frees the lights of the levels it read, with no engine.
    if (gEngine != nullptr && gEngine->IsToolMode() && EditorFilter::Exists()) {
        EditorFilter::Get().RemoveEntity(GetObjectId());
    }
}

// Writes radius_ directly instead of through SetRadius, so the bounds stay as they were until
// UpdateBounds runs, as it does in InitialUpdate. A record without a radius gives 0, not the
// member's initial 10.
void Light::Load(const LoadTable& record) {
    Entity::Load(record);
    color_[0] = record.GetFloat("color.r", 0.0f);
    color_[1] = record.GetFloat("color.g", 0.0f);
    color_[2] = record.GetFloat("color.b", 0.0f);
    radius_ = record.GetFloat("radius", 0.0f);
    castsShadows_ = record.GetBool("castsShadows", false);
}

void Light::SetIntensity(float intensity) {
    intensity_ = std::clamp(intensity, 0.0f, 1.0f);
}

void Light::SetRadius(float radius) {
    radius_ = radius;
    UpdateBounds();
}

LightDescription Light::MakeDescription(const WorldCoords& frame) const {
    LightDescription description;
    description.SetType(LightDescription::kPoint);
    description.SetColor(color_[0] * intensity_, color_[1] * intensity_, color_[2] * intensity_, 1.0f);
    description.SetCoordinateFrame(frame);
    description.SetRadius(radius_);
    description.SetFalloff(falloff_);
    GraphicsEngine* graphics = GetGraphicsEngine();
    const bool lowDetail = graphics != nullptr && graphics->UseLowDetailLights();
    // Low detail drops the shadow unless it is forced; forcing gives no shadow to a light whose
    // castsShadows_ is false.
    description.SetCastsShadows(castsShadows_ && (!lowDetail || forceShadows_));
    return description;
}

void Light::HandOff(GraphicsSceneRenderer& scene, const ConvexVolume& planes, const WorldCoords& frame) {
    if (!enabled_) {
        return;
    }
    const Vec3 position = frame.GetOrigin().GetRegionPosition();
    // An empty plane set sees nothing.
    if (!planes.IntersectsSphere(Sphere{position, radius_})) {
        return;
    }
    const LightDescription description = MakeDescription(frame);
    scene.AddLight(description);
    if (scene.HasPassFlags(kLightMarkerFlag)) {
        // These channels are already scaled by intensity, so a light at intensity 0 gets a black
        // marker.
        const auto& c = description.GetColor();
        DebugRenderManager::Instance().AddSphere(frame.GetRegion(), Sphere{position, kMarkerRadius},
                                                 {c[0], c[1], c[2], c[3]});
    }
}

void Light::CollectRenderables(GraphicsSceneRenderer& scene, const ConvexVolume& planes) {
    HandOff(scene, planes, GetCoords());
}

void Light::UpdateBounds() {
    const AABB box{GetCoords().GetOrigin().GetRegionPosition(), {radius_, radius_, radius_}};
    // Both variants of the bounds take the same box, so a change of radius or position has to
    // reach both.
    SetBounds(box, true);
    SetBounds(box, false);
}

void Light::IntersectRay(const Ray& ray, RayHit& hit, uint32_t flags) const {
    (void)flags;
    PickEffectSphere(*this, ray, hit, radius_);
}

void Light::InitialUpdate() {
    Entity::InitialUpdate();
    if (TheEngine().IsToolMode()) {
        EditorFilter::Get().AddEntity(GetObjectId(), EditorFilterType::Light);
    }
    UpdateBounds();
}

LightAnchor::LightAnchor() {
    SetType(0);
    // SetColor does not clamp, so at intensity 1 the blue of 1.96 reaches the description
    // unchanged.
    SetColor({0.28f, 0.28f, 1.96f, 1.0f});
    SetRadius(20.0f);
}

} // namespace GAME
