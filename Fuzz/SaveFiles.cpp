// Random bytes as an ARC archive and as a save stream: opening, looking up, reading and mapping
// must never crash, hang or allocate without bound.
#include "Engine/Files/Archive.h"
#include "Engine/Files/File.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Files/IOStreamRead.h"

#include "Fuzz/Support/FuzzSupport.h"

#include <algorithm>

// Writes the input to disk once and reads it back by two separate routes, first as an archive and
// then as a stream. A refused archive skips only the first route.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = GAME::Fuzz::WriteBytes("Fuzz.arc", data, size);

    GAME::FileSystem fileSystem;
    if (fileSystem.AddArchive(1, path, false)) {
        std::vector<std::string> names;
        fileSystem.ListFiles(names, "*.*");
        for (size_t i = 0; i < names.size() && i < 8; ++i) {
            if (std::unique_ptr<GAME::File> file = fileSystem.OpenFile(names[i], 0)) {
                // The cap bounds the mapping whatever size the entry reports: 3 MiB maps 1 MiB, 10
                // bytes map 10.
                if (const uint8_t* bytes = file->Map(0, std::min<uint32_t>(file->GetSize(), 1 << 20))) {
                    // Being volatile, the read cannot be optimised away, so the mapped memory is
                    // really touched.
                    volatile uint8_t first = bytes[0];
                    (void)first;
                }
                file->Unmap();
                fileSystem.CloseFile(file);
            }
        }
    }

    GAME::IOStreamRead stream(path, GAME::IOStreamRead::kPlatformFile, false, 0);
    // The second round starts after Rewind with fresh locals, so it also exercises whatever state
    // the first left in the stream.
    for (int round = 0; round < 2; ++round) {
        stream.BeginBlock();
        int32_t i = 0;
        std::string s;
        std::wstring w;
        std::vector<int32_t> v;
        GAME::IOStream::Digest digest{};
        stream.StreamInt32("a", i);
        stream.StreamString("b", s);
        stream.StreamWString("c", w);
        stream.StreamIntVector("d", v);
        stream.StreamMD5("e", digest);
        stream.EndBlock();
        stream.Rewind();
    }
    return 0;
}
