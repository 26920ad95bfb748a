// The desktop's game service: it signs in the desktop user as the local player, keeps that
// player's achievements in a file of its own in the game's user folder ("My Games/Oskavarden/
// Game Service/<player>.plist", which the game's own achievement file never touches), beside the
// game's settings and saves; it shows a banner when one is completed and shows the player's achievements over the game
// when asked. An achievement held at 100 percent is never reported again.
//
// The desktop application makes one for each run of the game, over the documents folder of that
// run, and installs it as the engine's achievement service. The sign-in that Authenticate asks for
// completes at the next Poll, as a platform's answer arrives after the request. Main thread only.
#pragma once

#include "Engine/Core/AchievementService.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace GAME {

class AchievementsView;

class GameCenter : public AchievementService {
public:
    /// The user's name on this computer, kept to letters, digits, "-" and "_" so that it can name
    /// a file; "Player" when it has none.
    static std::string DesktopPlayerName();

    /// A service keeping the achievements of the named player in the user folder below the documents
    /// folder.
    GameCenter(std::string documentsFolder, std::string playerName);
    ~GameCenter() override;
    GameCenter(const GameCenter&) = delete;
    GameCenter& operator=(const GameCenter&) = delete;

    // AchievementService
    void Authenticate(AchievementStore& store, SDL_Window* window) override;
    void Report(std::string_view identifier, float percent) override {
        ReportAchievementIdentifier(identifier, percent);
    }
    void Show(SDL_Window* window) override { ShowAchievements(window); }

    /// Completes a sign-in that was asked for.
    void Poll();

    bool IsGameCenterAvailable() const { return gameCenterAvailable_; }
    bool IsUserAuthenticated() const { return userAuthenticated_; }
    const std::string& GetPlayerName() const { return playerName_; }
    /// Sign-in and sign-out of the local player, as the desktop's account reports them.
    void SetLocalPlayerAuthenticated(bool authenticated);
    void AuthenticationChanged();
    /// Reads the player's achievements that the service holds.
    void LoadAchievements();
    void ReportAchievementIdentifier(std::string_view identifier, float percent);
    void ResetAchievements();
    void ShowAchievements(SDL_Window* window);
    /// Closes the view of the achievements.
    void GameCenterViewControllerDidFinish();

    /// Identifier to percent complete, as the service holds them.
    const std::map<std::string, double, std::less<>>& GetAchievementsDictionary() const { return achievements_; }
    /// Takes the view off the screen and drops it, before the engine goes.
    void Detach();
    /// The view once it was shown, else null.
    AchievementsView* GetView() const { return view_.get(); }
    std::string RecordPath() const;

private:
    bool Persist() const;

    std::string documents_;
    std::string playerName_;
    bool gameCenterAvailable_ = true;
    bool localPlayerAuthenticated_ = false;
    bool userAuthenticated_ = false;
    bool signInPending_ = false;
    /// The player's record was read in this run.
    bool loaded_ = false;
    AchievementStore* objAuthenticate_ = nullptr;
    std::map<std::string, double, std::less<>> achievements_;
    std::unique_ptr<AchievementsView> view_;
};

} // namespace GAME
