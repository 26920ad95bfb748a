/*
 * Makes one folder per object for tests to write in, and reads and writes whole files as raw
 * bytes.
 */
#include "Tests/Support/TempDir.h"

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace GAME::Testing {

namespace {
std::filesystem::path Root() {
    const char* build = std::getenv("OSKAVARDEN_TEST_BINARY_DIR");
    return build ? std::filesystem::path(build) / "test-tmp" : std::filesystem::temp_directory_path() / "oska-tests";
}
} // namespace

TempDir::TempDir() {
    // The process id keeps parallel programs apart and the counter the folders within one: t812_0,
    // then t812_1.
    static std::atomic<int> counter{0};
    path_ = Root() / ("t" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    // A reused process id could meet leftovers of an earlier run.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    // Failures to remove are reported here instead of thrown from the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
    if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path());
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened reads as an empty string.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace GAME::Testing
