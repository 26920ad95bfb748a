// The skills' small world of two regions with boss characters made from text records: the
// fixture of the tests of the bosses' skills and of the boss entities they act on.
#pragma once

#include "Engine/Objects/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Characters/Character.h"
#include "Tests/Game/Skills/SkillArena.h"

#include <string>

namespace GAME::Testing {

class BossSkillWorld : public SkillArena {
protected:
    /// A character of the class, made from a record of 1000 life and 100 mana, placed in region A
    /// and past its first update.
    template <class T>
    T* PlaceAs(const char* className, const std::string& name, float x, float z, const std::string& team,
               const std::string& extra = "") {
        folder_->Write(name, std::string("Class,") + className +
                                 ",\ncharacterLife,1000,\ncharacterMana,100,\nunloadedBoundingBoxExtents,0.3,\n"
                                 "combatManagerRecord,records/combat/hit.dbr,\ndefaultTeamMajor," +
                                 team + ",\n" + extra);
        auto* character = ObjectManager::Instance().CreateObjectFromFile<T>(name);
        EXPECT_NE(character, nullptr);
        if (character == nullptr) {
            return nullptr;
        }
        made_.push_back(character->GetObjectId());
        EXPECT_TRUE(gEngine->GetWorld()->AddEntity(character, WorldCoords(world_.InA(x, z)), true));
        character->SetLifeState(LifeState::Alive);
        character->GetBio().Initialize(character);
        character->GetBio().Update(character, 0);
        character->Update(1);
        return character;
    }

    /// A marker entity of the class in region A, past its first update.
    Entity* Marker(const char* className, float x, float z) {
        auto* marker = static_cast<Entity*>(ObjectManager::Instance().CreateObjectByClassName(className));
        EXPECT_NE(marker, nullptr);
        made_.push_back(marker->GetObjectId());
        EXPECT_TRUE(gEngine->GetWorld()->AddEntity(marker, WorldCoords(world_.InA(x, z)), true));
        marker->Update(1);
        return marker;
    }

    static void Frames(Character& owner, int count, int ms = 100) {
        for (int frame = 0; frame < count; ++frame) {
            owner.GetSkillManager().Update(ms);
        }
    }
};

} // namespace GAME::Testing
