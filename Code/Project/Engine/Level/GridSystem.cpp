/*
 * Turns a record into a set of meshes and finds the wall piece and quarter turns that fit the
 * walls around a grid cell. Load fills the cell spacing, the wall pieces with their patterns, the
 * feature meshes and the minimum wall opacity. Until it has run there are no wall pieces, so wall
 * lookups find nothing. FindWallPiece goes through FindWallPieceIndex, which compares patterns
 * alone and touches no mesh.
 */
#include "Engine/Level/GridSystem.h"

#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Meshes/GraphicsMesh.h"
#include "Engine/Records/LoadTable.h"

#include <string>

namespace GAME {

GAME_REGISTER_CLASS(GridSystem, Object);

// The middle key of the fourth piece carries a doubled letter; records for this piece set use it.
const GridSystem::WallPieceKeys GridSystem::kWallPieceKeys[kWallPieceCount] = {
    {"wallPieceBaseA", "wallPieceMidA", 145}, {"wallPieceBaseB", "wallPieceMidB", 179},
    {"wallPieceBaseC", "wallPieceMidC", 245}, {"wallPieceBaseD", "wallPieceMidDD", 247},
    {"wallPieceBaseE", "wallPieceMidE", 160}, {"wallPieceBaseF", "wallPieceMidF", 128},
    {"wallPieceBaseG", "wallPieceMidG", 192}, {"wallPieceBaseH", "wallPieceMidH", 224},
    {"wallPieceBaseI", "wallPieceMidI", 0},   {"wallPieceBaseJ", "wallPieceMidJ", 177},
    {"wallPieceBaseK", "wallPieceMidK", 241}, {"wallPieceBaseL", "wallPieceMidL", 209},
    {"wallPieceBaseM", "wallPieceMidM", 243}, {"wallPieceBaseN", "wallPieceMidN", 255},
    {"wallPieceBaseO", "wallPieceMidO", 240},
};

namespace {

GraphicsMesh* LoadRecordMesh(const LoadTable& record, std::string_view key) {
    const std::string name = record.GetStringAt(std::string(key), 0, "");
    GraphicsEngine* graphics = GetGraphicsEngine();
    if (name.empty() || graphics == nullptr) {
        return nullptr;
    }
    return graphics->LoadMesh(name);
}

} // namespace

GridSystem::GridSystem() = default;

GridSystem::~GridSystem() {
    ReleaseMeshes();
}

// Unloads once per entry, so a mesh named under two keys is unloaded twice, matching its two
// loads. The lists are emptied even without a graphics engine, so no lookup can return an old
// pointer.
void GridSystem::ReleaseMeshes() {
    GraphicsEngine* graphics = GetGraphicsEngine();
    if (graphics != nullptr) {
        for (const WallPiece& piece : wallPieces_) {
            graphics->UnloadMesh(piece.baseMesh);
            graphics->UnloadMesh(piece.middleMesh);
        }
        for (GraphicsMesh* mesh : features_) {
            graphics->UnloadMesh(mesh);
        }
    }
    wallPieces_.clear();
    features_.clear();
}

void GridSystem::Load(const LoadTable& record) {
    // A record loaded a second time replaces the meshes of the first.
    ReleaseMeshes();
    wallPieces_.resize(kWallPieceCount);
    cellSpacing_.x = record.GetFloat("cellSpacingX", 8.0f);
    cellSpacing_.y = record.GetFloat("cellSpacingY", 8.0f);
    cellSpacing_.z = record.GetFloat("cellSpacingZ", 8.0f);
    for (int i = 0; i < kWallPieceCount; ++i) {
        WallPiece& piece = wallPieces_[size_t(i)];
        piece.baseMesh = LoadRecordMesh(record, kWallPieceKeys[i].baseKey);
        piece.middleMesh = LoadRecordMesh(record, kWallPieceKeys[i].middleKey);
        // Set even when neither mesh loaded, so FindWallPieceIndex also works without graphics.
        piece.pattern = kWallPieceKeys[i].pattern;
    }
    GraphicsEngine* graphics = GetGraphicsEngine();
    const uint32_t featureCount = record.GetArraySize("feature");
    for (uint32_t i = 0; i < featureCount && graphics != nullptr; ++i) {
        const std::string name = record.GetStringAt("feature", i, "");
        GraphicsMesh* mesh = name.empty() ? nullptr : graphics->LoadMesh(name);
        if (mesh != nullptr) {
            // Only loaded meshes take an index: if the second of three entries has no name, the
            // third becomes index 1.
            features_.push_back(mesh);
        }
    }
    minWallOpacity_ = record.GetFloat("minWallOpacity", 0.0f);
}

GraphicsMesh* GridSystem::GetFeature(int index) const {
    if (index < 0 || index >= GetNumFeatures()) {
        return nullptr;
    }
    return features_[size_t(index)];
}

// Null when no pattern fits, but also when the matching piece has no mesh of the wanted kind; in
// that case rotation is still set.
GraphicsMesh* GridSystem::FindWallPiece(std::string_view corners, std::string_view edges, bool base,
                                        int& rotation) const {
    const int index = FindWallPieceIndex(corners, edges, rotation);
    if (index < 0) {
        return nullptr;
    }
    const WallPiece& piece = wallPieces_[size_t(index)];
    return base ? piece.baseMesh : piece.middleMesh;
}

// Tries the codes from four starting positions and takes the first match. Corners "1100" with
// edges "1000" give 200, which is not in the table; starting one place later they read "1001" and
// "0001", giving 145, so entry 0 is returned with rotation 3. Without a match the result is -1 and
// rotation 0.
int GridSystem::FindWallPieceIndex(std::string_view corners, std::string_view edges, int& rotation) const {
    rotation = 0;
    if (wallPieces_.empty() || corners.size() < 4 || edges.size() < 4) {
        return -1;
    }
    const auto set = [](std::string_view code, int i) { return code[size_t(i % 4)] == '1' ? 1 : 0; };
    for (int i = 0; i < 4; ++i) {
        uint8_t pattern = 0;
        for (int k = 0; k < 4; ++k) {
            // Corners fill bits 7 to 4 and edges bits 3 to 0, the layout the table's patterns use.
            // Both shift by the same i, or edges would no longer line up with their corners.
            pattern |= uint8_t(set(corners, i + k) << (7 - k));
            pattern |= uint8_t(set(edges, i + k) << (3 - k));
        }
        for (size_t entry = 0; entry < wallPieces_.size(); ++entry) {
            if (wallPieces_[entry].pattern == pattern) {
                // The outer modulo keeps an unshifted match at 0 instead of 4.
                rotation = (4 - i) % 4;
                return static_cast<int>(entry);
            }
        }
    }
    return -1;
}

} // namespace GAME
