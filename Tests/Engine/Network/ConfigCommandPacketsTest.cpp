#include "Engine/Network/ConfigCommandPackets.h"
#include "Engine/Core/Engine.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Network/NetworkPacketCreator.h"
#include "Tests/Engine/Network/SpawnFailureRecorder.h"
#include "Tests/Support/ByteBuilder.h"
#include "Tests/Support/Engine/ProcessEngine.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GAME {
namespace {

using Testing::Bytes;

/// The body of an assembled packet, without its 16-byte header.
std::vector<uint8_t> BodyOf(NetPacket& packet) {
    const uint32_t size = packet.Write();
    EXPECT_GE(size, PacketHeader::kSize);
    return std::vector<uint8_t>(packet.GetBuffer() + PacketHeader::kSize, packet.GetBuffer() + size);
}

/// A datagram of the type with the body laid out by hand.
std::vector<uint8_t> Datagram(uint8_t type, const std::vector<uint8_t>& body) {
    PacketHeader header;
    header.packetType = type;
    header.packetSize = static_cast<uint16_t>(PacketHeader::kSize + body.size());
    header.BuildImage();
    std::vector<uint8_t> bytes(header.image.begin(), header.image.end());
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

/// A handle without spawn data.
Bytes& Id(Bytes& b, uint32_t id) {
    return b.U32(id).U8(0);
}

/// A position with no region: its flags word in the byte form, then three zero coordinates.
Bytes& PositionWithoutRegion(Bytes& b) {
    return b.U8(0xFF).U8(0x2F).Raw({0, 0, 0, 0, 0, 0});
}

/// A frame with no region and the identity rotation, which travels in the compact form.
Bytes& FrameWithoutRegion(Bytes& b) {
    b.U8(0xFF).U8(0xAF).Raw({0, 0, 0, 0, 0, 0});
    return b.Raw({127, 0, 0, 0, 127, 0, 0, 0, 127});
}

// The outcome of a skill saves bytes: the flags byte says whether a hit byte, one target or a
// counted list follows.
TEST(ConfigCommandPackets, SkillResultCarriesOnlyWhatItsFlagsAnnounce) {
    struct Case {
        std::vector<uint32_t> targets;
        int32_t hitIteration;
        bool useWeapon;
        uint8_t flags;
        int32_t hitReadBack;
    };
    const Case cases[] = {
        {{}, 0, false, 0x00, 0},
        {{7}, 300, true, 0x07, 44},
        {{7, 0, 9}, -3, false, 0x0A, -3},
    };
    for (const Case& c : cases) {
        SkillTargetResultConfigCmdPacket packet;
        packet.ParentId.SetObjectId(0x10000005);
        packet.SkillNumber = -1;
        packet.Seed = 0xBEEF;
        packet.WeaponId = 42;
        packet.UseWeapon = c.useWeapon;
        packet.HitIteration = c.hitIteration;
        packet.TargetIds.SetIds(c.targets);

        Bytes expected;
        expected.U8(c.flags);
        Id(expected, 0x10000005).U8(0xFF).U8(0xFF).U8(0xEF).U8(0xBE).U32(42);
        FrameWithoutRegion(expected);
        if (c.hitIteration != 0) {
            expected.U8(static_cast<uint8_t>(c.hitIteration));
        }
        if (c.targets.size() > 1) {
            expected.U32(static_cast<uint32_t>(c.targets.size()));
        }
        for (uint32_t target : c.targets) {
            Id(expected, target);
        }
        EXPECT_EQ(BodyOf(packet), expected.data) << c.targets.size();

        const std::vector<uint8_t> datagram = Datagram(88, expected.data);
        SkillTargetResultConfigCmdPacket read;
        read.Read(datagram.data(), static_cast<int32_t>(datagram.size()));
        ASSERT_FALSE(read.HasReadFailed());
        EXPECT_EQ(read.ParentId.GetObjectId(), 0x10000005u);
        EXPECT_EQ(read.SkillNumber, -1);
        EXPECT_EQ(read.Seed, 0xBEEF);
        EXPECT_EQ(read.WeaponId, 42u);
        EXPECT_EQ(read.UseWeapon, c.useWeapon);
        EXPECT_EQ(read.HitIteration, c.hitReadBack);
        EXPECT_EQ(read.TargetIds.GetIds(), c.targets);
    }
}

TEST(ConfigCommandPackets, RecordsTravelAsTheirBytesWithPadding) {
    SetTeamConfigCmdPacket team;
    team.ParentId.SetObjectId(3);
    team.Team = {1, 4, true};
    Bytes teamBytes;
    Id(teamBytes, 3).Raw({1, 0, 0, 0, 4, 0, 0, 0, 1, 0, 0, 0});
    EXPECT_EQ(BodyOf(team), teamBytes.data);

    SkillStateUpdateConfigCmdPacket state;
    state.ParentId.SetObjectId(3);
    state.SkillNumber = 2;
    state.Level = 7;
    state.Enabled = true;
    Bytes stateBytes;
    Id(stateBytes, 3).U8(2).U8(0).Raw({7, 0, 0, 0, 1, 0, 0, 0});
    EXPECT_EQ(BodyOf(state), stateBytes.data);

    SkillActiveStateUpdateConfigCmdPacket active;
    active.ParentId.SetObjectId(3);
    active.SkillNumber = 65535;
    active.SubLevel = 2;
    active.Active = true;
    active.Transition = true;
    Bytes activeBytes;
    Id(activeBytes, 3).U8(0xFF).U8(0xFF).Raw({2, 0, 0, 0, 1, 1, 0, 0});
    EXPECT_EQ(BodyOf(active), activeBytes.data);
    // 65535 cannot be told apart from none.
    const std::vector<uint8_t> datagram = Datagram(100, activeBytes.data);
    SkillActiveStateUpdateConfigCmdPacket read;
    read.Read(datagram.data(), static_cast<int32_t>(datagram.size()));
    EXPECT_EQ(read.SkillNumber, -1);
    EXPECT_TRUE(read.Transition);
}

// Hand-laid packets of the families: items, the buff with its write order, spawns with their two
// independent lists, fixed-item targets, and the packets that carry no command.
TEST(ConfigCommandPackets, ReadsHandAssembledPacketsOfEachFamily) {
    Testing::ProcessEngine engine; // record names are looked up in its database, which it has not opened
    {
        Bytes b;
        Id(b, 11).U32(12).I32(-2).U8(1);
        const auto datagram = Datagram(83, b.data);
        DropItemFromEquipLocConfigCmdPacket p;
        p.Read(datagram.data(), static_cast<int32_t>(datagram.size()));
        ASSERT_FALSE(p.HasReadFailed());
        EXPECT_EQ(p.ParentId.GetObjectId(), 11u);
        EXPECT_EQ(p.ItemId, 12u);
        EXPECT_EQ(p.EquipLocation, -2);
        EXPECT_TRUE(p.Toss);
    }
    {
        // Numbers first, then the names (0xFFFFFFFF: not in the table), then the trailing two.
        Bytes b;
        Id(b, 11).U32(99).I32(3).I32(1).I32(0).U32(0xFFFFFFFF).U32(0xFFFFFFFF).U32(0xFFFFFFFF).I32(5000).U32(11);
        const auto datagram = Datagram(87, b.data);
        CreateRemoveSkillBuffConfigCmdPacket p;
        p.Read(datagram.data(), static_cast<int32_t>(datagram.size()));
        ASSERT_FALSE(p.HasReadFailed());
        EXPECT_EQ(p.SkillId, 99u);
        EXPECT_EQ(p.Level, 3);
        EXPECT_EQ(p.ModLevel1, 1);
        EXPECT_EQ(p.SkillName, "");
        EXPECT_EQ(p.TimeToLive, 5000);
        EXPECT_EQ(p.CasterId, 11u);
    }
    {
        Bytes b;
        Id(b, 11).U8(4).U8(0);
        FrameWithoutRegion(b).U32(0).U32(1);
        FrameWithoutRegion(b).U32(3).U32(21).U32(22).U32(23).U8(0xFE).U8(0xFF);
        const auto datagram = Datagram(98, b.data);
        SpawnObjectConfigCmdPacket p;
        p.Read(datagram.data(), static_cast<int32_t>(datagram.size()));
        ASSERT_FALSE(p.HasReadFailed());
        EXPECT_EQ(p.SkillNumber, 4);
        EXPECT_EQ(p.SpawnCoords.size(), 1u);
        EXPECT_EQ(p.SpawnIds, (std::vector<uint32_t>{21, 22, 23}));
        EXPECT_EQ(p.SpawnValue, -2);
    }
    {
        Bytes b;
        Id(b, 11);
        Id(b, 12).U32(2);
        Id(b, 13);
        Id(b, 0);
        const auto datagram = Datagram(104, b.data);
        FixedItemSkillTargetConfigCmdPacket p;
        p.Read(datagram.data(), static_cast<int32_t>(datagram.size()));
        ASSERT_FALSE(p.HasReadFailed());
        EXPECT_EQ(p.PrimaryTargetId.GetObjectId(), 12u);
        EXPECT_EQ(p.SkillTargetIds.GetIds(), (std::vector<uint32_t>{13, 0}));
        EXPECT_NE(p.Describe(false).find("Skill Target IDs:"), std::string::npos);
    }
    {
        Bytes b;
        b.U32(0x20000001).I32(-50);
        const auto datagram = Datagram(112, b.data);
        GiveGoldPacket p;
        p.Read(datagram.data(), static_cast<int32_t>(datagram.size()));
        ASSERT_FALSE(p.HasReadFailed());
        EXPECT_EQ(p.PlayerId, 0x20000001u);
        EXPECT_EQ(p.GoldAmount, -50);
    }
    {
        Bytes b;
        b.F32(10).F32(0.5f).F32(0).F32(0).U32(5).U32(1).U32(2).U32(300).U32(0x10000001);
        PositionWithoutRegion(b).U32(0x20000002);
        const auto datagram = Datagram(114, b.data);
        BonusToServerPacket p;
        p.Read(datagram.data(), static_cast<int32_t>(datagram.size()));
        ASSERT_FALSE(p.HasReadFailed());
        EXPECT_EQ(p.LifePoints, 10.0f);
        EXPECT_EQ(p.ExperiencePoints, 300u);
        EXPECT_EQ(p.OriginatorId, 0x10000001u);
        EXPECT_EQ(p.ActivePlayer, 0x20000002u);
    }
}

TEST(ConfigCommandPackets, BonusToClientDumpsTheEightAmountsOnly) {
    BonusToClientPacket packet;
    packet.OriginatorId = 0x10000001;
    packet.RecipientId = 0x20000002;
    const std::string text = packet.Describe(false);
    const std::string body = text.substr(text.find("Auth1"));
    size_t lines = 0;
    for (size_t at = body.find("\r\n"); at != std::string::npos; at = body.find("\r\n", at + 2)) {
        ++lines;
    }
    // The Auth1 line and the empty line that close the header block, then the eight amounts.
    EXPECT_EQ(lines, 10u);
    for (const char* label : {"Life Points: ", "Life Percent: ", "Mana Points: ", "Mana Percent: ", "Gold Points: ",
                              "Skill Points: ", "Attribute Points: ", "Exp Points: "}) {
        EXPECT_EQ(text.find(label), text.rfind(label)) << label;
        EXPECT_NE(text.find(label), std::string::npos) << label;
    }
}

// Writing, reading into a fresh packet and dumping gives the text of the first packet.
TEST(ConfigCommandPackets, EveryTypeReadsBackWhatItWrote) {
    Testing::ProcessEngine engine;
    NetworkPacketCreator creator;
    for (uint32_t type = 79; type <= 131; ++type) {
        std::unique_ptr<NetPacket> sent = creator.CreatePacket(type);
        if (type == 106 || (type >= 109 && type <= 111)) {
            continue;
        }
        ASSERT_NE(sent, nullptr) << type;
        EXPECT_EQ(sent->GetHeader().packetType, type);
        if (auto* command = dynamic_cast<ConfigCommandPacketBase*>(sent.get())) {
            command->ParentId.SetObjectId(0x10000000 + type);
        }
        const uint32_t size = sent->Write();
        ASSERT_GE(size, PacketHeader::kSize) << type;
        std::unique_ptr<NetPacket> received = creator.CreatePacket(type);
        received->Read(sent->GetBuffer(), static_cast<int32_t>(size));
        EXPECT_FALSE(received->HasReadFailed()) << type;
        EXPECT_EQ(received->Describe(false), sent->Describe(false)) << type;
        if (auto* command = dynamic_cast<ConfigCommandPacketBase*>(received.get())) {
            EXPECT_EQ(command->ParentId.GetObjectId(), 0x10000000 + type);
            EXPECT_NE(command->Describe(false).find("Parent ID: "), std::string::npos) << type;
        }

        // One byte short never reads past the end: the packet is marked failed.
        if (size > PacketHeader::kSize) {
            std::unique_ptr<NetPacket> cut = creator.CreatePacket(type);
            cut->Read(sent->GetBuffer(), static_cast<int32_t>(size - 1));
            EXPECT_TRUE(cut->HasReadFailed()) << type;
        }
    }
    EXPECT_EQ(CreateConfigCommandPacket(106), nullptr);
    EXPECT_EQ(CreateConfigCommandPacket(110), nullptr);
}

// A handle whose spawn data names no record cannot become an object; the bytes of its placement
// and state cannot be located, so the rest of the packet is not read from them.
TEST(ConfigCommandPackets, FailedSpawnStopsTheReadAndIsReported) {
    Testing::TempDir dir;
    FileSystem files;
    files.AddSource(0, dir.path().string(), false, false);
    auto engine = std::make_unique<Engine>();
    gEngine = engine.get();
    ASSERT_TRUE(engine->Initialize(nullptr, RenderSettings{}, true, &files));
    Testing::SpawnFailureRecorder controller;
    engine->SetNetworkController(&controller);
    Testing::LogCapture log;

    Bytes b;
    Id(b, 0x10000001);
    // The item comes with spawn data whose record name is not in the table, followed by bytes
    // that would otherwise read as a placement.
    b.U32(0x10000077).U8(1).U32(0xFFFFFFFF);
    PositionWithoutRegion(b);
    const auto datagram = Datagram(86, b.data);
    PickupItemConfigCmdPacket packet;
    packet.Read(datagram.data(), static_cast<int32_t>(datagram.size()));
    EXPECT_TRUE(packet.HasReadFailed());
    EXPECT_FALSE(packet.ItemId.IsValid());
    EXPECT_EQ(controller.failedSpawns, (std::vector<uint32_t>{0x10000077}));
    EXPECT_TRUE(log.Contains("Error creating entity"));

    engine->SetNetworkController(nullptr);
    engine.reset();
    gEngine = nullptr;
    SetFileSystem(nullptr);
}

} // namespace
} // namespace GAME
