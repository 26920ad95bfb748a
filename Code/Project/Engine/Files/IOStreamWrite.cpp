/*
 * Appends keys and values to one growing memory buffer and stores it as a whole in Close, so
 * nothing reaches the disk or the save store before then. Each Stream method writes the key first
 * and its value right after it, in call order, and a reader must ask for the items in that same
 * order. The Stream methods answer true even when the buffer has failed; Close finds that out, so
 * its answer is the one to check. Seal, where used, belongs after the last item and before Close.
 */
#include "Engine/Files/IOStreamWrite.h"

#include "Engine/Files/SaveStore.h"
#include "Utility/Bytes/AtomicFile.h"
#include "Utility/Bytes/BinaryWriter.h"
#include "Utility/Hash/Sha1.h"
#include "Utility/Log.h"
#include "Utility/Math/Matrix.h"
#include "Utility/Math/UniqueId.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

namespace GAME {

namespace {
constexpr uint32_t kInitialCapacity = 1024;

/// True when the file already holds exactly these bytes. Quest states are saved as often as once
/// a frame while a quest waits, mostly unchanged; rewriting them would only stall the saving
/// thread on the flush and wear the disk.
bool FileHolds(const std::string& path, const uint8_t* data, uint32_t size) {
    // Opening at the end makes tellg the file's length, so a missing file or one of another length
    // is ruled out without reading it.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in || in.tellg() != static_cast<std::streamoff>(size)) {
        return false;
    }
    // An existing empty file equals an empty stream. Returning here also keeps a null data
    // pointer, which Close lets through when the size is 0, out of memcmp.
    if (size == 0) {
        return true;
    }
    std::vector<char> held(size);
    in.seekg(0);
    return static_cast<bool>(in.read(held.data(), size)) && std::memcmp(held.data(), data, size) == 0;
}
} // namespace

IOStreamWrite::IOStreamWrite(std::string_view path, int32_t mode, bool handOff, int32_t handOffArgument)
    : path_(path), mode_(mode), handOff_(handOff), handOffArgument_(handOffArgument),
      writer_(std::make_unique<BinaryWriter>(kInitialCapacity)) {}

// Defaulted here, where BinaryWriter is a complete type, because the unique_ptr has to delete it.
// Destruction stores nothing: a stream that was never closed is dropped.
IOStreamWrite::~IOStreamWrite() = default;

uint32_t IOStreamWrite::GetSize() const {
    return writer_->GetSize();
}

const uint8_t* IOStreamWrite::GetData() const {
    return writer_->GetData();
}

void IOStreamWrite::Seal() {
    // The digest must be taken before StreamString appends the seal's own key and value, so that
    // it covers exactly the bytes in front of the seal. The string is built with an explicit
    // length, since a digest may contain zero bytes.
    const Sha1Digest digest = ComputeSha1(GetData(), GetSize());
    std::string seal(reinterpret_cast<const char*>(digest.data()), digest.size());
    StreamString(kSealKey, seal);
}

bool IOStreamWrite::StreamInt32(std::string_view key, int32_t& value) {
    writer_->WriteString(key);
    writer_->WriteInt32(value);
    return true;
}

bool IOStreamWrite::StreamFloat(std::string_view key, float& value) {
    writer_->WriteString(key);
    writer_->WriteFloat(value);
    return true;
}

bool IOStreamWrite::StreamString(std::string_view key, std::string& value) {
    writer_->WriteString(key);
    writer_->WriteString(value);
    return true;
}

bool IOStreamWrite::StreamUInt32(std::string_view key, uint32_t& value) {
    writer_->WriteString(key);
    writer_->WriteUInt32(value);
    return true;
}

bool IOStreamWrite::StreamBool(std::string_view key, bool& value) {
    writer_->WriteString(key);
    writer_->WriteUInt32(value ? 1u : 0u);
    return true;
}

bool IOStreamWrite::StreamWString(std::string_view key, std::wstring& value) {
    writer_->WriteString(key);
    writer_->WriteWString(value);
    return true;
}

// Nests keyed items inside the value: after the key comes "md5ChunkCount" with a fixed 4, then
// each word of the digest under the same repeated key "md5Chunk".
bool IOStreamWrite::StreamMD5(std::string_view key, Digest& value) {
    writer_->WriteString(key);
    int32_t count = 4;
    StreamInt32("md5ChunkCount", count);
    for (uint32_t& word : value) {
        StreamUInt32("md5Chunk", word);
    }
    return true;
}

bool IOStreamWrite::StreamCoords(std::string_view key, Coords& value) {
    writer_->WriteString(key);
    writer_->WriteCoords(value);
    return true;
}

bool IOStreamWrite::StreamUniqueId(std::string_view key, UniqueId& value) {
    writer_->WriteString(key);
    value.Write(*writer_);
    return true;
}

// The items carry no keys of their own: {7, 8, 9} becomes the key, the count 3, then 7, 8, 9. An
// empty vector is the key and a 0.
bool IOStreamWrite::StreamIntVector(std::string_view key, std::vector<int32_t>& value) {
    writer_->WriteString(key);
    writer_->WriteUInt32(static_cast<uint32_t>(value.size()));
    for (int32_t item : value) {
        writer_->WriteInt32(item);
    }
    return true;
}

void IOStreamWrite::BeginBlock() {
    writer_->WriteString(kBeginBlockKey);
    writer_->WriteInt32(kBeginBlockValue);
}

void IOStreamWrite::EndBlock() {
    writer_->WriteString(kEndBlockKey);
    writer_->WriteInt32(kEndBlockValue);
}

bool IOStreamWrite::StreamKey(std::string_view key) {
    writer_->WriteString(key);
    return true;
}

void IOStreamWrite::Rewind() {
    writer_->Seek(0);
}

bool IOStreamWrite::Close() {
    const uint8_t* data = writer_->GetData();
    const uint32_t size = writer_->GetSize();
    if (writer_->Failed() || (data == nullptr && size != 0)) {
        Log(LogLevel::Error, "Save stream '%s' lost its data and was not stored", path_);
        return false;
    }
    if (handOff_) {
        SaveStore* store = GetSaveStore();
        if (store == nullptr) {
            Log(LogLevel::Error, "No save store to write '%s' to", path_);
            return false;
        }
        return store->StoreSaveFile(path_, std::span<const uint8_t>(data, size), handOffArgument_);
    }

    // Applies to files only; the hand-off branch has returned by now, so a save store is given the
    // bytes even when they have not changed.
    if (FileHolds(path_, data, size)) {
        return true;
    }
    // The old file is replaced only once the new one is complete on disk, so a full disk or a
    // crash mid-write leaves the previous save as it was.
    // The folder is flushed with the file, so the backup copies last as the slot files do.
    if (ReplaceFileAtomically(path_, std::span<const uint8_t>(data, size))) {
        return true;
    }
    Log(LogLevel::Error, "Unable to write save file '%s'", path_);
    return false;
}

} // namespace GAME
