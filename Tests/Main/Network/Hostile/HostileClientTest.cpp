// A hostile client: a second engine whose real connection manager joins a real host over UDP on
// the loopback and speaks the game's protocol with the real packet classes, but sends what an
// honest client never would. The host runs in a small world with its own hero, a monster and the
// hero of another client; the hostile machine also has a hero of its own. Whatever the hostile
// machine sends for somebody else is dropped and logged, and no other hero changes; what it sends
// for its own hero still counts, so the link itself is shown to work.
#include "Engine/Network/CharacterActionPackets.h"
#include "Engine/Network/ConfigCommandPackets.h"
#include "Engine/Network/ConnectionManager.h"
#include "Engine/Network/EntityPackets.h"
#include "Engine/Network/ItemPackets.h"
#include "Engine/Network/NetworkPacketCreator.h"
#include "Engine/Network/PlayerInfoPackets.h"
#include "Engine/Network/SessionPackets.h"
#include "Engine/Network/TradePackets.h"
#include "Game/Characters/CharacterActionHandler.h"
#include "Game/Characters/CharacterActions.h"
#include "Main/Network/ServerNetworkController.h"
#include "Main/Network/StubNetworkController.h"
#include "Tests/Engine/Network/ManagerFixture.h"
#include "Tests/Support/ArzFixture.h"
#include "Tests/Support/Game/CharacterWorld.h"
#include "Tests/Support/LogCapture.h"

#include <chrono>
#include <functional>
#include <thread>

namespace GAME::Testing {
namespace {

constexpr uint32_t IdOfSlot(uint32_t slot, uint32_t counter) {
    return (slot << 28) | counter;
}

class HostileClientTest : public CharacterWorldTest {
protected:
    void SetUp() override {
        CharacterWorldTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        host_ = gEngine;
        host_->SetPacketCreator(&creator_);
        host_->SetNetworkController(&server_);
        host_->SetServerMode();
        rules_->SetServerMode();
        test::UseFreshControlPort();
        host_->GetConnectionManager()->Start();
        host_->GetConnectionManager()->SetHosting();

        hostile_ = std::make_unique<Engine>();
        gEngine = hostile_.get();
        ASSERT_TRUE(hostile_->Initialize(nullptr, RenderSettings{}, true, GetFileSystem()));
        // Places travel as a region and a position in it: the hostile machine knows the map too.
        ASSERT_TRUE(hostile_->GetWorld() != nullptr && hostile_->GetWorld()->LoadMap("nav.map", true));
        // One object manager serves both machines here; every object the test makes is given its
        // id, and what the host makes is of the host's slot.
        ObjectManager::Instance().SetSlotSource([] { return 0; });
        hostile_->SetPacketCreator(&creator_);
        hostile_->SetNetworkController(&ignoring_);
        hostile_->SetClientMode();
        Hostile().Start();
        ASSERT_TRUE(Hostile().ConnectToServer(test::Loopback(), ConnectionSettings::Current().controlPort, 0));
        gEngine = host_;
        ASSERT_TRUE(PumpUntil([&] { return Hostile().IsConnected(); }, 8000)) << "the hostile client joins";
        ASSERT_EQ(Hostile().GetHostId(), 1);
    }

    void TearDown() override {
        if (hostile_ != nullptr) {
            gEngine = hostile_.get();
            hostile_->StopNetwork();
        }
        gEngine = host_ != nullptr ? host_ : gEngine;
        if (host_ != nullptr) {
            host_->StopNetwork();
            host_->SetNetworkController(nullptr);
        }
        // The characters go first: an engine that ends takes the object manager both machines
        // share with it, and what it still holds then is never destroyed.
        CharacterWorldTest::TearDown();
        if (hostile_ != nullptr) {
            Engine* const host = gEngine;
            gEngine = hostile_.get();
            hostile_.reset();
            gEngine = host;
        }
    }

    ConnectionManager& Hostile() { return *hostile_->GetConnectionManager(); }
    /// A place in region A as the hostile machine names it, in its own copy of the map.
    WorldVec3 HostileInA(float x, float z) const { return WorldVec3(hostile_->GetWorld()->GetRegion(0), {x, 0.0f, z}); }

    /// One frame of each machine: both links run, the host's controller and its characters too.
    void Frame() {
        clock_.Advance(10);
        UpdateClocks();
        gEngine = hostile_.get();
        Hostile().Update(0);
        gEngine = host_;
        server_.Update();
        host_->GetConnectionManager()->Update(0);
        for (Character* character : made_) {
            character->Update(10);
        }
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
    void Send(NetPacket& packet) {
        gEngine = hostile_.get();
        Hostile().SendPacket(packet);
        gEngine = host_;
    }

    static bool IsMoving(Character& character) {
        const CharacterAction* action = character.GetActionHandler().GetCurrentAction();
        return action != nullptr && action->GetActionType() == static_cast<int32_t>(CharacterActionType::MoveTo);
    }
    /// What must not change about a character the hostile machine does not own.
    struct Snapshot {
        WorldVec3 position;
        bool invincible = false;
        Team team;
        bool moving = false;
        int32_t gold = 0;
    };
    static Snapshot Take(Character& character) {
        return {character.GetPosition(), character.IsInvincible(), character.GetTeam(), IsMoving(character),
                character.GetMoney()};
    }

    Engine* host_ = nullptr;
    std::unique_ptr<Engine> hostile_;
    NetworkPacketCreator creator_;
    ServerNetworkController server_;
    StubNetworkController ignoring_;
};

TEST_F(HostileClientTest, NothingSentForAnotherMachineTakesEffect) {
    Character* hostHero = Place(world_.InA(10, 10), Heroes(), true, "Character", IdOfSlot(0, 0x100));
    Character* monster = Place(world_.InA(30, 30), Monsters(), true, "Character", IdOfSlot(0, 0x101));
    Character* otherHero = Place(world_.InA(14, 10), Heroes(), true, "Character", IdOfSlot(2, 0x102));
    Character* ownHero = Place(world_.InA(18, 10), Heroes(), true, "Character", IdOfSlot(1, 0x103));
    for (Character* character : {hostHero, monster, otherHero, ownHero}) {
        Control<ControllerAI>(*character, "ControllerAI");
    }
    hostHero->SetLocallyControlled(true);
    for (Character* character : {monster, otherHero, ownHero}) {
        character->SetLocallyControlled(false);
    }
    const std::vector<Character*> others = {hostHero, monster, otherHero};
    std::vector<Snapshot> before;
    for (Character* character : others) {
        before.push_back(Take(*character));
    }
    const int32_t balance = rules_->GetBalanceLevel();
    // Another client's portal, listed on the host (in no region, so only the record is kept).
    const uint32_t otherPortal = IdOfSlot(2, 0x300);
    rules_->AddPortal(WorldCoords(), otherHero->GetObjectId(), otherPortal, "nav.map");
    ASSERT_TRUE(rules_->IsPortal(otherPortal));

    const auto moveOf = [&](Character& character) {
        auto packet = std::make_unique<MoveToPacket>();
        packet->EntityId.SetObjectId(character.GetObjectId());
        const Vec3 at = character.GetPosition().GetRegionPosition();
        packet->StartLocation = HostileInA(at.x, at.z);
        packet->WorldLocation = HostileInA(35, 35);
        packet->SkillNumber = -1;
        packet->Speed = 5.0f;
        return packet;
    };
    struct Case {
        const char* what;
        std::function<std::unique_ptr<NetPacket>()> make;
    };
    const std::vector<Case> cases = {
        {"the balance level, which only the host sends",
         [] {
             auto packet = std::make_unique<GameBalanceUpdatePacket>();
             packet->GameBalanceLevel = 7;
             return packet;
         }},
        {"a bonus for another client's hero, which only the host sends",
         [&] {
             auto packet = std::make_unique<BonusToClientPacket>();
             packet->RecipientId = otherHero->GetObjectId();
             packet->GoldPoints = 500;
             return packet;
         }},
        {"a summary of every player, which only the host sends",
         [&] {
             auto packet = std::make_unique<AllPlayersBasicInfoPacket>();
             packet->Players.resize(1);
             packet->Players[0].PlayerId = otherHero->GetObjectId();
             return packet;
         }},
        {"a move of another client's hero", [&] { return moveOf(*otherHero); }},
        {"a move of the monster", [&] { return moveOf(*monster); }},
        {"a place for another client's hero, in the hostile machine's name",
         [&] {
             auto packet = std::make_unique<UpdatePositionPacket>();
             packet->OriginatorId = 1;
             packet->EntityId = otherHero->GetObjectId();
             packet->Coords = WorldCoords(HostileInA(35, 5));
             return packet;
         }},
        {"a place for the host's hero, in host 2's name",
         [&] {
             auto packet = std::make_unique<UpdatePositionPacket>();
             packet->OriginatorId = 2;
             packet->EntityId = hostHero->GetObjectId();
             packet->Coords = WorldCoords(HostileInA(35, 5));
             return packet;
         }},
        {"a teleport of another client's hero",
         [&] {
             auto packet = std::make_unique<StartTeleportPacket>();
             packet->PlayerId = otherHero->GetObjectId();
             return packet;
         }},
        {"a portal opened for another client's hero, which would replace his",
         [&] {
             auto packet = std::make_unique<CreateItemTeleportPacket>();
             packet->Coords = WorldCoords(HostileInA(20, 12));
             packet->Owner = otherHero->GetObjectId();
             packet->ObjectId = IdOfSlot(1, 0x301);
             return packet;
         }},
        {"a portal of its own hero under an id of the host's slot",
         [&] {
             auto packet = std::make_unique<CreateItemTeleportPacket>();
             packet->Coords = WorldCoords(HostileInA(20, 12));
             packet->Owner = ownHero->GetObjectId();
             packet->ObjectId = IdOfSlot(0, 0x302);
             return packet;
         }},
        {"another client's portal closed by naming his hero",
         [&] {
             auto packet = std::make_unique<DestroyItemTeleportPacket>();
             packet->ObjectId = otherHero->GetObjectId();
             return packet;
         }},
        {"another client's portal closed by naming the portal",
         [&] {
             auto packet = std::make_unique<DestroyItemTeleportPacket>();
             packet->ObjectId = otherPortal;
             return packet;
         }},
        {"an item equipped on another client's hero",
         [&] {
             auto packet = std::make_unique<AttachItemConfigCmdPacket>();
             packet->ParentId.SetObjectId(otherHero->GetObjectId());
             packet->ItemId = IdOfSlot(1, 0x200);
             return packet;
         }},
        {"a trade offered as another client's hero",
         [&] {
             auto packet = std::make_unique<TradeInitiatePacket>();
             packet->Sender = otherHero->GetObjectId();
             packet->Receiver = hostHero->GetObjectId();
             return packet;
         }},
        {"gold put into a trade as the host's hero",
         [&] {
             auto packet = std::make_unique<TradeSetGoldPacket>();
             packet->Sender = hostHero->GetObjectId();
             packet->Receiver = otherHero->GetObjectId();
             packet->GoldAmount = 1000;
             return packet;
         }},
        {"gold taken from the host's hero",
         [&] {
             auto packet = std::make_unique<GiveGoldPacket>();
             packet->PlayerId = hostHero->GetObjectId();
             packet->GoldAmount = -50;
             return packet;
         }},
        {"the host's hero made mortal",
         [&] {
             auto packet = std::make_unique<SetInvincibleConfigCmdPacket>();
             packet->ParentId.SetObjectId(hostHero->GetObjectId());
             packet->Invincible = false;
             return packet;
         }},
        {"the monster turned to the heroes' side",
         [&] {
             auto packet = std::make_unique<SetTeamConfigCmdPacket>();
             packet->ParentId.SetObjectId(monster->GetObjectId());
             const Team heroes = Heroes();
             packet->Team.Major = heroes.GetMajor();
             packet->Team.Minor = heroes.GetMinor();
             packet->Team.IsSet = true;
             return packet;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        std::unique_ptr<NetPacket> packet = c.make();
        Send(*packet);
        EXPECT_TRUE(PumpUntil([&] { return log.Contains("Ignored "); }, 3000)) << "the host logs the refusal";
    }
    // The same move for the hostile machine's own hero is taken, after every refused packet.
    Send(*moveOf(*ownHero));
    ASSERT_TRUE(PumpUntil([&] { return IsMoving(*ownHero); }, 3000));
    for (size_t i = 0; i < others.size(); ++i) {
        SCOPED_TRACE(i);
        const Snapshot now = Take(*others[i]);
        EXPECT_LT((now.position - before[i].position).Length(), 0.01f);
        EXPECT_EQ(now.invincible, before[i].invincible);
        EXPECT_EQ(now.team, before[i].team);
        EXPECT_EQ(now.moving, before[i].moving);
        EXPECT_EQ(now.gold, before[i].gold);
    }
    EXPECT_EQ(rules_->GetBalanceLevel(), balance);
    ASSERT_EQ(rules_->GetPortals().size(), 1u) << "no portal was added or closed for the hostile machine";
    EXPECT_EQ(rules_->GetPortals().front().portalId, otherPortal);
    EXPECT_EQ(rules_->GetPortals().front().ownerId, otherHero->GetObjectId());
    // A portal of its own hero under an id of its own slot is taken.
    auto ownPortal = std::make_unique<CreateItemTeleportPacket>();
    ownPortal->Coords = WorldCoords(HostileInA(20, 12));
    ownPortal->Owner = ownHero->GetObjectId();
    ownPortal->ObjectId = IdOfSlot(1, 0x303);
    Send(*ownPortal);
    EXPECT_TRUE(PumpUntil([&] { return rules_->IsPortal(IdOfSlot(1, 0x303)); }, 3000));
    EXPECT_TRUE(rules_->IsPortal(otherPortal));
}

// Spawn data travels inside a packet's object handles and is read before anything looks at who
// sent the packet. A client may bring only its own objects into the game: one of another machine
// must not be made on the host, whatever packet carries it.
TEST_F(HostileClientTest, SpawnDataForAnotherMachinesObjectMakesNothing) {
    ObjectManager& objects = ObjectManager::Instance();
    // Records travel by their place in the record archive, which both machines load alike.
    ArzBuilder arz;
    RecordBytes raiderRecord;
    raiderRecord.Entry(2, arz.Str("Class"), {arz.Str("Character")});
    arz.Add("records\\raider.dbr", raiderRecord);
    const std::vector<uint8_t> archive = arz.Build();
    ASSERT_TRUE(host_->GetDatabaseArchive()->Load(archive, false));
    ASSERT_TRUE(hostile_->GetDatabaseArchive()->Load(archive, false));
    objects.GetTableDepot().SetArchive(host_->GetDatabaseArchive());
    for (const uint32_t owner : {0u, 2u}) {
        SCOPED_TRACE(owner);
        const uint32_t id = IdOfSlot(owner, 0x300 + owner);
        auto* raider = objects.CreateObjectFromFile<Character>("records\\raider.dbr", id);
        ASSERT_NE(raider, nullptr);
        ASSERT_EQ(raider->GetObjectId(), id);
        raider->SetCoords(WorldCoords(world_.InA(20, 20)));
        SpawnActorPacket packet;
        packet.ActorId.SetObjectId(id);
        Send(packet);
        // The machines share one object manager here: the copy the packet was written from goes
        // before the host reads it, so that nothing the host finds under the id was there before.
        objects.DestroyObject(raider);
        objects.DestroyPendingObjects(ObjectManager::kDestroyAll);
        ASSERT_EQ(objects.GetObject(id), nullptr);

        LogCapture log;
        EXPECT_TRUE(PumpUntil([&] { return log.Contains("Ignored spawn data from client 1"); }, 3000));
        Object* made = objects.GetObject(id);
        EXPECT_EQ(made, nullptr) << "the host made another machine's object for the client";
        if (auto* entity = dynamic_cast<Entity*>(made)) {
            gEngine->GetWorld()->RemoveEntity(entity);
            objects.DestroyObject(entity);
        }
    }
}

} // namespace
} // namespace GAME::Testing
