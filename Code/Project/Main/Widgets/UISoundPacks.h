// Sound packs that widgets make from their records and keep by object id, so that a pack the
// object manager has already destroyed is never touched. Main thread only.
#pragma once

#include <cstdint>
#include <string>

namespace GAME {

class SoundPak;

/// The pack of that id, or null for 0 or a pack that is gone.
SoundPak* FindSoundPak(uint32_t id);
/// Makes the pack the record names and returns its id; 0 for an empty name or a record that is
/// not a sound pack.
uint32_t CreateSoundPak(const std::string& recordName);
/// Destroys the pack of that id when it still exists, and clears the id.
void DestroySoundPak(uint32_t& id);
/// Destroys the pack of that id and makes the one the record names in its place.
void ReplaceSoundPak(uint32_t& id, const std::string& recordName);

} // namespace GAME
