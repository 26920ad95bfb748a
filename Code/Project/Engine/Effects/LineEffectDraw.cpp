#include "Engine/Effects/EffectDraw.h"
#include "Engine/Effects/LineEffect.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Scene/GraphicsSceneRenderer.h"
#include "Engine/World/Region.h"

namespace GAME {

OrientedBox LineEffect::GetBoundingBox(const Region* region) {
    return ToOrientedBox(GetBounds(false));
}

void LineEffect::CollectRenderables(GraphicsSceneRenderer& scene, const ConvexVolume& planes) {
    Entity::CollectRenderables(scene, planes);
    scene.AddRenderable(this, GetRegion());
}

void LineEffect::Render(const RenderItem& item, const Md5Digest& style, GraphicsCanvas& canvas,
                        GraphicsSceneRenderer& renderer) {
    Region* region = start_.GetRegion();
    if (region == nullptr || strands_.empty()) {
        return;
    }
    RenderDynamicVertexBuffer* vertices = canvas.GetDynamicVertexBuffer();
    RenderDynamicIndexBuffer* indices = canvas.GetDynamicIndexBuffer();
    RenderDevice* device = canvas.GetDevice();
    if (vertices == nullptr || indices == nullptr || device == nullptr || shader_ == nullptr) {
        return;
    }
    const Vec3 s = item.regionTransform.TransformPoint(start_.GetRegionPosition());
    const Vec3 e = item.regionTransform.TransformPoint(region->ToLocalCoords(end_));
    const Coords& camera = renderer.GetCamera().GetTransform();
    for (size_t i = 0; i < strands_.size(); ++i) {
        const StrandRange range = StrandRange::Of(strands_[i].size(), visibleEnd_, visibleStart_);
        if (range.last - range.first <= 1) {
            continue;
        }
        if (item.shader == nullptr || item.shaderPass < 0) {
            return;
        }
        auto* memory = static_cast<RibbonVertex*>(vertices->Lock(kVertexLockBytes));
        if (memory == nullptr) {
            return;
        }
        const int32_t pairs = BuildStrandVertices(i, s, e, camera, memory, kMaxDrawnPoints);
        vertices->Unlock();
        auto* index = static_cast<uint32_t*>(indices->Lock(kIndexLockCount));
        if (index == nullptr || pairs < 2) {
            if (index != nullptr) {
                indices->Unlock();
            }
            continue;
        }
        for (int32_t q = 0; q + 1 < pairs; ++q) {
            const auto c = static_cast<uint32_t>(2 * q);
            const uint32_t quad[6] = {c + 2, c + 3, c + 1, c, c + 2, c + 1};
            std::copy(std::begin(quad), std::end(quad), index + q * 6);
        }
        indices->Unlock();
        device->SetDynamicStreamSource(0, vertices, vertices->GetLockOffset(),
                                       static_cast<int32_t>(sizeof(RibbonVertex)));
        device->SetDynamicIndices(indices);
        device->SetVertexDeclaration(declaration_.get());
        shader_->PushParameters();
        shader_->SetMatrix4x4(GetEffectShaderNames().objectToScreen, 0, MatrixRows(renderer.GetViewProjection()));
        if (texture_ != nullptr) {
            shader_->SetTexture(GetEffectShaderNames().baseTexture, 0, texture_->GetCurrentFrame());
        }
        shader_->BeginPass(GetObjectName());
        device->DrawIndexedPrimitive(PrimitiveType::TriangleList, static_cast<int32_t>(indices->GetLockStartIndex()),
                                     2 * pairs, 2 * (pairs - 1), 0, 0, GetObjectName());
        shader_->PopParameters();
    }
}

} // namespace GAME
