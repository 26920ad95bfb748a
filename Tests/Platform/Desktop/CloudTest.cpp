// Cloud saves over a shared folder: a hero saved on one documents folder reaches another that
// shares the cloud folder, a slot both computers changed is offered as a choice, duplicates and
// damaged documents, the options carried through the key-value store, and copies that a kill at
// any moment leaves sound.
#include "Platform/Desktop/Cloud.h"
#include "Engine/Options/CloudOptionSync.h"
#include "Engine/Options/GameOptions.h"
#include "Platform/Desktop/ToolBox.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace GAME::Testing {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

constexpr const char* kHeroPath = "/home/x/My Games/Oskavarden/SaveData/Main/_save2/Player.chr";

/// One computer: its documents folder, its slots and its view of the shared cloud folder.
struct Computer {
    Computer(const fs::path& documents, const fs::path& cloudFolder, const std::string& name)
        : slots(documents.string()),
          cloud(cloudFolder, name, slots, {"defaults.txt", (documents / "options.txt").string()}) {
        slots.SetCloud(&cloud);
    }
    ~Computer() { slots.SetCloud(nullptr); }
    void SaveHero(std::string_view content, std::string_view name) {
        ASSERT_TRUE(slots.StoreSaveFile(kHeroPath, Bytes(content), 2));
        ASSERT_TRUE(slots.SaveDict(2, name));
    }
    std::string Hero() const {
        const auto bytes = slots.LoadFile("_save2/Player.chr", 2);
        return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<none>");
    }

    ToolBox slots;
    Cloud cloud;
};

class CloudTest : public ::testing::Test {
protected:
    TempDir folder_;
    fs::path cloud_ = folder_.path() / "cloud";
};

TEST_F(CloudTest, AHeroSavedOnOneComputerAppearsOnAnotherAndItsChangesComeBack) {
    Computer alpha(folder_.path() / "alpha", cloud_, "alpha");
    alpha.SaveHero("Ayla at level 3", "Ayla 3");
    EXPECT_TRUE(fs::exists(cloud_ / "Documents" / "_save2.cld"));

    Computer beta(folder_.path() / "beta", cloud_, "beta");
    EXPECT_EQ(beta.Hero(), "Ayla at level 3");
    // The slot reached beta's documents folder, where the character list finds its folder.
    EXPECT_TRUE(fs::exists(beta.slots.DictPath(2)));
    EXPECT_FALSE(beta.slots.IsSaveSlotInConflict(2));

    beta.SaveHero("Ayla at level 4", "Ayla 4");
    EXPECT_FALSE(beta.slots.IsSaveSlotInConflict(2));
    alpha.cloud.Poll(true);
    EXPECT_EQ(alpha.Hero(), "Ayla at level 4");
    EXPECT_FALSE(alpha.slots.IsSaveSlotInConflict(2));
    // Saving again after taking the change in is no conflict either.
    alpha.SaveHero("Ayla at level 5", "Ayla 5");
    beta.cloud.Poll(true);
    EXPECT_EQ(beta.Hero(), "Ayla at level 5");
    EXPECT_FALSE(beta.slots.IsSaveSlotInConflict(2));
}

TEST_F(CloudTest, ASlotBothComputersChangedIsAChoiceAndTheKeptVersionReachesBoth) {
    Computer alpha(folder_.path() / "alpha", cloud_, "alpha");
    alpha.SaveHero("first", "Ayla 3");
    Computer beta(folder_.path() / "beta", cloud_, "beta");
    ASSERT_EQ(beta.Hero(), "first");

    // Both play on from the same save before either sees the other's.
    alpha.SaveHero("alpha's", "Ayla 4");
    beta.SaveHero("beta's", "Ayla 6");
    beta.cloud.Poll(true);
    alpha.cloud.Poll(true);
    for (Computer* computer : {&alpha, &beta}) {
        EXPECT_TRUE(computer->slots.IsSaveSlotInConflict(2));
        const std::vector<std::string> versions = computer->slots.GetSaveSlotConflicts(2);
        ASSERT_EQ(versions.size(), 2u);
        EXPECT_TRUE(versions[0].ends_with(" - Ayla 4 - alpha")) << versions[0];
        EXPECT_TRUE(versions[1].ends_with(" - Ayla 6 - beta")) << versions[1];
    }
    // A slot in conflict is not taken in: each keeps its own until the player chooses.
    EXPECT_EQ(alpha.Hero(), "alpha's");
    EXPECT_EQ(beta.Hero(), "beta's");

    beta.slots.ResolveSaveSlotConflict(2, 1);
    EXPECT_FALSE(beta.slots.IsSaveSlotInConflict(2));
    EXPECT_TRUE(beta.slots.GetSaveSlotConflicts(2).empty());
    EXPECT_EQ(beta.Hero(), "beta's");
    alpha.cloud.Poll(true);
    EXPECT_FALSE(alpha.slots.IsSaveSlotInConflict(2));
    EXPECT_EQ(alpha.Hero(), "beta's");
    size_t documents = 0;
    for ([[maybe_unused]] const auto& item : fs::directory_iterator(cloud_ / "Documents")) {
        ++documents;
    }
    EXPECT_EQ(documents, 1u);

    // Keeping the version that was current drops the other.
    alpha.SaveHero("alpha again", "Ayla 7");
    beta.SaveHero("beta again", "Ayla 7");
    alpha.cloud.Poll(true);
    ASSERT_TRUE(alpha.slots.IsSaveSlotInConflict(2));
    alpha.slots.ResolveSaveSlotConflict(2, 0);
    EXPECT_EQ(alpha.Hero(), "alpha again");
    beta.cloud.Poll(true);
    EXPECT_EQ(beta.Hero(), "alpha again");
    // An index that is not one of the versions changes nothing.
    alpha.slots.ResolveSaveSlotConflict(2, 5);
    EXPECT_EQ(alpha.Hero(), "alpha again");
}

TEST_F(CloudTest, ACopyThatCannotBeReadGoesWithThePlayersChoice) {
    Computer alpha(folder_.path() / "alpha", cloud_, "alpha");
    alpha.SaveHero("kept", "Ayla 3");
    // A sync program left a copy beside the document that holds no document, or not yet a whole one.
    const fs::path damaged = cloud_ / "Documents" / "_save2.sync-conflict.cld";
    WriteFile(damaged, "not a document");
    alpha.cloud.Poll(true);
    ASSERT_TRUE(alpha.slots.IsSaveSlotInConflict(2));
    ASSERT_EQ(alpha.slots.GetSaveSlotConflicts(2).size(), 1u);

    alpha.slots.ResolveSaveSlotConflict(2, 0);
    EXPECT_FALSE(fs::exists(damaged));
    alpha.cloud.Poll(true);
    EXPECT_FALSE(alpha.slots.IsSaveSlotInConflict(2));
    EXPECT_EQ(alpha.Hero(), "kept");
}

TEST_F(CloudTest, SavesMadeWhileCloudSavesWereOffGoUpAndOnlyThoseBothMadeAreAChoice) {
    const fs::path alphaDocuments = folder_.path() / "alpha";
    const fs::path betaDocuments = folder_.path() / "beta";
    const auto offline = [](const fs::path& documents, std::string_view hero, std::string_view name) {
        ToolBox slots(documents.string());
        ASSERT_TRUE(slots.StoreSaveFile(kHeroPath, Bytes(hero), 2));
        ASSERT_TRUE(slots.SaveDict(2, name));
    };
    {
        Computer alpha(alphaDocuments, cloud_, "alpha");
        alpha.SaveHero("v1", "Ayla 1");
        Computer beta(betaDocuments, cloud_, "beta");
        ASSERT_EQ(beta.Hero(), "v1");
        alpha.SaveHero("v2", "Ayla 2");
    }
    {
        // Beta had not changed the hero: the cloud's newer one replaces it.
        Computer beta(betaDocuments, cloud_, "beta");
        EXPECT_EQ(beta.Hero(), "v2");
        EXPECT_FALSE(beta.slots.IsSaveSlotInConflict(2));
    }
    offline(betaDocuments, "v3", "Ayla 3");
    {
        // Changed on beta alone while it was off: it goes up, and alpha takes it in.
        Computer beta(betaDocuments, cloud_, "beta");
        EXPECT_EQ(beta.Hero(), "v3");
        EXPECT_FALSE(beta.slots.IsSaveSlotInConflict(2));
        Computer alpha(alphaDocuments, cloud_, "alpha");
        EXPECT_EQ(alpha.Hero(), "v3");
    }
    offline(alphaDocuments, "v4", "Ayla 4");
    offline(betaDocuments, "v5", "Ayla 5");
    Computer alpha(alphaDocuments, cloud_, "alpha");
    EXPECT_EQ(alpha.Hero(), "v4");
    EXPECT_FALSE(alpha.slots.IsSaveSlotInConflict(2));
    Computer beta(betaDocuments, cloud_, "beta");
    EXPECT_TRUE(beta.slots.IsSaveSlotInConflict(2));
    EXPECT_EQ(beta.Hero(), "v5");
    EXPECT_EQ(beta.slots.GetSaveSlotConflicts(2).size(), 2u);
}

TEST_F(CloudTest, DuplicatesReplaceTheSlotAndGoAndDamagedDocumentsAreSkipped) {
    Computer alpha(folder_.path() / "alpha", cloud_, "alpha");
    alpha.SaveHero("original", "Ayla 3");

    // A sync program's duplicate beside the document, with a space and a number.
    ToolBox::Slot slot;
    slot["_save2/Player.chr"] = Bytes("from the duplicate");
    CloudDocument duplicate;
    duplicate.name = "Ayla 3";
    duplicate.data = ToolBox::EncodeSlot(slot);
    const std::vector<uint8_t> duplicateBytes = duplicate.ContentsForType();
    WriteFile(cloud_ / "Documents" / "_save2 2.cld", std::string(duplicateBytes.begin(), duplicateBytes.end()));
    alpha.cloud.Poll(true);
    EXPECT_EQ(alpha.Hero(), "from the duplicate");
    EXPECT_FALSE(fs::exists(cloud_ / "Documents" / "_save2 2.cld"));

    LogCapture log;
    WriteFile(cloud_ / "Documents" / "_save3.cld", "not a document");
    alpha.cloud.Poll(true);
    alpha.cloud.Poll(true);
    EXPECT_EQ(log.Count(LogLevel::Error), 1u) << log.ErrorLines();
    EXPECT_TRUE(log.Contains("Failed to open"));
    EXPECT_FALSE(alpha.slots.ExistSave(3));

    // The document's own fields come back as they were written.
    CloudDocument read;
    const std::vector<uint8_t> contents = duplicate.ContentsForType();
    ASSERT_TRUE(read.LoadFromContents(contents));
    EXPECT_EQ(read.version, 1u);
    EXPECT_EQ(read.name, "Ayla 3");
    EXPECT_EQ(read.data, duplicate.data);
    EXPECT_FALSE(read.LoadFromContents(Bytes("<plist><dict></dict></plist>")));
    EXPECT_FALSE(read.LoadFromContents({}));
}

TEST_F(CloudTest, BooleanOptionsReachTheOtherComputersOptionsFile) {
    Computer alpha(folder_.path() / "alpha", cloud_, "alpha");
    SetCloud(&alpha.cloud);
    SetBoolOptionUploader(&UploadCloudBoolOption);
    GameOptions options;
    options.SetBool(OptionBool::kQuickBuy, true);
    options.SetBool(OptionBool::kDeveloper, false);
    options.Save((folder_.path() / "alpha" / "options.txt").string(), true);
    options.Save((folder_.path() / "alpha" / "local.txt").string(), false);
    SetBoolOptionUploader(nullptr);
    SetCloud(nullptr);
    EXPECT_EQ(alpha.cloud.GetBool("b_quickBuy"), true);
    EXPECT_FALSE(alpha.cloud.GetBool("b_developer").has_value());
    alpha.cloud.Synchronize();
    const std::string store = ReadFile(cloud_ / "KeyValueStore.plist");
    EXPECT_NE(store.find("<key>b_quickBuy</key>"), std::string::npos);

    const fs::path betaOptions = folder_.path() / "beta" / "options.txt";
    Computer beta(folder_.path() / "beta", cloud_, "beta");
    EXPECT_FALSE(fs::exists(betaOptions));
    beta.cloud.Poll(true);
    const std::string merged = ReadFile(betaOptions);
    EXPECT_NE(merged.find("quickBuy                  = true"), std::string::npos) << merged;
    EXPECT_NE(merged.find("upCloud                   = true"), std::string::npos) << merged;

    // Quota and account changes change nothing; an integer key still marks the file changed.
    fs::remove(betaOptions);
    beta.cloud.UpdateKeyValuePairs(Cloud::kQuotaViolationChange, {"b_quickBuy"});
    beta.cloud.UpdateKeyValuePairs(Cloud::kAccountChange, {"b_quickBuy"});
    EXPECT_FALSE(fs::exists(betaOptions));
    beta.cloud.UpdateKeyValuePairs(Cloud::kServerChange, {"ll_count"});
    const std::string afterLong = ReadFile(betaOptions);
    EXPECT_NE(afterLong.find("upCloud                   = true"), std::string::npos);

    // A later change on alpha arrives as a change pushed from elsewhere.
    alpha.cloud.SaveBool("b_quickBuy", false);
    alpha.cloud.SaveBool("b_autoPotion", true);
    alpha.cloud.Synchronize();
    beta.cloud.Poll(true);
    EXPECT_EQ(beta.cloud.GetBool("b_autoPotion"), true);
    EXPECT_NE(ReadFile(betaOptions).find("autoPotion                = true"), std::string::npos);
}

TEST_F(CloudTest, IntegersAreKeptInTheStoresFileAndChangeNoOptionWhereTheyArrive) {
    Computer alpha(folder_.path() / "alpha", cloud_, "alpha");
    alpha.cloud.SaveLongLong("ll_count", -5);
    // Written at once, before any poll.
    const std::string store = ReadFile(cloud_ / "KeyValueStore.plist");
    EXPECT_NE(store.find("<key>ll_count</key>"), std::string::npos) << store;
    EXPECT_NE(store.find("<integer>-5</integer>"), std::string::npos) << store;
    alpha.cloud.SaveLongLong("ll_big", 1LL << 40);
    alpha.cloud.SaveBool("b_quickBuy", true);
    alpha.cloud.Synchronize();
    EXPECT_EQ(alpha.cloud.GetLongLong("ll_big"), 1LL << 40);
    EXPECT_FALSE(alpha.cloud.GetBool("ll_big").has_value());
    EXPECT_FALSE(alpha.cloud.GetLongLong("b_quickBuy").has_value());

    const fs::path betaOptions = folder_.path() / "beta" / "options.txt";
    Computer beta(folder_.path() / "beta", cloud_, "beta");
    beta.cloud.Poll(true);
    EXPECT_EQ(beta.cloud.GetLongLong("ll_count"), -5);
    EXPECT_EQ(beta.cloud.GetLongLong("ll_big"), 1LL << 40);
    const std::string merged = ReadFile(betaOptions);
    EXPECT_NE(merged.find("quickBuy                  = true"), std::string::npos) << merged;
    EXPECT_EQ(merged.find("count"), std::string::npos) << merged;
    EXPECT_EQ(merged.find("big"), std::string::npos) << merged;

    // What the other computer writes keeps the integers it took in.
    beta.cloud.SaveBool("b_autoPotion", true);
    beta.cloud.Synchronize();
    const std::string after = ReadFile(cloud_ / "KeyValueStore.plist");
    EXPECT_NE(after.find("<integer>-5</integer>"), std::string::npos) << after;
    alpha.cloud.Poll(true);
    EXPECT_EQ(alpha.cloud.GetLongLong("ll_count"), -5);
    EXPECT_EQ(alpha.cloud.GetBool("b_autoPotion"), true);
}

TEST_F(CloudTest, DocumentStatesReadAsTheirTexts) {
    EXPECT_EQ(Cloud::StringForState(0), "Normal");
    EXPECT_EQ(Cloud::StringForState(Cloud::kInConflict), "In Conflict");
    EXPECT_EQ(Cloud::StringForState(Cloud::kClosed | Cloud::kSavingError | Cloud::kEditingDisabled),
              "Closed, Saving error, Editing disabled");
}

/// Kills a process that copies a growing hero to the cloud again and again, at a moment of its
/// own, some rounds over (OSKA_CLOUD_KILL_ROUNDS, 12 by default); the cloud's copy and the local
/// slot always read whole.
TEST_F(CloudTest, AKillDuringACloudCopyLeavesBothCopiesSound) {
    const char* rounds = std::getenv("OSKA_CLOUD_KILL_ROUNDS");
    const int count = rounds != nullptr ? std::max(1, std::atoi(rounds)) : 12;
    const fs::path documents = folder_.path() / "alpha";
    {
        Computer first(documents, cloud_, "alpha");
        first.SaveHero("start", "Ayla 1");
    }
    for (int round = 0; round < count; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Computer computer(documents, cloud_, "alpha");
            for (int i = 0;; ++i) {
                std::string hero = "Ayla " + std::to_string(i) + " ";
                hero.append(static_cast<size_t>(20000 + (i % 7) * 30000), static_cast<char>('a' + i % 26));
                computer.slots.StoreSaveFile(kHeroPath, Bytes(hero), 2);
                computer.slots.SaveDict(2, "Ayla " + std::to_string(i));
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20 + (round * 37) % 180));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);

        const auto document = ReadFile(cloud_ / "Documents" / "_save2.cld");
        CloudDocument copy;
        ASSERT_TRUE(copy.LoadFromContents(Bytes(document))) << "round " << round;
        const auto inCloud = ToolBox::DecodeSlot(copy.data);
        ASSERT_TRUE(inCloud.has_value()) << "round " << round;
        ASSERT_EQ(inCloud->count("_save2/Player.chr"), 1u);
        ToolBox local(documents.string());
        ASSERT_TRUE(local.ExistSave(2)) << "round " << round;
        const auto hero = local.LoadFile("_save2/Player.chr", 2);
        ASSERT_TRUE(hero.has_value());
        EXPECT_TRUE(std::string(hero->begin(), hero->end()).starts_with("Ayla") || *hero == Bytes("start"));
    }
}

} // namespace
} // namespace GAME::Testing
