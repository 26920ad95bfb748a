// Volumes that change what the player hears. BoundingVolumeChangePlaylist loads new ambient and
// music playlists when the local player walks in; BoundingVolumeSoundFxOneShot plays a sound once
// at the first arrival of the local player and then removes itself.
//
// BoundingVolumeMultiple is a set of up to four concentric bounding volumes that act as one: it
// holds no sphere itself but creates one plain BoundingVolume per radius, attaches them to a
// carrier and turns the enter and exit events of those children into ring indices (0 the
// innermost once attached). BoundingVolumeMusicEvent stands in a level and carries its own rings:
// its second ring fades the music out, its core plays an event tune once. BoundingVolumeBossMonster
// is carried by a boss: its third ring fades the music out, and the boss's death ends it.
//
// All are owned by the ObjectManager. Child rings that are attached belong to their carrier's
// attachments; those still unattached are destroyed with the multi-radius volume. Records may load
// on the level-loading thread; the rest runs on the main thread.
#pragma once

#include "Engine/Core/GameEvents.h"
#include "Engine/Entities/Entity.h"
#include "Game/WorldObjects/BoundingVolume.h"

#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

class BoundingVolumeChangePlaylist : public BoundingVolume {
    GAME_DECLARE_CLASS(BoundingVolumeChangePlaylist)

public:
    void Load(const LoadTable& record) override;
    void SendEnter(uint32_t entityId) override;

    const std::string& GetAmbientPlaylist() const { return ambientPlaylist_; }
    const std::string& GetMusicPlaylist() const { return musicPlaylist_; }

private:
    std::string ambientPlaylist_;
    std::string musicPlaylist_;
};

class BoundingVolumeSoundFxOneShot : public BoundingVolume {
    GAME_DECLARE_CLASS(BoundingVolumeSoundFxOneShot)

public:
    void Load(const LoadTable& record) override;
    void SendEnter(uint32_t entityId) override;

    bool HasPlayed() const { return played_; }

private:
    std::string soundPak_;
    bool played_ = false;
};

class BoundingVolumeMultiple : public Entity {
    GAME_DECLARE_CLASS(BoundingVolumeMultiple)

public:
    static constexpr int kRadiusKeys = 4;
    static constexpr float kMinimumRadius = 0.0001f;

    /// One ring: its child volume, radius and whether it hangs on the carrier yet.
    struct Ring {
        uint32_t volumeId = 0;
        float radius = 0.0f;
        bool attached = false;
    };

    BoundingVolumeMultiple();
    /// Destroys the rings never attached.
    ~BoundingVolumeMultiple() override;

    void Load(const LoadTable& record) override;
    void UpdateBounds() override;
    OrientedBox GetHitBox(int index) const override;
    bool CanCollideWith(const Entity& /*other*/) const override { return false; }
    void IntersectRay(const Ray& ray, RayHit& hit, uint32_t flags) const override;
    void InitialUpdate() override;

    /// Sorts the rings by radius and attaches every one that still exists to the carrier.
    virtual void AttachVolumes(Entity& carrier);
    virtual void OnEnterVolume(int ring) {}
    virtual void OnExitVolume(int ring) {}

    void OnEnterBoundingVolume(const GameEvent_EnterBoundingVolume& event);
    void OnExitBoundingVolume(const GameEvent_ExitBoundingVolume& event);

    const std::vector<Ring>& GetRings() const { return rings_; }
    bool IsFinished() const { return finished_; }

protected:
    void SetFinished() { finished_ = true; }
    /// The ring whose volume has the id; -1 when none.
    int FindRing(uint32_t volumeId) const;
    std::string eventMusicFile_;

private:
    void AddRing(float radius);
    /// The radius of the outermost ring plus 1 (1 without rings).
    float GetOuterReach() const;
    /// True when the event should reach a ring: not finished, and the entity is a player.
    bool Accepts(uint32_t entityId) const;

    bool finished_ = false;
    std::vector<Ring> rings_;
    EnterBoundingVolumeHandler<BoundingVolumeMultiple> enterHandler_;
    ExitBoundingVolumeHandler<BoundingVolumeMultiple> exitHandler_;
};

class BoundingVolumeMusicEvent : public BoundingVolumeMultiple {
    GAME_DECLARE_CLASS(BoundingVolumeMusicEvent)

public:
    static constexpr int32_t kFadeOutMs = 5000;

    void Load(const LoadTable& record) override;
    /// The first update hangs the rings on the volume itself.
    void Update(int elapsedMs) override;
    void OnEnterVolume(int ring) override;
    void OnExitVolume(int ring) override;

    const std::string& GetEventMusicFile() const { return eventMusicFile_; }
    bool IsAttachPending() const { return attachPending_; }

private:
    bool attachPending_ = true;
};

class BoundingVolumeBossMonster : public BoundingVolumeMultiple {
    GAME_DECLARE_CLASS(BoundingVolumeBossMonster)

public:
    static constexpr int32_t kFadeOutMs = 5000;

    BoundingVolumeBossMonster();

    void Load(const LoadTable& record) override;
    void OnEnterVolume(int ring) override;
    void SetBoss(uint32_t monsterId) { bossId_ = monsterId; }
    void OnCreatureStartDeath(const GameEvent_CreatureStartDeath& event);

    uint32_t GetBossId() const { return bossId_; }
    const std::string& GetBossEventMusic() const { return bossEventMusic_; }

private:
    std::string bossEventMusic_;
    uint32_t bossId_ = 0;
    CreatureStartDeathHandler<BoundingVolumeBossMonster> deathHandler_;
};

} // namespace GAME
