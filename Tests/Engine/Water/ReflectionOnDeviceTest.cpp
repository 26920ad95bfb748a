// The user clip plane of the standard material programs and the planar reflection the water
// samples, drawn through the real device: what lies under the plane is cut away while the plane
// is set and only then, and a box above the water shows in the reflection where its mirror image
// would stand on the screen, upside down, with what lies under the water left out.
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Scene/GraphicsNormalRenderer.h"
#include "Engine/Scene/PlanarReflection.h"
#include "Tests/Engine/Scene/SceneFixture.h"

#include <gtest/gtest.h>

namespace GAME::Testing {
namespace {

const IntRect kViewport{0, 0, 128, 128};

class ReflectionOnDevice : public SceneOnDevice {
protected:
    /// The scene from the camera with ambient light only, under the clip plane when one is given.
    void Draw(const Camera& camera, const std::array<float, 4>* clipPlane) {
        GraphicsNormalRenderer renderer;
        renderer.SetCamera(region_.get(), camera, kViewport, camera.GetFrustumPlanes(kViewport));
        renderer.SetSkyAmbientColor({0.5f, 0.5f, 0.5f, 1.0f});
        renderer.SetGroundAmbientColor({0.5f, 0.5f, 0.5f, 1.0f});
        renderer.SetClearColor(0.0f, 0.0f, 0.0f);
        if (clipPlane != nullptr) {
            renderer.SetClipPlane(*clipPlane);
        }
        renderer.AddRegion(region_.get(), Coords::Identity());
        renderer.Render(*canvas_, nullptr);
    }

    std::array<uint8_t, 4> PixelAt(const Camera& camera, Vec3 point) const {
        const Vec2 p = camera.ProjectToScreen(point, kViewport);
        return Pixel(static_cast<int>(p.x), static_cast<int>(p.y));
    }
};

TEST_F(ReflectionOnDevice, TheClipPlaneCutsMaterialsOnlyWhileItIsSet) {
    AddBox(opaque_, {0, 0, 0}, {2, 2, 2}, {1.0f, 1.0f, 1.0f, 1.0f});
    const Camera camera = LookingAt({0, 0, -10}, {0, 0, 0});
    const Vec3 above{0.0f, 1.0f, -2.0f};
    const Vec3 below{0.0f, -1.0f, -2.0f};
    const std::array<float, 4> keepAbove{0.0f, 1.0f, 0.0f, 0.0f};
    struct Case {
        const std::array<float, 4>* plane;
        bool belowDrawn;
    };
    // The third draw follows a clipped one: programs must not keep the old plane.
    for (const Case& c : {Case{nullptr, true}, Case{&keepAbove, false}, Case{nullptr, true}}) {
        Draw(camera, c.plane);
        EXPECT_NEAR(PixelAt(camera, above)[1], 128, 4);
        EXPECT_NEAR(PixelAt(camera, below)[1], c.belowDrawn ? 128 : 0, 4) << (c.plane != nullptr ? "clipped" : "open");
    }
    EXPECT_EQ(GLContext::GLError(), 0u);
}

TEST_F(ReflectionOnDevice, ABoxAboveTheWaterShowsWhereItsMirrorImageStands) {
    // White above the water plane y = 0, red under it where the mirrored view starts.
    AddBox(opaque_, {0, 2, 0}, {1, 1, 1}, {1.0f, 1.0f, 1.0f, 1.0f});
    AddBox(opaque_, {0, -2.5f, -4}, {3, 0.5f, 1}, {1.0f, 0.0f, 0.0f, 1.0f});
    ReflectiveSurface surface;
    surface.region = region_.get();
    surface.box = {{0, 0, 0}, {6, 0.1f, 6}};
    ReflectionPlaneList list;
    AddReflectiveSurface(list, &surface);
    AddReflectionBox(list, &surface, surface.box);
    ReflectionView view;
    view.camera = LookingAt({0, 5, -10}, {0, 0, 0});
    view.region = region_.get();
    view.viewport = kViewport;
    view.skyAmbient = {0.5f, 0.5f, 0.5f, 1.0f};
    view.groundAmbient = {0.5f, 0.5f, 0.5f, 1.0f};
    RenderPlanarReflection(list[0], *canvas_, view);
    RenderSurface* target = surface.reflectionTexture;
    ASSERT_NE(target, nullptr);

    // The mirror image of the box's centre, seen by the real camera on a target of the
    // reflection's size: the reflection holds it there with the rows turned over.
    const IntRect reflection{0, 0, kReflectionSize, kReflectionSize};
    const Vec2 image = view.camera.ProjectToScreen({0, -2, 0}, reflection);
    canvas_->SetRenderTarget(target);
    const auto box = GLContext::TargetPixel(static_cast<int>(image.x), kReflectionSize - 1 - static_cast<int>(image.y),
                                            kReflectionSize);
    EXPECT_NEAR(box[0], 128, 4);
    EXPECT_NEAR(box[1], 128, 4);
    // Outside the mirrored box there is nothing but the cleared target.
    const auto beside = GLContext::TargetPixel(20, 20, kReflectionSize);
    EXPECT_EQ(beside, (std::array<uint8_t, 4>{0, 0, 0, 0}));
    // Nothing of the red box under the water reaches the reflection.
    int red = 0;
    for (int y = 0; y < kReflectionSize; y += 4) {
        for (int x = 0; x < kReflectionSize; x += 4) {
            const auto p = GLContext::TargetPixel(x, y, kReflectionSize);
            red += p[0] > 40 && p[1] < 20 ? 1 : 0;
        }
    }
    EXPECT_EQ(red, 0);
    canvas_->SetRenderTarget(nullptr);
    EndReflectionFrame(list);
    EXPECT_EQ(GLContext::GLError(), 0u);
}

} // namespace
} // namespace GAME::Testing
