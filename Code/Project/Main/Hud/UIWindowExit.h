// The in-game pause menu: Resume, Save, Exit, Options and Tutorial. The player HUD owns it,
// loads it from the record its "hudExitWindow" key names and opens it from its menu button, the
// cancel key and when the application loses focus; while it is open the game is paused. Save
// writes the character and the quests and says whether that worked; Exit asks first, then saves
// them likewise and leaves for the main menu, and asks once more when saving failed. Options and
// Tutorial hand over to the options window and the help book. Main thread only.
#pragma once

#include "Main/Widgets/UIButtonCtrl.h"
#include "Main/Widgets/UIText.h"
#include "Main/Widgets/UITextButtons.h"
#include "Main/Widgets/UIWidgetWindow.h"

#include <string>
#include <vector>

namespace GAME {

class UIPlayerHud;

class UIWindowExit : public UIWidgetWindow, public UIButtonListener {
public:
    /// Message types of the game's queue.
    static constexpr int32_t kExitConfirmType = 8;
    static constexpr int32_t kSavedNoticeType = 9;
    /// Asked after a failed save before leaving without it; a type no other message uses (16 is
    /// the skill-reclaim notice, whose acknowledgement must not read as a yes here).
    static constexpr int32_t kLeaveUnsavedType = 17;
    static constexpr const char* kSavedTag = "tagGameSaved";
    static constexpr const char* kSaveFailedTag = "tagGameSaveFailed";
    static constexpr const char* kExitQuestionTag = "tagGameExitError";
    static constexpr const char* kLeaveUnsavedTag = "tagGameExitUnsaved";

    UIWindowExit();
    ~UIWindowExit() override = default;

    void LoadFromRecord(const std::string& recordName) override;
    void LoadResources() override;
    void ReleaseResources() override;
    bool HandlePinchGesture(const InputDevice::TwoFingerEvent& gesture) override;
    void Update(uint32_t elapsedMs) override;
    /// Closes the window while it is open.
    bool HandleCancel() override;
    /// Pauses or resumes the game with the window; opening releases the five buttons.
    void SetOpen(bool open) override;
    void Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) override;
    /// While open the window takes every pointer event.
    bool HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                            Vec2 scale) override;
    void OnButtonEvent(int32_t kind, UIButton* button) override;

    /// Tells the player that progress could not be saved: the pause menu's notice of a failed
    /// save, drawn and answered above the window.
    static void NoticeSaveFailed();

    virtual void RenderWindow(GraphicsCanvas& canvas, Vec2 position, Vec2 scale);
    virtual bool HandleWindowPointer(const InputDevice::PointerEvent& event, Vec2 position, Vec2 scale);

    void SetPlayerHud(UIPlayerHud* hud) { hud_ = hud; }

    UIButtonStaticText& GetResumeButton() { return resume_; }
    UIButtonStaticText& GetSaveButton() { return save_; }
    UIButtonStaticText& GetExitButton() { return exit_; }
    UIButtonStaticText& GetOptionsButton() { return options_; }
    UIButtonStaticText& GetTutorialButton() { return tutorial_; }
    UIButtonCtrlMomentary& GetButtonGroup() { return buttons_; }
    /// Whether the window has asked to leave the game.
    bool HasRequestedLeave() const { return leaveRequested_; }

private:
    /// Hands a carried item back, then saves the character and the quests of the running game;
    /// false when either save failed.
    bool SaveCharacterAndQuests();
    void Save();
    void SaveAndLeave();
    void Leave();

    UIPlayerHud* hud_ = nullptr;
    UIBitmapSingle exitBase_;
    UIBitmapSingle menuBase_;
    UIButtonCtrlMomentary buttons_;
    UIButtonStaticText resume_;
    UIButtonStaticText save_;
    UIButtonStaticText exit_;
    UIButtonStaticText options_;
    UIButtonStaticText tutorial_;
    UITextStaticString title_;
    /// The buttons the record names, in drawing order.
    std::vector<UIButtonStaticText*> shownButtons_;
    bool leaveRequested_ = false;
};

} // namespace GAME
