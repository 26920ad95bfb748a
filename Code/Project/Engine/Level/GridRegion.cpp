/*
 * Fills a block of cells with the wall and feature meshes of a grid system, and answers draw, ray
 * and contact queries against them. Piece choice reads two arrays, a lattice of corner, edge and
 * middle values and a per-cell feature, and the chosen mesh, its portal and its entry in a spatial
 * tree live in the cell. The order is grid system, then sizes, then array values, then building;
 * entrance links come last, because building is what makes the portals. Queries move the ray or
 * box into each piece's own frame and bring the results back to the region's.
 */
#include "Engine/Level/GridRegion.h"

#include "Engine/Entities/Entity.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Level/GridSystem.h"
#include "Engine/Meshes/GraphicsMesh.h"
#include "Engine/Meshes/GraphicsMeshInstance.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Physics/PhysicsMesh.h"
#include "Engine/Scene/GraphicsSceneRenderer.h"
#include "Engine/World/Portal.h"
#include "Engine/World/Region.h"
#include "Utility/Bytes/BinaryWriter.h"
#include "Utility/Bytes/MemoryReader.h"
#include "Utility/Hash/MD5.h"
#include "Utility/Log.h"

#include <algorithm>
#include <numbers>
#include <span>

namespace GAME {

namespace {

// Hashed on the first call and kept, so building many cells does not hash the name again.
const Md5Digest& ChokePointHash() {
    static const Md5Digest hash = HashName("ChokePoint");
    return hash;
}

/// The box expressed in the frame whose inverse is given: centre as a point, axes as vectors.
OrientedBox ToMeshSpace(const OrientedBox& box, const Coords& inverse) {
    // The copy keeps the half sizes, which is right only because piece frames turn and move but do
    // not scale.
    OrientedBox local = box;
    local.center = inverse.TransformPoint(box.center);
    for (Vec3& axis : local.axis) {
        axis = inverse.TransformVector(axis);
    }
    return local;
}

// Turns contacts found in a mesh's frame into region space, in place. The owner is cleared, so
// nothing the mesh test left there reaches the caller.
void ToRegionSpace(std::span<Contact> contacts, const Coords& frame) {
    for (Contact& contact : contacts) {
        contact.point = frame.TransformPoint(contact.point);
        contact.normal = frame.TransformVector(contact.normal);
        contact.owner = nullptr;
    }
}

// Null at any link of the chain, whether no instance, no mesh or no collision shape, gives null,
// so callers need a single check.
PhysicsMesh* CollisionOf(const GraphicsMeshInstance* instance) {
    GraphicsMesh* mesh = instance != nullptr ? instance->GetMesh() : nullptr;
    return mesh != nullptr ? mesh->GetPhysicsMesh() : nullptr;
}

} // namespace

// Defined here, where GraphicsMeshInstance is a complete type, as deleting the cell's instance
// needs.
GridRegion::Cell::Cell() = default;
GridRegion::Cell::~Cell() = default;

GridRegion::GridRegion(Region* owner) : owner_(owner) {
    SetGridSystem(kDefaultGridSystem);
}

// The cells go first: their portals must be taken out of the owner and their nodes out of the tree
// while both still exist. The grid system goes last, as the mesh instances were given its pieces.
GridRegion::~GridRegion() {
    DestroyCells();
    cellSpace_.reset();
    if (gridSystem_ != nullptr) {
        ObjectManager::Instance().DestroyObject(gridSystem_, __FILE__, __LINE__);
        gridSystem_ = nullptr;
    }
}

void GridRegion::SetGridSystem(const std::string& recordName) {
    gridSystemName_ = recordName;
    if (gridSystem_ != nullptr) {
        ObjectManager::Instance().DestroyObject(gridSystem_, __FILE__, __LINE__);
        gridSystem_ = nullptr;
    }
    if (!recordName.empty()) {
        gridSystem_ = ObjectManager::Instance().CreateObjectFromFile<GridSystem>(recordName);
    }
    // Piece indices, meshes and spacing all belong to the grid system, so the cells are chosen
    // anew after a change. An empty record name leaves no system, and BuildCell then does nothing.
    BuildAllCells();
    minWallOpacity_ = gridSystem_ != nullptr ? gridSystem_->GetMinWallOpacity() : 0.0f;
}

// Remakes every cell, while lattice and feature values that still have a place are carried over by
// Grid::Resize. An unchanged size returns at once and touches nothing. 3 x 2 x 4 cells need a
// lattice of 7 x 2 x 9, as neighbouring cells share their border points and floors share none.
void GridRegion::SetSize(int32_t x, int32_t y, int32_t z) {
    if (x == sizeX_ && y == sizeY_ && z == sizeZ_) {
        return;
    }
    // Must run before the sizes change, since it walks the old ones, and before the tree is
    // dropped, since cells unlink themselves from it.
    DestroyCells();
    cellSpace_.reset();
    // A grid whose arrays cannot be made is left empty rather than half sized.
    if (!cells_.Resize(x, y, z) ||
        !lattice_.Resize(2 * int64_t(x) + 1 > INT32_MAX ? -1 : 2 * x + 1, y,
                         2 * int64_t(z) + 1 > INT32_MAX ? -1 : 2 * z + 1, 0) ||
        !features_.Resize(x, y, z, FeatureCell{})) {
        // Also reached when a lattice side would not fit 32 bits: it is passed as -1, which Resize
        // refuses. All three arrays are emptied because an earlier one may already have taken the
        // new size.
        Log(LogLevel::Error, "Grid region size %d x %d x %d refused", x, y, z);
        cells_.Resize(0, 0, 0);
        lattice_.Resize(0, 0, 0, 0);
        features_.Resize(0, 0, 0, FeatureCell{});
        x = y = z = 0;
    }
    sizeX_ = x;
    sizeY_ = y;
    sizeZ_ = z;
    for (int32_t cx = 0; cx < sizeX_; ++cx) {
        for (int32_t cy = 0; cy < sizeY_; ++cy) {
            for (int32_t cz = 0; cz < sizeZ_; ++cz) {
                // Resize leaves null pointers in the array, and BuildCell skips a null cell, so
                // the cells are made before any is built.
                cells_.At(cx, cy, cz) = std::make_unique<Cell>();
            }
        }
    }
    boundsValid_ = false;
    // Made while no cell has a mesh yet, so the root is measured from the plain block of cells.
    // Left to the first insertion, the bounds would already take in that cell's piece.
    GetCellSpace();
    BuildAllCells();
}

// With a grid system set, every portal is replaced by a new one, so entrance links have to be
// applied after this and not before.
void GridRegion::BuildAllCells() {
    for (int32_t x = 0; x < sizeX_; ++x) {
        for (int32_t y = 0; y < sizeY_; ++y) {
            for (int32_t z = 0; z < sizeZ_; ++z) {
                BuildCell(x, y, z);
            }
        }
    }
}

// Without a grid system a cell counts as one unit on each side, which keeps bounds and frames
// defined.
Vec3 GridRegion::GetCellSpacing() const {
    return gridSystem_ != nullptr ? gridSystem_->GetCellSpacing() : Vec3{1.0f, 1.0f, 1.0f};
}

float GridRegion::GetHeight(float, float) const {
    return 0.0f;
}

// The origin of a piece is the middle of its cell in x and z but the bottom in y; rotation counts
// quarter turns about y. With a spacing of 4, 3, 4, cell (2, 1, 0) lies at (10, 3, 2).
Coords GridRegion::GetCellCoords(int32_t x, int32_t y, int32_t z, int32_t rotation) const {
    const Vec3 s = GetCellSpacing();
    Coords frame = Coords::FromAxisAngle({0.0f, 1.0f, 0.0f}, float(rotation) * (std::numbers::pi_v<float> / 2.0f));
    frame.t = {(float(x) + 0.5f) * s.x, float(y) * s.y, (float(z) + 0.5f) * s.z};
    return frame;
}

// Built on first use and kept until SetSize or the destructor drops it. The root gets a y centre
// and half size of 0, and its x and z half sizes are widened by the looseness factor.
Space<GridRegion::Cell>* GridRegion::GetCellSpace() {
    if (!cellSpace_) {
        const AABB bounds = GetBoundingBox();
        cellSpace_ = std::make_unique<Space<Cell>>(
            Vec3{bounds.center.x, 0.0f, bounds.center.z},
            Vec3{SpaceNode<Cell>::kLooseness * bounds.half.x, 0.0f, SpaceNode<Cell>::kLooseness * bounds.half.z});
    }
    return cellSpace_.get();
}

// Safe to repeat for one cell: the earlier portal, mesh and tree entry are removed before new ones
// are made. A cell for which no piece is found ends up empty.
void GridRegion::BuildCell(int32_t x, int32_t y, int32_t z) {
    if (gridSystem_ == nullptr || cells_.At(x, y, z) == nullptr) {
        return;
    }
    const PieceChoice choice = ChoosePiece(x, y, z);
    const int rotation = choice.rotation;
    GraphicsMesh* piece = nullptr;
    if (choice.kind == PieceChoice::Kind::Feature) {
        piece = gridSystem_->GetFeature(choice.index);
    } else if (choice.kind == PieceChoice::Kind::Wall) {
        const GridSystem::WallPiece& wall = gridSystem_->GetWallPieces()[size_t(choice.index)];
        piece = choice.base ? wall.baseMesh : wall.middleMesh;
    }
    ClearCell(x, y, z);
    Cell& cell = *cells_.At(x, y, z);
    if (piece != nullptr) {
        const Coords frame = GetCellCoords(x, y, z, rotation);
        // Exactly one triangle set marks a doorway piece: that set becomes the outline of the
        // portal. Without an owner there is no region to hold the portal, so only the mesh is
        // placed.
        if (piece->GetNumTriangleSets() == 1 && owner_ != nullptr) {
            // Made whole before the region lists it: the main thread may read the list meanwhile.
            auto portal = std::make_unique<Portal>();
            portal->SetRegion(owner_);
            portal->SetPlacement(frame);
            const std::vector<MeshTriangle>& shape = piece->GetTriangleSet(0);
            std::vector<Portal::Triangle> triangles;
            triangles.reserve(shape.size());
            for (const MeshTriangle& t : shape) {
                triangles.push_back({t.corners[0], t.corners[1], t.corners[2]});
            }
            portal->SetGeometry(triangles);
            // The attach point is optional; a piece without it leaves the portal's anchor as it
            // was constructed.
            if (const AttachPoint* choke = piece->FindAttachPoint(ChokePointHash())) {
                portal->SetAnchor(choke->frame);
            }
            // The owner takes the portal and the cell keeps a plain pointer, so removal has to go
            // through the owner, as ClearCell does.
            cell.portal_ = owner_->AddPortal(std::move(portal));
        }
        cell.meshInstance_ = std::make_unique<GraphicsMeshInstance>();
        cell.meshInstance_->SetMesh(piece);
        cell.meshInstance_->SetTransform(frame);
        // The steps depend on each other: the world box follows from the transform, the cell's box
        // from the world box, and the cell enters the tree with that box.
        cell.meshInstance_->UpdateBoundingBox(true);
        // Kept so that ComputeBounds can make the same frame again.
        cell.rotation_ = rotation;
        cell.box_ = AABB::FromOrientedBox(cell.meshInstance_->GetWorldBox());
        SpaceNode<Cell>::Insert(GetCellSpace()->GetRoot(), &cell);
    }
    // Reset even when no piece was placed, because clearing the old one may have shrunk the
    // bounds.
    boundsValid_ = false;
}

// A feature takes precedence over walls. Otherwise the eight lattice values around the cell are
// turned into two four-character keys, which the grid system matches to a wall piece and a
// rotation. No match returns the choice as constructed.
GridRegion::PieceChoice GridRegion::ChoosePiece(int32_t x, int32_t y, int32_t z) const {
    PieceChoice choice;
    if (gridSystem_ == nullptr) {
        return choice;
    }
    const FeatureCell feature = features_.At(x, y, z);
    // Stored one-based, with 0 or less for no feature: a value of 3 picks feature 2.
    if (feature.piece >= 1) {
        choice.kind = PieceChoice::Kind::Feature;
        choice.index = feature.piece - 1;
        choice.rotation = feature.rotation;
        return choice;
    }
    // A cell spans three lattice points per axis: even ones are corners, odd ones middles. Cell x
    // = 1, z = 2 has corners at 2 and 4 in x and 4 and 6 in z, and its middle at (3, 5).
    const int32_t i0 = 2 * x;
    const int32_t k0 = 2 * z;
    // Corners run around the cell, and edge i is the point between corner i and the next one,
    // wrapping from 3 to 0. The loop below relies on both arrays keeping this order.
    const int8_t c[4] = {lattice_.At(i0, y, k0), lattice_.At(i0 + 2, y, k0), lattice_.At(i0 + 2, y, k0 + 2),
                         lattice_.At(i0, y, k0 + 2)};
    const int8_t e[4] = {lattice_.At(i0 + 1, y, k0), lattice_.At(i0 + 2, y, k0 + 1), lattice_.At(i0 + 1, y, k0 + 2),
                         lattice_.At(i0, y, k0 + 1)};
    char corners[4];
    char edges[4];
    for (int i = 0; i < 4; ++i) {
        corners[i] = char('0' + c[i]);
        const int8_t a = c[i];
        const int8_t b = c[(i + 1) % 4];
        // An edge value counts only between two equal, non-zero corners; otherwise the key gets an
        // x. Corners 1, 1, 0, 0 with a first edge of 2 give the keys 1100 and 2xxx.
        edges[i] = (a != b || (a == 0 && b == 0)) ? 'x' : char('0' + e[i]);
    }
    int rotation = 0;
    const int index = gridSystem_->FindWallPieceIndex({corners, 4}, {edges, 4}, rotation);
    if (index >= 0) {
        choice.kind = PieceChoice::Kind::Wall;
        choice.index = index;
        // The middle point plays no part in the match; it only selects the base mesh over the
        // middle mesh of the piece found.
        choice.base = lattice_.At(i0 + 1, y, k0 + 1) != 0;
        choice.rotation = rotation;
    }
    return choice;
}

// Empties the cell but keeps the Cell object for the next build. The rotation stays behind, which
// does no harm as ComputeBounds reads it only where there is a mesh.
void GridRegion::ClearCell(int32_t x, int32_t y, int32_t z) {
    Cell* cell = cells_.At(x, y, z).get();
    if (cell == nullptr) {
        return;
    }
    if (cell->portal_ != nullptr) {
        if (owner_ != nullptr) {
            owner_->RemovePortal(cell->portal_);
        }
        // The pointer must not outlive the removal, since Write and ApplyEntrances take a non-null
        // one for a live portal.
        cell->portal_ = nullptr;
    }
    cell->meshInstance_.reset();
    if (cell->node_ != nullptr) {
        SpaceNode<Cell>::Unlink(cell);
    }
}

void GridRegion::DestroyCells() {
    for (int32_t z = 0; z < sizeZ_; ++z) {
        for (int32_t y = 0; y < sizeY_; ++y) {
            for (int32_t x = 0; x < sizeX_; ++x) {
                // Cleared before it is deleted, so that neither the tree nor the owner's portal
                // list keeps something of a cell that is gone.
                ClearCell(x, y, z);
                cells_.At(x, y, z).reset();
            }
        }
    }
}

// --- Reading and writing ---

bool GridRegion::Read(MemoryReader& reader) {
    // Dropped first, so a payload without entrances, or one that fails, does not keep links from
    // an earlier read.
    entrances_.clear();
    const int32_t format = reader.ReadInt32();
    if (reader.Failed()) {
        Log(LogLevel::Error, "Grid region payload too short");
        return false;
    }
    if (format == kFormatPlain) {
        ReadGrid(reader);
    } else if (format == kFormatChunked) {
        while (reader.GetPosition() < reader.GetSize() && reader.Ok()) {
            const int32_t id = reader.ReadInt32();
            // The size serves only to step over chunks of unknown id; the two known kinds read by
            // their own layout.
            const uint32_t size = reader.ReadUInt32();
            if (reader.Failed()) {
                break;
            }
            if (id == kChunkEntrances) {
                if (!ReadEntrances(reader)) {
                    break;
                }
            } else if (id == kChunkGrid) {
                if (!ReadGrid(reader)) {
                    break;
                }
            } else if (!reader.Skip(size)) {
                break;
            }
        }
    } else {
        Log(LogLevel::Error, "Unknown grid region format %d", format);
        return false;
    }
    // Data that ends early is logged but not refused: the cells are built from what was read and
    // the answer is true. Only a missing or unknown format answers false.
    if (reader.Failed()) {
        Log(LogLevel::Error, "Grid region data truncated");
    }
    // SetSize built the cells before the lattice and feature values were in, so they are chosen
    // again from the values read.
    BuildAllCells();
    return true;
}

bool GridRegion::ReadGrid(MemoryReader& reader) {
    const uint32_t length = reader.ReadUInt32();
    std::string name;
    if (length <= kMaxNameLength && length <= reader.GetRemaining()) {
        name = reader.ReadString(length);
    }
    // Set before the sizes, because SetSize measures the cell tree by this system's spacing.
    SetGridSystem(name);
    const int32_t x = reader.ReadInt32();
    const int32_t y = reader.ReadInt32();
    const int32_t z = reader.ReadInt32();
    if (reader.Failed()) {
        return false;
    }
    // The lattice and the feature cells must both be inside the payload before the grid is sized;
    // a side beyond kMaxSide is refused first, so that the products cannot overflow and an empty
    // grid of a huge side is not walked cell column by cell column.
    const bool sidesFit = x >= 0 && y >= 0 && z >= 0 && x <= kMaxSide && y <= kMaxSide && z <= kMaxSide;
    // One byte per lattice point and two per feature cell. For 3 x 2 x 4 cells that is 7 * 2 * 9 =
    // 126 and 2 * 24 = 48, so 174 bytes must remain.
    const int64_t latticeBytes = sidesFit ? (2 * int64_t(x) + 1) * int64_t(y) * (2 * int64_t(z) + 1) : 0;
    const int64_t featureBytes = sidesFit ? 2 * int64_t(x) * int64_t(y) * int64_t(z) : 0;
    if (!sidesFit || latticeBytes + featureBytes > int64_t(reader.GetRemaining())) {
        Log(LogLevel::Error, "Grid region of %d x %d x %d cells does not fit its data", x, y, z);
        // Marks the reader as failed, which also ends the chunk loop in Read.
        reader.Fail();
        return false;
    }
    SetSize(x, y, z);
    // Grids are stored with lattice x outermost and z innermost.
    for (int32_t i = 0; i < lattice_.GetSizeX(); ++i) {
        for (int32_t fy = 0; fy < lattice_.GetSizeY(); ++fy) {
            for (int32_t k = 0; k < lattice_.GetSizeZ(); ++k) {
                lattice_.At(i, fy, k) = reader.ReadInt8();
            }
        }
    }
    for (int32_t cx = 0; cx < sizeX_; ++cx) {
        for (int32_t cy = 0; cy < sizeY_; ++cy) {
            for (int32_t cz = 0; cz < sizeZ_; ++cz) {
                FeatureCell& cell = features_.At(cx, cy, cz);
                cell.piece = reader.ReadInt8();
                cell.rotation = reader.ReadInt8();
            }
        }
    }
    return reader.Ok();
}

// Only stores the records, so this chunk may come before or after the grid; ApplyEntrances hands
// them to the portals once these exist.
bool GridRegion::ReadEntrances(MemoryReader& reader) {
    const uint32_t count = reader.ReadCount(kEntranceRecordSize);
    // Checked before the resize, so that the count of a failed read sizes nothing.
    if (reader.Failed()) {
        return false;
    }
    entrances_.resize(count);
    for (EntranceRecord& record : entrances_) {
        for (int w = 0; w < 4; ++w) {
            record.portalId.SetWord(w, reader.ReadUInt32());
        }
        for (int w = 0; w < 4; ++w) {
            record.targetPortalId.SetWord(w, reader.ReadUInt32());
        }
        record.targetRegionId.Read(reader);
        record.x = reader.ReadInt32();
        record.y = reader.ReadInt32();
        record.z = reader.ReadInt32();
    }
    return reader.Ok();
}

// Writes the chunked format whichever format was read. The order of the loops and fields has to
// mirror ReadGrid.
void GridRegion::Write(BinaryWriter& writer) const {
    writer.WriteInt32(kFormatChunked);
    writer.BeginChunk(kChunkGrid);
    writer.WriteString(gridSystemName_);
    writer.WriteInt32(sizeX_);
    writer.WriteInt32(sizeY_);
    writer.WriteInt32(sizeZ_);
    for (int32_t i = 0; i < lattice_.GetSizeX(); ++i) {
        for (int32_t y = 0; y < lattice_.GetSizeY(); ++y) {
            for (int32_t k = 0; k < lattice_.GetSizeZ(); ++k) {
                // The cast keeps the bit pattern: -1 goes out as 255 and comes back as -1 through
                // ReadInt8.
                writer.WriteUInt8(uint8_t(lattice_.At(i, y, k)));
            }
        }
    }
    for (int32_t x = 0; x < sizeX_; ++x) {
        for (int32_t y = 0; y < sizeY_; ++y) {
            for (int32_t z = 0; z < sizeZ_; ++z) {
                const FeatureCell& cell = features_.At(x, y, z);
                writer.WriteUInt8(uint8_t(cell.piece));
                writer.WriteUInt8(uint8_t(cell.rotation));
            }
        }
    }
    writer.EndChunk();

    // Collected before writing because the count precedes the records and the chunk is left out
    // when there are none.
    std::vector<EntranceRecord> records;
    for (int32_t x = 0; x < sizeX_; ++x) {
        for (int32_t y = 0; y < sizeY_; ++y) {
            for (int32_t z = 0; z < sizeZ_; ++z) {
                const Cell* cell = cells_.At(x, y, z).get();
                if (cell != nullptr && cell->portal_ != nullptr) {
                    // A live portal wins over the record read for its cell, so links changed since
                    // loading are the ones saved.
                    records.push_back({cell->portal_->GetId(), cell->portal_->GetTargetPortalId(),
                                       cell->portal_->GetTargetRegionId(), x, y, z});
                    continue;
                }
                // A cell without a portal (its doorway piece did not load, as in a tool without
                // meshes) keeps the link it was read with, so writing the level again does not
                // cut it.
                const auto kept = std::find_if(entrances_.begin(), entrances_.end(), [&](const EntranceRecord& r) {
                    return r.x == x && r.y == y && r.z == z;
                });
                if (cell != nullptr && kept != entrances_.end()) {
                    records.push_back(*kept);
                }
            }
        }
    }
    if (!records.empty()) {
        writer.BeginChunk(kChunkEntrances);
        writer.WriteUInt32(static_cast<uint32_t>(records.size()));
        for (const EntranceRecord& record : records) {
            writer.WriteUniqueId(record.portalId);
            writer.WriteUniqueId(record.targetPortalId);
            record.targetRegionId.Write(writer);
            writer.WriteInt32(record.x);
            writer.WriteInt32(record.y);
            writer.WriteInt32(record.z);
        }
        writer.EndChunk();
    }
}

// Has to follow the building of the cells, and be called again after a rebuild. If two records
// name the same cell, the later one stands.
void GridRegion::ApplyEntrances() {
    for (const EntranceRecord& record : entrances_) {
        // The coordinates come straight from the data and Grid::At does not check them, so records
        // outside the grid are passed over here.
        if (record.x < 0 || record.y < 0 || record.z < 0 || record.x >= sizeX_ || record.y >= sizeY_ ||
            record.z >= sizeZ_) {
            continue;
        }
        Cell* cell = cells_.At(record.x, record.y, record.z).get();
        if (cell == nullptr || cell->portal_ == nullptr) {
            continue;
        }
        cell->portal_->SetId(record.portalId);
        cell->portal_->SetTargetPortalId(record.targetPortalId);
        cell->portal_->SetTargetRegionId(record.targetRegionId);
    }
}

// --- Queries ---

void GridRegion::ComputeBounds() {
    // Starts from the plain block of cells and only grows, by collision shapes that reach beyond
    // it. Four cells of 3 span 0 to 12; a piece reaching to -0.5 makes the centre 5.75 and the
    // half size 6.25.
    const Vec3 s = GetCellSpacing();
    Vec3 lo{0.0f, 0.0f, 0.0f};
    Vec3 hi{float(sizeX_) * s.x, float(sizeY_) * s.y, float(sizeZ_) * s.z};
    for (int32_t x = 0; x < sizeX_; ++x) {
        for (int32_t y = 0; y < sizeY_; ++y) {
            for (int32_t z = 0; z < sizeZ_; ++z) {
                const Cell* cell = cells_.At(x, y, z).get();
                PhysicsMesh* collision = cell != nullptr ? CollisionOf(cell->meshInstance_.get()) : nullptr;
                if (collision == nullptr) {
                    continue;
                }
                const AABB placed = AABB::FromOrientedBox(
                    OrientedBox::FromTransformedAABB(GetCellCoords(x, y, z, cell->rotation_), collision->GetBounds()));
                for (int a = 0; a < 3; ++a) {
                    lo[a] = std::min(lo[a], placed.center[a] - placed.half[a]);
                    hi[a] = std::max(hi[a], placed.center[a] + placed.half[a]);
                }
            }
        }
    }
    bounds_.center = (lo + hi) * 0.5f;
    bounds_.half = (hi - lo) * 0.5f;
    boundsValid_ = true;
}

// Computed on demand and cached until SetSize or BuildCell marks it stale.
AABB GridRegion::GetBoundingBox() {
    if (!boundsValid_) {
        ComputeBounds();
    }
    return bounds_;
}

// Finds cells through the tree and appends to the list without clearing it. Cells without a mesh
// add nothing.
void GridRegion::GetMeshesInBox(const AABB& box, std::vector<GraphicsMeshInstance*>& out) {
    std::vector<Cell*> found;
    SpaceNode<Cell>::CollectInBox(GetCellSpace()->GetRoot(), found, box.center, box.half, false);
    for (Cell* cell : found) {
        if (cell->meshInstance_) {
            out.push_back(cell->meshInstance_.get());
        }
    }
}

// Walks every cell instead of the tree. Touching any one of the volumes is enough.
void GridRegion::GetMeshesInVolumes(std::vector<GraphicsMeshInstance*>& out, const ConvexVolume* volumes,
                                    int count) const {
    if (count <= 0 || volumes == nullptr) {
        return;
    }
    for (int32_t y = 0; y < sizeY_; ++y) {
        for (int32_t x = 0; x < sizeX_; ++x) {
            for (int32_t z = 0; z < sizeZ_; ++z) {
                const Cell* cell = cells_.At(x, y, z).get();
                if (cell == nullptr || !cell->meshInstance_) {
                    continue;
                }
                for (int v = 0; v < count; ++v) {
                    if (volumes[v].IntersectsOrientedBox(cell->meshInstance_->GetWorldBox())) {
                        out.push_back(cell->meshInstance_.get());
                        // Leaves after the first match, so a piece seen by several volumes is
                        // listed once.
                        break;
                    }
                }
            }
        }
    }
}

// Tests the collision shape of every cell and keeps the nearest hit; at equal distances the first
// one found stays. The caller's hit is changed only when this one is nearer, so one record can be
// passed through several tests.
void GridRegion::CastRay(const Ray& ray, RayHit& hit, uint32_t) const {
    float best = kNoHit;
    PhysicsRayHit bestHit;
    for (int32_t y = 0; y < sizeY_; ++y) {
        for (int32_t x = 0; x < sizeX_; ++x) {
            for (int32_t z = 0; z < sizeZ_; ++z) {
                const Cell* cell = cells_.At(x, y, z).get();
                PhysicsMesh* collision = cell != nullptr ? CollisionOf(cell->meshInstance_.get()) : nullptr;
                if (collision == nullptr) {
                    continue;
                }
                // The ray goes into the mesh's frame, which costs one inverse per piece instead of
                // moving its triangles.
                const Coords inverse = cell->meshInstance_->GetTransform().Inverse();
                PhysicsRayHit found;
                collision->RayCast(Ray{inverse.TransformPoint(ray.origin), inverse.TransformVector(ray.direction)},
                                   found, PhysicsMesh::kNoExclusion);
                if (found.distance < best) {
                    best = found.distance;
                    bestHit = found;
                }
            }
        }
    }
    // The pieces' frames are rigid, so a distance along the mesh-space ray is one along the ray.
    if (best < kNoHit && best < hit.distance) {
        hit.distance = best;
        hit.point = ray.origin + ray.direction * best;
        hit.detail = static_cast<uint32_t>(bestHit.surfaceKind);
    }
}

// Gathers pieces by the axis-aligned box around the oriented one, then tests each exactly. Returns
// the number of contacts written, and stops asking once the array is full.
int GridRegion::CollideBox(const OrientedBox& box, Contact* contacts, int max, int) {
    if (max <= 0) {
        return 0;
    }
    std::vector<GraphicsMeshInstance*> instances;
    GetMeshesInBox(AABB::FromOrientedBox(box), instances);
    int held = 0;
    for (GraphicsMeshInstance* instance : instances) {
        if (held >= max) {
            break;
        }
        PhysicsMesh* collision = CollisionOf(instance);
        if (collision == nullptr) {
            continue;
        }
        const Coords& frame = instance->GetTransform();
        const OrientedBox local = ToMeshSpace(box, frame.Inverse());
        // Each piece may fill only what is left: with a maximum of 8 and 5 held, the next gets
        // room for 3.
        std::span<Contact> room(contacts + held, size_t(max - held));
        const int n = collision->CollideBox(local, room, PhysicsMesh::kNoExclusion);
        ToRegionSpace(room.first(size_t(n)), frame);
        held += n;
    }
    return held;
}

int GridRegion::CollideEntity(Entity* entity, Contact* contacts, int max, Region* frameRegion, int flags) {
    OrientedBox box;
    if (entity == nullptr || !entity->GetOrientedBox(box)) {
        return 0;
    }
    if (Region* own = entity->GetRegion(); own != nullptr && frameRegion != nullptr) {
        // Shifts the box by where the entity's region has its origin in the frame region. With
        // that origin at (100, 0, 0), a centre of (2, 0, 5) becomes (102, 0, 5); the axes are not
        // turned.
        box.center += frameRegion->ToLocalCoords(WorldVec3(own, {0.0f, 0.0f, 0.0f}));
    }
    return CollideBox(box, contacts, max, flags);
}

// Asks the tree once for all probes, so the box has to enclose every one of them; pieces outside
// it are not tested.
void GridRegion::CollideProbes(std::vector<CollisionProbe>& probes, const AABB& box, int) {
    std::vector<GraphicsMeshInstance*> instances;
    GetMeshesInBox(box, instances);
    for (CollisionProbe& probe : probes) {
        const OrientedBox probeBounds(probe.GetBounds());
        for (GraphicsMeshInstance* instance : instances) {
            PhysicsMesh* collision = CollisionOf(instance);
            // The comparison of boxes is cheap and spares most pairs the inverse and the triangle
            // test.
            if (collision == nullptr || !instance->GetWorldBox().Intersects(probeBounds)) {
                continue;
            }
            const Coords& frame = instance->GetTransform();
            // One probe takes at most 32 contacts from one piece.
            Contact found[32];
            const int n =
                collision->CollideBox(ToMeshSpace(probe.GetBox(), frame.Inverse()), found, PhysicsMesh::kNoExclusion);
            ToRegionSpace(std::span<Contact>(found, size_t(n)), frame);
            for (int i = 0; i < n; ++i) {
                probe.GetHits().Add(probe, found[i]);
            }
        }
    }
}

// --- Drawing ---

void GridRegion::Render(GraphicsSceneRenderer& renderer, const ConvexVolume& view) {
    if (!renderer.HasPassFlags(ScenePass::kGridTiles)) {
        return;
    }
    std::vector<GraphicsMeshInstance*> instances;
    GetMeshesInVolumes(instances, &view, 1);
    for (GraphicsMeshInstance* instance : instances) {
        // Done before the instance is handed to the renderer, so it is submitted with its skinning
        // ready.
        instance->EnsureSkinning();
        renderer.AddRenderable(instance, owner_);
    }
}

void GridRegion::MarkOccluders(const ConvexVolume& volume) {
    std::vector<GraphicsMeshInstance*> instances;
    GetMeshesInVolumes(instances, &volume, 1);
    for (GraphicsMeshInstance* instance : instances) {
        instance->UpdateOcclusion(volume);
    }
}

// Each piece is listed once however many volumes touch it, so its fades advance by the elapsed
// time once per call. Pieces outside all volumes are not advanced.
void GridRegion::UpdateTransparency(const ConvexVolume* volumes, int count, int elapsedMs) {
    std::vector<GraphicsMeshInstance*> instances;
    GetMeshesInVolumes(instances, volumes, count);
    for (GraphicsMeshInstance* instance : instances) {
        instance->UpdateGroupFades(elapsedMs, minWallOpacity_);
    }
}

} // namespace GAME
