// The start of a fight in the sample valley, in the real program: a hero is made in a save slot,
// listed, started from its save and let into play; it takes up a sword, and ordered through its
// controller it walks towards the brigands' camp, whose proxy puts three brigands round it. They
// see the hero, come for it round the outcrop nobody can cross, close in and strike; the hero fells
// the first with plain blows of its sword and the others with its heavy blow, gains a level by
// them, picks up a cap one of them dropped and puts it on, then falls to their chief, and its
// controller brings it back where it entered the world, ready to fight again. Time runs on a clock
// the test advances by a fixed frame, and pictures of each step go to the screenshot folder.
#include "Tests/Play/FightPlay.h"
#include "Engine/Core/DisplayWidget.h"
#include "Engine/Core/Engine.h"
#include "Engine/Environment/DayNightCycle.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Meshes/GraphicsMeshInstance.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Scene/GameCamera.h"
#include "Engine/Scene/WorldView.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Game/AI/ControllerMonster.h"
#include "Game/AI/ControllerPlayer.h"
#include "Game/Characters/CharacterActionHandler.h"
#include "Game/Characters/CharacterActions.h"
#include "Game/Characters/Monster.h"
#include "Game/Characters/Player.h"
#include "Game/Combat/CombatManager.h"
#include "Game/Items/EquipManager.h"
#include "Game/Items/Item.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/SkillManager.h"
#include "Game/WorldObjects/Proxy.h"
#include "Main/App/CharacterListEntry.h"
#include "Main/App/Game.h"
#include "Tests/Play/SampleGame.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ManualClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>

namespace GAME::Testing {
namespace {

constexpr const char* kCamp = "Records/Creatures/Camp/BrigandCamp.dbr";
constexpr const char* kChiefFire = "Records/Creatures/Camp/ChiefFire.dbr";
constexpr const char* kChief = "records\\creatures\\camp\\chief.dbr";
/// Centre to centre, a brigand striking the hero stands closer than this: both bodies' radii,
/// the melee reach and the half metre a standing place may be missed by.
constexpr float kCloseIn = 0.5f + 0.5f + 0.4f + 0.5f;

class Play : public FightPlay {
protected:
    void SetUp() override {
        BuiltGamePlay::SetUp();
        PlayRepeatably(11);
    }
    void AfterFrame() override {
        if (Player* hero = Hero()) {
            lowestArm_ = std::min(lowestArm_, Upright(*hero, "RightArm"));
        }
    }
    /// The living and dead monsters of that record within the radius of the point.
    std::vector<Monster*> MonstersNear(const WorldVec3& at, float radius, const char* record) const {
        std::vector<Entity*> found;
        world_->GetEntitiesInRadius(found, at.GetRegion(), at.GetRegionPosition(), radius, false, 0);
        std::vector<Monster*> out;
        for (Entity* entity : found) {
            if (entity->IsA<Monster>() && NameIs(*entity, record)) {
                out.push_back(static_cast<Monster*>(entity));
            }
        }
        return out;
    }
    WorldVec3 InMeadow(float x, float z) const {
        WorldVec3 at(world_->GetStartPoint(0).GetRegion(), Vec3(x, 0.0f, z));
        at.SnapToGround();
        return at;
    }
    /// Orders the hero to the point as a tap on the ground would.
    bool WalkTo(const WorldVec3& goal) {
        WorldVec3 position = goal;
        uint32_t target = 0;
        return Brain()->HandleTap(true, false, false, position, target);
    }
    bool Attacking() const {
        const CharacterActionHandler& handler = Hero()->GetActionHandler();
        return handler.IsActionActive() && handler.GetActionType() == static_cast<int32_t>(CharacterActionType::Attack);
    }
    /// Strikes the enemy with the skill until it is dead, held, or tapped again whenever the
    /// hero has come to rest; whether it died within the frames. The longest pause between the
    /// end of one blow and the start of the next is kept, in frames.
    bool FightUntilDead(Monster& enemy, uint32_t skillId, int frames, bool held) {
        const uint32_t id = enemy.GetObjectId();
        auto alive = [&] {
            auto* monster = ObjectManager::Instance().GetObject<Monster>(id);
            return monster != nullptr && monster->GetLifeState() == LifeState::Alive;
        };
        longestPause_ = 0;
        int pause = -1;
        for (int i = 0; i < frames && alive(); ++i) {
            const std::string state = Brain()->GetCurrentStateName();
            if (held) {
                HoldStrike(skillId, enemy);
            } else if (i == 0 || state == "Idle" || state == "LongIdle") {
                Strike(skillId, enemy);
            }
            const bool before = Attacking();
            if (!Step()) {
                return false;
            }
            WatchFalls();
            if (Attacking()) {
                longestPause_ = std::max(longestPause_, pause);
                pause = -1;
            } else if (before) {
                pause = 1;
            } else if (pause >= 0) {
                ++pause;
            }
        }
        return !alive();
    }
    /// Keeps, for every felled brigand whose body the simulation still moves, how nearly upright
    /// its spine has stood at the least; true while any still moves.
    bool WatchFalls() {
        bool moving = false;
        for (auto& [id, lowest] : falls_) {
            auto* body = ObjectManager::Instance().GetObject<Monster>(id);
            if (body != nullptr && body->HasPhysicsObject()) {
                lowest = std::min(lowest, std::abs(Upright(*body, "Spine")));
                moving = true;
            }
        }
        return moving;
    }
    /// How many items of that record lie in the world within the radius of the hero.
    int ItemsNear(const char* record, float radius) const {
        const WorldVec3 at = Hero()->GetPosition();
        std::vector<Entity*> found;
        world_->GetEntitiesInRadius(found, at.GetRegion(), at.GetRegionPosition(), radius, false, 0);
        return static_cast<int>(std::count_if(found.begin(), found.end(), [&](const Entity* entity) {
            return entity->IsA<Item>() && NameIs(*entity, record);
        }));
    }
    /// The nearest item of that record lying in the world within the radius of the hero.
    Item* NearestItem(const char* record, float radius) const {
        const WorldVec3 at = Hero()->GetPosition();
        std::vector<Entity*> found;
        world_->GetEntitiesInRadius(found, at.GetRegion(), at.GetRegionPosition(), radius, false, 0);
        Item* nearest = nullptr;
        float best = 0.0f;
        for (Entity* entity : found) {
            if (!entity->IsA<Item>() || !NameIs(*entity, record)) {
                continue;
            }
            const float d = world_->GetDistance(entity->GetCoords().GetOrigin(), at);
            if (nearest == nullptr || d < best) {
                nearest = static_cast<Item*>(entity);
                best = d;
            }
        }
        return nearest;
    }
    ControllerMonster* BrainOf(const Monster& monster) const {
        return ObjectManager::Instance().GetObject<ControllerMonster>(monster.GetControllerId());
    }
    std::string StateOf(const Monster& monster) const {
        ControllerMonster* brain = BrainOf(monster);
        return brain != nullptr ? brain->GetCurrentStateName() : std::string();
    }
    /// How nearly upright the bone of the character's pose stands: 1 as in its rest pose, 0 when
    /// turned flat, below 0 when raised past the level.
    static float Upright(Character& character, const char* bone) {
        GraphicsMeshInstance* mesh = character.GetMeshInstance();
        return mesh != nullptr ? mesh->GetPose().GetBoneTransform(HashName(bone)).row1.y : 1.0f;
    }
    float Distance(Character& a, Character& b) const { return world_->GetDistance(a.GetPosition(), b.GetPosition()); }

    /// The highest the hero's right arm has been raised so far, as Upright gives it.
    float lowestArm_ = 1.0f;
    /// The felled brigands by id, with the least their spines have stood upright while falling.
    std::map<uint32_t, float> falls_;
    int longestPause_ = 0;
};

TEST_F(Play, Fight) {
    StartNewHero();
    ASSERT_FALSE(HasFatalFailure());
    Player* hero = Hero();
    const WorldVec3 start = hero->GetPosition();
    EXPECT_LT(world_->GetDistance(start, world_->GetStartPoint(0).GetOrigin()), 1.0f);
    Picture("fight_start");

    // The camp's proxy, set down east of the outcrop, puts its three brigands round it.
    const WorldVec3 camp = InMeadow(42.0f, 30.0f);
    ASSERT_NE(SetDownProxy(kCamp, camp), nullptr);
    std::vector<Monster*> brigands;
    ASSERT_TRUE(Until(
        [&] {
            brigands = MonstersNear(camp, 12.0f, kBrigand);
            return brigands.size() == 3;
        },
        300));
    std::set<uint32_t> brigandIds;
    for (Monster* brigand : brigands) {
        brigandIds.insert(brigand->GetObjectId());
        EXPECT_EQ(brigand->GetSpawnProxyName(), kCamp);
        auto* brain = ObjectManager::Instance().GetObject<ControllerMonster>(brigand->GetControllerId());
        ASSERT_NE(brain, nullptr);
        EXPECT_NE(brigand->GetMeshName(), hero->GetMeshName()) << "a brigand has a look of its own";
        for (const char* point : {"R Hand", "L Hand"}) {
            const float height = brigand->GetAttachPointCoords(HashName(point)).GetOrigin().GetRegionPosition().y -
                                 brigand->GetCoords().GetOrigin().GetRegionPosition().y;
            EXPECT_GT(height, 0.8f) << "a brigand holds things in its hands: " << point;
        }
    }

    // The hero takes up a sword: it goes into the right hand.
    auto* sword = ObjectManager::Instance().CreateObjectFromFile<Item>(kSword);
    ASSERT_NE(sword, nullptr);
    ASSERT_TRUE(Brain()->TakeItem(sword->GetObjectId()));
    EXPECT_EQ(hero->GetCombatManager().GetEquipManager().GetItemInSlot(static_cast<int32_t>(AttachSlot::RightHand)),
              sword->GetObjectId());
    Steps(2);
    EXPECT_EQ(hero->GetSkillManager().GetMainWeaponId(), sword->GetObjectId()) << "a new hero can wield it";
    {
        // Held at the end of the right arm, at hip height and to the side, not lying at the feet.
        const Vec3 feet = hero->GetCoords().GetOrigin().GetRegionPosition();
        const Vec3 grip = sword->GetCoords().GetOrigin().GetRegionPosition();
        const float side = std::hypot(grip.x - feet.x, grip.z - feet.z);
        EXPECT_GT(grip.y - feet.y, 0.8f) << "the sword is in the hand";
        EXPECT_LT(grip.y - feet.y, 1.4f);
        EXPECT_GT(side, 0.2f);
        EXPECT_LT(side, 0.6f);
        EXPECT_GT(Dot(sword->GetCoords().GetRow(1), hero->GetCoords().GetRow(2)), 0.9f) << "its blade leads";
    }

    // Ordered west of the outcrop, the hero walks there on its stride. The brigands see it across
    // the rocks and come for it round them: nobody can cross the outcrop, and none of them ever
    // stands on it.
    const std::vector<uint32_t> ids(brigandIds.begin(), brigandIds.end());
    bool cameRound = false;
    bool onTheRocks = false;
    auto watchTheRocks = [&] {
        for (uint32_t id : ids) {
            if (auto* brigand = ObjectManager::Instance().GetObject<Monster>(id)) {
                const Vec3 p = brigand->GetPosition().GetRegionPosition();
                if (p.x > 28.5f && p.x < 33.5f) {
                    (p.z > 23.5f && p.z < 35.5f ? onTheRocks : cameRound) = true;
                }
            }
        }
    };
    auto pursuers = [&] {
        int count = 0;
        for (uint32_t id : ids) {
            auto* brigand = ObjectManager::Instance().GetObject<Monster>(id);
            const std::string state = brigand != nullptr ? StateOf(*brigand) : std::string();
            count += state != "Idle" && state != "Startup" && !state.empty() ? 1 : 0;
        }
        return count;
    };
    auto nearest = [&] {
        float best = 1e9f;
        for (uint32_t id : ids) {
            if (auto* brigand = ObjectManager::Instance().GetObject<Monster>(id)) {
                best = std::min(best, Distance(*brigand, *hero));
            }
        }
        return best;
    };
    const WorldVec3 lookout = InMeadow(25.0f, 30.0f);
    ASSERT_TRUE(WalkTo(lookout));
    EXPECT_EQ(Brain()->GetCurrentStateName(), "MoveTo");
    float stride = 1.0f;
    for (int i = 0; i < 30; ++i) {
        Step();
        watchTheRocks();
        stride = std::min(stride, Upright(*hero, "RightLeg"));
    }
    EXPECT_LT(stride, 0.9f) << "its legs swing as it goes";
    EXPECT_GT(world_->GetDistance(start, hero->GetPosition()), 0.5f) << "it walks";
    Picture("fight_walking");
    EXPECT_TRUE(Until(
        [&] {
            watchTheRocks();
            return pursuers() >= 2;
        },
        900))
        << "the brigands notice the hero";
    EXPECT_TRUE(Until(
        [&] {
            watchTheRocks();
            return world_->GetDistance(hero->GetPosition(), lookout) < 1.0f;
        },
        900))
        << "the hero arrives";
    EXPECT_TRUE(Until([&] { return Upright(*hero, "RightLeg") > 0.99f && Upright(*hero, "LeftLeg") > 0.99f; }, 30))
        << "and stands on straight legs";
    Picture("fight_noticed");
    ASSERT_TRUE(Until(
        [&] {
            watchTheRocks();
            return nearest() < kCloseIn;
        },
        1500))
        << "one comes up to the hero";
    EXPECT_TRUE(cameRound) << "their way bends round the outcrop";
    EXPECT_FALSE(onTheRocks);
    const ControllerMonster* brain = nullptr;
    for (uint32_t id : ids) {
        auto* brigand = ObjectManager::Instance().GetObject<Monster>(id);
        if (brigand != nullptr && Distance(*brigand, *hero) < kCloseIn) {
            brain = BrainOf(*brigand);
        }
    }
    ASSERT_NE(brain, nullptr);
    EXPECT_GT(const_cast<ControllerMonster*>(brain)->GetThreatTable().GetThreat(hero->GetObjectId()), 10.0f)
        << "the hero angers it beyond its tolerance";
    Picture("fight_engaged");
    const float fullLife = hero->GetLife();
    ASSERT_TRUE(Until([&] { return hero->GetLife() < fullLife; }, 600)) << "and strikes";
    EXPECT_LT(nearest(), kCloseIn) << "from where it stands close by";

    // The hero fells the first with plain blows of its sword, which calls the others when it is
    // hit, and the rest with its heavy blow.
    const uint32_t plainBlow = hero->GetSkillManager().GetDefaultWeaponAttackId();
    ASSERT_NE(plainBlow, 0u);
    const uint32_t heavyBlow = hero->GetSkillManager().GetSkillIdByName(kHeavyBlow);
    ASSERT_NE(heavyBlow, 0u) << "the hero knows its blow";
    Monster* first = NearestLiving(ids);
    ASSERT_NE(first, nullptr);
    const int32_t callsBefore = first->GetDistressCalls().GetCallsLeft();
    ASSERT_TRUE(FightUntilDead(*first, plainBlow, 1200, true)) << "plain blows of the sword fell a brigand";
    // Its swing lasts sixteen frames at twenty-four a second; held, the next follows sooner.
    constexpr int kSwingMs = 16 * 1000 / 24;
    EXPECT_LT(longestPause_ * PlayHarness::kFrameMilliseconds, kSwingMs) << "a held blow strikes again without a pause";
    EXPECT_LT(first->GetDistressCalls().GetCallsLeft(), callsBefore) << "hit, it called for help";
    EXPECT_LT(lowestArm_, 0.0f) << "the hero's arm swings up for its blows";
    Picture("fight_first_down");
    // Felled in view, a brigand falls as a rag doll, thrown by the blow.
    EXPECT_EQ(first->GetPhysicsType(), PhysicsType::RagDoll) << "the brigand falls as a rag doll";
    EXPECT_TRUE(first->HasPhysicsObject());
    falls_[first->GetObjectId()] = 1.0f;
    for (int i = 0; i < 8 && Step(); ++i) {
        WatchFalls();
    }
    Picture("fight_first_falls");
    for (Monster* next = NearestLiving(ids); next != nullptr; next = NearestLiving(ids)) {
        falls_[next->GetObjectId()] = 1.0f;
        ASSERT_TRUE(FightUntilDead(*next, heavyBlow, 1500, false)) << "the blow fells a brigand";
        EXPECT_LT(longestPause_ * PlayHarness::kFrameMilliseconds, kSwingMs)
            << "tapped again at rest, it strikes again at once";
    }
    EXPECT_EQ(hero->GetLifeState(), LifeState::Alive);
    Picture("fight_won");
    // The bodies come to rest lying on the ground before the simulation lets them go.
    ASSERT_TRUE(Until([&] { return !WatchFalls(); }, 300)) << "the bodies come to rest";
    for (const auto& [id, lowest] : falls_) {
        EXPECT_LT(lowest, 0.5f) << "brigand " << id << " fell, its spine lying";
    }

    // Three brigands of its own level, felled by the hero alone, are worth their whole 400
    // experience each: the 1200 take it past the 1000 its first level asks. Should the brigands
    // fell it on the way, each fall at its first level costs it 50.
    EXPECT_EQ(hero->GetLevel(), 2) << "the kills raise the hero a level";
    const uint32_t earned = hero->GetExperience();
    EXPECT_LE(earned, 1200u);
    EXPECT_EQ((1200u - earned) % 50u, 0u) << earned;

    // Each brigand left its leather cap where it fell, and one copper ring for the hero, who
    // fights in no party.
    EXPECT_EQ(ItemsNear(kRing, 40.0f), 3) << "a ring from each brigand";
    // Each brigand left its leather cap where it fell. Ordered to the nearest, the hero walks
    // there, stoops for it and puts it on.
    Item* cap = NearestItem(kCap, 30.0f);
    ASSERT_NE(cap, nullptr) << "the brigands drop their caps";
    const uint32_t capId = cap->GetObjectId();
    WorldVec3 capAt = cap->GetCoords().GetOrigin();
    uint32_t capTarget = capId;
    EXPECT_FALSE(Brain()->HandleTap(true, false, false, capAt, capTarget)) << "a tap on an item is no walk";
    const std::string toCap = Brain()->GetCurrentStateName();
    EXPECT_TRUE(toCap == "MoveToItem" || toCap == "PickupItem") << toCap;
    ASSERT_TRUE(Until([&] { return !cap->IsInWorld(); }, 600)) << "it picks the cap up";
    EXPECT_EQ(hero->GetCombatManager().GetEquipManager().GetItemInSlot(static_cast<int32_t>(AttachSlot::Head)), capId)
        << "and wears it";
    EXPECT_TRUE(Until([&] { return Brain()->GetCurrentStateName() == "Idle"; }, 100)) << "then stands up again";
    EXPECT_GT(cap->GetCoords().GetOrigin().GetRegionPosition().y - hero->GetCoords().GetOrigin().GetRegionPosition().y,
              1.9f)
        << "on its head";
    Picture("fight_looted");

    // Their chief waits by its fire; the hero walks up to it, the chief strikes far harder, and
    // the hero falls. Its controller brings it back, alive, where it entered the world.
    ASSERT_NE(SetDownProxy(kChiefFire, InMeadow(25.0f, 42.0f)), nullptr);
    Monster* chief = nullptr;
    ASSERT_TRUE(Until(
        [&] {
            const std::vector<Monster*> found = MonstersNear(InMeadow(25.0f, 42.0f), 12.0f, kChief);
            chief = found.empty() ? nullptr : found.front();
            return chief != nullptr;
        },
        300))
        << "the fire's proxy puts the chief by it";
    ASSERT_TRUE(Until(
        [&] {
            if (Brain()->GetCurrentStateName() == "Idle" || Brain()->GetCurrentStateName() == "LongIdle") {
                WalkTo(chief->GetPosition());
            }
            return hero->GetLifeState() != LifeState::Alive;
        },
        3000))
        << "the hero walks up to it and falls";
    EXPECT_EQ(hero->GetLastAttackerId(), chief->GetObjectId()) << "to the chief";
    Picture("fight_fallen");
    // Once its death has played, the controller starts a respawn: the screen goes black for a
    // second, the place it rises at is made ready, and a second later the hero rises there.
    ASSERT_TRUE(Until([&] { return hero->GetLifeState() == LifeState::Dead; }, 600)) << "its death ends";
    EXPECT_LT(Upright(*hero, "Root"), 0.2f) << "with the hero lying on the ground";
    Picture("fight_dead");
    int deadFrames = 0;
    bool respawnStarted = false;
    ASSERT_TRUE(Until(
        [&] {
            respawnStarted = respawnStarted || Brain()->GetRespawnActivityId() != 0;
            ++deadFrames;
            return hero->GetLifeState() == LifeState::Alive;
        },
        3000))
        << "and rises again";
    EXPECT_TRUE(respawnStarted);
    EXPECT_GE(deadFrames * kFrameMs, 2000) << "not before the respawn is ready";
    EXPECT_LT(world_->GetDistance(hero->GetPosition(), start), 2.0f) << "where it entered the world";
    EXPECT_EQ(hero->GetLevel(), 2) << "dying costs experience, never a level";
    EXPECT_EQ(hero->GetExperience(), std::max(earned - 100u, 1000u)) << "fifty points a level";
    EXPECT_TRUE(Until([&] { return Upright(*hero, "Root") > 0.99f; }, 60)) << "on its feet";
    Picture("fight_risen");

    // Risen, it takes orders again and can go back to the fight.
    ASSERT_TRUE(Until([&] { return Brain()->GetCurrentStateName() == "Idle"; }, 300));
    EXPECT_TRUE(Strike(heavyBlow, *chief)) << "it can fight again";
    const std::string again = Brain()->GetCurrentStateName();
    EXPECT_TRUE(again == "MoveToUseSkill" || again == "UseSkill") << again;
    EXPECT_EQ(UnexpectedErrorLines(log_), "");
}

} // namespace
} // namespace GAME::Testing
