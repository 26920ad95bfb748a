/*
 * Tests and rewrites path texts one byte at a time, and makes or removes folders through POSIX
 * calls. Case folding goes through ToLowerAscii, so the bytes of multi-byte characters pass
 * unchanged. The text functions take both separators, while CreateDirectories splits at "/" only
 * and needs a backslash path converted first.
 */
#include "Utility/Strings/Paths.h"

#include <cstdio>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace GAME {

bool IsPathSeparator(char c) {
    return c == '/' || c == '\\';
}

// Only the ends are trimmed: " A/B c " becomes "a\b c" with the default separator. Repeated
// separators are not merged.
std::string NormalizeLookupPath(std::string_view path, char separator) {
    size_t begin = 0;
    size_t end = path.size();
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (begin < end && isSpace(path[begin])) {
        ++begin;
    }
    // Testing end > begin leaves an all-blank path as an empty range, so end - begin cannot wrap
    // below zero.
    while (end > begin && isSpace(path[end - 1])) {
        --end;
    }
    std::string out;
    out.reserve(end - begin);
    for (size_t i = begin; i < end; ++i) {
        const char c = path[i];
        out.push_back(IsPathSeparator(c) ? separator : ToLowerAscii(c));
    }
    return out;
}

std::string GetTempFolder() {
    return "/tmp";
}

// Nothing is trimmed or resolved first: "A/b" matches "a\B", but "a//b" and "a/b" differ in length
// and so fail.
bool IsSamePath(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        const char x = a[i];
        const char y = b[i];
        if (IsPathSeparator(x) && IsPathSeparator(y)) {
            continue;
        }
        if (ToLowerAscii(x) != ToLowerAscii(y)) {
            return false;
        }
    }
    return true;
}

bool IsSamePathC(const char* a, const char* b) {
    if (!a || !b) {
        return false;
    }
    return IsSamePath(a, b);
}

bool CreateDirectories(const char* path) {
    if (!path) {
        return true;
    }
    const std::string p(path);
    // Parents come first because mkdir makes a single level: "a/b/c.txt" tries "a/", then "a/b/".
    for (size_t i = 0; i < p.size(); ++i) {
        if (p[i] == '/') {
            // Results are ignored: an existing folder is fine, and a real failure shows when
            // the file inside is opened.
            ::mkdir(p.substr(0, i + 1).c_str(), 0774);
        }
    }
    return true;
}

// Works depth first, since rmdir takes only an empty folder. An entry left behind, such as a link,
// makes rmdir fail here and in every folder above, so the outermost call answers false too.
bool RemoveDirectoryTree(const char* path) {
    if (!path) {
        return false;
    }
    if (DIR* dir = ::opendir(path)) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            // Following these two would recurse into the folder itself and its parent.
            if (name == "." || name == "..") {
                continue;
            }
            const std::string child = std::string(path) + "/" + name;
            struct stat info {};
            // lstat: a link is neither followed nor removed, like any other kind of entry.
            if (::lstat(child.c_str(), &info) != 0) {
                continue;
            }
            if (S_ISDIR(info.st_mode)) {
                RemoveDirectoryTree(child.c_str());
            } else if (S_ISREG(info.st_mode)) {
                std::remove(child.c_str());
            }
        }
        ::closedir(dir);
    }
    return ::rmdir(path) == 0;
}

void PrepareFileForWriting(const char* path, bool flag) {}

std::string GetNormalizedPath(std::string_view path) {
    std::string out(path);
    NormalizePath(out);
    return out;
}

void NormalizePath(std::string& path) {
    for (char& c : path) {
        c = c == '/' ? '\\' : ToLowerAscii(c);
    }
}

void NormalizePathForwardSlash(std::string& path) {
    for (char& c : path) {
        c = c == '\\' ? '/' : ToLowerAscii(c);
    }
}

void ToBackslashes(std::string& path) {
    for (char& c : path) {
        if (c == '/') {
            c = '\\';
        }
    }
}

void ToForwardSlashes(std::string& path) {
    for (char& c : path) {
        if (c == '\\') {
            c = '/';
        }
    }
}

void ToLowerCopy(std::string_view source, std::string& destination) {
    for (char c : source) {
        destination.push_back(ToLowerAscii(c));
    }
}

std::string RemoveSeparators(std::string_view path) {
    std::string out;
    for (char c : path) {
        if (!IsPathSeparator(c)) {
            out.push_back(c);
        }
    }
    return out;
}

std::string GetFileName(std::string_view path, bool withoutExtension) {
    std::string name(path);
    // Cutting after the last "/" and then after the last "\" leaves what follows the later of the
    // two, whichever kind it is.
    if (const size_t slash = name.rfind('/'); slash != std::string::npos) {
        name.erase(0, slash + 1);
    }
    if (const size_t backslash = name.rfind('\\'); backslash != std::string::npos) {
        name.erase(0, backslash + 1);
    }
    if (withoutExtension) {
        // The folders are gone by now, so a dot in a folder name cuts nothing. "a.b/c.d.txt" gives
        // "c.d", and ".cfg" gives an empty name.
        if (const size_t dot = name.rfind('.'); dot != std::string::npos) {
            name.erase(dot);
        }
    }
    return name;
}

} // namespace GAME
