// A replication record of a player as read from a packet, kept by the player from
// ReadReplicationData until ApplyReplicationData. A plain value; main thread only.
#pragma once

#include "Engine/Entities/ItemReplicaInfo.h"
#include "Engine/World/WorldCoords.h"
#include "Game/Characters/Team.h"
#include "Game/Combat/DurationDamageManager.h"
#include "Game/Skills/BuffCreationRecord.h"

#include <array>
#include <string>
#include <vector>

namespace GAME {

struct PlayerReplicationRecord {
    struct ItemEntry {
        int32_t slot = 0;
        ItemReplicaInfo info;
    };

    std::wstring name;
    WorldCoords coords;
    std::array<float, 2> pools{}; ///< current life and mana
    bool regeneration = false;
    std::array<float, 5> stats{}; ///< bio stats 4, 5, 1, 2, 3
    Team team;
    uint32_t level = 0;
    uint32_t experience = 0;
    uint32_t gold = 0;
    std::string texture;
    std::vector<DurationDamageBlock> durationA;
    std::vector<DurationDamageBlock> durationB;
    std::vector<SkillStateEntry> skills;
    std::vector<BuffCreationRecord> skillGroups;
    std::vector<ItemEntry> items;
    int32_t actionState = 0;
    bool moving = false;
    WorldVec3 moveTarget;
    int32_t moveValue1 = 0;
    int32_t moveValue2 = 0;
};

} // namespace GAME
