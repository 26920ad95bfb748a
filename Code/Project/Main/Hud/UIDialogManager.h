// The message box of the game's MessageQueue: it shows the message at the front of the queue,
// centred on the screen, with an "Ok" button for a notice or "Yes" and "No" for a question and,
// when the message asks for one, a close button. The player's answer is filed as a reply under
// the message's type and the message leaves the queue; whoever asked takes the reply later. The
// player HUD owns one manager and drives it on two layers every frame, below its other windows
// and above them; each message names the layer that shows it. Main thread only.
#pragma once

#include "Main/Widgets/UIButtonCtrl.h"
#include "Main/Widgets/UIText.h"
#include "Main/Widgets/UITextButtons.h"
#include "Main/Widgets/UIWidgetWindow.h"

#include <cstdint>
#include <string>

namespace GAME {

class MessageQueue;

class UIDialogManager : public UIWidgetWindow, public UIButtonListener {
public:
    static constexpr const char* kCloseButtonRecord = "Records/InGameUI/DialogCloseButton.dbr";
    static constexpr const char* kTextRecord = "Records/InGameUI/DialogText.dbr";

    UIDialogManager();
    ~UIDialogManager() override = default;

    /// Reads "YesButton", "NoButton", "OkButton" and "Background" and the fixed close-button and
    /// text records, then gives the artwork back until a message arrives.
    void LoadFromRecord(const std::string& recordName) override;
    void Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) override;
    /// A modal message takes every event; another only those inside the dialog.
    bool HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                            Vec2 scale) override;
    void Update(uint32_t elapsedMs) override;
    /// Clicks the close button of the shown message; consumed whenever a message of the current
    /// layer is shown, answered or not.
    bool HandleCancel() override;
    bool HandleAction(int32_t /*action*/) override { return false; }
    void LoadResources() override;
    void ReleaseResources() override;
    /// Answers the shown message on a click (code 2).
    void OnButtonEvent(int32_t kind, UIButton* button) override;

    /// 0 below the HUD's windows, 1 above them; set before each draw, pointer and cancel pass.
    void SetLayer(uint8_t layer) { layer_ = layer; }
    uint8_t GetLayer() const { return layer_; }
    bool IsShown() const { return shown_; }
    /// Where the dialog was last drawn, in screen pixels.
    Vec2 GetDialogPosition() const { return dialogPosition_; }
    /// The dialog's size at a scale pair.
    Vec2 GetDialogSize(Vec2 scale) const;

    UIButtonStaticText& GetYesButton() { return yes_; }
    UIButtonStaticText& GetNoButton() { return no_; }
    UIButtonStaticText& GetOkButton() { return ok_; }
    UIButtonStatic& GetCloseButton() { return close_; }
    const UITextStringWrapped& GetMessageText() const { return text_; }

private:
    /// The game's queue; the dialogs live only while a game runs.
    static MessageQueue& Queue();
    /// True when a message of the current layer is to be drawn and fed.
    bool ShowsCurrentLayer() const;
    void PlaceDialog(Vec2 scale);

    UIBitmap background_;
    UIButtonCtrlMomentary buttons_;
    UIButtonStaticText yes_;
    UIButtonStaticText no_;
    UIButtonStaticText ok_;
    UIButtonStatic close_;
    UITextStringWrapped text_;
    Vec2 dialogPosition_{300.0f, 300.0f};
    uint8_t layer_ = 0;
    bool shown_ = false;
    bool closeEnabled_ = true;
};

} // namespace GAME
