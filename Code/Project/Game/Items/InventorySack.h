// One rectangular grid of 40-unit cells that places items by the size of their inventory pictures
// (a 32-pixel picture, times 1.25, fills one cell). The player's sacks place column by column,
// merchant stock pages and trade windows row by row. Positions are kept in sack units; the windows
// work in scaled units and pass their scale.
//
// Owned by the player's inventory controller, a merchant client or the trade window; the items are
// ObjectManager objects held by id. Main thread only.
#pragma once

#include "Engine/Entities/ItemReplicaInfo.h"
#include "Utility/Math/Vector.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace GAME {

class ControllerCharacter;
class Item;

/// A place in a sack, in sack units; x = y = -1 is held but not placed.
struct SackRect {
    float x = -1.0f;
    float y = -1.0f;
    float width = 0.0f;
    float height = 0.0f;

    bool IsPlaced() const { return !(x == -1.0f && y == -1.0f); }
    bool operator==(const SackRect&) const = default;
};

enum class SackPlacement : int32_t { RowByRow = 0, ColumnByColumn = 1 };

class InventorySack {
public:
    static constexpr float kCellSize = 40.0f;
    /// Picture pixels to sack units.
    static constexpr float kPictureScale = 1.25f;
    /// The tolerance of the overlap test.
    static constexpr float kOverlapTolerance = 0.1f;

    InventorySack() = default;
    virtual ~InventorySack() = default;

    /// Columns and rows are the pixel sizes over the cell size, truncated.
    void SetSize(int32_t pixelWidth, int32_t pixelHeight, SackPlacement placement);
    int32_t GetColumns() const { return columns_; }
    int32_t GetRows() const { return rows_; }
    SackPlacement GetPlacement() const { return placement_; }

    /// The size of the item's picture in sack units; false for an item without a picture, which
    /// no sack takes.
    static bool GetItemSize(Item& item, float& width, float& height);
    /// The first free place of the item in the sack's placement order; false when none.
    bool FindPlace(Item& item, SackRect& out) const;
    /// The same for a rectangle of that size in sack units.
    bool FindPlaceForSize(float width, float height, SackRect& out) const;
    bool CanFit(Item& item) const;
    /// With place, finds a place (false when none); without, stores the item unplaced. An id
    /// already present keeps its rectangle.
    bool AddItem(Item& item, bool place);
    /// (x, y) of the new place, or (-1, -1) when none.
    std::pair<float, float> AddItemFirstFit(Item& item);
    /// At the scaled position with no overlap or bounds test (the windows test first); plays the
    /// drop sound unless quiet. False for an item without a picture.
    bool AddItemAt(const Vec2& position, const Vec2& scale, Item& item, bool quiet);
    bool RemoveItem(uint32_t itemId);
    void Clear() { placements_.clear(); }
    /// Hands every item to deferred destruction, then clears.
    void DestroyAllItems();
    /// A remove-item command for every item through the controller, then clears.
    void RemoveAllThroughController(ControllerCharacter& controller);
    /// Gives every item that still exists to the local player under a fresh id and destroys the
    /// sack's own objects, then clears. Returns the records given, under their fresh ids: on a
    /// client the items reach the player later, through the host.
    std::vector<ItemReplicaInfo> DropAllToWorld();
    /// The same for one item, which leaves the sack; its record under the fresh id, or a record
    /// of id 0 when the sack does not hold it or it no longer exists.
    ItemReplicaInfo DropItemToWorld(uint32_t itemId);

    static std::pair<float, float> CellToPosition(int32_t cellX, int32_t cellY);
    /// (-1, -1) when a cell size is 0.
    std::pair<int32_t, int32_t> PositionToCell(float x, float y) const;
    /// The first item (lowest id) whose scaled rectangle holds the point; 0 when none.
    uint32_t FindItemAt(float x, float y, float scaleX, float scaleY) const;
    /// The snapped rectangle a drop at the scaled point would take, and the placed items it
    /// would cover. False for an item without a picture.
    bool GetDropRectangle(const Vec2& point, const Vec2& scale, Item& item, std::vector<uint32_t>& overlaps,
                          SackRect& out) const;
    /// The same for a rectangle of that size in sack units.
    void GetDropRectangleForSize(const Vec2& point, const Vec2& scale, float width, float height,
                                 std::vector<uint32_t>& overlaps, SackRect& out) const;
    std::pair<float, float> SnapDropPosition(const Vec2& point, const Vec2& scale, Item& item) const;

    const std::map<uint32_t, SackRect>& GetPlacements() const { return placements_; }
    uint32_t FirstItemId() const { return placements_.empty() ? 0 : placements_.begin()->first; }
    bool Contains(uint32_t itemId) const { return placements_.count(itemId) != 0; }
    /// Places every unplaced entry whose item exists; one that finds no place leaves the sack
    /// (the item is not destroyed). False when any entry left.
    bool PlaceUnplacedItems();
    /// Stores a rectangle as it is (loading and the merchant pages).
    void SetPlacement(uint32_t itemId, const SackRect& rect) { placements_[itemId] = rect; }

    bool GetMarker() const { return marker_; }
    void SetMarker(bool marker) { marker_ = marker; }

    /// The overlap test with the tolerance.
    static bool Overlaps(const SackRect& a, const SackRect& b);

private:
    /// A new item for the local player under a fresh id, made from this one, which is destroyed.
    /// The new item's record, of id 0 when there is no such item.
    static ItemReplicaInfo GiveToLocalPlayer(uint32_t itemId);
    bool OverlapsAny(const SackRect& rect) const;

    bool marker_ = false;
    float cellWidth_ = kCellSize;
    float cellHeight_ = kCellSize;
    int32_t columns_ = 12;
    int32_t rows_ = 5;
    SackPlacement placement_ = SackPlacement::RowByRow;
    std::map<uint32_t, SackRect> placements_;
};

} // namespace GAME
