// The last menu before play. It fades to black, shows the loading spinner and a page of hints,
// and meanwhile starts the game the play menu chose: the engine's mode, the saved game of the
// chosen character (made when missing), the start from that save, the regions around the player,
// and then play, after which it has the whole front end removed. A frozen state machine waits for
// the menu manager to replace it when a network start is aborted. Built by the menu manager as
// menu 8 and owned by it. Main thread only.
#pragma once

#include "Engine/Core/GameEvents.h"
#include "Main/App/CharacterListEntry.h"
#include "Main/Menus/MenuWindow.h"

#include <memory>
#include <string>
#include <vector>

namespace GAME {

class GameInfo;
class KeyBindings;
class LoadingProgressWheel;
class Region;
class RegionLoader;
class ResourceLoader;
class SoundPak;
class UIScrollableWindow;
class UIWidget;

class LoadingScreen : public DialogWindow {
public:
    static constexpr const char* kStartSound = "Records/Sounds/SoundPak/UI/StartButtonClickPak.dbr";
    static constexpr const char* kPageList = "Records/InGameUI/Loading/LoadingScreen.dbr";
    static constexpr int32_t kFadeMs = 1500;
    static constexpr int32_t kEndCountdown = 5;

    enum State : int32_t {
        kPlaySound = 0,
        kFadeIn = 1,
        kStartByMode = 2,
        kLoadRegions = 3,
        kWaitRegions = 4,
        kBeginPlay = 5,
        kWaitHost = 6,
        kWaitConnection = 7,
        kClientLoadRegions = 8,
        kClientWaitRegions = 9,
        kWaitJoinAck = 10,
        kRemoveFrontEnd = 11,
        kCountDown = 12,
        kFadeOut = 13,
        kFailed = 14,
        kIllegal = 15
    };

    LoadingScreen(MenuComponent* parent, MenuManager* owner, GameInfo& gameInfo);
    ~LoadingScreen() override;

    void Update() override;
    void Render(GraphicsCanvas& canvas, const ScreenScale& scale) override;

    void StartByMode();
    bool StartRegionLoading();
    bool FetchSaveGame(CharacterListEntry& out, bool createAllowed);
    void CreateRegionLoader(ResourceLoader* loader, const std::vector<Region*>& regions);
    void LoadPageList(const std::string& recordName);
    void ShowPage(size_t index);
    float LayoutPage();
    void OnNetworkConnectAbort(const GameEvent_NetworkConnectAbort& event);

    int32_t GetState() const { return state_; }
    bool IsAborted() const { return aborted_; }
    const CharacterListEntry& GetEntry() const { return entry_; }
    const std::vector<std::string>& GetPages() const { return pages_; }
    size_t GetPageIndex() const { return pageIndex_; }
    const std::vector<UIWidget*>& GetPageWidgets() const { return pageWidgets_; }
    /// The fade's alpha over the screen at the given clock reading.
    float FadeAlpha(int32_t nowMs) const;

private:
    void RunState();

    SoundPak* startSound_ = nullptr;
    CharacterListEntry entry_;
    bool aborted_ = false;
    GameInfo& gameInfo_;
    NetworkConnectAbortHandler<LoadingScreen> abortHandler_;
    int32_t state_ = kPlaySound;
    std::unique_ptr<RegionLoader> regionLoader_;
    int32_t fadeStart_ = 0;
    int32_t fadeDuration_ = kFadeMs;
    int32_t countdown_ = 0;
    std::unique_ptr<LoadingProgressWheel> spinner_;
    std::vector<std::string> pages_;
    std::vector<std::string> nuggets_;
    size_t pageIndex_ = 0;
    float pageWidth_ = 0.0f;
    std::unique_ptr<UIScrollableWindow> scrollWindow_;
    std::vector<UIWidget*> pageWidgets_;
    std::unique_ptr<KeyBindings> keyBindings_;
};

} // namespace GAME
