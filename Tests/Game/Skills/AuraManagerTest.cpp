#include "Game/Skills/AuraManager.h"
#include "Engine/Entities/Entity.h"
#include "Engine/Objects/ObjectManager.h"
#include "Tests/Game/Skills/SkillWorld.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

class AuraManagerTest : public Testing::SkillWorld {};

// Stopping by name stops every aura of that record at the next update, and an aura whose entity
// went elsewhere still leaves the list when its time is up.
TEST_F(AuraManagerTest, AurasStopByNameAndLeaveTheListWhenTheirEntityIsGone) {
    Character* owner = Make("records/owner.dbr");
    folder_.Write("records/fx/glow.dbr", "Class,EffectEntity,\n");
    folder_.Write("records/fx/ring.dbr", "Class,EffectEntity,\n");
    AuraManager auras;
    ObjectManager& objects = ObjectManager::Instance();
    const uint32_t first = auras.AddAura(*owner, "records/fx/glow.dbr", true, 0);
    const uint32_t second = auras.AddAura(*owner, "records/fx/glow.dbr", false, 30);
    const uint32_t ring = auras.AddAura(*owner, "records/fx/ring.dbr", true, 0);
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    ASSERT_NE(ring, 0u);

    auras.StopAuraByName("records/fx/GLOW.dbr"); // names match exactly, letter case too
    auras.Update(*owner, 0);
    EXPECT_EQ(auras.GetAuras().size(), 3u);
    auras.StopAuraByName("records/fx/glow.dbr");
    EXPECT_EQ(auras.GetAuras().size(), 3u) << "they go at the next update";
    auras.Update(*owner, 0);
    ASSERT_EQ(auras.GetAuras().size(), 1u);
    EXPECT_EQ(auras.GetAuras()[0].entityId, ring);
    objects.DestroyPendingObjects(ObjectManager::kDestroyAll);
    EXPECT_EQ(objects.GetObject(first), nullptr);
    EXPECT_EQ(objects.GetObject(second), nullptr);

    // The ring's entity is taken away by someone else; its entry goes when it is stopped.
    Entity* entity = objects.GetObject<Entity>(ring);
    ASSERT_NE(entity, nullptr);
    owner->DetachEntity(entity);
    objects.DestroyObject(entity);
    objects.DestroyPendingObjects(ObjectManager::kDestroyAll);
    auras.StopAura(ring);
    auras.Update(*owner, 16);
    EXPECT_TRUE(auras.GetAuras().empty());
}

} // namespace
} // namespace GAME
