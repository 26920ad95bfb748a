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
    uint32_t objectId = 0;
    float life = 0.0f;
    float maxLife = 0.0f;
    float mana = 0.0f;
    float maxMana = 0.0f;
    uint32_t level = 0;
    /// 0 in no party, otherwise the object id of the party's leader.
    int32_t partyId = 0;
    WorldVec3 position;
    /// The title of the mastery combination, empty without a mastery.
    std::string className;
    /// Record names of the skills in effect on the character.
    std::vector<std::string> effects;
};

struct PlayerNetBasicInfo : PlayerNetHeartbeatInfo {
    std::wstring name;
    bool male = false;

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
