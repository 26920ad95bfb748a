/*
 * Puts a decal on screen in two steps: CollectRenderables queues it in the decal pass, and Render
 * fills the canvas's dynamic buffers with its triangles and passes the counts to DrawRibbon.
 * Triangles that do not fit are dropped, and without a buffer, device or shader nothing is drawn.
 */
#include "Engine/Effects/Decal.h"
#include "Engine/Effects/EffectDraw.h"
#include "Engine/Graphics/GraphicsCanvas.h"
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
    if (triangles_.empty() || vertices == nullptr || indices == nullptr || canvas.GetDevice() == nullptr ||
        shader_ == nullptr) {
        return;
    }
    // Capacity is counted in bytes and a triangle takes 3 x 24 = 72 of them, so 1000 bytes hold 13
    // whole triangles.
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
    // Triangles share no vertices, so index i simply names vertex i.
    for (uint32_t i = 0; i < n * 3; ++i) {
        index[i] = i;
    }
    indices->Unlock();
    DrawRibbon(canvas, renderer, GetObjectName(), static_cast<int32_t>(3 * n), static_cast<int32_t>(n));
}

} // namespace GAME
