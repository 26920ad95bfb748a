// The graphics engine's device side: creating the device, the frame, settings, resets.
#include "Engine/Animation/GraphicsAnim.h"
#include "Engine/Core/DisplayWidget.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/ProfileSamples.h"
#include "Engine/Effects/EffectResource.h"
#include "Engine/Environment/DayNightCycle.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsFont.h"
#include "Engine/Graphics/GraphicsNoiseGen.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Meshes/GraphicsMesh.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Options/GameOptions.h"
#include "Engine/Resources/ResourceLoader.h"
#include "Engine/Scene/GraphicsNormalRenderer.h"
#include "Engine/Scene/GraphicsShadowMapRenderer.h"
#include "Engine/Text/InterfaceSkin.h"
#include "Engine/Text/LocalizationManager.h"
#include "Engine/World/World.h"
#include "Utility/Format.h"
#include "Utility/Log.h"
#include "Utility/Threads/OperatingSystem.h"

#include <SDL.h>

#include <chrono>
#include <thread>

namespace GAME {

namespace {

// The two errors in CreateDevice are tagged with this channel; the other messages here go through
// Log, which takes no channel.
constexpr std::string_view kGraphicsChannel = "Graphics";

const char* QualityWord(OptionQuality quality) {
    switch (quality) {
    case OptionQuality::Low:
        return "Low";
    case OptionQuality::Medium:
        return "Medium";
    case OptionQuality::High:
        return "High";
    }
    // A value outside the three cases gives an empty word, so its line in GetStatisticsLines ends
    // right after the equals sign.
    return "";
}

} // namespace

// Named resources are unloaded while their managers still exist, the managers go before the
// device, and the device goes last. GraphicsFont::ReleaseData, for one, asks its engine for the
// render device, so device_ has to outlive the fonts.
GraphicsEngine::~GraphicsEngine() {
    // No resource made by name may reach a graphics engine that is gone.
    if (GetGraphicsEngine() == this) {
        ClearGraphicsEngine();
    }
    // Replaces the load and unload functions installed by Initialize with empty ones.
    SetSkinTextureCallbacks({});
    GraphicsSceneRenderer::ReleasePortalMaskShader(*this);
    GraphicsShadowMapRenderer::ReleaseLookupTexture(*this);
    // Works through canvas_, so it has to run before canvas_.reset(); with a null canvas it does
    // nothing.
    ReleaseSceneTargets();
    if (basicShader_ != nullptr) {
        UnloadShader(basicShader_);
    }
    if (overlayShader_ != nullptr) {
        UnloadShader(overlayShader_);
    }
    if (defaultFont_ != nullptr) {
        UnloadFont(defaultFont_);
    }
    canvas_.reset();
    // Meshes hold references to shaders and textures, so they go first.
    meshManager_.reset();
    fontManager_.reset();
    shaderManager_.reset();
    textureManager_.reset();
    animationManager_.reset();
    // The render managers were built with a raw pointer to this watcher, so it is freed only after
    // all of them.
    memoryWatcher_.reset();
    if (device_ != nullptr) {
        if (defaultDeclaration_ != nullptr) {
            device_->DestroyVertexDeclaration(defaultDeclaration_);
        }
        // Textures, declaration and surface are handed back before Shutdown, while the device can
        // still destroy them.
        DestroyDefaultTextures();
        if (primarySurface_ != nullptr) {
            device_->DestroySurface(primarySurface_);
        }
        device_->Shutdown();
        device_.reset();
    }
    if (GetGraphicsEngine() == this) {
        ClearGraphicsEngine();
    }
}

// Picks the renderer by name, then tries to get a primary surface, falling back to default options
// when the current ones are refused. A false return leaves engine_, window_ and possibly device_
// set, and the destructor copes with that partial state. Initialize relies on device_ and
// primarySurface_ from here.
bool GraphicsEngine::CreateDevice(Engine* engine, const RenderSettings& settings, SDL_Window* window) {
    engine_ = engine;
    window_ = window;
    device_ = CreateRenderDevice(settings.rendererName);
    if (device_ == nullptr) {
        return false;
    }
    if (!device_->IsDeviceAvailable()) {
        LogToChannel(LogLevel::Error, kGraphicsChannel, "Couldn't initialize the rendering device");
        return false;
    }
    GameOptions* options = Options();
    // A zero width or height means no usable size was given, so defaults are chosen and saved
    // before the first attempt. This has to follow the creation of device_, because
    // GetDefaultOptions reads the device's id, generation and memory.
    if ((settings.width == 0 || settings.height == 0) && options != nullptr) {
        GetDefaultOptions(*options);
        options->Save("options.txt", false);
    }
    parameters_.width = settings.width;
    parameters_.height = settings.height;
    parameters_.colorFormat = 2;
    parameters_.depthFormat = 8;
    // Bit 1 is fullscreen, 2 is sync to refresh and 4 is triple buffering: fullscreen with triple
    // buffering but no sync gives 1 | 4 = 5. FillDeviceParameters packs the same bits, and
    // ApplySettings compares the two, so both layouts must stay equal.
    parameters_.flags =
        (settings.fullscreen ? 1 : 0) | (settings.syncToRefresh ? 2 : 0) | (settings.tripleBuffer ? 4 : 0);

    // Each round calls Initialize up to twice, with the options reset to defaults in between.
    // Without options both tries use the parameters taken from the settings.
    for (int attempt = 0; attempt < kSurfaceAttempts; ++attempt) {
        if (options != nullptr) {
            // From here the options win over the settings argument for antialiasing, flags and,
            // where the window allows it, size.
            FillDeviceParameters(parameters_);
        }
        primarySurface_ = device_->Initialize(window_, parameters_);
        if (primarySurface_ != nullptr) {
            break;
        }
        if (options != nullptr) {
            GetDefaultOptions(*options);
        }
        primarySurface_ = device_->Initialize(window_, parameters_);
        if (primarySurface_ != nullptr) {
            if (options != nullptr) {
                // Saved only once a surface exists, so defaults that did not lead to a working
                // device are not written at this point.
                options->Save("options.txt", true);
            }
            break;
        }
        // Both tries failed: wait a tenth of a second before the next round, whose
        // FillDeviceParameters picks up the default options.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        device_->IsDeviceAvailable();
    }
    if (primarySurface_ == nullptr) {
        LogToChannel(LogLevel::Error, kGraphicsChannel, "Couldn't create the primary rendering surface");
        return false;
    }
    if (parameters_.width <= 0 || parameters_.height <= 0) {
        // Headless drivers give no display mode: the drawable decides.
        parameters_.width = device_->GetBackBufferWidth();
        parameters_.height = device_->GetBackBufferHeight();
    }
    recomputeScale_ = true;
    // The option skips the minimum hardware test below; without options the test is made.
    if (options != nullptr && options->GetBool(OptionBool::kSkipCompatibilityChecks)) {
        return true;
    }
    // The shift turns bytes into whole MiB, so a device needs at least 57 MiB and a nonzero
    // generation to pass: 56.9 MiB is cut to 56 and fails.
    if (device_->GetGeneration() != 0 && (device_->GetVideoMemory() >> 20) > 56) {
        return true;
    }
    FatalError(LocalizationManager::Instance().LookupTag("tagInstallerText35"));
}

// Starts from the current parameters and overlays what the options decide, so fields no option
// covers, such as the colour and depth formats, carry over. Passing parameters_ itself as the
// output is fine, as CreateDevice does.
void GraphicsEngine::FillDeviceParameters(DeviceParameters& out) const {
    out = parameters_;
    GameOptions* options = Options();
    if (options == nullptr) {
        return;
    }
    out.antialiasing = options->GetBool(OptionBool::kAntiAliasing) ? 1 : 0;
    out.flags = (options->GetBool(OptionBool::kFullscreen) ? 1 : 0) |
                (options->GetBool(OptionBool::kSyncToRefresh) ? 2 : 0) |
                (options->GetBool(OptionBool::kTripleBuffer) ? 4 : 0);
    const std::pair<int, int> resolution = options->GetIntPair(OptionIntPair::kResolution);
    // A window that could not be made as large as the setting asks keeps the size it took.
    int windowWidth = 0;
    int windowHeight = 0;
    if (window_ != nullptr) {
        SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
    }
    // With a 1280x720 window and a 1920x1080 setting, the function returns here: antialiasing and
    // flags are already updated, while width and height stay as they were. Without a window, or
    // with an empty one, the setting is taken as it is.
    if (windowWidth > 0 && windowHeight > 0 && (resolution.first > windowWidth || resolution.second > windowHeight)) {
        return;
    }
    out.width = resolution.first;
    out.height = resolution.second;
}

// Fills the options from the display and the device's id, generation and memory. It changes only
// the object passed in; saving is left to the caller. A null device_ is allowed and counts as id,
// generation and memory zero.
void GraphicsEngine::GetDefaultOptions(GameOptions& options) {
    SDL_DisplayMode mode{};
    // SDL returns zero on success; on failure the resolution option keeps its previous value.
    if (SDL_GetCurrentDisplayMode(0, &mode) == 0) {
        options.SetIntPair(OptionIntPair::kResolution, mode.w, mode.h);
    }
    OptionQuality detail = OptionQuality::Low;
    OptionQuality reflection = OptionQuality::Low;
    OptionQuality texture = OptionQuality::Low;
    OptionQuality shadow = OptionQuality::Low;
    const int32_t id = device_ != nullptr ? device_->GetDeviceId() : 0;
    // Two ids are fixed at Medium and a third, tested below, keeps the Low values set above; other
    // devices are rated by generation and memory.
    if (id == 2090 || id == 2089) {
        detail = reflection = texture = shadow = OptionQuality::Medium;
    } else if (id != 2158) {
        static constexpr int kClassValue[] = {0, 0, 1, 2, 1, 0};
        const int32_t gpu = device_ != nullptr ? device_->GetGeneration() : 0;
        // Generations 1 to 6 index the table from zero, so generation 4 reads entry 3 and gets 2.
        // Anything outside that range gets 1 and does not touch the table.
        const int k = (gpu >= 1 && gpu <= 6) ? kClassValue[gpu - 1] : 1;
        const uint32_t memory = device_ != nullptr ? device_->GetVideoMemory() : 0;
        detail = reflection = static_cast<OptionQuality>(k);
        constexpr uint32_t kMiB = 1u << 20;
        // Limits are exclusive at the top: 95 MiB gives Low, 96 to just under 192 gives Medium,
        // and 192 or more gives High.
        texture = memory < 96 * kMiB ? OptionQuality::Low
                                     : (memory < 192 * kMiB ? OptionQuality::Medium : OptionQuality::High);
        // Shadows use the same limits, but from 192 MiB up the generation's value decides, so
        // ample memory alone does not raise them to High.
        shadow = memory < 96 * kMiB ? OptionQuality::Low
                                    : (memory < 192 * kMiB ? OptionQuality::Medium : static_cast<OptionQuality>(k));
    }
    options.SetQuality(OptionQualityIndex::kDetailLevel, detail);
    options.SetQuality(OptionQualityIndex::kReflectionQuality, reflection);
    options.SetQuality(OptionQualityIndex::kTextureQuality, texture);
    options.SetQuality(OptionQualityIndex::kShadowQuality, shadow);
    options.SetBool(OptionBool::kTripleBuffer, false);
    options.SetBool(OptionBool::kShadows, true);
}

void GraphicsEngine::CreateDefaultTextures() {
    if (device_ == nullptr) {
        return;
    }
    const std::vector<uint8_t> checker = MakeCheckerPixels();
    checkerTexture_ = device_->CreateTextureFromRGBA(64, 64, checker.data());
    // Four bytes for each of 256 pixels, 1024 in all; the alpha byte is 128 as well as the
    // colours.
    const std::vector<uint8_t> grey(16 * 16 * 4, 128);
    greyTexture_ = device_->CreateTextureFromRGBA(16, 16, grey.data());
}

void GraphicsEngine::DestroyDefaultTextures() {
    if (device_ == nullptr) {
        return;
    }
    if (checkerTexture_ != nullptr) {
        device_->DestroyTexture(checkerTexture_);
    }
    if (greyTexture_ != nullptr) {
        device_->DestroyTexture(greyTexture_);
    }
}

// Builds the managers, canvas and shared resources on top of what CreateDevice left. The order
// matters: managers come before the first load, the canvas before the scene targets, and
// ApplySettings last because it may reload through the managers. A null device_ is tolerated by
// skipping the device's own steps.
bool GraphicsEngine::Initialize(Engine* engine, const RenderSettings& settings, ResourceLoader* loader) {
    (void)settings;
    engine_ = engine;
    if (device_ != nullptr) {
        device_->SetClearColor({0.0f, 0.0f, 0.0f, 1.0f});
        device_->Clear(ClearFlags::kColor);
    }
    animationManager_ = std::make_unique<ResourceManager<GraphicsAnim>>(loader);
    // Made before the render managers, which take a raw pointer to it.
    memoryWatcher_ = std::make_unique<ResourceMemoryWatcher>(device_.get());
    textureManager_ = std::make_unique<RenderResourceManager<GraphicsTexture>>(loader, memoryWatcher_.get());
    fontManager_ = std::make_unique<RenderResourceManager<GraphicsFont>>(loader, memoryWatcher_.get());
    meshManager_ = std::make_unique<RenderResourceManager<GraphicsMesh>>(loader, memoryWatcher_.get());
    shaderManager_ = std::make_unique<RenderResourceManager<GraphicsShader2>>(loader, memoryWatcher_.get());
    if (device_ != nullptr) {
        Log(LogLevel::Information, "%s", device_->GetDeviceInfo());
    }
    canvas_ = std::make_unique<GraphicsCanvas>(device_.get(), primarySurface_.get());
    GraphicsSceneRenderer::LoadPortalMaskShader(*this);
    GraphicsShadowMapRenderer::LoadLookupTexture(*this);
    // Needs the canvas made above; with a null canvas_ the call would return without creating
    // anything.
    RecreateSceneTargets();
    defaultFont_ = LoadFont("Fonts/Arial.fnt");
    switches_ = RenderSwitches{};
    CreateDefaultTextures();
    Log(LogLevel::Information, "Graphics engine initialized successfully");
    basicShader_ = LoadShader("Shaders/Basic.ssh");
    overlayShader_ = LoadShader("Shaders/Overlay.ssh");
    if (device_ != nullptr) {
        // The elements take 12, 12, 8 and 4 bytes, 36 for a whole vertex; vertex data drawn with
        // this declaration has to match that order and those types.
        static constexpr VertexElement kDefaultLayout[] = {
            {0, VertexUsage::Position, VertexElementType::Float3},
            {0, VertexUsage::Normal, VertexElementType::Float3},
            {0, VertexUsage::TexCoord0, VertexElementType::Float2},
            {0, VertexUsage::VertexColor, VertexElementType::UByte4},
        };
        defaultDeclaration_ = device_->CreateVertexDeclaration(kDefaultLayout);
    }
    // Both functions look the engine up when called instead of capturing this, so after
    // ClearGraphicsEngine a load gives null and an unload does nothing.
    SetSkinTextureCallbacks({[](const std::string& name) -> GraphicsTexture* {
                                 GraphicsEngine* engine = GetGraphicsEngine();
                                 return engine != nullptr ? engine->LoadTexture(name) : nullptr;
                             },
                             [](GraphicsTexture* texture) {
                                 if (GraphicsEngine* engine = GetGraphicsEngine()) {
                                     engine->UnloadTexture(texture);
                                 }
                             }});
    // Shader sets pick their blocks by the class in use: the device's, until the settings say
    // otherwise.
    if (device_ != nullptr) {
        // Set before ApplySettings, which compares it with the class the detail setting wants and
        // reloads shaders, meshes and textures only when they differ.
        gpuClass_ = device_->GetGeneration();
    }
    ApplySettings();
    return true;
}

// Recomputes the target widths from the time of day and the scene width, and reports whether they
// moved. It stores them but rebuilds nothing: the caller has to act on the flag, since the next
// call compares with the new values.
void GraphicsEngine::UpdateTargetWidths(bool& changed) {
    // The sun's elevation across the day window is the angle the factor follows.
    DayNightCycle& cycle = DayNightCycle::Get();
    const bool daytime = cycle.IsDaytime();
    // At night the elevation is not read and zero is passed in its place.
    const float factor = TargetWidthFactor(daytime, daytime ? cycle.GetLightElevation() : 0.0f);
    const int32_t width = scaledScene_ ? scaledSceneWidth_ : parameters_.width;
    const std::array<int32_t, 2> widths = TargetWidthsFor(factor, width);
    changed = widths != targetWidths_;
    targetWidths_ = widths;
}

// Brings the engine in line with the options. RenderFrame calls it every frame, so each costly
// step is guarded by a comparison with the last applied value. Without options nothing changes.
void GraphicsEngine::ApplySettings() {
    GameOptions* options = Options();
    if (options == nullptr) {
        return;
    }
    // Only High turns reflections on; Low and Medium both leave them off.
    switches_.reflections = options->GetQuality(OptionQualityIndex::kReflectionQuality) == OptionQuality::High;
    bool widthsChanged = false;
    UpdateTargetWidths(widthsChanged);
    int32_t bias = 0;
    switch (options->GetQuality(OptionQualityIndex::kTextureQuality)) {
    case OptionQuality::Low:
        bias = 1;
        break;
    case OptionQuality::Medium:
        bias = 0;
        break;
    case OptionQuality::High:
        bias = -2;
        break;
    }
    // The bias is stored before the reload, so the textures are reloaded once per change and not
    // on every frame.
    if (bias != textureBias_) {
        textureBias_ = bias;
        if (textureManager_ != nullptr) {
            textureManager_->ReloadAll(false);
        }
    }
    const bool high = options->GetQuality(OptionQualityIndex::kDetailLevel) == OptionQuality::High;
    const int32_t wanted = GpuClassForDetail(device_ != nullptr ? device_->GetGeneration() : 0, high);
    // SetGpuClass ends by recreating the scene targets, which also covers changed widths; that is
    // why the width case is only an else branch. When neither changed, a scaled scene still has
    // its targets cleared.
    if (wanted != gpuClass_) {
        SetGpuClass(wanted);
    } else if (widthsChanged) {
        RecreateSceneTargets();
    } else if (scaledScene_ && canvas_ != nullptr) {
        GraphicsNormalRenderer::ClearRenderTargets(*canvas_);
    }
    const bool low = options->GetQuality(OptionQualityIndex::kDetailLevel) == OptionQuality::Low;
    switches_.lowDetailObjects = low;
    switches_.lowDetailLights = low;

    DeviceParameters fresh;
    FillDeviceParameters(fresh);
    // The size is put back to the current one, so a changed resolution option alone does not cause
    // a reset here. What is left to differ is antialiasing and the three flags.
    fresh.width = parameters_.width;
    fresh.height = parameters_.height;
    if (fresh == parameters_) {
        return;
    }
    Log(LogLevel::Detail, "Resetting device due to settings change.");
    // Stored before the context is dropped, because OnPostDeviceReset initializes the device from
    // parameters_. It also makes the next frame's comparison equal, so the reset is asked for
    // once.
    parameters_ = fresh;
    if (device_ != nullptr) {
        device_->LoseContext(parameters_);
    }
}

// Switches the shader class and reloads what depends on it: shaders, meshes, the world's render
// data and textures, then render states and scene targets. The same class returns at once, which
// spares a full reload.
void GraphicsEngine::SetGpuClass(int32_t gpuClass) {
    if (gpuClass == gpuClass_) {
        return;
    }
    // Has to be set before the reloads, since shader sets choose their blocks by the class in use.
    gpuClass_ = gpuClass;
    if (shaderManager_ != nullptr) {
        shaderManager_->ReloadAll(false);
    }
    if (meshManager_ != nullptr) {
        meshManager_->ReloadAll(false);
    }
    // The class can change before an engine or a world exists, for instance in the ApplySettings
    // call made by Initialize.
    if (engine_ != nullptr && engine_->GetWorld() != nullptr) {
        engine_->GetWorld()->ReloadRenderData();
    }
    if (textureManager_ != nullptr) {
        textureManager_->ReloadAll(false);
    }
    if (canvas_ != nullptr) {
        canvas_->ResetRenderStates();
    }
    RecreateSceneTargets();
}

// Sizes the targets by the device's real back buffer and not by parameters_, which hold the
// requested size. Without a canvas or device it does nothing, so callers need no check.
void GraphicsEngine::RecreateSceneTargets() {
    if (canvas_ == nullptr || device_ == nullptr) {
        return;
    }
    GraphicsNormalRenderer::CreateRenderTargets(*canvas_, device_->GetBackBufferWidth(),
                                                device_->GetBackBufferHeight());
}

void GraphicsEngine::ReleaseSceneTargets() {
    if (canvas_ != nullptr) {
        GraphicsNormalRenderer::ReleaseRenderTargets(*canvas_);
    }
}

// Both the runtime switch and the player's option must allow shadows; without options the switch
// alone decides.
bool GraphicsEngine::AreShadowsEnabled() const {
    GameOptions* options = Options();
    return switches_.shadows && (options == nullptr || options->GetBool(OptionBool::kShadows));
}

// Has to run before the frame's drawing, as RenderFrame only finishes a frame begun here. While
// rendering is suspended the canvas is left alone.
void GraphicsEngine::BeginFrame() {
    if (canvas_ != nullptr && device_ != nullptr && !device_->IsRenderingSuspended()) {
        canvas_->SetDefaultRenderTarget(primarySurface_.get());
        canvas_->BeginFrame(primarySurface_.get());
    }
}

void GraphicsEngine::UpdateResourceManagers() {
    // Each render manager trims to its own budget and then lets the memory watcher trim all of
    // them by the device's free memory.
    if (textureManager_ != nullptr) {
        textureManager_->Update();
    }
    if (fontManager_ != nullptr) {
        fontManager_->Update();
    }
    if (shaderManager_ != nullptr) {
        shaderManager_->Update();
    }
    if (meshManager_ != nullptr) {
        meshManager_->Update();
    }
    if (animationManager_ != nullptr) {
        animationManager_->Update();
    }
}

// Finishes a frame: trims resources, applies settings, draws the widgets, and presents. Managers
// and settings are updated even when the false return follows for want of a canvas or device. With
// drawWidgets false or rendering suspended, the widgets are skipped but the frame is still flushed
// and presented.
bool GraphicsEngine::RenderFrame(bool drawWidgets) {
    UpdateResourceManagers();
    ApplySettings();
    if (canvas_ == nullptr || device_ == nullptr) {
        return false;
    }
    // The frame was begun by BeginFrame; the device marks its render state as changed.
    device_->SetFillMode(0);
    const uint32_t frame = CurrentFrameNumber();
    // The timer is updated on the same frames as the statistics, so the delta passed on spans a
    // whole period and not one frame.
    if (frame % kStatisticsPeriodFrames == 0) {
        statisticsTimer_.Update(false);
        UpdateStatistics(statisticsTimer_.GetDelta());
    }
    if (widgets_ != nullptr && !device_->IsRenderingSuspended() && drawWidgets) {
        if (GraphicsNoiseGen* noise = GraphicsNoiseGen::Existing()) {
            noise->UpdateTextures(*canvas_);
        }
        const std::array<float, 2> scale = GetScreenScale();
        static const uint64_t kLayersSample = ProfileSamples::RegisterName("Screen layers");
        const ProfileScope measure(kLayersSample);
        // Goes from the last widget to the first, so the first in the list is drawn last and ends
        // up on top. Null entries are skipped.
        for (auto it = widgets_->rbegin(); it != widgets_->rend(); ++it) {
            if (*it != nullptr) {
                (*it)->Render(*canvas_, scale);
            }
        }
        // Printed after the widgets, and while reflections_ still holds this frame's count.
        if (switches_.statistics && engine_ != nullptr) {
            for (const std::string& line : GetStatisticsLines()) {
                engine_->PrintStatistics("%s", line);
            }
        }
    }
    lastFrameFaces_ = device_->GetPrimitiveCount();
    lastFrameDrawCalls_ = device_->GetDrawCount();
    periodFaces_ += static_cast<int32_t>(lastFrameFaces_);
    {
        static const uint64_t kPresentSample = ProfileSamples::RegisterName("Present");
        const ProfileScope measure(kPresentSample);
        canvas_->Flush(true);
        canvas_->Present(true);
    }
    // Cleared only after the statistics lines have read it, so the next frame counts from zero.
    reflections_ = 0;
    return true;
}

// Builds the text afresh on each call from live device counters, object counts, switches and
// options. Without a device the list is empty.
std::vector<std::string> GraphicsEngine::GetStatisticsLines() const {
    std::vector<std::string> lines;
    if (device_ == nullptr) {
        return lines;
    }
    lines.push_back(device_->GetDeviceInfo());
    lines.push_back(Format("%0.2f MB physical memory used", 0.0));
    // Bytes divided by 1048576 give MiB: 268435456 free bytes print as 256.00.
    lines.push_back(
        Format("%0.2f MB video memory free", static_cast<double>(device_->GetFreeVideoMemory()) / 1048576.0));
    lines.push_back(Format("%0.2f FPS, %d faces, %02fM faces per second", static_cast<double>(framesPerSecond_),
                           static_cast<int32_t>(device_->GetPrimitiveCount()),
                           static_cast<double>(facesPerSecond_) * 1e-6));
    lines.push_back(
        Format("%d draw calls, %d reflections", static_cast<int32_t>(device_->GetDrawCount()), reflections_));
    const ObjectManager& objects = ObjectManager::Instance();
    lines.push_back(Format("%d objects, %d objects pending delete", static_cast<int32_t>(objects.GetObjectCount()),
                           static_cast<int32_t>(objects.GetPendingDestroyCount())));
    // Pairs each switch with the text shown when it is off, so a fully enabled engine adds no line
    // from this table.
    const std::pair<bool, const char*> off[] = {
        {switches_.shadows, "Shadows disabled"},
        {switches_.lighting, "Lighting disabled"},
        {switches_.rendering, "Rendering disabled"},
        {switches_.reflections, "Reflections disabled"},
        {switches_.fog, "Fog disabled"},
        {switches_.terrain, "Terrain disabled"},
        {switches_.grass, "Grass disabled"},
        {switches_.gridTiles, "Grid tiles disabled"},
        {switches_.meshes, "Meshes disabled"},
        {switches_.effects, "Effects disabled"},
        {switches_.decals, "Decals disabled"},
        {switches_.water, "Water disabled"},
    };
    for (const auto& [on, text] : off) {
        if (!on) {
            lines.emplace_back(text);
        }
    }
    if (GameOptions* options = Options()) {
        lines.push_back(Format("Reflection Quality   = %s",
                               QualityWord(options->GetQuality(OptionQualityIndex::kReflectionQuality))));
        lines.push_back(
            Format("Shadow Quality       = %s", QualityWord(options->GetQuality(OptionQualityIndex::kShadowQuality))));
        lines.push_back(
            Format("Texture Quality      = %s", QualityWord(options->GetQuality(OptionQualityIndex::kTextureQuality))));
        lines.push_back(
            Format("Detail Levelty       = %s", QualityWord(options->GetQuality(OptionQualityIndex::kDetailLevel))));
        auto word = [](bool b) { return b ? "true" : "false"; };
        lines.push_back(Format("Antialiasing         = %s", word(options->GetBool(OptionBool::kAntiAliasing))));
        lines.push_back(Format("Sync to Refresh      = %s", word(options->GetBool(OptionBool::kSyncToRefresh))));
        lines.push_back(Format("Triple Buffer        = %s", word(options->GetBool(OptionBool::kTripleBuffer))));
    }
    return lines;
}

// Reloads the engine's effect files and then the graphics managers. The wait flag is passed to
// each manager and also decides whether background loading is paused around the reloads.
void GraphicsEngine::ReloadResources(bool wait) {
    if (wait) {
        ResourceLoader::SetPaused(true);
    }
    // The effect files are the engine's, not the graphics engine's.
    if (engine_ != nullptr && engine_->GetResourceManager() != nullptr) {
        engine_->GetResourceManager()->ReloadAll(wait);
    }
    if (meshManager_ != nullptr) {
        meshManager_->ReloadAll(wait);
    }
    if (fontManager_ != nullptr) {
        fontManager_->ReloadAll(wait);
    }
    if (shaderManager_ != nullptr) {
        shaderManager_->ReloadAll(wait);
    }
    if (textureManager_ != nullptr) {
        textureManager_->ReloadAll(wait);
    }
    if (wait) {
        ResourceLoader::SetPaused(false);
    }
    // Comes after the reloads, as in SetGpuClass, so the canvas does not go on from states set
    // with the earlier resources.
    if (canvas_ != nullptr) {
        canvas_->ResetRenderStates();
    }
}

// Gives up what hangs on the device before a reset; OnPostDeviceReset is its counterpart. Scene
// targets go before the canvas's own resources, and the primary surface goes last.
void GraphicsEngine::OnPreDeviceReset() {
    // Background loading stays paused until the device is back.
    ResourceLoader::SetPaused(true);
    ReloadResources(true);
    ReleaseSceneTargets();
    if (canvas_ != nullptr) {
        canvas_->ReleaseDeviceResources();
    }
    DestroyDefaultTextures();
    if (device_ != nullptr && primarySurface_ != nullptr) {
        device_->DestroySurface(primarySurface_);
    }
}

// Rebuilds in dependency order: surface, canvas target, default textures, scene targets.
void GraphicsEngine::OnPostDeviceReset() {
    // Comes before the device check, so loading resumes even when there is no device to restore.
    ResourceLoader::SetPaused(false);
    if (device_ == nullptr) {
        return;
    }
    // Uses parameters_ as ApplySettings left them, which is how changed antialiasing or flags take
    // effect.
    primarySurface_ = device_->Initialize(window_, parameters_);
    if (primarySurface_ != nullptr && canvas_ != nullptr) {
        canvas_->SetDefaultRenderTarget(primarySurface_.get());
        CreateDefaultTextures();
    }
    // Made again whether or not a surface came, so that no shadow map outlives the reset.
    RecreateSceneTargets();
}

} // namespace GAME
