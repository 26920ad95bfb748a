#include "Engine/Effects/EffectDraw.h"
#include "Engine/Effects/WeaponTrail.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Resources/ResourceLoader.h"
#include "Engine/Scene/GraphicsSceneRenderer.h"

namespace GAME {

OrientedBox WeaponTrail::GetBoundingBox(const Region* region) {
    return ToOrientedBox(GetBounds(false));
}

void WeaponTrail::CollectRenderables(GraphicsSceneRenderer& scene, const ConvexVolume& planes) {
    if (texture_ == nullptr || shader_ == nullptr) {
        return;
    }
    if (texture_->IsReady() && shader_->IsReady()) {
        scene.AddRenderable(this, GetRegion());
        return;
    }
    // The readiness test never asks for a load, and a trail is drawn only once it is ready: a
    // texture the manager's budget unloaded between two swings would otherwise stay unloaded and
    // the trail unseen for good. What is missing is asked for, and the trail shows once it is in.
    for (Resource* resource : {static_cast<Resource*>(texture_), static_cast<Resource*>(shader_)}) {
        if (resource->GetLoadState() == ResourceLoadState::NotLoaded && resource->GetLoader() != nullptr) {
            resource->GetLoader()->RequestLoad(resource, 0, true);
        }
    }
}

void WeaponTrail::Render(const RenderItem& item, const Md5Digest& style, GraphicsCanvas& canvas,
                         GraphicsSceneRenderer& renderer) {
    RenderDynamicVertexBuffer* vertices = canvas.GetDynamicVertexBuffer();
    RenderDynamicIndexBuffer* indices = canvas.GetDynamicIndexBuffer();
    if (renderPoints_.size() < 2 || samples_.size() < 2 || vertices == nullptr || indices == nullptr ||
        !HasDeclaration() || canvas.GetDevice() == nullptr) {
        return;
    }
    auto* memory = static_cast<RibbonVertex*>(vertices->Lock(kVertexLockBytes));
    if (memory == nullptr) {
        return;
    }
    const auto m = static_cast<uint32_t>(BuildVertices(item.regionTransform, memory));
    vertices->Unlock();
    auto* index = static_cast<uint32_t*>(indices->Lock(kIndexLockCount));
    if (index == nullptr) {
        return;
    }
    WriteStripIndices(index, m);
    indices->Unlock();
    DrawRibbon(canvas, renderer, GetObjectName(), static_cast<int32_t>(2 * m), static_cast<int32_t>(2 * (m - 1)));
}

} // namespace GAME
