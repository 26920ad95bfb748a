/*
 * Assembles shader sources, compiles them one alpha-test variant at a time, and links vertex and
 * pixel stages into GL programs. A stage is first initialised, which only reads files and stores
 * text; GL work starts when a program is used, which asks its two stages for compiled objects,
 * links them and keeps the result. Failures are remembered as well as successes, so a broken
 * shader costs one attempt per variant and not one per draw. Stages hold shared references to
 * their programs while programs hold plain pointers back, so a dying stage must detach itself
 * before it drops its list.
 */
#include "OpenGLES/OpenGLESShader.h"

#include "OpenGLES/GLStateCache.h"
#include "Utility/Assert.h"
#include "Utility/Format.h"
#include "Utility/Strings/Paths.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <mutex>

namespace GAME {

namespace {

// Held for the whole of Initialize, and in Compile from building the text until GL has taken it.
// It is not recursive, so no code that runs under it may initialise or compile another shader.
std::mutex gSourceMutex;

std::mutex gFailureHandlerMutex;
std::function<void(const std::string&)> gCompileFailureHandler;

// The index is the attribute number given to GetAttribLocation, so the order is a contract with
// the callers: 4 is texCoord0, 7 is texCoord1 and 14 is vertexColor. Reordering the names would
// feed vertex data to the wrong inputs without any error.
constexpr std::array<const char*, 16> kAttributeNames{
    "position",  "normal",    "tangent",   "binormal",  "texCoord0", "blendWeights", "blendIndices", "texCoord1",
    "texCoord2", "texCoord3", "texCoord4", "texCoord5", "texCoord6", "texCoord7",    "vertexColor",  "positionT"};

// The enumerator's value indexes the three-element arrays of both classes, so a new variant needs
// those arrays to grow with it.
size_t VariantIndex(AlphaTestVariant variant) {
    return static_cast<size_t>(variant);
}

void PrintOut(const std::string& text) {
    std::fputs(text.c_str(), stdout);
    // Flushing at once keeps the message even when the failure handler called next ends the
    // process.
    std::fflush(stdout);
}

/// A stage that cannot be compiled, whether GL refused it or it is too long to be handed over.
void ReportCompileFailure(const std::string& path) {
    std::function<void(const std::string&)> handler;
    {
        // The handler is copied under the lock and called after it is released, so a handler may
        // itself install another one without deadlocking.
        std::lock_guard guard(gFailureHandlerMutex);
        handler = gCompileFailureHandler;
    }
    if (handler) {
        handler(path);
    }
}

} // namespace

void SetShaderCompileFailureHandler(std::function<void(const std::string& path)> handler) {
    std::lock_guard lock(gFailureHandlerMutex);
    gCompileFailureHandler = std::move(handler);
}

bool filecat(const std::string& path, std::string& buffer) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return false;
    }
    file.seekg(0, std::ios::end);
    // Opening in binary mode makes this offset a true byte count; tellg gives -1 on failure, which
    // the check below catches before the cast to size_t.
    const std::streamoff size = file.tellg();
    file.seekg(0, std::ios::beg);
    if (size < 0) {
        return false;
    }
    std::string text(static_cast<size_t>(size), '\0');
    file.read(text.data(), size);
    const std::streamsize got = file.gcount();
    text.resize(static_cast<size_t>(got));
    // Whatever was read is appended before the length is checked, so after a short read the buffer
    // holds the partial text although the result is false.
    buffer += text;
    if (got < size) {
        PrintOut(Format("Error: shader file \"%s\" corrupted.\n", path));
        return false;
    }
    return true;
}

// --- OpenGLESShader ---

OpenGLESShader::OpenGLESShader(GLenum type) : type_(type) {
    GAME_ASSERT(type == GL_VERTEX_SHADER || type == GL_FRAGMENT_SHADER);
}

OpenGLESShader::~OpenGLESShader() {
    // Programs left with neither stage go with the last reference.
    for (const auto& program : programs_) {
        // Detaching comes before the list is cleared, because clearing may destroy a program, and
        // its destructor asserts that both stage pointers are already null.
        program->DetachShader(*this);
    }
    programs_.clear();
    for (GLuint& object : compiled_) {
        if (object != 0) {
            glDeleteShader(object);
            object = 0;
        }
    }
}

// Runs no GL call, which is what lets it run away from the main thread. Each file the assembler
// asks for is read through the callback, where an unreadable file becomes nullopt and its handling
// is left to AssembleShaderSource.
bool OpenGLESShader::Initialize(std::string_view family, std::string_view name,
                                const std::vector<std::string>& defines) {
    std::lock_guard lock(gSourceMutex);
    family_ = family;
    name_ = name;
    const std::string folder = GetResourceFolder();
    AssembledShader assembled =
        AssembleShaderSource(family, name, type_ == GL_VERTEX_SHADER ? ShaderStage::Vertex : ShaderStage::Pixel,
                             [&folder](const std::string& path) -> std::optional<std::string> {
                                 std::string text;
                                 if (!filecat(folder + path, text)) {
                                     return std::nullopt;
                                 }
                                 return text;
                             });
    fileName_ = std::move(assembled.fileName);
    sourcePath_ = ShaderOwnPath(family, name, type_ == GL_VERTEX_SHADER ? ShaderStage::Vertex : ShaderStage::Pixel);
    custom_ = assembled.custom;
    source_ = std::move(assembled.text);
    defines_ = defines;
    return true;
}

// The prefix depends on stage, variant and defines and goes before the stored source, so one
// source_ serves all variants. The caller owns the returned object; GetCompiled is the one that
// keeps it for the destructor to delete.
GLuint OpenGLESShader::Compile(AlphaTestVariant variant) {
    std::unique_lock lock(gSourceMutex);
    std::string text = ShaderCompilePrefix(
        custom_, type_ == GL_VERTEX_SHADER ? ShaderStage::Vertex : ShaderStage::Pixel, variant, defines_);
    text += source_;
    if (text.size() + 1 >= SHADER_STRING_MAX) {
        PrintOut(Format("shader '%s' source is %u bytes, more than the %u a shader may have\n", fileName_,
                        static_cast<uint32_t>(text.size() + 1), static_cast<uint32_t>(SHADER_STRING_MAX)));
        // Unlocked first, so that the handler does not run while the source mutex is held.
        lock.unlock();
        ReportCompileFailure(sourcePath_);
        return 0;
    }
    const GLuint object = glCreateShader(type_);
    const char* source = text.c_str();
    const GLint length = static_cast<GLint>(text.size());
    glShaderSource(object, 1, &source, &length);
    // glShaderSource has copied the text by now, so the lock can go before the slow compile and a
    // loader thread need not wait for it.
    lock.unlock();
    glCompileShader(object);
    GLint status = GL_FALSE;
    glGetShaderiv(object, GL_COMPILE_STATUS, &status);
    if (status == GL_TRUE) {
        return object;
    }
    GLint logLength = 0;
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &logLength);
    // GL reports a length of 0 when there is no log; the minimum of one byte keeps the buffer
    // valid, and the resize below drops the terminator and unused tail.
    std::string log(static_cast<size_t>(std::max(logLength, 1)), '\0');
    glGetShaderInfoLog(object, static_cast<GLsizei>(log.size()), nullptr, log.data());
    log.resize(std::strlen(log.c_str()));
    PrintOut(Format("%s shader '%s' compile error:\n%s\n", custom_ ? "custom" : "standard", fileName_, log));
    // The full text with its prefix is printed, since line numbers in the log count from the
    // prefix and not from the file.
    PrintOut(Format("shader '%s' source:\n%s\n", fileName_, text));
    glDeleteShader(object);
    ReportCompileFailure(sourcePath_);
    return 0;
}

// Both entries are references into the arrays, so assigning them stores the result. Once a variant
// has failed, this returns 0 without calling Compile again.
GLuint OpenGLESShader::GetCompiled(AlphaTestVariant variant) {
    GLuint& object = compiled_[VariantIndex(variant)];
    bool& failed = failed_[VariantIndex(variant)];
    if (object == 0 && !failed) {
        object = Compile(variant);
        failed = object == 0;
    }
    return object;
}

// Keeps the list sorted by address and free of duplicates; FindProgram's walk depends on that
// order.
void OpenGLESShader::AddProgram(const std::shared_ptr<OpenGLESProgram>& program) {
    const auto at = std::lower_bound(programs_.begin(), programs_.end(), program,
                                     [](const auto& a, const auto& b) { return a.get() < b.get(); });
    if (at == programs_.end() || at->get() != program.get()) {
        programs_.insert(at, program);
    }
}

// Walks both sorted lists in step, always advancing the one with the lower address, so the search
// is linear. With addresses {10, 30} here and {20, 30} in the other, 10 is passed, then 20, and 30
// matches.
std::shared_ptr<OpenGLESProgram> OpenGLESShader::FindProgram(const OpenGLESShader& other) const {
    auto a = programs_.begin();
    auto b = other.programs_.begin();
    while (a != programs_.end() && b != other.programs_.end()) {
        if (a->get() == b->get()) {
            return *a;
        }
        if (a->get() < b->get()) {
            ++a;
        } else {
            ++b;
        }
    }
    return nullptr;
}

// --- OpenGLESProgram ---

OpenGLESProgram::OpenGLESProgram(GLStateCache& cache) : cache_(cache) {}

OpenGLESProgram::~OpenGLESProgram() {
    GAME_ASSERT(isEmpty());
    for (GLuint& program : programs_) {
        if (program != 0) {
            // GL puts off deleting a program that is still current. Unbinding it and resetting the
            // record also keeps a later program that reuses the name from being taken for the
            // current one.
            if (cache_.currentProgram == program) {
                cache_.currentProgram = 0;
                glUseProgram(0);
            }
            glDeleteProgram(program);
            program = 0;
        }
    }
}

// Static with a shared pointer because each stage's list must hold its own share of the ownership.
// Mixing a custom with a standard stage is only reported; the pair is still attached.
bool OpenGLESProgram::Attach(const std::shared_ptr<OpenGLESProgram>& program, OpenGLESShader* vertex,
                             OpenGLESShader* pixel) {
    program->mVertexShader = vertex;
    program->mPixelShader = pixel;
    vertex->AddProgram(program);
    pixel->AddProgram(program);
    for (Locations& locations : program->locations_) {
        locations = Locations{};
    }
    if (vertex->IsCustom() != pixel->IsCustom()) {
        std::string text = "Warning: mixing Shader types:";
        text += Format("'%s' is %scustom.\n", vertex->GetFileName(), vertex->IsCustom() ? "" : "not ");
        text += Format("'%s' is %scustom.\n", pixel->GetFileName(), pixel->IsCustom() ? "" : "not ");
        PrintOut(text);
    }
    return true;
}

void OpenGLESProgram::SetAlphaTest(bool enabled, GLenum comparison) {
    if (!enabled) {
        variant_ = AlphaTestVariant::None;
    } else {
        // Only GL_GREATER selects Greater; every other comparison selects Less. Nothing is
        // compiled here: the choice takes effect at the next GetGLProgram.
        variant_ = comparison == GL_GREATER ? AlphaTestVariant::Greater : AlphaTestVariant::Less;
    }
}

void OpenGLESProgram::SetClipPlane(bool) {}

bool OpenGLESProgram::IsCustom() const {
    return (mVertexShader != nullptr && mVertexShader->IsCustom()) ||
           (mPixelShader != nullptr && mPixelShader->IsCustom());
}

// A variant that is already linked is returned before the stages are looked at. Otherwise the
// missing objects are fetched and linked, and 0 is returned when a stage is absent, does not
// compile, or the pair has failed to link before.
GLuint OpenGLESProgram::GetGLProgram() {
    const size_t v = VariantIndex(variant_);
    if (programs_[v] != 0) {
        return programs_[v];
    }
    if (mVertexShader == nullptr || mPixelShader == nullptr) {
        return 0;
    }
    if (vertexObject_ == 0) {
        // The vertex stage is always taken in its None form and shared by the three variants; only
        // the pixel stage is compiled per variant.
        vertexObject_ = mVertexShader->GetCompiled(AlphaTestVariant::None);
    }
    if (pixelObjects_[v] == 0) {
        pixelObjects_[v] = mPixelShader->GetCompiled(variant_);
    }
    if (vertexObject_ == 0 || pixelObjects_[v] == 0 || linkFailed_[v]) {
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertexObject_);
    glAttachShader(program, pixelObjects_[v]);
    glLinkProgram(program);
    GLint status = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    if (status != GL_TRUE) {
        std::string log(4096, '\0');
        GLsizei length = 0;
        // The log is cut at 4096 bytes; the length GL returns leaves out the terminator, so the
        // resize gives exactly the text.
        glGetProgramInfoLog(program, static_cast<GLsizei>(log.size()), &length, log.data());
        log.resize(static_cast<size_t>(std::max(length, 0)));
        PrintOut(Format("SHADER LINK FAILED\nvertex: '%s'\npixel: '%s'\n%s\n", mVertexShader->GetFileName(),
                        mPixelShader->GetFileName(), log));
        glDeleteProgram(program);
        linkFailed_[v] = true;
        return 0;
    }
    programs_[v] = program;
    // Each variant is its own GL program, so its locations are its own.
    locations_[v] = Locations{};
    return program;
}

bool OpenGLESProgram::Use() {
    const GLuint program = GetGLProgram();
    if (program == 0) {
        return false;
    }
    cache_.UseProgram(program);
    return true;
}

// The cache is picked by the current variant and not by the program argument, so the caller must
// pass what GetGLProgram returned for this same variant. A location of -1 is cached too, so an
// attribute the shader lacks is looked up once.
GLint OpenGLESProgram::GetAttribLocation(GLuint program, int attribute) {
    if (attribute < 0 || attribute >= 16) {
        return -1;
    }
    Locations& l = locations_[VariantIndex(variant_)];
    if (!l.attributesKnown.test(static_cast<size_t>(attribute))) {
        l.attributes[static_cast<size_t>(attribute)] =
            glGetAttribLocation(program, kAttributeNames[static_cast<size_t>(attribute)]);
        l.attributesKnown.set(static_cast<size_t>(attribute));
    }
    return l.attributes[static_cast<size_t>(attribute)];
}

GLint OpenGLESProgram::GetSamplerLocation(GLuint program, int unit) {
    if (unit < 0 || unit >= 8) {
        return -1;
    }
    Locations& l = locations_[VariantIndex(variant_)];
    if (!l.samplersKnown.test(static_cast<size_t>(unit))) {
        // Overwrites the X of "samplerX", so unit 3 asks for "sampler3". One character is
        // replaced, which works because units stay below 8.
        samplerName_[7] = static_cast<char>('0' + unit);
        l.samplers[static_cast<size_t>(unit)] = glGetUniformLocation(program, samplerName_.c_str());
        l.samplersKnown.set(static_cast<size_t>(unit));
    }
    return l.samplers[static_cast<size_t>(unit)];
}

GLint OpenGLESProgram::GetConstantLocation(GLuint program, int constant) {
    if (constant < 0 || constant >= kUniform_public) {
        return -1;
    }
    Locations& l = locations_[VariantIndex(variant_)];
    if (!l.constantsKnown.test(static_cast<size_t>(constant))) {
        // The std::string supplies the terminated text that glGetUniformLocation needs.
        const std::string name(shaders_index2constant(constant));
        l.constants[static_cast<size_t>(constant)] = glGetUniformLocation(program, name.c_str());
        l.constantsKnown.set(static_cast<size_t>(constant));
    }
    return l.constants[static_cast<size_t>(constant)];
}

void OpenGLESProgram::RecordTexture(int unit, GLuint name) {
    if (unit >= 0 && unit < 8) {
        locations_[VariantIndex(variant_)].textures[static_cast<size_t>(unit)] = name;
    }
}

// Called from the stage's destructor. The object names are only forgotten here, because the stage
// owns them and deletes them itself right afterwards; GL programs already linked are kept until
// this object is destroyed.
void OpenGLESProgram::DetachShader(OpenGLESShader& shader) {
    if (&shader == mVertexShader) {
        mVertexShader = nullptr;
        vertexObject_ = 0;
    } else if (&shader == mPixelShader) {
        mPixelShader = nullptr;
        pixelObjects_ = {};
    } else {
        GAME_ASSERT(false);
    }
}

} // namespace GAME
