// Saved characters through the Game and the desktop save store over a temporary documents
// folder: the character file with its markers and backup copy, the character list, the slot
// operations and the start of play.
#include "Engine/Core/Engine.h"
#include "Engine/Files/IOStreamRead.h"
#include "Engine/Files/IOStreamWrite.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/TableDepot.h"
#include "Engine/Resources/ResourceLoader.h"
#include "Game/Characters/Player.h"
#include "Game/Items/TradeManager.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameEngineInboundInterface.h"
#include "Main/App/Game.h"
#include "Main/Menus/ImportDialog.h"
#include "Main/Menus/MenuList.h"
#include "Main/Menus/MenuTextBox.h"
#include "Platform/Desktop/ToolBox.h"
#include "Tests/Main/Saves/UnsealedSaveFiles.h"
#include "Tests/Support/GameFolder.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace GAME::Testing {
namespace {

namespace fs = std::filesystem;

class CharacterSaves : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("OSKAVARDEN_DOCUMENTS", documents_.path().c_str(), 1);
        gEngine = &engine_;
        store_ = std::make_unique<ToolBox>(documents_.path().string());
        SetSaveStore(store_.get());
        ObjectManager::DeleteInstance();
        ASSERT_TRUE(graphics_.Initialize(nullptr, RenderSettings{}, &loader_));
        ObjectManager::Instance().GetTableDepot().SetReadsFromArchive(false);
        folder_.Write("records/controllers/player/charactercontrollerstub.dbr", "Class,ControllerCharacter,\n");
        folder_.Write("records/controllers/player/playercontroller.dbr", "Class,ControllerPlayer,\n");
        folder_.Write("records/creature/pc/malepc01.dbr", "Class,Player,\n");
        folder_.Write("records/creature/pc/femalepc01.dbr", "Class,Player,\n");
        // The heroes of the save slots are players, which live only beside the game's rules.
        ASSERT_NE(CreateGameEngine(), nullptr);
        game_ = std::make_unique<Game>();
    }
    void TearDown() override {
        for (Player* player : loaded_) {
            ObjectManager::Instance().DestroyObject(player);
        }
        ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
        DestroyGameEngine();
        ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
        ObjectManager::DeleteInstance();
        gGame = nullptr;
        game_.reset();
        SetSaveStore(nullptr);
        gEngine = nullptr;
        ::unsetenv("OSKAVARDEN_DOCUMENTS");
    }

    std::string CharacterFile(int32_t saveId, bool main = true) const {
        return game_->GetCharacterFolder(saveId, main) + Game::kCharacterFile;
    }
    std::string BackupFile(int32_t saveId, bool main = true) const {
        return game_->GetCharacterFolder(saveId, main) + "backup/" + Game::kCharacterFile;
    }
    Player* Load(int32_t saveId, bool main = true) {
        Player* player = game_->LoadCharacter(CharacterFile(saveId, main), false, {}, {}, {}, main, saveId);
        if (player != nullptr) {
            loaded_.push_back(player);
        }
        return player;
    }
    /// A new hero of the main campaign in the slot, loaded, owning the trigger tokens, and his quest
    /// saves written on the first map at the difficulty.
    void MakeHeroWithQuests(Player*& hero, int32_t saveId, const std::wstring& name, int32_t female, int32_t difficulty,
                            std::initializer_list<const char*> tokens) {
        ASSERT_TRUE(game_->CreateCharacter(saveId, name, female, true, 0, difficulty));
        hero = Load(saveId);
        ASSERT_NE(hero, nullptr);
        for (const char* token : tokens) {
            hero->AddTriggerToken(TriggerToken(token));
        }
        hero->Update(0);
        ASSERT_TRUE(game_->WriteQuests(hero, Game::GetDefaultMapName(), difficulty, false));
    }
    /// The stored bytes of the primary copy, as the store keeps them.
    std::vector<uint8_t> Stored(const std::string& path, int32_t slot) {
        return store_->LoadSaveFile(path, slot).value_or(std::vector<uint8_t>{});
    }
    static void WritePlain(const std::string& path, const std::vector<uint8_t>& bytes) {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    /// Keeps the present primary copy as the backup copy, as a backup save would.
    void CopyPrimaryToBackup(int32_t saveId, bool main = true) {
        WritePlain(BackupFile(saveId, main), Stored(CharacterFile(saveId, main), saveId));
    }
    /// Renames the stored character of the slot and writes it again as the primary copy.
    void Rewrite(int32_t saveId, const std::wstring& name) {
        Player* player = Load(saveId);
        ASSERT_NE(player, nullptr);
        player->SetPlayerName(name);
        ASSERT_TRUE(game_->WriteCharacter(player, Game::GetDefaultMapName(), "", 0));
    }

    TempDir documents_;
    Engine engine_;
    std::unique_ptr<ToolBox> store_;
    GameFolder folder_;
    ResourceLoader loader_;
    GraphicsEngine graphics_;
    std::unique_ptr<Game> game_;
    std::vector<Player*> loaded_;
};

TEST_F(CharacterSaves, CreatedCharacterIsListedAndReadBackTheSame) {
    ASSERT_TRUE(game_->CreateCharacter(2, L"Ylva", 1, true, 0, 1));
    ASSERT_TRUE(game_->CreateCharacter(4, L"Brand", 0, true, 0, 0));

    std::vector<CharacterListEntry> list;
    game_->ListCharacters(list);
    ASSERT_EQ(list.size(), 2u);
    const CharacterListEntry& ylva = list[0].saveId == 2 ? list[0] : list[1];
    const CharacterListEntry& brand = list[0].saveId == 2 ? list[1] : list[0];
    EXPECT_EQ(ylva.playerName, L"Ylva");
    EXPECT_EQ(ylva.mapPath, "Levels/World/World01.map");
    EXPECT_EQ(ylva.customMapName, "");
    EXPECT_EQ(ylva.difficulty, 1);
    EXPECT_FALSE(ylva.classFlag); // a Sorceress
    EXPECT_EQ(ylva.characterFolder, game_->GetSaveDataFolder() + "Main/_save2");
    EXPECT_EQ(brand.playerName, L"Brand");
    EXPECT_TRUE(brand.classFlag);
    EXPECT_EQ(brand.difficulty, 0);

    // The primary copies went to the slot under the key after "Main/", and the slot reached disk.
    EXPECT_TRUE(store_->LoadFile("_save2/Player.chr", 2).has_value());
    EXPECT_TRUE(store_->LoadFile("_save2/World01.map/Epic/map.dat", 2).has_value());
    EXPECT_TRUE(store_->LoadFile("_save2/World01.map/Epic/QuestToken.myw", 2).has_value());
    EXPECT_TRUE(fs::exists(store_->DictPath(2)));
    EXPECT_TRUE(game_->IsSaveMarkerClear(game_->GetCharacterFolder(2, true), Game::kCharacterMarker, 2));

    Player* player = Load(2);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->GetPlayerName(), L"Ylva");
    EXPECT_EQ(player->GetSaveId(), 2);
    EXPECT_EQ(player->GetArchetypeIndex(), 2);
    EXPECT_TRUE(player->IsInMainQuest());
    EXPECT_FALSE(player->GetSaveHeaderId().IsNull());
    EXPECT_EQ(player->GetSaveHeaderId(), ylva.uniqueId);
    EXPECT_FALSE(game_->IsLoadedFromBackup());

    // Saved again with progress and read once more, the character keeps it.
    player->AddMoney(250);
    player->SetHasBeenInGame(true);
    ASSERT_TRUE(game_->WriteCharacter(player, Game::GetDefaultMapName(), "", 1));
    Player* again = Load(2);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetMoney(), 250);
    EXPECT_TRUE(again->HasBeenInGame());
    EXPECT_EQ(again->GetSaveHeaderId(), player->GetSaveHeaderId());
}

TEST_F(CharacterSaves, ALoadedCharacterTakesItsPreviewCopyAlongWhenDestroyed) {
    ASSERT_TRUE(game_->CreateCharacter(1, L"Sigrun", 1, true, 0, 0));
    Player* player = game_->LoadCharacter(CharacterFile(1), false, {}, {}, {}, true, 1);
    ASSERT_NE(player, nullptr);
    Player* copy = player->GetPreviewActor();
    ASSERT_NE(copy, nullptr);
    const uint32_t copyId = copy->GetObjectId();
    const uint32_t copyControllerId = copy->GetControllerId();
    ASSERT_NE(ObjectManager::Instance().GetObject(copyControllerId), nullptr);

    ObjectManager::Instance().DestroyObject(player);
    ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
    EXPECT_EQ(ObjectManager::Instance().GetObject(copyId), nullptr);
    EXPECT_EQ(ObjectManager::Instance().GetObject(copyControllerId), nullptr);
}

TEST_F(CharacterSaves, InterruptedSaveLoadsTheBackup) {
    ASSERT_TRUE(game_->CreateCharacter(3, L"Old", 0, true, 0, 0));
    CopyPrimaryToBackup(3);
    Rewrite(3, L"New");
    // A save that stopped between its two marker writes.
    ASSERT_TRUE(game_->SetSaveMarker(game_->GetCharacterFolder(3, true), Game::kCharacterMarker, 3));
    EXPECT_FALSE(game_->IsSaveMarkerClear(game_->GetCharacterFolder(3, true), Game::kCharacterMarker, 3));

    Player* player = Load(3);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->GetPlayerName(), L"Old");
    EXPECT_TRUE(game_->IsLoadedFromBackup());
    EXPECT_FALSE(game_->IsBackupSaving());

    // The next load of a sound character starts afresh.
    ASSERT_TRUE(game_->ClearSaveMarker(game_->GetCharacterFolder(3, true), Game::kCharacterMarker, 3));
    Player* sound = Load(3);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->GetPlayerName(), L"New");
    EXPECT_FALSE(game_->IsLoadedFromBackup());
}

TEST_F(CharacterSaves, DamagedPrimaryIsRefusedLoggedAndReplacedByTheBackup) {
    ASSERT_TRUE(game_->CreateCharacter(1, L"Kept", 0, true, 0, 0));
    CopyPrimaryToBackup(1);
    Rewrite(1, L"Damaged");
    const std::string path = CharacterFile(1);
    std::vector<uint8_t> bytes = Stored(path, 1);
    ASSERT_GT(bytes.size(), 8u);

    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
    };
    const std::vector<Case> cases = {
        {"the last signature byte changed", [](std::vector<uint8_t>& b) { b.back() ^= 0x5a; }},
        {"the header version zeroed",
         [](std::vector<uint8_t>& b) { b[4 + 13] = b[4 + 14] = b[4 + 15] = b[4 + 16] = 0; }},
        {"the file cut short", [](std::vector<uint8_t>& b) { b.resize(b.size() / 2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> damaged = bytes;
        c.damage(damaged);
        ASSERT_TRUE(store_->SaveFile("_save1/Player.chr", damaged, 1));
        LogCapture log;
        Player* player = Load(1);
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(player->GetPlayerName(), L"Kept");
        EXPECT_TRUE(game_->IsLoadedFromBackup());
        EXPECT_TRUE(log.Contains("is damaged")) << "the refusal is logged";
    }

    // Without a backup the damaged character is not loaded at all.
    fs::remove(BackupFile(1));
    std::vector<uint8_t> damaged = bytes;
    damaged.back() ^= 0x5a;
    ASSERT_TRUE(store_->SaveFile("_save1/Player.chr", damaged, 1));
    LogCapture log;
    EXPECT_EQ(Load(1), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_FALSE(game_->IsLoadedFromBackup());
}

TEST_F(CharacterSaves, AFlippedBitAnywhereIsCaughtAndTheBackupIsUsedAndLeftSound) {
    ASSERT_TRUE(game_->CreateCharacter(1, L"Kept", 0, true, 0, 0));
    CopyPrimaryToBackup(1);
    Rewrite(1, L"Newer");
    const std::vector<uint8_t> bytes = Stored(CharacterFile(1), 1);
    const std::string backupBefore = ReadFile(BackupFile(1));
    ASSERT_FALSE(backupBefore.empty());
    // Bits spread over the whole file, and every byte of the signature field that ends it.
    std::vector<size_t> positions;
    for (size_t i = 0; i < bytes.size(); i += std::max<size_t>(1, bytes.size() / 48)) {
        positions.push_back(i);
    }
    for (size_t i = bytes.size() - 39; i < bytes.size(); ++i) {
        positions.push_back(i);
    }
    std::vector<size_t> missed;
    for (const size_t i : positions) {
        std::vector<uint8_t> damaged = bytes;
        damaged[i] ^= static_cast<uint8_t>(1u << (i % 8));
        ASSERT_TRUE(store_->SaveFile("_save1/Player.chr", damaged, 1));
        LogCapture quiet;
        Player* player = game_->LoadCharacter(CharacterFile(1), false, {}, {}, {}, true, 1);
        if (player == nullptr || player->GetPlayerName() != L"Kept" || !game_->IsLoadedFromBackup()) {
            missed.push_back(i);
        }
        if (player != nullptr) {
            ObjectManager::Instance().DestroyObject(player);
            ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
        }
    }
    EXPECT_TRUE(missed.empty()) << missed.size() << " of " << positions.size()
                                << " flipped bits were not caught, the first at byte "
                                << (missed.empty() ? 0 : missed.front());
    EXPECT_EQ(ReadFile(BackupFile(1)), backupBefore) << "reading the backup leaves it as it was";

    // The list names the hero the game would start: the one of the backup.
    std::vector<CharacterListEntry> list;
    game_->ListCharacters(list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].playerName, L"Kept");
    EXPECT_FALSE(list[0].unreadable);
}

// The hero's trigger tokens are checked whole like his character file: a flipped bit or a cut
// anywhere in the main copy takes the tokens and the quest state from their backup, never a part
// of the damaged list, and the player is told as for a hero read from his backup.
TEST_F(CharacterSaves, DamagedQuestTokensAreReadFromTheBackupWithTheHerosMessage) {
    Player* hero = nullptr;
    ASSERT_NO_FATAL_FAILURE(MakeHeroWithQuests(hero, 2, L"Ylva", 1, 1, {"wolfPelt", "elderSpoken"}));
    ASSERT_EQ(hero->GetTriggerTokens().size(), 2u);
    const std::string mapFile = game_->GetMapSavePath(2, Game::GetDefaultMapName(), "", 1);
    const std::string questFolder = mapFile.substr(0, mapFile.size() - std::string("map.dat").size());
    const std::string tokenKey = "_save2/World01.map/Epic/QuestToken.myw";
    const std::vector<uint8_t> whole = store_->LoadFile(tokenKey, 2).value();
    auto loadWithQuests = [&] {
        Player* player = game_->LoadCharacter(CharacterFile(2), true, questFolder + "QuestToken.myw", questFolder,
                                              "Quest.myw", true, 2);
        if (player != nullptr) {
            loaded_.push_back(player);
        }
        return player;
    };
    std::vector<std::vector<uint8_t>> damages;
    for (size_t i = 0; i < whole.size(); ++i) {
        std::vector<uint8_t> flipped = whole;
        flipped[i] ^= static_cast<uint8_t>(1u << (i % 8));
        damages.push_back(std::move(flipped));
    }
    // A cut just before the seal leaves the whole list as files were saved before seals: that one
    // is read as such, and rightly.
    constexpr size_t kSealSize = 4 + 11 + 4 + 20;
    for (size_t cut = 1; cut < whole.size(); cut += 7) {
        if (cut != whole.size() - kSealSize) {
            damages.emplace_back(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
        }
    }
    int missed = 0;
    for (const std::vector<uint8_t>& damaged : damages) {
        ASSERT_TRUE(store_->SaveFile(tokenKey, damaged, 2));
        LogCapture quiet;
        Player* player = loadWithQuests();
        ASSERT_NE(player, nullptr);
        const auto& tokens = player->GetTriggerTokens();
        if (!game_->AreQuestsFromBackup() || tokens.size() != 2 || !player->HasTriggerToken("wolfPelt") ||
            !player->HasTriggerToken("elderSpoken")) {
            ++missed;
        }
    }
    EXPECT_EQ(missed, 0) << "of " << damages.size() << " damaged token files";

    ASSERT_TRUE(store_->SaveFile(tokenKey, whole, 2));
    Player* sound = loadWithQuests();
    ASSERT_NE(sound, nullptr);
    EXPECT_FALSE(game_->AreQuestsFromBackup());
    EXPECT_EQ(sound->GetTriggerTokens().size(), 2u);
}

// A flipped bit in the map file ("Levels" read as "Levehs") lists the hero under the map his
// backup names; with both copies damaged, starting him on that map again keeps his quest saves
// rather than writing fresh ones over them.
TEST_F(CharacterSaves, ADamagedMapFileNeitherMovesTheHeroNorResetsHisQuests) {
    Player* hero = nullptr;
    ASSERT_NO_FATAL_FAILURE(MakeHeroWithQuests(hero, 2, L"Ylva", 1, 1, {"wolfPelt"}));
    const std::string mapKey = "_save2/World01.map/Epic/map.dat";
    const std::string tokenKey = "_save2/World01.map/Epic/QuestToken.myw";
    const std::vector<uint8_t> map = store_->LoadFile(mapKey, 2).value();
    const std::vector<uint8_t> tokens = store_->LoadFile(tokenKey, 2).value();
    const std::string backupMap = game_->GetCharacterFolder(2, true) + "backup/World01.map/Epic/map.dat";
    WritePlain(backupMap, map);

    std::vector<uint8_t> damaged = map;
    const std::string levels = "Levels";
    const auto at = std::search(damaged.begin(), damaged.end(), levels.begin(), levels.end());
    ASSERT_NE(at, damaged.end());
    at[4] ^= 0x04;
    ASSERT_TRUE(store_->SaveFile(mapKey, damaged, 2));
    LogCapture log;
    std::vector<CharacterListEntry> list;
    game_->ListCharacters(list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].mapPath, Game::GetDefaultMapName()) << "listed as his backup names it";
    EXPECT_TRUE(log.Contains("is damaged"));

    WritePlain(backupMap, damaged);
    list.clear();
    game_->ListCharacters(list);
    EXPECT_TRUE(list.empty()) << "neither copy tells which map he plays";
    ASSERT_TRUE(game_->CreateCharacterInSlot(2, L"Ylva", 2, Game::GetDefaultMapName(), "", 0, 1));
    EXPECT_EQ(store_->LoadFile(tokenKey, 2).value(), tokens) << "his quest tokens are kept";
    list.clear();
    game_->ListCharacters(list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].mapPath, Game::GetDefaultMapName());
}

// Map and token files saved before save files carried a seal still load and list the hero.
TEST_F(CharacterSaves, MapAndTokenFilesSavedWithoutASealStillLoad) {
    ASSERT_TRUE(game_->CreateCharacter(2, L"Ylva", 1, true, 0, 1));
    ASSERT_TRUE(store_->SaveFile("_save2/World01.map/Epic/map.dat",
                                 std::vector<uint8_t>(std::begin(kUnsealedMapFile), std::end(kUnsealedMapFile)), 2));
    ASSERT_TRUE(store_->SaveFile("_save2/World01.map/Epic/QuestToken.myw",
                                 std::vector<uint8_t>(std::begin(kUnsealedQuestTokens), std::end(kUnsealedQuestTokens)),
                                 2));
    std::vector<CharacterListEntry> list;
    LogCapture log;
    game_->ListCharacters(list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].mapPath, Game::GetDefaultMapName());
    EXPECT_EQ(list[0].difficulty, 1);
    const std::string mapFile = game_->GetMapSavePath(2, Game::GetDefaultMapName(), "", 1);
    const std::string questFolder = mapFile.substr(0, mapFile.size() - std::string("map.dat").size());
    Player* player =
        game_->LoadCharacter(CharacterFile(2), true, questFolder + "QuestToken.myw", questFolder, "Quest.myw", true, 2);
    ASSERT_NE(player, nullptr);
    loaded_.push_back(player);
    EXPECT_FALSE(game_->AreQuestsFromBackup());
    EXPECT_FALSE(log.Contains("damaged"));
}

TEST_F(CharacterSaves, SavesSignedWithTheOldFixedValueStillLoad) {
    ASSERT_TRUE(game_->CreateCharacter(2, L"Veteran", 0, true, 0, 0));
    std::vector<uint8_t> bytes = Stored(CharacterFile(2), 2);
    // Both signatures as every save carried them before: the header's, after its key and
    // length, and the one that ends the file.
    const std::string legacy = "OSKAVARDEN-SAVE-SIG1";
    const std::string key = "streamData";
    const auto at = std::search(bytes.begin(), bytes.end(), key.begin(), key.end());
    ASSERT_NE(at, bytes.end());
    std::copy(legacy.begin(), legacy.end(), at + static_cast<std::ptrdiff_t>(key.size() + 4));
    std::copy(legacy.begin(), legacy.end(), bytes.end() - 20);
    ASSERT_TRUE(store_->SaveFile("_save2/Player.chr", bytes, 2));

    Player* player = Load(2);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->GetPlayerName(), L"Veteran");
    EXPECT_FALSE(game_->IsLoadedFromBackup());
    std::vector<CharacterListEntry> list;
    game_->ListCharacters(list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_FALSE(list[0].unreadable);
    // Written again, the save is signed by its bytes.
    ASSERT_TRUE(game_->WriteCharacter(player, Game::GetDefaultMapName(), "", 0));
    const std::vector<uint8_t> rewritten = Stored(CharacterFile(2), 2);
    EXPECT_EQ(std::search(rewritten.begin(), rewritten.end(), legacy.begin(), legacy.end()), rewritten.end());
}

TEST_F(CharacterSaves, ATruncatedCharacterIsListedFromItsBackupOrListedAsUnreadable) {
    ASSERT_TRUE(game_->CreateCharacter(3, L"Cut", 0, true, 0, 0));
    CopyPrimaryToBackup(3);
    std::vector<uint8_t> cut = Stored(CharacterFile(3), 3);
    cut.resize(cut.size() - 30);
    ASSERT_TRUE(store_->SaveFile("_save3/Player.chr", cut, 3));
    std::vector<CharacterListEntry> list;
    game_->ListCharacters(list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].playerName, L"Cut");
    EXPECT_FALSE(list[0].unreadable) << "the backup gives him";
    ASSERT_NE(Load(3), nullptr);
    EXPECT_TRUE(game_->IsLoadedFromBackup());

    // With the backup cut too, the hero is still listed, marked, and does not load.
    WritePlain(BackupFile(3), cut);
    list.clear();
    game_->ListCharacters(list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].playerName, L"Cut");
    EXPECT_TRUE(list[0].unreadable);
    LogCapture log;
    EXPECT_EQ(Load(3), nullptr);
}

TEST_F(CharacterSaves, MissingPrimaryFallsBackToTheBackup) {
    ASSERT_TRUE(game_->CreateCharacter(5, L"Only", 1, true, 0, 0));
    CopyPrimaryToBackup(5);
    ASSERT_TRUE(store_->DeleteFile("_save5/Player.chr", 5));
    Player* player = Load(5);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->GetPlayerName(), L"Only");
    EXPECT_TRUE(game_->IsLoadedFromBackup());
}

TEST_F(CharacterSaves, ASlotThatLostItsPrimaryCopiesIsListedFromItsBackup) {
    ASSERT_TRUE(game_->CreateCharacter(4, L"Spare", 0, true, 0, 0));
    CopyPrimaryToBackup(4);
    const std::string map = game_->GetCharacterFolder(4, true) + "World01.map/Normal/map.dat";
    WritePlain(game_->GetCharacterFolder(4, true) + "backup/World01.map/Normal/map.dat", Stored(map, 4));
    // The slot's file cannot be parsed any more: the next start sets it aside and holds nothing
    // for the slot.
    WritePlain(store_->DictPath(4), {'<', '?', 'x', 'm', 'l', 0xff, 0x00, '>'});
    LogCapture aside;
    store_ = std::make_unique<ToolBox>(documents_.path().string());
    SetSaveStore(store_.get());
    ASSERT_FALSE(store_->ExistSave(4));
    EXPECT_TRUE(aside.Contains("cannot be read"));

    std::vector<CharacterListEntry> list;
    game_->ListCharacters(list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].playerName, L"Spare");
    EXPECT_EQ(list[0].saveId, 4);
    EXPECT_EQ(list[0].mapPath, Game::GetDefaultMapName());
    Player* player = Load(4);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->GetPlayerName(), L"Spare");
    EXPECT_TRUE(game_->IsLoadedFromBackup());
}

TEST_F(CharacterSaves, AFullOrReadOnlyDiskAnswersFailureAndKeepsTheOldSave) {
    ASSERT_TRUE(game_->CreateCharacter(2, L"Before", 0, true, 0, 0));
    const std::string dict = store_->DictPath(2);
    const std::string before = ReadFile(dict);
    ASSERT_FALSE(before.empty());
    const std::string slotFolder = fs::path(dict).parent_path().string();

    struct Case {
        const char* what;
        std::function<void()> block;
        std::function<void()> unblock;
    };
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    void (*previousHandler)(int) = SIG_DFL;
    const std::vector<Case> cases = {
        {"the disk is full",
         [&] {
             // Every write past a few bytes fails as on a full disk, and the process lives on.
             previousHandler = std::signal(SIGXFSZ, SIG_IGN);
             rlimit small = limit;
             small.rlim_cur = 64;
             ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
         },
         [&] {
             ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
             std::signal(SIGXFSZ, previousHandler);
         }},
        {"the slot's folder is read-only",
         [&] {
             if (::geteuid() == 0) {
                 // The permission bits do not stop the superuser: the new file cannot be made.
                 fs::create_directories(dict + ".tmp");
             } else {
                 fs::permissions(slotFolder, fs::perms::owner_read | fs::perms::owner_exec);
             }
         },
         [&] {
             fs::remove_all(dict + ".tmp");
             fs::permissions(slotFolder, fs::perms::owner_all);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Player* player = Load(2);
        ASSERT_NE(player, nullptr);
        player->SetPlayerName(L"After");
        LogCapture log;
        c.block();
        const bool character = game_->WriteCharacter(player, Game::GetDefaultMapName(), "", 0);
        const bool quests = game_->WriteQuests(player, Game::GetDefaultMapName(), 0, false);
        c.unblock();
        EXPECT_FALSE(character) << "the caller is told, so the player can be";
        EXPECT_FALSE(quests);
        EXPECT_TRUE(log.Contains("Failed to save") || log.Contains("Unable to")) << "the failure names its file";
        EXPECT_EQ(ReadFile(dict), before) << "the old save stands on disk";

        // The next start finds the character as it was last kept.
        ToolBox restarted(documents_.path().string());
        SetSaveStore(&restarted);
        Player* kept = Load(2);
        SetSaveStore(store_.get());
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(kept->GetPlayerName(), L"Before");
        EXPECT_FALSE(game_->IsLoadedFromBackup());
    }
}

TEST_F(CharacterSaves, FailedWritesAnswerFalseAndSayWhy) {
    // Slot 7 is outside what the store keeps: nothing is written, and the answer says so.
    folder_.Write("records/creature/pc/malepc01.dbr", "Class,Player,\n");
    auto* player = ObjectManager::Instance().CreateObjectFromFile<Player>(Game::kMalePlayerRecord);
    ASSERT_NE(player, nullptr);
    loaded_.push_back(player);
    player->SetSaveId(7);
    player->SetPlayerName(L"Nowhere");
    LogCapture log;
    EXPECT_FALSE(game_->WriteCharacter(player, Game::GetDefaultMapName(), "", 0));
    EXPECT_GE(log.Count(LogLevel::Error), 1u);
    EXPECT_FALSE(game_->WriteCharacter(nullptr, Game::GetDefaultMapName(), "", 0));
    EXPECT_FALSE(game_->CreateCharacter(1, L"", 0, true, 0, 0));
}

TEST_F(CharacterSaves, ASlotThatHoldsACharacterKeepsIt) {
    ASSERT_TRUE(game_->CreateCharacter(2, L"First", 1, true, 0, 0));
    // Asking for a new character in the same slot keeps the stored one, now on Epic as well.
    ASSERT_TRUE(game_->CreateCharacter(2, L"Second", 0, true, 0, 1));
    Player* player = Load(2);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->GetPlayerName(), L"First");
    EXPECT_EQ(player->GetArchetypeIndex(), 2);
    EXPECT_TRUE(store_->LoadFile("_save2/World01.map/Epic/map.dat", 2).has_value());

    // A stored character that cannot be read at all is not written over.
    std::vector<uint8_t> damaged = Stored(CharacterFile(2), 2);
    damaged.back() ^= 1;
    ASSERT_TRUE(store_->SaveFile("_save2/Player.chr", damaged, 2));
    LogCapture log;
    EXPECT_FALSE(game_->CreateCharacter(2, L"Third", 0, true, 0, 0));
    EXPECT_EQ(Stored(CharacterFile(2), 2), damaged);
}

TEST_F(CharacterSaves, DeletingOneCampaignsCharacterLeavesTheOther) {
    ASSERT_TRUE(game_->CreateCharacter(3, L"Campaign", 0, true, 0, 0));
    ASSERT_TRUE(game_->CreateCharacter(3, L"Custom", 1, false, 0, 0));
    std::vector<CharacterListEntry> list;
    game_->ListCharacters(list);
    EXPECT_EQ(list.size(), 1u) << "the custom-map character has no map file yet";

    ASSERT_TRUE(game_->DeleteCharacter("Custom", 3, false));
    EXPECT_FALSE(fs::exists(game_->GetCharacterFolder(3, false)));
    Player* kept = Load(3);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->GetPlayerName(), L"Campaign");
    // What reached the disk still holds it after the slot is read again.
    store_->ReloadDict();
    EXPECT_TRUE(store_->LoadFile("_save3/Player.chr", 3).has_value());
    EXPECT_TRUE(fs::exists(store_->DictPath(3)));
    EXPECT_TRUE(fs::exists(store_->NamePath(3)));

    ASSERT_TRUE(game_->DeleteCharacter("Gone", 3, true));
    EXPECT_EQ(Load(3), nullptr);
    list.clear();
    game_->ListCharacters(list);
    EXPECT_TRUE(list.empty());
    // The last character of the slot gone, nothing of the slot is left on disk.
    EXPECT_FALSE(fs::exists(store_->DictPath(3)));
    EXPECT_FALSE(fs::exists(store_->NamePath(3)));
    EXPECT_FALSE(fs::exists(game_->GetCharacterFolder(3, true)));
    store_->ReloadDict();
    const auto after = store_->LoadFile("_save3/Player.chr", 3);
    EXPECT_TRUE(!after.has_value() || after->empty());
}

TEST_F(CharacterSaves, ImportedCharacterLandsInUserWithAFreeSaveId) {
    ASSERT_TRUE(game_->CreateCharacter(2, L"Hero", 0, true, 0, 0));
    ASSERT_TRUE(game_->ImportCharacter(L"Hero", L"Copy"));
    Player* copy = Load(2, false);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetPlayerName(), L"Copy");
    EXPECT_FALSE(copy->IsInMainQuest());
    // A second import finds User/_save2 taken and uses the first free id.
    ASSERT_TRUE(game_->ImportCharacter(L"Hero", L"Second"));
    Player* second = Load(1, false);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetPlayerName(), L"Second");
    EXPECT_EQ(second->GetSaveId(), 1);
    EXPECT_EQ(Load(2, false)->GetPlayerName(), L"Copy");
    EXPECT_FALSE(game_->ImportCharacter(L"Nobody", L"X"));
    // The campaign hero stays where it was, under its own name and in the campaign.
    Player* source = Load(2, true);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->GetPlayerName(), L"Hero");
    EXPECT_TRUE(source->IsInMainQuest());
    EXPECT_EQ(copy->GetArchetypeIndex(), source->GetArchetypeIndex());

    // With every custom-map slot taken the import fails and overwrites nobody.
    for (int32_t id = 3; id <= 5; ++id) {
        ASSERT_TRUE(game_->CreateCharacter(id, L"Custom" + std::to_wstring(id), 0, false, 0, 0));
    }
    EXPECT_FALSE(game_->ImportCharacter(L"Hero", L"Third"));
    for (int32_t id = 1; id <= 5; ++id) {
        Player* kept = Load(id, false);
        ASSERT_NE(kept, nullptr) << id;
        EXPECT_NE(kept->GetPlayerName(), L"Third");
    }
}

TEST_F(CharacterSaves, TheImportDialogOffersCampaignHeroesAndRefusesNamesTakenInTheCustomFolder) {
    gGame = game_.get();
    ASSERT_TRUE(game_->CreateCharacter(1, L"Hero", 0, true, 0, 0));
    ASSERT_TRUE(game_->CreateCharacter(3, L"Sigrun", 1, true, 0, 0));
    ASSERT_TRUE(game_->CreateCharacter(1, L"Ares", 0, false, 0, 0));
    ASSERT_TRUE(game_->CreateCharacter(2, L"Zoe", 1, false, 0, 0));

    MenuWindow parent(nullptr, nullptr);
    bool result = true;
    std::wstring source = L"kept";
    std::wstring newName = L"kept";
    auto open = [&] { return std::make_unique<ImportDialog>(&parent, nullptr, &result, &source, &newName); };
    std::unique_ptr<ImportDialog> dialog = open();
    EXPECT_FALSE(result) << "the flag is cleared when the dialog opens";
    MenuList& list = *dialog->GetList();
    ASSERT_EQ(list.GetRowCount(), 2);
    std::vector<std::wstring> offered{list.GetCell(0, 0), list.GetCell(1, 0)};
    std::ranges::sort(offered);
    EXPECT_EQ(offered, (std::vector<std::wstring>{L"Hero", L"Sigrun"})) << "only campaign heroes are offered";
    EXPECT_EQ(list.GetSelection(), 0);
    EXPECT_EQ(dialog->GetNameBox()->GetText(), list.GetCell(0, 0)) << "the selected hero's name is proposed";
    EXPECT_EQ(dialog->GetNameBox()->GetMaxLength(), 14);

    struct Case {
        const wchar_t* name;
        bool taken;
    };
    for (const Case& c :
         {Case{L"ares", true}, Case{L"ZOE", true}, Case{L" Zoe ", true}, Case{L"Zoey", false}, Case{L"Hero", false}}) {
        EXPECT_EQ(dialog->NameExists(c.name), c.taken) << std::string(c.name, c.name + std::wcslen(c.name));
    }

    // Another row replaces what was typed.
    dialog->GetNameBox()->SetText(L"Typed");
    list.SetSelection(1);
    dialog->OnListEvent(&list);
    EXPECT_EQ(dialog->GetNameBox()->GetText(), list.GetCell(1, 0));

    // A taken name is refused with a message and the dialog stays open.
    dialog->GetNameBox()->SetText(L" zoe");
    dialog->OnButtonClicked(dialog->GetOkButton());
    EXPECT_FALSE(dialog->IsFinished());
    EXPECT_TRUE(dialog->HasPendingMessage());
    EXPECT_FALSE(result);
    EXPECT_EQ(source, L"kept");

    dialog->GetNameBox()->SetText(L"Copy");
    dialog->OnButtonClicked(dialog->GetOkButton());
    EXPECT_TRUE(dialog->IsFinished());
    EXPECT_TRUE(result);
    EXPECT_EQ(source, list.GetCell(1, 0));
    EXPECT_EQ(newName, L"Copy");

    // Cancel and Escape, pressed or released, leave the two names alone.
    for (int way = 0; way < 3; ++way) {
        source = L"kept";
        newName = L"kept";
        dialog = open();
        if (way == 0) {
            dialog->OnButtonClicked(dialog->GetCancelButton());
        } else {
            InputDevice::ButtonEvent escape;
            escape.keyCode = KeyCode::kEscape;
            escape.released = way == 2 ? 1 : 0;
            EXPECT_TRUE(dialog->HandleButtonEvent(escape));
        }
        EXPECT_TRUE(dialog->IsFinished()) << way;
        EXPECT_FALSE(result) << way;
        EXPECT_EQ(source, L"kept") << way;
        EXPECT_EQ(newName, L"kept") << way;
    }

    // An emptied name box keeps the hero's own name, which must be free as well.
    ASSERT_TRUE(game_->CreateCharacter(3, L"Hero", 0, false, 0, 0));
    dialog = open();
    for (int32_t row = 0; row < dialog->GetList()->GetRowCount(); ++row) {
        if (dialog->GetList()->GetCell(row, 0) == L"Hero") {
            dialog->GetList()->SetSelection(row);
        }
    }
    dialog->GetNameBox()->SetText(L"  ");
    dialog->OnButtonClicked(dialog->GetOkButton());
    EXPECT_FALSE(dialog->IsFinished());
    EXPECT_TRUE(dialog->HasPendingMessage());
}

TEST(SaveFolderNames, MainKeysAreCutAtTheSaveFoldersOwnMain) {
    EXPECT_EQ(SaveKeyOfPath("/home/Main/docs/My Games/Oskavarden/SaveData/Main/_save2/Player.chr"),
              "_save2/Player.chr");
    const std::string user = "/home/Main/docs/My Games/Oskavarden/SaveData/User/_save2/Player.chr";
    EXPECT_EQ(SaveKeyOfPath(user), user) << "a custom-map character goes by its whole path";
}

TEST(SaveFolderNames, MapPathsGiveOneFolderAndNeverClimbOut) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Levels/World/World01.map", "World01.map/"},
        {"Levels\\World\\World01.map", "Levels_World_World01.map/"},
        {"World01.map", "World01.map/"},
        {"Levels/..", ""},
        {"..", ""},
        {".", ""},
        {"", ""},
    };
    for (const auto& [path, folder] : cases) {
        EXPECT_EQ(Game::MakeMapFolderName(path), folder) << path;
    }
    EXPECT_TRUE(Game::IsSafeCustomMapName("Hollow Vale"));
    for (const char* name : {"", ".", "..", "a/b", "..\\up"}) {
        EXPECT_FALSE(Game::IsSafeCustomMapName(name)) << name;
    }
}

TEST_F(CharacterSaves, StartFromSaveRefusesWhatItCannotStart) {
    CharacterListEntry entry;
    entry.saveId = 1;
    entry.mapPath = Game::GetDefaultMapName();
    EXPECT_FALSE(game_->StartFromSave(entry, false)) << "no map file";
    entry.customMapName = "../elsewhere";
    LogCapture log;
    EXPECT_FALSE(game_->StartFromSave(entry, false));
    EXPECT_TRUE(log.Contains("Refused the custom map name"));
    EXPECT_EQ(game_->GetPlayer(), nullptr);
}

TEST_F(CharacterSaves, ASecondExitDuringTheCountdownKeepsTheFirstMessage) {
    game_->RequestExitToMenu("tagMenuError15");
    EXPECT_EQ(game_->GetReturnToMenusCountdown(), Game::kReturnToMenusFrames);
    game_->RequestExitToMenu("tagMenuError16");
    EXPECT_EQ(game_->GetReturnMessageTag(), "tagMenuError15");
    game_->ReturnToMenus(game_->GetReturnMessageTag());
    EXPECT_FALSE(Game::IsInPlay());
    EXPECT_EQ(game_->GetReturnMessageTag(), "");
}

/// Writes down each trade cancel sent, and whether the game was still a client's as it left.
class CancelsSent : public GameEngineInboundInterface {
public:
    explicit CancelsSent(std::vector<std::pair<uint32_t, bool>>& sent) : sent_(sent) {}
    void TradeCancel(uint32_t /*playerId*/, uint32_t partnerId) override {
        sent_.emplace_back(partnerId, gGameEngine->GetNetworkMode() == GameNetworkMode::Client);
    }

private:
    std::vector<std::pair<uint32_t, bool>>& sent_;
};

// A player who leaves a network game in the middle of a trade tells his partner of the cancel
// while the game is still a network game, so that the partner ends the trade too. Offers he has
// sealed are not called off: his partner completes them.
TEST_F(CharacterSaves, LeavingAGameInATradeTellsThePartner) {
    constexpr uint32_t kPartner = 0x10000007;
    for (const bool sealed : {false, true}) {
        SCOPED_TRACE(sealed ? "sealed" : "open");
        std::vector<std::pair<uint32_t, bool>> sent;
        gGameEngine->SetClientMode();
        gGameEngine->SetOutboundInterface(std::make_unique<CancelsSent>(sent));
        TradeManager& trades = *gGameEngine->GetTradeManager();
        trades.RequestTrade(kPartner, true);
        trades.OnTradeInitiate(kPartner);
        ASSERT_TRUE(trades.IsTrading());
        if (sealed) {
            trades.OnTradeFinalize(kPartner, 0, 0);
            trades.Finalize();
            ASSERT_TRUE(trades.IsSealed());
        }
        game_->ReturnToMenus("");
        if (sealed) {
            EXPECT_TRUE(sent.empty());
        } else {
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent.front().first, kPartner);
            EXPECT_TRUE(sent.front().second) << "told while still in the network game";
        }
        gGameEngine->SetOutboundInterface(nullptr);
        trades.Reset();
    }
}

} // namespace
} // namespace GAME::Testing

namespace GAME::Testing {
namespace {

/// Damages of each kind in the save-damage soak: OSKA_SAVE_DAMAGES, or a short run by default.
int SoakDamages() {
    const char* text = std::getenv("OSKA_SAVE_DAMAGES");
    return text != nullptr ? std::max(1, std::atoi(text)) : 40;
}

// The save-damage soak of a hero's files (Tools/save-damage-soak.sh runs it long): the stored
// copy of his character file, his map file, his trigger tokens or his whole save slot is damaged
// at random (bits flipped, a block zeroed, bytes overwritten, the file cut), he is listed and
// loaded with his quests, and written again as a save in play writes him. No load may give
// another hero than one of his two copies, his map or his tokens changed, and a good backup is
// never written over with a damaged copy.
TEST_F(CharacterSaves, SaveDamageSoakGivesNoWrongHeroAndKeepsTheBackup) {
    Player* hero = nullptr;
    ASSERT_NO_FATAL_FAILURE(MakeHeroWithQuests(hero, 1, L"Kept", 0, 0, {"wolfPelt"}));
    CopyPrimaryToBackup(1);
    const std::string mapKey = "_save1/World01.map/Normal/map.dat";
    WritePlain(game_->GetCharacterFolder(1, true) + "backup/World01.map/Normal/map.dat",
               store_->LoadFile(mapKey, 1).value());
    Rewrite(1, L"Newer");
    const std::string mapFile = game_->GetMapSavePath(1, Game::GetDefaultMapName(), "", 0);
    const std::string questFolder = mapFile.substr(0, mapFile.size() - std::string("map.dat").size());
    const std::string backupHero = ReadFile(BackupFile(1));
    const std::string dict = store_->DictPath(1);
    ASSERT_TRUE(store_->SaveDict(1, "Newer"));
    const std::string wholeDict = ReadFile(dict);

    std::mt19937 random(static_cast<uint32_t>(
        std::getenv("OSKA_SAVE_DAMAGE_SEED") != nullptr ? std::atoi(std::getenv("OSKA_SAVE_DAMAGE_SEED")) : 29));
    auto damage = [&](std::string bytes) {
        const auto pick = [&](size_t below) { return std::uniform_int_distribution<size_t>(0, below - 1)(random); };
        switch (pick(4)) {
        case 0:
            for (size_t i = pick(4) + 1; i > 0; --i) {
                const size_t at = pick(bytes.size());
                bytes[at] = static_cast<char>(bytes[at] ^ (1 << pick(8)));
            }
            break;
        case 1: {
            const size_t at = pick(bytes.size());
            std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), std::min(bytes.size() - at, pick(4096) + 1),
                        '\0');
            break;
        }
        case 2:
            for (size_t i = pick(8) + 1; i > 0; --i) {
                bytes[pick(bytes.size())] = static_cast<char>(pick(256));
            }
            break;
        default:
            bytes.resize(pick(bytes.size()));
            break;
        }
        return bytes;
    };
    const std::vector<std::string> kinds = {"_save1/Player.chr", mapKey, "_save1/World01.map/Normal/QuestToken.myw",
                                            "slot"};
    int tries = 0;
    int wrong = 0;
    int lost = 0;
    LogCapture quiet;
    for (const std::string& kind : kinds) {
        for (int round = 0; round < SoakDamages(); ++round) {
            // Each try starts from the saved slot.
            fs::remove_all(documents_.path() / "My Games/Oskavarden/SaveData/Main/_save1/World01.map/dict.unreadable");
            WritePlain(dict, std::vector<uint8_t>(wholeDict.begin(), wholeDict.end()));
            if (kind == "slot") {
                const std::string damaged = damage(wholeDict);
                if (damaged == wholeDict) {
                    continue;
                }
                WritePlain(dict, std::vector<uint8_t>(damaged.begin(), damaged.end()));
            }
            store_ = std::make_unique<ToolBox>(documents_.path().string());
            SetSaveStore(store_.get());
            if (kind != "slot") {
                const std::vector<uint8_t> whole = store_->LoadFile(kind, 1).value();
                const std::string damaged = damage(std::string(whole.begin(), whole.end()));
                if (damaged == std::string(whole.begin(), whole.end())) {
                    continue;
                }
                ASSERT_TRUE(store_->SaveFile(kind, std::vector<uint8_t>(damaged.begin(), damaged.end()), 1));
            }
            ++tries;
            std::vector<CharacterListEntry> list;
            game_->ListCharacters(list);
            const bool listedRight = list.size() == 1 && list[0].mapPath == Game::GetDefaultMapName() &&
                                     (list[0].playerName == L"Newer" || list[0].playerName == L"Kept");
            Player* player = game_->LoadCharacter(CharacterFile(1), true, questFolder + "QuestToken.myw", questFolder,
                                                  "Quest.myw", true, 1);
            const bool heroRight = player != nullptr &&
                                   (player->GetPlayerName() == L"Newer" ||
                                    (player->GetPlayerName() == L"Kept" && game_->IsLoadedFromBackup())) &&
                                   player->GetTriggerTokens().size() == 1 && player->HasTriggerToken("wolfPelt");
            wrong += listedRight && heroRight ? 0 : 1;
            if (player != nullptr) {
                // As a save in play writes him: the primary copy, which must then load whole.
                game_->WriteCharacter(player, Game::GetDefaultMapName(), "", 0);
                game_->WriteQuests(player, Game::GetDefaultMapName(), 0, false);
                ObjectManager::Instance().DestroyObject(player);
                ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
                Player* again = game_->LoadCharacter(CharacterFile(1), true, questFolder + "QuestToken.myw",
                                                     questFolder, "Quest.myw", true, 1);
                lost += again != nullptr && !game_->IsLoadedFromBackup() && again->GetTriggerTokens().size() == 1 &&
                                ReadFile(BackupFile(1)) == backupHero
                            ? 0
                            : 1;
                if (again != nullptr) {
                    ObjectManager::Instance().DestroyObject(again);
                    ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
                }
            } else {
                lost += ReadFile(BackupFile(1)) == backupHero ? 0 : 1;
            }
        }
    }
    std::printf("hero save soak: %d tries, %d wrong heroes, %d saves that lost a good copy\n", tries, wrong, lost);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(lost, 0);
}

} // namespace
} // namespace GAME::Testing
