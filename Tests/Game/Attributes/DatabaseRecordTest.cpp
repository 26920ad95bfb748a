/*
 * Runs attribute loading against a binary database archive built in memory, where a single 0
 * arrives as a value instead of being dropped. The archive is attached to the shared depot, one
 * record is fetched from it, and a skill damage store, an equipment defence store and a character
 * defence store each load that record. The first two must skip the zero entries, while the
 * character must keep them.
 */
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Records/TableDepot.h"
#include "Game/Attributes/DamageAttributeStore.h"
#include "Game/Attributes/DefenseAttributeStore.h"
#include "Tests/Support/ArzFixture.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

// Records of the database archive keep a lone 0 as an array of one value (the text form empties
// it while parsing), so the attributes themselves must treat it as absent.
TEST(AttributeDatabaseRecord, ALoneZeroInABinaryRecordCountsAsAbsent) {
    Testing::ArzBuilder arz;
    constexpr uint32_t kFloat = 1;
    // Entries take raw 32-bit words, so a float goes in as its bit pattern.
    const auto f = Testing::FloatBits;
    arz.Add("records\\attributes\\binaryitem.dbr", Testing::RecordBytes()
                                                       .Entry(kFloat, arz.Str("offensiveFireMin"), {f(0)})
                                                       .Entry(kFloat, arz.Str("offensiveFireMax"), {f(9)})
                                                       .Entry(kFloat, arz.Str("offensiveColdMin"), {f(4), f(6)})
                                                       .Entry(kFloat, arz.Str("offensiveColdMax"), {f(9)})
                                                       .Entry(kFloat, arz.Str("offensiveColdModifier"), {f(0)})
                                                       .Entry(kFloat, arz.Str("defensiveFire"), {f(0)})
                                                       .Entry(kFloat, arz.Str("defensiveCold"), {f(12), f(14)}));
    DatabaseArchive archive;
    // Nothing below can work without the archive, so a failed load ends the test before it is
    // attached.
    ASSERT_TRUE(archive.Load(arz.Build(), false));
    TableDepot& depot = ObjectManager::Instance().GetTableDepot();
    depot.SetArchive(&archive);
    // The depot outlives this test and keeps a pointer to the local archive. Being declared after
    // the archive, this guard is destroyed before it and clears the pointer, also when an ASSERT
    // leaves early.
    struct Detach {
        TableDepot& depot;
        ~Detach() { depot.SetArchive(nullptr); }
    } detach{depot};
    // The record was added in lower case and is found by a mixed-case name.
    const LoadTable& record = depot.LoadTable("Records\\Attributes\\BinaryItem.dbr");

    DamageAttributeStore_Skill damage;
    damage.Load(record);
    // Fire has a maximum of 9 but a lone 0 as minimum, and the cold modifier is a lone 0, so cold
    // damage alone remains.
    ASSERT_EQ(damage.GetAlwaysList().size(), 1u);
    const auto& cold = dynamic_cast<const DamageAttributeAbs&>(*damage.GetAlwaysList()[0]);
    EXPECT_EQ(cold.GetKind().name, "DamageAttributeAbs_Cold");
    // A range holds the minimum and the width up to the maximum. The single maximum of 9 serves
    // both levels: 9 - 4 = 5 and 9 - 6 = 3.
    EXPECT_EQ(cold.GetValues(), (std::vector<ValueRange>{{4, 5}, {6, 3}}));

    DefenseAttributeStore_Equipment defence;
    defence.Load(record, nullptr, nullptr, false, 0);
    ASSERT_EQ(defence.GetAttributes().size(), 1u);
    EXPECT_EQ(defence.GetAttributes()[0]->GetType(), CombatType::Cold);

    // A character keeps the resistance, as a single 0.
    DefenseAttributeStore_Character character;
    character.Load(record);
    // A character's resistances have fixed places, with fire at 3 and cold at 4.
    const auto& fire = dynamic_cast<const DefenseAttribute_Typical&>(*character.GetAttributes()[3]);
    EXPECT_EQ(fire.GetValues(), (std::vector<float>{0}));
    const auto& coldResistance = dynamic_cast<const DefenseAttribute_Typical&>(*character.GetAttributes()[4]);
    // Level 3 lies past the two cold values, so the last one, 14, applies.
    EXPECT_EQ(coldResistance.GetValue(3), 14.0f);
}

} // namespace
} // namespace GAME
