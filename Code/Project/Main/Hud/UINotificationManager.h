// The notification bubble: one queued notice at a time (a quest update, a message from the host,
// a refused party action) fades in, stays about ten seconds and fades out before the next is
// taken. A small pointer under the bubble points at the HUD button of the notice's kind, and
// touching the bubble dismisses it and opens that window. Owned by the player HUD, which loads it
// from "Records/InGameUI/NotificationManager.dbr", sets the pointer targets, opens it once and
// then updates, draws and feeds it every frame. Main thread only.
#pragma once

#include "Main/Widgets/UIText.h"
#include "Main/Widgets/UIWidgetWindow.h"

#include <array>
#include <string>
#include <vector>

namespace GAME {

class UIPlayerHud;

/// What a notification of each kind opens when touched; 6 and above are plain messages.
namespace NotificationKind {
inline constexpr int32_t kCharacterWindow = 0;
inline constexpr int32_t kQuestWindow = 1;
inline constexpr int32_t kDetailMap = 2;
inline constexpr int32_t kPartyWindow = 3;
inline constexpr int32_t kNone = 4;
inline constexpr int32_t kSkillsWindow = 5;
inline constexpr int32_t kFirstMessage = 6;
} // namespace NotificationKind

class UINotificationManager : public UIWidgetWindow {
public:
    static constexpr const char* kRecord = "Records/InGameUI/NotificationManager.dbr";
    static constexpr const char* kTextRecord = "Records/InGameUI/NotificationText.dbr";
    static constexpr const char* kPointerTexture = "InGameUI/NotificationPointer.tex";
    static constexpr const char* kTopTexture = "InGameUI/NotificationTop01.tex";
    static constexpr const char* kBottomTexture = "InGameUI/NotificationBottom01.tex";
    static constexpr const char* kMiddleTexture = "InGameUI/NotificationMiddle01.tex";
    static constexpr int32_t kFadeInMs = 250;
    static constexpr int32_t kHoldUntilMs = 10000;
    static constexpr int32_t kGoneAfterMs = 11000;
    static constexpr int32_t kWrapWidth = 250;
    static constexpr float kLineHeight = 20.0f;

    UINotificationManager() = default;
    ~UINotificationManager() override = default;

    void LoadFromRecord(const std::string& recordName) override;
    void Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) override;
    /// A press on the bubble dismisses it and opens the window of its kind.
    bool HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                            Vec2 scale) override;
    void Update(uint32_t elapsedMs) override;
    void SetOpen(bool open) override;

    /// The point the pointer aims at for a kind 0 to 5 (only its x is used).
    void SetPointerTarget(int32_t kind, float x, float y);
    void SetPlayerHud(UIPlayerHud* hud) { hud_ = hud; }

    bool IsShowing() const { return showing_; }
    float GetAlpha() const { return alpha_; }
    int32_t GetTimeShown() const { return timeShown_; }
    int32_t GetKind() const { return kind_; }
    const std::vector<std::wstring>& GetTexts() const { return texts_; }
    const std::vector<std::wstring>& GetDisplayLines() const { return lines_; }
    const Rect& GetMiddleRect() const { return middleRect_; }
    const Rect& GetTopRect() const { return topRect_; }
    const Rect& GetBottomRect() const { return bottomRect_; }
    /// Where the pointer was last drawn, or an empty rectangle when it was not.
    const Rect& GetPointerRect() const { return pointerRect_; }

private:
    /// The notice's texts with every brace removed.
    std::vector<std::wstring> CleanTexts() const;
    void OpenWindowOfKind(int32_t kind);

    std::vector<std::wstring> lines_;
    UIBitmap pointer_;
    UIBitmap top_;
    UIBitmap bottom_;
    UIBitmap middle_;
    Rect middleRect_{};
    Rect topRect_{};
    Rect bottomRect_{};
    Rect pointerRect_{};
    UITextString text_;
    std::array<Vec2, 6> targets_{};
    float alpha_ = 0.0f;
    bool showing_ = false;
    int32_t timeShown_ = 0;
    bool everOpened_ = false;
    std::vector<std::wstring> texts_;
    int32_t kind_ = 0;
    UIPlayerHud* hud_ = nullptr;
};

} // namespace GAME
