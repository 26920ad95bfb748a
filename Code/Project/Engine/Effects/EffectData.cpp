/*
 * Turns the bytes of an effect file into emitter definitions. EffectData::Load checks the version,
 * then takes a name and a block in turn until the data ends; each block starts as a definition
 * full of defaults, which Read overwrites from one of two layouts. A single MemoryReader carries
 * the cursor and the failure state throughout, so a step that took too few or too many bytes would
 * shift everything after it.
 */
#include "Engine/Effects/EffectData.h"

#include "Utility/Bytes/MemoryReader.h"
#include "Utility/Log.h"

#include <cstring>
#include <string_view>

namespace GAME {

namespace {

/// The flat value and scale of each default curve; 12 and 13 keep the plain default line.
struct CurveDefault {
    float value;
    float scale;
    // Leaves the curve as EmitterCurve's own constructor makes it; value and scale are then
    // unused.
    bool plain;
};

// Rows go by curve index: row 4, kSpin, is flat at 360 with scale 720. A new curve needs its row
// at the same position, since a table that is too short still compiles and has its remaining rows
// zeroed.
constexpr CurveDefault kCurveDefaults[EmitterCurveIndex::kCount] = {
    {1.0f, 1.0f, false},  {0.5f, 1.0f, false},    {0.5f, 1.0f, false},  {0.5f, 1.0f, false},  {360.0f, 720.0f, false},
    {0.25f, 0.5f, false}, {80.0f, 200.0f, false}, {0.0f, 10.0f, false}, {5.0f, 10.0f, false}, {5.0f, 10.0f, false},
    {5.0f, 10.0f, false}, {5.0f, 10.0f, false},   {0.0f, 1.0f, true},   {0.0f, 1.0f, true},   {10.0f, 360.0f, false},
    {0.5f, 1.0f, false},  {25.0f, 50.0f, false},  {0.0f, 4.0f, false},  {3.0f, 6.0f, false},  {3.0f, 6.0f, false},
    {3.0f, 6.0f, false},  {0.0f, 1.0f, false},    {0.5f, 1.0f, false},  {0.5f, 1.0f, false},  {0.5f, 1.0f, false},
    {5.0f, 15.0f, false},
};

/// Reads `count` 32-bit words into the handler, one at a time; false when they run past the end.
template <class Handler>
bool ReadWords(MemoryReader& reader, int32_t count, Handler&& handler) {
    if (count <= 0) {
        return reader.Ok();
    }
    // The whole list is checked before the first word is handled, so a count beyond the data
    // changes no field.
    if (!reader.CanRead(static_cast<size_t>(count) * 4u)) {
        reader.Fail();
        return false;
    }
    // The handler has to read one word on each call, also for an index it ignores, or the next
    // list would start at the wrong place.
    for (int32_t i = 0; i < count; ++i) {
        handler(i);
    }
    return reader.Ok();
}

} // namespace

void ReadEffectString(MemoryReader& reader, std::string& target) {
    const uint32_t length = reader.ReadUInt32();
    if (reader.Failed()) {
        return;
    }
    if (length <= EmitterDefinition::kMaxStringLength && length <= reader.GetRemaining()) {
        target.assign(reinterpret_cast<const char*>(reader.GetCursor()), length);
        reader.Skip(length);
    }
}

// Sets the curves before any reading, because a block may hold fewer than 26 and the rest keep
// these values.
EmitterDefinition::EmitterDefinition() {
    for (int i = 0; i < EmitterCurveIndex::kCount; ++i) {
        if (!kCurveDefaults[i].plain) {
            curves[i] = EmitterCurve::Flat(kCurveDefaults[i].value, kCurveDefaults[i].scale);
        }
    }
}

bool EmitterDefinition::Read(MemoryReader& reader) {
    const uint32_t start = reader.GetPosition();
    if (reader.CanRead(kPfx1Magic.size()) &&
        std::memcmp(reader.GetCursor(), kPfx1Magic.data(), kPfx1Magic.size()) == 0) {
        return ReadPfx1(reader);
    }
    reader.Seek(start);
    return ReadOlder(reader);
}

// Each list carries its own count: a short one leaves the later fields at their defaults, and
// surplus entries are read and thrown away to keep the cursor right.
bool EmitterDefinition::ReadPfx1(MemoryReader& reader) {
    // Read has only looked at the magic without moving past it, so the lists begin after 4 + 8 =
    // 12 skipped bytes.
    reader.Skip(kPfx1Magic.size() + kPfx1ReservedBytes);

    const int32_t stringCount = reader.ReadInt32();
    if (stringCount > 0) {
        for (int32_t i = 0; i < stringCount && reader.Ok(); ++i) {
            std::string discarded;
            ReadEffectString(reader, i == 0 ? textureName : (i == 1 ? shaderName : discarded));
        }
    }

    const int32_t flagCount = reader.ReadInt32();
    ReadWords(reader, flagCount, [&](int32_t i) {
        const int32_t word = reader.ReadInt32();
        if (i < kFlagCount) {
            flags[static_cast<size_t>(i)] = word != 0;
        }
    });
    SetLooping(flags[0]);

    const int32_t integerCount = reader.ReadInt32();
    ReadWords(reader, integerCount, [&](int32_t i) {
        const int32_t word = reader.ReadInt32();
        if (i == 0) {
            shape = word;
        } else if (i == 1) {
            frameRate = word;
        }
    });

    const int32_t realCount = reader.ReadInt32();
    ReadWords(reader, realCount, [&](int32_t i) {
        const float value = reader.ReadFloat();
        if (i == 0) {
            lifetime = value;
        } else if (i < 4) {
            initialRotation[static_cast<size_t>(i - 1)] = value;
        }
    });

    const int32_t curveCount = reader.ReadInt32();
    for (int32_t i = 0; i < curveCount && reader.Ok(); ++i) {
        if (i < EmitterCurveIndex::kCount) {
            curves[static_cast<size_t>(i)].Read(reader);
        } else {
            EmitterCurve discarded;
            discarded.Read(reader);
        }
    }
    return reader.Ok();
}

// The fields have fixed places and only the curves have a count, so the order of these reads is
// the format itself. Flags 6 to 11 do not occur in it and stay as they were.
bool EmitterDefinition::ReadOlder(MemoryReader& reader) {
    ReadEffectString(reader, textureName);
    const int32_t source = reader.ReadInt32();
    const int32_t destination = reader.ReadInt32();
    // The two numbers together pick the shader. Another pair, such as 9 and 8, keeps the current
    // name, which in a new definition is the additive shader.
    if (source == 6 && destination == 0) {
        shaderName = kAdditiveShader;
    } else if (source == 9 && destination == 0) {
        shaderName = kAdditiveSmoothShader;
    } else if (source == 6 && destination == 8) {
        shaderName = kCombineShader;
    }
    SetLooping(reader.ReadInt32() != 0);
    for (int i = 1; i <= 3; ++i) {
        flags[static_cast<size_t>(i)] = reader.ReadInt32() != 0;
    }
    shape = reader.ReadInt32();
    flags[4] = reader.ReadInt32() != 0;
    frameRate = reader.ReadInt32();
    flags[5] = reader.ReadInt32() != 0;
    lifetime = reader.ReadFloat();
    for (float& angle : initialRotation) {
        angle = reader.ReadFloat();
    }
    const int32_t curveCount = reader.ReadInt32();
    if (curveCount >= 1 && curveCount <= EmitterCurveIndex::kCount) {
        for (int32_t i = 0; i < curveCount && reader.Ok(); ++i) {
            curves[static_cast<size_t>(i)].Read(reader);
        }
    }
    return reader.Ok();
}

bool EffectData::Load(const uint8_t* data, size_t size) {
    names_.clear();
    definitions_.clear();
    MemoryReader reader(data, size);
    const int32_t version = reader.ReadInt32();
    if (reader.Failed() || version != kVersion) {
        Log(LogLevel::Error, "LOAD_EFFECT:Wrong Version or Incompatible File.");
        return false;
    }
    while (!reader.AtEnd()) {
        auto definition = std::make_unique<EmitterDefinition>();
        std::string name;
        ReadEffectString(reader, name);
        if (!definition->Read(reader)) {
            Log(LogLevel::Error, "LOAD_EFFECT:Emitter block '%s' runs past the end of the file.", name);
            return false;
        }
        // Both lists grow together and only after a complete read, so names_[i] belongs to
        // definitions_[i] even when a later block fails.
        definitions_.push_back(std::move(definition));
        names_.push_back(std::move(name));
    }
    return true;
}

} // namespace GAME
