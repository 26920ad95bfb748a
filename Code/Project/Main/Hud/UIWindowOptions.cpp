/*
 * Edits a private copy of the game options and hands it to the running game only when the player
 * keeps the changes. Opening fills the copy and the controls; box clicks and slider moves write
 * back into the copy and enable OK. That enabled state doubles as the changed flag, which Cancel
 * reads to choose between closing at once and asking first. The question is answered through the
 * message queue, so Update has to run while the window is open to finish a Cancel. Leaving by OK,
 * Cancel or an answer ends in CloseToExitWindow.
 */
#include "Main/Hud/UIWindowOptions.h"

#include "Engine/Core/TheEngine.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Options/GameOptions.h"
#include "Engine/Records/LoadTable.h"
#include "Game/Rules/GameEngine.h"
#include "Main/Hud/PauseWindowParts.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Hud/UIWindowExit.h"

namespace GAME {

namespace {

using namespace PauseWindowParts;

MessageQueue* Queue() {
    return &TheGameEngine().GetMessageQueue();
}

// Three lists run in step here: entry i names the record key, kGeneralOptions[i] the option and
// generalBoxes_[i] the widget. Index 2, for example, ties "itemComparisonButton" to
// kItemComparison. Reordering one list alone would make a box load one button's record and change
// another button's option.
constexpr std::array<const char*, 5> kGeneralKeys{"showMonsterLevelButton", "rolloverButton", "itemComparisonButton",
                                                  "displayDamageButton", "autoPotionButton"};
constexpr std::array<int, 5> kGeneralOptions{OptionBool::kShowMonsterLevelOnRollover, OptionBool::kExtraRollovers,
                                             OptionBool::kItemComparison, OptionBool::kDisplayDamage,
                                             OptionBool::kAutoPotion};
// Captions, sliders and volume options share one index in the same way: index 1 is the music
// volume in all of them.
constexpr std::array<const char*, 4> kCaptionKeys{"masterVolumeText", "musicVolumeText", "sfxVolumeText",
                                                  "dialogVolumeText"};
constexpr std::array<const char*, 4> kSliderKeys{"masterVolumeSlider", "musicVolumeSlider", "sfxVolumeSlider",
                                                 "dialogVolumeSlider"};
constexpr std::array<int, 4> kSliderOptions{OptionFloat::kMasterVolume, OptionFloat::kMusicVolume,
                                            OptionFloat::kEffectsVolume, OptionFloat::kDialogVolume};
// Runs in step with kFilterOptions and filterBoxes_, so a new filter needs an entry in both lists
// and a larger array in the header.
constexpr std::array<const char*, 6> kFilterKeys{"brokenFilterButton", "commonFilterButton", "magicalFilterButton",
                                                 "rareFilterButton",   "epicFilterButton",   "legendaryFilterButton"};
constexpr std::array<int, 6> kFilterOptions{OptionBool::kItemBrokenFilter,  OptionBool::kItemCommonFilter,
                                            OptionBool::kItemMagicalFilter, OptionBool::kItemRareFilter,
                                            OptionBool::kItemEpicFilter,    OptionBool::kItemLegendaryFilter};

} // namespace

// Makes this window the listener of its button groups and sliders, which is how input comes back
// to OnButtonEvent and OnSliderChanged. The boxes are grouped by tab so that HandleWindowPointer
// can pass an event to the visible tab alone.
UIWindowOptions::UIWindowOptions() : options_(std::make_unique<GameOptions>()) {
    for (UIButton* tab : {&generalTab_, &audioTab_, &filtersTab_}) {
        tabs_.AddButton(tab, this);
    }
    for (UIButtonCheckBox& box : generalBoxes_) {
        generalGroup_.AddButton(&box, this);
    }
    for (UIButtonCheckBox& box : filterBoxes_) {
        filterGroup_.AddButton(&box, this);
    }
    for (UISlider& slider : sliders_) {
        slider.AddListener(this);
    }
    for (UIButton* button : {&default_, &ok_, &cancel_}) {
        actions_.AddButton(button, this);
    }
}

// Defined here because the header only forward-declares GameOptions, and unique_ptr needs the
// complete type to delete it.
UIWindowOptions::~UIWindowOptions() = default;

// An empty record name leaves the window untouched. The loops rely on the key lists having as many
// entries as the widget arrays.
void UIWindowOptions::LoadFromRecord(const std::string& recordName) {
    if (recordName.empty()) {
        return;
    }
    const LoadTable& table = ObjectManager::Instance().LoadTable(recordName);
    LoadLayout(table);
    LoadNamed(exitBase_, table, "exitBaseBitmap");
    LoadNamed(optionsBase_, table, "optionsBaseBitmap");
    LoadNamed(generalTab_, table, "generalTabButton");
    LoadNamed(audioTab_, table, "audioTabButton");
    LoadNamed(filtersTab_, table, "filtersTabButton");
    LoadNamed(generalHide_, table, "generalTabHideBitmap");
    LoadNamed(audioHide_, table, "audioTabHideBitmap");
    LoadNamed(filtersHide_, table, "filtersTabHideBitmap");
    for (size_t i = 0; i < generalBoxes_.size(); ++i) {
        LoadNamed(generalBoxes_[i], table, kGeneralKeys[i]);
    }
    for (size_t i = 0; i < sliders_.size(); ++i) {
        LoadNamed(captions_[i], table, kCaptionKeys[i]);
        LoadNamed(sliders_[i], table, kSliderKeys[i]);
    }
    for (size_t i = 0; i < filterBoxes_.size(); ++i) {
        LoadNamed(filterBoxes_[i], table, kFilterKeys[i]);
    }
    LoadNamed(default_, table, "defaultButton");
    LoadNamed(ok_, table, "okButton");
    LoadNamed(cancel_, table, "cancelButton");
    CreateSidePanels(ContentOrigin({0.0f, 0.0f}).x);
    // The widgets give up their resources right after loading; LoadResources brings back the same
    // set.
    ReleaseResources();
}

// Must cover the same widgets as ReleaseResources: one listed only there would stay without its
// resources after the first release.
void UIWindowOptions::LoadResources() {
    for (UIBitmapSingle* bitmap : {&exitBase_, &optionsBase_, &generalHide_, &audioHide_, &filtersHide_}) {
        bitmap->ReloadTexture();
    }
    // The list type is spelled out because the tabs and the action buttons are of different
    // classes, from which no common pointer type would be deduced.
    for (UIWidget* widget :
         std::initializer_list<UIWidget*>{&generalTab_, &audioTab_, &filtersTab_, &default_, &ok_, &cancel_}) {
        widget->LoadResources();
    }
    for (UIButtonCheckBox& box : generalBoxes_) {
        box.LoadResources();
    }
    for (UIButtonCheckBox& box : filterBoxes_) {
        box.LoadResources();
    }
    for (UISlider& slider : sliders_) {
        slider.LoadResources();
    }
}

// Mirror of LoadResources. LoadFromRecord also calls it as its last step.
void UIWindowOptions::ReleaseResources() {
    for (UIBitmapSingle* bitmap : {&exitBase_, &optionsBase_, &generalHide_, &audioHide_, &filtersHide_}) {
        bitmap->ReleaseTexture();
    }
    for (UIWidget* widget :
         std::initializer_list<UIWidget*>{&generalTab_, &audioTab_, &filtersTab_, &default_, &ok_, &cancel_}) {
        widget->ReleaseResources();
    }
    for (UIButtonCheckBox& box : generalBoxes_) {
        box.ReleaseResources();
    }
    for (UIButtonCheckBox& box : filterBoxes_) {
        box.ReleaseResources();
    }
    for (UISlider& slider : sliders_) {
        slider.ReleaseResources();
    }
}

bool UIWindowOptions::HandlePinchGesture(const InputDevice::TwoFingerEvent& gesture) {
    return IsOpen() && UIWidgetWindow::HandlePinchGesture(gesture);
}

// Copies the working copy into the controls of all three tabs, not just the visible one, so
// switching tabs needs no refresh. It has to follow any change made to the copy other than through
// the controls themselves.
void UIWindowOptions::LoadControls() {
    for (size_t i = 0; i < generalBoxes_.size(); ++i) {
        generalBoxes_[i].SetChecked(options_->GetBool(kGeneralOptions[i]));
    }
    for (size_t i = 0; i < sliders_.size(); ++i) {
        sliders_[i].SetValue(options_->GetFloat(kSliderOptions[i]));
    }
    for (size_t i = 0; i < filterBoxes_.size(); ++i) {
        filterBoxes_[i].SetChecked(options_->GetBool(kFilterOptions[i]));
    }
}

// Closing stops after the base call: unsaved edits stay in the working copy until the next opening
// loads over them.
void UIWindowOptions::SetOpen(bool open) {
    UIWidgetWindow::SetOpen(open);
    if (!open) {
        return;
    }
    // The defaults go in first so that the player's own file, read second, has the last word.
    options_->Load(TheEngine().GetDefaultsFileName());
    options_->LoadOptionsFile(TheEngine().GetOptionsFileName());
    LoadControls();
    // Rendering and pointer handling go by tab_, so it is set together with the radio button that
    // shows it.
    tab_ = kGeneralTab;
    tabs_.ActivateButton(&generalTab_, false);
    // A click on OK or Cancel can close the window from inside its own handler, so the buttons are
    // let go before they are shown again.
    for (UIButton* button : std::initializer_list<UIButton*>{&ok_, &cancel_, &generalTab_, &audioTab_, &filtersTab_}) {
        button->Release(nullptr, false);
    }
    // Comes after LoadControls, so that OK ends up disabled even if filling a control were to
    // report a change.
    ok_.SetDisabled(true, true);
    asking_ = false;
}

// Marks the working copy as changed. Nothing compares values: ticking a box and clearing it again
// still leaves OK enabled and makes Cancel ask.
void UIWindowOptions::EnableOk() {
    ok_.SetDisabled(false, false);
}

void UIWindowOptions::SaveWorkingCopy() {
    GameOptions& live = TheEngine().GetOptions();
    // After a successful save the live options are read back from the file just written, so game
    // and file agree. This method does not close the window; its callers do that next.
    if (options_->Save(TheEngine().GetOptionsFileName(), true)) {
        live.LoadOptionsFile(gEngine->GetOptionsFileName());
        return;
    }
    // Reading the old file back would drop what the player just chose without a word: the
    // running game takes the changes, and the player learns they will not outlast it.
    live.CopyCurrentValues(*options_);
    if (MessageQueue* queue = Queue()) {
        // The pause menu, open again by the time the notice is answered, takes its acknowledgement.
        Tell(*queue, UIWindowExit::kSavedNoticeType, kNotSavedTag);
    }
}

// The window closes before the HUD is asked for the exit window. Nothing is saved here, so a
// caller that wants to keep the changes must call SaveWorkingCopy first.
void UIWindowOptions::CloseToExitWindow() {
    asking_ = false;
    SetOpen(false);
    if (hud_ != nullptr) {
        hud_->OpenExitWindow();
    }
}

// A disabled OK means nothing was changed, so the window closes without a question. Otherwise it
// stays open until Update finds the answer.
void UIWindowOptions::Cancel() {
    if (ok_.IsDisabled()) {
        CloseToExitWindow();
        return;
    }
    if (MessageQueue* queue = Queue()) {
        Ask(*queue, kDiscardQuestionType, kDiscardQuestionTag);
        asking_ = true;
    } else {
        CloseToExitWindow();
    }
}

void UIWindowOptions::Update(uint32_t /*elapsedMs*/) {
    MessageQueue* queue = Queue();
    if (!IsOpen() || queue == nullptr) {
        return;
    }
    // The condition tests whether an answer has arrived, not what it says. An empty result keeps
    // waiting, true saves and closes, and false closes without saving.
    if (const std::optional<bool> save = TakeAnswer(*queue, kDiscardQuestionType)) {
        if (*save) {
            SaveWorkingCopy();
        }
        CloseToExitWindow();
    }
}

// Reports the cancel as handled even when it merely raised the question and the window is still
// open.
bool UIWindowOptions::HandleCancel() {
    if (!IsOpen()) {
        return false;
    }
    Cancel();
    return true;
}

// Tabs switch on the press, while boxes and action buttons wait for the click. Other event kinds
// are ignored.
void UIWindowOptions::OnButtonEvent(int32_t kind, UIButton* button) {
    if (kind == ButtonEventKind::kPressed) {
        if (button == &generalTab_) {
            tab_ = kGeneralTab;
        } else if (button == &audioTab_) {
            tab_ = kAudioTab;
        } else if (button == &filtersTab_) {
            tab_ = kFiltersTab;
        }
        return;
    }
    if (kind != ButtonEventKind::kClicked) {
        return;
    }
    for (size_t i = 0; i < generalBoxes_.size(); ++i) {
        if (button == &generalBoxes_[i]) {
            EnableOk();
            options_->SetBool(kGeneralOptions[i], generalBoxes_[i].IsChecked());
            return;
        }
    }
    for (size_t i = 0; i < filterBoxes_.size(); ++i) {
        if (button == &filterBoxes_[i]) {
            EnableOk();
            options_->SetBool(kFilterOptions[i], filterBoxes_[i].IsChecked());
            return;
        }
    }
    if (button == &default_) {
        EnableOk();
        // The tab constants double as option pages, hence 0, 3 and 5 instead of a plain count. On
        // the audio tab page 3 is reset, and edits made on the other tabs stay in the copy. The
        // controls are then refilled, since they do not follow the copy by themselves.
        options_->ResetPageToDefaults(static_cast<OptionPage>(tab_));
        LoadControls();
    } else if (button == &ok_) {
        SaveWorkingCopy();
        CloseToExitWindow();
    } else if (button == &cancel_) {
        Cancel();
    }
}

// The value goes into the working copy alone; the live options keep the old volume until
// SaveWorkingCopy runs.
void UIWindowOptions::OnSliderChanged(UISlider* slider, float value) {
    for (size_t i = 0; i < sliders_.size(); ++i) {
        if (slider == &sliders_[i]) {
            EnableOk();
            options_->SetFloat(kSliderOptions[i], value);
            return;
        }
    }
}

void UIWindowOptions::Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float /*alpha*/) {
    RenderWindow(canvas, origin, scale);
}

void UIWindowOptions::RenderWindow(GraphicsCanvas& canvas, Vec2 position, Vec2 scale) {
    if (!IsOpen()) {
        return;
    }
    UIWidgetWindow::Render(canvas, position, scale, 1.0f);
    // HandleWindowPointer derives origin and scale the same way, which keeps the clickable areas
    // on top of what is drawn.
    const auto [o, uniform] = ContentOf(*this, position, scale);
    exitBase_.Render(canvas, o, uniform, 1.0f);
    optionsBase_.Render(canvas, o, uniform, 1.0f);
    for (UIButtonHiddenText* tab : {&generalTab_, &audioTab_, &filtersTab_}) {
        tab->Render(canvas, o, uniform, 1.0f);
    }
    // Each tab draws the hide bitmaps of the other two and then its own controls. The general tab
    // is the default case, so an unexpected value of tab_ shows that tab; HandleWindowPointer
    // falls back the same way.
    switch (tab_) {
    case kAudioTab:
        generalHide_.Render(canvas, o, uniform, 1.0f);
        filtersHide_.Render(canvas, o, uniform, 1.0f);
        for (size_t i = 0; i < sliders_.size(); ++i) {
            captions_[i].Render(canvas, o, uniform, 1.0f);
            sliders_[i].Render(canvas, o, uniform, 1.0f);
        }
        break;
    case kFiltersTab:
        generalHide_.Render(canvas, o, uniform, 1.0f);
        audioHide_.Render(canvas, o, uniform, 1.0f);
        for (UIButtonCheckBox& box : filterBoxes_) {
            box.Render(canvas, o, uniform, 1.0f);
        }
        break;
    default:
        audioHide_.Render(canvas, o, uniform, 1.0f);
        filtersHide_.Render(canvas, o, uniform, 1.0f);
        for (UIButtonCheckBox& box : generalBoxes_) {
            box.Render(canvas, o, uniform, 1.0f);
        }
        break;
    }
    for (UIButtonStaticText* button : {&ok_, &cancel_, &default_}) {
        button->Render(canvas, o, uniform, 1.0f);
    }
}

bool UIWindowOptions::HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** /*hitWidget*/,
                                         Vec2 scale) {
    return HandleWindowPointer(event, origin, scale);
}

bool UIWindowOptions::HandleWindowPointer(const InputDevice::PointerEvent& event, Vec2 position, Vec2 scale) {
    if (!IsOpen()) {
        return false;
    }
    UIWidgetWindow::HandlePointerEvent(event, position, nullptr, scale);
    const auto [o, uniform] = ContentOf(*this, position, scale);
    actions_.HandlePointerEvent(event, o, nullptr, uniform);
    tabs_.HandlePointerEvent(event, o, nullptr, uniform);
    // tab_ is read after the tab buttons have had the event, so a switch made there already
    // decides which controls receive it. Controls of hidden tabs get nothing, though they may lie
    // at the same place.
    switch (tab_) {
    case kAudioTab:
        for (UISlider& slider : sliders_) {
            slider.HandlePointerEvent(event, o, nullptr, uniform);
        }
        break;
    case kFiltersTab:
        filterGroup_.HandlePointerEvent(event, o, nullptr, uniform);
        break;
    default:
        generalGroup_.HandlePointerEvent(event, o, nullptr, uniform);
        break;
    }
    return true;
}

} // namespace GAME
