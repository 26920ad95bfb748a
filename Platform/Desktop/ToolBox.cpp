/*
 * Keeps the save slots in memory as maps from key to bytes, each backed by a property list and a
 * name file, and holds the callback of the frame loop. Reading, storing and deleting entries work
 * in memory; SaveDict encodes a slot, replaces its files and then hands the same bytes to the
 * cloud. A slot without an entry has no save, one with an empty entry still counts as one, and a
 * held slot has a file that SaveDict refuses to replace. lock_ guards this state and is released
 * before the cloud is called. The free functions at the end forward to the shared instance.
 */
#include "Platform/Desktop/ToolBox.h"

#include "Platform/Desktop/Cloud.h"
#include "Platform/Desktop/PlistFiles.h"

#include "Utility/Format.h"
#include "Utility/Hash/Sha1.h"
#include "Utility/Log.h"
#include "Utility/Platform/Device.h"

#include <plist/plist.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <utility>

namespace GAME {

namespace {

std::optional<std::vector<uint8_t>> ReadWholeFile(const std::string& path) {
    return PlistFiles::ReadBytes(path);
}

/// A free name beside the path for a file set aside.
std::string AsideName(const std::string& path) {
    // For a path ending in "dict" the names tried are "dict.unreadable", "dict.unreadable2",
    // "dict.unreadable3" and so on, so a file set aside earlier is not replaced by a later one.
    std::string candidate = path + ".unreadable";
    for (int n = 2; std::filesystem::exists(candidate); ++n) {
        candidate = Format("%s.unreadable%d", path, n);
    }
    return candidate;
}

} // namespace

// Built on first use, and that first call does the disk work of the constructor: it reads every
// slot, with the waits between failed reads, and may rewrite files.
ToolBox& ToolBox::Shared() {
    static ToolBox instance(PlatformDocumentsPath());
    return instance;
}

// The given reader serves the slot files in LoadSlot; name files and the comparison before a write
// go through ReadWholeFile whatever reader is passed. A null reader means ReadWholeFile for both.
ToolBox::ToolBox(std::string documentsFolder, FileReader readFile)
    : documents_(std::move(documentsFolder)), readFile_(readFile != nullptr ? readFile : &ReadWholeFile) {
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        LoadSlot(slot);
        if (ExistSave(slot)) {
            // Rewrites both files in the current form with the name they had.
            const auto name = ReadWholeFile(NamePath(slot));
            // The view points into the bytes of name, which outlive the call. A missing name file
            // gives an empty name, and SaveDict then writes an empty name file.
            SaveDict(slot, name ? std::string_view(reinterpret_cast<const char*>(name->data()), name->size())
                                : std::string_view());
        }
        // The cloud, made after the game's settings are read, asks for every slot when it is set.
    }
}

std::string ToolBox::DictPath(int slot) const {
    return Format("%s/My Games/Oskavarden/SaveData/Main/_save%d/World01.map/dict", documents_, slot);
}

std::string ToolBox::NamePath(int slot) const {
    return Format("%s/My Games/Oskavarden/SaveData/Main/_save%d.txt", documents_, slot);
}

// Drops what memory holds of the slot and reads it again, so changes not yet committed by SaveDict
// are lost. A missing file leaves the slot without a save and not held, free to be written. The
// lock is kept through the retries, so other users of the slots wait as well.
void ToolBox::LoadSlot(int slot) {
    std::lock_guard guard(lock_);
    const auto index = static_cast<size_t>(slot - 1);
    auto& entry = slots_[index];
    entry.reset();
    held_[index] = false;
    const std::string path = DictPath(slot);
    if (!std::filesystem::exists(path)) {
        return;
    }
    // A failed read says nothing of the file: a busy or slow disk can fail one read and serve
    // the next, so it is tried again before the slot is given up for this run.
    std::optional<std::vector<uint8_t>> bytes;
    for (int attempt = 0; attempt < kReadAttempts && !bytes; ++attempt) {
        // The wait comes between attempts: none before the first and none after the last.
        if (attempt > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(kReadRetryMs));
        }
        bytes = readFile_(path);
    }
    if (!bytes) {
        // Kept as it is and never written over in this run: its saves are not lost, only out of
        // reach until it reads again.
        held_[index] = true;
        Log(LogLevel::Error, "Save slot %d could not be read from %s; it is left as it is", slot, path);
        return;
    }
    std::optional<Slot> decoded = DecodeSlot(*bytes);
    if (!decoded) {
        // Never written over: the player may still get the saves out of it.
        const std::string aside = AsideName(path);
        // With the file moved away the slot is left without an entry and not held, so a new save
        // can be started under the usual path.
        std::error_code error;
        std::filesystem::rename(path, aside, error);
        setAside_.push_back(aside);
        Log(LogLevel::Error, "Save slot %d cannot be read; its file was set aside as %s", slot, aside);
        return;
    }
    entry = std::move(decoded);
}

// Null detaches the cloud. Otherwise every readable local slot is offered before the first file is
// asked for, and the asking covers slots without a save too, since the cloud may have one where
// this computer has none.
void ToolBox::SetCloud(Cloud* cloud) {
    cloud_.store(cloud);
    if (cloud == nullptr) {
        return;
    }
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        std::vector<uint8_t> encoded;
        {
            std::lock_guard guard(lock_);
            const auto& entry = slots_[static_cast<size_t>(slot - 1)];
            // SaveFile can fill a held slot in memory, so an entry alone does not show that it
            // matches the file; a held slot is therefore not offered.
            if (!entry || held_[static_cast<size_t>(slot - 1)]) {
                continue;
            }
            // Encoded to a copy under the lock, so that the cloud is called with the lock
            // released.
            encoded = EncodeSlot(*entry);
        }
        const auto name = ReadWholeFile(NamePath(slot));
        cloud->OfferLocalSlot(DocumentName(slot), name ? std::string(name->begin(), name->end()) : std::string(),
                              encoded);
    }
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        cloud->CallFile(DocumentName(slot));
    }
}

// The stem shared with the local files: slot 3 gives "_save3", beside the folder "_save3" and the
// name file "_save3.txt".
std::string ToolBox::DocumentName(int slot) {
    return Format("_save%d", slot);
}

bool ToolBox::IsSaveSlotInConflict(int slot) {
    Cloud* cloud = cloud_.load();
    return cloud != nullptr && InRange(slot) && cloud->IsConflict(DocumentName(slot));
}

std::vector<std::string> ToolBox::GetSaveSlotConflicts(int slot) {
    Cloud* cloud = cloud_.load();
    return cloud != nullptr && InRange(slot) ? cloud->ConflictFiles(DocumentName(slot)) : std::vector<std::string>();
}

void ToolBox::ResolveSaveSlotConflict(int slot, int index) {
    if (Cloud* cloud = cloud_.load(); cloud != nullptr && InRange(slot)) {
        cloud->SelectFileInConflicts(DocumentName(slot), index);
    }
}

// Hands the list over and empties it, so each file set aside is told of once.
std::vector<std::string> ToolBox::TakeSetAsideFiles() {
    std::lock_guard guard(lock_);
    return std::exchange(setAside_, {});
}

// Stores the callback without running it; each Tick calls it once, and null makes Tick do nothing.
void ToolBox::StartGame(void (*callback)()) {
    callback_.store(callback);
}

void ToolBox::Tick() {
    // Loaded once into a local, so the pointer tested is the pointer called even if StartGame
    // changes it in between.
    if (auto* callback = callback_.load(); callback != nullptr) {
        callback();
    }
}

void ToolBox::SleepUntil(std::chrono::steady_clock::time_point when) {
    std::this_thread::sleep_until(when);
}

// Two kinds of nothing: a slot without a save answers an empty vector, while a bad slot number, or
// a save that lacks the key, answers none. The bytes are a copy, so they stay valid after the lock
// is released.
std::optional<std::vector<uint8_t>> ToolBox::LoadFile(std::string_view key, int slot) const {
    if (!InRange(slot)) {
        return std::nullopt;
    }
    std::lock_guard guard(lock_);
    const auto& entry = slots_[static_cast<size_t>(slot - 1)];
    if (!entry) {
        return std::vector<uint8_t>();
    }
    const auto it = entry->find(key);
    if (it == entry->end()) {
        return std::nullopt;
    }
    return it->second;
}

// Changes memory alone and replaces earlier bytes under the key; the first file stored makes the
// slot exist. It reaches the disk with the next SaveDict.
bool ToolBox::SaveFile(std::string_view key, std::span<const uint8_t> data, int slot) {
    if (!InRange(slot)) {
        return false;
    }
    std::lock_guard guard(lock_);
    auto& entry = slots_[static_cast<size_t>(slot - 1)];
    if (!entry) {
        entry.emplace();
    }
    (*entry)[std::string(key)] = std::vector<uint8_t>(data.begin(), data.end());
    return true;
}

// Takes no lock itself: the caller must hold lock_ for the call and for as long as it uses the
// pointer. Null stands for a bad slot number or a slot without a save.
ToolBox::Slot* ToolBox::FilledSlot(int slot) {
    if (!InRange(slot)) {
        return nullptr;
    }
    auto& entry = slots_[static_cast<size_t>(slot - 1)];
    return entry ? &*entry : nullptr;
}

bool ToolBox::DeleteFile(std::string_view key, int slot) {
    std::lock_guard guard(lock_);
    Slot* entry = FilledSlot(slot);
    if (entry == nullptr) {
        return false;
    }
    const auto it = entry->find(key);
    if (it == entry->end()) {
        return false;
    }
    entry->erase(it);
    return true;
}

bool ToolBox::DeleteSave(int slot) {
    std::lock_guard guard(lock_);
    Slot* entry = FilledSlot(slot);
    if (entry == nullptr) {
        return false;
    }
    // Cleared, not reset: ExistSave stays true, and a SaveDict after it writes a list without game
    // files over the old one. RemoveEmptySaveSlot takes the files away.
    entry->clear();
    return true;
}

bool ToolBox::ExistSave(int slot) const {
    if (!InRange(slot)) {
        return false;
    }
    std::lock_guard guard(lock_);
    return slots_[static_cast<size_t>(slot - 1)].has_value();
}

void ToolBox::ReloadDict() {
    std::lock_guard guard(lock_);
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        // LoadSlot takes lock_ again on the same thread, so the mutex has to be a recursive one.
        LoadSlot(slot);
    }
}

// Writes the slot's list first and its name second; either failure answers false and keeps the
// cloud from being told. When the name fails, the new list is already on disk.
bool ToolBox::SaveDict(int slot, std::string_view name) {
    if (!InRange(slot)) {
        return false;
    }
    std::vector<uint8_t> written;
    {
        std::lock_guard guard(lock_);
        const auto& entry = slots_[static_cast<size_t>(slot - 1)];
        if (held_[static_cast<size_t>(slot - 1)]) {
            Log(LogLevel::Error, "Save slot %d was not read at start; its file is not written over", slot);
            return false;
        }
        if (!entry) {
            return false;
        }
        written = EncodeSlot(*entry);
        const std::string dictPath = DictPath(slot);
        if (!WriteFileAtomically(dictPath, written)) {
            Log(LogLevel::Error, "Failed to save %s", dictPath);
            return false;
        }
        const std::string namePath = NamePath(slot);
        if (!WriteFileAtomically(namePath, std::span(reinterpret_cast<const uint8_t*>(name.data()), name.size()))) {
            Log(LogLevel::Error, "Failed to save %s", namePath);
            return false;
        }
    }
    if (Cloud* cloud = cloud_.load(); cloud != nullptr) {
        // Outside the lock, with the very bytes that went to the file, so a change made to the
        // slot meanwhile does not mix in.
        cloud->SaveFile(DocumentName(slot), name, written);
    }
    return true;
}

bool ToolBox::RemoveEmptySaveSlot(int slot) {
    if (!InRange(slot)) {
        return false;
    }
    std::lock_guard guard(lock_);
    const auto& entry = slots_[static_cast<size_t>(slot - 1)];
    if (entry && !entry->empty()) {
        return false;
    }
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path dict = DictPath(slot);
    fs::remove(dict, error);
    // The map folder and the slot's folder go too when nothing else lies in them.
    for (const fs::path& folder : {dict.parent_path(), dict.parent_path().parent_path()}) {
        // Innermost first: for slot 2 "World01.map", then "_save2". The first folder that holds
        // something else, or cannot be examined, ends the climb, as its parent cannot be empty
        // either.
        if (!fs::is_empty(folder, error) || error || !fs::remove(folder, error)) {
            break;
        }
    }
    // Judged by whether the files are still there, not by what remove answered, so a slot that
    // never had files counts as removed. Folders left behind do not matter.
    const bool gone = !fs::exists(dict, error);
    fs::remove(NamePath(slot), error);
    return gone && !fs::exists(NamePath(slot), error);
}

// Takes a whole encoded slot from outside, ends any hold on it, and neither writes the name file
// nor tells the cloud.
bool ToolBox::SaveLocalDict(std::span<const uint8_t> bytes, int slot) {
    if (!InRange(slot)) {
        return false;
    }
    std::lock_guard guard(lock_);
    held_[static_cast<size_t>(slot - 1)] = false;
    const std::string path = DictPath(slot);
    const bool written = WriteFileAtomically(path, bytes);
    if (!written) {
        std::printf("Failed to save %s\n", path.c_str());
    }
    auto& entry = slots_[static_cast<size_t>(slot - 1)];
    // Memory follows what the disk now holds: after a failed write that is the old file. Bytes
    // that do not decode leave an empty save, so ExistSave is true, and the answer tells of the
    // write alone.
    const auto reread = ReadWholeFile(path);
    std::optional<Slot> decoded = reread ? DecodeSlot(*reread) : std::nullopt;
    entry = decoded ? std::move(*decoded) : Slot();
    return written;
}

// Goes through the same key reduction as StoreSaveFile, so a file is found again by the path it
// was stored under.
std::optional<std::vector<uint8_t>> ToolBox::LoadSaveFile(std::string_view path, int slot) {
    return LoadFile(SaveKeyOfPath(path), slot);
}

bool ToolBox::StoreSaveFile(std::string_view path, std::span<const uint8_t> data, int slot) {
    return SaveFile(SaveKeyOfPath(path), data, slot);
}

namespace {

/// The SHA-1 of every key and file of a slot, in key order, each behind its length.
Sha1Digest DigestOf(const ToolBox::Slot& slot) {
    std::vector<uint8_t> all;
    // The length goes first as four bytes, lowest first: the key "ab" adds 02 00 00 00 61 62.
    // Without it, key "ab" with file "c" would hash the same as key "a" with file "bc".
    auto append = [&all](const void* data, size_t size) {
        const auto length = static_cast<uint32_t>(size);
        for (int shift = 0; shift < 32; shift += 8) {
            all.push_back(static_cast<uint8_t>(length >> shift));
        }
        all.insert(all.end(), static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    };
    for (const auto& [key, bytes] : slot) {
        append(key.data(), key.size());
        append(bytes.data(), bytes.size());
    }
    return ComputeSha1(all.data(), all.size());
}

} // namespace

// Entries go in by key order with the digest last, so an unchanged slot encodes to the same bytes
// and WriteFileAtomically can skip it. The dictionary owns the nodes set into it, so freeing the
// root frees them all.
std::vector<uint8_t> ToolBox::EncodeSlot(const Slot& slot) {
    plist_t root = plist_new_dict();
    for (const auto& [key, bytes] : slot) {
        plist_dict_set_item(root, key.c_str(),
                            plist_new_data(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    const Sha1Digest digest = DigestOf(slot);
    plist_dict_set_item(root, std::string(kDigestKey).c_str(),
                        plist_new_data(reinterpret_cast<const char*>(digest.data()), digest.size()));
    std::vector<uint8_t> out = PlistFiles::ToXml(root);
    plist_free(root);
    return out;
}

// None means the bytes are no dictionary, hold an item that is not data, or fail their digest.
// LoadSlot then sets the file aside.
std::optional<ToolBox::Slot> ToolBox::DecodeSlot(std::span<const uint8_t> bytes) {
    plist_t root = PlistFiles::ParseDictionary(bytes);
    if (root == nullptr) {
        return std::nullopt;
    }
    std::optional<Slot> out(std::in_place);
    PlistFiles::ForEachItem(root, [&out](const char* key, plist_t value) {
        if (plist_get_node_type(value) != PLIST_DATA) {
            // One item of another type rejects the whole slot; returning false ends the walk, so
            // the emptied result is not touched again.
            out.reset();
            return false;
        }
        char* data = nullptr;
        uint64_t length = 0;
        plist_get_data_val(value, &data, &length);
        (*out)[key] = std::vector<uint8_t>(reinterpret_cast<uint8_t*>(data), reinterpret_cast<uint8_t*>(data) + length);
        std::free(data);
        return true;
    });
    plist_free(root);
    if (!out) {
        return out;
    }
    // A list that decodes can still have lost entries or bytes to damage. Files written before
    // slots carried their digest have none and are taken as they decode.
    const auto digest = out->extract(std::string(kDigestKey));
    if (!digest.empty()) {
        // The digest entry was taken out first because EncodeSlot computes the digest before
        // adding it; left in, it would never match and would show up as a game file.
        const Sha1Digest expected = DigestOf(*out);
        // Comparing both ranges by their ends makes a digest of the wrong length a mismatch.
        if (!std::equal(expected.begin(), expected.end(), digest.mapped().begin(), digest.mapped().end())) {
            return std::nullopt;
        }
    }
    return out;
}

bool ToolBox::WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes) {
    // The game commits a slot on every quest save, which comes as often as once a frame while a
    // quest waits; most commits hold what the file already has, and rewriting it would only
    // stall the frame on the flush.
    if (const auto held = ReadWholeFile(path); held && std::ranges::equal(*held, bytes)) {
        return true;
    }
    return PlistFiles::WriteWithFolders(path, bytes);
}

void StartFrameLoop(void (*callback)()) {
    ToolBox::Shared().StartGame(callback);
}

void FrameLoopTick() {
    ToolBox::Shared().Tick();
}

bool StoreSaveFile(const char* path, const uint8_t* bytes, uint32_t length, int slot) {
    return ToolBox::Shared().StoreSaveFile(path != nullptr ? path : "", std::span(bytes, length), slot);
}

// Empties the slot in memory; its file keeps the old save until WriteSaveSlot commits.
void ClearSaveSlot(int slot) {
    ToolBox::Shared().DeleteSave(slot);
}

bool WriteSaveSlot(const char* name, int slot) {
    return ToolBox::Shared().SaveDict(slot, name != nullptr ? name : "");
}

bool IsSaveSlotInConflict(int slot) {
    return ToolBox::Shared().IsSaveSlotInConflict(slot);
}

std::vector<std::string> GetSaveSlotConflicts(int slot) {
    return ToolBox::Shared().GetSaveSlotConflicts(slot);
}

void ResolveSaveSlotConflict(int slot, int index) {
    ToolBox::Shared().ResolveSaveSlotConflict(slot, index);
}

} // namespace GAME
