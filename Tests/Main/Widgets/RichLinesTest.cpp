// Rich lines of a text box: each line in its own style, spaced by its height and indented by
// its left margin, at a 4:3 and a 16:9 screen.
#include "WidgetFixture.h"

#include "Engine/Graphics/FontStyle.h"
#include "Main/Widgets/UISimpleTextBox.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace GAME {
namespace {

constexpr const char* kRed = "Records/UI/FontStyles/RedLine.dbr";
constexpr const char* kGreen = "Records/UI/FontStyles/GreenLine.dbr";

class RichLines : public Testing::WidgetScreen, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    RichLines() : WidgetScreen(GetParam().first, GetParam().second) {}
    void SetUp() override {
        WidgetScreen::SetUp();
        AddRecord(kRed, Record().Int("fontSize", 20).Float("fontColorGreen", 0.0f).Float("fontColorBlue", 0.0f));
        AddRecord(kGreen, Record().Int("fontSize", 14).Float("fontColorRed", 0.0f).Float("fontColorBlue", 0.0f));
        OpenRecords();
    }
    /// Counts the pixels of a band whose colour is mostly one channel.
    int Count(const Rect& band, int channel) const {
        int count = 0;
        for (int y = static_cast<int>(band.y); y < static_cast<int>(band.y + band.height); ++y) {
            for (int x = static_cast<int>(band.x); x < static_cast<int>(band.x + band.width); ++x) {
                const auto p = At(x, y);
                const int others = p[0] + p[1] + p[2] - p[channel];
                count += (p[channel] > 150 && others < 100) ? 1 : 0;
            }
        }
        return count;
    }
};

TEST_P(RichLines, EachLineTakesItsStyleHeightAndMargin) {
    const RolloverLine heading(kRed, L"Broad Axe", false, 10);
    EXPECT_EQ(heading.height, 20);
    EXPECT_EQ(heading.leftMargin, 16);
    EXPECT_EQ(heading.rightMargin, 6);
    const FontStyle& red = FontStyleManager::Instance().GetStyle(kRed);
    EXPECT_EQ(heading.width, 16 + GraphicsCanvas::MeasureText(red.font, L"Broad Axe", 20, 0) + 6);
    const RolloverLine detail(kGreen, L"Damage 4-9", true, 0);
    EXPECT_EQ(detail.leftMargin, 6);

    UISimpleTextBox box;
    box.SetPosition({100, 100});
    box.SetWidth(300, false);
    box.SetRichLines({heading, detail});
    const Vec2 s = Scale();
    box.Render(*canvas_, {0, 0}, s, 1.0f);
    const float left = 100 * s.x;
    const float top = 100 * s.y;
    // The red heading fills the first 20 units; the green line the 14 after them, each indented.
    EXPECT_GT(Count({left + 16 * s.y, top, 200 * s.y, 20 * s.y}, 0), 20);
    EXPECT_EQ(Count({left + 16 * s.y, top, 200 * s.y, 20 * s.y}, 1), 0);
    EXPECT_GT(Count({left + 6 * s.y, top + 20 * s.y, 200 * s.y, 14 * s.y + 2}, 1), 20);
    EXPECT_EQ(Count({left, top, 15 * s.y, 20 * s.y}, 0), 0); // nothing drawn in the heading's margin
    EXPECT_EQ(Count({left, top + 36 * s.y, 300 * s.y, 20 * s.y}, 1), 0);
    EXPECT_EQ(Testing::GLContext::GLError(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Screens, RichLines, ::testing::Values(std::pair{1024, 768}, std::pair{1920, 1080}));

} // namespace
} // namespace GAME
