// The names of the protocol's packet types, as log lines and packet dumps print them. Any thread.
#pragma once

#include <cstdint>
#include <string_view>

namespace GAME {

inline constexpr std::string_view kUnknownPacketTypeText = "Unknown Packet Type";
/// The highest type id the protocol uses; ids up to 255 fit the header but mean nothing.
inline constexpr uint32_t kLastPacketType = 131;

/// The type's name; "Unknown Packet Type" for an id the protocol does not use (109 among them).
std::string_view GetPacketTypeText(uint32_t typeId);

} // namespace GAME
