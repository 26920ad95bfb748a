/*
 * Requests from the game only set state or build sessions, and the per-update pass does the
 * gradual work: it moves the fade levels, hands stored sessions over to the current slot and
 * drives the sessions that are heard. Music and ambience each have a stored slot that takes new
 * content and a current slot that it moves into, music once the current session is silent and
 * ambience at the end of a cross-fade. Event themes hold the music down through the same fade
 * level that manual fades use, so the latest fade request sets its length. Sessions are created
 * and destroyed through the object manager, and a slot is null whenever it is empty.
 */
#include "Engine/Sound/Jukebox.h"

#include "Engine/Core/TheEngine.h"
#include "Engine/Environment/DayNightCycle.h"
#include "Engine/Environment/SectorEnvironmentManager.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Options/GameOptions.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Sound/AmbientSession.h"
#include "Engine/Sound/MusicSession.h"
#include "Utility/Log.h"
#include "Utility/Threads/CriticalSection.h"

#include <atomic>

namespace GAME {
namespace {

// Handed to the object manager with each destroy call to name the place the call came from.
constexpr const char* kSourcePath = "Code/Project/Engine/Jukebox";

// Atomic so that Get can read it without taking the lock once the object exists.
std::atomic<Jukebox*> gJukebox{nullptr};

// A local static is built on its first call, so the lock is ready even if Get runs during static
// initialisation.
CriticalSection& CreationLock() {
    static CriticalSection lock;
    return lock;
}

} // namespace

// Double-checked creation: the acquire load pairs with the release store, so a thread that sees
// the pointer also sees the finished object. The second load is needed because another thread may
// have created it while this one waited for the lock.
Jukebox& Jukebox::Get() {
    Jukebox* jukebox = gJukebox.load(std::memory_order_acquire);
    if (jukebox == nullptr) {
        CriticalSectionLock guard(CreationLock());
        jukebox = gJukebox.load(std::memory_order_acquire);
        if (jukebox == nullptr) {
            jukebox = new Jukebox();
            gJukebox.store(jukebox, std::memory_order_release);
        }
    }
    return *jukebox;
}

bool Jukebox::Exists() {
    return gJukebox.load(std::memory_order_acquire) != nullptr;
}

// The pointer is cleared before the delete begins, so Exists is already false while the destructor
// runs. References obtained from Get earlier dangle afterwards.
void Jukebox::Destroy() {
    CriticalSectionLock guard(CreationLock());
    delete gJukebox.exchange(nullptr);
}

Jukebox::Jukebox() {
    const LoadTable& record = ObjectManager::Instance().LoadTable(kRecordName);
    sunrise_ = record.GetFloat("Sunrise", 2.0f);
    sunset_ = record.GetFloat("Sunset", 11.0f);
    shortOverrideMin_ = static_cast<int32_t>(record.GetFloat("ShortOverrideMin", 0.0f));
    shortOverrideMax_ = static_cast<int32_t>(record.GetFloat("ShortOverrideMax", 0.0f));
    longOverrideMin_ = static_cast<int32_t>(record.GetFloat("LongOverrideMin", 0.0f));
    longOverrideMax_ = static_cast<int32_t>(record.GetFloat("LongOverrideMax", 0.0f));
    // Must come after the sunrise and sunset reads, because IsDay compares against them. Starting
    // with the real state keeps the first Update from taking it for a change of day.
    isDay_ = IsDay();
}

Jukebox::~Jukebox() {
    ReleasePlaylists();
}

// Clears the caller's slot before destroying the object, so code reached during destruction finds
// null and not a dying session. An empty slot is accepted, so callers need not check.
template <class T>
void Jukebox::DestroySession(T*& session) {
    if (session != nullptr) {
        T* doomed = session;
        session = nullptr;
        ObjectManager::Instance().DestroyObject(doomed, kSourcePath, __LINE__);
    }
}

// Both bounds are exclusive: with the defaults 2 and 11, hour 2.0 is still night, 2.1 is day and
// 11.0 is night again.
bool Jukebox::IsDay() const {
    const float hour = DayNightCycle::Get().GetTimeOfDay();
    return hour > sunrise_ && hour < sunset_;
}

// The new session waits in the stored slot until Update finds the current one silent. Asking for
// the playlist that is already current does nothing. A waiting session is dropped before the new
// one loads, so a failed load leaves the stored slot empty while the current music carries on.
void Jukebox::LoadMusicPlaylist(const std::string& recordName) {
    if (musicSession_ != nullptr && musicSession_->GetName() == recordName) {
        return;
    }
    DestroySession(storedMusicSession_);
    MusicSession* session = ObjectManager::Instance().CreateObjectFromFile<MusicSession>(recordName);
    if (session == nullptr) {
        Engine::Log(Engine::kLogError, "Could Not Play DBR: %s", recordName);
        return;
    }
    session->SetName(recordName);
    // Stays paused while it waits; Update unpauses it once it has become the current session.
    session->Pause();
    storedMusicSession_ = session;
}

// Only notes the name; Update loads it when the hold-off has run out, so of several requests in
// that time the last one wins. Force allows the current ambience to be loaded again.
void Jukebox::LoadAmbientPlaylist(const std::string& recordName, bool force) {
    if (recordName != currentAmbient_ || force) {
        pendingAmbient_ = recordName;
    }
}

// PlayEventMusic asks this before it destroys the running theme, so a record that names no event
// music leaves that theme playing.
bool Jukebox::HasEventMusic(const std::string& recordName) const {
    const LoadTable& record = ObjectManager::Instance().LoadTable(recordName);
    return record.GetString("eventMusicName", "")[0] != '\0';
}

void Jukebox::PlayEventMusic(const std::string& recordName, bool effects) {
    if (!HasEventMusic(recordName) || !musicEnabled_) {
        return;
    }
    DestroySession(eventSession_);
    eventSession_ = ObjectManager::Instance().CreateObjectFromFile<EventMusicSession>(recordName);
    if (eventSession_ == nullptr) {
        return;
    }
    eventSession_->SetName(recordName);
    // The category has to be changed before Start below sets the theme going.
    if (effects) {
        eventSession_->GetTheme().category = 0;
    }
    musicFadeTime_ = eventSession_->GetFadeTime();
    musicFading_ = true;
    musicRestartPending_ = false;
    // Starts one below the full time and counts down in Update. The same fade time later sets how
    // long the music takes to return.
    musicFadeLevel_ = musicFadeTime_ - 1;
    eventSession_->Start();
}

void Jukebox::FadeOutEventMusic(int32_t ms) {
    if (eventSession_ == nullptr) {
        return;
    }
    eventFadeTotal_ = eventFadeRemaining_ = ms;
    eventFading_ = true;
    musicFadeTime_ = kMusicFadeTime;
    musicFading_ = true;
    musicRestartPending_ = false;
    musicFadeLevel_ = kMusicFadeTime - 1;
}

// With ms = 1000 the level starts at 999; updates of 100 ms give 899 (scale 0.899), and the tenth
// takes it below 0, where Update clamps it and pauses the music. With ms = 0 the level starts at
// -1, so the next update silences at once.
void Jukebox::FadeOut(int32_t ms) {
    musicFadeTime_ = ms;
    musicFading_ = true;
    musicRestartPending_ = false;
    musicFadeLevel_ = ms - 1;
}

// Does nothing unless a fade is in force. The level is kept, so the music rises from wherever the
// fade had got to.
void Jukebox::FadeIn() {
    if (musicFading_) {
        musicFading_ = false;
        musicRestartPending_ = true;
    }
}

void Jukebox::StopMusicFade() {
    if (musicFading_) {
        musicFading_ = false;
        musicRestartPending_ = true;
    }
}

void Jukebox::EnableMusic() {
    musicEnabled_ = true;
    for (MusicSession* session : {storedMusicSession_, musicSession_}) {
        if (session != nullptr) {
            session->Unpause();
        }
    }
}

// Clearing the flag also freezes the music fade and the handover in Update, while event and boss
// themes are still updated there.
void Jukebox::DisableMusic() {
    for (MusicSession* session : {storedMusicSession_, musicSession_}) {
        if (session != nullptr) {
            session->Pause();
            session->FadeOutParts();
        }
    }
    musicEnabled_ = false;
}

void Jukebox::DisableAmbient(int32_t ms) {
    for (AmbientSession* session : {storedAmbientSession_, ambientSession_}) {
        if (session != nullptr) {
            session->Stop(ms);
        }
    }
    ambientEnabled_ = false;
}

// While a boss session exists the record name is ignored and that session is told to stay, which
// makes repeated calls harmless to the running theme.
void Jukebox::PlayBossMusic(const std::string& recordName) {
    if (bossSession_ != nullptr) {
        bossSession_->Stay();
        return;
    }
    bossSession_ = ObjectManager::Instance().CreateObjectFromFile<BossMusicSession>(recordName);
    if (bossSession_ != nullptr) {
        bossSession_->Start();
    }
}

void Jukebox::LeaveBossMusic() {
    if (bossSession_ != nullptr) {
        bossSession_->Leave();
    }
}

// The environment manager is told to forget its playlist, and ending the fade lets the music level
// climb again.
void Jukebox::EndBossMusic() {
    DestroySession(bossSession_);
    if (SectorEnvironmentManager* environment = TheEngine().GetEnvironmentManager()) {
        environment->ForgetMusicPlaylist();
    }
    StopMusicFade();
}

void Jukebox::ReleaseMusicSessions() {
    DestroySession(eventSession_);
    DestroySession(musicSession_);
    DestroySession(storedMusicSession_);
}

void Jukebox::ReleasePlaylists() {
    ReleaseMusicSessions();
    DestroySession(bossSession_);
    DestroySession(ambientSession_);
    DestroySession(storedAmbientSession_);
}

// Runs at every update, so a changed option takes effect without a reload. Low picks the long
// override range, High the short one, and Medium sets both ends to -1.
void Jukebox::ReadAmbientFrequency() {
    switch (TheEngine().GetOptions().GetQuality(OptionQualityIndex::kAmbientFrequency)) {
    case OptionQuality::Low:
        droneOverrideMin_ = longOverrideMin_;
        droneOverrideMax_ = longOverrideMax_;
        break;
    case OptionQuality::Medium:
        droneOverrideMin_ = droneOverrideMax_ = -1;
        break;
    case OptionQuality::High:
        droneOverrideMin_ = shortOverrideMin_;
        droneOverrideMax_ = shortOverrideMax_;
        break;
    }
}

void Jukebox::RestartMusicSessions() {
    for (MusicSession* session : {storedMusicSession_, musicSession_}) {
        if (session != nullptr) {
            session->Pause();
            session->FadeOutParts();
            session->Unpause();
        }
    }
}

void Jukebox::Update() {
    timer_.Update(false);
    Update(timer_.GetDelta());
}

void Jukebox::Update(int32_t d) {
    ReadAmbientFrequency();

    const bool day = IsDay();
    if (day != isDay_) {
        // The same ambience loaded again picks its day or night sounds; a change that waits
        // out the hold-off is kept.
        if (pendingAmbient_.empty()) {
            pendingAmbient_ = currentAmbient_;
        }
        isDay_ = day;
    }

    // With a total of 2000 and 500 ms updates the scale goes 0.75, 0.5, 0.25, 0, and the fifth
    // update ends the theme and releases the music. A total of 0 or less ends it on the first
    // update.
    if (eventFading_) {
        eventFadeRemaining_ -= d;
        if (eventFadeRemaining_ >= 0 && eventFadeTotal_ > 0) {
            if (eventSession_ != nullptr) {
                eventSession_->SetVolumeScale(static_cast<float>(eventFadeRemaining_) /
                                              static_cast<float>(eventFadeTotal_));
            }
        } else {
            eventFading_ = false;
            if (eventSession_ != nullptr) {
                eventSession_->Stop();
            }
            DestroySession(eventSession_);
            StopMusicFade();
        }
    }

    if (bossSession_ != nullptr) {
        bossSession_->Update(d);
    }

    if (eventSession_ != nullptr) {
        eventSession_->Update(d);
        // The slot is tested again because the session's own update may have led to its release.
        if (eventSession_ != nullptr && !eventSession_->IsActive()) {
            DestroySession(eventSession_);
            StopMusicFade();
        }
    }

    if (musicEnabled_) {
        // Only a fade that reached 0 paused the sessions and faded their parts, so only then must
        // they start afresh. A fade broken off earlier just rises again.
        if (musicRestartPending_ && musicFadeLevel_ == 0) {
            musicRestartPending_ = false;
            RestartMusicSessions();
        }
        if (musicFading_) {
            if (musicFadeLevel_ >= 0) {
                musicFadeLevel_ -= d;
            }
            if (musicFadeLevel_ < 0) {
                musicFadeLevel_ = 0;
                for (MusicSession* session : {storedMusicSession_, musicSession_}) {
                    if (session != nullptr) {
                        session->Pause();
                        session->FadeOutParts();
                    }
                }
            }
        } else {
            // Rises by the elapsed time and is capped at the fade time, which also trims the
            // initial 5001 to 5000 and keeps the scale at most 1.
            if (musicFadeLevel_ < musicFadeTime_) {
                musicFadeLevel_ += d;
            }
            musicFadeLevel_ = std::min(musicFadeLevel_, musicFadeTime_);
        }
        if (musicSession_ != nullptr) {
            // A fade time of 0 or less switches at once.
            const float scale = musicFadeTime_ > 0
                                    ? static_cast<float>(musicFadeLevel_) / static_cast<float>(musicFadeTime_)
                                    : (musicFading_ ? 0.0f : 1.0f);
            musicSession_->SetVolumeScale(scale);
        }
        // The handover waits until the current session plays nothing, so two playlists do not
        // overlap.
        if (storedMusicSession_ != nullptr && (musicSession_ == nullptr || !musicSession_->IsPlayingAnything())) {
            DestroySession(musicSession_);
            musicSession_ = storedMusicSession_;
            storedMusicSession_ = nullptr;
        }
        // At the bottom of a fade the sessions must not be unpaused or ticked, or the pause made
        // above would be undone in the same update.
        if (!(musicFading_ && musicFadeLevel_ == 0)) {
            if (musicSession_ != nullptr) {
                musicSession_->Unpause();
            }
            if (storedMusicSession_ != nullptr) {
                storedMusicSession_->Tick(d);
            }
            if (musicSession_ != nullptr) {
                musicSession_->Tick(d);
            }
        }
    }

    if (ambientEnabled_) {
        // Names shorter than two characters count as no request. The hold-off of 11000 ms outlasts
        // the default cross-fade of 10000 ms, so a new ambience does not cut into one still being
        // blended.
        if (pendingAmbient_.size() < 2 || ambientHoldoff_ >= 1) {
            ambientHoldoff_ -= d;
        } else {
            currentAmbient_ = pendingAmbient_;
            AmbientSession* session = ObjectManager::Instance().CreateObjectFromFile<AmbientSession>(currentAmbient_);
            DestroySession(storedAmbientSession_);
            storedAmbientSession_ = session;
            if (session != nullptr) {
                session->SetName(currentAmbient_);
            }
            ambientCrossfadeRemaining_ = 2 * ambientCrossfadeHalf_;
            ambientHoldoff_ = kAmbientHoldoff;
            pendingAmbient_.clear();
        }
        const float total = static_cast<float>(2 * ambientCrossfadeHalf_);
        if (ambientCrossfadeRemaining_ > 0) {
            ambientCrossfadeRemaining_ -= d;
        }
        // The two scales add up to 1: with 2500 of 10000 ms left, the new ambience plays at 0.75
        // and the old one at 0.25.
        if (ambientCrossfadeRemaining_ >= 1) {
            const float part = static_cast<float>(ambientCrossfadeRemaining_) / total;
            if (storedAmbientSession_ != nullptr) {
                storedAmbientSession_->SetVolumeScale(1.0f - part);
            }
            if (ambientSession_ != nullptr) {
                ambientSession_->SetVolumeScale(part);
            }
        } else if (storedAmbientSession_ != nullptr) {
            DestroySession(ambientSession_);
            ambientSession_ = storedAmbientSession_;
            storedAmbientSession_ = nullptr;
            // The last blend step may have stopped just short of 1, so full volume is set
            // explicitly.
            ambientSession_->SetVolumeScale(1.0f);
            ambientCrossfadeRemaining_ = 0;
        }
        if (storedAmbientSession_ != nullptr) {
            storedAmbientSession_->Update(d);
        }
        if (ambientSession_ != nullptr) {
            ambientSession_->Update(d);
        }
    }
}

} // namespace GAME
