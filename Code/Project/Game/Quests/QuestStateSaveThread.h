// The quest saver: writes quest state into the main folder (through the platform's save store)
// and the backup folder (plain files) in the background. The main thread takes a snapshot of the
// state into save writers (QuestRepository::SaveQuests) and hands it over; the thread writes it,
// so it never reads quest state that the game is changing. Owned by the QuestRepository.
#pragma once

#include "Engine/Files/IOStreamWrite.h"
#include "Utility/Threads/CriticalSection.h"
#include "Utility/Threads/Event.h"
#include "Utility/Threads/Thread.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace GAME {

struct QuestSaveMark;

/// One save, ready to be written: every changed quest's file in both forms and the quest list.
struct QuestSaveRequest {
    struct QuestFile {
        std::unique_ptr<IOStreamWrite> main;
        std::unique_ptr<IOStreamWrite> backup;
        std::shared_ptr<QuestSaveMark> mark;
        uint32_t changes = 0; ///< the quest's change count the snapshot holds
    };
    std::string mainFolder;
    std::string backupFolder;
    std::string listFileName;
    uint32_t saveSlot = 0;
    std::string playerName;
    std::vector<QuestFile> quests;
    std::unique_ptr<IOStreamWrite> listMain;
    std::unique_ptr<IOStreamWrite> listBackup;
    /// Set for the saver thread's saves: nobody else commits the slot after them.
    bool commitSlot = false;
    /// Set when the save was asked for while its failure had been told: its errors log quietly.
    bool quietErrors = false;

    /// Writes the marker, the main folder, the marker again, commits the slot when asked, then
    /// writes the backup folder; a quest counts as saved only when both its files were stored.
    void Perform();
};

class QuestStateSaveThread : public Thread {
public:
    QuestStateSaveThread();
    ~QuestStateSaveThread() override;

    /// Stores the request (a newer one replaces one not yet started) and wakes the thread. The
    /// thread holds the request lock while it writes, so a caller that asks during a write waits
    /// for that write to end.
    void Request(std::unique_ptr<QuestSaveRequest> request);
    /// Returns once no request is waiting or being written.
    void WaitUntilIdle();
    /// Sets the quit event and joins the thread.
    void Quit();

protected:
    void Run() override;

private:
    CriticalSection requestLock_;
    Event quit_;
    Event saveRequest_;
    std::mutex stateMutex_;
    std::condition_variable idle_;
    std::unique_ptr<QuestSaveRequest> pending_;
    bool running_ = false;
};

} // namespace GAME
