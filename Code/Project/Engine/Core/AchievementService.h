// The seam to the platform's game service, which signs the local player in, keeps the player's
// achievements and shows them. The platform installs its service at start-up; without one the
// calls below do nothing, and the achievement store still keeps its file. Main thread only.
#pragma once

#include <string_view>

struct SDL_Window;

namespace GAME {

class AchievementStore;

class AchievementService {
public:
    virtual ~AchievementService() = default;

    /// Signs the local player in; once signed in, the service asks the store to report everything
    /// again (AchievementStore::ReportAll). The window is the one the service's pages show over.
    virtual void Authenticate(AchievementStore& store, SDL_Window* window) = 0;
    /// Passes the progress of one achievement on, in percent (0 to 100).
    virtual void Report(std::string_view identifier, float percent) = 0;
    /// Shows the service's view of the player's achievements over the window.
    virtual void Show(SDL_Window* window) = 0;
};

/// The installed service, null when the platform installed none.
AchievementService* GetAchievementService();
void SetAchievementService(AchievementService* service);

void AuthenticateGameCenter(AchievementStore& store, SDL_Window* window);
void ReportGameCenterAchievement(std::string_view identifier, float percent);
void ShowGameCenterAchievements(SDL_Window* window);

} // namespace GAME
