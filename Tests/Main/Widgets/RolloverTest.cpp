// Rollover boxes: laying lines out by width mode, the manager's choice of styles and compared
// boxes, the restart of the delay, placement against the screen's edges, and what a box draws.
#include "WidgetFixture.h"

#include "Engine/Graphics/FontStyle.h"
#include "Main/Widgets/UIRollOverManager.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

// The style of the text lines in this suite. Its record has zero green and blue, so the text comes
// out pure red and can be told from the blue frame by pixel colour alone.
constexpr const char* kText = "Records/UI/FontStyles/RolloverText.dbr";
constexpr const char* kFramed = "Records/UI/RolloverStyles/Framed.dbr";

/// A widget that describes itself with the lines and flags it is given, and counts the asks.
class DescribedWidget : public UIWidget {
public:
    void LoadFromRecord(const std::string&) override {}
    // The manager fills in the banner and restart flags before it asks, so they are noted first;
    // the rest of the content is then written over. An empty style leaves the one already in the
    // content, which lets the tests see what the manager picks.
    void GetRolloverText(RolloverContent& content) override {
        ++asked;
        seenBanner = content.banner;
        seenRestart = content.restart;
        for (const auto& [text, wrap] : lines) {
            content.lines.emplace_back(kText, text, wrap, 0);
        }
        content.item = item;
        content.equipped = equipped;
        content.comparedWidgets = compared;
        content.placement = placement;
        content.anchor = anchor;
        content.widthMode = widthMode;
        if (!style.empty()) {
            content.style = style;
        }
    }

    std::vector<std::pair<std::wstring, bool>> lines;
    // Borrowed pointers: a compared widget has to be alive whenever this one is set on the
    // manager.
    std::vector<UIWidget*> compared;
    bool item = false;
    bool equipped = false;
    int32_t placement = RolloverPlacement::kLeft;
    int32_t widthMode = RolloverWidthMode::kWidestLine;
    Rect anchor{};
    std::string style;
    int asked = 0;
    bool seenBanner = false;
    bool seenRestart = false;
};

class Rollovers : public Testing::WidgetScreen, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    Rollovers() : WidgetScreen(GetParam().first, GetParam().second) {}
    void SetUp() override {
        WidgetScreen::SetUp();
        AddRecord(kText, Record().Int("fontSize", 16).Float("fontColorGreen", 0.0f).Float("fontColorBlue", 0.0f));
        const std::string corner = Texture("rollcorner", 8, 8, {0, 0, 255, 255});
        const std::string edge = Texture("rolledge", 8, 8, {0, 0, 255, 255});
        // The green of 0.5 comes to about 127, above the limit of 90 in CountRed, so an opaque
        // backdrop is never mistaken for text. The delay of 100 is the time the styled box has to
        // wait in the last test.
        AddRecord(kFramed, Record()
                               .Float("backgroundColorAlpha", 1.0f)
                               .Float("backgroundColorGreen", 0.5f)
                               .BorderTextures(corner, edge)
                               .Int("delay", 100));
        OpenRecords();
    }
    // Counts strongly red pixels; the faint ones at the edges of glyphs fall under the limit of
    // 150. Only the left and top of the band are clamped to the screen, so callers choose bands
    // that end on it.
    int CountRed(const Rect& band) const {
        int count = 0;
        for (int y = std::max(0, static_cast<int>(band.y)); y < static_cast<int>(band.y + band.height); ++y) {
            for (int x = std::max(0, static_cast<int>(band.x)); x < static_cast<int>(band.x + band.width); ++x) {
                const auto p = At(x, y);
                count += (p[0] > 150 && p[1] < 90 && p[2] < 90) ? 1 : 0;
            }
        }
        return count;
    }
};

TEST_P(Rollovers, WidthModesWrapOnlyWhatIsWiderThanTheFixedLines) {
    UIRollOverManager manager;
    UIRolloverInfoBox box(&manager);
    RolloverContent content;
    content.style.clear();
    content.lines.emplace_back(kText, L"Short heading", false, 0);
    // Only this line may wrap. Its indent of 12 is added to the usual margin of 6, giving 18 while
    // it is whole.
    content.lines.emplace_back(kText, L"a long description that runs on well past the heading", true, 12);
    const int32_t heading = content.lines[0].width;
    const int32_t longLine = content.lines[1].width;
    ASSERT_GT(longLine, heading);

    box.SetContent(content);
    // Without a width mode set, the box is as wide as its widest line, so the wrap flag has no
    // effect and both lines stay whole.
    EXPECT_FLOAT_EQ(box.GetContent().width, static_cast<float>(longLine));
    EXPECT_EQ(box.GetContent().lines.size(), 2u);

    // Now the heading, as the only line that may not wrap, sets the limit, and the long line is
    // cut into pieces no wider than it.
    content.widthMode = RolloverWidthMode::kWidestFixedLine;
    box.SetContent(content);
    const auto& lines = box.GetContent().lines;
    // An assertion that stops the test: with two lines or fewer the loop below would say nothing
    // about wrapping.
    ASSERT_GT(lines.size(), 2u);
    for (size_t i = 1; i < lines.size(); ++i) {
        EXPECT_LE(lines[i].width, heading) << i;
        EXPECT_EQ(lines[i].leftMargin, 6) << "pieces lose their indent";
        EXPECT_FALSE(lines[i].wrap);
    }
    // Each line adds its font size of 16, so a heading and three pieces would be 64 high.
    EXPECT_FLOAT_EQ(box.GetContent().height, static_cast<float>(16 * lines.size()));
    EXPECT_EQ(box.GetTextBox().GetWidth() % 2, 0);
}

TEST_P(Rollovers, ManagerRestartsTheDelayOnlyForANewWidgetAndChoosesItemStyles) {
    UIRollOverManager manager;
    DescribedWidget sword;
    sword.lines = {{L"Sword", false}};
    sword.item = true;
    // Not marked as an item or as equipped: the banner and the equipped style it gets below come
    // from being compared.
    DescribedWidget worn;
    worn.lines = {{L"Worn sword", false}};
    DescribedWidget empty;
    sword.compared = {&worn, &empty};

    manager.SetRolloverWidget(&sword);
    // The first widget set counts as new, so it is told of a restart.
    EXPECT_TRUE(sword.seenRestart);
    EXPECT_TRUE(manager.IsShown());
    EXPECT_EQ(manager.GetMainBox().GetContent().style, kInventoryItemsRolloverStyle);
    ASSERT_EQ(manager.GetComparedBoxes().size(), 1u) << "a compared widget without lines gets no box";
    EXPECT_TRUE(worn.seenBanner);
    EXPECT_EQ(manager.GetComparedBoxes()[0]->GetContent().style, kEquippedItemsRolloverStyle);

    manager.Update(300);
    // Setting the same widget again asks it for its content anew but keeps the elapsed time, so a
    // box already on view does not vanish for another delay.
    manager.SetRolloverWidget(&sword);
    EXPECT_FALSE(sword.seenRestart);
    EXPECT_EQ(manager.GetMainBox().GetElapsedTime(), 300);
    sword.compared.clear();
    // The equipped flag moves the main box from the inventory style to the equipped one, with no
    // change of widget.
    sword.equipped = true;
    manager.SetRolloverWidget(&sword);
    EXPECT_EQ(manager.GetMainBox().GetContent().style, kEquippedItemsRolloverStyle);

    manager.SetRolloverWidget(&worn);
    // A different widget starts the delay over, so the 300 gathered for the sword are gone.
    EXPECT_EQ(manager.GetMainBox().GetElapsedTime(), 0);
    manager.SetRolloverWidget(&empty);
    // A widget without lines hides the box, although it is still the one that was set.
    EXPECT_FALSE(manager.IsShown());
    manager.SetRolloverWidget(nullptr);
    EXPECT_EQ(manager.GetRolloverWidget(), nullptr);
}

TEST_P(Rollovers, BoxesStayOnTheScreenWhereverTheAnchorIs) {
    UIRollOverManager manager;
    DescribedWidget widget;
    widget.lines = {{L"Health 40 of 90", false}};
    widget.style.clear();
    const Vec2 s = Scale();
    const Vec2 screen{static_cast<float>(GetParam().first), static_cast<float>(GetParam().second)};
    // Placement and anchor are read only through GetRolloverText, so the widget has to be set
    // again before each placing. The anchor is in screen pixels, not layout units.
    const auto place = [&](int32_t placement, Rect anchor) {
        widget.placement = placement;
        widget.anchor = anchor;
        manager.SetRolloverWidget(&widget);
        return manager.PlaceMainBox(s, screen);
    };
    // The size is known only once the content has been laid out, hence this first call before
    // GetSize.
    manager.SetRolloverWidget(&widget);
    const Vec2 size = manager.GetMainBox().GetSize();
    // Both sides scale by the vertical factor, so the box keeps its shape on a wide screen: at
    // 1920 x 1080 a width of 100 becomes 140.625, not 187.5.
    const float w = size.x * s.y;
    const float h = size.y * s.y;

    // Left of the anchor; near the left edge it moves above the anchor, starting at x = 0.
    Vec2 p = place(RolloverPlacement::kLeft, {500, 300, 0, 0});
    EXPECT_FLOAT_EQ(p.x, 500 - w);
    EXPECT_FLOAT_EQ(p.y, 300);
    // 5 - w would be negative, so x stops at 0. The box would then lie over the anchor, and is
    // therefore raised by its own height.
    p = place(RolloverPlacement::kLeft, {5, 300, 0, 0});
    EXPECT_FLOAT_EQ(p.x, 0);
    EXPECT_FLOAT_EQ(p.y, 300 - h);
    // Right of it; near the right edge it ends at the edge, above the anchor.
    p = place(RolloverPlacement::kRight, {screen.x - 5, 300, 0, 0});
    // The box would run past the right edge, so it is pushed back and, as on the left, raised
    // clear of the anchor.
    EXPECT_FLOAT_EQ(p.x, screen.x - w);
    EXPECT_FLOAT_EQ(p.y, 300 - h);
    // A top above the screen is moved to 1.
    p = place(RolloverPlacement::kLeft, {5, 2, 0, 0});
    // The raised position 2 - h lies above the screen, and the top margin of 1 wins.
    EXPECT_FLOAT_EQ(p.y, 1);
    // Above and centred; with no room above it goes to y = 1, left of the anchor.
    p = place(RolloverPlacement::kAbove, {screen.x - 10, 300, 0, 0});
    // Centring on an anchor 10 pixels from the edge would put part of the box outside; it is
    // shifted until its right side meets the edge.
    EXPECT_FLOAT_EQ(p.x + w, screen.x);
    EXPECT_FLOAT_EQ(p.y, 300 - h);
    p = place(RolloverPlacement::kAbove, {400, 3, 0, 0});
    EXPECT_FLOAT_EQ(p.y, 1);
    // At y = 1 a centred box would cover the anchor, so it stands to the left, ending at x = 400.
    EXPECT_FLOAT_EQ(p.x, 400 - w);
    // Below; at the bottom it is lifted to end at the screen's bottom.
    p = place(RolloverPlacement::kBelow, {400, screen.y - 2, 0, 0});
    EXPECT_FLOAT_EQ(p.y, screen.y - h);
}

TEST_P(Rollovers, AnUnstyledBoxShowsAllItsLinesAndAStyledOneWaitsForItsDelay) {
    UIRollOverManager manager;
    DescribedWidget widget;
    widget.lines = {{L"Mana 12 of 40", false}, {L"Regenerates slowly while you walk", false}};
    widget.style.clear();
    widget.placement = RolloverPlacement::kRight;
    widget.anchor = {100, 100, 0, 0};
    manager.SetRolloverWidget(&widget);
    const Vec2 s = Scale();
    ClearScreen();
    // No Update has run, so the elapsed time is still 0: a box without a style does not wait.
    manager.Render(*canvas_, {0, 0}, s, 1.0f);
    const float width = manager.GetMainBox().GetContent().width * s.y;
    const float height = manager.GetMainBox().GetContent().height * s.y;
    Screenshot("rollover_unstyled_" + std::to_string(GetParam().first));
    // Text reaches the second half of the laid-out width and the second line: nothing is cropped
    // to the box's placeholder text.
    EXPECT_GT(CountRed({100, 100, width / 4, height / 2}), 5);
    // Only the second, longer line reaches the last quarter of the width, so red here shows that
    // it was drawn to its end.
    EXPECT_GT(CountRed({100 + width * 3 / 4, 100 + height / 2, width / 4, height / 2}), 5);
    EXPECT_EQ(CountRed({0, 100 + height + 4, static_cast<float>(GetParam().first), 40}), 0);

    widget.style = kFramed;
    manager.SetRolloverWidget(&widget);
    ClearScreen();
    manager.Render(*canvas_, {0, 0}, s, 1.0f);
    // The style brings its delay of 100 with it, and no time has passed, so nothing may be drawn.
    EXPECT_EQ(CountRed({0, 0, static_cast<float>(GetParam().first), static_cast<float>(GetParam().second)}), 0);
    // Reaching the delay exactly is enough; the box need not exceed it.
    manager.Update(100);
    manager.Render(*canvas_, {0, 0}, s, 1.0f);
    Screenshot("rollover_framed_" + std::to_string(GetParam().first));
    const Vec2 size = manager.GetMainBox().GetSize();
    // The frame's textures are 8 wide, which adds 8 on the left and 8 on the right.
    EXPECT_FLOAT_EQ(size.x, manager.GetMainBox().GetContent().width + 16);
    EXPECT_GT(CountRed({100, 100, size.x * s.y, size.y * s.y}), 20);
    // The frame's blue corner is drawn at the box's corner.
    const auto corner = At(102, 102);
    // The box starts at (100, 100), so the pixel sampled at (102, 102) lies inside the 8-unit
    // corner at both scales.
    EXPECT_GT(corner[2], 150);
    EXPECT_EQ(Testing::GLContext::GLError(), 0u);
}

// The first screen has a scale of 1 on both axes, the second 1.875 by 1.40625, which shows up a
// mix-up of the two axes.
INSTANTIATE_TEST_SUITE_P(Screens, Rollovers, ::testing::Values(std::pair{1024, 768}, std::pair{1920, 1080}));

} // namespace
} // namespace GAME
