// A record of up to four alternative sounds for one occasion (a swing, a footstep, a click). Each
// play picks one of them and a pitch at random, plays it in 2D or 3D with the pack's volume and
// fall-off, and remembers the id it started so that the pack can fade it or make it follow an
// entity. Created from its record through the object manager and owned by whoever made it;
// main thread only.
#pragma once

#include "Engine/Objects/Object.h"
#include "Engine/Sound/SoundDescriptor.h"
#include "Engine/World/WorldCoords.h"

#include <array>
#include <cstdint>

namespace GAME {

class SoundPak : public Object {
    GAME_DECLARE_CLASS(SoundPak)

public:
    static constexpr int kSoundCount = 4;
    static constexpr int32_t kDefaultPitchStep = 2000;

    SoundPak() = default;
    /// Stops the sounds when the last 3D play looped, then gives every sound back.
    ~SoundPak() override;

    /// Reads the four names, the flags, the pitch spread, volume and fall-off, and registers the names.
    void Load(const LoadTable& record) override;
    /// A 2D play with the end function and stream pitch given.
    virtual void Play(bool touch, SoundDescriptor::EndFunction onEnd, float pitch);
    /// A 3D play at the position, when it is within reach of the listener; a pack forced to 2D
    /// plays in 2D wherever the position is.
    virtual void Play3D(const WorldVec3& position, bool loop, bool touch);

    void StopAll();
    void StopAndDetach();
    void AttachPlayingToEntity(uint32_t entityId);
    /// Stops every sound of the pack but the last started one, which fades over the time.
    void FadeOut(int32_t ms);
    bool IsPlaying() const;
    void RequestLoad(int priority) const;
    void SetUnstoppable(bool unstoppable) { unstoppable_ = unstoppable; }
    void SetRangeCheck(bool check) { rangeCheck_ = check; }
    void SetPersistent(bool persistent) { persistent_ = persistent; }
    float GetFallOff() const { return fallOff_; }
    /// The position moved to the listener's height when the pack asks for it.
    WorldVec3 AdjustToListenerHeight(const WorldVec3& position) const;
    /// Within eight times the range of the listener (always, without the range check).
    bool IsInRange(const WorldVec3& position, float range) const;

    int32_t GetSoundCount() const { return soundCount_; }
    int32_t GetLastSoundId() const { return lastSoundId_; }
    const WorldVec3& GetLastPosition() const { return lastPosition_; }
    const SoundDescriptor& GetSound(int index) const { return sounds_[static_cast<size_t>(index)]; }

private:
    std::array<SoundDescriptor, kSoundCount> sounds_;
    int32_t soundCount_ = 0;
    int32_t lastSoundId_ = -1;
    WorldVec3 lastPosition_;
    bool unstoppable_ = false;
    bool looping_ = false;
    bool persistent_ = false;
    bool rangeCheck_ = true;
    bool force2d_ = false;
    bool spawnAtCameraY_ = false;
    int32_t pitchUp_ = 0;
    int32_t pitchDown_ = 0;
    int32_t pitchStep_ = kDefaultPitchStep;
    float volume_ = 0.0f;
    float fallOff_ = 0.0f;
};

} // namespace GAME
