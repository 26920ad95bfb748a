// Portals, quest objects, wells and the end-game portal in the small world: a boat that offers the
// passage to the other member of its group and carries the hero there on a yes, a passage to a
// region nobody knows refused, a player portal that only its owner's party may use and that goes
// two seconds after the rules drop it, the teleporter the rules place for a new portal, the unique
// id a portal carries to clients, the end-game question, and the open and shut looks that portals,
// quest objects and the end-game portal share.
#include "Game/WorldObjects/FixedItemTeleport.h"

#include "Engine/Core/EventManager.h"
#include "Engine/Core/GameEvents.h"
#include "Engine/Effects/FxPak.h"
#include "Engine/Entities/EntityGroup.h"
#include "Engine/Network/NetPacket.h"
#include "Engine/Network/NetPacketSerializer.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Game/Characters/Player.h"
#include "Game/Rules/Activities/GameActivity.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/MessageQueue.h"
#include "Game/Rules/PlayerManager.h"
#include "Game/WorldObjects/FixedItemQuestObject.h"
#include "Game/WorldObjects/FixedItemRodoviPortal.h"
#include "Tests/Game/WorldObjects/FixedItemFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Utility/Bytes/MemoryReader.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace GAME::Testing {
namespace {

constexpr const char* kBoat = "records/boats/ferry.dbr";
constexpr const char* kPortal = "records/item/teleporters/artifactshrine.dbr";
constexpr const char* kPlayer = "records/creature/pc/hero.dbr";
const UniqueId kBoatId(7, 7, 7, 1);
// No object is placed under this id: the dock exists only as a member of the group, with a region
// and a position.
const UniqueId kDockId(7, 7, 7, 2);

/// Counts the named event while it lives.
class EventCounter : public EventHandlerInterface {
public:
    // Counting starts here and ends with the counter's scope, so where a test declares one decides
    // which uses it sees.
    explicit EventCounter(const char* name) : name_(name) {
        EventManager::Instance()->RegisterEventHandler(name, this);
    }
    ~EventCounter() override { EventManager::Instance()->UnregisterEventHandler(name_, this); }
    void HandleEvent(const GameEvent& /*event*/) override { ++count; }
    // Both ways of delivery lead to the same count, so a test need not care which one an event
    // takes.
    void SendEvent(const GameEvent& event) override { HandleEvent(event); }
    const char* GetOwnerTypeName() const override { return "EventCounter"; }

    int count = 0;

private:
    // Kept as a pointer and needed again in the destructor, so the name has to outlive the
    // counter; the tests pass string literals.
    const char* name_;
};

// The least a packet needs to be for a writer to be built on it. Its own Write puts out nothing,
// because the test takes the bytes from the writer's body.
class BodyPacket : public NetPacket {
public:
    BodyPacket() : NetPacket(5) {}
    uint32_t Write() override { return 0; }
    std::string Describe(bool) override { return {}; }
};

class PortalTest : public FixedItemTest {
protected:
    void SetUp() override {
        // The base comes first because it starts the game and its single-player rules, which the
        // portals and players below are used under.
        FixedItemTest::SetUp();
        world_.Record(kBoat, "FixedItemTeleport", "staticPortal,1,\n");
        world_.Record(kPortal, "FixedItemTeleport", "");
        world_.Record(kPlayer, "Player", "unloadedBoundingBoxExtents,0.5,\n");
        world_.Record("records/controllers/player/charactercontrollerstub.dbr", "ControllerCharacter");
        world_.Record("records/controllers/player/playercontroller.dbr", "ControllerPlayer");
        GameActivityList::Get().Clear();
    }
    void TearDown() override {
        // Both lists are reached through Get and outlast the fixture. A "Boats" group left behind
        // would give the boat of the next test a destination, although that test first expects it
        // to have none.
        GameActivityList::Get().Clear();
        EntityGroupRegistry::Get().Clear();
    }
    /// One group, "Boats", of the boat and a dock in the region of the given id at (30, 0, 30).
    void Group(const std::vector<uint32_t>& dockRegion) {
        Bytes groups;
        // The 5 is the length of the name, whose letters follow without a terminator, and the last
        // 2 is the number of members written by the loop below.
        groups.I32(1).I32(1).U32(0).U32(5).Raw(std::vector<uint8_t>{'B', 'o', 'a', 't', 's'}).I32(2);
        for (const UniqueId& id : {kBoatId, kDockId}) {
            for (int w = 0; w < 4; ++w) {
                groups.U32(id.GetWord(w));
            }
            // Writes as many words as it is given, so the caller has to pass exactly four. With
            // fewer, the position would be read as part of the region id and everything after it
            // would shift.
            for (uint32_t word : dockRegion) {
                groups.U32(word);
            }
            // Both members get this same place. The boat that a test builds still stands where the
            // level puts it, at (10, 0, 10).
            groups.F32(30).F32(0).F32(30);
        }
        MemoryReader reader(groups.data.data(), groups.data.size());
        ASSERT_TRUE(EntityGroupRegistry::Get().ReadGroups(reader, true));
    }
    std::vector<uint32_t> RegionA() const {
        const auto& words = world_.A()->GetId().words;
        return {std::begin(words), std::end(words)};
    }
    Player* PlacePlayer(float x, float z, bool local = true) {
        auto* player = ObjectManager::Instance().CreateObjectFromFile<Player>(kPlayer);
        EXPECT_NE(player, nullptr);
        if (player == nullptr) {
            return nullptr;
        }
        EXPECT_TRUE(gEngine->GetWorld()->AddEntity(player, WorldCoords(world_.InA(x, z)), true));
        // Being the local player takes two steps: the player is marked as controlled here, and the
        // client's player manager is told its id. With local false neither happens, which makes
        // the player a stranger to this machine.
        if (local) {
            player->SetLocallyControlled(true);
            gGameEngine->GetPlayerManagerClient()->SetLocalPlayer(player->GetObjectId());
        }
        return player;
    }
    /// A portal opened by the owner as the rules open one: listed, then its teleporter placed.
    FixedItemTeleport* OpenPortal(const Player& owner, float x, float z) {
        // The id is drawn before the portal is listed because the rules create the teleporter
        // under the id they are handed, and that is how it is found again below.
        const uint32_t id = ObjectManager::Instance().NewObjectId();
        gGameEngine->AddPortal(WorldCoords(world_.InA(x, z)), owner.GetObjectId(), id, "Valley");
        auto* portal = ObjectManager::Instance().GetObject<FixedItemTeleport>(id);
        EXPECT_NE(portal, nullptr);
        return portal;
    }
    MessageQueue& Messages() { return gGameEngine->GetMessageQueue(); }
};

TEST_F(PortalTest, ABoatOffersThePassageToTheOtherMemberOfItsGroupAndCarriesTheHeroThereOnAYes) {
    Build({{kBoat, {10, 0, 10}, kBoatId}});
    Group(RegionA());
    Player* hero = PlacePlayer(11, 10);
    ASSERT_NE(hero, nullptr);
    auto* boat = Only<FixedItemTeleport>();
    ASSERT_NE(boat, nullptr);
    EXPECT_EQ(boat->GetTextTag(), "tagSBoatQuestion") << "the default question";
    EXPECT_TRUE(boat->IsUsable());

    EventCounter uses("GameEvent_FixedItemUse");
    // Using the boat only leaves an activity pending. The question reaches the message queue when
    // the activity list is updated, which is why no message is looked for before that.
    boat->Use(hero->GetObjectId());
    EXPECT_EQ(uses.count, 1);
    EXPECT_EQ(GameActivityList::Get().GetPendingCount(), 1u);
    GameActivityList::Get().Update(16);
    ASSERT_EQ(Messages().GetCount(), 1u);
    EXPECT_EQ(Messages().GetFirst().type, 0);
    EXPECT_EQ(Messages().GetFirst().buttons, MessageButtons::YesOrNo);

    // Another kind of reply does not answer the question.
    Messages().AddReply(6, true);
    GameActivityList::Get().Update(16);
    EXPECT_EQ(GameActivityList::Get().GetRunningCount(), 1u);
    // This reply has type 0, the type of the question seen above, so this one is taken as its
    // answer.
    Messages().AddReply(0, true);
    // The regions load on their own threads: each frame leaves them a moment of real time.
    for (int i = 0;
         i < 3000 && (GameActivityList::Get().GetRunningCount() + GameActivityList::Get().GetPendingCount()) > 0; ++i) {
        // Step moves the clocks and region A but not the activities, so those are updated
        // separately. The limit of 3000 turns, each sleeping 2 ms, allows about 6 s of real time
        // before the test gives up instead of hanging.
        Step(100);
        GameActivityList::Get().Update(100);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Tells a finished passage from a loop that ran into its limit.
    EXPECT_EQ(GameActivityList::Get().GetRunningCount(), 0u);
    // The hero started at (11, 10), so 30 and 30 can only have come from the dock's entry in the
    // group.
    const Vec3 at = hero->GetCoords().GetOrigin().GetRegionPosition();
    EXPECT_NEAR(at.x, 30.0f, 0.01f);
    EXPECT_NEAR(at.z, 30.0f, 0.01f);
    EXPECT_FALSE(hero->IsTeleporting());
}

TEST_F(PortalTest, APassageIsOfferedOnlyToTheLocalPlayerAndOnlyToAPlaceTheWorldKnows) {
    Build({{kBoat, {10, 0, 10}, kBoatId}});
    Player* stranger = PlacePlayer(12, 10, false);
    Player* hero = PlacePlayer(11, 10);
    ASSERT_TRUE(hero != nullptr && stranger != nullptr);
    auto* boat = Only<FixedItemTeleport>();
    ASSERT_NE(boat, nullptr);
    {
        // Each capture has its own block, so a message is tied to the one use made inside it.
        LogCapture log;
        boat->Use(hero->GetObjectId());
        EXPECT_TRUE(log.Contains("Requested to use a boat that was not in a group with a destination."));
    }
    // Four words that are not the id of region A: the boat now has a destination, but one the
    // world cannot find.
    Group({9, 9, 9, 9});
    boat->Use(stranger->GetObjectId());
    EXPECT_EQ(GameActivityList::Get().GetPendingCount(), 0u) << "another player's use is not ours to answer";
    {
        LogCapture log;
        boat->Use(hero->GetObjectId());
        EXPECT_TRUE(log.Contains("no passage"));
    }
    EXPECT_EQ(GameActivityList::Get().GetPendingCount(), 0u) << "no passage to a region nobody knows";

    // Created after the earlier uses, so the count of 0 below speaks for the locked boat alone.
    EventCounter uses("GameEvent_FixedItemUse");
    boat->SetLocked(true);
    boat->Use(hero->GetObjectId());
    EXPECT_EQ(uses.count, 0) << "a locked boat only sounds its lock";
    EXPECT_FALSE(boat->IsUsable());
}

TEST_F(PortalTest, APlayerPortalServesItsOwnersPartyAndTellsOthersNo) {
    Build({});
    Player* stranger = PlacePlayer(12, 10, false);
    Player* hero = PlacePlayer(11, 10);
    ASSERT_TRUE(hero != nullptr && stranger != nullptr);
    // The hero is the owner and, being placed with local left at true, also the local player. The
    // first use below therefore meets both conditions.
    FixedItemTeleport* portal = OpenPortal(*hero, 10, 10);
    ASSERT_NE(portal, nullptr);
    EXPECT_FALSE(portal->IsStaticPortal());
    EXPECT_TRUE(portal->IsUsable());

    EventCounter menus("GameEvent_ActivateTeleportMenu");
    portal->Use(hero->GetObjectId());
    EXPECT_EQ(menus.count, 1) << "the owner may use his own portal";
    EXPECT_EQ(Messages().GetCount(), 0u);

    // The stranger becomes the local player of this machine: he is told no.
    stranger->SetLocallyControlled(true);
    // From here on the same portal is seen from a machine whose player is not its owner. The menu
    // count has to stay at 1 while the refusal arrives as a message.
    gGameEngine->GetPlayerManagerClient()->SetLocalPlayer(stranger->GetObjectId());
    portal->Use(stranger->GetObjectId());
    EXPECT_EQ(menus.count, 1);
    ASSERT_EQ(Messages().GetCount(), 1u);
    EXPECT_EQ(Messages().GetFirst().type, FixedItemTeleport::kPortalErrorType);
    // Somebody else's use: nothing for this machine to show.
    portal->Use(hero->GetObjectId());
    EXPECT_EQ(menus.count, 1);
    EXPECT_EQ(Messages().GetCount(), 1u);
}

TEST_F(PortalTest, AnUnlistedPlayerPortalClosesAndGoesAfterTwoSecondsCountedInStepsOfAtMostATenth) {
    Build({});
    Player* hero = PlacePlayer(11, 10);
    ASSERT_NE(hero, nullptr);
    struct Case {
        int frameMs;
        int lastUpdateKept; // the update that first counts more than 2 s
    };
    // Each update counts its frame time, but no less than 1 ms and no more than 100. At 500 ms, 20
    // updates make exactly 2000, which is not yet over, and the 21st makes 2100. At 5 ms the 401st
    // makes 2005, and at 0 ms the 2001st makes 2001.
    for (const Case& c : {Case{500, 21}, Case{5, 401}, Case{0, 2001}}) {
        SCOPED_TRACE(c.frameMs);
        FixedItemTeleport* portal = OpenPortal(*hero, 10, 10);
        ASSERT_NE(portal, nullptr);
        // Copied while the portal still exists, since the pointer is worthless once the portal has
        // destroyed itself.
        const uint32_t id = portal->GetObjectId();
        // An update while the portal is still listed counts nothing and leaves it unlocked, so the
        // count starts with the removal.
        portal->Update(c.frameMs);
        EXPECT_FALSE(portal->IsLocked());
        EXPECT_EQ(portal->GetOrphanTime(), 0);
        gGameEngine->RemovePortal(id);
        for (int i = 1; i <= c.lastUpdateKept; ++i) {
            // Looks the object up before touching it: had the portal gone too early, the pointer
            // would dangle, and the assertion ends the test before it is used.
            ASSERT_NE(ObjectManager::Instance().GetObject<FixedItemTeleport>(id), nullptr) << "update " << i;
            portal->Update(c.frameMs);
            EXPECT_TRUE(portal->IsLocked());
        }
        EXPECT_GT(portal->GetOrphanTime(), FixedItemTeleport::kOrphanLifetimeMs);
        // Passing the limit and going are two separate updates. The one before took the count over
        // the limit and left the object alive, so its time could still be read; this one removes
        // it.
        portal->Update(c.frameMs);
        EXPECT_EQ(ObjectManager::Instance().GetObject<FixedItemTeleport>(id), nullptr);
    }
}

TEST_F(PortalTest, ListedAgainThePortalForgetsItsCountButStaysClosed) {
    Build({});
    Player* hero = PlacePlayer(11, 10);
    ASSERT_NE(hero, nullptr);
    FixedItemTeleport* portal = OpenPortal(*hero, 10, 10);
    ASSERT_NE(portal, nullptr);
    gGameEngine->RemovePortal(portal->GetObjectId());
    // Fifteen updates of 100 ms make 1500, which is under the limit, so the portal is still there
    // to be listed again.
    for (int i = 0; i < 15; ++i) {
        portal->Update(100);
    }
    EXPECT_EQ(portal->GetOrphanTime(), 1500);
    // Listed again under the id its teleporter already has: no second object.
    gGameEngine->AddPortal(WorldCoords(world_.InA(10, 10)), hero->GetObjectId(), portal->GetObjectId(), "Valley");
    EXPECT_EQ(world_.OfClass<FixedItemTeleport>().size(), 1u);
    portal->Update(100);
    // The count is dropped by the next update after the listing, not lowered step by step. The
    // lock set while the portal was unlisted is not taken back.
    EXPECT_EQ(portal->GetOrphanTime(), 0);
    EXPECT_TRUE(portal->IsLocked());
}

TEST_F(PortalTest, TheRulesPlaceANewPortalsTeleporterOnlyWhereALevelIsLoadedAndUnderAFreeId) {
    Build({});
    Player* hero = PlacePlayer(11, 10);
    ASSERT_NE(hero, nullptr);
    // The three portals of this test get three different owner ids, so none of them shares an
    // owner with an earlier one.
    const uint32_t freshId = ObjectManager::Instance().NewObjectId();
    gGameEngine->AddPortal(WorldCoords(world_.InA(20, 20)), hero->GetObjectId(), freshId, "Valley");
    auto* placed = ObjectManager::Instance().GetObject<FixedItemTeleport>(freshId);
    ASSERT_NE(placed, nullptr);
    EXPECT_TRUE(placed->IsInWorld());
    EXPECT_FALSE(placed->IsStaticPortal());

    // A position in no region still lists the portal but makes no object.
    const uint32_t nowhereId = ObjectManager::Instance().NewObjectId();
    // Coordinates built without arguments name no region. Being listed and having an object are
    // separate things here: the first succeeds and the second does not.
    gGameEngine->AddPortal(WorldCoords(), hero->GetObjectId() + 1, nowhereId, "Valley");
    EXPECT_TRUE(gGameEngine->IsPortal(nowhereId));
    EXPECT_EQ(ObjectManager::Instance().GetObject(nowhereId), nullptr);

    // An id that already names another object makes nothing either.
    gGameEngine->AddPortal(WorldCoords(world_.InA(21, 20)), hero->GetObjectId() + 2, hero->GetObjectId(), "Valley");
    // Still the one teleporter from the first call, and the id passed last goes on naming the
    // hero, who was not replaced.
    EXPECT_EQ(world_.OfClass<FixedItemTeleport>().size(), 1u);
    EXPECT_EQ(ObjectManager::Instance().GetObject(hero->GetObjectId()), hero);
}

TEST_F(PortalTest, APortalCarriesItsUniqueIdToTheClientsAfterTheFixedItemByte) {
    ObjectManager& objects = ObjectManager::Instance();
    auto* sender = static_cast<FixedItemTeleport*>(objects.CreateObjectByClassName("FixedItemTeleport"));
    auto* receiver = static_cast<FixedItemTeleport*>(objects.CreateObjectByClassName("FixedItemTeleport"));
    ASSERT_TRUE(sender != nullptr && receiver != nullptr);
    // The first and last words have four different bytes each, so a wrong byte order or a swapped
    // word shows up in the comparison.
    sender->SetUniqueId(UniqueId(0x04030201u, 2, 3, 0xA0B0C0D0u));
    BodyPacket packet;
    NetPacketWriter writer(packet);
    sender->WriteReplicationData(writer);
    const std::vector<uint8_t> body = writer.GetBody();
    ASSERT_GE(body.size(), 17u);
    // The tail is one byte and four words of 4 bytes, 17 in all. What the base classes write
    // before it is left open, so a change there does not fail this test.
    const std::vector<uint8_t> tail(body.end() - 17, body.end());
    // Words go out with the lowest byte first: 0x04030201 becomes 01 02 03 04 and 0xA0B0C0D0
    // becomes D0 C0 B0 A0.
    const std::vector<uint8_t> expected{1, 0x01, 0x02, 0x03, 0x04, 2, 0, 0, 0, 3, 0, 0, 0, 0xD0, 0xC0, 0xB0, 0xA0};
    EXPECT_EQ(tail, expected);

    // Sixteen zero bytes take the place of a header in front of the body, as the reader is handed
    // a whole datagram.
    std::vector<uint8_t> datagram(16, 0);
    datagram.insert(datagram.end(), body.begin(), body.end());
    PacketHeader header;
    NetPacketReader reader(header, datagram.data(), datagram.size());
    receiver->ReadReplicationData(reader);
    // Nothing may be left over: the receiver has to read exactly the bytes the sender wrote, or
    // whatever followed in a packet would be misread.
    EXPECT_EQ(reader.GetRemaining(), 0u);
    // Reading and applying are separate steps, and the id is asked for after the second.
    receiver->ApplyReplicationData();
    ASSERT_TRUE(receiver->HasUniqueId());
    EXPECT_EQ(receiver->GetUniqueId(), UniqueId(0x04030201u, 2, 3, 0xA0B0C0D0u));
    // Neither object was ever added to the world, so the test destroys both itself.
    objects.DestroyObject(sender);
    objects.DestroyObject(receiver);
}

// Takes over the whole portal set-up unchanged and only gives these tests a suite of their own.
class QuestObjectTest : public PortalTest {};

TEST_F(QuestObjectTest, AQuestObjectAnswersOnlyWhileLockedAndAWellNever) {
    world_.Record("records/quest/altar.dbr", "FixedItemQuestObject", "locked,1,\n");
    world_.Record("records/quest/well.dbr", "FixedItemWell", "");
    Build({{"records/quest/altar.dbr", {10, 0, 10}, UniqueId(8, 8, 8, 1)},
           {"records/quest/well.dbr", {14, 0, 10}, UniqueId(8, 8, 8, 2)}});
    Player* hero = PlacePlayer(11, 10);
    auto* altar = Only<FixedItemQuestObject>();
    auto* well = Only<FixedItemWell>();
    ASSERT_TRUE(hero != nullptr && altar != nullptr && well != nullptr);
    EXPECT_FALSE(well->IsUsable());

    EventCounter uses("GameEvent_FixedItemUse");
    // The lock works the other way round from a boat's: the altar can be used while it is locked
    // and no longer once it is unlocked.
    EXPECT_TRUE(altar->IsUsable());
    altar->Use(hero->GetObjectId());
    EXPECT_EQ(uses.count, 1);
    EXPECT_TRUE(altar->IsLocked()) << "the quest, not the use, opens it";
    altar->SetLocked(false);
    EXPECT_FALSE(altar->IsUsable());
    altar->Use(hero->GetObjectId());
    // Still 1, so using the unlocked altar sent no event.
    EXPECT_EQ(uses.count, 1);
}

TEST_F(QuestObjectTest, PortalsQuestObjectsAndTheEndGamePortalShowTheSideOfTheirLockWithItsEffect) {
    world_.Record("records/fx/open.dbr", "FxPak");
    world_.Record("records/fx/shut.dbr", "FxPak");
    // One text for all three records, so a difference in the results comes from the classes. They
    // all start locked, which makes the first change below an opening.
    const std::string looks = "openFxPakName,records/fx/open.dbr,\nclosedFxPakName,records/fx/shut.dbr,\nlocked,1,\n";
    world_.Record("records/quest/gate.dbr", "FixedItemTeleport", "staticPortal,1,\n" + looks);
    world_.Record("records/quest/altar.dbr", "FixedItemQuestObject", looks);
    world_.Record("records/ending/portal.dbr", "FixedItemRodoviPortal", looks);
    Build({{"records/quest/gate.dbr", {10, 0, 10}, UniqueId(8, 8, 8, 1)},
           {"records/quest/altar.dbr", {30, 0, 10}, UniqueId(8, 8, 8, 2)},
           {"records/ending/portal.dbr", {10, 0, 30}, UniqueId(8, 8, 8, 3)}});
    // The order matters at the end of the test, where the first entry is cast back to the portal
    // type it was fetched as.
    std::vector<FixedItem*> items = {Only<FixedItemTeleport>(), Only<FixedItemQuestObject>(),
                                     Only<FixedItemRodoviPortal>()};
    const auto effectsAt = [&](const FixedItem& item, const char* record) {
        std::vector<Entity*> near;
        const WorldVec3 at = item.GetCoords().GetOrigin();
        // The items stand at least 20 apart, so a radius of 1 around one of them finds none of the
        // effects of the others.
        gEngine->GetWorld()->GetEntitiesInRadius(near, at.GetRegion(), at.GetRegionPosition(), 1.0f, false, 0);
        return std::count_if(near.begin(), near.end(), [&](Entity* entity) {
            return entity->IsA<FxPak>() && entity->GetObjectNameString() == record;
        });
    };
    for (FixedItem* item : items) {
        ASSERT_NE(item, nullptr);
        SCOPED_TRACE(item->GetObjectNameString());
        EXPECT_EQ(effectsAt(*item, "records/fx/open.dbr") + effectsAt(*item, "records/fx/shut.dbr"), 0)
            << "the first look shows only the animation";
        // Each change of the lock places the effect of the side it turns to, once. The open effect
        // is not taken away by locking again, so after one round there is one of each.
        item->SetLocked(false);
        EXPECT_EQ(effectsAt(*item, "records/fx/open.dbr"), 1);
        EXPECT_EQ(effectsAt(*item, "records/fx/shut.dbr"), 0);
        item->SetLocked(true);
        EXPECT_EQ(effectsAt(*item, "records/fx/shut.dbr"), 1);
        EXPECT_EQ(effectsAt(*item, "records/fx/open.dbr"), 1);
    }
    // The portal's look shown again for the animation alone places nothing more.
    static_cast<FixedItemTeleport*>(items[0])->ShowLockLook(true);
    EXPECT_EQ(effectsAt(*items[0], "records/fx/shut.dbr"), 1);
}

TEST_F(QuestObjectTest, TheEndGamePortalAsksUntilTheLocalPlayerSaysYesThenEndsTheGame) {
    world_.Record("records/ending/portal.dbr", "FixedItemRodoviPortal", "locked,1,\n");
    Build({{"records/ending/portal.dbr", {10, 0, 10}, UniqueId(8, 8, 8, 3)}});
    Player* stranger = PlacePlayer(12, 10, false);
    Player* hero = PlacePlayer(11, 10);
    auto* portal = Only<FixedItemRodoviPortal>();
    ASSERT_TRUE(hero != nullptr && stranger != nullptr && portal != nullptr);
    EXPECT_FALSE(portal->IsUsable()) << "closed until the end";
    // While the portal is locked even the local player's use asks nothing, so the queue stays
    // empty and the count of 1 further down belongs to the first real question.
    portal->Use(hero->GetObjectId());
    EXPECT_EQ(Messages().GetCount(), 0u);

    portal->SetLocked(false);
    portal->Use(stranger->GetObjectId());
    EXPECT_FALSE(portal->IsAwaitingReply());
    portal->Use(hero->GetObjectId());
    ASSERT_EQ(Messages().GetCount(), 1u);
    EXPECT_EQ(Messages().GetFirst().type, FixedItemRodoviPortal::kQuestionType);
    EXPECT_TRUE(portal->IsAwaitingReply());
    portal->Update(16);
    EXPECT_TRUE(portal->IsAwaitingReply()) << "no reply yet";

    // Adding a reply changes nothing by itself; the portal picks it up in its next update. A no
    // ends the waiting and leaves the game running.
    Messages().AddReply(FixedItemRodoviPortal::kQuestionType, false);
    portal->Update(16);
    EXPECT_FALSE(portal->IsAwaitingReply());
    EXPECT_FALSE(gGameEngine->IsEndGameReached());

    gGameEngine->SetFinalBossDefeated(true);
    // The question can be asked again after a no. This time the final boss is already marked as
    // defeated when the yes comes.
    portal->Use(hero->GetObjectId());
    Messages().AddReply(FixedItemRodoviPortal::kQuestionType, true);
    portal->Update(16);
    EXPECT_FALSE(portal->IsAwaitingReply());
    EXPECT_TRUE(gGameEngine->IsEndGameReached());

    // It stands at its edge on the user's side.
    const WorldVec3 use = portal->GetUsePosition(hero->GetObjectId());
    EXPECT_NEAR(use.GetRegionPosition().x, 10.0f + portal->GetRadius() + hero->GetRadius() + portal->GetUseTolerance(),
                1e-4f);
    EXPECT_NEAR(use.GetRegionPosition().z, 10.0f, 1e-4f);
    // Id 0 names no user to take a side from, so the position comes back without a region.
    EXPECT_EQ(portal->GetUsePosition(0).GetRegion(), nullptr);
}

} // namespace
} // namespace GAME::Testing
