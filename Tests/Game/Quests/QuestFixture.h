// The quest tests' world: the game rules with a local player made from text records in a fresh
// game folder, a monster and an item record, quest definitions laid out byte by byte in the
// key/value stream, a save store in memory and a fresh quest repository for every test.
#pragma once

#include "Engine/Core/EventManager.h"
#include "Engine/Core/GameEvents.h"
#include "Engine/Files/IOStreamRead.h"
#include "Engine/Files/SaveStore.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Resources/ResourceLoader.h"
#include "Game/AI/ControllerPlayer.h"
#include "Game/Characters/Monster.h"
#include "Game/Characters/Player.h"
#include "Game/Combat/CombatManager.h"
#include "Game/Items/Inventory.h"
#include "Game/Items/Item.h"
#include "Game/Quests/Quest.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Rules/PlayerManager.h"
#include "Tests/Game/Rules/GameEngineFixture.h"
#include "Tests/Support/ByteBuilder.h"
#include "Tests/Support/Game/EventLog.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace GAME::Testing {

/// The key/value stream laid out by hand: keys and values exactly as the stream stores them.
class StreamText {
public:
    StreamText& Begin() { return Key("begin_block").U32(0xb01dfaceu); }
    StreamText& End() { return Key("end_block").U32(0xdeadc0deu); }
    StreamText& Str(const std::string& key, const std::string& value) {
        Key(key);
        bytes_.Str(value);
        return *this;
    }
    StreamText& Float(const std::string& key, float value) {
        Key(key);
        bytes_.F32(value);
        return *this;
    }
    StreamText& Int(const std::string& key, int32_t value) { return Key(key).U32(static_cast<uint32_t>(value)); }
    StreamText& UInt(const std::string& key, uint32_t value) { return Key(key).U32(value); }
    StreamText& Bool(const std::string& key, bool value) { return Key(key).U32(value ? 1 : 0); }
    /// A digest: its key alone, then its count and words.
    StreamText& Md5(const std::string& key, const std::vector<uint32_t>& words) {
        Key(key).Int("md5ChunkCount", static_cast<int32_t>(words.size()));
        for (uint32_t word : words) {
            UInt("md5Chunk", word);
        }
        return *this;
    }
    /// Wide text: its count of characters, then each in four bytes.
    StreamText& WStr(const std::string& key, const std::wstring& value) {
        Key(key).U32(static_cast<uint32_t>(value.size()));
        for (wchar_t c : value) {
            U32(static_cast<uint32_t>(c));
        }
        return *this;
    }
    StreamText& Raw(const StreamText& other) {
        bytes_.Raw(other.bytes_.data);
        return *this;
    }
    std::string AsString() const { return bytes_.AsString(); }

private:
    StreamText& Key(const std::string& key) {
        bytes_.Str(key);
        return *this;
    }
    StreamText& U32(uint32_t value) {
        bytes_.U32(value);
        return *this;
    }
    Bytes bytes_;
};

/// One condition or action of a trigger: its class and its own entries.
struct KindText {
    KindText(
        std::string name, std::function<void(StreamText&)> kindEntries = [](StreamText&) {})
        : className(std::move(name)), entries(std::move(kindEntries)) {}
    std::string className;
    std::function<void(StreamText&)> entries;
    bool isNot = false;
    bool isResettable = false;
};

/// A trigger definition in file order.
inline StreamText TriggerText(const std::vector<KindText>& conditions, const std::vector<KindText>& actions,
                              bool active = true) {
    StreamText text;
    text.Begin().Str("displayTag", "").Str("displayBitmap", "").Str("comments", "").Bool("isActive", active).End();
    text.Begin().Int("conditionCount", static_cast<int32_t>(conditions.size()));
    for (const KindText& condition : conditions) {
        text.Str("conditionClassName", condition.className).Begin().Str("comments", "");
        text.Bool("isNot", condition.isNot).Bool("isResettable", condition.isResettable).Bool("isQuestCritical", true);
        condition.entries(text);
        text.End();
    }
    text.End().Begin().Int("actionCount", static_cast<int32_t>(actions.size()));
    for (const KindText& action : actions) {
        text.Str("actionClassName", action.className).Begin().Str("comments", "");
        action.entries(text);
        text.End();
    }
    return text.End();
}

struct StepText {
    StepText(std::string expression, std::vector<StreamText> stepTriggers, std::vector<KindText> actions = {})
        : enabling(std::move(expression)), triggers(std::move(stepTriggers)), stepActions(std::move(actions)) {}
    std::string enabling;
    std::vector<StreamText> triggers;
    std::string nextTask = "tagNextTask";
    std::vector<KindText> stepActions;
};

/// A quest file: title and rewards, then the steps.
inline std::string QuestText(const std::string& title, const std::vector<StepText>& steps) {
    StreamText text;
    text.Begin().Str("title", title).Str("rewardItemTag", "").Int("rewardGold", 0).Int("rewardXP", 0);
    text.Int("rewardSkill", 0).Int("rewardAttr", 0);
    for (int d = 1; d <= 2; ++d) {
        const std::string n = std::to_string(d);
        text.Str("this->rewardItemTag[" + n + "]", "").Int("this->rewardGold[" + n + "]", 0);
        text.Int("this->rewardXP[" + n + "]", 0);
    }
    text.End().Begin().Int("max", static_cast<int32_t>(steps.size()));
    for (const StepText& step : steps) {
        text.Begin().Str("name", "step").Str("enablingTokenFunction", step.enabling);
        text.Str("nextTaskDescription", step.nextTask).End();
        text.Begin().Int("max", static_cast<int32_t>(step.triggers.size()));
        for (const StreamText& trigger : step.triggers) {
            text.Raw(trigger);
        }
        text.End().Begin().Raw(TriggerText({}, step.stepActions, false)).End();
    }
    return text.End().AsString();
}

/// Keeps save slots in memory, as the platform's store does; any thread.
class MemorySaveStore : public SaveStore {
public:
    std::optional<std::vector<uint8_t>> LoadSaveFile(std::string_view path, int slot) override {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = files_.find({slot, std::string(path)});
        return it == files_.end() ? std::nullopt : std::optional(it->second);
    }
    bool StoreSaveFile(std::string_view path, std::span<const uint8_t> data, int slot) override {
        std::lock_guard<std::mutex> lock(mutex_);
        if (failing_) {
            return false;
        }
        files_[{slot, std::string(path)}].assign(data.begin(), data.end());
        ++stores_;
        return true;
    }
    bool Has(const std::string& path, int slot) {
        std::lock_guard<std::mutex> lock(mutex_);
        return files_.contains({slot, path});
    }
    void Put(const std::string& path, int slot, const std::string& bytes) {
        std::lock_guard<std::mutex> lock(mutex_);
        files_[{slot, path}].assign(bytes.begin(), bytes.end());
    }
    std::vector<uint8_t> Get(const std::string& path, int slot) {
        std::lock_guard<std::mutex> lock(mutex_);
        return files_[{slot, path}];
    }
    void SetFailing(bool failing) {
        std::lock_guard<std::mutex> lock(mutex_);
        failing_ = failing;
    }
    /// Remembers the commit with the files the slot held then.
    bool WriteSaveSlot(std::string_view name, int slot) override {
        std::lock_guard<std::mutex> lock(mutex_);
        commits_.push_back({std::string(name), slot, files_});
        return !failing_;
    }
    struct Commit {
        std::string name;
        int slot = 0;
        std::map<std::pair<int, std::string>, std::vector<uint8_t>> files;
    };
    std::vector<Commit> Commits() {
        std::lock_guard<std::mutex> lock(mutex_);
        return commits_;
    }
    int Stores() {
        std::lock_guard<std::mutex> lock(mutex_);
        return stores_;
    }

private:
    std::mutex mutex_;
    std::map<std::pair<int, std::string>, std::vector<uint8_t>> files_;
    std::vector<Commit> commits_;
    bool failing_ = false;
    int stores_ = 0;
};

class QuestTest : public GameEngineTest {
public:
    static constexpr const char* kHero = "records/creature/pc/hero.dbr";
    static constexpr const char* kWolf = "records/creature/monster/wolf.dbr";
    static constexpr const char* kFang = "records/items/quest/wolffang.dbr";
    static constexpr const char* kElder = "records/creature/npc/elder.dbr";
    static constexpr int kSlot = 2;

protected:
    void SetUp() override {
        GameEngineTest::SetUp();
        Make("UICharWindowInventorySack0DimsX,400,\nUICharWindowInventorySack0DimsY,200,\n");
        ASSERT_TRUE(graphics_.Initialize(nullptr, RenderSettings{}, &loader_));
        QuestRepository::DestroyInstance();
        SetSaveStore(&store_);
        // The shell makes the character's folders before it saves.
        std::filesystem::create_directories(BackupFolder());
        folder_.Write("records/controllers/player/charactercontrollerstub.dbr", "Class,ControllerCharacter,\n");
        folder_.Write("records/controllers/player/playercontroller.dbr", "Class,ControllerPlayer,\n");
        folder_.Write(kHero, "Class,Player,\nlevelFileName,records/game/levels.dbr,\n");
        folder_.Write("records/game/levels.dbr", "maxPlayerLevel,50,\nexperienceLevelEquation,1000*playerLevel,\n");
        folder_.Write(kWolf, "Class,Monster,\ncharacterLife,100,\n");
        folder_.Write(kFang, "Class,QuestItem,\nitemClassification,Quest,\n");
        hero_ = Track(ObjectManager::Instance().CreateObjectFromFile<Player>(kHero));
        ASSERT_NE(hero_, nullptr);
        hero_->SetLocallyControlled(true);
        gGameEngine->GetPlayerManagerClient()->SetLocalPlayer(hero_->GetObjectId());
    }
    void TearDown() override {
        QuestRepository::DestroyInstance();
        SetSaveStore(nullptr);
        if (gGameEngine != nullptr && gGameEngine->GetPlayerManagerClient() != nullptr) {
            gGameEngine->GetPlayerManagerClient()->SetLocalPlayer(0);
        }
        DestroyMade();
        GameEngineTest::TearDown();
    }
    template <class T>
    T* Track(T* object) {
        if (object != nullptr) {
            made_.push_back(object->GetObjectId());
        }
        return object;
    }
    QuestRepository& Quests() { return QuestRepository::Get(); }
    /// Writes the quest file and reads it into the repository.
    Quest* Load(const std::string& fileName, const std::string& bytes) {
        folder_.Write(fileName, bytes);
        return Quests().LoadQuestFile(fileName);
    }
    ControllerPlayer* HeroController() {
        return ObjectManager::Instance().GetObject<ControllerPlayer>(hero_->GetControllerId());
    }
    Monster* SpawnWolf() { return Track(ObjectManager::Instance().CreateObjectFromFile<Monster>(kWolf)); }
    /// The wolf dies by the hero's hand: its death event goes out as in play.
    void Kill(Monster& wolf, uint32_t killer) {
        wolf.GetCombatManager().SetLastAttacker(killer);
        wolf.Die();
    }
    /// Frames of play: the player takes over new tokens, the quests update.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            hero_->Update(frameMilliseconds_);
            Quests().Update(frameMilliseconds_);
        }
    }
    /// The conversation window opens on the person, stays a while and closes.
    void TalkTo(const char* person) {
        Quests().SetConversationActive(true);
        GameEvent_ConversationBegin talk;
        talk.npcRecordName = person;
        talk.characterId = hero_->GetObjectId();
        EventManager::Instance()->SendEvent(talk, "GameEvent_ConversationBegin");
        Frames(settleFrames_);
        Quests().EndConversation();
        Frames(settleFrames_);
    }
    /// The item of the record lands in the hero's first sack.
    void PickUp(const char* record) {
        Item* item = Track(ObjectManager::Instance().CreateObjectFromFile<Item>(record));
        ASSERT_NE(item, nullptr);
        hero_->GetInventory().AddItem(item->GetObjectId(), 0);
        Frames(settleFrames_);
    }
    std::string MainFolder() const { return save_ / "SaveData/Main/_save2/"; }
    std::string BackupFolder() const { return QuestRepository::BackupFolderOf(MainFolder()); }

    MemorySaveStore store_;
    TempDir save_;
    ResourceLoader loader_;
    GraphicsEngine graphics_;
    Player* hero_ = nullptr;
    /// How long a frame of play lasts, and how many frames follow a talk or a pick-up.
    uint32_t frameMilliseconds_ = 16;
    int settleFrames_ = 1;
};

} // namespace GAME::Testing
