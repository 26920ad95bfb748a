// The desktop's cloud storage: a folder that a file-sync program keeps in step between the
// player's computers, named by the setting "cloudFolder" (cloud saves are off while it names
// none). It holds one document for each save slot, "Documents/_save<slot>.cld", and a key-value
// store, "KeyValueStore.plist", of boolean options and of 64-bit integers.
//
// A slot document carries the slot's name and the bytes of its dictionary file (ToolBox); it is
// written to a temporary file and renamed over the old one, so a copy cut off at any moment
// leaves the old document or the new one. Every poll looks at the folder: a slot document that
// arrived or changed replaces the local slot. When this computer writes a slot whose document
// changed elsewhere since it last took it in (both computers changed it), its version goes beside
// the document as "_save<slot>.conflict-<computer>-<time>.cld" instead, as does a copy a sync
// program leaves beside one ("_save<slot>.<anything>.cld"): the slot is then in conflict until
// the player keeps one version in the play menu. A copy whose name holds a space is a duplicate
// the sync program made: it replaces the local slot and is deleted.
//
// What this computer last wrote to or took in from each document is remembered in its documents
// folder ("My Games/Oskavarden/CloudSync.plist"), so that when cloud saves come on, a slot changed
// here while they were off goes to the cloud, and one left as it was is replaced by the document.
//
// The key-value store's changes made on another computer are merged into the user's options file
// (CloudOptionSync); this computer's values go out at the next poll.
//
// The desktop application makes one for a run of the game when the setting names a folder. Its
// operations may come from any thread (the quest saver writes slots from its own); one lock
// guards it. Polls come from the main thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace GAME {

class ToolBox;

/// One slot's document: its format version, the slot's name and the slot dictionary's bytes, and
/// the computer that saved it.
class CloudDocument {
public:
    uint64_t version = 1;
    std::string name;
    std::vector<uint8_t> data;
    std::string computer;

    /// The document's file contents (a property list of the four values).
    std::vector<uint8_t> ContentsForType() const;
    /// Reads contents written by ContentsForType; false for contents that are missing or damaged.
    bool LoadFromContents(std::span<const uint8_t> contents);
};

class Cloud {
public:
    static constexpr const char* kExtension = "cld";
    /// Document state bits.
    static constexpr uint32_t kClosed = 1;
    static constexpr uint32_t kInConflict = 2;
    static constexpr uint32_t kSavingError = 4;
    static constexpr uint32_t kEditingDisabled = 8;
    /// Key-value changes: pushed from another computer, or the first reading of the store.
    static constexpr int kServerChange = 0;
    static constexpr int kInitialSyncChange = 1;
    static constexpr int kQuotaViolationChange = 2;
    static constexpr int kAccountChange = 3;

    /// Where a merge of options reads and writes.
    struct OptionFiles {
        std::string defaultsFile = "defaults.txt";
        std::string optionsPath;
    };

    /// A cloud on the folder for the slots of the store; looks at the folder at once.
    Cloud(std::filesystem::path root, std::string computerName, ToolBox& slots, OptionFiles options);

    static std::string StringForState(uint32_t state);
    /// The document's file in the cloud folder.
    std::filesystem::path DocumentPath(std::string_view name) const;
    const std::filesystem::path& GetRoot() const { return root_; }

    /// Takes in what changed in the folder: documents, and the key-value store (writing this
    /// computer's changes to it). At most once a second unless forced.
    void Poll(bool force = false);
    /// Asks for the slot document of that name: taken in at once when it is there.
    void CallFile(std::string_view name);
    void ProcessFiles();
    bool IsConflict(std::string_view name) const;
    std::vector<std::string> ConflictFiles(std::string_view name) const;
    void SelectFileInConflicts(std::string_view name, int index);
    /// When cloud saves come on: a slot held here that changed since this computer last wrote or
    /// took in its document goes to the cloud (beside the document when that changed too); one
    /// that did not change is left for the document to replace.
    void OfferLocalSlot(std::string_view name, std::string_view slotName, std::span<const uint8_t> data);
    /// Writes the slot document (see the header's comment on conflicts).
    void SaveFile(std::string_view name, std::string_view slotName, std::span<const uint8_t> data);
    void DeleteFile(std::string_view name);

    void SaveBool(std::string_view key, bool value);
    /// Sets the integer and writes the store at once.
    void SaveLongLong(std::string_view key, long long value);
    /// The store's value of a key as this computer knows it; none for a key of the other kind.
    std::optional<bool> GetBool(std::string_view key) const;
    std::optional<long long> GetLongLong(std::string_view key) const;
    /// Writes the key-value store now, when this computer changed it.
    void Synchronize();
    /// Merges changed keys into the options file, for the reasons a merge follows.
    void UpdateKeyValuePairs(int reason, const std::vector<std::string>& changedKeys);

    /// Hands a slot document's bytes to the slot store; a duplicate is queued for deletion.
    void ReceiveCloudSlot(std::string_view name, std::span<const uint8_t> bytes);
    void DeleteQueuedCloudDuplicates();

private:
    /// What identifies one version of a file.
    struct FileVersion {
        std::filesystem::file_time_type modified{};
        uintmax_t size = 0;
        friend bool operator==(const FileVersion&, const FileVersion&) = default;
    };
    struct ConflictVersion {
        std::filesystem::path path;
        std::filesystem::file_time_type modified{};
        std::string name;
        std::string computer;
    };
    /// What was last seen of one document.
    struct Entry {
        FileVersion version;
        std::set<std::string> versionFiles;
        uint32_t state = 0;
        std::vector<ConflictVersion> conflicts;
    };
    /// A document and the copies beside it.
    struct Found {
        std::filesystem::path path;
        std::vector<std::filesystem::path> copies;
    };

    std::map<std::string, Found> FindDocuments() const;
    void ProcessDocument(const std::string& name, const Found& found);
    static std::optional<FileVersion> VersionOf(const std::filesystem::path& path);
    static std::optional<CloudDocument> OpenDocument(const std::filesystem::path& path);
    std::filesystem::path KeyValuePath() const { return root_ / "KeyValueStore.plist"; }
    /// Reads the key-value file when it changed; the keys whose values differ from those last seen.
    std::optional<std::vector<std::string>> ReadKeyValueChanges(int& reason);

    /// Remembers the bytes this computer last wrote to or took in from a document, across runs.
    void RecordSynced(const std::string& name, std::span<const uint8_t> data);
    static uint64_t Digest(std::span<const uint8_t> data);

    std::filesystem::path root_;
    std::filesystem::path syncRecord_;
    std::map<std::string, uint64_t, std::less<>> synced_;
    std::string computer_;
    ToolBox& slots_;
    OptionFiles options_;
    mutable std::recursive_mutex lock_;
    std::map<std::string, Entry, std::less<>> dictVersionFile_;
    std::vector<std::string> pendingCloudDeletion_;

    std::map<std::string, std::variant<bool, long long>, std::less<>> values_;
    std::set<std::string, std::less<>> changedHere_;
    std::optional<FileVersion> keyValueVersion_;
    bool keyValuesRead_ = false;
    int64_t lastPollMs_ = -1;
};

/// Sends a boolean option to the key-value store of the installed cloud under "b_" + the name.
void UploadCloudBoolOption(std::string_view name, bool value);
/// The installed cloud, null while cloud saves are off.
Cloud* GetCloud();
void SetCloud(Cloud* cloud);

} // namespace GAME
