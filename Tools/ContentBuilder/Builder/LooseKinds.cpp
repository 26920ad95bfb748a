#include "LooseKinds.h"

#include "Engine/Options/GameOptions.h"
#include "Engine/Options/SettingsTable.h"
#include "Utility/Strings/Paths.h"

#include <algorithm>

namespace GAME {

void LooseFolderKind::Build(ContentBuild& build) {
    for (const SourceFile* source : build.SourcesBelow(folder_)) {
        if (std::optional<std::string> bytes = source->Read()) {
            std::string path = source->path;
            if (names_ == Names::LowerCase) {
                path = folder_ + NormalizeLookupPath(path.substr(folder_.size()), '/');
            }
            build.AddLooseFile(path, std::move(*bytes));
        } else {
            build.AddProblem(source->path, 0, "cannot be read");
        }
    }
}

namespace {

/// Refuses each line of the defaults whose key is no setting of the options store: the game
/// would pass over it, so the default it was meant to give would not be given. Each line is read
/// as the store reads its files.
void CheckDefaultKeys(const SourceFile& source, ContentBuild& build) {
    const std::optional<std::string> text = source.Read();
    if (!text) {
        return; // refused as unreadable where it is copied
    }
    int line = 0;
    for (size_t at = 0; at <= text->size();) {
        size_t end = text->find('\n', at);
        if (end == std::string::npos) {
            end = text->size();
        }
        ++line;
        SettingsTable table;
        table.Parse(std::string_view(*text).substr(at, end - at));
        at = end + 1;
        for (const auto& [key, value] : table) {
            const auto keys = GameOptions::Keys();
            if (std::none_of(keys.begin(), keys.end(), [&](const OptionKey& known) { return known.key == key; })) {
                build.AddProblem(source.path, line, "\"" + key + "\" is no setting the game knows");
            }
        }
    }
}

} // namespace

void SettingsKind::Build(ContentBuild& build) {
    for (const SourceFile* source : build.SourcesBelow(kFolder)) {
        const std::string name = source->path.substr(source->path.find_last_of('/') + 1);
        // Any spelling: the folder is shipped in lower case, so "Options.txt" would land there too.
        if (IsSamePath(name, "options.txt")) {
            build.AddProblem(source->path, 0, "the game ships defaults.txt only: options.txt would hide the player's");
            return;
        }
        if (IsSamePath(name, "defaults.txt")) {
            CheckDefaultKeys(*source, build);
        }
    }
    LooseFolderKind::Build(build);
}

} // namespace GAME
