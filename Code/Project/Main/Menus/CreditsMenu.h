// The credits screen: the lines of the game's credits file rise over the menu scene in six styles,
// loop until the player leaves with Back or Escape, and, once the game has ever been finished, a
// parade of monsters dissolves into and out of the scene beside them. After a won game it leaves
// the completion marker and sends the player to the play menu with the difficulty just opened.
// Built by the menu manager for the credits id. Main thread only.
#pragma once

#include "Main/Menus/MenuWindow.h"
#include "Utility/Time/Timer.h"

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace GAME {

class MenuButton;
class SoundPak;

struct CreditStyle {
    float size = 25.0f;
    MenuColor colour{1.0f, 1.0f, 1.0f, 1.0f};
    bool dropShadow = true;
};

struct CreditLine {
    const CreditStyle* style = nullptr;
    std::string text;
};

class CreditsMenu : public MenuWindow {
public:
    static constexpr const char* kFont = "Fonts/linlibertine_r.fnt";
    static constexpr const char* kCreditsFile = "credits.txt";
    static constexpr const char* kCompletionMarker = "OV.dhx";
    static constexpr const char* kCompletionText = "Congratulations on beating Oskavarden!";
    static constexpr const char* kDissolveSound = "Records/Sounds/Soundpak/UI/TitleMonsterDissolvePak.dbr";
    static constexpr const char* kFirstMonster = "records\\creature\\monster\\zombie\\am_soldier_09.dbr";
    /// Longest line read at once, its line end included.
    static constexpr size_t kMaxLine = 1023;
    /// Styles in the order "<h1>" to "<h5>", then plain.
    enum Style : size_t { kH1, kH2, kH3, kH4, kH5, kPlain, kStyleCount };

    CreditsMenu(MenuComponent* parent, MenuManager* owner);
    ~CreditsMenu() override;

    /// Draws the rising credits instead of a background, then runs the monster parade.
    void RenderBackground(GraphicsCanvas& canvas, const ScreenScale& scale) override;
    void OnButtonClicked(MenuButton* button) override;
    /// Escape is taken and its press leaves; other keys are not taken and no child is asked.
    bool HandleButtonEvent(const InputDevice::ButtonEvent& event) override;
    /// Ends the visit: to the main menu, or after a won game to the play menu.
    void Leave();

    /// Sets the styles and reads the credits file; no file gives no lines.
    void LoadCredits();
    /// Reads one line from the front of `text` and appends it; an empty `text` gives an empty line.
    void ParseCreditLine(std::string_view& text);

    const std::vector<CreditLine>& GetLines() const { return lines_; }
    const CreditStyle& GetStyle(Style style) const { return styles_[style]; }
    MenuButton* GetBackButton() const { return back_; }
    bool IsShowcaseOn() const { return showcaseOn_; }
    int32_t GetShowcaseState() const { return showcaseState_; }
    uint32_t GetMonsterId() const { return monsterId_; }
    /// The monsters of the parade, in their order before the first shuffle.
    static std::span<const char* const> MonsterRecords();

private:
    void RunShowcase();
    void SpawnNextMonster();
    void StartMonsterAppear();
    void StartMonsterDissolve();
    void StartDissolve(bool appear);
    void RemoveMonster();

    uint32_t monsterId_ = 0;
    bool firstMonster_ = true;
    std::array<CreditStyle, kStyleCount> styles_{};
    std::vector<CreditLine> lines_;
    int32_t showcaseState_ = 0;
    GameTimer showcaseTimer_;
    GameTimer scrollTimer_;
    MenuButton* back_ = nullptr;
    bool monsterJustSpawned_ = false;
    bool dissolveStarted_ = false;
    bool showcaseOn_ = false;
    SoundPak* appearSound_ = nullptr;
    SoundPak* disappearSound_ = nullptr;
};

} // namespace GAME
