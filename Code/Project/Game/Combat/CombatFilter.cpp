/*
 * Keeps a character's damage filters in registration order, passes an amount through them as a
 * chain, and asks them about invulnerability until one agrees.
 */
#include "Game/Combat/CombatFilter.h"

#include <algorithm>

namespace GAME {

void CombatFilterList::Add(CombatFilter* filter) {
    if (filter != nullptr && std::find(filters_.begin(), filters_.end(), filter) == filters_.end()) {
        filters_.push_back(filter);
    }
}

void CombatFilterList::Remove(CombatFilter* filter) {
    std::erase(filters_, filter);
}

float CombatFilterList::Filter(int32_t kind, float amount) const {
    for (CombatFilter* filter : filters_) {
        // Each filter receives what the previous one left, so registration order can change the
        // result; once nothing remains, later filters are not called.
        amount = filter->FilterDamage(kind, amount);
        if (amount <= 0.0f) {
            return 0.0f;
        }
    }
    return amount;
}

bool CombatFilterList::IsInvulnerable(const std::vector<std::string>& attackerRaces) const {
    return std::any_of(filters_.begin(), filters_.end(),
                       [&](CombatFilter* filter) { return filter->IsInvulnerable(attackerRaces) != 0; });
}

} // namespace GAME
