// Bars that show a quantity as a partly filled rectangle. The bar graphs are record widgets: an
// "empty" texture over the whole bar and a "full" texture squeezed into the filled share, from the
// left, from the right or from the bottom (health, mana and skill bars of the HUD). UIProgressBar
// is a lighter bar built in code from two stretched bitmaps, a filled part and the remaining
// part, shown under a selected creature's name. Bars own their textures. Main thread only.
#pragma once

#include "Main/Widgets/TextureRef.h"
#include "Main/Widgets/UIBitmap.h"

#include <string>

namespace GAME {

class UIBarGraph : public UIWidget {
public:
    /// Consumes any event over the bar, without margin.
    bool HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                            Vec2 scale) override;
    Rect GetRect() const override { return rect_; }

    /// Draws nothing here; the horizontal bars draw their fill with the given blending.
    virtual void RenderBlended(GraphicsCanvas& canvas, Vec2 origin, BlendFactor source, BlendFactor destination,
                               const CanvasColor& colour, Vec2 scale) {}
    /// The full texture's size becomes the bar's; the position stays.
    virtual void SetTextures(const std::string& emptyName, const std::string& fullName);
    virtual void SetPosition(Vec2 point);
    /// Clamped to 0..1.
    virtual void SetValue(float fraction);
    virtual void SetScale(Vec2 scale) { scale_ = scale; }

    float GetValue() const { return value_; }
    GraphicsTexture* GetFullTexture() const { return full_.Get(); }
    GraphicsTexture* GetEmptyTexture() const { return empty_.Get(); }

protected:
    /// Reads the record keys shared by all bar kinds.
    void LoadBar(const std::string& recordName);
    /// The bar on the screen: position and size by the caller's scale times the bar's.
    Rect ScreenRect(Vec2 origin, Vec2 scale) const;
    void DrawEmpty(GraphicsCanvas& canvas, const Rect& screen) const;
    void DrawFull(GraphicsCanvas& canvas, const Rect& fill) const;

    TextureRef full_;
    TextureRef empty_;
    Rect rect_{};
    Vec2 scale_{1.0f, 1.0f};
    int32_t alignment_ = Placement::kDefault;
    int32_t anchor_ = Placement::kDefault;
    bool preserveRatio_ = false;
    float value_ = 0.0f;
};

/// Fills from the left.
class UIBarGraphHorizontal : public UIBarGraph {
public:
    void LoadFromRecord(const std::string& recordName) override { LoadBar(recordName); }
    void Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) override;
    /// Fills from the left with the caller's blending (also for the reverse bar).
    void RenderBlended(GraphicsCanvas& canvas, Vec2 origin, BlendFactor source, BlendFactor destination,
                       const CanvasColor& colour, Vec2 scale) override;
};

/// Fills from the right.
class UIBarGraphHorizontalReverse : public UIBarGraphHorizontal {
public:
    void Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) override;
};

/// Fills from the bottom.
class UIBarGraphVertical : public UIBarGraph {
public:
    void LoadFromRecord(const std::string& recordName) override { LoadBar(recordName); }
    void Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) override;
};

class UIProgressBar {
public:
    UIProgressBar(int32_t totalWidth, const char* filledTexture, const char* remainingTexture);
    virtual ~UIProgressBar() = default;
    UIProgressBar(const UIProgressBar&) = delete;
    UIProgressBar& operator=(const UIProgressBar&) = delete;

    virtual void SetPosition(Vec2 point) { position_ = point; }
    virtual void Render(GraphicsCanvas& canvas, Vec2 scale, Vec2 origin);
    virtual void RenderBlended(GraphicsCanvas& canvas, BlendFactor source, BlendFactor destination,
                               const CanvasColor& colour, Vec2 scale, Vec2 origin);

    /// Not clamped: the caller passes a share of 0..1.
    void SetProgress(float fraction);
    int32_t GetHeight() const;
    int32_t GetFilledWidth() const { return filledWidth_; }
    int32_t GetRemainingWidth() const { return remainingWidth_; }

private:
    void Lay();

    Vec2 position_{0.0f, 0.0f};
    int32_t totalWidth_ = 0;
    UIFlexibleBitmap filled_;
    UIFlexibleBitmap remaining_;
    int32_t filledWidth_ = 0;
    int32_t remainingWidth_ = 0;
};

} // namespace GAME
