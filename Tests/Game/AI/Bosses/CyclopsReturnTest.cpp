// The cyclops coming home after a fight it cannot carry on: a local player who has fallen, or
// who is out of its reach, is not attacked again, so the boss rests instead of bouncing between
// returning and attacking.
#include "Game/AI/Bosses/ControllerCyclops.h"
#include "Tests/Game/AI/Bosses/BossArena.h"

namespace GAME::Testing {
namespace {

class CyclopsReturnTest : public BossArena {
protected:
    CyclopsReturnTest() : BossArena(FlatGround()) {}
};

TEST_F(CyclopsReturnTest, APlayerItCannotFightIsLeftAlone) {
    WriteRecord("records/controllers/cyclops.dbr", "Class,ControllerCyclops,\nMaxPursuitDistance,20,\n");
    Monster* boss =
        Summon("records/creature/cyclops.dbr", world_.InA(20, 10), "controller,records/controllers/cyclops.dbr,\n");
    ASSERT_NE(boss, nullptr);
    auto* brain = BrainOf<ControllerCyclops>(*boss);
    ASSERT_NE(brain, nullptr);
    Character* hero = Hero(world_.InA(20, 14));
    ASSERT_NE(hero, nullptr);
    MakeLocalPlayer(*hero);
    Run(50);

    brain->SetState("Return");
    EXPECT_EQ(brain->GetCurrentStateName(), "Attack") << "a living player within reach";

    hero->SetLifeState(LifeState::Dead);
    brain->SetState("Return");
    EXPECT_EQ(brain->GetCurrentStateName(), "Idle") << "a fallen player";

    hero->SetLifeState(LifeState::Alive);
    hero->SetPosition(world_.InA(20, 45));
    brain->SetState("Return");
    EXPECT_EQ(brain->GetCurrentStateName(), "Idle") << "a player beyond its pursuit";
}

} // namespace
} // namespace GAME::Testing
