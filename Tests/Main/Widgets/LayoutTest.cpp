// Placement in the 1024 x 768 layout space, the placement words of records and the rectangle
// tests; no screen runs, so the reference width is the layout's unless a scale pair is given.
#include "Main/Widgets/UILayout.h"
#include "Main/Widgets/UIWidget.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace GAME {
namespace {

TEST(Layout, AnchorsAndAlignmentsPlaceTheCorner) {
    struct Case {
        Vec2 position;
        int32_t anchor;
        int32_t alignment;
        int32_t reference;
        Vec2 corner;
    };
    const Vec2 size{100.0f, 40.0f};
    const Case cases[] = {
        // Right edge of the layout, and of the widget on it.
        {{0, 0}, Placement::kRight | Placement::kTop, Placement::kDefault, 1024, {1024, 0}},
        {{0, 0}, Placement::kRight | Placement::kTop, Placement::kRight | Placement::kTop, 1024, {924, 0}},
        // Bottom edge at 768.
        {{0, 0}, Placement::kLeft | Placement::kBottom, Placement::kLeft | Placement::kBottom, 1024, {0, 728}},
        // Centred on the middle of the layout, and of the widened layout of a 16:9 screen.
        {{0, 0},
         Placement::kCenterX | Placement::kCenterY,
         Placement::kCenterX | Placement::kCenterY,
         1024,
         {462, 364}},
        {{0, 0},
         Placement::kCenterX | Placement::kCenterY,
         Placement::kCenterX | Placement::kCenterY,
         1365,
         {632, 364}},
        // Left and centre together behave as left; no bit behaves as left and top.
        {{10, 20}, Placement::kLeft | Placement::kCenterX | Placement::kTop, 3 | Placement::kTop, 1024, {10, 20}},
        {{10, 20}, 0, 0, 1024, {10, 20}},
        // Measured leftwards from the right edge and upwards from the bottom.
        {{10, 30}, Placement::kRight | Placement::kBottom, Placement::kRight | Placement::kBottom, 1024, {914, 698}},
    };
    for (const Case& c : cases) {
        const Vec2 corner = PlaceInLayout(c.position, c.anchor, c.alignment, size, c.reference);
        EXPECT_FLOAT_EQ(corner.x, c.corner.x) << c.anchor << " " << c.alignment;
        EXPECT_FLOAT_EQ(corner.y, c.corner.y) << c.anchor << " " << c.alignment;
        const Vec2 back = AnchoredPosition(corner, c.anchor, c.alignment, size, c.reference);
        EXPECT_FLOAT_EQ(back.x, c.position.x);
        EXPECT_FLOAT_EQ(back.y, c.position.y);
    }
}

TEST(Layout, ReferenceWidthWidensOnlyWithPreserveRatio) {
    const Vec2 wide{1920.0f / 1024.0f, 1080.0f / 768.0f};
    EXPECT_EQ(ReferenceWidth(true, wide), 1365);
    EXPECT_EQ(ReferenceWidth(false, wide), 1024);
    EXPECT_EQ(ReferenceWidth(true, {1.0f, 1.0f}), 1024);
    EXPECT_EQ(ReferenceWidth(true, {2.0f, 2.0f}), 1024);
}

TEST(Layout, PlacementWordsAreExactAndOnlyAlignmentTakesEmptyAsLeftOrTop) {
    EXPECT_EQ(HorizontalPlacementBit("Left", false), Placement::kLeft);
    EXPECT_EQ(HorizontalPlacementBit("Center", false), Placement::kCenterX);
    EXPECT_EQ(HorizontalPlacementBit("Right", true), Placement::kRight);
    EXPECT_EQ(HorizontalPlacementBit("right", true), 0);
    EXPECT_EQ(HorizontalPlacementBit("", true), Placement::kLeft);
    EXPECT_EQ(HorizontalPlacementBit("", false), 0);
    EXPECT_EQ(VerticalPlacementBit("Top", false), Placement::kTop);
    EXPECT_EQ(VerticalPlacementBit("Center", true), Placement::kCenterY);
    EXPECT_EQ(VerticalPlacementBit("Bottom", false), Placement::kBottom);
    EXPECT_EQ(VerticalPlacementBit("", true), Placement::kTop);
    EXPECT_EQ(VerticalPlacementBit("Middle", true), 0);
}

TEST(Layout, RectanglesHoldTheirLeftAndTopEdgesButNotTheRightAndBottom) {
    const Rect r{10, 20, 30, 40};
    EXPECT_TRUE(RectContainsPoint(r, {10, 20}));
    EXPECT_TRUE(RectContainsPoint(r, {39.9f, 59.9f}));
    EXPECT_FALSE(RectContainsPoint(r, {40, 30}));
    EXPECT_FALSE(RectContainsPoint(r, {20, 60}));
    EXPECT_FALSE(RectContainsPoint(r, {std::numeric_limits<float>::quiet_NaN(), 30}));
    // A rectangle twice as high as wide: the circle is inscribed by the width.
    const Rect tall{0, 0, 20, 40};
    EXPECT_TRUE(RectContainsPoint(tall, {10, 2}));
    EXPECT_FALSE(CircleInRectContainsPoint(tall, {10, 2}));
    EXPECT_TRUE(CircleInRectContainsPoint(tall, {10, 25}));
    EXPECT_TRUE(CircleInRectContainsPoint(tall, {10, 30}));
    EXPECT_FALSE(CircleInRectContainsPoint(tall, {10, 31}));
}

TEST(Layout, RectanglesOverlapOnlyWhereTheyShareArea) {
    const Rect r{10, 20, 30, 40};
    EXPECT_TRUE(RectsOverlap(r, {39, 59, 5, 5})) << "a corner inside";
    EXPECT_TRUE(RectsOverlap(r, {0, 0, 100, 100})) << "wholly around";
    EXPECT_TRUE(RectsOverlap({0, 0, 100, 100}, r)) << "wholly within";
    EXPECT_FALSE(RectsOverlap(r, {40, 20, 5, 5})) << "touching the right edge";
    EXPECT_FALSE(RectsOverlap(r, {10, 15, 30, 5})) << "touching the top edge";
    EXPECT_FALSE(RectsOverlap(r, {50, 20, 5, 40})) << "beside it";
}

TEST(Layout, RectangleCentreAndOffset) {
    const Rect r{10, 20, 30, 40};
    EXPECT_FLOAT_EQ(r.GetCenter().x, 25);
    EXPECT_FLOAT_EQ(r.GetCenter().y, 40);
    EXPECT_EQ(r.Offset(-5, 5), (Rect{5, 25, 30, 40}));
    EXPECT_EQ(UIWidget::ScaleRectToScreen(r), r); // layouts stay in layout units
}

class Plain : public UIWidget {
public:
    void LoadFromRecord(const std::string&) override {}
};

TEST(Layout, TheBaseWidgetConsumesNothingAndNamesItsExemptParts) {
    Plain widget;
    EXPECT_TRUE(widget.IsVisible());
    InputDevice::PointerEvent press;
    press.kind = PointerKind::kPress;
    UIWidget* hit = nullptr;
    EXPECT_FALSE(widget.HandlePointerEvent(press, {0, 0}, &hit, {1, 1}));
    EXPECT_EQ(hit, nullptr);
    EXPECT_FALSE(widget.HandleCancel());
    EXPECT_EQ(widget.GetRect(), Rect());
    widget.SetScaleExempt(true, RectPart::kWidth | RectPart::kPosition);
    EXPECT_TRUE(widget.GetExemptParts().width);
    EXPECT_TRUE(widget.GetExemptParts().position);
    EXPECT_FALSE(widget.GetExemptParts().height);
    widget.SetScaleExempt(false, RectPart::kWidth);
    EXPECT_FALSE(widget.GetExemptParts().width);
    EXPECT_TRUE(widget.GetExemptParts().position);
}

} // namespace
} // namespace GAME
