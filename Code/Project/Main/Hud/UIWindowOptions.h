// The in-game options window, reached from the pause menu's options button: general, audio and
// item-filter tabs that edit a working copy of the options store, written to the options file on
// OK; Cancel with changes asks whether to keep them. The player HUD owns it, loads it from the
// record its "hudOptionsWindow" key names, pauses the game while it is open and shows the pause
// menu again whenever it closes. Main thread only.
#pragma once

#include "Main/Widgets/UIBitmap.h"
#include "Main/Widgets/UIButtonCtrl.h"
#include "Main/Widgets/UISlider.h"
#include "Main/Widgets/UIText.h"
#include "Main/Widgets/UITextButtons.h"
#include "Main/Widgets/UIWidgetWindow.h"

#include <array>
#include <memory>
#include <string>

namespace GAME {

class GameOptions;
class UIPlayerHud;

class UIWindowOptions : public UIWidgetWindow, public UIButtonListener, public UISliderListener {
public:
    /// The message type of the unsaved-changes question.
    static constexpr int32_t kDiscardQuestionType = 15;
    static constexpr const char* kDiscardQuestionTag = "tagMenuError25";
    /// Told when the options file could not be written; the changes still hold for this session.
    static constexpr const char* kNotSavedTag = "tagOptionsNotSaved";
    /// Tabs by the option group they show.
    static constexpr int32_t kGeneralTab = 0;
    static constexpr int32_t kAudioTab = 3;
    static constexpr int32_t kFiltersTab = 5;

    UIWindowOptions();
    ~UIWindowOptions() override;

    void LoadFromRecord(const std::string& recordName) override;
    void LoadResources() override;
    void ReleaseResources() override;
    bool HandlePinchGesture(const InputDevice::TwoFingerEvent& gesture) override;
    /// Takes the answer to the unsaved-changes question.
    void Update(uint32_t elapsedMs) override;
    /// As Cancel while open; false while closed.
    bool HandleCancel() override;
    /// Opening reloads the working copy from the defaults and the options file and shows the
    /// general tab with OK disabled.
    void SetOpen(bool open) override;
    void Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) override;
    /// While open the window takes every pointer event.
    bool HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                            Vec2 scale) override;

    virtual void RenderWindow(GraphicsCanvas& canvas, Vec2 position, Vec2 scale);
    virtual bool HandleWindowPointer(const InputDevice::PointerEvent& event, Vec2 position, Vec2 scale);
    void OnButtonEvent(int32_t kind, UIButton* button) override;
    void OnSliderChanged(UISlider* slider, float value) override;

    void SetPlayerHud(UIPlayerHud* hud) { hud_ = hud; }
    int32_t GetTab() const { return tab_; }
    GameOptions& GetWorkingCopy() { return *options_; }
    UIButtonHiddenText& GetGeneralTabButton() { return generalTab_; }
    UIButtonHiddenText& GetAudioTabButton() { return audioTab_; }
    UIButtonHiddenText& GetFiltersTabButton() { return filtersTab_; }
    UIButtonStaticText& GetDefaultButton() { return default_; }
    UIButtonStaticText& GetOkButton() { return ok_; }
    UIButtonStaticText& GetCancelButton() { return cancel_; }
    /// The general boxes in the order monster level, rollovers, comparison, damage, potions.
    UIButtonCheckBox& GetGeneralBox(size_t i) { return generalBoxes_.at(i); }
    /// The filter boxes from broken to legendary.
    UIButtonCheckBox& GetFilterBox(size_t i) { return filterBoxes_.at(i); }
    /// The sliders in the order master, music, effects, dialog.
    UISlider& GetSlider(size_t i) { return sliders_.at(i); }
    /// Whether the unsaved-changes question is waiting for its answer.
    bool IsAsking() const { return asking_; }

private:
    void LoadControls();
    /// Writes the working copy and makes the running game use it. When the file cannot be written
    /// the running game takes the working copy all the same and the player is told it was not kept.
    void SaveWorkingCopy();
    void CloseToExitWindow();
    void Cancel();
    void EnableOk();

    UIPlayerHud* hud_ = nullptr;
    int32_t tab_ = kGeneralTab;
    UIBitmapSingle exitBase_;
    UIBitmapSingle optionsBase_;
    UIButtonCtrlRadio tabs_;
    UIButtonHiddenText generalTab_;
    UIButtonHiddenText audioTab_;
    UIButtonHiddenText filtersTab_;
    UIBitmapSingle generalHide_;
    UIBitmapSingle audioHide_;
    UIBitmapSingle filtersHide_;
    UIButtonCtrlMomentary generalGroup_;
    std::array<UIButtonCheckBox, 5> generalBoxes_;
    std::array<UITextStaticString, 4> captions_;
    std::array<UISlider, 4> sliders_;
    UIButtonCtrlMomentary filterGroup_;
    std::array<UIButtonCheckBox, 6> filterBoxes_;
    UIButtonCtrlMomentary actions_;
    UIButtonStaticText default_;
    UIButtonStaticText ok_;
    UIButtonStaticText cancel_;
    std::unique_ptr<GameOptions> options_;
    bool asking_ = false;
};

} // namespace GAME
