// When the player's refusal voice may speak again: once per locked kind of object in a while, and
// for a refused skill not again for the same skill soon, nor for any skill right away. The Player
// plays the sounds; this keeps the countdowns. Main thread only.
#pragma once

#include <array>
#include <cstdint>

namespace GAME {

class PlayerRefusalSounds {
public:
    /// The kinds of locked object that each have a voice line of their own.
    enum class Locked : int32_t { Chest = 0, Shrine, Door, QuestObject, Count };
    /// The two refused-skill lines, each remembering the last skill it spoke of.
    enum class Skill : int32_t { NotEnoughMana = 0, Cooldown, Count };

    static constexpr int32_t kLockedObjectIntervalMs = 8000;
    static constexpr int32_t kSameSkillIntervalMs = 8000;
    static constexpr int32_t kAnyRefusalIntervalMs = 3000;

    /// The line of the locked kind may speak now; when it does, MarkLockedSpoken.
    bool MayLockedSpeak(Locked kind) const { return Countdown(kind) < 1; }
    void MarkLockedSpoken(Locked kind) { lockedCountdownsMs_[Index(kind)] = kLockedObjectIntervalMs; }
    /// The skill line may speak of the skill now: no refusal just spoke, and the same skill not
    /// lately.
    bool MaySkillSpeak(Skill line, uint32_t skillId) const {
        return anyCountdownMs_ <= 0 && !(sameSkillCountdownMs_ > 0 && skillId == lastSkills_[Index(line)]);
    }
    void MarkSkillSpoken(Skill line, uint32_t skillId) {
        sameSkillCountdownMs_ = kSameSkillIntervalMs;
        anyCountdownMs_ = kAnyRefusalIntervalMs;
        lastSkills_[Index(line)] = skillId;
    }
    /// Forgets the refused skills, so that the next refusal of any skill speaks once the short
    /// pause after the last refusal that spoke has run out.
    void Reset() {
        sameSkillCountdownMs_ = 0;
        lastSkills_ = {};
    }
    /// Every countdown that is not 0 runs on, below 0 too.
    void Update(int elapsedMs);

    int32_t Countdown(Locked kind) const { return lockedCountdownsMs_[Index(kind)]; }
    int32_t GetSameSkillCountdown() const { return sameSkillCountdownMs_; }
    int32_t GetAnyRefusalCountdown() const { return anyCountdownMs_; }

private:
    template <typename Kind>
    static size_t Index(Kind kind) {
        return static_cast<size_t>(kind);
    }

    std::array<int32_t, static_cast<size_t>(Locked::Count)> lockedCountdownsMs_{};
    std::array<uint32_t, static_cast<size_t>(Skill::Count)> lastSkills_{};
    int32_t sameSkillCountdownMs_ = 0;
    int32_t anyCountdownMs_ = 0;
};

} // namespace GAME
