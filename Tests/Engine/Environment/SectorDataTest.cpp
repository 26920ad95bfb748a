/*
 * Feeds hand-built chunks to the sector data reader and looks the resulting records up by kind and
 * id. A chunk is a leading word, a block count and then the blocks, each with its version and
 * entry count. The kind of a block follows from its position alone: fog, name, ambient, boss, day
 * and night. A test for a later kind therefore has to put empty blocks in front. The last tests
 * cover the day and night settings on their own, including their defaults and clock texts.
 */
#include "Engine/Environment/SectorData.h"
#include "Utility/Bytes/MemoryReader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace GAME {
namespace {

/// Hand-assembled little-endian sector-data bytes.
class Bytes {
public:
    // Low byte first: 0x100001 is stored as 01 00 10 00.
    Bytes& U32(uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            data.push_back(static_cast<uint8_t>(v >> (8 * i)));
        }
        return *this;
    }
    Bytes& I32(int32_t v) { return U32(static_cast<uint32_t>(v)); }
    // Copies the bit pattern of the float, so the reader gets back exactly the same value and the
    // tests may compare with plain equality.
    Bytes& F(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        return U32(bits);
    }
    // A 32-bit length followed by the characters, without a terminator.
    Bytes& Text(const std::string& text) {
        U32(static_cast<uint32_t>(text.size()));
        data.insert(data.end(), text.begin(), text.end());
        return *this;
    }
    Bytes& Raw(std::initializer_list<uint8_t> bytes) {
        data.insert(data.end(), bytes);
        return *this;
    }
    /// An entry head: unread word, name, id stored last word first.
    Bytes& Head(const std::string& name, const UniqueId& id) {
        I32(0).Text(name);
        // UniqueId(1, 2, 3, 4) is written as 4, 3, 2, 1.
        for (int w = 3; w >= 0; --w) {
            U32(id.GetWord(w));
        }
        return *this;
    }
    // Eight floats that follow the head in the entries of every kind built here. Leaving them out
    // would shift all later fields.
    Bytes& Colours() {
        for (int i = 0; i < 8; ++i) {
            F(0.5f);
        }
        return *this;
    }
    std::vector<uint8_t> data;
};

// Appends one complete fog entry to b. Of the closing integers, 5 is read as the start of the
// depth fog and 1 as the end of the height fog; the four differ so that swapped fields are
// noticed.
Bytes& FogEntry(Bytes& b, const std::string& name, const UniqueId& id, float depthDensity) {
    b.Head(name, id).Colours();
    for (int i = 0; i < 16; ++i) {
        b.F(0.25f); // fog colour and the three tints
    }
    b.F(0.0f).F(depthDensity).I32(5).I32(60).I32(7).I32(1);
    return b;
}

TEST(SectorData, ChunkWithTwoBlocksMakesFogAndNameRecordsOnly) {
    const UniqueId fogId(1, 2, 3, 4);
    const UniqueId nameId(5, 6, 7, 8);
    Bytes b;
    b.I32(0).I32(2);
    // Version 1 with one entry. The second block below opens the same way.
    b.I32(1).U32(1);
    FogEntry(b, "Mist", fogId, 0.75f);
    b.I32(1).U32(1).Head("Town", nameId).Colours().Text("tagTown").I32(0);
    SectorDataSet set;
    MemoryReader reader(b.data);
    ASSERT_TRUE(set.Read(reader));
    // Nothing may be left over: a wrong entry size could otherwise go unnoticed in the last block.
    EXPECT_EQ(reader.GetRemaining(), 0u);

    const auto* fog = set.Find<FogSectorData>(SectorKind::Fog, fogId);
    ASSERT_NE(fog, nullptr);
    EXPECT_EQ(fog->name, "Mist");
    EXPECT_EQ(fog->depthFogDensity, 0.75f);
    EXPECT_EQ(fog->depthFogStart, 5);
    EXPECT_EQ(fog->heightFogEnd, 1);
    const auto* name = set.Find<NameSectorData>(SectorKind::Name, nameId);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->titleTag, "tagTown");
    EXPECT_EQ(name->showTitle, 0);
    EXPECT_EQ(name->showOnce, 1); // version 1 leaves it at its default
    for (SectorKind kind : {SectorKind::Ambient, SectorKind::Boss, SectorKind::DayNight, SectorKind::Bloom}) {
        EXPECT_TRUE(set.GetList(kind).empty());
    }
}

TEST(SectorData, VersionsDecideTheOptionalFields) {
    const UniqueId id(9, 9, 9, 9);
    Bytes b;
    b.I32(0).I32(3);
    // An empty fog block, needed so that the next two are taken as name and ambient.
    b.I32(1).U32(0);
    // Version 2 stores showOnce after showTitle, so 1 and then 0 must come back as showTitle 1 and
    // showOnce 0.
    b.I32(2).U32(1).Head("N", id).Colours().Text("tagA").I32(1).I32(0);
    // At version 1 the ambient entry ends after two texts, the second being the ambient playlist,
    // and eventMusic stays empty. It shares its id with the name entry, which is fine because
    // lookup goes by kind as well as id.
    b.I32(1).U32(1).Head("A", id).Colours().Text("music.dbr").Text("ambient.dbr");
    SectorDataSet set;
    MemoryReader reader(b.data);
    ASSERT_TRUE(set.Read(reader));
    const auto* name = set.Find<NameSectorData>(SectorKind::Name, id);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->showOnce, 0);
    EXPECT_EQ(name->showTitle, 1);
    const auto* ambient = set.Find<AmbientSectorData>(SectorKind::Ambient, id);
    ASSERT_NE(ambient, nullptr);
    EXPECT_EQ(ambient->ambientPlaylist, "ambient.dbr");
    EXPECT_TRUE(ambient->eventMusic.empty());
}

TEST(SectorData, OverlongNameKeepsItsDefaultAndReadingGoesOnAfterTheLength) {
    Bytes b;
    b.I32(0).I32(4).I32(1).U32(0).I32(1).U32(0).I32(1).U32(0);
    // One boss entry whose name length is 0x100001: the id is read from just after the length.
    b.I32(1).U32(1).I32(0).U32(0x100001).U32(4).U32(3).U32(2).U32(1).Colours();
    SectorDataSet set;
    MemoryReader reader(b.data);
    ASSERT_TRUE(set.Read(reader));
    const auto& bosses = set.GetList(SectorKind::Boss);
    ASSERT_EQ(bosses.size(), 1u);
    // The refused name does not fail the read; the record keeps the name it was constructed with.
    EXPECT_EQ(bosses[0]->name, "New Sector Style");
    EXPECT_EQ(bosses[0]->id, UniqueId(1, 2, 3, 4));
}

TEST(SectorData, FindAnswersTheEarlierOfTwoRecordsWithOneId) {
    const UniqueId id(3, 3, 3, 3);
    Bytes b;
    b.I32(0).I32(1).I32(1).U32(2);
    FogEntry(b, "First", id, 0.1f);
    FogEntry(b, "Second", id, 0.2f);
    SectorDataSet set;
    MemoryReader reader(b.data);
    ASSERT_TRUE(set.Read(reader));
    // Both entries carry the same id, so the order in the chunk decides which one is found.
    EXPECT_EQ(set.Find(SectorKind::Fog, id)->name, "First");
    set.Clear();
    EXPECT_EQ(set.Find(SectorKind::Fog, id), nullptr);
}

// A count that announces more entries than the chunk holds allocates nothing and fails.
TEST(SectorData, CountsBeyondTheDataFailTheRead) {
    Bytes b;
    // The count announces 268435456 entries and no byte follows it.
    b.I32(0).I32(1).I32(1).U32(0x10000000);
    SectorDataSet set;
    MemoryReader reader(b.data);
    EXPECT_FALSE(set.Read(reader));
    EXPECT_TRUE(set.GetList(SectorKind::Fog).empty());
}

TEST(SectorData, DayNightBlockWithoutKeyframesKeepsTimesAndAngles) {
    const UniqueId id(2, 2, 2, 2);
    Bytes b;
    b.I32(0).I32(5);
    for (int i = 0; i < 4; ++i) {
        b.I32(1).U32(0);
    }
    // After the common part come the letters DNC with a byte 2, two times, four angles and a
    // keyframe count of 0.
    b.I32(1).U32(1).Head("Cycle", id).Colours().Raw({'D', 'N', 'C', 2}).F(20.0f).F(4.0f).F(1).F(2).F(3).F(4).U32(0);
    SectorDataSet set;
    MemoryReader reader(b.data);
    ASSERT_TRUE(set.Read(reader));
    const auto* cycle = set.Find<DayNightCycleSectorData>(SectorKind::DayNight, id);
    ASSERT_NE(cycle, nullptr);
    // New settings start with seven keyframes, so an empty list shows that the stored count
    // replaced the defaults.
    EXPECT_TRUE(cycle->settings.GetKeyframes().empty());
    EXPECT_EQ(cycle->settings.GetTimeA(), 20.0f);
    EXPECT_EQ(cycle->settings.GetAngles()[3], 4.0f);
}

TEST(SectorData, DayNightDefaultsAndClockTexts) {
    // 59 minutes are 0.983 of an hour and PM adds 12, giving 22.983. The next text shows that
    // spaces and lower case are accepted, and a text without a clock time gives 0.
    EXPECT_NEAR(ParseClockText("10:59 PM"), 22.983f, 0.001f);
    EXPECT_NEAR(ParseClockText(" 2 : 01 am "), 2.0167f, 0.001f);
    EXPECT_EQ(ParseClockText("noon"), 0.0f);
    EXPECT_NEAR(ParseClockText("12:30 PM"), 0.5f, 0.0001f);
    const DayNightSettings settings;
    ASSERT_EQ(settings.GetKeyframes().size(), 7u);
    EXPECT_NEAR(settings.GetKeyframes().front().time, 1.0f, 1e-5f);
    EXPECT_NEAR(settings.GetKeyframes().back().time, 23.1667f, 1e-3f);
    // The default keyframes must be in ascending order of time; equal times are allowed.
    for (size_t i = 1; i < settings.GetKeyframes().size(); ++i) {
        EXPECT_LE(settings.GetKeyframes()[i - 1].time, settings.GetKeyframes()[i].time);
    }
}

TEST(SectorData, WrongDncMagicFailsAndLeavesNoKeyframes) {
    Bytes b;
    b.Raw({'D', 'N', 'X', 2}).F(1).F(2).F(0).F(0).F(0).F(0).U32(0);
    DayNightSettings settings;
    MemoryReader reader(b.data);
    EXPECT_FALSE(settings.Read(reader));
    // The default keyframes are gone even though the read failed, so a failed Read does not leave
    // the settings as they were. Position 4 shows that it stopped right after the signature.
    EXPECT_TRUE(settings.GetKeyframes().empty());
    EXPECT_EQ(reader.GetPosition(), 4u);
}

} // namespace
} // namespace GAME
