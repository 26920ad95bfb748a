// ToolBox is the platform's service object: it paces the game's frame loop and keeps the save slots.
//
// A save slot is a dictionary from save key (SaveKeyOfPath) to the bytes of one save file. The
// slots live in memory and reach the disk only when the game writes a slot: then the dictionary
// goes into "<documents>/My Games/Oskavarden/SaveData/Main/_save<slot>/World01.map/dict" as a
// property list and the slot's name into ".../Main/_save<slot>.txt". Every file is written to a
// temporary file, synced and renamed over the old one. A dictionary file that reads but does not
// decode at start is set aside (renamed, never overwritten) and the slot starts empty; one that
// cannot be read even when tried again is left where it is and not written over in that run.
//
// With cloud saves on, every slot written is also copied to the cloud (Cloud), and a slot that
// arrives from the cloud replaces the local one (SaveLocalDict).
//
// The slot operations may come from any thread (the quest saver writes from its own); one lock
// guards the slots. The frame loop runs on the main thread.
#pragma once

#include "Engine/Files/SaveStore.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace GAME {

class Cloud;

class ToolBox : public SaveStore {
public:
    static constexpr int kSlotCount = 6;
    /// The frame loop never calls the game more often than this.
    static constexpr int kMaxFramesPerSecond = 60;

    using Slot = std::map<std::string, std::vector<uint8_t>, std::less<>>;

    /// The one instance over the platform's documents folder, made on first use.
    static ToolBox& Shared();
    /// Reads a whole file; nothing when it could not be read.
    using FileReader = std::optional<std::vector<uint8_t>> (*)(const std::string& path);
    /// How often a slot's file is read before it is given up, and the pause between reads.
    static constexpr int kReadAttempts = 3;
    static constexpr int kReadRetryMs = 50;

    /// A store over another documents folder (the one Shared uses is PlatformDocumentsPath);
    /// loads the slots at once. Tests hand in a reader that fails as a disk can.
    explicit ToolBox(std::string documentsFolder, FileReader readFile = nullptr);

    // --- Frame loop ---

    /// Keeps the callback and marks the loop started; the platform's main runs it.
    void StartGame(void (*callback)());
    bool IsStarted() const { return callback_ != nullptr; }
    /// Calls the callback once when one is set.
    void Tick();
    /// Ticks until keepRunning answers false, at most kMaxFramesPerSecond times a second.
    template <class Predicate>
    void RunFrameLoop(Predicate keepRunning) {
        using Clock = std::chrono::steady_clock;
        const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)) / kMaxFramesPerSecond;
        auto next = Clock::now();
        while (keepRunning()) {
            Tick();
            next += period;
            const auto now = Clock::now();
            if (next < now) {
                next = now; // a slow frame does not make the next ones rush
            } else {
                SleepUntil(next);
            }
        }
    }

    // --- Save slots (slots 1 to 6) ---

    /// The cloud the slots are copied to, null while cloud saves are off. Every slot held here
    /// is offered to it (Cloud::OfferLocalSlot), then every slot is asked for.
    void SetCloud(Cloud* cloud);
    const std::string& GetDocumentsFolder() const { return documents_; }
    Cloud* GetCloud() const { return cloud_.load(); }

    /// The file's bytes: empty when the slot holds nothing, nothing for a missing key or a slot
    /// outside 1 to 6.
    std::optional<std::vector<uint8_t>> LoadFile(std::string_view key, int slot) const;
    /// Memory only; creates the slot's dictionary. False for a slot outside 1 to 6.
    bool SaveFile(std::string_view key, std::span<const uint8_t> data, int slot);
    /// Removes one key, memory only.
    bool DeleteFile(std::string_view key, int slot);
    /// Empties an existing slot, memory only.
    bool DeleteSave(int slot);
    /// Whether the slot has a dictionary.
    bool ExistSave(int slot) const;
    /// Reads every slot's dictionary file again.
    void ReloadDict();
    /// Writes the slot's dictionary file and name file. False when the slot is outside 1 to 6,
    /// holds nothing, or a file could not be written (the message names the path).
    bool SaveDict(int slot, std::string_view name);
    /// Replaces the slot's dictionary file with the bytes (a copy from elsewhere) and reloads it.
    bool SaveLocalDict(std::span<const uint8_t> bytes, int slot);

    std::string DictPath(int slot) const;
    std::string NamePath(int slot) const;

    // SaveStore
    std::optional<std::vector<uint8_t>> LoadSaveFile(std::string_view path, int slot) override;
    bool StoreSaveFile(std::string_view path, std::span<const uint8_t> data, int slot) override;
    bool RemoveSaveFile(std::string_view path, int slot) override { return DeleteFile(SaveKeyOfPath(path), slot); }
    bool ClearSaveSlot(int slot) override { return DeleteSave(slot); }
    bool WriteSaveSlot(std::string_view name, int slot) override { return SaveDict(slot, name); }
    bool RemoveEmptySaveSlot(int slot) override;
    std::vector<std::string> TakeSetAsideFiles() override;
    bool IsSaveSlotInConflict(int slot) override;
    std::vector<std::string> GetSaveSlotConflicts(int slot) override;
    void ResolveSaveSlotConflict(int slot, int index) override;
    /// The name of a slot's cloud document, "_save<slot>".
    static std::string DocumentName(int slot);

    /// A slot's dictionary as property-list bytes, with the digest of its keys and files under
    /// kDigestKey, and back: nothing for bytes that are not a property list with a dictionary of
    /// data at its root, or whose digest does not match what they hold.
    static std::vector<uint8_t> EncodeSlot(const Slot& slot);
    static std::optional<Slot> DecodeSlot(std::span<const uint8_t> bytes);
    /// The entry that holds a slot's digest; no save key looks like it.
    static constexpr std::string_view kDigestKey = "#slotDigest";
    /// Writes to "<path>.tmp", syncs it and renames it over the path, making the folders first.
    static bool WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes);

private:
    static bool InRange(int slot) { return slot >= 1 && slot <= kSlotCount; }
    /// The slot's dictionary, or null when the slot is out of range or has none. lock_ is held.
    Slot* FilledSlot(int slot);
    /// Reads one slot's file; an unreadable one is set aside.
    void LoadSlot(int slot);
    static void SleepUntil(std::chrono::steady_clock::time_point when);

    std::string documents_;
    mutable std::recursive_mutex lock_;
    FileReader readFile_;
    std::array<std::optional<Slot>, kSlotCount> slots_;
    /// Slots whose file exists but could not be read at start: kept from being written over.
    std::array<bool, kSlotCount> held_{};
    /// Files set aside since the last TakeSetAsideFiles.
    std::vector<std::string> setAside_;
    std::atomic<void (*)()> callback_{nullptr};
    std::atomic<Cloud*> cloud_{nullptr};
};

// The plain functions the game reaches the service object through.

void StartFrameLoop(void (*callback)());
void FrameLoopTick();
bool StoreSaveFile(const char* path, const uint8_t* bytes, uint32_t length, int slot);
void ClearSaveSlot(int slot);
bool WriteSaveSlot(const char* name, int slot);
bool IsSaveSlotInConflict(int slot);
/// Descriptions of the versions of the slot that disagree, for the player to choose from.
std::vector<std::string> GetSaveSlotConflicts(int slot);
void ResolveSaveSlotConflict(int slot, int index);

} // namespace GAME
