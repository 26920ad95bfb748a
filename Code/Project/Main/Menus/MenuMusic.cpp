// The title music, its ambience and the credits tracks.
#include "Main/Menus/MenuMusic.h"

#include "Engine/Core/TheEngine.h"
#include "Engine/Options/GameOptions.h"
#include "Engine/Sound/SoundManager.h"

#include <cmath>

namespace GAME {

namespace {

// Plays a title intro that gives way to a loop, an ambience beside it, and a credits track that
// takes over while creditsMode_ is set. StartCredits and StopCredits only set the title's target
// volume; Update moves the current volume there and restarts what has run out, so it must be
// called regularly. Every method that plays or stops sound does nothing to the tracks without a
// sound manager.
SoundManager* Sound() {
    return TheEngine().GetSoundManager();
}

} // namespace

MenuMusic::MenuMusic() {
    SoundManager* sound = Sound();
    for (size_t i = 0; i < kTrackCount; ++i) {
        // The category depends on the order of the tracks: those up to kCreditsRock count as
        // music, later ones as effects.
        tracks_[i].category = i <= kCreditsRock ? static_cast<uint32_t>(SoundCategory::Music)
                                                : static_cast<uint32_t>(SoundCategory::Effects);
        if (sound != nullptr) {
            sound->LoadSound(kFiles[i], tracks_[i]);
        }
    }
    timer_.Reset();
}

MenuMusic::~MenuMusic() = default;

bool MenuMusic::IsRockOn() {
    // The option alone chooses the rock track. A rule by the calendar after the end of the game
    // was once meant to choose it too, but read its date in a form it could never match.
    return TheEngine().GetOptions().GetBool(OptionBool::kRockOn);
}

void MenuMusic::Start() {
    SoundManager* sound = Sound();
    if (sound == nullptr) {
        return;
    }
    sound->Play(tracks_[kTitleIntro], true);
    tracks_[kAmbience].loop = true;
    sound->Play(tracks_[kAmbience], true);
}

void MenuMusic::Update() {
    timer_.Update(false);
    const int32_t elapsed = timer_.GetDelta();
    const float step = kVolumeStep * static_cast<float>(elapsed);
    // A gap smaller than one step is closed exactly, so the volume cannot swing around its target:
    // with a step of 0.25, 0.1 on the way to 0 becomes 0, not -0.15. When no time has passed the
    // volume stays as it is.
    if (std::fabs(targetVolume_ - currentVolume_) < step || step <= 0.0f) {
        if (step > 0.0f) {
            currentVolume_ = targetVolume_;
        }
    } else {
        currentVolume_ += targetVolume_ > currentVolume_ ? step : -step;
    }
    SoundManager* sound = Sound();
    if (sound == nullptr) {
        return;
    }
    if (sound->IsPlaying(tracks_[kTitleIntro])) {
        sound->SetVolume(tracks_[kTitleIntro], currentVolume_);
    }
    if (sound->IsPlaying(tracks_[kTitleLoop])) {
        // The loop starts only once the intro is no longer playing. During the credits it is
        // turned down, not stopped; the ambience keeps its volume.
        sound->SetVolume(tracks_[kTitleLoop], currentVolume_);
    } else if (!sound->IsPlaying(tracks_[kTitleIntro])) {
        tracks_[kTitleLoop].loop = true;
        sound->Play(tracks_[kTitleLoop], true);
    }
    if (creditsMode_) {
        SoundDescriptor& credits = CreditsTrack();
        if (!sound->IsPlaying(credits)) {
            sound->Play(credits, true);
        }
    }
}

void MenuMusic::StartCredits() {
    creditsMode_ = true;
    targetVolume_ = 0.0f;
    SoundDescriptor& credits = CreditsTrack();
    credits.loop = true;
    if (SoundManager* sound = Sound(); sound != nullptr) {
        sound->Play(credits, true);
    }
}

void MenuMusic::StopCredits() {
    // Cleared before the fade, otherwise Update would start the credits track again as soon as it
    // ended.
    creditsMode_ = false;
    targetVolume_ = 1.0f;
    SoundManager* sound = Sound();
    if (sound == nullptr) {
        return;
    }
    // Asks which track is really playing instead of reading the option, which may have changed
    // since the credits began.
    if (sound->IsPlaying(tracks_[kCredits])) {
        sound->FadeOut(tracks_[kCredits].id, kCreditsFadeMs, 0, false);
    } else if (sound->IsPlaying(tracks_[kCreditsRock])) {
        sound->FadeOut(tracks_[kCreditsRock].id, kCreditsFadeMs, 0, false);
    }
}

void MenuMusic::FadeOutAll() {
    SoundManager* sound = Sound();
    if (sound == nullptr) {
        return;
    }
    for (Track track : {kAmbience, kTitleIntro, kTitleLoop, kCredits, kCreditsRock}) {
        if (sound->IsPlaying(tracks_[track])) {
            sound->FadeOut(tracks_[track].id, kLeaveFadeMs, kLeaveFadeDelayUpdates, true);
        } else if (tracks_[track].id >= 0) {
            // A track that is loaded but silent has nothing to fade and is released at once; a
            // negative id means there is nothing to release.
            sound->ReleaseSound(tracks_[track]);
        }
    }
}

void MenuMusic::Shutdown(int32_t durationMs) {
    SoundManager* sound = Sound();
    if (sound == nullptr) {
        return;
    }
    for (SoundDescriptor& track : tracks_) {
        if (track.id < 0) {
            continue;
        }
        // A duration of 0 stops and releases each loaded track immediately; any other value hands
        // it to a fade without asking whether it is playing.
        if (durationMs != 0) {
            sound->FadeOut(track.id, durationMs, 0, true);
        } else {
            sound->Stop(track);
            sound->ReleaseSound(track);
        }
    }
}

} // namespace GAME
