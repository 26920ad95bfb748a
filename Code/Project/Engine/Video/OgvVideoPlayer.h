// Plays one Ogg Theora video full screen: a decoder thread fills the frame and sound queues, the
// sound goes to the audio layer through a stream whose reader hands over the decoded samples,
// and the amount of sound handed over is the clock by which each frame's time comes. Frames are
// copied into three one-byte plane textures and drawn letterboxed; the device turns the planes
// into colour. Without an audio output the video plays silently on the monotonic clock.
//
// Owned by the VideoPlayer facade. Main thread only, except the stream reader, which runs where
// the audio layer refills its streams; what both touch is locked.
#pragma once

#include "Engine/Objects/ResetObject.h"

#include "Utility/Ogvdec/Ogvdec.h"

#include <cstdint>
#include <memory>
#include <string>

namespace GAME {

class AudioChannel;
class AudioSound;
class AudioSystem;
class RenderTexture;

class OgvVideoPlayer : public ResetObject {
public:
    /// Frames the decoder may queue ahead.
    static constexpr int kQueuedFrames = 75;
    static constexpr int kSoundRate = 44100;
    static constexpr int kSoundChannels = 2;
    /// The stream asks for 50 ms of sound at a time; the clock starts after the first such block.
    static constexpr int kBlockFrames = kSoundRate / 20;
    static constexpr uint64_t kClockLeadMicroseconds = 50000;

    /// With the audio output to play the sound on; null plays it on the engine's sound manager.
    explicit OgvVideoPlayer(AudioSystem* audio = nullptr);
    ~OgvVideoPlayer() override;
    OgvVideoPlayer(const OgvVideoPlayer&) = delete;
    OgvVideoPlayer& operator=(const OgvVideoPlayer&) = delete;

    /// Starts the video at `path` below the resource folder (an absolute path is taken as it
    /// stands); false, with nothing left open, when it cannot be read, shows no frame, has sound
    /// other than 44,100 Hz stereo, or its textures cannot be made.
    bool Open(const std::string& path, bool skippable, bool withSound);
    /// Once a game frame while playing: ends a skipped or finished video, feeds the sound queue
    /// and uploads the frame whose time has come (at most one).
    void Update();
    /// Clears the screen, draws the current frame and presents.
    void Render();
    /// Draws the current frame letterboxed over the whole back buffer, without presenting.
    void DrawFrame();
    [[nodiscard]] bool IsPlaying() const;
    /// Whether the decoder thread is still reading the file.
    [[nodiscard]] bool IsDecoding() const;
    /// Holds or lets go of the decoder; the sound stream keeps being read.
    void SetPaused(bool paused);
    void Close();

    void CreateTextures();
    /// The plane textures go before a device reset and come back after it.
    void ReleaseResources();
    void RestoreResources();
    void OnPreDeviceReset() override { ReleaseResources(); }
    void OnPostDeviceReset() override { RestoreResources(); }

    /// Milliseconds of video time the sound handed over so far stands for, less the clock's lead,
    /// plus the monotonic time since the last hand-over; 0 until the lead has been handed over.
    [[nodiscard]] int64_t GetPlaybackMs() const;
    /// Whether the sound plays on an output, rather than silently on the monotonic clock.
    [[nodiscard]] bool HasSoundOutput() const { return channel_ != nullptr; }
    uint32_t GetWidth() const { return width_; }
    uint32_t GetHeight() const { return height_; }

    /// The stream's reader: fills `bytes` of interleaved floats from the queued sound.
    static void pcmreadcallback(void* user, float* buffer, uint32_t bytes);

private:
    void StartSound(bool withSound);
    /// Silent play: hands over silence for the monotonic time gone by since the last call.
    void DeliverSilence();
    bool UploadFrame();

    OGVDEC_Context* decoder_ = nullptr;
    std::unique_ptr<OGVDEC_VideoItem> currentFrame_;
    std::unique_ptr<OGVDEC_AudioItem> heldAudio_;
    uint32_t width_ = 0;
    uint32_t height_ = 0;
    bool skippable_ = false;
    AudioSystem* audioOverride_ = nullptr;
    AudioSystem* audio_ = nullptr;
    std::unique_ptr<AudioSound> sound_;
    std::unique_ptr<AudioChannel> channel_;
    bool silent_ = false;
    int64_t silentClockMs_ = -1;
    std::unique_ptr<RenderTexture> planes_[3];
    VideoFormat format_ = VideoFormat::CbCrPlanar;
};

} // namespace GAME
