// The hero's own ways of travel in the built sample valley. A new hero learns the stone on the
// village green and is set down in the fields, where the storm's step carries her in a flash to
// the point she aims at. There the portal stone raises her portal at her feet; she walks onto it
// and it asks for the travel menu, which carries her home to the village stone. From the stone,
// whose menu lists her portal, she goes back to where the portal stands: she arrives beside it,
// and the portal, taken off the list by that journey, shuts and is gone two seconds later.
// Pictures go to the screenshot folder as portal_<step>.png.
#include "Engine/Core/EventManager.h"
#include "Engine/Core/GameEvents.h"
#include "Engine/Objects/ObjectManager.h"
#include "Game/Skills/Skill.h"
#include "Game/Skills/SkillManager.h"
#include "Game/WorldObjects/FixedItemTeleport.h"
#include "Tests/Play/Travel/TravelPlay.h"

#include <gtest/gtest.h>

#include <vector>

namespace GAME::Testing {
namespace {

constexpr const char* kStormMastery = "Records/Skills/Storm/StormMastery.dbr";
constexpr const char* kStormStep = "Records/Skills/Storm/StormStep.dbr";
constexpr const char* kPortal = "Records/Item/Teleporters/ArtifactShrine.dbr";
/// The point of the fields' street the hero's step is aimed at, where she raises her portal
/// (valley x, z).
constexpr Vec2 kInTheFields{96.0f, 31.0f};

/// The objects that asked for the travel menu, in order, while it lives.
class TravelMenuRequests : public EventHandlerInterface {
public:
    TravelMenuRequests() { EventManager::Instance()->RegisterEventHandler("GameEvent_ActivateTeleportMenu", this); }
    ~TravelMenuRequests() override {
        EventManager::Instance()->UnregisterEventHandler("GameEvent_ActivateTeleportMenu", this);
    }
    void HandleEvent(const GameEvent& event) override {
        sources.push_back(static_cast<const GameEvent_ActivateTeleportMenu&>(event).shrineId);
    }
    void SendEvent(const GameEvent& event) override { HandleEvent(event); }
    const char* GetOwnerTypeName() const override { return "TravelMenuRequests"; }

    std::vector<uint32_t> sources;
};

class PortalPlay : public TravelPlayBase {
protected:
    unsigned Seed() const override { return 19; }

    FixedItemTeleport* PortalNear(const WorldVec3& at, float within) const {
        std::vector<Entity*> found;
        world_->GetEntitiesInRadius(found, at.GetRegion(), at.GetRegionPosition(), within, false, 0);
        for (Entity* entity : found) {
            if (entity->IsA<FixedItemTeleport>() && NameIs(*entity, kPortal)) {
                return static_cast<FixedItemTeleport*>(entity);
            }
        }
        return nullptr;
    }
    /// A tap on a thing of the world: the hero walks up to it and uses it.
    void TapOn(const Entity& thing) {
        WorldVec3 position = thing.GetCoords().GetOrigin();
        uint32_t target = thing.GetObjectId();
        Brain()->HandleTap(true, false, false, position, target);
    }

    TravelMenuRequests menus_;
};

TEST_F(PortalPlay, TheStormStepCarriesTheHeroAndHerPortalTakesHerHomeAndBack) {
    Player* hero = Hero();
    GameEngine& rules = TheGameEngine();
    ASSERT_TRUE(SettleLoading());
    ASSERT_NO_FATAL_FAILURE(LearnStone(kBesideTheVillageStone, kVillageStoneAt, kVillageStone));
    const UniqueId villageId = StoneAt(kVillageStoneAt, kVillageStone)->GetUniqueId();

    // The storm's step: the mastery raised far enough to open it, and the step learned.
    SkillManager& skills = hero->GetSkillManager();
    const uint32_t masteryId = skills.GetSkillIdByName(kStormMastery);
    const uint32_t stepId = skills.GetSkillIdByName(kStormStep);
    ASSERT_NE(stepId, 0u) << "the storm's tree holds the step";
    auto* step = ObjectManager::Instance().GetObject<Skill>(stepId);
    ASSERT_NE(step, nullptr);
    skills.AddSkillLevels(masteryId, step->GetRequiredMasteryLevel());
    skills.AddSkillLevels(stepId, 1);
    Steps(2);
    ASSERT_EQ(step->GetLevel(), 1) << "the mastery opens the step";

    // In the fields she aims the step at a point of the street ahead of her and is there at once,
    // with all her energy.
    ASSERT_NO_FATAL_FAILURE(SetDownAt(kOnTheFieldsStreet));
    Picture("portal_fields");
    const WorldVec3 aimed = InValley(*world_, kInTheFields.x, kInTheFields.y);
    ASSERT_GT(DistanceTo(aimed), 6.0f);
    const float mana = hero->GetMana();
    {
        WorldVec3 position = aimed;
        uint32_t target = 0;
        ASSERT_TRUE(Brain()->UseSkill(false, stepId, position, target, false)) << "the step is cast";
    }
    ASSERT_TRUE(Until([&] { return DistanceTo(aimed) < 1.0f; }, 120))
        << "the step carries her to the point; she is " << DistanceTo(aimed) << " from it";
    EXPECT_FLOAT_EQ(hero->GetMana(), mana) << "the step costs no energy";
    Steps(20);
    Picture("portal_storm_step");

    // The portal stone raises her portal where she stands.
    ASSERT_FALSE(rules.HasLocalPortal());
    UIButtonStatic& stone = Hud().GetPortalStoneButton();
    ASSERT_TRUE(Until([&] { return !stone.IsDisabled(); }, 30)) << "a hero who knows a stone may raise a portal";
    steps_.Tap(PlayerSteps::PlacedMiddle(stone, {0.0f, 0.0f}, LayoutScale()));
    ASSERT_TRUE(Until([&] { return rules.HasLocalPortal(); }, 30)) << "the portal stone raises a portal";
    ASSERT_EQ(rules.GetPortals().size(), 1u);
    const PlayerPortal raised = rules.GetPortals().front();
    EXPECT_EQ(raised.ownerId, hero->GetObjectId());
    EXPECT_LT(DistanceTo(raised.position.GetOrigin()), 0.5f) << "where she stood";
    FixedItemTeleport* portal = nullptr;
    ASSERT_TRUE(Until([&] { return (portal = PortalNear(raised.position.GetOrigin(), 1.0f)) != nullptr; }, 30))
        << "the portal stands in the fields";
    const uint32_t portalId = portal->GetObjectId();
    EXPECT_EQ(portalId, raised.portalId);
    EXPECT_FALSE(portal->IsLocked());
    EXPECT_EQ(portal->GetDisplayName(false), L"Portal of Ylva");
    EXPECT_FALSE(Hud().GetPortalStoneHighlightButton().IsHidden()) << "the stone shows her portal open";
    Steps(30);
    Picture("portal_raised");

    // She steps off a few strides, walks back onto it and it asks for the travel menu.
    ASSERT_TRUE(steps_.WalkThrough({{kInTheFields.x - 4.0f, kInTheFields.y}}, 400, 1.0f)) << steps_.WhyNotWalked();
    TapOn(*portal);
    ASSERT_TRUE(Until([&] { return !menus_.sources.empty(); }, 400)) << "she walks onto the portal";
    EXPECT_EQ(menus_.sources, std::vector<uint32_t>{portalId}) << "the portal asks for the travel menu";
    EXPECT_LT(DistanceTo(raised.position.GetOrigin()), 1.5f);

    // The menu takes her home to the village stone; the portal stays open behind her.
    ASSERT_NO_FATAL_FAILURE(TravelTo(villageId));
    ASSERT_NO_FATAL_FAILURE(UntilInPassage());
    ASSERT_NO_FATAL_FAILURE(UntilArrived());
    EXPECT_LT(DistanceTo(kVillageStoneAt), 1.5f) << "on the village stone's step";
    EXPECT_TRUE(rules.IsPortal(portalId)) << "her portal is still open";
    Steps(30);
    Picture("portal_home");

    // From the stone, whose menu lists her portal, she goes back through it: the journey closes it.
    StrategicMovementTeleportShrine* home = StoneAt(kVillageStoneAt, kVillageStone);
    ASSERT_NE(home, nullptr);
    ASSERT_TRUE(steps_.WalkThrough({kBesideTheVillageStone}, 400, 1.0f)) << steps_.WhyNotWalked();
    TapOn(*home);
    ASSERT_TRUE(Until([&] { return menus_.sources.size() == 2; }, 400)) << "she uses the stone";
    EXPECT_EQ(menus_.sources.back(), home->GetObjectId());
    const PlayerPortal* listed = rules.FindPortal(portalId);
    ASSERT_NE(listed, nullptr);
    ASSERT_NO_FATAL_FAILURE(TravelTo(listed->position.GetOrigin()));
    rules.ClosePortal(rules.GetLocalPlayerId());
    EXPECT_FALSE(rules.HasLocalPortal()) << "her own portal closes once she goes to it";
    ASSERT_NO_FATAL_FAILURE(UntilInPassage("portal_passage"));
    ASSERT_NO_FATAL_FAILURE(UntilArrived());
    EXPECT_LT(DistanceTo(raised.position.GetOrigin()), 1.5f) << "back where the portal was raised";
    EXPECT_TRUE(Hud().GetPortalStoneHighlightButton().IsHidden());

    // The portal, no longer listed, is shut and, two seconds on, gone.
    portal = ObjectManager::Instance().GetObject<FixedItemTeleport>(portalId);
    if (portal != nullptr) {
        EXPECT_TRUE(portal->IsLocked()) << "an unlisted portal shuts";
        Picture("portal_shut");
    }
    ASSERT_TRUE(Until([&] { return ObjectManager::Instance().GetObject<FixedItemTeleport>(portalId) == nullptr; },
                      3000 / kFrameMs))
        << "and is gone";
    EXPECT_EQ(PortalNear(raised.position.GetOrigin(), 3.0f), nullptr);
    Steps(10);
    Picture("portal_back");
}

// The portal stone's key does what a tap on the stone does: once she knows a stone, L raises her
// portal where she stands.
TEST_F(PortalPlay, TheLKeyRaisesThePortalWhereTheHeroStands) {
    GameEngine& rules = TheGameEngine();
    ASSERT_TRUE(SettleLoading());
    steps_.Key(SDL_SCANCODE_L);
    Steps(10);
    EXPECT_FALSE(rules.HasLocalPortal()) << "no portal before she knows a stone";
    ASSERT_NO_FATAL_FAILURE(LearnStone(kBesideTheVillageStone, kVillageStoneAt, kVillageStone));
    ASSERT_NO_FATAL_FAILURE(SetDownAt(kOnTheFieldsStreet));
    const WorldVec3 standing = Hero()->GetPosition();
    UIButtonStatic& stone = Hud().GetPortalStoneButton();
    ASSERT_TRUE(Until([&] { return !stone.IsDisabled(); }, 30));
    steps_.Key(SDL_SCANCODE_L);
    ASSERT_TRUE(Until([&] { return rules.HasLocalPortal(); }, 30)) << "L raises a portal";
    ASSERT_EQ(rules.GetPortals().size(), 1u);
    EXPECT_LT(DistanceTo(rules.GetPortals().front().position.GetOrigin()), 0.5f);
    EXPECT_LT(DistanceTo(standing), 0.5f) << "where she stands";
    Steps(30);
    Picture("portal_key");
}

} // namespace
} // namespace GAME::Testing
