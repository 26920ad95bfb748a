/*
 * Stores a prepared quest save and runs the thread that does so in the background. Request puts
 * one save into pending_ and sets an event; Run takes it out, performs it and wakes those in
 * WaitUntilIdle. requestLock_ is held for a whole write, while stateMutex_ guards pending_ and
 * running_ only briefly, so waiting for idle does not need the request lock.
 */
#include "Game/Quests/QuestStateSaveThread.h"

#include "Engine/Files/SaveStore.h"
#include "Game/Quests/Quest.h"
#include "Utility/Log.h"

#include <array>

namespace GAME {

namespace {

void WriteMarker(const std::string& folder, uint32_t slot, uint32_t streaming) {
    IOStreamWrite marker(folder + "SavingQuest.txt", 1, true, static_cast<int32_t>(slot));
    marker.StreamUInt32("streaming", streaming);
    marker.Close();
}

// A null writer, such as the list's when no list was asked for, counts as not stored.
bool Store(const std::unique_ptr<IOStreamWrite>& writer) {
    return writer != nullptr && writer->Close();
}

} // namespace

void QuestSaveRequest::Perform() {
    const QuietErrorsScope told(quietErrors);
    WriteMarker(mainFolder, saveSlot, 1);
    std::vector<bool> stored(quests.size(), false);
    for (size_t i = 0; i < quests.size(); ++i) {
        stored[i] = Store(quests[i].main);
    }
    Store(listMain);
    WriteMarker(mainFolder, saveSlot, 0);
    // The store keeps the main folder in memory until its slot is committed; a save made on the
    // calling thread leaves that to its caller.
    if (commitSlot) {
        SaveStore* store = GetSaveStore();
        if (store == nullptr || !store->WriteSaveSlot(playerName, static_cast<int>(saveSlot))) {
            Log(LogLevel::Error, "Quest save could not write the save slot %u", saveSlot);
        }
    }
    for (size_t i = 0; i < quests.size(); ++i) {
        if (Store(quests[i].backup) && stored[i]) {
            // Saved up to the snapshot; changes made since stay marked.
            QuestSaveMark& mark = *quests[i].mark;
            uint32_t saved = mark.saved.load(std::memory_order_acquire);
            // The signed difference keeps working when the counters wrap: 2 against 0xFFFFFFFF
            // gives 3, so 2 is newer. A mark that another save has already raised as far or
            // further is left alone.
            while (static_cast<int32_t>(quests[i].changes - saved) > 0 &&
                   !mark.saved.compare_exchange_weak(saved, quests[i].changes, std::memory_order_acq_rel)) {
            }
        }
    }
    Store(listBackup);
}

QuestStateSaveThread::QuestStateSaveThread() = default;

QuestStateSaveThread::~QuestStateSaveThread() {
    // Run uses this class's events and mutexes, so the thread must end before they are destroyed.
    Quit();
}

void QuestStateSaveThread::Quit() {
    quit_.Set();
    Stop();
}

void QuestStateSaveThread::Request(std::unique_ptr<QuestSaveRequest> request) {
    CriticalSectionLock lock(requestLock_);
    {
        std::lock_guard<std::mutex> state(stateMutex_);
        pending_ = std::move(request);
    }
    saveRequest_.Set();
}

void QuestStateSaveThread::WaitUntilIdle() {
    std::unique_lock<std::mutex> state(stateMutex_);
    idle_.wait(state, [this] { return pending_ == nullptr && !running_; });
}

void QuestStateSaveThread::Run() {
    if (quit_.IsSet()) {
        return;
    }
    const std::array<Event*, 2> events{&quit_, &saveRequest_};
    for (;;) {
        Event::WaitForAny(events);
        if (saveRequest_.IsSet()) {
            CriticalSectionLock lock(requestLock_);
            saveRequest_.Reset();
            std::unique_ptr<QuestSaveRequest> request;
            {
                std::lock_guard<std::mutex> state(stateMutex_);
                request = std::move(pending_);
                // Set under the same lock that empties pending_, so WaitUntilIdle cannot see both
                // clear while a save is about to start.
                running_ = request != nullptr;
            }
            if (request != nullptr && !request->mainFolder.empty()) {
                request->Perform();
            }
            {
                std::lock_guard<std::mutex> state(stateMutex_);
                running_ = false;
            }
            idle_.notify_all();
        }
        // Tested after the request, so a save that is pending when the wait ends is still written
        // before quitting.
        if (quit_.IsSet()) {
            break;
        }
    }
    // Nobody waits for a save that quitting dropped.
    {
        std::lock_guard<std::mutex> state(stateMutex_);
        pending_.reset();
    }
    idle_.notify_all();
}

} // namespace GAME
