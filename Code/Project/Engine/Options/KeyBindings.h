// Maps the 41 game actions to up to two keys each, and keys back to actions, with defaults and
// the file keybindings.txt. Every user (in-game UI, loading screen, activities, options dialog)
// builds its own instance. Main thread only; the shared label table is filled on first use.
#pragma once

#include "Engine/Input/InputDevice.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace GAME {

class KeyBindings {
public:
    static constexpr int kActionCount = 41;
    static constexpr int kSlotCount = 2;
    static constexpr int kKeyCount = KeyCode::kCount;

    KeyBindings();

    /// Clears both tables and binds the default keys.
    void SetDefaults();
    /// Binds the key to the action's slot, taking it away from wherever it was bound and
    /// unbinding the key the slot held. A key code outside the table changes nothing.
    void Bind(uint32_t keyCode, int action, int slot);
    /// The action bound to the key; 0 for none and for codes outside the table.
    int GetActionForKey(uint32_t keyCode) const;
    /// The key in the action's slot; 0 for none.
    uint32_t GetKey(int action, int slot) const;

    /// Reads the file over the current bindings; a missing file changes nothing.
    void Load(const std::string& path);
    /// Writes the 41 lines; false when the file cannot be created.
    bool Save(const std::string& path) const;

    /// The action of a script name, 0 for any other text.
    static int GetActionIndex(std::string_view name);
    /// The label text tag of an action.
    static const std::string& GetActionLabel(int action);

private:
    static void BuildActionLabels();

    std::array<std::array<uint32_t, kSlotCount>, kActionCount> actions_{};
    std::array<int32_t, kKeyCount> keys_{};
};

} // namespace GAME
