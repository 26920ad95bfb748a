/*
 * Parses TOML and reports a syntax error the same way in both builds of toml++: with exceptions
 * the parser throws, without them it returns a result that has to be tested before its table may
 * be taken.
 */
#include "TomlDocument.h"

#include "ContentBuilder.h"

namespace GAME {

std::optional<toml::table> ParseTomlDocument(const std::string& text, const SourceFile& source, ContentBuild& build) {
#if TOML_EXCEPTIONS
    try {
        return toml::parse(text, source.path);
    } catch (const toml::parse_error& error) {
        build.AddProblem(source.path, static_cast<int>(error.source().begin.line), std::string(error.description()));
        return std::nullopt;
    }
#else
    toml::parse_result result = toml::parse(text, source.path);
    if (!result) {
        build.AddProblem(source.path, static_cast<int>(result.error().source().begin.line),
                         std::string(result.error().description()));
        return std::nullopt;
    }
    return std::move(result).table();
#endif
}

} // namespace GAME
