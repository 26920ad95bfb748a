/*
 * Shares save slots and options between computers through a folder of property list files. Poll
 * drives the incoming side: it merges the key-value file, applies changed options, writes this
 * computer's own changes, then takes in documents that changed. Local saves enter through
 * OfferLocalSlot and SaveFile, which either overwrite the document or lay a conflict copy beside
 * it for SelectFileInConflicts to settle. Two memories decide which: dictVersionFile_ holds the
 * file version last seen in this run, and synced_ holds digests of the contents last agreed on,
 * kept on disk between runs. Methods holding lock_ call others that take it again, so it has to be
 * a recursive mutex.
 */
#include "Platform/Desktop/Cloud.h"

#include "Engine/Options/CloudOptionSync.h"
#include "Platform/Desktop/PlistFiles.h"
#include "Platform/Desktop/ToolBox.h"
#include "Utility/Bytes/AtomicFile.h"
#include "Utility/Format.h"
#include "Utility/Log.h"
#include "Utility/Platform/Device.h"
#include "Utility/Time/Timer.h"

#include <plist/plist.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>

namespace GAME {

namespace fs = std::filesystem;

namespace {

using namespace PlistFiles;

// The atomic covers the pointer alone, not the lifetime of the object behind it, which is not
// owned here.
std::atomic<Cloud*> gCloud{nullptr};

constexpr int64_t kPollIntervalMs = 1000;
constexpr std::string_view kDocumentPrefix = "_save";

// Gives an empty string for a missing node or one of another type, so callers can pass a lookup's
// result straight in. The library hands out a copy that must be freed.
std::string StringOf(plist_t node) {
    if (node == nullptr || plist_get_node_type(node) != PLIST_STRING) {
        return {};
    }
    char* text = nullptr;
    plist_get_string_val(node, &text);
    std::string out = text != nullptr ? text : "";
    std::free(text);
    return out;
}

std::time_t ToTimeT(fs::file_time_type time) {
    return std::chrono::system_clock::to_time_t(
        std::chrono::time_point_cast<std::chrono::system_clock::duration>(std::chrono::file_clock::to_sys(time)));
}

int64_t NowMs() {
    return SystemTimer::ReadClock();
}

/// The document a file of the cloud folder belongs to, and whether it is a copy beside it: the
/// name up to the first "." after "_save".
std::pair<std::string, bool> DocumentOf(const std::string& stem) {
    // "_save1.conflict-PC-17" belongs to "_save1" and is a copy; "_save1" is the document itself.
    // Since the first dot decides, later dots, as in a computer's name, do no harm.
    const size_t dot = stem.find('.');
    return {stem.substr(0, dot), dot != std::string::npos};
}

} // namespace

// --- CloudDocument ---

std::vector<uint8_t> CloudDocument::ContentsForType() const {
    // The dictionary takes ownership of each node set into it, so freeing the root frees them too.
    plist_t root = plist_new_dict();
    plist_dict_set_item(root, "version", plist_new_uint(version));
    plist_dict_set_item(root, "name", plist_new_string(name.c_str()));
    plist_dict_set_item(root, "data", plist_new_data(reinterpret_cast<const char*>(data.data()), data.size()));
    plist_dict_set_item(root, "computer", plist_new_string(computer.c_str()));
    std::vector<uint8_t> out = ToXml(root);
    plist_free(root);
    return out;
}

// Fills the document only when version, name and data are all there with the right types;
// otherwise the fields stay as they were and the result is false. A missing computer name is
// accepted and reads as empty.
bool CloudDocument::LoadFromContents(std::span<const uint8_t> contents) {
    plist_t root = ParseDictionary(contents);
    if (root == nullptr) {
        return false;
    }
    plist_t versionNode = plist_dict_get_item(root, "version");
    plist_t nameNode = plist_dict_get_item(root, "name");
    plist_t dataNode = plist_dict_get_item(root, "data");
    const bool whole = versionNode != nullptr && plist_get_node_type(versionNode) == PLIST_UINT &&
                       nameNode != nullptr && plist_get_node_type(nameNode) == PLIST_STRING && dataNode != nullptr &&
                       plist_get_node_type(dataNode) == PLIST_DATA;
    // The item nodes belong to root, so their values are copied out before root is freed.
    if (whole) {
        plist_get_uint_val(versionNode, &version);
        name = StringOf(nameNode);
        char* bytes = nullptr;
        uint64_t length = 0;
        plist_get_data_val(dataNode, &bytes, &length);
        data.assign(reinterpret_cast<uint8_t*>(bytes), reinterpret_cast<uint8_t*>(bytes) + length);
        std::free(bytes);
        computer = StringOf(plist_dict_get_item(root, "computer"));
    }
    plist_free(root);
    return whole;
}

// --- Cloud ---

Cloud* GetCloud() {
    return gCloud.load();
}

void SetCloud(Cloud* cloud) {
    gCloud.store(cloud);
}

// Does nothing while no cloud is set. The "b_" prefix marks the key as a bool option, and
// UpdateKeyValuePairs strips it again on the receiving side.
void UploadCloudBoolOption(std::string_view name, bool value) {
    if (Cloud* cloud = gCloud.load(); cloud != nullptr) {
        cloud->SaveBool("b_" + std::string(name), value);
    }
}

Cloud::Cloud(fs::path root, std::string computerName, ToolBox& slots, OptionFiles options)
    : root_(std::move(root)), syncRecord_(fs::path(slots.GetDocumentsFolder()) / "My Games/Oskavarden/CloudSync.plist"),
      computer_(std::move(computerName)), slots_(slots), options_(std::move(options)) {
    // Restores what this computer last agreed on with the cloud. Without a readable record synced_
    // starts empty, and OfferLocalSlot can then no longer tell which side has changed when the
    // contents differ.
    if (const auto bytes = ReadBytes(syncRecord_)) {
        if (plist_t record = ParseDictionary(*bytes); record != nullptr) {
            ForEachItem(record, [this](const char* key, plist_t value) {
                if (plist_get_node_type(value) == PLIST_UINT) {
                    uint64_t digest = 0;
                    plist_get_uint_val(value, &digest);
                    synced_[key] = digest;
                }
                return true;
            });
            plist_free(record);
        }
    }
    std::error_code error;
    // A failure is only logged: the object stays usable, and FindDocuments finds nothing in a
    // folder that cannot be opened.
    fs::create_directories(root_ / "Documents", error);
    if (error) {
        Log(LogLevel::Error, "The cloud folder %s cannot be used: %s", root_.string(), error.message());
    }
}

// Joins the names of the bits that are set: kClosed with kInConflict gives "Closed, In Conflict".
std::string Cloud::StringForState(uint32_t state) {
    if (state == 0) {
        return "Normal";
    }
    std::string text;
    constexpr std::pair<uint32_t, const char*> kTexts[] = {{kClosed, "Closed"},
                                                           {kInConflict, "In Conflict"},
                                                           {kSavingError, "Saving error"},
                                                           {kEditingDisabled, "Editing disabled"}};
    for (const auto& [bit, name] : kTexts) {
        if ((state & bit) != 0) {
            text += text.empty() ? "" : ", ";
            text += name;
        }
    }
    return text;
}

fs::path Cloud::DocumentPath(std::string_view name) const {
    return root_ / "Documents" / Format("%s.%s", std::string(name), kExtension);
}

// Time and size together stand for a file's version, so a change is noticed without reading the
// contents. No value means the file is missing or could not be queried.
std::optional<Cloud::FileVersion> Cloud::VersionOf(const fs::path& path) {
    std::error_code error;
    const auto modified = fs::last_write_time(path, error);
    if (error) {
        return std::nullopt;
    }
    const auto size = fs::file_size(path, error);
    if (error) {
        return std::nullopt;
    }
    return FileVersion{modified, size};
}

// A missing file, an unreadable one and one with malformed contents all give no value; callers
// that must tell them apart ask VersionOf as well.
std::optional<CloudDocument> Cloud::OpenDocument(const fs::path& path) {
    const auto bytes = ReadBytes(path);
    CloudDocument document;
    if (!bytes || !document.LoadFromContents(*bytes)) {
        return std::nullopt;
    }
    return document;
}

void Cloud::CallFile(std::string_view name) {
    // The folder needs no download: a document that is there is taken in at once.
    std::lock_guard guard(lock_);
    const auto found = FindDocuments();
    // A conflict copy whose document is missing makes an entry with an empty path, which is passed
    // over.
    if (const auto it = found.find(std::string(name)); it != found.end() && !it->second.path.empty()) {
        ProcessDocument(it->first, it->second);
    }
    DeleteQueuedCloudDuplicates();
}

std::map<std::string, Cloud::Found> Cloud::FindDocuments() const {
    std::map<std::string, Found> found;
    std::error_code error;
    for (const fs::directory_entry& item : fs::directory_iterator(root_ / "Documents", error)) {
        const std::string file = item.path().filename().string();
        // Hidden files are the sync program's and our own temporaries.
        if (file.empty() || file.front() == '.' || item.path().extension() != std::string(".") + kExtension ||
            !item.is_regular_file(error)) {
            continue;
        }
        const auto [document, copy] = DocumentOf(item.path().stem().string());
        if (copy) {
            found[document].copies.push_back(item.path());
        } else {
            found[document].path = item.path();
        }
    }
    for (auto& [name, entry] : found) {
        // A folder is listed in no fixed order. Sorting keeps the conflict list, and so the index
        // the player chooses by, the same for the same files.
        std::sort(entry.copies.begin(), entry.copies.end());
    }
    return found;
}

void Cloud::ProcessFiles() {
    std::lock_guard guard(lock_);
    for (const auto& [name, found] : FindDocuments()) {
        if (!found.path.empty()) {
            ProcessDocument(name, found);
        }
    }
    DeleteQueuedCloudDuplicates();
}

void Cloud::ProcessDocument(const std::string& name, const Found& found) {
    const auto version = VersionOf(found.path);
    if (!version) {
        return;
    }
    std::set<std::string> versionFiles;
    for (const fs::path& copy : found.copies) {
        versionFiles.insert(copy.filename().string());
    }
    // The names of the copies are compared too, because a new copy beside the document leaves the
    // document's own time unchanged.
    if (const auto it = dictVersionFile_.find(name); it != dictVersionFile_.end() &&
                                                     it->second.version.modified == version->modified &&
                                                     it->second.versionFiles == versionFiles) {
        return; // already taken in
    }
    Entry& entry = dictVersionFile_[name];
    // Recorded before the document is opened, so a damaged one is logged once and not again at
    // each poll.
    entry = Entry{*version, versionFiles, 0, {}};
    const std::optional<CloudDocument> document = OpenDocument(found.path);
    if (!document) {
        // Skipped until its version changes.
        Log(LogLevel::Error, "Failed to open %s", found.path.string());
        return;
    }
    entry.state = found.copies.empty() ? 0 : kInConflict;
    Log(LogLevel::Information, "Loaded File URL: %s, Name:%s, State: %s, Last Modified: %s",
        found.path.filename().string(), document->name, StringForState(entry.state),
        MediumString(ToTimeT(version->modified)));
    if ((entry.state & kInConflict) != 0) {
        // The document itself takes index 0 and the readable copies follow in name order. If the
        // first of two copies cannot be opened, the second gets index 1.
        entry.conflicts.push_back({found.path, version->modified, document->name, document->computer});
        for (const fs::path& copy : found.copies) {
            if (const auto other = OpenDocument(copy)) {
                const auto copyVersion = VersionOf(copy);
                entry.conflicts.push_back(
                    {copy, copyVersion ? copyVersion->modified : fs::file_time_type{}, other->name, other->computer});
            }
        }
        // While in conflict nothing reaches the local slot; that waits for SelectFileInConflicts.
        return;
    }
    ReceiveCloudSlot(name, document->data);
}

// Mixes in one byte after another, wrapping at 64 bits, so the order of the bytes matters. The
// results are stored in the sync record: changing the calculation would make the digests already
// on disk match nothing.
uint64_t Cloud::Digest(std::span<const uint8_t> data) {
    uint64_t hash = 1469598103934665603ull;
    for (uint8_t byte : data) {
        hash = (hash ^ byte) * 1099511628211ull;
    }
    return hash;
}

void Cloud::RecordSynced(const std::string& name, std::span<const uint8_t> data) {
    const uint64_t digest = Digest(data);
    // Documents are taken in again on each start, mostly unchanged; this spares rewriting the
    // record for them.
    if (const auto it = synced_.find(name); it != synced_.end() && it->second == digest) {
        return;
    }
    synced_[name] = digest;
    plist_t record = plist_new_dict();
    for (const auto& [key, value] : synced_) {
        plist_dict_set_item(record, key.c_str(), plist_new_uint(value));
    }
    const std::vector<uint8_t> bytes = ToXml(record);
    plist_free(record);
    if (!WriteWithFolders(syncRecord_, bytes)) {
        Log(LogLevel::Error, "Failed to save %s", syncRecord_.string());
    }
}

// Compares three digests: the local bytes, the document's and the one last agreed on. With 5
// agreed, local 5 and cloud 9 leave the document to be taken in; local 8 and cloud 5 overwrite it;
// local 8 and cloud 9 go to SaveFile with the seen version untouched. Without a readable document
// the local bytes go to SaveFile too.
void Cloud::OfferLocalSlot(std::string_view name, std::string_view slotName, std::span<const uint8_t> data) {
    std::lock_guard guard(lock_);
    const fs::path path = DocumentPath(name);
    const auto there = OpenDocument(path);
    const auto synced = synced_.find(name);
    const uint64_t local = Digest(data);
    if (there) {
        const uint64_t cloud = Digest(there->data);
        if (cloud == local) {
            RecordSynced(std::string(name), data);
            return;
        }
        if (synced != synced_.end() && synced->second == local) {
            return; // unchanged here: the document, newer, replaces it
        }
        if (synced != synced_.end() && synced->second == cloud) {
            // Changed here only: an overwrite of the version this computer knew.
            if (const auto current = VersionOf(path)) {
                // Marks the present file as seen, because SaveFile would otherwise take it for a
                // change made elsewhere and write a conflict copy. After a restart
                // dictVersionFile_ is empty, so only the digest can show that the document is the
                // known one.
                dictVersionFile_[std::string(name)].version = *current;
            }
        }
    }
    SaveFile(name, slotName, data);
}

void Cloud::ReceiveCloudSlot(std::string_view name, std::span<const uint8_t> bytes) {
    const std::string text(name);
    RecordSynced(text, bytes);
    // The number after the prefix is the slot: "_save12" gives 12. "_save2 2" gives 2, as atoi
    // stops at the space, and a name no longer than the prefix gives 0.
    const int slot = text.size() > kDocumentPrefix.size() ? std::atoi(text.c_str() + kDocumentPrefix.size()) : 0;
    if (text.find(' ') != std::string::npos) {
        // Only queued here: DeleteFile erases the entry that ProcessDocument still holds a
        // reference to.
        pendingCloudDeletion_.push_back(text);
    }
    slots_.SaveLocalDict(bytes, slot);
}

void Cloud::DeleteQueuedCloudDuplicates() {
    std::lock_guard guard(lock_);
    // The queue is emptied before the loop, which runs over the names taken out of it.
    for (const std::string& name : std::exchange(pendingCloudDeletion_, {})) {
        DeleteFile(name);
    }
}

bool Cloud::IsConflict(std::string_view name) const {
    std::lock_guard guard(lock_);
    const auto it = dictVersionFile_.find(name);
    return it != dictVersionFile_.end() && (it->second.state & kInConflict) != 0;
}

// The lines stand in the order of the conflict list, so a line's position is the index
// SelectFileInConflicts expects. An unknown name gives an empty list.
std::vector<std::string> Cloud::ConflictFiles(std::string_view name) const {
    std::lock_guard guard(lock_);
    std::vector<std::string> out;
    const auto it = dictVersionFile_.find(name);
    if (it == dictVersionFile_.end()) {
        return out;
    }
    for (const ConflictVersion& version : it->second.conflicts) {
        out.push_back(Format("%s - %s - %s", MediumString(ToTimeT(version.modified)), version.name, version.computer));
    }
    return out;
}

void Cloud::SelectFileInConflicts(std::string_view name, int index) {
    std::lock_guard guard(lock_);
    const auto it = dictVersionFile_.find(name);
    if (it == dictVersionFile_.end() || index < 0 || static_cast<size_t>(index) >= it->second.conflicts.size()) {
        return;
    }
    const fs::path document = DocumentPath(name);
    // A copy, not a reference, since the entry it comes from is erased below.
    const ConflictVersion kept = it->second.conflicts[static_cast<size_t>(index)];
    std::error_code error;
    // Index 0 is the document itself and needs no rename. If a rename fails, the method returns
    // before removing anything, so the player can choose again.
    if (kept.path != document) {
        // A rename within the folder: the document is the old version or the kept one, never half.
        fs::rename(kept.path, document, error);
        if (error) {
            Log(LogLevel::Error, "Failed to keep %s: %s", kept.path.string(), error.message());
            return;
        }
    }
    // Every other copy that lay beside the document goes, also one that could not be read and so
    // was not offered: left there, it would hold the slot in conflict whatever the player kept.
    for (const std::string& file : it->second.versionFiles) {
        if (const fs::path copy = document.parent_path() / file; copy != kept.path) {
            fs::remove(copy, error);
        }
    }
    dictVersionFile_.erase(it);
    SyncFolder((root_ / "Documents").string());
    // Taken in again at once: the kept version replaces the local slot.
    ProcessFiles();
}

// Overwrites the document only if it is absent, is the version last seen, or already holds the
// same data. Otherwise the save goes into a new conflict copy and the document is left alone.
void Cloud::SaveFile(std::string_view name, std::string_view slotName, std::span<const uint8_t> data) {
    std::lock_guard guard(lock_);
    CloudDocument document;
    document.name = std::string(slotName);
    document.data.assign(data.begin(), data.end());
    document.computer = computer_;
    const fs::path path = DocumentPath(name);
    const auto current = VersionOf(path);
    const auto entry = dictVersionFile_.find(name);
    fs::path target = path;
    if (current && (entry == dictVersionFile_.end() || entry->second.version != *current)) {
        // The document changed elsewhere since this computer took it in. Unless it already holds
        // these very bytes, both changed it: this version goes beside it for the player to choose.
        const auto there = OpenDocument(path);
        if (!there || there->data != document.data) {
            // The dot after the name is what makes DocumentOf see a copy of this document, as in
            // "_save1.conflict-PC-1700000000000". The time in milliseconds sets it apart from this
            // computer's earlier copies.
            target = path.parent_path() /
                     Format("%s.conflict-%s-%lld.%s", std::string(name), computer_,
                            static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                       std::chrono::system_clock::now().time_since_epoch())
                                                       .count()),
                            kExtension);
        }
    }
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    if (!ReplaceFileAtomically(target.string(), document.ContentsForType())) {
        Log(LogLevel::Error, "Failed to create file at %s", target.string());
        return;
    }
    // A conflict copy is deliberately not recorded as seen or synced: the next look must find it
    // and put the slot in conflict.
    if (target == path) {
        // This computer has seen what it wrote: the next look does not take it in again.
        if (const auto written = VersionOf(path)) {
            Entry& seen = dictVersionFile_[std::string(name)];
            // Only the version is updated. The set of copies stays as last seen, so a copy that
            // arrived meanwhile is still noticed.
            seen.version = *written;
        }
        RecordSynced(std::string(name), document.data);
    }
}

// Forgets the entry along with the file. If the removal fails, the next look meets the document as
// a new one and takes it in again.
void Cloud::DeleteFile(std::string_view name) {
    std::lock_guard guard(lock_);
    if (const auto it = dictVersionFile_.find(name); it != dictVersionFile_.end()) {
        dictVersionFile_.erase(it);
    }
    std::error_code error;
    fs::remove(DocumentPath(name), error);
}

// --- Key-value store ---

void Cloud::SaveBool(std::string_view key, bool value) {
    std::lock_guard guard(lock_);
    values_[std::string(key)] = value;
    changedHere_.insert(std::string(key));
}

void Cloud::SaveLongLong(std::string_view key, long long value) {
    std::lock_guard guard(lock_);
    values_[std::string(key)] = value;
    changedHere_.insert(std::string(key));
    // Unlike SaveBool, this writes the store at once.
    Synchronize();
}

// No value for an unknown key, and none for a key that holds an integer: the types are not
// converted.
std::optional<bool> Cloud::GetBool(std::string_view key) const {
    std::lock_guard guard(lock_);
    const auto it = values_.find(key);
    if (it == values_.end() || !std::holds_alternative<bool>(it->second)) {
        return std::nullopt;
    }
    return std::get<bool>(it->second);
}

std::optional<long long> Cloud::GetLongLong(std::string_view key) const {
    std::lock_guard guard(lock_);
    const auto it = values_.find(key);
    if (it == values_.end() || !std::holds_alternative<long long>(it->second)) {
        return std::nullopt;
    }
    return std::get<long long>(it->second);
}

// The caller must hold lock_. No value means the file is missing, unchanged or unreadable, and
// reason is then left alone; an empty list means it was read but brought nothing new.
std::optional<std::vector<std::string>> Cloud::ReadKeyValueChanges(int& reason) {
    const auto version = VersionOf(KeyValuePath());
    if (!version || (keyValueVersion_ && *keyValueVersion_ == *version)) {
        return std::nullopt;
    }
    // Set before parsing, so an unreadable file is reported once and tried again only after it
    // changes.
    keyValueVersion_ = version;
    const auto bytes = ReadBytes(KeyValuePath());
    plist_t root = bytes ? ParseDictionary(*bytes) : nullptr;
    if (root == nullptr) {
        Log(LogLevel::Error, "The cloud's key-value store %s cannot be read", KeyValuePath().string());
        return std::nullopt;
    }
    reason = keyValuesRead_ ? kServerChange : kInitialSyncChange;
    keyValuesRead_ = true;
    std::vector<std::string> changed;
    ForEachItem(root, [&](const char* key, plist_t value) {
        const std::string name = key;
        const plist_type type = plist_get_node_type(value);
        if ((type != PLIST_BOOLEAN && type != PLIST_UINT) || changedHere_.contains(name)) {
            return true; // this computer's own change, not yet written, wins
        }
        std::variant<bool, long long> read;
        if (type == PLIST_BOOLEAN) {
            uint8_t on = 0;
            plist_get_bool_val(value, &on);
            read = on != 0;
        } else {
            // The file's integers are signed; the library hands them over as their 64 bits.
            uint64_t bits = 0;
            plist_get_uint_val(value, &bits);
            read = static_cast<long long>(bits);
        }
        const auto known = values_.find(name);
        // Comparing the variants compares the type as well, so a key that turns from bool to
        // integer counts as changed.
        if (known == values_.end() || known->second != read) {
            values_[name] = read;
            changed.push_back(name);
        }
        return true;
    });
    plist_free(root);
    return changed;
}

void Cloud::Synchronize() {
    std::lock_guard guard(lock_);
    if (changedHere_.empty()) {
        return;
    }
    plist_t root = plist_new_dict();
    for (const auto& [key, value] : values_) {
        if (const bool* on = std::get_if<bool>(&value)) {
            plist_dict_set_item(root, key.c_str(), plist_new_bool(*on ? 1 : 0));
        } else {
            // Negative numbers survive the trip as 64 bits: -1 goes out as 2^64 - 1, and
            // ReadKeyValueChanges casts it back to -1.
            plist_dict_set_item(root, key.c_str(), plist_new_uint(static_cast<uint64_t>(std::get<long long>(value))));
        }
    }
    const std::vector<uint8_t> bytes = ToXml(root);
    plist_free(root);
    if (!ReplaceFileAtomically(KeyValuePath().string(), bytes)) {
        Log(LogLevel::Error, "Failed to create file at %s", KeyValuePath().string());
        // changedHere_ keeps its keys on failure, so the next poll tries the write again.
        return;
    }
    changedHere_.clear();
    // Remembering the version of its own write keeps the next poll from reading it back as a
    // change from outside.
    keyValueVersion_ = VersionOf(KeyValuePath());
    keyValuesRead_ = true;
}

void Cloud::UpdateKeyValuePairs(int reason, const std::vector<std::string>& changedKeys) {
    // Reasons outside the range from 0 up to, but not including, kQuotaViolationChange leave the
    // options untouched.
    if (reason < 0 || reason >= kQuotaViolationChange) {
        return;
    }
    BeginCloudOptionsUpdate(options_.defaultsFile, options_.optionsPath);
    for (const std::string& key : changedKeys) {
        if (key.starts_with("b_")) {
            const auto value = GetBool(key);
            // The key loses its prefix, so "b_music" sets the option "music". A value that is
            // missing or not a bool counts as false.
            ApplyCloudBoolOption(std::string_view(key).substr(2), value.value_or(false));
        } else if (key.starts_with("ll_")) {
            ApplyCloudLongOption(std::string_view(key).substr(3), 0);
        }
    }
    EndCloudOptionsUpdate();
}

void Cloud::Poll(bool force) {
    const int64_t now = NowMs();
    // A negative lastPollMs_ means no poll has run yet. With the last one at 5000, a call at 5600
    // returns here unless forced, and one at 6000 goes on.
    if (!force && lastPollMs_ >= 0 && now - lastPollMs_ < kPollIntervalMs) {
        return;
    }
    lastPollMs_ = now;
    std::vector<std::string> changed;
    int reason = kServerChange;
    {
        // The lock is held only for the read, so the option code called below runs without it.
        std::lock_guard guard(lock_);
        if (auto found = ReadKeyValueChanges(reason)) {
            changed = std::move(*found);
        }
    }
    if (!changed.empty()) {
        UpdateKeyValuePairs(reason, changed);
    }
    // Must follow the read: Synchronize writes the whole of values_, so writing first would
    // overwrite changes in the file that had not been merged yet.
    Synchronize();
    ProcessFiles();
}

} // namespace GAME
