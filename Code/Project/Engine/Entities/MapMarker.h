// One entry of the detail map's marker list: what kind of thing stands where, under which label
// and facing which way. Entities append their own through Entity::AddMapMarkers while the map
// collects them; the list is the caller's and lives until its next collection. Main thread only.
#pragma once

#include "Engine/World/WorldCoords.h"

#include <cstdint>
#include <string>

namespace GAME {

/// What a marker stands for; the values index the detail map's icon table. No entity adds 9.
enum class MapMarkerKind : int32_t {
    Player = 0,
    PartyMember = 1,
    Npc = 2,
    TeleportShrine = 3,
    RespawnShrine = 4,
    Shrine = 5,
    AreaOfInterest = 6,
    Merchant = 7,
    QuestItem = 8,
    SkillReallocator = 10,
};

struct MapMarker {
    MapMarkerKind kind = MapMarkerKind::Player;
    /// The text of the marker's label.
    std::wstring name;
    WorldVec3 position;
    /// The forward axis of the marker's owner; (0, 0, 1) when it is not in the world.
    Vec3 facing{0.0f, 0.0f, 1.0f};
};

} // namespace GAME
