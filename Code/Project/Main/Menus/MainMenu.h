// The first screen of the front end: a bordered panel at the top right over the menu scene with
// the play, options and credits buttons and a row of picture buttons (the achievements, the
// maker's other games), the version text at the bottom right, and from the third launch on a prompt
// that asks the player to rate the game. Its first drawing leaves the first-run marker that lets
// later start-up videos be skipped. Built and destroyed by the menu manager. Main thread only.
#pragma once

#include "Main/Menus/MenuWindow.h"

#include <memory>

namespace GAME {

class GameOptions;
class MenuButton;
class MenuLabel;

class MainMenu : public MenuWindow {
public:
    static constexpr const char* kFirstRunMarker = "OV.dhl";
    static constexpr const char* kButtonTexture = "Menu/ButtonMain*01.tex";
    static constexpr const char* kFont = "Fonts/linlibertine_r.fnt";
    static constexpr const char* kClickSound = "Records/Sounds/SoundPak/UI/StoneClickPak.dbr";
    static constexpr const char* kRolloverSound = "Records/Sounds/SoundPak/UI/StoneRollOverPak.dbr";

    MainMenu(MenuComponent* parent, MenuManager* owner);
    ~MainMenu() override;

    void Render(GraphicsCanvas& canvas, const ScreenScale& scale) override;
    void OnButtonClicked(MenuButton* button) override;
    void RenderBackground(GraphicsCanvas& canvas, const ScreenScale& scale) override;

    MenuButton* GetPlayButton() const { return play_; }
    MenuButton* GetAchievementsButton() const { return achievements_; }
    MenuButton* GetOptionsButton() const { return optionsButton_; }
    MenuButton* GetCreditsButton() const { return credits_; }
    MenuButton* GetMoreGamesButton() const { return moreGames_; }
    MenuLabel* GetVersionLabel() const { return version_; }
    bool IsRatingPending() const { return ratingPending_; }

private:
    bool renderedOnce_ = false;
    MenuButton* play_ = nullptr;
    MenuButton* optionsButton_ = nullptr;
    MenuButton* credits_ = nullptr;
    MenuButton* achievements_ = nullptr;
    MenuButton* moreGames_ = nullptr;
    MenuLabel* version_ = nullptr;
    std::unique_ptr<GameOptions> options_;
    int32_t ratingAnswer_ = 0;
    bool ratingPending_ = false;
};

} // namespace GAME
