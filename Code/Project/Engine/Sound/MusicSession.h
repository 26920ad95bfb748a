// The music the jukebox plays, as three record classes: a generated playlist (a drone with
// melodies and percussion over it, each restarting after a random pause), a boss theme (intro,
// loop and two endings) and an event theme that hands the jukebox the playlist to go on with.
// Created by record name and owned and driven by the Jukebox; main thread only. Every sound is
// music (category 1), played in 2D with the touch flag set.
//
// A playlist without a drone lays its melodies and percussion over silence, as though a drone
// played throughout that never closes the window for new layers.
#pragma once

#include "Engine/Objects/Object.h"
#include "Engine/Sound/SoundDescriptor.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

/// A pause drawn from [min, max) whole seconds, in milliseconds; min when the range is empty.
int32_t DrawPauseMs(int32_t minSeconds, int32_t maxSeconds);

class MusicSession : public Object {
    GAME_DECLARE_CLASS(MusicSession)

public:
    static constexpr int kLayerSlots = 10;
    static constexpr int32_t kTickMs = 200;
    static constexpr int32_t kNewLayersWindowMs = 80000;

    MusicSession() = default;
    /// Fades the playing parts out and gives back every sound it registered.
    ~MusicSession() override;

    void Load(const LoadTable& record) override;
    void Tick(int32_t ms);
    void SetVolumeScale(float scale) { volumeScale_ = scale; }
    float GetVolumeScale() const { return volumeScale_; }
    void Pause() { paused_ = true; }
    void Unpause() { paused_ = false; }
    bool IsPaused() const { return paused_; }
    /// Each playing part fades out over 1500 ms.
    void FadeOutParts();
    bool IsPlayingAnything() const;

    void SetName(const std::string& name) { name_ = name; }
    const std::string& GetName() const { return name_; }
    int32_t GetMelodyIndex() const { return melodyIndex_; }
    int32_t GetDroneCountdown() const { return droneCountdown_; }
    const SoundDescriptor& GetDrone() const { return drone_; }
    const SoundDescriptor& GetCurrentMelody() const { return currentMelody_; }
    const SoundDescriptor& GetCurrentPercussion() const { return currentPercussion_; }

private:
    int32_t DrawDronePause() const;
    void DroneStep(int32_t a);
    void MelodyStep(int32_t a);
    void PercussionStep(int32_t a);

    std::string name_;
    SoundDescriptor drone_;
    bool noDrone_ = true;
    std::array<SoundDescriptor, kLayerSlots> melodies_;
    int32_t melodyCount_ = 0;
    std::array<SoundDescriptor, kLayerSlots> percussions_;
    int32_t percussionCount_ = 0;
    bool randomizeMelodies_ = true;
    SoundDescriptor currentMelody_;
    SoundDescriptor currentPercussion_;
    int32_t melodyIndex_ = 0;
    int32_t droneCountdown_ = 0;
    int32_t melodyCountdown_ = 0;
    int32_t percussionCountdown_ = 0;
    int32_t droneElapsed_ = 0;
    int32_t droneMinTime_ = 0;
    int32_t droneMaxTime_ = 0;
    int32_t melodyMinTime_ = 0;
    int32_t melodyMaxTime_ = 0;
    int32_t percussionMinTime_ = 0;
    int32_t percussionMaxTime_ = 0;
    float droneVolume_ = 0.0f;
    std::array<float, kLayerSlots> melodyVolume_{};
    float percussionVolume_ = 0.0f;
    bool paused_ = false;
    float volumeScale_ = 1.0f;
    int32_t tickAccumulator_ = 0;
    bool loaded_ = false;
};

class BossMusicSession : public Object {
    GAME_DECLARE_CLASS(BossMusicSession)

public:
    enum class State : int32_t { Intro = 0, Loop = 1, BossDeath = 2, PlayerDeath = 3 };

    BossMusicSession() = default;
    ~BossMusicSession() override;

    void Load(const LoadTable& record) override;
    void Start();
    void Stay() { fadeTarget_ = leaveFade_; }
    void Leave() { fadeTarget_ = 0; }
    void Update(int32_t ms);

    State GetState() const { return state_; }
    /// Every part the session has begun, in order, however briefly it played.
    const std::vector<State>& GetStartedParts() const { return started_; }
    int32_t GetFadeLevel() const { return fadeLevel_; }
    int32_t GetLeaveFade() const { return leaveFade_; }

private:
    State state_ = State::Intro;
    std::vector<State> started_;
    int32_t fadeLevel_ = 0;
    int32_t fadeTarget_ = 0;
    SoundDescriptor intro_;
    SoundDescriptor loop_;
    SoundDescriptor bossDeath_;
    SoundDescriptor playerDeath_;
    int32_t endCrossfade_ = 0;
    int32_t leaveFade_ = 1000;
};

class EventMusicSession : public Object {
    GAME_DECLARE_CLASS(EventMusicSession)

public:
    EventMusicSession() = default;
    ~EventMusicSession() override;

    void Load(const LoadTable& record) override;
    void Start();
    void SetVolumeScale(float scale);
    void Stop();
    void Update(int32_t ms);
    bool IsActive() const;

    void SetName(const std::string& name) { name_ = name; }
    const std::string& GetName() const { return name_; }
    SoundDescriptor& GetTheme() { return theme_; }
    int32_t GetFadeTime() const { return fadeTime_; }
    const std::string& GetNextPlaylist() const { return nextPlaylist_; }

private:
    std::string name_;
    SoundDescriptor theme_;
    float baseVolume_ = 0.0f;
    float volume_ = 0.0f;
    int32_t delay_ = 0;
    int32_t fadeTime_ = 5000;
    bool started_ = false;
    std::string nextPlaylist_;
};

} // namespace GAME
