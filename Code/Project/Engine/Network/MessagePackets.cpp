/*
 * Lists the fields of four player message packets in walking order for whatever walker is passed
 * in, so adding, dropping or moving a call changes the packet for every walker alike.
 */
#include "Engine/Network/MessagePackets.h"

#include "Engine/Network/PacketWalkers.h"

namespace GAME {

template <class Walker>
void QuestMessagePacket::Walk(Walker& w) {
    w.Heading("QuestMessage Data", 1);
    w.Indent(2);
    w.UInt32("Sender:   ", Sender);
    w.UInt32("Receiver: ", Receiver);
    // The lambda takes each word by reference, so a walker can fill it as well as read it.
    WalkList(w, false, nullptr, 4, Data, [&w](uint32_t& word) { w.UInt32("Data: ", word); });
    w.Bool("Is Condition Set:", IsConditionSet);
    w.Indent(0);
}

template <class Walker>
void RemoteMessagePacket::Walk(Walker& w) {
    w.UInt32("Receiver: ", Receiver);
    w.UInt32("optionalInsert: ", OptionalInsert);
    w.Bool("AsBubble: ", AsBubble);
    w.String("TextTag: ", TextTag);
}

template <class Walker>
void RemoteWMessagePacket::Walk(Walker& w) {
    w.UInt32("Receiver: ", Receiver);
    w.Bool("AsBubble: ", AsBubble);
    w.WString("text: ", Text);
}

template <class Walker>
void PartyRequestResponsePacket::Walk(Walker& w) {
    w.UInt32("Recipient: ", Recipient);
    w.Bool("Accepted:  ", Accepted);
    w.UInt32("Sender:    ", Sender);
}

// The Walk bodies are visible only here, so the base is instantiated here; another packet with its
// Walk here needs its own line.
template class WalkedPacket<QuestMessagePacket>;
template class WalkedPacket<RemoteMessagePacket>;
template class WalkedPacket<RemoteWMessagePacket>;
template class WalkedPacket<PartyRequestResponsePacket>;

} // namespace GAME
