/*
 * Fits frames and bars to a size known only at run time and draws them. Artwork is loaded first,
 * because each layout reads widths and heights back from the pieces. The widget background and the
 * stretchy border keep their fitted rectangles, so a new size shows only after another Update or
 * SetRect. The menu frame keeps just its textures and works out its layout at each draw, from a
 * rectangle already in pixels.
 */
#include "Main/Widgets/UIFrames.h"

#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"

#include <algorithm>
#include <cmath>

namespace GAME {

namespace {

const LoadTable& LoadRecord(const std::string& recordName) {
    return ObjectManager::Instance().LoadTable(recordName);
}

} // namespace

// --- UIWidgetBackground ---

void UIWidgetBackground::LoadFromRecord(const std::string& recordName) {
    // One index serves both lists, so the keys must follow the order of Piece: "LeftBitmap" at 4
    // fills kLeft and "TopBitmap" at 6 fills kTop.
    static constexpr std::array<const char*, kPieceCount> kKeys{"ULBitmap",  "URBitmap",     "BLBitmap",
                                                                "BRBitmap",  "LeftBitmap",   "RightBitmap",
                                                                "TopBitmap", "BottomBitmap", "FillerBitmap"};
    const LoadTable& table = LoadRecord(recordName);
    for (size_t i = 0; i < kPieceCount; ++i) {
        pieces_[i].SetBitmap(table.GetString(kKeys[i], ""));
    }
    padding_ = table.GetInt("Padding", 0);
}

void UIWidgetBackground::Update(uint32_t /*elapsedMs*/) {
    if (target_ == nullptr) {
        return;
    }
    // Only the corner sizes and the edge thicknesses survive from here; positions and edge lengths
    // are overwritten below. The bottom edge therefore needs just its height.
    for (size_t i = kUpperLeft; i <= kTop; ++i) {
        pieceRects_[i] = pieces_[i].GetRect();
    }
    pieceRects_[kBottom].height = pieces_[kBottom].GetRect().height;

    const Rect target = target_->GetRect();
    const auto p = static_cast<float>(padding_);
    const float cw = pieceRects_[kUpperLeft].width;
    const float ch = pieceRects_[kUpperLeft].height;
    const float urw = pieceRects_[kUpperRight].width;
    const float llh = pieceRects_[kLowerLeft].height;
    // The frame's outer edge is the target grown by the padding, with the corners inside it. For a
    // target 100 wide at x 50, padding 10 and corners 16 wide, x0 is 40, e is 20 + 100 - 32 = 88
    // and xr is 144, so the right corner ends at 160, padding included.
    const float e = 2.0f * p + target.width - cw - urw;
    const float g = 2.0f * p + target.height - ch - llh;
    const float x0 = target.x - p;
    const float y0 = target.y - p;
    const float xr = x0 + cw + e;
    const float yb = y0 + ch + g;

    auto place = [this](Piece piece, float x, float y) {
        pieceRects_[piece].x = x;
        pieceRects_[piece].y = y;
    };
    place(kUpperLeft, x0, y0);
    place(kUpperRight, xr, y0);
    place(kLowerLeft, x0, yb);
    place(kLowerRight, xr, yb);
    place(kTop, x0 + cw, y0);
    pieceRects_[kTop].width = e;
    place(kBottom, x0 + cw, yb);
    pieceRects_[kBottom].width = e;
    place(kLeft, x0, y0 + ch);
    pieceRects_[kLeft].height = g;
    place(kRight, xr, y0 + ch);
    pieceRects_[kRight].height = g;
    pieceRects_[kFiller] = {x0 + cw, y0 + ch, e, g};
}

// Draws the rectangles left by the last Update, so one must have run with a target set. The alpha
// is ignored: pieces are drawn opaque.
void UIWidgetBackground::Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float /*alpha*/) {
    static constexpr std::array<Piece, kPieceCount> kOrder{kUpperLeft, kUpperRight, kLowerLeft, kLowerRight, kTop,
                                                           kBottom,    kLeft,       kRight,     kFiller};
    for (Piece piece : kOrder) {
        UIBitmap& bitmap = pieces_[piece];
        if (!bitmap.HasTexture()) {
            continue;
        }
        const Rect own = bitmap.GetRect();
        canvas.DrawTexture(ScreenRect(pieceRects_[piece], origin, {0.0f, 0.0f}, scale),
                           {0.0f, 0.0f, own.width, own.height}, bitmap.GetTexture(), {1.0f, 1.0f, 1.0f, 1.0f}, false);
    }
}

// --- UIStretchyBitmapBorders ---

void UIStretchyBitmapBorders::SetTextures(const std::string& upperLeft, const std::string& lowerLeft,
                                          const std::string& upperRight, const std::string& lowerRight,
                                          const std::string& top, const std::string& bottom, const std::string& left,
                                          const std::string& right) {
    upperLeft_.SetBitmap(upperLeft);
    lowerLeft_.SetBitmap(lowerLeft);
    upperRight_.SetBitmap(upperRight);
    lowerRight_.SetBitmap(lowerRight);
    top_.SetBitmap(top);
    bottom_.SetBitmap(bottom);
    left_.SetBitmap(left);
    right_.SetBitmap(right);
}

void UIStretchyBitmapBorders::LoadFromRecord(const std::string& recordName) {
    if (recordName.empty()) {
        return;
    }
    LoadFromTable(LoadRecord(recordName));
}

void UIStretchyBitmapBorders::LoadFromTable(const LoadTable& table) {
    // The arguments are all strings, so a swapped pair still compiles: lower left comes before
    // upper right, and top and bottom before left and right.
    SetTextures(table.GetString("upperLeftTexture", ""), table.GetString("lowerLeftTexture", ""),
                table.GetString("upperRightTexture", ""), table.GetString("lowerRightTexture", ""),
                table.GetString("topTexture", ""), table.GetString("bottomTexture", ""),
                table.GetString("leftTexture", ""), table.GetString("rightTexture", ""));
}

std::array<UIBitmap*, 8> UIStretchyBitmapBorders::Pieces() {
    return {&upperLeft_, &lowerLeft_, &upperRight_, &lowerRight_, &top_, &bottom_, &left_, &right_};
}

std::array<const UIBitmap*, 8> UIStretchyBitmapBorders::Pieces() const {
    return {&upperLeft_, &lowerLeft_, &upperRight_, &lowerRight_, &top_, &bottom_, &left_, &right_};
}

bool UIStretchyBitmapBorders::HasAnyTexture() const {
    const auto pieces = Pieces();
    return std::any_of(pieces.begin(), pieces.end(), [](const UIBitmap* piece) { return piece->HasTexture(); });
}

// Offsets come from the upper left corner's size, so set the textures before fitting and fit again
// after changing them. The pieces go outside r: with r at (100, 50) and an 8 by 8 corner, the
// upper left piece lands at (92, 42).
void UIStretchyBitmapBorders::SetRect(const Rect& r) {
    inner_ = r;
    const Rect corner = upperLeft_.GetRect();
    const float cw = corner.width;
    const float ch = corner.height;
    upperLeft_.SetPosition({r.x - cw, r.y - ch}, false);
    lowerLeft_.SetPosition({r.x - cw, r.y + r.height}, false);
    upperRight_.SetPosition({r.x + r.width, r.y - ch}, false);
    lowerRight_.SetPosition({r.x + r.width, r.y + r.height}, false);
    // Edges take whole lengths with the fraction cut off: an inner width of 100.7 gives edges of
    // 100, while the right corners still start at r.x + 100.7.
    const auto width = static_cast<int32_t>(std::trunc(r.width));
    const auto height = static_cast<int32_t>(std::trunc(r.height));
    top_.SetFlexPosition(r.x, r.y - ch);
    top_.SetFlexWidth(width);
    bottom_.SetFlexPosition(r.x, r.y + r.height);
    bottom_.SetFlexWidth(width);
    left_.SetFlexPosition(r.x - cw, r.y);
    left_.SetFlexHeight(height);
    right_.SetFlexPosition(r.x + r.width, r.y);
    right_.SetFlexHeight(height);
}

Rect UIStretchyBitmapBorders::GetOuterRect() const {
    const Rect corner = upperLeft_.GetRect();
    return {inner_.x - corner.width, inner_.y - corner.height,
            corner.width + inner_.width + upperRight_.GetRect().width,
            corner.height + inner_.height + lowerLeft_.GetRect().height};
}

void UIStretchyBitmapBorders::Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float /*alpha*/) {
    const Rect corner = upperLeft_.GetRect();
    // Cancels the negative position that SetRect gives the upper left piece. With an inner
    // rectangle at (0, 0), a corner 8 wide, scale 2 and origin 100, drawing starts from 116 and
    // that piece lands at 116 - 16 = 100.
    const Vec2 at{origin.x + corner.width * scale.x, origin.y + corner.height * scale.y};
    for (UIBitmap* piece : Pieces()) {
        piece->Render(canvas, at, scale, 1.0f);
    }
}

void UIStretchyBitmapBorders::RenderBlended(GraphicsCanvas& canvas, Vec2 origin, BlendFactor source,
                                            BlendFactor destination, const CanvasColor& colour, Vec2 scale) {
    const Rect corner = upperLeft_.GetRect();
    const Vec2 at{origin.x + corner.width * scale.x, origin.y + corner.height * scale.y};
    for (UIBitmap* piece : Pieces()) {
        piece->RenderBlended(canvas, at, source, destination, colour, scale);
    }
}

// --- UIElasticWidget ---

void UIElasticWidget::LoadFromRecord(const std::string& recordName) {
    const LoadTable& table = LoadRecord(recordName);
    const std::string first = table.GetString("firstEndTexture", "");
    const std::string middle = table.GetString("middleTexture", "");
    const std::string last = table.GetString("lastEndTexture", "");
    position_ = {static_cast<float>(table.GetInt("positionX", 0)), static_cast<float>(table.GetInt("positionY", 0))};
    firstEnd_.SetBitmap(first);
    firstEnd_.SetPosition({0.0f, 0.0f}, false);
    middle_.SetBitmap(middle);
    middle_.SetFlexPosition(0.0f, 0.0f);
    lastEnd_.SetBitmap(last);
    lastEnd_.SetPosition({0.0f, 0.0f}, false);
    Layout();
}

// With ends of 5 and 5, a request of 30.7 gives a middle of 20 and an actual length of 30; a
// request of 8 gives a middle of 0 and an actual length of 10. The stored length_ changes only
// when Layout next runs, so use `actual` for the new value at once.
void UIElasticWidget::SetLength(float requested, int32_t& actual) {
    const float first = GetFirstLength();
    const float last = GetLastLength();
    if (requested > first + last) {
        SetMiddleLength(static_cast<int32_t>(std::trunc(requested - first - last)));
    } else {
        SetMiddleLength(0);
    }
    actual = static_cast<int32_t>(std::trunc(first + GetMiddleLength() + last));
}

void UIElasticWidget::Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) {
    Vec2 p{origin.x + scale.x * position_.x, origin.y + scale.y * position_.y};
    firstEnd_.Render(canvas, p, scale, alpha);
    p = Advance(p, ScaledLength(firstEnd_.GetRect(), scale));
    // A middle of length 0 is left out: the bar is then just its two ends.
    if (GetMiddleLength() > 0.0f) {
        middle_.Render(canvas, p, scale, alpha);
    }
    // Measuring a unit rectangle yields the scale along the bar's own axis, whichever the subclass
    // fixed. A middle of 20 at a vertical scale of 1.5 moves the point down by 30.
    p = Advance(p, GetMiddleLength() * ScaledLength({0.0f, 0.0f, 1.0f, 1.0f}, scale));
    lastEnd_.Render(canvas, p, scale, alpha);
}

void UIElasticWidgetVertical::Layout() {
    width_ = firstEnd_.GetRect().width;
    length_ = GetFirstLength() + GetMiddleLength() + GetLastLength();
}

float UIElasticWidgetVertical::GetFirstLength() const {
    return firstEnd_.GetRect().height;
}

float UIElasticWidgetVertical::GetMiddleLength() const {
    return static_cast<float>(middle_.GetFlexHeight());
}

float UIElasticWidgetVertical::GetLastLength() const {
    return lastEnd_.GetRect().height;
}

// --- MenuBorderFrame ---

void MenuBorderFrame::Load(GraphicsEngine* engine, const std::string& pattern) {
    Release();
    engine_ = engine;
    // Only the first asterisk is replaced. A pattern without one gets the suffix at its end, so
    // "Menu/Border" gives "Menu/BorderLT".
    const size_t star = pattern.find('*');
    const std::string before = star == std::string::npos ? pattern : pattern.substr(0, star);
    const std::string after = star == std::string::npos ? std::string() : pattern.substr(star + 1);
    for (size_t i = 0; i < kPieceCount; ++i) {
        textures_[i] = TextureRef::Load(before + kSuffixes[i] + after);
    }
}

void MenuBorderFrame::Release() {
    for (TextureRef& texture : textures_) {
        texture.Reset();
    }
}

// Corners are placed first because the edges take their start and length from them. Both parts of
// the scale must be non-zero, since the edge sources are divided by them.
std::array<MenuBorderFrame::PieceLayout, MenuBorderFrame::kPieceCount>
MenuBorderFrame::Layout(const Rect& r, Vec2 scale, float topGap) const {
    std::array<PieceLayout, kPieceCount> out{};
    std::array<Vec2, kPieceCount> size{};
    for (size_t i = 0; i < kPieceCount; ++i) {
        size[i] = {static_cast<float>(textures_[i].GetWidth()), static_cast<float>(textures_[i].GetHeight())};
        out[i].source = {0.0f, 0.0f, size[i].x, size[i].y};
    }
    // One factor for both directions keeps the corners' proportions: at a scale of 1.5 by 1.2 they
    // grow by 1.2 each way. Edge thickness follows its own axis instead.
    const float m = std::min(scale.x, scale.y);
    const float right = r.x + r.width;
    const float bottom = r.y + r.height;

    out[kLT].destination = {r.x, r.y, size[kLT].x * m, size[kLT].y * m};
    out[kRT].destination = {std::ceil(right - size[kRT].x * m), r.y, size[kRT].x * m, size[kRT].y * m};
    out[kLB].destination = {r.x, bottom - size[kLB].y * m, size[kLB].x * m, size[kLB].y * m};
    out[kRB].destination = {std::ceil(right - size[kRB].x * m), bottom - size[kRB].y * m, size[kRB].x * m,
                            size[kRB].y * m};

    Rect& ct = out[kCT].destination;
    // Rounding the start down and the width up makes the edge meet or slightly overlap both
    // corners, so no gap opens between them.
    ct.x = std::floor(r.x + out[kLT].destination.width);
    ct.y = r.y;
    ct.width = std::ceil(out[kRT].destination.x - ct.x);
    ct.height = size[kCT].y * scale.y;
    Rect& cb = out[kCB].destination;
    cb.x = std::floor(r.x + out[kLB].destination.width);
    cb.y = bottom - size[kCB].y * scale.y;
    cb.width = std::ceil(out[kRB].destination.x - cb.x);
    cb.height = size[kCB].y * scale.y;

    Rect& lc = out[kLC].destination;
    lc.x = r.x;
    lc.y = r.y + out[kLT].destination.height;
    lc.width = size[kLC].x * scale.x;
    lc.height = out[kLB].destination.y - lc.y;
    Rect& rc = out[kRC].destination;
    rc.x = std::ceil(right - size[kRC].x * scale.x);
    rc.y = r.y + out[kRT].destination.height;
    rc.width = size[kRC].x * scale.x;
    rc.height = out[kRB].destination.y - rc.y;

    for (Piece piece : {kCT, kCB}) {
        Rect& source = out[piece].source;
        // The source is as long as the destination in layout units and is taken from the middle of
        // the texture. An edge of 600 pixels at scale 1.5 needs 400 units, which in a texture 1024
        // wide start at (1024 - 400) / 2 = 312.
        source.width = out[piece].destination.width / scale.x;
        source.x = (size[piece].x - source.width) / 2.0f;
    }
    for (Piece piece : {kLC, kRC}) {
        Rect& source = out[piece].source;
        source.height = out[piece].destination.height / scale.y;
        source.y = (size[piece].y - source.height) / 2.0f;
    }

    // A negative gap keeps the whole edge. At scale 1, an edge of 400, a corner of 20 and a gap of
    // 120 give n = 300: the 100 left plus the corner make 120. A gap of 0 would give 420, so n is
    // held to 400 and the edge shrinks to nothing, not below.
    if (topGap >= 0.0f) {
        // The gap is in layout units: the part kept is the gap less the corner, at any scale.
        const float n = std::min(std::trunc(ct.width / scale.x - topGap + out[kRT].destination.width / scale.x),
                                 ct.width / scale.x);
        ct.x += n * scale.x;
        ct.width -= n * scale.x;
        // Shortening the source by the same n units keeps the artwork's scale. Its start stays, so
        // the remaining edge shows the left part of the centred span.
        out[kCT].source.width -= n;
    }
    return out;
}

void MenuBorderFrame::Render(GraphicsCanvas& canvas, const Rect& rect, Vec2 scale, float topGap) {
    const auto layout = Layout(rect, scale, topGap);
    for (size_t i = 0; i < kPieceCount; ++i) {
        canvas.DrawTexture(layout[i].destination, layout[i].source, textures_[i].Get(), {1.0f, 1.0f, 1.0f, 1.0f},
                           false);
    }
}

} // namespace GAME
