/*
 * Turns a content folder into output files held in memory, then brings an output folder into line
 * with them. ContentBuild lists the sources once and collects loose files, archive entries and
 * problems. ContentBuilder fills it, first from the mounts through the converters, then through
 * the kinds in the order they were added. A single problem yields no outputs at all, and Run then
 * leaves the output folder as it was.
 */
#include "ContentBuilder.h"

#include "ArcWriter.h"

#include "Utility/Format.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

namespace GAME {

namespace {

std::string Lower(std::string text) {
    // Changes A to Z only, whatever the locale, so the bytes of UTF-8 names pass through
    // unchanged.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return text;
}

} // namespace

std::string SourceFile::Extension() const {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    // A dot in a folder's name is no extension: "a.b/c" has none, while "a/C.TGA" gives ".tga".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return {};
    }
    return Lower(path.substr(dot));
}

std::optional<std::string> SourceFile::Read() const {
    std::ifstream in(fullPath, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream bytes;
    // An empty file sets the stream's fail state, which is not consulted: the result is an empty
    // string, and nullopt is left for files that do not open.
    bytes << in.rdbuf();
    return bytes.str();
}

std::string BuildProblem::ToString() const {
    return line > 0 ? Format("%s:%d: %s", file, line, message) : Format("%s: %s", file, message);
}

ContentBuild::ContentBuild(std::filesystem::path contentRoot) : contentRoot_(std::move(contentRoot)) {
    std::error_code error;
    // A root that cannot be opened gives no sources, which BuildOutputs reports as a problem.
    for (auto it = std::filesystem::recursive_directory_iterator(contentRoot_, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (!it->is_regular_file()) {
            continue;
        }
        // Uses "/" on every platform, on which the prefix tests and path splitting below rely.
        const std::string relative = std::filesystem::relative(it->path(), contentRoot_).generic_string();
        // Editor leftovers and hidden files are not content.
        const std::string name = it->path().filename().string();
        if (name.empty() || name.front() == '.' || name.back() == '~') {
            continue;
        }
        sources_.push_back({relative, it->path()});
    }
    // Directories are listed in no fixed order; sorting gives the same order of work and of
    // problems on every machine. SourcesBelow hands out pointers into this list, so it must not
    // change after this.
    std::sort(sources_.begin(), sources_.end(),
              [](const SourceFile& a, const SourceFile& b) { return a.path < b.path; });
}

std::vector<const SourceFile*> ContentBuild::SourcesBelow(std::string_view folder) const {
    // The slash keeps a folder such as "ResourceOld" from counting as part of "Resource".
    const std::string prefix = std::string(folder) + "/";
    std::vector<const SourceFile*> found;
    for (const SourceFile& source : sources_) {
        if (source.path.starts_with(prefix)) {
            found.push_back(&source);
        }
    }
    return found;
}

void ContentBuild::AddLooseFile(const std::string& path, std::string bytes) {
    // A second file with the same path replaces the first.
    looseFiles_[path] = std::move(bytes);
}

const std::string* ContentBuild::FindLooseFile(const std::string& path) const {
    const auto found = looseFiles_.find(path);
    return found != looseFiles_.end() ? &found->second : nullptr;
}

void ContentBuild::AddArchivedFile(const std::string& mount, const std::string& archive, const std::string& entry,
                                   std::string bytes) {
    // The mount keeps its case, the rest becomes lower case: "Resource", "Creatures" and
    // "Walker/Walk.anm" give the entry "walker/walk.anm" in "Resource/creatures.arc". An entry
    // added twice keeps the later bytes.
    archives_[mount + "/" + Lower(archive) + ".arc"][Lower(entry)] = std::move(bytes);
}

bool ContentBuild::HasArchivedFile(std::string_view mount, std::string_view path) const {
    // Takes a name as records may write it, in any case and with either slash, and brings it to
    // the form AddArchivedFile stores. "Creatures\Walker\Walk.anm" is sought as "walker/walk.anm"
    // in the archive "creatures".
    std::string name = Lower(std::string(path));
    std::replace(name.begin(), name.end(), '\\', '/');
    const size_t slash = name.find('/');
    // Without a folder the name points to no archive.
    if (slash == std::string::npos) {
        return false;
    }
    const auto archive = archives_.find(std::string(mount) + "/" + name.substr(0, slash) + ".arc");
    return archive != archives_.end() && archive->second.contains(name.substr(slash + 1));
}

bool ContentBuild::IsInBrokenRecordFile(std::string_view storedName) const {
    return std::any_of(brokenRecordFolders_.begin(), brokenRecordFolders_.end(),
                       [storedName](const std::string& folder) { return storedName.starts_with(folder); });
}

void ContentBuild::AddProblem(std::string file, int line, std::string message) {
    problems_.push_back({std::move(file), line, std::move(message)});
}

std::map<std::string, std::string> ContentBuild::CollectOutputs() const {
    std::map<std::string, std::string> outputs = looseFiles_;
    for (const auto& [path, files] : archives_) {
        // Archives are packed only here, after all entries are in. One with the same path as a
        // loose file takes its place.
        outputs[path] = WriteArcArchive(files);
    }
    return outputs;
}

ContentBuilder::ContentBuilder() = default;
ContentBuilder::~ContentBuilder() = default;

void ContentBuilder::AddKind(std::unique_ptr<ContentKind> kind) {
    kinds_.push_back(std::move(kind));
}

void ContentBuilder::AddConverter(FileConverter converter) {
    converters_.push_back(std::move(converter));
}

void ContentBuilder::PackMounts(ContentBuild& build) const {
    for (std::string_view mount : kArchiveMounts) {
        for (const SourceFile* source : build.SourcesBelow(mount)) {
            // Mount/Archive/rest: a file right below the mount belongs to no archive.
            const std::string inside = source->path.substr(mount.size() + 1);
            const size_t slash = inside.find('/');
            if (slash == std::string::npos) {
                build.AddProblem(source->path, 0, "a file right below a mount belongs to no archive");
                continue;
            }
            const std::optional<std::string> bytes = source->Read();
            if (!bytes) {
                build.AddProblem(source->path, 0, "cannot be read");
                continue;
            }
            std::string entry = inside.substr(slash + 1);
            // Starts as the raw bytes, so a file no converter claims is packed unchanged.
            std::optional<std::string> packed = *bytes;
            const std::string lowerPath = Lower(source->path);
            for (const FileConverter& converter : converters_) {
                // The first converter that fits wins, so the order of AddConverter matters. Its
                // extension must be lower case, as it is compared with the lowered path; an empty
                // mount fits all mounts.
                if (lowerPath.ends_with(converter.extension) && (converter.mount.empty() || converter.mount == mount)) {
                    // A converter may return nothing, which keeps the file out of the archive; it
                    // has the build at hand to report a problem or add other output.
                    packed = converter.convert(*source, *bytes, build);
                    if (!converter.outputExtension.empty()) {
                        // Swaps only the ending: from ".anim" to ".anm", "Walker/Walk.anim"
                        // becomes "Walker/Walk.anm".
                        entry = entry.substr(0, entry.size() - converter.extension.size()) + converter.outputExtension;
                    }
                    break;
                }
            }
            if (packed) {
                build.AddArchivedFile(std::string(mount), inside.substr(0, slash), entry, std::move(*packed));
            }
        }
    }
}

std::map<std::string, std::string> ContentBuilder::BuildOutputs(const std::filesystem::path& contentRoot,
                                                                std::vector<BuildProblem>& problems) {
    ContentBuild build(contentRoot);
    if (build.GetSources().empty()) {
        build.AddProblem(contentRoot.string(), 0, "holds no content");
    }
    // Mounts first: the texts' tags must be known before records are checked against them.
    PackMounts(build);
    // A kind can build on what the mounts and the kinds before it have added.
    for (const auto& kind : kinds_) {
        kind->Build(build);
    }
    problems = build.GetProblems();
    return problems.empty() ? build.CollectOutputs() : std::map<std::string, std::string>{};
}

std::vector<BuildProblem> ContentBuilder::Run(const std::filesystem::path& contentRoot,
                                              const std::filesystem::path& outputRoot) {
    std::vector<BuildProblem> problems;
    const std::map<std::string, std::string> outputs = BuildOutputs(contentRoot, problems);
    // Returns before the first change on disk, so a failed build keeps the previous output whole.
    if (!problems.empty()) {
        return problems;
    }
    std::error_code error;
    // Only files a build makes are removed, so a data folder shared with other tools keeps theirs.
    const std::filesystem::path manifest = outputRoot / ".content-files";
    if (std::ifstream old(manifest); old) {
        for (std::string line; std::getline(old, line);) {
            if (!line.empty() && !outputs.contains(line)) {
                std::filesystem::remove(outputRoot / line, error);
            }
        }
    }
    std::string listing;
    for (const auto& [path, bytes] : outputs) {
        const std::filesystem::path target = outputRoot / path;
        // The error is not looked at, because a folder that could not be made shows when the file
        // in it cannot be written.
        std::filesystem::create_directories(target.parent_path(), error);
        // An unchanged file is left alone, so its time stays and nothing downstream rebuilds.
        if (std::ifstream in(target, std::ios::binary); in) {
            std::ostringstream existing;
            existing << in.rdbuf();
            if (existing.str() == bytes) {
                listing += path + "\n";
                continue;
            }
        }
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        // Tested after closing, so a failure to open, to write or to flush the last bytes is
        // caught alike.
        if (!out) {
            problems.push_back({target.string(), 0, "cannot be written"});
        }
        // Listed even after a failed write, so a later build that no longer makes the file still
        // removes what is left of it.
        listing += path + "\n";
    }
    // Makes sure the root exists for the manifest even when no output made a folder in it.
    std::filesystem::create_directories(outputRoot, error);
    std::ofstream(manifest, std::ios::binary | std::ios::trunc) << listing;
    return problems;
}

} // namespace GAME
