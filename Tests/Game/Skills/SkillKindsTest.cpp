// Each attacking and cursing kind made from its record and used in the world: a user among foes
// and allies, one hit event of a use, a few frames, and what the characters around show for it.
#include "Engine/Meshes/GraphicsMeshInstance.h"
#include "Engine/Objects/ObjectManager.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/Monster.h"
#include "Game/Skills/Buffs/SkillBuff.h"
#include "Game/Skills/SkillManager.h"
#include "Game/Skills/SkillServices.h"
#include "Game/Skills/Skill_AttackSpell.h"
#include "Game/Skills/Skill_AttackWeapon.h"
#include "Game/Skills/Skill_OnHit.h"
#include "Game/WorldObjects/ProjectileBase.h"
#include "Game/WorldObjects/RadiusMagic.h"
#include "Tests/Game/Skills/SkillArena.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace GAME::Testing {
namespace {

class SkillKindsTest : public SkillArena {
protected:
    struct Scene {
        Character* user;
        Character* near;
        Character* side;
        Character* ally;
    };
    /// The user stands at (x, 10) facing +z with a foe 2 ahead of it, a second foe 4 to the side
    /// of that one and an ally 1 behind the first foe; each scene 10 further along x.
    Scene PlaceScene(int serial) {
        const float x = 4.0f + 10.0f * static_cast<float>(serial);
        const std::string tag = std::to_string(serial);
        return {Place("records/user" + tag + ".dbr", x, 10.0f, "TeamMajor_Human"),
                Place("records/near" + tag + ".dbr", x, 12.0f, "TeamMajor_Monster"),
                Place("records/side" + tag + ".dbr", x + 4.0f, 12.0f, "TeamMajor_Monster"),
                Place("records/ally" + tag + ".dbr", x, 11.0f, "TeamMajor_Human")};
    }
};

// 40 fire per strike; every kind costs 10 mana.
TEST_F(SkillKindsTest, AttackKindsStrikeTheFoesTheirShapeReaches) {
    struct Case {
        const char* className;
        const char* lines;
        const char* event;
        float nearLost; ///< life the foe ahead loses
        float sideLost; ///< life the foe to the side loses
        int32_t frames; ///< 100 ms frames run after the hit
    };
    const Case cases[] = {
        {"Skill_AttackSpell", "", "Hit", 40.0f, 0.0f, 0},
        // The wave starts at the user and reaches everybody hostile within its radius.
        {"Skill_AttackRadius", "skillTargetRadius,5,\nexpansionTime,0.1,\n", "Hit", 40.0f, 40.0f, 6},
        {"Skill_AttackRadius", "skillTargetRadius,3,\nexpansionTime,0,\n", "Hit", 40.0f, 0.0f, 1},
        // The bolt strikes its main target once more for standing in its own radius.
        {"Skill_AttackRadiusLightning", "skillTargetRadius,2,\n", "Hit", 80.0f, 0.0f, 1},
        {"Skill_AttackRadiusLightning", "skillTargetRadius,5,\n", "Hit", 80.0f, 40.0f, 1},
        {"Skill_AttackWeapon", "skillTargetangle,120,\n", "RightHandHit", 40.0f, 0.0f, 0},
    };
    int serial = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.className) + " " + c.lines);
        const std::string tag = std::to_string(serial);
        const auto [user, near, side, ally] = PlaceScene(serial++);
        Skill* skill = Learn(*user, "records/skills/kind" + tag + ".dbr", c.className,
                             std::string("offensiveFireMin,40,\noffensiveFireMax,40,\nskillManaCost,10,\n") + c.lines);
        ASSERT_NE(skill, nullptr);
        Hit(*user, *skill, near->GetObjectId(), c.event);
        for (int frame = 0; frame < c.frames; ++frame) {
            user->GetSkillManager().Update(100);
        }
        EXPECT_NEAR(1000.0f - near->GetLife(), c.nearLost, 0.01f);
        EXPECT_NEAR(1000.0f - side->GetLife(), c.sideLost, 0.01f);
        EXPECT_FLOAT_EQ(ally->GetLife(), 1000.0f);
        user->GetBio().Update(user, 10);
        EXPECT_FLOAT_EQ(user->GetMana(), 90.0f) << "one use pays once";
    }
}

// The curse kinds put their buff on the foes they reach, for the buff's time, and on nobody else.
TEST_F(SkillKindsTest, CurseKindsLayTheirBuffOnTheFoesTheyReach) {
    struct Case {
        const char* className;
        const char* lines;
        bool nearCursed;
        bool sideCursed;
    };
    const Case cases[] = {
        {"Skill_AttackBuff", "", true, false},
        {"Skill_AttackBuffRadius", "skillTargetRadius,5,\n", true, true},
        {"Skill_AttackBuffRadius", "skillTargetRadius,2,\n", true, false},
    };
    int serial = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.className) + " " + c.lines);
        const std::string tag = std::to_string(serial);
        const auto [user, near, side, ally] = PlaceScene(serial++);
        for (Character* other : {near, side, ally}) {
            other->GetSkillManager().CreateSkillServices();
        }
        // The curse takes its values from its buff's record, the radius too.
        const std::string hex = "records/skills/hex" + tag + ".dbr";
        folder_->Write(hex,
                       std::string("Class,SkillBuff_Debuf,\nskillMaxLevel,5,\nskillActiveDuration,3,\n") + c.lines);
        folder_->Write("records/skills/curse" + tag + ".dbr",
                       std::string("Class,") + c.className + ",\nbuffSkillName," + hex + ",\n");
        uint32_t mastery = 0;
        uint32_t parent = 0;
        user->GetSkillManager().CreateSkill("records/skills/curse" + tag + ".dbr", 1, mastery, parent);
        user->GetSkillManager().CreateSkillServices();
        user->GetSkillManager().Update(1);
        Skill* curse = ObjectManager::Instance().GetObject<Skill>(
            user->GetSkillManager().GetSkillIdByName("records/skills/curse" + tag + ".dbr"));
        ASSERT_NE(curse, nullptr);
        Hit(*user, *curse, near->GetObjectId(), "Hit");
        EXPECT_EQ(near->GetSkillManager().HasBuff(hex), c.nearCursed);
        EXPECT_EQ(side->GetSkillManager().HasBuff(hex), c.sideCursed);
        EXPECT_FALSE(ally->GetSkillManager().HasBuff(hex));
        near->GetSkillManager().Update(3001);
        EXPECT_FALSE(near->GetSkillManager().HasBuff(hex)) << "the curse ends in time";
    }
}

// A switched-on pulse strikes the foes around its user once a second until it is switched off
// again or its time runs out.
TEST_F(SkillKindsTest, PulseKindsStrikeAroundTheirUserEachSecondWhileOn) {
    struct Case {
        const char* className;
        const char* lines;
        float lostAfterThreeSeconds;
    };
    const Case cases[] = {
        // Pulses at 0, 1 and 2 seconds, then the second use switches it off.
        {"Skill_BuffAttackRadiusToggled", "", 120.0f},
        // Pulses at 0 and 1 second, then its 1.5 seconds are over.
        {"Skill_BuffAttackRadiusDuration", "skillActiveDuration,1.5,\n", 80.0f},
    };
    int serial = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        const float x = 4.0f + 10.0f * static_cast<float>(serial);
        const std::string tag = std::to_string(serial++);
        Character* user = Place("records/user" + tag + ".dbr", x, 10.0f, "TeamMajor_Human");
        Character* near = Place("records/near" + tag + ".dbr", x, 12.0f, "TeamMajor_Monster");
        Character* far = Place("records/far" + tag + ".dbr", x + 6.0f, 12.0f, "TeamMajor_Monster");
        Character* ally = Place("records/ally" + tag + ".dbr", x, 11.0f, "TeamMajor_Human");
        Skill* pulse =
            Learn(*user, "records/skills/pulse" + tag + ".dbr", c.className,
                  std::string("offensiveFireMin,40,\noffensiveFireMax,40,\nskillTargetRadius,5,\n") + c.lines);
        ASSERT_NE(pulse, nullptr);
        Hit(*user, *pulse, 0, "Hit");
        ASSERT_TRUE(pulse->IsActive());
        for (int frame = 0; frame < 25; ++frame) {
            user->GetSkillManager().Update(100);
        }
        if (pulse->IsActive()) {
            Hit(*user, *pulse, 0, "Hit");
        }
        EXPECT_FALSE(pulse->IsActive());
        for (int frame = 0; frame < 5; ++frame) {
            user->GetSkillManager().Update(100);
        }
        EXPECT_NEAR(1000.0f - near->GetLife(), c.lostAfterThreeSeconds, 0.01f);
        EXPECT_FLOAT_EQ(far->GetLife(), 1000.0f);
        EXPECT_FLOAT_EQ(ally->GetLife(), 1000.0f);
    }
}

// Switched on, the on-hit wave answers a blow by striking every foe within its radius.
TEST_F(SkillKindsTest, AnOnHitWaveAnswersABlowWithAStrikeAround) {
    Character* user = Place("records/user.dbr", 10.0f, 10.0f, "TeamMajor_Human");
    Character* near = Place("records/near.dbr", 10.0f, 12.0f, "TeamMajor_Monster");
    Character* side = Place("records/side.dbr", 14.0f, 12.0f, "TeamMajor_Monster");
    Character* far = Place("records/far.dbr", 18.0f, 12.0f, "TeamMajor_Monster");
    Skill* wave = Learn(*user, "records/skills/wave.dbr", "Skill_OnHitAttackRadius",
                        "offensiveFireMin,40,\noffensiveFireMax,40,\nskillTargetRadius,5,\n"
                        "onHitActivationChance,100,\nskillCooldownTime,4,\n");
    ASSERT_NE(wave, nullptr);
    LifeLostTo(*near, *user, 10.0f);
    user->GetSkillManager().Update(100);
    EXPECT_FLOAT_EQ(near->GetLife(), 1000.0f) << "not before it is switched on";
    Hit(*user, *wave, 0, "Hit");
    ASSERT_TRUE(wave->IsOnHitArmed());
    LifeLostTo(*near, *user, 10.0f);
    for (int frame = 0; frame < 3; ++frame) {
        user->GetSkillManager().Update(100);
    }
    EXPECT_NEAR(near->GetLife(), 960.0f, 0.01f);
    EXPECT_NEAR(side->GetLife(), 960.0f, 0.01f);
    EXPECT_FLOAT_EQ(far->GetLife(), 1000.0f);
}

// A wave leaves its expanding ring where it starts, the cast one a unit above its user and the
// answering one at its user's feet; the ring grows with the wave and goes once it is twice as wide.
TEST_F(SkillKindsTest, AWaveLeavesItsRingGrowingWhereItStarts) {
    folder_->Write("records/fx/ring.dbr", "Class,RadiusMagic,\n");
    struct Case {
        const char* className;
        float height; ///< of the ring above the user
    };
    const Case cases[] = {{"Skill_AttackRadius", 1.0f}, {"Skill_OnHitAttackRadius", 0.0f}};
    int serial = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        const Scene scene = PlaceScene(serial++);
        Skill* wave = Learn(*scene.user, "records/skills/wave" + std::to_string(serial) + ".dbr", c.className,
                            "skillTargetRadius,4,\nexpansionTime,0.1,\nradiusMagicName,records/fx/ring.dbr,\n"
                            "onHitActivationChance,100,\n");
        ASSERT_NE(wave, nullptr);
        const uint32_t reserved = ObjectManager::Instance().NewObjectId();
        Hit(*scene.user, *wave, scene.near->GetObjectId(), "Hit");
        if (wave->IsA<Skill_OnHitAttackRadius>()) {
            ASSERT_TRUE(wave->IsOnHitArmed());
            LifeLostTo(*scene.near, *scene.user, 10.0f);
        }
        RadiusMagic* ring = nullptr;
        for (uint32_t id = reserved + 1; id < reserved + 200 && ring == nullptr; ++id) {
            ring = ObjectManager::Instance().GetObject<RadiusMagic>(id);
        }
        ASSERT_NE(ring, nullptr);
        ASSERT_TRUE(ring->IsInWorld());
        const Vec3 offset = ring->GetCoords().GetOrigin() - scene.user->GetCoords().GetOrigin();
        EXPECT_NEAR(offset.Length(), c.height, 0.001f);
        EXPECT_FLOAT_EQ(ring->GetEndRadius(), 8.0f);
        const uint32_t ringId = ring->GetObjectId();
        ring->Update(500);
        EXPECT_FLOAT_EQ(ring->GetCurrentRadius(), 5.0f) << "100 ms a unit";
        // Its figure's shaders are told how far it has grown and how strong it still is.
        std::array<float, 4> shown{};
        ASSERT_NE(ring->GetMeshInstance(), nullptr);
        ASSERT_TRUE(ring->GetMeshInstance()->GetShaderParameter(HashName("radius"), shown));
        EXPECT_FLOAT_EQ(shown[0], 5.0f);
        ASSERT_TRUE(ring->GetMeshInstance()->GetShaderParameter(HashName("strength"), shown));
        const float strength = 0.03f - 0.03f * (5.0f / 8.0f) * (5.0f / 8.0f);
        EXPECT_NEAR(shown[0], strength, 1e-6f);
        EXPECT_NEAR(shown[3], strength, 1e-6f);
        ring->Update(300); // 8: not past twice the radius yet
        EXPECT_NE(ObjectManager::Instance().GetObject<RadiusMagic>(ringId), nullptr);
        ring->Update(100);
        ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
        EXPECT_EQ(ObjectManager::Instance().GetObject<RadiusMagic>(ringId), nullptr) << "past twice the radius";
    }
}

// Passives give their values while learned and enabled, whatever their owner's mana; a
// passive shield buff absorbs per hit until its pool is spent and then ends.
TEST_F(SkillKindsTest, PassivesGiveTheirValuesWhileLearnedAndAShieldBuffWearsOut) {
    Character* owner = Place("records/owner.dbr", 10.0f, 10.0f, "TeamMajor_Human");
    Character* foe = Place("records/foe.dbr", 10.0f, 12.0f, "TeamMajor_Monster");
    EXPECT_FLOAT_EQ(LifeLostTo(*foe, *owner, 40.0f), 40.0f);
    Skill* resist =
        Learn(*owner, "records/skills/resist.dbr", "Skill_Passive", "defensiveFire,50,\nskillManaCost,500,\n");
    ASSERT_NE(resist, nullptr);
    EXPECT_TRUE(resist->IsEnabledAndLearned()) << "a passive ignores its mana cost";
    EXPECT_FLOAT_EQ(LifeLostTo(*foe, *owner, 40.0f), 20.0f);
    ASSERT_TRUE(resist->RemoveLevel());
    EXPECT_FLOAT_EQ(LifeLostTo(*foe, *owner, 40.0f), 40.0f) << "unlearned it gives nothing";

    Skill* mastery = Learn(*owner, "records/skills/mastery.dbr", "Skill_Mastery", "");
    ASSERT_NE(mastery, nullptr);
    EXPECT_FALSE(mastery->RemoveLevel());
    EXPECT_EQ(mastery->GetLevel(), 1);

    Skill* twin = Learn(*owner, "records/skills/twin.dbr", "Skill_PassiveDualWieldWeapon", "dualWieldOnly,1,\n");
    ASSERT_NE(twin, nullptr);
    EXPECT_FALSE(twin->CheckUsable(0, false));
    EXPECT_EQ(twin->GetUseFailure(), SkillUseFailure::WrongWeapon) << "one hand holds nothing";

    folder_->Write("records/skills/aegis.dbr", "Class,SkillBuff_PassiveShield,\nskillMaxLevel,1,\n"
                                               "damageAbsorption,100,\n");
    SkillManager& skills = owner->GetSkillManager();
    SkillBuffRequest request;
    request.buffName = "records/skills/aegis.dbr";
    request.buffLevel = 1;
    request.durationMs = 60000;
    skills.GetSkillServices()->SendCreateSkillBuff(request, {}, false);
    ASSERT_TRUE(skills.HasBuff("records/skills/aegis.dbr"));
    EXPECT_FLOAT_EQ(LifeLostTo(*foe, *owner, 60.0f), 0.0f);
    skills.Update(16);
    EXPECT_TRUE(skills.HasBuff("records/skills/aegis.dbr")) << "40 of the pool are left";
    EXPECT_FLOAT_EQ(LifeLostTo(*foe, *owner, 60.0f), 0.0f) << "the cap is per hit, not the pool";
    skills.Update(16);
    EXPECT_FALSE(skills.HasBuff("records/skills/aegis.dbr")) << "the spent pool ends the buff";
}

// What a use leaves in the world outlives the characters it concerns: a wave whose pending
// target is gone strikes the others, a projectile whose user is gone strikes nobody, and a
// bolt whose main target is gone still falls on the rest.
TEST_F(SkillKindsTest, AUseWhoseUserOrTargetIsDestroyedMidwayLeavesNothingDangling) {
    const auto destroy = [&](Character* character) {
        gEngine->GetWorld()->RemoveEntity(character);
        ObjectManager::Instance().DestroyObject(character);
        ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
    };
    const std::string damage = "offensiveFireMin,40,\noffensiveFireMax,40,\n";

    Character* mage = Place("records/mage.dbr", 4.0f, 10.0f, "TeamMajor_Human");
    Character* gone = Place("records/gone.dbr", 4.0f, 12.0f, "TeamMajor_Monster");
    Character* stays = Place("records/stays.dbr", 7.0f, 12.0f, "TeamMajor_Monster");
    Skill* wave = Learn(*mage, "records/skills/wave.dbr", "Skill_AttackRadius",
                        damage + "skillTargetRadius,5,\nexpansionTime,0.5,\n");
    ASSERT_NE(wave, nullptr);
    Hit(*mage, *wave, 0, "Hit");
    destroy(gone);
    for (int frame = 0; frame < 30; ++frame) {
        mage->GetSkillManager().Update(100);
    }
    EXPECT_NEAR(stays->GetLife(), 960.0f, 0.01f);
    EXPECT_TRUE(wave->CheckUsable(0, true)) << "the wave is over";

    folder_->Write("records/fx/bolt.dbr", "Class,ProjectileFireballLike,\nprojectileDistance,20,\n");
    Character* archer = Place("records/archer.dbr", 14.0f, 10.0f, "TeamMajor_Human");
    Character* foe = Place("records/foe.dbr", 14.0f, 13.0f, "TeamMajor_Monster");
    Skill* shot = Learn(*archer, "records/skills/shot.dbr", "Skill_AttackProjectile",
                        damage + "skillProjectileName,records/fx/bolt.dbr,\nprojectileExplosionRadius,2,\n");
    ASSERT_NE(shot, nullptr);
    const uint32_t reserved = ObjectManager::Instance().NewObjectId();
    Hit(*archer, *shot, foe->GetObjectId(), "Hit");
    const std::vector<ProjectileBase*> flying = ProjectilesAfter(reserved);
    ASSERT_EQ(flying.size(), 1u);
    destroy(archer);
    EXPECT_EQ(ObjectManager::Instance().GetObject<Skill>(flying.front()->GetLaunchInfo().skillId), nullptr);
    Fly(*flying.front(), 3.0f);
    flying.front()->Explode(false, foe->GetCoords());
    EXPECT_FLOAT_EQ(foe->GetLife(), 1000.0f) << "a gone user's projectile strikes nobody";

    Character* caster = Place("records/caster.dbr", 24.0f, 10.0f, "TeamMajor_Human");
    Character* main = Place("records/main.dbr", 24.0f, 12.0f, "TeamMajor_Monster");
    Character* beside = Place("records/beside.dbr", 25.0f, 12.0f, "TeamMajor_Monster");
    folder_->Write("records/fx/spark.dbr", "Class,Lightning,\n");
    Skill* storm = Learn(*caster, "records/skills/storm.dbr", "Skill_AttackRadiusLightning",
                         damage + "skillTargetRadius,2,\nlightningName,records/fx/spark.dbr,\n");
    ASSERT_NE(storm, nullptr);
    Hit(*caster, *storm, main->GetObjectId(), "Hit");
    destroy(main);
    for (int frame = 0; frame < 60; ++frame) {
        caster->GetSkillManager().Update(100);
    }
    EXPECT_NEAR(beside->GetLife(), 960.0f, 0.01f) << "the bolt falls when it is done, or at the latest after 5 s";
}

// The kinds cast on an ally: a buff on the ally aimed at (or on every ally around with a
// radius) and an instant bonus of life; an enemy aimed at gets neither.
TEST_F(SkillKindsTest, AllyKindsBuffAndHealTheAlliesTheyReach) {
    Character* healer = Place("records/healer.dbr", 10.0f, 10.0f, "TeamMajor_Human");
    Character* friendly = Place("records/friend.dbr", 12.0f, 10.0f, "TeamMajor_Human");
    Character* other = Place("records/other.dbr", 10.0f, 13.0f, "TeamMajor_Human");
    Character* foe = Place("records/foe.dbr", 8.0f, 10.0f, "TeamMajor_Monster");
    for (Character* character : {friendly, other, foe}) {
        character->GetSkillManager().CreateSkillServices();
        LifeLostTo(character == foe ? *healer : *foe, *character, 300.0f);
    }
    // The cast takes its values from the buff's record.
    folder_->Write("records/skills/grace.dbr", "Class,SkillBuff_Passive,\nskillMaxLevel,1,\nskillActiveDuration,4,\n");
    Skill* bless =
        Learn(*healer, "records/skills/bless.dbr", "Skill_BuffOther", "buffSkillName,records/skills/grace.dbr,\n");
    ASSERT_NE(bless, nullptr);
    EXPECT_TRUE(bless->CanTarget(friendly->GetObjectId()));
    Hit(*healer, *bless, friendly->GetObjectId(), "Hit");
    EXPECT_TRUE(friendly->GetSkillManager().HasBuff("records/skills/grace.dbr"));
    EXPECT_FALSE(other->GetSkillManager().HasBuff("records/skills/grace.dbr")) << "no radius: the one aimed at";
    EXPECT_FALSE(bless->CanTarget(friendly->GetObjectId())) << "it carries the buff already";
    friendly->GetSkillManager().Update(4001);
    EXPECT_FALSE(friendly->GetSkillManager().HasBuff("records/skills/grace.dbr"));

    Skill* mend = Learn(*healer, "records/skills/mend.dbr", "Skill_GiveBonus", "skillLifeBonus,120,\n");
    ASSERT_NE(mend, nullptr);
    Hit(*healer, *mend, friendly->GetObjectId(), "Hit");
    EXPECT_NEAR(friendly->GetLife(), 820.0f, 0.01f);
    Hit(*healer, *mend, other->GetObjectId(), "Hit");
    EXPECT_NEAR(other->GetLife(), 820.0f, 0.01f);
}

// A switched-on item skill is switched off when its item comes off: its enchantment goes with it,
// and equipped again it starts switched off.
TEST_F(SkillKindsTest, AnItemSkillSwitchedOnIsSwitchedOffWhenItsItemComesOff) {
    Character* owner = Place("records/owner.dbr", 10.0f, 10.0f, "TeamMajor_Human");
    folder_->Write("records/skills/ward.dbr", "Class,Skill_BuffSelfToggled,\nskillMaxLevel,3,\n"
                                              "weaponEnchantment,records/items/frost.dbr,\n");
    ObjectManager& objects = ObjectManager::Instance();
    Skill* source = objects.CreateObjectFromFile<Skill>("records/skills/ward.dbr");
    ASSERT_NE(source, nullptr);
    SkillManager& skills = owner->GetSkillManager();
    skills.CreateSkillServices();
    skills.AddItemSkill(source->GetObjectId(), 1);
    auto* copy = objects.GetObject<Skill>(skills.GetItemSkillIdByName("records/skills/ward.dbr"));
    ASSERT_NE(copy, nullptr);
    skills.Update(1);
    owner->GetSkillManager().OnAnimationEvent(skills.GetSkillIndex(copy->GetObjectId()), HashName("Hit"), 0,
                                              WorldVec3());
    ASSERT_TRUE(copy->IsActive());
    EXPECT_EQ(skills.GetWeaponEnchantment(), "records/items/frost.dbr");

    skills.RemoveItemSkill(source->GetObjectId());
    EXPECT_FALSE(copy->IsActive());
    EXPECT_FALSE(copy->GetActiveState().skillActive);
    EXPECT_EQ(skills.GetWeaponEnchantment(), "") << "the enchantment went with the item";
    skills.AddItemSkill(source->GetObjectId(), 1);
    EXPECT_FALSE(copy->IsActive());
    objects.DestroyObject(source);
}

// A wall rings its user with the pieces of its record, each a follower of the user on its
// side; no spacing angle places nothing, and a piece that is no monster still takes the side.
TEST_F(SkillKindsTest, AWallRingsItsUserWithPiecesThatFightOnItsSide) {
    ASSERT_TRUE(world_.LoadMesh());
    folder_->Write("records/stone.dbr", "Class,Monster,\ncharacterLife,100,\nunloadedBoundingBoxExtents,0.3,\n");
    folder_->Write("records/post.dbr", "Class,Character,\ncharacterLife,100,\nunloadedBoundingBoxExtents,0.3,\n");
    struct Case {
        const char* piece;
        const char* angle;
        size_t pieces;
    };
    const Case cases[] = {
        {"records/stone.dbr", "90", 4},
        {"records/stone.dbr", "0", 0},
        {"records/post.dbr", "180", 2},
    };
    int serial = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.piece) + " every " + c.angle + " degrees");
        const float x = 8.0f + 12.0f * static_cast<float>(serial);
        const std::string tag = std::to_string(serial++);
        Character* mason = Place("records/mason" + tag + ".dbr", x, 10.0f, "TeamMajor_Human");
        auto* wall = static_cast<Skill_DefensiveWall*>(
            Learn(*mason, "records/skills/wall" + tag + ".dbr", "Skill_DefensiveWall",
                  std::string("spawnObjects,") + c.piece +
                      ",\nspawnObjectsNumberOfRings,1,\n"
                      "spawnObjectsDistanceInnerCircle,2,\nspawnObjectsSpacingAngle," +
                      c.angle + ",\nskillManaCost,10,\n"));
        ASSERT_NE(wall, nullptr);
        Hit(*mason, *wall, 0, "Hit");
        ASSERT_EQ(wall->GetWallObjectIds().size(), c.pieces);
        for (uint32_t id : wall->GetWallObjectIds()) {
            made_.push_back(id);
            auto* piece = ObjectManager::Instance().GetObject<Character>(id);
            ASSERT_NE(piece, nullptr);
            EXPECT_NE(piece->GetRegion(), nullptr) << "the piece stands in the world";
            EXPECT_EQ(piece->GetTeam(), mason->GetTeam());
            if (piece->IsA<Monster>()) {
                EXPECT_EQ(static_cast<Monster*>(piece)->GetLeaderId(), mason->GetObjectId());
            }
            const Vec3 offset = piece->GetCoords().GetOrigin() - mason->GetCoords().GetOrigin();
            EXPECT_NEAR(std::sqrt(offset.x * offset.x + offset.z * offset.z), 2.0f * std::sqrt(2.0f), 0.05f);
        }
        mason->GetBio().Update(mason, 10);
        EXPECT_FLOAT_EQ(mason->GetMana(), c.pieces > 0 ? 90.0f : 100.0f) << "only a wall that stands is paid";
    }
}

// A charged swing lets its radius modifier strike every foe within 3 of the user, in a game
// whose commands run at once too; an uncharged swing does not.
TEST_F(SkillKindsTest, AChargedSwingSetsOffItsRadiusModifier) {
    Character* hero = Place("records/hero.dbr", 10.0f, 10.0f, "TeamMajor_Human");
    Character* front = Place("records/front.dbr", 10.0f, 11.5f, "TeamMajor_Monster");
    Character* behind = Place("records/behind.dbr", 10.0f, 7.5f, "TeamMajor_Monster");
    Character* far = Place("records/far.dbr", 10.0f, 5.0f, "TeamMajor_Monster");
    folder_->Write("records/skills/charge.dbr", "Class,Skill_AttackWeaponCharge,\nskillMaxLevel,3,\n"
                                                "skillAllowsWarmUp,1,\noffensiveFireMin,40,\noffensiveFireMax,40,\n"
                                                "skillTargetangle,60,\n");
    folder_->Write("records/skills/quake.dbr", "Class,Skill_MeleeModifierRadius,\nskillMaxLevel,3,\n"
                                               "offensiveColdMin,15,\noffensiveColdMax,15,\n");
    auto* charge = dynamic_cast<Skill_AttackWeapon*>(
        LearnList(*hero, {"records/skills/charge.dbr", "records/skills/quake.dbr"})[0]);
    ASSERT_NE(charge, nullptr);
    ASSERT_EQ(charge->GetModifierSkillIds().size(), 1u);

    // The modifier's cold always rides on its parent's swing.
    Hit(*hero, *charge, front->GetObjectId());
    EXPECT_NEAR(front->GetLife(), 945.0f, 0.01f);
    EXPECT_FLOAT_EQ(behind->GetLife(), 1000.0f) << "uncharged, the modifier keeps still";

    ASSERT_TRUE(charge->StartWarmUp(*hero));
    Hit(*hero, *charge, front->GetObjectId());
    EXPECT_NEAR(front->GetLife(), 875.0f, 0.01f) << "the swing and the quake";
    EXPECT_NEAR(behind->GetLife(), 985.0f, 0.01f);
    EXPECT_FLOAT_EQ(far->GetLife(), 1000.0f);

    // Unlearned, the modifier comes off the swing again.
    ObjectManager::Instance().GetObject<Skill>(charge->GetModifierSkillIds().front())->SetLevel(0);
    Hit(*hero, *charge, front->GetObjectId());
    EXPECT_NEAR(front->GetLife(), 835.0f, 0.01f);
}

// Secondary skills ride on the parent read before them: a bonus heals what the parent reached,
// and a pet spawn summons pets round the user when the parent is cast.
TEST_F(SkillKindsTest, SecondariesActOnTheirParentsUse) {
    ASSERT_TRUE(world_.LoadMesh());
    Character* healer = Place("records/healer.dbr", 10.0f, 10.0f, "TeamMajor_Human");
    Character* friendly = Place("records/friend.dbr", 12.0f, 10.0f, "TeamMajor_Human");
    Character* foe = Place("records/foe.dbr", 10.0f, 12.0f, "TeamMajor_Monster");
    LifeLostTo(*foe, *friendly, 300.0f);
    folder_->Write("records/skills/mend.dbr", "Class,Skill_GiveBonus,\nskillMaxLevel,3,\nskillLifeBonus,100,\n");
    folder_->Write("records/skills/balm.dbr", "Class,SkillSecondary_Bonus,\nskillMaxLevel,3,\nskillLifeBonus,50,\n");
    folder_->Write("records/wolf.dbr", "Class,Monster,\ncharacterLife,100,\nunloadedBoundingBoxExtents,0.3,\n");
    folder_->Write("records/skills/nova.dbr", "Class,Skill_AttackRadius,\nskillMaxLevel,3,\nskillTargetRadius,4,\n"
                                              "offensiveFireMin,40,\noffensiveFireMax,40,\n");
    folder_->Write("records/skills/pack.dbr", "Class,SkillSecondary_PetSpawn,\nskillMaxLevel,3,\n"
                                              "spawnObjects,records/wolf.dbr,\npetLimit,2,\n");
    SkillManager& skills = healer->GetSkillManager();
    const std::vector<Skill*> learned = LearnList(*healer, {"records/skills/mend.dbr", "records/skills/balm.dbr",
                                                            "records/skills/nova.dbr", "records/skills/pack.dbr"});
    Skill* mend = learned[0];
    Skill* nova = learned[2];
    ASSERT_TRUE(mend != nullptr && nova != nullptr);
    ASSERT_EQ(mend->GetSecondarySkillIds().size(), 1u);
    ASSERT_EQ(nova->GetSecondarySkillIds().size(), 1u);

    Hit(*healer, *mend, friendly->GetObjectId(), "Hit");
    EXPECT_NEAR(friendly->GetLife(), 850.0f, 0.01f) << "the cast's 100 and the secondary's 50";

    const uint32_t reserved = ObjectManager::Instance().NewObjectId();
    Hit(*healer, *nova, 0, "Hit");
    skills.Update(16);
    EXPECT_NEAR(foe->GetLife(), 960.0f, 0.01f);
    int pets = 0;
    for (uint32_t id = reserved + 1; id < reserved + 200; ++id) {
        if (auto* wolf = ObjectManager::Instance().GetObject<Monster>(id); wolf != nullptr && wolf != foe) {
            made_.push_back(id);
            ++pets;
            EXPECT_EQ(wolf->GetLeaderId(), healer->GetObjectId());
            EXPECT_NE(wolf->GetRegion(), nullptr);
        }
    }
    EXPECT_EQ(pets, 2) << "as many as the pet limit";
}

// The chaos beam grows to its target, strikes it when it arrives within reach and draws back; a
// beam without speed finishes each phase at once rather than hanging, and one that arrives
// beyond its reach does no harm.
TEST_F(SkillKindsTest, AChaosBeamStrikesWhenItArrivesAndIsReadyAgainAfterItsReturn) {
    folder_->Write("records/fx/beam.dbr", "Class,ChaosBeam,\n");
    struct Case {
        const char* lines;
        float lost;
    };
    const Case cases[] = {
        {"headVelocity,2,\ntailVelocity,2,\nmaxDistance,10,\n", 40.0f},
        {"maxDistance,10,\n", 40.0f},
        {"headVelocity,4,\ntailVelocity,4,\nmaxDistance,1,\n", 0.0f},
    };
    int serial = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        const float x = 4.0f + 10.0f * static_cast<float>(serial);
        const std::string tag = std::to_string(serial++);
        Character* mage = Place("records/mage" + tag + ".dbr", x, 10.0f, "TeamMajor_Human");
        Character* foe = Place("records/foe" + tag + ".dbr", x, 12.0f, "TeamMajor_Monster");
        Skill* beam = Learn(*mage, "records/skills/beam" + tag + ".dbr", "Skill_AttackSpellChaos",
                            std::string("chaosBeamName,records/fx/beam.dbr,\noffensiveFireMin,40,\n"
                                        "offensiveFireMax,40,\nskillManaCost,10,\n") +
                                c.lines);
        ASSERT_NE(beam, nullptr);
        Hit(*mage, *beam, foe->GetObjectId(), "Hit");
        EXPECT_FALSE(beam->CheckUsable(0, false)) << "busy while the beam is out";
        for (int frame = 0; frame < 15; ++frame) {
            mage->GetSkillManager().Update(100);
        }
        EXPECT_NEAR(1000.0f - foe->GetLife(), c.lost, 0.01f);
        EXPECT_TRUE(beam->CheckUsable(0, true)) << "the beam has come back";
    }
}

// A striking spell leaves its spell aura on each foe it strikes, and on nobody it spares.
TEST_F(SkillKindsTest, AStrikingSpellLeavesItsAuraOnTheFoesItStrikes) {
    folder_->Write("records/fx/beam.dbr", "Class,ChaosBeam,\n");
    folder_->Write("records/fx/glow.dbr", "Class,EffectEntity,\n");
    struct Case {
        const char* className;
        const char* lines;
        int32_t frames; ///< 100 ms frames run after the hit
    };
    const Case cases[] = {
        {"Skill_AttackSpell", "", 0},
        {"Skill_DispelMagic", "", 0},
        {"Skill_AttackSpellChaos", "chaosBeamName,records/fx/beam.dbr,\nmaxDistance,10,\n", 15},
    };
    int serial = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        const std::string tag = std::to_string(serial);
        const auto [user, near, side, ally] = PlaceScene(serial++);
        Skill* spell = Learn(*user, "records/skills/aura" + tag + ".dbr", c.className,
                             std::string("offensiveFireMin,40,\noffensiveFireMax,40,\n"
                                         "skillSpellAura,records/fx/glow.dbr,\nskillSpellAuraDuration,3,\n") +
                                 c.lines);
        ASSERT_NE(spell, nullptr);
        Hit(*user, *spell, near->GetObjectId(), "Hit");
        for (int frame = 0; frame < c.frames; ++frame) {
            user->GetSkillManager().Update(100);
        }
        EXPECT_NEAR(1000.0f - near->GetLife(), 40.0f, 0.01f);
        EXPECT_TRUE(near->HasAura("records/fx/glow.dbr"));
        EXPECT_FALSE(side->HasAura("records/fx/glow.dbr"));
        EXPECT_FALSE(ally->HasAura("records/fx/glow.dbr"));
        EXPECT_FALSE(user->HasAura("records/fx/glow.dbr"));
    }
}

// The colossus grows over its scale time and takes the large size only once grown; cut short it
// shrinks back without losing a size it never took, and at its end it returns to its own.
TEST_F(SkillKindsTest, AColossusTakesTheLargeSizeOnlyOnceGrownAndGivesItBackOnce) {
    Character* giant = Place("records/giant.dbr", 10.0f, 10.0f, "TeamMajor_Human");
    auto* colossus = Learn(*giant, "records/skills/colossus.dbr", "Skill_BuffSelfColossus",
                           "actorScale,2,\nactorScaleTime,1,\nskillActiveDuration,5,\n");
    ASSERT_NE(colossus, nullptr);
    const float base = giant->GetBaseScale();
    const float small = giant->GetRadius();
    const auto frames = [&](int count) {
        for (int frame = 0; frame < count; ++frame) {
            giant->GetSkillManager().Update(100);
        }
    };
    Hit(*giant, *colossus, 0, "Hit");
    frames(5);
    EXPECT_GT(giant->GetScale(), base);
    EXPECT_LT(giant->GetScale(), 2.0f);
    EXPECT_FLOAT_EQ(giant->GetRadius(), small) << "not yet grown";
    colossus->Deactivate(*giant);
    frames(12);
    EXPECT_FLOAT_EQ(giant->GetScale(), base);
    EXPECT_FLOAT_EQ(giant->GetRadius(), small) << "a size it never took is not given back";

    Hit(*giant, *colossus, 0, "Hit");
    frames(11);
    EXPECT_FLOAT_EQ(giant->GetScale(), 2.0f);
    EXPECT_GT(giant->GetRadius(), small);
    frames(60);
    EXPECT_FALSE(colossus->GetActiveState().skillActive) << "its time is over";
    EXPECT_FLOAT_EQ(giant->GetScale(), base);
    EXPECT_FLOAT_EQ(giant->GetRadius(), small);
}

// A trap holds its carrier for its time, shortened by the carrier's own trap resistance.
TEST_F(SkillKindsTest, ATrapLastsItsTimeLessTheCarriersResistance) {
    folder_->Write("records/skills/snare.dbr", "Class,SkillBuff_DebufTrap,\nskillMaxLevel,1,\n");
    struct Case {
        const char* resistance;
        int32_t lastsMs;
    };
    const Case cases[] = {{"", 4000}, {"defensiveTrap,50,\n", 2000}};
    int serial = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resistance);
        const std::string tag = std::to_string(serial++);
        Character* carrier =
            Place("records/carrier" + tag + ".dbr", 10.0f + 5.0f * std::stof(tag), 10.0f, "TeamMajor_Human");
        if (*c.resistance != '\0') {
            ASSERT_NE(Learn(*carrier, "records/skills/agile.dbr", "Skill_Passive", c.resistance), nullptr);
        }
        SkillManager& skills = carrier->GetSkillManager();
        skills.CreateSkillServices();
        SkillBuffRequest request;
        request.buffName = "records/skills/snare.dbr";
        request.buffLevel = 1;
        request.durationMs = 4000;
        skills.GetSkillServices()->SendCreateSkillBuff(request, {}, false);
        ASSERT_TRUE(skills.HasBuff("records/skills/snare.dbr"));
        skills.Update(c.lastsMs - 10);
        EXPECT_TRUE(skills.HasBuff("records/skills/snare.dbr"));
        skills.Update(20);
        EXPECT_FALSE(skills.HasBuff("records/skills/snare.dbr"));
    }
}

// A skill on death leaves its actor where its owner falls, one for each death.
TEST_F(SkillKindsTest, AnOnDeathSkillLeavesItsActorWhereItsOwnerFalls) {
    folder_->Write("records/husk.dbr", "Class,Monster,\ncharacterLife,100,\nunloadedBoundingBoxExtents,0.3,\n");
    Character* owner = Place("records/owner.dbr", 10.0f, 10.0f, "TeamMajor_Monster");
    ASSERT_NE(Learn(*owner, "records/skills/husk.dbr", "Skill_OnDeathSpawnActor", "spawnObjects,records/husk.dbr,\n"),
              nullptr);
    const uint32_t reserved = ObjectManager::Instance().NewObjectId();
    owner->GetSkillManager().OnOwnerDeath();
    std::vector<Character*> husks;
    for (uint32_t id = reserved + 1; id < reserved + 100; ++id) {
        if (auto* husk = ObjectManager::Instance().GetObject<Monster>(id)) {
            made_.push_back(id);
            husks.push_back(husk);
        }
    }
    ASSERT_EQ(husks.size(), 1u);
    EXPECT_NE(husks.front()->GetRegion(), nullptr);
    const Vec3 offset = husks.front()->GetCoords().GetOrigin() - owner->GetCoords().GetOrigin();
    EXPECT_LT(std::abs(offset.x) + std::abs(offset.z), 0.01f);
}

// A contagious curse spreads from its carrier to the carrier's allies within its radius, at most
// its limit a time; an ally driven on another machine is left to that machine.
TEST_F(SkillKindsTest, AContagiousCurseSpreadsToTheCarriersAlliesAround) {
    folder_->Write("records/skills/plague.dbr", "Class,SkillBuff_Contageous,\nskillMaxLevel,1,\n"
                                                "skillActiveDuration,10,\ncontagionInterval,1,\ncontagionRadius,3,\n"
                                                "contagionLimit,3,\ncontagionMaxSpread,5,\n");
    Character* carrier = Place("records/carrier.dbr", 10.0f, 10.0f, "TeamMajor_Monster");
    Character* near = Place("records/near.dbr", 11.0f, 10.0f, "TeamMajor_Monster");
    Character* undriven = Place("records/undriven.dbr", 9.0f, 10.0f, "TeamMajor_Monster");
    Character* far = Place("records/far.dbr", 20.0f, 10.0f, "TeamMajor_Monster");
    Character* foe = Place("records/foe.dbr", 10.0f, 11.0f, "TeamMajor_Human");
    for (Character* character : {carrier, near, far, foe}) {
        character->GetSkillManager().CreateSkillServices();
    }
    SkillBuffRequest request;
    request.buffName = "records/skills/plague.dbr";
    request.buffLevel = 1;
    request.durationMs = 10000;
    carrier->GetSkillManager().GetSkillServices()->SendCreateSkillBuff(request, {}, false);
    ASSERT_TRUE(carrier->GetSkillManager().HasBuff("records/skills/plague.dbr"));
    carrier->GetSkillManager().Update(500);
    EXPECT_FALSE(near->GetSkillManager().HasBuff("records/skills/plague.dbr")) << "not before its interval";
    carrier->GetSkillManager().Update(500);
    EXPECT_TRUE(near->GetSkillManager().HasBuff("records/skills/plague.dbr"));
    EXPECT_FALSE(undriven->GetSkillManager().HasBuff("records/skills/plague.dbr"));
    EXPECT_FALSE(far->GetSkillManager().HasBuff("records/skills/plague.dbr"));
    EXPECT_FALSE(foe->GetSkillManager().HasBuff("records/skills/plague.dbr")) << "only the carrier's allies";
}

} // namespace
} // namespace GAME::Testing
