// Wrapping, fitting and drawing of the simple text box with a real font; widths are measured
// with the canvas so that the expected lines follow from the wrapping rules alone.
#include "WidgetFixture.h"

#include "Engine/Graphics/FontStyle.h"
#include "Main/Widgets/UISimpleTextBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GAME {
namespace {

using Lines = std::vector<std::wstring>;
constexpr const char* kStyle = "Records/UI/FontStyles/Body.dbr";

// Each test runs once for each screen size; the wrapping tests measure at the unscaled size 16, so
// their results don't depend on the screen.
class TextBoxes : public Testing::WidgetScreen, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    TextBoxes() : WidgetScreen(GetParam().first, GetParam().second) {}
    void SetUp() override {
        WidgetScreen::SetUp();
        // Records are added before OpenRecords, and the style is looked up only after it. Size 16
        // has to match the 16 passed to the measuring and wrapping calls below.
        AddRecord(kStyle, Record()
                              .Int("fontSize", 16)
                              .Float("fontColorRed", 1.0f)
                              .Float("fontColorGreen", 1.0f)
                              .Float("fontColorBlue", 0.0f));
        // No height is given here, so the 54 expected of a loaded box is its default.
        AddRecord("Records/UI/Box.dbr", Record()
                                            .Text("style", kStyle)
                                            .Int("textBoxX", 40)
                                            .Int("textBoxY", 50)
                                            .Int("textBoxXSize", 300)
                                            .Float("backgroundColorBlue", 1.0f)
                                            .Float("backgroundColorAlpha", 1.0f)
                                            .Text("textAlignmentX", "Right")
                                            .Text("textAlignmentY", "Bottom"));
        OpenRecords();
        font_ = FontStyleManager::Instance().GetStyle(kStyle).font;
        ASSERT_NE(font_, nullptr);
    }
    int32_t Width(const std::wstring& text) const { return GraphicsCanvas::MeasureText(font_, text, 16, 0); }
    // A height of -1 sets no limit on the number of lines.
    Lines Wrap(const std::wstring& text, int32_t width, int32_t height = -1) const {
        Lines lines;
        WrapTextToLines(text, lines, font_, 16, 0, width, height, true);
        return lines;
    }

    GraphicsFont* font_ = nullptr;
};

TEST_P(TextBoxes, WordsWrapAtTheWidthAndBreaksEndLines) {
    // The trailing space is measured too, because a wrapped line keeps it. A line exactly as wide
    // as the limit still fits.
    const int32_t width = Width(L"one two ");
    ASSERT_LT(width, Width(L"one two three"));
    EXPECT_EQ(Wrap(L"one two three", width), (Lines{L"one two ", L"three"}));
    // The codes ^n and ^N and a plain newline all end a line, and the break itself is not kept.
    EXPECT_EQ(Wrap(L"a^nb^Nc\nd", 1000), (Lines{L"a", L"b", L"c", L"d"}));
    // An empty line between two breaks comes out as a single space, not as an empty string.
    EXPECT_EQ(Wrap(L"a^n^nb", 1000), (Lines{L"a", L" ", L"b"}));
    // A word wider than the width ends the wrapping; the rest is one last line, cut.
    const std::wstring longWord = L"go extraordinarily far";
    // Wide enough for "go " but not for the long word after it.
    const int32_t narrow = Width(L"go extra");
    const Lines cut = Wrap(longWord, narrow);
    ASSERT_EQ(cut.size(), 2u);
    EXPECT_EQ(cut[0], L"go ");
    EXPECT_EQ(cut[1], FitTextToWidth(L"extraordinarily far", font_, 16, 0, narrow));
    EXPECT_EQ(cut[1].substr(cut[1].size() - 3), L"...");
    // Colour codes of earlier lines begin every later line.
    EXPECT_EQ(Wrap(L"^rone two", Width(L"one ")), (Lines{L"^rone ", L"^rtwo"}));
    // Without a font there are no lines; width -1 keeps the text whole; no wrap fits it.
    Lines none{L"x"};
    // The vector starts with an entry to show that the call empties it even when it has no font.
    WrapTextToLines(L"text", none, nullptr, 16, 0, 100, -1, true);
    EXPECT_TRUE(none.empty());
    Lines whole;
    WrapTextToLines(L"one two three", whole, font_, 16, 0, -1, -1, true);
    EXPECT_EQ(whole, (Lines{L"one two three"}));
}

TEST_P(TextBoxes, AHeightLimitsTheLinesAndTheRestIsCut) {
    // Size 16, height 54: lines at 16, 32 and 48 are compared with 38, so three are wrapped.
    const Lines lines = Wrap(L"word word word word word", Width(L"word "), 54);
    // The 38 is the height 54 less one line of 16. Sums 16 and 32 are below it and 48 is not, so
    // wrapping stops after three lines and the two words left over become a fourth, cut entry.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], L"word ");
    EXPECT_EQ(lines[2], L"word ");
    EXPECT_EQ(lines[3], FitTextToWidth(L"word word", font_, 16, 0, Width(L"word ")));
    EXPECT_EQ(lines[3], L"wo...");
}

TEST_P(TextBoxes, FittingCutsOnlyWhatDoesNotFit) {
    EXPECT_EQ(FitTextToWidth(L"short", font_, 16, 0, 1000), L"short");
    // Here a width of -1 leaves nothing, whereas in WrapTextToLines it means no limit.
    EXPECT_EQ(FitTextToWidth(L"anything", font_, 16, 0, -1), L"");
    const std::wstring longText = L"a rather long sentence for a narrow box";
    const std::wstring fitted = FitTextToWidth(longText, font_, 16, 0, Width(L"a rather long"));
    // The 13 characters of "a rather long" fit, then the last three give way to dots: 10
    // characters and "..." remain.
    EXPECT_EQ(fitted, L"a rather l...");
    // Four characters or fewer get no dots.
    const std::wstring tiny = FitTextToWidth(L"abcdefgh", font_, 16, 0, Width(L"abcd"));
    EXPECT_EQ(tiny, L"abcd");
    // Only a sign followed by a colour letter is collected. The doubled signs and the lone ^ at
    // the end yield nothing.
    EXPECT_EQ(ExtractColorCodes(L"^rred &Bbold ^^ && end^"), L"^r&B");
}

TEST_P(TextBoxes, TheBoxKeepsItsLinesAndEvenWidths) {
    UISimpleTextBox box;
    EXPECT_EQ(box.GetText(), L"default text");
    box.SetStyle(kStyle);
    box.SetWordWrap(true);
    box.SetWidth(Width(L"one two "), false);
    box.SetText(L"one two three");
    // GetText returns the text as laid out, with ^n where wrapping broke it, not the string passed
    // to SetText.
    EXPECT_EQ(box.GetText(), L"one two ^nthree");
    EXPECT_EQ(box.GetLineCount(), 2);
    const Rect measured = box.MeasureText();
    // The measured width is that of the widest line, trailing space included, and the height is
    // two lines of 16.
    EXPECT_EQ(measured.width, static_cast<float>(Width(L"one two ")));
    EXPECT_EQ(measured.height, 32.0f);
    // With true an odd width is raised to the next even one, 51 to 52; with false it is kept as
    // given.
    box.SetWidth(51, true);
    EXPECT_EQ(box.GetWidth(), 52);
    box.SetWidth(51, false);
    EXPECT_EQ(box.GetWidth(), 51);
    box.SetWordWrap(false);
    EXPECT_EQ(box.GetLineCount(), 1);

    UISimpleTextBox loaded;
    loaded.LoadFromRecord("Records/UI/Box.dbr");
    EXPECT_EQ(loaded.GetHeight(), 54);
    EXPECT_EQ(loaded.GetWidth(), 300);
    EXPECT_FALSE(loaded.IsCenteredHorizontally()); // "Right" and "Bottom" leave it left and top
    EXPECT_FALSE(loaded.IsCenteredVertically());
}

TEST_P(TextBoxes, DrawnAtTheScaledPositionOverItsBackground) {
    UISimpleTextBox box;
    box.LoadFromRecord("Records/UI/Box.dbr");
    box.SetText(L"Hello");
    const Vec2 s = Scale();
    box.Render(*canvas_, {0, 0}, s, 1.0f);
    // The position's x follows the horizontal factor, but the box's width follows the vertical
    // one, so the right edge is at 40 * s.x + 300 * s.y.
    const float left = 40 * s.x;
    const float top = 50 * s.y;
    // The background: 300 wide and 54 high in the second scale factor.
    EXPECT_EQ(At(static_cast<int>(left + 300 * s.y) - 2, static_cast<int>(top + 54 * s.y) - 2)[2], 255);
    // Probes two pixels beyond the right and left edges must show no blue. The distance leaves
    // room for rounding to whole pixels.
    EXPECT_EQ(At(static_cast<int>(left + 300 * s.y) + 2, static_cast<int>(top) + 2)[2], 0);
    EXPECT_EQ(At(static_cast<int>(left) - 2, static_cast<int>(top) + 2)[2], 0);
    // Yellow letters inside the first line.
    int yellow = 0;
    // Measured at the scaled size, cut to a whole number, so that the scan spans the word as
    // drawn.
    const int textWidth = GraphicsCanvas::MeasureText(font_, L"Hello", static_cast<int32_t>(16 * s.y), 0);
    for (int y = static_cast<int>(top); y < static_cast<int>(top + 16 * s.y); ++y) {
        for (int x = static_cast<int>(left); x < static_cast<int>(left) + textWidth; ++x) {
            const auto p = At(x, y);
            // The style's colour is full red and green without blue. The limit on blue rejects the
            // background, where it is 255, and letter edges blended with it.
            yellow += (p[0] > 200 && p[1] > 200 && p[2] < 80) ? 1 : 0;
        }
    }
    // A low count is enough, since letters fill only part of the scanned area.
    EXPECT_GT(yellow, 10);
    EXPECT_EQ(Testing::GLContext::GLError(), 0u);
}

// The two screens are 4:3 and 16:9, so positions and sizes are checked at both shapes.
INSTANTIATE_TEST_SUITE_P(Screens, TextBoxes, ::testing::Values(std::pair{1024, 768}, std::pair{1920, 1080}));

} // namespace
} // namespace GAME
