// One lit frame of 1,000 boxes submitted to the normal renderer and drawn on the real device off
// screen: the sun and a point light over a 40 x 25 grid. Reports the device's draw calls, the
// shader passes begun and the heap allocations of a frame, which are 0 once the renderer's
// storage is warm. With shadows the sun casts too: the boxes are gathered as its casters and the
// directional map is fitted to them (they are no entities, so the map itself stays empty); the
// region's entity query behind the fit keeps its lists warm as well, so that frame makes none.
// With world the boxes are entities of the region's level instead, and the frame gathers them
// through the region and its level as the world view does; that path keeps its lists warm too.
#include "AllocationCounter.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Level/Level.h"
#include "Engine/Resources/ResourceLoader.h"
#include "Engine/Scene/GraphicsNormalRenderer.h"
#include "OpenGLES/OpenGLESDevice.h"
#include "Tests/Engine/Scene/SceneFixture.h"
#include "Tests/Support/Engine/ProcessEngine.h"
#include "Tests/Support/GLContext.h"
#include "Tests/Support/GameFolder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using namespace GAME;

constexpr int kMeshes = 1000;
constexpr int kSize = 256;

struct SceneData {
    SceneData() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("OSKAVARDEN_RESOURCES", (std::string(OSKA_TEST_SOURCE_DIR) + "/Content/").c_str(), 1);
        context = std::make_unique<Testing::GLContext>(kSize, kSize);
        folder = std::make_unique<Testing::GameFolder>();
        folder->Write("shaders/material.ssh", Testing::OpaqueMaterialSet());
        SetRenderDeviceFactory(&CreateOpenGLESDevice);
        RenderSettings settings;
        settings.width = kSize;
        settings.height = kSize;
        engine = std::make_unique<GraphicsEngine>();
        ok = context->IsValid() && engine->CreateDevice(nullptr, settings, context->Window()) &&
             engine->Initialize(nullptr, settings, &loader);
        if (!ok) {
            return;
        }
        shader = engine->LoadShader("Shaders/Material.ssh");
        region = std::make_unique<Region>(AABB{{0, 0, 0}, {100, 20, 100}});
        for (int i = 0; i < kMeshes; ++i) {
            auto box = std::make_unique<Testing::BoxRenderable>(
                *engine->GetRenderDevice(), shader, Vec3{0.3f, 0.3f, 0.3f}, std::array<float, 4>{1, 1, 1, 1});
            box->record = false;
            box->SetPosition({static_cast<float>(i % 40) - 20.0f, 0.3f, static_cast<float>(i / 40) * 1.2f});
            auto entity = std::make_unique<Testing::SceneBoxEntity>();
            entity->box = box.get();
            region->PeekLevel()->AddEntity(entity.get(), Coords::FromTranslation(box->GetPosition()));
            entities.push_back(std::move(entity));
            boxes.push_back(std::move(box));
        }
        camera.SetTransform(Coords::LookAt({0, 12, -12}, {0, 0, 12}, {0, 1, 0}));
        camera.SetFarDistance(200.0f);
        planes = camera.GetFrustumPlanes({0, 0, kSize, kSize});
        sun.SetType(LightDescription::kDirectional);
        sun.SetColor(0.7f, 0.7f, 0.7f, 1.0f);
        sun.SetCoordinateFrame(WorldCoords(region.get(), Coords::LookAlong({0, 0, 0}, {0.3f, 1, 0.2f}, {0, 0, 1})));
        lamp.SetType(LightDescription::kPoint);
        lamp.SetColor(1.0f, 0.5f, 0.2f, 1.0f);
        lamp.SetRadius(6.0f);
        lamp.SetCoordinateFrame(WorldCoords(region.get(), Coords::FromTranslation({0, 1, 10})));
    }

    ~SceneData() {
        for (auto& entity : entities) {
            region->PeekLevel()->RemoveEntity(entity.get());
        }
    }

    void Frame(bool shadows, bool world) {
        sun.SetCastsShadows(shadows);
        GraphicsCanvas& canvas = *engine->GetCanvas();
        const IntRect viewport{0, 0, kSize, kSize};
        GraphicsNormalRenderer renderer;
        renderer.SetCamera(region.get(), camera, viewport, planes);
        renderer.SetSkyAmbientColor({0.2f, 0.2f, 0.25f, 1.0f});
        renderer.SetGroundAmbientColor({0.1f, 0.1f, 0.1f, 1.0f});
        renderer.AddLight(sun);
        renderer.AddLight(lamp);
        if (world) {
            renderer.AddRegion(region.get(), Coords::Identity());
        } else {
            renderer.SetRegionTransform(region.get(), Coords::Identity());
            for (const auto& box : boxes) {
                renderer.AddRenderable(box.get(), region.get());
            }
        }
        renderer.Render(canvas, nullptr);
    }

    /// The engine the frames through the world draw beside, as the game's do; it outlives the rest.
    Testing::ProcessEngine processEngine;
    std::unique_ptr<Testing::GLContext> context;
    std::unique_ptr<Testing::GameFolder> folder;
    ResourceLoader loader;
    std::unique_ptr<GraphicsEngine> engine;
    GraphicsShader2* shader = nullptr;
    std::unique_ptr<Region> region;
    std::vector<std::unique_ptr<Testing::BoxRenderable>> boxes;
    /// The boxes again as entities of the region's level, for the frames through the world.
    std::vector<std::unique_ptr<Testing::SceneBoxEntity>> entities;
    Camera camera;
    std::vector<Plane> planes;
    LightDescription sun;
    LightDescription lamp;
    bool ok = false;
};

void SceneSubmit(benchmark::State& state) {
    static SceneData data;
    if (!data.ok) {
        state.SkipWithError("no GL context");
        return;
    }
    RenderDevice& device = *data.engine->GetRenderDevice();
    const bool shadows = state.range(0) != 0;
    const bool world = state.range(1) != 0;
    for (int warm = 0; warm < 3; ++warm) {
        data.Frame(shadows, world);
        data.engine->GetCanvas()->Flush(true);
    }
    uint64_t draws = 0;
    uint64_t passes = 0;
    uint64_t allocations = 0;
    for (auto _ : state) {
        const uint64_t passesBefore = GraphicsSceneRenderer::GetShaderPassChanges();
        const uint64_t allocationsBefore = Bench::AllocationCount();
        data.Frame(shadows, world);
        allocations += Bench::AllocationCount() - allocationsBefore;
        passes += GraphicsSceneRenderer::GetShaderPassChanges() - passesBefore;
        draws += device.GetDrawCount();
        data.engine->GetCanvas()->Flush(true); // ends the frame: the counters start again
    }
    const auto frames = static_cast<double>(state.iterations());
    state.counters["draw_calls"] = static_cast<double>(draws) / frames;
    state.counters["shader_pass_changes"] = static_cast<double>(passes) / frames;
    state.counters["allocations"] = static_cast<double>(allocations) / frames;
}
BENCHMARK(SceneSubmit)
    ->ArgNames({"shadows", "world"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond);

} // namespace
