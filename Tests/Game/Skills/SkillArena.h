// A small world of two regions with the game rules running, where characters made from text
// records stand and use their skills on each other: the fixture of the tests that watch what a
// use does to the characters around it.
#pragma once

#include "Engine/Objects/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/Team.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/SkillManager.h"
#include "Game/Skills/SkillServices.h"
#include "Game/WorldObjects/ProjectileBase.h"
#include "Tests/Engine/Navigation/NavigationFixture.h"
#include "Tests/Game/Skills/SkillWorld.h"
#include "Tests/Support/GameFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace GAME::Testing {

class SkillArena : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world_.Ok());
        folder_ = std::make_unique<GameFolder>();
        ObjectManager::Instance().GetTableDepot().SetReadsFromArchive(false);
        folder_->Write("records/combat/hit.dbr", kSureHitRecord);
        CreateGameEngine();
    }
    void TearDown() override {
        for (uint32_t id : made_) {
            if (auto* entity = ObjectManager::Instance().GetObject<Entity>(id)) {
                if (entity->IsInWorld()) {
                    gEngine->GetWorld()->RemoveEntity(entity);
                }
                ObjectManager::Instance().DestroyObject(entity);
            }
        }
        ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
        DestroyGameEngine();
        folder_.reset();
    }

    /// A character of 1000 life and 100 mana placed in region A, facing +z, with small bounds;
    /// the extra lines join its record.
    Character* Place(const std::string& name, float x, float z, const std::string& team,
                     const std::string& extra = "") {
        folder_->Write(name, "Class,Character,\ncharacterLife,1000,\ncharacterMana,100,\n"
                             "unloadedBoundingBoxExtents,0.3,\n"
                             "combatManagerRecord,records/combat/hit.dbr,\ndefaultTeamMajor," +
                                 team + ",\n" + extra);
        auto* character = ObjectManager::Instance().CreateObjectFromFile<Character>(name);
        EXPECT_NE(character, nullptr);
        if (character == nullptr) {
            return nullptr;
        }
        made_.push_back(character->GetObjectId());
        if (team == "TeamMajor_Human") {
            // People of one party: humans are allies only within their minor team.
            character->SetTeam(TeamRelation::MakeTeam(static_cast<int32_t>(TeamMajor::Human), 1));
        }
        EXPECT_TRUE(gEngine->GetWorld()->AddEntity(character, WorldCoords(world_.InA(x, z)), true));
        character->SetLifeState(LifeState::Alive);
        character->GetBio().Initialize(character);
        character->GetBio().Update(character, 0);
        return character;
    }

    Skill* Learn(Character& owner, const std::string& name, const std::string& className, const std::string& lines) {
        folder_->Write(name, "Class," + className + ",\nskillMaxLevel,5,\n" + lines);
        uint32_t mastery = 0;
        uint32_t parent = 0;
        SkillManager& skills = owner.GetSkillManager();
        skills.CreateSkill(name, 1, mastery, parent);
        skills.CreateSkillServices();
        skills.Update(1);
        return ObjectManager::Instance().GetObject<Skill>(skills.GetSkillIdByName(name));
    }

    /// Creates the records' skills in order, as a skill list does, and drives the owner.
    std::vector<Skill*> LearnList(Character& owner, const std::vector<std::string>& names) {
        SkillManager& skills = owner.GetSkillManager();
        uint32_t mastery = 0;
        uint32_t parent = 0;
        for (const std::string& name : names) {
            skills.CreateSkill(name, 1, mastery, parent);
        }
        skills.CreateSkillServices();
        skills.Update(1);
        std::vector<Skill*> made;
        for (const std::string& name : names) {
            made.push_back(ObjectManager::Instance().GetObject<Skill>(skills.GetSkillIdByName(name)));
        }
        return made;
    }
    static int32_t IndexOf(Character& owner, const Skill& skill) {
        return owner.GetSkillManager().GetSkillIndex(skill.GetObjectId());
    }

    /// The projectiles made since the id was reserved, in the order of their ids.
    std::vector<ProjectileBase*> ProjectilesAfter(uint32_t reserved) {
        std::vector<ProjectileBase*> found;
        for (uint32_t id = reserved + 1; id < reserved + 200; ++id) {
            if (auto* projectile = ObjectManager::Instance().GetObject<ProjectileBase>(id)) {
                made_.push_back(id);
                found.push_back(projectile);
            }
        }
        return found;
    }

    /// Moves the projectile along its facing and lets it sweep the stretch.
    static void Fly(ProjectileBase& projectile, float distance) {
        WorldCoords coords = projectile.GetCoords();
        coords.GetOrigin().TranslateLocal(coords.GetRow(2) * distance);
        gEngine->GetWorld()->MoveEntity(&projectile, coords);
        projectile.Update(16);
    }

    /// One hit event of a use that has just started: the counter starts again at 0.
    static void Hit(Character& owner, const Skill& skill, uint32_t targetId, const char* event = "RightHandHit") {
        owner.GetSkillManager().GetSkillServices()->ResetHitCounter();
        owner.GetSkillManager().OnAnimationEvent(IndexOf(owner, skill), HashName(event), targetId, WorldVec3());
    }

    NavigationWorld world_;
    std::unique_ptr<GameFolder> folder_;
    std::vector<uint32_t> made_;
};

} // namespace GAME::Testing
