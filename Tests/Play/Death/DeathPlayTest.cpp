// A careless hero in the real program, played by touch: it walks from the village through the
// fields, past the waystone at their end, into the raiders' camp, and stands there doing nothing.
// The raiders fell it; the screen fades while input is held back, and it wakes at the waystone,
// whole, on the step in front of the stone rather than inside it, and walks on. A hero saved as he
// lay dead and continued in a program started again wakes there too, under the whole HUD. Pictures
// of each step go to the screenshot folder.
#include "Game/WorldObjects/StrategicMovementKinds.h"
#include "Tests/Play/Hud/HudPlay.h"
#include "Tests/Play/PictureColours.h"
#include "Tests/Play/PlayerSteps.h"
#include "Tests/Play/ValleyWalks.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>
#include <vector>

namespace GAME::Testing {
namespace {

class DeathPlay : public HudPlayBase {
protected:
    unsigned Seed() const override { return 11; }

    /// How far the hero's point lies outside the hit box, on the ground: the larger of its
    /// distances beyond the box's sides along the two level axes (negative inside).
    float ClearanceFrom(const OrientedBox& box) const {
        const Vec3 offset = Hero()->GetPosition().GetRegionPosition() - box.center;
        float clearance = -1.0e9f;
        for (const int axis : {0, 2}) {
            clearance = std::max(clearance, std::fabs(Dot(offset, box.axis[axis])) - box.half[axis]);
        }
        return clearance;
    }

    /// Expects the woken hero at the waystone, whole, and standing clear of each of its hit boxes.
    void ExpectWokenOnTheStep(StrategicMovementRespawnShrine& waystone) {
        EXPECT_LT(DistanceToHero(waystone.GetCoords().GetOrigin()), 1.5f) << "the hero wakes at the waystone";
        EXPECT_GT(Hero()->GetLife(), 0.9f * Hero()->GetMaxLife()) << "and whole";
        for (int i = 0; i < waystone.GetNumHitBoxes(); ++i) {
            EXPECT_GT(ClearanceFrom(waystone.GetHitBox(i)), 0.2f)
                << "the hero stands clear of the stone's hit box " << i;
        }
    }

    /// Expects the woken hero to walk on, back west along the street.
    void ExpectToWalkOn() {
        const Vec2 woke = steps_.ValleyPoint(Hero()->GetPosition());
        EXPECT_TRUE(steps_.WalkThrough({{woke.x - 6.0f, 31.5f}})) << "the woken hero walks: " << steps_.WhyNotWalked();
    }
};

/// Played on a 4:3 and a 16:9 screen.
class DeathPlayOnScreens : public DeathPlay, public ::testing::WithParamInterface<Screen> {
protected:
    Screen GetScreen() const override { return GetParam(); }

    /// Whether the last picture shows the HUD over the world: the stick's knob in its dark blue
    /// and the life bar of a hero who is whole in its red, where the world would show grass.
    void ExpectTheHudShown() {
        const std::vector<uint8_t>& picture = play_.LastPicture();
        const Colour knob = MeanColour(picture, width_, height_, StickCentre(), 7);
        EXPECT_GT(knob.b, knob.g + 10.0f) << "the stick's knob shows: " << knob.r << " " << knob.g << " " << knob.b;
        const Colour life = MeanColour(picture, width_, height_, steps_.HudMiddle(Hud().GetHealthBar().GetRect()), 7);
        EXPECT_GT(life.r, life.g + 80.0f) << "the life bar shows: " << life.r << " " << life.g << " " << life.b;
    }
};

TEST_F(DeathPlay, ACarelessHeroFallsAtTheCampAndWakesOnTheWaystonesStepToPlayOn) {
    // East along the street, through the fields and past their waystone, which takes the hero.
    ASSERT_TRUE(steps_.WalkThrough(kWayPastTheWaystone, 600)) << steps_.WhyNotWalked();
    auto* waystone = steps_.Near<StrategicMovementRespawnShrine>(kWaystone, 8.0f);
    ASSERT_NE(waystone, nullptr);
    ASSERT_TRUE(Until([&] { return waystone->IsCurrentRespawnPoint(); }, 60)) << "the waystone takes the hero";
    ASSERT_GT(waystone->GetNumHitBoxes(), 0) << "the stone bars the way";
    const uint32_t waystoneId = waystone->GetObjectId();

    // On into the camp, where the hero stands and lets the raiders come; they may fell him on the way.
    steps_.WalkThrough({{128.0f, 31.0f}, {140.0f, 28.0f}, {146.0f, 26.5f}, {160.0f, 30.0f}}, 600, 1.5f, true);
    ASSERT_EQ(Hero()->GetPosition().GetRegion(), world_->GetRegion(2)) << "the hero reached the camp";
    Picture("death_camp");
    ASSERT_TRUE(Until([&] { return Hero()->GetLifeState() != LifeState::Alive; }, 1800))
        << "the raiders fell a hero who does nothing";
    Steps(20);
    Picture("death_fallen");
    EXPECT_TRUE(gGameEngine->IsPlayerInputBlocked()) << "a fallen hero takes no orders";

    // It wakes at the waystone, whole, and the game takes its input again.
    ASSERT_TRUE(Until([&] { return Hero()->GetLifeState() == LifeState::Alive; }, 900)) << "the hero wakes";
    ASSERT_TRUE(Until([&] { return !gGameEngine->IsPlayerInputBlocked(); }, 300));
    // Read at once: a wolf of the fields may come for the woken hero soon after.
    waystone = ObjectManager::Instance().GetObject<StrategicMovementRespawnShrine>(waystoneId);
    ASSERT_NE(waystone, nullptr);
    EXPECT_EQ(Hero()->GetPosition().GetRegion(), waystone->GetCoords().GetOrigin().GetRegion());
    ExpectWokenOnTheStep(*waystone);
    Steps(30);
    Picture("death_woken");

    // And walks on, back west along the street.
    ExpectToWalkOn();
    Picture("death_walks_on");
}

TEST_P(DeathPlayOnScreens, AHeroSavedWhileHeLayDeadWakesOnTheWaystonesStepWhenTheGameIsContinued) {
    ASSERT_TRUE(steps_.WalkThrough(kWayPastTheWaystone, 600)) << steps_.WhyNotWalked();
    auto* waystone = steps_.Near<StrategicMovementRespawnShrine>(kWaystone, 8.0f);
    ASSERT_NE(waystone, nullptr);
    ASSERT_TRUE(Until([&] { return waystone->IsCurrentRespawnPoint(); }, 60)) << "the waystone takes the hero";

    // He falls a few steps on, and the game is saved while he lies there: the window loses the
    // keyboard, and then the program ends.
    ASSERT_TRUE(steps_.WalkThrough({{128.0f, 31.0f}}, 300)) << steps_.WhyNotWalked();
    Hero()->LoseLife("", Hero()->GetLife() + 1.0f);
    ASSERT_TRUE(Until([&] { return Hero()->GetLifeState() != LifeState::Alive; }, 60)) << "the hero falls";
    Steps(20);
    Picture("death_saved_fallen");
    // Every save writes the backup copy after the primary.
    const std::filesystem::path saved =
        gGame->GetCharacterFolder(Hero()->GetSaveId(), Hero()->IsInMainQuest()) + "backup/" + Game::kCharacterFile;
    ASSERT_TRUE(std::filesystem::exists(saved)) << "taking the waystone saved the hero";
    const auto before = std::filesystem::last_write_time(saved);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    play_.PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    Steps(2);
    ASSERT_NE(Hero()->GetLifeState(), LifeState::Alive) << "saved while he lay dead";
    EXPECT_GT(std::filesystem::last_write_time(saved), before) << "the hero was saved as he lay";
    ASSERT_NO_FATAL_FAILURE(RestartProgram());

    // Continued, he stands at the waystone, alive and whole, clear of the stone, under the HUD,
    // and walks on.
    PlayMenu* menu = steps_.OpenPlayMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->GetStartButton()->IsEnabled());
    steps_.Click(*menu->GetStartButton(), {steps_.Uniform(), steps_.Uniform()});
    ASSERT_TRUE(steps_.UntilInTheValley(std::chrono::seconds(120)));
    ASSERT_TRUE(
        Until([&] { return Hero()->GetLifeState() == LifeState::Alive && !gGameEngine->IsPlayerInputBlocked(); }, 900))
        << "the continued hero wakes";
    waystone = steps_.Near<StrategicMovementRespawnShrine>(kWaystone, 8.0f);
    ASSERT_NE(waystone, nullptr) << "he is at the waystone";
    ExpectWokenOnTheStep(*waystone);
    Steps(30);
    Picture("death_saved_continued");
    ExpectTheHudShown();
    ExpectToWalkOn();
}

INSTANTIATE_TEST_SUITE_P(Screens, DeathPlayOnScreens, FrontEndScreens(), ScreenSizeName);

} // namespace
} // namespace GAME::Testing
