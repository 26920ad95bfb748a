// Every trigger action class, made from a quest file by its registered name, fired by its
// trigger in a small real world (the hero, an elder, a wolf, a gate, a chest, a proxy, a quest
// location, the jukebox, the clock and the quest log) and judged by what changed there.
#include "Engine/Core/Engine.h"
#include "Engine/Environment/DayNightCycle.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Sound/Jukebox.h"
#include "Engine/Sound/MusicSession.h"
#include "Engine/Sound/SoundManager.h"
#include "Engine/World/Region.h"
#include "Game/AI/ControllerAI.h"
#include "Game/Characters/Npc.h"
#include "Game/Items/Inventory.h"
#include "Game/Items/Item.h"
#include "Game/Quests/DialogPak.h"
#include "Game/Quests/ItemDispenseActions.h"
#include "Game/Quests/QuestLocation.h"
#include "Game/Quests/Trigger.h"
#include "Game/Rules/GameUIInterface.h"
#include "Game/WorldObjects/FixedItem.h"
#include "Game/WorldObjects/FixedItemDoor.h"
#include "Game/WorldObjects/Proxy.h"
#include "Tests/Game/Quests/QuestKinds.h"
#include "Tests/Support/Game/QuietGameUI.h"
#include "Tests/Support/SoundFixture.h"
#include "Utility/Strings/Paths.h"

namespace GAME {
namespace {

using Testing::EventLog;
using Testing::KindText;
using Testing::QuestText;
using Testing::StreamText;
using Testing::TriggerText;

constexpr const char* kGate = "records/doors/gate.dbr";
constexpr const char* kChest = "records/chests/strongbox.dbr";
constexpr const char* kDen = "records/proxies/den.dbr";
constexpr const char* kCamp = "records/quests/locations/camp.dbr";
constexpr const char* kSpark = "records/skills/spark.dbr";
constexpr const char* kDialog = "records/dialog/first.dbr";
constexpr const char* kDrone = "records/sounds/drone.dbr";
constexpr const char* kTheme = "records/sounds/theme.dbr";
constexpr const char* kHowl = "records/sounds/howl.dbr";
// Build loads this second quest beside the row's own, as the one to be bestowed or completed by
// file name.
constexpr const char* kOther = "quests/other.qst";
constexpr const char* kRing = "records/items/ring.dbr";

/// The banners the HUD was asked to show; the rest of what the rules may ask of it does nothing here.
class BannerUI : public Testing::QuietGameUI {
public:
    // Text and colour arrive by reference, so copies are kept for the check that runs after the
    // call has returned.
    void ShowTextBanner(const std::wstring& text, const std::array<float, 4>& colour, float x, float y) override {
        banners.push_back({text, colour, x, y});
    }
    struct Banner {
        std::wstring text;
        std::array<float, 4> colour;
        float x;
        float y;
    };
    std::vector<Banner> banners;
};

/// An engine without a window that, once started, runs the world as in play rather than as the
/// content tools do (proxies spawn, nothing is kept for an editor).
class PlayEngine : public Engine {
public:
    // Until playing is set, the base engine's own answer stands, so the engine starts up in
    // whatever mode it would otherwise report. SetUp sets the flag only after Initialize has
    // succeeded.
    bool IsToolMode() const override { return !playing && Engine::IsToolMode(); }
    bool playing = false;
};

/// One row's world, made fresh after its quest was read so that every object announces itself.
struct Scene {
    // These pointers own nothing. They hold until the next Build clears the world, and any of them
    // is null if its object could not be made.
    Npc* elder = nullptr;
    Monster* wolf = nullptr;
    FixedItemDoorBase* gate = nullptr;
    FixedItem* chest = nullptr;
    Proxy* den = nullptr;
    QuestLocation* camp = nullptr;
    Quest* quest = nullptr;
    Trigger* trigger = nullptr;
};

class EveryActionTest : public Testing::QuestTest {
protected:
    // A fatal failure here skips the test body, but TearDown still runs.
    void SetUp() override {
        QuestTest::SetUp();
        folder_.Write("records/controllers/npc/npc2controller.dbr", "Class,ControllerNpc2,\n");
        folder_.Write("records/controllers/wolf.dbr", "Class,ControllerMonster,\n");
        folder_.Write(kSpark, "Class,Skill_AttackWeapon,\nskillMaxLevel,5,\nskillDisplayName,tagSpark,\n");
        folder_.Write(kElder, "Class,Npc,\n");
        folder_.Write(kWolf,
                      std::string("Class,Monster,\ncharacterLife,100,\ncontroller,records/controllers/wolf.dbr,\n"
                                  "skillName1,") +
                          kSpark + ",\nskillLevel1,1,\n");
        folder_.Write(kGate, "Class,FixedItemDoorSwapping,\n");
        folder_.Write(kChest, "Class,FixedItemContainer,\n");
        folder_.Write(kDen, "Class,Proxy,\n");
        folder_.Write(kCamp, "Class,QuestLocation,\n");
        folder_.Write(kRing, "Class,ArmorJewelry_Ring,\n");
        folder_.Write(kDialog, "defaultDialogTextTag,tagFirst,\ndialogTextTag1,tagLater,\n");
        // One sound file serves the music session, the event music and the sound pak. The rows
        // tell the first two apart by record name and the last by loudness.
        Testing::WriteTone(folder_, "drone.wav", 441.0, 0.5);
        folder_.Write(kDrone, "Class,MusicSession,\nDrone,drone.wav,\ndroneVolume,1,\n");
        folder_.Write(kTheme, "Class,EventMusicSession,\neventMusicName,drone.wav,\nvolume,1,\nAmbientFadeTime,0,\n");
        folder_.Write(kHowl, "Class,SoundPak,\nsoundName1,drone.wav,\nvolume,1,\n");

        ASSERT_TRUE(engine_.Initialize(nullptr, RenderSettings{}, true, GetFileSystem()));
        // The global is set once the engine has started, and before the hero is placed in the
        // region below.
        gEngine = &engine_;
        engine_.playing = true;
        // Loopback output lets Loudness pull the mixed sound into a buffer and measure it.
        ASSERT_TRUE(sound_.Initialize(AudioOutput::Loopback));
        SetSoundManager(&sound_);
        gGameEngine->SetGameUIInterface(&ui_);
        ASSERT_NE(HeroController(), nullptr);
        // The hero is placed once and stays for all rows, as ClearWorld(false) passes it over.
        // Anything a row leaves on the hero is therefore still there in the next row unless it is
        // taken away.
        ASSERT_TRUE(region_.AddEntity(hero_, WorldCoords(&region_, Coords::FromTranslation({1, 0, 1})), true));
    }
    void TearDown() override {
        // The globals point at members of this fixture, so they are unset here, before those
        // members are destroyed. Quests go before the objects their actions refer to, and the
        // world is cleared while gEngine is still set. ClearWorld destroys the jukebox again, so
        // Destroy has to bear a second call.
        gGameEngine->SetGameUIInterface(nullptr);
        Quests().Reset();
        Jukebox::Destroy();
        ClearWorld(true);
        SetSoundManager(nullptr);
        gEngine = nullptr;
        QuestTest::TearDown();
    }
    /// Takes what the last row left out of the world (the hero too at the end) and destroys it,
    /// one object at a time while the engine that placed them still runs.
    void ClearWorld(bool hero) {
        // A ring or fang from an earlier row would stay with the hero, and a later check that the
        // hero has one would then hold without its action.
        hero_->RemoveItemsByName(kRing);
        hero_->RemoveItemsByName(kFang);
        // With the jukebox gone, a fade, a pending playlist or a session from one row cannot be
        // mistaken for the work of the next.
        Jukebox::Destroy();
        sound_.StopAll();
        std::vector<Entity*> placed;
        // The planes are those of the region's own box, so this collects what stands anywhere in
        // it.
        region_.GetEntitiesInVolume(placed, region_.GetBoxPlanes(), false, 0);
        for (Entity* entity : placed) {
            if (hero || entity != hero_) {
                // Some entities were made by an action and not by the fixture, such as the dropped
                // fang or a wolf spawned at the camp. Tracking puts them on the list that the loop
                // below destroys.
                Track(entity);
                region_.RemoveEntity(entity);
            }
        }
        ObjectManager& objects = ObjectManager::Instance();
        std::vector<uint32_t> kept;
        // Objects are looked up by id because destroying one may take others with it; an id that
        // no longer leads to an object is passed over. While rows are running the hero's id is
        // kept, so that the last call, from TearDown, still finds it.
        for (uint32_t id : made_) {
            Object* object = objects.GetObject(id);
            if (!hero && object == hero_) {
                kept.push_back(id);
            } else if (object != nullptr) {
                objects.DestroyObject(object);
                // Pending objects are destroyed inside the loop, so each one is gone before the
                // next id is looked up.
                objects.DestroyPendingObjects(ObjectManager::kDestroyAll);
            }
        }
        made_ = kept;
    }
    // T may be a base class of what the record's Class names: the gate is made as a
    // FixedItemDoorBase. On failure the test is marked as failed and null is returned, so later
    // code must check before using the object.
    template <class T>
    T* Place(const char* record, Vec3 at) {
        T* object = Track(ObjectManager::Instance().CreateObjectFromFile<T>(record));
        EXPECT_NE(object, nullptr);
        if (object != nullptr) {
            EXPECT_TRUE(region_.AddEntity(object, WorldCoords(&region_, Coords::FromTranslation(at)), true));
        }
        return object;
    }
    /// Reads a quest whose one trigger holds the action, then lays out the world: each object
    /// makes its initial update as it enters.
    Scene Build(const KindText& action) {
        // The old quests go first, so that no trigger of the last row is still loaded while its
        // objects are taken out.
        Quests().Reset();
        ClearWorld(false);
        Scene scene;
        scene.quest = Load("quests/table.qst", QuestText("Table", {{"", {TriggerText({}, {action})}}}));
        EXPECT_NE(scene.quest, nullptr);
        // No row meets the condition of this quest's only trigger, so the quest cannot complete by
        // itself. If it is found complete, the action under test did it.
        Load(kOther, QuestText("Other", {{"", {TriggerText({Testing::Owns("never")}, {})}}}));
        if (scene.quest == nullptr) {
            // Without a quest there is no trigger, and the loop over the rows stops on the null
            // one.
            return scene;
        }
        scene.trigger = scene.quest->GetStep(0)->GetTrigger(0);
        // The quest is loaded by now, so each object is known to it on arrival. The places are
        // distinct, and the camp's (7, 0, 9) is the one that the task and spawn rows compare with.
        scene.elder = Place<Npc>(kElder, {4, 0, 0});
        scene.wolf = Place<Monster>(kWolf, {-4, 0, 0});
        scene.gate = Place<FixedItemDoorBase>(kGate, {0, 0, 6});
        scene.chest = Place<FixedItem>(kChest, {0, 0, -6});
        scene.den = Place<Proxy>(kDen, {8, 0, 8});
        scene.camp = Place<QuestLocation>(kCamp, {7, 0, 9});
        // The controllers' first update puts them in their first state, ready for orders.
        for (Character* character : std::initializer_list<Character*>{scene.elder, scene.wolf}) {
            if (character != nullptr && character->GetControllerAI() != nullptr) {
                character->GetControllerAI()->Update(16);
            }
        }
        return scene;
    }
    // Finds items that are entities of the region in their own right, such as one that a creature
    // has dropped.
    std::vector<Item*> ItemsOnTheGround() {
        std::vector<Entity*> entities;
        region_.GetEntitiesInVolume(entities, region_.GetBoxPlanes(), false, 0);
        std::vector<Item*> items;
        for (Entity* entity : entities) {
            if (entity->IsA<Item>()) {
                // The cast is allowed only because IsA has just confirmed the type.
                items.push_back(static_cast<Item*>(entity));
            }
        }
        return items;
    }
    /// The loudness of the next stretch of mixed sound.
    double Loudness(int ms) {
        // Each frame holds two samples, one for each channel, so 100 ms takes a tenth of the rate
        // in frames and a fifth of it in floats. The result is the root mean square over both
        // channels. The sound effect row wants less than 0.0001 before the action and more than
        // 0.01 after it, a hundredfold gap that leaves no doubt.
        const int frames = AudioSystem::kLoopbackRate * ms / 1000;
        std::vector<float> buffer(static_cast<size_t>(frames) * 2);
        // The sound manager is moved on by the same stretch of time first, so that what it starts
        // or stops is in the mix rendered next.
        sound_.Update(ms);
        sound_.GetAudioSystem()->RenderLoopback(buffer.data(), frames);
        double sum = 0.0;
        for (float sample : buffer) {
            sum += double(sample) * sample;
        }
        return std::sqrt(sum / double(buffer.size()));
    }
    // Accepts null, so a check needs one assertion to cover both a missing character and a missing
    // controller.
    ControllerAI* Ai(Character* character) { return character != nullptr ? character->GetControllerAI() : nullptr; }

    // Members are destroyed in reverse order, so the sound manager goes before the loader whose
    // address it was given, and the region goes before the engine. Keep this order when adding
    // members.
    PlayEngine engine_;
    Region region_{AABB{{-100, -100, -100}, {100, 100, 100}}};
    ResourceLoader soundLoader_;
    SoundManager sound_{&soundLoader_};
    BannerUI ui_;
    /// A figure of the hero read before the action fires.
    int32_t before_ = 0;
};

// The default writes no entries, which is what the two music fade actions without settings use.
KindText Act(
    const char* name, std::function<void(StreamText&)> entries = [](StreamText&) {}) {
    return {name, std::move(entries)};
}

// The returned function runs later, when the quest's text is written, so everything is captured by
// value, the string behind the stem reference included. With the stem "moneyAmount" it writes
// "moneyAmount[0]" = 25, "moneyAmount[1]" = 50 and "moneyAmount[2]" = 75 for the money row.
std::function<void(StreamText&)> Tiers(const std::string& stem, int32_t a, int32_t b, int32_t c) {
    return [=](StreamText& t) {
        t.Int(stem + "[0]", a).Int(stem + "[1]", b).Int(stem + "[2]", c);
        t.Int("region", 1).Str("locationTag", "tagWhere").Str("titleTag", "tagWhat");
    };
}

// Only the pointers are captured here, so the arguments must be literals or constants that outlive
// the call. All three tiers name the same item, so the result does not depend on the tier chosen.
std::function<void(StreamText&)> ItemTiers(const char* holderKey, const char* holder, const char* item) {
    return
        [=](StreamText& t) { t.Str(holderKey, holder).Str("item[0]", item).Str("item[1]", item).Str("item[2]", item); };
}

// The value is copied into the function, so a temporary string may be passed.
std::function<void(StreamText&)> Named(const char* key, const std::string& value) {
    return [=](StreamText& t) { t.Str(key, value); };
}

TEST_F(EveryActionTest, EveryActionClassChangesTheWorldAsItsNameSays) {
    // The logs are declared before the table because the rows' checks hold references to them.
    // They gather across rows and are emptied by hand before each firing.
    EventLog<GameEvent_Reward> rewards("GameEvent_Reward");
    EventLog<GameEvent_CreatureSpawn> spawns("GameEvent_CreatureSpawn");
    EventLog<GameEvent_ShowTextBanner> banners("GameEvent_ShowTextBanner");
    EventLog<GameEvent_ConversationBegin> talks("GameEvent_ConversationBegin");
    EventLog<GameEvent_ScreenFade> fades("GameEvent_ScreenFade");
    EventLog<GameEvent_CameraShake> shakes("GameEvent_CameraShake");
    EventLog<GameEvent_TeleportPlayer> teleports("GameEvent_TeleportPlayer");
    EventLog<GameEvent_UpdateMapMarker> markers("GameEvent_UpdateMapMarker");
    EventLog<GameEvent_UpdateDialogTab> tabs("GameEvent_UpdateDialogTab");
    EventLog<GameEvent_UpdateJournal> journal("GameEvent_UpdateJournal");
    EventLog<GameEvent_InheritQuest> bestowed("GameEvent_InheritQuest");
    EventLog<GameEvent_QuestComplete> completed("GameEvent_QuestComplete");
    EventLog<GameEvent_TutorialUnlock> tutorials("GameEvent_TutorialUnlock");
    const uint32_t hero = hero_->GetObjectId();
    const UniqueId tableQuest = Quest::IdOfFileName("quests/table.qst");

    // A row gives the action, an optional preparation and a check. The preparation may be nullptr,
    // as the loop tests it before calling; the check is called untested, so each row needs one. A
    // failed ASSERT inside either function leaves only that function, and the loop goes on.
    struct Row {
        KindText action;
        std::function<void(Scene&)> before;
        std::function<void(Scene&)> check;
    };
    const std::vector<Row> rows = {
        // Rewards, items and tokens.
        {Act("Action_GiveMoney", Tiers("moneyAmount", 25, 50, 75)), [&](Scene&) { before_ = hero_->GetMoney(); },
         [&](Scene&) {
             // The three tiers hold 25, 50 and 75; the first one applies to this hero, so the
             // money grows by 25. The rows for attribute points and experience use the same
             // layout.
             EXPECT_EQ(hero_->GetMoney(), before_ + 25);
             ASSERT_EQ(rewards.events.size(), 1u);
             EXPECT_EQ(rewards.events[0].questId, tableQuest);
         }},
        {Act("Action_GiveItem",
             [](StreamText& t) {
                 t.Str("item[0]", kRing).Str("item[1]", kRing).Str("item[2]", kRing);
                 t.Int("region", 1).Str("locationTag", "").Str("titleTag", "");
             }),
         nullptr,
         [&](Scene&) {
             EXPECT_TRUE(hero_->HasItem(kRing)) << "worn by the hero";
             // This counts the banner event, not what ui_ was asked to show; only the debug text
             // row reads the latter.
             EXPECT_EQ(banners.events.size(), 1u);
         }},
        {Act("Action_DispenseItemFromNpc", ItemTiers("npc", kElder, kFang)), nullptr,
         [&](Scene& s) { EXPECT_EQ(s.elder->GetPendingItems().at(hero), kFang); }},
        {Act("Action_DropItemFromNpc", ItemTiers("npc", kWolf, kFang)), nullptr,
         [&](Scene& s) {
             const std::vector<Item*> items = ItemsOnTheGround();
             ASSERT_EQ(items.size(), 1u);
             // Compared as paths, so a difference in spelling between the object's name and the
             // constant does not matter.
             EXPECT_TRUE(IsSamePath(items[0]->GetObjectName(), kFang));
         }},
        {Act("Action_DispenseItemFromChest", ItemTiers("chest", kChest, kFang)), nullptr,
         [&](Scene& s) { EXPECT_EQ(s.chest->GetPartyDropDescription().baseName, kFang); }},
        {Act("Action_GiveAttributePoints", Tiers("attributeAmount", 2, 4, 6)),
         [&](Scene&) { before_ = hero_->GetAttributePoints(); },
         [&](Scene&) { EXPECT_EQ(hero_->GetAttributePoints(), before_ + 2); }},
        {Act("Action_GiveSkillPoints",
             [](StreamText& t) {
                 // All tiers give 3, and the skill is left empty, so the points go to the hero's
                 // unspent ones, where the check reads them.
                 t.Int("skillAmount[0]", 3).Int("skillAmount[1]", 3).Int("skillAmount[2]", 3).Str("skill", "");
                 t.Int("region", 0).Str("locationTag", "").Str("titleTag", "");
             }),
         [&](Scene&) { before_ = hero_->GetSkillPoints(); },
         [&](Scene&) { EXPECT_EQ(hero_->GetSkillPoints(), before_ + 3); }},
        {Act("Action_GiveExp", Tiers("experiencePts", 100, 200, 300)),
         [&](Scene&) { before_ = static_cast<int32_t>(hero_->GetExperience()); },
         [&](Scene&) { EXPECT_GT(static_cast<int32_t>(hero_->GetExperience()), before_); }},
        {Act("Action_BestowTriggerToken", Named("tokenName", "Oath")), nullptr,
         [&](Scene&) {
             // A token counts only after the hero's next update, and an update of zero time is
             // enough. The row after this one does the same when it prepares its token.
             hero_->Update(0);
             EXPECT_TRUE(hero_->HasTriggerToken("Oath"));
         }},
        {Act("Action_RemoveTriggerToken", Named("tokenName", "Oath")),
         [&](Scene&) {
             // The token is added here even though the row before may have left one, so that this
             // row does not depend on the order of the table.
             hero_->AddTriggerToken(TriggerToken("Oath"));
             hero_->Update(0);
         },
         [&](Scene&) { EXPECT_FALSE(hero_->HasTriggerToken("Oath")); }},
        {Act("Action_RemoveItemFromInventory", Named("itemName", kFang)),
         [&](Scene&) {
             Item* fang = Track(ObjectManager::Instance().CreateObjectFromFile<Item>(kFang));
             ASSERT_NE(fang, nullptr);
             // The fang has to be in the inventory first, and the assertion below proves it;
             // otherwise its absence after the action would show nothing.
             hero_->GetInventory().AddItem(fang->GetObjectId(), 1);
             ASSERT_TRUE(hero_->HasItem(kFang));
         },
         [&](Scene&) { EXPECT_FALSE(hero_->HasItem(kFang)); }},

        // Creature orders.
        {Act("Action_TaskCreatureToLocation",
             [](StreamText& t) { t.Str("creature", kElder).Str("location", kCamp).Bool("fight", false); }),
         nullptr,
         [&](Scene& s) {
             ASSERT_NE(Ai(s.elder), nullptr);
             // The camp is already in the world when the trigger fires, so the order goes out at
             // once, with the place where Build put the camp.
             EXPECT_EQ(Ai(s.elder)->GetQuestDestination().GetRegionPosition(), Vec3(7, 0, 9));
         }},
        {Act("Action_NpcPlayAnimation",
             [](StreamText& t) { t.Str("npc", kElder).Int("animation", 9).Bool("allowInterruptions", false); }),
         nullptr,
         [&](Scene& s) {
             ASSERT_NE(Ai(s.elder), nullptr);
             EXPECT_EQ(Ai(s.elder)->GetCurrentStateName(), "QuestPlayAnimation");
             EXPECT_EQ(Ai(s.elder)->GetQuestAnimation(), 9);
         }},
        {Act("Action_FireSkill",
             [](StreamText& t) { t.Str("skill", kSpark).Str("source", kWolf).Str("target", "").Bool("allowInterruptions", true); }),
         nullptr,
         [&](Scene& s) {
             ASSERT_NE(Ai(s.wolf), nullptr);
             EXPECT_TRUE(Ai(s.wolf)->IsQuestInterruptible()) << "the wolf took the order to use its skill";
         }},
        {Act("Action_SetCharacterInvincible", [](StreamText& t) { t.Str("npc", kWolf).Bool("invincible", true); }),
         nullptr, [&](Scene& s) { EXPECT_TRUE(s.wolf->IsInvincible()); }},
        {Act("Action_KillCreature", Named("creatureRecord", kWolf)), nullptr,
         [&](Scene& s) { EXPECT_EQ(s.wolf->GetLifeState(), LifeState::Dying); }},

        // Non-player characters.
        {Act("Action_UpdateNPCDialog", [](StreamText& t) { t.Str("npc", kElder).Str("dialogFile", kDialog); }), nullptr,
         [&](Scene& s) {
             // The elder's record names no pack, so the one found here comes from the action.
             EXPECT_NE(dynamic_cast<NpcDialogPak*>(s.elder->GetDialogPak()), nullptr);
             EXPECT_EQ(s.elder->GetMarkerRecord(), NpcMarkers::kQuestion) << "an elder of no marker of its own";
         }},
        {Act("Action_ClearNPCDialog", Named("npc", kElder)),
         [&](Scene& s) { s.elder->SetDialogPak(kDialog, nullptr, false); },
         [&](Scene& s) {
             // The preparation gave the elder a pack, since an elder fresh from Build has none and
             // this check would hold without the action. The rows that show, close and unlock
             // likewise start from the opposite state.
             EXPECT_EQ(s.elder->GetDialogPak(), nullptr);
             EXPECT_EQ(s.elder->GetMarkerRecord(), "");
         }},
        {Act("Action_TalkNPC", Named("npc", kElder)), nullptr,
         [&](Scene&) {
             ASSERT_EQ(talks.events.size(), 1u);
             // The event names the hero, who is the trigger's target, and not the elder who is
             // spoken to.
             EXPECT_EQ(talks.events[0].characterId, hero);
         }},
        {Act("Action_IlluminateNpc", [](StreamText& t) { t.Str("npc", kElder).Int("type", 1); }),
         [&](Scene& s) { s.elder->SetDialogPak(kDialog, nullptr, false); },
         [&](Scene& s) { EXPECT_EQ(s.elder->GetMarkerRecord(), NpcMarkers::kExclamation); }},
        {Act("Action_HideNpc", Named("npc", kElder)), nullptr, [&](Scene& s) { EXPECT_FALSE(s.elder->IsVisible()); }},
        {Act("Action_ShowNpc", Named("npc", kElder)), [&](Scene& s) { s.elder->SetVisible(false); },
         [&](Scene& s) { EXPECT_TRUE(s.elder->IsVisible()); }},
        {Act("Action_BoatDialog",
             [](StreamText& t) {
                 t.Str("npc", kElder).Bool("onOff", true).Int("x", 12).Int("y", -2).Int("z", 30).Str("tag", "tagHarbour");
             }),
         nullptr,
         [&](Scene& s) {
             // Two things change: the elder gets the anchor marker, and the hero gets a passage
             // filed under the elder's record name.
             EXPECT_EQ(s.elder->GetMarkerRecord(), NpcMarkers::kAnchor);
             std::vector<BoatPassage> passages;
             hero_->GetBoatPassage(s.elder->GetObjectName(), passages);
             ASSERT_EQ(passages.size(), 1u);
             EXPECT_EQ(passages[0].z, 30);
         }},

        // Fixed items, proxies and spawns.
        {Act("Action_OpenDoor", Named("door", "records\\doors\\gate.dbr")), nullptr,
         [&](Scene& s) { EXPECT_EQ(s.gate->GetState(), FixedItemStates::kDoorOpen); }},
        {Act("Action_CloseDoor", Named("door", kGate)),
         [&](Scene& s) { s.gate->SetState(FixedItemStates::kDoorOpen, 0, true, false); },
         [&](Scene& s) { EXPECT_EQ(s.gate->GetState(), FixedItemStates::kDoorClosed); }},
        {Act("Action_LockFixedItem", Named("fixedItem", kChest)), nullptr,
         [&](Scene& s) { EXPECT_TRUE(s.chest->IsLocked()); }},
        {Act("Action_UnlockFixedItem", Named("fixedItem", kChest)), [&](Scene& s) { s.chest->SetLocked(true); },
         [&](Scene& s) { EXPECT_FALSE(s.chest->IsLocked()); }},
        {Act("Action_DisableProxy", Named("proxy", kDen)), nullptr, [&](Scene& s) { EXPECT_TRUE(s.den->HasSpawned()); }},
        {Act("Action_SpawnEntityAtLocation", [](StreamText& t) { t.Str("entity", kWolf).Str("location", kCamp); }),
         nullptr,
         [&](Scene& s) {
             // The logs are emptied after Build, so the wolf that Build placed is not counted and
             // this single event comes from the action.
             ASSERT_EQ(spawns.events.size(), 1u);
             auto* spawned = Track(ObjectManager::Instance().GetObject<Monster>(spawns.events[0].objectId));
             ASSERT_NE(spawned, nullptr);
             EXPECT_TRUE(IsSamePath(spawned->GetObjectName(), kWolf));
             EXPECT_EQ(spawned->GetRegion(), &region_);
             EXPECT_EQ(spawned->GetCoords().GetOrigin().GetRegionPosition(), Vec3(7, 0, 9));
         }},

        // Music, sound and screen.
        {Act("Action_PlaySoundEffect", Named("soundEffect", kHowl)), [&](Scene&) { EXPECT_LT(Loudness(100), 1e-4); },
         [&](Scene&) { EXPECT_GT(Loudness(100), 0.01) << "the howl is heard"; }},
        {Act("Action_LoadAmbientPlaylist", Named("playlist", "records/sounds/woods.dbr")), nullptr,
         [&](Scene&) { EXPECT_EQ(gGameEngine->GetJukebox().GetPendingAmbient(), "records/sounds/woods.dbr"); }},
        {Act("Action_LoadMusicPlaylist", Named("playlist", kDrone)), nullptr,
         [&](Scene&) {
             // This session is really loaded, which is why its record is written in SetUp. The
             // ambient row before it names a record that SetUp does not write and reads back only
             // the pending name.
             ASSERT_NE(gGameEngine->GetJukebox().GetStoredMusicSession(), nullptr);
             EXPECT_EQ(gGameEngine->GetJukebox().GetStoredMusicSession()->GetName(), kDrone);
         }},
        {Act("Action_FadeOutMusic"), nullptr,
         [&](Scene&) {
             EXPECT_TRUE(gGameEngine->GetJukebox().IsMusicFading());
             // The action has no entries, so 5000 is the fade time it uses by itself.
             EXPECT_EQ(gGameEngine->GetJukebox().GetMusicFadeTime(), 5000);
         }},
        {Act("Action_FadeInMusic"), [&](Scene&) { gGameEngine->GetJukebox().FadeOut(5000); },
         [&](Scene&) { EXPECT_FALSE(gGameEngine->GetJukebox().IsMusicFading()); }},
        {Act("Action_LoadEventMusic", Named("playlist", kTheme)), [&](Scene&) { gGameEngine->GetJukebox().EnableMusic(); },
         [&](Scene&) {
             // Both event music rows turn the music on in their preparation, as neither can rely
             // on what an earlier row did to the jukebox.
             ASSERT_NE(gGameEngine->GetJukebox().GetEventSession(), nullptr);
             EXPECT_EQ(gGameEngine->GetJukebox().GetEventSession()->GetName(), kTheme);
         }},
        {Act("Action_FadeOutEventMusic", [](StreamText& t) { t.Float("timeInSecs", 0.0f); }),
         [&](Scene&) {
             gGameEngine->GetJukebox().EnableMusic();
             gGameEngine->GetJukebox().PlayEventMusic(kTheme, false);
             // Makes sure that a theme is playing; without one, the null session expected after
             // the action would prove nothing.
             ASSERT_NE(gGameEngine->GetJukebox().GetEventSession(), nullptr);
         },
         [&](Scene&) {
             // The fade time is 0, so the theme ends in the jukebox's next update, even one that
             // passes no time.
             gGameEngine->GetJukebox().Update(0);
             EXPECT_EQ(gGameEngine->GetJukebox().GetEventSession(), nullptr) << "the theme has ended";
         }},
        {Act("Action_ScreenFade", [](StreamText& t) { t.Float("fadeInOutInSecs", 0.5f).Float("blackoutInSecs", 1.0f); }),
         nullptr,
         [&](Scene&) {
             ASSERT_EQ(fades.events.size(), 1u);
             // The file gives seconds and the event carries milliseconds: 1.0 becomes 1000.
             EXPECT_EQ(fades.events[0].blackOutMs, 1000);
         }},
        {Act("Action_ScreenShake", [](StreamText& t) { t.Int("duration", 300).Int("amplitude", 4); }), nullptr,
         [&](Scene&) { EXPECT_EQ(shakes.events.size(), 1u); }},
        {Act("Action_TeleportPlayer", [](StreamText& t) { t.Float("xCoord", 3.0f).Float("yCoord", 0.0f).Float("zCoord", 4.0f); }),
         nullptr,
         [&](Scene&) {
             // The request is judged by its event; the hero's own position is not read.
             ASSERT_EQ(teleports.events.size(), 1u);
             EXPECT_FLOAT_EQ(teleports.events[0].z, 4.0f);
         }},
        {Act("Action_SetTimeOfDay", [](StreamText& t) { t.Float("timeOfDay", 18.25f); }), nullptr,
         [&](Scene&) { EXPECT_NEAR(DayNightCycle::Get().GetTimeOfDay(), 18.25f, 0.01f); }},
        {Act("Action_DebugText", Named("debugText", "look here")), nullptr,
         [&](Scene&) {
             // Debug text goes to the HUD interface itself, so it is looked for in ui_ and not in
             // the event log. The narrow text of the quest file arrives as a wide string.
             ASSERT_EQ(ui_.banners.size(), 1u);
             EXPECT_EQ(ui_.banners[0].text, L"look here");
             EXPECT_EQ(ui_.banners[0].colour, (std::array<float, 4>{0.6f, 0.6f, 1.0f, 1.0f}));
             EXPECT_FLOAT_EQ(ui_.banners[0].x, 100.0f);
         }},

        // The quest log.
        {Act("Action_UpdateMapMarker",
             [](StreamText& t) {
                 t.Str("descriptionTag", "tagWhere").Str("bulletPointTag", "tagDot").Bool("doComplete", false);
                 t.Bool("doSound", true);
             }),
         nullptr,
         [&](Scene&) {
             // Setting and clearing a marker both post this event, so the next row counts in the
             // same log.
             ASSERT_EQ(markers.events.size(), 1u);
             EXPECT_EQ(markers.events[0].questId, tableQuest);
         }},
        {Act("Action_ClearMapMarker", [](StreamText& t) { t.Bool("doSound", false); }), nullptr,
         [&](Scene&) { EXPECT_EQ(markers.events.size(), 1u); }},
        {Act("Action_UpdateDialogTab", Named("dialogPak", kDialog)), nullptr,
         [&](Scene&) {
             ASSERT_EQ(tabs.events.size(), 1u);
             EXPECT_EQ(tabs.events[0].questId, tableQuest);
         }},
        {Act("Action_UpdateJournalEntry",
             [](StreamText& t) {
                 t.Int("region", 2).Str("locationTag", "tagLoc").Str("titleTag", "tagTitle").Str("fullTextTag", "tagText");
                 t.Bool("doComplete", false).Bool("doSound", true);
             }),
         nullptr,
         [&](Scene&) {
             ASSERT_EQ(journal.events.size(), 1u);
             EXPECT_EQ(journal.events[0].fullTextTag, "tagText");
         }},
        {Act("Action_BestowQuest", Named("questFile", "Quests\\Other.QST")), nullptr,
         [&](Scene&) {
             // The table's own quest is handed over too, as its only step completes.
             EXPECT_EQ(std::count_if(bestowed.events.begin(), bestowed.events.end(),
                                     [](const auto& e) { return e.questId == Quest::IdOfFileName(kOther); }),
                       1);
         }},
        {Act("Action_CompleteQuestNow", Named("questFile", kOther)), nullptr,
         [&](Scene&) {
             // Build loaded this quest with a condition that stays unmet, so only the action can
             // have completed it. The events are counted by id because the table's own quest
             // completes in the same firing.
             Quest* other = Quests().FindQuest(Quest::IdOfFileName(kOther));
             ASSERT_NE(other, nullptr);
             EXPECT_TRUE(other->IsComplete());
             EXPECT_EQ(std::count_if(completed.events.begin(), completed.events.end(),
                                     [](const auto& e) { return e.questId == Quest::IdOfFileName(kOther); }),
                       1);
         }},
        {Act("Action_SendTutorialEvent", [](StreamText& t) { t.Int("index", 3); }),
         [&](Scene&) { gGameEngine->ResetTutorialState(); },
         [&](Scene&) {
             // The preparation resets the tutorial state, so index 3 starts out locked and
             // unlocking it posts one event.
             EXPECT_TRUE(gGameEngine->IsTutorialUnlocked(3));
             EXPECT_EQ(tutorials.events.size(), 1u);
         }},
    };
    // Guards against a row being lost from the table; change the number whenever a row is added or
    // removed.
    ASSERT_EQ(rows.size(), 48u);
    for (const Row& row : rows) {
        // Adds the action's class name to every failure reported in this pass, including those
        // from inside the row's functions.
        SCOPED_TRACE(row.action.className);
        Scene scene = Build(row.action);
        // Unlike the assertions inside the rows, this one and the next end the whole test, since
        // without a trigger or its action nothing can be fired.
        ASSERT_NE(scene.trigger, nullptr);
        ASSERT_EQ(scene.trigger->GetActionCount(), 1);
        EXPECT_STREQ(scene.trigger->GetAction(0)->GetTypeName(), row.action.className.c_str());
        // Emptied after Build, so that events posted while loading and placing do not count. The
        // preparation runs after this point, so whatever it posts is counted with the action's own
        // events. A new log needs its line here too.
        rewards.events.clear();
        spawns.events.clear();
        banners.events.clear();
        talks.events.clear();
        fades.events.clear();
        shakes.events.clear();
        teleports.events.clear();
        markers.events.clear();
        tabs.events.clear();
        journal.events.clear();
        bestowed.events.clear();
        completed.events.clear();
        tutorials.events.clear();
        ui_.banners.clear();
        if (row.before) {
            row.before(scene);
        }
        // The target must be set before the update, as the trigger fires within it and the
        // rewards, the pending item and the conversation all go to the target.
        scene.trigger->SetTarget(hero);
        scene.trigger->Update(false);
        EXPECT_TRUE(scene.trigger->HasFired());
        // The check runs while the row's world still stands; the next Build, or TearDown after the
        // last row, clears it.
        row.check(scene);
    }
}

} // namespace
} // namespace GAME
