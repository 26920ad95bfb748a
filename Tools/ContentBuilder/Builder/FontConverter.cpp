/*
 * Lets a short TOML source stand for a font: the converter takes a file name from it, looks that
 * file up in the system's font folders and returns its bytes unchanged for packing. The output
 * therefore depends on the fonts installed on the building machine as well as on the sources.
 */
#include "FontConverter.h"

#include "TomlDocument.h"

#include <toml++/toml.h>

#include <fstream>
#include <sstream>

namespace GAME {

namespace {

std::optional<std::filesystem::path> FindFontFile(const std::string& name) {
    std::error_code error;
    // The first folder with a match wins. A folder that cannot be opened sets the error code and
    // is passed over; opening the next one resets it.
    for (const std::filesystem::path& folder : FontFolders()) {
        std::vector<std::filesystem::path> found;
        for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
             !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
            if (it->is_regular_file() && it->path().filename() == name) {
                found.push_back(it->path());
            }
        }
        if (!found.empty()) {
            std::sort(found.begin(), found.end()); // the same file on every run
            return found.front();
        }
    }
    return std::nullopt;
}

// TrueType, OpenType (CFF) and TrueType collections.
bool LooksLikeFont(const std::string& bytes) {
    if (bytes.size() < 12) {
        return false;
    }
    // The size test above must come first, as this view reads four bytes unconditionally.
    const std::string_view tag(bytes.data(), 4);
    // The explicit length is needed because the tag starts with a zero byte, where a view made
    // from a plain literal would end.
    return tag == std::string_view("\x00\x01\x00\x00", 4) || tag == "OTTO" || tag == "true" || tag == "ttcf";
}

} // namespace

std::vector<std::filesystem::path> FontFolders() {
    return {"/usr/share/fonts", "/usr/local/share/fonts"};
}

FileConverter MakeFontConverter() {
    FileConverter converter;
    converter.mount = "Resource";
    converter.extension = ".font.toml";
    converter.outputExtension = ".fnt";
    converter.convert = [](const SourceFile& source, const std::string& bytes,
                           ContentBuild& build) -> std::optional<std::string> {
        std::optional<toml::table> parsed = ParseTomlDocument(bytes, source, build);
        if (!parsed) {
            return std::nullopt;
        }
        toml::table& document = *parsed;
        const toml::node* file = document.get("file");
        const std::string name = file != nullptr ? file->value_or(std::string()) : std::string();
        const int line = file != nullptr ? static_cast<int>(file->source().begin.line) : 0;
        if (name.empty() || name.find('/') != std::string::npos) {
            build.AddProblem(source.path, line, "\"file\" names a font file (a name, no folder)");
            return std::nullopt;
        }
        const std::optional<std::filesystem::path> path = FindFontFile(name);
        if (!path) {
            build.AddProblem(source.path, line, "the font file " + name + " is not installed (Tools/packages.txt)");
            return std::nullopt;
        }
        std::ifstream in(*path, std::ios::binary);
        std::ostringstream font;
        font << in.rdbuf();
        // A file that could not be opened leaves the buffer empty, so it is refused here too.
        if (!LooksLikeFont(font.str())) {
            build.AddProblem(source.path, line, path->string() + " is no TrueType or OpenType font");
            return std::nullopt;
        }
        return font.str();
    };
    return converter;
}

} // namespace GAME
