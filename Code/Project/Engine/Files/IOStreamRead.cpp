/*
 * Reads save streams from memory: the constructors obtain the bytes, as a mapped game file, a
 * loaded platform file or a given vector, and set a reader with a cursor over them. The Stream
 * methods build on TakeKey, TakeFixed and TakeCounted, which check the key and the room for the
 * value before the value is read, so an absent field leaves cursor and variable alone. BeginBlock
 * and EndBlock move over the markers of a group. Data that is cut short marks the stream as
 * damaged. CheckSeal belongs before the first read, since on success it installs a new reader that
 * starts at the beginning.
 */
#include "Engine/Files/IOStreamRead.h"

#include "Engine/Files/File.h"
#include "Engine/Files/FileSource.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Files/SaveStore.h"
#include "Utility/Bytes/MemoryReader.h"
#include "Utility/Hash/Sha1.h"
#include "Utility/Log.h"
#include "Utility/Math/Matrix.h"
#include "Utility/Math/UniqueId.h"

#include <cstring>
#include <filesystem>

namespace GAME {

namespace {

// Size of a length, a count and a marker's value.
constexpr uint32_t kWord = 4;

/// The u32 at an offset, without moving the stream's cursor; callers check that it lies inside.
uint32_t PeekWord(const uint8_t* data, uint32_t at) {
    MemoryReader word(data + at, kWord);
    return word.ReadUInt32();
}

// The sum is made in 64 bits and tested first, which keeps PeekWord and memcmp inside the data.
// For "end_block", 4 + 9 = 13 bytes must be left; the value word behind the marker is not looked
// at.
bool MarkerAt(const uint8_t* data, uint32_t size, uint32_t at, std::string_view marker) {
    return uint64_t{at} + kWord + marker.size() <= size && PeekWord(data, at) == marker.size() &&
           std::memcmp(data + at + kWord, marker.data(), marker.size()) == 0;
}

} // namespace

IOStreamRead::IOStreamRead(std::string_view path, int32_t mode, bool handOff, int32_t handOffArgument)
    : path_(path), mode_(mode), handOff_(handOff), handOffArgument_(handOffArgument) {
    if (mode == kGameFile) {
        if (FileSystem* fileSystem = GetFileSystem()) {
            file_ = fileSystem->OpenFile(path, 0);
        }
        if (file_ != nullptr) {
            size_ = file_->GetSize();
            data_ = size_ != 0 ? file_->MapAll() : nullptr;
            // An empty game file counts as open, while one that cannot be mapped is present but
            // not open. A platform file, further down, is open only when it has bytes.
            open_ = size_ == 0 || data_ != nullptr;
            present_ = true;
            if (data_ == nullptr) {
                size_ = 0;
            }
        }
        reader_ = std::make_unique<MemoryReader>(data_, size_);
        return;
    }
    // The platform's bytes are copied into a block the reader owns.
    MemoryReader loaded;
    if (mode == kPlatformFile && handOff) {
        if (SaveStore* store = GetSaveStore()) {
            if (auto bytes = store->LoadSaveFile(path, handOffArgument)) {
                present_ = true;
                loaded = MemoryReader::FromBytes(std::move(*bytes));
            }
        } else {
            Log(LogLevel::Error, "No save store to read '%s' from", path);
        }
    } else if (mode == kPlatformFile) {
        std::error_code error;
        present_ = std::filesystem::is_regular_file(path_, error);
        loaded = MemoryReader::FromFile(path_);
    }
    reader_ = std::make_unique<MemoryReader>(std::move(loaded));
    data_ = reader_->GetBase();
    size_ = reader_->GetSize();
    open_ = size_ != 0;
}

// The name serves the log messages. The bytes count as present even when there are none, but the
// stream is then not open.
IOStreamRead::IOStreamRead(std::string_view name, std::vector<uint8_t> bytes)
    : path_(name), mode_(kPlatformFile), handOff_(false), handOffArgument_(0),
      reader_(std::make_unique<MemoryReader>(MemoryReader::FromBytes(std::move(bytes)))) {
    data_ = reader_->GetBase();
    size_ = reader_->GetSize();
    open_ = size_ != 0;
    present_ = true;
}

IOStreamRead::~IOStreamRead() {
    Close();
}

bool IOStreamRead::Close() {
    if (file_ != nullptr) {
        // The reader points into the file's mapping, so it is replaced before the file goes back
        // to its source. Streams over their own bytes have no file_ and keep them.
        reader_ = std::make_unique<MemoryReader>();
        data_ = nullptr;
        size_ = 0;
        file_->GetSource()->CloseFile(file_);
    }
    return true;
}

bool IOStreamRead::AtEnd() const {
    return reader_ == nullptr || reader_->AtEnd();
}

// Only the first damage is logged, as one cut can make many later reads fail; the mark itself is
// not taken back here.
void IOStreamRead::MarkDamaged(const char* what, std::string_view key, uint32_t at) {
    if (!damaged_) {
        damaged_ = true;
        Log(LogLevel::Error, "Save stream '%s' is damaged: %s '%s' at byte %u", path_, what, key, at);
    }
}

// Puts the cursor back on the item's key and answers false, so that callers can use it as the
// right side of an "or".
bool IOStreamRead::Damaged(std::string_view key, uint32_t itemStart) {
    MarkDamaged("the item runs past its end:", key, itemStart);
    reader_->Seek(itemStart);
    return false;
}

IOStreamRead::SealState IOStreamRead::CheckSeal() {
    // The seal is the item "description" with a 20-byte value, the last of the stream.
    constexpr uint32_t kDigestSize = std::tuple_size_v<Sha1Digest>;
    // 4 + 11 + 4 + 20 = 39 bytes. A sealed stream of 139 bytes has its seal at 100, and the digest
    // covers bytes 0 to 99.
    constexpr uint32_t kSealSize = kWord + kSealKey.size() + kWord + kDigestSize;
    if (!open_ || size_ < kSealSize) {
        return SealState::kNone;
    }
    const uint32_t at = size_ - kSealSize;
    if (!MarkerAt(data_, size_, at, kSealKey) || PeekWord(data_, at + kWord + kSealKey.size()) != kDigestSize) {
        return SealState::kNone;
    }
    const Sha1Digest digest = ComputeSha1(data_, at);
    if (std::memcmp(digest.data(), data_ + size_ - kDigestSize, kDigestSize) != 0) {
        MarkDamaged("its seal does not match at", kSealKey, at);
        return SealState::kBroken;
    }
    // data_ still points at the old reader's bytes, so that reader is kept alive. The new one ends
    // where the seal begins, which keeps the seal from being read as an item.
    sealedBytes_ = std::move(reader_);
    reader_ = std::make_unique<MemoryReader>(data_, at);
    size_ = at;
    return SealState::kWhole;
}

// Moves past the key only when it is the next one: "hp" takes 4 + 2 = 6 bytes. A different key is
// no damage, since the field may simply be absent, and the cursor stays for the next attempt. An
// empty key never matches.
bool IOStreamRead::TakeKey(std::string_view key) {
    MemoryReader& reader = *reader_;
    const uint32_t at = reader.GetPosition();
    if (!reader.CanRead(kWord)) {
        // A stream that stops where an item should follow was cut short.
        if (open_ && reader.AtEnd()) {
            MarkDamaged("it ends before the item", key, at);
            return false;
        }
        // One to three bytes left over cannot hold a length and count as damage; a stream that is
        // not open just answers false.
        return reader.AtEnd() ? false : Damaged(key, at);
    }
    const uint32_t length = PeekWord(data_, at);
    // A key that is too long or runs past the end peeks as the empty text, which names nothing.
    if (length > kMaxStringLength || !reader.CanRead(uint64_t{kWord} + length)) {
        return Damaged(key, at);
    }
    if (length != key.size() || key.empty() || std::memcmp(data_ + at + kWord, key.data(), key.size()) != 0) {
        return false;
    }
    reader.Skip(kWord + length);
    return true;
}

// On success the cursor stands at the value and size bytes are there to read. A matching key with
// a cut value goes back to the key.
bool IOStreamRead::TakeFixed(std::string_view key, uint32_t size) {
    const uint32_t start = reader_->GetPosition();
    if (!TakeKey(key)) {
        return false;
    }
    return reader_->CanRead(size) || Damaged(key, start);
}

bool IOStreamRead::TakeCounted(std::string_view key, uint32_t elementSize, uint32_t maxCount) {
    const uint32_t start = reader_->GetPosition();
    if (!TakeKey(key)) {
        return false;
    }
    if (!reader_->CanRead(kWord)) {
        return Damaged(key, start);
    }
    const uint32_t count = PeekWord(data_, reader_->GetPosition());
    // The product is taken in 64 bits: 0x40000000 elements of 4 bytes would wrap to 0 in 32 bits
    // and pass. The count is only peeked at, because the caller's read takes it again.
    return (count <= maxCount && reader_->CanRead(kWord + uint64_t{count} * elementSize)) || Damaged(key, start);
}

bool IOStreamRead::StreamInt32(std::string_view key, int32_t& value) {
    if (!TakeFixed(key, 4)) {
        return false;
    }
    value = reader_->ReadInt32();
    return true;
}

bool IOStreamRead::StreamFloat(std::string_view key, float& value) {
    if (!TakeFixed(key, 4)) {
        return false;
    }
    value = reader_->ReadFloat();
    return true;
}

bool IOStreamRead::StreamUInt32(std::string_view key, uint32_t& value) {
    if (!TakeFixed(key, 4)) {
        return false;
    }
    value = reader_->ReadUInt32();
    return true;
}

bool IOStreamRead::StreamBool(std::string_view key, bool& value) {
    uint32_t word = 0;
    if (!StreamUInt32(key, word)) {
        return false;
    }
    value = word != 0;
    return true;
}

bool IOStreamRead::StreamString(std::string_view key, std::string& value) {
    if (!TakeCounted(key, 1, kMaxStringLength)) {
        return false;
    }
    value = reader_->ReadString();
    return true;
}

bool IOStreamRead::StreamWString(std::string_view key, std::wstring& value) {
    if (!TakeCounted(key, 4, UINT32_MAX)) {
        return false;
    }
    value = reader_->ReadWString();
    return true;
}

bool IOStreamRead::StreamIntVector(std::string_view key, std::vector<int32_t>& value) {
    if (!TakeCounted(key, 4, UINT32_MAX)) {
        return false;
    }
    const uint32_t count = reader_->ReadUInt32();
    value.clear();
    // TakeCounted has shown that this many words are present, so a damaged count cannot ask for
    // more memory than the stream could fill.
    value.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        value.push_back(reader_->ReadInt32());
    }
    return true;
}

bool IOStreamRead::StreamMD5(std::string_view key, Digest& value) {
    if (!TakeKey(key)) {
        return false;
    }
    int32_t count = 0;
    StreamInt32("md5ChunkCount", count);
    for (int32_t i = 0; i < count; ++i) {
        uint32_t word = 0;
        if (!StreamUInt32("md5Chunk", word)) {
            break;
        }
        // Words past the fourth are still read, to bring the cursor behind them, and then dropped.
        if (i < 4) {
            value[static_cast<size_t>(i)] = word;
        }
    }
    return true;
}

bool IOStreamRead::StreamCoords(std::string_view key, Coords& value) {
    // Twelve floats of 4 bytes.
    if (!TakeFixed(key, 48)) {
        return false;
    }
    value = reader_->ReadCoords();
    return true;
}

bool IOStreamRead::StreamUniqueId(std::string_view key, UniqueId& value) {
    if (!TakeFixed(key, 16)) {
        return false;
    }
    value.Read(*reader_);
    return true;
}

bool IOStreamRead::StreamKey(std::string_view key) {
    return TakeKey(key);
}

// Without a "begin_block" next, the cursor does not move. The word behind the marker is skipped
// without being compared to kBeginBlockValue.
void IOStreamRead::BeginBlock() {
    const uint32_t start = reader_->GetPosition();
    if (TakeKey(kBeginBlockKey) && !reader_->CanRead(kWord)) {
        Damaged(kBeginBlockKey, start);
    } else if (reader_->GetPosition() != start) {
        // A moved cursor means that the key was taken and its word is whole, as TakeKey and
        // Damaged otherwise leave it at start.
        reader_->Skip(kWord);
    }
}

void IOStreamRead::EndBlock() {
    MemoryReader& reader = *reader_;
    const uint32_t start = reader.GetPosition();
    if (TakeKey(kEndBlockKey)) {
        if (!reader.CanRead(kWord)) {
            MarkDamaged("the item runs past its end:", kEndBlockKey, start);
            // Goes to the end, not back to the marker as Damaged would, so the block is left in
            // any case.
            reader.Seek(size_);
        } else {
            reader.Skip(kWord);
        }
        return;
    }
    // Every byte offset is looked at, so a value that happens to spell a marker counts as one.
    int depth = 1;
    // Items carry no type or total size, so unread ones cannot be stepped over and the markers are
    // searched for instead. With one nested block still unread, depth runs 1, 2, 1, 0.
    for (uint32_t at = reader.GetPosition(); uint64_t{at} + kWord <= size_; ++at) {
        if (MarkerAt(data_, size_, at, kBeginBlockKey)) {
            ++depth;
        } else if (MarkerAt(data_, size_, at, kEndBlockKey)) {
            depth = std::max(0, depth - 1);
            if (depth == 0) {
                // 4 + 9 + 4 = 17 bytes from the marker's start. The minimum below covers a last
                // marker whose value word is cut off.
                const uint64_t end = uint64_t{at} + kWord + kEndBlockKey.size() + kWord;
                reader.Seek(static_cast<size_t>(std::min<uint64_t>(end, size_)));
                return;
            }
        }
    }
    // A block that never ends was cut short.
    MarkDamaged("the block never ends:", kEndBlockKey, reader.GetPosition());
    reader.Seek(size_);
}

// Once CheckSeal has found a whole seal, the range stays without it. A damage mark stays too.
void IOStreamRead::Rewind() {
    reader_->Seek(0);
}

// Only looks ahead without moving the cursor; at the end of the data the answer is false.
bool IOStreamRead::IsAtBlockEnd() const {
    return reader_ != nullptr && MarkerAt(data_, size_, reader_->GetPosition(), kEndBlockKey);
}

bool IOStreamRead::IsAtBlockBegin() const {
    return reader_ != nullptr && MarkerAt(data_, size_, reader_->GetPosition(), kBeginBlockKey);
}

uint32_t IOStreamRead::GetPosition() const {
    return reader_ != nullptr ? reader_->GetPosition() : 0;
}

} // namespace GAME
