// The layout space of the in-game screens: every widget keeps its geometry in units of a
// 1024 x 768 reference screen, and the passes that draw and hit-test hand down the screen scale
// pair (screen width / 1024, screen height / 768) with an origin in screen pixels. Here are the
// constants of that space, the placement flags with their record words, and the rectangle tests.
// Plain functions; any thread.
#pragma once

#include "Utility/Math/Rect.h"
#include "Utility/Math/Vector.h"

#include <cstdint>
#include <string_view>

namespace GAME {

inline constexpr float kLayoutWidth = 1024.0f;
inline constexpr float kLayoutHeight = 768.0f;
inline constexpr float kLayoutCentreY = 384.0f;

/// Bits of the anchor word (what a position is measured from) and of the alignment word (which
/// point of the widget it names). Within an axis the lowest bit set wins; no bit means left or top.
namespace Placement {
inline constexpr int32_t kLeft = 1;
inline constexpr int32_t kCenterX = 2;
inline constexpr int32_t kRight = 4;
inline constexpr int32_t kTop = 8;
inline constexpr int32_t kCenterY = 16;
inline constexpr int32_t kBottom = 32;
/// Left and top: the flags a widget starts with.
inline constexpr int32_t kDefault = kLeft | kTop;
} // namespace Placement

/// The bit of a horizontal record word ("Left", "Center", "Right", compared exactly); 0 for any
/// other word. For an alignment word the empty string also counts as "Left".
int32_t HorizontalPlacementBit(std::string_view word, bool alignment);
/// The same for "Top", "Center", "Bottom".
int32_t VerticalPlacementBit(std::string_view word, bool alignment);

/// The current screen scale pair from the graphics engine; (1, 1) while none runs.
Vec2 CurrentScreenScale();
/// The screen size in pixels from the graphics engine; the reference size while none runs.
Vec2 CurrentScreenSize();

/// The width anchors measure against: 1024, or with preserveRatio trunc(sx / sy x 1024), the
/// aspect-widened width of the screen.
int32_t ReferenceWidth(bool preserveRatio, Vec2 scale);

/// The top-left corner of a widget of the given size placed at a position with anchor and
/// alignment flags, in layout units.
Vec2 PlaceInLayout(Vec2 position, int32_t anchor, int32_t alignment, Vec2 size, int32_t referenceWidth);
/// The exact inverse: the position a widget with that corner was placed from.
Vec2 AnchoredPosition(Vec2 corner, int32_t anchor, int32_t alignment, Vec2 size, int32_t referenceWidth);

/// x <= px < x + width and y <= py < y + height; false with a NaN.
bool RectContainsPoint(const Rect& rect, Vec2 point);
/// Whether the rectangles share some area (open on every side: touching edges do not count).
bool RectsOverlap(const Rect& a, const Rect& b);
/// Whether the point lies within half the rectangle's width of its centre (circular buttons).
bool CircleInRectContainsPoint(const Rect& rect, Vec2 point);

/// floor(value + 0.5): how window geometry is snapped to whole pixels.
float SnapToPixel(float value);

} // namespace GAME
