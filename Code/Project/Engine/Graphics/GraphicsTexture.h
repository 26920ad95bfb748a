// The texture resource everything refers to by file name: a TEX container of one or more frames
// (played as a flip-book on the game clock) or a plain DDS image. Made by the graphics engine's
// texture manager and loaded by the resource loader; a missing or broken texture shows the
// engine's checker texture (or its grey one after running out of device memory) instead.
// Load and GetLoadSize run on the loader thread, the accessors on the main thread.
#pragma once

#include "Engine/Resources/Resource.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace GAME {

class BaseResourceManager;
class GraphicsEngine;
class RenderTexture;

class GraphicsTexture : public Resource {
public:
    static constexpr float kDefaultFramesPerSecond = 15.0f;
    /// A TEX container: the magic, a version byte (not read), the s32 frame rate, then frames of
    /// an s32 length and a DDS picture each.
    static constexpr std::string_view kTexMagic = "TEX";
    static constexpr uint8_t kTexVersion = 1;

    GraphicsTexture(BaseResourceManager* manager, std::string name);
    ~GraphicsTexture() override;

    uint32_t GetLoadSize(File* file) override;
    ResourceLoadResult Load(const uint8_t* bytes, uint32_t count) override;
    void OnLoadFailed() override;
    void ReleaseData() override;
    std::string GetMemoryText() const override;
    /// Bytes of device memory of all frames (four bytes a texel of each frame's first level).
    virtual uint32_t GetMemorySize() const;

    // Each accessor but IsReady marks the texture used and loads it when it is not loaded.
    int32_t GetWidth();
    int32_t GetHeight();
    std::array<float, 4> GetRect();
    RenderTexture* GetCurrentFrame();
    size_t GetFrameCount();
    RenderTexture* GetFrame(size_t index);
    /// True when loaded (and then marked used); never asks for a load.
    bool IsReady();

    float GetFramesPerSecond() const { return framesPerSecond_; }
    int32_t GetReductionLevel() const { return reductionLevel_; }

    /// The frame shown at a game time: trunc(ms x rate / 1000) modulo the count; 0 for a rate
    /// of 0 or less.
    static size_t FrameIndexAt(int32_t gameTimeMs, float framesPerSecond, size_t frameCount);

private:
    RenderTexture* CurrentFrameUntouched() const;
    /// Adds a frame decoded from an image; the load result of the device's answer.
    ResourceLoadResult AddImageFrame(const uint8_t* bytes, size_t count);

    std::vector<RenderTexture*> frames_;
    /// The frames this texture made; the engine's placeholders are not among them.
    std::vector<std::unique_ptr<RenderTexture>> ownedFrames_;
    GraphicsEngine* engine_;
    int32_t reductionLevel_ = 0;
    float framesPerSecond_ = 0.0f;
};

} // namespace GAME
