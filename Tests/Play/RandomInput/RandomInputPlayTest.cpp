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
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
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

uint32_t SeedFromEnvironment() {
    if (const char* seed = std::getenv("OSKAVARDEN_SOAK_SEED"); seed != nullptr && *seed != '\0') {
        return static_cast<uint32_t>(std::strtoul(seed, nullptr, 10));
    }
    return static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

int MinutesFromEnvironment() {
    if (const char* minutes = std::getenv("OSKAVARDEN_SOAK_MINUTES"); minutes != nullptr && *minutes != '\0') {
        return std::max(1, std::atoi(minutes));
    }
    return 1;
}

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
    uint32_t Window() const { return SDL_GetWindowID(gGame->GetSDLWindow()); }
    int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

    /// A press of the left button on the middle of the component, given the frames to pass.
    void PressOn(const MenuComponent& component) {
        const ScreenScale scale = MenuComponent::CurrentScale();
        const float s = std::min(scale[0], scale[1]);
        const Rect r = component.GetRect();
        const int x = static_cast<int>(r.x + r.width * s / 2.0f);
        const int y = static_cast<int>(r.y + r.height * s / 2.0f);
        ReleaseHeld(x, y);
        // A release soon after the one before is a double tap, which buttons do not take.
        play_.RunFrames(SDLInputDevice::kDoubleTapMs / PlayHarness::kFrameMilliseconds + 1);
        SDL_Event move{};
        move.type = SDL_MOUSEMOTION;
        move.motion.windowID = Window();
        move.motion.x = x;
        move.motion.y = y;
        play_.Push(move);
        play_.RunFrames(1);
        MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, x, y);
        play_.RunFrames(1);
        MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, x, y);
    }
    /// The buttons and fingers the random input holds go up at the point.
    void ReleaseHeld(int x, int y) {
        for (const uint8_t button : {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT}) {
            if ((mouseButtons_ & SDL_BUTTON(button)) != 0) {
                MouseButton(SDL_MOUSEBUTTONUP, button, x, y);
            }
        }
        mouseButtons_ = 0;
        for (int finger = 0; finger < 3; ++finger) {
            if ((fingers_ & (1u << finger)) != 0) {
                SDL_Event lift{};
                lift.type = SDL_FINGERUP;
                lift.tfinger.touchId = kTouchDevice;
                lift.tfinger.fingerId = finger;
                lift.tfinger.x = static_cast<float>(x) / kWidth;
                lift.tfinger.y = static_cast<float>(y) / kHeight;
                lift.tfinger.windowID = Window();
                play_.Push(lift);
            }
        }
        fingers_ = 0;
    }
    void MouseButton(uint32_t type, uint8_t button, int x, int y) {
        SDL_Event event{};
        event.type = type;
        event.button.windowID = Window();
        event.button.button = button;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = x;
        event.button.y = y;
        play_.Push(event);
    }
    /// One random event of the kinds a player makes.
    void RandomEvent() {
        SDL_Event event{};
        const int x = Between(0, kWidth - 1);
        const int y = Between(0, kHeight - 1);
        switch (Between(0, 9)) {
        case 0:
        case 1: {
            event.type = SDL_MOUSEMOTION;
            event.motion.windowID = Window();
            event.motion.state = mouseButtons_;
            event.motion.x = x;
            event.motion.y = y;
            break;
        }
        case 2:
        case 3: {
            const uint8_t button = Between(0, 3) == 0 ? SDL_BUTTON_RIGHT : SDL_BUTTON_LEFT;
            const bool down = (mouseButtons_ & SDL_BUTTON(button)) == 0;
            mouseButtons_ = down ? mouseButtons_ | SDL_BUTTON(button) : mouseButtons_ & ~SDL_BUTTON(button);
            MouseButton(down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP, button, x, y);
            return;
        }
        case 4:
        case 5:
        case 6: {
            // Up to three fingers, each down, moved and lifted in its own time.
            const int finger = Between(0, 2);
            const bool isDown = (fingers_ & (1u << finger)) != 0;
            event.type = !isDown ? SDL_FINGERDOWN : (Between(0, 2) == 0 ? SDL_FINGERUP : SDL_FINGERMOTION);
            fingers_ = event.type == SDL_FINGERDOWN ? fingers_ | (1u << finger)
                       : event.type == SDL_FINGERUP ? fingers_ & ~(1u << finger)
                                                    : fingers_;
            event.tfinger.touchId = kTouchDevice;
            event.tfinger.fingerId = finger;
            event.tfinger.x = static_cast<float>(x) / kWidth;
            event.tfinger.y = static_cast<float>(y) / kHeight;
            event.tfinger.pressure = event.type == SDL_FINGERUP ? 0.0f : 1.0f;
            event.tfinger.windowID = Window();
            break;
        }
        case 7: {
            static constexpr SDL_Scancode kKeys[] = {
                SDL_SCANCODE_ESCAPE, SDL_SCANCODE_RETURN, SDL_SCANCODE_SPACE, SDL_SCANCODE_BACKSPACE, SDL_SCANCODE_TAB,
                SDL_SCANCODE_UP,     SDL_SCANCODE_DOWN,   SDL_SCANCODE_LEFT,  SDL_SCANCODE_RIGHT,     SDL_SCANCODE_1,
                SDL_SCANCODE_2,      SDL_SCANCODE_3,      SDL_SCANCODE_I,     SDL_SCANCODE_C,         SDL_SCANCODE_K,
                SDL_SCANCODE_Q,      SDL_SCANCODE_M,      SDL_SCANCODE_S,     SDL_SCANCODE_H,         SDL_SCANCODE_R,
                SDL_SCANCODE_EQUALS, SDL_SCANCODE_MINUS,  SDL_SCANCODE_DELETE};
            const SDL_Scancode key = kKeys[Between(0, static_cast<int>(std::size(kKeys)) - 1)];
            for (const uint32_t type : {SDL_KEYDOWN, SDL_KEYUP}) {
                SDL_Event press{};
                press.type = type;
                press.key.windowID = Window();
                press.key.keysym.scancode = key;
                press.key.keysym.sym = SDL_GetKeyFromScancode(key);
                play_.Push(press);
            }
            return;
        }
        case 8: {
            event.type = SDL_TEXTINPUT;
            event.text.windowID = Window();
            event.text.text[0] = static_cast<char>(Between(0, 5) == 0 ? ' ' : 'a' + Between(0, 25));
            break;
        }
        default: {
            event.type = SDL_MOUSEWHEEL;
            event.wheel.windowID = Window();
            event.wheel.y = Between(0, 1) == 0 ? -1 : 1;
            break;
        }
        }
        play_.Push(event);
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
        ReleaseHeld(kWidth / 2, kHeight / 2);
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
    uint32_t seed_ = SeedFromEnvironment();
    std::mt19937 random_{seed_};
    uint32_t mouseButtons_ = 0;
    uint32_t fingers_ = 0;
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
    const int frames = MinutesFromEnvironment() * 60 * 1000 / PlayHarness::kFrameMilliseconds;
    int framesInPlay = 0;
    int framesSinceNudge = 0;
    for (int frame = 0; frame < frames; ++frame) {
        const int events = Between(0, 3) == 0 ? Between(1, 4) : 0;
        for (int i = 0; i < events; ++i) {
            RandomEvent();
        }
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
