#include "Platform/Desktop/GameCenter.h"

#include "Engine/Core/AchievementStore.h"
#include "Engine/Core/TheEngine.h"
#include "Platform/Desktop/AchievementsView.h"
#include "Platform/Desktop/PlistFiles.h"
#include "Utility/Log.h"
#include "Utility/Platform/Device.h"

#include <plist/plist.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace GAME {

std::string GameCenter::DesktopPlayerName() {
    const char* user = std::getenv("USER");
    std::string name;
    for (const char* c = user != nullptr ? user : ""; *c != '\0' && name.size() < 64; ++c) {
        const auto ch = static_cast<unsigned char>(*c);
        if (std::isalnum(ch) != 0 || ch == '-' || ch == '_') {
            name += static_cast<char>(ch);
        }
    }
    return name.empty() ? std::string("Player") : name;
}

GameCenter::GameCenter(std::string documentsFolder, std::string playerName)
    : documents_(std::move(documentsFolder)), playerName_(std::move(playerName)) {}

GameCenter::~GameCenter() {
    // The service goes after the game's shut-down, once the engine is gone.
    if (view_ != nullptr && gEngine != nullptr) {
        gEngine->RemoveDisplayWidget(view_.get());
    }
}

std::string GameCenter::RecordPath() const {
    return documents_ + "/My Games/Oskavarden/Game Service/" + playerName_ + ".plist";
}

void GameCenter::Authenticate(AchievementStore& store, SDL_Window* /*window*/) {
    if (!gameCenterAvailable_) {
        return;
    }
    Log(LogLevel::Information, "Authenticating local user...");
    if (localPlayerAuthenticated_) {
        Log(LogLevel::Information, "Already authenticated!");
        store.ReportAll();
        return;
    }
    objAuthenticate_ = &store;
    // The desktop's local player is the signed-in user of the computer: there is no login page
    // to show, and the sign-in completes at the next poll.
    signInPending_ = true;
}

void GameCenter::Poll() {
    if (signInPending_) {
        signInPending_ = false;
        SetLocalPlayerAuthenticated(true);
    }
}

void GameCenter::SetLocalPlayerAuthenticated(bool authenticated) {
    localPlayerAuthenticated_ = authenticated;
    AuthenticationChanged();
}

void GameCenter::AuthenticationChanged() {
    if (localPlayerAuthenticated_ && !userAuthenticated_) {
        Log(LogLevel::Information, "Authentication changed: player authenticated.");
        userAuthenticated_ = true;
        LoadAchievements();
        if (objAuthenticate_ != nullptr) {
            objAuthenticate_->ReportAll();
        }
    } else if (!localPlayerAuthenticated_ && userAuthenticated_) {
        Log(LogLevel::Information, "Authentication changed: player not authenticated.");
        userAuthenticated_ = false;
    }
}

void GameCenter::LoadAchievements() {
    achievements_.clear();
    loaded_ = true;
    const std::string path = RecordPath();
    if (!std::filesystem::exists(path)) {
        return;
    }
    const auto bytes = PlistFiles::ReadBytes(path);
    plist_t root = bytes ? PlistFiles::ParseDictionary(*bytes) : nullptr;
    if (root == nullptr) {
        Log(LogLevel::Error, "Error while loading achievements: %s does not hold them", path);
        return;
    }
    PlistFiles::ForEachItem(root, [this](const char* key, plist_t value) {
        if (plist_get_node_type(value) == PLIST_REAL) {
            double percent = 0.0;
            plist_get_real_val(value, &percent);
            achievements_[key] = percent;
        }
        return true;
    });
    plist_free(root);
}

bool GameCenter::Persist() const {
    plist_t root = plist_new_dict();
    for (const auto& [identifier, percent] : achievements_) {
        plist_dict_set_item(root, identifier.c_str(), plist_new_real(percent));
    }
    const std::vector<uint8_t> bytes = PlistFiles::ToXml(root);
    plist_free(root);
    return PlistFiles::WriteWithFolders(RecordPath(), bytes);
}

void GameCenter::ReportAchievementIdentifier(std::string_view identifier, float percent) {
    if (!loaded_) {
        // A report before the sign-in has read the player's record would write that record with
        // only this achievement, and one held at 100 would go down.
        LoadAchievements();
    }
    auto it = achievements_.find(identifier);
    if (it == achievements_.end()) {
        it = achievements_.emplace(std::string(identifier), 0.0).first;
    }
    if (it->second == 100.0) {
        return;
    }
    it->second = static_cast<double>(percent);
    if (!Persist()) {
        Log(LogLevel::Error, "Error while reporting achievement: %s could not be written", RecordPath());
    }
    if (percent >= 100.0f) {
        // The completion banner.
        if (view_ == nullptr) {
            view_ = std::make_unique<AchievementsView>([this] { GameCenterViewControllerDidFinish(); });
        }
        view_->ShowBanner(it->first);
        TheEngine().AddDisplayWidgetOnTop(view_.get());
    }
    if (view_ != nullptr) {
        view_->SetAchievements(achievements_);
    }
}

void GameCenter::ResetAchievements() {
    achievements_.clear();
    std::error_code error;
    std::filesystem::remove(RecordPath(), error);
    if (error) {
        Log(LogLevel::Error, "Error while reseting achievements: %s", error.message());
    }
}

void GameCenter::ShowAchievements(SDL_Window* /*window*/) {
    if (view_ == nullptr) {
        view_ = std::make_unique<AchievementsView>([this] { GameCenterViewControllerDidFinish(); });
    }
    view_->SetAchievements(achievements_);
    view_->ShowPage(true);
    TheEngine().AddDisplayWidgetOnTop(view_.get());
}

void GameCenter::GameCenterViewControllerDidFinish() {
    if (view_ == nullptr) {
        return;
    }
    view_->ShowPage(false);
    // The view stays while its banner still shows; the engine drops it from its list at its next
    // pass, and the object itself lives on for the next showing.
    if (!view_->IsBannerShown()) {
        TheEngine().RemoveDisplayWidget(view_.get());
    }
}

void GameCenter::Detach() {
    // Detached as the desktop game stops, before its shut-down: a view was made only for a game
    // that started, whose engine still stands here.
    if (view_ != nullptr) {
        TheEngine().RemoveDisplayWidget(view_.get());
    }
    view_.reset();
}

} // namespace GAME
