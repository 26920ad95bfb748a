/*
 * Saves quest state, loads it back and damages it in between, to show that no wrong state is
 * applied and none is lost. The main folder lives in store_ under a slot, while the backup folder
 * holds ordinary files, so the two are read by different means. LoadQuests returns true when it
 * turned to the backup of the main folder, and its last argument tells whether the folder named is
 * itself the backup. Loading needs the quest definitions in place first, so the tests reset and
 * reload them before each load. Later parts save from a thread and apply random damage.
 */
#include "Engine/Files/IOStreamWrite.h"
#include "Game/Quests/Trigger.h"
#include "Tests/Game/Quests/QuestKinds.h"
#include "Tests/Game/Quests/UnsealedQuestSave.h"
#include "Tests/Support/LogCapture.h"
#include "Utility/Bytes/Crc32.h"

#include <filesystem>
#include <thread>

namespace GAME {
namespace {

using Testing::EventLog;
using Testing::QuestText;
using Testing::StreamText;
using Testing::TriggerText;

constexpr const char* kList = "Quest.myw";

class QuestSaveTest : public Testing::QuestTest {
protected:
    /// One step of two triggers, waiting for the tokens "a" and "b", paying 5 and 7.
    static std::string Definition() {
        // Only the first reward carries tags, so finding "tagTitle" among the rewards shows which
        // trigger paid.
        return QuestText("Saved",
                         {{"",
                           {TriggerText({Testing::Owns("a")}, {Testing::GiveMoney(5, 1, "tagLoc", "tagTitle")}),
                            TriggerText({Testing::Owns("b")}, {Testing::GiveMoney(7)})}}});
    }
    // Reset drops the quests held so far, so a reference from an earlier call must not be used
    // after this one. The check is an EXPECT because ASSERT cannot be used in a function that
    // returns a value.
    Quest& Fresh() {
        Quests().Reset();
        Quest* quest = Load("quests/saved.qst", Definition());
        EXPECT_NE(quest, nullptr);
        return *quest;
    }
    // The order matters: the token is added, the hero is updated, and only then does the
    // repository's Update fire the trigger that waits for the token.
    void Give(const std::string& token) {
        hero_->AddTriggerToken(TriggerToken(token));
        hero_->Update(0);
        Quests().Update(16);
    }
    // Waiting is done in both modes, so a test may read the files as soon as this returns.
    void Save(bool threaded = false) {
        Quests().SaveQuests(MainFolder(), BackupFolder(), kList, kSlot, "Hero", threaded);
        Quests().WaitForSave();
    }
    std::string MainFile(const Quest& quest) const {
        return MainFolder() + QuestRepository::StateFileName(quest.GetQuestId());
    }
    std::string BackupFile(const Quest& quest) const {
        return BackupFolder() + QuestRepository::StateFileName(quest.GetQuestId());
    }
    /// The quest as it stands once the hero owned "a": started, only its first trigger fired, and
    /// the reward that trigger pays waiting.
    void ExpectTheFirstTriggerFired(const Quest& quest) {
        EXPECT_TRUE(quest.IsStarted());
        EXPECT_TRUE(quest.GetStep(0)->GetTrigger(0)->HasFired());
        EXPECT_FALSE(quest.GetStep(0)->GetTrigger(1)->HasFired());
        EXPECT_EQ(Quests().GetFiredTriggers().size(), 1u);
        // A failed ASSERT leaves only this function, not the test that called it; it keeps the
        // next line from indexing an empty list.
        ASSERT_EQ(Quests().GetRewards().size(), 1u);
        EXPECT_EQ(Quests().GetRewards()[0].titleTag, "tagTitle");
    }
    // The backup is read from disk as bytes so that it can be compared directly with what store_
    // returns for the main folder.
    std::vector<uint8_t> BackupBytes(const std::string& path) const {
        const std::string text = Testing::ReadFile(path);
        return {text.begin(), text.end()};
    }
};

TEST_F(QuestSaveTest, ASaveLoadsBackIntoFreshQuestsAndBothFoldersHoldTheSameFiles) {
    Quest& quest = Fresh();
    // Without this call no trigger is active, and Give would fire nothing.
    Quests().RebuildActiveTriggers();
    Give("a");
    ASSERT_TRUE(quest.GetStep(0)->GetTrigger(0)->HasFired());
    ASSERT_EQ(Quests().GetRewards().size(), 1u);
    Save();
    // Each of the four parts becomes eight hex digits with leading zeros, so 0x1a is written as
    // 0000001a and 0 as 00000000.
    EXPECT_EQ(QuestRepository::StateFileName(UniqueId(0x1a, 0xb2c3d4e5, 0, 0xffffffff)),
              "0000001ab2c3d4e500000000ffffffff.que");
    EXPECT_EQ(BackupFolder(), save_ / "SaveData/backup/Main/_save2/");
    ASSERT_TRUE(store_.Has(MainFile(quest), kSlot));
    EXPECT_EQ(store_.Get(MainFile(quest), kSlot), BackupBytes(BackupFile(quest)));
    EXPECT_EQ(store_.Get(MainFolder() + kList, kSlot), BackupBytes(BackupFolder() + kList));
    EXPECT_FALSE(quest.IsChanged());

    Quest& loaded = Fresh();
    // Loading definitions activates nothing; LoadQuests does it, and both triggers are active
    // afterwards, the fired one included.
    EXPECT_TRUE(Quests().GetActiveTriggers().empty());
    Quests().LoadQuests(MainFolder(), kList, kSlot, false);
    // The macro ends this test if the helper hit a fatal failure, which the helper cannot do by
    // itself.
    ASSERT_NO_FATAL_FAILURE(ExpectTheFirstTriggerFired(loaded));
    EXPECT_EQ(Quests().GetActiveTriggers().size(), 2u);

    EventLog<GameEvent_Reward> rewards("GameEvent_Reward");
    Quests().ReplayRewards();
    ASSERT_EQ(rewards.events.size(), 1u);
    // The event is marked as a replay, and a replay must not add to the stored rewards, or they
    // would grow with each load.
    EXPECT_EQ(rewards.events[0].replay, 1);
    EXPECT_EQ(Quests().GetRewards().size(), 1u) << "a replayed reward is not filed twice";
}

// The state file is laid out by hand, so the reader is checked against a fixed layout and not only
// against what the writer produces.
TEST_F(QuestSaveTest, AHandLaidStateFileIsApplied) {
    Quest& quest = Fresh();
    folder_.Write("quests/check.qst", Definition());
    const std::string definition = Definition();
    // The checksum is taken over the definition's text. A state file carries it to show which text
    // it was saved for, so a wrong value here would get the state discarded.
    const uint32_t crc = Crc32(definition.data(), static_cast<int>(definition.size()));
    EXPECT_EQ(quest.GetFileChecksum(), crc);
    StreamText trigger;
    trigger.Begin().Bool("hasFired", true).End();
    trigger.Begin().Int("conditionCount", 1).Begin().Bool("isSatisfied", true).Str("comments", "").End().End();
    trigger.Begin().Int("actionCount", 1).Begin().Str("comments", "").End().End();
    StreamText unfired;
    // The second trigger is written with no conditions and no actions although the definition has
    // one of each; the load still accepts the file and leaves that trigger unfired.
    unfired.Begin().Bool("hasFired", false).End().Begin().Int("conditionCount", 0).End();
    unfired.Begin().Int("actionCount", 0).End();
    StreamText file;
    file.Begin().UInt("crcFile", crc);
    file.Begin().Begin().Str("comments", "").Bool("active", true).End();
    file.Begin().Begin().Begin().Str("comments", "").End().Begin().Raw(trigger).Raw(unfired).End().End().End();
    file.End().End();
    const std::string name = QuestRepository::StateFileName(quest.GetQuestId());
    Testing::WriteFile(std::filesystem::path(BackupFolder()) / name, file.AsString());
    // The list name is empty and the folder is given as the backup, so only the state file is
    // read.
    Quests().LoadQuests(BackupFolder(), "", kSlot, true);
    EXPECT_TRUE(quest.IsStarted());
    EXPECT_TRUE(quest.GetStep(0)->GetTrigger(0)->HasFired());
    EXPECT_TRUE(quest.GetStep(0)->GetTrigger(0)->GetCondition(0)->IsSatisfied());
    EXPECT_FALSE(quest.GetStep(0)->GetTrigger(1)->HasFired());
    EXPECT_EQ(Quests().GetActiveTriggers().size(), 2u) << "rebuilt although no quest list was read";
}

// Each case leaves a main folder in which nothing was fired and spoils one of its files. The fired
// trigger found after loading can therefore come only from the backup.
TEST_F(QuestSaveTest, AnInterruptedOrUnreadableMainSaveIsLoadedFromTheBackup) {
    Quest& quest = Fresh();
    Quests().RebuildActiveTriggers();
    Give("a");
    Save();
    struct Case {
        const char* name;
        std::function<void(const Quest&)> spoil;
    };
    const std::vector<Case> cases = {
        {"the marker still says a save runs",
         [&](const Quest&) {
             IOStreamWrite marker(MainFolder() + "SavingQuest.txt", 1, true, kSlot);
             uint32_t streaming = 1;
             // A marker holding 1 says that a save has begun and not ended, so the other files of
             // the folder may be a mix of old and new.
             marker.StreamUInt32("streaming", streaming);
             marker.Close();
         }},
        {"the quest's file is garbage", [&](const Quest& q) { store_.Put(MainFile(q), kSlot, "not a save at all"); }},
        {"the quest list is cut short",
         [&](const Quest&) { store_.Put(MainFolder() + kList, kSlot, std::string("\x0b\0\0\0begin", 9)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A main folder that says nothing was fired, and a backup that holds the real save.
        Quest& blank = Fresh();
        // This save sends its backup to another folder, so the real backup keeps the state in
        // which the first trigger has fired.
        Quests().SaveQuests(MainFolder(), (save_ / "elsewhere/"), kList, kSlot, "Hero", false);
        // The damage comes after the save, which would otherwise write over it.
        c.spoil(blank);
        Quest& loaded = Fresh();
        Testing::LogCapture log;
        Quests().LoadQuests(MainFolder(), kList, kSlot, false);
        EXPECT_TRUE(log.Contains("loading its backup"));
        EXPECT_TRUE(loaded.GetStep(0)->GetTrigger(0)->HasFired());
        EXPECT_EQ(Quests().GetFiredTriggers().size(), 1u);
    }
    (void)quest;
}

TEST_F(QuestSaveTest, AStateOfAnotherVersionOfTheQuestFileIsDiscardedWithItsRecords) {
    Fresh();
    Quests().RebuildActiveTriggers();
    Give("a");
    Save();
    ASSERT_EQ(Quests().GetFiredTriggers().size(), 1u);
    Quests().Reset();
    // The path stays the same while the text changes, so the checksum in the saved state no longer
    // matches the quest.
    folder_.Write("quests/saved.qst", QuestText("Saved, rewritten", {{"", {TriggerText({Testing::Owns("a")}, {})}}}));
    Quest* changed = Quests().LoadQuestFile("quests/saved.qst");
    ASSERT_NE(changed, nullptr);
    Save();
    ASSERT_FALSE(changed->IsChanged());
    // The main folder now matches the new file; the backup still holds the old state.
    EventLog<GameEvent_QuestUpdate> updates("GameEvent_QuestUpdate");
    Quests().Reset();
    changed = Quests().LoadQuestFile("quests/saved.qst");
    // Nothing was saved in this folder, so the quest finds no state file. It is marked as changed,
    // and one update event with flag 1 is sent.
    Quests().LoadQuests(save_ / "SaveData/old/", kList, kSlot, true);
    EXPECT_TRUE(changed->IsChanged()) << "a missing state file makes the quest to be written";
    ASSERT_EQ(updates.events.size(), 1u);
    EXPECT_EQ(updates.events[0].flag, 1);
    Quests().Reset();
    folder_.Write("quests/saved.qst", Definition());
    Fresh();
    Quests().RebuildActiveTriggers();
    Give("a");
    // This saves a state for the first definition, with one fired trigger and one reward, so the
    // load below has something to discard.
    Save();
    Quests().Reset();
    folder_.Write("quests/saved.qst", QuestText("Saved, rewritten", {{"", {TriggerText({Testing::Owns("a")}, {})}}}));
    changed = Quests().LoadQuestFile("quests/saved.qst");
    Quests().LoadQuests(MainFolder(), kList, kSlot, false);
    EXPECT_FALSE(changed->GetStep(0)->GetTrigger(0)->HasFired()) << "the quest starts afresh";
    EXPECT_TRUE(changed->IsChanged());
    EXPECT_TRUE(Quests().GetFiredTriggers().empty()) << "its fired triggers are dropped";
    EXPECT_TRUE(Quests().GetRewards().empty()) << "and its rewards";
    // The discarded quest is remembered, and its fired triggers and rewards are removed along with
    // its state.
    ASSERT_EQ(Quests().GetDiscardedQuests().size(), 1u);
}

// The first save writes the quest's state. The second finds nothing changed and stores three
// times: the marker when set, the quest list, and the marker when cleared.
TEST_F(QuestSaveTest, OnlyChangedQuestsAreWrittenAndAFailedWriteKeepsTheChange) {
    Quest& quest = Fresh();
    Quests().RebuildActiveTriggers();
    Save();
    const int stores = store_.Stores();
    Save();
    EXPECT_EQ(store_.Stores() - stores, 3) << "the marker twice and the quest list";
    Give("a");
    ASSERT_TRUE(quest.IsChanged());
    store_.SetFailing(true);
    Save();
    // The changed flag may be cleared only once the file is stored; otherwise the next save would
    // skip the quest and its progress would be lost.
    EXPECT_TRUE(quest.IsChanged()) << "a file not stored leaves the quest to be saved again";
    store_.SetFailing(false);
    Save();
    EXPECT_FALSE(quest.IsChanged());
    // These two saves go without a list name and without a main folder. Only their return is
    // checked, and the wait ends the threaded one before the test does.
    Quests().SaveQuests(MainFolder(), BackupFolder(), "", kSlot, "Hero", false);
    Quests().SaveQuests("", BackupFolder(), kList, kSlot, "Hero", true);
    Quests().WaitForSave();
}

// Every byte of a saved quest file is vouched for: a single flipped bit or a cut anywhere in
// the main copy of the quest's state or of the quest list sends the whole load to the backup,
// with no state of the damaged copy left behind, and the next save writes the main folder anew
// while the backup keeps what it held.
TEST_F(QuestSaveTest, AnyFlippedBitOrCutInTheMainFolderLoadsTheWholeBackup) {
    Fresh();
    Quests().RebuildActiveTriggers();
    Give("a");
    Save();
    // The reference from Fresh is not kept, so the quest is fetched by index; it is the only one
    // loaded.
    Quest& saved = *Quests().GetQuest(0);
    const std::string stateFile = MainFile(saved);
    const std::string listFile = MainFolder() + kList;
    const std::vector<uint8_t> backupState = BackupBytes(BackupFile(saved));
    struct Damage {
        std::string file;
        std::vector<uint8_t> bytes;
    };
    std::vector<Damage> damages;
    for (const std::string& file : {stateFile, listFile}) {
        const std::vector<uint8_t> whole = store_.Get(file, kSlot);
        // Every third byte gets one flipped bit. Since 3 and 8 share no factor, the bit position
        // moves through all eight: byte 0 flips bit 0, byte 3 bit 3, byte 6 bit 6, byte 9 bit 1.
        for (size_t i = 0; i < whole.size(); i += 3) {
            std::vector<uint8_t> flipped = whole;
            flipped[i] ^= static_cast<uint8_t>(1u << (i % 8));
            damages.push_back({file, std::move(flipped)});
        }
        // The cuts keep 1, 18, 35 and so on bytes, never none and never the whole file.
        for (size_t cut = 1; cut < whole.size(); cut += 17) {
            damages.push_back({file, std::vector<uint8_t>(whole.begin(), whole.begin() + cut)});
        }
    }
    int missed = 0;
    for (const Damage& damage : damages) {
        // The undamaged bytes are kept and put back at the end of the round, so each load meets
        // exactly one damaged file.
        const std::vector<uint8_t> good = store_.Get(damage.file, kSlot);
        store_.Put(damage.file, kSlot, std::string(damage.bytes.begin(), damage.bytes.end()));
        Quest& loaded = Fresh();
        Testing::LogCapture quiet;
        const bool fromBackup = Quests().LoadQuests(MainFolder(), kList, kSlot, false);
        // A round passes only if the load reports the backup and the whole state is right: the
        // first trigger alone fired, with one record, one reward and nothing discarded. Failures
        // are counted so that one bad case does not hide the others.
        if (!fromBackup || !loaded.GetStep(0)->GetTrigger(0)->HasFired() ||
            loaded.GetStep(0)->GetTrigger(1)->HasFired() || Quests().GetFiredTriggers().size() != 1 ||
            Quests().GetRewards().size() != 1 || !Quests().GetDiscardedQuests().empty()) {
            ++missed;
        }
        store_.Put(damage.file, kSlot, std::string(good.begin(), good.end()));
    }
    EXPECT_EQ(missed, 0) << "of " << damages.size() << " damaged main copies";

    store_.Put(stateFile, kSlot, "not a save at all");
    Quest& loaded = Fresh();
    Testing::LogCapture quiet;
    ASSERT_TRUE(Quests().LoadQuests(MainFolder(), kList, kSlot, false));
    // A quest taken from the backup counts as changed, because a save writes only changed quests
    // and would otherwise leave the damaged main file in place.
    EXPECT_TRUE(loaded.IsChanged()) << "the main folder is written anew at the next save";
    Save();
    EXPECT_EQ(BackupBytes(BackupFile(loaded)), backupState) << "the backup holds the same state as before";
    Fresh();
    // A result of false means that the main folder was read without turning to the backup.
    EXPECT_FALSE(Quests().LoadQuests(MainFolder(), kList, kSlot, false)) << "the main folder is whole again";
}

// When both copies of a quest's state are damaged, neither is applied in part: the quest starts
// afresh and its records are dropped, while the other quests keep their saved state.
TEST_F(QuestSaveTest, AQuestWhoseCopiesAreBothDamagedStartsAfreshAlone) {
    Fresh();
    // The second quest waits for the same token but pays nothing, so after the load any reward
    // left over would belong to the damaged quest.
    Quest* other = Load("quests/other.qst", QuestText("Other", {{"", {TriggerText({Testing::Owns("a")}, {})}}}));
    ASSERT_NE(other, nullptr);
    Quests().RebuildActiveTriggers();
    Give("a");
    Save();
    Quest& saved = *Quests().GetQuest(0);
    std::vector<uint8_t> bytes = store_.Get(MainFile(saved), kSlot);
    // The same shortened bytes go into both folders, 45 bytes less than were saved, so neither
    // copy can serve as the good one.
    bytes.resize(bytes.size() - 45);
    store_.Put(MainFile(saved), kSlot, std::string(bytes.begin(), bytes.end()));
    Testing::WriteFile(BackupFile(saved), std::string(bytes.begin(), bytes.end()));

    Quest& loaded = Fresh();
    Quest* otherLoaded = Load("quests/other.qst", QuestText("Other", {{"", {TriggerText({Testing::Owns("a")}, {})}}}));
    ASSERT_NE(otherLoaded, nullptr);
    Testing::LogCapture log;
    // The load still reports the backup: it is tried for all quests, and only the one whose copy
    // there is also damaged starts afresh.
    EXPECT_TRUE(Quests().LoadQuests(MainFolder(), kList, kSlot, false));
    EXPECT_TRUE(log.Contains("its quest starts afresh"));
    EXPECT_FALSE(loaded.GetStep(0)->GetTrigger(0)->HasFired());
    EXPECT_FALSE(loaded.IsStarted());
    EXPECT_TRUE(otherLoaded->GetStep(0)->GetTrigger(0)->HasFired()) << "the other quest is read from the backup";
    EXPECT_TRUE(Quests().GetRewards().empty()) << "the afresh quest's reward is dropped";
}

// Files saved before quest files carried a seal load as they always did.
TEST_F(QuestSaveTest, QuestFilesSavedWithoutASealStillLoad) {
    // Nothing is saved here; both files come from prepared data. The load must take them from the
    // main folder, with no word of damage in the log.
    Quest& quest = Fresh();
    store_.Put(MainFile(quest), kSlot, Testing::UnsealedQuestState());
    store_.Put(MainFolder() + kList, kSlot, Testing::UnsealedQuestList());
    Testing::LogCapture log;
    EXPECT_FALSE(Quests().LoadQuests(MainFolder(), kList, kSlot, false));
    EXPECT_FALSE(log.Contains("damaged"));
    ExpectTheFirstTriggerFired(quest);
}

// The store keeps a slot in memory until it is committed: the saver thread commits its own saves,
// once the main folder is complete and before the backup folder is written; a save on the calling
// thread leaves the commit to its caller.
TEST_F(QuestSaveTest, TheSaverThreadCommitsTheCompleteMainFolderUnderThePlayerName) {
    Quest& quest = Fresh();
    Quests().RebuildActiveTriggers();
    Give("a");
    Save(false);
    EXPECT_TRUE(store_.Commits().empty());

    // The second token changes the quest, so the threaded save has a state file to write.
    Give("b");
    Save(true);
    const auto commits = store_.Commits();
    // Exactly one commit is expected for the one threaded save; the earlier save on the calling
    // thread made none.
    ASSERT_EQ(commits.size(), 1u);
    EXPECT_EQ(commits[0].name, "Hero");
    EXPECT_EQ(commits[0].slot, kSlot);
    const auto marker = commits[0].files.find({kSlot, MainFolder() + "SavingQuest.txt"});
    ASSERT_NE(marker, commits[0].files.end());
    // This stream only supplies the bytes of a marker holding 0, to compare with the committed
    // one. A commit made too early would show a marker still holding 1.
    IOStreamWrite cleared(MainFolder() + "SavingQuest.txt", 1, false, 0);
    uint32_t zero = 0;
    cleared.StreamUInt32("streaming", zero);
    EXPECT_EQ(marker->second, std::vector<uint8_t>(cleared.GetData(), cleared.GetData() + cleared.GetSize()))
        << "the committed marker says the main folder is complete";
    const auto state = commits[0].files.find({kSlot, MainFile(quest)});
    ASSERT_NE(state, commits[0].files.end());
    // The committed state equals what the main folder holds at the end, so nothing was written to
    // that file after the commit.
    EXPECT_EQ(state->second, store_.Get(MainFile(quest), kSlot));
}

} // namespace
} // namespace GAME

namespace GAME {
namespace {

/// Rounds of the threaded save run: OSKAVARDEN_QUEST_SAVE_ROUNDS, or a short run by default.
int SaveRounds() {
    const char* text = std::getenv("OSKAVARDEN_QUEST_SAVE_ROUNDS");
    // atoi gives 0 for text that is no number, and the lower bound turns that and negative values
    // into one round.
    return text != nullptr ? std::max(1, std::atoi(text)) : 60;
}

class QuestSaveThreadTest : public Testing::QuestTest {};

// The game keeps changing quest state while the save thread writes; every save is asked for
// without waiting. Once the game stops, one more save and a wait leave both folders with the
// last state, which reads back condition for condition.
TEST_F(QuestSaveThreadTest, SavingWhileTheGameChangesTheQuestsLosesNoChange) {
    constexpr int kTriggers = 24;
    std::vector<Testing::StreamText> triggers;
    for (int i = 0; i < kTriggers; ++i) {
        // The hero gets none of the tokens "never0" to "never23", so the conditions change only
        // through the loop below.
        triggers.push_back(Testing::TriggerText({Testing::Owns("never" + std::to_string(i))}, {}));
    }
    const std::string definition = Testing::QuestText("Busy", {{"", triggers}});
    Quest* quest = Load("quests/busy.qst", definition);
    ASSERT_NE(quest, nullptr);
    Quests().RebuildActiveTriggers();
    std::vector<bool> expected(kTriggers, false);
    const int rounds = SaveRounds();
    for (int round = 0; round < rounds; ++round) {
        // Since 7 and 24 share no factor, 24 rounds reach every trigger once: 0, 7, 14, 21, 4 and
        // so on. The default 60 rounds toggle twelve conditions three times and the other twelve
        // twice.
        const int index = (round * 7) % kTriggers;
        TriggerCondition& condition = *quest->GetStep(0)->GetTrigger(index)->GetCondition(0);
        condition.SetSatisfied(!condition.IsSatisfied());
        // The expected value is read back on the game's side right after the change, so it never
        // depends on what a save has written.
        expected[static_cast<size_t>(index)] = condition.IsSatisfied();
        Quests().Update(16);
        Quests().SaveQuests(MainFolder(), BackupFolder(), "Quest.myw", kSlot, "Hero", true);
    }
    // The first wait ends the saves still under way. The save after it then sees a game that no
    // longer changes and picks up whatever the earlier ones did not write.
    Quests().WaitForSave();
    Quests().SaveQuests(MainFolder(), BackupFolder(), "Quest.myw", kSlot, "Hero", true);
    Quests().WaitForSave();
    EXPECT_FALSE(quest->IsChanged());

    // Both folders are loaded in turn into a fresh quest. The flag that chooses the folder is also
    // passed on as the last argument of LoadQuests.
    for (bool fromBackup : {false, true}) {
        SCOPED_TRACE(fromBackup ? "backup" : "main");
        Quests().Reset();
        Quest* loaded = Load("quests/busy.qst", definition);
        ASSERT_NE(loaded, nullptr);
        Quests().LoadQuests(fromBackup ? BackupFolder() : MainFolder(), "Quest.myw", kSlot, fromBackup);
        for (int i = 0; i < kTriggers; ++i) {
            EXPECT_EQ(loaded->GetStep(0)->GetTrigger(i)->GetCondition(0)->IsSatisfied(),
                      expected[static_cast<size_t>(i)])
                << "condition " << i;
        }
    }
}

} // namespace
} // namespace GAME

#include "Utility/Random/RandomUniform.h"

namespace GAME {
namespace {

/// Rounds of the damaged-bytes run: OSKAVARDEN_QUEST_DAMAGE_ROUNDS, or a short run by default.
int DamageRounds() {
    const char* text = std::getenv("OSKAVARDEN_QUEST_DAMAGE_ROUNDS");
    // The lower bound keeps the run at one round or more, whatever the variable holds.
    return text != nullptr ? std::max(1, std::atoi(text)) : 150;
}

class QuestDamageTest : public Testing::QuestTest {};

// Quest files and saves with bytes changed or cut off at random: each load either reads or
// refuses the file, and the quests held afterwards still run and save.
TEST_F(QuestDamageTest, DamagedQuestFilesAndSavesAreReadOrRefusedAndTheQuestsStillRun) {
    // The definition mixes two steps and several kinds of conditions and actions, so random
    // changes can land in different parts of the format.
    const std::string definition =
        Testing::QuestText("Fragile", {{"a",
                                        {Testing::TriggerText({Testing::Owns("a"), Testing::Kill(kWolf)},
                                                              {Testing::GiveMoney(3), Testing::Bestow("b")})}},
                                       {"", {Testing::TriggerText({Testing::Talk(kElder)}, {Testing::GiveExp(2)})}}});
    Quest* quest = Load("quests/fragile.qst", definition);
    ASSERT_NE(quest, nullptr);
    Quests().RebuildActiveTriggers();
    Quests().Update(16);
    Quests().SaveQuests(MainFolder(), BackupFolder(), "Quest.myw", kSlot, "Hero", false);
    const std::string stateName = MainFolder() + QuestRepository::StateFileName(quest->GetQuestId());
    const std::vector<uint8_t> state = store_.Get(stateName, kSlot);
    ASSERT_FALSE(state.empty());
    RandomUniform random;
    // A fixed seed gives the same damages on each run, so a failing round can be repeated.
    random.Seed(77);
    Testing::LogCapture quiet;
    for (int round = 0; round < DamageRounds(); ++round) {
        // Each round starts from whole copies, so damage does not pile up from one round to the
        // next.
        std::string bytes = definition;
        std::string saved(state.begin(), state.end());
        for (std::string* target : {&bytes, &saved}) {
            const int changes = random.RandomInt(1, 4);
            for (int i = 0; i < changes; ++i) {
                // The index is drawn from 0 to size minus 1 and needs at least one byte. The cut
                // below, which may leave nothing, therefore comes after the changes.
                const auto at = static_cast<size_t>(random.RandomInt(0, static_cast<int32_t>(target->size()) - 1));
                (*target)[at] = static_cast<char>(random.RandomInt(0, 255));
            }
            if (random.RandomInt(0, 3) == 0) {
                target->resize(static_cast<size_t>(random.RandomInt(0, static_cast<int32_t>(target->size()))));
            }
        }
        Quests().Reset();
        Quest* loaded = Load("quests/fragile.qst", bytes);
        // Refusing the definition is an allowed outcome; the round then ends, since there is no
        // quest for the saved state.
        if (loaded == nullptr) {
            continue;
        }
        store_.Put(stateName, kSlot, saved);
        // The result is not checked, because random damage may leave either a readable or an
        // unreadable file. The round passes if loading, updating and saving run to their end.
        Quests().LoadQuests(MainFolder(), "Quest.myw", kSlot, false);
        Quests().Update(16);
        // The save goes to a folder of its own, apart from the main folder that the rounds load
        // from.
        Quests().SaveQuests(MainFolder() + "again/", BackupFolder(), "", kSlot, "Hero", false);
    }
}

} // namespace
} // namespace GAME

namespace GAME {
namespace {

/// Damages of each kind in the quest save soak: OSKA_SAVE_DAMAGES, or a short run by default.
int SoakDamages() {
    const char* text = std::getenv("OSKA_SAVE_DAMAGES");
    // The count applies to each of the two files, so the default makes at most 80 tries; a value
    // below 1 counts as 1.
    return text != nullptr ? std::max(1, std::atoi(text)) : 40;
}

/// One random damage as a disk or a kill can leave it: bits flipped, a block zeroed, bytes
/// overwritten, or the file cut short.
std::string Damage(std::string bytes, RandomUniform& random) {
    // The bytes must not be empty: with a size of 0 the ranges below would run from 0 to -1.
    const auto size = static_cast<int32_t>(bytes.size());
    switch (random.RandomInt(0, 3)) {
    case 0:
        for (int i = random.RandomInt(1, 4); i > 0; --i) {
            const auto at = static_cast<size_t>(random.RandomInt(0, size - 1));
            // Two flips can hit the same bit and cancel out, so the result may equal the input;
            // the caller skips such a round.
            bytes[at] = static_cast<char>(bytes[at] ^ (1 << random.RandomInt(0, 7)));
        }
        break;
    case 1: {
        const auto at = static_cast<size_t>(random.RandomInt(0, size - 1));
        // The block is held to what lies after its start: in a file of 50 bytes, a block starting
        // at 10 covers at most 40.
        const auto length = std::min(bytes.size() - at, static_cast<size_t>(random.RandomInt(1, 4096)));
        std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), length, '\0');
        break;
    }
    case 2:
        for (int i = random.RandomInt(1, 8); i > 0; --i) {
            bytes[static_cast<size_t>(random.RandomInt(0, size - 1))] = static_cast<char>(random.RandomInt(0, 255));
        }
        break;
    default:
        // The new size is at most one byte less than the old, so this kind always changes the
        // file, and it may leave it empty.
        bytes.resize(static_cast<size_t>(random.RandomInt(0, size - 1)));
        break;
    }
    return bytes;
}

class QuestSaveSoak : public Testing::QuestTest {};

// The save-damage soak of the quest files (Tools/save-damage-soak.sh runs it long): the main copy
// of a quest's state or of the quest list is damaged at random, the quests are loaded and saved
// again, and both the state loaded and what the backup then holds must be the saved state.
TEST_F(QuestSaveSoak, DamagedQuestFilesGiveNoWrongQuestStateAndKeepTheBackup) {
    const std::string definition =
        QuestText("Soaked", {{"",
                              {TriggerText({Testing::Owns("a")}, {Testing::GiveMoney(5, 1, "tagLoc", "tagTitle")}),
                               TriggerText({Testing::Owns("b")}, {Testing::GiveMoney(7)})}}});
    auto fresh = [&] {
        Quests().Reset();
        return Load("quests/soaked.qst", definition);
    };
    Quest* quest = fresh();
    ASSERT_NE(quest, nullptr);
    Quests().RebuildActiveTriggers();
    hero_->AddTriggerToken(TriggerToken("a"));
    hero_->Update(0);
    Quests().Update(16);
    Quests().SaveQuests(MainFolder(), BackupFolder(), kList, kSlot, "Hero", false);
    const std::string stateFile = MainFolder() + QuestRepository::StateFileName(quest->GetQuestId());
    const std::string listFile = MainFolder() + kList;
    // The last two checks read the repository and not the quest passed in, so the answer holds
    // only while that quest is the one loaded.
    auto isSavedState = [&](Quest& q) {
        return q.IsStarted() && q.GetStep(0)->GetTrigger(0)->HasFired() && !q.GetStep(0)->GetTrigger(1)->HasFired() &&
               Quests().GetFiredTriggers().size() == 1 && Quests().GetRewards().size() == 1;
    };
    ASSERT_TRUE(isSavedState(*quest)) << "the state saved";
    {
        // The undamaged save is loaded first. If that failed, every later mismatch would wrongly
        // be blamed on the damage.
        Quest* check = fresh();
        EXPECT_FALSE(Quests().LoadQuests(MainFolder(), kList, kSlot, false));
        ASSERT_TRUE(isSavedState(*check)) << "the state loads back";
    }
    RandomUniform random;
    const char* seed = std::getenv("OSKA_SAVE_DAMAGE_SEED");
    // The seed can be set from outside to repeat a run, and is 23 otherwise.
    random.Seed(static_cast<uint32_t>(seed != nullptr ? std::atoi(seed) : 23));
    Testing::LogCapture quiet;
    int tries = 0;
    int wrong = 0;
    int lost = 0;
    for (const std::string& file : {stateFile, listFile}) {
        const std::vector<uint8_t> good = store_.Get(file, kSlot);
        const std::string whole(good.begin(), good.end());
        for (int round = 0; round < SoakDamages(); ++round) {
            const std::string damaged = Damage(whole, random);
            // A damage that changed nothing, such as zeroing bytes already zero, is not a try: the
            // load would rightly not turn to the backup.
            if (damaged == whole) {
                continue;
            }
            ++tries;
            store_.Put(file, kSlot, damaged);
            Quest* loaded = fresh();
            // The result is left aside here; what counts is the state, which must be the saved one
            // wherever it came from.
            Quests().LoadQuests(MainFolder(), kList, kSlot, false);
            wrong += isSavedState(*loaded) ? 0 : 1;
            // What the game saves next, both copies, must still be the saved state.
            Quests().SaveQuests(MainFolder(), BackupFolder(), kList, kSlot, "Hero", false);
            Quest* fromBackup = fresh();
            // The backup is loaded directly, with true as the last argument, so a good main folder
            // cannot cover for a spoiled backup.
            Quests().LoadQuests(BackupFolder(), kList, kSlot, true);
            const bool backupKept = isSavedState(*fromBackup);
            Quest* fromMain = fresh();
            const bool mainFellBack = Quests().LoadQuests(MainFolder(), kList, kSlot, false);
            // The save counts as good only if the backup holds the state, the main folder holds it
            // too, and the main folder loaded without turning to the backup. Any other outcome
            // adds one.
            lost += backupKept && isSavedState(*fromMain) && !mainFellBack ? 0 : 1;
            // The damaged file gets its saved bytes back, so the next round again starts from a
            // whole copy.
            store_.Put(file, kSlot, whole);
        }
    }
    std::printf("quest save soak: %d tries, %d wrong quest states, %d saves that lost the state\n", tries, wrong, lost);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(lost, 0);
}

} // namespace
} // namespace GAME
