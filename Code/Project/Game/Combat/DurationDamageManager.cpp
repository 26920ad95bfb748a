/*
 * Keeps damage over time and timed effects as timelines of slots, ten to each second of duration.
 * New entries gather in a group's pending list until MergePending folds them into its timeline.
 * Update then advances the clocks, notes speed changes, applies the due slots, consumes them and
 * removes expired groups. Damage groups are kept apart by kind and attacker, fixed groups by kind
 * alone. The block functions turn timelines into runs of equal slots and back.
 */
#include "Game/Combat/DurationDamageManager.h"

#include "Game/Attributes/CombatTypes.h"
#include "Game/Characters/Character.h"
#include "Game/Combat/CombatManager.h"
#include "Game/Rules/PlayStats.h"
#include "Game/Skills/SkillManager.h"
#include "Utility/Bytes/BinaryWriter.h"
#include "Utility/Bytes/MemoryReader.h"
#include "Utility/Log.h"

#include <algorithm>
#include <cmath>

namespace GAME {

namespace {

// Update watches the two speed kinds, which CombatRecord reads as slows under the same numbers;
// the two leech kinds have their own cases in ApplyDueDamage.
constexpr int32_t kAttackSpeedKind = 15;
constexpr int32_t kRunSpeedKind = 17;
constexpr int32_t kLifeLeechKind = 18;
constexpr int32_t kManaLeechKind = 19;
/// Reflex kinds from the strongest down: immobilised, petrified, frozen, trapped, stunned.
constexpr int32_t kReflexKinds[] = {38, 37, 36, 35, 34};

// Reads a count, then pairs of value and slot count. A failure also marks the reader as failed,
// and the block may by then hold some of the runs.
bool ReadRuns(MemoryReader& reader, DurationDamageBlock& block) {
    const int32_t count = reader.ReadInt32();
    // Each run takes 8 bytes, two floats. Comparing the count with the bytes left before reserving
    // keeps a wrong count from asking for a huge allocation, and testing for a negative first
    // keeps the unsigned cast from wrapping.
    if (reader.Failed() || count < 0 || static_cast<uint64_t>(count) * 8u > reader.GetRemaining()) {
        Log(LogLevel::Error, "Duration damage block of kind %d holds %d runs that are not there", block.kind, count);
        reader.Fail();
        return false;
    }
    block.runs.clear();
    block.runs.reserve(static_cast<std::size_t>(count));
    int64_t slots = 0;
    for (int32_t i = 0; i < count; ++i) {
        const float value = reader.ReadFloat();
        const float slotCount = reader.ReadFloat();
        if (!std::isfinite(value) || !std::isfinite(slotCount)) {
            Log(LogLevel::Error, "Duration damage block of kind %d holds a value that is not a number", block.kind);
            reader.Fail();
            return false;
        }
        if (slotCount >= 1.0f) {
            // Clamped before the cast, since converting a float beyond the int64 range is
            // undefined; one slot over the limit is enough to fail the test below. Runs under one
            // slot are not counted because AppendRun ignores them.
            slots += static_cast<int64_t>(std::min(slotCount, static_cast<float>(kMaxReplicatedSlots + 1)));
        }
        if (slots > kMaxReplicatedSlots) {
            Log(LogLevel::Error, "Duration damage block of kind %d runs longer than %d slots", block.kind,
                static_cast<int32_t>(kMaxReplicatedSlots));
            reader.Fail();
            return false;
        }
        block.runs.emplace_back(value, slotCount);
    }
    return true;
}

bool ReadKind(MemoryReader& reader, DurationDamageBlock& block) {
    block.kind = reader.ReadInt32();
    if (reader.Failed()) {
        return false;
    }
    if (block.kind < 0 || block.kind > kLastCombatType) {
        Log(LogLevel::Error, "Duration damage block names the unknown kind %d", block.kind);
        reader.Fail();
        return false;
    }
    return true;
}

void WriteRuns(BinaryWriter& writer, const DurationDamageBlock& block) {
    writer.WriteInt32(static_cast<int32_t>(block.runs.size()));
    for (const auto& [value, count] : block.runs) {
        writer.WriteFloat(value);
        writer.WriteFloat(count);
    }
}

} // namespace

// ---- groups

void DurationDamageGroup::AddToPending(float perSlot, float durationSeconds) {
    // Rounds down: 0.25 s gives 2 slots, and less than a tenth of a second gives none.
    const int32_t slots = static_cast<int32_t>(durationSeconds * 10.0f);
    if (slots <= 0) {
        return;
    }
    if (pending_.size() < static_cast<std::size_t>(slots)) {
        pending_.resize(static_cast<std::size_t>(slots), 0.0f);
    }
    // Entries added before the next merge add up: two of 3 per slot make 6, and the longer one
    // keeps its tail.
    for (int32_t i = 0; i < slots; ++i) {
        pending_[static_cast<std::size_t>(i)] += perSlot;
    }
}

// Spreads a per-second value over ten slots: 30 per second for 2 s becomes 20 slots of 3, 60 in
// all.
void DurationDamageGroup::AddEntry(float value, float durationSeconds) {
    AddToPending(value * 0.1f, durationSeconds);
}

// Sums the slots due now. Call it between Advance, which sets dueSlots_, and Consume, which drops
// those slots: Consume leaves dueSlots_ as it is, so a later call would count the slots that
// follow.
float DurationDamageGroup::GetValue() const {
    // A long frame can make more slots due than the timeline still holds: only those that exist
    // count.
    const std::size_t due = std::min(static_cast<std::size_t>(std::max(dueSlots_, 0)), timeline_.size());
    float sum = 0.0f;
    for (std::size_t i = 0; i < due; ++i) {
        sum += timeline_[i];
    }
    return sum;
}

// Effects from separate merges do not stack; each slot keeps the larger value. A timeline of 5, 5
// and a pending 3, 3, 3 give 5, 5, 3, so a weaker but longer effect takes over at the end.
void DurationDamageGroup::MergePending() {
    if (timeline_.empty()) {
        timeline_ = pending_;
    } else {
        if (timeline_.size() < pending_.size()) {
            timeline_.resize(pending_.size(), 0.0f);
        }
        for (std::size_t i = 0; i < pending_.size(); ++i) {
            timeline_[i] = std::max(timeline_[i], pending_[i]);
        }
    }
    pending_.clear();
}

// Turns elapsed time into whole slots and carries the rest. With slots of 100 ms, 30 carried plus
// 250 makes 280: two slots due and 80 carried. A total of exactly one slot is held back until the
// next step pushes it over.
void DurationDamageGroup::Advance(int32_t elapsedMs) {
    const int32_t t = elapsedRemainder_ + elapsedMs;
    if (t <= kSlotMs) {
        elapsedRemainder_ = t;
        dueSlots_ = 0;
    } else {
        elapsedRemainder_ = t % kSlotMs;
        dueSlots_ = t / kSlotMs;
    }
}

void DurationDamageGroup::Consume() {
    const std::size_t due = std::min(static_cast<std::size_t>(std::max(dueSlots_, 0)), timeline_.size());
    timeline_.erase(timeline_.begin(), timeline_.begin() + static_cast<std::ptrdiff_t>(due));
}

// Slots 5, 5, 3 come out as the runs (5, 2) and (3, 1). Pending entries are not included until
// they are merged.
void DurationDamageGroup::GetRuns(std::vector<std::pair<float, float>>& runs) const {
    std::size_t i = 0;
    while (i < timeline_.size()) {
        std::size_t end = i + 1;
        while (end < timeline_.size() && timeline_[end] == timeline_[i]) {
            ++end;
        }
        if (timeline_[i] > 0.0f) {
            runs.emplace_back(timeline_[i], static_cast<float>(end - i));
        }
        i = end;
    }
}

void DurationDamageGroup::AppendRun(float value, float count) {
    // The negated test also turns away a NaN count.
    if (!(count >= 1.0f)) {
        return;
    }
    // Restored runs come from a peer: the timeline never grows past the limit of one block.
    const std::size_t room = static_cast<std::size_t>(kMaxReplicatedSlots) -
                             std::min(timeline_.size(), static_cast<std::size_t>(kMaxReplicatedSlots));
    // The count is limited as a float before the cast, which would be undefined for a huge value,
    // and then cut to the room left. A count of 2.9 adds 2 slots.
    const std::size_t slots =
        std::min(static_cast<std::size_t>(std::min(count, static_cast<float>(kMaxReplicatedSlots))), room);
    timeline_.insert(timeline_.end(), slots, value);
}

// No factor of 0.1 here: each slot holds the full value, because a slow is a level that lasts, not
// a total paid out in parts.
void DurationFixedDamageGroup::AddEntry(float value, float durationSeconds) {
    AddToPending(value, durationSeconds);
}

// Gives the slot at the front however many are due, so a slow of 40 reads 40 on every frame until
// its slots run out.
float DurationFixedDamageGroup::GetValue() const {
    return timeline_.empty() ? 0.0f : timeline_.front();
}

// ---- blocks

void WriteDurationDamageBlock(BinaryWriter& writer, const DurationDamageBlock& block) {
    // Kind, attacker, runs: ReadDurationDamageBlock has to read them in this same order.
    writer.WriteInt32(block.kind);
    writer.WriteUInt32(block.attacker);
    WriteRuns(writer, block);
}

void WriteFixedDurationBlock(BinaryWriter& writer, const DurationDamageBlock& block) {
    writer.WriteInt32(block.kind);
    WriteRuns(writer, block);
}

bool ReadDurationDamageBlock(MemoryReader& reader, DurationDamageBlock& block) {
    if (!ReadKind(reader, block)) {
        return false;
    }
    block.attacker = reader.ReadUInt32();
    return reader.Ok() && ReadRuns(reader, block);
}

bool ReadFixedDurationBlock(MemoryReader& reader, DurationDamageBlock& block) {
    // The fixed layout carries no attacker, so a reused block must not keep an old one.
    block.attacker = 0;
    return ReadKind(reader, block) && ReadRuns(reader, block);
}

// ---- manager

bool DurationDamageManager::IsOwnerInvincible() const {
    return owner_ != nullptr && owner_->IsInvincible();
}

void DurationDamageManager::RegisterKind(int32_t kind) {
    // The insertion succeeds only for a new kind, so the owner's effect starts once however many
    // groups share that kind.
    if (activeKinds_.emplace(kind, false).second && owner_ != nullptr) {
        owner_->StartDamageFx(kind);
    }
}

void DurationDamageManager::AddDurationDamage(int32_t kind, float valuePerSecond, float durationSeconds) {
    if (!(durationSeconds > 0.0f) || !(valuePerSecond > 0.0f) || IsOwnerInvincible()) {
        return;
    }
    RegisterKind(kind);
    bool found = false;
    for (DurationDamageGroup& group : damageGroups_) {
        // The attacker is part of the match, so effects from two attackers run side by side and
        // leeched life or mana goes back to the right one. currentAttacker_ has to be set before
        // the call.
        if (group.GetKind() == kind && group.GetAttacker() == currentAttacker_) {
            group.AddEntry(valuePerSecond, durationSeconds);
            found = true;
        }
    }
    if (!found) {
        damageGroups_.emplace_back(kind, currentAttacker_);
        damageGroups_.back().AddEntry(valuePerSecond, durationSeconds);
    }
}

void DurationDamageManager::AddFixedDurationDamage(int32_t kind, float value, float durationSeconds) {
    if (!(durationSeconds > 0.0f) || !(value > 0.0f) || IsOwnerInvincible()) {
        return;
    }
    bool found = false;
    for (DurationFixedDamageGroup& group : fixedGroups_) {
        // One group serves a kind whoever caused it, so slows from different attackers share a
        // timeline: summed within one merge, the larger kept between merges.
        if (group.GetKind() == kind) {
            group.AddEntry(value, durationSeconds);
            found = true;
        }
    }
    if (!found) {
        fixedGroups_.emplace_back(kind);
        fixedGroups_.back().AddEntry(value, durationSeconds);
    }
}

float DurationDamageManager::GetValue(int32_t kind) const {
    for (const DurationFixedDamageGroup& group : fixedGroups_) {
        if (group.GetKind() == kind) {
            return group.GetValue();
        }
    }
    return 0.0f;
}

void DurationDamageManager::MergePending() {
    for (DurationDamageGroup& group : damageGroups_) {
        group.MergePending();
    }
    for (DurationFixedDamageGroup& group : fixedGroups_) {
        group.MergePending();
    }
}

// The active kinds and the reflex state stay, so their effects on the owner end in the next
// UpdateActiveKinds.
void DurationDamageManager::ClearAll() {
    damageGroups_.clear();
    fixedGroups_.clear();
}

std::vector<int32_t> DurationDamageManager::GetActiveKinds() const {
    std::vector<int32_t> kinds;
    kinds.reserve(activeKinds_.size());
    for (const auto& [kind, stale] : activeKinds_) {
        kinds.push_back(kind);
    }
    return kinds;
}

void DurationDamageManager::UpdateActiveKinds() {
    int32_t reflex = 0;
    for (int32_t kind : kReflexKinds) {
        if (GetValue(kind) > 0.0f) {
            reflex = kind;
            break;
        }
    }
    // The owner hears of a reflex only when it changes, with the old one ended before the new one
    // starts; 0 stands for none.
    if (reflex != reflexState_) {
        if (owner_ != nullptr) {
            owner_->OnControlEffectEnd(reflexState_);
            owner_->OnControlEffectStart(reflex);
        }
        reflexState_ = reflex;
    }
    // Mark and sweep: each known kind is marked stale, those that still have a group are unmarked,
    // and what remains stale has its effect stopped and is erased.
    for (auto& [kind, stale] : activeKinds_) {
        stale = true;
    }
    const auto touch = [this](int32_t kind) {
        auto [it, inserted] = activeKinds_.emplace(kind, false);
        if (inserted) {
            if (owner_ != nullptr) {
                owner_->StartDamageFx(kind);
            }
        } else {
            it->second = false;
        }
    };
    for (const DurationFixedDamageGroup& group : fixedGroups_) {
        touch(group.GetKind());
    }
    for (const DurationDamageGroup& group : damageGroups_) {
        touch(group.GetKind());
    }
    for (auto it = activeKinds_.begin(); it != activeKinds_.end();) {
        if (it->second) {
            if (owner_ != nullptr) {
                owner_->StopDamageFx(it->first);
            }
            it = activeKinds_.erase(it);
        } else {
            ++it;
        }
    }
}

void DurationDamageManager::ApplyDueDamage() {
    // Only the update whose damage takes the last life records its neutral crumple: a body felled
    // by a blow keeps that blow's push for its fall, even when its poison ticks on before it falls.
    const bool wasAlive = owner_ != nullptr && owner_->GetLife() > 0.0f;
    UpdateActiveKinds();
    for (const DurationDamageGroup& group : damageGroups_) {
        const float value = group.GetValue();
        if (!(value > 0.0f) || owner_ == nullptr || combatManager_ == nullptr) {
            continue;
        }
        switch (group.GetKind()) {
        case kManaLeechKind: {
            // Read before the drain, since the attacker gets no more than the owner had: 8 due
            // with 5 mana left restores 5.
            const float available = owner_->GetMana();
            owner_->AddDamage(value);
            combatManager_->RestoreToObject(CombatRestore{0.0f, std::min(value, available)}, group.GetAttacker());
            break;
        }
        case kLifeLeechKind: {
            const float available = owner_->GetLife();
            combatManager_->SetLastAttacker(group.GetAttacker());
            const float dealt =
                combatManager_->ApplyDamage(DamageKey{DamageKey::kCombatType, kLifeLeechKind}, kLifeLeechKind, value);
            if (dealt > 0.0f) {
                combatManager_->RestoreToObject(CombatRestore{std::min(value, available), 0.0f}, group.GetAttacker());
            }
            break;
        }
        default:
            // Set before the damage is applied, so that a death it causes finds this group's
            // attacker recorded.
            combatManager_->SetLastAttacker(group.GetAttacker());
            combatManager_->ApplyDamage(DamageKey{DamageKey::kCombatType, group.GetKind()}, group.GetKind(), value);
            break;
        }
    }
    // wasAlive is true only with an owner, so the pointer needs no test of its own here.
    if (wasAlive && owner_->GetLife() <= 0.0f) {
        FatalHit neutral;
        neutral.reaction.kind = 0;
        owner_->RecordFatalHit(neutral, false);
    }
    if (owner_ != nullptr) {
        // The skills' request is taken (and so cleared) whether or not a speed changed.
        const bool skillsAsked = owner_->GetSkillManager().TakeStatRefreshRequest();
        if (attackSpeedChanged_ || runSpeedChanged_ || skillsAsked) {
            owner_->UpdateAnimationSpeed();
        }
    }
}

void DurationDamageManager::Update(int32_t elapsedMs) {
    for (DurationDamageGroup& group : damageGroups_) {
        group.Advance(elapsedMs);
    }
    for (DurationFixedDamageGroup& group : fixedGroups_) {
        group.Advance(elapsedMs);
    }
    attackSpeedChanged_ = false;
    runSpeedChanged_ = false;
    const float attackSpeed = GetValue(kAttackSpeedKind);
    // A slow whose group was removed in the previous update reads 0 here, so its end counts as a
    // change just as its start does.
    if (attackSpeed != lastAttackSpeed_) {
        lastAttackSpeed_ = attackSpeed;
        attackSpeedChanged_ = true;
    }
    const float runSpeed = GetValue(kRunSpeedKind);
    if (runSpeed != lastRunSpeed_) {
        lastRunSpeed_ = runSpeed;
        runSpeedChanged_ = true;
    }
    ApplyDueDamage();
    // A countdown below 1 is idle: 50 ms left and a frame of 60 give -10, which clears once and
    // then rests. Clearing after ApplyDueDamage lets this frame's damage still land.
    if (clearCountdownMs_ >= 1) {
        clearCountdownMs_ -= elapsedMs;
        if (clearCountdownMs_ <= 0) {
            ClearAll();
        }
    }
    // Consuming has to wait until the due slots have been applied, or their damage would be lost.
    for (DurationDamageGroup& group : damageGroups_) {
        group.Consume();
    }
    for (DurationFixedDamageGroup& group : fixedGroups_) {
        group.Consume();
    }
    std::erase_if(damageGroups_, [](const DurationDamageGroup& group) { return group.IsExpired(); });
    std::erase_if(fixedGroups_, [](const DurationFixedDamageGroup& group) { return group.IsExpired(); });
}

// Appends to the caller's list without clearing it and leaves out groups that have no runs.
void DurationDamageManager::GetDamageGroupBlocks(std::vector<DurationDamageBlock>& blocks) const {
    for (const DurationDamageGroup& group : damageGroups_) {
        DurationDamageBlock block{group.GetKind(), group.GetAttacker(), {}};
        group.GetRuns(block.runs);
        if (!block.runs.empty()) {
            blocks.push_back(std::move(block));
        }
    }
}

void DurationDamageManager::GetFixedGroupBlocks(std::vector<DurationDamageBlock>& blocks) const {
    for (const DurationFixedDamageGroup& group : fixedGroups_) {
        DurationDamageBlock block{group.GetKind(), 0, {}};
        group.GetRuns(block.runs);
        if (!block.runs.empty()) {
            blocks.push_back(std::move(block));
        }
    }
}

// Runs go behind whatever the group already holds instead of merging by maximum: 2 slots plus a
// restored run of 3 make 5. Replacing the current state therefore needs ClearAll first. No effect
// starts here; the next UpdateActiveKinds sees to that.
void DurationDamageManager::RestoreDamageGroups(std::span<const DurationDamageBlock> blocks) {
    for (const DurationDamageBlock& block : blocks) {
        bool found = false;
        for (DurationDamageGroup& group : damageGroups_) {
            if (group.GetKind() == block.kind && group.GetAttacker() == block.attacker) {
                for (const auto& [value, count] : block.runs) {
                    group.AppendRun(value, count);
                }
                found = true;
            }
        }
        if (!found) {
            damageGroups_.emplace_back(block.kind, block.attacker);
            for (const auto& [value, count] : block.runs) {
                damageGroups_.back().AppendRun(value, count);
            }
        }
    }
}

void DurationDamageManager::RestoreFixedGroups(std::span<const DurationDamageBlock> blocks) {
    for (const DurationDamageBlock& block : blocks) {
        bool found = false;
        for (DurationFixedDamageGroup& group : fixedGroups_) {
            // Matched by kind alone; the block's attacker is ignored.
            if (group.GetKind() == block.kind) {
                for (const auto& [value, count] : block.runs) {
                    group.AppendRun(value, count);
                }
                found = true;
            }
        }
        if (!found) {
            fixedGroups_.emplace_back(block.kind);
            for (const auto& [value, count] : block.runs) {
                fixedGroups_.back().AppendRun(value, count);
            }
        }
    }
}

} // namespace GAME
