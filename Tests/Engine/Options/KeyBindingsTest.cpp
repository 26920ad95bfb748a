/*
 * Checks a table that gives an action two key slots and can also be asked the other way, from a
 * key code to its action. Binding, loading and the built-in defaults have to keep those two
 * directions in agreement, with 0 standing for an empty slot on one side and for no action on the
 * other. The tests also fix the text format, one line per action, and how far a damaged file is
 * read.
 */
#include "Engine/Options/KeyBindings.h"

#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

using Testing::TempDir;
using Testing::WriteFile;

TEST(KeyBindings, DefaultsBindTheTableAndAgreeBothWays) {
    KeyBindings bindings;
    EXPECT_EQ(bindings.GetKey(1, 0), 46u); // C
    EXPECT_EQ(bindings.GetKey(1, 1), 23u); // I
    EXPECT_EQ(bindings.GetKey(8, 1), 59u); // F1
    EXPECT_EQ(bindings.GetKey(19, 0), 126u);
    EXPECT_EQ(bindings.GetKey(20, 0), 121u);
    EXPECT_EQ(bindings.GetKey(35, 1), 107u);
    EXPECT_EQ(bindings.GetKey(39, 0), 43u);
    EXPECT_EQ(bindings.GetKey(40, 0), 0u);
    EXPECT_EQ(bindings.GetActionForKey(145), 21);
    EXPECT_EQ(bindings.GetActionForKey(147), 0);
    // Action 0 means none, so the loop starts at 1. It would also fail if two actions shared a
    // default key, since the lookup from a key names a single action.
    for (int action = 1; action < KeyBindings::kActionCount; ++action) {
        for (int slot = 0; slot < 2; ++slot) {
            const uint32_t key = bindings.GetKey(action, slot);
            if (key != 0) {
                EXPECT_EQ(bindings.GetActionForKey(key), action) << "key " << key;
            }
        }
    }
}

// Taking key 46 for action 2 empties the slot it had in action 1, leaves 23 in that action's other
// slot, and frees key 31, which then belongs to no action.
TEST(KeyBindings, BindMovesAKeyAndReleasesTheSlotsOldKey) {
    KeyBindings bindings;
    bindings.Bind(46, 2, 0); // C to the skill window, slot 0 held S
    EXPECT_EQ(bindings.GetKey(1, 0), 0u);
    EXPECT_EQ(bindings.GetKey(1, 1), 23u);
    EXPECT_EQ(bindings.GetKey(2, 0), 46u);
    EXPECT_EQ(bindings.GetActionForKey(46), 2);
    EXPECT_EQ(bindings.GetActionForKey(31), 0);
}

// A refused code leaves slot 0 of action 3 at its default 16, and looking up a code far past the
// table answers 0.
TEST(KeyBindings, OutOfTableCodesAreRefused) {
    KeyBindings bindings;
    bindings.Bind(148, 3, 0);
    bindings.Bind(100000, 3, 0);
    EXPECT_EQ(bindings.GetKey(3, 0), 16u);
    EXPECT_EQ(bindings.GetActionForKey(148), 0);
    EXPECT_EQ(bindings.GetActionForKey(0xFFFFFFFFu), 0);
}

// Slots change one number at a time, so what was read before the text breaks off stays. With "0: 0
// 0" and then "1: 47", action 1 has 47 beside its default 23, and action 2 keeps 31.
TEST(KeyBindings, LoadReplacesSlotsInOrderAndStopsAtBadInput) {
    TempDir dir;
    const std::string path = dir / "keybindings.txt";
    struct Case {
        const char* name;
        std::string text;
        int action;
        uint32_t slot0;
        uint32_t slot1;
    };
    // Zero empties a slot, while code 1 and the codes 148 and -3 leave the default there. In the
    // last text the x ends the reading, so the 50 50 behind it does not reach action 2.
    const Case cases[] = {
        {"zeros clear both slots", "0: 0 0\n1: 46 23\n2: 31 0\n3: 16 0\n4: 50 0\n5: 0 0\n", 5, 0, 0},
        {"escape keeps the slot", "0: 0 0\n1: 46 23\n2: 31 0\n3: 16 0\n4: 50 0\n5: 20 0\n6: 25 0\n7: 34 0\n8: 1 59\n",
         8, 35, 59},
        {"codes outside the table keep the slot", "0: 0 0\n1: 148 -3\n", 1, 46, 23},
        {"short file keeps later defaults", "0: 0 0\n1: 47\n", 2, 31, 0},
        {"value read before the end counts", "0: 0 0\n1: 47\n", 1, 47, 23},
        {"text stops reading", "0: 0 0\n1: 47 x 2: 50 50\n", 2, 31, 0},
    };
    for (const Case& c : cases) {
        WriteFile(path, c.text);
        // New bindings for each text, so a slot that is kept shows its default.
        KeyBindings bindings;
        bindings.Load(path);
        EXPECT_EQ(bindings.GetKey(c.action, 0), c.slot0) << c.name;
        EXPECT_EQ(bindings.GetKey(c.action, 1), c.slot1) << c.name;
    }
    KeyBindings bindings;
    bindings.Load(dir / "missing.txt");
    EXPECT_EQ(bindings.GetKey(1, 0), 46u);
}

TEST(KeyBindings, SavedDefaultsReadBackTheSame) {
    TempDir dir;
    const std::string path = dir / "keybindings.txt";
    KeyBindings original;
    ASSERT_TRUE(original.Save(path));
    const std::string text = Testing::ReadFile(path);
    // 19 characters are 7 for action 0, 9 for action 1 and the 3 that open the next line.
    EXPECT_EQ(text.substr(0, 19), "0: 0 0\n1: 46 23\n2: ");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 41);

    KeyBindings changed;
    changed.Bind(47, 5, 1);
    changed.Load(path);
    for (int action = 0; action < KeyBindings::kActionCount; ++action) {
        EXPECT_EQ(changed.GetKey(action, 0), original.GetKey(action, 0)) << action;
        EXPECT_EQ(changed.GetKey(action, 1), original.GetKey(action, 1)) << action;
    }
    // Walking the key codes catches a stale entry, such as key 47 still leading to action 5 after
    // the load has overwritten that slot.
    for (uint32_t key = 0; key < KeyBindings::kKeyCount; ++key) {
        EXPECT_EQ(changed.GetActionForKey(key), original.GetActionForKey(key)) << key;
    }
    // Save does not create the missing folders here; it reports the failure.
    EXPECT_FALSE(original.Save(dir / "no/such/folder/keybindings.txt"));
}

TEST(KeyBindings, NamesAndLabels) {
    EXPECT_EQ(KeyBindings::GetActionIndex("CharacterWindow"), 1);
    EXPECT_EQ(KeyBindings::GetActionIndex("StationaryAttack"), 36);
    EXPECT_EQ(KeyBindings::GetActionIndex("characterwindow"), 0);
    EXPECT_EQ(KeyBindings::GetActionIndex(""), 0);
    EXPECT_EQ(KeyBindings::GetActionLabel(0), "<none>");
    EXPECT_EQ(KeyBindings::GetActionLabel(8), "tagKeybind32");
    EXPECT_EQ(KeyBindings::GetActionLabel(40), "");
}

} // namespace
} // namespace GAME
