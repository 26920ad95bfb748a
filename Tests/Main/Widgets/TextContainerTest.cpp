// The chat's list of texts: at most 25 entries laid out one below the other and scrolled to the
// newest, and the top edge that moves within its limits.
#include "WidgetFixture.h"

#include "Main/Widgets/UITextContainers.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

constexpr const char* kChat = "Records/UI/FontStyles/ChatLine.dbr";

class TextContainer : public Testing::WidgetScreen {
protected:
    TextContainer() : WidgetScreen(1024, 768) {}
    void SetUp() override {
        WidgetScreen::SetUp();
        AddRecord(kChat, Record().Int("fontSize", 20));
        OpenRecords();
        // The window is placed before any text is added, as line widths and scrolling depend on
        // its size. Its bottom edge is at 300 + 200 = 500.
        container_.GetWindow().SetPosition({100, 300});
        container_.GetWindow().SetSize({300, 200});
    }
    UITextContainer container_;
};

TEST_F(TextContainer, TheTwentySixthTextDropsTheOldestAndScrollsToTheBottom) {
    for (int i = 1; i <= 25; ++i) {
        container_.AddText(L"line " + std::to_wstring(i), {1, 1, 1, 1}, kChat);
    }
    // A line takes 1.1 times the font size, 22 units here, so 25 lines need 550 and overflow the
    // window's 200.
    const float lineHeight = static_cast<float>(20 * 1.1);
    EXPECT_FLOAT_EQ(container_.GetRunningHeight(), 25 * lineHeight);
    container_.AddText(L"line 26", {1, 0, 0, 1}, kChat);
    ASSERT_EQ(container_.GetEntries().size(), 25u);
    EXPECT_EQ(container_.GetEntries().front().text, L"line 2");
    EXPECT_EQ(container_.GetEntries().back().text, L"line 26");
    UIScrollableWindow& window = container_.GetWindow();
    ASSERT_EQ(window.GetWidgetCount(), 25u);
    EXPECT_FLOAT_EQ(window.GetWidget(0)->GetRect().y, 0.0f) << "laid out again from the top";
    EXPECT_FLOAT_EQ(window.GetWidget(24)->GetRect().y, 24 * lineHeight);
    EXPECT_FLOAT_EQ(container_.GetRunningHeight(), 25 * lineHeight);
    // A fraction of 1 is the bottom of the list, where the newest text shows.
    EXPECT_NEAR(window.GetScrollFraction(), 1.0f, 1e-3f);
    // Each line is as wide as the window less its bar.
    EXPECT_FLOAT_EQ(window.GetWidget(3)->GetRect().width, window.GetRect().width - window.GetScrollbar().GetWidth());
}

TEST_F(TextContainer, TheTopEdgeMovesWithinSeventyFiveAndFiveHundred) {
    UIScrollableWindow& window = container_.GetWindow();
    const float bottom = window.GetRect().y + window.GetRect().height;
    // The argument moves the top edge, negative meaning up. The height would become 200 + 1000 =
    // 1200, is held to 500, and puts the top at 0.
    container_.ResizeFromTop(-1000);
    EXPECT_FLOAT_EQ(window.GetRect().height, 500.0f);
    EXPECT_FLOAT_EQ(window.GetRect().y, 0.0f);
    EXPECT_FLOAT_EQ(window.GetRect().y + window.GetRect().height, bottom);
    // Moving down 490 from a height of 500 would leave 10, so the height stops at 75 and the top
    // at 425.
    container_.ResizeFromTop(490);
    EXPECT_FLOAT_EQ(window.GetRect().height, 75.0f);
    EXPECT_FLOAT_EQ(window.GetRect().y + window.GetRect().height, bottom);
}

} // namespace
} // namespace GAME
