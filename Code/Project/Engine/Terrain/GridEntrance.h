// A ground piece whose mesh carries one portal shape: the opening through which a region is
// entered from another (a cave mouth, the door of a crypt). While it is placed in a level it keeps
// a portal in its region, shaped by the mesh, placed with the piece and linked to the portal and
// region on the other side by the ids stored with it in the level file.
// Owned by the object manager; main thread.
#pragma once

#include "Engine/Terrain/Tile.h"
#include "Engine/World/WorldCoords.h"
#include "Utility/Math/UniqueId.h"

namespace GAME {

class Portal;

class GridEntrance : public Tile {
    GAME_DECLARE_CLASS(GridEntrance)
public:
    GridEntrance();
    ~GridEntrance() override;

    void ReadLevelData(MemoryReader& reader) override;
    void WriteLevelData(BinaryWriter& writer) const override;
    /// The entrance's level data: its portal's id, the portal on the other side and that side's
    /// region. The content builder writes the entrances of its levels with it.
    static void WriteLink(BinaryWriter& writer, const UniqueId& portalId, const UniqueId& targetPortalId,
                          const Guid& targetRegionId);
    void OnAddedToLevel(Level& level) override;
    void OnRemovedFromLevel(Level& level) override;
    void OnMovedInLevel(Level& level) override;

    /// Null while the entrance is in no level, or its mesh has not exactly one portal shape.
    Portal* GetPortal() const { return portal_; }
    /// All zero keeps the id the new portal made for itself.
    void SetPortalId(const UniqueId& id) { portalId_ = id; }
    void SetTarget(const UniqueId& portalId, const Guid& regionId) {
        targetPortalId_ = portalId;
        targetRegionId_ = regionId;
    }

private:
    void RemovePortal();

    Portal* portal_ = nullptr; ///< owned by the region's portal list
    Region* portalRegion_ = nullptr;
    UniqueId portalId_;
    UniqueId targetPortalId_;
    Guid targetRegionId_;
};

} // namespace GAME
