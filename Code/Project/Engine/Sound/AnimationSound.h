// Ties animation events to sound packs. Characters, decorations, fixed items and effect meshes
// each own one: they register their record's sound keys under the key's own name as the event
// name (a record key "voxSound" with chance "voxSoundChance" under the event "voxSound"), and pass
// every animation event of theirs to PlayForEvent, so an animation sounds by naming one of those
// keys in a callback point. Entries are keyed by the first 32-bit word of the event's name key
// alone: two keys that share it are one entry, and the first registration stays.
// Owns its packs through the object manager; main thread only.
#pragma once

#include "Utility/Hash/MD5.h"

#include <cstdint>
#include <map>
#include <string_view>

namespace GAME {

class Entity;
class SoundPak;
class WorldVec3;

class AnimationSound {
public:
    AnimationSound() = default;
    /// Every pack is destroyed through the object manager.
    virtual ~AnimationSound();
    AnimationSound(const AnimationSound&) = delete;
    AnimationSound& operator=(const AnimationSound&) = delete;

    /// Registers the pack record under the event; nothing for an empty name, a chance of 0 or
    /// less, a record that is not a sound pack or an event already registered.
    void AddSound(const Md5Digest& eventKey, std::string_view recordName, float chance);
    /// Plays the event's pack with its chance (percent) at the position, or at the entity's
    /// coordinates when none is given; false when nothing is registered or the chance failed.
    bool PlayForEvent(Entity& entity, const Md5Digest& eventKey, const WorldVec3* position);
    /// Asks for every pack's sounds to be loaded.
    void RequestLoad() const;
    size_t GetCount() const { return sounds_.size(); }
    /// The pack registered for the event, or null.
    SoundPak* Find(const Md5Digest& eventKey) const;

private:
    struct Entry {
        SoundPak* pack = nullptr;
        float chance = 0.0f;
    };
    std::map<uint32_t, Entry> sounds_;
};

} // namespace GAME
