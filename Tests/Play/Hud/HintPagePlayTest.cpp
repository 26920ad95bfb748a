// While a fallen hero is brought back, the black screen shows a page of hints in its middle, as
// the loading screen does: the sample's titles, texts and emblem stacked without overlapping, each
// text wrapped to the page's width. Saves a picture to look at.
#include "Tests/Play/Hud/HudPlay.h"

#include "Game/Rules/Activities/GameActivity.h"
#include "Game/Rules/Activities/LoadingHintPage.h"
#include "Game/Rules/Activities/RespawnActivity.h"
#include "Main/Hud/UIHintPageView.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Widgets/UIBitmap.h"
#include "Main/Widgets/UITextContainers.h"

namespace GAME::Testing {
namespace {

// The first test judges a page by the pixels of the running game, the second by widget rectangles
// alone, without a picture.
class HintPagePlay : public HudPlayBase {};

TEST_F(HintPagePlay, TheRespawnScreenShowsAPageOfHintsInItsMiddle) {
    const int32_t id = gGameEngine->StartLocalRespawn(Hero()->GetPosition());
    // Looks the activity up by its id on every call instead of keeping a pointer, since it is gone
    // from the list once the respawn ends; null then means finished.
    const auto respawn = [&] { return dynamic_cast<RespawnActivityBase*>(GameActivityList::Get().Find(id)); };
    ASSERT_NE(respawn(), nullptr);
    ASSERT_TRUE(Until(
        [&] {
            const RespawnActivityBase* activity = respawn();
            // Both conditions are needed: the picture must be taken while the activity is still
            // loading and the black is practically opaque, or the valley would spoil the dark
            // corner checks below.
            return activity != nullptr && activity->GetState() == RespawnActivityBase::State::Loading &&
                   activity->GetOpacity() > 0.999f;
        },
        150))
        << "the screen goes black while the place to rise at loads";
    EXPECT_FALSE(Picture("respawn_hints").empty());

    const std::vector<UIWidget*>& widgets = ui_->GetPlayerHud()->GetHintPageView().GetWidgets();
    ASSERT_GE(widgets.size(), 2u) << "a title and its text at least";
    // Writing i + 1 < size() keeps the unsigned arithmetic from wrapping, as size() - 1 would on
    // an empty list.
    for (size_t i = 0; i + 1 < widgets.size(); ++i) {
        const Rect above = widgets[i]->GetRect();
        EXPECT_GE(widgets[i + 1]->GetRect().y, above.y + above.height) << "nugget " << i + 1 << " lies below the last";
    }
    // Light text in the middle of the screen; the corners stay black.
    const std::vector<uint8_t>& rgba = play_.LastPicture();
    ASSERT_EQ(rgba.size(), static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4u);
    // Adds the three colour channels, so the result runs from 0 to 765: above 300 means an average
    // over 100 per channel, below 10 nearly pure black.
    const auto brightness = [&](int x, int y) {
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
        return p[0] + p[1] + p[2];
    };
    int lit = 0;
    // Sampling every second pixel of a 560 by 240 block gives 280 * 120 = 33600 samples, so the
    // 200 lit ones asked for are under one percent.
    for (int y = height_ / 2 - 120; y < height_ / 2 + 120; y += 2) {
        for (int x = width_ / 2 - 280; x < width_ / 2 + 280; x += 2) {
            lit += brightness(x, y) > 300 ? 1 : 0;
        }
    }
    EXPECT_GT(lit, 200) << "the hints are drawn";
    EXPECT_LT(brightness(20, 20), 10);
    EXPECT_LT(brightness(width_ / 2, 20), 10);

    ASSERT_TRUE(Until([&] { return respawn() == nullptr; }, 300)) << "and the screen clears again";
    EXPECT_TRUE(gGameEngine->IsWorldReady());
}

TEST_F(HintPagePlay, EveryPageOfTheSampleStacksItsNuggetsByTheirSpacing) {
    LoadingHintPage page;
    ASSERT_EQ(page.GetPages().size(), 2u);
    for (uint32_t index = 0; index < page.GetPages().size(); ++index) {
        SCOPED_TRACE(page.GetPages()[index]);
        // The page has to be built before the view shows it, because the nuggets compared below
        // are those of the page built last.
        page.BuildPage(index);
        UIHintPageView view;
        const float height = view.Show(page);
        const std::vector<UIWidget*>& widgets = view.GetWidgets();
        ASSERT_EQ(widgets.size(), page.GetNuggets().size()) << "each nugget has a text or a picture";
        // Lower edge of the nugget before, zero at the top of the page. With spacings 10 and 5 and
        // a first height of 20, the nuggets belong at 10 and 35.
        float bottom = 0.0f;
        for (size_t i = 0; i < widgets.size(); ++i) {
            const Rect r = widgets[i]->GetRect();
            EXPECT_FLOAT_EQ(r.y, bottom + static_cast<float>(page.GetNuggets()[i].topSpacing)) << i;
            EXPECT_GT(r.height, 0.0f) << "nugget " << i << " has a height";
            if (auto* text = dynamic_cast<WrappedTextGizmo*>(widgets[i]); text != nullptr) {
                EXPECT_FALSE(text->GetLines().empty()) << "nugget " << i << " shows its text";
                EXPECT_LE(text->GetRect().width, static_cast<float>(page.GetPageWidth()));
            } else {
                // A picture sits in the middle of the page.
                EXPECT_NEAR(r.x + r.width / 2.0f, static_cast<float>(page.GetPageWidth()) / 2.0f, 0.5f) << i;
            }
            bottom = r.y + r.height;
        }
        // The height Show returns ends at the last nugget's lower edge, with no spacing added
        // after it.
        EXPECT_FLOAT_EQ(height, bottom);
    }
}

} // namespace
} // namespace GAME::Testing
