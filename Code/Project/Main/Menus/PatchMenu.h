// The screen shown while a newer version of the game downloads: it follows the connection
// manager's patch download, shows its progress in a box with a Cancel button once bytes arrive,
// and sends the menus back to the screen it was opened from when there is no connection manager
// or the download fails, is cancelled or ends without a patch file, or asks the game to quit once
// a patch file has arrived. It draws nothing of its own
// and never finishes by itself; the menu manager's next switch ends it. Built by the menu manager
// for the patch id. Main thread only.
#pragma once

#include "Main/Menus/MenuWindow.h"

namespace GAME {

class ProgressDialogWindow;

class PatchMenu : public DialogWindow {
public:
    static constexpr const char* kProgressTag = "tagMenuUpdate02";

    PatchMenu(MenuComponent* parent, MenuManager* owner, int32_t returnMenu);

    void Update() override;

    int32_t GetReturnMenu() const { return returnMenu_; }
    /// Null until the download has delivered its first bytes.
    ProgressDialogWindow* GetProgressDialog() const { return progress_; }

private:
    void GoBack();

    int32_t returnMenu_;
    ProgressDialogWindow* progress_ = nullptr;
    bool keepRunning_ = true;
};

} // namespace GAME
