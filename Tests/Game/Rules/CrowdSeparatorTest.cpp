// Overlapping characters pushed apart on the ground of a small world.
#include "Game/Rules/CrowdSeparator.h"

#include "Engine/Objects/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Characters/Character.h"
#include "Game/Rules/GameEngine.h"
#include "Tests/Engine/Navigation/NavigationFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace GAME::Testing {
namespace {

// Places pairs of characters close together, runs the separator once on each pair and measures how
// far apart they are afterwards. Setup needs a working navigation world before the rules are made;
// teardown takes the characters out of the world, destroys them and only then drops the rules.
class CrowdSeparatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world_.Ok());
        CreateGameEngine();
    }
    void TearDown() override {
        for (Character* character : made_) {
            gEngine->GetWorld()->RemoveEntity(character);
            ObjectManager::Instance().DestroyObject(character);
        }
        ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
        DestroyGameEngine();
    }
    Character* Place(float x, float z) {
        auto* character = static_cast<Character*>(ObjectManager::Instance().CreateObjectByClassName("Character"));
        EXPECT_NE(character, nullptr);
        made_.push_back(character);
        EXPECT_TRUE(gEngine->GetWorld()->AddEntity(character, WorldCoords(world_.InA(x, z)), true));
        // Set explicitly, because the separator leaves dying characters out; a test that wants one
        // changes the state afterwards.
        character->SetLifeState(LifeState::Alive);
        return character;
    }
    static float Apart(Character& a, Character& b) {
        Vec3 d = b.GetPosition() - a.GetPosition();
        // Height is dropped, so the distance is measured along the ground only.
        d.y = 0.0f;
        return d.Length();
    }

    NavigationWorld world_;
    std::vector<Character*> made_;
};

TEST_F(CrowdSeparatorTest, AMoveThatFindsNoGroundIsDropped) {
    // This small world has no surface to stand on: the overlap is found, but neither push lands.
    Character* a = Place(10.0f, 10.0f);
    Character* b = Place(10.5f, 10.0f);
    // The probe is a copy, so trying the move on it leaves the character where he stands. It
    // confirms the premise of the test: a step of 0.1 finds no ground.
    WorldVec3 probe = a->GetPosition();
    ASSERT_FALSE(probe.TranslateOnGround(Vec3{0.1f, 0.0f, 0.0f}));
    const WorldVec3 startA = a->GetPosition();
    CrowdSeparator::Separate({a, b});
    EXPECT_NEAR((a->GetPosition() - startA).Length(), 0.0f, 1e-5f);
    EXPECT_NEAR(Apart(*a, *b), 0.5f, 1e-4f);
}

TEST_F(CrowdSeparatorTest, TheDyingAndThoseOnOneSpotAreLeftAlone) {
    // Two characters on the same spot have a difference of zero length, which gives no direction
    // to push in.
    Character* a = Place(10.0f, 10.0f);
    Character* b = Place(10.0f, 10.0f);
    CrowdSeparator::Separate({a, b});
    EXPECT_NEAR(Apart(*a, *b), 0.0f, 1e-4f);

    Character* c = Place(20.0f, 10.0f);
    Character* d = Place(20.5f, 10.0f);
    // Only one of the two is dying, yet the pair is expected to keep its 0.5.
    d->SetLifeState(LifeState::Dying);
    CrowdSeparator::Separate({c, d});
    EXPECT_NEAR(Apart(*c, *d), 0.5f, 1e-4f);
}

} // namespace
} // namespace GAME::Testing
