// The options of a test's engine: the built sample game's defaults, read by name from the files
// the test serves, and an options file of its own in the test's folder, which the test reads back
// to see what was written.
#pragma once

#include "Engine/Core/Engine.h"
#include "Tests/Support/GameFolder.h"
#include "Tests/Support/TempDir.h"

#include <filesystem>
#include <string>

namespace GAME::Testing {

inline std::filesystem::path OptionsFileIn(const GameFolder& folder) {
    return folder.path() / "options.txt";
}

/// Points the engine at the defaults and at the folder's options file, and makes it the engine
/// of the process; the test sets gEngine back to null when it ends.
inline void UseOptionsFileIn(Engine& engine, const GameFolder& folder) {
    engine.SetDefaultsFileName("defaults.txt");
    engine.SetOptionsFileName(OptionsFileIn(folder).string());
    gEngine = &engine;
}

/// What the folder's options file holds; empty while there is none.
inline std::string OptionsTextIn(const GameFolder& folder) {
    return ReadFile(OptionsFileIn(folder));
}

} // namespace GAME::Testing
