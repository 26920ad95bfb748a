/*
 * Reads a binary shader effect into three tables (parameters, constant values, passes) and plays
 * the selected pass onto the render device. Load picks one platform block, and CheckIndices then
 * verifies the table indices, which later code uses unchecked. For drawing, SelectPass comes
 * first, then the setters, then BeginPass for a draw, with further setters and BeginPass calls as
 * needed, and finally PopParameters. Setters write to parameter storage; Choose decides whether an
 * entry is sent, skipped or reset, and Apply, Reset and UploadBindings talk to the device. Change
 * tracking rests on passCounter_: a parameter whose stamp equals it was touched since the last
 * BeginPass.
 */
#include "Engine/Graphics/GraphicsShader2.h"

#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Resources/ResourceLoader.h"
#include "Utility/Bytes/MemoryReader.h"

#include <algorithm>
#include <cstring>

namespace GAME {

namespace {

// Maps a type number from the stream to the enum. Raw 12 and 13 are translated by hand and the
// rest are cast as they stand, so a number without an enumerator survives here and gets element
// size 0 later. Raw 7 depends on the table being read: in the value table it names a texture to
// load, while in the parameter table it passes through the plain cast.
ShaderValueType ReadType(uint32_t raw, bool textureAsResource) {
    if (raw == 12) {
        return ShaderValueType::Float3;
    }
    if (raw == 13) {
        return ShaderValueType::Float4;
    }
    if (textureAsResource && raw == 7) {
        return ShaderValueType::TextureResource;
    }
    return static_cast<ShaderValueType>(raw);
}

// Tells whether an entry's argument is a sampler stage, which CheckIndices then limits to
// kStageCount. The two range tests need AddressU to AddressW and MinFilter to MipFilter to stay
// contiguous in ShaderPassEntry.
bool TakesStage(uint32_t kind) {
    using E = ShaderPassEntry;
    return kind == uint32_t(E::Texture) || (kind >= uint32_t(E::AddressU) && kind <= uint32_t(E::AddressW)) ||
           (kind >= uint32_t(E::MinFilter) && kind <= uint32_t(E::MipFilter));
}

/// Registers an element takes and the device's constant kind, for the types sent as constants.
bool ConstantLayout(ShaderValueType type, int32_t& registers, ConstantKind& kind) {
    switch (type) {
    case ShaderValueType::Matrix4x3:
        kind = ConstantKind::Matrix3x4Array;
        break;
    case ShaderValueType::Matrix4x4:
        kind = ConstantKind::Matrix4x4;
        break;
    case ShaderValueType::Float2:
        kind = ConstantKind::Float2;
        break;
    case ShaderValueType::Float3:
        kind = ConstantKind::Float3;
        break;
    case ShaderValueType::Float:
        kind = ConstantKind::Float;
        break;
    case ShaderValueType::Float4:
        kind = ConstantKind::Float4Array;
        break;
    default:
        // Int, Bool, programs and textures end here: they are not sent as constants, and
        // UploadBindings passes over them. Both outputs are left untouched.
        return false;
    }
    registers = ShaderConstantRegisters(type);
    return true;
}

// Reads a string with a 32-bit length prefix. The length is checked against the limit and the
// bytes left before the string is built, so a corrupt length cannot cause a huge allocation. Fail
// marks the reader as well, so a later check of Ok also sees the error.
bool ReadLimitedString(MemoryReader& reader, std::string& out) {
    const uint32_t length = reader.ReadUInt32();
    if (!reader.Ok() || length > GraphicsShader2::kMaxStringLength || !reader.CanRead(length)) {
        reader.Fail();
        return false;
    }
    out = reader.ReadString(length);
    return reader.Ok();
}

} // namespace

// Bytes one array element takes in parameter or value storage; it is also the stride used by Store
// and GetParameterFloats. Float to Float4 take 16 bytes each because a constant fills a whole
// register of four floats: a Float array of 8 takes 128 bytes, not 32. Unknown types give 0, and
// so get no parameter storage.
uint32_t ShaderElementSize(ShaderValueType type) {
    switch (type) {
    case ShaderValueType::Int:
        return 4;
    case ShaderValueType::Bool:
        return 1;
    case ShaderValueType::Matrix4x3:
        return 48;
    case ShaderValueType::Matrix4x4:
        return 64;
    case ShaderValueType::Float2:
    case ShaderValueType::Float3:
    case ShaderValueType::Float:
    case ShaderValueType::Float4:
        return 16;
    case ShaderValueType::VertexProgram:
    case ShaderValueType::PixelProgram:
    case ShaderValueType::DeviceTexture:
    case ShaderValueType::TextureResource:
        return sizeof(void*);
    default:
        return 0;
    }
}

/// The value an entry uses: what it is, where its data lies and whether it is to be applied.
struct GraphicsShader2::Chosen {
    // Skip leaves the device as it is, Apply sends the value, and Reset puts the state's fixed
    // default back. The pointers below are borrowed from parameters_ and values_, so a Chosen must
    // not outlive a ReleaseData or a new Load.
    enum class Action { Skip, Apply, Reset } action = Action::Skip;
    ShaderValueType type = ShaderValueType::None;
    const uint8_t* bytes = nullptr;
    uint32_t count = 1;
    RenderTexture* texture = nullptr;
    GraphicsTexture* resource = nullptr;
    const ProgramDef* program = nullptr;
    const std::string* name = nullptr;

    // Reads the first element as an integer whatever its numeric type, so a pass may give a state
    // as Int, Bool or Float. A Float is truncated toward zero (2.9 gives 2), a Bool gives 0 or 1,
    // and other types have their first four bytes taken as they are. No data gives 0.
    int32_t AsInt() const {
        if (bytes == nullptr) {
            return 0;
        }
        if (type == ShaderValueType::Bool) {
            return bytes[0] != 0 ? 1 : 0;
        }
        if (type == ShaderValueType::Float) {
            float f = 0.0f;
            std::memcpy(&f, bytes, 4);
            return static_cast<int32_t>(f);
        }
        int32_t i = 0;
        std::memcpy(&i, bytes, 4);
        return i;
    }
    // Int and Bool are converted by value and ignore the component, so an Int of 1 used as a blend
    // colour gives 1.0 in all four channels. For other types the component picks the float at that
    // offset, and the storage must reach that far.
    float AsFloat(size_t component = 0) const {
        if (bytes == nullptr) {
            return 0.0f;
        }
        if (type == ShaderValueType::Int || type == ShaderValueType::Bool) {
            return static_cast<float>(AsInt());
        }
        float f = 0.0f;
        std::memcpy(&f, bytes + component * 4, 4);
        return f;
    }
};

GraphicsShader2::GraphicsShader2(BaseResourceManager* manager, std::string name)
    : Resource(manager, std::move(name)), engine_(GetGraphicsEngine()) {}

GraphicsShader2::~GraphicsShader2() {
    ReleaseData();
}

// Queues the textures named in the value table for loading. They are known once ReadValues has
// run, so this has an effect only after Load.
void GraphicsShader2::RequestDependencies() {
    for (const Value& value : values_) {
        if (value.type == ShaderValueType::TextureResource && value.resource != nullptr && GetLoader() != nullptr) {
            GetLoader()->RequestLoad(value.resource, 1, true);
        }
    }
}

// Parses the effect. After a four-byte header come blocks, each made of a name, a byte size and a
// run of sections. The first block that fits the current GPU class is read, and the function
// returns from inside the loop, so later blocks are never looked at. If no block fits, or the
// chosen one is damaged, the tables are emptied and InvalidData is returned.
ResourceLoadResult GraphicsShader2::Load(const uint8_t* bytes, uint32_t count) {
    level_ = 0;
    passCounter_ = 0;
    currentPass_ = 0;
    // Has the first BeginPass after a load send the value-table entries in full, since nothing
    // from the new tables has reached the device yet.
    applyAll_ = vertexProgramSet_ = pixelProgramSet_ = true;
    // The count test must stay ahead of the magic and version tests, because those read the header
    // bytes.
    if (bytes == nullptr || count < 4 ||
        std::string_view(reinterpret_cast<const char*>(bytes), kMagic.size()) != kMagic || bytes[3] != kVersion) {
        return ResourceLoadResult::InvalidData;
    }
    // Without an engine the block for class 2 is chosen, so the file can still be parsed, though
    // no shader or texture is created.
    const std::string generation = engine_ != nullptr ? engine_->GetGpuClassName() : GraphicsEngine::GpuClassName(2);
    // The three GL classes accept whichever block comes first, whatever its name; for other
    // classes the name must match exactly.
    const bool anyBlock = generation == "OpenGL" || generation == "OpenGLES" || generation == "Angle";
    MemoryReader reader(bytes, count);
    reader.Skip(4);
    while (!reader.AtEnd()) {
        std::string name;
        if (!ReadLimitedString(reader, name)) {
            return ResourceLoadResult::InvalidData;
        }
        const uint32_t blockSize = reader.ReadUInt32();
        if (!reader.Ok()) {
            break;
        }
        // The sum is made in size_t, so on 64-bit builds a large block size cannot wrap around to
        // a small end position.
        const size_t blockEnd = static_cast<size_t>(reader.GetPosition()) + blockSize;
        if (!anyBlock && name != generation) {
            if (!reader.Skip(blockSize)) {
                break;
            }
            continue;
        }
        bool ok = true;
        // The section size is used just to step over kinds not known here. The three known readers
        // consume what their own counts call for, so a reader that takes too few or too many bytes
        // throws off the sections after it.
        while (ok && reader.GetPosition() < blockEnd && !reader.AtEnd()) {
            const uint32_t kind = reader.ReadUInt32();
            const uint32_t size = reader.ReadUInt32();
            if (!reader.Ok()) {
                ok = false;
                break;
            }
            switch (ShaderSection(kind)) {
            case ShaderSection::Parameters:
                ok = ReadParameters(reader);
                break;
            case ShaderSection::Values:
                ok = ReadValues(reader);
                break;
            case ShaderSection::Passes:
                ok = ReadPasses(reader);
                break;
            default:
                ok = reader.Skip(size);
                break;
            }
        }
        // Indices are checked once the whole block is in, because sections may arrive in any order
        // and passes can refer to values read after them. A failure releases the shaders and
        // textures already created.
        if (!ok || !CheckIndices()) {
            ReleaseData();
            return ResourceLoadResult::InvalidData;
        }
        return ResourceLoadResult::Success;
    }
    ReleaseData();
    return ResourceLoadResult::InvalidData;
}

// Fills the parameter table and the name index. Each parameter gets zeroed storage for its full
// array at once, so setters never allocate and the data pointer stays put until the tables are
// rebuilt.
bool GraphicsShader2::ReadParameters(MemoryReader& reader) {
    const uint32_t count = reader.ReadUInt32();
    if (!reader.Ok() || count > kMaxCount) {
        return false;
    }
    parameters_.clear();
    parameters_.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        Parameter& parameter = parameters_[i];
        if (!ReadLimitedString(reader, parameter.name)) {
            return false;
        }
        parameter.type = ReadType(reader.ReadUInt32(), false);
        parameter.arraySize = reader.ReadUInt32();
        // These two fields are not kept, but they must be read to reach the default fields that
        // follow.
        reader.ReadUInt32();
        reader.ReadUInt32();
        const uint32_t hasDefault = reader.ReadUInt32();
        const uint32_t defaultIndex = reader.ReadUInt32();
        // The array size is limited before it is multiplied into an allocation below.
        if (!reader.Ok() || parameter.arraySize > kMaxArraySize) {
            return false;
        }
        parameter.key = HashName(parameter.name);
        parameter.bytes.assign(static_cast<size_t>(parameter.arraySize) * ShaderElementSize(parameter.type), 0);
        if (parameter.type == ShaderValueType::DeviceTexture) {
            parameter.textures.assign(parameter.arraySize, nullptr);
        }
        parameter.stamp = passCounter_;
        // -1 stands for "no default". An index too large for int32_t would also turn negative and
        // count as none; CheckIndices compares the others with the value table.
        parameter.defaultIndex = hasDefault != 0 ? static_cast<int32_t>(defaultIndex) : -1;
        names_.emplace(parameter.key, i);
    }
    return true;
}

// Reads a program's constant bindings, its defines, its names and its code, then creates the
// shader. value.type must be set beforehand, since it decides between a vertex and a pixel shader.
// In a binding, kind is the first register and argument the number of registers, unlike in a pass
// entry, though both share one struct.
bool GraphicsShader2::ReadProgram(MemoryReader& reader, Value& value) {
    auto program = std::make_unique<ProgramDef>();
    const uint32_t bindings = reader.ReadUInt32();
    // A binding takes four 32-bit fields, 16 bytes. Checking the count against that comes before
    // the resize, so a corrupt count is refused first.
    if (!reader.CheckCount(bindings, 16)) {
        return false;
    }
    program->bindings.resize(bindings);
    for (PassStateEntry& binding : program->bindings) {
        binding.kind = reader.ReadUInt32();
        binding.argument = reader.ReadUInt32();
        binding.fromValueTable = reader.ReadUInt32() != 0;
        binding.index = reader.ReadUInt32();
    }
    const uint32_t defineCount = reader.ReadUInt32();
    // Four bytes is the least a define can take: the length prefix of an empty string.
    if (!reader.CheckCount(defineCount, 4)) {
        return false;
    }
    std::vector<std::string> defines(defineCount);
    for (std::string& define : defines) {
        if (!ReadLimitedString(reader, define)) {
            return false;
        }
    }
    std::string family;
    std::string unused;
    std::string programName;
    if (!ReadLimitedString(reader, family) || !ReadLimitedString(reader, unused) ||
        !ReadLimitedString(reader, programName)) {
        return false;
    }
    const uint32_t codeLength = reader.ReadUInt32();
    if (!reader.CanRead(codeLength)) {
        return false;
    }
    const std::span<const uint8_t> code = reader.ReadSpan(codeLength);
    RenderDevice* device = engine_ != nullptr ? engine_->GetRenderDevice() : nullptr;
    if (device != nullptr) {
        program->shader = value.type == ShaderValueType::VertexProgram
                              ? device->CreateVertexShader(code, family, programName, defines)
                              : device->CreatePixelShader(code, family, programName, defines);
    }
    // The program is handed to the value before the last check, so if that check fails,
    // ReleaseData still finds the shader and destroys it.
    value.program = std::move(program);
    return reader.Ok();
}

// Fills the table of constants, programs and textures that passes, bindings and parameter defaults
// refer to by index. On failure the values read so far stay in values_, and Load releases them.
bool GraphicsShader2::ReadValues(MemoryReader& reader) {
    const uint32_t count = reader.ReadUInt32();
    if (!reader.Ok() || count > kMaxCount) {
        return false;
    }
    values_.clear();
    values_.resize(count);
    for (Value& value : values_) {
        value.type = ReadType(reader.ReadUInt32(), true);
        // At least four bytes are kept even for Bool (size 1) or String (size 0), as Chosen may
        // copy four bytes as an integer. A Float gets 16 bytes, of which the stream fills the
        // first four; the zeros complete its register.
        value.bytes.assign(std::max<uint32_t>(ShaderElementSize(value.type), 4), 0);
        switch (value.type) {
        case ShaderValueType::Int:
        case ShaderValueType::Float: {
            const uint32_t raw = reader.ReadUInt32();
            std::memcpy(value.bytes.data(), &raw, 4);
            break;
        }
        case ShaderValueType::Bool:
            value.bytes[0] = reader.ReadUInt32() != 0 ? 1 : 0;
            break;
        case ShaderValueType::String: {
            // The text is read to move past it and is not kept.
            std::string discarded;
            if (!ReadLimitedString(reader, discarded)) {
                return false;
            }
            break;
        }
        case ShaderValueType::VertexProgram:
        case ShaderValueType::PixelProgram:
            if (!ReadProgram(reader, value)) {
                return false;
            }
            break;
        case ShaderValueType::Float2:
        case ShaderValueType::Float3:
        case ShaderValueType::Float4: {
            const uint32_t n = ShaderValueFloatCount(value.type);
            for (uint32_t i = 0; i < n; ++i) {
                const uint32_t raw = reader.ReadUInt32();
                std::memcpy(value.bytes.data() + i * 4, &raw, 4);
            }
            break;
        }
        case ShaderValueType::TextureResource: {
            std::string textureName;
            if (!ReadLimitedString(reader, textureName)) {
                return false;
            }
            if (engine_ != nullptr) {
                value.resource = engine_->LoadTexture(textureName);
            }
            break;
        }
        // Types without a case carry no payload in the stream beyond the type number, and their
        // bytes stay zero.
        default:
            break;
        }
        if (!reader.Ok()) {
            return false;
        }
    }
    return true;
}

// Reads the passes, each with a hashed name, a layer and a list of state entries. Entry order
// matters, because BeginPass applies them in the order read.
bool GraphicsShader2::ReadPasses(MemoryReader& reader) {
    const uint32_t count = reader.ReadUInt32();
    if (!reader.Ok() || count > kMaxCount) {
        return false;
    }
    passes_.clear();
    passes_.resize(count);
    for (Pass& pass : passes_) {
        std::string name;
        if (!ReadLimitedString(reader, name)) {
            return false;
        }
        pass.key = HashName(name);
        pass.layer = reader.ReadUInt32();
        // Anything but 1 in this field makes the whole load fail.
        if (reader.ReadUInt32() != 1) {
            return false;
        }
        const uint32_t entries = reader.ReadUInt32();
        if (!reader.CheckCount(entries, 16)) {
            return false;
        }
        pass.entries.resize(entries);
        for (PassStateEntry& entry : pass.entries) {
            entry.kind = reader.ReadUInt32();
            entry.argument = reader.ReadUInt32();
            entry.fromValueTable = reader.ReadUInt32() != 0;
            entry.index = reader.ReadUInt32();
        }
        if (!reader.Ok()) {
            return false;
        }
    }
    return true;
}

// Verifies what Choose and Apply index without further tests: parameter defaults, pass entries and
// program bindings. An entry points into values_ or parameters_ depending on fromValueTable; with
// 5 values and 8 parameters, index 6 is valid for a parameter and refused for a value. A new kind
// of index in the file needs a check here.
bool GraphicsShader2::CheckIndices() const {
    auto valid = [&](const PassStateEntry& entry) {
        return entry.fromValueTable ? entry.index < values_.size() : entry.index < parameters_.size();
    };
    for (const Parameter& parameter : parameters_) {
        if (parameter.defaultIndex >= 0 && static_cast<size_t>(parameter.defaultIndex) >= values_.size()) {
            return false;
        }
    }
    for (const Pass& pass : passes_) {
        for (const PassStateEntry& entry : pass.entries) {
            if (!valid(entry) || (TakesStage(entry.kind) && entry.argument >= kStageCount)) {
                return false;
            }
        }
    }
    for (const Value& value : values_) {
        if (value.program != nullptr) {
            for (const PassStateEntry& binding : value.program->bindings) {
                if (!valid(binding)) {
                    return false;
                }
            }
        }
    }
    return true;
}

// Gives shaders back to the device and textures back to the engine, then empties the tables. The
// loop must run before the clear, since the value's type picks the destroy call. It also cleans up
// after a load that stopped halfway, and a second call finds nothing to do. Textures passed to
// SetTexture are not released here.
void GraphicsShader2::ReleaseData() {
    RenderDevice* device = engine_ != nullptr ? engine_->GetRenderDevice() : nullptr;
    for (Value& value : values_) {
        if (value.program != nullptr && value.program->shader != nullptr && device != nullptr) {
            if (value.type == ShaderValueType::VertexProgram) {
                device->DestroyVertexShader(value.program->shader);
            } else {
                device->DestroyPixelShader(value.program->shader);
            }
        }
        if (value.resource != nullptr && engine_ != nullptr) {
            engine_->UnloadTexture(value.resource);
        }
    }
    passes_.clear();
    parameters_.clear();
    values_.clear();
    names_.clear();
}

// Returns the index of the first pass with this key, or kNoPass, which a caller must test for
// before using the result as an index.
uint32_t GraphicsShader2::FindPass(const Md5Digest& key) {
    Touch();
    for (size_t i = 0; i < passes_.size(); ++i) {
        if (passes_[i].key == key) {
            return static_cast<uint32_t>(i);
        }
    }
    return kNoPass;
}

// An invalid pass also gives 0, so the result alone does not tell it from a pass on layer 0.
uint32_t GraphicsShader2::GetPassLayer(uint32_t pass) {
    Touch();
    return pass < passes_.size() ? passes_[pass].layer : 0;
}

bool GraphicsShader2::HasParameter(const Md5Digest& key) {
    Touch();
    return names_.count(key) != 0;
}

// Makes a pass current and opens a parameter level for it. applyAll_ makes the next BeginPass send
// all value-table entries, as the device may hold another pass's state. On false nothing was
// changed or pushed, so the caller has no PopParameters to make.
bool GraphicsShader2::SelectPass(uint32_t pass) {
    Touch();
    if (pass >= passes_.size()) {
        return false;
    }
    currentPass_ = pass;
    applyAll_ = true;
    vertexProgramSet_ = false;
    pixelProgramSet_ = false;
    PushParameters();
    return true;
}

bool GraphicsShader2::IsReady() {
    if (GetLoadState() != ResourceLoadState::Loaded) {
        return false;
    }
    MarkUsed();
    return true;
}

// Drops the values set at the current level and steps down one. Once level 0 is reached, the
// current pass's entries are put through Reset, so its state does not leak into whatever is drawn
// next.
void GraphicsShader2::PopParameters() {
    for (Parameter& parameter : parameters_) {
        if (parameter.level == static_cast<uint32_t>(level_)) {
            // The bytes are left in place; it is level 0 that makes Choose treat the parameter as
            // unset.
            parameter.elementsSet = 0;
            parameter.level = 0;
            // Stamping with the current counter tells the next BeginPass that the device still
            // holds the old value. If a draw left the counter at 7, the pop stores 7, and the next
            // BeginPass compares 7 with 7 and sends the default.
            parameter.stamp = passCounter_;
        }
    }
    if (level_ > 0) {
        --level_;
    }
    if (level_ == 0 && currentPass_ < passes_.size()) {
        for (const PassStateEntry& entry : passes_[currentPass_].entries) {
            Reset(entry.kind, entry.argument);
        }
    }
}

// The pointer leads into parameters_ and is valid until the tables are rebuilt.
GraphicsShader2::Parameter* GraphicsShader2::FindSettable(const Md5Digest& key) {
    auto found = names_.find(key);
    if (found == names_.end()) {
        return nullptr;
    }
    return &parameters_[found->second];
}

namespace {

/// Stores the bytes at element i of a parameter's storage and stamps it.
template <class Parameter>
void Store(Parameter& parameter, uint32_t element, const void* data, size_t size, int32_t level, uint32_t stamp) {
    const size_t elementSize = ShaderElementSize(parameter.type);
    // Copies no more than one element, so a source larger than the slot cannot spill into the next
    // one.
    std::memcpy(parameter.bytes.data() + element * elementSize, data, std::min(size, elementSize));
    // This is a high-water mark, not a count of calls: setting element 5 alone gives 6, and
    // elements 0 to 4 are then sent with whatever they hold, zeros if never set.
    parameter.elementsSet = std::max(parameter.elementsSet, element + 1);
    // With level_ at 0 the value is stored but counts as unset for Choose, so setters take effect
    // only after a level has been pushed.
    parameter.level = static_cast<uint32_t>(level);
    parameter.stamp = stamp;
}

} // namespace

// Shared checks of the setters. A name the effect does not have returns true, so callers may set
// parameters that a given shader lacks. False means a wrong type, an element past the array, or a
// value held by another level: one set at level 1 cannot be replaced at level 2 until level 1 is
// popped. The macro uses the names key, element and level_ and declares parameter for the caller.
#define GAME_SHADER_SETTER_PROLOGUE(TYPE)                                                                              \
    Parameter* parameter = FindSettable(key);                                                                          \
    if (parameter == nullptr) {                                                                                        \
        return true;                                                                                                   \
    }                                                                                                                  \
    if ((parameter->level != 0 && parameter->level != static_cast<uint32_t>(level_)) || parameter->type != (TYPE) ||   \
        element >= parameter->arraySize) {                                                                             \
        return false;                                                                                                  \
    }

// Int parameters serve pass states; ConstantLayout refuses them, so they never reach a shader
// register.
bool GraphicsShader2::SetInt(const Md5Digest& key, uint32_t element, int32_t value) {
    GAME_SHADER_SETTER_PROLOGUE(ShaderValueType::Int)
    Store(*parameter, element, &value, 4, level_, passCounter_);
    return true;
}

// Writes all 16 bytes of the register, so the three unused components are zero rather than left
// over. SetFloat2 and SetFloat3 pad in the same way.
bool GraphicsShader2::SetFloat(const Md5Digest& key, uint32_t element, float value) {
    GAME_SHADER_SETTER_PROLOGUE(ShaderValueType::Float)
    const std::array<float, 4> reg{value, 0.0f, 0.0f, 0.0f};
    Store(*parameter, element, reg.data(), 16, level_, passCounter_);
    return true;
}

bool GraphicsShader2::SetFloat2(const Md5Digest& key, uint32_t element, float x, float y) {
    GAME_SHADER_SETTER_PROLOGUE(ShaderValueType::Float2)
    const std::array<float, 4> reg{x, y, 0.0f, 0.0f};
    Store(*parameter, element, reg.data(), 16, level_, passCounter_);
    return true;
}

bool GraphicsShader2::SetFloat3(const Md5Digest& key, uint32_t element, float x, float y, float z) {
    GAME_SHADER_SETTER_PROLOGUE(ShaderValueType::Float3)
    const std::array<float, 4> reg{x, y, z, 0.0f};
    Store(*parameter, element, reg.data(), 16, level_, passCounter_);
    return true;
}

bool GraphicsShader2::SetFloat4(const Md5Digest& key, uint32_t element, const std::array<float, 4>& value) {
    GAME_SHADER_SETTER_PROLOGUE(ShaderValueType::Float4)
    Store(*parameter, element, value.data(), 16, level_, passCounter_);
    return true;
}

// The pointer is kept twice: Choose takes the texture from textures, while the copy in bytes goes
// through Store for the level and stamp. The texture is borrowed and must stay alive while the
// parameter is set.
bool GraphicsShader2::SetTexture(const Md5Digest& key, uint32_t element, RenderTexture* texture) {
    GAME_SHADER_SETTER_PROLOGUE(ShaderValueType::DeviceTexture)
    parameter->textures[element] = texture;
    Store(*parameter, element, &texture, sizeof(texture), level_, passCounter_);
    return true;
}

// Takes four rows of three floats and stores the transpose, three registers of four floats. The
// last input row, floats 9, 10 and 11, lands at 3, 7 and 11, the final component of each register.
bool GraphicsShader2::SetMatrix4x3(const Md5Digest& key, uint32_t element, const std::array<float, 12>& rows) {
    GAME_SHADER_SETTER_PROLOGUE(ShaderValueType::Matrix4x3)
    std::array<float, 12> stored{};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) {
            stored[static_cast<size_t>(r * 4 + c)] = rows[static_cast<size_t>(c * 3 + r)];
        }
    }
    Store(*parameter, element, stored.data(), 48, level_, passCounter_);
    return true;
}

// Stored in the order given; unlike SetMatrix4x3 it does not transpose, so the caller supplies the
// layout the shader expects.
bool GraphicsShader2::SetMatrix4x4(const Md5Digest& key, uint32_t element, const std::array<float, 16>& value) {
    GAME_SHADER_SETTER_PROLOGUE(ShaderValueType::Matrix4x4)
    Store(*parameter, element, value.data(), 64, level_, passCounter_);
    return true;
}

#undef GAME_SHADER_SETTER_PROLOGUE

uint32_t GraphicsShader2::GetElementsSet(const Md5Digest& key) const {
    auto found = names_.find(key);
    return found != names_.end() ? parameters_[found->second].elementsSet : 0;
}

// Gives a view into the stored element, not a copy: later setters change what it shows, and a
// reload invalidates it. The layout is the stored one, so a 4x3 matrix comes back transposed. It
// does not tell whether the element was set; unset ones read as zeros or as values left from
// before a pop. Unknown names, elements out of range and types under four bytes give null.
const float* GraphicsShader2::GetParameterFloats(const Md5Digest& key, uint32_t element) const {
    auto found = names_.find(key);
    if (found == names_.end()) {
        return nullptr;
    }
    const Parameter& parameter = parameters_[found->second];
    const size_t size = ShaderElementSize(parameter.type);
    if (element >= parameter.arraySize || size < 4) {
        return nullptr;
    }
    return reinterpret_cast<const float*>(parameter.bytes.data() + element * size);
}

// Finds the source of an entry, in the order set parameter, parameter default, nothing, and
// decides whether the device needs it. Value-table entries are constant, so they go out only with
// applyAll_ or force. The data fields are filled even when the action is Skip, and BeginPass
// relies on that to reach the program of an entry it does not send again.
GraphicsShader2::Chosen GraphicsShader2::Choose(const PassStateEntry& entry, bool force) const {
    Chosen chosen;
    auto fromValue = [&](const Value& value) {
        chosen.type = value.type;
        chosen.bytes = value.bytes.data();
        chosen.count = 1;
        chosen.texture = value.texture;
        chosen.resource = value.resource;
        chosen.program = value.program.get();
    };
    if (entry.fromValueTable) {
        fromValue(values_[entry.index]);
        chosen.action = (applyAll_ || force) ? Chosen::Action::Apply : Chosen::Action::Skip;
        return chosen;
    }
    const Parameter& parameter = parameters_[entry.index];
    // Set ahead of the default branch, so a constant that comes from a default still goes to the
    // device under its parameter's name.
    chosen.name = &parameter.name;
    if (parameter.level != 0) {
        chosen.type = parameter.type;
        chosen.bytes = parameter.bytes.data();
        chosen.count = parameter.elementsSet;
        // Only element 0 of a texture array is used for a pass entry.
        chosen.texture = parameter.textures.empty() ? nullptr : parameter.textures[0];
        // A set parameter is sent once per change. Set while the counter is 6, it goes out in that
        // BeginPass, which moves the counter to 7; the next BeginPass finds 6 against 7 and skips
        // it.
        chosen.action = (parameter.stamp == passCounter_ || force) ? Chosen::Action::Apply : Chosen::Action::Skip;
        return chosen;
    }
    // A value popped since the last pass began (its stamp is this pass's) has left the device
    // holding it: the default, or the reset, takes its place again, so that the next draw of
    // the pass does not inherit the previous draw's texture or constant.
    const bool popped = parameter.stamp == passCounter_;
    if (parameter.defaultIndex >= 0) {
        fromValue(values_[static_cast<size_t>(parameter.defaultIndex)]);
        chosen.action = (applyAll_ || force || popped) ? Chosen::Action::Apply : Chosen::Action::Skip;
        return chosen;
    }
    // Forced calls come from UploadBindings, which has no reset for a constant, so the binding is
    // left alone. In a pass entry, a parameter with neither value nor default is reset on every
    // BeginPass.
    chosen.action = force ? Chosen::Action::Skip : Chosen::Action::Reset;
    return chosen;
}

// Sends one chosen value to the device state named by kind. The argument matters for textures and
// sampler states alone, where it is the stage. Kinds without a case are ignored.
void GraphicsShader2::Apply(uint32_t kind, uint32_t argument, const Chosen& chosen) {
    RenderDevice* device = engine_ != nullptr ? engine_->GetRenderDevice() : nullptr;
    if (device == nullptr) {
        return;
    }
    const auto stage = static_cast<int32_t>(argument);
    switch (ShaderPassEntry(kind)) {
    case ShaderPassEntry::Texture: {
        RenderTexture* texture = chosen.texture;
        if (chosen.type == ShaderValueType::TextureResource) {
            // The frame is asked for at the moment of applying, so an animated texture shows the
            // frame current then; a null resource unbinds the stage.
            texture = chosen.resource != nullptr ? chosen.resource->GetCurrentFrame() : nullptr;
        }
        device->SetTexture(stage, texture, true);
        break;
    }
    case ShaderPassEntry::VertexProgram:
        device->SetVertexShader(chosen.program != nullptr ? chosen.program->shader.get() : nullptr);
        vertexProgramSet_ = true;
        break;
    case ShaderPassEntry::PixelProgram:
        device->SetPixelShader(chosen.program != nullptr ? chosen.program->shader.get() : nullptr);
        pixelProgramSet_ = true;
        break;
    case ShaderPassEntry::SrcBlend:
        device->SetSrcBlend(static_cast<BlendFactor>(chosen.AsInt()));
        break;
    case ShaderPassEntry::DestBlend:
        device->SetDestBlend(static_cast<BlendFactor>(chosen.AsInt()));
        break;
    case ShaderPassEntry::DepthFunc:
        device->SetDepthFunc(static_cast<CompareFunc>(chosen.AsInt()));
        break;
    case ShaderPassEntry::AlphaFunc:
        device->SetAlphaFunc(static_cast<CompareFunc>(chosen.AsInt()));
        break;
    case ShaderPassEntry::AlphaRef:
        device->SetAlphaRef(chosen.AsFloat());
        break;
    case ShaderPassEntry::ColorWrite:
        device->SetColorWriteEnable(chosen.AsInt());
        break;
    case ShaderPassEntry::DepthWrite:
        device->SetDepthWriteEnable(chosen.AsInt());
        break;
    case ShaderPassEntry::AddressU:
    case ShaderPassEntry::AddressV:
    case ShaderPassEntry::AddressW:
        // The offset from AddressU is used directly as the SamplerState number, so AddressU
        // becomes 0. The two enums must list the address modes in the same order.
        device->SetSamplerState(stage, static_cast<SamplerState>(kind - uint32_t(ShaderPassEntry::AddressU)),
                                chosen.AsInt());
        break;
    case ShaderPassEntry::MinFilter:
    case ShaderPassEntry::MagFilter:
    case ShaderPassEntry::MipFilter:
        device->SetSamplerState(
            stage,
            static_cast<SamplerState>(kind - uint32_t(ShaderPassEntry::MinFilter) + uint32_t(SamplerState::MinFilter)),
            chosen.AsInt());
        break;
    case ShaderPassEntry::Cull:
        device->SetCullMode(static_cast<CullMode>(chosen.AsInt()));
        break;
    case ShaderPassEntry::AlphaWrite:
        device->SetAlphaWriteEnable(chosen.AsInt());
        break;
    case ShaderPassEntry::DepthBias:
        device->SetDepthBias(chosen.AsFloat());
        break;
    case ShaderPassEntry::SlopeScaledDepthBias:
        device->SetSlopeScaledDepthBias(chosen.AsFloat());
        break;
    case ShaderPassEntry::BlendColor:
        device->SetBlendColor({chosen.AsFloat(0), chosen.AsFloat(1), chosen.AsFloat(2), chosen.AsFloat(3)});
        break;
    case ShaderPassEntry::BlendOp:
        device->SetBlendOp(static_cast<BlendOp>(chosen.AsInt()));
        break;
    default:
        break;
    }
}

// Puts a state back to a fixed neutral value: blending One and Zero with Add, depth test
// LessEqual, writes on, no culling, nothing bound. Used when a level empties and when a parameter
// has neither value nor default. Code that draws after PopParameters may depend on these values,
// so changing one affects more than this class.
void GraphicsShader2::Reset(uint32_t kind, uint32_t argument) {
    RenderDevice* device = engine_ != nullptr ? engine_->GetRenderDevice() : nullptr;
    if (device == nullptr) {
        return;
    }
    const auto stage = static_cast<int32_t>(argument);
    switch (ShaderPassEntry(kind)) {
    case ShaderPassEntry::Texture:
        device->SetTexture(stage, nullptr, true);
        break;
    case ShaderPassEntry::VertexProgram:
        device->SetVertexShader(nullptr);
        break;
    case ShaderPassEntry::PixelProgram:
        device->SetPixelShader(nullptr);
        break;
    case ShaderPassEntry::SrcBlend:
        device->SetSrcBlend(BlendFactor::One);
        break;
    case ShaderPassEntry::DestBlend:
        device->SetDestBlend(BlendFactor::Zero);
        break;
    case ShaderPassEntry::DepthFunc:
        device->SetDepthFunc(CompareFunc::LessEqual);
        break;
    case ShaderPassEntry::AlphaFunc:
        device->SetAlphaFunc(CompareFunc::Always);
        break;
    case ShaderPassEntry::AlphaRef:
        device->SetAlphaRef(0.0f);
        break;
    case ShaderPassEntry::ColorWrite:
        device->SetColorWriteEnable(1);
        break;
    case ShaderPassEntry::DepthWrite:
        device->SetDepthWriteEnable(1);
        break;
    case ShaderPassEntry::AddressU:
    case ShaderPassEntry::AddressV:
    case ShaderPassEntry::AddressW:
        device->SetSamplerState(stage, static_cast<SamplerState>(kind - uint32_t(ShaderPassEntry::AddressU)), 0);
        break;
    case ShaderPassEntry::Cull:
        device->SetCullMode(CullMode::None);
        break;
    case ShaderPassEntry::AlphaWrite:
        device->SetAlphaWriteEnable(1);
        break;
    case ShaderPassEntry::DepthBias:
        device->SetDepthBias(0.0f);
        break;
    case ShaderPassEntry::SlopeScaledDepthBias:
        device->SetSlopeScaledDepthBias(0.0f);
        break;
    case ShaderPassEntry::BlendColor:
        device->SetBlendColor({1.0f, 1.0f, 1.0f, 1.0f});
        break;
    case ShaderPassEntry::BlendOp:
        device->SetBlendOp(BlendOp::Add);
        break;
    default:
        break;
    }
}

// Sends a program's constants. force is true when the program itself has just been bound, and then
// unchanged constants go out too; otherwise those changed since the last BeginPass are sent, and
// value-table ones while applyAll_ holds.
void GraphicsShader2::UploadBindings(const ProgramDef& program, bool vertex, bool force) {
    RenderDevice* device = engine_ != nullptr ? engine_->GetRenderDevice() : nullptr;
    if (device == nullptr) {
        return;
    }
    static const std::string kNoName;
    for (const PassStateEntry& binding : program.bindings) {
        const Chosen chosen = Choose(binding, force);
        if (chosen.action != Chosen::Action::Apply || chosen.bytes == nullptr) {
            continue;
        }
        int32_t registers = 0;
        ConstantKind kind = ConstantKind::Float;
        if (!ConstantLayout(chosen.type, registers, kind)) {
            continue;
        }
        // The device counts elements (bones of a palette, weights of a filter), not registers:
        // as many as were set, as far as the binding's registers reach.
        const int32_t count =
            std::min(static_cast<int32_t>(chosen.count), static_cast<int32_t>(binding.argument) / registers);
        const auto* data = reinterpret_cast<const float*>(chosen.bytes);
        const std::string& name = binding.fromValueTable || chosen.name == nullptr ? kNoName : *chosen.name;
        if (vertex) {
            device->SetVertexShaderConstants(static_cast<int32_t>(binding.kind), data, name, count, kind);
        } else {
            device->SetPixelShaderConstants(static_cast<int32_t>(binding.kind), data, name, count, kind);
        }
    }
}

// Brings the device up to date for one draw of the current pass. The first call after SelectPass
// sends the value table's entries; later calls send what has changed since. It must run after the
// setters whose values the draw needs.
void GraphicsShader2::BeginPass(std::string_view label) {
    (void)label;
    RenderDevice* device = engine_ != nullptr ? engine_->GetRenderDevice() : nullptr;
    if (device != nullptr) {
        // Comes before the entries are walked, so that it cannot affect constants uploaded below.
        device->ResetShaderConstants();
    }
    if (currentPass_ < passes_.size()) {
        for (const PassStateEntry& entry : passes_[currentPass_].entries) {
            const Chosen chosen = Choose(entry, false);
            if (chosen.action == Chosen::Action::Apply) {
                Apply(entry.kind, entry.argument, chosen);
            } else if (chosen.action == Chosen::Action::Reset) {
                Reset(entry.kind, entry.argument);
            }
            // Kind 1 carries the vertex program and kind 2 the pixel program. Bindings are walked
            // even when the program entry was skipped, because a parameter may have changed while
            // the program stayed the same.
            if ((entry.kind == 1 || entry.kind == 2) && chosen.program != nullptr) {
                UploadBindings(*chosen.program, entry.kind == 1, chosen.action == Chosen::Action::Apply);
            }
        }
    }
    applyAll_ = false;
    vertexProgramSet_ = false;
    pixelProgramSet_ = false;
    // Ends the current stamp period. It must stay after the loop: raised earlier, the values just
    // set would look old to Choose and would not be sent.
    ++passCounter_;
}

} // namespace GAME
