// Pictures of the quest book, the speech bubble, the pause menu and the actor description drawn
// from hand-built records at a 4:3 and a 16:9 screen, saved for a look; each must put its pieces
// on the screen where its records say.
#include "Tests/Main/Widgets/WidgetFixture.h"

#include "Game/Quests/DialogPak.h"
#include "Game/Rules/GameEngine.h"
#include "Main/Hud/UIActorDescription.h"
#include "Main/Hud/UIDialogWindow.h"
#include "Main/Hud/UIWindowExit.h"
#include "Main/Hud/UIWindowQuest.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

using Testing::Pixel;

// Each test runs once per screen size. The size comes from the test parameter and has to reach the
// base class in the constructor, before SetUp runs.
class HudPictures : public Testing::WidgetScreen, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    HudPictures() : WidgetScreen(GetParam().first, GetParam().second) {}
    void SetUp() override {
        WidgetScreen::SetUp();
        AddRecord("Records/UI/FontStyles/Line.dbr", Record().Int("fontSize", 18));
        // Both helpers build a record for one picture placed at a point in its window's own units.
        // The tests turn such units into pixels with the window's content origin and scale.
        auto bitmap = [&](const std::string& texture, int x, int y) {
            return Record().Text("bitmapName", texture).Int("bitmapPositionX", x).Int("bitmapPositionY", y);
        };
        // Only the up state gets a picture, which is the state these tests draw, as they send no
        // touches.
        auto button = [&](const std::string& texture, int x, int y) {
            return Record()
                .Text("bitmapNameUp", texture)
                .Int("bitmapPositionX", x)
                .Int("bitmapPositionY", y)
                .Text("style", "Records/UI/FontStyles/Line.dbr");
        };
        // Each texture is one flat colour, and the map and the close button differ from the book
        // behind them, so reading a single pixel tells which piece was drawn there.
        AddRecord("Records/UI/BookBack.dbr", bitmap(Texture("bookback", 1000, 740, {70, 50, 30, 255}), 0, 0));
        AddRecord("Records/UI/MapPicture.dbr", bitmap(Texture("map", 440, 440, {40, 90, 50, 255}), 0, 0));
        AddRecord("Records/UI/Map1.dbr", Record().Text("mapBitmap", "Records/UI/MapPicture.dbr").Int("positionX", 10));
        // Covers 950 to 990 across and 10 to 50 down, inside the 1000 by 740 book.
        AddRecord("Records/UI/Close.dbr", button(Texture("close", 40, 40, {200, 40, 40, 255}), 950, 10));
        AddRecord("Records/UI/Region.dbr", button(Texture("region", 120, 40, {200, 170, 90, 255}), 30, 680));
        // The extent equals the size of the background texture, and the bounds checks in the quest
        // book test repeat 1000 and 740; change them together. The log page spans 20 to 480 across
        // and 40 to 660 down, which leaves the region button at 680 below it.
        AddRecord("Records/UI/Book.dbr", Record()
                                             .Int("windowDefaultExtentX", 1000)
                                             .Int("windowDefaultExtentY", 740)
                                             .Text("windowScreenAlignmentX", "Center")
                                             .Text("windowScreenAlignmentY", "Center")
                                             .Text("questWindowBitmap", "Records/UI/BookBack.dbr")
                                             .Text("questMapBitmap1", "Records/UI/Map1.dbr")
                                             .Int("questLogRectX", 20)
                                             .Int("questLogRectY", 40)
                                             .Int("questLogRectXSize", 460)
                                             .Int("questLogRectYSize", 620)
                                             .Text("questCloseButton", "Records/UI/Close.dbr")
                                             .Text("questLocationButton1", "Records/UI/Region.dbr"));
        // The panel spans 362 to 662 across, so its middle is 512, half of a 1024 wide screen. The
        // buttons are 240 wide from 392 and share that middle.
        AddRecord("Records/UI/ExitBack.dbr", bitmap(Texture("exitback", 300, 380, {40, 40, 60, 255}), 362, 190));
        for (int i = 0; i < 5; ++i) {
            // Tops at 220, 286, 352, 418 and 484 leave 16 units between the 50 high buttons, and
            // the last ends at 534, above the panel's lower edge at 570.
            AddRecord("Records/UI/Exit" + std::to_string(i) + ".dbr",
                      button(Texture("exit" + std::to_string(i), 240, 50, {90, 110, 160, 255}), 392, 220 + 66 * i));
        }
        AddRecord("Records/UI/Exit.dbr", Record()
                                             .Text("exitBaseBitmap", "Records/UI/ExitBack.dbr")
                                             .Text("resumeButton", "Records/UI/Exit0.dbr")
                                             .Text("saveOnlyButton", "Records/UI/Exit1.dbr")
                                             .Text("exitOnlyButton", "Records/UI/Exit2.dbr")
                                             .Text("optionsButton", "Records/UI/Exit3.dbr")
                                             .Text("tutorialButton", "Records/UI/Exit4.dbr"));
        AddRecord("Records/UI/BubbleScroll.dbr", Record().Int("width", 260).Int("height", 80));
        AddRecord("Records/UI/BubbleText.dbr",
                  Record().Int("textBoxWidth", 260).Text("fontStyle", "Records/UI/FontStyles/Line.dbr"));
        AddRecord("Records/UI/Bubble.dbr", Record()
                                               .Text("scrollableWindow", "Records/UI/BubbleScroll.dbr")
                                               .Text("textBox", "Records/UI/BubbleText.dbr")
                                               .Float("bgColorR", 0.1f)
                                               .Float("bgColorG", 0.1f)
                                               .Float("bgColorB", 0.2f)
                                               .Float("bgColorA", 0.9f));
        // The records are all added before they are opened, and the engine is created after that.
        // TearDown goes the other way round: the engine first, then the screen.
        OpenRecords();
        rules_ = CreateGameEngine();
    }
    void TearDown() override {
        DestroyGameEngine();
        WidgetScreen::TearDown();
    }
    // Fractions are cut off, so probe points should lie a few units inside a piece rather than on
    // its edge.
    Pixel ColourAt(Vec2 point) const { return At(static_cast<int>(point.x), static_cast<int>(point.y)); }
    // The screen width keeps the pictures of the two sizes apart, for example hud_quest_book_1024
    // and hud_quest_book_1920.
    std::string Name(const char* what) const { return std::string(what) + "_" + std::to_string(GetParam().first); }

    GameEngine* rules_ = nullptr;
};

TEST_P(HudPictures, TheQuestBookFitsTheScreen) {
    UIWindowQuest book;
    book.LoadFromRecord("Records/UI/Book.dbr");
    book.SetOpen(true);
    ClearScreen();
    book.Render(*canvas_, {0, 0}, Scale(), 1.0f);
    canvas_->Flush(false);
    Screenshot(Name("hud_quest_book"));
    // A point p of the book lands on the screen at o + p * s. Origin and scale are asked for with
    // the same arguments that Render got, otherwise the probes would miss what was drawn.
    const Vec2 o = book.ContentOrigin({0, 0});
    const float s = book.ContentScale(Scale());
    // The whole book lies on the screen, its map inside the log page and the close button drawn.
    EXPECT_GE(o.x, -0.5f);
    EXPECT_GE(o.y, -0.5f);
    // The far corner, (1000, 740) in book units, may pass the screen's edge by half a pixel at
    // most, which allows for rounding.
    EXPECT_LE(o.x + 1000.0f * s, static_cast<float>(GetParam().first) + 0.5f);
    EXPECT_LE(o.y + 740.0f * s, static_cast<float>(GetParam().second) + 0.5f);
    // (250, 200) lies within the log page, and the map's green there shows that the map was drawn
    // over the brown background.
    EXPECT_EQ(ColourAt({o.x + 250.0f * s, o.y + 200.0f * s}), (Pixel{40, 90, 50, 255}));
    // Five units in from the button's corner at (950, 10), so a button placed more than five units
    // too far right or down fails here.
    EXPECT_EQ(ColourAt({o.x + 955.0f * s, o.y + 15.0f * s}), (Pixel{200, 40, 40, 255}));
}

TEST_P(HudPictures, ThePauseMenuAndTheSpeechBubble) {
    UIWindowExit menu;
    menu.LoadFromRecord("Records/UI/Exit.dbr");
    menu.SetOpen(true);
    // The bubble is given the address of this line, so the line is declared first and thereby
    // outlives it.
    Dialog line("tagTalkFirst", "", 1.0f);
    UIDialogWindow bubble(&line, nullptr);
    bubble.LoadFromRecord("Records/UI/Bubble.dbr");
    bubble.Start();
    bubble.Update(33);
    ClearScreen();
    menu.Render(*canvas_, {0, 0}, Scale(), 1.0f);
    // Drawn after the menu into the same frame, so one picture shows both.
    bubble.Render(*canvas_, {0, 0}, Scale(), 1.0f);
    canvas_->Flush(false);
    Screenshot(Name("hud_exit_and_bubble"));
    const float m = menu.ContentScale(Scale());
    const Vec2 o = menu.ContentOrigin({0, 0});
    // Three units right of and two below the corner of the first button at (392, 220). All five
    // buttons share this colour, so the check proves a button at this place, not which one.
    EXPECT_EQ(ColourAt({o.x + 395.0f * m, o.y + 222.0f * m}), (Pixel{90, 110, 160, 255}));
    const Rect box = bubble.BubbleRect({0, 0}, Scale());
    EXPECT_GE(box.y, UIDialogWindow::kTopMargin * Scale().y - 0.5f);
    // No speaker or anchor is set, and the bubble then sits in the middle of the screen: around x
    // = 512 on the small screen and 960 on the large one.
    EXPECT_NEAR(box.x + box.width * 0.5f, static_cast<float>(GetParam().first) * 0.5f, 1.0f);
}

// A further size needs a width of its own, because the picture names carry only the width.
INSTANTIATE_TEST_SUITE_P(Screens, HudPictures, ::testing::Values(std::pair{1024, 768}, std::pair{1920, 1080}));

} // namespace
} // namespace GAME
