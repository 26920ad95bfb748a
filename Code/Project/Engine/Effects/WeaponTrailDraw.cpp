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
    RenderDevice* device = canvas.GetDevice();
    if (renderPoints_.size() < 2 || samples_.size() < 2 || vertices == nullptr || indices == nullptr ||
        declaration_ == nullptr || device == nullptr) {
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
    for (uint32_t q = 0; q + 1 < m; ++q) {
        const uint32_t c = 2 * q;
        const uint32_t quad[6] = {c + 2, c + 3, c + 1, c, c + 2, c + 1};
        std::copy(std::begin(quad), std::end(quad), index + q * 6);
    }
    indices->Unlock();
    device->SetDynamicStreamSource(0, vertices, vertices->GetLockOffset(), static_cast<int32_t>(sizeof(RibbonVertex)));
    device->SetDynamicIndices(indices);
    device->SetVertexDeclaration(declaration_.get());
    shader_->PushParameters();
    shader_->SetMatrix4x4(GetEffectShaderNames().objectToScreen, 0, MatrixRows(renderer.GetViewProjection()));
    shader_->SetTexture(GetEffectShaderNames().baseTexture, 0, texture_->GetCurrentFrame());
    shader_->BeginPass(GetObjectName());
    device->DrawIndexedPrimitive(PrimitiveType::TriangleList, static_cast<int32_t>(indices->GetLockStartIndex()),
                                 static_cast<int32_t>(2 * m), static_cast<int32_t>(2 * (m - 1)), 0, 0, GetObjectName());
    shader_->PopParameters();
}

} // namespace GAME
