/*
 * Builds levels whose terrain is a grid of pieces. ReadGridSource applies wall, cell and feature
 * statements directly to a GridRegion and collects gates, sectors and entities in a GridSource.
 * WriteGridLevel turns both into a draft in memory, has the engine's Level read that draft, and
 * writes the final bytes from the loaded level. AddGridTriangles walks a finished grid and
 * supplies the triangles of its pieces as input for a navigation bake.
 */
#include "Tools/ContentBuilder/World/GridWriter.h"

#include "Engine/Level/GridRegion.h"
#include "Engine/Level/GridSystem.h"
#include "Engine/Level/Level.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/World/Region.h"
#include "Tools/ContentBuilder/Navigation/NavigationBaker.h"
#include "Tools/ContentBuilder/World/MeshWriter.h"
#include "Tools/ContentBuilder/World/SourceLines.h"
#include "Utility/Bytes/BinaryWriter.h"

#include <algorithm>
#include <memory>

namespace GAME {

namespace {

/// Floor y of a statement, from an optional `floor y` at the cursor.
bool ReadFloor(SourceCursor& cursor, int32_t& floor) {
    // The floor is 0 unless given, and a repeated floor keeps the last one. The loop uses up the
    // rest of the line, so any other words of the statement must be read before this call.
    floor = 0;
    while (!cursor.AtEnd() && !cursor.Failed()) {
        const std::string word = cursor.Word("a keyword");
        if (word == "floor") {
            floor = cursor.Integer("the floor");
        } else {
            cursor.Fail("unknown word '" + word + "'");
        }
    }
    return !cursor.Failed();
}

// Translates cell coordinates into the grid's lattice, which has twice the resolution. Corner (x,
// z) lies at (2x, 2z), the middle of cell (x, z) at (2x + 1, 2z + 1), and an edge has one odd
// coordinate. The grid's size is read on each call, so the layout can be made before the size is
// set.
class GridLayout {
public:
    explicit GridLayout(GridRegion& grid) : grid_(grid) {}

    // Corners include the far border, as a row of 4 cells has the 5 corners 0 to 4. Floors have no
    // such extra one, so y stays below the floor count.
    bool HoldsCorner(int32_t x, int32_t y, int32_t z) const {
        return x >= 0 && z >= 0 && y >= 0 && x <= grid_.GetSizeX() && z <= grid_.GetSizeZ() && y < grid_.GetSizeY();
    }
    bool HoldsCell(int32_t x, int32_t y, int32_t z) const {
        return x >= 0 && z >= 0 && y >= 0 && x < grid_.GetSizeX() && z < grid_.GetSizeZ() && y < grid_.GetSizeY();
    }
    /// Sets every lattice point between two corners of one row or column.
    bool Wall(int32_t x0, int32_t z0, int32_t x1, int32_t z1, int32_t y) {
        // Both ends are checked before anything is set, so a refused wall leaves the lattice
        // unchanged. The ends may come in either order. A wall from (1, 2) to (3, 2) sets lattice
        // x 2 to 6 at z 4: three corners and the two edges between them.
        if ((x0 != x1 && z0 != z1) || !HoldsCorner(x0, y, z0) || !HoldsCorner(x1, y, z1)) {
            return false;
        }
        for (int32_t i = 2 * std::min(x0, x1); i <= 2 * std::max(x0, x1); ++i) {
            for (int32_t k = 2 * std::min(z0, z1); k <= 2 * std::max(z0, z1); ++k) {
                grid_.SetLatticeValue(i, y, k, 1);
            }
        }
        return true;
    }

private:
    GridRegion& grid_;
};

} // namespace

// Changes the grid as it reads and appends to source without clearing it, so pass a fresh grid and
// source and discard both when this returns false.
bool ReadGridSource(std::string_view text, GridRegion& grid, GridSource& source, SourceError& error) {
    const std::vector<SourceLine> lines = SplitSourceLines(text);
    if (lines.empty() || lines.front().words.front() != "grid") {
        error = {lines.empty() ? 0 : lines.front().line, "the grid must be given first"};
        return false;
    }
    GridLayout layout(grid);
    for (size_t n = 0; n < lines.size(); ++n) {
        const SourceLine& line = lines[n];
        SourceCursor cursor(line, 1, error);
        const std::string& keyword = line.words.front();
        if (keyword == "grid") {
            // The first line is already known to be the grid, so a grid on any later line is a
            // repeat.
            if (n != 0) {
                cursor.Fail("the grid is given twice");
                return false;
            }
            const std::string record = cursor.Word("the piece set's record");
            const int32_t x = cursor.Integer("the cells along x");
            const int32_t y = cursor.Integer("the floors");
            const int32_t z = cursor.Integer("the cells along z");
            if (cursor.Failed()) {
                return false;
            }
            // The limit is on the product, not on each side: 256 by 1 by 256 makes exactly 65536
            // cells and passes.
            if (x < 1 || y < 1 || z < 1 || int64_t(x) * y * z > 65536) {
                cursor.Fail("a grid needs 1 to 65536 cells");
                return false;
            }
            grid.SetGridSystem(record);
            // A piece set that gives no grid system is refused here, before the size is set and
            // before any wall or entity depends on the grid.
            if (grid.GetGridSystem() == nullptr) {
                cursor.Fail("the piece set " + record + " makes no grid system");
                return false;
            }
            grid.SetSize(x, y, z);
        } else if (keyword == "room" || keyword == "wall") {
            // For a room, (a, b) is a corner and c and d are its width and depth; for a wall, (c,
            // d) is the second corner.
            const int32_t a = cursor.Integer("x");
            const int32_t b = cursor.Integer("z");
            const int32_t c = cursor.Integer(keyword == "room" ? "the width" : "x");
            const int32_t d = cursor.Integer(keyword == "room" ? "the depth" : "z");
            int32_t floor = 0;
            if (!ReadFloor(cursor, floor)) {
                return false;
            }
            bool inside = false;
            if (keyword == "room") {
                // The four sides are set one by one. "room 1 1 3 2" joins the corners (1, 1), (4,
                // 1), (4, 3) and (1, 3). Neighbouring rooms may share a side, since setting a
                // lattice point twice changes nothing.
                inside = c >= 1 && d >= 1 && layout.Wall(a, b, a + c, b, floor) &&
                         layout.Wall(a + c, b, a + c, b + d, floor) && layout.Wall(a, b + d, a + c, b + d, floor) &&
                         layout.Wall(a, b, a, b + d, floor);
            } else {
                inside = layout.Wall(a, b, c, d, floor);
            }
            if (!inside) {
                cursor.Fail(keyword == "room" ? "the room does not lie in the grid"
                                              : "the wall is not a row or column of corners in the grid");
                return false;
            }
        } else if (keyword == "open" || keyword == "base") {
            const int32_t x = cursor.Integer("x");
            const int32_t z = cursor.Integer("z");
            if (cursor.Failed()) {
                return false;
            }
            // The axis word is optional: with "x" the edge runs along x from the corner, otherwise
            // along z. The second cursor has to start after that word, or ReadFloor would refuse
            // it as unknown.
            const bool alongX = keyword == "open" && line.words.size() > 3 && line.words[3] == "x";
            SourceCursor rest(line, alongX ? 4 : 3, error);
            int32_t floor = 0;
            if (!ReadFloor(rest, floor)) {
                return false;
            }
            if (keyword == "base") {
                if (!layout.HoldsCell(x, floor, z)) {
                    cursor.Fail("the cell does not lie in the grid");
                    return false;
                }
                // Marks the middle of the cell: cell (2, 1) is lattice point (5, 3).
                grid.SetLatticeValue(2 * x + 1, floor, 2 * z + 1, 1);
            } else {
                const int32_t x1 = alongX ? x + 1 : x;
                const int32_t z1 = alongX ? z : z + 1;
                if (!layout.HoldsCorner(x, floor, z) || !layout.HoldsCorner(x1, floor, z1)) {
                    cursor.Fail("the edge does not lie in the grid");
                    return false;
                }
                // The sum of two neighbouring corners is the lattice point halfway between them.
                // From (2, 1) along x the corners are (2, 1) and (3, 1), which gives (5, 2).
                // Statements take effect in line order, so an opening must follow its wall; a
                // later wall or room would set the point again.
                grid.SetLatticeValue(x + x1, floor, z + z1, 0);
            }
        } else if (keyword == "feature") {
            const int32_t x = cursor.Integer("x");
            const int32_t z = cursor.Integer("z");
            const int32_t piece = cursor.Integer("the piece");
            int32_t turn = 0;
            int32_t floor = 0;
            while (!cursor.AtEnd() && !cursor.Failed()) {
                const std::string word = cursor.Word("a keyword");
                if (word == "turn") {
                    turn = cursor.Integer("the quarter turns");
                } else if (word == "floor") {
                    floor = cursor.Integer("the floor");
                } else {
                    cursor.Fail("unknown word '" + word + "'");
                }
            }
            if (cursor.Failed()) {
                return false;
            }
            // The piece number is stored in an int8_t, whose largest value is 127.
            if (!layout.HoldsCell(x, floor, z) || piece < 1 || piece > 127) {
                cursor.Fail("the feature's cell or piece is out of range");
                return false;
            }
            // The remainder of a negative number is negative in C++, so 4 is added before the
            // second remainder. A turn of -1 becomes 3, and 5 becomes 1.
            grid.SetFeatureCell(x, floor, z, {static_cast<int8_t>(piece), static_cast<int8_t>(((turn % 4) + 4) % 4)});
        } else if (keyword == "gate") {
            GridSourceGate gate;
            gate.line = line.line;
            gate.x = cursor.Integer("x");
            gate.z = cursor.Integer("z");
            gate.name = cursor.Word("the gate's name");
            // The floor is read by a second cursor starting at word 4, after the keyword, x, z and
            // name. Testing the first cursor before it lets a missing word report its own reason.
            SourceCursor rest(line, 4, error);
            if (cursor.Failed() || !ReadFloor(rest, gate.y)) {
                return false;
            }
            if (!layout.HoldsCell(gate.x, gate.y, gate.z)) {
                cursor.Fail("the gate's cell does not lie in the grid");
                return false;
            }
            // WriteGridLevel looks up portal links by gate name, so a repeated name would give two
            // gates the same link.
            if (std::any_of(source.gates.begin(), source.gates.end(),
                            [&](const GridSourceGate& g) { return g.name == gate.name; })) {
                cursor.Fail("the gate " + gate.name + " is named twice");
                return false;
            }
            source.gates.push_back(std::move(gate));
        } else if (keyword == "sector") {
            LevelSourceSector sector;
            if (!ParseSectorStatement(cursor, line.line, sector)) {
                return false;
            }
            source.sectors.push_back(std::move(sector));
        } else if (keyword == "entity") {
            LevelSourceEntity entity;
            if (!ParseEntityStatement(cursor, line.line, entity)) {
                return false;
            }
            // Entities are placed in world units, not cells, so the grid's extent is its cell
            // count times the spacing: 4 cells spaced 8 apart allow x from 0 to 32, both ends
            // included. The negated test also refuses NaN.
            const Vec3 spacing = grid.GetCellSpacing();
            const float width = static_cast<float>(grid.GetSizeX()) * spacing.x;
            const float depth = static_cast<float>(grid.GetSizeZ()) * spacing.z;
            if (!(entity.x >= 0.0f && entity.x <= width && entity.z >= 0.0f && entity.z <= depth)) {
                cursor.Fail("the entity stands outside the grid");
                return false;
            }
            source.entities.push_back(std::move(entity));
        } else {
            cursor.Fail("unknown keyword '" + keyword + "'");
            return false;
        }
    }
    return true;
}

// Without links no gate gets an entrance record, and without navigation no path mesh is added; the
// gates are still parsed and checked.
bool WriteGridLevel(std::string_view text, std::vector<uint8_t>& level, SourceError& error) {
    return WriteGridLevel(text, {}, nullptr, level, error);
}

bool WriteGridLevel(std::string_view text, const std::map<std::string, PortalLink>& links,
                    const NavigationBakeInput* navigation, std::vector<uint8_t>& level, SourceError& error) {
    // Declared first so that it outlives the grid and the level below, which are both given a
    // pointer to it.
    Region region(AABB{{0, 0, 0}, {1, 1, 1}});
    auto grid = std::make_unique<GridRegion>(&region);
    GridSource source;
    if (!ReadGridSource(text, *grid, source, error)) {
        return false;
    }
    std::string reason;
    if (!CheckEntityRecords(source.entities, reason)) {
        error = {0, reason};
        if (reason.starts_with("line ")) {
            error = {std::stoi(reason.substr(5)), reason.substr(reason.find(": ") + 2)};
        }
        return false;
    }
    std::vector<GridRegion::EntranceRecord> entrances;
    for (const GridSourceGate& gate : source.gates) {
        // A gate without a link is left out without an error. The entrances must be set before the
        // grid is written into the draft below.
        if (const auto link = links.find(gate.name); link != links.end()) {
            entrances.push_back(
                {link->second.portal, link->second.targetPortal, link->second.targetRegion, gate.x, gate.y, gate.z});
        }
    }
    grid->SetEntranceRecords(std::move(entrances));

    // The engine's level reads the grid and the entities and writes the shipped form.
    BinaryWriter bytes(4096);
    Level::WriteHeader(bytes);
    if (!source.entities.empty()) {
        std::vector<Coords> placements;
        // The placements run parallel to the entities, one for each in the same order.
        for (const LevelSourceEntity& entity : source.entities) {
            placements.push_back(PlacedEntityCoords(entity, 0.0f));
        }
        WriteEntityChunks(source.entities, placements, bytes);
    }
    bytes.BeginChunk(Level::kChunkTerrain);
    bytes.WriteInt32(static_cast<int32_t>(Level::TerrainChunkKind::GridRegion));
    grid->Write(bytes);
    bytes.EndChunk();
    // The sector map takes whole numbers, so the extent in world units is cut to an integer: 5
    // cells of 2.5 give 12.5, written as 12.
    if (!source.sectors.empty()) {
        const Vec3 spacing = grid->GetCellSpacing();
        WriteSectorMapChunk(source.sectors, static_cast<int32_t>(static_cast<float>(grid->GetSizeX()) * spacing.x),
                            static_cast<int32_t>(static_cast<float>(grid->GetSizeZ()) * spacing.z), bytes);
    }
    // The grid's content is now in the draft, and the level reads a grid of its own for the same
    // region. The first grid must not be used after this.
    grid.reset();
    Level built(&region);
    if (bytes.Failed() || !built.Read(bytes.GetData(), bytes.GetSize(), false) || built.GetGridRegion() == nullptr) {
        error = {0, "the level refused its grid"};
        return false;
    }
    // Doorways whose pieces loaded carry portals of their own; they take the links now, as the
    // game's level does after loading.
    built.GetGridRegion()->ApplyEntrances();
    // An entity the engine did not place would otherwise be missing without a word, so the counts
    // must agree. The count is taken before Unload so that the message can still state it.
    if (const size_t placed = built.GetEntityCount(); placed != source.entities.size()) {
        built.Unload(false);
        error = {0, "only " + std::to_string(placed) + " of the " + std::to_string(source.entities.size()) +
                        " entities were placed"};
        return false;
    }
    BinaryWriter out(4096);
    // The result is kept and tested only after Unload, so the level is unloaded whether or not the
    // write worked.
    const bool written = built.WriteTo(out, true);
    built.Unload(false);
    if (!written) {
        error = {0, "the level could not be written"};
        return false;
    }
    // The path mesh follows the level's own chunks as one more chunk. When the bake fails the
    // chunk stays open, but out is local and is discarded with it.
    if (navigation != nullptr) {
        out.BeginChunk(Level::kChunkPathMesh);
        std::string baked;
        if (!BakeNavigation(*navigation, out, baked)) {
            error = {0, baked};
            return false;
        }
        out.EndChunk();
        if (out.Failed()) {
            error = {0, "the level could not be written"};
            return false;
        }
    }
    // The caller's bytes are replaced only here, so a failure above leaves them as they were.
    level.assign(out.GetData(), out.GetData() + out.GetSize());
    return true;
}

// Asks the grid which piece each cell shows, looks up that piece's mesh name in the record and
// adds its faces to input, tagged with regionIndex. Triangles are appended to those already there,
// so several grids can share one input. After a failure, those of the earlier cells remain in it.
bool AddGridTriangles(const GridRegion& grid, const LoadTable& record, const PieceMeshSource& meshes,
                      uint32_t regionIndex, NavigationBakeInput& input, std::string& error) {
    for (int32_t x = 0; x < grid.GetSizeX(); ++x) {
        for (int32_t y = 0; y < grid.GetSizeY(); ++y) {
            for (int32_t z = 0; z < grid.GetSizeZ(); ++z) {
                const GridRegion::PieceChoice choice = grid.ChoosePiece(x, y, z);
                std::string name;
                if (choice.kind == GridRegion::PieceChoice::Kind::Feature) {
                    // The cast turns a negative index into a very large one, so this single
                    // comparison refuses both ends of the range.
                    if (static_cast<uint32_t>(choice.index) < record.GetArraySize("feature")) {
                        name = record.GetStringAt("feature", static_cast<uint32_t>(choice.index), "");
                    }
                } else if (choice.kind == GridRegion::PieceChoice::Kind::Wall) {
                    const GridSystem::WallPieceKeys& keys = GridSystem::kWallPieceKeys[choice.index];
                    name = record.GetStringAt(std::string(choice.base ? keys.baseKey : keys.middleKey), 0, "");
                }
                // A cell without a piece, or whose piece has no name in the record, adds nothing.
                // A named piece without a mesh is an error, since the navigation would otherwise
                // lack its surface.
                if (name.empty()) {
                    continue;
                }
                const MeshSource* mesh = meshes(name);
                if (mesh == nullptr) {
                    error = "the piece " + name + " has no mesh source";
                    return false;
                }
                // The frame includes the chosen rotation, so one mesh source serves a piece in
                // every orientation.
                const Coords frame = grid.GetCellCoords(x, y, z, choice.rotation);
                for (const std::array<Vec3, 3>& face : MeshFaces(*mesh)) {
                    input.triangles.push_back(
                        {{frame.TransformPoint(face[0]), frame.TransformPoint(face[1]), frame.TransformPoint(face[2])},
                         regionIndex});
                }
            }
        }
    }
    return true;
}

} // namespace GAME
