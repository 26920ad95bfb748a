// What a skill or buff offers the combat of the character it sits on: a filter that may swallow
// incoming damage, and an invulnerability test against the attacker's races. Implemented beside
// the skill's main class; the combat manager keeps borrowed pointers and never owns one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

class CombatFilter {
public:
    virtual ~CombatFilter() = default;
    /// The part of the amount of a damage kind that remains.
    virtual float FilterDamage(int32_t kind, float amount) = 0;
    /// Non-zero when the owner cannot be harmed by an attacker of these races.
    virtual int32_t IsInvulnerable(const std::vector<std::string>& attackerRaces) = 0;
};

/// The filters of one character in the order they registered.
class CombatFilterList {
public:
    /// Appends unless already present.
    void Add(CombatFilter* filter);
    void Remove(CombatFilter* filter);
    /// The amount after every filter in order; stops at 0 or less and gives 0 then.
    float Filter(int32_t kind, float amount) const;
    /// True when a filter makes the owner invulnerable to these races.
    bool IsInvulnerable(const std::vector<std::string>& attackerRaces) const;
    const std::vector<CombatFilter*>& GetFilters() const { return filters_; }

private:
    std::vector<CombatFilter*> filters_;
};

} // namespace GAME
