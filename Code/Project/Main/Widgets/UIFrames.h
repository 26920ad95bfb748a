// Frames and bars whose size is decided at run time from fixed artwork:
// - UIWidgetBackground: a nine-part frame around another widget's rectangle, with padding;
// - UIStretchyBitmapBorders: four corners and four stretched edges around an inner rectangle
//   (rollover boxes, bordered texts, conversation and description boxes);
// - UIElasticWidget and UIElasticWidgetVertical: two ends and a stretched middle of any length
//   along one axis (the scroll-bar thumb);
// - MenuBorderFrame: the eight-piece frame of the front-end menus, its pieces named by suffixing
//   one texture name, whose edges show a centred part of their texture instead of stretching it.
// Each owns its pieces. Main thread only.
#pragma once

#include "Main/Widgets/TextureRef.h"
#include "Main/Widgets/UIBitmap.h"

#include <array>
#include <string>

namespace GAME {

class GraphicsEngine;
class LoadTable;

class UIWidgetBackground : public UIWidget {
public:
    /// The pieces in record order.
    enum Piece : size_t {
        kUpperLeft,
        kUpperRight,
        kLowerLeft,
        kLowerRight,
        kLeft,
        kRight,
        kTop,
        kBottom,
        kFiller,
        kPieceCount
    };

    /// Reads "ULBitmap" ... "FillerBitmap" and "Padding".
    void LoadFromRecord(const std::string& recordName) override;
    /// Lays the pieces out around the target; nothing without one.
    void Update(uint32_t elapsedMs) override;
    void Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) override;

    /// The widget whose rectangle the frame surrounds (not owned).
    void SetTarget(const UIWidget* target) { target_ = target; }
    void SetPadding(int32_t padding) { padding_ = padding; }
    UIBitmap& GetPiece(Piece piece) { return pieces_[piece]; }
    const Rect& GetPieceRect(Piece piece) const { return pieceRects_[piece]; }

private:
    std::array<UIBitmap, kPieceCount> pieces_;
    std::array<Rect, kPieceCount> pieceRects_{};
    int32_t padding_ = 0;
    const UIWidget* target_ = nullptr;
};

/// The eight pieces of a border in the order of UIStretchyBitmapBorders::SetTextures.
struct BorderTextureSet {
    const char* upperLeft;
    const char* lowerLeft;
    const char* upperRight;
    const char* lowerRight;
    const char* top;
    const char* bottom;
    const char* left;
    const char* right;
};

/// Not a widget: a border its owner fits around a rectangle and draws.
class UIStretchyBitmapBorders {
public:
    /// The generic box of labels and panes, and the thinner frame of rollover boxes.
    static constexpr BorderTextureSet kGenericBox{"UI/UI_GenericBox_UL.tex",   "UI/UI_GenericBox_LL.tex",
                                                  "UI/UI_GenericBox_UR.tex",   "UI/UI_GenericBox_LR.tex",
                                                  "UI/UI_GenericBox_Top.tex",  "UI/UI_GenericBox_Bottom.tex",
                                                  "UI/UI_GenericBox_Left.tex", "UI/UI_GenericBox_Right.tex"};
    static constexpr BorderTextureSet kRolloverBox{"UI/UI_RolloverBox_UL.tex",   "UI/UI_RolloverBox_LL.tex",
                                                   "UI/UI_RolloverBox_UR.tex",   "UI/UI_RolloverBox_LR.tex",
                                                   "UI/UI_RolloverBox_Top.tex",  "UI/UI_RolloverBox_Bottom.tex",
                                                   "UI/UI_RolloverBox_Left.tex", "UI/UI_RolloverBox_Right.tex"};

    void SetTextures(const BorderTextureSet& set) {
        SetTextures(set.upperLeft, set.lowerLeft, set.upperRight, set.lowerRight, set.top, set.bottom, set.left,
                    set.right);
    }
    UIStretchyBitmapBorders() = default;
    virtual ~UIStretchyBitmapBorders() = default;

    void SetTextures(const std::string& upperLeft, const std::string& lowerLeft, const std::string& upperRight,
                     const std::string& lowerRight, const std::string& top, const std::string& bottom,
                     const std::string& left, const std::string& right);
    /// Reads "upperLeftTexture" ... "bottomTexture"; nothing for an empty name.
    void LoadFromRecord(const std::string& recordName);
    /// The same keys from a record that also describes the widget the border goes round.
    void LoadFromTable(const LoadTable& table);
    /// Whether any of the eight pieces has a texture to draw.
    bool HasAnyTexture() const;
    /// Places the pieces around the inner rectangle (layout units).
    void SetRect(const Rect& inner);
    void FitRect(const Rect& inner) { SetRect(inner); }
    const Rect& GetRect() const { return inner_; }
    /// The inner rectangle with the corners around it.
    Rect GetOuterRect() const;
    /// A border whose inner rectangle starts at (0, 0) has its outer corner at the origin.
    void Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha);
    void RenderBlended(GraphicsCanvas& canvas, Vec2 origin, BlendFactor source, BlendFactor destination,
                       const CanvasColor& colour, Vec2 scale);

    UIBitmap& GetUpperLeftBitmap() { return upperLeft_; }
    UIBitmap& GetUpperRightBitmap() { return upperRight_; }
    UIBitmap& GetLowerLeftBitmap() { return lowerLeft_; }
    UIBitmap& GetLowerRightBitmap() { return lowerRight_; }
    UIFlexibleBitmap& GetLeftEdge() { return left_; }
    UIFlexibleBitmap& GetRightEdge() { return right_; }
    UIFlexibleBitmap& GetTopEdge() { return top_; }
    UIFlexibleBitmap& GetBottomEdge() { return bottom_; }

private:
    /// The eight pieces in the order they are drawn.
    std::array<UIBitmap*, 8> Pieces();
    std::array<const UIBitmap*, 8> Pieces() const;

    UIBitmap upperLeft_;
    UIBitmap lowerLeft_;
    UIBitmap upperRight_;
    UIBitmap lowerRight_;
    UIFlexibleBitmap left_;
    UIFlexibleBitmap right_;
    UIFlexibleBitmap top_;
    UIFlexibleBitmap bottom_;
    Rect inner_{};
};

/// A bar of two ends and a stretched middle along one axis, which the subclass fixes.
class UIElasticWidget : public UIWidget {
public:
    /// Reads "firstEndTexture", "middleTexture", "lastEndTexture", "positionX", "positionY".
    void LoadFromRecord(const std::string& recordName) override;
    void Update(uint32_t elapsedMs) override { Layout(); }
    bool HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                            Vec2 scale) override {
        return false;
    }
    void Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) override;

    virtual Vec2& GetPositionRef() { return position_; }
    /// Recomputes width and length from the pieces.
    virtual void Layout() = 0;
    virtual float GetFirstLength() const = 0;
    virtual float GetMiddleLength() const = 0;
    virtual float GetLastLength() const = 0;
    virtual void SetMiddleLength(int32_t length) = 0;
    virtual float AxisComponent(Vec2 point) const = 0;
    virtual float ScaledLength(const Rect& rect, Vec2 scale) const = 0;

    /// Stretches the middle so that the bar is as long as asked, never shorter than its two ends;
    /// `actual` receives the length it now has.
    void SetLength(float requested, int32_t& actual);
    float GetWidth() const { return width_; }
    float GetLength() const { return length_; }
    UIBitmapSingle& GetFirstEnd() { return firstEnd_; }
    UIFlexibleBitmap& GetMiddle() { return middle_; }
    UIBitmapSingle& GetLastEnd() { return lastEnd_; }

protected:
    /// Advances a drawing point along the axis.
    virtual Vec2 Advance(Vec2 point, float length) const = 0;

    UIBitmapSingle firstEnd_;
    UIFlexibleBitmap middle_;
    UIBitmapSingle lastEnd_;
    Vec2 position_{0.0f, 0.0f};
    float width_ = 0.0f;
    float length_ = 0.0f;
};

class UIElasticWidgetVertical : public UIElasticWidget {
public:
    void Layout() override;
    float GetFirstLength() const override;
    float GetMiddleLength() const override;
    float GetLastLength() const override;
    void SetMiddleLength(int32_t length) override { middle_.SetFlexHeight(length); }
    float AxisComponent(Vec2 point) const override { return point.y; }
    float ScaledLength(const Rect& rect, Vec2 scale) const override { return rect.height * scale.y; }

protected:
    Vec2 Advance(Vec2 point, float length) const override { return {point.x, point.y + length}; }
};

/// The menus' frame: eight textures named from one pattern with an asterisk ("Menu/Border*01.tex"
/// gives "Menu/BorderLT01.tex" and so on).
class MenuBorderFrame {
public:
    enum Piece : size_t { kLT, kCT, kRT, kLC, kRC, kLB, kCB, kRB, kPieceCount };

    MenuBorderFrame() = default;
    ~MenuBorderFrame() { Release(); }
    MenuBorderFrame(const MenuBorderFrame&) = delete;
    MenuBorderFrame& operator=(const MenuBorderFrame&) = delete;

    void Load(GraphicsEngine* engine, const std::string& pattern);
    /// Frames a rectangle in screen pixels. With a top gap of 0 or more only the last `topGap`
    /// layout units of the top edge are drawn, its right corner among them; the rest of the top
    /// is left open for a title.
    void Render(GraphicsCanvas& canvas, const Rect& rect, Vec2 scale, float topGap);
    void Release();

    /// Where each piece goes and which part of its texture it shows (for the drawing and tests).
    struct PieceLayout {
        Rect destination;
        Rect source;
    };
    std::array<PieceLayout, kPieceCount> Layout(const Rect& rect, Vec2 scale, float topGap) const;
    GraphicsTexture* GetTexture(Piece piece) const { return textures_[piece].Get(); }

    /// The eight suffixes in piece order.
    static constexpr std::array<const char*, kPieceCount> kSuffixes{"LT", "CT", "RT", "LC", "RC", "LB", "CB", "RB"};

private:
    GraphicsEngine* engine_ = nullptr;
    std::array<TextureRef, kPieceCount> textures_;
};

} // namespace GAME
