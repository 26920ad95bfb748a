// Light entities handing their descriptions to a scene: colour and intensity, the sphere test
// against the view planes, shadows at low detail, marker spheres, record defaults and the light
// kinds built on Light.
#include "Engine/Entities/Light.h"
#include "Engine/Graphics/DebugRenderManager.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Records/TableDepot.h"
#include "Engine/Resources/ResourceLoader.h"
#include "Engine/Scene/GraphicsNormalRenderer.h"
#include "Engine/Scene/LightKinds.h"
#include "Engine/World/LightDescription.h"
#include "Tests/Support/ArzFixture.h"
#include "Tests/Support/Engine/ProcessEngine.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

// Gives each test a new object manager, an initialized graphics engine and enabled debug drawing.
// Objects listed in made_ are destroyed after the test body.
class LightTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Dropping any manager left by an earlier test keeps its objects and its archive pointer
        // out of this one.
        ObjectManager::DeleteInstance();
        ASSERT_TRUE(engine_.Initialize(nullptr, RenderSettings{}, &loader_));
        DebugRenderManager::Instance().SetEnabled(true);
    }
    void TearDown() override {
        // The objects go first, then whatever is pending, and the manager last. All of this
        // happens while engine_ and loader_ still exist, because the fixture's members are
        // destroyed only after TearDown.
        for (Object* object : made_) {
            ObjectManager::Instance().DestroyObject(object);
        }
        ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
        ObjectManager::DeleteInstance();
        DebugRenderManager::DestroyInstance();
    }

    // The object is recorded before the cast, so it is cleaned up even if it is not a T. An
    // unknown class name or a wrong type both give null, hence the assertions at the callers.
    template <class T>
    T* Make(const char* className) {
        Object* object = ObjectManager::Instance().CreateObjectByClassName(className);
        made_.push_back(object);
        return dynamic_cast<T*>(object);
    }

    /// A view bounded by one plane facing +x at x = wall.
    static ConvexVolume WallAt(float wall) {
        ConvexVolume planes;
        // The signed distance of a point to this plane is x - wall. The origin is therefore 5 in
        // front of WallAt(-5) and 2 behind WallAt(2).
        planes.GetPlanes().push_back(Plane{{1, 0, 0}, -wall});
        return planes;
    }

    Testing::ProcessEngine processEngine_;
    // Declared before engine_, which receives its address in SetUp, so the loader is destroyed
    // after the engine.
    ResourceLoader loader_;
    GraphicsEngine engine_;
    std::vector<Object*> made_;
};

TEST_F(LightTest, DescriptionCarriesColourTimesIntensity) {
    Light* light = Make<Light>("Light");
    ASSERT_NE(light, nullptr);
    light->SetColor({1.0f, 0.5f, 0.0f, 1.0f});
    light->SetIntensity(0.5f);
    const LightDescription description = light->MakeDescription(WorldCoords());
    EXPECT_EQ(description.GetType(), LightDescription::kPoint);
    // Intensity scales red, green and blue but not alpha: 0.5 turns (1, 0.5, 0) into (0.5, 0.25,
    // 0) and alpha stays 1.
    EXPECT_EQ(description.GetColor(), (std::array<float, 4>{0.5f, 0.25f, 0.0f, 1.0f}));
    // The setter clamps to the range 0 to 1, so 2 is stored as 1 and -1 as 0.
    light->SetIntensity(2.0f);
    EXPECT_FLOAT_EQ(light->GetIntensity(), 1.0f);
    light->SetIntensity(-1.0f);
    EXPECT_FLOAT_EQ(light->GetIntensity(), 0.0f);
}

TEST_F(LightTest, SphereMustReachTheView) {
    Light* light = Make<Light>("Light");
    ASSERT_NE(light, nullptr);
    light->SetRadius(2.0f);
    struct Case {
        const char* what;
        ConvexVolume planes;
        bool enabled;
        size_t lights;
    };
    // The light sits at the origin with radius 2. At wall 2 its distance is -2, which still counts
    // as touching; at 2.01 it is -2.01 and the light is dropped. An empty plane list means that
    // nothing is visible, not that the view is unbounded.
    const Case cases[] = {
        {"inside", WallAt(-5.0f), true, 1},        {"touching by its radius", WallAt(2.0f), true, 1},
        {"wholly behind", WallAt(2.01f), true, 0}, {"no planes", ConvexVolume(), true, 0},
        {"disabled", WallAt(-5.0f), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GraphicsNormalRenderer scene;
        scene.SetDrawLightMarkers(true);
        // The debug queue is shared and keeps growing across the cases, so the marker count is
        // taken relative to its length at this point. An accepted light queues one marker and a
        // rejected one none.
        const size_t markers = DebugRenderManager::Instance().GetQueueLength();
        c.enabled ? light->Enable() : light->Disable();
        light->CollectRenderables(scene, c.planes);
        EXPECT_EQ(scene.GetLights().size(), c.lights);
        EXPECT_EQ(DebugRenderManager::Instance().GetQueueLength(), markers + c.lights);
    }
}

TEST_F(LightTest, LowDetailKeepsOnlyForcedShadows) {
    Light* light = Make<Light>("Light");
    ASSERT_NE(light, nullptr);
    light->SetCastsShadows(true);
    EXPECT_TRUE(light->MakeDescription(WorldCoords()).GetCastsShadows());
    // MakeDescription consults this switch on every call, so the same light changes its answer
    // without being rebuilt. Forcing overrides low detail, but it cannot give shadows to a light
    // whose own casting flag is off.
    engine_.GetSwitches().lowDetailLights = true;
    EXPECT_FALSE(light->MakeDescription(WorldCoords()).GetCastsShadows());
    light->SetForceShadows(true);
    EXPECT_TRUE(light->MakeDescription(WorldCoords()).GetCastsShadows());
    light->SetCastsShadows(false);
    EXPECT_FALSE(light->MakeDescription(WorldCoords()).GetCastsShadows());

    // The light of an emitter has no forcing switch.
    EmitterLight emitterLight;
    emitterLight.SetCastsShadows(true);
    GraphicsNormalRenderer scene;
    // The wall lies far behind the origin, so the light is accepted and its shadow flag can be
    // examined. Low detail is still on from above.
    emitterLight.CollectRenderables(scene, WallAt(-100.0f));
    ASSERT_EQ(scene.GetLights().size(), 1u);
    EXPECT_FALSE(scene.GetLights()[0].GetCastsShadows());
}

TEST_F(LightTest, RecordLeavesOutRadiusAndColourAsZero) {
    Testing::ArzBuilder arz;
    // The record names just the green channel. Red and blue then load as 0 while alpha and
    // intensity come out as 1, and the missing radius is 0 as well.
    arz.Add("records\\lamp.dbr", Testing::RecordBytes()
                                     .Entry(2, arz.Str("Class"), {arz.Str("Light")})
                                     .Entry(1, arz.Str("color.g"), {Testing::FloatBits(0.75f)})
                                     .Entry(3, arz.Str("castsShadows"), {1}));
    DatabaseArchive archive;
    ASSERT_TRUE(archive.Load(arz.Build(), false));
    ObjectManager::Instance().GetTableDepot().SetArchive(&archive);
    // The path differs in case from the stored name, so this also relies on a lookup that ignores
    // case.
    Light* light = ObjectManager::Instance().CreateObjectFromFile<Light>("Records\\Lamp.dbr");
    ASSERT_NE(light, nullptr);
    // This object was not created through Make, so it has to be listed by hand for TearDown to
    // destroy it.
    made_.push_back(light);
    EXPECT_FLOAT_EQ(light->GetRadius(), 0.0f);
    EXPECT_EQ(light->GetColor(), (std::array<float, 4>{0.0f, 0.75f, 0.0f, 1.0f}));
    EXPECT_TRUE(light->GetCastsShadows());
    EXPECT_FLOAT_EQ(light->GetIntensity(), 1.0f);
    // The depot holds a pointer to the local archive. It is detached here because the archive goes
    // out of scope before TearDown runs.
    ObjectManager::Instance().GetTableDepot().SetArchive(nullptr);
}

TEST_F(LightTest, KindsBuiltOnLight) {
    auto* anchor = Make<LightAnchor>("LightAnchor");
    ASSERT_NE(anchor, nullptr);
    // Blue is 1.96, so colour components may exceed 1; clamping them would break this light.
    EXPECT_EQ(anchor->GetColor(), (std::array<float, 4>{0.28f, 0.28f, 1.96f, 1.0f}));
    EXPECT_FLOAT_EQ(anchor->GetRadius(), 20.0f);
    EXPECT_FLOAT_EQ(anchor->GetBounds(true).half.x, 20.0f);

    auto* torch = Make<LightTorch>("LightTorch");
    ASSERT_NE(torch, nullptr);
    torch->InitialUpdate();
    EXPECT_GE(torch->GetPhase(), 0.0f);
    EXPECT_LT(torch->GetPhase(), 1000.0f);
    torch->Update(16);
    const auto& c = torch->GetColor();
    // The red level is not fixed by the test, so green and blue are checked as fractions of it: a
    // red of 1 would go with 0.5 and 0.16.
    EXPECT_FLOAT_EQ(c[1], 0.5f * c[0]);
    EXPECT_FLOAT_EQ(c[2], 0.16f * c[0]);
    EXPECT_FLOAT_EQ(c[3], 1.0f);
    EXPECT_NE(Make<NightLight>("NightLight"), nullptr);
    // Emitter lights are not registered and answer Light.
    EmitterLight emitterLight;
    EXPECT_EQ(&emitterLight.GetClassInfo(), &Light::StaticClassInfo());
    EXPECT_EQ(ObjectManager::Instance().CreateObjectByClassName("EmitterLight"), nullptr);
}

} // namespace
} // namespace GAME
