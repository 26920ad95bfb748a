// The front end's options screen: a bordered box over the menu scene with three tabbed pages
// (gameplay, audio, item filters) that edit a working copy of the options store. OK writes the
// copy to the options file and makes the live store read it back; Cancel with changes asks whether
// to save them. The volumes move the live store while their sliders are dragged, so they are heard
// at once; changes that are not saved leave them there until the options file is read again.
// Built by the menu manager for the options id and destroyed by its next switch. Main thread only.
#pragma once

#include "Main/Menus/MenuWindow.h"

#include <map>
#include <memory>
#include <vector>

namespace GAME {

class GameOptions;
class KeyBindings;
class MenuCheckButton;
class MenuDropBox;
class MenuSlider;
class OptionsDialog;

/// One page of the dialog: check buttons bound to boolean options and sliders bound to float
/// options of the working copy, laid out top to bottom, and a button that resets the page.
class OptionsPage : public MenuWindow {
public:
    /// `rect` is relative to the parent in pixels; `kind` is the page number of the key table.
    OptionsPage(MenuComponent* parent, OptionsDialog* dialog, MenuManager* owner, MenuButton* okButton,
                GameOptions* options, const Rect& rect, int32_t kind);

    void AddCheckButton(int index, const char* captionTag);
    void AddSlider(int index, const char* captionTag);
    void OnButtonClicked(MenuButton* button) override;
    void OnSliderChanged(MenuSlider* slider) override;

    int32_t GetKind() const { return kind_; }
    /// The layout cursor in layout units.
    float GetCursor() const { return cursor_; }
    MenuButton* GetResetButton() const { return reset_; }
    /// The controls in the order they were added.
    const std::vector<MenuCheckButton*>& GetCheckButtons() const { return checkOrder_; }
    const std::vector<MenuSlider*>& GetSliders() const { return sliderOrder_; }
    int GetOptionIndex(const MenuCheckButton* button) const;
    int GetOptionIndex(const MenuSlider* slider) const;

private:
    float Scale() const;

    OptionsDialog* dialog_;
    GameOptions* options_;
    float cursor_ = 20.0f;
    int32_t kind_;
    MenuButton* ok_;
    MenuButton* reset_ = nullptr;
    std::map<const MenuCheckButton*, int> checks_;
    std::map<const MenuSlider*, int> sliders_;
    std::vector<MenuCheckButton*> checkOrder_;
    std::vector<MenuSlider*> sliderOrder_;
};

class OptionsDialog : public DialogWindow {
public:
    static constexpr const char* kButtonTexture = "Menu/ButtonSmall*01.tex";
    static constexpr const char* kFont = "Fonts/linlibertine_r.fnt";
    static constexpr float kFontSize = 26.0f;
    static constexpr const char* kClickSound = "Records/Sounds/SoundPak/UI/GenericClickSmallPak.dbr";
    static constexpr const char* kRestartTag = "tagMenuError24";
    static constexpr const char* kDiscardTag = "tagMenuError25";
    /// Told when the options file could not be written; the changes still hold for this session.
    static constexpr const char* kNotSavedTag = "tagOptionsNotSaved";

    OptionsDialog(MenuComponent* parent, MenuManager* owner);
    ~OptionsDialog() override;

    bool IsFinished() override { return finished_; }
    void OnButtonClicked(MenuButton* button) override;
    void OnDropBoxChanged(MenuDropBox* dropBox) override;
    bool HandleButtonEvent(const InputDevice::ButtonEvent& event) override;
    void Render(GraphicsCanvas& canvas, const ScreenScale& scale) override;
    /// Writes the working copy and the key bindings, makes the live store read the options file
    /// again and disables OK until the next change. When the options file cannot be written the
    /// live store takes the working copy instead, and the player is told before the screen closes.
    void Apply();

    MenuWindow* GetBox() const { return window_; }
    MenuButton* GetOkButton() const { return ok_; }
    MenuButton* GetCancelButton() const { return cancel_; }
    const std::vector<MenuButton*>& GetTabs() const { return tabs_; }
    const std::vector<OptionsPage*>& GetPages() const { return pageViews_; }
    OptionsPage* GetCurrentPage() const { return current_; }
    MenuDropBox* GetLanguageBox() const { return languageBox_; }
    GameOptions& GetWorkingCopy() { return *options_; }
    bool IsRestartNeeded() const { return restartNeeded_; }
    /// Whether the last OK could not write the options file.
    bool IsNotSaved() const { return notSaved_; }
    /// Selects the language box's entry of the working copy's language.
    void SelectLanguageEntry();

private:
    void ShowPage(size_t index);
    void Cancel();
    void AfterApply();

    bool finished_ = false;
    MenuWindow* window_ = nullptr;
    std::unique_ptr<KeyBindings> keyBindings_;
    bool restartNeeded_ = false;
    bool showRestartNotice_ = false;
    bool restartNoticeShown_ = false;
    bool notSaved_ = false;
    bool askToDiscard_ = false;
    bool questionShown_ = false;
    int32_t answer_ = 0;
    /// Pages not on show; the current one belongs to the box while it is shown.
    std::vector<std::unique_ptr<OptionsPage>> pages_;
    std::vector<OptionsPage*> pageViews_;
    OptionsPage* current_ = nullptr;
    std::vector<MenuButton*> tabs_;
    MenuButton* ok_ = nullptr;
    MenuButton* cancel_ = nullptr;
    MenuDropBox* languageBox_ = nullptr;
    /// The language index of each entry of the language box.
    std::vector<int> languageOfEntry_;
    std::unique_ptr<GameOptions> options_;
};

} // namespace GAME
