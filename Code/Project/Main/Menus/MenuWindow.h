// The container of the front-end toolkit. A MenuWindow draws a background and a border frame,
// owns the widgets of one screen or panel, hears their notifications through the five listener
// interfaces and shows one modal dialog at a time above its other children. A DialogWindow is the
// full-screen window from which every screen and dialog box derives; the menu manager's root is a
// MenuWindow too. Main thread only.
#pragma once

#include "Engine/Sound/SoundDescriptor.h"
#include "Main/Menus/MenuComponent.h"
#include "Main/Menus/MenuListeners.h"
#include "Main/Widgets/TextureRef.h"
#include "Main/Widgets/UIFrames.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace GAME {

class DialogWindow;
class MenuLabel;
class MenuManager;

class MenuWindow : public MenuComponent,
                   public MenuTextBoxListener,
                   public MenuButtonListener,
                   public MenuListListener,
                   public MenuDropBoxListener,
                   public MenuSliderListener {
public:
    static constexpr const char* kRolloverSound = "/sounds/ui/rollover.ogg";
    static constexpr const char* kClickSound = "/sounds/ui/mouseclick.ogg";

    MenuWindow(MenuComponent* parent, MenuManager* owner);
    ~MenuWindow() override;

    MenuWindow* GetWindow() override { return this; }
    /// Children first; otherwise true exactly when the pointer lies inside the window.
    bool HandlePointerEvent(const InputDevice::PointerEvent& event, const ScreenScale& scale) override;
    /// Updates the direct children, first to last.
    void Update() override;
    /// Background, border and separators, children, then the dialog bookkeeping.
    void Render(GraphicsCanvas& canvas, const ScreenScale& scale) override;

    // The notifications of the window's widgets; nothing in a plain window.
    void OnButtonClicked(MenuButton* button) override {}
    void OnTextChanged(MenuTextBox* textBox) override {}
    void OnListEvent(MenuList* list) override {}
    void OnSliderChanged(MenuSlider* slider) override {}
    void OnDropBoxChanged(MenuDropBox* dropBox) override {}

    /// Removes the child (its parent link stays cleared) and appends it again.
    virtual void MoveChildToEnd(MenuComponent* child);
    virtual GraphicsFont* GetFont() { return font_; }
    /// Fills the window inside its border inset with the background colour when that is not clear.
    virtual void RenderBackground(GraphicsCanvas& canvas, const ScreenScale& scale);

    /// A message box with the tag's text opens after the next render; a second call replaces it.
    void SetPendingMessage(const std::string& tag) { pendingMessage_ = tag; }
    bool HasPendingMessage() const { return pendingMessage_.has_value(); }
    /// The dialog replaces the current one after the next render.
    void QueueDialog(std::unique_ptr<DialogWindow> dialog);
    /// Shows the dialog at once (call only while no dialog is current).
    void ShowDialog(std::unique_ptr<DialogWindow> dialog);
    DialogWindow* GetCurrentDialog() const { return currentDialog_; }
    /// Replaces the border frame; none for an empty name.
    void SetBorder(const std::string& pattern);
    bool HasBorder() const { return border_ != nullptr; }
    void SetBackgroundColor(const MenuColor& colour) { backgroundColor_ = colour; }
    const MenuColor& GetBackgroundColor() const { return backgroundColor_; }
    void SetBorderGap(int32_t gap) { borderGap_ = gap; }
    void AddSeparator(float y) { separators_.push_back(y); }
    /// A title plate centred on the window's middle, 28 units above its bottom edge; the window
    /// owns it.
    MenuLabel* AddTitle(const std::string& tag, const ScreenScale& scale);
    /// Shows a pending message, drops a finished dialog and shows a queued one.
    void ProcessDialogs();
    void SetTexture(TextureRef texture) { texture_ = std::move(texture); }
    GraphicsTexture* GetTexture() const { return texture_.Get(); }
    MenuManager* GetOwner() const { return owner_; }
    const SoundDescriptor& GetRolloverSound() const { return rolloverSound_; }
    const SoundDescriptor& GetClickSound() const { return clickSound_; }

protected:
    int32_t borderInset_ = 1;
    std::optional<std::string> pendingMessage_;
    std::unique_ptr<DialogWindow> queuedDialog_;
    DialogWindow* currentDialog_ = nullptr;
    std::unique_ptr<MenuBorderFrame> border_;
    TextureRef texture_;
    MenuColor backgroundColor_{0.0f, 0.0f, 0.0f, 0.5f};
    MenuManager* owner_;
    std::vector<float> separators_;
    SoundDescriptor rolloverSound_;
    SoundDescriptor clickSound_;
    int32_t borderGap_ = -1;
};

/// The full-screen window of every screen and dialog box; modal dialogs end themselves by
/// answering true to IsFinished.
class DialogWindow : public MenuWindow {
public:
    DialogWindow(MenuComponent* parent, MenuManager* owner);
    virtual bool IsFinished() { return false; }
};

} // namespace GAME
