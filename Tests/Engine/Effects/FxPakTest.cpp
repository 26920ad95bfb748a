/*
 * Loads an effect pack from an in-memory record archive and checks which of the named effects it
 * spawns. The fixture bytes go into the archive, the object manager's table depot reads from that,
 * and the pack creates its effects through the same manager, whose object count shows the result.
 * The manager is shared by the process, so the test compares counts and undoes its setup at the
 * end.
 */
#include "Engine/Effects/FxPak.h"
#include "Engine/Effects/EffectEntity.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Records/TableDepot.h"
#include "Tests/Support/ArzFixture.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

TEST(FxPakTest, SpawnsItsParticleEffectsAndDropsRecordsOfAnotherClass) {
    Testing::ArzBuilder arz;
    arz.Add("records\\pak.dbr", Testing::RecordBytes()
                                    .Entry(2, arz.Str("Class"), {arz.Str("FxPak")})
                                    .Entry(2, arz.Str("particleEffectNames"),
                                           {arz.Str("Records\\Puff.dbr"), arz.Str("Records\\Lamp.dbr")}));
    arz.Add("records\\puff.dbr", Testing::RecordBytes().Entry(2, arz.Str("Class"), {arz.Str("EffectEntity")}));
    arz.Add("records\\lamp.dbr", Testing::RecordBytes().Entry(2, arz.Str("Class"), {arz.Str("Light")}));
    DatabaseArchive archive;
    ASSERT_TRUE(archive.Load(arz.Build(), false));
    ObjectManager& objects = ObjectManager::Instance();
    objects.GetTableDepot().SetArchive(&archive);

    // The path differs in letter case from the one stored, and the record must still be found.
    auto* pak = objects.CreateObjectFromFile<FxPak>("Records\\Pak.dbr");
    ASSERT_NE(pak, nullptr);
    EXPECT_EQ(pak->GetParticleEffectNames().size(), 2u);
    EXPECT_TRUE(pak->GetMeshEffectNames().empty());
    const size_t before = objects.GetObjectCount();
    pak->SpawnEffects();
    // The effect entity stays; the light, of another class, is destroyed at once.
    EXPECT_EQ(objects.GetObjectCount(), before + 1);
    EXPECT_TRUE(pak->GetParticleEffectNames().empty());
    pak->SpawnEffects();
    EXPECT_EQ(objects.GetObjectCount(), before + 1);

    objects.DestroyObject(pak);
    objects.DestroyPendingObjects(ObjectManager::kDestroyAll);
    // The depot holds a pointer to the local archive, so it is detached before the archive goes
    // out of scope.
    objects.GetTableDepot().SetArchive(nullptr);
}

} // namespace
} // namespace GAME
