/*
 * Runs the closing sequence on one running clock: music, then the dialog together with the
 * unlocked portals, then a wait for the window to close. Flags make each step happen once. The
 * activity owns the dialog pack while the window shows a line from it, so ReleaseDialog parts the
 * two before the pack is freed, both at the normal end and in the destructor.
 */
#include "Game/Rules/Activities/EndGameActivity.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Sound/Jukebox.h"
#include "Engine/World/World.h"
#include "Game/Quests/DialogPak.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameUIInterface.h"
#include "Game/WorldObjects/FixedItemRodoviPortal.h"

#include <vector>

namespace GAME {

namespace {

/// Every entity of the loaded regions.
constexpr int kAllEntities = 2;

GameUIInterface* Interface() {
    return TheGameEngine().GetGameUIInterface();
}

} // namespace

EndGameActivity::EndGameActivity() {
    dialogDelayMs_ = ObjectManager::Instance().LoadTable(kDelayRecord).GetInt("time", kDefaultDialogDelayMs);
}

EndGameActivity::~EndGameActivity() {
    ReleaseDialog();
}

void EndGameActivity::ReleaseDialog() {
    // The window must not read the pack once it is gone; a window of someone else's stays.
    if (GameUIInterface* ui = Interface(); ui != nullptr && shown_ != nullptr && ui->IsDialogWindowFrom(shown_)) {
        ui->DetachDialogSource();
        ui->CloseDialogWindow(nullptr);
    }
    // Points into the pack, so it is cleared before the pack is destroyed.
    shown_ = nullptr;
    dialogPak_.reset();
}

void EndGameActivity::Update(int32_t elapsedMs) {
    firstUpdate_ = false;
    elapsedMs_ += elapsedMs;
    if (!musicStarted_ && elapsedMs_ > musicDelayMs_) {
        musicStarted_ = true;
        TheGameEngine().GetJukebox().PlayEventMusic(kEndingMusic, true);
    }
    // Strictly greater: with the default of 4000, a total of 4000 ms still waits and 4001 opens
    // the dialog.
    if (!dialogStarted_ && elapsedMs_ > dialogDelayMs_) {
        dialogPak_ = std::make_unique<NpcDialogPak>();
        dialogPak_->Load(kClosingDialog);
        if (GameUIInterface* ui = Interface()) {
            shown_ = dialogPak_->GetCurrentDialog();
            ui->OpenEndGameDialogWindow(shown_);
        }
        if (World* world = TheEngine().GetWorld()) {
            std::vector<Entity*> entities;
            world->CollectAllEntities(entities, kAllEntities);
            for (Entity* entity : entities) {
                // Done once, so only portals in regions loaded at this moment are unlocked. It
                // does not depend on the interface being there.
                if (entity->IsA<FixedItemRodoviPortal>()) {
                    static_cast<FixedItemRodoviPortal*>(entity)->SetLocked(false);
                }
            }
        }
        dialogStarted_ = true;
    }
    if (GameUIInterface* ui = Interface(); dialogStarted_ && ui != nullptr && !finished_) {
        // The closing is found by polling, as no callback reports it.
        if (!ui->IsDialogWindowShown()) {
            ReleaseDialog();
            finished_ = true;
        }
    }
}

} // namespace GAME
