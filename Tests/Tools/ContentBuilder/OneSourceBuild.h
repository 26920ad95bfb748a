// Builds a content tree of a single source file with every standard kind, and reads back what was
// packed the way the game finds it, for the tests of one converter each.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace GAME::Testing {

/// Writes `text` at `path` below a fresh content root and builds it into the data folder; answers
/// the problems found, one "file:line: reason" a line, empty when the build succeeded.
std::string BuildOneSource(const std::string& path, std::string_view text, const std::filesystem::path& data);

/// A content tree of the given files (path, text) built the same way. With `shippedShaders` the
/// game's Shaders folder is copied in first, so that sets can name its programs and the device's
/// own programs are there; a file given at one of its paths replaces it.
std::string BuildSources(const std::vector<std::pair<std::string, std::string>>& files,
                         const std::filesystem::path& data, bool shippedShaders = false);

/// The file at `path` as the archives of one mount of the data folder ("Resource", "Audio") serve
/// it; nothing when no archive holds it.
std::optional<std::string> ReadPacked(const std::filesystem::path& data, std::string_view mount, std::string_view path);

} // namespace GAME::Testing
