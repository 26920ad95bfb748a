// Real characters and skills made from text records in a game folder, with the game rules
// running: the fixture of the tests that use skills on characters and look at what they do.
#pragma once

#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/TableDepot.h"
#include "Engine/Resources/ResourceLoader.h"
#include "Game/Characters/Character.h"
#include "Game/Combat/CombatAttribute.h"
#include "Game/Combat/CombatAttributeAccumulator.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/Skill.h"
#include "Game/Skills/SkillManager.h"
#include "Tests/Support/Engine/ProcessEngine.h"
#include "Tests/Support/GameFolder.h"
#include "Utility/Random/RandomUniform.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace GAME::Testing {

/// A combat record whose hits always land, normal hits only, every blow on the torso.
inline constexpr const char* kSureHitRecord =
    "combatRegionTorsoChance,100,\nprobabilityToHitEquation,offensiveAbilityDV+99,\n"
    "pthThreshold1,200,\nnormalPTHEquation,probabilityToHitDV/99,\n";

/// An attack of plain fire damage from the attacker, resolved as a skill resolves it.
inline std::unique_ptr<AttackInfo> FireAttack(Character& attacker, float fire) {
    RandomUniform source;
    source.Seed(77);
    auto attack = std::make_unique<AttackInfo>(source);
    attack->attackerId = attacker.GetObjectId();
    attack->attackType = AttackType::Probability;
    attack->accumulator.AddAttribute(std::make_unique<CombatAttributeAbsDamage>(TypeOf(CombatType::Fire), fire));
    attack->accumulator.ResolveDamage(&attacker, 0.0f, 0.0f, 0.0f, 0.0f);
    return attack;
}

/// The life the defender loses to one fire hit.
inline float LifeLostTo(Character& attacker, Character& defender, float fire) {
    const float before = defender.GetLife();
    auto attack = FireAttack(attacker, fire);
    defender.ReceiveAttack(*attack);
    return before - defender.GetLife();
}

class SkillWorld : public ::testing::Test {
protected:
    void SetUp() override {
        ObjectManager::DeleteInstance();
        ASSERT_TRUE(graphics_.Initialize(nullptr, RenderSettings{}, &loader_));
        ObjectManager::Instance().GetTableDepot().SetReadsFromArchive(false);
        folder_.Write("records/combat/hit.dbr", kSureHitRecord);
        CreateGameEngine();
    }
    void TearDown() override {
        for (uint32_t id : made_) {
            if (Object* object = ObjectManager::Instance().GetObject(id)) {
                ObjectManager::Instance().DestroyObject(object);
            }
        }
        DestroyGameEngine();
        ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
        ObjectManager::DeleteInstance();
    }

    /// A character of 1000 life and 100 mana on a team, its stats built.
    Character* Make(const std::string& name, const std::string& team = "TeamMajor_Human",
                    const std::string& lines = "") {
        folder_.Write(name, "Class,Character,\ncharacterLife,1000,\ncharacterMana,100,\n"
                            "combatManagerRecord,records/combat/hit.dbr,\ndefaultTeamMajor," +
                                team + ",\n" + lines);
        auto* character = ObjectManager::Instance().CreateObjectFromFile<Character>(name);
        EXPECT_NE(character, nullptr);
        if (character != nullptr) {
            made_.push_back(character->GetObjectId());
            character->SetLifeState(LifeState::Alive);
            character->GetBio().Initialize(character);
            character->GetBio().Update(character, 0);
        }
        return character;
    }

    /// Writes a skill record of the class with the lines and teaches it at the level.
    template <class T = Skill>
    T* Learn(Character& owner, const std::string& name, const std::string& className, int32_t level,
             const std::string& lines = "") {
        folder_.Write(name, "Class," + className + ",\nskillMaxLevel,5,\n" + lines);
        uint32_t mastery = 0;
        uint32_t parent = 0;
        SkillManager& skills = owner.GetSkillManager();
        skills.CreateSkill(name, level, mastery, parent);
        return ObjectManager::Instance().GetObject<T>(skills.GetSkillIdByName(name));
    }

    /// Drives the character on this machine: its skills become authoritative and enabled.
    static void Drive(Character& owner) {
        owner.GetSkillManager().CreateSkillServices();
        owner.GetSkillManager().Update(0);
    }

    static int32_t IndexOf(Character& owner, const Skill& skill) {
        return owner.GetSkillManager().GetSkillIndex(skill.GetObjectId());
    }

    // The rules and characters run beside the engine, as in a game; here a bare one.
    ProcessEngine processEngine_;
    Testing::GameFolder folder_;
    ResourceLoader loader_;
    GraphicsEngine graphics_;
    std::vector<uint32_t> made_;
};

} // namespace GAME::Testing
