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
#include "Main/Hud/UIDialogWindow.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Hud/UIWorldDescManager.h"
#include "Tests/Play/BuiltGamePlay.h"
#include "Tests/Play/FrontEndPlay.h"
#include "Tests/Play/PlayerSteps.h"
#include "Tests/Play/SampleGame.h"
#include "Utility/Random/CRandom.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>

namespace GAME::Testing {

inline constexpr SDL_TouchID kTouchDevice = 77;

class HudPlayBase : public BuiltGamePlay {
protected:
    virtual Screen GetScreen() const { return {1024, 768}; }
    /// The seed of the C library's generator before the program starts.
    virtual unsigned Seed() const { return 5; }
    /// Whether the new hero is a woman.
    virtual bool FemaleHero() const { return true; }

    void SetUp() override {
        SeedCRand(Seed());
        play_.WriteResolution(GetScreen().width, GetScreen().height);
        BuiltGamePlay::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        // The in-game screen draws the world itself, under the HUD.
        gEngine->RemoveDisplayWidget(&view_);
        StartNewHero(FemaleHero() ? 1 : 0);
        if (HasFatalFailure()) {
            return;
        }
        ui_ = gGame->GetInGameUI();
        ASSERT_NE(ui_, nullptr) << "play shows the in-game screen";
        const auto& layers = gEngine->GetDisplayWidgets();
        ASSERT_NE(std::find(layers.begin(), layers.end(), ui_), layers.end());
        width_ = gEngine->GetGraphicsEngine()->GetScreenWidth();
        height_ = gEngine->GetGraphicsEngine()->GetScreenHeight();
        ASSERT_EQ(width_, GetScreen().width);
    }
    void TearDown() override {
        EXPECT_EQ(UnexpectedErrorLines(log_), "");
        BuiltGamePlay::TearDown();
    }

    /// A picture of the screen, its size in the name.
    std::string Picture(const std::string& name) {
        return BuiltGamePlay::Picture(name + "_" + std::to_string(width_) + "x" + std::to_string(height_));
    }

    uint32_t WindowId() const { return steps_.WindowId(); }

    /// A finger event at a point of the screen in pixels.
    void Finger(uint32_t type, SDL_FingerID finger, float x, float y) { steps_.Finger(type, finger, {x, y}); }
    void Finger(uint32_t type, SDL_FingerID finger, Vec2 at) { steps_.Finger(type, finger, at); }
    /// Presses the key and lets it go, a frame each.
    void Key(SDL_Scancode scancode) { steps_.Key(scancode); }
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

    UIPlayerHud& Hud() const { return steps_.Hud(); }
    /// How much larger than its 1024 x 768 layout the HUD is drawn.
    float LayoutScale() const { return steps_.Uniform(); }
    Vec2 OnScreen(const WorldVec3& at) const { return steps_.OnScreen(at); }
    Vec2 StickCentre() const { return steps_.StickCentre(); }
    /// The middle of the attack button in screen pixels: the centre of the points it answers to.
    Vec2 AttackButtonCentre() { return steps_.ActionButtonCentre(); }
    WorldVec3 NearHero(float dx, float dz) const {
        WorldVec3 at = Hero()->GetPosition();
        at.TranslateLocal(Vec3(dx, 0.0f, dz));
        at.SnapToGround();
        return at;
    }
    float DistanceToHero(const WorldVec3& at) const { return steps_.DistanceToHero(at); }
    bool HeroAttacks() const {
        const CharacterActionHandler& handler = Hero()->GetActionHandler();
        return handler.IsActionActive() && handler.GetActionType() == static_cast<int32_t>(CharacterActionType::Attack);
    }
    /// Pushes the stick to the left and holds it until the speech bubble has faded out and closed,
    /// then lifts the thumb: the hero walks away from whoever he was talking to. Whether the
    /// bubble closed within the frames. When asked, how far the hero stood from the speaker as the
    /// bubble began to fade.
    bool WalkAwayFromTalk(int frames = 200, float* distanceAtFade = nullptr) {
        const Vec2 stick = StickCentre();
        const Vec2 pushed{stick.x - 70.0f, stick.y};
        Finger(SDL_FINGERDOWN, 1, stick);
        Step();
        Finger(SDL_FINGERMOTION, 1, pushed);
        const bool closed = Until(
            [&] {
                const UIDialogWindow* bubble = Hud().GetDialogWindow();
                if (bubble != nullptr && bubble->IsFading() && distanceAtFade != nullptr && *distanceAtFade < 0.0f) {
                    if (const auto* npc = ObjectManager::Instance().GetObject<Entity>(bubble->GetNpcId())) {
                        *distanceAtFade = DistanceToHero(npc->GetCoords().GetOrigin());
                    }
                }
                return bubble == nullptr || !bubble->IsShown();
            },
            frames);
        Finger(SDL_FINGERUP, 1, pushed);
        return closed;
    }
    /// The camera's zoom: the distance axis's target, 0 nearest and 1 farthest.
    float ZoomTarget() const { return gGameEngine->GetCamera()->GetDistanceAxis().target; }

    PlayerSteps steps_{play_, kTouchDevice};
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
