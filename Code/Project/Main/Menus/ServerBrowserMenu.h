// The screen on which the player picks a network game to join: a list of servers with name,
// difficulty, map, player count and the back end's response number, a details panel for the
// selected server and the Back, Join and Refresh buttons. It checks that the chosen character may
// join the selected game (room, level window, difficulty, password, custom map), then starts the
// connection and the switch to the loading screen. The local-network and internet browsers derive
// from it and supply the servers through the virtual operations below.
//
// Built by the menu manager as menu 4 (local network) or 5 (internet) and owned by it; lives
// until the manager switches to another menu. Main thread only.
#pragma once

#include "Main/Menus/MenuWindow.h"
#include "Utility/Time/Timer.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

class ClientConnectionManager;
class ConfirmWithTextDialogWindow;
class ConnectionManager;
class GameInfo;
class MenuButton;
class MenuLabel;
class MenuList;
struct CustomMapEntry;
struct ServerEntry;

class ServerBrowserMenu : public DialogWindow {
public:
    static constexpr const char* kFont = "Fonts/linlibertine_r.fnt";
    static constexpr const char* kClickSound = "Records/Sounds/SoundPak/UI/GenericClickSmallPak.dbr";
    static constexpr const char* kLockIcon = "Menu/Lobby/IconLocked01.tex";
    static constexpr int32_t kJoinDelayMs = 500;
    static constexpr size_t kShownPlayerNames = 6;

    /// Holds the list, the details labels and the Refresh button, and draws the panels behind
    /// the details.
    class Window : public MenuWindow {
    public:
        using MenuWindow::MenuWindow;
        void RenderBackground(GraphicsCanvas& canvas, const ScreenScale& scale) override;
    };

    ServerBrowserMenu(MenuComponent* parent, MenuManager* owner);
    ~ServerBrowserMenu() override;

    void Update() override;
    void Render(GraphicsCanvas& canvas, const ScreenScale& scale) override;
    bool HandleButtonEvent(const InputDevice::ButtonEvent& event) override;
    void OnButtonClicked(MenuButton* button) override;
    void OnListEvent(MenuList* list) override;

    /// Rebuilds the list from the back end; nothing here.
    virtual void Refresh() {}
    /// Appends a row for the entry unless it is filtered out.
    virtual void AddServer(const ServerEntry& entry);
    virtual void FillRow(int32_t row, const ServerEntry& entry);
    /// Starts the connection to the entry's server; nothing here.
    virtual void Connect(const ServerEntry& entry) {}
    /// Ties the row to the entry; nothing here.
    virtual void SetRowServer(int32_t row, const ServerEntry& entry) {}
    /// The entry of the row, or null.
    virtual const ServerEntry* GetRowServer(int32_t row) { return nullptr; }
    /// True to hide the entry: in main-world mode every game but the default world, in
    /// custom-map mode every game without a custom map (no map name, or the default world's level).
    virtual bool IsFilteredOut(const ServerEntry& entry);

    /// The checks of a join, ending in a connection, a password dialog or a message.
    void Join();
    void ConnectSelected();
    void ClearDetails();
    void ShowDetails(const ServerEntry& entry);
    /// Back to the play menu of the same mode, ending internet play and server browsing.
    void Back();

    /// The map text a server shows: the default map's name in main-world mode, otherwise the
    /// custom map's name and its level file.
    std::wstring MapText(const ServerEntry& entry) const;
    /// The difficulty's title, empty for a value outside 0 to 2.
    static std::wstring DifficultyName(int32_t difficulty);
    /// Whether the play menu is in its main-world mode (the single-player kind of character).
    bool IsMainWorldMode() const;

    MenuList* GetServerList() const { return serverList_; }
    Window* GetDetailsWindow() const { return detailsWindow_; }
    MenuButton* GetBackButton() const { return back_; }
    MenuButton* GetJoinButton() const { return join_; }
    MenuButton* GetRefreshButton() const { return refresh_; }
    MenuLabel* GetMapTitleLabel() const { return mapTitle_; }
    MenuLabel* GetMapNameLabel() const { return mapName_; }
    MenuLabel* GetPlayersLabel() const { return players_; }
    MenuLabel* GetPlayerNameLabel(size_t i) const { return playerNames_[i]; }
    MenuLabel* GetDifficultyNameLabel() const { return difficultyName_; }
    MenuLabel* GetPlayTimeLabel() const { return playTime_; }
    MenuLabel* GetLevelWindowLabel() const { return levelWindow_; }
    MenuLabel* GetLockIcon() const { return lockIcon_; }
    MenuLabel* GetDifficultyIcon() const { return difficultyIcon_; }
    int32_t GetSelectedRow() const { return selectedRow_; }
    int32_t GetPendingRow() const { return pendingRow_; }
    bool IsConnecting() const { return isConnecting_; }
    ConfirmWithTextDialogWindow* GetPasswordDialog() const { return passwordDialog_; }

protected:
    /// The client connection manager when it is the engine's current one, else null.
    ClientConnectionManager* CurrentClient() const;
    /// The screen's title plate, centred at the top.
    MenuLabel* AddTopTitle(const char* tag);
    /// A notice that stands over the top of the server list.
    MenuLabel* AddListNotice(const char* tag);
    /// Whether the map the game announces is one of the maps, map name and level file alike.
    static bool HasMapOf(const std::vector<CustomMapEntry>& maps, const GameInfo& info);

    ConnectionManager* connectionManager_ = nullptr;
    MenuList* serverList_ = nullptr;
    int32_t lockColumn_ = 0;
    int32_t nameColumn_ = 1;
    int32_t difficultyColumn_ = 2;
    int32_t mapColumn_ = 3;
    int32_t playersColumn_ = 4;
    int32_t responseColumn_ = 5;
    Window* detailsWindow_ = nullptr;
    MenuButton* back_ = nullptr;
    MenuButton* join_ = nullptr;
    MenuButton* refresh_ = nullptr;
    MenuLabel* mapTitle_ = nullptr;
    MenuLabel* lockIcon_ = nullptr;
    MenuLabel* mapName_ = nullptr;
    MenuLabel* players_ = nullptr;
    std::array<MenuLabel*, kShownPlayerNames> playerNames_{};
    MenuLabel* difficultyIcon_ = nullptr;
    MenuLabel* difficultyName_ = nullptr;
    MenuLabel* playTime_ = nullptr;
    MenuLabel* levelWindow_ = nullptr;
    int32_t selectedRow_ = -1;
    int32_t pendingRow_ = -1;
    bool isConnecting_ = false;
    ConfirmWithTextDialogWindow* passwordDialog_ = nullptr;
    int32_t passwordAnswer_ = 0;
    bool passwordAnswered_ = false;
    SystemTimer openTimer_;

private:
    /// The installed-map and world checks of a join, after the password when the game asks one.
    void FinishJoin(const ServerEntry& entry);
    /// Reads a finished password dialog: confirmed, the join goes on with its map checks.
    void CheckPasswordDialog();
    void ShowMessageDialog(const std::wstring& text);
};

} // namespace GAME
