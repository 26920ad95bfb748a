// The glyph atlas font with a real font file, drawn through the device and read back.
#include "DeviceFixture.h"

#include "OpenGLES/OpenGLESFont.h"
#include "Utility/UniqueCast.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <thread>

namespace GAME::Testing {
namespace {

std::vector<uint8_t> ReadFont() {
    std::ifstream file("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf", std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class FontTest : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        data_ = ReadFont();
        ASSERT_FALSE(data_.empty());
    }
    std::unique_ptr<OpenGLESFont> MakeFont() {
        auto font = device_->CreateFont("Sans", data_);
        EXPECT_NE(font, nullptr);
        return StaticUniqueCast<OpenGLESFont>(std::move(font));
    }
    /// Pixels in the rectangle whose colour is near the given one.
    int CountNear(int x0, int y0, int x1, int y1, const std::array<uint8_t, 4>& colour) {
        const auto all = context_->ReadAll();
        int count = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const uint8_t* p = &all[(static_cast<size_t>(y) * kWidth + x) * 4];
                if (Near({p[0], p[1], p[2], p[3]}, colour, 40)) {
                    ++count;
                }
            }
        }
        return count;
    }
    std::vector<uint8_t> data_;
};

TEST_F(FontTest, ColouredTextIsDrawnWhereAsked) {
    auto font = MakeFont();
    ASSERT_NE(font, nullptr);
    ClearTo({0, 0, 0, 1});
    const int width = font->DrawText("Hello", {8, 8, 200, 40}, 0, 0xffff0000u, 33.0f);
    EXPECT_GT(width, 40);
    font->DrawText(L"Wide", RenderRectF{8, 60, 200, 40}, 0, 0xff00ff00u, 32.0f);
    Save("font_coloured_text");
    EXPECT_GT(CountNear(8, 8, 8 + width, 40, {255, 0, 0, 255}), 40);
    EXPECT_EQ(CountNear(8, 8, 8 + width, 40, {0, 255, 0, 255}), 0);
    EXPECT_GT(CountNear(8, 60, 100, 95, {0, 255, 0, 255}), 40);
    EXPECT_EQ(CountNear(0, 100, kWidth, kHeight, {255, 0, 0, 255}), 0);
    EXPECT_EQ(GLContext::GLError(), 0u);
}

TEST_F(FontTest, MeasuringFollowsAdvancesAndTheLastBitmap) {
    auto font = MakeFont();
    ASSERT_NE(font, nullptr);
    const int a = font->DrawText("a", {0, 0, 10, 10}, RenderFont::kMeasureOnly, 0xffffffffu, 33.0f);
    const OpenGLESFont::Glyph* glyphA = font->FindGlyph('a');
    ASSERT_NE(glyphA, nullptr);
    EXPECT_EQ(a, static_cast<int>(glyphA->width));
    const int ab = font->DrawText("ab", {0, 0, 10, 10}, RenderFont::kMeasureOnly, 0xffffffffu, 33.0f);
    const OpenGLESFont::Glyph* glyphB = font->FindGlyph('b');
    ASSERT_NE(glyphB, nullptr);
    EXPECT_EQ(ab, static_cast<int>(glyphA->advanceX - 2 + glyphB->width));
    // Half the size measures half as wide; a wide string at 32 uses the same scale as bytes at 33.
    EXPECT_EQ(font->DrawText(L"ab", RenderRectF{0, 0, 10, 10}, RenderFont::kMeasureOnly, 0, 32.0f), ab);
    EXPECT_EQ(font->DrawText(L"ab", RenderRectF{0, 0, 10, 10}, RenderFont::kMeasureOnly, 0, 16.0f),
              static_cast<int>((glyphA->advanceX - 2 + glyphB->width) / 2));
    EXPECT_EQ(font->DrawText("ab", {0, 0, -1, 10}, 0, 0, 33.0f), 0);
    // A line feed is a space on the same line.
    EXPECT_EQ(font->DrawText("a\nb", {0, 0, 10, 10}, RenderFont::kMeasureOnly, 0, 33.0f),
              font->DrawText("a b", {0, 0, 10, 10}, RenderFont::kMeasureOnly, 0, 33.0f));
}

// Text in two colours reaches the device as two runs, "road is " and "cut": the space that ends
// the first run must still push the second one along, or the words run together.
TEST_F(FontTest, ARunEndingInASpaceKeepsTheSpaceBeforeTheNextRun) {
    auto font = MakeFont();
    ASSERT_NE(font, nullptr);
    const int is = font->DrawText("is", {0, 0, 10, 10}, RenderFont::kMeasureOnly, 0, 21.0f);
    const int isSpace = font->DrawText("is ", {0, 0, 10, 10}, RenderFont::kMeasureOnly, 0, 21.0f);
    const OpenGLESFont::Glyph* space = font->FindGlyph(' ');
    const OpenGLESFont::Glyph* s = font->FindGlyph('s');
    ASSERT_NE(space, nullptr);
    ASSERT_NE(s, nullptr);
    const float scale = 20.0f / 32.0f;
    EXPECT_EQ(isSpace,
              static_cast<int>((font->FindGlyph('i')->advanceX - 2 + s->advanceX - 2 + space->advanceX - 2) * scale));
    EXPECT_GT(isSpace, is + 2);

    ClearTo({0, 0, 0, 1});
    const int first = font->DrawText("road is ", {4, 8, 200, 40}, 0, 0xffff0000u, 21.0f);
    font->DrawText("cut", {4.0f + static_cast<float>(first), 8, 200, 40}, 0, 0xff00ff00u, 21.0f);
    Save("font_run_ending_in_space");
    const auto all = context_->ReadAll();
    int lastRed = -1;
    int firstGreen = kWidth;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const uint8_t* p = &all[(static_cast<size_t>(y) * kWidth + x) * 4];
            if (p[0] > 128 && p[1] < 64) {
                lastRed = std::max(lastRed, x);
            }
            if (p[1] > 128 && p[0] < 64) {
                firstGreen = std::min(firstGreen, x);
            }
        }
    }
    ASSERT_GE(lastRed, 0);
    ASSERT_LT(firstGreen, kWidth);
    // A clear gap of about a space's width lies between "is" and "cut".
    EXPECT_GE(firstGreen - lastRed, 3);
    EXPECT_EQ(GLContext::GLError(), 0u);
}

TEST_F(FontTest, GlyphsAreRasterisedOnceIntoCellsThatWrap) {
    auto font = MakeFont();
    ASSERT_NE(font, nullptr);
    font->DrawText("AB", {0, 0, 100, 40}, 0, 0xffffffffu, 33.0f);
    EXPECT_EQ(font->GetGlyphCount(), 2u);
    int32_t x = 0;
    int32_t y = 0;
    font->GetCursor(x, y);
    font->DrawText("AB", {0, 0, 100, 40}, 0, 0xffffffffu, 33.0f);
    int32_t x2 = 0;
    int32_t y2 = 0;
    font->GetCursor(x2, y2);
    EXPECT_EQ(font->GetGlyphCount(), 2u);
    EXPECT_EQ(x2, x);
    font->SetCursor(992, 0);
    font->LoadGlyphs("C");
    EXPECT_FLOAT_EQ(font->FindGlyph('C')->u, 992.0f / 1024.0f);
    font->SetCursor(1000, 0);
    font->LoadGlyphs("D");
    EXPECT_FLOAT_EQ(font->FindGlyph('D')->u, 0.0f);
    EXPECT_FLOAT_EQ(font->FindGlyph('D')->v, 32.0f / 1024.0f);
    // A full atlas writes nothing outside itself and leaves the glyph missing.
    font->SetCursor(1000, 992);
    LogCapture log;
    font->LoadGlyphs("E");
    EXPECT_EQ(font->FindGlyph('E'), nullptr);
    EXPECT_TRUE(log.Contains("full"));
}

TEST_F(FontTest, FontOpenedOnTheLoaderThreadDrawsOnTheMainThread) {
    std::unique_ptr<RenderFont> font;
    std::thread loader([&] { font = device_->CreateFont("Sans", data_); });
    loader.join();
    ASSERT_NE(font, nullptr);
    ClearTo({0, 0, 0, 1});
    font->DrawText("MW", {10, 10, 100, 40}, 0, 0xffffffffu, 33.0f);
    EXPECT_GT(CountNear(10, 10, 80, 45, {255, 255, 255, 255}), 40);
    // The rest of the atlas is empty: nothing but the glyphs was drawn.
    EXPECT_EQ(CountNear(90, 0, kWidth, kHeight, {255, 255, 255, 255}), 0);
}

TEST_F(FontTest, DamagedFontDataIsRefusedWithALogLine) {
    LogCapture log;
    const std::vector<uint8_t> junk{1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(device_->CreateFont("Junk", junk), nullptr);
    EXPECT_EQ(device_->CreateFont("Empty", {}), nullptr);
    EXPECT_TRUE(log.Contains("Could not open font"));
    EXPECT_EQ(device_->CreateFont("", data_), nullptr);
}

} // namespace
} // namespace GAME::Testing
