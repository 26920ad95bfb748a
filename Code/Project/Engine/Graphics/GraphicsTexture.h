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
    /// A TEX file whose later frame failed keeps the frames before it, and their device memory.
    bool KeepsDataOfFailedLoad() const override { return !ownedFrames_.empty(); }
    std::string GetMemoryText() const override;
    /// Bytes of device memory of all frames the texture owns, every level in its own format.
    /// A loaded texture counts them in its manager's memory in use, which the manager's budget
    /// trims against, until it unloads.
    virtual uint32_t GetMemorySize() const;

    // Each accessor but IsReady marks the texture used and loads it when it is not loaded. The
    // size of a texture not yet loaded comes from its file's picture header, so that a widget
    // laid out by its picture's size holds no device memory until it is drawn.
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
    /// The first frame's size as its file's header gives it; false when the file is missing, the
    /// device cannot take a texture now, or the device would refuse the picture (a load then
    /// tells the size, the placeholder's included). Main thread only.
    bool HeaderSize(int32_t& width, int32_t& height);
    /// Width and height as GetWidth and GetHeight answer them.
    std::array<int32_t, 2> GetSize();
    /// Adds a frame decoded from an image; the load result of the device's answer.
    ResourceLoadResult AddImageFrame(const uint8_t* bytes, size_t count);
    ResourceLoadResult LoadFrames(const uint8_t* bytes, uint32_t count);
    /// Replaces what this texture counts in its manager's memory in use.
    void ReportMemory(uint32_t bytes);

    std::vector<RenderTexture*> frames_;
    /// The frames this texture made; the engine's placeholders are not among them.
    std::vector<std::unique_ptr<RenderTexture>> ownedFrames_;
    GraphicsEngine* engine_;
    int32_t reductionLevel_ = 0;
    float framesPerSecond_ = 0.0f;
    /// What HeaderSize found: 0 not looked at, 1 found, -1 not found.
    int32_t headerState_ = 0;
    int32_t headerWidth_ = 0;
    int32_t headerHeight_ = 0;
    /// Bytes this texture now counts in its manager's memory in use.
    uint32_t reportedBytes_ = 0;
};

} // namespace GAME
