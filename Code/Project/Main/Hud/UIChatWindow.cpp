/*
 * Turns typed lines into outgoing chat and incoming chat into coloured list lines and bubbles.
 * Update drives the receiving side: it ages the bubbles, drains the inbox, moves the bubbles, lays
 * the buttons out around the list and last reads the edit box for the mode. Sending starts at the
 * edit box's submit event and ends in Send, which picks the recipients by the leading command
 * first and by the standing mode otherwise. The bubbles are kept oldest first, and ageing, fading
 * in and hit-testing rely on that order. Positions and sizes are in layout units until the content
 * scale turns them into pixels.
 */
#include "Main/Hud/UIChatWindow.h"

#include "Engine/Core/TheEngine.h"
#include "Engine/Graphics/FontStyle.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/MessageQueue.h"
#include "Game/Rules/PartyManager.h"
#include "Game/Rules/PlayerManager.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Widgets/UIDropMenu.h"
#include "Main/Widgets/UILayout.h"
#include "Main/Widgets/UISimpleTextBox.h"

#include <algorithm>
#include <cmath>

namespace GAME {

namespace {

/// A pop-up line's height: the drop menu's rule, a font size and a further one for each line break.
float LineHeight(const std::wstring& line, int32_t size) {
    // The size is the style's unscaled one, so the result is in layout units; Render multiplies it
    // by the content scale.
    return UIDropMenu::TextHeight(line, static_cast<float>(size));
}

// The switch belongs to the engine, not to this window. Code that turns it off for a piece of
// drawing has to turn it on again before it returns, or later text would be drawn without markup
// too.
void SetMarkup(bool on) {
    if (on) {
        TheEngine().EnableTextMarkup();
    } else {
        TheEngine().DisableTextMarkup();
    }
}

} // namespace

UIChatWindow::UIChatWindow() {
    chatPlayerHandler_.SetOwner(this);
    // The callback captures this. That holds because speakToOptions_ is a member and lives no
    // longer than the window.
    speakToOptions_.SetListener([this](const UISpeakToOptions::OptionRow& row) { SetSpeakToCommand(row); });
    AddResourcePart(titleBar_);
    AddResourcePart(dragButton_);
    AddResourcePart(closeButton_);
    AddResourcePart(speakToButton_);
}

// The handler is detached before the members are destroyed: whisperTarget_, declared after it,
// goes first, so a late event must not reach WhisperTo.
UIChatWindow::~UIChatWindow() {
    chatPlayerHandler_.SetOwner(nullptr);
}

void UIChatWindow::LoadFromRecord(const std::string& recordName) {
    if (recordName.empty()) {
        return;
    }
    const LoadTable& table = ObjectManager::Instance().LoadTable(recordName);
    LoadLayout(table);
    editBox_.LoadFromRecord(table.GetString("EditBox", ""));
    const std::string background = table.GetString("EditBoxBackground", "");
    // One background record serves both the edit box and the list; two widgets are needed because
    // each has its own target.
    editBoxBackground_.LoadFromRecord(background);
    editBoxBackground_.SetTarget(&editBox_);
    messageListBackground_.LoadFromRecord(background);
    messageListBackground_.SetTarget(&messageList_);
    speakToButton_.LoadFromRecord(table.GetString("ToggleSpeakButton", ""));
    dragButton_.LoadFromRecord(table.GetString("DragButton", ""));
    titleBar_.SetBitmap(table.GetString("TopBar", ""));
    messageList_.LoadFromRecord(table.GetString("ScrollWindow", ""));
    closeButton_.LoadFromRecord(table.GetString("CloseButton", ""));
    textStyle_ = table.GetString("TextStyle", kDefaultTextStyle);
    popupOrigin_ = {static_cast<float>(table.GetInt("PopupLocationX", 0)),
                    static_cast<float>(table.GetInt("PopupLocationY", 0))};
    popupSeparation_ = static_cast<float>(table.GetInt("PopupSeparation", 0));

    editBox_.SetListener(this);
    buttons_.AddButton(&dragButton_, this);
    buttons_.AddButton(&closeButton_, this);
    buttons_.AddButton(&speakToButton_, this);
    ReleaseResources();
    // A pass of zero time places the buttons against the list just loaded. It neither ages nor
    // moves a bubble, but it does drain the inbox.
    Update(0);
}

// The HUD is fetched once, in this call. Without an in-game UI hud_ is null, and Render then draws
// the bubbles' text without a box behind it.
void UIChatWindow::SetInGameUI(InGameUI* inGameUI) {
    UIWidgetWindow::SetInGameUI(inGameUI);
    editBox_.SetHost(inGameUI);
    hud_ = inGameUI != nullptr ? inGameUI->GetPlayerHud() : nullptr;
    speakToOptions_.SetPanelOwner(hud_);
}

void UIChatWindow::SetOpen(bool open) {
    // Read before the base class changes the state, so that opening a window that is already open
    // does not unlock the page or take the focus again.
    const bool opening = open && !IsOpen();
    UIWidgetWindow::SetOpen(open);
    if (opening) {
        TheGameEngine().UnlockTutorial(kTutorialPage, true);
        editBox_.Focus();
    }
}

// --- Typing ---

void UIChatWindow::PutText(const std::wstring& text) {
    editBox_.SetText(text);
    // The caret moves after the text is set, because the end that is meant is that of the new
    // text.
    editBox_.MoveCaretToEnd();
    editBox_.Focus();
}

// What was typed goes through RemoveCommand before the new command is put in front, so that
// choosing one row after another does not pile up commands.
void UIChatWindow::SetSpeakToCommand(const UISpeakToOptions::OptionRow& option) {
    PutText(option.command + L" " + commands_.RemoveCommand(editBox_.GetText()));
}

// Nothing is sent yet. The next Update finds the whisper command in the box, records the target
// and changes the colour of the text.
void UIChatWindow::WhisperTo(const std::wstring& name) {
    SetOpen(true);
    PutText(commands_.GetLong(ChatCommand::Whisper) + L" " + name + L" " + commands_.RemoveCommand(editBox_.GetText()));
}

// Runs on each Update and is the place where mode_ changes. Later tests override earlier ones, so
// their order decides the result.
void UIChatWindow::FollowTypedMode() {
    const std::wstring& text = editBox_.GetText();
    // The mode sticks after its command is erased. With mode_ at Party and the all command typed,
    // this branch colours the text for the party and the next one turns both mode and colour to
    // All. With mode_ at All and the party command typed, this branch sets Party and the next one
    // no longer applies.
    if (mode_ == Mode::Party || commands_.StartsWith(text, ChatCommand::Party)) {
        mode_ = Mode::Party;
        editBox_.SetTextColour(kPartyColour);
    }
    if (mode_ == Mode::All || commands_.StartsWith(text, ChatCommand::All)) {
        mode_ = Mode::All;
        editBox_.SetTextColour(kAllColour);
    }
    // Reply and whisper change the colour but not mode_, so the line after a whisper goes out in
    // the mode that stood before it.
    if (commands_.StartsWith(text, ChatCommand::Reply)) {
        editBox_.SetTextColour(kWhisperColour);
    }
    if (commands_.StartsWith(text, ChatCommand::Whisper)) {
        // The name is the second word: of "<command> Ann hello" the inner call leaves "Ann hello"
        // and the outer one takes "Ann".
        whisperTarget_ = ChatCommands::FirstWord(ChatCommands::RemoveFirstWord(text));
        editBox_.SetTextColour(kWhisperColour);
    }
}

void UIChatWindow::OnEditBoxEvent(const int32_t* event) {
    if (event == nullptr) {
        return;
    }
    // Cancelling closes the window and throws the draft away; submitting leaves the window open
    // for the next line.
    if (*event == EditBoxEvent::kCancelled) {
        SetOpen(false);
        editBox_.Clear();
    } else if (*event == EditBoxEvent::kSubmitted) {
        Send();
    }
}

std::wstring UIChatWindow::LocalPlayerName() const {
    return TheGameEngine().GetPlayerName(TheGameEngine().GetLocalPlayerId());
}

// The error goes to the list alone and makes no bubble, so it is seen only while the window is
// open.
void UIChatWindow::ShowError() {
    messageList_.AddText(LocalizationManager::Instance().Format("SimpleStringFormat", "tagChatError"), kErrorColour,
                         textStyle_);
}

// A reply is first rewritten as a whisper and then falls through to the common path, so there is a
// single route for private messages. The box is cleared and focused again after a line is handled,
// whether or not the whisper found its player.
void UIChatWindow::Send() {
    std::wstring text = editBox_.GetText();
    if (commands_.StartsWith(text, ChatCommand::Reply)) {
        if (lastWhisperer_.empty()) {
            // Nobody to answer: a word of the message must not be taken for a name.
            ShowError();
            whisperTarget_.clear();
            editBox_.Clear();
            editBox_.Focus();
            return;
        }
        // With "Ann" as the last whisperer, "<reply> hi there" becomes the whisper command, the
        // quoted name and "hi there". The name goes through QuotedName because SendWhisper cuts
        // the recipient out of this text again as one word.
        text = commands_.GetLong(ChatCommand::Whisper) + L" " + ChatCommands::QuotedName(lastWhisperer_) + L" " +
               ChatCommands::RemoveFirstWord(text);
        PutText(text);
    }
    // An empty line is dropped without touching the box, the focus or the whisper target.
    if (text.empty()) {
        return;
    }
    // Only a text that starts with the whisper command is a whisper: a name typed and erased
    // again leaves no target behind.
    if (commands_.StartsWith(text, ChatCommand::Whisper)) {
        SendWhisper(text);
    } else if (mode_ == Mode::All) {
        // Without a player manager the recipient list is empty, and the message is still handed to
        // the game engine.
        const PlayerManagerClient* players = TheGameEngine().GetPlayerManagerClient();
        const std::vector<uint32_t> recipients = players != nullptr ? players->GetPlayerIds() : std::vector<uint32_t>{};
        // The first word is cut only when it is the command. A plain line sent in the standing
        // mode would otherwise lose a word of its message.
        const std::wstring message =
            commands_.StartsWith(text, ChatCommand::All) ? ChatCommands::RemoveFirstWord(text) : text;
        TheGameEngine().SendChatMessage(LocalPlayerName(), message, ChatKind::kAll, recipients);
    } else {
        const uint32_t local = TheGameEngine().GetLocalPlayerId();
        std::vector<uint32_t> recipients;
        if (const PartyManager* party = TheGameEngine().GetPartyManager(); party != nullptr) {
            party->GetPartyMembers(local, recipients);
        } else {
            // Without a party manager the line is addressed to the local player alone.
            recipients.push_back(local);
        }
        const std::wstring message =
            commands_.StartsWith(text, ChatCommand::Party) ? ChatCommands::RemoveFirstWord(text) : text;
        TheGameEngine().SendChatMessage(LocalPlayerName(), message, ChatKind::kParty, recipients);
    }
    // The target is forgotten after each line, while mode_ stays, so that the next plain line goes
    // to the same audience.
    whisperTarget_.clear();
    editBox_.Clear();
    editBox_.Focus();
}

// Expects a text that begins with the whisper command: the first word is dropped without a look at
// it. An id of 0 means that no player was found, and then nothing is sent.
void UIChatWindow::SendWhisper(const std::wstring& text) {
    whisperTarget_ = ChatCommands::FirstWord(ChatCommands::RemoveFirstWord(text));
    const PlayerManagerClient* players = TheGameEngine().GetPlayerManagerClient();
    const uint32_t recipient = players != nullptr ? players->FindPlayerIdByName(whisperTarget_) : 0;
    if (recipient != 0) {
        // Two words go, the command and the name: "<command> Ann see you" leaves "see you".
        const std::wstring message = ChatCommands::RemoveFirstWord(ChatCommands::RemoveFirstWord(text));
        const std::wstring sender = LocalPlayerName();
        TheGameEngine().SendChatMessage(sender, message, ChatKind::kWhisper, {recipient});
        // The whisper is addressed to the recipient alone, so the sender's own line is added to
        // the list directly.
        messageList_.AddText(sender + L": " + message, kWhisperColour, textStyle_);
    } else {
        ShowError();
    }
}

// --- Frame ---

void UIChatWindow::Update(uint32_t elapsedMs) {
    // Capped at 2^30 ms, so that the conversion cannot turn negative and the sum below, with at
    // most 300 added, still fits 32 bits.
    const auto dt = static_cast<int32_t>(std::min<uint32_t>(elapsedMs, 1u << 30));
    sinceLastMessageMs_ = std::min(kPopupFadeMs, sinceLastMessageMs_ + dt);
    editBox_.Update(elapsedMs);
    editBoxBackground_.Update(elapsedMs);
    messageListBackground_.Update(elapsedMs);
    messageList_.Update(elapsedMs);
    // Ageing comes before the inbox is drained, so that a new bubble is not charged with time that
    // passed before it existed. Moving comes after it, so that older bubbles start to make room in
    // the same update.
    AgePopups(dt);
    TakeMessages();
    MovePopups(dt);
    LayOutButtons();
    speakToOptions_.Update(elapsedMs);
    FollowTypedMode();
}

void UIChatWindow::TakeMessages() {
    std::vector<ChatLine> received;
    TheGameEngine().TakeChatLines(received);
    for (const ChatLine& message : received) {
        // A kind of message that the switch does not know keeps this white and is shown all the
        // same.
        CanvasColor colour{1.0f, 1.0f, 1.0f, 1.0f};
        switch (message.channel) {
        case ChatKind::kAll:
            colour = kAllColour;
            break;
        case ChatKind::kParty:
            colour = kPartyColour;
            break;
        case ChatKind::kWhisper:
            colour = kWhisperColour;
            // Only received whispers set this name; it is the one Send answers when a reply is
            // typed.
            lastWhisperer_ = message.sender;
            break;
        default:
            break;
        }
        const std::wstring line = message.sender + L": " + message.line;
        messageList_.AddText(line, colour, textStyle_);
        // Bubbles are made while the window is open too. They age unseen, and those with time left
        // appear when it is closed.
        AddPopup(line, colour);
    }
}

void UIChatWindow::AddPopup(const std::wstring& line, const CanvasColor& colour) {
    const FontStyle& style = FontStyleManager::Instance().GetStyle(textStyle_);
    Popup popup;
    popup.colour = colour;
    // Lines are wrapped and measured at the unscaled font size, so the bubble's size does not
    // depend on the screen.
    WrapTextToLines(line, popup.lines, style.font, style.size, style.attributes, kPopupWrapWidth, kPopupHeightLimit,
                    true);
    for (size_t i = 0; i < popup.lines.size(); ++i) {
        const std::wstring& text = popup.lines[i];
        popup.width =
            std::max(popup.width,
                     static_cast<float>(GraphicsCanvas::MeasureText(style.font, text, style.size, style.attributes)));
        // The gap counts between lines only: two lines at size 20 give 20 + 20 + 3 = 43.
        popup.height += LineHeight(text, style.size) + (i > 0 ? kPopupLineGap : 0.0f);
    }
    for (Popup& older : popups_) {
        // Only the targets jump; MovePopups lets the bubbles glide there. With a separation of 10
        // and a new bubble 43 high, one resting at 0 gets the target 53.
        older.targetOffset += popupSeparation_ + popup.height;
    }
    popups_.push_back(std::move(popup));
    // Restarts the fade-in, which Render applies to the last bubble of the list, the one just
    // added.
    sinceLastMessageMs_ = 0;
    TheGameEngine().UnlockTutorial(kTutorialPage, true);
}

void UIChatWindow::AgePopups(int32_t elapsedMs) {
    for (Popup& popup : popups_) {
        popup.timeLeftMs -= elapsedMs;
        // Time runs on below zero to measure the fade: at -150 the opacity is (-150 + 300) / 300 =
        // 0.5, and at -300 it reaches 0. The bubble is erased only after that.
        if (popup.timeLeftMs < 0 && popup.timeLeftMs >= -kPopupFadeMs) {
            popup.alpha = static_cast<float>(popup.timeLeftMs + kPopupFadeMs) / static_cast<float>(kPopupFadeMs);
        }
    }
    std::erase_if(popups_, [](const Popup& popup) { return popup.timeLeftMs < -kPopupFadeMs; });
    // Oldest first: every bubble with kPopupsKept newer ones gives way.
    for (size_t i = 0; i + kPopupsKept < popups_.size(); ++i) {
        // Of five bubbles the two oldest are cut short. The test for time left keeps a bubble that
        // is already fading from starting its fade again on each update.
        if (popups_[i].timeLeftMs > 0) {
            popups_[i].timeLeftMs = 0;
        }
    }
}

void UIChatWindow::MovePopups(int32_t elapsedMs) {
    // At 16 ms a step is 3.2 units. A distance shorter than a step is closed at once, as the
    // bubble would otherwise swing around its target; an update of zero time moves nothing.
    const float step = kPopupSpeed * static_cast<float>(elapsedMs);
    for (Popup& popup : popups_) {
        if (std::fabs(popup.targetOffset - popup.offset) < step || step <= 0.0f) {
            if (step > 0.0f) {
                popup.offset = popup.targetOffset;
            }
        } else {
            popup.offset += popup.offset < popup.targetOffset ? step : -step;
        }
    }
}

void UIChatWindow::LayOutButtons() {
    // The places are derived anew on each update because dragging the grip changes the list's
    // rectangle. With the list at (100, 200) and a toggle 30 high, the toggle lands at (97, 168).
    const Rect list = messageList_.GetRect();
    const Rect toggle = speakToButton_.UIButton::GetRect();
    const Vec2 togglePosition{list.x - 3.0f, list.y - 2.0f - toggle.height};
    speakToButton_.SetPosition(togglePosition, kButtonPlacedPosition);
    // The label goes with the button, centred on it.
    speakToButton_.AlignText(Placement::kCenterX, Placement::kCenterY,
                             {togglePosition.x + toggle.width / 2.0f, togglePosition.y + toggle.height / 2.0f});
    titleBar_.SetPosition(togglePosition, true);
    const Rect drag = dragButton_.UIButton::GetRect();
    dragButton_.SetPosition({list.x + (list.width - drag.width) / 2.0f, list.y - 3.0f - drag.height},
                            kButtonPlacedPosition);
    const Rect close = closeButton_.UIButton::GetRect();
    closeButton_.SetPosition({list.x + list.width - close.width, list.y - 5.0f - close.height}, kButtonPlacedPosition);
    if (speakToShown_) {
        // The options grow upwards: their lower edge meets the top of the toggle, whatever their
        // height.
        speakToOptions_.SetPosition(togglePosition.x + 3.0f, togglePosition.y - speakToOptions_.GetSize().y);
    }
}

// --- Drawing ---

Rect UIChatWindow::GetPopupRect(const Popup& popup, Vec2 origin, Vec2 scale) const {
    const Vec2 o = ContentOrigin(origin);
    const float s = ContentScale(scale);
    const float x = popupOrigin_.x;
    // The offset is measured to the bubble's lower edge, so bubbles of different heights stack
    // without overlapping. With an origin at 600, an offset of 53 and a height of 43, the bubble
    // spans 498 to 541.
    const float y = popupOrigin_.y - 6.0f - popup.offset - popup.height;
    return {o.x + x * s, o.y + y * s, popup.width * s, popup.height * s};
}

void UIChatWindow::Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float /*alpha*/) {
    const Vec2 o = ContentOrigin(origin);
    const float s = ContentScale(scale);
    const Vec2 uniform{s, s};
    if (IsOpen()) {
        editBoxBackground_.Render(canvas, o, uniform, 1.0f);
        editBox_.Render(canvas, o, uniform, 1.0f);
        SetMarkup(false);
        messageListBackground_.Render(canvas, o, uniform, 1.0f);
        messageList_.Render(canvas, o, uniform, 1.0f);
        SetMarkup(true);
        titleBar_.Render(canvas, o, uniform, 1.0f);
        dragButton_.Render(canvas, o, uniform, 1.0f);
        speakToButton_.Render(canvas, o, uniform, 1.0f);
        closeButton_.Render(canvas, o, uniform, 1.0f);
        if (speakToShown_) {
            speakToOptions_.Render(canvas, o, uniform, 1.0f);
        }
        return;
    }
    if (popups_.empty()) {
        return;
    }
    const FontStyle& style = FontStyleManager::Instance().GetStyle(textStyle_);
    const auto size = static_cast<int32_t>(static_cast<float>(style.size) * s);
    // The early returns lie above this line, so the switch cannot stay off when there is nothing
    // to draw.
    SetMarkup(false);
    for (size_t i = popups_.size(); i-- > 0;) {
        const Popup& popup = popups_[i];
        const Rect rect = GetPopupRect(popup, origin, scale);
        float alpha = popup.alpha;
        if (i + 1 == popups_.size()) {
            // The newest bubble fades in with the time since it came: 150 ms after its arrival the
            // limit is 0.5. Taking the minimum lets a fade-out still win.
            alpha = std::min(alpha, static_cast<float>(sinceLastMessageMs_) / static_cast<float>(kPopupFadeMs));
        }
        if (hud_ != nullptr) {
            hud_->DrawBackgroundBox(canvas, uniform, rect.x, rect.y, rect.width, rect.height, alpha);
        }
        float y = rect.y;
        for (const std::wstring& line : popup.lines) {
            // Only the drawn position is cut to whole pixels; y keeps its fraction, so that
            // rounding does not add up from line to line.
            canvas.DrawTextBox(std::trunc(rect.x), std::trunc(y), {0.0f, 0.0f, 0.0f, 0.0f}, line, style.font, size,
                               false, popup.colour, style.dropShadow, style.shadowDistance, style.attributes);
            y += (LineHeight(line, style.size) + kPopupLineGap) * s;
        }
    }
    SetMarkup(true);
}

// --- Input ---

bool UIChatWindow::HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                                      Vec2 scale) {
    // Stored before anything is dispatched, because OnButtonEvent gets no coordinates and takes
    // the start of a drag from it.
    lastPointer_ = {event.x, event.y};
    if (event.kind == PointerKind::kRelease || event.kind == PointerKind::kDoubleTap) {
        dragging_ = false;
    }
    const Vec2 o = ContentOrigin(origin);
    const float s = ContentScale(scale);
    const Vec2 uniform{s, s};
    if (!IsOpen()) {
        // While closed, only a press on a bubble is taken; other events pass through to what lies
        // behind.
        if (event.kind != PointerKind::kPress) {
            return false;
        }
        for (size_t i = popups_.size(); i-- > 0;) {
            Rect rect = GetPopupRect(popups_[i], origin, scale);
            rect.width += kPopupHitMargin * s;
            rect.height += kPopupHitMargin * s;
            if (RectContainsPoint(rect, lastPointer_)) {
                SetOpen(true);
                return true;
            }
        }
        return false;
    }

    bool consumed = UIWidgetWindow::HandlePointerEvent(event, origin, hitWidget, scale);
    // The handler stands left of the || so that it runs even when the base class has already
    // consumed the event.
    consumed = editBox_.HandlePointerEvent(event, o, hitWidget, uniform) || consumed;
    const Vec2 local{event.x - o.x, event.y - o.y};
    // A hit on the list's text content does not consume the event by itself; a hit elsewhere on
    // the list does.
    if (messageList_.HandlePointerEvent(event, o, hitWidget, uniform) &&
        !messageList_.ContentContainsPoint(local, uniform)) {
        consumed = true;
    }
    buttons_.HandlePointerEvent(event, o, hitWidget, uniform);
    const Rect title = titleBar_.GetRect();
    if (RectContainsPoint(title.Scale(s, s), local)) {
        consumed = true;
    }
    if (speakToShown_ && speakToOptions_.HandlePointerEvent(event, o, hitWidget, uniform)) {
        consumed = true;
    }
    // Dragging comes after the buttons, so a press that has just started it yields a movement of
    // zero.
    if (dragging_) {
        Drag(s);
    }
    return consumed;
}

void UIChatWindow::Drag(float contentScale) {
    if (contentScale <= 0.0f) {
        return;
    }
    // The list is resized in whole layout units and the rest is carried over. At scale 2 a move of
    // 5 pixels gives 2 units and leaves 1 pixel; 3 more pixels then give another 2 units. Without
    // the carry, slow drags would be lost.
    dragRemainder_ += lastPointer_.y - dragStart_.y;
    const float units = std::trunc(dragRemainder_ / contentScale);
    if (units != 0.0f) {
        messageList_.ResizeFromTop(static_cast<int32_t>(units));
    }
    dragRemainder_ -= units * contentScale;
    dragStart_ = lastPointer_;
}

void UIChatWindow::OnButtonEvent(int32_t kind, UIButton* button) {
    if (kind != ButtonEventKind::kPressed) {
        return;
    }
    if (button == &dragButton_) {
        dragging_ = true;
        dragStart_ = lastPointer_;
        dragRemainder_ = 0.0f;
    } else if (button == &speakToButton_) {
        speakToShown_ = !speakToShown_;
    } else if (button == &closeButton_) {
        SetOpen(false);
        editBox_.Clear();
    }
}

bool UIChatWindow::HandleButtonEvent(const InputDevice::ButtonEvent& event) {
    return IsOpen() && editBox_.HandleButtonEvent(event);
}

bool UIChatWindow::HandleCancel() {
    if (!IsOpen()) {
        return false;
    }
    // While typing, the edit box takes the back key and closes the window itself; the key is
    // spent all the same, so that the HUD opens no pause menu behind it.
    editBox_.HandleCancel();
    // Reached with the window still open when the edit box had nothing to cancel; the close button
    // then does the closing.
    if (IsOpen()) {
        ClickCloseOnCancel(buttons_, closeButton_);
    }
    return true;
}

} // namespace GAME
