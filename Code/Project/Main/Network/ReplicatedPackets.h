// The translation between the game's replicated work and its packets. Character actions (packet
// types 63 to 78) and configuration commands (79 to 105, 115 to 131) are plain data of the game
// rules; here a sending machine turns one into its packet, and a receiving machine's network
// controller, host or client, turns a received packet back into the action or command it
// describes and runs it.
//
// The encoders are installed into the game's action and command bases when the program starts,
// so a command submitted in a network game reaches the network shim as its packet without the
// rules ever naming a packet class. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

namespace GAME {

class ActorConfigCommand;
class CharacterAction;
class NetPacket;
class WorldVec3;

/// The action a received action packet describes, or null: for a type outside 63 to 78, a packet
/// whose read failed, a move or walk with a location outside every region, or a pick-up or use by
/// a character this machine does not have. `position` is set to the place the packet gives for its
/// character (null for a kind without one); it points into the packet. The caller owns the action.
[[nodiscard]] std::unique_ptr<CharacterAction> CreateActionFromPacket(NetPacket& packet, const WorldVec3*& position);

/// Runs a received action on the character it names, unless this machine drives that character
/// itself. A copy still on a move whose end the owner's idle names stands there at once. Without a
/// character controller to run it, the character is only put where the packet says.
void HandleCharacterActionPacket(NetPacket& packet);
/// The second half of HandleCharacterActionPacket, for a caller that looked at the action first:
/// a null action is logged as filtered.
void RunReceivedAction(std::unique_ptr<CharacterAction> action, const WorldVec3* position);

/// The command a received command packet describes, or null: for a type without a command (106 to
/// 114, anything outside 79 to 131), for a packet whose class does not match its type and for a
/// packet whose read failed, a failed spawn among them.
/// The caller owns the command and hands it to its actor or deletes it.
[[nodiscard]] std::unique_ptr<ActorConfigCommand> CreateConfigCmdFromPacket(NetPacket& packet);

/// The packet of a command, filled from its fields; null for a command of no known kind.
[[nodiscard]] std::unique_ptr<NetPacket> CreatePacketFromConfigCmd(const ActorConfigCommand& command);

/// The packet of an action, with its approach move; null for an action of no replicated kind.
[[nodiscard]] std::unique_ptr<NetPacket> CreatePacketFromAction(const CharacterAction& action);

} // namespace GAME
