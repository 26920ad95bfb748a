// Which lights of the normal renderer's frame get a shadow surface, the gathering of their
// casters, and the directional map.
#include "Engine/Scene/GraphicsNormalRenderer.h"
#include "Engine/Scene/ShadowCasterSet.h"

namespace GAME {

void GraphicsNormalRenderer::RenderShadowMaps(GraphicsCanvas& canvas, std::vector<FrameLight>& lights) {
    const LightingStyles& styles = StyleHashes();
    pointShadowAssigned_ = 0;
    bool directionalTaken = false;
    for (FrameLight& frameLight : lights) {
        frameLight.shadowSurface = GetNoShadowSurface();
        frameLight.worldToShadow = Matrix4::Identity();
        const LightDescription& light = *frameLight.light;
        if (!light.GetCastsShadows() || !shadowsEnabled_) {
            continue;
        }
        ShadowCasterSet set(light, region_);
        const bool directional = light.GetType() == LightDescription::kDirectional;
        RenderSurface* surface = nullptr;
        if (directional && !directionalTaken) {
            surface = directionalShadowSurface_ != nullptr ? directionalShadowSurface_ : GetDirectionalShadowSurface();
            directionalTaken = true;
        } else if (light.GetType() == LightDescription::kPoint && pointShadowAssigned_ == 0) {
            // The point surface is assigned but never drawn into: it stays white.
            surface = GetPointShadowSurface();
            pointShadowAssigned_ = 1;
        } else {
            continue;
        }
        if (surface == nullptr) {
            continue;
        }
        frameLight.shadowSurface = surface;
        for (const RenderableEntry& entry : renderables_) {
            const Md5Digest* style = &styles.directionalDiffuse;
            if (!directional) {
                if (!SphereMeetsBox(frameLight.sphere.center, frameLight.sphere.radius, entry.center, entry.half)) {
                    continue;
                }
                style = &styles.pointDiffuse;
            }
            const int32_t n = entry.renderable->GetNumPasses(*style, deviceClass_);
            if (n <= 0 || !entry.renderable->CastsShadows()) {
                continue;
            }
            for (int32_t k = 0; k < n; ++k) {
                RenderItem item;
                if (MakeItem(entry, k, *style, RenderLayer::kLowest, RenderLayer::kHighest, nullptr, item)) {
                    set.AddCaster(item);
                }
            }
        }
        if (directional) {
            Matrix4 worldToShadow = Matrix4::Identity();
            if (set.RenderDirectionalShadow(canvas, camera_, clipPlanes_, ShadowCasterSet::kMethodLightSpacePerspective,
                                            surface, worldToShadow)) {
                frameLight.worldToShadow = worldToShadow;
            } else {
                // No map could be drawn: the light is drawn unshadowed rather than through a
                // stale map or a broken matrix.
                frameLight.shadowSurface = GetNoShadowSurface();
            }
        }
    }
}

} // namespace GAME
