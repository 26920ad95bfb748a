// The common base of the statistics pages of the character window: which character is shown, the
// page's rectangle, the accumulator through which resistances are summed and how often it is
// refilled, and the plumbing that turns a pointer resting on a number into a rollover text in the
// HUD's rollover manager.
//
// Owned by the character pane; the character is held by id. The last pointer position and the
// play-time cache are shared by every statistics page. Main thread only.
#pragma once

#include "Main/Widgets/UIButtonCtrl.h"
#include "Main/Widgets/UIWidget.h"

#include <cstdint>
#include <memory>

namespace GAME {

class CombatDisplayAccumulator;
class InGameUI;
class LoadTable;
class Player;
class UIRolloverDescription;

/// The play time as last worked out, shared by the statistics pages.
struct PlayTimeCache {
    int32_t counterMs = 0;
    int32_t days = 0;
    int32_t hours = 0;
    int32_t minutes = 0;
};

class UICharStatsTab : public UIWidget, public UIButtonListener {
public:
    static constexpr int32_t kRefreshMs = 500;
    static constexpr int32_t kPlayTimeRefreshMs = 10000;
    /// The scale the page resolves attributes with: 0 leaves them whole (any other scale is a
    /// percentage of them).
    static constexpr float kUnscaled = 0.0f;

    UICharStatsTab();
    ~UICharStatsTab() override;

    void GetRolloverText(RolloverContent& content) override;
    Rect GetRect() const override { return tabRect_; }

    virtual void SetCharacterId(uint32_t characterId) { characterId_ = characterId; }
    virtual void SetInGameUI(InGameUI* inGameUI) { inGameUI_ = inGameUI; }

    /// Reads "vecX", "vecY", "extX", "extY".
    void LoadTabRect(const LoadTable& table);
    uint32_t GetCharacterId() const { return characterId_; }
    UIRolloverDescription* GetCurrentRollover() const { return currentRollover_; }
    bool IsRolloverChanged() const { return rolloverChanged_; }
    bool AreValuesDirty() const { return valuesDirty_; }
    CombatDisplayAccumulator& GetAccumulator() { return *accumulator_; }
    int32_t GetRefreshTimer() const { return refreshTimerMs_; }
    /// The page's screen rectangle for pointer tests.
    Rect HitRect(Vec2 origin, Vec2 scale) const;

    static Vec2 GetLastPointerPosition() { return lastPointer_; }
    static void SetLastPointerPosition(Vec2 position) { lastPointer_ = position; }
    static PlayTimeCache& GetPlayTimeCache() { return playTime_; }

protected:
    Player* FindPlayer() const;
    /// Refills the accumulator when its timer passed the refresh interval or values are dirty;
    /// true when it did.
    bool RefillCheck(Player& player, bool resolve);
    /// Tells the rollover manager what is under the pointer and remembers the rollover.
    void ReportRollover(UIRolloverDescription* chosen, UIWidget* hit);

    uint32_t characterId_ = 0;
    InGameUI* inGameUI_ = nullptr;
    Rect tabRect_{0.0f, 0.0f, 0.0f, 0.0f};
    std::unique_ptr<CombatDisplayAccumulator> accumulator_;
    int32_t refreshTimerMs_ = 0;
    UIRolloverDescription* currentRollover_ = nullptr;
    UIRolloverDescription* previousRollover_ = nullptr;
    bool rolloverChanged_ = false;
    bool valuesDirty_ = false;

private:
    static Vec2 lastPointer_;
    static PlayTimeCache playTime_;
};

} // namespace GAME
