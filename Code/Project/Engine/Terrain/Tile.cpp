/*
 * Keeps a terrain's list of ground pieces in step with this actor's life in a level. Being added
 * creates the terrain tile, moving places it anew, and removal or destruction takes it out of the
 * terrain. Each level callback runs the Actor version first, then acts on the terrain tile.
 */
#include "Engine/Terrain/Tile.h"

#include "Engine/Level/Level.h"
#include "Engine/Meshes/GraphicsMeshInstance.h"
#include "Engine/Terrain/TerrainBase.h"
#include "Engine/Terrain/TerrainTile.h"
#include "Engine/World/WorldCoords.h"

namespace GAME {

GAME_REGISTER_CLASS(Tile, Actor);

Tile::Tile() {
    SetPhysicsType(PhysicsType::None);
}

Tile::~Tile() {
    // A tile still listed by a terrain is taken out first; listed means that terrain exists.
    if (terrainTile_ && terrainTile_->GetSpaceNode() != nullptr && terrainTile_->GetTerrain() != nullptr) {
        terrainTile_->GetTerrain()->RemoveTile(terrainTile_);
    }
}

void Tile::PreloadResources(bool withTextures) {
    Actor::PreloadResources(withTextures);
    // The terrain tile exists only after the actor was added to a level with a terrain, so an
    // earlier preload leaves visibility alone.
    if (terrainTile_) {
        terrainTile_->SetVisible(withTextures);
    }
}

void Tile::OnAddedToLevel(Level& level) {
    Actor::OnAddedToLevel(level);
    TerrainBase* terrain = level.GetTerrain();
    if (terrain == nullptr) {
        return;
    }
    const Coords placement = GetCoords().GetRegionCoords();
    if (terrainTile_ && terrainTile_->GetTerrain() == terrain) {
        // Announced again (the level's post-load pass): the tile is only placed anew.
        terrain->MoveTile(*terrainTile_, placement);
        return;
    }
    // An actor without a mesh instance still gets a terrain tile, made with a null mesh.
    GraphicsMesh* mesh = GetMeshInstance() != nullptr ? GetMeshInstance()->GetMesh() : nullptr;
    terrainTile_ = terrain->AddTile(placement, mesh);
}

void Tile::OnRemovedFromLevel(Level& level) {
    Actor::OnRemovedFromLevel(level);
    if (terrainTile_ && level.GetTerrain() != nullptr && terrainTile_->GetTerrain() == level.GetTerrain()) {
        level.GetTerrain()->RemoveTile(terrainTile_);
    }
    // Dropped even when the level has no terrain; a kept tile would make OnAddedToLevel move it
    // instead of adding a new one.
    terrainTile_.reset();
}

void Tile::OnMovedInLevel(Level& level) {
    Actor::OnMovedInLevel(level);
    if (terrainTile_ && level.GetTerrain() != nullptr && terrainTile_->GetTerrain() == level.GetTerrain()) {
        level.GetTerrain()->MoveTile(*terrainTile_, GetCoords().GetRegionCoords());
    }
}

void Tile::UpdateBounds() {
    if (GraphicsMeshInstance* instance = GetMeshInstance()) {
        instance->UpdateBoundingBox(true);
    }
    Actor::UpdateBounds();
}

} // namespace GAME
