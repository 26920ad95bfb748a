// Cloud saves in the real program: config.txt names a cloud folder that a second computer shares,
// played here by a slot store and a cloud of the test's own on a documents folder of their own. A
// hero made in the play menu reaches the other computer; both then change him before either sees
// the other's change, the play menu marks the hero with the conflict icon, and the keep-which-save
// dialog keeps the other computer's version the first time and this one's the second. Pictures go
// to the screenshot folder as cloud_<step>.png.
#include "Engine/Core/Engine.h"
#include "Engine/Files/SaveStore.h"
#include "Engine/Options/GameOptions.h"
#include "Main/App/Game.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Menus/DialogWindows.h"
#include "Main/Menus/MainMenu.h"
#include "Main/Menus/MenuButton.h"
#include "Main/Menus/MenuDropBox.h"
#include "Main/Menus/MenuManager.h"
#include "Main/Menus/PlayMenu.h"
#include "Platform/Desktop/Cloud.h"
#include "Platform/Desktop/ToolBox.h"
#include "Tests/Play/PlayHarness.h"
#include "Tests/Play/PlayerSteps.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace GAME::Testing {
namespace {

namespace fs = std::filesystem;

constexpr int kSlot = 1;
constexpr const char* kHeroFile = "_save1/Player.chr";

/// The other computer: its own documents folder, its slots and its view of the shared cloud.
struct OtherComputer {
    OtherComputer(const fs::path& documents, const fs::path& cloudFolder)
        : slots(documents.string()),
          cloud(cloudFolder, "beta", slots, {"defaults.txt", (documents / "options.txt").string()}) {
        slots.SetCloud(&cloud);
    }
    ~OtherComputer() { slots.SetCloud(nullptr); }

    /// Plays on with the hero it took in: the hero's file as it was, and a note of its own that
    /// shows which computer's version a slot holds.
    void PlayOn(const std::string& note, const std::string& slotName, int slot = kSlot) {
        ASSERT_NO_FATAL_FAILURE(ChangeSlot(slots, note, slotName, slot));
    }
    static void ChangeSlot(ToolBox& store, const std::string& note, const std::string& slotName, int slot) {
        const std::string heroFile = "_save" + std::to_string(slot) + "/Player.chr";
        const auto hero = store.LoadFile(heroFile, slot);
        ASSERT_TRUE(hero.has_value()) << "the computer holds the hero of slot " << slot;
        ASSERT_TRUE(store.SaveFile(heroFile, *hero, slot));
        const std::vector<uint8_t> text(note.begin(), note.end());
        ASSERT_TRUE(store.SaveFile(NoteFile(note, slot), text, slot));
        ASSERT_TRUE(store.SaveDict(slot, slotName));
    }
    static std::string NoteFile(const std::string& note, int slot = kSlot) {
        return "_save" + std::to_string(slot) + "/" + note + ".txt";
    }

    ToolBox slots;
    Cloud cloud;
};

class CloudSavesPlay : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(play_.HasDatabase()) << "build the content target first";
        play_.WriteResolution(1024, 768);
        fs::create_directories(play_.UserFolder() / "Settings");
        std::ofstream(play_.UserFolder() / "Settings" / "config.txt")
            << "cloudFolder = \"" << cloud_.string() << "\"\n";
        ASSERT_EQ(play_.Start(), 0);
        if (&Slots() != &ToolBox::Shared()) {
            GTEST_SKIP() << "the program's cloud stays with the slot store of the first game of the process; run "
                            "this test in a process of its own, as ctest does";
        }
        ASSERT_NE(Slots().GetCloud(), nullptr) << "the settings turn cloud saves on";
        ASSERT_TRUE(play_.RunUntilDone([&] { return Menus()->IsSceneReady() && Menus()->GetMainMenu() != nullptr; }));
    }
    void TearDown() override {
        other_.reset();
        EXPECT_EQ(play_.Stop(), 0);
    }

    MenuManager* Menus() const { return gGame->GetMenuManager(); }
    /// The slot store the running game saves through.
    static ToolBox& Slots() { return *dynamic_cast<ToolBox*>(GetSaveStore()); }
    Vec2 Scale() const { return {steps_.Uniform(), steps_.Uniform()}; }
    size_t CloudDocuments() const {
        size_t count = 0;
        for ([[maybe_unused]] const auto& item : fs::directory_iterator(cloud_ / "Documents")) {
            ++count;
        }
        return count;
    }

    /// Starts the listed hero, lets him into the valley and leaves by the pause menu, which saves
    /// him: this computer's change.
    void PlayOnHere(PlayMenu& menu) {
        steps_.Click(*menu.GetStartButton(), Scale());
        ASSERT_TRUE(steps_.UntilInTheValley(std::chrono::seconds(90))) << log_.ErrorLines();
        ASSERT_TRUE(steps_.Until([&] { return steps_.Brain()->GetCurrentStateName() != "Startup"; }, 300));
        steps_.Steps(10);
        ASSERT_TRUE(steps_.LeaveByThePauseMenu()) << "leaving saves the hero and goes back to the main menu";
    }

    /// Opens the dialog's list of versions and taps the one of the index.
    void Choose(MenuDropBox& box, int index) {
        const ScreenScale scale = MenuComponent::CurrentScale();
        const Rect& at = box.GetBoxRect();
        steps_.Click({at.x + 20.0f * scale[0], at.y + 20.0f * scale[1]});
        ASSERT_TRUE(box.IsOpen());
        const Rect list = box.GetDrawnListRect();
        float row = -1.0f;
        for (float y = list.y; y < list.y + list.height && row < 0.0f; y += 1.0f) {
            if (box.EntryAt(y, scale) == index) {
                row = y + box.RowHeight() * scale[1] / 2.0f;
            }
        }
        ASSERT_GE(row, 0.0f);
        steps_.Click({list.x + 10.0f * scale[0], row});
        ASSERT_FALSE(box.IsOpen());
        ASSERT_EQ(box.GetSelection(), index);
    }

    /// With the play menu open on the hero in conflict: the icon opens the keep-which-save dialog,
    /// the version of the index is chosen in its list (the first stands chosen) and OK keeps it.
    void KeepVersion(PlayMenu& menu, int index, const std::string& picture,
                     const std::function<void(const std::vector<std::string>&)>& check) {
        ASSERT_TRUE(steps_.Until([&] { return menu.GetCloudConflictButton()->IsVisible(); }, 90))
            << "the conflict icon marks the hero";
        EXPECT_FALSE(steps_.Picture("cloud_" + picture + "_icon").empty());
        steps_.Click(*menu.GetCloudConflictButton(), Scale());
        ConfirmSelectDialogWindow* dialog = nullptr;
        ASSERT_TRUE(steps_.Until(
            [&] { return (dialog = dynamic_cast<ConfirmSelectDialogWindow*>(menu.GetCurrentDialog())) != nullptr; },
            10))
            << "the icon asks which save to keep";
        MenuDropBox& box = *dialog->GetDropBox();
        ASSERT_EQ(box.GetItemCount(), 2) << "this computer's version and the other's";
        const std::vector<std::string> versions = Slots().GetSaveSlotConflicts(kSlot);
        ASSERT_EQ(versions.size(), 2u);
        EXPECT_EQ(box.GetSelection(), 0);
        EXPECT_EQ(box.GetSelectedText(), std::wstring(versions[0].begin(), versions[0].end()));
        check(versions);
        steps_.Steps(3);
        EXPECT_FALSE(steps_.Picture("cloud_" + picture + "_question").empty());
        if (index != 0) {
            ASSERT_NO_FATAL_FAILURE(Choose(box, index));
        }
        steps_.Click(*dialog->GetOkButton(), Scale());
        ASSERT_TRUE(steps_.Until([&] { return menu.GetCurrentDialog() == nullptr; }, 10));
        EXPECT_FALSE(Slots().IsSaveSlotInConflict(kSlot)) << "the choice ends the conflict";
        EXPECT_FALSE(menu.GetCloudConflictButton()->IsVisible());
        // The list is built again a little later, with the kept version.
        ASSERT_TRUE(steps_.Steps(130));
        ASSERT_EQ(menu.GetCharacters().size(), 1u);
        EXPECT_FALSE(menu.GetCloudConflictButton()->IsVisible());
        EXPECT_FALSE(steps_.Picture("cloud_" + picture + "_kept").empty());
    }

    TempDir shared_;
    fs::path cloud_ = shared_.path() / "cloud";
    PlayHarness play_{PlayHarness::Data::kBuilt};
    PlayerSteps steps_{play_};
    LogCapture log_;
    std::unique_ptr<OtherComputer> other_;
};

TEST_F(CloudSavesPlay, TheBooleanOptionsGoToTheCloudAtLaunch) {
    // The launch writes the options file with its booleans sent to the cloud; the cloud's next
    // look at its folder writes them out, where the other computer reads them.
    const fs::path store = cloud_ / "KeyValueStore.plist";
    ASSERT_TRUE(play_.RunUntilDone([&] { return fs::exists(store); }, std::chrono::seconds(10)))
        << "this computer's options reach the cloud";
    other_ = std::make_unique<OtherComputer>(shared_.path() / "beta", cloud_);
    other_->cloud.Poll(true);
    const bool quickBuy = gEngine->GetOptions().GetBool(OptionBool::kQuickBuy);
    EXPECT_EQ(other_->cloud.GetBool("b_quickBuy"), quickBuy);
    EXPECT_TRUE(log_.ErrorLines().empty()) << log_.ErrorLines();
}

TEST_F(CloudSavesPlay, AHeroBothComputersChangedIsKeptInThePlayMenuEitherWay) {
    // A hero made here goes to the cloud and reaches the other computer.
    PlayMenu* menu = steps_.OpenPlayMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->GetCreateDialog(), nullptr) << "with no hero the play menu asks for one";
    steps_.Type("Ylva");
    steps_.Click(*menu->GetCreateOkButton(), Scale());
    ASSERT_EQ(menu->GetCharacters().size(), 1u);
    ASSERT_EQ(menu->GetCharacters()[0].saveNumber, kSlot);
    ASSERT_TRUE(
        play_.RunUntilDone([&] { return fs::exists(cloud_ / "Documents" / "_save1.cld"); }, std::chrono::seconds(20)))
        << "the new hero's slot goes to the cloud";
    other_ = std::make_unique<OtherComputer>(shared_.path() / "beta", cloud_);
    ASSERT_TRUE(other_->slots.LoadFile(kHeroFile, kSlot).has_value()) << "the other computer took the hero in";
    EXPECT_FALSE(Slots().IsSaveSlotInConflict(kSlot));

    // Both play on from that save before either sees the other's: the slot is in conflict.
    ASSERT_NO_FATAL_FAILURE(PlayOnHere(*menu));
    ASSERT_NO_FATAL_FAILURE(other_->PlayOn("beta1", "Ylva on beta"));
    ASSERT_TRUE(steps_.Steps(40)) << "this computer looks at the cloud folder";
    EXPECT_TRUE(Slots().IsSaveSlotInConflict(kSlot));
    EXPECT_FALSE(Slots().LoadFile(OtherComputer::NoteFile("beta1"), kSlot).has_value())
        << "a slot in conflict is not taken in before the player chooses";

    // The first time the player keeps the other computer's version.
    menu = steps_.OpenPlayMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_NO_FATAL_FAILURE(KeepVersion(*menu, 1, "other", [](const std::vector<std::string>& versions) {
        EXPECT_TRUE(versions[1].ends_with(" - Ylva on beta - beta")) << versions[1];
        EXPECT_FALSE(versions[0].ends_with(" - beta")) << versions[0];
    }));
    EXPECT_TRUE(Slots().LoadFile(OtherComputer::NoteFile("beta1"), kSlot).has_value()) << "the other's version here";
    EXPECT_EQ(CloudDocuments(), 1u) << "the other version is gone from the cloud";

    // Both play on again; this time the player keeps this computer's version, the first listed.
    ASSERT_NO_FATAL_FAILURE(PlayOnHere(*menu));
    ASSERT_NO_FATAL_FAILURE(other_->PlayOn("beta2", "Ylva on beta again"));
    ASSERT_TRUE(steps_.Steps(40));
    ASSERT_TRUE(Slots().IsSaveSlotInConflict(kSlot));
    menu = steps_.OpenPlayMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_NO_FATAL_FAILURE(KeepVersion(*menu, 0, "this", [](const std::vector<std::string>& versions) {
        EXPECT_FALSE(versions[0].ends_with(" - beta")) << versions[0];
        EXPECT_TRUE(versions[1].ends_with(" - Ylva on beta again - beta")) << versions[1];
    }));
    EXPECT_FALSE(Slots().LoadFile(OtherComputer::NoteFile("beta2"), kSlot).has_value()) << "this computer's version";
    EXPECT_EQ(CloudDocuments(), 1u);
    // The kept version reaches the other computer.
    other_->cloud.Poll(true);
    EXPECT_FALSE(other_->slots.IsSaveSlotInConflict(kSlot));
    EXPECT_EQ(other_->slots.LoadFile(kHeroFile, kSlot), Slots().LoadFile(kHeroFile, kSlot));
    EXPECT_FALSE(other_->slots.LoadFile(OtherComputer::NoteFile("beta2"), kSlot).has_value());
    EXPECT_TRUE(log_.ErrorLines().empty()) << log_.ErrorLines();
}

TEST_F(CloudSavesPlay, TheKeptVersionGoesToTheHeroWhoseVersionsTheDialogListed) {
    // Two heroes, both changed on both computers: each is in conflict.
    PlayMenu* menu = steps_.OpenPlayMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->GetCreateDialog(), nullptr);
    steps_.Type("Ylva");
    steps_.Click(*menu->GetCreateOkButton(), Scale());
    steps_.Click(*menu->GetNewButton(), Scale());
    ASSERT_NE(menu->GetCreateDialog(), nullptr);
    steps_.Type("Arne");
    steps_.Click(*menu->GetCreateOkButton(), Scale());
    ASSERT_EQ(menu->GetCharacters().size(), 2u);
    ASSERT_TRUE(play_.RunUntilDone(
        [&] {
            return fs::exists(cloud_ / "Documents" / "_save1.cld") && fs::exists(cloud_ / "Documents" / "_save2.cld");
        },
        std::chrono::seconds(20)));
    other_ = std::make_unique<OtherComputer>(shared_.path() / "beta", cloud_);
    for (const CharacterSlot& hero : menu->GetCharacters()) {
        const std::string name(hero.name.begin(), hero.name.end());
        ASSERT_NO_FATAL_FAILURE(OtherComputer::ChangeSlot(Slots(), "alpha", name, hero.saveNumber));
        ASSERT_NO_FATAL_FAILURE(other_->PlayOn("beta", name + " on beta", hero.saveNumber));
    }
    ASSERT_TRUE(steps_.Steps(40));
    ASSERT_TRUE(Slots().IsSaveSlotInConflict(1));
    ASSERT_TRUE(Slots().IsSaveSlotInConflict(2));

    // The hero listed last is chosen, and his conflict icon opens the dialog of his versions.
    const CharacterSlot listedLast = menu->GetCharacters()[1];
    const CharacterSlot listedFirst = menu->GetCharacters()[0];
    for (int i = 0; i < 3 && !(menu->GetSelectedIndex() == 1 && menu->GetCloudConflictButton()->IsVisible()); ++i) {
        steps_.Click(*menu->GetNextButton(), Scale());
        steps_.Steps(2);
    }
    ASSERT_EQ(menu->GetSelectedIndex(), 1);
    ASSERT_TRUE(menu->GetCloudConflictButton()->IsVisible());
    steps_.Click(*menu->GetCloudConflictButton(), Scale());
    ConfirmSelectDialogWindow* dialog = nullptr;
    ASSERT_TRUE(steps_.Until(
        [&] { return (dialog = dynamic_cast<ConfirmSelectDialogWindow*>(menu->GetCurrentDialog())) != nullptr; }, 10));
    const std::vector<std::string> versions = Slots().GetSaveSlotConflicts(listedLast.saveNumber);
    ASSERT_EQ(versions.size(), 2u);
    EXPECT_TRUE(versions[1].ends_with(" on beta - beta")) << versions[1];
    ASSERT_EQ(dialog->GetDropBox()->GetSelectedText(), std::wstring(versions[0].begin(), versions[0].end()));

    // While the dialog is open the list changes under it: the hero's folder goes from this
    // computer, and an option changed on the other computer makes the menu read the list again.
    // The selection falls on the other hero.
    fs::remove_all(fs::path(gGame->GetSaveDataFolder()) / "Main" / ("_save" + std::to_string(listedLast.saveNumber)));
    other_->cloud.SaveBool("b_rockOn", !other_->cloud.GetBool("b_rockOn").value_or(false));
    other_->cloud.Synchronize();
    ASSERT_TRUE(steps_.Until([&] { return menu->GetCharacters().size() == 1u; }, 600))
        << "the cloud's option change has the list read again";
    ASSERT_EQ(menu->GetCharacters()[static_cast<size_t>(menu->GetSelectedIndex())].saveNumber, listedFirst.saveNumber);
    ASSERT_EQ(menu->GetCurrentDialog(), dialog) << "the dialog is still open";
    EXPECT_FALSE(steps_.Picture("cloud_listed_question").empty());

    // The other computer's version is kept, for the hero whose versions were listed; the other
    // hero's versions are all still there to choose from.
    ASSERT_NO_FATAL_FAILURE(Choose(*dialog->GetDropBox(), 1));
    steps_.Click(*dialog->GetOkButton(), Scale());
    ASSERT_TRUE(steps_.Until([&] { return menu->GetCurrentDialog() == nullptr; }, 10));
    EXPECT_FALSE(Slots().IsSaveSlotInConflict(listedLast.saveNumber));
    EXPECT_TRUE(Slots().LoadFile(OtherComputer::NoteFile("beta", listedLast.saveNumber), listedLast.saveNumber))
        << "the version chosen";
    EXPECT_TRUE(Slots().IsSaveSlotInConflict(listedFirst.saveNumber));
    EXPECT_EQ(Slots().GetSaveSlotConflicts(listedFirst.saveNumber).size(), 2u);
    ASSERT_TRUE(steps_.Steps(130));
    EXPECT_EQ(menu->GetCharacters().size(), 2u) << "the hero is listed again, with the version kept";
    EXPECT_FALSE(steps_.Picture("cloud_listed_kept").empty());
    EXPECT_TRUE(log_.ErrorLines().empty()) << log_.ErrorLines();
}

} // namespace
} // namespace GAME::Testing
