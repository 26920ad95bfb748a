// The ground of a level built from pieces on a regular grid of cells instead of from terrain, as
// underground. A wall lattice says where walls stand (on every floor one point at each cell
// corner, edge midpoint and centre), a feature cell per grid cell names a feature piece or asks
// for a wall piece chosen from the lattice, and the grid system supplies the cell spacing and the
// pieces. Each grid cell becomes a placed mesh instance kept in a spatial tree of cells; a piece
// whose mesh carries one portal shape makes its cell a doorway with a portal in the region.
//
// Owned by its Level. Read (which builds every cell, creating portals in the owner region) runs on
// the level loading thread or on the main thread for a forced load; everything else runs on the
// main thread once the level is loaded. It has no lock of its own: the region guards the portal
// list it adds to.
#pragma once

#include "Engine/Level/Grid.h"
#include "Engine/Level/Space.h"
#include "Engine/World/WorldCoords.h"
#include "Utility/Math/Geometry.h"
#include "Utility/Math/UniqueId.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace GAME {

class BinaryWriter;
class CollisionProbe;
class Entity;
class GraphicsMeshInstance;
class GraphicsSceneRenderer;
class GridSystem;
class MemoryReader;
class Portal;
class Region;

class GridRegion {
public:
    /// The piece set a new grid region starts with.
    static constexpr const char* kDefaultGridSystem = "Records/Underground/Egypt/EgyptCrypt.dbr";
    /// Payload formats: a grid body alone, or sub-chunks.
    static constexpr int32_t kFormatPlain = 1;
    static constexpr int32_t kFormatChunked = 2;
    /// Sub-chunk ids of the chunked form.
    static constexpr int32_t kChunkGrid = 1;
    static constexpr int32_t kChunkEntrances = 2;
    static constexpr uint32_t kMaxNameLength = 0x100000;
    /// The most cells a stored grid may have along one axis.
    static constexpr int32_t kMaxSide = 65536;
    /// Bytes of one stored entrance record.
    static constexpr uint32_t kEntranceRecordSize = 60;

    /// What a grid cell holds: a feature piece (1 to N picks piece − 1) or, for 0 and below, a
    /// wall piece chosen from the lattice; rotation in quarter turns about y.
    struct FeatureCell {
        int8_t piece = 0;
        int8_t rotation = 0;
        friend bool operator==(const FeatureCell&, const FeatureCell&) = default;
    };

    /// One built grid cell: its placed piece, its doorway and its place in the cell space.
    class Cell {
    public:
        Cell();
        ~Cell();
        Cell(const Cell&) = delete;
        Cell& operator=(const Cell&) = delete;

        GraphicsMeshInstance* GetMeshInstance() const { return meshInstance_.get(); }
        int32_t GetRotation() const { return rotation_; }
        Portal* GetPortal() const { return portal_; }

        // The links of the cell space; only the tree writes them.
        SpaceNode<Cell>* GetSpaceNode() const { return node_; }
        void SetSpaceNode(SpaceNode<Cell>* node) { node_ = node; }
        Cell* GetSpacePrev() const { return prev_; }
        void SetSpacePrev(Cell* c) { prev_ = c; }
        Cell* GetSpaceNext() const { return next_; }
        void SetSpaceNext(Cell* c) { next_ = c; }
        const AABB& GetBounds(bool) const { return box_; }

    private:
        friend class GridRegion;

        std::unique_ptr<GraphicsMeshInstance> meshInstance_;
        int32_t rotation_ = 0;
        Portal* portal_ = nullptr; ///< owned by the owner region's portal list
        SpaceNode<Cell>* node_ = nullptr;
        AABB box_;
        Cell* prev_ = nullptr;
        Cell* next_ = nullptr;
    };

    /// The identities a portal cell's portal takes after loading.
    struct EntranceRecord {
        UniqueId portalId;
        UniqueId targetPortalId;
        Guid targetRegionId;
        int32_t x = 0;
        int32_t y = 0;
        int32_t z = 0;
    };

    explicit GridRegion(Region* owner);
    virtual ~GridRegion();
    GridRegion(const GridRegion&) = delete;
    GridRegion& operator=(const GridRegion&) = delete;

    // Loading and saving
    /// Destroys the current grid system, makes the one of the record and rebuilds every cell.
    void SetGridSystem(const std::string& recordName);
    const std::string& GetGridSystemName() const { return gridSystemName_; }
    GridSystem* GetGridSystem() const { return gridSystem_; }
    /// Unchanged sizes change nothing. Otherwise destroys the cells, resizes the lattice and the
    /// feature cells keeping the values that still have a place (new places 0 and (0, 0)), and
    /// builds a new empty cell at every place; sizes the arrays cannot take leave an empty grid.
    void SetSize(int32_t x, int32_t y, int32_t z);
    /// Reads the payload that follows the terrain kind; false for an unknown format. A reader that
    /// fails part-way keeps what was read before it, and the cells are built in any case.
    bool Read(MemoryReader& reader);
    /// Writes the chunked form, with an entrance list when any cell has a portal or keeps a link
    /// it was read with.
    void Write(BinaryWriter& writer) const;
    /// Gives the portal cells the ids stored with the grid; run once after loading.
    void ApplyEntrances();
    const std::vector<EntranceRecord>& GetEntranceRecords() const { return entrances_; }
    /// The records a tool lays out, applied and written as those read are.
    void SetEntranceRecords(std::vector<EntranceRecord> records) { entrances_ = std::move(records); }

    // Editing the grid (followed by BuildCell of the cells that changed)
    void SetLatticeValue(int32_t i, int32_t y, int32_t k, int8_t value) { lattice_.At(i, y, k) = value; }
    void SetFeatureCell(int32_t x, int32_t y, int32_t z, FeatureCell cell) { features_.At(x, y, z) = cell; }
    const FeatureCell& GetFeatureCell(int32_t x, int32_t y, int32_t z) const { return features_.At(x, y, z); }

    // Building cells
    void BuildCell(int32_t x, int32_t y, int32_t z);
    void ClearCell(int32_t x, int32_t y, int32_t z);
    void DestroyCells();
    /// The cell's frame: a quarter-turn rotation about y, then the move to the cell's floor centre.
    Coords GetCellCoords(int32_t x, int32_t y, int32_t z, int32_t rotation) const;
    /// Made on first use from the bounds.
    Space<Cell>* GetCellSpace();
    Cell* GetCell(int32_t x, int32_t y, int32_t z) const { return cells_.At(x, y, z).get(); }

    /// Which piece a cell shows: a feature by its index in the piece set, or a wall piece by its
    /// entry in the wall-piece table with the variant the lattice's centre asks for, and the
    /// quarter turns that make it fit. Answers from the lattice and feature cells alone, without
    /// meshes, so the content builder can lay out what the game will build.
    struct PieceChoice {
        enum class Kind { None, Feature, Wall };
        Kind kind = Kind::None;
        int index = 0;
        bool base = false;
        int rotation = 0;
    };
    PieceChoice ChoosePiece(int32_t x, int32_t y, int32_t z) const;

    // Queries, in owner-region coordinates
    int32_t GetSizeX() const { return sizeX_; }
    int32_t GetSizeY() const { return sizeY_; }
    int32_t GetSizeZ() const { return sizeZ_; }
    /// (1, 1, 1) without a grid system.
    Vec3 GetCellSpacing() const;
    /// The value as read; any non-zero corner or edge value is a wall to the camera.
    int8_t GetLatticeValue(int32_t i, int32_t y, int32_t k) const { return lattice_.At(i, y, k); }
    /// The ground of a grid level lies at 0 everywhere.
    float GetHeight(float x, float z) const;
    AABB GetBoundingBox();
    float GetMinWallOpacity() const { return minWallOpacity_; }
    void GetMeshesInBox(const AABB& box, std::vector<GraphicsMeshInstance*>& out);
    void GetMeshesInVolumes(std::vector<GraphicsMeshInstance*>& out, const ConvexVolume* volumes, int count) const;
    /// Keeps the nearest hit of the pieces' collision meshes when it is nearer than hit.distance
    /// was; a miss leaves hit untouched.
    void CastRay(const Ray& ray, RayHit& hit, uint32_t flags) const;
    int CollideEntity(Entity* entity, Contact* contacts, int max, Region* frameRegion, int flags);
    int CollideBox(const OrientedBox& box, Contact* contacts, int max, int flags);
    void CollideProbes(std::vector<CollisionProbe>& probes, const AABB& box, int flags);

    /// The floor the hero stands on, in cells from the lowest; the game sets it each frame from
    /// his height.
    void SetCurrentFloor(int32_t floor) { currentFloor_ = floor; }
    int32_t GetCurrentFloor() const { return currentFloor_; }

    // Drawing and camera occlusion
    void Render(GraphicsSceneRenderer& renderer, const ConvexVolume& view);
    void UpdateTransparency(const ConvexVolume* volumes, int count, int elapsedMs);
    void MarkOccluders(const ConvexVolume& volume);

private:
    bool ReadGrid(MemoryReader& reader);
    bool ReadEntrances(MemoryReader& reader);
    void BuildAllCells();
    void ComputeBounds();

    Region* owner_;
    std::unique_ptr<Space<Cell>> cellSpace_;
    std::string gridSystemName_;
    GridSystem* gridSystem_ = nullptr; ///< owned through the object manager
    int32_t sizeX_ = 0;
    int32_t sizeY_ = 0;
    int32_t sizeZ_ = 0;
    Grid<std::unique_ptr<Cell>> cells_;
    Grid<int8_t> lattice_;
    Grid<FeatureCell> features_;
    AABB bounds_;
    bool boundsValid_ = false;
    float minWallOpacity_ = 0.0f;
    int32_t currentFloor_ = 0;
    std::vector<EntranceRecord> entrances_;
};

} // namespace GAME
