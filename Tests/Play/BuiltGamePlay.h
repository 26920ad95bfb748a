// Play in the built sample game: the real program started on the content builder's data folder,
// the world drawn through the rules' follow camera at two in the afternoon, each frame a fixed
// step on the harness's clock, and a new hero made in the first save slot and let into play.
#pragma once

#include "Engine/Core/DisplayWidget.h"
#include "Engine/Core/Engine.h"
#include "Engine/Environment/DayNightCycle.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Scene/GameCamera.h"
#include "Engine/Scene/WorldView.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Game/AI/ControllerPlayer.h"
#include "Game/Characters/Player.h"
#include "Game/Rules/GameEngine.h"
#include "Main/App/CharacterListEntry.h"
#include "Main/App/Game.h"
#include "Tests/Play/PlayHarness.h"
#include "Tests/Play/SampleGame.h"
#include "Tests/Play/ValleyWalks.h"
#include "Tests/Play/WorldViews.h"
#include "Tests/Support/LogCapture.h"
#include "Utility/Random/CRandom.h"
#include "Utility/Time/Clocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace GAME::Testing {

/// Draws the world through the rules' follow camera over the whole screen, as the in-game screen
/// will once it exists.
class FollowCameraView : public DisplayWidget {
public:
    void Render(GraphicsCanvas& canvas, const ScreenScale& /*scale*/) override {
        if (WorldCamera* camera = gGameEngine != nullptr ? gGameEngine->GetCamera() : nullptr) {
            DrawWorldThrough(canvas, *camera);
        }
    }
};

/// A new hero made in the first save slot and listed as the only character: its entry in the
/// list. A woman unless `female` is 0.
inline void MakeNewHero(CharacterListEntry& made, int32_t female = 1) {
    ASSERT_TRUE(gGame->CreateCharacter(1, female != 0 ? L"Ylva" : L"Arvid", female, true, 0, 0));
    std::vector<CharacterListEntry> characters;
    gGame->ListCharacters(characters);
    ASSERT_EQ(characters.size(), 1u);
    made = characters[0];
}

/// A new hero made in the first save slot, listed, started from its save and let into play; a
/// woman unless `female` is 0.
inline void BeginNewHero(int32_t female = 1) {
    CharacterListEntry hero;
    ASSERT_NO_FATAL_FAILURE(MakeNewHero(hero, female));
    ASSERT_TRUE(gGame->StartFromSave(hero, true));
    gGame->BeginPlay(true);
}

class BuiltGamePlay : public ::testing::Test {
protected:
    /// Every frame of the test takes this long on the game's clocks.
    static constexpr int kFrameMs = PlayHarness::kFrameMilliseconds;

    void SetUp() override {
        ASSERT_TRUE(play_.HasDatabase()) << "build the content target first";
        StartProgram();
    }
    void TearDown() override {
        gEngine->RemoveDisplayWidget(&view_);
        EXPECT_EQ(play_.Stop(), 0);
        DayNightCycle::Destroy();
    }
    /// Ends the program and starts it again on the same documents folder, as a player who quits
    /// and comes back later does; the front end stands when it returns. The follow camera's view
    /// comes back only for a test that kept it: one that took it away to see the in-game screen
    /// would have it drawn over that screen's HUD once a game is continued.
    void RestartProgram() {
        const auto& layers = gEngine->GetDisplayWidgets();
        const bool viewShown = std::find(layers.begin(), layers.end(), &view_) != layers.end();
        gEngine->RemoveDisplayWidget(&view_);
        ASSERT_EQ(play_.Stop(), 0);
        DayNightCycle::Destroy();
        StartProgram();
        if (!viewShown) {
            gEngine->RemoveDisplayWidget(&view_);
        }
    }
    /// The program's command line after its name.
    virtual std::vector<std::string> Arguments() const { return {}; }
    /// What a test watches after each frame.
    virtual void AfterFrame() {}

    /// A new hero in the first slot, listed, started from its save and let into play, alive and
    /// past its controller's start; a woman unless `female` is 0.
    void StartNewHero(int32_t female = 1) {
        ASSERT_NO_FATAL_FAILURE(BeginNewHero(female));
        ASSERT_TRUE(Game::IsInPlay());
        Player* hero = Hero();
        ASSERT_NE(hero, nullptr) << "the rules know the local player";
        ASSERT_NE(Brain(), nullptr) << "a local hero is driven by the player controller";
        ASSERT_TRUE(Until(
            [&] { return hero->GetLifeState() == LifeState::Alive && Brain()->GetCurrentStateName() != "Startup"; },
            300));
    }
    /// Makes the rest of the test play the same game each time, as the harness's PlayRepeatably
    /// says; called once the program has started.
    void PlayRepeatably(uint32_t seed) { play_.PlayRepeatably(seed); }

    /// One frame, the game's clocks a fixed step on.
    bool Step() {
        const bool running = play_.RunFrames(1);
        AfterFrame();
        return running;
    }
    /// Runs the count of frames, fewer when the program stops.
    void Steps(int frames) {
        for (int i = 0; i < frames && Step(); ++i) {
        }
    }
    /// Runs frames until the condition holds, at most the count; whether it came to hold.
    bool Until(const std::function<bool()>& condition, int frames) {
        return play_.RunUntil(condition, frames, [this] { return Step(); });
    }
    std::string Picture(const std::string& name) { return play_.Screenshot(name); }
    Player* Hero() const { return gGameEngine != nullptr ? gGameEngine->GetLocalPlayer() : nullptr; }
    ControllerPlayer* Brain() const {
        Player* hero = Hero();
        return hero != nullptr ? ObjectManager::Instance().GetObject<ControllerPlayer>(hero->GetControllerId())
                               : nullptr;
    }

    LogCapture log_;
    PlayHarness play_{PlayHarness::Data::kBuilt};
    World* world_ = nullptr;
    FollowCameraView view_;

private:
    /// Starts the program at two in the afternoon, the follow camera's view on the display.
    void StartProgram() {
        ASSERT_EQ(play_.Start(Arguments()), 0);
        world_ = gEngine->GetWorld();
        ASSERT_NE(world_, nullptr);
        DayNightCycle& cycle = DayNightCycle::Get();
        cycle.Enable(true);
        cycle.SetTimeOfDay(14.0f);
        gEngine->AddDisplayWidget(&view_);
    }
};

} // namespace GAME::Testing
