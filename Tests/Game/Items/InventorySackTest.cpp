#include "Game/Items/InventorySack.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

// A 64 by 96 pixel picture, times 1.25: two cells across, three down.
constexpr float kWide = 80.0f;
constexpr float kTall = 120.0f;

SackRect Place(InventorySack& sack, uint32_t id, float width, float height) {
    SackRect rect;
    EXPECT_TRUE(sack.FindPlaceForSize(width, height, rect));
    sack.SetPlacement(id, rect);
    return rect;
}

TEST(InventorySack, PlayerSacksFillColumnsAndMerchantSacksRows) {
    struct Case {
        int32_t pixelWidth;
        int32_t pixelHeight;
        SackPlacement order;
        std::pair<int32_t, int32_t> secondCell;
    };
    const Case cases[] = {
        {480, 240, SackPlacement::ColumnByColumn, {0, 3}}, // six rows: below the first
        {480, 200, SackPlacement::ColumnByColumn, {2, 0}}, // five rows: beside it
        {480, 200, SackPlacement::RowByRow, {2, 0}},       // a merchant page of twelve columns
    };
    for (const Case& c : cases) {
        InventorySack sack;
        sack.SetSize(c.pixelWidth, c.pixelHeight, c.order);
        EXPECT_EQ(sack.GetColumns(), c.pixelWidth / 40);
        const SackRect first = Place(sack, 1, kWide, kTall);
        EXPECT_EQ(sack.PositionToCell(first.x, first.y), std::make_pair(0, 0));
        const SackRect second = Place(sack, 2, kWide, kTall);
        EXPECT_EQ(sack.PositionToCell(second.x, second.y), c.secondCell) << c.pixelHeight;
        EXPECT_EQ(second.width, kWide);
    }
}

TEST(InventorySack, FullAndUnsizedSacksHaveNoPlace) {
    InventorySack sack;
    sack.SetSize(80, 80, SackPlacement::ColumnByColumn);
    SackRect rect;
    EXPECT_FALSE(sack.FindPlaceForSize(kWide, kTall, rect)); // taller than the sack
    Place(sack, 5, kWide, kWide);
    EXPECT_FALSE(sack.FindPlaceForSize(50.0f, 50.0f, rect));

    // Sizes from game rules that give none stay 0 by 0: nothing fits, in either order.
    for (SackPlacement order : {SackPlacement::ColumnByColumn, SackPlacement::RowByRow}) {
        InventorySack empty;
        empty.SetSize(0, 0, order);
        EXPECT_FALSE(empty.FindPlaceForSize(50.0f, 50.0f, rect));
    }
}

TEST(InventorySack, OverlapToleratesATenthOfAUnit) {
    const SackRect placed{40.0f, 0.0f, 40.0f, 40.0f};
    EXPECT_FALSE(InventorySack::Overlaps({0.0f, 0.0f, 40.0f, 40.0f}, placed));
    EXPECT_FALSE(InventorySack::Overlaps({0.0f, 0.0f, 40.09f, 40.0f}, placed));
    EXPECT_TRUE(InventorySack::Overlaps({0.0f, 0.0f, 40.2f, 40.0f}, placed));
    EXPECT_TRUE(InventorySack::Overlaps({60.0f, 20.0f, 10.0f, 10.0f}, placed));
}

TEST(InventorySack, DropRectanglesSnapToCellsAndStayInside) {
    InventorySack sack;
    sack.SetSize(480, 200, SackPlacement::ColumnByColumn); // 12 by 5 cells
    sack.SetPlacement(9, {80.0f, 0.0f, 40.0f, 40.0f});
    const Vec2 scale{1.0f, 1.0f};
    struct Case {
        Vec2 point;
        float x;
        float y;
        bool overlapsNine;
    };
    const Case cases[] = {
        {{45.0f, 50.0f}, 0.0f, 0.0f, false},      // 45 - 40 + 20 = 25, snapped to 0
        {{70.0f, 10.0f}, 40.0f, 0.0f, true},      // covers cells 1 and 2 of the top row
        {{-30.0f, -30.0f}, 0.0f, 0.0f, false},    // pulled in from the left and the top
        {{475.0f, 195.0f}, 400.0f, 80.0f, false}, // right: 480 + 1 - 80 = 401, snapped to 400
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> overlaps;
        SackRect rect;
        sack.GetDropRectangleForSize(c.point, scale, kWide, kTall, overlaps, rect);
        EXPECT_EQ(rect.x, c.x) << c.point.x;
        EXPECT_EQ(rect.y, c.y) << c.point.y;
        EXPECT_EQ(overlaps == std::vector<uint32_t>{9}, c.overlapsNine) << c.point.x;
    }

    // At half scale the cells are 20 units and so is the placed item's rectangle.
    std::vector<uint32_t> overlaps;
    SackRect rect;
    sack.GetDropRectangleForSize({41.0f, 1.0f}, {0.5f, 0.5f}, 40.0f, 40.0f, overlaps, rect);
    EXPECT_EQ(rect.x, 40.0f);
    EXPECT_EQ(rect.width, 20.0f);
    EXPECT_EQ(overlaps, std::vector<uint32_t>{9});
}

TEST(InventorySack, FindingItemsAndCells) {
    InventorySack sack;
    sack.SetPlacement(4, {40.0f, 40.0f, 80.0f, 40.0f});
    sack.SetPlacement(2, {-1.0f, -1.0f, 40.0f, 40.0f}); // held, not placed
    EXPECT_EQ(sack.FindItemAt(50.0f, 50.0f, 1.0f, 1.0f), 4u);
    EXPECT_EQ(sack.FindItemAt(25.0f, 25.0f, 0.5f, 0.5f), 4u);
    EXPECT_EQ(sack.FindItemAt(10.0f, 10.0f, 1.0f, 1.0f), 0u);
    EXPECT_EQ(sack.FirstItemId(), 2u);
    EXPECT_EQ(InventorySack::CellToPosition(3, 2), std::make_pair(120.0f, 80.0f));
    EXPECT_EQ(sack.PositionToCell(119.0f, 80.0f), std::make_pair(2, 2));
    EXPECT_TRUE(sack.RemoveItem(4));
    EXPECT_FALSE(sack.RemoveItem(4));
}

} // namespace
} // namespace GAME
