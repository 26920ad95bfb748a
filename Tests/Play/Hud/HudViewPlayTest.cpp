// What the player sees round the hero in the real program: the name label of a thing lying by an
// edge of the view is drawn whole on the screen, a tree standing between the camera and the hero
// fades until the hero shows through it and comes back once it no longer hides him.
#include "Tests/Play/Hud/HudPlay.h"

#include "Engine/Entities/Actor.h"
#include "Engine/Meshes/GraphicsMeshInstance.h"

#include <limits>
#include <string>

namespace GAME::Testing {
namespace {

constexpr const char* kTallFir = "Records/World/Trees/FirTall.dbr";

class HudView : public HudPlayBase {
protected:
    /// The ground near the hero that the camera shows closest to the pixel.
    WorldVec3 GroundShownAt(Vec2 pixel) const {
        WorldVec3 best = Hero()->GetPosition();
        float bestDistance = std::numeric_limits<float>::max();
        auto consider = [&](float dx, float dz) {
            const WorldVec3 at = NearHero(dx, dz);
            const Vec2 shown = OnScreen(at);
            const float distance = std::hypot(shown.x - pixel.x, shown.y - pixel.y);
            if (distance < bestDistance) {
                bestDistance = distance;
                best = at;
            }
        };
        for (float dx = -16.0f; dx <= 16.0f; dx += 0.5f) {
            for (float dz = -16.0f; dz <= 16.0f; dz += 0.5f) {
                consider(dx, dz);
            }
        }
        const Vec3 near = best.GetRegionPosition() - Hero()->GetPosition().GetRegionPosition();
        for (float dx = -0.5f; dx <= 0.5f; dx += 0.05f) {
            for (float dz = -0.5f; dz <= 0.5f; dz += 0.05f) {
                consider(near.x + dx, near.z + dz);
            }
        }
        return best;
    }
    /// The fade of the tree's needles: 1 opaque.
    static float Fade(const Actor& tree) { return tree.GetMeshInstance()->GetGroupFade(0); }
};

TEST_F(HudView, ALabelOverAThingByAnEdgeOfTheViewIsDrawnWhole) {
    const float w = static_cast<float>(width_);
    const float h = static_cast<float>(height_);
    struct Edge {
        const char* name;
        Vec2 pixel;
    };
    const Edge edges[] = {
        {"left", {3.0f, h / 2.0f}},
        {"right", {w - 3.0f, h / 2.0f}},
        {"top", {w / 2.0f, 3.0f}},
        {"top left corner", {3.0f, 3.0f}},
        {"bottom right corner", {w - 3.0f, h - 3.0f}},
    };
    UIWorldDescManager& labels = ui_->GetGroundLabels();
    const IntRect viewport = ui_->GetViewport();
    for (const Edge& edge : edges) {
        SCOPED_TRACE(edge.name);
        auto* cap = ObjectManager::Instance().CreateObjectFromFile<Item>(kCap);
        ASSERT_NE(cap, nullptr);
        ASSERT_TRUE(world_->AddEntity(cap, WorldCoords(GroundShownAt(edge.pixel)), true));
        Steps(2);
        const Vec2 shown = OnScreen(cap->GetCoords().GetOrigin());
        ASSERT_LT(std::hypot(shown.x - edge.pixel.x, shown.y - edge.pixel.y), 12.0f) << "the cap lies by the edge";
        if (edge.pixel.x > w - 10.0f && edge.pixel.y < h - 10.0f) {
            Picture("hud_view_label_right");
        }
        labels.BuildLabelsFor({cap});
        ASSERT_EQ(labels.GetLabels().size(), 1u);
        const Rect rect = labels.GetLabels()[0].rect;
        EXPECT_GE(rect.x, 0.0f);
        EXPECT_GE(rect.y, 0.0f);
        EXPECT_LE(rect.x + rect.width, static_cast<float>(viewport.width));
        EXPECT_LE(rect.y + rect.height, static_cast<float>(viewport.height));
        // Pushed in only as far as it must: it touches the edge it would have crossed.
        if (edge.pixel.x < 10.0f) {
            EXPECT_EQ(rect.x, 0.0f);
        }
        if (edge.pixel.y < 10.0f) {
            EXPECT_EQ(rect.y, 0.0f);
        }
        if (edge.pixel.x > w - 10.0f) {
            EXPECT_NEAR(rect.x + rect.width, static_cast<float>(viewport.width), 1.0f);
        }
        labels.ClearLabels();
        ObjectManager::Instance().DestroyObject(cap, __FILE__, __LINE__);
        Steps(2);
    }

    // In the middle of the view a label still stands centred over its thing.
    auto* cap = ObjectManager::Instance().CreateObjectFromFile<Item>(kCap);
    ASSERT_NE(cap, nullptr);
    ASSERT_TRUE(world_->AddEntity(cap, WorldCoords(NearHero(1.0f, 1.0f)), true));
    Steps(2);
    labels.BuildLabelsFor({cap});
    ASSERT_EQ(labels.GetLabels().size(), 1u);
    const Rect middle = labels.GetLabels()[0].rect;
    EXPECT_NEAR(middle.x + middle.width / 2.0f, OnScreen(cap->GetCoords().GetOrigin()).x, 1.0f);
    labels.ClearLabels();
}

TEST_F(HudView, ATreeBetweenTheCameraAndTheHeroFadesAndComesBackWhenItNoLongerHidesHim) {
    // The tree stands two steps from the hero toward the camera, a second one as far to his side.
    const WorldVec3 hero = Hero()->GetPosition();
    const WorldVec3 eye = gGameEngine->GetCamera()->GetWorldPosition().GetOrigin();
    Vec3 toEye = eye - hero;
    toEye.y = 0.0f;
    toEye = toEye.Normalized();
    const Vec3 side{-toEye.z, 0.0f, toEye.x};
    auto plant = [&](Vec3 offset) {
        auto* tree = ObjectManager::Instance().CreateObjectFromFile<Actor>(kTallFir);
        EXPECT_NE(tree, nullptr);
        if (tree != nullptr) {
            EXPECT_TRUE(world_->AddEntity(tree, WorldCoords(NearHero(offset.x, offset.z)), true));
        }
        return tree;
    };
    Actor* hiding = plant(toEye * 2.0f);
    Actor* aside = plant(side * 6.0f);
    ASSERT_TRUE(hiding != nullptr && aside != nullptr);
    ASSERT_TRUE(play_.RunUntilDone([&] { return hiding->IsLoaded() && aside->IsLoaded(); }, std::chrono::seconds(60),
                                   [this] { return Step(); }))
        << "the firs' meshes load";
    // A full fade takes 750 ms of drawn frames; three times that is allowed.
    const int fadeFrames = 3 * 750 / PlayHarness::kFrameMilliseconds;
    EXPECT_TRUE(Until([&] { return Fade(*hiding) < 0.31f; }, fadeFrames));
    Picture("hud_view_tree_faded");
    EXPECT_NEAR(Fade(*hiding), 0.3f, 0.01f) << "the tree in front of the hero is faded to its least opacity";
    EXPECT_EQ(Fade(*aside), 1.0f) << "a tree beside the hero stays whole";

    world_->MoveEntity(hiding, WorldCoords(NearHero(side.x * -6.0f, side.z * -6.0f)));
    EXPECT_TRUE(Until([&] { return Fade(*hiding) == 1.0f; }, fadeFrames))
        << "moved out of the way, the tree is whole again";
    EXPECT_EQ(Fade(*aside), 1.0f);
}

} // namespace
} // namespace GAME::Testing
