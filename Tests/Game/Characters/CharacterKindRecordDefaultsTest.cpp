// A monster, an NPC and a player made from a record that holds nothing but its class take each of
// their own keys' defaults, their groups' included. The expected values are those of each kind's
// record description, written out here apart from the key tables they check.
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/RecordKeys.h"
#include "Engine/Records/TableDepot.h"
#include "Engine/Resources/ResourceLoader.h"
#include "Game/Characters/Monster.h"
#include "Game/Characters/Npc.h"
#include "Game/Characters/Player.h"
#include "Game/Rules/GameEngine.h"
#include "Tests/Support/Engine/ProcessEngine.h"
#include "Tests/Support/GameFolder.h"
#include "Tests/Support/RecordKeyExpectations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace GAME::Testing {
namespace {

// Makes a monster, an NPC and a player from records that name only a class, then compares what
// each object holds under its record keys with defaults spelled out in the tests. The fixture sets
// up a fresh object manager, graphics, a folder of loose records and the game rules; Make then
// writes one record and loads an object from it. The object manager is one shared instance, so it
// is deleted before and after each test that uses the fixture. The last test makes no objects: it
// checks which keys the registry lists for each class and in what order.
class CharacterKindRecordDefaultsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ObjectManager::DeleteInstance();
        ASSERT_TRUE(graphics_.Initialize(nullptr, RenderSettings{}, &loader_));
        // The records exist only as text files that the test writes, so the depot must not look
        // for them in an archive.
        ObjectManager::Instance().GetTableDepot().SetReadsFromArchive(false);
        folder_.Write("records/controllers/player/charactercontrollerstub.dbr", "Class,ControllerCharacter,\n");
        folder_.Write("records/controllers/player/playercontroller.dbr", "Class,ControllerPlayer,\n");
        folder_.Write("records/controllers/npc/npc2controller.dbr", "Class,ControllerNpc2,\n");
        // Written before CreateGameEngine runs, so that the rules find their record in place.
        folder_.Write("records/game/gameengine.dbr", "Class,GameEngine,\n");
        // A fatal failure here makes the test framework skip the test body, but TearDown still
        // runs.
        ASSERT_NE(CreateGameEngine(), nullptr);
    }
    // The order matters: the characters go while the rules still exist, then the rules, and the
    // object manager last.
    void TearDown() override {
        ObjectManager& objects = ObjectManager::Instance();
        // Ids are kept instead of pointers, so an object that is already gone is looked up as null
        // and passed over, where a stored pointer would dangle.
        for (uint32_t id : made_) {
            if (Object* object = objects.GetObject(id)) {
                objects.DestroyObject(object);
            }
        }
        objects.DestroyPendingObjects(ObjectManager::kDestroyAll);
        DestroyGameEngine();
        // A second pass, for whatever the end of the rules left pending, since the manager itself
        // goes next.
        objects.DestroyPendingObjects(ObjectManager::kDestroyAll);
        ObjectManager::DeleteInstance();
    }
    // Returns null when the record gives no object. The check here is an EXPECT because a fatal
    // assertion cannot be used in a function that returns a value, so callers assert on the result
    // before they use it.
    template <class T>
    T* Make(const std::string& name, const std::string& cls) {
        // For the class Monster the whole record is "Class,Monster," and a line end, so no other
        // key has a value to read.
        folder_.Write(name, "Class," + cls + ",\n");
        auto* object = ObjectManager::Instance().CreateObjectFromFile<T>(name);
        EXPECT_NE(object, nullptr) << name;
        if (object != nullptr) {
            made_.push_back(object->GetObjectId());
        }
        return object;
    }

    // The rules and characters run beside the engine, as in a game; here a bare one.
    ProcessEngine processEngine_;
    GameFolder folder_;
    ResourceLoader loader_;
    // Declared after loader_, whose address Initialize receives, so it is destroyed before the
    // loader.
    GraphicsEngine graphics_;
    // Ids of the objects Make created, for TearDown; a failed creation adds nothing.
    std::vector<uint32_t> made_;
};

TEST_F(CharacterKindRecordDefaultsTest, AnEmptyMonsterRecordGivesEveryKeyItsDefault) {
    Monster* monster = Make<Monster>("records/creature/plain.dbr", "Monster");
    ASSERT_NE(monster, nullptr);
    // Though monsterClassification is a string in the record, as the registry test below lists it,
    // the monster holds it as a number, hence the 0 among the strings.
    ExpectKeyValues(Monster::RecordKeys(), *monster,
                    {
                        {"monsterClassification", 0},
                        {"MonsterMusic", std::string()},
                        {"MonsterMusicRadius", 0.0f},
                        {"showStatusWidgetWhenPet", false},
                        {"StatusIcon", std::string()},
                        {"StatusIconRed", std::string()},
                        {"deathFromEnemyRange", 0.0f},
                        {"bossBoundingVolumes", std::string()},
                        {"perPartyMemberDropItemName", std::string()},
                        {"lifeTime", 0},
                        {"treasureProxyName", std::string()},
                    },
                    "monster");
    // The sound chances and the ambient timer have key tables of their own, so each is checked
    // against the part of the monster that holds it, not against the monster.
    ExpectKeyValues(MonsterSoundChances::RecordKeys(), monster->GetSoundChances(),
                    {{"alertSoundChance", 0.0f},
                     {"rallySoundChance", 0.0f},
                     {"rampageSoundChance", 0.0f},
                     {"rampageSoundDelay", 0.0f}},
                    "sound chances");
    ExpectKeyValues(AmbientSoundTimer::RecordKeys(), monster->GetAmbientSoundTimer(),
                    {{"ambientPeriodMin", 0.0f}, {"ambientPeriodMax", 0.0f}}, "ambient timer");
    EXPECT_EQ(monster->GetRampageSoundDelay(), 0);
    EXPECT_EQ(monster->GetAmbientSoundTimer().GetTimerMs(), 0.0f) << "no periods: the timer stays at 0";
    EXPECT_EQ(monster->GetPerPartyMemberDrop().baseName, "");
}

TEST_F(CharacterKindRecordDefaultsTest, AnEmptyNpcRecordGivesEveryKeyItsDefault) {
    Npc* npc = Make<Npc>("records/npc/plain.dbr", "Npc");
    ASSERT_NE(npc, nullptr);
    // Several defaults here are not zero or empty: "NoFile", the two rates of 1 and the two flags
    // that are true. A field merely cleared to zero would fail these rows.
    ExpectKeyValues(Npc::RecordKeys(), *npc,
                    {
                        {"messageFileName", std::string("NoFile")},
                        {"messageScrollRate", 1.0f},
                        {"messageDialogTag", std::string()},
                        {"AIType", std::string()},
                        {"alertAnimSpeed", 1.0f},
                        {"isAvailableForConversations", true},
                        {"IncludeInMap", false},
                        {"isInHerd", false},
                        {"isHerderFor", std::string()},
                        {"isNpcAttractor", false},
                        {"canBeAttracted", true},
                        {"dialogPak", std::string()},
                    },
                    "npc");
    EXPECT_EQ(npc->RollAttractionTime(), 0) << "no attractor: no attraction times";
    // Before its record is read an NPC is not available for conversations.
    const Npc unread;
    // The table above expects true for the same flag, so that row shows the read storing the
    // default. CanBeAttracted is true both before and after, so its row cannot show this.
    EXPECT_FALSE(unread.IsAvailableForConversations());
    EXPECT_TRUE(unread.CanBeAttracted());
}

TEST_F(CharacterKindRecordDefaultsTest, AnEmptyPlayerRecordGivesEveryKeyItsDefault) {
    Player* player = Make<Player>("records/creature/pc/plain.dbr", "Player");
    ASSERT_NE(player, nullptr);
    ExpectKeyValues(Player::RecordKeys(), *player, {{"maxMoveToRatio", 0.0f}}, "player");
    ExpectKeyValues(LongIdleTimer::RecordKeys(), player->GetLongIdleTimer(), {{"longIdleTriggerTime", 0}}, "idle");
    // The key is a whole number in the record, while the timer hands its trigger time out as a
    // float.
    EXPECT_EQ(player->GetLongIdleTimer().GetTriggerTime(), 0.0f);
}

TEST(CharacterKindRecordKeys, TheRegistryListsEachKindsKeysAfterTheCharacters) {
    using Type = LoadTableBinary::ValueType;
    struct Case {
        const RTTI_ClassInfo& info;
        RecordKeyRead own;
    };
    // The cases mix keys of the class itself, such as lifeTime, with keys of its groups, such as
    // rampageSoundDelay and longIdleTriggerTime: the registry must list both under the owning
    // class.
    const Case cases[] = {
        {Monster::StaticClassInfo(), {"MonsterMusicRadius", Type::Float}},
        {Monster::StaticClassInfo(), {"rampageSoundDelay", Type::Float}},
        {Monster::StaticClassInfo(), {"ambientPeriodMax", Type::Float}},
        {Monster::StaticClassInfo(), {"lifeTime", Type::Int}},
        {Monster::StaticClassInfo(), {"monsterClassification", Type::String}},
        {Monster::StaticClassInfo(), {"aliveSound", Type::String}},
        {Npc::StaticClassInfo(), {"isAvailableForConversations", Type::Bool}},
        {Npc::StaticClassInfo(), {"attractionTimeMin", Type::Int}},
        {Player::StaticClassInfo(), {"longIdleTriggerTime", Type::Int}},
        {Player::StaticClassInfo(), {"maxMoveToRatio", Type::Float}},
    };
    for (const Case& c : cases) {
        const std::vector<RecordKeyRead> reads = RecordKeysOfClass(c.info);
        const auto own = std::find(reads.begin(), reads.end(), c.own);
        // turnRate stands for the keys shared by all characters, so it is looked for in all three
        // kinds.
        const auto inherited = std::find(reads.begin(), reads.end(), RecordKeyRead{"turnRate", Type::Float});
        // A key not found gives end(), which lies after every entry and would pass the order check
        // below, so its presence is asserted first.
        ASSERT_NE(own, reads.end()) << c.info.GetName() << ": " << c.own.key;
        ASSERT_NE(inherited, reads.end()) << c.info.GetName();
        // Both iterators point into the same vector, so the smaller one is the key listed earlier.
        EXPECT_LT(inherited, own) << c.info.GetName() << ": the character's keys come first";
    }
}

} // namespace
} // namespace GAME::Testing
