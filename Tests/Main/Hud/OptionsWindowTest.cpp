// The pause menu's options window over the sample skin's records: what OK, Cancel and the
// unsaved-changes question write, the defaults of a tab that also cover options without a control,
// the tabs that act on a press, and a write of the options file that fails: the running game keeps
// the changes and the player is told they were not saved. Pictures of each tab at two screens.
#include "Tests/Main/Widgets/WidgetFixture.h"

#include "Engine/Core/Engine.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Options/GameOptions.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Rules/GameEngine.h"
#include "Main/Hud/UIWindowExit.h"
#include "Main/Hud/UIWindowOptions.h"
#include "Tests/Support/BuiltData.h"
#include "Tests/Support/Engine/OptionsFile.h"
#include "Tests/Support/SoundFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace GAME {
namespace {

// Drives the options window with button and slider events and checks the places where a change can
// show: the window's working copy, the options of the running game and the options file. An edit
// stays in the working copy until OK, or a yes to the question, carries it to the other two. The
// question travels through the message queue of the rules engine, so Answer takes it off, queues a
// reply and updates the window. Set-up points the options file into the test's own folder, which
// lets the tests write it beforehand, read it back or block it.
class OptionsWindow : public Testing::BuiltSkinScreen {
protected:
    static constexpr const char* kRecord = "Records/InGameUI/OptionsWindow/OptionsWindow.dbr";

    void SetUp() override {
        BuiltSkinScreen::SetUp();
        // A failed ASSERT in the base class returns only from the base SetUp, so the failure has
        // to be looked for here before going on.
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(folder_.AddSource(Testing::BuiltData() / "Settings", false));
        // Done before the window is loaded or opened, so that the options read and written later
        // are those in the test's folder.
        Testing::UseOptionsFileIn(engine_, folder_);
        rules_ = CreateGameEngine();
        window_.LoadFromRecord(kRecord);
    }
    void TearDown() override {
        // The window's buttons give back their sound packs when it goes; those are ended here,
        // before the engine that owns them.
        windowOwner_.reset();
        // The rules engine ends before the pending objects are destroyed, and both go before the
        // base class takes down the screen.
        DestroyGameEngine();
        ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
        // engine_ is a member and lives until the fixture itself is destroyed, after this
        // function, so the global pointer is cleared by hand.
        gEngine = nullptr;
        BuiltSkinScreen::TearDown();
    }
    std::filesystem::path OptionsPath() const { return Testing::OptionsFileIn(folder_); }
    std::string OptionsText() const { return Testing::OptionsTextIn(folder_); }
    // Hands the event straight to the window without going through the mouse. The button's own
    // state does not change, which is why tests call SetChecked on a check box before clicking it.
    // Tabs act on kPressed instead, so tests send them that event directly.
    void Click(UIButton& button) { window_.OnButtonEvent(ButtonEventKind::kClicked, &button); }
    /// Moves the slider as a drag would: its value, then the window hears of it.
    void Slide(size_t i, float value) {
        window_.GetSlider(i).SetValue(value);
        window_.OnSliderChanged(&window_.GetSlider(i), value);
    }
    MessageQueue& Queue() { return rules_->GetMessageQueue(); }
    // Plays the player's part. The question must be the only message waiting; it is removed, a
    // reply of the same type is queued, and the Update lets the window act on it. A failed ASSERT
    // leaves only this helper, and the calling test carries on.
    void Answer(bool yes) {
        ASSERT_EQ(Queue().GetCount(), 1u);
        EXPECT_EQ(Queue().GetFirst().type, UIWindowOptions::kDiscardQuestionType);
        EXPECT_EQ(Queue().GetFirst().text,
                  LocalizationManager::Instance().Format("SimpleStringFormat", UIWindowOptions::kDiscardQuestionTag));
        Queue().RemoveFirst();
        Queue().AddReply(UIWindowOptions::kDiscardQuestionType, yes);
        window_.Update(16);
    }

    Engine engine_;
    // Not owned through this pointer: SetUp gets it from CreateGameEngine and TearDown ends it
    // with DestroyGameEngine.
    GameEngine* rules_ = nullptr;
    std::unique_ptr<UIWindowOptions> windowOwner_ = std::make_unique<UIWindowOptions>();
    // Bound to the object held by windowOwner_, so it has to be declared after it. It must not be
    // used once TearDown has reset the owner.
    UIWindowOptions& window_ = *windowOwner_;
};

TEST_P(OptionsWindow, CancelWithoutChangesClosesAtOnceAndWritesNothing) {
    EXPECT_FALSE(window_.HandleCancel()) << "a closed window leaves the key alone";
    window_.SetOpen(true);
    EXPECT_EQ(window_.GetTab(), UIWindowOptions::kGeneralTab);
    // OK is disabled while nothing has been changed; the check box test below finds it enabled
    // after an edit.
    EXPECT_TRUE(window_.GetOkButton().IsDisabled());
    EXPECT_TRUE(window_.HandleCancel());
    EXPECT_FALSE(window_.IsOpen());
    EXPECT_EQ(Queue().GetCount(), 0u);
    EXPECT_FALSE(std::filesystem::exists(OptionsPath()));
}

TEST_P(OptionsWindow, ASliderMovedAndBackStillAsksAndOnlyYesSavesTheVolume) {
    // The no pass has to come first, because it expects that no options file exists, and the yes
    // pass creates one. The second pass also reads the volume afresh, which shows that the refused
    // edit did not stay in the working copy.
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        window_.SetOpen(true);
        const float music = window_.GetWorkingCopy().GetFloat(OptionFloat::kMusicVolume);
        EXPECT_FLOAT_EQ(window_.GetSlider(1).GetValue(), music);
        Slide(1, 0.2f);
        // In the no pass the slider ends where it began, yet the question is still expected: what
        // counts is that an edit was made, not that the value differs.
        Slide(1, yes ? 0.2f : music);
        EXPECT_FLOAT_EQ(engine_.GetOptions().GetFloat(OptionFloat::kMusicVolume), music) << "heard only after saving";
        Click(window_.GetCancelButton());
        EXPECT_TRUE(window_.IsOpen()) << "the question keeps the window open";
        EXPECT_TRUE(window_.IsAsking());
        Answer(yes);
        EXPECT_FALSE(window_.IsOpen());
        EXPECT_EQ(std::filesystem::exists(OptionsPath()), yes);
    }
    // The newline is part of the search, so that a longer number beginning with 0.2, such as 0.25,
    // would not match.
    EXPECT_NE(OptionsText().find("musicVolume               = 0.2\n"), std::string::npos) << OptionsText();
    EXPECT_FLOAT_EQ(engine_.GetOptions().GetFloat(OptionFloat::kMusicVolume), 0.2f);
}

TEST_P(OptionsWindow, TheSavedVolumesAreHeardInTheMixedOutput) {
    // A sound manager mixing into a buffer, playing a looped tone as music and another as an
    // effect; it reads the volumes from the running game's options as the game's own does.
    Testing::WriteTone(folder_.path(), "music.wav", 441.0, 2.0);
    Testing::WriteTone(folder_.path(), "effect.wav", 882.0, 2.0);
    ResourceLoader loader;
    SoundManager sound(&loader);
    ASSERT_TRUE(sound.Initialize(AudioOutput::Loopback)) << "the loopback output could not be opened";
    SoundDescriptor music;
    ASSERT_TRUE(sound.LoadSound("music.wav", music));
    music.category = 1;
    music.loop = true;
    SoundDescriptor effect;
    ASSERT_TRUE(sound.LoadSound("effect.wav", effect));
    effect.category = 0;
    effect.loop = true;
    // Returns the root mean square of the mixed output over the given time, in steps of 16 ms.
    // Each step updates the sound manager and then renders the frames for that step, two samples
    // to a frame. For 240 ms there are 15 steps, of which the first four are rendered but not
    // measured, leaving 11. A time of 64 ms or less measures nothing and gives 0.
    const auto level = [&sound](int ms) {
        double sum = 0.0;
        size_t count = 0;
        for (int done = 0; done < ms; done += 16) {
            sound.Update(16);
            const int frames = AudioSystem::kLoopbackRate * 16 / 1000;
            std::vector<float> buffer(static_cast<size_t>(frames) * 2);
            sound.GetAudioSystem()->RenderLoopback(buffer.data(), frames);
            if (done >= 64) { // past the first frames, which still carry the volume before
                for (float v : buffer) {
                    sum += double(v) * v;
                }
                count += buffer.size();
            }
        }
        return count > 0 ? std::sqrt(sum / double(count)) : 0.0;
    };
    // Goes through the window as a player would: audio tab, three sliders, OK. The sliders are
    // master, music and effects, in that order. The ASSERT leaves only the lambda, so a window
    // that stays open is reported but does not stop the test.
    const auto saveVolumes = [this](float master, float musicVolume, float effects) {
        window_.SetOpen(true);
        window_.OnButtonEvent(ButtonEventKind::kPressed, &window_.GetAudioTabButton());
        Slide(0, master);
        Slide(1, musicVolume);
        Slide(2, effects);
        Click(window_.GetOkButton());
        ASSERT_FALSE(window_.IsOpen());
    };

    saveVolumes(1.0f, 1.0f, 0.0f);
    ASSERT_TRUE(sound.Play(music, true));
    ASSERT_TRUE(sound.Play(effect, true));
    // With the effects at 0 this is the level of the music alone, and the half-volume check below
    // divides by it. The looped tones go on playing through the later saves, so those levels show
    // sounds already running taking up a new volume.
    const double full = level(240);
    EXPECT_GT(full, 0.1) << "music at full volume is heard";

    saveVolumes(1.0f, 0.0f, 0.0f);
    EXPECT_LT(level(240), 1e-4) << "music and effects at 0 are silent";

    saveVolumes(1.0f, 0.5f, 0.0f);
    // The root mean square grows in step with the amplitude, so half the volume gives a ratio of
    // 0.5 and not 0.25.
    EXPECT_NEAR(level(240) / full, 0.5, 0.08) << "half the music volume, half the signal";

    saveVolumes(1.0f, 0.0f, 1.0f);
    EXPECT_GT(level(240), 0.1) << "the effects are heard without the music";

    saveVolumes(0.0f, 1.0f, 1.0f);
    EXPECT_LT(level(240), 1e-4) << "the master volume at 0 silences both";
    sound.Stop(music);
    sound.Stop(effect);
}

TEST_P(OptionsWindow, OkSavesACheckBoxAndTheRunningGameReadsItBack) {
    window_.SetOpen(true);
    // Read rather than assumed, so that the test holds whichever way the option stands at the
    // start.
    const bool before = engine_.GetOptions().GetBool(OptionBool::kItemRareFilter);
    window_.OnButtonEvent(ButtonEventKind::kPressed, &window_.GetFiltersTabButton());
    EXPECT_EQ(window_.GetTab(), UIWindowOptions::kFiltersTab) << "a tab acts on its press";
    UIButtonCheckBox& rare = window_.GetFilterBox(3);
    EXPECT_EQ(rare.IsChecked(), before);
    // SetChecked changes only the box; the window learns of it from the click that follows.
    rare.SetChecked(!before);
    Click(rare);
    EXPECT_FALSE(window_.GetOkButton().IsDisabled());
    Click(window_.GetOkButton());
    EXPECT_FALSE(window_.IsOpen());
    EXPECT_EQ(engine_.GetOptions().GetBool(OptionBool::kItemRareFilter), !before);
    EXPECT_NE(OptionsText().find(std::string("itemRareFilter            = ") + (before ? "false" : "true")),
              std::string::npos);
    EXPECT_EQ(Queue().GetCount(), 0u);
}

TEST_P(OptionsWindow, DefaultsResetTheTabsWholeGroupIncludingOptionsWithoutAControl) {
    // Written before the window opens, so that its working copy starts from these values. They
    // cover all three tabs, which lets the test see what a reset touches and what it leaves.
    folder_.Write("options.txt", "quickBuy = false\ndayNightCycle = false\nnetworkSpeed = high\n"
                                 "ambientFrequency = low\nrockOn = true\nmasterVolume = 0.1\nautoPotion = true\n"
                                 "itemEpicFilter = false\n");
    window_.SetOpen(true);
    // A reference to the window's own copy, so the checks below see each reset without fetching it
    // again.
    GameOptions& copy = window_.GetWorkingCopy();
    EXPECT_TRUE(window_.GetGeneralBox(4).IsChecked());
    Click(window_.GetDefaultButton());
    EXPECT_FALSE(window_.GetGeneralBox(4).IsChecked()) << "the sample's defaults turn it off";
    EXPECT_EQ(copy.GetBool(OptionBool::kQuickBuy), copy.GetDefaultBool(OptionBool::kQuickBuy));
    EXPECT_EQ(copy.GetBool(OptionBool::kDayNightCycle), copy.GetDefaultBool(OptionBool::kDayNightCycle));
    EXPECT_EQ(copy.GetQuality(OptionQualityIndex::kNetworkSpeed),
              copy.GetDefaultQuality(OptionQualityIndex::kNetworkSpeed));
    EXPECT_FLOAT_EQ(copy.GetFloat(OptionFloat::kMasterVolume), 0.1f) << "another tab is left alone";

    window_.OnButtonEvent(ButtonEventKind::kPressed, &window_.GetAudioTabButton());
    Click(window_.GetDefaultButton());
    EXPECT_FLOAT_EQ(copy.GetFloat(OptionFloat::kMasterVolume), copy.GetDefaultFloat(OptionFloat::kMasterVolume));
    // The reset has to reach the control as well as the copy, or the slider would go on showing
    // 0.1.
    EXPECT_FLOAT_EQ(window_.GetSlider(0).GetValue(), copy.GetDefaultFloat(OptionFloat::kMasterVolume));
    EXPECT_EQ(copy.GetBool(OptionBool::kRockOn), copy.GetDefaultBool(OptionBool::kRockOn));
    EXPECT_EQ(copy.GetQuality(OptionQualityIndex::kAmbientFrequency),
              copy.GetDefaultQuality(OptionQualityIndex::kAmbientFrequency));
    // Neither reset was made on the filters tab, so the value from the file is still there.
    EXPECT_FALSE(copy.GetBool(OptionBool::kItemEpicFilter));
    Click(window_.GetOkButton());
    // The file held quickBuy = false, so finding true shows that a value set by the reset is
    // written by OK.
    EXPECT_NE(OptionsText().find("quickBuy                  = true"), std::string::npos) << OptionsText();
}

TEST_P(OptionsWindow, AFailedWriteKeepsTheChangesForThisGameAndSaysTheyWereNotSaved) {
    // The game reads its options as it starts; a folder that appears where the file should be
    // afterwards keeps them from being written.
    static_cast<void>(engine_.GetOptions());
    std::filesystem::create_directory(OptionsPath());
    // Both ways of saving, OK and a yes to the question, must treat a failed write alike.
    for (bool throughQuestion : {false, true}) {
        SCOPED_TRACE(throughQuestion);
        window_.SetOpen(true);
        // The two passes use different values, so the second cannot succeed on a volume left
        // behind by the first.
        const float effects = throughQuestion ? 0.3f : 0.7f;
        Slide(2, effects);
        window_.GetGeneralBox(3).SetChecked(!window_.GetGeneralBox(3).IsChecked());
        Click(window_.GetGeneralBox(3));
        const bool damage = window_.GetGeneralBox(3).IsChecked();
        if (throughQuestion) {
            Click(window_.GetCancelButton());
            Answer(true);
        } else {
            Click(window_.GetOkButton());
        }
        EXPECT_FALSE(window_.IsOpen());
        EXPECT_FLOAT_EQ(engine_.GetOptions().GetFloat(OptionFloat::kEffectsVolume), effects);
        EXPECT_EQ(engine_.GetOptions().GetBool(OptionBool::kDisplayDamage), damage);
        // On the way through the question, Answer has already removed that message, so the one
        // left is the notice.
        ASSERT_EQ(Queue().GetCount(), 1u);
        EXPECT_EQ(Queue().GetFirst().type, UIWindowExit::kSavedNoticeType);
        EXPECT_EQ(Queue().GetFirst().text,
                  LocalizationManager::Instance().Format("SimpleStringFormat", UIWindowOptions::kNotSavedTag));
        // Empties the queue for the next pass, in which Answer requires the question to be the
        // only message.
        Queue().RemoveFirst();
    }
}

TEST_P(OptionsWindow, EachTabDrawsItsOwnControls) {
    window_.SetOpen(true);
    for (UIButton* tab : std::initializer_list<UIButton*>{&window_.GetGeneralTabButton(), &window_.GetAudioTabButton(),
                                                          &window_.GetFiltersTabButton()}) {
        window_.OnButtonEvent(ButtonEventKind::kPressed, tab);
        canvas_->SetClearColor({0.18f, 0.24f, 0.2f, 1.0f});
        canvas_->Clear(ClearFlags::kColor);
        window_.Render(*canvas_, {0, 0}, Scale(), 1.0f);
        // Comes before the error check and the screenshot, so that both see the finished drawing.
        canvas_->Flush(false);
        EXPECT_EQ(Testing::GLContext::GLError(), 0u);
        // The tab number goes into the name, so that the pictures of the three tabs do not
        // overwrite one another.
        Screenshot(Sized("hud_options_tab" + std::to_string(window_.GetTab())));
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, OptionsWindow,
                         ::testing::Values(std::make_pair(1024, 768), std::make_pair(1920, 1080)));

} // namespace
} // namespace GAME
