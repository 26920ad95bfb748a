// The end of the game after the final boss has died: the ending music at once, then after a
// delay the closing dialog, with the final boss's portals opened for the player to leave through. It
// finishes when the player has closed the dialog; without a game interface it never does. The
// final boss's death creates it. Owned by the GameActivityList; main thread only.
#pragma once

#include "Game/Rules/Activities/GameActivity.h"

#include <cstdint>
#include <memory>

namespace GAME {

class NpcDialogPak;
class Speakable;

class EndGameActivity : public GameActivity {
public:
    static constexpr const char* kDelayRecord =
        "Records/InGameUI/InGameUI/EndGameDialogWindow/EndGameInitialDelayTimer.dbr";
    static constexpr int32_t kDefaultDialogDelayMs = 4000;
    static constexpr const char* kEndingMusic = "Records/Sounds/Musicpak/RidoridEvent/RidoridEventEndingTheme.dbr";
    static constexpr const char* kClosingDialog = "Records/Dialog/Story/ZeusQ15_A.dbr";

    /// Reads the dialog delay.
    EndGameActivity();
    /// Drops the dialog pack and asks the interface to let go of the window that showed it.
    ~EndGameActivity() override;

    void Update(int32_t elapsedMs) override;
    void Render(GraphicsCanvas& /*canvas*/, const Vec2& /*scale*/) override {}
    bool IsFinished() const override { return finished_; }

    int32_t GetDialogDelay() const { return dialogDelayMs_; }
    bool IsMusicStarted() const { return musicStarted_; }
    bool IsDialogStarted() const { return dialogStarted_; }

private:
    void ReleaseDialog();

    int32_t elapsedMs_ = 0;
    int32_t dialogDelayMs_ = kDefaultDialogDelayMs;
    int32_t musicDelayMs_ = 0;
    bool musicStarted_ = false;
    bool dialogStarted_ = false;
    bool finished_ = false;
    bool firstUpdate_ = true;
    std::unique_ptr<NpcDialogPak> dialogPak_;
    /// The pack's line the window shows.
    Speakable* shown_ = nullptr;
};

} // namespace GAME
