/*
 * Exercises small world objects (decorations, skill effects, critters, markers, music volumes,
 * movement points and traffic nodes) by writing a text record, creating the object from it and
 * checking what it read and how it behaves. The first tests call static helpers or the editor
 * filter directly and need no world. The others share a fixture whose game world is started before
 * each test, and its creation helper goes through the real object manager. Time passes only when a
 * test calls an update, so states and radii can be checked at exact milliseconds. Messages reach
 * their receivers through the global event manager, as they do in play.
 */
#include "Engine/Core/Engine.h"
#include "Engine/Entities/EditorFilter.h"
#include "Engine/Entities/MapMarker.h"
#include "Engine/Meshes/GraphicsMeshInstance.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Sound/Jukebox.h"
#include "Game/Characters/AmbientCharacter.h"
#include "Game/Characters/Monster.h"
#include "Game/Characters/Player.h"
#include "Game/Characters/Team.h"
#include "Game/WorldObjects/BoundingVolumeMusicEvent.h"
#include "Game/WorldObjects/Decoration.h"
#include "Game/WorldObjects/Markers.h"
#include "Game/WorldObjects/NpcTrafficNode.h"
#include "Game/WorldObjects/Prop.h"
#include "Game/WorldObjects/Puppet.h"
#include "Game/WorldObjects/RadiusMagic.h"
#include "Game/WorldObjects/StrategicMovementBase.h"
#include "Tests/Game/WorldObjects/ProxyTestWorld.h"
#include "Utility/Hash/MD5.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GAME::Testing {
namespace {

// The filter is a single shared instance, so it is destroyed first to drop entries that earlier
// tests may have left, and again at the end so that none leak out. Adding an id a second time
// replaces its type: 42 goes in as Volume, then as Proxy, and one Proxy entry remains.
TEST(EditorFilterTest, KeepsOneEntryPerEntityAndIgnoresIdZero) {
    EditorFilter::DestroyInstance();
    EditorFilter& filter = EditorFilter::Get();
    EXPECT_EQ(filter.GetFilterTypes().size(), 7u);
    filter.AddEntity(0, EditorFilterType::Volume);
    EXPECT_EQ(filter.GetEntityCount(), 0u);
    filter.AddEntity(42, EditorFilterType::Volume);
    filter.AddEntity(42, EditorFilterType::Proxy);
    EditorFilterType type{};
    ASSERT_TRUE(filter.FindEntity(42, type));
    EXPECT_EQ(type, EditorFilterType::Proxy);
    EXPECT_EQ(filter.GetEntityCount(), 1u);
    filter.RemoveEntity(42);
    EXPECT_FALSE(filter.FindEntity(42, type));
    EditorFilter::DestroyInstance();
    EXPECT_FALSE(EditorFilter::Exists());
}

// The chances add up in order and the first sum that reaches the draw wins, the bound included.
// With 30 and 50 the sums are 30 and 80: a draw of 30 still takes index 0, 60 and 80 take index 1,
// and 90 lies past the total and gives -1. An empty list gives -1 even for a draw of 0.
TEST(DecorationTest, TheNextAnimationFollowsTheRunningSumOfChances) {
    const std::vector<float> chances{30.0f, 50.0f};
    struct Case {
        float draw;
        int chosen;
    };
    for (const Case& c : {Case{20.0f, 0}, Case{30.0f, 0}, Case{60.0f, 1}, Case{80.0f, 1}, Case{90.0f, -1}}) {
        EXPECT_EQ(Decoration::ChooseAlternative(chances, c.draw), c.chosen) << "draw " << c.draw;
    }
    EXPECT_EQ(Decoration::ChooseAlternative({}, 0.0f), -1);
}

// Results count from 1, and 0 means nothing is attached. The last named slot here is the third, so
// the draw wraps at 3 and the trailing empty slot plays no part: draw 5 leaves 2 and picks slot 3.
// Draw 1 lands on the empty second slot, which stays a valid outcome instead of moving on to a
// neighbour.
TEST(DecorationTest, TheHighestNamedCandidateBoundsTheDrawAndAGapAttachesNothing) {
    const std::vector<std::string> names{"records/a.dbr", "", "records/c.dbr", ""};
    EXPECT_EQ(Decoration::ChooseAttachCandidate(names, 0), 1);
    EXPECT_EQ(Decoration::ChooseAttachCandidate(names, 1), 0);
    EXPECT_EQ(Decoration::ChooseAttachCandidate(names, 2), 3);
    EXPECT_EQ(Decoration::ChooseAttachCandidate(names, 5), 3);
    EXPECT_EQ(Decoration::ChooseAttachCandidate({"", "", "", ""}, 7), 0);
}

// Gives each test its own world with the game rules already made, so that a test body can create
// game objects straight away.
class SceneryTest : public ::testing::Test {
protected:
    void SetUp() override { world_.StartGame(); }

    // Writes the record, creates an object from it and returns null both when creation fails and
    // when the object is of another class. Tests therefore assert on the result before using it.
    // The class name in the record decides what is built; T only checks it.
    template <class T>
    T* Make(const std::string& name, const std::string& className, const std::string& lines = "") {
        world_.Record(name, className, lines);
        Object* object = ObjectManager::Instance().CreateObjectFromFile(name);
        return object != nullptr && object->IsA<T>() ? static_cast<T*>(object) : nullptr;
    }
    // Compares addresses and never follows the pointer, because the object may already be
    // destroyed. For the same reason the id must be read while the object still lives, before the
    // update that may remove it.
    static bool IsGone(const Object* object, uint32_t id) { return ObjectManager::Instance().GetObject(id) != object; }

    ProxyTestWorld world_;
};

TEST_F(SceneryTest, DecorationsBlockPathingUnlessAllowedAndCarryTheirVolume) {
    auto* blocking = Make<Decoration>("records/scenery/rock.dbr", "Decoration");
    world_.Record("records/scenery/rockvolume.dbr", "BoundingVolume", "radius,2,\n");
    world_.Record("records/scenery/flame.dbr", "Actor");
    // A record of class "Apparatus" also has to yield a Decoration, or the cast in the helper
    // would return null.
    auto* open = Make<Decoration>("records/scenery/grass.dbr", "Apparatus",
                                  "allowPathing,1,\nboundingVolume,records/scenery/rockvolume.dbr,\n"
                                  "attachObjectName1,records/scenery/flame.dbr,\n");
    ASSERT_NE(blocking, nullptr);
    ASSERT_NE(open, nullptr);
    EXPECT_TRUE(blocking->BlocksPathing());
    EXPECT_FALSE(open->BlocksPathing());
    EXPECT_FALSE(blocking->IsReplicated());
    // One candidate: the draw always takes it; the volume hangs at the origin as well.
    std::vector<std::string> attached;
    // The ids are turned into record names because the names are known beforehand and the ids are
    // not. An id that no longer has an object is skipped and would show up as a missing name
    // below.
    for (uint32_t id : open->GetAttachedIds()) {
        if (const Object* child = ObjectManager::Instance().GetObject(id)) {
            attached.push_back(child->GetObjectNameString());
        }
    }
    // The order counts too: the drawn attachment comes before the bounding volume.
    EXPECT_EQ(attached, (std::vector<std::string>{"records/scenery/flame.dbr", "records/scenery/rockvolume.dbr"}));
}

// The end radius is twice the skill radius, 2 * 5 = 10, and growth is linear in time. A second
// argument of 100 makes the full growth take 1000 ms, so after five updates of 100 ms the radius
// is 5.
TEST_F(SceneryTest, ARadiusRingGrowsToTwiceTheSkillRadiusAndThenLeaves) {
    auto* ring = Make<RadiusMagic>("records/skills/ring.dbr", "RadiusMagic");
    ASSERT_NE(ring, nullptr);
    ring->Initialize(5.0f, 100.0f);
    EXPECT_EQ(ring->GetEndRadius(), 10.0f);
    EXPECT_FALSE(ring->CanCollideWith(*ring));
    const uint32_t id = ring->GetObjectId();
    for (int i = 0; i < 5; ++i) {
        ring->Update(100);
    }
    float radius = 0.0f;
    ASSERT_TRUE(ring->GetFloatParameter(HashName("radius"), radius));
    EXPECT_FLOAT_EQ(radius, 5.0f);
    std::array<float, 4> strength{};
    ASSERT_TRUE(ring->GetVectorParameter(HashName("strength"), strength));
    EXPECT_FLOAT_EQ(strength[0], 0.0225f);
    EXPECT_EQ(strength[1], 0.0f);
    EXPECT_FLOAT_EQ(strength[3], 0.0225f);
    // Each parameter answers only to its own kind: the radius is a float and the strength a
    // vector. Asking for the other kind must return false, even though the name is known.
    EXPECT_FALSE(ring->GetFloatParameter(HashName("strength"), radius));
    EXPECT_FALSE(ring->GetVectorParameter(HashName("radius"), strength));

    // These bring the total to exactly 1000 ms. Removal needs a radius greater than the end
    // radius, so the ring survives this step and one more millisecond ends it.
    for (int i = 0; i < 5; ++i) {
        ring->Update(100);
    }
    EXPECT_FALSE(IsGone(ring, id)) << "at 1000 ms the radius is 10, not past it";
    ring->Update(1);
    EXPECT_TRUE(IsGone(ring, id));
}

// With no growth time even an update of 0 ms has to finish the ring, so this case cannot depend on
// elapsed time or on a division by the duration.
TEST_F(SceneryTest, ARingThatTakesNoTimeToGrowEndsAtItsFirstUpdate) {
    auto* ring = Make<RadiusMagic>("records/skills/flash.dbr", "RadiusMagic");
    ASSERT_NE(ring, nullptr);
    ring->Initialize(5.0f, 0.0f);
    const uint32_t id = ring->GetObjectId();
    ring->Update(0);
    EXPECT_TRUE(IsGone(ring, id));
}

// Follows the puppet from start to removal. Without animations there is nothing to wait for, so
// starting leads directly to the idle state. The fade times are given in seconds and kept in
// milliseconds, 0.5 becoming 500.
TEST_F(SceneryTest, APuppetWithoutAnimationsIdlesAtOnceAndFadesOutAtTheEnd) {
    auto* puppet = Make<Puppet>("records/skills/puppet.dbr", "Puppet", "fadeInTime,0,\nfadeOutTime,0.5,\n");
    ASSERT_NE(puppet, nullptr);
    EXPECT_EQ(puppet->GetFadeOutMs(), 500);
    const uint32_t id = puppet->GetObjectId();
    // Taken before the start, so the later comparison shows that a fade-in time of 0 leaves the
    // mesh colour alone instead of beginning from black.
    const std::array<float, 4> untouched = puppet->GetMeshInstance()->GetColor();
    puppet->Start();
    EXPECT_TRUE(puppet->IsIdle());
    puppet->Update(100);
    EXPECT_EQ(puppet->GetMeshInstance()->GetColor(), untouched) << "no fade-in time, no fade";
    puppet->OnAnimationEvent(puppet, HashName("End"));
    EXPECT_EQ(puppet->GetState(), PuppetState::Idle) << "an end while idle changes nothing";

    // Only this call begins the fade. Halfway through, 250 of 500 ms, the three colour channels
    // are at 0.5 while the fourth stays at 1. The puppet is removed once the whole 500 ms have
    // passed, so its pointer must not be used after the last update.
    puppet->End();
    EXPECT_EQ(puppet->GetState(), PuppetState::FadingOut);
    puppet->Update(250);
    EXPECT_EQ(puppet->GetMeshInstance()->GetColor(), (std::array<float, 4>{0.5f, 0.5f, 0.5f, 1.0f}));
    EXPECT_FALSE(IsGone(puppet, id));
    puppet->Update(250);
    EXPECT_TRUE(IsGone(puppet, id));
}

// Attaching places the prop at once: its coordinates match the holder's without an update in
// between. The holder is moved away from the origin first, since otherwise an unplaced prop would
// pass as well.
TEST_F(SceneryTest, APropHangsOnItsHolderAndComesOffAgain) {
    auto* holder = Make<Actor>("records/scenery/holder.dbr", "Actor");
    auto* prop = Make<Prop>("records/skills/scroll.dbr", "Prop");
    ASSERT_NE(holder, nullptr);
    ASSERT_NE(prop, nullptr);
    EXPECT_EQ(prop->GetSound(), nullptr);
    EXPECT_TRUE(prop->GetAttachPoint().empty());
    holder->SetCoords(WorldCoords(WorldVec3(nullptr, {5.0f, 1.0f, 7.0f})));
    prop->AttachTo(*holder);
    EXPECT_EQ(prop->GetParent(), holder);
    const Vec3 at = prop->GetCoords().GetOrigin().GetRegionPosition();
    EXPECT_EQ(at, (Vec3{5.0f, 1.0f, 7.0f})) << "an empty point is the holder's origin";
    prop->DetachFrom(*holder);
    EXPECT_EQ(prop->GetParent(), nullptr);
}

// The value is matched with its case: "Stooge" makes a controller and "stooge" makes none. The
// controller already exists after loading but is only pending; the initial update hands it over
// and clears the pending id. A record that names no team ends up with the monster team and a minor
// of 0.
TEST_F(SceneryTest, AmbientCharactersTakeTheirControllerFromOneExactValue) {
    auto* stooge = Make<AmbientCharacter>("records/critters/rat.dbr", "AmbientCharacter", "controllerType,Stooge,\n");
    auto* none = Make<AmbientCharacter>("records/critters/mouse.dbr", "AmbientCharacter", "controllerType,stooge,\n");
    ASSERT_NE(stooge, nullptr);
    ASSERT_NE(none, nullptr);
    // Looked up before the initial update, because the pending id is 0 afterwards.
    const Object* controller = ObjectManager::Instance().GetObject(stooge->GetPendingControllerId());
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->GetClassInfo().GetName(), "ControllerStooge");
    EXPECT_EQ(none->GetPendingControllerId(), 0u);
    EXPECT_EQ(stooge->GetControllerId(), 0u) << "the controller belongs to the critter from its initial update";

    stooge->InitialUpdate();
    EXPECT_EQ(stooge->GetControllerId(), controller->GetObjectId());
    EXPECT_EQ(stooge->GetPendingControllerId(), 0u);
    EXPECT_EQ(stooge->GetTeam().GetMajor(), static_cast<int32_t>(TeamMajor::Monster));
    EXPECT_EQ(stooge->GetTeam().GetMinor(), 0);
}

// A team named in the record survives the initial update, which would otherwise apply the monster
// default. The guard causes anger without any key for it, while the barrier reports false even
// though its record sets causesAnger to 1.
TEST_F(SceneryTest, AnAmbientCharacterKeepsItsRecordTeamAndABarrierCausesNoAnger) {
    auto* guard =
        Make<AmbientCharacter>("records/critters/guard.dbr", "AmbientCharacter", "defaultTeamMajor,TeamMajor_Human,\n");
    auto* barrier = Make<DynamicBarrier>("records/critters/wall.dbr", "DynamicBarrier", "causesAnger,1,\n");
    ASSERT_NE(guard, nullptr);
    ASSERT_NE(barrier, nullptr);
    guard->InitialUpdate();
    EXPECT_EQ(guard->GetTeam().GetMajor(), static_cast<int32_t>(TeamMajor::Human));
    EXPECT_TRUE(guard->GetCausesAnger());
    EXPECT_FALSE(barrier->GetCausesAnger());
}

TEST_F(SceneryTest, MarkersReadTheirKeysAndAnAreaAlwaysMarksTheMap) {
    auto* script = Make<ScriptPoint>("records/markers/script.dbr", "ScriptPoint",
                                     "scriptCharacter,records/npc/guide.dbr,\nsequenceNum,3,\nactorRadius,2,\n");
    auto* patrol = Make<PatrolPoint>("records/markers/patrol.dbr", "PatrolPoint");
    auto* area = Make<AreaOfInterest>("records/markers/area.dbr", "AreaOfInterest", "radius,4,\n");
    ASSERT_NE(script, nullptr);
    ASSERT_NE(patrol, nullptr);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(script->GetMeshName(), "System/Meshes/Sphere.msh");
    EXPECT_EQ(script->GetScriptCharacter(), "records/npc/guide.dbr");
    EXPECT_EQ(script->GetSequenceNum(), 3);
    // The actor radius widens the extents but not the hit box, which stays at zero size.
    EXPECT_EQ(script->GetExtents().half.x, 2.0f);
    EXPECT_EQ(script->GetHitBox(0).half.x, 0.0f);
    EXPECT_FALSE(patrol->IsVisible());
    EXPECT_FALSE(area->IsVisible());
    EXPECT_EQ(area->GetAreaRadius(), 4.0f);
    EXPECT_EQ(area->GetColor(), AreaOfInterest::kTint);
    std::vector<MapMarker> markers;
    area->AddMapMarkers(markers);
    ASSERT_EQ(markers.size(), 1u) << "an empty description still marks the map";
    EXPECT_EQ(markers[0].kind, MapMarkerKind::AreaOfInterest);
}

// Markers, volumes, sounds and proxies show themselves and join the editor filter only while levels
// are edited; the game never edits, so there they stay hidden and unlisted.
TEST_F(SceneryTest, EditorOnlyObjectsShowThemselvesOnlyInEditorMode) {
    // When filtered is false the type is not looked at. When shows is false the visibility is not
    // checked at all; it does not mean that the object must stay hidden.
    struct Case {
        const char* className;
        bool filtered;
        EditorFilterType type;
        bool shows;
    };
    const std::vector<Case> cases{
        {"ScriptPoint", false, {}, true},
        {"PatrolPoint", true, EditorFilterType::PatrolPoint, true},
        {"AreaOfInterest", false, {}, true},
        {"NpcWanderPoint", true, EditorFilterType::WanderPoint, true},
        {"BoundingVolume", true, EditorFilterType::Volume, true},
        {"BoundingVolumeMusicEvent", true, EditorFilterType::Volume, false},
        {"SoundObject", true, EditorFilterType::Sound, true},
        {"Proxy", true, EditorFilterType::Proxy, true},
    };
    // Keeps counting over both passes, so each object gets a record name of its own and none is
    // created from a record that an earlier case wrote.
    int made = 0;
    for (const bool editing : {false, true}) {
        // Set before the objects are created, so that both their loading and their initial update
        // see the mode under test.
        gEngine->SetEditorMode(editing);
        for (const Case& c : cases) {
            const std::string name = "records/editoronly/" + std::to_string(made++) + ".dbr";
            auto* entity = Make<Entity>(name, c.className);
            ASSERT_NE(entity, nullptr) << c.className;
            entity->InitialUpdate();
            if (c.shows) {
                EXPECT_EQ(entity->IsVisible(), editing) << c.className << (editing ? " in the editor" : " in a game");
            }
            EditorFilterType type{};
            // Existence is asked first because Get creates the filter when there is none. In the
            // game pass a missing filter simply counts as not listed.
            const bool listed = EditorFilter::Exists() && EditorFilter::Get().FindEntity(entity->GetObjectId(), type);
            EXPECT_EQ(listed, c.filtered && editing) << c.className << (editing ? " in the editor" : " in a game");
            if (listed) {
                EXPECT_EQ(type, c.type) << c.className;
            }
        }
    }
    // Turns editing off again so that the world is taken down in its normal mode.
    gEngine->SetEditorMode(false);
}

// The second key is 0 and gives no ring, which leaves radii 30 and 10. The first update creates
// the volumes, attaches them and sorts the rings from smallest to largest, so index 0 is the core
// and index 1 the outer ring from then on.
TEST_F(SceneryTest, MusicEventRingsSortByRadiusAndTheCorePlaysOnce) {
    auto* music =
        Make<BoundingVolumeMusicEvent>("records/sounds/shrinemusic.dbr", "BoundingVolumeMusicEvent",
                                       "boundingVolumeRadius1,30,\nboundingVolumeRadius2,0,\nboundingVolumeRadius3,10,"
                                       "\neventMusicFile,records/music/shrine.dbr,\n");
    auto* hero = static_cast<Player*>(ObjectManager::Instance().CreateObjectByClassName("Player", 0));
    ASSERT_NE(music, nullptr);
    ASSERT_NE(hero, nullptr);
    ASSERT_EQ(music->GetRings().size(), 2u);
    EXPECT_EQ(music->GetRings()[0].radius, 30.0f) << "in key order until attached";
    music->Update(16);
    ASSERT_FALSE(music->IsAttachPending());
    const auto& rings = music->GetRings();
    EXPECT_EQ(rings[0].radius, 10.0f);
    EXPECT_EQ(rings[1].radius, 30.0f);
    EXPECT_TRUE(rings[0].attached && rings[1].attached);
    EXPECT_EQ(music->GetAttachedIds(), (std::vector<uint32_t>{rings[0].volumeId, rings[1].volumeId}));

    // Sends an enter or exit event as the volumes would, without moving anything. Both concrete
    // events are declared because the sent object has to be of the type that its event name stands
    // for; the shared base only fills in the two ids.
    auto send = [&](bool enter, uint32_t volumeId, uint32_t entityId) {
        GameEvent_EnterBoundingVolume in;
        GameEvent_ExitBoundingVolume out;
        BoundingVolumeEvent& event = enter ? static_cast<BoundingVolumeEvent&>(in) : out;
        event.volumeId = volumeId;
        event.entityId = entityId;
        EventManager::Instance()->SendEvent(event,
                                            enter ? "GameEvent_EnterBoundingVolume" : "GameEvent_ExitBoundingVolume");
    };
    Jukebox& jukebox = Jukebox::Get();
    // The music object's own id serves as an entity that is not a player, so the fade must not
    // start.
    send(true, rings[1].volumeId, music->GetObjectId());
    EXPECT_NE(jukebox.GetMusicFadeLevel(), 4999) << "only players count";
    send(true, rings[1].volumeId, hero->GetObjectId());
    EXPECT_EQ(jukebox.GetMusicFadeLevel(), 4999) << "the outer ring fades the music out over 5 s";
    // Entering the core finishes the event. The exit from the outer ring that follows must
    // therefore leave the fade level as it was.
    send(true, rings[0].volumeId, hero->GetObjectId());
    EXPECT_TRUE(music->IsFinished());
    send(false, rings[1].volumeId, hero->GetObjectId());
    EXPECT_EQ(jukebox.GetMusicFadeLevel(), 4999) << "finished: leaving fades nothing back in";
}

// The keys do not share one test: -3 stands under both of the first two keys but gives a single
// ring. The tiny 0.00005 under the third key counts as no radius, and 5 is accepted, leaving -3
// and 5 in key order.
TEST_F(SceneryTest, RadiusKeysAcceptRingsByTheirOwnRules) {
    auto* keys = Make<BoundingVolumeMusicEvent>("records/sounds/negative.dbr", "BoundingVolumeMusicEvent",
                                                "boundingVolumeRadius1,-3,\nboundingVolumeRadius2,-3,\n"
                                                "boundingVolumeRadius3,0.00005,\nboundingVolumeRadius4,5,\n");
    ASSERT_NE(keys, nullptr);
    ASSERT_EQ(keys->GetRings().size(), 2u);
    EXPECT_EQ(keys->GetRings()[0].radius, -3.0f);
    EXPECT_EQ(keys->GetRings()[1].radius, 5.0f);
}

// The volume listens for the start of a death and compares the creature's id with the boss it was
// given. The first event carries a different id, here the volume's own, to show that the death of
// another creature does not end it.
TEST_F(SceneryTest, ABossVolumeEndsWhenItsMonsterStartsToDie) {
    world_.Record("records/creatures/boss.dbr", "Monster");
    auto* boss = static_cast<Monster*>(ObjectManager::Instance().CreateObjectFromFile("records/creatures/boss.dbr"));
    auto* volume = Make<BoundingVolumeBossMonster>("records/sounds/bossvolume.dbr", "BoundingVolumeBossMonster",
                                                   "boundingVolumeRadius1,5,\nboundingVolumeRadius2,10,\n");
    ASSERT_NE(boss, nullptr);
    ASSERT_NE(volume, nullptr);
    volume->SetBoss(boss->GetObjectId());
    GameEvent_CreatureStartDeath other;
    other.creatureId = volume->GetObjectId();
    EventManager::Instance()->SendEvent(other, "GameEvent_CreatureStartDeath");
    EXPECT_FALSE(volume->IsFinished());
    GameEvent_CreatureStartDeath death;
    death.creatureId = boss->GetObjectId();
    EventManager::Instance()->SendEvent(death, "GameEvent_CreatureStartDeath");
    EXPECT_TRUE(volume->IsFinished());
}

// Created alone, the point belongs to no entity group, and its initial update therefore disables
// it. The change is instant, with animation sounds held back until the animation's "End" event
// lifts that again. Later updates must not bring the point back.
TEST_F(SceneryTest, APointNotPlacedInAnEntityGroupIsDisabled) {
    auto* point = Make<StrategicMovementBase>("records/markers/stone.dbr", "StrategicMovementBase",
                                              "bindDistance,4,\nlightFadeInTime,0,\n");
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->GetLightFadeInMs(), 1) << "a fade-in time of 0 is 1 ms";
    EXPECT_EQ(point->GetBindDistance(), 4.0f);
    EXPECT_TRUE(point->BlocksPathing());
    EXPECT_TRUE(point->IsKeptInLevelState());
    point->InitialUpdate();
    EXPECT_EQ(point->GetState(), StrategicMovementState::Disabled);
    EXPECT_FALSE(point->IsUsable());
    EXPECT_TRUE(point->AreAnimationSoundsSuppressed()) << "an instant change silences the animation sounds";
    point->OnAnimationEvent(point, HashName("End"));
    EXPECT_FALSE(point->AreAnimationSoundsSuppressed());
    point->Update(16);
    EXPECT_EQ(point->GetState(), StrategicMovementState::Disabled) << "a disabled point stays so";
}

// The link is written with backslashes while the level names its records with forward slashes, so
// both spellings must lead to the same node. Nodes only hold a name after loading; the first
// hierarchy update turns it into an object id.
TEST_F(SceneryTest, TrafficNodesLinkToTheirNextNodeWhicheverComesFirst) {
    world_.Record("records/traffic/first.dbr", "NpcTrafficNode", "nextTrafficNode,records\\traffic\\second.dbr,\n");
    world_.Record("records/traffic/second.dbr", "NpcTrafficNode", "canBeFinalDestination,0,\n");
    ASSERT_TRUE(world_.Build({{"records/traffic/first.dbr", {5, 0, 5}, UniqueId(4, 4, 4, 4)},
                              {"records/traffic/second.dbr", {15, 0, 5}, UniqueId(5, 5, 5, 5)}}));
    ASSERT_TRUE(world_.LoadA());
    NpcTrafficNode* first = nullptr;
    NpcTrafficNode* second = nullptr;
    // The nodes are told apart by whether they name a successor, not by their place in the list,
    // since the test relies on no loading order. The conditional selects which of the two pointers
    // is assigned.
    for (NpcTrafficNode* node : world_.OfClass<NpcTrafficNode>()) {
        (node->nextNodeName.empty() ? second : first) = node;
    }
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(second->canBeFinalDestination);
    EXPECT_TRUE(first->canBeFinalDestination);
    world_.UpdateA(16);
    EXPECT_EQ(first->nextNodeId, second->GetObjectId());
    // A node that names no successor keeps id 0, which marks the end of the chain.
    EXPECT_EQ(second->nextNodeId, 0u);
}

} // namespace
} // namespace GAME::Testing
