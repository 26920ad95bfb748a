/*
 * Converts between positions as records give them, relative to an anchor and an alignment, and
 * upper left corners in layout units, and offers small rectangle tests. Placement words become
 * bits first; PlaceInLayout and AnchoredPosition then apply them in opposite directions and must
 * be changed together. Screen queries fall back to fixed values without a graphics engine.
 */
#include "Main/Widgets/UILayout.h"

#include "Engine/Graphics/GraphicsEngine.h"

#include <cmath>

namespace GAME {

// An empty word means left for an alignment but sets no bit for an anchor. Unknown words also give
// 0, which the placing functions treat as left. Matching is case-sensitive.
int32_t HorizontalPlacementBit(std::string_view word, bool alignment) {
    if (word == "Left" || (alignment && word.empty())) {
        return Placement::kLeft;
    }
    if (word == "Center") {
        return Placement::kCenterX;
    }
    if (word == "Right") {
        return Placement::kRight;
    }
    return 0;
}

int32_t VerticalPlacementBit(std::string_view word, bool alignment) {
    if (word == "Top" || (alignment && word.empty())) {
        return Placement::kTop;
    }
    if (word == "Center") {
        return Placement::kCenterY;
    }
    if (word == "Bottom") {
        return Placement::kBottom;
    }
    return 0;
}

Vec2 CurrentScreenScale() {
    if (GraphicsEngine* engine = GetGraphicsEngine()) {
        const std::array<float, 2> scale = engine->GetScreenScale();
        return {scale[0], scale[1]};
    }
    return {1.0f, 1.0f};
}

Vec2 CurrentScreenSize() {
    if (GraphicsEngine* engine = GetGraphicsEngine()) {
        return {static_cast<float>(engine->GetScreenWidth()), static_cast<float>(engine->GetScreenHeight())};
    }
    return {kLayoutWidth, kLayoutHeight};
}

// Widens or narrows the layout by the ratio of the scales: 1.5 by 1.0 gives one and a half times
// kLayoutWidth, cut to a whole number. A vertical scale of 0 is caught before the division.
int32_t ReferenceWidth(bool preserveRatio, Vec2 scale) {
    if (!preserveRatio || scale.y == 0.0f) {
        return static_cast<int32_t>(kLayoutWidth);
    }
    return static_cast<int32_t>(scale.x / scale.y * kLayoutWidth);
}

namespace {

// The lowest bit of an axis that is set, or 0.
int32_t AxisBit(int32_t flags, int32_t first, int32_t second, int32_t third) {
    if ((flags & first) != 0) {
        return first;
    }
    if ((flags & second) != 0) {
        return second;
    }
    if ((flags & third) != 0) {
        return third;
    }
    return 0;
}

} // namespace

// Right and bottom anchors count inward from the far edge. With a reference width of 1000, a right
// anchor, x 20, right alignment and a width of 100, x becomes 980 and then 880.
Vec2 PlaceInLayout(Vec2 position, int32_t anchor, int32_t alignment, Vec2 size, int32_t referenceWidth) {
    const auto half = static_cast<float>(referenceWidth / 2);
    const auto width = static_cast<float>(referenceWidth);
    float x = position.x;
    switch (AxisBit(anchor, Placement::kLeft, Placement::kCenterX, Placement::kRight)) {
    case Placement::kCenterX:
        x = position.x + half;
        break;
    case Placement::kRight:
        x = width - position.x;
        break;
    default:
        break;
    }
    float y = position.y;
    switch (AxisBit(anchor, Placement::kTop, Placement::kCenterY, Placement::kBottom)) {
    case Placement::kCenterY:
        y = position.y + kLayoutCentreY;
        break;
    case Placement::kBottom:
        y = kLayoutHeight - position.y;
        break;
    default:
        break;
    }
    switch (AxisBit(alignment, Placement::kLeft, Placement::kCenterX, Placement::kRight)) {
    case Placement::kCenterX:
        x -= size.x / 2.0f;
        break;
    case Placement::kRight:
        x -= size.x;
        break;
    default:
        break;
    }
    switch (AxisBit(alignment, Placement::kTop, Placement::kCenterY, Placement::kBottom)) {
    case Placement::kCenterY:
        y -= size.y / 2.0f;
        break;
    case Placement::kBottom:
        y -= size.y;
        break;
    default:
        break;
    }
    return {x, y};
}

// Undoes the alignment before the anchor, because a right or bottom anchor mirrors the coordinate.
// A corner at 880 with width 100 goes to 980 and then to 1000 - 980 = 20; the other order would
// give 220.
Vec2 AnchoredPosition(Vec2 corner, int32_t anchor, int32_t alignment, Vec2 size, int32_t referenceWidth) {
    const auto half = static_cast<float>(referenceWidth / 2);
    const auto width = static_cast<float>(referenceWidth);
    float x = corner.x;
    float y = corner.y;
    switch (AxisBit(alignment, Placement::kLeft, Placement::kCenterX, Placement::kRight)) {
    case Placement::kCenterX:
        x += size.x / 2.0f;
        break;
    case Placement::kRight:
        x += size.x;
        break;
    default:
        break;
    }
    switch (AxisBit(alignment, Placement::kTop, Placement::kCenterY, Placement::kBottom)) {
    case Placement::kCenterY:
        y += size.y / 2.0f;
        break;
    case Placement::kBottom:
        y += size.y;
        break;
    default:
        break;
    }
    switch (AxisBit(anchor, Placement::kLeft, Placement::kCenterX, Placement::kRight)) {
    case Placement::kCenterX:
        x -= half;
        break;
    case Placement::kRight:
        x = width - x;
        break;
    default:
        break;
    }
    switch (AxisBit(anchor, Placement::kTop, Placement::kCenterY, Placement::kBottom)) {
    case Placement::kCenterY:
        y -= kLayoutCentreY;
        break;
    case Placement::kBottom:
        y = kLayoutHeight - y;
        break;
    default:
        break;
    }
    return {x, y};
}

// The right and bottom edges are excluded, so a point on the border of two adjoining rectangles
// belongs to one of them, and an empty rectangle contains nothing.
bool RectContainsPoint(const Rect& rect, Vec2 point) {
    return rect.x <= point.x && point.x < rect.x + rect.width && rect.y <= point.y && point.y < rect.y + rect.height;
}

// Rectangles that only touch along an edge don't overlap.
bool RectsOverlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The radius is half the width, whatever the height, and the rim counts as inside.
bool CircleInRectContainsPoint(const Rect& rect, Vec2 point) {
    const float dx = point.x - (rect.x + rect.width / 2.0f);
    const float dy = point.y - (rect.y + rect.height / 2.0f);
    return std::sqrt(dx * dx + dy * dy) <= rect.width / 2.0f;
}

// Halves go up for negative values too: 2.5 gives 3 and -2.5 gives -2, where std::round would give
// -3.
float SnapToPixel(float value) {
    return std::floor(value + 0.5f);
}

} // namespace GAME
