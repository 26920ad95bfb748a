#include "LooseKinds.h"

#include "Utility/Strings/Paths.h"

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

void SettingsKind::Build(ContentBuild& build) {
    for (const SourceFile* source : build.SourcesBelow(kFolder)) {
        const std::string name = source->path.substr(source->path.find_last_of('/') + 1);
        // Any spelling: the folder is shipped in lower case, so "Options.txt" would land there too.
        if (IsSamePath(name, "options.txt")) {
            build.AddProblem(source->path, 0, "the game ships defaults.txt only: options.txt would hide the player's");
            return;
        }
    }
    LooseFolderKind::Build(build);
}

} // namespace GAME
