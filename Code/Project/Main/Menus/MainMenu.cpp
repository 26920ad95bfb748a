// The main menu: its panel of buttons, the version text, the first-run marker and the rating
// prompt.
#include "Main/Menus/MainMenu.h"

#include "Engine/Core/AchievementService.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Options/GameOptions.h"
#include "Engine/Text/LocalizationManager.h"
#include "Main/App/Game.h"
#include "Main/Menus/DialogWindows.h"
#include "Main/Menus/MenuButton.h"
#include "Main/Menus/MenuManager.h"
#include "Utility/Platform/Device.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace GAME {

// Builds the panel of buttons at the right of the screen and sends each click to another menu or
// an outside page. The constructor measures the first button and derives the row spacing and the
// panel height from it, then loads the options that decide whether the rating prompt appears. The
// prompt stores its answer in a member, and Render, which runs each frame, picks it up after the
// dialog closes and saves the options. Render also leaves the first-run marker file. Buttons that
// depend on the platform or configuration may be null.
MainMenu::MainMenu(MenuComponent* parent, MenuManager* owner)
    : MenuWindow(parent, owner), options_(std::make_unique<GameOptions>()) {
    const float s = SmallerScale();
    const float W = ScreenWidth();
    const float H = ScreenHeight();
    // The panel ends 25 units from the right edge: on a screen 1024 wide at scale 1, x is 1024 -
    // 25 - 420 = 579. The height is 0 until the number of rows is known.
    SetRect(W - 25.0f * s - 420.0f * s, 88.0f * s, 420.0f * s, 0.0f);
    SetBorder("Menu/BorderMain*01.tex");

    play_ = Make<MenuButton>("tagMenu01", kButtonTexture, kFont, MenuColor{1.0f, 1.0f, 1.0f, 1.0f}, kClickSound,
                             kRolloverSound, 28.0f, 0.0f, 0.0f, false, true, 0, false);
    const float bw = play_->GetWidth();
    const float bh = play_->GetHeight();
    // Centres the column in the panel. The button's width is unscaled, so it is multiplied by s
    // first: at scale 1, a width of 300 gives (420 - 300) / 2 = 60.
    const float x0 = (420.0f * s - bw * s) / 2.0f;
    play_->SetPosition(x0, 28.0f * s);
    // The distance from one row to the next is a button's height plus 10. A height of 50 gives 60,
    // so the three text buttons start at 28, 88 and 148.
    const float g = bh + 10.0f;
    optionsButton_ = Make<MenuButton>("tagMenu04", kButtonTexture, kFont, MenuColor{1.0f, 1.0f, 1.0f, 1.0f},
                                      kClickSound, kRolloverSound, 24.0f, x0, (g + 28.0f) * s, false, true, 0, false);
    credits_ = Make<MenuButton>("tagMenu05", kButtonTexture, kFont, MenuColor{1.0f, 1.0f, 1.0f, 1.0f}, kClickSound,
                                kRolloverSound, 24.0f, x0, (2.0f * g + 28.0f) * s, false, true, 0, false);
    // The row of picture buttons stands under the text buttons. The achievements button
    // is shown where the platform has a game service to show them, the button for the maker's
    // other games only where a link to them is configured, so that each opens something.
    float rows = 3.0f;
    const bool pictureRow = GetAchievementService() != nullptr || HasMakerStorePage();
    if (GetAchievementService() != nullptr) {
        achievements_ =
            Make<MenuButton>(nullptr, "Menu/ButtonGameCenter.tex", std::string(), MenuColor{0.0f, 0.0f, 0.0f, 1.0f},
                             "Records/Sounds/SoundPak/UI/GenericClickSmallPak.dbr", kRolloverSound, 0.0f, x0,
                             (rows * g + 28.0f) * s, false, false, 0, true);
        achievements_->AddListener(this);
    }
    if (HasMakerStorePage()) {
        // Starts 100 units before the right end of the text buttons, while the achievements button
        // starts at their left end, so both fit in one row.
        moreGames_ =
            Make<MenuButton>(nullptr, "Menu/ButtonMoreGames.tex", std::string(), MenuColor{0.0f, 0.0f, 0.0f, 1.0f},
                             "Records/Sounds/SoundPak/UI/GenericClickSmallPak.dbr", kRolloverSound, 0.0f,
                             x0 + (bw - 100.0f) * s, (rows * g + 28.0f) * s, false, false, 0, true);
        moreGames_->AddListener(this);
    }
    // The picture buttons share a row, so one or both of them add a single row to the height.
    if (pictureRow) {
        rows += 1.0f;
    }
    // Without picture buttons this leaves 40 units below the last one. With a button height of 50,
    // credits ends at 198 and the panel is 3 * 60 + 58 = 238 high.
    rect_.height = (rows * g + 58.0f) * s;

    // The text belongs near the lower right corner of the screen, but children are placed relative
    // to the panel, so the panel's own position is subtracted.
    version_ = Make<MenuLabel>(nullptr, nullptr, kFont, MenuColor{0.8f, 0.8f, 0.8f, 1.0f}, false, -1, 14.0f,
                               W - 10.0f * s - rect_.x, H - 42.0f * s - rect_.y, 50);
    version_->SetAlignment(MenuAlign::kRight, MenuAlign::kCentre);
    version_->SetText(L"v" + Engine::GetVersionString());
    play_->AddListener(this);
    optionsButton_->AddListener(this);
    credits_->AddListener(this);

    // The defaults are loaded first, so that the player's own file can then override them.
    options_->Load(TheEngine().GetDefaultsFileName());
    options_->LoadOptionsFile(TheEngine().GetOptionsFileName());
    // The prompt asks only where a rating page is configured for its Yes to open.
    if (HasRatingPage() && options_->GetBool(OptionBool::kAskRating) && options_->GetInt(OptionInt::kNbLaunch) > 2) {
        // Tells Render that an answer is due. The dialog writes to ratingAnswer_, which therefore
        // has to live as long as the dialog does.
        ratingPending_ = true;
        ShowDialog(std::make_unique<ConfirmDialogWindow>(this, owner,
                                                         LocalizationManager::Instance().Format("tagMenuRate"),
                                                         &ratingAnswer_, nullptr, ConfirmStyle::kYesNoThird));
    }
    SetUniformScale(true);
}

MainMenu::~MainMenu() {
    options_.reset();
}

void MainMenu::OnButtonClicked(MenuButton* button) {
    if (button == play_) {
        GetOwner()->SetNextMenu(MenuId::kPlaySingle);
    } else if (button != nullptr && button == achievements_) {
        TheEngine().ShowAchievements(gGame != nullptr ? gGame->GetSDLWindow() : nullptr);
    } else if (button == optionsButton_) {
        GetOwner()->SetNextMenu(MenuId::kOptions);
    } else if (button == credits_) {
        GetOwner()->SetNextMenu(MenuId::kCredits);
    } else if (button != nullptr && button == moreGames_) {
        OpenMakerStorePage();
    }
}

void MainMenu::Render(GraphicsCanvas& canvas, const ScreenScale& scale) {
    // The marker is looked for on the first render only, since renderedOnce_ is set below whether
    // or not there was a game to ask for the folder.
    if (!renderedOnce_ && gGame != nullptr) {
        const std::string path = gGame->GetUserFolder() + kFirstRunMarker;
        // Opening for reading serves as the test for existence. An existing marker is left
        // untouched, because opening it for writing would empty it.
        if (std::FILE* existing = std::fopen(path.c_str(), "rb"); existing != nullptr) {
            std::fclose(existing);
        } else if (std::FILE* marker = std::fopen(path.c_str(), "wb"); marker != nullptr) {
            const int32_t one = 1;
            std::fwrite(&one, sizeof(one), 1, marker);
            std::fclose(marker);
        }
    }
    // Waits until the dialog is gone or finished, then acts once, as ratingPending_ is cleared at
    // the end.
    if (ratingPending_ && (currentDialog_ == nullptr || currentDialog_->IsFinished())) {
        if (ratingAnswer_ == DialogResult::kCancel) {
            options_->SetBool(OptionBool::kAskRating, false);
        } else if (ratingAnswer_ == DialogResult::kOk) {
            options_->SetBool(OptionBool::kAskRating, false);
            OpenRatingPage();
        } else if (ratingAnswer_ == DialogResult::kThird) {
            // The prompt stays enabled but its launch count starts again from 0, so it returns
            // only when the count is above 2 once more.
            options_->SetInt(OptionInt::kNbLaunch, 0);
        }
        options_->Save(TheEngine().GetOptionsFileName(), true);
        ratingPending_ = false;
    }
    renderedOnce_ = true;
    MenuWindow::Render(canvas, scale);
}

// Replaces the plain background with a shade fitted to the corner textures of the border. A
// missing border or texture counts as width 0.
void MainMenu::RenderBackground(GraphicsCanvas& canvas, const ScreenScale& scale) {
    const float wl = border_ != nullptr && border_->GetTexture(MenuBorderFrame::kLT) != nullptr
                         ? static_cast<float>(border_->GetTexture(MenuBorderFrame::kLT)->GetWidth())
                         : 0.0f;
    const float wr = border_ != nullptr && border_->GetTexture(MenuBorderFrame::kRT) != nullptr
                         ? static_cast<float>(border_->GetTexture(MenuBorderFrame::kRT)->GetWidth())
                         : 0.0f;
    // The shade starts wl - 42 units in from the left and ends wr - 42 units before the right.
    // With corners of 64 at scale 1, it begins 22 units in and is 420 - 44 = 376 wide.
    canvas.FillRect(
        {rect_.x + (wl - 42.0f) * scale[0], rect_.y, rect_.width + (84.0f - wl - wr) * scale[0], rect_.height},
        {0.0f, 0.0f, 0.0f, 0.5f});
}

} // namespace GAME
