/*
 * Exercises a store of typed settings that holds two sets of values, the ones in use and the
 * defaults behind them. Text reaches the store through a file system whose one source is a
 * temporary folder, first as a defaults file and then as an options file, and Save writes the
 * values back as aligned lines. The tests cover the built-in values, the order of those two loads,
 * the checks on numbers, the reset of one page and the handling of a file that cannot be read.
 * Load comes before LoadOptionsFile, since a refused value falls back to what the defaults file
 * gave.
 */
#include "Engine/Options/GameOptions.h"

#include "Engine/Files/FileSystem.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace GAME {
namespace {

using Testing::ReadFile;
using Testing::TempDir;
using Testing::WriteFile;

// Gives each test its own folder and a file system reading from it. The folder is declared first,
// so C++ destroys the file system before the folder object it was pointed at.
class GameOptionsTest : public ::testing::Test {
protected:
    void SetUp() override { fileSystem_.AddSource(0, dir_.path().string() + "/", false, false); }

    TempDir dir_;
    FileSystem fileSystem_;
};

// The two sets already differ at construction: rockOn is off in the values in use and on in the
// defaults.
TEST_F(GameOptionsTest, DefaultsAtConstruction) {
    GameOptions options(&fileSystem_);
    EXPECT_EQ(GameOptions::Keys().size(), 40u);
    EXPECT_FLOAT_EQ(options.GetFloat(OptionFloat::kMusicVolume), 0.5f);
    EXPECT_EQ(options.GetInt(OptionInt::kNetworkMtu), 1400);
    EXPECT_EQ(options.GetInt(OptionInt::kNbLaunch), 1);
    EXPECT_EQ(options.GetIntPair(OptionIntPair::kResolution), std::make_pair(0, 0));
    EXPECT_TRUE(options.GetBool(OptionBool::kDayNightCycle));
    EXPECT_FALSE(options.GetBool(OptionBool::kRockOn));
    EXPECT_FALSE(options.GetBool(OptionBool::kSkipCompatibilityChecks));
    EXPECT_TRUE(options.GetDefaultBool(OptionBool::kRockOn));
    EXPECT_EQ(options.GetQuality(OptionQualityIndex::kShadowQuality), OptionQuality::Medium);
    EXPECT_EQ(options.GetString(OptionString::kDevice), "");
    EXPECT_EQ(options.GetRendererKind(), RendererKind::Direct3D);
}

// Load feeds both sets, which masterVolume shows by reading 0.25 from each; LoadOptionsFile then
// lays the second file over them.
TEST_F(GameOptionsTest, ReadsDefaultsThenOptions) {
    WriteFile(dir_.path() / "defaults.txt", "developer = true\n"
                                            "masterVolume = 0.25\n"
                                            "shadowQuality = high\n"
                                            "device = OpenGLES\n"
                                            "resolution = 1024 768\n"
                                            "nbLaunch = 16777217\n");
    WriteFile(dir_.path() / "options.txt", "fullscreen = TRUE\n"
                                           "textureQuality = low\n"
                                           "detailLevel = ultra\n"
                                           "resolution = 640\n"
                                           "rockOn = true\n");
    GameOptions options(&fileSystem_);
    options.Load("defaults.txt");
    EXPECT_TRUE(options.GetBool(OptionBool::kDeveloper));
    EXPECT_FLOAT_EQ(options.GetFloat(OptionFloat::kMasterVolume), 0.25f);
    EXPECT_FLOAT_EQ(options.GetDefaultFloat(OptionFloat::kMasterVolume), 0.25f);
    EXPECT_EQ(options.GetQuality(OptionQualityIndex::kShadowQuality), OptionQuality::High);
    EXPECT_EQ(options.GetRendererKind(), RendererKind::OpenGLES);
    // No line of defaults.txt names a language, so this value comes from the store itself.
    EXPECT_EQ(options.GetString(OptionString::kLanguage), "English");
    EXPECT_EQ(options.GetIntPair(OptionIntPair::kResolution), std::make_pair(1024, 768));
    // 2^24 + 1 = 16777217 has no float of its own and rounds to 16777216, so larger integers can
    // lose their last digits on the way in.
    EXPECT_EQ(options.GetInt(OptionInt::kNbLaunch), 16777216); // held as a float

    // The argument names another path, yet the values below come from options.txt in the fixture's
    // folder: the settings are read through the file system.
    options.LoadOptionsFile("ignored/path");
    EXPECT_FALSE(options.GetBool(OptionBool::kFullscreen)); // only "true" counts
    EXPECT_EQ(options.GetQuality(OptionQualityIndex::kTextureQuality), OptionQuality::Low);
    // The word ultra is no known quality and ends as Medium, while the single 640 on the
    // resolution line leaves the whole pair from defaults.txt in place.
    EXPECT_EQ(options.GetQuality(OptionQualityIndex::kDetailLevel), OptionQuality::Medium);
    EXPECT_EQ(options.GetIntPair(OptionIntPair::kResolution), std::make_pair(1024, 768)); // one number
    EXPECT_TRUE(options.GetBool(OptionBool::kRockOn));
    // No developer line in options.txt: cleared in both sets.
    EXPECT_FALSE(options.GetBool(OptionBool::kDeveloper));
    EXPECT_FALSE(options.GetDefaultBool(OptionBool::kDeveloper));

    // A file that is not there changes nothing, so rockOn keeps the value read from options.txt.
    options.ReadFile("missing.txt", false);
    EXPECT_TRUE(options.GetBool(OptionBool::kRockOn));

    // Without a file system of its own the store reads through the game's.
    FileSystem* previous = GetFileSystem();
    // The global pointer must be put back before the test ends: fileSystem_ goes away with the
    // fixture, and a later test could otherwise read through a dangling pointer.
    SetFileSystem(&fileSystem_);
    GameOptions shared;
    shared.ReadFile("options.txt", false);
    EXPECT_TRUE(shared.GetBool(OptionBool::kRockOn));
    SetFileSystem(previous);
}

// Save follows the order of the key table, so the text starts with networkSpeed whatever order the
// setters ran in.
TEST_F(GameOptionsTest, SavesInTableOrderAndReadsBack) {
    GameOptions options(&fileSystem_);
    options.SetFloat(OptionFloat::kEffectsVolume, 0.75f);
    options.SetIntPair(OptionIntPair::kResolution, 1280, 720);
    options.SetQuality(OptionQualityIndex::kNetworkSpeed, OptionQuality::High);
    options.SetString(OptionString::kDevice, "OpenGL");
    // A developer value of false is left out of the file altogether, while upCloud is written as
    // false.
    options.SetBool(OptionBool::kDeveloper, false);
    options.SetBoolByName("upCloud", false);
    // An unknown name is ignored and adds no line to the count below.
    options.SetBoolByName("noSuchKey", false);
    // The test makes neither user nor settings, so Save has to create the missing folders.
    const std::string path = (dir_.path() / "user/settings/options.txt").string();
    options.Save(path, false);
    const std::string text = ReadFile(path);
    // Keys are padded to 26 columns. With 6 characters for "= high" and the newline a line has 33,
    // and the 1400 line is just as long, so two lines make 66.
    EXPECT_EQ(text.substr(0, 66), "networkSpeed              = high\nnetworkMTU                = 1400\n");
    EXPECT_NE(text.find("effectsVolume             = 0.75\n"), std::string::npos);
    EXPECT_NE(text.find("resolution                = 1280 720\n"), std::string::npos);
    EXPECT_NE(text.find("device                    = OpenGL\n"), std::string::npos);
    EXPECT_NE(text.find("upCloud                   = false\n"), std::string::npos);
    EXPECT_EQ(text.find("developer"), std::string::npos);
    // 40 keys less the developer line.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 39);

    WriteFile(dir_.path() / "copy.txt", text);
    // Reading into a new store proves that the values come from the text and not from the setters
    // above.
    GameOptions copy(&fileSystem_);
    copy.ReadFile("copy.txt", false);
    EXPECT_FLOAT_EQ(copy.GetFloat(OptionFloat::kEffectsVolume), 0.75f);
    EXPECT_EQ(copy.GetIntPair(OptionIntPair::kResolution), std::make_pair(1280, 720));
    EXPECT_FALSE(copy.GetBool(OptionBool::kUpCloud));
    EXPECT_EQ(copy.GetRendererKind(), RendererKind::OpenGL);

    // Once on, developer gets a line of its own when the same path is saved again.
    options.SetBool(OptionBool::kDeveloper, true);
    options.Save(path, false);
    EXPECT_NE(ReadFile(path).find("developer                 = true\n"), std::string::npos);
}

// The reset copies from the default set but leaves out integers and strings, so nbLaunch keeps 9
// and device keeps Angle although useArchives goes back to true.
TEST_F(GameOptionsTest, ResetPageCopiesDefaultsExceptIntegersAndStrings) {
    GameOptions options(&fileSystem_);
    options.SetBool(OptionBool::kUseArchives, false);
    options.SetInt(OptionInt::kNbLaunch, 9);
    options.SetString(OptionString::kDevice, "Angle");
    options.SetFloat(OptionFloat::kMasterVolume, 0.1f);
    options.ResetPageToDefaults(OptionPage::System);
    EXPECT_TRUE(options.GetBool(OptionBool::kUseArchives));
    EXPECT_EQ(options.GetInt(OptionInt::kNbLaunch), 9);
    EXPECT_EQ(options.GetRendererKind(), RendererKind::Angle);
    EXPECT_FLOAT_EQ(options.GetFloat(OptionFloat::kMasterVolume), 0.1f); // another page
    // Now masterVolume returns from 0.1 to its built-in 0.5, as the sound page holds it.
    options.ResetPageToDefaults(OptionPage::Sound);
    EXPECT_FLOAT_EQ(options.GetFloat(OptionFloat::kMasterVolume), 0.5f);
    EXPECT_TRUE(options.GetBool(OptionBool::kRockOn)); // the default set has it on
}

// A refused value is replaced by the one from defaults.txt and not by the built-in one. The
// distinct volumes in that file show it: a bad musicVolume must end as 0.7, not as 0.5.
TEST_F(GameOptionsTest, ValuesOutOfRangeFallBackToTheDefaults) {
    WriteFile(dir_.path() / "defaults.txt", "masterVolume = 0.8\nmusicVolume = 0.7\neffectsVolume = 0.6\n"
                                            "dialogVolume = 0.4\nresolution = 1024 768\n");
    struct Case {
        const char* line;
        int option; // a float index, or -1 for the resolution
        float expectedVolume;
        std::pair<int, int> expectedResolution;
    };
    // Volumes are accepted from 0 to 1 with both ends included, and nan is refused as well. For a
    // resolution 400 by 300 passes and 399 by 300 does not; 0 by 0 is let through as a special
    // case, and one bad number, as in 1280 by -720, drops the whole pair.
    const Case cases[] = {
        {"masterVolume = -5", OptionFloat::kMasterVolume, 0.8f, {}},
        {"musicVolume = -1e9", OptionFloat::kMusicVolume, 0.7f, {}},
        {"effectsVolume = 1e30", OptionFloat::kEffectsVolume, 0.6f, {}},
        {"dialogVolume = nan", OptionFloat::kDialogVolume, 0.4f, {}},
        {"dialogVolume = 1.5", OptionFloat::kDialogVolume, 0.4f, {}},
        {"masterVolume = 0", OptionFloat::kMasterVolume, 0.0f, {}},
        {"musicVolume = 1", OptionFloat::kMusicVolume, 1.0f, {}},
        {"resolution = 1 1", -1, 0.0f, {1024, 768}},
        {"resolution = 399 300", -1, 0.0f, {1024, 768}},
        {"resolution = 1280 -720", -1, 0.0f, {1024, 768}},
        {"resolution = 99999 480", -1, 0.0f, {99999, 480}}, // kept; the window falls back for the run
        {"resolution = 400 300", -1, 0.0f, {400, 300}},
        {"resolution = 0 0", -1, 0.0f, {0, 0}}, // the device's own size
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        WriteFile(dir_.path() / "options.txt", std::string(c.line) + "\n");
        // A new store for each line keeps a value accepted in one round from being taken for the
        // fallback in the next.
        GameOptions options(&fileSystem_);
        options.Load("defaults.txt");
        // A readable line with a refused value still counts as a file that was read.
        EXPECT_TRUE(options.LoadOptionsFile((dir_.path() / "options.txt").string()));
        if (c.option >= 0) {
            EXPECT_FLOAT_EQ(options.GetFloat(c.option), c.expectedVolume);
        } else {
            EXPECT_EQ(options.GetIntPair(OptionIntPair::kResolution), c.expectedResolution);
        }
        // What is written back is what the game uses.
        ASSERT_TRUE(options.Save((dir_.path() / "written.txt").string(), false));
        const std::string written = ReadFile(dir_.path() / "written.txt");
        // These spellings would show that a refused nan or 1e30 had stayed in the store and
        // reached the file, the latter printed as 1e+30.
        EXPECT_EQ(written.find("nan"), std::string::npos) << written;
        EXPECT_EQ(written.find("e+"), std::string::npos) << written;
    }
}

// Reading and moving are separate steps. LoadOptionsFile reports the failure and leaves the file
// alone, SetAsideOptionsFile moves it to the .damaged name, and TakeSetAside then answers true
// once and false after that.
TEST_F(GameOptionsTest, AnUnreadableOptionsFileIsSetAside) {
    WriteFile(dir_.path() / "defaults.txt", "masterVolume = 0.8\nresolution = 1024 768\n");
    const std::filesystem::path path = dir_.path() / "options.txt";
    const std::filesystem::path aside = dir_.path() / "options.txt.damaged";
    struct Case {
        const char* what;
        std::function<void()> make;
    };
    // The binary case passes its length of 8, since its text begins with a zero byte, at which a
    // plain C string would end. The folder case puts a directory with something inside it where
    // the file should be, so setting aside has to work on folders too.
    const Case cases[] = {
        {"empty", [&] { WriteFile(path, ""); }},
        {"garbage", [&] { WriteFile(path, "%%%% ?? !!\n}}{{\n"); }},
        {"binary", [&] { WriteFile(path, std::string("\x00\x01\xff\xfe=\x00\x7f\x80", 8)); }},
        {"one line of a megabyte", [&] { WriteFile(path, std::string(1 << 20, 'a')); }},
        {"a folder", [&] { std::filesystem::create_directories(path / "inside"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A round leaves a freshly saved options.txt and a set-aside copy behind. Both go first,
        // or the checks of the next round would meet the old ones.
        std::filesystem::remove_all(path);
        std::filesystem::remove_all(aside);
        c.make();
        GameOptions options(&fileSystem_);
        options.Load("defaults.txt");
        EXPECT_FALSE(options.LoadOptionsFile(path.string()));
        EXPECT_FALSE(options.TakeSetAside()) << "only where the caller asks";
        options.SetAsideOptionsFile(path.string());
        EXPECT_TRUE(options.TakeSetAside());
        EXPECT_FALSE(options.TakeSetAside()) << "told once";
        EXPECT_FALSE(std::filesystem::exists(path));
        EXPECT_TRUE(std::filesystem::exists(aside));
        // The failed load leaves the values from defaults.txt in use.
        EXPECT_FLOAT_EQ(options.GetFloat(OptionFloat::kMasterVolume), 0.8f);
        // The place is free again for the settings the game writes next.
        EXPECT_TRUE(options.Save(path.string(), false));
    }
    // A file that holds one setting among damage is read, not set aside.
    std::filesystem::remove_all(path);
    // One recognised line is enough: the junk before it and the bytes after it are passed over and
    // 0.3 is taken.
    WriteFile(path, "\x01\x02 junk\nmasterVolume = 0.3\n\xff\xfe\n");
    GameOptions options(&fileSystem_);
    options.Load("defaults.txt");
    EXPECT_TRUE(options.LoadOptionsFile(path.string()));
    EXPECT_FLOAT_EQ(options.GetFloat(OptionFloat::kMasterVolume), 0.3f);
}

} // namespace
} // namespace GAME
