// The music director: the one object that owns every music and ambience session alive and decides
// which is heard. It keeps a current and a stored playlist, a current and a stored ambience, one
// event theme and one boss theme; fades the music out and back around themes and on command,
// cross-fades ambiences, reloads the ambience at sunrise and sunset, and turns the ambience
// frequency option into drone pauses. Made on first use; main thread only.
#pragma once

#include "Utility/Time/Timer.h"

#include <cstdint>
#include <memory>
#include <string>

namespace GAME {

class AmbientSession;
class BossMusicSession;
class EventMusicSession;
class MusicSession;
class Object;

class Jukebox {
public:
    static constexpr const char* kRecordName = "Records/Sounds/Jukebox.dbr";
    static constexpr int32_t kMusicFadeTime = 5000;
    static constexpr int32_t kAmbientCrossfadeHalf = 5000;
    static constexpr int32_t kAmbientHoldoff = 11000;

    /// The jukebox, made on first use under a lock; reads its record from the object manager.
    static Jukebox& Get();
    /// Deletes the jukebox (engine shutdown, tests); the next Get makes a new one.
    static void Destroy();
    /// Whether the jukebox has been made (and not destroyed since).
    static bool Exists();

    Jukebox();
    /// Releases all six sessions.
    virtual ~Jukebox();
    Jukebox(const Jukebox&) = delete;
    Jukebox& operator=(const Jukebox&) = delete;

    void Update();
    /// The per-frame work with the given elapsed milliseconds (the jukebox timer's delta).
    void Update(int32_t elapsedMs);

    void LoadMusicPlaylist(const std::string& recordName);
    void LoadAmbientPlaylist(const std::string& recordName, bool force);
    void PlayEventMusic(const std::string& recordName, bool effects);
    void FadeOutEventMusic(int32_t ms);
    void FadeOut(int32_t ms);
    void FadeIn();
    void EnableMusic();
    void DisableMusic();
    bool IsMusicEnabled() const { return musicEnabled_; }
    void EnableAmbient() { ambientEnabled_ = true; }
    void DisableAmbient(int32_t ms);
    void PlayBossMusic(const std::string& recordName);
    void LeaveBossMusic();
    bool HasBossMusic() const { return bossSession_ != nullptr; }
    void EndBossMusic();
    void ReleaseMusicSessions();
    void ReleasePlaylists();
    bool HasEventMusic(const std::string& recordName) const;
    bool IsDay() const;
    int32_t GetDroneOverrideMin() const { return droneOverrideMin_; }
    int32_t GetDroneOverrideMax() const { return droneOverrideMax_; }
    void SetPlayerId(uint32_t id) {
        playerId_ = id;
        playerDead_ = false;
    }
    void SetBossId(uint32_t id) {
        bossId_ = id;
        bossDead_ = false;
    }
    uint32_t GetPlayerId() const { return playerId_; }
    uint32_t GetBossId() const { return bossId_; }
    bool IsPlayerDead() const { return playerDead_; }
    bool IsBossDead() const { return bossDead_; }
    void SetPlayerDead(bool dead) { playerDead_ = dead; }
    void SetBossDead(bool dead) { bossDead_ = dead; }

    MusicSession* GetMusicSession() const { return musicSession_; }
    MusicSession* GetStoredMusicSession() const { return storedMusicSession_; }
    AmbientSession* GetAmbientSession() const { return ambientSession_; }
    AmbientSession* GetStoredAmbientSession() const { return storedAmbientSession_; }
    EventMusicSession* GetEventSession() const { return eventSession_; }
    BossMusicSession* GetBossSession() const { return bossSession_; }
    int32_t GetMusicFadeLevel() const { return musicFadeLevel_; }
    int32_t GetMusicFadeTime() const { return musicFadeTime_; }
    bool IsMusicFading() const { return musicFading_; }
    const std::string& GetPendingAmbient() const { return pendingAmbient_; }
    const std::string& GetCurrentAmbient() const { return currentAmbient_; }

private:
    void ReadAmbientFrequency();
    /// Pauses each music session, fades its parts and unpauses it, so that it starts again.
    void RestartMusicSessions();
    void StopMusicFade();
    template <class T>
    void DestroySession(T*& session);

    SystemTimer timer_;
    MusicSession* musicSession_ = nullptr;
    MusicSession* storedMusicSession_ = nullptr;
    AmbientSession* ambientSession_ = nullptr;
    AmbientSession* storedAmbientSession_ = nullptr;
    BossMusicSession* bossSession_ = nullptr;
    EventMusicSession* eventSession_ = nullptr;
    bool musicEnabled_ = false;
    bool ambientEnabled_ = false;
    bool musicFading_ = false;
    int32_t musicFadeLevel_ = kMusicFadeTime + 1;
    int32_t musicFadeTime_ = kMusicFadeTime;
    bool musicRestartPending_ = false;
    bool eventFading_ = false;
    int32_t eventFadeTotal_ = 0;
    int32_t eventFadeRemaining_ = 0;
    std::string pendingAmbient_;
    std::string currentAmbient_;
    int32_t ambientHoldoff_ = 0;
    int32_t ambientCrossfadeHalf_ = kAmbientCrossfadeHalf;
    int32_t ambientCrossfadeRemaining_ = 0;
    bool isDay_ = true;
    float sunrise_ = 2.0f;
    float sunset_ = 11.0f;
    int32_t shortOverrideMin_ = 0;
    int32_t shortOverrideMax_ = 0;
    int32_t longOverrideMin_ = 0;
    int32_t longOverrideMax_ = 0;
    int32_t droneOverrideMin_ = -1;
    int32_t droneOverrideMax_ = -1;
    uint32_t playerId_ = 0;
    uint32_t bossId_ = 0;
    bool playerDead_ = false;
    bool bossDead_ = false;
};

} // namespace GAME
