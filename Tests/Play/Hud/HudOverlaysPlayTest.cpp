// What the in-game screen draws over the world stays with the world: while a window that hides the
// world is open, the name label of a thing lying on the grass and the name plate of the thing at
// hand are not drawn beside or over the window.
#include "Tests/Play/Hud/HudPlay.h"

#include "Engine/Graphics/GraphicsEngine.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Windows/UIWindowCharacterMarket.h"
#include "Main/Windows/UIWindowSkills.h"

namespace GAME::Testing {
namespace {

/// A wide screen, on which the skills window leaves bars at its sides where the world would show.
class HudOverlays : public HudPlayBase {
protected:
    Screen GetScreen() const override { return {1920, 1080}; }
};

TEST_F(HudOverlays, LabelsOfTheWorldAreNotDrawnBesideTheSkillsWindow) {
    UIPlayerHud& hud = *ui_->GetPlayerHud();
    const float s = std::min(static_cast<float>(width_) / 1024.0f, static_cast<float>(height_) / 768.0f);
    const auto tapButton = [&](const UIButton& button, Vec2 origin, float u) {
        const Vec2 at = button.GetPosition(kButtonPlacedPosition);
        const Rect rect = button.GetRect();
        const Vec2 point{origin.x + (at.x + rect.width / 2.0f) * u, origin.y + (at.y + rect.height / 2.0f) * u};
        Finger(SDL_FINGERDOWN, 8, point.x, point.y);
        Step();
        Finger(SDL_FINGERUP, 8, point.x, point.y);
        Steps(12);
    };

    // A cap on the grass beside the hero, and the labels of the things about it.
    auto* cap = ObjectManager::Instance().CreateObjectFromFile<Item>(kCap);
    ASSERT_NE(cap, nullptr);
    // Put where the camera shows it near the left edge of the screen, which the skills window
    // leaves bare on a wide screen.
    WorldVec3 spot;
    bool found = false;
    for (float dx = -20.0f; dx <= 20.0f && !found; dx += 0.5f) {
        for (float dz = -20.0f; dz <= 20.0f && !found; dz += 0.5f) {
            spot = NearHero(dx, dz);
            const Vec2 at = OnScreen(spot);
            found = at.x > 40.0f && at.x < 140.0f && at.y > 300.0f && at.y < 700.0f;
        }
    }
    ASSERT_TRUE(found) << "a spot of the meadow shows near the left edge";
    ASSERT_TRUE(world_->AddEntity(cap, WorldCoords(spot), true));
    const UIWorldDescManager& labels = ui_->GetGroundLabels();
    ASSERT_TRUE(Until(
        [&] {
            return std::any_of(labels.GetLabels().begin(), labels.GetLabels().end(),
                               [&](const auto& label) { return label.objectId == cap->GetObjectId(); });
        },
        60))
        << "the cap has a name label";
    Steps(2);
    const IntRect viewport = ui_->GetViewport();
    std::vector<IntRect> boxes;
    for (const auto& label : labels.GetLabels()) {
        boxes.push_back({viewport.x + static_cast<int>(label.rect.x), viewport.y + static_cast<int>(label.rect.y),
                         static_cast<int>(label.rect.width), static_cast<int>(label.rect.height)});
    }
    Picture("hud_labels_before_skills");

    // Through the level-up mark and the character sheet into the skills window, which hides the
    // world.
    Hero()->AddExperience(Hero()->GetNextLevelExperience() - Hero()->GetExperience(), true);
    ASSERT_TRUE(Until([&] { return hud.IsLevelUpShown(); }, 30));
    tapButton(hud.GetLevelUpButton(), {0.0f, 0.0f}, s);
    UIWindowCharacterMarket& sheet = hud.GetCharacterWindow();
    ASSERT_TRUE(sheet.IsOpen());
    const Vec2 scale{static_cast<float>(width_) / 1024.0f, static_cast<float>(height_) / 768.0f};
    tapButton(sheet.GetCharacterPane().GetSkillButton(), sheet.ContentOrigin({0.0f, 0.0f}), sheet.ContentScale(scale));
    ASSERT_TRUE(hud.GetSkillsWindow().IsOpen());
    ASSERT_FALSE(gEngine->GetGraphicsEngine()->IsRenderingEnabled());

    // Where a label stood beside the window, the plain backdrop shows: one colour throughout.
    Picture("hud_skills_beside_labels");
    UIWindowSkills& skills = hud.GetSkillsWindow();
    const Vec2 content = skills.ContentOrigin({0.0f, 0.0f});
    const float u = skills.ContentScale(scale);
    const Rect base = skills.GetRect();
    const Rect window{content.x + base.x * u, content.y + base.y * u, base.width * u, base.height * u};
    const std::vector<uint8_t>& picture = play_.LastPicture();
    const auto pixel = [&](int x, int y) {
        const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
        return std::array<uint8_t, 3>{picture[at], picture[at + 1], picture[at + 2]};
    };
    int beside = 0;
    for (const IntRect& box : boxes) {
        const bool outside =
            static_cast<float>(box.x) >= window.x + window.width || static_cast<float>(box.x + box.width) <= window.x;
        if (!outside || box.x < 0 || box.y < 0 || box.x + box.width > width_ || box.y + box.height > height_) {
            continue;
        }
        ++beside;
        int differing = 0;
        for (int y = box.y; y < box.y + box.height; ++y) {
            for (int x = box.x; x < box.x + box.width; ++x) {
                differing += pixel(x, y) != pixel(box.x, box.y) ? 1 : 0;
            }
        }
        EXPECT_EQ(differing, 0) << "a label at " << box.x << " " << box.y << " shows beside the skills window";
    }
    EXPECT_GT(beside, 0) << "a label stood where the window leaves the screen bare";
    world_->RemoveEntity(cap);
    ObjectManager::Instance().DestroyObject(cap);
}

} // namespace
} // namespace GAME::Testing
