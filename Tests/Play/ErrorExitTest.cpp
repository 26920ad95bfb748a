// The program as a child process: without data, a display or an OpenGL ES 3 context it says why
// on standard error and exits with a non-zero status; SIGINT and SIGTERM end a running game with
// status 0.
#include "Engine/Files/Archive.h"
#include "Tests/Play/PlayHarness.h"
#include "Tests/Support/BuiltData.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace GAME::Testing {
namespace {

struct Outcome {
    int status = -1;
    std::string errors;
};

std::string Program() {
    const char* fromEnvironment = std::getenv("OSKAVARDEN_TEST_BINARY_DIR");
    return std::string(fromEnvironment != nullptr ? fromEnvironment : OSKA_TEST_BINARY_DIR) + "/bin/oskavarden";
}

/// Runs the program with the environment assignments in front, its standard error kept.
Outcome RunProgram(const std::string& environment) {
    const std::string command = "env " + environment + " " + Program() + " 2>&1 >/dev/null";
    Outcome outcome;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return outcome;
    }
    std::array<char, 512> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) {
        outcome.errors += buffer.data();
    }
    const int raw = pclose(pipe);
    outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    return outcome;
}

/// Runs the program on the harness's folders and expects it to end with the fatal message naming
/// the file. Both streams are read: the fatal message goes to standard output, the error line to
/// standard error. A program that went on running would fail the test rather than hang it.
void ExpectFatalMessageNaming(const PlayHarness& play, const std::string& name) {
    const std::string command =
        "timeout 120 env ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=offscreen OSKAVARDEN_RESOURCES=" +
        play.DataFolder().string() + " OSKAVARDEN_DOCUMENTS=" + play.DocumentsFolder().string() + " " + Program() +
        " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    std::array<char, 512> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) {
        out += buffer.data();
    }
    const int raw = pclose(pipe);
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) != 0) << out;
    const size_t fatal = out.find("Fatal Error : ");
    ASSERT_NE(fatal, std::string::npos) << out;
    const size_t end = out.find('\n', fatal);
    const std::string message = out.substr(fatal, end == std::string::npos ? std::string::npos : end - fatal);
    EXPECT_NE(message.find(name), std::string::npos) << "the message names the file: " << out;
}

TEST(ErrorExit, WithoutDataTheProgramSaysSoAndFails) {
    TempDir empty;
    const Outcome outcome = RunProgram("OSKAVARDEN_RESOURCES=" + empty.path().string() + " OSKAVARDEN_DOCUMENTS=" +
                                       (empty.path() / "docs").string() + " SDL_VIDEODRIVER=offscreen");
    EXPECT_NE(outcome.status, 0);
    EXPECT_NE(outcome.errors.find("no game data"), std::string::npos) << outcome.errors;
}

TEST(ErrorExit, WithoutADisplayOrContextTheProgramSaysSoAndFails) {
    struct Case {
        const char* what;
        const char* environment;
        const char* message;
    };
    const Case cases[] = {
        {"a driver that does not exist", "SDL_VIDEODRIVER=nosuchdriver DISPLAY=", "no display"},
        // Without any display SDL falls back on drawing into memory, where nobody sees the game.
        {"no display at all", "-u SDL_VIDEODRIVER DISPLAY= WAYLAND_DISPLAY=", "no display"},
        // Mesa then offers OpenGL ES 2 contexts only.
        {"no OpenGL ES 3", "SDL_VIDEODRIVER=offscreen MESA_GLES_VERSION_OVERRIDE=2.0", "no OpenGL ES 3.0 context"},
    };
    PlayHarness play; // a data folder the program could start on
    // The player's own options are read first, so the launches count on from theirs.
    WriteFile(play.UserFolder() / "Settings" / "options.txt", "nbLaunch = 10\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // As below, the leak check is left out: a GL driver loaded and let go again leaves blocks
        // no suppression can name.
        const Outcome outcome = RunProgram(std::string(c.environment) + " ASAN_OPTIONS=detect_leaks=0" +
                                           " OSKAVARDEN_RESOURCES=" + play.DataFolder().string() +
                                           " OSKAVARDEN_DOCUMENTS=" + play.DocumentsFolder().string());
        EXPECT_NE(outcome.status, 0);
        EXPECT_NE(outcome.errors.find(c.message), std::string::npos) << outcome.errors;
    }
    // Each launch was counted and written before the window was opened.
    const std::string options = ReadFile(play.UserFolder() / "Settings" / "options.txt");
    const size_t launches = options.find("nbLaunch");
    ASSERT_NE(launches, std::string::npos) << options;
    EXPECT_EQ(std::atoi(options.c_str() + options.find('=', launches) + 1), 13) << options;
}

TEST(ErrorExit, ADamagedDataFileEndsWithTheFatalMessageNamingIt) {
    struct Damage {
        const char* what;
        std::function<void(std::string&)> apply;
    };
    const Damage damages[] = {
        {"empty", [](std::string& bytes) { bytes.clear(); }},
        {"cut short", [](std::string& bytes) { bytes.resize(bytes.size() / 3); }},
        {"its header overwritten", [](std::string& bytes) { bytes.replace(0, 16, std::string(16, '\xee')); }},
    };
    for (const char* file : {"Database/database.arz", "Resource/levels.arc"}) {
        for (const Damage& damage : damages) {
            SCOPED_TRACE(std::string(file) + " " + damage.what);
            PlayHarness play;
            const std::filesystem::path target = play.DataFolder() / file;
            if (!std::filesystem::exists(target)) {
                std::filesystem::create_directories(target.parent_path());
                std::filesystem::copy_file(BuiltData() / file, target);
            }
            std::string bytes = ReadFile(target);
            damage.apply(bytes);
            WriteFile(target, bytes);
            ExpectFatalMessageNaming(play, std::filesystem::path(file).filename().string());
        }
    }
}

// One flipped byte in the compressed block of the English interface texts: the archive opens, but
// the texts it holds cannot be read back.
TEST(ErrorExit, ADamagedBlockOfTheTextsEndsWithTheFatalMessageNamingTheArchive) {
    PlayHarness play;
    const std::filesystem::path target = play.DataFolder() / "Text" / "text_en.arc";
    ASSERT_TRUE(std::filesystem::exists(target));
    uint32_t at = 0;
    {
        Archive archive;
        ASSERT_TRUE(archive.Open(target.string(), Archive::Mode::kRead));
        const int index = archive.FindFile("ui.txt");
        ASSERT_GE(index, 0);
        const ArchiveEntry& entry = *archive.GetEntry(index);
        ASSERT_TRUE(entry.IsCompressed());
        ASSERT_GT(entry.partCount, 0u);
        at = entry.parts[0].offset + entry.parts[0].compressedSize / 2;
    }
    std::string bytes = ReadFile(target);
    ASSERT_LT(at, bytes.size());
    bytes[at] = static_cast<char>(bytes[at] ^ 0x5a);
    WriteFile(target, bytes);
    ExpectFatalMessageNaming(play, "text_en.arc");
}

// A shader source that does not compile: the shared definitions every standard shader starts
// with, and the font's pixel shader, without which no text is drawn.
TEST(ErrorExit, AShaderThatDoesNotCompileEndsWithTheFatalMessageNamingIt) {
    struct Damage {
        const char* file;
        const char* named; // the shader stage the message names
    };
    const Damage damages[] = {
        {"Define.glsl", ".glsl"},
        {"OpenGLDevice_FontPS.ps.glsl", "OpenGLDevice_FontPS.ps.glsl"},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.file);
        PlayHarness play;
        const std::filesystem::path target = play.DataFolder() / "Shaders" / damage.file;
        ASSERT_TRUE(std::filesystem::exists(target));
        std::string source = ReadFile(target);
        source.insert(source.size() / 2, "\n} this is no shader {\n");
        WriteFile(target, source);
        ExpectFatalMessageNaming(play, damage.named);
    }
}

class SignalExit : public ::testing::TestWithParam<const char*> {};

TEST_P(SignalExit, EndsARunningGameWithStatusZero) {
    PlayHarness play;
    // Under the sanitizers the leak check is left to the in-process play test: the program itself
    // lets the GL driver unload when its window closes, after which a block Mesa's EGL still held
    // is reported from an unloaded module, which no suppression can name.
    const std::string environment = "ASAN_OPTIONS=detect_leaks=0 OSKAVARDEN_RESOURCES=" + play.DataFolder().string() +
                                    " OSKAVARDEN_DOCUMENTS=" + play.DocumentsFolder().string() +
                                    " SDL_VIDEODRIVER=offscreen";
    // The shell starts the game, lets it run, then sends SIGTERM and reports the game's status.
    const std::string command = "env " + environment + " " + Program() + " >/dev/null 2>" +
                                (play.DocumentsFolder() / "errors.txt").string() + " & pid=$!; sleep 2; kill -" +
                                GetParam() + " $pid; wait $pid; echo $?";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::array<char, 64> buffer{};
    std::string out;
    while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) {
        out += buffer.data();
    }
    pclose(pipe);
    EXPECT_EQ(out, "0\n") << ReadFile(play.DocumentsFolder() / "errors.txt");
    EXPECT_TRUE(std::filesystem::exists(play.DocumentsFolder() / "My Games/Oskavarden/Settings/options.txt"));
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalExit, ::testing::Values("INT", "TERM"));

} // namespace
} // namespace GAME::Testing
