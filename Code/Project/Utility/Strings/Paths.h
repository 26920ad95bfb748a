// Path tests and conversions. Data paths are written with backslashes and in any case
// (Records\Creature\PC\FemalePC01.dbr); the platform uses "/". Case folding is ASCII only,
// never the locale. Any thread.
#pragma once

#include <string>
#include <string_view>

namespace GAME {

/// True for "/" and "\".
bool IsPathSeparator(char c);

/// The one normalisation of a path for look-up (records, files): surrounding spaces removed,
/// ASCII lower-cased, every "/" and "\" turned into the given separator. Names that objects keep
/// and hash stay as passed; only the keys of look-ups go through here.
std::string NormalizeLookupPath(std::string_view path, char separator = '\\');

/// The application bundle's resource folder, ending in "/".
std::string GetResourceFolder();
/// The user's documents folder.
std::string GetDocumentsFolder();
/// "/tmp".
std::string GetTempFolder();

/// Equal lengths and every character equal in lower case, "/" and "\" counting as equal.
bool IsSamePath(std::string_view a, std::string_view b);
/// The same test on C strings; false when either is null.
bool IsSamePathC(const char* a, const char* b);

/// Creates the folder of every prefix that ends in "/" (mode 0774); the part after the last "/"
/// is not created. Always true.
bool CreateDirectories(const char* path);
/// Removes the folder with its files and sub-folders; true when the folder itself went.
bool RemoveDirectoryTree(const char* path);
/// Called by the settings writer before it rewrites its file; nothing needs doing on this platform.
void PrepareFileForWriting(const char* path, bool flag);

/// Lower-cased copy with every "/" turned into "\".
std::string GetNormalizedPath(std::string_view path);
/// In place: every "/" becomes "\", every other character is lower-cased.
void NormalizePath(std::string& path);
/// In place: every "\" becomes "/", every other character is lower-cased.
void NormalizePathForwardSlash(std::string& path);
/// In place: every "/" becomes "\" (case kept).
void ToBackslashes(std::string& path);
/// In place: every "\" becomes "/" (case kept).
void ToForwardSlashes(std::string& path);
/// Appends the lower-cased characters of source to destination.
void ToLowerCopy(std::string_view source, std::string& destination);
/// Copy without any "/" or "\".
std::string RemoveSeparators(std::string_view path);
/// The part after the last separator; withoutExtension also cuts from the last ".".
std::string GetFileName(std::string_view path, bool withoutExtension);

/// ASCII lower case of one byte.
inline char ToLowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace GAME
