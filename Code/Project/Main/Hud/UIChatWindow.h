// The chat of a network game: players talk to everyone, to their party or to one player in private
// (a whisper). Open, the window shows a title bar, the list of the last messages (resized by
// dragging the grip above it), a one-line edit box and buttons to close it and to show the
// speak-to list. Closed, each new message pops up for a few seconds as a bubble stacked above a
// fixed point of the screen; touching a bubble opens the window.
// What is typed goes out in the standing mode (all or party); a leading command word switches the
// mode, replies to the last whisperer or whispers to a name. Messages go through the game's
// network interface and come back through its chat inbox, which the window drains every update,
// open or closed. The player HUD owns the one window. Main thread only.
#pragma once

#include "Engine/Core/GameEvents.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Main/Hud/ChatCommands.h"
#include "Main/Hud/UISpeakToOptions.h"
#include "Main/Widgets/UIBitmap.h"
#include "Main/Widgets/UIButton.h"
#include "Main/Widgets/UIButtonCtrl.h"
#include "Main/Widgets/UIEditBox.h"
#include "Main/Widgets/UIFrames.h"
#include "Main/Widgets/UITextButtons.h"
#include "Main/Widgets/UITextContainers.h"
#include "Main/Widgets/UIWidgetWindow.h"

#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

class UIPlayerHud;

/// Kinds of chat message on the wire and in the game's chat inbox.
namespace ChatKind {
inline constexpr uint32_t kAll = 0;
inline constexpr uint32_t kParty = 1;
inline constexpr uint32_t kWhisper = 2;
} // namespace ChatKind

class UIChatWindow : public UIWidgetWindow, public UIButtonListener, public UIEditBoxListener {
public:
    static constexpr const char* kRecord = "Records/InGameUI/ChatWindow/ChatWindow.dbr";
    static constexpr const char* kDefaultTextStyle = "Records/UI/FontStyles/Normal.dbr";
    static constexpr int32_t kTutorialPage = 25;
    /// How long a bubble stays, and how long it then takes to fade.
    static constexpr int32_t kPopupLifeMs = 12000;
    static constexpr int32_t kPopupFadeMs = 300;
    /// A bubble with this many newer ones above it fades out at once.
    static constexpr size_t kPopupsKept = 3;
    static constexpr int32_t kPopupWrapWidth = 700;
    static constexpr int32_t kPopupHeightLimit = 100;
    static constexpr float kPopupLineGap = 3.0f;
    /// Layout units a bubble moves per elapsed millisecond on its way up the stack.
    static constexpr float kPopupSpeed = 0.2f;
    static constexpr float kPopupHitMargin = 6.0f;

    /// Standing modes of what is typed without a command.
    enum class Mode : int32_t { Party = 0, All = 1 };

    static constexpr CanvasColor kPartyColour{0.0f, 1.0f, 0.0f, 1.0f};
    static constexpr CanvasColor kAllColour{1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr CanvasColor kWhisperColour{1.0f, 0.7f, 0.0f, 1.0f};
    static constexpr CanvasColor kErrorColour{1.0f, 0.0f, 0.0f, 1.0f};

    /// One bubble of a received message, in layout units above the bubbles' origin.
    struct Popup {
        std::vector<std::wstring> lines;
        CanvasColor colour{1.0f, 1.0f, 1.0f, 1.0f};
        int32_t timeLeftMs = kPopupLifeMs;
        float alpha = 1.0f;
        float width = 0.0f;
        float height = 0.0f;
        float offset = 0.0f;
        float targetOffset = 0.0f;
    };

    UIChatWindow();
    ~UIChatWindow() override;

    /// Loads the parts named by the record and lays them out.
    void LoadFromRecord(const std::string& recordName) override;
    void Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) override;
    bool HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                            Vec2 scale) override;
    void Update(uint32_t elapsedMs) override;
    /// While open the edit box takes the key.
    bool HandleButtonEvent(const InputDevice::ButtonEvent& event) override;
    /// While open: the edit box is cancelled and the window closes.
    bool HandleCancel() override;
    void SetInGameUI(InGameUI* inGameUI) override;
    /// Opening unlocks the chat's tutorial page and gives the edit box the focus.
    void SetOpen(bool open) override;

    void OnEditBoxEvent(const int32_t* event) override;
    void OnButtonEvent(int32_t kind, UIButton* button) override;
    /// A speak-to row was chosen: its command goes in front of what is typed.
    void SetSpeakToCommand(const UISpeakToOptions::OptionRow& option);
    /// Opens the window with a whisper to the name in front of what is typed.
    void WhisperTo(const std::wstring& name);
    void OnChatPlayer(const GameEvent_ChatPlayer& event) { WhisperTo(event.text); }

    const ChatCommands& GetCommands() const { return commands_; }
    Mode GetMode() const { return mode_; }
    const std::wstring& GetWhisperTarget() const { return whisperTarget_; }
    const std::wstring& GetLastWhisperer() const { return lastWhisperer_; }
    const std::vector<Popup>& GetPopups() const { return popups_; }
    /// Where the bubble is drawn, in screen pixels, for the window's drawing origin and scale.
    Rect GetPopupRect(const Popup& popup, Vec2 origin, Vec2 scale) const;
    UIEditBox& GetEditBox() { return editBox_; }
    UITextContainer& GetMessageList() { return messageList_; }
    UISpeakToOptions& GetSpeakToOptions() { return speakToOptions_; }
    bool IsSpeakToShown() const { return speakToShown_; }
    UIButtonStatic& GetCloseButton() { return closeButton_; }
    UIButtonStatic& GetDragButton() { return dragButton_; }
    UIButtonStaticText& GetSpeakToButton() { return speakToButton_; }
    bool IsDragging() const { return dragging_; }

private:
    /// The text in the edit box, the caret at its end and the focus in the box.
    void PutText(const std::wstring& text);
    void Send();
    void SendWhisper(const std::wstring& text);
    void ShowError();
    void TakeMessages();
    void AddPopup(const std::wstring& line, const CanvasColor& colour);
    void AgePopups(int32_t elapsedMs);
    void MovePopups(int32_t elapsedMs);
    void LayOutButtons();
    void FollowTypedMode();
    void Drag(float contentScale);
    std::wstring LocalPlayerName() const;

    UIEditBox editBox_;
    UIWidgetBackground editBoxBackground_;
    UITextContainer messageList_;
    UIWidgetBackground messageListBackground_;
    std::vector<Popup> popups_;
    std::string textStyle_ = kDefaultTextStyle;
    UIButtonStatic dragButton_;
    UIButtonStatic closeButton_;
    UIButtonStaticText speakToButton_;
    UIBitmap titleBar_;
    UIButtonCtrlMomentary buttons_;
    bool dragging_ = false;
    float dragRemainder_ = 0.0f;
    Vec2 lastPointer_{0.0f, 0.0f};
    Vec2 dragStart_{0.0f, 0.0f};
    Vec2 popupOrigin_{0.0f, 0.0f};
    float popupSeparation_ = 0.0f;
    /// Counts up to the bubbles' fade-in time and stops there.
    int32_t sinceLastMessageMs_ = kPopupFadeMs;
    UISpeakToOptions speakToOptions_;
    bool speakToShown_ = false;
    ChatCommands commands_;
    std::wstring lastWhisperer_;
    ChatPlayerHandler<UIChatWindow> chatPlayerHandler_;
    std::wstring whisperTarget_;
    Mode mode_ = Mode::All;
    UIPlayerHud* hud_ = nullptr;
};

} // namespace GAME
