// The front end's music: the title intro and its loop, the two credits tracks and the title
// screen's ambience, with the title volume easing between full and silent when the credits come
// and go. Owned by the menu manager. Main thread only.
#pragma once

#include "Engine/Sound/SoundDescriptor.h"
#include "Utility/Time/Timer.h"

#include <array>

namespace GAME {

class MenuMusic {
public:
    enum Track : size_t { kTitleIntro, kTitleLoop, kCredits, kCreditsRock, kAmbience, kTrackCount };
    static constexpr std::array<const char*, kTrackCount> kFiles{
        "Music/Main Title/MainTitle_Entry.ogg", "Music/Main Title/MainTitle_Loop.ogg", "Music/Credits/OV_Credits.ogg",
        "Music/Credits/OV_Rock.ogg", "Sounds/Ambience/MainTitleScreen/LoopTitleScreen.ogg"};
    /// Volume change of the title music per elapsed millisecond.
    static constexpr float kVolumeStep = 0.0004f;
    static constexpr int32_t kCreditsFadeMs = 2500;
    /// The fade into a game, and the updates it waits before it starts.
    static constexpr int32_t kLeaveFadeMs = 2500;
    static constexpr int32_t kLeaveFadeDelayUpdates = 5;

    MenuMusic();
    ~MenuMusic();
    MenuMusic(const MenuMusic&) = delete;
    MenuMusic& operator=(const MenuMusic&) = delete;

    void Start();
    void Update();
    void StartCredits();
    void StopCredits();
    /// Fades everything out on the way into a game.
    void FadeOutAll();
    /// Fades out over the duration, or stops and releases at once for 0.
    void Shutdown(int32_t durationMs);

    const SoundDescriptor& GetTrack(Track track) const { return tracks_[track]; }
    float GetCurrentVolume() const { return currentVolume_; }
    float GetTargetVolume() const { return targetVolume_; }
    bool IsCreditsMode() const { return creditsMode_; }

    /// The rock credits track is chosen by the option "rockOn".
    static bool IsRockOn();

private:
    SoundDescriptor& CreditsTrack() { return tracks_[IsRockOn() ? kCreditsRock : kCredits]; }

    std::array<SoundDescriptor, kTrackCount> tracks_;
    SystemTimer timer_;
    bool creditsMode_ = false;
    float targetVolume_ = 1.0f;
    float currentVolume_ = 1.0f;
};

} // namespace GAME
