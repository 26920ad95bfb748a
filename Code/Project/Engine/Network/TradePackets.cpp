/*
 * States the wire order of the trade packets, with one Walk per layout serving writing, reading
 * and describing, so moving a line changes the format for both machines.
 */
#include "Engine/Network/TradePackets.h"

#include "Engine/Network/PacketWalkers.h"

namespace GAME {

template <class Walker>
void TradeSetGoldPacket::Walk(Walker& w) {
    w.UInt32("Sender: ", Sender);
    w.UInt32("Receiver: ", Receiver);
    w.UInt32("goldAmount: ", GoldAmount);
}

template <class Walker>
void TradeFinalizePacket::Walk(Walker& w) {
    w.UInt32("Sender: ", Sender);
    w.UInt32("Receiver: ", Receiver);
    w.UInt32("senderChanges: ", SenderChanges);
    w.UInt32("receiverChanges: ", ReceiverChanges);
}

template <class Walker>
void TradeAddItemPacket::Walk(Walker& w) {
    w.UInt32("Sender: ", Sender);
    w.UInt32("Receiver: ", Receiver);
    w.Float(nullptr, GridPosition[0]);
    w.Float(nullptr, GridPosition[1]);
    w.RecordName(nullptr, BaseName);
    w.ItemReplica(Item);
    // The replica's packet form omits the base name, so a read restores it from the field sent
    // ahead.
    if constexpr (Walker::kReading) {
        Item.baseName = BaseName;
    }
}

// ItemId travels last although it is declared first: the order here decides, not the class.
template <class Walker>
void TradeRemoveItemPacket::Walk(Walker& w) {
    w.UInt32("Sender: ", Sender);
    w.UInt32("Receiver: ", Receiver);
    w.UInt32("Item Id: ", ItemId);
}

// Without its line here a packet class would fail to link.
template class WalkedPacket<TradeInitiatePacket>;
template class WalkedPacket<TradeCancelPacket>;
template class WalkedPacket<TradeFinalizePacket>;
template class WalkedPacket<TradeSetGoldPacket>;
template class WalkedPacket<TradeAddItemPacket>;
template class WalkedPacket<TradeRemoveItemPacket>;

} // namespace GAME
