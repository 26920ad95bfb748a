/*
 * Checks the packet statistics kept by the client, server and stub shims, which are looked up by
 * object id and packet type number; ChatPacket is found under type 18 here. The first test writes
 * records straight into a shim, while the others pass actions and commands through one and look at
 * what was counted. Those others point gEngine at an engine on their own stack and set it back to
 * null as their last step.
 */
#include "Engine/Network/NetworkShim.h"
#include "Engine/Core/Engine.h"
#include "Engine/Entities/ActorConfigCommand.h"
#include "Engine/Network/ConnectionPackets.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

TEST(NetworkShim, FirstRecordHasNoObjectNameAndTheNextFillsIt) {
    ServerNetworkShim shim;
    shim.RecordPacket(0x10000042, 18, "ChatPacket");
    const ShimPacketStats* stats = shim.FindStats(0x10000042, 18);
    ASSERT_NE(stats, nullptr);
    EXPECT_EQ(stats->objectName, "");
    EXPECT_EQ(stats->count, 1);
    // The pointer from the first lookup is read again after this call, so a repeated record has to
    // update the existing entry in place.
    shim.RecordPacket(0x10000042, 18, "ChatPacket");
    EXPECT_EQ(stats->objectName, "Unable to get object name");
    EXPECT_EQ(stats->packetTypeName, "ChatPacket");
    EXPECT_EQ(stats->count, 2);
    EXPECT_EQ(stats->rates[0].GetWindowSize(), 5u);
    EXPECT_EQ(shim.FindStats(0x10000042, 19), nullptr);
}

TEST(NetworkShim, ActionsWithoutAPacketAreNeitherSentNorRecorded) {
    Engine engine;
    gEngine = &engine;
    ClientNetworkShim shim;
    shim.SetStatisticsEnabled(true);
    shim.ReplicateAction(nullptr, 7);
    EXPECT_EQ(shim.FindStats(7, 18), nullptr);
    // Without a current manager nothing is sent, but the send is still counted.
    shim.ReplicateAction(std::make_unique<ChatPacket>(), 7);
    ASSERT_NE(shim.FindStats(7, 18), nullptr);
    EXPECT_EQ(shim.FindStats(7, 18)->packetTypeName, "ChatPacket");

    // The stub leaves no record even with statistics enabled, although the same action was counted
    // by the client shim above.
    StubNetworkShim stub;
    stub.SetStatisticsEnabled(true);
    stub.ReplicateAction(std::make_unique<ChatPacket>(), 7);
    EXPECT_EQ(stub.FindStats(7, 18), nullptr);
    gEngine = nullptr;
}

/// A command that travels as a chat packet, or that has no packet.
class ChatCommand : public ActorConfigCommand {
public:
    ChatCommand(uint32_t actorId, bool hasPacket)
        : ActorConfigCommand(actorId, ConfigCommandType::SetInvincible), hasPacket_(hasPacket) {}
    std::unique_ptr<NetPacket> CreatePacket() const override {
        return hasPacket_ ? std::make_unique<ChatPacket>() : nullptr;
    }

private:
    bool hasPacket_;
};

TEST(NetworkShim, CommandsAreCountedUnderTheirActorWhenTheyHaveAPacket) {
    Engine engine;
    gEngine = &engine;
    ClientNetworkShim shim;
    shim.SetStatisticsEnabled(true);
    shim.SubmitConfigCommand(nullptr);
    // CreatePacket returns null for this command, so the count of 1 at the end comes from the
    // third command alone.
    shim.SubmitConfigCommand(std::make_unique<ChatCommand>(9, false));
    EXPECT_EQ(shim.FindStats(9, 18), nullptr);
    shim.SubmitConfigCommand(std::make_unique<ChatCommand>(9, true));
    ASSERT_NE(shim.FindStats(9, 18), nullptr);
    EXPECT_EQ(shim.FindStats(9, 18)->count, 1);

    StubNetworkShim stub;
    stub.SetStatisticsEnabled(true);
    stub.SubmitConfigCommand(std::make_unique<ChatCommand>(9, true));
    EXPECT_EQ(stub.FindStats(9, 18), nullptr);
    gEngine = nullptr;
}

} // namespace
} // namespace GAME
