// Player-to-player trade between machines: one player opens, cancels or closes a trade, sets the
// gold offered, and puts items into or takes them out of its side. Sender is the acting player,
// Receiver the partner; the machine whose player is the Receiver hands the packet to its trade
// manager. Each class states its fields once in Walk; fields are public. Main thread only.
#pragma once

#include "Engine/Entities/ItemReplicaInfo.h"
#include "Engine/Network/ConnectionPackets.h"
#include "Engine/Network/WalkedPacket.h"

#include <array>
#include <cstdint>
#include <string>

namespace GAME {

/// The layout of types 38 and 39: who acts and with whom.
template <class Derived>
class TradeNoticePacket : public WalkedPacket<Derived> {
public:
    using WalkedPacket<Derived>::WalkedPacket;
    template <class Walker>
    void Walk(Walker& w) {
        w.UInt32("Sender: ", Sender);
        w.UInt32("Receiver: ", Receiver);
    }

    uint32_t Sender = 0;
    uint32_t Receiver = 0;
};

/// Type 38: the sender asks the receiver to trade.
class TradeInitiatePacket : public TradeNoticePacket<TradeInitiatePacket> {
public:
    TradeInitiatePacket() : TradeNoticePacket(ToId(PacketType::TradeInitiate)) {}
};

/// Type 39: the sender ends the trade without an exchange.
class TradeCancelPacket : public TradeNoticePacket<TradeCancelPacket> {
public:
    TradeCancelPacket() : TradeNoticePacket(ToId(PacketType::TradeCancel)) {}
};

/// Type 43: the sender accepts the trade as it stands. The two counts name that offer: how many
/// changes the sender has made to his own side, and how many of the receiver's changes had reached
/// him. An acceptance sent while a change of the receiver was still on its way names an older offer,
/// and the receiver ignores it instead of taking it for an acceptance of his new one.
class TradeFinalizePacket : public WalkedPacket<TradeFinalizePacket> {
public:
    TradeFinalizePacket() : WalkedPacket(ToId(PacketType::TradeFinalize)) {}
    template <class Walker>
    void Walk(Walker& w);

    uint32_t Sender = 0;
    uint32_t Receiver = 0;
    uint32_t SenderChanges = 0;
    uint32_t ReceiverChanges = 0;
};

/// Type 40: the gold the sender now offers.
class TradeSetGoldPacket : public WalkedPacket<TradeSetGoldPacket> {
public:
    TradeSetGoldPacket() : WalkedPacket(ToId(PacketType::TradeSetGold)) {}
    template <class Walker>
    void Walk(Walker& w);

    uint32_t Sender = 0;
    uint32_t Receiver = 0;
    uint32_t GoldAmount = 0;
};

/// Type 41: the sender puts an item into its side of the trade. GridPosition is in grid cells
/// (x, y); the receiver multiplies by its own cell size. BaseName travels before the rest of the
/// replica, whose packet form leaves the base name out.
class TradeAddItemPacket : public WalkedPacket<TradeAddItemPacket> {
public:
    TradeAddItemPacket() : WalkedPacket(ToId(PacketType::TradeAddItem)) {}
    template <class Walker>
    void Walk(Walker& w);

    uint32_t Sender = 0;
    uint32_t Receiver = 0;
    std::array<float, 2> GridPosition{};
    std::string BaseName;
    ItemReplicaInfo Item;
};

/// Type 42: the sender takes an item back out of the trade.
class TradeRemoveItemPacket : public WalkedPacket<TradeRemoveItemPacket> {
public:
    TradeRemoveItemPacket() : WalkedPacket(ToId(PacketType::TradeRemoveItem)) {}
    template <class Walker>
    void Walk(Walker& w);

    uint32_t ItemId = 0;
    uint32_t Sender = 0;
    uint32_t Receiver = 0;
};

} // namespace GAME
