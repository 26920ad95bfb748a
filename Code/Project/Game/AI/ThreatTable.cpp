/*
 * Keeps a list of character ids with their threat, sorted by id, and picks a target from it. Add
 * raises one entry at the expense of the others, Decay wears the entries down and compacts the
 * list, and GetBest scores what is left unless a focus is pinned. The binary search in Find relies
 * on the order, so a change to entries_ must keep the ids ascending.
 */
#include "Game/AI/ThreatTable.h"

#include "Engine/Objects/ObjectManager.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/Team.h"

#include <algorithm>
#include <cmath>

namespace GAME {

namespace {

/// A character that counts for threat: present, alive and able to cause anger.
Character* FindAngering(uint32_t characterId) {
    auto* character = ObjectManager::Instance().GetObject<Character>(characterId);
    if (character == nullptr || !character->GetCausesAnger() || !character->CanAct()) {
        return nullptr;
    }
    return character;
}

} // namespace

void ThreatTable::Add(uint32_t characterId, float amount) {
    Character* character = FindAngering(characterId);
    if (character == nullptr) {
        return;
    }
    const float value = character->GetAngerMultiplier() * amount;
    auto entry = Find(characterId);
    // Find gives the first id not below this one, so a different id there means no entry yet, and
    // inserting at that place keeps the order.
    if (entry == entries_.end() || entry->first != characterId) {
        entry = entries_.insert(entry, {characterId, 0.0f});
    }
    entry->second = std::min(entry->second + value, kMaximumThreat);
    const size_t count = entries_.size();
    if (count > 1) {
        // The count includes the character itself and the value is the one before the cap: 30 over
        // 3 entries costs each of the other two 7. They may sink below 0 here; Decay drops such
        // entries.
        const float share = value / static_cast<float>(count) * 0.7f;
        for (auto& [id, other] : entries_) {
            if (id != characterId) {
                other -= share;
            }
        }
    }
}

bool ThreatTable::ShouldForget(const Character* owner, uint32_t characterId) {
    Character* character = FindAngering(characterId);
    if (character == nullptr) {
        return true;
    }
    // Without an owner there is no team or position to compare, so only the character's own state
    // decides.
    if (owner == nullptr) {
        return false;
    }
    if (owner->GetTeam().IsAlly(character->GetTeam()) || !owner->IsInWorld() || !character->IsInWorld()) {
        return true;
    }
    return (character->GetCoords().GetOrigin() - owner->GetCoords().GetOrigin()).Length() > kForgetDistance;
}

void ThreatTable::Decay(int elapsedMs, const Character* owner, float forgiveRatePerSecond) {
    if (focusId_ != 0 && ShouldForget(owner, focusId_)) {
        focusId_ = 0;
    }
    closestId_ = 0;
    float closestSquared = 10000000.0f;
    const float loss = static_cast<float>(elapsedMs) * 0.001f * forgiveRatePerSecond;
    // The entries that stay move up over those dropped, in their order.
    auto kept = entries_.begin();
    for (auto entry = entries_.begin(); entry != entries_.end(); ++entry) {
        if (ShouldForget(owner, entry->first)) {
            continue;
        }
        entry->second -= loss;
        // An entry at exactly 0 stays.
        if (entry->second < 0.0f) {
            continue;
        }
        if (owner != nullptr) {
            // No null check is needed: ShouldForget looked up the same id just above and returns
            // true for a missing character.
            auto* character = ObjectManager::Instance().GetObject<Character>(entry->first);
            const float squared = (character->GetCoords().GetOrigin() - owner->GetCoords().GetOrigin()).LengthSquared();
            if (squared < closestSquared) {
                closestSquared = squared;
                closestId_ = entry->first;
            }
        }
        *kept++ = *entry;
    }
    entries_.erase(kept, entries_.end());
    closestDistance_ = closestId_ != 0 ? std::sqrt(closestSquared) : 10000000.0f;
}

uint32_t ThreatTable::GetBest(float tolerance) {
    ObjectManager& objects = ObjectManager::Instance();
    // The focus only has to exist, not to be able to act, and returning it leaves lastChosenId_
    // alone.
    if (focusId_ != 0 && objects.GetObject<Character>(focusId_) != nullptr) {
        return focusId_;
    }
    uint32_t best = 0;
    float bestScore = 0.0f;
    for (const auto& [id, threat] : entries_) {
        auto* character = objects.GetObject<Character>(id);
        if (character == nullptr || !character->CanAct()) {
            continue;
        }
        // Doubling keeps the target from flickering: a last choice at 30 scores 60 and holds
        // against a rival at 50. On equal scores the lower id wins.
        const float score = id == lastChosenId_ ? threat * 2.0f : threat;
        if (score > bestScore) {
            best = id;
            bestScore = score;
        }
    }
    if (best == 0 || !(bestScore > tolerance)) {
        return 0;
    }
    lastChosenId_ = best;
    return best;
}

// The last choice survives, so that character still counts double if it gets a new entry.
void ThreatTable::Clear() {
    entries_.clear();
    focusId_ = 0;
    closestId_ = 0;
}

// The nearest character is not copied; the next Decay works it out for this table.
void ThreatTable::CopyFrom(const ThreatTable& other) {
    focusId_ = other.focusId_;
    entries_ = other.entries_;
}

float ThreatTable::GetThreat(uint32_t characterId) const {
    const auto found = Find(characterId);
    return found == entries_.end() || found->first != characterId ? 0.0f : found->second;
}

bool ThreatTable::HasEntry(uint32_t characterId) const {
    const auto found = Find(characterId);
    return found != entries_.end() && found->first == characterId;
}

std::vector<ThreatTable::Entry>::iterator ThreatTable::Find(uint32_t characterId) {
    return std::lower_bound(entries_.begin(), entries_.end(), characterId,
                            [](const Entry& entry, uint32_t id) { return entry.first < id; });
}

std::vector<ThreatTable::Entry>::const_iterator ThreatTable::Find(uint32_t characterId) const {
    return std::lower_bound(entries_.begin(), entries_.end(), characterId,
                            [](const Entry& entry, uint32_t id) { return entry.first < id; });
}

} // namespace GAME
