/*
 * Checks that actor commands survive the way from sender to receiver: a command is turned into a
 * packet, carried across, and rebuilt, and the rebuilt command must match the one sent. Cases()
 * supplies a table of named factories and comparers, with Make hiding the concrete command class
 * so that different commands fit in one list. The first test walks that table, sends each command
 * through Travel and checks type and actor id itself before it hands the remaining fields to the
 * case's comparer. The other tests cover what the table cannot express: a field that deliberately
 * comes back changed, packets that yield no command, and a packet whose reading fails.
 */
#include "Main/Network/ReplicatedPackets.h"
#include "Engine/Network/ConfigCommandPackets.h"
#include "Engine/Network/NetworkPacketCreator.h"
#include "Game/Rules/Commands/ConfigCommands.h"
#include "Tests/Main/Network/PacketTravel.h"
#include "Tests/Support/ByteBuilder.h"
#include "Tests/Support/Engine/ProcessEngine.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace GAME {
namespace {

/// The command rebuilt on a receiver from the packet the command makes on its sender.
std::unique_ptr<ActorConfigCommand> Travel(const ActorConfigCommand& command) {
    // A null from the journey is passed on as a null command, so the ASSERT_NE in the calling test
    // reports it instead of a crash here. The received packet is destroyed when this function
    // returns, so a rebuilt command must hold its own data and not point into the packet.
    std::unique_ptr<NetPacket> received = Testing::TravelPacket(command.CreatePacket());
    return received != nullptr ? CreateConfigCmdFromPacket(*received) : nullptr;
}

// The cast is not checked at run time: the object passed in must really be a Command. Make relies
// on this when it hands two base references to a comparer written for one class.
template <class Command>
const Command& As(const ActorConfigCommand& command) {
    return static_cast<const Command&>(command);
}

// One row of the table. Both functions speak only of the base class, which lets rows for unrelated
// command classes share a vector.
struct Case {
    // Given to SCOPED_TRACE by the test, so a failure inside a comparer shows which row it belongs
    // to.
    std::string name;
    // A factory and not a finished command: building the table creates no commands, and the one
    // under test lives only for its own turn of the loop.
    std::function<std::unique_ptr<ActorConfigCommand>()> make;
    /// Compares the fields of the sent and the rebuilt command.
    std::function<void(const ActorConfigCommand&, const ActorConfigCommand&)> compare;
};

// Command has to be named by the caller, because it cannot be deduced from a lambda passed as a
// std::function. Naming it also settles the types of comparers written with const auto&: they are
// called with const Command& and can use that class's getters.
template <class Command>
Case Make(std::string name, std::function<std::unique_ptr<ActorConfigCommand>()> make,
          std::function<void(const Command&, const Command&)> compare) {
    // The typed comparer is captured by copy because the returned Case outlives this call; a
    // reference to the parameter would dangle by the time the test runs it.
    return {std::move(name), std::move(make), [compare](const ActorConfigCommand& a, const ActorConfigCommand& b) {
                compare(As<Command>(a), As<Command>(b));
            }};
}

// For commands built from an actor id alone. The comparer is empty because the test already
// compares type and actor id for every row.
template <class Command>
Case ParentOnly(std::string name) {
    // Same value as kActor, which is declared further down and so cannot be named here. The two
    // need not agree, since a rebuilt command is compared only with the one it was made from.
    return Make<Command>(
        std::move(name), [] { return std::make_unique<Command>(0x10000020); }, [](const Command&, const Command&) {});
}

// For commands built from an actor id and one number. The factory captures the amount by value, as
// it runs after this function has returned.
template <class Command>
Case Amount(std::string name, int32_t amount) {
    return Make<Command>(
        std::move(name), [amount] { return std::make_unique<Command>(0x10000020, amount); },
        [](const Command& a, const Command& b) { EXPECT_EQ(a.GetAmount(), b.GetAmount()); });
}

// A quarter turn, not symmetric on purpose of the check: exchanging rows and columns would give
// (0, 0, -1) as the first row instead of (0, 0, 1). A frame that came back as identity would fail
// on rows 0 and 2.
WorldCoords Frame() {
    WorldCoords frame;
    frame.SetRow(0, {0, 0, 1});
    frame.SetRow(1, {0, 1, 0});
    frame.SetRow(2, {-1, 0, 0});
    return frame;
}

// Compares the three rows exactly, without a tolerance. The 0, 1 and -1 of Frame are exact as
// floating-point numbers; a frame with other angles would pass only if the packet keeps every bit
// of its components. Nothing beyond the rows is compared.
void ExpectSameRows(const WorldCoords& a, const WorldCoords& b) {
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(a.GetRow(row).x, b.GetRow(row).x);
        EXPECT_EQ(a.GetRow(row).y, b.GetRow(row).y);
        EXPECT_EQ(a.GetRow(row).z, b.GetRow(row).z);
    }
}

// A namespace-scope constant, so the factories below can use it without capturing anything.
constexpr uint32_t kActor = 0x10000020;

// To cover another command, add a row with its constructor arguments and a comparer for its
// getters. Give neighbouring fields of the same type different values, so that two fields
// exchanged in the packet show up as a mismatch. Rows do not depend on one another or on their
// order.
std::vector<Case> Cases() {
    std::vector<Case> cases;
    cases.push_back(Make<AttachItemConfigCmd>(
        "attach", [] { return std::make_unique<AttachItemConfigCmd>(kActor, 0x10000031, 7); },
        [](const auto& a, const auto& b) {
            EXPECT_EQ(a.GetItemId(), b.GetItemId());
            EXPECT_EQ(a.GetEquipLocation(), b.GetEquipLocation());
        }));
    cases.push_back(Make<DetachItemConfigCmd>(
        "detach", [] { return std::make_unique<DetachItemConfigCmd>(kActor, 0x10000031); },
        [](const auto& a, const auto& b) { EXPECT_EQ(a.GetItemId(), b.GetItemId()); }));
    cases.push_back(Make<ReleasePetConfigCmd>(
        "release pet", [] { return std::make_unique<ReleasePetConfigCmd>(kActor, 0x10000040); },
        [](const auto& a, const auto& b) { EXPECT_EQ(a.GetPetId(), b.GetPetId()); }));
    // Both offsets are exact in binary, so plain equality is enough, and they differ in size and
    // sign, so exchanging X and Z fails.
    cases.push_back(Make<DropItemConfigCmd>(
        "drop", [] { return std::make_unique<DropItemConfigCmd>(kActor, 0x10000031, 1.25f, -0.5f); },
        [](const auto& a, const auto& b) {
            EXPECT_EQ(a.GetItemId(), b.GetItemId());
            EXPECT_EQ(a.GetOffsetX(), b.GetOffsetX());
            EXPECT_EQ(a.GetOffsetZ(), b.GetOffsetZ());
        }));
    cases.push_back(Make<DropItemFromEquipLocationConfigCmd>(
        "drop from equipment",
        [] { return std::make_unique<DropItemFromEquipLocationConfigCmd>(kActor, 0x10000031, 3, true); },
        [](const auto& a, const auto& b) {
            EXPECT_EQ(a.GetItemId(), b.GetItemId());
            EXPECT_EQ(a.GetEquipLocation(), b.GetEquipLocation());
            EXPECT_EQ(a.GetToss(), b.GetToss());
        }));
    cases.push_back(Make<UseItemConfigCmd>(
        "use item", [] { return std::make_unique<UseItemConfigCmd>(kActor, 0x10000031, true); },
        [](const auto& a, const auto& b) {
            EXPECT_EQ(a.GetItemId(), b.GetItemId());
            EXPECT_EQ(a.GetConsume(), b.GetConsume());
        }));
    // The relic and its target have different ids, 0x10000032 and 0x10000031, so reading them in
    // the wrong order is noticed.
    cases.push_back(Make<UseRelicConfigCmd>(
        "use relic", [] { return std::make_unique<UseRelicConfigCmd>(kActor, 0x10000032, 0x10000031); },
        [](const auto& a, const auto& b) {
            EXPECT_EQ(a.GetRelicId(), b.GetRelicId());
            EXPECT_EQ(a.GetTargetItemId(), b.GetTargetItemId());
        }));
    cases.push_back(Make<CharPickUpConfigCmd>(
        "pick up", [] { return std::make_unique<CharPickUpConfigCmd>(kActor, 0x10000033); },
        [](const auto& a, const auto& b) { EXPECT_EQ(a.GetItemId(), b.GetItemId()); }));
    // The three levels are 3, 1 and 2, so no two can change places unseen. The duration needs more
    // than one byte: 8000 is 0x1F40, and a field cut to its low byte would come back as 64.
    cases.push_back(Make<CreateRemoveSkillBuffConfigCmd>(
        "skill buff",
        [] { return std::make_unique<CreateRemoveSkillBuffConfigCmd>(kActor, "", 3, "", 1, "", 2, 8000, 0x10000021); },
        [](const auto& a, const auto& b) {
            EXPECT_EQ(a.GetBuffName(), b.GetBuffName());
            EXPECT_EQ(a.GetBuffLevel(), b.GetBuffLevel());
            EXPECT_EQ(a.GetModifierLevel1(), b.GetModifierLevel1());
            EXPECT_EQ(a.GetModifierLevel2(), b.GetModifierLevel2());
            EXPECT_EQ(a.GetDurationMs(), b.GetDurationMs());
            EXPECT_EQ(a.GetCasterId(), b.GetCasterId());
        }));
    cases.push_back(Make<SkillTargetResultConfigCmd>(
        "skill result",
        [] {
            // The target list ends in a 0 that has to survive: the vectors are compared by length,
            // order and content, so dropping the zero entry would leave one element against two.
            // The seed 0x1234 has two different bytes, which exposes a swapped byte order. The
            // position is left at its default and is not compared.
            return std::make_unique<SkillTargetResultConfigCmd>(kActor, 2, std::vector<uint32_t>{0x10000050, 0},
                                                                WorldVec3(), 0x1234, 0x10000031, true, 5);
        },
        [](const auto& a, const auto& b) {
            EXPECT_EQ(a.GetSkillIndex(), b.GetSkillIndex());
            EXPECT_EQ(a.GetTargetIds(), b.GetTargetIds());
            EXPECT_EQ(a.GetSeed(), b.GetSeed());
            EXPECT_EQ(a.GetWeaponId(), b.GetWeaponId());
            EXPECT_EQ(a.GetMelee(), b.GetMelee());
            EXPECT_EQ(a.GetHitCounter(), b.GetHitCounter());
        }));
    cases.push_back(ParentOnly<IncrementBaseStrengthConfigCmd>("strength up"));
    cases.push_back(ParentOnly<IncrementBaseDexterityConfigCmd>("dexterity up"));
    cases.push_back(ParentOnly<IncrementBaseIntelligenceConfigCmd>("intelligence up"));
    // Of the four Amount rows, life up and mana down send a number, while mana up and life down
    // send 0, so zero is tried as an amount for both an increment and a decrement.
    cases.push_back(Amount<IncrementBaseLifeConfigCmd>("life up", 40));
    cases.push_back(Amount<IncrementBaseManaConfigCmd>("mana up", 0));
    cases.push_back(ParentOnly<ReleaseTrapConfigCmd>("trap"));
    cases.push_back(ParentOnly<ReleaseStunConfigCmd>("stun"));
    cases.push_back(ParentOnly<ReleaseImmobilizeConfigCmd>("immobilize"));
    cases.push_back(Make<CreateProjectileConfigCmd>(
        "projectile",
        [] {
            // The skill index of -1 has to keep its sign: sent as one byte and read back unsigned
            // it would become 255. The seed 0xFFFF fills sixteen bits, so a narrower field would
            // lose some of them.
            return std::make_unique<CreateProjectileConfigCmd>(kActor, -1, 0x10000031, Frame(), 0x10000050, WorldVec3(),
                                                               0x10000060, 0xFFFF, 12);
        },
        [](const auto& a, const auto& b) {
            EXPECT_EQ(a.GetSkillIndex(), b.GetSkillIndex());
            EXPECT_EQ(a.GetWeaponId(), b.GetWeaponId());
            ExpectSameRows(a.GetLaunchCoords(), b.GetLaunchCoords());
            EXPECT_EQ(a.GetTargetId(), b.GetTargetId());
            EXPECT_EQ(a.GetProjectileId(), b.GetProjectileId());
            EXPECT_EQ(a.GetSeed(), b.GetSeed());
            EXPECT_EQ(a.GetHitCounter(), b.GetHitCounter());
        }));
    cases.push_back(Make<SpawnObjectConfigCmd>(
        "spawn",
        [] {
            // The two lists differ in length, one placement against two ids, so a count used for
            // the wrong list cannot pass.
            return std::make_unique<SpawnObjectConfigCmd>(kActor, 4, Frame(), 0x10000050,
                                                          std::vector<WorldCoords>{Frame()},
                                                          std::vector<uint32_t>{0x10000070, 0x10000071}, 9);
        },
        [](const auto& a, const auto& b) {
            EXPECT_EQ(a.GetSkillIndex(), b.GetSkillIndex());
            ExpectSameRows(a.GetCoords(), b.GetCoords());
            EXPECT_EQ(a.GetTargetId(), b.GetTargetId());
            // Guards the index 0 below. ASSERT_EQ leaves only this lambda when it fails, so the
            // ids and seed of this row go unchecked but the test continues with the next row.
            ASSERT_EQ(b.GetPlacements().size(), 1u);
            ExpectSameRows(a.GetPlacements()[0], b.GetPlacements()[0]);
            EXPECT_EQ(a.GetIds(), b.GetIds());
            EXPECT_EQ(a.GetSeed(), b.GetSeed());
        }));
    cases.push_back(Make<SkillStateUpdateConfigCmd>(
        "skill state",
        [] {
            SkillState state;
            state.skillLevel = 7;
            state.skillEnabled = true;
            // The state is compared as a whole with its own equality operator, unlike the active
            // state in the next row, which is compared member by member.
            return std::make_unique<SkillStateUpdateConfigCmd>(kActor, 3, state);
        },
        [](const auto& a, const auto& b) {
            EXPECT_EQ(a.GetSkillIndex(), b.GetSkillIndex());
            EXPECT_EQ(a.GetState(), b.GetState());
        }));
    cases.push_back(Make<SkillActiveStateUpdateConfigCmd>(
        "skill active state",
        [] {
            SkillActiveState state;
            state.Set(2, true, false);
            return std::make_unique<SkillActiveStateUpdateConfigCmd>(kActor, 3, state);
        },
        [](const auto& a, const auto& b) {
            EXPECT_EQ(a.GetSkillIndex(), b.GetSkillIndex());
            EXPECT_EQ(a.GetState().skillSubLevel, b.GetState().skillSubLevel);
            EXPECT_EQ(a.GetState().skillActive, b.GetState().skillActive);
            EXPECT_EQ(a.GetState().skillTransition, b.GetState().skillTransition);
        }));
    cases.push_back(Make<RemoveInventoryItemConfigCmd>(
        "remove item", [] { return std::make_unique<RemoveInventoryItemConfigCmd>(kActor, 0x10000031); },
        [](const auto& a, const auto& b) { EXPECT_EQ(a.GetItemId(), b.GetItemId()); }));
    cases.push_back(Make<FixedItemTargetConfigCmd>(
        "fixed item targets",
        [] {
            return std::make_unique<FixedItemTargetConfigCmd>(kActor, 0x10000050, std::vector<uint32_t>{1, 2});
        },
        [](const auto& a, const auto& b) {
            EXPECT_EQ(a.GetTargetId(), b.GetTargetId());
            EXPECT_EQ(a.GetIds(), b.GetIds());
        }));
    // The empty list must come back as an empty list, with the target id still right. Its
    // neighbours send two and three ids, so the length is seen to vary.
    cases.push_back(Make<FixedItemSkillTargetConfigCmd>(
        "fixed item skill targets",
        [] { return std::make_unique<FixedItemSkillTargetConfigCmd>(kActor, 0x10000050, std::vector<uint32_t>{}); },
        [](const auto& a, const auto& b) {
            EXPECT_EQ(a.GetTargetId(), b.GetTargetId());
            EXPECT_EQ(a.GetIds(), b.GetIds());
        }));
    cases.push_back(Make<StrategicMovementTargetConfigCmd>(
        "strategic movement",
        [] {
            return std::make_unique<StrategicMovementTargetConfigCmd>(kActor, std::vector<uint32_t>{5, 6, 7});
        },
        [](const auto& a, const auto& b) { EXPECT_EQ(a.GetIds(), b.GetIds()); }));
    cases.push_back(Make<PlaySoundConfigCmd>(
        "sound", [] { return std::make_unique<PlaySoundConfigCmd>(kActor, 4); },
        [](const auto& a, const auto& b) { EXPECT_EQ(a.GetSoundIndex(), b.GetSoundIndex()); }));
    cases.push_back(Make<RequestAllyAttackConfigCmd>(
        "ally attack", [] { return std::make_unique<RequestAllyAttackConfigCmd>(kActor, 0x10000050, 0x10000021); },
        [](const auto& a, const auto& b) {
            EXPECT_EQ(a.GetTargetId(), b.GetTargetId());
            EXPECT_EQ(a.GetRequesterId(), b.GetRequesterId());
        }));
    cases.push_back(Make<RequestAllyMoveConfigCmd>(
        "ally move", [] { return std::make_unique<RequestAllyMoveConfigCmd>(kActor, 0x10000021, WorldVec3()); },
        [](const auto& a, const auto& b) { EXPECT_EQ(a.GetRequesterId(), b.GetRequesterId()); }));
    cases.push_back(Make<ShowCharacterConfigCmd>(
        "show", [] { return std::make_unique<ShowCharacterConfigCmd>(kActor, true); },
        [](const auto& a, const auto& b) { EXPECT_EQ(a.GetVisible(), b.GetVisible()); }));
    cases.push_back(Make<StartStopDamageEffectConfigCmd>(
        "damage effect", [] { return std::make_unique<StartStopDamageEffectConfigCmd>(kActor, true, 6); },
        [](const auto& a, const auto& b) {
            EXPECT_EQ(a.GetStart(), b.GetStart());
            EXPECT_EQ(a.GetDamageKind(), b.GetDamageKind());
        }));
    cases.push_back(Make<ActivateSkillConfigCmd>(
        "activate skill", [] { return std::make_unique<ActivateSkillConfigCmd>(kActor, 5, 0x10000050, WorldVec3()); },
        [](const auto& a, const auto& b) {
            EXPECT_EQ(a.GetSkillIndex(), b.GetSkillIndex());
            EXPECT_EQ(a.GetTargetId(), b.GetTargetId());
        }));
    cases.push_back(ParentOnly<QuestMoveCompletedConfigCmd>("quest move"));
    cases.push_back(ParentOnly<QuestAnimationCompletedConfigCmd>("quest animation"));
    cases.push_back(ParentOnly<DisableRodoviSkillEffectsConfigCmd>("boss effects"));
    cases.push_back(Make<SetCausesAngerConfigCmd>(
        "anger", [] { return std::make_unique<SetCausesAngerConfigCmd>(kActor, true); },
        [](const auto& a, const auto& b) { EXPECT_EQ(a.GetOn(), b.GetOn()); }));
    cases.push_back(Make<SetInvincibleConfigCmd>(
        "invincible", [] { return std::make_unique<SetInvincibleConfigCmd>(kActor, true); },
        [](const auto& a, const auto& b) { EXPECT_EQ(a.GetOn(), b.GetOn()); }));
    // The two numbers of the team differ, and the team is compared as one value.
    cases.push_back(Make<SetTeamConfigCmd>(
        "team", [] { return std::make_unique<SetTeamConfigCmd>(kActor, Team(3, 6)); },
        [](const auto& a, const auto& b) { EXPECT_EQ(a.GetTeam(), b.GetTeam()); }));
    cases.push_back(ParentOnly<DecrementBaseStrengthConfigCmd>("strength down"));
    cases.push_back(ParentOnly<DecrementBaseDexterityConfigCmd>("dexterity down"));
    cases.push_back(ParentOnly<DecrementBaseIntelligenceConfigCmd>("intelligence down"));
    cases.push_back(Amount<DecrementBaseLifeConfigCmd>("life down", 0));
    cases.push_back(Amount<DecrementBaseManaConfigCmd>("mana down", 15));
    return cases;
}

TEST(ReplicatedPackets, CommandsComeBackWithTheirFields) {
    Testing::ProcessEngine engine; // record names travel as indices into its database
    // The loop keeps the returned vector alive until it ends, so the references to its rows stay
    // valid.
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<ActorConfigCommand> sent = c.make();
        std::unique_ptr<ActorConfigCommand> rebuilt = Travel(*sent);
        // Everything below dereferences the rebuilt command, so a null ends the whole test here
        // and later rows are not run.
        ASSERT_NE(rebuilt, nullptr);
        // These two checks are what makes the empty comparer of ParentOnly sufficient.
        EXPECT_EQ(rebuilt->GetType(), sent->GetType());
        EXPECT_EQ(rebuilt->GetActorId(), sent->GetActorId());
        c.compare(*sent, *rebuilt);
    }
}

// The receiver plays a fixed item's state sound whatever the sender's flag said.
TEST(ReplicatedPackets, FixedItemStateAlwaysPlaysItsSound) {
    // This command has no row in Cases() because its value is meant to differ after the journey:
    // it is sent as 0 and must arrive as something else, which a field-by-field comparison would
    // reject.
    FixedItemStateChangeConfigCmd silent(0x10000020, 3, 0, 0);
    std::unique_ptr<NetPacket> packet = silent.CreatePacket();
    ASSERT_NE(packet, nullptr);
    // Looks at a packet made only for this purpose, to establish that the sender's flag really is
    // false. Travel below makes its own packet from the same command, so the changed value can
    // only arise after sending.
    EXPECT_FALSE(static_cast<FixedItemStateChangeConfigCmdPacket&>(*packet).DoSound);
    std::unique_ptr<ActorConfigCommand> rebuilt = Travel(silent);
    ASSERT_NE(rebuilt, nullptr);
    const auto& command = static_cast<const FixedItemStateChangeConfigCmd&>(*rebuilt);
    EXPECT_EQ(command.GetState(), 3);
    EXPECT_EQ(command.GetObjectId(), 0u);
    EXPECT_NE(command.GetValue(), 0);
}

// Having a packet class and having a command are separate things: the creator must know these
// types, yet building a command from them gives null. Callers of CreateConfigCmdFromPacket
// therefore have to expect null for a valid packet too.
TEST(ReplicatedPackets, PacketsWithoutACommandBuildNone) {
    NetworkPacketCreator creator;
    for (uint32_t type : {107u, 108u, 112u, 113u, 114u}) {
        std::unique_ptr<NetPacket> packet = creator.CreatePacket(type);
        // Checked before the packet is dereferenced, so that a type the creator does not know is
        // reported by number and not mistaken for a packet without a command.
        ASSERT_NE(packet, nullptr) << type;
        EXPECT_EQ(CreateConfigCmdFromPacket(*packet), nullptr) << type;
    }
    // A class that does not match the type its header names is refused.
    AttachItemConfigCmdPacket attach;
    // Only the header changes; the object is still an attach packet. Choosing a command by the
    // header's number alone would lead to a cast to the wrong class, so the result has to be null.
    attach.GetHeader().packetType = 80;
    EXPECT_EQ(CreateConfigCmdFromPacket(attach), nullptr);
}

// After a handle whose object could not be made, nothing of the packet is trusted.
TEST(ReplicatedPackets, FailedSpawnBuildsNoCommand) {
    Testing::ProcessEngine engine;
    Testing::Bytes body;
    // The body is laid out by hand in the order in which the packet reads it, 4 + 1 + 4 + 1 + 4 +
    // 8 = 22 bytes, and has to be changed together with that packet's fields.
    body.U32(0x10000020).U8(0).U32(0x10000077).U8(1).U32(0xFFFFFFFF).Raw({0xFF, 0x2F, 0, 0, 0, 0, 0, 0});
    PacketHeader header;
    header.packetType = 86;
    // The size counts header and body together, so it can be filled in only once the body is
    // complete.
    header.packetSize = static_cast<uint16_t>(PacketHeader::kSize + body.Size());
    // Has to come after type and size are set and before the image is copied into the datagram.
    header.BuildImage();
    std::vector<uint8_t> datagram(header.image.begin(), header.image.end());
    datagram.insert(datagram.end(), body.data.begin(), body.data.end());

    NetworkPacketCreator creator;
    // The same type as in the header built above, so the class that reads the bytes fits them.
    std::unique_ptr<NetPacket> packet = creator.CreatePacket(86);
    packet->Read(datagram.data(), static_cast<int32_t>(datagram.size()));
    // The read reports failure through this flag, while the packet object itself still exists. The
    // command builder has to honour the flag: fields read before the failure must not end up in a
    // command.
    EXPECT_TRUE(packet->HasReadFailed());
    EXPECT_EQ(CreateConfigCmdFromPacket(*packet), nullptr);
}

} // namespace
} // namespace GAME
