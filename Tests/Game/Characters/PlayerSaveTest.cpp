/*
 * Checks the parts of a player's save by streaming them to a file and reading them into another
 * player. The same Stream functions serve both directions; the stream handed over by Save or Load
 * decides whether a value is written or read. Values stand under named keys, so damaged and older
 * files can be put together by hand here, and a reader that misses a key can carry on without it.
 * Several tests place an extra integer behind the block under test: a reader that stops too early
 * or runs too far does not find it.
 */
#include "Engine/Files/IOStream.h"
#include "Game/AI/ControllerPlayer.h"
#include "Game/Characters/HotSlotOption.h"
#include "Game/Rules/PlayStats.h"
#include "Tests/Game/Characters/PlayerFixture.h"

#include <fstream>
#include <iterator>

namespace GAME::Testing {
namespace {

// Builds an id of four consecutive numbers, so Id(10) is 10, 11, 12, 13. The tests pick values at
// least ten apart, which keeps the ids distinct in all their parts.
UniqueId Id(uint32_t n) {
    return UniqueId(n, n + 1, n + 2, n + 3);
}

// The settings are chosen away from the defaults that UntouchedPlayerReadsBackItsDefaults lists:
// compass 3 instead of 1, skill help and main quest off instead of on. A key lost on the way would
// leave the default and be noticed.
TEST_F(PlayerTest, CharacterBlockReadsBackTheSamePlayer) {
    Player* hero = Make();
    hero->SetLocallyControlled(true);
    hero->SetPlayerName(L"Ylva");
    hero->SetSaveId(41);
    hero->SetInMainQuest(false);
    hero->SetCompassState(3);
    hero->SetSkillHelp(false);
    hero->SetSecondWeaponSetEnabled(true);
    hero->SetPlayerTextureName("records/creature/pc/skins/blue.dbr");
    hero->SetUnlockedDifficulty(2);
    hero->SetHasBeenInGame(true);
    hero->AddMoney(1234);
    hero->AddTeleportPoint(Id(10));
    hero->AddTeleportPoint(Id(20));
    hero->AddMarker(Id(30));
    hero->SetRespawnPoint(Id(40));
    // Two respawn points are set one after the other. Both must come back in that order, with the
    // later one, Id(50), as the current point.
    hero->SetRespawnPoint(Id(50));
    HotSlotOptionPotion mana(1);
    mana.SetOwner(hero);
    hero->GetHotSlotCtrl().SetSlot(2, &mana);
    hero->GetHotSlotCtrl().SetSlot(8, nullptr);
    hero->GetPlayStats().OnKill(70, 3);
    hero->GetPlayStats().OnDeath();

    const std::string path = Save([&](IOStream& s) { hero->StreamCharacterBlock(s); });

    Player* copy = Make();
    // Local control is set on both sides before streaming, because a player without it writes its
    // controller part as not streamed.
    copy->SetLocallyControlled(true);
    Load(path, [&](IOStream& s) { copy->StreamCharacterBlock(s); });

    EXPECT_EQ(copy->GetPlayerName(), L"Ylva");
    EXPECT_EQ(copy->GetSaveId(), 41);
    EXPECT_FALSE(copy->IsInMainQuest());
    EXPECT_EQ(copy->GetCompassState(), 3);
    EXPECT_FALSE(copy->HasSkillHelp());
    EXPECT_TRUE(copy->IsSecondWeaponSetEnabled());
    EXPECT_EQ(copy->GetPlayerTextureName(), "records/creature/pc/skins/blue.dbr");
    EXPECT_EQ(copy->GetUnlockedDifficulty(), 2);
    EXPECT_TRUE(copy->HasBeenInGame());
    EXPECT_EQ(copy->GetMoney(), 1234);
    EXPECT_EQ(copy->GetTeleportPoints(0), (std::vector<UniqueId>{Id(10), Id(20)}));
    // The points went into list 0, so an empty list 1 shows that the lists are not mixed up on
    // reading.
    EXPECT_TRUE(copy->GetTeleportPoints(1).empty());
    EXPECT_EQ(copy->GetMarkers(0), (std::vector<UniqueId>{Id(30)}));
    EXPECT_EQ(copy->GetRespawnPoints(0), (std::vector<UniqueId>{Id(40), Id(50)}));
    EXPECT_TRUE(copy->IsCurrentRespawnPoint(Id(50)));
    // The hot slots come back too: the mana potion moved to slot 3, slot 9 emptied.
    const HotSlotOption* slot = copy->GetHotSlotCtrl().GetSlot(2);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->GetKind(), HotSlotKind::Potion);
    EXPECT_EQ(static_cast<const HotSlotOptionPotion*>(slot)->GetPotionKind(), 1);
    EXPECT_EQ(copy->GetHotSlotCtrl().GetSlot(8), nullptr);
    // The play statistics travel between the bio and the controller block.
    EXPECT_EQ(copy->GetPlayStats().GetNumberOfKills(), 1u);
    EXPECT_EQ(copy->GetPlayStats().GetNumberOfDeaths(), 1u);
}

// A character file whose sack block opens but is damaged inside: the sack ends at its own end, so
// the blocks after the inventory (equipment, hot slots) are read where they stand and the reader
// ends after the character.
TEST_F(PlayerTest, ASackDamagedInsideLosesNoLaterBlock) {
    Player* hero = Make();
    hero->SetLocallyControlled(true);
    HotSlotOptionPotion mana(1);
    mana.SetOwner(hero);
    hero->GetHotSlotCtrl().SetSlot(2, &mana);
    const std::string path = Save([&](IOStream& s) {
        hero->StreamCharacterBlock(s);
        // This value sits directly behind the character and is found again below if the reader
        // ends at the right place.
        int32_t after = 99;
        s.StreamInt32("after", after);
    });
    // The sack's marker is renamed in place: its block opens, but the marker and count are not there.
    std::string bytes;
    {
        // Binary mode keeps the bytes as they are on platforms that translate line ends, and the
        // inner scope closes the file before it is written again.
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    const size_t marker = bytes.find("tempBool");
    ASSERT_NE(marker, std::string::npos);
    // A second match would leave it open which sack was damaged, so the test insists on a single
    // one.
    ASSERT_EQ(bytes.find("tempBool", marker + 1), std::string::npos) << "one sack";
    // Index 6 is the second "o", so the key becomes "tempBoal". The length stays the same, which
    // leaves all later offsets and block sizes valid.
    bytes[marker + 6] = 'a';
    // The temporary stream closes at the end of this statement, so the changed bytes are on disk
    // before Load opens the file.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;

    Player* copy = Make();
    copy->SetLocallyControlled(true);
    Load(path, [&](IOStream& s) {
        copy->StreamCharacterBlock(s);
        int32_t after = 0;
        EXPECT_TRUE(s.StreamInt32("after", after)) << "the reader stands after the character";
        EXPECT_EQ(after, 99);
    });
    const HotSlotOption* slot = copy->GetHotSlotCtrl().GetSlot(2);
    ASSERT_NE(slot, nullptr) << "the hot slots after the inventory are read";
    EXPECT_EQ(slot->GetKind(), HotSlotKind::Potion);
}

TEST_F(PlayerTest, UntouchedPlayerReadsBackItsDefaults) {
    Player* hero = Make();
    const std::string path = Save([&](IOStream& s) { hero->StreamCharacterBlock(s); });
    // The never-set unlocked difficulty travels as 3 and reads as 0, replacing the 1 below.
    Player* copy = Make();
    // The copy gets other values first, so the defaults found afterwards must have come from the
    // file and not from a fresh player.
    copy->SetPlayerName(L"Someone");
    copy->SetUnlockedDifficulty(1);
    Load(path, [&](IOStream& s) { copy->StreamCharacterBlock(s); });
    EXPECT_EQ(copy->GetPlayerName(), L"Halvorin");
    EXPECT_EQ(copy->GetCompassState(), 1);
    EXPECT_TRUE(copy->HasSkillHelp());
    EXPECT_TRUE(copy->IsInMainQuest());
    EXPECT_EQ(copy->GetUnlockedDifficulty(), 0);
}

// A file written by hand in the character block's key order, with the counts of a damaged save:
// the reader keeps what is there and ends each list at the first missing element.
TEST_F(PlayerTest, DamagedCountsEndAtTheFirstMissingElement) {
    const std::string path = Save([&](IOStream& s) {
        uint32_t version = 5;
        // The version stands before the block, so the reader knows it before it meets the first
        // key inside.
        s.StreamUInt32("playerVersion", version);
        s.BeginBlock();
        int32_t saveId = 7;
        s.StreamInt32("mySaveId", saveId);
        std::wstring name = L"Brand";
        s.StreamWString("myPlayerName", name);
        bool mainQuest = false;
        s.StreamBool("isInMainQuest", mainQuest);
        bool popups = false;
        s.StreamBool("disableAutoPopV2", popups);
        // The count exceeds the largest signed 32-bit number, 2,147,483,647, and would turn
        // negative in an int32_t. One page follows, and the reader must still find its way to the
        // teleport lists.
        uint32_t pages = 3000000000u;
        s.StreamUInt32("numTutorialPagesV2", pages);
        int32_t page = 4;
        s.StreamInt32("currentPageV2", page);
        int32_t one = 1;
        s.StreamInt32("versionCheckTeleportInfo", one);
        // Four billion ids are announced and one follows. At four 32-bit numbers an id, memory
        // reserved by this count would come to 64 GB, so the list has to grow with what is
        // actually read.
        uint32_t huge = 4000000000u;
        UniqueId id = Id(90);
        s.StreamUInt32("teleportUIDsSize", huge);
        s.StreamUniqueId("teleportUID", id);
        uint32_t none = 0;
        // Where the second id should be, the reader meets this count key instead. That ends the
        // first list with one id, and the key must remain readable as the count of the second
        // list.
        s.StreamUInt32("teleportUIDsSize", none);
        s.StreamUInt32("teleportUIDsSize", none);
        // A marker list of another version is skipped whole.
        int32_t two = 2;
        s.StreamInt32("versionCheckMovementInfo", two);
        uint32_t money = 77;
        s.StreamUInt32("money", money);
        int32_t compass = 5;
        s.StreamInt32("compassState", compass);
        s.EndBlock();
    });
    Player* hero = Make();
    Load(path, [&](IOStream& s) { hero->StreamCharacterBlock(s); });
    EXPECT_EQ(hero->GetSaveId(), 7);
    EXPECT_EQ(hero->GetPlayerName(), L"Brand");
    EXPECT_FALSE(hero->IsInMainQuest());
    EXPECT_EQ(hero->GetTeleportPoints(0), (std::vector<UniqueId>{Id(90)}));
    EXPECT_TRUE(hero->GetTeleportPoints(1).empty());
    EXPECT_TRUE(hero->GetTeleportPoints(2).empty());
    EXPECT_TRUE(hero->GetMarkers(0).empty());
    // Money and compass stand behind the damaged lists, so their values prove that the reader
    // found its place again.
    EXPECT_EQ(hero->GetMoney(), 77);
    EXPECT_EQ(hero->GetCompassState(), 5);
}

TEST_F(PlayerTest, OlderVersionsLackTheirLaterKeys) {
    // A version 2 file: none of "isInMainQuest", "temp" or "hasBeenInGame" is asked for, even
    // when present.
    const std::string path = Save([&](IOStream& s) {
        // The block holds nothing but the save id, so the main quest flag, the in-game flag and
        // the unlocked difficulty must keep the values of a new player.
        uint32_t version = 2;
        s.StreamUInt32("playerVersion", version);
        s.BeginBlock();
        int32_t saveId = 3;
        s.StreamInt32("mySaveId", saveId);
        s.EndBlock();
    });
    Player* hero = Make();
    Load(path, [&](IOStream& s) { hero->StreamCharacterBlock(s); });
    EXPECT_EQ(hero->GetSaveId(), 3);
    EXPECT_TRUE(hero->IsInMainQuest());
    EXPECT_FALSE(hero->HasBeenInGame());
    EXPECT_EQ(hero->GetUnlockedDifficulty(), 0);
}

TEST_F(PlayerTest, ControllerBlockFollowsTheController) {
    Player* stub = Make();
    const std::string stubPath = Save([&](IOStream& s) { stub->StreamControllerBlock(s); });
    Load(stubPath, [&](IOStream& s) {
        // Starting from true makes sure that the false checked below was read from the file.
        bool streamed = true;
        EXPECT_TRUE(s.StreamBool("controllerStreamed", streamed));
        EXPECT_FALSE(streamed);
    });

    Player* local = Make();
    local->SetLocallyControlled(true);
    const std::string localPath = Save([&](IOStream& s) {
        local->StreamControllerBlock(s);
        int32_t after = 99;
        s.StreamInt32("after", after);
    });
    // A damaged file read into a player without its controller passes the three blocks over.
    Player* other = Make();
    // The reading player has no controller while the file holds a full controller part. The blocks
    // still have to be passed over, or the integer behind them would not be found.
    Load(localPath, [&](IOStream& s) {
        other->StreamControllerBlock(s);
        int32_t after = 0;
        EXPECT_TRUE(s.StreamInt32("after", after));
        EXPECT_EQ(after, 99);
    });
}

TEST_F(PlayerTest, TriggerTokensRoundTripAndADamagedListGivesNone) {
    Player* hero = Make();
    TriggerToken gate("OpenedTheGate");
    gate.AddFileReference("quests/gate.que");
    hero->AddTriggerToken(gate);
    hero->AddTriggerToken(TriggerToken("MetTheSmith"));
    // The tokens are counted after an update, so the test does not rely on AddTriggerToken listing
    // them at once. The count must be right before saving, or the round trip would compare the
    // wrong list.
    hero->Update(0);
    ASSERT_EQ(hero->GetTriggerTokens().size(), 2u);
    const std::string path = Save([&](IOStream& s) { EXPECT_TRUE(hero->StreamTriggerTokens(s)); });

    Player* copy = Make();
    Load(path, [&](IOStream& s) { EXPECT_TRUE(copy->StreamTriggerTokens(s)); });
    ASSERT_EQ(copy->GetTriggerTokens().size(), 2u);
    EXPECT_EQ(copy->GetTriggerTokens()[0].GetName(), "OpenedTheGate");
    EXPECT_EQ(copy->GetTriggerTokens()[0].GetFileReferences(), std::vector<std::string>{"quests/gate.que"});
    EXPECT_TRUE(copy->HasTriggerToken("MetTheSmith"));

    const std::string damaged = Save([&](IOStream& s) {
        int32_t version = 1;
        s.StreamInt32("versionNumber", version);
        s.BeginBlock();
        // Two billion still fits a signed 32-bit integer, so a check for negative counts does not
        // stop it. The one token that follows is complete, and reading fails at the second.
        int32_t count = 2000000000;
        s.StreamInt32("numberOfTriggerTokens", count);
        TriggerToken only("Only");
        only.Stream(s);
        s.EndBlock();
        int32_t after = 5;
        s.StreamInt32("after", after);
    });
    Player* third = Make();
    Load(damaged, [&](IOStream& s) {
        // Unlike the teleport list of a damaged character block, which keeps the ids it could
        // read, a short token list is dropped whole and reported as false.
        EXPECT_FALSE(third->StreamTriggerTokens(s));
        int32_t after = 0;
        EXPECT_TRUE(s.StreamInt32("after", after)) << "the block is left at its end";
        EXPECT_EQ(after, 5);
    });
    EXPECT_TRUE(third->GetTriggerTokens().empty()) << "a list cut short gives no part of it";
}

} // namespace
} // namespace GAME::Testing
