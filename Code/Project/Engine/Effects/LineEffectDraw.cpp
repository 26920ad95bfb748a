/*
 * Submits a line effect to the scene and draws its strands one after another through the canvas's
 * shared dynamic buffers. Render brings both end points into the space of the render item, then
 * for each drawable strand locks, fills and unlocks the vertices and the indices before
 * DrawRibbon. That order matters, because DrawRibbon takes its offsets from the latest locks.
 */
#include "Engine/Effects/EffectDraw.h"
#include "Engine/Effects/LineEffect.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Scene/GraphicsSceneRenderer.h"
#include "Engine/World/Region.h"

#include <algorithm>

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
    if (vertices == nullptr || indices == nullptr || canvas.GetDevice() == nullptr || shader_ == nullptr) {
        return;
    }
    const Vec3 s = item.regionTransform.TransformPoint(start_.GetRegionPosition());
    // The end may lie in another region, so it is first expressed in the start's region, whose
    // transform the item carries.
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
        // 24048 bytes hold 501 points of two 24-byte vertices; the 3000 indices below cover the
        // 500 quads between them.
        auto* memory = static_cast<RibbonVertex*>(vertices->Lock(kVertexLockBytes));
        if (memory == nullptr) {
            return;
        }
        const int32_t pairs = BuildStrandVertices(i, s, e, camera, memory, kMaxDrawnPoints);
        vertices->Unlock();
        auto* index = static_cast<uint32_t*>(indices->Lock(kIndexLockCount));
        if (index == nullptr) {
            continue;
        }
        WriteStripIndices(index, static_cast<uint32_t>(std::max(pairs, 0)));
        indices->Unlock();
        if (pairs < 2) {
            continue;
        }
        // A strip of 17 points has 34 vertices and 32 triangles.
        DrawRibbon(canvas, renderer, GetObjectName(), 2 * pairs, 2 * (pairs - 1));
    }
}

} // namespace GAME
