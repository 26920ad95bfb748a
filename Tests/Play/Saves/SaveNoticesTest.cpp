// What the player is told when saving goes wrong, in the built game. A hero whose save fails its
// signature comes from his backup, and the game says so when play begins. At an autosave (through
// the rules' save entry, as a quest step or a level gained saves) every file write fails as on a
// full disk: the player is told in the game, the failure is reported on standard error, and the
// last save stands.
#include "Engine/Files/SaveStore.h"
#include "Game/Characters/Player.h"
#include "Game/Rules/GameEngine.h"
#include "Main/App/CharacterListEntry.h"
#include "Main/App/Game.h"
#include "Platform/Desktop/ToolBox.h"
#include "Tests/Play/PlayHarness.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace GAME::Testing {
namespace {

/// Every file write past a few bytes fails with the process alive, as on a full disk; standard
/// error goes into a pipe while it lasts (a pipe, unlike a file, is not held to the size limit).
class FullDisk {
public:
    explicit FullDisk(std::string& errors) : errors_(errors) {
        std::fflush(stderr);
        savedError_ = ::dup(2);
        int ends[2] = {-1, -1};
        if (::pipe(ends) == 0) {
            readEnd_ = ends[0];
            ::dup2(ends[1], 2);
            ::close(ends[1]);
        }
        ::getrlimit(RLIMIT_FSIZE, &limit_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = limit_;
        small.rlim_cur = 64;
        ::setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FullDisk() {
        ::setrlimit(RLIMIT_FSIZE, &limit_);
        std::signal(SIGXFSZ, previous_);
        std::fflush(stderr);
        ::dup2(savedError_, 2);
        ::close(savedError_);
        std::array<char, 4096> buffer{};
        for (ssize_t n; readEnd_ >= 0 && (n = ::read(readEnd_, buffer.data(), buffer.size())) > 0;) {
            errors_.append(buffer.data(), static_cast<size_t>(n));
        }
        ::close(readEnd_);
    }

private:
    std::string& errors_;
    rlimit limit_{};
    void (*previous_)(int) = SIG_DFL;
    int savedError_ = -1;
    int readEnd_ = -1;
};

size_t CountMessages(const std::wstring& part) {
    size_t count = 0;
    for (const QueuedMessage& message : gGameEngine->GetMessageQueue().GetMessages()) {
        count += message.text.find(part) != std::wstring::npos ? 1 : 0;
    }
    return count;
}

/// The built game on a documents folder of its own, with one new hero, Ylva, in the first slot.
/// The store outlives the harness: the game saves once more when it stops.
class SaveNotices : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("OSKAVARDEN_DOCUMENTS", documents_.path().c_str(), 1);
        ASSERT_EQ(play_.Start(), 0);
        SetSaveStore(&store_);
        ASSERT_TRUE(gGame->CreateCharacter(1, L"Ylva", 1, true, 0, 0));
        std::vector<CharacterListEntry> characters;
        gGame->ListCharacters(characters);
        ASSERT_EQ(characters.size(), 1u);
        hero_ = characters[0];
    }

    TempDir documents_;
    ToolBox store_{documents_.path().string()};
    PlayHarness play_{PlayHarness::Data::kBuilt};
    CharacterListEntry hero_;
};

TEST_F(SaveNotices, AFullDiskAtAnAutosaveIsToldAndReportedAndTheLastSaveStands) {
    ASSERT_TRUE(gGame->StartFromSave(hero_, true));
    gGame->BeginPlay(true);
    Player* hero = gGame->GetPlayer();
    ASSERT_NE(hero, nullptr);
    ASSERT_TRUE(gGameEngine->SavePlayer());
    const std::string kept = ReadFile(store_.DictPath(1));

    hero->AddMoney(25);
    std::string report;
    bool saved = true;
    {
        FullDisk full(report);
        saved = gGameEngine->SavePlayer();
        // Told once, not at every save that fails after it (quests save as often as each frame).
        (void)gGameEngine->SaveQuests(1);
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(CountMessages(L"could not be saved"), 1u) << "the player is told in the game";
    EXPECT_NE(report.find("An autosave failed"), std::string::npos) << report;
    EXPECT_EQ(ReadFile(store_.DictPath(1)), kept) << "the last save stands";
    // While the disk stays full, the saves that keep failing say nothing more on standard error.
    std::string again;
    {
        FullDisk stillFull(again);
        for (int i = 0; i < 20; ++i) {
            EXPECT_FALSE(gGameEngine->SavePlayer());
            (void)gGameEngine->SaveQuests(1);
        }
    }
    EXPECT_EQ(again.find("error"), std::string::npos) << again;
    EXPECT_EQ(CountMessages(L"could not be saved"), 1u);
    play_.RunFrames(3);
    play_.Screenshot("AutosaveFailed");

    // A save that goes through again ends the failure; the next one that fails is told anew.
    gGameEngine->GetMessageQueue().RemoveFirst();
    ASSERT_TRUE(gGameEngine->SavePlayer());
    hero->AddMoney(1);
    {
        FullDisk full(report);
        EXPECT_FALSE(gGameEngine->SavePlayer());
    }
    EXPECT_EQ(CountMessages(L"could not be saved"), 1u);
}

// Closing the window on a full disk: the save the end makes fails while the window still stands,
// so the game stays and asks; closing once more (or a yes) leaves without the save.
TEST_F(SaveNotices, AFailedSaveAsTheGameEndsIsAskedAboutBeforeItEnds) {
    ASSERT_TRUE(gGame->StartFromSave(hero_, true));
    gGame->BeginPlay(true);
    ASSERT_TRUE(play_.RunFrames(2));
    std::string report;
    bool running = false;
    {
        FullDisk full(report);
        play_.PushQuit();
        running = play_.RunFrames(3);
    }
    EXPECT_TRUE(running) << "the game does not end before the player is told";
    EXPECT_EQ(CountMessages(L"Leave without saving?"), 1u);
    ASSERT_TRUE(play_.RunFrames(2));
    play_.Screenshot("QuitSaveFailed");
    play_.PushQuit();
    EXPECT_FALSE(play_.RunFrames(3)) << "closing once more leaves";
}

TEST_F(SaveNotices, AHeroTakenFromHisBackupIsToldSo) {
    // The backup as a save in play writes it, then one bit of the primary copy turned.
    ASSERT_TRUE(gGame->StartFromSave(hero_, true));
    ASSERT_TRUE(gGame->SaveCharacter());
    const std::string key = "_save1/Player.chr";
    std::vector<uint8_t> bytes = store_.LoadFile(key, 1).value_or(std::vector<uint8_t>{});
    ASSERT_GT(bytes.size(), 100u);
    bytes[bytes.size() / 2] ^= 0x04;
    ASSERT_TRUE(store_.SaveFile(key, bytes, 1));

    ASSERT_TRUE(gGame->StartFromSave(hero_, true));
    EXPECT_TRUE(gGame->IsLoadedFromBackup());
    gGame->BeginPlay(true);
    EXPECT_EQ(CountMessages(L"taken from its backup"), 1u);
}

} // namespace
} // namespace GAME::Testing
