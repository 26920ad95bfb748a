// One player's machine in a multi-process play test: the real program on the built sample game,
// in the namespace and with the environment its test gave it, driven by input events alone. It
// makes a hero through the play menu and plays alone, hosts a game or joins one through the
// browser of nearby games, comes into the valley, waits for the other heroes of the game, walks
// its hero with the stick and plays on for the time asked, taking pictures on the way; the program
// itself writes its state dump when the test asked for one (OSKAVARDEN_STATE_DUMP). The test reads
// the exit status, the pictures, the dump and the log.
//
// The environment says what to do:
//   OSKA_NODE_HERO      the hero's name (default "Node")
//   OSKA_NODE_SECONDS   seconds of game time to play once in the valley (default 10)
//   OSKA_NODE_PICTURES  prefix of the pictures' names (default the hero's name)
//   OSKA_NODE_ROLE      "alone" (default), "host" or "join"
//   OSKA_NODE_GAME      the game's name that a host gives and a joining player looks for
//                       (default the play menu's own)
//   OSKA_NODE_PASSWORD  the password a host sets and a joining player types when asked
//   OSKA_NODE_PLAYERS   heroes to wait for in the world before playing (default 1)
//   OSKA_NODE_SIGNALS   a folder through which the test keeps the machines of one game in step:
//                       once done playing the node writes HERO.played and plays on until "quiet"
//                       appears there, then stands for two seconds, writes its dump, writes
//                       HERO.dumped and plays on until "leave" appears (each wait at most ten
//                       minutes)
//   OSKA_NODE_REJOIN    "1": a joining node, once every hero came, leaves by the pause menu and
//                       joins the same game again before it plays
//   OSKA_NODE_OUTLIVE   "1": a joining node, once it wrote its dump, plays on until the host's
//                       leaving takes it back to the menus, and writes HERO.returned with the
//                       message it was shown
#include "Engine/Core/Engine.h"
#include "Engine/World/World.h"
#include "Game/AI/ControllerPlayer.h"
#include "Game/Characters/Player.h"
#include "Main/App/StateDump.h"
#include "Main/Menus/DialogWindows.h"
#include "Main/Menus/MenuButton.h"
#include "Main/Menus/MenuDropBox.h"
#include "Main/Menus/MenuList.h"
#include "Main/Menus/MenuTextBox.h"
#include "Main/Menus/PlayMenu.h"
#include "Main/Menus/ServerBrowserLAN.h"
#include "Tests/Play/PlayHarness.h"
#include "Tests/Play/PlayerSteps.h"
#include "Tests/Play/ValleyWalks.h"
#include "Utility/Format.h"
#include "Utility/Log.h"
#include "Utility/Unicode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace GAME::Testing {
namespace {

std::string Setting(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? std::string(value) : fallback;
}

/// The heroes this machine's world holds, as its state dump names them.
int HeroesInTheWorld() {
    if (gEngine == nullptr || gEngine->GetWorld() == nullptr) {
        return 0;
    }
    std::istringstream lines(StateDump::Describe(*gEngine->GetWorld()));
    int heroes = 0;
    for (std::string line; std::getline(lines, line);) {
        heroes += line.rfind("hero ", 0) == 0 ? 1 : 0;
    }
    return heroes;
}

/// Every line of the game's log goes to standard error, so that the test's log of this node
/// tells what the game did, not only what failed.
class NodeLog final : public LogSink {
public:
    NodeLog() : previous_(SetLogSink(this)) {}
    ~NodeLog() override { SetLogSink(previous_); }
    NodeLog(const NodeLog&) = delete;
    NodeLog& operator=(const NodeLog&) = delete;
    void Write(const LogEntry& entry) override {
        std::string text(entry.text);
        while (!text.empty() && text.back() == '\n') {
            text.pop_back();
        }
        static constexpr std::array<const char*, 3> kLevels{"info", "error", "detail"};
        const std::string line = Format("[%s] %s\n", kLevels.at(static_cast<size_t>(entry.level)), text);
        std::fputs(line.c_str(), stderr);
        if (previous_ != nullptr) {
            previous_->Write(entry);
        }
    }

private:
    LogSink* previous_;
};

class Node {
public:
    Node(PlayHarness& play, PlayerSteps& steps) : play_(play), steps_(steps) {}

    /// Host settings: the game's name and password typed into the host's panel.
    void Host(PlayMenu& menu, const std::string& game, const std::string& password, int players) {
        const float s = steps_.Uniform();
        steps_.Click(*menu.GetModeChoice(GameMode::kHost), {s, s});
        ASSERT_NE(menu.GetHostPanel(), nullptr);
        steps_.Click(*menu.GetLocalNetworkCheck(), {s, s});
        // The players' list opens from its arrow; a click on the count's row chooses it.
        MenuDropBox& most = *menu.GetMaxPlayersBox();
        const std::wstring count = std::to_wstring(std::max(2, players));
        if (most.GetSelectedText() != count) {
            const Rect arrow = most.GetArrowRect();
            steps_.Click(Vec2{arrow.x + arrow.width * s / 2.0f, arrow.y + arrow.height * s / 2.0f});
            ASSERT_TRUE(most.IsOpen()) << "the players' list opened";
            // The middle of the screen rows that the open list gives to the count's entry.
            const Rect list = most.GetDrawnListRect();
            const int32_t row = std::max(2, players) - 2;
            float top = -1.0f;
            float bottom = -1.0f;
            for (float y = list.y; y < list.y + list.height * s; y += 1.0f) {
                if (most.EntryAt(y, {s, s}) == row) {
                    top = top < 0.0f ? y : top;
                    bottom = y;
                }
            }
            ASSERT_GE(top, 0.0f) << "the open list shows the count";
            steps_.Click(Vec2{list.x + list.width * s / 2.0f, (top + bottom) / 2.0f});
            ASSERT_EQ(most.GetSelectedText(), count) << "the game takes as many players as asked";
        }
        if (!game.empty()) {
            steps_.Click(*menu.GetGameNameBox(), {s, s});
            for (size_t i = menu.GetGameNameBox()->GetText().size(); i > 0; --i) {
                steps_.Key(SDL_SCANCODE_BACKSPACE);
            }
            steps_.Type(game);
        }
        if (!password.empty()) {
            steps_.Click(*menu.GetPasswordBox(), {s, s});
            steps_.Type(password);
        }
        steps_.Picture(pictures_ + "_00_hosting");
        steps_.Click(*menu.GetStartButton(), {s, s});
    }

    /// Opens the browser of nearby games, refreshes it until the game is listed, looks at its
    /// details and joins it, typing the password when asked.
    void Join(PlayMenu& menu, const std::string& game, const std::string& password) {
        const float s = steps_.Uniform();
        steps_.Click(*menu.GetModeChoice(GameMode::kJoin), {s, s});
        ASSERT_NE(menu.GetLocalNetworkCheck(), nullptr);
        steps_.Click(*menu.GetLocalNetworkCheck(), {s, s});
        steps_.Click(*menu.GetStartButton(), {s, s});
        ASSERT_TRUE(play_.RunUntil([&] { return Browser() != nullptr; }, 20)) << "the browser opened";
        ServerBrowserLAN& browser = *Browser();
        const std::wstring name = Utf8ToWide(game);
        int32_t row = -1;
        // The host may still be starting: a player presses Refresh every few seconds.
        const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(5);
        while (row < 0 && std::chrono::steady_clock::now() < end) {
            play_.RunUntilDone([&] { return RowOf(browser, name) >= 0; }, std::chrono::seconds(4));
            row = RowOf(browser, name);
            if (row < 0) {
                steps_.Click(*browser.GetRefreshButton(), {s, s});
            }
        }
        if (row < 0) {
            steps_.Picture(pictures_ + "_00_browser_without_the_game");
        }
        ASSERT_GE(row, 0) << "the host's game was listed among: " << ListedNames(browser);
        ClickRow(browser, row);
        ASSERT_TRUE(play_.RunFrames(3));
        ASSERT_EQ(browser.GetSelectedRow(), RowOf(browser, name));
        steps_.Picture(pictures_ + "_00_browser_details");
        steps_.Click(*browser.GetJoinButton(), {s, s});
        ASSERT_TRUE(play_.RunFrames(3));
        if (!password.empty()) {
            ConfirmWithTextDialogWindow* dialog = browser.GetPasswordDialog();
            ASSERT_NE(dialog, nullptr) << "the locked game asks for its password";
            steps_.Click(*dialog->GetTextBox(), {s, s});
            steps_.Type(password);
            steps_.Picture(pictures_ + "_00_password");
            steps_.Click(*dialog->GetOkButton(), {s, s});
            ASSERT_TRUE(play_.RunFrames(3));
        }
        ASSERT_TRUE(play_.RunUntil([&] { return Menus() == nullptr || Menus()->GetLoadingScreen() != nullptr; }, 30))
            << "the join led to the loading screen";
    }

    void SetPictures(const std::string& prefix) { pictures_ = prefix; }

private:
    MenuManager* Menus() const { return gGame->GetMenuManager(); }
    ServerBrowserLAN* Browser() const {
        return Menus() != nullptr ? dynamic_cast<ServerBrowserLAN*>(Menus()->GetCurrentScreen()) : nullptr;
    }
    static int32_t RowOf(const ServerBrowserMenu& browser, const std::wstring& name) {
        const MenuList& list = *browser.GetServerList();
        for (int32_t row = 0; row < list.GetRowCount(); ++row) {
            if (list.GetCell(row, 1) == name) {
                return row;
            }
        }
        return -1;
    }
    static std::string ListedNames(const ServerBrowserMenu& browser) {
        std::string names;
        const MenuList& list = *browser.GetServerList();
        for (int32_t row = 0; row < list.GetRowCount(); ++row) {
            names += "\"" + WideToUtf8(list.GetCell(row, 1)) + "\" ";
        }
        return names;
    }
    /// A press on the row's first text cell.
    void ClickRow(const ServerBrowserMenu& browser, int32_t row) {
        const MenuList& list = *browser.GetServerList();
        const float s = steps_.Uniform();
        const Rect& content = list.GetContentRect();
        const float rowHeight = list.GetFontSize() + 4.0f;
        steps_.Click(
            Vec2{content.x + 100.0f * s,
                 content.y + s * (MenuList::kCellInsetY + rowHeight * static_cast<float>(row) + rowHeight / 2.0f)});
    }

    PlayHarness& play_;
    PlayerSteps& steps_;
    std::string pictures_;
};

TEST(PlayNode, PlaysItsPart) {
    const std::string hero = Setting("OSKA_NODE_HERO", "Node");
    const int seconds = std::max(1, std::atoi(Setting("OSKA_NODE_SECONDS", "10").c_str()));
    const std::string pictures = Setting("OSKA_NODE_PICTURES", hero);
    const std::string role = Setting("OSKA_NODE_ROLE", "alone");
    const std::string game = Setting("OSKA_NODE_GAME", "");
    const std::string password = Setting("OSKA_NODE_PASSWORD", "");
    const int players = std::max(1, std::atoi(Setting("OSKA_NODE_PLAYERS", "1").c_str()));
    const std::string signals = Setting("OSKA_NODE_SIGNALS", "");
    ASSERT_TRUE(role == "alone" || role == "host" || role == "join") << role;

    NodeLog log;
    PlayHarness play(PlayHarness::Data::kBuilt);
    ASSERT_TRUE(play.HasDatabase()) << "build the content target first";
    play.WriteResolution(400, 300);
    ASSERT_EQ(play.Start(), 0);
    PlayerSteps steps(play);
    Node node(play, steps);
    node.SetPictures(pictures);

    ASSERT_TRUE(play.RunUntilDone(
        [&] { return steps.Menus() != nullptr && steps.Menus()->IsSceneReady() && steps.Menus()->GetMainMenu(); }));
    PlayMenu* menu = steps.OpenPlayMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->GetCreateDialog(), nullptr) << "with no hero the play menu asks for one";
    const float s = steps.Uniform();
    steps.Type(hero);
    steps.Click(*menu->GetCreateOkButton(), {s, s});
    ASSERT_EQ(menu->GetCharacters().size(), 1u) << "the hero was made";
    const std::string gameName = game.empty() ? "Oskavarden Server" : game;
    if (role == "host") {
        ASSERT_NO_FATAL_FAILURE(node.Host(*menu, game, password, players));
    } else if (role == "join") {
        ASSERT_NO_FATAL_FAILURE(node.Join(*menu, gameName, password));
    } else {
        steps.Click(*menu->GetStartButton(), {s, s});
    }
    const auto intoTheValley = [&](const std::string& picture) {
        ASSERT_TRUE(play.RunUntilDone([&] { return steps.Menus() == nullptr; }, std::chrono::seconds(240)))
            << "the loading screen let the hero into the valley";
        Player* player = steps.Hero();
        ASSERT_NE(player, nullptr);
        ASSERT_TRUE(steps.Until(
            [&] {
                return player->GetLifeState() == LifeState::Alive && steps.Brain()->GetCurrentStateName() != "Startup";
            },
            300));
        EXPECT_EQ(gEngine->IsServer(), role == "host");
        EXPECT_EQ(gEngine->IsClient(), role == "join");
        EXPECT_FALSE(steps.Picture(pictures + picture).empty());
        if (players > 1) {
            // The others come in their own time: the wait is in real time, the frames keep running.
            EXPECT_TRUE(play.RunUntilDone([&] { return HeroesInTheWorld() >= players; }, std::chrono::minutes(6)))
                << "every hero of the game came into this machine's valley; seen " << HeroesInTheWorld();
        }
    };
    ASSERT_NO_FATAL_FAILURE(intoTheValley("_01_in_the_valley"));
    if (role == "join" && Setting("OSKA_NODE_REJOIN", "") == "1") {
        ASSERT_TRUE(steps.LeaveByThePauseMenu()) << "the hero left the game for the menus";
        EXPECT_FALSE(steps.Picture(pictures + "_01_left").empty());
        menu = steps.OpenPlayMenu();
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->GetCharacters().size(), 1u) << "the hero is still there to choose";
        ASSERT_NO_FATAL_FAILURE(node.Join(*menu, gameName, password));
        ASSERT_NO_FATAL_FAILURE(intoTheValley("_01_in_the_valley_again"));
    }

    EXPECT_TRUE(steps.WalkThrough(kWayToTheElder)) << steps.WhyNotWalked();
    ASSERT_TRUE(steps.Steps(seconds * 1000 / PlayHarness::kFrameMilliseconds));
    EXPECT_FALSE(steps.Picture(pictures + "_02_after_playing").empty());
    const auto signal = [&](const std::string& name) {
        std::ofstream(std::filesystem::path(signals) / name) << hero << "\n";
    };
    const auto waitFor = [&](const std::string& name) {
        EXPECT_TRUE(play.RunUntilDone([&] { return std::filesystem::exists(std::filesystem::path(signals) / name); },
                                      std::chrono::minutes(10)))
            << "the test said " << name;
    };
    if (!signals.empty()) {
        signal(hero + ".played");
        waitFor("quiet");
        ASSERT_TRUE(steps.Steps(2000 / PlayHarness::kFrameMilliseconds));
    }
    if (!StateDump::Get().GetPath().empty()) {
        EXPECT_TRUE(StateDump::Get().WriteNow());
        EXPECT_TRUE(std::filesystem::exists(StateDump::Get().GetPath())) << "the program wrote its state";
    }
    if (!signals.empty()) {
        EXPECT_FALSE(steps.Picture(pictures + "_03_quiet").empty());
        signal(hero + ".dumped");
        if (role == "join" && Setting("OSKA_NODE_OUTLIVE", "") == "1") {
            // The host's leaving ends the game here too: the menus come back with their word.
            EXPECT_TRUE(
                play.RunUntilDone([&] { return steps.Menus() != nullptr && steps.Menus()->GetMainMenu() != nullptr; },
                                  std::chrono::minutes(5)))
                << "the host's leaving took the hero back to the menus";
            std::wstring message;
            play.RunUntilDone(
                [&] {
                    MenuManager* menus = steps.Menus();
                    auto* dialog =
                        menus != nullptr ? dynamic_cast<MessageDialogWindow*>(menus->GetCurrentDialog()) : nullptr;
                    if (dialog != nullptr) {
                        message = dialog->GetLabel()->GetText();
                    }
                    return dialog != nullptr;
                },
                std::chrono::seconds(30));
            EXPECT_FALSE(steps.Picture(pictures + "_04_back_in_the_menus").empty());
            std::ofstream(std::filesystem::path(signals) / (hero + ".returned")) << WideToUtf8(message) << "\n";
        } else {
            waitFor("leave");
        }
    }
    EXPECT_EQ(play.Stop(), 0);
}

} // namespace
} // namespace GAME::Testing
