/*
 * Turns life state numbers into display text and record texts into the integer codes that
 * characters store. The functions keep no state and never fail: an unknown text or number gets a
 * fallback answer. Text matching is exact, so "male" or "Male " is not recognised.
 */
#include "Game/Characters/CharacterTypes.h"

#include <array>
#include <string_view>

namespace GAME {

std::string LifeStateText(int32_t state) {
    // The order must follow LifeState, because the state is the index: 2 gives "Life: Alive",
    // while -1 and 6 fall outside the table.
    static constexpr std::array<const char*, 6> kTexts{"Life: Unknown", "Life: Initializing", "Life: Alive",
                                                       "Life: Dying",   "Life: Dead",         "Life: Respawning"};
    if (state < 0 || state >= static_cast<int32_t>(kTexts.size())) {
        return "Life: Illegal";
    }
    return kTexts[static_cast<size_t>(state)];
}

int32_t GenderProfileFromString(const std::string& text) {
    // A name's position plus one is its code, since 0 is None: "Satyr" at index 3 gives 4.
    static constexpr std::array<std::string_view, 6> kNames{"Male",  "Female",    "Native",
                                                            "Satyr", "JackalMan", "Tigerman"};
    for (size_t i = 0; i < kNames.size(); ++i) {
        if (text == kNames[i]) {
            return static_cast<int32_t>(i) + 1;
        }
    }
    return static_cast<int32_t>(GenderProfile::None);
}

int32_t PathingSizeFromString(const std::string& text) {
    if (text == "Medium") {
        return static_cast<int32_t>(PathingSize::Medium);
    }
    if (text == "Large") {
        return static_cast<int32_t>(PathingSize::Large);
    }
    return static_cast<int32_t>(PathingSize::Small);
}

int32_t PathGenerationStyleFromString(const std::string& text) {
    return text == "Sheep" ? 1 : 0;
}

int32_t BuffFxKindFromString(const std::string& text) {
    if (text == "Fire") {
        return 1;
    }
    if (text == "Poison") {
        return 2;
    }
    return 0;
}

} // namespace GAME
