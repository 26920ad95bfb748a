/*
 * Turns the engine's render-device calls into OpenGL ES. Setters touch no GL: they write the
 * wanted state into newState_, or into the pending fields of cache_, and mark the block dirty.
 * ApplyState then compares that with lastState_ and the applied fields, sends GL the differences,
 * and binds the program, its constants and its textures. Creators hand ownership to the caller,
 * while the state blocks keep raw pointers, so an object has to leave both blocks before it dies.
 * Initialize must have succeeded before the built-in shaders and declarations exist, and GL work
 * needs the context to be current.
 */
#include "OpenGLES/OpenGLESDevice.h"

#include "Engine/Core/Engine.h"
#include "OpenGLES/OpenGLESBuffers.h"
#include "OpenGLES/OpenGLESFont.h"
#include "OpenGLES/OpenGLESShader.h"
#include "OpenGLES/OpenGLESSurface.h"
#include "OpenGLES/OpenGLESTexture.h"
#include "Utility/Log.h"

#include <SDL.h>

#include <atomic>
#include <cstdio>
#include <cstring>

namespace GAME {

namespace {

// One flag for the whole process, shared by every device; atomic so that it can be switched on one
// thread while another reads it.
std::atomic<bool> gGeometryHacks{false};

constexpr std::string_view kChannel = "OpenGLES";

struct GenerationRecord {
    const char* name;
    int32_t code;
};
// Rows are found by their position, not by the code beside the name: GenerationName(9) gives
// "OpenGL" although that row holds code 2. Keep the order when adding rows.
constexpr std::array<GenerationRecord, 12> kGenerations{{{"Unknown", 0},
                                                         {"GeForce3", 1},
                                                         {"GeForce4", 2},
                                                         {"GeForce5", 3},
                                                         {"GeForce6", 4},
                                                         {"Radeon9000", 5},
                                                         {"R200", 6},
                                                         {"Unknown", 0},
                                                         {"Unknown", 0},
                                                         {"OpenGL", 2},
                                                         {"OpenGLES", 2},
                                                         {"Angle", 2}}};

// Indexed by the CompareFunc value, so the order must follow that enum; code 3 gives GL_LEQUAL.
// The setters handle Always by name before looking here and read only the first seven entries.
constexpr std::array<GLenum, 8> kCompare{GL_NEVER,   GL_EQUAL,  GL_LESS,     GL_LEQUAL,
                                         GL_GREATER, GL_GEQUAL, GL_NOTEQUAL, GL_ALWAYS};
// Indexed by the BlendFactor value. GL_ZERO stands at both 1 and 4, so the table cannot be
// inverted exactly; UnmapBlend settles the tie.
constexpr std::array<GLenum, 13> kBlend{GL_ONE,
                                        GL_ZERO,
                                        GL_DST_COLOR,
                                        GL_SRC_COLOR,
                                        GL_ZERO,
                                        GL_DST_ALPHA,
                                        GL_SRC_ALPHA,
                                        GL_ONE_MINUS_DST_ALPHA,
                                        GL_ONE_MINUS_SRC_ALPHA,
                                        GL_ONE_MINUS_DST_COLOR,
                                        GL_ONE_MINUS_SRC_COLOR,
                                        GL_CONSTANT_COLOR,
                                        GL_ONE_MINUS_CONSTANT_COLOR};

// A factor past the end of the table becomes GL_ZERO instead of reading outside it.
GLenum MapBlend(BlendFactor factor) {
    const auto code = static_cast<uint32_t>(factor);
    return code < kBlend.size() ? kBlend[code] : GL_ZERO;
}

// Searches kBlend backwards from GL value to factor. GL_SRC_ALPHA is found at index 6 and returns
// factor 6, but a factor of 4 was stored as GL_ZERO and comes back as BlendFactor::Zero. A value
// that is not in the table also gives Zero.
BlendFactor UnmapBlend(GLenum value) {
    if (value == GL_ONE) {
        return BlendFactor::One;
    }
    if (value == GL_ZERO) {
        return BlendFactor::Zero;
    }
    for (size_t i = 2; i < kBlend.size(); ++i) {
        if (kBlend[i] == value && i != 4) {
            return static_cast<BlendFactor>(i);
        }
    }
    return BlendFactor::Zero;
}

// The built-in declarations: PositionColor, PositionColorTex1, PositionColorTex2.
const std::array<std::vector<VertexElement>, 3> kBuiltInLayouts{{
    {{0, VertexUsage::Position, VertexElementType::Float3}, {0, VertexUsage::VertexColor, VertexElementType::Float4}},
    {{0, VertexUsage::Position, VertexElementType::Float3},
     {0, VertexUsage::VertexColor, VertexElementType::Float4},
     {0, VertexUsage::TexCoord0, VertexElementType::Float2}},
    {{0, VertexUsage::Position, VertexElementType::Float3},
     {0, VertexUsage::VertexColor, VertexElementType::Float4},
     {0, VertexUsage::TexCoord0, VertexElementType::Float2},
     {0, VertexUsage::TexCoord1, VertexElementType::Float2}},
}};

} // namespace

// Negative codes and codes of 12 or more give "Unknown", so the result is never null and can go
// straight to the log.
const char* OpenGLESDevice::GenerationName(int32_t code) {
    return code >= 0 && code < static_cast<int32_t>(kGenerations.size()) ? kGenerations[static_cast<size_t>(code)].name
                                                                         : "Unknown";
}

void OpenGLESDevice::SetGeometryHacks(bool enabled) {
    gGeometryHacks.store(enabled);
}

bool OpenGLESDevice::AreGeometryHacksEnabled() {
    return gGeometryHacks.load();
}

std::unique_ptr<RenderDevice> CreateOpenGLESDevice(std::string_view) {
    // The log seam takes the channel by name; registering it lets the engine list it. A graphics
    // engine that runs alone (the texture fuzz entry, the tests on a device) makes its device with
    // no engine to list it.
    if (gEngine != nullptr) {
        gEngine->RegisterLogChannel(kChannel);
    }
    return std::make_unique<OpenGLESDevice>();
}

OpenGLESDevice::OpenGLESDevice() : declarations_(std::make_shared<VertexDeclarationCache>()), writeCombiner_(cache_) {}

// Needs the GL context still current, because framebuffer names are deleted here. The built-in
// declarations go first, while the declaration cache they came from is still filled.
OpenGLESDevice::~OpenGLESDevice() {
    DestroyBuiltIns();
    declarations_->Clear();
    // Released by hand while cache_ and the state blocks still exist; left to member destruction,
    // it would depend on the order in which the class declares its members.
    overlayTexture_.reset();
    for (GLuint& framebuffer : framebuffers_) {
        if (framebuffer != 0) {
            glDeleteFramebuffers(1, &framebuffer);
            framebuffer = 0;
        }
    }
}

// Returns the primary surface, owned by the caller, while the device keeps only a raw pointer to
// it. With no window or an empty drawable it returns null early: the framebuffer names exist by
// then, but the state blocks are not reset and no built-ins are made. It may run again on the same
// device.
std::unique_ptr<RenderSurface> OpenGLESDevice::Initialize(SDL_Window* window, const DeviceParameters&) {
    deviceInfo_ = "OpenGLES vendor:";
    videoMemory_ = kVideoMemory;
    SetClearColor({0.0f, 0.0f, 0.0f, 1.0f});
    Clear(ClearFlags::kColor);
    SetFillMode(0);
    for (int32_t stage = 0; stage < 8; ++stage) {
        SetSamplerState(stage, SamplerState::MinFilter, FilterMode::kLinear);
        SetSamplerState(stage, SamplerState::MagFilter, FilterMode::kLinear);
        SetSamplerState(stage, SamplerState::MipFilter, FilterMode::kNone);
    }
    LogToChannel(LogLevel::Information, kChannel, "OpenGLES Info = %s", deviceInfo_);
    LogToChannel(LogLevel::Information, kChannel, "Generation = %s", GenerationName(generation_));
    SetCullMode(CullMode::None);
    // Names are generated only once; a second Initialize finds the first one non-zero and keeps
    // them all.
    if (framebuffers_[0] == 0) {
        glGenFramebuffers(static_cast<GLsizei>(framebuffers_.size()), framebuffers_.data());
    }
    // The drawable's size is all the device needs of the window; headless video drivers
    // refuse the window-system information.
    if (window == nullptr) {
        return nullptr;
    }
    SDL_GL_GetDrawableSize(window, &drawableWidth_, &drawableHeight_);
    if (drawableWidth_ <= 0 || drawableHeight_ <= 0) {
        return nullptr;
    }
    window_ = window;
    auto primary = std::make_unique<OpenGLESSurface>(*this, cache_);
    primarySurface_ = primary.get();
    GLint framebuffer = 0;
    // The window system may put the drawable behind a framebuffer other than 0, so the bound name
    // is asked for and kept instead of being assumed.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    defaultFramebuffer_ = static_cast<GLuint>(framebuffer);
    // glGetString can return null, for instance without a current context, and strstr must not be
    // given null; both features then count as unsupported.
    const GLubyte* extensions = glGetString(GL_EXTENSIONS);
    OpenGLESTexture::SetPVRTCSupported(
        extensions != nullptr &&
        std::strstr(reinterpret_cast<const char*>(extensions), "GL_IMG_texture_compression_pvrtc") != nullptr);
    OpenGLESTexture::SetShadowSamplersSupported(
        extensions != nullptr &&
        std::strstr(reinterpret_cast<const char*>(extensions), "GL_EXT_shadow_samplers") != nullptr);
    // Both blocks start equal, so ApplyState sees no difference and sends nothing for these
    // fields. That holds only while the GL calls below match the defaults of RenderStateBlock:
    // change a default there and the call here has to change too. Cull mode and write masks live
    // in cache_ and are not touched by this.
    newState_ = RenderStateBlock{};
    lastState_ = RenderStateBlock{};
    // The applied block now claims the defaults; GL is told them too, as the graphics engine
    // initialises the device again after a reset, on a context that has seen other states.
    glDisable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ZERO);
    glBlendColor(0.0f, 0.0f, 0.0f, 0.0f);
    glBlendEquation(GL_FUNC_ADD);
    glDepthFunc(GL_LESS);
    glDisable(GL_DEPTH_TEST);
    glPolygonOffset(0.0f, 0.0f);
    SetViewport({0, 0, drawableWidth_, drawableHeight_});
    // On a repeated Initialize the old built-ins are destroyed before new ones are made, so
    // pointers taken earlier from GetBuiltInDeclaration are no longer valid.
    DestroyBuiltIns();
    CreateBuiltIns();
    // The culled side is fixed here once; SetCullMode chooses only which winding counts as the
    // front.
    glCullFace(GL_BACK);
    return primary;
}

// Builds the declarations first, then one shader for each entry of kDeviceBuiltInPrograms, in the
// same order, so an index into that list is also an index into builtInPrograms_. A shader that
// fails to initialise leaves a null slot and the loop goes on.
void OpenGLESDevice::CreateBuiltIns() {
    for (size_t i = 0; i < kBuiltInLayouts.size(); ++i) {
        builtInDeclarations_[i] = CreateVertexDeclaration(kBuiltInLayouts[i]);
    }
    SetVertexShader(nullptr);
    SetPixelShader(nullptr);
    const std::vector<std::string> noDefines;
    // The slot array and the name list are sized separately; this stops the build if one grows
    // without the other, which would let the loop write past the slots.
    static_assert(kDeviceBuiltInPrograms.size() == kBuiltInProgramCount);
    for (size_t i = 0; i < kDeviceBuiltInPrograms.size(); ++i) {
        const ShaderProgramName& program = kDeviceBuiltInPrograms[i];
        builtInPrograms_[i] = program.stage == ShaderStage::Vertex
                                  ? CreateVertexShader({}, kDeviceShaderFamily, program.name, noDefines)
                                  : CreatePixelShader({}, kDeviceShaderFamily, program.name, noDefines);
    }
}

// Slots may be empty, so this can run before the first CreateBuiltIns or twice in a row. Each
// shader is taken out of the state blocks before it is freed.
void OpenGLESDevice::DestroyBuiltIns() {
    for (auto& program : builtInPrograms_) {
        if (program != nullptr) {
            ClearStateReferences(program.get());
            program.reset();
        }
    }
    for (auto& declaration : builtInDeclarations_) {
        declaration.reset();
    }
}

// Index 0 is position and colour, 1 adds one texture coordinate, 2 adds two. Other indices give
// null, and so does a valid index before CreateBuiltIns has run. The device keeps ownership.
RenderVertexDeclaration* OpenGLESDevice::GetBuiltInDeclaration(int index) const {
    return index >= 0 && index < 3 ? builtInDeclarations_[static_cast<size_t>(index)].get() : nullptr;
}

bool OpenGLESDevice::SupportsNonPowerOfTwoTextures() const {
    return deviceInfo_.find("GL_ARB_texture_non_power_of_two") != std::string::npos;
}

// Takes an object that is about to die out of both blocks, matching by address alone. lastState_
// matters as much as newState_: a new shader could be allocated at the freed address, and
// ApplyState would then see the same pointer and keep the old program. A null object matches only
// slots that are already empty.
void OpenGLESDevice::ClearStateReferences(const void* object) {
    for (RenderStateBlock* block : {&newState_, &lastState_}) {
        if (block->vertexShader == object || block->pixelShader == object) {
            block->vertexShader = block->vertexShader == object ? nullptr : block->vertexShader;
            block->pixelShader = block->pixelShader == object ? nullptr : block->pixelShader;
            // A linked program belongs to a pair of shaders, so losing either one drops it, and
            // the dirty flag makes the next ApplyState choose again.
            block->program.reset();
            block->dirty = true;
        }
        for (auto& texture : block->textures) {
            if (texture == object) {
                texture = nullptr;
            }
        }
        if (block->indexBuffer == object) {
            block->indexBuffer = nullptr;
        }
        if (block->dynamicIndexBuffer == object) {
            block->dynamicIndexBuffer = nullptr;
        }
        for (auto& stream : block->streams) {
            if (stream.buffer == object) {
                // The whole entry is cleared, so no stride or offset stays behind without its
                // buffer.
                stream = {};
            }
        }
        for (auto& stream : block->dynamicStreams) {
            if (stream.buffer == object) {
                stream = {};
            }
        }
    }
}

void OpenGLESDevice::ForgetTexture(const OpenGLESTexture& texture) {
    ClearStateReferences(&texture);
}

// --- Object creation ---

std::unique_ptr<RenderVertexBuffer> OpenGLESDevice::CreateVertexBuffer(RenderVertexBuffer::Usage usage, uint32_t size) {
    auto buffer = std::make_unique<OpenGLESVertexBuffer>(cache_);
    buffer->Initialize(usage, size);
    return buffer;
}

void OpenGLESDevice::DestroyVertexBuffer(std::unique_ptr<RenderVertexBuffer>& buffer) {
    ClearStateReferences(buffer.get());
    buffer.reset();
}

std::unique_ptr<RenderDynamicVertexBuffer> OpenGLESDevice::CreateDynamicVertexBuffer(int32_t capacity) {
    auto buffer = std::make_unique<OpenGLESDynamicVertexBuffer>(cache_, capacity);
    // The constructor only takes the capacity; this call creates the GL storage, and Lock returns
    // null until it has run. A capacity of 4 MiB starts with 1 MiB of storage
    // (kFirstStorageBytes), one of 64 KiB starts with 64 KiB.
    buffer->RestoreDeviceObjects();
    return buffer;
}

void OpenGLESDevice::DestroyDynamicVertexBuffer(std::unique_ptr<RenderDynamicVertexBuffer>& buffer) {
    ClearStateReferences(buffer.get());
    buffer.reset();
}

std::unique_ptr<RenderDynamicIndexBuffer> OpenGLESDevice::CreateDynamicIndexBuffer(uint32_t capacity) {
    // Rings made here hold 32-bit indices; the 16-bit choice exists only for the static buffers of
    // CreateIndexBuffer.
    auto buffer = std::make_unique<OpenGLESDynamicIndexBuffer>(cache_, capacity, GL_UNSIGNED_INT);
    buffer->Restore();
    return buffer;
}

void OpenGLESDevice::DestroyDynamicIndexBuffer(std::unique_ptr<RenderDynamicIndexBuffer>& buffer) {
    ClearStateReferences(buffer.get());
    buffer.reset();
}

std::unique_ptr<RenderIndexBuffer> OpenGLESDevice::CreateIndexBuffer(int32_t count, int32_t indexSize) {
    auto buffer = std::make_unique<OpenGLESIndexBuffer>(cache_);
    // Initialize refuses a negative count and any index size other than 2 or 4 bytes; the caller
    // then gets null and the half-made buffer is freed here.
    if (!buffer->Initialize(count, indexSize)) {
        return nullptr;
    }
    return buffer;
}

void OpenGLESDevice::DestroyIndexBuffer(std::unique_ptr<RenderIndexBuffer>& buffer) {
    ClearStateReferences(buffer.get());
    buffer.reset();
}

std::unique_ptr<RenderVertexDeclaration>
OpenGLESDevice::CreateVertexDeclaration(std::span<const VertexElement> elements) {
    return declarations_->Create(VertexLayoutList(elements.begin(), elements.end()));
}

void OpenGLESDevice::DestroyVertexDeclaration(std::unique_ptr<RenderVertexDeclaration>& declaration) {
    declaration.reset();
}

void OpenGLESDevice::UnregisterVertexDeclaration(RenderVertexDeclaration& declaration) {
    // The cast is unchecked, so the declaration must be one made by CreateVertexDeclaration of an
    // OpenGL ES device.
    declarations_->Release(static_cast<OpenGLESVertexDeclaration&>(declaration));
}

// The byte span is ignored: the shader is identified by family, program name and defines. Null
// means that Initialize failed.
std::unique_ptr<RenderShader> OpenGLESDevice::CreateVertexShader(std::span<const uint8_t>, std::string_view family,
                                                                 std::string_view program,
                                                                 const std::vector<std::string>& defines) {
    auto shader = std::make_unique<OpenGLESShader>(GL_VERTEX_SHADER);
    if (!shader->Initialize(family, program, defines)) {
        return nullptr;
    }
    return shader;
}

std::unique_ptr<RenderShader> OpenGLESDevice::CreatePixelShader(std::span<const uint8_t>, std::string_view family,
                                                                std::string_view program,
                                                                const std::vector<std::string>& defines) {
    auto shader = std::make_unique<OpenGLESShader>(GL_FRAGMENT_SHADER);
    if (!shader->Initialize(family, program, defines)) {
        return nullptr;
    }
    return shader;
}

void OpenGLESDevice::DestroyVertexShader(std::unique_ptr<RenderShader>& shader) {
    ClearStateReferences(shader.get());
    shader.reset();
}

void OpenGLESDevice::DestroyPixelShader(std::unique_ptr<RenderShader>& shader) {
    ClearStateReferences(shader.get());
    shader.reset();
}

std::unique_ptr<RenderTexture> OpenGLESDevice::CreateTexture(int32_t width, int32_t height, TextureFormat format,
                                                             bool dynamic) {
    // Cleared at the start of each creation, so the flag describes only the latest attempt. The
    // texture reports 0 for success and 2 for exhausted memory; any other code fails with the flag
    // left false, which lets a caller tell a lack of memory from bad input.
    textureMemoryExhausted_ = false;
    auto texture = std::make_unique<OpenGLESTexture>(*this, cache_);
    const int32_t result = texture->Create(width, height, format, dynamic);
    if (result != 0) {
        textureMemoryExhausted_ = result == 2;
        return nullptr;
    }
    return texture;
}

std::unique_ptr<RenderTexture> OpenGLESDevice::CreateTextureFromRGBA(int32_t width, int32_t height,
                                                                     const uint8_t* pixels) {
    textureMemoryExhausted_ = false;
    auto texture = std::make_unique<OpenGLESTexture>(*this, cache_);
    const int32_t result = texture->CreateFromRGBA(width, height, pixels, false);
    if (result != 0) {
        textureMemoryExhausted_ = result == 2;
        return nullptr;
    }
    return texture;
}

std::unique_ptr<RenderTexture> OpenGLESDevice::CreateTextureFromAlpha(int32_t width, int32_t height,
                                                                      const uint8_t* alpha) {
    textureMemoryExhausted_ = false;
    auto texture = std::make_unique<OpenGLESTexture>(*this, cache_);
    const int32_t result = texture->CreateFromAlpha(width, height, alpha, false);
    if (result != 0) {
        textureMemoryExhausted_ = result == 2;
        return nullptr;
    }
    return texture;
}

std::unique_ptr<RenderTexture> OpenGLESDevice::CreateTextureFromImage(std::span<const uint8_t> image, int32_t) {
    textureMemoryExhausted_ = false;
    if (image.empty()) {
        return nullptr;
    }
    auto texture = std::make_unique<OpenGLESTexture>(*this, cache_);
    // Stays 1, a plain failure, when the first byte is neither 'P' nor 'D', so unknown data
    // returns null without being reported as exhausted memory.
    int32_t result = 1;
    // The first byte alone picks the reader: PVR files start with "PVR" and DDS files with "DDS ".
    // Checking the rest of the header is left to that reader.
    if (image[0] == 'P') {
        result = texture->CreateFromPVR(image);
    } else if (image[0] == 'D') {
        std::string error;
        result = texture->CreateFromDDS(image, error);
        if (result != 0) {
            LogToChannel(LogLevel::Error, kChannel, "DDS texture: %s", error);
        }
    }
    if (result != 0) {
        textureMemoryExhausted_ = result == 2;
        return nullptr;
    }
    return texture;
}

// Works for DDS data only; a PVR image gives false. The start may be just the first bytes of the
// image, with length passed separately. On failure width and height keep the caller's values,
// because the reader writes into locals.
bool OpenGLESDevice::ReadImageSize(std::span<const uint8_t> start, size_t length, int32_t& width,
                                   int32_t& height) const {
    uint32_t w = 0;
    uint32_t h = 0;
    if (start.empty() || start[0] != 'D' || !DDSReader::ReadSize(start, length, w, h)) {
        return false;
    }
    width = static_cast<int32_t>(w);
    height = static_cast<int32_t>(h);
    return true;
}

void OpenGLESDevice::DestroyTexture(std::unique_ptr<RenderTexture>& texture) {
    // Does not clear the state blocks itself, unlike the buffer and shader versions; a texture
    // leaves the blocks through ForgetTexture.
    texture.reset();
}

std::unique_ptr<RenderFont> OpenGLESDevice::CreateFont(std::string_view name, std::span<const uint8_t> data) {
    auto font = std::make_unique<OpenGLESFont>();
    if (!font->Initialize(this, name, data)) {
        return nullptr;
    }
    return font;
}

void OpenGLESDevice::DestroyFont(std::unique_ptr<RenderFont>& font) {
    font.reset();
}

// --- Render-state setters ---

void OpenGLESDevice::ResetShaderConstants() {
    // Drops constants that are queued but not yet uploaded. Values already sent stay in their
    // programs, since GL keeps uniforms per program.
    writeCombiner_.DiscardPending();
}

// The cast is unchecked here and in the other setters, so objects from another kind of device must
// not be passed. The pointer is not owned; it has to stay alive until it is replaced or destroyed
// through the device.
void OpenGLESDevice::SetVertexShader(RenderShader* shader) {
    newState_.vertexShader = static_cast<OpenGLESShader*>(shader);
    newState_.dirty = true;
}

void OpenGLESDevice::SetPixelShader(RenderShader* shader) {
    auto* pixel = static_cast<OpenGLESShader*>(shader);
    // The override replaces real shaders only. Null still passes through, so unbinding the pixel
    // shader works while the override is on.
    if (pixelShaderOverride_ && pixel != nullptr) {
        pixel = overridePixelShader_;
    }
    newState_.pixelShader = pixel;
    newState_.dirty = true;
}

void OpenGLESDevice::SetVertexShaderConstants(int32_t index, const float* data, std::string_view name, int32_t count,
                                              ConstantKind kind) {
    writeCombiner_.SetConstants(index, data, name, count, kind);
}

void OpenGLESDevice::SetPixelShaderConstants(int32_t index, const float* data, std::string_view name, int32_t count,
                                             ConstantKind kind) {
    // Vertex and pixel constants share one register table in the combiner. Pixel registers are
    // moved up by kUniform_public, so pixel register 3 lands at kUniform_public + 3 and does not
    // overwrite vertex register 3.
    writeCombiner_.SetConstants(index + kUniform_public, data, name, count, kind);
}

// Stages 0 to 7 are accepted and others ignored. The rgb flag is a single value for the whole
// block, so the last call decides it for all stages.
void OpenGLESDevice::SetTexture(int32_t stage, RenderTexture* texture, bool rgb) {
    if (stage < 0 || stage >= 8) {
        return;
    }
    newState_.textures[static_cast<size_t>(stage)] = static_cast<OpenGLESTexture*>(texture);
    newState_.rgb = rgb;
    newState_.dirty = true;
}

void OpenGLESDevice::SetTextureOffsetMatrix() {
    std::fputs("SetTextureOffsetMatrix\n", stdout);
}

void OpenGLESDevice::UnbindTextures() {
    for (int32_t stage = 0; stage < GetTextureStageCount(); ++stage) {
        SetTexture(stage, nullptr, true);
    }
}

// The value is read both as an address mode and as a filter, and the kind decides which reading is
// stored. An address mode other than the two clamps becomes GL_REPEAT. Filter kNone is stored as
// 0, which is not a GL filter but a mark for no filter.
void OpenGLESDevice::SetSamplerState(int32_t stage, SamplerState kind, int32_t value) {
    if (stage < 0 || stage >= 8) {
        return;
    }
    RenderStateBlock::Stage& s = newState_.stages[static_cast<size_t>(stage)];
    const GLenum address =
        (value == AddressMode::kClamp || value == AddressMode::kClamp2) ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    const GLenum filter = value == FilterMode::kNone ? 0 : value == FilterMode::kPoint ? GL_NEAREST : GL_LINEAR;
    switch (kind) {
    case SamplerState::AddressU:
        s.addressU = address;
        break;
    case SamplerState::AddressV:
        s.addressV = address;
        break;
    case SamplerState::AddressW:
        s.addressW = address;
        break;
    case SamplerState::MinFilter:
        s.minFilter = filter;
        break;
    case SamplerState::MagFilter:
        s.magFilter = filter;
        break;
    case SamplerState::MipFilter:
        s.mipFilter = filter;
        break;
    default:
        // An unknown kind changes nothing, so the block is not marked dirty.
        return;
    }
    newState_.dirty = true;
}

void OpenGLESDevice::SetFillMode(int32_t) {
    newState_.dirty = true;
}

// Always is expressed by switching the depth test off. GL then writes no depth either, whatever
// SetDepthWriteEnable asked for. Any code outside the table falls to GL_NEVER.
void OpenGLESDevice::SetDepthFunc(CompareFunc func) {
    const auto code = static_cast<uint32_t>(func);
    if (func == CompareFunc::Always) {
        newState_.depthTest = false;
        newState_.depthFunc = GL_ALWAYS;
    } else {
        newState_.depthTest = true;
        newState_.depthFunc = code < 7 ? kCompare[code] : GL_NEVER;
    }
    newState_.dirty = true;
}

void OpenGLESDevice::SetAlphaFunc(CompareFunc func) {
    const auto code = static_cast<uint32_t>(func);
    if (func == CompareFunc::Always) {
        newState_.alphaTest = false;
        // With the test off the function has no meaning, so the applied one is kept and switching
        // the test off does not look like a change of function.
        newState_.alphaFunc = lastState_.alphaFunc;
    } else {
        newState_.alphaTest = true;
        newState_.alphaFunc = code < 7 ? kCompare[code] : GL_NEVER;
    }
    newState_.dirty = true;
}

void OpenGLESDevice::SetAlphaRef(float reference) {
    newState_.alphaRef = reference;
    newState_.dirty = true;
}

// Back faces are the ones culled, so the mode picks the front winding: CounterClockwise makes
// GL_CCW the front and clockwise triangles disappear. Turning culling off leaves the winding as it
// was, which avoids a needless glFrontFace later.
void OpenGLESDevice::SetCullMode(CullMode mode) {
    if (mode == CullMode::CounterClockwise || mode == CullMode::Clockwise) {
        cache_.cullEnabledPending = 1;
        cache_.frontFacePending = mode == CullMode::CounterClockwise ? GL_CCW : GL_CW;
    } else {
        cache_.cullEnabledPending = 0;
    }
    newState_.dirty = true;
}

void OpenGLESDevice::SetColorWriteEnable(int32_t value) {
    // Only the value 1 enables writing; another non-zero value, such as a channel mask of 15,
    // disables it. The alpha and depth setters follow the same rule.
    cache_.colorWritePending = value == 1 ? 1 : 0;
    newState_.dirty = true;
}

void OpenGLESDevice::SetAlphaWriteEnable(int32_t value) {
    cache_.alphaWritePending = value == 1 ? 1 : 0;
    newState_.dirty = true;
}

void OpenGLESDevice::SetDepthWriteEnable(int32_t value) {
    cache_.depthWritePending = value == 1 ? 1 : 0;
    newState_.dirty = true;
}

void OpenGLESDevice::SetDepthBias(float bias) {
    newState_.depthBias = bias;
    newState_.dirty = true;
}

void OpenGLESDevice::SetSlopeScaledDepthBias(float bias) {
    newState_.slopeBias = bias;
    newState_.dirty = true;
}

void OpenGLESDevice::SetSrcBlend(BlendFactor factor) {
    newState_.srcBlend = MapBlend(factor);
    // One and Zero together just replace the target, so blending is switched off for that pair.
    // Both blend setters work this out again because either may come first: going from
    // SrcAlpha/InvSrcAlpha back to One/Zero, blending stays on after the first call and goes off
    // after the second.
    newState_.blendEnabled = !(newState_.srcBlend == GL_ONE && newState_.dstBlend == GL_ZERO);
    newState_.dirty = true;
}

// Reads the applied state, not the wanted one: a factor set since the last ApplyState does not
// show here yet.
BlendFactor OpenGLESDevice::GetSrcBlend() const {
    return UnmapBlend(lastState_.srcBlend);
}

void OpenGLESDevice::SetDestBlend(BlendFactor factor) {
    newState_.dstBlend = MapBlend(factor);
    newState_.blendEnabled = !(newState_.srcBlend == GL_ONE && newState_.dstBlend == GL_ZERO);
    newState_.dirty = true;
}

BlendFactor OpenGLESDevice::GetDestBlend() const {
    return UnmapBlend(lastState_.dstBlend);
}

void OpenGLESDevice::SetBlendColor(const RenderColor& color) {
    newState_.blendColor = {color.r, color.g, color.b, color.a};
    newState_.dirty = true;
}

void OpenGLESDevice::SetBlendOp(BlendOp op) {
    switch (op) {
    case BlendOp::Add:
        newState_.blendEquation = GL_FUNC_ADD;
        break;
    case BlendOp::Subtract:
        newState_.blendEquation = GL_FUNC_SUBTRACT;
        break;
    case BlendOp::ReverseSubtract:
        newState_.blendEquation = GL_FUNC_REVERSE_SUBTRACT;
        break;
    default:
        return;
    }
    newState_.dirty = true;
}

// Also switches clipping on; there is no plane value that switches it off through this call.
void OpenGLESDevice::SetClipPlane(const std::array<float, 4>& plane) {
    newState_.clipEnabled = true;
    newState_.clipPlane = plane;
    newState_.dirty = true;
}

void OpenGLESDevice::SetDynamicStreamSource(int32_t stream, RenderDynamicVertexBuffer* buffer, int32_t offset,
                                            int32_t stride) {
    if (stream < 0 || stream >= 5) {
        return;
    }
    // The entry is filled as buffer, stride, offset, while the parameters come as offset, stride;
    // swapping them would compile without a word.
    newState_.dynamicStreams[static_cast<size_t>(stream)] = {static_cast<OpenGLESDynamicVertexBuffer*>(buffer), stride,
                                                             offset};
    // Static and dynamic streams exclude each other. Setting static stream 0 and then dynamic
    // stream 1 leaves only the dynamic one. The dirty flag is not raised because ApplyState does
    // not read the streams.
    newState_.streams = {};
}

void OpenGLESDevice::SetStreamSource(int32_t stream, RenderVertexBuffer* buffer, int32_t offset, int32_t stride) {
    if (stream < 0 || stream >= 5) {
        return;
    }
    newState_.streams[static_cast<size_t>(stream)] = {static_cast<OpenGLESVertexBuffer*>(buffer), stride, offset};
    newState_.dynamicStreams = {};
}

void OpenGLESDevice::SetVertexDeclaration(RenderVertexDeclaration* declaration) {
    // The block keeps the layout behind the declaration, not the declaration object itself; null
    // clears it.
    newState_.declaration =
        declaration != nullptr ? static_cast<OpenGLESVertexDeclaration*>(declaration)->GetLayout() : nullptr;
    newState_.dirty = true;
}

void OpenGLESDevice::SetDynamicIndices(RenderDynamicIndexBuffer* buffer) {
    // Only one kind of index buffer is set at a time, so each of the two setters clears the
    // other's pointer.
    newState_.dynamicIndexBuffer = static_cast<OpenGLESDynamicIndexBuffer*>(buffer);
    newState_.indexBuffer = nullptr;
}

void OpenGLESDevice::SetIndices(RenderIndexBuffer* buffer) {
    newState_.indexBuffer = static_cast<OpenGLESIndexBuffer*>(buffer);
    newState_.dynamicIndexBuffer = nullptr;
}

// --- Applying the state ---

void OpenGLESDevice::ResetRenderStates() {
    // Only records the defaults; GL sees them at the next ApplyState. Filters, the W address mode,
    // blend colour and operation, clip plane, shaders and buffers are not reset and keep their
    // values.
    SetFillMode(0);
    SetColorWriteEnable(1);
    SetAlphaWriteEnable(1);
    SetDepthWriteEnable(1);
    SetDepthFunc(CompareFunc::Always);
    SetAlphaFunc(CompareFunc::Always);
    SetAlphaRef(0.0f);
    SetSrcBlend(BlendFactor::One);
    SetDestBlend(BlendFactor::Zero);
    SetDepthBias(0.0f);
    SetSlopeScaledDepthBias(0.0f);
    for (int32_t stage = 0; stage < 8; ++stage) {
        SetTexture(stage, nullptr, true);
        SetSamplerState(stage, SamplerState::AddressU, AddressMode::kClamp2);
        SetSamplerState(stage, SamplerState::AddressV, AddressMode::kClamp2);
    }
    SetCullMode(CullMode::None);
}

// Names the program of the last applied state, so a shader set since then does not count. It is 0
// when no complete pair of shaders was applied.
GLuint OpenGLESDevice::CurrentGLProgram() {
    return lastState_.program != nullptr ? lastState_.program->GetGLProgram() : 0;
}

// Expects the texture to be bound on the active unit already. Wrap and filter settings belong to
// the texture object here, not to the unit, so a texture used on two stages ends up with the
// settings of the higher stage.
void OpenGLESDevice::ApplySamplers(int stage, OpenGLESTexture& texture) {
    const RenderStateBlock::Stage& s = newState_.stages[static_cast<size_t>(stage)];
    texture.SetWrapS(s.addressU);
    texture.SetWrapT(s.addressV);
    texture.SetWrapR(s.addressW);
    texture.SetMinFilter(s.minFilter);
    texture.SetMagFilter(s.magFilter);
    lastState_.stages[static_cast<size_t>(stage)] = s;
}

// Sends the wanted state to GL, skipping each value that lastState_ or the applied fields of
// cache_ already hold. Those records must mirror GL: code that changes such a state directly has
// to update them as well, or the next change back to the recorded value is skipped. Stream and
// index buffers are left out.
void OpenGLESDevice::ApplyState() {
    if (!newState_.dirty) {
        return;
    }
    RenderStateBlock& n = newState_;
    RenderStateBlock& l = lastState_;

    if (n.vertexShader != nullptr || n.pixelShader != nullptr) {
        // The null check repeats the search for as long as no program exists, even when neither
        // shader has changed.
        if (n.vertexShader != l.vertexShader || n.pixelShader != l.pixelShader || l.program == nullptr) {
            l.program.reset();
            if (n.vertexShader != nullptr && n.pixelShader != nullptr) {
                // A pair that was used before gets its existing program back, so alternating
                // between two materials does not build a program each time.
                l.program = n.vertexShader->FindProgram(*n.pixelShader);
                if (l.program == nullptr) {
                    l.program = std::make_shared<OpenGLESProgram>(cache_);
                    OpenGLESProgram::Attach(l.program, n.vertexShader, n.pixelShader);
                }
            }
            l.vertexShader = n.vertexShader;
            l.pixelShader = n.pixelShader;
        }
    } else {
        l.program.reset();
        l.vertexShader = nullptr;
        l.pixelShader = nullptr;
    }
    OpenGLESProgram* program = l.program.get();

    // Programs keep their uniforms, so a program drawn under a plane would go on clipping after the
    // plane is switched off: while clipping is off every program is handed the plane that keeps
    // everything (the combiner uploads it only where the program holds another value).
    static constexpr std::array<float, 4> kKeepAll{0.0f, 0.0f, 0.0f, 0.0f};
    const std::array<float, 4>& plane = n.clipEnabled ? n.clipPlane : kKeepAll;
    // Queued before the upload further down on purpose; a constant queued after it would reach the
    // program only at the next ApplyState. The alpha reference below depends on the same order.
    writeCombiner_.SetConstants(kClipPlaneConstant.shaderRegister, plane.data(), kClipPlaneConstant.name, 1,
                                ConstantKind::Float4Array);
    l.clipPlane = plane;
    l.clipEnabled = n.clipEnabled;

    l.alphaTest = n.alphaTest;
    l.alphaFunc = n.alphaFunc;
    l.alphaRef = n.alphaRef;
    if (program != nullptr) {
        // The clip and alpha switches are given to the program before Use(), so that the GL
        // program read from the cache afterwards fits them.
        program->SetClipPlane(n.clipEnabled);
        program->SetAlphaTest(n.alphaTest, n.alphaFunc);
    }
    if (n.alphaTest) {
        writeCombiner_.SetConstants(kAlphaValueConstant.shaderRegister, &n.alphaRef, kAlphaValueConstant.name, 1,
                                    ConstantKind::Float);
    }

    // Stays 0 when there is no program or Use() fails. The queued constants are then kept for the
    // next program and no texture is bound, but the fixed state below is still applied.
    GLuint glProgram = 0;
    if (program != nullptr && program->Use()) {
        glProgram = cache_.currentProgram;
        if (writeCombiner_.IsAnyDirty()) {
            // Uniform calls act on the program in use, so this must follow Use(). The queue is
            // emptied only after it was uploaded.
            writeCombiner_.SetConstantsOnDevice(*program);
            writeCombiner_.DiscardPending();
        }
    }

    l.declaration = n.declaration;

    if (n.blendEnabled != l.blendEnabled) {
        n.blendEnabled ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
        l.blendEnabled = n.blendEnabled;
    }
    if (n.srcBlend != l.srcBlend || n.dstBlend != l.dstBlend) {
        glBlendFunc(n.srcBlend, n.dstBlend);
        l.srcBlend = n.srcBlend;
        l.dstBlend = n.dstBlend;
    }
    if (n.blendColor != l.blendColor) {
        glBlendColor(n.blendColor[0], n.blendColor[1], n.blendColor[2], n.blendColor[3]);
        l.blendColor = n.blendColor;
    }
    if (n.blendEquation != l.blendEquation) {
        glBlendEquation(n.blendEquation);
        l.blendEquation = n.blendEquation;
    }

    if (n.depthFunc != l.depthFunc) {
        glDepthFunc(n.depthFunc);
        l.depthFunc = n.depthFunc;
    }
    if (n.depthTest != l.depthTest) {
        n.depthTest ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
        l.depthTest = n.depthTest;
    }

    // Winding, culling and write masks are kept as pending and applied pairs in the shared cache_
    // instead of the state blocks, so resetting the blocks does not lose track of what GL holds.
    if (cache_.frontFacePending != cache_.frontFaceApplied) {
        glFrontFace(cache_.frontFacePending);
        cache_.frontFaceApplied = cache_.frontFacePending;
    }
    if (cache_.cullEnabledPending != cache_.cullEnabledApplied) {
        cache_.cullEnabledPending != 0 ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
        cache_.cullEnabledApplied = cache_.cullEnabledPending;
    }

    if (n.depthBias != l.depthBias || n.slopeBias != l.slopeBias) {
        // GL takes the slope factor first and the constant units second, the reverse of the order
        // in which they are compared above.
        glPolygonOffset(n.slopeBias, n.depthBias);
        l.depthBias = n.depthBias;
        l.slopeBias = n.slopeBias;
    }

    if (cache_.depthWritePending != cache_.depthWriteApplied) {
        glDepthMask(cache_.depthWritePending != 0 ? GL_TRUE : GL_FALSE);
        cache_.depthWriteApplied = cache_.depthWritePending;
    }
    // glColorMask sets all four channels at once, so a change of either flag sends both; the
    // colour flag covers red, green and blue together.
    if (cache_.colorWritePending != cache_.colorWriteApplied || cache_.alphaWritePending != cache_.alphaWriteApplied) {
        const GLboolean rgb = cache_.colorWritePending != 0 ? GL_TRUE : GL_FALSE;
        glColorMask(rgb, rgb, rgb, cache_.alphaWritePending != 0 ? GL_TRUE : GL_FALSE);
        cache_.colorWriteApplied = cache_.colorWritePending;
        cache_.alphaWriteApplied = cache_.alphaWritePending;
    }

    // Each unit's samplers are set right after its bind, so no later bind of another unit's
    // texture happens on a unit that still has to show its own.
    for (int stage = 0; stage < 8; ++stage) {
        OpenGLESTexture* texture = n.textures[static_cast<size_t>(stage)];
        if (texture != nullptr && glProgram != 0) {
            const GLint location = program->GetSamplerLocation(glProgram, stage);
            // GL reports -1 for a sampler the program does not have. Such a stage is skipped, with
            // no bind and no sampler change.
            if (location >= 0) {
                cache_.ActiveTexture(static_cast<uint32_t>(stage));
                // Asked for after the unit became active, so a bind made while getting the name
                // can only hit the unit that is bound again on the next line.
                const GLuint name = texture->GetTextureName();
                cache_.BindTexture(texture->IsCubeMap(), name);
                ++textureBindCount_;
                // The sampler is pointed at the unit with the stage's own number; the call reaches
                // the program that Use() made current.
                glUniform1i(location, stage);
                program->RecordTexture(stage, name);
                ApplySamplers(stage, *texture);
            }
        }
        // Recorded even when nothing was bound, so this shows what was asked for. A null texture
        // is not unbound in GL: the unit keeps its old one.
        l.textures[static_cast<size_t>(stage)] = texture;
    }
    l.rgb = n.rgb;
    // Cleared last, once everything has been compared; a setter called from now on makes the next
    // ApplyState run in full again.
    n.dirty = false;
}

} // namespace GAME
