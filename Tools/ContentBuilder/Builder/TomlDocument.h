// Reading a TOML source of the content builder into a table, whichever way toml++ reports a
// syntax error. One builder thread, like the rest of the builder.
#pragma once

#include <toml++/toml.h>

#include <optional>
#include <string>

namespace GAME {

class ContentBuild;
struct SourceFile;

/// The parsed document, or nothing after the syntax error has been added to the build's problems
/// with the line it stands on.
[[nodiscard]] std::optional<toml::table> ParseTomlDocument(const std::string& text, const SourceFile& source,
                                                           ContentBuild& build);

} // namespace GAME
