// Random bytes as a database file and as a binary record: loading and reading must never crash,
// hang or allocate without bound.
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Records/LoadTableBinary.h"
#include "Utility/Bytes/MemoryReader.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    GAME::DatabaseArchive archive;
    archive.Load(std::span(data, size), false);
    for (int index = 0; index < 8; ++index) {
        if (const char* name = archive.GetString(index)) {
            if (const auto bytes = archive.FindRecord(name)) {
                GAME::LoadTableBinary table(&archive, name);
                GAME::MemoryReader reader(*bytes);
                table.ParseBinary(reader);
                (void)table.GetInt("Class", 0);
                (void)table.GetString("Class", "");
            }
        }
    }
    GAME::LoadTableBinary record(&archive);
    GAME::MemoryReader reader(data, size);
    record.ParseBinary(reader);
    std::vector<std::string> texts;
    record.GetStringArray("a", texts);
    return 0;
}
