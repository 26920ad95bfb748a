/*
 * Saves and loads quest progress as one state file per quest plus a shared list of fired triggers
 * and rewards, kept in a main and a backup folder. The same streaming methods serve both
 * directions, so reading and writing agree on fields and order. Saving streams changed quests into
 * writers under lock_, and the resulting request stores them on the calling thread or the saver
 * thread. Loading accepts the main folder only as a whole and otherwise turns to the backup. Quest
 * states are read before the list, because the list drops the records of discarded quests.
 */
#include "Engine/Core/Engine.h"
#include "Engine/Core/EventManager.h"
#include "Engine/Files/IOStreamRead.h"
#include "Engine/Files/IOStreamWrite.h"
#include "Game/Quests/Quest.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Quests/QuestStateSaveThread.h"
#include "Utility/Log.h"

#include <algorithm>
#include <cstdio>

namespace GAME {

namespace {

// Must match the name WriteMarker uses in QuestStateSaveThread.cpp: the saver writes this file,
// and LoadQuests reads it to learn whether a save was cut off.
constexpr const char* kMarkerName = "SavingQuest.txt";

IOStream::Digest DigestOf(const UniqueId& id) {
    return {id.GetWord(0), id.GetWord(1), id.GetWord(2), id.GetWord(3)};
}

UniqueId IdOfDigest(const IOStream::Digest& digest) {
    return UniqueId(digest[0], digest[1], digest[2], digest[3]);
}

/// A save-store path reads and writes through the slot; a backup path is a plain file.
std::unique_ptr<IOStreamWrite> Writer(const std::string& path, bool handOff, uint32_t slot) {
    return std::make_unique<IOStreamWrite>(path, 1, handOff, static_cast<int32_t>(slot));
}

} // namespace

std::string QuestRepository::StateFileName(const UniqueId& questId) {
    char name[40];
    // Four words of eight hex digits plus ".que" make 36 characters, 37 with the terminator, so
    // the 40-byte buffer does not truncate the name.
    std::snprintf(name, sizeof(name), "%08x%08x%08x%08x.que", questId.GetWord(0), questId.GetWord(1),
                  questId.GetWord(2), questId.GetWord(3));
    return name;
}

// Walks back over three slashes, counting a trailing one, and puts "/backup" in front of the
// third: "save/main/hero/" has them at 14, 9 and 4, which gives "save/backup/main/hero/". A path
// with fewer gets the folder appended, so "main/hero/" becomes "main/hero/backup/".
std::string QuestRepository::BackupFolderOf(const std::string& folder) {
    size_t at = std::string::npos;
    size_t from = folder.size();
    for (int found = 0; found < 3; ++found) {
        // With nothing left to search, from - 1 would wrap to the largest size_t and start again
        // at the end of the path.
        if (from == 0) {
            return folder + "backup/";
        }
        at = folder.rfind('/', from - 1);
        if (at == std::string::npos) {
            return folder + "backup/";
        }
        from = at;
    }
    return folder.substr(0, at) + "/backup" + folder.substr(at);
}

// Leaves the quest's own state alone: it records the id, so that StreamQuestList drops the quest's
// records, and marks the quest changed so that the next save writes it. The id is added once,
// however often the quest is discarded.
void QuestRepository::DiscardQuestState(Quest& quest) {
    {
        CriticalSectionLock lock(lock_);
        quest.MarkChanged();
        if (!IsDiscarded(quest.GetQuestId())) {
            discardedQuests_.push_back(quest.GetQuestId());
        }
    }
    GameEvent_QuestUpdate event;
    event.flag = 1;
    EventManager::Instance()->SendEvent(event, "GameEvent_QuestUpdate");
}

bool QuestRepository::IsDiscarded(const UniqueId& questId) const {
    return std::find(discardedQuests_.begin(), discardedQuests_.end(), questId) != discardedQuests_.end();
}

// When writing, checksum starts as the quest file's own value and goes out as crcFile. When
// reading, the same call replaces it with the stored value, which must match before StreamState
// may touch the quest.
void QuestRepository::StreamQuestFileState(IOStream& stream, Quest& quest) {
    if (stream.IsReading() && !stream.IsOpen()) {
        DiscardQuestState(quest);
        return;
    }
    stream.BeginBlock();
    uint32_t checksum = quest.GetFileChecksum();
    const bool found = stream.StreamUInt32("crcFile", checksum);
    if (stream.IsReading() && (!found || checksum != quest.GetFileChecksum())) {
        DiscardQuestState(quest);
        return;
    }
    quest.StreamState(stream);
    stream.EndBlock();
}

// Returns false only for a reader that broke off, and firedTriggers_ and rewards_ are then
// untouched. TakeSnapshot calls this with lock_ already held, so the lock must let the same thread
// enter it twice.
bool QuestRepository::StreamQuestList(IOStream& stream) {
    CriticalSectionLock lock(lock_);
    const bool reading = stream.IsReading();
    // A reader fills these and keeps them only when every record was read whole: half a list
    // would drop what fired after the break without a word.
    std::vector<FiredTrigger> fired;
    std::vector<Reward> rewards;
    bool whole = true;
    stream.BeginBlock();
    auto triggerCount = static_cast<int32_t>(firedTriggers_.size());
    whole = stream.StreamInt32("numberOfTriggers", triggerCount) || !reading;
    if (reading) {
        for (int32_t i = 0; whole && i < triggerCount; ++i) {
            IOStream::Digest digest{};
            FiredTrigger record;
            whole = stream.StreamMD5("questName", digest) && stream.StreamInt32("stepIdx", record.stepIndex) &&
                    stream.StreamInt32("triggerIdx", record.triggerIndex) &&
                    stream.StreamUInt32("target", record.target);
            record.questId = IdOfDigest(digest);
            // A discarded quest starts afresh, so its triggers must be able to fire again; a
            // repeated record is kept once.
            if (whole && !IsDiscarded(record.questId) && std::find(fired.begin(), fired.end(), record) == fired.end()) {
                fired.push_back(record);
            }
        }
    } else {
        for (FiredTrigger& record : firedTriggers_) {
            IOStream::Digest digest = DigestOf(record.questId);
            stream.StreamMD5("questName", digest);
            stream.StreamInt32("stepIdx", record.stepIndex);
            stream.StreamInt32("triggerIdx", record.triggerIndex);
            stream.StreamUInt32("target", record.target);
        }
    }
    stream.EndBlock();

    stream.BeginBlock();
    auto rewardCount = static_cast<int32_t>(rewards_.size());
    whole = (stream.StreamInt32("numRewards", rewardCount) || !reading) && whole;
    if (reading) {
        for (int32_t i = 0; whole && i < rewardCount; ++i) {
            IOStream::Digest digest{};
            Reward reward;
            whole = stream.StreamMD5("questName", digest) && stream.StreamInt32("region", reward.region) &&
                    stream.StreamString("locationTag", reward.locationTag) &&
                    stream.StreamString("titleTag", reward.titleTag) && stream.StreamWString("text", reward.text);
            reward.questId = IdOfDigest(digest);
            if (whole && !IsDiscarded(reward.questId)) {
                rewards.push_back(std::move(reward));
            }
        }
    } else {
        for (Reward& reward : rewards_) {
            IOStream::Digest digest = DigestOf(reward.questId);
            stream.StreamMD5("questName", digest);
            stream.StreamInt32("region", reward.region);
            stream.StreamString("locationTag", reward.locationTag);
            stream.StreamString("titleTag", reward.titleTag);
            stream.StreamWString("text", reward.text);
        }
    }
    stream.EndBlock();
    if (reading && !whole) {
        return false;
    }
    if (reading) {
        firedTriggers_ = std::move(fired);
        rewards_ = std::move(rewards);
    }
    RebuildActiveTriggers();
    return true;
}

std::unique_ptr<QuestSaveRequest> QuestRepository::TakeSnapshot(const std::string& mainFolder,
                                                                const std::string& backupFolder,
                                                                const std::string& listFileName, uint32_t saveSlot,
                                                                const std::string& playerName) {
    CriticalSectionLock lock(lock_);
    auto request = std::make_unique<QuestSaveRequest>();
    request->mainFolder = mainFolder;
    request->backupFolder = backupFolder;
    request->listFileName = listFileName;
    request->saveSlot = saveSlot;
    request->playerName = playerName;
    request->quietErrors = QuietErrorsScope::IsQuiet();
    for (auto& quest : quests_) {
        if (!quest->IsChanged()) {
            continue;
        }
        QuestSaveRequest::QuestFile file;
        file.mark = quest->GetSaveMark();
        // Read before streaming, so a change that comes later has a higher count than the one
        // saved and the quest stays marked for the next save.
        file.changes = file.mark->changes.load(std::memory_order_acquire);
        const std::string name = StateFileName(quest->GetQuestId());
        // Both folders get the same state: streamed twice now, before anything can change it.
        file.main = Writer(mainFolder + name, true, saveSlot);
        StreamQuestFileState(*file.main, *quest);
        file.main->Seal();
        file.backup = Writer(backupFolder + name, false, 0);
        StreamQuestFileState(*file.backup, *quest);
        file.backup->Seal();
        request->quests.push_back(std::move(file));
    }
    if (!listFileName.empty()) {
        request->listMain = Writer(mainFolder + listFileName, true, saveSlot);
        StreamQuestList(*request->listMain);
        request->listMain->Seal();
        request->listBackup = Writer(backupFolder + listFileName, false, 0);
        StreamQuestList(*request->listBackup);
        request->listBackup->Seal();
    }
    return request;
}

void QuestRepository::SaveQuests(const std::string& mainFolder, const std::string& backupFolder,
                                 const std::string& listFileName, uint32_t saveSlot, const std::string& playerName,
                                 bool threaded) {
    std::unique_ptr<QuestSaveRequest> request =
        TakeSnapshot(mainFolder, backupFolder, listFileName, saveSlot, playerName);
    if (!threaded) {
        // commitSlot stays false on this path, so the caller has to commit the slot itself.
        request->Perform();
        return;
    }
    if (saveThread_ != nullptr && saveThread_->IsRunning()) {
        request->commitSlot = true;
        saveThread_->Request(std::move(request));
    }
}

void QuestRepository::WaitForSave() {
    if (saveThread_ != nullptr && saveThread_->IsRunning()) {
        saveThread_->WaitUntilIdle();
    }
}

// Handles one folder per call, without a snapshot. Saving to both folders takes two passes, main
// first: the backup pass is the one that marks quests as saved, and in the other order the main
// pass would skip them as unchanged.
void QuestRepository::SaveQuestStates(const std::string& folder, bool writing, uint32_t saveSlot, bool backupPass) {
    for (auto& quest : quests_) {
        const std::string path = folder + StateFileName(quest->GetQuestId());
        if (writing) {
            if (!quest->IsChanged()) {
                continue;
            }
            const uint32_t changes = quest->GetSaveMark()->changes.load(std::memory_order_acquire);
            auto writer = Writer(path, !backupPass, saveSlot);
            StreamQuestFileState(*writer, *quest);
            writer->Seal();
            if (writer->Close() && backupPass) {
                quest->GetSaveMark()->saved.store(changes, std::memory_order_release);
            }
        } else if (ReadQuestStateFile(path, !backupPass, saveSlot, *quest) == FileRead::kDamaged) {
            DiscardQuestState(*quest);
        }
    }
}

namespace {

/// The state a quest holds now, to put back should a damaged file have been read into it.
std::vector<uint8_t> StateBytes(Quest& quest) {
    IOStreamWrite writer("", 1, false, 0);
    quest.StreamState(writer);
    return {writer.GetData(), writer.GetData() + writer.GetSize()};
}

// Feeds the bytes from StateBytes back through the same StreamState, without block or checksum,
// since none was written. Callers move the bytes in, so a snapshot can be restored once.
void RestoreState(Quest& quest, std::vector<uint8_t> bytes) {
    IOStreamRead reader("quest state", std::move(bytes));
    quest.StreamState(reader);
}

} // namespace

// Reads one quest's file. On kMissing the quest has been discarded; on kApplied its state was
// read, or was refused for a checksum mismatch; on kDamaged its earlier state is in place and the
// caller decides between another folder and a discard.
QuestRepository::FileRead QuestRepository::ReadQuestStateFile(const std::string& path, bool handOff, uint32_t saveSlot,
                                                              Quest& quest) {
    IOStreamRead reader(path, IOStreamRead::kPlatformFile, handOff, static_cast<int32_t>(saveSlot));
    // Present but not openable is damage, not absence: taken as missing, it would discard the
    // quest without the backup being tried.
    if (!reader.IsOpen() && reader.IsPresent()) {
        return FileRead::kDamaged;
    }
    if (!reader.IsOpen()) {
        // The closed reader goes in on purpose: StreamQuestFileState answers it by discarding the
        // quest.
        StreamQuestFileState(reader, quest);
        return FileRead::kMissing;
    }
    const IOStreamRead::SealState seal = reader.CheckSeal();
    if (seal == IOStreamRead::SealState::kBroken) {
        return FileRead::kDamaged;
    }
    // Taken before the read, since a quest discarded earlier would otherwise look as if this file
    // had caused it.
    const bool wasDiscarded = IsDiscarded(quest.GetQuestId());
    std::vector<uint8_t> before = StateBytes(quest);
    StreamQuestFileState(reader, quest);
    if (reader.IsWhole()) {
        return FileRead::kApplied;
    }
    // A state saved for another version of the quest file is discarded, which is no damage. Only
    // a sealed file tells that apart from a damaged checksum; in a file saved before seals the
    // backup is asked first, and a quest discarded from there starts afresh all the same.
    if (seal == IOStreamRead::SealState::kWhole && !wasDiscarded && IsDiscarded(quest.GetQuestId()) &&
        !reader.IsDamaged()) {
        // Starts over to compare crcFile alone. If the file holds 7 and the quest file now has 9,
        // the value reads well and differs, so the state is merely outdated and the backup is not
        // needed.
        reader.Rewind();
        reader.BeginBlock();
        uint32_t checksum = 0;
        if (reader.StreamUInt32("crcFile", checksum) && checksum != quest.GetFileChecksum()) {
            return FileRead::kApplied;
        }
    }
    RestoreState(quest, std::move(before));
    return FileRead::kDamaged;
}

// All or nothing: one damaged file puts every quest's state and the discard list back and returns
// false, so quest states from the two folders are not mixed. A missing quest file only discards
// its quest; the folder can still be accepted.
bool QuestRepository::ReadFolderWhole(const std::string& folder, const std::string& listFileName, uint32_t saveSlot,
                                      bool handOff) {
    std::vector<std::vector<uint8_t>> before;
    before.reserve(quests_.size());
    for (auto& quest : quests_) {
        before.push_back(StateBytes(*quest));
    }
    const std::vector<UniqueId> discardedBefore = discardedQuests_;
    auto putBack = [&](const std::string& damaged) {
        Engine::Log(Engine::kLogError, "Quest save file '%s' is damaged; loading its backup", damaged);
        for (size_t i = 0; i < quests_.size(); ++i) {
            RestoreState(*quests_[i], std::move(before[i]));
        }
        CriticalSectionLock lock(lock_);
        // Undone too, or the backup's records would be dropped for quests that only the main
        // folder's files had discarded.
        discardedQuests_ = discardedBefore;
        return false;
    };
    for (auto& quest : quests_) {
        const std::string path = folder + StateFileName(quest->GetQuestId());
        if (ReadQuestStateFile(path, handOff, saveSlot, *quest) == FileRead::kDamaged) {
            return putBack(path);
        }
    }
    if (!listFileName.empty()) {
        IOStreamRead list(folder + listFileName, IOStreamRead::kPlatformFile, handOff, static_cast<int32_t>(saveSlot));
        // An absent list passes. One that is present has to open, have an unbroken seal, stream
        // fully and end whole, tested in that order.
        if ((list.IsPresent() && !list.IsOpen()) ||
            (list.IsOpen() &&
             (list.CheckSeal() == IOStreamRead::SealState::kBroken || !StreamQuestList(list) || !list.IsWhole()))) {
            return putBack(folder + listFileName);
        }
    }
    return true;
}

void QuestRepository::ReadFolderBestEffort(const std::string& folder, const std::string& listFileName,
                                           uint32_t saveSlot, bool handOff) {
    for (auto& quest : quests_) {
        const std::string path = folder + StateFileName(quest->GetQuestId());
        if (ReadQuestStateFile(path, handOff, saveSlot, *quest) == FileRead::kDamaged) {
            Engine::Log(Engine::kLogError, "Quest save file '%s' is damaged too; its quest starts afresh", path);
            // ReadQuestStateFile has put the earlier state back; discarding also makes the list
            // below drop the quest's records.
            DiscardQuestState(*quest);
        }
    }
    if (listFileName.empty()) {
        return;
    }
    IOStreamRead list(folder + listFileName, IOStreamRead::kPlatformFile, handOff, static_cast<int32_t>(saveSlot));
    if (!list.IsOpen() && !list.IsPresent()) {
        return;
    }
    const bool broken = !list.IsOpen() || list.CheckSeal() == IOStreamRead::SealState::kBroken;
    if (broken || !StreamQuestList(list) || !list.IsWhole()) {
        // The records that fired cannot be told from the damage: none is replayed, and the
        // discarded quests' records are dropped as a whole list would drop them.
        Engine::Log(Engine::kLogError, "Quest save file '%s' is damaged too; its records are left out",
                    folder + listFileName);
        CriticalSectionLock lock(lock_);
        firedTriggers_.clear();
        rewards_.clear();
    }
}

// Returns true only when the main folder was asked for and the backup was used instead; a load
// told to read the backup returns false.
bool QuestRepository::LoadQuests(const std::string& folder, const std::string& listFileName, uint32_t saveSlot,
                                 bool fromBackup) {
    if (!fromBackup) {
        bool sound = true;
        IOStreamRead marker(folder + kMarkerName, IOStreamRead::kPlatformFile, true, static_cast<int32_t>(saveSlot));
        if (marker.IsOpen()) {
            // The saver writes 1 before the main folder's files and 0 after them, so a 1 found
            // here means the save stopped in between. An unreadable marker counts the same; a
            // missing one does not block the load.
            uint32_t streaming = 1;
            sound = marker.StreamUInt32("streaming", streaming) && streaming == 0;
        }
        if (!sound) {
            Engine::Log(Engine::kLogError, "Quest save in '%s' is incomplete; loading its backup", folder);
        }
        if (sound && ReadFolderWhole(folder, listFileName, saveSlot, true)) {
            // Also without a quest list: otherwise no trigger would run until the next save.
            RebuildActiveTriggers();
            return false;
        }
    }
    ReadFolderBestEffort(fromBackup ? folder : BackupFolderOf(folder), listFileName, saveSlot, false);
    // The main folder is left as the interruption or the damage made it: the next save writes
    // every quest into it anew.
    for (auto& quest : quests_) {
        quest->MarkChanged();
    }
    RebuildActiveTriggers();
    return !fromBackup;
}

} // namespace GAME
