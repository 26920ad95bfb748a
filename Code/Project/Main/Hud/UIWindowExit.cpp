/*
 * Turns the pause menu's button clicks into actions, some done at once and some only after the
 * player has answered a question. Questions and notices go into the game's message queue, and
 * Update takes the answers out on later frames while the window is open. Leaving therefore runs in
 * stages: Exit asks, a yes runs SaveAndLeave, and a failed save there asks a second question whose
 * yes goes straight to Leave. Pausing hangs on SetOpen alone, so each close in this code goes
 * through it to let the game run again.
 */
#include "Main/Hud/UIWindowExit.h"

#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Rules/GameEngine.h"
#include "Main/App/Game.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Hud/PauseWindowParts.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Windows/UIInventoryItemCursor.h"

namespace GAME {

namespace {

using namespace PauseWindowParts;

MessageQueue& Queue() {
    return TheGameEngine().GetMessageQueue();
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
    LoadNamed(exitBase_, table, "exitBaseBitmap");
    LoadNamed(menuBase_, table, "menuBaseBitmap");
    // Emptied first, so that loading a second record does not list a button twice.
    shownButtons_.clear();
    for (const auto& [button, key] : {std::pair{&resume_, "resumeButton"},
                                      {&save_, "saveOnlyButton"},
                                      {&exit_, "exitOnlyButton"},
                                      {&options_, "optionsButton"},
                                      {&tutorial_, "tutorialButton"}}) {
        // A button the record leaves out is neither drawn nor touched.
        if (LoadNamed(*button, table, key)) {
            shownButtons_.push_back(button);
        }
    }
    LoadNamed(title_, table, "exitWindowTitle");
    CreateSidePanels(ContentOrigin({0.0f, 0.0f}).x);
    // Loading ends with the textures let go; LoadResources brings them back.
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

// A closed window reports the gesture as not handled, which leaves it to others.
bool UIWindowExit::HandlePinchGesture(const InputDevice::TwoFingerEvent& gesture) {
    return IsOpen() && UIWidgetWindow::HandlePinchGesture(gesture);
}

void UIWindowExit::SetOpen(bool open) {
    UIWidgetWindow::SetOpen(open);
    // Without a HUD the window still opens and closes, but the pause state is not touched.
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
    // With no running game this counts as a failed save, so the callers show the failure notice or
    // ask before leaving.
    return gGame != nullptr && gGame->SaveCharacterAndQuests();
}

void UIWindowExit::NoticeSaveFailed() {
    // Uses the same message type as the notice in Save, so Update clears its acknowledgement in
    // the same way.
    Tell(Queue(), kSavedNoticeType, kSaveFailedTag);
}

void UIWindowExit::Save() {
    // Saving from here keeps the quests with the character, so that a later load finds both.
    Tell(Queue(), kSavedNoticeType, SaveCharacterAndQuests() ? kSavedTag : kSaveFailedTag);
}

void UIWindowExit::SaveAndLeave() {
    // The deferred quest work runs before the save, so that whatever it changes can still be
    // written.
    QuestRepository::Get().ProcessDeferred();
    if (!SaveCharacterAndQuests()) {
        // Progress would be lost without a word: ask before leaving without it.
        Ask(Queue(), kLeaveUnsavedType, kLeaveUnsavedTag);
        // The window stays open here, because Update looks for the answer to this question only
        // while it is open.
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
    // Closing also lifts the pause through the HUD, after the request to leave has been made.
    SetOpen(false);
}

void UIWindowExit::Update(uint32_t /*elapsedMs*/) {
    if (!IsOpen()) {
        return;
    }
    MessageQueue& queue = Queue();
    // An empty result means that there is no answer yet, while false is a no, which leaves the
    // menu open as it was. Each answer ends the call, since acting on it may have closed the
    // window or asked the next question.
    if (const std::optional<bool> yes = TakeAnswer(queue, kExitConfirmType)) {
        if (*yes) {
            SaveAndLeave();
        }
        return;
    }
    if (const std::optional<bool> yes = TakeAnswer(queue, kLeaveUnsavedType)) {
        if (*yes) {
            Leave();
        }
        return;
    }
    // The answer is dropped: a notice offers no choice, and taking it only removes it from the
    // queue.
    TakeAnswer(queue, kSavedNoticeType);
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
        // Nothing is saved yet, and the menu stays open so that Update can receive the answer.
        Ask(Queue(), kExitConfirmType, kExitQuestionTag);
    } else if (button == &options_) {
        // The menu closes before the next window opens. In the other order, the unpausing done by
        // this close would undo a pause set by the new window.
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
    // Drawn from back to front: the window's own parts, the two base pictures, the buttons and the
    // title last.
    UIWidgetWindow::Render(canvas, position, scale, 1.0f);
    const auto [o, uniform] = ContentOf(*this, position, scale);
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
    // The same calculation as in RenderWindow, so that the buttons are touched exactly where they
    // are drawn. Change both together.
    const auto [o, uniform] = ContentOf(*this, position, scale);
    buttons_.HandlePointerEvent(event, o, nullptr, uniform);
    return true;
}

} // namespace GAME
