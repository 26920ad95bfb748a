// The graphics engine over the real OpenGL ES device, off screen: placeholder and flip-book
// textures, canvas rectangles and clipping, and coloured text from a real font, read back.
#include "ShaderSetBytes.h"

#include "Engine/Graphics/FontStyle.h"
#include "Engine/Graphics/GraphicsFont.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Options/GameOptions.h"
#include "Engine/Scene/GraphicsNormalRenderer.h"
#include "OpenGLES/OpenGLESDevice.h"
#include "Tests/Support/Engine/EngineOnDevice.h"
#include "Tests/Support/GLContext.h"
#include "Tests/Support/LogCapture.h"
#include "Utility/Strings/Paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace GAME {
namespace {

constexpr int kSize = 256;

std::string ReadBinary(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void PutU32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    }
}

/// An uncompressed 32-bit DDS image (BGRA in memory) of one colour, 4 x 4 unless another size is
/// given, of one level unless more are asked for.
std::string SolidDds(uint8_t r, uint8_t g, uint8_t b, uint8_t a, uint32_t width = 4, uint32_t height = 4,
                     uint32_t levels = 1) {
    std::string s = "DDS ";
    PutU32(s, 124);
    PutU32(s, 0x1 | 0x2 | 0x4 | 0x1000 | 0x8); // caps, height, width, pixel format, pitch
    PutU32(s, height);
    PutU32(s, width);
    PutU32(s, width * 4);               // pitch
    PutU32(s, 0);                       // depth
    PutU32(s, levels > 1 ? levels : 0); // mip levels
    for (int i = 0; i < 11; ++i) {
        PutU32(s, 0);
    }
    PutU32(s, 32);   // pixel format size
    PutU32(s, 0x41); // RGB with alpha
    PutU32(s, 0);    // no four-character code
    PutU32(s, 32);
    PutU32(s, 0x00ff0000);
    PutU32(s, 0x0000ff00);
    PutU32(s, 0x000000ff);
    PutU32(s, 0xff000000);
    PutU32(s, 0x1000); // caps: texture
    for (int i = 0; i < 4; ++i) {
        PutU32(s, 0);
    }
    for (uint32_t level = 0, w = width, h = height; level < levels; ++level) {
        for (uint32_t i = 0; i < w * h; ++i) {
            s.push_back(static_cast<char>(b));
            s.push_back(static_cast<char>(g));
            s.push_back(static_cast<char>(r));
            s.push_back(static_cast<char>(a));
        }
        w = std::max(1u, w / 2);
        h = std::max(1u, h / 2);
    }
    return s;
}

std::string Tex(int32_t framesPerSecond, const std::vector<std::string>& frames) {
    std::string s = "TEX";
    s.push_back(1);
    PutU32(s, static_cast<uint32_t>(framesPerSecond));
    for (const std::string& frame : frames) {
        PutU32(s, static_cast<uint32_t>(frame.size()));
        s += frame;
    }
    return s;
}

class GraphicsOnDevice : public Testing::EngineOnDevice {
protected:
    GraphicsOnDevice() : EngineOnDevice(kSize) { processEngine_.reset(); }

    /// Clears the surface to opaque black, as a drawn shadow map leaves it; the target stays.
    void PaintBlack(RenderSurface* surface) {
        RenderSurface* screen = canvas_->GetRenderTarget();
        canvas_->SetRenderTargetAndClear(surface, {0.0f, 0.0f, 0.0f, 1.0f}, ClearFlags::kColor);
        canvas_->SetRenderTarget(screen);
    }
    /// The surface's pixel at x and half the window's height (the window's reads count rows
    /// from its own top); the target stays.
    std::array<uint8_t, 4> PixelOf(RenderSurface* surface, int x) {
        RenderSurface* screen = canvas_->GetRenderTarget();
        canvas_->SetRenderTarget(surface);
        const std::array<uint8_t, 4> pixel = context_.Pixel(x, kSize / 2);
        canvas_->SetRenderTarget(screen);
        return pixel;
    }
};

TEST_F(GraphicsOnDevice, DeviceOfThisPlatformPassesTheChecksAndGetsItsDefaults) {
    EXPECT_EQ(engine_->GetRenderDevice()->GetGeneration(), 2);
    GameOptions options;
    engine_->GetDefaultOptions(options);
    EXPECT_EQ(options.GetQuality(OptionQualityIndex::kDetailLevel), OptionQuality::Low);
    EXPECT_EQ(options.GetQuality(OptionQualityIndex::kReflectionQuality), OptionQuality::Low);
    EXPECT_EQ(options.GetQuality(OptionQualityIndex::kTextureQuality), OptionQuality::Medium);
    EXPECT_EQ(options.GetQuality(OptionQualityIndex::kShadowQuality), OptionQuality::Medium);
    EXPECT_FALSE(options.GetBool(OptionBool::kTripleBuffer));
    EXPECT_TRUE(options.GetBool(OptionBool::kShadows));
    EXPECT_NE(engine_->GetCheckerTexture(), nullptr);
    EXPECT_NE(engine_->GetGreyTexture(), nullptr);
    EXPECT_EQ(Testing::GLContext::GLError(), 0u);
}

TEST_F(GraphicsOnDevice, MissingAndDamagedTexturesShowTheChecker) {
    Testing::LogCapture log;
    folder_.Write("textures/short.tex", "TEX");
    GraphicsTexture* missing = engine_->LoadTexture("Textures/Missing.tex");
    GraphicsTexture* shortFile = engine_->LoadTexture("Textures/Short.tex");
    EXPECT_EQ(missing->GetCurrentFrame(), engine_->GetCheckerTexture());
    EXPECT_EQ(shortFile->GetCurrentFrame(), engine_->GetCheckerTexture());
    EXPECT_EQ(missing->GetWidth(), 64);
    EXPECT_TRUE(log.Contains("Couldn't load resource 'Textures/Missing.tex' (file not found)"));
    EXPECT_TRUE(log.Contains("Couldn't initialize resource 'Textures/Short.tex'  (invalid data)"));
    shortFile->Unload();
    EXPECT_NE(engine_->GetCheckerTexture(), nullptr);
    engine_->UnloadTexture(missing);
    engine_->UnloadTexture(shortFile);
}

// Widgets lay themselves out by their pictures' sizes long before they draw them, if ever: a
// texture not yet loaded tells its size from its file's header and reaches the device only when
// a frame of it is asked for. A texture that cannot load still tells the checker's size.
TEST_F(GraphicsOnDevice, ATextureTellsItsSizeFromItsHeaderAndLoadsWhenItsPictureIsAskedFor) {
    Testing::LogCapture log;
    folder_.Write("textures/wide.dds", SolidDds(0, 255, 0, 255, 8, 2));
    folder_.Write("textures/tall.tex", Tex(10, {SolidDds(255, 0, 0, 255, 2, 6), SolidDds(0, 0, 255, 255, 2, 6)}));
    folder_.Write("textures/short.tex", "TEX");
    GraphicsTexture* wide = engine_->LoadTexture("Textures/Wide.dds");
    GraphicsTexture* tall = engine_->LoadTexture("Textures/Tall.tex");
    GraphicsTexture* shortFile = engine_->LoadTexture("Textures/Short.tex");
    GraphicsTexture* missing = engine_->LoadTexture("Textures/Missing.dds");
    EXPECT_EQ(wide->GetWidth(), 8);
    EXPECT_EQ(wide->GetHeight(), 2);
    EXPECT_EQ(tall->GetWidth(), 2);
    EXPECT_EQ(tall->GetHeight(), 6);
    EXPECT_FALSE(wide->IsReady());
    EXPECT_FALSE(tall->IsReady());
    EXPECT_EQ(shortFile->GetWidth(), 64);
    EXPECT_EQ(missing->GetHeight(), 64);
    EXPECT_EQ(missing->GetCurrentFrame(), engine_->GetCheckerTexture());

    ASSERT_NE(wide->GetCurrentFrame(), nullptr);
    EXPECT_TRUE(wide->IsReady());
    EXPECT_EQ(wide->GetCurrentFrame()->GetWidth(), 8);
    EXPECT_EQ(wide->GetWidth(), 8);
    ASSERT_EQ(tall->GetFrameCount(), 2u);
    EXPECT_EQ(tall->GetFrame(1)->GetHeight(), 6);
    canvas_->DrawTexture({0, 0, 64, 64}, {0, 0, 8, 2}, wide, {1, 1, 1, 1}, false);
    EXPECT_EQ(context_.Pixel(32, 32), (std::array<uint8_t, 4>{0, 255, 0, 255}));
    EXPECT_EQ(Testing::GLContext::GLError(), 0u);
    for (GraphicsTexture* texture : {wide, tall, shortFile, missing}) {
        engine_->UnloadTexture(texture);
    }
}

// A picture whose header reads but which the device refuses tells the checker's size, the size
// it shows once drawn, whether or not it has been drawn yet.
TEST_F(GraphicsOnDevice, APictureTheDeviceRefusesTellsTheCheckersSizeBeforeItIsDrawn) {
    Testing::LogCapture log;
    const std::string sound = SolidDds(0, 255, 0, 255, 8, 2);
    auto patched = [&sound](size_t offset, uint32_t value) {
        std::string s = sound;
        std::string word;
        PutU32(word, value);
        s.replace(offset, 4, word);
        return s;
    };
    std::string unknownFormat = patched(80, 0x4); // pixel flags: a four-character code...
    unknownFormat.replace(84, 4, "ABCD");         // ...that no reader knows
    const std::string cut = sound.substr(0, sound.size() - 1);
    struct Case {
        const char* file;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"unknown.dds", unknownFormat},   {"cut.dds", cut},
        {"huge.dds", patched(16, 40000)}, // wider than any picture the device takes
        {"mips.dds", patched(28, 9)},     // more levels than 8 x 2 has
        {"cutframe.tex", Tex(10, {cut})},
    };
    for (const Case& c : cases) {
        folder_.Write(std::string("textures/") + c.file, c.bytes);
        GraphicsTexture* texture = engine_->LoadTexture(std::string("Textures/") + c.file);
        EXPECT_EQ(texture->GetWidth(), 64) << c.file;
        EXPECT_EQ(texture->GetHeight(), 64) << c.file;
        EXPECT_EQ(texture->GetCurrentFrame(), engine_->GetCheckerTexture()) << c.file;
        engine_->UnloadTexture(texture);
    }
    // The sound picture beside them still tells its own size unloaded.
    folder_.Write("textures/sound.dds", sound);
    GraphicsTexture* texture = engine_->LoadTexture("Textures/Sound.dds");
    EXPECT_EQ(texture->GetWidth(), 8);
    EXPECT_FALSE(texture->IsReady());
    engine_->UnloadTexture(texture);
    EXPECT_EQ(Testing::GLContext::GLError(), 0u);
}

TEST_F(GraphicsOnDevice, TexFramesLoadAndAFrameRefusedEndsWithTheChecker) {
    folder_.Write("textures/book.tex", Tex(10, {SolidDds(255, 0, 0, 255), SolidDds(0, 255, 0, 255), "garbage!"}));
    folder_.Write("textures/plain.dds", SolidDds(0, 0, 255, 255));
    GraphicsTexture* book = engine_->LoadTexture("Textures/Book.tex");
    GraphicsTexture* plain = engine_->LoadTexture("Textures/Plain.dds");
    ASSERT_EQ(book->GetFrameCount(), 3u);
    EXPECT_EQ(book->GetFrame(2), engine_->GetCheckerTexture());
    EXPECT_EQ(book->GetFrame(0)->GetWidth(), 4);
    EXPECT_FLOAT_EQ(book->GetFramesPerSecond(), 10.0f);
    ASSERT_EQ(plain->GetFrameCount(), 1u);
    EXPECT_FLOAT_EQ(plain->GetFramesPerSecond(), 15.0f);
    EXPECT_EQ(plain->GetMemoryText(), "0 kb");

    canvas_->DrawTexturedRect({0, 0, 64, 64}, {0, 0, 4, 4}, book->GetFrame(0), BlendFactor::One, BlendFactor::Zero,
                              {1, 1, 1, 1}, false, 0);
    canvas_->DrawTexture({64, 0, 64, 64}, {0, 0, 4, 4}, plain, {1, 1, 1, 1}, false);
    canvas_->DrawTexturedRect({128, 0, 64, 64}, {0, 0, 64, 64}, engine_->GetCheckerTexture(), BlendFactor::One,
                              BlendFactor::Zero, {1, 1, 1, 1}, false, 0);
    EXPECT_EQ(context_.Pixel(32, 32), (std::array<uint8_t, 4>{255, 0, 0, 255}));
    EXPECT_EQ(context_.Pixel(96, 32), (std::array<uint8_t, 4>{0, 0, 255, 255}));
    // Neighbouring squares of the checker are blue and yellow (pixel textures are stored bottom
    // row first, so which one comes first depends on the row order).
    const auto square = context_.Pixel(132, 4);
    const auto right = context_.Pixel(140, 4);
    const auto below = context_.Pixel(132, 12);
    const std::array<uint8_t, 4> blue{0, 0, 255, 255};
    const std::array<uint8_t, 4> yellow{255, 255, 0, 255};
    EXPECT_TRUE(square == blue || square == yellow);
    EXPECT_EQ(right, square == blue ? yellow : blue);
    EXPECT_EQ(below, right);
    Screenshot("graphics_textures");
    EXPECT_EQ(Testing::GLContext::GLError(), 0u);
    engine_->UnloadTexture(book);
    engine_->UnloadTexture(plain);
}

TEST_F(GraphicsOnDevice, BlendedAndClippedRectangles) {
    canvas_->FillRect({0, 0, 100, 100}, {1, 0, 0, 1});
    canvas_->FillRect({0, 0, 100, 100}, {0, 0, 1, 0.5f});
    canvas_->SetClipRect({150, 150, 200, 200}); // cut at the canvas edge
    canvas_->FillRect({120, 120, 136, 136}, {0, 1, 0, 1});
    canvas_->ClearClipRect();
    const auto blended = context_.Pixel(50, 50);
    EXPECT_NEAR(blended[0], 128, 2);
    EXPECT_NEAR(blended[2], 128, 2);
    EXPECT_EQ(context_.Pixel(140, 140), (std::array<uint8_t, 4>{0, 0, 0, 255}));
    EXPECT_EQ(context_.Pixel(200, 200), (std::array<uint8_t, 4>{0, 255, 0, 255}));
    EXPECT_EQ(context_.Pixel(255, 255), (std::array<uint8_t, 4>{0, 255, 0, 255}));
    canvas_->FillPieSector({0, 150, 100, 100}, {0, 0}, {1, 1, 1, 1}, 0.25f);
    EXPECT_EQ(context_.Pixel(25, 175)[0], 255); // upper left: not yet swept
    EXPECT_EQ(context_.Pixel(75, 175)[0], 0);   // upper right: swept
    EXPECT_EQ(context_.Pixel(75, 225)[0], 255); // lower right: not yet swept
    Screenshot("graphics_rectangles");
    EXPECT_EQ(Testing::GLContext::GLError(), 0u);
}

TEST_F(GraphicsOnDevice, ColouredTextFromARealFont) {
    folder_.Write("fonts/arial.fnt", ReadBinary("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"));
    GraphicsFont* font = engine_->LoadFont("Fonts/Arial.fnt");
    ASSERT_NE(font, nullptr);
    const std::wstring text = L"^RDanger^W!";
    const int32_t measured = GraphicsCanvas::MeasureText(font, text, 32, 0);
    const int32_t plain = GraphicsCanvas::MeasureText(font, L"Danger!", 32, 0);
    EXPECT_GT(measured, 0);
    EXPECT_EQ(measured, plain);
    const int32_t danger = GraphicsCanvas::MeasureText(font, L"Danger", 32, 0);
    canvas_->RenderTextAt({1, 1, 1, 1}, text, font, 32, 0, 0, false, 10, 10, 0, 0, false);
    int red = 0;
    int white = 0;
    for (int y = 10; y < 50; ++y) {
        for (int x = 10; x < 10 + measured; ++x) {
            const auto p = context_.Pixel(x, y);
            if (x < 10 + danger && p[0] > 200 && p[1] > 40 && p[1] < 90 && p[2] < 40) {
                ++red;
            }
            if (x >= 10 + danger && p[0] > 200 && p[1] > 200 && p[2] > 200) {
                ++white;
            }
        }
    }
    EXPECT_GT(red, 20);
    EXPECT_GT(white, 5);
    Screenshot("graphics_text");
    EXPECT_EQ(Testing::GLContext::GLError(), 0u);
    engine_->UnloadFont(font);
}

TEST_F(GraphicsOnDevice, FontsOfTheEarlierFormatAreRefused) {
    Testing::LogCapture log;
    folder_.Write("fonts/old.fnt", std::string("FNT\x01xxxxxxxx", 12));
    GraphicsFont* font = engine_->LoadFont("Fonts/Old.fnt");
    EXPECT_EQ(GraphicsCanvas::MeasureText(font, L"abc", 32, 0), 0);
    EXPECT_TRUE(log.Contains("Font file 'Fonts/Old.fnt' is using the old format."));
    EXPECT_TRUE(log.Contains("Couldn't initialize resource 'Fonts/Old.fnt'  (invalid data)"));
    engine_->UnloadFont(font);
}

TEST_F(GraphicsOnDevice, ADamagedShaderSetIsLogged) {
    Testing::LogCapture log;
    folder_.Write("shaders/broken.ssh", "SSH\x03");
    GraphicsShader2* shader = engine_->LoadShader("Shaders/Broken.ssh");
    EXPECT_EQ(shader->FindPass(HashName("normal")), GraphicsShader2::kNoPass);
    EXPECT_TRUE(log.Contains("Couldn't initialize resource 'Shaders/Broken.ssh'  (invalid data)"));
    engine_->UnloadShader(shader);
}

} // namespace
} // namespace GAME

namespace GAME {
namespace {

TEST_F(GraphicsOnDevice, StyledLinesUseTheDefaultStyleOfAMissingRecord) {
    folder_.Write("fonts/linlibertine_r.fnt",
                  ReadBinary("/usr/share/fonts/opentype/linux-libertine/LinLibertine_R.otf"));
    const FontStyle& style = FontStyleManager::Instance().GetStyle("Records/UI/FontStyles/NoSuchStyle.dbr");
    EXPECT_EQ(style.fontName, "Fonts/linlibertine_r.fnt");
    EXPECT_EQ(style.size, 16);
    EXPECT_EQ(style.attributes, 0);
    EXPECT_FALSE(style.dropShadow);
    EXPECT_EQ(style.colour, (std::array<float, 4>{1, 1, 1, 1}));
    EXPECT_NE(&FontStyleManager::Instance().GetStyle("Records/UI/FontStyles/nosuchstyle.dbr"), &style);

    const std::vector<std::wstring> lines{L"The first line of", L"^Gthree lines,", L"^Ythe last."};
    canvas_->DrawStyledTextLines(128, 128, {1, 1, 1, 1}, {0.2f, 0.2f, 0.4f, 1.0f}, lines,
                                 "Records/UI/FontStyles/NoSuchStyle.dbr", true, 2.0f);
    int green = 0;
    int yellow = 0;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const auto p = context_.Pixel(x, y);
            green += (p[1] > 180 && p[0] < 60 && p[2] < 140) ? 1 : 0;
            yellow += (p[0] > 200 && p[1] > 200 && p[2] < 90) ? 1 : 0;
        }
    }
    EXPECT_GT(green, 20);
    EXPECT_GT(yellow, 20);
    Screenshot("graphics_text_lines");
    EXPECT_EQ(Testing::GLContext::GLError(), 0u);
    FontStyleManager::Clear();
}

// The lit pixels of a band of the picture, and how far their upper third leans to the right of
// their lower third.
struct Ink {
    int count = 0;
    float lean = 0.0f;
};

Ink InkOf(const Testing::GLContext& context, int y0, int y1, int width) {
    Ink ink;
    double top = 0.0;
    double bottom = 0.0;
    int topCount = 0;
    int bottomCount = 0;
    int first = y1;
    int last = y0;
    for (int y = y0; y < y1; ++y) {
        for (int x = 0; x < width; ++x) {
            if (context.Pixel(x, y)[0] > 128) {
                first = std::min(first, y);
                last = std::max(last, y);
            }
        }
    }
    const int rows = last - first + 1;
    for (int y = first; y <= last; ++y) {
        for (int x = 0; x < width; ++x) {
            if (context.Pixel(x, y)[0] <= 128) {
                continue;
            }
            ++ink.count;
            if (y < first + rows / 3) {
                top += x;
                ++topCount;
            } else if (y > last - rows / 3) {
                bottom += x;
                ++bottomCount;
            }
        }
    }
    if (topCount > 0 && bottomCount > 0) {
        ink.lean = static_cast<float>(top / topCount - bottom / bottomCount);
    }
    return ink;
}

TEST_F(GraphicsOnDevice, BoldAndItalicRunsReachTheDeviceAndAreDrawnSo) {
    folder_.Write("fonts/arial.fnt", ReadBinary("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"));
    GraphicsFont* font = engine_->LoadFont("Fonts/Arial.fnt");
    ASSERT_NE(font, nullptr);
    canvas_->SetClearColor({0.0f, 0.0f, 0.0f, 1.0f});
    canvas_->Clear(ClearFlags::kColor);
    const std::array<float, 4> white{1, 1, 1, 1};
    // Bands of 50 rows: plain, bold by markup, italic by markup, bold by the starting style, and
    // a bold word after a plain one in one string.
    const int plain = font->RenderString(L"Hill", 10, 10, 0, 0, 0x120, 32, white, false, 0, 0, 0);
    const int bold = font->RenderString(L"&BHill", 10, 60, 0, 0, 0x120, 32, white, false, 0, 0, 0);
    const int italic = font->RenderString(L"&iHill", 10, 110, 0, 0, 0x120, 32, white, false, 0, 0, 0);
    const int started = font->RenderString(L"Hill", 10, 160, 0, 0, 0x120, 32, white, false, 0, 1, 0);
    font->RenderString(L"Hill &BHill", 10, 210, 0, 0, 0x120, 32, white, false, 0, 0, 0);
    canvas_->Flush(false);
    Screenshot("graphics_text_styles");
    // A style changes the look, not the width the layout is built on.
    EXPECT_GT(plain, 30);
    EXPECT_EQ(bold, plain);
    EXPECT_EQ(italic, plain);
    EXPECT_EQ(started, plain);
    const Ink plainInk = InkOf(context_, 10, 55, kSize);
    const Ink boldInk = InkOf(context_, 60, 105, kSize);
    const Ink italicInk = InkOf(context_, 110, 155, kSize);
    const Ink startedInk = InkOf(context_, 160, 205, kSize);
    EXPECT_GT(boldInk.count, plainInk.count * 5 / 4);
    EXPECT_EQ(startedInk.count, boldInk.count);
    EXPECT_NEAR(italicInk.count, plainInk.count, plainInk.count / 5);
    EXPECT_GT(italicInk.lean, plainInk.lean + 2.0f);
    // In one string, only the run after "&B" is bold; the space between the words parts them.
    int left = 0;
    int right = 0;
    for (int y = 210; y < 255; ++y) {
        for (int x = 0; x < kSize; ++x) {
            if (context_.Pixel(x, y)[0] > 128) {
                ++(x < 14 + plain ? left : right);
            }
        }
    }
    EXPECT_NEAR(left, plainInk.count, 3);
    EXPECT_GT(right, plainInk.count * 5 / 4);
    EXPECT_EQ(Testing::GLContext::GLError(), 0u);
    engine_->UnloadFont(font);
}

TEST_F(GraphicsOnDevice, ACaretThatEndsTheTextIsDroppedAndTheWalkStops) {
    folder_.Write("fonts/arial.fnt", ReadBinary("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"));
    GraphicsFont* font = engine_->LoadFont("Fonts/Arial.fnt");
    const std::wstring withCaret = L"abc^";
    EXPECT_EQ(GraphicsCanvas::MeasureText(font, std::wstring_view(withCaret.c_str(), 5), 32, 0),
              GraphicsCanvas::MeasureText(font, L"abc", 32, 0));
    EXPECT_EQ(GraphicsCanvas::MeasureText(font, L"{abc}", 32, 0), GraphicsCanvas::MeasureText(font, L"abc", 32, 0));
    // The first of two carets is drawn; the second starts a pair of its own, which swallows the space.
    EXPECT_GT(GraphicsCanvas::MeasureText(font, L"^^ abc", 32, 0), GraphicsCanvas::MeasureText(font, L"abc", 32, 0));
    EXPECT_EQ(GraphicsCanvas::MeasureText(font, L"^ abc", 32, 0), GraphicsCanvas::MeasureText(font, L"abc", 32, 0));
    engine_->UnloadFont(font);
}

} // namespace
} // namespace GAME

namespace GAME {
namespace {

TEST_F(GraphicsOnDevice, TheSamePictureAfterADeviceReset) {
    folder_.Write("textures/plain.dds", SolidDds(0, 255, 0, 255));
    GraphicsTexture* plain = engine_->LoadTexture("Textures/Plain.dds");
    auto draw = [&] {
        canvas_->SetViewport({0, 0, kSize, kSize});
        canvas_->SetClearColor({0.0f, 0.0f, 0.0f, 1.0f});
        canvas_->Clear(ClearFlags::kColor);
        canvas_->DrawTexturedRect({0, 0, 64, 64}, {0, 0, 64, 64}, engine_->GetCheckerTexture(), BlendFactor::One,
                                  BlendFactor::Zero, {1, 1, 1, 1}, false, 0);
        canvas_->DrawTexture({64, 0, 64, 64}, {0, 0, 4, 4}, plain, {1, 1, 1, 1}, false);
        return context_.ReadAll();
    };
    const std::vector<uint8_t> before = draw();
    EXPECT_EQ(context_.Pixel(100, 30), (std::array<uint8_t, 4>{0, 255, 0, 255}));
    // The device runs the graphics engine's release and restore steps itself: the texture was
    // unloaded on the way and loads again when it is drawn.
    ASSERT_TRUE(engine_->GetRenderDevice()->LoseContext(engine_->GetDeviceParameters()));
    EXPECT_NE(plain->GetLoadState(), ResourceLoadState::Loaded);
    ASSERT_NE(engine_->GetCheckerTexture(), nullptr);
    engine_->BeginFrame();
    const std::vector<uint8_t> after = draw();
    EXPECT_TRUE(before == after);
    Screenshot("graphics_after_reset");
    EXPECT_EQ(Testing::GLContext::GLError(), 0u);
    engine_->UnloadTexture(plain);
}

// A shadow map left on the shared directional surface shows as black here: the renderers clear
// the surface white, which shadows nothing.
TEST_F(GraphicsOnDevice, AppliedSettingsLeaveNoOldShadowMapBehind) {
    GameOptions options;
    engine_->SetOptions(&options);
    engine_->ApplySettings(); // settles the class and the target widths for these options
    auto directional = [] { return GraphicsNormalRenderer::GetDirectionalShadowSurface(); };
    auto drawMap = [&] { PaintBlack(directional()); };
    auto mapPixel = [&] { return PixelOf(directional(), kSize / 2); };
    constexpr std::array<uint8_t, 4> kMap{0, 0, 0, 255};
    constexpr std::array<uint8_t, 4> kCleared{255, 255, 255, 255};
    ASSERT_NE(directional(), nullptr);
    EXPECT_EQ(mapPixel(), kCleared) << "made white";

    // Nothing changed and the scene is drawn at full size: the map is the renderers' to keep.
    drawMap();
    engine_->ApplySettings();
    EXPECT_EQ(mapPixel(), kMap);

    // While the in-game UI draws the scene into its reduced surface, every application of the
    // settings clears the map; a reduced width of the device's own leaves the widths as they were.
    engine_->SetScaledScene(true, kSize);
    engine_->ApplySettings();
    EXPECT_EQ(mapPixel(), kCleared);
    drawMap();
    engine_->ApplySettings();
    EXPECT_EQ(mapPixel(), kCleared);
    engine_->SetScaledScene(false, 0);

    // A change that resets the device makes the surfaces again, white.
    drawMap();
    options.SetBool(OptionBool::kSyncToRefresh, !options.GetBool(OptionBool::kSyncToRefresh));
    engine_->ApplySettings();
    ASSERT_NE(directional(), nullptr);
    EXPECT_EQ(mapPixel(), kCleared);
    EXPECT_EQ(Testing::GLContext::GLError(), 0u);
    engine_->SetOptions(nullptr);
}

// The map of a scene in the interface lives as the shared maps do: white when made, kept while
// nothing changes, and made again, white, after a device reset or a change of the GPU class.
TEST_F(GraphicsOnDevice, AViewsShadowMapIsMadeAgainWithTheSharedMaps) {
    GameOptions options;
    engine_->SetOptions(&options);
    engine_->ApplySettings();
    // As tall as the window, so that the window's pixel reads land inside it.
    constexpr int32_t kWidth = kSize / 2;
    constexpr int32_t kHeight = kSize;
    auto map = [&] { return GraphicsNormalRenderer::GetViewShadowSurface(*canvas_, kWidth, kHeight); };
    auto drawMap = [&] { PaintBlack(map()); };
    auto mapPixel = [&] { return PixelOf(map(), kWidth / 2); };
    constexpr std::array<uint8_t, 4> kMap{0, 0, 0, 255};
    constexpr std::array<uint8_t, 4> kCleared{255, 255, 255, 255};
    ASSERT_NE(map(), nullptr);
    ASSERT_NE(map()->GetDepthTexture(), nullptr);
    EXPECT_EQ(map()->GetDepthTexture()->GetWidth(), kWidth);
    EXPECT_EQ(map()->GetDepthTexture()->GetHeight(), kHeight);
    EXPECT_EQ(map(), map()) << "one map for each size";
    EXPECT_NE(GraphicsNormalRenderer::GetViewShadowSurface(*canvas_, kHeight, kWidth), map());
    EXPECT_EQ(mapPixel(), kCleared) << "made white";

    drawMap();
    engine_->ApplySettings();
    EXPECT_EQ(mapPixel(), kMap) << "kept while nothing changes";

    options.SetBool(OptionBool::kSyncToRefresh, !options.GetBool(OptionBool::kSyncToRefresh));
    engine_->ApplySettings();
    ASSERT_NE(map(), nullptr);
    EXPECT_EQ(mapPixel(), kCleared) << "made again after the device reset";

    // Class 6 keeps its maps in another colour format and reads the colour.
    drawMap();
    const int32_t gpuClass = engine_->GetGpuClass();
    engine_->SetGpuClass(6);
    ASSERT_NE(map(), nullptr);
    EXPECT_EQ(mapPixel(), kCleared) << "made again in the colour format of class 6";
    engine_->SetGpuClass(gpuClass);
    EXPECT_EQ(Testing::GLContext::GLError(), 0u);
    engine_->SetOptions(nullptr);
}

// The reduced surface's width is the base of the off-screen target widths while it is in use.
TEST_F(GraphicsOnDevice, TheReducedSceneWidthDecidesTheTargetWidths) {
    GameOptions options;
    engine_->SetOptions(&options);
    engine_->ApplySettings();
    const std::array<int32_t, 2> full = engine_->GetTargetWidths();
    EXPECT_EQ(full[1], kSize / 4);
    engine_->SetScaledScene(true, 100);
    bool changed = false;
    engine_->UpdateTargetWidths(changed);
    EXPECT_TRUE(changed);
    EXPECT_EQ(engine_->GetTargetWidths()[1], 28) << "100 / 4 rounded up to a multiple of 4";
    engine_->SetScaledScene(false, 0);
    engine_->UpdateTargetWidths(changed);
    EXPECT_TRUE(changed);
    EXPECT_EQ(engine_->GetTargetWidths(), full);
    engine_->SetOptions(nullptr);
}

} // namespace
} // namespace GAME

namespace GAME {
namespace {

TEST_F(GraphicsOnDevice, ATextureLoadedOnTheLoaderThreadIsDrawnOnTheMainThread) {
    folder_.Write("textures/background.dds", SolidDds(255, 128, 0, 255));
    GraphicsTexture* texture = engine_->LoadTexture("textures/background.dds");
    loader_.Start();
    loader_.RequestLoad(texture, 1, false);
    for (int i = 0; i < 500 && texture->GetLoadState() != ResourceLoadState::Loaded; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    loader_.Stop();
    ASSERT_TRUE(texture->IsReady());
    canvas_->DrawTexture({0, 0, 32, 32}, {0, 0, 4, 4}, texture, {1, 1, 1, 1}, false);
    EXPECT_EQ(context_.Pixel(16, 16), (std::array<uint8_t, 4>{255, 128, 0, 255}));
    EXPECT_EQ(Testing::GLContext::GLError(), 0u);
    engine_->UnloadTexture(texture);
}

std::atomic<uint32_t> gTrimFrame{0};
uint32_t TrimFrame() {
    return gTrimFrame.load();
}

TEST_F(GraphicsOnDevice, TexturesCountTheirDeviceMemoryAndTheFrameTrimsIdleOnesOverTheBudget) {
    SetFrameNumberSource(&TrimFrame);
    // The frame source is the process's: a failed check must not leave it to the next test.
    struct FrameSourceBack {
        ~FrameSourceBack() { SetFrameNumberSource(nullptr); }
    } frameSourceBack;
    struct Picture {
        const char* name;
        uint32_t size;
        uint32_t lastDrawn;
        GraphicsTexture* texture = nullptr;
    };
    Picture pictures[] = {
        {"textures/stale.dds", 16, 11}, {"textures/previous.dds", 32, 12}, {"textures/current.dds", 8, 13}};
    RenderResourceManager<GraphicsTexture>& manager = *engine_->GetTextureManager();
    const uint32_t before = manager.GetMemoryUsed();
    uint32_t total = 0;
    for (Picture& picture : pictures) {
        folder_.Write(picture.name, SolidDds(0, 255, 0, 255, picture.size, picture.size));
        picture.texture = engine_->LoadTexture(picture.name);
        gTrimFrame = picture.lastDrawn;
        canvas_->DrawTexture({0, 0, 8, 8}, {0, 0, 4, 4}, picture.texture, {1, 1, 1, 1}, false);
        ASSERT_EQ(picture.texture->GetLoadState(), ResourceLoadState::Loaded) << picture.name;
        EXPECT_EQ(picture.texture->GetMemorySize(), picture.size * picture.size * 4) << picture.name;
        total += picture.size * picture.size * 4;
    }
    EXPECT_EQ(manager.GetMemoryUsed(), before + total);

    // At the budget nothing goes; one byte over it, what was not drawn in this frame or the one
    // before is unloaded, and drawn again it loads and counts once more.
    manager.SetMemoryBudget(before + total);
    engine_->UpdateResourceManagers();
    for (const Picture& picture : pictures) {
        EXPECT_EQ(picture.texture->GetLoadState(), ResourceLoadState::Loaded) << picture.name;
    }
    manager.SetMemoryBudget(before + total - 1);
    engine_->UpdateResourceManagers();
    EXPECT_EQ(pictures[0].texture->GetLoadState(), ResourceLoadState::NotLoaded);
    EXPECT_EQ(pictures[1].texture->GetLoadState(), ResourceLoadState::Loaded);
    EXPECT_EQ(pictures[2].texture->GetLoadState(), ResourceLoadState::Loaded);
    EXPECT_EQ(manager.GetMemoryUsed(), before + total - 16 * 16 * 4);
    canvas_->DrawTexture({0, 0, 8, 8}, {0, 0, 4, 4}, pictures[0].texture, {1, 1, 1, 1}, false);
    EXPECT_EQ(pictures[0].texture->GetLoadState(), ResourceLoadState::Loaded);
    EXPECT_EQ(manager.GetMemoryUsed(), before + total);
    EXPECT_EQ(context_.Pixel(4, 4), (std::array<uint8_t, 4>{0, 255, 0, 255}));

    for (Picture& picture : pictures) {
        picture.texture->Unload();
        engine_->UnloadTexture(picture.texture);
    }
    EXPECT_EQ(manager.GetMemoryUsed(), before);
    manager.SetMemoryBudget(BaseResourceManager::kDefaultMemoryBudget);
    EXPECT_EQ(Testing::GLContext::GLError(), 0u);
}

// A flip-book whose second frame the device refuses shows its first frame and the checker, and
// counts the first frame's device memory; left idle over the budget it is unloaded like any
// other, giving that memory back, and drawn again it loads as before.
TEST_F(GraphicsOnDevice, AFlipBookWithARefusedFrameKeepsItsFirstFrameUntilTheBudgetTrimsIt) {
    SetFrameNumberSource(&TrimFrame);
    struct FrameSourceBack {
        ~FrameSourceBack() { SetFrameNumberSource(nullptr); }
    } frameSourceBack;
    folder_.Write("textures/torn.tex", Tex(10, {SolidDds(0, 255, 0, 255, 8, 8), "garbage!"}));
    RenderResourceManager<GraphicsTexture>& manager = *engine_->GetTextureManager();
    const uint32_t before = manager.GetMemoryUsed();
    gTrimFrame = 11;
    GraphicsTexture* torn = engine_->LoadTexture("textures/torn.tex");
    ASSERT_EQ(torn->GetFrameCount(), 2u);
    EXPECT_TRUE(torn->HasLoadFailed());
    EXPECT_EQ(torn->GetFrame(1), engine_->GetCheckerTexture());
    EXPECT_EQ(torn->GetMemorySize(), 8u * 8u * 4u);
    EXPECT_EQ(manager.GetMemoryUsed(), before + 8 * 8 * 4);

    gTrimFrame = 13;
    manager.SetMemoryBudget(before + 8 * 8 * 4 - 1);
    engine_->UpdateResourceManagers();
    EXPECT_EQ(torn->GetLoadState(), ResourceLoadState::NotLoaded);
    EXPECT_EQ(manager.GetMemoryUsed(), before);

    manager.SetMemoryBudget(BaseResourceManager::kDefaultMemoryBudget);
    ASSERT_EQ(torn->GetFrameCount(), 2u);
    EXPECT_EQ(torn->GetFrame(1), engine_->GetCheckerTexture());
    canvas_->DrawTexturedRect({0, 0, 8, 8}, {0, 0, 8, 8}, torn->GetFrame(0), BlendFactor::One, BlendFactor::Zero,
                              {1, 1, 1, 1}, false, 0);
    EXPECT_EQ(context_.Pixel(4, 4), (std::array<uint8_t, 4>{0, 255, 0, 255}));
    EXPECT_EQ(manager.GetMemoryUsed(), before + 8 * 8 * 4);
    torn->Unload();
    EXPECT_EQ(manager.GetMemoryUsed(), before);
    engine_->UnloadTexture(torn);
    EXPECT_EQ(Testing::GLContext::GLError(), 0u);
}

// A texture counts what the device holds for it: every level of each of its frames. A flip-book
// of a 32 x 32 picture with its five lower levels and a 4 x 4 one of one level holds
// (1024 + 256 + 64 + 16 + 4 + 1 + 16) texels of four bytes; its manager counts them while it is
// loaded.
TEST_F(GraphicsOnDevice, ATextureCountsEveryLevelOfEachFrameAsItsDeviceMemory) {
    folder_.Write("textures/levels.tex",
                  Tex(10, {SolidDds(0, 255, 0, 255, 32, 32, 6), SolidDds(255, 0, 0, 255, 4, 4)}));
    RenderResourceManager<GraphicsTexture>& manager = *engine_->GetTextureManager();
    const uint32_t before = manager.GetMemoryUsed();
    GraphicsTexture* texture = engine_->LoadTexture("textures/levels.tex");
    ASSERT_EQ(texture->GetFrameCount(), 2u);
    constexpr uint32_t kBytes = (1024 + 256 + 64 + 16 + 4 + 1 + 16) * 4;
    EXPECT_EQ(texture->GetMemorySize(), kBytes);
    EXPECT_EQ(texture->GetMemoryText(), "5 kb");
    EXPECT_EQ(manager.GetMemoryUsed(), before + kBytes);
    texture->Unload();
    EXPECT_EQ(manager.GetMemoryUsed(), before);
    engine_->UnloadTexture(texture);
    EXPECT_EQ(Testing::GLContext::GLError(), 0u);
}

} // namespace
} // namespace GAME

namespace GAME {
namespace {

/// The canvas's filter set: one pass "normal" with the Filter programs, the source texture on
/// stage 0 (clamped, linear), blending one and the destination factor from "blendDstFactor", no
/// depth test; the pixel program takes "sampleWeight" and "sampleOffset".
std::string FilterSet() {
    Testing::Bytes block;
    block.U32(0).U32(0).U32(4); // parameters
    const std::array<std::pair<const char*, std::array<uint32_t, 2>>, 4> parameters{
        {{"texture", {7, 1}}, {"sampleOffset", {8, 1}}, {"sampleWeight", {10, 4}}, {"blendDstFactor", {0, 1}}}};
    for (const auto& [name, typeAndSize] : parameters) {
        block.Str(name).U32(typeAndSize[0]).U32(typeAndSize[1]).U32(0).U32(0).U32(0).U32(0);
    }
    block.U32(1).U32(0).U32(6); // values
    Testing::PutProgram(block, 5, "Filter", "FilterVS");
    // sampleWeight (constant 53, four registers, parameter 2), sampleOffset (54, one, parameter 1).
    Testing::PutProgram(block, 6, "Filter", "FilterPS", {{53, 4, 0, 2}, {54, 1, 0, 1}});
    for (uint32_t v : {0u, 7u, 1u, 5u}) { // blend one, compare always, clamp, linear
        block.U32(0).U32(v);
    }
    Testing::PutPass(block, "normal",
                     {{1, 0, 1, 0},
                      {2, 0, 1, 1},
                      {0, 0, 0, 0},
                      {3, 0, 1, 2},
                      {4, 0, 0, 3},
                      {5, 0, 1, 3},
                      {10, 0, 1, 4},
                      {11, 0, 1, 4},
                      {15, 0, 1, 5},
                      {16, 0, 1, 5}});
    return Testing::ShaderSetFile(block);
}

class CanvasBlur : public GraphicsOnDevice {
protected:
    /// A white 16-pixel square at (88, 88) on black; the 64-pixel screen rectangle at (64, 64)
    /// around it is blurred and the result drawn back at the top left corner of the screen.
    void BlurAndShow() {
        canvas_->FillRect({88, 88, 16, 16}, {1, 1, 1, 1});
        RenderSurface* screen = canvas_->GetRenderTarget();
        RenderSurface* blurred = canvas_->BlurRenderTarget(64, 64, {64, 64, 64, 64});
        ASSERT_NE(blurred, nullptr);
        ASSERT_NE(blurred->GetColorTexture(), nullptr);
        EXPECT_EQ(canvas_->GetRenderTarget(), screen);
        EXPECT_EQ(canvas_->GetViewport(), (IntRect{0, 0, kSize, kSize}));
        canvas_->Clear(ClearFlags::kColor);
        canvas_->DrawTexturedRect({0, 0, 64, 64}, {0, 0, 64, 64}, blurred->GetColorTexture(), BlendFactor::One,
                                  BlendFactor::Zero, {1, 1, 1, 1}, false, 0);
    }
    int Grey(int x, int y) const { return context_.Pixel(x, y)[0]; }
};

TEST_F(CanvasBlur, TwoBoxBlursInBothDirectionsSpreadASquare) {
    folder_.Write("shaders/filter.ssh", FilterSet());
    BlurAndShow();
    Screenshot("graphics_blur");
    // Each direction runs the nine-texel kernel 1, 2, 2, 2, 2, 2, 2, 2, 1 (/ 16) twice; the square
    // covers texels 24 to 39. Worked out apart: along row 32, texel 16 gets 1, 20 gets 41,
    // 24 gets 142, 28 gets 229 and 32 gets 253 (8-bit steps between passes add a little).
    const std::array<std::pair<int, int>, 6> expected{{{12, 0}, {16, 1}, {20, 41}, {24, 142}, {28, 229}, {32, 253}}};
    for (const auto& [x, grey] : expected) {
        EXPECT_NEAR(Grey(x, 32), grey, 6) << "column " << x;
        EXPECT_NEAR(Grey(32, x), grey, 6) << "row " << x;
        EXPECT_NEAR(Grey(63 - x, 31), grey, 6) << "column " << 63 - x;
    }
    EXPECT_EQ(Testing::GLContext::GLError(), 0u);
}

TEST_F(CanvasBlur, WithoutAFilterSetTheCopyComesBackSharp) {
    // A red mark in the top left corner of the copied rectangle shows which way up it came back.
    canvas_->FillRect({64, 64, 8, 8}, {1, 0, 0, 1});
    BlurAndShow();
    EXPECT_EQ(context_.Pixel(3, 3), (std::array<uint8_t, 4>{255, 0, 0, 255}));
    EXPECT_EQ(Grey(3, 60), 0);
    EXPECT_EQ(Grey(24, 32), 255);
    EXPECT_EQ(Grey(23, 32), 0);
    EXPECT_EQ(Grey(39, 39), 255);
    EXPECT_EQ(Grey(40, 39), 0);
    EXPECT_EQ(Testing::GLContext::GLError(), 0u);
}

} // namespace
} // namespace GAME
