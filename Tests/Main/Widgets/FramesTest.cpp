// Nine-part frames around a widget, stretchable borders, elastic bars and the menus' frame.
#include "WidgetFixture.h"

#include "Main/Widgets/UIFrames.h"
#include "Main/Widgets/UIText.h"

#include <gtest/gtest.h>

#include <cctype>

namespace GAME {
namespace {

using Testing::Pixel;

// Checks geometry first, then pixels. The tests pass their own scale, mostly 1, so expected
// rectangles can be read directly as screen pixels.
class Frames : public Testing::WidgetScreen {
protected:
    Frames() : WidgetScreen(1024, 768) {}
};

TEST_F(Frames, ABackgroundEnclosesItsTargetWithPadding) {
    const std::string corner = Texture("corner", 16, 16, {255, 0, 0, 255});
    const std::string edge = Texture("edge", 16, 16, {0, 255, 0, 255});
    const std::string filler = Texture("filler", 8, 8, {0, 0, 255, 255});
    AddRecord("Records/UI/Panel.dbr", Record()
                                          .Text("ULBitmap", corner)
                                          .Text("URBitmap", corner)
                                          .Text("BLBitmap", corner)
                                          .Text("BRBitmap", corner)
                                          .Text("LeftBitmap", edge)
                                          .Text("RightBitmap", edge)
                                          .Text("TopBitmap", edge)
                                          .Text("BottomBitmap", edge)
                                          .Text("FillerBitmap", filler)
                                          .Int("Padding", 4));
    AddRecord("Records/UI/FillerOnly.dbr", Record().Text("FillerBitmap", filler));
    OpenRecords();
    UIText target;
    target.SetRect({100, 100, 200, 50});
    UIWidgetBackground frame;
    frame.LoadFromRecord("Records/UI/Panel.dbr");
    frame.Update(0); // no target yet: nothing is laid out
    EXPECT_EQ(frame.GetPieceRect(UIWidgetBackground::kFiller), Rect());
    frame.SetTarget(&target);
    frame.Update(0);
    // The target grown by the padding of 4 runs from (96, 96) to (304, 154). Corners of 16 sit
    // inside that, so the right ones start at 304 - 16 = 288 and the lower ones at 154 - 16 = 138.
    // Edges and filler take what is left: 288 - 112 = 176 across and 138 - 112 = 26 down.
    EXPECT_EQ(frame.GetPieceRect(UIWidgetBackground::kUpperLeft), (Rect{96, 96, 16, 16}));
    EXPECT_EQ(frame.GetPieceRect(UIWidgetBackground::kUpperRight), (Rect{288, 96, 16, 16}));
    EXPECT_EQ(frame.GetPieceRect(UIWidgetBackground::kLowerLeft), (Rect{96, 138, 16, 16}));
    EXPECT_EQ(frame.GetPieceRect(UIWidgetBackground::kFiller), (Rect{112, 112, 176, 26}));
    EXPECT_EQ(frame.GetPieceRect(UIWidgetBackground::kTop), (Rect{112, 96, 176, 16}));
    EXPECT_EQ(frame.GetPieceRect(UIWidgetBackground::kRight), (Rect{288, 112, 16, 26}));
    frame.Render(*canvas_, {0, 0}, {1, 1}, 0.0f); // the alpha argument is not applied
    EXPECT_EQ(At(100, 100), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(At(200, 100), (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(At(200, 125), (Pixel{0, 0, 255, 255}));
    // x = 90 lies left of the frame's outer side at 96, so nothing may be drawn there.
    EXPECT_EQ(At(90, 125), (Pixel{0, 0, 0, 255}));

    // Without this, (110, 110) would still be red from the first frame's corner, which reaches to
    // 112, and the check for black below would fail.
    ClearScreen();
    // Pieces without a texture are skipped; they keep a bitmap's default size of 32 x 32.
    UIText tall;
    // The height of 100 leaves room between two default corners: 100 - 2 * 32 = 36. The first
    // target's 50 would leave less than nothing.
    tall.SetRect({100, 100, 200, 100});
    UIWidgetBackground fillerOnly;
    fillerOnly.LoadFromRecord("Records/UI/FillerOnly.dbr");
    fillerOnly.SetTarget(&tall);
    fillerOnly.Update(0);
    // This record sets no padding, so the filler starts at 100 + 32 = 132 and is 200 - 64 = 136
    // wide.
    EXPECT_EQ(fillerOnly.GetPieceRect(UIWidgetBackground::kFiller), (Rect{132, 132, 136, 36}));
    fillerOnly.Render(*canvas_, {0, 0}, {1, 1}, 1.0f);
    EXPECT_EQ(At(200, 150), (Pixel{0, 0, 255, 255}));
    EXPECT_EQ(At(110, 110), (Pixel{0, 0, 0, 255}));
}

TEST_F(Frames, StretchyBordersFrameAnInnerRectangle) {
    UIStretchyBitmapBorders border;
    const std::string corner = Texture("c", 10, 10, {255, 0, 0, 255});
    const std::string edge = Texture("e", 10, 10, {0, 255, 0, 255});
    border.SetTextures(corner, corner, corner, corner, edge, edge, edge, edge);
    border.SetRect({50, 60, 100.7f, 40.5f});
    // The stretched edges drop the fraction, 100.7 to 100 and 40.5 to 40, while the outer
    // rectangle keeps it: 100.7 + 2 * 10 = 120.7.
    EXPECT_EQ(border.GetTopEdge().GetFlexWidth(), 100);
    EXPECT_EQ(border.GetLeftEdge().GetFlexHeight(), 40);
    EXPECT_EQ(border.GetUpperLeftBitmap().GetRect(), (Rect{40, 50, 10, 10}));
    EXPECT_EQ(border.GetOuterRect(), (Rect{40, 50, 120.7f, 60.5f}));

    // Drawn with its inner rectangle at (0, 0): the outer corner lies at the origin.
    border.SetRect({0, 0, 40, 20});
    // The frame covers 300 to 360 by 300 to 340, and its inner rectangle 310 to 350 by 310 to 330.
    // The borders leave that inside undrawn, hence the black at (330, 320).
    border.Render(*canvas_, {300, 300}, {1, 1}, 1.0f);
    EXPECT_EQ(At(302, 302), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(At(330, 302), (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(At(330, 320), (Pixel{0, 0, 0, 255}));
    EXPECT_EQ(At(355, 335), (Pixel{255, 0, 0, 255}));

    // A fill of the inner rectangle, as a text's background, meets the edges on every side:
    // the pixels just inside it are the fill's, those just outside the frame's.
    canvas_->FillRectBlended({310, 310, 40, 20}, BlendFactor::One, BlendFactor::Zero, {0.0f, 0.0f, 1.0f, 1.0f});
    for (const auto& [x, y] : {std::pair{310, 320}, {349, 320}, {330, 310}, {330, 329}}) {
        EXPECT_EQ(At(x, y), (Pixel{0, 0, 255, 255})) << x << ", " << y;
    }
    // The inner rectangle ends before 350 and 330, so these are the first pixels outside it. A gap
    // of one pixel between fill and frame would read black here.
    for (const auto& [x, y] : {std::pair{309, 320}, {350, 320}, {330, 309}, {330, 330}}) {
        EXPECT_EQ(At(x, y), (Pixel{0, 255, 0, 255})) << x << ", " << y;
    }
}

TEST_F(Frames, AnElasticBarIsNeverShorterThanItsEnds) {
    AddRecord("Records/UI/Thumb.dbr", Record()
                                          .Text("firstEndTexture", Texture("top", 12, 8, {255, 0, 0, 255}))
                                          .Text("middleTexture", Texture("mid", 12, 4, {0, 255, 0, 255}))
                                          .Text("lastEndTexture", Texture("bottom", 12, 8, {0, 0, 255, 255}))
                                          .Int("positionX", 20)
                                          .Int("positionY", 30));
    OpenRecords();
    UIElasticWidgetVertical thumb;
    thumb.LoadFromRecord("Records/UI/Thumb.dbr");
    int32_t actual = 0;
    // The two ends are 8 long each, so a wish for 10 is raised to 16. The length really used comes
    // back through the second argument, with fractions dropped: 50.6 gives 50.
    thumb.SetLength(10, actual);
    EXPECT_EQ(actual, 16);
    thumb.SetLength(50.6f, actual);
    EXPECT_EQ(actual, 50);
    thumb.Update(0);
    EXPECT_EQ(thumb.GetWidth(), 12);
    EXPECT_EQ(thumb.GetLength(), 50);
    thumb.Render(*canvas_, {0, 0}, {1, 1}, 1.0f);
    // Placed at y = 30 with length 50, the bar has its first end at 30 to 38, the middle stretched
    // from 4 to 34 pixels at 38 to 72, and the last end at 72 to 80. Row 81 is just past it.
    EXPECT_EQ(At(25, 33), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(At(25, 50), (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(At(25, 76), (Pixel{0, 0, 255, 255}));
    EXPECT_EQ(At(25, 81), (Pixel{0, 0, 0, 255}));
}

TEST_F(Frames, TheMenuFrameKeepsItsCornersInProportion) {
    for (const char* suffix : MenuBorderFrame::kSuffixes) {
        std::string file = std::string("menu/bordersimple") + suffix + "01.tex";
        for (char& c : file) {
            // The cast to unsigned char is needed because tolower is undefined for negative values
            // other than EOF, and plain char may be signed.
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        folder_.Write(file, Testing::SolidDds(20, 20, {255, 255, 255, 255}));
    }
    MenuBorderFrame frame;
    frame.Load(engine_.get(), "Menu/BorderSimple*01.tex");
    for (size_t i = 0; i < MenuBorderFrame::kPieceCount; ++i) {
        // An assertion rather than an expectation: the layout below is worked out from the 20 x 20
        // textures, so going on without one would prove nothing.
        ASSERT_NE(frame.GetTexture(static_cast<MenuBorderFrame::Piece>(i)), nullptr);
    }
    // With unequal scales the corners use the smaller one on both axes and stay square: 20 * 0.8 =
    // 16. The last argument, -1, leaves the top edge without a title gap.
    const auto layout = frame.Layout({100, 100, 200, 100}, {1.0f, 0.8f}, -1.0f);
    EXPECT_EQ(layout[MenuBorderFrame::kLT].destination, (Rect{100, 100, 16, 16}));
    EXPECT_EQ(layout[MenuBorderFrame::kRB].destination, (Rect{284, 184, 16, 16}));
    // The top edge spans between the corners and shows the middle of its texture.
    EXPECT_EQ(layout[MenuBorderFrame::kCT].destination, (Rect{116, 100, 168, 16}));
    EXPECT_FLOAT_EQ(layout[MenuBorderFrame::kCT].source.width, 168);
    // A source wider than the texture is centred on it: (20 - 168) / 2 = -74, so it reaches 74
    // past either side. Each edge's source length is its drawn length divided by the scale along
    // it, so the left edge's 68 becomes 85.
    EXPECT_FLOAT_EQ(layout[MenuBorderFrame::kCT].source.x, (20 - 168) / 2.0f);
    EXPECT_FLOAT_EQ(layout[MenuBorderFrame::kLC].destination.height, 184 - 116);
    EXPECT_FLOAT_EQ(layout[MenuBorderFrame::kLC].source.height, 68 / 0.8f);
    // A title gap shortens the top edge from the left.
    const auto titled = frame.Layout({100, 100, 200, 100}, {1.0f, 1.0f}, 100.0f);
    // The edge now starts 100 from the frame's left side, at 200, which is 80 past the 20 wide
    // corner. Its right end stays at 280, so 80 remain.
    EXPECT_FLOAT_EQ(titled[MenuBorderFrame::kCT].destination.x, 120 + 80);
    EXPECT_FLOAT_EQ(titled[MenuBorderFrame::kCT].destination.width, 160 - 80);
    // The gap is in layout units, so at twice the size the same part of the edge is kept, twice as wide.
    const auto doubled = frame.Layout({100, 100, 400, 200}, {2.0f, 2.0f}, 100.0f);
    // Here the corners are 40 wide and the gap covers 200 pixels, so the edge runs from 300 to
    // 460. Those 160 pixels show 160 / 2 = 80 units of texture.
    EXPECT_FLOAT_EQ(doubled[MenuBorderFrame::kCT].destination.x, 140 + 2 * 80);
    EXPECT_FLOAT_EQ(doubled[MenuBorderFrame::kCT].destination.width, 2 * 80);
    EXPECT_FLOAT_EQ(doubled[MenuBorderFrame::kCT].source.width, 80);
    frame.Render(*canvas_, {100, 100, 200, 100}, {1, 1}, -1);
    EXPECT_EQ(At(102, 102), (Pixel{255, 255, 255, 255}));
    // The frame has no filling: its middle keeps the cleared black.
    EXPECT_EQ(At(200, 150), (Pixel{0, 0, 0, 255}));
    // Released while the engine that loaded the textures is still alive; afterwards the frame
    // answers null for a piece.
    frame.Release();
    EXPECT_EQ(frame.GetTexture(MenuBorderFrame::kLT), nullptr);
}

} // namespace
} // namespace GAME
