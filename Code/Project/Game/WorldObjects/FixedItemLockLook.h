// The open and the closed look of a fixed item whose appearance follows its lock: an animation,
// a sound pack and an effect pack for each side. Portals, quest objects and the end-game portal
// share it. Held by the item, which owns the two sound packs through it; loaded on the
// level-loading thread with the item's record, main thread only afterwards.
#pragma once

#include "Engine/Animation/Animation.h"

#include <cstdint>
#include <string>

namespace GAME {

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

    const FixedItemLockSide& For(bool locked) const { return locked ? closed_ : open_; }
    FixedItemLockSide& For(bool locked) { return locked ? closed_ : open_; }

private:
    FixedItemLockSide closed_;
    FixedItemLockSide open_;
};

} // namespace GAME
