// The per-player summaries that the machines of a game exchange: a heartbeat refreshed about every
// second (life, mana, level, party, position, class, effects) and the basic record that adds the
// name and gender. Plain values, copied freely.
#pragma once

#include "Engine/World/WorldCoords.h"

#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

struct PlayerNetHeartbeatInfo {
    /// The player character's object id; its top 4 bits are the owning machine's network slot.
    uint32_t PlayerId = 0;
    /// Current life, never below 0.
    float Health = 0.0f;
    float MaxHealth = 0.0f;
    /// Current mana, never below 0.
    float Mana = 0.0f;
    float MaxMana = 0.0f;
    int32_t PlayerLevel = 0;
    /// 0 in no party, otherwise the object id of the party's leader.
    int32_t PartyId = 0;
    WorldVec3 Position;
    /// The text tag of the mastery combination's class name ("tagCClass07"), empty without a mastery.
    std::string ClassTag;
    /// Record names of the skills in effect on the character.
    std::vector<std::string> StatusEffects;
};

struct PlayerNetBasicInfo : PlayerNetHeartbeatInfo {
    std::wstring Name;
    bool IsMale = false;

    /// Takes over every heartbeat field; name and gender stay.
    void SetHeartbeat(const PlayerNetHeartbeatInfo& heartbeat) {
        static_cast<PlayerNetHeartbeatInfo&>(*this) = heartbeat;
    }
};

/// The network slot an object id belongs to.
constexpr int32_t NetworkSlotOf(uint32_t objectId) {
    return static_cast<int32_t>(objectId >> 28);
}

} // namespace GAME
