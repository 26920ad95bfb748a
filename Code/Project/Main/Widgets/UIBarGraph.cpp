/*
 * Draws bars as an empty texture over the whole bar with a full texture squeezed into the filled
 * share on top. LoadBar reads the record, sizes the bar by its full texture and then places it;
 * each Render turns the stored layout rectangle into a screen rectangle and cuts the fill from it.
 * The progress bar instead splits a fixed width into two whole-number parts and lays two flexible
 * bitmaps side by side before drawing.
 */
#include "Main/Widgets/UIBarGraph.h"

#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Main/Widgets/UIButton.h"

#include <algorithm>
#include <cmath>

namespace GAME {

namespace {

constexpr CanvasColor kOpaque{1.0f, 1.0f, 1.0f, 1.0f};

// The source rectangle covers the texture at any fill level, so a partly filled bar shows the
// whole picture squashed, not a cropped part of it.
Rect WholeTexture(const TextureRef& texture) {
    return {0.0f, 0.0f, static_cast<float>(texture.GetWidth()), static_cast<float>(texture.GetHeight())};
}

} // namespace

void UIBarGraph::LoadBar(const std::string& recordName) {
    if (recordName.empty()) {
        return;
    }
    const LoadTable& table = ObjectManager::Instance().LoadTable(recordName);
    const std::string emptyName = table.GetString("bitmapEmptyName", "");
    const std::string fullName = table.GetString("bitmapFullName", "");
    const Vec2 point{static_cast<float>(table.GetInt("bitmapPositionX", 0)),
                     static_cast<float>(table.GetInt("bitmapPositionY", 0))};
    // Alignment and anchor have to be set before SetPosition, which places the bar by them.
    alignment_ = UIButton::ParseAlignment(table.GetString("bitmapAlignX", ""), table.GetString("bitmapAlignY", ""));
    anchor_ = UIButton::ParseAnchor(table.GetString("bitmapAnchorX", ""), table.GetString("bitmapAnchorY", ""));
    preserveRatio_ = table.GetBool("preserveRatio", false);
    // Comes before SetPosition, because the placement also depends on the size that the full
    // texture gives the bar.
    SetTextures(emptyName, fullName);
    SetPosition(point);
}

void UIBarGraph::SetTextures(const std::string& emptyName, const std::string& fullName) {
    full_.Reset();
    // The size falls to zero first, so a bar without a full texture has no area, even if it has an
    // empty one.
    rect_.width = 0.0f;
    rect_.height = 0.0f;
    empty_.Reset();
    if (!fullName.empty()) {
        full_ = TextureRef::Load(fullName);
        rect_.width = static_cast<float>(full_.GetWidth());
        rect_.height = static_cast<float>(full_.GetHeight());
    }
    if (!emptyName.empty()) {
        empty_ = TextureRef::Load(emptyName);
    }
}

void UIBarGraph::SetPosition(Vec2 point) {
    // The point is relative to the anchor, while rect_ keeps the resulting corner. A later change
    // of size does not move that corner until SetPosition is called again.
    const Vec2 corner = PlaceInLayout(point, anchor_, alignment_, {rect_.width, rect_.height},
                                      ReferenceWidth(preserveRatio_, CurrentScreenScale()));
    rect_.x = corner.x;
    rect_.y = corner.y;
}

void UIBarGraph::SetValue(float fraction) {
    value_ = std::min(std::max(fraction, 0.0f), 1.0f);
}

Rect UIBarGraph::ScreenRect(Vec2 origin, Vec2 scale) const {
    // Both scales multiply position and size, but the origin is added unscaled. With x 10, a bar
    // scale of 2, a caller's scale of 1.5 and an origin of 100, the bar starts at 130.
    const float sx = scale_.x * scale.x;
    const float sy = scale_.y * scale.y;
    return {rect_.x * sx + origin.x, rect_.y * sy + origin.y, rect_.width * sx, rect_.height * sy};
}

bool UIBarGraph::HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                                    Vec2 scale) {
    if (!RectContainsPoint(ScreenRect(origin, scale), {event.x, event.y})) {
        return false;
    }
    // The out pointer is optional; the event is consumed with or without it.
    if (hitWidget != nullptr) {
        *hitWidget = this;
    }
    return true;
}

void UIBarGraph::DrawEmpty(GraphicsCanvas& canvas, const Rect& screen) const {
    if (empty_) {
        canvas.DrawTexture(screen, WholeTexture(empty_), empty_.Get(), kOpaque, false);
    }
}

void UIBarGraph::DrawFull(GraphicsCanvas& canvas, const Rect& fill) const {
    if (full_) {
        canvas.DrawTexture(fill, WholeTexture(full_), full_.Get(), kOpaque, false);
    }
}

void UIBarGraphHorizontal::Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float /*alpha*/) {
    const Rect r = ScreenRect(origin, scale);
    DrawEmpty(canvas, r);
    // A fill without width is not drawn. A bar 200 wide with a value of 0.25 gets a fill of 50.
    if (value_ * r.width > 0.0f) {
        DrawFull(canvas, {r.x, r.y, value_ * r.width, r.height});
    }
}

void UIBarGraphHorizontal::RenderBlended(GraphicsCanvas& canvas, Vec2 origin, BlendFactor source,
                                         BlendFactor destination, const CanvasColor& colour, Vec2 scale) {
    const Rect r = ScreenRect(origin, scale);
    // The empty part is drawn in the ordinary way; blend factors and colour apply to the fill
    // alone.
    DrawEmpty(canvas, r);
    if (full_ && value_ * r.width > 0.0f) {
        canvas.DrawTexturedRect({r.x, r.y, value_ * r.width, r.height}, WholeTexture(full_), full_.GetCurrentFrame(),
                                source, destination, colour, false, 0);
    }
}

void UIBarGraphHorizontalReverse::Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float /*alpha*/) {
    const Rect r = ScreenRect(origin, scale);
    DrawEmpty(canvas, r);
    if (value_ * r.width > 0.0f) {
        // The start moves right by the unfilled share, so the right edge stays put: 200 wide at
        // 0.25 starts 150 in and is 50 wide.
        DrawFull(canvas, {r.x + (1.0f - value_) * r.width, r.y, value_ * r.width, r.height});
    }
}

void UIBarGraphVertical::Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float /*alpha*/) {
    const Rect r = ScreenRect(origin, scale);
    DrawEmpty(canvas, r);
    // Height and top are cut to whole numbers before the fill is taken from them, which keeps its
    // lower edge at the same place for every value. A top of 10.7 and a height of 40.6 become 10
    // and 40; at 0.25 the fill runs from 40 to 50.
    const float h = std::trunc(r.height);
    const float y = std::trunc(r.y);
    if (r.width > 0.0f) {
        DrawFull(canvas, {r.x, y + h - h * value_, r.width, h * value_});
    }
}

// --- UIProgressBar ---

UIProgressBar::UIProgressBar(int32_t totalWidth, const char* filledTexture, const char* remainingTexture)
    : totalWidth_(totalWidth), filled_(filledTexture), remaining_(remainingTexture) {}

void UIProgressBar::SetProgress(float fraction) {
    // The filled part is cut to a whole number and the rest is taken by subtraction, so the two
    // add up to the total: 101 at 0.5 gives 50 and 51.
    filledWidth_ = static_cast<int32_t>(static_cast<float>(totalWidth_) * fraction);
    remainingWidth_ = totalWidth_ - filledWidth_;
}

int32_t UIProgressBar::GetHeight() const {
    return static_cast<int32_t>(filled_.GetRect().height);
}

// Puts the remaining part where the filled part ends. It runs before each drawing, so changes of
// position or progress need no further call.
void UIProgressBar::Lay() {
    filled_.SetFlexPosition(position_.x, position_.y);
    filled_.SetFlexWidth(filledWidth_);
    remaining_.SetFlexPosition(position_.x + static_cast<float>(filledWidth_), position_.y);
    remaining_.SetFlexWidth(remainingWidth_);
}

void UIProgressBar::Render(GraphicsCanvas& canvas, Vec2 scale, Vec2 origin) {
    Lay();
    // A part of width 0 must be skipped, because a flexible bitmap takes 0 to mean its texture's
    // own width. Until SetProgress is called both widths are 0 and nothing is drawn. Scale and
    // origin also change places here: the bitmaps expect the origin first.
    if (remainingWidth_ > 0) {
        remaining_.Render(canvas, origin, scale, 1.0f);
    }
    if (filledWidth_ > 0) {
        filled_.Render(canvas, origin, scale, 1.0f);
    }
}

void UIProgressBar::RenderBlended(GraphicsCanvas& canvas, BlendFactor source, BlendFactor destination,
                                  const CanvasColor& colour, Vec2 scale, Vec2 origin) {
    Lay();
    if (remainingWidth_ > 0) {
        remaining_.RenderBlended(canvas, origin, source, destination, colour, scale);
    }
    if (filledWidth_ > 0) {
        filled_.RenderBlended(canvas, origin, source, destination, colour, scale);
    }
}

} // namespace GAME
