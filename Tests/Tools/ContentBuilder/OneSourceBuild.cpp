/*
 * Runs the content builder over a throwaway content root and turns its problems into one string,
 * so a test can compare against an empty text. The single-source form wraps its argument and hands
 * it on to the form for several files. Reading back goes through a file system with the mount's
 * folder as its one source.
 */
#include "OneSourceBuild.h"

#include "Engine/Files/File.h"
#include "Engine/Files/FileSystem.h"
#include "Tests/Support/TempDir.h"
#include "Tools/ContentBuilder/Builder/ContentBuilder.h"

namespace GAME::Testing {

std::string BuildOneSource(const std::string& path, std::string_view text, const std::filesystem::path& data) {
    return BuildSources({{path, std::string(text)}}, data);
}

std::string BuildSources(const std::vector<std::pair<std::string, std::string>>& files,
                         const std::filesystem::path& data, bool shippedShaders) {
    TempDir content;
    if (shippedShaders) {
        std::filesystem::copy(std::filesystem::path(OSKA_TEST_SOURCE_DIR) / "Content" / "Shaders",
                              content.path() / "Shaders", std::filesystem::copy_options::recursive);
    }
    for (const auto& [path, text] : files) {
        WriteFile(content.path() / path, text);
    }
    ContentBuilder builder;
    AddStandardKinds(builder);
    std::string problems;
    for (const BuildProblem& problem : builder.Run(content.path(), data)) {
        problems += problem.ToString() + "\n";
    }
    return problems;
}

std::optional<std::string> ReadPacked(const std::filesystem::path& data, std::string_view mount,
                                      std::string_view path) {
    FileSystem files;
    files.AddSource(0, (data / mount).string(), true, false);
    std::unique_ptr<File> file = files.OpenFile(path, 0);
    if (file == nullptr) {
        return std::nullopt;
    }
    const uint8_t* bytes = file->MapAll();
    // The bytes are copied into the string before the mapping is released. A file that yields no
    // mapping comes back as an empty string, which callers can tell from the nullopt of a missing
    // one.
    std::string packed = bytes != nullptr ? std::string(reinterpret_cast<const char*>(bytes), file->GetSize()) : "";
    file->Unmap();
    files.CloseFile(file);
    return packed;
}

} // namespace GAME::Testing
