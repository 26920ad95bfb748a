/*
 * Animates the layers of a noise texture and hands their state to the blending shader.
 * LoadFromRecord reads the settings and makes the target; Advance then moves each layer's fade and
 * picks its next source, and SetShaderParameters turns the layers into textures and constants.
 * Nothing is drawn here: a new target only sets the dirty flag for whoever redraws it. The choice
 * between ordered and random picking is shared by all noise textures.
 */
#include "Engine/Graphics/NoiseTexture.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Records/LoadTable.h"
#include "Utility/Random/CRandom.h"

#include <atomic>
#include <cmath>

namespace GAME {

GAME_REGISTER_CLASS(NoiseTexture, Object);

namespace {

// Every noise texture picks its next source in order until some layer first reaches the last
// one; from then on all of them pick at random.
std::atomic<bool> gSequential{true};

struct ParameterNames {
    Md5Digest noiseOffset = HashName("noiseOffset");
    Md5Digest noiseScale = HashName("noiseScale");
    Md5Digest blendFactor = HashName("blendFactor");
    Md5Digest level = HashName("level");
    std::array<Md5Digest, 8> textures{HashName("texture0"), HashName("texture1"), HashName("texture2"),
                                      HashName("texture3"), HashName("texture4"), HashName("texture5"),
                                      HashName("texture6"), HashName("texture7")};
};

// The names are hashed once, on the first call, and reused for every pass after that.
const ParameterNames& Names() {
    static const ParameterNames names;
    return names;
}

RenderDevice* Device() {
    GraphicsEngine* graphics = GetGraphicsEngine();
    return graphics != nullptr ? graphics->GetRenderDevice() : nullptr;
}

// Gives null for an index outside the bank, which happens with an empty bank or one smaller than
// when the layer picked its source.
RenderTexture* Source(std::span<RenderTexture* const> sources, int32_t index) {
    return index >= 0 && static_cast<size_t>(index) < sources.size() ? sources[static_cast<size_t>(index)] : nullptr;
}

} // namespace

NoiseTexture::~NoiseTexture() {
    DestroyTarget();
}

void NoiseTexture::LoadFromRecord(const LoadTable& record) {
    Object::Load(record);
    size_ = record.GetInt("size", 0);
    normalMap_ = record.GetBool("normalMap", false);
    for (uint32_t i = 0; i < kLayerCount; ++i) {
        layers_[i].level = record.GetFloatAt("levels", i, 0.0f);
        layers_[i].rate = record.GetFloatAt("rates", i, 0.0f);
    }
    // Must follow the reading of the size. Without a positive size no target is made and
    // GetTexture returns null.
    CreateTarget();
}

void NoiseTexture::CreateTarget() {
    RenderDevice* device = Device();
    if (device == nullptr) {
        return;
    }
    DestroyTarget();
    if (size_ > 0) {
        target_ = device->CreateRenderTarget(size_, size_, TextureFormat::RGBA8, TextureFormat::Depth16);
    }
    // A fresh surface holds no noise yet, so it has to be drawn before materials sample it.
    dirty_ = true;
}

void NoiseTexture::DestroyTarget() {
    if (target_ == nullptr) {
        return;
    }
    if (RenderDevice* device = Device()) {
        device->DestroySurface(target_);
    }
    // Also frees the surface when there is no device left to hand it to.
    target_.reset();
}

void NoiseTexture::RestoreDeviceObjects() {
    CreateTarget();
}

RenderTexture* NoiseTexture::GetTexture() const {
    return target_ != nullptr ? target_->GetColorTexture() : nullptr;
}

bool NoiseTexture::IsSequentialMode() {
    return gSequential.load();
}

void NoiseTexture::ResetSequentialMode() {
    gSequential.store(true);
}

void NoiseTexture::Update(int32_t sourceCount) {
    Advance(sourceCount, static_cast<float>(TheEngine().GetFrameTime()));
}

// Moves every fade on and, where one completes, makes its current source the previous one. An
// empty bank returns early, as the modulo below needs a positive count.
void NoiseTexture::Advance(int32_t n, float elapsedMs) {
    if (n <= 0) {
        return;
    }
    for (Layer& layer : layers_) {
        layer.phase += elapsedMs * 0.001f * layer.rate;
        if (layer.phase < 1.0f) {
            continue;
        }
        // Keeps the fraction so the fade stays smooth: a phase of 0.75 at rate 1 after 500 ms
        // becomes 1.25, then 0.25. A long frame that reaches 3.25 still changes the source only
        // once.
        layer.phase -= std::trunc(layer.phase);
        layer.previous = layer.current;
        if (gSequential.load()) {
            layer.current = (layer.current + 1) % n;
            if (layer.current == n - 1) {
                // Takes effect at once, so later layers in this same loop already pick at random.
                gSequential.store(false);
            }
        } else if (n > 1) {
            // A step of 1 to n - 1 never lands on the source just left.
            layer.current = (layer.current + 1 + PresentationRand() % (n - 1)) % n;
        }
    }
}

void NoiseTexture::SetShaderParameters(GraphicsShader2& shader, std::span<RenderTexture* const> sources,
                                       bool secondPair) const {
    GraphicsEngine* graphics = GetGraphicsEngine();
    if (graphics == nullptr) {
        return;
    }
    const ParameterNames& names = Names();
    // The width of one target texel in texture coordinates: a size of 256 gives 0.00390625.
    const float offset = size_ != 0 ? 1.0f / static_cast<float>(size_) : 0.0f;
    // Above shader model 4 one pass blends all four layers from eight textures, and secondPair is
    // ignored. Layer 3, for example, takes texture6 as its previous source and texture7 as its
    // current one.
    if (graphics->GetShaderModel() > 4) {
        for (size_t i = 0; i < kLayerCount; ++i) {
            shader.SetTexture(names.textures[2 * i], 0, Source(sources, layers_[i].previous));
            shader.SetTexture(names.textures[2 * i + 1], 0, Source(sources, layers_[i].current));
        }
        shader.SetFloat4(names.blendFactor, 0,
                         {layers_[0].phase, layers_[1].phase, layers_[2].phase, layers_[3].phase});
        shader.SetFloat4(names.level, 0, {layers_[0].level, layers_[1].level, layers_[2].level, layers_[3].level});
        shader.SetFloat4(names.noiseScale, 0, {1.0f, 2.0f, 4.0f, 8.0f});
        shader.SetFloat(names.noiseOffset, 0, offset);
        return;
    }
    const Layer& a = layers_[secondPair ? 2 : 0];
    const Layer& b = layers_[secondPair ? 3 : 1];
    shader.SetTexture(names.textures[0], 0, Source(sources, a.previous));
    shader.SetTexture(names.textures[1], 0, Source(sources, a.current));
    shader.SetTexture(names.textures[2], 0, Source(sources, b.previous));
    shader.SetTexture(names.textures[3], 0, Source(sources, b.current));
    // Only two layers fit this pass: the first fills x, y and z, the second sits in w. The levels
    // below use the same layout.
    shader.SetFloat4(names.blendFactor, 0, {a.phase, a.phase, a.phase, b.phase});
    shader.SetFloat4(names.level, 0, {a.level, a.level, a.level, b.level});
    if (secondPair) {
        // Each layer keeps the scale it has in the four-layer pass, so layers 2 and 3 get 4 and 8
        // here.
        shader.SetFloat4(names.noiseScale, 0, {4.0f, 8.0f, 0.0f, 0.0f});
    } else {
        shader.SetFloat4(names.noiseScale, 0, {1.0f, 2.0f, 0.0f, 0.0f});
    }
    shader.SetFloat(names.noiseOffset, 0, offset);
}

} // namespace GAME
