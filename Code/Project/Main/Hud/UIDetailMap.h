// The full-screen map of the HUD: the detail-map widget in its map form inside a pane, a
// background, a legend whose buttons make the icons of their kind of marker pulse, a button that
// brings the view back to the hero and a close button. The player scrolls the map by dragging with
// one finger or two (or the mouse) and zooms it by pinching (or with the wheel). While the window
// is open in single play the gameplay clock stands still. The HUD owns the window, loads it from
// "Records/InGameUI/DetailMap/DetailMap.dbr", opens and closes it and draws it among its windows.
// Main thread only.
#pragma once

#include "Main/Hud/MapMarkerIcons.h"
#include "Main/Hud/UIDetailMapWidget.h"
#include "Main/Widgets/UIBitmap.h"
#include "Main/Widgets/UIButton.h"
#include "Main/Widgets/UIButtonCtrl.h"
#include "Main/Widgets/UIRolloverDescription.h"
#include "Main/Widgets/UIText.h"
#include "Main/Widgets/UITextButtons.h"
#include "Main/Widgets/UIWidgetWindow.h"

#include <array>
#include <cstdint>
#include <string>

namespace GAME {

class UIPlayerHud;

class UIDetailMap : public UIWidgetWindow, public UIButtonListener {
public:
    static constexpr const char* kRecord = "Records/InGameUI/DetailMap/DetailMap.dbr";
    static constexpr const char* kFolder = "Records/InGameUI/DetailMap/";
    /// Pointer events are not taken as drags for this many updates after a pinch on the window.
    static constexpr int32_t kPinchCountdown = 10;
    static constexpr int32_t kOtherWindowDelayMs = 1500;
    /// How far a pinch moves the zoom for a spread ratio r: (1 − |r|) × this.
    static constexpr float kPinchZoomRate = 200.0f;
    /// The zoom step of one notch of the mouse wheel (the camera's zoom keys).
    static constexpr float kWheelZoomStep = 10.0f;
    /// The Space key of the input device: held, it keeps the map on the hero.
    static constexpr int32_t kCentreKey = 57;

    /// One legend row: its button, rollover and text records and the marker kind it highlights.
    struct LegendEntry {
        const char* button;
        const char* rollover;
        const char* text;
        MapMarkerKind kind;
    };
    /// Hero, party, NPC, teleports, respawn, shrines, POI, merchant, quest, mystic.
    static const std::array<LegendEntry, 10> kLegend;

    UIDetailMap();
    ~UIDetailMap() override = default;

    /// Nothing for an empty name.
    void LoadFromRecord(const std::string& recordName) override;
    void Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) override;
    void LoadResources() override;
    void ReleaseResources() override;
    /// While open the window takes every pointer event.
    bool HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                            Vec2 scale) override;
    /// While open the window takes every two-finger gesture.
    bool HandlePinchGesture(const InputDevice::TwoFingerEvent& gesture) override;
    void Update(uint32_t elapsedMs) override;
    /// True for the centring action, which the window answers by clicking its centre button.
    bool HandleAction(int32_t action) override;
    /// While open, closes the window.
    bool HandleCancel() override;
    /// Opening stops the gameplay clock, closing starts it again and brings the view back to the hero.
    void SetOpen(bool open) override;
    void OnButtonEvent(int32_t kind, UIButton* button) override;

    void SetOwnerHud(UIPlayerHud* hud);
    /// One step of the camera's zoom keys while the map is open: closer lowers the zoom value.
    void ZoomStep(bool closer);
    /// Another window closed (the delay is set) or opened (the delay is stopped) while the map is
    /// open; answers true.
    bool NoteWindowClosed();
    bool NoteWindowOpened();

    UIDetailMapWidget& GetMapWidget() { return map_; }
    const LegendHighlight& GetLegendHighlight() const { return legendHighlight_; }
    Vec3 GetScroll() const { return scroll_; }
    Vec3 GetDragOffset() const { return dragOffset_; }
    bool IsDragging() const { return dragging_; }
    bool IsPanning() const { return panning_; }
    int32_t GetPinchCountdown() const { return pinchCountdown_; }
    float GetWindowScale() const { return windowScale_; }
    int32_t GetOtherWindowDelay() const { return otherWindowDelay_; }
    UIButtonStatic& GetCloseButton() { return close_; }
    UIButtonStaticText& GetCentreButton() { return centre_; }
    /// The legend button of a row of kLegend.
    UIButton& GetLegendButton(size_t row);
    /// The uniform scale the window's content is drawn at, and its origin, for a screen scale pair.
    float ContentScaleFor(Vec2 scale) const;
    Vec2 ContentOriginFor(Vec2 origin) const;
    /// The pane on the screen.
    Rect PaneOnScreen(Vec2 origin, Vec2 scale) const;

private:
    /// The drag offset for a pointer at (x, y): its travel from the drag start in world units.
    void DragTo(float x, float y, float s);
    void EndDrag();

    UIBitmapSingle background_;
    UIDetailMapWidget map_;
    UIButtonCtrlMomentary buttons_;
    UIButtonStatic close_;
    UIButtonStatic hero_;
    std::array<UIHeadingPlusDescriptionRollover, 10> rollovers_;
    /// The rows after the hero's and the party's: NPC, teleports, respawn, shrines, POI, merchant,
    /// quest, mystic.
    std::array<UIButtonStatic, 8> legendButtons_;
    UIButtonStaticText centre_;
    UIButtonStatic party_;
    std::array<UITextStaticString, 10> legendTexts_;
    UITextStaticString title_;
    UITextStaticString zoomText_;
    Rect paneRect_{};
    int32_t dragStartX_ = 0;
    int32_t dragStartY_ = 0;
    bool dragging_ = false;
    bool panning_ = false;
    Vec3 dragOffset_{0.0f, 0.0f, 0.0f};
    Vec3 scroll_{0.0f, 0.0f, 0.0f};
    LegendHighlight legendHighlight_{};
    UIPlayerHud* ownerHud_ = nullptr;
    int32_t pinchCountdown_ = 0;
    Vec2 previousSpread_{0.0f, 0.0f};
    bool firstSample_ = true;
    int32_t otherWindowDelay_ = 0;
    float windowScale_ = 1.0f;
};

} // namespace GAME
