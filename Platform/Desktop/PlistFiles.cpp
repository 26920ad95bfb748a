#include "Platform/Desktop/PlistFiles.h"

#include "Utility/Bytes/AtomicFile.h"

#include <fstream>

namespace GAME::PlistFiles {

std::optional<std::vector<uint8_t>> ReadBytes(const std::filesystem::path& path) {
    // One read of the size the file has: every save reads its slot back, and taking the bytes
    // one at a time through a stream iterator cost a noticeable share of a frame that saves.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        return std::nullopt;
    }
    const std::streamoff size = in.tellg();
    if (size < 0) {
        return std::nullopt;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    in.seekg(0);
    if (!bytes.empty() && !in.read(reinterpret_cast<char*>(bytes.data()), size)) {
        return std::nullopt;
    }
    return bytes;
}

plist_t ParseDictionary(std::span<const uint8_t> bytes) {
    plist_t root = nullptr;
    if (!bytes.empty() && bytes.size() <= UINT32_MAX) {
        plist_from_memory(reinterpret_cast<const char*>(bytes.data()), static_cast<uint32_t>(bytes.size()), &root);
    }
    if (root != nullptr && plist_get_node_type(root) != PLIST_DICT) {
        plist_free(root);
        root = nullptr;
    }
    return root;
}

std::vector<uint8_t> ToXml(plist_t root) {
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(root, &xml, &length);
    std::vector<uint8_t> out(reinterpret_cast<const uint8_t*>(xml), reinterpret_cast<const uint8_t*>(xml) + length);
    plist_to_xml_free(xml);
    return out;
}

bool WriteWithFolders(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    return ReplaceFileAtomically(path.string(), bytes);
}

} // namespace GAME::PlistFiles
