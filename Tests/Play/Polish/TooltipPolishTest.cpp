// A rollover box over the HUD in the real program: the pointer resting on the health bar shows its
// box over the energy bar below it, and nothing of the bar shows through the box, neither through
// its background nor through the edges and shadows of its text. The box goes with the pointer: when
// the pointer leaves the window, and when it moves off while the fallen hero takes no input.
// Pictures at 4:3 and 16:9.
#include "Tests/Play/Hud/HudPlay.h"

#include "Main/Widgets/UIRollOverManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace GAME::Testing {
namespace {

class TooltipPolish : public HudPlay {
protected:
    /// Rests the pointer on the middle of the health bar until its box shows; whether it did.
    bool PointAtTheHealthBar() {
        const Rect bar = Hud().GetHealthBar().GetRect();
        const float u = LayoutScale();
        const Vec2 at{(bar.x + bar.width / 2.0f) * u, (bar.y + bar.height / 2.0f) * u};
        UIRollOverManager& rollovers = Hud().GetRollOverManager();
        return Until(
            [&] {
                MouseMotion(0, static_cast<int>(at.x), static_cast<int>(at.y));
                return rollovers.IsShown() && rollovers.GetRolloverWidget() != nullptr;
            },
            60);
    }
};

TEST_P(TooltipPolish, ARolloverBoxHidesWhatLiesBehindIt) {
    Steps(10);
    UIRollOverManager& rollovers = Hud().GetRollOverManager();
    const Rect bar = Hud().GetHealthBar().GetRect();
    const float u = LayoutScale();
    const Vec2 at{(bar.x + bar.width / 2.0f) * u, (bar.y + bar.height / 2.0f) * u};
    ASSERT_TRUE(Until(
        [&] {
            MouseMotion(0, static_cast<int>(at.x), static_cast<int>(at.y));
            return rollovers.IsShown();
        },
        60));
    Steps(30);
    Picture("tooltip_over_the_bars");

    // What lies behind the box changes: the energy bar under it empties. The box stays as it was,
    // its text too, pixel for pixel.
    const Vec2 scale = steps_.ScreenScale();
    const Vec2 corner = rollovers.PlaceMainBox(scale, {static_cast<float>(width_), static_cast<float>(height_)});
    const Vec2 size = rollovers.GetMainBox().GetSize();
    const Rect box{corner.x, corner.y, size.x * scale.y, size.y * scale.y};
    const Rect energy = Hud().GetManaBar().GetRect();
    ASSERT_LT(box.y + 10.0f * scale.y, (energy.y + energy.height / 2.0f) * u) << "the box covers the energy bar";
    ASSERT_GT(box.y + box.height - 10.0f * scale.y, (energy.y + energy.height / 2.0f) * u);
    const std::vector<uint8_t> full = play_.LastPicture();
    Hero()->SpendMana(Hero()->GetMana());
    Steps(3);
    Picture("tooltip_over_the_emptied_bar");
    ASSERT_LT(Hud().GetManaBar().GetValue(), 0.05f) << "the energy bar is empty";
    const std::vector<uint8_t>& empty = play_.LastPicture();
    int changed = 0;
    int looked = 0;
    // Inside the frame, where the text and its background stand.
    const int margin = static_cast<int>(std::ceil(10.0f * scale.y));
    for (int y = static_cast<int>(box.y) + margin; y < static_cast<int>(box.y + box.height) - margin; ++y) {
        for (int x = static_cast<int>(box.x) + margin; x < static_cast<int>(box.x + box.width) - margin; ++x) {
            const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
            int difference = 0;
            for (size_t c = 0; c < 3; ++c) {
                difference = std::max(difference, std::abs(full[at + c] - empty[at + c]));
            }
            changed += difference > 3 ? 1 : 0;
            ++looked;
        }
    }
    ASSERT_GT(looked, 100);
    EXPECT_EQ(changed, 0) << "of " << looked << " pixels inside the box";

    // Across the whole width of the box, its frame included, below the rounded corners and above
    // them: no column between the text's background and the frame lets the bar show through.
    const int round = static_cast<int>(std::ceil(8.0f * scale.y));
    std::vector<int> open;
    for (int x = static_cast<int>(std::ceil(box.x)); x < static_cast<int>(box.x + box.width); ++x) {
        for (int y = static_cast<int>(box.y) + round; y < static_cast<int>(box.y + box.height) - round; ++y) {
            const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
            int difference = 0;
            for (size_t c = 0; c < 3; ++c) {
                difference = std::max(difference, std::abs(full[at + c] - empty[at + c]));
            }
            if (difference > 3) {
                open.push_back(x - static_cast<int>(std::ceil(box.x)));
                break;
            }
        }
    }
    EXPECT_TRUE(open.empty()) << open.size() << " columns of the box show what lies behind it, the first "
                              << (open.empty() ? -1 : open.front()) << " pixels from its left edge";
}

TEST_P(TooltipPolish, TheBoxGoesWhenThePointerLeavesTheWindowOrMovesOffWhileTheHeroLiesFallen) {
    Steps(10);
    UIRollOverManager& rollovers = Hud().GetRollOverManager();

    // Off the bar and out of the window at once: no motion comes from outside it.
    ASSERT_TRUE(PointAtTheHealthBar());
    play_.PushWindowEvent(SDL_WINDOWEVENT_LEAVE);
    Steps(5);
    Picture("tooltip_pointer_left_the_window");
    EXPECT_EQ(rollovers.GetRolloverWidget(), nullptr) << "the box stays after the pointer has left the window";
    ASSERT_TRUE(PointAtTheHealthBar()) << "the pointer back over the bar shows it again";

    // The hero falls with the pointer on his life bar, and the pointer moves away while he lies.
    Hero()->LoseLife("", Hero()->GetLife() + 1.0f);
    ASSERT_TRUE(Until([&] { return Hero()->GetLifeState() != LifeState::Alive; }, 60));
    MouseMotion(0, width_ / 2, height_ / 2);
    Steps(20);
    Picture("tooltip_pointer_off_while_fallen");
    ASSERT_TRUE(gGameEngine->IsPlayerInputBlocked());
    EXPECT_EQ(rollovers.GetRolloverWidget(), nullptr) << "the box stays where the pointer no longer is";
}

INSTANTIATE_TEST_SUITE_P(Screens, TooltipPolish, ::testing::Values(Screen{1024, 768}, Screen{1920, 1080}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

} // namespace
} // namespace GAME::Testing
