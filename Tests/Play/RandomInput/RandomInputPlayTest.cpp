// The real program on the built sample game, played by seeded random touches, mouse presses,
// wheel turns, keys and typed letters, spread over the whole screen, from its main menu (where a
// first hero is made by typing and clicking) into the valley, its windows and wherever the input
// takes it; now and then the hero is walked to a townsperson for a talk, as a player would, so
// that the windows a talk opens are reached too. OSKAVARDEN_SOAK_SEED chooses the seed (else one
// from the clock), OSKAVARDEN_SOAK_MINUTES how many minutes of random input to play (one by
// default; the errands' walks come on top); the seed is printed with any failure. soak.sh beside
// this file plays ten minutes each of several seeds, with time-outs that fit.
#include "Engine/Input/SDLInputDevice.h"
#include "Engine/Network/ConnectionManager.h"
#include "Game/Characters/Npc.h"
#include "Game/Characters/Player.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/MessageQueue.h"
#include "Main/App/Game.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Hud/UIWindowExit.h"
#include "Main/Hud/UIWindowHudSlotSelect.h"
#include "Main/Hud/UIWindowQuest.h"
#include "Main/Menus/MainMenu.h"
#include "Main/Menus/MenuButton.h"
#include "Main/Menus/MenuManager.h"
#include "Main/Menus/PlayMenu.h"
#include "Main/Windows/UIWindowCharacterMarket.h"
#include "Main/Windows/UIWindowSkills.h"
#include "Tests/Play/BuiltGamePlay.h"
#include "Tests/Play/PlayHarness.h"
#include "Tests/Play/PlayerSteps.h"
#include "Tests/Play/RandomEvents.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <utility>

namespace GAME::Testing {
namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr SDL_TouchID kTouchDevice = 91;
/// What the client logs when the internet server browser cannot start its service.
constexpr const char* kInternetRefused = "Error initializing Internet Server Browser";
/// Frames of play between two errands in the village, and before the first.
constexpr int kErrandFrames = 90 * 1000 / PlayHarness::kFrameMilliseconds;
constexpr int kFirstErrandFrames = 20 * 1000 / PlayHarness::kFrameMilliseconds;

class RandomInputPlay : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(play_.HasDatabase()) << "build the content target first";
        ASSERT_EQ(play_.Start(), 0);
    }
    void TearDown() override {
        // Whatever the input did, nothing it reached may log an error. The one exception is the
        // internet server browser's: opened with no matchmaking service set, it cannot start,
        // says so at error level and sends the player back to the play menu with a message.
        const bool noService = ConnectionSettings::Current().matchmakingService.empty();
        std::string unexpected;
        std::istringstream lines(UnexpectedErrorLines(log_));
        for (std::string line; std::getline(lines, line);) {
            if (!(noService && line == kInternetRefused)) {
                unexpected += line + "\n";
            }
        }
        EXPECT_EQ(unexpected, "") << "seed " << seed_;
        EXPECT_EQ(play_.Stop(), 0) << "seed " << seed_;
    }

    MenuManager* Menus() const { return gGame->GetMenuManager(); }
    uint32_t Window() const { return input_.Window(); }

    /// A press of the left button on the middle of the component, given the frames to pass.
    void PressOn(const MenuComponent& component) {
        const ScreenScale scale = MenuComponent::CurrentScale();
        const float s = std::min(scale[0], scale[1]);
        const Rect r = component.GetRect();
        const int x = static_cast<int>(r.x + r.width * s / 2.0f);
        const int y = static_cast<int>(r.y + r.height * s / 2.0f);
        input_.ReleaseHeld(x, y);
        // A release soon after the one before is a double tap, which buttons do not take.
        play_.RunFrames(SDLInputDevice::kDoubleTapMs / PlayHarness::kFrameMilliseconds + 1);
        SDL_Event move{};
        move.type = SDL_MOUSEMOTION;
        move.motion.windowID = Window();
        move.motion.x = x;
        move.motion.y = y;
        play_.Push(move);
        play_.RunFrames(1);
        input_.MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, x, y);
        play_.RunFrames(1);
        input_.MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, x, y);
    }
    /// Helps the input along where chance alone would take long: at the main menu it presses
    /// Play, in the play menu Start.
    void NudgeIntoPlay() {
        MenuManager* menus = Menus();
        if (menus == nullptr) {
            return;
        }
        if (PlayMenu* menu = menus->GetPlayMenu(); menu != nullptr) {
            if (menu->GetCurrentDialog() == nullptr && menu->GetStartButton()->IsEnabled()) {
                PressOn(*menu->GetStartButton());
            }
        } else if (MainMenu* main = menus->GetMainMenu(); main != nullptr && menus->IsSceneReady()) {
            PressOn(*main->GetPlayButton());
        }
    }

    /// Whether a window of the HUD stands open that the back key closes.
    static bool AnyWindowOpen(UIPlayerHud& hud) {
        return hud.GetCharacterWindow().IsOpen() || hud.GetSkillsWindow().IsOpen() || hud.GetQuestWindow().IsOpen() ||
               hud.GetExitWindow().IsOpen() || hud.GetSlotSelectWindow().IsOpen();
    }
    /// An errand a player runs in the village, by the stick and the action button: to the elder,
    /// the smith or the healer in turn, and a talk, so that what a talk opens (its words, the
    /// quest book it fills, the smith's shelf) comes within reach of the random input, which alone
    /// would seldom find them. Nothing is expected of it: a hero who has fallen, stands out in the
    /// fields or cannot get through is left where he is.
    void Errand(int turn) {
        InGameUI* ui = gGame->GetInGameUI();
        Player* hero = steps_.Hero();
        if (ui == nullptr || ui->GetPlayerHud() == nullptr || hero == nullptr ||
            hero->GetLifeState() != LifeState::Alive) {
            return;
        }
        input_.ReleaseHeld(kWidth / 2, kHeight / 2);
        play_.RunFrames(SDLInputDevice::kDoubleTapMs / PlayHarness::kFrameMilliseconds + 1);
        // A message box waits for its answer; the errand leaves it to the random input.
        for (int i = 0; i < 4 && AnyWindowOpen(*ui->GetPlayerHud()); ++i) {
            steps_.Key(SDL_SCANCODE_ESCAPE);
            play_.RunFrames(3);
        }
        if (AnyWindowOpen(*ui->GetPlayerHud()) || gGameEngine->GetMessageQueue().GetCount() > 0 ||
            steps_.ValleyPoint(hero->GetPosition()).x > 60.0f) {
            return;
        }
        struct Visit {
            const char* person;
            std::vector<Vec2> way;
        };
        static const Visit kVisits[] = {
            {kElder, {{20.0f, 31.0f}, {14.5f, 30.5f}}},
            {"Records/Creatures/Folk/Smith.dbr",
             {{20.0f, 31.0f}, {24.0f, 31.5f}, {27.5f, 39.0f}, {36.0f, 39.0f}, {38.5f, 39.5f}}},
            {kHealer, {{20.0f, 31.0f}, {24.0f, 31.0f}, {24.0f, 27.0f}}},
        };
        const Visit& visit = kVisits[static_cast<size_t>(turn) % std::size(kVisits)];
        if (!steps_.WalkThrough(visit.way)) {
            return;
        }
        Npc* person = steps_.Near<Npc>(visit.person, 8.0f);
        if (person == nullptr) {
            return;
        }
        const uint32_t personId = person->GetObjectId();
        if (!steps_.Until([&] { return ui->GetHighlight().GetId() == personId; }, 60)) {
            return;
        }
        UIPlayerHud& hud = *ui->GetPlayerHud();
        const Vec2 action = steps_.ActionButtonCentre();
        steps_.Finger(SDL_FINGERDOWN, PlayerSteps::kActionFinger, action);
        steps_.Until([&] { return hud.IsDialogWindowShown() || hud.GetCharacterWindow().IsOpen(); }, 60);
        steps_.Finger(SDL_FINGERUP, PlayerSteps::kActionFinger, action);
        play_.RunFrames(1);
        ++errands_;
    }

    /// Counts the frame for each window of the HUD that stands open, so that the run tells which
    /// of them the input reached.
    void TallyWindows() {
        InGameUI* ui = gGame->GetInGameUI();
        if (ui == nullptr || ui->GetPlayerHud() == nullptr) {
            return;
        }
        UIPlayerHud& hud = *ui->GetPlayerHud();
        const std::pair<const char*, bool> open[] = {
            {"character", hud.GetCharacterWindow().IsOpen() && hud.GetCharacterWindow().IsCharacterMode()},
            {"merchant", hud.GetCharacterWindow().IsOpen() && hud.GetCharacterWindow().IsMerchantMode()},
            {"skills", hud.GetSkillsWindow().IsOpen()},
            {"quests", hud.GetQuestWindow().IsOpen()},
            {"pause", hud.GetExitWindow().IsOpen()},
            {"hot-slot-list", hud.GetSlotSelectWindow().IsOpen()},
            {"talk", hud.IsDialogWindowShown()},
            {"message", gGameEngine != nullptr && gGameEngine->GetMessageQueue().GetCount() > 0},
        };
        for (const auto& [window, shown] : open) {
            windowFrames_[window] += shown ? 1 : 0;
        }
    }

    LogCapture log_;
    PlayHarness play_{PlayHarness::Data::kBuilt};
    PlayerSteps steps_{play_, kTouchDevice};
    std::map<std::string, int> windowFrames_;
    /// Errands that ended in a talk.
    int errands_ = 0;
    uint32_t seed_ = RandomEvents::SeedFromEnvironment();
    RandomEvents input_{play_, seed_, kWidth, kHeight, kTouchDevice};
};

TEST_F(RandomInputPlay, MinutesOfRandomInputFromTheMainMenuThroughAStartedGameRunClean) {
    std::printf("random input seed %u (set OSKAVARDEN_SOAK_SEED to play it again)\n", seed_);
    ASSERT_TRUE(play_.RunUntilDone([&] { return Menus() != nullptr && Menus()->IsSceneReady(); })) << "seed " << seed_;
    // A first hero, named and made in the play menu as a player makes one.
    PlayMenu* menu = steps_.OpenPlayMenu();
    ASSERT_NE(menu, nullptr) << "seed " << seed_;
    ASSERT_NE(menu->GetCreateDialog(), nullptr) << "with no hero the play menu asks for one";
    steps_.Type("Ylva");
    steps_.Click(*menu->GetCreateOkButton(), {steps_.Uniform(), steps_.Uniform()});
    ASSERT_EQ(menu->GetCharacters().size(), 1u) << "seed " << seed_;
    const int frames = RandomEvents::MinutesFromEnvironment() * 60 * 1000 / PlayHarness::kFrameMilliseconds;
    int framesInPlay = 0;
    int framesSinceNudge = 0;
    for (int frame = 0; frame < frames; ++frame) {
        input_.Frame();
        // Out of play for four seconds: a press toward the valley, so that most of the time is
        // played there.
        if (!Game::IsInPlay() && ++framesSinceNudge > 120) {
            framesSinceNudge = 0;
            NudgeIntoPlay();
        }
        if (Game::IsInPlay() && Menus() == nullptr) {
            ++framesInPlay;
            TallyWindows();
            // Twenty seconds into play, and every ninety seconds after.
            if (framesInPlay % kErrandFrames == kFirstErrandFrames) {
                Errand(framesInPlay / kErrandFrames);
            }
        }
        ASSERT_TRUE(play_.RunFrames(1)) << "the game ended at frame " << frame << ", seed " << seed_;
    }
    RecordProperty("seed", std::to_string(seed_));
    std::printf("%d of %d frames in play, %d errands with a talk; frames with a window open:", framesInPlay, frames,
                errands_);
    for (const auto& [window, count] : windowFrames_) {
        std::printf(" %s %d", window.c_str(), count);
    }
    std::printf("\n");
    EXPECT_GT(framesInPlay, 0) << "the input reached the valley, seed " << seed_;
}

} // namespace
} // namespace GAME::Testing
