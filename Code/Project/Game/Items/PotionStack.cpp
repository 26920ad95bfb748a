/*
 * Keeps the ids of potions piled on a head potion, last in, first out. Push and pop both write the
 * new number to the head object, which excludes the head itself; a head that no longer exists is
 * skipped.
 */
#include "Game/Items/PotionStack.h"

#include "Engine/Objects/ObjectManager.h"
#include "Game/Items/OneShot.h"

namespace GAME {

namespace {

OneShot_Potion* FindPotion(uint32_t id) {
    return id != 0 ? ObjectManager::Instance().GetObject<OneShot_Potion>(id) : nullptr;
}

} // namespace

void PotionStack::UpdateHeadCount() const {
    if (OneShot_Potion* head = FindPotion(headId_)) {
        head->SetStackedCount(static_cast<int32_t>(stacked_.size()));
    }
}

void PotionStack::PushPotion(uint32_t itemId) {
    stacked_.push_back(itemId);
    UpdateHeadCount();
}

uint32_t PotionStack::PopPotion() {
    if (stacked_.empty()) {
        return 0;
    }
    const uint32_t id = stacked_.back();
    stacked_.pop_back();
    UpdateHeadCount();
    return id;
}

bool PotionStack::IsFull() const {
    const OneShot_Potion* head = FindPotion(headId_);
    // Counting a missing head as full keeps new potions off its stack.
    return head == nullptr || head->IsStackFull();
}

void PotionStack::CollectIds(uint32_t& head, std::vector<uint32_t>& out) const {
    head = headId_;
    out.insert(out.end(), stacked_.begin(), stacked_.end());
}

} // namespace GAME
