/*
 * Walks the two source lists in order with the normalised path and returns the first file or
 * stream that a source opens. What it returns knows its source, so closing goes straight back
 * there without a search. AddSource and AddArchive fill the lists and RemoveSources empties one.
 * The pointer behind GetFileSystem is kept here but not owned.
 */
#include "Engine/Files/FileSystem.h"

#include "Engine/Files/File.h"
#include "Engine/Files/FileSourceArchive.h"
#include "Engine/Files/FileSourceDirectory.h"
#include "Utility/Strings/Paths.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <filesystem>

namespace GAME {

namespace {
// Stored with release and loaded with acquire, so a thread that sees the pointer also sees the
// object as it was built before SetFileSystem.
std::atomic<FileSystem*> gFileSystem{nullptr};

// Some file systems leave d_type unknown, and only then is the slower stat asked. The folder must
// end with "/", as the name is appended directly.
bool IsRegularFile(const std::string& folder, const dirent& entry) {
    if (entry.d_type == DT_REG) {
        return true;
    }
    if (entry.d_type != DT_UNKNOWN) {
        return false;
    }
    struct stat status {};
    return stat((folder + entry.d_name).c_str(), &status) == 0 && S_ISREG(status.st_mode);
}
} // namespace

FileSystem* GetFileSystem() {
    return gFileSystem.load(std::memory_order_acquire);
}

void SetFileSystem(FileSystem* fileSystem) {
    gFileSystem.store(fileSystem, std::memory_order_release);
}

FileSystem::FileSystem() = default;

// Defined here because the header only declares FileSource, and destroying the lists needs the
// complete type.
FileSystem::~FileSystem() = default;

bool FileSystem::QueryPath(std::string_view path) {
    const std::string normalized = NormalizeLookupPath(path, '/');
    for (auto& list : lists_) {
        for (auto& source : list) {
            if (source->QueryPath(normalized)) {
                return true;
            }
        }
    }
    return false;
}

std::unique_ptr<File> FileSystem::OpenFile(std::string_view path, int mode) {
    const std::string normalized = NormalizeLookupPath(path, '/');
    for (auto& list : lists_) {
        for (auto& source : list) {
            // When writing, a source that cannot create the file answers null and the next one is
            // tried.
            if (std::unique_ptr<File> file = source->OpenFile(normalized, mode)) {
                return file;
            }
        }
    }
    return nullptr;
}

void FileSystem::CloseFile(std::unique_ptr<File>& file) {
    if (file != nullptr) {
        file->GetSource()->CloseFile(file);
    }
}

std::unique_ptr<FileStream> FileSystem::OpenStream(std::string_view path) {
    const std::string normalized = NormalizeLookupPath(path, '/');
    for (auto& list : lists_) {
        for (auto& source : list) {
            if (std::unique_ptr<FileStream> stream = source->OpenStream(normalized)) {
                return stream;
            }
        }
    }
    return nullptr;
}

void FileSystem::CloseStream(std::unique_ptr<FileStream>& stream) {
    if (stream != nullptr) {
        stream->GetSource()->CloseStream(stream);
    }
}

bool FileSystem::AddSource(int list, std::string_view folder, bool archives, bool closeWhenIdle) {
    if (list < 0 || list >= kListCount) {
        return false;
    }
    if (!archives) {
        // No folder means the working folder itself, not the file-system root.
        lists_[list].push_back(
            std::make_unique<FileSourceDirectory>(folder.empty() ? std::string() : std::string(folder) + "/"));
        return true;
    }
    std::string base =
        (!folder.empty() && folder.front() == '/') ? std::string(folder) : GetResourceFolder() + std::string(folder);
    base += "/";
    if (DIR* dir = opendir(base.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            if (std::string_view(entry->d_name).find(".arc") != std::string_view::npos && IsRegularFile(base, *entry)) {
                AddArchive(list, base + entry->d_name, closeWhenIdle);
            }
        }
        closedir(dir);
    }
    // A folder that cannot be read and archives that fail to open still give true;
    // GetFailedArchives tells of the archives.
    return true;
}

bool FileSystem::AddArchive(int list, std::string_view path, bool closeWhenIdle) {
    if (list < 0 || list >= kListCount || path.empty()) {
        return false;
    }
    auto source = std::make_unique<FileSourceArchive>(closeWhenIdle);
    // An archive of no bytes is one whose writing never got under way: it holds nothing it should.
    std::error_code error;
    // file_size has to run first because it sets error. On failure it returns the largest value,
    // not 0, so error is tested as well.
    if (std::filesystem::file_size(std::string(path), error) == 0 || error || !source->Open(path)) {
        failedArchives_.emplace_back(path);
        return false;
    }
    lists_[list].push_back(std::move(source));
    return true;
}

// Files and streams are closed through a plain pointer to their source, so they must be closed
// before the source is removed.
void FileSystem::RemoveSources(int list) {
    if (list >= 0 && list < kListCount) {
        lists_[list].clear();
    }
}

// Opens the file instead of asking QueryPath, which a folder source answers with false even for
// files it holds.
bool FileSystem::FileExists(std::string_view path) {
    std::unique_ptr<File> file = OpenFile(path, 0);
    if (file == nullptr) {
        return false;
    }
    CloseFile(file);
    return true;
}

void FileSystem::ListFiles(std::vector<std::string>& names, std::string_view pattern) {
    for (auto& list : lists_) {
        for (auto& source : list) {
            source->ListFiles(names, pattern);
        }
    }
    std::sort(names.begin(), names.end());
    // unique drops only neighbouring equals, hence the sort: "b", "a", "b" becomes "a", "b", "b"
    // and then "a", "b".
    names.erase(std::unique(names.begin(), names.end()), names.end());
}

// The list is not checked here and must be 0 or 1.
const std::vector<std::unique_ptr<FileSource>>& FileSystem::GetSources(int list) const {
    return lists_[list];
}

} // namespace GAME
