// How angry one monster is at each character it knows. Sight, hits, distress calls, projectiles,
// taunts and a random anger add threat; time forgives it; characters that die, become allies or
// wander far off are forgotten. A pinned focus wins over every entry. Owned by value by its
// ControllerMonster. Main thread only.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace GAME {

class Character;

class ThreatTable {
public:
    /// Threat an entry can hold after an Add.
    static constexpr float kMaximumThreat = 100.0f;
    /// Characters farther than this from the owner are forgotten.
    static constexpr float kForgetDistance = 50.0f;

    /// Adds the amount, times the character's anger multiplier, capped at 100; the other entries
    /// lose a share of it. Nothing for a missing or dead character or one that causes no anger.
    void Add(uint32_t characterId, float amount);
    /// Forgets what ShouldForget names, lowers every entry by the rate per second over the time
    /// and drops those that fall below 0; remembers the nearest remaining entry.
    void Decay(int elapsedMs, const Character* owner, float forgiveRatePerSecond);
    /// The focus while it exists; else the entry with the highest score above the tolerance,
    /// where the last choice counts double. 0 for none.
    uint32_t GetBest(float tolerance);
    void SetFocus(uint32_t characterId) { focusId_ = characterId; }
    uint32_t GetFocus() const { return focusId_; }
    void Clear();
    /// Takes the other table's focus and entries.
    void CopyFrom(const ThreatTable& other);
    /// Whether the owner should forget the character.
    static bool ShouldForget(const Character* owner, uint32_t characterId);

    /// The threat of the character; 0 when it has no entry.
    float GetThreat(uint32_t characterId) const;
    bool HasEntry(uint32_t characterId) const;
    size_t GetEntryCount() const { return entries_.size(); }
    bool IsEmpty() const { return entries_.empty(); }
    uint32_t GetClosestId() const { return closestId_; }
    float GetClosestDistance() const { return closestDistance_; }

private:
    using Entry = std::pair<uint32_t, float>;

    /// The entry of the character, or where it would go.
    std::vector<Entry>::iterator Find(uint32_t characterId);
    std::vector<Entry>::const_iterator Find(uint32_t characterId) const;

    /// Character id and threat, ascending by id. A sorted vector rather than a map: characters
    /// come and go from a monster's table all through a fight, and the vector keeps its room
    /// where a map would allocate a node for every newcomer.
    std::vector<Entry> entries_;
    uint32_t focusId_ = 0;
    uint32_t lastChosenId_ = 0;
    uint32_t closestId_ = 0;
    float closestDistance_ = 0.0f;
};

} // namespace GAME
