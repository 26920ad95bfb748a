/*
 * Turns a TOML description of a shader set into the binary shader file the engine loads. A
 * compiler object reads parameters first, then programs, then passes, because programs refer to
 * parameters by name and passes refer to both. Names become indices on the way: constants, texture
 * names and programs are serialized into one shared value list, and a pass entry points either
 * into that list or into the parameter list. Problems are reported to the build with their line
 * and set a shared flag, and the bytes are put together only if that flag is still good after all
 * sections were read.
 */
#include "ShaderSetConverter.h"

#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Graphics/RenderTypes.h"
#include "GlslCheck.h"
#include "TomlDocument.h"

#include "Utility/Bytes/BinaryWriter.h"

#include <toml++/toml.h>

#include <cstring>
#include <map>

namespace GAME {

namespace {

using T = ShaderValueType;

// Pairs a type word as written in a parameter's "type" with the engine's type. Parameters keep
// pointers to these rows, which works because the table has static storage.
struct TypeName {
    std::string_view name;
    ShaderValueType type;
};

// The types a parameter may declare. Texture resources and programs also occur as types in the
// value list, but only the compiler creates those, so they have no word here.
constexpr TypeName kTypes[] = {
    {"int", T::Int},
    {"bool", T::Bool},
    {"matrix4x3", T::Matrix4x3},
    {"matrix4x4", T::Matrix4x4},
    {"texture", T::DeviceTexture},
    {"float", T::Float},
    {"float2", T::Float2},
    {"float3", T::Float3},
    {"float4", T::Float4},
};

// The form in which a pass state's constant is stored, which decides what StateConstant accepts
// for it.
enum class StateValue { Int, Float, Float4 };

using E = ShaderPassEntry;

// Ties a state's key in a pass to the entry kind written for it and to the form of its constant. A
// new plain state needs only a row in the table below; textures, programs and samplers have their
// own branches in ReadPass.
struct StateName {
    std::string_view name;
    ShaderPassEntry kind;
    StateValue value;
};

// Pass entries the shader applies; textures and programs are written apart.
constexpr StateName kStates[] = {
    {"srcBlend", E::SrcBlend, StateValue::Int},
    {"destBlend", E::DestBlend, StateValue::Int},
    {"depthFunc", E::DepthFunc, StateValue::Int},
    {"alphaFunc", E::AlphaFunc, StateValue::Int},
    {"alphaRef", E::AlphaRef, StateValue::Float},
    {"colorWrite", E::ColorWrite, StateValue::Int},
    {"depthWrite", E::DepthWrite, StateValue::Int},
    {"cull", E::Cull, StateValue::Int},
    {"alphaWrite", E::AlphaWrite, StateValue::Int},
    {"depthBias", E::DepthBias, StateValue::Float},
    {"slopeScaledDepthBias", E::SlopeScaledDepthBias, StateValue::Float},
    {"blendColor", E::BlendColor, StateValue::Float4},
    {"blendOp", E::BlendOp, StateValue::Int},
};

// Words usable in place of numbers for integer states and for int or bool defaults. All enums
// share one map, so a word must be unique across them: the map keeps only one entry of a repeated
// key. "none" is the cull mode here, and ReadSampler therefore resolves its own "none" for filters
// without this map. The transparent comparison lets the map be searched without building a
// std::string.
const std::map<std::string, int32_t, std::less<>>& ConstantNames() {
    static const std::map<std::string, int32_t, std::less<>> names = {
        // blend factors
        {"one", int32_t(BlendFactor::One)},
        {"zero", int32_t(BlendFactor::Zero)},
        {"destColor", int32_t(BlendFactor::DestColor)},
        {"srcColor", int32_t(BlendFactor::SrcColor)},
        {"destAlpha", int32_t(BlendFactor::DestAlpha)},
        {"srcAlpha", int32_t(BlendFactor::SrcAlpha)},
        {"invDestAlpha", int32_t(BlendFactor::InvDestAlpha)},
        {"invSrcAlpha", int32_t(BlendFactor::InvSrcAlpha)},
        {"invDestColor", int32_t(BlendFactor::InvDestColor)},
        {"invSrcColor", int32_t(BlendFactor::InvSrcColor)},
        {"constantColor", int32_t(BlendFactor::ConstantColor)},
        {"invConstantColor", int32_t(BlendFactor::InvConstantColor)},
        // compare functions
        {"never", int32_t(CompareFunc::Never)},
        {"equal", int32_t(CompareFunc::Equal)},
        {"less", int32_t(CompareFunc::Less)},
        {"lessEqual", int32_t(CompareFunc::LessEqual)},
        {"greater", int32_t(CompareFunc::Greater)},
        {"greaterEqual", int32_t(CompareFunc::GreaterEqual)},
        {"notEqual", int32_t(CompareFunc::NotEqual)},
        {"always", int32_t(CompareFunc::Always)},
        // cull modes and blend operations
        {"none", int32_t(CullMode::None)},
        {"counterClockwise", int32_t(CullMode::CounterClockwise)},
        {"clockwise", int32_t(CullMode::Clockwise)},
        {"add", int32_t(BlendOp::Add)},
        {"subtract", int32_t(BlendOp::Subtract)},
        {"reverseSubtract", int32_t(BlendOp::ReverseSubtract)},
    };
    return names;
}

uint32_t FloatWord(double value) {
    const auto single = static_cast<float>(value);
    uint32_t word = 0;
    std::memcpy(&word, &single, 4);
    return word;
}

// The line where the value starts. Code that wants to blame the key reads the key's own source
// position instead.
int LineOf(const toml::node& node) {
    return static_cast<int>(node.source().begin.line);
}

// A declared parameter. The size multiplies the registers a program constant takes, and
// defaultValue is an index into the value list, with -1 meaning that no default was given.
struct Parameter {
    std::string name;
    const TypeName* type = nullptr;
    uint32_t size = 1;
    int32_t defaultValue = -1;
};

// One reference as it is written to the file, used for program constants as well as pass entries.
// With fromValues set, index counts in the value list, otherwise in the parameter list. For a
// constant, kind is its position in the program's list and argument its register count; for a pass
// entry, kind is a ShaderPassEntry and argument the texture or sampler stage, 0 for other states.
struct Entry {
    uint32_t kind, argument;
    bool fromValues;
    uint32_t index;
};

// Compiles one source file. Its lists are never cleared, so each file needs a fresh object, and
// the referenced source, build and checker must outlive it.
class ShaderSetCompiler {
public:
    ShaderSetCompiler(const SourceFile& source, ContentBuild& build, GlslChecker& checker)
        : source_(source), build_(build), checker_(checker) {}

    // Returns the finished file, or nothing if the TOML did not parse or a reader called Fail.
    // Reading goes on after a failure, so one build can report several problems of the same file.
    std::optional<std::string> Compile(const std::string& text) {
        std::optional<toml::table> parsed = ParseTomlDocument(text, source_, build_);
        if (!parsed) {
            return std::nullopt;
        }
        toml::table& document = *parsed;
        ok_ = true;
        // Catches misspelled sections: a [program.x] table, for example, is reported here, whereas
        // the lookups below would simply not find "programs".
        for (const auto& [key, node] : document) {
            const std::string name(key.str());
            if (name != "parameters" && name != "programs" && name != "passes") {
                Fail(static_cast<int>(key.source().begin.line), "unknown section \"" + name + "\"");
            }
        }
        // The order of these three blocks matters. A program constant or pass state naming a
        // parameter is looked up while it is read, so the parameter list must be complete by then,
        // and likewise the programs before the passes.
        if (const toml::table* parameters = document["parameters"].as_table()) {
            ReadParameters(*parameters);
        }
        if (const toml::table* programs = document["programs"].as_table()) {
            ReadPrograms(*programs);
        }
        if (const toml::array* passes = document["passes"].as_array()) {
            for (const toml::node& pass : *passes) {
                if (const toml::table* table = pass.as_table()) {
                    ReadPass(*table);
                }
            }
        }
        // Checked only after every section was read. The lists may lack the entries that failed,
        // so their indices must not reach a file.
        if (!ok_) {
            return std::nullopt;
        }
        return Write();
    }

private:
    // Reports the problem and blocks the output, but does not stop the reading: the caller has to
    // skip the broken item itself with a continue or return.
    std::nullopt_t Fail(int line, std::string message) {
        build_.AddProblem(source_.path, line, std::move(message));
        ok_ = false;
        return std::nullopt;
    }

    // Appends a value, its type word followed by its payload, and answers its index. Equal values
    // are not merged. Since the index is the position in the list and ends up in other serialized
    // data, values may only be appended, never removed or reordered.
    uint32_t AddValue(ShaderValueType type, std::vector<uint32_t> words) {
        BinaryWriter writer(64);
        writer.WriteUInt32(static_cast<uint32_t>(type));
        for (uint32_t word : words) {
            writer.WriteUInt32(word);
        }
        values_.emplace_back(reinterpret_cast<const char*>(writer.GetData()), writer.GetSize());
        return static_cast<uint32_t>(values_.size() - 1);
    }

    // Like AddValue, but for a texture given by file name, whose payload is a string instead of
    // words. It takes the next index of the same list.
    uint32_t AddTextureFile(const std::string& name) {
        BinaryWriter writer(64);
        writer.WriteUInt32(static_cast<uint32_t>(ShaderValueType::TextureResource));
        writer.WriteString(name);
        values_.emplace_back(reinterpret_cast<const char*>(writer.GetData()), writer.GetSize());
        return static_cast<uint32_t>(values_.size() - 1);
    }

    // Answers a pointer into the parameter list, or null for an unknown name. The pointer stays
    // valid through programs and passes because the list no longer grows once ReadParameters is
    // done.
    const Parameter* FindParameter(std::string_view name) const {
        for (const Parameter& parameter : parameters_) {
            if (parameter.name == name) {
                return &parameter;
            }
        }
        return nullptr;
    }

    // The index comes from the distance to the start of the list, so the pointer must be one
    // FindParameter returned, not the address of a copy. A pointer to the third parameter gives 2.
    uint32_t ParameterIndex(const Parameter* parameter) const {
        return static_cast<uint32_t>(parameter - parameters_.data());
    }

    // Parameters are numbered in the order toml++ walks the table, which is sorted by key and not
    // the order in the file. That does no harm to references, as they are made by name and
    // resolved afterwards.
    void ReadParameters(const toml::table& table) {
        parameters_.reserve(table.size());
        for (const auto& [key, node] : table) {
            const int line = static_cast<int>(key.source().begin.line);
            const toml::table* fields = node.as_table();
            const std::string typeName = fields != nullptr ? (*fields)["type"].value_or(std::string()) : "";
            Parameter parameter{std::string(key.str())};
            for (const TypeName& type : kTypes) {
                if (type.name == typeName) {
                    parameter.type = &type;
                }
            }
            // A value that is not a table ends up here too, because its type name was left empty.
            // This check is what makes the later uses of fields in the loop valid. The parameter
            // is not added, so a constant naming it is reported as well.
            if (parameter.type == nullptr) {
                Fail(line, "the parameter \"" + parameter.name + "\" has no known type (\"" + typeName + "\")");
                continue;
            }
            parameter.size = static_cast<uint32_t>((*fields)["size"].value_or(int64_t{1}));
            if (const toml::node* value = fields->get("default")) {
                parameter.defaultValue = ReadDefault(parameter, *value);
            }
            parameters_.push_back(std::move(parameter));
        }
    }

    // Stores a parameter's default in the value list and answers its index, or -1 after reporting
    // a misfit. The cases only collect words; whether the value fitted is decided once at the end
    // by their number. Matrix types have no case, collect nothing and so cannot have a default.
    int32_t ReadDefault(const Parameter& parameter, const toml::node& node) {
        std::vector<uint32_t> words;
        // Lets whole numbers stand for floats, so a float default may be written 1 as well as 1.0.
        const auto number = [](const toml::node& n) -> std::optional<double> {
            if (n.is_integer()) {
                return static_cast<double>(n.as_integer()->get());
            }
            if (n.is_floating_point()) {
                return n.as_floating_point()->get();
            }
            return std::nullopt;
        };
        switch (parameter.type->type) {
        case T::Int:
        case T::Bool:
            if (node.is_integer() || node.is_boolean()) {
                // A boolean becomes 0 or 1, and a negative integer keeps its two's complement
                // bits: -1 is stored as 0xFFFFFFFF.
                words.push_back(node.is_boolean() ? uint32_t(node.as_boolean()->get())
                                                  : static_cast<uint32_t>(node.as_integer()->get()));
            } else if (const auto* text = node.as_string(); text && ConstantNames().contains(text->get())) {
                words.push_back(static_cast<uint32_t>(ConstantNames().find(text->get())->second));
            }
            break;
        case T::Float:
            if (const auto value = number(node)) {
                words.push_back(FloatWord(*value));
            }
            break;
        case T::Float2:
        case T::Float3:
        case T::Float4:
            if (const toml::array* array = node.as_array()) {
                // Elements that are no numbers are left out, which makes the count fall short: [1,
                // "a", 3] for a float3 yields two words and is refused below.
                for (const toml::node& element : *array) {
                    if (const auto value = number(element)) {
                        words.push_back(FloatWord(*value));
                    }
                }
            }
            break;
        case T::DeviceTexture:
            if (const auto* text = node.as_string()) {
                // Returns early because a file name is not made of words and would fail the count
                // below. A texture default that is no string falls through to that check and is
                // reported.
                return static_cast<int32_t>(AddTextureFile(text->get()));
            }
            break;
        default:
            break;
        }
        // Every type but the float vectors needs exactly one word, so a value of the wrong kind,
        // which left the list empty, is caught by the same comparison.
        const size_t wanted = parameter.type->type == T::Float2   ? 2
                              : parameter.type->type == T::Float3 ? 3
                              : parameter.type->type == T::Float4 ? 4
                                                                  : 1;
        if (words.size() != wanted) {
            Fail(LineOf(node), "the default of \"" + parameter.name + "\" does not fit its type");
            return -1;
        }
        return static_cast<int32_t>(AddValue(parameter.type->type, words));
    }

    // Serializes each program into the value list and remembers its index, stage and checker data
    // under its name for the passes. The fields are written in a fixed sequence without names:
    // type, constants, defines, family and source.
    void ReadPrograms(const toml::table& table) {
        for (const auto& [key, node] : table) {
            const int line = static_cast<int>(key.source().begin.line);
            const std::string name(key.str());
            const toml::table* fields = node.as_table();
            const std::string stage = fields != nullptr ? (*fields)["stage"].value_or(std::string()) : "";
            const std::string family = fields != nullptr ? (*fields)["family"].value_or(std::string()) : "";
            // Several programs may compile one GLSL file with different defines.
            const std::string sourceName = fields != nullptr ? (*fields)["source"].value_or(name) : name;
            // Also rejects an entry that is not a table, since its stage is then empty. The code
            // below dereferences fields relying on this.
            if ((stage != "vertex" && stage != "pixel") || family.empty()) {
                Fail(line, "the program \"" + name + "\" needs a stage (\"vertex\" or \"pixel\") and a family");
                continue;
            }
            BinaryWriter writer(256);
            writer.WriteUInt32(static_cast<uint32_t>(stage == "vertex" ? T::VertexProgram : T::PixelProgram));
            std::vector<Entry> bindings;
            if (const toml::array* constants = (*fields)["constants"].as_array()) {
                for (const toml::node& constant : *constants) {
                    const std::string parameterName = constant.value_or(std::string());
                    const Parameter* parameter = FindParameter(parameterName);
                    // Types that occupy no constant registers, which the message sums up as
                    // neither vector nor matrix, cannot be handed to a program this way.
                    if (parameter == nullptr || ShaderConstantRegisters(parameter->type->type) == 0) {
                        Fail(LineOf(constant), "the constant \"" + parameterName + "\" of program \"" + name +
                                                   "\" is no vector or matrix parameter");
                        continue;
                    }
                    // The constant's position in the list is its number, and the argument is the
                    // registers of one element times the parameter's size: a type of 4 registers
                    // with size 3 takes 12.
                    bindings.push_back(
                        {static_cast<uint32_t>(bindings.size()),
                         static_cast<uint32_t>(ShaderConstantRegisters(parameter->type->type)) * parameter->size, false,
                         ParameterIndex(parameter)});
                }
            }
            writer.WriteUInt32(static_cast<uint32_t>(bindings.size()));
            // The count is written before the entries, which is why the constants are collected
            // first. The third word is the fromValues flag, always 0 here because constants refer
            // to parameters.
            for (const Entry& binding : bindings) {
                writer.WriteUInt32(binding.kind);
                writer.WriteUInt32(binding.argument);
                writer.WriteUInt32(0);
                writer.WriteUInt32(binding.index);
            }
            std::vector<std::string> defines;
            if (const toml::array* list = (*fields)["defines"].as_array()) {
                for (const toml::node& define : *list) {
                    defines.push_back(define.value_or(std::string()));
                }
            }
            const ShaderStageUse use{
                family,  sourceName,   stage == "vertex" ? ShaderStage::Vertex : ShaderStage::Pixel,
                defines, source_.path, line};
            // The checker's absence is told once, by the Shaders folder.
            CheckShaderStage(checker_, use, build_);
            // The same defines, family and source that went to the checker are stored, so what was
            // checked is what the file asks for.
            writer.WriteUInt32(static_cast<uint32_t>(defines.size()));
            for (const std::string& define : defines) {
                writer.WriteString(define);
            }
            writer.WriteString(family);
            writer.WriteString("");
            writer.WriteString(sourceName);
            writer.WriteUInt32(0); // the device compiles the GLSL sources, not stored code
            values_.emplace_back(reinterpret_cast<const char*>(writer.GetData()), writer.GetSize());
            // The program was appended just above, so its index is the last one. The use is kept
            // because the link check in ReadPass needs both stages together.
            programs_[name] = {static_cast<uint32_t>(values_.size() - 1), stage == "vertex", use};
        }
    }

    // Turns one pass into a list of entries and serializes it. Each key is handled by the first
    // branch that recognizes it, so the special keys must come before the general state lookup,
    // which reports what it does not know.
    void ReadPass(const toml::table& table) {
        const int line = LineOf(table);
        BinaryWriter writer(256);
        const std::string name = table["name"].value_or(std::string());
        // The messages below identify the pass by its name, so without one nothing else in it is
        // read.
        if (name.empty()) {
            Fail(line, "a pass needs a name");
            return;
        }
        std::vector<Entry> entries;
        // These point into the program map, whose elements do not move, and the map no longer
        // changes while passes are read.
        const Program* vertexProgram = nullptr;
        const Program* pixelProgram = nullptr;
        for (const auto& [key, node] : table) {
            const std::string state(key.str());
            const int at = static_cast<int>(key.source().begin.line);
            if (state == "name" || state == "layer") {
                continue;
            }
            if (state == "vertexProgram" || state == "pixelProgram") {
                const std::string program = node.value_or(std::string());
                const auto it = programs_.find(program);
                // The stage must match the key: naming a pixel program under "vertexProgram" fails
                // just as an unknown name does.
                if (it == programs_.end() || it->second.vertex != (state == "vertexProgram")) {
                    Fail(at, "the pass \"" + name + "\" names no " + state + " \"" + program + "\"");
                    continue;
                }
                (it->second.vertex ? vertexProgram : pixelProgram) = &it->second;
                entries.push_back({uint32_t(state == "vertexProgram" ? E::VertexProgram : E::PixelProgram), 0, true,
                                   it->second.value});
                continue;
            }
            if (state == "textures") {
                const toml::array* stages = node.as_array();
                // The position in the array is the texture stage. A name is tried as a texture
                // parameter first and taken for a file only if it contains a slash or a dot:
                // ["base", "fx/glow.tex"], with "base" a declared texture, binds the parameter to
                // stage 0 and the file to stage 1.
                for (uint32_t stage = 0; stages != nullptr && stage < stages->size(); ++stage) {
                    const std::string texture = stages->at(stage).value_or(std::string());
                    const Parameter* parameter = FindParameter(texture);
                    if (parameter != nullptr && parameter->type->type == T::DeviceTexture) {
                        entries.push_back({uint32_t(E::Texture), stage, false, ParameterIndex(parameter)});
                    } else if (texture.find_first_of("/.") != std::string::npos) {
                        entries.push_back({uint32_t(E::Texture), stage, true, AddTextureFile(texture)});
                    } else {
                        Fail(LineOf(stages->at(stage)), "\"" + texture + "\" is no texture parameter or file");
                    }
                }
                continue;
            }
            if (state.starts_with("sampler")) {
                ReadSampler(name, state, node, at, entries);
                continue;
            }
            const StateName* known = nullptr;
            for (const StateName& candidate : kStates) {
                if (candidate.name == state) {
                    known = &candidate;
                }
            }
            if (known == nullptr) {
                Fail(at, "unknown pass state \"" + state + "\"");
                continue;
            }
            // A parameter's name wins over a constant word of the same spelling, so a parameter
            // called "one" would hide the blend factor "one" in these states. A string that names
            // no parameter goes on to StateConstant.
            if (const auto* text = node.as_string()) {
                if (const Parameter* parameter = FindParameter(text->get())) {
                    entries.push_back({uint32_t(known->kind), 0, false, ParameterIndex(parameter)});
                    continue;
                }
            }
            const std::optional<uint32_t> value = StateConstant(*known, node);
            if (!value) {
                Fail(at, "the value of \"" + state + "\" is no parameter, name or number of its kind");
                continue;
            }
            entries.push_back({uint32_t(known->kind), 0, true, *value});
        }
        // The device draws the pass with its two programs linked together.
        if (vertexProgram != nullptr && pixelProgram != nullptr) {
            CheckShaderLink(checker_, vertexProgram->use, pixelProgram->use, source_.path, line, build_);
        }
        writer.WriteString(name);
        // A pass without a layer gets layer 0. The key was skipped in the loop above since it is a
        // field of the pass itself and not an entry.
        writer.WriteUInt32(static_cast<uint32_t>(table["layer"].value_or(int64_t{0})));
        writer.WriteUInt32(1);
        writer.WriteUInt32(static_cast<uint32_t>(entries.size()));
        for (const Entry& entry : entries) {
            writer.WriteUInt32(entry.kind);
            writer.WriteUInt32(entry.argument);
            writer.WriteUInt32(entry.fromValues ? 1 : 0);
            writer.WriteUInt32(entry.index);
        }
        passes_.emplace_back(reinterpret_cast<const char*>(writer.GetData()), writer.GetSize());
    }

    /// "sampler<stage> = { address = "clamp", filter = "point", mip = "none" }": address sets U and
    /// V, filter sets minification and magnification; each may also be given alone.
    void ReadSampler(const std::string& pass, const std::string& key, const toml::node& node, int line,
                     std::vector<Entry>& entries) {
        const std::string digits = key.substr(std::string_view("sampler").size());
        const toml::table* fields = node.as_table();
        // Exactly one digit from 0 to 7 is allowed: "sampler3" gives stage 3, while "sampler",
        // "sampler8" and "sampler10" are refused.
        if (digits.size() != 1 || digits[0] < '0' || digits[0] > '7' || fields == nullptr) {
            Fail(line,
                 "the pass \"" + pass + "\" has no sampler stage \"" + key + "\" (sampler0 to sampler7 = { ... })");
            return;
        }
        const auto stage = static_cast<uint32_t>(digits[0] - '0');
        struct Field {
            std::string_view name;
            std::vector<ShaderPassEntry> kinds;
        };
        // The short keys stand for two entry kinds each, so "filter" sets what "minFilter" and
        // "magFilter" set one by one.
        const Field known[] = {{"address", {E::AddressU, E::AddressV}},
                               {"addressU", {E::AddressU}},
                               {"addressV", {E::AddressV}},
                               {"addressW", {E::AddressW}},
                               {"filter", {E::MinFilter, E::MagFilter}},
                               {"minFilter", {E::MinFilter}},
                               {"magFilter", {E::MagFilter}},
                               {"mip", {E::MipFilter}}};
        // toml++ walks the keys in sorted order, so with both "address" and "addressU" given, the
        // entries of "address" come first.
        for (const auto& [fieldKey, value] : *fields) {
            const Field* field = nullptr;
            for (const Field& candidate : known) {
                if (candidate.name == fieldKey.str()) {
                    field = &candidate;
                }
            }
            // Stays empty for any other word or type, which is then reported together with unknown
            // keys. Integers are taken as they stand.
            std::optional<int32_t> number;
            if (value.is_integer()) {
                number = static_cast<int32_t>(value.as_integer()->get());
            } else if (const auto* text = value.as_string()) {
                const std::string& word = text->get();
                number = word == "wrap"     ? std::optional<int32_t>(AddressMode::kWrap)
                         : word == "clamp"  ? std::optional<int32_t>(AddressMode::kClamp)
                         : word == "none"   ? std::optional<int32_t>(FilterMode::kNone)
                         : word == "point"  ? std::optional<int32_t>(FilterMode::kPoint)
                         : word == "linear" ? std::optional<int32_t>(FilterMode::kLinear)
                                            : std::nullopt;
            }
            if (field == nullptr || !number) {
                Fail(static_cast<int>(fieldKey.source().begin.line), "the sampler state \"" +
                                                                         std::string(fieldKey.str()) + "\" of pass \"" +
                                                                         pass + "\" is unknown or has no known value");
                continue;
            }
            // The value is stored once and shared: filter = "linear" on sampler2 adds one integer
            // and two entries, for minification and magnification, both with argument 2 and the
            // same index.
            const uint32_t index = AddValue(T::Int, {static_cast<uint32_t>(*number)});
            for (ShaderPassEntry kind : field->kinds) {
                entries.push_back({uint32_t(kind), stage, true, index});
            }
        }
    }

    // Stores a state's constant and answers its index, or nothing if the node does not suit the
    // state's form. It reports nothing itself, since the caller knows the key's line, and it adds
    // a value only on success. With depthWrite = true, the integer 1 is stored.
    std::optional<uint32_t> StateConstant(const StateName& state, const toml::node& node) {
        switch (state.value) {
        case StateValue::Int:
            if (node.is_integer()) {
                return AddValue(T::Int, {static_cast<uint32_t>(node.as_integer()->get())});
            }
            if (node.is_boolean()) {
                return AddValue(T::Int, {node.as_boolean()->get() ? 1u : 0u});
            }
            if (const auto* text = node.as_string()) {
                if (const auto it = ConstantNames().find(text->get()); it != ConstantNames().end()) {
                    return AddValue(T::Int, {static_cast<uint32_t>(it->second)});
                }
            }
            return std::nullopt;
        case StateValue::Float:
            // Accepts integers too, so alphaRef = 1 is stored as the float 1.0 and not as the
            // integer word 1.
            if (node.is_number()) {
                return AddValue(T::Float, {FloatWord(node.value_or(0.0))});
            }
            return std::nullopt;
        case StateValue::Float4: {
            const toml::array* array = node.as_array();
            // The four components must all be given; a shorter or longer array is refused, not
            // padded or cut.
            if (array == nullptr || array->size() != 4) {
                return std::nullopt;
            }
            std::vector<uint32_t> words;
            for (const toml::node& element : *array) {
                words.push_back(FloatWord(element.value_or(0.0)));
            }
            return AddValue(T::Float4, words);
        }
        }
        return std::nullopt;
    }

    // Lays out the three sections, each with its identifier, a size word and a count, then wraps
    // them in the file header. The block is built first because the header holds its size.
    std::string Write() const {
        BinaryWriter block(1024);
        block.WriteUInt32(uint32_t(ShaderSection::Parameters));
        block.WriteUInt32(0); // section sizes are not read
        block.WriteUInt32(static_cast<uint32_t>(parameters_.size()));
        for (const Parameter& parameter : parameters_) {
            block.WriteString(parameter.name);
            block.WriteUInt32(static_cast<uint32_t>(parameter.type->type));
            block.WriteUInt32(parameter.size);
            block.WriteUInt32(0);
            block.WriteUInt32(0);
            // A flag tells whether there is a default. Without one, the index after it is -1
            // written as 0xFFFFFFFF and means nothing.
            block.WriteUInt32(parameter.defaultValue >= 0 ? 1 : 0);
            block.WriteUInt32(static_cast<uint32_t>(parameter.defaultValue));
        }
        block.WriteUInt32(uint32_t(ShaderSection::Values));
        block.WriteUInt32(0);
        block.WriteUInt32(static_cast<uint32_t>(values_.size()));
        // Values and passes are already serialized and are joined without a length before each, so
        // a reader finds the next one only by reading the current one in full. A changed layout in
        // AddValue, ReadPrograms or ReadPass must therefore be matched by the reader.
        for (const std::string& value : values_) {
            block.WriteBytes(value.data(), value.size());
        }
        block.WriteUInt32(uint32_t(ShaderSection::Passes));
        block.WriteUInt32(0);
        block.WriteUInt32(static_cast<uint32_t>(passes_.size()));
        for (const std::string& pass : passes_) {
            block.WriteBytes(pass.data(), pass.size());
        }
        BinaryWriter file(block.GetSize() + 64);
        file.WriteBytes(GraphicsShader2::kMagic.data(), GraphicsShader2::kMagic.size());
        file.WriteUInt8(GraphicsShader2::kVersion);
        file.WriteString(kBlockName);
        file.WriteUInt32(block.GetSize());
        file.WriteBytes(block.GetData(), block.GetSize());
        return std::string(reinterpret_cast<const char*>(file.GetData()), file.GetSize());
    }

    /// GL devices take a block of any name; this is also the generation the shader falls back
    /// to without a graphics engine, so the set loads in tools as well.
    static constexpr std::string_view kBlockName = "GeForce4";

    // What a pass needs of a program: its index in the value list, its stage, and the description
    // the checker takes for linking.
    struct Program {
        uint32_t value = 0;
        bool vertex = true;
        ShaderStageUse use;
    };

    const SourceFile& source_;
    ContentBuild& build_;
    GlslChecker& checker_;
    // Cleared by Fail and never set again while reading, so one problem anywhere withholds the
    // whole output.
    bool ok_ = true;
    // Complete after ReadParameters; pointers and indices into it are used from then on.
    std::vector<Parameter> parameters_;
    // Serialized defaults, state constants, texture names and programs together, addressed by
    // position.
    std::vector<std::string> values_;
    std::vector<std::string> passes_;
    std::map<std::string, Program> programs_;
};

} // namespace

// The returned converter shares ownership of the checker, which may thus serve other converters
// and outlive the caller's pointer. It must not be null, as it is dereferenced for each file.
FileConverter MakeShaderSetConverter(std::shared_ptr<GlslChecker> checker) {
    FileConverter converter;
    converter.mount = "Resource";
    converter.extension = ".ssh.toml";
    converter.outputExtension = ".ssh";
    converter.convert = [checker = std::move(checker)](const SourceFile& source, const std::string& bytes,
                                                       ContentBuild& build) -> std::optional<std::string> {
        // A new compiler for every file, so no parameters, values or failures carry over from one
        // set to the next.
        return ShaderSetCompiler(source, build, *checker).Compile(bytes);
    };
    return converter;
}

} // namespace GAME
