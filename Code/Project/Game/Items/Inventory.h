// Every character's flat list of the items it owns and does not wear (in a sack, in a potion
// stack, or in an equipment place while off the body), in the order they were added, without
// duplicates or zero: wearing an item takes it out, taking it off puts it back. Adding raises
// "GameEvent_ItemAdd", which quest conditions watch, and feeds the game rules' first-time hints.
//
// A member of its Character; the items are ObjectManager objects held by id, and the list hands
// them to deferred destruction when it is destroyed. Main thread only.
#pragma once

#include "Engine/Core/EventManager.h"
#include "Engine/Core/GameEvents.h"

#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

class Inventory {
public:
    /// The tutorial pages of the first potion, sack and relic picked up.
    static constexpr uint32_t kPotionTutorialPage = 13;
    static constexpr uint32_t kSackTutorialPage = 24;
    static constexpr uint32_t kRelicTutorialPage = 18;

    Inventory();
    virtual ~Inventory();
    Inventory(const Inventory&) = delete;
    Inventory& operator=(const Inventory&) = delete;

    /// Feeds the hints when the owner is the local player (or there is none), gives an item the
    /// owner's body type, then, unless the id is 0 or listed, sends "GameEvent_ItemAdd" with the
    /// flag (0 newly obtained in play, 1 restored or handed over) and appends it.
    void AddItem(uint32_t itemId, uint8_t flag);
    /// Every occurrence; 0 is ignored.
    void RemoveItem(uint32_t itemId);
    const std::vector<uint32_t>& GetItems() const { return items_; }
    bool HasItem(uint32_t itemId) const;
    /// Record names compared as paths; ids that no longer name an item are skipped.
    bool HasItemWithRecord(const std::string& recordName) const;
    void SetOwnerId(uint32_t ownerId) { ownerId_ = ownerId; }
    uint32_t GetOwnerId() const { return ownerId_; }
    /// 1 male, 2 female, 3 native, 4 satyr, 5 jackal man, 6 tiger man, 0 other.
    void SetOwnerBodyType(int32_t bodyType) { ownerBodyType_ = bodyType; }
    int32_t GetOwnerBodyType() const { return ownerBodyType_; }
    /// Hands every listed object to deferred destruction and empties the list.
    void DestroyAllItems();

    /// The inventory's own handling of "GameEvent_ItemAdd": nothing.
    void OnItemAdd(const GameEvent_ItemAdd& event) {}

private:
    std::vector<uint32_t> items_;
    uint32_t ownerId_ = 0;
    int32_t ownerBodyType_ = 0;
    ItemAddHandler<Inventory> itemAddHandler_;
};

} // namespace GAME
