// Builds the level file of an outdoor region from a short description of its ground: a square
// height grid of hills, the terrain layers that cover it and the cells nobody may walk on. The
// ground is laid out as the terrain's editable chunk, which the engine's own level reads and
// writes out in the finished form (run-time terrain, sector map); the navigation chunk, baked from
// the walkable cells, follows. Terrain layer records must be in the record database the object manager reads.
//
// The description (*.level under Content/), in the line form of SourceLines.h:
//   ground 65 2                        vertices per side (2^n + 1, one unit apart) and base height
//   hill 20 30 12 4                    centre x z, radius, height: a smooth bump added on
//   layer records/terrain/grass.dbr    the first layer covers everything
//   layer records/terrain/rock.dbr above 4.5
//                                      a later layer covers the cells whose mean height is above,
//                                      fading in over the unit below the height and the unit above
//   layer records/terrain/path.dbr along 2.5 4 32 30 32 40 20
//                                      or the cells along a line through the points x z, with the
//                                      width given, fading out over the unit at its edges (paths,
//                                      strips of field); another line of the same record adds to
//                                      the same layer
//   block 10 10 4 2                    cells x z width depth that nobody may walk on
//   entity records/world/fir.dbr 12 30 turn 40 lift 0.5 group Shrines
//                                      an entity of the record standing on the ground at x z,
//                                      turned about the up axis by degrees (counter-clockwise
//                                      seen from above) and raised above the ground, and a member
//                                      of the map's entity group of that name; all optional. A
//                                      member has a unique id drawn from its record, its place and
//                                      its group, so it keeps the id while it stays where it is
//   entity records/world/cryptgate.dbr 20 8 gate CryptGate
//                                      a grid entrance whose doorway is the gate of that name:
//                                      the map links it with the gate of the same name in another
//                                      of its regions
//   water, river, lake                 the level's water (see WaterSource.h)
//   sector fog Mist                    paints the cells with a fog, a title (`sector title
//   sector title Camp 16 8 30 32       Camp`), an area of sound (`sector ambient Camp`) or a
//                                      boss area (`sector boss Lair 40 40 12 12`) the map's
//                                      layout defines: all of them, or the cells x z width
//                                      depth; a later line paints over an earlier
// The region's local frame has its origin at the grid's first corner; y is up. Entities are
// written into the level's entity chunk as the engine's level creates them from their records,
// so a record that makes no entity is refused.
#pragma once

#include "Utility/Math/UniqueId.h"

#include "Engine/Environment/SectorData.h"
#include "Engine/World/WorldCoords.h"
#include "Tools/ContentBuilder/Navigation/NavigationBaker.h"
#include "Tools/ContentBuilder/World/WaterSource.h"
#include "Utility/Math/Geometry.h"
#include "Utility/Math/Matrix.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace GAME {

class BinaryWriter;
class SourceCursor;
struct SourceError;

struct LevelSourceHill {
    float x = 0.0f;
    float z = 0.0f;
    float radius = 1.0f;
    float height = 1.0f;
};

/// A line of a layer laid along lines: its points and its width.
struct LevelSourceLine {
    float width = 0.0f;
    std::vector<Vec2> points;
};

struct LevelSourceLayer {
    std::string record;
    /// Cells above this mean height are covered, fading over a unit on either side; ignored for
    /// the first layer.
    float above = 0.0f;
    /// When not empty, the layer covers the cells along these lines instead.
    std::vector<LevelSourceLine> along;

    /// How much of the cell whose first corner is (x, z) the layer covers, 0 to 1, given the
    /// cell's mean height.
    float Cover(int32_t x, int32_t z, float meanHeight) const;
};

struct LevelSourceBlock {
    int32_t x = 0;
    int32_t z = 0;
    int32_t width = 1;
    int32_t depth = 1;
};

/// What ties a doorway's portal to the one on its other side: its own id, the other's id and
/// the other's region.
struct PortalLink {
    UniqueId portal;
    UniqueId targetPortal;
    Guid targetRegion;
};

struct LevelSourceEntity {
    std::string record;
    float x = 0.0f;
    float z = 0.0f;
    /// Degrees about the up axis.
    float turn = 0.0f;
    /// Height above the ground.
    float lift = 0.0f;
    /// The entity group it belongs to; empty for none.
    std::string group;
    /// Its unique id: null unless it belongs to a group.
    UniqueId uniqueId;
    /// The gate its doorway is, and the link the map gives it; empty for none.
    std::string gate;
    std::optional<PortalLink> link;
    /// The description's line, for refusals.
    int line = 0;
};

/// Cells painted with a sector of the map's layout.
struct LevelSourceSector {
    SectorKind kind = SectorKind::Fog;
    std::string name;
    /// The cells; a width of 0 means all of them.
    int32_t x = 0;
    int32_t z = 0;
    int32_t width = 0;
    int32_t depth = 0;
    int line = 0;
};

struct LevelSource {
    int32_t size = 0;
    float baseHeight = 0.0f;
    std::vector<LevelSourceHill> hills;
    std::vector<LevelSourceLayer> layers;
    std::vector<LevelSourceBlock> blocks;
    std::vector<LevelSourceEntity> entities;
    std::vector<LevelSourceSector> sectors;
    WaterSource water;
    /// Written with its editable ground, which keeps the impassable cells (the `editable` word),
    /// rather than in the run-time form that shipped levels carry.
    bool editable = false;

    /// Height of vertex (x, z): the base height plus every hill.
    float Height(int32_t x, int32_t z) const;
    /// Cells of a `block` statement, and cells with a corner under water deeper than one wades.
    bool IsBlocked(int32_t x, int32_t z) const;
    /// The region's extent: centre and half extents in its own frame.
    AABB Bounds() const;
};

/// Reads a description; false with the line and reason of the first fault (an unknown keyword, a
/// malformed value, a grid that is not 2^n + 1 on a side, no layer, an entity off the ground).
bool ParseLevelSource(std::string_view text, LevelSource& source, SourceError& error);

/// False with the line of the first river or lake of an undefined type, off the ground, or (a
/// lake) with no ground below its surface.
bool CheckWater(const LevelSource& source, SourceError& error);

/// Adds the walkable ground triangles of the level, as region `regionIndex`, to a bake input.
void AddGroundTriangles(const LevelSource& source, uint32_t regionIndex, NavigationBakeInput& input);

/// Reads the rest of an `entity` statement after its keyword; false (the cursor failed) on a
/// malformed value or an unknown key.
bool ParseEntityStatement(SourceCursor& cursor, int line, LevelSourceEntity& entity);

/// Reads the rest of a `sector` statement after its keyword; false (the cursor failed) on an
/// unknown kind or a malformed or empty rectangle.
bool ParseSectorStatement(SourceCursor& cursor, int line, LevelSourceSector& sector);

/// The sector-map chunk of a level whose ground is width by depth cells of one unit: in each layer
/// the byte 0 names no sector and the byte n the n-th sector of that kind painted.
void WriteSectorMapChunk(const std::vector<LevelSourceSector>& sectors, int32_t width, int32_t depth,
                         BinaryWriter& writer);

/// False with the line of the first entity whose record makes no entity.
bool CheckEntityRecords(const std::vector<LevelSourceEntity>& entities, std::string& error);

/// The level's entity chunk, the entities at the given frames, and, when any is linked, the
/// level data of the linked ones: the portal ids a grid entrance reads.
void WriteEntityChunks(const std::vector<LevelSourceEntity>& entities, const std::vector<Coords>& placements,
                       BinaryWriter& writer);

/// The unique id of a group member: drawn from its group, its place and its record.
UniqueId PlacementId(const LevelSourceEntity& entity);

/// Where a placed entity stands in the region's frame: on the terrain's surface, raised by its lift,
/// turned by its turn.
Coords PlacedEntityCoords(const LevelSourceEntity& entity, float groundHeight);

/// The level file of region `regionIndex` of the bake input (whose triangles may include the
/// neighbours' ground). False with a reason when baking fails, the level refuses its data or an
/// entity's record makes no entity (the reason then begins with "line N: ").
bool WriteLevel(const LevelSource& source, const NavigationBakeInput& navigation, BinaryWriter& writer,
                std::string& error);

} // namespace GAME
