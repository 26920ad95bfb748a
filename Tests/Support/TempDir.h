// A fresh folder under the build tree for one test, removed afterwards. Tests never write
// into the user's folders and run in parallel, so every test gets its own.
#pragma once

#include <filesystem>
#include <string>

namespace GAME::Testing {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    /// The path of a name inside the folder, as text.
    std::string operator/(std::string_view name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

/// Writes bytes to a file, creating its folders.
void WriteFile(const std::filesystem::path& path, std::string_view bytes);
std::string ReadFile(const std::filesystem::path& path);

} // namespace GAME::Testing
