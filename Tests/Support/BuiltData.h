// The sample game as the content builder writes it below the test build: its art, its texts and
// its record database, served to a test's game folder. Header only: the support library does not
// link the Engine. Main thread only.
#pragma once

#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Records/TableDepot.h"
#include "Tests/Support/GameFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace GAME::Testing {

/// The built data folder; OSKAVARDEN_TEST_BINARY_DIR names another build.
inline std::filesystem::path BuiltData() {
    const char* binary = std::getenv("OSKAVARDEN_TEST_BINARY_DIR");
    return std::filesystem::path(binary != nullptr ? binary : OSKA_TEST_BINARY_DIR) / "data";
}

enum class BuiltTexts : bool { kLeftOut, kServed };

/// Serves the built art, and the texts when asked, after the folder's own files, and makes the
/// built record database the object manager's. The archive must outlive the test's objects.
inline ::testing::AssertionResult UseBuiltData(GameFolder& folder, DatabaseArchive& archive,
                                               BuiltTexts texts = BuiltTexts::kServed) {
    if (!folder.AddSource(BuiltData() / "Resource", true)) {
        return ::testing::AssertionFailure() << "no built art: build the content target first";
    }
    if (texts == BuiltTexts::kServed && !folder.AddSource(BuiltData() / "Text", true)) {
        return ::testing::AssertionFailure() << "no built texts";
    }
    std::ifstream in(BuiltData() / "Database" / "database.arz", std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (bytes.empty()) {
        return ::testing::AssertionFailure() << "no built database: build the content target first";
    }
    if (!archive.Load(bytes, false)) {
        return ::testing::AssertionFailure() << "the built database does not load";
    }
    ObjectManager::Instance().GetTableDepot().SetArchive(&archive);
    return ::testing::AssertionSuccess();
}

} // namespace GAME::Testing
