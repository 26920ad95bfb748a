/*
 * Each Update polls the connection manager afresh and acts on the download's outcome in that same
 * call. The progress box is the one trace of the download kept here, so calls after its end ask
 * for the same switch or quit again.
 */
#include "Main/Menus/PatchMenu.h"

#include "Engine/Core/Engine.h"
#include "Engine/Network/ConnectionManager.h"
#include "Main/App/Game.h"
#include "Main/Menus/DialogWindows.h"
#include "Main/Menus/MenuManager.h"

namespace GAME {

PatchMenu::PatchMenu(MenuComponent* parent, MenuManager* owner, int32_t returnMenu)
    : DialogWindow(parent, owner), returnMenu_(returnMenu) {}

void PatchMenu::GoBack() {
    if (MenuManager* owner = GetOwner(); owner != nullptr) {
        owner->SetNextMenu(returnMenu_);
    }
}

void PatchMenu::Update() {
    DialogWindow::Update();
    ConnectionManager* connection = gEngine->GetConnectionManager();
    if (connection == nullptr) {
        GoBack();
        return;
    }
    const bool done = connection->IsPatchDownloadDone();
    if (progress_ == nullptr) {
        if (!done && connection->GetPatchReceivedSize() > 0) {
            progress_ = Make<ProgressDialogWindow>(GetOwner(), kProgressTag, &keepRunning_);
        }
    } else {
        const int32_t total = connection->GetPatchTotalSize();
        // With a total of 0 the box is given 0 of 1, so its range is never zero wide.
        progress_->SetTotal(total != 0 ? total : 1);
        progress_->SetCurrent(total != 0 ? connection->GetPatchReceivedSize() : 0);
        // The test of done matters when the box finishes in the very update the download ends:
        // nothing is cancelled then, and the branch below decides.
        if (progress_->IsFinished() && !done) {
            connection->CancelPatchDownload();
            GoBack();
            return;
        }
    }
    if (done) {
        if (connection->IsPatchDownloadOk() && !gEngine->GetPatchFilePath().empty()) {
            if (gGame != nullptr) {
                gGame->RequestQuit();
            }
            return;
        }
        // A download that ended well but left no file goes back without a word.
        if (!connection->IsPatchDownloadOk()) {
            Engine::Log(Engine::kLogError, "PatchMenu: Patch file download failed.");
        }
        GoBack();
    }
}

} // namespace GAME
