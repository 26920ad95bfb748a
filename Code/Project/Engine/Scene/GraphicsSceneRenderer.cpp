/*
 * Turns the renderables of one view into a sorted run of draws. SetCamera has to come first, since
 * region offsets and clip volumes are worked out against the camera's region and planes when a
 * region is added. Regions come next, because AddRenderable ignores a renderable whose region has
 * no transform yet. CollectPasses then puts each entry through MakeItem, and RenderPasses sorts
 * indices to the items and draws them, calling BeginShader whenever the shader or its pass
 * changes. The all-passes list, the two counters and the portal mask shader are shared by all
 * renderers; everything else belongs to one renderer and its reused storage.
 */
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
#include <cstring>

namespace GAME {
namespace {

GraphicsShader2* gPortalMaskShader = nullptr;
/// The all-passes list and its high-water mark, kept for the whole run.
std::vector<RenderItem> gAllPasses;
size_t gLargestAllPasses = 0;
uint64_t gShaderPassChanges = 0;

bool IsFinite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

/// Shaders within a layer go by file name rather than by address, so that the draw order, and
/// with it the frame, is the same on every run.
bool ShaderBefore(const GraphicsShader2* a, const GraphicsShader2* b) {
    // Null sorts before any shader, and two nulls count as equal, as std::sort requires of its
    // comparison.
    if (a == nullptr || b == nullptr) {
        return a == nullptr && b != nullptr;
    }
    const int order = std::strcmp(a->GetFileName(), b->GetFileName());
    // The address decides only between two shader objects with the same file name. std::less
    // orders unrelated pointers consistently, which a plain < does not promise.
    return order != 0 ? order < 0 : std::less<const GraphicsShader2*>()(a, b);
}

} // namespace

// Takes the squared gap on each axis off the squared radius and fails once that goes below zero.
// For a sphere of radius 2 at x = 5 and a box at the origin with half size 2, the gap is 3 and 4 -
// 9 is negative, so they miss. With half size 3 the gap is 2, the rest is 0, and touching counts
// as meeting.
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

void GraphicsSceneRenderer::SetCamera(Region* region, const Camera& camera, const IntRect& viewport,
                                      const std::vector<Plane>& planes) {
    camera_ = camera;
    region_ = region;
    // GetClipPlanes returns this very list, so a caller may pass it back in; the copy is then
    // skipped.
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
    // A volume without planes leaves an earlier portal clip in force, while the value below is
    // replaced in either case.
    if (volume.GetPlanes().GetPlaneCount() > 0) {
        portalClip_ = true;
        portalVolume_.Set(volume.GetRegion(), volume.GetPlanes());
    }
    portalValue_ = value;
}

// Returns a copy, since a pointer into the list would not survive the next region added.
Coords GraphicsSceneRenderer::GetRegionTransform(Region* region) {
    if (const Coords* found = FindRegionTransform(region)) {
        return *found;
    }
    Vec3 translation{0.0f, 0.0f, 0.0f};
    if (region != nullptr && region_ != nullptr) {
        const IntVec3& a = region->GetOffset();
        const IntVec3& b = region_->GetOffset();
        // The offsets are subtracted as integers before the conversion, which keeps the small
        // difference of large values exact. For 20000001 and 20000000 the result is 1, whereas
        // both would round to the same float.
        translation = {static_cast<float>(a.x - b.x), static_cast<float>(a.y - b.y), static_cast<float>(a.z - b.z)};
    }
    const Coords transform = Coords::FromTranslation(translation);
    AddRegion(region, transform);
    return transform;
}

void GraphicsSceneRenderer::AddRegion(Region* region, const Coords& transform) {
    if (FindRegionTransform(region) != nullptr) {
        return;
    }
    // The entry is stored before the hook runs, so a hook that reaches the same region again
    // returns at the check above instead of recursing without end.
    regionTransforms_.emplace_back(region, transform);
    // The view volume lives in scene space; the region sees it through the inverse transform. The
    // hook may add further regions, which take the next volume of the kept storage.
    Storage& storage = *storage_;
    // The depth picks the volume: if the hook for one region adds another, they use volumes 0 and
    // 1, and the next region added afterwards starts at 0 again. The container must stay a deque,
    // because growing it at the end leaves the outer call's reference to its planes valid, which a
    // vector would not.
    if (storage.regionDepth == storage.regionPlanes.size()) {
        storage.regionPlanes.emplace_back();
    }
    ConvexVolume& planes = storage.regionPlanes[storage.regionDepth];
    planes.GetPlanes().assign(clipPlanes_.begin(), clipPlanes_.end());
    planes.Transform(transform.Inverse());
    ++storage.regionDepth;
    OnRegionAdded(region, transform, planes, portalClip_ ? &portalVolume_ : nullptr);
    --storage.regionDepth;
}

void GraphicsSceneRenderer::SetRegionTransform(Region* region, const Coords& transform) {
    if (FindRegionTransform(region) == nullptr) {
        regionTransforms_.emplace_back(region, transform);
    }
}

// A linear search by address. Null is a key like any other, and GetRegionTransform can add it.
const Coords* GraphicsSceneRenderer::FindRegionTransform(const Region* region) const {
    for (const auto& [r, t] : regionTransforms_) {
        if (r == region) {
            return &t;
        }
    }
    return nullptr;
}

void GraphicsSceneRenderer::AddRenderable(GraphicsRenderable* renderable, Region* region) {
    if (renderable == nullptr || region == nullptr) {
        return;
    }
    const Coords* transform = FindRegionTransform(region);
    if (transform == nullptr) {
        return;
    }
    OrientedBox box = renderable->GetBoundingBox(region);
    box.Transform(*transform);
    // The scene-space box is axis-aligned around the oriented one, so sphere tests against it are
    // quick but may keep a renderable that the tighter box would reject.
    const AABB bounds = AABB::FromOrientedBox(box);
    // A box with NaN or infinite values must not get into the list. In SphereMeetsBox both
    // comparisons with NaN are false, so such a box would meet every sphere. The renderable is
    // logged and left out instead.
    if (IsFinite(bounds.center) && IsFinite(bounds.half)) {
        renderables_.push_back({renderable, region, *transform, bounds.center, bounds.half});
        return;
    }
    const Vec3& t = transform->t;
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

// Every check that can fail comes before the first write, so out is untouched when the result is
// false. The layer is tested first, which spares the shader lookup for passes outside the wanted
// range.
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
    out.regionTransform = entry.regionTransform;
    out.center = entry.center;
    out.half = entry.half;
    out.layer = layer;
    if (sphere != nullptr) {
        // Taking off the translation puts the sphere in the region's own coordinates: a centre at
        // x = 50 in a region shifted by 40 becomes 10. This is enough only because region
        // transforms carry no rotation.
        out.sphereCenter = sphere->center - entry.regionTransform.t;
        out.sphereRadius = sphere->radius;
    } else {
        out.sphereCenter = {0.0f, 0.0f, 0.0f};
        out.sphereRadius = 0.0f;
    }
    out.passData = r->GetPassData(pass, style);
    out.sortValue = r->GetSortValue(pass, style, entry.regionTransform);
    return true;
}

// Items are appended in the order the renderables were added and then by pass, and that order
// settles ties in the later sort. The list is not cleared here.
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
    // A message appears only for a new maximum above the reserved 1024: 1500 items print once, a
    // later 1400 prints nothing, and 1600 prints again.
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

void GraphicsSceneRenderer::RenderPasses(GraphicsCanvas& canvas, std::span<const RenderItem> items,
                                         const Md5Digest& style) {
    if (items.empty()) {
        return;
    }
    // The order is built in 16-bit indices; a longer list is drawn in its first kMaxItems entries.
    const size_t count = std::min(items.size(), kMaxItems);
    // Sorting moves two-byte indices and leaves the much larger items, and the caller's list, in
    // place.
    storage_->order.resize(count);
    for (size_t i = 0; i < count; ++i) {
        storage_->order[i] = static_cast<uint16_t>(i);
    }
    // Ties go by list position, so the order is that of a stable sort without its buffer.
    std::sort(storage_->order.begin(), storage_->order.end(), [&items](uint16_t a, uint16_t b) {
        const RenderItem& x = items[a];
        const RenderItem& y = items[b];
        // The layer outranks the shader because it fixes what is drawn over what; grouping by
        // shader happens only within a layer. Items with layer and shader (5, B), (-1, A) and (5,
        // A) are drawn as 1, 2, 0.
        if (x.layer != y.layer) {
            return x.layer < y.layer;
        }
        if (x.shader != y.shader) {
            return ShaderBefore(x.shader, y.shader);
        }
        if (x.shaderPass != y.shaderPass) {
            return x.shaderPass < y.shaderPass;
        }
        return a < b;
    });
    GraphicsShader2* current = nullptr;
    int32_t currentPass = 0;
    // The loop walks the renderer's own order list, so a Render call must not start another
    // RenderPasses on this same renderer, which would rewrite the list underneath it.
    for (uint16_t index : storage_->order) {
        const RenderItem& item = items[index];
        if (item.shader != current || item.shaderPass != currentPass) {
            // Each selected pass is matched by one PopParameters, here on a change and after the
            // loop for the last one.
            if (current != nullptr) {
                current->PopParameters();
            }
            if (item.shader != nullptr) {
                // States left behind by earlier items are cleared before the pass is selected, and
                // BeginShader comes last because it sets values on the selected pass.
                canvas.ResetRenderStates();
                item.shader->SelectPass(static_cast<uint32_t>(item.shaderPass));
                ++gShaderPassChanges;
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

uint64_t GraphicsSceneRenderer::GetShaderPassChanges() {
    return gShaderPassChanges;
}

// Further calls do nothing until the shader has been released.
void GraphicsSceneRenderer::LoadPortalMaskShader(GraphicsEngine& engine) {
    if (gPortalMaskShader == nullptr) {
        gPortalMaskShader = engine.LoadShader("Shaders/PortalMask.ssh");
    }
}

void GraphicsSceneRenderer::ReleasePortalMaskShader(GraphicsEngine& engine) {
    if (gPortalMaskShader != nullptr) {
        engine.UnloadShader(gPortalMaskShader);
        // Clearing the pointer makes a second release do nothing and lets a later load fetch the
        // shader again.
        gPortalMaskShader = nullptr;
    }
}

// The result is null before loading and after release.
GraphicsShader2* GraphicsSceneRenderer::GetPortalMaskShader() {
    return gPortalMaskShader;
}

} // namespace GAME
