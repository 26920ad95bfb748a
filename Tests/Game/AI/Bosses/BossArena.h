// The arena of the boss tests: the AI tests' small world (real engine, world and navigation, a
// clock the test advances) with record files the test writes, so that bosses, their controllers
// and their skills are made from real records the way a level makes them, and fight real
// characters frame by frame.
#pragma once

#include "Engine/Core/Engine.h"
#include "Engine/Level/Level.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Game/AI/ControllerMonster.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/Monster.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/PlayerManager.h"
#include "Game/Skills/Skill.h"
#include "Game/Skills/SkillManager.h"
#include "Tests/Game/AI/AIWorld.h"
#include "Utility/Bytes/BinaryWriter.h"
#include "Utility/Random/CRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace GAME::Testing {

/// Makes every hit land, so that fights in the arena do not hang on the dice.
inline constexpr const char* kArenaHitRecord =
    "combatRegionTorsoChance,100,\nprobabilityToHitEquation,offensiveAbilityDV+99,\n"
    "pthThreshold1,200,\nnormalPTHEquation,probabilityToHitDV/99,\n";

/// The rules' distance bands, so that skills of each distance profile have a reach.
inline constexpr const char* kArenaRulesRecord =
    "meleeRange,1.5,\nshortRange,5,\nmoderateRange,10,\nlongRange,18,\nmaximumRange,30,\n";

class BossArena : public AIWorldTest {
protected:
    BossArena() = default;
    explicit BossArena(const std::vector<uint8_t>& levelAChunks) : AIWorldTest(levelAChunks) {}

    void SetUp() override {
        // Records of an earlier test under the same names must not stand in for this test's.
        ObjectManager::Instance().GetTableDepot().Clear();
        ObjectManager::Instance().GetTableDepot().SetReadsFromArchive(false);
        WriteRecord("records/game/gameengine.dbr", kArenaRulesRecord);
        WriteRecord("records/combat/hit.dbr", kArenaHitRecord);
        // What every monster is given unless its record says otherwise: the ordinary monster
        // controller and the default weapon attack with its basic swing.
        WriteRecord("records/controllers/monster/defaultcontrollerai.dbr", "Class,ControllerMonster,\n");
        WriteRecord("records/skills/default/defaultweaponattack.dbr",
                    "Class,Skill_WeaponPool_Default,\nskillMaxLevel,1,\n");
        WriteRecord("records/skills/default/defaultwpbasicattack.dbr",
                    "Class,Skill_WPAttack_BasicAttack,\nskillMaxLevel,1,\n");
        AIWorldTest::SetUp();
        SeedCRand(7);
    }

    /// Writes a record file below the arena's folder.
    void WriteRecord(const std::string& path, const std::string& text) {
        const std::filesystem::path file = files_.path() / path;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }

    /// A monster made from a record written for it, as a level spawns one: its controller comes
    /// from the record's "controller" and its skills from its skill slots. It is alive with the
    /// record's life (1000 unless the lines say otherwise) and small bounds, stands at the place facing +z and can
    /// walk and run. A boss of its own class names it.
    /// A unique id, when given, is the monster's before it enters the world, as a level's are.
    Monster* Summon(const std::string& path, const WorldVec3& at, const std::string& lines,
                    const Team& team = Monsters(), const UniqueId& uniqueId = UniqueId(),
                    const std::string& className = "Monster") {
        WriteRecord(path, "Class," + className +
                              ",\ncharacterLife,1000,\ncharacterMana,100,\n"
                              "combatManagerRecord,records/combat/hit.dbr,\nunloadedBoundingBoxExtents,0.3,\n"
                              "defaultTeamMajor,TeamMajor_Monster,\n" +
                              lines);
        auto* monster = ObjectManager::Instance().CreateObjectFromFile<Monster>(path);
        EXPECT_NE(monster, nullptr) << path;
        if (monster == nullptr) {
            return nullptr;
        }
        made_.push_back(monster);
        if (!(uniqueId == UniqueId())) {
            monster->SetUniqueId(uniqueId);
        }
        monster->SetTeam(team);
        EXPECT_TRUE(gEngine->GetWorld()->AddEntity(monster, WorldCoords(at), true));
        monster->SetSpawnCoords(WorldCoords(at));
        monster->SetLifeState(LifeState::Alive);
        monster->GetBio().Initialize(monster);
        monster->GetBio().Update(monster, 0);
        monster->CreateAnimationSets();
        monster->GetAnimationSet()->SetAnimation(static_cast<int>(AnimationKind::Run), "anims/run.anm", "", 1.0f, 1.0f);
        monster->GetAnimationSet()->SetAnimation(static_cast<int>(AnimationKind::Walk), "anims/walk.anm", "", 1.0f,
                                                 1.0f);
        return monster;
    }

    /// A monster of the name ("records/creature/<name>.dbr") at the place, driven by a controller
    /// record of the class with the lines ("records/controllers/<name>.dbr"), and that controller;
    /// the controller is null when either is missing.
    template <class ControllerT>
    std::pair<Monster*, ControllerT*> SummonDriven(const std::string& name, const char* controllerClass,
                                                   const WorldVec3& at, const std::string& controllerLines = "") {
        const std::string controller = "records/controllers/" + name + ".dbr";
        WriteRecord(controller, std::string("Class,") + controllerClass + ",\n" + controllerLines);
        Monster* monster = Summon("records/creature/" + name + ".dbr", at, "controller," + controller + ",\n");
        return {monster, monster != nullptr ? BrainOf<ControllerT>(*monster) : nullptr};
    }

    /// A hero of the human side made from a record of the class, alive with 1000 life, standing at
    /// the place; attackers take the places around it that its record gives.
    Character* Hero(const WorldVec3& at, const std::string& path = "records/creature/hero.dbr",
                    const std::string& className = "Character") {
        WriteRecord(path, "Class," + className +
                              ",\ncharacterLife,1000,\ncharacterMana,100,\n"
                              "combatManagerRecord,records/combat/hit.dbr,\nunloadedBoundingBoxExtents,0.3,\n"
                              "defaultTeamMajor,TeamMajor_Human,\n");
        auto* hero = ObjectManager::Instance().CreateObjectFromFile<Character>(path);
        EXPECT_NE(hero, nullptr) << path;
        if (hero == nullptr) {
            return nullptr;
        }
        made_.push_back(hero);
        hero->SetTeam(Heroes());
        EXPECT_TRUE(gEngine->GetWorld()->AddEntity(hero, WorldCoords(at), true));
        hero->SetSpawnCoords(WorldCoords(at));
        hero->SetLifeState(LifeState::Alive);
        hero->GetBio().Initialize(hero);
        hero->GetBio().Update(hero, 0);
        return hero;
    }

    /// The controller the monster's record gave it, as the class expected.
    template <class ControllerT>
    static ControllerT* BrainOf(const Character& character) {
        return ObjectManager::Instance().GetObject<ControllerT>(character.GetControllerId());
    }

    /// A skill of the class learnt at level 1 from a record written for it, enabled on this machine.
    Skill* Learn(Character& owner, const std::string& name, const std::string& className,
                 const std::string& lines = "") {
        WriteRecord(name, "Class," + className + ",\nskillMaxLevel,5,\n" + lines);
        uint32_t mastery = 0;
        uint32_t parent = 0;
        SkillManager& skills = owner.GetSkillManager();
        skills.CreateSkill(name, 1, mastery, parent);
        skills.CreateSkillServices();
        skills.Update(1);
        return ObjectManager::Instance().GetObject<Skill>(skills.GetSkillIdByName(name));
    }

    void MakeLocalPlayer(const Character& hero) {
        rules_->GetPlayerManagerClient()->SetLocalPlayer(hero.GetObjectId());
    }

    static AIStateParams Target(uint32_t targetId, uint32_t skillId = 0) {
        AIStateParams params;
        params.targetId = targetId;
        params.value = static_cast<int32_t>(skillId);
        return params;
    }

    /// Takes the character and its controller out of the arena, as a level's unloading does.
    void Unmake(Character* character) {
        made_.erase(std::remove(made_.begin(), made_.end(), character), made_.end());
        ObjectManager& objects = ObjectManager::Instance();
        if (Object* controller = objects.GetObject<Object>(character->GetControllerId())) {
            objects.DestroyObject(controller);
        }
        gEngine->GetWorld()->RemoveEntity(character);
        objects.DestroyObject(character);
        objects.DestroyPendingObjects(ObjectManager::kDestroyAll);
    }

    /// Region A's level keeps the character's state, the character is unloaded, and the level
    /// brings it back as it does when the hero returns: the restored character of the class (null
    /// when it did not come back), past the first step the world gives a new entity but not yet
    /// updated.
    template <class T>
    T* Reload(Character* character) {
        Level* level = world_.A()->PeekLevel();
        EXPECT_NE(level, nullptr);
        if (level == nullptr) {
            return nullptr;
        }
        BinaryWriter saved(4096);
        EXPECT_TRUE(level->SaveState(&saved));
        const uint32_t id = character->GetObjectId();
        Unmake(character);
        EXPECT_TRUE(level->RestoreState(saved.GetData(), saved.GetSize()));
        auto* restored = ObjectManager::Instance().GetObject<T>(id);
        if (restored != nullptr) {
            made_.push_back(restored);
            if (!restored->IsInitialUpdateDone()) {
                restored->InitialUpdate();
            }
        }
        return restored;
    }

    /// Runs frames until the controller is in the state or the time is out; true when it got there.
    bool RunUntilState(const ControllerAI& brain, const std::string& state, int limitMs, int stepMs = 50) {
        for (int done = 0; done < limitMs; done += stepMs) {
            if (brain.GetCurrentStateName() == state) {
                return true;
            }
            Run(stepMs, stepMs);
        }
        return brain.GetCurrentStateName() == state;
    }
};

} // namespace GAME::Testing
