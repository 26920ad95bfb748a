// Buttons, button groups, text buttons and check boxes, driven by pointer events on a 4:3 and a
// 16:9 screen: placement from records, the state looks and the dimmed wipe as drawn, the hit
// margins, and what each kind of group tells its listeners.
#include "WidgetFixture.h"

#include "Main/Widgets/UIButton.h"
#include "Main/Widgets/UIButtonCtrl.h"
#include "Main/Widgets/UITextButtons.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace GAME {
namespace {

using Testing::Pixel;
constexpr const char* kLabel = "Records/UI/FontStyles/ButtonLabel.dbr";
constexpr Pixel kBlack{0, 0, 0, 255};

InputDevice::PointerEvent Touch(int32_t kind, float x, float y, int64_t finger = 0) {
    InputDevice::PointerEvent event;
    event.kind = kind;
    event.x = x;
    event.y = y;
    event.fingerId = finger;
    event.primary = kind == PointerKind::kRelease ? 0 : 1;
    return event;
}

/// Everything a group told, in order.
struct Recorder : UIButtonListener {
    void OnButtonEvent(int32_t kind, UIButton* button) override { heard.emplace_back(kind, button); }
    std::vector<std::pair<int32_t, UIButton*>> heard;
};

class Buttons : public Testing::WidgetScreen, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    Buttons() : WidgetScreen(GetParam().first, GetParam().second) {}
    void SetUp() override {
        WidgetScreen::SetUp();
        up_ = Texture("up", 64, 32, {200, 0, 0, 255});
        down_ = Texture("down", 64, 32, {0, 200, 0, 255});
        focus_ = Texture("focus", 64, 32, {0, 0, 200, 255});
        round_ = Texture("round", 48, 48, {250, 250, 250, 255});
        AddRecord(kLabel, Record().Int("fontSize", 16));
        AddRecord("Records/UI/Plain.dbr", Record()
                                              .Text("bitmapNameUp", up_)
                                              .Text("bitmapNameDown", down_)
                                              .Text("bitmapNameInFocus", focus_)
                                              .Int("bitmapPositionX", 100)
                                              .Int("bitmapPositionY", 50));
        AddRecord("Records/UI/Corner.dbr", Record()
                                               .Text("bitmapNameUp", up_)
                                               .Text("bitmapRadialRound", round_)
                                               .Int("bitmapPositionX", 10)
                                               .Int("bitmapPositionY", 10)
                                               .Text("bitmapAnchorX", "Right")
                                               .Text("bitmapAlignX", "Right")
                                               .Text("bitmapAnchorY", "Bottom")
                                               .Text("bitmapAlignY", "Bottom"));
        AddRecord("Records/UI/LowerCase.dbr",
                  Record().Text("bitmapNameUp", up_).Int("bitmapPositionX", 100).Text("bitmapAlignX", "center"));
        AddRecord("Records/UI/Check.dbr", Record()
                                              .Text("bitmapNameUp", Texture("box", 20, 20, {90, 90, 90, 255}))
                                              .Int("bitmapPositionX", 300)
                                              .Int("bitmapPositionY", 300)
                                              .Text("style", kLabel));
        AddRecord("Records/UI/Tap.dbr", Record()
                                            .Int("bitmapPositionX", 400)
                                            .Int("bitmapPositionY", 400)
                                            .Int("buttonXSize", 200)
                                            .Int("buttonYSize", 60)
                                            .Text("style", kLabel)
                                            .Bool("useTextBox", true));
        OpenRecords();
    }
    /// A layout point on this screen.
    Vec2 At(float x, float y) const { return {x * Scale().x, y * Scale().y}; }
    Pixel Seen(float x, float y) const {
        const Vec2 p = At(x, y);
        return WidgetScreen::At(static_cast<int>(p.x), static_cast<int>(p.y));
    }
    void Draw(UIButton& button, float alpha = 1.0f) {
        ClearScreen();
        button.Render(*canvas_, {0, 0}, Scale(), alpha);
    }

    std::string up_, down_, focus_, round_;
};

TEST_P(Buttons, RecordsPlaceButtonsAndTheLargestNamedBitmapSizesThem) {
    UIButtonStatic plain;
    plain.LoadFromRecord("Records/UI/Plain.dbr");
    EXPECT_EQ(plain.GetRect(), (Rect{100, 50, 64, 32}));

    // Right and bottom anchors measure from the far edges; the radial-round texture gives the size.
    UIButtonStatic corner;
    corner.LoadFromRecord("Records/UI/Corner.dbr");
    EXPECT_EQ(corner.UIButton::GetRect(), (Rect{1024 - 10 - 48, 768 - 10 - 48, 48, 48}));

    // A lower-case word is no word: the button is placed as if "Left" were given.
    UIButtonStatic lower;
    lower.LoadFromRecord("Records/UI/LowerCase.dbr");
    EXPECT_EQ(lower.GetRect().x, 100);

    UIButtonStatic none;
    none.LoadFromRecord("Records/UI/Missing.dbr");
    EXPECT_EQ(none.UIButton::GetRect(), (Rect{0, 0, 0, 0}));

    // Resizing keeps the point the button was placed from: a right-aligned button grows leftwards.
    corner.SetSize(100, 48);
    EXPECT_EQ(corner.UIButton::GetRect().x, 1024 - 10 - 100);

    plain.Render(*canvas_, {10, 20}, {2, 2}, 1.0f);
    EXPECT_EQ(plain.GetPosition(0), (Vec2{210, 120}));
    EXPECT_EQ(plain.GetPosition(kButtonPlacedPosition), (Vec2{100, 50}));
}

TEST_P(Buttons, EachStateDrawsItsLookWhereTheButtonIsHit) {
    UIButtonStatic button;
    button.LoadFromRecord("Records/UI/Plain.dbr");
    Draw(button);
    EXPECT_EQ(Seen(130, 65), (Pixel{200, 0, 0, 255}));
    EXPECT_EQ(Seen(95, 65), kBlack);

    // Down is drawn fully opaque even while the window fades.
    button.Press(nullptr, false);
    Draw(button, 0.3f);
    EXPECT_EQ(Seen(130, 65), (Pixel{0, 200, 0, 255}));
    button.Release(nullptr, false);

    button.SetHighlighted(true);
    Draw(button);
    EXPECT_EQ(Seen(130, 65), (Pixel{0, 0, 200, 255}));
    button.SetHighlighted(false);

    // Hidden: nothing drawn, never hit, the last drawn origin stays.
    button.Render(*canvas_, {5, 5}, Scale(), 1.0f);
    button.SetHidden(true);
    Draw(button);
    EXPECT_EQ(Seen(130, 65), kBlack);
    EXPECT_FALSE(
        button.HandlePointerEvent(Touch(PointerKind::kPress, At(130, 65).x, At(130, 65).y), {0, 0}, nullptr, Scale()));
    EXPECT_EQ(button.GetPosition(0), (Vec2{5 + 100 * Scale().x, 5 + 50 * Scale().y}));
}

TEST_P(Buttons, HitsReachFivePercentBeyondTheEdgesAndCirclesTestTheirCircle) {
    UIButtonStatic button;
    button.LoadFromRecord("Records/UI/Plain.dbr"); // 64 x 32 at (100, 50)
    struct Case {
        float x, y;
        bool hit;
    };
    const Case cases[] = {{97.0f, 60.0f, true},  {96.5f, 60.0f, false},  {166.9f, 60.0f, true},
                          {130.0f, 48.5f, true}, {130.0f, 48.0f, false}, {130.0f, 83.3f, true}};
    for (const Case& c : cases) {
        UIWidget* hit = nullptr;
        const Vec2 p = At(c.x, c.y);
        EXPECT_EQ(button.HandlePointerEvent(Touch(PointerKind::kDrag, p.x, p.y), {0, 0}, &hit, Scale()), c.hit)
            << c.x << ", " << c.y;
        EXPECT_EQ(hit, c.hit ? &button : nullptr);
    }

    UIButtonHidden round;
    round.SetCircular(true);
    round.SetRect(100, 100, 64, 64);
    // The grown circle has a radius of 35.2 about (132, 132).
    EXPECT_FALSE(round.HandlePointerEvent(Touch(PointerKind::kPress, 101, 101), {0, 0}, nullptr, {1, 1}));
    EXPECT_TRUE(round.HandlePointerEvent(Touch(PointerKind::kPress, 132, 98), {0, 0}, nullptr, {1, 1}));
}

TEST_P(Buttons, ACoolingDownButtonIsUncoveredClockwiseFromTwelve) {
    UIButtonStatic button;
    button.LoadFromRecord("Records/UI/Plain.dbr"); // red, 64 x 32 at (100, 50)
    button.SetDisabled(true, true);
    auto darkAt = [&](float x, float y) { return Seen(x, y)[0] < 120; };

    button.SetRadialFraction(0.0f);
    Draw(button);
    EXPECT_TRUE(darkAt(110, 55));
    EXPECT_TRUE(darkAt(155, 75));

    button.SetRadialFraction(0.25f); // 12 o'clock to 3 o'clock uncovered
    Draw(button);
    EXPECT_FALSE(darkAt(155, 55));
    EXPECT_TRUE(darkAt(155, 78));
    EXPECT_TRUE(darkAt(110, 55));

    button.SetRadialFraction(0.5f); // only the left half dark
    Draw(button);
    EXPECT_FALSE(darkAt(155, 78));
    EXPECT_TRUE(darkAt(110, 78));
    EXPECT_TRUE(darkAt(110, 55));

    button.SetRadialFraction(1.0f);
    Draw(button);
    EXPECT_FALSE(darkAt(110, 55));
    EXPECT_LT(UIButton::DimmedFan({0, 0, 10, 10}, 1.0f).points.size(), 3u);

    // A circular button veils itself through its radial-round disc, textured or not.
    UIButtonStatic round;
    round.LoadFromRecord("Records/UI/Corner.dbr"); // red up, white disc, 48 x 48
    round.SetCircular(true);
    round.SetDisabled(true, true);
    const Rect disc = round.UIButton::GetRect();
    for (const float fraction : {0.0f, 0.5f}) {
        round.SetRadialFraction(fraction);
        Draw(round);
        EXPECT_TRUE(darkAt(disc.x + 12, disc.y + 24)) << fraction; // the left half is veiled
    }
    EXPECT_FALSE(darkAt(disc.x + 36, disc.y + 24));

    // A circular button whose record names no radial-round texture still gets its wipe.
    button.SetCircular(true);
    button.SetRadialFraction(0.5f);
    Draw(button);
    EXPECT_TRUE(darkAt(110, 78));
    EXPECT_FALSE(darkAt(155, 78));
    EXPECT_EQ(Testing::GLContext::GLError(), 0u);
}

TEST_P(Buttons, PressReleaseAndRadioSelectionRespectTheDisabledFlag) {
    UIButtonHidden button;
    button.SetRect(0, 0, 10, 10);
    button.SetDisabled(true, false);
    button.Press(nullptr, true);
    EXPECT_FALSE(button.IsDown());
    button.SetDown(true); // works on a disabled button
    EXPECT_TRUE(button.IsDown());
    button.Release(nullptr, true);
    EXPECT_TRUE(button.IsDown());
    button.SetRadioSelection(&button, true); // a disabled selection comes up
    EXPECT_FALSE(button.IsDown());

    UIButtonHidden other;
    button.SetDisabled(false, false);
    button.Press(&other, true);
    EXPECT_FALSE(button.IsDown());
    button.SetRadioSelection(&button, false);
    EXPECT_TRUE(button.IsDown());
}

class Groups : public Buttons {
protected:
    void SetUp() override {
        Buttons::SetUp();
        a_.SetRect(100, 100, 100, 40);
        b_.SetRect(100, 200, 100, 40);
    }
    void Send(UIButtonCtrl& group, int32_t kind, float x, float y, int64_t finger = 0) {
        const Vec2 p = At(x, y);
        EXPECT_FALSE(group.HandlePointerEvent(Touch(kind, p.x, p.y, finger), {0, 0}, nullptr, Scale()));
    }
    using Heard = std::vector<std::pair<int32_t, UIButton*>>;
    UIButtonHidden a_;
    UIButtonHidden b_;
    Recorder listener_;
};

TEST_P(Groups, MomentaryButtonsClickOnlyWhenTheSameFingerPressesAndReleasesOnThem) {
    UIButtonCtrlMomentary group;
    group.AddButton(&a_, &listener_);
    group.AddButton(&b_, &listener_);

    Send(group, PointerKind::kPress, 150, 120, 7);
    EXPECT_TRUE(a_.IsDown());
    Send(group, PointerKind::kRelease, 150, 120, 7);
    EXPECT_EQ(listener_.heard, (Heard{{0, &a_}, {2, &a_}, {1, &a_}}));
    EXPECT_FALSE(a_.IsDown());

    // Sliding off releases without a click; the release elsewhere changes nothing more.
    listener_.heard.clear();
    Send(group, PointerKind::kPress, 150, 120, 7);
    Send(group, PointerKind::kDrag, 150, 170, 7);
    Send(group, PointerKind::kRelease, 150, 170, 7);
    EXPECT_EQ(listener_.heard, (Heard{{0, &a_}, {1, &a_}}));

    // Off and back on: no click at the release.
    listener_.heard.clear();
    Send(group, PointerKind::kPress, 150, 120, 7);
    Send(group, PointerKind::kDrag, 150, 170, 7);
    Send(group, PointerKind::kRelease, 150, 120, 7);
    EXPECT_EQ(listener_.heard, (Heard{{0, &a_}, {1, &a_}, {1, &a_}}));

    // Another finger's release neither clicks nor releases.
    listener_.heard.clear();
    Send(group, PointerKind::kPress, 150, 220, 1);
    Send(group, PointerKind::kRelease, 150, 220, 2);
    EXPECT_TRUE(b_.IsDown());
    EXPECT_EQ(listener_.heard, (Heard{{0, &b_}}));

    // Disabled while held: the holding finger's next event brings it up, wherever it is.
    b_.SetDisabled(true, true);
    Send(group, PointerKind::kDrag, 900, 700, 1);
    EXPECT_FALSE(b_.IsDown());
    EXPECT_EQ(listener_.heard.back(), (std::pair<int32_t, UIButton*>{1, &b_}));

    // From code: pressed, released, clicked; a disabled button does nothing.
    listener_.heard.clear();
    group.ActivateButton(&a_, false);
    group.ActivateButton(&b_, true);
    EXPECT_EQ(listener_.heard, (Heard{{0, &a_}, {1, &a_}, {2, &a_}}));
}

TEST_P(Groups, RadioButtonsKeepOneSelectedAndFollowASlidingFinger) {
    UIButtonCtrlRadio group;
    // Insertion order is the order listeners hear in.
    group.AddButton(&b_, &listener_);
    group.AddButton(&a_, &listener_);
    Send(group, PointerKind::kPress, 150, 120);
    EXPECT_EQ(listener_.heard, (Heard{{0, &a_}}));
    listener_.heard.clear();
    Send(group, PointerKind::kPress, 150, 120); // the selected one: nothing
    Send(group, PointerKind::kRelease, 150, 220);
    EXPECT_TRUE(listener_.heard.empty());
    Send(group, PointerKind::kDrag, 150, 220);
    EXPECT_EQ(listener_.heard, (Heard{{0, &b_}, {1, &a_}}));
    EXPECT_TRUE(b_.IsDown());
    EXPECT_FALSE(a_.IsDown());
    listener_.heard.clear();
    group.ActivateButton(&b_, false);
    EXPECT_TRUE(listener_.heard.empty());
}

TEST_P(Groups, ToggleButtonsFlipOnEachPress) {
    UIButtonCtrlToggle group;
    group.AddButton(&a_, &listener_);
    group.AddButton(&a_, nullptr); // adds nothing
    Send(group, PointerKind::kPress, 150, 120);
    Send(group, PointerKind::kRelease, 150, 120);
    EXPECT_TRUE(a_.IsDown());
    Send(group, PointerKind::kPress, 150, 120);
    EXPECT_FALSE(a_.IsDown());
    EXPECT_EQ(listener_.heard, (Heard{{0, &a_}, {1, &a_}}));
    a_.SetDisabled(true, false);
    group.ActivateButton(&a_, true);
    EXPECT_FALSE(a_.IsDown());
    EXPECT_EQ(group.GetButtonCount(), 1u);
}

TEST_P(Buttons, CheckBoxesFlipFromTheirLabelAndLabelsFollowTheHiddenAndDisabledRules) {
    UIButtonCheckBox box;
    box.LoadFromRecord("Records/UI/Check.dbr");
    const float loaded = box.UIButton::GetRect().width; // the box grown over the record's label
    box.SetText(L"Music", Vec2{330, 310});
    const float width = box.UIButton::GetRect().width;
    const float label = static_cast<float>(box.GetTextBox().MeasureString(L"Music"));
    EXPECT_GT(label, 20.0f);
    EXPECT_GE(loaded, 30.0f);
    EXPECT_FLOAT_EQ(width, loaded + 10 + label);

    // A tap on the label hits the box, and a press flips it.
    const Vec2 onLabel = At(335 + label / 2, 310);
    UIWidget* hit = nullptr;
    EXPECT_TRUE(box.HandlePointerEvent(Touch(PointerKind::kPress, onLabel.x, onLabel.y), {0, 0}, &hit, Scale()));
    EXPECT_EQ(hit, &box);
    EXPECT_TRUE(box.IsChecked());
    EXPECT_TRUE(box.HandlePointerEvent(Touch(PointerKind::kRelease, onLabel.x, onLabel.y), {0, 0}, &hit, Scale()));
    EXPECT_TRUE(box.IsChecked());
    box.SetText(L"Music", std::nullopt);
    EXPECT_FLOAT_EQ(box.UIButton::GetRect().width, width + 10 + label);

    ClearScreen();
    box.SetVisible(false); // a check box ignores the visible flag
    box.Render(*canvas_, {0, 0}, Scale(), 1.0f);
    EXPECT_NE(Seen(310, 310), kBlack);
    box.SetHidden(true);
    ClearScreen();
    box.Render(*canvas_, {0, 0}, Scale(), 1.0f);
    EXPECT_EQ(Seen(310, 310), kBlack);

    UIButtonStaticText text;
    text.LoadFromRecord("Records/UI/Plain.dbr");
    text.SetTextStyle(kLabel);
    text.SetText(L"Go", Vec2{132, 66});
    // The label's green channel shows over the red button: grey at most half bright when
    // disabled with the look, the style's white again once enabled.
    auto brightestGreen = [&] {
        ClearScreen();
        text.Render(*canvas_, {0, 0}, Scale(), 1.0f);
        int green = 0;
        for (float y = 56; y < 76; y += 0.5f) {
            for (float x = 115; x < 150; x += 0.5f) {
                green = std::max<int>(green, Seen(x, y)[1]);
            }
        }
        return green;
    };
    text.SetDisabled(true, true);
    const int grey = brightestGreen();
    EXPECT_GT(grey, 60);
    EXPECT_LT(grey, 140);
    text.SetDisabled(false, false);
    EXPECT_GT(brightestGreen(), 200);
    text.SetHidden(true); // the label is still drawn
    ClearScreen();
    text.Render(*canvas_, {0, 0}, Scale(), 1.0f);
    bool lit = false;
    for (float x = 120; x < 145; x += 0.5f) {
        lit = lit || Seen(x, 66)[0] > 100;
    }
    EXPECT_TRUE(lit);
    text.SetVisible(false);
    ClearScreen();
    text.Render(*canvas_, {0, 0}, Scale(), 1.0f);
    EXPECT_EQ(Seen(110, 55), kBlack);
}

TEST_P(Buttons, AHiddenTextButtonWithItsTextBoxIsHitOnlyOverItsLabel) {
    UIButtonHiddenText tap;
    tap.LoadFromRecord("Records/UI/Tap.dbr");
    tap.SetText(L"Open", 2, 16, Vec2{500, 430});
    ASSERT_TRUE(tap.UsesTextBox());
    const Rect label = tap.GetHitRect();
    EXPECT_GT(label.width, 10.0f);
    const Vec2 over = At(label.x + label.width / 2, label.y + label.height / 2);
    const Vec2 corner = At(405, 405); // inside the record's 200 x 60 area, away from the label
    EXPECT_TRUE(tap.HandlePointerEvent(Touch(PointerKind::kPress, over.x, over.y), {0, 0}, nullptr, Scale()));
    EXPECT_FALSE(tap.HandlePointerEvent(Touch(PointerKind::kPress, corner.x, corner.y), {0, 0}, nullptr, Scale()));
}

INSTANTIATE_TEST_SUITE_P(Screens, Buttons, ::testing::Values(std::pair{1024, 768}, std::pair{1920, 1080}));
INSTANTIATE_TEST_SUITE_P(Screens, Groups, ::testing::Values(std::pair{1024, 768}, std::pair{1920, 1080}));

} // namespace
} // namespace GAME
