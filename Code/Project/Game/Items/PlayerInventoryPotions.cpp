// The potion groups of the player's inventory: stacks on sack cells, the shared cooldown of a
// kind and the choice of the potion to drink.
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Game/AI/ControllerPlayer.h"
#include "Game/Characters/Character.h"
#include "Game/Items/OneShot.h"
#include "Game/Items/PlayerInventoryCtrl.h"
#include "Utility/Strings/Paths.h"

#include <algorithm>

namespace GAME {

namespace {

OneShot_Potion* FindPotion(uint32_t id) {
    return id != 0 ? ObjectManager::Instance().GetObject<OneShot_Potion>(id) : nullptr;
}

} // namespace

// Groups are keyed by normalized record path. UsePotionGroup normalizes the name it gets, while
// the methods that fill or empty a group look theirs up unchanged, so their callers must pass this
// key.
std::string PlayerInventoryCtrl::PotionKey(const Item& potion) {
    return GetNormalizedPath(potion.GetObjectNameString());
}

// An existing group is left untouched, so its pictures, name and bonus stay those of the potion
// that founded it. With withoutStack the group starts with nothing to count or drink.
void PlayerInventoryCtrl::CreatePotionGroup(const std::string& name, OneShot_Potion& potion, bool withoutStack) {
    if (potionGroups_.contains(name)) {
        return;
    }
    PotionGroup group;
    group.upButtonBitmap = potion.GetUpButtonBitmap();
    group.downButtonBitmap = potion.GetDownButtonBitmap();
    group.displayName = potion.GetDisplayName(false);
    group.bonus.CopyValues(potion.GetBonus());
    group.bonus.effectName = potion.GetBonus().effectName;
    group.health = potion.IsA<OneShot_PotionHealth>();
    if (!withoutStack) {
        group.stacks.emplace_back(potion.GetObjectId());
    }
    potionGroups_.emplace(name, std::move(group));
}

// True only when this potion founded the group. Either way it becomes the head of a new stack;
// piling is left to StackPotion and PushOntoStack.
bool PlayerInventoryCtrl::AddPotion(const std::string& name, OneShot_Potion& potion) {
    const auto it = potionGroups_.find(name);
    if (it == potionGroups_.end()) {
        CreatePotionGroup(name, potion, false);
        return true;
    }
    it->second.stacks.emplace_back(potion.GetObjectId());
    return false;
}

// Fills the first stack with room. A stack whose head object is gone reports itself full and is
// passed over. On false no stack has changed.
bool PlayerInventoryCtrl::StackPotion(OneShot_Potion& potion) {
    const auto it = potionGroups_.find(PotionKey(potion));
    if (it == potionGroups_.end()) {
        return false;
    }
    for (PotionStack& stack : it->second.stacks) {
        if (!stack.IsFull()) {
            stack.PushPotion(potion.GetObjectId());
            return true;
        }
    }
    return false;
}

// Unlike StackPotion, this picks the stack by its head and does not check the limit.
void PlayerInventoryCtrl::PushOntoStack(const std::string& name, uint32_t headId, uint32_t itemId) {
    const auto it = potionGroups_.find(name);
    if (it == potionGroups_.end()) {
        return;
    }
    for (PotionStack& stack : it->second.stacks) {
        if (stack.GetHeadId() == headId) {
            stack.PushPotion(itemId);
            return;
        }
    }
}

void PlayerInventoryCtrl::CollectStackIds(const std::string& name, uint32_t headId, std::vector<uint32_t>& out) const {
    const auto it = potionGroups_.find(name);
    if (it == potionGroups_.end()) {
        return;
    }
    for (const PotionStack& stack : it->second.stacks) {
        if (stack.GetHeadId() == headId) {
            out.insert(out.end(), stack.GetStacked().begin(), stack.GetStacked().end());
            return;
        }
    }
}

// Acts only when the potion is a head; one piled on another matches no stack. The group stays in
// the map even without stacks, so a running cooldown goes on.
void PlayerInventoryCtrl::RemoveStackFromGroup(const std::string& name, const OneShot_Potion& potion,
                                               std::vector<uint32_t>& out) {
    const auto it = potionGroups_.find(name);
    if (it == potionGroups_.end()) {
        return;
    }
    std::vector<PotionStack>& stacks = it->second.stacks;
    const auto stack = std::find_if(stacks.begin(), stacks.end(),
                                    [&potion](const PotionStack& s) { return s.GetHeadId() == potion.GetObjectId(); });
    if (stack != stacks.end()) {
        out.insert(out.end(), stack->GetStacked().begin(), stack->GetStacked().end());
        stacks.erase(stack);
    }
}

uint32_t PlayerInventoryCtrl::CountPotions(int32_t kind) const {
    uint32_t count = 0;
    for (const auto& [name, group] : potionGroups_) {
        if (!group.IsOfKind(kind)) {
            continue;
        }
        for (const PotionStack& stack : group.stacks) {
            // GetCount includes the head: a head with three potions piled on it adds 4.
            count += static_cast<uint32_t>(stack.GetCount());
        }
    }
    return count;
}

// Each group stores its own cooldown, but one group with a nonzero value answers for its whole
// kind. That is how drinking from one group blocks the others.
const PotionGroup* PlayerInventoryCtrl::CooldownGroup(int32_t kind, bool remaining) const {
    for (const auto& [name, group] : potionGroups_) {
        if (group.IsOfKind(kind) && (remaining ? group.remainingCooldownMs : group.fullCooldownMs) != 0) {
            return &group;
        }
    }
    return nullptr;
}

int32_t PlayerInventoryCtrl::GetPotionCooldownTotal(int32_t kind) const {
    const PotionGroup* group = CooldownGroup(kind, false);
    return group != nullptr ? group->fullCooldownMs : 0;
}

int32_t PlayerInventoryCtrl::GetPotionCooldownRemaining(int32_t kind) const {
    const PotionGroup* group = CooldownGroup(kind, true);
    return group != nullptr ? group->remainingCooldownMs : 0;
}

void PlayerInventoryCtrl::UpdateCooldowns(int32_t elapsedMs) {
    for (auto& [name, group] : potionGroups_) {
        if (group.remainingCooldownMs <= 0) {
            continue;
        }
        group.remainingCooldownMs -= elapsedMs;
        if (group.remainingCooldownMs <= 0) {
            // Both values are cleared together, so the total reads 0 as well once the cooldown
            // ends. With 300 ms left and 500 ms elapsed the rest would be -200, which
            // CooldownGroup would take for a running cooldown.
            group.remainingCooldownMs = 0;
            group.fullCooldownMs = 0;
        }
    }
}

OneShot_Potion* PlayerInventoryCtrl::TakePotionFromGroup(PotionGroup& group, bool& wasHead) {
    wasHead = false;
    if (group.stacks.empty()) {
        return nullptr;
    }
    // The last stack is the fallback when no stack has room; otherwise the first with room is
    // chosen, so a started stack is used up before a full one.
    PotionStack* chosen = &group.stacks.back();
    for (PotionStack& stack : group.stacks) {
        if (!stack.IsFull()) {
            chosen = &stack;
            break;
        }
    }
    uint32_t id = chosen->PopPotion();
    // With nothing piled on it, the head itself is drunk. It is still in the group here; wasHead
    // tells the caller to remove it.
    if (id == 0) {
        id = chosen->GetHeadId();
        wasHead = true;
    }
    return FindPotion(id);
}

bool PlayerInventoryCtrl::UsePotionGroup(const std::string& name) {
    const auto it = potionGroups_.find(GetNormalizedPath(name));
    if (it == potionGroups_.end()) {
        return false;
    }
    PotionGroup& group = it->second;
    const int32_t kind = static_cast<int32_t>(group.health ? PotionKind::Health : PotionKind::Mana);
    if (GetPotionCooldownRemaining(kind) > 0) {
        return false;
    }
    bool wasHead = false;
    OneShot_Potion* potion = TakePotionFromGroup(group, wasHead);
    if (potion == nullptr) {
        return false;
    }
    const uint32_t id = potion->GetObjectId();
    // A piled potion already left its stack in PopPotion, but a head must still be removed.
    // Nothing was piled on it, so the list is not read afterwards.
    if (wasHead) {
        std::vector<uint32_t> stacked;
        RemoveItem(id, stacked);
    }
    group.remainingCooldownMs = potion->GetUseDelay();
    group.fullCooldownMs = potion->GetUseDelay();
    if (controller_ != nullptr) {
        controller_->UseItem(id, true);
    }
    return true;
}

bool PlayerInventoryCtrl::ChoosePotion(int32_t kind, float low, float high) {
    Character* owner = ownerId_ != 0 ? ObjectManager::Instance().GetObject<Character>(ownerId_) : nullptr;
    if (owner == nullptr) {
        return false;
    }
    const bool health = kind == static_cast<int32_t>(PotionKind::Health);
    const auto current = static_cast<int32_t>(health ? owner->GetLife() : owner->GetMana());
    const auto maximum = static_cast<int32_t>(health ? owner->GetMaxLife() : owner->GetMaxMana());
    const int32_t missing = maximum - current;
    // These are the amounts that reach the low and high shares of the maximum. With maximum 1000,
    // current 400, low 0.75 and high 1.25, missing is 600, lower 350 and upper 850.
    const auto lower = static_cast<int32_t>(static_cast<float>(maximum) * low - static_cast<float>(current));
    const auto upper = static_cast<int32_t>(static_cast<float>(maximum) * high - static_cast<float>(current));
    // One candidate per restore amount: the first group in key order.
    std::map<int32_t, std::string> candidates;
    for (const auto& [name, group] : potionGroups_) {
        if (!group.IsOfKind(kind)) {
            continue;
        }
        // A group outlives its last stack, and such an empty group must not become a candidate.
        const bool any = std::any_of(group.stacks.begin(), group.stacks.end(),
                                     [](const PotionStack& stack) { return stack.GetCount() > 0; });
        if (!any) {
            continue;
        }
        const auto amount = static_cast<int32_t>(health ? group.bonus.lifePoints : group.bonus.manaPoints);
        candidates.emplace(amount, name);
    }
    const std::string* chosen = nullptr;
    // The map runs by ascending amount, so each pass takes the smallest that fits. With missing
    // 600, lower 350, upper 850 and amounts 200, 500, 700 and 1000, this pass takes 700. Without
    // 700 the second takes 500, without 500 the third takes 1000, and 200 is left to the last.
    for (const auto& [amount, name] : candidates) {
        if (missing <= amount && amount <= upper) {
            chosen = &name;
            break;
        }
    }
    for (const auto& [amount, name] : candidates) {
        if (chosen == nullptr && lower <= amount && amount < missing) {
            chosen = &name;
        }
    }
    for (const auto& [amount, name] : candidates) {
        if (chosen == nullptr && amount > upper) {
            chosen = &name;
        }
    }
    for (const auto& [amount, name] : candidates) {
        if (chosen == nullptr && amount < missing) {
            chosen = &name;
        }
    }
    // UsePotionGroup can still refuse, as during a cooldown; no other candidate is tried then.
    return chosen != nullptr && UsePotionGroup(*chosen);
}

} // namespace GAME
