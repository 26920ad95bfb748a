/*
 * Runs character controllers against real characters in the object manager and checks which
 * actions are started, held back or dropped. A controller finds its character through the stored
 * parent id, so the character is created first and its id stored afterwards. ExecuteAction passes
 * an action to the character's action handler, or starts its approach and keeps the action itself
 * for a later Update. JournalAction records what happened, and the tests end the running action by
 * hand to move on. The last tests put ControllerCombat on the same fixture and count the death
 * events it sends.
 */
#include "Game/AI/ControllerBaseCharacter.h"

#include "Engine/Core/EventManager.h"
#include "Engine/Core/GameEvents.h"
#include "Game/AI/ControllerCombat.h"

#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/TableDepot.h"
#include "Engine/Resources/ResourceLoader.h"
#include "Engine/World/Region.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/CharacterActionHandler.h"
#include "Game/Characters/Npc.h"
#include "Tests/Support/Engine/ProcessEngine.h"
#include "Tests/Support/GameFolder.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace GAME::Testing {
namespace {

/// An action that writes its start, end and cancel into a journal and may bring an approach move.
class JournalAction : public CharacterActionBase {
public:
    JournalAction(uint32_t characterId, std::string name, std::vector<std::string>& journal,
                  CharacterActionType type = CharacterActionType::Attack)
        : CharacterActionBase(characterId, type, false), name_(std::move(name)), journal_(journal) {}

    // Only starting and cancelling leave a line. An ordinary end shows in the journal through the
    // start of whatever follows.
    void Start() override { journal_.push_back("start " + name_); }
    void Cancel() override { journal_.push_back("cancel " + name_); }
    // The approach is a JournalAction too, told apart by its label and its MoveTo type. Its own
    // withApproach stays false, so an approach never asks for another one.
    std::unique_ptr<CharacterAction> CreateApproachMoveAction() const override {
        if (!withApproach) {
            return nullptr;
        }
        return std::make_unique<JournalAction>(GetCharacterId(), "approach " + name_, journal_,
                                               CharacterActionType::MoveTo);
    }

    bool withApproach = false;

private:
    std::string name_;
    std::vector<std::string>& journal_;
};

class ControllerBaseCharacterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The manager is shared by the whole process, so whatever an earlier test left in it goes
        // before this one creates anything.
        ObjectManager::DeleteInstance();
        ASSERT_TRUE(graphics_.Initialize(nullptr, RenderSettings{}, &loader_));
        // Has to come before the first record is read, since the hero's record is a loose file
        // written into the test's folder and not part of an archive.
        ObjectManager::Instance().GetTableDepot().SetReadsFromArchive(false);
        folder_.Write("records/hero.dbr", "Class,Character,\n");
        character_ = ObjectManager::Instance().CreateObjectFromFile<Character>("records/hero.dbr");
        ASSERT_NE(character_, nullptr);
        controller_.StoreParentId(character_->GetObjectId());
    }
    // Runs before the fixture's members are destroyed, so the character goes while the engine,
    // graphics and region still exist. Pending objects are flushed before the manager itself is
    // deleted.
    void TearDown() override {
        ObjectManager::Instance().DestroyObject(character_);
        ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
        ObjectManager::DeleteInstance();
    }
    std::unique_ptr<JournalAction> Make(const std::string& name, bool withApproach = false,
                                        CharacterActionType type = CharacterActionType::Attack) {
        auto action = std::make_unique<JournalAction>(character_->GetObjectId(), name, journal_, type);
        action->withApproach = withApproach;
        return action;
    }
    /// Ends the action the character is running, as an action does when it is over.
    void EndCurrent() { character_->GetActionHandler().GetCurrentAction()->End(); }

    ProcessEngine engine_; // actions are asked for inside a game, whose engine replicates them
    GameFolder folder_;
    ResourceLoader loader_;
    GraphicsEngine graphics_;
    Region region_{AABB{{-500, -500, -500}, {500, 500, 500}}};
    Character* character_ = nullptr;
    ControllerBaseCharacter controller_;
    // Shared by every action of a test, including those given to a second character, so its order
    // is the order of calls across all of them.
    std::vector<std::string> journal_;
};

using Lines = std::vector<std::string>;

TEST_F(ControllerBaseCharacterTest, ACharacterThatIsNoPlayerIsFilteredByItsLifeAndActionStates) {
    const auto attack = static_cast<int32_t>(CharacterActionType::Attack);
    const auto move = static_cast<int32_t>(CharacterActionType::MoveTo);
    const auto respawn = static_cast<int32_t>(CharacterActionType::Respawn);
    // Life state, action state and request are judged together. The two moves of a dying character
    // differ only in the action state: Idle runs, Dying is rejected. For a dead one the request
    // decides: an attack is rejected and a respawn runs.
    struct Case {
        LifeState life;
        ActionState action;
        int32_t requested;
        ActionFilter expected;
    };
    const Case cases[] = {
        {LifeState::Alive, ActionState::Running, move, ActionFilter::RunNow},
        {LifeState::Alive, ActionState::Attacking, attack, ActionFilter::RunNow},
        // A dying monster still uses its death skill, even once its action state is dying.
        {LifeState::Dying, ActionState::Dying, attack, ActionFilter::RunNow},
        {LifeState::Dying, ActionState::Idle, move, ActionFilter::RunNow},
        {LifeState::Dying, ActionState::Dying, move, ActionFilter::Reject},
        {LifeState::Dead, ActionState::Idle, attack, ActionFilter::Reject},
        {LifeState::Dead, ActionState::Dying, respawn, ActionFilter::RunNow},
    };
    for (const Case& c : cases) {
        // Both states are written for each row, so no row depends on the one before it.
        character_->SetLifeState(c.life);
        character_->SetActionState(c.action);
        EXPECT_EQ(controller_.FilterAction(c.requested), c.expected)
            << "life " << static_cast<int>(c.life) << " action " << static_cast<int>(c.action) << " requested "
            << c.requested;
    }

    ControllerBaseCharacter orphan;
    // Moves the id 1000 past the fixture's character, where no object is expected. A controller
    // that cannot find its character rejects the request instead of letting it run.
    orphan.StoreParentId(character_->GetObjectId() + 1000);
    EXPECT_EQ(orphan.FilterAction(move), ActionFilter::Reject);
}

// A hero's requests are judged against what it runs, through the game's action table.
TEST_F(ControllerBaseCharacterTest, AHeroIsFilteredByTheActionTable) {
    folder_.Write("records/player.dbr", "Class,Player,\n");
    auto* hero = ObjectManager::Instance().CreateObjectFromFile<Character>("records/player.dbr");
    ASSERT_NE(hero, nullptr);
    ControllerBaseCharacter controller;
    controller.StoreParentId(hero->GetObjectId());
    const auto attack = static_cast<int32_t>(CharacterActionType::Attack);
    const auto use = static_cast<int32_t>(CharacterActionType::Use);
    const auto idle = static_cast<int32_t>(CharacterActionType::Idle);
    EXPECT_EQ(controller.FilterAction(attack), ActionFilter::RunNow) << "nothing running";
    // Given to the handler directly, so the filter under test has no say in setting up the running
    // action.
    hero->GetActionHandler().Execute(std::make_unique<JournalAction>(hero->GetObjectId(), "hit", journal_));
    EXPECT_EQ(controller.FilterAction(attack), ActionFilter::HoldPending);
    // Empties the handler so that the walk is the action the next requests are judged against, not
    // the hit.
    hero->GetActionHandler().Stop();
    hero->GetActionHandler().Execute(
        std::make_unique<JournalAction>(hero->GetObjectId(), "walk", journal_, CharacterActionType::MoveTo));
    EXPECT_EQ(controller.FilterAction(use), ActionFilter::HoldPending);
    // During the same walk a use may wait but an idle is refused, so the answer depends on the
    // requested type as well as on the running one.
    EXPECT_EQ(controller.FilterAction(idle), ActionFilter::Reject);
    // Dead heroes are the table's business too: a dead one walking is still asked to wait.
    hero->SetLifeState(LifeState::Dead);
    EXPECT_EQ(controller.FilterAction(use), ActionFilter::HoldPending);
    // This hero is not the fixture's character, so the test stops its walk and destroys it itself.
    hero->GetActionHandler().Stop();
    ObjectManager::Instance().DestroyObject(hero);
}

TEST_F(ControllerBaseCharacterTest, AnApproachMoveRunsFirstAndItsActionFollows) {
    controller_.ExecuteAction(Make("hit", true));
    // The approach takes the place of the action, which is kept as the follow-up and has not been
    // started.
    EXPECT_EQ(journal_, (Lines{"start approach hit"}));
    EXPECT_TRUE(controller_.HasFollowUpAction());

    // Nothing follows while the approach still runs.
    controller_.Update(16);
    EXPECT_EQ(journal_.size(), 1u);

    // Ending the approach does not start the hit by itself; the next Update sees that the
    // character is free and does it.
    EndCurrent();
    controller_.Update(16);
    EXPECT_EQ(journal_, (Lines{"start approach hit", "start hit"}));
    EXPECT_FALSE(controller_.HasFollowUpAction());
}

TEST_F(ControllerBaseCharacterTest, AnActionThatRunsNowDropsTheWaitingFollowUp) {
    controller_.ExecuteAction(Make("hit", true));
    controller_.ExecuteAction(Make("cast"));
    // The waiting hit is cancelled before the cast starts, while the running approach is replaced
    // without a cancel line. The cast need not wait because this character is no player and is
    // alive, so its filter answers RunNow.
    EXPECT_EQ(journal_, (Lines{"start approach hit", "cancel hit", "start cast"}));
    EXPECT_FALSE(controller_.HasFollowUpAction());

    EndCurrent();
    controller_.Update(16);
    // The cast is over and the character free, yet no fourth line appears, so the hit is really
    // gone and not just postponed.
    EXPECT_EQ(journal_.size(), 3u);
}

TEST_F(ControllerBaseCharacterTest, RejectedAndParentlessActionsAreDropped) {
    character_->SetLifeState(LifeState::Dead);
    controller_.ExecuteAction(Make("hit"));
    // An empty journal also means that Cancel was not called: a rejected action is dropped without
    // being told.
    EXPECT_TRUE(journal_.empty());
    EXPECT_FALSE(character_->GetActionHandler().IsActionActive());

    LogCapture log;
    // No parent id is stored here, so the action fails on the missing character before any
    // filtering, and the log says so.
    ControllerBaseCharacter orphan;
    orphan.ExecuteAction(Make("hit"));
    EXPECT_TRUE(journal_.empty());
    EXPECT_TRUE(log.Contains("ControllerBaseCharacter: Can't execute action because parent does not exist."));
}

TEST_F(ControllerBaseCharacterTest, TheFirstUpdateInitializesAndDebugLinesGiveIdAndPosition) {
    EXPECT_FALSE(controller_.IsAutoIdle());
    controller_.Update(16);
    EXPECT_TRUE(controller_.IsAutoIdle());

    // The coordinates are cut towards zero: 3.7 gives 3, where rounding would give 4, and -1.2
    // gives -1, where rounding down would give -2.
    character_->SetCoords(WorldCoords(WorldVec3(&region_, Vec3(3.7f, -1.2f, 8.0f))));
    controller_.CollectDebugInfo();
    EXPECT_EQ(controller_.GetDebugLines(),
              (Lines{"Object Id: " + std::to_string(character_->GetObjectId()), "Position: 3, -1, 8"}));
}

/// Counts the start-of-death events and keeps the last creature's id.
struct DeathWatch {
    // The handler is given this object's address, so a watch must stay where it was made and not
    // be copied or moved.
    DeathWatch() { handler.SetOwner(this); }
    void OnCreatureStartDeath(const GameEvent_CreatureStartDeath& event) {
        ++count;
        creatureId = event.creatureId;
    }
    CreatureStartDeathHandler<DeathWatch> handler;
    int count = 0;
    uint32_t creatureId = 0;
};

TEST_F(ControllerBaseCharacterTest, ACombatControllerStartsTheDeathOfALivingCharacterOnce) {
    ControllerCombat combat;
    combat.StoreParentId(character_->GetObjectId());
    // The watch has to exist before the call, or the event would go out with nobody counting.
    DeathWatch watch;
    combat.OnStartDeath();
    EXPECT_EQ(character_->GetLifeState(), LifeState::Dying);
    EXPECT_EQ(watch.count, 1);
    EXPECT_EQ(watch.creatureId, character_->GetObjectId());

    // A dying or dead character is never killed twice.
    combat.OnStartDeath();
    // The second call found the character Dying and the third finds it Dead. The count must stay 1
    // in both, and the state must not fall back from Dead to Dying.
    character_->SetLifeState(LifeState::Dead);
    combat.OnStartDeath();
    EXPECT_EQ(watch.count, 1);
    EXPECT_EQ(character_->GetLifeState(), LifeState::Dead);
}

TEST_F(ControllerBaseCharacterTest, ANonPlayerCharacterNeverStartsItsDeathThroughTheCombatController) {
    folder_.Write("records/villager.dbr", "Class,Npc,\n");
    auto* villager = ObjectManager::Instance().CreateObjectFromFile<Npc>("records/villager.dbr");
    ASSERT_NE(villager, nullptr);
    // Set to Alive because the combat controller leaves dying and dead characters alone anyway.
    // With a living villager, the missing event can only come from its being an Npc.
    villager->SetLifeState(LifeState::Alive);
    ControllerCombat combat;
    combat.StoreParentId(villager->GetObjectId());
    DeathWatch watch;
    combat.OnStartDeath();
    EXPECT_EQ(villager->GetLifeState(), LifeState::Alive);
    EXPECT_EQ(watch.count, 0);
    EXPECT_FALSE(villager->GetActionHandler().IsActionActive()) << "no die action";
    ObjectManager::Instance().DestroyObject(villager);
}

} // namespace
} // namespace GAME::Testing
