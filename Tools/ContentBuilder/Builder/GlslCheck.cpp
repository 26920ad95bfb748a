/*
 * Assembles shader stages as the device does, runs the external GLSL checker over them and turns
 * its report into build problems at source lines. CheckShaderStage and CheckShaderLink make the
 * text for each alpha-test variant; GlslChecker answers from its caches or starts a process
 * through Run, whose output ParseReport reads. An empty optional, passed on as false, means that
 * the checker could not be run, and is kept apart from a list of errors. ShaderFolderKind applies
 * both checks to the device's own programs and then copies the folder. Stages and variants share
 * files, so problems are added through AddOnce.
 */
#include "GlslCheck.h"

#include "LooseKinds.h"

#include "Engine/Graphics/ShaderNames.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves it to the program to declare this. Run passes it on, so the checker gets the
// builder's environment.
extern char** environ;

namespace GAME {

namespace {

/// Closes the descriptors it holds when it goes.
struct Pipe {
    // As pipe() fills them: 0 is the end to read from, 1 the end to write to. -1 marks an end that
    // is not open.
    std::array<int, 2> ends{-1, -1};
    bool Open() { return pipe(ends.data()) == 0; }
    void Close(int which) {
        if (ends[which] >= 0) {
            close(ends[which]);
            // Forgetting the number keeps the destructor from closing it again, when it might
            // already belong to another descriptor.
            ends[which] = -1;
        }
    }
    ~Pipe() {
        Close(0);
        Close(1);
    }
};

/// Writing to a checker that has gone must fail as an error, not end the builder.
class IgnoredBrokenPipe {
public:
    IgnoredBrokenPipe() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        // The setting holds for the whole process, so the former one is kept and put back by the
        // destructor.
        sigaction(SIGPIPE, &ignore, &previous_);
    }
    ~IgnoredBrokenPipe() { sigaction(SIGPIPE, &previous_, nullptr); }
    IgnoredBrokenPipe(const IgnoredBrokenPipe&) = delete;
    IgnoredBrokenPipe& operator=(const IgnoredBrokenPipe&) = delete;

private:
    struct sigaction previous_ {};
};

std::string Trimmed(std::string_view text) {
    // Text of nothing but blanks gives an empty string; the '\r' covers reports with CRLF line
    // ends, of which getline removes only the '\n'.
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    const size_t last = text.find_last_not_of(" \t\r");
    return std::string(text.substr(first, last - first + 1));
}

/// The checker's report: "ERROR: stdin:12: 'x' : undeclared identifier" for an error on a line,
/// "ERROR: Linking fragment stage: ..." for one of the whole stage, and a count at the end.
std::vector<GlslChecker::Error> ParseReport(const std::string& report) {
    std::vector<GlslChecker::Error> errors;
    std::istringstream lines(report);
    std::string line;
    constexpr std::string_view kError = "ERROR: ";
    constexpr std::string_view kStdin = "stdin:";
    // A link error goes on over indented lines ("    vertex stage: ..."), which belong to it.
    bool continues = false;
    while (std::getline(lines, line)) {
        // Only an indented line directly after an error, or after its other indented lines, is
        // joined to it. Any line that is not indented ends the run.
        if (continues && !errors.empty() && (line.starts_with(' ') || line.starts_with('\t'))) {
            if (const std::string more = Trimmed(line); !more.empty()) {
                errors.back().message += " " + more;
            }
            continue;
        }
        continues = false;
        if (!line.starts_with(kError)) {
            continue;
        }
        continues = true;
        std::string_view rest = std::string_view(line).substr(kError.size());
        if (rest.starts_with(kStdin)) {
            rest.remove_prefix(kStdin.size());
            const size_t colon = rest.find(':');
            int number = 0;
            // For "stdin:12: 'x' : undeclared identifier" the rest is "12: 'x' ...", the colon is
            // at 2 and the loop makes 1, then 12. A missing colon, an empty number or a character
            // that is no digit clears the flag, and the number is then not used.
            bool digits = colon != std::string_view::npos && colon > 0;
            for (size_t i = 0; digits && i < colon; ++i) {
                digits = rest[i] >= '0' && rest[i] <= '9';
                number = number * 10 + (rest[i] - '0');
            }
            if (!digits) {
                // The error is kept without a line rather than dropped, so an unexpected form of
                // report still refuses the stage.
                errors.push_back({0, Trimmed(rest)});
                continue;
            }
            const std::string message = Trimmed(rest.substr(colon + 1));
            // What follows a first error rather than adds one.
            if (message == "'' : compilation terminated") {
                continue;
            }
            errors.push_back({number, message});
        } else if (!rest.empty() && rest.front() >= '0' && rest.front() <= '9') {
            continue; // "2 compilation errors.  No code generated."
        } else {
            errors.push_back({0, Trimmed(rest)});
        }
    }
    return errors;
}

std::string VariantName(AlphaTestVariant variant) {
    switch (variant) {
    case AlphaTestVariant::None:
        break;
    case AlphaTestVariant::Greater:
        return "alpha test greater";
    case AlphaTestVariant::Less:
        return "alpha test less";
    }
    return {};
}

/// Adds the problem unless one at the same place already begins with `known`: an error of a file
/// that several stages or variants share is told once, for the first stage that shows it.
void AddOnce(ContentBuild& build, const std::string& file, int line, const std::string& message,
             std::string_view known = {}) {
    const std::string_view start = known.empty() ? std::string_view(message) : known;
    const std::vector<BuildProblem>& problems = build.GetProblems();
    if (std::none_of(problems.begin(), problems.end(), [&](const BuildProblem& problem) {
            return problem.line == line && problem.file == file && problem.message.starts_with(start);
        })) {
        build.AddProblem(file, line, message);
    }
}

} // namespace

std::optional<std::vector<GlslChecker::Error>> GlslChecker::Check(const std::string& text, ShaderStage stage) {
    // The stage is part of the key because the same text can be right for one stage and wrong for
    // the other.
    const auto key = std::make_pair(stage, text);
    if (const auto known = checked_.find(key); known != checked_.end()) {
        return known->second;
    }
    // Compile and link the one stage, as ES GLSL: the sources carry no version line, as on the device.
    std::optional<std::vector<Error>> errors =
        Run({"-l", "--stdin", "-S", stage == ShaderStage::Vertex ? "vert" : "frag"}, text);
    // Only real answers are remembered. After a run that could not be made, the next call tries
    // the checker again.
    if (errors) {
        checked_.emplace(key, *errors);
    }
    return errors;
}

std::optional<std::vector<GlslChecker::Error>> GlslChecker::Link(const std::string& vertex, const std::string& pixel) {
    // The order of the pair matters: vertex text first, then pixel text. Both are complete texts,
    // defines and variant included, so each variant of the pixel stage is linked once for itself.
    const auto key = std::make_pair(vertex, pixel);
    if (const auto known = linked_.find(key); known != linked_.end()) {
        return known->second;
    }
    // The checker links stages only from files, whose endings name their stages.
    static int folders = 0;
    // The process id keeps builders running side by side apart, the counter the calls within one
    // builder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("oskavarden-glsl-" + std::to_string(getpid()) + "-" + std::to_string(++folders));
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::filesystem::path vertexFile = folder / "stage.vert";
    const std::filesystem::path pixelFile = folder / "stage.frag";
    // If the folder or a file cannot be written, the checker is not started and the caller gets
    // the same empty answer as when it cannot be run.
    bool written = !error;
    for (const auto& [path, text] : {std::pair{vertexFile, &vertex}, std::pair{pixelFile, &pixel}}) {
        std::ofstream file(path, std::ios::binary);
        file << *text;
        written = written && file.good();
    }
    std::optional<std::vector<Error>> errors;
    if (written) {
        errors = Run({"-l", vertexFile.string(), pixelFile.string()}, {});
    }
    // Done whatever the outcome, and only after Run has waited for the checker, which reads these
    // files.
    std::filesystem::remove_all(folder, error);
    if (errors) {
        linked_.emplace(key, *errors);
    }
    return errors;
}

std::optional<std::vector<GlslChecker::Error>> GlslChecker::Run(const std::vector<std::string>& options,
                                                                const std::string& text) const {
    Pipe input;
    Pipe output;
    if (!input.Open() || !output.Open()) {
        return std::nullopt;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child reads the text from one pipe and writes both its output and its error stream into
    // the other, so ParseReport sees the two as one report.
    posix_spawn_file_actions_adddup2(&actions, input.ends[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output.ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output.ends[1], STDERR_FILENO);
    // The child must not keep the write end of its own input: it would then never see the end of
    // the text and would wait for more.
    posix_spawn_file_actions_addclose(&actions, input.ends[1]);
    posix_spawn_file_actions_addclose(&actions, output.ends[0]);
    std::vector<std::string> words{program_};
    words.insert(words.end(), options.begin(), options.end());
    // The pointers lead into the strings of `words`, which therefore must not change or go before
    // the spawn. The list ends with a null pointer, as exec expects.
    std::vector<char*> arguments;
    for (std::string& word : words) {
        arguments.push_back(word.data());
    }
    arguments.push_back(nullptr);
    const std::string& program = program_;
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, program.c_str(), &actions, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent gives up the child's ends. While it held the write end of the output, the read
    // loop below would never reach the end; while it held the read end of the input, writing to a
    // checker that has gone would not fail.
    input.Close(0);
    output.Close(1);
    if (spawned != 0) {
        return std::nullopt;
    }
    {
        // Set only after the spawn, since an ignored signal stays ignored across exec and the
        // checker would inherit it.
        IgnoredBrokenPipe guard;
        size_t written = 0;
        // A pipe may take less than it is offered, so the rest is written in further rounds. An
        // interrupted call is repeated; any other failure ends the writing, and the report and
        // exit status decide the result. With an empty text, as from Link, nothing is written.
        while (written < text.size()) {
            const ssize_t count = write(input.ends[1], text.data() + written, text.size() - written);
            if (count < 0 && errno == EINTR) {
                continue;
            }
            if (count <= 0) {
                break;
            }
            written += static_cast<size_t>(count);
        }
        // Closing the write end is what tells the checker that its text is complete.
        input.Close(1);
    }
    std::string report;
    std::array<char, 4096> buffer{};
    // Reads until the child has closed its output, and only then waits for it. Waiting first could
    // block for good, with the child stuck on a full pipe.
    for (;;) {
        const ssize_t count = read(output.ends[0], buffer.data(), buffer.size());
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            break;
        }
        report.append(buffer.data(), static_cast<size_t>(count));
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // The shell's "command not found" status: posix_spawnp may start a child that cannot exec.
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 127) {
        return std::nullopt;
    }
    std::vector<Error> errors = ParseReport(report);
    // A failure whose report has no line that ParseReport takes for an error still becomes one
    // error. An empty list would tell the caller that the text is right.
    if (WEXITSTATUS(status) != 0 && errors.empty()) {
        errors.push_back({0, "the GLSL checker failed: " + Trimmed(report)});
    }
    return errors;
}

namespace {

/// A stage as the device assembles it, and the file that is its own.
struct UsedStage {
    AssembledShader shader;
    // Path below the content root, in the same form as the paths of the shader's parts.
    std::string own;

    /// Whether its own file was found; without it there is nothing to compile.
    bool HasOwnFile() const { return !shader.parts.empty() && shader.parts.back().path == own; }
    /// The text the device hands to GL for this variant.
    std::string Compiled(const ShaderStageUse& use, AlphaTestVariant variant) const {
        // Both checks must form the same text for the same use, as the text is the key of the
        // checker's memory.
        return ShaderCompilePrefix(shader.custom, use.stage, variant, use.defines) + shader.text;
    }
};

UsedStage AssembleUse(const ShaderStageUse& use, ContentBuild& build) {
    const std::filesystem::path root = build.GetContentRoot();
    // The reader holds `root` by reference and may be used only while this function runs. A file
    // that does not open is an empty optional, told apart from a file that is empty.
    const ShaderFileReader read = [&root](const std::string& path) -> std::optional<std::string> {
        std::ifstream file(root / path, std::ios::binary);
        if (!file) {
            return std::nullopt;
        }
        std::ostringstream bytes;
        bytes << file.rdbuf();
        return bytes.str();
    };
    return {AssembleShaderSource(use.family, use.name, use.stage, read),
            ShaderOwnPath(use.family, use.name, use.stage)};
}

std::vector<AlphaTestVariant> VariantsOf(ShaderStage stage) {
    // The alpha test belongs to the pixel stage, so a vertex stage has the one plain variant.
    return stage == ShaderStage::Pixel
               ? std::vector<AlphaTestVariant>(kAlphaTestVariants.begin(), kAlphaTestVariants.end())
               : std::vector<AlphaTestVariant>{AlphaTestVariant::None};
}

/// The stage and variant named where the file is shared, or an error shows only in a variant.
std::string VariantContext(const std::string& fileName, AlphaTestVariant variant,
                           const std::vector<std::string>& defines) {
    // Gives, for example, "name, alpha test less, defines A B"; the plain variant and an empty
    // list of defines add nothing.
    std::string context = fileName;
    if (variant != AlphaTestVariant::None) {
        context += ", " + VariantName(variant);
    }
    if (!defines.empty()) {
        std::string list;
        for (const std::string& define : defines) {
            list += (list.empty() ? "" : " ") + define;
        }
        context += ", defines " + list;
    }
    return context;
}

} // namespace

bool CheckShaderStage(GlslChecker& checker, const ShaderStageUse& use, ContentBuild& build) {
    const UsedStage used = AssembleUse(use, build);
    const AssembledShader& shader = used.shader;
    const std::string& own = used.own;
    // Where a fault of the use itself is told: at the set's line that names the program, or at the
    // program's own file without a line when the device names it.
    const std::string namer = use.namedIn.empty() ? own : use.namedIn;
    const int namerLine = use.namedIn.empty() ? 0 : use.line;
    if (!used.HasOwnFile()) {
        AddOnce(build, namer, namerLine,
                "the " + std::string(use.stage == ShaderStage::Vertex ? "vertex" : "pixel") + " program \"" + use.name +
                    "\" of family \"" + use.family + "\" has no source \"" + own + "\"");
        // True, because the content is at fault here and a problem says so; false is kept for a
        // checker that cannot be run.
        return true;
    }
    for (const AlphaTestVariant variant : VariantsOf(use.stage)) {
        const std::string prefix = ShaderCompilePrefix(shader.custom, use.stage, variant, use.defines);
        // The checker counts lines from the start of the prefix, so this count is taken off again
        // to find a line of the assembled source.
        const int prefixLines = static_cast<int>(std::count(prefix.begin(), prefix.end(), '\n'));
        const std::string context = VariantContext(shader.fileName, variant, use.defines);
        // The device hands no longer text to GL.
        if (const size_t size = prefix.size() + shader.text.size() + 1; size >= SHADER_STRING_MAX) {
            AddOnce(build, own, 0,
                    "the stage is " + std::to_string(size) + " bytes as compiled, more than the " +
                        std::to_string(SHADER_STRING_MAX) + " a shader may have (compiling " + context + ")",
                    "the stage is ");
            continue;
        }
        const std::optional<std::vector<GlslChecker::Error>> errors = checker.Check(prefix + shader.text, use.stage);
        if (!errors) {
            return false;
        }
        // A stage that does not compile also fails to link; the compile errors say why.
        const bool located =
            std::any_of(errors->begin(), errors->end(), [](const GlslChecker::Error& error) { return error.line > 0; });
        for (const GlslChecker::Error& error : *errors) {
            if (located && error.line == 0) {
                continue;
            }
            const std::optional<std::pair<std::string, int>> place =
                error.line > prefixLines ? shader.Locate(error.line - prefixLines) : std::nullopt;
            if (error.line > 0 && error.line <= prefixLines) {
                AddOnce(build, namer, namerLine,
                        "the defines of \"" + use.name + "\" do not compile: " + error.message);
            } else if (place) {
                // The context in brackets differs between variants. Passing the bare message as
                // the known start lets the same error at the same place match, whichever variant
                // showed it first.
                AddOnce(build, place->first, place->second, error.message + " (compiling " + context + ")",
                        error.message);
            } else {
                // Reached for an error without a line and for a line that Locate cannot place.
                AddOnce(build, own, 0, error.message + " (compiling " + context + ")", error.message);
            }
        }
    }
    return true;
}

bool CheckShaderLink(GlslChecker& checker, const ShaderStageUse& vertex, const ShaderStageUse& pixel,
                     const std::string& namedIn, int line, ContentBuild& build) {
    const UsedStage vertexStage = AssembleUse(vertex, build);
    const UsedStage pixelStage = AssembleUse(pixel, build);
    // Not told here: CheckShaderStage adds the problem for a missing source, an overlong text and
    // an error of compiling. This function skips those cases and expects that check to be made as
    // well.
    if (!vertexStage.HasOwnFile() || !pixelStage.HasOwnFile()) {
        return true;
    }
    const std::string vertexText = vertexStage.Compiled(vertex, AlphaTestVariant::None);
    for (const AlphaTestVariant variant : VariantsOf(ShaderStage::Pixel)) {
        const std::string pixelText = pixelStage.Compiled(pixel, variant);
        if (vertexText.size() + 1 >= SHADER_STRING_MAX || pixelText.size() + 1 >= SHADER_STRING_MAX) {
            continue;
        }
        // After CheckShaderStage on the same uses these answers come from the checker's memory, as
        // does the vertex stage's from the second variant on.
        const std::optional<std::vector<GlslChecker::Error>> vertexErrors = checker.Check(vertexText, vertex.stage);
        const std::optional<std::vector<GlslChecker::Error>> pixelErrors = checker.Check(pixelText, pixel.stage);
        if (!vertexErrors || !pixelErrors) {
            return false;
        }
        // A stage that does not compile cannot link either, and its own errors explain more.
        if (!vertexErrors->empty() || !pixelErrors->empty()) {
            continue;
        }
        const std::optional<std::vector<GlslChecker::Error>> errors = checker.Link(vertexText, pixelText);
        if (!errors) {
            return false;
        }
        for (const GlslChecker::Error& error : *errors) {
            // The known start holds both names and the error but not the variant, so an error that
            // all variants share is told once.
            AddOnce(build, namedIn, line,
                    "the programs \"" + vertex.name + "\" and \"" + pixel.name + "\" do not link: " + error.message +
                        " (linking " + vertexStage.shader.fileName + " with " +
                        VariantContext(pixelStage.shader.fileName, variant, pixel.defines) + ")",
                    "the programs \"" + vertex.name + "\" and \"" + pixel.name + "\" do not link: " + error.message);
        }
    }
    return true;
}

void AddMissingCheckerProblem(const GlslChecker& checker, ContentBuild& build) {
    // Always the same place and text, so several callers that find the checker missing add a
    // single problem.
    AddOnce(build, std::string(ShaderFolderKind::kFolder), 0,
            "the shaders cannot be checked: the GLSL checker \"" + checker.GetProgram() +
                "\" could not be run (install the package " + std::string(GlslChecker::kPackage) + ")");
}

void ShaderFolderKind::Build(ContentBuild& build) {
    // The order matters: a tree without shader sources never starts the checker and so does not
    // need it installed.
    if (!build.SourcesBelow(kFolder).empty() && !CheckDevicePrograms(build)) {
        AddMissingCheckerProblem(*checker_, build);
    }
    // The files are copied even after a failed check; the problems already added are what refuse
    // the build.
    LooseFolderKind(std::string(kFolder), LooseFolderKind::Names::Kept).Build(build);
}

bool ShaderFolderKind::CheckDevicePrograms(ContentBuild& build) {
    std::vector<ShaderProgramName> programs(kDeviceBuiltInPrograms.begin(), kDeviceBuiltInPrograms.end());
    // The vertex program has to come before its pixel program, as the loop over pairs below relies
    // on their places.
    programs.push_back(kDeviceFontVertexProgram);
    programs.push_back(kDeviceFontPixelProgram);
    const auto use = [](const ShaderProgramName& program) {
        return ShaderStageUse{std::string(kDeviceShaderFamily), std::string(program.name), program.stage, {}, {}, 0};
    };
    for (const ShaderProgramName& program : programs) {
        if (!CheckShaderStage(*checker_, use(program), build)) {
            return false;
        }
    }
    // The device draws with each vertex program and the pixel program after it.
    for (size_t i = 0; i + 1 < programs.size(); i += 2) {
        const ShaderStageUse pixel = use(programs[i + 1]);
        // A link error belongs to two files; the pixel program's is the one named.
        const std::string namer = "Shaders/" + ShaderFileName(pixel.family, pixel.name, pixel.stage);
        if (!CheckShaderLink(*checker_, use(programs[i]), pixel, namer, 0, build)) {
            return false;
        }
    }
    return true;
}

} // namespace GAME
