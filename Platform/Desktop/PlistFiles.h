// The property-list files of the desktop's stand-ins for the device services (the save slots of
// ToolBox, the cloud folder of Cloud, the achievement record of GameCenter): reading a whole
// file, a dictionary out of its bytes, the XML form, the items of a dictionary, and a write that
// replaces the old file only once the new one is whole.
#pragma once

#include <plist/plist.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace GAME::PlistFiles {

/// The whole file; none when it cannot be opened or read.
std::optional<std::vector<uint8_t>> ReadBytes(const std::filesystem::path& path);

/// The dictionary the bytes hold, in the XML or the binary form; null when they hold none. The
/// caller frees it with plist_free.
plist_t ParseDictionary(std::span<const uint8_t> bytes);

/// The tree in the XML form.
std::vector<uint8_t> ToXml(plist_t root);

/// The bytes written through a temporary file beside the path, its folders made first.
bool WriteWithFolders(const std::filesystem::path& path, std::span<const uint8_t> bytes);

/// Calls visit(key, value) for each item of the dictionary, in its order, while visit returns
/// true.
template <class Visit>
void ForEachItem(plist_t dictionary, Visit&& visit) {
    plist_dict_iter it = nullptr;
    plist_dict_new_iter(dictionary, &it);
    for (;;) {
        char* key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(dictionary, it, &key, &value);
        if (key == nullptr) {
            break;
        }
        const bool more = visit(static_cast<const char*>(key), value);
        std::free(key);
        if (!more) {
            break;
        }
    }
    std::free(it);
}

} // namespace GAME::PlistFiles
