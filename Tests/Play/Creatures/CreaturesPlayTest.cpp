// The creatures of the valley as a player sees them close up: a wolf biting a hero who stands
// where a melee blow reaches it, and the village's folk seen from the front with the camera near.
#include "Engine/Meshes/GraphicsMesh.h"
#include "Engine/Meshes/GraphicsMeshInstance.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Scene/GameCamera.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/CharacterActionHandler.h"
#include "Game/Characters/CharacterActions.h"
#include "Game/Characters/Monster.h"
#include "Game/Rules/GameEngine.h"
#include "Tests/Play/FightPlay.h"
#include "Tests/Play/WorldViews.h"
#include "Utility/Hash/MD5.h"
#include "Utility/Random/CRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

namespace GAME::Testing {
namespace {

/// How far the hero's shins reach out from the line she stands on: her boots stand 0.19 before it
/// and her legs 0.22 to each side.
constexpr float kShinReach = 0.2f;

float Across(const Vec3& a, const Vec3& b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

class CreaturesPlay : public FightPlay {
protected:
    void SetUp() override {
        SeedCRand(5);
        BuiltGamePlay::SetUp();
    }
    GameCamera* Camera() const { return dynamic_cast<GameCamera*>(gGameEngine->GetCamera()); }
    /// Draws the follow camera in as close as it goes and waits until it is there.
    void ZoomAllTheWayIn() {
        GameCamera* camera = Camera();
        ASSERT_NE(camera, nullptr);
        camera->Zoom(-10000.0f);
        const CameraAxis& axis = camera->GetDistanceAxis();
        EXPECT_TRUE(Until([&] { return std::abs(axis.value - axis.target) < 0.002f; }, 600));
    }
    /// The hero set down on the ground where she stands.
    void HeroOnTheGround() {
        WorldVec3 at = Hero()->GetPosition();
        at.SnapToGround();
        Hero()->SetPosition(at);
    }
    /// The tip of the character's nose in the region's coordinates, as its pose holds its head:
    /// the front of its figure, a little below the head's joint.
    static Vec3 NoseTip(Character& character) {
        GraphicsMeshInstance* instance = character.GetMeshInstance();
        GraphicsMesh* mesh = instance != nullptr ? instance->GetMesh() : nullptr;
        if (mesh == nullptr || mesh->FindBone(HashName("Head")) < 0) {
            ADD_FAILURE() << "no head to bite with";
            return character.GetPosition().GetRegionPosition();
        }
        const int32_t head = mesh->FindBone(HashName("Head"));
        const Coords bind = mesh->GetBone(static_cast<uint32_t>(head)).bind;
        const AABB box = mesh->GetBoundingBox();
        const Vec3 tip{0.0f, bind.t.y - 0.06f, box.center.z + box.half.z};
        const Vec3 posed =
            mesh->GetPosedBoneTransform(instance->GetPose(), head).TransformPoint(bind.Inverse().TransformPoint(tip));
        const WorldCoords& at = character.GetCoords();
        return at.GetOrigin().GetRegionPosition() + at.GetRow(0) * posed.x + at.GetRow(1) * posed.y +
               at.GetRow(2) * posed.z;
    }
    static bool Bites(Character& character) {
        const CharacterActionHandler& handler = character.GetActionHandler();
        return handler.IsActionActive() && handler.GetActionType() == static_cast<int32_t>(CharacterActionType::Attack);
    }
    /// The character of the record among those the level placed; null when there is none.
    Character* Placed(const char* record) const {
        std::vector<Entity*> found;
        for (int index = 0; index < 3; ++index) {
            Region* region = world_->GetRegion(index);
            if (region == nullptr) {
                continue;
            }
            found.clear();
            world_->GetEntitiesInRadius(found, region, Vec3(32.0f, 0.0f, 32.0f), 64.0f, false, 0);
            for (Entity* entity : found) {
                if (entity->IsA<Character>() && NameIs(*entity, record)) {
                    return static_cast<Character*>(entity);
                }
            }
        }
        return nullptr;
    }
};

// A hero who has stepped up to strike a wolf stands where the melee rules let her: the two bodies
// and the melee range apart. The wolf's jaws must close at her shins, not inside them; and they
// must reach her, or the wolf would be seen biting the air.
TEST_F(CreaturesPlay, AWolfBitesAtTheHerosShinsAndNotIntoThem) {
    StartNewHero();
    ASSERT_FALSE(HasFatalFailure());
    HeroOnTheGround();
    auto* wolf = ObjectManager::Instance().CreateObjectFromFile<Monster>(kWolf);
    ASSERT_NE(wolf, nullptr);
    const float reach = Hero()->GetRadius() + wolf->GetRadius() + gGameEngine->GetMeleeRange();
    // The first place of the hero's attacker ring lies along +x, so the wolf has no need to move.
    WorldVec3 at = Hero()->GetPosition();
    at.SetRegionPosition(at.GetRegionPosition() + Vec3(reach, 0.5f, 0.0f));
    at.SnapToGround();
    ASSERT_TRUE(world_->AddEntity(wolf, WorldCoords(at), true));
    const uint32_t wolfId = wolf->GetObjectId();
    ASSERT_TRUE(SettleLoading());
    ZoomAllTheWayIn();

    int bitingFrames = 0;
    float nearest = 100.0f;
    float apart = 0.0f;
    ASSERT_TRUE(Until(
        [&] {
            auto* biter = ObjectManager::Instance().GetObject<Monster>(wolfId);
            if (biter == nullptr || !Bites(*biter)) {
                return false;
            }
            const Vec3 hero = Hero()->GetPosition().GetRegionPosition();
            apart = Across(biter->GetPosition().GetRegionPosition(), hero);
            nearest = std::min(nearest, Across(NoseTip(*biter), hero));
            if (++bitingFrames == 9) {
                Picture("creatures_wolf_bite");
            }
            // Two bites and more.
            return bitingFrames >= 40;
        },
        900))
        << "the wolf bites: " << bitingFrames << " frames of biting";
    EXPECT_NEAR(apart, reach, 0.15f) << "the wolf bites from where it was set down";
    EXPECT_GE(nearest, kShinReach) << "the nose stays out of the hero's legs";
    EXPECT_LE(nearest, kShinReach + gGameEngine->GetMeleeRange()) << "the jaws reach the hero";
}

// The folk of the village seen from the front, the camera a few steps away at the height of their
// faces, for a player's eye: faces, hats, hands and feet.
TEST_F(CreaturesPlay, TheVillageFolkFromTheFront) {
    StartNewHero();
    ASSERT_FALSE(HasFatalFailure());
    HeldCamera camera;
    camera.SetSmoothing(0.0f);
    camera.SetDistance(4.5f);
    camera.SetPitch(0.3f);
    WorldViewWidget near(camera);
    // Only the world through the near camera, without the screens over it; the harness's picture
    // taker, the first widget, stays.
    std::vector<DisplayWidget*> screens = gEngine->GetDisplayWidgets();
    ASSERT_FALSE(screens.empty());
    screens.erase(screens.begin());
    for (DisplayWidget* screen : screens) {
        gEngine->RemoveDisplayWidget(screen);
    }
    gEngine->AddDisplayWidget(&near);
    gGame->SetViewCamera(&camera);
    const std::vector<std::pair<const char*, const char*>> folk = {
        {"Records/Creatures/Villager/Villager.dbr", "villager"},
        {kElder, "elder"},
        {kHealer, "healer"},
        {"Records/Creatures/Folk/Smith.dbr", "smith"},
        {"Records/Creatures/Folk/Goodwife.dbr", "goodwife"},
        {"Records/Creatures/Folk/Farmer.dbr", "farmer"},
        {"Records/Creatures/Folk/Fieldhand.dbr", "fieldhand"}};
    for (const auto& [record, name] : folk) {
        // The fields further east load on their own thread, in real time.
        play_.RunUntilDone([&] { return Placed(record) != nullptr; }, std::chrono::seconds(120),
                           [this] { return Step(); });
        Character* who = Placed(record);
        if (who == nullptr) {
            ADD_FAILURE() << record << " is not in the valley";
            continue;
        }
        const Vec3 facing = who->GetCoords().GetRow(2);
        camera.SetYaw(std::atan2(facing.x, facing.z));
        WorldVec3 face = who->GetPosition();
        face.SetRegionPosition(face.GetRegionPosition() + Vec3(0.0f, 1.3f, 0.0f));
        camera.SetTarget(face);
        for (int frame = 0; frame < 20 && Step(); ++frame) {
            camera.UpdateView();
        }
        WorldVec3 ground = who->GetPosition();
        ground.SetRegionPosition(ground.GetRegionPosition() + Vec3(0.0f, 1.0f, 0.0f));
        ground.SnapToGround();
        EXPECT_NEAR(who->GetPosition().GetRegionPosition().y, ground.GetRegionPosition().y, 0.05f)
            << name << " stands on the ground";
        camera.UpdateView();
        EXPECT_FALSE(Picture(std::string("creatures_") + name).empty()) << name;
        EXPECT_GT(near.Frames(), 0) << name;
    }
    gGame->SetViewCamera(nullptr);
    gEngine->RemoveDisplayWidget(&near);
    for (DisplayWidget* screen : screens) {
        gEngine->AddDisplayWidget(screen);
    }
}

} // namespace
} // namespace GAME::Testing
