// The open and the closed look of a fixed item whose appearance follows its lock: an animation,
// a sound pack and an effect pack for each side. Portals, quest objects and the end-game portal
// share it. Held by the item, which owns the two sound packs through it; loaded on the
// level-loading thread with the item's record, main thread only afterwards.
#pragma once

#include "Engine/Animation/Animation.h"

#include <cstdint>
#include <string>

namespace GAME {

class FixedItem;
class LoadTable;

struct FixedItemLockSide {
    Animation animation;
    uint32_t soundId = 0;
    std::string fxPakName;
};

class FixedItemLockLook {
public:
    FixedItemLockLook() = default;
    /// Destroys the two sound packs.
    ~FixedItemLockLook();
    FixedItemLockLook(const FixedItemLockLook&) = delete;
    FixedItemLockLook& operator=(const FixedItemLockLook&) = delete;

    /// "openAnimation", "openAnimationSpeed", "openSound", "openFxPakName" and their "closed"
    /// forms; the speeds default to the kind's own value.
    void Load(const LoadTable& record, float defaultSpeed);
    void RequestLoad();

    /// The side of the lock state on the item: its animation played once at speed factor 1 and,
    /// unless only the animation is asked for, its sound played once and its effect pack placed at
    /// the item.
    void Show(FixedItem& item, bool locked, bool animationOnly);
    /// The animation of the lock state at its last frame, as a level save left the item.
    void ShowLastFrame(FixedItem& item, bool locked);

private:
    FixedItemLockSide& For(bool locked) { return locked ? closed_ : open_; }

    FixedItemLockSide closed_;
    FixedItemLockSide open_;
};

} // namespace GAME
