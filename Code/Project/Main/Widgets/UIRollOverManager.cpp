/*
 * Turns a widget's account of itself into boxes on the screen. SetRolloverWidget asks the widget
 * for its content, picks the style for items, lays out the main box and, while the comparison
 * option is on, builds a box for each compared widget that has lines. Update then adds time to the
 * boxes, and each Render places the row afresh and lets every box draw itself once its delays have
 * passed. Boxes keep only the record name of their style and fetch the style from the manager's
 * cache, so boxes of one style share one frame object.
 */
#include "Main/Widgets/UIRollOverManager.h"

#include "Engine/Core/TheEngine.h"
#include "Engine/Graphics/FontStyle.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Options/GameOptions.h"
#include "Engine/Records/LoadTable.h"

#include <algorithm>
#include <cmath>

namespace GAME {

namespace {

/// Colour and depth formats of a box's off-screen target: 8-bit RGBA and 16-bit depth.
constexpr int32_t kTargetColourFormat = 2;
constexpr int32_t kTargetDepthFormat = 7;
constexpr uint32_t kFlipVertically = 0x1;

/// The size of a frame piece's texture; 0 for a piece the record names no texture for.
Vec2 TextureSize(const UIBitmap& piece) {
    GraphicsTexture* texture = piece.GetTexture();
    if (texture == nullptr) {
        return {0.0f, 0.0f};
    }
    return {static_cast<float>(texture->GetWidth()), static_cast<float>(texture->GetHeight())};
}

/// A boolean option of the options store.
bool OptionOn(int index) {
    return TheEngine().GetOptions().GetBool(index);
}

} // namespace

// --- RolloverStyle ---

void RolloverStyle::Load(const std::string& recordName) {
    const LoadTable& table = ObjectManager::Instance().LoadTable(recordName);
    // Held in the order red, green, blue, alpha; Render reads index 3 to tell whether the box is
    // opaque.
    background = {table.GetFloat("backgroundColorRed", 0.0f), table.GetFloat("backgroundColorGreen", 0.0f),
                  table.GetFloat("backgroundColorBlue", 0.0f), table.GetFloat("backgroundColorAlpha", 0.0f)};
    minCharsBeforeWrapping = table.GetInt("minCharsBeforeWrapping", 0);
    optional = table.GetBool("optional", false);
    delayMs = table.GetInt("delay", 0);
    borderCorrection = {
        table.GetFloat("borderCorrectionOffsetX", 0.0f), table.GetFloat("borderCorrectionOffsetY", 0.0f),
        table.GetFloat("borderCorrectionOffsetXSize", 0.0f), table.GetFloat("borderCorrectionOffsetYSize", 0.0f)};
    frame.LoadFromRecord(recordName);
}

// --- UIRolloverInfoBox ---

UIRolloverInfoBox::UIRolloverInfoBox(UIRollOverManager* owner) : owner_(owner), textBox_({0.0f, 0.0f, 0.0f, 0.78f}) {
    textBox_.SetWordWrap(true);
}

// Null for a box without an owner or with an empty style name; callers then treat the box as bare
// text without a frame.
RolloverStyle* UIRolloverInfoBox::Style() const {
    if (owner_ == nullptr || content_.style.empty()) {
        return nullptr;
    }
    return owner_->GetStyle(content_.style);
}

// Works on the box's own copy, so re-wrapping leaves the caller's lines as they were. Time
// restarts only when the content asks for it, which lets the same widget refresh its text without
// the box vanishing for another delay.
void UIRolloverInfoBox::SetContent(const RolloverContent& content) {
    content_ = content;
    if (content_.restart) {
        elapsedMs_ = 0;
    }
    RolloverStyle* style = Style();
    textBox_.SetWordWrap(true);

    std::vector<RolloverLine>& lines = content_.lines;
    int32_t width = 0;
    if (content_.widthMode == RolloverWidthMode::kWidestLine) {
        for (const RolloverLine& line : lines) {
            width = std::max(width, line.width);
        }
    } else {
        // The wrap width starts from the sample, if any, and is raised by lines that may not wrap:
        // a sample 180 wide beside a fixed heading 220 wide gives 220.
        int32_t wrapWidth = 0;
        if (content_.widthMode == RolloverWidthMode::kSampleLine) {
            wrapWidth = RolloverLine(content_.sampleStyle, content_.sampleText, false, 0).width;
        }
        int32_t widest = 0;
        // Fixed lines must all be measured before any line is wrapped, since a wide one further
        // down also widens the room for those above it.
        for (const RolloverLine& line : lines) {
            if (!line.wrap) {
                wrapWidth = std::max(wrapWidth, line.width);
                widest = std::max(widest, line.width);
            }
        }
        std::vector<RolloverLine> laidOut;
        laidOut.reserve(lines.size());
        for (RolloverLine& line : lines) {
            if (line.wrap && line.width > wrapWidth) {
                const FontStyle& font = FontStyleManager::Instance().GetStyle(line.style);
                std::vector<std::wstring> pieces;
                // The margins come off the room for the glyphs: with a wrap width of 220 and
                // margins of 10 on both sides, the text is broken at 200.
                WrapTextToLines(line.text, pieces, font.font, font.size, font.attributes,
                                wrapWidth - line.leftMargin - line.rightMargin, -1, true);
                if (!pieces.empty()) {
                    for (std::wstring& piece : pieces) {
                        laidOut.emplace_back(line.style, std::move(piece), false, 0);
                        widest = std::max(widest, laidOut.back().width);
                    }
                    // The pieces stand in for the line; had wrapping given none, the code below
                    // would keep the original line instead.
                    continue;
                }
            }
            if (line.wrap) {
                widest = std::max(widest, line.width);
            }
            laidOut.push_back(std::move(line));
        }
        lines = std::move(laidOut);
        // The box shrinks to the widest line it really holds: a wrap width of 300 whose pieces
        // came out 280 and 120 wide gives 280. The wrap width serves only when no line has any
        // width.
        width = widest > 0 ? widest : wrapWidth;
    }
    int32_t height = 0;
    for (const RolloverLine& line : lines) {
        height += line.height;
    }
    content_.width = static_cast<float>(width);
    content_.height = static_cast<float>(height);

    textBox_.SetWidth(width, true);
    textBox_.SetHeight(height, true);
    // The text starts past the upper-left corner piece, cut to whole units, or at the origin when
    // there is no style.
    Vec2 position{0.0f, 0.0f};
    if (style != nullptr) {
        const Vec2 corner = TextureSize(style->frame.GetUpperLeftBitmap());
        position = {std::trunc(corner.x), std::trunc(corner.y)};
    }
    textBox_.SetPosition(position);
    textBox_.SetRichLines(lines);
    if (style != nullptr) {
        textBox_.SetBackgroundColor(style->background);
    }
}

// Adds the thickness of the edge textures to the text size. The manager places and spaces the
// boxes by this result, so it has to be scaled before it is compared with pixels.
Vec2 UIRolloverInfoBox::GetSize() const {
    Vec2 size{content_.width, content_.height};
    if (RolloverStyle* style = Style()) {
        UIStretchyBitmapBorders& frame = style->frame;
        size.x += TextureSize(frame.GetLeftEdge()).x + TextureSize(frame.GetRightEdge()).x;
        size.y += TextureSize(frame.GetTopEdge()).y + TextureSize(frame.GetBottomEdge()).y;
    }
    return size;
}

void UIRolloverInfoBox::Render(GraphicsCanvas& canvas, Vec2 position, Vec2 scale) {
    if (elapsedMs_ < content_.delayMs) {
        return;
    }
    // The box is drawn into its target at the uniform scale (sy, sy), so the target is sized the
    // same way; without a frame it is as large as the laid-out lines.
    const float s = scale.y;
    Rect extent{0.0f, 0.0f, content_.width * s, content_.height * s};
    RolloverStyle* style = Style();
    if (style != nullptr) {
        // Both delays must have passed, so the longer one decides: 200 in the content and 500 in
        // the style show the box from 500 ms on.
        if (elapsedMs_ < style->delayMs) {
            return;
        }
        if (style->optional && !OptionOn(OptionBool::kExtraRollovers)) {
            return;
        }
        const Rect& correction = style->borderCorrection;
        // The frame belongs to the cached style and may last have been sized for another box, so
        // it is set here on every draw, before its outer rectangle is read.
        style->frame.SetRect(
            {correction.x, correction.y, content_.width + correction.width, content_.height + correction.height});
        const Rect outer = style->frame.GetOuterRect();
        extent = {outer.x * s, outer.y * s, outer.width * s, outer.height * s};
        textBox_.SetBackgroundColor(style->background);
    }
    const auto w = static_cast<int32_t>(extent.width);
    const auto h = static_cast<int32_t>(extent.height);
    // The casts drop fractions, so a side shorter than one pixel becomes 0 and the box is skipped
    // before a surface is asked for.
    if (w <= 0 || h <= 0) {
        return;
    }
    RenderSurface* target = canvas.AcquireTempSurface(w, h, kTargetColourFormat, kTargetDepthFormat);
    if (target == nullptr || target->GetColorTexture() == nullptr) {
        return;
    }
    // The returns above all come before the canvas is first changed; from here on the code must
    // run through to the lines that restore it.
    RenderSurface* previousTarget = canvas.GetRenderTarget();
    const Vec2 previousOrigin = canvas.GetOrigin();
    canvas.SetRenderTarget(target);
    const IntRect viewport = canvas.GetViewport();
    canvas.SetViewport({0, 0, w, h});
    canvas.SetOrigin(0.0f, 0.0f);
    // Starting from full transparency keeps whatever the box does not cover see-through when the
    // target is blended onto the screen.
    canvas.SetClearColor({0.0f, 0.0f, 0.0f, 0.0f});
    canvas.Clear(0x1 | 0x20);
    if (style != nullptr) {
        // One and Zero overwrite the target, alpha included, so the frame's transparency takes
        // effect only once, in the final blend onto the screen. The text box follows because it
        // lies over the frame.
        style->frame.RenderBlended(canvas, {0.0f, 0.0f}, BlendFactor::One, BlendFactor::Zero, {1.0f, 1.0f, 1.0f, 1.0f},
                                   {s, s});
    }
    textBox_.RenderAt(canvas, {s, s}, BlendFactor::One, BlendFactor::Zero, 0.0f, 0.0f);
    // The lines are blended onto the box, which lowers the target's alpha wherever a glyph's edge or
    // shadow covers it only in part; on an opaque box the screen would show through the text. The
    // box's own alpha is written back over the lines, leaving their colours as they were drawn.
    if (style != nullptr && style->background[3] >= 1.0f) {
        // Colour writes are off for this single fill and must come back on, or the draws after it
        // would leave no colour.
        if (RenderDevice* device = canvas.GetDevice()) {
            device->SetColorWriteEnable(0);
            canvas.FillRectBlended(textBox_.BackgroundRect({s, s}, 0.0f, 0.0f), BlendFactor::One, BlendFactor::Zero,
                                   {0.0f, 0.0f, 0.0f, 1.0f});
            device->SetColorWriteEnable(1);
        }
    }
    canvas.SetViewport(viewport);
    canvas.SetRenderTarget(previousTarget);
    canvas.SetOrigin(previousOrigin.x, previousOrigin.y);
    // A target's rows run from the bottom up, so it is drawn flipped to stand upright.
    canvas.DrawTexturedRect({position.x, position.y, extent.width, extent.height},
                            {0.0f, 0.0f, extent.width, extent.height}, target->GetColorTexture(), BlendFactor::SrcAlpha,
                            BlendFactor::InvSrcAlpha, {1.0f, 1.0f, 1.0f, 1.0f}, false, kFlipVertically);
}

// --- UIRollOverManager ---

UIRollOverManager::UIRollOverManager() : mainBox_(this) {}

UIRollOverManager::~UIRollOverManager() = default;

// The map holds pointers to the styles, so a returned address stays the same while further styles
// are loaded.
RolloverStyle* UIRollOverManager::GetStyle(const std::string& recordName) {
    auto found = styles_.find(recordName);
    if (found == styles_.end()) {
        auto style = std::make_unique<RolloverStyle>();
        style->Load(recordName);
        found = styles_.emplace(recordName, std::move(style)).first;
    }
    return found->second.get();
}

void UIRollOverManager::SetRolloverWidget(UIWidget* widget) {
    // Compared before current_ is overwritten; describing the same widget again lets the elapsed
    // time run on.
    const bool restart = widget != current_;
    current_ = widget;
    compared_.clear();
    // Render and Update test current_ first, so clearing it is enough to stop both.
    if (widget == nullptr) {
        return;
    }
    RolloverContent content;
    content.restart = restart;
    widget->GetRolloverText(content);
    if (content.lines.empty()) {
        shown_ = false;
        return;
    }
    // Replaces whatever style the widget chose. An item with compared widgets takes the inventory
    // style even when equipped, which sets it apart from the compared boxes in the equipped style.
    if (content.item) {
        if (!content.comparedWidgets.empty()) {
            content.style = kInventoryItemsRolloverStyle;
        } else {
            content.style = content.equipped ? kEquippedItemsRolloverStyle : kInventoryItemsRolloverStyle;
        }
    }
    mainBox_.SetContent(content);
    if (OptionOn(OptionBool::kItemComparison) && !content.comparedWidgets.empty()) {
        BuildComparedBoxes(content);
    }
    shown_ = true;
}

// Widgets that return no lines get no box, so compared_ can be shorter than the widget list. Its
// order is the order in which Render steps away from the main box.
void UIRollOverManager::BuildComparedBoxes(const RolloverContent& main) {
    const size_t count = main.comparedWidgets.size();
    std::vector<std::unique_ptr<UIRolloverInfoBox>> boxes(count);
    for (size_t visit = 0; visit < count; ++visit) {
        // Leftwards placement visits the widgets from the last, so that the boxes still stand in
        // the widgets' order from left to right.
        const size_t k = main.placement != RolloverPlacement::kLeft ? visit : count - 1 - visit;
        RolloverContent content;
        content.banner = true;
        main.comparedWidgets[k]->GetRolloverText(content);
        if (content.lines.empty()) {
            continue;
        }
        // Set after the widget has filled the content, so the main box's placement and the
        // equipped style win over the widget's own choice.
        content.placement = main.placement;
        content.style = kEquippedItemsRolloverStyle;
        auto box = std::make_unique<UIRolloverInfoBox>(this);
        box->SetContent(content);
        compared_.push_back(std::move(box));
    }
}

void UIRollOverManager::Update(uint32_t elapsedMs) {
    if (current_ == nullptr || !shown_) {
        return;
    }
    const auto ms = static_cast<int32_t>(elapsedMs);
    mainBox_.AddElapsedTime(ms);
    for (auto& box : compared_) {
        box->AddElapsedTime(ms);
    }
}

// Returns the corner of the main box but reserves room for the whole row. The anchor's x and y are
// already pixels; its size and the boxes are multiplied by scale.y alone, matching the uniform
// scale they are drawn at.
Vec2 UIRollOverManager::PlaceMainBox(Vec2 scale, Vec2 screen) const {
    const float s = scale.y;
    const RolloverContent& content = mainBox_.GetContent();
    const Rect a{content.anchor.x, content.anchor.y, content.anchor.width * s, content.anchor.height * s};
    const Vec2 main = mainBox_.GetSize();
    const float w0 = main.x * s;
    const float h0 = main.y * s;
    float wSum = w0;
    float hSum = h0;
    float hMax = h0;
    for (const auto& box : compared_) {
        const Vec2 size = box->GetSize();
        wSum += size.x * s;
        hSum += size.y * s;
        hMax = std::max(hMax, size.y * s);
    }
    // Moves a centre so that a span of wSum stays on the screen: with 200 pixels to fit, a centre
    // at 50 becomes 100. For a span wider than the screen the second test wins and the right edge
    // is kept.
    const auto centreWithin = [&](float c) {
        if (c - wSum / 2.0f < 0.0f) {
            c = wSum / 2.0f;
        }
        if (c + wSum / 2.0f > screen.x) {
            c = screen.x - wSum / 2.0f;
        }
        return c;
    };
    // Keeps the tallest box on the screen: on a height of 768 with hMax 300, 600 becomes 468. The
    // top limit of 1 is tested first and returns at once.
    const auto clampY = [&](float y) {
        if (y < 1.0f) {
            return 1.0f;
        }
        if (y + hMax > screen.y) {
            return screen.y - hMax;
        }
        return y;
    };
    Vec2 p{0.0f, 0.0f};
    switch (content.placement) {
    case RolloverPlacement::kLeft:
        // With a main box of 200, a compared box of 150 and the anchor at 500, the main box goes
        // to 300 and Render puts the other at 150. Without that room the row starts at 0 and is
        // raised by the tallest height.
        if (a.x - wSum >= 0.0f) {
            p = {a.x - w0, a.y};
        } else {
            p = {wSum - w0, a.y - hMax};
        }
        p.y = clampY(p.y);
        break;
    case RolloverPlacement::kRight:
        // The mirror case: a row that would pass the right edge is pushed back to end there, and
        // raised by the tallest height.
        if (a.x + a.width + wSum > screen.x) {
            p = {screen.x - wSum, a.y - hMax};
        } else {
            p = {a.x + a.width, a.y};
        }
        p.y = clampY(p.y);
        break;
    case RolloverPlacement::kAbove:
        if (a.y - h0 >= 1.0f) {
            p.y = a.y - h0;
            p.x = centreWithin(a.x + a.width / 2.0f) - w0 / 2.0f;
        } else {
            // Too little room above: the row stands at the top of the screen beside the anchor, on
            // the left if it fits there, otherwise on the right.
            p.y = 1.0f;
            p.x = a.x - wSum >= 0.0f ? a.x - wSum : a.x + a.width;
        }
        break;
    default:
        p.y = a.y + a.height;
        p.x = centreWithin(a.x + a.width / 2.0f) - w0 / 2.0f;
        if (p.y + hSum > screen.y) {
            p.y = screen.y - hSum;
        }
        break;
    }
    return p;
}

void UIRollOverManager::Render(GraphicsCanvas& canvas, Vec2 /*origin*/, Vec2 scale, float /*alpha*/) {
    if (current_ == nullptr || !shown_) {
        return;
    }
    const Vec2 screen = CurrentScreenSize();
    const Vec2 p = PlaceMainBox(scale, screen);
    mainBox_.Render(canvas, p, scale);
    const bool leftwards = mainBox_.GetContent().placement == RolloverPlacement::kLeft;
    float x = p.x;
    const UIRolloverInfoBox* previous = &mainBox_;
    for (auto& box : compared_) {
        // Compared boxes are rebuilt with a time of 0 on each SetRolloverWidget, while the main
        // box may keep its time; copying it makes them appear together after a refresh.
        box->SetElapsedTime(mainBox_.GetElapsedTime());
        // A corner is a left edge, so going left subtracts the width of the box about to be drawn,
        // and going right adds that of the one before it.
        if (leftwards) {
            x -= box->GetSize().x * scale.y;
        } else {
            x += previous->GetSize().x * scale.y;
        }
        box->Render(canvas, {x, p.y}, scale);
        previous = box.get();
    }
}

// --- UIRollOverRenderFunction ---

void UIRollOverRenderFunction::SetFontStyle(const std::string& styleName) {
    if (styleName.empty()) {
        return;
    }
    // The style is kept by address, the colour as a copy.
    fontStyle_ = &FontStyleManager::Instance().GetStyle(styleName);
    colour_ = fontStyle_->colour;
}

} // namespace GAME
