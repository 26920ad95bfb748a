/*
 * Runs a matchmaking query from this menu and turns its answers into list rows. Refresh starts the
 * query and queues a progress dialog, Update polls the browser until it stops being busy, and
 * Populate then rebuilds the rows from the entries the browser holds. Changes to the text box or
 * the check buttons go straight to Populate, so they narrow the held answers without asking the
 * service again. The dialog and this window share progressRunning_ through a pointer, and Update
 * takes a false value there as a request to cancel.
 */
#include "Main/Menus/ServerBrowserInternet.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Network/ClientConnectionManager.h"
#include "Engine/Network/GameInfo.h"
#include "Engine/Network/Matchmaking.h"
#include "Engine/Network/NetworkAddressResolver.h"
#include "Engine/Network/NetworkServerBrowser.h"
#include "Main/App/Game.h"
#include "Main/Menus/DialogWindows.h"
#include "Main/Menus/MenuButton.h"
#include "Main/Menus/MenuList.h"
#include "Main/Menus/MenuTextBox.h"
#include "Utility/Log.h"
#include "Utility/Unicode.h"

#include <algorithm>
#include <cwctype>

namespace GAME {

namespace {

// Lowers one character at a time by the C locale's rules, so the length never changes.
// IsFilteredOut passes both sides of its search through here, which is what makes the match ignore
// case.
std::wstring Lowered(const std::wstring& text) {
    std::wstring out = text;
    std::transform(out.begin(), out.end(), out.begin(),
                   [](wchar_t c) { return static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c))); });
    return out;
}

} // namespace

ServerBrowserInternet::ServerBrowserInternet(MenuComponent* parent, MenuManager* owner)
    : ServerBrowserMenu(parent, owner) {
    const float s = SmallerScale();
    title_ = AddTopTitle("tagNamePlate06");
    const Rect& titleRect = title_->GetRect();
    // The title's width is unscaled while its x is a screen position, so only the width and the
    // gap are multiplied by s. With a width of 400 and s of 0.5 the logo starts 200 + 5 = 205 to
    // the right of the title's x.
    logo_ = Make<MenuLabel>(nullptr, "Menu/MatchmakingLogo01.tex", kFont, kMenuWhite, false, -1, 16.0f,
                            titleRect.x + titleRect.width * s + 10.0f * s, titleRect.y, -1);

    // The filter row stands in the strip under the list, left of the Refresh button.
    const Rect& inner = detailsWindow_->GetRect();
    // Positions in this row are relative to the details window and already scaled. With s at 1 and
    // a window height of 568 the row sits at 534.
    const float rowY = inner.height - 34.0f * s;
    auto label = [&](const char* tag, float x) {
        MenuLabel* made =
            detailsWindow_->Make<MenuLabel>(tag, nullptr, kFont, kMenuWhite, false, -1, 18.0f, x, rowY + 10.0f * s, -1);
        made->SetAlignment(MenuAlign::kLeft, MenuAlign::kCentre);
        return made;
    };
    label("tagMultiplayer07", 12.0f * s);
    filterBox_ = detailsWindow_->Make<MenuTextBox>("Menu/BorderTextBox*01.tex", kFont,
                                                   Rect{110.0f * s, rowY, 160.0f, 22.0f}, false, 18.0f);
    filterBox_->AddListener(this);
    label("tagMultiplayer08", 290.0f * s);
    auto check = [&](const char* tag, float x) {
        MenuCheckButton* made = detailsWindow_->Make<MenuCheckButton>(tag, "Menu/ButtonGem*01.tex", kFont, kMenuWhite,
                                                                      0, true, 18.0f, x, rowY - 2.0f * s);
        made->AddListener(this);
        return made;
    };
    hideFull_ = check("tagMultiplayer10", 370.0f * s);
    hideLocked_ = check("tagMultiplayer11", 500.0f * s);
    // In main-world mode this button is never made and its pointer stays null, which is why the
    // filter tests the pointer before reading the check mark.
    if (!IsMainWorldMode()) {
        onlyInstalledMaps_ = check("tagMultiplayer09", 630.0f * s);
        // Read once for the life of the menu and used only by the list filter. FinishJoin fetches
        // its own list when a game is chosen.
        owner->GetCustomMaps(installedMaps_);
    }
    notice_ = AddListNotice("tagMenuError27");
    noticeShown_ = true;

    // The browser's manager now is the client one, started. Without a matchmaking service the
    // manager reports it and the menus go back to the play menu with the message.
    if (ClientConnectionManager* client = CurrentClient(); client != nullptr && !client->IsInternetReady()) {
        client->InitializeInternet();
    }
}

ServerBrowserInternet::~ServerBrowserInternet() = default;

// Joins two or three bracketed conditions with "and". In main-world mode with the flag off, a
// default map named start.map and the text bob, the result is (mapname = 'start.map') and
// (gametype = 'C') and (hostname like '%bob%'). With an empty text box the last condition is left
// out, since it would otherwise add a pattern that narrows nothing.
std::wstring ServerBrowserInternet::BuildFilter() const {
    std::wstring filter = L"(mapname";
    filter += IsMainWorldMode() ? L" = " : L" <> ";
    filter += L"'" + Utf8ToWide(Game::GetDefaultMapName()) + L"') and (";
    const bool pvp = TheEngine().GetGameInfo().GetPvp() != 0;
    filter += L"gametype = '";
    filter += pvp ? L"P" : L"C";
    filter += L"')";
    if (filterBox_ != nullptr && !filterBox_->GetText().empty()) {
        // The service takes the text as a pattern of its own query language: its quote and
        // wildcard characters are the player's letters, not operators.
        filter += L" and (hostname like '%" + Matchmaking::EscapePattern(filterBox_->GetText()) + L"%')";
    }
    return filter;
}

// Starts a new query with the filter as it stands now. Without a client manager the list is left
// empty and no dialog appears.
void ServerBrowserInternet::Refresh() {
    serverList_->ClearRows();
    ClientConnectionManager* client = CurrentClient();
    if (client == nullptr) {
        return;
    }
    NetworkServerBrowser& browser = client->GetServerBrowser();
    browser.SetMode(ServerBrowserMode::kInternet);
    browser.StartServiceQuery(BuildFilter());
    queryRunning_ = true;
    // Has to be true before the dialog receives its address, because Update cancels the query as
    // soon as it reads false.
    progressRunning_ = true;
    // A closing delay left over from an earlier query would otherwise run out and take down the
    // dialog queued below.
    closingProgress_ = false;
    auto dialog = std::make_unique<ProgressDialogWindow>(this, GetOwner(), "tagMenuError31", &progressRunning_);
    // The raw pointer is taken before the move, which leaves the unique_ptr empty. The window owns
    // the dialog from then on, and progress_ only watches it.
    progress_ = dialog.get();
    QueueDialog(std::move(dialog));
}

// Works only on entries the browser already holds, so it is cheap enough to run on each filter
// change. Called while a query is still running, it lists whatever has arrived so far.
void ServerBrowserInternet::Populate() {
    ClientConnectionManager* client = CurrentClient();
    if (client == nullptr) {
        return;
    }
    serverList_->ClearRows();
    const auto& servers = client->GetServerBrowser().GetServers();
    Log(LogLevel::Detail, "Populating the server list (%d entries)", static_cast<int32_t>(servers.size()));
    for (const std::unique_ptr<ServerEntry>& entry : servers) {
        // The browser's list can hold entries in other states, such as slots still waiting for an
        // answer, and those get no row.
        if (entry->EntryState == ServerEntryState::kInternet) {
            AddServer(*entry);
        }
    }
    // Sorted once after the loop, so the rows are not reordered for each added server.
    serverList_->Sort();
}

void ServerBrowserInternet::Update() {
    ServerBrowserMenu::Update();
    if (connectionManager_ != nullptr) {
        connectionManager_->Update(0);
    }
    // The progress dialog is the window's until it is dropped; it is only touched while shown.
    if (progress_ != nullptr && currentDialog_ != progress_ && queuedDialog_.get() != progress_) {
        progress_ = nullptr;
    }
    ClientConnectionManager* client = CurrentClient();
    if (queryRunning_ && client != nullptr) {
        NetworkServerBrowser& browser = client->GetServerBrowser();
        if (browser.IsBusy()) {
            if (progress_ != nullptr && progressRunning_ && browser.IsQuerying()) {
                const int32_t total = browser.GetTotalCount();
                const int32_t received = browser.GetReceivedCount();
                progress_->SetTotal(total);
                // Held at zero or above: a total of 50 with a count of 20 gives 30, and with a
                // count of 60 gives 0.
                progress_->SetCurrent(received < total ? total - received : 0);
            }
            // Cancelling leaves queryRunning_ set on purpose of the flow: the next Update that
            // finds the browser idle takes the other branch, lists what did arrive and closes the
            // query in the usual way.
            if (!progressRunning_) {
                browser.CancelQuery();
                browser.RemovePlaceholders();
                browser.ClearBusy();
            }
        } else {
            Populate();
            queryRunning_ = false;
            if (progress_ != nullptr) {
                // One of one draws a full bar whatever the last counts were, even when the query
                // returned nothing.
                progress_->SetTotal(1);
                progress_->SetCurrent(1);
            }
            // The dialog is not removed here. It stays until the timer passes kClosingDelayMs, so
            // the finished bar can be seen for at least 100 ms.
            closingProgress_ = true;
            closingTimer_.Reset();
        }
    }
    if (closingProgress_) {
        closingTimer_.Update(false);
        if (closingTimer_.GetElapsed() > kClosingDelayMs) {
            closingProgress_ = false;
            if (progress_ != nullptr && currentDialog_ == progress_) {
                DestroyChildComponent(currentDialog_);
                // Cleared together with the destruction, or the window would go on using a dialog
                // that no longer exists.
                currentDialog_ = nullptr;
            }
            progress_ = nullptr;
        }
    }
}

// Applies the base's map rule first, then the text, then the check buttons; the first one that
// objects hides the game. The text may match either the host name or the map text, so "tem" keeps
// a host called Bob on a map titled Temple. FinishJoin also asks this method in main-world mode,
// so these filters decide there whether a chosen game may be joined.
bool ServerBrowserInternet::IsFilteredOut(const ServerEntry& entry) {
    if (ServerBrowserMenu::IsFilteredOut(entry)) {
        return true;
    }
    if (filterBox_ != nullptr && !filterBox_->GetText().empty()) {
        const std::wstring text = Lowered(filterBox_->GetText());
        std::wstring name;
        entry.Info.GetServerName(name);
        if (Lowered(name).find(text) == std::wstring::npos &&
            Lowered(MapText(entry)).find(text) == std::wstring::npos) {
            return true;
        }
    }
    const GameInfo& info = entry.Info;
    // Full means equal counts: 6 of 6 is hidden, 5 of 6 stays.
    if (hideFull_ != nullptr && hideFull_->IsChecked() && info.GetNumPlayers() == info.GetMaxPlayers()) {
        return true;
    }
    if (hideLocked_ != nullptr && hideLocked_->IsChecked() && entry.HasPassword) {
        return true;
    }
    if (onlyInstalledMaps_ != nullptr && onlyInstalledMaps_->IsChecked() && !HasMapOf(installedMaps_, info)) {
        return true;
    }
    return false;
}

void ServerBrowserInternet::OnButtonClicked(MenuButton* button) {
    // The null test matters because onlyInstalledMaps_ can itself be null, and a null button would
    // then count as a match.
    if (button != nullptr && (button == hideFull_ || button == hideLocked_ || button == onlyInstalledMaps_)) {
        Populate();
        return;
    }
    // The notice goes at the first accepted press of Refresh. noticeShown_ keeps DestroyChild from
    // being called a second time for the same label, and the isConnecting_ test matches the base,
    // which ignores buttons in that state.
    if (button != nullptr && button == refresh_ && noticeShown_ && !isConnecting_) {
        detailsWindow_->DestroyChild(notice_);
        noticeShown_ = false;
    }
    ServerBrowserMenu::OnButtonClicked(button);
}

void ServerBrowserInternet::Connect(const ServerEntry& entry) {
    ClientConnectionManager* client = CurrentClient();
    if (client == nullptr) {
        return;
    }
    // Straight at the game first; with a STUN server to learn its public address from, a game
    // behind an address translator is then met through the service on a path of their own.
    client->ConnectToInternetServer(entry.Address, entry.Port);
}

// The id is kept as the row's signed value and cast back in GetRowServer. An id of 4000000000 is
// stored as -294967296 and returns unchanged.
void ServerBrowserInternet::SetRowServer(int32_t row, const ServerEntry& entry) {
    serverList_->SetRowValue(row, static_cast<int32_t>(entry.ServerId));
}

// The row index may be older than the last rebuild of the list, so its range is checked before the
// value is read. Callers take null to mean that the game is gone.
const ServerEntry* ServerBrowserInternet::GetRowServer(int32_t row) {
    ClientConnectionManager* client = CurrentClient();
    if (client == nullptr || row < 0 || row >= serverList_->GetRowCount()) {
        return nullptr;
    }
    const ServerEntry* entry =
        client->GetServerBrowser().FindServer(static_cast<uint32_t>(serverList_->GetRowValue(row)));
    // A slot whose game never came names no host.
    return entry != nullptr && entry->EntryState == ServerEntryState::kInternet && entry->Address != 0 ? entry
                                                                                                       : nullptr;
}

void ServerBrowserInternet::OnTextChanged(MenuTextBox* textBox) {
    if (textBox != nullptr && textBox == filterBox_) {
        Populate();
    }
}

} // namespace GAME
