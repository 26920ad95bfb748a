// The stick held slantwise into what nobody can walk through, in the real program on the sample
// valley: the hero does not stop dead at it but slides along its side, as a player expects, and
// once past its corner goes on the way the stick points: the old rock in the middle of the
// village, and the brook's deep water south of the ford in the fields.
#include "Tests/Play/Hud/HudPlay.h"
#include "Tests/Play/ValleyWalks.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <string>
#include <vector>

namespace GAME::Testing {
namespace {

/// A walk up to something nobody can walk through and a push held slantwise into it: the box of
/// the valley (x, z) it covers, and the corner the hero slides to along its side and goes round.
struct Obstacle {
    const char* name;
    std::vector<Vec2> way;
    Vec2 pushToward;
    Vec2 boxMin;
    Vec2 boxMax;
    Vec2 corner;
};

const std::vector<Obstacle> kObstacles = {
    {"the old rock", {{20.0f, 31.0f}, {25.0f, 31.0f}}, {31.0f, 37.0f}, {28.2f, 23.2f}, {34.0f, 35.8f}, {29.0f, 36.0f}},
    {"the old rock, nearly head on",
     {{20.0f, 31.0f}, {24.5f, 30.0f}},
     {34.0f, 32.5f},
     {28.2f, 23.2f},
     {34.0f, 35.8f},
     {29.0f, 36.0f}},
    {"the brook's deep water",
     {{20.0f, 31.0f},
      {24.0f, 31.5f},
      {27.5f, 39.0f},
      {36.0f, 39.0f},
      {39.5f, 31.5f},
      {60.0f, 31.0f},
      {70.0f, 31.0f},
      {84.0f, 30.5f},
      {88.0f, 24.0f}},
     {98.0f, 27.0f},
     {92.4f, 5.0f},
     {94.4f, 27.0f},
     {92.5f, 28.0f}},
};

class SlideAlongPlay : public HudPlay {
protected:
    static std::string PictureName(std::string name) {
        std::replace_if(
            name.begin(), name.end(), [](char c) { return c == ' ' || c == ',' || c == '\''; }, '_');
        return name;
    }
};

TEST_P(SlideAlongPlay, AHeroPushedSlantwiseIntoWhatNobodyCrossesSlidesAlongItsSideAndOnRoundIt) {
    for (const Obstacle& obstacle : kObstacles) {
        SCOPED_TRACE(obstacle.name);
        ASSERT_TRUE(steps_.WalkThrough(obstacle.way, 900)) << steps_.WhyNotWalked();
        Steps(10);
        // The push is held where it was set down, never turned.
        const Vec2 stick = StickCentre();
        const Vec2 push =
            StickPushToward(Hero()->GetPosition(), steps_.InValley(obstacle.pushToward.x, obstacle.pushToward.y), stick,
                            width_, height_);
        Finger(SDL_FINGERDOWN, PlayerSteps::kStickFinger, stick);
        Step();
        Vec2 furthest = steps_.ValleyPoint(Hero()->GetPosition());
        bool inside = false;
        for (int i = 0; i < 240; ++i) {
            Finger(SDL_FINGERMOTION, PlayerSteps::kStickFinger, push);
            Step();
            const Vec2 at = steps_.ValleyPoint(Hero()->GetPosition());
            furthest = {std::max(furthest.x, at.x), std::max(furthest.y, at.y)};
            if (at.x > obstacle.boxMin.x && at.x < obstacle.boxMax.x && at.y > obstacle.boxMin.y &&
                at.y < obstacle.boxMax.y && !inside) {
                inside = true;
                ADD_FAILURE() << "the hero stands in it at " << at.x << " " << at.y << " after " << i << " frames";
            }
            if (i == 60) {
                Picture(std::string("slide_along_") + PictureName(obstacle.name));
            }
        }
        Finger(SDL_FINGERUP, PlayerSteps::kStickFinger, push);
        Step();
        const Vec2 at = steps_.ValleyPoint(Hero()->GetPosition());
        EXPECT_GT(furthest.y, obstacle.corner.y)
            << "the hero slid along its side to its corner; he stands at " << at.x << " " << at.y
            << ", the hero's state " << Brain()->GetCurrentStateName();
        EXPECT_GT(furthest.x, obstacle.corner.x) << "and went on round it";
        Picture(std::string("slide_round_") + PictureName(obstacle.name));
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, SlideAlongPlay, ::testing::Values(Screen{1024, 768}, Screen{1920, 1080}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

} // namespace
} // namespace GAME::Testing
