// A packet's trip from one machine to another in a test: the sender writes it, and the receiver
// reads the bytes into a fresh packet that the creator makes from the header's type.
#pragma once

#include "Engine/Network/NetPacket.h"
#include "Engine/Network/NetworkPacketCreator.h"

#include <gtest/gtest.h>

#include <memory>

namespace GAME::Testing {

/// The received copy of `sent`, or null (with a test failure) when there is nothing to send or no
/// class for its type. The copy may have failed its read; the caller checks what it expects.
inline std::unique_ptr<NetPacket> TravelPacket(std::unique_ptr<NetPacket> sent) {
    EXPECT_NE(sent, nullptr);
    if (sent == nullptr) {
        return nullptr;
    }
    const uint32_t size = sent->Write();
    NetworkPacketCreator creator;
    std::unique_ptr<NetPacket> received = creator.CreatePacket(sent->GetHeader().packetType);
    EXPECT_NE(received, nullptr);
    if (received != nullptr) {
        received->Read(sent->GetBuffer(), static_cast<int32_t>(size));
    }
    return received;
}

} // namespace GAME::Testing
