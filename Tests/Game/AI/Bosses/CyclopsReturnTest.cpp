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
    auto [boss, brain] =
        SummonDriven<ControllerCyclops>("cyclops", "ControllerCyclops", world_.InA(20, 10), "MaxPursuitDistance,20,\n");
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
