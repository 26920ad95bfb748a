// The real program on the sample valley with a new hero in play, driven by SDL events: fingers,
// the mouse and the wheel, on a screen of the test's size, with a clock the test advances by a
// fixed step; pictures go to the screenshot folder with the screen size in their names.
#pragma once

#include "Engine/Core/Engine.h"
#include "Engine/Environment/DayNightCycle.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Input/SDLInputDevice.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Options/GameOptions.h"
#include "Engine/Scene/GameCamera.h"
#include "Engine/World/World.h"
#include "Game/AI/ControllerPlayer.h"
#include "Game/Characters/CharacterActionHandler.h"
#include "Game/Characters/CharacterActions.h"
#include "Game/Characters/Monster.h"
#include "Game/Characters/Player.h"
#include "Game/Items/Item.h"
#include "Game/Rules/GameEngine.h"
#include "Main/App/CharacterListEntry.h"
#include "Main/App/Game.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Hud/UIWorldDescManager.h"
#include "Tests/Play/PlayHarness.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ManualClock.h"
#include "Utility/Random/CRandom.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>

namespace GAME::Testing {

inline constexpr const char* kBrigand = "Records/Creatures/Camp/Brigand.dbr";
inline constexpr const char* kSword = "Records/Items/Weapons/ShortSword.dbr";
inline constexpr const char* kCap = "Records/Items/Armor/LeatherCap.dbr";
inline constexpr int kFrameMs = 33;
inline constexpr SDL_TouchID kTouchDevice = 77;

/// The error lines of the log; the animation placeholder that the sample game has no file for is
/// expected once.
inline std::string ErrorLines(const LogCapture& log) {
    std::string out;
    for (const auto& line : log.Lines()) {
        if (line.level == LogLevel::Error && line.text != "Couldn't load resource '?DefaultAnim' (file not found)") {
            out += line.text + "\n";
        }
    }
    return out;
}

struct Screen {
    int width;
    int height;
};

class HudPlayBase : public ::testing::Test {
protected:
    virtual Screen GetScreen() const { return {1024, 768}; }

    void SetUp() override {
        SeedCRand(5);
        ASSERT_TRUE(std::filesystem::exists(play_.DataFolder() / "Database" / "database.arz"))
            << "build the content target first";
        const std::filesystem::path settings = play_.UserFolder() / "Settings";
        std::filesystem::create_directories(settings);
        std::ofstream(settings / "options.txt")
            << "resolution = " << GetScreen().width << " " << GetScreen().height << "\n";
        ASSERT_EQ(play_.Start(), 0);
        world_ = gEngine->GetWorld();
        ASSERT_NE(world_, nullptr);
        DayNightCycle::Get().Enable(true);
        DayNightCycle::Get().SetTimeOfDay(14.0f);

        ASSERT_TRUE(gGame->CreateCharacter(1, L"Ylva", 1, true, 0, 0));
        std::vector<CharacterListEntry> characters;
        gGame->ListCharacters(characters);
        ASSERT_EQ(characters.size(), 1u);
        ASSERT_TRUE(gGame->StartFromSave(characters[0], true));
        gGame->BeginPlay(true);
        ui_ = gGame->GetInGameUI();
        ASSERT_NE(ui_, nullptr) << "play shows the in-game screen";
        const auto& layers = gEngine->GetDisplayWidgets();
        ASSERT_NE(std::find(layers.begin(), layers.end(), ui_), layers.end());
        ASSERT_TRUE(Until(
            [&] { return Hero()->GetLifeState() == LifeState::Alive && Brain()->GetCurrentStateName() != "Startup"; },
            300));
        width_ = gEngine->GetGraphicsEngine()->GetScreenWidth();
        height_ = gEngine->GetGraphicsEngine()->GetScreenHeight();
        ASSERT_EQ(width_, GetScreen().width);
    }
    void TearDown() override {
        EXPECT_EQ(ErrorLines(log_), "");
        EXPECT_EQ(play_.Stop(), 0);
        DayNightCycle::Destroy();
    }

    bool Step() {
        clock_.Advance(kFrameMs);
        return play_.RunFrames(1);
    }
    void Steps(int frames) {
        for (int i = 0; i < frames && Step(); ++i) {
        }
    }
    bool Until(const std::function<bool()>& condition, int frames) {
        for (int i = 0; i < frames; ++i) {
            if (condition()) {
                return true;
            }
            if (!Step()) {
                return false;
            }
        }
        return condition();
    }
    std::string Picture(const std::string& name) {
        clock_.Advance(kFrameMs);
        return play_.Screenshot(name + "_" + std::to_string(width_) + "x" + std::to_string(height_));
    }

    Player* Hero() const { return gGameEngine->GetLocalPlayer(); }
    ControllerPlayer* Brain() const {
        return ObjectManager::Instance().GetObject<ControllerPlayer>(Hero()->GetControllerId());
    }
    uint32_t WindowId() const { return SDL_GetWindowID(gGame->GetSDLWindow()); }

    /// A finger event at a point of the screen in pixels.
    void Finger(uint32_t type, SDL_FingerID finger, float x, float y) {
        SDL_Event event{};
        event.tfinger.type = type;
        event.tfinger.touchId = kTouchDevice;
        event.tfinger.fingerId = finger;
        event.tfinger.x = x / static_cast<float>(width_);
        event.tfinger.y = y / static_cast<float>(height_);
        event.tfinger.pressure = type == SDL_FINGERUP ? 0.0f : 1.0f;
        event.tfinger.windowID = WindowId();
        play_.Push(event);
    }
    void Mouse(uint32_t type, uint8_t button, int x, int y) {
        SDL_Event event{};
        event.button.type = type;
        event.button.windowID = WindowId();
        event.button.which = 0;
        event.button.button = button;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = x;
        event.button.y = y;
        play_.Push(event);
    }
    void MouseMotion(uint32_t state, int x, int y) {
        SDL_Event event{};
        event.motion.type = SDL_MOUSEMOTION;
        event.motion.windowID = WindowId();
        event.motion.state = state;
        event.motion.x = x;
        event.motion.y = y;
        play_.Push(event);
    }
    void Wheel(int amount) {
        SDL_Event event{};
        event.wheel.type = SDL_MOUSEWHEEL;
        event.wheel.windowID = WindowId();
        event.wheel.y = amount;
        play_.Push(event);
    }

    /// The stick's centre in screen pixels.
    Vec2 StickCentre() const {
        return {SDLInputDevice::kStickCentreX * static_cast<float>(width_) / SDLInputDevice::kLayoutWidth,
                SDLInputDevice::kStickCentreY * static_cast<float>(height_) / SDLInputDevice::kLayoutHeight};
    }
    /// The middle of the attack button in screen pixels: the centre of the points it answers to.
    Vec2 AttackButtonCentre() {
        const float m = std::min(static_cast<float>(width_) / 1024.0f, static_cast<float>(height_) / 768.0f);
        Vec2 sum{0.0f, 0.0f};
        int hits = 0;
        for (int y = height_ / 2; y < height_; y += 8) {
            for (int x = width_ / 2; x < width_; x += 8) {
                InputDevice::PointerEvent probe;
                probe.kind = PointerKind::kMouseState;
                probe.x = static_cast<float>(x);
                probe.y = static_cast<float>(y);
                if (ui_->GetAttackButton().HandlePointerEvent(probe, {0.0f, 0.0f}, nullptr, {m, m})) {
                    sum = {sum.x + probe.x, sum.y + probe.y};
                    ++hits;
                }
            }
        }
        EXPECT_GT(hits, 0) << "the attack button lies in the lower right of the screen";
        return hits > 0 ? Vec2{sum.x / static_cast<float>(hits), sum.y / static_cast<float>(hits)} : Vec2{0.0f, 0.0f};
    }
    WorldVec3 NearHero(float dx, float dz) const {
        WorldVec3 at = Hero()->GetPosition();
        at.TranslateLocal(Vec3(dx, 0.0f, dz));
        at.SnapToGround();
        return at;
    }
    float DistanceToHero(const WorldVec3& at) const { return world_->GetDistance(at, Hero()->GetPosition()); }
    bool HeroAttacks() const {
        const CharacterActionHandler& handler = Hero()->GetActionHandler();
        return handler.IsActionActive() && handler.GetActionType() == static_cast<int32_t>(CharacterActionType::Attack);
    }
    /// The camera's zoom: the distance axis's target, 0 nearest and 1 farthest.
    float ZoomTarget() const { return gGameEngine->GetCamera()->GetDistanceAxis().target; }

    ManualClock clock_;
    LogCapture log_;
    PlayHarness play_{PlayHarness::Data::kBuilt};
    World* world_ = nullptr;
    InGameUI* ui_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

/// Played on a 4:3 and a 16:9 screen.
class HudPlay : public HudPlayBase, public ::testing::WithParamInterface<Screen> {
protected:
    Screen GetScreen() const override { return GetParam(); }
};

} // namespace GAME::Testing
