// The front end. The menu manager is one of the engine's display-widget layers and at the same
// time the root window of the menus: it holds at most one menu screen as its child and replaces
// it by menu id at one safe point of the frame, after the menus are drawn. Behind the menus it
// draws a small scene with its own camera and lights, it plays the front-end music, it carries
// what the play menu and the loading screen share (game mode, network kind, the chosen
// character's level) and turns aborted network starts into messages.
//
// The Game creates it at start-up and again after each game; the loading screen has it removed
// when play begins, through Game::DestroyMenuManager, which deletes it only after the frame's
// widget pass has returned. While a game runs there is none. Main thread only.
#pragma once

#include "Engine/Core/DisplayWidget.h"
#include "Engine/Core/GameEvents.h"
#include "Main/Menus/MenuWindow.h"
#include "Utility/Time/Timer.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace GAME {

class Camera;
class CreditsMenu;
class GameInfo;
class LoadingScreen;
class MainMenu;
class MenuMusic;
class OptionsDialog;
class PlayMenu;
class Region;
class RegionLoader;

/// The menus that SetNextMenu asks for.
namespace MenuId {
inline constexpr int32_t kNone = 0;
inline constexpr int32_t kMain = 1;
inline constexpr int32_t kPlaySingle = 2;
inline constexpr int32_t kOptions = 3;
inline constexpr int32_t kBrowserLan = 4;
inline constexpr int32_t kBrowserInternet = 5;
inline constexpr int32_t kPlayMulti = 6;
inline constexpr int32_t kCredits = 7;
inline constexpr int32_t kLoading = 8;
inline constexpr int32_t kPatch = 9;
} // namespace MenuId

/// How the next game is played.
namespace GameMode {
inline constexpr int32_t kSinglePlayer = 0;
inline constexpr int32_t kJoin = 1;
inline constexpr int32_t kHost = 2;
} // namespace GameMode

namespace NetworkKind {
inline constexpr int32_t kLocal = 0;
inline constexpr int32_t kInternet = 1;
} // namespace NetworkKind

/// Five colours of the menu scene's lights: the directional light, two ambient colours, two
/// point lights.
using LightSet = std::array<MenuColor, 5>;
LightSet LerpLightSet(const LightSet& blend0, const LightSet& blend1, float x);

/// A custom map the play menu could offer: its name and level file.
struct CustomMapEntry {
    std::string mapName;
    std::string levelFile;
};

class MenuManager : public DisplayWidget, public MenuWindow {
public:
    static constexpr const char* kBorder = "Menu/BorderTitle*01.tex";
    static constexpr const char* kLogo = "Menu/LogoOV.tex";
    static constexpr const char* kSceneRecord = "Records/Menu/Main/MainScene01.dbr";
    static constexpr float kBlendPerMs = 0.000125f;
    static const LightSet kMenuLights;
    static const LightSet kCreditsLights;

    MenuManager();
    ~MenuManager() override;

    // The display widget and the root window share these.
    void Update() override;
    void Render(GraphicsCanvas& canvas, const ScreenScale& scale) override { RenderMenus(canvas, scale); }
    bool HandleButtonEvent(const InputDevice::ButtonEvent& event) override;
    bool HandlePointerEvent(const InputDevice::PointerEvent& event, const ScreenScale& scale) override;
    void RenderBackground(GraphicsCanvas& canvas, const ScreenScale& scale) override { RenderScene(canvas, scale); }

    virtual void RenderScene(GraphicsCanvas& canvas, const ScreenScale& scale);
    virtual void RenderMenus(GraphicsCanvas& canvas, const ScreenScale& scale);
    /// Asks for the main menu and switches at once.
    virtual void ReturnToMainMenu();

    /// Recorded; the switch happens after the next drawing of the menus.
    void SetNextMenu(int32_t id) { nextMenu_ = id; }
    int32_t GetNextMenu() const { return nextMenu_; }
    int32_t GetCurrentMenu() const { return currentMenu_; }
    int32_t GetPreviousMenu() const { return previousMenu_; }
    /// Performs a pending switch.
    void SwitchMenu();
    /// A text tag the next of menus 1 to 6 shows in a message box; the credits and the patch screen
    /// pass it on to the menu they lead to. A main menu that stays, with no switch asked for, takes
    /// it at once.
    void SetPendingMessage(const std::string& tag);
    const std::string& GetPendingMenuMessage() const { return pendingMenuMessage_; }
    void SetInputEnabled(bool enabled) { inputEnabled_ = enabled; }
    bool IsInputEnabled() const { return inputEnabled_; }
    Region* GetMenuScene() const { return scene_.get(); }
    Camera* GetMenuCamera() const { return camera_.get(); }
    bool IsSceneReady() const { return sceneReady_; }
    bool IsShowingScene() const { return showScene_; }
    bool IsSoundActive() const { return soundActive_; }
    /// The catalogue of custom maps; this system has none, so the list stays as it is.
    void GetCustomMaps(std::vector<CustomMapEntry>& out) const {}
    static std::wstring GetCustomMapTitle(const CustomMapEntry& entry);
    /// The whole screen, which the scene is drawn over.
    static IntRect GetScreenViewport();
    /// Turns an aborted network start into a message and a menu switch.
    void ReportConnectAbort(const GameEvent_NetworkConnectAbort& event);
    void OnNetworkConnectAbort(const GameEvent_NetworkConnectAbort& event) { ReportConnectAbort(event); }

    int32_t GetGameMode() const { return gameMode_; }
    void SetGameMode(int32_t mode) { gameMode_ = mode; }
    int32_t GetNetworkKind() const { return networkKind_; }
    void SetNetworkKind(int32_t kind) { networkKind_ = kind; }
    bool IsSinglePlayer() const { return singlePlayer_; }
    void SetSinglePlayer(bool single) { singlePlayer_ = single; }
    int32_t GetChosenLevel() const { return chosenLevel_; }
    void SetChosenLevel(int32_t level) { chosenLevel_ = level; }
    int32_t GetHighestDifficulty() const { return highestDifficulty_; }
    void SetHighestDifficulty(int32_t difficulty) { highestDifficulty_ = difficulty; }
    GameInfo& GetGameInfo() { return *gameInfo_; }
    MenuMusic* GetMusic() const { return music_.get(); }
    float GetLightBlend() const { return blendCurrent_; }

    MainMenu* GetMainMenu() const { return mainMenu_; }
    PlayMenu* GetPlayMenu() const { return playMenu_; }
    OptionsDialog* GetOptionsDialog() const { return optionsDialog_; }
    CreditsMenu* GetCreditsMenu() const { return creditsMenu_; }
    LoadingScreen* GetLoadingScreen() const { return loadingScreen_; }
    /// The current screen, the one child of the root built by the last switch; null for none.
    MenuWindow* GetCurrentScreen() const;

private:
    void SetUpScene();

    int32_t nextMenu_ = MenuId::kMain;
    int32_t currentMenu_ = MenuId::kMain;
    int32_t previousMenu_ = MenuId::kLoading;
    MainMenu* mainMenu_ = nullptr;
    PlayMenu* playMenu_ = nullptr;
    OptionsDialog* optionsDialog_ = nullptr;
    CreditsMenu* creditsMenu_ = nullptr;
    LoadingScreen* loadingScreen_ = nullptr;
    int32_t gameMode_ = GameMode::kSinglePlayer;
    int32_t networkKind_ = NetworkKind::kInternet;
    bool singlePlayer_ = true;
    int32_t chosenLevel_ = 0;
    int32_t highestDifficulty_ = 0;
    GameInfo* gameInfo_;
    NetworkConnectAbortHandler<MenuManager> abortHandler_;
    std::unique_ptr<Camera> camera_;
    std::unique_ptr<Region> scene_;
    uint32_t sceneEntityId_ = 0;
    std::unique_ptr<RegionLoader> sceneLoader_;
    bool sceneLoaded_ = false;
    bool sceneReady_ = false;
    bool showScene_ = true;
    bool soundActive_ = true;
    std::string pendingMenuMessage_;
    std::unique_ptr<MenuMusic> music_;
    bool inputEnabled_ = true;
    GameTimer frameTimer_;
    float blendCurrent_ = 1.0f;
    float blendStart_ = 1.0f;
    float blendTarget_ = 1.0f;
    GameTimer blendTimer_;
};

} // namespace GAME
