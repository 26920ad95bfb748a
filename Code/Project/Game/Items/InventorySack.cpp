/*
 * Tracks occupancy purely as a map from item id to rectangle: there is no cell array, and a free
 * place is found by testing a candidate rectangle at cell corners against the placed ones. The
 * usual way in runs from GetItemSize through FindPlace to placements_, while AddItemAt stores a
 * position the caller has chosen. Entries at (-1, -1) are held without taking space until
 * PlaceUnplacedItems finds them a place. Dropping an entry does not touch the item object, so the
 * methods that give away or destroy items deal with the object separately.
 */
#include "Game/Items/InventorySack.h"

#include "Game/AI/ControllerCharacter.h"

#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Objects/ObjectManager.h"
#include "Game/Items/Item.h"
#include "Game/Rules/GameEngine.h"

#include <algorithm>
#include <cmath>

namespace GAME {

// Entries already in the sack are neither moved nor checked against the new size. With 40-unit
// cells, 500 by 210 pixels gives 12 columns and 5 rows.
void InventorySack::SetSize(int32_t pixelWidth, int32_t pixelHeight, SackPlacement placement) {
    columns_ = static_cast<int32_t>(static_cast<float>(pixelWidth) / cellWidth_);
    rows_ = static_cast<int32_t>(static_cast<float>(pixelHeight) / cellHeight_);
    placement_ = placement;
}

bool InventorySack::GetItemSize(Item& item, float& width, float& height) {
    GraphicsTexture* picture = item.GetBitmap();
    if (picture == nullptr) {
        return false;
    }
    // A picture of 32 by 64 pixels becomes 40 by 80 units, one column by two rows.
    width = static_cast<float>(picture->GetWidth()) * kPictureScale;
    height = static_cast<float>(picture->GetHeight()) * kPictureScale;
    return true;
}

bool InventorySack::Overlaps(const SackRect& a, const SackRect& b) {
    // The tolerance lets neighbours share an edge despite float rounding: with a from 0 to 40 and
    // b starting at 40, the first test is 39.9 > 40, which fails, so they do not overlap.
    return a.x - kOverlapTolerance + a.width > b.x && a.x + kOverlapTolerance < b.x + b.width &&
           a.y - kOverlapTolerance + a.height > b.y && a.y + kOverlapTolerance < b.y + b.height;
}

bool InventorySack::OverlapsAny(const SackRect& rect) const {
    for (const auto& [id, placed] : placements_) {
        // Unplaced entries must be skipped: a 40-unit item at (-1, -1) would otherwise cover -1 to
        // 39 and block the first cell.
        if (placed.IsPlaced() && Overlaps(rect, placed)) {
            return true;
        }
    }
    return false;
}

bool InventorySack::FindPlaceForSize(float width, float height, SackRect& out) const {
    if (columns_ <= 0 || rows_ <= 0) {
        return false;
    }
    const float right = static_cast<float>(columns_) * cellWidth_;
    const float bottom = static_cast<float>(rows_) * cellHeight_;
    SackRect rect{0.0f, 0.0f, width, height};
    if (placement_ == SackPlacement::RowByRow) {
        // The row loop has no limit of its own and ends at the bottom test. In a sack 200 units
        // high an item of 80 is tried in rows 0 to 3 (120 + 80 = 200), and row 4 gives 240 and
        // ends the search. An item wider than the sack skips the inner loop in each row and ends
        // the same way.
        for (int32_t row = 0;; ++row) {
            rect.y = static_cast<float>(row) * cellHeight_;
            if (rect.y + height > bottom) {
                return false;
            }
            for (int32_t column = 0; static_cast<float>(column) * cellWidth_ + width <= right; ++column) {
                rect.x = static_cast<float>(column) * cellWidth_;
                if (!OverlapsAny(rect)) {
                    out = rect;
                    return true;
                }
            }
        }
    }
    // The same search with the axes swapped: one column is tried from top to bottom before the
    // next, and the right edge ends it.
    for (int32_t column = 0;; ++column) {
        rect.x = static_cast<float>(column) * cellWidth_;
        if (rect.x + width > right) {
            return false;
        }
        for (int32_t row = 0; static_cast<float>(row) * cellHeight_ + height <= bottom; ++row) {
            rect.y = static_cast<float>(row) * cellHeight_;
            if (!OverlapsAny(rect)) {
                out = rect;
                return true;
            }
        }
    }
}

bool InventorySack::FindPlace(Item& item, SackRect& out) const {
    float width = 0.0f;
    float height = 0.0f;
    return GetItemSize(item, width, height) && FindPlaceForSize(width, height, out);
}

bool InventorySack::CanFit(Item& item) const {
    SackRect unused;
    return FindPlace(item, unused);
}

bool InventorySack::AddItem(Item& item, bool place) {
    const uint32_t id = item.GetObjectId();
    if (Contains(id)) {
        return true;
    }
    SackRect rect;
    if (place) {
        if (!FindPlace(item, rect)) {
            return false;
        }
    } else {
        GetItemSize(item, rect.width, rect.height);
    }
    placements_[id] = rect;
    return true;
}

std::pair<float, float> InventorySack::AddItemFirstFit(Item& item) {
    SackRect rect;
    // Unlike AddItem, an id already held gives (-1, -1) here, the same answer as a full sack; its
    // entry stays as it was.
    if (Contains(item.GetObjectId()) || !FindPlace(item, rect)) {
        return {-1.0f, -1.0f};
    }
    placements_[item.GetObjectId()] = rect;
    return {rect.x, rect.y};
}

bool InventorySack::AddItemAt(const Vec2& position, const Vec2& scale, Item& item, bool quiet) {
    float width = 0.0f;
    float height = 0.0f;
    if (!GetItemSize(item, width, height)) {
        return false;
    }
    // Dividing by the scale turns window units back into sack units: 120 at scale 1.5 is stored as
    // 80. An id already present keeps its old rectangle, and the call still returns true.
    placements_.try_emplace(item.GetObjectId(), SackRect{position.x / scale.x, position.y / scale.y, width, height});
    if (!quiet) {
        item.PlayDropSound();
    }
    return true;
}

bool InventorySack::RemoveItem(uint32_t itemId) {
    return placements_.erase(itemId) != 0;
}

void InventorySack::DestroyAllItems() {
    ObjectManager& objects = ObjectManager::Instance();
    for (const auto& [id, rect] : placements_) {
        if (Object* item = objects.GetObject(id)) {
            objects.DestroyObject(item, __FILE__, __LINE__);
        }
    }
    Clear();
}

void InventorySack::RemoveAllThroughController(ControllerCharacter& controller) {
    // The ids first: a removal may reach back into this sack.
    std::vector<uint32_t> ids;
    for (const auto& [id, rect] : placements_) {
        ids.push_back(id);
    }
    for (uint32_t id : ids) {
        controller.RemoveItem(id);
    }
    // Empties what the removals left behind, whether or not they reached back into this sack.
    Clear();
}

ItemReplicaInfo InventorySack::GiveToLocalPlayer(uint32_t itemId) {
    ObjectManager& objects = ObjectManager::Instance();
    Item* item = objects.GetObject<Item>(itemId);
    if (item == nullptr) {
        return {};
    }
    GameEngine& rules = TheGameEngine();
    const uint32_t playerId = rules.GetLocalPlayerId();
    const Entity* player = objects.GetObject<Entity>(playerId);
    ItemReplicaInfo info;
    item->GetReplicaInfo(info);
    // The copy needs its own id because the old object still exists under the old one while the
    // new item is created. The replica record must be read before this, as it carries the item's
    // properties over.
    info.objectId = objects.NewObjectId();
    rules.CreateItem(playerId, player != nullptr ? player->GetCoords() : WorldCoords(), info, false);
    // The player now has the item under its new id; this object would be a second one.
    objects.DestroyObject(item, __FILE__, __LINE__);
    return info;
}

ItemReplicaInfo InventorySack::DropItemToWorld(uint32_t itemId) {
    // The removal is also the membership test: an id this sack does not hold stops here, so the
    // item object is not given away or destroyed.
    if (!RemoveItem(itemId)) {
        return {};
    }
    return GiveToLocalPlayer(itemId);
}

std::vector<ItemReplicaInfo> InventorySack::DropAllToWorld() {
    std::vector<ItemReplicaInfo> given;
    for (const auto& [id, rect] : placements_) {
        // An id whose object is gone yields a record of id 0, which is left out of the result.
        if (ItemReplicaInfo info = GiveToLocalPlayer(id); info.objectId != 0) {
            given.push_back(std::move(info));
        }
    }
    Clear();
    return given;
}

std::pair<float, float> InventorySack::CellToPosition(int32_t cellX, int32_t cellY) {
    return {static_cast<float>(cellX) * kCellSize, static_cast<float>(cellY) * kCellSize};
}

std::pair<int32_t, int32_t> InventorySack::PositionToCell(float x, float y) const {
    if (cellWidth_ == 0.0f || cellHeight_ == 0.0f) {
        return {-1, -1};
    }
    // The casts truncate, so (95, 40) falls in cell (2, 1). The grid's size is not checked, and a
    // point past the last column gives a column past it.
    return {static_cast<int32_t>(x / cellWidth_), static_cast<int32_t>(y / cellHeight_)};
}

uint32_t InventorySack::FindItemAt(float x, float y, float scaleX, float scaleY) const {
    for (const auto& [id, rect] : placements_) {
        if (!rect.IsPlaced()) {
            continue;
        }
        const float left = rect.x * scaleX;
        const float top = rect.y * scaleY;
        // Left and top edges belong to the rectangle, right and bottom do not, so a point on the
        // border of two neighbours hits just one: at scale 1, x = 40 belongs to the item starting
        // at 40.
        if (x >= left && x < left + rect.width * scaleX && y >= top && y < top + rect.height * scaleY) {
            return id;
        }
    }
    return 0;
}

// Works in the window's scaled units throughout, so the result is scaled too, unlike the stored
// placements. Covered ids are appended to overlaps without clearing it first.
void InventorySack::GetDropRectangleForSize(const Vec2& point, const Vec2& scale, float width, float height,
                                            std::vector<uint32_t>& overlaps, SackRect& out) const {
    const float cellX = cellWidth_ * scale.x;
    const float cellY = cellHeight_ * scale.y;
    SackRect rect{0.0f, 0.0f, width * scale.x, height * scale.y};
    // Centres the item on the point, then adds half a cell so that the later floor rounds to the
    // nearest cell. At scale 1 an 80-wide item at x = 70 has its left edge at 30; with 20 added
    // that is 50, which snaps to 40.
    rect.x = std::max(0.0f, point.x - rect.width / 2.0f + cellX / 2.0f);
    rect.y = std::max(0.0f, point.y - rect.height / 2.0f + cellY / 2.0f);
    const float right = static_cast<float>(columns_) * cellX;
    const float bottom = static_cast<float>(rows_) * cellY;
    if (rect.x + rect.width > right) {
        // The extra unit keeps the floor below from slipping back a cell through rounding: with a
        // right edge of 480 and a width of 80, x becomes 401 and snaps to 400.
        rect.x = right + 1.0f - rect.width;
    }
    if (rect.y + rect.height > bottom) {
        rect.y = bottom + 1.0f - rect.height;
    }
    // A scale of 0 makes the cell size 0, and the division must then be skipped.
    if (cellX > 0.0f) {
        rect.x = std::floor(rect.x / cellX) * cellX;
    }
    if (cellY > 0.0f) {
        rect.y = std::floor(rect.y / cellY) * cellY;
    }
    for (const auto& [id, placed] : placements_) {
        if (!placed.IsPlaced()) {
            continue;
        }
        const SackRect scaled{placed.x * scale.x, placed.y * scale.y, placed.width * scale.x, placed.height * scale.y};
        if (Overlaps(rect, scaled)) {
            overlaps.push_back(id);
        }
    }
    out = rect;
}

bool InventorySack::GetDropRectangle(const Vec2& point, const Vec2& scale, Item& item, std::vector<uint32_t>& overlaps,
                                     SackRect& out) const {
    float width = 0.0f;
    float height = 0.0f;
    if (!GetItemSize(item, width, height)) {
        return false;
    }
    GetDropRectangleForSize(point, scale, width, height, overlaps, out);
    return true;
}

std::pair<float, float> InventorySack::SnapDropPosition(const Vec2& point, const Vec2& scale, Item& item) const {
    std::vector<uint32_t> overlaps;
    // Starts at zero instead of the unplaced default, so an item without a picture snaps to (0, 0)
    // and not (-1, -1).
    SackRect rect{0.0f, 0.0f, 0.0f, 0.0f};
    GetDropRectangle(point, scale, item, overlaps, rect);
    return {rect.x, rect.y};
}

bool InventorySack::PlaceUnplacedItems() {
    bool allPlaced = true;
    // Erasing ends the walk over the map, so the scan begins again after it. Each restart follows
    // the loss of one entry, so the loop ends, and entries placed in an earlier pass are skipped.
    for (bool restart = true; restart;) {
        restart = false;
        for (auto& [id, rect] : placements_) {
            if (rect.IsPlaced()) {
                continue;
            }
            Item* item = ObjectManager::Instance().GetObject<Item>(id);
            // An entry whose object does not exist stays unplaced and does not make the result
            // false.
            if (item == nullptr) {
                continue;
            }
            SackRect place;
            if (FindPlace(*item, place)) {
                // Written straight into the map, so the next search already sees this place as
                // taken.
                rect = place;
            } else {
                placements_.erase(id);
                allPlaced = false;
                restart = true;
                break;
            }
        }
    }
    return allPlaced;
}

} // namespace GAME
