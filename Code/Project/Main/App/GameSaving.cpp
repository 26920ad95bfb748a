// Saving the character and its quest state while playing, and deleting a saved character. Each
// primary save is followed by its backup copy, which is written only once the primary stands.
#include "Main/App/Game.h"

#include "Engine/Core/TheEngine.h"
#include "Engine/Files/IOStreamWrite.h"
#include "Engine/Files/SaveStore.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Characters/Player.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Rules/GameEngine.h"
#include "Main/Hud/InGameUI.h"
#include "Utility/Strings/Paths.h"

#include <filesystem>

namespace GAME {

namespace {

std::string CurrentMapPath() {
    World* world = TheEngine().GetWorld();
    return world != nullptr ? world->GetMapName() : std::string();
}

std::string CurrentCustomMapName() {
    return TheEngine().GetGameInfo().GetModName();
}

int32_t CurrentDifficulty() {
    return TheGameEngine().GetDifficulty();
}

} // namespace

Player* Game::GetPlayer() const {
    return playerId_ != 0 ? ObjectManager::Instance().GetObject<Player>(playerId_) : nullptr;
}

bool Game::SaveCharacter() {
    // A save while an item is carried would leave it out of the file: the item cursor makes it
    // once the item has landed somewhere.
    if (inGameUI_ != nullptr && inGameUI_->GetItemCursor()->HoldSave()) {
        return true;
    }
    // Items on offer in a trade lie in no sack either: the player's save carries them with what
    // else the trades owe him.
    Player* player = GetPlayer();
    const std::string mapPath = CurrentMapPath();
    const std::string customMap = CurrentCustomMapName();
    const int32_t difficulty = CurrentDifficulty();
    if (!WriteCharacter(player, mapPath, customMap, difficulty)) {
        // The backup stays as it was: it is the copy a later load falls back to.
        return false;
    }
    WriteBackupAfterPrimary(player, mapPath, customMap, difficulty);
    return true;
}

bool Game::SaveCharacterNow() {
    if (inGameUI_ != nullptr) {
        UIInventoryItemCursor* cursor = inGameUI_->GetItemCursor();
        cursor->ReturnCarriedItem();
        if (cursor->IsCarrying()) {
            Engine::Log(Engine::kLogError, "The character was not saved: an item is still carried.");
            return false;
        }
    }
    return SaveCharacter();
}

void Game::WriteBackupAfterPrimary(Player* player, const std::string& mapPath, const std::string& customMapName,
                                   int32_t difficulty) {
    backupSave_ = true;
    const bool written = WriteCharacter(player, mapPath, customMapName, difficulty);
    backupSave_ = false;
    // The hero is kept by the primary copy either way; a failed backup only leaves the older
    // backup to fall back on, which is worth a line but not a failed save.
    if (written) {
        Engine::Log(Engine::kLogInfo, "Saved the character and its backup copy.");
    } else {
        Engine::Log(Engine::kLogError, "Saved the character, but its backup copy could not be written.");
    }
}

bool Game::SaveQuests(bool synchronous) {
    return WriteQuests(GetPlayer(), CurrentMapPath(), CurrentDifficulty(), !synchronous);
}

bool Game::SaveCharacterAndQuests() {
    return SaveCharacter() && SaveQuests(true);
}

bool Game::SaveBackup() {
    // The backup holds the quests with the character and cannot wait for a carried item.
    if (inGameUI_ != nullptr) {
        inGameUI_->GetItemCursor()->ReturnCarriedItem();
    }
    Player* player = GetPlayer();
    backupSave_ = true;
    const bool character = WriteCharacter(player, CurrentMapPath(), CurrentCustomMapName(), CurrentDifficulty());
    const bool quests = character && WriteQuests(player, CurrentMapPath(), CurrentDifficulty(), false);
    backupSave_ = false;
    return character && quests;
}

bool Game::SaveCharacterForDifficulty(int32_t difficulty) {
    // This save cannot wait for the carried item to land, so the item goes back to the player.
    if (inGameUI_ != nullptr) {
        inGameUI_->GetItemCursor()->ReturnCarriedItem();
    }
    GameEngine& rules = TheGameEngine();
    const int32_t previous = rules.GetDifficulty();
    rules.SetDifficulty(difficulty);
    Player* player = GetPlayer();
    const bool written = WriteCharacter(player, CurrentMapPath(), CurrentCustomMapName(), difficulty);
    if (written) {
        WriteBackupAfterPrimary(player, CurrentMapPath(), CurrentCustomMapName(), difficulty);
    }
    rules.SetDifficulty(previous);
    return written;
}

bool Game::WriteQuests(Player* player, const std::string& mapPath, int32_t difficulty, bool threaded) {
    if (player == nullptr) {
        return false;
    }
    if (mapPath.empty()) {
        return true;
    }
    const std::string primary = GetQuestFolder(difficulty, mapPath, *player);
    backupSave_ = true;
    const std::string backup = GetQuestFolder(difficulty, mapPath, *player);
    backupSave_ = false;
    if (primary.empty() || !CreateDirectories(primary.c_str()) || !CreateDirectories(backup.c_str())) {
        Engine::Log(Engine::kLogError, "Could not make the quest folders of \"%s\".", mapPath);
        return false;
    }
    const int32_t saveId = player->GetSaveId();
    if (!SetSaveMarker(primary, kQuestMarker, saveId)) {
        return false;
    }
    {
        const std::string path = primary + kQuestTokenFile;
        IOStreamWrite tokens(path, 1, true, saveId);
        player->StreamTriggerTokens(tokens);
        tokens.Seal();
        if (!CloseSaveWrite(tokens, path)) {
            return false;
        }
    }
    if (!ClearSaveMarker(primary, kQuestMarker, saveId)) {
        return false;
    }
    {
        const std::string path = backup + kQuestTokenFile;
        IOStreamWrite tokens(path, 1, false, 0);
        player->StreamTriggerTokens(tokens);
        tokens.Seal();
        if (!CloseSaveWrite(tokens, path)) {
            return false;
        }
    }
    QuestRepository::Get().SaveQuests(primary, backup, kQuestFile, static_cast<uint32_t>(saveId),
                                      player->GetNameAndLevelText(), threaded);
    return CommitSlot(*player);
}

bool Game::DeleteCharacter(const std::string& nameText, int32_t saveId, bool mainCampaign) {
    namespace fs = std::filesystem;
    const std::string folder = GetCharacterFolder(saveId, mainCampaign);
    SaveStore* store = GetSaveStore();
    // Only this character's own keys go: a character of the other campaign may share the slot.
    if (store != nullptr) {
        store->RemoveSaveFile(folder + kCharacterFile, saveId);
        store->RemoveSaveFile(folder + kCharacterMarker, saveId);
        std::error_code error;
        for (const fs::directory_entry& map : fs::directory_iterator(folder, error)) {
            if (!map.is_directory(error) || map.path().filename() == "backup") {
                continue;
            }
            for (int32_t difficulty = 0; difficulty < 3; ++difficulty) {
                const std::string quest = folder + map.path().filename().string() + "/" +
                                          std::string(GameEngine::GetDifficultyName(difficulty)) + "/";
                for (const char* file : {kMapFile, kQuestTokenFile, kQuestMarker, kQuestFile}) {
                    store->RemoveSaveFile(quest + file, saveId);
                }
            }
        }
    }
    // The folder goes first: the store may keep the slot's own file below it, and committing
    // writes that file again for a character that still shares the slot.
    std::error_code error;
    fs::remove_all(folder, error);
    if (error) {
        Engine::Log(Engine::kLogError, "Could not remove the character folder %s.", folder);
        return false;
    }
    // A slot left with no character at all leaves no files behind either.
    if (store != nullptr && store->RemoveEmptySaveSlot(saveId)) {
        return true;
    }
    const bool committed = store != nullptr && store->WriteSaveSlot(nameText, saveId);
    if (!committed) {
        Engine::Log(Engine::kLogError, "Could not write the save slot %d.", saveId);
    }
    return committed;
}

} // namespace GAME
