/*
 * Maps keys to actions and back through two tables that must agree: actions_ holds the key in each
 * slot of an action, keys_ the action of each key. Bind changes single bindings and keeps a key in
 * one slot of one action at most; SetDefaults and Load both go through it. Zero means no key in
 * the first table and no action in the second. The constructor sets the defaults, and a later Load
 * changes just the slots the file covers.
 */
#include "Engine/Options/KeyBindings.h"

#include <cstdio>
#include <mutex>

namespace GAME {

namespace {

// A row's position is the action number used by the tables, by kDefaults and in the saved file, so
// moving a row changes what stored numbers mean.
struct ActionInfo {
    std::string_view name; ///< empty for actions scripts cannot name
    std::string_view label;
};

constexpr std::array<ActionInfo, KeyBindings::kActionCount> kActions = {{
    {"", "<none>"},
    {"CharacterWindow", "tagKeybind01"},
    {"SkillWindow", "tagKeybind02"},
    {"QuestWindow", "tagKeybind03"},
    {"MapWindow", "tagKeybind04"},
    {"ChatWindow", "tagKeybind05"},
    {"PartyWindow", "tagKeybind06"},
    {"OptionsWindow", "tagKeybind07"},
    {"HelpWindow", "tagKeybind32"},
    {"HotSlotSelect1", "tagKeybind08"},
    {"HotSlotSelect2", "tagKeybind09"},
    {"HotSlotSelect3", "tagKeybind10"},
    {"HotSlotSelect4", "tagKeybind11"},
    {"HotSlotSelect5", "tagKeybind12"},
    {"HotSlotSelect6", "tagKeybind13"},
    {"HotSlotSelect7", "tagKeybind14"},
    {"HotSlotSelect8", "tagKeybind15"},
    {"HotSlotSelect9", "tagKeybind16"},
    {"HotSlotSelect0", "tagKeybind17"},
    {"Cycle_SecondaryHotSlot_Next", "tagKeybind24"},
    {"Cycle_SecondaryHotSlot_Prev", "tagKeybind25"},
    {"Camera_Zoom_In", "tagKeybind20"},
    {"Camera_Zoom_Out", "tagKeybind21"},
    {"Camera_Max_Zoom_In", "tagKeybind22"},
    {"Camera_Max_Zoom_Out", "tagKeybind23"},
    {"Camera_Default_Zoom", "tagKeybind34"},
    {"DrinkManaPotion", "tagKeybind19"},
    {"DrinkHealthPotion", "tagKeybind18"},
    {"MapWindow_CenterMap", "tagKeybind30"},
    {"DropItem", "tagKeybind26"},
    {"PortalStone_Activate", "tagKeybind31"},
    {"WeaponSwap", "tagKeybind33"},
    {"DisplayGroundItemPopupsNoFilter", "tagKeybind27"},
    {"DisplayGroundItemPopupsFilterBrokenItems", "tagKeybind28"},
    {"DisplayGroundItemPopupsFilterBrokenAndCommonItems", "tagKeybind29"},
    {"TargetPet", "tagKeybind35"},
    {"StationaryAttack", "tagKeybind36"},
    {"", "tagKeybind37"},
    {"", "tagKeybind38"},
    {"", "tagKeybind39"},
    {"", ""},
}};

// Slots 0 and 1 are the two keys an action may have: {46, 1, 0} and {23, 1, 1} let both 46 and 23
// trigger action 1.
struct DefaultBinding {
    uint32_t key;
    int action;
    int slot;
};

/// In the order they are bound.
constexpr DefaultBinding kDefaults[] = {
    {46, 1, 0},  {23, 1, 1},  {31, 2, 0},  {16, 3, 0},   {50, 4, 0},   {20, 5, 0},   {25, 6, 0},   {34, 7, 0},
    {35, 8, 0},  {59, 8, 1},  {2, 9, 0},   {3, 10, 0},   {4, 11, 0},   {5, 12, 0},   {6, 13, 0},   {7, 14, 0},
    {8, 15, 0},  {9, 16, 0},  {10, 17, 0}, {11, 18, 0},  {121, 20, 0}, {126, 19, 0}, {145, 21, 0}, {146, 22, 0},
    {79, 23, 0}, {81, 24, 0}, {80, 25, 0}, {19, 27, 0},  {18, 26, 0},  {82, 28, 0},  {32, 29, 0},  {38, 30, 0},
    {17, 31, 0}, {44, 32, 0}, {56, 33, 0}, {118, 33, 1}, {45, 34, 0},  {29, 35, 0},  {107, 35, 1}, {42, 36, 0},
    {54, 36, 1}, {57, 37, 0}, {14, 38, 0}, {43, 39, 0},
};

std::array<std::string, KeyBindings::kActionCount>& Labels() {
    static std::array<std::string, KeyBindings::kActionCount> labels;
    return labels;
}

std::once_flag gLabelsBuilt;

/// The Escape key cannot be bound from the file: a slot read as 1 keeps its key.
constexpr int kUnbindableKey = 1;

} // namespace

KeyBindings::KeyBindings() {
    SetDefaults();
}

void KeyBindings::SetDefaults() {
    // Both tables are emptied before binding, so no key of an old layout survives in one of them
    // alone.
    for (auto& slots : actions_) {
        slots.fill(0);
    }
    keys_.fill(0);
    for (const DefaultBinding& binding : kDefaults) {
        Bind(binding.key, binding.action, binding.slot);
    }
}

// Takes the key from its previous owner, frees the key the slot held, then enters both directions.
// From the defaults, Bind(46, 2, 0) clears slot 0 of action 1, releases key 31 and leaves 46
// leading to action 2. Arguments out of range change nothing.
void KeyBindings::Bind(uint32_t keyCode, int action, int slot) {
    if (keyCode >= static_cast<uint32_t>(kKeyCount) || action < 0 || action >= kActionCount || slot < 0 ||
        slot >= kSlotCount) {
        return;
    }
    // Key 0 stands for an empty slot; it is never entered in the key table.
    if (keyCode != 0) {
        const int previous = keys_[keyCode];
        if (previous != 0) {
            auto& slots = actions_[previous];
            if (slots[0] == keyCode) {
                slots[0] = 0;
            } else if (slots[1] == keyCode) {
                slots[1] = 0;
            }
            keys_[keyCode] = 0;
        }
    }
    // Read after the previous owner was cleared, so a key bound again to its own slot finds that
    // slot empty. Key 0 gets this far too: it frees the held key and leaves the slot empty.
    const uint32_t held = actions_[action][slot];
    if (held != 0 && held != keyCode) {
        keys_[held] = 0;
    }
    actions_[action][slot] = keyCode;
    if (keyCode != 0) {
        keys_[keyCode] = action;
    }
}

int KeyBindings::GetActionForKey(uint32_t keyCode) const {
    return keyCode < static_cast<uint32_t>(kKeyCount) ? keys_[keyCode] : 0;
}

uint32_t KeyBindings::GetKey(int action, int slot) const {
    if (action < 0 || action >= kActionCount || slot < 0 || slot >= kSlotCount) {
        return 0;
    }
    return actions_[action][slot];
}

void KeyBindings::Load(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr) {
        return;
    }
    for (int action = 0; action < kActionCount; ++action) {
        int number = 0;
        // The number only has to be there; lines are matched to actions by their order, which is
        // the order Save writes.
        if (std::fscanf(file, "%d:", &number) != 1) {
            break;
        }
        bool complete = true;
        for (int slot = 0; slot < kSlotCount; ++slot) {
            int key = 0;
            if (std::fscanf(file, "%d", &key) != 1) {
                complete = false;
                break;
            }
            // A code the key table has no room for leaves the slot as it was.
            if (key != kUnbindableKey && key >= 0 && key < kKeyCount) {
                // A 0 in the file clears the slot, so a key the player removed does not return
                // from the defaults. When a key occurs twice, the later place wins.
                Bind(static_cast<uint32_t>(key), action, slot);
            }
        }
        if (!complete) {
            // Bindings read up to here stay, and the actions after this one are not read.
            break;
        }
    }
    std::fclose(file);
}

bool KeyBindings::Save(const std::string& path) const {
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) {
        return false;
    }
    bool ok = true;
    for (int action = 0; action < kActionCount; ++action) {
        ok = std::fprintf(file, "%d: %d %d\n", action, static_cast<int>(actions_[action][0]),
                          static_cast<int>(actions_[action][1])) > 0 &&
             ok;
    }
    ok = std::fclose(file) == 0 && ok;
    return ok;
}

int KeyBindings::GetActionIndex(std::string_view name) {
    // Unnamed actions have empty names too: without this test the search would return 37, the
    // first of them after row 0.
    if (name.empty()) {
        return 0;
    }
    for (int action = 1; action < kActionCount; ++action) {
        if (kActions[action].name == name) {
            return action;
        }
    }
    return 0;
}

void KeyBindings::BuildActionLabels() {
    auto& labels = Labels();
    for (int action = 0; action < kActionCount; ++action) {
        labels[action] = std::string(kActions[action].label);
    }
}

const std::string& KeyBindings::GetActionLabel(int action) {
    // The first call fills the labels, once even if several threads arrive together. The array is
    // static, so the returned reference stays valid.
    std::call_once(gLabelsBuilt, BuildActionLabels);
    static const std::string kEmpty;
    if (action < 0 || action >= kActionCount) {
        return kEmpty;
    }
    return Labels()[action];
}

} // namespace GAME
