/*
 * Checks how a client's connection manager behaves with no server on the other end: the message
 * tag a disconnect reason turns into, the sends it refuses, and a connect that asks for a resolver
 * kind it can't build. Each test sets up its engine scope before the manager.
 */
#include "ManagerFixture.h"

#include "Engine/Core/EventManager.h"
#include "Engine/Core/GameEvents.h"
#include "Engine/Network/NetworkAddressResolver.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

struct ExitListener {
    ExitListener() { handler.SetOwner(this); }
    void OnExitGame(const GameEvent_ExitGame& event) { tags.push_back(event.messageTag); }
    ExitGameHandler<ExitListener> handler;
    std::vector<std::string> tags;
};

TEST(ClientConnectionManager, OnlyTheWordBanIsABan) {
    test::EngineScope scope;
    ExitListener listener;
    ClientConnectionManager client;
    // The match is exact and case-sensitive, so "Ban" gets the same empty tag as "kicked". Each
    // packet still raises its own exit event: four reasons leave four tags.
    for (const char* reason : {"ban", "Ban", "kicked", ""}) {
        DisconnectClientPacket packet;
        packet.Reason = reason;
        client.HandleConnectionPacket(packet);
    }
    EXPECT_EQ(listener.tags, (std::vector<std::string>{"tagMenuError16", "", "", ""}));
}

TEST(ClientConnectionManager, NothingIsSentBeforeTheHandshakeGaveAnId) {
    test::EngineScope scope;
    ClientConnectionManager client;
    ChatPacket chat;
    EXPECT_FALSE(client.SendPacket(chat));
    client.Start();
    // Started is not yet connected, so the sends stay refused after Start.
    EXPECT_FALSE(client.SendPacket(chat));
    EXPECT_FALSE(client.SendToServer(chat));
    EXPECT_FALSE(client.SendToOwners(chat, {0x10000001}));
    // Leaving makes a fresh link: its first packet will be number 1 again.
    client.Disconnect();
    ASSERT_NE(client.GetConnection(), nullptr);
    EXPECT_EQ(client.GetConnection()->GetNextSequenceNumber(), 1u);
    EXPECT_TRUE(client.Stop());
    EXPECT_FALSE(client.IsStarted());
}

TEST(ClientConnectionManager, UnknownResolverKindsFailTheConnect) {
    test::EngineScope scope;
    test::TestClient client;
    client.Start();
    EXPECT_FALSE(client.ConnectToServer(test::Loopback(), 1, 7));
    EXPECT_EQ(client.GetCurrentResolver(), nullptr);
    // Kinds 0 and 2 build a resolver; 3 gives null, like the 7 above.
    EXPECT_NE(client.CreateAddressResolver(0), nullptr);
    EXPECT_NE(client.CreateAddressResolver(2), nullptr);
    EXPECT_EQ(client.CreateAddressResolver(3), nullptr);
}

} // namespace
} // namespace GAME
