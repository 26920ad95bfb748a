// One GL shader stage of a shader set (OpenGLESShader) and the pairing of a vertex with a pixel
// stage into programs (OpenGLESProgram). A stage assembles its GLSL ES 1.00 source from the
// Shaders folder of the resources and compiles lazily, once per alpha-test variant; a program
// links lazily per variant and caches its attribute, sampler and constant locations per variant.
//
// A program is shared by its two stages (each keeps a list sorted by address) and goes when the
// second stage lets it go. Stages may be created and assembled on the resource loader thread;
// compiling, linking and every location query run on the main thread. One global mutex keeps
// the assembly of a source and its hand-over to GL from running on two threads at once.
#pragma once

#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Graphics/ShaderNames.h"
#include "Engine/Graphics/ShaderSource.h"
#include "OpenGLES/GL.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace GAME {

struct GLStateCache;
class OpenGLESProgram;

/// Called on the compiling thread with the stage's own file below the resource folder
/// ("Shaders/Material_BaseVS.vs.glsl", "Shaders/custom/<family>/<file name>") when a stage does
/// not compile or is too long to be compiled, after the failure is printed. The program installs
/// one that ends the game as for any damaged data file; with none (an empty function) the stage
/// is simply left without a GL object.
void SetShaderCompileFailureHandler(std::function<void(const std::string& path)> handler);

class OpenGLESShader final : public RenderShader {
public:
    /// GL_VERTEX_SHADER or GL_FRAGMENT_SHADER.
    explicit OpenGLESShader(GLenum type);
    ~OpenGLESShader() override;
    OpenGLESShader(const OpenGLESShader&) = delete;
    OpenGLESShader& operator=(const OpenGLESShader&) = delete;

    /// Assembles the source from the family's files; keeps the defines. Any thread. True.
    bool Initialize(std::string_view family, std::string_view name, const std::vector<std::string>& defines);
    /// A freshly compiled GL shader object of the variant, or 0 (reported on standard output).
    GLuint Compile(AlphaTestVariant variant);
    /// The stage's object of the variant, compiled on first use and kept.
    GLuint GetCompiled(AlphaTestVariant variant);

    void AddProgram(const std::shared_ptr<OpenGLESProgram>& program);
    /// The program both stages belong to, or null.
    std::shared_ptr<OpenGLESProgram> FindProgram(const OpenGLESShader& other) const;

    GLenum GetType() const { return type_; }
    bool IsCustom() const { return custom_; }
    const std::string& GetFamily() const { return family_; }
    const std::string& GetName() const { return name_; }
    const std::string& GetFileName() const { return fileName_; }
    const std::string& GetSource() const { return source_; }
    const std::vector<std::string>& GetDefines() const { return defines_; }
    size_t GetProgramCount() const { return programs_.size(); }

private:
    std::vector<std::shared_ptr<OpenGLESProgram>> programs_;
    GLenum type_;
    std::string family_;
    std::string name_;
    std::string source_;
    bool custom_ = false;
    std::array<GLuint, 3> compiled_{};
    /// Variants that failed to compile: their source does not change, so they are not tried
    /// again (and their error not printed again) on every draw.
    std::array<bool, 3> failed_{};
    std::string fileName_;
    /// The stage's own file below the resource folder, named when it does not compile.
    std::string sourcePath_;
    std::vector<std::string> defines_;
};

class OpenGLESProgram {
public:
    explicit OpenGLESProgram(GLStateCache& cache);
    /// Both stages must have let the program go; deletes the linked GL programs.
    ~OpenGLESProgram();
    OpenGLESProgram(const OpenGLESProgram&) = delete;
    OpenGLESProgram& operator=(const OpenGLESProgram&) = delete;

    /// Stores both stages and registers with both; clears the location caches. True.
    static bool Attach(const std::shared_ptr<OpenGLESProgram>& program, OpenGLESShader* vertex, OpenGLESShader* pixel);
    void SetAlphaTest(bool enabled, GLenum comparison);
    /// User clip planes reach the shaders only as the "ClipPlane" constant.
    void SetClipPlane(bool enabled);
    /// The linked GL program of the current variant (linking it first), or 0.
    GLuint GetGLProgram();
    /// Makes the program current through the state cache; false when it does not link.
    bool Use();
    GLint GetAttribLocation(GLuint program, int attribute);
    GLint GetSamplerLocation(GLuint program, int unit);
    GLint GetConstantLocation(GLuint program, int constant);
    /// Records the GL texture name bound to a unit for this program's current variant.
    void RecordTexture(int unit, GLuint name);
    void DetachShader(OpenGLESShader& shader);
    bool isEmpty() const { return mVertexShader == nullptr && mPixelShader == nullptr; }
    /// When either stage came from custom files.
    bool IsCustom() const;
    AlphaTestVariant GetVariant() const { return variant_; }
    OpenGLESShader* GetVertexShader() const { return mVertexShader; }
    OpenGLESShader* GetPixelShader() const { return mPixelShader; }

private:
    /// Locations and bound textures of one linked variant.
    struct Locations {
        std::array<GLint, 16> attributes{};
        std::bitset<16> attributesKnown;
        std::array<GLint, 8> samplers{};
        std::bitset<8> samplersKnown;
        std::array<GLint, kUniform_public> constants{};
        std::bitset<kUniform_public> constantsKnown;
        std::array<GLuint, 8> textures{};
    };

    GLStateCache& cache_;
    OpenGLESShader* mVertexShader = nullptr;
    OpenGLESShader* mPixelShader = nullptr;
    GLuint vertexObject_ = 0;
    std::array<GLuint, 3> pixelObjects_{};
    std::array<GLuint, 3> programs_{};
    /// Variants whose stages did not link: tried once, reported once.
    std::array<bool, 3> linkFailed_{};
    AlphaTestVariant variant_ = AlphaTestVariant::None;
    std::array<Locations, 3> locations_;
    std::string samplerName_ = "samplerX";
};

/// The text of a shader file below the resource folder appended to the buffer; false when the
/// file cannot be opened or reads short ("corrupted" on standard output).
bool filecat(const std::string& path, std::string& buffer);

} // namespace GAME
