// The piece set of grid-built levels: the size of a cell, fifteen wall pieces (each with a base
// and a middle variant) told apart by the pattern of walls around a cell, the feature pieces that
// designers place by number, and how transparent walls may become when they hide the player.
//
// Made from its record through the object manager by a grid region, which destroys it again.
// Created and loaded on the level loading thread; read on the main thread afterwards.
#pragma once

#include "Engine/Objects/Object.h"
#include "Utility/Math/Vector.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace GAME {

class GraphicsMesh;

class GridSystem : public Object {
    GAME_DECLARE_CLASS(GridSystem)
public:
    static constexpr int kWallPieceCount = 15;

    /// One wall piece: the pattern of corners (bits 7 to 4) and edges (bits 3 to 0) it fits.
    struct WallPiece {
        uint8_t pattern = 0;
        GraphicsMesh* baseMesh = nullptr;
        GraphicsMesh* middleMesh = nullptr;
    };

    /// Record keys and patterns of the wall pieces, in table order.
    struct WallPieceKeys {
        std::string_view baseKey;
        std::string_view middleKey;
        uint8_t pattern;
    };
    static const WallPieceKeys kWallPieceKeys[kWallPieceCount];

    GridSystem();
    ~GridSystem() override;

    void Load(const LoadTable& record) override;

    Vec3 GetCellSpacing() const { return cellSpacing_; }
    int GetNumFeatures() const { return static_cast<int>(features_.size()); }
    /// Null when the index is outside the list.
    GraphicsMesh* GetFeature(int index) const;
    float GetMinWallOpacity() const { return minWallOpacity_; }
    const std::vector<WallPiece>& GetWallPieces() const { return wallPieces_; }

    /// The piece whose pattern matches the corner and edge codes (four characters each, '1'
    /// meaning set) under one of the four quarter turns, its base variant when base is true;
    /// rotation receives the quarter turns that make it fit. Null (rotation 0) when none matches.
    GraphicsMesh* FindWallPiece(std::string_view corners, std::string_view edges, bool base, int& rotation) const;
    /// The entry of the wall-piece table that FindWallPiece takes, or -1 (rotation 0) when none
    /// matches; answers without meshes, as the content builder needs.
    int FindWallPieceIndex(std::string_view corners, std::string_view edges, int& rotation) const;

private:
    void ReleaseMeshes();

    std::vector<WallPiece> wallPieces_;
    Vec3 cellSpacing_{8.0f, 8.0f, 8.0f};
    std::vector<GraphicsMesh*> features_;
    float minWallOpacity_ = 0.0f;
};

} // namespace GAME
