// The workhorse text widget: a rectangle with an optional background colour, a font style and a
// wide text, drawn as one string, as word-wrapped lines, or as rich lines with a style each. It
// wraps to its width, honours the line breaks "^n", "^N" and line feed, cuts text that does not
// fit with "...", and centres when asked. Buttons, rollover boxes and many panes embed one by
// value; the wrapping and fitting functions are used on their own as well. Colour and attribute
// codes ("^r", "&B") are drawn by the font and carried across wrapped lines. Main thread only.
#pragma once

#include "Engine/Graphics/GraphicsCanvas.h"
#include "Main/Widgets/RolloverLine.h"
#include "Main/Widgets/UIWidget.h"

#include <string>
#include <vector>

namespace GAME {

class GraphicsFont;
class LoadTable;

/// The style a box starts with.
inline constexpr const char* kDefaultTextBoxStyle = "Records/UI/FontStyles/Error.dbr";

/// Splits a text into lines no wider than `width` pixels. Width -1: the text is the one line;
/// without wrap: the text fitted to the width is; with a height (not -1) lines are taken while
/// they fit, and what is left becomes one last fitted line. No lines without a font.
void WrapTextToLines(const std::wstring& text, std::vector<std::wstring>& lines, GraphicsFont* font, int32_t size,
                     int32_t attributes, int32_t width, int32_t height, bool wrap);
/// WrapTextToLines with the font, size and attributes of a font style.
void WrapTextWithStyle(const std::wstring& text, std::vector<std::wstring>& lines, const std::string& styleName,
                       int32_t width, int32_t height, bool wrap);
/// The text cut from its end until it fits, its last three characters then "..." when at least 5
/// are left; empty for a negative width.
std::wstring FitTextToWidth(const std::wstring& text, GraphicsFont* font, int32_t size, int32_t attributes,
                            int32_t width);
/// Takes from the front of `text` the words that fit in `width`, up to a line break.
std::wstring TakeWrappedLine(std::wstring& text, GraphicsFont* font, int32_t size, int32_t attributes, int32_t width);
/// Takes one word with its trailing space, or the text before a line break (setting `lineBreak`).
std::wstring TakeNextWord(std::wstring& text, bool& lineBreak);
/// The colour and attribute codes of a string, in order.
std::wstring ExtractColorCodes(const std::wstring& text);
/// Width in pixels of a text in a font, codes taking none; 0 without a font.
int32_t MeasureTextWidth(GraphicsFont* font, const std::wstring& text, int32_t size, int32_t attributes);

class UISimpleTextBox : public UIWidget {
public:
    explicit UISimpleTextBox(const CanvasColor& background = {0.0f, 0.0f, 0.0f, 0.0f});
    ~UISimpleTextBox() override = default;

    /// Nothing for an empty name; otherwise LoadFromTable with the record.
    void LoadFromRecord(const std::string& recordName) override;
    /// RenderAt with ordinary alpha blending; the alpha argument is not used (the box has its own).
    void Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) override;

    /// Draws with the given blend factors for the background. Sizes and offsets follow the
    /// second scale factor; only the position's x follows the first.
    virtual void RenderAt(GraphicsCanvas& canvas, Vec2 scale, BlendFactor source, BlendFactor destination,
                          float originX, float originY);
    virtual void SetPosition(Vec2 point);
    virtual void SetPositionAndOffset(Vec2 point, Vec2 offset);
    /// Wraps the text into the lines and keeps the lines joined by "^n".
    virtual void SetText(const std::wstring& text);
    virtual void SetRichLines(const std::vector<RolloverLine>& lines);
    /// Reads "style", "textBoxX", "textBoxY", "textBoxXSize", the background colour and the two
    /// alignment words; the height becomes 54.
    virtual void LoadFromTable(const LoadTable& table);

    void SetStyle(const std::string& styleName);
    const std::string& GetStyleName() const { return styleName_; }
    int32_t GetFontSize() const;
    /// With rewrap an odd value is raised to the next even one and the text wrapped again.
    void SetWidth(int32_t width, bool rewrap);
    void SetHeight(int32_t height, bool rewrap);
    int32_t GetWidth() const { return width_; }
    int32_t GetHeight() const { return height_; }
    Rect GetBounds() const;
    void SetWordWrap(bool on) { wordWrap_ = on; }
    bool GetWordWrap() const { return wordWrap_; }
    void SetCentered(bool horizontal, bool alsoVertical);
    bool IsCenteredHorizontally() const { return centreX_; }
    bool IsCenteredVertically() const { return centreY_; }
    void SetTextColor(const CanvasColor& colour) { ownColour_ = colour; }
    /// Whether the own text colour replaces the style's (the owner decides).
    void SetUseOwnColor(bool on) { useOwnColour_ = on; }
    void SetTextAlpha(float alpha) { ownColour_[3] = alpha; }
    float GetTextAlpha() const { return ownColour_[3]; }
    void SetBackgroundColor(const CanvasColor& colour) { background_ = colour; }
    const CanvasColor& GetBackgroundColor() const { return background_; }
    void SetBackgroundAlpha(float alpha) { background_[3] = alpha; }
    void SetAlpha(float alpha);
    std::wstring GetText() const { return text_; }
    const std::vector<std::wstring>& GetLines() const { return lines_; }
    const std::vector<RolloverLine>& GetRichLines() const { return richLines_; }
    /// The wrapped lines with word wrap on, else 1.
    int32_t GetLineCount() const;
    int32_t MeasureString(const std::wstring& text) const;
    /// (x, y, widest line, lines x size); no lines give width and height 0.
    Rect MeasureText() const;
    /// Where RenderAt fills the box's background colour, for the same scale and origin.
    Rect BackgroundRect(Vec2 scale, float originX, float originY) const;
    Vec2 GetPosition() const { return position_; }

private:
    void Rewrap();

    Vec2 position_{0.0f, 0.0f};
    Vec2 offset_{0.0f, 0.0f};
    std::wstring text_ = L"default text";
    int32_t width_ = -1;
    int32_t height_ = -1;
    CanvasColor background_;
    CanvasColor ownColour_{1.0f, 1.0f, 1.0f, 1.0f};
    bool useOwnColour_ = false;
    bool wordWrap_ = false;
    std::vector<std::wstring> lines_;
    std::vector<RolloverLine> richLines_;
    std::string styleName_ = kDefaultTextBoxStyle;
    bool centreX_ = false;
    bool centreY_ = false;
};

} // namespace GAME
