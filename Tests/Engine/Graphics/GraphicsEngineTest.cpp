/*
 * Checks the rules and arithmetic of GraphicsEngine, along with static helpers of GraphicsTexture,
 * GraphicsFont and GraphicsCanvas, by comparing them with worked numbers. Nearly all of it runs on
 * an engine that was never initialized, or on no engine at all, because tables, scaling and
 * parsing need no device. The last test does initialize an engine with a ResourceLoader, since
 * counting texture references needs the engine's texture manager.
 */
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsFont.h"
#include "Engine/Graphics/GraphicsTexture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace GAME {
namespace {

// Prefixes match without regard to case or slash direction. "Textures/Foo.tex" fits both entries
// and takes level 2 from the longer one. The bias is added afterwards: 2 - 2 = 0.
TEST(GraphicsEngine, LongestTexturePrefixWinsThenTheBias) {
    GraphicsEngine engine;
    engine.SetTextureReduction("textures/", 1);
    engine.SetTextureReduction("Textures\\Fo", 2);
    EXPECT_EQ(engine.GetTextureReduction("Textures/Foo.tex"), 2);
    engine.SetTextureBias(-2); // high quality
    EXPECT_EQ(engine.GetTextureReduction("Textures/Foo.tex"), 0);
    engine.SetTextureBias(1); // low quality
    // No prefix matches here, so the level is 0 plus the bias of 1. The next path has level 1 from
    // "textures/" and ends at 2.
    EXPECT_EQ(engine.GetTextureReduction("Meshes/Bar.tex"), 1);
    EXPECT_EQ(engine.GetTextureReduction("TEXTURES/other.tex"), 2);
}

// The table is kept longest prefix first, so the first match is also the longest. Setting a known
// prefix again changes its level where it stands: "ABC/" updates "abc/" and does not move ahead of
// "xyz/", which was added later.
TEST(GraphicsEngine, SamePrefixKeepsOneEntryAndNewOnesGoBeforeEqualLengths) {
    GraphicsEngine engine;
    engine.SetTextureReduction("abc/", 1);
    engine.SetTextureReduction("xyz/", 2);
    engine.SetTextureReduction("ABC/", 3);
    engine.SetTextureReduction("", 4);
    engine.SetTextureReduction("abcdef/", 5);
    const auto& table = engine.GetTextureReductionTable();
    ASSERT_EQ(table.size(), 4u);
    EXPECT_EQ(table[0].prefix, "abcdef/");
    EXPECT_EQ(table[1].prefix, "xyz/");
    EXPECT_EQ(table[2].prefix, "abc/");
    EXPECT_EQ(table[2].level, 3);
    EXPECT_EQ(table[3].prefix, "");
    // The empty prefix matches any path and sorts last, so it serves as the fallback.
    EXPECT_EQ(engine.GetTextureReduction("Anything/else.tex"), 4);
}

// Rectangles are laid out for a 1024 by 768 screen. At 2048 by 1536 everything doubles.
TEST(GraphicsEngine, ReferenceRectanglesScaleToTheScreen) {
    GraphicsEngine large;
    large.SetScreenSize(2048, 1536);
    const std::array<float, 4> a = large.ScaleRectToScreen({10, 10, 101, 51});
    EXPECT_EQ(a, (std::array<float, 4>{20, 20, 202, 102}));
    GraphicsEngine small;
    small.SetScreenSize(1000, 700);
    const std::array<float, 4> b = small.ScaleRectToScreen({0, 0, 101, 51});
    // Results are rounded to the nearest whole number: 101 * 1000 / 1024 = 98.6 becomes 99, and 51
    // * 700 / 768 = 46.5 (46.48) becomes 46.
    EXPECT_EQ(b, (std::array<float, 4>{0, 0, 99, 46}));
    float x = 512.0f;
    float y = 384.0f;
    // The values are scaled in place, and a null pointer ends the list. x becomes 512 * 1000 /
    // 1024 = 500, while y, which comes after the null, keeps its 384.
    small.ScaleToScreenWidth({&x, nullptr, &y});
    EXPECT_FLOAT_EQ(x, 500.0f);
    EXPECT_FLOAT_EQ(y, 384.0f);
    small.ScaleToScreenHeight({&y});
    // 384 * 700 / 768 = 350.
    EXPECT_FLOAT_EQ(y, 350.0f);
    // The calls above scale even though this setting is off.
    EXPECT_FALSE(small.IsScreenScalingEnabled());
}

TEST(GraphicsEngine, GpuClassTables) {
    struct Row {
        int32_t gpuClass;
        const char* name;
        int32_t shaderModel;
        int32_t bones;
    };
    // Class 9 lies outside the known range and must give the same answers as class 0.
    const Row rows[] = {{0, "Unknown", 0, 27},  {1, "GeForce3", 1, 24}, {2, "GeForce4", 3, 24},
                        {3, "GeForce5", 5, 27}, {4, "GeForce6", 6, 27}, {5, "Radeon9000", 5, 27},
                        {6, "R200", 4, 27},     {9, "Unknown", 0, 27}};
    for (const Row& row : rows) {
        EXPECT_STREQ(GraphicsEngine::GpuClassName(row.gpuClass), row.name) << row.gpuClass;
        EXPECT_EQ(GraphicsEngine::ShaderModelOf(row.gpuClass), row.shaderModel) << row.gpuClass;
        EXPECT_EQ(GraphicsEngine::MaxSkinningBonesOf(row.gpuClass), row.bones) << row.gpuClass;
    }
    // With the flag set, class 4 is kept. Without it, 3 and 4 drop to 1, 5 turns into 6 and 2
    // stays.
    EXPECT_EQ(GraphicsEngine::GpuClassForDetail(4, true), 4);
    EXPECT_EQ(GraphicsEngine::GpuClassForDetail(4, false), 1);
    EXPECT_EQ(GraphicsEngine::GpuClassForDetail(3, false), 1);
    EXPECT_EQ(GraphicsEngine::GpuClassForDetail(5, false), 6);
    EXPECT_EQ(GraphicsEngine::GpuClassForDetail(2, false), 2);
}

TEST(GraphicsEngine, TargetWidthsFollowTheSun) {
    EXPECT_FLOAT_EQ(GraphicsEngine::TargetWidthFactor(true, 90.0f), 0.75f);
    EXPECT_FLOAT_EQ(GraphicsEngine::TargetWidthFactor(false, 30.0f), 0.75f);
    EXPECT_FLOAT_EQ(GraphicsEngine::TargetWidthFactor(true, 30.0f), 1.0f);
    // The first width is rounded up to a multiple of 16: 750 becomes 752 and 1000 becomes 1008.
    // The second is 252 with either factor, a quarter of 1008.
    EXPECT_EQ(GraphicsEngine::TargetWidthsFor(0.75f, 1000), (std::array<int32_t, 2>{752, 252}));
    EXPECT_EQ(GraphicsEngine::TargetWidthsFor(1.0f, 1000), (std::array<int32_t, 2>{1008, 252}));
    const float mid = GraphicsEngine::TargetWidthFactor(true, 67.5f);
    EXPECT_GT(mid, 0.75f);
    EXPECT_LT(mid, 1.0f);
    // Between the two ends the factor moves in steps of 1/128, so multiplying by 128 must leave no
    // fraction.
    EXPECT_FLOAT_EQ(std::fmod(mid * 128.0f, 1.0f), 0.0f);
}

TEST(GraphicsEngine, FrameStatisticsKeepTheirFiguresWhenNoTimePassed) {
    GraphicsEngine engine;
    engine.UpdateStatistics(500);
    EXPECT_FLOAT_EQ(engine.GetFramesPerSecond(), 30.0f);
    // A rate over zero elapsed time has no usable value, so the previous figure has to stand.
    engine.UpdateStatistics(0);
    EXPECT_FLOAT_EQ(engine.GetFramesPerSecond(), 30.0f);
}

// The squares are 8 pixels wide and blue where the column and row of the square add up to an even
// number: pixel (15, 9) is in square (1, 1) and is blue, while (63, 48) is in (7, 6) and is
// yellow.
TEST(GraphicsEngine, CheckerTextureIsBlueAndYellowSquares) {
    const std::vector<uint8_t> pixels = GraphicsEngine::MakeCheckerPixels();
    ASSERT_EQ(pixels.size(), 64u * 64u * 4u);
    auto at = [&](int x, int y) {
        // Rows follow each other without padding, at four bytes a pixel, so pixel (8, 0) starts at
        // byte 32.
        const size_t i = static_cast<size_t>((y * 64 + x) * 4);
        return std::array<uint8_t, 4>{pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
    };
    EXPECT_EQ(at(0, 0), (std::array<uint8_t, 4>{0, 0, 255, 255}));
    EXPECT_EQ(at(8, 0), (std::array<uint8_t, 4>{255, 255, 0, 255}));
    EXPECT_EQ(at(15, 9), (std::array<uint8_t, 4>{0, 0, 255, 255}));
    EXPECT_EQ(at(63, 48), (std::array<uint8_t, 4>{255, 255, 0, 255}));
}

TEST(GraphicsEngine, LoadsWithoutManagersAnswerNull) {
    GraphicsEngine engine;
    // Without Initialize there are no managers to ask, so loads answer null, and unloading null is
    // accepted.
    EXPECT_EQ(engine.LoadTexture("Textures/A.tex"), nullptr);
    EXPECT_EQ(engine.LoadFont("Fonts/Arial.fnt"), nullptr);
    engine.UnloadTexture(nullptr);
    // Constructing an engine is enough to make it the one this function returns.
    EXPECT_EQ(GetGraphicsEngine(), &engine);
}

// The frame is milliseconds * rate / 1000, cut to a whole number and wrapped by the frame count:
// 1350 at 10 gives 13, and 13 mod 4 is 1. A rate of zero or less stays on frame 0.
TEST(GraphicsTexture, FlipBookFrameIndex) {
    EXPECT_EQ(GraphicsTexture::FrameIndexAt(1250, 10.0f, 4), 0u);
    EXPECT_EQ(GraphicsTexture::FrameIndexAt(1350, 10.0f, 4), 1u);
    EXPECT_EQ(GraphicsTexture::FrameIndexAt(1550, 10.0f, 4), 3u);
    EXPECT_EQ(GraphicsTexture::FrameIndexAt(1550, 0.0f, 4), 0u);
    EXPECT_EQ(GraphicsTexture::FrameIndexAt(1550, -10.0f, 4), 0u);
}

TEST(GraphicsFont, MarkupCodes) {
    struct Case {
        wchar_t c;
        wchar_t next;
        uint32_t result;
        int32_t style;
    };
    // An ordinary character gives 1, and so do a doubled ^ and an unknown letter after &. A style
    // code gives 6 and works in either case. None of these rows may touch the colour.
    const Case cases[] = {
        {L'a', L'b', 1, 0}, {L'{', L'x', 0, 0}, {L'}', 0, 0, 0},    {L'&', L'B', 6, 1},
        {L'&', L'i', 6, 2}, {L'&', L'S', 6, 0}, {L'&', L'x', 1, 0}, {L'^', L'^', 1, 0},
        {L'^', L'E', 2, 0}, {L'^', L'3', 2, 0}, {L'^', 0, 0, 0},
    };
    for (const Case& c : cases) {
        int32_t style = 0;
        std::array<float, 4> colour{0.1f, 0.2f, 0.3f, 0.5f};
        EXPECT_EQ(GraphicsFont::ParseMarkup(c.c, c.next, style, colour), c.result) << static_cast<int>(c.c);
        EXPECT_EQ(style, c.style);
        EXPECT_EQ(colour, (std::array<float, 4>{0.1f, 0.2f, 0.3f, 0.5f}));
    }
    int32_t style = 0;
    std::array<float, 4> colour{0.0f, 0.0f, 0.0f, 0.5f};
    EXPECT_EQ(GraphicsFont::ParseMarkup(L'^', L'r', style, colour), 6u);
    // A colour code replaces red, green and blue but keeps the caller's alpha of 0.5.
    EXPECT_EQ(colour, (std::array<float, 4>{1.0f, 0.258f, 0.0f, 0.5f}));
    // The bytes are packed as alpha, red, green, blue from the top; 0.5 * 255 = 127.5 comes out as
    // 0x80.
    EXPECT_EQ(PackColour(0.5f, 1.0f, 0.0f, 1.0f), 0xff80ff00u);
}

TEST(GraphicsCanvas, PieSectorCoversWhatTheHandHasNotSwept) {
    const Rect rect{0, 0, 100, 100};
    // The last argument is the fraction of the turn already swept, clockwise from 12 o'clock.
    // Point 0 is the centre, point 1 is where the hand stands, and the rest run on to 12 o'clock.
    const std::vector<Vec2> full = GraphicsCanvas::PieSectorPoints(rect, {0, 0}, 0.0f);
    ASSERT_EQ(full.size(), 10u); // centre, start, and 8 of the 9 compass points
    EXPECT_NEAR(full[1].x, 50.0f, 1e-3f);
    EXPECT_NEAR(full[1].y, 0.0f, 1e-3f);
    const std::vector<Vec2> quarter = GraphicsCanvas::PieSectorPoints(rect, {0, 0}, 0.25f);
    EXPECT_NEAR(quarter[1].x, 100.0f, 1e-3f); // 3 o'clock
    EXPECT_NEAR(quarter[1].y, 50.0f, 1e-3f);
    EXPECT_NEAR(quarter.back().x, 50.0f, 1e-3f); // back to 12 o'clock
    EXPECT_NEAR(quarter.back().y, 0.0f, 1e-3f);
    // After a full turn just the centre and the hand remain, too few points for a triangle.
    EXPECT_EQ(GraphicsCanvas::PieSectorPoints(rect, {0, 0}, 1.0f).size(), 2u);
}

} // namespace
} // namespace GAME

#include "Engine/Resources/ResourceLoader.h"
#include "Engine/Text/InterfaceSkin.h"
#include "Tests/Support/GameFolder.h"

namespace GAME {
namespace {

TEST(GraphicsEngine, SkinsHoldTheirTexturesThroughTheEngine) {
    Testing::GameFolder folder;
    // The skin file is the one file written, so the texture object must exist even though the
    // folder holds no bitmap for it.
    folder.Write("ui/skin.uis", R"(Area { name = "TL" bitmap = "UI/Skins/Box.tex" region = (0, 0, 8, 8) })");
    ResourceLoader loader;
    // Declared after the loader so that it is destroyed first, since Initialize is given the
    // loader's address.
    GraphicsEngine engine;
    ASSERT_TRUE(engine.Initialize(nullptr, RenderSettings{}, &loader));
    {
        // The skin receives a path and no engine. The inner scope destroys it while the engine is
        // still alive, so the count can be seen falling back to 0.
        InterfaceSkin skin("ui/skin.uis");
        const SkinArea* area = skin.GetArea("TL");
        ASSERT_NE(area, nullptr);
        EXPECT_NE(area->texture, nullptr);
        EXPECT_EQ(engine.GetTextureManager()->GetReferenceCount("UI/Skins/Box.tex"), 1);
    }
    EXPECT_EQ(engine.GetTextureManager()->GetReferenceCount("UI/Skins/Box.tex"), 0);
}

} // namespace
} // namespace GAME
