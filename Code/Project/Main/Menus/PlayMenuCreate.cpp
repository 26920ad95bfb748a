// The play menu's character creation, difficulty choice and the start of a game.
#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Files/IOStreamRead.h"
#include "Engine/Network/ConnectionManager.h"
#include "Engine/Network/GameInfo.h"
#include "Game/Rules/GameEngine.h"
#include "Main/App/Game.h"
#include "Main/Menus/DialogWindows.h"
#include "Main/Menus/MenuDropBox.h"
#include "Main/Menus/MenuManager.h"
#include "Main/Menus/MenuTextBox.h"
#include "Main/Menus/PlayMenu.h"

#include <algorithm>
#include <filesystem>
#include <set>

namespace GAME {

namespace {

/// The three difficulties as the choices and the display-only marks show them.
constexpr std::array<std::pair<const char*, const char*>, 3> kDifficultyLooks{{
    {"Menu/DifficultyNormal*01.tex", "tagRDifficultyTitle01"},
    {"Menu/DifficultyEpic*01.tex", "tagRDifficultyTitle02"},
    {"Menu/DifficultyLegendary*01.tex", "tagRDifficultyTitle03"},
}};

} // namespace

// Must run before the other panel builders: BuildDifficultyMarks and the network panels take their
// position or size from optionsPanel_'s rectangle. Coordinates are design units multiplied by the
// menu scale s and anchored to the right edge, so a 450-unit panel starting at W - 475 keeps a
// margin of 25 units.
void PlayMenu::BuildOptionsPanel() {
    const float s = S();
    const float W = ScreenWidth();
    optionsPanel_ = Make<MenuWindow>(GetOwner());
    optionsPanel_->SetRect(W - 475.0f * s, 88.0f * s, 450.0f * s, 195.0f * s);
    optionsPanel_->SetBorder("Menu/BorderOrnate*01.tex");
    optionsPanel_->SetUniformScale(true);
    difficultyWindow_ = optionsPanel_->Make<MenuWindow>(GetOwner());
    difficultyWindow_->SetRect(0.0f, 30.0f * s, 450.0f * s, 165.0f * s);
    difficultyWindow_->SetBackgroundColor({0.0f, 0.0f, 0.0f, 0.0f});
    for (size_t i = 0; i < kDifficultyLooks.size(); ++i) {
        // The index in the table doubles as the difficulty value: UpdateDifficultyPanel compares
        // it with GameInfo's difficulty, so reordering the looks would change what each choice
        // stands for.
        MenuCheckButton* choice = difficultyWindow_->Make<MenuCheckButton>(
            kDifficultyLooks[i].second, kDifficultyLooks[i].first, kFont, kMenuWhite, 0, true, 26.0f, 25.0f * s,
            50.0f * s * static_cast<float>(i));
        choice->AddListener(this);
        difficulty_[i] = choice;
    }
}

// Builds the row shown in place of the choices when the difficulty cannot be picked. The marks get
// no listener, so clicking one never reaches this menu.
void PlayMenu::BuildDifficultyMarks() {
    const float s = S();
    const Rect panel = optionsPanel_->GetRect();
    marksWindow_ = Make<MenuWindow>(GetOwner());
    marksWindow_->SetRect(panel.x, panel.y + 121.0f * s, panel.width, 25.0f * s);
    marksWindow_->SetBackgroundColor({0.0f, 0.0f, 0.0f, 0.0f});
    // Every 100 units, unless the name of the one before runs further: "Normal" at its size is
    // wider than the 100 units, and the next mark would cover its last letters.
    constexpr float kGap = 12.0f;
    const ScreenScale scale{s, s};
    float nextX = 25.0f * s;
    for (size_t i = 0; i < kDifficultyLooks.size(); ++i) {
        // With s = 1 the second mark wants x = 125. If the first is drawn 110 wide, nextX is 25 +
        // 110 + 12 = 147 and wins; if it is 80 wide, nextX is 117 and the mark stays at 125.
        const float x = std::max((25.0f + 100.0f * static_cast<float>(i)) * s, nextX);
        marks_[i] = marksWindow_->Make<MenuHackCheckButton>(kDifficultyLooks[i].second, kDifficultyLooks[i].first,
                                                            kFont, kMenuWhite, 0, true, 26.0f, x, 0.0f);
        nextX = x + marks_[i]->DrawnWidth(scale) + kGap * s;
    }
}

// Brings GameInfo's difficulty within what the mode allows, then shows either the choices or the
// marks. The limiting comes first because both rows are drawn from the stored value; the other way
// round, a disabled choice could appear checked.
void PlayMenu::UpdateDifficultyPanel() {
    MenuManager& manager = *GetOwner();
    GameInfo& info = manager.GetGameInfo();
    const bool join = manager.GetGameMode() == GameMode::kJoin;
    // 0 is joining from the single-player menu, 1 joining from the multiplayer menu, 2 hosting or
    // playing alone from the multiplayer menu, and 3 the same from the single-player menu. Only 2
    // and 3 let the player choose.
    difficultyMode_ = singlePlayer_ ? (join ? 0 : 3) : (join ? 1 : 2);
    const int32_t highest = manager.GetHighestDifficulty();
    // A difficulty remembered from an earlier run may exceed what is open now: a stored 2 with a
    // highest of 1 becomes 1. A lower choice is kept.
    if (difficultyMode_ == 3 && highest < info.GetDifficulty()) {
        info.SetDifficulty(highest);
    }
    if (difficultyMode_ == 0) {
        info.SetDifficulty(highest);
    }
    if (difficultyMode_ == 2 || difficultyMode_ == 3) {
        for (int32_t i = 0; i < 3; ++i) {
            // Mode 2 opens all three. In mode 3 a highest of 1 enables 0 and 1 and leaves 2
            // disabled.
            difficulty_[static_cast<size_t>(i)]->SetEnabled(difficultyMode_ == 2 || i <= highest);
        }
    }
    const Rect panel = optionsPanel_->GetRect();
    const bool selectable = difficultyMode_ == 2 || difficultyMode_ == 3;
    if (selectable) {
        // A window is hidden by moving it to y = -1000, and the sign of its y serves as the shown
        // flag. Testing it first means a window is moved only when the mode has really changed
        // sides.
        if (marksWindow_->GetRect().y >= 0.0f) {
            marksWindow_->SetPosition(0.0f, -1000.0f);
        }
        if (difficultyWindow_->GetRect().y < 0.0f) {
            difficultyWindow_->SetPosition(0.0f, 30.0f * S());
        }
        for (int32_t i = 0; i < 3; ++i) {
            difficulty_[static_cast<size_t>(i)]->SetChecked(i == info.GetDifficulty());
        }
    } else {
        if (marksWindow_->GetRect().y < 0.0f) {
            marksWindow_->SetPosition(panel.x, panel.y + 120.0f * S());
            BringToFront(marksWindow_);
        }
        if (difficultyWindow_->GetRect().y >= 0.0f) {
            difficultyWindow_->SetPosition(0.0f, -1000.0f);
        }
        for (int32_t i = 0; i < 3; ++i) {
            // Joining from the multiplayer menu lights every mark. Otherwise the marks light
            // cumulatively: difficulty was set to the highest above, so a highest of 1 lights the
            // first two.
            marks_[static_cast<size_t>(i)]->SetChecked(difficultyMode_ == 1 || i <= info.GetDifficulty());
        }
    }
}

// Builds the dialog whose controls feed pendingName_ and GameInfo through the listener methods;
// CreateFromDialog later reads the result from there, not from the controls.
void PlayMenu::BuildCreateDialog() {
    const float s = S();
    const float W = ScreenWidth();
    const float H = ScreenHeight();
    auto dialog = std::make_unique<DialogWindow>(this, GetOwner());
    // The raw pointer is taken before the move below hands ownership to this menu's children;
    // afterwards the unique_ptr is empty. createDialog_ and the control pointers only refer to
    // objects, they do not own them.
    createDialog_ = dialog.get();
    createDialog_->SetBackgroundColor({0.0f, 0.0f, 0.0f, 0.5f});
    AddChild(std::move(dialog));
    BringToFront(createDialog_);
    MenuWindow* inner = createDialog_->Make<MenuWindow>(GetOwner());
    inner->SetRect((W - 450.0f * s) / 2.0f, (H - 300.0f * s) / 2.0f, 450.0f * s, 300.0f * s);
    inner->SetBorder("Menu/BorderSimple*01.tex");
    inner->SetBackgroundColor({0.0f, 0.0f, 0.0f, 0.75f});
    const float width = inner->GetRect().width;
    const float height = inner->GetRect().height;
    auto label = [&](const char* tag, float x, float y, int32_t horizontal) {
        MenuLabel* made = inner->Make<MenuLabel>(tag, nullptr, kFont, kMenuWhite, false, -1, 26.0f, x, y, -1);
        made->SetAlignment(horizontal, MenuAlign::kCentre);
        return made;
    };
    label("tagMenuCreate01", width / 2.0f, 30.0f * s, MenuAlign::kCentre);
    createOk_ = MakeTextButton(inner, "tagMenuButton01", "Menu/ButtonSmall*01.tex", 20.0f * s, height - 60.0f * s);
    createCancel_ = MakeTextButton(inner, "tagMenuButton06", "Menu/ButtonSmall*01.tex", 0.0f, height - 60.0f * s);
    // The right-aligned place depends on the button's own width, known only once it is made, hence
    // the provisional x of 0. GetWidth is in unscaled units: a width of 120 at s = 1 gives 450 -
    // 20 - 120 = 310.
    createCancel_->SetPosition(width - 20.0f * s - createCancel_->GetWidth() * s, height - 60.0f * s);
    label("tagMenuCreate02", 30.0f * s, 75.0f * s, MenuAlign::kLeft);
    nameBox_ = inner->Make<MenuTextBox>("Menu/BorderTextBox*01.tex", kFont, Rect{120.0f * s, 60.0f * s, 260.0f, 30.0f},
                                        false, 24.0f);
    nameBox_->SetMaxLength(kMaxNameLength);
    nameBox_->AddListener(this);
    nameBox_->SetFocus(true);
    maleCheck_ = inner->Make<MenuCheckButton>(nullptr, "Menu/ButtonGem*01.tex", kFont, kMenuWhite, 0, true, 26.0f,
                                              130.0f * s, 115.0f * s);
    maleCheck_->AddListener(this);
    label("tagMenuCreate03", 30.0f * s, 128.0f * s, MenuAlign::kLeft);
    femaleCheck_ = inner->Make<MenuCheckButton>(nullptr, "Menu/ButtonGem*01.tex", kFont, kMenuWhite, 0, true, 26.0f,
                                                130.0f * s, 170.0f * s);
    femaleCheck_->AddListener(this);
    label("tagMenuCreate04", 30.0f * s, 183.0f * s, MenuAlign::kLeft);
    label("tagTunicColor", 250.0f * s, 122.0f * s, MenuAlign::kLeft);
    tunicBox_ =
        inner->Make<MenuColorDropBox>("Menu/DropBoxButtonDown.tex", GetClickSound(), "DropBoxSkin.uis", 250.0f * s,
                                      147.0f * s, 56.0f, 46.0f, 306.0f * s, 149.0f * s, 44.0f, 32.0f);
    // The order of the table matters: the row number chosen in the box is what GameInfo stores as
    // the character's colour.
    for (const TunicColour& colour : kTunicColours) {
        tunicBox_->AddColor(colour.name, colour.colour);
    }
    tunicBox_->SetSelection(0);
    tunicBox_->AddListener(this);
    // The selection was set before the listener was added, so OnDropBoxChanged did not hear of it.
    // Without this line, GameInfo would keep the colour of the previous character.
    GetOwner()->GetGameInfo().SetCharacterColor(0);
    // A name left from an earlier dialog would otherwise pass the empty check although the new box
    // shows nothing.
    pendingName_.clear();
}

// Gives up the keyboard focus while the text box still exists, then clears the pointers to the
// controls that went with the dialog, since the listener methods go on comparing against them.
void PlayMenu::CloseCreateDialog() {
    if (nameBox_ != nullptr) {
        nameBox_->SetFocus(false);
    }
    DestroyChild(createDialog_);
    createOk_ = nullptr;
    createCancel_ = nullptr;
    nameBox_ = nullptr;
    maleCheck_ = nullptr;
    femaleCheck_ = nullptr;
    tunicBox_ = nullptr;
}

// Takes changes from every text box of the menu. The null test is needed because nameBox_ is
// itself null while no dialog is open, and a null argument would then match it.
void PlayMenu::OnTextChanged(MenuTextBox* textBox) {
    if (textBox != nullptr && textBox == nameBox_) {
        // Only the stored name is trimmed, the box keeps what was typed. A name of nothing but
        // spaces becomes empty and is refused by CreateFromDialog.
        pendingName_ = TrimSpaces(textBox->GetText());
    } else {
        OnNetworkText(textBox);
    }
    Refresh();
}

void PlayMenu::OnDropBoxChanged(MenuDropBox* dropBox) {
    if (dropBox != nullptr && dropBox == tunicBox_) {
        GetOwner()->GetGameInfo().SetCharacterColor(dropBox->GetSelection());
    } else if (dropBox != nullptr && dropBox == maxPlayersBox_) {
        // The list starts at two players, so row 0 means 2 and row 4 means 6. RefreshNetworkPanels
        // subtracts the same 2 to go back from count to row.
        GetOwner()->GetGameInfo().SetMaxPlayers(static_cast<uint32_t>(dropBox->GetSelection() + 2));
    }
    Refresh();
}

// Refuses a name that is taken, whatever its case, or empty. Either refusal returns with creating_
// still set and nothing written.
void PlayMenu::CreateFromDialog() {
    for (const CharacterSlot& slot : characters_) {
        if (SameNameIgnoringCase(slot.name, pendingName_)) {
            SetPendingMessage("tagMenuError38");
            return;
        }
    }
    if (pendingName_.empty()) {
        SetPendingMessage("tagMenuCreate05");
        return;
    }
    creating_ = false;
    const int32_t saveNumber = FindFreeSaveSlot(singlePlayer_);
    const GameInfo& info = GetOwner()->GetGameInfo();
    // The flag handed on is the reverse of GameInfo's: the XOR turns a male 1 into 0 and a female
    // 0 into 1.
    if (gGame != nullptr && !gGame->CreateCharacter(saveNumber, pendingName_, info.GetCharacterIsMale() ^ 1,
                                                    singlePlayer_, info.GetCharacterColor(), 0)) {
        // Most often the documents folder cannot be written; the hero is not there to choose.
        SetPendingMessage(kSaveFolderUnwritableTag);
    }
    SelectCharacter(pendingName_);
}

// Returns the lowest number from 1 up that no saved character of this kind uses: with 1, 2 and 4
// taken it gives 3. With no game object, or a folder that cannot be opened, nothing counts as
// taken and the answer is 1.
int32_t PlayMenu::FindFreeSaveSlot(bool singlePlayer) {
    namespace fs = std::filesystem;
    std::set<int32_t> taken;
    if (gGame != nullptr) {
        const std::string folder = GetKindFolder(singlePlayer);
        std::error_code error;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
            const std::string name = entry.path().filename().string();
            if (!entry.is_directory(error) || name.size() <= 5 || name.front() != '_') {
                continue;
            }
            // The number starts after a five-character prefix, so "_abcd12" gives 12. Text without
            // leading digits gives 0, which is harmless because the search begins at 1.
            const int32_t number = std::atoi(name.c_str() + 5);
            // A slot whose character survives only in its backup copy is still taken: the list
            // shows that character, and a new one must not be written over it.
            IOStreamRead primary(folder + name + "/" + Game::kCharacterFile, IOStreamRead::kPlatformFile, true, number);
            IOStreamRead backup(folder + name + "/backup/" + Game::kCharacterFile, IOStreamRead::kPlatformFile, false,
                                0);
            if (primary.IsOpen() || backup.IsOpen()) {
                taken.insert(number);
            }
        }
    }
    int32_t slot = 1;
    while (taken.contains(slot)) {
        ++slot;
    }
    return slot;
}

// Hosting and playing alone lead to the loading menu, joining to the browser for the chosen
// network kind. Only internet games pass through CheckNetworkAndSwitch; playing alone ignores the
// network kind.
void PlayMenu::StartGame() {
    Refresh();
    MenuManager& manager = *GetOwner();
    const bool internet = manager.GetNetworkKind() == NetworkKind::kInternet;
    switch (manager.GetGameMode()) {
    case GameMode::kHost:
        if (internet) {
            CheckNetworkAndSwitch(MenuId::kLoading);
        } else {
            manager.SetNextMenu(MenuId::kLoading);
        }
        break;
    case GameMode::kJoin:
        if (internet) {
            CheckNetworkAndSwitch(MenuId::kBrowserInternet);
        } else {
            manager.SetNextMenu(MenuId::kBrowserLan);
        }
        break;
    default:
        manager.SetNextMenu(MenuId::kLoading);
        break;
    }
}

void PlayMenu::CheckNetworkAndSwitch(int32_t menuId) {
    if (gGame != nullptr) {
        // Comes before the connection manager is fetched, so that the pointer tested and marked
        // ready below is the one in place after the switch.
        gGame->SwitchToSinglePlayer();
    }
    // The single-player connection manager has no connection to check, so there is nothing to
    // wait for: the menu goes on at once, and only a manager that cannot start at all is refused.
    ConnectionManager* connection = TheEngine().GetConnectionManager();
    if (connection == nullptr) {
        // Returning here requests no next menu, so the player gets the message instead of a change
        // of menu.
        SetPendingMessage("tagMenuError13");
        return;
    }
    connection->SetReady(true);
    GetOwner()->SetNextMenu(menuId);
}

} // namespace GAME
