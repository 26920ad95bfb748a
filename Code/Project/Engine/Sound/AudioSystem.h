// The engine's own small audio layer: sounds decoded from an in-memory file image or streamed
// through file callbacks, channels that play them in 2D or 3D, one listener, and an update that
// refills streams and reports channels whose sound has ended. It is all the sound manager needs
// of an audio library, and it is the seam to the platform's audio output (OpenAL Soft here, with
// libsndfile decoding). Positions and vectors are left-handed (x right, y up, z forward).
//
// Main thread only. Objects are owned by whoever created them through the system; a channel or
// sound that is destroyed never calls back.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace GAME {

class AudioChannel;
class AudioSystem;

/// Result codes of the layer; 0 is success.
enum class AudioResult : int32_t { Ok = 0, FileNotFound = 18, Failed = 1, BadFormat = 2 };

/// Creation modes (bit values as the sound manager passes them).
namespace AudioMode {
constexpr uint32_t kLoopNormal = 0x2;
constexpr uint32_t k2D = 0x8;
constexpr uint32_t k3D = 0x10;
constexpr uint32_t kOpenMemory = 0x800;
constexpr uint32_t kOpenOnly = 0x2000;
} // namespace AudioMode

/// Sample formats a probe reports: 1 8-bit PCM, 2 16-bit PCM, anything else something else.
enum class AudioFormat : int32_t { None = 0, Pcm8 = 1, Pcm16 = 2, Pcm24 = 3, Pcm32 = 4, Float = 5, Compressed = 6 };

/// Units of a sound's length.
enum class AudioTimeUnit : uint32_t { Milliseconds = 1, PcmBytes = 4 };

/// Where the mixed output goes: the default device, or a loopback device that a caller renders
/// into its own buffer (44100 Hz, stereo, 32-bit float).
enum class AudioOutput : int32_t { Device = 0, Loopback = 1 };

/// File access for streams: open (name, out size, out handle), close, read, seek.
struct AudioFileCallbacks {
    AudioResult (*open)(const char* name, uint32_t* size, void** handle) = nullptr;
    AudioResult (*close)(void* handle) = nullptr;
    AudioResult (*read)(void* handle, void* buffer, uint32_t count, uint32_t* bytesRead) = nullptr;
    AudioResult (*seek)(void* handle, uint32_t position) = nullptr;
};

/// Fills `bytes` bytes of interleaved 32-bit float samples of a user stream. Called from
/// AudioSystem::Update and when the stream starts, on the thread that calls them.
using AudioReadCallback = void (*)(void* user, float* buffer, uint32_t bytes);

/// A decoded sound or an open stream.
class AudioSound {
public:
    ~AudioSound();
    AudioSound(const AudioSound&) = delete;
    AudioSound& operator=(const AudioSound&) = delete;

    uint32_t GetLength(AudioTimeUnit unit) const;
    AudioFormat GetFormat() const { return format_; }
    int GetChannels() const { return channels_; }
    int GetSampleRate() const { return sampleRate_; }
    bool IsStream() const { return stream_ != nullptr; }

private:
    friend class AudioSystem;
    friend class AudioChannel;
    struct Stream;

    AudioSound() = default;

    AudioSystem* system_ = nullptr;
    uint32_t mode_ = 0;
    uint32_t buffer_ = 0; ///< the whole sound, for memory sounds
    AudioFormat format_ = AudioFormat::None;
    int channels_ = 0;
    int sampleRate_ = 0;
    uint64_t frames_ = 0;
    std::unique_ptr<Stream> stream_;
    AudioChannel* streamChannel_ = nullptr; ///< a stream plays on one channel at a time
};

/// One playing instance of a sound.
class AudioChannel {
public:
    using EndCallback = void (*)(AudioChannel* channel);

    ~AudioChannel();
    AudioChannel(const AudioChannel&) = delete;
    AudioChannel& operator=(const AudioChannel&) = delete;

    void Stop();
    void SetPaused(bool paused);
    bool IsPaused() const { return paused_; }
    /// True until the sound has ended or the channel was stopped.
    bool IsPlaying() const;
    void SetVolume(float volume);
    float GetVolume() const { return volume_; }
    /// Playback rate multiplier on top of the frequency.
    void SetPitch(float pitch);
    /// Playback rate in Hz; the sound's own rate plays it unchanged.
    void SetFrequency(float hz);
    /// For a looping sound: 0 loops without end; n > 0 plays n passes in all, the current one
    /// included, and stops. A stream stops at the end of its current pass whatever n is.
    void SetLoopCount(int count);
    void Set3DAttributes(const float position[3], const float velocity[3]);
    void Set3DMinMaxDistance(float minimum, float maximum);
    void SetUserData(void* data) { userData_ = data; }
    void* GetUserData() const { return userData_; }
    /// Called from AudioSystem::Update once the channel's sound has ended (or it was stopped).
    void SetCallback(EndCallback callback) { callback_ = callback; }

private:
    friend class AudioSystem;
    friend class AudioSound;
    AudioChannel() = default;
    void ApplyPitch();
    void QueueStream(bool refillAll);

    AudioSystem* system_ = nullptr;
    AudioSound* sound_ = nullptr;
    uint32_t source_ = 0;
    bool paused_ = true;
    bool stopped_ = false;
    bool started_ = false;
    bool ended_ = false;
    bool reported_ = false;
    bool looping_ = false;
    int loopCount_ = 0; ///< repeats still to play of a counted loop; 0 endless
    bool countedLoop_ = false;
    int lastOffset_ = 0;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    float frequencyRatio_ = 1.0f;
    void* userData_ = nullptr;
    EndCallback callback_ = nullptr;
};

/// Reads only the header of a file image: its sample format and frame count. Needs no output and
/// may run on any thread. BadFormat when the bytes are not a sound file with at least one frame.
AudioResult ProbeSound(const uint8_t* data, uint32_t length, AudioFormat& format);

class AudioSystem {
public:
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    /// A system over the output; null when no output can be opened.
    static std::unique_ptr<AudioSystem> Create(AudioOutput output);

    /// Prepares `maxChannels` voices. Failed when the output refuses them.
    AudioResult Init(int maxChannels);
    AudioResult SetFileSystem(const AudioFileCallbacks& callbacks, int blockAlign);
    void Set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale);
    /// Listener 0; the velocity is not used.
    void Set3DListenerAttributes(const float position[3], const float forward[3], const float up[3]);

    /// A sound from a complete file image in memory (mode bit kOpenMemory); with kOpenOnly only
    /// the format is read. The bytes may be released once this returns.
    AudioResult CreateSound(const uint8_t* data, uint32_t length, uint32_t mode, std::unique_ptr<AudioSound>& out);
    /// A stream read through the file callbacks while it plays.
    AudioResult CreateStream(const std::string& name, uint32_t mode, std::unique_ptr<AudioSound>& out);
    /// A stream whose samples a callback supplies as it plays (mode bits 2D, loop and open-only
    /// are implied): `channels` of 32-bit floats at `rate`, asked for in blocks of `blockFrames`.
    AudioResult CreateUserStream(int channels, int rate, int blockFrames, AudioReadCallback read, void* user,
                                 std::unique_ptr<AudioSound>& out);
    /// A new channel playing the sound, starting paused or not.
    AudioResult PlaySound(AudioSound& sound, bool paused, std::unique_ptr<AudioChannel>& out);
    /// Refills streams, restarts counted loops and calls the end callback of every channel whose
    /// sound has ended since the last update.
    void Update();

    /// Loopback output only: mixes `frames` stereo frames into `out` (2 × frames floats).
    void RenderLoopback(float* out, int frames);
    static constexpr int kLoopbackRate = 44100;

private:
    friend class AudioChannel;
    friend class AudioSound;
    AudioSystem() = default;

    void* device_ = nullptr;
    void* context_ = nullptr;
    bool loopback_ = false;
    int maxChannels_ = 0;
    AudioFileCallbacks files_;
    int blockAlign_ = 2048;
    float rolloffScale_ = 1.0f;
    std::vector<AudioChannel*> channels_;
};

} // namespace GAME
