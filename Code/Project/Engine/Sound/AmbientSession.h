// The sound bed of an area: one ambience loop kept alive by two overlapping instances, and three
// kinds of one-shots (frequent, moderate, unique) that go off after random pauses one unit from
// the listener. A record may carry a second key set for the night. Created by the Jukebox, which
// cross-fades it through its volume scale and destroys it once the next ambience has taken over.
// Main thread only.
#pragma once

#include "Engine/Objects/Object.h"
#include "Engine/Sound/SoundDescriptor.h"

#include <array>
#include <cstdint>
#include <string>

namespace GAME {

class AmbientSession : public Object {
    GAME_DECLARE_CLASS(AmbientSession)

public:
    static constexpr int kSlots = 10;
    static constexpr int kFrequentKeys = 10;
    static constexpr int kOtherKeys = 5;
    static constexpr int32_t kTickMs = 200;
    static constexpr int32_t kLoopOverlapMs = 38000;
    static constexpr int32_t kLoopCrossfadeMs = 7000;
    /// The sample rates a one-shot plays at: a whole tone and a semitone below, as recorded, a semitone above.
    static constexpr float kOneShotRates[4] = {39293.098f, 41630.398f, 44100.0f, 46701.902f};

    AmbientSession() = default;
    ~AmbientSession() override;

    void Load(const LoadTable& record) override;
    void Update(int32_t ms);
    void SetVolumeScale(float scale);
    /// Fades the five sounds over the time, or stops them at once for 0.
    void Stop(int32_t ms);

    void SetName(const std::string& name) { name_ = name; }
    const std::string& GetName() const { return name_; }
    float GetVolumeScale() const { return volumeScale_; }
    int32_t GetFrequentCount() const { return kinds_[0].count; }
    const SoundDescriptor& GetLoop() const { return loop_; }
    const SoundDescriptor& GetNextLoop() const { return nextLoop_; }
    const std::string& GetLoopName() const { return loopName_; }
    const SoundDescriptor& GetSlot(int kind, int slot) const {
        return kinds_[static_cast<size_t>(kind)].slots[static_cast<size_t>(slot)];
    }
    bool GetForce2d(int kind, int slot) const {
        return kinds_[static_cast<size_t>(kind)].force2d[static_cast<size_t>(slot)];
    }
    const SoundDescriptor& GetCurrent(int kind) const { return kinds_[static_cast<size_t>(kind)].current; }

private:
    /// One kind of one-shot: frequent (0), moderate (1) or unique (2).
    struct Kind {
        std::array<SoundDescriptor, kSlots> slots;
        std::array<bool, kSlots> force2d{};
        int32_t count = 0;
        SoundDescriptor current;
        int32_t countdown = 0;
        int32_t minTime = 0;
        int32_t maxTime = 0;
        float volume = 0.0f;
    };

    void LoopStep(int32_t a);
    void OneShotStep(Kind& kind, int32_t a, bool pitchFirst);

    std::string name_;
    SoundDescriptor loop_;
    SoundDescriptor nextLoop_;
    std::string loopName_;
    std::array<Kind, 3> kinds_;
    float loopVolume_ = 0.0f;
    float volumeScale_ = 0.0f;
    bool loopNeedsStart_ = true;
    int32_t loopElapsed_ = 0;
    int32_t crossfadeElapsed_ = 0;
    int32_t tickAccumulator_ = 0;
    bool loaded_ = false;
};

} // namespace GAME
