// One zone's box on the world map: the zone's name and, as small icons, the places inside the zone
// the local player can travel to (his travel stones and the open portals of his party). A finger
// lifted from an icon carries him there and closes the map, and one lifted from the box's name
// carries him to its first place; while a finger rests on the box a tail grows from it towards the
// zone's spot on the map picture. The world map owns every panel, places it, fills its destinations
// and drives its update, drawing and input. Main thread only.
#pragma once

#include "Main/Widgets/UIBitmap.h"
#include "Main/Widgets/UIButtonCtrl.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

class UIWorldMap;

/// One place a panel offers.
struct ZoneDestination {
    bool own = false;   ///< a travel stone of the local player; false for a party portal
    int32_t owner = -1; ///< the portal owner's player id; -1 for a stone
    std::wstring text;  ///< what the place is called
    int32_t x = 0;      ///< integer world position: region offset plus the position inside it,
    int32_t y = 0;      ///< each axis truncated toward zero
    int32_t z = 0;
};

/// A destination as laid out on the panel, with its icon's rectangle (layout units, relative to
/// the window origin).
struct ZoneDestinationRow {
    ZoneDestination destination;
    Rect rect{};
};

class UIZoneWidget : public UIWidget, public UIButtonListener {
public:
    static constexpr const char* kCommonRecord = "Records/InGameUI/TeleportMap/ZoneCommon/ZoneCommon.dbr";
    static constexpr float kTailAnchorX = -2.0f;
    static constexpr float kTailAnchorY = 3.0f;
    static constexpr float kTailBaseHeight = 45.0f;
    /// Highlight gained per ms while the finger rests on the panel: full after 250 ms.
    static constexpr float kHighlightRate = 0.004f;
    static constexpr float kTailAlpha = 0.6f;
    /// A place nearer the hero than this (world units) is not travelled to.
    static constexpr float kNearDistance = 4.0f;

    UIZoneWidget();
    ~UIZoneWidget() override = default;

    /// Reads the common panel record and the zone record of that name.
    void LoadFromRecord(const std::string& zoneRecordName) override;
    void Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) override;
    /// Remembers the pointer; a late release (kind 4) on an icon travels there, and one on the
    /// panel off its icons travels to its first place. Never consumed.
    bool HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 offset, UIWidget** hitWidget,
                            Vec2 scale) override;
    void Update(uint32_t elapsedMs) override;
    void OnButtonEvent(int32_t /*kind*/, UIButton* /*button*/) override {}

    void ReleaseTextures();
    void ReloadTextures();

    /// The width the panel needs, from the rows of the previous update.
    float GetPanelWidth() const;
    /// False without a local player or for a position in no region; otherwise whether the place
    /// lies farther than kNearDistance from the local player.
    static bool IsFarFromLocalPlayer(int32_t x, int32_t y, int32_t z);

    void SetOwnerWindow(UIWorldMap* window) { owner_ = window; }
    void SetCurrent(bool current) { current_ = current; }
    bool IsCurrent() const { return current_; }
    bool IsDrawnAsCurrent() const { return drawnAsCurrent_; }
    void SetHasShrine(bool hasShrine) { hasShrine_ = hasShrine; }
    bool HasShrine() const { return hasShrine_; }
    std::vector<ZoneDestination>& GetDestinations() { return destinations_; }
    const std::vector<ZoneDestination>& GetDestinations() const { return destinations_; }
    const std::vector<ZoneDestinationRow>& GetRows() const { return rows_; }
    /// Set by the window's update: the panel's width, its top left corner and the title's x.
    void SetPanelLayout(float width, float x, float y, float titleX);
    float GetPanelWidthSet() const { return panelWidth_; }
    Vec2 GetPanelPosition() const { return {panelX_, panelY_}; }
    float GetTitleX() const { return titleX_; }
    float GetIconHorizontalDistance() const { return iconHorizontalDistance_; }
    /// The panel's top right corner.
    Vec2 GetWindowLocation() const { return {windowLocationX_, windowLocationY_}; }
    Vec2 GetArrowLocation() const { return {arrowLocationX_, arrowLocationY_}; }
    float GetHighlight() const { return highlight_; }
    const std::string& GetZoneRecordName() const { return zoneRecordName_; }
    const std::string& GetZoneNameTag() const { return zoneNameTag_; }
    /// The look the panel is drawn with: its left cap.
    const UIBitmap& GetLeftCap() const;

private:
    enum class Look { Normal, Selected, Disabled };

    void LoadCommonRecord();
    void LayoutRows();
    /// Carries the local player to the place (unless he stands there), closes the map, and
    /// closes his own portal when he used it.
    void TravelTo(const ZoneDestination& place);
    void RenderPanel(GraphicsCanvas& canvas, Vec2 panelOrigin, Vec2 scale);
    void RenderIcons(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale);
    void RenderTail(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale);
    Look CurrentLook() const;
    float IconWidth() const;
    Rect HoverRect() const;
    bool PointerInside(const Rect& layoutRect) const;
    bool ShowsTitle() const { return !destinations_.empty() || current_; }
    std::vector<UIBitmap*> Pictures();

    bool drawnAsCurrent_ = false;
    bool hasShrine_ = false;
    UIWorldMap* owner_ = nullptr;
    int32_t minimumPanelWidth_ = 0;
    bool current_ = false;
    std::vector<ZoneDestination> destinations_;
    std::vector<ZoneDestinationRow> rows_;
    float highlight_ = 0.0f;
    float panelWidth_ = 0.0f;
    float windowLocationX_ = 0.0f;
    float windowLocationY_ = 0.0f;
    float panelX_ = 0.0f;
    float panelY_ = 0.0f;
    float titleX_ = 0.0f;
    float titleCenterY_ = 0.0f;
    float arrowLocationX_ = 0.0f;
    float arrowLocationY_ = 0.0f;
    float iconInitialY_ = 0.0f;
    float iconHorizontalDistance_ = 0.0f;
    float lastPointerX_ = 0.0f;
    float lastPointerY_ = 0.0f;
    float lastPointerScaleX_ = 1.0f;
    float lastPointerScaleY_ = 1.0f;
    /// Left cap, centre and right cap of the normal, the selected and the disabled look.
    std::array<UIBitmap, 3> normal_;
    std::array<UIBitmap, 3> selected_;
    std::array<UIBitmap, 3> disabled_;
    UIBitmap grayShrine_;
    UIBitmap shrineIcon_;
    UIBitmap shrineIconOver_;
    UIBitmap portalIcon_;
    UIBitmap portalIconOver_;
    std::string zoneNameTag_;
    std::string titleRecordName_;
    std::string titleStyle_;
    std::string zoneRecordName_;
};

} // namespace GAME
