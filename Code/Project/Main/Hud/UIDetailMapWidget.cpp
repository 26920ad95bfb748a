/*
 * Draws the map in two stages: region pictures and fog go into an off-screen surface of the pane's
 * size, then that surface is copied to the screen and the marker icons go on top. Update gathers
 * the markers and the linked regions, and RenderMap uses those regions to choose what to draw.
 * RenderMap in turn leaves the frustum that the next Update collects markers with, so the two feed
 * each other from frame to frame. RenderMap also sets the camera, region and viewport that the
 * projection methods read. compassMode_ switches zoom, link depth, fog and copy pass between the
 * two forms.
 */
#include "Main/Hud/UIDetailMapWidget.h"

#include "Engine/Core/TheEngine.h"
#include "Engine/Graphics/DebugRenderManager.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsPrimitiveDrawer.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Scene/GameCamera.h"
#include "Engine/World/FogOfWar.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Game/Characters/Player.h"
#include "Game/Rules/GameEngine.h"
#include "Main/Widgets/UILayout.h"
#include "Utility/Hash/MD5.h"

#include <algorithm>
#include <cmath>

namespace GAME {

namespace {

GraphicsEngine* Graphics() {
    return TheEngine().GetGraphicsEngine();
}

/// The horizontal part of an axis, made unit length; a vertical or zero axis gives zero.
Vec3 Horizontal(Vec3 axis) {
    axis.y = 0.0f;
    const float length = axis.Length();
    // Normalising after y is dropped gives a tilted axis its full length on the ground: (0, -0.8,
    // 0.6) becomes (0, 0, 0.6) and then (0, 0, 1). The length test avoids a division by zero.
    return length > 0.0f ? axis * (1.0f / length) : Vec3{0.0f, 0.0f, 0.0f};
}

// Passes null through, so a texture pointer can be handed over without a test.
RenderTexture* FrameOf(GraphicsTexture* texture) {
    return texture != nullptr ? texture->GetCurrentFrame() : nullptr;
}

} // namespace

UIDetailMapWidget::UIDetailMapWidget() {
    if (GraphicsEngine* graphics = Graphics()) {
        fogShader_ = graphics->LoadShader(kFogShader);
        mapShader_ = graphics->LoadShader(kMapShader);
        iconShader_ = graphics->LoadShader(kIconShader);
        maskedShader_ = graphics->LoadShader(kMaskedShader);
        invisibleTexture_ = graphics->LoadTexture(kInvisibleTexture);
        whiteTexture_ = graphics->LoadTexture(kWhiteTexture);
        circleMaskTexture_ = graphics->LoadTexture(kCircleMaskTexture);
    }
    largeFrame_.SetBitmap(kLargeFrame);
    emptyFrame_.SetBitmap(kEmptyFrame);
    normalFrame_.SetBitmap(kNormalFrame);
    iconNames_ = MapMarkerTextureNames();
    // Bitmaps are pushed in the order of iconNames_, so one index serves both lists; IconTexture
    // depends on that.
    for (const std::string& name : iconNames_) {
        auto bitmap = std::make_unique<UIBitmap>();
        bitmap->SetBitmap(name);
        iconBitmaps_.push_back(std::move(bitmap));
    }
    // From here on the engine can call OnPreDeviceReset; the destructor must undo this
    // registration.
    TheEngine().AddResetObject(this);
}

UIDetailMapWidget::~UIDetailMapWidget() {
    // Unregistering comes first, so a device reset cannot reach the widget while its resources are
    // being given up.
    TheEngine().RemoveResetObject(this);
    ReleaseRenderTarget();
    if (GraphicsEngine* graphics = Graphics()) {
        for (GraphicsShader2* shader : {fogShader_, mapShader_, iconShader_, maskedShader_}) {
            if (shader != nullptr) {
                graphics->UnloadShader(shader);
            }
        }
        for (GraphicsTexture* texture : {invisibleTexture_, whiteTexture_, circleMaskTexture_}) {
            if (texture != nullptr) {
                graphics->UnloadTexture(texture);
            }
        }
    }
}

// Gives up the surface; the next DrawMapIntoSurface creates a new one because the pointer is null.
// The canvas destroys its side before the reference is dropped, and without a canvas only the
// reference goes. Calling it with no surface does nothing.
void UIDetailMapWidget::ReleaseRenderTarget() {
    if (renderTarget_ == nullptr) {
        return;
    }
    GraphicsEngine* graphics = Graphics();
    if (graphics != nullptr && graphics->GetCanvas() != nullptr) {
        graphics->GetCanvas()->DestroySurface(renderTarget_);
    }
    renderTarget_.reset();
}

void UIDetailMapWidget::OnPreDeviceReset() {
    ReleaseRenderTarget();
}

void UIDetailMapWidget::SetCompassMode(bool compass) {
    compassMode_ = compass;
    areaName_.LoadFromRecord(compass ? kCompassTextRecord : kMapTextRecord);
}

// The zoom value multiplies the visible extent, so a positive delta shows more of the world and a
// negative one moves closer. The draw sees the change only after the next Update copies it to
// zoomInEffect_.
void UIDetailMapWidget::AdjustZoom(float delta) {
    zoom_ = std::clamp(zoom_ + delta, kMinZoom, kMaxZoom);
}

void UIDetailMapWidget::SetPaneSize(int32_t width, int32_t height) {
    paneSize_ = {static_cast<float>(width), static_cast<float>(height)};
    // The surface has the pane's old size, so it is dropped here and created at the new size by
    // the next draw.
    ReleaseRenderTarget();
}

Rect UIDetailMapWidget::GetScreenRect(Vec2 origin, Vec2 scale) const {
    // With origin 5, pane position 10 and scale 2 the left edge is 5 + 10 × 2 = 25. The size is
    // cut to whole units before scaling, as the surface's is. The scale is used as passed in;
    // extraScale_ is not applied here.
    return {origin.x + panePosition_.x * scale.x, origin.y + panePosition_.y * scale.y,
            std::trunc(paneSize_.x) * scale.x, std::trunc(paneSize_.y) * scale.y};
}

// Compares full paths, so the name must be given without the icon folder. A name that is not in
// the list gives null.
GraphicsTexture* UIDetailMapWidget::IconTexture(const char* name) const {
    const std::string path = std::string(MapMarkerIcons::kFolder) + name;
    for (size_t i = 0; i < iconNames_.size(); ++i) {
        if (iconNames_[i] == path) {
            return iconBitmaps_[i]->GetTexture();
        }
    }
    return nullptr;
}

// --- Update ---

void UIDetailMapWidget::Update(uint32_t /*elapsedMs*/) {
    zoomInEffect_ = zoom_;
    if (compassMode_) {
        // The compass writes its fixed zoom over zoom_ itself, so a zoom set through AdjustZoom
        // does not outlast an update in compass form.
        zoom_ = kCompassZoom;
        zoomInEffect_ = kCompassZoom;
    }
    markers_.clear();
    linkedRegions_.clear();
    GameEngine& rules = TheGameEngine();
    // The frustum is the one the last draw left behind; before the first draw it has no region.
    rules.CollectMapMarkers(markers_, collectionFrustum_);
    const Player* player = rules.GetLocalPlayer();
    World* world = TheEngine().GetWorld();
    // Without a player, a world or a player region the set stays empty, and the filter below then
    // removes every marker.
    if (player != nullptr && world != nullptr && player->GetCoords().GetRegion() != nullptr) {
        world->CollectConnectedRegions(player->GetCoords().GetRegion(), linkedRegions_,
                                       compassMode_ ? kCompassLinkDepth : kMapLinkDepth);
    }
    // The frustum can take in regions that are not linked to the player's within the chosen depth;
    // their markers go here, to match the region filter in RenderMap.
    std::erase_if(markers_,
                  [this](const MapMarker& marker) { return !linkedRegions_.contains(marker.position.GetRegion()); });
    // An empty title leaves the previous text in place; Render tests the title itself and skips
    // the name in that case.
    if (const std::string tag = TheEngine().GetAreaTitle(); !tag.empty()) {
        areaName_.SetTextTag(tag);
    }
}

// --- Render ---

void UIDetailMapWidget::Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float /*alpha*/) {
    const Vec2 s{scale.x * extraScale_.x, scale.y * extraScale_.y};
    // Cleared ahead of the early return below, so no icons of an earlier frame remain listed when
    // the map is not drawn.
    drawnIcons_.clear();
    DrawCompassFrame(canvas, s);
    if (!TheEngine().GetAreaTitle().empty()) {
        areaName_.Render(canvas, origin, s, 1.0f);
    }
    // In this style only the frame and the area name appear; the map surface and the markers are
    // skipped.
    if (frameStyle_ == static_cast<int32_t>(CompassFrameStyle::Empty)) {
        return;
    }
    // A prepared surface counts only within its own frame: prepared in frame 120, it is reused by
    // a Render in frame 120 but drawn again in frame 121. Clearing the flag afterwards means it is
    // used once.
    const bool preparedNow = prepared_ && preparedFrame_ == TheEngine().GetFrameNumber();
    prepared_ = false;
    if (!preparedNow) {
        DrawMapIntoSurface(canvas);
    }
    if (renderTarget_ != nullptr) {
        DrawMapPicture(canvas, origin, s);
    }
    if (compassMode_) {
        DrawCompassMarkers(canvas, origin, s);
    } else {
        DrawMapMarkers(canvas, origin, s);
    }
    const Vec2 screen = CurrentScreenSize();
    canvas.SetViewport({0, 0, static_cast<int32_t>(screen.x), static_cast<int32_t>(screen.y)});
    canvas.ResetRenderStates();
}

void UIDetailMapWidget::DrawMapIntoSurface(GraphicsCanvas& canvas) {
    const int32_t width = static_cast<int32_t>(paneSize_.x);
    const int32_t height = static_cast<int32_t>(paneSize_.y);
    // Created on first use and after each release. A pane with no width or height gets no surface,
    // and Render then skips the picture.
    if (renderTarget_ == nullptr && width > 0 && height > 0) {
        renderTarget_ = canvas.CreateSurface(width, height, 2, 7);
    }
    if (renderTarget_ != nullptr) {
        // The clear comes before RenderMap, which may return early without a camera, world or
        // region; the surface is then empty instead of showing the last picture. Places no region
        // covers also stay transparent.
        canvas.SetRenderTargetAndClear(renderTarget_.get(), {0.0f, 0.0f, 0.0f, 0.0f},
                                       ClearFlags::kColor | ClearFlags::kDepth);
        RenderMap(canvas);
        canvas.SetRenderTarget(nullptr);
    }
}

// Draws the surface ahead of Render in the same frame, so that Render only has to copy it. The
// caller's viewport is kept and put back because drawing the surface changes it.
void UIDetailMapWidget::PrepareMap(GraphicsCanvas& canvas) {
    prepared_ = false;
    if (frameStyle_ == static_cast<int32_t>(CompassFrameStyle::Empty)) {
        return;
    }
    const IntRect viewport = canvas.GetViewport();
    DrawMapIntoSurface(canvas);
    canvas.SetViewport(viewport);
    canvas.ResetRenderStates();
    // Set only after the surface has been drawn; together with the frame number it tells Render to
    // skip its own drawing.
    prepared_ = true;
    preparedFrame_ = TheEngine().GetFrameNumber();
}

void UIDetailMapWidget::DrawCompassFrame(GraphicsCanvas& canvas, Vec2 s) {
    UIBitmap* frame = nullptr;
    switch (static_cast<CompassFrameStyle>(frameStyle_)) {
    case CompassFrameStyle::Normal:
        frame = &normalFrame_;
        break;
    case CompassFrameStyle::Large:
        frame = &largeFrame_;
        break;
    case CompassFrameStyle::Empty:
        frame = &emptyFrame_;
        break;
    // An unknown style value draws no frame, but Render still goes on to the map and markers.
    default:
        return;
    }
    if (frame->GetTexture() == nullptr) {
        return;
    }
    // The frame keeps to the screen's top-right corner wherever the pane is.
    const Rect rect = frame->GetRect();
    const float w = rect.width * s.x;
    const float h = rect.height * s.y;
    const Vec2 screen = CurrentScreenSize();
    // The pane's origin plays no part: on a screen 1920 wide, a frame 256 wide at scale 1.5 is 384
    // wide and starts at 1536.
    canvas.DrawTexture({screen.x - w, 0.0f, w, h}, {0.0f, 0.0f, rect.width, rect.height}, frame->GetTexture(),
                       {1.0f, 1.0f, 1.0f, 1.0f}, false);
}

void UIDetailMapWidget::DrawMapPicture(GraphicsCanvas& canvas, Vec2 origin, Vec2 s) {
    if (maskedShader_ == nullptr) {
        return;
    }
    // The map form is an opaque copy, the compass is blended through its circle.
    const Md5Digest pass = HashName(compassMode_ ? kMaskedPass : kMaskedOpaquePass);
    if (maskedShader_->FindPass(pass) == GraphicsShader2::kNoPass) {
        return;
    }
    const Rect destination{origin.x + panePosition_.x * s.x, origin.y + panePosition_.y * s.y, paneSize_.x * s.x,
                           paneSize_.y * s.y};
    GraphicsPrimitiveDrawer drawer(&canvas);
    const Vec2 screen = CurrentScreenSize();
    // The view spans the whole screen, so the vertices below are given in screen pixels.
    drawer.SetOrthoView({0, 0, static_cast<int32_t>(screen.x), static_cast<int32_t>(screen.y)});
    drawer.SetTexture(renderTarget_->GetColorTexture());
    drawer.SetTexture2(FrameOf(compassMode_ ? circleMaskTexture_ : whiteTexture_), HashName("maskTexture"));
    drawer.SetShader(maskedShader_, pass);
    drawer.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    drawer.Begin(false);
    const float x0 = destination.x;
    const float y0 = destination.y;
    const float x1 = destination.x + destination.width;
    const float y1 = destination.y + destination.height;
    // Two triangles sharing the diagonal from top left to bottom right, with v = 0 along the top
    // edge.
    for (const auto& [x, y, u, v] :
         {std::array<float, 4>{x0, y0, 0.0f, 0.0f}, std::array<float, 4>{x1, y0, 1.0f, 0.0f},
          std::array<float, 4>{x1, y1, 1.0f, 1.0f}, std::array<float, 4>{x0, y0, 0.0f, 0.0f},
          std::array<float, 4>{x1, y1, 1.0f, 1.0f}, std::array<float, 4>{x0, y1, 0.0f, 1.0f}}) {
        drawer.SetTexCoord(u, v);
        drawer.AddVertex2D(x, y);
    }
    drawer.Flush();
}

// Draws the regions around the camera's target and sets mapCamera_, cameraRegion_ and
// mapViewport_. Fog and marker projection read these, so it has to run before them.
void UIDetailMapWidget::RenderMap(GraphicsCanvas& canvas) {
    drawnRegions_.clear();
    const IntRect kept = canvas.GetViewport();
    mapViewport_ = {0, 0, static_cast<int32_t>(paneSize_.x), static_cast<int32_t>(paneSize_.y)};
    canvas.SetViewport(mapViewport_);
    GameCamera* camera = TheGameEngine().GetCamera();
    World* world = TheEngine().GetWorld();
    const WorldVec3 focus = camera != nullptr ? camera->GetTarget() : WorldVec3{};
    if (camera == nullptr || world == nullptr || focus.GetRegion() == nullptr) {
        canvas.SetViewport(kept);
        return;
    }
    // Works on a copy, so the transform, projection and extents set below do not touch the game's
    // camera.
    mapCamera_ = camera->GetCamera();
    cameraRegion_ = focus.GetRegion();
    Vec3 centre = focus.GetRegionPosition();
    // The eye height is then measured from the region's zero level, whatever the height of the
    // target.
    centre.y = 0.0f;
    const WorldCoords eye = camera->GetWorldPosition();
    const Vec3 right = Horizontal(eye.GetRow(0));
    const Vec3 forward = Horizontal(eye.GetRow(2));
    // Scrolling follows the camera's axes, not the world's: with the camera facing +x, forward is
    // (1, 0, 0) and a scroll z of 5 moves the centre 5 units along x.
    centre = centre + right * scrollOffset_.x + forward * scrollOffset_.z;
    // Looking straight down with the camera's forward direction up on the map, so the map turns
    // with the game camera.
    mapCamera_.SetTransform(Coords::LookAt(centre + Vec3{0.0f, kEyeHeight, 0.0f}, centre, forward));
    mapCamera_.SetProjection(Camera::kOrthographic);

    // This frustum comes from the game's camera, not the map's, and is widened by the loading
    // distance. The next Update collects markers with it, so they lag one draw behind the camera.
    ConvexVolume gameView;
    gameView.GetPlanes() = camera->GetCamera().GetFrustumPlanes(mapViewport_);
    ConvexVolume widened;
    gameView.CopyInflated(widened, gEngine->GetLoadingViewDistance());
    collectionFrustum_.Set(cameraRegion_, widened);

    // The extent is factor times zoom: a factor of 1.5 shows 150 units at zoom 100 and 75 at zoom
    // 50. Both extents must be set before the frustum planes are taken below, or the region query
    // would use the wrong area.
    mapCamera_.SetOrthoWidth(viewFactors_.x * zoomInEffect_);
    mapCamera_.SetOrthoHeight(viewFactors_.y * zoomInEffect_);
    ConvexVolume mapView;
    mapView.GetPlanes() = mapCamera_.GetFrustumPlanes(mapViewport_);
    mapFrustum_.Set(cameraRegion_, mapView);
    std::vector<Region*> regions;
    world->GetRegionsInFrustum(regions, cameraRegion_, mapView, false);
    const Player* player = gGameEngine->GetLocalPlayer();
    // Without a player region Update leaves linkedRegions_ empty, and filtering by it would remove
    // every region, so the filter is skipped.
    if (player != nullptr && player->GetCoords().GetRegion() != nullptr) {
        std::erase_if(regions,
                      [this](Region* region) { return region == nullptr || !linkedRegions_.contains(region); });
    }
    {
        GraphicsPrimitiveDrawer drawer(&canvas);
        drawer.SetView(cameraRegion_, mapCamera_, mapViewport_);
        drawer.SetShaderPass(mapShader_);
        for (Region* region : regions) {
            // The compass uses only the pictures the detail map has already loaded.
            RenderTexture* image = region->GetMiniMapTexture(!compassMode_);
            // A region without a picture is left out of this draw and of drawnRegions_, and is
            // tried again at the next one.
            if (image == nullptr) {
                continue;
            }
            RenderTexture* second = FrameOf(invisibleTexture_);
            // Declared outside the block below so that the fog object, and the texture taken from
            // it, is still held when the drawer flushes.
            std::shared_ptr<FogOfWar> seen;
            if (!compassMode_) {
                seen = region->GetFogOfWar(true);
                if (seen != nullptr) {
                    seen->UpdateTexture();
                    second = seen->GetTexture();
                }
            }
            drawer.SetRegion(region);
            drawer.SetTexture(image);
            drawer.SetTexture2(second);
            drawer.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
            drawer.Begin(false);
            // With centre (100, 50) and half size (20, 10) the quad runs from x 80 to 120 and z 40
            // to 60, and the corner (80, 60) gets texture coordinate (0, 0).
            const AABB box = region->GetBoundingBox();
            const float cx = box.center.x;
            const float cz = box.center.z;
            const float hx = box.half.x;
            const float hz = box.half.z;
            // Row v = 0 of the picture lies along the region's far (largest z) edge.
            for (const auto& [x, z, u, v] : {std::array<float, 4>{cx - hx, cz - hz, 0.0f, 1.0f},
                                             std::array<float, 4>{cx + hx, cz + hz, 1.0f, 0.0f},
                                             std::array<float, 4>{cx + hx, cz - hz, 1.0f, 1.0f},
                                             std::array<float, 4>{cx + hx, cz + hz, 1.0f, 0.0f},
                                             std::array<float, 4>{cx - hx, cz - hz, 0.0f, 1.0f},
                                             std::array<float, 4>{cx - hx, cz + hz, 0.0f, 0.0f}}) {
                drawer.SetTexCoord(u, v);
                drawer.AddVertex2D(x, z);
            }
            // Flushed per region because the next one changes the region and both textures.
            drawer.Flush();
            drawnRegions_.push_back(region);
        }
    }
    if (drawFogOfWar_) {
        // Every region in view gets its fog, whether or not its picture is loaded yet.
        RenderFogOfWar(canvas, regions);
    }
    canvas.SetViewport(kept);
}

// Draws over the region pictures with the camera and viewport RenderMap has just set. Regions
// without fog data or without a fog texture are passed over.
void UIDetailMapWidget::RenderFogOfWar(GraphicsCanvas& canvas, const std::vector<Region*>& regions) {
    GraphicsPrimitiveDrawer drawer(&canvas);
    drawer.SetView(cameraRegion_, mapCamera_, mapViewport_);
    canvas.SetViewport(mapViewport_);
    drawer.SetShaderPass(fogShader_);
    for (Region* region : regions) {
        const std::shared_ptr<FogOfWar> explored = region->GetFogOfWar(false);
        if (explored == nullptr) {
            continue;
        }
        // The texture is brought up to date before it is tested and used.
        explored->UpdateTexture();
        if (explored->GetTexture() == nullptr) {
            continue;
        }
        const AABB box = region->GetBoundingBox();
        // The quad starts at (0, 0) of the region and is cut to whole units: a half size of 32.25
        // gives 64, not 64.5. It lines up with the picture's quad where the bounding box starts at
        // zero. Here v = 0 lies at z = 0, the opposite way round from the picture.
        const float w = std::trunc(2.0f * box.half.x);
        const float d = std::trunc(2.0f * box.half.z);
        drawer.SetRegion(region);
        drawer.SetTexture(explored->GetTexture());
        drawer.Begin(false);
        // The vertex colour's green and blue repeat the texture coordinates.
        for (const auto& [x, z, u, v] :
             {std::array<float, 4>{0.0f, 0.0f, 0.0f, 0.0f}, std::array<float, 4>{w, d, 1.0f, 1.0f},
              std::array<float, 4>{w, 0.0f, 1.0f, 0.0f}, std::array<float, 4>{w, d, 1.0f, 1.0f},
              std::array<float, 4>{0.0f, 0.0f, 0.0f, 0.0f}, std::array<float, 4>{0.0f, d, 0.0f, 1.0f}}) {
            drawer.SetColor(0.0f, u, v, 1.0f);
            drawer.SetTexCoord(u, v);
            drawer.AddVertex2D(x, z);
        }
        drawer.Flush();
    }
    // Debug shapes belong on the full map only: the compass is drawn every frame before the
    // world's own debug pass, which would otherwise lose them.
    if (!compassMode_) {
        DebugRenderManager::Instance().Render(canvas, cameraRegion_, mapCamera_, mapViewport_);
    }
}

// Gives pixels within the pane's own surface, before any pane position or screen scale. The
// position is first turned into the camera region's coordinates, since mapCamera_ is set up in
// them. When either region is missing it returns false and leaves the output untouched.
bool UIDetailMapWidget::ProjectToPane(const WorldVec3& position, Vec2& out) const {
    if (cameraRegion_ == nullptr || position.GetRegion() == nullptr) {
        return false;
    }
    out = mapCamera_.ProjectToScreen(cameraRegion_->ToLocalCoords(position), mapViewport_);
    return true;
}

// Projects the marker and a second point moved by its facing vector, so the direction on the map
// is ahead minus at. Going through the camera keeps it right when the map turns. On false, at may
// already have been written.
bool UIDetailMapWidget::ProjectMarkerToPane(const MapMarker& marker, Vec2& at, Vec2& ahead) const {
    WorldVec3 facing = marker.position;
    facing.TranslateLocal(marker.facing);
    return ProjectToPane(marker.position, at) && ProjectToPane(facing, ahead);
}

} // namespace GAME
