/*
 * Writes the bytes to a sibling file ending in ".tmp" and renames it over the target; a failed
 * write, flush, close or rename removes that file. SyncFolder then makes the rename itself
 * durable, and RemoveLeftTemporaryFiles clears what an interrupted run left.
 */
#include "Utility/Bytes/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

namespace GAME {

bool SyncFolder(const std::string& folder) {
    // A bare file name has an empty parent path, which here means the current folder.
    const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) {
        return false;
    }
    const bool synced = ::fsync(dir) == 0;
    ::close(dir);
    return synced;
}

int RemoveLeftTemporaryFiles(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code error;
    int removed = 0;
    for (auto it = fs::recursive_directory_iterator(folder, fs::directory_options::skip_permission_denied, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        const fs::directory_entry& entry = *it;
        // Separate from the walk's error, so one file that cannot be removed does not end the
        // loop.
        std::error_code kind;
        if (entry.path().extension() == ".tmp" && entry.is_regular_file(kind) && fs::remove(entry.path(), kind)) {
            ++removed;
        }
    }
    return removed;
}

bool ReplaceFileAtomically(const std::string& path, std::span<const uint8_t> bytes, DiskFlush flush) {
    const std::filesystem::path target(path);
    const std::string temporary = path + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    size_t done = 0;
    bool ok = true;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            ok = false;
            break;
        }
        done += static_cast<size_t>(n);
    }
    ok = ok && (flush == DiskFlush::kNoFlush || ::fsync(fd) == 0);
    // The close stands first so that it runs even after a failed write.
    ok = ::close(fd) == 0 && ok;
    if (!ok || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    if (flush == DiskFlush::kFlush) {
        // The result is ignored because the new bytes are already in place.
        SyncFolder(target.parent_path().string());
    }
    return true;
}

} // namespace GAME
