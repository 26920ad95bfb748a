/*
 * Keeps a live list of games on the local network, with Update doing nearly all the work. Each
 * pass updates the connection manager, sends a query when the interval has run out, and then calls
 * SyncList to bring the rows in line with the browser's entries. Rows are matched to servers by
 * the ServerId stored as their value, never by position, since sorting moves them. Browsing is
 * switched on in the constructor and off in the destructor.
 */
#include "Main/Menus/ServerBrowserLAN.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Network/ClientConnectionManager.h"
#include "Engine/Network/NetworkServerBrowser.h"
#include "Main/Menus/MenuButton.h"
#include "Main/Menus/MenuList.h"
#include "Main/Menus/MenuManager.h"

#include <algorithm>

namespace GAME {

ServerBrowserLAN::ServerBrowserLAN(MenuComponent* parent, MenuManager* owner) : ServerBrowserMenu(parent, owner) {
    title_ = AddTopTitle("tagNamePlate05");
    if (connectionManager_ != nullptr) {
        connectionManager_->SetHosting();
        // The search answers only while browsing is on, and nothing else turns it on.
        connectionManager_->StartServerBrowsing();
    }
    timer_.Reset();
    refreshInterval_ = kRefreshIntervalMs;
    serverList_->ClearRows();
}

// Runs before the base destructor, so browsing stops before the game is switched back to single
// player.
ServerBrowserLAN::~ServerBrowserLAN() {
    if (connectionManager_ != nullptr) {
        connectionManager_->StopServerBrowsing();
    }
}

void ServerBrowserLAN::Update() {
    ServerBrowserMenu::Update();
    timer_.Update(false);
    if (connectionManager_ != nullptr) {
        connectionManager_->Update(timer_.GetDelta());
    }
    // The first refresh waits until browsing is reported as on, which may be some passes after the
    // constructor asked for it. hasRefreshed_ lets it happen once.
    if (connectionManager_ != nullptr && connectionManager_->IsLanBrowsing() && !hasRefreshed_) {
        Refresh();
        // Restarting the timer here gives the first query a full interval before the next one
        // follows.
        timer_.Reset();
        hasRefreshed_ = true;
    }
    // These repeats only send a query and leave the rows alone, so the list does not blink every
    // five seconds.
    if (timer_.GetElapsed() > refreshInterval_) {
        if (ClientConnectionManager* client = CurrentClient(); client != nullptr) {
            client->SendServerQuery();
        }
        timer_.Reset();
    }
    SyncList();
    const ClientConnectionManager* client = CurrentClient();
    ShowSearchNotice(client != nullptr && client->IsNearbySearchUnsent());
}

// Called on each Update, so it returns at once when nothing changed. The pointer itself is the
// state: non-null means the notice is up.
void ServerBrowserLAN::ShowSearchNotice(bool shown) {
    if (shown == (searchNotice_ != nullptr)) {
        return;
    }
    if (!shown) {
        detailsWindow_->DestroyChild(searchNotice_);
        searchNotice_ = nullptr;
        return;
    }
    searchNotice_ = AddListNotice("tagMultiplayerNoSearch");
}

// Edits the rows in place instead of rebuilding them, which keeps the player's selection and the
// shown details through constant updates.
void ServerBrowserLAN::SyncList() {
    ClientConnectionManager* client = CurrentClient();
    if (client == nullptr) {
        return;
    }
    NetworkServerBrowser& browser = client->GetServerBrowser();
    const int32_t selected = serverList_->GetSelection();
    const bool hadSelection = selected >= 0 && selected < serverList_->GetRowCount();
    // The selection is remembered by id because adding, removing and sorting below can all change
    // its row number.
    const auto selectedId = hadSelection ? static_cast<uint32_t>(serverList_->GetRowValue(selected)) : 0u;
    for (const std::unique_ptr<ServerEntry>& entry : browser.GetServers()) {
        if (entry->EntryState != ServerEntryState::kLan) {
            continue;
        }
        int32_t row = -1;
        for (int32_t i = 0; i < serverList_->GetRowCount(); ++i) {
            if (static_cast<uint32_t>(serverList_->GetRowValue(i)) == entry->ServerId) {
                row = i;
                break;
            }
        }
        if (row >= 0) {
            FillRow(row, *entry);
        } else {
            AddServer(*entry);
        }
    }
    // Goes from the last row to the first: removing row 2 moves row 3 into its place, and that row
    // has already been checked.
    for (int32_t i = serverList_->GetRowCount() - 1; i >= 0; --i) {
        if (!browser.IsServerListed(static_cast<uint32_t>(serverList_->GetRowValue(i)))) {
            serverList_->RemoveRow(i);
        }
    }
    serverList_->Sort();
    // If the selected server sat in row 1 and sorting put it in row 3, selection and selectedRow_
    // both become 3, so the base sees no new choice. If the server went, no row matches and
    // nothing is restored here.
    if (hadSelection) {
        for (int32_t i = 0; i < serverList_->GetRowCount(); ++i) {
            if (static_cast<uint32_t>(serverList_->GetRowValue(i)) == selectedId) {
                serverList_->SetSelection(i);
                // The row moved, not the choice: the details stay as they are.
                if (selectedRow_ == selected) {
                    selectedRow_ = i;
                }
                break;
            }
        }
    }
}

void ServerBrowserLAN::Refresh() {
    serverList_->ClearRows();
    if (ClientConnectionManager* client = CurrentClient(); client != nullptr) {
        NetworkServerBrowser& browser = client->GetServerBrowser();
        browser.SetMode(ServerBrowserMode::kLan);
        browser.Reset();
        // Six intervals of 5000 ms make 30000 ms, so a server is not timed out over one or two
        // missed answers.
        browser.SetTimeout(6 * refreshInterval_);
        client->SendServerQuery();
    }
}

void ServerBrowserLAN::Connect(const ServerEntry& entry) {
    if (ClientConnectionManager* client = CurrentClient(); client != nullptr) {
        client->ConnectToLANServer(entry.ServerId, entry.Port, 0);
    }
}

void ServerBrowserLAN::SetRowServer(int32_t row, const ServerEntry& entry) {
    serverList_->SetRowValue(row, static_cast<int32_t>(entry.ServerId));
}

const ServerEntry* ServerBrowserLAN::GetRowServer(int32_t row) {
    ClientConnectionManager* client = CurrentClient();
    if (client == nullptr || row < 0 || row >= serverList_->GetRowCount()) {
        return nullptr;
    }
    // Null when the browser no longer knows the id, which the join path reports as a missing game.
    return client->GetServerBrowser().FindServer(static_cast<uint32_t>(serverList_->GetRowValue(row)));
}

} // namespace GAME
