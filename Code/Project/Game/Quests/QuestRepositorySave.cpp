#include "Engine/Core/Engine.h"
#include "Engine/Core/EventManager.h"
#include "Engine/Files/IOStreamRead.h"
#include "Engine/Files/IOStreamWrite.h"
#include "Game/Quests/Quest.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Quests/QuestStateSaveThread.h"

#include <algorithm>
#include <cstdio>

namespace GAME {

namespace {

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
    std::snprintf(name, sizeof(name), "%08x%08x%08x%08x.que", questId.GetWord(0), questId.GetWord(1),
                  questId.GetWord(2), questId.GetWord(3));
    return name;
}

std::string QuestRepository::BackupFolderOf(const std::string& folder) {
    size_t at = std::string::npos;
    size_t from = folder.size();
    for (int found = 0; found < 3; ++found) {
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

void QuestRepository::StreamQuestList(IOStream& stream) {
    CriticalSectionLock lock(lock_);
    const bool reading = stream.IsReading();
    stream.BeginBlock();
    auto triggerCount = static_cast<int32_t>(firedTriggers_.size());
    stream.StreamInt32("numberOfTriggers", triggerCount);
    if (reading) {
        firedTriggers_.clear();
        for (int32_t i = 0; i < triggerCount; ++i) {
            IOStream::Digest digest{};
            FiredTrigger record;
            if (!stream.StreamMD5("questName", digest)) {
                break;
            }
            record.questId = IdOfDigest(digest);
            stream.StreamInt32("stepIdx", record.stepIndex);
            stream.StreamInt32("triggerIdx", record.triggerIndex);
            stream.StreamUInt32("target", record.target);
            if (!IsDiscarded(record.questId) &&
                std::find(firedTriggers_.begin(), firedTriggers_.end(), record) == firedTriggers_.end()) {
                firedTriggers_.push_back(record);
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
    stream.StreamInt32("numRewards", rewardCount);
    if (reading) {
        rewards_.clear();
        for (int32_t i = 0; i < rewardCount; ++i) {
            IOStream::Digest digest{};
            Reward reward;
            if (!stream.StreamMD5("questName", digest)) {
                break;
            }
            reward.questId = IdOfDigest(digest);
            stream.StreamInt32("region", reward.region);
            stream.StreamString("locationTag", reward.locationTag);
            stream.StreamString("titleTag", reward.titleTag);
            stream.StreamWString("text", reward.text);
            if (!IsDiscarded(reward.questId)) {
                rewards_.push_back(std::move(reward));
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
    RebuildActiveTriggers();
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
    for (auto& quest : quests_) {
        if (!quest->IsChanged()) {
            continue;
        }
        QuestSaveRequest::QuestFile file;
        file.mark = quest->GetSaveMark();
        file.changes = file.mark->changes.load(std::memory_order_acquire);
        const std::string name = StateFileName(quest->GetQuestId());
        // Both folders get the same state: streamed twice now, before anything can change it.
        file.main = Writer(mainFolder + name, true, saveSlot);
        StreamQuestFileState(*file.main, *quest);
        file.backup = Writer(backupFolder + name, false, 0);
        StreamQuestFileState(*file.backup, *quest);
        request->quests.push_back(std::move(file));
    }
    if (!listFileName.empty()) {
        request->listMain = Writer(mainFolder + listFileName, true, saveSlot);
        StreamQuestList(*request->listMain);
        request->listBackup = Writer(backupFolder + listFileName, false, 0);
        StreamQuestList(*request->listBackup);
    }
    return request;
}

void QuestRepository::SaveQuests(const std::string& mainFolder, const std::string& backupFolder,
                                 const std::string& listFileName, uint32_t saveSlot, const std::string& playerName,
                                 bool threaded) {
    std::unique_ptr<QuestSaveRequest> request =
        TakeSnapshot(mainFolder, backupFolder, listFileName, saveSlot, playerName);
    if (!threaded) {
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
            if (writer->Close() && backupPass) {
                quest->GetSaveMark()->saved.store(changes, std::memory_order_release);
            }
        } else {
            IOStreamRead reader(path, IOStreamRead::kPlatformFile, !backupPass, static_cast<int32_t>(saveSlot));
            StreamQuestFileState(reader, *quest);
        }
    }
}

namespace {

/// True when the file can be read as far as its first entry: a per-quest file with its
/// "crcFile", a list with its "numberOfTriggers". A missing file counts as readable.
bool IsReadable(const std::string& path, bool handOff, uint32_t slot, std::string_view firstKey) {
    IOStreamRead reader(path, IOStreamRead::kPlatformFile, handOff, static_cast<int32_t>(slot));
    if (!reader.IsOpen()) {
        return true;
    }
    reader.BeginBlock();
    uint32_t value = 0;
    int32_t count = 0;
    const bool found =
        firstKey == "crcFile" ? reader.StreamUInt32(firstKey, value) : reader.StreamInt32(firstKey, count);
    return found && !reader.IsDamaged();
}

} // namespace

void QuestRepository::LoadQuests(const std::string& folder, const std::string& listFileName, uint32_t saveSlot,
                                 bool fromBackup) {
    const bool handOff = !fromBackup;
    bool sound = true;
    if (!fromBackup) {
        IOStreamRead marker(folder + kMarkerName, IOStreamRead::kPlatformFile, true, static_cast<int32_t>(saveSlot));
        if (marker.IsOpen()) {
            uint32_t streaming = 1;
            sound = marker.StreamUInt32("streaming", streaming) && streaming == 0;
        }
        // A main folder whose files cannot be parsed is as good as an interrupted one.
        for (auto& quest : quests_) {
            sound = sound && IsReadable(folder + StateFileName(quest->GetQuestId()), true, saveSlot, "crcFile");
        }
        if (!listFileName.empty()) {
            sound = sound && IsReadable(folder + listFileName, true, saveSlot, "numberOfTriggers");
        }
        if (!sound) {
            Engine::Log(Engine::kLogError, "Quest save in '%s' is incomplete; loading its backup", folder);
            LoadQuests(BackupFolderOf(folder), listFileName, saveSlot, true);
            return;
        }
    }
    for (auto& quest : quests_) {
        IOStreamRead reader(folder + StateFileName(quest->GetQuestId()), IOStreamRead::kPlatformFile, handOff,
                            static_cast<int32_t>(saveSlot));
        StreamQuestFileState(reader, *quest);
    }
    if (!listFileName.empty()) {
        IOStreamRead list(folder + listFileName, IOStreamRead::kPlatformFile, handOff, static_cast<int32_t>(saveSlot));
        if (list.IsOpen()) {
            StreamQuestList(list);
        }
    }
    // Also without a quest list: otherwise no trigger would run until the next save.
    RebuildActiveTriggers();
}

} // namespace GAME
