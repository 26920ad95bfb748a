/*
 * Decides where a player's items go among the sacks and writes or reads those sacks in the
 * character save. AddItem uses up some one-shots at once, lets potions join a stack and otherwise
 * looks for room sack by sack. A placed potion also heads a stack in potionGroups_, so sacks and
 * groups have to change together: JoinPotionGroup follows a placement, and RemoveItem takes the
 * stack out again. Items are held by id and looked up in the ObjectManager at each call. Stream
 * rebuilds the sacks first, then the focus and selection, then the items with their stacks.
 */
#include "Game/Items/PlayerInventoryCtrl.h"

#include "Engine/Files/IOStream.h"
#include "Engine/Objects/ObjectManager.h"
#include "Game/AI/ControllerPlayer.h"
#include "Game/Characters/Character.h"
#include "Game/Items/Inventory.h"
#include "Game/Items/Item.h"
#include "Game/Items/OneShot.h"
#include "Game/Rules/GameEngine.h"

#include <cmath>

namespace GAME {

namespace {

int32_t ToCell(float position) {
    return static_cast<int32_t>(std::floor(position / InventorySack::kCellSize + 0.5f));
}

} // namespace

// The first sack is index 0 and so takes the main-sack size. No method here removes a sack, so
// there is at least one from now on, and ClampSackIndex relies on that.
PlayerInventoryCtrl::PlayerInventoryCtrl() {
    AddSack();
    focusedSack_ = 0;
}

PlayerInventoryCtrl::~PlayerInventoryCtrl() = default;

void PlayerInventoryCtrl::SetOwner(uint32_t ownerId, ControllerPlayer* controller) {
    ownerId_ = ownerId;
    controller_ = controller;
}

void PlayerInventoryCtrl::GetSackPixelSize(size_t index, int32_t& width, int32_t& height) {
    // The content builder makes a player's controller, and with it the first sack, with no rules.
    // Without them, or when their record gives no size, a sack is 0 by 0 and takes nothing.
    width = 0;
    height = 0;
    if (gGameEngine != nullptr) {
        const std::array<float, 2>& size = gGameEngine->GetSackDimensions(index != 0);
        width = static_cast<int32_t>(size[0]);
        height = static_cast<int32_t>(size[1]);
    }
}

bool PlayerInventoryCtrl::AddSack() {
    if (sacks_.size() >= kMaxSacks) {
        return false;
    }
    int32_t width = 0;
    int32_t height = 0;
    // The count before the push is the index of the new sack, which decides between main and extra
    // size.
    GetSackPixelSize(sacks_.size(), width, height);
    auto sack = std::make_unique<InventorySack>();
    sack->SetSize(width, height, SackPlacement::ColumnByColumn);
    sacks_.push_back(std::move(sack));
    // Only the first extra sack moves the selection; a third or fourth leaves it where it was.
    if (sacks_.size() == 2) {
        selectedSack_ = 1;
    }
    return true;
}

// The unsigned comparison catches negative values as well: with 2 sacks, 5 and -1 both become 1.
// Here -1 does not mean the focused sack, as it does in GetSack.
int32_t PlayerInventoryCtrl::ClampSackIndex(int32_t index) const {
    const auto count = static_cast<uint32_t>(sacks_.size());
    return static_cast<uint32_t>(index) < count ? index : static_cast<int32_t>(count) - 1;
}

void PlayerInventoryCtrl::SetFocusedSack(int32_t index) {
    focusedSack_ = ClampSackIndex(index);
}

void PlayerInventoryCtrl::SetSelectedSack(int32_t index) {
    selectedSack_ = ClampSackIndex(index);
}

InventorySack* PlayerInventoryCtrl::GetSack(int32_t sackIndex) {
    const int32_t index = sackIndex == -1 ? focusedSack_ : sackIndex;
    return index >= 0 && static_cast<size_t>(index) < sacks_.size() ? sacks_[static_cast<size_t>(index)].get()
                                                                    : nullptr;
}

const InventorySack* PlayerInventoryCtrl::GetSack(int32_t sackIndex) const {
    // The other overload changes nothing, so casting const away only shares the lookup.
    return const_cast<PlayerInventoryCtrl*>(this)->GetSack(sackIndex);
}

// Does nothing for other items, so callers need not test the type first.
void PlayerInventoryCtrl::JoinPotionGroup(Item& item) {
    if (item.IsA<OneShot_Potion>()) {
        AddPotion(PotionKey(item), static_cast<OneShot_Potion&>(item));
    }
}

// The index must be below the sack count; it is not checked. The group is joined only after the
// sack has taken the item, otherwise a refused potion would head a stack without lying in any
// sack.
bool PlayerInventoryCtrl::TryAddToSack(size_t index, Item& item) {
    if (!sacks_[index]->AddItem(item, true)) {
        return false;
    }
    JoinPotionGroup(item);
    return true;
}

// True means that the item was dealt with, not that it lies in a sack: a sack item, gold or an
// instant reward is used up or removed, and a stacked potion gets no cell of its own. False leaves
// the item unplaced.
bool PlayerInventoryCtrl::AddItem(uint32_t itemId, bool anySack) {
    ObjectManager& objects = ObjectManager::Instance();
    if (auto* oneShot = objects.GetObject<OneShot>(itemId)) {
        if (oneShot->IsA<OneShot_Sack>()) {
            // With four sacks already there the item is removed unused; otherwise the new sack
            // exists before the item is used for its bonus.
            if (!AddSack()) {
                if (controller_ != nullptr) {
                    controller_->RemoveItem(itemId);
                }
            } else if (controller_ != nullptr) {
                controller_->UseItem(itemId, true);
            }
            return true;
        }
        if (oneShot->IsA<OneShot_Gold>() || oneShot->IsA<OneShot_InstantReward>()) {
            if (controller_ != nullptr) {
                controller_->UseItem(itemId, true);
            }
            return true;
        }
        if (oneShot->IsA<OneShot_Potion>()) {
            auto* potion = static_cast<OneShot_Potion*>(oneShot);
            // A count left from an earlier stack must not survive, because the potion now either
            // joins another stack or starts one with nothing on it.
            potion->SetStackedCount(0);
            if (StackPotion(*potion)) {
                return true;
            }
        }
    }
    Item* item = objects.GetObject<Item>(itemId);
    if (item == nullptr) {
        return false;
    }
    // The main sack comes first whatever is selected, and taking the item there moves the
    // selection back to it.
    if (TryAddToSack(0, *item)) {
        selectedSack_ = 0;
        return true;
    }
    if (!anySack) {
        return false;
    }
    const auto selected = static_cast<size_t>(selectedSack_);
    if (selected < sacks_.size() && TryAddToSack(selected, *item)) {
        return true;
    }
    // The selection follows the item: with sack 2 selected and room only in sack 3, the item lands
    // in 3 and 3 becomes the selected sack.
    for (size_t index = 0; index < sacks_.size(); ++index) {
        if (index != selected && TryAddToSack(index, *item)) {
            selectedSack_ = static_cast<int32_t>(index);
            return true;
        }
    }
    return false;
}

bool PlayerInventoryCtrl::AddItemAt(const Vec2& scale, uint32_t itemId, int32_t sackIndex, float x, float y) {
    Item* item = ObjectManager::Instance().GetObject<Item>(itemId);
    InventorySack* sack = GetSack(sackIndex);
    if (item == nullptr || sack == nullptr) {
        return false;
    }
    JoinPotionGroup(*item);
    return sack->AddItemAt({x, y}, scale, *item, false);
}

// The counterpart of RemoveItem: the ids that it appended can be passed here to set a whole potion
// stack down again. For an item that is not a potion they are ignored.
bool PlayerInventoryCtrl::AddItemAtWithStack(const Vec2& scale, uint32_t itemId,
                                             const std::vector<uint32_t>& stackedIds, int32_t sackIndex, float x,
                                             float y) {
    if (!AddItemAt(scale, itemId, sackIndex, x, y)) {
        return false;
    }
    const Item* item = ObjectManager::Instance().GetObject<Item>(itemId);
    if (item != nullptr && item->IsA<OneShot_Potion>()) {
        const std::string key = PotionKey(*item);
        for (uint32_t id : stackedIds) {
            // AddItemAt has already made the potion a head in its group, which the push needs to
            // find the stack. Pushing in the given order keeps the order of the stack.
            PushOntoStack(key, itemId, id);
        }
    }
    return true;
}

// The ids are added to whatever stackedIds already holds. They then belong to no stack, so the
// caller has to place them again or dispose of them.
bool PlayerInventoryCtrl::RemoveItem(uint32_t itemId, std::vector<uint32_t>& stackedIds) {
    for (const std::unique_ptr<InventorySack>& sack : sacks_) {
        if (sack->RemoveItem(itemId)) {
            auto* potion = ObjectManager::Instance().GetObject<OneShot_Potion>(itemId);
            if (potion != nullptr) {
                potion->SetStackedCount(0);
                RemoveStackFromGroup(PotionKey(*potion), *potion, stackedIds);
            }
            return true;
        }
    }
    return false;
}

// Asks only about room in the sacks; whether a potion could join a stack is not considered.
bool PlayerInventoryCtrl::CanFit(Item& item) const {
    for (const std::unique_ptr<InventorySack>& sack : sacks_) {
        if (sack->CanFit(item)) {
            return true;
        }
    }
    return false;
}

bool PlayerInventoryCtrl::CanFitAnywhere(uint32_t itemId) const {
    Item* item = ObjectManager::Instance().GetObject<Item>(itemId);
    return item != nullptr && CanFit(*item);
}

// The result 0 stands for no item, and also for a sack that does not exist.
uint32_t PlayerInventoryCtrl::FindItemAt(int32_t sackIndex, float x, float y, float scaleX, float scaleY) const {
    const InventorySack* sack = GetSack(sackIndex);
    return sack != nullptr ? sack->FindItemAt(x, y, scaleX, scaleY) : 0;
}

bool PlayerInventoryCtrl::GetDropOverlaps(const Vec2& scale, uint32_t itemId, std::vector<uint32_t>& overlaps,
                                          SackRect& out, int32_t sackIndex, float x, float y) const {
    Item* item = ObjectManager::Instance().GetObject<Item>(itemId);
    const InventorySack* sack = GetSack(sackIndex);
    // A missing item or sack counts as a blocked drop, and neither overlaps nor out is written in
    // that case.
    if (item == nullptr || sack == nullptr) {
        return true;
    }
    sack->GetDropRectangle({x, y}, scale, *item, overlaps, out);
    return !overlaps.empty();
}

std::pair<float, float> PlayerInventoryCtrl::SnapDropPosition(const Vec2& scale, Item& item, int32_t sackIndex, float x,
                                                              float y) const {
    const InventorySack* sack = GetSack(sackIndex);
    return sack != nullptr ? sack->SnapDropPosition({x, y}, scale, item) : std::make_pair(0.0f, 0.0f);
}

// Points into the sack's own map, so removing an item while walking it can invalidate the iterator
// in use.
const std::map<uint32_t, SackRect>* PlayerInventoryCtrl::GetSackPlacements(int32_t sackIndex) const {
    const InventorySack* sack = GetSack(sackIndex);
    return sack != nullptr ? &sack->GetPlacements() : nullptr;
}

bool PlayerInventoryCtrl::GetSackMarker(int32_t sackIndex) const {
    const InventorySack* sack = GetSack(sackIndex);
    return sack != nullptr && sack->GetMarker();
}

void PlayerInventoryCtrl::SetSackMarker(bool value, int32_t sackIndex) {
    if (InventorySack* sack = GetSack(sackIndex)) {
        sack->SetMarker(value);
    }
}

void PlayerInventoryCtrl::UseItem(uint32_t itemId) {
    const Item* item = ObjectManager::Instance().GetObject<Item>(itemId);
    if (item != nullptr && item->IsA<OneShot_Potion>()) {
        // Only the group's key is passed on, so the potion drunk need not be the one with this id.
        UsePotionGroup(PotionKey(*item));
        return;
    }
    std::vector<uint32_t> stacked;
    // The item leaves its sack before it is used, because using a one-shot can destroy it and the
    // sack would keep the id of an object that is gone. The vector stays empty, as only potions
    // fill it.
    RemoveItem(itemId, stacked);
    if (controller_ != nullptr) {
        controller_->UseItem(itemId, true);
    }
}

void PlayerInventoryCtrl::Stream(IOStream& stream) {
    stream.BeginBlock();
    // Writing always stores cells. When reading, the flag starts as false, so a save without it
    // has its positions taken as pixels.
    bool gridCoordinates = stream.IsReading() ? false : true;
    stream.StreamBool("itemPositionsSavedAsGridCoords", gridCoordinates);
    auto sackCount = static_cast<uint32_t>(sacks_.size());
    stream.StreamUInt32("numberOfSacks", sackCount);
    if (stream.IsReading()) {
        // A save may name more sacks than a player can have; the blocks beyond the fourth are
        // passed over below.
        while (sacks_.size() < sackCount && AddSack()) {
        }
    }
    auto focused = static_cast<uint32_t>(focusedSack_);
    auto selected = static_cast<uint32_t>(selectedSack_);
    stream.StreamUInt32("currentlyFocusedSackNumber", focused);
    stream.StreamUInt32("currentlySelectedSackNumber", selected);
    // This has to come after the sacks are added. In a save with three sacks and sack 2 selected,
    // clamping against the single starting sack would give 0. Adding the second sack also sets the
    // selection to 1, which the saved value replaces here.
    if (stream.IsReading()) {
        SetFocusedSack(static_cast<int32_t>(focused));
        SetSelectedSack(static_cast<int32_t>(selected));
    }
    ObjectManager& objects = ObjectManager::Instance();
    for (uint32_t index = 0; index < sackCount; ++index) {
        // A damaged save may count more sacks than it holds: past the last one the inventory's
        // own end follows, or nothing at all, or something that is no sack. The sacks end there,
        // and the inventory's end is found from there. A sack that does open is always closed
        // below, however damaged its insides, so that it never takes the inventory's end.
        if (stream.IsReading() && !stream.IsAtBlockBegin()) {
            break;
        }
        // The loop runs to the saved count, so the sack is null only for surplus blocks while
        // reading; when writing, the count is that of the sacks and each one exists.
        InventorySack* sack = index < sacks_.size() ? sacks_[index].get() : nullptr;
        stream.BeginBlock();
        // A sack whose marker is not there keeps it unset.
        bool marker = sack != nullptr && sack->GetMarker();
        stream.StreamBool("tempBool", marker);
        if (!stream.IsReading()) {
            // Each placed item, and after a potion the potions stacked on it at (-1, -1).
            struct Record {
                uint32_t id;
                int32_t x;
                int32_t y;
            };
            std::vector<Record> records;
            // The map hands out items by ascending id. A potion 40 at cell (2, 3) with 51 and 57
            // stacked on it gives the records (40, 2, 3), (51, -1, -1), (57, -1, -1). The stacked
            // ones must follow their head directly, since the reader attaches them to the last
            // potion placed.
            for (const auto& [id, rect] : sack->GetPlacements()) {
                // Positions go out as whole cells.
                records.push_back({id, rect.IsPlaced() ? ToCell(rect.x) : -1, rect.IsPlaced() ? ToCell(rect.y) : -1});
                const Item* item = objects.GetObject<Item>(id);
                if (item != nullptr && item->IsA<OneShot_Potion>()) {
                    std::vector<uint32_t> stacked;
                    CollectStackIds(PotionKey(*item), id, stacked);
                    for (uint32_t stackedId : stacked) {
                        records.push_back({stackedId, -1, -1});
                    }
                }
            }
            auto size = static_cast<uint32_t>(records.size());
            stream.StreamUInt32("size", size);
            for (Record& record : records) {
                ItemReplicaInfo info;
                // An id without an object is still written, with a default info, so that the
                // number of records matches the size already sent.
                if (const Item* item = objects.GetObject<Item>(record.id)) {
                    item->GetReplicaInfo(info);
                }
                // A record is a block that holds the item's own block and then the two
                // coordinates; the reader checks for that inner block before it reads the item.
                stream.BeginBlock();
                info.Stream(stream);
                stream.StreamInt32("pointX", record.x);
                stream.StreamInt32("pointY", record.y);
                stream.EndBlock();
            }
        } else {
            uint32_t size = 0;
            stream.StreamUInt32("size", size);
            if (sack != nullptr) {
                sack->SetMarker(marker);
            }
            Character* owner = ownerId_ != 0 ? objects.GetObject<Character>(ownerId_) : nullptr;
            // Both start anew for each sack, so a stack never reaches across from one sack to the
            // next.
            uint32_t stackHead = 0;
            std::string stackKey;
            for (uint32_t record = 0; sack != nullptr && record < size; ++record) {
                // Past the sack's last item the sack's end follows, or nothing at all, or in a
                // damaged file something that is no item record: a damaged count would otherwise
                // spin on for billions of items that are not there, each read eating the end of a
                // block further on.
                if (!stream.IsAtBlockBegin()) {
                    break;
                }
                ItemReplicaInfo info;
                int32_t pointX = 0;
                int32_t pointY = 0;
                stream.BeginBlock();
                if (!stream.IsAtBlockBegin()) {
                    // A record without the item's own block holds no item: it ends at its own end
                    // rather than the item's reader taking that end for the item's.
                    stream.EndBlock();
                    continue;
                }
                info.Stream(stream);
                const bool placed = stream.StreamInt32("pointX", pointX);
                stream.StreamInt32("pointY", pointY);
                stream.EndBlock();
                // A record without pointX ends this sack. Its block is closed first, so that the
                // block nesting stays right for the sacks that follow.
                if (!placed) {
                    break;
                }
                Item* item = Item::CreateFromReplicaInfo(info);
                // The record is already closed here, so skipping an item that cannot be created
                // leaves the stream at the next one.
                if (item == nullptr) {
                    continue;
                }
                // This comes before the choice of a place, so stacked and unplaced items join the
                // character's inventory too.
                if (owner != nullptr) {
                    owner->GetInventory().AddItem(item->GetObjectId(), 1);
                }
                if (pointX == -1 || pointY == -1) {
                    // A potion of the kind of the last potion placed in this block joins its stack.
                    // Anything else without a place (an item the sack held unplaced, a potion with
                    // none before it) gets a free one, or stays in the sack unplaced.
                    if (stackHead != 0 && item->IsA<OneShot_Potion>() && PotionKey(*item) == stackKey) {
                        PushOntoStack(stackKey, stackHead, item->GetObjectId());
                        continue;
                    }
                    if (!sack->AddItem(*item, true)) {
                        sack->AddItem(*item, false);
                    }
                } else {
                    // Undoes ToCell: cell 2 becomes twice the cell size. Older pixel positions are
                    // used as they stand, and the scale of 1 fits both.
                    const Vec2 position = gridCoordinates
                                              ? Vec2{static_cast<float>(pointX) * InventorySack::kCellSize,
                                                     static_cast<float>(pointY) * InventorySack::kCellSize}
                                              : Vec2{static_cast<float>(pointX), static_cast<float>(pointY)};
                    sack->AddItemAt(position, {1.0f, 1.0f}, *item, true);
                }
                // Reached by each potion that did not join a stack, which makes it the head for
                // the records after it. The group has to be joined now, because the next record
                // may already push onto this stack. Other items leave the head as it is.
                if (item->IsA<OneShot_Potion>()) {
                    stackHead = item->GetObjectId();
                    stackKey = PotionKey(*item);
                    JoinPotionGroup(*item);
                }
            }
        }
        // Closes the sack on each path, including the early breaks and the surplus sacks whose
        // records were not read.
        stream.EndBlock();
    }
    stream.EndBlock();
}

} // namespace GAME
