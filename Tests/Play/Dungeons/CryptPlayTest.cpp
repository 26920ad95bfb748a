// The crypt below the fields, in the built sample game: a hero who comes upon its stone doorway
// south of the eastern wheat is given the task, finds no way past its shut door until he opens
// it, walks through the doorway into the crypt's antechamber, fights the raiders who come up the
// passage after him from the burial hall, opens the chest of grave goods at the back of the hall,
// which ends the task, and walks out through the doorway again; steered with the stick he goes
// through the doorway both ways too; raiders felled there by blows that throw them fall along the
// blows, one against the antechamber's wall. Pictures go to the screenshot folder as crypt_<step>.png.
//
// The hero is set down by the doorway as one who has cleared the raiders' camp: its level and its
// sword are handed to it.
#include "Engine/Core/Engine.h"
#include "Engine/Environment/SectorEnvironmentManager.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Physics/PhysicsRagDoll.h"
#include "Engine/Scene/LightKinds.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Game/Characters/Monster.h"
#include "Game/Characters/Player.h"
#include "Game/Combat/CombatAttribute.h"
#include "Game/Combat/CombatAttributeAccumulator.h"
#include "Game/Items/Item.h"
#include "Game/Skills/SkillManager.h"
#include "Game/WorldObjects/FixedItemContainer.h"
#include "Game/WorldObjects/FixedItemDoor.h"
#include "Tests/Play/FightPlay.h"
#include "Tests/Play/PlayerSteps.h"
#include "Tests/Play/SampleGame.h"
#include "Utility/Random/CRandom.h"
#include "Utility/Random/RandomUniform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace GAME::Testing {
namespace {

constexpr const char* kBrigand = "Records/Creatures/Camp/Brigand.dbr";
constexpr const char* kCryptChest = "Records/World/Chests/CryptChest.dbr";
constexpr const char* kCryptDoor = "Records/Underground/Egypt/CryptDoor.dbr";
/// The valley's regions are the meadow, the fields and the camp; the crypt comes after them.
constexpr int kCryptRegion = 3;
/// On the grass north of the doorway, and just before it (valley x, z).
constexpr Vec2 kNorthOfTheDoorway{111.0f, 17.0f};
constexpr Vec2 kBeforeTheDoorway{111.0f, 9.5f};
/// Places in the crypt's own frame: the antechamber below the way in.
constexpr Vec3 kAntechamber{14.0f, 0.0f, 22.5f};
/// The wall between the hall and the passage, in the crypt's frame (z).
constexpr float kHallNorthWall = 12.0f;
/// The face of the antechamber's west wall, in the crypt's frame (x): its first cell begins at 8
/// and the wall along that cell's west side is 0.3 thick.
constexpr float kAntechamberWestWall = 8.3f;
/// How deep a body may sink into stone before its contact lets it go; its centre stays short of
/// the wall's face by less than that.
constexpr float kContactDepth = 0.25f;
/// In the antechamber's north half, clear of the floor where the bodies fall.
constexpr Vec3 kAntechamberNorth{14.0f, 0.0f, 26.0f};

class CryptPlay : public FightPlay {
protected:
    void SetUp() override {
        SeedCRand(5);
        FightPlay::SetUp();
    }

    /// A hero of the level the raiders' quest brings, sword in hand, set down north of the doorway.
    void HeroByTheDoorway() {
        StartNewHero();
        ASSERT_FALSE(HasFatalFailure());
        Player* hero = Hero();
        hero->AddExperience(2400, true);
        auto* sword = ObjectManager::Instance().CreateObjectFromFile<Item>(kSword);
        ASSERT_NE(sword, nullptr);
        ASSERT_TRUE(Brain()->TakeItem(sword->GetObjectId()));
        Steps(3);
        hero->Warp(WorldCoords(InValley(*world_, kNorthOfTheDoorway.x, kNorthOfTheDoorway.y)));
        ASSERT_TRUE(SettleLoading()) << "the fields, the sword and its blows load";
        // Set down before the fields were there, he is set down again on their ground once it is.
        ASSERT_TRUE(Until(
            [&] { return InValley(*world_, kNorthOfTheDoorway.x, kNorthOfTheDoorway.y).GetRegionPosition().y < 10.0f; },
            300));
        hero->Warp(WorldCoords(InValley(*world_, kNorthOfTheDoorway.x, kNorthOfTheDoorway.y)));
        hero->GetBio().RequestRefill();
        Steps(10);
    }
    Region* Crypt() const { return world_->GetRegion(kCryptRegion); }
    bool InCrypt() const { return Hero()->GetPosition().GetRegion() == Crypt(); }
    /// The point of the crypt's floor, in its frame.
    WorldVec3 InTheCrypt(Vec3 at) const { return WorldVec3(Crypt(), at); }
    /// Taps the ground at the point, as a player does to walk there, and waits until the hero
    /// stands within the distance of it.
    bool WalkInCryptTo(Vec3 at, float near, int frames) {
        WorldVec3 position = InTheCrypt(at);
        uint32_t target = 0;
        Brain()->HandleTap(true, false, false, position, target);
        return Until([&] { return InCrypt() && world_->GetDistance(Hero()->GetPosition(), InTheCrypt(at)) < near; },
                     frames);
    }
    std::vector<uint32_t> CryptRaiders() const {
        std::vector<Entity*> found;
        world_->GetEntitiesInRadius(found, Crypt(), {14.0f, 0.0f, 14.0f}, 30.0f, false, 0);
        std::vector<uint32_t> ids;
        for (Entity* entity : found) {
            if (entity->IsA<Monster>() && NameIs(*entity, kBrigand)) {
                ids.push_back(entity->GetObjectId());
            }
        }
        return ids;
    }
    FixedItemContainer* CryptChest() const {
        std::vector<Entity*> found;
        world_->GetEntitiesInRadius(found, Crypt(), {14.0f, 0.0f, 2.0f}, 3.0f, false, 0);
        for (Entity* entity : found) {
            if (entity->IsA<FixedItemContainer>() && NameIs(*entity, kCryptChest)) {
                return static_cast<FixedItemContainer*>(entity);
            }
        }
        return nullptr;
    }
    bool Alive(const Character& character) const { return character.GetLifeState() == LifeState::Alive; }
    /// The door in the doorway's opening.
    FixedItemDoorBase* CryptDoor() const {
        const WorldVec3 doorway = InValley(*world_, kBeforeTheDoorway.x, kBeforeTheDoorway.y - 1.5f);
        std::vector<Entity*> found;
        world_->GetEntitiesInRadius(found, doorway.GetRegion(), doorway.GetRegionPosition(), 3.0f, false, 0);
        for (Entity* entity : found) {
            if (entity->IsA<FixedItemDoorBase>() && NameIs(*entity, kCryptDoor)) {
                return static_cast<FixedItemDoorBase*>(entity);
            }
        }
        return nullptr;
    }
    /// A tap on the shut door: the hero steps up to it and opens it.
    void OpenTheDoor() {
        FixedItemDoorBase* door = CryptDoor();
        ASSERT_NE(door, nullptr) << "a door stands in the doorway";
        WorldVec3 at = door->GetCoords().GetOrigin();
        uint32_t id = door->GetObjectId();
        Brain()->HandleTap(true, false, false, at, id);
        ASSERT_TRUE(Until([&] { return door->GetState() == FixedItemStates::kDoorOpen; }, 300))
            << "the hero opens the door; he stands at " << ValleyPoint(*world_, Hero()->GetPosition()).x << " "
            << ValleyPoint(*world_, Hero()->GetPosition()).y << ", " << Brain()->GetCurrentStateName();
        Steps(10);
    }

    /// Through the shut door, opened, and down into the antechamber; the raiders below are
    /// felled where they stand, so that nobody comes up the passage.
    void HeroInTheAntechamber() {
        HeroByTheDoorway();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(steps_.WalkThrough({kBeforeTheDoorway}, 400, 1.0f)) << steps_.WhyNotWalked();
        ASSERT_NO_FATAL_FAILURE(OpenTheDoor());
        WorldVec3 below = InTheCrypt(kAntechamber);
        uint32_t none = 0;
        Brain()->HandleTap(true, false, false, below, none);
        ASSERT_TRUE(Until([&] { return InCrypt(); }, 300)) << "the hero passes through the doorway";
        ASSERT_TRUE(SettleLoading()) << "the crypt loads";
        for (uint32_t id : CryptRaiders()) {
            if (Monster* raider = ObjectManager::Instance().GetObject<Monster>(id)) {
                raider->GetBio().TakeDamage(raider->GetLife() * 2.0f);
            }
        }
        ASSERT_TRUE(WalkInCryptTo(kAntechamberNorth, 1.0f, 300)) << "the hero walks on the crypt's floor";
        Steps(60);
    }
    /// A brigand set down at the point of the crypt, turned toward the hero, loaded and in view.
    Monster* BrigandAt(Vec3 at) {
        auto* brigand = ObjectManager::Instance().CreateObjectFromFile<Monster>(kBrigand);
        if (brigand == nullptr || !world_->AddEntity(brigand, WorldCoords(InTheCrypt(at)), true)) {
            return nullptr;
        }
        const uint32_t id = brigand->GetObjectId();
        SettleLoading();
        Steps(3);
        return ObjectManager::Instance().GetObject<Monster>(id);
    }
    /// The hero's blow of plain fire, the given times the brigand's life, whose reaction throws
    /// what it fells along the direction.
    bool Fell(Monster& brigand, float lives, Vec3 direction) {
        RandomUniform source;
        source.Seed(11);
        AttackInfo blow(source);
        blow.attackerId = Hero()->GetObjectId();
        blow.attackType = AttackType::Direct;
        blow.hitReaction.kind = 1;
        blow.hitReaction.direction = direction;
        blow.accumulator.AddAttribute(
            std::make_unique<CombatAttributeAbsDamage>(TypeOf(CombatType::Fire), brigand.GetMaxLife() * lives));
        blow.accumulator.ResolveDamage(Hero(), 0.0f, 0.0f, 0.0f, 0.0f);
        return brigand.ReceiveAttack(blow) && brigand.GetLife() <= 0.0f;
    }
    /// The centres of the bodies of a character's rag doll, in its region's frame; none while it
    /// does not fall as one.
    static std::optional<std::vector<Vec3>> BodyCentres(const Character& character) {
        const auto* doll = dynamic_cast<const PhysicsRagDoll*>(character.GetPhysicsObject());
        if (doll == nullptr || doll->GetBodies().empty()) {
            return std::nullopt;
        }
        std::vector<Vec3> centres;
        for (const RagDollBody& body : doll->GetBodies()) {
            centres.push_back(PhysicsObject::GetBodyCoords(body.body).t);
        }
        return centres;
    }
    static Vec3 Middle(const std::vector<Vec3>& points) {
        Vec3 sum{0, 0, 0};
        for (const Vec3& p : points) {
            sum = sum + p;
        }
        return sum * (1.0f / static_cast<float>(points.size()));
    }
    /// What a fall did: where the bodies began and came to lie, how far east and west any went,
    /// and the frames it fell.
    struct Fall {
        std::vector<Vec3> first;
        std::vector<Vec3> last;
        float furthestEast = -1e9f;
        float furthestWest = 1e9f;
        int frames = 0;
        bool atRest = false;
    };
    /// Follows the felled brigand's rag doll until the simulation lets it go, with a picture a
    /// little after the blow and one once it lies still.
    Fall Follow(uint32_t id, const std::string& name) {
        Fall fall;
        // The death begins, and the rag doll with it, at the brigand's next update.
        Until(
            [&] {
                Monster* body = ObjectManager::Instance().GetObject<Monster>(id);
                return body == nullptr || BodyCentres(*body).has_value();
            },
            30);
        bool still = false;
        for (int i = 0; i < 900; ++i) {
            Monster* body = ObjectManager::Instance().GetObject<Monster>(id);
            const auto centres = body != nullptr ? BodyCentres(*body) : std::nullopt;
            if (!centres) {
                fall.atRest = !fall.first.empty();
                break;
            }
            if (fall.first.empty()) {
                fall.first = *centres;
                fall.last = *centres;
            }
            float moved = 0.0f;
            for (size_t k = 0; k < centres->size(); ++k) {
                moved = std::max(moved, ((*centres)[k] - fall.last[k]).Length());
                fall.furthestEast = std::max(fall.furthestEast, (*centres)[k].x);
                fall.furthestWest = std::min(fall.furthestWest, (*centres)[k].x);
            }
            fall.last = *centres;
            if (++fall.frames == 10) {
                Picture(name + "_falls");
            }
            if (!still && fall.frames > 10 && moved < 0.02f) {
                Picture(name + "_lies");
                still = true;
            }
            Step();
        }
        return fall;
    }

    PlayerSteps steps_{play_};
};

TEST_F(CryptPlay, TheHeroGoesDownFightsThroughOpensTheChestAndComesOut) {
    ASSERT_NO_FATAL_FAILURE(HeroByTheDoorway());
    Player* hero = Hero();
    ASSERT_NE(Crypt(), nullptr) << "the map has the crypt's region";
    EXPECT_FALSE(hero->HasTriggerToken("cryptFound"));
    Picture("crypt_doorway");

    // Coming up to the doorway gives the task.
    ASSERT_TRUE(steps_.WalkThrough({kBeforeTheDoorway}, 400, 1.0f)) << steps_.WhyNotWalked();
    EXPECT_TRUE(Until([&] { return hero->HasTriggerToken("cryptFound"); }, 60)) << "the doorway gives the task";

    // The doorway's door is shut: a tap on the antechamber's floor beyond it leads nowhere.
    {
        FixedItemDoorBase* door = CryptDoor();
        ASSERT_NE(door, nullptr) << "a door stands in the doorway";
        EXPECT_EQ(door->GetState(), FixedItemStates::kDoorClosed);
        WorldVec3 below = InTheCrypt(kAntechamber);
        uint32_t none = 0;
        Brain()->HandleTap(true, false, false, below, none);
        Steps(90);
        EXPECT_FALSE(InCrypt()) << "no way leads through the shut door";
        EXPECT_EQ(hero->GetPosition().GetRegion(), world_->GetRegion(1)) << "the hero stays on the fields";
        EXPECT_GT(ValleyPoint(*world_, hero->GetPosition()).y, 7.9f) << "before the door";
    }
    Picture("crypt_door_shut");
    ASSERT_NO_FATAL_FAILURE(OpenTheDoor());
    Picture("crypt_door_open");

    // A tap on the antechamber's floor, seen through the doorway's opening: the path leads through
    // the doorway, and the hero comes down into the crypt.
    {
        WorldVec3 below = InTheCrypt(kAntechamber);
        uint32_t none = 0;
        Brain()->HandleTap(true, false, false, below, none);
    }
    ASSERT_TRUE(Until([&] { return InCrypt(); }, 300))
        << "the hero passes through the doorway; he stands at " << hero->GetPosition().GetRegionPosition().x << " "
        << hero->GetPosition().GetRegionPosition().z << ", " << Brain()->GetCurrentStateName();
    ASSERT_TRUE(SettleLoading()) << "the crypt loads";
    const Vec3 arrived = hero->GetPosition().GetRegionPosition();
    EXPECT_NEAR(arrived.x, 14.0f, 1.5f) << "below the doorway's opening";
    EXPECT_GT(arrived.z, 20.0f);
    EXPECT_NEAR(arrived.y, 0.0f, 0.3f) << "on the crypt's floor";
    ASSERT_TRUE(WalkInCryptTo(kAntechamber, 1.0f, 300)) << "the hero walks on the crypt's floor";
    Picture("crypt_antechamber");
    // The crypt's own dark air fogs it, not the fields' mist seen through its doorway.
    const GraphicsEngine& graphics = *gEngine->GetGraphicsEngine();
    EXPECT_TRUE(graphics.IsFogEnabled());
    EXPECT_NEAR(graphics.GetFogColor()[0], 0.04f, 1e-4f);
    EXPECT_NEAR(graphics.GetFogColor()[1], 0.035f, 1e-4f);
    EXPECT_NEAR(graphics.GetFogColor()[2], 0.03f, 1e-4f);

    // No daylight reaches down here: the crypt's own gloom dims what light there is inside (state 0
    // of the environment is that of grid-built levels), and its three torches burn.
    const SectorEnvironmentManager& environment = *gEngine->GetEnvironmentManager();
    EXPECT_LT(environment.GetSkyAmbientTint(0)[0], 0.3f) << "the crypt's gloom";
    EXPECT_LT(environment.GetGroundAmbientTint(0)[0], 0.3f);
    {
        std::vector<Entity*> found;
        world_->GetEntitiesInRadius(found, Crypt(), {14.0f, 0.0f, 14.0f}, 30.0f, false, 0);
        EXPECT_EQ(std::count_if(found.begin(), found.end(), [](Entity* e) { return e->IsA<LightTorch>(); }), 3)
            << "a light at each torch";
    }

    // The raiders were set down in the burial hall, south of the passage; seeing the hero, they
    // come through the hall's doorway and up the passage after him.
    const std::vector<uint32_t> raiders = CryptRaiders();
    ASSERT_EQ(raiders.size(), 3u) << "three raiders dig in the crypt";
    std::vector<float> furthestNorth(raiders.size(), 0.0f);
    const auto track = [&] {
        for (size_t k = 0; k < raiders.size(); ++k) {
            if (Monster* raider = ObjectManager::Instance().GetObject<Monster>(raiders[k])) {
                furthestNorth[k] = std::max(furthestNorth[k], raider->GetPosition().GetRegionPosition().z);
            }
        }
        return *std::max_element(furthestNorth.begin(), furthestNorth.end()) > kHallNorthWall + 4.0f;
    };
    ASSERT_TRUE(Until(track, 600)) << "a raider follows the hero out of the hall and up the passage";
    Picture("crypt_pursuit");

    // The fight, the hero holding his heavy blow on the nearest raider.
    SkillManager& skills = hero->GetSkillManager();
    const uint32_t heavy = skills.GetSkillIdByName(kHeavyBlow);
    const uint32_t plain = skills.GetDefaultWeaponAttackId();
    bool pictured = false;
    for (int i = 0; i < 4000 && Alive(*hero); ++i) {
        Monster* enemy = NearestLiving(raiders);
        if (enemy == nullptr) {
            break;
        }
        HoldStrike(heavy != 0 && hero->GetMana() >= 5.0f ? heavy : plain, *enemy);
        Step();
        track();
        if (!pictured && enemy->GetLife() < enemy->GetMaxLife() * 0.5f) {
            Picture("crypt_fight");
            pictured = true;
        }
    }
    ASSERT_TRUE(Alive(*hero)) << "the hero stands";
    EXPECT_EQ(NearestLiving(raiders), nullptr) << "the raiders have fallen";
    for (size_t k = 0; k < raiders.size(); ++k) {
        EXPECT_GT(furthestNorth[k], kHallNorthWall) << "raider " << k << " came out of the hall after the hero";
    }
    Steps(30);

    // The chest at the back of the hall: a tap, and the hero goes down to it and opens it, which
    // ends the task and pays its experience.
    FixedItemContainer* chest = CryptChest();
    ASSERT_NE(chest, nullptr) << "the chest of grave goods";
    const uint32_t experience = hero->GetExperience();
    WorldVec3 position = chest->GetCoords().GetOrigin();
    uint32_t target = chest->GetObjectId();
    Brain()->HandleTap(true, false, false, position, target);
    ASSERT_TRUE(Until([&] { return chest->GetState() == FixedItemStates::kContainerOpen; }, 900))
        << "the hero opens the chest; he stands at " << hero->GetPosition().GetRegionPosition().x << " "
        << hero->GetPosition().GetRegionPosition().z << ", " << Brain()->GetCurrentStateName();
    EXPECT_TRUE(Until([&] { return !hero->HasTriggerToken("cryptFound"); }, 60)) << "the task is done";
    EXPECT_GE(hero->GetExperience(), experience + 200u) << "and pays its experience";
    Steps(60);
    Picture("crypt_chest");

    // Back up the passage, and a tap on the grass before the doorway, seen through its opening:
    // out through the doorway onto the fields.
    ASSERT_TRUE(WalkInCryptTo(kAntechamber, 1.0f, 900)) << "back up into the antechamber";
    WorldVec3 out = InValley(*world_, kBeforeTheDoorway.x, kBeforeTheDoorway.y + 2.0f);
    target = 0;
    Brain()->HandleTap(true, false, false, out, target);
    ASSERT_TRUE(Until([&] { return !InCrypt(); }, 400)) << "out through the doorway";
    EXPECT_EQ(hero->GetPosition().GetRegion(), world_->GetRegion(1)) << "onto the fields";
    ASSERT_TRUE(Until([&] { return world_->GetDistance(hero->GetPosition(), out) < 1.0f; }, 300));
    const Vec2 outside = ValleyPoint(*world_, hero->GetPosition());
    EXPECT_NEAR(outside.x, 111.0f, 1.5f);
    EXPECT_GT(outside.y, 8.0f) << "in front of the doorway";
    ASSERT_TRUE(steps_.WalkThrough({kNorthOfTheDoorway}, 400, 1.5f)) << steps_.WhyNotWalked();
    Picture("crypt_out");
    EXPECT_EQ(UnexpectedErrorLines(log_), "");
}

// Steered with the stick, not led along a path, the hero goes through the doorway and down into
// the crypt, and steered back the other way he comes out onto the fields again.
TEST_F(CryptPlay, TheStickSteersTheHeroThroughTheDoorwayBothWays) {
    ASSERT_NO_FATAL_FAILURE(HeroByTheDoorway());
    Player* hero = Hero();
    ASSERT_TRUE(steps_.WalkThrough({kBeforeTheDoorway}, 400, 1.0f)) << steps_.WhyNotWalked();
    ASSERT_NO_FATAL_FAILURE(OpenTheDoor());
    const Vec2 stick = steps_.StickCentre();
    // Pushed the way the doorway's back wall shows from the hero: south, into the opening.
    const Vec2 in = StickPushToward(hero->GetPosition(), InValley(*world_, kBeforeTheDoorway.x, 0.0f), stick,
                                    steps_.Width(), steps_.Height());
    const Vec2 out{2.0f * stick.x - in.x, 2.0f * stick.y - in.y};
    const auto hold = [&](Vec2 push, const std::function<bool()>& done, int frames) {
        steps_.Finger(SDL_FINGERDOWN, PlayerSteps::kStickFinger, stick);
        Step();
        bool reached = false;
        for (int i = 0; i < frames && !reached; ++i) {
            steps_.Finger(SDL_FINGERMOTION, PlayerSteps::kStickFinger, push);
            Step();
            reached = done();
        }
        steps_.Finger(SDL_FINGERUP, PlayerSteps::kStickFinger, stick);
        Steps(5);
        return reached;
    };
    ASSERT_TRUE(hold(
        in, [&] { return InCrypt(); }, 300))
        << "the stick takes the hero through the doorway; he stands at " << ValleyPoint(*world_, hero->GetPosition()).x
        << " " << ValleyPoint(*world_, hero->GetPosition()).y << ", " << Brain()->GetCurrentStateName();
    ASSERT_TRUE(SettleLoading()) << "the crypt loads";
    const Vec3 below = hero->GetPosition().GetRegionPosition();
    EXPECT_NEAR(below.x, 14.0f, 1.5f) << "below the doorway's opening";
    EXPECT_NEAR(below.y, 0.0f, 0.5f) << "on the crypt's floor";
    Picture("crypt_stick_in");
    ASSERT_TRUE(hold(
        out, [&] { return !InCrypt(); }, 300))
        << "the stick takes the hero back out; he stands at " << hero->GetPosition().GetRegionPosition().x << " "
        << hero->GetPosition().GetRegionPosition().z << ", " << Brain()->GetCurrentStateName();
    EXPECT_EQ(hero->GetPosition().GetRegion(), world_->GetRegion(1)) << "onto the fields";
    EXPECT_GT(ValleyPoint(*world_, hero->GetPosition()).y, 8.0f) << "in front of the doorway";
    Picture("crypt_stick_out");
    EXPECT_EQ(UnexpectedErrorLines(log_), "");
}

// Felled in the crypt by blows that throw them, two raiders fall as rag doll bodies: one thrown at
// the antechamber's west wall falls against it and comes to rest before it, the other thrown along
// the open floor flies and slides the way the blow went before it comes to rest.
TEST_F(CryptPlay, RaidersThrownByTheirKillingBlowsFallAlongThemAndAgainstTheWall) {
    ASSERT_NO_FATAL_FAILURE(HeroInTheAntechamber());
    const Vec3 west{-1, 0, 0};

    Monster* byTheWall = BrigandAt({11.0f, 0.0f, 21.5f});
    ASSERT_NE(byTheWall, nullptr);
    const uint32_t wallId = byTheWall->GetObjectId();
    ASSERT_TRUE(byTheWall->CanRagDoll()) << "the raider is in view and has a body to fall with";
    ASSERT_TRUE(Fell(*byTheWall, 2.0f, west)) << "the blow fells the raider";
    EXPECT_EQ(byTheWall->GetFatalHit().reaction.kind, 1) << "the blow that fells it throws it";
    const Fall atTheWall = Follow(wallId, "crypt_thrown_at_the_wall");
    ASSERT_FALSE(atTheWall.first.empty()) << "the raider fell as a rag doll";
    EXPECT_TRUE(atTheWall.atRest) << "the body came to rest within " << atTheWall.frames << " frames";
    EXPECT_LT(atTheWall.furthestWest, kAntechamberWestWall + 1.0f) << "the body was thrown against the wall";
    EXPECT_GT(atTheWall.furthestWest, kAntechamberWestWall - kContactDepth) << "a body went into the wall";
    EXPECT_LT(Middle(atTheWall.last).x, Middle(atTheWall.first).x - 0.8f) << "the body was thrown toward the wall";
    for (const Vec3& c : atTheWall.last) {
        EXPECT_GT(c.x, kAntechamberWestWall - kContactDepth) << "a body lies in the wall";
        EXPECT_GT(c.y, -0.1f) << "a body lies under the floor";
    }

    Monster* inTheOpen = BrigandAt({18.0f, 0.0f, 21.5f});
    ASSERT_NE(inTheOpen, nullptr);
    const uint32_t openId = inTheOpen->GetObjectId();
    ASSERT_TRUE(inTheOpen->CanRagDoll());
    ASSERT_TRUE(Fell(*inTheOpen, 1.5f, west)) << "the blow fells the raider";
    const Fall open = Follow(openId, "crypt_thrown_along_the_floor");
    ASSERT_FALSE(open.first.empty()) << "the raider fell as a rag doll";
    EXPECT_TRUE(open.atRest) << "the body came to rest within " << open.frames << " frames";
    const Vec3 moved = Middle(open.last) - Middle(open.first);
    EXPECT_LT(moved.x, -1.5f) << "the body went the way of the blow";
    EXPECT_LT(std::abs(moved.z), -moved.x) << "more along the blow than across it";
    EXPECT_GT(open.furthestWest, kAntechamberWestWall + 1.0f) << "short of the wall";
    EXPECT_EQ(UnexpectedErrorLines(log_), "");
}

} // namespace
} // namespace GAME::Testing
