// Random bytes as the settings texts: the options file (defaults and current values), the key
// bindings and a plain settings table must read without a crash, a hang or unbounded memory.
#include "Fuzz/Support/FuzzSupport.h"

#include "Engine/Options/GameOptions.h"
#include "Engine/Options/KeyBindings.h"
#include "Engine/Options/SettingsTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    GAME::FileSystem& files = GAME::Fuzz::Files();
    const std::string path = GAME::Fuzz::WriteBytes("options.txt", data, size);
    GAME::GameOptions options(&files);
    options.ReadFile("options.txt", true);
    options.ReadFile("options.txt", false);
    GAME::KeyBindings keys;
    keys.Load(path);
    GAME::SettingsTable table;
    if (table.LoadFile("options.txt", files)) {
        int first = 0;
        int second = 0;
        (void)table.GetIntPair("resolution", first, second);
    }
    return 0;
}
