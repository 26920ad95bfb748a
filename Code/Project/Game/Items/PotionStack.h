// Identical potions pile up on one sack cell as a stack, and all stacks of one potion record form
// a potion group. The groups live in the player's inventory controller and tell the hot slots and
// the automatic drinking how many potions of a kind there are, whether the kind cools down and
// which potion to drink. Value types held by the inventory controller; main thread only.
#pragma once

#include "Game/Characters/Bonus.h"

#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

/// The potion kinds of the interfaces; any other value matches no group.
enum class PotionKind : int32_t { Health = 0, Mana = 1 };

/// A head potion on its sack cell and the potions piled on it.
class PotionStack {
public:
    explicit PotionStack(uint32_t headId) : headId_(headId) {}
    virtual ~PotionStack() = default;

    /// Appends and updates the head's stacked count.
    void PushPotion(uint32_t itemId);
    /// The most recently stacked id, 0 when none; updates the head's count.
    uint32_t PopPotion();
    uint32_t GetLastStacked() const { return stacked_.empty() ? 0 : stacked_.back(); }
    uint32_t GetHeadId() const { return headId_; }
    int32_t GetCount() const { return static_cast<int32_t>(stacked_.size()) + 1; }
    /// Holds the stack limit, or its head is gone.
    bool IsFull() const;
    /// The head and, appended, the stacked ids oldest first.
    void CollectIds(uint32_t& head, std::vector<uint32_t>& out) const;
    const std::vector<uint32_t>& GetStacked() const { return stacked_; }

private:
    void UpdateHeadCount() const;

    uint32_t headId_;
    std::vector<uint32_t> stacked_;
};

/// All stacks of one potion record; kept when its last stack leaves.
struct PotionGroup {
    int32_t remainingCooldownMs = 0;
    int32_t fullCooldownMs = 0; ///< 0 while no cooldown runs
    std::string upButtonBitmap;
    std::string downButtonBitmap;
    std::wstring displayName;
    Bonus bonus;         ///< the founding potion's numbers and effect name
    bool health = false; ///< a group that is not health counts as mana
    std::vector<PotionStack> stacks;

    bool IsOfKind(int32_t kind) const {
        return (kind == static_cast<int32_t>(PotionKind::Health) && health) ||
               (kind == static_cast<int32_t>(PotionKind::Mana) && !health);
    }
};

} // namespace GAME
