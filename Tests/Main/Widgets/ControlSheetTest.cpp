// The sample skin's controls drawn from the built game data at a 4:3 and a 16:9 screen and saved
// as pictures: push buttons in their four looks, round skill buttons cooling down, a check box,
// a slider, bars, a scrolling view with its bar, a pop-up menu, an edit box and a quest title.
// Each is then touched where it was drawn, and must answer.
#include "WidgetFixture.h"

#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/TableDepot.h"
#include "Engine/Text/LocalizationManager.h"
#include "Main/Widgets/UIBarGraph.h"
#include "Main/Widgets/UIButtonCtrl.h"
#include "Main/Widgets/UIDropMenu.h"
#include "Main/Widgets/UIEditBox.h"
#include "Main/Widgets/UIFrames.h"
#include "Main/Widgets/UIHost.h"
#include "Main/Widgets/UIScrollableWindow.h"
#include "Main/Widgets/UISlider.h"
#include "Main/Widgets/UIText.h"
#include "Main/Widgets/UITextButtons.h"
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

using Testing::Touch;

class ControlSheet : public Testing::BuiltSkinScreen {};

TEST_P(ControlSheet, TheSkinsControlsAnswerWhereTheyAreDrawn) {
    canvas_->SetClearColor({0.18f, 0.24f, 0.2f, 1.0f});
    canvas_->Clear(ClearFlags::kColor);
    // The sheet is laid out in a 4:3 area at the left, drawn with the uniform scale.
    const float u = Scale().y;
    const Vec2 s{u, u};
    const Vec2 o{0, 0};

    UIStretchyBitmapBorders box;
    box.LoadFromRecord("Records/UI/Skin/GenericBox.dbr");
    auto caption = [&](float x, float y, const wchar_t* text) {
        Testing::DrawCaption(*canvas_, o, s, {x, y, 200, 16}, text);
    };

    // Push buttons: up, pressed, under the finger, out of use.
    const auto buttons = Testing::DrawButtonLooks(*canvas_, o, s, {40, 40}, 140, 40, 16);
    UIButtonCtrlMomentary group;
    for (const auto& button : buttons) {
        group.AddButton(button.get(), nullptr);
    }

    // Round skill buttons cooling down: a quarter, half and most of the way.
    std::vector<std::unique_ptr<UIButtonStatic>> rounds;
    const float fractions[] = {0.0f, 0.25f, 0.5f, 0.8f};
    for (int i = 0; i < 4; ++i) {
        auto round = std::make_unique<UIButtonStatic>();
        round->LoadFromRecord("Records/UI/Widgets/RoundButton.dbr");
        round->SetPosition({40.0f + 80.0f * static_cast<float>(i), 110}, 0);
        round->SetDisabled(true, true);
        round->SetRadialFraction(fractions[i]);
        round->Render(*canvas_, o, s, 1.0f);
        rounds.push_back(std::move(round));
    }
    caption(40, 170, L"Cooling down: 0, 1/4, 1/2, 4/5");

    UIButtonCheckBox check;
    check.LoadFromRecord("Records/UI/Widgets/CheckBox.dbr");
    check.MoveTo({400, 120});
    check.SetChecked(true);
    check.Render(*canvas_, o, s, 1.0f);
    UIButtonCheckBox unchecked;
    unchecked.LoadFromRecord("Records/UI/Widgets/CheckBox.dbr");
    unchecked.MoveTo({400, 150});
    unchecked.SetText(L"Sound effects", std::nullopt);
    unchecked.Render(*canvas_, o, s, 1.0f);

    UISlider slider;
    slider.LoadFromRecord("Records/UI/Widgets/Slider.dbr");
    slider.SetPosition({40, 200});
    slider.SetValue(0.6f);
    slider.Render(*canvas_, o, s, 1.0f);
    caption(300, 205, L"Volume");

    UIBarGraphHorizontal health;
    health.LoadFromRecord("Records/UI/Widgets/HealthBar.dbr");
    health.SetPosition({40, 250});
    health.SetValue(0.7f);
    health.Render(*canvas_, o, s, 1.0f);
    UIBarGraphHorizontalReverse mana;
    mana.LoadFromRecord("Records/UI/Widgets/ManaBar.dbr");
    mana.SetPosition({260, 250});
    mana.SetValue(0.4f);
    mana.Render(*canvas_, o, s, 1.0f);
    UIBarGraphVertical skill;
    skill.LoadFromRecord("Records/UI/Widgets/SkillBar.dbr");
    skill.SetPosition({480, 200});
    skill.SetValue(0.55f);
    skill.Render(*canvas_, o, s, 1.0f);
    UIProgressBar progress(200, "UI/UI_Progress_Filled.tex", "UI/UI_Progress_Left.tex");
    progress.SetPosition({40, 280});
    progress.SetProgress(0.35f);
    progress.Render(*canvas_, s, o);

    // A scrolling view of quest titles, scrolled a little, with its bar drawn beside it.
    UIScrollableWindow view;
    view.LoadFromRecord("Records/UI/Widgets/ScrollView.dbr");
    view.SetPosition({40, 320});
    std::vector<UIButtonHiddenText*> titles;
    const wchar_t* names[] = {L"The miller's road", L"Wolves on the ridge", L"The old watch-tower",
                              L"A ford after dark", L"The reeve's errand",  L"Brigands' camp",
                              L"Lost in the reeds", L"Smoke over the hill"};
    for (int i = 0; i < 8; ++i) {
        auto title = std::make_unique<UIButtonHiddenText>();
        title->LoadFromRecord("Records/UI/Widgets/TitleButton.dbr");
        const float y = 6 + 24.0f * static_cast<float>(i);
        title->SetRect(8, y, 200, 20);
        title->SetText(names[i], Placement::kLeft, Placement::kTop, Vec2{8, y});
        titles.push_back(title.get());
        view.AddWidget(std::move(title));
    }
    view.Update(0);
    view.SetScrollOffset(30, true);
    box.SetRect({40, 320, view.GetRect().width, view.GetRect().height});
    box.Render(*canvas_, o, s, 1.0f);
    view.Render(*canvas_, o, s, 1.0f);
    UIScrollbarVertical& bar = view.GetScrollbar();
    bar.Render(*canvas_, {view.GetPosition().x * u, view.GetPosition().y * u}, s, 1.0f);

    // A pop-up menu over the HUD's panel, the finger on its second item.
    Testing::SheetHost host;
    host.frame.LoadFromRecord("Records/UI/Skin/GenericBox.dbr");
    UIDropMenu menu;
    struct : UIDropMenuListener {
        void OnItemSelected(const std::string& tag) override { picked = tag; }
        void OnMenuClosed() override {}
        std::string picked;
    } menuListener;
    menu.SetListener(&menuListener);
    menu.SetFrameOwner(&host);
    menu.SetPosition({420 * u, 400 * u});
    menu.AddHeaderLine(L"Brannoc", "Records/UI/FontStyles/Title.dbr");
    for (const char* tag : {"tagMenuTrade", "tagMenuChat", "tagMenuRemove"}) {
        menu.AddItem(tag);
    }
    menu.Render(*canvas_, o, s, 1.0f); // measures the header for the split frame
    const Rect menuRect = menu.GetMenuRect();
    const Vec2 onChat{menuRect.x + menuRect.width / 2,
                      menuRect.y + menu.GetHeaderHeight() + menu.GetLineHeight() * u * 1.5f};
    menu.HandlePointerEvent(Touch(PointerKind::kDrag, onChat), o, nullptr, s);
    menu.Render(*canvas_, o, s, 1.0f);

    UIEditBox entry;
    entry.LoadFromRecord("Records/UI/Widgets/ChatEntry.dbr");
    entry.SetRect({40, 480, 220, 22});
    entry.Focus();
    entry.SetText(L"Meet me at the ford");
    entry.SetSelection(8, 10);
    entry.Update(501);
    canvas_->FillRect({38 * u, 478 * u, 224 * u, 26 * u}, {0.08f, 0.09f, 0.11f, 1.0f});
    entry.Render(*canvas_, o, s, 1.0f);
    caption(280, 484, L"Chat line, \"at\" selected");

    Screenshot(Sized("widgets_controls"));
    EXPECT_EQ(Testing::GLContext::GLError(), 0u);

    // Now touch each where it was drawn.
    const Rect resting = buttons[0]->UIButton::GetRect();
    UIWidget* hit = nullptr;
    group.HandlePointerEvent(Touch(PointerKind::kPress, {(resting.x + 10) * u, (resting.y + 10) * u}), o, &hit, s);
    EXPECT_EQ(hit, buttons[0].get());
    EXPECT_TRUE(buttons[0]->IsDown());

    const Rect tick = check.UIButton::GetRect();
    const Vec2 onLabel{(tick.x + tick.width - 4) * u, (tick.y + tick.height / 2) * u};
    EXPECT_TRUE(check.HandlePointerEvent(Touch(PointerKind::kPress, onLabel), o, nullptr, s));
    EXPECT_FALSE(check.IsChecked());

    const UISlider::Geometry g = slider.Measure(o, s);
    EXPECT_TRUE(slider.HandlePointerEvent(Touch(PointerKind::kPress, g.thumbPoint), o, nullptr, s));
    slider.HandlePointerEvent(Touch(PointerKind::kDrag, {g.centreStart + g.centreWidth * 0.25f, g.middleY}), o, nullptr,
                              s);
    EXPECT_NEAR(slider.GetValue(), 0.25f, 0.01f);

    EXPECT_TRUE(menu.HandlePointerEvent(Touch(PointerKind::kRelease, onChat), o, nullptr, s));
    EXPECT_EQ(menuListener.picked, "tagMenuChat");

    // The second title, scrolled 30 up, is drawn at 6 + 24 - 30 below the view's top.
    hit = nullptr;
    const Rect second = titles[1]->GetHitRect();
    const Vec2 onSecond{(40 + second.x + 4) * u, (320 + second.y - 30 + second.height / 2) * u};
    EXPECT_TRUE(view.HandlePointerEvent(Touch(PointerKind::kPress, onSecond), o, &hit, s));
    EXPECT_EQ(hit, titles[1]);
}

INSTANTIATE_TEST_SUITE_P(Screens, ControlSheet, ::testing::Values(std::pair{1024, 768}, std::pair{1920, 1080}));

} // namespace
} // namespace GAME
