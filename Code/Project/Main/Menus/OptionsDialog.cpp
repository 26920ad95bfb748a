// The options screen of the front end and its pages.
#include "Main/Menus/OptionsDialog.h"

#include "Engine/Core/TheEngine.h"
#include "Engine/Options/GameOptions.h"
#include "Engine/Options/KeyBindings.h"
#include "Engine/Text/LocalizationManager.h"
#include "Main/Menus/DialogWindows.h"
#include "Main/Menus/MenuButton.h"
#include "Main/Menus/MenuDropBox.h"
#include "Main/Menus/MenuManager.h"
#include "Main/Menus/MenuSlider.h"
#include "Utility/UniqueCast.h"

#include <algorithm>
#include <cmath>

namespace GAME {

namespace {

/// An option of the working copy and the caption of its control.
struct OptionEntry {
    // Index into the boolean or the float options; the method that is given the entry decides
    // which, so an entry must stay in a table of its own kind.
    int index;
    const char* tag;
};

// The order here is the order on the page: the five rows land at 20, 70, 120, 170 and 220 layout
// units.
constexpr OptionEntry kGameplayChecks[] = {
    {OptionBool::kShowMonsterLevelOnRollover, "tagGameplayOption06"},
    {OptionBool::kExtraRollovers, "tagGameplayOption05"},
    {OptionBool::kItemComparison, "tagGameplayOption03"},
    {OptionBool::kDisplayDamage, "tagGameplayOption04"},
    {OptionBool::kAutoPotion, "tagGameplayOption11"},
};

// OnSliderChanged also walks this table to copy the volumes to the live store, so an entry added
// here is heard while dragging as well.
constexpr OptionEntry kAudioSliders[] = {
    {OptionFloat::kMasterVolume, "tagAudioOption01"},
    {OptionFloat::kMusicVolume, "tagAudioOption02"},
    {OptionFloat::kEffectsVolume, "tagAudioOption03"},
    {OptionFloat::kDialogVolume, "tagAudioOption04"},
};

constexpr OptionEntry kFilterChecks[] = {
    {OptionBool::kItemBrokenFilter, "tagFiltersOption01"},  {OptionBool::kItemCommonFilter, "tagFiltersOption02"},
    {OptionBool::kItemMagicalFilter, "tagFiltersOption03"}, {OptionBool::kItemRareFilter, "tagFiltersOption04"},
    {OptionBool::kItemEpicFilter, "tagFiltersOption05"},    {OptionBool::kItemLegendaryFilter, "tagFiltersOption06"},
};

struct TabEntry {
    const char* tag;
    const char* texture;
    float x;
    OptionPage page;
};

// The order matters: a tab's position is also the index of its page, the first entry must be the
// gameplay page because the constructor puts the language box on it, and the first and last tabs
// give the border gap. The x values are in layout units.
constexpr TabEntry kTabs[] = {
    {"tagGameplayTitle", "Menu/OptionL*01.tex", 15.0f, OptionPage::Game},
    {"tagAudioTitle", "Menu/OptionC*01.tex", 231.0f, OptionPage::Sound},
    {"tagFiltersTitle", "Menu/OptionC*01.tex", 447.0f, OptionPage::ItemFilters},
};
constexpr float kTabY = 30.0f;

/// A push button of the screen in its small button look, at a place relative to its parent.
MenuButton* MakeButton(MenuComponent& parent, const char* tag, float x, float y) {
    // The position must already be multiplied by the scale; it is passed on unchanged.
    return parent.Make<MenuButton>(tag, OptionsDialog::kButtonTexture, OptionsDialog::kFont, kMenuBlack,
                                   OptionsDialog::kClickSound, std::string(), OptionsDialog::kFontSize, x, y, false,
                                   false, 0, false);
}

} // namespace

// The page only borrows the dialog, the OK button and the options, so it must be destroyed before
// them. It enables OK whenever it changes an option.
OptionsPage::OptionsPage(MenuComponent* parent, OptionsDialog* dialog, MenuManager* owner, MenuButton* okButton,
                         GameOptions* options, const Rect& rect, int32_t kind)
    : MenuWindow(parent, owner), dialog_(dialog), options_(options), kind_(kind), ok_(okButton) {
    SetRect(rect.x, rect.y, rect.width, rect.height);
    SetBackgroundColor({0.0f, 0.0f, 0.0f, 0.6f});
    SetBorder("Menu/BorderTab*01.tex");
    borderInset_ = 0;
    const float s = Scale();
    // The size is divided by the scale to place the button in layout units and then multiplied
    // back. For a page of 750 by 380 units this gives (285, 330), below the last filter row at
    // 270.
    reset_ = MakeButton(*this, "tagMenuButton08", (rect.width / s / 2.0f - 90.0f) * s, (rect.height / s - 50.0f) * s);
    reset_->AddListener(this);
}

float OptionsPage::Scale() const {
    return SmallerScale();
}

// Adds one row at the cursor and moves it down by 50 units, so the calls must come in the order in
// which the rows are to appear.
void OptionsPage::AddCheckButton(int index, const char* captionTag) {
    const float s = Scale();
    MenuCheckButton* check =
        Make<MenuCheckButton>(captionTag, "Menu/ButtonCheckBox*01.tex", OptionsDialog::kFont, kMenuWhite, 0, true,
                              OptionsDialog::kFontSize, 20.0f * s, cursor_ * s);
    // The value is set before the page starts to listen, so filling in the control cannot count as
    // a change by the player.
    check->SetChecked(options_->GetBool(index));
    check->AddListener(this);
    // The map finds the option of a control, but it is sorted by address; the vector beside it
    // keeps the order of the rows. Both must be filled together, because the reset looks up each
    // entry of the vector with at().
    checks_[check] = index;
    checkOrder_.push_back(check);
    cursor_ += 50.0f;
}

void OptionsPage::AddSlider(int index, const char* captionTag) {
    const float s = Scale();
    // The extra 20 units spread the sliders 70 apart: from the starting cursor of 20 they land at
    // 40, 110, 180 and 250.
    cursor_ += 20.0f;
    MenuLabel* caption = Make<MenuLabel>(captionTag, nullptr, OptionsDialog::kFont, kMenuWhite, true, -1,
                                         OptionsDialog::kFontSize, 20.0f * s, cursor_ * s, -1);
    caption->SetAlignment(MenuAlign::kLeft, MenuAlign::kLeft);
    MenuSlider* slider = Make<MenuSlider>(Rect{250.0f * s, cursor_ * s, 260.0f, 20.0f});
    slider->SetMin(0.0f);
    slider->SetMax(1.0f);
    slider->SetValue(options_->GetFloat(index));
    slider->AddListener(this);
    sliders_[slider] = index;
    sliderOrder_.push_back(slider);
    cursor_ += 50.0f;
}

int OptionsPage::GetOptionIndex(const MenuCheckButton* button) const {
    const auto it = checks_.find(button);
    // A control that does not belong to this page gives -1.
    return it != checks_.end() ? it->second : -1;
}

int OptionsPage::GetOptionIndex(const MenuSlider* slider) const {
    const auto it = sliders_.find(slider);
    return it != sliders_.end() ? it->second : -1;
}

void OptionsPage::OnButtonClicked(MenuButton* button) {
    if (button == reset_) {
        // The page kind picks the options to reset. They change in the working copy, so the
        // controls below have to be read from it again.
        options_->ResetPageToDefaults(static_cast<OptionPage>(kind_));
        ok_->SetEnabled(true);
        for (MenuCheckButton* check : checkOrder_) {
            check->SetChecked(options_->GetBool(checks_.at(check)));
        }
        for (MenuSlider* slider : sliderOrder_) {
            slider->SetValue(options_->GetFloat(sliders_.at(slider)));
        }
        // The language box sits on the gameplay page but belongs to the dialog, so the dialog is
        // asked to bring its selection back in line with the working copy.
        dialog_->SelectLanguageEntry();
        return;
    }
    // Finding the pointer in the map is what shows that it is a check button of this page; its
    // state is read only after that.
    const auto it = checks_.find(static_cast<const MenuCheckButton*>(button));
    if (it != checks_.end()) {
        options_->SetBool(it->second, static_cast<MenuCheckButton*>(button)->IsChecked());
        ok_->SetEnabled(true);
    }
}

void OptionsPage::OnSliderChanged(MenuSlider* slider) {
    const auto it = sliders_.find(slider);
    if (it == sliders_.end()) {
        return;
    }
    options_->SetFloat(it->second, slider->GetValue());
    ok_->SetEnabled(true);
    if (kind_ == static_cast<int32_t>(OptionPage::Sound)) {
        // The sound update reads the volumes from the live store every frame, so a dragged
        // slider is heard while it moves.
        GameOptions& live = TheEngine().GetOptions();
        // All the volumes are copied, not just the one that moved, so the live store matches the
        // whole page after each change.
        for (const OptionEntry& volume : kAudioSliders) {
            live.SetFloat(volume.index, options_->GetFloat(volume.index));
        }
    }
}

OptionsDialog::OptionsDialog(MenuComponent* parent, MenuManager* owner)
    : DialogWindow(parent, owner), options_(std::make_unique<GameOptions>()) {
    const float s = SmallerScale();
    SetUniformScale(true);
    // The defaults are read first and the player's options file after them; swapping the two would
    // let the defaults have the last word.
    options_->Load(TheEngine().GetDefaultsFileName());
    options_->LoadOptionsFile(TheEngine().GetOptionsFileName());
    const bool developer = options_->GetBool(OptionBool::kDeveloper);
    const float W = developer ? 878.0f : 780.0f;
    const float H = 500.0f;

    window_ = Make<MenuWindow>(owner);
    // The box is centred on the screen: the space its scaled size leaves over is halved on each
    // axis.
    window_->SetRect((ScreenWidth() - W * s) / 2.0f, (ScreenHeight() - H * s) / 2.0f, W * s, H * s);
    window_->SetBackgroundColor({0.0f, 0.0f, 0.0f, 0.5f});
    window_->SetBorder("Menu/BorderOrnate*01.tex");

    ok_ = MakeButton(*window_, "tagMenuButton09", 15.0f * s, 450.0f * s);
    cancel_ = MakeButton(*window_, "tagMenuButton06", (W - 195.0f) * s, 450.0f * s);
    ok_->AddListener(this);
    cancel_->AddListener(this);
    // The enabled state of OK doubles as the mark for unsaved changes. Cancel reads it to decide
    // whether to ask, so code that changes the working copy must enable OK as well.
    ok_->SetEnabled(false);

    // No page edits the bindings; they are loaded here so that Apply can write them back along
    // with the options.
    keyBindings_ = std::make_unique<KeyBindings>();
    keyBindings_->Load(TheEngine().GetKeyBindingsFileName());

    // One rectangle serves every page. In the 780 unit box it is 750 wide and runs from 67 down to
    // 447, just above the buttons at 450.
    const Rect pageRect{15.0f * s, 67.0f * s, (W - 30.0f) * s, 380.0f * s};
    for (const TabEntry& entry : kTabs) {
        auto tab =
            std::make_unique<MenuButton>(window_, entry.tag, entry.texture, kFont, kMenuBlack, kClickSound,
                                         std::string(), kFontSize, entry.x * s, kTabY * s, true, false, 0, false);
        tab->SetTextColor(kMenuWhite);
        tab->AddListener(this);
        // The plain pointer is kept for matching clicks and for the pressed look, while the
        // dialog's child list takes ownership.
        tabs_.push_back(tab.get());
        AddChild(std::move(tab));

        auto page = std::make_unique<OptionsPage>(window_, this, owner, ok_, options_.get(), pageRect,
                                                  static_cast<int32_t>(entry.page));
        switch (entry.page) {
        case OptionPage::Game:
            for (const OptionEntry& check : kGameplayChecks) {
                page->AddCheckButton(check.index, check.tag);
            }
            break;
        case OptionPage::Sound:
            for (const OptionEntry& slider : kAudioSliders) {
                page->AddSlider(slider.index, slider.tag);
            }
            break;
        default:
            for (const OptionEntry& check : kFilterChecks) {
                page->AddCheckButton(check.index, check.tag);
            }
            break;
        }
        // Both lists grow together and share their indices. The slot in pages_ is empty while its
        // page is on show, so the pointer kept here is the one that can be used at all times.
        pageViews_.push_back(page.get());
        pages_.push_back(std::move(page));
    }

    // The language choice closes the gameplay page.
    OptionsPage* gameplay = pageViews_.front();
    // The five check rows leave the cursor at 20 + 5 * 50 = 270, which becomes the row of the
    // language choice. The cursor itself is not moved past it.
    const float y = gameplay->GetCursor();
    MenuLabel* caption = gameplay->Make<MenuLabel>("tagGameplayOption09", nullptr, kFont, kMenuWhite, false, -1,
                                                   kFontSize, 20.0f * s, y * s, -1);
    caption->SetAlignment(MenuAlign::kLeft, MenuAlign::kLeft);
    // As tall as the other drop boxes of the menus: the entries are drawn in the menus' font at
    // its size, which a box of half this height cut off and whose rows it drew over one another,
    // and the arrow takes hits where its picture is drawn.
    languageBox_ =
        gameplay->Make<MenuDropBox>("Menu/DropBoxButtonDown.tex", GetClickSound(), "DropBoxSkin.uis", 300.0f * s, y * s,
                                    200.0f, 46.0f, 500.0f * s, (y + 2.0f) * s, 44.0f, 32.0f);
    LocalizationManager& text = LocalizationManager::Instance();
    // Unavailable languages get no entry, so entries and language indices can drift apart: with
    // languages 0 and 2 available, entry 1 stands for language 2. The vector records this and must
    // grow with each item added.
    for (int i = 0; i < text.GetLanguageCount(); ++i) {
        if (text.IsLanguageAvailable(i)) {
            languageBox_->AddItem(text.Format("SimpleStringFormat", text.GetLanguageNameTag(i)));
            languageOfEntry_.push_back(i);
        }
    }
    // The selection is made before the dialog listens to the box, so it cannot be taken for a
    // change of language.
    SelectLanguageEntry();
    languageBox_->AddListener(this);

    // The top edge of each page is drawn only to the right of the tabs.
    const MenuButton* first = tabs_.front();
    const MenuButton* last = tabs_.back();
    // The gap is what remains of the page's width beyond the last tab. At 780 units the page is
    // 750 wide and the tabs start 447 - 15 = 432 apart, first to last, which leaves 318 less the
    // width of the last tab.
    const int32_t gap =
        developer
            ? 0
            : static_cast<int32_t>((W - 30.0f) - (last->GetWidth() + (last->GetRect().x - first->GetRect().x) / s));
    for (OptionsPage* page : pageViews_) {
        page->SetBorderGap(gap);
    }

    // This waits until the pages are filled, as it moves the first one out of pages_ and into the
    // box.
    ShowPage(0);
    if (owner != nullptr) {
        AddTitle("tagNamePlate03", {s, s});
    }
}

OptionsDialog::~OptionsDialog() {
    if (current_ != nullptr && window_ != nullptr) {
        // The shown page belongs to the box, so it is taken out and destroyed here with the hidden
        // ones. Pages hold a plain pointer to the working copy, which is why options_ is released
        // last.
        window_->RemoveChild(current_).reset();
        current_ = nullptr;
    }
    pages_.clear();
    keyBindings_.reset();
    options_.reset();
}

void OptionsDialog::SelectLanguageEntry() {
    // A page's reset can call this, so it tolerates a box that has not been built yet.
    if (languageBox_ == nullptr) {
        return;
    }
    const int language = LocalizationManager::Instance().GetLanguageIndex(options_->GetString(OptionString::kLanguage));
    // The box counts entries, not languages, so the language index is turned into a position
    // first. A language without an entry leaves the selection as it is.
    const auto it = std::find(languageOfEntry_.begin(), languageOfEntry_.end(), language);
    if (it != languageOfEntry_.end()) {
        languageBox_->SetSelection(static_cast<int32_t>(it - languageOfEntry_.begin()));
    }
}

void OptionsDialog::ShowPage(size_t index) {
    if (index >= pageViews_.size()) {
        return;
    }
    // The shown page goes back to its own slot before the next one is moved out. This order also
    // makes a click on the tab already shown work: the page is parked and then taken from the same
    // slot.
    if (current_ != nullptr) {
        const size_t shown =
            static_cast<size_t>(std::find(pageViews_.begin(), pageViews_.end(), current_) - pageViews_.begin());
        pages_[shown] = StaticUniqueCast<OptionsPage>(window_->RemoveChild(current_));
    }
    current_ = pageViews_[index];
    window_->AddChild(std::move(pages_[index]));
    // Pressing one tab releases the others, so exactly one looks pressed.
    for (size_t i = 0; i < tabs_.size(); ++i) {
        tabs_[i]->SetPressed(i == index);
    }
}

void OptionsDialog::Cancel() {
    // Nothing is opened here. With unsaved changes only a flag is set, and Render shows the
    // question once no other dialog is open; without them the screen ends at once.
    if (ok_->IsEnabled()) {
        askToDiscard_ = true;
    } else {
        finished_ = true;
    }
}

void OptionsDialog::AfterApply() {
    // The screen stays open until the player has closed the notice. Render then sets finished_.
    if (restartNeeded_ || notSaved_) {
        showRestartNotice_ = true;
    } else {
        finished_ = true;
    }
}

void OptionsDialog::OnButtonClicked(MenuButton* button) {
    if (button == ok_) {
        if (ok_->IsEnabled()) {
            Apply();
            AfterApply();
        }
        return;
    }
    if (button == cancel_) {
        Cancel();
        return;
    }
    const auto tab = std::find(tabs_.begin(), tabs_.end(), button);
    if (tab != tabs_.end()) {
        // The position of the tab is the index of its page.
        ShowPage(static_cast<size_t>(tab - tabs_.begin()));
    }
}

void OptionsDialog::OnDropBoxChanged(MenuDropBox* dropBox) {
    if (dropBox != languageBox_) {
        return;
    }
    // The box hands back a display name, which is turned into the language's own name before it is
    // compared and stored. Choosing the language already set thus neither enables OK nor asks for
    // a restart.
    const std::string language = LocalizationManager::Instance().GetLanguageFromDisplayName(dropBox->GetSelectedText());
    if (language != options_->GetString(OptionString::kLanguage)) {
        options_->SetString(OptionString::kLanguage, language);
        restartNeeded_ = true;
        ok_->SetEnabled(true);
    }
}

bool OptionsDialog::HandleButtonEvent(const InputDevice::ButtonEvent& event) {
    // The children come first, so Escape is treated as Cancel here only when none of them has used
    // it.
    if (MenuComponent::HandleButtonEvent(event)) {
        return true;
    }
    if (event.keyCode != KeyCode::kEscape) {
        return false;
    }
    // The press acts; its release is only swallowed, so that one keystroke asks one question.
    if (event.released == 0) {
        Cancel();
    }
    return true;
}

void OptionsDialog::Apply() {
    // The options must be written before the live store is touched, because the result decides
    // whether it reads the file back or copies the values directly.
    notSaved_ = !options_->Save(TheEngine().GetOptionsFileName(), true);
    keyBindings_->Save(TheEngine().GetKeyBindingsFileName());
    GameOptions& live = TheEngine().GetOptions();
    if (notSaved_) {
        // Reading the old file back would drop what the player just chose without a word: the
        // running game takes the changes, and the notice says they will not outlast it.
        live.CopyCurrentValues(*options_);
    } else {
        live.LoadOptionsFile(TheEngine().GetOptionsFileName());
    }
    // With OK disabled nothing counts as unsaved, so a later Cancel leaves without a question.
    ok_->SetEnabled(false);
}

void OptionsDialog::Render(GraphicsCanvas& canvas, const ScreenScale& scale) {
    // The base call may remove a finished dialog, so the tests below see that it has closed within
    // the same frame.
    DialogWindow::Render(canvas, scale);
    if (currentDialog_ == nullptr) {
        if (showRestartNotice_) {
            // A language that was not saved will not be there after a restart either.
            ShowDialog(std::make_unique<MessageDialogWindow>(this, GetOwner(), notSaved_ ? kNotSavedTag : kRestartTag));
            showRestartNotice_ = false;
            restartNoticeShown_ = true;
        } else if (restartNoticeShown_) {
            // The notice was opened in an earlier frame and is gone now, so the player has closed
            // it and the screen can end.
            restartNoticeShown_ = false;
            finished_ = true;
        }
    }
    // The test is repeated because the block above may just have opened the notice, and only one
    // dialog may be current.
    if (currentDialog_ == nullptr) {
        if (askToDiscard_) {
            // The dialog is given the address of answer_, which is a member because it must
            // outlive the dialog; it is read only after the dialog has gone.
            ShowDialog(std::make_unique<ConfirmDialogWindow>(this, GetOwner(), kDiscardTag, &answer_, nullptr,
                                                             ConfirmStyle::kYesNo));
            askToDiscard_ = false;
            questionShown_ = true;
        } else if (questionShown_) {
            questionShown_ = false;
            // Yes saves and then follows the same path as the OK button, so a restart notice can
            // still come in the next frame. Another answer leaves without writing the file.
            if (answer_ == DialogResult::kOk) {
                Apply();
                AfterApply();
            } else {
                finished_ = true;
            }
        }
    }
    // The menu is switched from the end of Render, after the dialog steps, and only when there is
    // a manager to ask.
    if (finished_ && GetOwner() != nullptr) {
        GetOwner()->SetNextMenu(MenuId::kMain);
    }
}

} // namespace GAME
