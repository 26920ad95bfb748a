// Writes a key/value save stream (see IOStream.h) into memory; Close stores it as a file at the
// path, or, with the hand-off flag, in the platform's SaveStore slot given as the hand-off
// argument. The bytes stay readable (GetData, GetSize) until the writer is deleted.
#pragma once

#include "Engine/Files/IOStream.h"

#include <cstdint>
#include <memory>
#include <string>

namespace GAME {

class BinaryWriter;

class IOStreamWrite : public IOStream {
public:
    IOStreamWrite(std::string_view path, int32_t mode, bool handOff, int32_t handOffArgument);
    ~IOStreamWrite() override;
    IOStreamWrite(const IOStreamWrite&) = delete;
    IOStreamWrite& operator=(const IOStreamWrite&) = delete;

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
    bool IsReading() const override { return false; }
    /// Stores the bytes. A file is written to a temporary file beside it, checked at every step
    /// and renamed over the old one; on any failure the old file stays and the answer is false.
    /// With the hand-off flag the answer is whether the save store took the bytes.
    bool Close() override;
    bool IsOpen() const override { return true; }
    void BeginBlock() override;
    void EndBlock() override;
    bool StreamKey(std::string_view key) override;
    void Rewind() override;

    uint32_t GetSize() const;
    const uint8_t* GetData() const;

    /// Ends the stream with its seal: the item "description" holding the 20-byte SHA-1 of every
    /// byte before it, as the character file ends. A reader can then tell a whole file from one
    /// with a changed byte anywhere (IOStreamRead::CheckSeal). Nothing may be written after it.
    void Seal();

private:
    std::string path_;
    int32_t mode_;
    bool handOff_;
    int32_t handOffArgument_;
    std::unique_ptr<BinaryWriter> writer_;
};

} // namespace GAME
