// Turns the sources under Content/ into the data folder the game reads. The builder gathers the
// source tree (sorted, so every run sees the same order), hands it to each content kind in the
// order the kinds were added, and writes what they produced only when no kind found a problem.
//
// A content kind plugs in one of two ways:
//  - a pass (ContentKind) that looks at the whole tree and adds output files, for sources that
//    must be read together (records and their references, maps that name levels);
//  - a file converter (FileConverter), chosen by a source file's extension below one of the
//    archive mounts (Resource/, Audio/, Text/): it turns one source file into one packed file.
//    Files no converter claims are packed as they are.
// The mounts are packed before the passes run, so that the passes know the text tags.
// Everything the kinds produce is gathered in memory and written sorted, without time stamps,
// so the same sources give the same bytes.
//
// One builder per run, on one thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace GAME {

/// One file under the content root. `path` is relative to the root with "/" between folders and
/// keeps the case it has on disk.
struct SourceFile {
    std::string path;
    std::filesystem::path fullPath;

    [[nodiscard]] std::string Extension() const;
    [[nodiscard]] std::optional<std::string> Read() const;
};

/// A reason the build is refused, with the source file (relative to the content root) and its
/// line; line 0 when the problem is the file as a whole.
struct BuildProblem {
    std::string file;
    int line = 0;
    std::string message;

    /// "file:line: message", the form editors jump to.
    [[nodiscard]] std::string ToString() const;
};

/// What the kinds of one run share: the sources, the outputs gathered so far, the text tags the
/// texts define and the problems found.
class ContentBuild {
public:
    explicit ContentBuild(std::filesystem::path contentRoot);

    const std::filesystem::path& GetContentRoot() const { return contentRoot_; }
    /// Every source file, sorted by path.
    const std::vector<SourceFile>& GetSources() const { return sources_; }
    /// The sources whose path starts with `folder` + "/", in order.
    [[nodiscard]] std::vector<const SourceFile*> SourcesBelow(std::string_view folder) const;

    /// A file written loose into the data folder at `path` (relative, case kept). A later file of
    /// the same path replaces the earlier one.
    void AddLooseFile(const std::string& path, std::string bytes);
    /// A loose file an earlier kind added, or null (the record database for the kinds after it).
    [[nodiscard]] const std::string* FindLooseFile(const std::string& path) const;
    /// A file packed into the archive `mount`/`archive`.arc under `entry`; archive and entry are
    /// stored in lower case, as everything below a mount is.
    void AddArchivedFile(const std::string& mount, const std::string& archive, const std::string& entry,
                         std::string bytes);

    /// Whether a packed file answers the game's name `path` ("Items/Axe.msh": the archive
    /// Items of the mount, entry axe.msh), letters compared in any case.
    [[nodiscard]] bool HasArchivedFile(std::string_view mount, std::string_view path) const;

    void AddProblem(std::string file, int line, std::string message);
    const std::vector<BuildProblem>& GetProblems() const { return problems_; }

    /// A record source that could not be read or parsed, by the folder its records would have
    /// been stored under ("records\\lights\\fire\\"). What it defines is unknown, so a reference
    /// into it is not refused as well: the file's own refusal says what is wrong.
    void AddBrokenRecordFolder(std::string storedFolder) { brokenRecordFolders_.push_back(std::move(storedFolder)); }
    /// True when the stored record name lies in a record source that failed.
    [[nodiscard]] bool IsInBrokenRecordFile(std::string_view storedName) const;

    /// Text tags defined by the English texts; filled by the text kind, read by the record kind.
    void AddTextTag(std::string tag) { textTags_.insert(std::move(tag)); }
    [[nodiscard]] bool HasTextTag(const std::string& tag) const { return textTags_.contains(tag); }
    /// Where a language's texts define a tag.
    struct TagPlace {
        std::string file;
        int line = 0;
    };
    /// The tags each language's texts define, by the language's archive ("Text_DE"), with their
    /// places; filled by the text kind, so that the languages can be held to the same tags.
    void AddLanguageTag(const std::string& archive, std::string tag, TagPlace place) {
        languageTags_[archive].emplace(std::move(tag), std::move(place));
    }
    [[nodiscard]] const std::map<std::string, std::map<std::string, TagPlace>>& GetLanguageTags() const {
        return languageTags_;
    }

    /// The finished outputs: relative path in the data folder to bytes, archives already packed.
    [[nodiscard]] std::map<std::string, std::string> CollectOutputs() const;

private:
    std::filesystem::path contentRoot_;
    std::vector<SourceFile> sources_;
    std::map<std::string, std::string> looseFiles_;
    /// Archive file path ("Resource/ui.arc") to its entries, sorted by name.
    std::map<std::string, std::map<std::string, std::string>> archives_;
    std::set<std::string> textTags_;
    std::map<std::string, std::map<std::string, TagPlace>> languageTags_;
    std::vector<std::string> brokenRecordFolders_;
    std::vector<BuildProblem> problems_;
};

/// A content kind that reads the whole source tree at once.
class ContentKind {
public:
    virtual ~ContentKind() = default;
    /// A short name for the build's log ("records", "texts").
    [[nodiscard]] virtual std::string_view GetName() const = 0;
    /// Adds the kind's outputs to the build and reports what it refuses.
    virtual void Build(ContentBuild& build) = 0;
};

/// Turns one source file below an archive mount into the file that is packed. Answers nothing
/// when it refused the file (having added the problem to the build).
struct FileConverter {
    /// The mount it serves ("Text"); empty serves every mount.
    std::string mount;
    /// The end of the source's name in lower case, from its dot on (".svg", ".ssh.toml").
    std::string extension;
    /// Extension of the packed file (".tex"); empty keeps the source's.
    std::string outputExtension;
    std::function<std::optional<std::string>(const SourceFile& source, const std::string& bytes, ContentBuild& build)>
        convert;
};

class ContentBuilder {
public:
    /// The folders below the content root whose sub-folders become archives of the same mount.
    static constexpr std::string_view kArchiveMounts[] = {"Text", "Resource", "Audio"};

    ContentBuilder();
    ~ContentBuilder();

    void AddKind(std::unique_ptr<ContentKind> kind);
    void AddConverter(FileConverter converter);

    /// Reads the content below `contentRoot` and, when nothing is refused, writes the data folder
    /// `outputRoot` afresh (files of earlier runs that this run does not make are removed).
    /// Answers the problems found; empty means the data folder was written.
    std::vector<BuildProblem> Run(const std::filesystem::path& contentRoot, const std::filesystem::path& outputRoot);

    /// The same build, answering the outputs instead of writing them (for tests and checks).
    std::map<std::string, std::string> BuildOutputs(const std::filesystem::path& contentRoot,
                                                    std::vector<BuildProblem>& problems);

private:
    void PackMounts(ContentBuild& build) const;

    std::vector<std::unique_ptr<ContentKind>> kinds_;
    std::vector<FileConverter> converters_;
};

/// Adds every kind the game's content is made of, in the order they must run.
void AddStandardKinds(ContentBuilder& builder);

} // namespace GAME
