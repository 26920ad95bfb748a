// The screen between the main menu and a game. It lists the saved characters of one kind, shows
// the selected one as a turning figure in the menu scene with its name, class and level, lets the
// player delete, import and create characters, choose the difficulty and the way of play with its
// network settings, and then starts the game through the loading screen or, to join one, opens a
// server browser. It remembers its settings in the play menu's menu file. Built by the menu
// manager as menu 2 (single player) or 6 (multiplayer) and owned by it. Main thread only.
#pragma once

#include "Main/Menus/MenuButton.h"
#include "Main/Menus/MenuManager.h"
#include "Main/Menus/MenuWindow.h"
#include "Utility/Math/UniqueId.h"
#include "Utility/Time/Timer.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

class GameInfo;
class MenuColorDropBox;
class MenuDropBox;
class MenuList;
class MenuTextBox;

/// One saved character as the play menu lists it.
struct CharacterSlot {
    int32_t saveNumber = 0;
    std::wstring name;
    bool male = true;
    bool singlePlayer = true;
    UniqueId uniqueId;
    /// Neither the character file nor its backup is whole.
    bool unreadable = false;
};

/// A check button that shows a state and never changes it; it swallows the pointer events that land
/// on it.
class MenuHackCheckButton : public MenuCheckButton {
public:
    using MenuCheckButton::MenuCheckButton;
    bool HandlePointerEvent(const InputDevice::PointerEvent& event, const ScreenScale& scale) override;
};

/// A copy without the leading and trailing spaces.
std::wstring TrimSpaces(const std::wstring& text);
/// Whether two names are the same, letter case aside.
bool SameNameIgnoringCase(const std::wstring& a, const std::wstring& b);

class PlayMenu : public DialogWindow {
public:
    static constexpr size_t kMaxCharacters = 6;
    static constexpr const char* kClickSound = "Records/Sounds/SoundPak/UI/GenericClickSmallPak.dbr";
    static constexpr const char* kFont = "Fonts/linlibertine_r.fnt";
    static constexpr const char* kMenuFileName = "PlayMenu.mnu";
    static constexpr int32_t kMaxNameLength = 14;
    static constexpr const char* kUnreadableHeroTag = "tagMenuHeroUnreadable";
    /// Told when a new hero could not be written.
    static constexpr const char* kSaveFolderUnwritableTag = "tagMenuSaveFolderUnwritable";
    static constexpr int32_t kCloudCheckMs = 5000;
    static constexpr int32_t kCloudRefreshRenders = 120;
    static constexpr const char* kKeepCloudSaveTag = "tagMenuAskKeepCloudSavegame";

    struct TunicColour {
        const char* name;
        MenuColor colour;
    };
    static constexpr std::array<TunicColour, 5> kTunicColours{{{"White", {1.0f, 1.0f, 1.0f, 1.0f}},
                                                               {"Tan", {0.64f, 0.43f, 0.26f, 1.0f}},
                                                               {"Light Blue", {0.40f, 0.55f, 0.55f, 1.0f}},
                                                               {"Grey", {0.46f, 0.46f, 0.46f, 1.0f}},
                                                               {"Rose", {0.60f, 0.24f, 0.24f, 1.0f}}}};

    PlayMenu(MenuComponent* parent, MenuManager* owner, bool singlePlayer);
    ~PlayMenu() override;

    bool HandlePointerEvent(const InputDevice::PointerEvent& event, const ScreenScale& scale) override;
    bool HandleButtonEvent(const InputDevice::ButtonEvent& event) override;
    void Update() override;
    void Render(GraphicsCanvas& canvas, const ScreenScale& scale) override;
    void OnButtonClicked(MenuButton* button) override;
    void OnTextChanged(MenuTextBox* textBox) override;
    void OnListEvent(MenuList* list) override;
    void OnDropBoxChanged(MenuDropBox* dropBox) override;

    // --- The character list, selection and preview ---

    void RebuildCharacterList();
    /// Appends the characters of one kind found in the save folder, in the order of its listing.
    static void ScanCharacters(std::vector<CharacterSlot>& list, bool singlePlayer);
    void SelectCharacter(const std::wstring& name);
    void UpdatePreview();
    void RevealPreview();
    void ResetPreviewRotation();
    void RotatePreview(float angle);
    void Refresh();
    void Back();

    // --- Creation, difficulty and the start ---

    void UpdateDifficultyPanel();
    void BuildOptionsPanel();
    void BuildCreateDialog();
    void BuildDifficultyMarks();
    /// Rebuilds the list when the options' "upCloud" flag says cloud data changed, and clears it.
    void CheckCloudOptions();
    /// The smallest save number from 1 whose slot holds no character file, primary or backup.
    static int32_t FindFreeSaveSlot(bool singlePlayer);
    void CheckNetworkAndSwitch(int32_t menuId);

    // --- The network panels and the choice of how to play ---

    void BuildNetworkKindPanel();
    void BuildHostPanel();
    void BuildCustomMapPanel();
    void DestroyCustomMapPanel();
    /// Where the custom-map panel starts: under the host panel when there is one, else under the
    /// character panel.
    float CustomMapPanelTop() const;
    /// The three choices single play, host and join, which set the game mode.
    void BuildModeChoice();
    /// Builds or removes the panels the game mode asks for and shows the game description.
    void RefreshNetworkPanels();
    /// The mode and panel buttons; false for a button that is none of them.
    bool OnNetworkButton(MenuButton* button);
    /// The host panel's text boxes; false for another box.
    bool OnNetworkText(MenuTextBox* textBox);
    MenuWindow* GetNetworkKindPanel() const { return networkKindPanel_; }
    /// The title plate at the foot of the menu, which names the way of play chosen.
    const MenuLabel* GetTitle() const { return title_; }
    MenuWindow* GetOptionsPanel() const { return optionsPanel_; }
    MenuWindow* GetCharacterPanel() const { return characterPanel_; }
    MenuWindow* GetHostPanel() const { return hostPanel_; }
    MenuWindow* GetCustomMapPanel() const { return customMapPanel_; }
    MenuCheckButton* GetLocalNetworkCheck() const { return localNetworkCheck_; }
    MenuCheckButton* GetInternetCheck() const { return internetCheck_; }
    MenuTextBox* GetGameNameBox() const { return gameNameBox_; }
    MenuTextBox* GetPasswordBox() const { return passwordBox_; }
    MenuDropBox* GetMaxPlayersBox() const { return maxPlayersBox_; }
    MenuTextBox* GetLevelRangeBox() const { return levelRangeBox_; }
    MenuList* GetCustomMapList() const { return customMapList_; }
    MenuCheckButton* GetModeChoice(int32_t mode) const { return modeChoice_[static_cast<size_t>(mode)]; }

    // --- The menu file ---

    void LoadMenuSettings();
    void SaveMenuSettings() const;
    /// The menu file of the kind: "Main/PlayMenu.mnu" or "User/PlayMenu.mnu" in the save folder.
    static std::string GetMenuFilePath(bool singlePlayer);
    /// Sets the defaults, then applies a menu file's fields to the game mode, the network kind and
    /// the game description; true when the file was complete (or empty), so that the remembered
    /// character is to be selected. A file of an earlier build cut short applies the fields it holds
    /// whole; a damaged file (one that fails its check, or holds bytes beyond its fields) applies
    /// none.
    static bool ApplyMenuFile(const std::string& bytes, int32_t& gameMode, int32_t& networkKind, GameInfo& info);
    static std::string BuildMenuFile(int32_t gameMode, int32_t networkKind, const GameInfo& info);

    const std::vector<CharacterSlot>& GetCharacters() const { return characters_; }
    int32_t GetSelectedIndex() const { return selected_; }
    bool HasValidSelection() const { return selected_ >= 0 && selected_ < static_cast<int32_t>(characters_.size()); }
    uint32_t GetPreviewId() const { return previewId_; }
    bool IsCreating() const { return creating_; }
    DialogWindow* GetCreateDialog() const { return createDialog_; }
    MenuTextBox* GetNameBox() const { return nameBox_; }
    MenuButton* GetCreateOkButton() const { return createOk_; }
    MenuButton* GetCreateCancelButton() const { return createCancel_; }
    MenuCheckButton* GetMaleCheck() const { return maleCheck_; }
    MenuCheckButton* GetFemaleCheck() const { return femaleCheck_; }
    MenuColorDropBox* GetTunicBox() const { return tunicBox_; }
    MenuButton* GetStartButton() const { return start_; }
    MenuButton* GetBackButton() const { return back_; }
    MenuButton* GetNewButton() const { return newCharacter_; }
    MenuButton* GetDeleteButton() const { return delete_; }
    /// Null in the single-player menu.
    MenuButton* GetImportButton() const { return import_; }
    MenuButton* GetCloudConflictButton() const { return cloudConflict_; }
    MenuButton* GetPreviousButton() const { return previous_; }
    MenuButton* GetNextButton() const { return next_; }
    MenuLabel* GetNameLabel() const { return nameLabel_; }
    MenuLabel* GetClassLabel() const { return classLabel_; }
    MenuLabel* GetLevelLabel() const { return levelLabel_; }
    MenuCheckButton* GetDifficultyChoice(int32_t i) const { return difficulty_[static_cast<size_t>(i)]; }
    /// The display-only difficulty row of a joining hero.
    MenuCheckButton* GetDifficultyMark(int32_t i) const { return marks_[static_cast<size_t>(i)]; }
    int32_t GetDifficultyPanelMode() const { return difficultyMode_; }
    const Rect& GetPreviewRect() const { return previewRect_; }

private:
    MenuButton* MakeTextButton(MenuComponent* parent, const char* tag, const std::string& texture, float x, float y);
    MenuButton* MakeIconButton(MenuComponent* parent, const std::string& texture, float x, float y);
    void CloseCreateDialog();
    /// Takes the preview figure out of the menu scene and destroys it.
    void DestroyPreview();
    /// The index of the first listed character of exactly that name, or -1.
    int32_t FindCharacter(const std::wstring& name) const;
    /// Whether the window's dialog is gone or has finished.
    bool IsDialogDone() const;
    void DestroyHostPanel();
    /// The save folder of the kind: "Main/" or "User/" under the save-data folder.
    static std::string GetKindFolder(bool singlePlayer);
    void CreateFromDialog();
    void StartGame();
    float S() const { return scale_; }

    bool singlePlayer_;
    float scale_ = 1.0f;
    std::vector<CharacterSlot> characters_;
    // Starts at the first entry, so that a list read from the folder has a hero chosen; -1 once the
    // list is empty.
    int32_t selected_ = 0;
    uint32_t previewId_ = 0;
    bool previewLoaded_ = false;
    Rect previewRect_{};
    bool previewRectComputed_ = false;
    bool dragging_ = false;
    float lastDragX_ = 0.0f;
    bool deletePending_ = false;
    bool deleteOpen_ = false;
    int32_t deleteAnswer_ = 0;
    bool importPending_ = false;
    bool importOpen_ = false;
    bool importResult_ = false;
    std::wstring importSourceName_;
    std::wstring importNewName_;
    bool cloudPending_ = false;
    bool cloudOpen_ = false;
    int32_t cloudIndex_ = -1;
    /// The save number of the hero whose versions the open keep-which-save dialog lists.
    int32_t cloudSaveNumber_ = 0;
    int32_t countdown_ = 0;
    GameTimer cloudTimer_;
    bool creating_ = false;
    std::wstring pendingName_;

    MenuButton* back_ = nullptr;
    MenuButton* start_ = nullptr;
    MenuWindow* characterPanel_ = nullptr;
    MenuButton* newCharacter_ = nullptr;
    MenuButton* delete_ = nullptr;
    /// Multiplayer only.
    MenuButton* import_ = nullptr;
    MenuButton* cloudConflict_ = nullptr;
    MenuWindow* namePlate_ = nullptr;
    MenuLabel* nameLabel_ = nullptr;
    MenuLabel* classLabel_ = nullptr;
    MenuLabel* levelLabel_ = nullptr;
    MenuButton* previous_ = nullptr;
    MenuButton* next_ = nullptr;

    MenuWindow* optionsPanel_ = nullptr;
    MenuWindow* difficultyWindow_ = nullptr;
    std::array<MenuCheckButton*, 3> difficulty_{};
    MenuWindow* marksWindow_ = nullptr;
    std::array<MenuHackCheckButton*, 3> marks_{};
    int32_t difficultyMode_ = 3;

    DialogWindow* createDialog_ = nullptr;
    MenuButton* createOk_ = nullptr;
    MenuButton* createCancel_ = nullptr;
    MenuTextBox* nameBox_ = nullptr;
    MenuCheckButton* maleCheck_ = nullptr;
    MenuCheckButton* femaleCheck_ = nullptr;
    MenuColorDropBox* tunicBox_ = nullptr;

    MenuWindow* networkKindPanel_ = nullptr;
    MenuLabel* title_ = nullptr;
    MenuCheckButton* localNetworkCheck_ = nullptr;
    MenuCheckButton* internetCheck_ = nullptr;
    MenuWindow* hostPanel_ = nullptr;
    MenuTextBox* gameNameBox_ = nullptr;
    MenuTextBox* passwordBox_ = nullptr;
    MenuDropBox* maxPlayersBox_ = nullptr;
    MenuTextBox* levelRangeBox_ = nullptr;
    MenuWindow* customMapPanel_ = nullptr;
    MenuTextBox* customMapBox_ = nullptr;
    MenuList* customMapList_ = nullptr;
    std::vector<CustomMapEntry> customMaps_;
    MenuWindow* modeWindow_ = nullptr;
    std::array<MenuCheckButton*, 3> modeChoice_{};
};

} // namespace GAME
