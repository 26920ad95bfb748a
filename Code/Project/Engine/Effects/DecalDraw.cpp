#include "Engine/Effects/Decal.h"
#include "Engine/Effects/EffectDraw.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Scene/GraphicsSceneRenderer.h"

#include <algorithm>

namespace GAME {

OrientedBox Decal::GetBoundingBox(const Region* region) {
    return ToOrientedBox(GetBounds(false));
}

void Decal::CollectRenderables(GraphicsSceneRenderer& scene, const ConvexVolume& planes) {
    if (scene.HasPassFlags(ScenePass::kDecals)) {
        scene.AddRenderable(this, GetRegion());
    }
}

void Decal::Render(const RenderItem& item, const Md5Digest& style, GraphicsCanvas& canvas,
                   GraphicsSceneRenderer& renderer) {
    RenderDynamicVertexBuffer* vertices = canvas.GetDynamicVertexBuffer();
    RenderDynamicIndexBuffer* indices = canvas.GetDynamicIndexBuffer();
    RenderDevice* device = canvas.GetDevice();
    if (triangles_.empty() || vertices == nullptr || indices == nullptr || device == nullptr || shader_ == nullptr) {
        return;
    }
    const size_t room = static_cast<size_t>(vertices->GetCapacity()) / (3 * sizeof(RibbonVertex));
    const size_t n = std::min({triangles_.size(), kMaxTriangles, room});
    auto* memory = static_cast<RibbonVertex*>(vertices->Lock(static_cast<int32_t>(n * 3 * sizeof(RibbonVertex))));
    if (memory == nullptr) {
        return;
    }
    BuildVertices(item.regionTransform, memory, n);
    vertices->Unlock();
    auto* index = static_cast<uint32_t*>(indices->Lock(static_cast<uint32_t>(n * 3)));
    if (index == nullptr) {
        return;
    }
    for (uint32_t i = 0; i < n * 3; ++i) {
        index[i] = i;
    }
    indices->Unlock();
    device->SetDynamicStreamSource(0, vertices, vertices->GetLockOffset(), static_cast<int32_t>(sizeof(RibbonVertex)));
    device->SetDynamicIndices(indices);
    device->SetVertexDeclaration(declaration_.get());
    shader_->PushParameters();
    shader_->SetMatrix4x4(GetEffectShaderNames().objectToScreen, 0, MatrixRows(renderer.GetViewProjection()));
    if (texture_ != nullptr) {
        shader_->SetTexture(GetEffectShaderNames().baseTexture, 0, texture_->GetCurrentFrame());
    }
    shader_->BeginPass(GetObjectName());
    device->DrawIndexedPrimitive(PrimitiveType::TriangleList, static_cast<int32_t>(indices->GetLockStartIndex()),
                                 static_cast<int32_t>(3 * n), static_cast<int32_t>(n), 0, 0, GetObjectName());
    shader_->PopParameters();
}

} // namespace GAME
