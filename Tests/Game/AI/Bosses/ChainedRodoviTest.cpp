// The chained Rodovi's scene in the arena: bound and invincible, it breaks its chains when a quest
// tells it to play an animation, tells the quest when that is over, waits, walks where the next
// quest command says and tells the quest when it got there; the named events of its animations
// break the chains and dissolve it into the portal, whatever its state.
#include "Engine/Effects/EffectEntity.h"
#include "Engine/Effects/FxPak.h"
#include "Game/AI/Bosses/ControllerRodoviChained.h"
#include "Game/Characters/RodoviChained.h"
#include "Tests/Game/AI/Bosses/BossArena.h"
#include "Tests/Support/Game/EventLog.h"
#include "Tests/Support/LogCapture.h"
#include "Utility/Hash/MD5.h"

#include <string>
#include <vector>

namespace GAME::Testing {
namespace {

class ChainedRodoviTest : public BossArena {
protected:
    void SetUp() override {
        BossArena::SetUp();
        WriteRecord("records/controllers/chained.dbr", "Class,ControllerRodoviChained,\n");
        WriteRecord("records/fx/burst.dbr", "Class,FxPak,\n");
        WriteRecord("records/fx/dissolve.dbr", "Class,EffectEntity,\n");
        WriteRecord("records/fx/portal.dbr", "Class,EffectEntity,\n");
        WriteRecord("records/bosses/chains.dbr", "Class,RodoviChains,\nburstFX,records/fx/burst.dbr,\n"
                                                 "dissolveEffect,records/fx/dissolve.dbr,\ndissolveTime,2,\n");
    }
    RodoviChained* Rodovi(const std::string& chains = "records/bosses/chains.dbr") {
        return static_cast<RodoviChained*>(Summon("records/creature/chained.dbr", world_.InA(10, 10),
                                                  "controller,records/controllers/chained.dbr,\nchains," + chains +
                                                      ",\ndissolveEffect,records/fx/portal.dbr,\n",
                                                  Monsters(), UniqueId(), "RodoviChained"));
    }
    /// The objects of the class made since the id was reserved.
    template <class T>
    static std::vector<T*> MadeSince(uint32_t reserved) {
        std::vector<T*> found;
        for (uint32_t id = reserved + 1; id < reserved + 100; ++id) {
            if (auto* object = ObjectManager::Instance().GetObject<T>(id)) {
                found.push_back(object);
            }
        }
        return found;
    }
    /// An event of the Rodovi's animation, heard by the entity and by its controller.
    static void Animate(RodoviChained& rodovi, const char* event) { rodovi.OnAnimationEvent(&rodovi, HashName(event)); }
};

// The scene from the chains to the walk, with what the quest is told at each step, and the
// commands and impairments that come at the wrong time.
TEST_F(ChainedRodoviTest, ItBreaksItsChainsWaitsAndWalksAsTheQuestTellsIt) {
    EventLog<GameEvent_AnimationCompleted> animated("GameEvent_AnimationCompleted");
    EventLog<GameEvent_MoveCompleted> moved("GameEvent_MoveCompleted");
    RodoviChained* rodovi = Rodovi();
    ASSERT_NE(rodovi, nullptr);
    auto* brain = BrainOf<ControllerRodoviChained>(*rodovi);
    ASSERT_NE(brain, nullptr);
    Run(100);
    ASSERT_EQ(brain->GetCurrentStateName(), "Chained") << "the start-up passes on at once";
    EXPECT_TRUE(rodovi->IsInvincible());
    RodoviChains* chains = rodovi->GetChains();
    ASSERT_NE(chains, nullptr);
    EXPECT_EQ(chains->GetParent(), rodovi) << "the chains hang on it";

    // Chained, a walk is not for it yet, and impairments name states it does not have.
    brain->QuestWalk(rodovi->GetObjectId(), world_.InA(20, 10), false);
    EXPECT_EQ(brain->GetCurrentStateName(), "Chained");
    {
        LogCapture log;
        for (const char* state : {"Stunned", "Panic", "Immobile", "Trapped", "Dying", "Dead"}) {
            brain->SetState(state);
            EXPECT_EQ(brain->GetCurrentStateName(), "Chained") << state;
        }
        EXPECT_TRUE(log.Contains("State Stunned is trying to be set, but not found."));
    }

    brain->QuestPlayAnimation(3, true, false);
    ASSERT_EQ(brain->GetCurrentStateName(), "BreakingTheChains");
    const uint32_t reserved = ObjectManager::Instance().NewObjectId();
    Animate(*rodovi, "BreakTheChains");
    const std::vector<FxPak*> bursts = MadeSince<FxPak>(reserved);
    EXPECT_EQ(bursts.size(), 3u) << "one at each of its three beam points";
    for (FxPak* burst : bursts) {
        EXPECT_TRUE(burst->IsInWorld());
    }
    ASSERT_EQ(chains->GetAttachedCount(), 1u);
    auto* dissolve = dynamic_cast<EffectEntity*>(chains->GetAttachedEntity(0));
    ASSERT_NE(dissolve, nullptr);
    EXPECT_EQ(dissolve->GetObjectNameString(), "records/fx/dissolve.dbr");
    EXPECT_EQ(brain->GetCurrentStateName(), "BreakingTheChains") << "the break is the animation's, not the state's";
    EXPECT_TRUE(animated.events.empty());

    Animate(*rodovi, "End");
    EXPECT_EQ(brain->GetCurrentStateName(), "WaitToWalk");
    ASSERT_EQ(animated.events.size(), 1u);
    EXPECT_EQ(animated.events[0].recordName, "records/creature/chained.dbr");
    brain->QuestPlayAnimation(3, true, false);
    EXPECT_EQ(brain->GetCurrentStateName(), "WaitToWalk") << "the chains break once";

    const WorldVec3 portal = world_.InA(20, 10);
    brain->QuestWalk(rodovi->GetObjectId(), portal, false);
    ASSERT_EQ(brain->GetCurrentStateName(), "WalkToPortal");
    EXPECT_EQ(ActionType(*rodovi), kWalk);
    EXPECT_EQ(Destination(*rodovi), portal);
    EXPECT_TRUE(moved.events.empty());
    Arrive(*rodovi, *brain);
    ASSERT_EQ(moved.events.size(), 1u);
    EXPECT_EQ(moved.events[0].recordName, "records/creature/chained.dbr");
    EXPECT_TRUE(rodovi->IsInvincible()) << "nothing in the scene makes it vulnerable";

    const uint32_t beforePortal = ObjectManager::Instance().NewObjectId();
    Animate(*rodovi, "EnterPortal");
    const std::vector<EffectEntity*> effects = MadeSince<EffectEntity>(beforePortal);
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0]->GetObjectNameString(), "records/fx/portal.dbr");
    EXPECT_EQ(effects[0]->GetParent(), rodovi) << "its own dissolve effect hangs on it";
}

// A quest move does what a quest walk does; "WaitToWalk" is the only state that takes one.
TEST_F(ChainedRodoviTest, AQuestMoveAfterTheBreakStartsTheWalkToo) {
    RodoviChained* rodovi = Rodovi();
    ASSERT_NE(rodovi, nullptr);
    auto* brain = BrainOf<ControllerRodoviChained>(*rodovi);
    Run(100);
    brain->QuestMove(rodovi->GetObjectId(), world_.InA(20, 10), false);
    EXPECT_EQ(brain->GetCurrentStateName(), "Chained");
    brain->QuestPlayAnimation(0, false, false);
    brain->QuestMove(rodovi->GetObjectId(), world_.InA(20, 10), false);
    EXPECT_EQ(brain->GetCurrentStateName(), "BreakingTheChains") << "not before the break is over";
    Animate(*rodovi, "End");
    brain->QuestMove(rodovi->GetObjectId(), world_.InA(18, 14), false);
    EXPECT_EQ(brain->GetCurrentStateName(), "WalkToPortal");
    EXPECT_EQ(Destination(*rodovi), world_.InA(18, 14));
}

// Chains of the wrong class leave the Rodovi unbound and the break does nothing; a Rodovi
// destroyed before its first update takes its chains with it.
TEST_F(ChainedRodoviTest, ChainsAreTheRodovisUntilTheyHangOnIt) {
    WriteRecord("records/bosses/notchains.dbr", "Class,FxPak,\n");
    WriteRecord("records/creature/early.dbr", "Class,RodoviChained,\nchains,records/bosses/chains.dbr,\n");
    ObjectManager& objects = ObjectManager::Instance();
    auto* early = objects.CreateObjectFromFile<RodoviChained>("records/creature/early.dbr");
    ASSERT_NE(early, nullptr);
    ASSERT_NE(early->GetChains(), nullptr);
    const uint32_t earlyChains = early->GetChains()->GetObjectId();
    objects.DestroyObject(early);
    objects.DestroyPendingObjects(ObjectManager::kDestroyAll);
    EXPECT_EQ(objects.GetObject<Object>(earlyChains), nullptr);

    RodoviChained* unbound = Rodovi("records/bosses/notchains.dbr");
    ASSERT_NE(unbound, nullptr);
    EXPECT_EQ(unbound->GetChains(), nullptr);
    Run(100);
    const uint32_t reserved = objects.NewObjectId();
    Animate(*unbound, "BreakTheChains");
    EXPECT_TRUE(MadeSince<FxPak>(reserved).empty());
}

// Once hung on the Rodovi the chains are the world's: they ride on it and go with it as anything
// attached does, and chains taken off it before it goes stay behind.
TEST_F(ChainedRodoviTest, AfterItsFirstUpdateTheChainsAreNoLongerTheRodovis) {
    ObjectManager& objects = ObjectManager::Instance();
    RodoviChained* bound = Rodovi();
    ASSERT_NE(bound, nullptr);
    Run(100);
    ASSERT_NE(bound->GetChains(), nullptr);
    const uint32_t boundChains = bound->GetChains()->GetObjectId();
    EXPECT_EQ(bound->GetChains()->GetParent(), bound) << "hung on the Rodovi at its first update";
    Unmake(bound);
    EXPECT_EQ(objects.GetObject<Object>(boundChains), nullptr) << "gone with the Rodovi they hang on";

    RodoviChained* freed = Rodovi();
    ASSERT_NE(freed, nullptr);
    Run(100);
    RodoviChains* chains = freed->GetChains();
    ASSERT_NE(chains, nullptr);
    const uint32_t freedChains = chains->GetObjectId();
    freed->DetachEntity(chains);
    ASSERT_TRUE(gEngine->GetWorld()->AddEntity(chains, freed->GetCoords(), true));
    Unmake(freed);
    auto* left = objects.GetObject<RodoviChains>(freedChains);
    ASSERT_NE(left, nullptr) << "the Rodovi does not destroy chains that hung on it";
    EXPECT_TRUE(left->IsInWorld());
    gEngine->GetWorld()->RemoveEntity(left);
    objects.DestroyObject(left);
    objects.DestroyPendingObjects(ObjectManager::kDestroyAll);
}

} // namespace
} // namespace GAME::Testing
