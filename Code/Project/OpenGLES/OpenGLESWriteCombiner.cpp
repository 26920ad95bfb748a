/*
 * Keeps shader constant values on the CPU and turns them into glUniform calls at a draw.
 * SetConstants looks up a name's index and copies the values into one flat float array laid out by
 * kInfo, marking the index dirty; names outside the table go to a separate list.
 * SetConstantsOnDevice compares the dirty constants with their last upload, sends what differs,
 * then the named list, and leaves the custom ones to SetCustomConstants, which sends base and
 * derived values. Uploads pass through SetOneConstant and reach the program in use, which the
 * GLStateCache must already name.
 */
#include "OpenGLES/OpenGLESWriteCombiner.h"

#include "OpenGLES/CustomShaderConstants.h"
#include "OpenGLES/GLStateCache.h"
#include "OpenGLES/OpenGLESShader.h"
#include "Utility/Assert.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace GAME {

namespace {

using K = ConstantKind;
constexpr K kF = K::Float;
constexpr K kF2 = K::Float2;
constexpr K kF3 = K::Float3;
constexpr K kF4 = K::Float4Array;
constexpr K kM = K::Matrix4x4;

// Kind, capacity (0 = accepted and dropped), count slot, custom, in index order.
constexpr std::array<OpenGLESWriteCombiner::ConstantInfo, kUniform_public> kInfo{{
    {kM, 1, -1, true},   {kM, 1, -1, false},
    {kF, 1, -1, true},   {kF3, 0, -1, false},
    {kF3, 1, -1, false}, {kM, 1, -1, true},
    {kF3, 1, -1, true},  {kF, 1, -1, false},
    {kM, 0, -1, false},  {kF, 1, -1, false},
    {kF, 1, -1, true},   {kF2, 1, -1, false},
    {kF, 0, -1, false},  {kF4, 1, -1, true},
    {kM, 1, -1, true},   {kF3, 1, -1, false},
    {kF4, 1, -1, true},  {kF, 1, -1, false},
    {kF, 1, -1, true},   {kF3, 1, -1, true},
    {kF3, 1, -1, true},  {kF3, 1, -1, true},
    {kF2, 1, -1, false}, {kF3, 1, -1, true},
    {kF3, 1, -1, true},  {kF, 1, -1, true},
    {kF2, 1, -1, true},  {kF4, 1, -1, true},
    {kF3, 1, -1, false}, {kF, 1, -1, true},
    {kF, 1, -1, false},  {kF4, 1, -1, true},
    {kF3, 1, -1, false}, {K::Matrix3x4Array, 24, 0, true},
    {kF, 1, -1, false},  {kF, 1, -1, true},
    {kF, 1, -1, false},  {kF, 1, -1, false},
    {kF4, 1, -1, true},  {kF, 1, -1, true},
    {kF, 1, -1, false},  {kF, 1, -1, true},
    {kF, 1, -1, true},   {kF, 1, -1, true},
    {kF, 1, -1, true},   {kF3, 1, -1, true},
    {kF, 1, -1, true},   {kF3, 1, -1, false},
    {kF, 1, -1, false},  {kF2, 1, -1, true},
    {kF2, 1, -1, true},  {kF2, 1, -1, true},
    {kF4, 1, -1, true},  {kF4, 4, 1, false},
    {kF2, 1, -1, false}, {kF3, 1, -1, false},
    {kF3, 1, -1, true},  {kF, 1, -1, false},
    {kF, 1, -1, false},  {kF3, 1, -1, true},
    {kF, 1, -1, true},   {kF4, 1, -1, true},
    {kF4, 1, -1, true},  {kF3, 0, -1, false},
    {kF, 1, -1, true},   {kF4, 1, -1, false},
    {kF3, 1, -1, true},
}};

} // namespace

// The index must lie in 0 to 66; unlike GetCount and GetValue, this does no range check of its
// own.
const OpenGLESWriteCombiner::ConstantInfo& OpenGLESWriteCombiner::Info(int index) {
    return kInfo[static_cast<size_t>(index)];
}

int32_t OpenGLESWriteCombiner::ElementFloats(ConstantKind kind) {
    switch (kind) {
    case K::Float:
        return 1;
    case K::Float2:
        return 2;
    case K::Float3:
        return 3;
    case K::Float4Array:
        return 4;
    case K::Matrix3x4Array:
        return 12;
    case K::Matrix4x4:
        return 16;
    case K::Matrix3x3:
        return 9;
    }
    // Reached only by a value outside the kinds above. With assertions compiled out, the answer 0
    // means that such an element takes no room.
    GAME_ASSERT(false);
    return 0;
}

OpenGLESWriteCombiner::OpenGLESWriteCombiner(GLStateCache& cache) : cache_(cache) {
    int32_t total = 0;
    // Lays the constants end to end in index order. Constant 0 takes floats 0 to 15, constant 1
    // takes 16 to 31 and constant 2 takes float 32; constant 3 has capacity 0 and takes none, so
    // constants 3 and 4 share the offset 33.
    for (int i = 0; i < kUniform_public; ++i) {
        offsets_[static_cast<size_t>(i)] = total;
        total += kInfo[static_cast<size_t>(i)].capacity * ElementFloats(kInfo[static_cast<size_t>(i)].kind);
    }
    current_.assign(static_cast<size_t>(total), 0.0f);
    uploaded_.assign(static_cast<size_t>(total), 0.0f);
    // Room for 24 matrices of 16 floats, the most that SetOneConstant widens in one call.
    scratch_.resize(24 * 16);
}

int32_t OpenGLESWriteCombiner::GetCount(int index) const {
    if (index < 0 || index >= kUniform_public) {
        return 0;
    }
    const int32_t slot = kInfo[static_cast<size_t>(index)].countSlot;
    return slot >= 0 ? counts_[static_cast<size_t>(slot)] : 1;
}

void OpenGLESWriteCombiner::SetConstants(int32_t, const float* values, std::string_view name, int32_t count,
                                         ConstantKind hint) {
    if (name.empty() || count < 1 || values == nullptr) {
        return;
    }
    const int index = shaders_constant2index(name);
    if (index < 0) {
        // With no table entry to go by, the hint decides the size. The count is not passed on: one
        // element is kept.
        SetNamedConstant(name, values, hint);
        return;
    }
    // Indices from 67 up are derived values that SetCustomConstants computes, so values set under
    // their names are dropped.
    if (index >= kUniform_public) {
        return;
    }
    const ConstantInfo& info = kInfo[static_cast<size_t>(index)];
    if (info.capacity == 0) {
        return;
    }
    // Elements beyond the capacity are cut off: 30 matrices for constant 33, which holds 24, give
    // n = 24 and a copy of 24 * 12 = 288 floats. The caller's array must hold n elements of the
    // table's kind, whatever the hint says.
    const int32_t n = std::min(count, info.capacity);
    if (info.countSlot >= 0) {
        counts_[static_cast<size_t>(info.countSlot)] = n;
    }
    std::memcpy(&current_[static_cast<size_t>(offsets_[static_cast<size_t>(index)])], values,
                sizeof(float) * static_cast<size_t>(n * ElementFloats(info.kind)));
    // Marked even when the value is unchanged; the comparison waits for the upload, so a value
    // changed and set back between two draws with one program costs no GL call.
    dirty_.set(static_cast<size_t>(index));
    anyDirty_ = true;
}

const float* OpenGLESWriteCombiner::GetValue(int index) const {
    if (index < 0 || index >= kUniform_public || kInfo[static_cast<size_t>(index)].capacity == 0) {
        return nullptr;
    }
    // Points into current_, which keeps its size after the constructor, so the pointer stays valid
    // as long as the combiner; the floats behind it change with the next SetConstants. A constant
    // that was never set reads as zeros.
    return &current_[static_cast<size_t>(offsets_[static_cast<size_t>(index)])];
}

// Only the marks go: current_ keeps the discarded values and GetValue still returns them. A named
// constant can still go up at the next draw if a different program received it last.
void OpenGLESWriteCombiner::DiscardPending() {
    dirty_.reset();
    for (NamedConstant& constant : named_) {
        constant.dirty = false;
    }
    anyDirty_ = false;
}

void OpenGLESWriteCombiner::SetNamedConstant(std::string_view name, const float* values, ConstantKind hint) {
    if (hint != K::Float && hint != K::Float4Array) {
        return;
    }
    const size_t floats = static_cast<size_t>(ElementFloats(hint));
    auto it = std::find_if(named_.begin(), named_.end(), [&](const NamedConstant& c) { return c.name == name; });
    if (it == named_.end()) {
        named_.push_back(NamedConstant{std::string(name), hint, {}, false, 0});
        // Adding to the vector may move its storage, so the iterator is taken afresh.
        it = std::prev(named_.end());
    }
    it->kind = hint;
    it->values.assign(values, values + floats);
    it->dirty = true;
    anyDirty_ = true;
}

void OpenGLESWriteCombiner::SetNamedConstantsOnDevice(uint32_t glProgram) {
    for (NamedConstant& constant : named_) {
        // Only the latest receiver is remembered: when draws alternate between programs 5 and 6,
        // an unchanged value goes up again at each switch.
        if (!constant.dirty && constant.lastProgram == glProgram) {
            continue;
        }
        // Marked as received before the lookup, so a program without this uniform is not asked
        // again until the value is set anew or the program changes.
        constant.dirty = false;
        constant.lastProgram = glProgram;
        const GLint location = glGetUniformLocation(glProgram, constant.name.c_str());
        if (location != -1) {
            SetOneConstant(constant.kind, location, 1, constant.values.data());
        }
    }
}

void OpenGLESWriteCombiner::SetConstantsOnDevice(OpenGLESProgram& program) {
    const bool custom = program.IsCustom();
    const uint32_t glProgram = cache_.currentProgram;
    std::bitset<kUniform_public> handedOver;
    // Highest index first within each word of the set, as the upload order was always.
    for (int word = 0; word < 3; ++word) {
        const int low = word * 32;
        // The three words run from 31 to 0, from 63 to 32 and from 66 to 64, the last one cut
        // short at the end of the public constants.
        const int high = std::min(low + 31, kUniform_public - 1);
        for (int c = high; c >= low; --c) {
            // A constant not set since the marks were last cleared is passed over even if the
            // program has changed, whereas the named constants follow the program.
            if (!dirty_.test(static_cast<size_t>(c))) {
                continue;
            }
            const ConstantInfo& info = kInfo[static_cast<size_t>(c)];
            const int32_t n = info.countSlot >= 0 ? counts_[static_cast<size_t>(info.countSlot)] : 1;
            const size_t offset = static_cast<size_t>(offsets_[static_cast<size_t>(c)]);
            const size_t floats = static_cast<size_t>(n * ElementFloats(info.kind));
            // The comparison below proves something only if this program was the last to get the
            // constant, with the same count. uploaded_ starts as zeros that were never sent, and a
            // count falling from 3 to 2 with the first two elements unchanged would compare equal
            // and be missed.
            const bool forced = !uploadedOnce_.test(static_cast<size_t>(c)) ||
                                lastProgram_[static_cast<size_t>(c)] != glProgram ||
                                (info.countSlot >= 0 && uploadedCounts_[static_cast<size_t>(info.countSlot)] != n);
            if (!forced && std::equal(&current_[offset], &current_[offset] + floats, &uploaded_[offset])) {
                continue;
            }
            // Recorded before the location is known, and for handed-over constants too, so setting
            // the same value again for this program leads to no further lookup, even if it lacks
            // the uniform.
            std::copy(&current_[offset], &current_[offset] + floats, &uploaded_[offset]);
            lastProgram_[static_cast<size_t>(c)] = glProgram;
            if (info.countSlot >= 0) {
                uploadedCounts_[static_cast<size_t>(info.countSlot)] = n;
            }
            // The table's custom flag matters only with a custom program; with any other the
            // constant goes up as it stands.
            if (custom && info.custom) {
                handedOver.set(static_cast<size_t>(c));
                continue;
            }
            const int32_t location = program.GetConstantLocation(glProgram, c);
            if (location != -1) {
                SetOneConstant(info.kind, location, n, &current_[offset]);
            }
        }
    }
    // Must precede the reset, which would leave nothing to merge.
    uploadedOnce_ |= dirty_;
    dirty_.reset();
    SetNamedConstantsOnDevice(glProgram);
    if (handedOver.any()) {
        SetCustomConstants(program, handedOver);
    }
}

void OpenGLESWriteCombiner::SetCustomConstants(OpenGLESProgram& program,
                                               const std::bitset<kUniform_public>& handedOver) {
    // A part of the key stays at its default when the program lacks the shader that would fill it.
    CustomShaderProgram kind;
    if (const OpenGLESShader* vertex = program.GetVertexShader()) {
        kind.family = shaders_family2index(vertex->GetFamily());
        kind.vertex = shaders_vertex2index(vertex->GetName());
    }
    if (const OpenGLESShader* pixel = program.GetPixelShader()) {
        kind.pixel = shaders_fragment2index(pixel->GetName());
    }
    // The set spans all 105 indices: below 67 a bit sends the stored value, from 67 up it asks for
    // a derived one.
    CustomShaderConstants::UploadSet set = CustomShaderConstants::BuildUploadSet(handedOver, kind);
    // A base value sent unchanged to a uniform that one of the program's derived values also fills
    // (the water's ground colour, say) would stand in that value's place until the derived value's
    // own inputs changed again: whenever that happens, the derived value goes up anew after it.
    const CustomShaderConstants::UploadSet derivable = CustomShaderConstants::DerivedOf(kind);
    for (int d = kUniform_public; d < kUniform_max; ++d) {
        if (derivable.test(static_cast<size_t>(d)) && !set.test(static_cast<size_t>(d))) {
            // Only the target matters here; the values are derived again in the upload loop.
            const int target = CustomShaderConstants::Derive(d, kind, *this).target;
            if (target >= 0 && set.test(static_cast<size_t>(target))) {
                set.set(static_cast<size_t>(d));
            }
        }
    }
    const uint32_t glProgram = cache_.currentProgram;
    // The fourth word holds 96 to 104. The first two hold base constants only, so those up to 63
    // go up before any derived value that fills the same uniform.
    for (int word = 0; word < 4; ++word) {
        const int low = word * 32;
        const int high = std::min(low + 31, kUniform_max - 1);
        for (int c = high; c >= low; --c) {
            if (!set.test(static_cast<size_t>(c))) {
                continue;
            }
            // Nothing in this loop is compared with uploaded_: being in the set is enough to be
            // sent.
            if (c < kUniform_public) {
                const int32_t location = program.GetConstantLocation(glProgram, c);
                if (location != -1) {
                    SetOneConstant(kInfo[static_cast<size_t>(c)].kind, location, GetCount(c),
                                   &current_[static_cast<size_t>(offsets_[static_cast<size_t>(c)])]);
                }
                continue;
            }
            const DerivedConstant derived = CustomShaderConstants::Derive(c, kind, *this);
            if (derived.target < 0 || derived.values.empty()) {
                continue;
            }
            const int32_t location = program.GetConstantLocation(glProgram, derived.target);
            if (location != -1) {
                SetOneConstant(derived.kind, location, derived.count, derived.values.data());
            }
        }
    }
}

void OpenGLESWriteCombiner::SetOneConstant(ConstantKind kind, int32_t location, int32_t count, const float* values) {
    // Counted after the callers have checked the location, so a constant that was skipped or not
    // found does not add to the count.
    ++uploadCount_;
    switch (kind) {
    case K::Float:
        glUniform1fv(location, count, values);
        break;
    case K::Float2:
        glUniform2fv(location, count, values);
        break;
    case K::Float3:
        glUniform3fv(location, count, values);
        break;
    case K::Float4Array:
        glUniform4fv(location, count, values);
        break;
    case K::Matrix3x4Array: {
        // Widening in place would destroy the input: finishing matrix 0 writes zeros to floats 12
        // to 15, where matrix 1 begins.
        GAME_ASSERT(values != scratch_.data());
        const int32_t n = std::min<int32_t>(count, 24);
        // Each matrix grows from 12 floats to the 16 that glUniformMatrix4fv reads. Matrix 1 is
        // read from floats 12 to 23 and written to 16 to 27, with zeros in 28 to 31. Without
        // transposition GL takes each run of four floats as a column, so the fourth column is
        // zero.
        for (int32_t m = 0; m < n; ++m) {
            std::copy(values + m * 12, values + m * 12 + 12, &scratch_[static_cast<size_t>(m * 16)]);
            std::fill(&scratch_[static_cast<size_t>(m * 16 + 12)], &scratch_[static_cast<size_t>(m * 16 + 16)], 0.0f);
        }
        glUniformMatrix4fv(location, n, GL_FALSE, scratch_.data());
        break;
    }
    case K::Matrix4x4:
        glUniformMatrix4fv(location, count, GL_FALSE, values);
        break;
    case K::Matrix3x3:
        glUniformMatrix3fv(location, count, GL_FALSE, values);
        break;
    }
}

} // namespace GAME
