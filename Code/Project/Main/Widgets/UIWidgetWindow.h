// The base of the in-game windows: the player HUD itself, maps, quest, skills, party, chat,
// options, exit, tutorial, notification, market and trade windows and the dialog manager. It adds
// to UIWidget a place on the screen fitted from the window's record and the screen's shape, an
// open state that it reports to an owner window, optional pinch zoom with panning and panning at
// the screen edges while an item is carried, dark side panels beside a window narrower than the
// screen, a hook through which a window shows a rollover description, and the list of parts
// whose textures come and go with the window.
// Window content is drawn at origin (o + (pan + position) x zoom) with the uniform scale
// min(zoom.x x s.x, zoom.y x s.y); a closed window draws nothing. Main thread only.
#pragma once

#include "Main/Widgets/UIBitmap.h"

#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace GAME {

class InGameUI;
class LoadTable;
class UIButton;
class UIButtonCtrl;
class UIRolloverDescription;

/// Screen alignment codes of a window record's "windowScreenAlignmentX/Y" words.
namespace ScreenAlign {
inline constexpr int32_t kNone = 0;
inline constexpr int32_t kTop = 1;
inline constexpr int32_t kBottom = 2;
inline constexpr int32_t kLeft = 3;
inline constexpr int32_t kRight = 4;
inline constexpr int32_t kCenter = 5;
} // namespace ScreenAlign

/// "Left" 3, "Right" 4, "Center" 5, "Top" 1, "Bottom" 2, anything else 0.
int32_t ScreenAlignmentOf(std::string_view word);

class UIWidgetWindow : public UIWidget {
public:
    static constexpr const char* kShadowTexture = "InGameUI/ShadowCacheSide.tex";
    static constexpr const char* kTileTexture = "InGameUI/TileCacheSide.tex";

    UIWidgetWindow();
    ~UIWidgetWindow() override;

    /// Loads the record and fits the window with LoadLayout.
    void LoadFromRecord(const std::string& recordName) override;
    /// Draws the side panels.
    void Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) override;
    /// Loads the resource parts' textures, in the order the parts were added.
    void LoadResources() override;
    /// Releases the resource parts' textures.
    void ReleaseResources() override;
    /// Pans at the screen edges while an item is carried; never consumes.
    bool HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                            Vec2 scale) override;
    /// Zooms between 1 and 2 and pans with two fingers; consumes while a pinch is under way.
    bool HandlePinchGesture(const InputDevice::TwoFingerEvent& gesture) override;
    /// Fills the content from the rollover source.
    void GetRolloverText(RolloverContent& content) override;

    virtual void SetOwner(UIWidgetWindow* owner) { owner_ = owner; }
    virtual UIWidgetWindow* GetOwner() const { return owner_; }
    virtual void SetInGameUI(InGameUI* inGameUI) { inGameUI_ = inGameUI; }
    /// Reads the window keys and fits the window to the screen.
    virtual void LoadLayout(const LoadTable& table);
    /// Told on the owner when one of its windows opens or closes.
    virtual void OnWindowOpened(UIWidgetWindow* window, bool open) {}
    virtual void SetOpen(bool open);
    virtual bool IsOpen() const { return open_; }
    virtual void ClearRolloverSource();
    /// Makes this window (when it has a rollover source) or the widget the rollover widget.
    virtual void ShowRollover(UIWidget* widget);
    /// Converts a rectangle in layout units into screen pixels, shrinking only on screens
    /// smaller than the layout; `out` holds a copy of `in` on entry.
    virtual void ConvertRectToScreen(const Rect& in, Rect& out, bool force, bool remember);

    void SetPosition(Vec2 point) { position_ = point; }
    Vec2 GetPosition() const { return position_; }
    Vec2 GetExtent() const { return extent_; }
    Vec2 GetDefaultPosition() const { return defaultPosition_; }
    Vec2 GetDefaultExtent() const { return defaultExtent_; }
    Vec2 GetZoom() const { return zoom_; }
    Vec2 GetPan() const { return pan_; }
    int32_t GetScreenAlignmentX() const { return alignX_; }
    int32_t GetScreenAlignmentY() const { return alignY_; }
    void SetScreenAlignment(int32_t x, int32_t y) {
        alignX_ = x;
        alignY_ = y;
    }
    void SetExtent(Vec2 extent) { extent_ = extent; }
    /// Sets the zoom and aligns the window again (without the record's margins).
    void SetZoomAndAlign(Vec2 zoom);
    void SetRolloverSource(UIRolloverDescription* source) { rolloverSource_ = source; }
    UIRolloverDescription* GetRolloverSource() const { return rolloverSource_; }
    void SetRolloverAnchor(Vec2 anchor) { rolloverAnchor_ = anchor; }
    /// Turns edge pan and pinch zoom on together.
    void EnableEdgePan() { zoomAndPan_ = true; }
    bool IsPinchActive() const { return pinchActive_; }
    /// Dark panels beside the window; `gap` is its left edge in screen pixels.
    void CreateSidePanels(float gap);
    bool HasSidePanels() const { return leftTiles_ != nullptr && rightTiles_ != nullptr; }
    /// Where window content is drawn and at which uniform scale.
    Vec2 ContentOrigin(Vec2 origin) const;
    float ContentScale(Vec2 scale) const;
    InGameUI* GetInGameUI() const { return inGameUI_; }

protected:
    /// A part whose textures are loaded when the window opens and released when it closes: a
    /// bitmap reloads and releases its texture, any other widget its resources. The part is a
    /// member of the window, so one list serves both steps.
    void AddResourcePart(UIBitmap& part) { resourceParts_.emplace_back(&part); }
    void AddResourcePart(UIWidget& part) { resourceParts_.emplace_back(&part); }
    /// The cancel key of a window with a close button: while open the button is clicked from code
    /// through its group. Answers whether the window was open.
    bool ClickCloseOnCancel(UIButtonCtrl& group, UIButton& closeButton);

    /// One step of the edge pan for a pointer at (x, y) (screen pixels).
    void EdgePan(float x, float y, Vec2 scale);
    void ClampPan();

    InGameUI* inGameUI_ = nullptr;
    UIWidgetWindow* owner_ = nullptr;
    Vec2 position_{0.0f, 0.0f};
    Vec2 extent_{0.0f, 0.0f};
    Vec2 defaultPosition_{0.0f, 0.0f};
    Vec2 defaultExtent_{0.0f, 0.0f};
    Vec2 zoom_{1.0f, 1.0f};
    Vec2 pan_{0.0f, 0.0f};
    int32_t alignX_ = ScreenAlign::kNone;
    int32_t alignY_ = ScreenAlign::kNone;
    bool open_ = false;
    UIRolloverDescription* rolloverSource_ = nullptr;
    bool rolloverChanged_ = false;
    Vec2 rolloverAnchor_{0.0f, 0.0f};
    std::unique_ptr<UIRepeatBitmap> leftTiles_;
    std::unique_ptr<UIRepeatBitmap> rightTiles_;
    std::unique_ptr<UIBitmap> leftShadow_;
    std::unique_ptr<UIBitmap> rightShadow_;
    bool zoomAndPan_ = false;
    bool gestureStart_ = true;
    Vec2 lastSpread_{0.0f, 0.0f};
    Vec2 lastCentre_{0.0f, 0.0f};
    bool pinchActive_ = false;
    std::vector<std::variant<UIBitmap*, UIWidget*>> resourceParts_;
};

} // namespace GAME
