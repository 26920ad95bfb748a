// The hero's likeness in the HUD is cut to the round window of the portrait's ring: drawn alone
// over a bright backdrop, the view shows the hero in its middle and leaves the corners of its
// square to the backdrop. Saves a picture to look at.
#include "Tests/Play/Hud/HudPlay.h"

#include "Engine/Core/DisplayWidget.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Windows/UISceneView.h"

namespace GAME::Testing {
namespace {

constexpr CanvasColor kBackdrop{1.0f, 0.0f, 1.0f, 1.0f};
constexpr Vec2 kOrigin{100.0f, 100.0f};
constexpr float kScale = 3.0f;

/// The portrait alone, enlarged, over a magenta screen.
class PortraitLayer : public DisplayWidget {
public:
    explicit PortraitLayer(UISceneView& view) : view_(view) {}
    void Render(GraphicsCanvas& canvas, const ScreenScale& /*scale*/) override {
        canvas.FillRect(
            Rect{0.0f, 0.0f, static_cast<float>(canvas.GetDeviceWidth()), static_cast<float>(canvas.GetDeviceHeight())},
            kBackdrop);
        view_.RenderScene(canvas, kOrigin, {kScale, kScale});
    }

private:
    UISceneView& view_;
};

class PortraitMaskPlay : public HudPlayBase {};

TEST_F(PortraitMaskPlay, TheLikenessIsCutToTheRingsRoundWindow) {
    UISceneView& portrait = ui_->GetPlayerHud()->GetPortrait();
    ASSERT_NE(portrait.GetActor(), nullptr) << "the portrait shows the hero";
    // The layer stands in for the in-game screen, whose update still poses the hero.
    PortraitLayer layer(portrait);
    gEngine->RemoveDisplayWidget(ui_);
    gEngine->AddDisplayWidget(&layer);
    Steps(3);
    EXPECT_FALSE(Picture("portrait_mask").empty());
    gEngine->RemoveDisplayWidget(&layer);
    gEngine->AddDisplayWidget(ui_);

    const std::vector<uint8_t>& rgba = play_.LastPicture();
    ASSERT_EQ(rgba.size(), static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4u);
    const auto isBackdrop = [&](float x, float y) {
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
        return p[0] > 240 && p[1] < 15 && p[2] > 240;
    };
    const Rect r = portrait.GetRect();
    const float left = kOrigin.x + r.x * kScale;
    const float top = kOrigin.y + r.y * kScale;
    const float size = r.width * kScale;
    const float centreX = left + size / 2.0f;
    const float centreY = top + size / 2.0f;
    EXPECT_FALSE(isBackdrop(centreX, centreY)) << "the likeness fills the middle";
    EXPECT_FALSE(isBackdrop(centreX, top + 0.1f * size)) << "and reaches the circle's top";
    for (const auto& [x, y] :
         {std::pair{left + 3.0f, top + 3.0f}, std::pair{left + size - 4.0f, top + 3.0f},
          std::pair{left + 3.0f, top + size - 4.0f}, std::pair{left + size - 4.0f, top + size - 4.0f}}) {
        EXPECT_TRUE(isBackdrop(x, y)) << "the corner at " << x << ", " << y << " is cut away";
    }
}

} // namespace
} // namespace GAME::Testing
