// A small 3-D scene inside the interface: the entities of one private region drawn into an
// off-screen surface with the view's own camera, one light and two ambient colours, then shown in
// a rectangle of the UI, optionally through a mask texture that shapes its outline. UIPlayerRender
// is the view of the hero in the inventory pane: dragging across it turns the figure, and a dye
// carried onto it is used.
//
// Owned by its pane or window; the region and the actor belong to the player whose preview they
// are and are held without owning them. Textures and the shader are released through the graphics
// engine. Main thread only.
#pragma once

#include "Main/Widgets/UIWidget.h"
#include "Utility/Hash/MD5.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace GAME {

class Actor;
class GraphicsShader2;
class GraphicsTexture;
class InGameUI;
class Region;
class RenderSurface;
class UIInventoryItemCursor;

class UISceneView : public UIWidget {
public:
    static constexpr const char* kMaskShader = "Shaders/BasicTextureMasked.ssh";
    static constexpr const char* kMaskPass = "UISceneView";

    UISceneView();
    ~UISceneView() override;

    void LoadFromRecord(const std::string& recordName) override;
    bool HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                            Vec2 scale) override;
    /// Lets go of a stale preview figure and animates the figure (a once-mode view only while it
    /// is dirty).
    void Update(uint32_t elapsedMs) override;

    Rect GetRect() const override { return rect_; }
    virtual void SetRect(const Rect& rect) { rect_ = rect; }
    virtual void SetPosition(float x, float y) {
        rect_.x = x;
        rect_.y = y;
    }
    virtual void ScaleSize(float factor) { ScaleSize(factor, factor); }
    virtual void ScaleSize(float fx, float fy) {
        rect_.width *= fx;
        rect_.height *= fy;
    }
    virtual void SetViewportScale(float fx, float fy) { viewportScale_ = {fx, fy}; }
    /// Draws the scene; the owner calls it in place of Render.
    virtual void RenderScene(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale);
    /// Draws the scene into its surface ahead of the rest of the frame; RenderScene at the same
    /// scale later in the same frame then shows that surface without drawing the scene again.
    /// The owner calls it before the frame's larger drawing, so that showing the surface does not
    /// have to wait for that drawing to be done.
    void PrepareScene(GraphicsCanvas& canvas, Vec2 scale);
    /// The slot a carried item would be put on by a drop on the view; false here.
    virtual bool RouteDropToEquipment(bool pickUp, bool primary, UIWidget** hitWidget, int32_t& slot) {
        slot = 0;
        return false;
    }

    void SetRegion(Region* region) { region_ = region; }
    void SetActor(Actor* actor) { actor_ = actor; }
    void SetPreviewPlayerId(uint32_t playerId) { previewPlayerId_ = playerId; }
    void MarkDirty() { dirty_ = true; }
    Region* GetRegion() const { return region_; }
    Actor* GetActor() const { return actor_; }
    float GetTurnAngle() const { return turnAngle_; }
    void SetTurnAngle(float angle);
    bool IsDirty() const { return dirty_; }
    bool IsOnce() const { return once_; }
    /// The surface size for a scale.
    void SurfaceSize(Vec2 scale, int32_t& width, int32_t& height) const;
    /// Times the scene was drawn into a surface (a once-mode view draws only when dirty).
    uint32_t GetSceneDrawCount() const { return sceneDraws_; }

protected:
    /// Lets go of a player's preview figure once the player has built a new one.
    void ForgetStalePreview();
    /// The surface showing the scene at the size, drawn into now when the view needs it; null
    /// when none could be had.
    RenderSurface* DrawScene(GraphicsCanvas& canvas, int32_t width, int32_t height);

    /// The kept surface of a once-mode view.
    std::unique_ptr<RenderSurface> kept_;
    /// The surface PrepareScene drew this frame, its size and the frame it was drawn in.
    RenderSurface* prepared_ = nullptr;
    int32_t preparedWidth_ = 0;
    int32_t preparedHeight_ = 0;
    uint32_t preparedFrame_ = 0;
    uint32_t previewPlayerId_ = 0;
    Region* region_ = nullptr;
    Rect rect_{0.0f, 0.0f, 0.0f, 0.0f};
    Vec2 viewportScale_{1.0f, 1.0f};
    float fieldOfView_ = 0.5235988f;
    float nearPlane_ = 1.0f;
    float farPlane_ = 100.0f;
    Actor* actor_ = nullptr;
    Md5Digest targetPointName_{};
    std::array<float, 3> targetPoint_{0.0f, 0.0f, 0.0f};
    std::array<float, 3> targetOffset_{0.0f, 0.0f, 0.0f};
    std::array<float, 3> lightDirection_{0.0f, -1.0f, 0.0f};
    std::array<float, 3> lightColour_{1.0f, 1.0f, 1.0f};
    std::array<float, 3> skyAmbient_{0.0f, 0.0f, 0.0f};
    std::array<float, 3> groundAmbient_{0.0f, 0.0f, 0.0f};
    float turnAngle_ = 0.0f;
    GraphicsTexture* mask_ = nullptr;
    GraphicsShader2* shader_ = nullptr;
    std::array<float, 4> background_{0.0f, 0.0f, 0.0f, 1.0f};
    GraphicsTexture* backgroundTexture_ = nullptr;
    bool lightCastsShadows_ = true;
    bool once_ = false;
    bool dirty_ = true;
    uint32_t sceneDraws_ = 0;
};

/// The hero's figure in the inventory pane.
class UIPlayerRender : public UISceneView {
public:
    static constexpr float kTurnPerUnit = 0.01f;

    bool HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                            Vec2 scale) override;
    /// The equipment slot a drop of the carried item on the figure goes to.
    bool RouteDropToEquipment(bool pickUp, bool primary, UIWidget** hitWidget, int32_t& slot) override;

    void SetPlayerId(uint32_t playerId) { playerId_ = playerId; }
    void SetOwnerUI(InGameUI* inGameUI) { inGameUI_ = inGameUI; }
    void SetItemCursor(UIInventoryItemCursor* cursor) { cursor_ = cursor; }
    bool IsDragging() const { return dragging_; }

private:
    UIInventoryItemCursor* Cursor() const;

    uint32_t playerId_ = 0;
    InGameUI* inGameUI_ = nullptr;
    UIInventoryItemCursor* cursor_ = nullptr;
    bool dragging_ = false;
    Vec2 lastDrag_{0.0f, 0.0f};
};

} // namespace GAME
