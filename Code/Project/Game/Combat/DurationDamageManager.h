// Damage over time and timed effects on one character, cut into 100 ms slots. Combat attributes
// add entries while an attack is applied; they wait in each group's pending slots until the
// attack ends and are then merged into the group's timeline, the stronger value holding in each
// slot. Every update turns the elapsed time into due slots, deals their damage, refreshes speeds
// and reflex states and drops what has run out. Embedded in the character's combat manager; main
// thread only. Monsters and players send their groups to the other machines as blocks of runs.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <vector>

namespace GAME {

class BinaryWriter;
class Character;
class CombatManager;
class MemoryReader;

/// The timeline of one kind of damage over time from one attacker.
class DurationDamageGroup {
public:
    static constexpr int32_t kSlotMs = 100;

    DurationDamageGroup(int32_t kind, uint32_t attacker) : attacker_(attacker), kind_(kind) {}
    virtual ~DurationDamageGroup() = default;

    /// Spreads value per second over (int)(duration x 10) pending slots: value x 0.1 each.
    virtual void AddEntry(float value, float durationSeconds);
    /// Damage due this update: the sum of the due slots that exist.
    virtual float GetValue() const;

    void MergePending();
    void Advance(int32_t elapsedMs);
    void Consume();
    bool IsExpired() const { return timeline_.empty(); }
    /// Runs of equal values above 0, from the current slot on.
    void GetRuns(std::vector<std::pair<float, float>>& runs) const;
    void AppendRun(float value, float count);

    int32_t GetKind() const { return kind_; }
    uint32_t GetAttacker() const { return attacker_; }
    int32_t GetDueSlots() const { return dueSlots_; }
    const std::vector<float>& GetTimeline() const { return timeline_; }
    const std::vector<float>& GetPending() const { return pending_; }

protected:
    void AddToPending(float perSlot, float durationSeconds);

    uint32_t attacker_;
    int32_t kind_;
    std::vector<float> pending_;
    std::vector<float> timeline_;
    int32_t elapsedRemainder_ = 0;
    int32_t dueSlots_ = 0;
};

/// A timed value of one kind (a slow, a reduction, a reflex state): the full value in each slot,
/// and the current slot is the value.
class DurationFixedDamageGroup : public DurationDamageGroup {
public:
    explicit DurationFixedDamageGroup(int32_t kind) : DurationDamageGroup(kind, 0) {}
    void AddEntry(float value, float durationSeconds) override;
    float GetValue() const override;
};

/// A group as it travels between machines.
struct DurationDamageBlock {
    int32_t kind = 0;
    uint32_t attacker = 0;
    std::vector<std::pair<float, float>> runs;
};

/// The longest timeline a received block may give a group, and the most that restoring lets a
/// group hold: ten minutes of slots.
constexpr int64_t kMaxReplicatedSlots = 6000;

void WriteDurationDamageBlock(BinaryWriter& writer, const DurationDamageBlock& block);
void WriteFixedDurationBlock(BinaryWriter& writer, const DurationDamageBlock& block);
/// False, with a log line, for a block that is cut short, names a kind outside 0 to 46, gives a
/// negative number of runs, holds a value or slot count that is not finite, or would give more
/// slots than kMaxReplicatedSlots. A run of fewer than one slot is kept and adds nothing.
bool ReadDurationDamageBlock(MemoryReader& reader, DurationDamageBlock& block);
bool ReadFixedDurationBlock(MemoryReader& reader, DurationDamageBlock& block);

class DurationDamageManager {
public:
    static constexpr int32_t kClearIntervalMs = 250;

    DurationDamageManager() = default;
    virtual ~DurationDamageManager() = default;

    virtual void Update(int32_t elapsedMs);
    /// The current slot of the first fixed group of the kind, 0 when there is none.
    virtual float GetValue(int32_t kind) const;
    virtual void AddDurationDamage(int32_t kind, float valuePerSecond, float durationSeconds);
    virtual void AddFixedDurationDamage(int32_t kind, float value, float durationSeconds);
    virtual void ClearAll();
    /// Everything goes kClearIntervalMs later (the owner's death).
    virtual void ScheduleClear() { clearCountdownMs_ = kClearIntervalMs; }

    void SetOwner(Character* owner, CombatManager* combatManager) {
        owner_ = owner;
        combatManager_ = combatManager;
    }
    void SetCurrentAttacker(uint32_t attacker) { currentAttacker_ = attacker; }
    void MergePending();

    void GetDamageGroupBlocks(std::vector<DurationDamageBlock>& blocks) const;
    void GetFixedGroupBlocks(std::vector<DurationDamageBlock>& blocks) const;
    void RestoreDamageGroups(std::span<const DurationDamageBlock> blocks);
    void RestoreFixedGroups(std::span<const DurationDamageBlock> blocks);

    const std::vector<DurationDamageGroup>& GetDamageGroups() const { return damageGroups_; }
    const std::vector<DurationFixedDamageGroup>& GetFixedGroups() const { return fixedGroups_; }
    int32_t GetReflexState() const { return reflexState_; }
    bool IsAttackSpeedChanged() const { return attackSpeedChanged_; }
    bool IsRunSpeedChanged() const { return runSpeedChanged_; }
    /// Kinds with a group, as start and end notifications saw them.
    std::vector<int32_t> GetActiveKinds() const;

private:
    /// Starts a kind's effect when it is new.
    void RegisterKind(int32_t kind);
    void UpdateActiveKinds();
    void ApplyDueDamage();
    /// An invincible owner takes no new effects.
    bool IsOwnerInvincible() const;

    Character* owner_ = nullptr;
    CombatManager* combatManager_ = nullptr;
    float lastAttackSpeed_ = 0.0f;
    float lastRunSpeed_ = 0.0f;
    bool attackSpeedChanged_ = false;
    bool runSpeedChanged_ = false;
    uint32_t currentAttacker_ = 0;
    int32_t reflexState_ = 0;
    /// Kind to stale flag.
    std::map<int32_t, bool> activeKinds_;
    int32_t clearCountdownMs_ = 0;
    std::vector<DurationDamageGroup> damageGroups_;
    std::vector<DurationFixedDamageGroup> fixedGroups_;
};

} // namespace GAME
