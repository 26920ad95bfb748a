// The one generator of noise textures in the process. It makes, once per device, a bank of 256
// small value-noise textures (nearly, not exactly, tileable: see GenerateNoise), hands out `NoiseTexture` objects by
// record name with a use count, and each frame composites the ones marked dirty from the bank with the shader
// "Shaders/NoiseTextureGen.ssh". Created on first use (any thread, under its own lock); the
// engine destroys it at shut-down. Everything but Instance, Acquire and Release runs on the main
// thread; Acquire and Release are locked, as water types take their textures while a level loads.
#pragma once

#include "Utility/Hash/MD5.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string_view>
#include <vector>

namespace GAME {

class GraphicsCanvas;
class GraphicsEngine;
class GraphicsShader2;
class NoiseTexture;
class RenderDevice;
class RenderIndexBuffer;
class RenderTexture;
class RenderVertexBuffer;
class RenderVertexDeclaration;

class GraphicsNoiseGen {
public:
    static constexpr int32_t kBankSize = 256;
    static constexpr int32_t kBankTextureSize = 32;

    GraphicsNoiseGen();
    ~GraphicsNoiseGen();
    GraphicsNoiseGen(const GraphicsNoiseGen&) = delete;
    GraphicsNoiseGen& operator=(const GraphicsNoiseGen&) = delete;

    /// The generator, created on the first call.
    static GraphicsNoiseGen& Instance();
    /// The generator when one has been made, else null.
    static GraphicsNoiseGen* Existing();
    /// Deletes the generator (engine shut-down).
    static void Destroy();

    /// The noise texture of the record, one per name ignoring case; null when the record makes
    /// no `NoiseTexture`.
    NoiseTexture* Acquire(std::string_view recordName);
    /// Drops one use; the last one destroys the object.
    void Release(NoiseTexture* texture);
    /// How many uses the object has; 0 when it is not registered.
    int32_t GetUseCount(const NoiseTexture* texture) const;

    /// Redraws every registered texture marked dirty and clears the mark.
    void UpdateTextures(GraphicsCanvas& canvas);

    void ReleaseDeviceObjects();
    void RestoreDeviceObjects();

    /// One size x size image of value noise from the seed, each texel the 3 x 3 smoothed integer
    /// noise of its cell; the bank uses size 32 and seed n. Cells wrap at size - 1, but the last
    /// row and column do not repeat the first, so the image tiles only nearly.
    static void GenerateNoise(std::span<uint8_t> image, int32_t size, int32_t seed);

    /// The bank's device textures (null entries without a device).
    std::span<RenderTexture* const> GetBank() const { return bankPointers_; }
    bool HasShader() const { return shader_ != nullptr; }

private:
    struct Entry {
        NoiseTexture* texture = nullptr;
        int32_t count = 0;
    };

    void CreateQuad();
    void DestroyQuad();
    void CreateBank();
    void DestroyBank();
    void Composite(NoiseTexture* texture, GraphicsCanvas& canvas);

    mutable std::recursive_mutex lock_;
    std::vector<Entry> entries_;
    std::unique_ptr<RenderVertexDeclaration> declaration_;
    std::unique_ptr<RenderVertexBuffer> vertices_;
    std::unique_ptr<RenderIndexBuffer> indices_;
    GraphicsShader2* shader_ = nullptr;
    Md5Digest compositeBaseStyle_;
    Md5Digest compositeAddStyle_;
    Md5Digest convertStyle_;
    std::vector<std::unique_ptr<RenderTexture>> bank_;
    std::vector<RenderTexture*> bankPointers_;
    GraphicsEngine* graphics_ = nullptr;
    RenderDevice* device_ = nullptr;
};

} // namespace GAME
