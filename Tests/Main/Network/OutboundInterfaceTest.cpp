// The rules' outbound interface on a started host: every call leaves as its packet over the host's
// own link, is rebuilt from its bytes by the packet creator and reaches the network controller,
// where the test reads it back with the packet's own class.
#include "Engine/Core/Engine.h"
#include "Engine/Entities/ItemReplicaInfo.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Network/ConfigCommandPackets.h"
#include "Engine/Network/ConnectionPackets.h"
#include "Engine/Network/ItemPackets.h"
#include "Engine/Network/MarketPackets.h"
#include "Engine/Network/MessagePackets.h"
#include "Engine/Network/NetworkPacketCreator.h"
#include "Engine/Network/PlayerInfoPackets.h"
#include "Engine/Network/PlayerNetInfo.h"
#include "Engine/Network/QuestCommandPackets.h"
#include "Engine/Network/ServerConnectionManager.h"
#include "Engine/Network/TradePackets.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Game/Characters/Bonus.h"
#include "Main/Network/GameEngineOutboundInterface.h"
#include "Tests/Engine/Network/ManagerFixture.h"
#include "Tests/Support/ArzFixture.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

// Record names travel as indices into the database's strings, so the test's database holds them.
constexpr const char* kBlade = "records\\item\\blade.dbr";
constexpr const char* kSharp = "records\\item\\prefix\\sharp.dbr";
constexpr const char* kSmith = "records\\market\\smith.dbr";
constexpr const char* kChest = "records\\item\\chest.dbr";
constexpr const char* kCharge = "records\\skills\\charge.dbr";

/// Keeps the bytes of every packet the host's dispatch would see.
class PacketKeeper : public test::RecordingController {
public:
    // Copies the type and the raw bytes instead of keeping the pointer, so a test can decode them
    // later whatever becomes of the packet. A null packet leaves no entry, so in Arrived it shows
    // up as a missing arrival.
    void HandlePacket(NetPacket* packet) override {
        if (packet != nullptr) {
            const uint8_t* data = packet->GetReceivedData();
            // The inner braces build the vector from a pointer range, from the first received byte
            // to one past the last, so exactly the received size is copied.
            received.push_back({packet->GetHeader().packetType, {data, data + packet->GetReceivedSize()}});
        }
    }
    // The type stands beside the bytes because the test chooses the class that decodes them;
    // comparing the two types tells whether that choice matched what was sent.
    struct Received {
        uint32_t type;
        std::vector<uint8_t> bytes;
    };
    // Grows in order of arrival and is never emptied by the keeper itself. Whoever reads it clears
    // it: Arrived does so after its one packet, the market test by hand after its three.
    std::vector<Received> received;
};

class OutboundInterfaceTest : public ::testing::Test {
protected:
    // The order matters: the engine needs its files to initialize and its database before names
    // can travel, and the creator and controller are attached before the host starts, so no packet
    // is dispatched without them.
    void SetUp() override {
        files_.AddSource(0, dir_.path().string(), false, false);
        test::UseFreshControlPort();
        engine_ = std::make_unique<Engine>();
        // Set before Initialize, so code that reads the global during start-up already finds this
        // engine.
        gEngine = engine_.get();
        // A fatal failure here skips the test body, but GoogleTest still runs TearDown, which then
        // meets an engine whose host was never started.
        ASSERT_TRUE(engine_->Initialize(nullptr, RenderSettings{}, true, &files_));
        Testing::ArzBuilder arz;
        // A new test that sends another record name has to add it to this list too. Each record
        // holds a single entry, Class set to Object, because the tests need the names and not the
        // contents.
        for (const char* name : {kBlade, kSharp, kSmith, kChest, kCharge}) {
            arz.Add(name, Testing::RecordBytes().Entry(2, arz.Str("Class"), {arz.Str("Object")}));
        }
        ASSERT_TRUE(engine_->GetDatabaseArchive()->Load(arz.Build(), false));
        engine_->SetPacketCreator(&creator_);
        engine_->SetNetworkController(&keeper_);
        engine_->SetServerMode();
        engine_->GetConnectionManager()->Start();
    }
    // The network stops while the controller is still attached, and the global is cleared only
    // after the engine is gone, so the engine's destructor can still read it.
    void TearDown() override {
        engine_->StopNetwork();
        engine_->SetNetworkController(nullptr);
        // Destroyed by hand because members die in reverse order of declaration: creator_ and
        // keeper_ come after engine_ and would otherwise go first, while the engine had been given
        // the creator's address.
        engine_.reset();
        gEngine = nullptr;
        SetFileSystem(nullptr);
    }

    /// Runs the host's frame and reads the only packet that arrived as a Packet.
    template <class Packet>
    std::unique_ptr<Packet> Arrived() {
        // A single update has to bring the packet all the way round, since the count is checked
        // right after it.
        engine_->GetConnectionManager()->Update(0);
        EXPECT_EQ(keeper_.received.size(), 1u);
        // ASSERT macros return nothing and so can't be used in a function that returns a value.
        // The count is therefore expected, tested again and reported to the caller as null, which
        // is why each test asserts the pointer before it reads a field.
        if (keeper_.received.size() != 1) {
            return nullptr;
        }
        auto packet = std::make_unique<Packet>();
        // A copy, not a reference: the next line clears the vector and would leave a reference
        // dangling.
        const PacketKeeper::Received arrived = keeper_.received.front();
        // Without this the next call's packet would be the second entry, and the check for exactly
        // one would fail.
        keeper_.received.clear();
        // A mismatch doesn't stop the function, so the read check and the caller's field checks
        // still report their own results. This comparison is also what separates packets with like
        // fields, such as the join and the invitation to a party.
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
    // Built without arguments and never handed the engine, so the tests call it just as the
    // fixture holds it.
    GameEngineOutboundInterface outbound_;
};

TEST_F(OutboundInterfaceTest, GoldLeavesOncePerCallWithItsOwnValues) {
    // A negative amount has to survive the trip through the bytes with its sign. The second call
    // changes both values, so a packet repeated from the first call would be noticed.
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
    // The amounts all differ, so two swapped fields can't pass unnoticed. The fractions 0.5 and
    // 0.25 are exact in binary, which lets the checks below compare floats for plain equality.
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

    // The player is an argument of its own here and is read back as ActivePlayer, while the
    // originator still comes from the bonus's secondWord.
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
    // The outer parentheses keep the preprocessor from taking the comma inside the braces as the
    // start of another macro argument.
    EXPECT_EQ(chat->Recipients, (std::vector<uint32_t>{0x20000001, 0x30000001}));
    // An empty recipient list doesn't suppress the message: Arrived still demands one packet, and
    // its list must read back empty instead of failing.
    outbound_.SendChat(L"Ilsa", L"nobody hears", 0, {});
    auto lonely = Arrived<ChatPacket>();
    ASSERT_NE(lonely, nullptr);
    EXPECT_TRUE(lonely->Recipients.empty());
}

// Without a started host nothing leaves, and nothing fails either.
TEST_F(OutboundInterfaceTest, NothingLeavesInSinglePlay) {
    // The host started in SetUp is not stopped here, only the mode changes, so the mode at the
    // time of the call decides whether anything is sent.
    engine_->SetSinglePlayerMode();
    outbound_.GiveGold(0x10000004, 5);
    // Server mode returns before the update so that a packet wrongly queued by the call above
    // would still be delivered and counted.
    engine_->SetServerMode();
    engine_->GetConnectionManager()->Update(0);
    EXPECT_TRUE(keeper_.received.empty());
}

ItemReplicaInfo Blade() {
    ItemReplicaInfo item;
    // These values are what the item and trade tests expect to read back, so a change here has to
    // be made there as well. No postfix is set, which is why the creation check expects an empty
    // one.
    item.objectId = 0x20000031;
    item.baseName = kBlade;
    item.prefixName = kSharp;
    item.seed = 4242;
    item.var1 = 3;
    return item;
}

/// A place outside every region: the wire form then carries no position, which is not tested here.
WorldCoords Place() {
    return WorldCoords(nullptr, Coords::FromTranslation({3.0f, 1.0f, -2.0f}));
}

// The three item creations send one plain packet: the placement arguments stay on this machine.
TEST_F(OutboundInterfaceTest, EveryItemCreationIsOnePlainPacket) {
    const auto check = [](const CreateItemPacket& packet) {
        EXPECT_EQ(packet.CharacterId, 0x20000001u);
        EXPECT_EQ(packet.ItemId, 0x20000031u);
        EXPECT_EQ(packet.ItemName, kBlade);
        EXPECT_EQ(packet.Prefix, kSharp);
        EXPECT_TRUE(packet.Postfix.empty());
        EXPECT_EQ(packet.Seed, 4242u);
        EXPECT_EQ(packet.Var1, 3u);
    };
    // Filled beforehand so that an untouched string can be told from one that was emptied or
    // overwritten.
    std::wstring name = L"unchanged";
    outbound_.CreateItem(0x20000001, Place(), Blade(), &name);
    auto plain = Arrived<CreateItemPacket>();
    ASSERT_NE(plain, nullptr);
    check(*plain);
    EXPECT_EQ(name, L"unchanged") << "the name is the receiver's to find";
    outbound_.CreateItemInInventory(0x20000001, Place(), {2.0f, 3.0f}, {1.0f, 2.0f}, Blade());
    auto inventory = Arrived<CreateItemPacket>();
    ASSERT_NE(inventory, nullptr);
    check(*inventory);
    outbound_.CreateItemAtLocation(0x20000001, Place(), 4, Blade());
    auto located = Arrived<CreateItemPacket>();
    ASSERT_NE(located, nullptr);
    check(*located);
}

TEST_F(OutboundInterfaceTest, EntitiesPortalsAndTheBalanceLevel) {
    outbound_.CreateEntity(Place(), kChest, 0x10000077);
    auto entity = Arrived<CreateEntityPacket>();
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(entity->Name, kChest);
    EXPECT_EQ(entity->ObjectId, 0x10000077u);
    // PacketKeeper only stores bytes, so no portal is built when this packet arrives; the ids are
    // plain values that must come back unchanged.
    outbound_.CreateItemTeleport(Place(), 0x20000001, 0x20000050, "Valley");
    auto portal = Arrived<CreateItemTeleportPacket>();
    ASSERT_NE(portal, nullptr);
    EXPECT_EQ(portal->Owner, 0x20000001u);
    EXPECT_EQ(portal->ObjectId, 0x20000050u);
    EXPECT_EQ(portal->SectorTag, "Valley");
    outbound_.DestroyItemTeleport(0x20000050);
    auto closed = Arrived<DestroyItemTeleportPacket>();
    ASSERT_NE(closed, nullptr);
    EXPECT_EQ(closed->ObjectId, 0x20000050u);
    outbound_.UpdateGameBalance(3);
    auto balance = Arrived<GameBalanceUpdatePacket>();
    ASSERT_NE(balance, nullptr);
    EXPECT_EQ(balance->GameBalanceLevel, 3);
}

TEST_F(OutboundInterfaceTest, TradeCallsNameBothPlayers) {
    outbound_.TradeInitiate(0x10000001, 0x20000001);
    auto initiate = Arrived<TradeInitiatePacket>();
    ASSERT_NE(initiate, nullptr);
    EXPECT_EQ(initiate->Sender, 0x10000001u);
    EXPECT_EQ(initiate->Receiver, 0x20000001u);
    // The players change places compared with the call before, which shows that Sender follows the
    // first argument and is not tied to one player.
    outbound_.TradeCancel(0x20000001, 0x10000001);
    auto cancel = Arrived<TradeCancelPacket>();
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->Sender, 0x20000001u);
    // Two different counts, so that the sender's 4 and the receiver's 7 can't be exchanged without
    // a failure.
    outbound_.TradeFinalize(0x10000001, 0x20000001, 4, 7);
    auto finalize = Arrived<TradeFinalizePacket>();
    ASSERT_NE(finalize, nullptr);
    EXPECT_EQ(finalize->SenderChanges, 4u);
    EXPECT_EQ(finalize->ReceiverChanges, 7u);
    outbound_.TradeAddItem(0x10000001, 0x20000001, {2.0f, 1.0f}, Blade());
    auto add = Arrived<TradeAddItemPacket>();
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->GridPosition[0], 2.0f);
    EXPECT_EQ(add->GridPosition[1], 1.0f);
    // The base name is read from a field of the packet itself, while the prefix and the object id
    // are read from the item inside it.
    EXPECT_EQ(add->BaseName, kBlade);
    EXPECT_EQ(add->Item.prefixName, kSharp);
    EXPECT_EQ(add->Item.objectId, 0x20000031u);
    outbound_.TradeRemoveItem(0x10000001, 0x20000001, 0x20000031);
    auto remove = Arrived<TradeRemoveItemPacket>();
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(remove->ItemId, 0x20000031u);
    outbound_.TradeSetGold(0x10000001, 0x20000001, 250);
    auto gold = Arrived<TradeSetGoldPacket>();
    ASSERT_NE(gold, nullptr);
    EXPECT_EQ(gold->GoldAmount, 250u);
    EXPECT_EQ(gold->Receiver, 0x20000001u);
}

// The three purchase requests send the same five words, as do the three confirmations their three.
TEST_F(OutboundInterfaceTest, MarketCallsCarryTheirWords) {
    // The order is market, level, seed, item index and buyer: market 0x10000009, level 2, seed
    // 777, index 4, buyer 0x20000001. The comparison below rebuilds the array in this same order.
    const std::array<uint32_t, 5> request{0x10000009, 2, 777, 4, 0x20000001};
    outbound_.MarketPurchaseRequest(request);
    outbound_.MarketPurchaseRequestToInventory(request, 1, {2, 3});
    outbound_.MarketPurchaseRequestToLocation(request, 5);
    // Three calls share one update, so Arrived can't be used here, as it accepts exactly one
    // packet. The loop does the same decoding by hand.
    engine_->GetConnectionManager()->Update(0);
    ASSERT_EQ(keeper_.received.size(), 3u);
    for (const PacketKeeper::Received& arrived : keeper_.received) {
        MarketC2SPurchaseRequestPacket packet;
        packet.Read(arrived.bytes.data(), static_cast<int32_t>(arrived.bytes.size()));
        EXPECT_EQ(arrived.type, packet.GetHeader().packetType);
        EXPECT_EQ(
            (std::array<uint32_t, 5>{packet.MarketId, packet.Level, packet.Seed, packet.ItemIndex, packet.BuyerId}),
            request);
    }
    // The loop leaves the three packets in place; without this the sale below would make four and
    // Arrived would return null.
    keeper_.received.clear();
    outbound_.MarketSellBack(request);
    auto sell = Arrived<MarketC2SSellBackPacket>();
    ASSERT_NE(sell, nullptr);
    EXPECT_EQ(sell->BuyerId, 0x20000001u);
    EXPECT_EQ(sell->Seed, 777u);
    outbound_.MarketUpdateRequest(0x10000009);
    auto update = Arrived<MarketC2SUpdateRequestPacket>();
    ASSERT_NE(update, nullptr);
    EXPECT_EQ(update->MarketId, 0x10000009u);

    outbound_.MarketPurchaseConfirmedToInventory(0x10000009, 4, 0x20000001, 1, {2, 3});
    auto confirmed = Arrived<MarketS2CPurchaseConfirmationPacket>();
    ASSERT_NE(confirmed, nullptr);
    EXPECT_EQ(confirmed->MarketId, 0x10000009u);
    EXPECT_EQ(confirmed->ItemIndex, 4u);
    EXPECT_EQ(confirmed->BuyerId, 0x20000001u);
    outbound_.MarketPurchaseDenied(0x10000009, 4, 0x20000001, 3);
    auto denied = Arrived<MarketS2CPurchaseDeniedPacket>();
    ASSERT_NE(denied, nullptr);
    EXPECT_EQ(denied->Status, 3);
    outbound_.MarketStatusUpdate(0x10000009, 4, 1);
    auto status = Arrived<MarketS2CStatusUpdatePacket>();
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->Status, 1);
    // The market's name goes by its index in the database, which is why kSmith is among the
    // records. The sold indices must come back in the same order.
    outbound_.MarketStockUpdate(0x10000009, kSmith, 2, 777, {4, 6});
    auto stock = Arrived<MarketS2CUpdatePacket>();
    ASSERT_NE(stock, nullptr);
    EXPECT_EQ(stock->MarketName, kSmith);
    EXPECT_EQ(stock->Level, 2u);
    EXPECT_EQ(stock->Seed, 777u);
    EXPECT_EQ(stock->SoldItemIndices, (std::vector<uint32_t>{4, 6}));
}

TEST_F(OutboundInterfaceTest, MessagesAndPlayerSummaries) {
    outbound_.SendQuestMessage(0x20000001, true, {11, 12, 13}, 0);
    auto quest = Arrived<QuestMessagePacket>();
    ASSERT_NE(quest, nullptr);
    EXPECT_EQ(quest->Sender, 0x20000001u);
    EXPECT_TRUE(quest->IsConditionSet);
    EXPECT_EQ(quest->Data, (std::vector<uint32_t>{11, 12, 13}));
    EXPECT_EQ(quest->Receiver, 0u);
    // The first id is the receiver here, whereas in SendQuestMessage above it is the sender.
    outbound_.SendRemoteMessage(0x20000001, 0x30000001, true, "tagMessageJoin");
    auto message = Arrived<RemoteMessagePacket>();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->Receiver, 0x20000001u);
    EXPECT_EQ(message->OptionalInsert, 0x30000001u);
    EXPECT_TRUE(message->AsBubble);
    EXPECT_EQ(message->TextTag, "tagMessageJoin");
    outbound_.SendRemoteWMessage(0x20000001, false, L"The ford is held");
    auto wide = Arrived<RemoteWMessagePacket>();
    ASSERT_NE(wide, nullptr);
    EXPECT_FALSE(wide->AsBubble);
    EXPECT_EQ(wide->Text, L"The ford is held");

    PlayerNetHeartbeatInfo beat;
    beat.PlayerId = 0x20000001;
    outbound_.UpdateSinglePlayerHeartbeat(beat);
    auto single = Arrived<SinglePlayerHeartbeatPacket>();
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(single->Player.PlayerId, 0x20000001u);
    // Differs from the first heartbeat only in its player, so finding 0x30000001 at index 1 shows
    // that the second entry was read from its own place and that the order held.
    PlayerNetHeartbeatInfo other = beat;
    other.PlayerId = 0x30000001;
    outbound_.UpdateAllPlayersHeartbeat({beat, other});
    auto all = Arrived<AllPlayersHeartbeatPacket>();
    ASSERT_NE(all, nullptr);
    // Fatal, unlike the field checks, because the next line indexes the vector and must not run on
    // a shorter one.
    ASSERT_EQ(all->Players.size(), 2u);
    EXPECT_EQ(all->Players[1].PlayerId, 0x30000001u);
    PlayerNetBasicInfo basic;
    basic.PlayerId = 0x20000001;
    basic.PartyId = 0x10000001;
    outbound_.UpdateSinglePlayerBasicInfo(basic);
    auto info = Arrived<SinglePlayerBasicInfoPacket>();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->Player.PartyId, 0x10000001);
    outbound_.UpdateAllPlayersBasicInfo({basic});
    auto infos = Arrived<AllPlayersBasicInfoPacket>();
    ASSERT_NE(infos, nullptr);
    ASSERT_EQ(infos->Players.size(), 1u);
    EXPECT_EQ(infos->Players[0].PlayerId, 0x20000001u);
}

TEST_F(OutboundInterfaceTest, ScriptedQuestMovesCarryTheirCharacterAndFlags) {
    // The last argument is a number that arrives as a flag: 1 reads back as true here, and 0 as
    // false in the walk below.
    outbound_.QuestCommandMove(0x10000040, 0x10000041, WorldVec3(), 1);
    auto move = Arrived<QuestCommandMovePacket>();
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->CharacterId, 0x10000040u);
    EXPECT_EQ(move->TargetId, 0x10000041u);
    EXPECT_TRUE(move->AllowInterruptions);
    outbound_.QuestCommandWalk(0x10000040, 0, WorldVec3(), 0);
    auto walk = Arrived<QuestCommandWalkPacket>();
    ASSERT_NE(walk, nullptr);
    EXPECT_FALSE(walk->AllowInterruptions);
    // The two flags are given opposite values, so looping and allowing interruptions can't be
    // mixed up unnoticed.
    outbound_.QuestCommandPlayAnimation(0x10000040, 7, true, false);
    auto animation = Arrived<QuestCommandPlayAnimationPacket>();
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->Animation, 7u);
    EXPECT_TRUE(animation->Looping);
    EXPECT_FALSE(animation->AllowInterruptions);
    // The skill travels as a record name, so kCharge has to be in the test's database for it to
    // read back the same.
    outbound_.QuestCommandUseSkill(0x10000040, kCharge, 0x20000001, true);
    auto skill = Arrived<QuestCommandUseSkillPacket>();
    ASSERT_NE(skill, nullptr);
    EXPECT_EQ(skill->SkillName, kCharge);
    EXPECT_EQ(skill->TargetId, 0x20000001u);
    outbound_.QuestCommandLockFixedItem(0x10000050, true);
    auto lock = Arrived<QuestCommandLockFixedItemPacket>();
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(lock->ObjectId, 0x10000050u);
    EXPECT_TRUE(lock->Locked);
}

} // namespace
} // namespace GAME
