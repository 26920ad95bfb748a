/*
 * Reads an area's ambience from a record, by its day or night keys, and drives it from Update in
 * steps of at least 200 ms. Load fills the sound slots and draws the first pauses; after that a
 * step passes the elapsed time to LoopStep and then to OneShotStep for the three kinds. LoopStep
 * fades between two instances of one loop, while OneShotStep counts a pause down and plays a
 * random slot at a random rate and angle around the listener. Playback goes through the
 * SoundManager.
 */
#include "Engine/Sound/AmbientSession.h"

#include "Engine/Records/LoadTable.h"
#include "Engine/Sound/Jukebox.h"
#include "Engine/Sound/MusicSession.h"
#include "Engine/Sound/SoundManager.h"
#include "Utility/Random/CRandom.h"

#include <cmath>

namespace GAME {

GAME_REGISTER_CLASS(AmbientSession, Object);

namespace {

/// "frequentMinTime" by day, "nightFrequentMinTime" by night.
std::string Key(bool night, const std::string& key) {
    if (!night) {
        return key;
    }
    std::string result = "night" + key;
    // Index 5 is the first letter after "night", so "ambientLoop" becomes "nightAmbientLoop".
    result[5] = static_cast<char>(std::toupper(static_cast<unsigned char>(result[5])));
    return result;
}

} // namespace

AmbientSession::~AmbientSession() {
    SoundManager* manager = GetSoundManager();
    if (manager == nullptr) {
        return;
    }
    Stop(0);
    manager->ReleaseSound(nextLoop_);
    manager->ReleaseSound(loop_);
    for (Kind& kind : kinds_) {
        for (int i = 0; i < kind.count; ++i) {
            manager->ReleaseSound(kind.slots[static_cast<size_t>(i)]);
        }
    }
}

void AmbientSession::Load(const LoadTable& record) {
    // Night keys need both the record's flag and a Jukebox that reports no day. The choice is made
    // once here, so a loaded session does not change over at dusk.
    const bool night = record.GetBool("enableNightSounds", false) && !Jukebox::Get().IsDay();
    loopName_ = record.GetString(Key(night, "ambientLoop"), "");
    static const char* const kKindNames[3] = {"Frequent", "Moderate", "Unique"};
    static const char* const kSoundKeys[3] = {"frequentSound", "moderateSound", "uniqueSound"};
    static const char* const kVolumeKeys[3] = {"frequentVolume", "moderateVolume", "uniqueVolume"};
    static const char* const kTimeKeys[3] = {"frequent", "moderate", "unique"};
    std::array<std::array<bool, kSlots>, 3> flags{};
    std::array<std::array<std::string, kSlots>, 3> names;
    for (int k = 0; k < 3; ++k) {
        const int keys = k == 0 ? kFrequentKeys : kOtherKeys;
        for (int i = 0; i < keys; ++i) {
            flags[size_t(k)][size_t(i)] =
                record.GetBool(Key(night, "force2d" + std::string(kKindNames[k]) + std::to_string(i + 1)), false);
        }
    }
    for (int k = 0; k < 3; ++k) {
        const int keys = k == 0 ? kFrequentKeys : kOtherKeys;
        for (int i = 0; i < keys; ++i) {
            names[size_t(k)][size_t(i)] = record.GetString(Key(night, kSoundKeys[k] + std::to_string(i + 1)), "");
        }
    }
    loopVolume_ = record.GetFloat(Key(night, "ambientLoopVolume"), 0.0f);
    for (int k = 2; k >= 0; --k) {
        kinds_[size_t(k)].volume = record.GetFloat(Key(night, kVolumeKeys[k]), 0.0f);
    }
    for (int k = 0; k < 3; ++k) {
        kinds_[size_t(k)].minTime = record.GetInt(Key(night, std::string(kTimeKeys[k]) + "MinTime"), 0);
        kinds_[size_t(k)].maxTime = record.GetInt(Key(night, std::string(kTimeKeys[k]) + "MaxTime"), 0);
    }
    volumeScale_ = loopVolume_;

    if (SoundManager* manager = GetSoundManager(); manager != nullptr) {
        if (!loopName_.empty()) {
            manager->LoadSound(loopName_.c_str(), loop_);
            loop_.RequestLoad(0);
            manager->LoadSound(loopName_.c_str(), nextLoop_);
        }
        for (int k = 0; k < 3; ++k) {
            Kind& kind = kinds_[size_t(k)];
            const int keys = k == 0 ? kFrequentKeys : kOtherKeys;
            for (int i = 0; i < keys; ++i) {
                // Slots are filled without gaps: if keys 1 and 3 load and key 2 does not, the
                // sounds land in slots 0 and 1 and count is 2. OneShotStep relies on this when it
                // draws below count.
                SoundDescriptor& slot = kind.slots[size_t(kind.count)];
                if (manager->LoadSound(names[size_t(k)][size_t(i)].c_str(), slot)) {
                    // The flag of the key goes with the sound into its slot.
                    kind.force2d[size_t(kind.count)] = flags[size_t(k)][size_t(i)];
                    slot.RequestLoad(0);
                    ++kind.count;
                }
            }
        }
    }
    loaded_ = true;
    for (Kind& kind : kinds_) {
        kind.countdown = DrawPauseMs(kind.minTime, kind.maxTime);
    }
}

void AmbientSession::Update(int32_t ms) {
    tickAccumulator_ += ms;
    if (tickAccumulator_ < kTickMs) {
        return;
    }
    // The whole accumulated time is handed on, not just 200: frames of 33 ms reach 231 on the
    // seventh, and the steps get 231, so no time is lost when the counter returns to zero.
    const int32_t a = tickAccumulator_;
    LoopStep(a);
    OneShotStep(kinds_[2], a, false);
    OneShotStep(kinds_[1], a, false);
    OneShotStep(kinds_[0], a, true);
    tickAccumulator_ = 0;
}

void AmbientSession::SetVolumeScale(float scale) {
    volumeScale_ = scale;
    SoundManager* manager = GetSoundManager();
    if (manager == nullptr) {
        return;
    }
    for (Kind& kind : kinds_) {
        // The scale is a ceiling for a one-shot already playing: at scale 0.5 a kind of volume 0.8
        // is set to 0.5, while one of volume 0.3 is left as it is.
        if (kind.volume >= scale) {
            manager->SetVolume(kind.current, scale);
        }
    }
    // A step of no time puts the new scale on the loop at once without advancing its timers.
    LoopStep(0);
}

void AmbientSession::Stop(int32_t ms) {
    SoundManager* manager = GetSoundManager();
    if (manager == nullptr) {
        return;
    }
    for (const SoundDescriptor* d : {&kinds_[0].current, &kinds_[1].current, &kinds_[2].current, &loop_, &nextLoop_}) {
        if (ms != 0) {
            manager->FadeOut(d->id, ms, 0, false);
        } else {
            manager->Stop(*d);
        }
    }
}

void AmbientSession::LoopStep(int32_t a) {
    SoundManager* manager = GetSoundManager();
    if (loop_.id == -1 || manager == nullptr) {
        return;
    }
    loopElapsed_ += a;
    if (!manager->IsPlaying(loop_) && loopNeedsStart_) {
        loop_.volume = volumeScale_ * loopVolume_;
        // A loop whose sound has not loaded yet is tried again at the next step, as the one-shots
        // are, rather than left silent until the next overlap.
        if (manager->Play(loop_, true)) {
            loopElapsed_ = 0;
            crossfadeElapsed_ = 0;
            loopNeedsStart_ = false;
        }
        return;
    }
    // Between fades only one instance sounds. crossfadeElapsed_ is 0 then and at least 1 during a
    // fade, so it also tells which phase the loop is in.
    if (loopElapsed_ <= kLoopOverlapMs && crossfadeElapsed_ < 1) {
        manager->SetVolume(loop_, volumeScale_ * loopVolume_);
        return;
    }
    if (!manager->IsPlaying(nextLoop_)) {
        nextLoop_.volume = 0.0f;
        manager->Play(nextLoop_, true);
        // While the next instance has not begun to play, each step comes back here and sets the
        // fade to 1 again, which keeps the old one near full volume until its successor is heard.
        loopElapsed_ = 0;
        crossfadeElapsed_ = 1;
    } else if (crossfadeElapsed_ > kLoopCrossfadeMs) {
        manager->Stop(loop_);
        manager->ReleaseSound(loop_);
        // The faded-in instance takes over and a fresh one is loaded for the following fade. It
        // has already played for about 7 seconds, so with the 38 that follow a new instance begins
        // roughly every 45 seconds.
        loop_ = nextLoop_;
        manager->SetVolume(loop_, volumeScale_ * loopVolume_);
        nextLoop_ = SoundDescriptor();
        manager->LoadSound(loopName_.c_str(), nextLoop_);
        loopElapsed_ = 0;
        crossfadeElapsed_ = 0;
        return;
    }
    // A linear fade: at 3500 of 7000 ms f is 0.5, so with loopVolume_ 0.8 and scale 1 both
    // instances stand at 0.4.
    const float f = static_cast<float>(crossfadeElapsed_) / static_cast<float>(kLoopCrossfadeMs);
    manager->SetVolume(loop_, (loopVolume_ - loopVolume_ * f) * volumeScale_);
    manager->SetVolume(nextLoop_, volumeScale_ * f * loopVolume_);
    crossfadeElapsed_ += a;
}

void AmbientSession::OneShotStep(Kind& kind, int32_t a, bool pitchFirst) {
    SoundManager* manager = GetSoundManager();
    if (kind.count == 0 || manager == nullptr) {
        return;
    }
    if (manager->IsPlaying(kind.current)) {
        if (kind.countdown == 0) {
            kind.countdown = DrawPauseMs(kind.minTime, kind.maxTime);
        }
        return;
    }
    // The pause runs only while the kind is silent, and the step that uses it up still returns, so
    // the sound starts one step later.
    if (kind.countdown > 0) {
        kind.countdown -= a;
        return;
    }
    const int32_t pos = PresentationRand() % kind.count;
    kind.current = kind.slots[size_t(pos)];
    float rate = 0.0f;
    // Only the order of the draws differs: frequent sounds take the rate before the angle, the
    // others after it.
    if (pitchFirst) {
        rate = kOneShotRates[PresentationRand() % 4];
    }
    // Whole degrees are turned into radians, giving a point on a flat unit circle: a draw of 90
    // lands almost exactly on the local z axis.
    const float theta = static_cast<float>(PresentationRand() % 360) * 0.0174444f;
    WorldVec3 position = manager->GetListenerPosition();
    position.TranslateLocal({std::cos(theta), 0.0f, std::sin(theta)});
    kind.current.position = position;
    if (!pitchFirst) {
        rate = kOneShotRates[PresentationRand() % 4];
    }
    // A memory sound plays at the drawn rate; a stream takes it as the matching speed ratio.
    if (kind.current.stream) {
        kind.current.pitch = rate / 44100.0f;
    } else {
        kind.current.frequency = static_cast<int32_t>(rate);
    }
    kind.current.volume = kind.volume;
    // A sound that cannot start yet (not loaded, no listener region) is tried again at the next step.
    if (kind.force2d[size_t(pos)]) {
        manager->Play(kind.current, false);
    } else {
        manager->Play3D(kind.current, false);
    }
}

} // namespace GAME
