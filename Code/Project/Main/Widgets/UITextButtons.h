// The buttons that carry a text label: UIButtonStaticText (a record button with its label
// centred on it), UIButtonCheckBox (a record button that flips its checked state when pressed,
// labelled to the right of its box, whose tap area grows over the label) and UIButtonHiddenText
// (an invisible tap area with a label, optionally using the label's own box as the tap area).
// UITextDisplayable holds the label's text box and the two ways of setting its text. Labels
// come from localisation tags through "SimpleStringFormat". Main thread only.
#pragma once

#include "Main/Widgets/UIButton.h"
#include "Main/Widgets/UISimpleTextBox.h"

#include <optional>
#include <string>

namespace GAME {

class UITextDisplayable {
public:
    UITextDisplayable() = default;
    virtual ~UITextDisplayable() = default;
    UITextDisplayable(const UITextDisplayable&) = delete;
    UITextDisplayable& operator=(const UITextDisplayable&) = delete;

    /// The localised text of the tag; aligned at the point when one is given.
    virtual void SetTextTag(const std::string& tag, int32_t horizontal, int32_t vertical, std::optional<Vec2> point);
    virtual void SetText(const std::wstring& text, int32_t horizontal, int32_t vertical, std::optional<Vec2> point);
    /// Places the text so that the named side (Placement bits) of it lies on the point.
    void AlignText(int32_t horizontal, int32_t vertical, Vec2 point);
    void SetTextStyle(const std::string& styleName) { textBox_.SetStyle(styleName); }
    std::wstring GetText() const { return textBox_.GetText(); }
    Rect GetTextRect() const { return textBox_.MeasureText(); }
    UISimpleTextBox& GetTextBox() { return textBox_; }
    const UISimpleTextBox& GetTextBox() const { return textBox_; }

protected:
    /// Draws the label greyed while the button shows its disabled look.
    void RenderLabel(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, bool grey);
    /// Draws the label in the colour it was last given, with ordinary alpha blending.
    void DrawLabel(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale);

    /// Places the label, remembering the offset so that the label's tap area is where it is drawn.
    void PlaceText(Vec2 point, Vec2 offset);

    UISimpleTextBox textBox_;
    Vec2 labelOffset_{0.0f, 0.0f};
    /// Static text: draw the label while hidden. Hidden text: the label box is the tap area.
    bool labelFlag_ = false;
};

class UIButtonStaticText : public UIButtonStatic, public UITextDisplayable {
public:
    UIButtonStaticText() { labelFlag_ = true; }

    void LoadFromRecord(const std::string& recordName) override;
    void Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) override;
    void RenderBlended(GraphicsCanvas& canvas, Vec2 origin, BlendFactor source, BlendFactor destination,
                       const CanvasColor& colour, Vec2 scale) override;

    /// Places the button and centres the label on its up bitmap.
    virtual void MoveTo(Vec2 point);
    /// Centred on the point when one is given.
    virtual void SetTextTag(const std::string& tag, std::optional<Vec2> point);
    virtual void SetText(const std::wstring& text, std::optional<Vec2> point);
    using UITextDisplayable::SetText;
    using UITextDisplayable::SetTextTag;
};

class UIButtonCheckBox : public UIButtonStatic, public UITextDisplayable {
public:
    void LoadFromRecord(const std::string& recordName) override;
    void Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) override;
    /// A press on the box or its label flips the checked state.
    bool HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                            Vec2 scale) override;
    void RenderBlended(GraphicsCanvas& canvas, Vec2 origin, BlendFactor source, BlendFactor destination,
                       const CanvasColor& colour, Vec2 scale) override;

    virtual void MoveTo(Vec2 point);
    /// Left edge and vertical middle on the point; the tap area then grows over the label (again
    /// on every call).
    virtual void SetTextTag(const std::string& tag, std::optional<Vec2> point);
    virtual void SetText(const std::wstring& text, std::optional<Vec2> point);
    using UITextDisplayable::SetText;
    using UITextDisplayable::SetTextTag;

    void SetChecked(bool checked) { checked_ = checked; }
    bool IsChecked() const { return checked_; }

private:
    void PlaceLabel(std::optional<Vec2> point);
};

class UIButtonHiddenText : public UIButtonHidden, public UITextDisplayable {
public:
    void LoadFromRecord(const std::string& recordName) override;
    void Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) override;
    /// The label's measured rectangle, moved by its alignment offset, with "useTextBox"; else the
    /// button's.
    Rect GetHitRect() const override;
    bool UsesTextBox() const { return labelFlag_; }
};

} // namespace GAME
