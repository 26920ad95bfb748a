/*
 * Builds townsfolk, merchants, herds and wander points from small text records and checks how they
 * behave. Each test writes a record into a temporary game folder, has the object manager create
 * the object from it, then drives it by hand through calls such as InitialUpdate, Update and
 * Engage. The fixture puts the shared singletons up before each test and takes them down after it,
 * so the order of its steps matters. Events sent by the characters are counted by a listener that
 * must exist before the call under test.
 */
#include "Game/Characters/Npc.h"

#include "Engine/Animation/GraphicsAnim.h"
#include "Engine/Core/GameEvents.h"
#include "Engine/Entities/MapMarker.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/TableDepot.h"
#include "Engine/Resources/ResourceLoader.h"
#include "Engine/World/Region.h"
#include "Game/AI/ControllerNpc.h"
#include "Game/Characters/NpcHerdManager.h"
#include "Game/Characters/NpcMerchant.h"
#include "Game/Characters/NpcWanderPoint.h"
#include "Game/Characters/Player.h"
#include "Game/Quests/DialogPak.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/PlayerManager.h"
#include "Tests/Support/Engine/ProcessEngine.h"
#include "Tests/Support/GameFolder.h"
#include "Tests/Support/LogCapture.h"
#include "Utility/Bytes/BinaryWriter.h"
#include "Utility/Bytes/MemoryReader.h"
#include "Utility/Random/CRandom.h"

#include <gtest/gtest.h>

#include <string>

namespace GAME::Testing {
namespace {

/// Counts the conversations that begin and the markets that open.
class TalkListener {
public:
    // Both handlers are given this object's own address, so a listener has to stay where it was
    // constructed.
    TalkListener() {
        conversations_.SetOwner(this);
        markets_.SetOwner(this);
    }
    void OnConversationBegin(const GameEvent_ConversationBegin& event) {
        ++conversations;
        lastNpc = event.npcRecordName;
    }
    void OnActivateNPCMarket(const GameEvent_ActivateNPCMarket& event) {
        ++markets;
        lastMerchant = event.merchantId;
        lastCustomer = event.characterId;
    }
    // The counts are running totals that nothing resets, so a test compares against everything
    // since the listener was built. The last* fields hold only the newest event.
    int conversations = 0;
    int markets = 0;
    std::string lastNpc;
    uint32_t lastMerchant = 0;
    uint32_t lastCustomer = 0;

private:
    // Declared after the counters and strings, so the handlers are destroyed first and cannot
    // outlive the fields they write to.
    ConversationBeginHandler<TalkListener> conversations_;
    ActivateNPCMarketHandler<TalkListener> markets_;
};

// Gives each test a new object manager, a game engine and one region to stand characters in.
// GoogleTest calls TearDown before the members below are destroyed, so the region and loader still
// exist while the objects are being removed.
class NpcTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Drops whatever manager an earlier test left, so that the Instance call below starts with
        // an empty one.
        ObjectManager::DeleteInstance();
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_TRUE(graphics_.Initialize(nullptr, RenderSettings{}, &loader_));
        ObjectManager::Instance().GetTableDepot().SetReadsFromArchive(false);
        // The herd and controller tests compare against these records, so they have to be on disk
        // before a character is made.
        folder_.Write("records/controllers/npc/npc2controller.dbr", "Class,ControllerNpc2,\n");
        folder_.Write("records/controllers/npc/npcherdanimalcontroller.dbr", "Class,ControllerNpcHerdAnimal,\n");
        folder_.Write("records/controllers/npc/npcherdercontroller.dbr", "Class,ControllerNpcHerder,\n");
        // The shields and the reallocation effect serve merchants and reallocators; the last
        // record is the plain marker that tests set by name. No test record named missing.dbr is
        // written, and one test relies on that.
        for (const char* marker :
             {"records/effects/objecteffects/shieldgeneral01.dbr", "records/effects/objecteffects/shieldmage01.dbr",
              "records/effects/objecteffects/reallocation01.dbr", "records/marker.dbr"}) {
            folder_.Write(marker, "Class,Decoration,\n");
        }
        // Written before CreateGameEngine, which runs with the folder already filled.
        folder_.Write("records/game/gameengine.dbr", "Class,GameEngine,\n");
        CreateGameEngine();
    }
    // Takes down the herd manager and the game engine first, then the objects, and the object
    // manager last, since the loop and the final flush both need it.
    void TearDown() override {
        NpcHerdManager::Destroy();
        DestroyGameEngine();
        ObjectManager& objects = ObjectManager::Instance();
        // Walks the ids upwards from 1, because 0 stands for no object, and stops as soon as the
        // count reaches zero. Each id is looked up afresh, so one that was never used or whose
        // object is already gone is passed over.
        for (uint32_t id = 1; id < 10000 && objects.GetObjectCount() > 0; ++id) {
            if (Object* object = objects.GetObject(id)) {
                objects.DestroyObject(object);
            }
        }
        // Flushes what is still waiting for destruction while the manager that holds the queue
        // exists.
        objects.DestroyPendingObjects(ObjectManager::kDestroyAll);
        ObjectManager::DeleteInstance();
    }
    // Writes a record and creates the object from it. T and cls are given separately and have to
    // agree: a merchant needs both NpcMerchant as T and "NpcMerchant" as cls. Each entry in lines
    // carries its own ending, so "IncludeInMap,1,\n" gives a file of
    // "Class,Npc,\nIncludeInMap,1,\n".
    template <class T = Npc>
    T* Make(const std::string& name, const std::string& lines = "", const std::string& cls = "Npc") {
        folder_.Write(name, "Class," + cls + ",\n" + lines);
        auto* npc = ObjectManager::Instance().CreateObjectFromFile<T>(name);
        // EXPECT rather than ASSERT, because a GoogleTest ASSERT cannot be used in a function that
        // returns a value. After a failure the caller receives null.
        EXPECT_NE(npc, nullptr) << name;
        if (npc != nullptr) {
            // The map marker test expects this same position, (1, 0, 2), so the two have to change
            // together.
            npc->SetCoords(WorldCoords(WorldVec3(&region_, {1, 0, 2})));
        }
        return npc;
    }
    // Finds the record through the live controller object, since the character's own controller
    // record is empty by then. An id without an object gives an empty string.
    static std::string ControllerRecordOf(const Npc& npc) {
        const Object* controller = ObjectManager::Instance().GetObject(npc.GetControllerId());
        return controller != nullptr ? controller->GetObjectNameString() : std::string();
    }

    // The rules and characters run beside the engine, as in a game; here a bare one.
    ProcessEngine processEngine_;
    GameFolder folder_;
    ResourceLoader loader_;
    // Declared after the loader it is initialised with, so it is destroyed before it.
    GraphicsEngine graphics_;
    // A box of 1000 units a side around the origin, which easily holds the spot where Make places
    // characters.
    Region region_{AABB{{-500, -500, -500}, {500, 500, 500}}};
};

// Reads a character with no keys of its own, then one that sets them, then the edge cases of the
// attraction time.
TEST_F(NpcTest, RecordKeysDefaultsAndController) {
    Npc* plain = Make("records/npc/farmer.dbr");
    EXPECT_EQ(plain->GetMessageFileName(), "NoFile");
    EXPECT_EQ(plain->GetMessageScrollRate(), 1.0f);
    EXPECT_EQ(plain->GetAlertAnimSpeed(), 1.0f);
    EXPECT_TRUE(plain->IsAvailableForConversations());
    EXPECT_TRUE(plain->CanBeAttracted());
    EXPECT_FALSE(plain->IsAttractor());
    EXPECT_EQ(plain->RollAttractionTime(), 0) << "no attractor";
    EXPECT_EQ(plain->GetIlluminationType(), 4);
    EXPECT_EQ(plain->GetDialogCountdown(), -1);
    EXPECT_TRUE(plain->GetNpcFlag());
    EXPECT_FALSE(plain->IsKeptInLevelState()) << "nothing has changed yet";
    EXPECT_TRUE(plain->IsUniqueByRecordName());
    EXPECT_EQ(ControllerRecordOf(*plain), Npc::kNpcController);
    EXPECT_EQ(plain->GetControllerRecord(), "") << "emptied once the controller exists";
    EXPECT_EQ(plain->GetEffectivePathMass(), 10.0f) << "5.0 for townsfolk, doubled while standing";

    Npc* set =
        Make("records/npc/baker.dbr", "messageFileName,note.txt,\nAIType,Baker,\nisNpcAttractor,1,\n"
                                      "attractionTimeMin,2,\nattractionTimeMax,2,\nisAvailableForConversations,0,\n"
                                      "canBeAttracted,0,\nalertAnimSpeed,1.5,\n");
    EXPECT_EQ(set->GetMessageFileName(), "note.txt");
    EXPECT_EQ(set->GetAIType(), "Baker");
    // The record gives seconds and the roll returns milliseconds: 2 becomes 2000.
    EXPECT_EQ(set->RollAttractionTime(), 2000) << "minimum and maximum equal";
    // With a minimum of 4 and a maximum of 1 the minimum wins, giving 4000.
    Npc* reversed = Make("records/npc/miller.dbr", "isNpcAttractor,1,\nattractionTimeMin,4,\nattractionTimeMax,1,\n");
    EXPECT_EQ(reversed->RollAttractionTime(), 4000) << "maximum below the minimum";
    // Each roll of an attractor takes one number of the rules' stream, whatever its span.
    for (Npc* attractor : {set, reversed}) {
        ASSERT_NE(attractor, nullptr);
        // Draws two numbers from seed 5 and keeps the second, then seeds again and lets the roll
        // take its share. The next draw equals the second only if the roll took exactly one: none
        // would leave the first number, two would give the third.
        SeedCRand(5);
        CRand();
        const int32_t second = CRand();
        SeedCRand(5);
        attractor->RollAttractionTime();
        EXPECT_EQ(CRand(), second) << attractor->GetObjectNameString();
    }
    EXPECT_FALSE(set->IsAvailableForConversations());
    EXPECT_FALSE(set->CanBeAttracted());
    EXPECT_EQ(set->GetAlertAnimSpeed(), 1.5f);

    // A span of 1 to 3 seconds, checked at both inclusive ends. Fifty rolls test the bounds only,
    // not how the values spread.
    Npc* wide = Make("records/npc/drifter.dbr", "isNpcAttractor,1,\nattractionTimeMin,1,\nattractionTimeMax,3,\n");
    for (int i = 0; i < 50; ++i) {
        const int32_t ms = wide->RollAttractionTime();
        EXPECT_GE(ms, 1000);
        EXPECT_LE(ms, 3000);
    }
}

TEST_F(NpcTest, WithoutAnAlertAnimationNoFileIsLookedFor) {
    // Starts before the character is made, so messages logged during its creation are captured
    // too.
    LogCapture capture;
    Npc* plain = Make("records/npc/fieldhand.dbr");
    auto* alert = dynamic_cast<GraphicsAnim*>(plain->GetAlertAnimation());
    ASSERT_NE(alert, nullptr);
    EXPECT_STREQ(alert->GetFileName(), "?DefaultAnim");
    // The loading thread's queue serves it, and so does reading it, as playing or sampling it
    // does; either way it has no tracks and no frames.
    loader_.RequestLoad(alert, 0, true);
    // Runs the queued loads on this thread until ProcessOne reports that nothing is left.
    while (loader_.ProcessOne()) {
    }
    EXPECT_EQ(alert->GetLoadState(), ResourceLoadState::Loaded);
    // Unloading sends the next query down the other path, where asking for the frame count loads
    // the animation on demand.
    alert->Unload();
    EXPECT_EQ(alert->GetFrameCount(), 0u);
    EXPECT_EQ(alert->GetLength(), 0.0f);
    EXPECT_EQ(alert->GetLoadState(), ResourceLoadState::Loaded);
    EXPECT_EQ(alert->GetLoadResult(), ResourceLoadResult::Success);
    for (const LogCapture::Line& line : capture.Lines()) {
        EXPECT_NE(line.topic, LogTopic::MissingAsset) << line.text;
    }

    // A named animation that is missing is still reported.
    Npc* named = Make("records/npc/watchman.dbr", "alertAnim,creatures/folk/anims/alert.anm,\n");
    auto* missing = dynamic_cast<GraphicsAnim*>(named->GetAlertAnimation());
    ASSERT_NE(missing, nullptr);
    // This query makes the animation load, and so logs the message; it has to come before the
    // check of the log.
    EXPECT_EQ(missing->GetFrameCount(), 0u);
    EXPECT_TRUE(capture.Contains("Couldn't load resource 'creatures/folk/anims/alert.anm' (file not found)"));
}

TEST_F(NpcTest, ConversationsCoolDownForASecond) {
    TalkListener listener;
    Npc* npc = Make("records/npc/elder.dbr");
    // The id 77 belongs to no object here; a conversation begins all the same.
    npc->StartConversation(77);
    EXPECT_EQ(listener.conversations, 1);
    EXPECT_EQ(listener.lastNpc, "records/npc/elder.dbr");
    npc->StartConversation(77);
    EXPECT_EQ(listener.conversations, 1) << "within 1000 ms nothing happens, not even the event";
    // Leaves one millisecond of the 1000. The refused attempts do not restart the wait, or the
    // single millisecond added below would not be enough.
    npc->Update(999);
    npc->StartConversation(77);
    EXPECT_EQ(listener.conversations, 1);
    npc->Update(1);
    npc->StartConversation(77);
    EXPECT_EQ(listener.conversations, 2);

    // A new character has no wait running, so only the record key can refuse this conversation.
    Npc* busy = Make("records/npc/mute.dbr", "isAvailableForConversations,0,\n");
    busy->StartConversation(77);
    EXPECT_EQ(listener.conversations, 2);
}

TEST_F(NpcTest, PartnersAndMarkers) {
    Npc* npc = Make("records/npc/guide.dbr");
    // The list goes from [5] to [5], then [5, 5] after the dialog counter, then [5] and finally
    // empty, where the first partner reads as 0.
    npc->AddPartner(5);
    npc->AddPartner(5);
    EXPECT_EQ(npc->GetPartners().size(), 1u) << "AddPartner lists an id once";
    EXPECT_TRUE(npc->AddDialogCounter(5));
    EXPECT_EQ(npc->GetPartners().size(), 2u) << "the dialog counter allows duplicates";
    npc->RemovePartner(5);
    EXPECT_EQ(npc->GetPartners().size(), 1u) << "one occurrence goes";
    EXPECT_EQ(npc->GetFirstPartner(), 5u);
    npc->RemovePartner(5);
    EXPECT_FALSE(npc->HasPartners());
    EXPECT_EQ(npc->GetFirstPartner(), 0u);

    npc->SetMarker("records/marker.dbr");
    const uint32_t marker = npc->GetMarkerId();
    ASSERT_NE(marker, 0u);
    auto* entity = ObjectManager::Instance().GetObject<Entity>(marker);
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(entity->GetParent(), npc);
    // The marker hangs three units above its parent along the y axis.
    EXPECT_EQ(entity->GetAttachOffset().t, Vec3(0, 3, 0));
    npc->SetMarker("records/marker.dbr");
    EXPECT_EQ(npc->GetMarkerId(), marker) << "the same record changes nothing";
    // An empty name does not clear the marker; RemoveMarker does that, and resets both the id and
    // the record.
    npc->SetMarker("");
    EXPECT_EQ(npc->GetMarkerId(), marker);
    npc->RemoveMarker();
    EXPECT_EQ(npc->GetMarkerId(), 0u);
    EXPECT_EQ(npc->GetMarkerRecord(), "");

    npc->SetMarker("records/missing.dbr");
    EXPECT_EQ(npc->GetMarkerId(), 0u) << "a record that does not exist shows nothing";
}

TEST_F(NpcTest, IlluminatingWithNoActionChangesNothingElse) {
    Npc* npc = Make("records/npc/guide.dbr");
    // Type and marker are set beforehand so that a change to either the action or the marker would
    // show.
    npc->SetIlluminationType(static_cast<int32_t>(NpcIllumination::Primary));
    npc->SetMarker("records/marker.dbr");
    const uint32_t marker = npc->GetMarkerId();
    ASSERT_NE(marker, 0u);
    npc->Illuminate(nullptr);
    EXPECT_EQ(npc->GetIlluminationAction(), nullptr);
    EXPECT_EQ(npc->GetMarkerId(), marker) << "no action is read, so no marker is chosen for it";
    // Also shows that setting the type and the marker does not count as a change of state.
    EXPECT_FALSE(npc->IsStateChanged());
}

// AddMapMarkers appends to the list it is given, so one vector is carried through the test and its
// size goes 0, 1, 1, 3.
TEST_F(NpcTest, MapMarkersByKind) {
    Npc* hidden = Make("records/npc/hermit.dbr");
    Npc* shown = Make("records/npc/mayor.dbr", "IncludeInMap,1,\n");
    auto* merchant = Make<NpcMerchant>("records/npc/smith.dbr", "merchantType,Melee,\n", "NpcMerchant");
    auto* reallocator = Make<NpcSkillReallocator>("records/npc/sage.dbr", "", "NpcSkillReallocator");
    std::vector<MapMarker> markers;
    hidden->AddMapMarkers(markers);
    EXPECT_TRUE(markers.empty());
    shown->AddMapMarkers(markers);
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_EQ(markers[0].kind, MapMarkerKind::Npc);
    EXPECT_EQ(markers[0].position.GetRegionPosition(), Vec3(1, 0, 2));
    // An ordinary character adds nothing while invisible, even with IncludeInMap set.
    shown->SetVisible(false);
    shown->AddMapMarkers(markers);
    EXPECT_EQ(markers.size(), 1u);
    merchant->SetVisible(false);
    merchant->AddMapMarkers(markers);
    reallocator->AddMapMarkers(markers);
    ASSERT_EQ(markers.size(), 3u);
    EXPECT_EQ(markers[1].kind, MapMarkerKind::Merchant) << "always, whether shown or not";
    EXPECT_EQ(markers[2].kind, MapMarkerKind::SkillReallocator);
}

TEST_F(NpcTest, MerchantsShowTheirTradeAndOpenTheirMarket) {
    TalkListener listener;
    // The lower-case "mage" matches no trade and falls back to the generic one, with its general
    // shield.
    auto* generic = Make<NpcMerchant>("records/npc/trader.dbr", "merchantType,mage,\n", "NpcMerchant");
    auto* mage = Make<NpcMerchant>("records/npc/alchemist.dbr",
                                   "merchantType,Mage,\nmarketFileName,records/markets/a.dbr;records/markets/b.dbr,\n",
                                   "NpcMerchant");
    EXPECT_EQ(generic->GetMerchantType(), MerchantType::Generic) << "names are compared exactly";
    EXPECT_EQ(generic->GetMarkerRecord(), NpcMerchant::kGeneralShield);
    EXPECT_EQ(mage->GetMerchantType(), MerchantType::Mage);
    EXPECT_EQ(mage->GetMarkerRecord(), NpcMerchant::kMageShield);
    EXPECT_EQ(mage->GetMarketFileName(), "records/markets/a.dbr") << "the Normal difficulty's stock";
    EXPECT_EQ(mage->GetIlluminationType(), 5);
    EXPECT_TRUE(mage->IsMerchant());
    EXPECT_TRUE(mage->CanBeLooted());

    // The same customer twice gives two partners and two market events; removing the customer once
    // takes away one entry.
    mage->Engage(42, false, false);
    mage->Engage(42, false, false);
    EXPECT_EQ(mage->GetPartners().size(), 2u) << "every engagement is listed";
    mage->RemovePartner(42);
    EXPECT_EQ(mage->GetPartners().size(), 1u);
    EXPECT_EQ(listener.markets, 2);
    EXPECT_EQ(listener.lastMerchant, mage->GetObjectId());
    EXPECT_EQ(listener.lastCustomer, 42u);
    EXPECT_EQ(listener.conversations, 0) << "a merchant starts no conversation window";

    auto* sage = Make<NpcSkillReallocator>("records/npc/sage.dbr", "", "NpcSkillReallocator");
    EXPECT_EQ(sage->GetMarkerRecord(), NpcSkillReallocator::kMarker);
    EXPECT_FALSE(sage->IsMerchant());
}

// Follows the greeting from never greeted, through the short form while the countdown runs, to the
// long form when it ends.
TEST_F(NpcTest, AMerchantGreetsBrieflyWhileTheLastVisitIsRecent) {
    folder_.Write("records/creature/pc/hero.dbr", "Class,Player,\n");
    auto* hero = ObjectManager::Instance().CreateObjectFromFile<Player>("records/creature/pc/hero.dbr");
    ASSERT_NE(hero, nullptr);
    // Must come before the engagements, since the trader greets only the customer whose id is the
    // local player's.
    gGameEngine->GetPlayerManagerClient()->SetLocalPlayer(hero->GetObjectId());
    folder_.Write("records/dialog/shop.dbr", "shortGreetingTimerTime,3,\nlongDialogTextTag1,tagWelcome,\n"
                                             "shortDialogTextTag1,tagBack,\n");
    auto* trader = Make<NpcMerchant>("records/npc/trader.dbr", "dialogPak,records/dialog/shop.dbr,\n", "NpcMerchant");
    // The dialog pak is fetched only after this call and after the record it names has been
    // written.
    trader->InitialUpdate();
    auto* pak = dynamic_cast<MerchantDialogPak*>(trader->GetDialogPak());
    ASSERT_NE(pak, nullptr);
    trader->Update(10);
    EXPECT_EQ(pak->GetKind(), MerchantDialogPak::kGreeting) << "never greeted: the first greeting stays";

    trader->Engage(77, false, false);
    EXPECT_EQ(trader->GetDialogCountdown(), -1) << "only the local player is greeted";
    trader->Engage(hero->GetObjectId(), false, false);
    // The timer key is in seconds, so 3 becomes 3000 milliseconds.
    EXPECT_EQ(trader->GetDialogCountdown(), 3000);
    // Compares two booleans, so it holds either way: a dialog is speaking exactly when the trader
    // plays greetings.
    EXPECT_EQ(pak->GetSpeakingDialog() != nullptr, trader->PlaysGreeting());
    // 3000 less 10 leaves 2990 and the short greeting; the 2990 below brings it to 0 and the long
    // one returns.
    trader->Update(10);
    EXPECT_EQ(pak->GetKind(), MerchantDialogPak::kShortGreeting);
    trader->Update(2990);
    EXPECT_EQ(pak->GetKind(), MerchantDialogPak::kLongGreeting);
    // Removes the hero while the game engine that knows it as local player still exists; TearDown
    // destroys the engine before the remaining objects.
    ObjectManager::Instance().DestroyObject(hero);
}

TEST_F(NpcTest, LevelStateKeepsTheChangedState) {
    auto* merchant = Make<NpcMerchant>("records/npc/grocer.dbr", "", "NpcMerchant");
    EXPECT_FALSE(merchant->IsKeptInLevelState());
    // No record of this name is written, yet naming a pak is enough to mark the state as changed.
    merchant->SetDialogPak("records/dialog/grocer.dbr", nullptr, false);
    EXPECT_TRUE(merchant->IsKeptInLevelState());
    BinaryWriter writer(128);
    merchant->SaveState(writer);

    // A second object from the same record starts unchanged, so the changed flag seen below can
    // only come from LoadState.
    auto* back = Make<NpcMerchant>("records/npc/grocer.dbr", "", "NpcMerchant");
    MemoryReader reader(writer.GetData(), writer.GetSize());
    back->LoadState(reader);
    // Loading has to consume exactly the bytes that saving wrote, so a field added to one side
    // only is caught here.
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_TRUE(back->IsStateChanged());
    EXPECT_EQ(back->GetIlluminationType(), 5);
    EXPECT_EQ(back->GetDialogCountdown(), -1);
}

// Creates all the animals first and starts them afterwards in order, since the first to start is
// the one that keeps its controller.
TEST_F(NpcTest, HerdsGatherByRecordNameWhateverTheSlashes) {
    const std::string sheep = "records/npc/sheep.dbr";
    std::vector<Npc*> flock;
    for (int i = 0; i < 3; ++i) {
        flock.push_back(Make(sheep, "isInHerd,1,\n"));
    }
    for (Npc* animal : flock) {
        animal->InitialUpdate();
    }
    EXPECT_EQ(ControllerRecordOf(*flock[0]), Npc::kNpcController) << "the first keeps its own controller";
    EXPECT_EQ(ControllerRecordOf(*flock[1]), NpcHerdManager::kAnimalController);
    EXPECT_EQ(ControllerRecordOf(*flock[2]), NpcHerdManager::kAnimalController);
    const NpcHerdManager::Herd* herd = NpcHerdManager::Get().FindHerd(sheep);
    ASSERT_NE(herd, nullptr);
    EXPECT_EQ(herd->animals.size(), 3u);
    EXPECT_EQ(herd->name, sheep);

    // Backslashes name the same herd as the forward slashes the sheep were made with.
    Npc* shepherd = Make("records/npc/shepherd.dbr", "isHerderFor,records\\npc\\sheep.dbr,\n");
    shepherd->InitialUpdate();
    EXPECT_EQ(herd->herderId, shepherd->GetObjectId());
    auto* controller = ObjectManager::Instance().GetObject<ControllerNpcHerder>(shepherd->GetControllerId());
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->GetParentId(), shepherd->GetObjectId());

    // The slashes match but the letter case does not, so this herder gets a herd of its own and
    // the sheep keep their shepherd.
    Npc* stranger = Make("records/npc/stranger.dbr", "isHerderFor,Records/NPC/Sheep.dbr,\n");
    stranger->InitialUpdate();
    EXPECT_EQ(NpcHerdManager::Get().GetHerds().size(), 2u) << "letter case makes another herd";
    // The herd pointer was taken before the second herd was added, so the manager has to keep
    // herds at fixed addresses.
    EXPECT_EQ(herd->herderId, shepherd->GetObjectId());
}

TEST_F(NpcTest, WanderPointsAreInvisibleWithTheirRadius) {
    folder_.Write("records/npc/square.dbr", "Class,NpcWanderPoint,\nradius,6.5,\n");
    auto* point = ObjectManager::Instance().CreateObjectFromFile<NpcWanderPoint>("records/npc/square.dbr");
    ASSERT_NE(point, nullptr);
    EXPECT_FALSE(point->IsVisible());
    EXPECT_EQ(point->GetRadius(), 6.5f);
    RayHit hit;
    // Starts from a real distance so that the check proves IntersectRay writes "no hit" itself,
    // rather than leaving the value alone.
    hit.distance = 1.0f;
    point->IntersectRay(Ray{{0, 0, -10}, {0, 0, 1}}, hit, 1);
    EXPECT_EQ(hit.distance, kNoHit);
}

} // namespace
} // namespace GAME::Testing
