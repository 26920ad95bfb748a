// The help book: a modal window, opened from the pause menu's Tutorial button, that leafs
// through every unlocked tutorial page; OK or the back key return to the pause menu. The game is
// paused while it is open, and the page last read stays selected between openings. The HUD owns
// it and loads it from "Records/InGameUI/TutorialWindow/Options/TutorialWindow.dbr". Main thread
// only.
#pragma once

#include "Main/Hud/TutorialPages.h"
#include "Main/Widgets/UIBitmap.h"
#include "Main/Widgets/UIButton.h"
#include "Main/Widgets/UIButtonCtrl.h"
#include "Main/Widgets/UIScrollableWindow.h"
#include "Main/Widgets/UIText.h"
#include "Main/Widgets/UITextButtons.h"
#include "Main/Widgets/UIWidgetWindow.h"

#include <cstdint>
#include <string>

namespace GAME {

class UIPlayerHud;

class UIWindowTutorial : public UIWidgetWindow, public UIButtonListener {
public:
    UIWindowTutorial();
    ~UIWindowTutorial() override = default;

    void LoadFromRecord(const std::string& recordName) override;
    void LoadResources() override;
    /// Also takes the page's widgets out of the scroll area.
    void ReleaseResources() override;
    /// Zooms the window while it is open.
    bool HandlePinchGesture(const InputDevice::TwoFingerEvent& gesture) override;
    void Update(uint32_t elapsedMs) override;
    /// Closes the book and returns to the pause menu.
    bool HandleCancel() override;
    /// Pauses the game with the book; opening shows the page last read.
    void SetOpen(bool open) override;
    void Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float /*alpha*/) override {
        RenderWindow(canvas, origin, scale);
    }
    /// While open the book takes every pointer event.
    bool HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** /*hitWidget*/,
                            Vec2 scale) override {
        return HandleWindowPointer(event, origin, scale);
    }
    void OnButtonEvent(int32_t kind, UIButton* button) override;

    virtual void RenderWindow(GraphicsCanvas& canvas, Vec2 position, Vec2 scale);
    virtual bool HandleWindowPointer(const InputDevice::PointerEvent& event, Vec2 position, Vec2 scale);

    /// The HUD, the book's return target.
    void SetPlayerHud(UIPlayerHud* hud) { hud_ = hud; }
    /// Lays out the unlocked page at the index; nothing more for an index past the list.
    void ShowPage(int32_t index);

    int32_t GetCurrentPage() const { return currentPage_; }
    const TutorialPages& GetPages() const { return pages_; }
    const UITextString& GetIndexText() const { return indexText_; }
    UIButtonStaticText& GetOkButton() { return ok_; }
    UIButtonStatic& GetNextButton() { return next_; }
    UIButtonStatic& GetPreviousButton() { return previous_; }
    UIButtonStatic& GetAutoPopButton() { return autoPop_; }
    UIButtonCtrlMomentary& GetButtonGroup() { return buttons_; }
    UIScrollableWindow& GetScrollArea() { return scrollArea_; }
    const UIBitmapSingle& GetCenterPiece() const { return center_; }

private:
    /// Closes the book and opens the pause menu again.
    void ReturnToMenu();

    UIPlayerHud* hud_ = nullptr;
    UIBitmapSingle background_;
    UIBitmapSingle top_;
    UIBitmapSingle center_;
    UIBitmapSingle bottom_;
    UIButtonCtrlMomentary buttons_;
    UIButtonStaticText ok_;
    UIButtonStatic next_;
    UIButtonStatic previous_;
    UIButtonStatic autoPop_;
    UIBitmapSingle autoPopCheck_;
    UITextStaticString autoPopText_;
    UITextString indexText_;
    UIScrollableWindow scrollArea_;
    TutorialPages pages_;
    int32_t currentPage_ = 0;
    float pageWidth_ = 0.0f;
};

} // namespace GAME
