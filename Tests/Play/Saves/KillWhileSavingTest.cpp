// The built game saves its hero and the hero's quest state over and over in a child process,
// which is killed with SIGKILL at a random moment; a fresh process then starts the saved hero and
// must find it as of the last complete save or the one under way, with quests that belong to it.
//
// Each save raises the hero's gold by one and records one more fired trigger of the valley's
// quest whose target is the save's number, so what a start finds tells which save it came from.
// The rounds go on in one documents folder, as a player's saves would. The number of rounds is
// OSKA_KILL_ROUNDS (default 5, so that the whole suite stays quick; run it with 200 by hand) and
// the random moments come from OSKA_KILL_SEED.
#include "Engine/Core/Engine.h"
#include "Engine/Files/SaveStore.h"
#include "Game/Characters/Player.h"
#include "Game/Quests/Quest.h"
#include "Game/Quests/QuestRepository.h"
#include "Main/App/CharacterListEntry.h"
#include "Main/App/Game.h"
#include "Platform/Desktop/ToolBox.h"
#include "Tests/Play/PlayHarness.h"
#include "Tests/Play/SampleGame.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace GAME::Testing {
namespace {

constexpr const char* kModeVariable = "OSKA_KILL_MODE";
constexpr const char* kDocumentsVariable = "OSKA_KILL_DOCUMENTS";
constexpr const char* kReportVariable = "OSKA_KILL_REPORT";

const char* Variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

int IntVariable(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? std::atoi(value) : fallback;
}

/// Appends one line to the report with a single write, so a kill never leaves half a line and
/// nothing waits in a buffer of this process.
void Report(const std::string& line) {
    const int fd = ::open(Variable(kReportVariable), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    const std::string text = line + "\n";
    ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ::close(fd);
}

/// The largest target among the valley quest's fired-trigger records: the number of the save the
/// quest state came from (0 before the first).
uint32_t QuestGeneration(const UniqueId& questId) {
    uint32_t generation = 0;
    for (const QuestRepository::FiredTrigger& record : QuestRepository::Get().GetFiredTriggers()) {
        if (record.questId == questId) {
            generation = std::max(generation, record.target);
        }
    }
    return generation;
}

/// Starts the built game on the shared documents folder and its one saved hero (made first when
/// there is none), in play. The store must outlive the harness: the game saves when it stops.
void StartSavedHero(PlayHarness& play, ToolBox& store) {
    // The harness names a documents folder of its own; the rounds share one.
    ::setenv("OSKAVARDEN_DOCUMENTS", Variable(kDocumentsVariable), 1);
    ASSERT_EQ(play.Start(), 0);
    SetSaveStore(&store);
    std::vector<CharacterListEntry> characters;
    gGame->ListCharacters(characters);
    if (characters.empty()) {
        ASSERT_TRUE(gGame->CreateCharacter(1, L"Ylva", 1, true, 0, 0));
        gGame->ListCharacters(characters);
    }
    ASSERT_EQ(characters.size(), 1u);
    ASSERT_TRUE(gGame->StartFromSave(characters[0], true));
    gGame->BeginPlay(true);
    ASSERT_NE(gGame->GetPlayer(), nullptr);
    ASSERT_NE(QuestOfFile(kQuestFile), nullptr);
}

// The two programs the parent runs; they do nothing unless it started them.
TEST(SaveKillChild, DISABLED_SavesUntilKilled) {
    ToolBox store(Variable(kDocumentsVariable));
    PlayHarness play(PlayHarness::Data::kBuilt);
    StartSavedHero(play, store);
    Player* hero = gGame->GetPlayer();
    const UniqueId questId = QuestOfFile(kQuestFile)->GetQuestId();
    auto generation = static_cast<uint32_t>(hero->GetMoney());
    Report("held " + std::to_string(QuestGeneration(questId)));
    Report("ready " + std::to_string(generation));
    for (;;) {
        ++generation;
        hero->AddMoney(1);
        QuestRepository::Get().RecordFiredTrigger(questId, 0, 0, generation);
        Report("begin " + std::to_string(generation));
        // As the pause menu saves, with the quest state written now or by the quest saver.
        const bool saved = gGame->SaveCharacter() && gGame->SaveQuests(generation % 2 == 0);
        QuestRepository::Get().WaitForSave();
        Report((saved ? "done " : "failed ") + std::to_string(generation));
    }
}

TEST(SaveKillChild, DISABLED_StartsTheSavedHero) {
    ToolBox store(Variable(kDocumentsVariable));
    PlayHarness play(PlayHarness::Data::kBuilt);
    StartSavedHero(play, store);
    Player* hero = gGame->GetPlayer();
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->GetPlayerName(), L"Ylva");
    Report("money " + std::to_string(hero->GetMoney()));
    Report("quest " + std::to_string(QuestGeneration(QuestOfFile(kQuestFile)->GetQuestId())));
    Report(std::string("backup ") + (gGame->IsLoadedFromBackup() ? "1" : "0"));
    EXPECT_EQ(play.Stop(), 0);
}

/// What one child wrote into its report: the last number seen for each word.
struct ChildReport {
    long ready = -1;
    long held = -1;
    long begun = -1;
    long done = -1;
    long failed = -1;
    long money = -1;
    long quest = -1;
    long backup = -1;
};

ChildReport ReadReport(const std::string& path) {
    ChildReport out;
    std::ifstream in(path);
    std::string word;
    long value = 0;
    while (in >> word >> value) {
        if (word == "ready") {
            out.ready = value;
        } else if (word == "held") {
            out.held = value;
        } else if (word == "begin") {
            out.begun = value;
        } else if (word == "done") {
            out.done = value;
        } else if (word == "failed") {
            out.failed = value;
        } else if (word == "money") {
            out.money = value;
        } else if (word == "quest") {
            out.quest = value;
        } else if (word == "backup") {
            out.backup = value;
        }
    }
    return out;
}

/// Runs this test program again with only the named child test, its output kept in a log file.
pid_t Spawn(const std::string& test, const std::string& documents, const std::string& report, const std::string& log) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv(kModeVariable, test.c_str(), 1);
        ::setenv(kDocumentsVariable, documents.c_str(), 1);
        ::setenv(kReportVariable, report.c_str(), 1);
        const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (out >= 0) {
            ::dup2(out, STDOUT_FILENO);
            ::dup2(out, STDERR_FILENO);
        }
        const std::string filter = "--gtest_filter=SaveKillChild.DISABLED_" + test;
        const char* argv[] = {"test_play_saves", filter.c_str(), "--gtest_also_run_disabled_tests", nullptr};
        ::execv("/proc/self/exe", const_cast<char* const*>(argv));
        ::_exit(127);
    }
    return pid;
}

/// Waits for the child to end on its own; its exit status, or -1 once the time is up (it is
/// then killed).
int WaitForExit(pid_t pid, std::chrono::seconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    for (;;) {
        int status = 0;
        const pid_t ended = ::waitpid(pid, &status, WNOHANG);
        if (ended == pid) {
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        if (std::chrono::steady_clock::now() > until) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

std::string Tail(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    const std::string all = text.str();
    return all.size() > 4000 ? all.substr(all.size() - 4000) : all;
}

TEST(SaveKill, AHeroKilledWhileSavingStartsAsOfTheLastOrTheSaveUnderWayWithItsQuests) {
    TempDir work;
    const std::string documents = work / "documents";
    std::filesystem::create_directories(documents);
    const int rounds = IntVariable("OSKA_KILL_ROUNDS", 5);
    const auto seed = static_cast<uint32_t>(IntVariable("OSKA_KILL_SEED", 19));
    std::mt19937 random(seed);
    // Up to a few whole saves: the kill falls anywhere in the loop, at its start as well.
    std::uniform_int_distribution<int> delayMicroseconds(0, 60000);
    int fromBackup = 0;
    long savesBegun = 0;
    long madeWithGold = 0;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round) + " of seed " + std::to_string(seed));
        const std::string saveReport = work / ("save" + std::to_string(round) + ".txt");
        const std::string saveLog = work / ("save" + std::to_string(round) + ".log");
        const pid_t saver = Spawn("SavesUntilKilled", documents, saveReport, saveLog);
        ASSERT_GT(saver, 0);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(90);
        int status = 0;
        while (ReadReport(saveReport).ready < 0) {
            if (::waitpid(saver, &status, WNOHANG) == saver || std::chrono::steady_clock::now() > until) {
                ::kill(saver, SIGKILL);
                ::waitpid(saver, &status, 0);
                FAIL() << "the saving child did not come into play:\n" << Tail(saveLog);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
        ASSERT_EQ(::kill(saver, SIGKILL), 0);
        ASSERT_EQ(::waitpid(saver, &status, 0), saver);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << Tail(saveLog);
        const ChildReport saved = ReadReport(saveReport);
        ASSERT_EQ(saved.failed, -1) << "a save answered failure";
        // The last save known complete, and the one under way when the kill came.
        const long last = saved.done >= 0 ? saved.done : saved.ready;
        const long underWay = std::max(last, saved.begun);

        // A kill during a replacement can leave its temporary file; one of a file that no start
        // writes is laid there in any case.
        const std::filesystem::path user = std::filesystem::path(documents) / "My Games/Oskavarden";
        const std::filesystem::path left =
            user / "SaveData/Main/_save1/backup/00000000000000000000000000000000.que.tmp";
        std::filesystem::create_directories(left.parent_path());
        WriteFile(left, "half a quest");

        const std::string checkReport = work / ("check" + std::to_string(round) + ".txt");
        const std::string checkLog = work / ("check" + std::to_string(round) + ".log");
        const pid_t checker = Spawn("StartsTheSavedHero", documents, checkReport, checkLog);
        ASSERT_GT(checker, 0);
        ASSERT_EQ(WaitForExit(checker, std::chrono::seconds(90)), 0) << Tail(checkLog);
        const ChildReport found = ReadReport(checkReport);
        ASSERT_GE(found.money, 0) << Tail(checkLog);
        for (const auto& entry : std::filesystem::recursive_directory_iterator(user)) {
            EXPECT_NE(entry.path().extension(), ".tmp") << entry.path() << " is left after a start";
        }
        EXPECT_GE(found.money, last) << "the hero lost a complete save";
        EXPECT_LE(found.money, underWay);
        if (round == 0) {
            madeWithGold = saved.ready;
        }
        // The save that made the hero recorded no fired trigger. The quests are saved after the
        // hero, each save on its own: they are those of the last complete save (or, before one,
        // those the round started with) or of the save under way, and never ahead of the hero.
        const auto questSave = [&](long generation) { return generation == 0 ? madeWithGold : generation; };
        const long foundQuests = questSave(found.quest);
        const long lastQuests = saved.done >= 0 ? saved.done : questSave(saved.held);
        EXPECT_TRUE(foundQuests == lastQuests || foundQuests == underWay)
            << "quests of save " << foundQuests << ", last complete " << lastQuests << ", under way " << underWay;
        EXPECT_LE(foundQuests, found.money);
        fromBackup += found.backup == 1 ? 1 : 0;
        savesBegun += underWay - saved.ready;
        if (::testing::Test::HasFailure()) {
            ADD_FAILURE() << "saving child:\n"
                          << Tail(saveReport) << Tail(saveLog) << "\nstarting child:\n"
                          << Tail(checkReport) << Tail(checkLog);
            break;
        }
    }
    std::printf("%d rounds, %ld saves begun, %d starts from the backup copy\n", rounds, savesBegun, fromBackup);
}

} // namespace
} // namespace GAME::Testing
