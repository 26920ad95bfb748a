// Replacing a file so that a crash, a kill or a full disk at any moment leaves either the old
// bytes or the new ones, never a mixture or an empty file: the bytes go to a temporary file beside
// it, which is flushed to the disk and renamed over the old one, and the folder is flushed so
// that the rename itself lasts. Any thread; writers of one path must not overlap (the temporary
// name is shared).
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace GAME {

/// Writes the bytes to the path as above; its folder must exist. False when the new bytes could
/// not be written in full; the old file is then as it was.
bool ReplaceFileAtomically(const std::string& path, std::span<const uint8_t> bytes);

/// Flushes a folder's entries (new names, renames) to the disk; false when it could not.
bool SyncFolder(const std::string& folder);

} // namespace GAME
