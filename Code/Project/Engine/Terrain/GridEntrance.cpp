#include "Engine/Terrain/GridEntrance.h"

#include "Engine/Level/Level.h"
#include "Engine/Meshes/GraphicsMesh.h"
#include "Engine/Meshes/GraphicsMeshInstance.h"
#include "Engine/World/Portal.h"
#include "Engine/World/Region.h"
#include "Utility/Bytes/BinaryWriter.h"
#include "Utility/Bytes/MemoryReader.h"
#include "Utility/Hash/MD5.h"

namespace GAME {

GAME_REGISTER_CLASS(GridEntrance, Tile);

namespace {

const Md5Digest& ChokePointHash() {
    static const Md5Digest hash = HashName("ChokePoint");
    return hash;
}

void ReadWords(MemoryReader& reader, UniqueId& id) {
    for (int w = 0; w < 4; ++w) {
        id.SetWord(w, reader.ReadUInt32());
    }
}

} // namespace

GridEntrance::GridEntrance() = default;

// The portal is taken out when the entrance leaves its level; a region that goes first deletes its
// portals itself, so the destructor does not reach into it.
GridEntrance::~GridEntrance() = default;

void GridEntrance::ReadLevelData(MemoryReader& reader) {
    Tile::ReadLevelData(reader);
    UniqueId portalId;
    UniqueId targetPortalId;
    Guid targetRegionId;
    ReadWords(reader, portalId);
    ReadWords(reader, targetPortalId);
    targetRegionId.Read(reader);
    // Damaged level data leaves the entrance unlinked rather than half linked.
    if (reader.Ok()) {
        portalId_ = portalId;
        targetPortalId_ = targetPortalId;
        targetRegionId_ = targetRegionId;
    }
}

void GridEntrance::WriteLink(BinaryWriter& writer, const UniqueId& portalId, const UniqueId& targetPortalId,
                             const Guid& targetRegionId) {
    writer.WriteUniqueId(portalId);
    writer.WriteUniqueId(targetPortalId);
    targetRegionId.Write(writer);
}

void GridEntrance::WriteLevelData(BinaryWriter& writer) const {
    Tile::WriteLevelData(writer);
    if (portal_ != nullptr) {
        WriteLink(writer, portal_->GetId(), portal_->GetTargetPortalId(), portal_->GetTargetRegionId());
    } else {
        // Without a portal (its mesh did not load) the link read with the entrance is written
        // back, so saving the level again does not cut it; a new entrance writes zeros.
        WriteLink(writer, portalId_, targetPortalId_, targetRegionId_);
    }
}

void GridEntrance::OnAddedToLevel(Level& level) {
    Tile::OnAddedToLevel(level);
    Region* region = GetRegion();
    if (portal_ != nullptr && portalRegion_ == region) {
        // Announced again (the level's post-load pass): the portal is only placed anew.
        portal_->SetPlacement(GetCoords().GetRegionCoords());
        return;
    }
    RemovePortal();
    GraphicsMesh* mesh = GetMeshInstance() != nullptr ? GetMeshInstance()->GetMesh() : nullptr;
    if (region == nullptr || mesh == nullptr || mesh->GetNumTriangleSets() != 1) {
        return;
    }
    portal_ = region->AddPortal();
    portalRegion_ = region;
    if (!portalId_.IsNull()) {
        portal_->SetId(portalId_);
    }
    const std::vector<MeshTriangle>& shape = mesh->GetTriangleSet(0);
    std::vector<Portal::Triangle> triangles;
    triangles.reserve(shape.size());
    for (const MeshTriangle& t : shape) {
        triangles.push_back({t.corners[0], t.corners[1], t.corners[2]});
    }
    portal_->SetGeometry(triangles);
    if (const AttachPoint* choke = mesh->FindAttachPoint(ChokePointHash())) {
        portal_->SetAnchor(choke->frame);
    }
    portal_->SetTargetPortalId(targetPortalId_);
    portal_->SetTargetRegionId(targetRegionId_);
    portal_->SetPlacement(GetCoords().GetRegionCoords());
}

void GridEntrance::OnRemovedFromLevel(Level& level) {
    Tile::OnRemovedFromLevel(level);
    RemovePortal();
}

void GridEntrance::OnMovedInLevel(Level& level) {
    Tile::OnMovedInLevel(level);
    if (portal_ != nullptr) {
        portal_->SetPlacement(GetCoords().GetRegionCoords());
    }
}

void GridEntrance::RemovePortal() {
    if (portal_ != nullptr && portalRegion_ != nullptr) {
        portalRegion_->RemovePortal(portal_);
    }
    portal_ = nullptr;
    portalRegion_ = nullptr;
}

} // namespace GAME
