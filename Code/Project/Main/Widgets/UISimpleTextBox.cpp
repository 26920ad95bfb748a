/*
 * Breaks text into lines that fit a given width and draws them over a filled rectangle. Text is
 * taken word by word, gathered into lines and stored; drawing uses what was stored and does not
 * wrap again. Wrapping uses the style, width and height of that moment, so these have to be set
 * before the text or be followed by a rewrap. Rich lines, which carry their own styles, replace
 * the plain text while there are any.
 */
#include "Main/Widgets/UISimpleTextBox.h"

#include "Engine/Graphics/FontStyle.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"

#include <array>
#include <cmath>

namespace GAME {

namespace {

// Joins the lines in SetText and restores a break in TakeWrappedLine, so it has to be one of the
// codes TakeNextWord splits at.
constexpr const wchar_t* kLineBreakCode = L"^n";

// Text positions reach the canvas as whole pixels.
float Whole(float value) {
    return std::trunc(value);
}

} // namespace

// Without a font everything measures 0 and therefore fits.
int32_t MeasureTextWidth(GraphicsFont* font, const std::wstring& text, int32_t size, int32_t attributes) {
    if (font == nullptr || text.empty()) {
        return 0;
    }
    return GraphicsCanvas::MeasureText(font, text, size, attributes);
}

// Splits at the delimiter nearest to the start. A space stays with its word, while a break code is
// removed and reported: "ab cd^nef" gives "ab ", then "cd" with lineBreak set, then "ef".
std::wstring TakeNextWord(std::wstring& text, bool& lineBreak) {
    struct Delimiter {
        const wchar_t* code;
        bool isBreak;
    };
    static constexpr std::array<Delimiter, 4> kDelimiters{{{L" ", false}, {L"^N", true}, {L"^n", true}, {L"\n", true}}};
    size_t best = std::wstring::npos;
    size_t chosen = 0;
    for (size_t i = 0; i < kDelimiters.size(); ++i) {
        const size_t at = text.find(kDelimiters[i].code);
        if (at != std::wstring::npos && (best == std::wstring::npos || at < best)) {
            best = at;
            chosen = i;
        }
    }
    lineBreak = false;
    if (best == std::wstring::npos) {
        std::wstring word = std::move(text);
        // A moved-from string may still hold something, and the loops over the text end when it is
        // empty.
        text.clear();
        return word;
    }
    const size_t codeLength = std::wstring_view(kDelimiters[chosen].code).size();
    if (!kDelimiters[chosen].isBreak) {
        std::wstring word = text.substr(0, best + codeLength);
        text.erase(0, best + codeLength);
        return word;
    }
    std::wstring word = text.substr(0, best);
    text.erase(0, best + codeLength);
    lineBreak = true;
    return word;
}

// Returns an empty line when not even the first word fits, with that word back in the text. A
// caller that loops has to stop on an empty result or it would never end.
std::wstring TakeWrappedLine(std::wstring& text, GraphicsFont* font, int32_t size, int32_t attributes, int32_t width) {
    std::wstring line;
    while (!text.empty()) {
        bool lineBreak = false;
        std::wstring word = TakeNextWord(text, lineBreak);
        if (MeasureTextWidth(font, line + word, size, attributes) > width) {
            // The word that did not fit goes back in front together with its break, so the next
            // line starts with it and the break is not lost.
            text = word + (lineBreak ? std::wstring(kLineBreakCode) : std::wstring()) + text;
            return line;
        }
        line += word;
        if (lineBreak) {
            // A blank line comes back as one space, because an empty result means that nothing
            // fitted.
            return line.empty() ? std::wstring(L" ") : line;
        }
    }
    return line;
}

// A marker and the character after it form a code. A doubled marker is skipped as a pair, so its
// second half cannot start a code: "^rHot && ^gcold" gives "^r^g". A marker at the very end is
// ignored.
std::wstring ExtractColorCodes(const std::wstring& text) {
    std::wstring codes;
    for (size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if ((c == L'&' || c == L'^') && i + 1 < text.size()) {
            if (text[i + 1] != c) {
                codes += c;
                codes += text[i + 1];
            }
            ++i;
        }
    }
    return codes;
}

// Drops characters from the end until the rest fits, then turns the last three into dots if at
// least five are left: "Hello world" with room for eight characters becomes "Hello...".
std::wstring FitTextToWidth(const std::wstring& text, GraphicsFont* font, int32_t size, int32_t attributes,
                            int32_t width) {
    if (width < 0) {
        return {};
    }
    std::wstring fitted = text;
    bool dropped = false;
    while (!fitted.empty() && MeasureTextWidth(font, fitted, size, attributes) > width) {
        fitted.pop_back();
        dropped = true;
    }
    if (dropped && fitted.size() >= 5) {
        fitted.replace(fitted.size() - 3, 3, L"...");
    }
    return fitted;
}

// A width of -1 keeps the text as one uncut line, and a height of -1 sets no limit on the number
// of lines. Without a font the list stays empty.
void WrapTextToLines(const std::wstring& text, std::vector<std::wstring>& lines, GraphicsFont* font, int32_t size,
                     int32_t attributes, int32_t width, int32_t height, bool wrap) {
    lines.clear();
    if (font == nullptr) {
        return;
    }
    if (width == -1) {
        lines.push_back(text);
        return;
    }
    if (!wrap) {
        lines.push_back(FitTextToWidth(text, font, size, attributes, width));
        return;
    }
    std::wstring rest = text;
    // Lines are drawn one by one, so the colour codes met so far go in front of the next line to
    // carry its colour over.
    std::wstring carry;
    int32_t taken = size;
    while (!rest.empty()) {
        std::wstring line = TakeWrappedLine(rest, font, size, attributes, width);
        if (line.empty()) {
            break;
        }
        lines.push_back(carry + line);
        carry += ExtractColorCodes(line);
        if (height != -1) {
            // Stops early so that the rest can be cut into a last line: with size 10 and height 30
            // the loop ends after the second line, and what remains becomes the third.
            if (taken >= height - size) {
                break;
            }
            taken += size;
        }
    }
    if (!rest.empty()) {
        lines.push_back(carry + FitTextToWidth(rest, font, size, attributes, width));
    }
}

void WrapTextWithStyle(const std::wstring& text, std::vector<std::wstring>& lines, const std::string& styleName,
                       int32_t width, int32_t height, bool wrap) {
    const FontStyle& style = FontStyleManager::Instance().GetStyle(styleName);
    WrapTextToLines(text, lines, style.font, style.size, style.attributes, width, height, wrap);
}

RolloverLine::RolloverLine(std::string styleName, std::wstring lineText, bool wrapLine, int32_t indent)
    : style(std::move(styleName)), text(std::move(lineText)), leftMargin(indent + kMargin), wrap(wrapLine) {
    // Looked up through the member, because the parameter has been moved from.
    const FontStyle& fontStyle = FontStyleManager::Instance().GetStyle(style);
    height = fontStyle.size;
    width = leftMargin + MeasureTextWidth(fontStyle.font, text, fontStyle.size, fontStyle.attributes) + rightMargin;
}

// --- UISimpleTextBox ---

UISimpleTextBox::UISimpleTextBox(const CanvasColor& background) : background_(background) {}

void UISimpleTextBox::LoadFromRecord(const std::string& recordName) {
    if (recordName.empty()) {
        return;
    }
    LoadFromTable(ObjectManager::Instance().LoadTable(recordName));
}

// An alignment other than "Center" means left or top. The height is not read but set to 54, and
// lines wrapped earlier stay as they are until the next wrap.
void UISimpleTextBox::LoadFromTable(const LoadTable& table) {
    styleName_ = table.GetString("style", "");
    position_ = {static_cast<float>(table.GetInt("textBoxX", 0)), static_cast<float>(table.GetInt("textBoxY", 0))};
    width_ = table.GetInt("textBoxXSize", 0);
    background_ = {table.GetFloat("backgroundColorRed", 0.0f), table.GetFloat("backgroundColorGreen", 0.0f),
                   table.GetFloat("backgroundColorBlue", 0.0f), table.GetFloat("backgroundColorAlpha", 0.0f)};
    centreX_ = std::string_view(table.GetString("textAlignmentX", "")) == "Center";
    centreY_ = std::string_view(table.GetString("textAlignmentY", "")) == "Center";
    height_ = 54;
}

// The alpha passed in is not applied; SetAlpha changes the transparency of the box.
void UISimpleTextBox::Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float /*alpha*/) {
    RenderAt(canvas, scale, BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha, origin.x, origin.y);
}

void UISimpleTextBox::SetPosition(Vec2 point) {
    position_ = point;
}

void UISimpleTextBox::SetPositionAndOffset(Vec2 point, Vec2 offset) {
    position_ = point;
    offset_ = offset;
}

// text_ keeps the wrapped result joined by break codes, not the argument. A later rewrap therefore
// breaks at the same places again and cannot bring back a tail that was cut; that takes another
// call with the full text.
void UISimpleTextBox::SetText(const std::wstring& text) {
    WrapTextWithStyle(text, lines_, styleName_, width_, height_, wordWrap_);
    text_.clear();
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (i > 0) {
            text_ += kLineBreakCode;
        }
        text_ += lines_[i];
    }
}

void UISimpleTextBox::SetRichLines(const std::vector<RolloverLine>& lines) {
    if (&lines != &richLines_) {
        richLines_ = lines;
    }
}

void UISimpleTextBox::SetStyle(const std::string& styleName) {
    styleName_ = styleName;
    if (!text_.empty()) {
        // Passes a copy, because SetText clears and refills text_.
        SetText(std::wstring(text_));
    }
}

int32_t UISimpleTextBox::GetFontSize() const {
    return FontStyleManager::Instance().GetStyle(styleName_).size;
}

void UISimpleTextBox::Rewrap() {
    WrapTextWithStyle(text_, lines_, styleName_, width_, height_, wordWrap_);
}

// Without rewrap the lines keep their old breaks. With it an odd width goes up to the next even
// one, 101 to 102, which the centred drawing can halve exactly.
void UISimpleTextBox::SetWidth(int32_t width, bool rewrap) {
    if (!rewrap) {
        width_ = width;
        return;
    }
    width_ = (width % 2 != 0) ? width + 1 : width;
    Rewrap();
}

void UISimpleTextBox::SetHeight(int32_t height, bool rewrap) {
    if (!rewrap) {
        height_ = height;
        return;
    }
    height_ = (height % 2 != 0) ? height + 1 : height;
    Rewrap();
}

// In layout units and without offset_, unlike BackgroundRect.
Rect UISimpleTextBox::GetBounds() const {
    return {position_.x, position_.y, static_cast<float>(width_), static_cast<float>(height_)};
}

// The first flag serves both directions; without alsoVertical the vertical setting stays as it
// was.
void UISimpleTextBox::SetCentered(bool horizontal, bool alsoVertical) {
    centreX_ = horizontal;
    if (alsoVertical) {
        centreY_ = horizontal;
    }
}

// The text takes its alpha from ownColour_ even when its colour comes from the style, so this
// fades text and background together.
void UISimpleTextBox::SetAlpha(float alpha) {
    ownColour_[3] = alpha;
    background_[3] = alpha;
}

// Without wrapping the answer is 1 even for an empty box. Rich lines are not counted.
int32_t UISimpleTextBox::GetLineCount() const {
    return wordWrap_ ? static_cast<int32_t>(lines_.size()) : 1;
}

int32_t UISimpleTextBox::MeasureString(const std::wstring& text) const {
    const FontStyle& style = FontStyleManager::Instance().GetStyle(styleName_);
    return MeasureTextWidth(style.font, text, style.size, style.attributes);
}

Rect UISimpleTextBox::MeasureText() const {
    if (lines_.empty()) {
        return {position_.x, position_.y, 0.0f, 0.0f};
    }
    const FontStyle& style = FontStyleManager::Instance().GetStyle(styleName_);
    int32_t widest = 0;
    for (const std::wstring& line : lines_) {
        widest = std::max(widest, MeasureTextWidth(style.font, line, style.size, style.attributes));
    }
    return {position_.x, position_.y, static_cast<float>(widest),
            static_cast<float>(lines_.size()) * static_cast<float>(style.size)};
}

// Sizes and the offset follow scale.y; the x position alone follows scale.x. Sizes round up so
// that a fraction is still covered: a width of 75 at scale 0.5 gives 38. A height of -1 takes the
// height of the plain lines instead.
Rect UISimpleTextBox::BackgroundRect(Vec2 scale, float originX, float originY) const {
    const float s = scale.y;
    const float size = static_cast<float>(FontStyleManager::Instance().GetStyle(styleName_).size);
    const float height =
        height_ != -1 ? static_cast<float>(height_) : size * static_cast<float>(wordWrap_ ? lines_.size() : 1);
    return {originX + scale.x * position_.x + s * offset_.x, originY + s * (position_.y + offset_.y),
            std::ceil(static_cast<float>(width_) * s), std::ceil(height * s)};
}

void UISimpleTextBox::RenderAt(GraphicsCanvas& canvas, Vec2 scale, BlendFactor source, BlendFactor destination,
                               float originX, float originY) {
    const float s = scale.y;
    const Rect backdrop = BackgroundRect(scale, originX, originY);
    const float left = backdrop.x;
    const float top = backdrop.y;
    const FontStyle& style = FontStyleManager::Instance().GetStyle(styleName_);
    const auto size = static_cast<float>(style.size);
    const CanvasColor textColour =
        useOwnColour_ ? ownColour_ : CanvasColor{style.colour[0], style.colour[1], style.colour[2], ownColour_[3]};

    canvas.FillRectBlended(backdrop, source, destination, background_);

    // Where the first of n lines starts: the top, or lower by half the room the lines leave when
    // the box centres vertically.
    const auto firstLineTop = [&](size_t n) {
        const float used = size * static_cast<float>(n);
        // With height 54, size 12 and two lines, 30 units are left and the first line starts 15
        // units lower. Text higher than the box starts at the top.
        if (centreY_ && static_cast<float>(height_) > used) {
            return top + (static_cast<float>(height_) - used) * 0.5f * s;
        }
        return top;
    };

    const auto drawLine = [&](const std::wstring& line, float y) {
        // Cut to a whole number: size 12 at scale 1.3 is drawn at 15, while wrapped lines still
        // advance by 15.6.
        const auto drawnSize = static_cast<int32_t>(size * s);
        if (centreX_) {
            const float cx = left + s * static_cast<float>(width_ / 2);
            const float cy = y + s * static_cast<float>(style.size / 2);
            canvas.RenderTextAligned(textColour, line, style.font, drawnSize, 2, 2, style.dropShadow,
                                     {Whole(cx), Whole(cy), 0.0f, 0.0f}, style.shadowDistance, style.attributes,
                                     style.filter);
        } else {
            canvas.RenderTextAligned(textColour, line, style.font, drawnSize, 0, 0, style.dropShadow,
                                     {Whole(left), Whole(y), 0.0f, 0.0f}, style.shadowDistance, style.attributes,
                                     style.filter);
        }
    };

    // While rich lines exist the plain text is not drawn.
    if (!richLines_.empty()) {
        float y = firstLineTop(richLines_.size());
        for (const RolloverLine& line : richLines_) {
            const auto offset = static_cast<float>(line.leftMargin);
            if (centreX_) {
                // In a centred box leftMargin shifts the line to the right of the middle instead
                // of indenting it from the left edge.
                const float cx = left + s * (static_cast<float>(width_ / 2) + offset);
                const float cy = y + s * static_cast<float>(style.size / 2);
                canvas.RenderStyledTextInBox(line.text, line.style, 2, 2, {Whole(cx), Whole(cy), 0.0f, 0.0f}, 1.0f, s);
            } else {
                canvas.RenderStyledTextInBox(line.text, line.style, 0, 0, {Whole(left + s * offset), Whole(y), 0, 0},
                                             1.0f, s);
            }
            // Advances by the line's own height, since its style may differ from the box's.
            y += s * static_cast<float>(line.height);
        }
        return;
    }
    if (wordWrap_) {
        if (lines_.empty()) {
            return;
        }
        float y = firstLineTop(lines_.size());
        for (const std::wstring& line : lines_) {
            drawLine(line, y);
            y += s * size;
        }
        return;
    }
    if (text_.empty()) {
        return;
    }
    drawLine(text_, firstLineTop(1));
}

} // namespace GAME
