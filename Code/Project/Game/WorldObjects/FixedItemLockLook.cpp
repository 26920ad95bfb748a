/*
 * Reads the same four settings for each side of a lock through one helper and two key tables,
 * preloads both sides together, and then shows whichever side the lock flag picks. Load has to
 * come first, since the sound packs it creates are the ones later preloaded, played and, in the
 * destructor, destroyed.
 */
#include "Game/WorldObjects/FixedItemLockLook.h"

#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Sound/SoundPak.h"
#include "Game/WorldObjects/FixedItem.h"

namespace GAME {

namespace {

/// The record keys of one side of the look.
struct SideKeys {
    const char* animation;
    const char* speed;
    const char* sound;
    const char* fxPak;
};
constexpr SideKeys kOpenKeys{"openAnimation", "openAnimationSpeed", "openSound", "openFxPakName"};
constexpr SideKeys kClosedKeys{"closedAnimation", "closedAnimationSpeed", "closedSound", "closedFxPakName"};

void LoadSide(FixedItemLockSide& side, const LoadTable& record, const SideKeys& keys, float defaultSpeed) {
    // Without an animation name the side's animation stays unloaded and its speed is not read,
    // while the sound and effect names are still taken.
    if (const std::string name = record.GetString(keys.animation, ""); !name.empty()) {
        side.animation.Load(name, "", record.GetFloat(keys.speed, defaultSpeed), 1.0f);
    }
    side.soundId = FixedItem::CreateSoundPak(record.GetString(keys.sound, ""));
    side.fxPakName = record.GetString(keys.fxPak, "");
}

} // namespace

FixedItemLockLook::~FixedItemLockLook() {
    ObjectManager& objects = ObjectManager::Instance();
    for (const FixedItemLockSide* side : {&open_, &closed_}) {
        // The look keeps ids, not pointers, so a pack that can no longer be found is skipped.
        if (Object* sound = objects.GetObject(side->soundId)) {
            objects.DestroyObject(sound, __FILE__, __LINE__);
        }
    }
}

void FixedItemLockLook::Load(const LoadTable& record, float defaultSpeed) {
    LoadSide(open_, record, kOpenKeys, defaultSpeed);
    LoadSide(closed_, record, kClosedKeys, defaultSpeed);
}

void FixedItemLockLook::RequestLoad() {
    ObjectManager& objects = ObjectManager::Instance();
    for (FixedItemLockSide* side : {&open_, &closed_}) {
        side->animation.RequestLoad(0);
        if (auto* sound = objects.GetObject<SoundPak>(side->soundId)) {
            sound->RequestLoad(0);
        }
    }
}

void FixedItemLockLook::Show(FixedItem& item, bool locked, bool animationOnly) {
    FixedItemLockSide& side = For(locked);
    side.animation.Play(item, Md5Digest{}, false, 0, 1.0f);
    // Lets an item restore its look on its first update without replaying the sound and effects of
    // a lock change.
    if (animationOnly) {
        return;
    }
    item.PlaySoundOnce(side.soundId);
    item.PlaceFxPak(side.fxPakName);
}

void FixedItemLockLook::ShowLastFrame(FixedItem& item, bool locked) {
    For(locked).animation.ShowLastFrame(item);
}

} // namespace GAME
