// The achievement store's scrambled file and its rules of reporting, with the desktop's game
// service behind it: what the service receives, what it keeps for the player, its sign-in and its
// view of the achievements.
#include "Engine/Core/AchievementService.h"
#include "Engine/Core/AchievementStore.h"
#include "Engine/Core/Engine.h"
#include "Engine/Text/LocalizationManager.h"
#include "Platform/Desktop/AchievementsView.h"
#include "Platform/Desktop/GameCenter.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/resource.h>

namespace GAME::Testing {
namespace {

/// The file's bytes for a text, from the format's generator worked out here step by step.
std::string ScrambledByHand(std::string text) {
    // The seed is set anew on each call and the text never feeds into it, so the byte at a given
    // position is xored with the same value whatever the text. Running the function on its own
    // output gives the text back.
    uint32_t state = 0x4f56414bu;
    for (char& c : text) {
        // The step comes before the xor, so the first character already meets the advanced state
        // and not the bare seed. The arithmetic relies on uint32_t wrapping modulo 2^32; a wider
        // type would change the later bytes.
        state = state * 1664525u + 1013904223u;
        c = static_cast<char>(static_cast<uint8_t>(c) ^ static_cast<uint8_t>(state >> 24));
    }
    return text;
}

// The store under test and the service share one temporary folder, and the store reaches the
// service through the registered global, since no test hands it over for a report.
class AchievementsTest : public ::testing::Test {
protected:
    void SetUp() override {
        gEngine = &engine_;
        store_.SetFile(folder_ / "achievements.txt");
        SetAchievementService(&service_);
    }
    void TearDown() override {
        // Both globals point at members of this fixture, which are destroyed after TearDown, so
        // they are cleared here before they could dangle.
        SetAchievementService(nullptr);
        gEngine = nullptr;
    }

    /// The engine whose display the banner and the page go onto.
    Engine engine_;
    TempDir folder_;
    // Built from folder_, so it has to be declared after it: members are initialised in
    // declaration order.
    GameCenter service_{folder_.path().string(), "Tester"};
    AchievementStore store_;
};

TEST_F(AchievementsTest, TheFileIsReadAsTheFormatGivesIt) {
    struct Case {
        const char* text;
        std::vector<std::pair<std::string, int32_t>> expected;
    };
    const Case cases[] = {
        // A last name without a value is dropped.
        {"com.t.first=10\ncom.t.second", {{"com.t.first", 10}}},
        // Runs of separators count as one; a value that is no number reads 0.
        {"a==5\n\nb=7\nc=many\n", {{"a", 5}, {"b", 7}, {"c", 0}}},
        {"", {}},
    };
    for (const Case& c : cases) {
        WriteFile(store_.GetFile(), ScrambledByHand(c.text));
        // A fresh store for each case, so that no name read in one case can satisfy the next.
        AchievementStore store;
        store.SetFile(store_.GetFile());
        store.Load();
        // The loop below looks up expected names alone; the size is what would reveal an extra
        // entry, such as com.t.second in the first case.
        EXPECT_EQ(store.GetProgress().size(), c.expected.size()) << c.text;
        for (const auto& [name, percent] : c.expected) {
            EXPECT_EQ(store.GetPercent(name), percent) << c.text << " " << name;
        }
    }
}

TEST_F(AchievementsTest, AFileOfAnyLengthIsReadWholeAndWrittenInIdentifierOrder) {
    std::string text;
    for (int i = 0; i < 1500; ++i) {
        // Counting from 1000 to 2499 keeps each number at four digits, so text order equals
        // numeric order and the saved file can be compared with this text byte for byte. The
        // remainder keeps the values within 0 to 100.
        text += "com.t.achievement" + std::to_string(1000 + i) + "=" + std::to_string(i % 101) + "\n";
    }
    ASSERT_GT(text.size(), 10240u);
    WriteFile(store_.GetFile(), ScrambledByHand(text));
    store_.Load();
    ASSERT_EQ(store_.GetProgress().size(), 1500u);
    // The last line written: i = 1499 gives the name ending in 2499 and the value 85, so the end
    // of the file was read too.
    EXPECT_EQ(store_.GetPercent("com.t.achievement2499"), 1499 % 101);
    ASSERT_TRUE(store_.Save());
    EXPECT_EQ(ReadFile(store_.GetFile()), ScrambledByHand(text));

    AchievementStore small;
    small.SetFile(folder_ / "small.txt");
    // Recorded in reverse, so the order a, b in the file must come from the store's sorting and
    // not from the order of the calls.
    small.Record("b", 2.0f);
    small.Record("a", 1.0f);
    ASSERT_TRUE(small.Save());
    EXPECT_EQ(ReadFile(folder_ / "small.txt"), ScrambledByHand("a=1\nb=2\n"));
}

TEST_F(AchievementsTest, ReportsAreClampedPassedOnAndTheHighestIsKept) {
    // at() throws for an identifier the service never received, so a lost report fails the test
    // and does not read as 0.
    const auto sent = [this](const std::string& id) { return service_.GetAchievementsDictionary().at(id); };
    store_.Report("com.t.over", 150.0f);
    EXPECT_EQ(sent("com.t.over"), 100.0);
    EXPECT_EQ(store_.GetPercent("com.t.over"), 100);
    store_.Report("com.t.under", -5.0f);
    EXPECT_EQ(sent("com.t.under"), 0.0);
    EXPECT_EQ(store_.GetPercent("com.t.under"), 0);
    // Shows that a report of 0 percent makes an entry of its own in the store.
    EXPECT_EQ(store_.GetProgress().count("com.t.under"), 1u);

    store_.Report("com.t.kept", 40.0f);
    // The lower value still goes to the service, which then holds 33.3, while the store stays at
    // 40.
    store_.Report("com.t.kept", 33.3f);
    // The dictionary holds doubles, and 33.3f widened is not the double 33.3, so the comparison is
    // made in float.
    EXPECT_FLOAT_EQ(static_cast<float>(sent("com.t.kept")), 33.3f);
    EXPECT_EQ(store_.GetPercent("com.t.kept"), 40);
    store_.Report("com.t.truncated", 33.9f);
    // The fraction is cut off, not rounded: 33.9 is kept as 33.
    EXPECT_EQ(store_.GetPercent("com.t.truncated"), 33);

    // No Save is called in this test, so a match here means that Report itself wrote the file.
    AchievementStore reread;
    reread.SetFile(store_.GetFile());
    reread.Load();
    EXPECT_EQ(reread.GetProgress(), store_.GetProgress());

    // A file that cannot be written still lets the report through.
    AchievementStore unwritable;
    unwritable.SetFile(folder_ / "missing/achievements.txt");
    unwritable.Report("com.t.unwritten", 20.0f);
    EXPECT_EQ(unwritable.GetPercent("com.t.unwritten"), 20);
    EXPECT_EQ(sent("com.t.unwritten"), 20.0);
}

TEST_F(AchievementsTest, AWriteThatFailsHalfWayLeavesTheOldFileWhole) {
    store_.Record("com.t.first", 10.0f);
    ASSERT_TRUE(store_.Save());
    const std::string before = ReadFile(store_.GetFile());
    ASSERT_EQ(before, ScrambledByHand("com.t.first=10\n"));
    for (int i = 0; i < 20; ++i) {
        store_.Record("com.t.more" + std::to_string(i), 50.0f);
    }
    // A disk that fills after a few bytes: writes past the process's file-size limit fail.
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Passing the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets the
    // write return an error that Save can report.
    const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Lowers the soft limit alone; the hard limit stays, so the old value can be put back without
    // privileges.
    small.rlim_cur = 8;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is held until the limit and the handler are restored, because both apply to the
    // whole process and would also hit what the test framework writes.
    const bool saved = store_.Save();
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(saved);
    EXPECT_EQ(ReadFile(store_.GetFile()), before) << "the old file, whole";
    EXPECT_FALSE(std::filesystem::exists(store_.GetFile() + ".tmp")) << "nothing is left beside it";
    ASSERT_TRUE(store_.Save()) << "with room again";
    AchievementStore reread;
    reread.SetFile(store_.GetFile());
    reread.Load();
    EXPECT_EQ(reread.GetProgress(), store_.GetProgress());
}

TEST_F(AchievementsTest, OnceSignedInEverythingStoredIsReportedAgain) {
    WriteFile(store_.GetFile(), ScrambledByHand("com.t.a=100\ncom.t.b=30\n"));
    // Loads the file as well as asking for the sign-in: the percent below is there without a call
    // to Load.
    store_.Initialize(nullptr);
    EXPECT_EQ(store_.GetPercent("com.t.b"), 30);
    // The sign-in completes after the request, as the platform's answer comes.
    EXPECT_FALSE(service_.IsUserAuthenticated());
    EXPECT_TRUE(service_.GetAchievementsDictionary().empty());
    service_.Poll();
    EXPECT_TRUE(service_.IsUserAuthenticated());
    ASSERT_EQ(service_.GetAchievementsDictionary().size(), 2u);
    EXPECT_EQ(service_.GetAchievementsDictionary().at("com.t.a"), 100.0);
    EXPECT_EQ(service_.GetAchievementsDictionary().at("com.t.b"), 30.0);

    // A second request finds the player signed in and reports again at once.
    store_.Record("com.t.c", 5.0f);
    // Record had changed the store alone; this call carries com.t.c to the service without another
    // Poll.
    service_.Authenticate(store_, nullptr);
    EXPECT_EQ(service_.GetAchievementsDictionary().at("com.t.c"), 5.0);

    // The service keeps the player's achievements where the next run finds them.
    GameCenter next(folder_.path().string(), "Tester");
    next.LoadAchievements();
    EXPECT_EQ(next.GetAchievementsDictionary(), service_.GetAchievementsDictionary());
    // Same folder but another player name, so the achievements are kept apart by player.
    GameCenter other(folder_.path().string(), "Someone");
    other.LoadAchievements();
    EXPECT_TRUE(other.GetAchievementsDictionary().empty());
}

TEST_F(AchievementsTest, AReportBeforeTheSignInKeepsWhatTheServiceHeld) {
    service_.ReportAchievementIdentifier("com.t.boss", 100.0f);
    service_.ReportAchievementIdentifier("com.t.kills", 40.0f);

    // The next run reports before its sign-in has completed.
    GameCenter next(folder_.path().string(), "Tester");
    next.ReportAchievementIdentifier("com.t.gold", 10.0f);
    // Lower than the 100 saved by the earlier run, which this object has not been told to load;
    // the report must merge with the saved values, not overwrite them.
    next.ReportAchievementIdentifier("com.t.boss", 50.0f);
    GameCenter later(folder_.path().string(), "Tester");
    later.LoadAchievements();
    const std::map<std::string, double, std::less<>> expected{
        {"com.t.boss", 100.0}, {"com.t.gold", 10.0}, {"com.t.kills", 40.0}};
    EXPECT_EQ(later.GetAchievementsDictionary(), expected);
}

TEST_F(AchievementsTest, ACompletedAchievementShowsItsBannerAndIsNeverReportedAgain) {
    service_.ReportAchievementIdentifier("com.t.boss", 60.0f);
    // The view does not exist until something has to be shown, and 60 percent shows nothing.
    EXPECT_EQ(service_.GetView(), nullptr);
    service_.ReportAchievementIdentifier("com.t.boss", 100.0f);
    ASSERT_NE(service_.GetView(), nullptr);
    EXPECT_TRUE(service_.GetView()->IsBannerShown());
    EXPECT_FALSE(service_.GetView()->IsPageShown());
    // A lower value replaces an unfinished one, as 33.3 does 40 in the store's test, but 100 is
    // final.
    service_.ReportAchievementIdentifier("com.t.boss", 50.0f);
    EXPECT_EQ(service_.GetAchievementsDictionary().at("com.t.boss"), 100.0);
}

TEST_F(AchievementsTest, TheBannerAndThePageShowTheAchievementsNamesFromTheTexts) {
    LocalizationManager& texts = LocalizationManager::Instance();
    // The tag is tagAchievement_ followed by the last part of the identifier, here endnormal.
    texts.ParseLine("tagAchievement_endnormal=The Valley Saved", "UI.txt", LocalizationManager::Table::Main);
    texts.ParseWideLine(L"tagAchievement_killhydra=Hydrent\u00f6ter", "UI.txt", LocalizationManager::Table::Main);
    service_.ReportAchievementIdentifier("com.morvic.oskavarden.endnormal", 100.0f);
    ASSERT_NE(service_.GetView(), nullptr);
    EXPECT_EQ(service_.GetView()->GetBannerName(), "The Valley Saved");
    service_.ReportAchievementIdentifier("com.morvic.oskavarden.killhydra", 100.0f);
    EXPECT_EQ(service_.GetView()->GetBannerName(), "Hydrent\xc3\xb6ter") << "drawn as UTF-8";
    // An achievement the texts do not name shows its bare name.
    service_.ReportAchievementIdentifier("com.t.boss", 100.0f);
    EXPECT_EQ(service_.GetView()->GetBannerName(), "boss");

    store_.Show(nullptr);
    std::vector<std::string> rows;
    for (const AchievementsView::Row& row : service_.GetView()->GetRows()) {
        rows.push_back(row.name);
    }
    EXPECT_EQ(rows, (std::vector<std::string>{"The Valley Saved", "Hydrent\xc3\xb6ter", "boss"}));
    // The manager is a singleton that outlives the fixture; destroying it keeps these texts out of
    // later tests.
    LocalizationManager::DestroyInstance();
}

TEST_F(AchievementsTest, TheViewListsCompletedOnesFirstTakesEveryPressAndATapClosesIt) {
    service_.ReportAchievementIdentifier("com.t.kill10monsters", 30.0f);
    // Reported second but listed first, as the one completed. The achievement at 0 percent still
    // gets a row.
    service_.ReportAchievementIdentifier("com.t.firstmastery", 100.0f);
    service_.ReportAchievementIdentifier("com.t.killtalos", 0.0f);
    store_.Show(nullptr);
    AchievementsView* view = service_.GetView();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->IsPageShown());
    ASSERT_EQ(view->GetRows().size(), 3u);
    EXPECT_EQ(view->GetRows()[0].name, "firstmastery");
    EXPECT_EQ(view->GetRows()[1].name, "kill10monsters");
    EXPECT_EQ(view->GetRows()[2].name, "killtalos");

    InputDevice::PointerEvent press;
    press.kind = PointerKind::kPress;
    // The press is taken but leaves the page open; the release is what closes it.
    EXPECT_TRUE(view->HandlePointerEvent(press, {1.0f, 1.0f}));
    EXPECT_TRUE(view->IsPageShown());
    InputDevice::PointerEvent lift;
    lift.kind = PointerKind::kRelease;
    EXPECT_TRUE(view->HandlePointerEvent(lift, {1.0f, 1.0f}));
    EXPECT_FALSE(view->IsPageShown());
    // With the page closed the view declines the press, leaving it to whatever lies beneath.
    EXPECT_FALSE(view->HandlePointerEvent(press, {1.0f, 1.0f}));

    // The page opens again on the same view object, so the pointer taken earlier is used on.
    store_.Show(nullptr);
    InputDevice::ButtonEvent escape;
    escape.keyCode = 1;
    EXPECT_TRUE(view->HandleButtonEvent(escape));
    EXPECT_FALSE(view->IsPageShown());
}

} // namespace
} // namespace GAME::Testing
