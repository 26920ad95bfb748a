// The tutorial pop-up: when the rules unlock a tutorial page it rises from below the screen with
// the newest page, closes itself after the page's display time and lets the player leaf back
// through the earlier pages. The HUD owns it, loads it from
// "Records/InGameUI/TutorialWindow/TutorialWindow.dbr", and opens and closes it from its help
// toggle. A check box stops it from appearing by itself; the pages and that flag live with the
// player in the rules. Main thread only; the unlock event arrives synchronously.
#pragma once

#include "Engine/Core/GameEvents.h"
#include "Main/Hud/TutorialPages.h"
#include "Main/Widgets/UIBitmap.h"
#include "Main/Widgets/UIButton.h"
#include "Main/Widgets/UIButtonCtrl.h"
#include "Main/Widgets/UIScrollableWindow.h"
#include "Main/Widgets/UIText.h"
#include "Main/Widgets/UIWidgetWindow.h"

#include <cstdint>
#include <string>

namespace GAME {

class UITutorialWindow : public UIWidgetWindow, public UIButtonListener {
public:
    static constexpr int32_t kDefaultSlideMs = 400;
    static constexpr float kDefaultMinCenterHeight = 100.0f;
    static constexpr float kDefaultMaxCenterHeight = 400.0f;

    UITutorialWindow();
    ~UITutorialWindow() override;

    void LoadFromRecord(const std::string& recordName) override;
    void Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) override;
    void LoadResources() override;
    void ReleaseResources() override;
    /// Consumed inside the drawn window while open; a press there stops the automatic closing.
    bool HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                            Vec2 scale) override;
    void Update(uint32_t elapsedMs) override;
    /// Keys are not the pop-up's.
    bool HandleButtonEvent(const InputDevice::ButtonEvent& /*event*/) override { return false; }
    /// Closes an open pop-up through its Close button; never consumes the cancel.
    bool HandleCancel() override;
    /// Opening slides the window up with the current page; closing slides it down and closes it
    /// when the slide ends.
    void SetOpen(bool open) override;
    void OnButtonEvent(int32_t kind, UIButton* button) override;

    void OnTutorialUnlock(const GameEvent_TutorialUnlock& event);

    /// Lays out the unlocked page at the index; nothing more for an index past the list.
    void ShowPage(int32_t index);
    /// Stops the automatic closing (the HUD does so when the player opens the pop-up).
    void StopAutoClose() { autoCloseMs_ = -1; }
    /// Closes the pop-up at the next update, without sliding.
    void CloseAtOnce() {
        if (IsOpen()) {
            SetOpen(false);
            slideLeftMs_ = 0;
        }
    }

    int32_t GetCurrentPage() const { return currentPage_; }
    int32_t GetAutoCloseMs() const { return autoCloseMs_; }
    bool IsSliding() const { return sliding_; }
    bool IsOpening() const { return opening_; }
    int32_t GetCenterHeight() const { return centerHeight_; }
    const TutorialPages& GetPages() const { return pages_; }
    UIScrollableWindow& GetScrollArea() { return scrollArea_; }
    UIButtonStatic& GetCloseButton() { return close_; }
    UIButtonStatic& GetNextButton() { return next_; }
    UIButtonStatic& GetPreviousButton() { return previous_; }
    UIButtonStatic& GetAutoPopButton() { return autoPop_; }
    UIButtonCtrlMomentary& GetButtonGroup() { return buttons_; }
    const UITextString& GetIndexText() const { return indexText_; }
    /// The rectangle the window was last drawn in, in screen pixels.
    const Rect& GetHitRect() const { return hitRect_; }

private:
    /// Places the pictures, the scroll area and the auto-pop widgets around the centre height.
    void Layout();
    /// Builds the page at the current index into the scroll area, starts its display time and
    /// fits the window's height to it; nothing for an index past the list.
    void BuildCurrentPage();
    /// Where the window is drawn and takes its touches: the owner's origin plus the window's
    /// position in whole units.
    Vec2 DrawOrigin(Vec2 origin) const;

    UIButtonCtrlMomentary buttons_;
    UIButtonStatic close_;
    UIButtonStatic next_;
    UIButtonStatic previous_;
    UIButtonStatic autoPop_;
    UITextStaticString autoPopText_;
    UITextStaticString title_;
    UITextString indexText_;
    UIBitmap top_;
    UIBitmap center_;
    UIBitmap bottom_;
    UIBitmapSingle autoPopCheck_;
    UIScrollableWindow scrollArea_;
    TutorialPages pages_;
    int32_t currentPage_ = 0;
    int32_t centerHeight_ = 0;
    float minCenterHeight_ = kDefaultMinCenterHeight;
    float maxCenterHeight_ = kDefaultMaxCenterHeight;
    int32_t autoCloseMs_ = -1;
    float pageWidth_ = 0.0f;
    int32_t slideMs_ = kDefaultSlideMs;
    Vec2 offScreen_{0.0f, 0.0f};
    /// Where the record places the window, the end of the rise.
    Vec2 layoutPosition_{0.0f, 0.0f};
    int32_t slideLeftMs_ = 0;
    bool opening_ = false;
    bool sliding_ = false;
    bool firstCall_ = true;
    Rect hitRect_{};
    uint32_t popupSound_ = 0;
    TutorialUnlockHandler<UITutorialWindow> unlockHandler_;
};

} // namespace GAME
