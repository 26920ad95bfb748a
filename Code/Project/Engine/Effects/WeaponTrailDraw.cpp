#include "Engine/Effects/EffectDraw.h"
#include "Engine/Effects/WeaponTrail.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Scene/GraphicsSceneRenderer.h"

namespace GAME {

OrientedBox WeaponTrail::GetBoundingBox(const Region* region) {
    return ToOrientedBox(GetBounds(false));
}

void WeaponTrail::CollectRenderables(GraphicsSceneRenderer& scene, const ConvexVolume& planes) {
    if (texture_ != nullptr && shader_ != nullptr && texture_->IsReady() && shader_->IsReady()) {
        scene.AddRenderable(this, GetRegion());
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
