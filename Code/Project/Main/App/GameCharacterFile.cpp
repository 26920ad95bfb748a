// The character file Player.chr: a header with the save signature of the character's id, the
// player's own blocks, and a signature of everything before it. A file that was left half written
// or fails its signature is read from its backup copy instead.
#include "Main/App/Game.h"

#include "Engine/Core/TheEngine.h"
#include "Engine/Files/IOStreamRead.h"
#include "Engine/Files/IOStreamWrite.h"
#include "Engine/Files/SaveStore.h"
#include "Engine/Objects/ObjectManager.h"
#include "Game/Characters/Player.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Rules/GameEngine.h"

#include <array>
#include <filesystem>
#include <string_view>

namespace GAME {

namespace {

// Has to stay above 0: ReadCharacterHeader refuses a header whose version reads as 0 and compares
// the number with nothing else.
constexpr uint32_t kHeaderVersion = 1;
// Version 2 map files carry "modName"; both readers of the file ask for that field only when the
// version read is above 1. They also use this number as the starting value of the version they
// stream.
constexpr int32_t kMapVersion = 2;

// The digest goes into the string by explicit length, so a zero byte inside it does not cut it
// short. The result is 20 raw bytes, not text.
std::string Signature(const void* data, size_t length) {
    const std::array<uint8_t, 20> digest = gEngine->GetSaveSignature(data, length);
    return std::string(reinterpret_cast<const char*>(digest.data()), digest.size());
}

/// Whether a stored signature vouches for the bytes. Saves made before signatures were digests
/// all carry one fixed value, which vouches for nothing but is accepted so that they still load.
bool SignatureMatches(const std::string& stored, const void* data, size_t length) {
    return stored == Signature(data, length) || Engine::IsLegacySaveSignature(stored);
}

/// The "description" field that ends a character file: key and value, each behind its length.
constexpr std::string_view kSignatureKey = "description";
// Must equal the size of the digest that Signature returns, or IsCharacterFileWhole would look for
// the field at the wrong place.
constexpr size_t kSignatureValueSize = 20;
// Two 4-byte lengths, the 11 letters of the key and the 20 digest bytes: 4 + 11 + 4 + 20 = 39
// bytes at the end of the file.
constexpr size_t kSignatureFieldSize = 4 + kSignatureKey.size() + 4 + kSignatureValueSize;

// Lowest byte first, whatever the byte order of the machine: 0B 00 00 00 gives 11. Each byte is
// widened before its shift so that a high top byte does not land in a sign bit. The caller must
// make sure that four bytes are there.
uint32_t ReadLength(const uint8_t* at) {
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

// These names are stored in the header and compared letter by letter in LoadCharacterCopy, so both
// places must change together. An index outside 0 to 2 is stored as "None", which
// LoadCharacterCopy does not accept.
std::string ClassNameOf(int32_t archetype) {
    switch (archetype) {
    case 0:
        return "Warrior";
    case 1:
        return "Archer";
    case 2:
        return "Sorceress";
    default:
        return "None";
    }
}

/// The path with "/backup" put before the n-th "/" from its end.
std::string BackupForm(const std::string& path, int fromEnd) {
    size_t at = std::string::npos;
    for (int i = 0; i < fromEnd; ++i) {
        // Each round searches from just before the slash found last. A slash at position 0 ends
        // the search below, because 0 - 1 would wrap round and start again from the end of the
        // path.
        at = path.find_last_of('/', at == std::string::npos ? std::string::npos : at - 1);
        if (at == std::string::npos || at == 0) {
            return path;
        }
    }
    // With 1, S/_save7/Player.chr becomes S/_save7/backup/Player.chr. With 3, S/_save7/Town/Hard/
    // becomes S/_save7/backup/Town/Hard/, the closing slash being counted too. That is the layout
    // GetCharacterFolder builds while backupSave_ is set. A path with too few slashes comes back
    // unchanged.
    return path.substr(0, at) + "/backup" + path.substr(at);
}

// LoadCharacterCopy treats the three differently: kMissing skips the quest load, kDamaged in a
// primary file sends tokens and quests to the backup, and kWhole goes on with the same copy.
enum class TokenRead { kWhole, kMissing, kDamaged };

/// Reads the hero's trigger tokens when the file is whole; a damaged file gives him none of them.
TokenRead ReadQuestTokens(Player& player, const std::string& path, bool fromBackup, int32_t saveId) {
    // The primary copy is opened with the save id, the backup with false and 0, the same pairing
    // as in OpenSaveRead.
    IOStreamRead tokens(path, IOStreamRead::kPlatformFile, !fromBackup, fromBackup ? 0 : saveId);
    // A file that is present but did not open does not count as missing; it goes on to the checks
    // below.
    if (!tokens.IsOpen() && !tokens.IsPresent()) {
        return TokenRead::kMissing;
    }
    // Marks where the tokens of this file begin, so that a failed read takes back only those and
    // leaves earlier ones alone. This relies on StreamTriggerTokens adding at the end of the list.
    const size_t before = player.GetTriggerTokens().size();
    // The order matters: a broken seal stops the read before a token is streamed, and IsWhole is
    // asked only after the last one.
    if (tokens.CheckSeal() != IOStreamRead::SealState::kBroken && player.StreamTriggerTokens(tokens) &&
        tokens.IsWhole()) {
        return TokenRead::kWhole;
    }
    // Copied out first, since removing from the player's list while walking it would upset the
    // iterators. With 3 tokens before and 5 after, the last 2 are copied and removed.
    const std::vector<TriggerToken> read(player.GetTriggerTokens().begin() + static_cast<std::ptrdiff_t>(before),
                                         player.GetTriggerTokens().end());
    for (const TriggerToken& token : read) {
        player.RemoveTriggerToken(token);
    }
    Engine::Log(Engine::kLogError, "The quest token file %s is damaged.", path);
    return TokenRead::kDamaged;
}

/// Reads every field of a map file; true when the copy is whole.
bool IsMapFileWhole(IOStreamRead& reader) {
    if (!reader.IsOpen() || reader.CheckSeal() == IOStreamRead::SealState::kBroken) {
        return false;
    }
    // The fields are read in the order WriteMapFile writes them, and the values are thrown away. A
    // field added there must be added here too, or this check falls out of step with the file.
    int32_t version = kMapVersion;
    std::string text;
    reader.StreamInt32("mapVersion", version);
    reader.StreamString("mapPath", text);
    if (version > 1) {
        reader.StreamString("modName", text);
    }
    bool streamSpawn = false;
    reader.StreamBool("streamSpawnCoords", streamSpawn);
    // Coordinates are in the file only when the flag before them is true, so reading them
    // regardless would run past the last field.
    if (streamSpawn) {
        WorldCoords spawn;
        reader.StreamWorldCoords("spawnCoords", spawn);
    }
    // Meaningful only after the last field. The reader is used up by then, which is why
    // OpenWholeMapFile opens the file a second time for its caller.
    return reader.IsWhole();
}

// Goes back through the ObjectManager because LoadCharacterCopy creates the player there. Null is
// accepted and ignored.
void DestroyPlayer(Player* player) {
    if (player != nullptr) {
        ObjectManager::Instance().DestroyObject(player);
    }
}

} // namespace

// The same Stream calls serve reading and writing and take their values by reference, hence the
// local copies. The fields must keep the order in which ReadCharacterHeader reads them.
void Game::WriteCharacterHeader(IOStream& stream, UniqueId& uniqueId, const std::string& className) {
    uint32_t version = kHeaderVersion;
    stream.StreamUInt32("headerVersion", version);
    std::string name = className;
    stream.StreamString("playerCharacterClass", name);
    stream.StreamUniqueId("uniqueId", uniqueId);
    size_t size = 0;
    const void* bytes = uniqueId.GetBytes(size);
    // Covers only the bytes of the id. The version and the class name are covered by the signature
    // that WriteCharacter puts at the end of the file.
    std::string signature = Signature(bytes, size);
    stream.StreamString("streamData", signature);
}

// On false, the id and the class name may already have been overwritten, so callers pass locals
// and use them only after true. On true, the stream stands at the first of the player's blocks.
bool Game::ReadCharacterHeader(IOStream& stream, UniqueId& uniqueId, std::string& className) {
    uint32_t version = 0;
    stream.StreamUInt32("headerVersion", version);
    if (version == 0) {
        return false;
    }
    stream.StreamString("playerCharacterClass", className);
    stream.StreamUniqueId("uniqueId", uniqueId);
    std::string stored;
    stream.StreamString("streamData", stored);
    size_t size = 0;
    const void* bytes = uniqueId.GetBytes(size);
    return SignatureMatches(stored, bytes, size);
}

// Works back from the end, so that the player's blocks need not be parsed and no Player is needed.
// In a file of 1000 bytes the field starts at 961, the key at 965, the value's length at 976 and
// the value at 980; the signature must then match bytes 0 to 960.
bool Game::IsCharacterFileWhole(const uint8_t* data, size_t size) {
    // Must come before the subtraction below: sizes are unsigned, and a file shorter than 39 bytes
    // would give a huge offset.
    if (data == nullptr || size < kSignatureFieldSize) {
        return false;
    }
    const size_t field = size - kSignatureFieldSize;
    const uint8_t* at = data + field;
    // Both lengths and the key have to match before the value is taken as a signature. The reads
    // stay inside the 39 bytes that the size check has assured.
    if (ReadLength(at) != kSignatureKey.size() ||
        std::string_view(reinterpret_cast<const char*>(at + 4), kSignatureKey.size()) != kSignatureKey ||
        ReadLength(at + 4 + kSignatureKey.size()) != kSignatureValueSize) {
        return false;
    }
    const std::string stored(reinterpret_cast<const char*>(at + 8 + kSignatureKey.size()), kSignatureValueSize);
    return SignatureMatches(stored, data, field);
}

// Takes the first whole copy, primary before backup. If neither is whole, it returns the first one
// whose header was accepted, and null if there is none. The returned reader stands just behind the
// header, where ReadCharacterSummary has to begin.
std::unique_ptr<IOStreamRead> Game::OpenListedCharacter(const std::string& characterFolder, int32_t slot,
                                                        UniqueId& uniqueId, std::string& className,
                                                        CharacterCopy& copy) {
    const std::string primaryPath = characterFolder + "/" + kCharacterFile;
    const std::string backupPath = characterFolder + "/backup/" + kCharacterFile;
    std::unique_ptr<IOStreamRead> readable;
    UniqueId readableId;
    std::string readableClass;
    for (const bool backup : {false, true}) {
        auto reader = backup ? std::make_unique<IOStreamRead>(backupPath, IOStreamRead::kPlatformFile, false, 0)
                             : std::make_unique<IOStreamRead>(primaryPath, IOStreamRead::kPlatformFile, true, slot);
        // Fresh for each copy, so that values from a refused header do not reach the caller.
        UniqueId id;
        std::string name;
        if (!reader->IsOpen() || !ReadCharacterHeader(*reader, id, name)) {
            continue;
        }
        if (IsCharacterFileWhole(reader->GetData(), reader->GetSize())) {
            uniqueId = id;
            className = name;
            copy = backup ? CharacterCopy::kBackup : CharacterCopy::kPrimary;
            return reader;
        }
        // Only the first readable copy is kept, so the primary wins over the backup when both are
        // damaged.
        if (readable == nullptr) {
            readable = std::move(reader);
            readableId = id;
            readableClass = name;
        }
    }
    // Neither copy is whole: the hero is still listed by what a copy tells of him, so that the
    // player learns he is damaged rather than finding him gone.
    copy = CharacterCopy::kNeither;
    uniqueId = readableId;
    className = readableClass;
    return readable;
}

// Must be called right after the header. It reads only the start of what StreamCharacterBlock
// writes there, enough for the list without building a Player, so a change to the first fields of
// that block must be followed here.
void Game::ReadCharacterSummary(IOStream& stream, std::wstring& name, int32_t& saveId) {
    uint32_t version = 0;
    stream.StreamUInt32("playerVersion", version);
    stream.BeginBlock();
    stream.StreamInt32("mySaveId", saveId);
    stream.StreamWString("myPlayerName", name);
    stream.EndBlock();
}

// Tries the primary path and then the backup; an empty backup path means there is none to try. A
// copy that does not open is passed over quietly, a damaged one is logged, and null means that
// neither is whole.
std::unique_ptr<IOStreamRead> Game::OpenWholeMapFile(const std::string& primaryPath, const std::string& backupPath,
                                                     int32_t saveId) {
    for (const bool backup : {false, true}) {
        if (backup && backupPath.empty()) {
            break;
        }
        const std::string& path = backup ? backupPath : primaryPath;
        auto open = [&] {
            return backup ? std::make_unique<IOStreamRead>(path, IOStreamRead::kPlatformFile, false, 0)
                          : std::make_unique<IOStreamRead>(path, IOStreamRead::kPlatformFile, true, saveId);
        };
        std::unique_ptr<IOStreamRead> check = open();
        if (!check->IsOpen()) {
            continue;
        }
        if (IsMapFileWhole(*check)) {
            // The check has read the first reader to its end, so the caller gets a new one that
            // starts at "mapVersion".
            std::unique_ptr<IOStreamRead> reader = open();
            // Called before the first field, as in IsMapFileWhole. The result is not needed, since
            // the same file has just passed the check.
            reader->CheckSeal();
            return reader;
        }
        Engine::Log(Engine::kLogError, "The map file %s is damaged.", path);
    }
    return nullptr;
}

bool Game::WriteMapFile(Player& player, const std::string& mapPath, const std::string& customMapName,
                        int32_t difficulty) {
    // GetQuestFolder puts "backup/" into the path while backupSave_ is set, so the one function
    // writes both copies. It is empty for a refused map path, which CreateSaveFolders has turned
    // away before WriteCharacter gets here.
    const std::string path = GetQuestFolder(difficulty, mapPath, player) + kMapFile;
    IOStreamWrite writer(path, 1, !backupSave_, player.GetSaveId());
    int32_t version = kMapVersion;
    writer.StreamInt32("mapVersion", version);
    std::string map = mapPath;
    writer.StreamString("mapPath", map);
    std::string mod = customMapName;
    writer.StreamString("modName", mod);
    WorldCoords spawn = player.GetRespawnCoords();
    // Coordinates without a region are left out, and the flag tells the readers so.
    bool inRegion = spawn.GetRegion() != nullptr;
    writer.StreamBool("streamSpawnCoords", inRegion);
    if (inRegion) {
        writer.StreamWorldCoords("spawnCoords", spawn);
    }
    // Comes after the last field and before the close; the readers call CheckSeal before they take
    // a field.
    writer.Seal();
    return CloseSaveWrite(writer, path);
}

// WriteCharacter calls this last and only for primary copies, once the files are written and the
// marker is cleared. A missing store counts as a failure, so the save is then reported as failed.
bool Game::CommitSlot(Player& player) {
    SaveStore* store = GetSaveStore();
    if (store == nullptr || !store->WriteSaveSlot(player.GetNameAndLevelText(), player.GetSaveId())) {
        Engine::Log(Engine::kLogError, "Could not write the save slot %d.", player.GetSaveId());
        return false;
    }
    return true;
}

// Saves in a fixed order: folders, marker set, character file, map file, marker cleared, slot
// written. A failure between the two marker steps returns early and leaves the marker set, so the
// next LoadCharacter turns to the backup. With backupSave_ set the same steps write the backup,
// without markers or slot.
bool Game::WriteCharacter(Player* player, const std::string& mapPath, const std::string& customMapName,
                          int32_t difficulty) {
    if (player == nullptr || !CreateSaveFolders(player, mapPath, difficulty)) {
        return false;
    }
    const int32_t saveId = player->GetSaveId();
    const std::string folder = GetCharacterFolder(saveId, player->IsInMainQuest());
    if (!SetSaveMarker(folder, kCharacterMarker, saveId)) {
        return false;
    }
    const std::string path = folder + kCharacterFile;
    IOStreamWrite writer(path, 1, !backupSave_, saveId);
    UniqueId id = player->GetSaveHeaderId();
    // A new id is made only once and kept on the player, so later saves of this hero carry the
    // same one.
    if (id.IsNull()) {
        id.Generate();
        player->SetSaveHeaderId(id);
    }
    WriteCharacterHeader(writer, id, ClassNameOf(player->GetArchetypeIndex()));
    player->StreamCharacterBlock(writer);
    // Taken before "description" is streamed, so it covers the header and the player's blocks but
    // not itself. LoadCharacterCopy measures the same stretch by its position before that field.
    std::string signature = Signature(writer.GetData(), writer.GetSize());
    writer.StreamString("description", signature);
    if (!CloseSaveWrite(writer, path)) {
        return false;
    }
    // An empty map path saves the character alone.
    if (!mapPath.empty() && !WriteMapFile(*player, mapPath, customMapName, difficulty)) {
        return false;
    }
    // Only now are both files closed without error. Clearing the marker earlier would let a
    // half-written map file pass for a finished save.
    if (!ClearSaveMarker(folder, kCharacterMarker, saveId)) {
        return false;
    }
    return backupSave_ || CommitSlot(*player);
}

// Tries the primary copy if its marker is clear, then the backup. The backupSave_ flag chooses the
// copy for the functions called from here, so it is switched on for the second try and off again
// after it.
Player* Game::LoadCharacter(const std::string& path, bool withQuests, const std::string& questTokenPath,
                            const std::string& questFolder, const std::string& questFileName, bool mainCampaign,
                            int32_t saveId) {
    // The caller has already chosen the backup: it is read directly, without a marker check or a
    // second try, and the two flags below are left as they are.
    if (backupSave_) {
        return LoadCharacterCopy(path, withQuests, questTokenPath, questFolder, questFileName, mainCampaign, saveId);
    }
    // Every load starts afresh: a flag left from an earlier one would send this character's quest
    // files to its backup.
    loadedFromBackup_ = false;
    questsFromBackup_ = false;
    const size_t slash = path.find_last_of('/');
    // Keeps the closing slash, since the marker's name is put straight behind it:
    // S/_save7/Player.chr gives S/_save7/.
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    if (IsSaveMarkerClear(folder, kCharacterMarker, saveId)) {
        if (Player* player =
                LoadCharacterCopy(path, withQuests, questTokenPath, questFolder, questFileName, mainCampaign, saveId)) {
            return player;
        }
        // The file passed its signature and simply belongs to the other campaign, so the backup is
        // not tried.
        if (lastLoadWrongCampaign_) {
            return nullptr;
        }
    } else {
        Engine::Log(Engine::kLogInfo, "The save of %s was interrupted; reading its backup.", path);
    }
    // The primary copy is missing, damaged or was left half written.
    backupSave_ = true;
    Player* player =
        LoadCharacterCopy(path, withQuests, questTokenPath, questFolder, questFileName, mainCampaign, saveId);
    backupSave_ = false;
    // Set only after success; until then backupSave_ is what tells LoadCharacterCopy to use the
    // backup.
    if (player != nullptr) {
        loadedFromBackup_ = true;
    }
    return player;
}

// Reads one copy, chosen by backupSave_, and returns null if it is refused. The header picks the
// record, the player is created, quests and blocks are read into him, and only then can the
// signature behind the blocks be checked. A refusal after that point must destroy the player.
Player* Game::LoadCharacterCopy(const std::string& givenPath, bool withQuests, const std::string& questTokenPath,
                                const std::string& questFolder, const std::string& questFileName, bool mainCampaign,
                                int32_t saveId) {
    // Cleared at once, so that a null for another reason is not taken by LoadCharacter for the
    // wrong campaign, which would keep it from trying the backup.
    lastLoadWrongCampaign_ = false;
    const std::string path = backupSave_ ? BackupForm(givenPath, 1) : givenPath;
    std::unique_ptr<IOStreamRead> reader = OpenSaveRead(path, saveId);
    if (!reader->IsOpen()) {
        return nullptr;
    }
    UniqueId id;
    std::string className;
    if (!ReadCharacterHeader(*reader, id, className)) {
        Engine::Log(Engine::kLogError, "The character file %s is damaged: its header was refused.", path);
        return nullptr;
    }
    // A file without a class name is loaded as a Sorceress.
    if (className.empty()) {
        className = "Sorceress";
    }
    const char* record = nullptr;
    if (className == "Sorceress") {
        record = kFemalePlayerRecord;
    } else if (className == "Warrior" || className == "Archer") {
        record = kMalePlayerRecord;
    } else {
        return nullptr;
    }
    Player* player = ObjectManager::Instance().CreateObjectFromFile<Player>(record);
    if (player == nullptr) {
        return nullptr;
    }
    player->SetArchetype(className);
    // Set to what the caller expects, so the campaign check near the end can fail only if
    // streaming the blocks changed it.
    player->SetInMainQuest(mainCampaign);
    player->SetSaveHeaderId(id);

    if (withQuests && !questTokenPath.empty()) {
        QuestRepository& quests = QuestRepository::Get();
        quests.Reset();
        quests.LoadQuestFiles();
        // Either flag means that the character came from the backup, and his quest files must then
        // come from there too.
        bool fromBackup = backupSave_ || loadedFromBackup_;
        TokenRead tokens =
            ReadQuestTokens(*player, fromBackup ? BackupForm(questTokenPath, 3) : questTokenPath, fromBackup, saveId);
        if (tokens == TokenRead::kDamaged && !fromBackup) {
            // The tokens and the quest state go together: both come from the backup.
            Engine::Log(Engine::kLogInfo, "Reading the quest saves of %s from their backup.", questFolder);
            fromBackup = true;
            questsFromBackup_ = true;
            // Tokens of the damaged primary have been taken back by ReadQuestTokens, so this
            // second read adds to a list without them.
            tokens = ReadQuestTokens(*player, BackupForm(questTokenPath, 3), true, saveId);
        }
        // Only a missing token file skips the quest load. Tokens damaged in the backup as well
        // still lead here, with none of them given to the hero.
        if (tokens != TokenRead::kMissing &&
            quests.LoadQuests(fromBackup ? BackupForm(questFolder, 3) : questFolder, questFileName,
                              static_cast<uint32_t>(saveId), fromBackup)) {
            questsFromBackup_ = true;
        }
    }

    player->SetLocallyControlled(true);
    player->StreamCharacterBlock(*reader);

    const bool backup = backupSave_;
    // Switched off for one call, since GetQuestFolder would otherwise return the folder under
    // "backup/". The engine thus gets the primary folder even when this copy came from the backup.
    // The call follows the blocks because the path depends on the player's save id and campaign.
    backupSave_ = false;
    const std::string fogFolder =
        GetQuestFolder(TheGameEngine().GetDifficulty(), TheEngine().GetGameInfo().GetLevelName(), *player);
    backupSave_ = backup;
    if (!fogFolder.empty()) {
        TheEngine().SetSaveFolder(fogFolder);
    }

    // The signature is checked first: a damaged campaign flag must send the load to the backup
    // like any other damage, not pass for a character of the other campaign.
    const uint32_t signedBytes = reader->GetPosition();
    std::string stored;
    reader->StreamString("description", stored);
    // The position must also be at the very end: bytes behind the signature are not covered by it,
    // so a file that has some is refused.
    if (reader->GetPosition() != reader->GetSize() || !SignatureMatches(stored, reader->GetData(), signedBytes)) {
        Engine::Log(Engine::kLogError, "The character file %s is damaged: its signature does not match.", path);
        DestroyPlayer(player);
        return nullptr;
    }
    // Checked in one direction only: a load for the main campaign refuses a hero of the other one,
    // while a load for the other does not ask.
    if (mainCampaign && !player->IsInMainQuest()) {
        lastLoadWrongCampaign_ = true;
        DestroyPlayer(player);
        return nullptr;
    }
    player->RebuildPreview();
    return player;
}

// Adds one entry for each of the three difficulties that has a whole map file in the folder, so a
// map played on two of them gives two entries and an unplayed one gives none.
void Game::AddCharacterListEntries(std::vector<CharacterListEntry>& out, const std::string& mapFolder, int32_t saveId,
                                   const std::wstring& name, bool classFlag, const std::string& characterFolder,
                                   const UniqueId& uniqueId) const {
    for (int32_t difficulty = 0; difficulty < 3; ++difficulty) {
        const std::string file = std::string(GameEngine::GetDifficultyName(difficulty)) + "/" + kMapFile;
        std::string backupPath;
        // Only a folder inside the character's own has a backup path: S/_save7/Town/ turns into
        // S/_save7/backup/Town/, with the difficulty and file name behind it. The + 1 drops the
        // slash between the two parts.
        if (!characterFolder.empty() && mapFolder.starts_with(characterFolder + "/")) {
            backupPath = characterFolder + "/backup/" + mapFolder.substr(characterFolder.size() + 1) + file;
        }
        // A damaged map file would list the hero under a map he never played, whose quests the
        // loading screen would then make afresh: the backup stands in for it, as it does for a
        // slot that lost its primary copies.
        std::unique_ptr<IOStreamRead> opened = OpenWholeMapFile(mapFolder + file, backupPath, saveId);
        if (opened == nullptr) {
            continue;
        }
        IOStreamRead& reader = *opened;
        // Same field order as WriteMapFile. The spawn coordinates at the end are left unread, as
        // the list does not need them.
        int32_t version = kMapVersion;
        reader.StreamInt32("mapVersion", version);
        CharacterListEntry entry;
        reader.StreamString("mapPath", entry.mapPath);
        if (version > 1) {
            reader.StreamString("modName", entry.customMapName);
        }
        entry.saveId = saveId;
        entry.playerName = name;
        entry.characterFolder = characterFolder;
        entry.difficulty = difficulty;
        entry.classFlag = classFlag;
        entry.uniqueId = uniqueId;
        out.push_back(std::move(entry));
    }
}

void Game::ListCharacters(std::vector<CharacterListEntry>& out) const {
    namespace fs = std::filesystem;
    for (const char* campaign : {"Main/", "User/"}) {
        const fs::path root = GetSaveDataFolder() + campaign;
        std::error_code error;
        // With the error code, a campaign folder that cannot be opened gives an empty loop instead
        // of an exception.
        for (const fs::directory_entry& character : fs::directory_iterator(root, error)) {
            if (!character.is_directory(error)) {
                continue;
            }
            std::string folderName = character.path().filename().string();
            if (!folderName.empty() && folderName.front() == '_') {
                folderName.erase(0, 1);
            }
            // Turns _save12 into 12: the underscore is gone by now and the next four letters are
            // skipped. Shorter names, or ones without digits there, give 0. The number is needed
            // to open the primary copy; the entries take their save id from inside the file.
            const int32_t slot = folderName.size() > 4 ? std::atoi(folderName.c_str() + 4) : 0;
            // Uses the name as it is on disk, since folderName has lost its underscore.
            const std::string characterFolder = root.string() + character.path().filename().string();
            const std::string file = characterFolder + "/" + kCharacterFile;
            // Reads the character file afresh for each map folder. True means that a copy could be
            // read, even if no map file there gave an entry.
            auto readInto = [&](const std::string& mapFolder) {
                UniqueId id;
                std::string className;
                CharacterCopy copy = CharacterCopy::kNeither;
                // A missing or damaged character file is read from its backup when a game
                // starts, so the list shows the character from it.
                std::unique_ptr<IOStreamRead> reader = OpenListedCharacter(characterFolder, slot, id, className, copy);
                if (reader == nullptr) {
                    return false;
                }
                std::wstring name;
                int32_t saveId = 0;
                ReadCharacterSummary(*reader, name, saveId);
                // Remembers where the new entries begin, so that the mark below touches only those
                // of this hero and map.
                const size_t first = out.size();
                AddCharacterListEntries(out, mapFolder, saveId, name, className != "Sorceress", characterFolder, id);
                for (size_t i = first; i < out.size(); ++i) {
                    out[i].unreadable = copy == CharacterCopy::kNeither;
                }
                return true;
            };
            bool found = false;
            for (const fs::directory_entry& map : fs::directory_iterator(character.path(), error)) {
                if (map.is_directory(error)) {
                    // The call stands before the || on purpose: the other way round, the first
                    // success would keep the remaining map folders from being read.
                    found = readInto(characterFolder + "/" + map.path().filename().string() + "/") || found;
                }
            }
            if (!found) {
                readInto(std::string());
            }
        }
    }
}

} // namespace GAME
