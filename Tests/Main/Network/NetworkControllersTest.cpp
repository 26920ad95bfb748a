// A host and a client, each a real engine with its own connection managers, joined over UDP on the
// loopback, with the host's and the client's network controllers current. One set of game rules
// and one object manager serve both, so a player made for the client is the object the host looks
// up. The pump makes each engine current in turn while its manager and controller run.
#include "Engine/Core/Engine.h"
#include "Engine/Environment/DayNightCycle.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Network/CharacterActionPackets.h"
#include "Engine/Network/ConfigCommandPackets.h"
#include "Engine/Network/ConnectionManager.h"
#include "Engine/Network/ConnectionPackets.h"
#include "Engine/Network/ItemPackets.h"
#include "Engine/Network/LoopbackQueue.h"
#include "Engine/Network/MarketPackets.h"
#include "Engine/Network/MessagePackets.h"
#include "Engine/Network/NetworkEntityList.h"
#include "Engine/Network/NetworkPacketCreator.h"
#include "Engine/Network/PacketTypes.h"
#include "Engine/Network/PlayerInfoPackets.h"
#include "Engine/Network/ServerConnectionManager.h"
#include "Engine/Network/SessionPackets.h"
#include "Engine/Network/TradePackets.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Records/TableDepot.h"
#include "Game/AI/ControllerCharacter.h"
#include "Game/Characters/PathFollower.h"
#include "Game/Characters/Player.h"
#include "Game/Combat/CombatManager.h"
#include "Game/Items/EquipManager.h"
#include "Game/Items/Inventory.h"
#include "Game/Items/Item.h"
#include "Game/Items/ItemEquipment.h"
#include "Game/Rules/Activities/GameActivity.h"
#include "Game/Rules/Activities/NetworkRegionLoader.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameEngineInboundInterface.h"
#include "Game/Rules/MessageQueue.h"
#include "Game/Rules/PartyManager.h"
#include "Game/Rules/PlayerManager.h"
#include "Game/Rules/ServicesModules.h"
#include "Game/Skills/SkillManager.h"
#include "Main/Network/ClientNetworkController.h"
#include "Main/Network/GameEngineOutboundInterface.h"
#include "Main/Network/ServerNetworkController.h"
#include "Tests/Engine/Network/ManagerFixture.h"
#include "Tests/Support/ArzFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TempDir.h"
#include "Utility/Format.h"
#include "Utility/Time/Clocks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace GAME {
namespace {

constexpr uint32_t IdOfSlot(uint32_t slot, uint32_t counter) {
    return (slot << 28) | counter;
}

class NetworkControllers : public ::testing::Test {
protected:
    void SetUp() override {
        InitializeClocks();
        ObjectManager::DeleteInstance();
        ObjectManager::Instance().GetTableDepot().SetReadsFromArchive(false);
        files_.AddSource(0, dir_.path().string(), false, false);
        Write("records/game/gameengine.dbr", "Class,GameEngine,\n");
        Write("records/creature/pc/hero.dbr", "Class,Player,\n");
        Write("records/controllers/player/charactercontrollerstub.dbr", "Class,ControllerCharacter,\n");
        Write("records/controllers/player/playercontroller.dbr", "Class,ControllerPlayer,\n");
        test::UseFreshControlPort();

        for (Side* side : {&host_, &client_}) {
            side->engine = std::make_unique<Engine>();
            gEngine = side->engine.get();
            ASSERT_TRUE(side->engine->Initialize(nullptr, RenderSettings{}, true, &files_));
            side->engine->SetPacketCreator(&creator_);
            // Record names travel as indices into the archive's strings: both machines know the hero.
            Testing::ArzBuilder arz;
            arz.Add("records\\creature\\pc\\hero.dbr",
                    Testing::RecordBytes().Entry(2, arz.Str("Class"), {arz.Str("Player")}));
            ASSERT_TRUE(side->engine->GetDatabaseArchive()->Load(arz.Build(), false));
        }
        host_.engine->SetNetworkController(&server_);
        host_.engine->SetServerMode();
        client_.engine->SetNetworkController(&clientController_);
        client_.engine->SetClientMode();

        gEngine = host_.engine.get();
        ASSERT_NE(CreateGameEngine(), nullptr);
        gGameEngine->SetServerMode();
        Host().Start();
        Host().SetHosting();
        gEngine = client_.engine.get();
        Client().Start();
        ASSERT_TRUE(Client().ConnectToServer(test::Loopback(), ConnectionSettings::Current().controlPort, 0));
        ASSERT_TRUE(PumpUntil([&] { return Client().IsConnected(); }, 8000)) << "the client joins";
        ASSERT_EQ(Client().GetHostId(), 1);
    }

    void TearDown() override {
        for (Side* side : {&client_, &host_}) {
            gEngine = side->engine.get();
            side->engine->StopNetwork();
        }
        gEngine = host_.engine.get();
        DestroyGameEngine();
        ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
        ObjectManager::DeleteInstance();
        for (Side* side : {&client_, &host_}) {
            gEngine = side->engine.get();
            side->engine.reset();
        }
        gEngine = nullptr;
        SetFileSystem(nullptr);
    }

    struct Side {
        std::unique_ptr<Engine> engine;
    };

    void Write(const std::string& path, const std::string& text) {
        std::filesystem::create_directories((dir_.path() / path).parent_path());
        std::ofstream(dir_.path() / path) << text;
    }
    ConnectionManager& Host() { return *host_.engine->GetConnectionManager(); }
    ConnectionManager& Client() { return *client_.engine->GetConnectionManager(); }

    /// Runs one frame of the host, then one of the client.
    void Frame() {
        UpdateClocks();
        gEngine = host_.engine.get();
        gGameEngine->SetServerMode();
        server_.Update();
        Host().Update(0);
        gEngine = client_.engine.get();
        gGameEngine->SetClientMode();
        clientController_.Update();
        Client().Update(0);
        gEngine = host_.engine.get();
        gGameEngine->SetServerMode();
    }
    bool PumpUntil(const std::function<bool()>& done, int timeoutMs) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < end) {
            Frame();
            if (done()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    /// Runs only the two links: packets arrive, no controller's frame runs.
    bool PumpLinksUntil(const std::function<bool()>& done, int timeoutMs) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < end) {
            UpdateClocks();
            gEngine = client_.engine.get();
            Client().Update(0);
            gEngine = host_.engine.get();
            Host().Update(0);
            if (done()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    void PumpFor(int ms) {
        PumpUntil([] { return false; }, ms);
    }
    /// Sends from the client over its link to the host.
    void SendFromClient(NetPacket& packet) {
        gEngine = client_.engine.get();
        Client().SendPacket(packet);
        gEngine = host_.engine.get();
    }
    /// A player made on the client's behalf, with an id of the client's slot.
    Player* ClientPlayer() {
        gEngine = client_.engine.get();
        auto* player = ObjectManager::Instance().CreateObjectFromFile<Player>("records/creature/pc/hero.dbr");
        gEngine = host_.engine.get();
        return player;
    }
    NetworkEntityList& HostList() { return *host_.engine->GetNetworkEntityList(); }

    Testing::TempDir dir_;
    FileSystem files_;
    NetworkPacketCreator creator_;
    ServerNetworkController server_;
    ClientNetworkController clientController_;
    Side host_;
    Side client_;
};

TEST_F(NetworkControllers, ALeavingClientTakesItsPendingJoinAlongEvenWithoutAnEntityListEntry) {
    Player* player = ClientPlayer();
    ASSERT_NE(player, nullptr);
    SpawnPlayerPacket spawn;
    spawn.PlayerObjectId.SetObjectId(player->GetObjectId());
    SendFromClient(spawn);
    // Only the links run, so the join waits with its loader unfinished and the client has no
    // entry in the host's entity list yet.
    ASSERT_TRUE(PumpLinksUntil([&] { return !server_.GetPendingJoins().empty(); }, 3000));
    ASSERT_EQ(server_.GetPendingJoins().size(), 1u);
    EXPECT_EQ(server_.GetPendingJoins()[0].hostId, 1u);
    ASSERT_EQ(HostList().FindHost(1), nullptr);

    server_.RemoveHost(1);
    EXPECT_TRUE(server_.GetPendingJoins().empty());
    // Had the join stayed, its loader would now record the departed client's view and mark it ready.
    server_.Update();
    server_.Update();
    EXPECT_FALSE(HostList().IsHostReady(1));
    EXPECT_EQ(HostList().FindHost(1), nullptr);
    // The hero stands in no world, so nothing else takes him, or the controller the host gave him, away.
    ObjectManager::Instance().DestroyObject(player);
}

// The host's controller serves every game the process hosts. A host that leaves while a client
// is joining and an invitation is out must start its next game with neither: the join's loader
// would otherwise make a host of the new game ready in a world that is gone, and the ids of the
// invitation come back in the new game.
TEST_F(NetworkControllers, AHostThatLeavesTakesEveryClientsJoinAndInvitationsAlong) {
    Player* player = ClientPlayer();
    ASSERT_NE(player, nullptr);
    const uint32_t guestPlayer = player->GetObjectId();
    const uint32_t hostPlayer = IdOfSlot(0, 4);
    PlayerManagerServer* players = gGameEngine->GetServerServicesModule()->GetPlayerManager();
    for (const uint32_t id : {hostPlayer, guestPlayer}) {
        PlayerNetBasicInfo info;
        info.PlayerId = id;
        players->AddPlayer(info);
    }
    InvitePartyConfigCmdPacket invite;
    invite.PlayerId = guestPlayer;
    invite.PartyId = static_cast<int32_t>(hostPlayer);
    Host().SendToServer(invite);
    ASSERT_TRUE(PumpUntil([&] { return server_.GetInvitations().size() == 1; }, 3000));
    SpawnPlayerPacket spawn;
    spawn.PlayerObjectId.SetObjectId(guestPlayer);
    SendFromClient(spawn);
    ASSERT_TRUE(PumpLinksUntil([&] { return !server_.GetPendingJoins().empty(); }, 3000));
    ASSERT_FALSE(HostList().IsHostReady(1));

    // The host leaves as its return to the menus does, and hosts again.
    host_.engine->StopNetwork();
    server_.RemoveAllClients();
    EXPECT_TRUE(server_.GetPendingJoins().empty());
    EXPECT_TRUE(server_.GetInvitations().empty());
    Host().Start();
    Host().SetHosting();
    server_.Update();
    server_.Update();
    EXPECT_TRUE(server_.GetPendingJoins().empty());
    EXPECT_TRUE(server_.GetInvitations().empty());
    EXPECT_EQ(HostList().FindHost(1), nullptr) << "no loader made the old client ready in the new game";
    ObjectManager::Instance().DestroyObject(player);
}

// What a client confirms the host stops waiting for, and what it refuses the host no longer
// replicates to it; had the host let its wait run out, it would send the client a second copy.
TEST_F(NetworkControllers, TheHostTakesAClientsConfirmationsAndRefusals) {
    auto* confirmed =
        ObjectManager::Instance().CreateObjectFromFile<Player>("records/creature/pc/hero.dbr", IdOfSlot(0, 0x41));
    auto* refused =
        ObjectManager::Instance().CreateObjectFromFile<Player>("records/creature/pc/hero.dbr", IdOfSlot(0, 0x42));
    ASSERT_NE(confirmed, nullptr);
    ASSERT_NE(refused, nullptr);
    HostList().EnsureHost(1);
    HostList().AddEntity(1, confirmed, 60000);
    HostList().AddEntity(1, refused, 60000);
    // What the host records of the entity for the client: its wait, -1 once confirmed, or nothing.
    const auto state = [&](Entity* entity) -> std::optional<int32_t> {
        const NetworkHostEntry* entry = HostList().FindHost(1);
        if (entry == nullptr || entry->entities.count(entity) == 0) {
            return std::nullopt;
        }
        return entry->entities.at(entity);
    };
    ASSERT_NE(state(confirmed), -1);

    Testing::LogCapture log;
    AckEntityPacket ack;
    ack.EntityIds = {confirmed->GetObjectId()};
    SendFromClient(ack);
    NackEntityPacket nack;
    nack.EntityIds = {refused->GetObjectId()};
    SendFromClient(nack);
    EXPECT_TRUE(PumpUntil([&] { return state(confirmed) == -1 && !state(refused).has_value(); }, 3000))
        << "the host took the confirmation and the refusal";
    EXPECT_TRUE(log.Contains("Client 1 acked entity"));
    ObjectManager::Instance().DestroyObject(confirmed);
    ObjectManager::Instance().DestroyObject(refused);
}

// Another client's leaving reaches every client still in the game, whose list then forgets what
// that machine made, as the host's does.
TEST_F(NetworkControllers, TheClientsAreToldWhichMachineLeft) {
    client_.engine->GetNetworkEntityList()->EnsureHost(2);
    ASSERT_NE(client_.engine->GetNetworkEntityList()->FindHost(2), nullptr);
    server_.RemoveHost(2);
    EXPECT_TRUE(PumpUntil([&] { return client_.engine->GetNetworkEntityList()->FindHost(2) == nullptr; }, 3000))
        << "the client heard that host 2 left";
}

/// A packet that names the given player as the one it concerns.
template <class Packet>
std::unique_ptr<NetPacket> ForPlayer(uint32_t playerId) {
    auto packet = std::make_unique<Packet>();
    packet->PlayerId = playerId;
    return packet;
}

/// A trade packet from player 2 to the host's player.
template <class Packet>
std::unique_ptr<NetPacket> TradeAsPlayer2() {
    auto packet = std::make_unique<Packet>();
    packet->Sender = IdOfSlot(2, 9);
    packet->Receiver = IdOfSlot(0, 4);
    return packet;
}

TEST_F(NetworkControllers, TheHostRefusesWhatAClientSendsForAnotherMachine) {
    struct Case {
        const char* what;
        std::function<std::unique_ptr<NetPacket>()> make;
        const char* logged;
    };
    const std::vector<Case> cases = {
        {"a summary of every player, which only the host sends",
         [] {
             auto packet = std::make_unique<AllPlayersBasicInfoPacket>();
             packet->Players.resize(1);
             packet->Players[0].PlayerId = IdOfSlot(2, 9);
             return packet;
         },
         "only the host sends it"},
        {"a heartbeat of every player, which only the host sends",
         [] {
             auto packet = std::make_unique<AllPlayersHeartbeatPacket>();
             packet->Players.resize(1);
             packet->Players[0].PlayerId = IdOfSlot(2, 9);
             return packet;
         },
         "only the host sends it"},
        {"a market's confirmation of a purchase, which only the host sends",
         [] {
             auto packet = std::make_unique<MarketS2CPurchaseConfirmationPacket>();
             packet->BuyerId = IdOfSlot(1, 4);
             return packet;
         },
         "only the host sends it"},
        {"a view report in the name of host 2",
         [] {
             auto packet = std::make_unique<FrustumUpdatePacket>();
             packet->OriginatorHostId = 2;
             return packet;
         },
         "acts for another machine"},
        {"a summary of the host's player",
         [] {
             auto packet = std::make_unique<SinglePlayerBasicInfoPacket>();
             packet->Player.PlayerId = IdOfSlot(0, 4);
             packet->Player.Name = L"Impostor";
             return packet;
         },
         "acts for another machine"},
        {"a trade offered as player 2's",
         [] {
             auto packet = std::make_unique<TradeInitiatePacket>();
             packet->Sender = IdOfSlot(2, 3);
             packet->Receiver = IdOfSlot(0, 4);
             return packet;
         },
         "acts for another machine"},
        {"a quest message as the host's player, whom the clients believe about kills",
         [] {
             auto packet = std::make_unique<QuestMessagePacket>();
             packet->Sender = IdOfSlot(0, 4);
             packet->Data = {1, 0x01000000, IdOfSlot(0, 4), IdOfSlot(0, 4), 77, 1};
             return packet;
         },
         "acts for another machine"},
        {"a teleport of the host's player", [] { return ForPlayer<StartTeleportPacket>(IdOfSlot(0, 4)); },
         "acts for another machine"},
        {"a heartbeat of player 2",
         [] {
             auto packet = std::make_unique<SinglePlayerHeartbeatPacket>();
             packet->Player.PlayerId = IdOfSlot(2, 9);
             return packet;
         },
         "acts for another machine"},
        {"a spawn of the host's player",
         [] {
             auto packet = std::make_unique<SpawnPlayerPacket>();
             packet->PlayerObjectId.SetObjectId(IdOfSlot(0, 4));
             return packet;
         },
         "acts for another machine"},
        {"a respawn of the host's player", [] { return ForPlayer<StartServerRespawnPacket>(IdOfSlot(0, 4)); },
         "acts for another machine"},
        {"a region loader's state for player 2's journey",
         [] { return ForPlayer<NRLoaderStatePacket>(IdOfSlot(2, 9)); }, "acts for another machine"},
        {"an answer to the host's player's invitation in player 2's name",
         [] {
             auto packet = std::make_unique<PartyRequestResponsePacket>();
             packet->Sender = IdOfSlot(2, 9);
             packet->Recipient = IdOfSlot(0, 4);
             packet->Accepted = true;
             return packet;
         },
         "acts for another machine"},
        {"a trade cancelled as player 2's", [] { return TradeAsPlayer2<TradeCancelPacket>(); },
         "acts for another machine"},
        {"an item put into a trade as player 2's", [] { return TradeAsPlayer2<TradeAddItemPacket>(); },
         "acts for another machine"},
        {"an item taken out of a trade as player 2's", [] { return TradeAsPlayer2<TradeRemoveItemPacket>(); },
         "acts for another machine"},
        {"a trade accepted as player 2's", [] { return TradeAsPlayer2<TradeFinalizePacket>(); },
         "acts for another machine"},
        {"gold shared as picked up by the host's player",
         [] {
             auto packet = std::make_unique<BonusToServerPacket>();
             packet->ActivePlayer = IdOfSlot(0, 4);
             packet->GoldPoints = 500;
             return packet;
         },
         "acts for another machine"},
    };
    PlayerManagerServer* players = gGameEngine->GetServerServicesModule()->GetPlayerManager();
    ASSERT_NE(players, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Testing::LogCapture log;
        std::unique_ptr<NetPacket> packet = c.make();
        SendFromClient(*packet);
        EXPECT_TRUE(PumpUntil([&] { return log.Contains(c.logged); }, 3000));
        EXPECT_FALSE(players->IsPlayer(IdOfSlot(0, 4)));
        EXPECT_FALSE(players->IsPlayer(IdOfSlot(2, 9)));
    }
    // Gold its own player picked up is shared.
    BonusToServerPacket ownGold;
    ownGold.ActivePlayer = IdOfSlot(1, 4);
    EXPECT_FALSE(ServerNetworkController::NamesAnotherSender(ownGold, 1));
    // The same summary for the client's own player is taken.
    SinglePlayerBasicInfoPacket own;
    own.Player.PlayerId = IdOfSlot(1, 4);
    own.Player.Name = L"Guest";
    SendFromClient(own);
    EXPECT_TRUE(PumpUntil([&] { return players->IsPlayer(IdOfSlot(1, 4)); }, 3000));
}

// Every machine brings one player into the game, and he comes in no party. A client that names a
// second player of its slot, in a spawn or a summary, is refused: each player listed would cost a
// full list to every machine and a message to every player, so that one client could make the
// host's list and its work grow without end; and its spawn sent again makes no second join.
TEST_F(NetworkControllers, AClientBringsOnePlayerIntoTheGameInNoParty) {
    PlayerManagerServer* players = gGameEngine->GetServerServicesModule()->GetPlayerManager();
    Player* guest = ClientPlayer();
    Player* second = ClientPlayer();
    ASSERT_NE(guest, nullptr);
    ASSERT_NE(second, nullptr);
    const uint32_t guestId = guest->GetObjectId();
    ASSERT_EQ(guestId >> 28, 1u);
    SinglePlayerBasicInfoPacket summary;
    summary.Player.PlayerId = guestId;
    summary.Player.Name = L"Guest";
    summary.Player.PartyId = static_cast<int32_t>(IdOfSlot(0, 4));
    SendFromClient(summary);
    ASSERT_TRUE(PumpLinksUntil([&] { return players->IsPlayer(guestId); }, 3000));
    EXPECT_EQ(players->GetPlayers().front().PartyId, 0) << "a party he was never invited to";
    // His own spawn comes through after his summary, as it would again after a lost answer.
    SpawnPlayerPacket spawn;
    spawn.PlayerObjectId.SetObjectId(guestId);
    SendFromClient(spawn);
    ASSERT_TRUE(PumpLinksUntil([&] { return server_.GetPendingJoins().size() == 1; }, 3000));

    Testing::LogCapture log;
    SendFromClient(spawn);
    EXPECT_TRUE(PumpLinksUntil([&] { return log.Contains("its join is under way"); }, 3000));
    EXPECT_EQ(server_.GetPendingJoins().size(), 1u) << "a join made twice loads its regions twice";
    SpawnPlayerPacket secondSpawn;
    secondSpawn.PlayerObjectId.SetObjectId(second->GetObjectId());
    SinglePlayerBasicInfoPacket secondSummary;
    secondSummary.Player.PlayerId = IdOfSlot(1, 0x77);
    secondSummary.Player.Name = L"Twin";
    SendFromClient(secondSpawn);
    SendFromClient(secondSummary);
    const std::string already = Format("its machine has player 0x%x in the game already", guestId);
    const auto refusals = [&] {
        const auto lines = log.Lines();
        return std::count_if(lines.begin(), lines.end(), [&](const Testing::LogCapture::Line& line) {
            return line.text.find(already) != std::string::npos;
        });
    };
    EXPECT_TRUE(PumpLinksUntil([&] { return refusals() == 2; }, 3000));
    EXPECT_EQ(players->GetPlayerIds(), std::vector<uint32_t>{guestId});
    EXPECT_EQ(server_.GetPendingJoins().size(), 1u) << "the second spawn made no join";
    server_.RemoveHost(1);
    ObjectManager::Instance().DestroyObject(guest);
    ObjectManager::Instance().DestroyObject(second);
}

TEST_F(NetworkControllers, AClientCommandsOnlyTheObjectsItMade) {
    Player* guest = ClientPlayer();
    // Both engines share one object manager, so the host's hero is given an id of the host's slot.
    auto* owner =
        ObjectManager::Instance().CreateObjectFromFile<Player>("records/creature/pc/hero.dbr", IdOfSlot(0, 0x40));
    ASSERT_NE(guest, nullptr);
    ASSERT_NE(owner, nullptr);
    ASSERT_EQ(guest->GetObjectId() >> 28, 1u);
    ASSERT_EQ(owner->GetObjectId() >> 28, 0u);
    ASSERT_FALSE(guest->IsInvincible());
    ASSERT_FALSE(owner->IsInvincible());
    {
        Testing::LogCapture log;
        SetInvincibleConfigCmdPacket command;
        command.ParentId.SetObjectId(owner->GetObjectId());
        command.Invincible = true;
        SendFromClient(command);
        EXPECT_TRUE(PumpUntil([&] { return log.Contains("belongs to machine 0"); }, 3000));
        EXPECT_FALSE(owner->IsInvincible());
    }
    // The same command for the client's own hero runs.
    SetInvincibleConfigCmdPacket own;
    own.ParentId.SetObjectId(guest->GetObjectId());
    own.Invincible = true;
    SendFromClient(own);
    EXPECT_TRUE(PumpUntil([&] { return guest->IsInvincible(); }, 3000));
    EXPECT_FALSE(owner->IsInvincible());
    ObjectManager::Instance().DestroyObject(guest);
    ObjectManager::Instance().DestroyObject(owner);
}

// A client's wear, take-off, drop, remove, use and relic commands name the items by their bare ids:
// the host carries them out only for items that the client's hero holds, and never hands another
// player's item over, changes it nor destroys it.
TEST_F(NetworkControllers, AClientWearsDropsRemovesAndUsesOnlyWhatItsHeroHolds) {
    Write("records/items/cap.dbr", "Class,ArmorProtective_Head,\nitemLevel,1,\n");
    Write("records/items/draught.dbr", "Class,OneShot_PotionHealth,\nbonusLifePoints,30.0,\n");
    Write("records/items/eye.dbr", "Class,ItemRelic,\ncompletedRelicLevel,3,\nhelmet,1,\n");
    constexpr int32_t kHead = 5;
    ObjectManager& objects = ObjectManager::Instance();
    Player* guest = ClientPlayer();
    auto* owner = objects.CreateObjectFromFile<Player>("records/creature/pc/hero.dbr", IdOfSlot(0, 0x40));
    ASSERT_NE(guest, nullptr);
    ASSERT_NE(owner, nullptr);
    // Each hero's cap, draught and relic, all made by the host.
    uint32_t nextId = 0x50;
    const auto give = [&](Player* hero, const char* record) {
        auto* item = objects.CreateObjectFromFile<Item>(record, IdOfSlot(0, nextId++));
        EXPECT_NE(item, nullptr) << record;
        hero->GetInventory().AddItem(item != nullptr ? item->GetObjectId() : 0, 0);
        return item != nullptr ? item->GetObjectId() : 0;
    };
    const uint32_t ownersCap = give(owner, "records/items/cap.dbr");
    const uint32_t ownersDraught = give(owner, "records/items/draught.dbr");
    const uint32_t ownersRelic = give(owner, "records/items/eye.dbr");
    const uint32_t guestsCap = give(guest, "records/items/cap.dbr");
    const uint32_t guestsDraught = give(guest, "records/items/draught.dbr");
    const uint32_t guestsRelic = give(guest, "records/items/eye.dbr");
    ASSERT_FALSE(HasFailure());
    const std::vector<uint32_t> ownersThings{ownersCap, ownersDraught, ownersRelic};
    const auto relicIn = [&](uint32_t id) {
        const auto* cap = objects.GetObject<ItemEquipment>(id);
        return cap != nullptr ? cap->GetRelic() : nullptr;
    };

    // Each command orders the guest's hero and names the item by its bare id.
    const auto ordered = [&]<class Packet>(Packet& packet, uint32_t itemId) -> Packet& {
        packet.ParentId.SetObjectId(guest->GetObjectId());
        packet.ItemId = itemId;
        return packet;
    };
    AttachItemConfigCmdPacket wear;
    ordered(wear, ownersCap).EquipLocation = kHead;
    DetachItemConfigCmdPacket takeOff;
    ordered(takeOff, ownersCap);
    DropItemConfigCmdPacket drop;
    ordered(drop, ownersCap).OffsetX = 1.25f;
    DropItemFromEquipLocConfigCmdPacket dropFromHead;
    ordered(dropFromHead, ownersCap).EquipLocation = kHead;
    RemoveInventoryItemConfigCmdPacket remove;
    ordered(remove, ownersCap);
    UseItemConfigCmdPacket drink;
    ordered(drink, ownersDraught).Destroy = true;
    // The owner's relic set into the guest's cap, and the guest's relic into the owner's cap.
    UseRelicConfigCmdPacket takeRelic;
    ordered(takeRelic, guestsCap).RelicId = ownersRelic;
    UseRelicConfigCmdPacket giveRelic;
    ordered(giveRelic, ownersCap).RelicId = guestsRelic;
    const std::vector<std::pair<NetPacket*, uint32_t>> refused{
        {&wear, ownersCap},   {&takeOff, ownersCap},   {&drop, ownersCap},        {&dropFromHead, ownersCap},
        {&remove, ownersCap}, {&drink, ownersDraught}, {&takeRelic, ownersRelic}, {&giveRelic, ownersCap}};
    for (const auto& [packet, notHeld] : refused) {
        SCOPED_TRACE(std::string(GetPacketTypeText(packet->GetHeader().packetType)));
        Testing::LogCapture log;
        SendFromClient(*packet);
        EXPECT_TRUE(PumpUntil([&] { return log.Contains("does not hold item"); }, 3000)) << "refused and logged";
        EXPECT_TRUE(log.Contains(Format("character 0x%x does not hold item 0x%x", guest->GetObjectId(), notHeld)));
        for (uint32_t id : ownersThings) {
            EXPECT_NE(objects.GetObject<Item>(id), nullptr) << "the owner's things still exist";
            EXPECT_TRUE(owner->HoldsItem(id)) << "the owner keeps his things";
            EXPECT_FALSE(guest->HoldsItem(id));
        }
        EXPECT_NE(objects.GetObject<Item>(guestsRelic), nullptr) << "the guest's relic is not used up";
        EXPECT_EQ(relicIn(ownersCap), nullptr) << "the owner's cap is as it was";
        EXPECT_EQ(relicIn(guestsCap), nullptr) << "the guest's cap took no relic of another's";
    }

    // A removal naming another object than an item, the other player's hero, is refused as an
    // error: carried out, it would destroy him.
    {
        Testing::LogCapture log;
        remove.ItemId = owner->GetObjectId();
        SendFromClient(remove);
        EXPECT_TRUE(PumpUntil([&] { return log.Contains("does not hold item"); }, 3000));
        EXPECT_NE(log.ErrorLines().find(Format("does not hold item 0x%x", owner->GetObjectId())), std::string::npos)
            << log.ErrorLines();
        EXPECT_EQ(objects.GetObject<Player>(owner->GetObjectId()), owner) << "the other hero still exists";
    }

    // An item the host does not know of is refused as well, noted without an error.
    {
        Testing::LogCapture log;
        wear.ItemId = IdOfSlot(1, 0x7777);
        SendFromClient(wear);
        EXPECT_TRUE(PumpUntil([&] { return log.Contains("does not hold item 0x10007777"); }, 3000));
        EXPECT_EQ(log.ErrorLines(), "");
    }

    // The guest's own relic goes into his own cap, his own draught is drunk, and the cap goes on
    // his head.
    giveRelic.ItemId = guestsCap;
    SendFromClient(giveRelic);
    EXPECT_TRUE(PumpUntil([&] { return relicIn(guestsCap) != nullptr; }, 3000)) << "the guest sets his own relic";
    drink.ItemId = guestsDraught;
    SendFromClient(drink);
    EXPECT_TRUE(PumpUntil([&] { return objects.GetObject<Item>(guestsDraught) == nullptr; }, 3000))
        << "the guest drinks his own draught";
    wear.ItemId = guestsCap;
    SendFromClient(wear);
    EXPECT_TRUE(PumpUntil([&] { return guest->GetCombatManager().GetEquipManager().HasItem(guestsCap); }, 3000))
        << "the guest wears his own cap";
    EXPECT_FALSE(guest->GetInventory().HasItem(guestsCap));
    for (uint32_t id : ownersThings) {
        EXPECT_TRUE(owner->GetInventory().HasItem(id));
    }
    guest->GetCombatManager().GetEquipManager().DetachItem(guestsCap);
    for (uint32_t id :
         {guestsCap, ownersCap, ownersDraught, ownersRelic, guestsRelic, guest->GetObjectId(), owner->GetObjectId()}) {
        if (Object* object = objects.GetObject(id)) {
            objects.DestroyObject(object);
        }
    }
}

// Ids that every machine gives to new objects come from the sender's own slot, a projectile's
// weapon is one its character holds, and a party changes only as the party code changes it: what
// a client sends otherwise is dropped and logged by the host, and changes nothing there.
TEST_F(NetworkControllers, AClientNamesOnlyItsOwnNewIdsWeaponsAndPartyMoves) {
    Write("records/items/sword.dbr", "Class,WeaponMelee_Sword,\nitemLevel,1,\n");
    ObjectManager& objects = ObjectManager::Instance();
    Player* guest = ClientPlayer();
    auto* owner = objects.CreateObjectFromFile<Player>("records/creature/pc/hero.dbr", IdOfSlot(0, 0x40));
    ASSERT_NE(guest, nullptr);
    ASSERT_NE(owner, nullptr);
    // The other player's sword has the id that also marks a volley's first projectile.
    auto* ownersSword = objects.CreateObjectFromFile<Item>("records/items/sword.dbr", IdOfSlot(0, 1));
    auto* guestsSword = objects.CreateObjectFromFile<Item>("records/items/sword.dbr", IdOfSlot(0, 0x51));
    ASSERT_NE(ownersSword, nullptr);
    ASSERT_NE(guestsSword, nullptr);
    owner->GetInventory().AddItem(ownersSword->GetObjectId(), 0);
    guest->GetInventory().AddItem(guestsSword->GetObjectId(), 0);
    ASSERT_EQ(ownersSword->GetObjectId(), 1u);
    Write("records/skills/rain.dbr", "Class,Skill_AttackProjectileAreaEffect,\n");
    Write("records/skills/bolt.dbr", "Class,Skill_AttackProjectile,\n");
    uint32_t mastery = 0;
    uint32_t parent = 0;
    SkillManager& guestsSkills = guest->GetSkillManager();
    guestsSkills.CreateSkill("records/skills/rain.dbr", 1, mastery, parent);
    guestsSkills.CreateSkill("records/skills/bolt.dbr", 1, mastery, parent);
    const int32_t rain = guestsSkills.GetSkillIndex(guestsSkills.GetSkillIdByName("records/skills/rain.dbr"));
    const int32_t bolt = guestsSkills.GetSkillIndex(guestsSkills.GetSkillIdByName("records/skills/bolt.dbr"));
    ASSERT_GE(rain, 0);
    ASSERT_GE(bolt, 0);

    // The host's player leads a party with a player of machine 2; the guest's player is alone.
    const uint32_t guestPlayer = guest->GetObjectId();
    const uint32_t hostPlayer = IdOfSlot(0, 4);
    const uint32_t thirdPlayer = IdOfSlot(2, 9);
    const uint32_t fourthPlayer = IdOfSlot(3, 9); // in the third player's party whenever he is
    const uint32_t fifthPlayer = IdOfSlot(4, 9);  // in no party
    PlayerManagerServer* players = gGameEngine->GetServerServicesModule()->GetPlayerManager();
    ASSERT_NE(players, nullptr);
    for (const uint32_t id : {hostPlayer, guestPlayer, thirdPlayer, fourthPlayer, fifthPlayer}) {
        PlayerNetBasicInfo info;
        info.PlayerId = id;
        players->AddPlayer(info);
    }
    const auto setParties = [&](int32_t host, int32_t third, int32_t fourth) {
        players->SetPartyId(hostPlayer, host);
        players->SetPartyId(guestPlayer,
                            third == static_cast<int32_t>(guestPlayer) || fourth == static_cast<int32_t>(guestPlayer)
                                ? static_cast<int32_t>(guestPlayer)
                                : 0);
        players->SetPartyId(thirdPlayer, third);
        players->SetPartyId(fourthPlayer, fourth);
    };
    const auto partyOf = [&](uint32_t id) {
        for (const PlayerNetBasicInfo& info : players->GetPlayers()) {
            if (info.PlayerId == id) {
                return info.PartyId;
            }
        }
        return -1;
    };
    const auto led = [](uint32_t id) { return static_cast<int32_t>(id); };

    const auto launch = [&](uint32_t projectileId, uint32_t weaponId, int32_t skill = -1) {
        auto packet = std::make_unique<CreateProjectileConfigCmdPacket>();
        packet->ParentId.SetObjectId(guest->GetObjectId());
        packet->SkillNumber = skill;
        packet->ProjectileId = projectileId;
        packet->WeaponId = weaponId;
        return packet;
    };
    const auto spawn = [&](std::vector<uint32_t> ids) {
        auto packet = std::make_unique<SpawnObjectConfigCmdPacket>();
        packet->ParentId.SetObjectId(guest->GetObjectId());
        packet->SpawnIds = std::move(ids);
        return packet;
    };
    const auto die = [&](std::vector<uint32_t> ids) {
        auto packet = std::make_unique<DiePacket>();
        packet->EntityId.SetObjectId(guest->GetObjectId());
        packet->DeathHandlerIds = std::move(ids);
        return packet;
    };
    const auto item = [&](uint32_t id) {
        auto packet = std::make_unique<CreateItemPacket>();
        packet->CharacterId = guest->GetObjectId();
        packet->ItemId = id;
        packet->ItemName = "records/items/sword.dbr";
        return packet;
    };
    const auto entity = [](uint32_t id) {
        auto packet = std::make_unique<CreateEntityPacket>();
        packet->Name = "records/items/sword.dbr";
        packet->ObjectId = id;
        return packet;
    };
    const auto join = [](uint32_t player, int32_t party) {
        auto packet = std::make_unique<JoinPartyConfigCmdPacket>();
        packet->PlayerId = player;
        packet->PartyId = party;
        return packet;
    };
    const auto invite = [](uint32_t player, int32_t party) {
        auto packet = std::make_unique<InvitePartyConfigCmdPacket>();
        packet->PlayerId = player;
        packet->PartyId = party;
        return packet;
    };
    // What the host relays and hears of invitations of the guest's player: the host's and the
    // third player's he accepted, the fourth player's he has not answered yet.
    const auto relayInvitation = [&](uint32_t inviter) { Host().SendToServer(*invite(guestPlayer, led(inviter))); };
    const auto answer = [&](uint32_t inviter, bool accepted) {
        PartyRequestResponsePacket packet;
        packet.Sender = guestPlayer;
        packet.Recipient = inviter;
        packet.Accepted = accepted;
        SendFromClient(packet);
    };
    const auto invitation = [&](uint32_t inviter) -> const ServerNetworkController::Invitation* {
        for (const ServerNetworkController::Invitation& known : server_.GetInvitations()) {
            if (known.inviteeId == guestPlayer && known.inviterId == inviter) {
                return &known;
            }
        }
        return nullptr;
    };
    // An acceptance drops the invitations left unanswered, so each comes after the last one.
    for (const uint32_t inviter : {hostPlayer, thirdPlayer, fourthPlayer}) {
        relayInvitation(inviter);
        ASSERT_TRUE(PumpUntil([&] { return invitation(inviter) != nullptr; }, 3000));
        if (inviter != fourthPlayer) {
            answer(inviter, true);
            ASSERT_TRUE(PumpUntil([&] { return invitation(inviter)->accepted; }, 3000));
        }
    }
    ASSERT_EQ(server_.GetInvitations().size(), 3u);

    struct Case {
        const char* what;
        std::function<std::unique_ptr<NetPacket>()> make;
        const char* refusal; // null where the host takes the packet
        std::optional<int32_t> thirdsParty =
            std::nullopt;   // the third player's party before the packet; else the host's
        bool noted = false; // refused at the information level: it names nothing this machine has
        std::optional<int32_t> fourthsParty = std::nullopt; // else the third player's
    };
    const std::vector<Case> cases = {
        {"a projectile under an id of the host's slot", [&] { return launch(IdOfSlot(0, 0x99), 0); },
         "not of its slot"},
        {"a projectile under its own id", [&] { return launch(IdOfSlot(1, 0x99), 0); }, nullptr},
        {"the first projectile of an area effect's volley", [&] { return launch(IdOfSlot(1, 0x99), 1, rain); },
         nullptr},
        {"a projectile of the other player's sword",
         [&] { return launch(IdOfSlot(1, 0x99), ownersSword->GetObjectId()); }, "does not hold weapon"},
        {"a projectile of a kind that names weapons, of the other player's sword",
         [&] { return launch(IdOfSlot(1, 0x99), ownersSword->GetObjectId(), bolt); }, "does not hold weapon"},
        {"a projectile of a weapon of machine 2 that this machine does not know",
         [&] { return launch(IdOfSlot(1, 0x99), IdOfSlot(2, 0x7777)); }, "does not hold weapon", std::nullopt, true},
        {"a projectile of a weapon the client made that never came here",
         [&] { return launch(IdOfSlot(1, 0x99), IdOfSlot(1, 0x7777)); }, nullptr},
        {"a projectile of its own sword", [&] { return launch(IdOfSlot(1, 0x99), guestsSword->GetObjectId()); },
         nullptr},
        {"a spawn with one id of machine 2",
         [&] {
             return spawn({IdOfSlot(1, 0x9a), IdOfSlot(2, 0x9b)});
         },
         "not of its slot"},
        {"a spawn under its own ids",
         [&] {
             return spawn({IdOfSlot(1, 0x9a), IdOfSlot(1, 0x9b)});
         },
         nullptr},
        {"a death keeping an id of the host's slot", [&] { return die({IdOfSlot(0, 0x9c)}); }, "not of its slot"},
        {"a death keeping its own ids", [&] { return die({IdOfSlot(1, 0x9c)}); }, nullptr},
        {"an item made under an id of the host's slot", [&] { return item(IdOfSlot(0, 0x9d)); }, "not of its slot"},
        {"an item made under its own id", [&] { return item(IdOfSlot(1, 0x9d)); }, nullptr},
        {"an item made under no id, which takes a new one", [&] { return item(0); }, nullptr},
        {"an entity made under an id of machine 2", [&] { return entity(IdOfSlot(2, 0x9e)); }, "not of its slot"},
        {"an entity made under its own id", [&] { return entity(IdOfSlot(1, 0x9e)); }, nullptr},
        {"the host's player put into the guest's party", [&] { return join(hostPlayer, led(guestPlayer)); },
         "puts player"},
        {"the third player let go of the party the host's player leads", [&] { return join(thirdPlayer, 0); },
         "puts player", led(hostPlayer)},
        {"the guest's player into the host's player's party, as an accepted invitation does",
         [&] { return join(guestPlayer, led(hostPlayer)); }, nullptr},
        {"the inviter heading a party of his own, as an accepted invitation makes him",
         [&] { return join(thirdPlayer, led(thirdPlayer)); }, nullptr},
        {"the guest's player into the party of an inviter he has not answered",
         [&] { return join(guestPlayer, led(fourthPlayer)); }, "puts player", led(fourthPlayer)},
        {"the guest's player into the party of a player who never invited him",
         [&] { return join(guestPlayer, led(fifthPlayer)); }, "puts player", led(fifthPlayer)},
        {"an inviter he has not answered made to head a party of his own",
         [&] { return join(fourthPlayer, led(fourthPlayer)); }, "puts player"},
        {"a member let go of the party the guest's player leads", [&] { return join(thirdPlayer, 0); }, nullptr,
         led(guestPlayer)},
        {"a member let go by the guest's player after he left the party himself", [&] { return join(thirdPlayer, 0); },
         nullptr, 0},
        {"a member of the host's player's party set to the party he is in",
         [&] { return join(fourthPlayer, led(hostPlayer)); }, nullptr},
        {"a member who has left the game let go by the guest's player, as a kick crossing his leaving does",
         [&] { return join(IdOfSlot(2, 0x77), 0); }, "has left", std::nullopt, true},
        {"a member handed over by the guest's player to a new leader who has left the game",
         [&] { return join(thirdPlayer, led(IdOfSlot(5, 9))); }, "has left", led(guestPlayer), true},
        {"the guest's player into the party of an inviter who has left the game",
         [&] { return join(guestPlayer, led(IdOfSlot(5, 9))); }, "has left", std::nullopt, true},
        {"a member of the guest's player's party handed over to its new leader, as he leaves it",
         [&] { return join(thirdPlayer, led(fourthPlayer)); }, nullptr, led(guestPlayer)},
        {"a member who has just left handed over by the guest's player as he leaves",
         [&] { return join(thirdPlayer, led(fourthPlayer)); }, "has left", 0, true, led(guestPlayer)},
        {"a member handed over by the guest's player to a new leader who has just left",
         [&] { return join(thirdPlayer, led(fourthPlayer)); }, "has left", led(guestPlayer), true, 0},
        {"the new leader who has just left handed over to himself",
         [&] { return join(fourthPlayer, led(fourthPlayer)); }, "has left", led(guestPlayer), true, 0},
        {"a member of the guest's player's party handed over to one outside it",
         [&] { return join(thirdPlayer, led(hostPlayer)); }, "puts player", led(guestPlayer)},
        {"an invitation in the host's player's name", [&] { return invite(thirdPlayer, led(hostPlayer)); },
         "puts player"},
        {"an invitation in its own player's name", [&] { return invite(thirdPlayer, led(guestPlayer)); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int32_t thirds = c.thirdsParty.value_or(led(hostPlayer));
        setParties(led(hostPlayer), thirds, c.fourthsParty.value_or(thirds));
        const std::unique_ptr<NetPacket> packet = c.make();
        {
            Testing::LogCapture quiet;
            EXPECT_EQ(ServerNetworkController::NewIdsAreItsOwn(*packet, 1) && server_.MovesPartiesAsItMay(*packet, 1),
                      c.refusal == nullptr);
            EXPECT_TRUE(ServerNetworkController::NewIdsAreItsOwn(*packet, 0) && server_.MovesPartiesAsItMay(*packet, 0))
                << "the host's own packets are its word";
        }
        if (c.refusal == nullptr) {
            continue;
        }
        Testing::LogCapture log;
        const int32_t hostsParty = partyOf(hostPlayer);
        const int32_t thirdsParty = partyOf(thirdPlayer);
        const int32_t guestsParty = partyOf(guestPlayer);
        SendFromClient(*packet);
        EXPECT_TRUE(PumpUntil([&] { return log.Contains(c.refusal); }, 3000)) << "dropped and logged";
        EXPECT_EQ(log.ErrorLines().find("Ignored") != std::string::npos, !c.noted) << log.ErrorLines();
        EXPECT_EQ(partyOf(hostPlayer), hostsParty);
        EXPECT_EQ(partyOf(thirdPlayer), thirdsParty);
        EXPECT_EQ(partyOf(guestPlayer), guestsParty);
    }
    // What the party code does on the guest's machine reaches the host's list. A declined
    // invitation ends, and so does an accepted one with the moves of its acceptance.
    setParties(led(hostPlayer), led(hostPlayer), led(hostPlayer));
    relayInvitation(fifthPlayer);
    ASSERT_TRUE(PumpUntil([&] { return invitation(fifthPlayer) != nullptr; }, 3000));
    answer(fifthPlayer, false);
    EXPECT_TRUE(PumpUntil([&] { return invitation(fifthPlayer) == nullptr; }, 3000)) << "declined";
    {
        Testing::LogCapture log;
        SendFromClient(*join(guestPlayer, led(fifthPlayer)));
        EXPECT_TRUE(PumpUntil([&] { return log.Contains("puts player"); }, 3000)) << "into a declined party";
    }
    relayInvitation(fifthPlayer);
    ASSERT_TRUE(PumpUntil([&] { return invitation(fifthPlayer) != nullptr; }, 3000));
    answer(fifthPlayer, true);
    EXPECT_TRUE(PumpUntil([&] { return invitation(fourthPlayer) == nullptr; }, 3000)) << "left unanswered";
    SendFromClient(*join(guestPlayer, led(fifthPlayer)));
    SendFromClient(*join(fifthPlayer, led(fifthPlayer)));
    EXPECT_TRUE(PumpUntil(
        [&] { return partyOf(guestPlayer) == led(fifthPlayer) && partyOf(fifthPlayer) == led(fifthPlayer); }, 3000));
    EXPECT_EQ(invitation(fifthPlayer), nullptr) << "the acceptance is used up";
    SendFromClient(*join(guestPlayer, 0));
    EXPECT_TRUE(PumpUntil([&] { return partyOf(guestPlayer) == 0; }, 3000)) << "he leaves as he likes";
    {
        Testing::LogCapture log;
        SendFromClient(*join(guestPlayer, led(fifthPlayer)));
        EXPECT_TRUE(PumpUntil([&] { return log.Contains("puts player"); }, 3000)) << "not back on the old invitation";
        EXPECT_EQ(partyOf(guestPlayer), 0);
    }
    // Only invitations between two listed players are kept, one for each pair. The fifth player
    // still leads the party the guest's player left.
    players->SetPartyId(fifthPlayer, 0);
    const size_t kept = server_.GetInvitations().size();
    SendFromClient(*invite(IdOfSlot(2, 0x55), led(guestPlayer)));
    SendFromClient(*invite(fifthPlayer, led(IdOfSlot(1, 0x66))));
    SendFromClient(*invite(guestPlayer, led(guestPlayer)));
    SendFromClient(*invite(fifthPlayer, led(guestPlayer)));
    SendFromClient(*invite(fifthPlayer, led(guestPlayer)));
    ASSERT_TRUE(PumpUntil([&] { return server_.GetInvitations().size() > kept; }, 3000));
    PumpFor(100);
    ASSERT_EQ(server_.GetInvitations().size(), kept + 1);
    EXPECT_EQ(server_.GetInvitations().back().inviteeId, fifthPlayer);
    EXPECT_EQ(server_.GetInvitations().back().inviterId, guestPlayer);
    // The invitations of a player who leaves the game end with him.
    ASSERT_NE(invitation(thirdPlayer), nullptr);
    server_.RemoveHost(2);
    EXPECT_EQ(invitation(thirdPlayer), nullptr);
    ASSERT_FALSE(server_.GetInvitations().empty());
    EXPECT_EQ(server_.GetInvitations().back().inviteeId, fifthPlayer) << "one between two other machines stays";
    for (Object* object : std::initializer_list<Object*>{ownersSword, guestsSword, guest, owner}) {
        objects.DestroyObject(object);
    }
}

TEST_F(NetworkControllers, AnAcceptanceEndsTheInvitationsItsInviteeLeftUnanswered) {
    Player* guest = ClientPlayer();
    ASSERT_NE(guest, nullptr);
    const uint32_t guestPlayer = guest->GetObjectId();
    const uint32_t hostPlayer = IdOfSlot(0, 4);
    const uint32_t thirdPlayer = IdOfSlot(2, 9);
    const uint32_t fourthPlayer = IdOfSlot(3, 9);
    PlayerManagerServer* players = gGameEngine->GetServerServicesModule()->GetPlayerManager();
    for (const uint32_t id : {hostPlayer, guestPlayer, thirdPlayer, fourthPlayer}) {
        PlayerNetBasicInfo info;
        info.PlayerId = id;
        players->AddPlayer(info);
    }
    const auto partyOf = [&](uint32_t id) {
        for (const PlayerNetBasicInfo& info : players->GetPlayers()) {
            if (info.PlayerId == id) {
                return static_cast<uint32_t>(info.PartyId);
            }
        }
        return ~0u;
    };
    const auto invitation = [&](uint32_t invitee, uint32_t inviter) {
        const auto& known = server_.GetInvitations();
        const auto found = std::find_if(known.begin(), known.end(), [&](const ServerNetworkController::Invitation& i) {
            return i.inviteeId == invitee && i.inviterId == inviter;
        });
        return found != known.end() ? &*found : nullptr;
    };
    const auto relayInvitation = [&](uint32_t invitee, uint32_t inviter) {
        InvitePartyConfigCmdPacket packet;
        packet.PlayerId = invitee;
        packet.PartyId = static_cast<int32_t>(inviter);
        Host().SendToServer(packet);
    };
    const auto answer = [&](uint32_t inviter) {
        PartyRequestResponsePacket packet;
        packet.Sender = guestPlayer;
        packet.Recipient = inviter;
        packet.Accepted = true;
        SendFromClient(packet);
    };
    const auto join = [&](uint32_t player, uint32_t party) {
        JoinPartyConfigCmdPacket packet;
        packet.PlayerId = player;
        packet.PartyId = static_cast<int32_t>(party);
        SendFromClient(packet);
    };

    // The guest's player is invited by three; the fourth player is invited by the third.
    for (const uint32_t inviter : {hostPlayer, thirdPlayer, fourthPlayer}) {
        relayInvitation(guestPlayer, inviter);
    }
    relayInvitation(fourthPlayer, thirdPlayer);
    ASSERT_TRUE(PumpUntil([&] { return server_.GetInvitations().size() == 4; }, 3000));
    answer(thirdPlayer);
    ASSERT_TRUE(PumpUntil([&] { return invitation(guestPlayer, thirdPlayer)->accepted; }, 3000));
    EXPECT_EQ(invitation(guestPlayer, hostPlayer), nullptr) << "his machine dropped the others unasked";
    EXPECT_EQ(invitation(guestPlayer, fourthPlayer), nullptr);
    EXPECT_NE(invitation(fourthPlayer, thirdPlayer), nullptr) << "another player's stays";
    join(guestPlayer, thirdPlayer);
    join(thirdPlayer, thirdPlayer);
    ASSERT_TRUE(
        PumpUntil([&] { return partyOf(guestPlayer) == thirdPlayer && partyOf(thirdPlayer) == thirdPlayer; }, 3000));
    EXPECT_EQ(invitation(guestPlayer, thirdPlayer), nullptr);

    // The host's invitation reached his machine before it had word of the party, and was asked
    // there; a yes to it comes too late, and is dropped below the error level.
    {
        Testing::LogCapture log;
        answer(hostPlayer);
        join(guestPlayer, hostPlayer);
        join(hostPlayer, hostPlayer);
        const auto refusals = [&log] {
            const auto lines = log.Lines();
            return std::count_if(lines.begin(), lines.end(), [](const Testing::LogCapture::Line& line) {
                return line.text.find("puts player") != std::string::npos;
            });
        };
        EXPECT_TRUE(PumpUntil([&] { return refusals() == 2; }, 3000));
        EXPECT_EQ(log.ErrorLines(), "");
        EXPECT_EQ(partyOf(guestPlayer), thirdPlayer);
        EXPECT_EQ(partyOf(hostPlayer), 0u);
    }
    // An invitation to a player in a party is dropped unasked on his machine: nothing to keep.
    const size_t kept = server_.GetInvitations().size();
    relayInvitation(guestPlayer, fourthPlayer);
    relayInvitation(fourthPlayer, hostPlayer);
    ASSERT_TRUE(PumpUntil([&] { return invitation(fourthPlayer, hostPlayer) != nullptr; }, 3000));
    EXPECT_EQ(invitation(guestPlayer, fourthPlayer), nullptr);
    EXPECT_EQ(server_.GetInvitations().size(), kept + 1);
    ObjectManager::Instance().DestroyObject(guest);
}

// The host's own player moves parties in the frame whose end broadcasts the players' summaries:
// his moves reach the host's queue to itself first, and the broadcast behind them was built from
// the lists before the moves were applied. It goes out with the parties the lists show then, on
// the host and to every client, as heartbeats and as the full list alike.
TEST_F(NetworkControllers, TheHostsBroadcastBehindItsPlayersPartyMovesCarriesTheMoves) {
    const uint32_t hostPlayer = IdOfSlot(0, 4);
    const uint32_t guestPlayer = IdOfSlot(1, 4);
    gGameEngine->SetOutboundInterface(std::make_unique<GameEngineOutboundInterface>());
    PlayerManagerClient* listed = gGameEngine->GetPlayerManagerClient();
    listed->SetLocalPlayer(hostPlayer);
    PlayerManagerServer* players = gGameEngine->GetServerServicesModule()->GetPlayerManager();
    for (const uint32_t id : {hostPlayer, guestPlayer}) {
        PlayerNetBasicInfo info;
        info.PlayerId = id;
        players->AddPlayer(info);
    }
    ASSERT_TRUE(
        PumpUntil([&] { return listed->HasPlayerInfo(guestPlayer) && listed->HasPlayerInfo(hostPlayer); }, 3000));
    const auto partyOf = [&](uint32_t id) { return static_cast<uint32_t>(listed->GetPlayerInfo(id).PartyId); };
    // Each broadcast carries a new level for the guest's player, so that the client's handling of
    // it shows in the one list the two machines share here.
    int32_t level = 1;
    const auto markBroadcast = [&] {
        PlayerNetHeartbeatInfo heartbeat = listed->GetPlayerInfo(guestPlayer);
        heartbeat.PlayerLevel = ++level;
        players->UpdatePlayerInfo(heartbeat);
    };
    // The host alone runs its update: it hands itself what its frame sent and relays it.
    const auto hostUpdate = [&] {
        UpdateClocks();
        gEngine = host_.engine.get();
        Host().Update(0);
    };
    const auto clientHandled = [&] {
        return PumpUntil([&] { return listed->GetPlayerInfo(guestPlayer).PlayerLevel == level; }, 3000);
    };
    const auto forgetOnClientSide = [&] {
        // What the host's handling wrote, undone, so that the client's handling shows.
        PlayerNetHeartbeatInfo heartbeat = listed->GetPlayerInfo(guestPlayer);
        heartbeat.PlayerLevel = 0;
        gGameEngine->GetInboundInterface()->UpdateAllPlayersHeartbeat({heartbeat});
        listed->SetPartyId(guestPlayer, -1);
        listed->SetPartyId(hostPlayer, -1);
    };

    // The host's player says yes to the guest's invitation; the same frame broadcasts heartbeats.
    PartyManager* parties = gGameEngine->GetPartyManager();
    GameEvent_InviteToParty invitation;
    invitation.inviterId = guestPlayer;
    parties->OnInvite(invitation);
    MessageQueue& queue = gGameEngine->GetMessageQueue();
    queue.RemoveFirst();
    queue.AddReply(PartyManager::kInviteQuestionType, true);
    parties->Update();
    markBroadcast();
    players->Update(PlayerManagerServer::kBroadcastIntervalMs);
    hostUpdate();
    ASSERT_EQ(listed->GetPlayerInfo(guestPlayer).PlayerLevel, level) << "the broadcast was handled";
    EXPECT_EQ(partyOf(guestPlayer), guestPlayer) << "on the host, the inviter leads the party";
    EXPECT_EQ(partyOf(hostPlayer), guestPlayer);
    forgetOnClientSide();
    ASSERT_TRUE(clientHandled());
    EXPECT_EQ(partyOf(guestPlayer), guestPlayer) << "on the client";
    EXPECT_EQ(partyOf(hostPlayer), guestPlayer);

    // Three more heartbeat broadcasts; then the host's player leaves the party in the frame that
    // sends the full list.
    for (int i = 0; i < 3; ++i) {
        markBroadcast();
        players->Update(PlayerManagerServer::kBroadcastIntervalMs);
        ASSERT_TRUE(clientHandled());
    }
    gGameEngine->GetNetworkInterface()->JoinParty(hostPlayer, 0);
    markBroadcast();
    players->Update(PlayerManagerServer::kBroadcastIntervalMs);
    hostUpdate();
    ASSERT_EQ(listed->GetPlayerInfo(guestPlayer).PlayerLevel, level) << "the full list was handled";
    EXPECT_EQ(partyOf(hostPlayer), 0u) << "the host's player is out of the party";
    EXPECT_EQ(partyOf(guestPlayer), guestPlayer);
    forgetOnClientSide();
    ASSERT_TRUE(clientHandled());
    EXPECT_EQ(partyOf(hostPlayer), 0u) << "on the client";
    EXPECT_EQ(partyOf(guestPlayer), guestPlayer);
}

TEST_F(NetworkControllers, APartyAnswerForTheHostsPlayerIsQueuedAndAnyOtherTravelsOn) {
    const uint32_t hostPlayer = IdOfSlot(0, 4);
    gGameEngine->GetPlayerManagerClient()->SetLocalPlayer(hostPlayer);
    ASSERT_EQ(gGameEngine->GetPartyNoticeCount(), 0u);

    PartyRequestResponsePacket answer;
    answer.Recipient = hostPlayer;
    answer.Sender = IdOfSlot(1, 6);
    answer.Accepted = true;
    SendFromClient(answer);
    ASSERT_TRUE(PumpUntil([&] { return gGameEngine->GetPartyNoticeCount() == 1; }, 3000));
    const PartyNotice notice = gGameEngine->PopPartyNotice();
    EXPECT_EQ(notice.playerId, IdOfSlot(1, 6));
    EXPECT_EQ(notice.flag, 1);

    // An answer in the name of another machine's player is not taken.
    Testing::LogCapture log;
    answer.Sender = IdOfSlot(2, 6);
    SendFromClient(answer);
    EXPECT_TRUE(PumpUntil([&] { return log.Contains("acts for another machine"); }, 3000));
    EXPECT_EQ(gGameEngine->GetPartyNoticeCount(), 0u);
}

TEST_F(NetworkControllers, AClientsChatLineGoesOutUnderItsOwnPlayersName) {
    const uint32_t hostPlayer = IdOfSlot(0, 4);
    gGameEngine->GetPlayerManagerClient()->SetLocalPlayer(hostPlayer);
    std::vector<ChatLine> lines;
    ChatPacket chat;
    chat.PlayerName = L"Torvald";
    chat.Message = L"the gate is open";
    chat.MessageType = 2;
    chat.Recipients = {hostPlayer};

    // A machine without a player has nobody to speak for.
    Testing::LogCapture log;
    SendFromClient(chat);
    EXPECT_TRUE(PumpUntil([&] { return log.Contains("has no player yet"); }, 3000));
    gGameEngine->TakeChatLines(lines);
    EXPECT_TRUE(lines.empty());

    SinglePlayerBasicInfoPacket own;
    own.Player.PlayerId = IdOfSlot(1, 4);
    own.Player.Name = L"Guest";
    SendFromClient(own);
    PlayerManagerServer* players = gGameEngine->GetServerServicesModule()->GetPlayerManager();
    ASSERT_TRUE(PumpUntil([&] { return players->IsPlayer(IdOfSlot(1, 4)); }, 3000));
    SendFromClient(chat);
    ASSERT_TRUE(PumpUntil(
        [&] {
            gGameEngine->TakeChatLines(lines);
            return !lines.empty();
        },
        3000));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].sender, L"Guest") << "not the name the client wrote";
    EXPECT_EQ(lines[0].line, L"the gate is open");
    EXPECT_EQ(lines[0].channel, 2u);
}

// What the host sends itself in one frame all comes back to it, in order, however much it is: a
// fight's burst of actions, the loot of many monsters felled at once, lines to its own player.
TEST_F(NetworkControllers, EverythingTheHostSendsItselfInOneFrameArrivesInOrder) {
    const uint32_t hostPlayer = IdOfSlot(0, 4);
    gGameEngine->GetPlayerManagerClient()->SetLocalPlayer(hostPlayer);
    // Over three times as many as the host's queue to itself has room for at first.
    constexpr int kLines = 400;
    static_assert(kLines * LoopbackQueue::kEntryBytes > 3 * LoopbackQueue::kCapacityBytes);
    for (int i = 0; i < kLines; ++i) {
        ChatPacket chat;
        chat.PlayerName = L"Torvald";
        chat.Message = L"line " + std::to_wstring(i);
        chat.MessageType = 2;
        chat.Recipients = {hostPlayer};
        Host().SendToServer(chat);
    }
    std::vector<ChatLine> lines;
    Frame();
    gGameEngine->TakeChatLines(lines);
    ASSERT_EQ(lines.size(), static_cast<size_t>(kLines)) << "all in the host's next frame";
    auto& server = static_cast<ServerConnectionManager&>(Host());
    EXPECT_GE(server.GetLoopbackQueue().GetCapacityBytes(), kLines * LoopbackQueue::kEntryBytes) << "it grew";
    EXPECT_EQ(server.GetLoopbackQueue().GetUsedBytes(), 0u);
    for (int i = 0; i < kLines; ++i) {
        EXPECT_EQ(lines[static_cast<size_t>(i)].line, L"line " + std::to_wstring(i));
    }
}

// What the host sends itself comes back to its own controller. A packet for a player of the host's
// slot who is not the host's own player is for nobody: sent on to the host's machine, it would
// come back to be sent on again in every update for good, and a chat line for two such players
// would double each time.
TEST_F(NetworkControllers, APacketForNoPlayerOfTheHostsMachineIsNotSentBackToTheHost) {
    const uint32_t hostPlayer = IdOfSlot(0, 4);
    const uint32_t guestPlayer = IdOfSlot(1, 4);
    const uint32_t nobody = IdOfSlot(0, 5);
    gGameEngine->GetPlayerManagerClient()->SetLocalPlayer(hostPlayer);
    SinglePlayerBasicInfoPacket own;
    own.Player.PlayerId = guestPlayer;
    own.Player.Name = L"Guest";
    SendFromClient(own);
    PlayerManagerServer* players = gGameEngine->GetServerServicesModule()->GetPlayerManager();
    ASSERT_TRUE(PumpUntil([&] { return players->IsPlayer(guestPlayer); }, 3000));

    ChatPacket chat;
    chat.Message = L"anyone there?";
    chat.Recipients = {nobody, IdOfSlot(0, 6)};
    QuestMessagePacket quest;
    quest.Sender = guestPlayer;
    quest.Receiver = nobody;
    RemoteMessagePacket message;
    message.Receiver = nobody;
    message.TextTag = "tagMessageJoin";
    RemoteWMessagePacket text;
    text.Receiver = nobody;
    text.Text = L"hello";
    Testing::LogCapture log;
    const auto dropped = [&log] {
        const auto lines = log.Lines();
        return std::count_if(lines.begin(), lines.end(), [](const Testing::LogCapture::Line& line) {
            return line.text.find("for player 0x") != std::string::npos;
        });
    };
    SendFromClient(chat);
    SendFromClient(quest);
    SendFromClient(message);
    SendFromClient(text);
    const LoopbackQueue& queue = static_cast<ServerConnectionManager&>(Host()).GetLoopbackQueue();
    // Stops at the first frame after which anything waits in the host's queue to itself.
    EXPECT_TRUE(PumpUntil([&] { return dropped() == 5 || queue.GetUsedBytes() > 0; }, 3000));
    for (int frame = 0; frame < 5 && queue.GetUsedBytes() == 0; ++frame) {
        Frame();
    }
    EXPECT_EQ(queue.GetUsedBytes(), 0u);
    EXPECT_EQ(dropped(), 5) << "each once, the chat line for each of its two";
    EXPECT_EQ(log.ErrorLines(), "");
}

// A hero moved at once on his own machine is moved on the host as well; the host takes the move
// from the machine that made the hero.
TEST_F(NetworkControllers, AClientsWarpOfItsOwnHeroReachesTheHost) {
    gGameEngine->SetOutboundInterface(std::make_unique<GameEngineOutboundInterface>());
    Player* guest = ClientPlayer();
    ASSERT_NE(guest, nullptr);
    gEngine = client_.engine.get();
    auto* controller = ObjectManager::Instance().CreateObjectFromFile<ControllerCharacter>(
        "records/controllers/player/charactercontrollerstub.dbr");
    ASSERT_NE(controller, nullptr);
    controller->SetParentId(guest->GetObjectId());
    gGameEngine->SetClientMode();
    // No world here: where the hero was last put shows in his path follower's display place.
    const auto placedAt = [&] { return guest->GetPathFollower().GetDisplayPosition().GetRegionPosition(); };
    const Vec3 target(31.0f, 2.0f, 47.0f);
    controller->WarpTo(WorldCoords(WorldVec3(nullptr, target)));
    EXPECT_EQ(placedAt(), target) << "moved on his own machine at once";
    // Both machines share one hero here: put him back where the host still sees him.
    guest->GetPathFollower().Teleport(WorldVec3(nullptr, Vec3(1.0f, 0.0f, 1.0f)));
    gEngine = host_.engine.get();
    gGameEngine->SetServerMode();
    // A frame in no region of the world travels as the origin of no region.
    EXPECT_TRUE(PumpUntil([&] { return placedAt() == Vec3(0.0f, 0.0f, 0.0f); }, 3000))
        << "the host moved him to the frame the client sent";
    ObjectManager::Instance().DestroyObject(controller);
    ObjectManager::Instance().DestroyObject(guest);
}

// The portals a joining player is sent go to his machine alone; the host, which keeps them, and
// any other machine are not sent them again.
TEST_F(NetworkControllers, PortalsForAJoiningPlayerGoToHisMachineOnly) {
    gGameEngine->SetOutboundInterface(std::make_unique<GameEngineOutboundInterface>());
    gGameEngine->SetServerMode();
    const uint32_t hostPlayer = IdOfSlot(0, 4);
    const uint32_t guestPlayer = IdOfSlot(1, 4);
    gGameEngine->GetPlayerManagerClient()->SetLocalPlayer(hostPlayer);
    const uint32_t hostsPortal = IdOfSlot(0, 0x50);
    const uint32_t thirdsPortal = IdOfSlot(2, 0x51);
    const uint32_t guestsPortal = IdOfSlot(1, 0x52);
    gGameEngine->AddPortal(WorldCoords(), hostPlayer, hostsPortal, "Valley");
    gGameEngine->AddPortal(WorldCoords(), IdOfSlot(2, 6), thirdsPortal, "Valley");
    gGameEngine->SendPlayerPortals(hostPlayer);
    gGameEngine->SendPlayerPortals(IdOfSlot(2, 6));
    // Both machines share these rules: forget the portals here, so that only what arrives brings
    // one back.
    gGameEngine->RemovePortal(hostsPortal);
    gGameEngine->RemovePortal(thirdsPortal);
    gGameEngine->AddPortal(WorldCoords(), guestPlayer, guestsPortal, "Valley");
    gGameEngine->SendPlayerPortals(guestPlayer);
    gGameEngine->RemovePortal(guestsPortal);
    ASSERT_TRUE(gGameEngine->GetPortals().empty());

    // The link keeps its order: whatever had gone out before the guest's portal arrives first.
    ASSERT_TRUE(PumpUntil([&] { return gGameEngine->FindPortal(guestsPortal) != nullptr; }, 3000));
    EXPECT_EQ(gGameEngine->FindPortal(hostsPortal), nullptr);
    EXPECT_EQ(gGameEngine->FindPortal(thirdsPortal), nullptr);
    EXPECT_EQ(gGameEngine->GetPortals().size(), 1u);
}

TEST_F(NetworkControllers, LoaderStatesAndARespawnTravelBetweenHostAndClient) {
    gGameEngine->SetOutboundInterface(std::make_unique<GameEngineOutboundInterface>());
    gGameEngine->SetServerMode();
    // Both machines share these rules, so one registry holds the loaders of either side.
    ClientNetworkRegionLoader onClient;
    onClient.Start(WorldVec3(), IdOfSlot(0, 7));
    ServerNetworkRegionLoader onHost;
    onHost.Start(WorldVec3(), IdOfSlot(1, 7));

    // The host's own loaders report to every client.
    gGameEngine->SendLoaderStateToAll(static_cast<int32_t>(IdOfSlot(0, 7)), NetworkRegionLoaderBase::kDone);
    EXPECT_TRUE(PumpUntil([&] { return onClient.GetRemoteState() == NetworkRegionLoaderBase::kDone; }, 3000));
    EXPECT_EQ(onHost.GetRemoteState(), NetworkRegionLoaderBase::kNotStarted);

    // A client's loader reports to the host, and only for its own player.
    gEngine = client_.engine.get();
    gGameEngine->SetClientMode();
    gGameEngine->SendLoaderStateToHost(static_cast<int32_t>(IdOfSlot(1, 7)), NetworkRegionLoaderBase::kLoading);
    gEngine = host_.engine.get();
    gGameEngine->SetServerMode();
    EXPECT_TRUE(PumpUntil([&] { return onHost.GetRemoteState() == NetworkRegionLoaderBase::kLoading; }, 3000));
    {
        Testing::LogCapture log;
        NRLoaderStatePacket forged;
        forged.PlayerId = IdOfSlot(0, 7);
        forged.State = NetworkRegionLoaderBase::kLoading;
        SendFromClient(forged);
        EXPECT_TRUE(PumpUntil([&] { return log.Contains("acts for another machine"); }, 3000));
    }

    // A client's own respawn starts the host's respawn for that player.
    Player* guest = ClientPlayer();
    ASSERT_NE(guest, nullptr);
    gEngine = client_.engine.get();
    gGameEngine->SetClientMode();
    gGameEngine->GetPlayerManagerClient()->SetLocalPlayer(guest->GetObjectId());
    GameActivityList& activities = GameActivityList::Get();
    const size_t pending = activities.GetPendingCount();
    gGameEngine->StartLocalRespawn(WorldVec3());
    gEngine = host_.engine.get();
    gGameEngine->SetServerMode();
    // The client's own respawn runs at once; the host's for that player waits for the next update.
    EXPECT_TRUE(PumpUntil([&] { return activities.GetPendingCount() == pending + 1; }, 3000));
    activities.Clear();
    ObjectManager::Instance().DestroyObject(guest);
}

} // namespace
} // namespace GAME
