/*
 * Turns the front message of the game's queue into a centred box, and a click on its buttons into
 * a reply and the message's removal. Update ignores the layer: it sets the button states, loads
 * the artwork for the first message and releases it once the queue is empty. Render, pointer input
 * and cancel act only while the front message belongs to the layer set beforehand. Input goes
 * through buttons_, which reports back to OnButtonEvent, where messages leave the queue. Each
 * method reads the front message afresh, so the next one follows without reloading anything.
 */
#include "Main/Hud/UIDialogManager.h"

#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Game/Rules/GameEngine.h"
#include "Main/Widgets/UILayout.h"

#include <cmath>

namespace GAME {

UIDialogManager::UIDialogManager() = default;

MessageQueue& UIDialogManager::Queue() {
    return TheGameEngine().GetMessageQueue();
}

void UIDialogManager::LoadFromRecord(const std::string& recordName) {
    if (recordName.empty()) {
        return;
    }
    const LoadTable& table = ObjectManager::Instance().LoadTable(recordName);
    yes_.LoadFromRecord(table.GetString("YesButton", ""));
    no_.LoadFromRecord(table.GetString("NoButton", ""));
    ok_.LoadFromRecord(table.GetString("OkButton", ""));
    close_.LoadFromRecord(kCloseButtonRecord);
    text_.LoadFromRecord(kTextRecord);
    background_.SetBitmap(table.GetString("Background", ""));
    buttons_.AddButton(&yes_, this);
    buttons_.AddButton(&no_, this);
    buttons_.AddButton(&ok_, this);
    buttons_.AddButton(&close_, this);
    ReleaseResources();
}

// Must name the same widgets as ReleaseResources. A button added to the dialog belongs in both,
// and in the AddButton calls above.
void UIDialogManager::LoadResources() {
    yes_.LoadResources();
    no_.LoadResources();
    ok_.LoadResources();
    close_.LoadResources();
    background_.ReloadTexture();
}

void UIDialogManager::ReleaseResources() {
    yes_.ReleaseResources();
    no_.ReleaseResources();
    ok_.ReleaseResources();
    close_.ReleaseResources();
    background_.ReleaseTexture();
}

// Only Update sets shown_, so a message queued after it is neither drawn nor given input until the
// next Update has loaded the artwork. The count is tested before GetFirst reads the front.
bool UIDialogManager::ShowsCurrentLayer() const {
    const MessageQueue& queue = Queue();
    return shown_ && queue.GetCount() > 0 && queue.GetFirst().layer == layer_;
}

Vec2 UIDialogManager::GetDialogSize(Vec2 scale) const {
    const Rect rect = background_.GetRect();
    return {rect.width * scale.x, rect.height * scale.y};
}

// Rounds to the nearest whole pixel: a dialog 401 wide on a screen of 1280 gives 439.5, placed at
// 440. The origin is not included; callers add it.
void UIDialogManager::PlaceDialog(Vec2 scale) {
    const Vec2 screen = CurrentScreenSize();
    const Vec2 size = GetDialogSize(scale);
    dialogPosition_ = {std::floor((screen.x - size.x) * 0.5f + 0.5f), std::floor((screen.y - size.y) * 0.5f + 0.5f)};
}

void UIDialogManager::Update(uint32_t elapsedMs) {
    MessageQueue& queue = Queue();
    if (queue.GetCount() == 0) {
        // Releases once, on the change from shown to empty, not on every idle frame.
        if (shown_) {
            ReleaseResources();
        }
        shown_ = false;
        return;
    }
    buttons_.Update(elapsedMs);
    const QueuedMessage& message = queue.GetFirst();
    // Buttons that do not fit the message are disabled as well as hidden. Both sets are written
    // each time because the message before may have needed the other one.
    if (message.buttons == MessageButtons::YesOrNo) {
        yes_.SetHidden(false);
        yes_.SetDisabled(false, false);
        no_.SetHidden(false);
        no_.SetDisabled(false, false);
        ok_.SetHidden(true);
        ok_.SetDisabled(true, false);
    } else if (message.buttons == MessageButtons::Confirm) {
        ok_.SetHidden(false);
        ok_.SetDisabled(false, false);
        yes_.SetHidden(true);
        yes_.SetDisabled(true, false);
        no_.SetHidden(true);
        no_.SetDisabled(true, false);
    }
    closeEnabled_ = message.closeButton;
    // A close button that is not drawn takes no touch either.
    close_.SetDisabled(!closeEnabled_, false);
    // Messages that follow one another keep the loaded artwork, since shown_ falls back to false
    // only when the queue is empty.
    if (!shown_) {
        LoadResources();
        shown_ = true;
    }
}

void UIDialogManager::Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) {
    if (!ShowsCurrentLayer()) {
        return;
    }
    const QueuedMessage& message = Queue().GetFirst();
    PlaceDialog(scale);
    const Vec2 at{origin.x + dialogPosition_.x, origin.y + dialogPosition_.y};
    background_.Render(canvas, at, scale, alpha);
    if (message.buttons == MessageButtons::YesOrNo) {
        yes_.Render(canvas, at, scale, alpha);
        no_.Render(canvas, at, scale, alpha);
    } else if (message.buttons == MessageButtons::Confirm) {
        ok_.Render(canvas, at, scale, alpha);
    }
    if (closeEnabled_) {
        close_.Render(canvas, at, scale, alpha);
    }
    // Set at every draw, because the front message may have changed since the last one.
    text_.SetText(message.text);
    text_.Render(canvas, at, scale, alpha);
}

bool UIDialogManager::HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                                         Vec2 scale) {
    if (!ShowsCurrentLayer()) {
        return false;
    }
    // The place as the last draw left it; placed afresh when no draw has run at this scale.
    PlaceDialog(scale);
    const Vec2 at{origin.x + dialogPosition_.x, origin.y + dialogPosition_.y};
    // The result is true even for a point outside the dialog, and whether or not a button was hit,
    // so the caller sees the event as consumed.
    if (Queue().GetFirst().capturesInput) {
        buttons_.HandlePointerEvent(event, at, hitWidget, scale);
        return true;
    }
    const Vec2 size = GetDialogSize(scale);
    if (!RectContainsPoint({at.x, at.y, size.x, size.y}, {event.x, event.y})) {
        return false;
    }
    buttons_.HandlePointerEvent(event, at, hitWidget, scale);
    return true;
}

bool UIDialogManager::HandleCancel() {
    if (!ShowsCurrentLayer()) {
        return false;
    }
    // The click comes back through OnButtonEvent, which ignores it when the message has no close
    // button. The cancel still counts as consumed then.
    buttons_.ActivateButton(&close_, true);
    return true;
}

void UIDialogManager::OnButtonEvent(int32_t kind, UIButton* button) {
    // A finger sliding off a pressed button also reports a release; only a click answers.
    MessageQueue& queue = Queue();
    if (kind != ButtonEventKind::kClicked || !shown_ || queue.GetCount() == 0) {
        return;
    }
    // A copy, so its fields stay readable whatever the queue calls below do to the front entry.
    const QueuedMessage message = queue.GetFirst();
    if (button == &ok_ || button == &yes_) {
        queue.AddReply(message.type, true);
        queue.RemoveFirst();
    } else if (button == &no_) {
        queue.AddReply(message.type, false);
        queue.RemoveFirst();
    } else if (button == &close_ && closeEnabled_) {
        // Closing a question counts as "No", so whoever asked still gets an answer. Closing a
        // notice files no reply at all, unlike "Ok", which files true.
        if (message.buttons == MessageButtons::YesOrNo) {
            queue.AddReply(message.type, false);
        }
        queue.RemoveFirst();
    }
}

} // namespace GAME
