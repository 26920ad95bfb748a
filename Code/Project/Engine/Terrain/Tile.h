// A mesh piece of ground placed by a level designer (a path, a slab, a cliff edge). While it is
// in a level with a terrain it owns a TerrainTile there, through which the terrain lists it, takes
// its outlines and draws its blended faces with the ground's layers; the actor still draws its
// mesh as any actor does. Strategic-movement markers and grid entrances derive from it.
// Owned by the object manager; main thread.
#pragma once

#include "Engine/Entities/Actor.h"

#include <memory>

namespace GAME {

class TerrainTile;

class Tile : public Actor {
    GAME_DECLARE_CLASS(Tile)
public:
    Tile();
    ~Tile() override;

    void PreloadResources(bool withTextures) override;
    void OnAddedToLevel(Level& level) override;
    void OnRemovedFromLevel(Level& level) override;
    void OnMovedInLevel(Level& level) override;
    void UpdateBounds() override;
    /// Ground pieces are scenery that never moves and nothing bumps into.
    bool IsSolid() const override { return false; }
    bool IsScenery() const override { return true; }
    bool IsStaticObject() const override { return true; }

    /// Null while the tile is in no level with a terrain.
    TerrainTile* GetTerrainTile() const { return terrainTile_.get(); }

private:
    std::unique_ptr<TerrainTile> terrainTile_;
};

} // namespace GAME
