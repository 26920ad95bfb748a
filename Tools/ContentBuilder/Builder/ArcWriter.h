// Packs files into the bytes of an ARC archive: the 2,048-byte header, each file's data, then the
// part table, the name table and the file records. Files are written in the order of the map
// (sorted by name), larger files cut into zlib parts of 262,144 bytes when that saves room, and
// every file time is 0, so the same files always give the same archive.
#pragma once

#include <map>
#include <string>

namespace GAME {

/// `files` maps a name inside the archive (lower case, "/" between folders, no leading "/") to
/// the file's bytes.
std::string WriteArcArchive(const std::map<std::string, std::string>& files);

} // namespace GAME
