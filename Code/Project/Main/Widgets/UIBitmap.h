// Bitmaps, the simplest visible widgets: one texture drawn into a rectangle of the layout space.
// UIBitmap draws its texture at the texture's size, placed by a position with anchor and
// alignment flags; UIBitmapSingle reads texture and placement from a record; UIFlexibleBitmap
// stretches its texture into a rectangle of any size; UIRepeatBitmap repeats its texture across
// a rectangle or along a band between two points. A bitmap holds one reference to its texture
// and keeps the name while the texture is released, so that windows can give their artwork back
// when they close and reload it when they open. Animated textures draw their current frame.
// Main thread only.
#pragma once

#include "Engine/Graphics/GraphicsCanvas.h"
#include "Main/Widgets/TextureRef.h"
#include "Main/Widgets/UIWidget.h"

#include <array>
#include <string>

namespace GAME {

class GraphicsTexture;

class UIBitmap : public UIWidget {
public:
    UIBitmap() = default;
    ~UIBitmap() override = default;

    /// A plain bitmap is set up by its owner; the record form is UIBitmapSingle.
    void LoadFromRecord(const std::string& recordName) override {}
    /// Draws the texture in white at the given opacity; nothing when hidden or without texture.
    void Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) override;
    /// Consumes every pointer event over the drawn rectangle, whatever its kind.
    bool HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                            Vec2 scale) override;
    Rect GetRect() const override { return rect_; }

    /// Draws with explicit blend factors and colour (dimmed, tinted and flashing looks); draws
    /// whenever a texture is loaded, visible or not.
    virtual void RenderBlended(GraphicsCanvas& canvas, Vec2 origin, BlendFactor source, BlendFactor destination,
                               const CanvasColor& colour, Vec2 scale);
    /// Gives the texture back; the name stays.
    virtual void ReleaseTexture();
    /// Loads the kept name again when no texture is loaded.
    virtual void ReloadTexture();
    /// Loads the named texture and takes its size, keeping the anchored position; a name equal to
    /// the loaded one (ignoring case) changes nothing, an empty name only releases the texture.
    virtual void SetBitmap(const std::string& name);
    /// Places the bitmap with its flags; with `absolute` the point is the top-left corner as is.
    virtual void SetPosition(Vec2 point, bool absolute);
    virtual void SetOffset(float x, float y) { offset_ = {x, y}; }
    /// The top-left corner, or with `anchored` the position it was placed from.
    virtual Vec2 GetPosition(bool anchored) const;
    /// The layout rectangle; the flag is not used.
    virtual Rect GetRect(bool /*flag*/) { return rect_; }
    /// Size from the rectangle, then SetPosition with its corner (not absolute).
    virtual void SetRect(const Rect& rect);

    GraphicsTexture* GetTexture() const { return texture_.Get(); }
    bool HasTexture() const { return static_cast<bool>(texture_); }
    const std::string& GetTextureName() const { return textureName_; }
    /// Multiplies the size, keeping the anchored position (a centred bitmap grows about its centre).
    void ScaleSize(float factor) { ScaleSize(factor, factor); }
    void ScaleSize(float fx, float fy);

    void SetOwnScale(Vec2 scale) { ownScale_ = scale; }
    Vec2 GetOwnScale() const { return ownScale_; }
    Vec2 GetOffset() const { return offset_; }
    void SetAlignment(int32_t flags) { alignment_ = flags; }
    void SetAnchor(int32_t flags) { anchor_ = flags; }
    int32_t GetAlignment() const { return alignment_; }
    int32_t GetAnchor() const { return anchor_; }
    void SetPreserveRatio(bool on) { preserveRatio_ = on; }
    bool GetPreserveRatio() const { return preserveRatio_; }

protected:
    /// The rectangle on the screen as Render draws it.
    Rect DestinationRect(Vec2 origin, Vec2 scale) const;
    int32_t CurrentReferenceWidth() const;

    TextureRef texture_;
    std::string textureName_;
    Rect rect_{0.0f, 0.0f, 32.0f, 32.0f};
    Vec2 offset_{0.0f, 0.0f};
    Vec2 ownScale_{1.0f, 1.0f};
    int32_t alignment_ = Placement::kDefault;
    int32_t anchor_ = Placement::kDefault;
    bool preserveRatio_ = false;
};

/// A bitmap whose texture and placement come from a record ("bitmapName", "bitmapPositionX", ...).
class UIBitmapSingle : public UIBitmap {
public:
    void LoadFromRecord(const std::string& recordName) override;
};

/// A texture stretched into a rectangle of any size; a width or height of 0 takes the texture's.
class UIFlexibleBitmap : public UIBitmap {
public:
    explicit UIFlexibleBitmap(const char* textureName = nullptr);

    void Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) override;
    void RenderBlended(GraphicsCanvas& canvas, Vec2 origin, BlendFactor source, BlendFactor destination,
                       const CanvasColor& colour, Vec2 scale) override;
    /// Copies the flexible rectangle into the layout rectangle and returns it.
    Rect GetRect(bool flag) override;
    using UIBitmap::GetRect;

    virtual void SetFlexPosition(float x, float y) { flexPosition_ = {x, y}; }
    virtual void SetFlexWidth(int32_t width) { flexWidth_ = width; }
    virtual void SetFlexHeight(int32_t height) { flexHeight_ = height; }
    int32_t GetFlexWidth() const { return flexWidth_; }
    int32_t GetFlexHeight() const { return flexHeight_; }
    Vec2 GetFlexPosition() const { return flexPosition_; }
    /// The stretched rectangle in layout units.
    Rect FlexRect() const;

private:
    Vec2 flexPosition_{0.0f, 0.0f};
    int32_t flexWidth_ = 0;
    int32_t flexHeight_ = 0;
};

/// A texture repeated across a rectangle (stretched over its height), or along a band between
/// two points as thick as the texture is high. Direction -1 mirrors it horizontally.
class UIRepeatBitmap : public UIBitmap {
public:
    explicit UIRepeatBitmap(const char* textureName = nullptr);

    void Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) override;
    void RenderBlended(GraphicsCanvas& canvas, Vec2 origin, BlendFactor source, BlendFactor destination,
                       const CanvasColor& colour, Vec2 scale) override;
    void SetRect(const Rect& rect) override;

    void SetDirection(int32_t direction) { direction_ = direction; }
    int32_t GetDirection() const { return direction_; }
    /// Shortens every segment to a whole number of texture widths.
    void SetWholeTiles(bool on) { wholeTiles_ = on; }
    void SetSegment(Vec2 from, Vec2 to);

    /// Top-left, bottom-left, bottom-right, top-right, in layout units.
    const std::array<Vec2, 4>& GetCorners() const { return corners_; }
    const std::array<Vec2, 4>& GetTexCoords() const { return texCoords_; }

private:
    int32_t direction_ = 1;
    bool wholeTiles_ = false;
    std::array<Vec2, 4> corners_{};
    std::array<Vec2, 4> texCoords_{};
};

} // namespace GAME
