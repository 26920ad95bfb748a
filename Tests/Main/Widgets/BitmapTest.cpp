// Bitmaps on the real device at a 4:3 and a 16:9 screen: placement when the texture changes,
// repeated and stretched textures, and that what is drawn is where it is hit.
#include "WidgetFixture.h"

#include "Main/Widgets/UIBitmap.h"

#include <gtest/gtest.h>

#include <utility>

namespace GAME {
namespace {

using Testing::Pixel;

const Pixel kRed{255, 0, 0, 255};
const Pixel kBlack{0, 0, 0, 255};

class Bitmaps : public Testing::WidgetScreen, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    Bitmaps() : WidgetScreen(GetParam().first, GetParam().second) {}
};

TEST_P(Bitmaps, ANewTextureKeepsTheAnchoredPosition) {
    const std::string narrow = Texture("narrow", 32, 16, kRed);
    const std::string wide = Texture("wide", 64, 16, kRed);
    UIBitmap bitmap;
    bitmap.SetAnchor(Placement::kRight | Placement::kTop);
    bitmap.SetAlignment(Placement::kRight | Placement::kTop);
    bitmap.SetPosition({10, 20}, false);
    bitmap.SetBitmap(narrow);
    EXPECT_EQ(bitmap.GetRect(), (Rect{982, 20, 32, 16}));
    bitmap.SetBitmap(wide);
    EXPECT_EQ(bitmap.GetRect(), (Rect{950, 20, 64, 16}));

    // The same name in other letters keeps the texture and the place.
    GraphicsTexture* loaded = bitmap.GetTexture();
    bitmap.SetPosition({300, 40}, true);
    bitmap.SetBitmap("ui/WIDE.dds");
    EXPECT_EQ(bitmap.GetTexture(), loaded);
    EXPECT_EQ(bitmap.GetRect(), (Rect{300, 40, 64, 16}));

    // An empty name gives the texture back and keeps size and place.
    bitmap.SetBitmap("");
    EXPECT_FALSE(bitmap.HasTexture());
    EXPECT_EQ(bitmap.GetRect(), (Rect{300, 40, 64, 16}));

    // Released and reloaded by the kept name.
    UIBitmap reloaded;
    reloaded.SetBitmap(narrow);
    reloaded.ReleaseTexture();
    EXPECT_FALSE(reloaded.HasTexture());
    reloaded.ReloadTexture();
    EXPECT_TRUE(reloaded.HasTexture());
    EXPECT_EQ(reloaded.GetRect().width, 32);
}

TEST_P(Bitmaps, ScalingACentredBitmapGrowsItAboutItsCentre) {
    UIBitmap bitmap;
    bitmap.SetAlignment(Placement::kCenterX | Placement::kCenterY);
    bitmap.SetBitmap(Texture("block", 32, 16, kRed));
    bitmap.SetPosition({100, 100}, false);
    EXPECT_EQ(bitmap.GetRect(), (Rect{84, 92, 32, 16}));
    bitmap.ScaleSize(2.0f);
    EXPECT_EQ(bitmap.GetRect(), (Rect{68, 84, 64, 32}));
    const Vec2 anchored = bitmap.GetPosition(true);
    EXPECT_FLOAT_EQ(anchored.x, 100);
    EXPECT_FLOAT_EQ(anchored.y, 100);
}

TEST_P(Bitmaps, RepeatedAndStretchedTextures) {
    const std::string tile = Texture("tile", 32, 8, kRed);
    UIRepeatBitmap band(tile.c_str());
    band.SetRect({0, 0, 100, 8});
    EXPECT_FLOAT_EQ(band.GetTexCoords()[2].x, 3.125f);
    EXPECT_FLOAT_EQ(band.GetTexCoords()[3].x, 3.125f);

    band.SetWholeTiles(true);
    band.SetSegment({25, 0}, {25, 200});
    const auto& corners = band.GetCorners();
    EXPECT_FLOAT_EQ(corners[2].y, 192.0f);
    EXPECT_FLOAT_EQ(corners[3].y, 192.0f);
    // As thick as the texture is high, about the line.
    EXPECT_FLOAT_EQ(std::fabs(corners[2].x - corners[3].x), 8.0f);
    EXPECT_FLOAT_EQ(band.GetTexCoords()[2].x, 6.0f);

    UIFlexibleBitmap flexible(tile.c_str());
    flexible.SetFlexPosition(5, 6);
    EXPECT_EQ(flexible.GetRect(true), (Rect{5, 6, 32, 8}));
    flexible.SetFlexWidth(200);
    EXPECT_EQ(flexible.GetRect(true), (Rect{5, 6, 200, 8}));
}

TEST_P(Bitmaps, WhatIsDrawnIsWhereItIsHit) {
    UIBitmap bitmap;
    bitmap.SetBitmap(Texture("target", 32, 16, kRed));
    bitmap.SetPosition({100, 200}, false);
    const Vec2 s = Scale();
    bitmap.Render(*canvas_, {0, 0}, s, 1.0f);
    const Rect screen{100 * s.x, 200 * s.y, 32 * s.x, 16 * s.y};
    const int insideX = static_cast<int>(screen.x + 2);
    const int insideY = static_cast<int>(screen.y + 2);
    const int outsideX = static_cast<int>(screen.x + screen.width + 2);
    EXPECT_EQ(At(insideX, insideY), kRed);
    EXPECT_EQ(At(outsideX, insideY), kBlack);

    InputDevice::PointerEvent press;
    press.kind = PointerKind::kPress;
    press.x = static_cast<float>(insideX);
    press.y = static_cast<float>(insideY);
    UIWidget* hit = nullptr;
    EXPECT_TRUE(bitmap.HandlePointerEvent(press, {0, 0}, &hit, s));
    EXPECT_EQ(hit, &bitmap);
    press.x = static_cast<float>(outsideX);
    hit = nullptr;
    EXPECT_FALSE(bitmap.HandlePointerEvent(press, {0, 0}, &hit, s));
    EXPECT_EQ(hit, nullptr);
    // A pointer-state event over it is consumed as well.
    InputDevice::PointerEvent state;
    state.x = static_cast<float>(insideX);
    state.y = static_cast<float>(insideY);
    EXPECT_TRUE(bitmap.HandlePointerEvent(state, {0, 0}, nullptr, s));

    // Hidden: drawn nowhere, though a blended drawing still shows it.
    ClearScreen();
    bitmap.SetVisible(false);
    bitmap.Render(*canvas_, {0, 0}, s, 1.0f);
    EXPECT_EQ(At(insideX, insideY), kBlack);
    bitmap.RenderBlended(*canvas_, {0, 0}, BlendFactor::One, BlendFactor::Zero, {0.5f, 0.5f, 0.5f, 1}, s);
    EXPECT_NEAR(At(insideX, insideY)[0], 128, 2);
    EXPECT_EQ(At(insideX, insideY)[1], 0);
    EXPECT_EQ(Testing::GLContext::GLError(), 0u);
}

TEST_P(Bitmaps, ARecordPlacesTheBitmap) {
    const std::string name = Texture("placed", 40, 20, kRed);
    AddRecord("Records/UI/Placed.dbr", Record()
                                           .Text("bitmapName", name)
                                           .Int("bitmapPositionX", 10)
                                           .Int("bitmapPositionY", 10)
                                           .Text("bitmapAlignX", "Right")
                                           .Text("bitmapAlignY", "Bottom")
                                           .Text("bitmapAnchorX", "Right")
                                           .Text("bitmapAnchorY", "Bottom")
                                           .Bool("preserveRatio", true));
    OpenRecords();
    UIBitmapSingle bitmap;
    bitmap.LoadFromRecord("Records/UI/Placed.dbr");
    const auto reference = static_cast<float>(ReferenceWidth(true, Scale()));
    EXPECT_EQ(bitmap.GetRect(), (Rect{reference - 10 - 40, 768 - 10 - 20, 40, 20}));
}

INSTANTIATE_TEST_SUITE_P(Screens, Bitmaps, ::testing::Values(std::pair{1024, 768}, std::pair{1920, 1080}));

} // namespace
} // namespace GAME
