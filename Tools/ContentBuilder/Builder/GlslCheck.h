// The check of the GLSL programs: every stage that a shader set or the render device compiles is
// assembled from Content/Shaders exactly as the device does it (Engine/Graphics/ShaderSource.h),
// in each alpha-test variant it may be compiled in, and handed to a GLSL ES checker, the
// glslangValidator program of Debian's glslang-tools. An error is refused at the file and line
// of the source it came from; a define that breaks a stage at the line of the set that gives it.
// Without the checker the shaders cannot be checked, and the build is refused saying so.
//
// One checker per builder; main thread only. It remembers the answer for each text it checked,
// so a stage that several sets share is checked once.
#pragma once

#include "ContentBuilder.h"
#include "Engine/Graphics/ShaderSource.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace GAME {

class GlslChecker {
public:
    static constexpr std::string_view kProgram = "glslangValidator";
    static constexpr std::string_view kPackage = "glslang-tools";

    /// `program` is looked up on the search path.
    explicit GlslChecker(std::string program = std::string(kProgram)) : program_(std::move(program)) {}

    struct Error {
        /// Line of the checked text, from 1; 0 when the error has none (a stage without main).
        int line = 0;
        std::string message;
    };

    /// The errors of one stage's complete text, empty when it compiles and links; nothing when the
    /// checker cannot be run.
    std::optional<std::vector<Error>> Check(const std::string& text, ShaderStage stage);
    /// The errors of linking a vertex stage's complete text with a pixel stage's, which each
    /// compile on their own; empty when they link, nothing when the checker cannot be run.
    std::optional<std::vector<Error>> Link(const std::string& vertex, const std::string& pixel);

    const std::string& GetProgram() const { return program_; }

private:
    /// Runs the checker with these options after its name, `text` on its input.
    std::optional<std::vector<Error>> Run(const std::vector<std::string>& options, const std::string& text) const;

    std::string program_;
    std::map<std::pair<ShaderStage, std::string>, std::vector<Error>> checked_;
    std::map<std::pair<std::string, std::string>, std::vector<Error>> linked_;
};

/// A stage the game compiles, and who names it: a shader set's program (file and line), or the
/// device itself (no file).
struct ShaderStageUse {
    std::string family;
    std::string name;
    ShaderStage stage = ShaderStage::Vertex;
    std::vector<std::string> defines;
    std::string namedIn;
    int line = 0;
};

/// Checks a stage in every variant the device may compile it in, adding a problem for each error
/// and for a stage whose own file is missing. False when the checker cannot be run (nothing is
/// added then: the caller says so once).
bool CheckShaderStage(GlslChecker& checker, const ShaderStageUse& use, ContentBuild& build);

/// Checks that a vertex and a pixel stage that are used together link, in every variant of the
/// pixel stage, adding a problem at `namedIn` and `line` for each error. Stages that do not
/// compile on their own are left to their own problems. False when the checker cannot be run.
bool CheckShaderLink(GlslChecker& checker, const ShaderStageUse& vertex, const ShaderStageUse& pixel,
                     const std::string& namedIn, int line, ContentBuild& build);

/// The problem for a build that has shaders and no checker.
void AddMissingCheckerProblem(const GlslChecker& checker, ContentBuild& build);

/// The Shaders folder copied as it is (the device reads the sources loose, by their names), after
/// the check of the device's own programs and of the pairs it draws with. A content tree without a Shaders folder has
/// nothing to check; one with shaders and no checker is refused.
class ShaderFolderKind : public ContentKind {
public:
    static constexpr std::string_view kFolder = "Shaders";

    explicit ShaderFolderKind(std::shared_ptr<GlslChecker> checker) : checker_(std::move(checker)) {}
    std::string_view GetName() const override { return kFolder; }
    void Build(ContentBuild& build) override;

private:
    /// The device's own programs, each and in their pairs; false when the checker cannot be run.
    bool CheckDevicePrograms(ContentBuild& build);

    std::shared_ptr<GlslChecker> checker_;
};

} // namespace GAME
