// A fresh folder installed as the game's file system for one test, so that readers opening game
// paths (texts, skins, records) find what the test writes there. The previous file system is put
// back when it ends. Header only: the support library does not link the Engine.
#pragma once

#include "Engine/Files/FileSystem.h"
#include "Tests/Support/TempDir.h"

#include <string_view>

namespace GAME::Testing {

class GameFolder {
public:
    GameFolder() : previous_(GetFileSystem()) {
        files_.AddSource(0, dir_.path().string(), false, false);
        SetFileSystem(&files_);
    }
    ~GameFolder() { SetFileSystem(previous_); }
    GameFolder(const GameFolder&) = delete;
    GameFolder& operator=(const GameFolder&) = delete;

    /// Writes a file at a path below the folder; the file system looks paths up in lower case.
    void Write(std::string_view path, std::string_view bytes) const { WriteFile(dir_.path() / path, bytes); }
    const std::filesystem::path& path() const { return dir_.path(); }
    /// Serves a further folder after this one; with archives, the ".arc" files in it instead.
    bool AddSource(const std::filesystem::path& folder, bool archives) {
        return files_.AddSource(0, folder.string(), archives, false);
    }

private:
    TempDir dir_;
    FileSystem files_;
    FileSystem* previous_;
};

} // namespace GAME::Testing
