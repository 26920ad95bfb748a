// One player's machine in a multi-process play test: the real program on the built sample game,
// in the namespace and with the environment its test gave it, driven by input events alone. It
// makes a hero through the play menu, takes him into the valley, walks him with the stick and
// plays on for the time asked, taking pictures on the way; the program itself writes its state
// dump when the test asked for one (OSKAVARDEN_STATE_DUMP). The test reads the exit status,
// the pictures, the dump and the log.
//
// The environment says what to do:
//   OSKA_NODE_HERO      the hero's name (default "Node")
//   OSKA_NODE_SECONDS   seconds of game time to play once in the valley (default 10)
//   OSKA_NODE_PICTURES  prefix of the pictures' names (default the hero's name)
#include "Engine/Core/Engine.h"
#include "Game/AI/ControllerPlayer.h"
#include "Game/Characters/Player.h"
#include "Main/App/StateDump.h"
#include "Main/Menus/PlayMenu.h"
#include "Tests/Play/PlayHarness.h"
#include "Tests/Play/PlayerSteps.h"
#include "Tests/Play/ValleyWalks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace GAME::Testing {
namespace {

std::string Setting(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? std::string(value) : fallback;
}

TEST(PlayNode, PlaysItsPart) {
    const std::string hero = Setting("OSKA_NODE_HERO", "Node");
    const int seconds = std::max(1, std::atoi(Setting("OSKA_NODE_SECONDS", "10").c_str()));
    const std::string pictures = Setting("OSKA_NODE_PICTURES", hero);

    PlayHarness play(PlayHarness::Data::kBuilt);
    ASSERT_TRUE(play.HasDatabase()) << "build the content target first";
    play.WriteResolution(400, 300);
    ASSERT_EQ(play.Start(), 0);
    PlayerSteps steps(play);

    ASSERT_TRUE(play.RunUntilDone(
        [&] { return steps.Menus() != nullptr && steps.Menus()->IsSceneReady() && steps.Menus()->GetMainMenu(); }));
    PlayMenu* menu = steps.OpenPlayMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->GetCreateDialog(), nullptr) << "with no hero the play menu asks for one";
    const float s = steps.Uniform();
    steps.Type(hero);
    steps.Click(*menu->GetCreateOkButton(), {s, s});
    ASSERT_EQ(menu->GetCharacters().size(), 1u) << "the hero was made";
    steps.Click(*menu->GetStartButton(), {s, s});
    ASSERT_TRUE(play.RunUntilDone([&] { return steps.Menus() == nullptr; }, std::chrono::seconds(240)))
        << "the loading screen let the hero into the valley";
    Player* player = steps.Hero();
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(steps.Until(
        [&] { return player->GetLifeState() == LifeState::Alive && steps.Brain()->GetCurrentStateName() != "Startup"; },
        300));
    EXPECT_FALSE(steps.Picture(pictures + "_01_in_the_valley").empty());

    EXPECT_TRUE(steps.WalkThrough(kWayToTheElder)) << steps.WhyNotWalked();
    ASSERT_TRUE(steps.Steps(seconds * 1000 / PlayHarness::kFrameMilliseconds));
    EXPECT_FALSE(steps.Picture(pictures + "_02_after_playing").empty());

    if (!StateDump::Get().GetPath().empty()) {
        EXPECT_TRUE(std::filesystem::exists(StateDump::Get().GetPath())) << "the program wrote its state";
    }
    EXPECT_EQ(play.Stop(), 0);
}

} // namespace
} // namespace GAME::Testing
