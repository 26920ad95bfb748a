// A wolf of the valley set down in front of a new hero moves as a beast on four legs: it bites
// without raising a foreleg over its head as a man swings a fist, and felled in view it falls as
// a rag doll and comes to rest lying low on the ground, instead of rearing up on its hind legs as
// a man falls backwards.
#include "Engine/Meshes/GraphicsMesh.h"
#include "Engine/Meshes/GraphicsMeshInstance.h"
#include "Engine/Objects/ObjectManager.h"
#include "Game/Characters/CharacterActionHandler.h"
#include "Game/Characters/CharacterActions.h"
#include "Game/Characters/Monster.h"
#include "Tests/Play/FightPlay.h"
#include "Utility/Hash/MD5.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace GAME::Testing {
namespace {

class WolfPlay : public FightPlay {
protected:
    void SetUp() override {
        BuiltGamePlay::SetUp();
        PlayRepeatably(3);
    }
    Monster* Wolf() const { return ObjectManager::Instance().GetObject<Monster>(wolfId_); }
    /// How nearly upright the bone stands in the wolf's pose: 1 at rest, below 0 raised past level.
    float Upright(const char* bone) const {
        GraphicsMeshInstance* mesh = Wolf()->GetMeshInstance();
        return mesh != nullptr ? mesh->GetPose().GetBoneTransform(HashName(bone)).row1.y : 1.0f;
    }
    /// The height of the bone above the wolf's feet, as its pose holds it.
    float BoneHeight(const char* bone) const {
        GraphicsMeshInstance* mesh = Wolf()->GetMeshInstance();
        if (mesh == nullptr || mesh->GetMesh() == nullptr) {
            return 0.0f;
        }
        return mesh->GetMesh()->GetPosedBoneTransformByName(mesh->GetPose(), HashName(bone)).t.y;
    }
    float HeadHeight() const { return BoneHeight("Head"); }
    bool Bites() const {
        const CharacterActionHandler& handler = Wolf()->GetActionHandler();
        return handler.IsActionActive() && handler.GetActionType() == static_cast<int32_t>(CharacterActionType::Attack);
    }

    float Distance(Character& a, Character& b) const { return world_->GetDistance(a.GetPosition(), b.GetPosition()); }

    uint32_t wolfId_ = 0;
};

TEST_F(WolfPlay, AWolfBitesWithItsJawsAndFallsOntoItsSide) {
    StartNewHero();
    ASSERT_FALSE(HasFatalFailure());
    auto* wolf = ObjectManager::Instance().CreateObjectFromFile<Monster>(kWolf);
    ASSERT_NE(wolf, nullptr);
    ASSERT_TRUE(world_->AddEntity(wolf, WorldCoords(BeforeHero(4.0f)), true));
    wolfId_ = wolf->GetObjectId();
    const float standing = [&] {
        Steps(2);
        return HeadHeight();
    }();
    EXPECT_GT(standing, 0.7f) << "a wolf holds its head up";

    // Through a few bites (some two seconds of biting) the forelegs stay below the level.
    int bitingFrames = 0;
    float highestForeleg = 1.0f;
    ASSERT_TRUE(Until(
        [&] {
            if (Bites()) {
                highestForeleg = std::min({highestForeleg, Upright("LeftArm"), Upright("RightArm")});
                ++bitingFrames;
            }
            return bitingFrames >= 60;
        },
        900))
        << "the wolf comes at the hero and bites: " << bitingFrames << " frames of biting, "
        << Distance(*Wolf(), *Hero()) << " away";
    EXPECT_GT(highestForeleg, 0.0f) << "no foreleg is swung over the head";
    Picture("wolf_bites");

    // Felled, it falls as a rag doll: the head comes down near the ground.
    Wolf()->GetBio().TakeDamage(Wolf()->GetLife() * 2.0f);
    float lowest = standing;
    Until(
        [&] {
            if (Wolf() == nullptr) {
                return true;
            }
            lowest = std::min(lowest, HeadHeight());
            return lowest < 0.4f;
        },
        150);
    ASSERT_NE(Wolf(), nullptr) << "gone with its head no lower than " << lowest;
    EXPECT_LT(lowest, 0.4f) << "the head comes down near the ground";
    EXPECT_NE(Wolf()->GetLifeState(), LifeState::Alive);
    EXPECT_EQ(Wolf()->GetPhysicsType(), PhysicsType::RagDoll) << "the wolf falls as a rag doll";
    Picture("wolf_felled");
    // The body comes to rest on the ground before the simulation lets it go (the death then ends
    // and the body goes), lying there: head and back low over the ground under them.
    float head = standing;
    float back = standing;
    int frames = 0;
    EXPECT_TRUE(Until(
        [&] {
            Monster* body = Wolf();
            if (body == nullptr || !body->HasPhysicsObject()) {
                return true;
            }
            WorldVec3 ground = body->GetPosition();
            ground.SnapToGround();
            const float below = body->GetPosition().GetRegionPosition().y - ground.GetRegionPosition().y;
            head = HeadHeight() + below;
            back = BoneHeight("Spine") + below;
            if (++frames == 10) {
                Picture("wolf_fallen");
            }
            return false;
        },
        300))
        << "the body comes to rest";
    EXPECT_GE(frames, 10) << "the body lay a while before it went";
    EXPECT_LT(head, 0.4f) << "the head lies on the ground";
    EXPECT_LT(back, 0.45f) << "the body no longer stands on its legs";
}

} // namespace
} // namespace GAME::Testing
