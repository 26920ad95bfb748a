// The server browser of the local network: broadcasts the server query every five seconds while
// the connection manager's local-network browsing is on, and keeps the list in line with the
// hosts that answered. Rows carry the host's address as their value. Built by the menu manager
// as menu 4. Main thread only.
#pragma once

#include "Main/Menus/ServerBrowserMenu.h"

namespace GAME {

class MenuLabel;

class ServerBrowserLAN : public ServerBrowserMenu {
public:
    static constexpr int32_t kRefreshIntervalMs = 5000;

    ServerBrowserLAN(MenuComponent* parent, MenuManager* owner);
    ~ServerBrowserLAN() override;

    void Update() override;
    void Refresh() override;
    void Connect(const ServerEntry& entry) override;
    void SetRowServer(int32_t row, const ServerEntry& entry) override;
    const ServerEntry* GetRowServer(int32_t row) override;

    bool HasRefreshed() const { return hasRefreshed_; }
    /// The notice over the list while the search cannot leave this machine, else null.
    MenuLabel* GetSearchNotice() const { return searchNotice_; }
    int32_t GetRefreshInterval() const { return refreshInterval_; }

private:
    /// Adds new servers, refreshes known rows, removes rows of servers that went.
    void SyncList();
    /// Shows the notice that nothing nearby can be searched for, or takes it away.
    void ShowSearchNotice(bool shown);

    GameTimer timer_;
    int32_t refreshInterval_ = kRefreshIntervalMs;
    bool hasRefreshed_ = false;
    MenuLabel* title_ = nullptr;
    MenuLabel* searchNotice_ = nullptr;
};

} // namespace GAME
