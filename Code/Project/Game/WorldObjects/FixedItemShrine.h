// A fixed item that a character activates to bless itself and its allies for a while. It rests
// idle, active or dormant, joined by three transition states, each with its own animation, sound
// and effect pack; a transition whose animation cannot play passes straight on to the next rest.
// While active its controller grants the shrine's bonus again and again to the activator's allies
// near the shrine, then lets it rest dormant and, unless it is for one use only, returns it to
// idle. A use also runs the loot roll and starts the shrine's skill.
//
// Owned by the ObjectManager; it owns its controller and its six sound packs. Main thread only
// after the record load.
#pragma once

#include "Engine/Animation/Animation.h"
#include "Game/WorldObjects/FixedItem.h"
#include "Game/WorldObjects/FixedItemController.h"

#include <array>
#include <cstdint>
#include <string>

namespace GAME {

class FixedItemShrine : public FixedItem {
    GAME_DECLARE_CLASS(FixedItemShrine)

public:
    /// The presentation sets in state order, idle (3) to dormant-to-idle (8).
    enum class Look : size_t { Idle, IdleToActive, Active, ActiveToDormant, Dormant, DormantToIdle, Count };

    FixedItemShrine() = default;
    ~FixedItemShrine() override;

    void Load(const LoadTable& record) override;
    void PreloadResources(bool withTextures) override;
    /// A shrine is always on the map, quest item or not.
    void AddMapMarkers(std::vector<MapMarker>& markers) override;
    void InitialUpdate() override;
    /// Only the actor's handling and the end of transitions; the fixed item's "sound1" to
    /// "sound5" are not played for shrines.
    void OnAnimationEvent(Entity* source, const Md5Digest& event) override;
    void Use(uint32_t userId) override;
    void SetState(uint32_t state, uint32_t userId, bool instant, bool withSound) override;
    /// Only while idle; a locked shrine only when it has a text to show.
    bool IsUsable() const override;

    /// Plays one look: instantly only its pose (or its loop), otherwise also its sound and effect
    /// pack. False when the animation could not play.
    bool PlayStateSet(bool instant, Look look, bool loop);
    void RemoveStateEffects();
    void ShowIdleEffects();
    void ShowActiveEffects();
    void EnterActive();

    uint32_t GetUserId() const { return userId_; }
    uint32_t GetIdleLoopingEffectId() const { return idleLoopingEffectId_; }
    uint32_t GetActiveOneShotEffectId() const { return activeOneShotEffectId_; }

private:
    struct Presentation {
        Animation animation;
        uint32_t soundId = 0;
        std::string fxPakName;
    };

    Presentation& Set(Look look) { return looks_[static_cast<size_t>(look)]; }
    /// Creates, starts and attaches the effect at the point; 0 when it is no EffectEntity.
    uint32_t AttachEffect(const std::string& recordName, const std::string& point);
    void EnterIdle(bool instant);
    void EnterDormant(bool instant);

    std::array<Presentation, static_cast<size_t>(Look::Count)> looks_;
    std::string idleLoopingEffectName_;
    std::string dormantToIdleEffectName_;
    std::string activeOneShotEffectName_;
    std::string idleLoopingAttachment_;
    std::string dormantToIdleAttachment_;
    std::string activeOneShotAttachment_;
    std::string activeMeshFxName_;
    float animationSpeedFactor_ = 1.0f;
    uint32_t userId_ = 0;
    uint32_t idleLoopingEffectId_ = 0;
    uint32_t dormantToIdleEffectId_ = 0;
    uint32_t activeOneShotEffectId_ = 0;
};

/// Activates the shrine on a use, grants its bonus to the activator's allies near it while
/// active, and moves it on to dormant and back to idle as its times run out.
class FixedItemShrineController : public FixedItemController {
public:
    enum class Phase : uint32_t { None = 0, Idle = 1, Active = 2, Dormant = 3 };

    void SetRecordName(const std::string& name) override;
    /// Reads the one-time flag, the three timings and the radius from the shrine's record;
    /// SetRecordName reads them from the record of that name.
    void ReadTimings(const LoadTable& record);
    void OnStateInitialised() override;
    void Update(int elapsedMs) override;
    void OnUse() override;

    Phase GetPhase() const { return phase_; }
    uint32_t GetActivatorId() const { return activatorId_; }
    bool IsOneTimeUse() const { return oneTimeUse_; }
    int32_t GetActiveTime() const { return activeTimeMs_; }
    int32_t GetDormantTime() const { return dormantTimeMs_; }
    int32_t GetSampleTime() const { return sampleTimeMs_; }

private:
    void Request(uint32_t state);

    Phase phase_ = Phase::None;
    bool oneTimeUse_ = false;
    int32_t activeTimeMs_ = 0;
    int32_t dormantTimeMs_ = 0;
    int32_t sampleTimeMs_ = 0;
    float radius_ = 0.0f;
    int32_t phaseTimerMs_ = 0;
    int32_t sampleTimerMs_ = 0;
    uint32_t activatorId_ = 0;
};

} // namespace GAME
