/*
 * Lists the fields of the market packets in the order they are walked, which is their layout. The
 * sell-back and purchase request packets take their Walk from the shared base template in the
 * header, so only their instantiation appears here.
 */
#include "Engine/Network/MarketPackets.h"

#include "Engine/Network/PacketWalkers.h"

namespace GAME {

template <class Walker>
void MarketC2SUpdateRequestPacket::Walk(Walker& w) {
    w.UInt32("Market Id: ", MarketId);
}

template <class Walker>
void MarketS2CStatusUpdatePacket::Walk(Walker& w) {
    w.UInt32("Market Id: ", MarketId);
    w.UInt32("Item Index: ", ItemIndex);
    w.Int32("Status: ", Status);
}

template <class Walker>
void MarketS2CPurchaseDeniedPacket::Walk(Walker& w) {
    w.UInt32("Market Id: ", MarketId);
    w.UInt32("Item Index: ", ItemIndex);
    w.UInt32("Buyer Id: ", BuyerId);
    w.Int32("Status: ", Status);
}

template <class Walker>
void MarketS2CPurchaseConfirmationPacket::Walk(Walker& w) {
    w.UInt32("Market Id: ", MarketId);
    w.UInt32("Item Index: ", ItemIndex);
    w.UInt32("Buyer Id: ", BuyerId);
}

template <class Walker>
void MarketS2CUpdatePacket::Walk(Walker& w) {
    w.UInt32("Market Id: ", MarketId);
    w.RecordName("Market Name: ", MarketName);
    w.UInt32("Level: ", Level);
    w.UInt32("Seed: ", Seed);
    // The index is passed by reference, so that a walker which reads can store into the list's
    // elements as well as one which writes can take from them.
    WalkList(w, false, "Sold Item Index Size", 4, SoldItemIndices,
             [&w](uint32_t& index) { w.UInt32("  Item Index: ", index); });
}

// Instantiated after the Walk bodies above, which no other source file can see; a new market
// packet needs a line here too.
template class WalkedPacket<MarketC2SUpdateRequestPacket>;
template class WalkedPacket<MarketC2SSellBackPacket>;
template class WalkedPacket<MarketC2SPurchaseRequestPacket>;
template class WalkedPacket<MarketS2CStatusUpdatePacket>;
template class WalkedPacket<MarketS2CPurchaseDeniedPacket>;
template class WalkedPacket<MarketS2CPurchaseConfirmationPacket>;
template class WalkedPacket<MarketS2CUpdatePacket>;

} // namespace GAME
