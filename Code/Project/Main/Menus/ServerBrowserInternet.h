// The server browser of the internet: asks the matchmaking service for games with a filter
// built from the play mode, the player-versus-player flag and the host-name text, shows the
// query's progress, and filters the answers by text, full games, locked games and, in custom-map
// mode, installed maps. A listed game is joined at the address the service saw it announce from.
// Built by the menu manager as menu 5. Main thread only.
#pragma once

#include "Main/Menus/MenuManager.h"
#include "Main/Menus/ServerBrowserMenu.h"

#include <memory>
#include <string>
#include <vector>

namespace GAME {

class MenuCheckButton;
class MenuTextBox;
class ProgressDialogWindow;

class ServerBrowserInternet : public ServerBrowserMenu {
public:
    static constexpr int32_t kClosingDelayMs = 100;

    ServerBrowserInternet(MenuComponent* parent, MenuManager* owner);
    ~ServerBrowserInternet() override;

    void Update() override;
    void Refresh() override;
    bool IsFilteredOut(const ServerEntry& entry) override;
    void OnButtonClicked(MenuButton* button) override;
    void OnTextChanged(MenuTextBox* textBox) override;
    void Connect(const ServerEntry& entry) override;
    void SetRowServer(int32_t row, const ServerEntry& entry) override;
    const ServerEntry* GetRowServer(int32_t row) override;

    /// The service's filter for the current mode, flag and host-name text.
    std::wstring BuildFilter() const;
    /// Clears the list and adds every internet entry the filters allow.
    void Populate();

    MenuTextBox* GetFilterBox() const { return filterBox_; }
    MenuCheckButton* GetHideFull() const { return hideFull_; }
    MenuCheckButton* GetHideLocked() const { return hideLocked_; }
    MenuCheckButton* GetOnlyInstalledMaps() const { return onlyInstalledMaps_; }
    MenuLabel* GetNotice() const { return notice_; }
    bool IsQueryRunning() const { return queryRunning_; }

private:
    bool queryRunning_ = false;
    ProgressDialogWindow* progress_ = nullptr;
    bool progressRunning_ = true;
    bool closingProgress_ = false;
    SystemTimer closingTimer_;
    std::vector<CustomMapEntry> installedMaps_;
    MenuTextBox* filterBox_ = nullptr;
    MenuCheckButton* hideFull_ = nullptr;
    MenuCheckButton* hideLocked_ = nullptr;
    MenuCheckButton* onlyInstalledMaps_ = nullptr;
    MenuLabel* notice_ = nullptr;
    bool noticeShown_ = false;
    MenuLabel* title_ = nullptr;
    MenuLabel* logo_ = nullptr;
};

} // namespace GAME
