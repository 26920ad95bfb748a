// The platform's save service: named blocks of bytes kept per save slot (slots 1 to 6). The
// platform installs its store at start-up; save streams with the hand-off flag read and write
// through it. On the desktop the slots are files under the documents folder.
// Installing happens once before saving starts; Load and Save may come from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace GAME {

class SaveStore {
public:
    static constexpr int kFirstSlot = 1;
    static constexpr int kLastSlot = 6;

    virtual ~SaveStore() = default;

    /// The bytes of the save file of that path in the slot, stored under its key (SaveKeyOfPath):
    /// empty when the slot holds nothing yet, nothing at all for a missing key or a slot outside
    /// 1 to 6.
    virtual std::optional<std::vector<uint8_t>> LoadSaveFile(std::string_view path, int slot) = 0;
    /// Stores the bytes under the path's key in the slot; false when they were not stored (a slot
    /// outside 1 to 6, or the platform failed).
    virtual bool StoreSaveFile(std::string_view path, std::span<const uint8_t> data, int slot) = 0;
    /// Removes the path's key from the slot; false when it held none. A store that cannot remove
    /// single files answers false.
    virtual bool RemoveSaveFile(std::string_view /*path*/, int /*slot*/) { return false; }
    /// Empties the slot in memory; false when it was not emptied.
    virtual bool ClearSaveSlot(int /*slot*/) { return false; }
    /// Writes the slot to lasting storage under the display name; false when nothing was written.
    /// A store that keeps nothing beyond memory answers false, so a save is never reported kept.
    virtual bool WriteSaveSlot(std::string_view /*name*/, int /*slot*/) { return false; }
    /// When the slot holds no save file any more, removes what lasting storage keeps of it, so
    /// that a deleted character leaves nothing behind; false while it still holds files, or when
    /// the store keeps nothing beyond memory.
    virtual bool RemoveEmptySaveSlot(int /*slot*/) { return false; }
    /// Whether the slot's cloud copy has versions that disagree, for the player to choose from.
    virtual bool IsSaveSlotInConflict(int /*slot*/) { return false; }
    /// One description ("date - name - computer") for each of those versions, in choosing order.
    virtual std::vector<std::string> GetSaveSlotConflicts(int /*slot*/) { return {}; }
    /// Keeps the version at that index of the descriptions and drops the others.
    virtual void ResolveSaveSlotConflict(int /*slot*/, int /*index*/) {}
    /// The files the store found damaged and set aside since the last call, so that the player
    /// can be told; a store that sets nothing aside answers none.
    virtual std::vector<std::string> TakeSetAsideFiles() { return {}; }
};

/// The installed store, null when the platform installed none.
SaveStore* GetSaveStore();
void SetSaveStore(SaveStore* store);

/// The key a save file goes by in its slot: the part of the path after the save folder's
/// "SaveData/Main/"; the whole path of a "SaveData/User/" file; else the part after the first
/// "Main/" when it holds one, else the whole path ("…/SaveData/Main/_save2/Player.chr" is "_save2/Player.chr").
std::string_view SaveKeyOfPath(std::string_view path);

} // namespace GAME
