// The concrete character actions on real characters made from records, run through the
// character's own action handler; and the effect registry every character carries.
#include "Game/Characters/CharacterActions.h"

#include "Engine/Animation/AnimationSet.h"
#include "Engine/Core/EventManager.h"
#include "Engine/Core/GameEvents.h"
#include "Engine/Effects/EffectEntity.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/TableDepot.h"
#include "Engine/Resources/ResourceLoader.h"
#include "Engine/World/Region.h"
#include "Game/Characters/CharFxPak.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/CharacterActionHandler.h"
#include "Game/Characters/Npc.h"
#include "Game/Characters/PFxManager.h"
#include "Game/Items/EquipManager.h"
#include "Game/Items/Inventory.h"
#include "Game/Items/Item.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/PlayStats.h"
#include "Game/Skills/AuraManager.h"
#include "Game/Skills/SkillManager.h"
#include "Tests/Support/AnimationFile.h"
#include "Tests/Support/ByteBuilder.h"
#include "Tests/Support/Engine/ProcessEngine.h"
#include "Tests/Support/GameFolder.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace GAME::Testing {
namespace {

// The event that closes an animation, hashed once. Tests send it to an action by hand instead of
// playing the animation through.
const Md5Digest& End() {
    static const Md5Digest digest = HashName("End");
    return digest;
}

class CharacterActionsTest : public ::testing::Test {
protected:
    // Starts from a new object manager so that no object or record of an earlier test is found
    // again. The reading mode is set on that new instance, so it has to come after the old one is
    // deleted; with it, records are read from the loose files the tests write.
    void SetUp() override {
        ObjectManager::DeleteInstance();
        ASSERT_TRUE(graphics_.Initialize(nullptr, RenderSettings{}, &loader_));
        folder_.Write("anims/a.anm", AnimFile(10));
        ObjectManager::Instance().GetTableDepot().SetReadsFromArchive(false);
        // Actions run in a game: beside an engine (here one without a world) and the rules.
        engine_.emplace();
        CreateGameEngine();
    }
    // Undoes SetUp from the top down. DestroyObject only queues a character, so the pending
    // objects have to be destroyed for real before the manager goes, and the engine is kept until
    // nothing is left that could use it.
    void TearDown() override {
        for (Character* character : made_) {
            ObjectManager::Instance().DestroyObject(character);
        }
        DestroyGameEngine();
        ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
        ObjectManager::DeleteInstance();
        engine_.reset();
    }
    /// A character whose unarmed set has the listed animation keys, all playing the same file.
    Character* Make(const std::string& name, std::initializer_list<const char*> animations) {
        // Every key gets the unarmed prefix, so "StunAnim" becomes the line
        // "unarmedStunAnim,anims/a.anm,". A key that is left out means the character has no such
        // animation, which some tests depend on.
        std::string lines = "Class,Character,\n";
        for (const char* key : animations) {
            lines += std::string("unarmed") + key + ",anims/a.anm,\n";
        }
        folder_.Write(name, lines);
        auto* character = ObjectManager::Instance().CreateObjectFromFile<Character>(name);
        // A fatal assertion needs a function that returns void, so a failed creation is reported
        // here and then guarded against below.
        EXPECT_NE(character, nullptr);
        if (character != nullptr) {
            character->SetCoords(WorldCoords(WorldVec3(&region_, {0, 0, 0})));
            made_.push_back(character);
        }
        return character;
    }
    // Hands the action to the character's own handler and returns whatever is current afterwards,
    // which can be null. The handler owns the result: the pointer is good only until the next Run
    // or Stop on the same character, which may free the action.
    static CharacterAction* Run(Character& character, std::unique_ptr<CharacterAction> action) {
        character.GetActionHandler().Execute(std::move(action));
        return character.GetActionHandler().GetCurrentAction();
    }

    GameFolder folder_;
    ResourceLoader loader_;
    GraphicsEngine graphics_;
    // Optional so that the engine can be built in SetUp and taken down at a chosen point in
    // TearDown, not in member order.
    std::optional<ProcessEngine> engine_;
    // Characters hold positions that point to this region. TearDown destroys them before the
    // fixture's members go, so the region outlives them.
    Region region_{AABB{{-500, -500, -500}, {500, 500, 500}}};
    // Plain pointers without ownership. Everything listed is destroyed in TearDown, so an object
    // that a test destroys itself is kept out of this list.
    std::vector<Character*> made_;
};

using Factory = std::function<std::unique_ptr<CharacterAction>(uint32_t)>;

// One concrete action with the name and type number it has to report, and whether it is still
// active after Start in the two situations where most actions give up.
struct ActionCase {
    const char* name;
    int32_t type;
    // Takes the character's id so that the same case can be built once for an id without an object
    // and once for the dead character.
    Factory make;
    bool activeWithoutCharacter; // after Start, for an id that names nothing
    bool activeWhenUnableToAct;  // after Start, for a dead character
};

std::vector<ActionCase> Cases() {
    // A position without a region. The factories capture it by value because they are called after
    // this function has returned.
    const WorldVec3 nowhere;
    return {
        {"IdleAction", 1, [](uint32_t id) { return std::make_unique<IdleAction>(id); }, false, false},
        {"LongIdleAction", 3, [](uint32_t id) { return std::make_unique<LongIdleAction>(id); }, false, false},
        {"MoveToAction", 4,
         [nowhere](uint32_t id) { return std::make_unique<MoveToAction>(id, nowhere, nowhere, 0, -1, 1.0f); }, false,
         false},
        {"WalkAction", 5, [nowhere](uint32_t id) { return std::make_unique<WalkAction>(id, nowhere, nowhere, 0); },
         false, false},
        {"PickUpAction", 6, [](uint32_t id) { return std::make_unique<PickUpAction>(id, 0); }, false, false},
        {"UseAction", 7, [](uint32_t id) { return std::make_unique<UseAction>(id, 0); }, false, false},
        {"AttackAction", 8, [nowhere](uint32_t id) { return std::make_unique<AttackAction>(id, 0, nowhere, 0, 7); },
         false, false},
        {"TakeStunAction", 9, [](uint32_t id) { return std::make_unique<TakeStunAction>(id); }, false, false},
        {"ImobilizeAction", 10, [](uint32_t id) { return std::make_unique<ImmobilizeAction>(id); }, false, false},
        {"TakeTrapAction", 11, [](uint32_t id) { return std::make_unique<TakeTrapAction>(id); }, false, false},
        {"DieAction", 12, [](uint32_t id) { return std::make_unique<DieAction>(id, std::vector<uint32_t>{}); }, true,
         true},
        {"ChatAction", 13, [](uint32_t id) { return std::make_unique<ChatAction>(id, 0); }, false, false},
        {"PlayAnimationAction", 14,
         [](uint32_t id) {
             // The attack idle is the one animation the dead character's record has, so this
             // action finds something to play and stays active on it.
             return std::make_unique<PlayAnimationAction>(id, static_cast<int32_t>(AnimationKind::AttackIdle),
                                                          Md5Digest{}, false, 0, 1.0f);
         },
         false, true},
        {"SpawnAction", 15, [](uint32_t id) { return std::make_unique<SpawnAction>(id); }, false, true},
        {"RespawnAction", 16, [](uint32_t id) { return std::make_unique<RespawnAction>(id, WorldCoords()); }, false,
         false},
        {"EngageNpcAction", 19, [](uint32_t id) { return std::make_unique<EngageNpcAction>(id, 0, 0, 0); }, false,
         false},
    };
}

TEST_F(CharacterActionsTest, EveryActionNamesItselfAndEndsWhenItsCharacterIsMissingOrCannotAct) {
    Character* dead = Make("records/dead.dbr", {"AttackIdleAnim"});
    for (const ActionCase& c : Cases()) {
        std::unique_ptr<CharacterAction> missing = c.make(0x0FFFFFF0u);
        // An action must be able to report its name, type and range before it is started and
        // without its character.
        EXPECT_EQ(missing->GetName(), c.name);
        EXPECT_EQ(missing->GetActionType(), c.type) << c.name;
        EXPECT_TRUE(missing->IsReplicated()) << c.name;
        // Only the attack has a range of its own; the others report the common 250.
        EXPECT_FLOAT_EQ(missing->GetRange(), c.type == 8 ? 100.0f : 250.0f) << c.name;
        // Started directly, since without a character there is no handler to run it.
        missing->Start();
        EXPECT_EQ(missing->IsActive(), c.activeWithoutCharacter) << c.name;

        dead->GetActionHandler().Stop(); // ending a respawn brings the character back
        // Set again for every case because the action before it may have changed the life state.
        dead->SetLifeState(LifeState::Dead);
        CharacterAction* current = Run(*dead, c.make(dead->GetObjectId()));
        // An action that ends inside its own Start is still the handler's current one, so it can
        // be asked whether it is active.
        EXPECT_EQ(current->IsActive(), c.activeWhenUnableToAct) << c.name;
    }
}

// A pick-up whose target is gone, or is a character still standing or already looted, has
// nothing to play and ends at once, so the character takes the next action.
TEST_F(CharacterActionsTest, APickUpWithNothingToTakeEndsAtOnce) {
    // The picker does have a pick-up animation, so only the target can be the reason for the early
    // end.
    Character* picker = Make("records/picker.dbr", {"AttackIdleAnim", "PickupAnim"});
    Character* standing = Make("records/standing.dbr", {"AttackIdleAnim"});
    for (const uint32_t target : {0x0FFFFFF0u, standing->GetObjectId()}) {
        CharacterAction* current = Run(*picker, std::make_unique<PickUpAction>(picker->GetObjectId(), target));
        // Either outcome is accepted, no current action or an ended one, because both leave the
        // character free.
        EXPECT_TRUE(current == nullptr || !current->IsActive()) << std::hex << target;
        CharacterAction* next = Run(*picker, std::make_unique<TakeStunAction>(picker->GetObjectId()));
        ASSERT_NE(next, nullptr);
        // The picker has no stun animation, so the test checks only that the handler took the
        // action, not that it keeps running.
        EXPECT_EQ(next->GetName(), "TakeStunAction");
        picker->GetActionHandler().Stop();
    }
}

TEST_F(CharacterActionsTest, IdleAndStunSetTheirStatesAndATrapEndsAtOnceWhileTheCharacterStaysTrapped) {
    Character* character = Make("records/idle.dbr", {"AttackIdleAnim", "StunAnim"});
    const uint32_t id = character->GetObjectId();
    CharacterAction* idle = Run(*character, std::make_unique<IdleAction>(id));
    EXPECT_TRUE(idle->IsActive());
    EXPECT_EQ(character->GetActionState(), ActionState::Idle);
    idle->OnAnimationEvent(End()); // plays the next cycle and stays
    EXPECT_TRUE(idle->IsActive());

    // This replaces the idle action, so the idle pointer must not be used from here on.
    CharacterAction* stun = Run(*character, std::make_unique<TakeStunAction>(id));
    EXPECT_TRUE(stun->IsActive());
    EXPECT_EQ(character->GetActionState(), ActionState::Stunned);

    CharacterAction* trap = Run(*character, std::make_unique<TakeTrapAction>(id));
    // Being trapped is a state of the character and not of the action: the action is already over
    // while IsTrapped still holds.
    EXPECT_FALSE(trap->IsActive());
    EXPECT_TRUE(character->IsTrapped());
    EXPECT_EQ(character->GetActionState(), ActionState::Trapped);
    // A trapped character neither runs nor walks.
    const WorldVec3 there(&region_, {5, 0, 5});
    EXPECT_FALSE(Run(*character, std::make_unique<MoveToAction>(id, there, there, 0, -1, 1.0f))->IsActive());
    EXPECT_FALSE(Run(*character, std::make_unique<WalkAction>(id, there, there, 0))->IsActive());

    CharacterAction* frozen = Run(*character, std::make_unique<ImmobilizeAction>(id));
    // Immobilizing differs from the trap in that the action itself stays active, and it also
    // starts on a character that is already trapped.
    EXPECT_TRUE(frozen->IsActive());
    EXPECT_TRUE(character->IsImmobilized());
}

TEST_F(CharacterActionsTest, DyingEndsDeadEvenWhenEndedTwiceAndARespawnBringsTheCharacterBack) {
    Character* character = Make("records/dies.dbr", {"AttackIdleAnim", "RespawnAnim"});
    const uint32_t id = character->GetObjectId();
    CharacterAction* die = Run(*character, std::make_unique<DieAction>(id, std::vector<uint32_t>{}));
    EXPECT_TRUE(die->IsActive());
    EXPECT_EQ(character->GetLifeState(), LifeState::Dying);
    EXPECT_EQ(character->GetActionState(), ActionState::Dying);
    // The death is counted when dying starts, before the action has ended, so ending it twice
    // below cannot be what raises the count.
    EXPECT_EQ(character->GetPlayStats().GetNumberOfDeaths(), 1u) << "counted once, as its statistics save it";
    die->End();
    // The second End finds the character already dead and has to leave it that way.
    die->End();
    EXPECT_EQ(character->GetLifeState(), LifeState::Dead);

    // An attack by the dead does not start; a respawn of a living character ends at once.
    EXPECT_FALSE(Run(*character, std::make_unique<AttackAction>(id, 0, WorldVec3(), 0, 1))->IsActive());

    // The dead character goes through Respawning and becomes Alive only when the animation's End
    // event arrives, which also ends the action.
    CharacterAction* respawn = Run(*character, std::make_unique<RespawnAction>(id, character->GetCoords()));
    EXPECT_TRUE(respawn->IsActive());
    EXPECT_EQ(character->GetLifeState(), LifeState::Respawning);
    respawn->OnAnimationEvent(End());
    EXPECT_FALSE(respawn->IsActive());
    EXPECT_EQ(character->GetLifeState(), LifeState::Alive);
    // The character is alive again by now, so the same request has nothing to do and is inactive
    // straight after its start.
    EXPECT_FALSE(Run(*character, std::make_unique<RespawnAction>(id, character->GetCoords()))->IsActive());
}

TEST_F(CharacterActionsTest, AnAttackOnAFallenTargetEndsWithoutTouchingTheAttackersTarget) {
    Character* attacker = Make("records/attacker.dbr", {"AttackIdleAnim"});
    Character* victim = Make("records/victim.dbr", {"AttackIdleAnim"});
    // The state is set directly, without a die action, so the victim exists as an object but is no
    // longer a valid target.
    victim->SetLifeState(LifeState::Dead);
    CharacterAction* attack = Run(
        *attacker, std::make_unique<AttackAction>(attacker->GetObjectId(), victim->GetObjectId(), WorldVec3(), 0, 3));
    EXPECT_FALSE(attack->IsActive());
    // Target 0 and skill -1 are what a character has before any attack. The action must therefore
    // look at its target before it writes to the attacker.
    EXPECT_EQ(attacker->GetMoveTarget().targetId, 0u);
    EXPECT_EQ(attacker->GetMoveTarget().skillId, -1);
    EXPECT_FALSE(attacker->GetRotateToTarget());
}

TEST_F(CharacterActionsTest, TheLongIdleWaitsInItsLoopAndFallsBackWhenThereIsNoTransition) {
    Character* character = Make("records/long.dbr", {"AttackIdleAnim", "LongIdleAnim", "FidgetAnim"});
    auto owned = std::make_unique<LongIdleAction>(character->GetObjectId());
    // Kept with its concrete type because Run returns the base, which does not offer the phase and
    // the wait. Ownership moves to the handler, and the pointer stays valid while the action is
    // current.
    LongIdleAction* action = owned.get();
    Run(*character, std::move(owned));
    EXPECT_EQ(character->GetActionState(), ActionState::LongIdle);
    EXPECT_EQ(action->GetPhase(), LongIdleAction::Phase::Looping); // no transition animation
    // The wait is not a fixed number, so any value between the two bounds is accepted, both ends
    // included.
    EXPECT_GE(action->GetWait(), LongIdleAction::kMinWaitMs);
    EXPECT_LE(action->GetWait(), LongIdleAction::kMaxWaitMs);
    action->OnAnimationEvent(End()); // the wait has not passed
    EXPECT_EQ(action->GetPhase(), LongIdleAction::Phase::Looping);

    Character* plain = Make("records/plain.dbr", {"AttackIdleAnim"});
    // Without a long idle animation there is nothing to loop, so the action is over within its
    // start.
    EXPECT_FALSE(Run(*plain, std::make_unique<LongIdleAction>(plain->GetObjectId()))->IsActive());
}

TEST_F(CharacterActionsTest, AnApproachMoveBecomesARunToItsTargetFromWhereTheCharacterStands) {
    Character* character = Make("records/approach.dbr", {"AttackIdleAnim"});
    // The attack is not started; only its conversion into a move is tested. Without a stored
    // approach move that conversion gives null.
    AttackAction attack(character->GetObjectId(), 9, WorldVec3(), 2, 5);
    EXPECT_EQ(attack.CreateApproachMoveAction(), nullptr);
    const WorldVec3 target(&region_, {3, 0, 4});
    // Target id 9 and skill index 2 are only carried along and reappear unchanged in the run.
    attack.SetApproachMove(ApproachMove{target, 9, 2, 1.0f});
    std::unique_ptr<CharacterAction> move = attack.CreateApproachMoveAction();
    ASSERT_NE(move, nullptr);
    auto* run = dynamic_cast<MoveToAction*>(move.get());
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->GetTo(), target);
    // The starting point is not part of the approach move; it is read from the character when the
    // run is created.
    EXPECT_EQ(run->GetFrom(), character->GetPosition());
    EXPECT_EQ(run->GetTargetId(), 9u);
    EXPECT_EQ(run->GetSkillIndex(), 2);

    AttackAction orphan(0x0FFFFFF0u, 9, WorldVec3(), 2, 5);
    orphan.SetApproachMove(ApproachMove{target, 9, 2, 1.0f});
    // The move is set, but without a character there is no position to start from, so no run is
    // made.
    EXPECT_EQ(orphan.CreateApproachMoveAction(), nullptr);
}

TEST_F(CharacterActionsTest, ParticleEffectsStayOnUntilTheirParticlesDieAndRemovedOnesGoOnTheNextUpdate) {
    Character* character = Make("records/fx.dbr", {"AttackIdleAnim"});
    folder_.Write("records/fx/puff.dbr", "Class,EffectEntity,\n");
    ObjectManager& objects = ObjectManager::Instance();
    PFxManager& effects = character->GetEffectManager();

    // An empty name creates nothing, and 0 is the id that stands for no effect.
    EXPECT_EQ(character->StartEffect("", ""), 0u);
    folder_.Write("records/dead.dbr", "Class,Character,\n");
    EXPECT_EQ(character->StartEffect("records/dead.dbr", ""), 0u); // not an effect entity

    // Not const, because RemoveEffect further down takes the id by reference and resets it.
    uint32_t id = character->StartEffect("records/fx/puff.dbr", "Target");
    ASSERT_NE(id, 0u);
    auto* effect = objects.GetObject<EffectEntity>(id);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->GetParent(), nullptr); // registered, not yet attached
    character->ActivateEffect(id);
    character->ActivateEffect(id); // a restart attaches once
    EXPECT_EQ(effect->GetParent(), character);
    EXPECT_TRUE(effects.GetParticleEffects().at(id).active);

    // Switching off does not detach at once. The effect stays on the character so that live
    // particles can fade, and Update takes it off when none are left.
    character->DeactivateEffect(id);
    EXPECT_EQ(effect->GetParent(), character);
    effects.Update(16); // no particles live: it comes off
    EXPECT_EQ(effect->GetParent(), nullptr);

    // A second copy of the id, since RemoveEffect sets the caller's variable to 0 and the entry
    // still has to be looked up.
    const uint32_t kept = id;
    character->RemoveEffect(id);
    EXPECT_EQ(id, 0u);
    // Removal only marks the entry. The next Update erases it and hands the entity over for
    // destruction, which the object manager carries out with its pending objects.
    EXPECT_TRUE(effects.GetParticleEffects().at(kept).removed);
    character->ActivateEffect(kept); // removed effects never restart
    EXPECT_FALSE(effects.GetParticleEffects().at(kept).active);
    effects.Update(16);
    EXPECT_EQ(effects.GetParticleEffects().count(kept), 0u);
    objects.DestroyPendingObjects(ObjectManager::kDestroyAll);
    EXPECT_EQ(objects.GetObject<EffectEntity>(kept), nullptr);

    // An id whose effect went elsewhere changes nothing.
    uint32_t gone = character->StartEffect("records/fx/puff.dbr", "");
    // The entity is destroyed directly, so the registry still has an entry under an id that no
    // longer names an object. Activating it must cope with the failed lookup and attach nothing.
    objects.DestroyObject(objects.GetObject(gone));
    objects.DestroyPendingObjects(ObjectManager::kDestroyAll);
    character->ActivateEffect(gone);
    EXPECT_FALSE(effects.GetParticleEffects().at(gone).attached);
}

TEST_F(CharacterActionsTest, AnEffectPackAttachesOnceAndSwitchesItsEffectsAndTintTogether) {
    Character* character = Make("records/pack.dbr", {"AttackIdleAnim"});
    folder_.Write("records/fx/puff.dbr", "Class,EffectEntity,\n");
    // Two effects but only one attach point: the points pair up with the effects by position, and
    // the second effect gets an empty one. The tint names only red, so green and blue are 0.
    folder_.Write("records/fx/pack.dbr",
                  "Class,CharFxPak,\nparticleEffectNames,records/fx/puff.dbr;records/fx/puff.dbr,\n"
                  "particleEffectAttachPoints,Target,\nuseTintColor,1,\ncolorRed,0.5,\n");
    CharFxPak pack;
    pack.Load("records/fx/pack.dbr");
    // The owner comes before Attach because the effects are registered with the owner's effect
    // manager.
    pack.SetOwner(character->GetObjectId());
    pack.Attach();
    ASSERT_EQ(pack.GetParticleEffectIds().size(), 2u);
    const PFxManager& effects = character->GetEffectManager();
    EXPECT_EQ(effects.GetParticleEffects().at(pack.GetParticleEffectIds()[0]).attachPoint, "Target");
    EXPECT_EQ(effects.GetParticleEffects().at(pack.GetParticleEffectIds()[1]).attachPoint, "");

    pack.SetActive(true);
    EXPECT_TRUE(pack.IsActive());
    EXPECT_FLOAT_EQ(character->GetColor()[0], 0.5f);
    // Green falls to 0 while the tint is on, which is why it is also the channel that shows the
    // restored colour below.
    EXPECT_FLOAT_EQ(character->GetColor()[1], 0.0f);
    pack.SetActive(false);
    EXPECT_FLOAT_EQ(character->GetColor()[1], 1.0f); // the saved colour comes back

    pack.Attach(); // the names were used up: the second attach removes the effects and adds none
    EXPECT_TRUE(pack.GetParticleEffectIds().empty());

    pack.SetOwner(0x0FFFFFF0u);
    pack.SetActive(true); // without its owner the pack does nothing
    EXPECT_FALSE(pack.IsActive());
}

TEST_F(CharacterActionsTest, TheNewestSkillsEffectPacksShowAndTheOlderOnesReturnWhenItsArePopped) {
    Character* character = Make("records/buffed.dbr", {"AttackIdleAnim"});
    folder_.Write("records/fx/puff.dbr", "Class,EffectEntity,\n");
    // Glow holds one effect and halo two, so the number of running effects tells which pack is
    // showing.
    folder_.Write("records/fx/glow.dbr", "Class,CharFxPak,\nparticleEffectNames,records/fx/puff.dbr,\n");
    folder_.Write("records/fx/halo.dbr",
                  "Class,CharFxPak,\nparticleEffectNames,records/fx/puff.dbr;records/fx/puff.dbr,\n");
    SkillManager& skills = character->GetSkillManager();
    // Counts the active entries only, because packs that were replaced may still have theirs in
    // the registry.
    const auto running = [&] {
        int count = 0;
        for (const auto& [id, record] : character->GetEffectManager().GetParticleEffects()) {
            count += record.active ? 1 : 0;
        }
        return count;
    };
    // Pushing 8 over 7 gives 2 running effects and not 3, since 7's pack is switched off. Popping
    // 8 brings 7 back with its 1. Skill 9 is then the newest but has no usable name, so the shown
    // id is 0 and 7 stays hidden.
    const struct {
        bool push;
        uint32_t skillId;
        std::vector<std::string> names;
        uint32_t shown;
        int running;
    } steps[] = {
        {true, 7, {"records/fx/glow.dbr", ""}, 7, 1},
        {true, 8, {"records/fx/halo.dbr"}, 8, 2},
        {false, 8, {}, 7, 1},
        {true, 9, {""}, 0, 0}, // a list of empty names shows nothing
    };
    for (const auto& step : steps) {
        if (step.push) {
            skills.PushCharFxPaks(step.skillId, step.names);
        } else {
            skills.PopCharFxPaks(step.skillId);
        }
        EXPECT_EQ(skills.GetShownCharFxSkillId(), step.shown) << step.skillId;
        EXPECT_EQ(running(), step.running) << step.skillId;
    }
}

// Collects the character id of each conversation event that reaches it. The handler refers back to
// this object as its owner, so the watcher has to stay where it was built.
class ConversationWatcher {
public:
    ConversationWatcher() { handler_.SetOwner(this); }
    void OnConversationBegin(const GameEvent_ConversationBegin& event) { characters.push_back(event.characterId); }
    std::vector<uint32_t> characters;

private:
    ConversationBeginHandler<ConversationWatcher> handler_;
};

TEST_F(CharacterActionsTest, EngagingAnNpcTalksToItAndEndingAChatLeavesItsPartners) {
    Character* visitor = Make("records/visitor.dbr", {"AttackIdleAnim"});
    folder_.Write("records/elder.dbr", "Class,Npc,\n");
    // Created here and not through Make, so TearDown does not know about it and the test destroys
    // it at its end.
    auto* elder = ObjectManager::Instance().CreateObjectFromFile<Npc>("records/elder.dbr");
    ASSERT_NE(elder, nullptr);
    elder->SetCoords(WorldCoords(WorldVec3(&region_, {2, 0, 0})));

    // Has to exist before the action runs, because the event is sent during the action's start.
    ConversationWatcher watcher;
    CharacterAction* engage =
        Run(*visitor, std::make_unique<EngageNpcAction>(visitor->GetObjectId(), elder->GetObjectId(), 0, 0));
    EXPECT_FALSE(engage->IsActive()) << "it completes within its start once the NPC exists";
    EXPECT_EQ(watcher.characters, std::vector<uint32_t>{visitor->GetObjectId()});

    elder->AddDialogCounter(visitor->GetObjectId());
    // The same visitor is entered twice, since partners are kept as a list with repeats and not as
    // a set.
    elder->AddDialogCounter(visitor->GetObjectId());
    Run(*visitor, std::make_unique<ChatAction>(visitor->GetObjectId(), elder->GetObjectId()));
    EXPECT_EQ(visitor->GetActionState(), ActionState::Chatting);
    // Ending the chat takes out one of the two entries, so exactly one is left.
    visitor->GetActionHandler().Stop();
    EXPECT_EQ(elder->GetPartners(), std::vector<uint32_t>{visitor->GetObjectId()}) << "one occurrence goes";
    ObjectManager::Instance().DestroyObject(elder);
}

TEST_F(CharacterActionsTest, DamageKindsWithoutAPackShowNothing) {
    Character* character = Make("records/kinds.dbr", {"AttackIdleAnim"});
    // Together the two lists cover every kind from 4 to 25 once. For a kind without a pack,
    // StartDamageFx must simply do nothing.
    for (int32_t kind : {4, 10, 11, 12, 14, 25}) {
        EXPECT_EQ(character->GetDamageFxPak(kind), nullptr) << kind;
        character->StartDamageFx(kind);
    }
    for (int32_t kind : {5, 6, 7, 8, 9, 13, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}) {
        EXPECT_NE(character->GetDamageFxPak(kind), nullptr) << kind;
    }
    // Each of these two kinds has a pack of its own and does not share one.
    EXPECT_NE(character->GetDamageFxPak(5), character->GetDamageFxPak(6));
}

TEST_F(CharacterActionsTest, AurasHangOnTheCharacterForTheirTimeAndAllGoWhenItStartsDying) {
    Character* character = Make("records/aura.dbr", {"AttackIdleAnim"});
    folder_.Write("records/fx/glow.dbr", "Class,EffectEntity,\n");
    // Loads as an object but is not an entity, which is the case the log message below is about.
    folder_.Write("records/fx/notentity.dbr", "Class,Controller,\n");
    ObjectManager& objects = ObjectManager::Instance();
    AuraManager& auras = character->GetAuraManager();

    // The flag is false, so the time counts: 2 seconds are used up by four updates of 500 ms.
    // After three of them 0.5 seconds are left and the aura is still listed.
    const uint32_t timed = character->AddAura("records/fx/glow.dbr", false, 2.0f);
    ASSERT_NE(timed, 0u);
    // An aura hangs on the character as soon as it is added, while an effect from StartEffect
    // waits to be activated.
    EXPECT_EQ(objects.GetObject<Entity>(timed)->GetParent(), character);
    for (int step = 1; step <= 3; ++step) {
        auras.Update(*character, 500);
        EXPECT_TRUE(character->HasAura("records/fx/glow.dbr")) << step;
    }
    auras.Update(*character, 500); // 0 left is not above 0
    EXPECT_FALSE(character->HasAura("records/fx/glow.dbr"));
    objects.DestroyPendingObjects(ObjectManager::kDestroyAll);
    EXPECT_EQ(objects.GetObject(timed), nullptr);

    // With the flag true the time is ignored: 0 seconds are given, yet the aura outlives an update
    // of 100 seconds.
    const uint32_t lasting = character->AddAura("records/fx/glow.dbr", true, 0.0f);
    auras.Update(*character, 100000);
    EXPECT_TRUE(character->HasAura("records/fx/glow.dbr"));
    character->ExpireAura(0x0FFFFFF0u); // not listed: nothing
    character->ExpireAura(lasting);
    EXPECT_TRUE(character->HasAura("records/fx/glow.dbr")) << "it goes at the next update, not at once";
    // An update of 0 ms is enough, so expiry is carried out by the update itself and not by time
    // passing.
    auras.Update(*character, 0);
    EXPECT_FALSE(character->HasAura("records/fx/glow.dbr"));

    LogCapture log;
    EXPECT_EQ(character->AddAura("records/fx/notentity.dbr", true, 1.0f), 0u);
    ASSERT_FALSE(log.Lines().empty());
    EXPECT_EQ(log.Lines().back().text, "Aura was not an Entity (records/fx/notentity.dbr)");
    EXPECT_EQ(character->AddAura("", true, 1.0f), 0u);

    // One record is added twice, once lasting and once timed, so that both sorts have to go.
    character->AddAura("records/fx/glow.dbr", true, 0.0f);
    character->AddAura("records/fx/glow.dbr", false, 9.0f);
    // The list is empty straight after this call, without the update that expiry needs.
    character->StartDying();
    EXPECT_TRUE(auras.GetAuras().empty());
}

TEST_F(CharacterActionsTest, APendingMoveStartsAsAWalkOrARunAndAnyOtherKindOnlyIdles) {
    Character* character = Make("records/pending.dbr", {"AttackIdleAnim", "WalkAnim", "RunAnim"});
    const WorldVec3 there(&region_, {4, 0, 3});
    // Kind 6 starts a walk (type 5) and kind 5 a run (type 4). Kind 3 starts no action, which the
    // loop reads as type 0.
    const struct {
        int32_t kind;
        int32_t type; // of the action then current, 0 for none
    } cases[] = {{6, 5}, {5, 4}, {3, 0}};
    for (const auto& c : cases) {
        // Clears the action left by the case before, which would otherwise be mistaken for the
        // result of this one.
        character->GetActionHandler().Stop();
        character->SetPendingAction(PendingAction{c.kind, there, 0, 1.0f});
        character->StartPendingAction();
        // The stored move is used up in all three cases, even when nothing was started from it.
        EXPECT_EQ(character->GetPendingAction().kind, 0) << c.kind;
        CharacterAction* current = character->GetActionHandler().GetCurrentAction();
        EXPECT_EQ(current != nullptr ? current->GetActionType() : 0, c.type) << c.kind;
    }

    // A body that arrives dead only settles: nothing starts and the move stays stored.
    character->GetActionHandler().Stop();
    // With a dead character the same walk of kind 6 that worked above must neither start nor be
    // cleared.
    character->SetLifeState(LifeState::Dead);
    character->SetPendingAction(PendingAction{6, there, 0, 1.0f});
    character->StartPendingAction();
    EXPECT_EQ(character->GetPendingAction().kind, 6);
    EXPECT_EQ(character->GetActionHandler().GetCurrentAction(), nullptr);
}

TEST_F(CharacterActionsTest, EquippingMovesAnItemBetweenInventoryAndBodyAndADropTheWorldRefusesKeepsIt) {
    Character* character = Make("records/wearer.dbr", {"AttackIdleAnim"});
    folder_.Write("records/item/helm.dbr", "Class,ArmorProtective_Head,\n");
    ObjectManager& objects = ObjectManager::Instance();
    auto* helm = objects.CreateObjectFromFile<Item>("records/item/helm.dbr");
    ASSERT_NE(helm, nullptr);
    // Kept by value because the last removal ends the item, after which the pointer is of no use.
    const uint32_t id = helm->GetObjectId();
    Inventory& inventory = character->GetInventory();
    // The item has to be carried first, since equipping takes it out of the inventory.
    inventory.AddItem(id, 0);

    // Set by hand, without an attack action, so that the change caused by equipping can be seen.
    character->SetActionState(ActionState::Attacking);
    character->EquipItem(id, 5);
    EXPECT_FALSE(inventory.HasItem(id));
    // The list holds the ids of worn items only, so one helm gives exactly one entry and not a row
    // of empty slots.
    EXPECT_EQ(character->GetEquipmentSlots(), std::vector<uint32_t>{id});
    EXPECT_TRUE(character->HasItem("RECORDS\\item\\Helm.dbr")) << "names compare as paths";
    EXPECT_EQ(character->GetActionState(), ActionState::Stopped) << "a change of gear ends the attack";

    character->UnequipItem(0x0FFFFFF0u); // not worn: nothing
    character->UnequipItem(id);
    EXPECT_TRUE(inventory.HasItem(id));
    EXPECT_TRUE(character->GetEquipmentSlots().empty());

    // Nothing takes the item here: it stays carried instead of being lost from both places.
    EquipSlotEntry entry;
    entry.itemId = id;
    character->DropEquippedItem(entry, 5, true);
    EXPECT_EQ(entry.itemId, 0u);
    EXPECT_TRUE(inventory.HasItem(id));

    character->EquipItem(id, 5);
    // The helm is being worn, and the name differs from the record's in case. Removal does not put
    // it back into the inventory as unequipping does, so it is gone from both places.
    character->RemoveItemsByName("records/item/HELM.dbr"); // also ends the item itself
    EXPECT_FALSE(character->HasItem("records/item/helm.dbr"));
    EXPECT_FALSE(inventory.HasItem(id));
}

TEST_F(CharacterActionsTest, RandomGearReservesNineIdsAndRollsNothingWithoutAChance) {
    Character* character = Make("records/gearless.dbr", {"AttackIdleAnim"});
    character->CreateEquipment(7, 3);
    EXPECT_EQ(character->GetRandomGearSeed(), 7);
    EXPECT_EQ(character->GetRandomGearLevel(), 3);
    // A copy, because sorting must not disturb the character's own order.
    std::vector<uint32_t> ids(character->GetRandomGearIds().begin(), character->GetRandomGearIds().end());
    std::sort(ids.begin(), ids.end());
    // std::unique drops only neighbouring repeats, so it returns the end of a sorted list exactly
    // when all the ids differ.
    EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end()) << "nine different ids";
    // After sorting the smallest id comes first, so one check shows that none of them is 0.
    EXPECT_NE(ids.front(), 0u);
    EXPECT_TRUE(character->GetEquipmentSlots().empty()) << "a missing chance never rolls (the draw is at least 0.1)";
    ASSERT_NE(character->GetAnimationSet(), nullptr) << "the sets are built again";

    // A peer's seed and ids are taken as they come.
    RandomGearSeed seed{11, 4, {}};
    for (uint32_t i = 0; i < seed.ids.size(); ++i) {
        // Each id encodes its position, so the comparison below also notices a changed order.
        seed.ids[i] = 0x0FF00000u + i;
    }
    character->SetRandomGear(seed);
    EXPECT_EQ(character->GetRandomGearIds(), seed.ids);
    EXPECT_EQ(character->GetRandomGearSeed(), 11);
}

} // namespace
} // namespace GAME::Testing
