// Messages between players: quest network messages, text messages by tag or as finished text,
// and the answer to a party invitation. The host handles a message for its own player and
// forwards one for another player to that player's machine, the network slot of the receiver's
// id; a quest message for every player and a party answer for another player go to every client,
// and each machine takes only what is addressed to its player. Each class states its fields once
// in Walk; fields are public. Main thread only.
#pragma once

#include "Engine/Network/ConnectionPackets.h"
#include "Engine/Network/WalkedPacket.h"

#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

/// Type 17: a quest network message as 32-bit words, or condition states when IsConditionSet.
/// Receiver 0 means every player.
class QuestMessagePacket : public WalkedPacket<QuestMessagePacket> {
public:
    QuestMessagePacket() : WalkedPacket(ToId(PacketType::QuestMessage)) {}
    template <class Walker>
    void Walk(Walker& w);

    uint32_t Sender = 0;
    uint32_t Receiver = 0;
    std::vector<uint32_t> Data;
    bool IsConditionSet = false;
};

/// Type 26: a message by text tag; OptionalInsert names a player whose name goes into the text.
class RemoteMessagePacket : public WalkedPacket<RemoteMessagePacket> {
public:
    RemoteMessagePacket() : WalkedPacket(ToId(PacketType::RemoteMessage)) {}
    template <class Walker>
    void Walk(Walker& w);

    uint32_t Receiver = 0;
    uint32_t OptionalInsert = 0;
    bool AsBubble = false;
    std::string TextTag;
};

/// Type 27: a finished wide text.
class RemoteWMessagePacket : public WalkedPacket<RemoteWMessagePacket> {
public:
    RemoteWMessagePacket() : WalkedPacket(ToId(PacketType::RemoteWMessage)) {}
    template <class Walker>
    void Walk(Walker& w);

    uint32_t Receiver = 0;
    bool AsBubble = false;
    std::wstring Text;
};

/// Type 29: the invited player Sender answers the invitation of Recipient.
class PartyRequestResponsePacket : public WalkedPacket<PartyRequestResponsePacket> {
public:
    PartyRequestResponsePacket() : WalkedPacket(ToId(PacketType::PartyRequestResponse)) {}
    template <class Walker>
    void Walk(Walker& w);

    uint32_t Recipient = 0;
    bool Accepted = false;
    uint32_t Sender = 0;
};

} // namespace GAME
