// Text placed in a rectangle of the layout space, aligned inside it, with a font style and the
// rectangle's own anchor and alignment. The members differ in where the text comes from (a wide
// string, a localisation tag, an integer) and how it is laid out (one string, wrapped lines, a
// boxed tooltip, a bordered label). UIMeasureableTextBox wraps a UISimpleTextBox read from a
// record, reports its measured size and carries a small progress timer. Placement words here are
// coded 0 left or top, 1 right or bottom, 2 centre. UIText's own drawing and UITextBox draw
// nothing without a style; a bordered label without one draws its fill and border only.
// Main thread only.
#pragma once

#include "Main/Widgets/UIFrames.h"
#include "Main/Widgets/UISimpleTextBox.h"

#include <memory>
#include <string>
#include <vector>

namespace GAME {

class LoadTable;

/// The 0, 1, 2 coding of text placement.
namespace TextPlace {
inline constexpr int32_t kStart = 0; ///< left or top
inline constexpr int32_t kEnd = 1;   ///< right or bottom
inline constexpr int32_t kCentre = 2;
} // namespace TextPlace

class UIText : public UIWidget {
public:
    UIText() = default;
    ~UIText() override = default;

    /// Nothing for an empty name; otherwise LoadFromTable with the record.
    void LoadFromRecord(const std::string& recordName) override;
    void Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) override;
    /// Texts consume touches on their rectangle, even when empty.
    bool HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                            Vec2 scale) override;
    /// The rectangle in layout units.
    Rect GetRect() const override { return rect_; }

    virtual void LoadFromTable(const LoadTable& table);
    /// Places the rectangle by its anchor and alignment.
    virtual void SetPosition(Vec2 point);
    virtual void SetPositionAndOffset(Vec2 point, Vec2 offset);
    virtual void SetOwnScale(Vec2 scale) { ownScale_ = scale; }
    /// Resizes keeping the anchored position (a right-anchored, right-aligned text grows left).
    virtual void SetSize(float width, float height);
    virtual void SetText(const std::wstring& text) { text_ = text; }

    void SetColor(const CanvasColor& colour) { ownColour_ = colour; }
    void SetUseOwnColor(bool on) { useOwnColour_ = on; }
    bool GetUseOwnColor() const { return useOwnColour_; }
    const CanvasColor& GetColor() const { return ownColour_; }
    void SetStyle(const std::string& styleName) { styleName_ = styleName; }
    const std::string& GetStyleName() const { return styleName_; }
    const std::wstring& GetText() const { return text_; }
    void SetRect(const Rect& rect) { rect_ = rect; }
    void SetTextAlignment(int32_t x, int32_t y) {
        textAlignX_ = x;
        textAlignY_ = y;
    }
    void SetBoxAlignment(int32_t x, int32_t y) {
        boxAlignX_ = x;
        boxAlignY_ = y;
    }
    void SetBoxAnchor(int32_t x, int32_t y) {
        boxAnchorX_ = x;
        boxAnchorY_ = y;
    }
    void SetPreserveRatio(bool on) { preserveRatio_ = on; }
    int32_t GetFontSize() const { return fontSize_; }
    /// Width in layout units of the text in the style's font at its unscaled size.
    float MeasureTextWidth() const;
    /// The rectangle on the screen as Render draws it.
    Rect ScreenBox(Vec2 origin, Vec2 scale) const;

protected:
    int32_t CurrentReferenceWidth() const;

    int32_t fontSize_ = 16;
    int32_t textAlignX_ = TextPlace::kCentre;
    int32_t textAlignY_ = TextPlace::kCentre;
    int32_t boxAlignX_ = TextPlace::kStart;
    int32_t boxAlignY_ = TextPlace::kStart;
    int32_t boxAnchorX_ = TextPlace::kStart;
    int32_t boxAnchorY_ = TextPlace::kStart;
    std::wstring text_;
    CanvasColor ownColour_{1.0f, 1.0f, 1.0f, 1.0f};
    bool useOwnColour_ = false;
    Rect rect_{};
    Vec2 offset_{0.0f, 0.0f};
    Vec2 ownScale_{1.0f, 1.0f};
    std::string styleName_;
    bool preserveRatio_ = false;
};

class UITextString : public UIText {
public:
    using UIText::SetText;
    /// The localised text of a tag ("SimpleStringFormat").
    virtual void SetTextTag(const std::string& tag);
};

/// A label whose record names its text tag ("textTag").
class UITextStaticString : public UIText {
public:
    void LoadFromTable(const LoadTable& table) override;
};

/// An integer shown through the localisation format "IntFormat".
class UITextNumberInt : public UIText {
public:
    void SetValue(int32_t value);
};

/// A text wrapped to the rectangle's width, each line centred, the block centred vertically.
class UITextStringWrapped : public UITextString {
public:
    void Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) override;
    void SetText(const std::wstring& text) override;
    void SetTextTag(const std::string& tag) override;

    const std::vector<std::wstring>& GetLines() const { return lines_; }
    float GetLineHeight() const { return lineHeight_; }

private:
    std::vector<std::wstring> lines_;
    float lineHeight_ = 16.0f;
};

/// A tooltip-like boxed text placed beside an anchor point inside its box rectangle.
class UITextBox : public UIText {
public:
    void Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) override;
    void LoadFromTable(const LoadTable& table) override;
    /// Wraps the text to the box rectangle and places it left of the anchor, or right of it where
    /// the left would leave the box. Its top is the box's middle, or the anchor's height where the
    /// text would pass the box's bottom.
    void SetText(const std::wstring& text, Vec2 anchor);
    void SetText(const std::wstring& text) override { SetText(text, {boxRect_.x, boxRect_.y}); }
    /// SetText at the box rectangle's corner.
    void SetTextAtBox(const std::wstring& text) { SetText(text, {boxRect_.x, boxRect_.y}); }

    const Rect& GetBoxRect() const { return boxRect_; }
    void SetBoxRect(const Rect& rect) { boxRect_ = rect; }
    const std::vector<std::wstring>& GetLines() const { return lines_; }

private:
    Rect boxRect_{};
    CanvasColor background_{0.0f, 0.0f, 0.0f, 0.0f};
    std::vector<std::wstring> lines_;
};

/// A label with a coloured background and a stretchable border; its owner sets the rectangle
/// in screen pixels and draws it at origin (0, 0).
class UIBorderedText : public UITextString {
public:
    UIBorderedText();
    ~UIBorderedText() override;

    /// The parts of the box, in the order Render draws them.
    enum class Part { Fill, Text, Border };

    void Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) override;
    /// Draws one part as Render does. Many boxes that never overlap are drawn a part at a time,
    /// each part of every box before the next part, so that the renderer changes its state a few
    /// times for all of them and not a few times for each: the software driver keeps a copy of
    /// that state for every change until the frame is drawn.
    void RenderPart(Part part, GraphicsCanvas& canvas, Vec2 origin, Vec2 scale);
    /// The area the box draws into at the origin (0, 0): its rectangle and the border round it.
    Rect GetDrawnBounds(Vec2 scale);
    void LoadFromTable(const LoadTable& table) override;

    void SetHighlight(bool on) { highlight_ = on; }
    bool IsHighlighted() const { return highlight_; }
    UIStretchyBitmapBorders& GetBorder() { return *border_; }

private:
    CanvasColor background_{0.0f, 0.0f, 0.0f, 0.0f};
    CanvasColor highlightColour_{0.0f, 0.0f, 0.0f, 0.0f};
    bool highlight_ = false;
    std::unique_ptr<UIStretchyBitmapBorders> border_;
    Rect borderCorrection_{};
};

/// A record-loaded text box that reports its measured size and runs a progress timer.
class UIMeasureableTextBox : public UIWidget {
public:
    UIMeasureableTextBox();
    ~UIMeasureableTextBox() override = default;

    /// Reads "positionX", "positionY", "textBoxWidth", "textBoxHeight", "textTag", "fontStyle",
    /// "textAlignmentX".
    void LoadFromRecord(const std::string& recordName) override;
    /// Draws the box at the uniform scale min(sx, sy), its text at the given opacity.
    void Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) override;
    void Update(uint32_t elapsedMs) override;
    /// The measured text: position, widest line, lines x size.
    Rect GetRect() const override { return textBox_.MeasureText(); }

    UISimpleTextBox& GetTextBox() { return textBox_; }
    /// Runs the progress from 0 by elapsed ms x 0.001 x rate up to the duration (seconds); a
    /// duration of 0 or less stops it.
    void StartTimer(float duration, float rate);
    bool IsTimerActive() const { return timerActive_; }
    /// (elapsed / duration, elapsed).
    Vec2 GetTimerProgress() const;

private:
    UISimpleTextBox textBox_;
    bool timerActive_ = false;
    float duration_ = 0.0f;
    float elapsed_ = 0.0f;
    float rate_ = 0.0f;
};

} // namespace GAME
