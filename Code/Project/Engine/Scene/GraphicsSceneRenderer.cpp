#include "Engine/Scene/GraphicsSceneRenderer.h"

#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsPrimitiveDrawer.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/World/Region.h"
#include "Utility/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace GAME {
namespace {

GraphicsShader2* gPortalMaskShader = nullptr;
/// The all-passes list and its high-water mark, kept for the whole run.
std::vector<RenderItem> gAllPasses;
size_t gLargestAllPasses = 0;

bool IsFinite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

} // namespace

bool SphereMeetsBox(Vec3 c, float r, Vec3 b, Vec3 h) {
    float remaining = r * r;
    const float cs[3] = {c.x, c.y, c.z};
    const float bs[3] = {b.x, b.y, b.z};
    const float hs[3] = {h.x, h.y, h.z};
    for (int axis = 0; axis < 3; ++axis) {
        const float d = cs[axis] - bs[axis];
        if (d + hs[axis] < 0.0f) {
            remaining -= (d + hs[axis]) * (d + hs[axis]);
        } else if (d - hs[axis] > 0.0f) {
            remaining -= (d - hs[axis]) * (d - hs[axis]);
        }
        if (remaining < 0.0f) {
            return false;
        }
    }
    return true;
}

GraphicsSceneRenderer::GraphicsSceneRenderer() {
    renderables_.reserve(256);
}

void GraphicsSceneRenderer::SetCamera(Region* region, const Camera& camera, const IntRect& viewport,
                                      const std::vector<Plane>& planes) {
    camera_ = camera;
    region_ = region;
    if (&planes != &clipPlanes_) {
        clipPlanes_ = planes;
    }
    viewport_ = viewport;
    viewTransform_ = camera_.GetTransform().Inverse();
    Matrix4 projection;
    camera_.GetProjectionMatrix(projection, viewport_);
    viewProjection_ = Multiply(projection, ViewMatrix(camera_.GetTransform()));
}

void GraphicsSceneRenderer::SetPortalClip(const WorldFrustum& volume, float value) {
    if (volume.GetPlanes().GetPlaneCount() > 0) {
        portalClip_ = true;
        portalVolume_.Set(volume.GetRegion(), volume.GetPlanes());
    }
    portalValue_ = value;
}

const Coords& GraphicsSceneRenderer::GetRegionTransform(Region* region) {
    if (const auto it = regionTransforms_.find(region); it != regionTransforms_.end()) {
        return it->second;
    }
    Vec3 translation{0.0f, 0.0f, 0.0f};
    if (region != nullptr && region_ != nullptr) {
        const IntVec3& a = region->GetOffset();
        const IntVec3& b = region_->GetOffset();
        translation = {static_cast<float>(a.x - b.x), static_cast<float>(a.y - b.y), static_cast<float>(a.z - b.z)};
    }
    AddRegion(region, Coords::FromTranslation(translation));
    return regionTransforms_.find(region)->second;
}

void GraphicsSceneRenderer::AddRegion(Region* region, const Coords& transform) {
    const auto [it, inserted] = regionTransforms_.emplace(region, transform);
    if (!inserted) {
        return;
    }
    // The view volume lives in scene space; the region sees it through the inverse transform.
    ConvexVolume planes;
    planes.GetPlanes() = clipPlanes_;
    planes.Transform(it->second.Inverse());
    OnRegionAdded(region, it->second, planes, portalClip_ ? &portalVolume_ : nullptr);
}

void GraphicsSceneRenderer::SetRegionTransform(Region* region, const Coords& transform) {
    regionTransforms_.emplace(region, transform);
}

const Coords* GraphicsSceneRenderer::FindRegionTransform(const Region* region) const {
    const auto it = regionTransforms_.find(const_cast<Region*>(region));
    return it != regionTransforms_.end() ? &it->second : nullptr;
}

void GraphicsSceneRenderer::AddRenderable(GraphicsRenderable* renderable, Region* region) {
    if (renderable == nullptr || region == nullptr) {
        return;
    }
    const auto it = regionTransforms_.find(region);
    if (it == regionTransforms_.end()) {
        return;
    }
    OrientedBox box = renderable->GetBoundingBox(region);
    box.Transform(it->second);
    const AABB bounds = AABB::FromOrientedBox(box);
    if (IsFinite(bounds.center) && IsFinite(bounds.half)) {
        renderables_.push_back({renderable, region, &it->second, bounds.center, bounds.half});
        return;
    }
    const Vec3& t = it->second.t;
    Log(LogLevel::Error, "=======================================");
    Log(LogLevel::Error, "Invalid bounding box for renderable %p", static_cast<const void*>(renderable));
    Log(LogLevel::Error, "Region to scene coords: (%f, %f, %f)", t.x, t.y, t.z);
    renderable->DumpDebugInfo();
    Log(LogLevel::Error, "=======================================");
}

void GraphicsSceneRenderer::AddLight(const LightDescription& light) {
    const auto& c = light.GetColor();
    if (c[0] == 0.0f && c[1] == 0.0f && c[2] == 0.0f) {
        return;
    }
    lights_.push_back(light);
}

bool GraphicsSceneRenderer::MakeItem(const RenderableEntry& entry, int32_t pass, const Md5Digest& style, int32_t lowest,
                                     int32_t highest, const Sphere* sphere, RenderItem& out) {
    GraphicsRenderable* r = entry.renderable;
    const int32_t layer = r->GetPassLayer(pass, style, deviceClass_);
    if (layer < lowest || layer > highest) {
        return false;
    }
    GraphicsShader2* shader = r->GetShader(pass, style);
    if (shader == nullptr) {
        return false;
    }
    const uint32_t shaderPass = shader->FindPass(r->GetStyle(pass, style, deviceClass_));
    if (shaderPass == GraphicsShader2::kNoPass) {
        return false;
    }
    out.renderable = r;
    out.region = entry.region;
    out.pass = static_cast<uint32_t>(pass);
    out.shader = shader;
    out.shaderPass = static_cast<int32_t>(shaderPass);
    out.regionTransform = *entry.regionTransform;
    out.center = entry.center;
    out.half = entry.half;
    out.layer = layer;
    if (sphere != nullptr) {
        out.sphereCenter = sphere->center - entry.regionTransform->t;
        out.sphereRadius = sphere->radius;
    } else {
        out.sphereCenter = {0.0f, 0.0f, 0.0f};
        out.sphereRadius = 0.0f;
    }
    out.passData = r->GetPassData(pass, style);
    out.sortValue = r->GetSortValue(pass, style, *entry.regionTransform);
    return true;
}

void GraphicsSceneRenderer::CollectPasses(std::vector<RenderItem>& out, const Md5Digest& style, int32_t lowest,
                                          int32_t highest, const Sphere* sphere) {
    for (const RenderableEntry& entry : renderables_) {
        if (sphere != nullptr && !SphereMeetsBox(sphere->center, sphere->radius, entry.center, entry.half)) {
            continue;
        }
        const int32_t n = entry.renderable->GetNumPasses(style, deviceClass_);
        for (int32_t j = 0; j < n; ++j) {
            RenderItem item;
            if (MakeItem(entry, j, style, lowest, highest, sphere, item)) {
                out.push_back(item);
            }
        }
    }
}

void GraphicsSceneRenderer::RenderPasses(GraphicsCanvas& canvas, const Md5Digest& style) {
    if (gAllPasses.capacity() < kReservedAllPasses) {
        gAllPasses.reserve(kReservedAllPasses);
    }
    gAllPasses.clear();
    CollectPasses(gAllPasses, style, RenderLayer::kLowest, RenderLayer::kHighest, nullptr);
    if (gAllPasses.size() > gLargestAllPasses) {
        gLargestAllPasses = gAllPasses.size();
        if (gLargestAllPasses > kReservedAllPasses) {
            std::printf("GraphicsSceneRenderer::RenderPasses(1): %lu\n", static_cast<unsigned long>(gLargestAllPasses));
        }
    }
    RenderPasses(canvas, gAllPasses, style);
}

size_t GraphicsSceneRenderer::GetLargestPassCount() {
    return gLargestAllPasses;
}

void GraphicsSceneRenderer::RenderPasses(GraphicsCanvas& canvas, const std::vector<RenderItem>& items,
                                         const Md5Digest& style) {
    if (items.empty()) {
        return;
    }
    // The order is built in 16-bit indices; a longer list is drawn in its first kMaxItems entries.
    const size_t count = std::min(items.size(), kMaxItems);
    order_.resize(count);
    for (size_t i = 0; i < count; ++i) {
        order_[i] = static_cast<uint16_t>(i);
    }
    std::stable_sort(order_.begin(), order_.end(), [&items](uint16_t a, uint16_t b) {
        const RenderItem& x = items[a];
        const RenderItem& y = items[b];
        if (x.layer != y.layer) {
            return x.layer < y.layer;
        }
        if (x.shader != y.shader) {
            return std::less<const GraphicsShader2*>()(x.shader, y.shader);
        }
        return x.shaderPass < y.shaderPass;
    });
    GraphicsShader2* current = nullptr;
    int32_t currentPass = 0;
    for (uint16_t index : order_) {
        const RenderItem& item = items[index];
        if (item.shader != current || item.shaderPass != currentPass) {
            if (current != nullptr) {
                current->PopParameters();
            }
            if (item.shader != nullptr) {
                canvas.ResetRenderStates();
                item.shader->SelectPass(static_cast<uint32_t>(item.shaderPass));
                BeginShader(canvas, *item.shader);
            }
            current = item.shader;
            currentPass = item.shaderPass;
        }
        item.renderable->Render(item, style, canvas, *this);
    }
    if (current != nullptr) {
        current->PopParameters();
    }
}

void GraphicsSceneRenderer::LoadPortalMaskShader(GraphicsEngine& engine) {
    if (gPortalMaskShader == nullptr) {
        gPortalMaskShader = engine.LoadShader("Shaders/PortalMask.ssh");
    }
}

void GraphicsSceneRenderer::ReleasePortalMaskShader(GraphicsEngine& engine) {
    if (gPortalMaskShader != nullptr) {
        engine.UnloadShader(gPortalMaskShader);
        gPortalMaskShader = nullptr;
    }
}

GraphicsShader2* GraphicsSceneRenderer::GetPortalMaskShader() {
    return gPortalMaskShader;
}

} // namespace GAME
