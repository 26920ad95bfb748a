// The environment sectors of a map as its layout describes them: fogged areas, with their fog and
// light tints, named areas, with the title shown when the player walks in, areas with their own
// music and ambience, and boss areas, where a boss near the hero plays its theme. The layout defines
// each by a name; a region's level paints its cells with them. The map file carries the sector
// data (its chunk 24), each level a sector map (its chunk 23) whose cells name a sector by its
// unique id, which is drawn from the sector's kind and name so both sides agree on every build.
#pragma once

#include "Engine/Environment/SectorData.h"
#include "Utility/Math/UniqueId.h"
#include "Utility/Math/Vector.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace GAME {

class BinaryWriter;
class SourceCursor;

/// A fogged area:
///   fog Mist colour 0.7 0.74 0.8 depth 0.4 30 110 height 0.2 3 -2 light 1 0.95 0.9 sky 1 1 1 ground 1 1 1
/// The colour the far ground fades to; depth fog (density, start and end distance) and height fog
/// (density, start and end height), either left out for none; tints that multiply the day's light,
/// sky light and ground light (white, no change, when left out).
struct MapSourceFogSector {
    std::string name;
    Vec3 colour{1.0f, 1.0f, 1.0f};
    float depthDensity = 0.0f;
    int32_t depthStart = 10;
    int32_t depthEnd = 50;
    float heightDensity = 0.0f;
    int32_t heightStart = 10;
    int32_t heightEnd = 0;
    Vec3 light{1.0f, 1.0f, 1.0f};
    Vec3 sky{1.0f, 1.0f, 1.0f};
    Vec3 ground{1.0f, 1.0f, 1.0f};
    int line = 0;
};

/// A named area:
///   title Village tagAreaVillage [again]
/// Its title is a text tag; it shows the first time the player walks in, and with `again` every
/// time the player comes back from another named area.
struct MapSourceTitleSector {
    std::string name;
    std::string tag;
    bool showOnce = true;
    int line = 0;
};

/// An area with its own sound:
///   ambient Village music Records/Sounds/Music/Village.dbr ambience Records/Sounds/AmbientSessions/Valley.dbr
///           [event Records/Sounds/Music/Fight.dbr]
/// The music and ambient playlists the jukebox plays while the hero is in it, and a tune played the
/// first time he walks in; each is a record name, and any may be left out.
struct MapSourceAmbientSector {
    std::string name;
    std::string music;
    std::string ambience;
    std::string event;
    int line = 0;
};

/// A boss area:
///   boss CyclopsHollow
/// It carries nothing but its name: a cell painted with it lies in a boss's lair.
struct MapSourceBossSector {
    std::string name;
    int line = 0;
};

struct MapSourceSectors {
    std::vector<MapSourceFogSector> fog;
    std::vector<MapSourceTitleSector> titles;
    std::vector<MapSourceAmbientSector> ambient;
    std::vector<MapSourceBossSector> bosses;

    bool IsEmpty() const { return fog.empty() && titles.empty() && ambient.empty() && bosses.empty(); }
    /// Whether the layout defines a sector of the kind by that name.
    bool Has(SectorKind kind, std::string_view name) const;
};

/// The sector's unique id, the same on every build.
UniqueId SectorId(SectorKind kind, std::string_view name);

/// Reads the words of a `fog` statement after its keyword.
MapSourceFogSector ParseFogSector(SourceCursor& cursor);
/// Reads the words of a `title` statement after its keyword.
MapSourceTitleSector ParseTitleSector(SourceCursor& cursor);

/// Reads the words of an `ambient` statement after its keyword.
MapSourceAmbientSector ParseAmbientSector(SourceCursor& cursor);

/// Reads the words of a `boss` statement after its keyword.
MapSourceBossSector ParseBossSector(SourceCursor& cursor);

/// The name of a kind as levels paint with it: "fog", "title", "ambient" or "boss"; empty for the
/// others.
std::string_view SectorKindWord(SectorKind kind);

/// The sector-data chunk's content: the fog and the name sub-blocks, and when the map has areas of
/// sound or boss areas the ambience sub-block and, with boss areas, the boss sub-block after them.
void WriteSectorData(const MapSourceSectors& sectors, BinaryWriter& writer);

} // namespace GAME
