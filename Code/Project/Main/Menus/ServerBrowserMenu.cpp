/*
 * Builds and runs the window that the internet and local-network browsers share: the server list,
 * the details panel beside it, and the steps of joining a game. Derived classes supply the
 * refresh, the connection call and the link between a row and its server. Update copies a newly
 * selected row into the details panel. Joining runs from Join, through a password dialog for
 * locked games, to FinishJoin and ConnectSelected, with pendingRow_ carrying the choice between
 * them. The network side is reached through CurrentClient, which gives null once the engine's
 * manager is no longer the one taken at opening.
 */
#include "Main/Menus/ServerBrowserMenu.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Input/InputDevice.h"
#include "Engine/Network/ClientConnectionManager.h"
#include "Engine/Network/ConnectionManager.h"
#include "Engine/Network/GameInfo.h"
#include "Engine/Network/NetworkServerBrowser.h"
#include "Engine/Text/LocalizationManager.h"
#include "Main/App/Game.h"
#include "Main/Menus/DialogWindows.h"
#include "Main/Menus/MenuButton.h"
#include "Main/Menus/MenuList.h"
#include "Main/Menus/MenuManager.h"
#include "Main/Menus/MenuTextBox.h"
#include "Utility/Log.h"
#include "Utility/Unicode.h"

#include <algorithm>
#include <string>

namespace GAME {

namespace {

constexpr MenuColor kHeaderColour{0.95f, 0.82f, 0.55f, 1.0f};
constexpr MenuColor kFirstPanelStyle{0.35f, 0.22f, 0.08f, 0.7f};
constexpr MenuColor kSecondPanelStyle{0.12f, 0.10f, 0.08f, 0.7f};
constexpr float kDetailsTextSize = 18.0f;

// Indexed by difficulty 0 to 2, like the icons below. Users of both tables check the range first,
// so a new level needs an entry in each table and wider checks.
constexpr std::array<const char*, 3> kDifficultyTitles{"tagRDifficultyTitle01", "tagRDifficultyTitle02",
                                                       "tagRDifficultyTitle03"};
constexpr std::array<const char*, 3> kDifficultyIcons{
    "Menu/Lobby/DifficultyEasy01.tex", "Menu/Lobby/DifficultyMedium01.tex", "Menu/Lobby/DifficultyHard01.tex"};

// "Levels/World/start.map" gives "start.map". A path without a slash comes back whole, and one
// that ends in a slash gives an empty string.
std::string AfterLastSlash(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

// Draws the coloured panels behind the details labels. The window's rectangle is divided by the
// scale to get unscaled units, the layout is worked out in those, and the result is scaled again
// when drawn.
void ServerBrowserMenu::Window::RenderBackground(GraphicsCanvas& canvas, const ScreenScale& scale) {
    MenuWindow::RenderBackground(canvas, scale);
    const float sx = scale[0];
    const float sy = scale[1];
    const float w = rect_.width / sx;
    const float h = rect_.height / sy;
    struct Box {
        float y;
        float height;
        const MenuColor* style;
    };
    // Heights and offsets here belong with the label positions set in the constructor: the heading
    // at 32, for example, sits inside the first box, which spans 21 to 41. Move them together. The
    // last box fills what is left and ends at 321 + h - 363, which is 42 above the window's bottom
    // edge.
    const std::array<Box, 6> boxes{{{21.0f, 20.0f, &kFirstPanelStyle},
                                    {43.0f, 62.0f, &kSecondPanelStyle},
                                    {107.0f, 132.0f, &kSecondPanelStyle},
                                    {241.0f, 40.0f, &kSecondPanelStyle},
                                    {283.0f, 36.0f, &kSecondPanelStyle},
                                    {321.0f, h - 363.0f, &kSecondPanelStyle}}};
    for (const Box& box : boxes) {
        // In a window 363 units high or less the last box has no room, and a negative height must
        // not reach FillRect.
        if (box.height <= 0.0f) {
            continue;
        }
        // The column starts 240 from the right edge and is 232 wide, leaving a margin of 8. For a
        // width of 974 it runs from 734 to 966.
        canvas.FillRect({rect_.x + (w - 240.0f) * sx, rect_.y + box.y * sy, 232.0f * sx, box.height * sy}, *box.style);
    }
}

// Creates the controls first, then switches the game to client mode and takes the connection
// manager. Derived constructors rely on all of it: they add their own controls to detailsWindow_
// and use connectionManager_ straight away.
ServerBrowserMenu::ServerBrowserMenu(MenuComponent* parent, MenuManager* owner) : DialogWindow(parent, owner) {
    const float s = SmallerScale();
    const float W = ScreenWidth();
    const float H = ScreenHeight();
    SetUniformScale(true);
    SetBackgroundColor({0.0f, 0.0f, 0.0f, 0.0f});

    auto button = [this](MenuComponent& parent, const char* tag, const char* texture) {
        MenuButton* made = parent.Make<MenuButton>(tag, texture, kFont, kMenuBlack, kClickSound, std::string(), 26.0f,
                                                   0.0f, 0.0f, false, true, 0, false);
        made->AddListener(this);
        return made;
    };
    back_ = button(*this, "tagMenuButton04", "Menu/ButtonBack*01.tex");
    // GetHeight is unscaled, so height and margin are scaled together. With s at 1, a screen
    // height of 768 and a button height of 64, the top edge lies at 694.
    back_->SetPosition(50.0f * s, H - (back_->GetHeight() + 10.0f) * s);
    join_ = button(*this, "tagMenuButton05", "Menu/ButtonNext*01.tex");
    join_->SetPosition(W - (join_->GetWidth() + 50.0f) * s, H - (join_->GetHeight() + 10.0f) * s);
    // Stays off until Update finds a selected row and the opening delay has passed.
    join_->SetEnabled(false);

    detailsWindow_ = Make<Window>(owner);
    detailsWindow_->SetRect(25.0f * s, 100.0f * s, W - 50.0f * s, H - 200.0f * s);
    detailsWindow_->SetBorder("Menu/BorderOrnate*01.tex");
    detailsWindow_->SetBackgroundColor({0.0f, 0.0f, 0.0f, 0.75f});
    // Back to unscaled units, which the label helper below expects, since it multiplies by s
    // itself. On a 1024 by 768 screen with s at 1 this gives 974 by 568.
    const float w = detailsWindow_->GetRect().width / s;
    const float h = detailsWindow_->GetRect().height / s;

    serverList_ = detailsWindow_->Make<MenuList>(GetClickSound(), true, 7.0f * s, 21.0f * s, w - 250.0f, h - 62.0f);
    serverList_->SetTextSize(16.0f);
    serverList_->SetSelectionColor({1.0f, 0.75f, 0.4f, 0.6f});
    serverList_->SetSortIndicator(true);
    serverList_->SetHeaderFont(kFont, kHeaderColour, 16.0f);
    serverList_->AddListener(this);
    const float listWidth = serverList_->GetContentRect().width;
    // The cells start a little inside the list; the last column keeps clear of the scroll bar.
    const float room = listWidth - 2.0f * MenuList::kCellInsetX;
    // The four fixed columns take 47 + 75 + 59 + 55 = 236, and the name and map columns split the
    // rest evenly. A room of 716 gives each of them 240. The lower limit of 0 keeps a very narrow
    // list from asking for negative widths.
    const int32_t shared = std::max(0, static_cast<int32_t>((room - 47.0f - 75.0f - 59.0f - 55.0f) / 2.0f));
    // The returned indices are what FillRow writes through, so the order of these calls can change
    // without touching it; it only sets the order on screen.
    lockColumn_ = serverList_->AddColumn(47, std::string(), MenuList::SortKind::kText, MenuAlign::kCentre);
    nameColumn_ = serverList_->AddColumn(shared, "tagMultiplayer01", MenuList::SortKind::kText, MenuAlign::kLeft);
    difficultyColumn_ = serverList_->AddColumn(75, "tagMultiplayer02", MenuList::SortKind::kText, MenuAlign::kLeft);
    mapColumn_ = serverList_->AddColumn(shared, "tagMultiplayer03", MenuList::SortKind::kText, MenuAlign::kLeft);
    playersColumn_ = serverList_->AddColumn(59, "tagMultiplayer04", MenuList::SortKind::kText, MenuAlign::kCentre);
    // Sorted as a number, because as text "100" would come before "90".
    responseColumn_ = serverList_->AddColumn(55, "tagMultiplayer05", MenuList::SortKind::kNumber, MenuAlign::kRight);
    // The lock column's header is the lock itself.
    detailsWindow_->Make<MenuLabel>(nullptr, kLockIcon, kFont, kMenuWhite, false, -1, 16.0f, 7.0f * s + 14.0f * s,
                                    21.0f * s + 2.0f * s, -1);

    auto label = [&](const char* tag, float x, float y, const MenuColor& colour, int32_t alignment) {
        MenuLabel* made =
            detailsWindow_->Make<MenuLabel>(tag, nullptr, kFont, colour, false, -1, kDetailsTextSize, x * s, y * s, -1);
        made->SetAlignment(alignment, MenuAlign::kCentre);
        return made;
    };
    const float headerX = w - 230.0f;
    label("tagMultiplayer06", w - 120.0f, 32.0f, kHeaderColour, MenuAlign::kCentre);
    mapTitle_ = label(nullptr, w - 225.0f, 56.0f, kMenuWhite, MenuAlign::kLeft);
    lockIcon_ = detailsWindow_->Make<MenuLabel>(nullptr, kLockIcon, kFont, kMenuWhite, false, -1, 16.0f,
                                                (w - 85.0f) * s, 46.0f * s, -1);
    label("tagMultiStats01", headerX, 76.0f, kHeaderColour, MenuAlign::kLeft);
    mapName_ = label(nullptr, w - 215.0f, 96.0f, kMenuWhite, MenuAlign::kLeft);
    players_ = label(nullptr, headerX, 116.0f, kHeaderColour, MenuAlign::kLeft);
    // Rows are 19 apart, at 136, 155, 174 and so on. The panel behind them ends at 239, so a
    // longer array of names needs a taller box in RenderBackground.
    for (size_t i = 0; i < playerNames_.size(); ++i) {
        playerNames_[i] =
            label(nullptr, w - 215.0f, 136.0f + 19.0f * static_cast<float>(i), kMenuWhite, MenuAlign::kLeft);
    }
    label("tagMultiStats03", headerX, 250.0f, kHeaderColour, MenuAlign::kLeft);
    // The first icon only gives the label a texture to start with. ClearDetails hides it, and
    // ShowDetails sets the right one.
    difficultyIcon_ = detailsWindow_->Make<MenuLabel>(nullptr, kDifficultyIcons[0], kFont, kMenuWhite, false, -1, 16.0f,
                                                      headerX * s, 258.0f * s, -1);
    difficultyName_ = label(nullptr, w - 185.0f, 272.0f, kMenuWhite, MenuAlign::kLeft);
    label("tagMultiStats04", headerX, 293.0f, kHeaderColour, MenuAlign::kLeft);
    playTime_ = label(nullptr, w - 215.0f, 312.0f, kMenuWhite, MenuAlign::kLeft);
    label("tagMenuGame09", headerX, 331.0f, kHeaderColour, MenuAlign::kLeft);
    levelWindow_ = label(nullptr, w - 215.0f, 351.0f, kMenuWhite, MenuAlign::kLeft);

    refresh_ = button(*detailsWindow_, "tagMultiButtonRefresh", "Menu/ButtonSmall*01.tex");
    refresh_->SetPosition((w - 30.0f - refresh_->GetWidth()) * s, (h - 29.0f - refresh_->GetHeight()) * s);

    // The switch has to come before the manager is fetched. A pointer taken earlier would be the
    // one from the previous mode, and CurrentClient would then give null.
    if (!TheEngine().IsClient() && gGame != nullptr) {
        gGame->SwitchToClient();
    }
    connectionManager_ = TheEngine().GetConnectionManager();
    if (connectionManager_ != nullptr && !connectionManager_->IsStarted()) {
        connectionManager_->Start();
    }
    // Writes to each of the details labels, so it can only run once all of them have been made.
    ClearDetails();
    openTimer_.Reset();
}

ServerBrowserMenu::~ServerBrowserMenu() {
    if (gGame != nullptr) {
        gGame->SwitchToSinglePlayer();
    }
}

// The addresses are compared before the cast because dynamic_cast reads the object, and a manager
// the engine has replaced may no longer exist. Null also covers a manager that is not a client
// one, so callers need a single test.
ClientConnectionManager* ServerBrowserMenu::CurrentClient() const {
    if (connectionManager_ == nullptr || TheEngine().GetConnectionManager() != connectionManager_) {
        return nullptr;
    }
    return dynamic_cast<ClientConnectionManager*>(connectionManager_);
}

MenuLabel* ServerBrowserMenu::AddTopTitle(const char* tag) {
    const float s = SmallerScale();
    MenuLabel* title =
        Make<MenuLabel>(tag, "Menu/TitlePanel01.tex", kFont, kMenuWhite, false, -1, 30.0f, 0.0f, 0.0f, -1);
    title->SetAlignment(MenuAlign::kCentre, MenuAlign::kCentre);
    // The position is that of the centre: half the scaled height plus 20 puts the title's top edge
    // 20 scaled units below the top of the screen.
    title->SetCenteredPosition({s, s}, ScreenWidth() / 2.0f, title->GetRect().height * s / 2.0f + 20.0f * s);
    return title;
}

// The list's rectangle and the window's share one origin, so subtracting them gives the position
// inside the window. The label is a child of detailsWindow_, and whoever removes it must do so
// through that window.
MenuLabel* ServerBrowserMenu::AddListNotice(const char* tag) {
    const float s = SmallerScale();
    const Rect& inner = detailsWindow_->GetRect();
    const Rect& list = serverList_->GetRect();
    MenuLabel* notice =
        detailsWindow_->Make<MenuLabel>(tag, nullptr, kFont, kMenuWhite, true, static_cast<int32_t>(list.width - 40.0f),
                                        20.0f, list.x - inner.x + 20.0f * s, list.y - inner.y + 60.0f * s, -1);
    notice->SetAlignment(MenuAlign::kLeft, MenuAlign::kLeft);
    return notice;
}

// Mod and level must both match exactly, since two mods can hold levels of the same name.
bool ServerBrowserMenu::HasMapOf(const std::vector<CustomMapEntry>& maps, const GameInfo& info) {
    return std::any_of(maps.begin(), maps.end(), [&](const CustomMapEntry& map) {
        return map.mapName == info.GetModName() && map.levelFile == info.GetLevelName();
    });
}

// The owner's flag chooses between the default map and custom maps here, although both cases list
// network games.
bool ServerBrowserMenu::IsMainWorldMode() const {
    return GetOwner()->IsSinglePlayer();
}

// The value can come from a server's announcement, so numbers outside 0 to 2 give an empty name
// instead of reading past the table.
std::wstring ServerBrowserMenu::DifficultyName(int32_t difficulty) {
    if (difficulty < 0 || difficulty > 2) {
        return std::wstring();
    }
    return LocalizationManager::Instance().Format("SimpleStringFormat",
                                                  kDifficultyTitles[static_cast<size_t>(difficulty)]);
}

std::wstring ServerBrowserMenu::MapText(const ServerEntry& entry) const {
    if (IsMainWorldMode()) {
        return LocalizationManager::Instance().Format("SimpleStringFormat", "tagDefaultMap");
    }
    return MenuManager::GetCustomMapTitle({entry.Info.GetModName(), entry.Info.GetLevelName()});
}

// Main-world mode keeps a game only if it runs the default map with no mod; custom-map mode keeps
// it only if it has a mod and another map. A game with the default map and a mod is therefore
// hidden in both modes. Derived classes can add filters on top.
bool ServerBrowserMenu::IsFilteredOut(const ServerEntry& entry) {
    const std::string defaultMap = Game::GetDefaultMapName();
    if (IsMainWorldMode()) {
        return !(entry.Info.GetLevelName() == defaultMap && entry.Info.GetModName().empty());
    }
    return entry.Info.GetLevelName() == defaultMap || entry.Info.GetModName().empty();
}

// The filter is virtual, so a derived class's own rules apply here too. SetRowServer must follow
// FillRow or come with it, since without the stored value GetRowServer could not find the server
// behind the row.
void ServerBrowserMenu::AddServer(const ServerEntry& entry) {
    if (IsFilteredOut(entry)) {
        return;
    }
    const int32_t row = serverList_->AddRow();
    FillRow(row, entry);
    SetRowServer(row, entry);
}

// Writes only the cells and leaves the row's stored value alone, so it can be repeated on an
// existing row to refresh it. It does not ask the filter again.
void ServerBrowserMenu::FillRow(int32_t row, const ServerEntry& entry) {
    LocalizationManager& texts = LocalizationManager::Instance();
    serverList_->SetCell(row, lockColumn_, entry.HasPassword ? L"X" : L" ");
    std::wstring name;
    entry.Info.GetServerName(name);
    serverList_->SetCell(row, nameColumn_, name);
    serverList_->SetCell(row, difficultyColumn_, DifficultyName(entry.Info.GetDifficulty()));
    serverList_->SetCell(row, mapColumn_, MapText(entry));
    serverList_->SetCell(row, playersColumn_,
                         texts.Format("tagMultiplayer12", static_cast<int32_t>(entry.Info.GetNumPlayers()),
                                      static_cast<int32_t>(entry.Info.GetMaxPlayers())));
    serverList_->SetCell(row, responseColumn_, std::to_wstring(entry.ResponseTime));
}

// Puts the panel in its empty state, with the player count at zero of zero. Update calls it before
// looking up a new selection, so a server that has gone leaves a blank panel and not the previous
// game's details.
void ServerBrowserMenu::ClearDetails() {
    mapTitle_->SetText(std::wstring());
    mapName_->SetText(std::wstring());
    for (MenuLabel* name : playerNames_) {
        name->SetText(std::wstring());
    }
    difficultyName_->SetText(std::wstring());
    playTime_->SetText(std::wstring());
    levelWindow_->SetText(std::wstring());
    lockIcon_->Hide();
    difficultyIcon_->Hide();
    players_->SetText(LocalizationManager::Instance().Format("tagMultiStats02", 0, 0));
}

// Fills the panel from the server's announced information. In main-world mode title and map name
// show the same text; otherwise they show the mod and the level's file name without its folders.
void ServerBrowserMenu::ShowDetails(const ServerEntry& entry) {
    LocalizationManager& texts = LocalizationManager::Instance();
    const GameInfo& info = entry.Info;
    if (IsMainWorldMode()) {
        const std::wstring world = MapText(entry);
        mapTitle_->SetText(world);
        mapName_->SetText(world);
    } else {
        std::wstring mod;
        info.GetModName(mod);
        mapTitle_->SetText(mod);
        mapName_->SetText(Utf8ToWide(AfterLastSlash(info.GetLevelName())));
    }
    players_->SetText(texts.Format("tagMultiStats02", static_cast<int32_t>(info.GetNumPlayers()),
                                   static_cast<int32_t>(info.GetMaxPlayers())));
    const std::vector<std::wstring>& names = info.GetPlayerNames();
    for (size_t i = 0; i < playerNames_.size(); ++i) {
        // Labels beyond the number of names are blanked, and names beyond the number of labels are
        // not shown.
        playerNames_[i]->SetText(i < names.size() ? names[i] : std::wstring());
    }
    const int32_t difficulty = info.GetDifficulty();
    difficultyName_->SetText(DifficultyName(difficulty));
    if (difficulty >= 0 && difficulty <= 2) {
        difficultyIcon_->SetTexture(kDifficultyIcons[static_cast<size_t>(difficulty)]);
        difficultyIcon_->Show();
    } else {
        difficultyIcon_->Hide();
    }
    // The time is in milliseconds. A value of 5025000 gives 1 hour, leaves 1425000 for 23 minutes,
    // and leaves 45000 for 45 seconds.
    const uint32_t time = info.GetPlayTime();
    const auto hours = static_cast<int32_t>(time / 3600000u);
    const auto minutes = static_cast<int32_t>(time % 3600000u / 60000u);
    const auto seconds = static_cast<int32_t>(time % 3600000u % 60000u / 1000u);
    playTime_->SetText(texts.Format("tagMultiplayer13", hours, minutes, seconds));
    levelWindow_->SetText(L"[" + std::to_wstring(info.GetMinLevel()) + L" - " + std::to_wstring(info.GetMaxLevel()) +
                          L"]");
    if (entry.HasPassword) {
        lockIcon_->Show();
    } else {
        lockIcon_->Hide();
    }
}

// Picks up the answer of a finished password dialog. Update and Render both call it; whichever
// comes first clears passwordDialog_, so the other returns at the top and one answer is never
// handled twice.
void ServerBrowserMenu::CheckPasswordDialog() {
    if (passwordDialog_ == nullptr || !passwordDialog_->IsFinished()) {
        return;
    }
    const bool confirmed = passwordAnswer_ == DialogResult::kOk;
    // Copied out while the dialog still exists, because the pointer is given up just below.
    const std::wstring password = passwordDialog_->GetText();
    // The window drops the finished dialog after its next drawing.
    passwordDialog_ = nullptr;
    if (!confirmed) {
        pendingRow_ = -1;
        return;
    }
    // Set before FinishJoin, since the connection may start inside that call. ConnectSelected
    // fills in the other fields of the same object and does not touch the password.
    GetOwner()->GetGameInfo().SetPassword(password);
    // The server may have left the list while the dialog was open, and a locked game's announced
    // map is checked like an open one's before it becomes the map to load.
    const ServerEntry* entry = pendingRow_ >= 0 ? GetRowServer(pendingRow_) : nullptr;
    if (entry == nullptr) {
        pendingRow_ = -1;
        SetPendingMessage("tagMenuError08");
        return;
    }
    FinishJoin(*entry);
}

void ServerBrowserMenu::Update() {
    MenuWindow::Update();
    openTimer_.Update(false);
    // The delay counts from the opening of the menu, so a click that follows at once cannot join a
    // game. The list's double click checks the same enabled state and is held back with the
    // button.
    join_->SetEnabled(serverList_->GetRowCount() > 0 && serverList_->GetSelection() >= 0 &&
                      openTimer_.GetElapsed() > kJoinDelayMs);
    CheckPasswordDialog();
    const int32_t selection = serverList_->GetSelection();
    // Details are rebuilt only when the selected row changes. A selection of -1 leaves the last
    // details in place.
    if (selection != selectedRow_ && selection != -1) {
        selectedRow_ = selection;
        ClearDetails();
        if (const ServerEntry* entry = GetRowServer(selection); entry != nullptr) {
            FillRow(selection, *entry);
            ShowDetails(*entry);
        }
    }
}

void ServerBrowserMenu::Render(GraphicsCanvas& canvas, const ScreenScale& scale) {
    // A dialog answered by the last input is read before the window drops it.
    CheckPasswordDialog();
    DialogWindow::Render(canvas, scale);
}

void ServerBrowserMenu::ShowMessageDialog(const std::wstring& text) {
    // Made without a tag because the text arrives already formatted, with numbers or a map name in
    // it.
    auto dialog = std::make_unique<MessageDialogWindow>(this, GetOwner(), nullptr);
    dialog->SetText(text);
    QueueDialog(std::move(dialog));
}

// Checks the selected game in a fixed order, from still listed to not full, level range and
// difficulty, and stops with a message at the first failure. Only a locked game then waits for the
// password dialog; an open one goes on at once.
void ServerBrowserMenu::Join() {
    pendingRow_ = serverList_->GetSelection();
    const ServerEntry* entry = pendingRow_ >= 0 ? GetRowServer(pendingRow_) : nullptr;
    if (entry == nullptr) {
        SetPendingMessage("tagMenuError08");
        return;
    }
    const GameInfo& info = entry->Info;
    if (info.GetNumPlayers() == info.GetMaxPlayers()) {
        SetPendingMessage("tagMenuError22");
        return;
    }
    const int32_t level = GetOwner()->GetChosenLevel();
    // Both ends of the range are allowed: for a game of levels 12 to 20, levels 12 and 20 may join
    // while 11 and 21 get the message.
    if (level < info.GetMinLevel() || level > info.GetMaxLevel()) {
        ShowMessageDialog(
            LocalizationManager::Instance().Format("tagMenuError23", info.GetMinLevel(), info.GetMaxLevel()));
        return;
    }
    if (info.GetDifficulty() > GetOwner()->GetHighestDifficulty()) {
        SetPendingMessage("tagMenuError19");
        return;
    }
    if (entry->HasPassword) {
        // Starts as a refusal, so a dialog that closes without writing an answer counts as
        // cancelled.
        passwordAnswer_ = DialogResult::kCancel;
        auto dialog = std::make_unique<ConfirmWithTextDialogWindow>(this, GetOwner(), "tagMenuError17", "tagMenuGame07",
                                                                    &passwordAnswer_);
        dialog->GetTextBox()->SetMasked(true);
        // Taken before the move empties the unique_ptr. CheckPasswordDialog watches this pointer
        // and gives it up once the dialog is finished.
        passwordDialog_ = dialog.get();
        QueueDialog(std::move(dialog));
        return;
    }
    FinishJoin(*entry);
}

// The last check of the map, shared by open and locked games. In custom-map mode the map list is
// fetched again here and the game's map must be in it; in main-world mode the virtual filter
// decides. Both refusals reset pendingRow_, so nothing stays half chosen.
void ServerBrowserMenu::FinishJoin(const ServerEntry& entry) {
    if (!IsMainWorldMode()) {
        std::vector<CustomMapEntry> maps;
        GetOwner()->GetCustomMaps(maps);
        if (HasMapOf(maps, entry.Info)) {
            ConnectSelected();
        } else {
            pendingRow_ = -1;
            ShowMessageDialog(LocalizationManager::Instance().Format("tagMenuError21", MapText(entry)));
        }
        return;
    }
    if (!IsFilteredOut(entry)) {
        ConnectSelected();
    } else {
        pendingRow_ = -1;
        SetPendingMessage("tagMenuError08");
    }
}

// Starts the connection for pendingRow_. The row is looked up again here, and each way out leaves
// pendingRow_ at -1.
void ServerBrowserMenu::ConnectSelected() {
    if (pendingRow_ == -1) {
        SetPendingMessage("tagMenuError09");
        return;
    }
    if (connectionManager_ != nullptr && connectionManager_->IsConnected()) {
        Log(LogLevel::Error, "Attempt to connect to a server while already connected!");
        pendingRow_ = -1;
        return;
    }
    const ServerEntry* entry = GetRowServer(pendingRow_);
    if (entry == nullptr) {
        SetPendingMessage("tagMenuError08");
        pendingRow_ = -1;
        return;
    }
    GetOwner()->SetNextMenu(MenuId::kLoading);
    // The chosen game's name, level, mod and difficulty are copied into the owner's game
    // information before Connect, so they are in place when the loading menu takes over.
    GameInfo& info = GetOwner()->GetGameInfo();
    info.SetServerName(std::string_view(entry->Info.GetServerName()));
    info.SetLevelName(std::string_view(entry->Info.GetLevelName()));
    info.SetModName(std::string_view(entry->Info.GetModName()));
    info.SetDifficulty(entry->Info.GetDifficulty());
    // The connection may drop the back end's entries: the call gets its own copy.
    const ServerEntry chosen = *entry;
    Connect(chosen);
    // From here on the buttons and the list's double click are ignored, so a second connection
    // cannot be started from this window.
    isConnecting_ = true;
    pendingRow_ = -1;
}

// Stops both the internet service and local browsing, whichever browser is open, so derived
// classes need no version of their own. The menu it returns to depends on the mode.
void ServerBrowserMenu::Back() {
    if (connectionManager_ != nullptr) {
        connectionManager_->ShutdownInternet();
        connectionManager_->StopServerBrowsing();
    }
    GetOwner()->SetNextMenu(IsMainWorldMode() ? MenuId::kPlaySingle : MenuId::kPlayMulti);
}

void ServerBrowserMenu::OnButtonClicked(MenuButton* button) {
    if (isConnecting_ || button == nullptr) {
        return;
    }
    if (button == back_) {
        Back();
    } else if (button == join_) {
        // Checked again here, so the join rules set in Update hold however the click was
        // delivered.
        if (join_->IsEnabled()) {
            Join();
        }
    } else if (button == refresh_) {
        Refresh();
    }
}

void ServerBrowserMenu::OnListEvent(MenuList* list) {
    if (list == serverList_ && serverList_->IsDoubleClicked() && join_->IsEnabled() && !isConnecting_) {
        Join();
    }
}

// Child controls get the event first, so Escape closes the menu only if none of them used it. The
// press goes back; the release is also reported as handled but does nothing, so one keystroke
// cannot go back twice.
bool ServerBrowserMenu::HandleButtonEvent(const InputDevice::ButtonEvent& event) {
    if (MenuComponent::HandleButtonEvent(event)) {
        return true;
    }
    if (event.keyCode != KeyCode::kEscape) {
        return false;
    }
    if (event.released == 0) {
        Back();
    }
    return true;
}

} // namespace GAME
