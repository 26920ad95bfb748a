/*
 * Checks the wire forms of world positions, frames and object handles, whose length depends on the
 * value sent. A 16-bit word leads each position and frame: its low 12 bits are 0xFFF when there is
 * no region, and its high bits tell the reader which form follows. The fixture installs a global
 * engine for each test, since writing and reading these forms consults its world.
 */
#include "Engine/Core/Engine.h"
#include "Engine/Network/NetPacket.h"
#include "Engine/Network/NetPacketSerializer.h"
#include "Engine/Network/SmartObjectId.h"
#include "Engine/World/Region.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace GAME {
namespace {

class BarePacket : public NetPacket {
public:
    BarePacket() : NetPacket(5) {}
};

/// The forms look regions up in the engine's world: here a bare engine with none.
class NetPacketWorldForms : public ::testing::Test {
protected:
    void SetUp() override { gEngine = &engine_; }
    // The engine is a member and dies with the fixture, so the global pointer must not outlive the
    // test.
    void TearDown() override { gEngine = nullptr; }

    Engine engine_;
};

std::vector<uint8_t> Datagram(const std::vector<uint8_t>& body) {
    std::vector<uint8_t> bytes(16, 0);
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

TEST_F(NetPacketWorldForms, PositionWithoutRegionIsEightBytesAndLeavesTheTargetAlone) {
    BarePacket packet;
    NetPacketWriter writer(packet);
    writer.WriteWorldVec3(WorldVec3());
    // The word 0x2FFF, low byte first, then a whole part and a fraction in one byte each for three
    // coordinates: 2 + 6 = 8 bytes.
    const std::vector<uint8_t> expected = {0xFF, 0x2F, 0, 0, 0, 0, 0, 0};
    ASSERT_EQ(writer.GetBody(), expected);

    std::vector<uint8_t> datagram = Datagram(expected);
    PacketHeader header;
    NetPacketReader reader(header, datagram.data(), datagram.size());
    // Starts with a position other than the one sent, so that a reader writing to the target would
    // show.
    WorldVec3 target(nullptr, Vec3{1, 2, 3});
    EXPECT_EQ(reader.ReadWorldVec3(target), 0x2FFFu);
    EXPECT_EQ(target.GetRegionPosition().y, 2.0f);
    EXPECT_EQ(reader.GetRemaining(), 0u);
}

// A region outside the world's list travels as no region, the coordinates in the form their size
// chooses: whole part and a fraction in 128ths, both with the sign of the value.
TEST_F(NetPacketWorldForms, CoordinatesChooseTheByteShortOrFloatForm) {
    // Wide enough that the 40000 used below still lies inside the region.
    Region region(AABB{{0, 0, 0}, {50000, 10, 50000}});
    struct Case {
        Vec3 local;
        std::vector<uint8_t> body;
    };
    // -1.5 is whole -1 (0xFF) and fraction -64 (0xC0). For 127.99 the fraction 126.72 is cut to
    // 126, not rounded. 128 no longer fits a signed byte, so all three coordinates take a 16-bit
    // whole part and a fraction byte: 2 + 9 = 11 bytes.
    const Case cases[] = {
        {{-1.5f, 0, 0}, {0xFF, 0x2F, 0xFF, 0xC0, 0, 0, 0, 0}},
        {{127.99f, -127.99f, 0}, {0xFF, 0x2F, 127, 126, 0x81, 0x82, 0, 0}},
        {{128.0f, 0, 0}, {0xFF, 0x4F, 128, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        BarePacket packet;
        NetPacketWriter writer(packet);
        writer.WriteWorldVec3(WorldVec3(&region, c.local));
        EXPECT_EQ(writer.GetBody(), c.body) << c.local.x;
    }
    BarePacket packet;
    NetPacketWriter writer(packet);
    // 40000 exceeds the signed 16-bit limit of 32767, so three 4-byte floats follow the word: 2 +
    // 12 = 14 bytes.
    writer.WriteWorldVec3(WorldVec3(&region, Vec3{40000, 0, 0}));
    ASSERT_EQ(writer.GetBody().size(), 14u);
    EXPECT_EQ(writer.GetBody()[1], 0x0F) << "neither compact form";
}

TEST_F(NetPacketWorldForms, FramesSendCompactRotationsAsBytes) {
    BarePacket packet;
    NetPacketWriter writer(packet);
    writer.WriteWorldCoords(WorldCoords());
    // The bit 0x80 in the second byte marks a compact rotation: nine signed bytes in which 127
    // stands for 1.0, after the 8 bytes of position.
    const std::vector<uint8_t> expected = {0xFF, 0xAF, 0, 0, 0, 0, 0, 0, 127, 0, 0, 0, 127, 0, 0, 0, 127};
    ASSERT_EQ(writer.GetBody(), expected);

    std::vector<uint8_t> datagram = Datagram(expected);
    PacketHeader header;
    NetPacketReader reader(header, datagram.data(), datagram.size());
    WorldCoords frame;
    // Spoils the first row, so that the check below passes only if the read replaces it.
    frame.SetRow(0, {0, 0, 5});
    reader.ReadWorldCoords(frame);
    EXPECT_EQ(frame.GetRow(0), (Vec3{1, 0, 0}));
    EXPECT_EQ(frame.GetRow(2), (Vec3{0, 0, 1}));

    BarePacket wide;
    NetPacketWriter wideWriter(wide);
    WorldCoords scaled;
    // 1.5 would need 190 in 127ths, beyond a signed byte, so the whole rotation goes as nine
    // floats and the 0x80 bit stays clear.
    scaled.SetRow(1, {0, 1.5f, 0});
    wideWriter.WriteWorldCoords(scaled);
    EXPECT_EQ(wideWriter.GetBody().size(), 8u + 36u);
    EXPECT_EQ(wideWriter.GetBody()[1], 0x2F);
}

TEST_F(NetPacketWorldForms, HandleWithoutItsObjectGoesWithoutSpawnData) {
    BarePacket packet;
    NetPacketWriter writer(packet);
    SmartObjectId id(nullptr);
    id.SetObjectId(0x1234);
    // The flag is set, yet the last byte written is 0: with no object behind the id there is
    // nothing to take spawn data from.
    id.SetHasSpawnData(true);
    writer.WriteSmartObjectId(id);
    EXPECT_EQ(writer.GetBody(), (std::vector<uint8_t>{0x34, 0x12, 0, 0, 0}));
}

} // namespace
} // namespace GAME
