// One sheet of every widget in the sample skin, drawn from the built game data at a 4:3 and a
// 16:9 screen and saved as a picture: windows with their side panels and panel, bitmaps plain,
// stretched and repeated, a pulsing tint, frames, every kind of text, containers and a banner,
// buttons in their looks with groups, check boxes, a slider, bars, a pop-up menu, a scrolling view
// with its bar, the edit box, the journal tree, rollover boxes with lines and a description, the
// speak-to list, the message box and the developer overlay. Each lies in its own cell of the
// sheet: the test checks that no two cells overlap and that every cell stays on the screen.
#include "WidgetFixture.h"

#include "Engine/Core/DebugOverlays.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/TableDepot.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Rules/GameEngine.h"
#include "Main/Hud/UIDialogManager.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Hud/UISpeakToOptions.h"
#include "Main/Hud/UITextListTree.h"
#include "Main/Widgets/ColorPulse.h"
#include "Main/Widgets/UIBarGraph.h"
#include "Main/Widgets/UIButtonCtrl.h"
#include "Main/Widgets/UIDropMenu.h"
#include "Main/Widgets/UIEditBox.h"
#include "Main/Widgets/UIFrames.h"
#include "Main/Widgets/UIHost.h"
#include "Main/Widgets/UIRollOverManager.h"
#include "Main/Widgets/UIRolloverDescription.h"
#include "Main/Widgets/UIScrollableWindow.h"
#include "Main/Widgets/UISlider.h"
#include "Main/Widgets/UIText.h"
#include "Main/Widgets/UITextButtons.h"
#include "Main/Widgets/UITextContainers.h"
#include "Main/Widgets/UIWidgetWindow.h"
#include "Tests/Support/BuiltData.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace GAME {
namespace {

/// A widget that describes itself with a heading and a line, or through a rollover description.
class Described : public UIWidget {
public:
    // The description may be null, which selects the built-in lines. It is not owned and must
    // outlive the widget.
    Described(Rect anchor, UIRolloverDescription* description) : anchor_(anchor), description_(description) {}
    void LoadFromRecord(const std::string&) override {}
    void GetRolloverText(RolloverContent& content) override {
        // Anchor and placement are set before the branch, because the description path returns
        // early and both paths need them.
        content.anchor = anchor_;
        content.placement = RolloverPlacement::kRight;
        if (description_ != nullptr) {
            description_->GetRolloverText(content);
            return;
        }
        content.lines.emplace_back("Records/UI/FontStyles/Title.dbr", L"Wolf's fang", false, 0);
        content.lines.emplace_back("Records/UI/FontStyles/Normal.dbr", L"^yQuest item^w: the healer wants it.", false,
                                   0);
    }

private:
    Rect anchor_;
    UIRolloverDescription* description_;
};

// Adds the game's rules engine to the built skin and collects the cells that the test compares
// once all is drawn.
class WidgetSheet : public Testing::BuiltSkinScreen {
protected:
    void SetUp() override {
        BuiltSkinScreen::SetUp();
        rules_ = CreateGameEngine();
    }
    // The rules engine goes first, while the object manager and the device beneath it still exist.
    void TearDown() override {
        DestroyGameEngine();
        BuiltSkinScreen::TearDown();
    }

    /// A cell of the sheet in layout units; drawn later as a faint outline.
    void Cell(const wchar_t* name, Rect rect) { cells_.push_back({name, rect}); }

    // Only the pointer to the name is kept, so names should be string literals. Failure messages
    // give the index, which follows the order of the Cell calls: cell 0 is the buttons.
    struct NamedCell {
        const wchar_t* name;
        Rect rect;
    };
    std::vector<NamedCell> cells_;
    // Destroyed through DestroyGameEngine, not deleted here.
    GameEngine* rules_ = nullptr;
};

// Widgets are drawn straight to the canvas one after another, and each Cell call notes the space
// taken in layout units. Some cells have fixed sizes and others are measured from the widget.
// Layout units become pixels by multiplying by `u` and adding `o`; several widgets below work in
// pixels and need that done by hand.
TEST_P(WidgetSheet, EveryWidgetInItsOwnCell) {
    const Vec2 screen{static_cast<float>(GetParam().first), static_cast<float>(GetParam().second)};
    // The sheet is a 4:3 layout centred on the screen, drawn with the uniform scale.
    const float u = Scale().y;
    const Vec2 s{u, u};
    // With u = 1080 / 768 = 1.40625 on a 1920-pixel screen, the sheet is 1440 pixels wide and
    // starts at x 240. At 1024 by 768 with u = 1 it starts at 0. The floor keeps the origin on a
    // whole pixel.
    const Vec2 o{std::floor((screen.x - 1024.0f * u) * 0.5f), 0.0f};
    canvas_->SetClearColor({0.18f, 0.24f, 0.2f, 1.0f});
    canvas_->Clear(ClearFlags::kColor);

    // A window fitted to the screen with its side panels on a wide screen, and its panel.
    UIWidgetWindow window;
    window.LoadFromRecord("Records/UI/Skin/SampleWindow.dbr");
    window.CreateSidePanels(o.x);
    window.SetOpen(true);
    // The window covers the screen and not just the sheet, so it takes the screen's origin and
    // scale instead of `o` and `s`.
    window.Render(*canvas_, {0, 0}, Scale(), 1.0f);
    // This text is not drawn; it only lends its rectangle to the panel as a target.
    UIText area;
    area.SetRect({10, 92, 1004, 640});
    UIWidgetBackground panel;
    panel.LoadFromRecord("Records/UI/Skin/Panel.dbr");
    panel.SetTarget(&area);
    panel.Update(0);
    panel.Render(*canvas_, o, s, 1.0f);

    auto caption = [&](float x, float y, const wchar_t* text) {
        Testing::DrawCaption(*canvas_, o, s, {x, y, 200, 14}, text);
    };

    // --- Row 1: buttons, round buttons, a radio group, check boxes ---
    const auto buttons = Testing::DrawButtonLooks(*canvas_, o, s, {30, 110}, 130, 40, 14);
    // The captions end at 110 + 40 + 14 = 164, just inside the cell's lower edge at 166.
    Cell(L"buttons", {30, 110, 510, 56});

    std::vector<std::unique_ptr<UIButtonStatic>> rounds;
    // The first button is enabled with fraction 0; the other two are disabled with fractions 0.3
    // and 0.6. They stand at x 570, 632 and 694.
    for (int i = 0; i < 3; ++i) {
        auto round = std::make_unique<UIButtonStatic>();
        round->LoadFromRecord("Records/UI/Widgets/RoundButton.dbr");
        round->SetPosition({570.0f + 62.0f * static_cast<float>(i), 104}, 0);
        round->SetDisabled(i > 0, i > 0);
        round->SetRadialFraction(0.3f * static_cast<float>(i));
        round->Render(*canvas_, o, s, 1.0f);
        rounds.push_back(std::move(round));
    }
    caption(570, 160, L"Cooling down");
    Cell(L"round buttons", {570, 104, 180, 70});

    UIButtonCtrlRadio radio;
    std::vector<std::unique_ptr<UIButtonCheckBox>> choices;
    const wchar_t* choiceNames[] = {L"Sword", L"Bow", L"Staff"};
    for (int i = 0; i < 3; ++i) {
        auto choice = std::make_unique<UIButtonCheckBox>();
        choice->LoadFromRecord("Records/UI/Widgets/CheckBox.dbr");
        choice->MoveTo({780, 104.0f + 24.0f * static_cast<float>(i)});
        choice->SetText(choiceNames[i], std::nullopt);
        // The group gets a plain pointer, while `choices` owns the box. Moving the unique_ptr into
        // the vector afterwards leaves that pointer valid.
        radio.AddButton(choice.get(), nullptr);
        choices.push_back(std::move(choice));
    }
    // Comes after all three boxes have joined the group and before any is drawn; index 1 is "Bow".
    radio.ActivateButton(choices[1].get(), false); // the chosen one shows its down look, ticked
    for (auto& choice : choices) {
        choice->Render(*canvas_, o, s, 1.0f);
    }
    Cell(L"radio group of check boxes", {780, 104, 220, 72});

    // --- Row 2: slider, bars, progress ---
    UISlider slider;
    slider.LoadFromRecord("Records/UI/Widgets/Slider.dbr");
    slider.SetPosition({30, 196});
    slider.SetValue(0.6f);
    slider.Render(*canvas_, o, s, 1.0f);
    caption(260, 202, L"Slider");
    Cell(L"slider", {30, 190, 290, 36});

    UIBarGraphHorizontal health;
    health.LoadFromRecord("Records/UI/Widgets/HealthBar.dbr");
    health.SetPosition({340, 196});
    health.SetValue(0.7f);
    health.Render(*canvas_, o, s, 1.0f);
    UIBarGraphHorizontalReverse mana;
    mana.LoadFromRecord("Records/UI/Widgets/ManaBar.dbr");
    mana.SetPosition({560, 196});
    mana.SetValue(0.4f);
    mana.Render(*canvas_, o, s, 1.0f);
    UIProgressBar progress(200, "UI/UI_Progress_Filled.tex", "UI/UI_Progress_Left.tex");
    progress.SetPosition({780, 200});
    progress.SetProgress(0.35f);
    // Here the scale comes before the origin, the reverse of the other Render calls. Both are
    // Vec2, so a swap would still compile.
    progress.Render(*canvas_, s, o);
    // One cell covers all three bars, from x 340 to 1000.
    Cell(L"bars", {340, 190, 660, 36});

    // --- Row 3: scrolling view, journal tree, pop-up menu, vertical bar ---
    UIStretchyBitmapBorders box;
    box.LoadFromRecord("Records/UI/Skin/GenericBox.dbr");
    UIScrollableWindow view;
    view.LoadFromRecord("Records/UI/Widgets/ScrollView.dbr");
    view.SetPosition({40, 250});
    const wchar_t* names[] = {L"The miller's road", L"Wolves on the ridge", L"The old watch-tower",
                              L"A ford after dark", L"The reeve's errand",  L"Brigands' camp"};
    // The titles start at y 6, 30, 54, 78, 102 and 126 inside the view. The text position repeats
    // the same y, so the two must change together.
    for (int i = 0; i < 6; ++i) {
        auto title = std::make_unique<UIButtonHiddenText>();
        title->LoadFromRecord("Records/UI/Widgets/TitleButton.dbr");
        const float y = 6 + 24.0f * static_cast<float>(i);
        title->SetRect(8, y, 200, 20);
        title->SetText(names[i], Placement::kLeft, Placement::kTop, Vec2{8, y});
        // The view takes ownership, so `title` is empty after this.
        view.AddWidget(std::move(title));
    }
    view.Update(0);
    view.SetScrollOffset(20, true);
    // The size comes from the view's record. The box and the cell are derived from it and follow a
    // change of the record.
    const Rect viewRect = view.GetRect();
    box.SetRect({40, 250, viewRect.width, viewRect.height});
    box.Render(*canvas_, o, s, 1.0f);
    view.Render(*canvas_, o, s, 1.0f);
    // The bar is drawn separately and placed relative to the view, so its origin is the view's
    // corner in pixels: with o.x 240 and u 1.40625, x is 240 + 40 * 1.40625 = 296.25.
    view.GetScrollbar().Render(*canvas_, {o.x + view.GetPosition().x * u, o.y + view.GetPosition().y * u}, s, 1.0f);
    // The cell leaves 10 units around the view on each side.
    Cell(L"scrolling view", {30, 240, viewRect.width + 20, viewRect.height + 20});

    UITextListTree tree;
    tree.LoadFromRecord("Records/InGameUI/QuestWindow/JournalTree.dbr");
    // The journal is written in ink on the quest book's parchment.
    canvas_->FillRect({o.x + 300 * u, 240 * u, 330 * u, 110 * u}, {0.85f, 0.79f, 0.63f, 1.0f});
    // Ten units inside the parchment, whose rectangle is the same as the cell's.
    tree.SetPosition({310, 250});
    // The two entries share quest id, region and location and differ in title and in whether they
    // are done, so the sheet shows a finished and an open step of one quest.
    for (const auto& [title, done] : {std::pair{"tagQuestElderFangHunt", true}, {"tagQuestElderFangReturn", false}}) {
        GameEvent_UpdateJournal entry;
        entry.questId = UniqueId(7, 7, 7, 7);
        entry.region = 1;
        entry.locationTag = "tagQuestElderFang";
        entry.titleTag = title;
        entry.fullTextTag = title;
        entry.doComplete = done;
        tree.AddEntry(entry);
    }
    // front() needs at least one node, so this must stay after the entries are added.
    UITextTreeNode& place = *tree.GetNodes().front();
    // The press is sent straight to the node, with its own expand button as the source, so no
    // pointer position is involved. The update that follows comes before drawing.
    place.OnButtonEvent(ButtonEventKind::kPressed, &place.GetExpandButton()); // opened
    tree.Update(0);
    tree.Render(*canvas_, o, s, 1.0f);
    Cell(L"journal tree", {300, 240, 330, 110});

    Testing::SheetHost host;
    // The host's DrawPanel renders this frame, so it has to be loaded before the menu is drawn.
    host.frame.LoadFromRecord("Records/UI/Skin/GenericBox.dbr");
    UIDropMenu menu;
    menu.SetFrameOwner(&host);
    menu.SetPosition({740 * u, 290 * u}); // the menu adds the origin itself
    menu.AddHeaderLine(L"Brannoc", "Records/UI/FontStyles/Title.dbr");
    for (const char* tag : {"tagMenuTrade", "tagMenuChat", "tagMenuRemove"}) {
        menu.AddItem(tag);
    }
    menu.Render(*canvas_, o, s, 1.0f);
    const Rect menuRect = menu.GetMenuRect();
    // The menu's rectangle is in pixels and includes the origin, so the origin is taken off before
    // dividing by `u`. Only x needs this, as o.y is 0.
    Cell(L"pop-up menu", {(menuRect.x - o.x) / u, menuRect.y / u, menuRect.width / u, menuRect.height / u});

    UIBarGraphVertical skill;
    skill.LoadFromRecord("Records/UI/Widgets/SkillBar.dbr");
    skill.SetPosition({980, 250});
    skill.SetValue(0.55f);
    skill.Render(*canvas_, o, s, 1.0f);
    Cell(L"vertical bar", {970, 240, 40, 130});

    // --- Row 4: texts ---
    UITextString heading;
    heading.LoadFromRecord("Records/UI/Skin/Heading.dbr");
    heading.SetRect({30, 400, 300, 28});
    heading.SetText(L"The Valley of Oskavarden");
    heading.Render(*canvas_, o, s, 1.0f);
    UISimpleTextBox body;
    body.LoadFromRecord("Records/UI/Skin/Body.dbr");
    body.SetPosition({30, 432});
    body.SetHeight(-1, false);
    body.SetWordWrap(true);
    body.SetWidth(290, true);
    body.SetText(L"Wolves have come down from the ridge. The miller's road is^y cut^w.^nSpeak to the reeve.");
    body.Render(*canvas_, o, s, 1.0f);
    Cell(L"heading and wrapped text", {30, 400, 300, 110});

    UITextStringWrapped wrapped;
    wrapped.SetStyle("Records/UI/FontStyles/Normal.dbr");
    wrapped.SetRect({350, 400, 200, 60});
    wrapped.SetText(L"A wrapped label, each line centred in its box.");
    wrapped.Render(*canvas_, o, s, 1.0f);
    UITextNumberInt number;
    number.SetStyle("Records/UI/FontStyles/Title.dbr");
    number.SetRect({350, 466, 200, 28});
    number.SetValue(1250);
    number.Render(*canvas_, o, s, 1.0f);
    // The number's rectangle ends at 466 + 28 = 494, which is also the cell's lower edge.
    Cell(L"wrapped label and number", {350, 400, 200, 94});

    UITextStaticString staticText;
    staticText.SetStyle("Records/UI/FontStyles/Normal.dbr");
    staticText.SetRect({570, 400, 200, 24});
    // Both the format and its argument are tags, so this relies on the English texts loaded in
    // SetUp.
    staticText.SetText(LocalizationManager::Instance().Format("SimpleStringFormat", "tagQuestElderFang"));
    staticText.Render(*canvas_, o, s, 1.0f);
    UIBorderedText bordered;
    bordered.SetStyle("Records/UI/FontStyles/Normal.dbr");
    bordered.GetBorder().SetTextures(UIStretchyBitmapBorders::kGenericBox);
    // This rectangle is in pixels with the sheet's origin already in it, which is why the label is
    // rendered at {0, 0}; passing `o` would shift it twice. The 6 units leave room for the border:
    // at o.x 240 and u 1.40625, x is 576 * 1.40625 + 240 = 1050.
    bordered.SetRect({(570 + 6) * u + o.x, 440 * u, 180 * u, 26 * u});
    bordered.SetText(L"Reward: 120 gold");
    bordered.Render(*canvas_, {0, 0}, s, 1.0f);
    Cell(L"label and bordered label", {570, 400, 200, 76});

    UITextContainer chat;
    chat.LoadFromRecord("Records/UI/Widgets/ScrollView.dbr");
    chat.GetWindow().SetPosition({770, 400});
    chat.AddText(L"Brannoc: meet me at the ford", {1.0f, 1.0f, 1.0f, 1.0f}, "Records/UI/FontStyles/Small.dbr");
    chat.AddText(L"Ysolde: on my way", {0.6f, 0.9f, 1.0f, 1.0f}, "Records/UI/FontStyles/Small.dbr");
    chat.Update(0);
    chat.Render(*canvas_, o, s, 1.0f);
    // The container's size is taken as layout units and not divided by `u`.
    Cell(L"text container", {770, 400, chat.GetRect().width, chat.GetRect().height});

    // --- Row 5: edit box, speak-to list, rollovers, pulse ---
    UIEditBox entry;
    entry.LoadFromRecord("Records/UI/Widgets/ChatEntry.dbr");
    // The edit box keeps its rectangle in screen terms: it is moved by the sheet's origin itself.
    entry.SetRect({30 + o.x / u, 540, 220, 22});
    entry.Focus();
    // The text goes in before the selection, whose positions refer to it.
    entry.SetText(L"Meet me at the ford");
    entry.SetSelection(8, 10);
    entry.Update(501);
    // The backing is drawn first, in pixels, and matches the cell: two units beyond the edit box
    // on every side.
    canvas_->FillRect({o.x + 28 * u, 538 * u, 224 * u, 26 * u}, {0.08f, 0.09f, 0.11f, 1.0f});
    entry.Render(*canvas_, o, s, 1.0f);
    Cell(L"edit box", {28, 538, 224, 26});

    UIPlayerHud hud; // the speak-to list draws on the HUD's panel
    UISpeakToOptions speakTo;
    speakTo.SetPanelOwner(&hud);
    speakTo.SetPosition(30, 580);
    speakTo.Update(0);
    speakTo.Render(*canvas_, o, s, 1.0f);
    const Vec2 speakSize = speakTo.GetSize();
    // Unlike the text container's, this size is in pixels, so it is divided by `u`.
    Cell(L"speak-to list", {30, 580, speakSize.x / u, speakSize.y / u});

    UIRollOverManager rollovers;
    // The anchor is a point of no size, in pixels with the origin included, so the manager renders
    // at {0, 0}.
    Described item({o.x + 270 * u, 540 * u, 0, 0}, nullptr);
    rollovers.SetRolloverWidget(&item);
    rollovers.Update(16);
    rollovers.Render(*canvas_, {0, 0}, s, 1.0f);
    const Vec2 itemBox = rollovers.GetMainBox().GetSize();
    // The box's size is used as layout units. It starts at y 540 and the next rollover at 640 in
    // the same column, so more than 100 units of height would make the overlap check fail.
    Cell(L"rollover lines", {270, 540, itemBox.x, itemBox.y});

    UIHealthDescriptionRollover healthDescription;
    healthDescription.LoadFromRecord("Records/UI/Widgets/HealthRollover.dbr");
    healthDescription.SetValue(40.0f);
    healthDescription.SetMaximum(90.0f);
    // A second manager lets both rollovers show at once, as each is set to a single widget.
    UIRollOverManager descriptions;
    Described bar({o.x + 270 * u, 640 * u, 0, 0}, &healthDescription);
    descriptions.SetRolloverWidget(&bar);
    descriptions.Update(16);
    descriptions.Render(*canvas_, {0, 0}, s, 1.0f);
    const Vec2 barBox = descriptions.GetMainBox().GetSize();
    Cell(L"rollover description", {270, 640, barBox.x, barBox.y});

    ColorPulse pulse("Records/UI/Widgets/FlashPulse.dbr");
    const ColorPulse::Colour& tint = pulse.Update(250);
    UIBitmapSingle emblem;
    emblem.LoadFromRecord("Records/UI/Skin/Emblem.dbr");
    emblem.SetPosition({470, 560}, true);
    // Ordinary alpha blending: a resulting source alpha of 0.25 would leave three quarters of the
    // background showing.
    emblem.RenderBlended(*canvas_, o, BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha,
                         {tint[0], tint[1], tint[2], tint[3]}, s);
    caption(470, 632, L"Pulsing tint");
    // The cell ends at 646, exactly where the caption does (632 + 14).
    Cell(L"pulsing bitmap", {470, 560, 110, 86});

    UITextBanner banner(L"A quest is done", {1.0f, 0.85f, 0.5f, 1.0f}, nullptr);
    banner.GetTextBox().SetStyle("Records/UI/FontStyles/Title.dbr");
    banner.GetTextBox().SetText(L"A quest is done");
    banner.SetPosition({30, 690});
    banner.SetHoldTime(1000);
    banner.Start();
    // Started and advanced by 16 against a hold time of 1000, so the picture catches the banner
    // early in its run.
    banner.Update(16);
    banner.Render(*canvas_, o, s, 1.0f);
    Cell(L"banner", {30, 690, 200, 30});

    // The message box of the game's queue, moved into its cell from the centre of the screen.
    UIDialogManager dialog;
    dialog.LoadFromRecord("Records/InGameUI/UIDialogManager.dbr");
    // The dialog takes its message from this queue, so the message must be added before the
    // dialog's update, and the size is read only after that.
    rules_->GetMessageQueue().AddMessage(MessageButtons::YesOrNo, 0, 8, L"Leave the valley for the main menu?", true,
                                         true);
    dialog.Update(0);
    // This repeats the centred position, rounded to whole pixels, so that it can be taken off
    // again. A 400 by 200 dialog on a 1024 by 768 screen sits at {312, 284}.
    const Vec2 centred{std::floor((screen.x - dialog.GetDialogSize(s).x) * 0.5f + 0.5f),
                       std::floor((screen.y - dialog.GetDialogSize(s).y) * 0.5f + 0.5f)};
    const Vec2 cell{o.x + 590 * u, 520 * u};
    // The dialog adds its own centred position to this origin. In the example, with u = 1, the
    // origin is {590 - 312, 520 - 284} = {278, 236}, which puts the box at {590, 520}.
    dialog.Render(*canvas_, {cell.x - centred.x, cell.y - centred.y}, s, 1.0f);
    Cell(L"message box", {590, 520, dialog.GetDialogSize(s).x / u, dialog.GetDialogSize(s).y / u});

    // The developer overlay across the top of the screen and its slider at the bottom.
    RenderDebugger overlay("Records/UI/FontStyles/WhiteArial.dbr");
    overlay.SetEnabled(true);
    overlay.Render(*canvas_, ScreenScale{Scale().x, Scale().y});
    // The overlay's height is 80 pixels whatever the scale, so in layout units it shrinks as `u`
    // grows: 80 at u = 1, about 57 at 1.40625.
    Cell(L"overlay", {0, 0, 1024, 80 / u});

    // Taken before the checks, so the picture is there to look at when they fail.
    Screenshot(Sized("widgets_sheet"));
    // One query covers the drawing above, since OpenGL keeps an error flag until it is read.
    EXPECT_EQ(Testing::GLContext::GLError(), 0u);

    // These are EXPECT checks, so one run reports all the misplaced cells and not just the first.
    for (size_t i = 0; i < cells_.size(); ++i) {
        const Rect& a = cells_[i].rect;
        EXPECT_GE(a.x, 0.0f) << "cell " << i;
        EXPECT_LE(a.x + a.width, 1024.0f) << "cell " << i;
        // The slider takes 30 pixels at the bottom, so the limit is 738 units at u = 1 and about
        // 746.7 at 1.40625.
        EXPECT_LE(a.y + a.height, 768.0f - 30.0f / u) << "cell " << i << " reaches the overlay's slider";
        // Starting at i + 1 compares each pair once and no cell with itself.
        for (size_t j = i + 1; j < cells_.size(); ++j) {
            // Two cells are apart when one lies wholly to the left of or above the other. Touching
            // edges count as apart: a cell ending at x 300 may have a neighbour starting at 300.
            const Rect& b = cells_[j].rect;
            const bool apart =
                a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y;
            EXPECT_TRUE(apart) << "cells " << i << " and " << j << " overlap";
        }
    }
}

// Each pair runs the whole test with its own set-up. The second size is wider than 4:3, so it
// exercises the side panels and a sheet origin other than 0.
INSTANTIATE_TEST_SUITE_P(Screens, WidgetSheet, ::testing::Values(std::pair{1024, 768}, std::pair{1920, 1080}));

} // namespace
} // namespace GAME
