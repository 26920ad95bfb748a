// What a machine tells the others of where a character it drives has come to stand.
#include "Game/Rules/StandingPlaceTeller.h"

#include "Engine/Objects/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Characters/Character.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameEngineInboundInterface.h"
#include "Tests/Engine/Navigation/NavigationFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace GAME::Testing {
namespace {

/// Keeps the places the rules tell the other machines.
class PlaceRecorder : public GameEngineInboundInterface {
public:
    void SendUpdatePosition(uint32_t, const WorldCoords& coords) override { told.push_back(coords.GetOrigin()); }
    std::vector<WorldVec3> told;
};

class StandingPlaceTellerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world_.Ok());
        rules_ = CreateGameEngine();
        recorder_ = new PlaceRecorder;
        rules_->SetOutboundInterface(std::unique_ptr<GameEngineNetworkInterface>(recorder_));
        rules_->SetServerMode();
        character_ = static_cast<Character*>(ObjectManager::Instance().CreateObjectByClassName("Character"));
        ASSERT_NE(character_, nullptr);
        ASSERT_TRUE(gEngine->GetWorld()->AddEntity(character_, WorldCoords(world_.InA(10, 10)), true));
        character_->SetLifeState(LifeState::Alive);
        character_->SetLocallyControlled(true);
    }
    void TearDown() override {
        if (character_ != nullptr) {
            gEngine->GetWorld()->RemoveEntity(character_);
            ObjectManager::Instance().DestroyObject(character_);
        }
        ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
        rules_->SetSinglePlayerMode();
        rules_->SetOutboundInterface(nullptr);
        DestroyGameEngine();
    }
    /// Frames of 50 ms for the milliseconds; how many places were told meanwhile.
    size_t Run(int ms) {
        const size_t before = recorder_->told.size();
        for (int at = 0; at < ms; at += 50) {
            StandingPlaceTeller::Update(*character_, stand_, false, 50);
        }
        return recorder_->told.size() - before;
    }

    NavigationWorld world_;
    GameEngine* rules_ = nullptr;
    PlaceRecorder* recorder_ = nullptr;
    Character* character_ = nullptr;
    StandingPlaceTeller::Stand stand_;
};

// A copy stays wherever it stands within half a unit of the place it is told, so the place told
// must be where the character stands: a push of a fifth of a unit while it stands is told as
// well, the new place once the push has settled, and a character that does not move tells nothing
// more.
TEST_F(StandingPlaceTellerTest, EveryShiftOfAStandingCharacterIsToldOnceItSettles) {
    EXPECT_EQ(Run(StandingPlaceTeller::kSettleMs - 50), 0u) << "a stop just made tells nothing yet";
    EXPECT_EQ(Run(50), 1u);
    ASSERT_FALSE(recorder_->told.empty());
    EXPECT_TRUE(recorder_->told.back() == world_.InA(10, 10));
    EXPECT_EQ(Run(2000), 0u) << "standing where it was told";

    for (const float push : {0.2f, 0.01f}) {
        SCOPED_TRACE(push);
        WorldVec3 pushed = character_->GetPosition();
        pushed.TranslateLocal(Vec3{push, 0.0f, 0.0f});
        character_->SetPosition(pushed);
        EXPECT_EQ(Run(StandingPlaceTeller::kSettleMs), 1u) << "pushed while standing";
        ASSERT_FALSE(recorder_->told.empty());
        EXPECT_TRUE(recorder_->told.back() == character_->GetPosition());
        EXPECT_EQ(Run(2000), 0u);
    }
}

// What a push leaves in the last bits of a float, and the same place reckoned from the region
// beside, are no news: a character standing on them tells nothing more, however long it stands.
// A shift of a hundredth is still told.
TEST_F(StandingPlaceTellerTest, TheSamePlaceInOtherBitsOrFromTheRegionBesideIsNotToldAgain) {
    EXPECT_EQ(Run(StandingPlaceTeller::kSettleMs), 1u);
    for (int frame = 0; frame < 40; ++frame) {
        WorldVec3 same = recorder_->told.front();
        if (frame % 2 == 0) {
            same.ChangeRegion(world_.B());
            ASSERT_NE(same.GetRegion(), recorder_->told.front().GetRegion());
        } else {
            same.TranslateLocal(Vec3{0.0f, 0.0f, 2e-5f});
        }
        character_->SetPosition(same);
        EXPECT_EQ(Run(StandingPlaceTeller::kSettleMs), 0u) << "frame " << frame;
    }
    WorldVec3 pushed = recorder_->told.front();
    pushed.TranslateLocal(Vec3{0.01f, 0.0f, 0.0f});
    character_->SetPosition(pushed);
    EXPECT_EQ(Run(StandingPlaceTeller::kSettleMs), 1u);
}

// A character pushed on frame after frame is told at most once in each settling time.
TEST_F(StandingPlaceTellerTest, ACharacterPushedOnAndOnIsToldAtMostOnceInEachSettlingTime) {
    EXPECT_EQ(Run(StandingPlaceTeller::kSettleMs), 1u);
    size_t told = 0;
    for (int frame = 0; frame < 40; ++frame) {
        WorldVec3 pushed = character_->GetPosition();
        pushed.TranslateLocal(Vec3{0.01f, 0.0f, 0.0f});
        character_->SetPosition(pushed);
        told += Run(50);
    }
    EXPECT_EQ(told, static_cast<size_t>(40 * 50 / StandingPlaceTeller::kSettleMs));
}

} // namespace
} // namespace GAME::Testing
