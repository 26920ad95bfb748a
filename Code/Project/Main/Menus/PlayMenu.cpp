// The play menu as a whole: its controls, the character list, the selection and the turning
// figure that previews it, deleting, keys and drags.
#include "Main/Menus/PlayMenu.h"

#include "Engine/Core/Engine.h"
#include "Engine/Entities/Actor.h"
#include "Engine/Files/IOStreamRead.h"
#include "Engine/Files/SaveStore.h"
#include "Engine/Graphics/Camera.h"
#include "Engine/Meshes/GraphicsMeshInstance.h"
#include "Engine/Network/GameInfo.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Options/GameOptions.h"
#include "Engine/Text/LocalizationManager.h"
#include "Engine/World/Region.h"
#include "Game/Characters/Player.h"
#include "Game/Rules/GameEngine.h"
#include "Main/App/Game.h"
#include "Main/Menus/DialogWindows.h"
#include "Main/Menus/ImportDialog.h"
#include "Main/Menus/MenuDropBox.h"
#include "Main/Menus/MenuList.h"
#include "Main/Menus/MenuManager.h"
#include "Main/Menus/MenuTextBox.h"

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <filesystem>
#include <functional>

namespace GAME {

namespace {

// The menu keeps the figure's id, not a pointer, and looks it up on each use; callers test for
// null, which also covers the id 0 of "no figure".
Player* FindPlayer(uint32_t id) {
    return ObjectManager::Instance().GetObject<Player>(id);
}

/// Whether the options file says cloud data changed since the flag was last seen. When it does,
/// `seen` runs first, and the flag is cleared in the file after it.
bool TakeCloudChange(const std::function<void()>& seen = {}) {
    if (gGame == nullptr) {
        return false;
    }
    GameOptions options;
    options.Load("defaults.txt");
    options.LoadOptionsFile(gGame->GetSettingsFolder() + "options.txt");
    if (!options.GetBool(OptionBool::kUpCloud)) {
        return false;
    }
    // The callback runs before the flag is cleared and saved, so a flag that is gone from the file
    // means the list has already been read again.
    if (seen) {
        seen();
    }
    options.SetBool(OptionBool::kUpCloud, false);
    options.Save(gGame->GetSettingsFolder() + "options.txt", false);
    return true;
}

} // namespace

// Strips the space character alone; tabs and other blanks stay. In "  Ann Lee " first is 2 and
// last is 8, so 7 characters are kept: "Ann Lee". Text of nothing but spaces gives an empty
// string, which callers treat as no name.
std::wstring TrimSpaces(const std::wstring& text) {
    const size_t first = text.find_first_not_of(L' ');
    if (first == std::wstring::npos) {
        return {};
    }
    const size_t last = text.find_last_not_of(L' ');
    return text.substr(first, last - first + 1);
}

bool SameNameIgnoringCase(const std::wstring& a, const std::wstring& b) {
    // The sizes are compared first because std::equal takes its length from a and would otherwise
    // read past the end of a shorter b.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
               return std::towlower(static_cast<wint_t>(x)) == std::towlower(static_cast<wint_t>(y));
           });
}

// The base class handler is not called, so a press inside the rectangle is used up here without
// toggling the check or telling a listener.
bool MenuHackCheckButton::HandlePointerEvent(const InputDevice::PointerEvent& event, const ScreenScale& scale) {
    return MenuRectContains(rect_.ScaleSize(scale[0], scale[1]), event.x, event.y);
}

MenuButton* PlayMenu::MakeTextButton(MenuComponent* parent, const char* tag, const std::string& texture, float x,
                                     float y) {
    MenuButton* button = parent->Make<MenuButton>(tag, texture, kFont, kMenuBlack, kClickSound, std::string(), 26.0f, x,
                                                  y, false, false, 0, false);
    // The menu itself listens whatever the parent is, so buttons placed inside a dialog or panel
    // also arrive in OnButtonClicked.
    button->AddListener(this);
    return button;
}

MenuButton* PlayMenu::MakeIconButton(MenuComponent* parent, const std::string& texture, float x, float y) {
    MenuButton* button = parent->Make<MenuButton>(nullptr, texture, std::string(), kMenuBlack, kClickSound,
                                                  std::string(), 0.0f, x, y, false, false, 0, false);
    button->AddListener(this);
    return button;
}

PlayMenu::PlayMenu(MenuComponent* parent, MenuManager* owner, bool singlePlayer)
    : DialogWindow(parent, owner), singlePlayer_(singlePlayer) {
    // The scale has to be set before anything is placed: S() returns it, and all the positions
    // below are multiplied by it.
    scale_ = SmallerScale();
    const float s = S();
    const float W = ScreenWidth();
    const float H = ScreenHeight();
    owner->SetSinglePlayer(singlePlayer);
    SetUniformScale(true);

    back_ = MakeTextButton(this, "tagMenuButton04", "Menu/ButtonBack*01.tex", 0.0f, 0.0f);
    // Buttons placed from the right or bottom edge are made at 0 first, since their size can be
    // asked for only once they exist. At scale 1, a height of 60 on a screen 768 high puts this
    // one at 768 - 66 = 702.
    back_->SetPosition(50.0f * s, H - (back_->GetHeight() + 6.0f) * s);
    start_ = MakeTextButton(this, "tagMenuButton05", "Menu/ButtonNext*01.tex", 0.0f, 0.0f);
    start_->SetPosition(W - (start_->GetWidth() + 50.0f) * s, H - (start_->GetHeight() + 6.0f) * s);
    title_ = AddTitle(singlePlayer ? "tagNamePlate01" : "tagNamePlate02", {s, s});

    characterPanel_ = Make<MenuWindow>(owner);
    characterPanel_->SetRect(W - 475.0f * s, 308.0f * s, 450.0f * s, 150.0f * s);
    characterPanel_->SetBackgroundColor({0.0f, 0.0f, 0.0f, 0.5f});
    characterPanel_->SetBorder("Menu/BorderSimpleCharacter*01.tex");
    const float panelX = characterPanel_->GetRect().x;
    const float panelRight = panelX + characterPanel_->GetRect().width;
    newCharacter_ = MakeTextButton(this, "tagMenuButton01", "Menu/ButtonSmall*01.tex", panelX + 20.0f * s, 398.0f * s);
    delete_ = MakeTextButton(this, "tagMenuButton03", "Menu/ButtonSmall*01.tex", 0.0f, 398.0f * s);
    delete_->SetPosition(panelRight - 20.0f * s - delete_->GetWidth() * s, 398.0f * s);
    if (!singlePlayer) {
        // Heroes of the campaign come into the multiplayer folder through the import dialog.
        import_ = MakeTextButton(this, "tagMenuButton02", "Menu/ButtonSmall*01.tex", 0.0f, 308.0f * s);
        // The mean of the two left edges centres the button between its neighbours as long as all
        // three are equally wide; they share one texture.
        import_->SetPosition((newCharacter_->GetRect().x + delete_->GetRect().x) / 2.0f, 308.0f * s);
        import_->SetEnabled(false);
    }
    // The warning of a hero whose cloud copies disagree stands against the panel's left edge.
    cloudConflict_ = Make<MenuButton>(nullptr, "Menu/ButtonConflictWarning.tex", std::string(), kMenuBlack, kClickSound,
                                      std::string(), 0.0f, 0.0f, 0.0f, false, false, 0, true);
    cloudConflict_->AddListener(this);
    cloudConflict_->SetPosition(panelX - cloudConflict_->GetWidth() * s,
                                characterPanel_->GetRect().y +
                                    (characterPanel_->GetRect().height - cloudConflict_->GetHeight() * s) / 2.0f);
    cloudConflict_->SetEnabled(false);
    cloudConflict_->Hide();
    // This has to follow the making of the new and import buttons, because the rebuild enables or
    // disables both according to what it finds.
    RebuildCharacterList();

    const float plateY = std::floor(328.0f * s);
    namePlate_ = Make<MenuWindow>(owner);
    namePlate_->SetRect(panelX + (450.0f * s - 300.0f * s) / 2.0f, plateY - 4.0f * s, 300.0f * s, 70.0f * s);
    namePlate_->SetBackgroundColor({0.0f, 0.0f, 0.0f, 0.0f});
    namePlate_->SetBorder("Menu/BorderTextBox*01.tex");
    const float plateX = namePlate_->GetRect().x;
    nameLabel_ = Make<MenuLabel>(nullptr, nullptr, kFont, kMenuWhite, false, 150, 26.0f, plateX + 15.0f * s,
                                 plateY + 12.0f * s, -1);
    nameLabel_->SetAlignment(MenuAlign::kLeft, MenuAlign::kLeft);
    // The class stands a little above the plate's lower third, so that its letters keep clear of
    // the plate's frame.
    classLabel_ = Make<MenuLabel>(nullptr, nullptr, kFont, kMenuWhite, false, -1, 24.0f, plateX + 155.0f * s,
                                  plateY + 48.0f * s, -1);
    classLabel_->SetAlignment(MenuAlign::kCentre, MenuAlign::kCentre);
    levelLabel_ = Make<MenuLabel>(nullptr, nullptr, kFont, kMenuWhite, false, -1, 24.0f, plateX + 285.0f * s,
                                  plateY + 12.0f * s, -1);
    levelLabel_->SetAlignment(MenuAlign::kRight, MenuAlign::kLeft);
    if (import_ != nullptr) {
        // The import button straddles the name plate's top edge; in front of the plate it is
        // drawn over the frame and takes the presses the plate would swallow.
        BringToFront(import_);
    }

    BuildOptionsPanel();
    GetOwner()->GetGameInfo().SetCharacterColor(0);
    previewId_ = 0;
    // With no hero to play, the single-player menu goes straight to creation. Setting the flag is
    // enough: the Refresh below builds the dialog.
    if (characters_.empty() && singlePlayer_) {
        creating_ = true;
    }
    BuildDifficultyMarks();
    BuildModeChoice();
    // A provisional place for the figure's drag area. Refresh later moves it to where the figure
    // really stands on the screen, but keeps this width and height.
    previewRect_ = {125.0f * s, 0.0f, 300.0f * s, 400.0f * s};
    LoadMenuSettings();
    // The figure is loaded after the settings, so that it matches whatever selection they leave,
    // and before Refresh, which takes the name and the drag area from it.
    UpdatePreview();
    Refresh();
    UpdateDifficultyPanel();
    dragging_ = false;
    cloudTimer_.Reset();
    // The list was read just now, so a cloud change flagged before the menu opened is in it.
    TakeCloudChange();
}

void PlayMenu::CheckCloudOptions() {
    // The list is read again first; the flag is cleared once it has been.
    TakeCloudChange([this] { SelectCharacter(std::wstring()); });
}

PlayMenu::~PlayMenu() {
    SaveMenuSettings();
    // The figure belongs to the object manager and the menu scene rather than to this window's
    // children, so it has to be taken down explicitly.
    DestroyPreview();
}

void PlayMenu::DestroyPreview() {
    if (Player* preview = FindPlayer(previewId_); preview != nullptr) {
        if (Region* scene = GetOwner()->GetMenuScene(); scene != nullptr) {
            // The scene lets go of the figure before the object is destroyed, so that the region
            // is not left holding a dead entity.
            scene->RemoveEntity(preview);
        }
        ObjectManager::Instance().DestroyObject(preview, __FILE__, __LINE__);
    }
    // Cleared even when no figure was found, which makes a second call harmless: Back destroys the
    // figure and the destructor then calls this again.
    previewId_ = 0;
}

std::string PlayMenu::GetKindFolder(bool singlePlayer) {
    const std::string folder = gGame != nullptr ? gGame->GetSaveDataFolder() : std::string();
    return folder + (singlePlayer ? "Main/" : "User/");
}

void PlayMenu::ScanCharacters(std::vector<CharacterSlot>& list, bool singlePlayer) {
    namespace fs = std::filesystem;
    if (gGame == nullptr) {
        return;
    }
    const std::string folder = GetKindFolder(singlePlayer);
    std::error_code error;
    // With the error code passed in, a folder that is missing or cannot be opened gives an empty
    // listing instead of an exception.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        // Hero folders are told from others by a leading underscore; plain files are passed over
        // too.
        if (!entry.is_directory(error) || name.empty() || name.front() != '_') {
            continue;
        }
        // The save number is read from the sixth character of the folder name on: "_abcd12" gives
        // 12. A name of five characters or fewer gives 0.
        const int32_t number = name.size() > 5 ? std::atoi(name.c_str() + 5) : 0;
        UniqueId id;
        std::string className;
        Game::CharacterCopy copy = Game::CharacterCopy::kNeither;
        std::unique_ptr<IOStreamRead> stream = Game::OpenListedCharacter(folder + name, number, id, className, copy);
        if (stream == nullptr) {
            continue;
        }
        std::wstring playerName;
        int32_t saveId = 0;
        Game::ReadCharacterSummary(*stream, playerName, saveId);
        // The number stored in the file must agree with the one in the folder name, so a hero's
        // folder copied under another number is not listed twice.
        if (saveId != number) {
            continue;
        }
        list.push_back(
            {number, playerName, className != "Sorceress", singlePlayer, id, copy == Game::CharacterCopy::kNeither});
    }
}

void PlayMenu::RebuildCharacterList() {
    characters_.clear();
    ScanCharacters(characters_, singlePlayer_);
    if (std::ranges::any_of(characters_, &CharacterSlot::unreadable)) {
        // Listed, so that the hero is not taken for lost; he cannot be started until mended.
        SetPendingMessage(kUnreadableHeroTag);
    }
    if (import_ != nullptr) {
        // The campaign heroes are scanned into a list of their own, used just to see whether there
        // is anything to import; they do not join the characters shown.
        std::vector<CharacterSlot> campaign;
        ScanCharacters(campaign, true);
        import_->SetEnabled(!campaign.empty());
    }
    // Six heroes fill the list: with five the button still works, with six it is disabled until
    // one is deleted.
    newCharacter_->SetEnabled(characters_.size() < kMaxCharacters);
}

// Reads the list again and settles the selection. A name that is found wins; an empty or unknown
// one keeps the old index, so after a rebuild the same position may hold a different hero.
void PlayMenu::SelectCharacter(const std::wstring& name) {
    RebuildCharacterList();
    const auto count = static_cast<int32_t>(characters_.size());
    if (selected_ >= count) {
        // Deleting the last of three heroes leaves index 2 with a count of 2, so it becomes 1. An
        // empty list gives -1, which HasValidSelection rejects.
        selected_ = count - 1;
    }
    if (const int32_t found = FindCharacter(name); !name.empty() && found >= 0) {
        selected_ = found;
    }
    UpdatePreview();
    Refresh();
}

int32_t PlayMenu::FindCharacter(const std::wstring& name) const {
    const auto it = std::ranges::find(characters_, name, &CharacterSlot::name);
    return it != characters_.end() ? static_cast<int32_t>(it - characters_.begin()) : -1;
}

// Replaces the figure with the selected hero and passes his level and highest difficulty to the
// menu manager. Without a selection, or when loading fails, the labels are emptied and both values
// go to 0, so nothing of the former hero remains.
void PlayMenu::UpdatePreview() {
    Region* scene = GetOwner()->GetMenuScene();
    DestroyPreview();
    Player* player = nullptr;
    if (HasValidSelection() && gGame != nullptr) {
        const CharacterSlot& slot = characters_[static_cast<size_t>(selected_)];
        const std::string path =
            gGame->GetCharacterFolder(slot.saveNumber, GetOwner()->IsSinglePlayer()) + Game::kCharacterFile;
        player = gGame->LoadCharacter(path, true, std::string(), std::string(), std::string(), slot.singlePlayer,
                                      slot.saveNumber);
    }
    if (player != nullptr) {
        previewId_ = player->GetObjectId();
        // The figure enters the scene hidden. The flag set below makes the next Render reveal it,
        // with its equipment, through RevealPreview.
        player->SetVisible(false);
        if (scene != nullptr) {
            scene->AddEntity(player, WorldCoords(scene, Coords::Identity()), true);
        }
        player->UpdateHierarchy(0);
        previewLoaded_ = true;
        classLabel_->SetText(player->GetClassName());
        const int32_t level = player->GetLevel();
        levelLabel_->SetText(LocalizationManager::Instance().Format("tagCharLevel", level));
        GetOwner()->SetChosenLevel(level);
        const int32_t highest = player->GetUnlockedDifficulty();
        // A value of 3 is turned into 0 before the clamp, which would have made it 2. The rest are
        // held to 0 to 2: 1 stays 1 and 5 becomes 2.
        GetOwner()->SetHighestDifficulty(highest == 3 ? 0 : std::clamp(highest, 0, 2));
    } else {
        classLabel_->SetText(std::wstring());
        levelLabel_->SetText(std::wstring());
        GetOwner()->SetChosenLevel(0);
        GetOwner()->SetHighestDifficulty(0);
    }
    // Done after both branches, so that the game description follows the chosen level even when it
    // has dropped to 0.
    GetOwner()->GetGameInfo().SetHostLevel(GetOwner()->GetChosenLevel());
    ResetPreviewRotation();
}

// Builds fresh coordinates from the position alone, which drops any turn made by dragging and
// leaves the figure on its spot.
void PlayMenu::ResetPreviewRotation() {
    Player* player = FindPlayer(previewId_);
    Region* scene = GetOwner()->GetMenuScene();
    if (player != nullptr && scene != nullptr) {
        player->SetCoords(
            WorldCoords(scene, Coords::FromTranslation(player->GetCoords().GetOrigin().GetRegionPosition())));
    }
}

void PlayMenu::RotatePreview(float angle) {
    Player* player = FindPlayer(previewId_);
    Region* scene = GetOwner()->GetMenuScene();
    if (player == nullptr || scene == nullptr) {
        return;
    }
    const Coords current = player->GetCoords().GetRegionCoords();
    // The turn is added to the present coordinates, so the small angles of one drag add up.
    player->SetCoords(WorldCoords(scene, current * Coords::FromAxisAngle({0.0f, 1.0f, 0.0f}, angle)));
}

void PlayMenu::RevealPreview() {
    auto* actor = ObjectManager::Instance().GetObject<Actor>(previewId_);
    if (actor == nullptr) {
        return;
    }
    actor->SetVisible(true);
    // What the hero wears and carries fades in with it.
    std::vector<Actor*> shown;
    for (uint32_t id : actor->GetAttachedIds()) {
        if (auto* worn = ObjectManager::Instance().GetObject<Actor>(id); worn != nullptr) {
            shown.push_back(worn);
        }
    }
    shown.push_back(actor);
    // Body and attachments start the same dissolve in one pass, so they appear together; an actor
    // without a mesh is skipped.
    for (Actor* each : shown) {
        if (GraphicsMeshInstance* mesh = each->GetMeshInstance(); mesh != nullptr) {
            mesh->StartDissolveIn(255, 255, 0, "System/Textures/Cloud.tex", 0.75f);
        }
    }
}

// Brings the controls, dialogs and panels into line with the menu's state. Handlers mostly just
// set a flag or a value and then call this, so it must bear being run again and again: each part
// is built only while it is absent and removed once it is no longer wanted.
void PlayMenu::Refresh() {
    const float s = S();
    Player* preview = FindPlayer(previewId_);
    // Worked out once, when both a figure and a camera exist; later heroes reuse the same area.
    if (!previewRectComputed_ && preview != nullptr) {
        if (Camera* camera = GetOwner()->GetMenuCamera(); camera != nullptr) {
            const IntRect viewport{0, 0, static_cast<int32_t>(ScreenWidth()), static_cast<int32_t>(ScreenHeight())};
            const Vec2 at = camera->ProjectToScreen(preview->GetCoords().GetOrigin().GetRegionPosition(), viewport);
            // The projected origin becomes the middle of the area's bottom edge. For a point at
            // 640, 600 and an area of 300 by 400, the corner lies at 490, 200.
            previewRect_.x = at.x - previewRect_.width / 2.0f;
            previewRect_.y = at.y - previewRect_.height;
            previewRectComputed_ = true;
        }
    }
    GameInfo& info = GetOwner()->GetGameInfo();
    int32_t saveNumber = 0;
    if (HasValidSelection()) {
        const CharacterSlot& slot = characters_[static_cast<size_t>(selected_)];
        saveNumber = slot.saveNumber;
        nameLabel_->SetText(preview != nullptr ? preview->GetPlayerName() : slot.name);
        info.SetPlayerName(slot.name);
    } else {
        nameLabel_->SetText(std::wstring());
        info.SetPlayerName(std::wstring());
    }
    info.SetSaveSlot(saveNumber);
    delete_->SetEnabled(HasValidSelection());
    SaveStore* store = GetSaveStore();
    // Save number 0 stands for no selection, so the store is not asked about it.
    if (saveNumber != 0 && store != nullptr && store->IsSaveSlotInConflict(saveNumber)) {
        cloudConflict_->SetEnabled(true);
        cloudConflict_->Show();
    } else {
        cloudConflict_->SetEnabled(false);
        cloudConflict_->Hide();
    }

    // Each dialog goes through two flags. The pending one waits here until no other dialog is
    // open, then the open one tells Render to collect the answer once the dialog is done.
    if (deletePending_ && currentDialog_ == nullptr) {
        deletePending_ = false;
        // The dialog writes its answer through the pointer it is given, so an OK left from an
        // earlier deletion must be wiped first.
        deleteAnswer_ = 0;
        ShowDialog(std::make_unique<ConfirmDialogWindow>(this, GetOwner(),
                                                         LocalizationManager::Instance().Format("tagMenuDelete01"),
                                                         &deleteAnswer_, nullptr, ConfirmStyle::kOkCancel));
        deleteOpen_ = true;
    }
    if (importPending_ && currentDialog_ == nullptr) {
        importPending_ = false;
        ShowDialog(
            std::make_unique<ImportDialog>(this, GetOwner(), &importResult_, &importSourceName_, &importNewName_));
        importOpen_ = true;
    }
    if (cloudPending_ && currentDialog_ == nullptr) {
        cloudPending_ = false;
        // The dialog shows the first version chosen and writes only a change of choice: OK on it
        // as it stands keeps that version.
        cloudIndex_ = 0;
        // The choice belongs to the hero whose versions are listed, whatever the list holds when
        // the dialog closes: it may be rebuilt while the dialog is open.
        cloudSaveNumber_ = saveNumber;
        const std::vector<std::string> versions =
            store != nullptr && saveNumber != 0 ? store->GetSaveSlotConflicts(saveNumber) : std::vector<std::string>();
        ShowDialog(std::make_unique<ConfirmSelectDialogWindow>(this, GetOwner(), kKeepCloudSaveTag, versions,
                                                               &cloudIndex_, nullptr));
        cloudOpen_ = true;
    }

    const size_t count = characters_.size();
    // The arrows exist just while there are at least two heroes to step between. The null tests
    // keep a repeated Refresh from making a second pair.
    if (count >= 2 && previous_ == nullptr) {
        const float plateY = namePlate_->GetRect().y + 8.0f;
        previous_ = MakeIconButton(this, "Menu/ButtonCharacterSelectBack*01.tex", 0.0f, plateY);
        previous_->SetPosition(newCharacter_->GetRect().x - 4.0f * s, plateY);
        next_ = MakeIconButton(this, "Menu/ButtonCharacterSelect*01.tex", 0.0f, plateY);
        next_->SetPosition(delete_->GetRect().x + (delete_->GetWidth() + 2.0f) * s - next_->GetWidth() * s, plateY);
    } else if (count <= 1 && previous_ != nullptr) {
        DestroyChild(previous_);
        DestroyChild(next_);
    }

    // The parts of the screen that creation, difficulty and the game settings own.
    if (creating_ && createDialog_ == nullptr && currentDialog_ == nullptr) {
        BuildCreateDialog();
    } else if (!creating_ && createDialog_ != nullptr) {
        CloseCreateDialog();
    }
    if (createDialog_ != nullptr) {
        // Both checks are set from the one value in the game description, so they act as a pair:
        // choosing one clears the other at the next Refresh.
        maleCheck_->SetChecked(info.GetCharacterIsMale() == 1);
        femaleCheck_->SetChecked(info.GetCharacterIsMale() == 0);
        // A name made of spaces alone counts as empty and keeps OK disabled.
        createOk_->SetEnabled(!TrimSpaces(nameBox_->GetText()).empty());
    }
    UpdateDifficultyPanel();
    // A finished game moves the choice up one difficulty: 0 becomes 1, 1 becomes 2, and 2 stays.
    // The flag is cleared afterwards, or each later Refresh would climb another step.
    if (GameEngine& rules = TheGameEngine(); rules.IsEndGameReached()) {
        const int32_t d = rules.GetDifficulty();
        if (d != 2) {
            rules.SetDifficulty(d + 1);
            info.SetDifficulty(d + 1);
        }
        rules.SetEndGameReached(false);
    }
    // Single play runs on the default map without a mod, so values left in the shared game
    // description by another way of play are overwritten each time.
    if (singlePlayer_) {
        info.SetModName(std::string_view());
        info.SetLevelName(std::string_view(Game::GetDefaultMapName()));
    }
    RefreshNetworkPanels();
    // Panels built just now are drawn after, and asked before, what came earlier: the open
    // creation dialog stays in front of them, or the host's settings would cover its buttons.
    if (createDialog_ != nullptr) {
        BringToFront(createDialog_);
    }
}

void PlayMenu::Back() {
    DestroyPreview();
    GetOwner()->SetNextMenu(MenuId::kMain);
}

bool PlayMenu::HandleButtonEvent(const InputDevice::ButtonEvent& event) {
    // The children are asked first, so that a key they use, Escape included, does not also act as
    // a step back.
    if (MenuComponent::HandleButtonEvent(event)) {
        return true;
    }
    if (event.keyCode != KeyCode::kEscape) {
        return false;
    }
    // One keystroke is one step back: the press acts, its release is only swallowed.
    if (event.released != 0) {
        return true;
    }
    if (createDialog_ != nullptr) {
        // With the creation dialog open, Escape closes that dialog alone, by way of Refresh; it
        // takes a second press to leave the menu.
        creating_ = false;
        Refresh();
    } else {
        Back();
    }
    return true;
}

bool PlayMenu::HandlePointerEvent(const InputDevice::PointerEvent& event, const ScreenScale& scale) {
    const bool consumed = MenuComponent::HandlePointerEvent(event, EffectiveScale(scale));
    const bool inside = MenuRectContains(previewRect_, event.x, event.y);
    // A release is handled before the consumed test, so that letting go over a button still ends
    // the drag; otherwise the figure would go on following the pointer.
    if (event.kind == PointerKind::kRelease) {
        dragging_ = false;
        return consumed || inside;
    }
    if (consumed) {
        return true;
    }
    if (!dragging_ && !inside) {
        return false;
    }
    // Once begun, a drag goes on outside the figure's area, and events of other kinds are
    // swallowed until the release.
    if (dragging_) {
        if (event.kind == PointerKind::kDrag || event.kind == PointerKind::kMouseState) {
            // Dividing by the scale makes the turn depend on the distance in menu units. Moving
            // from 200 to 300 at scale 1 gives 100 * 0.01 = 1.0; at scale 2 the same movement
            // gives 0.5.
            const float angle = (event.x - lastDragX_) / scale[0] * 0.01f;
            lastDragX_ = event.x;
            RotatePreview(angle);
        }
        return true;
    }
    if (event.kind == PointerKind::kPress) {
        dragging_ = true;
        lastDragX_ = event.x;
    }
    return true;
}

void PlayMenu::Update() {
    cloudTimer_.Update(false);
    // Looks at the options file about every five seconds rather than on each update, since each
    // look reads it from disk.
    if (cloudTimer_.GetElapsed() > kCloudCheckMs) {
        CheckCloudOptions();
        cloudTimer_.Reset();
    }
}

void PlayMenu::OnListEvent(MenuList* /*list*/) {
    Refresh();
}

// Turns a click into a change of state and lets the Refresh at the end show it. Back, start and
// the creation dialog's OK return early, and a button that nobody recognises changes nothing.
void PlayMenu::OnButtonClicked(MenuButton* button) {
    if (button == delete_) {
        if (delete_->IsEnabled()) {
            deletePending_ = true;
        }
    } else if (button != nullptr && button == cloudConflict_) {
        if (cloudConflict_->IsVisible()) {
            cloudPending_ = true;
        }
    } else if (button == back_) {
        Back();
        return;
    } else if (button != nullptr && button == import_) {
        if (import_->IsEnabled()) {
            importPending_ = true;
        }
    } else if (button == start_) {
        if (start_->IsEnabled()) {
            StartGame();
        }
        return;
    } else if (button == newCharacter_) {
        creating_ = true;
    } else if (createDialog_ != nullptr && button == createCancel_) {
        creating_ = false;
    } else if (createDialog_ != nullptr && button == maleCheck_) {
        GetOwner()->GetGameInfo().SetCharacterIsMale(1);
    } else if (createDialog_ != nullptr && button == femaleCheck_) {
        GetOwner()->GetGameInfo().SetCharacterIsMale(0);
    } else if (createDialog_ != nullptr && button == createOk_) {
        if (createOk_->IsEnabled()) {
            CreateFromDialog();
        }
        return;
    } else if (button != nullptr && (button == previous_ || button == next_) && !characters_.empty()) {
        const auto count = static_cast<int32_t>(characters_.size());
        // Steps round the list in both directions. With three heroes, going back from 0 gives (0 -
        // 1 + 3) % 3 = 2, and going on from 2 gives 3 % 3 = 0. Adding the count keeps the left
        // side from going negative, where % would give a negative index.
        selected_ = button == previous_ ? (selected_ - 1 + count) % count : (selected_ + 1) % count;
        const CharacterSlot& slot = characters_[static_cast<size_t>(selected_)];
        GetOwner()->GetGameInfo().SetPlayerName(slot.name);
        GetOwner()->GetGameInfo().SetSaveSlot(slot.saveNumber);
        UpdatePreview();
    } else if (OnNetworkButton(button)) {
        // The mode and panel choices only change what Refresh shows.
    } else {
        bool handled = false;
        for (int32_t d = 0; d < 3; ++d) {
            if (button == difficulty_[static_cast<size_t>(d)]) {
                if (difficulty_[static_cast<size_t>(d)]->IsEnabled()) {
                    GetOwner()->GetGameInfo().SetDifficulty(d);
                }
                // A click on a disabled difficulty still counts as handled: it changes nothing,
                // but the Refresh below runs.
                handled = true;
            }
        }
        if (!handled) {
            return;
        }
    }
    Refresh();
}

// A dialog that has already been removed counts as done, so its answer is still collected when
// Render looks too late to see it finished.
bool PlayMenu::IsDialogDone() const {
    return currentDialog_ == nullptr || currentDialog_->IsFinished();
}

// Collects the answers of closed dialogs before drawing, so that the window is drawn with the list
// as it stands after a deletion or an import.
void PlayMenu::Render(GraphicsCanvas& canvas, const ScreenScale& scale) {
    // Decided anew on each render: a hero must be selected and, while the custom-map panel is
    // open, a map as well.
    start_->SetEnabled(HasValidSelection() && (customMapPanel_ == nullptr || customMapList_->GetSelection() >= 0));
    if (deleteOpen_ && IsDialogDone()) {
        if (deleteAnswer_ == DialogResult::kOk && HasValidSelection() && gGame != nullptr) {
            Player* preview = FindPlayer(previewId_);
            const CharacterSlot slot = characters_[static_cast<size_t>(selected_)];
            // The text is taken from the figure while it still exists; the next statement destroys
            // it.
            const std::string nameText = preview != nullptr ? preview->GetNameAndLevelText() : std::string();
            DestroyPreview();
            gGame->DeleteCharacter(nameText, slot.saveNumber, slot.singlePlayer);
            SelectCharacter(std::wstring());
        }
        deleteOpen_ = false;
    }
    if (importOpen_ && IsDialogDone()) {
        if (importResult_ && gGame != nullptr) {
            std::wstring newName = TrimSpaces(importNewName_);
            // A new name left blank means the hero keeps the name he has in the campaign.
            if (newName.empty()) {
                newName = importSourceName_;
            }
            gGame->ImportCharacter(importSourceName_, newName);
            SelectCharacter(newName);
            Refresh();
        }
        importOpen_ = false;
    }
    if (cloudOpen_ && IsDialogDone()) {
        // The choice is applied to the number remembered when the dialog opened, not to the
        // present selection, which may have changed in the meantime.
        if (cloudIndex_ >= 0 && cloudSaveNumber_ != 0) {
            if (SaveStore* store = GetSaveStore(); store != nullptr) {
                store->ResolveSaveSlotConflict(cloudSaveNumber_, cloudIndex_);
            }
            cloudConflict_->SetEnabled(false);
            cloudConflict_->Hide();
            countdown_ = kCloudRefreshRenders;
        }
        cloudOpen_ = false;
        cloudSaveNumber_ = 0;
    }
    // Set to 120 just above, the count falls to 119 in the same call and reaches 0 on the 120th
    // render, when the list and the figure are read again, once.
    if (countdown_ > 0 && --countdown_ == 0) {
        SelectCharacter(std::wstring());
    }
    MenuWindow::Render(canvas, scale);
    if (previewLoaded_) {
        RevealPreview();
        // Cleared after the reveal, so that the dissolve starts once for each figure loaded and
        // not on every render.
        previewLoaded_ = false;
    }
}

} // namespace GAME
