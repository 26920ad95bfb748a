#include "Main/Hud/UIWindowExit.h"

#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Rules/GameEngine.h"
#include "Main/App/Game.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Windows/UIInventoryItemCursor.h"

namespace GAME {

namespace {

MessageQueue* Queue() {
    return &TheGameEngine().GetMessageQueue();
}

std::wstring TextOfTag(const char* tag) {
    return LocalizationManager::Instance().Format("SimpleStringFormat", tag);
}

// The window's messages go to the dialog layer drawn and touched above the open pause menu; on
// the layer beneath it they would stand behind the window, out of the finger's reach.
constexpr uint8_t kAbovePauseMenu = 1;

void Notice(int32_t type, const char* tag) {
    if (MessageQueue* queue = Queue()) {
        queue->AddMessage(MessageButtons::Confirm, kAbovePauseMenu, type, TextOfTag(tag), true, false);
    }
}

void Question(int32_t type, const char* tag) {
    if (MessageQueue* queue = Queue()) {
        queue->AddMessage(MessageButtons::YesOrNo, kAbovePauseMenu, type, TextOfTag(tag), true, false);
    }
}

/// A record the window names, or none: a key the record leaves out loads nothing.
void LoadNamed(UIWidget& widget, const char* name) {
    if (name != nullptr && name[0] != '\0') {
        widget.LoadFromRecord(name);
    }
}

} // namespace

UIWindowExit::UIWindowExit() {
    for (UIButtonStaticText* button : {&resume_, &save_, &exit_, &options_, &tutorial_}) {
        buttons_.AddButton(button, this);
    }
}

void UIWindowExit::LoadFromRecord(const std::string& recordName) {
    if (recordName.empty()) {
        return;
    }
    const LoadTable& table = ObjectManager::Instance().LoadTable(recordName);
    LoadLayout(table);
    LoadNamed(exitBase_, table.GetString("exitBaseBitmap", ""));
    LoadNamed(menuBase_, table.GetString("menuBaseBitmap", ""));
    shownButtons_.clear();
    for (const auto& [button, key] : {std::pair{&resume_, "resumeButton"},
                                      {&save_, "saveOnlyButton"},
                                      {&exit_, "exitOnlyButton"},
                                      {&options_, "optionsButton"},
                                      {&tutorial_, "tutorialButton"}}) {
        // A button the record leaves out is neither drawn nor touched.
        if (const char* name = table.GetString(key, ""); name[0] != '\0') {
            button->LoadFromRecord(name);
            shownButtons_.push_back(button);
        }
    }
    LoadNamed(title_, table.GetString("exitWindowTitle", ""));
    CreateSidePanels(ContentOrigin({0.0f, 0.0f}).x);
    ReleaseResources();
}

void UIWindowExit::LoadResources() {
    exitBase_.ReloadTexture();
    menuBase_.ReloadTexture();
    for (UIButtonStaticText* button : {&resume_, &save_, &exit_, &options_, &tutorial_}) {
        button->LoadResources();
    }
}

void UIWindowExit::ReleaseResources() {
    exitBase_.ReleaseTexture();
    menuBase_.ReleaseTexture();
    for (UIButtonStaticText* button : {&resume_, &save_, &exit_, &options_, &tutorial_}) {
        button->ReleaseResources();
    }
}

bool UIWindowExit::HandlePinchGesture(const InputDevice::TwoFingerEvent& gesture) {
    return IsOpen() && UIWidgetWindow::HandlePinchGesture(gesture);
}

void UIWindowExit::SetOpen(bool open) {
    UIWidgetWindow::SetOpen(open);
    if (hud_ != nullptr) {
        hud_->SetPaused(open);
    }
    if (open) {
        for (UIButtonStaticText* button : {&resume_, &save_, &exit_, &options_, &tutorial_}) {
            button->Release(nullptr, false);
        }
    }
}

bool UIWindowExit::HandleCancel() {
    if (!IsOpen()) {
        return false;
    }
    SetOpen(false);
    return true;
}

bool UIWindowExit::SaveCharacterAndQuests() {
    // An item on the cursor belongs to no inventory: it goes back to the hero first, or the save
    // would leave it out.
    if (inGameUI_ != nullptr) {
        inGameUI_->GetItemCursor()->ReturnCarriedItem();
    }
    return gGame != nullptr && gGame->SaveCharacterAndQuests();
}

void UIWindowExit::NoticeSaveFailed() {
    Notice(kSavedNoticeType, kSaveFailedTag);
}

void UIWindowExit::Save() {
    // Saving from here keeps the quests with the character, so that a later load finds both.
    Notice(kSavedNoticeType, SaveCharacterAndQuests() ? kSavedTag : kSaveFailedTag);
}

void UIWindowExit::SaveAndLeave() {
    QuestRepository::Get().ProcessDeferred();
    if (!SaveCharacterAndQuests()) {
        // Progress would be lost without a word: ask before leaving without it.
        Question(kLeaveUnsavedType, kLeaveUnsavedTag);
        return;
    }
    Leave();
}

void UIWindowExit::Leave() {
    leaveRequested_ = true;
    // The HUD asks the in-game screen; a menu shown without a HUD asks the screen itself.
    if (hud_ != nullptr) {
        hud_->RequestLeaveGame();
    } else if (inGameUI_ != nullptr) {
        inGameUI_->RequestLeaveGame();
    }
    SetOpen(false);
}

void UIWindowExit::Update(uint32_t /*elapsedMs*/) {
    MessageQueue* queue = Queue();
    if (!IsOpen() || queue == nullptr) {
        return;
    }
    if (queue->CountReplies(kExitConfirmType) > 0) {
        if (ReplyAnswer(queue->TakeReply(kExitConfirmType))) {
            SaveAndLeave();
        }
        return;
    }
    if (queue->CountReplies(kLeaveUnsavedType) > 0) {
        if (ReplyAnswer(queue->TakeReply(kLeaveUnsavedType))) {
            Leave();
        }
        return;
    }
    if (queue->CountReplies(kSavedNoticeType) > 0) {
        queue->TakeReply(kSavedNoticeType);
    }
}

void UIWindowExit::OnButtonEvent(int32_t kind, UIButton* button) {
    if (kind != ButtonEventKind::kClicked) {
        return;
    }
    if (button == &resume_) {
        SetOpen(false);
    } else if (button == &save_) {
        Save();
    } else if (button == &exit_) {
        Question(kExitConfirmType, kExitQuestionTag);
    } else if (button == &options_) {
        SetOpen(false);
        if (hud_ != nullptr) {
            hud_->OpenOptionsWindow();
        }
    } else if (button == &tutorial_) {
        SetOpen(false);
        if (hud_ != nullptr) {
            hud_->OpenHelpWindow();
        }
    }
}

void UIWindowExit::Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float /*alpha*/) {
    RenderWindow(canvas, origin, scale);
}

void UIWindowExit::RenderWindow(GraphicsCanvas& canvas, Vec2 position, Vec2 scale) {
    if (!IsOpen()) {
        return;
    }
    UIWidgetWindow::Render(canvas, position, scale, 1.0f);
    const Vec2 o = ContentOrigin(position);
    const float m = ContentScale(scale);
    const Vec2 uniform{m, m};
    exitBase_.Render(canvas, o, uniform, 1.0f);
    menuBase_.Render(canvas, o, uniform, 1.0f);
    for (UIButtonStaticText* button : shownButtons_) {
        button->Render(canvas, o, uniform, 1.0f);
    }
    title_.Render(canvas, o, uniform, 1.0f);
}

bool UIWindowExit::HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** /*hitWidget*/,
                                      Vec2 scale) {
    return HandleWindowPointer(event, origin, scale);
}

bool UIWindowExit::HandleWindowPointer(const InputDevice::PointerEvent& event, Vec2 position, Vec2 scale) {
    if (!IsOpen()) {
        return false;
    }
    UIWidgetWindow::HandlePointerEvent(event, position, nullptr, scale);
    const float m = ContentScale(scale);
    buttons_.HandlePointerEvent(event, ContentOrigin(position), nullptr, {m, m});
    return true;
}

} // namespace GAME
