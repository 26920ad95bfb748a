/*
 * Translates shader program, family and constant names to table indices and back. A name's
 * position in its table is its index, so reordering a table changes the numbers callers receive.
 * Program lookups go through FindFolded, which ignores the case of the first letter; family
 * lookups compare exactly. A failed program or family lookup gives -1, and the reverse lookups
 * turn an index outside their range into an empty view. The tables are constant, so nothing here
 * needs setting up first.
 */
#include "Engine/Graphics/ShaderNames.h"

#include <array>
#include <string>

namespace GAME {

namespace {

// The fragment programs of the shader files and the device's own ones. The first letter is kept
// in lower case, as names are looked up with their first letter folded.
constexpr std::array<std::string_view, kFragment_max> kFragmentNames{"alphaPS",
                                                                     "ambientPS",
                                                                     "basePS",
                                                                     "blendPS",
                                                                     "bumpPS",
                                                                     "convertPS",
                                                                     "compositePS",
                                                                     "depthPS",
                                                                     "emissivePS",
                                                                     "fowPS",
                                                                     "fontPS",
                                                                     "lightShadowPS",
                                                                     "lightDiffusePS",
                                                                     "lightDiffuseAmbientPS",
                                                                     "ps",
                                                                     "positionColorPS",
                                                                     "positionColorTex1PS",
                                                                     "shadowFilterPS",
                                                                     "writeShadowPS",
                                                                     "yCbCrPS",
                                                                     "positionColorTex2PS"};

// The order is independent of the fragment table: fontVS is 4 here while fontPS is 10 there. The
// size is written out, so a further name needs a larger count; a count above the number of names
// would leave empty entries at the end.
constexpr std::array<std::string_view, 18> kVertexNames{"positionColorVS",
                                                        "positionColorTex1VS",
                                                        "positionColorTex2VS",
                                                        "yCbCrVS",
                                                        "fontVS",
                                                        "vs",
                                                        "baseVS",
                                                        "blendVS",
                                                        "bumpVS",
                                                        "depthVS",
                                                        "emissiveVS",
                                                        "fowVS",
                                                        "lightDiffuseVS",
                                                        "lightShadowVS",
                                                        "shadowFilterVS",
                                                        "writeShadowVS",
                                                        "compositeVS",
                                                        "convertVS"};

// The 31 families whose shaders are custom files, by index. The derivation of the custom
// constants knows some by name and the rest only by number; a family no set of this game uses
// has no name here, so that every other family takes the standard sources.
constexpr std::array<std::string_view, kFamily_max> kFamilyNames{
    "",          "", "", "",       "",         "", "", "", "", "", "NoiseTextureGen",   "", "",           "",
    "",          "", "", "Ripple", "Standard", "", "", "", "", "", "TerrainLowQuality", "", "WaterBasic", "WaterEffect",
    "Waterfall", "", ""};

// Linear search shared by both program tables; N comes from the table passed in. Only the first
// letter is folded: "YCbCrPS" becomes "yCbCrPS" and gives 19, but "PS" becomes "pS" and does not
// match "ps".
template <size_t N>
int FindFolded(const std::array<std::string_view, N>& names, std::string_view name) {
    // Also keeps folded[0] below from reading a character that is not there.
    if (name.empty()) {
        return -1;
    }
    std::string folded(name);
    if (folded[0] >= 'A' && folded[0] <= 'Z') {
        // Setting bit 0x20 turns an ASCII capital into its small letter, as 'Y' (0x59) into 'y'
        // (0x79). The range test above keeps other characters unchanged.
        folded[0] = static_cast<char>(folded[0] | 0x20);
    }
    for (size_t i = 0; i < N; ++i) {
        if (names[i] == folded) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

} // namespace

int shaders_family2index(std::string_view family) {
    // Without this test an empty name would match the first unnamed slot and come back as family 0
    // instead of -1.
    if (family.empty()) {
        return -1;
    }
    for (size_t i = 0; i < kFamilyNames.size(); ++i) {
        // Case counts here: "Ripple" gives 17, "ripple" gives -1.
        if (kFamilyNames[i] == family) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int shaders_vertex2index(std::string_view name) {
    return FindFolded(kVertexNames, name);
}

int shaders_fragment2index(std::string_view name) {
    return FindFolded(kFragmentNames, name);
}

std::string_view shaders_index2fragment(int index) {
    // The lower bound is tested before the cast, since -1 from a failed lookup would become a huge
    // size_t.
    return index >= 0 && index < kFragment_max ? kFragmentNames[static_cast<size_t>(index)] : std::string_view{};
}

int shaders_constant2index(std::string_view name) {
    return ShaderConstantIndex(name);
}

std::string_view shaders_index2constant(int index, bool internal) {
    // Indices from kUniform_public up to kUniform_max are named only for callers that pass
    // internal; others get an empty view for them.
    const int limit = internal ? kUniform_max : kUniform_public;
    return index >= 0 && index < limit ? kShaderConstantNames[static_cast<size_t>(index)] : std::string_view{};
}

} // namespace GAME
