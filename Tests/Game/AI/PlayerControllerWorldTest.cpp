// The player controller steering a character in the small world.
#include "Game/AI/ControllerPlayer.h"
#include "Game/Characters/AttackerRing.h"

#include "Engine/Records/TableDepot.h"
#include "Game/Characters/CharacterActionHandler.h"
#include "Game/Characters/CharacterActions.h"
#include "Game/Characters/HotSlotOption.h"
#include "Game/Characters/Player.h"
#include "Game/Characters/PlayerHotSlotCtrl.h"
#include "Game/Combat/CombatAttributeAccumulator.h"
#include "Game/Combat/CombatManager.h"
#include "Game/Items/Item.h"
#include "Game/Skills/SkillManager.h"
#include "Game/WorldObjects/StrategicMovementBase.h"
#include "Tests/Game/AI/AIWorld.h"
#include "Utility/Random/RandomUniform.h"

#include <algorithm>

namespace GAME::Testing {
namespace {

class PlayerControllerWorldTest : public AIWorldTest {};

TEST_F(PlayerControllerWorldTest, ItemPetAndRelicUsesNeedTheirIdsAndAreSubmittedOnceTheHeroIsUp) {
    Character* hero = Place(world_.InA(10, 10), Heroes(), true);
    auto& brain = Control<ControllerPlayer>(*hero, "ControllerPlayer");
    Run(50);
    EXPECT_EQ(brain.GetCurrentStateName(), "LongIdle");
    EXPECT_FALSE(brain.UseItem(0, true));
    EXPECT_FALSE(brain.UseRelic(7, 0));
    EXPECT_TRUE(brain.UseItem(7, false));
    EXPECT_TRUE(brain.ReleasePet(8));
    EXPECT_TRUE(brain.UseRelic(7, 9));
}

TEST_F(PlayerControllerWorldTest, TalkingPickingUpAndUsingRequestTheirActions) {
    Character* hero = Place(world_.InA(10, 10), Heroes(), true);
    Character* other = Place(world_.InA(11, 10), Heroes());
    auto& brain = Control<ControllerPlayer>(*hero, "ControllerPlayer");
    Run(50);
    const struct {
        const char* state;
        CharacterActionType action;
    } cases[] = {{"TalkToNpc", CharacterActionType::EngageNpc},
                 {"PickupItem", CharacterActionType::PickUp},
                 {"UseFixedItem", CharacterActionType::Use},
                 {"DoStrategicMovement", CharacterActionType::Use}};
    for (const auto& c : cases) {
        brain.SetState("Idle");
        hero->GetActionHandler().Stop();
        AIStateParams params;
        params.otherId = other->GetObjectId();
        brain.SetState(c.state, params);
        CharacterAction* action = hero->GetActionHandler().GetCurrentAction();
        ASSERT_NE(action, nullptr) << c.state;
        EXPECT_EQ(action->GetActionType(), static_cast<int32_t>(c.action)) << c.state;
    }
}

TEST_F(PlayerControllerWorldTest, AHeroRestingInItsLongIdleRegeneratesFasterOutOfCombat) {
    // No regeneration record: only the long idle's bonus of 10 % of the maximum life a second.
    auto* hero = static_cast<Player*>(Place(world_.InA(10, 10), Heroes(), true, "Player"));
    hero->GetBio().LoadFromRecord(*Record("characterLife,200,\nacceleratedLifeRegenPercent,10,\n"));
    hero->GetAnimationSet()->SetAnimation(static_cast<int>(AnimationKind::LongIdle), "anims/walk.anm", "", 1.0f, 1.0f);
    auto& brain = Control<ControllerPlayer>(*hero, "ControllerPlayer");
    Run(50);
    ASSERT_EQ(brain.GetCurrentStateName(), "LongIdle");
    ASSERT_EQ(hero->GetActionState(), ActionState::LongIdle);
    ASSERT_FLOAT_EQ(hero->GetBio().GetMaxLife(), 200.0f);

    hero->GetBio().TakeDamage(100.0f);
    Run(50); // the tick that took the damage gains nothing
    EXPECT_FLOAT_EQ(hero->GetBio().GetCurrentLife(), 100.0f);
    Run(500); // 20 life a second
    EXPECT_NEAR(hero->GetBio().GetCurrentLife(), 110.0f, 1e-3f);

    // A blow that deals nothing still puts the hero in combat: lying down again at once, it
    // gains nothing until the combat has passed.
    RandomUniform source;
    source.Seed(3);
    AttackInfo blow(source);
    hero->ReceiveAttack(blow);
    ASSERT_TRUE(hero->GetCombatManager().IsInCombat());
    brain.SetState("LongIdle");
    Run(50);
    ASSERT_EQ(hero->GetActionState(), ActionState::LongIdle);
    const float resting = hero->GetBio().GetCurrentLife();
    Run(400);
    EXPECT_FLOAT_EQ(hero->GetBio().GetCurrentLife(), resting);
    Run(600);
    EXPECT_FALSE(hero->GetCombatManager().IsInCombat());
    EXPECT_GT(hero->GetBio().GetCurrentLife(), resting);

    // Attacked, the hero stands up to its plain idle and rests no more.
    brain.OnAttacked(5);
    ASSERT_EQ(brain.GetCurrentStateName(), "Idle");
    Run(50);
    ASSERT_NE(hero->GetActionState(), ActionState::LongIdle);
    const float standing = hero->GetBio().GetCurrentLife();
    Run(1000);
    EXPECT_FLOAT_EQ(hero->GetBio().GetCurrentLife(), standing);
}

TEST_F(PlayerControllerWorldTest, ATapOnAMovementPointUsesItAtHandOrWalksToItFirst) {
    Character* hero = Place(world_.InA(10, 10), Heroes(), true);
    auto& brain = Control<ControllerPlayer>(*hero, "ControllerPlayer");
    Run(50);
    ObjectManager& objects = ObjectManager::Instance();
    auto point = [&](float x) {
        auto* made = static_cast<StrategicMovementBase*>(objects.CreateObjectByClassName("StrategicMovementBase"));
        EXPECT_TRUE(gEngine->GetWorld()->AddEntity(made, WorldCoords(world_.InA(x, 10)), true));
        return made;
    };
    StrategicMovementBase* near = point(10.5f);
    StrategicMovementBase* far = point(16.0f);

    WorldVec3 position = near->GetCoords().GetOrigin();
    uint32_t target = near->GetObjectId();
    EXPECT_FALSE(brain.HandleTap(true, false, false, position, target));
    EXPECT_EQ(brain.GetCurrentStateName(), "DoStrategicMovement");
    CharacterAction* action = hero->GetActionHandler().GetCurrentAction();
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->GetActionType(), static_cast<int32_t>(CharacterActionType::Use));

    brain.SetState("Idle");
    hero->GetActionHandler().Stop();
    position = far->GetCoords().GetOrigin();
    target = far->GetObjectId();
    EXPECT_FALSE(brain.HandleTap(true, false, false, position, target));
    EXPECT_EQ(brain.GetCurrentStateName(), "MoveToStrategicMovement");
    EXPECT_EQ(brain.GetOtherId(), far->GetObjectId());

    // The point goes away on the way: the hero stops.
    for (StrategicMovementBase* made : {near, far}) {
        gEngine->GetWorld()->RemoveEntity(made);
        objects.DestroyObject(made);
    }
    brain.Update(50);
    EXPECT_EQ(brain.GetCurrentStateName(), "Idle");
}

TEST_F(PlayerControllerWorldTest, ATapOnAnItemInTheWorldPicksItUpAtHandOrWalksToItFirst) {
    Character* hero = Place(world_.InA(10, 10), Heroes(), true);
    auto& brain = Control<ControllerPlayer>(*hero, "ControllerPlayer");
    Run(50);
    ObjectManager& objects = ObjectManager::Instance();
    std::vector<Item*> items;
    auto lay = [&](const WorldVec3& at) {
        auto* made = static_cast<Item*>(objects.CreateObjectByClassName("Item"));
        EXPECT_TRUE(gEngine->GetWorld()->AddEntity(made, WorldCoords(at), true));
        items.push_back(made);
        return made;
    };
    const float reach = hero->GetRadius() + 1.0f + lay(world_.InA(1, 1))->GetRadius();
    // Within reach, a few steps away, and one still in a pocket, not in the world.
    Item* atHand = lay(world_.InA(10.0f + reach - 0.2f, 10));
    Item* aside = lay(world_.InA(10.0f + reach + 3.0f, 10));
    auto* pocketed = static_cast<Item*>(objects.CreateObjectByClassName("Item"));
    const struct {
        Item* item;
        const char* state;
    } cases[] = {{atHand, "PickupItem"}, {aside, "MoveToItem"}, {pocketed, "Idle"}};
    for (const auto& c : cases) {
        brain.SetState("Idle");
        hero->GetActionHandler().Stop();
        WorldVec3 position = c.item->GetCoords().GetOrigin();
        uint32_t target = c.item->GetObjectId();
        EXPECT_FALSE(brain.HandleTap(true, false, false, position, target)) << c.state;
        EXPECT_EQ(brain.GetCurrentStateName(), c.state);
        if (brain.GetCurrentStateName() != "Idle") {
            EXPECT_EQ(brain.GetOtherId(), c.item->GetObjectId()) << c.state;
        }
    }

    // Walking to the one aside, a second tap on it changes nothing; once it is gone, the hero stops.
    brain.SetState("Idle");
    WorldVec3 position = aside->GetCoords().GetOrigin();
    uint32_t target = aside->GetObjectId();
    brain.HandleTap(true, false, false, position, target);
    ASSERT_EQ(brain.GetCurrentStateName(), "MoveToItem");
    const WorldVec3 approach = brain.GetStateLocation();
    EXPECT_LT((approach - aside->GetCoords().GetOrigin()).Length(), reach);
    brain.HandleTap(true, false, false, position, target);
    EXPECT_EQ(brain.GetCurrentStateName(), "MoveToItem");
    for (Item* made : items) {
        gEngine->GetWorld()->RemoveEntity(made);
        objects.DestroyObject(made);
    }
    objects.DestroyObject(pocketed);
    brain.Update(50);
    EXPECT_EQ(brain.GetCurrentStateName(), "Idle");
}

TEST_F(PlayerControllerWorldTest, ATapOnSomeoneTalksAtHandOrWalksUpFirst) {
    Character* hero = Place(world_.InA(10, 10), Heroes(), true);
    Character* near = Place(world_.InA(12, 10), Heroes(), false, "Npc");
    Character* far = Place(world_.InA(10, 20), Heroes(), false, "Npc");
    // Made without a record, it has none of the places round it that a record gives by default;
    // the hero walks up to one of those.
    far->GetDefenderRing().SetSlotCount(4);
    auto& brain = Control<ControllerPlayer>(*hero, "ControllerPlayer");
    Run(50);
    const struct {
        Character* npc;
        const char* state;
    } cases[] = {{near, "TalkToNpc"}, {far, "MoveToNpc"}};
    for (const auto& c : cases) {
        brain.SetState("Idle");
        hero->GetActionHandler().Stop();
        WorldVec3 position = c.npc->GetPosition();
        uint32_t target = c.npc->GetObjectId();
        EXPECT_FALSE(brain.HandleTap(true, false, false, position, target)) << c.state;
        EXPECT_EQ(brain.GetCurrentStateName(), c.state);
        EXPECT_EQ(brain.GetOtherId(), c.npc->GetObjectId()) << c.state;
    }
    // On the way the one it walks to goes away: the hero stops.
    ASSERT_EQ(brain.GetCurrentStateName(), "MoveToNpc");
    made_.erase(std::find(made_.begin(), made_.end(), far));
    gEngine->GetWorld()->RemoveEntity(far);
    ObjectManager::Instance().DestroyObject(far);
    brain.Update(50);
    EXPECT_EQ(brain.GetCurrentStateName(), "Idle");
}

TEST_F(PlayerControllerWorldTest, AHeldCommandKeepsToItsMonsterUntilItDies) {
    Character* hero = Place(world_.InA(10, 10), Heroes(), true);
    Character* foe = Place(world_.InA(14, 10), Monsters(), false, "Monster");
    Character* friendly = Place(world_.InA(10, 14), Heroes(), false, "Monster");
    auto& brain = Control<ControllerPlayer>(*hero, "ControllerPlayer");
    Run(50);

    // Held on a friendly monster, the command keeps its target but makes no enemy of it.
    brain.SetCommandTarget(friendly->GetObjectId(), friendly->GetPosition());
    WorldVec3 position = world_.InA(12, 12);
    uint32_t target = 0;
    brain.HandleDrag(true, false, true, position, target);
    EXPECT_EQ(target, friendly->GetObjectId());
    EXPECT_EQ(brain.GetEnemyTarget(), 0u);

    // Held on a hostile one, the drag goes on striking at it, wherever the finger is.
    brain.SetCommandTarget(foe->GetObjectId(), foe->GetPosition());
    position = world_.InA(12, 12);
    target = 0;
    brain.HandleDrag(true, false, true, position, target);
    EXPECT_EQ(target, foe->GetObjectId());
    EXPECT_TRUE(position == foe->GetPosition());
    EXPECT_EQ(brain.GetEnemyTarget(), foe->GetObjectId());

    // Once it is dead the remembered target is forgotten and the drag reports none.
    foe->SetLifeState(LifeState::Dead);
    target = foe->GetObjectId();
    EXPECT_FALSE(brain.HandleDrag(true, false, true, position, target));
    EXPECT_EQ(target, 0u);
    EXPECT_EQ(brain.GetCommandTargetId(), 0u);
}

// A tap on a monster strikes it with the primary hot-slot option's skill; an option without a
// skill, or a bar blocked by a window, walks the hero to the tapped point instead. A trapped hero
// cannot walk into reach.
TEST_F(PlayerControllerWorldTest, ATapOnAMonsterStrikesWithThePrimarySkillAndATrappedHeroOnlyWhatItReaches) {
    ObjectManager::Instance().GetTableDepot().SetReadsFromArchive(false);
    WriteFile(files_.path() / "records/skills/club.dbr", "Class,Skill_AttackWeapon,\nskillMaxLevel,1,\n");
    auto* hero = static_cast<Player*>(Place(world_.InA(10, 10), Heroes(), true, "Player"));
    auto& brain = Control<ControllerPlayer>(*hero, "ControllerPlayer");
    Character* wolf = Place(world_.InA(10, 11), Monsters(), false, "Monster");
    wolf->SetLifeState(LifeState::Alive);
    hero->SetLifeState(LifeState::Alive);
    const uint32_t club = Learn(*hero, "records/skills/club.dbr");
    ASSERT_NE(club, 0u);
    Run(50);
    PlayerHotSlotCtrl& bar = hero->GetHotSlotCtrl();
    HotSlotOptionSkill strike(club);
    strike.SetOwner(hero);
    bar.SetPrimary(&strike);

    brain.SetEnemyTarget(wolf->GetObjectId());
    WorldVec3 position = wolf->GetPosition();
    uint32_t target = wolf->GetObjectId();
    EXPECT_FALSE(brain.HandleTap(true, false, false, position, target)) << "a strike is no walk";
    EXPECT_TRUE(brain.GetCurrentStateName() == "UseSkill" || brain.GetCurrentStateName() == "MoveToUseSkill")
        << brain.GetCurrentStateName();
    EXPECT_EQ(static_cast<uint32_t>(brain.GetSkillId()), club);
    EXPECT_EQ(brain.GetOtherId(), wolf->GetObjectId());

    const WorldVec3 beyond = world_.InA(10, 14);
    HotSlotOptionPotion potion(0);
    potion.SetOwner(hero);
    bar.SetPrimary(&potion);
    for (const bool blocked : {false, true}) {
        if (blocked) {
            bar.SetPrimary(&strike);
        }
        bar.SetLocked(blocked);
        brain.SetState("Idle");
        hero->GetActionHandler().Stop();
        position = beyond;
        target = wolf->GetObjectId();
        EXPECT_TRUE(brain.HandleTap(true, false, false, position, target)) << blocked;
        EXPECT_EQ(brain.GetCurrentStateName(), "MoveTo") << blocked;
    }
    bar.SetLocked(false);

    // Trapped, the hero strikes the monster beside it in place, but one out of reach only when
    // the command is forced.
    Character* far = Place(world_.InA(10, 16), Monsters(), false, "Monster");
    far->SetLifeState(LifeState::Alive);
    const struct {
        Character* enemy;
        bool force;
        bool taken;
    } cases[] = {{wolf, false, true}, {far, false, false}, {far, true, true}};
    for (const auto& c : cases) {
        brain.SetState("Idle");
        hero->GetActionHandler().Stop();
        brain.SetState("Trapped");
        ASSERT_EQ(brain.GetCurrentStateName(), "Trapped");
        brain.SetEnemyTarget(c.enemy->GetObjectId());
        position = c.enemy->GetPosition();
        target = c.enemy->GetObjectId();
        EXPECT_EQ(brain.UseSkill(c.force, club, position, target, false), c.taken) << c.force;
        EXPECT_EQ(brain.GetCurrentStateName(), c.taken ? "UseSkillWhileTrapped" : "Trapped") << c.force;
    }
}

} // namespace
} // namespace GAME::Testing
