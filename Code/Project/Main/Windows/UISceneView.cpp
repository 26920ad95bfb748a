/*
 * Draws a region and its actor with a camera and light of its own into an off-screen surface, then
 * puts that picture on the UI canvas, through a mask if one is set. PrepareScene can draw the
 * scene ahead of the UI; RenderScene takes that picture when frame and size still match and
 * otherwise draws the scene itself. In once mode the surface is kept and drawn again only while
 * dirty_ is set. UIPlayerRender adds turning the view by dragging, and handles items carried over
 * the figure.
 */
#include "Main/Windows/UISceneView.h"
#include "Main/Hud/InGameUI.h"

#include "Engine/Core/TheEngine.h"
#include "Engine/Entities/Actor.h"
#include "Engine/Graphics/Camera.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsPrimitiveDrawer.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Scene/GraphicsNormalRenderer.h"
#include "Engine/World/LightDescription.h"
#include "Engine/World/Region.h"
#include "Game/AI/ControllerPlayer.h"
#include "Game/Characters/Player.h"
#include "Game/Items/EquipmentCtrl.h"
#include "Game/Items/Item.h"
#include "Main/Windows/CursorHandler.h"
#include "Main/Windows/CursorHandlerItemMove.h"
#include "Main/Windows/UIInventoryItemCursor.h"

#include <array>
#include <cmath>
#include <numbers>

namespace GAME {

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
/// The light's shadow map has this many texels along each side of a pixel of the view.
constexpr int32_t kShadowMapScale = 4;

// Joins the key with each suffix, so "lightColor" reads "lightColor.r", "lightColor.g" and
// "lightColor.b". Each component has its own fallback, so a record may give just some of them.
std::array<float, 3> Triple(const LoadTable& table, const std::string& key, const char* a, const char* b, const char* c,
                            std::array<float, 3> fallback) {
    return {table.GetFloat((key + a).c_str(), fallback[0]), table.GetFloat((key + b).c_str(), fallback[1]),
            table.GetFloat((key + c).c_str(), fallback[2])};
}

// May be null, so callers test it before loading or unloading anything.
GraphicsEngine* Graphics() {
    return TheEngine().GetGraphicsEngine();
}

/// Turns a vector about the vertical axis.
Vec3 TurnY(const Vec3& v, float angle) {
    // The y component is untouched, which DrawScene relies on when it picks the light's up vector.
    // A quarter turn takes (0, 0, 1) to (1, 0, 0).
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return {c * v.x + s * v.z, v.y, -s * v.x + c * v.z};
}

} // namespace

UISceneView::UISceneView() {
    if (GraphicsEngine* graphics = Graphics()) {
        shader_ = graphics->LoadShader(kMaskShader);
    }
}

UISceneView::~UISceneView() {
    GraphicsEngine* graphics = Graphics();
    if (graphics != nullptr) {
        for (GraphicsTexture* texture : {mask_, backgroundTexture_}) {
            if (texture != nullptr) {
                graphics->UnloadTexture(texture);
            }
        }
        if (shader_ != nullptr) {
            graphics->UnloadShader(shader_);
        }
    }
    // The kept surface was created by the canvas and is given back to it, which needs both the
    // engine and its canvas to be there still.
    if (kept_ != nullptr && graphics != nullptr && graphics->GetCanvas() != nullptr) {
        graphics->GetCanvas()->DestroySurface(kept_);
    }
}

void UISceneView::LoadFromRecord(const std::string& recordName) {
    if (recordName.empty()) {
        return;
    }
    const LoadTable& table = ObjectManager::Instance().LoadTable(recordName);
    rect_ = {static_cast<float>(table.GetInt("x", 0)), static_cast<float>(table.GetInt("y", 0)),
             static_cast<float>(table.GetInt("xSize", 0)), static_cast<float>(table.GetInt("ySize", 0))};
    if (IsUIAutoScaleEnabled()) {
        rect_ = ScaleRectToScreen(rect_);
    }
    // The record gives degrees and the camera is set in radians: the default of 30 becomes about
    // 0.524.
    fieldOfView_ = table.GetFloat("cameraFov", 30.0f) * std::numbers::pi_v<float> / 180.0f;
    nearPlane_ = table.GetFloat("cameraNearPlane", 1.0f);
    farPlane_ = table.GetFloat("cameraFarPlane", 100.0f);
    const std::string pointName = table.GetString("targetPointName", "");
    // Without a name the digest stays default-made, which DrawScene takes to mean that the fixed
    // target point applies.
    targetPointName_ = pointName.empty() ? Md5Digest{} : HashName(pointName);
    targetPoint_ = Triple(table, "targetPoint", ".x", ".y", ".z", {0.0f, 0.0f, 0.0f});
    targetOffset_ = Triple(table, "targetOffset", ".x", ".y", ".z", {0.0f, 0.0f, 0.0f});
    lightDirection_ = Triple(table, "lightDirection", ".x", ".y", ".z", {0.0f, -1.0f, 0.0f});
    const float length = std::sqrt(lightDirection_[0] * lightDirection_[0] + lightDirection_[1] * lightDirection_[1] +
                                   lightDirection_[2] * lightDirection_[2]);
    // Brings the direction to length 1; a zero vector is left alone, as dividing by its length
    // would fill it with NaN.
    if (length > 0.0f) {
        for (float& v : lightDirection_) {
            v /= length;
        }
    }
    lightColour_ = Triple(table, "lightColor", ".r", ".g", ".b", {1.0f, 1.0f, 1.0f});
    skyAmbient_ = Triple(table, "skyAmbientColor", ".r", ".g", ".b", {0.0f, 0.0f, 0.0f});
    groundAmbient_ = Triple(table, "groundAmbientColor", ".r", ".g", ".b", {0.0f, 0.0f, 0.0f});
    const auto bg = Triple(table, "backgroundColor", ".r", ".g", ".b", {0.0f, 0.0f, 0.0f});
    background_ = {bg[0], bg[1], bg[2], 1.0f};
    once_ = table.GetBool("once", false);
    if (GraphicsEngine* graphics = Graphics()) {
        const std::string mask = table.GetString("maskTexture", "");
        const std::string backdrop = table.GetString("backgroundTexture", "");
        mask_ = mask.empty() ? nullptr : graphics->LoadTexture(mask);
        backgroundTexture_ = backdrop.empty() ? nullptr : graphics->LoadTexture(backdrop);
    }
}

void UISceneView::SetTurnAngle(float angle) {
    // fmod keeps the sign of its input, so a negative remainder is lifted by one full turn: -0.5
    // becomes about 5.78, and 7.0 becomes about 0.72.
    angle = std::fmod(angle, kTwoPi);
    turnAngle_ = angle < 0.0f ? angle + kTwoPi : angle;
}

void UISceneView::ForgetStalePreview() {
    // A player's preview is built anew when its looks change; the old figure is gone by then.
    if (previewPlayerId_ != 0) {
        Player* player = ObjectManager::Instance().GetObject<Player>(previewPlayerId_);
        // Only the pointers are compared; actor_ is not dereferenced, since it may already point
        // to a destroyed figure. Update, PrepareScene and RenderScene call this before using the
        // actor. Clearing region_ as well makes all three skip their work until a new scene is
        // set.
        if (player == nullptr || player->GetPreviewActor() != actor_) {
            actor_ = nullptr;
            region_ = nullptr;
        }
    }
}

void UISceneView::Update(uint32_t elapsedMs) {
    ForgetStalePreview();
    // A once-mode view that is not dirty shows a finished picture, so its actor is not advanced.
    if (region_ != nullptr && actor_ != nullptr && (dirty_ || !once_)) {
        actor_->UpdateHierarchy(static_cast<int>(elapsedMs));
    }
}

bool UISceneView::HandlePointerEvent(const InputDevice::PointerEvent& /*event*/, Vec2 /*origin*/,
                                     UIWidget** /*hitWidget*/, Vec2 /*scale*/) {
    return false;
}

void UISceneView::SurfaceSize(Vec2 scale, int32_t& width, int32_t& height) const {
    // The casts cut off fractions: a width of 101 at scale 1.5 and viewport scale 1 gives 151, not
    // 151.5. A tiny view can come out as 0, which the callers reject before drawing.
    width = static_cast<int32_t>(rect_.width * scale.x * viewportScale_.x);
    height = static_cast<int32_t>(rect_.height * scale.y * viewportScale_.y);
}

RenderSurface* UISceneView::DrawScene(GraphicsCanvas& canvas, int32_t w, int32_t h) {
    RenderSurface* surface = nullptr;
    // Once mode draws into a surface that lives as long as the view; a new one has no picture yet,
    // so it is marked dirty. If it cannot be created, the code below falls back to a temporary
    // surface.
    if (once_) {
        if (kept_ == nullptr) {
            kept_ = canvas.CreateSurface(w, h, 2, 7);
            dirty_ = true;
        }
        surface = kept_.get();
    }
    // The kept picture is still current, so it is returned without drawing. The caller clears
    // dirty_, not this function.
    if (!dirty_ && once_) {
        return surface;
    }
    if (surface == nullptr) {
        surface = canvas.AcquireTempSurface(w, h, 2, 7);
    }
    if (surface == nullptr) {
        return nullptr;
    }
    Vec3 target{targetPoint_[0], targetPoint_[1], targetPoint_[2]};
    // A named attach point moves with the actor, so it is read anew for each draw; without an
    // actor or a name the record's fixed point is used.
    if (actor_ != nullptr && !(targetPointName_ == Md5Digest{})) {
        target = actor_->GetAttachPointCoords(targetPointName_).GetOrigin().GetRegionPosition();
    }
    // The offset is turned about the target and not the actor itself, so turning the view moves
    // the camera on a circle around the figure.
    const Vec3 eye = TurnY({targetOffset_[0], targetOffset_[1], targetOffset_[2]}, turnAngle_) + target;
    Camera camera;
    camera.SetFieldOfView(fieldOfView_);
    camera.SetNearDistance(nearPlane_);
    camera.SetFarDistance(farPlane_);
    camera.SetTransform(Coords::LookAlong(eye, target - eye, {0.0f, 1.0f, 0.0f}));
    const IntRect viewport{0, 0, w, h};
    // Saved because drawing the scene uses a viewport of its own size, while the UI drawn
    // afterwards needs the canvas's earlier one.
    const IntRect saved = canvas.GetViewport();
    GraphicsNormalRenderer renderer;
    renderer.SetCamera(region_, camera, viewport, camera.GetFrustumPlanes(viewport));
    renderer.SetClearColor(background_[0], background_[1], background_[2]);
    LightDescription light;
    light.SetType(LightDescription::kDirectional);
    light.SetColor(lightColour_[0], lightColour_[1], lightColour_[2], 1.0f);
    light.SetCastsShadows(lightCastsShadows_);
    if (lightCastsShadows_) {
        // The light's map is fitted to this small view alone: four texels to each pixel along
        // each side draw its shadows as the screen-sized map of the world's view did, to within
        // a few pixels, for a tenth of that map's fill.
        renderer.SetDirectionalShadowSurface(
            GraphicsNormalRenderer::GetViewShadowSurface(canvas, w * kShadowMapScale, h * kShadowMapScale));
    }
    // The light turns by the same angle as the camera, so the figure stays lit from the same side
    // of the picture while it is turned.
    const Vec3 direction = TurnY({lightDirection_[0], lightDirection_[1], lightDirection_[2]}, turnAngle_);
    // The up vector must not run parallel to the light. For the default direction (0, -1, 0) the y
    // component exceeds 0.5 in size, so the x axis is used; a flatter light takes the y axis. The
    // unturned direction will do here because the turn keeps y.
    const Vec3 up = std::fabs(lightDirection_[1]) > 0.5f ? Vec3{1.0f, 0.0f, 0.0f} : Vec3{0.0f, 1.0f, 0.0f};
    light.SetCoordinateFrame(WorldCoords(region_, Coords::LookAlong({0.0f, 0.0f, 0.0f}, direction, up)));
    renderer.AddLight(light);
    renderer.SetSkyAmbientColor({skyAmbient_[0], skyAmbient_[1], skyAmbient_[2], 1.0f});
    renderer.SetGroundAmbientColor({groundAmbient_[0], groundAmbient_[1], groundAmbient_[2], 1.0f});
    renderer.SetDrawMeshes(true);
    renderer.SetDrawEffects(true);
    // The region sits at the identity, so the eye and target worked out above in region
    // coordinates can be used unchanged.
    renderer.AddRegion(region_, Coords::Identity());
    renderer.SetRegionTransform(region_, Coords::Identity());
    renderer.Render(canvas, surface);
    canvas.SetViewport(saved);
    canvas.SetRenderTarget(nullptr);
    // Counts scenes really drawn; the early return with a kept picture does not reach this.
    ++sceneDraws_;
    return surface;
}

void UISceneView::PrepareScene(GraphicsCanvas& canvas, Vec2 scale) {
    // Cleared first, so every early return below leaves no old picture for RenderScene to pick up.
    prepared_ = nullptr;
    ForgetStalePreview();
    if (region_ == nullptr) {
        return;
    }
    SurfaceSize(scale, preparedWidth_, preparedHeight_);
    if (preparedWidth_ <= 0 || preparedHeight_ <= 0) {
        return;
    }
    prepared_ = DrawScene(canvas, preparedWidth_, preparedHeight_);
    // The size and the frame number are stored with the picture so that RenderScene can tell
    // whether it still fits.
    preparedFrame_ = TheEngine().GetFrameNumber();
    // A once-mode view keeps what it drew until it is marked dirty again.
    if (once_ && prepared_ != nullptr) {
        dirty_ = false;
    }
}

void UISceneView::RenderScene(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale) {
    // Taking the pointer and clearing the member lets a prepared picture be used at most once; a
    // second call goes through DrawScene.
    RenderSurface* prepared = prepared_;
    prepared_ = nullptr;
    ForgetStalePreview();
    if (region_ == nullptr) {
        return;
    }
    int32_t w = 0;
    int32_t h = 0;
    SurfaceSize(scale, w, h);
    if (w <= 0 || h <= 0) {
        return;
    }
    // If the UI scale changed after PrepareScene, or the picture dates from an earlier frame, it
    // is passed over and the scene is drawn now.
    const bool preparedNow = prepared != nullptr && w == preparedWidth_ && h == preparedHeight_ &&
                             preparedFrame_ == TheEngine().GetFrameNumber();
    RenderSurface* surface = preparedNow ? prepared : DrawScene(canvas, w, h);
    if (surface == nullptr) {
        return;
    }
    // The destination keeps the fractions that SurfaceSize cut off, so the picture may be
    // stretched by less than a pixel in each direction.
    const Rect destination{origin.x + rect_.x * scale.x * viewportScale_.x,
                           origin.y + rect_.y * scale.y * viewportScale_.y, rect_.width * scale.x * viewportScale_.x,
                           rect_.height * scale.y * viewportScale_.y};
    if (mask_ == nullptr) {
        // The scene's rows lie bottom row first in the surface, so the picture is read upwards.
        canvas.DrawTexturedRect(
            destination, {0.0f, static_cast<float>(h), static_cast<float>(w), -static_cast<float>(h)},
            surface->GetColorTexture(), BlendFactor::One, BlendFactor::Zero, {1.0f, 1.0f, 1.0f, 1.0f}, false, 0);
    } else if (shader_ != nullptr && shader_->FindPass(HashName(kMaskPass)) != GraphicsShader2::kNoPass) {
        // The masked pass reads the surface upwards itself and takes its alpha from the mask.
        GraphicsPrimitiveDrawer drawer(&canvas);
        drawer.SetOrthoView(canvas.GetViewport());
        drawer.SetTexture(surface->GetColorTexture());
        drawer.SetTexture2(mask_->GetCurrentFrame(), HashName("maskTexture"));
        drawer.SetShader(shader_, HashName(kMaskPass));
        drawer.Begin(false);
        const float x0 = destination.x;
        const float y0 = destination.y;
        const float x1 = destination.x + destination.width;
        const float y1 = destination.y + destination.height;
        // Two triangles that share the diagonal from the top left to the bottom right corner. Each
        // entry holds a screen position followed by a texture coordinate from 0 to 1.
        const std::array<std::array<float, 4>, 6> corners{{{x0, y0, 0.0f, 0.0f},
                                                           {x1, y0, 1.0f, 0.0f},
                                                           {x1, y1, 1.0f, 1.0f},
                                                           {x0, y0, 0.0f, 0.0f},
                                                           {x1, y1, 1.0f, 1.0f},
                                                           {x0, y1, 0.0f, 1.0f}}};
        drawer.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
        for (const auto& corner : corners) {
            drawer.SetTexCoord(corner[2], corner[3]);
            drawer.AddVertex2D(corner[0], corner[1]);
        }
        drawer.Flush();
    }
    // Reached only with a surface in hand, so a failed draw leaves the view dirty and it is tried
    // again.
    if (once_) {
        dirty_ = false;
    }
}

UIInventoryItemCursor* UIPlayerRender::Cursor() const {
    // Without a cursor of its own, the in-game UI's.
    if (cursor_ != nullptr || inGameUI_ == nullptr) {
        return cursor_;
    }
    return inGameUI_->GetItemCursor();
}

bool UIPlayerRender::HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                                        Vec2 scale) {
    const Rect screen{origin.x + rect_.x * scale.x, origin.y + rect_.y * scale.y, rect_.width * scale.x,
                      rect_.height * scale.y};
    const bool inside = RectContainsPoint(screen, Vec2{event.x, event.y});
    // A release ends the drag wherever the pointer is; otherwise a button let go outside the view
    // would leave the figure turning. Outside the view the event is then left to others.
    if (event.kind == PointerKind::kRelease) {
        const bool wasDragging = dragging_;
        dragging_ = false;
        if (!inside) {
            return false;
        }
        (void)wasDragging;
    } else if (!dragging_ && !inside) {
        return false;
    }
    if (hitWidget != nullptr) {
        *hitWidget = this;
    }
    UIInventoryItemCursor* cursor = Cursor();
    // A carried item takes precedence over turning: while a handler is active, events that get
    // this far are consumed here, and only a release with an item that may be dropped does
    // anything.
    if (CursorHandler* handler = cursor != nullptr ? cursor->GetCursorHandler() : nullptr) {
        if (handler->CanDropOnCharacterView({event.x, event.y}) && handler->GetItemId() != 0 &&
            event.kind == PointerKind::kRelease) {
            handler->DropOnCharacterView();
        }
        return true;
    }
    if (dragging_) {
        // Turns by the distance since the last event, not since the press, so lastDrag_ has to
        // follow every step. Moving from x 300 to 290 adds 10 times kTurnPerUnit. The drag goes on
        // outside the view because the inside test is skipped while dragging_ is set.
        SetTurnAngle(turnAngle_ + (lastDrag_.x - event.x) * kTurnPerUnit);
        lastDrag_ = {event.x, event.y};
    } else if (event.kind == PointerKind::kPress) {
        dragging_ = true;
        lastDrag_ = {event.x, event.y};
    }
    return true;
}

bool UIPlayerRender::RouteDropToEquipment(bool /*pickUp*/, bool /*primary*/, UIWidget** /*hitWidget*/, int32_t& slot) {
    // Set before the checks, so each early return leaves the caller with slot 0, the same answer
    // an unlisted kind gets.
    slot = 0;
    Player* player = playerId_ != 0 ? ObjectManager::Instance().GetObject<Player>(playerId_) : nullptr;
    auto* controller =
        player != nullptr ? ObjectManager::Instance().GetObject<ControllerPlayer>(player->GetControllerId()) : nullptr;
    UIInventoryItemCursor* cursor = Cursor();
    CursorHandler* handler = cursor != nullptr ? cursor->GetCursorHandler() : nullptr;
    if (controller == nullptr || handler == nullptr || !handler->CanDropOnEquipment()) {
        return false;
    }
    Item* item = handler->GetItemId() != 0 ? ObjectManager::Instance().GetObject<Item>(handler->GetItemId()) : nullptr;
    if (item == nullptr) {
        return false;
    }
    const EquipmentCtrl& equipment = controller->GetEquipmentCtrl();
    const int32_t kind = EquipSlotTypeOf(*item);
    // Kinds 1 to 4 are their own slot, while later ones shift because kind 5 covers two slots, 5
    // and 6.
    switch (kind) {
    case 1:
    case 2:
    case 3:
    case 4:
        slot = kind;
        break;
    case 5:
        // The second slot is chosen when the first is taken, without looking at whether the second
        // is free: with slots 5 and 6 both filled, the answer is 6.
        slot = equipment.GetItemInPlace(5, 0) != 0 ? 6 : 5;
        break;
    case 6:
        slot = 7;
        break;
    case 7:
    case 8:
        // Kinds 7 and 8 share slots 8 and 9 in the same way: 8 while it is empty, otherwise 9.
        slot = equipment.GetItemInPlace(8, 0) != 0 ? 9 : 8;
        break;
    default:
        slot = 0;
        break;
    }
    // The HUD hands the slot to the inventory pane's RouteToEquipBox.
    return false;
}

} // namespace GAME
