// The small value records that travel between skill objects, save streams and the network: a
// skill's level and enabled flag, the state of its running effect, and the entry a character's
// aura list keeps. Plain values; whoever holds one owns it, any thread.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace GAME {

class IOStream;

/// A skill's base level and whether it was usable at the last check on the machine that drives
/// its owner (for a monster: whether it is learned).
struct SkillState {
    int32_t skillLevel = 0;
    bool skillEnabled = false;

    /// Integer "skillLevel", then boolean "skillEnabled": a reading stream fills the fields, a
    /// writing stream writes them.
    static void Stream(SkillState& state, IOStream& stream);

    bool operator==(const SkillState&) const = default;
};

/// Whether a skill's effect is on, with a stage its kind defines (the charge level of charged
/// kinds) and a mark for an effect that is switching.
struct SkillActiveState {
    int32_t skillSubLevel = 0;
    bool skillActive = false;
    bool skillTransition = false;

    void Set(int32_t subLevel, bool active, bool transition) {
        skillSubLevel = subLevel;
        skillActive = active;
        skillTransition = transition;
    }

    /// Integer "skillSubLevel", boolean "skillActive", boolean "skillTransition".
    static void Stream(SkillActiveState& state, IOStream& stream);

    bool operator==(const SkillActiveState&) const = default;
};

/// One aura a character or fixed item carries: the record it was made from, its entity (held by
/// id; the ObjectManager owns it), and whether it stays until stopped or for `remainingMs`.
struct AuraEntry {
    AuraEntry() = default;
    AuraEntry(std::string name, uint32_t entityId, bool permanent, int32_t remainingMs)
        : auraName(std::move(name)), entityId(entityId), permanent(permanent), remainingMs(remainingMs) {}

    std::string auraName;
    uint32_t entityId = 0;
    bool permanent = false;
    int32_t remainingMs = 0;
};

} // namespace GAME
