// The play menu's panels for network games (network kind, host settings, custom map) and the
// choice of playing alone, hosting or joining.
#include "Engine/Core/Engine.h"
#include "Engine/Network/GameInfo.h"
#include "Engine/Text/LocalizationManager.h"
#include "Engine/World/World.h"
#include "Main/App/Game.h"
#include "Main/Menus/MenuDropBox.h"
#include "Main/Menus/MenuList.h"
#include "Main/Menus/MenuManager.h"
#include "Main/Menus/MenuTextBox.h"
#include "Main/Menus/PlayMenu.h"
#include "Utility/Unicode.h"

#include <algorithm>
#include <cwchar>
#include <fstream>

namespace GAME {

namespace {

constexpr std::array<const char*, 3> kModeTags{"tagMenuModeSingle", "tagMenuModeJoin", "tagMenuModeHost"};

} // namespace

void PlayMenu::BuildModeChoice() {
    const float s = S();
    // A column at the top left, above the hero, read before the panels on the right.
    modeWindow_ = Make<MenuWindow>(GetOwner());
    modeWindow_->SetRect(25.0f * s, 95.0f * s, 200.0f * s, 130.0f * s);
    modeWindow_->SetBackgroundColor({0.0f, 0.0f, 0.0f, 0.0f});
    static constexpr std::array<int32_t, 3> kOrder{GameMode::kSinglePlayer, GameMode::kHost, GameMode::kJoin};
    for (size_t i = 0; i < kOrder.size(); ++i) {
        const auto mode = static_cast<size_t>(kOrder[i]);
        modeChoice_[mode] =
            modeWindow_->Make<MenuCheckButton>(kModeTags[mode], "Menu/ButtonGem*01.tex", kFont, kMenuWhite, 0, true,
                                               26.0f, 0.0f, 42.0f * s * static_cast<float>(i));
        modeChoice_[mode]->AddListener(this);
    }
}

void PlayMenu::BuildNetworkKindPanel() {
    const Rect panel = optionsPanel_->GetRect();
    const float s = S();
    networkKindPanel_ = optionsPanel_->Make<MenuWindow>(GetOwner());
    networkKindPanel_->SetRect(0.0f, panel.height - 45.0f * s, panel.width, 45.0f * s);
    networkKindPanel_->SetBackgroundColor({0.0f, 0.0f, 0.0f, 0.0f});
    localNetworkCheck_ = networkKindPanel_->Make<MenuCheckButton>("tagMenuGame05", "Menu/ButtonGem*01.tex", kFont,
                                                                  kMenuWhite, 0, true, 26.0f, 31.0f * s, 18.0f * s);
    localNetworkCheck_->AddListener(this);
    internetCheck_ = networkKindPanel_->Make<MenuCheckButton>(
        "tagMenuGame04", "Menu/ButtonGem*01.tex", kFont, kMenuWhite, 0, true, 26.0f, panel.width / 2.0f, 18.0f * s);
    internetCheck_->AddListener(this);
}

void PlayMenu::BuildHostPanel() {
    // Room for three rows, the last as tall as a drop box.
    constexpr float kHostPanelHeight = 140.0f;
    const Rect panel = optionsPanel_->GetRect();
    const float s = S();
    GameInfo& info = GetOwner()->GetGameInfo();
    hostPanel_ = Make<MenuWindow>(GetOwner());
    // Under the character panel rather than straight under the options, which would cover the
    // hero's name plate and buttons.
    const Rect& characters = characterPanel_->GetRect();
    hostPanel_->SetRect(panel.x, characters.y + characters.height + 4.0f * s, panel.width, kHostPanelHeight * s);
    hostPanel_->SetBorder("Menu/BorderOrnate*01.tex");
    const float fieldX = panel.width / s - 230.0f;
    auto label = [&](const char* tag, float x, float y) {
        MenuLabel* made =
            hostPanel_->Make<MenuLabel>(tag, nullptr, kFont, kMenuWhite, false, -1, 26.0f, x * s, (y + 10.0f) * s, -1);
        made->SetAlignment(MenuAlign::kLeft, MenuAlign::kCentre);
    };
    // The players' drop box is as tall as the menus' other drop boxes, since its counts and its
    // open list are drawn in their font; its row stands lower to make room for it.
    const std::array<float, 3> rows{30.0f, 57.0f, 94.0f};
    // A box draws its line with the line's foot on its bottom edge, so a box shorter than its
    // font cuts the tops of the letters off. Each box is as tall as the rows' spacing leaves room
    // for, and centred where the 20-unit field would stand, beside its label.
    constexpr float kFieldHeight = 26.0f;
    constexpr float kFieldRise = (kFieldHeight - 20.0f) / 2.0f;
    label("tagMenuGame06", 20.0f, rows[0]);
    gameNameBox_ =
        hostPanel_->Make<MenuTextBox>("Menu/BorderTextBox*01.tex", kFont,
                                      Rect{fieldX * s, (rows[0] - kFieldRise) * s, 200.0f, kFieldHeight}, false, 24.0f);
    gameNameBox_->SetMaxLength(24);
    gameNameBox_->SetText(Utf8ToWide(info.GetServerName()));
    gameNameBox_->AddListener(this);
    label("tagMenuGame07", 20.0f, rows[1]);
    passwordBox_ =
        hostPanel_->Make<MenuTextBox>("Menu/BorderTextBox*01.tex", kFont,
                                      Rect{fieldX * s, (rows[1] - kFieldRise) * s, 200.0f, kFieldHeight}, false, 24.0f);
    // Players host beside each other: the password is not shown to whoever looks on.
    passwordBox_->SetMasked(true);
    passwordBox_->AddListener(this);
    info.SetPassword(std::wstring());
    label("tagMenuGame08", 20.0f, rows[2]);
    constexpr float kDropHeight = 46.0f;
    constexpr float kDropRise = (kDropHeight - 20.0f) / 2.0f;
    maxPlayersBox_ = hostPanel_->Make<MenuDropBox>(
        "Menu/DropBoxButtonDown.tex", GetClickSound(), "DropBoxSkin.uis", fieldX * s, (rows[2] - kDropRise) * s, 56.0f,
        kDropHeight, (fieldX + 56.0f) * s, (rows[2] - kDropRise + 2.0f) * s, 44.0f, 32.0f);
    for (const char* count : {"2", "3", "4", "5", "6"}) {
        maxPlayersBox_->AddItem(std::string(count));
    }
    maxPlayersBox_->SetSelection(static_cast<int32_t>(info.GetMaxPlayers()) - 2);
    maxPlayersBox_->AddListener(this);
    // The level range stands beside the players' drop box, clear of its arrow.
    label("tagMultiStats05", fieldX + 110.0f, rows[2]);
    levelRangeBox_ = hostPanel_->Make<MenuTextBox>(
        "Menu/BorderTextBox*01.tex", kFont,
        Rect{(fieldX + 185.0f) * s, (rows[2] - kFieldRise) * s, 30.0f, kFieldHeight}, true, 24.0f);
    levelRangeBox_->SetMaxLength(2);
    levelRangeBox_->SetText(std::to_wstring(info.GetLevelRange()));
    levelRangeBox_->AddListener(this);
}

float PlayMenu::CustomMapPanelTop() const {
    // The right-hand column holds the options, the hero and, when hosting, the host's settings
    // one under the other; the maps take what is left of it above the start button.
    const MenuWindow* above = hostPanel_ != nullptr ? hostPanel_ : characterPanel_;
    return above->GetRect().y + above->GetRect().height + 4.0f * S();
}

void PlayMenu::BuildCustomMapPanel() {
    const Rect panel = optionsPanel_->GetRect();
    const float s = S();
    const float H = ScreenHeight();
    const float top = CustomMapPanelTop();
    customMapPanel_ = Make<MenuWindow>(GetOwner());
    customMapPanel_->SetRect(panel.x, top, panel.width, H - 80.0f * s - top);
    customMapPanel_->SetBorder("Menu/BorderOrnate*01.tex");
    MenuLabel* title = customMapPanel_->Make<MenuLabel>("tagMenuGame11", nullptr, kFont, kMenuWhite, false, -1, 26.0f,
                                                        45.0f * s, 30.0f * s, -1);
    title->SetAlignment(MenuAlign::kLeft, MenuAlign::kCentre);
    customMapPanel_->AddSeparator(35.0f * s);
    customMapBox_ = customMapPanel_->Make<MenuTextBox>("Menu/BorderTextBox*01.tex", kFont,
                                                       Rect{130.0f * s, 20.0f * s, 200.0f, 20.0f}, false, 24.0f);
    customMapBox_->SetEnabled(false);
    const float width = panel.width / s - 20.0f;
    customMapList_ = customMapPanel_->Make<MenuList>(GetRolloverSound(), false, 10.0f * s, 55.0f * s, width,
                                                     customMapPanel_->GetRect().height / s - 70.0f);
    customMapList_->AddColumn(static_cast<int32_t>(width), MenuList::SortKind::kText, MenuAlign::kLeft);
    customMapList_->AddListener(this);
    customMaps_.clear();
    // Only maps whose level file the world reader accepts are offered.
    std::vector<CustomMapEntry> catalogue;
    GetOwner()->GetCustomMaps(catalogue);
    for (const CustomMapEntry& entry : catalogue) {
        const std::string folder =
            (gGame != nullptr ? gGame->GetUserFolder() : std::string()) + "CustomMaps/" + entry.mapName + "/Resources/";
        std::ifstream file(folder + entry.levelFile, std::ios::binary);
        std::array<char, 4> head{};
        if (!file.read(head.data(), static_cast<std::streamsize>(head.size())) || head[0] != 'M' || head[1] != 'A' ||
            head[2] != 'P' || static_cast<uint8_t>(head[3]) > World::GetMaxMapVersion()) {
            continue;
        }
        const int32_t row = customMapList_->AddRow();
        customMapList_->SetCell(row, 0, MenuManager::GetCustomMapTitle(entry));
        customMaps_.push_back(entry);
    }
    if (customMapList_->GetRowCount() > 0) {
        customMapList_->SetSelection(0);
    }
}

void PlayMenu::DestroyHostPanel() {
    if (hostPanel_ == nullptr) {
        return;
    }
    DestroyChild(hostPanel_);
    gameNameBox_ = nullptr;
    passwordBox_ = nullptr;
    maxPlayersBox_ = nullptr;
    levelRangeBox_ = nullptr;
}

void PlayMenu::DestroyCustomMapPanel() {
    DestroyChild(customMapPanel_);
    customMapBox_ = nullptr;
    customMapList_ = nullptr;
}

void PlayMenu::RefreshNetworkPanels() {
    MenuManager& manager = *GetOwner();
    GameInfo& info = manager.GetGameInfo();
    const int32_t mode = manager.GetGameMode();
    for (int32_t m = 0; m < 3; ++m) {
        if (MenuCheckButton* choice = modeChoice_[static_cast<size_t>(m)]; choice != nullptr) {
            choice->SetChecked(m == mode);
        }
    }
    // The plate names the way of play chosen, not the menu the player came from.
    if (title_ != nullptr) {
        title_->SetText(LocalizationManager::Instance().Format(mode == GameMode::kSinglePlayer ? "tagNamePlate01"
                                                                                               : "tagNamePlate02"));
    }
    if (!singlePlayer_ && customMapList_ != nullptr) {
        const int32_t row = customMapList_->GetSelection();
        if (row >= 0 && static_cast<size_t>(row) < customMaps_.size()) {
            const CustomMapEntry& map = customMaps_[static_cast<size_t>(row)];
            info.SetModName(std::string_view(map.mapName));
            info.SetLevelName(std::string_view(map.levelFile));
            const size_t slash = map.levelFile.rfind('/');
            customMapBox_->SetText(
                Utf8ToWide(slash == std::string::npos ? map.levelFile : map.levelFile.substr(slash + 1)));
        }
    }
    if (maxPlayersBox_ != nullptr) {
        maxPlayersBox_->SetSelection(static_cast<int32_t>(info.GetMaxPlayers()) - 2);
    }
    if (mode == GameMode::kSinglePlayer) {
        if (networkKindPanel_ != nullptr) {
            optionsPanel_->DestroyChild(networkKindPanel_);
            localNetworkCheck_ = nullptr;
            internetCheck_ = nullptr;
        }
        DestroyHostPanel();
    } else {
        if (networkKindPanel_ == nullptr) {
            BuildNetworkKindPanel();
        }
        localNetworkCheck_->SetChecked(manager.GetNetworkKind() == NetworkKind::kLocal);
        internetCheck_->SetChecked(manager.GetNetworkKind() == NetworkKind::kInternet);
        if (mode == GameMode::kHost && hostPanel_ == nullptr) {
            BuildHostPanel();
        } else if (mode != GameMode::kHost) {
            DestroyHostPanel();
        }
        if (levelRangeBox_ != nullptr) {
            levelRangeBox_->SetText(std::to_wstring(info.GetLevelRange()));
        }
    }
    if (!singlePlayer_) {
        if (mode == GameMode::kJoin && customMapPanel_ != nullptr) {
            DestroyCustomMapPanel();
        } else if (mode != GameMode::kJoin && customMapPanel_ != nullptr &&
                   customMapPanel_->GetRect().y != CustomMapPanelTop()) {
            // The host's settings came or went above it: it is built again in the room left,
            // keeping the map chosen.
            const int32_t row = customMapList_->GetSelection();
            DestroyCustomMapPanel();
            BuildCustomMapPanel();
            if (row >= 0 && row < customMapList_->GetRowCount()) {
                customMapList_->SetSelection(row);
            }
        } else if (mode != GameMode::kJoin && customMapPanel_ == nullptr) {
            BuildCustomMapPanel();
        }
    }
}

bool PlayMenu::OnNetworkButton(MenuButton* button) {
    if (button == nullptr) {
        return false;
    }
    MenuManager& manager = *GetOwner();
    for (int32_t m = 0; m < 3; ++m) {
        if (button == modeChoice_[static_cast<size_t>(m)]) {
            manager.SetGameMode(m);
            return true;
        }
    }
    if (button == localNetworkCheck_) {
        manager.SetNetworkKind(NetworkKind::kLocal);
        return true;
    }
    if (button == internetCheck_) {
        manager.SetNetworkKind(NetworkKind::kInternet);
        return true;
    }
    return false;
}

bool PlayMenu::OnNetworkText(MenuTextBox* textBox) {
    if (textBox == nullptr) {
        return false;
    }
    GameInfo& info = GetOwner()->GetGameInfo();
    if (textBox == gameNameBox_) {
        info.SetServerName(std::string_view(WideToUtf8(TrimSpaces(textBox->GetText()))));
        return true;
    }
    if (textBox == passwordBox_) {
        info.SetPassword(textBox->GetText());
        return true;
    }
    if (textBox == levelRangeBox_) {
        const long value = std::wcstol(textBox->GetText().c_str(), nullptr, 10);
        info.SetLevelRange(static_cast<int32_t>(std::clamp(value, 0L, 64L)));
        return true;
    }
    return false;
}

} // namespace GAME
