// Buttons: the tappable widgets of the in-game screens. A button draws one of its up, down,
// in-focus and disabled bitmaps by state (with a dimmed clock wipe over a cooling-down button),
// plays a sound going down and another coming up, and tests a touch against its rectangle or the
// circle inscribed in it. Its hit test decides nothing: button groups (UIButtonCtrl.h), the
// slider and the owning windows turn hits into presses and releases. UIButtonStatic reads its
// artwork and placement from a record; UIButtonHidden is an invisible tap area of a record's
// size. The three kinds with a label are in UITextButtons.h. The sound packs belong to the object
// manager, which the button asks to destroy them. Main thread only.
#pragma once

#include "Engine/Graphics/GraphicsCanvas.h"
#include "Main/Widgets/UIBitmap.h"

#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

class LoadTable;
class SoundPak;

/// Flag bit of the button's placement and position calls: the point is the placed corner itself.
inline constexpr uint32_t kButtonPlacedPosition = 1;

class UIButton : public UIWidget {
public:
    UIButton() = default;
    ~UIButton() override;

    void Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) override;
    /// Only reports whether the touch hit; the event's kind plays no part.
    bool HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                            Vec2 scale) override;
    void SetScaleExempt(bool value, uint32_t parts) override;
    /// Reloads the five textures by their kept names.
    void LoadResources() override;
    void ReleaseResources() override;
    /// The placed rectangle.
    Rect GetRect() const override { return {position_.x, position_.y, width_, height_}; }

    virtual void RenderBlended(GraphicsCanvas& canvas, Vec2 origin, BlendFactor source, BlendFactor destination,
                               const CanvasColor& colour, Vec2 scale);
    /// The up, down and radial-round textures give the button their size.
    virtual void SetUpBitmap(const std::string& name);
    virtual void SetDownBitmap(const std::string& name);
    virtual void SetInFocusBitmap(const std::string& name);
    virtual void SetDisabledBitmap(const std::string& name);
    virtual void SetRadialRoundBitmap(const std::string& name);
    /// Whether a checked button brightens its up look when it has no in-focus texture.
    virtual bool ShowsFocusHighlight() const { return true; }
    virtual Rect GetHitRect() const { return UIButton::GetRect(); }

    /// Places the button by its anchor and alignment; with kButtonPlacedPosition the point is the
    /// top-left corner as it stands.
    void SetPosition(Vec2 point, uint32_t flags);
    void SetRect(float x, float y, float width, float height);
    /// Resize keeping the position the button was placed from.
    void SetSize(float width, float height);
    void ScaleSize(float fx, float fy);
    /// With kButtonPlacedPosition the placed corner; otherwise where the last draw put it on screen.
    Vec2 GetPosition(uint32_t flags) const;
    Vec2 GetScale() const { return scale_; }
    Vec2 GetOffset() const { return hitOffset_; }
    /// The placed rectangle scaled, moved by the origin (and the last drawn origin unless
    /// kButtonPlacedPosition), without margin or circle.
    bool ContainsPoint(Vec2 point, uint32_t flags, Vec2 origin, Vec2 scale) const;

    void SetUpSound(const std::string& recordName);
    void SetDownSound(const std::string& recordName);

    void SetHidden(bool hidden) { hidden_ = hidden; }
    bool IsHidden() const { return hidden_; }
    void SetDisabled(bool disabled, bool disabledLook) {
        disabled_ = disabled;
        disabledLook_ = disabledLook;
    }
    bool IsDisabled() const { return disabled_; }
    void SetDown(bool down) { down_ = down; }
    bool IsDown() const { return down_; }
    bool IsChecked() const { return checked_; }
    void SetHighlighted(bool highlighted) { highlighted_ = highlighted; }
    bool IsHighlighted() const { return highlighted_; }
    void SetRadialFraction(float fraction) { radialFraction_ = fraction; }
    void SetCircular(bool circular) { circular_ = circular; }
    bool IsCircular() const { return circular_; }
    void SetPreserveRatio(bool on) { preserveRatio_ = on; }
    void SetAlignment(int32_t flags) { alignment_ = flags; }
    void SetAnchor(int32_t flags) { anchor_ = flags; }
    int64_t GetTouchId() const { return touchId_; }
    void SetTouchId(int64_t touch) { touchId_ = touch; }

    /// Goes down with the down sound unless disabled, already down or `only` names another button.
    void Press(const UIButton* only, bool playSound);
    /// Comes up with the up sound unless disabled, already up or `only` names another button.
    void Release(const UIButton* only, bool playSound);
    /// Down when `selected` is this enabled button, up otherwise; sounds only on a change.
    void SetRadioSelection(const UIButton* selected, bool playSound);

    UIBitmap& GetUpBitmap() { return up_; }
    UIBitmap& GetDownBitmap() { return downBitmap_; }
    UIBitmap& GetInFocusBitmap() { return inFocus_; }
    UIBitmap& GetDisabledBitmap() { return disabledBitmap_; }
    UIBitmap& GetRadialRoundBitmap() { return radialRound_; }
    const UIBitmap& GetUpBitmap() const { return up_; }
    SoundPak* GetUpSound() const;
    SoundPak* GetDownSound() const;

    /// The word tables of buttons, sliders and bars: "Left"/""/"Center"/"Right" and
    /// "Top"/""/"Center"/"Bottom" (an empty anchor word sets no bit).
    static int32_t ParseAlignment(const std::string& wordX, const std::string& wordY);
    static int32_t ParseAnchor(const std::string& wordX, const std::string& wordY);

    /// The fan of the clock wipe: the centre, then the rim points from the fraction's angle round
    /// to 12 o'clock, with texture coordinates. Fewer than three points draw nothing.
    struct FanPoints {
        std::vector<Vec2> points;
        std::vector<Vec2> texCoords;
    };
    static FanPoints DimmedFan(const Rect& rect, float fraction);

protected:
    /// Reads the keys every kind shares: "isCircular", the anchor and alignment words and
    /// "preserveRatio". Each kind reads its own sounds, size and position.
    void ReadPlacement(const LoadTable& table);
    /// The black veil over a cooling-down button; the uncovered wedge grows clockwise from 12.
    void DrawDimmedOverlay(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float fraction);
    int32_t ReferenceWidthNow() const;
    /// Takes a new size, keeping the layout position.
    void Resize(float width, float height);
    /// Gives a bitmap its texture and the button the bitmap's size; nothing for an empty name.
    void SetSizingBitmap(UIBitmap& bitmap, const std::string& name);

    bool hidden_ = false;
    UIBitmap up_;
    UIBitmap downBitmap_;
    UIBitmap inFocus_;
    UIBitmap disabledBitmap_;
    UIBitmap radialRound_;
    Vec2 position_{0.0f, 0.0f};
    float width_ = 0.0f;
    float height_ = 0.0f;
    Vec2 scale_{1.0f, 1.0f};
    Vec2 hitOffset_{0.0f, 0.0f};
    int32_t alignment_ = Placement::kDefault;
    int32_t anchor_ = Placement::kDefault;
    /// Object ids of the sound packs (the object manager holds them).
    uint32_t upSound_ = 0;
    uint32_t downSound_ = 0;
    bool circular_ = false;
    bool disabled_ = false;
    bool down_ = false;
    bool checked_ = false;
    bool disabledLook_ = false;
    float radialFraction_ = 0.0f;
    Vec2 lastOrigin_{0.0f, 0.0f};
    Vec2 lastScale_{1.0f, 1.0f};
    bool highlighted_ = false;
    bool preserveRatio_ = false;
    int64_t touchId_ = -1;
};

/// A button whose artwork, sounds and placement come from a record; its rectangle is the up
/// bitmap's.
class UIButtonStatic : public UIButton {
public:
    void LoadFromRecord(const std::string& recordName) override;
    /// The up bitmap's own rectangle; empty while hidden.
    Rect GetRect() const override;
};

/// An invisible tap area of the record's "buttonXSize" x "buttonYSize".
class UIButtonHidden : public UIButton {
public:
    void LoadFromRecord(const std::string& recordName) override;
};

} // namespace GAME
