// Reads a key/value save stream (see IOStream.h), loaded whole at construction: mode 0 through
// the game's FileSystem, mode 1 from a platform path, or, with the hand-off flag, from the
// platform's SaveStore slot given as the hand-off argument. A stream that cannot be loaded is not
// open and answers every read with false.
#pragma once

#include "Engine/Files/IOStream.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace GAME {

class File;
class MemoryReader;

class IOStreamRead : public IOStream {
public:
    enum Mode : int32_t { kGameFile = 0, kPlatformFile = 1 };

    IOStreamRead(std::string_view path, int32_t mode, bool handOff, int32_t handOffArgument);
    /// Reads bytes held in memory; the name only labels the log lines.
    IOStreamRead(std::string_view name, std::vector<uint8_t> bytes);
    ~IOStreamRead() override;
    IOStreamRead(const IOStreamRead&) = delete;
    IOStreamRead& operator=(const IOStreamRead&) = delete;

    bool StreamInt32(std::string_view key, int32_t& value) override;
    bool StreamFloat(std::string_view key, float& value) override;
    bool StreamString(std::string_view key, std::string& value) override;
    bool StreamUInt32(std::string_view key, uint32_t& value) override;
    bool StreamBool(std::string_view key, bool& value) override;
    bool StreamWString(std::string_view key, std::wstring& value) override;
    bool StreamMD5(std::string_view key, Digest& value) override;
    bool StreamCoords(std::string_view key, Coords& value) override;
    bool StreamWorldCoords(std::string_view key, WorldCoords& value) override;
    bool StreamUniqueId(std::string_view key, UniqueId& value) override;
    bool StreamIntVector(std::string_view key, std::vector<int32_t>& value) override;
    bool IsReading() const override { return true; }
    /// Releases a game file-system file; true.
    bool Close() override;
    bool IsOpen() const override { return open_; }
    /// True when the bytes were there to read, even none: an empty file or stored save, unlike a
    /// missing one, is a save that was lost to damage.
    bool IsPresent() const { return present_; }
    void BeginBlock() override;
    void EndBlock() override;
    bool StreamKey(std::string_view key) override;
    bool IsAtBlockEnd() const override;
    bool IsAtBlockBegin() const override;
    void Rewind() override;

    enum class SealState { kNone, kWhole, kBroken };
    /// Looks for the seal a sealed stream ends with (IOStreamWrite::Seal); call it before the
    /// first read. With a seal that matches, the stream reads as though it ended before the seal;
    /// one that does not match marks the stream damaged. Streams written before seals have none.
    SealState CheckSeal();
    /// True when the stream is open, its seal (if it has one) matched and it was read to its end
    /// without running into damage: nothing of the file was lost on the way.
    bool IsWhole() const { return open_ && !damaged_ && AtEnd(); }

    uint32_t GetSize() const { return size_; }
    /// True once an item was found running past the end of the stream, the stream ended where an
    /// item was expected, or its seal did not match.
    bool IsDamaged() const { return damaged_; }
    /// True when every byte has been read (or skipped by a block's end).
    bool AtEnd() const;
    const uint8_t* GetData() const { return data_; }
    /// The byte offset of the next item; 0 for a stream that is not open.
    uint32_t GetPosition() const;

private:
    /// Consumes the key when it is next; the value is then read by the caller.
    bool TakeKey(std::string_view key);
    /// Consumes the key when it is next and `size` value bytes follow it.
    bool TakeFixed(std::string_view key, uint32_t size);
    /// Consumes the key when it is next and a value of a count word (at most maxCount) and count
    /// × elementSize bytes follows it. A value that does not fit leaves the cursor at the item.
    bool TakeCounted(std::string_view key, uint32_t elementSize, uint32_t maxCount);
    /// Logs a value or key that does not fit the stream, puts the cursor back to the item's
    /// start and answers false.
    bool Damaged(std::string_view key, uint32_t itemStart);
    /// Marks the stream damaged with one log line (however many reads run into the damage).
    void MarkDamaged(const char* what, std::string_view key, uint32_t at);

    std::string path_;
    int32_t mode_;
    bool handOff_;
    int32_t handOffArgument_;
    std::unique_ptr<File> file_;
    const uint8_t* data_ = nullptr; ///< mapped from the game file, or the reader's own block
    uint32_t size_ = 0;
    bool open_ = false;
    bool present_ = false;
    bool damaged_ = false;
    std::unique_ptr<MemoryReader> reader_;
    /// Holds the loaded bytes once reader_ was narrowed to leave a stream's seal out.
    std::unique_ptr<MemoryReader> sealedBytes_;
};

} // namespace GAME
