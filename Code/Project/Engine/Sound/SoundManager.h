// The engine's one sound system. It owns the audio layer, a table of 128 voice slots over a pool
// of reusable voices, and the sound resource manager; it plays descriptors in 2D, in 3D and as
// streams, stops, pauses, fades and moves them, keeps the 3D listener, applies the four volume
// options and runs one update per frame that also drives the audio layer's own update.
//
// Created by the engine and kept for the life of the process. Main thread only, except Play and
// Play3D, which may be called from any thread and then only queue a request that the next Update
// starts; the release list has its own lock because end callbacks and Stop both feed it.
#pragma once

#include "Engine/Graphics/ResourceManager.h"
#include "Engine/Sound/SoundDescriptor.h"
#include "Engine/Sound/SoundResource.h"
#include "Engine/World/WorldCoords.h"
#include "Utility/Threads/CriticalSection.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace GAME {

class AudioChannel;
class AudioSound;
class AudioSystem;
class ResourceLoader;
class SoundManager;
enum class AudioOutput : int32_t;

/// One playing instance of a descriptor. Owned by the manager's pool.
struct SoundVoice {
    bool is3D = false;
    SoundDescriptor descriptor;
    SoundManager* manager = nullptr;
    std::unique_ptr<AudioSound> sound2D;
    std::unique_ptr<AudioSound> sound3D;
    std::unique_ptr<AudioChannel> channel;
    int slot = -1;
    bool distanceManaged = false;
    float volume = 0.0f; ///< the last volume sent to the channel

    SoundVoice();
    ~SoundVoice();
    /// Stops the channel and releases the sound objects.
    void ReleaseAudio();
};

/// A play started off the main thread, waiting for the next update.
struct SoundRequest {
    int kind = 0; ///< 0 2D, 1 3D
    SoundDescriptor descriptor;
    uint8_t touch = 0;
};

/// A sound that follows an entity.
struct SoundAttachment {
    int32_t id = -1;
    std::string fileName;
    SoundDescriptor descriptor;
    uint32_t entityId = 0;
};

/// A fade of one voice to silence.
struct SoundFade {
    float startVolume = 0.0f;
    int32_t durationMs = 0;
    int32_t id = -1;
    int32_t remainingMs = 0;
    int32_t delay = 0; ///< in updates
    bool releaseResource = false;
};

/// A resource release waiting until no voice plays its sound.
struct SoundDeferredRelease {
    int32_t id = -1;
    std::string fileName;
    SoundDescriptor descriptor;
};

class SoundManager {
public:
    static constexpr int kSlotCount = 128;
    static constexpr float kListenerHeight = 5.0f;
    static constexpr float kMaxDistance = 100.0f;

    enum class State : int32_t { Off = 0, Running = 1, Paused = 4 };

    /// The loader is handed to the sound resource manager. Creates the pooled voices; no output yet.
    explicit SoundManager(ResourceLoader* loader);
    /// Stops what plays, waits up to 500 ms for the slots to empty and closes the output.
    ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    /// Opens the output and starts the audio layer; false leaves the manager silent (state 0).
    bool Initialize();
    /// As Initialize, on the given output (tests render through the loopback output).
    bool Initialize(AudioOutput output);

    bool Play(const SoundDescriptor& descriptor, bool touch);
    bool Play3D(const SoundDescriptor& descriptor, bool touch);
    /// While set, Play (2-D) or Play3D requests are refused; what already plays goes on.
    void SetSuppress2DSounds(bool suppress) { suppress2DSounds_ = suppress; }
    void SetSuppress3DSounds(bool suppress) { suppress3DSounds_ = suppress; }
    bool IsSuppressing2DSounds() const { return suppress2DSounds_; }
    bool IsSuppressing3DSounds() const { return suppress3DSounds_; }
    void Stop(const SoundDescriptor& descriptor);
    void StopAndDetach(const SoundDescriptor& descriptor);
    /// Removes the first attachment of the descriptor's id; the sound plays on where it is.
    void Detach(const SoundDescriptor& descriptor);
    void StopAll();
    bool IsPlaying(const SoundDescriptor& descriptor) const;
    void SetVolume(SoundDescriptor& descriptor, float volume);
    void FadeOut(int32_t soundId, int32_t durationMs, int32_t delay, bool releaseResource);
    void FadeOutAll(int32_t ms);
    void FadeInAll(int32_t ms);
    void AttachToEntity(const SoundDescriptor& descriptor, uint32_t entityId);
    void PauseAll();
    void Pause() { PauseAll(); }
    void ResumeAll();
    void SetListenerPosition(const WorldVec3& position);
    void SetListenerOrientation(const Vec3& up, const Vec3& forward);
    const WorldVec3& GetListenerPosition() const { return listenerPosition_; }
    float GetListenerHeight() const { return listenerHeight_; }
    void SetPitchScale(float scale);
    void EnableDistanceFade() { distanceFade_ = true; }
    void DisableDistanceFade() { distanceFade_ = false; }
    int32_t PlayLength(int32_t soundId) const;
    void PurgeUnusedSounds();
    /// The per-frame work with the engine's frame delta.
    void Update();
    /// The per-frame work with the given frame delta in milliseconds.
    void Update(int32_t frameDeltaMs);

    /// Registers a file into the descriptor: a stream for ".ogg" names, else a shared resource.
    bool LoadSound(const char* fileName, SoundDescriptor& descriptor);
    /// Gives the descriptor's resource back, after its last voice has gone.
    void ReleaseSound(SoundDescriptor& descriptor);
    void ProcessDeferredReleases();

    /// Called by the audio layer when a channel's sound has ended.
    static void OnChannelCallback(AudioChannel* channel);

    State GetState() const { return state_.load(); }
    ResourceManager<SoundResource>& GetResourceManager() { return resources_; }
    AudioSystem* GetAudioSystem() const { return system_.get(); }
    /// The voice in a slot, or null.
    const SoundVoice* GetSlot(int slot) const { return slots_[static_cast<size_t>(slot)]; }
    /// The volume table entry of a category (0 effects, 1 music, 2 dialog, 3 master).
    float GetCategoryVolume(int category) const { return volumes_[static_cast<size_t>(category)]; }
    size_t GetDeferredReleaseCount() const { return deferred_.size(); }

private:
    /// Keeps a play asked for off the main thread (kind as in SoundRequest) for the next update;
    /// false when there is no output.
    bool QueueRequest(int kind, const SoundDescriptor& descriptor, bool touch);
    /// Hooks the voice's end callback, puts it in its slot and lets it sound.
    void StartVoice(SoundVoice& voice, int slot);
    bool StartStream(const SoundDescriptor& descriptor);
    /// Takes a slot and a voice and starts the descriptor's decoded sound on it, paused; null
    /// (and the voice given back) when it cannot.
    SoundVoice* StartMemoryVoice(const SoundDescriptor& descriptor, bool touch, bool is3D, int& slot);
    int FindFreeSlot() const;
    SoundVoice* TakeVoice();
    void ReturnVoice(SoundVoice* voice);
    SoundVoice* FirstVoice(int32_t id) const;
    bool AnyVoice(int32_t id) const;
    float BaseVolume(uint32_t category) const;
    /// The volume of a voice by the formula of its kind, sent to its channel.
    void ApplyVoiceVolume(SoundVoice& voice, float volume, uint32_t category);
    void ReapplyVolumes(bool musicOnly);
    void QueueRelease(SoundVoice* voice);
    void ProcessReleasedVoices();
    void UpdateDucking(int32_t delta);
    void UpdateVolumeOptions();
    void UpdateMasterFade(int32_t delta, bool fadingIn);
    void UpdateAttachments();
    void UpdateFades(int32_t delta);
    void UpdateDistanceFade();
    void ReleaseResourceNow(SoundDescriptor& descriptor);
    void SendPosition(SoundVoice& voice);

    CriticalSection requestLock_;
    CriticalSection releaseLock_;
    /// Read by plays from other threads, which queue nothing while the manager is off.
    std::atomic<State> state_{State::Off};
    int32_t nextSoundId_ = 0;
    ResourceManager<SoundResource> resources_;
    std::unique_ptr<AudioSystem> system_;
    std::array<SoundVoice*, kSlotCount> slots_{};
    std::vector<std::unique_ptr<SoundVoice>> voices_; ///< every voice ever made
    std::vector<SoundVoice*> pool_;                   ///< idle voices, last in first out
    std::deque<SoundRequest> requests_;
    std::vector<SoundVoice*> releaseList_;
    std::vector<SoundAttachment> attachments_;
    std::vector<SoundFade> fades_;
    std::vector<SoundDeferredRelease> deferred_;
    std::atomic<bool> suppress2DSounds_{false};
    std::atomic<bool> suppress3DSounds_{false};
    WorldVec3 listenerPosition_;
    std::array<float, 3> listenerPos_{};
    std::array<float, 3> listenerForward_{};
    std::array<float, 3> listenerUp_{};
    float listenerHeight_ = kListenerHeight;
    std::array<float, 4> volumes_{1.0f, 1.0f, 1.0f, 1.0f};
    float pauseFactor_ = 1.0f;
    float duckFactor_ = 1.0f;
    float duckTarget_ = 1.0f;
    float masterFade_ = 1.0f;
    int32_t masterFadeTotal_ = 0;
    int32_t masterFadeRemaining_ = 0;
    bool masterFadingIn_ = false;
    bool masterFadingOut_ = false;
    bool distanceFade_ = false;
    float pitchScale_ = 1.0f;
};

/// The engine's sound manager, or null before it exists or when it was not created.
/// The engine installs its manager here when it creates it and removes it when it deletes it.
SoundManager* GetSoundManager();
void SetSoundManager(SoundManager* manager);

} // namespace GAME
