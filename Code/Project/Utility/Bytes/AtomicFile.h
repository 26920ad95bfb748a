// Replacing a file so that a crash, a kill or a full disk at any moment leaves either the old
// bytes or the new ones, never a mixture or an empty file: the bytes go to a temporary file beside
// it, which is renamed over the old one. Unless asked not to, the temporary file is flushed to the
// disk before the rename and the folder after it, so that the new bytes also outlast a loss of
// power. Any thread; writers of one path must not overlap (the temporary name is shared).
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace GAME {

/// Whether a replacement waits for the disk. A small file rewritten often on the main thread can
/// do without: a crash of the program still leaves the old file or the new one whole.
enum class DiskFlush { kFlush, kNoFlush };

/// Writes the bytes to the path as above; its folder must exist. False when the new bytes could
/// not be written in full; the old file is then as it was.
bool ReplaceFileAtomically(const std::string& path, std::span<const uint8_t> bytes,
                           DiskFlush flush = DiskFlush::kFlush);

/// Flushes a folder's entries (new names, renames) to the disk; false when it could not.
bool SyncFolder(const std::string& folder);

/// Removes the temporary files that replacements killed part way left in the folder and below
/// it (regular files whose names end in ".tmp"); answers how many went. Only while nothing
/// replaces a file there: the program calls it once at start.
int RemoveLeftTemporaryFiles(const std::string& folder);

} // namespace GAME
