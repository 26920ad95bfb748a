// An animated procedural texture described by a "NoiseTexture" record: up to four layers, each
// cross-fading between two textures of the noise generator's bank at its own rate, are blended by
// the generator's shader into a square render target that materials then sample. Created and
// destroyed through the object manager by the noise generator, which keeps one per record name
// and redraws it while it is marked dirty. Main thread only, except creation and the record read,
// which may run on the level loading thread (the target is then made there and filled later).
#pragma once

#include "Engine/Objects/Object.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>

namespace GAME {

class GraphicsShader2;
class RenderSurface;
class RenderTexture;

class NoiseTexture : public Object {
    GAME_DECLARE_CLASS(NoiseTexture)
public:
    static constexpr size_t kLayerCount = 4;

    /// One layer's animation: it fades from the previous bank texture to the current one.
    struct Layer {
        float level = 0.0f;
        /// Cross-fades per second.
        float rate = 0.0f;
        /// 0 to below 1: how far the fade has gone.
        float phase = 0.0f;
        int32_t previous = 0;
        int32_t current = 0;
    };

    NoiseTexture() = default;
    ~NoiseTexture() override;

    void Load(const LoadTable& record) override { LoadFromRecord(record); }
    /// Reads `size`, `normalMap`, `levels` and `rates`, then makes the target.
    void LoadFromRecord(const LoadTable& record);

    /// A new size x size target in place of the old one; nothing without a graphics engine.
    void CreateTarget();
    void DestroyTarget();

    int32_t GetSize() const { return size_; }
    bool IsNormalMap() const { return normalMap_; }
    RenderSurface* GetTarget() const { return target_.get(); }
    /// The target's colour texture; null without a target.
    RenderTexture* GetTexture() const;
    bool IsDirty() const { return dirty_; }
    void SetDirty(bool dirty) { dirty_ = dirty; }
    const Layer& GetLayer(size_t i) const { return layers_[i]; }

    /// Advances every layer by the game clock's frame delta; `sourceCount` is the bank size.
    void Update(int32_t sourceCount);
    /// Advances every layer by `elapsedMs`; Update takes its delta from the game clock.
    void Advance(int32_t sourceCount, float elapsedMs);
    /// The blending shader's parameters for one pass; `secondPair` picks layers 2 and 3 where a
    /// pass blends only two layers.
    void SetShaderParameters(GraphicsShader2& shader, std::span<RenderTexture* const> sources, bool secondPair) const;

    /// The device objects follow the device: the target goes on loss and comes back on restore.
    void ReleaseDeviceObjects() { DestroyTarget(); }
    void RestoreDeviceObjects();

    /// Whether every noise texture still picks its next source in order (the shared mode).
    static bool IsSequentialMode();
    /// Back to the start-up mode, for tests.
    static void ResetSequentialMode();

private:
    bool normalMap_ = false;
    bool dirty_ = true;
    int32_t size_ = 0;
    std::array<Layer, kLayerCount> layers_{};
    std::unique_ptr<RenderSurface> target_;
};

} // namespace GAME
