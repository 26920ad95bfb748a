// Where saves live and the markers that make them safe against a crash in the middle of a write.
// Primary copies go to the platform's save store under the slot of the save id; backup copies are
// plain files under the character folder's "backup/".
#include "Main/App/Game.h"

#include "Engine/Core/Engine.h"
#include "Engine/Files/IOStreamRead.h"
#include "Engine/Files/IOStreamWrite.h"
#include "Game/Characters/Player.h"
#include "Game/Rules/GameEngine.h"
#include "Utility/Strings/Paths.h"

#include <algorithm>

namespace GAME {

namespace {

// WriteMarker and IsSaveMarkerClear must use the same key.
constexpr const char* kStreamingKey = "streaming";

bool MakeFolder(const std::string& folder) {
    return CreateDirectories(folder.c_str());
}

// Opens with true and the save id in all cases, as markers exist only for primary copies. The
// value is 1 while a save is under way and 0 once it is finished.
bool WriteMarker(const std::string& path, int32_t saveId, uint32_t value) {
    IOStreamWrite writer(path, 1, true, saveId);
    writer.StreamUInt32(kStreamingKey, value);
    if (!writer.Close()) {
        Engine::Log(Engine::kLogError, "Could not store the save marker %s.", path);
        return false;
    }
    return true;
}

} // namespace

// Id 7 in the main campaign gives Main/_save7/ under the save folder, and Main/_save7/backup/
// while backupSave_ is set. ListCharacters reads the number back from this name, so the two must
// agree.
std::string Game::GetCharacterFolder(int32_t saveId, bool mainCampaign) const {
    std::string folder =
        GetSaveDataFolder() + (mainCampaign ? "Main/" : "User/") + "_save" + std::to_string(saveId) + "/";
    if (backupSave_) {
        folder += "backup/";
    }
    return folder;
}

// Keeps what follows the last forward slash: Levels/Town.map gives Town.map/. A path that ends in
// a slash leaves nothing and gives an empty result, which the callers must treat as a refusal.
std::string Game::MakeMapFolderName(const std::string& mapPath) {
    const size_t slash = mapPath.find_last_of('/');
    std::string name = slash == std::string::npos ? mapPath : mapPath.substr(slash + 1);
    // Backslashes become underscores instead of splitting the name, so a\b gives the single folder
    // a_b/.
    std::replace(name.begin(), name.end(), '\\', '_');
    // A name that climbs out of the character folder would let a map path from a file or a peer
    // steer where saves are read and written.
    if (name.empty() || name == "." || name == "..") {
        return {};
    }
    return name + "/";
}

// Refuses a name with either kind of slash, where MakeMapFolderName would cut or rewrite it.
bool Game::IsSafeCustomMapName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos;
}

std::string Game::GetMapFolder(const std::string& mapPath, const Player& player) const {
    const std::string name = MakeMapFolderName(mapPath);
    if (name.empty()) {
        return {};
    }
    return GetCharacterFolder(player.GetSaveId(), player.IsInMainQuest()) + name;
}

std::string Game::GetQuestFolder(int32_t difficulty, const std::string& mapPath, const Player& player) const {
    const std::string folder = GetMapFolder(mapPath, player);
    // An empty result is handed on as it is; adding the difficulty to it would make a relative
    // path outside the save folders. GetMapFolder and GetMapSavePath stop for the same reason.
    if (folder.empty()) {
        return {};
    }
    return folder + std::string(GameEngine::GetDifficultyName(difficulty)) + "/";
}

// Needs no Player: an empty custom map name stands for the main campaign. The path matches the one
// WriteMapFile uses only if the player's own campaign flag agrees.
std::string Game::GetMapSavePath(int32_t saveId, const std::string& mapPath, const std::string& customMapName,
                                 int32_t difficulty) const {
    const std::string name = MakeMapFolderName(mapPath);
    if (name.empty()) {
        return {};
    }
    return GetCharacterFolder(saveId, customMapName.empty()) + name +
           std::string(GameEngine::GetDifficultyName(difficulty)) + "/" + kMapFile;
}

// The shared folders are made even without a player, although the result is then false. After the
// first failure the && keeps the remaining folders from being tried.
bool Game::CreateSaveFolders(const Player* player, const std::string& mapPath, int32_t difficulty) {
    bool made = MakeFolder(GetUserFolder()) && MakeFolder(GetSaveDataFolder()) && MakeFolder(GetSettingsFolder());
    if (player == nullptr) {
        return false;
    }
    made = made && MakeFolder(GetCharacterFolder(player->GetSaveId(), player->IsInMainQuest()));
    if (!mapPath.empty()) {
        const std::string quest = GetQuestFolder(difficulty, mapPath, *player);
        if (quest.empty()) {
            Engine::Log(Engine::kLogError, "Refused the map path \"%s\" as a save folder.", mapPath);
            return false;
        }
        made = made && MakeFolder(GetMapFolder(mapPath, *player)) && MakeFolder(quest);
    }
    if (!made) {
        Engine::Log(Engine::kLogError, "Could not make the save folders of the character %d.", player->GetSaveId());
    }
    return made;
}

// Does nothing and reports success for a backup, so the marker tells only of the primary copies.
bool Game::SetSaveMarker(const std::string& folder, const char* marker, int32_t saveId) {
    return backupSave_ || WriteMarker(folder + marker, saveId, 1);
}

bool Game::ClearSaveMarker(const std::string& folder, const char* marker, int32_t saveId) {
    return backupSave_ || WriteMarker(folder + marker, saveId, 0);
}

// A marker that cannot be opened counts as clear, so a character without one is still read from
// his primary copy. LoadCharacter asks while backupSave_ is off, because OpenSaveRead follows that
// flag.
bool Game::IsSaveMarkerClear(const std::string& folder, const char* marker, int32_t saveId) const {
    std::unique_ptr<IOStreamRead> reader = OpenSaveRead(folder + marker, saveId);
    if (!reader->IsOpen()) {
        return true;
    }
    uint32_t streaming = 0;
    reader->StreamUInt32(kStreamingKey, streaming);
    return streaming == 0;
}

// The one place that turns backupSave_ into the way a file is opened; the path must already be the
// matching one. The result is never null, so callers test IsOpen instead.
std::unique_ptr<IOStreamRead> Game::OpenSaveRead(const std::string& path, int32_t saveId) const {
    if (backupSave_) {
        return std::make_unique<IOStreamRead>(path, IOStreamRead::kPlatformFile, false, 0);
    }
    return std::make_unique<IOStreamRead>(path, IOStreamRead::kPlatformFile, true, saveId);
}

// The single Stream calls are not checked while saving, so a failed write is noticed here and the
// caller must pass the false on.
bool Game::CloseSaveWrite(IOStream& stream, const std::string& path) const {
    if (!stream.Close()) {
        Engine::Log(Engine::kLogError, "Could not write the save file %s.", path);
        return false;
    }
    return true;
}

} // namespace GAME
