// A merchant's stock kept by the host and shown on every machine: a client asks for the stock,
// buys and sells back; the host answers with item states, denials, confirmations and the whole
// stock. C2S packets go from a client's market client to the host's market server, S2C packets
// the other way and only from the host. Each class states its fields once in Walk; fields are
// public. Main thread only.
#pragma once

#include "Engine/Network/ConnectionPackets.h"
#include "Engine/Network/WalkedPacket.h"

#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

/// Type 49: a client asks the host for a merchant's stock.
class MarketC2SUpdateRequestPacket : public WalkedPacket<MarketC2SUpdateRequestPacket> {
public:
    MarketC2SUpdateRequestPacket() : WalkedPacket(ToId(PacketType::MarketC2SUpdateRequest)) {}
    template <class Walker>
    void Walk(Walker& w);

    uint32_t MarketId = 0;
};

/// The layout of types 50 and 51: an item of the stock the client's copy was made for.
template <class Derived>
class MarketC2SItemPacket : public WalkedPacket<Derived> {
public:
    using WalkedPacket<Derived>::WalkedPacket;
    template <class Walker>
    void Walk(Walker& w) {
        w.UInt32("Market Id: ", MarketId);
        w.UInt32("Level: ", Level);
        w.UInt32("Seed: ", Seed);
        w.UInt32("Item Index: ", ItemIndex);
        w.UInt32("Buyer Id: ", BuyerId);
    }

    uint32_t MarketId = 0;
    uint32_t Level = 0;
    uint32_t Seed = 0;
    uint32_t ItemIndex = 0;
    uint32_t BuyerId = 0;
};

/// Type 50: the buyer sells an item back to the merchant.
class MarketC2SSellBackPacket : public MarketC2SItemPacket<MarketC2SSellBackPacket> {
public:
    MarketC2SSellBackPacket() : MarketC2SItemPacket(ToId(PacketType::MarketC2SSellBack)) {}
};

/// Type 51: the buyer asks to buy an item of the stock.
class MarketC2SPurchaseRequestPacket : public MarketC2SItemPacket<MarketC2SPurchaseRequestPacket> {
public:
    MarketC2SPurchaseRequestPacket() : MarketC2SItemPacket(ToId(PacketType::MarketC2SPurchaseRequest)) {}
};

/// Type 52: an item's new stock status at the host.
class MarketS2CStatusUpdatePacket : public WalkedPacket<MarketS2CStatusUpdatePacket> {
public:
    MarketS2CStatusUpdatePacket() : WalkedPacket(ToId(PacketType::MarketS2CStatusUpdate)) {}
    template <class Walker>
    void Walk(Walker& w);

    uint32_t MarketId = 0;
    uint32_t ItemIndex = 0;
    int32_t Status = 0;
};

/// Type 53: a purchase refused. Status is 0 when the request did not fit the stock (its level,
/// seed or item index) or named another buyer than its sender; otherwise the item's own state.
class MarketS2CPurchaseDeniedPacket : public WalkedPacket<MarketS2CPurchaseDeniedPacket> {
public:
    MarketS2CPurchaseDeniedPacket() : WalkedPacket(ToId(PacketType::MarketS2CPurchaseDenied)) {}
    template <class Walker>
    void Walk(Walker& w);

    uint32_t MarketId = 0;
    uint32_t ItemIndex = 0;
    uint32_t BuyerId = 0;
    int32_t Status = 0;
};

/// Type 54: a purchase made.
class MarketS2CPurchaseConfirmationPacket : public WalkedPacket<MarketS2CPurchaseConfirmationPacket> {
public:
    MarketS2CPurchaseConfirmationPacket() : WalkedPacket(ToId(PacketType::MarketS2CPurchaseConfirmation)) {}
    template <class Walker>
    void Walk(Walker& w);

    uint32_t MarketId = 0;
    uint32_t ItemIndex = 0;
    uint32_t BuyerId = 0;
};

/// Type 55: the host's stock of a merchant: its record, level and seed, and the indices of the
/// items no longer on offer.
class MarketS2CUpdatePacket : public WalkedPacket<MarketS2CUpdatePacket> {
public:
    MarketS2CUpdatePacket() : WalkedPacket(ToId(PacketType::MarketS2CUpdate)) {}
    template <class Walker>
    void Walk(Walker& w);

    uint32_t MarketId = 0;
    std::string MarketName;
    uint32_t Level = 0;
    uint32_t Seed = 0;
    std::vector<uint32_t> SoldItemIndices;
};

} // namespace GAME
