// Windows of the menus: background, border and separators, the dialog on show, and the rule that
// a window swallows the pointer over it.
#include "Main/Menus/MenuWindow.h"

#include "Engine/Core/TheEngine.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Sound/SoundManager.h"
#include "Main/Menus/DialogWindows.h"
#include "Main/Menus/MenuButton.h"

#include <algorithm>

namespace GAME {

namespace {

// The manager is looked up anew at each call. Both callers test it for null and then go without
// the two sounds.
SoundManager* Sound() {
    return TheEngine().GetSoundManager();
}

} // namespace

MenuWindow::MenuWindow(MenuComponent* parent, MenuManager* owner) : MenuComponent(parent), owner_(owner) {
    if (SoundManager* sound = Sound(); sound != nullptr) {
        sound->LoadSound(kRolloverSound, rolloverSound_);
        sound->LoadSound(kClickSound, clickSound_);
    }
}

MenuWindow::~MenuWindow() {
    if (SoundManager* sound = Sound(); sound != nullptr) {
        // Only a descriptor with an id of zero or more is given back; a negative id counts as
        // nothing loaded.
        if (rolloverSound_.id >= 0) {
            sound->ReleaseSound(rolloverSound_);
        }
        if (clickSound_.id >= 0) {
            sound->ReleaseSound(clickSound_);
        }
    }
    border_.reset();
    // A queued dialog is not yet among the children, so destroying them would not reach it. It is
    // dropped here, before the list is emptied.
    queuedDialog_.reset();
    // The children (the current dialog among them) go with the component part.
    DestroyAllChildren();
    currentDialog_ = nullptr;
}

bool MenuWindow::HandlePointerEvent(const InputDevice::PointerEvent& event, const ScreenScale& scale) {
    const ScreenScale s = EffectiveScale(scale);
    if (MenuComponent::HandlePointerEvent(event, s)) {
        return true;
    }
    return MenuRectContains(rect_, event.x, event.y);
}

void MenuWindow::Update() {
    // The size is read again on each turn and no iterator is held, so a child appended during an
    // update is updated in the same pass.
    for (size_t i = 0; i < children_.size(); ++i) {
        children_[i]->Update();
    }
}

void MenuWindow::Render(GraphicsCanvas& canvas, const ScreenScale& scale) {
    const ScreenScale s = EffectiveScale(scale);
    RenderBackground(canvas, s);
    if (border_ != nullptr) {
        border_->Render(canvas, rect_, {s[0], s[1]}, static_cast<float>(borderGap_));
        if (GraphicsTexture* line = border_->GetTexture(MenuBorderFrame::kCB); line != nullptr) {
            const float tw = static_cast<float>(line->GetWidth());
            const float th = static_cast<float>(line->GetHeight());
            for (float offset : separators_) {
                // The line keeps 4 units clear of either side and takes the middle of its texture
                // unstretched. With a scale of 2, a window 816 pixels wide gives a line of 800
                // pixels and d = 400; from a texture 512 wide that takes columns 56 to 456.
                const float width = rect_.width - 8.0f * s[0];
                const float d = width / s[0];
                canvas.DrawTexture(
                    {rect_.x + 4.0f * s[0], rect_.y + offset - th * s[1] / 2.0f + s[1] / 2.0f, width, th * s[1]},
                    {(tw - d) / 2.0f, 0.5f, d, th}, line, {1.0f, 1.0f, 1.0f, 1.0f}, false);
            }
        }
    }
    MenuComponent::Render(canvas, s);
    // This comes after the children are drawn, since it may destroy one of them. A dialog opened
    // here is therefore first drawn in the next frame.
    ProcessDialogs();
}

void MenuWindow::RenderBackground(GraphicsCanvas& canvas, const ScreenScale& scale) {
    if (backgroundColor_[3] <= 0.0f) {
        return;
    }
    // The inset is in layout units and is taken off both sides. With an inset of 1 and a scale of
    // 2, a window of 100 by 50 at (10, 10) is filled from (12, 12) over 96 by 46.
    const float b = static_cast<float>(borderInset_);
    canvas.FillRect({rect_.x + b * scale[0], rect_.y + b * scale[1], rect_.width - 2.0f * b * scale[0],
                     rect_.height - 2.0f * b * scale[1]},
                    backgroundColor_);
}

void MenuWindow::MoveChildToEnd(MenuComponent* child) {
    // Ownership leaves the list and comes back at its end; when nothing was removed, the list
    // gains no empty entry.
    if (std::unique_ptr<MenuComponent> removed = RemoveChild(child); removed != nullptr) {
        children_.push_back(std::move(removed));
    }
}

void MenuWindow::QueueDialog(std::unique_ptr<DialogWindow> dialog) {
    // One dialog can wait at a time: a second call before the next render destroys the first, and
    // a null argument empties the queue.
    queuedDialog_ = std::move(dialog);
}

void MenuWindow::ShowDialog(std::unique_ptr<DialogWindow> dialog) {
    if (dialog == nullptr) {
        return;
    }
    // The plain pointer is taken before the move, which leaves the argument empty.
    currentDialog_ = dialog.get();
    AddChild(std::move(dialog));
    BringToFront(currentDialog_);
}

void MenuWindow::SetBorder(const std::string& pattern) {
    // The old frame goes first, so an empty pattern leaves the window without one. Separators then
    // vanish too, as their texture comes from the frame.
    border_.reset();
    if (!pattern.empty()) {
        border_ = std::make_unique<MenuBorderFrame>();
        border_->Load(GetGraphicsEngine(), pattern);
    }
}

MenuLabel* MenuWindow::AddTitle(const std::string& tag, const ScreenScale& scale) {
    auto title = std::make_unique<MenuLabel>(this, tag.c_str(), "Menu/TitlePanel01.tex", "Fonts/linlibertine_r.fnt",
                                             MenuColor{1.0f, 1.0f, 1.0f, 1.0f}, false, -1, 30.0f, 0.0f, 0.0f, -1);
    title->SetAlignment(MenuAlign::kCentre, MenuAlign::kCentre);
    title->SetCenteredPosition(scale, rect_.width / 2.0f, rect_.height - 28.0f * scale[1]);
    MenuLabel* plate = title.get();
    AddChild(std::move(title));
    return plate;
}

void MenuWindow::ProcessDialogs() {
    if (pendingMessage_.has_value()) {
        if (currentDialog_ != nullptr) {
            DestroyChildComponent(currentDialog_);
            currentDialog_ = nullptr;
        }
        // The tag is copied before the optional is cleared, because the message box is built from
        // its characters.
        const std::string tag = *pendingMessage_;
        pendingMessage_.reset();
        auto message = std::make_unique<MessageDialogWindow>(this, owner_, tag.c_str());
        currentDialog_ = message.get();
        AddChild(std::move(message));
        BringToFront(currentDialog_);
    }
    if (currentDialog_ != nullptr && currentDialog_->IsFinished()) {
        DestroyChildComponent(currentDialog_);
        currentDialog_ = nullptr;
    }
    // This step runs last, so when a message and a queued dialog wait together, the queued one
    // ends up on show.
    if (queuedDialog_ != nullptr) {
        if (currentDialog_ != nullptr) {
            DestroyChildComponent(currentDialog_);
        }
        currentDialog_ = queuedDialog_.get();
        AddChild(std::move(queuedDialog_));
    }
}

DialogWindow::DialogWindow(MenuComponent* parent, MenuManager* owner) : MenuWindow(parent, owner) {
    // Covering the whole screen makes the pointer test true everywhere on it, which keeps clicks
    // from passing a dialog. The clear background makes RenderBackground return at once.
    rect_ = {0.0f, 0.0f, ScreenWidth(), ScreenHeight()};
    backgroundColor_ = {0.0f, 0.0f, 0.0f, 0.0f};
}

} // namespace GAME
