// The sample skin's frames, panels, bitmaps and texts drawn from the built game data at a 4:3
// and a 16:9 screen, saved as pictures: a window fitted to the screen with its panel, a heading
// and wrapped body text, a framed label, the scroll-bar thumb, the menus' frame, the corner
// emblem, the side panels of a wide screen and a banner.
#include "WidgetFixture.h"

#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/TableDepot.h"
#include "Main/Widgets/UIFrames.h"
#include "Main/Widgets/UIRollOverManager.h"
#include "Main/Widgets/UIText.h"
#include "Main/Widgets/UITextContainers.h"
#include "Main/Widgets/UIWidgetWindow.h"
#include "Tests/Support/BuiltData.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace GAME {
namespace {

/// A widget that describes itself as a bar of the HUD would: a heading and a line below it.
class DescribedBar : public UIWidget {
public:
    explicit DescribedBar(Rect anchor) : anchor_(anchor) {}
    void LoadFromRecord(const std::string&) override {}
    void GetRolloverText(RolloverContent& content) override {
        content.anchor = anchor_;
        content.placement = RolloverPlacement::kRight;
        content.lines.emplace_back("Records/UI/FontStyles/Title.dbr", L"Health 40 of 90", false, 0);
        content.lines.emplace_back("Records/UI/FontStyles/Normal.dbr", L"Rest by a fire to heal faster.", false, 0);
    }

private:
    Rect anchor_;
};

class SkinSheet : public Testing::BuiltSkinScreen {};

TEST_P(SkinSheet, TheSampleSkinOnTheScreen) {
    const Vec2 s = Scale();
    canvas_->SetClearColor({0.18f, 0.24f, 0.2f, 1.0f}); // a grassy backdrop standing for the world
    canvas_->Clear(ClearFlags::kColor);

    UIWidgetWindow window;
    window.LoadFromRecord("Records/UI/Skin/SampleWindow.dbr");
    window.CreateSidePanels(window.GetPosition().x - 40.0f);
    window.SetOpen(true);
    window.Render(*canvas_, {0, 0}, s, 1.0f);
    const Vec2 origin = window.ContentOrigin({0, 0});
    const float u = std::min(s.x, s.y);
    const Vec2 uniform{u, u};

    // The panel frames the window's whole extent.
    UIText area;
    area.SetRect({6, 6, window.GetExtent().x - 12, window.GetExtent().y - 12});
    UIWidgetBackground panel;
    panel.LoadFromRecord("Records/UI/Skin/Panel.dbr");
    panel.SetTarget(&area);
    panel.Update(0);
    panel.Render(*canvas_, origin, uniform, 1.0f);

    UITextString heading;
    heading.LoadFromRecord("Records/UI/Skin/Heading.dbr");
    heading.SetRect({80, 24, 400, 32});
    heading.SetText(L"The Valley of Oskavarden");
    heading.Render(*canvas_, origin, uniform, 1.0f);

    UISimpleTextBox body;
    body.LoadFromRecord("Records/UI/Skin/Body.dbr");
    body.SetPosition({40, 80});
    body.SetHeight(-1, false);
    body.SetWordWrap(true);
    body.SetWidth(360, true);
    body.SetText(L"Wolves have come down from the ridge. The miller's road is^y cut^w, and the ford "
                 L"below the old watch-tower is no longer safe after dark.^nSpeak to the reeve.");
    body.Render(*canvas_, origin, uniform, 1.0f);

    // A framed label below the text.
    UIStretchyBitmapBorders frame;
    frame.LoadFromRecord("Records/UI/Skin/GenericBox.dbr");
    frame.SetRect({0, 0, 200, 28});
    frame.Render(*canvas_, {origin.x + 40 * u, origin.y + 300 * u}, uniform, 1.0f);
    UITextString label;
    label.SetStyle("Records/UI/FontStyles/Normal.dbr");
    label.SetRect({52, 312, 200, 28});
    label.SetText(L"Reward: 120 gold");
    label.Render(*canvas_, origin, uniform, 1.0f);

    // The scroll-bar thumb at the right of the text.
    UIElasticWidgetVertical thumb;
    thumb.LoadFromRecord("Records/UI/Skin/Thumb.dbr");
    thumb.GetPositionRef() = {430, 84};
    int32_t length = 0;
    thumb.SetLength(120, length);
    thumb.Update(0);
    thumb.Render(*canvas_, origin, uniform, 1.0f);

    // The menus' frame round a box at the right of the window, in screen pixels.
    MenuBorderFrame menuFrame;
    menuFrame.Load(engine_.get(), "Menu/BorderSimple*01.tex");
    menuFrame.Render(*canvas_, {origin.x + 400 * u, origin.y + 240 * u, 120 * u, 120 * u}, s, -1.0f);
    UITextString small;
    small.SetStyle("Records/UI/FontStyles/Small.dbr");
    small.SetRect({400, 240, 120, 120});
    small.SetText(L"Menu frame");
    small.Render(*canvas_, origin, uniform, 1.0f);

    // The emblem keeps to the upper right corner of the widened layout.
    UIBitmapSingle emblem;
    emblem.LoadFromRecord("Records/UI/Skin/Emblem.dbr");
    emblem.Render(*canvas_, {0, 0}, {s.y, s.y}, 1.0f);

    UITextBanner banner(L"A quest is done", {1.0f, 0.85f, 0.5f, 1.0f}, nullptr);
    banner.GetTextBox().SetStyle("Records/UI/FontStyles/Title.dbr");
    banner.GetTextBox().SetText(L"A quest is done");
    // Below the window, clear of the side panels.
    banner.SetPosition({window.GetPosition().x / u + 20, 700});
    banner.SetHoldTime(1000);
    banner.Start();
    banner.Update(16);
    banner.Render(*canvas_, {0, 0}, uniform, 1.0f);

    // A rollover in the default rollover style, in the gap between the text and the label.
    UIRollOverManager rollovers;
    DescribedBar bar({origin.x + 60 * u, origin.y + 190 * u, 0, 0});
    rollovers.SetRolloverWidget(&bar);
    rollovers.Update(16);
    rollovers.Render(*canvas_, {0, 0}, s, 1.0f);
    const Vec2 box = rollovers.GetMainBox().GetSize();
    EXPECT_LT(190 + box.y * s.y / u, 300.0f) << "the rollover keeps clear of the reward label";
    EXPECT_LT(60 + box.x * s.y / u, 430.0f) << "and of the thumb";

    Screenshot(Sized("widgets_skin"));
    EXPECT_EQ(Testing::GLContext::GLError(), 0u);

    // What is drawn is where it is: the panel's rivet corner at the window's corner, the emblem
    // in the screen's upper right corner.
    const Testing::Pixel corner = At(static_cast<int>(origin.x + 3 * u), static_cast<int>(origin.y + 12 * u));
    EXPECT_GT(corner[0], 140); // bronze rim
    const float emblemRight = static_cast<float>(ReferenceWidth(true, s)) - 16;
    const Testing::Pixel emblemCentre = At(static_cast<int>((emblemRight - 32) * s.y), static_cast<int>(48 * s.y));
    EXPECT_GT(emblemCentre[0], 180); // the light rune star
}

INSTANTIATE_TEST_SUITE_P(Screens, SkinSheet, ::testing::Values(std::pair{1024, 768}, std::pair{1920, 1080}));

} // namespace
} // namespace GAME
