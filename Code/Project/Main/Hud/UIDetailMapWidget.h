// A top-down picture of the world around the player: the map images of the regions linked to the
// player's, darkened where the explored-map grids say nothing has been seen, drawn from straight
// above into an off-screen surface the size of the pane and put on the screen through a mask, with
// the markers of the world over it and a name label for the marker under the pointer.
//
// One class serves twice. The HUD owns one in compass form: a small circular map in the top-right
// corner inside a decorative frame, which never zooms and turns with the game camera. The detail
// map window owns one in map form: a large rectangular pane that the window scrolls and zooms by
// writing the public fields below. The widget takes no input itself.
//
// The widget owns its surface, bitmaps, texts and shader and texture references; it holds the HUD
// (for the label frame), the regions and the markers' positions without owning them. It is one of
// the engine's reset objects from construction to destruction: the surface is released before a
// device reset and made again on the next draw. Main thread only.
#pragma once

#include "Engine/Graphics/Camera.h"
#include "Engine/Objects/ResetObject.h"
#include "Engine/World/WorldFrustum.h"
#include "Main/Hud/MapMarkerIcons.h"
#include "Main/Widgets/UIBitmap.h"
#include "Main/Widgets/UIText.h"
#include "Utility/Math/Rect.h"

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace GAME {

class GraphicsShader2;
class GraphicsTexture;
class Region;
class RenderSurface;
class UIPlayerHud;

/// The frame drawn behind the compass; other values draw none.
enum class CompassFrameStyle : int32_t {
    Normal = 0,
    Large = 1,
    Empty = 2,
    None = -1,
};

class UIDetailMapWidget : public UIWidget, public ResetObject {
public:
    static constexpr const char* kCompassTextRecord = "Records/InGameUI/DetailMap/TextCompassMap.dbr";
    static constexpr const char* kMapTextRecord = "Records/InGameUI/DetailMap/TextDetailMap.dbr";
    static constexpr const char* kFogShader = "Shaders/FOW.ssh";
    static constexpr const char* kMapShader = "Shaders/DetailMapShader.ssh";
    static constexpr const char* kIconShader = "Shaders/BasicTexture.ssh";
    static constexpr const char* kMaskedShader = "Shaders/BasicTextureMasked.ssh";
    static constexpr const char* kMaskedPass = "UIDetailMapWidget";
    /// The same copy without blending, for the map form.
    static constexpr const char* kMaskedOpaquePass = "UIDetailMapWidgetOpaque";
    static constexpr const char* kInvisibleTexture = "System/Textures/Invisible.tex";
    static constexpr const char* kWhiteTexture = "System/Textures/White.tex";
    static constexpr const char* kCircleMaskTexture = "System/Textures/CircleMask.tex";
    static constexpr const char* kLargeFrame = "InGameUI/HudCompassLarge01.tex";
    static constexpr const char* kEmptyFrame = "InGameUI/HudCompassEmpty01.tex";
    static constexpr const char* kNormalFrame = "InGameUI/HudCompass01.tex";
    static constexpr const char* kCompassLabelStyle = "Records/UI/FontStyles/CompassRollText.dbr";
    static constexpr const char* kMapLabelStyle = "Records/UI/FontStyles/WorldRollText.dbr";

    static constexpr float kMinZoom = 40.0f;
    static constexpr float kMaxZoom = 100.0f;
    /// The compass always shows view factor x this many world units across.
    static constexpr float kCompassZoom = 20.0f;
    static constexpr int32_t kCompassLinkDepth = 3;
    static constexpr int32_t kMapLinkDepth = 1000;
    /// The height of the map camera above the centre.
    static constexpr float kEyeHeight = 100.0f;

    UIDetailMapWidget();
    ~UIDetailMapWidget() override;

    /// The widget is set up by its owner, not from a record.
    void LoadFromRecord(const std::string& recordName) override {}
    /// Frame, area name, the map picture and the markers; the alpha is not used.
    void Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) override;
    /// Draws the map into its surface ahead of the rest of the frame; Render later in the same
    /// frame then shows that surface without drawing the map again. The owner calls it before the
    /// frame's larger drawing, so that showing the map does not have to wait for that drawing.
    void PrepareMap(GraphicsCanvas& canvas);
    /// Gathers the markers and the linked regions for the next draw; once per frame before Render.
    void Update(uint32_t elapsedMs) override;

    void OnPreDeviceReset() override;
    void OnPostDeviceReset() override {}

    /// Stores the form and reads the area-name text's layout from the form's record.
    void SetCompassMode(bool compass);
    bool IsCompassMode() const { return compassMode_; }
    void SetDrawFogOfWar(bool on) { drawFogOfWar_ = on; }
    bool GetDrawFogOfWar() const { return drawFogOfWar_; }
    /// zoom := clamp(zoom + delta, 40, 100).
    void AdjustZoom(float delta);
    /// Releases the surface; the next draw makes one of the new size.
    void SetPaneSize(int32_t width, int32_t height);
    void SetPanePosition(Vec2 point) { panePosition_ = point; }
    void SetViewFactors(Vec2 factors) { viewFactors_ = factors; }
    void SetFrameStyle(int32_t style) { frameStyle_ = style; }
    int32_t GetFrameStyle() const { return frameStyle_; }
    void SetOwnerHud(UIPlayerHud* hud) { ownerHud_ = hud; }
    Vec2& GetExtraScale() { return extraScale_; }
    /// The pane on the screen for an origin and a scale pair.
    Rect GetScreenRect(Vec2 origin, Vec2 scale) const;

    const std::vector<MapMarker>& GetMarkers() const { return markers_; }
    const std::set<Region*>& GetLinkedRegions() const { return linkedRegions_; }
    /// The regions the last draw put on the map, in drawing order.
    const std::vector<Region*>& GetDrawnRegions() const { return drawnRegions_; }
    /// One icon the last marker pass drew: its kind, centre on screen and side in pixels.
    struct DrawnIcon {
        MapMarkerKind kind;
        Vec2 centre;
        float size;
    };
    const std::vector<DrawnIcon>& GetDrawnIcons() const { return drawnIcons_; }
    /// The hit boxes the last label pass looked through (the pass empties the working list).
    const std::vector<MarkerHitBox>& GetLastHitBoxes() const { return lastHitBoxes_; }
    /// The label the last draw showed, empty when none, and where its text went (x, y, W, H).
    const std::wstring& GetShownLabel() const { return shownLabel_; }
    const Rect& GetLabelBox() const { return labelBox_; }
    RenderSurface* GetRenderTarget() const { return renderTarget_.get(); }
    UITextString& GetAreaNameText() { return areaName_; }
    const Camera& GetMapCamera() const { return mapCamera_; }
    Region* GetCameraRegion() const { return cameraRegion_; }
    const WorldFrustum& GetCollectionFrustum() const { return collectionFrustum_; }
    /// The legend highlights the map form reads; none for the compass.
    void SetLegendHighlight(const LegendHighlight* highlight) { legendHighlight_ = highlight; }

    /// A marker's position as a pane pixel through the map camera; false before the first map
    /// picture (no camera region) or for a position without a region.
    bool ProjectToPane(const WorldVec3& position, Vec2& out) const;
    /// Projects a marker and the point one step along its facing; false unless both land.
    bool ProjectMarkerToPane(const MapMarker& marker, Vec2& at, Vec2& ahead) const;

    // Written directly by the detail map window.
    /// In world units: x along the game camera's horizontal right axis, z along its forward axis.
    Vec3 scrollOffset_{0.0f, 0.0f, 0.0f};
    float zoom_ = kMinZoom;
    float zoomInEffect_ = kMinZoom;
    Vec2 paneSize_{100.0f, 100.0f};
    Vec2 panePosition_{0.0f, 0.0f};
    Vec2 viewFactors_{1.0f, 1.0f};
    /// The last pointer position in screen pixels; the compass's stays (0, 0).
    int32_t pointerX_ = 0;
    int32_t pointerY_ = 0;

private:
    void DrawCompassFrame(GraphicsCanvas& canvas, Vec2 s);
    void RenderMap(GraphicsCanvas& canvas);
    /// The map drawn into the render target, made on first use.
    void DrawMapIntoSurface(GraphicsCanvas& canvas);
    void RenderFogOfWar(GraphicsCanvas& canvas, const std::vector<Region*>& regions);
    /// The surface onto the screen through the form's mask.
    void DrawMapPicture(GraphicsCanvas& canvas, Vec2 origin, Vec2 s);
    void DrawCompassMarkers(GraphicsCanvas& canvas, Vec2 origin, Vec2 s);
    void DrawMapMarkers(GraphicsCanvas& canvas, Vec2 origin, Vec2 s);
    void DrawMarkerLabel(GraphicsCanvas& canvas, bool compass, Vec2 s);
    GraphicsTexture* IconTexture(const char* name) const;
    void ReleaseRenderTarget();

    UITextString areaName_;
    std::vector<MarkerHitBox> hitBoxes_;
    std::vector<MarkerHitBox> lastHitBoxes_;
    std::vector<DrawnIcon> drawnIcons_;
    std::wstring shownLabel_;
    Rect labelBox_{};
    bool drawFogOfWar_ = true;
    bool compassMode_ = false;
    std::unique_ptr<RenderSurface> renderTarget_;
    /// Whether PrepareMap drew the surface, and in which frame.
    bool prepared_ = false;
    uint32_t preparedFrame_ = 0;
    Camera mapCamera_;
    Region* cameraRegion_ = nullptr;
    IntRect mapViewport_{0, 0, 0, 0};
    GraphicsShader2* fogShader_ = nullptr;
    GraphicsShader2* mapShader_ = nullptr;
    GraphicsShader2* iconShader_ = nullptr;
    GraphicsShader2* maskedShader_ = nullptr;
    GraphicsTexture* invisibleTexture_ = nullptr;
    GraphicsTexture* whiteTexture_ = nullptr;
    GraphicsTexture* circleMaskTexture_ = nullptr;
    std::vector<MapMarker> markers_;
    WorldFrustum collectionFrustum_;
    WorldFrustum mapFrustum_;
    UIBitmap largeFrame_;
    UIBitmap emptyFrame_;
    UIBitmap normalFrame_;
    /// The icon textures by name, in MapMarkerTextureNames order.
    std::vector<std::string> iconNames_;
    std::vector<std::unique_ptr<UIBitmap>> iconBitmaps_;
    Vec2 extraScale_{1.0f, 1.0f};
    UIPlayerHud* ownerHud_ = nullptr;
    std::set<Region*> linkedRegions_;
    std::vector<Region*> drawnRegions_;
    int32_t frameStyle_ = static_cast<int32_t>(CompassFrameStyle::None);
    const LegendHighlight* legendHighlight_ = nullptr;
};

} // namespace GAME
