// The auras one character or fixed item carries: visual entities created from records, attached
// to the owner at its origin, kept for as long as a skill wants them shown (for good, or for a
// number of seconds) and removed when their time runs out or the owner starts dying. The entities
// belong to the ObjectManager; the manager holds their ids. Owned by its owner; main thread only.
#pragma once

#include "Game/Skills/SkillState.h"

#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

class Entity;

class AuraManager {
public:
    AuraManager() = default;
    /// The entities are left alone: they hang on the owner, which disposes of its attachments.
    ~AuraManager() = default;
    AuraManager(const AuraManager&) = delete;
    AuraManager& operator=(const AuraManager&) = delete;

    /// Creates the aura entity and attaches it to the owner; its id, 0 for an empty name or a
    /// record that is no entity ("Aura was not an Entity (%s)").
    uint32_t AddAura(Entity& owner, const std::string& recordName, bool permanent, int32_t seconds);
    /// Counts timed auras down and removes those whose time has run out.
    void Update(Entity& owner, int32_t elapsedMs);
    /// Every entry of the id goes at the next update.
    void StopAura(uint32_t entityId);
    /// Every entry of exactly that record name goes at the next update.
    void StopAuraByName(const std::string& recordName);
    /// Removes every aura at once.
    void RemoveAll(Entity& owner);
    bool HasAura(const std::string& recordName) const;
    const std::vector<AuraEntry>& GetAuras() const { return auras_; }

private:
    void Remove(Entity& owner, size_t index);

    std::vector<AuraEntry> auras_;
};

} // namespace GAME
