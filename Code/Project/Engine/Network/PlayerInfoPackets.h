// The players' summaries as they travel: one player's heartbeat or basic record from a client to
// the host, and the lists of all players that the host hands round. The lists go to every client
// often, so their entries are compact: one flag byte lets the level and a class tag of the usual
// form travel as single bytes, and their counts are single bytes. Each class states its fields
// once in Walk; fields are public. Main thread only.
#pragma once

#include "Engine/Network/ConnectionPackets.h"
#include "Engine/Network/PlayerNetInfo.h"
#include "Engine/Network/WalkedPacket.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace GAME {

/// Flag bits of a compact player entry.
namespace PlayerEntryFlags {
inline constexpr uint8_t kIsMale = 1;
inline constexpr uint8_t kLevelByte = 2;
inline constexpr uint8_t kClassNumber = 4;
} // namespace PlayerEntryFlags

/// The number a class tag travels as in a compact entry: the tag is "tagCClass" followed by a
/// decimal number from 1 to 99, read as atoi reads it but in full, so that a larger number never
/// wraps into the range. None for any other tag.
std::optional<uint8_t> CompactClassNumber(const std::string& classTag);
/// The tag a class number arrives as: the prefix and the number in at least two digits.
std::string ClassTagFromNumber(uint8_t number);

/// Type 21: every player's heartbeat, from the host to the clients (a list of at most 255).
class AllPlayersHeartbeatPacket : public WalkedPacket<AllPlayersHeartbeatPacket> {
public:
    AllPlayersHeartbeatPacket() : WalkedPacket(ToId(PacketType::AllPlayersHeartbeat)) {}
    template <class Walker>
    void Walk(Walker& w);

    std::vector<PlayerNetHeartbeatInfo> Players;
};

/// Type 22: one player's heartbeat, from its machine to the host.
class SinglePlayerHeartbeatPacket : public WalkedPacket<SinglePlayerHeartbeatPacket> {
public:
    SinglePlayerHeartbeatPacket() : WalkedPacket(ToId(PacketType::SinglePlayerHeartbeat)) {}
    template <class Walker>
    void Walk(Walker& w);

    PlayerNetHeartbeatInfo Player;
};

/// Type 23: every player's basic record, from the host to the clients (a list of at most 255).
class AllPlayersBasicInfoPacket : public WalkedPacket<AllPlayersBasicInfoPacket> {
public:
    AllPlayersBasicInfoPacket() : WalkedPacket(ToId(PacketType::AllPlayersBasicInfo)) {}
    template <class Walker>
    void Walk(Walker& w);

    std::vector<PlayerNetBasicInfo> Players;
};

/// Type 24: one player's basic record, from its machine to the host.
class SinglePlayerBasicInfoPacket : public WalkedPacket<SinglePlayerBasicInfoPacket> {
public:
    SinglePlayerBasicInfoPacket() : WalkedPacket(ToId(PacketType::SinglePlayerBasicInfo)) {}
    template <class Walker>
    void Walk(Walker& w);

    PlayerNetBasicInfo Player;
};

} // namespace GAME
