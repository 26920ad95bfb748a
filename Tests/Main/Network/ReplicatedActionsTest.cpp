// Character actions travelling between machines, in the navigation tests' small world with the
// game rules made: an action comes back from its packet with its fields, and a received action
// runs on the character it names unless this machine drives that character itself.
#include "Engine/Entities/ActorConfigCommand.h"
#include "Engine/Navigation/Path.h"
#include "Engine/Network/CharacterActionPackets.h"
#include "Engine/Network/NetworkShim.h"
#include "Engine/Network/SessionPackets.h"
#include "Game/AI/ControllerAI.h"
#include "Game/AI/ControllerCharacter.h"
#include "Game/Characters/CharacterActionHandler.h"
#include "Game/Characters/CharacterActions.h"
#include "Game/Characters/PathFollower.h"
#include "Game/Characters/Player.h"
#include "Game/Characters/ToldPlaces.h"
#include "Main/Network/ClientNetworkController.h"
#include "Main/Network/ReplicatedPackets.h"
#include "Main/Network/ServerNetworkController.h"
#include "Tests/Main/Network/PacketTravel.h"
#include "Tests/Support/Game/CharacterWorld.h"
#include "Tests/Support/LogCapture.h"

#include <algorithm>

namespace GAME::Testing {
namespace {

class ReplicatedActionsTest : public CharacterWorldTest {
protected:
    /// The packet the action makes, written and read back by a fresh packet of its type.
    static std::unique_ptr<NetPacket> Travel(const CharacterAction& action) {
        std::unique_ptr<NetPacket> received = TravelPacket(action.CreatePacket());
        EXPECT_TRUE(received == nullptr || !received->HasReadFailed());
        return received;
    }
    static std::unique_ptr<CharacterAction> Rebuild(const CharacterAction& action) {
        std::unique_ptr<NetPacket> packet = Travel(action);
        const WorldVec3* position = nullptr;
        return packet != nullptr ? CreateActionFromPacket(*packet, position) : nullptr;
    }
    static bool Near(const WorldVec3& a, const WorldVec3& b) { return (a - b).Length() < 0.01f; }
};

TEST_F(ReplicatedActionsTest, ActionsComeBackWithTheirFields) {
    Character* hero = Place(world_.InA(10, 10), Heroes());
    const uint32_t id = hero->GetObjectId();
    {
        MoveToAction sent(id, world_.InA(10, 10), world_.InA(20, 12), 77, 3, 6.5f);
        auto rebuilt = Rebuild(sent);
        auto* move = dynamic_cast<MoveToAction*>(rebuilt.get());
        ASSERT_NE(move, nullptr);
        EXPECT_EQ(move->GetCharacterId(), id);
        EXPECT_TRUE(Near(move->GetFrom(), sent.GetFrom()));
        EXPECT_TRUE(Near(move->GetTo(), sent.GetTo()));
        EXPECT_EQ(move->GetTargetId(), 77u);
        EXPECT_EQ(move->GetSkillIndex(), 3);
        EXPECT_EQ(move->GetValue(), 6.5f);
    }
    {
        AttackAction sent(id, 0x10000050, world_.InA(12, 10), -1, 0xBEEF);
        ApproachMove approach;
        approach.target = world_.InA(11, 10);
        approach.targetId = 0x10000050;
        approach.skillIndex = 2;
        approach.value = 4.0f;
        sent.SetApproachMove(approach);
        auto rebuilt = Rebuild(sent);
        auto* attack = dynamic_cast<AttackAction*>(rebuilt.get());
        ASSERT_NE(attack, nullptr);
        EXPECT_EQ(attack->GetTargetId(), 0x10000050u);
        EXPECT_TRUE(Near(attack->GetTargetPosition(), sent.GetTargetPosition()));
        EXPECT_EQ(attack->GetSkillIndex(), -1);
        EXPECT_EQ(attack->GetSeed(), 0xBEEF);
        ApproachMove back;
        ASSERT_TRUE(attack->WriteApproachMove(back));
        EXPECT_TRUE(Near(back.target, approach.target));
        EXPECT_EQ(back.targetId, approach.targetId);
        EXPECT_EQ(back.skillIndex, 2);
        EXPECT_EQ(back.value, 4.0f);
    }
    {
        DieAction sent(id, {0x10000061, 0x10000062});
        auto rebuilt = Rebuild(sent);
        auto* die = dynamic_cast<DieAction*>(rebuilt.get());
        ASSERT_NE(die, nullptr);
        EXPECT_EQ(die->GetReservedIds(), (std::vector<uint32_t>{0x10000061, 0x10000062}));
        ApproachMove none;
        EXPECT_FALSE(die->WriteApproachMove(none));
    }
    {
        Md5Digest name;
        name.bytes[0] = 0xAB;
        name.bytes[15] = 0xCD;
        PlayAnimationAction sent(id, 5, name, true, 3, 1.5f);
        auto rebuilt = Rebuild(sent);
        auto* play = dynamic_cast<PlayAnimationAction*>(rebuilt.get());
        ASSERT_NE(play, nullptr);
        EXPECT_EQ(play->GetKind(), 5);
        EXPECT_EQ(play->GetAnimationName().bytes, name.bytes);
        EXPECT_TRUE(play->GetLoop());
        EXPECT_EQ(play->GetHold(), 3);
        EXPECT_EQ(play->GetSpeed(), 1.5f);
    }
    {
        EngageNpcAction sent(id, 0x10000070, 1, 1);
        auto rebuilt = Rebuild(sent);
        auto* engage = dynamic_cast<EngageNpcAction*>(rebuilt.get());
        ASSERT_NE(engage, nullptr);
        EXPECT_EQ(engage->GetNpcId(), 0x10000070u);
    }
    {
        RespawnAction sent(id, WorldCoords(world_.InA(30, 30)));
        auto rebuilt = Rebuild(sent);
        auto* respawn = dynamic_cast<RespawnAction*>(rebuilt.get());
        ASSERT_NE(respawn, nullptr);
        EXPECT_TRUE(Near(respawn->GetCoords().GetOrigin(), world_.InA(30, 30)));
    }
    for (int32_t kind :
         {static_cast<int32_t>(CharacterActionType::TakeStun), static_cast<int32_t>(CharacterActionType::Spawn)}) {
        std::unique_ptr<CharacterAction> sent;
        if (kind == static_cast<int32_t>(CharacterActionType::TakeStun)) {
            sent = std::make_unique<TakeStunAction>(id);
        } else {
            sent = std::make_unique<SpawnAction>(id);
        }
        auto rebuilt = Rebuild(*sent);
        ASSERT_NE(rebuilt, nullptr) << kind;
        EXPECT_EQ(rebuilt->GetActionType(), kind);
        EXPECT_EQ(rebuilt->GetCharacterId(), id);
    }
}

// An idle, long idle, pick-up, use or attack names where the character stood, for a receiver
// that cannot run the action.
TEST_F(ReplicatedActionsTest, StandingActionsGiveTheCharactersPosition) {
    Character* hero = Place(world_.InA(10, 10), Heroes());
    PickUpAction sent(hero->GetObjectId(), 0x10000090);
    std::unique_ptr<NetPacket> packet = Travel(sent);
    ASSERT_NE(packet, nullptr);
    const WorldVec3* position = nullptr;
    auto rebuilt = CreateActionFromPacket(*packet, position);
    ASSERT_NE(rebuilt, nullptr);
    ASSERT_NE(position, nullptr);
    EXPECT_TRUE(Near(*position, hero->GetPosition()));
    EXPECT_EQ(static_cast<PickUpAction&>(*rebuilt).GetTargetId(), 0x10000090u);

    ChatAction chat(hero->GetObjectId(), 0x10000091);
    packet = Travel(chat);
    ASSERT_NE(packet, nullptr);
    rebuilt = CreateActionFromPacket(*packet, position);
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(position, nullptr);
}

TEST_F(ReplicatedActionsTest, PacketsThatCannotBecomeAnActionAreFiltered) {
    Character* hero = Place(world_.InA(10, 10), Heroes());
    LogCapture log;
    {
        // A move whose start lies in no region.
        MoveToPacket move;
        move.EntityId.SetObjectId(hero->GetObjectId());
        move.WorldLocation = world_.InA(20, 20);
        const WorldVec3* position = nullptr;
        EXPECT_EQ(CreateActionFromPacket(move, position), nullptr);
        HandleCharacterActionPacket(move);
    }
    {
        // A pick-up by a character this machine does not have.
        PickUpItemPacket pickUp;
        pickUp.EntityId.SetObjectId(0x1000FFFF);
        HandleCharacterActionPacket(pickUp);
    }
    {
        // An idle whose character came with spawn data no record makes: nothing behind it is read.
        Bytes body;
        body.U8(0).U32(0x1000FFF0).U8(1).U32(0xFFFFFFFF).Raw({0xFF, 0x2F, 0, 0, 0, 0, 0, 0});
        PacketHeader header;
        header.packetType = 63;
        header.packetSize = static_cast<uint16_t>(PacketHeader::kSize + body.Size());
        header.BuildImage();
        std::vector<uint8_t> datagram(header.image.begin(), header.image.end());
        datagram.insert(datagram.end(), body.data.begin(), body.data.end());
        IdleActionPacket idle;
        idle.Read(datagram.data(), static_cast<int32_t>(datagram.size()));
        ASSERT_TRUE(idle.HasReadFailed());
        const WorldVec3* position = nullptr;
        EXPECT_EQ(CreateActionFromPacket(idle, position), nullptr);
        EXPECT_EQ(position, nullptr);
        EXPECT_TRUE(log.Contains("Error creating entity"));
    }
    // The filtered move and pick-up, and the spawn the reader could not make.
    EXPECT_EQ(log.Count(LogLevel::Error), 3u);
    EXPECT_FALSE(log.Contains("no object with objectID"));
    EXPECT_TRUE(log.Contains("NetworkController: CharacterAction packet filtered (objectID mismatch?)."));
    EXPECT_EQ(hero->GetActionHandler().GetCurrentAction(), nullptr);
}

TEST_F(ReplicatedActionsTest, ReceivedActionsRunOnlyOnCharactersDrivenElsewhere) {
    Character* local = Place(world_.InA(10, 10), Heroes(), true);
    Character* remote = Place(world_.InA(14, 10), Heroes(), true);
    Control<ControllerAI>(*local, "ControllerAI");
    Control<ControllerAI>(*remote, "ControllerAI");
    local->SetLocallyControlled(true);
    remote->SetLocallyControlled(false);
    const CharacterAction* before = local->GetActionHandler().GetCurrentAction();
    LogCapture log;

    for (Character* character : {local, remote}) {
        MoveToAction move(character->GetObjectId(), character->GetPosition(), world_.InA(20, 20), 0, -1, 5.0f);
        std::unique_ptr<NetPacket> packet = Travel(move);
        ASSERT_NE(packet, nullptr);
        HandleCharacterActionPacket(*packet);
    }
    EXPECT_EQ(local->GetActionHandler().GetCurrentAction(), before);
    ASSERT_NE(remote->GetActionHandler().GetCurrentAction(), nullptr);
    EXPECT_EQ(remote->GetActionHandler().GetCurrentAction()->GetActionType(),
              static_cast<int32_t>(CharacterActionType::MoveTo));
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);

    // A character of no known id.
    std::unique_ptr<NetPacket> unknown = Travel(IdleAction(0x1000FFFE));
    ASSERT_NE(unknown, nullptr);
    HandleCharacterActionPacket(*unknown);
    EXPECT_TRUE(log.Contains("NetworkController: CharacterAction filtered, no object with objectID 268500990"));
}

// The owner's word that a character died reaches a copy that still holds some life, as when the
// copy never heard of the final blow: the copy dies with no life left.
TEST_F(ReplicatedActionsTest, ACopyThatDiesOnItsOwnersWordKeepsNoLife) {
    Character* copy = Place(world_.InA(14, 10), Monsters(), true);
    Control<ControllerAI>(*copy, "ControllerAI");
    copy->SetLocallyControlled(false);
    copy->GetBio().SetReplicatedState(2, 0, true);
    copy->GetBio().TakeDamage(0.5f);
    ASSERT_FLOAT_EQ(copy->GetLife(), 1.5f);

    std::unique_ptr<NetPacket> packet = Travel(DieAction(copy->GetObjectId(), {}));
    ASSERT_NE(packet, nullptr);
    HandleCharacterActionPacket(*packet);
    EXPECT_EQ(copy->GetLifeState(), LifeState::Dying);
    EXPECT_EQ(copy->GetLife(), 0.0f);
    EXPECT_TRUE(copy->GetBio().IsTracking()) << "an update must not fill the life again";
}

// A fall in a network game starts on every machine where the driving machine last said the
// character stood, as its packet rounds the place (to 1/128 of a unit), turned toward what it
// attacked: the driven character itself, which moved a little since, and a copy of it on another
// machine stand in one place, one way, before they fall. Once a move is sent, no place is known.
TEST_F(ReplicatedActionsTest, TheDriverAndACopyStandWhereTheDriversPacketSaidBeforeAFall) {
    gEngine->SetServerMode();
    ASSERT_TRUE(gEngine->IsNetworkGame());
    Character* driven = Place(WorldVec3(world_.A(), {10.3f, 0.0f, 10.7f}), Monsters(), true);
    Character* copy = Place(world_.InA(14, 14), Monsters(), true);
    driven->SetLocallyControlled(true);
    copy->SetLocallyControlled(false);
    const WorldVec3 bitten(world_.A(), {12.1f, 0.0f, 11.9f});
    AttackAction bite(driven->GetObjectId(), 0x10000050, bitten, -1, 77);
    std::unique_ptr<NetPacket> packet = Travel(bite);
    ASSERT_NE(packet, nullptr);
    // The same packet reaches the copy, which another machine knows under the driven one's id.
    auto* told = dynamic_cast<AttackPacket*>(packet.get());
    ASSERT_NE(told, nullptr);
    told->AttackerId.SetObjectId(copy->GetObjectId());
    HandleCharacterActionPacket(*told);

    WorldCoords nudged = driven->GetCoords();
    nudged.SetOrigin(WorldVec3(world_.A(), {10.304f, 0.0f, 10.702f}));
    gEngine->GetWorld()->MoveEntity(driven, nudged);
    StandWhereLastTold(*driven);
    StandWhereLastTold(*copy);
    const WorldCoords& a = driven->GetCoords();
    const WorldCoords& b = copy->GetCoords();
    EXPECT_EQ(a.GetOrigin().GetRegion(), b.GetOrigin().GetRegion());
    EXPECT_EQ(a.GetOrigin().GetRegionPosition(), b.GetOrigin().GetRegionPosition());
    EXPECT_EQ(a.GetOrigin().GetRegionPosition().x, 10.296875f) << "rounded down to 1/128 as the packet carries it";
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(a.GetRow(row), b.GetRow(row)) << row;
    }
    EXPECT_GT(a.GetRow(2).x, 0.7f) << "turned toward the bitten place";

    // A move sent since: the driven character stays where it is.
    MoveToAction move(driven->GetObjectId(), driven->GetPosition(), world_.InA(20, 20), 0, -1, 5.0f);
    ASSERT_NE(move.CreatePacket(), nullptr);
    gEngine->GetWorld()->MoveEntity(driven, nudged);
    StandWhereLastTold(*driven);
    EXPECT_EQ(driven->GetCoords().GetOrigin().GetRegionPosition(), nudged.GetOrigin().GetRegionPosition());
    gEngine->SetSinglePlayerMode();
}

// A place told for a character belongs to that character in the level it was told in: one that
// left its level and came back, or that went and another came under its id, falls from where it
// stands.
TEST_F(ReplicatedActionsTest, APlaceToldForACharacterThatLeftIsForgotten) {
    gEngine->SetServerMode();
    ASSERT_TRUE(gEngine->IsNetworkGame());
    const WorldVec3 stood(world_.A(), {10.3f, 0.0f, 10.7f});
    const WorldVec3 nudged(world_.A(), {10.304f, 0.0f, 10.702f});
    const WorldVec3 bitten(world_.A(), {12.1f, 0.0f, 11.9f});
    const auto tell = [&](Character& character) {
        character.SetLocallyControlled(true);
        EXPECT_NE(AttackAction(character.GetObjectId(), 0x10000050, bitten, -1, 77).CreatePacket(), nullptr);
    };
    const auto fallsWhereItStands = [&](Character& character) {
        StandWhereLastTold(character);
        EXPECT_EQ(character.GetCoords().GetOrigin().GetRegionPosition(), nudged.GetRegionPosition());
    };
    {
        SCOPED_TRACE("left its level and came back");
        Character* driven = Place(stood, Monsters(), true);
        tell(*driven);
        gEngine->GetWorld()->RemoveEntity(driven);
        ASSERT_TRUE(gEngine->GetWorld()->AddEntity(driven, WorldCoords(nudged), true));
        fallsWhereItStands(*driven);
    }
    {
        SCOPED_TRACE("went, and another came under its id");
        Character* gone = Place(stood, Monsters(), true);
        const uint32_t id = gone->GetObjectId();
        tell(*gone);
        made_.erase(std::find(made_.begin(), made_.end(), gone));
        ObjectManager::Instance().DestroyObject(gone);
        ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
        Character* after = Place(nudged, Monsters(), true, "Character", id);
        ASSERT_EQ(after->GetObjectId(), id);
        fallsWhereItStands(*after);
    }
    gEngine->SetSinglePlayerMode();
}

// Without a character controller to run it, an attack only puts the attacker where it stood.
TEST_F(ReplicatedActionsTest, AnAttackWithoutAControllerMovesTheAttacker) {
    Character* attacker = Place(world_.InA(10, 10), Heroes());
    attacker->SetLocallyControlled(false);
    AttackPacket attack;
    attack.AttackerId.SetObjectId(attacker->GetObjectId());
    attack.DefenderId = 0x10000050;
    attack.Location = world_.InA(12, 10);
    attack.SkillNumber = -1;
    attack.AttackerPosition = world_.InA(11, 11);
    HandleCharacterActionPacket(attack);
    EXPECT_TRUE(Near(attacker->GetPathFollower().GetPosition(), world_.InA(11, 11)));
    EXPECT_EQ(attacker->GetActionHandler().GetCurrentAction(), nullptr);
}

// A copy that no controller drives runs no action it is sent, but goes on with the move it was
// making. The place its owner's machine reports for it is where that move goes on from, toward
// the same destination. (The run here has no root motion: every frame puts the follower at its
// path's cursor, which a move that merely took the place told would put back on the old path.)
TEST_F(ReplicatedActionsTest, AMovingCopyWithoutAControllerGoesOnFromThePlaceReported) {
    Character* copy = Place(world_.InA(10, 10), Heroes(), true);
    copy->SetLocallyControlled(false);
    const WorldVec3 destination = world_.InA(30, 10);
    copy->MoveTo(destination);
    Run(100);
    ASSERT_TRUE(copy->IsMoving());
    const WorldVec3 reported = world_.InA(12, 16);

    IdleActionPacket idle;
    idle.EntityId.SetObjectId(copy->GetObjectId());
    idle.Position = reported;
    HandleCharacterActionPacket(idle);
    Run(100);
    EXPECT_TRUE(copy->IsMoving());
    EXPECT_TRUE(Near(copy->GetPosition(), reported)) << "the move goes on from the place reported";
    EXPECT_TRUE(Near(copy->GetPathFollower().GetDestination(), destination));
    const std::unique_ptr<Path> fresh = copy->FindPathTo(destination);
    ASSERT_NE(fresh, nullptr);
    ASSERT_NE(copy->GetPath(), nullptr);
    EXPECT_NEAR(copy->GetPath()->GetLength(), fresh->GetLength(), 0.01f);
}

// The machine that drives a character tells the others where it has come to stand. A copy that
// still runs a move there, as one that started late or took another way round does, is on a move
// its owner has ended: on the host and on a client alike it stands at the place told and stays
// there. A copy that stands is put there.
TEST_F(ReplicatedActionsTest, ACopyToldWhereItsOwnerHasItStandingStandsThereEvenWhileItStillRuns) {
    ServerNetworkController host;
    ClientNetworkController client;
    const struct {
        const char* machine;
        NetworkController* controller;
        bool running;
    } cases[] = {{"host", &host, true}, {"client", &client, true}, {"host", &host, false}, {"client", &client, false}};
    const WorldVec3 stands = world_.InA(12, 14);
    uint32_t counter = 0x100;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.machine) + (c.running ? ", running" : ", standing"));
        // The hero of the client on machine 1, as the host and the other clients know him.
        Character* copy = Place(world_.InA(10, 10), Heroes(), true, "Character", (1u << 28) | ++counter);
        Control<ControllerAI>(*copy, "ControllerAI");
        copy->SetLocallyControlled(false);
        if (c.running) {
            std::unique_ptr<NetPacket> move =
                Travel(MoveToAction(copy->GetObjectId(), copy->GetPosition(), world_.InA(30, 10), 0, -1, 5.0f));
            ASSERT_NE(move, nullptr);
            HandleCharacterActionPacket(*move);
            ASSERT_TRUE(copy->IsMoving());
        }
        UpdatePositionPacket told;
        told.SetHostId(1);
        told.OriginatorId = 1;
        told.EntityId = copy->GetObjectId();
        told.Coords = WorldCoords(stands);
        c.controller->HandlePacket(&told);
        EXPECT_FALSE(copy->IsMoving());
        EXPECT_TRUE(Near(copy->GetPosition(), stands));
        EXPECT_TRUE(Near(copy->GetCoords().GetOrigin(), stands));
        Run(1000);
        EXPECT_FALSE(copy->IsMoving());
        EXPECT_TRUE(Near(copy->GetCoords().GetOrigin(), stands)) << "and stays there";
    }
}

// A copy runs each of its owner's moves as late as the move reached its machine, so it may still be
// on its way when the owner's idle comes, sent as the owner's move ended where it led; the copy's
// controller turns an idle away while a move runs. The copy stands where the idle says at once,
// on the host as on a client, instead of running on for the rest of the way. An idle that names a
// place short of where the move leads, as when the owner runs on, changes nothing.
TEST_F(ReplicatedActionsTest, ACopyStillOnItsOwnersEndedMoveStandsWhereTheOwnersIdleSays) {
    ServerNetworkController host;
    ClientNetworkController client;
    const struct {
        const char* machine;
        NetworkController* controller;
        bool atTheEnd;
    } cases[] = {{"host", &host, true}, {"client", &client, true}, {"host", &host, false}, {"client", &client, false}};
    uint32_t counter = 0x200;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.machine) + (c.atTheEnd ? ", idle where the move ends" : ", idle on the way"));
        // The hero of the client on machine 1, as the host and the other clients know him.
        auto* copy = static_cast<Player*>(Place(world_.InA(10, 10), Heroes(), true, "Player", (1u << 28) | ++counter));
        copy->SetLocallyControlled(false);
        Control<ControllerCharacter>(*copy, "ControllerCharacter");
        // A hero runs in the set of whatever weapon he holds.
        for (int32_t style = 0; style < 6; ++style) {
            if (AnimationSet* set = copy->GetAnimationSetForStyle(style)) {
                set->SetAnimation(static_cast<int>(AnimationKind::Run), "anims/run.anm", "", 1.0f, 1.0f);
            }
        }
        std::unique_ptr<NetPacket> move =
            Travel(MoveToAction(copy->GetObjectId(), copy->GetPosition(), world_.InA(30, 10), 0, -1, 5.0f));
        ASSERT_NE(move, nullptr);
        HandleCharacterActionPacket(*move);
        ASSERT_TRUE(copy->IsMoving());
        Run(400);
        ASSERT_TRUE(copy->IsMoving());
        ASSERT_NE(copy->GetPath(), nullptr);
        const WorldVec3 end = copy->GetPath()->GetEnd();
        ASSERT_GT((end - copy->GetPosition()).Length(), 5.0f) << "most of the way still to go";

        const WorldVec3 owner = c.atTheEnd ? end : world_.InA(16, 10);
        std::unique_ptr<NetPacket> idle = Travel(IdleAction(copy->GetObjectId()));
        ASSERT_NE(idle, nullptr);
        static_cast<IdleActionPacket&>(*idle).Position = owner;
        idle->SetHostId(1);
        c.controller->HandlePacket(idle.get());
        if (!c.atTheEnd) {
            EXPECT_TRUE(copy->IsMoving());
            continue;
        }
        EXPECT_FALSE(copy->IsMoving());
        EXPECT_TRUE(Near(copy->GetPosition(), owner));
        EXPECT_TRUE(Near(copy->GetCoords().GetOrigin(), owner));
        Run(1000);
        EXPECT_FALSE(copy->IsMoving());
        EXPECT_TRUE(Near(copy->GetCoords().GetOrigin(), owner)) << "and stays there";
    }
}

// Only the machine that drives a hero asks the host for what he picks up. A copy plays the
// pick-up its owner sent, at the pace of its own machine's frames: a request of its own would
// reach the host late on a busy machine, after the owner had let the thing go again, and put it
// back into his sack on every machine.
TEST_F(ReplicatedActionsTest, OnlyTheMachineThatDrivesAHeroAsksForWhatHePicksUp) {
    gEngine->SetServerMode();
    ASSERT_TRUE(gEngine->IsNetworkGame());
    NetworkShim& shim = *gEngine->GetNetworkShim();
    shim.SetStatisticsEnabled(true);
    constexpr auto kPickUpRequest = static_cast<uint32_t>(ConfigCommandType::PickUpItem);
    Character* own = Place(world_.InA(10, 10), Heroes(), true);
    // The hero of the client on machine 1, as the host knows him.
    Character* copy = Place(world_.InA(20, 10), Heroes(), true, "Character", (1u << 28) | 0x180);
    for (Character* hero : {own, copy}) {
        Control<ControllerCharacter>(*hero, "ControllerCharacter");
        hero->GetAnimationSet()->SetAnimation(static_cast<int>(AnimationKind::Pickup), "anims/walk.anm", "", 1.0f,
                                              1.0f);
    }
    own->SetLocallyControlled(true);
    copy->SetLocallyControlled(false);
    const uint32_t ownItem = Mark(world_.InA(11, 10), "Item")->GetObjectId();
    const uint32_t copysItem = Mark(world_.InA(21, 10), "Item")->GetObjectId();

    own->GetActionHandler().Execute(std::make_unique<PickUpAction>(own->GetObjectId(), ownItem));
    std::unique_ptr<NetPacket> sent = Travel(PickUpAction(copy->GetObjectId(), copysItem));
    ASSERT_NE(sent, nullptr);
    HandleCharacterActionPacket(*sent);
    for (Character* hero : {own, copy}) {
        CharacterAction* pickUp = hero->GetActionHandler().GetCurrentAction();
        ASSERT_NE(pickUp, nullptr);
        ASSERT_EQ(pickUp->GetActionType(), static_cast<int32_t>(CharacterActionType::PickUp));
        ASSERT_TRUE(pickUp->IsActive()) << "the pick-up plays";
        pickUp->OnAnimationEvent(HashName("Pickup"));
    }
    const ShimPacketStats* asked = shim.FindStats(own->GetObjectId(), kPickUpRequest);
    ASSERT_NE(asked, nullptr) << "the host's own hero asks for his";
    EXPECT_EQ(asked->count, 1);
    EXPECT_EQ(shim.FindStats(copy->GetObjectId(), kPickUpRequest), nullptr)
        << "the copy leaves the asking to its owner's machine";
    shim.SetStatisticsEnabled(false);
    gEngine->SetSinglePlayerMode();
}

// A copy that stands within half a unit of the place told stays where it stands, but in the region
// the place is told in: next to a border the two may lie in regions side by side, and a copy left
// in the other one belongs to that region's level while its owner and the host have it in this
// one.
TEST_F(ReplicatedActionsTest, ACopyToldAPlaceJustAcrossARegionBorderStandsInTheRegionTold) {
    ClientNetworkController client;
    Character* copy = Place(world_.InB(0.2f, 10), Heroes(), true, "Character", (1u << 28) | 0x200);
    Control<ControllerAI>(*copy, "ControllerAI");
    copy->SetLocallyControlled(false);
    ASSERT_EQ(copy->GetRegion(), world_.B());
    const WorldVec3 stands = copy->GetPosition();
    const WorldVec3 told = world_.InA(NavigationWorld::kRegionSize - 0.1f, 10);
    ASSERT_LT((told - stands).Length(), 0.5f);

    UpdatePositionPacket update;
    update.SetHostId(1);
    update.OriginatorId = 1;
    update.EntityId = copy->GetObjectId();
    update.Coords = WorldCoords(told);
    client.HandlePacket(&update);
    EXPECT_EQ(copy->GetRegion(), world_.A());
    EXPECT_EQ(copy->GetPosition().GetRegion(), world_.A());
    EXPECT_TRUE(Near(copy->GetPosition(), stands)) << "not moved: it stands within half a unit";
    EXPECT_TRUE(Near(copy->GetCoords().GetOrigin(), stands));
    Run(1000);
    EXPECT_EQ(copy->GetRegion(), world_.A()) << "and stays there";
    EXPECT_TRUE(Near(copy->GetCoords().GetOrigin(), stands));
}

} // namespace
} // namespace GAME::Testing
