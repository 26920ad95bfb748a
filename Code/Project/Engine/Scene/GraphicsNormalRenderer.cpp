/*
 * Turns the collected scene into draws, and owns the shadow surfaces that renderers share. Render
 * builds the light list first, then binds the target and runs RenderScenePasses, where each step
 * names a style and a layer range. RenderPasses gathers matching items into one shared list and
 * hands them to the base class, while transparent items are gathered once and re-resolved for each
 * style. During a lit draw currentLight_ points into the frame's light list, so it must be dropped
 * before that list is emptied. The shadow surfaces sit in one static record, which
 * CreateRenderTargets must fill before the plain getters return anything but null.
 */
#include "Engine/Scene/GraphicsNormalRenderer.h"

#include "Engine/Entities/Entity.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Level/Level.h"
#include "Engine/World/Region.h"
#include "Utility/Time/Timer.h"

#include <algorithm>
#include <cstdio>

namespace GAME {
namespace {

// One record for the whole program. The three fixed surfaces stand or fall together: if one is
// missing, CreateRenderTargets makes the full set again.
struct SharedSurfaces {
    std::unique_ptr<RenderSurface> directional;
    std::unique_ptr<RenderSurface> point;
    std::unique_ptr<RenderSurface> none;
    /// The directional maps of views of their own size (the scenes in the interface), one for
    /// each size asked for.
    struct ViewMap {
        // Width and height are the lookup key and must match exactly. The colour format is not
        // part of the key, because a change of format goes through ReleaseRenderTargets, which
        // empties this list.
        int32_t width = 0;
        int32_t height = 0;
        std::unique_ptr<RenderSurface> surface;
    };
    std::vector<ViewMap> views;
    /// What the surfaces were made for: the directional map's size and the colour format.
    int32_t width = 0;
    int32_t height = 0;
    int32_t colorFormat = 0;
};

// The record is built on first use, so it does not depend on the order in which other statics are
// initialised. The surfaces inside stay null until CreateRenderTargets runs.
SharedSurfaces& Surfaces() {
    static SharedSurfaces surfaces;
    return surfaces;
}

/// The item list of RenderPasses and its high-water mark, kept for the whole run.
std::vector<RenderItem> gItems;
size_t gLargestItems = 0;

constexpr uint32_t kColorAndDepth = ClearFlags::kColor | ClearFlags::kDepth;

// Leaves the surface bound as the render target, so the caller has to save the old target and put
// it back. A null surface is skipped, which lets callers pass the result of a failed creation.
void ClearSurface(GraphicsCanvas& canvas, RenderSurface* surface) {
    if (surface != nullptr) {
        canvas.SetRenderTargetAndClear(surface, kCanvasWhite, kColorAndDepth);
    }
}

// Asked afresh at each call rather than cached, so CreateRenderTargets can compare the answer with
// the format its surfaces were made in. Without an engine the answer is RGB565.
TextureFormat ShadowColorFormat() {
    const GraphicsEngine* engine = GetGraphicsEngine();
    return engine != nullptr && engine->GetGpuClass() == 6 ? TextureFormat::RGBA8 : TextureFormat::RGB565;
}

} // namespace

// Reads the clock once at construction and cuts it to 32 bits; since a renderer lasts one frame,
// this dates the frame.
GraphicsNormalRenderer::GraphicsNormalRenderer() : frameTime_(static_cast<uint32_t>(GameTimer::CurrentTime())) {}

// Reached through OnRegionAdded. The transform is not used for collecting, and a null region adds
// nothing.
void GraphicsNormalRenderer::CollectRegion(Region* region, const Coords& transform, const ConvexVolume& planes,
                                           const WorldFrustum* portal) {
    (void)transform;
    if (region != nullptr) {
        region->CollectRenderables(*this, planes, portal);
    }
}

// Starts from the current region and tests against a copy of the view's clip planes. Without a
// current region nothing is added.
void GraphicsNormalRenderer::CollectVisibleRegions(bool includeUnloaded) {
    if (region_ == nullptr) {
        return;
    }
    ConvexVolume planes;
    planes.GetPlanes() = clipPlanes_;
    std::vector<Region*> regions;
    region_->CollectVisibleRegions(regions, planes);
    for (Region* region : regions) {
        if (!includeUnloaded && !region->IsLevelLoaded()) {
            continue;
        }
        // The returned transform is dropped: the call is made for its effect of adding the region
        // to the scene.
        GetRegionTransform(region);
    }
}

void GraphicsNormalRenderer::AddPortalNeighbour(Region* region, const OrientedBox& box, const Coords& transform) {
    if (region == nullptr) {
        return;
    }
    // The region is registered before its level is looked up, so it keeps its transform even when
    // no level is loaded and no entity is collected.
    SetRegionTransform(region, transform);
    Level* level = region->GetLoadedLevel(true);
    if (level == nullptr) {
        return;
    }
    // The plane and entity lists are buffers reused between calls. Both are replaced here, so
    // nothing from the previous neighbour leaks in.
    ConvexVolume& planes = normalStorage_->neighbourPlanes;
    const std::array<Plane, 6> faces = box.ToPlanes();
    planes.GetPlanes().assign(faces.begin(), faces.end());
    std::vector<Entity*>& entities = normalStorage_->neighbours;
    entities.clear();
    level->CollectInVolumes(entities, &planes, 1, false, false);
    for (Entity* entity : entities) {
        // Static entities inside the box are passed over; this path adds moving things that reach
        // through the portal, not the neighbour's scenery.
        if (entity != nullptr && entity->IsDynamic()) {
            entity->CollectRenderables(*this, planes);
        }
    }
}

// When rendering is disabled this returns before the clear, so the target keeps its old contents.
// On the way out the canvas viewport is restored, but the target stays bound.
void GraphicsNormalRenderer::Render(GraphicsCanvas& canvas, RenderSurface* target) {
    if (!renderEnabled_) {
        return;
    }
    const IntRect savedViewport = canvas.GetViewport();
    frameLights_.clear();
    // With lighting off the list stays empty, and the lit layers fall back to a single ambient
    // pass.
    if (lightingEnabled_) {
        BuildLightList(canvas, frameLights_);
    }
    if (clipPlaneEnabled_) {
        // A plane does not transform like a point: it needs the inverse transpose of the matrix
        // that moves points. The loop multiplies that matrix by the scene-space plane to get the
        // clip-space plane the canvas is given.
        const Matrix4 m = viewProjection_.Inverse().Transpose();
        for (size_t r = 0; r < 4; ++r) {
            clipPlaneClip_[r] = m.m[r][0] * clipPlane_[0] + m.m[r][1] * clipPlane_[1] + m.m[r][2] * clipPlane_[2] +
                                m.m[r][3] * clipPlane_[3];
        }
        canvas.SetClipPlane(0, clipPlaneClip_);
    }
    // Bound after BuildLightList, because drawing the shadow maps there needs other surfaces as
    // targets.
    canvas.SetRenderTarget(target);
    canvas.SetViewport(viewport_);
    canvas.SetClearColor({clearColor_[0], clearColor_[1], clearColor_[2], 1.0f});
    uint32_t flags = static_cast<uint32_t>(clearFlags_);
    // With a background texture set, the colour already in the target must survive, so the colour
    // bit is taken out and the other clear flags still apply.
    if (backgroundTexture_ != nullptr) {
        flags &= ~ClearFlags::kColor;
    }
    canvas.Clear(flags);
    RenderScenePasses(canvas);
    if (clipPlaneEnabled_) {
        canvas.DisableClipPlane();
    }
    canvas.Flush(false);
    canvas.SetViewport(viewport_);
    // Back to mode 0 so that a debug fill mode does not carry over into the overlay or into later
    // drawing on this canvas.
    canvas.SetFillMode(0);
    const GraphicsEngine* engine = GetGraphicsEngine();
    if (engine != nullptr && engine->IsShadowDebugShown()) {
        DrawShadowMapOverlay(canvas);
    }
    canvas.SetViewport(savedViewport);
    // RenderScenePasses leaves currentLight_ pointing at the first entry, so the pointer is reset
    // together with the list; otherwise it would refer to a removed element.
    frameLights_.clear();
    currentLight_ = nullptr;
}

void GraphicsNormalRenderer::RenderScenePasses(GraphicsCanvas& canvas) {
    int32_t maxWidth = canvas.GetDeviceWidth();
    int32_t maxHeight = canvas.GetDeviceHeight();
    // The viewport may not exceed what is drawn into: the target's colour texture if there is one,
    // else the device. A 1920 by 1080 viewport on a 1024 by 512 texture becomes 1024 by 512, and
    // the reduced size stays in viewport_ for the scissors and later steps.
    if (RenderSurface* target = canvas.GetRenderTarget(); target != nullptr && target->GetColorTexture() != nullptr) {
        maxWidth = target->GetColorTexture()->GetWidth();
        maxHeight = target->GetColorTexture()->GetHeight();
    }
    viewport_.width = std::min(viewport_.width, maxWidth);
    viewport_.height = std::min(viewport_.height, maxHeight);
    canvas.SetViewport(viewport_);
    canvas.SetFillMode(fillMode_);

    const LightingStyles& styles = StyleHashes();
    // Kept in its own list because RenderPasses refills the shared one at each call, and these
    // items must last until the end of the sequence. They are gathered under the ambient style,
    // which RenderTransparentGroup relies on.
    std::vector<RenderItem>& transparent = normalStorage_->transparent;
    transparent.clear();
    CollectPasses(transparent, styles.ambient, RenderLayer::kTransparent, RenderLayer::kTransparent, nullptr);

    RenderLitLayers(canvas, true, RenderLayer::kLowest, RenderLayer::kOpaqueLast);
    // When a point light leads, the second band gets its ambient term from a separate pass, and
    // then all lights add only their diffuse share. Otherwise, or with no lights, the band is
    // drawn like the first one.
    if (!frameLights_.empty() && frameLights_.front().light->GetType() == LightDescription::kPoint) {
        RenderPasses(canvas, styles.ambient, RenderLayer::kSecondBandFirst, RenderLayer::kSecondBandLast, nullptr);
        RenderLitLayers(canvas, false, RenderLayer::kSecondBandFirst, RenderLayer::kSecondBandLast);
    } else {
        RenderLitLayers(canvas, true, RenderLayer::kSecondBandFirst, RenderLayer::kSecondBandLast);
    }
    // The first light stays current through the emissive pass.
    currentLight_ = frameLights_.empty() ? nullptr : &frameLights_.front();
    canvas.SetFillMode(fillMode_);
    RenderPasses(canvas, styles.emissive, RenderLayer::kLowest, RenderLayer::kHighest, nullptr);
    RenderTransparent(canvas, transparent);
}

void GraphicsNormalRenderer::ApplyLightScissor(GraphicsCanvas& canvas, const RenderRectF& scissor) {
    canvas.SetClipRect({scissor.x, scissor.y, scissor.width, scissor.height});
}

RenderRectF GraphicsNormalRenderer::WholeViewport() const {
    return {static_cast<float>(viewport_.x), static_cast<float>(viewport_.y), static_cast<float>(viewport_.width),
            static_cast<float>(viewport_.height)};
}

// For a directional light followed by two point lights, with ambient on, draw runs three times:
// directionalDiffuseAmbient over the whole viewport, then pointDiffuse twice, each inside its
// light's rectangle and with its sphere. With ambient off, the first light is also confined to its
// own rectangle.
template <class Draw>
void GraphicsNormalRenderer::ForEachLitPass(GraphicsCanvas& canvas, bool withAmbient, Draw&& draw) {
    const LightingStyles& styles = StyleHashes();
    for (size_t i = 0; i < frameLights_.size(); ++i) {
        const FrameLight& light = frameLights_[i];
        const uint32_t type = light.light->GetType();
        if (type != LightDescription::kDirectional && type != LightDescription::kPoint) {
            continue;
        }
        const bool directional = type == LightDescription::kDirectional;
        // The first light carries the ambient term over the whole view; every further light adds
        // its own share inside its rectangle.
        const bool ambient = withAmbient && i == 0;
        const Md5Digest& style = ambient ? (directional ? styles.directionalDiffuseAmbient : styles.pointDiffuseAmbient)
                                         : (directional ? styles.directionalDiffuse : styles.pointDiffuse);
        // The ambient pass must reach items outside the light's radius, and a directional light
        // has no radius, so both go without sphere culling.
        const Sphere* sphere = ambient || directional ? nullptr : &light.sphere;
        ApplyLightScissor(canvas, ambient ? WholeViewport() : light.scissor);
        currentLight_ = &light;
        draw(style, sphere);
        // The clip rectangle is removed after each light, so it cannot cut off whatever is drawn
        // next.
        canvas.ClearClipRect();
        currentLight_ = nullptr;
    }
}

void GraphicsNormalRenderer::RenderLitLayers(GraphicsCanvas& canvas, bool withAmbient, int32_t minLayer,
                                             int32_t maxLayer) {
    if (frameLights_.empty()) {
        // Without lights there is only the ambient term to draw. A caller that passed false has no
        // use for it, so nothing is drawn.
        if (withAmbient) {
            RenderPasses(canvas, StyleHashes().ambient, minLayer, maxLayer, nullptr);
        }
        return;
    }
    ForEachLitPass(canvas, withAmbient, [&](const Md5Digest& style, const Sphere* sphere) {
        RenderPasses(canvas, style, minLayer, maxLayer, sphere);
    });
}

// The item list is shared by all renderers and is still being read while the base class draws, so
// this must not be entered again from inside a draw.
void GraphicsNormalRenderer::RenderPasses(GraphicsCanvas& canvas, const Md5Digest& style, int32_t minLayer,
                                          int32_t maxLayer, const Sphere* sphere) {
    if (gItems.capacity() < kReservedItems) {
        gItems.reserve(kReservedItems);
    }
    gItems.clear();
    CollectPasses(gItems, style, minLayer, maxLayer, sphere);
    // The message appears only when a new maximum also exceeds the reserve of 512: a count of 600
    // prints, a later 580 stays silent, and 601 prints again.
    if (gItems.size() > gLargestItems) {
        gLargestItems = gItems.size();
        if (gLargestItems > kReservedItems) {
            std::printf("GraphicsNormalRenderer::RenderPasses(): %lu\n", static_cast<unsigned long>(gLargestItems));
        }
    }
    GraphicsSceneRenderer::RenderPasses(canvas, gItems, style);
}

size_t GraphicsNormalRenderer::GetLargestItemCount() {
    return gLargestItems;
}

// Draws into whatever target and viewport the canvas already has. The clear happens even when
// rendering is disabled.
void GraphicsNormalRenderer::RenderStyle(GraphicsCanvas& canvas, const LightDescription* light, const Md5Digest& style,
                                         uint32_t clearFlags) {
    FrameLight temporary;
    temporary.light = light;
    temporary.scissor = WholeViewport();
    if (clearFlags != 0) {
        canvas.SetClearColor({clearColor_[0], clearColor_[1], clearColor_[2], 1.0f});
        canvas.Clear(clearFlags);
    }
    if (!renderEnabled_) {
        return;
    }
    canvas.SetFillMode(fillMode_);
    currentLight_ = light != nullptr ? &temporary : nullptr;
    RenderPasses(canvas, style, RenderLayer::kLowest, RenderLayer::kHighest, nullptr);
    // The temporary light lives on this stack frame, so the pointer has to be dropped before
    // returning.
    currentLight_ = nullptr;
    canvas.Flush(false);
    canvas.SetFillMode(0);
}

// Copies the run into a scratch list with new shader passes, keeping its order, so back-to-front
// sorting survives. The run must not itself be a view of that scratch list, which is emptied
// first.
void GraphicsNormalRenderer::DrawRunWithStyle(GraphicsCanvas& canvas, std::span<const RenderItem> run,
                                              const Md5Digest& style) {
    std::vector<RenderItem>& resolved = normalStorage_->resolved;
    resolved.clear();
    for (const RenderItem& item : run) {
        const uint32_t pass =
            item.shader->FindPass(item.renderable->GetStyle(static_cast<int32_t>(item.pass), style, deviceClass_));
        if (pass == GraphicsShader2::kNoPass) {
            continue;
        }
        RenderItem copy = item;
        copy.shaderPass = static_cast<int32_t>(pass);
        resolved.push_back(copy);
    }
    GraphicsSceneRenderer::RenderPasses(canvas, resolved, style);
}

// With litTransparency_ off, neither the depth nor the lit passes here are drawn.
void GraphicsNormalRenderer::RenderTransparent(GraphicsCanvas& canvas, std::vector<RenderItem>& items) {
    if (!litTransparency_ || items.empty()) {
        return;
    }
    const Vec3 eye = camera_.GetTransform().t;
    // Farthest first. Squared distances give the same order as true ones and save the square root.
    std::sort(items.begin(), items.end(), [eye](const RenderItem& a, const RenderItem& b) {
        return (a.center - eye).LengthSquared() > (b.center - eye).LengthSquared();
    });
    const LightingStyles& styles = StyleHashes();
    // Runs of equal opacity, consecutive items only.
    auto forEachRun = [&items](auto&& body) {
        size_t begin = 0;
        while (begin < items.size()) {
            size_t end = begin + 1;
            while (end < items.size() && items[end].sortValue == items[begin].sortValue) {
                ++end;
            }
            body(std::span<const RenderItem>(items).subspan(begin, end - begin));
            begin = end;
        }
    };
    // The factor is 1 for the depth passes, which cover every run before the first lit one, then 0
    // for the lit passes. It returns to 1, its initial value, for whatever is drawn afterwards.
    alphaMaskFactor_ = 1.0f;
    forEachRun([&](std::span<const RenderItem> run) { DrawRunWithStyle(canvas, run, styles.depth); });
    alphaMaskFactor_ = 0.0f;
    forEachRun([&](std::span<const RenderItem> run) { RenderTransparentGroup(canvas, run); });
    alphaMaskFactor_ = 1.0f;
}

// All lights are applied to one run before the next, nearer run begins.
void GraphicsNormalRenderer::RenderTransparentGroup(GraphicsCanvas& canvas, std::span<const RenderItem> run) {
    if (frameLights_.empty()) {
        // The items were collected under this same style, so their shader passes already fit and
        // need no new lookup.
        GraphicsSceneRenderer::RenderPasses(canvas, run, StyleHashes().ambient);
        return;
    }
    // Transparent items are not culled by the lights' spheres.
    ForEachLitPass(canvas, true,
                   [&](const Md5Digest& style, const Sphere* /*sphere*/) { DrawRunWithStyle(canvas, run, style); });
}

void GraphicsNormalRenderer::DrawShadowMapOverlay(GraphicsCanvas& canvas) {
    const SharedSurfaces& s = Surfaces();
    const Rect source{0.0f, 0.0f, 1.0f, 1.0f};
    if (s.directional != nullptr && s.directional->GetColorTexture() != nullptr) {
        // Both maps are shown as 256-pixel squares whatever their real size, with a gap of 10
        // between them (10 + 256 + 10 = 276). Blend factors One and Zero overwrite the picture
        // beneath.
        canvas.DrawTexturedRect({10.0f, 64.0f, 256.0f, 256.0f}, source, s.directional->GetColorTexture(),
                                BlendFactor::One, BlendFactor::Zero, kCanvasWhite, false, 0);
    }
    if (pointShadowAssigned_ != 0 && s.point != nullptr && s.point->GetColorTexture() != nullptr) {
        canvas.DrawTexturedRect({276.0f, 64.0f, 256.0f, 256.0f}, source, s.point->GetColorTexture(), BlendFactor::One,
                                BlendFactor::Zero, kCanvasWhite, false, 0);
    }
}

void GraphicsNormalRenderer::CreateRenderTargets(GraphicsCanvas& canvas, int32_t width, int32_t height) {
    SharedSurfaces& s = Surfaces();
    const auto color = static_cast<int32_t>(ShadowColorFormat());
    // Surfaces of the same size and format are cleared rather than made again: the start-up
    // asks twice, and the driver frees the old ones only once their last frame has been drawn,
    // so both sets would stand together for a while.
    if (s.directional != nullptr && s.point != nullptr && s.none != nullptr && s.width == width && s.height == height &&
        s.colorFormat == color) {
        ClearRenderTargets(canvas);
        return;
    }
    ReleaseRenderTargets(canvas);
    const auto depth = static_cast<int32_t>(TextureFormat::Depth24);
    s.directional = canvas.CreateSurface(width, height, color, depth);
    // The point map has half the width and height of the directional one: 2048 by 2048 gives 1024
    // by 1024, a quarter of the pixels.
    s.point = canvas.CreateSurface(width / 2, height / 2, color, depth);
    s.none = canvas.CreateSurface(kNoShadowSize, kNoShadowSize, color, depth);
    // Recorded even if a surface could not be made; the null checks above then make the next call
    // try again.
    s.width = width;
    s.height = height;
    s.colorFormat = color;
    ClearRenderTargets(canvas);
}

// Also drops the maps made for single views, so pointers from any of the surface getters must not
// be kept across this call.
void GraphicsNormalRenderer::ReleaseRenderTargets(GraphicsCanvas& canvas) {
    SharedSurfaces& s = Surfaces();
    canvas.DestroySurface(s.directional);
    canvas.DestroySurface(s.point);
    canvas.DestroySurface(s.none);
    for (SharedSurfaces::ViewMap& view : s.views) {
        canvas.DestroySurface(view.surface);
    }
    s.views.clear();
}

// Covers the three fixed surfaces but not the per-view maps. The previous target is put back
// because each clear rebinds it.
void GraphicsNormalRenderer::ClearRenderTargets(GraphicsCanvas& canvas) {
    SharedSurfaces& s = Surfaces();
    RenderSurface* restore = canvas.GetRenderTarget();
    ClearSurface(canvas, s.directional.get());
    ClearSurface(canvas, s.point.get());
    ClearSurface(canvas, s.none.get());
    canvas.SetRenderTarget(restore);
}

RenderSurface* GraphicsNormalRenderer::GetDirectionalShadowSurface() {
    return Surfaces().directional.get();
}
RenderSurface* GraphicsNormalRenderer::GetPointShadowSurface() {
    return Surfaces().point.get();
}
RenderSurface* GraphicsNormalRenderer::GetNoShadowSurface() {
    return Surfaces().none.get();
}

RenderSurface* GraphicsNormalRenderer::GetViewShadowSurface(GraphicsCanvas& canvas, int32_t width, int32_t height) {
    SharedSurfaces& s = Surfaces();
    for (const SharedSurfaces::ViewMap& view : s.views) {
        if (view.width == width && view.height == height) {
            return view.surface.get();
        }
    }
    std::unique_ptr<RenderSurface> surface = canvas.CreateSurface(
        width, height, static_cast<int32_t>(ShadowColorFormat()), static_cast<int32_t>(TextureFormat::Depth24));
    // A failure is not remembered, so the next request for this size tries again.
    if (surface == nullptr) {
        return nullptr;
    }
    RenderSurface* result = surface.get();
    RenderSurface* restore = canvas.GetRenderTarget();
    ClearSurface(canvas, result);
    canvas.SetRenderTarget(restore);
    // The list owns the surface through a pointer, so the address returned here stays valid when
    // the list grows.
    s.views.push_back({width, height, std::move(surface)});
    return result;
}

} // namespace GAME
