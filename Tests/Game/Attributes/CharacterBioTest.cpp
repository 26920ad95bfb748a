/*
 * Checks the life and mana pools of a bio with no regeneration record, then its two binary forms:
 * the replication message and the save block. Damage and immediate restores act at once, while
 * refills, rescales and drains are requests that the next Update carries out, so the tests call
 * Update before reading their result. Base values are addressed by number: 1 is strength, 3
 * intelligence, 4 maximum life and 5 maximum mana.
 */
#include "Game/Attributes/CharacterBio.h"
#include "Engine/Files/IOStreamRead.h"
#include "Engine/Files/IOStreamWrite.h"
#include "Tests/Game/Attributes/AttributeRecords.h"
#include "Tests/Support/ByteBuilder.h"
#include "Tests/Support/TempDir.h"
#include "Utility/Bytes/BinaryWriter.h"
#include "Utility/Bytes/MemoryReader.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

using Testing::Record;

std::unique_ptr<CharacterBio> MakeBio(std::string_view record) {
    auto bio = std::make_unique<CharacterBio>();
    bio->LoadFromRecord(*Record(record));
    bio->Initialize(nullptr);
    bio->Update(nullptr, 0); // a new character starts full
    return bio;
}

TEST(CharacterBioTest, AFreshCharacterIsFullUntilTracked) {
    auto bio = MakeBio("characterLife,100,\ncharacterMana,50,\n");
    bio->Update(nullptr, 16);
    EXPECT_FLOAT_EQ(bio->GetCurrentLife(), 100.0f);
    EXPECT_FLOAT_EQ(bio->GetCurrentMana(), 50.0f);
    // 130 against 100 stops at 0, with no negative life kept.
    bio->TakeDamage(130.0f);
    EXPECT_TRUE(bio->IsTracking());
    EXPECT_FLOAT_EQ(bio->GetCurrentLife(), 0.0f);
    bio->Update(nullptr, 16);
    EXPECT_FLOAT_EQ(bio->GetCurrentLife(), 0.0f); // the dead do not regenerate
    // A refill is the way back from 0 here, and it takes effect in the next Update.
    bio->RequestRefill();
    bio->Update(nullptr, 16);
    EXPECT_FLOAT_EQ(bio->GetCurrentLife(), 100.0f);
}

TEST(CharacterBioTest, RescaleFollowsThePercentPartAndFillsAnEmptyPool) {
    auto bio = MakeBio("characterLife,100,\n");
    bio->TakeDamage(50.0f);
    bio->Update(nullptr, 0);
    // A character without mana has a maximum of 0: the rescale must not divide by it.
    bio->RequestRescale();
    // The maximum has not changed, so 50 of 100 stays 50.
    bio->Update(nullptr, 0);
    EXPECT_FLOAT_EQ(bio->GetCurrentLife(), 50.0f);
    EXPECT_FLOAT_EQ(bio->GetCurrentMana(), 0.0f);
    // Mana goes from a maximum of 0 to 40. There is no old share to keep, so the rescale fills the
    // pool.
    bio->GetBioStore().SetBaseValue(5, 40.0f);
    bio->RequestRescale();
    bio->Update(nullptr, 0);
    EXPECT_FLOAT_EQ(bio->GetCurrentMana(), 40.0f);
    bio->GetBioStore().SetBaseValue(4, 200.0f); // flat raise keeps the current value
    // No rescale is requested this time: 50 of 100 becomes 50 of 200, not 100.
    bio->Update(nullptr, 0);
    EXPECT_FLOAT_EQ(bio->GetCurrentLife(), 50.0f);
}

TEST(CharacterBioTest, RestoresAndStorageFeedAtTheirRates) {
    auto bio = MakeBio("characterLife,500,\ncharacterMana,200,\n");
    // Without the regeneration record the rates are 0, and storage feeds at once.
    bio->TakeDamage(300.0f);
    // With false the restore skips storage. The first field is a flat amount of life and the
    // second a percentage of the maximum.
    bio->ApplyRestore(BioRestore{100.0f, 10.0f, 0.0f, 0.0f}, false);
    EXPECT_FLOAT_EQ(bio->GetCurrentLife(), 350.0f); // 200 + 10 % of 500 + 100
    // 100 + 20 % of 500 is 200, but 350 of 500 leaves room for 150, and that is what counts as
    // healed.
    EXPECT_FLOAT_EQ(bio->GetEffectiveHeal(BioRestore{100.0f, 20.0f, 0.0f, 0.0f}), 150.0f);
    // The drain waits for Update; at a rate of 0 the whole 50 goes in one step, however short.
    bio->AddManaDrain(50.0f);
    bio->Update(nullptr, 10);
    EXPECT_FLOAT_EQ(bio->GetCurrentMana(), 150.0f);
    EXPECT_FLOAT_EQ(bio->GetManaDrain(), 0.0f);
}

TEST(CharacterBioTest, ReplicationNeverWrapsNegativeLife) {
    auto bio = MakeBio("characterLife,100,\ncharacterMana,30,\ncharacterStrength,12,\n"
                       "characterDexterity,8,\ncharacterIntelligence,5,\n");
    // Life would be -40, which as an unsigned 32-bit number would arrive as more than four
    // billion.
    bio->TakeDamage(140.0f);
    BinaryWriter writer(64);
    bio->WriteReplication(writer);
    // Current life and mana, one byte, maximum life and mana, then strength, dexterity and
    // intelligence. Values go out as whole numbers, and a change of order or width breaks the
    // reading side.
    const auto expected = Testing::Bytes().U32(0).U32(30).U8(1).U32(100).U32(30).U32(12).U32(8).U32(5).data;
    EXPECT_EQ(std::vector<uint8_t>(writer.GetData(), writer.GetData() + writer.GetSize()), expected);

    CharacterBio other;
    other.LoadFromRecord(*Record(""));
    const auto incoming = Testing::Bytes().U32(70).U32(20).U8(1).U32(150).U32(40).U32(9).U32(7).U32(6).data;
    MemoryReader reader(incoming);
    ASSERT_TRUE(other.ReadReplication(reader, true));
    EXPECT_FLOAT_EQ(other.GetCurrentLife(), 70.0f);
    // The received maximums and attributes replace the base values, so they also overwrite what
    // the record gave.
    EXPECT_FLOAT_EQ(other.GetBioStore().GetBaseValue(4), 150.0f);
    EXPECT_FLOAT_EQ(other.GetBioStore().GetBaseValue(3), 6.0f);
    // Eight bytes end after the two current values; the read must report failure instead of taking
    // a partial message.
    MemoryReader shortReader(incoming.data(), 8);
    EXPECT_FALSE(other.ReadReplication(shortReader, true));
}

/// Save-stream bytes laid out by hand: keys are a length and their letters.
Testing::Bytes& Key(Testing::Bytes& bytes, std::string_view key) {
    bytes.U32(static_cast<uint32_t>(key.size()));
    for (char c : key) {
        bytes.U8(static_cast<uint8_t>(c));
    }
    return bytes;
}

TEST(CharacterBioTest, SaveBlockHoldsFiveValuesAndAZeroKeepsTheRecord) {
    Testing::TempDir dir;
    auto bio = MakeBio("characterLife,100,\ncharacterStrength,12,\n");
    const std::string path = (dir.path() / "bio.bin").string();
    {
        // The writer lives in its own scope so that the file is closed and released before the
        // reader opens it.
        IOStreamWrite writer(path, 1, false, 0);
        bio->Transfer(writer);
        Testing::Bytes expected;
        Key(expected, "begin_block").U32(0xb01dfaceu);
        // Strength, dexterity, intelligence, life, mana. The five share one key, so their order
        // alone tells them apart.
        for (float value : {12.0f, 0.0f, 0.0f, 100.0f, 0.0f}) {
            Key(expected, "temp").F32(value);
        }
        Key(expected, "end_block").U32(0xdeadc0deu);
        EXPECT_EQ(std::vector<uint8_t>(writer.GetData(), writer.GetData() + writer.GetSize()), expected.data);
        ASSERT_TRUE(writer.Close());
    }
    CharacterBio restored;
    // The record differs from the save on purpose: life 60 must give way to the stored 100, while
    // mana 9 must survive the stored 0.
    restored.LoadFromRecord(*Record("characterLife,60,\ncharacterMana,9,\n"));
    IOStreamRead reader(path, 1, false, 0);
    // The same Transfer call reads or writes depending on the stream, which keeps both directions
    // in one order.
    restored.Transfer(reader);
    EXPECT_FLOAT_EQ(restored.GetBioStore().GetBaseValue(1), 12.0f);
    EXPECT_FLOAT_EQ(restored.GetBioStore().GetBaseValue(4), 100.0f);
    EXPECT_FLOAT_EQ(restored.GetBioStore().GetBaseValue(5), 9.0f); // the stored 0 changes nothing
}

} // namespace
} // namespace GAME
