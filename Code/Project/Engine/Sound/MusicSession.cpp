#include "Engine/Sound/MusicSession.h"

#include "Engine/Records/LoadTable.h"
#include "Engine/Sound/Jukebox.h"
#include "Engine/Sound/SoundManager.h"
#include "Utility/Random/CRandom.h"

#include <algorithm>

namespace GAME {

GAME_REGISTER_CLASS(MusicSession, Object);
GAME_REGISTER_CLASS(BossMusicSession, Object);
GAME_REGISTER_CLASS(EventMusicSession, Object);

int32_t DrawPauseMs(int32_t minSeconds, int32_t maxSeconds) {
    const int32_t r = PresentationRand();
    // An empty range (the defaults leave both bounds equal) waits its lower bound.
    if (maxSeconds <= minSeconds) {
        return minSeconds * 1000;
    }
    return (minSeconds + r % (maxSeconds - minSeconds)) * 1000;
}

namespace {

/// Registers a music sound and asks for its load; false for an empty name.
bool RegisterMusic(SoundManager& manager, const char* name, SoundDescriptor& d) {
    if (!manager.LoadSound(name, d)) {
        return false;
    }
    d.RequestLoad(0);
    d.category = 1;
    return true;
}

} // namespace

// --- MusicSession ---

MusicSession::~MusicSession() {
    SoundManager* manager = GetSoundManager();
    if (manager == nullptr) {
        return;
    }
    FadeOutParts();
    // Every slot: names with gaps leave registered sounds past the counted ones, and an empty
    // slot gives nothing back.
    manager->ReleaseSound(drone_);
    for (SoundDescriptor& melody : melodies_) {
        manager->ReleaseSound(melody);
    }
    for (SoundDescriptor& percussion : percussions_) {
        manager->ReleaseSound(percussion);
    }
}

void MusicSession::Load(const LoadTable& record) {
    const std::string droneName = record.GetString("Drone", "");
    randomizeMelodies_ = record.GetBool("randomizeMelodies", true);
    std::array<std::string, kLayerSlots> melodyNames;
    std::array<std::string, kLayerSlots> percussionNames;
    for (int i = 0; i < kLayerSlots; ++i) {
        melodyNames[static_cast<size_t>(i)] = record.GetString("Melody" + std::to_string(i + 1), "");
    }
    for (int i = 0; i < kLayerSlots; ++i) {
        percussionNames[static_cast<size_t>(i)] = record.GetString("Percussion" + std::to_string(i + 1), "");
    }
    percussionMinTime_ = record.GetInt("percussionMinTime", 0);
    percussionMaxTime_ = record.GetInt("percussionMaxTime", 0);
    melodyMinTime_ = record.GetInt("melodyMinTime", 0);
    melodyMaxTime_ = record.GetInt("melodyMaxTime", 0);
    droneMinTime_ = record.GetInt("droneMinTime", 0);
    droneMaxTime_ = record.GetInt("droneMaxTime", 0);
    percussionVolume_ = record.GetFloat("percussionVolume", 0.0f);
    for (int i = 0; i < kLayerSlots; ++i) {
        melodyVolume_[static_cast<size_t>(i)] = record.GetFloat("melodyVolume" + std::to_string(i + 1), 0.0f);
    }
    droneVolume_ = record.GetFloat("droneVolume", 0.0f);

    noDrone_ = droneName.empty();
    if (SoundManager* manager = GetSoundManager(); manager != nullptr) {
        if (!noDrone_) {
            RegisterMusic(*manager, droneName.c_str(), drone_);
        }
        for (int i = 0; i < kLayerSlots; ++i) {
            if (RegisterMusic(*manager, melodyNames[static_cast<size_t>(i)].c_str(),
                              melodies_[static_cast<size_t>(i)])) {
                ++melodyCount_;
            }
            if (RegisterMusic(*manager, percussionNames[static_cast<size_t>(i)].c_str(),
                              percussions_[static_cast<size_t>(i)])) {
                ++percussionCount_;
            }
        }
    }
    droneCountdown_ = DrawDronePause();
    melodyCountdown_ = DrawPauseMs(melodyMinTime_, melodyMaxTime_);
    percussionCountdown_ = DrawPauseMs(percussionMinTime_, percussionMaxTime_);
    loaded_ = true;
}

int32_t MusicSession::DrawDronePause() const {
    const Jukebox& jukebox = Jukebox::Get();
    if (jukebox.GetDroneOverrideMin() != -1) {
        return DrawPauseMs(jukebox.GetDroneOverrideMin(), jukebox.GetDroneOverrideMax());
    }
    return DrawPauseMs(droneMinTime_, droneMaxTime_);
}

void MusicSession::Tick(int32_t ms) {
    if (paused_) {
        return;
    }
    tickAccumulator_ += ms;
    if (tickAccumulator_ < kTickMs) {
        return;
    }
    const int32_t a = tickAccumulator_;
    DroneStep(a);
    MelodyStep(a);
    PercussionStep(a);
    tickAccumulator_ = 0;
}

void MusicSession::DroneStep(int32_t a) {
    SoundManager* manager = GetSoundManager();
    if (noDrone_ || manager == nullptr) {
        return;
    }
    if (manager->IsPlaying(drone_)) {
        droneElapsed_ += a;
        if (droneCountdown_ == 0) {
            droneCountdown_ = DrawDronePause();
        }
        if (volumeScale_ != 1.0f) {
            manager->SetVolume(drone_, droneVolume_ * volumeScale_);
        }
    } else if (droneCountdown_ <= 0) {
        droneCountdown_ = 0;
        drone_.volume = volumeScale_ * droneVolume_;
        manager->Play(drone_, true);
        droneElapsed_ = 0;
    } else {
        if (volumeScale_ != 1.0f) {
            manager->SetVolume(drone_, droneVolume_ * volumeScale_);
        }
        const Jukebox& jukebox = Jukebox::Get();
        if (jukebox.GetDroneOverrideMax() != -1 && jukebox.GetDroneOverrideMax() * 1000 < droneCountdown_) {
            droneCountdown_ = DrawPauseMs(jukebox.GetDroneOverrideMin(), jukebox.GetDroneOverrideMax());
        }
        droneCountdown_ -= a;
    }
}

void MusicSession::MelodyStep(int32_t a) {
    SoundManager* manager = GetSoundManager();
    if (melodyCount_ == 0 || manager == nullptr) {
        return;
    }
    const bool dronePlaying = noDrone_ || manager->IsPlaying(drone_);
    if (manager->IsPlaying(currentMelody_)) {
        if (melodyCountdown_ == 0) {
            melodyCountdown_ = DrawPauseMs(melodyMinTime_, melodyMaxTime_);
        }
        if (volumeScale_ != 1.0f) {
            manager->SetVolume(currentMelody_, melodyVolume_[static_cast<size_t>(melodyIndex_)] * volumeScale_);
        }
    } else if (melodyCountdown_ > 0) {
        if (!dronePlaying || droneElapsed_ > kNewLayersWindowMs - 1) {
            return;
        }
        if (volumeScale_ != 1.0f) {
            manager->SetVolume(currentMelody_, melodyVolume_[static_cast<size_t>(melodyIndex_)] * volumeScale_);
        }
        melodyCountdown_ -= a;
    } else {
        melodyCountdown_ = 0;
        if (randomizeMelodies_) {
            melodyIndex_ = PresentationRand() % melodyCount_;
        } else {
            melodyIndex_ = (melodyIndex_ + 1) % melodyCount_;
        }
        currentMelody_ = melodies_[static_cast<size_t>(melodyIndex_)];
        if (!dronePlaying) {
            return;
        }
        currentMelody_.volume = melodyVolume_[static_cast<size_t>(melodyIndex_)] * volumeScale_;
        manager->Play(currentMelody_, true);
    }
}

void MusicSession::PercussionStep(int32_t a) {
    SoundManager* manager = GetSoundManager();
    if (percussionCount_ == 0 || manager == nullptr) {
        return;
    }
    const bool dronePlaying = noDrone_ || manager->IsPlaying(drone_);
    if (manager->IsPlaying(currentPercussion_)) {
        if (percussionCountdown_ == 0) {
            percussionCountdown_ = DrawPauseMs(percussionMinTime_, percussionMaxTime_);
        }
        if (volumeScale_ != 1.0f) {
            manager->SetVolume(currentPercussion_, percussionVolume_ * volumeScale_);
        }
    } else if (percussionCountdown_ < 1) {
        percussionCountdown_ = 0;
        currentPercussion_ = percussions_[static_cast<size_t>(PresentationRand() % percussionCount_)];
        if (dronePlaying && manager->IsPlaying(currentMelody_) && droneElapsed_ < kNewLayersWindowMs) {
            currentPercussion_.volume = volumeScale_ * percussionVolume_;
            manager->Play(currentPercussion_, true);
        }
    } else if (dronePlaying) {
        percussionCountdown_ -= a;
    }
}

void MusicSession::FadeOutParts() {
    SoundManager* manager = GetSoundManager();
    if (manager == nullptr) {
        return;
    }
    for (const SoundDescriptor* d : {&drone_, &currentMelody_, &currentPercussion_}) {
        if (manager->IsPlaying(*d)) {
            manager->FadeOut(d->id, 1500, 0, false);
        }
    }
}

bool MusicSession::IsPlayingAnything() const {
    SoundManager* manager = GetSoundManager();
    if (manager == nullptr) {
        return false;
    }
    return (!noDrone_ && manager->IsPlaying(drone_)) || manager->IsPlaying(currentMelody_) ||
           manager->IsPlaying(currentPercussion_);
}

// --- BossMusicSession ---

BossMusicSession::~BossMusicSession() {
    if (SoundManager* manager = GetSoundManager(); manager != nullptr) {
        for (SoundDescriptor* d : {&intro_, &loop_, &bossDeath_, &playerDeath_}) {
            manager->Stop(*d);
            manager->ReleaseSound(*d);
        }
    }
}

void BossMusicSession::Load(const LoadTable& record) {
    const std::string names[4] = {record.GetString("IntroMusic", ""), record.GetString("LoopMusic", ""),
                                  record.GetString("BossDeathMusic", ""), record.GetString("PlayerDeathMusic", "")};
    const float volumes[4] = {record.GetFloat("IntroVolume", 1.0f), record.GetFloat("LoopingVolume", 1.0f),
                              record.GetFloat("BossDeathVolume", 1.0f), record.GetFloat("PlayerDeathVolume", 1.0f)};
    SoundDescriptor* descriptors[4] = {&intro_, &loop_, &bossDeath_, &playerDeath_};
    if (SoundManager* manager = GetSoundManager(); manager != nullptr) {
        for (int i = 0; i < 4; ++i) {
            if (manager->LoadSound(names[i].c_str(), *descriptors[i])) {
                descriptors[i]->volume = volumes[i];
                descriptors[i]->RequestLoad(0);
                descriptors[i]->category = 1;
            }
        }
    }
    endCrossfade_ = record.GetInt("EndXFadeMS", 0);
    leaveFade_ = std::max(record.GetInt("LeaveFadeMS", 0), 1000);
}

void BossMusicSession::Start() {
    state_ = State::Intro;
    started_ = {state_};
    fadeLevel_ = fadeTarget_ = leaveFade_;
    if (SoundManager* manager = GetSoundManager(); manager != nullptr) {
        manager->Play(intro_, true);
    }
}

void BossMusicSession::Update(int32_t ms) {
    SoundManager* manager = GetSoundManager();
    if (manager == nullptr) {
        return;
    }
    Jukebox& jukebox = Jukebox::Get();
    if (state_ == State::Intro || state_ == State::Loop) {
        if (fadeTarget_ != fadeLevel_) {
            fadeLevel_ += fadeTarget_ < fadeLevel_ ? -ms : ms;
            fadeLevel_ = std::clamp(fadeLevel_, 0, leaveFade_);
            const float volume = static_cast<float>(fadeLevel_) / static_cast<float>(leaveFade_);
            for (SoundDescriptor* d : {&intro_, &loop_, &bossDeath_, &playerDeath_}) {
                manager->SetVolume(*d, volume);
            }
        } else {
            fadeLevel_ = std::clamp(fadeLevel_, 0, leaveFade_);
        }
        if (fadeLevel_ == 0) {
            jukebox.EndBossMusic(); // deletes this session
            return;
        }
    }
    switch (state_) {
    case State::Intro:
        if (!manager->IsPlaying(intro_)) {
            loop_.loop = true;
            manager->Play(loop_, true);
            state_ = State::Loop;
            started_.push_back(state_);
        }
        break;
    case State::Loop:
        if (jukebox.IsBossDead() || jukebox.IsPlayerDead()) {
            const bool boss = jukebox.IsBossDead();
            manager->Play(boss ? bossDeath_ : playerDeath_, true);
            state_ = boss ? State::BossDeath : State::PlayerDeath;
            started_.push_back(state_);
            manager->FadeOut(loop_.id, endCrossfade_, 0, false);
        } else if (!manager->IsPlaying(loop_)) {
            manager->Play(loop_, true);
        }
        break;
    case State::BossDeath:
    case State::PlayerDeath:
        if (!manager->IsPlaying(state_ == State::BossDeath ? bossDeath_ : playerDeath_)) {
            jukebox.EndBossMusic();
        }
        break;
    }
}

// --- EventMusicSession ---

EventMusicSession::~EventMusicSession() {
    if (SoundManager* manager = GetSoundManager(); manager != nullptr) {
        if (manager->IsPlaying(theme_)) {
            manager->FadeOut(theme_.id, 2000, 0, false);
        }
        manager->ReleaseSound(theme_);
    }
}

void EventMusicSession::Load(const LoadTable& record) {
    const std::string theme = record.GetString("eventMusicName", "");
    nextPlaylist_ = record.GetString("randomMusicPak", "");
    volume_ = record.GetFloat("volume", 0.0f);
    delay_ = record.GetInt("delayTime", 0) * 1000;
    fadeTime_ = static_cast<int32_t>(record.GetFloat("AmbientFadeTime", 2.0f) * 1000.0f);
    if (SoundManager* manager = GetSoundManager(); manager != nullptr && manager->LoadSound(theme.c_str(), theme_)) {
        theme_.category = 1;
    }
    baseVolume_ = volume_;
}

void EventMusicSession::Start() {
    if (SoundManager* manager = GetSoundManager(); manager != nullptr) {
        theme_.volume = volume_;
        manager->Play(theme_, true);
        started_ = true;
    }
}

void EventMusicSession::SetVolumeScale(float scale) {
    volume_ = baseVolume_ * scale;
    if (SoundManager* manager = GetSoundManager(); manager != nullptr) {
        manager->SetVolume(theme_, volume_);
    }
}

void EventMusicSession::Stop() {
    if (SoundManager* manager = GetSoundManager(); manager != nullptr) {
        manager->Stop(theme_);
    }
}

void EventMusicSession::Update(int32_t ms) {
    SoundManager* manager = GetSoundManager();
    if (manager == nullptr || manager->IsPlaying(theme_)) {
        return;
    }
    delay_ -= ms;
    if (started_) {
        started_ = false;
        Jukebox::Get().LoadMusicPlaylist(nextPlaylist_);
    }
}

bool EventMusicSession::IsActive() const {
    SoundManager* manager = GetSoundManager();
    return (manager != nullptr && manager->IsPlaying(theme_)) || delay_ > 0;
}

} // namespace GAME
