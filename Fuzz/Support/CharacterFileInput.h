// The bytes of a fuzz input as a character file, Player.chr, opened as the game opens a saved
// character and read up to the end of its header, for the entries that read on from there. One
// thread only.
#pragma once

#include "Fuzz/Support/FuzzSupport.h"

#include "Engine/Files/IOStreamRead.h"
#include "Main/App/Game.h"
#include "Utility/Math/UniqueId.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace GAME::Fuzz {

/// Writes the bytes as Player.chr and reads its header; `readOn` is then handed the stream, past
/// the header, and whether the header was sound. Nothing is read when the file does not open.
template <class ReadOn>
void ReadAsCharacterFile(const uint8_t* data, size_t size, ReadOn&& readOn) {
    const std::string path = WriteBytes("Player.chr", data, size);
    IOStreamRead stream(path, IOStreamRead::kPlatformFile, false, 0);
    if (!stream.IsOpen()) {
        return;
    }
    UniqueId id;
    std::string className;
    const bool soundHeader = Game::ReadCharacterHeader(stream, id, className);
    readOn(stream, soundHeader);
}

} // namespace GAME::Fuzz
