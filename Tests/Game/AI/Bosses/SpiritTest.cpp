// The spirits and their hosts in the arena: a host sits friendly and untouchable until its spirit
// strikes it, then rises and becomes a monster again; a spirit claims the nearest free host, and a
// second spirit finds none left and goes idle.
#include "Game/AI/Bosses/ControllerSpirit.h"
#include "Game/Characters/BossMonsters.h"
#include "Game/Characters/Team.h"
#include "Tests/Game/AI/Bosses/BossArena.h"
#include "Utility/Bytes/BinaryWriter.h"
#include "Utility/Bytes/MemoryReader.h"
#include "Utility/Hash/MD5.h"

#include <gtest/gtest.h>

namespace GAME::Testing {
namespace {

class SpiritTest : public BossArena {
protected:
    void SetUp() override {
        BossArena::SetUp();
        WriteRecord("records/controllers/host.dbr", "Class,ControllerSpiritHost,\n");
        WriteRecord("records/controllers/spirit.dbr", "Class,ControllerSpirit,\nViewDistance,20,\n");
    }
    SpiritHost* Host(const std::string& name, const WorldVec3& at) {
        return static_cast<SpiritHost*>(
            Summon(name, at, "controller,records/controllers/host.dbr,\n", Monsters(), UniqueId(), "SpiritHost"));
    }
    Monster* Spirit(const std::string& name, const WorldVec3& at) {
        return Summon(name, at, "controller,records/controllers/spirit.dbr,\n");
    }
};

// Seated, the host is friendly, invincible and angers nobody, and a hero's blow does not wake it;
// its spirit's blow makes it rise, and at the end of the rise it is a monster again, marked
// animated, which a saved level keeps.
TEST_F(SpiritTest, AHostSitsUntilItsSpiritStrikesItThenRises) {
    Character* hero = Hero(world_.InA(10, 6));
    SpiritHost* host = Host("records/creature/host.dbr", world_.InA(10, 14));
    Monster* spirit = Spirit("records/creature/spirit.dbr", world_.InA(14, 14));
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(host, nullptr);
    ASSERT_NE(spirit, nullptr);
    auto* brain = BrainOf<ControllerSpiritHost>(*host);
    ASSERT_NE(brain, nullptr);
    Run(100);
    ASSERT_EQ(brain->GetCurrentStateName(), "Startup");
    EXPECT_TRUE(host->IsInvincible());
    EXPECT_FALSE(host->GetCausesAnger());
    EXPECT_EQ(host->GetTeam(), TeamRelation::FriendlyTeam());

    brain->GetCurrentState()->OnAttacked(hero->GetObjectId());
    EXPECT_EQ(brain->GetCurrentStateName(), "Startup") << "only a spirit wakes it";
    EXPECT_FALSE(brain->IsAnimated());

    brain->GetCurrentState()->OnAttacked(spirit->GetObjectId());
    EXPECT_EQ(brain->GetCurrentStateName(), "Animate");
    EXPECT_FALSE(host->IsInvincible());
    EXPECT_TRUE(host->GetCausesAnger());
    EXPECT_EQ(host->GetTeam(), TeamRelation::MonsterTeam());
    brain->GetCurrentState()->OnAnimationEvent(HashName("End"));
    EXPECT_EQ(brain->GetCurrentStateName(), "Idle");
    EXPECT_TRUE(brain->IsAnimated());
    EXPECT_TRUE(host->IsAnimated());
    EXPECT_FALSE(brain->CanBeAnimated());

    BinaryWriter writer(256);
    host->SaveState(writer);
    SpiritHost* reloaded = Host("records/creature/host.dbr", world_.InA(20, 14));
    ASSERT_NE(reloaded, nullptr);
    MemoryReader reader(writer.GetData(), writer.GetSize());
    reloaded->LoadState(reader);
    EXPECT_TRUE(reader.Ok());
    EXPECT_TRUE(reloaded->IsAnimated());
}

// The first spirit to search claims the nearest free host; a second finds it claimed and, with no
// other host, goes idle at the end of its appearance. Once the claiming spirit is gone the host is
// free again.
TEST_F(SpiritTest, TwoSpiritsDoNotGoForOneHost) {
    SpiritHost* far = Host("records/creature/farhost.dbr", world_.InA(10, 24));
    SpiritHost* near = Host("records/creature/nearhost.dbr", world_.InA(10, 14));
    ASSERT_NE(far, nullptr);
    ASSERT_NE(near, nullptr);
    Run(50);
    Monster* first = Spirit("records/creature/spirit1.dbr", world_.InA(10, 10));
    ASSERT_NE(first, nullptr);
    auto* firstBrain = BrainOf<ControllerSpirit>(*first);
    ASSERT_NE(firstBrain, nullptr);
    Run(50);
    ASSERT_EQ(firstBrain->GetCurrentStateName(), "Startup");
    EXPECT_EQ(first->GetTeam(), TeamRelation::FriendlyTeam());
    EXPECT_EQ(firstBrain->GetAnimateTarget(), near->GetObjectId());
    EXPECT_EQ(BrainOf<ControllerSpiritHost>(*near)->GetSpirit(), first->GetObjectId());

    Monster* second = Spirit("records/creature/spirit2.dbr", world_.InA(10, 12));
    ASSERT_NE(second, nullptr);
    Run(50);
    auto* secondBrain = BrainOf<ControllerSpirit>(*second);
    EXPECT_EQ(secondBrain->GetAnimateTarget(), far->GetObjectId()) << "the claimed host is passed over";

    Monster* third = Spirit("records/creature/spirit3.dbr", world_.InA(12, 12));
    ASSERT_NE(third, nullptr);
    Run(50);
    auto* thirdBrain = BrainOf<ControllerSpirit>(*third);
    EXPECT_EQ(thirdBrain->GetAnimateTarget(), 0u);
    thirdBrain->GetCurrentState()->OnAnimationEvent(HashName("End"));
    EXPECT_EQ(thirdBrain->GetCurrentStateName(), "Idle");

    firstBrain->GetCurrentState()->OnAnimationEvent(HashName("End"));
    EXPECT_EQ(firstBrain->GetCurrentStateName(), "PursueToAnimate");
    EXPECT_EQ(firstBrain->GetTargetId(), near->GetObjectId());

    first->SetLifeState(LifeState::Dead);
    EXPECT_TRUE(BrainOf<ControllerSpiritHost>(*near)->CanBeAnimated()) << "a dead spirit's claim lapses";
}

} // namespace
} // namespace GAME::Testing
