// Conversions between the system's key codes and SDL's key codes and scancodes.
#include "Engine/Input/SDLInputDevice.h"

#include <SDL2/SDL.h>

#include <unordered_map>
#include <utility>

namespace GAME {

namespace {

// One row of the key table: the system's code and the SDL key code it stands for.
struct KeyPair {
    int32_t code;
    SDL_Keycode sdl;
};

// Each code is used as an index and must stay below KeyCode::kCount. Codes without a row, such as
// 84, have no SDL key, and the mouse pseudo-keys 145 to 147 are left out because no keyboard key
// stands for them. Where two codes share an SDL key, the order of the rows decides which one is
// read back.
constexpr KeyPair kKeys[] = {
    {1, SDLK_ESCAPE},
    {2, SDLK_1},
    {3, SDLK_2},
    {4, SDLK_3},
    {5, SDLK_4},
    {6, SDLK_5},
    {7, SDLK_6},
    {8, SDLK_7},
    {9, SDLK_8},
    {10, SDLK_9},
    {11, SDLK_0},
    {12, SDLK_MINUS},
    {13, SDLK_EQUALS},
    {14, SDLK_BACKSPACE},
    {15, SDLK_TAB},
    {16, SDLK_q},
    {17, SDLK_w},
    {18, SDLK_e},
    {19, SDLK_r},
    {20, SDLK_t},
    {21, SDLK_y},
    {22, SDLK_u},
    {23, SDLK_i},
    {24, SDLK_o},
    {25, SDLK_p},
    {26, SDLK_LEFTBRACKET},
    {27, SDLK_RIGHTBRACKET},
    {28, SDLK_RETURN},
    {29, SDLK_LCTRL},
    {30, SDLK_a},
    {31, SDLK_s},
    {32, SDLK_d},
    {33, SDLK_f},
    {34, SDLK_g},
    {35, SDLK_h},
    {36, SDLK_j},
    {37, SDLK_k},
    {38, SDLK_l},
    {39, SDLK_SEMICOLON},
    {40, SDLK_QUOTE},
    {41, SDLK_BACKQUOTE},
    {42, SDLK_LSHIFT},
    {43, SDLK_BACKSLASH},
    {44, SDLK_z},
    {45, SDLK_x},
    {46, SDLK_c},
    {47, SDLK_v},
    {48, SDLK_b},
    {49, SDLK_n},
    {50, SDLK_m},
    {51, SDLK_COMMA},
    {52, SDLK_PERIOD},
    {53, SDLK_SLASH},
    {54, SDLK_RSHIFT},
    {55, SDLK_KP_MULTIPLY},
    {56, SDLK_LALT},
    {57, SDLK_SPACE},
    {58, SDLK_CAPSLOCK},
    {59, SDLK_F1},
    {60, SDLK_F2},
    {61, SDLK_F3},
    {62, SDLK_F4},
    {63, SDLK_F5},
    {64, SDLK_F6},
    {65, SDLK_F7},
    {66, SDLK_F8},
    {67, SDLK_F9},
    {68, SDLK_F10},
    {69, SDLK_NUMLOCKCLEAR},
    {70, SDLK_SCROLLLOCK},
    {71, SDLK_KP_7},
    {72, SDLK_KP_8},
    {73, SDLK_KP_9},
    {74, SDLK_KP_MINUS},
    {75, SDLK_KP_4},
    {76, SDLK_KP_5},
    {77, SDLK_KP_6},
    {78, SDLK_KP_PLUS},
    {79, SDLK_KP_1},
    {80, SDLK_KP_2},
    {81, SDLK_KP_3},
    {82, SDLK_KP_0},
    {83, SDLK_KP_PERIOD},
    {85, SDLK_F11},
    {86, SDLK_F12},
    {87, SDLK_F13},
    {88, SDLK_F14},
    {89, SDLK_F15},
    {96, SDLK_KP_EQUALS},
    {97, SDLK_AUDIOPREV},
    {98, SDLK_AT},
    {99, SDLK_COLON},
    {102, SDLK_STOP},
    {105, SDLK_AUDIONEXT},
    {106, SDLK_KP_ENTER},
    {107, SDLK_RCTRL},
    {108, SDLK_AUDIOMUTE},
    {109, SDLK_CALCULATOR},
    {110, SDLK_AUDIOPLAY},
    {111, SDLK_AUDIOSTOP},
    {112, SDLK_VOLUMEDOWN},
    {113, SDLK_VOLUMEUP},
    {115, SDLK_KP_PERIOD}, // second code of the keypad period; the key itself reads back as 83
    {117, SDLK_PRINTSCREEN},
    {118, SDLK_RALT},
    {119, SDLK_PAUSE},
    {120, SDLK_HOME},
    {121, SDLK_UP},
    {122, SDLK_PAGEUP},
    {123, SDLK_LEFT},
    {124, SDLK_RIGHT},
    {125, SDLK_END},
    {126, SDLK_DOWN},
    {127, SDLK_PAGEDOWN},
    {128, SDLK_INSERT},
    {129, SDLK_DELETE},
    {130, SDLK_LGUI},
    {131, SDLK_RGUI},
    {133, SDLK_POWER},
    {134, SDLK_SLEEP},
    {142, SDLK_COMPUTER},
    {143, SDLK_MAIL},
    {144, SDLK_MEDIASELECT},
};

// Both directions of the table. The array starts zeroed, and zero is SDLK_UNKNOWN, so a code
// without a row reads as unknown with no further check.
struct Tables {
    std::array<SDL_Keycode, KeyCode::kCount> toSdl{};
    std::unordered_map<SDL_Keycode, int32_t> fromSdl;

    Tables() {
        for (const KeyPair& pair : kKeys) {
            toSdl[pair.code] = pair.sdl;
            fromSdl.emplace(pair.sdl, pair.code); // the first code of a key wins
        }
    }
};

// Built on the first call and constant afterwards; the language makes the initialisation of a
// local static happen once even with several threads.
const Tables& GetTables() {
    static const Tables tables;
    return tables;
}

} // namespace

// The range check guards the array index; negative codes and codes from 148 up give SDLK_UNKNOWN.
int32_t KeyCodeToSdlKey(int32_t keyCode) {
    if (keyCode < 0 || keyCode >= KeyCode::kCount) {
        return SDLK_UNKNOWN;
    }
    return GetTables().toSdl[keyCode];
}

// Keys outside the table give kNone, so distinct unknown keys cannot be told apart by the result.
int32_t SdlKeyToKeyCode(int32_t sdlKey) {
    const auto& from = GetTables().fromSdl;
    auto it = from.find(sdlKey);
    return it == from.end() ? KeyCode::kNone : it->second;
}

// Goes through the current keyboard layout, because SDL key codes name what a key types and
// scancodes name its place. Code 30 is SDLK_a, which on a French layout lies at the place of the
// US Q key.
int32_t KeyCodeToScancode(int32_t keyCode) {
    const SDL_Keycode key = KeyCodeToSdlKey(keyCode);
    return key == SDLK_UNKNOWN ? SDL_SCANCODE_UNKNOWN : SDL_GetScancodeFromKey(key);
}

// The reverse way, also by the current layout. It need not return the code that was put in: 115
// leads to the keypad period, which comes back as 83. Scancodes outside SDL's range are stopped
// here, before SDL is asked.
int32_t ScancodeToKeyCode(int32_t scancode) {
    if (scancode <= SDL_SCANCODE_UNKNOWN || scancode >= SDL_NUM_SCANCODES) {
        return KeyCode::kNone;
    }
    return SdlKeyToKeyCode(SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(scancode)));
}

} // namespace GAME
