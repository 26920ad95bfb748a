// The root of rendering. The Engine creates one at start-up (CreateDevice, then Initialize), asks
// it for graphics assets by name all through the run, calls BeginFrame and RenderFrame once per
// frame and forwards the platform's device resets. It owns the render device, the primary
// surface, the 2D canvas, the resource managers, the default font, shaders, textures and vertex
// declaration, the render switches the world and scene renderers consult, the texture-reduction
// table, the 1024 x 768 screen scaling and the frame statistics; it turns the graphics options
// into device parameters, GPU class, texture bias and switches. Main thread only (the resource
// managers lock themselves).
#pragma once

#include "Engine/Graphics/RenderTypes.h"
#include "Engine/Graphics/ResourceManager.h"
#include "Utility/Time/Timer.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct SDL_Window;

namespace GAME {

class DisplayWidget;
class Engine;
class GameOptions;
class GraphicsCanvas;
class GraphicsAnim;
class GraphicsFont;
class GraphicsMesh;
class GraphicsShader2;
class GraphicsTexture;
class RenderDevice;
class RenderSurface;
class RenderTexture;
class RenderVertexDeclaration;
class Resource;
class ResourceLoader;

/// What the application's settings file asks of the display; the constructor gives the defaults.
struct RenderSettings {
    /// Only one render device exists; the name selects nothing.
    std::string rendererName = "Direct3D";
    /// 0 means not set.
    int32_t width = 1024;
    int32_t height = 768;
    bool fullscreen = false;
    bool syncToRefresh = false;
    bool tripleBuffer = false;
};

/// One prefix of texture paths and the reduction level its textures load at.
struct TextureReductionEntry {
    /// Forward slashes, lower case.
    std::string prefix;
    int32_t level = 0;
};

/// The on/off switches of rendering, with their defaults after Initialize.
struct RenderSwitches {
    bool lightDebug = false;
    bool lightMarkers = false;
    bool regionLog = false;
    bool statistics = false;
    bool shadows = true;
    bool lighting = true;
    bool rendering = true;
    bool reflections = false;
    bool fog = false;
    bool terrain = true;
    bool grass = true;
    bool gridTiles = true;
    bool meshes = true;
    bool effects = true;
    bool decals = true;
    bool water = true;
    bool groupedPass = true;
    bool lowDetailObjects = false;
    bool lowDetailLights = false;
    bool shadowDebug = false;
};

class GraphicsEngine {
public:
    static constexpr float kReferenceWidth = 1024.0f;
    static constexpr float kReferenceHeight = 768.0f;
    static constexpr int kSurfaceAttempts = 100;
    static constexpr int kStatisticsPeriodFrames = 15;

    GraphicsEngine();
    ~GraphicsEngine();
    GraphicsEngine(const GraphicsEngine&) = delete;
    GraphicsEngine& operator=(const GraphicsEngine&) = delete;

    // --- Life cycle ---

    /// Creates the render device and its primary surface; false (logged) when neither comes.
    bool CreateDevice(Engine* engine, const RenderSettings& settings, SDL_Window* window = nullptr);
    /// Builds the managers, canvas and defaults; true.
    bool Initialize(Engine* engine, const RenderSettings& settings, ResourceLoader* loader);

    // --- Frames ---

    void BeginFrame();
    bool RenderFrame(bool drawWidgets);
    void SetWidgetList(const std::vector<DisplayWidget*>* widgets) { widgets_ = widgets; }

    // --- Settings ---

    void ApplySettings();
    /// Picks default graphics options for this device and writes them to the store.
    void GetDefaultOptions(GameOptions& options);
    void FillDeviceParameters(DeviceParameters& out) const;
    void SetGpuClass(int32_t gpuClass);
    int32_t GetGpuClass() const { return gpuClass_; }
    const char* GetGpuClassName() const { return GpuClassName(gpuClass_); }
    int32_t GetShaderModel() const { return ShaderModelOf(gpuClass_); }
    int32_t GetMaxSkinningBones() const { return MaxSkinningBonesOf(gpuClass_); }
    /// Recomputes the two off-screen target widths; `changed` tells whether they moved.
    void UpdateTargetWidths(bool& changed);
    std::array<int32_t, 2> GetTargetWidths() const { return targetWidths_; }
    /// The in-game UI sets this while it draws the 3D scene into its reduced-size surface of the
    /// given width: the target widths follow that width, and applying the settings clears the
    /// scene renderers' shadow surfaces instead of leaving them their last maps.
    void SetScaledScene(bool scaled, int32_t width) {
        scaledScene_ = scaled;
        scaledSceneWidth_ = width;
    }
    bool IsSceneScaled() const { return scaledScene_; }

    static const char* GpuClassName(int32_t gpuClass);
    static int32_t ShaderModelOf(int32_t gpuClass);
    static int32_t MaxSkinningBonesOf(int32_t gpuClass);
    /// The class used at a detail level: high keeps the device's class; otherwise 3 and 4
    /// become 1 and 5 becomes 6.
    static int32_t GpuClassForDetail(int32_t deviceClass, bool highDetail);
    /// The first off-screen width for a factor f and a base width w (rounded up to 16) and the
    /// second (w / 4 rounded up to 4).
    static std::array<int32_t, 2> TargetWidthsFor(float factor, int32_t width);
    /// 0.75 at night; by day from 0.75 at noon to 1 with the sun 45 degrees or less high.
    static float TargetWidthFactor(bool daytime, float sunAngleDegrees);

    // --- Resources (null when the manager does not exist) ---

    GraphicsTexture* LoadTexture(const std::string& name);
    void UnloadTexture(GraphicsTexture* texture);
    GraphicsFont* LoadFont(const std::string& name);
    void UnloadFont(GraphicsFont* font);
    GraphicsShader2* LoadShader(const std::string& name);
    void UnloadShader(GraphicsShader2* shader);
    /// The named mesh with one more reference, created on first use and shared by name.
    GraphicsMesh* LoadMesh(const std::string& name);
    /// Drops one reference; null does nothing.
    void UnloadMesh(GraphicsMesh* mesh);
    GraphicsAnim* LoadAnimation(const std::string& name);
    void UnloadAnimation(GraphicsAnim* animation);
    void ReloadResources(bool wait);
    void PurgeUnusedResources();
    /// The resource managers' trimming of each frame, run as a frame's render begins: the budget
    /// of each, then the memory watcher's rule for the render managers.
    void UpdateResourceManagers();

    RenderResourceManager<GraphicsTexture>* GetTextureManager() const { return textureManager_.get(); }
    RenderResourceManager<GraphicsFont>* GetFontManager() const { return fontManager_.get(); }
    RenderResourceManager<GraphicsShader2>* GetShaderManager() const { return shaderManager_.get(); }
    ResourceManager<GraphicsAnim>* GetAnimationManager() const { return animationManager_.get(); }
    RenderResourceManager<GraphicsMesh>* GetMeshManager() const { return meshManager_.get(); }

    // --- Defaults ---

    GraphicsShader2* GetBasicShader() const { return basicShader_; }
    /// The overlay shader, or the basic one when it is missing.
    GraphicsShader2* GetOverlayShader() const;
    GraphicsFont* GetDefaultFont() const { return defaultFont_; }
    RenderVertexDeclaration* GetDefaultVertexDeclaration() const { return defaultDeclaration_.get(); }
    void ReleaseVertexDeclaration(std::unique_ptr<RenderVertexDeclaration>& declaration);
    RenderTexture* GetCheckerTexture() const { return checkerTexture_.get(); }
    RenderTexture* GetGreyTexture() const { return greyTexture_.get(); }
    GraphicsCanvas* GetCanvas() const { return canvas_.get(); }
    RenderDevice* GetRenderDevice() const { return device_.get(); }
    /// The 64 x 64 blue and yellow checker board of 8-pixel squares, RGBA.
    static std::vector<uint8_t> MakeCheckerPixels();

    // --- Texture reduction ---

    void SetTextureReduction(std::string_view prefix, int32_t level);
    /// The level of the longest matching prefix plus the texture bias, at least 0.
    int32_t GetTextureReduction(std::string_view path) const;
    void SetTextureBias(int32_t bias) { textureBias_ = bias; }
    int32_t GetTextureBias() const { return textureBias_; }
    const std::vector<TextureReductionEntry>& GetTextureReductionTable() const { return textureReduction_; }

    // --- Screen ---

    int32_t GetScreenWidth() const { return parameters_.width; }
    int32_t GetScreenHeight() const { return parameters_.height; }
    std::array<float, 2> GetScreenScale();
    /// Positions scaled, sizes scaled and rounded to whole pixels.
    std::array<float, 4> ScaleRectToScreen(const std::array<float, 4>& rect);
    void ScaleToScreenWidth(std::initializer_list<float*> values);
    void ScaleToScreenHeight(std::initializer_list<float*> values);
    bool IsScreenScalingEnabled() const { return false; }
    /// The size the scale is worked out from; the next scale query follows it.
    void SetScreenSize(int32_t width, int32_t height);

    // --- Switches ---

    RenderSwitches& GetSwitches() { return switches_; }
    bool IsStatisticsShown() const { return switches_.statistics; }
    bool AreShadowsEnabled() const;
    bool IsLightingEnabled() const { return switches_.lighting; }
    bool IsRenderingEnabled() const { return switches_.rendering; }
    void SetRenderingEnabled(bool enabled) { switches_.rendering = enabled; }
    bool AreReflectionsEnabled() const { return switches_.reflections; }
    bool IsFogEnabled() const { return switches_.fog; }
    void SetFogEnabled(bool enabled) { switches_.fog = enabled; }
    bool IsTerrainEnabled() const { return switches_.terrain; }
    bool IsGrassEnabled() const { return switches_.grass; }
    bool AreGridTilesEnabled() const { return switches_.gridTiles; }
    bool AreMeshesEnabled() const { return switches_.meshes; }
    bool AreEffectsEnabled() const { return switches_.effects; }
    bool AreDecalsEnabled() const { return switches_.decals; }
    bool IsWaterEnabled() const { return switches_.water; }
    bool IsLightDebugShown() const { return switches_.lightDebug; }
    bool AreLightMarkersShown() const { return switches_.lightMarkers; }
    bool IsRegionLogShown() const { return switches_.regionLog; }
    bool IsGroupedPassEnabled() const { return switches_.groupedPass; }
    bool IsShadowDebugShown() const { return switches_.shadowDebug; }
    bool UseLowDetailObjects() const { return switches_.lowDetailObjects; }
    bool UseLowDetailLights() const { return switches_.lowDetailLights; }

    // --- Fog ---

    void SetFogColor(float r, float g, float b) { fogColor_ = {r, g, b, 1.0f}; }
    const std::array<float, 4>& GetFogColor() const { return fogColor_; }
    void SetFogParametersA(float a, float b, float c) { fogA_ = {a, b, c}; }
    const std::array<float, 3>& GetFogParametersA() const { return fogA_; }
    void SetFogParametersB(float a, float b, float c) { fogB_ = {a, b, c}; }
    const std::array<float, 3>& GetFogParametersB() const { return fogB_; }

    // --- Statistics ---

    void AddReflections(int32_t count) { reflections_ += count; }
    float GetFramesPerSecond() const { return framesPerSecond_; }
    int32_t GetFacesPerSecond() const { return facesPerSecond_; }
    /// The triangles and draw calls of the last frame drawn (the device forgets its counts when
    /// the frame is flushed).
    uint32_t GetLastFrameFaces() const { return lastFrameFaces_; }
    uint32_t GetLastFrameDrawCalls() const { return lastFrameDrawCalls_; }
    /// Works out the figures of a statistics period of `elapsedMs`; keeps the previous figures
    /// when no time has elapsed.
    void UpdateStatistics(int32_t elapsedMs);
    /// The statistics lines RenderFrame shows when the switch is on.
    std::vector<std::string> GetStatisticsLines() const;

    // --- Device reset ---

    void OnPreDeviceReset();
    void OnPostDeviceReset();

    const DeviceParameters& GetDeviceParameters() const { return parameters_; }
    /// The options store the settings are read from; the engine hands in its own before it
    /// creates the device.
    void SetOptions(GameOptions* options) { options_ = options; }

private:
    GameOptions* Options() const { return options_; }
    void CreateDefaultTextures();
    /// The shadow surfaces of the scene renderers, made again for the back buffer and GPU class.
    void RecreateSceneTargets();
    void ReleaseSceneTargets();
    void DestroyDefaultTextures();

    std::unique_ptr<ResourceManager<GraphicsAnim>> animationManager_;
    std::unique_ptr<ResourceMemoryWatcher> memoryWatcher_;
    std::unique_ptr<RenderResourceManager<GraphicsTexture>> textureManager_;
    std::unique_ptr<RenderResourceManager<GraphicsFont>> fontManager_;
    std::unique_ptr<RenderResourceManager<GraphicsMesh>> meshManager_;
    std::unique_ptr<RenderResourceManager<GraphicsShader2>> shaderManager_;
    std::unique_ptr<RenderDevice> device_;
    DeviceParameters parameters_;
    int32_t gpuClass_ = 0;
    std::unique_ptr<RenderSurface> primarySurface_;
    std::unique_ptr<GraphicsCanvas> canvas_;
    const std::vector<DisplayWidget*>* widgets_ = nullptr;
    GraphicsFont* defaultFont_ = nullptr;
    GraphicsShader2* overlayShader_ = nullptr;
    GraphicsShader2* basicShader_ = nullptr;
    std::unique_ptr<RenderVertexDeclaration> defaultDeclaration_;
    SystemTimer statisticsTimer_;
    int32_t textureBias_ = 0;
    std::vector<TextureReductionEntry> textureReduction_;
    RenderSwitches switches_;
    int32_t periodFaces_ = 0;
    uint32_t lastFrameFaces_ = 0;
    uint32_t lastFrameDrawCalls_ = 0;
    int32_t facesPerSecond_ = 0;
    int32_t reflections_ = 0;
    float framesPerSecond_ = 0.0f;
    std::unique_ptr<RenderTexture> checkerTexture_;
    std::unique_ptr<RenderTexture> greyTexture_;
    Engine* engine_ = nullptr;
    bool recomputeScale_ = true;
    std::array<float, 2> screenScale_{1.0f, 1.0f};
    std::array<float, 4> fogColor_{0.0f, 0.0f, 0.0f, 1.0f};
    std::array<float, 3> fogA_{0.0f, 0.0f, 0.0f};
    std::array<float, 3> fogB_{0.0f, 0.0f, 0.0f};
    std::array<int32_t, 2> targetWidths_{1024, 512};
    bool scaledScene_ = false;
    int32_t scaledSceneWidth_ = 0;
    SDL_Window* window_ = nullptr;
    GameOptions* options_ = nullptr;
};

/// The process's graphics engine (set while one exists), for resources that are made by name
/// and must reach their device; the same one Engine::GetGraphicsEngine answers.
GraphicsEngine* GetGraphicsEngine();
void ClearGraphicsEngine();

/// The texture-path normal form: forward slashes, lower case.
std::string NormalizeTexturePath(std::string_view path);

} // namespace GAME
