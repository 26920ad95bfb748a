/*
 * Implements the parts of the graphics engine that need no drawing: name-based loading and
 * unloading through the resource managers, the lookup rules for GPU classes, off-screen widths,
 * texture reduction, screen scaling and the frame statistics. The load and unload calls pass
 * through to a manager if it exists, so they can be made before the managers are built. Texture
 * paths go through one normal form both when a reduction prefix is stored and when a path is
 * looked up, which is what lets the two match. The screen size feeds a scale that is worked out
 * lazily, on the first query after a change.
 */
#include "Engine/Graphics/GraphicsEngine.h"

#include "Engine/Animation/GraphicsAnim.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsFont.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Meshes/GraphicsMesh.h"
#include "Utility/Format.h"

#include <algorithm>
#include <cmath>

namespace GAME {

namespace {

// Does not own the engine. The constructor points it at the newest instance, and
// ClearGraphicsEngine only nulls it, so callers must expect null before the first engine and after
// a clear.
GraphicsEngine* gGraphicsEngine = nullptr;

// Indexed by GPU class 0 to 6; the range check in GpuClassName must change with the number of
// entries.
constexpr const char* kGpuClassNames[] = {"Unknown",  "GeForce3",   "GeForce4", "GeForce5",
                                          "GeForce6", "Radeon9000", "R200"};

// Expects a non-negative value and a positive step: 255 with step 4 gives 258 / 4 * 4 = 256, while
// 256 stays 256.
int32_t RoundUp(int32_t value, int32_t step) {
    return (value + step - 1) / step * step;
}

} // namespace

GraphicsEngine* GetGraphicsEngine() {
    return gGraphicsEngine;
}

void ClearGraphicsEngine() {
    gGraphicsEngine = nullptr;
}

// Changes only backslashes and the ASCII letters A to Z, so the result does not depend on the
// locale and multi-byte UTF-8 characters pass unchanged. Doubled slashes are kept.
std::string NormalizeTexturePath(std::string_view path) {
    std::string result(path);
    for (char& c : result) {
        if (c == '\\') {
            c = '/';
        } else if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return result;
}

GraphicsEngine::GraphicsEngine() {
    gGraphicsEngine = this;
}

const char* GraphicsEngine::GpuClassName(int32_t gpuClass) {
    if (gpuClass < 0 || gpuClass > 6) {
        return kGpuClassNames[0];
    }
    return kGpuClassNames[gpuClass];
}

// The numbers do not rise with the class: class 4 gives the highest, 6, and class 6 gives 4.
// Compare the results, never the classes themselves.
int32_t GraphicsEngine::ShaderModelOf(int32_t gpuClass) {
    switch (gpuClass) {
    case 1:
        return 1;
    case 2:
        return 3;
    case 3:
    case 5:
        return 5;
    case 4:
        return 6;
    case 6:
        return 4;
    default:
        return 0;
    }
}

int32_t GraphicsEngine::MaxSkinningBonesOf(int32_t gpuClass) {
    return gpuClass == 1 || gpuClass == 2 ? 24 : 27;
}

// The lowered class also lowers what is derived from it: class 3 becomes 1, for which
// ShaderModelOf gives 1 instead of 5 and MaxSkinningBonesOf 24 instead of 27.
int32_t GraphicsEngine::GpuClassForDetail(int32_t deviceClass, bool highDetail) {
    if (highDetail) {
        return deviceClass;
    }
    if (deviceClass == 3 || deviceClass == 4) {
        return 1;
    }
    return deviceClass == 5 ? 6 : deviceClass;
}

float GraphicsEngine::TargetWidthFactor(bool daytime, float sunAngleDegrees) {
    if (!daytime) {
        return 0.75f;
    }
    // The cap at 1 matters because the curve below is meant for 0 to 1 only; it is flat at both
    // ends, so the factor eases in and out.
    const float t = std::min(std::fabs(90.0f - sunAngleDegrees) / 45.0f, 1.0f);
    const float q = t * t * t * (t * (6.0f * t - 15.0f) + 10.0f);
    // Truncating to steps of 1/128 keeps the factor still while the sun moves a little. At 67.5
    // degrees t is 0.5, q is 0.5 and the factor is 0.75 + 16/128 = 0.875.
    return 0.75f + std::trunc(32.0f * q) / 128.0f;
}

std::array<int32_t, 2> GraphicsEngine::TargetWidthsFor(float factor, int32_t width) {
    return {RoundUp(static_cast<int32_t>(factor * static_cast<float>(width)), 16), RoundUp(width / 4, 4)};
}

// --- Resources ---

GraphicsTexture* GraphicsEngine::LoadTexture(const std::string& name) {
    return textureManager_ != nullptr ? textureManager_->GetResource(name) : nullptr;
}

void GraphicsEngine::UnloadTexture(GraphicsTexture* texture) {
    if (textureManager_ != nullptr) {
        textureManager_->ReleaseResource(texture);
    }
}

GraphicsAnim* GraphicsEngine::LoadAnimation(const std::string& name) {
    return animationManager_ != nullptr ? animationManager_->GetResource(name) : nullptr;
}

void GraphicsEngine::UnloadAnimation(GraphicsAnim* animation) {
    if (animationManager_ != nullptr) {
        animationManager_->ReleaseResource(animation);
    }
}

GraphicsFont* GraphicsEngine::LoadFont(const std::string& name) {
    return fontManager_ != nullptr ? fontManager_->GetResource(name) : nullptr;
}

void GraphicsEngine::UnloadFont(GraphicsFont* font) {
    if (fontManager_ != nullptr) {
        fontManager_->ReleaseResource(font);
    }
}

GraphicsShader2* GraphicsEngine::LoadShader(const std::string& name) {
    return shaderManager_ != nullptr ? shaderManager_->GetResource(name) : nullptr;
}

void GraphicsEngine::UnloadShader(GraphicsShader2* shader) {
    if (shaderManager_ != nullptr) {
        shaderManager_->ReleaseResource(shader);
    }
}

GraphicsMesh* GraphicsEngine::LoadMesh(const std::string& name) {
    return meshManager_ != nullptr ? meshManager_->GetResource(name) : nullptr;
}

void GraphicsEngine::UnloadMesh(GraphicsMesh* mesh) {
    if (meshManager_ != nullptr && mesh != nullptr) {
        meshManager_->ReleaseResource(mesh);
    }
}

void GraphicsEngine::PurgeUnusedResources() {
    if (animationManager_ != nullptr) {
        animationManager_->PurgeUnused();
    }
    if (meshManager_ != nullptr) {
        meshManager_->PurgeUnused();
    }
    if (fontManager_ != nullptr) {
        fontManager_->PurgeUnused();
    }
    if (shaderManager_ != nullptr) {
        shaderManager_->PurgeUnused();
    }
    if (textureManager_ != nullptr) {
        textureManager_->PurgeUnused();
    }
}

GraphicsShader2* GraphicsEngine::GetOverlayShader() const {
    return overlayShader_ != nullptr ? overlayShader_ : basicShader_;
}

// The reset runs with or without a device, so the caller's pointer is always empty on return.
void GraphicsEngine::ReleaseVertexDeclaration(std::unique_ptr<RenderVertexDeclaration>& declaration) {
    if (device_ != nullptr) {
        device_->DestroyVertexDeclaration(declaration);
    }
    declaration.reset();
}

std::vector<uint8_t> GraphicsEngine::MakeCheckerPixels() {
    constexpr int kSize = 64;
    std::vector<uint8_t> pixels(kSize * kSize * 4);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            uint8_t* p = &pixels[static_cast<size_t>((y * kSize + x) * 4)];
            const bool blue = ((x / 8 + y / 8) % 2) == 0;
            p[0] = blue ? 0 : 255;
            p[1] = blue ? 0 : 255;
            p[2] = blue ? 255 : 0;
            p[3] = 255;
        }
    }
    return pixels;
}

// --- Texture reduction ---

void GraphicsEngine::SetTextureReduction(std::string_view prefix, int32_t level) {
    const std::string normal = NormalizeTexturePath(prefix);
    for (TextureReductionEntry& entry : textureReduction_) {
        if (entry.prefix == normal) {
            entry.level = level;
            return;
        }
    }
    // Keeps the table ordered from longest prefix to shortest, which GetTextureReduction relies
    // on. Order among equal lengths does not matter, since two different prefixes of one length
    // cannot both match a path.
    auto place = std::find_if(textureReduction_.begin(), textureReduction_.end(),
                              [&](const TextureReductionEntry& entry) { return entry.prefix.size() <= normal.size(); });
    textureReduction_.insert(place, TextureReductionEntry{normal, level});
}

int32_t GraphicsEngine::GetTextureReduction(std::string_view path) const {
    const std::string normal = NormalizeTexturePath(path);
    int32_t level = 0;
    for (const TextureReductionEntry& entry : textureReduction_) {
        // The first match is the longest one, so the search can stop. The test is on plain
        // characters: "textures/ui" also matches "textures/ui2/a".
        if (normal.starts_with(entry.prefix)) {
            level = entry.level;
            break;
        }
    }
    // The bias also applies to paths without an entry; a level of 1 with a bias of -2 gives 0.
    return std::max(level + textureBias_, 0);
}

// --- Screen ---

void GraphicsEngine::SetScreenSize(int32_t width, int32_t height) {
    parameters_.width = width;
    parameters_.height = height;
    recomputeScale_ = true;
}

std::array<float, 2> GraphicsEngine::GetScreenScale() {
    // Any code that changes the size in parameters_ must set this flag, or the old scale stays in
    // use.
    if (recomputeScale_) {
        screenScale_ = {static_cast<float>(parameters_.width) * (1.0f / kReferenceWidth),
                        static_cast<float>(parameters_.height) * (1.0f / kReferenceHeight)};
        recomputeScale_ = false;
    }
    return screenScale_;
}

std::array<float, 4> GraphicsEngine::ScaleRectToScreen(const std::array<float, 4>& rect) {
    const std::array<float, 2> s = GetScreenScale();
    // Adding 0.5 before the floor rounds to the nearest pixel: at width 1280 a size of 101 becomes
    // 126.25, then 126, while a position stays 126.25.
    return {rect[0] * s[0], rect[1] * s[1], std::floor(rect[2] * s[0] + 0.5f), std::floor(rect[3] * s[1] + 0.5f)};
}

void GraphicsEngine::ScaleToScreenWidth(std::initializer_list<float*> values) {
    const float factor = static_cast<float>(parameters_.width) / kReferenceWidth;
    for (float* value : values) {
        // A null pointer ends the list, so values after it stay unscaled.
        if (value == nullptr) {
            break;
        }
        *value *= factor;
    }
}

void GraphicsEngine::ScaleToScreenHeight(std::initializer_list<float*> values) {
    const float factor = static_cast<float>(parameters_.height) / kReferenceHeight;
    for (float* value : values) {
        if (value == nullptr) {
            break;
        }
        *value *= factor;
    }
}

// --- Statistics ---

void GraphicsEngine::UpdateStatistics(int32_t elapsedMs) {
    if (elapsedMs > 0) {
        // 15000 is the 15 frames of a period times 1000 ms and must follow
        // kStatisticsPeriodFrames; 500 ms gives 30 frames per second.
        framesPerSecond_ = 15000.0f / static_cast<float>(elapsedMs);
        // Doubles keep the product from overflowing 32 bits, which would happen above about 2.1
        // million faces.
        facesPerSecond_ = static_cast<int32_t>(
            std::lround(static_cast<double>(periodFaces_) * 1000.0 / static_cast<double>(elapsedMs)));
    }
    // The counters restart even when no time has elapsed, so that period's faces are dropped
    // rather than carried over.
    periodFaces_ = 0;
    reflections_ = 0;
}

} // namespace GAME
