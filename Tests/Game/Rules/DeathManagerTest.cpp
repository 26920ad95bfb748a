#include "Game/Rules/DeathManager.h"
#include "Engine/Core/EventManager.h"
#include "Engine/Core/GameEvents.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/TableDepot.h"
#include "Engine/Resources/ResourceLoader.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/Monster.h"
#include "Game/Rules/DeathHandlers.h"
#include "Tests/Support/Engine/ProcessEngine.h"
#include "Tests/Support/GameFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

namespace GAME {
namespace {

/// Counts the deaths the bus announces.
struct DeathListener {
    DeathListener() { handler.SetOwner(this); }
    void OnCreatureDeath(const GameEvent_CreatureDeath& event) { deaths.push_back(event.deadId); }
    CreatureDeathHandler<DeathListener> handler;
    std::vector<uint32_t> deaths;
};

/// Real characters made from text records; out of view and without a die animation, so that
/// the fall ends in the frame the death begins.
class DeathManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ObjectManager::DeleteInstance();
        ASSERT_TRUE(graphics_.Initialize(nullptr, RenderSettings{}, &loader_));
        ObjectManager::Instance().GetTableDepot().SetReadsFromArchive(false);
        folder_.Write("records/bones.dbr", "Class,Monster,\n");
    }
    void TearDown() override {
        ObjectManager& objects = ObjectManager::Instance();
        for (uint32_t id : made_) {
            if (Object* object = objects.GetObject(id)) {
                objects.DestroyObject(object);
            }
        }
        objects.DestroyPendingObjects(ObjectManager::kDestroyAll);
        ObjectManager::DeleteInstance();
    }
    Character* Make(const std::string& lines) {
        const std::string name = "records/dying" + std::to_string(made_.size()) + ".dbr";
        folder_.Write(name, "Class,Character,\n" + lines);
        auto* character = ObjectManager::Instance().CreateObjectFromFile<Character>(name);
        EXPECT_NE(character, nullptr);
        if (character != nullptr) {
            made_.push_back(character->GetObjectId());
        }
        return character;
    }
    static std::vector<std::string> Kinds(const DeathManager& manager) {
        std::vector<std::string> kinds;
        for (const auto& handler : manager.GetHandlers()) {
            const DeathHandler& h = *handler;
            kinds.push_back(typeid(h).name());
        }
        return kinds;
    }

    // The rules and characters run beside the engine, as in a game; here a bare one.
    Testing::ProcessEngine processEngine_;
    Testing::GameFolder folder_;
    ResourceLoader loader_;
    GraphicsEngine graphics_;
    std::vector<uint32_t> made_;
};

TEST_F(DeathManagerTest, TheRecordChoosesTheHandlersInTheirOrder) {
    struct Case {
        const char* lines;
        std::vector<std::string> kinds;
    };
    const std::string base = typeid(DefaultDeathHandler).name();
    const std::vector<Case> cases = {
        {"", {base}},
        {"deleteBehavior,Delete,\n", {base, typeid(DissolveActorDeathHandler).name()}},
        {"deleteBehavior,DissolveOnCallback,\n", {base, typeid(DissolveActorDeathHandler).name()}},
        {"deleteBehavior,dissolve,\n", {base}},
        {"deleteBehavior,PlaySound,\ndeathEffect,records/fx.dbr,\n",
         {base, typeid(PlaySoundDeathHandler).name(), typeid(PlayEffectDeathHandler).name()}},
        {"deleteBehavior,Fade,\nactorToSpawnOnDeath,records/bones.dbr,\nactorToSpawnForMyBones,records/bones.dbr,\n",
         {base, typeid(FadeActorDeathHandler).name(), typeid(SpawnActorDeathHandler).name(),
          typeid(SpawnMyBonesDeathHandler).name()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        Character* character = Make(c.lines);
        ASSERT_NE(character, nullptr);
        EXPECT_EQ(Kinds(*DeathManager::Compose(*character)), c.kinds);
    }
}

// The ids go to the spawning handlers in handler order; a list too short leaves the rest at 0.
TEST_F(DeathManagerTest, SpawnIdsArePairedWithTheSpawningHandlersInOrder) {
    Character* character = Make("actorToSpawnOnDeath,records/bones.dbr,\nactorToSpawnForMyBones,records/bones.dbr,\n");
    ASSERT_NE(character, nullptr);
    auto manager = DeathManager::Compose(*character);
    const std::vector<uint32_t> ids = manager->ReserveSpawnIds();
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_NE(ids[0], ids[1]);
    manager->AssignSpawnIds({ids[0]});
    const auto& spawn = static_cast<const SpawnActorDeathHandler&>(*manager->GetHandlers()[1]);
    EXPECT_EQ(spawn.GetSpawnId(), ids[0]);
}

// Without a die animation the fall ends at once: the death is announced, done in the same frame,
// and finishing it tells the character.
TEST_F(DeathManagerTest, ADeathWithoutADieAnimationEndsInTheFrameItBegins) {
    Character* character = Make("");
    ASSERT_NE(character, nullptr);
    DeathListener listener;
    auto manager = DeathManager::Compose(*character);
    EXPECT_FALSE(manager->IsDone());
    manager->Begin();
    EXPECT_EQ(listener.deaths, std::vector<uint32_t>{character->GetObjectId()});
    EXPECT_TRUE(manager->IsDone());
    manager->Finish();
    EXPECT_TRUE(manager->IsFinished());
    EXPECT_FALSE(manager->IsDone());
    manager->Reset();
    EXPECT_FALSE(manager->IsStarted());
    EXPECT_FALSE(manager->GetHandlers()[0]->IsDone());
}

// The fade runs over "dissolveTime"; other handlers may keep the death going past it, and the
// tint then stays black instead of going negative. A fade of 0 s is done at its first update.
TEST_F(DeathManagerTest, TheFadeDarkensTheTintAndStopsAtBlack) {
    Character* character = Make("deleteBehavior,Fade,\ndissolveTime,2,\nactorToSpawnForMyBones,records/bones.dbr,\n");
    ASSERT_NE(character, nullptr);
    character->SetColor({0.8f, 0.6f, 0.4f, 0.5f});
    auto manager = DeathManager::Compose(*character);
    manager->Begin();
    manager->Update(500);
    EXPECT_FLOAT_EQ(character->GetColor()[0], 0.6f);
    EXPECT_FLOAT_EQ(character->GetColor()[2], 0.3f);
    EXPECT_FLOAT_EQ(character->GetColor()[3], 1.0f);
    EXPECT_FALSE(manager->GetHandlers()[1]->IsDone());
    manager->Update(2500);
    EXPECT_TRUE(manager->GetHandlers()[1]->IsDone());
    EXPECT_FALSE(manager->IsDone()); // the bones wait for the end of the fall
    manager->Update(1000);
    EXPECT_FLOAT_EQ(character->GetColor()[0], 0.0f);

    Character* quick = Make("deleteBehavior,Fade,\n");
    ASSERT_NE(quick, nullptr);
    auto instant = DeathManager::Compose(*quick);
    instant->Begin();
    EXPECT_FALSE(instant->IsDone());
    instant->Update(16);
    EXPECT_TRUE(instant->IsDone());
}

// A spawn that waits for its event spawns nothing without it, and a rag doll's rest ends the
// part as an "End" would; each reserved id makes one creature at most.
TEST_F(DeathManagerTest, ASpawnWaitsForItsEventAndUsesItsIdOnce) {
    Character* character = Make("actorToSpawnOnDeath,records/bones.dbr,\nwaitForCallbackToSpawn,1,\n");
    ASSERT_NE(character, nullptr);
    auto manager = DeathManager::Compose(*character);
    const std::vector<uint32_t> ids = manager->ReserveSpawnIds();
    manager->AssignSpawnIds(ids);
    manager->Begin();
    const auto& spawn = static_cast<const SpawnActorDeathHandler&>(*manager->GetHandlers()[1]);
    EXPECT_EQ(spawn.GetSpawnId(), ids[0]);
    EXPECT_EQ(ObjectManager::Instance().GetObject(ids[0]), nullptr);
    manager->OnAnimationEvent(HashName("spawnDeathActor"));
    EXPECT_EQ(spawn.GetSpawnId(), 0u);
    manager->OnAnimationEvent(HashName("spawnDeathActor"));
    EXPECT_FALSE(manager->IsDone());
    manager->OnPhysicsEvent(HashName("PhysicsComplete"));
    EXPECT_TRUE(manager->IsDone());
}

// The creature in the corpse is held by id; a corpse destroyed before the end of its fall takes
// the creature with it.
TEST_F(DeathManagerTest, BonesThatNeverCameOutGoWithTheirHandler) {
    Character* character = Make("actorToSpawnForMyBones,records/bones.dbr,\n");
    ASSERT_NE(character, nullptr);
    auto manager = DeathManager::Compose(*character);
    manager->AssignSpawnIds(manager->ReserveSpawnIds());
    manager->Begin();
    const auto& bones = static_cast<const SpawnMyBonesDeathHandler&>(*manager->GetHandlers()[1]);
    const uint32_t held = bones.GetHeldId();
    ASSERT_NE(ObjectManager::Instance().GetObject<Monster>(held), nullptr);
    manager.reset();
    ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
    EXPECT_EQ(ObjectManager::Instance().GetObject(held), nullptr);
}

// Events still reach the handlers after the death has finished; only the ticks stop.
TEST_F(DeathManagerTest, EventsReachTheHandlersAfterTheDeathFinished) {
    Character* character = Make("");
    ASSERT_NE(character, nullptr);
    auto manager = DeathManager::Compose(*character);
    manager->Begin();
    manager->Finish();
    manager->GetHandlers()[0]->Reset();
    manager->OnAnimationEvent(HashName("End"));
    EXPECT_TRUE(manager->GetHandlers()[0]->IsDone());
}

} // namespace
} // namespace GAME
