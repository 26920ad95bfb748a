// The rules' outbound interface on a started host: every call leaves as its packet over the host's
// own link, is rebuilt from its bytes by the packet creator and reaches the network controller,
// where the test reads it back with the packet's own class.
#include "Engine/Core/Engine.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Network/ConfigCommandPackets.h"
#include "Engine/Network/ConnectionPackets.h"
#include "Engine/Network/NetworkPacketCreator.h"
#include "Engine/Network/ServerConnectionManager.h"
#include "Game/Characters/Bonus.h"
#include "Main/Network/GameEngineOutboundInterface.h"
#include "Tests/Engine/Network/ManagerFixture.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

/// Keeps the bytes of every packet the host's dispatch would see.
class PacketKeeper : public test::RecordingController {
public:
    void HandlePacket(NetPacket* packet) override {
        if (packet != nullptr) {
            const uint8_t* data = packet->GetReceivedData();
            received.push_back({packet->GetHeader().packetType, {data, data + packet->GetReceivedSize()}});
        }
    }
    struct Received {
        uint32_t type;
        std::vector<uint8_t> bytes;
    };
    std::vector<Received> received;
};

class OutboundInterfaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        files_.AddSource(0, dir_.path().string(), false, false);
        test::UseFreshControlPort();
        engine_ = std::make_unique<Engine>();
        gEngine = engine_.get();
        ASSERT_TRUE(engine_->Initialize(nullptr, RenderSettings{}, true, &files_));
        engine_->SetPacketCreator(&creator_);
        engine_->SetNetworkController(&keeper_);
        engine_->SetServerMode();
        engine_->GetConnectionManager()->Start();
    }
    void TearDown() override {
        engine_->StopNetwork();
        engine_->SetNetworkController(nullptr);
        engine_.reset();
        gEngine = nullptr;
        SetFileSystem(nullptr);
    }

    /// Runs the host's frame and reads the only packet that arrived as a Packet.
    template <class Packet>
    std::unique_ptr<Packet> Arrived() {
        engine_->GetConnectionManager()->Update(0);
        EXPECT_EQ(keeper_.received.size(), 1u);
        if (keeper_.received.size() != 1) {
            return nullptr;
        }
        auto packet = std::make_unique<Packet>();
        const PacketKeeper::Received arrived = keeper_.received.front();
        keeper_.received.clear();
        EXPECT_EQ(arrived.type, packet->GetHeader().packetType);
        packet->Read(arrived.bytes.data(), static_cast<int32_t>(arrived.bytes.size()));
        EXPECT_FALSE(packet->HasReadFailed());
        return packet;
    }

    Testing::TempDir dir_;
    FileSystem files_;
    std::unique_ptr<Engine> engine_;
    NetworkPacketCreator creator_;
    PacketKeeper keeper_;
    GameEngineOutboundInterface outbound_;
};

TEST_F(OutboundInterfaceTest, GoldLeavesOncePerCallWithItsOwnValues) {
    outbound_.GiveGold(0x10000004, -50);
    auto first = Arrived<GiveGoldPacket>();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->PlayerId, 0x10000004u);
    EXPECT_EQ(first->GoldAmount, -50);
    outbound_.GiveGold(0x20000001, 7);
    auto second = Arrived<GiveGoldPacket>();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->PlayerId, 0x20000001u);
    EXPECT_EQ(second->GoldAmount, 7);
}

TEST_F(OutboundInterfaceTest, PartyCallsCarryThePlayerAndTheParty) {
    outbound_.JoinParty(0x20000003, 0x10000001);
    auto join = Arrived<JoinPartyConfigCmdPacket>();
    ASSERT_NE(join, nullptr);
    EXPECT_EQ(join->PlayerId, 0x20000003u);
    EXPECT_EQ(join->PartyId, 0x10000001);
    outbound_.InviteParty(0x30000002, 0x10000001);
    auto invite = Arrived<InvitePartyConfigCmdPacket>();
    ASSERT_NE(invite, nullptr);
    EXPECT_EQ(invite->PlayerId, 0x30000002u);
    EXPECT_EQ(invite->PartyId, 0x10000001);
}

// The recipient and the originator are the record's first and last words; the effect stays home.
TEST_F(OutboundInterfaceTest, BonusesCarryTheirAmountsAndPlayers) {
    Bonus bonus;
    bonus.firstWord = 0x20000009;
    bonus.lifePoints = 25.0f;
    bonus.lifePercent = 0.5f;
    bonus.manaPoints = 12.0f;
    bonus.manaPercent = 0.25f;
    bonus.gold = 40;
    bonus.skillPoints = 1;
    bonus.attributePoints = 2;
    bonus.experience = 300;
    bonus.effectName = "Records\\Effects\\Glow.dbr";
    bonus.secondWord = 0x10000001;

    outbound_.SendBonusToClient(bonus);
    auto client = Arrived<BonusToClientPacket>();
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(client->RecipientId, 0x20000009u);
    EXPECT_EQ(client->OriginatorId, 0x10000001u);
    EXPECT_EQ(client->LifePoints, 25.0f);
    EXPECT_EQ(client->LifePercent, 0.5f);
    EXPECT_EQ(client->ManaPoints, 12.0f);
    EXPECT_EQ(client->ManaPercent, 0.25f);
    EXPECT_EQ(client->GoldPoints, 40u);
    EXPECT_EQ(client->SkillPoints, 1u);
    EXPECT_EQ(client->AttributePoints, 2u);
    EXPECT_EQ(client->ExperiencePoints, 300u);

    outbound_.SendBonusToServer(bonus, WorldVec3(), 0x20000009);
    auto server = Arrived<BonusToServerPacket>();
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(server->ActivePlayer, 0x20000009u);
    EXPECT_EQ(server->OriginatorId, 0x10000001u);
    EXPECT_EQ(server->ExperiencePoints, 300u);
}

TEST_F(OutboundInterfaceTest, ChatCarriesItsRecipientsEvenWhenThereAreNone) {
    outbound_.SendChat(L"Ilsa", L"to the ford", 2, {0x20000001, 0x30000001});
    auto chat = Arrived<ChatPacket>();
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->PlayerName, L"Ilsa");
    EXPECT_EQ(chat->Message, L"to the ford");
    EXPECT_EQ(chat->MessageType, 2);
    EXPECT_EQ(chat->Recipients, (std::vector<uint32_t>{0x20000001, 0x30000001}));
    outbound_.SendChat(L"Ilsa", L"nobody hears", 0, {});
    auto lonely = Arrived<ChatPacket>();
    ASSERT_NE(lonely, nullptr);
    EXPECT_TRUE(lonely->Recipients.empty());
}

// Without a started host nothing leaves, and nothing fails either.
TEST_F(OutboundInterfaceTest, NothingLeavesInSinglePlay) {
    engine_->SetSinglePlayerMode();
    outbound_.GiveGold(0x10000004, 5);
    engine_->SetServerMode();
    engine_->GetConnectionManager()->Update(0);
    EXPECT_TRUE(keeper_.received.empty());
}

} // namespace
} // namespace GAME
